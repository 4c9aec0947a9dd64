// The tool pop-up: a frameless window of 32-pixel cells beside the tool palette, tracked while the
// button is held; the tool (or group) released on becomes current.
#include "Dialogs/ToolPalette.h"

#include "Dialogs/Palettes.h"
#include "Files/Preferences.h"
#include "Model/DocumentRecords.h"
#include "Other/BundleFiles.h"
#include "Interface/FloatingWindows.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Interface/MenuItemsById.h"
#include "Dialogs/ToolPalette.h"
#include "Tools/StatusArea.h"
#include "Tools/CommandField.h"
#include "Tools/ToolState.h"
#include "Tools/ToolTables.h"

namespace {

constexpr SInt16 kCell = kToolButtonSize;
// Group icons come in pairs from here, base + 2 × index, with +1 for the highlighted look; for
// example, group 3 highlighted is 10007.
constexpr SInt16 kGroupIconBase = 10000;
// Drawn in cells past the last item and returned for indexes CellIcon cannot place.
constexpr SInt16 kEmptyCellIcon = 20000;
constexpr SInt16 kLastGroupIndex = kToolGroupCount - 1;

// Needs both a document and a non-null open-document list.
bool DocumentOpen(DocWindowRecord* doc) {
    return doc != nullptr && OpenDocumentList != nullptr;
}

SInt16 CellIcon(SInt16 index, Boolean highlighted, Boolean groupMode) {
    SInt16 base;
    if (groupMode) {
        base = SInt16(kGroupIconBase + 2 * index);
    } else {
        UInt32 group = GeneralPrefs.currentToolGroup;
        // In tool mode the icons come from ToolIconNumber for the current group.
        if (group >= UInt32(kToolGroupCount) || index < 0 || index >= kToolsPerGroup) return kEmptyCellIcon;
        base = ToolIconNumber(SInt16(group), index);
    }
    return SInt16(base + (highlighted ? 1 : 0));
}

// The screen the point lies on, within the desktop; the main screen when it lies on none.
Rect ScreenAround(Point global) {
    Rect screen;
    // The first device whose bounds hold the point wins.
    for (GDHandle d = GetDeviceList(); d != nullptr; d = GetNextDevice(d)) {
        GetDeviceBounds(d, &screen);
        if (PtInRect(global, &screen)) return screen;
    }
    GetScreenBounds(&screen);
    return screen;
}

// The menu text of an item: a tool of the current group, or a group.
void ItemText(SInt16 index, Boolean groupMode, Str255 text) {
    // Cleared first, so every early return leaves an empty text.
    text[0] = 0;
    SInt16 group = SInt16(GeneralPrefs.currentToolGroup);
    MenuRef menu = MenuHandleOf(groupMode ? SInt16(kToolMenu) : SInt16(kFirstToolMenu + group));
    if (menu == nullptr) return;
    // An index of -1, meaning the pointer is on no cell, shows the group's own name from the tool
    // menu in tool mode, and nothing in group mode.
    if (index < 0) {
        if (groupMode) return;
        menu = MenuHandleOf(kToolMenu);
        index = group;
        if (menu == nullptr) return;
    }
    // Menu items count from 1, so the index is offset by one.
    GetMenuItemText(menu, SInt16(index + 1), text);
}

// Shows a text as the prompt without touching the document's own.
void ShowItemPrompt(DocWindowRecord* doc, SInt16 index, Boolean groupMode) {
    CommandFieldRecord* field = DocumentOpen(doc) ? CommandFieldOf(doc) : nullptr;
    if (field == nullptr) return;
    Str255 saved;
    // The prompt is swapped in only while the status area redraws, so the document's own prompt is
    // unchanged afterwards.
    AssignStr255(saved, field->prompt);
    ItemText(index, groupMode, field->prompt);
    UpdateStatusArea(doc, true);
    AssignStr255(field->prompt, saved);
}

} // namespace

Boolean ToolPopupGrid(SInt16 lastIndex, Boolean groupMode, SInt16* columns, SInt16* rows) {
    // A last index of 0 or less means a single item at most, so no pop-up opens. For example, last
    // index 4 (five items) gives 3 columns and 2 rows, which is six cells. Group mode always uses
    // 4 columns.
    if (lastIndex <= 0) return false;
    *columns = groupMode ? 4 : lastIndex <= 3 ? 2 : lastIndex <= 8 ? 3 : 4;
    *rows = lastIndex == 1 ? 1 : lastIndex <= 5 ? 2 : lastIndex <= 11 ? 3 : 4;
    return true;
}

void DrawPopupCell(SInt16 index, Boolean highlighted, SInt16 columns, Boolean groupMode, WindowRef window) {
    if (window == nullptr || columns <= 0) return;
    SInt16 left = SInt16(kCell * (index % columns)), top = SInt16(kCell * (index / columns));
    DrawToolIcon(window, CellIcon(index, highlighted, groupMode), left, top, kCell, kCell);
}

void ToolPopup(DocWindowRecord* doc, Point local, Boolean groupMode, Boolean nearButton) {
    const UInt32 group = GeneralPrefs.currentToolGroup;
    if (!groupMode && group >= UInt32(kToolGroupCount)) return;
    // In tool mode the last index is read from the table slot just after the group's tools, then
    // clamped.
    SInt16 last = groupMode ? kLastGroupIndex : SInt16(ToolIconTable[group][kToolsPerGroup]);
    if (last >= kToolsPerGroup) last = kToolsPerGroup - 1;
    SInt16 columns, rows;
    if (!ToolPopupGrid(last, groupMode, &columns, &rows)) return;
    const SInt16 width = SInt16(columns * kCell), height = SInt16(rows * kCell);
    const SInt16 current = groupMode ? SInt16(group) : SInt16(GeneralPrefs.currentSubTool);

    // Where the window goes, in global coordinates.
    Rect palette;
    GetWindowContentBounds(PaletteWindowRef(PaletteId::tool), &palette);
    Point at{SInt16(local.v + palette.top), SInt16(local.h + palette.left)};
    Rect screen = ScreenAround(at);
    if (nearButton) {
        // PopupPoint places the pop-up at the button's right edge + 1, so moving it back by width
        // + 34 puts its right edge one pixel left of the button. Vertically, − height + 32 lines
        // its bottom up with the button's bottom.
        if (at.h + width > screen.right) at.h = SInt16(at.h - width - 34);
        if (at.v + height > screen.bottom) at.v = SInt16(at.v - height + 32);
    } else {
        // Centres the current item's cell under the point. For example, current 4 in 3 columns
        // moves the pop-up 32 + 16 = 48 left and 48 up.
        at.h = SInt16(at.h - kCell * (current % columns) - kCell / 2);
        at.v = SInt16(at.v - kCell * (current / columns) - kCell / 2);
    }
    if (at.h + width > screen.right) at.h = SInt16(screen.right - width);
    if (at.v + height > screen.bottom) at.v = SInt16(screen.bottom - height);
    // The left and top clamps come last, so they win when the pop-up is larger than the screen.
    if (at.h < screen.left) at.h = screen.left;
    if (at.v < screen.top) at.v = screen.top;

    Rect bounds{at.v, at.h, SInt16(at.v + height), SInt16(at.h + width)};
    WindowRef window = nullptr;
    CreateNewWindow(kFloatingWindowClass, kWindowNoTitleBarAttribute, &bounds, &window);
    if (window == nullptr) return;
    ShowWindow(window);
    SetPortWindowPort(window);
    for (SInt16 i = 0; i < rows * columns; ++i) {
        // Drawing stops early once the button is up. Cells past the last item always get the empty
        // icon.
        if (i <= last && !StillDown()) break;
        if (i > last)
            DrawToolIcon(window, kEmptyCellIcon, SInt16(kCell * (i % columns)), SInt16(kCell * (i / columns)),
                         kCell, kCell);
        else
            DrawPopupCell(i, false, columns, groupMode, window);
    }

    SInt16 hit = -1;
    Point mouse;
    while (WaitMouseUp()) {
        GetGlobalMouse(&mouse);
        SInt16 cell = -1;
        if (PtInRect(mouse, &bounds)) {
            SInt16 c = SInt16((mouse.h - bounds.left) / kCell), r = SInt16((mouse.v - bounds.top) / kCell);
            cell = SInt16(r * columns + c);
            if (cell > last) cell = -1;
        }
        // Only a change of cell redraws and updates the prompt.
        if (cell == hit) continue;
        if (hit >= 0) DrawPopupCell(hit, false, columns, groupMode, window);
        if (cell >= 0) DrawPopupCell(cell, true, columns, groupMode, window);
        hit = cell;
        ShowItemPrompt(doc, hit, groupMode);
    }
    // The release point decides, also when the mouse jumped there without a move in between.
    GetGlobalMouse(&mouse);
    if (!PtInRect(mouse, &bounds))
        hit = -1;
    else if (SInt16 cell =
                 SInt16(((mouse.v - bounds.top) / kCell) * columns + (mouse.h - bounds.left) / kCell);
             cell <= last)
        hit = cell;
    DisposeWindow(window);

    // Releasing on nothing or on the current item only redraws the status area, which brings back
    // the document's prompt.
    if (hit < 0 || hit == current) {
        if (DocumentOpen(doc)) UpdateStatusArea(doc, true);
        return;
    }
    if (groupMode) {
        SInt16 old = SInt16(group);
        SelectToolGroupFromMenu(doc, hit);
        DrawToolGroupButton(old);
        DrawToolGroupButton(hit);
        return;
    }
    // Remembering the tool per group lets a later selection of the group, or its button drawing,
    // bring it back.
    GeneralPrefs.currentSubTool = UInt32(hit);
    GeneralPrefs.lastSubTool[group] = UInt32(hit);
    DrawToolGroupButton(SInt16(group));
    if (DocumentOpen(doc)) ResetToolState(doc, 0);
}
