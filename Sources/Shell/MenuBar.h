// The menu bar: the menus loaded at start-up and inserted in their order, the enabling, marks and
// texts brought in step with the front document before every menu selection, the colour cursors,
// the tool menus and the Scripts menu built from the scripts folders.
#pragma once

#include "Interface/MenuItemsById.h"
#include "Platform/Menus.h"

#include <string>
#include <vector>

struct DocWindowRecord;

// A script of the Scripts menu: its name and file, and why it is not run when someone other than
// the user or root could have changed it (its item is dimmed then).
struct ScriptEntry {
    std::string name; // system encoding
    std::string path;
    std::string refused;

    bool operator==(const ScriptEntry&) const = default;
};
// The scripts found by the last scan, computer-wide folder first.
extern std::vector<ScriptEntry> ScriptsList;

// The colour cursors, the menus and the bar, the Scripts menu, the function-key defaults.
void InitMenusAndCursors();
void InstallMenuBar();
// Takes the menus out of the bar and disposes them (end of the run).
void RemoveMenuBar();

void EnableDocumentMenus(DocWindowRecord* doc);
// Enabling, marks and texts of every menu by the front document (null when none is in front).
void AdjustMenus(DocWindowRecord* doc);

// The scripts folders: domain 0 the computer's (in the first system data folder), 1 the user's (in
// the user's data folder); level 4 the "Scripts" folder. The user's is made when missing; false when
// the folder does not exist in the end.
Boolean GetSupportFolder(SInt16 domain, std::string* path, SInt16 level);
// Where that folder is, whether or not it exists (empty without a home folder).
std::string SupportFolderPath(SInt16 domain, SInt16 level);
constexpr SInt16 kScriptsLevel = 4;
// The scripts of both folders, each looked at for who else may change it (one log line for each
// that is refused).
void ScanScriptsFolder();
// The script items after item 1, made anew from the list: a separator and one item per script.
void BuildScriptsMenu();
// Scans again and makes the items anew when the scripts changed: scripts put into a folder while
// the program runs appear the next time a menu opens.
void RefreshScriptsMenu();
// The log line that says why a script is not run, once a run for each script and reason.
void LogRefusedScript(const ScriptEntry& script);
void DisposeCursors();
