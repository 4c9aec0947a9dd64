// The layer visibility grid and the deletion of a layer's elements. The grid's bits change live while
// the dialog is open; Cancel puts the copy made at opening back.
#include "Dialogs/LayerGridDialogs.h"
#include "Model/LayersFrames.h"

#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementDeletion.h"
#include "Model/ElementLists.h"
#include "Model/Selection.h"
#include "Model/UndoJournal.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/SharedUtilities.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Interface/WindowTitle.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolState.h"
#include "View/ContentPasses.h"
#include "View/WorldPrimitives.h"

#include <cstdio>
#include <cstring>

// The help-tag callback that LayerVisibilityDialog installs on the dialog's window; it only turns
// the window into its dialog and hands the work to LayerGridHelpTag.
static Boolean GridWindowHelpTag(WindowRef window, Point local, Str255 name, Rect* hot, void*);

namespace {

constexpr SInt16 kOK = 1, kCancel = 2;
// PageStart clamps the stored start to 0..kGridPages, so the 100 cells of a page never run past
// the layers the grid can name.
constexpr SInt16 kGridPages = 924; // the last first layer: 924 + 99 = 1023

// State of the running visibility dialog, which the draw proc and the filter reach through gGrid;
// grid is the frame of the grid user item in dialog coordinates.
struct GridState {
    DocWindowRecord* doc;
    Rect grid; // item 3
    SInt16 pressedArrow = -1;
};
// Points at the GridState on LayerVisibilityDialog's stack while it runs and is null otherwise;
// DrawLayerGrid and LayerGridFilter do nothing when it is null.
GridState* gGrid = nullptr;

// For example, a stored start of 1000 gives 924, so the page shows layers 924..1023; a negative
// start gives 0.
SInt16 PageStart(DocWindowRecord* doc) {
    SInt16 start = LayerGridPageStart(doc->settings);
    return start < 0 ? 0 : start > kGridPages ? kGridPages : start;
}

// Cells lie in 10 rows of 10, 16 pixels in from the grid's top left to leave room for the arrows.
// Cell 23 is row 2, column 3: its left edge is grid.left + 16 + 3 * kLayerCellWidth.
Rect CellRect(const Rect& grid, SInt16 cell) {
    SInt16 r = SInt16(cell / 10), c = SInt16(cell % 10);
    SInt16 left = SInt16(grid.left + 16 + kLayerCellWidth * c),
           top = SInt16(grid.top + 16 + kLayerCellHeight * r);
    return Rect{top, left, SInt16(top + kLayerCellHeight), SInt16(left + kLayerCellWidth)};
}

// The inset leaves the cell's frame and a one-pixel border alone. Inverting twice restores the
// cell, so each call toggles between the visible and hidden look.
void InvertLayerCell(const Rect& grid, SInt16 cell) {
    Rect r = CellRect(grid, cell);
    InsetRect(&r, 2, 2);
    InvertRect(&r);
}

// An arrow: a triangle pointing right (0), left (1), down (2) or up (3) in a 15 x 15 box, filled
// while pressed and outlined otherwise.
void DrawArrow(SInt16 left, SInt16 top, SInt16 direction, bool pressed) {
    Rect box{top, left, SInt16(top + 15), SInt16(left + 15)};
    EraseRect(&box);
    // Line i runs across the triangle at distance i from its base: from `from` to `to` along it.
    for (SInt16 i = 0; i <= 7; ++i) {
        SInt16 from = i, to = SInt16(14 - i);
        // Unpressed, only the base and the tip are drawn whole; the other lines draw just their
        // two end pixels, which together make the slanted sides of an outline.
        bool whole = pressed || i == 0 || i == 7;
        auto at = [&](SInt16 along, SInt16 across) {
            switch (direction) {
            case 0:
                return Point{SInt16(top + along), SInt16(left + across)};
            case 1:
                return Point{SInt16(top + along), SInt16(left + 14 - across)};
            case 2:
                return Point{SInt16(top + across), SInt16(left + along)};
            default:
                return Point{SInt16(top + 14 - across), SInt16(left + along)};
            }
        };
        // Point initialisers take v before h.
        Point a = at(from, i), b = at(to, i);
        MoveTo(a.h, a.v);
        if (whole) {
            LineTo(b.h, b.v);
        } else {
            // LineTo to the point the pen already stands on sets that single pixel.
            LineTo(a.h, a.v);
            MoveTo(b.h, b.v);
            LineTo(b.h, b.v);
        }
    }
}

// Row n's right-pointing arrow sits at the grid's left edge and its left-pointing one 347 pixels
// to the right, both 17 * n + 17 pixels below the grid's top.
void DrawRowArrows(const Rect& g, SInt16 row, bool pressed) {
    SInt16 y = SInt16(g.top + 17 * row + 17);
    DrawArrow(g.left, y, 0, pressed);
    DrawArrow(SInt16(g.left + 347), y, 1, pressed);
}

// Column n's arrows sit 25 + 33 * n pixels from the grid's left: the down-pointing one at the top
// and the up-pointing one 187 pixels lower.
void DrawColumnArrows(const Rect& g, SInt16 column, bool pressed) {
    SInt16 x = SInt16(g.left + 25 + 33 * column);
    DrawArrow(x, g.top, 2, pressed);
    DrawArrow(x, SInt16(g.top + 187), 3, pressed);
}

// First removes any old mark by framing every cell, outset by one pixel, in the background colour
// with a 2-pixel pen. Then it frames the current layer's cell in a red gray pattern, but only when
// that layer is on the shown page (offset 0..99).
void DrawCurrentLayerMark(DocWindowRecord* doc, const Rect& grid) {
    PenSize(2, 2);
    RGBColor back{}, red{0xFFFF, 0, 0};
    GetBackColor(&back);
    for (SInt16 cell = 0; cell < 100; ++cell) {
        Rect r = CellRect(grid, cell);
        InsetRect(&r, -1, -1);
        RGBForeColor(&back);
        FrameRect(&r);
    }
    SInt16 offset = SInt16(doc->settings->currentLayer - PageStart(doc));
    if (offset >= 0 && offset < 100) {
        Rect r = CellRect(grid, offset);
        InsetRect(&r, -1, -1);
        Pattern gray;
        RGBForeColor(&red);
        PenPat(GetQDGlobalsGray(&gray));
        FrameRect(&r);
    }
    // Resets the pen and the black foreground so later drawing in the dialog is unaffected.
    PenNormal();
    ForeColor(blackColor);
}

// User-item draw proc for the grid. Each cell is erased inside, framed, and given its layer number
// centred 12 pixels below its top. It is then inverted when the layer is visible, so cell looks
// always match the bits.
void DrawLayerGrid(DialogRef dialog, DialogItemIndex) {
    if (gGrid == nullptr) return;
    DocWindowRecord* doc = gGrid->doc;
    const Rect& g = gGrid->grid;
    SetPortToDialog(dialog);
    PenNormal();
    TextFont(AppFontNumber());
    TextSize(10);
    SInt16 start = PageStart(doc);
    for (SInt16 cell = 0; cell < 100; ++cell) {
        Rect r = CellRect(g, cell);
        Rect inner = r;
        InsetRect(&inner, 1, 1);
        EraseRect(&inner);
        FrameRect(&r);
        char number[8];
        // The largest number, 924 + 99 = 1023, fits easily in the 8-byte buffer.
        std::snprintf(number, sizeof number, "%d", start + cell);
        SInt16 width = TextWidth(number, 0, SInt16(std::strlen(number)));
        MoveTo(SInt16((r.left + r.right - width) / 2), SInt16(r.top + 12));
        DrawText(number, 0, SInt16(std::strlen(number)));
        if (IsLayerVisible(doc->layerVisible, SInt16(start + cell))) InvertLayerCell(g, cell);
    }
    DrawCurrentLayerMark(doc, g);
    for (SInt16 i = 0; i < 10; ++i) {
        DrawRowArrows(g, i, false);
        DrawColumnArrows(g, i, false);
    }
    // Restores the font and size that the dialog's other items are drawn with.
    TextFont(0);
    TextSize(12);
}

// One layer of the grid set to a state, its cell inverted when that changes it.
void SetGridLayer(SInt16 cell, bool visible) {
    DocWindowRecord* doc = gGrid->doc;
    SInt16 layer = SInt16(PageStart(doc) + cell);
    if (IsLayerVisible(doc->layerVisible, layer) == visible) return;
    SetLayerVisible(doc->layerVisible, layer, visible);
    InvertLayerCell(gGrid->grid, cell);
}

// Spins until the button is released, then flushes queued mouse-downs so no click made during the
// wait is handled afterwards.
void WaitForButtonUp() {
    while (WaitMouseUp()) {
    }
    FlushEvents(mDownMask, 0);
}

// A Command-click makes the layer current and moves the red mark to it. A plain click toggles the
// layer's visibility.
void CellClick(DialogRef dialog, SInt16 cell, UInt16 modifiers) {
    DocWindowRecord* doc = gGrid->doc;
    SInt16 layer = SInt16(PageStart(doc) + cell);
    if (modifiers & cmdKey) {
        doc->settings->currentLayer = layer;
        // The current layer is always shown.
        SetGridLayer(cell, true);
        DrawCurrentLayerMark(doc, gGrid->grid);
    } else {
        SetGridLayer(cell, !IsLayerVisible(doc->layerVisible, layer));
    }
}

// Arrows 0..9 are rows and 10..19 are columns. Row n covers cells 10n..10n + 9, and column n
// covers n, n + 10, ..., n + 90; column 3, for example, is 3, 13, ..., 93.
void ArrowClick(SInt16 arrow) {
    DocWindowRecord* doc = gGrid->doc;
    const Rect& g = gGrid->grid;
    bool row = arrow < 10;
    SInt16 n = SInt16(row ? arrow : arrow - 10);
    if (row)
        DrawRowArrows(g, n, true);
    else
        DrawColumnArrows(g, n, true);
    SInt16 first = row ? SInt16(n * 10) : n;
    // The new state is the opposite of the first cell's and is given to all ten, so a mixed row or
    // column becomes uniform.
    bool state = !IsLayerVisible(doc->layerVisible, SInt16(PageStart(doc) + first));
    for (SInt16 i = 0; i < 10; ++i)
        SetGridLayer(row ? SInt16(first + i) : SInt16(first + 10 * i), state);
    // The arrows stay filled until the button comes up, then go back to outlines.
    WaitForButtonUp();
    if (row)
        DrawRowArrows(g, n, false);
    else
        DrawColumnArrows(g, n, false);
}

// Runs on every event. It first syncs the page from the typed start field and then handles grid
// mouse-downs that the standard filter left alone.
Boolean LayerGridFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    Boolean result = StandardDialogFilter(dialog, event, itemHit);
    if (gGrid == nullptr) return result;
    DocWindowRecord* doc = gGrid->doc;
    SInt16 typed = GetItemShort(dialog, kLayerGridPageItem);
    // A negative start gives 0, and a start whose page would pass layer 1023 gives 924; for
    // example, 950 becomes 924 and 924 stays 924.
    typed = typed < 0 ? 0 : typed + 100 > 1024 ? kGridPages : typed;
    if (typed != LayerGridPageStart(doc->settings)) {
        LayerGridPageStart(doc->settings) = typed;
        // Only the grid is invalidated; its draw proc reads the new start through PageStart.
        InvalItem(dialog, kLayerGridItem);
    }
    if (result || event->what != mouseDown) return result;
    SetPortToDialog(dialog);
    Point local = event->where;
    GlobalToLocal(&local);
    if (!PtInRect(local, &gGrid->grid)) return result;
    // The offset is taken from the grid's top left, which is what LayerGridCellAt and
    // LayerGridArrowAt expect.
    Point offset{SInt16(local.v - gGrid->grid.top), SInt16(local.h - gGrid->grid.left)};
    SInt16 cell = LayerGridCellAt(offset);
    if (cell >= 0) {
        CellClick(dialog, cell, event->modifiers);
        WaitForButtonUp();
    } else if (SInt16 arrow = LayerGridArrowAt(offset); arrow >= 0) {
        ArrowClick(arrow);
    }
    // The click is used up here.
    event->what = nullEvent;
    return result;
}

// Whether p lies in the triangle a, b, c (edges included).
bool InTriangle(Point p, Point a, Point b, Point c) {
    auto side = [](Point o, Point u, Point v) {
        return SInt32(u.h - o.h) * (v.v - o.v) - SInt32(u.v - o.v) * (v.h - o.h);
    };
    SInt32 d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

} // namespace

// Returned by reference, so callers can store a new start as well as read it.
SInt16& LayerGridPageStart(DocSettings* settings) {
    return settings->words2016[100];
}

// Subtracting the 16-pixel margin and rejecting negatives before dividing keeps points left of or
// above the cells from being truncated into column or row 0. For example, offset (h = 16 + 2 *
// kLayerCellWidth + 1, v = 16 + 3 * kLayerCellHeight) gives row 3, column 2, cell 32.
SInt16 LayerGridCellAt(Point offset) {
    SInt16 x = SInt16(offset.h - 16), y = SInt16(offset.v - 16);
    if (x < 0 || y < 0) return -1;
    SInt16 column = SInt16(x / kLayerCellWidth), row = SInt16(y / kLayerCellHeight);
    if (column >= 10 || row * 10 + column >= 100) return -1;
    return SInt16(row * 10 + column);
}

// P takes h before v and builds the v-first Point. Row triangles are tried before column
// triangles, and the first hit wins: rows give 0..9, columns 10..19, and -1 means no arrow.
SInt16 LayerGridArrowAt(Point offset) {
    auto P = [](SInt32 h, SInt32 v) { return Point{SInt16(v), SInt16(h)}; };
    for (SInt16 r = 0; r < 10; ++r) {
        SInt32 y = 17 * r + 16;
        if (InTriangle(offset, P(0, y), P(15, y + 7), P(0, y + 15)) ||
            InTriangle(offset, P(362, y), P(347, y + 7), P(362, y + 15)))
            return r;
    }
    for (SInt16 c = 0; c < 10; ++c) {
        SInt32 x = 25 + 33 * c;
        if (InTriangle(offset, P(x, 0), P(x + 15, 0), P(x + 7, 15)) ||
            InTriangle(offset, P(x + 7, 187), P(x + 15, 202), P(x, 202)))
            return SInt16(10 + c);
    }
    return -1;
}

static Boolean GridWindowHelpTag(WindowRef window, Point local, Str255 name, Rect* hot, void*) {
    DialogRef dialog = GetDialogFromWindow(window);
    return dialog != nullptr && LayerGridHelpTag(dialog, local, name, hot);
}

// The drawing is read from the window's reference pointer, which LayerVisibilityDialog sets, and
// the grid frame from the item itself, so the tag does not depend on gGrid.
Boolean LayerGridHelpTag(DialogRef dialog, Point local, Str255 name, Rect* hot) {
    DocWindowRecord* doc = static_cast<DocWindowRecord*>(GetWindowRefConPtr(GetDialogWindow(dialog)));
    if (doc == nullptr) return false;
    Rect grid{};
    GetDItemRect(dialog, kLayerGridItem, &grid);
    Point offset{SInt16(local.v - grid.top), SInt16(local.h - grid.left)};
    SInt16 cell = LayerGridCellAt(offset);
    // Points more than 329 pixels right of the cells' left edge get no tag, and neither do layers
    // above 999 or layers whose name is empty.
    if (cell < 0 || offset.h - 16 > 329) return false;
    SInt16 layer = SInt16(PageStart(doc) + cell);
    if (layer > 999 || doc->layerNames->names[layer][0] == 0) return false;
    AssignStr255(name, doc->layerNames->names[layer]);
    *hot = CellRect(grid, cell);
    return true;
}

// The page start and the visibility bits are copied before the dialog opens, because the grid
// changes them live and Cancel must restore them.
void LayerVisibilityDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    const SInt16 savedStart = LayerGridPageStart(doc->settings);
    const LayerVisibilitySet savedBits = *doc->layerVisible;
    // Stores the clamped start before the field shows it, so the field and the drawn page agree.
    LayerGridPageStart(doc->settings) = PageStart(doc);
    DialogRef dialog = OpenModalDialog(kLayerGridDialog, DialogPositionTable[kLayerGridPositionSlot]);
    if (dialog == nullptr) return;
    SetWindowRefConPtr(GetDialogWindow(dialog), doc);
    GridState state{doc, Rect{}};
    // A GridState already in gGrid is kept in outer and put back at the end; state lives on this
    // stack frame, so gGrid must not keep pointing at it after return.
    GridState* outer = gGrid;
    gGrid = &state;
    SetItemNumber(dialog, kLayerGridPageItem, LayerGridPageStart(doc->settings));
    SelectItemText(dialog, kLayerGridPageItem);
    // The frame must be read before the modal loop runs, since both the draw proc and the filter
    // use state.grid.
    GetDItemRect(dialog, kLayerGridItem, &state.grid);
    SetUserItemProc(dialog, kLayerGridItem, DrawLayerGrid);
    SetWindowHelpTagProvider(GetDialogWindow(dialog), GridWindowHelpTag, nullptr);
    SInt16 item = 0;
    do
        RunModalDialog(dialog, &item, LayerGridFilter);
    while (item != kOK && item != kCancel);
    if (item == kCancel) {
        *doc->layerVisible = savedBits;
        LayerGridPageStart(doc->settings) = savedStart;
    } else {
        // On OK the current layer is forced visible, as the grid's Command-click does, and the
        // drawing is marked changed.
        SetLayerVisible(doc->layerVisible, doc->settings->currentLayer, true);
        MarkDocumentDirty(doc);
    }
    gGrid = outer;
    CloseModalDialog(dialog, &DialogPositionTable[kLayerGridPositionSlot]);
    DrawWindowStatusArea(doc);
    // The status area is redrawn either way, but the drawing is only invalidated on OK, since
    // Cancel has restored the old bits.
    if (item == kOK) InvalidateDocWindow(doc);
    ResetToolState(doc, 0);
}

// The number field starts at the current layer.
void DeleteLayerDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DialogRef dialog = OpenModalDialog(kDeleteLayerDialog, DialogPositionTable[kDeleteLayerPositionSlot]);
    if (dialog == nullptr) return;
    SetItemNumber(dialog, kDeleteLayerNumberItem, doc->settings->currentLayer);
    SelectItemText(dialog, kDeleteLayerNumberItem);
    SInt16 item = 0;
    do
        RunModalDialogStd(dialog, &item);
    while (item != kOK && item != kCancel);
    SInt32 layer = -1;
    // An empty or non-numeric text deletes nothing, as a number outside the layers does.
    Boolean number = GetItemInteger(dialog, kDeleteLayerNumberItem, &layer);
    // The number is read before the dialog closes, since its items go with it.
    CloseModalDialog(dialog, &DialogPositionTable[kDeleteLayerPositionSlot]);
    // The window is only redrawn when DeleteLayerElements reports more than zero.
    if (item == kOK && number && layer >= 0 && layer < kLayerCount &&
        DeleteLayerElements(doc, SInt16(layer)) > 0)
        RedrawWindow(doc);
}
