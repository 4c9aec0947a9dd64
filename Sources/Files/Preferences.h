// The application's preferences: GeneralPrefs, the function-key table, the recent files and the
// defaults for new drawings, kept as blocks of bytes under fixed keys of the preferences store, and
// the window and palette positions that ride on them.
#pragma once

#include "Model/DocumentRecords.h"
#include "Model/GeneralPrefs.h"

#include <string>

extern const UInt8 kApplicationId[]; // "com.quarnwell.draftwerk", length-prefixed

struct FunctionKeySlot {
    SInt16 menu;
    SInt16 item;
};
constexpr int kFunctionKeySlots = 401;

extern FunctionKeySlot FunctionKeyTable[kFunctionKeySlots];

// The recent files, newest first, at most ten.
constexpr int kRecentFileLimit = 10;
constexpr SInt16 kRecentMenuId = 172;
void AddRecentFile(const FSRef* file);
SInt16 RecentFileCount();
Boolean GetRecentFile(SInt16 index, FSRef* file); // index from 0
void ClearRecentFiles();
// Drops entries whose files are gone and rebuilds the Open Recent menu when it exists: one item
// per file, a separator and the item that clears the list.
void RebuildRecentMenu();

// The folder the file panels start in: where a file was last chosen in one ("last folder", kept at
// once so that it outlives a crash); empty when none was.
std::string LastPanelFolder();
void RememberPanelFolder(const std::string& chosenFile);

// Defaults, then the stored "generalv2", "function keys" and recent files.
void LoadPreferences();
// Palette positions captured, the three kinds written, the store synchronised. Keys of recent-file
// slots that hold nothing are removed.
void SavePreferences();
void SetDefaultGeneralPrefs();

// Palettes register how their state is taken and shown, so that the preferences remember them.
struct PaletteHooks {
    Boolean (*capture)(PaletteState* state); // false when the palette does not exist
    void (*restore)(const PaletteState* state, DocWindowRecord* doc);
};
enum class PaletteSlot { tool, info, symbols, presets, colors, layerSets, patterns, views, coordBar, count };
void RegisterPaletteHooks(PaletteSlot slot, const PaletteHooks& hooks);
void CapturePaletteWindowPositions();
void RestorePaletteWindows(DocWindowRecord* doc);

// Defaults for new drawings: "standard", "layer visible", "layer colors".
void LoadDocumentDefaults(DocWindowRecord* doc);
Boolean SaveDocumentDefaults(DocWindowRecord* doc);
Boolean ResetDocumentDefaults();
// Window rectangle (global) and view into the settings, before every save.
void StoreDocumentWindowState(DocWindowRecord* doc);
// Repairs missing settings and restores the window and the view from them.
void MoveWindowOnScreen(DocWindowRecord* doc);
