// The program's Apple events: a handler table by class and id, events sent to ourselves through the
// event queue with their files kept here until the loop takes them, and the required handlers.
#include "Shell/AppleEvents.h"
#include "Dialogs/OptionDialogs.h"

#include "Other/Alerts.h"
#include "Shell/DocumentServices.h"
#include "Shell/EventLoop.h"
#include "Files/FileCommands.h"
#include "Files/Printing.h"
#include "Shell/DocumentWindow.h"
#include "Platform/FileManager.h"
#include "Platform/MacRoman.h"
#include "Platform/PascalBytes.h"
#include "Platform/ScriptBridge.h"
#include "Shell/Scripting.h"
#include "Files/Preferences.h"
#include "Tools/ToolDispatch.h"
#include "Other/ZEZUdivari.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Installed {
    AEEventHandler handler;
    long refCon;
};

std::map<std::pair<UInt32, UInt32>, Installed>& Handlers() {
    static std::map<std::pair<UInt32, UInt32>, Installed> handlers;
    return handlers;
}

// Events sent and not yet taken from the queue, oldest first.
std::deque<AppleEvent>& Pending() {
    static std::deque<AppleEvent> pending;
    return pending;
}

constexpr UInt32 kAutomaticFormat = 1;

// A call of a script that waits for its reply: nobody is there to be shown or asked anything.
Boolean FromScript(const AppleEvent* event) {
    return event->bridgeCall != 0;
}

} // namespace

OSErr AEInstallEventHandler(UInt32 eventClass, UInt32 eventID, AEEventHandler handler, long refCon) {
    if (handler == nullptr) return paramErr;
    Handlers()[{eventClass, eventID}] = Installed{handler, refCon};
    return noErr;
}

OSErr AERemoveEventHandler(UInt32 eventClass, UInt32 eventID) {
    return Handlers().erase({eventClass, eventID}) ? noErr : errAEEventNotHandled;
}

OSErr AESendToSelf(UInt32 eventClass, UInt32 eventID, const std::vector<std::string>& files) {
    AppleEvent event;
    event.eventClass = eventClass;
    event.eventID = eventID;
    event.files = files;
    Pending().push_back(event);
    EventRecord record{};
    record.what = kHighLevelEvent;
    record.message = eventClass;
    record.where = Point{SInt16(eventID >> 16), SInt16(eventID & 0xFFFF)};
    return PostEventRecord(record);
}

OSErr AEQueueEvent(const AppleEvent& event) {
    Pending().push_back(event);
    EventRecord record{};
    record.what = kHighLevelEvent;
    record.message = event.eventClass;
    record.where = Point{SInt16(event.eventID >> 16), SInt16(event.eventID & 0xFFFF)};
    return PostEventRecord(record);
}

namespace {

// The document events name their files in the direct object: a path or a list of at least one. 0, or
// why the call names no file to act on.
OSErr DocumentEventFiles(const AEDesc& parameters, std::vector<std::string>* files) {
    const AEDesc* direct = AEFindKeyDesc(parameters, keyDirectObject);
    if (direct == nullptr) return errAEEventNotHandled;
    const std::vector<AEDesc> items =
        direct->kind == AEDescKind::list ? direct->items : std::vector<AEDesc>{*direct};
    if (items.empty()) return errAEEventNotHandled;
    for (const AEDesc& item : items) {
        AEDesc file;
        if (AECoerceDesc(item, typeFSS, &file) == noErr) {
            files->push_back(AEDescText(file));
            continue;
        }
        // A number or a record where a path belongs is a value of the wrong kind; a text that is no
        // full path names no file, which its open answers for.
        const DescType t = item.descriptorType;
        if (item.kind != AEDescKind::bytes ||
            (t != typeUnicodeText && t != typeChar && t != typeStyledText && t != typeAlias))
            return errAECoercionFail;
        files->push_back(std::string());
    }
    return noErr;
}

// A dialog or panel came up for the person at the screen: the calls that still wait in the queue are
// answered now, not carried out whenever the person is done.
void AnswerQueuedCallsForPerson() {
    for (const AppleEvent& event : Pending())
        if (event.bridgeCall != 0) ScriptBridgeReply(event.bridgeCall, errScriptPersonAsked, AEDesc());
}

} // namespace

void QueueBridgeCall(UInt32 call, UInt32 eventClass, UInt32 eventID, const AEDesc& parameters) {
    // A script never waits for a person: while one is asked something, nothing is done for it.
    if (PersonWaits()) {
        ScriptBridgeReply(call, errScriptPersonAsked, AEDesc());
        return;
    }
    AppleEvent event;
    event.eventClass = eventClass;
    event.eventID = eventID;
    event.parameters = parameters;
    event.bridgeCall = call;
    if (eventClass == kCoreEventClass && (eventID == kAEOpenDocuments || eventID == kAEPrintDocuments)) {
        const OSErr err = DocumentEventFiles(parameters, &event.files);
        if (err != noErr) {
            ScriptBridgeReply(call, err, AEDesc());
            return;
        }
    }
    if (AEQueueEvent(event) != noErr) {
        Pending().pop_back();
        ScriptBridgeReply(call, memFullErr, AEDesc());
    }
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword key, DescType desiredType, AEDesc* result) {
    const AEDesc* found = AEFindKeyDesc(event->parameters, key);
    if (found == nullptr) return errAEDescNotFound;
    return AECoerceDesc(*found, desiredType, result);
}

void AEPutParamDesc(AppleEvent* event, AEKeyword key, const AEDesc& desc) {
    AEPutKeyDesc(&event->parameters, key, desc);
}

OSErr AEDispatchEvent(AppleEvent* event, AppleEvent* reply) {
    auto found = Handlers().find({event->eventClass, event->eventID});
    OSErr err = errAEEventNotHandled;
    if (found != Handlers().end()) err = found->second.handler(event, reply, found->second.refCon);
    if (err != noErr && AEFindKeyDesc(reply->parameters, keyErrorNumber) == nullptr)
        AEPutParamDesc(reply, keyErrorNumber, AEMakeLong(err));
    return err;
}

OSErr AEProcessAppleEvent(const EventRecord* record) {
    if (record == nullptr || record->what != kHighLevelEvent) return paramErr;
    AppleEvent event;
    event.eventClass = UInt32(record->message);
    event.eventID = HighLevelEventID(*record);
    // The parameters travel beside the queue; an event the platform posted itself has none.
    auto& pending = Pending();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->eventClass == event.eventClass && it->eventID == event.eventID) {
            event = *it;
            pending.erase(it);
            break;
        }
    }
    // A call answered meanwhile, or given up by its caller, is not carried out late.
    if (event.bridgeCall != 0 && !ScriptBridgeCallAwaited(event.bridgeCall)) return errAETimeout;
    AppleEvent reply;
    // Someone outside waits for the answer: nobody is there to answer a question meanwhile.
    const Boolean awaited = ScriptAwaitsReply;
    ScriptAwaitsReply = event.bridgeCall != 0;
    OSErr err = AEDispatchEvent(&event, &reply);
    ScriptAwaitsReply = awaited;
    if (event.bridgeCall != 0) {
        const AEDesc* result = AEFindKeyDesc(reply.parameters, keyDirectObject);
        ScriptBridgeReply(event.bridgeCall, err, result != nullptr ? *result : AEDesc());
    }
    return err;
}

void ResetAppleEvents() {
    Handlers().clear();
    Pending().clear();
}

void InstallRequiredEventHandlers() {
    AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, HandleOpenApp, 0);
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, HandleOpenDocuments, 0);
    AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, HandlePrintDocuments, 0);
    AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, HandleQuitApp, 0);
    AEInstallEventHandler(kCoreEventClass, kAEShowPreferences, HandleShowPreferences, 0);
    SetPersonWaitHandler(AnswerQueuedCallsForPerson);
}

OSErr HandleShowPreferences(const AppleEvent* event, AppleEvent*, long) {
    // The dialog is the person's at the screen: a script is answered at once, and the dialog comes up
    // on the loop's next pass as if the desktop had asked for it.
    if (FromScript(event)) return AESendToSelf(kCoreEventClass, kAEShowPreferences, {});
    PreferencesDialog(nullptr);
    return noErr;
}

OSErr HandleOpenApp(const AppleEvent*, AppleEvent*, long) {
    return noErr;
}

namespace {

OSErr gLastPrintDocumentsResult = noErr;

// What opening one file came to: its code, the drawing when one opened, and what the person would
// have been shown (the system encoding).
struct OpenOutcome {
    OSErr code = noErr;
    DocWindowRecord* doc = nullptr;
    std::vector<std::string> told;
};

// An open that drew the file but told something of it: cut off or damaged where a message says so,
// else it left out what it could not take.
OSErr ReadReportCode(const std::vector<RecordedMessage>& told) {
    if (told.empty()) return noErr;
    for (const RecordedMessage& m : told)
        if (m.code == errOpenUnreadable) return errOpenUnreadable;
    return errOpenIncomplete;
}

// Opens one file of the event; what it says is recorded (not shown) and its real cause returned.
OpenOutcome OpenOneDocument(const std::string& path) {
    OpenOutcome outcome;
    BeginAppleEventCommand();
    FSRef file;
    OSErr err = FSMakeRef(path.c_str(), &file);
    if (err != noErr) {
        ShowOSErrorAlert(err);
        outcome.code = EndAppleEventCommand(err);
    } else if (OpenDocumentFile(&outcome.doc, &file)) {
        CancelPendingCommand(outcome.doc);
        outcome.code = ReadReportCode(RecordedAppleEventMessages());
        EndAppleEventCommand(noErr);
    } else {
        outcome.doc = nullptr;
        const OSErr recorded = RecordedAppleEventErrorCode();
        EndAppleEventCommand(noErr);
        // No message at all: the user declined something on the way (the name question).
        // A reader's message that has no code of its own says why the file could not be read.
        outcome.code = recorded == 0                     ? OSErr(userCanceledErr)
                       : recorded == kUncodedScriptError ? errOpenUnreadable
                                                         : recorded;
    }
    for (const RecordedMessage& m : RecordedAppleEventMessages())
        outcome.told.push_back(m.text);
    return outcome;
}

// The files of an event from the desktop or the command line: nobody reads the reply, so the user sees
// what the open said as the Open panel shows it (a failure, or all a read told of what it left out),
// naming the file when the message does not. A script that waits for the reply is shown nothing: the
// code tells it.
void ShowOpenMessages(const AppleEvent* event, const std::string& path, const OpenOutcome& outcome) {
    if (FromScript(event)) return;
    const size_t slash = path.rfind('/');
    const std::string leaf = UTF8ToMacRoman(slash == std::string::npos ? path : path.substr(slash + 1));
    for (const std::string& said : outcome.told) {
        std::string shown = said;
        if (!leaf.empty() && said.find(leaf) == std::string::npos) shown = leaf + ": " + said;
        Str255 text;
        BytesToPStr(shown, text);
        ShowErrorText(text);
        // Of a file that did not open, the first message says why; the rest follow from it.
        if (outcome.doc == nullptr) break;
    }
}

// What a person would have read of a drawing that opened with less than its file holds, for the reply.
AEDesc ToldTexts(const OpenOutcome& outcome) {
    AEDesc texts = AEMakeList();
    for (const std::string& said : outcome.told)
        AEPutDesc(&texts, AEMakeText(MacRomanToUTF8(said), typeUnicodeText));
    return texts;
}

// Files that arrive by an Apple event are opened in automatic format, whatever the Open panel was
// left at; the user's choice comes back afterwards.
class AutomaticOpenFormat {
  public:
    AutomaticOpenFormat() : saved_(GeneralPrefs.openFormat) {
        OpenedByAppleEvent = true;
        GeneralPrefs.openFormat = kAutomaticFormat;
    }
    ~AutomaticOpenFormat() { GeneralPrefs.openFormat = saved_; }

  private:
    UInt32 saved_;
};

// A print that nobody watches: no page list and no print dialog, the current page on its own printer
// and paper; what a person would have been told becomes the answer.
OSErr PrintForScript(DocWindowRecord* doc) {
    BeginAppleEventCommand();
    const OSStatus printed = PrintCurrentPage(doc, false);
    const OSErr recorded = EndAppleEventCommand(noErr);
    if (printed == noErr) return noErr;
    // Stopped with Command-period by someone at the screen.
    if (printed == kPMCancel) return userCanceledErr;
    // A message with no code of its own: what it recorded says why.
    if (printed == paramErr && recorded != noErr) return recorded;
    return OSErr(printed);
}

} // namespace

OSErr HandleOpenDocuments(const AppleEvent* event, AppleEvent* reply, long) {
    AutomaticOpenFormat automatic;
    OSErr code = noErr;
    for (const std::string& path : event->files) {
        const OpenOutcome outcome = OpenOneDocument(path);
        ShowOpenMessages(event, path, outcome);
        OSErr err = outcome.code;
        if (err == noErr || (err == userCanceledErr && !FromScript(event))) continue;
        // A script is asked nothing, so it declined nothing: a file that did not open, saying nothing.
        if (err == userCanceledErr) err = kUncodedScriptError;
        // The reply keeps the first file not opened whole: a file that opens later does not make it a
        // success. Of a drawing opened in part it carries what the person would have read.
        if (code != noErr) continue;
        code = err;
        if (outcome.doc != nullptr && reply != nullptr)
            AEPutParamDesc(reply, keyDirectObject, ToldTexts(outcome));
    }
    return code;
}

OSErr HandlePrintDocuments(const AppleEvent* event, AppleEvent*, long) {
    AutomaticOpenFormat automatic;
    OSErr code = noErr;
    for (const std::string& path : event->files) {
        const OpenOutcome outcome = OpenOneDocument(path);
        OSErr err = outcome.code;
        // What the read left out is told before the drawing prints as it was read.
        ShowOpenMessages(event, path, outcome);
        if (outcome.doc != nullptr) {
            OSErr printed = noErr;
            if (FromScript(event)) {
                printed = PrintForScript(outcome.doc);
            } else {
                // Messages of the printing itself are shown: whoever asked for it waits for the sheets.
                const OSStatus status = PrintCurrentPage(outcome.doc);
                if (status != noErr && status != kPMCancel) printed = OSErr(status);
            }
            // A print that failed says more than a drawing opened in part, which printed as it was read.
            if (printed != noErr) err = printed;
            // Opened only to be printed: nothing of it is kept, even when printing was cancelled.
            CloseDocumentWindow(outcome.doc, false, false, false);
        } else if (err == userCanceledErr && FromScript(event)) {
            err = kUncodedScriptError;
        }
        if (code == noErr && err != userCanceledErr) code = err;
    }
    gLastPrintDocumentsResult = code;
    return code;
}

OSErr LastPrintDocumentsResult() {
    return gLastPrintDocumentsResult;
}

OSErr HandleQuitApp(const AppleEvent* event, AppleEvent* reply, long) {
    if (FromScript(event)) {
        // Nobody is there to say whether changes are saved: a script hears which drawings hold
        // changes, all of them stay open, and it saves or closes them before it quits.
        AEDesc unsaved = AEMakeList();
        for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
            if (doc->window != nullptr && doc->drawing->changed)
                AEPutDesc(&unsaved, AEMakeText(ScriptWindowName(doc), typeUnicodeText));
        if (!unsaved.items.empty()) {
            if (reply != nullptr) AEPutParamDesc(reply, keyDirectObject, unsaved);
            return errScriptUnsavedChanges;
        }
        // Nothing left to ask about; whatever would still be said is recorded, not shown.
        BeginAppleEventCommand();
        CloseAllDocuments(true);
        const OSErr recorded = EndAppleEventCommand(noErr);
        if (QuitFlag) return noErr;
        return recorded != noErr ? recorded : OSErr(kUncodedScriptError);
    }
    CloseAllDocuments(true);
    // A quit the user cancelled at one of the documents answers so.
    return QuitFlag ? OSErr(noErr) : OSErr(userCanceledErr);
}
