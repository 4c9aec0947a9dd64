// The saved-views window and the clicks of the list palettes.
#include "Dialogs/ListPaletteClicks.h"

#include "Dialogs/InfoWindow.h"

#include "Dialogs/PaletteContents.h"
#include "Interface/FloatingWindows.h"
#include "Other/Alerts.h"
#include "Interface/DialogLists.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Controls.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Tools/StatusArea.h"
#include "Tools/CommandField.h"
#include "View/SavedViews.h"

#include <algorithm>
#include <cstring>

namespace {

// Handles clicks in the list palettes (the saved-views window and the info window) and keeps the
// saved-views list in step with the document. PaletteListScrollClick is tried first on every
// click; it tracks the palette's scroll bar and hands each step to ScrollPaletteList, using
// gScrolling to tell the action procedure which palette it serves. A click on an info window row
// appends that row's number to the command field. In the saved-views window the two buttons save
// or delete a view, and a row click goes to that view. List rows count from 0, while saved views
// are numbered from 1.
constexpr SInt16 kDeleteViewQuestion = 12;
constexpr UInt32 kInfoRowHoldTicks = 30;
constexpr SInt16 kViewsListRightMargin = 7, kViewsListBottomMargin = 12;

// The palette whose scroll bar is being tracked; PaletteId::count means none. It is set only for
// the length of one TrackControl call, so ListScrollAction ignores any call made outside that
// call.
PaletteId gScrolling = PaletteId::count;

// The number of rows shown, taken as the height of the visible cell rectangle.
SInt16 VisibleRows(ListHandle list) {
    Rect visible;
    GetListVisibleCells(list, &visible);
    return SInt16(visible.bottom - visible.top);
}

// One step of an arrow or page part, while rows lie that way.
void ListScrollAction(ControlRef bar, ControlPartCode part) {
    if (gScrolling == PaletteId::count) return;
    ListHandle list = PaletteOf(gScrolling).list;
    if (list == nullptr) return;
    SInt16 rows = 0;
    // A page moves one row less than the rows shown, and never less than one row. With 10 rows
    // visible, Page Down moves 9 rows; with 1 row visible it moves 1 row.
    const SInt16 page = std::max<SInt16>(1, SInt16(VisibleRows(list) - 1));
    // The thumb and any other part leave rows at 0, so the value stays unchanged and the step is
    // skipped below.
    if (part == kControlUpButtonPart) rows = -1;
    if (part == kControlDownButtonPart) rows = 1;
    if (part == kControlPageUpPart) rows = SInt16(-page);
    if (part == kControlPageDownPart) rows = page;
    const SInt16 old = GetControlValue(bar);
    // The new value is clamped to the bar's range, so an arrow held at either end does nothing.
    const SInt16 value = std::clamp<SInt16>(SInt16(old + rows), 0, GetControlMaximum(bar));
    if (value == old) return;
    SetControlValue(bar, value);
    ScrollPaletteList(gScrolling, value, old);
}

ListHandle ViewsList() {
    return PaletteOf(PaletteId::views).list;
}

// Finds the first selected cell from the top-left cell and gives its row. Returns false when the
// list is missing or nothing is selected.
bool SelectedRow(ListHandle list, SInt16* row) {
    Cell cell{0, 0};
    if (list == nullptr || !LGetSelect(true, &cell, list)) return false;
    *row = cell.v;
    return true;
}

} // namespace

// Returns true when the click hit the palette's scroll bar and was handled here, so the caller
// must not also pass it to the list.
Boolean PaletteListScrollClick(PaletteId id, Point local) {
    const PaletteWindow& p = PaletteOf(id);
    if (p.window == nullptr || p.scrollBar == nullptr) return false;
    ControlRef control = nullptr;
    const ControlPartCode part = FindControl(local, p.window, &control);
    if (control != p.scrollBar || part == kControlNoPart) return false;
    // A thumb drag gets no action procedure: the list is scrolled once, after the mouse is
    // released, by the difference between the old and new values.
    if (part == kControlIndicatorPart) {
        const SInt16 old = GetControlValue(control);
        TrackControl(control, local, nullptr);
        if (GetControlValue(control) != old) ScrollPaletteList(id, GetControlValue(control), old);
        return true;
    }
    gScrolling = id;
    TrackControl(control, local, ListScrollAction);
    gScrolling = PaletteId::count;
    return true;
}

// Cuts an info window row down to its number. The label up to and including the first Tab is
// dropped, and then only a leading run of '-', '.' and digits is kept. For example, "x\t12.500 mm"
// becomes "12.500". Text that does not start with '-' or a digit is left as it is after the Tab.
void InfoRowValue(Str255 text) {
    const SInt16 tab = PosChar('\t', text);
    if (tab > 0) DeletePStr(text, 1, tab);
    if (text[0] == 0 || !(text[1] == '-' || (text[1] >= '0' && text[1] <= '9'))) return;
    SInt16 n = 0;
    while (n < text[0] &&
           (text[n + 1] == '-' || text[n + 1] == '.' || (text[n + 1] >= '0' && text[n + 1] <= '9')))
        ++n;
    text[0] = UInt8(n);
}

void InfoWindowClick(DocWindowRecord* doc, Point local, UInt16 modifiers) {
    const PaletteWindow& p = PaletteOf(PaletteId::info);
    if (p.window == nullptr || p.list == nullptr) return;
    SetPortWindowPort(p.window);
    // Drawing is resumed before anything else, so that a scroll or selection made by this click is
    // drawn.
    ResumeInfoListDrawing();
    if (PaletteListScrollClick(PaletteId::info, local)) return;
    LClick(local, modifiers, p.list);
    SInt16 row = 0;
    // Without a document whose command field can take the value, the click only selects the row.
    if (doc == nullptr || OpenDocumentList == nullptr || !SelectedRow(p.list, &row)) return;
    UInt8 data[256];
    SInt16 length = 255;
    // LGetCell reads at most 255 bytes into data after the length byte; the length it returns
    // becomes the Pascal length.
    LGetCell(data + 1, &length, Cell{row, 0}, p.list);
    data[0] = UInt8(std::clamp<SInt16>(length, 0, 255));
    InfoRowValue(data);
    Str255 field;
    CommandFieldGetText(doc, field);
    // Values already in the field are separated by commas, so repeated clicks build a list such as
    // "12.500,3.000".
    if (field[0] != 0) AppendChar(field, sizeof field, ',');
    AppendPStr(field, sizeof field, data);
    CommandFieldSetText(doc, field);
    UpdateStatusArea(doc, true);
    UInt32 final = 0;
    // The row stays highlighted for 30 ticks (about half a second) and is then deselected, so the
    // click shows as a short flash.
    Delay(kInfoRowHoldTicks, &final);
    LSetSelect(false, Cell{row, 0}, p.list);
}

void UpdateViewsWindow(DocWindowRecord*) {
    DrawListPalette(PaletteId::views);
}

void LayoutViewsWindow(SInt16 width, SInt16 height) {
    LayoutListPalette(PaletteId::views, width, height);
}

void ScrollViewsList(SInt16 newValue, SInt16 oldValue) {
    ScrollPaletteList(PaletteId::views, newValue, oldValue);
}

// Rebuilds the views menu and then the list, with one row per saved view in the document's order.
// Row n therefore stands for saved view n+1.
void FillViewsList(DocWindowRecord* doc) {
    RebuildViewsMenu(doc);
    ListHandle list = ViewsList();
    if (list == nullptr) return;
    Rect data;
    GetListDataBounds(list, &data);
    // Drawing is turned off while all old rows are removed and the new ones added, and turned back
    // on before the scroll bar and the window are updated.
    LSetDrawingMode(false, list);
    // data.bottom is the row count, so this removes every row starting at row 0.
    if (data.bottom > 0) LDelRow(data.bottom, 0, list);
    SInt16 row = 0;
    if (doc != nullptr)
        for (const SavedViewRecord* v = doc->drawing->savedViews; v != nullptr; v = v->next, ++row) {
            LAddRow(1, row, list);
            LSetCell(v->name + 1, v->name[0], Cell{row, 0}, list);
        }
    LSetDrawingMode(true, list);
    SyncPaletteListScrollBar(PaletteId::views);
    InvalidatePalette(PaletteId::views);
}

void DeselectViewsList() {
    if (ListHandle list = ViewsList()) DeselectAllCells(list);
}

void ViewsWindowClick(DocWindowRecord* doc, Point local, UInt16 modifiers) {
    const PaletteWindow& p = PaletteOf(PaletteId::views);
    if (p.window == nullptr || doc == nullptr || OpenDocumentList == nullptr) return;
    SetPortWindowPort(p.window);
    if (PaletteListScrollClick(PaletteId::views, local)) return;
    ControlRef control = nullptr;
    FindControl(local, p.window, &control);
    // The first button saves the current view; TrackControl returns nonzero only when the mouse is
    // released inside the button.
    if (control != nullptr && control == p.buttons[0]) {
        if (TrackControl(control, local, nullptr) != 0) SaveCurrentView(doc);
        return;
    }
    if (control != nullptr && control == p.buttons[1]) {
        SInt16 row = 0;
        if (TrackControl(control, local, nullptr) == 0 || !SelectedRow(p.list, &row)) return;
        // Saved views are numbered from 1 and list rows from 0, hence row + 1. Nothing is removed
        // unless AskConfirm returns true.
        SavedViewRecord* v = SavedViewAt(doc, SInt16(row + 1));
        if (v != nullptr && AskConfirm(kDeleteViewQuestion, v->name, v->name))
            RemoveSavedView(doc, SInt16(row + 1));
        return;
    }
    Rect port;
    WindowPortRect(p.window, &port);
    // Clicks in the strips 7 pixels wide along the right edge and 12 pixels high along the bottom
    // edge are not passed to the list.
    if (p.list == nullptr || local.h >= port.right - kViewsListRightMargin ||
        local.v >= port.bottom - kViewsListBottomMargin)
        return;
    LClick(local, modifiers, p.list);
    SInt16 row = 0;
    if (SelectedRow(p.list, &row)) GoToSavedView(doc, SInt16(row + 1));
}
