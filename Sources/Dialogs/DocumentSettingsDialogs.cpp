// The grid, document options, dimension settings and pick aperture dialogs. The paged dialogs edit a
// working copy and touch the drawing's settings only on OK; the page shown is read back into the copy
// before every switch and before closing.
#include "Dialogs/DocumentSettingsDialogs.h"

#include "Model/DimensionEditing.h"
#include "Model/Dimensions.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/SharedUtilities.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Interface/WindowTitle.h"
#include "Platform/Menus.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// Item numbers of the dialog's own items, shared by both paged dialogs: item 3 is the page pop-up;
// every page item is numbered after these fixed items.
constexpr SInt16 kOK = 1, kCancel = 2, kPagePopup = 3;
constexpr SInt16 kFontMenu = 512;
constexpr SInt16 kSettingsMessageList = 1330;
// The upper bound for any decimals field read from these dialogs; a typed 25 is stored as 10.
constexpr SInt16 kMostDecimals = 10;

// Writes the drawing's unit name into a static text item so the length fields beside it show their
// unit.
void SetUnitNameItem(const DocWindowRecord* doc, DialogRef dialog, SInt16 item) {
    Str255 name;
    UnitName(doc, name);
    SetItemText(dialog, item, name);
}

// --- Pages ------------------------------------------------------------------------------------------

// A dialog whose page items follow its own: page item k is dialog item base + k.
struct Pages {
    // Pages keeps its own state only, so one instance serves a whole dialog run; Append and Remove
    // must alternate, because Remove shortens the item list by exactly count items.
    DialogRef dialog = nullptr;
    SInt16 listBase = 0; // the item list of page n is listBase + n
    // The number of items the dialog has before any page is appended; PagedRun sets it from
    // CountDITL when the dialog opens.
    SInt16 base = 0;
    SInt16 count = 0;
    SInt16 page = 1;

    // Example: with base 4, page item 12 is dialog item 16, whichever page is shown.
    SInt16 Item(SInt16 k) const { return SInt16(base + k); }
    void Append(SInt16 newPage) {
        page = newPage;
        // Appending in overlay mode lays the page's items over the same area, and count becomes
        // the number of items the page added.
        AppendDITL(dialog, SInt16(listBase + page), overlayDITL);
        count = SInt16(CountDITL(dialog) - base);
    }
    void Remove() {
        // Removes only the page's items from the end of the list, leaving the fixed items and base
        // as they were; the page area is invalidated so the next page draws on a clean area.
        ShortenDITL(dialog, count);
        count = 0;
        InvalDialogRect(dialog, &kSettingsPageArea);
    }
};

template <typename Copy> struct PagedRun {
    // copy points at a working copy owned by the caller; the callbacks fill the page from it, read
    // the page back into it and handle clicks, and the drawing's settings are never touched here.
    Pages pages;
    Copy* copy;
    void (*fill)(const DocWindowRecord*, Pages&, Copy&);
    // False, with the field selected and the reason shown, when a field cannot be read.
    bool (*read)(const DocWindowRecord*, Pages&, Copy&);
    void (*click)(Pages&, Copy&, SInt16 k);

    // Appends the first page and fills it from the copy, so the copy must be loaded before Start
    // is called.
    void Start(const DocWindowRecord* doc, SInt16 page) {
        pages.Append(page);
        fill(doc, pages, *copy);
    }
};

// Runs the loop until OK or Cancel; a page switch is remembered in *rememberedPage at once. OK and a
// page switch wait while a field of the page shown cannot be read.
template <typename Copy> SInt16 RunPaged(DocWindowRecord* doc, PagedRun<Copy>& r, SInt16* rememberedPage) {
    Pages& p = r.pages;
    for (;;) {
        SInt16 item = 0;
        RunModalDialogStd(p.dialog, &item);
        // Cancel returns at once without reading the page, so the copy keeps only what earlier
        // page switches read.
        if (item == kCancel) return item;
        if (item == kOK) {
            // OK reads the page shown into the copy first; when a field cannot be read the loop
            // keeps running.
            if (r.read(doc, p, *r.copy)) return item;
            continue;
        }
        if (item == kPagePopup) {
            SInt16 chosen = GetItemValue(p.dialog, kPagePopup);
            // Choosing the page already shown, or no page at all, changes nothing.
            if (chosen == p.page || chosen < 1) continue;
            if (!r.read(doc, p, *r.copy)) {
                // The pop-up is set back to the page still shown, so the pop-up and the page never
                // disagree.
                SetItemValue(p.dialog, kPagePopup, p.page);
                continue;
            }
            // Order matters: the old page is read, then removed, then the new one appended and
            // filled from the copy that now holds its edits.
            p.Remove();
            *rememberedPage = chosen;
            p.Append(chosen);
            r.fill(doc, p, *r.copy);
            continue;
        }
        // Only page items reach the page's click handler, numbered from 1; clicks on other fixed
        // items are ignored.
        if (item > p.base) r.click(p, *r.copy, SInt16(item - p.base));
    }
}

// Toggles the check box only when k is one of the listed page items; any other k does nothing.
void ToggleIf(Pages& p, SInt16 k, std::initializer_list<SInt16> toggles) {
    for (SInt16 t : toggles)
        if (k == t) ToggleCheckBox(p.dialog, p.Item(k));
}

// Radio groups given by their first page item and size: the hit one becomes the only one on.
void RadioIf(Pages& p, SInt16 k, std::initializer_list<std::pair<SInt16, SInt16>> groups) {
    // Example: for group {12, 3} a hit on item 13 turns 12 and 14 off and 13 on.
    for (auto [first, size] : groups)
        if (k >= first && k < first + size)
            SetRadioGroup(p.dialog, p.Item(first), p.Item(SInt16(first + size - 1)), p.Item(k));
}

// Returns the 0-based index of the first button that is on, or 0 when none is on.
SInt16 RadioValue(Pages& p, SInt16 first, SInt16 size) {
    for (SInt16 i = 0; i < size; ++i)
        if (GetCheckBox(p.dialog, p.Item(SInt16(first + i)))) return i;
    return 0;
}

void SetRadioValue(Pages& p, SInt16 first, SInt16 size, SInt16 value) {
    // An out-of-range value is clamped, so 7 in a group of 3 turns on the last button and -1 the
    // first.
    value = std::clamp<SInt16>(value, 0, SInt16(size - 1));
    SetRadioGroup(p.dialog, p.Item(first), p.Item(SInt16(first + size - 1)), p.Item(SInt16(first + value)));
}

void SetTextItem(Pages& p, SInt16 k, ConstStr255Param text) {
    SetItemText(p.dialog, p.Item(k), text);
}

// The item's text cut to the capacity.
void GetCutText(Pages& p, SInt16 k, StringPtr dest, UInt8 capacity) {
    // capacity is a character count: with capacity 10 a 14-character entry keeps its first 10
    // characters, and CopyPStr gets 11 bytes for the length byte and text.
    Str255 text;
    GetItemText(p.dialog, p.Item(k), text);
    if (text[0] > capacity) text[0] = capacity;
    CopyPStr(dest, SInt16(capacity + 1), text);
}

// --- Document options -------------------------------------------------------------------------------

struct OptionsCopy {
    // The options working copy: DocumentOptionsDialog fills it from the settings, its pages edit
    // it, and only OK writes it back.
    UInt16 choices[3]; // texts, dimensions, areas shown: 0..2
    UInt8 keepBackup;
    Float64 number;
    Float64 length1;
    UInt16 areasFirst;
    Float64 length2;
    UInt16 cornerZoom, animatedZoom;
    // Each yes/no is shown on page 2 as a pair of radio buttons, the first meaning yes.
    UInt8 yesNo[5]; // frames shown, runs-on lines, two options, colour by pen
    UInt16 count, decimals;
    Float64 relative;
    UInt16 pointMarks;
};

// Fields of the options dialog that nothing else names.
Float64& OptionsNumber(DocSettings* s) {
    // These accessors return references, so the same function serves reading in CopyOptionsIn and
    // writing in CopyOptionsOut.
    return s->real858;
}
Float64& OptionsLength1(DocSettings* s) {
    return s->reals834[1];
}
Float64& OptionsLength2(DocSettings* s) {
    return s->real874;
}

void CopyOptionsIn(const DocSettings* src, OptionsCopy& c) {
    // The accessors take a non-const pointer; this function only reads through it.
    DocSettings* s = const_cast<DocSettings*>(src);
    c.choices[0] = s->textDisplayMode;
    c.choices[1] = s->dimDisplayMode;
    c.choices[2] = UInt16(s->areaDisplayMode);
    c.keepBackup = s->keepBackup;
    c.number = OptionsNumber(s);
    c.length1 = OptionsLength1(s);
    c.areasFirst = s->areasFirst;
    c.length2 = OptionsLength2(s);
    c.cornerZoom = UInt16(s->cornerZoom);
    c.animatedZoom = UInt16(s->animatedZoom);
    c.yesNo[0] = s->viewFramesShown;
    c.yesNo[1] = s->markNewLines;
    c.yesNo[2] = s->flag75;
    c.yesNo[3] = s->flags82[0];
    c.yesNo[4] = s->colorByPen;
    c.count = UInt16(s->word384);
    c.decimals = s->decimals;
    c.relative = s->typedCoordsRelative;
    c.pointMarks = UInt16(s->displaySwitch1);
}

// The exact reverse of CopyOptionsIn, field for field, so a copy written back unchanged leaves the
// settings as they were.
void CopyOptionsOut(const OptionsCopy& c, DocSettings* s) {
    s->textDisplayMode = c.choices[0];
    s->dimDisplayMode = c.choices[1];
    s->areaDisplayMode = SInt16(c.choices[2]);
    s->keepBackup = c.keepBackup;
    OptionsNumber(s) = c.number;
    OptionsLength1(s) = c.length1;
    s->areasFirst = c.areasFirst;
    OptionsLength2(s) = c.length2;
    s->cornerZoom = SInt16(c.cornerZoom);
    s->animatedZoom = SInt16(c.animatedZoom);
    s->viewFramesShown = c.yesNo[0];
    s->markNewLines = c.yesNo[1];
    s->flag75 = c.yesNo[2];
    s->flags82[0] = c.yesNo[3];
    s->colorByPen = c.yesNo[4];
    s->word384 = SInt16(c.count);
    s->decimals = c.decimals;
    s->typedCoordsRelative = c.relative;
    s->displaySwitch1 = SInt16(c.pointMarks);
}

void FillOptionsPage(const DocWindowRecord* doc, Pages& p, OptionsCopy& c) {
    DialogRef d = p.dialog;
    if (p.page == 1) {
        SetRadioValue(p, 12, 3, SInt16(c.choices[0]));
        SetRadioValue(p, 15, 3, SInt16(c.choices[1]));
        SetRadioValue(p, 18, 3, SInt16(c.choices[2]));
        SetCheckBox(d, p.Item(1), c.keepBackup != 0);
        // A number that is not finite is shown as 0, and others are rounded to the nearest whole
        // number, so 2.6 shows as 3.
        SetItemNumber(d, p.Item(3), SInt32(std::lround(std::isfinite(c.number) ? c.number : 0)));
        SetItemLength(doc, d, p.Item(5), c.length1, 2);
        SetCheckBox(d, p.Item(7), c.areasFirst == 1);
        SetItemLength(doc, d, p.Item(10), c.length2, 1);
        SetCheckBox(d, p.Item(21), c.cornerZoom != 0);
        SetCheckBox(d, p.Item(28), c.animatedZoom != 0);
        SetUnitNameItem(doc, d, p.Item(6));
        SetUnitNameItem(doc, d, p.Item(9));
        // The selection starts on the page 1 length field.
        SelectItemText(d, p.Item(10));
        return;
    }
    for (SInt16 i = 0; i < 5; ++i)
        SetRadioValue(p, SInt16(1 + 2 * i), 2, c.yesNo[i] ? 0 : 1);
    SetItemNumber(d, p.Item(13), c.count);
    SetItemNumber(d, p.Item(14), c.decimals);
    SetCheckBox(d, p.Item(15), c.relative != 0);
    SetCheckBox(d, p.Item(16), c.pointMarks != 0);
    SelectItemText(d, p.Item(13));
}

// A whole-number field of the page; false when it holds no whole number (the reason is shown).
bool ReadWhole(Pages& p, SInt16 k, SInt32* value) {
    return ReadWholeNumberField(p.dialog, p.Item(k), value);
}

SInt16 ClampShort(SInt32 v) {
    return SInt16(std::clamp<SInt32>(v, -32768, 32767));
}

bool ReadOptionsPage(const DocWindowRecord*, Pages& p, OptionsCopy& c) {
    DialogRef d = p.dialog;
    if (p.page == 1) {
        SInt32 number = 0;
        // The whole-number field is read before anything else, so a field that cannot be read
        // leaves the copy unchanged.
        if (!ReadWhole(p, 3, &number)) return false;
        c.choices[0] = UInt16(RadioValue(p, 12, 3));
        c.choices[1] = UInt16(RadioValue(p, 15, 3));
        c.choices[2] = UInt16(RadioValue(p, 18, 3));
        c.keepBackup = GetCheckBox(d, p.Item(1));
        // Values outside the 16-bit range are clamped, so 40000 is stored as 32767.
        c.number = ClampShort(number);
        c.length1 = GetItemFormula(d, p.Item(5));
        c.areasFirst = GetCheckBox(d, p.Item(7)) ? 1 : 0;
        c.length2 = GetItemFormula(d, p.Item(10));
        c.cornerZoom = GetCheckBox(d, p.Item(21));
        c.animatedZoom = GetCheckBox(d, p.Item(28));
        return true;
    }
    SInt32 count = 0, decimals = 0;
    // Both whole-number fields are read before any field of the copy changes.
    if (!ReadWhole(p, 13, &count) || !ReadWhole(p, 14, &decimals)) return false;
    for (SInt16 i = 0; i < 5; ++i)
        c.yesNo[i] = RadioValue(p, SInt16(1 + 2 * i), 2) == 0;
    c.count = UInt16(ClampShort(count));
    // Lengths everywhere are written with this many decimals: a typed -1 must not become 65535.
    c.decimals = UInt16(std::clamp<SInt32>(decimals, 0, kMostDecimals));
    c.relative = GetCheckBox(d, p.Item(15)) ? 1.0 : 0.0;
    c.pointMarks = GetCheckBox(d, p.Item(16));
    return true;
}

// Clicks on check boxes and radio buttons are handled here; the working copy is not changed until
// the page is read.
void ClickOptionsPage(Pages& p, OptionsCopy&, SInt16 k) {
    if (p.page == 1) {
        ToggleIf(p, k, {1, 7, 21, 28});
        RadioIf(p, k, {{12, 3}, {15, 3}, {18, 3}});
        return;
    }
    // The five yes/no pairs on page 2, each two buttons wide.
    RadioIf(p, k, {{1, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}});
    ToggleIf(p, k, {15, 16});
}

// --- Dimension settings -----------------------------------------------------------------------------

struct DimensionCopy {
    // The dimension working copy, filled from the settings by CopyDimensionIn and written back by
    // WriteDimensionSettings only on OK.
    Float64 textHeight; // the page 1 length
    SInt16 decimals;
    UInt16 flags;
    SInt16 font;
    Str255 prefix, suffix; // kept to 10 characters
    UInt8 askText;
    Str255 unitText;    // kept to 9 characters
    Float64 lengths[6]; // terminator size, line offset, overshoot, offset, second length, gap
    Float64 unitFactor;
    UInt16 inchesOnly;
    UInt8 usePen;
    SInt16 pen;
    UInt8 useLayer;
    SInt16 layer;
    UInt16 options;
    UInt16 cutZeros;
    UInt16 feetInches; // 1 feet and inches
    UInt16 fraction;   // k of 1/2^k, 1..8; 0 shows as 6
    Float64 stackSpacing;
};

Float64* DimensionLengths(DocSettings* s, SInt16 i) {
    // The order matches lengths[] in DimensionCopy and page 2 items 1 to 6; i must be 0 to 5.
    Float64* fields[6] = {&s->dimTerminatorSize,  &s->dimLineOffset, &s->dimExtensionOvershoot,
                          &s->dimExtensionOffset, &s->dimLength2,    &s->extensionGap};
    return fields[i];
}

constexpr UInt16 kOptionBits[3] = {1u << 9, 1u << 10, 1u << 8};            // page 3 items 11, 12, 13
constexpr UInt16 kFlagCheckBits[4] = {1u << 7, 1u << 1, 1u << 8, 1u << 9}; // page 1 items 2, 12, 16, 18
constexpr SInt16 kFlagCheckItems[4] = {2, 12, 16, 18};

// The one-hot frame shape of bits 2..5 as the pop-up's 1..5; with several bits set the lowest wins.
SInt16 DecodeOneHot5(UInt16 flags) {
    // A frame shape of 0 shows as the pop-up's first entry.
    SInt16 shape = DimFrameShape(flags);
    return shape == 0 ? 1 : shape;
}
UInt16 EncodeOneHot5(UInt16 flags, SInt16 value) {
    // The frame-shape bits are cleared first; pop-up value 1 sets none of them, and values 2 to 5
    // set bit 2 to 5, so 3 sets bit 3.
    flags &= UInt16(~kDimFrameShapeBits);
    if (value >= 2 && value <= 5) flags |= UInt16(1u << value);
    return flags;
}

// Dimension lengths are lengths on the sheet, as the dimensions are drawn: shown in the display unit
// whatever the drawing's scale and unit, and a length left as shown keeps its stored value.
struct DimensionRun {
    // gDimensionRun is set each time DimensionSettingsDialog opens a dialog, and the page
    // functions read it instead of taking it as an argument.
    DocWindowRecord* doc;
    Boolean allPages;
    Float64 unit;                        // the display unit factor
    // Cleared at each fill, since the same item number names different fields on different pages.
    std::map<SInt16, std::string> shown; // the texts of the page's lengths as filled, by page item
};
DimensionRun gDimensionRun{};

void ShowDimensionLength(const DocWindowRecord* doc, Pages& p, SInt16 k, Float64 millimetres) {
    // The stored millimetres are divided by the display unit and written with the drawing's
    // decimals; the exact text is then recorded so a read can tell whether the user changed it.
    SetItemLength(doc, p.dialog, p.Item(k), millimetres / gDimensionRun.unit,
                  SInt16(doc->settings->decimals));
    Str255 text = {0};
    GetItemText(p.dialog, p.Item(k), text);
    gDimensionRun.shown[k] = std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void ReadDimensionLength(Pages& p, SInt16 k, Float64* millimetres) {
    auto it = gDimensionRun.shown.find(k);
    if (it != gDimensionRun.shown.end()) {
        Str255 shown = {0};
        BytesToPStr(it->second, shown);
        // An unchanged text leaves the stored value as it was: 2.5 mm in inches of 25.4 is
        // 0.0984..., and if that shows rounded as 0.10, reading it back would give 2.54 mm.
        if (ItemTextUnchanged(p.dialog, p.Item(k), shown)) return;
    }
    *millimetres = GetItemFormula(p.dialog, p.Item(k)) * gDimensionRun.unit;
}

void CopyDimensionIn(DocSettings* s, DimensionCopy& c) {
    c.textHeight = DimTextHeight(s);
    c.decimals = s->dimDecimals;
    c.flags = s->dimFlags;
    c.font = s->dimFont;
    CopyPStr(c.prefix, sizeof(Str255), s->dimPrefix);
    CopyPStr(c.suffix, sizeof(Str255), s->dimSuffix);
    c.askText = s->askDimensionText;
    CopyPStr(c.unitText, sizeof(Str255), s->dimUnitText);
    for (SInt16 i = 0; i < 6; ++i)
        c.lengths[i] = *DimensionLengths(s, i);
    c.unitFactor = DimUnitFactor(s);
    c.inchesOnly = s->InchesOnly;
    c.usePen = s->useDimPen;
    c.pen = s->dimPen;
    c.useLayer = s->useDimLayer;
    c.layer = s->dimLayer;
    c.options = DimOptionBits(s);
    c.cutZeros = DimCutZeros(s);
    // Any feet-and-inches value other than 1 is kept as 0, so the copy holds only 0 or 1.
    c.feetInches = DimFeetInchFormat(s) == 1 ? 1 : 0;
    c.fraction = DimFractionSetting(s);
    c.stackSpacing = s->dimStackSpacing;
}

void SetChoicePopups(Pages& p, const DimensionCopy& c, SInt16 twoWay, SInt16 numbered) {
    // The two-way pop-up shows 1 for decimal and 2 for feet and inches; the fraction pop-up is
    // enabled only for feet and inches.
    SetItemValue(p.dialog, p.Item(twoWay), c.feetInches == 1 ? 2 : 1);
    SetItemValue(p.dialog, p.Item(numbered), SInt16(EffectiveInchFraction(c.fraction)));
    EnableItem(p.dialog, p.Item(numbered), c.feetInches == 1);
}

void ReadChoicePopups(Pages& p, DimensionCopy& c, SInt16 twoWay, SInt16 numbered) {
    // Any choice other than the first means feet and inches.
    c.feetInches = GetItemValue(p.dialog, p.Item(twoWay)) != 1 ? 1 : 0;
    // A fraction pop-up with no choice (0) is read as 1.
    c.fraction = UInt16(std::max<SInt16>(1, GetItemValue(p.dialog, p.Item(numbered))));
}

void FillDimensionPage(const DocWindowRecord* doc, Pages& p, DimensionCopy& c) {
    DialogRef d = p.dialog;
    // The recorded texts of the previous page are dropped before the new page records its own.
    gDimensionRun.shown.clear();
    if (p.page == 1) {
        ShowDimensionLength(doc, p, 1, c.textHeight);
        SetItemUnitName(doc, d, p.Item(14));
        SetItemNumber(d, p.Item(3), c.decimals);
        SetRadioValue(p, 7, 2, (c.flags & kDimUnitSuffix) ? 1 : 0);
        SetRadioValue(p, 9, 2, (c.flags & kDimFixedExtension) ? 1 : 0);
        SetItemValue(d, p.Item(4), DecodeOneHot5(c.flags));
        // The terminator pop-ups are numbered from 1 and the stored terminators from 0, hence the
        // +1 here and the -1 when read.
        SetItemValue(d, p.Item(5), SInt16(DimFirstTerminator(c.flags) + 1));
        SetItemValue(d, p.Item(6), SInt16(DimSecondTerminator(c.flags) + 1));
        for (SInt16 i = 0; i < 4; ++i)
            SetCheckBox(d, p.Item(kFlagCheckItems[i]), (c.flags & kFlagCheckBits[i]) != 0);
        // In the full dialog these items are hidden and the number-style choices are made on page
        // 3; the one-page form shows them here.
        if (gDimensionRun.allPages) {
            for (SInt16 k : {22, 23, 24, 25, 30})
                HideDialogItem(d, p.Item(k));
        } else {
            SetChoicePopups(p, c, 25, 23);
        }
        SelectItemText(d, p.Item(1));
        return;
    }
    if (p.page == 2) {
        // The unit name is written beside each length field of page 2.
        for (SInt16 k : {14, 15, 16, 17, 21, 23, 31})
            SetItemUnitName(doc, d, p.Item(k));
        for (SInt16 i = 0; i < 6; ++i)
            ShowDimensionLength(doc, p, SInt16(1 + i), c.lengths[i]);
        ShowDimensionLength(doc, p, 29, c.stackSpacing);
        // The unit factor is shown as a plain number with 4 decimals, not converted through the
        // display unit.
        SetItemLength(doc, d, p.Item(7), c.unitFactor, 4);
        SetTextItem(p, 8, c.unitText);
        FillFontPopup(d, p.Item(9));
        SetFontPopup(d, c.font, p.Item(9));
        SetCheckBox(d, p.Item(25), c.cutZeros != 0);
        SelectItemText(d, p.Item(1));
        return;
    }
    // Page 3, reached only in the full dialog, holds the words, pen, layer, options and number
    // style.
    SetTextItem(p, 1, c.prefix);
    SetTextItem(p, 2, c.suffix);
    SetCheckBox(d, p.Item(3), c.askText != 0);
    SetCheckBox(d, p.Item(4), c.inchesOnly == 1);
    SetCheckBox(d, p.Item(7), c.usePen != 0);
    SetItemNumber(d, p.Item(9), c.pen);
    SetCheckBox(d, p.Item(8), c.useLayer != 0);
    SetItemNumber(d, p.Item(10), c.layer);
    for (SInt16 i = 0; i < 3; ++i)
        SetCheckBox(d, p.Item(SInt16(11 + i)), (c.options & kOptionBits[i]) != 0);
    SetChoicePopups(p, c, 17, 15);
    SelectItemText(d, p.Item(1));
}

bool ReadDimensionPage(const DocWindowRecord*, Pages& p, DimensionCopy& c) {
    DialogRef d = p.dialog;
    if (p.page == 1) {
        SInt32 decimals = 0;
        // Decimals are read first, so an entry that cannot be read leaves the whole copy
        // unchanged.
        if (!ReadWhole(p, 3, &decimals)) return false;
        ReadDimensionLength(p, 1, &c.textHeight);
        c.decimals = SInt16(std::clamp<SInt32>(decimals, 0, kMostDecimals));
        // Flags are rebuilt from the copy, so bits that no page 1 item shows are kept.
        UInt16 f = c.flags;
        f = RadioValue(p, 7, 2) ? (f | kDimUnitSuffix) : (f & ~kDimUnitSuffix);
        f = RadioValue(p, 9, 2) ? (f | kDimFixedExtension) : (f & ~kDimFixedExtension);
        f = EncodeOneHot5(f, GetItemValue(d, p.Item(4)));
        // The pop-ups are turned back to 0-based terminator numbers.
        f = SetDimTerminators(f, SInt16(GetItemValue(d, p.Item(5)) - 1),
                              SInt16(GetItemValue(d, p.Item(6)) - 1));
        for (SInt16 i = 0; i < 4; ++i)
            f = GetCheckBox(d, p.Item(kFlagCheckItems[i])) ? (f | kFlagCheckBits[i])
                                                           : (f & ~kFlagCheckBits[i]);
        c.flags = f;
        // The number-style pop-ups are read only where they were shown; in the full dialog page 3
        // reads them.
        if (!gDimensionRun.allPages) ReadChoicePopups(p, c, 25, 23);
        return true;
    }
    if (p.page == 2) {
        for (SInt16 i = 0; i < 6; ++i)
            ReadDimensionLength(p, SInt16(1 + i), &c.lengths[i]);
        ReadDimensionLength(p, 29, &c.stackSpacing);
        // Read as typed, with no display-unit conversion, in keeping with how it was shown.
        c.unitFactor = GetItemFormula(d, p.Item(7));
        // The unit text is cut to 9 characters, the prefix and suffix below to 10.
        GetCutText(p, 8, c.unitText, 9);
        c.font = GetPopupFontNum(d, p.Item(9));
        c.cutZeros = GetCheckBox(d, p.Item(25));
        return true;
    }
    SInt32 pen = 0, layer = 0;
    // Pen and layer are read first; they are checked against the drawing only on OK, by
    // DimensionValuesAcceptable.
    if (!ReadWhole(p, 9, &pen) || !ReadWhole(p, 10, &layer)) return false;
    GetCutText(p, 1, c.prefix, 10);
    GetCutText(p, 2, c.suffix, 10);
    c.askText = GetCheckBox(d, p.Item(3));
    c.inchesOnly = GetCheckBox(d, p.Item(4));
    c.usePen = GetCheckBox(d, p.Item(7));
    c.pen = ClampShort(pen);
    c.useLayer = GetCheckBox(d, p.Item(8));
    c.layer = ClampShort(layer);
    for (SInt16 i = 0; i < 3; ++i)
        c.options = GetCheckBox(d, p.Item(SInt16(11 + i))) ? (c.options | kOptionBits[i])
                                                           : (c.options & ~kOptionBits[i]);
    ReadChoicePopups(p, c, 17, 15);
    return true;
}

void ClickDimensionPage(Pages& p, DimensionCopy&, SInt16 k) {
    DialogRef d = p.dialog;
    if (p.page == 1) {
        ToggleIf(p, k, {2, 12, 16, 18});
        RadioIf(p, k, {{7, 2}, {9, 2}});
        // Changing the two-way pop-up enables the fraction pop-up only when feet and inches (2) is
        // chosen.
        if (k == 25) EnableItem(d, p.Item(23), GetItemValue(d, p.Item(25)) == 2);
    } else if (p.page == 2) {
        ToggleIf(p, k, {24, 25});
    } else {
        ToggleIf(p, k, {3, 4, 7, 8, 11, 12, 13});
        // The same rule as page 1 item 25, for the page 3 pop-ups.
        if (k == 17) EnableItem(d, p.Item(15), GetItemValue(d, p.Item(17)) == 2);
    }
}

// A pen or layer the drawing cannot hold is refused with page 3 shown and the field selected, so
// nothing later picks pen 12 or layer 5000.
bool DimensionValuesAcceptable(Pages& p, DimensionCopy& c) {
    constexpr SInt16 kPenMessage = 1, kLayerMessage = 2;
    // When the field is on another page, page 3 is shown from the copy, which OK has just read, so
    // no edit is lost; the pop-up is set to agree.
    auto refuse = [&](SInt16 k, SInt16 message) {
        if (p.page != 3) {
            p.Remove();
            p.Append(3);
            SetItemValue(p.dialog, kPagePopup, 3);
            FillDimensionPage(gDimensionRun.doc, p, c);
        }
        Str255 text;
        GetIndString(text, kSettingsMessageList, message);
        ShowErrorText(text);
        SelectItemText(p.dialog, p.Item(k));
        return false;
    };
    // Pens run from 0 to 8, and 0 is refused while the dimension pen is in use.
    if (c.pen > 8 || c.pen < 0 || (c.usePen && c.pen < 1)) return refuse(9, kPenMessage);
    // Layers run from 0 to kLayerCount - 1.
    if (c.layer < 0 || c.layer >= kLayerCount) return refuse(10, kLayerMessage);
    return true;
}

bool AskRebuildDimensions(DocWindowRecord* doc) {
    // With fewer than two dimensions no question is asked and the answer is yes.
    if (doc->dimensionHead == nullptr || doc->dimensionHead->next == nullptr) return true;
    // Button 2 of the alert is the agreement.
    return ShowAlert(kDimensionFontAlertId) == 2;
}

void RebuildDimensionsNow(DocWindowRecord* doc) {
    // The undo journal is emptied before every dimension is made again, so the rebuild itself
    // cannot be undone.
    ResetUndoJournal(doc);
    RebuildAllDimensions(doc);
}

// A new number style for the drawing (decimals, decimal or feet and inches, inch fraction): the
// dimensions written otherwise are made again with it when the user agrees, as one step that Undo
// takes back.
void OfferNumberRestyle(DocWindowRecord* doc, SInt16 decimals) {
    // When no dimension would change, no alert is shown.
    if (CountDimensionsToRestyle(doc, decimals) == 0) return;
    if (ShowAlert(kDimensionNumbersAlertId) != 2) return;
    RestyleDimensionDecimals(doc, decimals);
}

void WriteDimensionSettings(DocWindowRecord* doc, const DimensionCopy& c, Boolean allPages) {
    DocSettings* s = doc->settings;
    MarkDocumentDirty(doc);
    SetDimTextHeight(s, c.textHeight);
    // The old number style is captured before the copy overwrites it, so the comparison below sees
    // both.
    const SInt16 decimalsBefore = s->dimDecimals;
    const UInt16 feetInchesBefore = DimFeetInchFormat(s) == 1 ? 1 : 0;
    const UInt16 fractionBefore = EffectiveInchFraction(DimFractionSetting(s));
    s->dimDecimals = c.decimals;
    s->dimFlags = c.flags;
    // The one-page form writes only the text height, decimals, flags and number style; every other
    // field keeps the drawing's value.
    if (allPages) {
        s->askDimensionText = c.askText;
        CopyPStr(s->dimPrefix, sizeof s->dimPrefix, c.prefix);
        CopyPStr(s->dimSuffix, sizeof s->dimSuffix, c.suffix);
        for (SInt16 i = 0; i < 6; ++i)
            *DimensionLengths(s, i) = c.lengths[i];
        SetDimUnitFactor(s, c.unitFactor);
        CopyPStr(s->dimUnitText, sizeof s->dimUnitText, c.unitText);
        s->InchesOnly = c.inchesOnly;
        s->useDimPen = c.usePen;
        s->dimPen = c.pen;
        s->useDimLayer = c.useLayer;
        s->dimLayer = c.layer;
        DimOptionBits(s) = c.options;
        UInt16 cutZerosBefore = DimCutZeros(s);
        DimCutZeros(s) = c.cutZeros;
        bool rebuilt = false;
        // The new font is stored only when the user agrees to the rebuild (or there are fewer than
        // two dimensions); otherwise the old font stays.
        if (c.font != s->dimFont && AskRebuildDimensions(doc)) {
            s->dimFont = c.font;
            RebuildDimensionsNow(doc);
            rebuilt = true;
        }
        // Turning cut-zeros on offers its own rebuild, unless the font change has just rebuilt
        // everything.
        if (!rebuilt && c.cutZeros != 0 && c.cutZeros != cutZerosBefore && AskRebuildDimensions(doc))
            RebuildDimensionsNow(doc);
    }
    DimFractionSetting(s) = c.fraction;
    DimFeetInchFormat(s) = c.feetInches;
    s->dimStackSpacing = c.stackSpacing;
    // Example: decimals 2 to 3 counts as a new style; a different fraction counts only while feet
    // and inches is chosen.
    const bool newNumbers = c.decimals != decimalsBefore || c.feetInches != feetInchesBefore ||
                            (c.feetInches == 1 && EffectiveInchFraction(c.fraction) != fractionBefore);
    // The restyle is offered only from the full dialog; the one-page form is handled by its
    // caller.
    if (allPages && newNumbers) OfferNumberRestyle(doc, c.decimals);
}

} // namespace

Float64 FoldGridAngle(Float64 degrees) {
    // Infinities and not-a-number give 0.
    if (!std::isfinite(degrees)) return 0.0;
    // fmod keeps the sign: -30 gives -30, which becomes 150, and 540 gives 0.
    Float64 a = std::fmod(degrees, 180.0);
    if (a < 0) a += 180.0;
    return a >= 180.0 ? 0.0 : a; // -1e-20 folds to 180 in doubles
}

void GridDialog(DocWindowRecord* doc) {
    // Item numbers of the grid dialog's fields, buttons and check box.
    enum : SInt16 {
        kSpacingX = 5,
        kSpacingY = 6,
        kAngle1 = 9,
        kAngle2 = 10,
        kNormal = 11,
        kAlternative = 12,
        kUnitX = 13,
        kUnitY = 14,
        kEqual = 17
    };
    DocSettings* s = doc->settings;
    DialogRef dialog = OpenModalDialog(kGridDialogId, DialogPositionTable[kGridPositionSlot]);
    if (dialog == nullptr) return;
    SetItemLength(doc, dialog, kSpacingX, s->gridX, 2);
    SetItemLength(doc, dialog, kSpacingY, s->gridY, 2);
    SetItemLength(doc, dialog, kAngle1, s->gridAngleX, 1);
    SetItemLength(doc, dialog, kAngle2, s->gridAngleY, 1);
    SetUnitNameItem(doc, dialog, kUnitX);
    SetUnitNameItem(doc, dialog, kUnitY);
    SetRadioGroup(dialog, kNormal, kAlternative, s->gridMode == 1 ? kAlternative : kNormal);
    SetCheckBox(dialog, kEqual, (s->gridOptionBits & 1) != 0);
    SelectItemText(dialog, kSpacingX);
    SInt16 item = 0;
    // Only the radio buttons and the check box react inside the loop; fields are read once OK ends
    // it.
    do {
        RunModalDialogStd(dialog, &item);
        if (item == kNormal || item == kAlternative) SetRadioGroup(dialog, kNormal, kAlternative, item);
        if (item == kEqual) ToggleCheckBox(dialog, kEqual);
    } while (item != kOK && item != kCancel);
    if (item == kOK) {
        MarkDocumentDirty(doc);
        // The fields are read only on OK; the angles are folded into 0 up to but not including
        // 180.
        s->gridX = GetItemFormula(dialog, kSpacingX);
        s->gridY = GetItemFormula(dialog, kSpacingY);
        s->gridAngleX = FoldGridAngle(GetItemFormula(dialog, kAngle1));
        s->gridAngleY = FoldGridAngle(GetItemFormula(dialog, kAngle2));
        s->gridOptionBits = GetCheckBox(dialog, kEqual) ? 1 : 0;
        // With equal spacing checked the Y spacing takes the X spacing, whatever was typed in it.
        if (s->gridOptionBits == 1) s->gridY = s->gridX;
        s->gridMode = GetCheckBox(dialog, kAlternative) ? 1 : 0;
    }
    CloseModalDialog(dialog, &DialogPositionTable[kGridPositionSlot]);
    // The window is redrawn only when the grid changed and is visible; the tool state is reset
    // however the dialog ended.
    if (item == kOK && s->gridVisible) InvalidateDocWindow(doc);
    ResetToolState(doc, 0);
}

void PickApertureDialog(DocWindowRecord* doc) {
    constexpr SInt16 kPick = 4, kSecond = 7, kLeast = 2;
    DocSettings* s = doc->settings;
    // Stored apertures below 2 are raised to 2 before they are shown, whether or not the dialog is
    // confirmed.
    s->pickAperture = std::max(s->pickAperture, kLeast);
    s->pickAperture2 = std::max(s->pickAperture2, kLeast);
    DialogRef dialog = OpenModalDialog(kPickApertureDialogId, DialogPositionTable[kPickAperturePositionSlot]);
    if (dialog == nullptr) return;
    SetItemNumber(dialog, kPick, s->pickAperture);
    SetItemNumber(dialog, kSecond, s->pickAperture2);
    SelectItemText(dialog, kPick);
    SInt16 item = 0;
    SInt32 pick = 0, second = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        // OK ends the loop only when both fields hold whole numbers.
        if (item == kOK && ReadWholeNumberField(dialog, kPick, &pick) &&
            ReadWholeNumberField(dialog, kSecond, &second))
            break;
    }
    if (item == kOK) {
        MarkDocumentDirty(doc);
        // Values are clamped to 16 bits and then to at least 2, so 0 becomes 2 and 70000 becomes
        // 32767.
        s->pickAperture = std::max(ClampShort(pick), kLeast);
        s->pickAperture2 = std::max(ClampShort(second), kLeast);
    }
    CloseModalDialog(dialog, &DialogPositionTable[kPickAperturePositionSlot]);
}

void DocumentOptionsDialog(DocWindowRecord* doc) {
    DocSettings* s = doc->settings;
    OptionsCopy copy{};
    DialogRef dialog =
        OpenModalDialog(kDocumentOptionsDialogId, DialogPositionTable[kDocumentOptionsPositionSlot]);
    if (dialog == nullptr) return;
    // A remembered page other than 1 or 2 starts the dialog on page 1.
    if (s->optionsDialogPage != 1 && s->optionsDialogPage != 2) s->optionsDialogPage = 1;
    SetItemValue(dialog, kPagePopup, s->optionsDialogPage);
    // The copy must be filled before Start, which fills the first page from it.
    CopyOptionsIn(s, copy);
    PagedRun<OptionsCopy> run{{dialog, kDocumentOptionsPageBase, CountDITL(dialog)},
                              &copy,
                              FillOptionsPage,
                              ReadOptionsPage,
                              ClickOptionsPage};
    run.Start(doc, s->optionsDialogPage);
    // Page switches are written straight into the settings' remembered page, so the page is
    // remembered even after Cancel.
    SInt16 item = RunPaged(doc, run, &s->optionsDialogPage);
    CloseModalDialog(dialog, &DialogPositionTable[kDocumentOptionsPositionSlot]);
    if (item == kOK) {
        // The copy holds the page shown as read by OK, and is written back only then.
        CopyOptionsOut(copy, s);
        MarkDocumentDirty(doc);
    }
    // The window is redrawn whichever button closed the dialog.
    InvalidateDocWindow(doc);
}

SInt16 DimensionSettingsDialog(DocWindowRecord* doc, Boolean allPages) {
    DocSettings* s = doc->settings;
    SInt16 result = 0;
    DimensionCopy copy{};
    DialogRef dialog =
        OpenModalDialog(kDimensionSettingsDialogId, DialogPositionTable[kDimensionSettingsPositionSlot]);
    if (dialog != nullptr) {
        // The run state is set before any page is filled, since the fill and read functions use
        // it.
        gDimensionRun = {doc, allPages, DisplayUnitFactor(doc), {}};
        if (allPages) {
            s->dimDialogPage = std::clamp<SInt16>(s->dimDialogPage, 1, 3);
        } else {
            // In the one-page form the page pop-up's maximum is 1, so no other page can be chosen.
            if (ControlRef c = nullptr; GetDialogControl(dialog, kPagePopup, &c) == noErr && c != nullptr)
                SetControlMaximum(c, 1);
            s->dimDialogPage = 1;
        }
        SetItemValue(dialog, kPagePopup, s->dimDialogPage);
        CopyDimensionIn(s, copy);
        PagedRun<DimensionCopy> run{{dialog, kDimensionSettingsPageBase, CountDITL(dialog)},
                                    &copy,
                                    FillDimensionPage,
                                    ReadDimensionPage,
                                    ClickDimensionPage};
        run.Start(doc, s->dimDialogPage);
        SInt16 item = 0;
        // OK is repeated while the values are refused; that check runs only in the full dialog,
        // whose page 3 holds the pen and layer.
        do
            item = RunPaged(doc, run, &s->dimDialogPage);
        while (item == kOK && allPages && !DimensionValuesAcceptable(run.pages, copy));
        CloseModalDialog(dialog, &DialogPositionTable[kDimensionSettingsPositionSlot]);
        // Result is 1 only on OK, after the settings have been written.
        if (item == kOK) {
            WriteDimensionSettings(doc, copy, allPages);
            result = 1;
        }
        if (allPages && item == kOK) InvalidateDocWindow(doc);
        if (allPages) ResetToolState(doc, 0);
    }
    // The font menu is deleted after every call, whether or not the dialog opened.
    DeleteMenu(kFontMenu);
    return result;
}
