// The dialog-item toolkit every dialog reads and writes its items with: texts, integers, lengths and
// formulas, check boxes and radio groups, enabling, pop-ups of recent values and fonts, and a few
// drawing procedures for user items. Each takes the dialog and an item number first; functions that
// need the item's control do nothing when it has none.
#pragma once

#include "Platform/DialogManager.h"
#include "Platform/Windows.h"

struct DocWindowRecord;

constexpr SInt16 kDialogUnitList = 550;
constexpr Size kItemTextPtrLimit = 10240;

// Texts.
void SetItemText(DialogRef dialog, SInt16 item, ConstStr255Param text);
void SetItemTextCStr(DialogRef dialog, SInt16 item, const char* text);
// Bytes read as UTF-8, failing that as Mac Roman; an empty text leaves the item unchanged.
void SetItemTextUTF8(DialogRef dialog, SInt16 item, ConstStr255Param text);
void SetItemTextFromPtr(DialogRef dialog, SInt16 item, Ptr text);
// Disposes what *out holds, then gives it a new block holding the item's text in UTF-8 (at most 10240
// bytes, no terminator). On failure *out is null, never a disposed block.
void GetItemTextPtr(DialogRef dialog, SInt16 item, Ptr* out);
void GetItemText(DialogRef dialog, SInt16 item, Str255 text);
OSErr SetItemControlFont(DialogRef dialog, SInt16 item, SInt16 fontId);
OSErr GetDialogControl(DialogRef dialog, SInt16 item, ControlRef* out);

// Numbers and lengths.
void SetItemNumber(DialogRef dialog, SInt16 item, SInt32 value);
void SetItemPaddedNumber(DialogRef dialog, SInt16 item, SInt32 value, SInt16 width);
SInt32 GetItemNumber(DialogRef dialog, SInt16 item);
SInt16 GetItemShort(DialogRef dialog, SInt16 item);
// The item's text as a whole number (blanks around it, an optional sign); false for an empty text,
// letters or a number beyond 32 bits, so that "not a number" is told from 0.
Boolean GetItemInteger(DialogRef dialog, SInt16 item, SInt32* value);
// Two more decimals when the document shows lengths in inches; the value is written as given.
void SetItemLength(const DocWindowRecord* doc, DialogRef dialog, SInt16 item, Float64 value, SInt16 decimals);
// The item's text as a formula (pi known); 0 when it does not parse.
Float64 GetItemFormula(DialogRef dialog, SInt16 item);
// The same for a string; a parse error is reported on standard error.
Float64 EvalFormulaString(ConstStr255Param text);
// STR# 200: a field holds neither a number nor a formula.
constexpr SInt16 kNotANumberMessage = 96;
// A dialog field read as a formula (pi known); false, with the field selected and message 96 shown,
// when it does not evaluate to a number.
bool ReadNumberField(DialogRef dialog, SInt16 item, Float64* value);
// The same for a scale, which may also be written as the scale menus write it: "1:48" is 1/48.
bool ReadScaleField(DialogRef dialog, SInt16 item, Float64* value);
// "1:50" is 0.02, "2.5:1" is 2.5, a formula is its value; 0 for a text that is no scale.
Float64 RatioOfScaleText(ConstStr255Param text);
// STR# 200: a whole-number field holds a character it cannot read ("#" the character), nothing, or a
// number too large for it.
constexpr SInt16 kWholeNumberCharacterMessage = 198;
constexpr SInt16 kWholeNumberEmptyMessage = 199;
constexpr SInt16 kWholeNumberTooLargeMessage = 200;
// The item's text as a whole number (blanks around it and a sign allowed); false, with the field
// selected and the reason shown (the character that cannot be read, and that a whole number is
// wanted), when it is not one: "2.5" and "12,5" are refused, never read as 2 and 12.
bool ReadWholeNumberField(DialogRef dialog, SInt16 item, SInt32* value);
// True when the item still shows the text: a length shown rounded and left as it was keeps its stored
// value, so OK without a change changes nothing, also in inches.
Boolean ItemTextUnchanged(DialogRef dialog, SInt16 item, ConstStr255Param shown);
// The display unit's name ("mm" or "inch", as DisplayUnitFactor reads the setting).
void SetItemUnitName(const DocWindowRecord* doc, DialogRef dialog, SInt16 item);
void SelectItemText(DialogRef dialog, SInt16 item);
// The first run of digits, -1 when there is none.
SInt32 ParseFirstInteger(ConstStr255Param text);
// 1 when the document shows lengths in millimetres, else 25.4.
Float64 DisplayUnitFactor(const DocWindowRecord* doc);

// Check boxes, radio groups and enabling.
void SetCheckBox(DialogRef dialog, SInt16 item, Boolean on);
void SetCheckBoxValue(DialogRef dialog, SInt16 item, SInt16 value);
void ToggleCheckBox(DialogRef dialog, SInt16 item);
Boolean IsCheckBoxOn(DialogRef dialog, SInt16 item);
inline Boolean GetCheckBox(DialogRef dialog, SInt16 item) {
    return IsCheckBoxOn(dialog, item);
}
SInt16 SetRadioGroup(DialogRef dialog, SInt16 first, SInt16 last, SInt16 chosen);
void EnableItem(DialogRef dialog, SInt16 item, Boolean on);
void EnableControlRef(ControlRef control, Boolean on);
Boolean IsItemEnabled(DialogRef dialog, SInt16 item);
void SetControlTitleIfChanged(DialogRef dialog, SInt16 item, ConstStr255Param title);
void GetItemControlTitle(DialogRef dialog, SInt16 item, Str255 title);
void SetControlValueOf(ControlRef control, SInt16 value);
SInt16 GetControlMaxOf(ControlRef control);

// Pop-ups.
MenuRef GetPopupMenu(DialogRef dialog, SInt16 item);
SInt16 GetItemValue(DialogRef dialog, SInt16 item);
void SetItemValue(DialogRef dialog, SInt16 item, SInt16 value);
void SyncPopupMaximum(DialogRef dialog, SInt16 item);
// A typed value stands on top of the pop-up with a separator below it; at most one is kept.
void SetIntPopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem);
void SetSizePopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem);
void SetRealPopupHistory(DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem);
void CopyRealPopupToItem(const DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem);
void CopySizePopupToItem(DialogRef dialog, SInt16 popupItem, SInt16 editItem);
void SetScaleItemFromPopup(const DocWindowRecord* doc, DialogRef dialog, SInt16 popupItem, SInt16 editItem);
// The scale of the chosen entry of a scale pop-up ("1:50" is 0.02); 0 when the entry is no scale.
Float64 ScalePopupValue(DialogRef dialog, SInt16 popupItem);
// The pop-up shows the scale in the edit item: the entry of that scale, else the scale on top with a
// separator below it (at most one kept). A value that is no positive scale leaves the pop-up as it is.
void SetScalePopupHistory(DialogRef dialog, SInt16 popupItem, SInt16 editItem);
OSStatus CreatePopupItem(DialogRef dialog, SInt16 userItem, SInt16 menuId, ControlRef* out, SInt16 value,
                         SInt16 offset);
void TrackPopupItem(DialogRef dialog, ControlRef control, SInt16 menuId, SInt16* current, SInt16 offset);

// Font pop-ups: item texts are font names.
// An empty font pop-up (menu 512) gets the installed fonts.
void FillFontPopup(DialogRef dialog, SInt16 item);
SInt16 GetPopupFontNum(DialogRef dialog, SInt16 popupItem);
// The first item whose text is the font's name; 1 when none is.
SInt16 FindFontMenuItem(SInt16 fontNum, MenuRef menu);
void SetFontPopup(DialogRef dialog, SInt16 fontNum, SInt16 popupItem);
void SetFontAndSizeItems(DialogRef dialog, SInt16 font, SInt16 size, SInt16 fontPopupItem,
                         SInt16 sizePopupItem, SInt16 sizeEditItem);
// A pop-up button over item `item` showing item `value` of menu `menuId`, titled by "STR#" 1000 item
// titleIndex (none for 0) in a title field `titleWidth` wide (kTitleWidthOfText: the title's width +
// 16). TrackPopupButton pops it up and stores a changed choice in *value (true when it changed).
constexpr SInt16 kPopupTitleList = 1000;
constexpr UInt16 kTitleWidthOfText = 65535;
OSStatus NewPopupButton(DialogRef dialog, SInt16 item, SInt16 menuId, SInt16 titleIndex, UInt16 titleWidth,
                        SInt16 value, ControlRef* out);
Boolean TrackPopupButton(DialogRef dialog, ControlRef control, SInt16 menuId, SInt16* value);

// Items and user-item drawing.
void GetDItemRect(DialogRef dialog, SInt16 item, Rect* rect);
void SetDItemRect(DialogRef dialog, SInt16 item, const Rect* rect);
UserItemProcPtr SetUserItemProc(DialogRef dialog, SInt16 item, UserItemProcPtr proc);
Boolean PtInDItem(DialogRef dialog, Point localPoint, SInt16 item);
void InvalItem(DialogRef dialog, SInt16 item);
void InvalDialogRect(DialogRef dialog, const Rect* rect);
// Makes the item just wide enough for its text: right = left + text width + 2.
void FitItemToText(DialogRef dialog, SInt16 item);
// Grey 153 along the top edge (wider than high) or the left edge, with a white line beside it.
void DrawEtchedLine(const Rect* rect);
void DrawItemSeparator(DialogRef dialog, SInt16 item);
void SetGray8(UInt8 level, RGBColor* rgb);
// Frames the item (the port set to the dialog, the pen normal) and returns its inside, inset.
Rect FrameItemInside(DialogRef dialog, SInt16 item, SInt16 inset);
// A two-pixel frame four pixels around the item: light blue when active, grey otherwise.
void FrameListFocus(DialogRef dialog, SInt16 item, Boolean active);
inline WindowRef DialogToWindow(DialogRef dialog) {
    return GetDialogWindow(dialog);
}
inline DialogRef DialogFromWindow(WindowRef window) {
    return GetDialogFromWindow(window);
}
void SetPortToDialog(DialogRef dialog);
