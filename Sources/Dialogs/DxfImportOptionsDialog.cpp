// Dialog 188, the import options: the DXF fields (dimensions as the program's own or as their
// blocks, the import scale and the code page of DXF texts), the switches of the other importers and
// the three separators of separated point lists. Stored on OK only.
#include "Dialogs/AskingDialogs.h"

#include "Files/Preferences.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/QuickDraw.h"

#include <cmath>
#include <cstring>

namespace {

constexpr SInt16 kImportOptionsDialog = 188;
constexpr SInt16 kOK = 1, kCancel = 2;
constexpr SInt16 kDimensionsBox = 4, kScaleField = 5, kFirstCodePage = 6, kLastCodePage = 19;
constexpr SInt16 kCodePageCount = kLastCodePage - kFirstCodePage + 1;
constexpr Float64 kSmallestShownScale = 0.000001;
constexpr SInt16 kOption20 = 20, kOption22 = 22, kOption23 = 23, kOption24 = 24;
constexpr SInt16 kRadio26 = 26, kRadio27 = 27;
constexpr SInt16 kFieldSeparator = 31, kPolylineSeparator = 33, kEndMarker = 35;

// The preferences record is packed: its switches are read and written byte-wise, never through a
// UInt32 pointer that may be misaligned.
struct OptionBox {
    SInt16 item;
    void* value;
    UInt32 Get() const {
        UInt32 v;
        std::memcpy(&v, value, sizeof v);
        return v;
    }
    void Set(UInt32 v) const { std::memcpy(value, &v, sizeof v); }
};

// A separator shown in its field; an empty one shows its default.
void ShowSeparator(DialogRef dialog, SInt16 item, Str255 pref, const char* fallback) {
    if (pref[0] == 0) CStrToPStr(pref, 256, fallback);
    SetItemText(dialog, item, pref);
}

// The text typed, its default when the field was emptied.
void TakeSeparator(DialogRef dialog, SInt16 item, Str255 pref, const char* fallback) {
    GetItemText(dialog, item, pref);
    if (pref[0] == 0) CStrToPStr(pref, 256, fallback);
}

} // namespace

Boolean ImportOptionsDialog() {
    DialogRef dialog = OpenModalDialog(kImportOptionsDialog, Point{0, 0});
    if (dialog == nullptr) return false;
    SetCheckBox(dialog, kDimensionsBox, GeneralPrefs.importDimensions != 0);
    Float64 scale = GeneralPrefs.importScale;
    if (!std::isfinite(scale) || scale < kSmallestShownScale) scale = 1.0;
    Str255 text;
    FormatReal(scale, 6, text);
    SetItemText(dialog, kScaleField, text);
    UInt32 page = GeneralPrefs.codePage < UInt32(kCodePageCount) ? GeneralPrefs.codePage : 6;
    SetRadioGroup(dialog, kFirstCodePage, kLastCodePage, SInt16(kFirstCodePage + page));
    const OptionBox boxes[] = {{kOption20, &GeneralPrefs.importOption20},
                               {kOption22, &GeneralPrefs.importOption22},
                               {kOption23, &GeneralPrefs.importOption23},
                               {kOption24, &GeneralPrefs.importOption24}};
    for (const OptionBox& b : boxes)
        SetCheckBox(dialog, b.item, b.Get() != 0);
    UInt32 radio = GeneralPrefs.importRadio26 != 0 ? 1 : 0;
    SetRadioGroup(dialog, kRadio26, kRadio27, SInt16(kRadio26 + radio));
    ShowSeparator(dialog, kFieldSeparator, GeneralPrefs.fieldSeparator, ",");
    ShowSeparator(dialog, kPolylineSeparator, GeneralPrefs.commentMark, "#");
    ShowSeparator(dialog, kEndMarker, GeneralPrefs.endMarker, "EOF");
    SelectItemText(dialog, kScaleField);
    SInt16 item = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        if (item == kDimensionsBox) ToggleCheckBox(dialog, kDimensionsBox);
        for (const OptionBox& b : boxes)
            if (item == b.item) ToggleCheckBox(dialog, item);
        if (item == kRadio26 || item == kRadio27) {
            radio = UInt32(item - kRadio26);
            SetRadioGroup(dialog, kRadio26, kRadio27, item);
        }
        if (item >= kFirstCodePage && item <= kLastCodePage) {
            SetRadioGroup(dialog, kFirstCodePage, kLastCodePage, item);
            page = UInt32(item - kFirstCodePage);
        }
        if (item != kOK) continue;
        // A scale of 0 (or one that is no number) would fold the drawing away; the user types another.
        scale = GetItemFormula(dialog, kScaleField);
        if (std::isfinite(scale) && scale > 0) break;
        SysBeep(1);
        SelectItemText(dialog, kScaleField);
    }
    Boolean dimensions = IsCheckBoxOn(dialog, kDimensionsBox);
    bool on[4];
    for (int i = 0; i < 4; ++i)
        on[i] = IsCheckBoxOn(dialog, boxes[i].item);
    Str255 field, polylineEnd, endMark;
    TakeSeparator(dialog, kFieldSeparator, field, ",");
    TakeSeparator(dialog, kPolylineSeparator, polylineEnd, "#");
    TakeSeparator(dialog, kEndMarker, endMark, "EOF");
    CloseModalDialog(dialog, nullptr);
    if (item != kOK) return false;
    for (int i = 0; i < 4; ++i)
        boxes[i].Set(on[i] ? 1 : 0);
    GeneralPrefs.importRadio26 = radio;
    AssignStr255(GeneralPrefs.fieldSeparator, field);
    AssignStr255(GeneralPrefs.commentMark, polylineEnd);
    AssignStr255(GeneralPrefs.endMarker, endMark);
    GeneralPrefs.importDimensions = dimensions ? 1 : 0;
    GeneralPrefs.importScale = scale;
    GeneralPrefs.codePage = page;
    return true;
}
