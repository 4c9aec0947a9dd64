// The pen settings dialog. The colour picker edits the pens' colours in place, so Cancel puts the
// saved ones back; the patterns are kept apart and stored on OK only.
#include "Dialogs/PenSettingsDialog.h"

#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Platform/AppResources.h"
#include "Platform/ColorPicker.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Interface/WindowTitle.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>

namespace {

// Items 1 and 2 end the dialog loop; kPens sizes every per-pen array and bounds the swatch, width,
// line type and pattern item ranges.
constexpr SInt16 kOK = 1, kCancel = 2, kPens = 8;
// Item 91 of "STR#" 5000 is the prompt shown by the colour picker.
constexpr SInt16 kGeneralTexts = 5000, kColourPrompt = 91;
// Pattern menu entries from this one up need a line type of at least 2, both when picked in a
// popup and when stored on OK.
constexpr SInt16 kFirstPatternedEntry = 4;

// What the swatches paint with while the dialog is open.
const DocSettings* gSwatchSettings = nullptr;
// One pixel pattern made when the dialog starts, reused for every swatch redraw and disposed at
// the end.
PixPatHandle gSwatchPattern = nullptr;

// Maps the item to its pen by offset from the first swatch, so PenSwatchItem(3) paints pen 3. It
// draws nothing once the dialog has cleared gSwatchSettings. It frames the item, fills one pixel
// inside it with the pen's colour through the shared pixel pattern, then puts back the black pen
// pattern and foreground so the dialog's later drawing is not tinted.
void DrawPenSwatch(DialogRef dialog, DialogItemIndex item) {
    SInt16 n = SInt16(item - PenSwatchItem(0));
    if (gSwatchSettings == nullptr || n < 0 || n >= kPens) return;
    Rect r;
    GetDItemRect(dialog, item, &r);
    FrameRect(&r);
    InsetRect(&r, 1, 1);
    MakeRGBPat(gSwatchPattern, &gSwatchSettings->penColors[n]);
    FillCRect(&r, gSwatchPattern);
    Pattern black;
    PenPat(GetQDGlobalsBlack(&black));
    ForeColor(blackColor);
}

// Compares the port's size first so a window already at that size is not resized and redrawn
// again.
void SizeWindowIfChanged(WindowRef window, SInt16 width, SInt16 height) {
    Rect r;
    GetWindowPortBounds(window, &r);
    if (r.right - r.left != width || r.bottom - r.top != height) SizeWindow(window, width, height, true);
}

} // namespace

// Keeps widths in 0.01 to 30 millimetres: 45 becomes 30, 0.004 becomes 0.01.
Float64 ClampPenWidth(Float64 millimetres) {
    if (!(millimetres >= 0.01)) return 0.01; // also what is not a number
    return std::min(millimetres, 30.0);
}

// Clamps to 1..10, and a solid type 1 with a patterned entry becomes 2: typed 0 with pattern 5
// clamps to 1, then gives 2; typed 12 gives 10.
SInt16 ClampPenLineType(SInt16 typed, SInt16 pattern) {
    SInt16 t = std::clamp<SInt16>(typed, 1, 10);
    return t == 1 && pattern >= kFirstPatternedEntry ? 2 : t;
}

void PenSettingsDialog(DocWindowRecord* doc) {
    DocSettings* s = doc->settings;
    gSwatchPattern = NewPixPat();
    MenuRef patterns = GetMenu(kPenPatternMenu);
    // Inserted as a hierarchical menu so the pattern popups can use it; it is deleted after the
    // dialog whether or not the dialog opened.
    if (patterns != nullptr) InsertMenu(patterns, -1);
    DialogRef dialog = OpenModalDialog(kPenSettingsDialogId, DialogPositionTable[kPenSettingsPositionSlot]);
    if (dialog != nullptr) {
        WindowRef window = GetDialogWindow(dialog);
        Rect full;
        GetWindowPortBounds(window, &full);
        // The full size is read before any shrinking, so choosing "from pens" can give back the
        // long height.
        SInt16 width = SInt16(full.right - full.left), height = SInt16(full.bottom - full.top);
        RGBColor savedColours[kPens];
        SInt16 chosen[kPens];
        ControlRef popups[kPens] = {};
        // The colour picker writes into s->penColors directly, so this copy is what Cancel puts
        // back.
        std::copy(s->penColors, s->penColors + kPens, savedColours);
        if (s->penMode == 1) {
            SetRadioGroup(dialog, kPenModeCurrent, kPenModeFromPens, kPenModeFromPens);
        } else {
            SetRadioGroup(dialog, kPenModeCurrent, kPenModeFromPens, kPenModeCurrent);
            // With the current pen mode the window starts at the short height.
            SizeWindowIfChanged(window, width, kPenDialogShortHeight);
        }
        // Widths are kept in millimetres and shown divided by this factor; on OK a typed value is
        // multiplied back.
        Float64 unit = DisplayUnitFactor(doc);
        // Set before the first draw so the swatches can paint, and cleared again before the dialog
        // closes.
        gSwatchSettings = s;
        Str255 shownWidths[kPens];
        for (SInt16 n = 0; n < kPens; ++n) {
            SetItemUnitName(doc, dialog, SInt16(35 + n));
            SetItemLength(doc, dialog, PenWidthItem(n), s->penWidths[n] / unit, 2);
            // The width text exactly as shown, compared on OK so an untouched width skips the
            // round trip through two decimals.
            GetItemText(dialog, PenWidthItem(n), shownWidths[n]);
            SetItemNumber(dialog, PenLineTypeItem(n), s->penLineKinds[n]);
            // A stored pattern of 0 or less shows as entry 1 in its popup, and that is what OK
            // stores.
            chosen[n] = std::max<SInt16>(1, s->penPatterns[n]);
            NewPopupButton(dialog, PenPatternItem(n), kPenPatternMenu, 0, 0, chosen[n], &popups[n]);
            SetUserItemProc(dialog, PenSwatchItem(n), DrawPenSwatch);
        }
        SelectItemText(dialog, PenLineTypeItem(0));
        SInt16 item = 0;
        SInt32 lineTypes[kPens] = {};
        // OK waits until every line type is a whole number.
        auto lineTypesRead = [&] {
            for (SInt16 n = 0; n < kPens; ++n)
                if (!ReadWholeNumberField(dialog, PenLineTypeItem(n), &lineTypes[n])) return false;
            return true;
        };
        do {
            RunModalDialogStd(dialog, &item);
            // OK with a line type that is not a whole number turns into no item, so the loop goes
            // on and the dialog stays open.
            if (item == kOK && !lineTypesRead()) item = 0;
            if (item == kPenModeCurrent || item == kPenModeFromPens) {
                SetRadioGroup(dialog, kPenModeCurrent, kPenModeFromPens, item);
                SizeWindowIfChanged(window, width, item == kPenModeCurrent ? kPenDialogShortHeight : height);
            }
            if (item >= PenSwatchItem(0) && item < PenSwatchItem(kPens)) {
                SInt16 n = SInt16(item - PenSwatchItem(0));
                Str255 prompt;
                GetIndString(prompt, kGeneralTexts, kColourPrompt);
                RGBColor picked;
                // The current colour goes in as the picker's start; only a confirmed pick is
                // written back, and the swatch is invalidated to repaint.
                if (GetColor(Point{0, 0}, prompt, &s->penColors[n], &picked)) {
                    s->penColors[n] = picked;
                    InvalItem(dialog, item);
                }
            }
            for (SInt16 n = 0; n < kPens; ++n) {
                if (item != PenPatternItem(n)) continue;
                TrackPopupButton(dialog, popups[n], kPenPatternMenu, &chosen[n]);
                // Picking a patterned entry raises a line type below 2 to 2, matching what
                // ClampPenLineType does on OK.
                if (chosen[n] >= kFirstPatternedEntry && GetItemShort(dialog, PenLineTypeItem(n)) < 2)
                    SetItemNumber(dialog, PenLineTypeItem(n), 2);
            }
        } while (item != kOK && item != kCancel);
        if (item == kOK) {
            MarkDocumentDirty(doc);
            for (SInt16 n = 0; n < kPens; ++n) {
                s->penPatterns[n] = chosen[n];
                // A width left as shown keeps its millimetres (0.25 mm shows as 0.0098 inch).
                const bool kept = ItemTextUnchanged(dialog, PenWidthItem(n), shownWidths[n]);
                s->penWidths[n] =
                    ClampPenWidth(kept ? s->penWidths[n] : GetItemFormula(dialog, PenWidthItem(n)) * unit);
                s->penLineKinds[n] =
                    ClampPenLineType(SInt16(std::clamp<SInt32>(lineTypes[n], -32768, 32767)), chosen[n]);
            }
            // The current radio gives mode 0; from pens gives 1.
            s->penMode = GetCheckBox(dialog, kPenModeCurrent) ? 0 : 1;
        } else {
            // Only the colours need restoring; patterns, widths and line types are stored on OK
            // alone.
            std::copy(savedColours, savedColours + kPens, s->penColors);
        }
        gSwatchSettings = nullptr;
        // The dialog's position is saved back into its slot of the position table.
        CloseModalDialog(dialog, &DialogPositionTable[kPenSettingsPositionSlot]);
        // The tool state is reset after either button; only OK redraws the document window.
        ResetToolState(doc, 0);
        if (item == kOK) InvalidateDocWindow(doc);
    }
    DeleteMenu(kPenPatternMenu);
    if (patterns != nullptr) DisposeMenu(patterns);
    DisposePixPat(gSwatchPattern);
    gSwatchPattern = nullptr;
}
