// The dialog-item toolkit: texts, numbers, lengths and formulas, check boxes, enabling and pop-ups.
#include "Interface/DialogItems.h"

#include "Platform/AppResources.h"
#include "Model/DocumentRecords.h"
#include "Platform/Events.h"
#include "Platform/Fonts.h"
#include "Model/Formula.h"
#include "Other/Alerts.h"
#include "Platform/MacRoman.h"
#include "Platform/Menus.h"
#include "Other/NumberFormat.h"
#include "Platform/NumberText.h"
#include "Platform/PointerBlocks.h"
#include "Platform/QuickDraw.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An empty Pascal string, the title of the pop-ups CreatePopupItem makes.
const unsigned char kEmpty[1] = {0};
// A one-character Pascal string "-", which the Menu Manager shows as a separator line.
const unsigned char kSeparator[2] = {1, '-'};

SInt16 ItemType(DialogRef dialog, SInt16 item) {
    SInt16 type = 0;
    Handle h = nullptr;
    Rect r{};
    GetDialogItem(dialog, item, &type, &h, &r);
    return type;
}

bool IsTextItem(DialogRef dialog, SInt16 item) {
    // The low seven bits are the kind; the top bit of a dialog item type is the disabled flag
    // (itemDisable, 128).
    SInt16 kind = ItemType(dialog, item) & 127;
    return kind == statText || kind == editText;
}

ControlRef ControlOf(DialogRef dialog, SInt16 item) {
    ControlRef c = nullptr;
    // Null for a null dialog or an item that is no control, so callers can test the result alone.
    if (!dialog || GetDialogItemAsControl(dialog, item, &c) != noErr) return nullptr;
    return c;
}

// Sets a control's text with the control deactivated meanwhile, as an active one would not take it.
void SetControlText(ControlRef c, ResType tag, const std::string& bytes) {
    bool active = IsControlActive(c);
    if (active) DeactivateControl(c);
    SetControlData(c, kControlEntireControl, tag, static_cast<Size>(bytes.size()), bytes.data());
    if (active) ActivateControl(c);
}

bool IsValidUTF8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes from the lead byte: 110xxxxx gives 1, 1110xxxx 2,
        // 11110xxx 3; a stray continuation byte or any other lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence must end inside the string: at i = 4 in a 6-byte string, extra 2 needs index
        // 6 and fails. The (extra == 0) term keeps a single byte from ever failing here.
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

void SetItemUTF8Bytes(DialogRef dialog, SInt16 item, const char* bytes, size_t length, bool systemFallback) {
    // An empty text returns without touching the field, which keeps its earlier text.
    if (!dialog || length == 0) return;
    std::string text(bytes, length);
    if (!IsValidUTF8(text)) {
        // Without the fallback, bytes that are not UTF-8 leave the field unchanged; with it they
        // are read as Mac Roman and converted.
        if (!systemFallback) return;
        text = MacRomanToUTF8(text);
    }
    if (ControlRef c = ControlOf(dialog, item)) SetControlText(c, kControlUTF8TextTag, text);
}

SInt16 CountMenu(MenuRef menu) {
    return menu ? CountMenuItems(menu) : 0;
}

void MenuItemText(MenuRef menu, SInt16 item, Str255 text) {
    text[0] = 0;
    if (menu) GetMenuItemText(menu, item, text);
}

// Recent-value pop-ups: at the threshold the earlier typed value and its separator go; a value already
// in the menu is chosen (the last match wins); otherwise it is put on top with a separator.
template <class Matches, class Text>
void UpdateHistory(DialogRef dialog, SInt16 popupItem, SInt16 threshold, Matches matches, Text valueText) {
    MenuRef menu = GetPopupMenu(dialog, popupItem);
    if (!menu) return;
    // Once the menu holds the threshold's count, items 1 and 2 are the earlier typed value and its
    // separator put on top by the branch below; they go first so the menu does not grow with each
    // call.
    if (CountMenuItems(menu) >= threshold) {
        DeleteMenuItem(menu, 1);
        DeleteMenuItem(menu, 1);
    }
    SInt16 found = 0;
    // Keeps scanning after a match, so among duplicates the highest-numbered item is chosen.
    for (SInt16 i = 1; i <= CountMenuItems(menu); ++i)
        if (matches(menu, i)) found = i;
    ControlRef c = ControlOf(dialog, popupItem);
    if (found) {
        if (c) SetControlValue(c, found);
    } else {
        Str255 text;
        valueText(text);
        // Both inserts go after item 0, the separator first, so the text ends as item 1 and the
        // separator as item 2.
        InsertMenuItem(menu, kSeparator, 0);
        InsertMenuItemText(menu, text, 0);
        if (c) SetControlValue(c, 1);
    }
    // The control's maximum must follow the item count, or the items just added could not be
    // chosen.
    SyncPopupMaximum(dialog, popupItem);
}

} // namespace

// --- Texts ------------------------------------------------------------------------------------------

void SetItemText(DialogRef dialog, SInt16 item, ConstStr255Param text) {
    // Items that are neither static nor edit text are left alone.
    if (!dialog || !IsTextItem(dialog, item)) return;
    if (ControlRef c = ControlOf(dialog, item)) {
        // An item backed by a control takes its text as control data; only a plain dialog item
        // goes through the item text call below.
        SetControlText(c, kControlStaticTextTextTag,
                       std::string(reinterpret_cast<const char*>(text + 1), text[0]));
        return;
    }
    SetDialogItemTextByNumber(dialog, item, text);
}

void SetItemTextCStr(DialogRef dialog, SInt16 item, const char* text) {
    Str255 s;
    // A null C string sets an empty text.
    CStrToPStr(s, sizeof s, text ? text : "");
    SetItemText(dialog, item, s);
}

void SetItemTextUTF8(DialogRef dialog, SInt16 item, ConstStr255Param text) {
    // Always falls back to Mac Roman when the bytes are not valid UTF-8.
    if (text) SetItemUTF8Bytes(dialog, item, reinterpret_cast<const char*>(text + 1), text[0], true);
}

void SetItemTextFromPtr(DialogRef dialog, SInt16 item, Ptr text) {
    if (!text) return;
    Size size = GetPtrSize(text);
    // The length is the block's size, as GetItemTextPtr makes it, with no terminating zero
    // counted; bytes that are not UTF-8 are read as Mac Roman.
    SetItemUTF8Bytes(dialog, item, text, static_cast<size_t>(size), size >= 1);
}

void GetItemTextPtr(DialogRef dialog, SInt16 item, Ptr* out) {
    if (!out) return;
    // Any block *out held is disposed first, so after every failure below *out is null rather than
    // stale.
    if (*out) DisposePtr(*out);
    *out = nullptr;
    ControlRef c = ControlOf(dialog, item);
    if (!c) return;
    char buffer[kItemTextPtrLimit];
    // Zeroed so strnlen finds where the text ended; a text filling the whole buffer keeps
    // kItemTextPtrLimit bytes.
    std::memset(buffer, 0, sizeof buffer);
    Size actual = 0;
    if (GetControlData(c, kControlEntireControl, kControlUTF8TextTag, sizeof buffer, buffer, &actual) !=
        noErr)
        return;
    size_t length = strnlen(buffer, sizeof buffer);
    // The block holds exactly the text's bytes with no trailing zero; SetItemTextFromPtr reads the
    // length back through GetPtrSize.
    Ptr p = NewPtr(static_cast<Size>(length));
    if (!p) return;
    std::memcpy(p, buffer, length);
    *out = p;
}

namespace {

// A field's text as it stands, a sign the system encoding lacks as "?": what numbers and formulas are
// read from, where a stand-in would be read as another number (5² as 52).
void ItemTextAsTyped(DialogRef dialog, SInt16 item, Str255 text) {
    if (!dialog || !IsTextItem(dialog, item)) return;
    GetDialogItemTextByNumber(dialog, item, text);
}

} // namespace

void GetItemText(DialogRef dialog, SInt16 item, Str255 text) {
    if (!dialog || !IsTextItem(dialog, item)) return;
    // Static texts are read as stored; only edit texts, which the user typed into, go through the
    // UTF-8 conversion below.
    if ((ItemType(dialog, item) & 127) != editText) {
        GetDialogItemTextByNumber(dialog, item, text);
        return;
    }
    // What the user typed or pasted, kept in the system encoding: a sign it lacks takes its stand-in,
    // and the user hears of it once for the text (a dialog reads its fields more than once).
    static struct {
        DialogRef dialog = nullptr;
        SInt16 item = 0;
        std::string text;
    } told;
    const std::string typed = GetDialogItemUTF8Text(dialog, item);
    std::vector<CharacterNotKept> notKept;
    const std::string kept = UTF8ToMacRomanWithStandIns(typed, &notKept);
    // Tells the user only when something was replaced and the dialog, item or typed text differs
    // from the one last told about.
    if (!notKept.empty() && (told.dialog != dialog || told.item != item || told.text != typed)) {
        told = {dialog, item, typed};
        TellSignsNotKept(notKept);
    }
    // The kept text is cut to 255 bytes, the most a Str255 holds.
    text[0] = UInt8(std::min<size_t>(kept.size(), 255));
    std::memcpy(text + 1, kept.data(), text[0]);
}

OSErr SetItemControlFont(DialogRef dialog, SInt16 item, SInt16 fontId) {
    ControlRef c = nullptr;
    OSErr err = GetDialogItemAsControl(dialog, item, &c);
    if (err != noErr) return err;
    // The first field is the flags: 1 (kControlUseFontMask) applies the font alone, leaving size,
    // style and colour as they were.
    ControlFontStyleRec style{1, fontId, 0, 0};
    return SetControlFontStyle(c, &style);
}

OSErr GetDialogControl(DialogRef dialog, SInt16 item, ControlRef* out) {
    *out = nullptr;
    // *out is nulled first, so a failing lookup never leaves an earlier control there.
    return GetDialogItemAsControl(dialog, item, out);
}

// --- Numbers and lengths ------------------------------------------------------------------------------

void SetItemNumber(DialogRef dialog, SInt16 item, SInt32 value) {
    Str255 s;
    NumToString(value, s);
    SetItemText(dialog, item, s);
}

void SetItemPaddedNumber(DialogRef dialog, SInt16 item, SInt32 value, SInt16 width) {
    Str255 s;
    NumToPaddedStr(value, width, s);
    SetItemText(dialog, item, s);
}

SInt32 GetItemNumber(DialogRef dialog, SInt16 item) {
    Str255 s;
    s[0] = 0;
    ItemTextAsTyped(dialog, item, s);
    SInt32 n = 0;
    // StringToNum reports no error, so any text gives some number; GetItemInteger is the reader
    // that rejects bad input.
    StringToNum(s, &n);
    return n;
}

SInt16 GetItemShort(DialogRef dialog, SInt16 item) {
    Str255 s;
    s[0] = 0;
    ItemTextAsTyped(dialog, item, s);
    return PStrToShort(s);
}

Boolean GetItemInteger(DialogRef dialog, SInt16 item, SInt32* value) {
    Str255 s;
    s[0] = 0;
    ItemTextAsTyped(dialog, item, s);
    // Blanks are trimmed at both ends: "  -42 " reads as -42.
    int i = 1, end = s[0];
    while (i <= end && s[i] == ' ')
        ++i;
    while (end >= i && s[end] == ' ')
        --end;
    // A leading sign is skipped by the s[i++]; only "-" makes the number negative.
    bool negative = i <= end && (s[i] == '-' || s[i] == '+') && s[i++] == '-';
    if (i > end) return false;
    SInt64 n = 0;
    for (; i <= end; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
        // Stops once the magnitude passes 2147483648, so n never overflows however many digits
        // follow.
        if (n > SInt64(0x7FFFFFFF) + 1) return false;
    }
    if (negative) n = -n;
    // 2147483648 passes the loop but only fits negated: "-2147483648" gives the smallest SInt32,
    // while "2147483648" fails here.
    if (n > 0x7FFFFFFF) return false;
    *value = SInt32(n);
    return true;
}

Float64 DisplayUnitFactor(const DocWindowRecord* doc) {
    // Unit 1 gives a factor of 1; any other unit, or a missing document or settings, gives 25.4.
    return doc && doc->settings && doc->settings->dialogUnit == 1 ? 1.0 : 25.4;
}

void SetItemLength(const DocWindowRecord* doc, DialogRef dialog, SInt16 item, Float64 value,
                   SInt16 decimals) {
    // With unit 2 and OpenDocumentList set, lengths get two more decimals: 3 asked becomes 5.
    if (OpenDocumentList && doc && doc->settings && doc->settings->dialogUnit == 2) decimals += 2;
    Str255 s;
    FormatReal(value, static_cast<UInt16>(decimals), s);
    SetItemText(dialog, item, s);
}

namespace {
bool EvaluateFormula(ConstStr255Param text, double* value, SInt16* error) {
    FormulaList* list = NewFormulaList();
    if (!list) return false;
    // The evaluator reads pi and the degree-to-radian factor from globals, so they are set before
    // each parse.
    FormulaPi = 3.14159265358979323846;
    FormulaAngleFactor = FormulaPi / 180.0;
    SInt16 position = 0;
    *error = 0;
    ParseFormula(list, text, error, &position);
    *value = 0.0;
    // A failed parse leaves *value at 0 without evaluating.
    if (*error == 0) *value = EvalFormulaAt(list, 0);
    DisposeFormulaList(list);
    return *error == 0;
}
} // namespace

Float64 GetItemFormula(DialogRef dialog, SInt16 item) {
    Str255 s;
    s[0] = 0;
    ItemTextAsTyped(dialog, item, s);
    double value = 0;
    SInt16 error = 0;
    // A text that does not parse reads as 0, the same as a typed 0; ReadNumberField is the reader
    // that tells the two apart.
    return EvaluateFormula(s, &value, &error) ? value : 0.0;
}

Float64 EvalFormulaString(ConstStr255Param text) {
    double value = 0;
    SInt16 error = 0;
    if (EvaluateFormula(text, &value, &error)) return value;
    char buffer[256];
    // text[0] is at most 255, so the copy and its terminating zero fit in the 256-byte buffer.
    std::memcpy(buffer, text + 1, text[0]);
    buffer[text[0]] = 0;
    std::fprintf(stderr, "Draftwerk: error during parser %d in text: %s\n", error, buffer);
    return 0.0;
}

// The field's value; false, with the field selected and the message shown, when it does not evaluate.
namespace {

// The text's value as a formula; false when it does not parse or evaluate to a number.
bool FormulaValue(ConstStr255Param text, Float64* value) {
    FormulaList* list = NewFormulaList();
    if (list == nullptr) return false;
    FormulaPi = 3.14159265358979323846;
    FormulaAngleFactor = FormulaPi / 180.0;
    SInt16 error = 0, position = 0;
    ParseFormula(list, text, &error, &position);
    // Reset before evaluating, so an error flagged by an earlier formula does not fail this one.
    FormulaError = 0;
    Float64 v = error == 0 ? EvalFormulaAt(list, 0) : 0;
    // A parse error, an evaluation error or an infinite or NaN result each fail, and *value then
    // stays as it was.
    bool ok = error == 0 && FormulaError == 0 && std::isfinite(v);
    DisposeFormulaList(list);
    if (ok) *value = v;
    return ok;
}

// A scale as the scale menus write it, "1:50" or "2.5:1", each side a formula; or a formula alone.
bool ScaleTextValue(ConstStr255Param text, Float64* value) {
    // Without a colon the whole text is one formula.
    const SInt16 colon = PosChar(':', text);
    if (colon == 0) return FormulaValue(text, value);
    Str255 left, right;
    CopySubStr(left, text, 1, colon - 1);
    // For "1:50" colon is 2: left is "1" and right the 2 characters "50", giving 0.02; "2.5:1"
    // gives 2.5.
    CopySubStr(right, text, colon + 1, text[0] - colon);
    Float64 a = 0, b = 0;
    // A second colon, a side that is no formula, or a zero right side rejects the text.
    if (PosChar(':', right) != 0 || !FormulaValue(left, &a) || !FormulaValue(right, &b) || b == 0)
        return false;
    *value = a / b;
    return std::isfinite(*value);
}

// The field's value, read by the reader given; false, with the field selected and message 96 shown,
// when there is none.
bool ReadField(DialogRef dialog, SInt16 item, Float64* value, bool (*reader)(ConstStr255Param, Float64*)) {
    Str255 text;
    ItemTextAsTyped(dialog, item, text);
    if (reader(text, value)) return true;
    ShowErrorAlert(kNotANumberMessage, text);
    SelectItemText(dialog, item);
    return false;
}

} // namespace

bool ReadNumberField(DialogRef dialog, SInt16 item, Float64* value) {
    return ReadField(dialog, item, value, FormulaValue);
}

bool ReadScaleField(DialogRef dialog, SInt16 item, Float64* value) {
    return ReadField(dialog, item, value, ScaleTextValue);
}

Float64 RatioOfScaleText(ConstStr255Param scaleText) {
    Float64 value = 0;
    // An empty text, or one that is no scale, gives 0.
    return scaleText[0] != 0 && ScaleTextValue(scaleText, &value) ? value : 0;
}

bool ReadWholeNumberField(DialogRef dialog, SInt16 item, SInt32* value) {
    // The value is read only through GetItemInteger; the rest picks the message telling why it
    // failed.
    if (GetItemInteger(dialog, item, value)) return true;
    Str255 text = {0};
    ItemTextAsTyped(dialog, item, text);
    // The first character a whole number cannot hold (blanks around it and a leading sign it can),
    // or the number itself when only its size is wrong.
    int i = 1, end = text[0];
    while (i <= end && text[i] == ' ')
        ++i;
    while (end >= i && text[end] == ' ')
        --end;
    Str255 shown = {0};
    // An empty or all-blank field keeps this message and shows an empty text.
    SInt16 message = kWholeNumberEmptyMessage;
    if (i <= end) {
        // digits is the first position after an optional sign.
        const int digits = (text[i] == '-' || text[i] == '+') ? i + 1 : i;
        int at = digits;
        while (at <= end && text[at] >= '0' && text[at] <= '9')
            ++at;
        // Every remaining character was a digit and there was at least one, so only the size was
        // wrong: "99999999999" is shown whole with the too-large message.
        if (at > end && at > digits) {
            message = kWholeNumberTooLargeMessage;
            CopySubStr(shown, text, i, end - i + 1);
        } else {
            message = kWholeNumberCharacterMessage;
            // Otherwise the first non-digit is shown: "12a3" shows "a"; a lone "-" has no digit
            // after it, so at passes end and the sign itself is shown.
            CopySubStr(shown, text, at > end ? end : at, 1);
        }
    }
    ShowErrorAlert(message, shown);
    SelectItemText(dialog, item);
    return false;
}

Boolean ItemTextUnchanged(DialogRef dialog, SInt16 item, ConstStr255Param shown) {
    Str255 now = {0};
    GetItemText(dialog, item, now);
    return EqualPStr(now, shown);
}

void SetItemUnitName(const DocWindowRecord* doc, DialogRef dialog, SInt16 item) {
    if (!doc || !doc->settings) return;
    Str255 s;
    // Item 1 of the unit list for a factor of 1, item 2 otherwise.
    GetIndString(s, kDialogUnitList, DisplayUnitFactor(doc) == 1.0 ? 1 : 2);
    SetItemText(dialog, item, s);
}

void SelectItemText(DialogRef dialog, SInt16 item) {
    // 32767 reaches past the end of any text, selecting all of it.
    SelectDialogItemText(dialog, item, 0, 32767);
}

SInt32 ParseFirstInteger(ConstStr255Param text) {
    int i = 1;
    // Skips everything up to the first digit, so "1:50" gives 1 and "Size 12" gives 12; a text
    // without digits gives -1.
    while (i <= text[0] && (text[i] < '0' || text[i] > '9'))
        ++i;
    if (i > text[0]) return -1;
    Str255 digits;
    digits[0] = 0;
    while (i <= text[0] && text[i] >= '0' && text[i] <= '9')
        digits[++digits[0]] = text[i++];
    SInt32 n = 0;
    StringToNum(digits, &n);
    return n;
}

// --- Check boxes, radio groups, enabling -------------------------------------------------------------

void SetCheckBox(DialogRef dialog, SInt16 item, Boolean on) {
    ControlRef c = ControlOf(dialog, item);
    if (!c) return;
    SInt16 v = GetControlValue(c);
    // Only values 0 and 1 are changed; any other value the control holds stays as it is.
    if (on && v == 0)
        SetControlValue(c, 1);
    else if (!on && v == 1)
        SetControlValue(c, 0);
}

void SetCheckBoxValue(DialogRef dialog, SInt16 item, SInt16 value) {
    // Only 1 turns the box on; every other value turns it off.
    SetCheckBox(dialog, item, value == 1);
}

void ToggleCheckBox(DialogRef dialog, SInt16 item) {
    SetCheckBox(dialog, item, !IsCheckBoxOn(dialog, item));
}

Boolean IsCheckBoxOn(DialogRef dialog, SInt16 item) {
    ControlRef c = ControlOf(dialog, item);
    return c && GetControlValue(c) == 1;
}

SInt16 SetRadioGroup(DialogRef dialog, SInt16 first, SInt16 last, SInt16 chosen) {
    for (SInt16 i = first; i <= last; ++i)
        SetCheckBox(dialog, i, i == chosen);
    return last;
}

void EnableControlRef(ControlRef control, Boolean on) {
    if (!control) return;
    // Highlight 0 is active and 255 inactive; the call is skipped when the control is already
    // there, sparing a redraw.
    UInt16 want = on ? 0 : 255;
    if (GetControlHilite(control) != want) HiliteControl(control, static_cast<ControlPartCode>(want));
}

void EnableItem(DialogRef dialog, SInt16 item, Boolean on) {
    EnableControlRef(ControlOf(dialog, item), on);
}

Boolean IsItemEnabled(DialogRef dialog, SInt16 item) {
    ControlRef c = ControlOf(dialog, item);
    // Any non-zero highlight, not only 255, counts as disabled.
    return c && GetControlHilite(c) == 0;
}

void SetControlTitleIfChanged(DialogRef dialog, SInt16 item, ConstStr255Param title) {
    ControlRef c = ControlOf(dialog, item);
    if (!c) return;
    Str255 old;
    GetControlTitle(c, old);
    if (!EqualPStr(old, title)) SetControlTitle(c, title);
}

void GetItemControlTitle(DialogRef dialog, SInt16 item, Str255 title) {
    // Cleared first, so a missing control gives an empty title.
    std::memset(title, 0, sizeof(Str255));
    if (ControlRef c = ControlOf(dialog, item)) GetControlTitle(c, title);
}

void SetControlValueOf(ControlRef control, SInt16 value) {
    if (control) SetControlValue(control, value);
}

SInt16 GetControlMaxOf(ControlRef control) {
    return control ? GetControlMaximum(control) : 0;
}

// --- Pop-ups ----------------------------------------------------------------------------------------

MenuRef GetPopupMenu(DialogRef dialog, SInt16 item) {
    ControlRef c = ControlOf(dialog, item);
    return c ? GetControlPopupMenuHandle(c) : nullptr;
}

SInt16 GetItemValue(DialogRef dialog, SInt16 item) {
    ControlRef c = ControlOf(dialog, item);
    return c ? GetControlValue(c) : 0;
}

void SetItemValue(DialogRef dialog, SInt16 item, SInt16 value) {
    if (ControlRef c = ControlOf(dialog, item)) SetControlValue(c, value);
}

void SyncPopupMaximum(DialogRef dialog, SInt16 item) {
    ControlRef c = ControlOf(dialog, item);
    // The maximum is the menu's item count, 0 when the control has no menu.
    if (c) SetControlMaximum(c, CountMenu(GetControlPopupMenuHandle(c)));
}

namespace {
void SetIntegerHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem, SInt16 threshold) {
    SInt32 v = GetItemNumber(dialog, editItem);
    UpdateHistory(
        dialog, popupItem, threshold,
        [v](MenuRef menu, SInt16 i) {
            Str255 t;
            MenuItemText(menu, i, t);
            // An item matches by the first whole number in its text.
            return ParseFirstInteger(t) == v;
        },
        [v](Str255 text) { NumToString(v, text); });
}
} // namespace

void SetIntPopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    // Threshold 7: once the menu has 7 items, the typed value and separator on top go before the
    // new value is looked for.
    SetIntegerHistory(dialog, popupItem, editItem, 7);
}

void SetSizePopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    // The same history with a threshold of 8.
    SetIntegerHistory(dialog, popupItem, editItem, 8);
}

void SetRealPopupHistory(DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    if (!doc || !doc->drawing) return;
    // A formula that fails gives 0, which the v > 0 test below never matches, so such a value is
    // always added on top.
    double v = GetItemFormula(dialog, editItem);
    const double* history = doc->drawing->toolInput.lengthHistory;
    // Item i matches only a positive value exactly equal to lengthHistory[i]; indexes stay below
    // 36, as in CopyRealPopupToItem.
    UpdateHistory(
        dialog, popupItem, 34, [v, history](MenuRef, SInt16 i) { return v > 0 && i < 36 && v == history[i]; },
        [v](Str255 text) { FormatReal(v, 5, text); });
}

void CopyRealPopupToItem(const DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    if (!doc || !doc->drawing) return;
    SInt16 c = GetItemValue(dialog, popupItem);
    SInt16 n = CountMenu(GetPopupMenu(dialog, popupItem));
    // Above 33 items the menu carries a typed value and separator on top, and choosing item 1,
    // that value, copies nothing.
    if (c == 1 && n > 33) return;
    // Item c then maps to history index c - 2: in a 36-item menu, item 5 gives index 3.
    SInt16 index = n > 33 ? static_cast<SInt16>(c - 2) : c;
    if (index < 0 || index >= 36) return;
    // Shown with 5 decimals, then selected so typing replaces it.
    SetItemLength(doc, dialog, editItem, doc->drawing->toolInput.lengthHistory[index], 5);
    SelectItemText(dialog, editItem);
}

void CopySizePopupToItem(DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    Str255 text;
    MenuItemText(GetPopupMenu(dialog, popupItem), GetItemValue(dialog, popupItem), text);
    SetItemNumber(dialog, editItem, ParseFirstInteger(text));
    SelectItemText(dialog, editItem);
}

void SetScaleItemFromPopup(const DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    Str255 text;
    MenuItemText(GetPopupMenu(dialog, popupItem), GetItemValue(dialog, popupItem), text);
    // The scale text becomes its ratio, shown with 3 decimals: "1:50" gives 0.02.
    SetItemLength(doc, dialog, editItem, RatioOfScaleText(text), 3);
    SelectItemText(dialog, editItem);
}

Float64 ScalePopupValue(DialogRef dialog, SInt16 popupItem) {
    Str255 text;
    MenuItemText(GetPopupMenu(dialog, popupItem), GetItemValue(dialog, popupItem), text);
    return RatioOfScaleText(text);
}

void SetScalePopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem) {
    Str255 shown;
    ItemTextAsTyped(dialog, editItem, shown);
    // The typed text is read as a scale, so "1:50" and "0.02" match the same item; a new item
    // keeps the text as typed, not the ratio.
    const double v = RatioOfScaleText(shown);
    if (!(v > 0) || !std::isfinite(v)) return;
    // The scale menu has 35 items; with a value on top and its separator, 37.
    UpdateHistory(
        dialog, popupItem, 37,
        [v](MenuRef menu, SInt16 i) {
            Str255 t;
            MenuItemText(menu, i, t);
            double r = RatioOfScaleText(t);
            // Matches within a relative tolerance of 1e-12, so ratios that differ only by rounding
            // still count as one.
            return r > 0 && std::fabs(r - v) <= 1e-12 * v;
        },
        [&shown](Str255 text) { std::memcpy(text, shown, size_t(shown[0]) + 1); });
}

OSStatus CreatePopupItem(DialogRef dialog, SInt16 userItem, SInt16 menuId, ControlRef* out, SInt16 value,
                         SInt16 offset) {
    Rect r{};
    GetDItemRect(dialog, userItem, &r);
    // Untitled and with no title width, on the user item's rectangle.
    OSStatus err = CreatePopupButtonControl(GetDialogWindow(dialog), &r, kEmpty, menuId, false, 0, 0, 0, out);
    if (err != noErr || !*out) return err;
    SetControlMaximum(*out, CountMenu(GetControlPopupMenuHandle(*out)));
    // offset maps the caller's value to a menu item: value 0 with offset 1 selects item 1.
    SetControlValue(*out, static_cast<SInt16>(value + offset));
    ShowControl(*out);
    return noErr;
}

// --- Items ------------------------------------------------------------------------------------------

void GetDItemRect(DialogRef dialog, SInt16 item, Rect* rect) {
    SInt16 type = 0;
    Handle h = nullptr;
    *rect = Rect{};
    GetDialogItem(dialog, item, &type, &h, rect);
}

void SetDItemRect(DialogRef dialog, SInt16 item, const Rect* rect) {
    SInt16 type = 0;
    Handle h = nullptr;
    Rect old{};
    GetDialogItem(dialog, item, &type, &h, &old);
    // Re-sets the item with its own type and handle, so only the rectangle changes.
    SetDialogItem(dialog, item, type, h, rect);
}

UserItemProcPtr SetUserItemProc(DialogRef dialog, SInt16 item, UserItemProcPtr proc) {
    SetDialogItemProc(dialog, item, proc);
    // Returns the procedure given, not an earlier one.
    return proc;
}

Boolean PtInDItem(DialogRef dialog, Point localPoint, SInt16 item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    // The bottom and right edges count as outside, as with QuickDraw's PtInRect.
    return localPoint.v >= r.top && localPoint.v < r.bottom && localPoint.h >= r.left &&
           localPoint.h < r.right;
}

// --- Fonts and pop-up buttons ----------------------------------------------------------------------

void FillFontPopup(DialogRef dialog, SInt16 item) {
    // Filled only while empty, so calling again does not list the fonts twice.
    if (MenuRef fonts = GetPopupMenu(dialog, item); fonts != nullptr && CountMenuItems(fonts) == 0) {
        AppendResMenu(fonts, FOUR_CHAR("FONT"));
        SyncPopupMaximum(dialog, item);
    }
}

SInt16 GetPopupFontNum(DialogRef dialog, SInt16 popupItem) {
    Str255 name;
    MenuItemText(GetPopupMenu(dialog, popupItem), GetItemValue(dialog, popupItem), name);
    SInt16 num = 0;
    // The font number is looked up by the chosen item's name.
    GetFNum(name, &num);
    return num;
}

SInt16 FindFontMenuItem(SInt16 fontNum, MenuRef menu) {
    Str255 name;
    GetFontName(fontNum, name);
    for (SInt16 i = 1; i <= CountMenu(menu); ++i) {
        Str255 text;
        MenuItemText(menu, i, text);
        if (EqualPStr(text, name)) return i;
    }
    // An unlisted font selects item 1.
    return 1;
}

void SetFontPopup(DialogRef dialog, SInt16 fontNum, SInt16 popupItem) {
    SetItemValue(dialog, popupItem, FindFontMenuItem(fontNum, GetPopupMenu(dialog, popupItem)));
}

void SetFontAndSizeItems(DialogRef dialog, SInt16 font, SInt16 size, SInt16 fontPopupItem,
                         SInt16 sizePopupItem, SInt16 sizeEditItem) {
    // A font pop-up item of 0 or less updates only the size items.
    if (fontPopupItem > 0) SetFontPopup(dialog, font, fontPopupItem);
    SetItemNumber(dialog, sizeEditItem, size);
    SelectItemText(dialog, sizeEditItem);
    // Called after the size is set, so the history records the new size.
    SetSizePopupHistory(dialog, sizePopupItem, sizeEditItem);
}

OSStatus NewPopupButton(DialogRef dialog, SInt16 item, SInt16 menuId, SInt16 titleIndex, UInt16 titleWidth,
                        SInt16 value, ControlRef* out) {
    Str255 title;
    title[0] = 0;
    if (titleIndex != 0) GetIndString(title, kPopupTitleList, titleIndex);
    SetPortToDialog(dialog);
    // kTitleWidthOfText sizes the title part to the title's width plus 16, measured in the
    // dialog's port, which SetPortToDialog made current.
    SInt16 width = titleWidth == kTitleWidthOfText ? SInt16(StringWidth(title) + 16) : SInt16(titleWidth);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    *out = nullptr;
    OSStatus err =
        CreatePopupButtonControl(GetDialogWindow(dialog), &r, title, menuId, false, width, 0, 0, out);
    if (err != noErr || !*out) return err;
    // The title width is kept in the control's reference, where TrackPopupItem reads it to place
    // the menu past the title.
    SetControlReference(*out, width);
    SetControlMaximum(*out, CountMenu(GetControlPopupMenuHandle(*out)));
    SetControlValue(*out, value);
    ShowControl(*out);
    Draw1Control(*out);
    return noErr;
}

Boolean TrackPopupButton(DialogRef dialog, ControlRef control, SInt16 menuId, SInt16* value) {
    SInt16 before = *value;
    TrackPopupItem(dialog, control, menuId, value, 0);
    // True only when the user picked a different item.
    return *value != before;
}

void TrackPopupItem(DialogRef dialog, ControlRef control, SInt16 menuId, SInt16* current, SInt16 offset) {
    if (!control) return;
    SetPortToDialog(dialog);
    Point mouse{};
    GetMouse(&mouse);
    Rect bounds{};
    GetControlBounds(control, &bounds);
    // Returns unless the mouse is inside the control, leaving *current unchanged.
    if (!PtInRect(mouse, &bounds)) return;
    MenuRef menu = GetControlPopupMenuHandle(control);
    // Falls back to the menu with menuId when the control has none.
    if (!menu) menu = GetMenuHandle(menuId);
    if (!menu) return;
    SInt16 marked = static_cast<SInt16>(*current + offset);
    HiliteControl(control, 1);
    // The current item is checked while the menu is up and unchecked afterwards.
    CheckMenuItem(menu, marked, true);
    // The menu opens one pixel inside the top-left, past the title width kept in the reference.
    Point at{static_cast<SInt16>(bounds.top + 1),
             static_cast<SInt16>(bounds.left + 1 + GetControlReference(control))};
    LocalToGlobal(&at);
    // A current value that maps to no item (0 or less) opens the menu at item 1.
    SInt32 chosen = PopUpMenuSelect(menu, at.v, at.h, marked > 0 ? marked : SInt16(1));
    CheckMenuItem(menu, marked, false);
    HiliteControl(control, 0);
    // The low word of the result is the item; 0 means nothing was chosen and *current stays.
    // Otherwise offset is subtracted back, undoing the mapping used to mark the item.
    SInt16 item = static_cast<SInt16>(chosen & 0xFFFF);
    if (item == 0) return;
    *current = static_cast<SInt16>(item - offset);
    if (GetControlValue(control) != item) SetControlValue(control, item);
}

// --- Drawing ----------------------------------------------------------------------------------------

void SetPortToDialog(DialogRef dialog) {
    if (dialog) SetPortWindowPort(GetDialogWindow(dialog));
}

Rect FrameItemInside(DialogRef dialog, SInt16 item, SInt16 inset) {
    SetPortToDialog(dialog);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    PenNormal();
    FrameRect(&r);
    // The inset rectangle is returned for drawing inside the frame.
    InsetRect(&r, inset, inset);
    return r;
}

void InvalItem(DialogRef dialog, SInt16 item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InvalDialogRect(dialog, &r);
}

void InvalDialogRect(DialogRef dialog, const Rect* rect) {
    if (dialog && rect) InvalWindowRect(GetDialogWindow(dialog), rect);
}

void FitItemToText(DialogRef dialog, SInt16 item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    Str255 text;
    text[0] = 0;
    ItemTextAsTyped(dialog, item, text);
    SetPortToDialog(dialog);
    // The width becomes the text's width plus 2, measured in the dialog's port.
    r.right = static_cast<SInt16>(r.left + StringWidth(text) + 2);
    SetDItemRect(dialog, item, &r);
}

void SetGray8(UInt8 level, RGBColor* rgb) {
    // Multiplying by 257 spreads 0 to 255 over 0 to 65535: 153 gives 39321 (0x9999), 255 gives
    // 65535.
    UInt16 v = static_cast<UInt16>(level * 257);
    *rgb = RGBColor{v, v, v};
}

void DrawEtchedLine(const Rect* rect) {
    RGBColor grey, white;
    SetGray8(153, &grey);
    SetGray8(255, &white);
    // Wider than tall draws a horizontal line along the top edge; otherwise a vertical one down
    // the left edge.
    bool horizontal = rect->right - rect->left > rect->bottom - rect->top;
    RGBForeColor(&grey);
    MoveTo(rect->left, rect->top);
    if (horizontal)
        LineTo(static_cast<SInt16>(rect->right - 1), rect->top);
    else
        LineTo(rect->left, static_cast<SInt16>(rect->bottom - 1));
    // The white line sits one pixel below or right of the grey one, giving the etched look.
    RGBForeColor(&white);
    if (horizontal) {
        MoveTo(rect->left, static_cast<SInt16>(rect->top + 1));
        LineTo(static_cast<SInt16>(rect->right - 1), static_cast<SInt16>(rect->top + 1));
    } else {
        MoveTo(static_cast<SInt16>(rect->left + 1), rect->top);
        LineTo(static_cast<SInt16>(rect->left + 1), static_cast<SInt16>(rect->bottom - 1));
    }
    // Leaves the foreground black, not whatever it was before.
    ForeColor(blackColor);
}

void DrawItemSeparator(DialogRef dialog, SInt16 item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    DrawEtchedLine(&r);
}

void FrameListFocus(DialogRef dialog, SInt16 item, Boolean active) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    // Framed 4 pixels outside the item, so the frame does not cover the list.
    InsetRect(&r, -4, -4);
    SetPortToDialog(dialog);
    PenState pen;
    // The pen and foreground colour are saved here and restored after, so the caller's drawing
    // state survives.
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    RGBColor colour = active ? RGBColor{0x9999, 0xCCCC, 0xFFFF} : RGBColor{0xDDDD, 0xDDDD, 0xDDDD};
    RGBForeColor(&colour);
    PenSize(2, 2);
    FrameRect(&r);
    RGBForeColor(&fore);
    SetPenState(&pen);
}
