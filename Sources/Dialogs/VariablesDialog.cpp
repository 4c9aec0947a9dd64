// The formula variables dialog: the list of "name=formula" texts and the edit field, one of which
// has the keys (Tab and clicks move it); texts are checked by the evaluator before they are stored.
#include "Dialogs/VariablesDialog.h"

#include "Files/OpenSaveDispatch.h"
#include "Files/VariablesFile.h"
#include "Interface/DialogItems.h"
#include "Interface/DialogLists.h"
#include "Interface/ModalDialogs.h"
#include "Model/FormulaVariables.h"
#include "Interface/WindowTitle.h"
#include "Other/NumberFormat.h"
#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/NumberText.h"
#include "Platform/QuickDraw.h"

#include <cstring>
#include <string>

namespace {

// Item numbers of the dialog's controls. kListItem and kTextItem are the two places the keys can
// be, and the filter reports kListItem for events it consumes, which the main loop's switch passes
// over.
constexpr SInt16 kAdd = 1, kDelete = 2, kChange = 3, kOK = 4, kTextItem = 5, kListItem = 6, kCancel = 7,
                 kLoad = 8, kLoadAppend = 9, kSave = 10;
// String resources fetched with GetAppString: the open prompt, the save prompt and the name
// proposed for a saved file.
constexpr SInt16 kVariablesPrompt = 56, kSavePrompt = 287, kProposedName = 288;
// Item numbers in the kVariableErrorTexts list that LoadVariablesFile adds after a file's problem
// text. Each text receives a count through ReplaceHash.
constexpr SInt16 kLeftOutText = 11, kNothingLoadedText = 12, kLoadedBeforeText = 13, kCountedLoadedText = 14;
// Key code of the keypad Enter key, which the filter treats like Return.
constexpr UInt8 kKeyCodeEnter = 0x4C;

// State of the running dialog that the list's draw callback and the event filter need but are
// given no pointer to. listFocus true means the list, not the text field, has the keys.
struct VariablesState {
    Boolean listFocus = false;
    ListHandle list = nullptr;
    SInt16 row = -1; // the selected row, -1 for none
    DocWindowRecord* doc = nullptr;
};
// Points at the running VariablesDialog call's local state. The previous value is kept and put
// back on exit, so a nested run restores the outer one.
VariablesState* gVars = nullptr;

// Redraw callback of the list item: it redraws the cells and the frame that shows whether the list
// has the keys, and does nothing before the list exists.
void DrawVariablesList(DialogRef dialog, DialogItemIndex item) {
    if (gVars == nullptr || gVars->list == nullptr) return;
    LUpdate(nullptr, gVars->list);
    FrameListFocus(dialog, item, gVars->listFocus);
}

void FillVariablesList(DocWindowRecord* doc, DialogRef) {
    ListHandle list = gVars->list;
    if (list == nullptr) return;
    // Drawing is off while the rows are rebuilt, so the list is not redrawn once per row; LDelRow
    // with a count of 0 removes every row.
    LSetDrawingMode(false, list);
    LDelRow(0, 0, list);
    const SInt16 count = VariableCountOf(doc);
    LAddRow(count, 0, list);
    for (SInt16 i = 0; i < count; ++i) {
        // Each entry is a Pascal string: byte 0 holds the length and the characters follow.
        const UInt8* entry = doc->drawing->variables->entries[i];
        LSetCell(entry + 1, entry[0], Cell{i, 0}, list);
    }
    LSetDrawingMode(true, list);
}

void ToggleVariablesFocus(DialogRef dialog) {
    // The frame, the list's active state and, when the field takes the keys, the selection of the
    // field's whole text all follow the new value.
    gVars->listFocus = !gVars->listFocus;
    SetPortToDialog(dialog);
    FrameListFocus(dialog, kListItem, gVars->listFocus);
    LActivate(gVars->listFocus, gVars->list);
    if (!gVars->listFocus) SelectItemText(dialog, kTextItem);
}

// LGetSelect searching from cell (0,0) yields the first selected cell, which under single
// selection is the only one. The result is -1 when nothing is selected or there is no list.
SInt16 SelectedRow(ListHandle list) {
    Cell c{0, 0};
    return list != nullptr && LGetSelect(true, &c, list) ? c.v : SInt16(-1);
}

void SelectRow(ListHandle list, SInt16 row) {
    Cell c{0, 0};
    // Each found cell is deselected and the search resumes on the next row, so all selection is
    // cleared before the new row is chosen; a negative row leaves none.
    while (LGetSelect(true, &c, list)) {
        LSetSelect(false, c, list);
        ++c.v;
    }
    if (row < 0) return;
    LSetSelect(true, Cell{row, 0}, list);
    LAutoScroll(list);
}

// The characters a variable is typed with; the rest are swallowed.
bool AllowedChar(UInt8 c) {
    // Only upper-case letters are listed because the filter turns a–z into A–Z before this test.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '_' || c == '(' || c == ')' ||
           c == '+' || c == '-' || c == '.' || c == '/' || c == '=';
}

void UpdateVariablesItems(DialogRef dialog) {
    VariablesState& s = *gVars;
    // Runs after every filtered event and every command, so s.row, which Delete and Change use,
    // follows the list's selection.
    s.row = SelectedRow(s.list);
    Str255 text;
    GetItemText(dialog, kTextItem, text);
    const bool any = VariableCountOf(s.doc) > 0, row = s.row >= 0;
    auto enable = [&](SInt16 item, bool on) {
        // Enables or disables only when the state actually changes.
        if (IsItemEnabled(dialog, item) != on) EnableItem(dialog, item, on);
    };
    // Change needs a selected row and a non-empty field. Delete is offered only while the list has
    // the keys. Save needs at least one variable.
    enable(kChange, any && row && text[0] != 0);
    enable(kDelete, any && row && s.listFocus);
    enable(kSave, any);
    // While the list has the keys, the field mirrors the selected entry, so moving through the
    // list shows each text ready for editing. The field is rewritten only when it differs.
    if (s.listFocus && row && s.row < VariableCountOf(s.doc)) {
        const UInt8* entry = s.doc->drawing->variables->entries[s.row];
        if (!EqualPStr(entry, text)) SetItemText(dialog, kTextItem, entry);
    }
}

Boolean VariablesDialogFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    VariablesState& s = *gVars;
    Boolean handled = false;
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        // Event points are global, and PtInDItem needs them in the dialog's local coordinates.
        GlobalToLocal(&local);
        if (PtInDItem(dialog, local, kListItem)) {
            // The click that gives the list the keys also chooses the row under it.
            if (!s.listFocus) ToggleVariablesFocus(dialog);
            // LClick chooses the row under the click, also on the click that has just moved the
            // keys to the list.
            LClick(local, event->modifiers, s.list);
            *itemHit = kListItem;
            handled = true;
        } else if (PtInDItem(dialog, local, kTextItem) && s.listFocus) {
            // A click into the field takes the keys from the list; handled stays false, so the
            // dialog manager still gets the click.
            ToggleVariablesFocus(dialog);
        }
    } else if (event->what == keyDown || event->what == autoKey) {
        // The key code (bits 8–15 of the message) decides Tab, Return, Enter, the arrows and
        // Delete. The character in the low byte is filtered further down.
        const UInt8 code = UInt8((event->message & keyCodeMask) >> 8);
        UInt8 ch = UInt8(event->message & charCodeMask);
        // The order of the tests matters. Escape and Cmd-period cancel from either focus, and
        // command keys pass on before focus is looked at. Tab always toggles, and only then does a
        // list with the keys take every other key.
        if (IsEscapeOrCmdPeriod(event)) {
            FlashItem(dialog, kCancel);
            *itemHit = kCancel;
            handled = true;
        } else if (event->modifiers & cmdKey) {
            handled = false; // the Edit menu's keys reach the field
        } else if (code == kKeyCodeTab) {
            ToggleVariablesFocus(dialog);
            *itemHit = kListItem;
            handled = true;
        } else if (s.listFocus) {
            ListHandleKey(event->message, s.list);
            *itemHit = kListItem;
            handled = true;
        } else if (code == kKeyCodeReturn || code == kKeyCodeEnter) {
            FlashItem(dialog, kAdd);
            *itemHit = kAdd;
            handled = true;
        } else if (code == kKeyCodeLeftArrow || code == kKeyCodeRightArrow || code == kKeyCodeDelete) {
            handled = false;
        } else {
            // Lower case becomes upper case and a decimal comma becomes a point before the
            // AllowedChar test; for example 'x' passes as 'X' and ',' as '.'.
            if (ch >= 'a' && ch <= 'z') ch = UInt8(ch - 'a' + 'A');
            if (ch == ',') ch = '.';
            if (AllowedChar(ch)) {
                // The converted character replaces the low byte of the message, so the field
                // receives it instead of the typed one.
                event->message = (event->message & ~UInt32(charCodeMask)) | ch;
                handled = false;
            } else {
                *itemHit = kListItem;
                // A refused character is consumed. It is reported as kListItem, which the main
                // loop ignores.
                handled = true;
            }
        }
    } else if (event->what == updateEvt) {
        handled = StandardDialogFilter(dialog, event, itemHit);
    }
    UpdateVariablesItems(dialog);
    return handled;
}

bool ValidateVariable(DocWindowRecord* doc, ConstStr255Param text, DialogRef dialog, SInt16 replacing) {
    // CheckVariableText returns 0 for a valid text or a code that ShowVariableError turns into a
    // message. replacing is the row being changed, or -1 when adding.
    const SInt16 error = CheckVariableText(doc, text, replacing);
    if (error == 0) return true;
    ShowVariableError(error);
    // Selecting the field's text after the alert lets the user retype at once.
    SelectItemText(dialog, kTextItem);
    return false;
}

void AddFromField(DocWindowRecord* doc, DialogRef dialog, ConstStr255Param text) {
    if (text[0] == 0 || !ValidateVariable(doc, text, dialog, -1)) return;
    // A failed AppendVariable is reported as a full table.
    if (!AppendVariable(doc, text)) {
        ShowVariableError(kVariableTableFull);
        return;
    }
    // The new entry is the last one, so its row is count - 1. With three variables before, the
    // table now holds four and row 3 is added. Only that row is added; the list is not refilled.
    const SInt16 row = SInt16(VariableCountOf(doc) - 1);
    LAddRow(1, row, gVars->list);
    LSetCell(text + 1, text[0], Cell{row, 0}, gVars->list);
    SelectRow(gVars->list, row);
    // The field is cleared for the next variable, and the new row stays selected.
    SetItemText(dialog, kTextItem, reinterpret_cast<const UInt8*>(""));
    MarkDocumentDirty(doc);
}

} // namespace

void ShowVariableError(SInt16 error) {
    // 0 means no error, so nothing is shown.
    if (error == 0) return;
    Str255 text;
    // The sign picks the string list and the magnitude picks the item. For example, 3 shows item 3
    // of kFormulaErrorTexts and -3 shows item 3 of kVariableErrorTexts.
    GetIndString(text, error > 0 ? kFormulaErrorTexts : kVariableErrorTexts,
                 SInt16(error > 0 ? error : -error));
    ShowErrorText(text);
}

void SaveVariablesFile(DocWindowRecord* doc) {
    if (VariableCountOf(doc) == 0) return;
    Str255 prompt, name;
    GetAppString(kSavePrompt, prompt);
    GetAppString(kProposedName, name);
    FSRef file;
    // Cancelling the file dialog ends without a message; a failed write shows the OS error.
    if (!ChooseSaveFile(&file, prompt, name)) return;
    if (OSErr err = WriteVariablesFile(&file, doc); err != noErr) ShowOSErrorAlert(err);
}

void LoadVariablesFile(DocWindowRecord* doc, Boolean append) {
    Str255 prompt;
    GetAppString(kVariablesPrompt, prompt);
    FSRef file;
    if (!ChooseOpenFile(kVariablesFileType, &file, prompt)) return;
    VariablesReadReport report;
    // After an OS error there is no report to describe, so only the error is shown.
    if (OSErr err = ReadVariablesFile(&file, doc, append, &report); err != noErr) {
        ShowOSErrorAlert(err);
        return;
    }
    const bool whole = report.problem == kVariablesReadOK;
    // The document counts as changed when an entry was taken. It also counts as changed after a
    // replacing load that read the whole file, even when nothing was taken.
    if (report.taken > 0 || (whole && !append)) MarkDocumentDirty(doc);
    // A whole file with nothing left out needs no message.
    if (whole && report.leftOut == 0) return;
    // One message: what is wrong with the file, what became of the table, what did not fit.
    Str255 message, text, number;
    message[0] = 0;
    // Each part is an item of kVariableErrorTexts with a number put in by ReplaceHash. Parts are
    // joined by one blank, and the append calls are given the buffer's size.
    auto add = [&](SInt16 item, SInt32 value) {
        GetIndString(text, kVariableErrorTexts, item);
        NumToString(value, number);
        ReplaceHash(text, number, 1);
        if (message[0] != 0) AppendCStr(message, sizeof message, " ");
        AppendPStr(message, sizeof message, text);
    };
    if (!whole) {
        // report.problem doubles as the message item and report.entry as its number. A fault at
        // entry 5 after 4 were taken adds the problem text with 5, then kLoadedBeforeText with 4.
        // A kVariablesTrailing problem uses kCountedLoadedText instead, and nothing taken uses
        // kNothingLoadedText.
        add(report.problem, report.entry);
        if (report.taken == 0)
            add(kNothingLoadedText, 0);
        else
            add(report.problem == kVariablesTrailing ? kCountedLoadedText : kLoadedBeforeText, report.taken);
    }
    // Entries that did not fit are reported last, also after a whole file.
    if (report.leftOut > 0) add(kLeftOutText, report.leftOut);
    ShowErrorText(message);
}

void VariablesDialog(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing->variables == nullptr) return;
    // The table and its count are copied by value before anything changes, since both are written
    // back on Cancel.
    const VariableTable saved = *doc->drawing->variables;
    const SInt16 savedCount = doc->drawing->variableCount;
    DialogRef dialog = OpenModalDialog(kVariablesDialog, DialogPositionTable[kVariablesPositionSlot]);
    if (dialog == nullptr) return;
    VariablesState state;
    state.doc = doc;
    // gVars must point at this call's state before the list and the filter are created, because
    // both read it.
    VariablesState* outer = gVars;
    gVars = &state;
    NewDialogList(dialog, kListItem, &state.list, DrawVariablesList, nullptr);
    if (state.list != nullptr) SetListSingleSelection(state.list);
    FillVariablesList(doc, dialog);
    // The text field has the keys first (listFocus starts false), so the list starts inactive.
    if (state.list != nullptr) LActivate(false, state.list);
    SelectItemText(dialog, kTextItem);
    UpdateVariablesItems(dialog);
    SInt16 item = 0;
    for (;;) {
        // Without a list the filter is not installed, since it works on the list through gVars.
        RunModalDialog(dialog, &item, state.list != nullptr ? VariablesDialogFilter : nullptr);
        // Only OK and Cancel end the loop; every other item runs its command and then the buttons
        // are updated.
        if (item == kOK || item == kCancel) break;
        Str255 text;
        GetItemText(dialog, kTextItem, text);
        switch (item) {
        case kAdd:
            AddFromField(doc, dialog, text);
            break;
        case kDelete:
            // state.row comes from the last UpdateVariablesItems, and the bounds check keeps a
            // stale row from reaching DeleteVariable. The same row is then removed from the list,
            // so list rows keep matching table indexes.
            if (state.row >= 0 && state.row < VariableCountOf(doc)) {
                DeleteVariable(doc, state.row);
                LDelRow(1, state.row, state.list);
                SetItemText(dialog, kTextItem, reinterpret_cast<const UInt8*>(""));
                MarkDocumentDirty(doc);
            }
            break;
        case kChange:
            // Change passes the row being replaced to the checker, then updates that entry and its
            // cell in place.
            if (text[0] != 0 && state.row >= 0 && state.row < VariableCountOf(doc) &&
                ValidateVariable(doc, text, dialog, state.row)) {
                ReplaceVariable(doc, state.row, text);
                LSetCell(text + 1, text[0], Cell{state.row, 0}, state.list);
                MarkDocumentDirty(doc);
            }
            break;
        case kLoad:
        case kLoadAppend:
            LoadVariablesFile(doc, item == kLoadAppend);
            // A load may replace or extend the table, so the whole list is rebuilt.
            FillVariablesList(doc, dialog);
            break;
        case kSave:
            SaveVariablesFile(doc);
            break;
        default:
            break;
        }
        UpdateVariablesItems(dialog);
    }
    // Cancel writes the copies back; the list is disposed either way.
    if (item == kCancel) {
        *doc->drawing->variables = saved;
        doc->drawing->variableCount = savedCount;
    }
    if (state.list != nullptr) LDispose(state.list);
    // The outer state is restored before closing. CloseModalDialog is given the same position slot
    // the dialog opened from.
    gVars = outer;
    CloseModalDialog(dialog, &DialogPositionTable[kVariablesPositionSlot]);
}
