// The colours dialog: a working colour is edited by the grid or the colour picker and written at once
// into the chosen display or pen colour, so the preview shows it; Cancel puts every colour back.
#include "Dialogs/ColorsDialog.h"

#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/SharedUtilities.h"
#include "Platform/AppResources.h"
#include "Platform/ColorPicker.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Model/ElementPalette.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <array>

namespace {

constexpr SInt16 kOK = 1, kCancel = 2;
// Dialog item numbers. The two table radio buttons, kSystemTable and kElementTable, form one
// group.
enum : SInt16 {
    kPreview = 3,
    kGrid = 4,
    kSwatch = 5,
    kChoicePopup = 6,
    kSwitch1 = 7,
    kSwitch2 = 8,
    kSystemTable = 9,
    kElementTable = 10,
};
constexpr SInt16 kPositionSlot = 5;
constexpr SInt16 kGeneralStrings = 5000;
constexpr SInt16 kPenLabel = 21, kHighlightLabel = 85, kGridLabel = 86, kReferenceLabel = 87,
                 kIntersectionLabel = 88, kHandleLabel = 89, kPickerPrompt = 91;
constexpr int kColorSwitchSlot = 1; // words1978[1..2]
constexpr SInt16 kCell = 8, kCells = 16;

// What the item procedures draw from while the dialog is open.
struct ColorsState {
    // The colour being edited. ColorsDialog writes it into the chosen setting after every item hit
    // other than Cancel, so DrawPreview, which reads the settings, shows the edit.
    RGBColor working{};
    // Made by ColorsDialog before the dialog opens and disposed when it closes; PaintWith refills
    // it with each colour it paints.
    PixPatHandle pattern = nullptr;
};
// Global because the item procedures receive only the dialog and the item.
ColorsState gColors;

// Reads back the document that ColorsDialog stores in the dialog window's reference constant.
DocWindowRecord* DocOf(DialogRef dialog) {
    return reinterpret_cast<DocWindowRecord*>(GetWRefCon(DialogToWindow(dialog)));
}

// Pen and colour are reset to normal black afterwards, so the frames and text drawn next are not
// painted with the pattern.
void PaintWith(const Rect& r, const RGBColor& colour) {
    MakeRGBPat(gColors.pattern, &colour);
    PenPixPat(gColors.pattern);
    PaintRect(&r);
    PenNormal();
    ForeColor(blackColor);
}

void GeneralString(SInt16 n, Str255 text) {
    GetIndString(text, kGeneralStrings, n);
}

// The item framed in black; its inside, within the frame.
Rect FramedItemInside(DialogRef dialog, DialogItemIndex item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    PenNormal();
    ForeColor(blackColor);
    FrameRect(&r);
    InsetRect(&r, 1, 1);
    return r;
}

// Fifteen lines each way, at offsets 7, 15, ... 119, divide the 126-pixel inside into 16 x 16
// cells of 7 pixels on an 8-pixel pitch. Cell 18 is column 2, row 1, painted at (left+16, top+8).
// The colours come from the document's current table choice, so switching tables only needs this
// item invalidated.
void DrawGrid(DialogRef dialog, DialogItemIndex item) {
    Rect r = FramedItemInside(dialog, item);
    for (SInt16 k = kCell - 1; k < kCell * kCells - 1; k += kCell) {
        MoveTo(r.left, SInt16(r.top + k));
        LineTo(SInt16(r.left + 126), SInt16(r.top + k));
        MoveTo(SInt16(r.left + k), r.top);
        LineTo(SInt16(r.left + k), SInt16(r.top + 126));
    }
    const RGBColor* table = ColorTable(DocOf(dialog)->settings->colorTableChoice);
    for (int i = 0; i < 256; ++i) {
        const SInt16 left = SInt16(r.left + (i % kCells) * kCell), top = SInt16(r.top + (i / kCells) * kCell);
        PaintWith(Rect{top, left, SInt16(top + 7), SInt16(left + 7)}, table[i]);
    }
}

void DrawSwatch(DialogRef dialog, DialogItemIndex item) {
    Rect r = FramedItemInside(dialog, item);
    PaintWith(r, gColors.working);
}

// Draws a sample of each colour in the document's settings, in the 9-point application font, over
// the background colour. In pen mode it first draws eight pen labels, each followed by a line. It
// then draws the highlight, grid, second grid and two display colours. Font, size, pen and colour
// are reset at the end for the other items.
void DrawPreview(DialogRef dialog, DialogItemIndex item) {
    const DocSettings* s = DocOf(dialog)->settings;
    Rect r{};
    GetDItemRect(dialog, item, &r);
    const SInt16 left = r.left, top = r.top;
    TextFont(AppFontNumber());
    TextSize(9);
    TextFace(0);
    FontInfo info{};
    GetFontInfo(&info);
    const SInt16 lineHeight = SInt16(info.ascent + info.descent + info.leading);
    PaintWith(r, s->backgroundColor);
    Str255 text;
    if (s->penMode == 1) {
        const SInt16 middle = SInt16((r.left + r.right) / 2);
        for (int n = 1; n <= 8; ++n) {
            RGBForeColor(&s->penColors[n - 1]);
            GeneralString(kPenLabel, text);
            // Appends the pen number to the label, so pen 3 reads as the label followed by '3'.
            text[++text[0]] = UInt8('0' + n);
            const SInt16 y = SInt16(top + info.ascent + 10 + (n - 1) * lineHeight);
            MoveTo(middle, y);
            DrawString(text);
            const SInt16 end = SInt16(middle + StringWidth(text));
            const SInt16 ly = SInt16(top + 10 + lineHeight / 2 + (n - 1) * lineHeight);
            MoveTo(SInt16(end + 10), ly);
            LineTo(SInt16(end + 60), ly);
        }
    }
    RGBForeColor(&s->selectionColor);
    GeneralString(kHighlightLabel, text);
    MoveTo(SInt16(left + 20), SInt16(top + info.ascent + 10));
    DrawString(text);
    Rect box{SInt16(top + 10), SInt16(left + 20), SInt16(top + 10 + lineHeight),
             SInt16(left + 20 + StringWidth(text))};
    InsetRect(&box, -1, -1);
    FrameRect(&box);
    RGBForeColor(&s->gridColor);
    for (SInt16 k = 10; k <= 35; k += 5) {
        MoveTo(SInt16(left + 5), SInt16(top + k + 25));
        LineTo(SInt16(left + 40), SInt16(top + k + 25));
        MoveTo(SInt16(left + k), SInt16(top + 30));
        LineTo(SInt16(left + k), SInt16(top + 65));
    }
    GeneralString(kGridLabel, text);
    MoveTo(SInt16(left + 45), SInt16(top + 50));
    DrawString(text);
    RGBForeColor(&s->gridColor2);
    PenSize(3, 3);
    MoveTo(SInt16(left + 21), SInt16(top + 76));
    LineTo(SInt16(left + 21), SInt16(top + 96));
    MoveTo(SInt16(left + 11), SInt16(top + 86));
    LineTo(SInt16(left + 31), SInt16(top + 86));
    PenNormal();
    GeneralString(kReferenceLabel, text);
    MoveTo(SInt16(left + 42), SInt16(top + 86));
    DrawString(text);
    RGBForeColor(&s->displayColors[0]);
    MoveTo(SInt16(left + 5), SInt16(top + 110));
    LineTo(SInt16(left + 8), SInt16(top + 113));
    MoveTo(SInt16(left + 5), SInt16(top + 113));
    LineTo(SInt16(left + 8), SInt16(top + 110));
    GeneralString(kIntersectionLabel, text);
    MoveTo(SInt16(left + 18), SInt16(top + 114));
    DrawString(text);
    RGBForeColor(&s->displayColors[1]);
    for (SInt16 i = 0; i <= 2; ++i) {
        MoveTo(SInt16(left + 5), SInt16(top + 130 + i));
        LineTo(SInt16(left + 7), SInt16(top + 130 + i));
    }
    GeneralString(kHandleLabel, text);
    MoveTo(SInt16(left + 18), SInt16(top + 134));
    DrawString(text);
    TextFont(0);
    TextSize(12);
    TextFace(0);
    ForeColor(blackColor);
    PenNormal();
}

// The standard 256 colours of an 8-bit screen: the 6 x 6 x 6 cube from white, then ramps of red,
// green, blue and grey without the cube's levels, then black.
std::array<RGBColor, 256> MakeSystemTable() {
    std::array<RGBColor, 256> t{};
    const UInt16 cube[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
    // Stops at 215 because cube index 215 would be black, which is kept for the last entry. Index
    // 7 is {cube[0], cube[1], cube[1]}, giving {0xFFFF, 0xCCCC, 0xCCCC}.
    for (int i = 0; i < 215; ++i)
        t[i] = RGBColor{cube[i / 36], cube[(i / 6) % 6], cube[i % 6]};
    const UInt16 ramp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888, 0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
    for (int k = 0; k < 10; ++k) {
        // Each ramp has 10 levels, so red takes 215..224, green 225..234, blue 235..244 and grey
        // 245..254.
        t[215 + k] = RGBColor{ramp[k], 0, 0};
        t[225 + k] = RGBColor{0, ramp[k], 0};
        t[235 + k] = RGBColor{0, 0, ramp[k]};
        t[245 + k] = RGBColor{ramp[k], ramp[k], ramp[k]};
    }
    t[255] = RGBColor{0, 0, 0};
    return t;
}

} // namespace

// The system table is built once, on the first call. Any nonzero choice gives the element palette.
const RGBColor* ColorTable(SInt16 choice) {
    static const std::array<RGBColor, 256> system = MakeSystemTable();
    return choice == 0 ? system.data() : ElementPalette;
}

// Indices 0..5 are the display colours, in the order the choice popup uses after its value is
// reduced by one. Indices 6 up to kColorsEditable - 1 are pen colours, so 8 is penColors[2]. Any
// other index gives nullptr.
RGBColor* EditedColor(DocSettings* settings, SInt16 index) {
    RGBColor* display[6] = {&settings->backgroundColor,  &settings->selectionColor,
                            &settings->gridColor,        &settings->gridColor2,
                            &settings->displayColors[0], &settings->displayColors[1]};
    if (index >= 0 && index < 6) return display[index];
    if (index >= 6 && index < kColorsEditable) return &settings->penColors[index - 6];
    return nullptr;
}

// A point outside the inner rectangle gives -1. Otherwise the cell is row times 16 plus column,
// each measured in 8-pixel steps. Example: 20 right and 9 down of the top-left is row 1, column 2,
// so cell 18. The clamp keeps the result within 0..255 if the rectangle is larger than the grid.
SInt16 ColorGridCell(const Rect& inner, Point where) {
    if (where.h < inner.left || where.h >= inner.right || where.v < inner.top || where.v >= inner.bottom)
        return -1;
    const int cell = ((where.v - inner.top) / kCell) * kCells + (where.h - inner.left) / kCell;
    return SInt16(std::clamp(cell, 0, 255));
}

// Returns a reference, so callers can both read and set the switch held in words1978 at
// kColorSwitchSlot + n.
SInt16& ColorSwitch(DocSettings* settings, int n) {
    return settings->words1978[kColorSwitchSlot + n];
}

void ColorsDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DocSettings* s = doc->settings;
    // The pattern must exist before the dialog's first update runs the item procedures.
    gColors.pattern = NewPixPat();
    DialogRef dialog = OpenModalDialog(kColorsDialog, DialogPositionTable[kPositionSlot]);
    if (dialog == nullptr) {
        DisposePixPat(gColors.pattern);
        gColors.pattern = nullptr;
        return;
    }
    // DocOf reads the document back from here in every item procedure.
    SetWRefCon(DialogToWindow(dialog), reinterpret_cast<long>(doc));
    SInt16 edited = 0;
    gColors.working = *EditedColor(s, edited);
    // Copies of every editable colour, put back if the dialog is cancelled.
    RGBColor saved[kColorsEditable];
    for (SInt16 i = 0; i < kColorsEditable; ++i)
        saved[i] = *EditedColor(s, i);
    // Popup value 1 matches edited = 0, the background colour.
    SetItemValue(dialog, kChoicePopup, 1);
    SetUserItemProc(dialog, kPreview, DrawPreview);
    SetUserItemProc(dialog, kSwatch, DrawSwatch);
    SetUserItemProc(dialog, kGrid, DrawGrid);
    SetCheckBox(dialog, kSwitch1, ColorSwitch(s, 0) != 0);
    SetCheckBox(dialog, kSwitch2, ColorSwitch(s, 1) != 0);
    SetRadioGroup(dialog, kSystemTable, kElementTable,
                  s->colorTableChoice == 0 ? kSystemTable : kElementTable);
    SInt16 item = 0;
    do {
        RunModalDialogStd(dialog, &item);
        switch (item) {
        case kSwitch1:
        case kSwitch2:
            ToggleCheckBox(dialog, item);
            break;
        case kGrid: {
            Rect inner{};
            GetDItemRect(dialog, kGrid, &inner);
            InsetRect(&inner, 1, 1);
            SetPortToDialog(dialog);
            Point where{};
            GetMouse(&where);
            // Clicks on the lines between cells still choose a cell; only points outside the inner
            // rectangle are ignored.
            if (SInt16 cell = ColorGridCell(inner, where); cell >= 0) {
                gColors.working = ColorTable(s->colorTableChoice)[cell];
                InvalItem(dialog, kSwatch);
                InvalItem(dialog, kPreview);
            }
            break;
        }
        case kChoicePopup:
            // The popup value, clamped to 1..kColorsEditable, becomes the 0-based target. Loading
            // the target's colour first means the write after the switch stores the same value
            // back.
            edited = SInt16(std::clamp<SInt16>(GetItemValue(dialog, kChoicePopup), 1, kColorsEditable) - 1);
            gColors.working = *EditedColor(s, edited);
            InvalItem(dialog, kSwatch);
            break;
        case kSwatch: {
            Str255 prompt;
            GetIndString(prompt, kGeneralStrings, kPickerPrompt);
            RGBColor picked{};
            if (GetColor(Point{0, 0}, prompt, &gColors.working, &picked)) {
                gColors.working = picked;
                InvalItem(dialog, kSwatch);
                InvalItem(dialog, kPreview);
            }
            break;
        }
        case kSystemTable:
        case kElementTable:
            SetRadioGroup(dialog, kSystemTable, kElementTable, item);
            // The table choice is written to the settings as soon as a button is hit, and it is
            // not among the saved colours.
            s->colorTableChoice = item == kElementTable ? 1 : 0;
            InvalItem(dialog, kGrid);
            break;
        default:
            break;
        }
        // Writing after every item keeps the chosen setting equal to the working colour, which is
        // what lets the preview show the edit before OK.
        if (item != kCancel) *EditedColor(s, edited) = gColors.working;
    } while (item != kOK && item != kCancel);
    // Cancel puts back every saved colour, undoing each write made in the loop.
    if (item == kCancel)
        for (SInt16 i = 0; i < kColorsEditable; ++i)
            *EditedColor(s, i) = saved[i];
    // The check boxes reach the settings only on OK.
    if (item == kOK) {
        ColorSwitch(s, 0) = GetCheckBox(dialog, kSwitch1) ? 1 : 0;
        ColorSwitch(s, 1) = GetCheckBox(dialog, kSwitch2) ? 1 : 0;
    }
    CloseModalDialog(dialog, &DialogPositionTable[kPositionSlot]);
    // Once the dialog is closed, OK marks the document changed and has its window redrawn with the
    // new colours.
    if (item == kOK) {
        MarkDocumentChanged(doc);
        InvalidateDocWindow(doc);
    }
    DisposePixPat(gColors.pattern);
    gColors.pattern = nullptr;
}
