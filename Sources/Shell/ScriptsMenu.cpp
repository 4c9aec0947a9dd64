#include "Shell/ScriptsMenu.h"

#include "Platform/ScriptBridge.h"
#include "Platform/ScriptLauncher.h"
#include "Shell/MenuBar.h"

#include <sys/stat.h>

namespace {

constexpr SInt16 kOpenScriptsFolderItem = 1;
constexpr SInt16 kFirstScriptItem = 3;

} // namespace

void ScriptsMenuCommand(SInt16 item) {
    if (item == kOpenScriptsFolderItem) {
        std::string folder;
        if (GetSupportFolder(0, &folder, 4)) OpenWithDesktop(folder);
        return;
    }
    if (item < kFirstScriptItem || size_t(item - kFirstScriptItem) >= ScriptsList.size()) return;
    const std::string& path = ScriptsList[size_t(item - kFirstScriptItem)].path;
    struct stat info;
    const bool executable = ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
    if (executable)
        RunScriptFile(path, kScriptBridgeNameVariable, ScriptBridgeBusName());
    else
        OpenWithDesktop(path);
}
