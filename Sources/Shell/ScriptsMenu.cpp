// The Scripts menu's commands: the user's scripts folder, and the scripts, run or opened when
// nobody but the user or root could have changed them.
#include "Shell/ScriptsMenu.h"

#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"
#include "Platform/FileManager.h"
#include "Platform/ScriptBridge.h"
#include "Platform/ScriptLauncher.h"
#include "Shell/HelpMenu.h"
#include "Shell/MenuBar.h"

#include <sys/stat.h>

namespace {

constexpr SInt16 kOpenScriptsFolderItem = 1;
constexpr SInt16 kFirstScriptItem = 3;

} // namespace

void ScriptsMenuCommand(SInt16 item) {
    if (item == kOpenScriptsFolderItem) {
        // The user's own folder, made when missing: the user can put scripts there, while the
        // computer's folder is the administrator's and mostly does not exist.
        std::string folder;
        if (!GetSupportFolder(1, &folder, kScriptsLevel)) {
            ReportOpenFailure(SupportFolderPath(1, kScriptsLevel), fnfErr);
        } else if (const OSErr err = OpenWithDesktop(folder); err != noErr) {
            ReportOpenFailure(folder, err);
        }
        return;
    }
    if (item < kFirstScriptItem || size_t(item - kFirstScriptItem) >= ScriptsList.size()) return;
    ScriptEntry& script = ScriptsList[size_t(item - kFirstScriptItem)];
    // Looked at again: it may have changed since the menu was made.
    script.refused = FSWhoElseMayChange(script.path.c_str());
    if (!script.refused.empty()) {
        LogRefusedScript(script);
        return;
    }
    struct stat info;
    const bool executable = ::stat(script.path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
    if (executable) {
        if (!RunScriptFile(script.path, kScriptBridgeNameVariable, ScriptBridgeBusName())) {
            Str255 name;
            CStrToPStr(name, sizeof name, script.name.c_str());
            ShowErrorAlert(kScriptNotStartedMessage, name);
        }
    } else if (const OSErr err = OpenWithDesktop(script.path); err != noErr) {
        ReportOpenFailure(script.path, err);
    }
}
