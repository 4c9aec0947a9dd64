// Numbered messages and questions, the operating-system error texts, the save-changes question and
// the Apple event error record.
#include "Other/Alerts.h"

#include "Platform/AppResources.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/Events.h"
#include "Platform/MacRoman.h"
#include "Other/NumberFormat.h"
#include "Platform/NumberText.h"
#include "Other/ZEZUdivari.h"

#include <cstring>

Boolean AppleEventInProgress = false;
Boolean ScriptAwaitsReply = false;

namespace {

constexpr SInt16 kSignsNotKeptMessage = 199; // list 128

Str255 gRecordedText;
SInt16 gRecordedCode = 0;
std::vector<RecordedMessage> gRecordedMessages;
// A reader in trouble may repeat itself: a reply carries no more messages than this.
constexpr size_t kMostRecordedMessages = 16;
const unsigned char kEmpty[1] = {0};

// Keeps the first error of a command, whose code the reply carries: later alerts are usually its
// consequences. Every message is kept too, for a reply that tells all a person would have read.
void RecordAppleEventError(ConstStr255Param text, SInt16 code) {
    if (gRecordedMessages.size() < kMostRecordedMessages)
        gRecordedMessages.push_back(
            RecordedMessage{std::string(reinterpret_cast<const char*>(text + 1), text[0]),
                            code != 0 ? code : kUncodedScriptError});
    if (gRecordedCode != 0) return;
    gRecordedCode = code != 0 ? code : kUncodedScriptError;
    std::memcpy(gRecordedText, text, text[0] + 1u);
}

// code: the error behind the message, which a scripted command's reply carries.
void ShowParamTextAlert(ConstStr255Param message, SInt16 code = noErr) {
    if (AppleEventInProgress) {
        RecordAppleEventError(message, code);
        return;
    }
    SetCursorById(kArrowCursorId);
    Alert(kErrorAlertId, AlertKeyFilter);
    ResetAlertStage();
}

void ShowRecordedOrAlert(ConstStr255Param message, SInt16 code = noErr) {
    ParamText(message, kEmpty, kEmpty, kEmpty);
    ShowParamTextAlert(message, code);
}

// A message in UTF-8, shown whole; a scripted command's reply carries it in the system encoding.
void ShowRecordedOrAlertUTF8(const std::string& message, SInt16 code = noErr) {
    ParamTextUTF8(message.c_str(), "", "", "");
    Str255 recorded;
    GetParamText(0, recorded);
    ShowParamTextAlert(recorded, code);
}

// The message with each "#" in turn replaced by the next text, all in UTF-8.
std::string FillHashes(std::string message, std::initializer_list<std::string> texts) {
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = message.find('#', from);
        if (at == std::string::npos) break;
        message.replace(at, 1, text);
        from = at + text.size();
    }
    return message;
}

} // namespace

void BeginAppleEventCommand() {
    AppleEventInProgress = true;
    gRecordedText[0] = 0;
    gRecordedCode = 0;
    gRecordedMessages.clear();
}

SInt16 EndAppleEventCommand(SInt16 defaultCode) {
    AppleEventInProgress = false;
    return gRecordedCode != 0 ? gRecordedCode : defaultCode;
}

SInt16 RecordedAppleEventErrorCode() {
    return gRecordedCode;
}

void GetRecordedAppleEventErrorText(Str255 text) {
    std::memcpy(text, gRecordedText, gRecordedText[0] + 1u);
}

const std::vector<RecordedMessage>& RecordedAppleEventMessages() {
    return gRecordedMessages;
}

SInt16 ReplaceHash(Str255 message, ConstStr255Param text, SInt16 from) {
    for (int i = from < 1 ? 1 : from; i <= message[0]; ++i) {
        if (message[i] != '#') continue;
        Str255 result;
        CopySubStr(result, message, 1, i - 1);
        AppendPStr(result, sizeof result, text);
        SInt16 after = static_cast<SInt16>(result[0] + 1);
        Str255 tail;
        CopySubStr(tail, message, i + 1, message[0] - i);
        AppendPStr(result, sizeof result, tail);
        std::memcpy(message, result, result[0] + 1u);
        return after;
    }
    return 0;
}

// The text that takes the place of the message's "#", shortened where message and text would pass
// the 255 characters an alert holds: the text gives way, keeping its start and its end (a file
// name's extension) around an ellipsis, so the message is always shown whole.
static void FitInsertedText(ConstStr255Param message, ConstStr255Param text, Str255 fitted) {
    int room = 255 - (message[0] - (PosChar('#', message) > 0 ? 1 : 0));
    if (text[0] <= room) {
        std::memcpy(fitted, text, text[0] + 1u);
        return;
    }
    fitted[0] = 0;
    if (room < 2) return;
    int tail = (room - 1) / 3, head = room - 1 - tail;
    CopySubStr(fitted, text, 1, head);
    AppendChar(fitted, 256, '\xC9');
    Str255 end;
    CopySubStr(end, text, text[0] - tail + 1, tail);
    AppendPStr(fitted, 256, end);
}

void ShowErrorAlert(SInt16 n, ConstStr255Param text, OSErr code) {
    Str255 message, fitted;
    GetIndString(message, kErrorMessageList, n);
    FitInsertedText(message, text ? text : kEmpty, fitted);
    ReplaceHash(message, fitted, 1);
    ShowRecordedOrAlert(message, code);
}

void ShowErrorAlertTexts(SInt16 n, std::initializer_list<ConstStr255Param> texts, OSErr code) {
    Str255 message, fitted;
    GetIndString(message, kErrorMessageList, n);
    // The texts after the first go in first, so that the first is fitted into the room they leave.
    SInt16 first = PosChar('#', message), after = first + 1;
    for (auto t = texts.begin() + (texts.size() > 0 ? 1 : 0); t != texts.end() && after > 0; ++t)
        after = ReplaceHash(message, *t ? *t : kEmpty, after);
    if (first > 0 && texts.size() > 0) {
        FitInsertedText(message, *texts.begin() ? *texts.begin() : kEmpty, fitted);
        ReplaceHash(message, fitted, first);
    }
    ShowRecordedOrAlert(message, code);
}

void ShowErrorAlertUTF8(SInt16 n, std::initializer_list<std::string> texts, OSErr code) {
    Str255 message;
    GetIndString(message, kErrorMessageList, n);
    ShowRecordedOrAlertUTF8(FillHashes(PStrToUTF8(message), texts), code);
}

void ShowErrorText(ConstStr255Param text) {
    ShowRecordedOrAlert(text ? text : kEmpty);
}

Boolean AskConfirm(SInt16 n, ConstStr255Param text1, ConstStr255Param text2) {
    Str255 message;
    GetIndString(message, kQuestionList, n);
    // The second "#" is searched after the first inserted text, so a "#" inside that text stays.
    SInt16 after = ReplaceHash(message, text1 ? text1 : kEmpty, 1);
    if (after > 0) ReplaceHash(message, text2 ? text2 : kEmpty, after);
    ParamText(message, kEmpty, kEmpty, kEmpty);
    SetCursorById(kArrowCursorId);
    SInt16 item = Alert(kQuestionAlertId, AlertKeyFilter);
    ResetAlertStage();
    return item == 2;
}

SInt16 ShowAlert(SInt16 id) {
    SetCursorById(kArrowCursorId);
    SInt16 item = Alert(id, AlertKeyFilter);
    ResetAlertStage();
    return item;
}

SInt16 AskSaveChanges(ConstStr255Param documentName, Boolean closing) {
    return AskSaveChangesUTF8(documentName != nullptr ? PStrToUTF8(documentName) : std::string(), closing);
}

SInt16 AskSaveChangesUTF8(const std::string& documentName, Boolean closing) {
    Str255 context;
    GetIndString(context, kSaveChangesList, closing ? 1 : 2);
    ParamTextUTF8(documentName.c_str(), PStrToUTF8(context).c_str(), "", "");
    SetCursorById(kArrowCursorId);
    SInt16 item = Alert(kSaveChangesAlertId, AlertKeyFilter);
    ResetAlertStage();
    switch (item) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void TellSignsNotKept(const std::vector<CharacterNotKept>& notKept) {
    if (notKept.empty()) return;
    std::string signs, standIns;
    for (const CharacterNotKept& n : notKept) {
        signs += (signs.empty() ? "" : " ") + n.character;
        standIns += (standIns.empty() ? "" : " ") + n.standIn;
    }
    Str255 message;
    GetIndString(message, 128, kSignsNotKeptMessage);
    ShowRecordedOrAlertUTF8(FillHashes(PStrToUTF8(message), {signs, standIns}));
}

void OSErrorText(OSErr code, Str255 text) {
    Str255 number;
    NumToString(code, number);
    for (SInt16 i = 1;; ++i) {
        GetIndString(text, kOSErrorList, i);
        if (text[0] == 0) break;
        SInt16 blank = PosChar(' ', text);
        int digits = blank > 0 ? blank - 1 : text[0];
        Str255 lead;
        CopySubStr(lead, text, 1, digits);
        SInt32 listed = 0;
        StringToNum(lead, &listed);
        if (listed != code) continue;
        DeletePStr(text, 1, blank > 0 ? blank : text[0]);
        AppendCStr(text, 256, " (");
        AppendPStr(text, 256, number);
        AppendChar(text, 256, ')');
        return;
    }
    CopyPStr(text, 256, number);
}

void ShowOSErrorAlert(OSErr code) {
    Str255 text;
    OSErrorText(code, text);
    ShowErrorAlert(kOSErrorMessage, text, code);
}

void ShowErrorStr128(SInt16 n) {
    Str255 message;
    GetIndString(message, 128, n);
    ShowErrorText(message);
}

void ShowOutOfMemoryAlert() {
    ShowErrorAlert(9, kEmpty);
}

// --- The shared key filter -----------------------------------------------------------------------------

Boolean IsReturnOrEnterKey(const EventRecord* event) {
    UInt8 ch = EventCharCode(*event);
    return ch == kReturnCharCode || ch == kEnterCharCode;
}

Boolean IsEscapeOrCmdPeriod(const EventRecord* event) {
    UInt8 ch = EventCharCode(*event);
    return ch == kEscapeCharCode || (ch == '.' && (event->modifiers & cmdKey));
}

void GetDialogButtonTitle(DialogRef dialog, SInt16 item, Str255 title) {
    std::memset(title, 0, sizeof(Str255));
    SInt16 type = 0;
    Handle h = nullptr;
    Rect r{};
    GetDialogItem(dialog, item, &type, &h, &r);
    ControlRef c = nullptr;
    if ((type & ctrlItem) && GetDialogItemAsControl(dialog, item, &c) == noErr && c)
        GetControlTitle(c, title);
}

void FlashDialogButton(DialogRef dialog, SInt16 item) {
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(dialog, item, &c) != noErr || !c) return;
    HiliteControl(c, 1);
    UInt32 final = 0;
    Delay(8, &final);
    HiliteControl(c, 0);
}

// True when item 1 is the alert's only push button: there is nothing to choose between, so a cancel
// key closes the alert as its button does.
static bool OnlyButtonIsFirst(DialogRef dialog) {
    SInt16 count = CountDITL(dialog);
    for (SInt16 item = 1; item <= count; ++item) {
        SInt16 type = 0;
        Handle h = nullptr;
        Rect r{};
        GetDialogItem(dialog, item, &type, &h, &r);
        const bool button = (type & ~itemDisable) == (ctrlItem | btnCtrl);
        if (button != (item == 1)) return false;
    }
    return count >= 1;
}

Boolean AlertKeyFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    if (event->what != keyDown && event->what != autoKey) return false;
    Str255 title2, title3;
    GetDialogButtonTitle(dialog, 2, title2);
    GetDialogButtonTitle(dialog, 3, title3);
    UInt8 ch = EventCharCode(*event);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<UInt8>(ch - 'a' + 'A');
    SInt16 chosen = 0;
    if (ch == kReturnCharCode || ch == kEnterCharCode) {
        chosen = 1;
    } else if (ch == kEscapeCharCode || (ch == '.' && (event->modifiers & cmdKey))) {
        Str255 cancel;
        GetAppString(1, cancel);
        if (EqualPStr(cancel, title2))
            chosen = 2;
        else if (OnlyButtonIsFirst(dialog))
            chosen = 1;
        else
            return false;
    } else if (ch != 0 && (event->modifiers & cmdKey)) {
        if (title2[0] > 0 && ch == title2[1])
            chosen = 2;
        else if (title3[0] > 0 && ch == title3[1])
            chosen = 3;
    }
    if (!chosen) return false;
    *itemHit = chosen;
    FlashDialogButton(dialog, chosen);
    return true;
}
