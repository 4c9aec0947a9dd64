// The colour/pen palette: its drawing (cells, the current-colour bar), its buttons' enabling, its
// placement, and its clicks.
#include "Dialogs/ColorPalette.h"

#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Platform/ColorPicker.h"
#include "Platform/Controls.h"
#include "Platform/QuickDraw.h"
#include "Interface/FloatingWindows.h"
#include "Model/ElementPalette.h"
#include "Tools/AttributeTools.h"
#include "Tools/CommandField.h"
#include "Tools/ToolState.h"

#include <algorithm>

namespace {

// Cells lie on a 7-pixel pitch, 16 to a row, so the 256 colours fill 16 rows. Each cell's 8-pixel
// frame overlaps its neighbour's frame by one pixel.
constexpr SInt16 kCellSize = 7;
constexpr SInt16 kCellsPerRow = 16;
constexpr SInt16 kCustomColorIndex = -1; // 65535 as stored
constexpr SInt16 kTypedColorCommand = 163;
constexpr SInt16 kPenModeMessage = 54;
constexpr SInt16 kColourPickerText = 230;

// True only for the tool group and tool tested here, and only while the document has no pending
// command and no pending step.
bool AttributeColourStep(const DocWindowRecord* doc) {
    return CurrentToolGroup() == 7 && CurrentTool() == 4 && doc->drawing->toolInput.pendingCommand == 0 &&
           doc->drawing->toolInput.pendingStep == 0;
}

// After a colour was set: the bar redrawn; a waiting attribute tool takes the colour.
void ColourTaken(DocWindowRecord* doc, bool pick) {
    DrawCurrentColorSwatch(doc);
    if (pick) OfferAttributeValue(doc, 4, 0, &doc->settings->currentColor);
}

// In pen mode the pens give the colours: the user is told before anything changes, and nothing does.
bool RefusedInPenMode(const DocWindowRecord* doc) {
    if (doc->settings->penMode != 1) return false;
    ShowErrorAlert(kPenModeMessage, reinterpret_cast<const UInt8*>("\x00"));
    return true;
}

} // namespace

// Indices outside 0..255 are clamped, so -1 gives colour 0 and 300 gives colour 255.
RGBColor ShownColorAt(const DocWindowRecord* doc, SInt16 index) {
    index = std::clamp<SInt16>(index, 0, 255);
    return doc->settings->colorTableChoice != 0 ? ElementPalette[index] : SystemColorTable[index];
}

// Rows are counted from the top at 7 pixels each. A point above the grid, or at row 16 or below,
// gives -1. A horizontal position past either edge is clamped to column 0 or 15. Example: (h 20, v
// 15) is row 2, column 2, so cell 34.
SInt16 ColorCellAt(Point local) {
    if (local.v < 0) return -1;
    const SInt16 row = SInt16(local.v / kCellSize);
    if (row >= kCellsPerRow) return -1;
    const SInt16 column = std::clamp<SInt16>(SInt16(local.h / kCellSize), 0, kCellsPerRow - 1);
    return SInt16(kCellsPerRow * row + column);
}

// Draws into the palette's port and puts the caller's port back.
class PalettePort {
  public:
    // Saves the current port before switching to the palette's, and the destructor puts it back,
    // so each drawing call leaves the caller's port unchanged. Copying is deleted so the port is
    // restored exactly once.
    explicit PalettePort(WindowRef window) {
        GetPort(&saved_);
        SetPortWindowPort(window);
    }
    ~PalettePort() { SetPort(saved_); }
    PalettePort(const PalettePort&) = delete;
    PalettePort& operator=(const PalettePort&) = delete;

  private:
    GrafPtr saved_ = nullptr;
};

// Index 17 is column 1, row 1. The rectangle {-1,-1,7,7} moves by 7 each way to {6,6,14,14}, is
// framed in black, then inset once before the colour fills what is left. When selected it is
// framed and inset a second time. Nothing is drawn without the palette window, or for an index
// outside 0..255.
void DrawColorCell(SInt16 index, const RGBColor& rgb, Boolean selected) {
    WindowRef window = PaletteWindowRef(PaletteId::colors);
    if (window == nullptr || index < 0 || index > 255) return;
    PalettePort port(window);
    const SInt16 column = SInt16(index % kCellsPerRow), row = SInt16(index / kCellsPerRow);
    Rect cell{-1, -1, 7, 7};
    OffsetRect(&cell, SInt16(kCellSize * column), SInt16(kCellSize * row));
    ForeColor(blackColor);
    FrameRect(&cell);
    InsetRect(&cell, 1, 1);
    if (selected) {
        FrameRect(&cell);
        InsetRect(&cell, 1, 1);
    }
    RGBForeColor(&rgb);
    PaintRect(&cell);
    ForeColor(blackColor);
}

void DrawCurrentColorSwatch(DocWindowRecord* doc) {
    WindowRef window = PaletteWindowRef(PaletteId::colors);
    if (window == nullptr) return;
    PalettePort port(window);
    Rect bar;
    WindowPortRect(window, &bar);
    // The bar is 9 pixels high, starts 115 pixels below the port's top, and keeps 45 pixels clear
    // at each side.
    bar = Rect{SInt16(bar.top + 115), SInt16(bar.left + 45), SInt16(bar.top + 124), SInt16(bar.right - 45)};
    ForeColor(blackColor);
    FrameRect(&bar);
    InsetRect(&bar, 1, 1);
    // With no open documents the inside is erased, so the bar shows no colour.
    if (doc != nullptr && OpenDocumentList != nullptr) {
        RGBForeColor(&doc->settings->currentColor);
        PaintRect(&bar);
        ForeColor(blackColor);
    } else {
        EraseRect(&bar);
    }
}

void DrawColorPalette(DocWindowRecord* doc) {
    WindowRef window = PaletteWindowRef(PaletteId::colors);
    if (window == nullptr) return;
    // Without open documents the cells show the system table and no cell is selected.
    if (OpenDocumentList == nullptr) doc = nullptr;
    {
        // The erase gets its own scope, so its port is put back before DrawColorCell and
        // DrawCurrentColorSwatch save and set theirs.
        PalettePort port(window);
        Rect all;
        WindowPortRect(window, &all);
        EraseRect(&all);
    }
    for (SInt16 n = 0; n < 256; ++n) {
        const bool selected = doc != nullptr && n == SInt16(doc->settings->currentColorIndex);
        DrawColorCell(n, doc != nullptr ? ShownColorAt(doc, n) : SystemColorTable[n], selected);
    }
    DrawCurrentColorSwatch(doc);
}

// Only marks the palette for an update; the drawing happens later, through DrawColorPalette.
void RefreshColorPalette(DocWindowRecord*) {
    InvalidatePalette(PaletteId::colors);
}

void EnableColorPaletteControls() {
    const PaletteWindow& p = PaletteOf(PaletteId::colors);
    const bool enable = OpenDocumentList != nullptr;
    // Touched only on a change, so the buttons do not flicker every pass.
    for (ControlRef button : {p.buttons[0], p.buttons[1]})
        if (button != nullptr && bool(IsControlActive(button)) != enable)
            HiliteControl(button, enable ? kControlNoPart : kControlInactivePart);
}

void ShowColorPalette(Boolean move, SInt16 h, SInt16 v, Boolean show) {
    ShowPaletteWindow(PaletteId::colors, false, 0, 0, move, h, v, show);
}

void ColorPaletteClick(DocWindowRecord* doc, Point local, UInt16) {
    if (doc == nullptr || OpenDocumentList == nullptr) return;
    WindowRef window = PaletteWindowRef(PaletteId::colors);
    if (window == nullptr) return;
    SetPortWindowPort(window);
    DocSettings* s = doc->settings;
    // Read before the colour changes. ColourTaken later hands the colour to the attribute tool
    // only if this step was waiting.
    const bool pick = AttributeColourStep(doc);
    const PaletteWindow& p = PaletteOf(PaletteId::colors);
    ControlRef control = nullptr;
    FindControl(local, window, &control);
    if (control != nullptr && control == p.buttons[0]) {
        if (TrackControl(control, local, nullptr) == 0 || RefusedInPenMode(doc)) return;
        // The old cell is first drawn unselected. A custom colour's index, stored as 65535, is not
        // below 256, so there is no cell to clear.
        if (s->currentColorIndex < 256) DrawColorCell(SInt16(s->currentColorIndex), s->currentColor, false);
        Str255 prompt;
        GetIndString(prompt, 5000, kColourPickerText);
        RGBColor chosen = s->currentColor;
        // A cancelled picker leaves the current colour as it was and returns without calling
        // ColourTaken.
        if (!GetColor(Point{0, 0}, prompt, &s->currentColor, &chosen)) return;
        s->currentColor = chosen;
        s->currentColorIndex = UInt16(kCustomColorIndex);
        ColourTaken(doc, pick);
        return;
    }
    if (control != nullptr && control == p.buttons[1]) {
        if (TrackControl(control, local, nullptr) == 0 || RefusedInPenMode(doc)) return;
        // Starts the typed-colour command and fills its field with the current colour's 16-bit
        // components shifted down to 8 bits, so 0xFFFF shows as 255.
        StartPendingCommand(doc, kTypedColorCommand);
        CommandFieldSetIntTriple(doc, s->currentColor.red >> 8, s->currentColor.green >> 8,
                                 s->currentColor.blue >> 8);
        return;
    }
    // Any other control in the palette is ignored.
    if (control != nullptr) return;
    const SInt16 index = ColorCellAt(local);
    if (index < 0 || RefusedInPenMode(doc)) return;
    // The cells are redrawn only when the selection moves. A waiting attribute tool is still
    // served when the user clicks the cell that is already selected.
    if (index != SInt16(s->currentColorIndex) || pick) {
        if (s->currentColorIndex < 256) DrawColorCell(SInt16(s->currentColorIndex), s->currentColor, false);
        s->currentColorIndex = UInt16(index);
        s->currentColor = ShownColorAt(doc, index);
        DrawColorCell(index, s->currentColor, true);
    }
    ColourTaken(doc, pick);
}
