// The menus: loading and inserting them, the enabling by the front document before every selection,
// the colour cursors, and the Scripts menu from the user's and the computer's scripts folders.
#include "Shell/MenuBar.h"
#include "Dialogs/ObjectInfoPalette.h"
#include "Interface/MenuTable.h"

#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentRecords.h"
#include "Files/FileCommands.h"
#include "Files/Preferences.h"
#include "Shell/FrameMenus.h"
#include "Shell/KeyDispatch.h"
#include "Platform/MacRoman.h"
#include "Shell/MenuCommands.h"
#include "Interface/MenuItemsById.h"
#include "Other/NumberFormat.h"
#include "Model/SharedUtilities.h"
#include "Tools/Fillets.h"
#include "Tools/ToolDispatch.h"
#include "Model/UndoJournal.h"
#include "Other/ZEZUdivari.h"
#include "Interface/ModalDialogs.h"
#include "Platform/Clipboard.h"
#include "Platform/FileManager.h"
#include "Tools/CommandField.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <system_error>
#include <sys/stat.h>

namespace fs = std::filesystem;

// Each scan replaces this list wholesale; RefreshScriptsMenu compares a copy of it with the fresh
// scan to decide whether the Scripts menu is rebuilt, and RemoveMenuBar empties it.
std::vector<ScriptEntry> ScriptsList;

namespace {

// The menus read from their resources at start.
constexpr SInt16 kLoadedMenus[] = {128, 129, 130, 131, 132, 133, 134, 135, 136, 139, 143, 144,
                                   145, 146, 152, 153, 154, 155, 157, 159, 167, 168, 170, 171,
                                   172, 175, 176, 177, 178, 179, 195, 196, 197, 198};
// Each is inserted before 0, which appends it at the end of the bar, so the bar shows these menus
// in exactly this order.
constexpr SInt16 kBarMenus[] = {128, 198, 197, 132, 133, 134, 196, 195};
// Inserted with hierMenu, these menus never get a title in the bar and appear only as submenus of
// the items that name them.
constexpr SInt16 kHierarchicalMenus[] = {135, 167, 130, 131, 152, 136, 146, 145, 143, 144, 157, 159,
                                         153, 176, 154, 155, 170, 171, 172, 175, 129, 177, 178, 179};
// The string list that AppString reads; every index passed to AppString and CountedText counts
// from 1 in it.
constexpr SInt16 kGeneralTexts = 5000;
// Its first string replaces the text of the Preferences item in the Apple menu.
constexpr SInt16 kAppMenuTexts = 141;
constexpr SInt16 kPreferencesItem = 3;
// Indices into the kGeneralTexts list: the Scripts menu's first item and the titles given to the
// Edit and Settings menus.
constexpr SInt16 kOpenScriptsFolderText = 269;
constexpr SInt16 kEditTitleText = 272;
constexpr SInt16 kSettingsTitleText = 273;

// The ids that really went into the bar, so RemoveMenuBar deletes only those. Ids with no loaded
// menu are skipped by Insert and never recorded here.
std::vector<SInt16> gInserted;

// A menu missing from the table is skipped silently, so one absent resource does not stop the rest
// of the bar from being built.
void Insert(SInt16 id, SInt16 before) {
    MenuRef menu = MenuHandleOf(id);
    if (menu == nullptr) return;
    InsertMenu(menu, before);
    gInserted.push_back(id);
}

// The item is only hidden, not deleted, so every later item keeps its number and the fixed item
// numbers used by AdjustMenus and the dispatcher stay valid.
void Hide(SInt16 menuId, SInt16 item) {
    if (MenuRef menu = MenuHandleOf(menuId)) ChangeMenuItemAttributes(menu, item, kMenuItemAttrHidden, 0);
}

// The Part's rule, and the item's action exists.
void Set(SInt16 menuId, SInt16 item, bool enable) {
    // Whatever the caller asks, an item that MenuItemAvailable rejects stays dimmed; for example
    // Set(kRepairsMenu, 6, true) enables nothing if item 6 has no action.
    EnableMenuItemById(menuId, item, enable && MenuItemAvailable(menuId, item));
}

void SetText(SInt16 menuId, SInt16 item, ConstStr255Param text) {
    if (MenuRef menu = MenuHandleOf(menuId)) SetMenuItemText(menu, item, text);
}

// Reads one string of the kGeneralTexts list into text.
void AppString(SInt16 index, Str255 text) {
    GetIndString(text, kGeneralTexts, index);
}

// Appends the count in parentheses: with index 151 and a count of 3 the item reads as string 151
// followed by " (3)". AppendCStr is given 256 as the limit of text.
void CountedText(SInt16 index, SInt16 count, Str255 text) {
    AppString(index, text);
    char number[24];
    std::snprintf(number, sizeof number, " (%d)", int(count));
    AppendCStr(text, 256, number);
}

// False without a document; with one, true when its drawing's frame list is not empty. The drawing
// itself is assumed to exist.
bool HasFrames(const DocWindowRecord* doc) {
    return doc != nullptr && doc->drawing->frames != nullptr;
}

// Needs at least two entries in the symbol definition list: a list that holds only its head gives
// false.
bool HasSymbols(const DocWindowRecord* doc) {
    return doc != nullptr && doc->symbolDefHead != nullptr && doc->symbolDefHead->next != nullptr;
}

// An area counts as set when any of its four values is non-zero; OutputAreasCommand removes an
// area by zeroing all four, which turns this false.
bool AreaSet(const Float64 area[4]) {
    return area[0] != 0.0 || area[1] != 0.0 || area[2] != 0.0 || area[3] != 0.0;
}

// Every item of the loaded menus dimmed when its action does not exist yet.
void DimUnavailableItems() {
    // This only dims and never enables; AdjustMenus later enables items through Set, which also
    // consults MenuItemAvailable.
    for (auto& [id, menu] : gMenuTable)
        for (SInt16 item = 1; item <= CountMenuItems(menu); ++item)
            if (!MenuItemAvailable(id, item)) DisableMenuItem(menu, MenuItemIndex(item));
}

// The menu is emptied first so names of the previous front document never linger; without a
// document it stays empty. At most kMaxImages names are listed even when imageCount is larger.
void RebuildImagesMenu(DocWindowRecord* doc) {
    MenuRef menu = MenuHandleOf(kImagesMenu);
    if (menu == nullptr) return;
    DeleteMenuItems(menu, 1, UInt32(CountMenuItems(menu)));
    if (doc == nullptr) return;
    for (SInt16 i = 0; i < doc->imageCount && i < kMaxImages; ++i)
        AppendMenuItemText(menu, doc->images[i].fileName);
}

// Items 1 to 4 arrange windows and are worth choosing only when more than one document is open.
void AdjustWindowMenu(DocWindowRecord* doc, bool open, bool edit) {
    MenuRef window = MenuHandleOf(kWindowMenu);
    if (window == nullptr) return;
    SInt16 documents = CountOpenDocuments();
    for (SInt16 item = 1; item <= 4; ++item)
        Set(kWindowMenu, item, documents > 1);
    // Items 6, 8 and 9 hold the saved-view submenus, so they follow whether the drawing has any
    // saved views.
    bool views = doc != nullptr && doc->drawing->savedViews != nullptr;
    for (SInt16 item : {6, 8, 9})
        Set(kWindowMenu, item, views);
    Set(kWindowMenu, 7, open && edit);
    Set(kWindowMenu, 11, doc != nullptr && doc->drawing->view.previousViewValid);
    Set(kWindowMenu, 23, open);

    // One palette item: the preference flag that tells whether the palette shows, and the string
    // indices of the text used in each state.
    struct PaletteTexts {
        SInt16 item;
        UInt32 shown;
        SInt16 whenShown, whenHidden;
    };
    const PaletteTexts texts[] = {
        {13, GeneralPrefs.coordBarShown, 161, 160},
        {14, GeneralPrefs.toolPaletteShown, 163, 162},
        {15, GeneralPrefs.infoWindow.shown, 165, 164},
        {16, GeneralPrefs.symbolPalette.shown, 170, 171},
        {17, GeneralPrefs.presetsPalette.shown, 179, 178},
        {18, GeneralPrefs.layerSetsPalette.shown, 210, 209},
        {19, GeneralPrefs.colorPalette.shown, 212, 211},
        {20, GeneralPrefs.patternPalette.shown, 208, 207},
        {21, GeneralPrefs.viewsPalette.shown, 234, 233},
        {22, GeneralPrefs.objectInfoShown, 298, 297},
    };
    // Each item's text names the palette's current state: a non-zero flag picks whenShown, zero
    // picks whenHidden.
    for (const PaletteTexts& t : texts) {
        Str255 text;
        AppString(t.shown ? t.whenShown : t.whenHidden, text);
        SetText(kWindowMenu, t.item, text);
    }

    // The documents' items: a check for the front one, a diamond for another changed one.
    const SInt16 first = 25;
    // Document items start at item 25, one per open document in list order; documents beyond the
    // menu's last item get no mark.
    SInt16 item = first;
    for (DocWindowRecord* d = OpenDocumentList; d != nullptr && item <= CountMenuItems(window);
         d = d->next, ++item) {
        // The front document gets a check, any other with unsaved changes a diamond, the rest no
        // mark; every listed document item is enabled.
        SInt16 mark = d == doc ? checkMark : d->drawing->changed ? diamondMark : noMark;
        SetItemMark(window, item, mark);
        Set(kWindowMenu, item, true);
    }
}

} // namespace

// The order matters: the table is filled and the number, scripts, tool and font items are appended
// before InstallMenuBar inserts the menus, and DimUnavailableItems runs last so that appended
// items are checked as well.
void InitMenusAndCursors() {
    AppleEventInProgress = false;
    ForgetCursor();
    LoadColorCursors();
    OpenDocumentList = nullptr;
    // Any id whose GetMenu fails stays absent from the table, and every helper that looks a menu
    // up skips it.
    gMenuTable.clear();
    for (SInt16 id : kLoadedMenus)
        if (MenuRef menu = GetMenu(id)) gMenuTable[id] = menu;
    // The number pop-up gets 255 items whose texts are "1" to "255", so item n reads as n.
    if (MenuRef numbers = MenuHandleOf(kNumberMenu)) {
        for (int n = 1; n <= 255; ++n) {
            Str255 text;
            char digits[8];
            std::snprintf(digits, sizeof digits, "%d", n);
            CStrToPStr(text, sizeof text, digits);
            AppendMenuItemText(numbers, text);
        }
    }
    ScanScriptsFolder();
    // The Scripts menu is loaded only when script.png is in the resource folder; without it Insert
    // and BuildScriptsMenu find no menu and do nothing.
    if (fs::exists(fs::path(AppResourceFolder()) / "script.png")) {
        if (MenuRef scripts = GetMenu(kScriptsMenu)) {
            gMenuTable[kScriptsMenu] = scripts;
            Str255 text;
            // This becomes item 1, the one item BuildScriptsMenu keeps when it rebuilds the list.
            AppString(kOpenScriptsFolderText, text);
            AppendMenuItemText(scripts, text);
            BuildScriptsMenu();
        }
    }
    // The tool menu and the tool submenus are loaded here in addition to kLoadedMenus, so they are
    // in the table before insertion.
    if (MenuRef tools = GetMenu(kToolMenu)) gMenuTable[kToolMenu] = tools;
    for (SInt16 id = kFirstToolMenu; id <= kLastToolMenu; ++id)
        if (MenuRef menu = GetMenu(id)) gMenuTable[id] = menu;
    // The Font menu receives one item per installed FONT resource.
    if (MenuRef fonts = MenuHandleOf(kFontMenu)) AppendResMenu(fonts, FOUR_CHAR("FONT"));
    if (MenuRef apple = MenuHandleOf(kAppleMenu)) {
        Str255 text;
        GetIndString(text, kAppMenuTexts, 1);
        SetMenuItemText(apple, kPreferencesItem, text);
    }
    InstallMenuBar();
    // Enables the application menu's Preferences command.
    EnableMenuCommand(nullptr, FOUR_CHAR("pref"));
    DimUnavailableItems();
    InitFunctionKeyTable();
}

// Bar menus come first, then every submenu, and Scripts and Help are appended last so they sit to
// the right of the bar menus.
void InstallMenuBar() {
    for (SInt16 id : kBarMenus)
        Insert(id, 0);
    for (SInt16 id : kHierarchicalMenus)
        Insert(id, hierMenu);
    Insert(kToolMenu, hierMenu);
    for (SInt16 id = kFirstToolMenu; id <= kLastToolMenu; ++id)
        Insert(id, hierMenu);
    Insert(kScriptsMenu, 0);
    Insert(kHelpMenu, 0);
    // The Edit and Settings titles come from the string list and replace the titles of their
    // resources.
    Str255 title;
    AppString(kEditTitleText, title);
    if (MenuRef edit = MenuHandleOf(kEditMenu)) SetMenuTitle(edit, title);
    AppString(kSettingsTitleText, title);
    if (MenuRef settings = MenuHandleOf(kSettingsMenu)) SetMenuTitle(settings, title);
    // Hidden items keep their numbers, so AdjustMenus and the dispatcher still address items by
    // the same numbers.
    Hide(kSettingsMenu, 17);
    Hide(kFileMenu, 21);
    Hide(kFileMenu, 22);
    DrawMenuBar();
}

// Menus leave the bar before their handles are disposed; disposal covers every table menu,
// inserted or not. With the table empty, AdjustMenus returns at once afterwards.
void RemoveMenuBar() {
    for (SInt16 id : gInserted)
        DeleteMenu(id);
    gInserted.clear();
    for (auto& entry : gMenuTable)
        DisposeMenu(entry.second);
    gMenuTable.clear();
    ScriptsList.clear();
    DrawMenuBar();
}

// Only the titles (item 0) of four menus are touched, and only those whose state really changes.
void EnableDocumentMenus(DocWindowRecord* doc) {
    // Menus whose items act on a document need one in front, not merely one open.
    bool front = OpenDocumentList != nullptr && doc != nullptr;
    // A window whose drawing has a symbol parent counts as not editable, so Keys and Layers stay
    // dimmed for it.
    bool edit = front && doc->drawing->symbolParent == nullptr;
    bool changed = false;
    for (auto [id, enable] : {std::pair<SInt16, bool>{kKeysMenu, edit},
                              {kLayersMenu, edit},
                              {kSymbolsMenu, front},
                              {kSettingsMenu, front}}) {
        MenuRef menu = MenuHandleOf(id);
        // A menu that is absent or already in the wanted state is skipped, so changed stays false
        // and the bar is not redrawn.
        if (menu == nullptr || IsMenuItemEnabled(menu, 0) == enable) continue;
        EnableMenuItemById(id, 0, enable);
        changed = true;
    }
    // The bar shows the titles' states; it is redrawn only when one changed.
    if (changed) DrawMenuBar();
}

// Returns at once when no menus are loaded, which is the case before InitMenusAndCursors and after
// RemoveMenuBar.
void AdjustMenus(DocWindowRecord* doc) {
    if (gMenuTable.empty()) return;
    // With documents open but none in front, nothing may act on a document.
    const bool open = OpenDocumentList != nullptr && doc != nullptr;
    // True without a document, so items that need only edit, such as File items 1, 2 and 24, stay
    // enabled when no document is in front.
    const bool edit = doc == nullptr || doc->drawing->symbolParent == nullptr;
    const DrawingRecord* d = doc != nullptr ? doc->drawing : nullptr;
    const DocSettings* s = doc != nullptr ? doc->settings : nullptr;
    Str255 text;
    // Scanning first means scripts added while the program runs show up the next time menus are
    // adjusted.
    RefreshScriptsMenu();

    if (MenuRef file = MenuHandleOf(kFileMenu)) {
        // The Recent submenu is attached only while there are recent files; hierarchical id 0
        // detaches it.
        bool recent = RecentFileCount() != 0;
        SetMenuItemHierarchicalID(file, 3, recent ? kRecentMenu : 0);
        Set(kFileMenu, 3, recent);
    }
    for (SInt16 item : {1, 2})
        Set(kFileMenu, item, edit);
    for (SInt16 item : {4, 5, 6, 8, 9, 12, 14, 18})
        Set(kFileMenu, item, open);
    for (SInt16 item : {10, 11, 13, 16, 17, 20, 22})
        Set(kFileMenu, item, open && edit);
    Set(kFileMenu, 19, open && edit && HasFrames(doc));
    Set(kFileMenu, 24, edit);

    // Which of a dimension's option bits the third repair clears is not known: it stays dimmed
    // rather than pretend to repair.
    for (SInt16 item : {1, 2, 4, 5})
        Set(kRepairsMenu, item, open && edit);
    Set(kRepairsMenu, 3, false);
    Set(kRepairsMenu, 6, open && edit && FilletCircleRecorded(doc));
    if (MenuRef repairs = MenuHandleOf(kRepairsMenu)) {
        SetItemCmd(repairs, 6, 'I');
        SetMenuItemModifiers(repairs, 6, kMenuShiftModifier);
    }

    // Undo recording needs a document, so d is read only when a document exists. With 3 recorded
    // steps item 1 reads as string 151 followed by " (3)".
    bool undo = doc != nullptr && IsUndoRecording(doc);
    if (undo && d->undo.undoStepCount > 0)
        CountedText(151, d->undo.undoStepCount, text);
    else
        AppString(151, text);
    SetText(kEditMenu, 1, text);
    Set(kEditMenu, 1, undo && d->undo.undoStepCount > 0);
    if (undo && d->undo.redoCount > 0)
        CountedText(152, d->undo.redoCount, text);
    else
        AppString(152, text);
    SetText(kEditMenu, 2, text);
    Set(kEditMenu, 2, undo && d->undo.redoCount > 0);
    // A picture on the clipboard makes Paste place it, unless text comes with it.
    const bool picture = open && edit && ScrapFlavorAvailable(kScrapFlavorPicture) == noErr;
    // A dialog with a text field of its own sets the text items while it is open.
    if (DialogStackDepth() == 0 && InfoPaletteTakesKeys(doc)) {
        for (SInt16 item : {4, 5, 8})
            Set(kEditMenu, item, InfoFieldHasSelection());
        AppString(155, text);
        SetText(kEditMenu, 6, text);
        Set(kEditMenu, 6, InfoFieldEditable() && ScrapHasText());
        Set(kEditMenu, 9, InfoFieldHasText());
    } else if (DialogStackDepth() == 0) {
        bool selection = doc != nullptr && CommandFieldHasSelection(doc);
        for (SInt16 item : {4, 5, 8})
            Set(kEditMenu, item, selection);
        // The Paste item is named after what it will do: string 153 when a picture will be placed,
        // 155 for text.
        AppString(picture ? 153 : 155, text);
        SetText(kEditMenu, 6, text);
        CommandFieldRecord* field = doc != nullptr ? CommandFieldOf(doc) : nullptr;
        // Paste is enabled for a picture, or for text on the clipboard when the command field is
        // open.
        Set(kEditMenu, 6, picture || (field != nullptr && field->open && ScrapHasText()));
        Set(kEditMenu, 9, doc != nullptr && edit && CommandFieldHasText(doc));
    }
    Set(kEditMenu, 7, picture);
    for (SInt16 item : {11, 12, 14, 16, 25, 27, 28})
        Set(kEditMenu, item, open && edit);
    Set(kEditMenu, 18, open);
    bool images = doc != nullptr && doc->imageCount > 0;
    Set(kEditMenu, 20, open && edit && images);
    Set(kEditMenu, 22, open && edit && images);
    // Check marks mirror the flags that EditCommand items 21 and 25 toggle.
    CheckMenuItemById(kEditMenu, 21, s != nullptr && s->displaySwitch1 != 0);
    // Unlike the other texts, this one comes from kMessageList: 179 while images are shown, 178
    // otherwise.
    GetIndString(text, kMessageList, s != nullptr && s->imagesShown ? 179 : 178);
    SetText(kEditMenu, 22, text);
    CheckMenuItemById(kEditMenu, 25, s != nullptr && s->animatedZoom != 0);
    RebuildImagesMenu(doc);

    // s is read only after open is true, so a document with its settings exists at that point.
    Set(kKeysMenu, 4, open && edit && s->currentGroup != 0);
    for (SInt16 item : {1, 2, 4, 6, 15})
        Set(kSymbolsMenu, item, HasSymbols(doc) && edit);
    Set(kSymbolsMenu, 5, HasSymbols(doc));
    for (SInt16 item : {8, 9, 11})
        Set(kSymbolsMenu, item, open && edit);
    Set(kSymbolsMenu, 13, HasSymbols(doc));
    // Items 3 and 4 are always enabled here; whether the Layers menu can be used at all depends on
    // its title, set further down.
    for (SInt16 item : {3, 4})
        Set(kLayersMenu, item, true);

    // The item names what choosing it does to the grid.
    AppString(s != nullptr && s->gridVisible ? 157 : 156, text);
    SetText(kSettingsMenu, 16, text);
    // Without a document, or when the journal is switched off or its writing failed, the undo
    // toggle is dimmed with text 166; otherwise it names the action, 159 when undo is on and 158
    // when it is off.
    if (doc == nullptr || !doc->drawing->undo.undoEnabled || doc->drawing->undo.undoWriteFailed) {
        AppString(166, text);
        Set(kSettingsMenu, 17, false);
    } else {
        AppString(s->undoOn ? 159 : 158, text);
        Set(kSettingsMenu, 17, true);
    }
    SetText(kSettingsMenu, 17, text);
    for (SInt16 item : {1, 3, 4})
        Set(kSettingsMenu, item, open && edit);
    Set(kSettingsMenu, 16, open);
    Set(kSettingsMenu, 10, true);

    for (SInt16 item : {3, 4, 5})
        Set(kPagesMenu, item, HasFrames(doc));
    // The frame menus follow the front document and every change of its frames.
    RebuildFrameMenus(doc);
    // Item 2 moves the HPGL area and item 9 the PDF area: each is there when its area is.
    for (SInt16 item : {3, 4, 9})
        Set(kOutputAreasMenu, item, s != nullptr && AreaSet(s->pdfArea));
    // Item 8 is enabled only while the paper format number is below 7.
    Set(kOutputAreasMenu, 8, s != nullptr && s->paperFormat < 7);
    for (SInt16 item : {2, 10})
        Set(kOutputAreasMenu, item, s != nullptr && AreaSet(s->hpglArea));

    AdjustWindowMenu(doc, open, edit);
    // Exactly one item is checked when markerChoice is between 1 and 7; any other value leaves all
    // seven unchecked.
    for (SInt16 item = 1; item <= 7; ++item)
        CheckMenuItemById(kMarkerMenu, item, s != nullptr && s->markerChoice == item);

    // Titles are set here on every call and the bar is always redrawn, unlike EnableDocumentMenus,
    // which redraws only after a change.
    EnableMenuItemById(kKeysMenu, 0, open && edit);
    EnableMenuItemById(kLayersMenu, 0, open && edit);
    EnableMenuItemById(kSymbolsMenu, 0, open);
    EnableMenuItemById(kSettingsMenu, 0, open);
    DrawMenuBar();
}

// Domain 0 takes the first entry of XDG_DATA_DIRS, or /usr/local/share when that is unset or
// empty; any other domain takes XDG_DATA_HOME or HOME/.local/share, and without both the result is
// empty.
std::string SupportFolderPath(SInt16 domain, SInt16 level) {
    // The computer's folder is the first data folder of the system, the user's that of the user.
    fs::path base;
    if (domain == 0) {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        std::string first =
            dirs != nullptr && *dirs != 0 ? std::string(dirs) : std::string("/usr/local/share");
        // With "/opt/share:/usr/share" the base is "/opt/share"; without a colon find gives npos
        // and the whole string is kept.
        base = first.substr(0, first.find(':'));
    } else {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (data != nullptr && *data != 0)
            base = data;
        else if (home != nullptr)
            base = fs::path(home) / ".local" / "share";
        else
            return {};
    }
    fs::path folder = base / "draftwerk";
    // Any other level gives the draftwerk folder itself.
    if (level == kScriptsLevel) folder /= "Scripts";
    return folder.string();
}

// Errors of create_directories are ignored; only the final is_directory check decides, and path is
// written only on success.
Boolean GetSupportFolder(SInt16 domain, std::string* path, SInt16 level) {
    const fs::path folder = SupportFolderPath(domain, level);
    if (folder.empty()) return false;
    std::error_code error;
    // The computer's folder is the administrator's to make; the user's is made when missing.
    if (domain != 0) fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return false;
    if (path != nullptr) *path = folder.string();
    return true;
}

void ScanScriptsFolder() {
    ScriptsList.clear();
    for (SInt16 domain : {0, 1}) {
        std::string folder;
        if (!GetSupportFolder(domain, &folder, kScriptsLevel)) continue;
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        // The error_code overloads do not throw; iteration stops at the first error and keeps the
        // entries read so far.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        // Directory order is unspecified, so sorting by path keeps the list stable from scan to
        // scan; otherwise RefreshScriptsMenu could see a difference and rebuild for nothing.
        std::sort(
            entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
        for (const fs::directory_entry& entry : entries) {
            std::string name = entry.path().filename().string();
            // Invisible files, links (the aliases) and folders are no scripts.
            if (name.empty() || name[0] == '.') continue;
            // The link test comes first because is_regular_file follows links and would accept a
            // link to a file.
            if (entry.is_symlink(error) || !entry.is_regular_file(error)) continue;
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            struct stat info;
            // A file qualifies when its owner may execute it or its lowercased extension is .txt
            // or .scpt: "Notes.TXT" without the execute bit is kept, "run.sh" without it is
            // skipped.
            bool executable = ::stat(entry.path().c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
            if (!executable && extension != ".txt" && extension != ".scpt") continue;
            // The name is converted to Mac Roman for the menu; a non-empty refused text from
            // FSWhoElseMayChange marks the script as refused.
            ScriptEntry script{UTF8ToMacRoman(name), entry.path().string(),
                               FSWhoElseMayChange(entry.path().c_str())};
            // Refused scripts stay in the list so their item is shown dimmed, and the reason is
            // logged.
            if (!script.refused.empty()) LogRefusedScript(script);
            ScriptsList.push_back(std::move(script));
        }
    }
}

// Everything after item 1 is removed; without scripts no separator is added. Otherwise item 2 is
// the separator and the script at index i is item i + 3, matching the items MenuItemAvailable
// accepts.
void BuildScriptsMenu() {
    MenuRef menu = MenuHandleOf(kScriptsMenu);
    if (menu == nullptr) return;
    if (const SInt16 count = CountMenuItems(menu); count > 1) DeleteMenuItems(menu, 2, UInt32(count - 1));
    if (ScriptsList.empty()) return;
    // A Pascal string of length 1 holding "-", which the Menu Manager shows as a separator line.
    const Str255 separator = {1, '-'};
    AppendMenu(menu, separator);
    for (const ScriptEntry& script : ScriptsList) {
        Str255 text;
        CStrToPStr(text, sizeof text, script.name.c_str());
        AppendMenuItemText(menu, text);
        if (!script.refused.empty()) DisableMenuItem(menu, CountMenuItems(menu));
    }
}

// The copy is taken before the rescan; the menu is rebuilt only when a name, path or refusal
// reason differs, as the defaulted comparison of ScriptEntry checks every field.
void RefreshScriptsMenu() {
    const std::vector<ScriptEntry> shown = ScriptsList;
    ScanScriptsFolder();
    if (ScriptsList != shown) BuildScriptsMenu();
}

void LogRefusedScript(const ScriptEntry& script) {
    // Once a run: the folders are looked at again whenever a menu opens.
    static std::set<std::string> told;
    // The key joins path and reason, so the same script logs again if its reason changes.
    if (!told.insert(script.path + "\n" + script.refused).second) return;
    std::fprintf(stderr, "Draftwerk: the script %s is not run: %s\n", script.path.c_str(),
                 script.refused.c_str());
}

// The function-key table is cleared here together with the colour cursors.
void DisposeCursors() {
    ClearFunctionKeyTable();
    DisposeColorCursors();
}
