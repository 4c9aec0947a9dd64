// The symbol palette: its geometry and scroll state, the drawing of names and previews,
// the scroll bar's live thumb, arrows and pages, the wheel, growing by whole cells, and the clicks
// that place or open a symbol.
#include "Dialogs/SymbolPalette.h"

#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Interface/FloatingWindows.h"
#include "Interface/SystemFont.h"
#include "Model/DocumentHooks.h"
#include "Model/SharedUtilities.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Controls.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Tools/PendingCommands.h"
#include "Tools/ToolState.h"
#include "View/SymbolDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// "STR#" 5000: the two lines of an empty palette; "STR#" 200: no symbol opens inside a symbol window.
constexpr SInt16 kNoSymbolsLine = 175, kInThisDrawingLine = 176;
constexpr SInt16 kNoEditingInSymbolWindow = 22;
// Each empty-palette line is centred on x 32 from the area's left, with baselines 32 and 42 from
// its top.
constexpr SInt16 kEmptyTextCentre = 32, kEmptyTextBaselines[2] = {32, 42};
// Ticks are sixtieths of a second: a placed cell stays inverted for 15, and an arrow step in
// preview mode takes at least 10.
constexpr UInt32 kPlaceHighlightTicks = 15;
constexpr UInt32 kPreviewArrowStepTicks = 10;
constexpr SInt16 kGrowMinWidth = 64, kGrowMinHeight = 74, kGrowMax = 32000;
// The settings slots of the mode and the first symbol shown (see Sources/README.md).
constexpr int kModeSlot = 101, kFirstSlot = 102;

const unsigned char kNoText[] = {0};

WindowRef Window() {
    return PaletteWindowRef(PaletteId::symbols);
}

ControlRef Bar() {
    return PaletteOf(PaletteId::symbols).scrollBar;
}

Rect Port() {
    Rect port{};
    if (WindowRef w = Window()) WindowPortRect(w, &port);
    return port;
}

// A palette has content only for a document with settings while some document is open.
bool Open(const DocWindowRecord* doc) {
    return doc != nullptr && OpenDocumentList != nullptr && doc->settings != nullptr;
}

DocWindowRecord* Front() {
    return OpenDocumentList != nullptr ? gDocumentHooks.frontDocument() : nullptr;
}

Boolean Previews(DocWindowRecord* doc) {
    return SymbolPaletteMode(doc->settings) != 0;
}

// The cell area: the port less the scroll bar's strip.
Rect CellArea() {
    Rect r = Port();
    // Clamped so a port narrower than the strip gives an empty area rather than a negative width.
    r.right = SInt16(std::max<SInt32>(r.left, r.right - kSymbolScrollStrip));
    return r;
}

// The definition at an index of the list, or null.
SymbolDefRecord* DefinitionAt(const DocWindowRecord* doc, SInt32 index) {
    SymbolDefRecord* d = doc->symbolDefHead != nullptr ? doc->symbolDefHead->next : nullptr;
    for (; d != nullptr && index > 0; --index)
        d = d->next;
    return d;
}

// The settings' first symbol made what the scroll state allows; the state.
SymbolPaletteScroll Normalise(DocWindowRecord* doc, const SymbolPaletteCells& cells) {
    SymbolPaletteScroll s =
        SymbolPaletteScrollFor(CountPaletteSymbols(doc), SymbolPaletteFirst(doc->settings), cells);
    // The snapped first symbol is written back, capped to fit an SInt16.
    SymbolPaletteFirst(doc->settings) = SInt16(std::min<SInt32>(s.first, 32767));
    return s;
}

// The content moved by dv pixels (down when positive) inside the cell area.
void ScrollCells(SInt16 dv) {
    WindowRef w = Window();
    const Rect area = CellArea();
    const SInt16 height = SInt16(area.bottom - area.top);
    // A shift of the whole height or more copies nothing.
    if (std::abs(dv) >= height) return;
    Rect from = area, to = area;
    // With the area from 0 to 100 and dv 20, pixels 0 to 80 move to 20 to 100, uncovering 0 to 20
    // for the caller to draw.
    if (dv > 0)
        from.bottom = SInt16(area.bottom - dv), to.top = SInt16(area.top + dv);
    else
        from.top = SInt16(area.top - dv), to.bottom = SInt16(area.bottom + dv);
    CopyBits(GetWindowPort(w), GetWindowPort(w), &from, &to, srcCopy, nullptr);
}

// The bar value last drawn while tracking the thumb.
SInt16 gThumbReference = 0;

// The live thumb: every change of the value shows the rows from there at once.
void ThumbAction(ControlRef bar, ControlPartCode part) {
    DocWindowRecord* doc = Front();
    if (part != kControlIndicatorPart || !Open(doc)) return;
    const SInt16 value = GetControlValue(bar);
    if (value == gThumbReference) return;
    SymbolPaletteFirst(doc->settings) =
        SInt16(std::min<SInt32>(SInt32(SymbolPaletteCellSize(doc).columns) * value, 32767));
    DrawSymbolPaletteList(doc, 0);
    gThumbReference = value;
}

// One step of an arrow or a page part, while symbols lie that way. An arrow moves the cells by one
// row and draws only the row it uncovers.
void ArrowAction(ControlRef bar, ControlPartCode part) {
    DocWindowRecord* doc = Front();
    if (!Open(doc)) return;
    const UInt32 start = TickCount();
    const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
    SInt16& first = SymbolPaletteFirst(doc->settings);
    const bool atTop = first < 1, atBottom = GetControlValue(bar) >= GetControlMaximum(bar);
    const SInt32 page = SInt32(c.columns) * (c.rows > 1 ? c.rows - 1 : 1);
    SetPortWindowPort(Window());
    switch (part) {
    case kControlUpButtonPart:
        if (atTop) return;
        first = SInt16(std::max<SInt32>(0, first - c.columns));
        ScrollCells(c.cellHeight);
        DrawSymbolPaletteList(doc, 1);
        break;
    case kControlDownButtonPart:
        if (atBottom) return;
        first = SInt16(std::min<SInt32>(32767, first + c.columns));
        ScrollCells(SInt16(-c.cellHeight));
        DrawSymbolPaletteList(doc, 2);
        break;
    case kControlPageUpPart:
        if (atTop) return;
        first = SInt16(std::max<SInt32>(0, first - page));
        DrawSymbolPaletteList(doc, 0);
        break;
    case kControlPageDownPart:
        if (atBottom) return;
        first = SInt16(std::min<SInt32>(32767, first + page));
        DrawSymbolPaletteList(doc, 0);
        break;
    default:
        return;
    }
    UpdateSymbolPaletteScroll(doc, true);
    const bool arrow = part == kControlUpButtonPart || part == kControlDownButtonPart;
    const UInt32 now = TickCount();
    if (arrow && Previews(doc) && now - start < kPreviewArrowStepTicks)
        Delay(kPreviewArrowStepTicks - (now - start), nullptr);
}

void ScrollBarClick(DocWindowRecord* doc, ControlRef bar, ControlPartCode part, Point local) {
    if (part == kControlIndicatorPart) {
        // The reference is set before tracking so ThumbAction's first call compares against the
        // value the drag started from.
        gThumbReference = GetControlValue(bar);
        TrackControl(bar, local, ThumbAction);
    } else {
        TrackControl(bar, local, ArrowAction);
    }
    // Tracking may have left the bar out of step with the snapped first symbol, so it is set again
    // afterwards.
    if (Open(doc)) UpdateSymbolPaletteScroll(doc, true);
}

// Whether a second press comes in the same cell within the desktop's double-click interval; it is
// taken from the queue when it does. A press elsewhere stays queued for the event loop.
bool SecondPressOn(DocWindowRecord* doc, const SymbolDefRecord* def) {
    WindowRef w = Window();
    const UInt32 end = TickCount() + GetDblTime();
    EventRecord e{};
    while (TickCount() < end) {
        // EventAvail only looks at the queue; the press is taken with GetNextEvent only once it is
        // known to hit the same cell.
        if (EventAvail(mDownMask, &e)) {
            WindowRef hit = nullptr;
            if (FindWindow(e.where, &hit) != inContent || hit != w) return false;
            Point local = e.where;
            SetPortWindowPort(w);
            GlobalToLocal(&local);
            if (SymbolPaletteDefinitionAt(doc, local, nullptr) != def) return false;
            GetNextEvent(mDownMask, &e);
            return true;
        }
        Delay(1, nullptr);
    }
    return false;
}

void DrawEmptyTexts(const Rect& area) {
    for (int i = 0; i < 2; ++i) {
        Str255 text;
        GetAppString(i == 0 ? kNoSymbolsLine : kInThisDrawingLine, text);
        // The left edge is clamped at 0 when a line is wider than twice the centre offset.
        const SInt16 left = SInt16(std::max(0, kEmptyTextCentre - StringWidth(text) / 2));
        MoveTo(SInt16(area.left + left), SInt16(area.top + kEmptyTextBaselines[i]));
        DrawString(text);
    }
}

} // namespace

// Mode and first symbol live in the document's settings, so each drawing keeps its own.
SInt16& SymbolPaletteMode(DocSettings* settings) {
    return settings->words2016[kModeSlot];
}

SInt16& SymbolPaletteFirst(DocSettings* settings) {
    return settings->words2016[kFirstSlot];
}

// Previews use fixed cells; names use one cell as wide as the width less a margin and as tall as a
// text row. Counts are floored at 1: a width of 200 with cells 64 wide gives 3 columns. Sizes are
// at least 1, so later divisions by them cannot be by zero.
SymbolPaletteCells SymbolPaletteCellsFor(Boolean previews, SInt16 width, SInt16 height, SInt16 rowHeight) {
    SymbolPaletteCells c{1, 1, 1, 1};
    if (previews) {
        c.cellWidth = kSymbolCellWidth, c.cellHeight = kSymbolCellHeight;
    } else {
        c.cellWidth = SInt16(std::max(1, width - kSymbolNameRowMargin));
        c.cellHeight = std::max<SInt16>(1, rowHeight);
    }
    c.columns = SInt16(std::max(1, width / c.cellWidth));
    c.rows = SInt16(std::max(1, height / c.cellHeight));
    return c;
}

// Measures the list font in the palette's port, then restores font, size and port, leaving the
// caller's drawing state as it was.
SInt16 SymbolListRowHeight() {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    if (WindowRef w = Window()) SetPortWindowPort(w);
    GrafPtr port = nullptr;
    GetPort(&port);
    const SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port);
    TextFont(AppFontNumber());
    TextSize(kSymbolListFontSize);
    FontInfo info{};
    GetFontInfo(&info);
    TextFont(font);
    TextSize(size);
    SetPort(saved);
    return SInt16(info.ascent + info.descent);
}

SymbolPaletteCells SymbolPaletteCellSize(const DocWindowRecord* doc) {
    if (!Open(doc) || Window() == nullptr) return SymbolPaletteCells{1, 1, 1, 1};
    const Rect port = Port();
    return SymbolPaletteCellsFor(SymbolPaletteMode(doc->settings) != 0, SInt16(port.right - port.left),
                                 SInt16(port.bottom - port.top), SymbolListRowHeight());
}

// With 10 symbols in 3 columns and 2 rows: 10 exceeds 6, so scrolling is on; maximum is 3 - 2 + 1
// = 2. A first of 7 snaps to 6, its row 2 is not below the maximum, so first stays 6 and the value
// is 2, showing the last two rows. When every symbol fits, scrolling is off and first is 0.
SymbolPaletteScroll SymbolPaletteScrollFor(SInt32 count, SInt32 first, const SymbolPaletteCells& cells) {
    const SInt32 c = std::max<SInt32>(1, cells.columns), r = std::max<SInt32>(1, cells.rows);
    SymbolPaletteScroll s{false, 0, 0, 0};
    if (count <= c * r) return s;
    s.enabled = true;
    first = std::max<SInt32>(0, first);
    first -= first % c;
    const SInt32 maximum = count / c - r + (count % c != 0 ? 1 : 0);
    if (first / c >= maximum) first = c * maximum;
    s.first = first;
    s.maximum = SInt16(std::min<SInt32>(maximum, 32767));
    s.value = SInt16(std::min<SInt32>(first / c, 32767));
    return s;
}

SInt32 CountPaletteSymbols(const DocWindowRecord* doc) {
    SInt32 n = 0;
    if (doc == nullptr || doc->symbolDefHead == nullptr) return 0;
    for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
        ++n;
    return n;
}

void SymbolPaletteGrowSize(SInt16 width, SInt16 height, SInt16* newWidth, SInt16* newHeight) {
    // Snaps to whole cells: the width less 12 rounds to the nearest count of columns, then the
    // scroll strip is added back; the height rounds to whole rows. Each is at least one cell and
    // at most 32000.
    const long columns = std::max(1L, std::lround((width - 12) / Float64(kSymbolCellWidth)));
    const long rows = std::max(1L, std::lround(height / Float64(kSymbolCellHeight)));
    *newWidth = SInt16(std::min(32000L, columns * kSymbolCellWidth + kSymbolScrollStrip));
    *newHeight = SInt16(std::min(32000L, rows * kSymbolCellHeight));
}

void SymbolPaletteGrow(WindowRef window, Point where) {
    const Rect limits{kGrowMinHeight, kGrowMinWidth, kGrowMax, kGrowMax};
    // GrowWindow gives 0 when nothing changed; otherwise the width is in the low word and the
    // height in the high word.
    const SInt32 size = GrowWindow(window, where, &limits);
    if (size == 0) return;
    SInt16 width = 0, height = 0;
    SymbolPaletteGrowSize(SInt16(size & 0xFFFF), SInt16(size >> 16), &width, &height);
    const Rect port = Port();
    if (width == port.right - port.left && height == port.bottom - port.top) return;
    LayoutSymbolPalette(width, height);
    InvalidatePalette(PaletteId::symbols);
}

// Returns the face to draw the name in: normal when it fits, else condense, with the name cut to
// the width as measured in condensed text. The port's face is restored before returning, so the
// caller sets the face itself.
SInt16 FitSymbolName(Str255 name, SInt16 width) {
    GrafPtr port = nullptr;
    GetPort(&port);
    const SInt16 face = GetPortTextFace(port);
    SInt16 fit = normal;
    if (StringWidth(name) > width) {
        fit = condense;
        TextFace(condense);
        TruncateToWidth(name, width);
    }
    TextFace(face);
    return fit;
}

void UpdateSymbolPaletteScroll(DocWindowRecord* doc, Boolean enable) {
    ControlRef bar = Bar();
    if (bar == nullptr) return;
    // Without a usable document the bar is only shown inactive.
    if (!Open(doc)) {
        HiliteControl(bar, kControlInactivePart);
        Draw1Control(bar);
        return;
    }
    // Normalise also writes the snapped first symbol back to the settings. With enable false the
    // bar keeps its highlighting when scrolling is possible.
    const SymbolPaletteScroll s = Normalise(doc, SymbolPaletteCellSize(doc));
    if (s.enabled) {
        if (enable) HiliteControl(bar, kControlNoPart);
        SetControlMaximum(bar, s.maximum);
        SetControlValue(bar, s.value);
        // The view size is the count of visible rows, matching a value counted in rows.
        SetControlViewSize(bar, SymbolPaletteCellSize(doc).rows);
    } else {
        SetControlValue(bar, 0);
        SetControlMaximum(bar, 0);
        HiliteControl(bar, kControlInactivePart);
    }
    Draw1Control(bar);
}

// part 0 draws the whole area, 1 only the top row and 2 only the last visible row, as arrow
// scrolling needs. The walk starts at the first visible definition and goes across, then down,
// advancing through every cell but drawing only those in the requested rows. Drawing is clipped to
// the cell area and the previous clip and port are restored.
void DrawSymbolPaletteList(DocWindowRecord* doc, SInt16 part) {
    WindowRef window = Window();
    if (window == nullptr) return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const Rect area = CellArea();
    const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
    const SInt16 lastRowTop = SInt16(area.top + (c.rows - 1) * c.cellHeight);
    Rect erase = area;
    if (part == 1) erase.bottom = SInt16(std::min<SInt32>(area.bottom, area.top + c.cellHeight));
    if (part == 2) erase.top = lastRowTop;
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&area);
    PenNormal();
    ForeColor(blackColor);
    BackColor(whiteColor);
    EraseRect(&erase);
    TextFont(AppFontNumber());
    TextSize(kSymbolListFontSize);
    TextFace(normal);
    if (Open(doc)) {
        const SymbolPaletteScroll s = Normalise(doc, c);
        const bool previews = Previews(doc);
        FontInfo info{};
        GetFontInfo(&info);
        SymbolDefRecord* def = DefinitionAt(doc, s.first);
        if (doc->symbolDefHead == nullptr || doc->symbolDefHead->next == nullptr) DrawEmptyTexts(area);
        const SInt16 rowEnd = SInt16(area.left + c.columns * c.cellWidth);
        SInt16 x = area.left, y = area.top;
        for (; def != nullptr && y < area.bottom; def = def->next) {
            const bool drawn = part == 0 || (part == 1 && y == area.top) || (part == 2 && y >= lastRowTop);
            if (drawn && previews) {
                DrawSymbolPreview(def, x, y);
                // The preview drawing may change the font, so the list font is set again for the
                // next name.
                TextFont(AppFontNumber());
            } else if (drawn) {
                Str255 name;
                // Names are cut to 19 characters before being fitted to the cell.
                std::memcpy(name, def->name, size_t(std::min<UInt8>(def->name[0], 19)) + 1);
                TextFace(FitSymbolName(name, SInt16(c.cellWidth - 2)));
                MoveTo(SInt16(x + 1), SInt16(y + info.ascent));
                DrawString(name);
                TextFace(normal);
            }
            x = SInt16(x + c.cellWidth);
            if (x >= rowEnd) x = area.left, y = SInt16(y + c.cellHeight);
        }
    }
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(saved);
}

// Uses the same scroll computation as drawing, so a point maps to the symbol drawn there. Points
// beyond the grid, or in a cell past the last symbol, give null. cell gets the cell's rectangle
// measured from the port's origin.
SymbolDefRecord* SymbolPaletteDefinitionAt(DocWindowRecord* doc, Point local, Rect* cell) {
    if (!Open(doc) || Window() == nullptr) return nullptr;
    const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
    if (local.h < 0 || local.v < 0) return nullptr;
    const SInt16 column = SInt16(local.h / c.cellWidth), row = SInt16(local.v / c.cellHeight);
    if (column >= c.columns || row >= c.rows) return nullptr;
    const SymbolPaletteScroll s =
        SymbolPaletteScrollFor(CountPaletteSymbols(doc), SymbolPaletteFirst(doc->settings), c);
    const SInt32 index = s.first + SInt32(row) * c.columns + column;
    SymbolDefRecord* def = DefinitionAt(doc, index);
    if (def != nullptr && cell != nullptr)
        *cell = Rect{SInt16(row * c.cellHeight), SInt16(column * c.cellWidth),
                     SInt16((row + 1) * c.cellHeight), SInt16((column + 1) * c.cellWidth)};
    return def;
}

// The palette table's row functions.

void UpdateSymbolPalette(DocWindowRecord* doc) {
    DrawSymbolPaletteList(doc, 0);
    UpdateSymbolPaletteScroll(doc, true);
}

void RefreshSymbolPalette(DocWindowRecord* doc) {
    if (Window() == nullptr) return;
    DrawSymbolPaletteList(doc, 0);
    UpdateSymbolPaletteScroll(doc, true);
}

void LayoutSymbolPalette(SInt16 width, SInt16 height) {
    LayoutListPalette(PaletteId::symbols, width, height);
}

// The wheel's value counts rows, as the thumb's does.
void SymbolPaletteWheel(SInt16 newValue, SInt16) {
    DocWindowRecord* doc = Front();
    if (!Open(doc)) return;
    SymbolPaletteFirst(doc->settings) =
        SInt16(std::min<SInt32>(SInt32(SymbolPaletteCellSize(doc).columns) * newValue, 32767));
    DrawSymbolPaletteList(doc, 0);
    UpdateSymbolPaletteScroll(doc, true);
}

// The zoom box: names and previews change places; with no document the palette is only shown again.
void SymbolPaletteZoom(DocWindowRecord* doc) {
    // Mode toggles only for a usable document; the palette is shown again either way.
    if (Open(doc)) SymbolPaletteMode(doc->settings) = SymbolPaletteMode(doc->settings) != 0 ? 0 : 1;
    ShowPaletteWindow(PaletteId::symbols, false, 0, 0, false, 0, 0, GeneralPrefs.symbolPalette.shown != 0);
}

// Only the scroll bar's parts are tracked; clicks on other controls are ignored. A click on a
// symbol inverts its cell. A second press on it opens the symbol editor, or an alert inside a
// symbol window. Otherwise a placing command starts, exploding when inside a symbol window, and
// the cell stays inverted for 15 ticks before the tool state records the symbol's name and
// definition.
void SymbolPaletteClick(DocWindowRecord* doc, Point local, UInt16) {
    WindowRef window = Window();
    if (window == nullptr) return;
    SetPortWindowPort(window);
    ControlRef control = nullptr;
    const ControlPartCode part = FindControl(local, window, &control);
    if (control != nullptr) {
        if (control == Bar() && part != kControlNoPart) ScrollBarClick(doc, control, part, local);
        return;
    }
    Rect cell{};
    SymbolDefRecord* def = SymbolPaletteDefinitionAt(doc, local, &cell);
    if (def == nullptr) return;
    InvertRect(&cell);
    const bool twice = SecondPressOn(doc, def);
    DrawingRecord* d = doc->drawing;
    if (twice) {
        SetPortWindowPort(window);
        InvertRect(&cell);
        if (d->symbolParent != nullptr)
            ShowErrorAlert(kNoEditingInSymbolWindow, kNoText);
        else
            OpenSymbolEditor(def, doc);
        return;
    }
    // The status area is drawn once the command stands at its insertion point, not in between.
    const Boolean statusOn = d->layout.statusDrawingOn;
    // Status drawing is held off while the command starts, then set back to its earlier state.
    d->layout.statusDrawingOn = false;
    StartPendingCommand(doc, d->symbolParent != nullptr ? kPlaceAndExplodeCommand : kPlaceSymbolCommand);
    d->layout.statusDrawingOn = statusOn;
    Delay(kPlaceHighlightTicks, nullptr);
    SetPortWindowPort(window);
    InvertRect(&cell);
    if (ToolStateRecord* t = ToolStateOf(doc)) {
        AssignStr255(t->symbol.lastName, def->name);
        t->symbol.chosenDefinition = def;
    }
    ResetToolState(doc, 1);
}
