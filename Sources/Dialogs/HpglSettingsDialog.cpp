// Dialog 158, the HPGL options: filled from the document, stored on OK, left on Cancel.
#include "Dialogs/HpglSettingsDialog.h"

#include "Dialogs/FrameDialogs.h"
#include "Exchange/HpglWriter.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr SInt16 kHPGLSettingsDialog = 158;
constexpr SInt16 kHPGLSettingsPositionSlot = 10;
// Item numbers in dialog 158. The four factor fields hold numbers in hundredths, shown as
// decimals.
enum : SInt16 {
    kOK = 1,
    kCancel = 2,
    kInitString = 5,
    kEndString = 7,
    kPlotterLineTypes = 8,
    kScalePopup = 9,
    kScale = 11,
    kOriginCorner = 13,
    kOriginCentre = 14,
    kDialectStandard = 15,
    kDialectAlternative = 16,
    kCarriageReturn = 17,
    kLineFeed = 18,
    kCharWidth = 20,
    kDashFactor = 22,
    kLongDashFactor = 23,
    kThirdDashFactor = 24,
};

// Shows a factor kept in hundredths as a decimal with three places. For example, 150 shows as 1.5.
void SetFactor(DialogRef dialog, SInt16 item, SInt16 hundredths) {
    Str255 text;
    FormatReal(hundredths / 100.0, 3, text);
    SetItemText(dialog, item, text);
}

// A typed factor as the 16-bit field keeps it, in hundredths.
SInt16 FactorOf(DialogRef dialog, SInt16 item) {
    // The typed formula's value times 100, rounded. For example, 1.234 becomes 123. A non-finite
    // result stores 0, and 400 (40000) is clamped to 32767.
    Float64 v = std::round(GetItemFormula(dialog, item) * 100);
    if (!std::isfinite(v)) return 0;
    return SInt16(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

void HPGLSettingsDialog(DocWindowRecord* doc) {
    // Without a document or its settings no dialog opens.
    if (!doc || !doc->settings) return;
    DocSettings* s = doc->settings;
    DialogRef dialog = OpenModalDialog(kHPGLSettingsDialog, DialogPositionTable[kHPGLSettingsPositionSlot]);
    if (!dialog) return;
    SetItemText(dialog, kInitString, HPGLInitString(s));
    SetItemText(dialog, kEndString, HPGLEndString(s));
    SetCheckBox(dialog, kPlotterLineTypes, HPGLPlotterLineTypes(s) != 0);
    // Only a stored 1 selects the centre origin or the alternative dialect; any other value
    // selects the first button.
    SetRadioGroup(dialog, kOriginCorner, kOriginCentre,
                  HPGLCentredOrigin(s) == 1 ? kOriginCentre : kOriginCorner);
    SetRadioGroup(dialog, kDialectStandard, kDialectAlternative,
                  HPGLDialect(s) == 1 ? kDialectAlternative : kDialectStandard);
    // The line-end boxes are on only for a stored 1.
    SetCheckBox(dialog, kCarriageReturn, HPGLCarriageReturn(s) == 1);
    SetCheckBox(dialog, kLineFeed, HPGLLineFeed(s) == 1);
    // A zero factor becomes 100 (1.0) in the settings themselves before the dialog shows, so it
    // stays 100 even after Cancel.
    for (SInt16* f : {&HPGLCharWidth(s), &HPGLDashFactor(s), &HPGLLongDashFactor(s), &HPGLThirdDashFactor(s)})
        if (*f == 0) *f = 100;
    SetFactor(dialog, kCharWidth, HPGLCharWidth(s));
    SetFactor(dialog, kDashFactor, HPGLDashFactor(s));
    SetFactor(dialog, kLongDashFactor, HPGLLongDashFactor(s));
    SetFactor(dialog, kThirdDashFactor, HPGLThirdDashFactor(s));
    Str255 text;
    // A scale too small to plot is plotted at 1, and shown so. A small scale gets the decimals it
    // needs to read back as itself, so that OK without a change keeps 1:5000.
    Float64 scale = HPGLPlotScale(s);
    SetItemTextCStr(dialog, kScale,
                    FrameScaleText(std::isfinite(scale) && scale >= 0.0001 ? scale : 1.0).c_str());
    SetScalePopupHistory(dialog, kScalePopup, kScale);
    // The init string starts with its text selected, ready to be typed over.
    SelectItemText(dialog, kInitString);

    SInt16 item = 0;
    // Runs until OK or Cancel. Check boxes and radio buttons change only the dialog's items;
    // nothing reaches the settings before OK.
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kOK || item == kCancel) break;
        switch (item) {
        case kPlotterLineTypes:
        case kCarriageReturn:
        case kLineFeed:
            ToggleCheckBox(dialog, item);
            break;
        case kOriginCorner:
        case kOriginCentre:
            SetRadioGroup(dialog, kOriginCorner, kOriginCentre, item);
            break;
        case kDialectStandard:
        case kDialectAlternative:
            SetRadioGroup(dialog, kDialectStandard, kDialectAlternative, item);
            break;
        case kScalePopup:
        case kScale:
            if (item == kScalePopup) {
                // The separator and "Other Scale…" leave the typed scale to be edited.
                if (Float64 chosen = ScalePopupValue(dialog, kScalePopup); chosen > 0)
                    SetItemTextCStr(dialog, kScale, FrameScaleText(chosen).c_str());
                // Selecting the scale text lets a scale chosen from the pop-up be edited or typed
                // over at once.
                SelectItemText(dialog, kScale);
            }
            SetScalePopupHistory(dialog, kScalePopup, kScale);
            // The dash factors follow the scale.
            GetItemText(dialog, kScale, text);
            // The scale field's text is copied unchanged into the three dash-factor fields, but
            // not into the character width. On OK, FactorOf reads those fields back.
            for (SInt16 f : {kDashFactor, kLongDashFactor, kThirdDashFactor})
                SetItemText(dialog, f, text);
            break;
        default:
            break;
        }
    }
    // Only OK stores. All items are read before the dialog is closed below.
    if (item == kOK) {
        GetItemText(dialog, kInitString, HPGLInitString(s));
        GetItemText(dialog, kEndString, HPGLEndString(s));
        HPGLPlotterLineTypes(s) = IsCheckBoxOn(dialog, kPlotterLineTypes) ? 1 : 0;
        // The origin and dialect are read from their first buttons: on stores 0, off stores 1,
        // which matches how they were set.
        HPGLCentredOrigin(s) = GetCheckBox(dialog, kOriginCorner) ? 0 : 1;
        HPGLDialect(s) = GetCheckBox(dialog, kDialectStandard) ? 0 : 1;
        HPGLCarriageReturn(s) = IsCheckBoxOn(dialog, kCarriageReturn) ? 1 : 0;
        HPGLLineFeed(s) = IsCheckBoxOn(dialog, kLineFeed) ? 1 : 0;
        // Each factor goes back in hundredths through FactorOf.
        HPGLCharWidth(s) = FactorOf(dialog, kCharWidth);
        HPGLDashFactor(s) = FactorOf(dialog, kDashFactor);
        HPGLLongDashFactor(s) = FactorOf(dialog, kLongDashFactor);
        HPGLThirdDashFactor(s) = FactorOf(dialog, kThirdDashFactor);
        GetItemText(dialog, kScale, text);
        Float64 scale = RatioOfScaleText(text); // "1:48" as its pop-up writes scales
        // Below 0.0001, or not finite, the scale is stored as 1, the same rule used when the field
        // was filled.
        HPGLPlotScale(s) = std::isfinite(scale) && scale >= 0.0001 ? scale : 1.0;
        // The document is marked changed on any OK, even when nothing was edited.
        MarkDocumentChanged(doc);
    }
    // The position is saved to slot 10 whether OK or Cancel closed the dialog.
    CloseModalDialog(dialog, &DialogPositionTable[kHPGLSettingsPositionSlot]);
}
