// The command field: prompts from the prompt table, the editable one-line text, the evaluation of
// typed values and formulas, and the history of committed inputs.
#include "Tools/CommandField.h"

#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Platform/Clipboard.h"
#include "Platform/MacRoman.h"
#include "Other/Alerts.h"
#include "Model/DocumentRecords.h"
#include "Platform/Events.h"
#include "Platform/MacRoman.h"
#include "Model/Formula.h"
#include "Platform/Menus.h"
#include "Other/NumberFormat.h"
#include "Platform/QuickDraw.h"
#include "Model/SharedUtilities.h"
#include "Tools/StatusArea.h"
#include "Platform/TextObjects.h"
#include "Tools/ToolState.h"
#include "Tools/ToolTables.h"
#include "Model/UndoJournal.h"
#include "Platform/Windows.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <vector>

namespace {

// Numbers for ShowErrorStr128, read from string list 128; kUnreadableCharError is instead an index
// that ShowFormulaError looks up in kFormulaErrorList.
constexpr SInt16 kTooManyValuesMessage = 190; // list 128
constexpr SInt16 kNotAPointMessage = 198;     // list 128
constexpr SInt16 kUnreadableCharError = 4;    // list 10000
constexpr SInt16 kTextFullMessage = 197;      // list 128
// What a text element holds, in UTF-8: the field takes no more.
constexpr size_t kLongestFieldText = 255;
// Items fetched with GetStr128: the first two are the word searched for in a prompt and its
// replacement while snap mode 3 is on; the last two are the texts put into the field as the
// proposed and the alternative answer.
constexpr SInt16 kLiveSnapWordItem = 175;
constexpr SInt16 kLiveSnapReplacementItem = 176;
constexpr SInt16 kProposedAnswerItem = 188;
constexpr SInt16 kAlternativeAnswerItem = 189;
// Cursor numbers chosen by the second flag character of a prompt: '?' gives kPickCursor, '#' gives
// kPointCursor.
constexpr SInt16 kPickCursor = 138;
constexpr SInt16 kPointCursor = 128;
// Strip at the right end of the content width: a click inside it opens the history menu instead of
// placing the caret.
constexpr SInt16 kHistoryButtonWidth = 12;
// A row built the same way as the current tool's row (group times kToolsPerGroup plus tool), so
// ShowToolPrompt can compare it directly; when this tool is current with no pending command, live
// snap is turned on.
constexpr SInt16 kLiveSnapToolRow = 7 * kToolsPerGroup + 8;
// A pendingCommand value whose steps 2 and 3 turn live snap on under snap mode 3.
constexpr SInt16 kLiveSnapPendingCode = 177;

// Every change to the field's text, caret or prompt ends here, so the status area that shows the
// field is drawn again.
void RedrawField(DocWindowRecord* doc) {
    UpdateStatusArea(doc, true);
}

// text is a Pascal string, so text[0] is its length; afterwards 0 <= selStart <= selEnd <= length.
// Example: length 5 with selStart 7 and selEnd 2 becomes 5 and 2, then is swapped to 2 and 5.
void ClampSelection(CommandFieldRecord* f) {
    SInt16 n = f->text[0];
    if (f->selStart < 0) f->selStart = 0;
    if (f->selEnd < 0) f->selEnd = 0;
    if (f->selStart > n) f->selStart = n;
    if (f->selEnd > n) f->selEnd = n;
    if (f->selStart > f->selEnd) std::swap(f->selStart, f->selEnd);
}

// Selection positions are 0-based caret gaps while Pascal characters are 1-based, hence selStart +
// 1 for the first selected character; the caret is left where the selection began.
void DeleteSelection(CommandFieldRecord* f) {
    ClampSelection(f);
    if (f->selEnd > f->selStart) DeletePStr(f->text, f->selStart + 1, f->selEnd - f->selStart);
    f->selEnd = f->selStart;
}

// False when not all of the characters found room.
bool InsertTextAtCaret(CommandFieldRecord* f, const unsigned char* chars, SInt16 count) {
    // The selection is replaced, not kept: it is deleted first, then room is what is left of 255
    // bytes. Example: length 250 and count 10 give room 5, so five characters go in and false is
    // returned; the tail after the caret is shifted right by count before the new characters are
    // copied into the gap.
    DeleteSelection(f);
    SInt16 room = SInt16(255 - f->text[0]);
    const bool whole = count <= room;
    if (count > room) count = room;
    if (count <= 0) return whole;
    std::memmove(f->text + 1 + f->selStart + count, f->text + 1 + f->selStart,
                 size_t(f->text[0] - f->selStart));
    std::memcpy(f->text + 1 + f->selStart, chars, size_t(count));
    f->text[0] = UInt8(f->text[0] + count);
    f->selStart = f->selEnd = SInt16(f->selStart + count);
    return whole;
}

// Only a space and a comma separate words; every other character, '*' and '@' included, belongs to
// a word.
bool IsWordChar(unsigned char c) {
    return c != ' ' && c != ',';
}

// The caret moved by one word: over blanks and separators first, then over the word.
SInt16 WordBoundary(const CommandFieldRecord* f, SInt16 from, bool forward) {
    // Forward looks at text[p + 1], the character after caret p; backward looks at text[p], the
    // one before it. Example: "12, 34" with the caret at 2 moving forward passes ',' and ' ' to
    // reach 4, then "34" to stop at 6.
    SInt16 n = f->text[0];
    SInt16 p = from;
    if (forward) {
        while (p < n && !IsWordChar(f->text[p + 1]))
            ++p;
        while (p < n && IsWordChar(f->text[p + 1]))
            ++p;
    } else {
        while (p > 0 && !IsWordChar(f->text[p]))
            --p;
        while (p > 0 && IsWordChar(f->text[p]))
            --p;
    }
    return p;
}

// The text object's handling of an editing key.
void EditKey(CommandFieldRecord* f, SInt16 special) {
    // Runs only when the window has no text object. With a selection, Right collapses it to its
    // end and Left to its start; without one they move a single character, bounded by 0 and the
    // length. Delete and forward delete widen an empty selection by one character back or ahead,
    // then delete it.
    ClampSelection(f);
    SInt16 n = f->text[0];
    switch (special) {
    case kFieldKeyRight:
        f->selStart = f->selEnd =
            f->selEnd > f->selStart ? f->selEnd : SInt16(std::min<int>(f->selEnd + 1, n));
        break;
    case kFieldKeyLeft:
        f->selStart = f->selEnd =
            f->selEnd > f->selStart ? f->selStart : SInt16(std::max(f->selStart - 1, 0));
        break;
    case kFieldKeyWordRight:
        f->selStart = f->selEnd = WordBoundary(f, f->selEnd, true);
        break;
    case kFieldKeyWordLeft:
        f->selStart = f->selEnd = WordBoundary(f, f->selStart, false);
        break;
    case kFieldKeyDelete:
        if (f->selEnd == f->selStart && f->selStart > 0) --f->selStart;
        DeleteSelection(f);
        break;
    case kFieldKeyForwardDelete:
        if (f->selEnd == f->selStart && f->selEnd < n) ++f->selEnd;
        DeleteSelection(f);
        break;
    default:
        break;
    }
}

// The field's text lives in its text object when the window has one, else in the record.
bool HasTextObject(const CommandFieldRecord* f) {
    // Decides which of the two copies every editing path works on; the record's copy is still kept
    // in step through SyncFromObject.
    return TextObjectIsValid(f->textObject);
}

// Reads the text object back into the record's copy of the text and selection.
void SyncFromObject(CommandFieldRecord* f) {
    // A closed field keeps the record's copy untouched, so its text survives while the object is
    // hidden; callers sync before reading text or selection so they see what was typed in the
    // object.
    if (!f->open || !HasTextObject(f)) return;
    GetTextObjectText(f->textObject, f->text);
    SInt32 start = 0, end = 0;
    GetTextObjectSelection(f->textObject, &start, &end);
    f->selStart = SInt16(start);
    f->selEnd = SInt16(end);
    ClampSelection(f);
}

// The record's caret and selection shown in the text object, whose text stays as it is: it keeps
// the signs the record's encoding lacks, one character to each of its own.
void ShowFieldCaret(CommandFieldRecord* f) {
    ClampSelection(f);
    if (!HasTextObject(f)) return;
    // The object counts positions in UTF-16 units, the record in single-byte characters: a 4-byte
    // UTF-8 sequence (lead byte 0xF0 or above) is two units, every shorter one is one. Example:
    // with an emoji as the second character, a caret after two characters becomes 1 + 2 = 3 units.
    const std::string utf8 = GetTextObjectUTF8Text(f->textObject);
    auto unitsBefore = [&utf8](SInt16 characters) {
        SInt32 units = 0;
        size_t at = 0;
        for (SInt16 n = 0; n < characters && at < utf8.size(); ++n) {
            const UInt8 lead = UInt8(utf8[at]);
            units += lead >= 0xF0 ? 2 : 1;
            at += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        return units;
    };
    SetTextObjectSelection(f->textObject, f->textFrame, unitsBefore(f->selStart), unitsBefore(f->selEnd));
}

// Unlike ShowFieldCaret this replaces the object's text with the record's bytes, so a sign only
// the object held is gone; the selection is passed through without converting to UTF-16 units.
void SyncToObject(CommandFieldRecord* f) {
    if (!HasTextObject(f)) return;
    SetTextObjectText(f->textObject, f->textFrame, f->text + 1, f->text[0], 0);
    SetTextObjectSelection(f->textObject, f->textFrame, f->selStart, f->selEnd);
}

// The field as it was before an input, to be put back when the input makes the text too long.
struct FieldBefore {
    // The object's exact UTF-8 text and its own selection in UTF-16 units, kept apart from the
    // record's text and selection so either copy can be restored as it was.
    std::string utf8;
    SInt32 objectStart = 0, objectEnd = 0;
    Str255 text;
    SInt16 selStart = 0, selEnd = 0;
};

FieldBefore KeepField(CommandFieldRecord* f) {
    // Syncing first makes the record's copy match the object before both are saved.
    SyncFromObject(f);
    FieldBefore b;
    if (HasTextObject(f)) {
        b.utf8 = GetTextObjectUTF8Text(f->textObject);
        GetTextObjectSelection(f->textObject, &b.objectStart, &b.objectEnd);
    }
    AssignStr255(b.text, f->text);
    b.selStart = f->selStart;
    b.selEnd = f->selEnd;
    return b;
}

// The field already told that it is full: further keys only beep until something fits again.
const CommandFieldRecord* gToldFull = nullptr;

// gToldFull remembers only the last field that showed the message; TakeBackOverlong clears it as
// soon as an input fits, so the message appears again on the next overflow.
void TellTextFull(const CommandFieldRecord* f) {
    if (gToldFull == f) {
        SysBeep(1);
        return;
    }
    gToldFull = f;
    ShowErrorStr128(kTextFullMessage);
}

// An input that left the text longer than an element holds (or that found no room) is taken back
// whole, and the user is told: nothing typed or pasted is dropped without a word.
void TakeBackOverlong(CommandFieldRecord* f, const FieldBefore& before, bool fitted) {
    // Length is measured in UTF-8 bytes, as element texts are kept, not in the record's
    // characters. Example: 100 characters that each take three bytes in UTF-8 are 300 bytes, above
    // kLongestFieldText, so the input is taken back although the record holds only 100 characters.
    const size_t size =
        HasTextObject(f) ? GetTextObjectUTF8Text(f->textObject).size() : PStrToUTF8(f->text).size();
    if (fitted && size <= kLongestFieldText) {
        if (gToldFull == f) gToldFull = nullptr;
        return;
    }
    // The copy that was edited is restored: the object's UTF-8 text and selection, then read back
    // into the record, or the record's text and selection alone.
    if (HasTextObject(f)) {
        SetTextObjectUTF8Text(f->textObject, before.utf8);
        SetTextObjectSelection(f->textObject, f->textFrame, before.objectStart, before.objectEnd);
        SyncFromObject(f);
    } else {
        AssignStr255(f->text, before.text);
        f->selStart = before.selStart;
        f->selEnd = before.selEnd;
    }
    TellTextFull(f);
}

// Bytes of UTF-8 before the character at a UTF-16 position (what the text object counts in).
size_t UTF8OffsetOf(const std::string& utf8, SInt32 units) {
    // Inverse of the count in ShowFieldCaret: walks lead bytes, adding two units for a 4-byte
    // sequence and one otherwise. Example: "éx" with 1 unit gives 2 bytes; the result is clamped
    // to the string's size when a truncated sequence would run past it.
    size_t at = 0;
    for (SInt32 n = 0; at < utf8.size() && n < units;) {
        const UInt8 lead = UInt8(utf8[at]);
        n += lead >= 0xF0 ? 2 : 1;
        at += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    return std::min(at, utf8.size());
}

void SetFieldText(CommandFieldRecord* f, ConstStr255Param text) {
    // The whole text ends up selected, so the next typed character replaces it.
    AssignStr255(f->text, text);
    f->selStart = 0;
    f->selEnd = f->text[0];
    SyncToObject(f);
}

// A key for the text object: the character as the shell adjusted it, or the editing key. A character
// the record's encoding lacks goes on with the key that typed it.
void KeyToObject(CommandFieldRecord* f, SInt16 special, unsigned char c, const EventRecord* typed = nullptr) {
    // A key event is built for the object: the editing keys are turned into arrow or delete key
    // codes and characters, and the word moves add cmdKey.
    EventRecord e{};
    e.what = keyDown;
    e.modifiers = btnState;
    UInt8 keyCode = 0;
    switch (special) {
    case kFieldKeyRight:
        keyCode = kKeyCodeRightArrow, c = kRightArrowCharCode;
        break;
    case kFieldKeyLeft:
        keyCode = kKeyCodeLeftArrow, c = kLeftArrowCharCode;
        break;
    case kFieldKeyWordRight:
        keyCode = kKeyCodeRightArrow, c = kRightArrowCharCode, e.modifiers |= cmdKey;
        break;
    case kFieldKeyWordLeft:
        keyCode = kKeyCodeLeftArrow, c = kLeftArrowCharCode, e.modifiers |= cmdKey;
        break;
    case kFieldKeyForwardDelete:
        keyCode = kKeyCodeForwardDelete, c = kDeleteCharCode;
        break;
    case kFieldKeyDelete:
        keyCode = kKeyCodeDelete, c = kBackspaceCharCode;
        break;
    default:
        break;
    }
    // Key code in bits 8 to 15 and character in the low byte, as the object reads keyDown
    // messages.
    e.message = (unsigned long)(keyCode) << 8 | c;
    // When the real event typed this same character it is passed on whole, so the object sees the
    // actual key and can insert a sign the record's single byte cannot hold.
    if (typed != nullptr && (typed->what == keyDown || typed->what == autoKey) &&
        EventCharCode(*typed) == c) {
        e.message = typed->message;
        e.what = typed->what;
    }
    TextObjectKeyDown(f->textObject, &e);
    SyncFromObject(f);
}

// Opens the field, empty, in a text object made once for the window and kept for its life.
void OpenField(DocWindowRecord* doc, CommandFieldRecord* f) {
    // Without a window only the flag is set, and editing stays in the record.
    f->open = true;
    if (doc->window == nullptr) return;
    if (!HasTextObject(f)) {
        DrawingRecord* d = doc->drawing;
        SetPortWindowPort(doc->window);
        // The frame starts just right of the prompt's width and runs from the message line to the
        // content bottom; a destination 16000 wide keeps the text on one line. If creation fails
        // the field stays open and edits the record's copy.
        Rect frame{SInt16(d->layout.messageLineTop + 2), SInt16(StringWidth(f->prompt) + 2),
                   SInt16(d->layout.contentHeight - 1), SInt16(d->layout.contentWidth - 16)};
        Rect destination = frame;
        destination.right = SInt16(destination.left + 16000);
        TXNObject object = nullptr;
        if (NewTextObject(&object, &f->textFrame, doc->window, &frame, &destination, doc->settings->textSize,
                          true) != noErr)
            return;
        f->textObject = object;
        TextFont(0);
        TextSize(12);
    }
    SyncToObject(f);
    ShowTextObject(f->textObject, true);
    FocusTextObject(f->textObject, f->textFrame);
}

void CloseField(CommandFieldRecord* f) {
    // The record's copy is pushed into the object before it is hidden, so a later open shows the
    // same text.
    f->open = false;
    if (!HasTextObject(f)) return;
    SyncToObject(f);
    ShowTextObject(f->textObject, false);
}

// The document's formula variables as a chain of records, evaluated once.
struct VariableChain {
    // Record order follows the document's entries. The next pointers are linked only after every
    // push_back, because growing the vector would move the records and leave earlier pointers
    // dangling.
    std::vector<VariableRecord> records;

    explicit VariableChain(const DocWindowRecord* doc) {
        const DrawingRecord* d = doc->drawing;
        if (d->variables == nullptr) return;
        // Each entry is "name=formula". Entries shorter than three bytes or with '=' before
        // position 2 are skipped; names are cut to 63 bytes. Example: "r=5" has eq 2, giving name
        // "r" and formula "5".
        SInt16 count = d->variableCount;
        if (count > kVariableCapacity) count = kVariableCapacity;
        for (SInt16 i = 0; i < count; ++i) {
            const unsigned char* entry = d->variables->entries[i];
            SInt16 eq = PosChar('=', entry);
            if (entry[0] < 3 || eq < 2) continue;
            VariableRecord r{};
            SInt16 nameLength = SInt16(eq - 1 > 63 ? 63 : eq - 1);
            std::memcpy(r.name + 1, entry + 1, size_t(nameLength));
            r.name[0] = UInt8(nameLength);
            CopySubStr(r.formula, entry, eq + 1, entry[0] - eq);
            records.push_back(r);
        }
        for (size_t i = 0; i + 1 < records.size(); ++i)
            records[i].next = &records[i + 1];
        if (!records.empty()) {
            SInt16 index, error, position;
            // Errors from evaluating the chain are not read here; a formula that uses a variable
            // is still parsed and evaluated by its caller.
            EvalFormulaChain(&records[0], &index, &error, &position);
        }
    }
    VariableRecord* first() { return records.empty() ? nullptr : &records[0]; }
};

// The error number is an index into kFormulaErrorList, the same numbers the parser and evaluator
// report.
void ShowFormulaError(SInt16 error) {
    Str255 text;
    GetIndString(text, kFormulaErrorList, error);
    ShowErrorText(text);
}

} // namespace

// The given text is placed before the current prompt; a null or empty text changes nothing.
void CommandFieldPrefixPrompt(DocWindowRecord* doc, ConstStr255Param text) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || text == nullptr || text[0] == 0) return;
    Str255 prompt;
    AssignStr255(prompt, text);
    AppendPStr(prompt, sizeof(Str255), f->prompt);
    AssignStr255(f->prompt, prompt);
    RedrawField(doc);
}

void ShowToolPrompt(DocWindowRecord* doc) {
    // Clears the field and works out the prompt for the pending command and step, or for the
    // current tool when no command is pending.
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    DrawingRecord* d = doc->drawing;
    f->text[0] = 0;
    f->selStart = f->selEnd = 0;

    SInt16 row = d->toolInput.pendingCommand != 0
                     ? d->toolInput.pendingCommand
                     : SInt16(CurrentToolGroup() * kToolsPerGroup + CurrentTool());
    SInt16 snapMode = doc->settings->snapMode;
    UInt16 item = ToolPromptNumber(row, snapMode, d->toolInput.pendingStep);
    Str255 prompt;
    prompt[0] = 0;
    if (item != kNoPrompt) GetIndString(prompt, kPromptList, SInt16(item));

    f->inputKind = kInputNone;
    f->promptCursor = -1;
    f->liveSnap = false;
    // A prompt string holds an input-kind digit, a cursor flag and then the shown text. Example:
    // "3?Pick" gives kind 3, the pick cursor and the prompt "Pick". A digit outside kInputNone to
    // kInputTextFont gives no input; a string under three bytes gives no prompt and no input.
    if (prompt[0] >= 3) {
        SInt16 kind = SInt16(prompt[1] - '0');
        f->inputKind = kind >= kInputNone && kind <= kInputTextFont ? kind : SInt16(kInputNone);
        switch (prompt[2]) {
        case 'P':
            f->promptCursor = 0;
            break;
        case '?':
            f->promptCursor = kPickCursor;
            break;
        case '#':
            f->promptCursor = kPointCursor;
            break;
        default:
            break;
        }
        DeletePStr(prompt, 1, 3);
    } else {
        prompt[0] = 0;
    }
    // Under snap mode 3 the first occurrence of the word is swapped for the replacement: the word
    // is deleted, the part after it saved as tail, the prompt cut before it, then the replacement
    // and tail appended. Live snap is also turned on for the pending command's steps 2 and 3 and
    // for the live-snap tool row.
    if (snapMode == 3) {
        Str255 word, replacement;
        GetStr128(kLiveSnapWordItem, word);
        SInt16 at = word[0] > 0 ? PosPStr(word, prompt) : 0;
        if (at > 0) {
            f->liveSnap = true;
            GetStr128(kLiveSnapReplacementItem, replacement);
            DeletePStr(prompt, at, word[0]);
            Str255 tail;
            CopySubStr(tail, prompt, at, prompt[0] - at + 1);
            prompt[0] = UInt8(at - 1);
            AppendPStr(prompt, sizeof(Str255), replacement);
            AppendPStr(prompt, sizeof(Str255), tail);
        }
        if (d->toolInput.pendingCommand == kLiveSnapPendingCode &&
            (d->toolInput.pendingStep == 2 || d->toolInput.pendingStep == 3))
            f->liveSnap = true;
        if (d->toolInput.pendingCommand == 0 && row == kLiveSnapToolRow) f->liveSnap = true;
    }
    AssignStr255(f->prompt, prompt);
    // A typing font chosen for a text-with-font input is dropped once another kind of input is
    // prompted.
    if (f->inputKind != kInputTextFont && f->typingFont != 0) CommandFieldSetTypingFont(doc, 0);
    // The field opens only when the prompt asks for input; otherwise it is hidden and keys other
    // than undo are ignored.
    if (f->inputKind != kInputNone)
        OpenField(doc, f);
    else
        CloseField(f);
    RedrawField(doc);
}

// value is 0 whenever false is returned. The formula globals are set before each parse:
// FormulaAngleFactor converts degrees to radians, and FormulaError is cleared so that only this
// evaluation's error is seen. A null doc parses with no variables.
Boolean EvaluateFormulaText(const DocWindowRecord* doc, ConstStr255Param text, Float64* value) {
    *value = 0;
    if (text[0] == 0) return false;
    std::optional<VariableChain> variables;
    if (doc != nullptr) variables.emplace(doc);
    FormulaPi = M_PI;
    FormulaAngleFactor = M_PI / 180.0;
    FormulaError = 0;
    FormulaList* list = NewFormulaList();
    SInt16 parseError = 0, position = 0;
    ParseFormula(list, text, &parseError, &position, variables ? variables->first() : nullptr);
    Float64 v = parseError == 0 ? EvalFormulaAt(list, 0) : 0;
    const bool ok = parseError == 0 && FormulaError == 0;
    DisposeFormulaList(list);
    if (ok) *value = v;
    return ok;
}

// skip is the number of leading characters passed over, with a negative skip the same as 0.
// valueCount ends as -1 for an empty field, 0 after any error, otherwise the number of values
// stored.
void EvaluateCommandField(DocWindowRecord* doc, SInt16 skip) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    SyncFromObject(f);
    Str255 text;
    AssignStr255(text, f->text);
    if (text[0] == 0) {
        f->valueCount = -1;
        return;
    }
    VariableChain variables(doc);
    f->valueCount = 0;
    // Whole numbers only: a decimal point is refused where it stands, not read as a fraction.
    if (f->inputKind == kInputIntegers) {
        // The caret is placed just before the offending point: i - 1 is the 0-based gap before the
        // 1-based character i.
        for (SInt16 i = SInt16(skip < 0 ? 1 : skip + 1); i <= text[0]; ++i) {
            if (text[i] != '.') continue;
            f->selStart = f->selEnd = SInt16(i - 1);
            ShowFieldCaret(f);
            ShowFormulaError(kUnreadableCharError);
            return;
        }
    }
    bool relative = false;
    SInt16 pos = SInt16(skip < 0 ? 1 : skip + 1); // 1-based start of the next value
    SInt16 error = 0, errorAt = 0;
    while (pos <= text[0] && error == 0) {
        SInt16 end = pos;
        // Values run up to the next comma or the end. Example: "3,*4" gives "3" from positions 1
        // to 1, then, from position 3, a '*' marking the value relative and "4" read from position
        // 4.
        while (end <= text[0] && text[end] != ',')
            ++end;
        SInt16 start = pos;
        if (text[start] == '*' || text[start] == '@') {
            relative = true;
            ++start;
        }
        Str255 value;
        CopySubStr(value, text, start, end - start);
        pos = SInt16(end + 1);
        // Checked before parsing, so the value that would be one past kTypedValueCapacity is never
        // evaluated.
        if (f->valueCount == kTypedValueCapacity) {
            // A step takes at most four values; a fifth is refused, never stored.
            f->valueCount = 0;
            f->selStart = SInt16(start - 1);
            f->selEnd = f->selStart;
            ShowFieldCaret(f);
            ShowErrorStr128(kTooManyValuesMessage);
            return;
        }
        FormulaPi = M_PI;
        FormulaAngleFactor = M_PI / 180.0;
        FormulaError = 0;
        FormulaList* list = NewFormulaList();
        SInt16 parseError = 0, position = 0;
        ParseFormula(list, value, &parseError, &position, variables.first());
        if (parseError != 0) {
            error = parseError;
            // The parser's 1-based position inside the value is turned into a 0-based caret in the
            // whole field. Example: a value starting at 3 with an error at its position 2 puts the
            // caret at 3.
            errorAt = SInt16(start - 1 + (position > 0 ? position - 1 : 0));
        } else {
            Float64 v = EvalFormulaAt(list, 0);
            if (FormulaError != 0) {
                error = FormulaError;
                errorAt = SInt16(start - 1);
            } else {
                f->values[f->valueCount] = v;
                f->relative[f->valueCount] = relative;
                ++f->valueCount;
            }
        }
        DisposeFormulaList(list);
    }
    // Any error throws away the values already read, so the caller sees none, and leaves the caret
    // at the fault.
    if (error != 0) {
        f->valueCount = 0;
        f->selStart = f->selEnd = errorAt;
        ShowFieldCaret(f);
        ShowFormulaError(error);
    }
}

void RefuseTypedPoint(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    SyncFromObject(f);
    // The caret where the values go wrong: after the second, or at the end of a single one.
    SInt16 at = f->text[0];
    for (SInt16 i = 1, commas = 0; i <= f->text[0]; ++i)
        if (f->text[i] == ',' && ++commas == 2) {
            at = i;
            break;
        }
    f->valueCount = 0;
    f->selStart = f->selEnd = at;
    ShowFieldCaret(f);
    ShowErrorStr128(kNotAPointMessage);
}

void CommitCommandField(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    SyncFromObject(f);
    Str255 text;
    AssignStr255(text, f->text);
    // Text inputs are not evaluated and report valueCount -1, as does an empty field.
    if (text[0] != 0 && f->inputKind != kInputText && f->inputKind != kInputTextFont)
        EvaluateCommandField(doc, 0);
    else
        f->valueCount = -1;
    if (text[0] == 0) return;
    // The newest entry is kept last. A text already in the history is taken out and re-added at
    // the end; when the history is full the oldest, at index 0, is dropped first.
    SInt16 n = f->historyCount;
    if (n > kCommandHistoryCapacity) n = kCommandHistoryCapacity;
    for (SInt16 i = 0; i < n; ++i) {
        if (EqualPStr(f->history[i], text)) {
            for (SInt16 j = i; j + 1 < n; ++j)
                AssignStr255(f->history[j], f->history[j + 1]);
            --n;
            break;
        }
    }
    if (n == kCommandHistoryCapacity) {
        for (SInt16 j = 0; j + 1 < n; ++j)
            AssignStr255(f->history[j], f->history[j + 1]);
        --n;
    }
    AssignStr255(f->history[n], text);
    f->historyCount = SInt16(n + 1);
    // The status bar chrome is drawn again only when the history gets its first entry.
    if (f->historyCount == 1) DrawStatusBarChrome(doc);
}

void CommandFieldKey(DocWindowRecord* doc, SInt16 character, SInt16 special, const EventRecord* event) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    // Undo works even when the prompt takes no input.
    if (special == kFieldKeyUndo) {
        UndoLastStep(doc);
        return;
    }
    if (f->inputKind == kInputNone) return;
    if (special == kFieldKeyChar) {
        unsigned char c = UInt8(character);
        bool accept = false;
        // Values take every sign too: one the formulas cannot read is refused with the whole input
        // when it is committed, where the user sees it, never dropped while typing.
        switch (f->inputKind) {
        case kInputText:
        case kInputTextFont:
        case kInputIntegers:
        case kInputValues:
            // Kinds not listed here take no typed characters; control characters below 32 are
            // never inserted.
            accept = c > 31;
            break;
        default:
            break;
        }
        if (accept) {
            // The field is saved before the key so that an input that makes the text too long is
            // taken back whole.
            const FieldBefore before = KeepField(f);
            bool fitted = true;
            if (HasTextObject(f))
                KeyToObject(f, kFieldKeyChar, c, event);
            else
                fitted = InsertTextAtCaret(f, &c, 1);
            TakeBackOverlong(f, before, fitted);
            RedrawField(doc);
        }
        return;
    }
    switch (special) {
    case kFieldKeyRight:
    case kFieldKeyLeft:
    case kFieldKeyForwardDelete:
    case kFieldKeyDelete:
    case kFieldKeyWordLeft:
    case kFieldKeyWordRight:
        if (HasTextObject(f))
            KeyToObject(f, special, 0);
        else
            EditKey(f, special);
        RedrawField(doc);
        break;
    case kFieldKeyReturn:
        CommitCommandField(doc);
        break;
    case kFieldKeyHistoryBack:
    case kFieldKeyHistoryForward: {
        // History back rotates the entries right and forward rotates them left; either way
        // history[n - 1] is shown. Example: [A, B, C] back becomes [C, A, B] showing B; forward
        // becomes [B, C, A] showing A.
        SInt16 n = std::min<SInt16>(f->historyCount, kCommandHistoryCapacity);
        if (n <= 0) break;
        Str255 moved;
        if (special == kFieldKeyHistoryBack) {
            AssignStr255(moved, f->history[n - 1]);
            for (SInt16 j = SInt16(n - 1); j > 0; --j)
                AssignStr255(f->history[j], f->history[j - 1]);
            AssignStr255(f->history[0], moved);
        } else {
            AssignStr255(moved, f->history[0]);
            for (SInt16 j = 0; j + 1 < n; ++j)
                AssignStr255(f->history[j], f->history[j + 1]);
            AssignStr255(f->history[n - 1], moved);
        }
        CommandFieldSetText(doc, f->history[n - 1]);
        break;
    }
    default:
        break;
    }
}

void CommandFieldClick(DocWindowRecord* doc, const EventRecord* event) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || event == nullptr) return;
    DrawingRecord* d = doc->drawing;
    Point local = event->where;
    if (doc->window != nullptr) {
        SetPortWindowPort(doc->window);
        GlobalToLocal(&local);
    }
    SInt16 right = d->layout.contentWidth;
    // Clicks left of the history strip place the caret; clicks on the strip open the history menu.
    if (local.h < right - kHistoryButtonWidth) {
        if (f->inputKind == kInputNone) return;
        if (HasTextObject(f)) {
            TextObjectClick(f->textObject, event);
            SyncFromObject(f);
            return;
        }
        // The caret goes to the character boundary nearest the click.
        SInt16 x = SInt16(StringWidth(f->prompt) + 2);
        // Without a text object, each gap from 0 to the length is measured from just right of the
        // prompt and the closest to the click wins; a tie keeps the earlier gap.
        SInt16 best = 0, bestDistance = SInt16(std::abs(local.h - x));
        for (SInt16 i = 1; i <= f->text[0]; ++i) {
            SInt16 w = SInt16(x + TextWidth(f->text + 1, 0, i));
            if (std::abs(local.h - w) < bestDistance) {
                best = i;
                bestDistance = SInt16(std::abs(local.h - w));
            }
        }
        f->selStart = f->selEnd = best;
        RedrawField(doc);
        return;
    }
    // Entries are listed oldest first; PopUpMenuSelect returns the menu id in the high word and
    // the item in the low word, and only an item from this menu and within the history is taken.
    SInt16 n = std::min<SInt16>(f->historyCount, kCommandHistoryCapacity);
    if (n <= 0) return;
    Str255 title;
    title[0] = 0;
    MenuRef menu = NewMenu(kHistoryMenuId, title);
    if (menu == nullptr) return;
    for (SInt16 i = 0; i < n; ++i)
        AppendMenuItemText(menu, f->history[i]);
    InsertMenu(menu, -1);
    Point corner{d->layout.messageLineTop, right};
    if (doc->window != nullptr) LocalToGlobal(&corner);
    SInt32 chosen = PopUpMenuSelect(menu, corner.v, corner.h, 0);
    SInt16 item = SInt16(chosen & 0xFFFF);
    if ((chosen >> 16) == kHistoryMenuId && item >= 1 && item <= n)
        CommandFieldSetText(doc, f->history[item - 1]);
    // The menu is removed and disposed whether or not an item was chosen.
    DeleteMenu(kHistoryMenuId);
    DisposeMenu(menu);
}

void SplitCommandFieldPair(DocWindowRecord* doc, Str255 first, Str255 second) {
    // Both parts start empty; the split is at the first comma, and without one the second part
    // stays empty.
    first[0] = second[0] = 0;
    if (CommandFieldOf(doc) == nullptr) return;
    // In UTF-8, as element texts are kept: the field's own encoding lacks signs a text may hold.
    const std::string text = CommandFieldUTF8Text(doc);
    const size_t comma = text.find(',');
    // A part is cut to 255 bytes, then moved back while the byte at the cut is a continuation byte
    // (10xxxxxx), so the last character is never split.
    auto put = [](StringPtr out, std::string_view part) {
        size_t n = std::min<size_t>(part.size(), 255);
        while (n > 0 && n < part.size() && (UInt8(part[n]) & 0xC0) == 0x80) // never a character split
            --n;
        out[0] = UInt8(n);
        std::memcpy(out + 1, part.data(), n);
    };
    put(first, std::string_view(text).substr(0, comma));
    if (comma != std::string::npos) put(second, std::string_view(text).substr(comma + 1));
}

Boolean IsCommandFieldChar(unsigned char c, Boolean decimalForbidden) {
    // Letters, digits, a point unless forbidden, and the listed formula signs, space included, are
    // accepted.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c == '.') return !decimalForbidden;
    static const char kFormulaChars[] = ",@-+*/^()_[]{}'\" ";
    // c != 0 is needed because strchr would find the string's terminator for a zero character.
    return c != 0 && std::strchr(kFormulaChars, c) != nullptr;
}

void SetPortTypingFont(DocWindowRecord* doc) {
    if (doc == nullptr || doc->window == nullptr) return;
    SetPortWindowPort(doc->window);
    CommandFieldRecord* f = doc->drawing->commandField;
    // The typing font is only used for a text-with-font input while tool group 3 is current,
    // falling back to the document's text font when none was chosen; otherwise the port gets font
    // 0.
    bool textTool = f != nullptr && f->inputKind == kInputTextFont && CurrentToolGroup() == 3;
    TextFont(textTool ? (f->typingFont != 0 ? f->typingFont : doc->settings->textFont) : 0);
}

std::string CommandFieldUTF8Text(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return {};
    // The object's text is used only while the field is open, since a closed field keeps its text
    // in the record.
    if (f->open && HasTextObject(f)) return GetTextObjectUTF8Text(f->textObject);
    return PStrToUTF8(f->text);
}

void CommandFieldPutUTF8(DocWindowRecord* doc, ConstStr255Param utf8) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    // The record gets the text in its own encoding, cut to 255 bytes; an open field's object gets
    // the exact UTF-8, and the whole text is selected, 32767 standing for beyond any end.
    std::string_view text(reinterpret_cast<const char*>(utf8 + 1), utf8[0]);
    Str255 roman;
    UTF8ToPStr(text, roman, 255);
    SetFieldText(f, roman);
    if (f->open && HasTextObject(f)) {
        SetTextObjectUTF8Text(f->textObject, std::string(text));
        SyncFromObject(f);
        f->selStart = 0;
        f->selEnd = f->text[0];
        SetTextObjectSelection(f->textObject, f->textFrame, 0, 32767);
    }
    RedrawField(doc);
}

void CommandFieldSetTypingFont(DocWindowRecord* doc, SInt16 font) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr) return;
    // Stored even without an object; 0 means no chosen typing font.
    f->typingFont = font;
    if (HasTextObject(f)) SetTextObjectFont(f->textObject, font, doc->settings->textSize);
}

void ResetPortFont(DocWindowRecord* doc) {
    if (doc == nullptr || doc->window == nullptr) return;
    SetPortWindowPort(doc->window);
    TextFont(0);
}

// The field's selection as typed, in UTF-8.
std::string SelectedUTF8(const CommandFieldRecord* f) {
    // Assumes a text object: its selection in UTF-16 units is turned into UTF-8 byte offsets
    // before the selected part is cut out.
    const std::string text = GetTextObjectUTF8Text(f->textObject);
    SInt32 start = 0, end = 0;
    GetTextObjectSelection(f->textObject, &start, &end);
    const size_t from = UTF8OffsetOf(text, start);
    return text.substr(from, UTF8OffsetOf(text, end) - from);
}

// The Edit menu on the field, on the text object where the window has one: it keeps the signs the
// record's encoding lacks. A pasted text is cut to the room left at a character boundary, and the user
// told when it was.
void CommandFieldCut(DocWindowRecord* doc) {
    // The object's selection goes to the scrap as UTF-8; the record's goes as its own single-byte
    // text, then is deleted.
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open) return;
    SyncFromObject(f);
    if (f->selEnd <= f->selStart) return;
    if (HasTextObject(f)) {
        const std::string cut = SelectedUTF8(f);
        PutScrapData(Size(cut.size()), kScrapFlavorUTF8, cut.data());
        TextObjectClear(f->textObject);
        SyncFromObject(f);
    } else {
        PutScrapData(f->selEnd - f->selStart, kScrapFlavorText, f->text + 1 + f->selStart);
        DeleteSelection(f);
    }
    RedrawField(doc);
}

// The same choice of scrap flavour as cutting, leaving the text unchanged.
void CommandFieldCopy(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open) return;
    SyncFromObject(f);
    if (f->selEnd <= f->selStart) return;
    if (HasTextObject(f)) {
        const std::string copied = SelectedUTF8(f);
        PutScrapData(Size(copied.size()), kScrapFlavorUTF8, copied.data());
    } else {
        PutScrapData(f->selEnd - f->selStart, kScrapFlavorText, f->text + 1 + f->selStart);
    }
}

void CommandFieldPaste(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open || !ScrapHasText()) return;
    SyncFromObject(f);
    // More than a full field can take, so that a cut is seen and told.
    std::string text = GetScrapTextUTF8(4 * 255 + 4);
    // One line: a pasted text ends at its first line break.
    text = text.substr(0, text.find_first_of("\r\n"));
    // If the text holds no line break, find_first_of returns npos and the whole text is kept.
    bool whole = true;
    if (HasTextObject(f)) {
        // The object keeps what the system encoding lacks, for texts; as much as a text holds.
        const std::string before = GetTextObjectUTF8Text(f->textObject);
        // kept is the bytes left once the selection is replaced. Example: 250 bytes with 10
        // selected and 20 pasted gives 240 + 20 = 260, more than kLongestFieldText, so the user is
        // told.
        SInt32 start = 0, end = 0;
        GetTextObjectSelection(f->textObject, &start, &end);
        const size_t kept = before.size() - (UTF8OffsetOf(before, end) - UTF8OffsetOf(before, start));
        whole = kept + text.size() <= kLongestFieldText;
        TextObjectInsertUTF8(f->textObject, text, Size(kLongestFieldText));
        SyncFromObject(f);
    } else {
        // Not whole when the insert found too little room or the converted text itself was longer
        // than 255 bytes.
        std::string chars = UTF8ToMacRoman(text);
        whole = InsertTextAtCaret(f, reinterpret_cast<const unsigned char*>(chars.data()),
                                  SInt16(std::min<size_t>(chars.size(), 255))) &&
                chars.size() <= 255;
    }
    if (!whole) TellTextFull(f);
    RedrawField(doc);
}

// Deletes the selection without touching the scrap.
void CommandFieldClear(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open) return;
    if (HasTextObject(f))
        TextObjectClear(f->textObject);
    else
        DeleteSelection(f);
    SyncFromObject(f);
    RedrawField(doc);
}

void CommandFieldSelectAll(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open) return;
    if (HasTextObject(f)) {
        TextObjectSelectAll(f->textObject);
        SyncFromObject(f);
    } else {
        f->selStart = 0;
        f->selEnd = f->text[0];
    }
    RedrawField(doc);
}

// Ignored when the field is closed, like CommandFieldSetText.
void CommandFieldPutString(DocWindowRecord* doc, ConstStr255Param text) {
    CommandFieldSetText(doc, text);
}

namespace {

// A comma goes before the number only when the text already holds something, giving
// comma-separated values; the number of decimals comes from the document's settings.
void AppendNumber(DocWindowRecord* doc, Str255 text, Float64 value) {
    Str255 n;
    FormatReal(value, doc->settings->decimals, n);
    if (text[0] > 0) AppendChar(text, sizeof(Str255), ',');
    AppendPStr(text, sizeof(Str255), n);
}

// Same separator rule as AppendNumber, with a pad width of 1.
void AppendInteger(Str255 text, SInt32 value) {
    Str255 n;
    NumToPaddedStr(value, 1, n);
    if (text[0] > 0) AppendChar(text, sizeof(Str255), ',');
    AppendPStr(text, sizeof(Str255), n);
}

} // namespace

// The setters build a comma-separated text and show it whole and selected, in an open field only.
void CommandFieldSetInteger(DocWindowRecord* doc, SInt32 value) {
    Str255 t{0};
    AppendInteger(t, value);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetNumber(DocWindowRecord* doc, Float64 value) {
    Str255 t{0};
    AppendNumber(doc, t, value);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetPair(DocWindowRecord* doc, Float64 a, Float64 b) {
    Str255 t{0};
    AppendNumber(doc, t, a);
    AppendNumber(doc, t, b);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetTriple(DocWindowRecord* doc, Float64 a, Float64 b, Float64 c) {
    Str255 t{0};
    AppendNumber(doc, t, a);
    AppendNumber(doc, t, b);
    AppendNumber(doc, t, c);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetIntTriple(DocWindowRecord* doc, SInt32 a, SInt32 b, SInt32 c) {
    Str255 t{0};
    AppendInteger(t, a);
    AppendInteger(t, b);
    AppendInteger(t, c);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetNumberInt(DocWindowRecord* doc, Float64 a, SInt32 b) {
    Str255 t{0};
    AppendNumber(doc, t, a);
    AppendInteger(t, b);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetPairInt(DocWindowRecord* doc, Float64 a, Float64 b, SInt32 c) {
    Str255 t{0};
    AppendNumber(doc, t, a);
    AppendNumber(doc, t, b);
    AppendInteger(t, c);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetChar(DocWindowRecord* doc, unsigned char c) {
    Str255 t;
    CharToPStr(t, c);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetSTR128(DocWindowRecord* doc) {
    Str255 t;
    GetStr128(kProposedAnswerItem, t);
    CommandFieldSetText(doc, t);
}

void CommandFieldSetSTR128Alt(DocWindowRecord* doc) {
    Str255 t;
    GetStr128(kAlternativeAnswerItem, t);
    CommandFieldSetText(doc, t);
}

// Only the first letters are compared, with a to z folded to upper case; an empty answer or an
// empty item never matches.
Boolean MatchesSTR128Answer(ConstStr255Param answer) {
    Str255 yes;
    GetStr128(kAlternativeAnswerItem, yes);
    if (answer == nullptr || answer[0] == 0 || yes[0] == 0) return false;
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? UInt8(c - 32) : c; };
    return upper(answer[1]) == upper(yes[1]);
}

SInt16 CommandFieldInputKind(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    return f != nullptr ? f->inputKind : SInt16(kInputNone);
}

// 0xFFFF means the prompt chose no cursor.
UInt16 CommandFieldPromptCursor(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    return f != nullptr && f->promptCursor >= 0 ? UInt16(f->promptCursor) : 0xFFFF;
}

SInt16 CommandFieldHistoryCount(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    return f != nullptr ? f->historyCount : 0;
}

void CommandFieldPrompt(DocWindowRecord* doc, Str255 prompt) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr)
        prompt[0] = 0;
    else
        AssignStr255(prompt, f->prompt);
}

// The object is moved into the frame and drawn; the record's text is then drawn in the port too.
void DrawCommandFieldText(DocWindowRecord* doc, const Rect* frame) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || !f->open || frame == nullptr) return;
    SyncFromObject(f);
    ClampSelection(f);
    if (HasTextObject(f)) {
        SetTextObjectBounds(f->textObject, f->textFrame, frame);
        DrawTextObject(f->textObject);
    }
    // The port shows the text as well, so that pictures of the window show what was typed.
    EraseRect(frame);
    FontInfo info;
    GetFontInfo(&info);
    SInt16 baseline = SInt16(frame->top + info.ascent);
    MoveTo(frame->left, baseline);
    DrawText(f->text + 1, 0, f->text[0]);
    // Widths are measured on the record's single-byte text; a selection is inverted up to the
    // frame's right edge, and without one the caret is drawn as a vertical line.
    SInt16 from = SInt16(frame->left + TextWidth(f->text + 1, 0, f->selStart));
    if (f->selEnd > f->selStart) {
        SInt16 to = SInt16(frame->left + TextWidth(f->text + 1, 0, f->selEnd));
        Rect sel{frame->top, from, SInt16(baseline + info.descent), std::min(to, frame->right)};
        InvertRect(&sel);
    } else {
        MoveTo(from, frame->top);
        LineTo(from, SInt16(baseline + info.descent));
    }
}

Boolean CommandFieldHasSelection(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    // Synced first, so the answer reflects what was typed in the object; a closed field has
    // neither selection nor text.
    if (f != nullptr) SyncFromObject(f);
    return f != nullptr && f->open && f->selEnd > f->selStart;
}

Boolean CommandFieldHasText(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f != nullptr) SyncFromObject(f);
    return f != nullptr && f->open && f->text[0] > 0;
}

void CommandFieldGetText(DocWindowRecord* doc, Str255 text) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    // A closed field gives an empty text.
    if (f != nullptr) SyncFromObject(f);
    if (f == nullptr || !f->open)
        text[0] = 0;
    else
        AssignStr255(text, f->text);
}

void CommandFieldSetText(DocWindowRecord* doc, ConstStr255Param text) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    // A closed field is left untouched; an open one gets the text whole and selected, and the
    // field is drawn again.
    if (f == nullptr || !f->open) return;
    SetFieldText(f, text);
    RedrawField(doc);
}
