// The scripting object model: handlers of the core events, object resolution, properties of the
// application and its document windows, coercions, and the scripted close and save.
#include "Shell/Scripting.h"

#include "Files/NativeDocument.h"
#include "Files/NativeFile.h"
#include "Files/OpenSaveDispatch.h"
#include "Exchange/HpglWriter.h"
#include "Files/PdfOutput.h"
#include "Interface/WindowTitle.h"
#include "Model/DocumentRecords.h"
#include "Model/NewDocument.h"
#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/FileManager.h"
#include "Platform/MacRoman.h"
#include "Platform/Windows.h"
#include "Shell/DocumentServices.h"
#include "Shell/DocumentWindow.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Keywords of object specifiers, insertion locations and event parameters, each defined by its
// four-character code.
constexpr AEKeyword keyAEDesiredClass = FOUR_CHAR("want");
constexpr AEKeyword keyAEContainer = FOUR_CHAR("from");
constexpr AEKeyword keyAEKeyForm = FOUR_CHAR("form");
constexpr AEKeyword keyAEKeyData = FOUR_CHAR("seld");
constexpr AEKeyword keyAEObjectClass = FOUR_CHAR("kocl");
constexpr AEKeyword keyAERequestedType = FOUR_CHAR("rtyp");
constexpr AEKeyword keyAEData = FOUR_CHAR("data");
constexpr AEKeyword keyAEFile = FOUR_CHAR("kfil");
constexpr AEKeyword keyAEFileType = FOUR_CHAR("fltp");
constexpr AEKeyword keyAESaveCopy = FOUR_CHAR("svCp");
constexpr AEKeyword keyAEInsertHere = FOUR_CHAR("insh");
constexpr AEKeyword keyAEPropData = FOUR_CHAR("prdt");
constexpr AEKeyword keyAEObject = FOUR_CHAR("kobj");
constexpr AEKeyword keyAEPosition = FOUR_CHAR("kpos");

// Key forms, insertion positions, and the two get-data event IDs; the IDs are also the handler
// constant that HandleGetData tests.
constexpr UInt32 formAbsolutePosition = FOUR_CHAR("indx");
constexpr UInt32 formName = FOUR_CHAR("name");
constexpr UInt32 formPropertyID = FOUR_CHAR("prop");
constexpr UInt32 kAEAll = FOUR_CHAR("all ");
constexpr UInt32 kAEAfter = FOUR_CHAR("afte");
constexpr UInt32 kAEBefore = FOUR_CHAR("befo");
constexpr UInt32 kAEReplace = FOUR_CHAR("rplc");
constexpr UInt32 kAEBeginning = FOUR_CHAR("bgng");
constexpr UInt32 kAEEnd = FOUR_CHAR("end ");
constexpr UInt32 kAEGetData = FOUR_CHAR("getd");
constexpr UInt32 kAEGetDataSize = FOUR_CHAR("dsiz");

// Property IDs. A property token carries one of these as its descriptorType.
constexpr DescType pName = FOUR_CHAR("pnam");
constexpr DescType pBounds = FOUR_CHAR("pbnd");
constexpr DescType pPosition = FOUR_CHAR("ppos");
constexpr DescType pIndex = FOUR_CHAR("pidx");
constexpr DescType pVisible = FOUR_CHAR("pvis");
constexpr DescType pZoomed = FOUR_CHAR("pzum");
constexpr DescType pClass = FOUR_CHAR("pcls");
constexpr DescType pHasCloseBox = FOUR_CHAR("hclb");
constexpr DescType pIsZoomable = FOUR_CHAR("iszm");
constexpr DescType pIsResizable = FOUR_CHAR("prsz");
constexpr DescType pHasTitleBar = FOUR_CHAR("ptit");
constexpr DescType pIsFloating = FOUR_CHAR("isfl");
constexpr DescType pIsModal = FOUR_CHAR("pmod");
constexpr DescType pFile = FOUR_CHAR("file");
constexpr DescType pHasFile = FOUR_CHAR("vali");
constexpr DescType pDefaultType = FOUR_CHAR("deft");
constexpr DescType pBestType = FOUR_CHAR("pbst");
constexpr DescType pIsFrontProcess = FOUR_CHAR("pisf");
constexpr DescType pVersion = FOUR_CHAR("vers");

// String-list resources read in parallel: entry n of the names goes with entry n of the codes, for
// n from 1 to kSaveFormatCount.
constexpr SInt16 kSaveFormatNames = 20000;
constexpr SInt16 kSaveFormatCodes = 20001;
constexpr SInt16 kSaveFormatCount = 5;
constexpr SInt16 kNativeSaveFailed = -35; // a failed native save that recorded no error of its own
// Reported as the application's name property.
const char kProcessName[] = "Draftwerk";

using CoercionHandler = OSErr (*)(const AEDesc& desc, DescType toType, AEDesc* result);
// Coercion handlers keyed by (from type, to type). typeWildCard as the from type is the fallback
// for any source. InstallAppleEventHandlers fills this map.
std::map<std::pair<DescType, DescType>, CoercionHandler> gCoercions;

// Window tokens hold the window reference itself; it is looked up among the open documents, so a
// token of a window closed since gives no such object.
AEDesc WindowToken(DescType type, DocWindowRecord* doc) {
    // A null document gives a token with a null window, which stands for the application;
    // TokenHasWindow tells the two apart.
    WindowRef window = doc != nullptr ? doc->window : nullptr;
    // type is cWindow for a window token, or the property ID for a property token.
    return AEMakeDesc(type, &window, sizeof window);
}

DocWindowRecord* TokenDocument(const AEDesc& token) {
    WindowRef window = nullptr;
    // Data of any size other than a pointer gives null.
    if (token.kind != AEDescKind::bytes || token.data.size() != sizeof window) return nullptr;
    std::memcpy(&window, token.data.data(), sizeof window);
    return DocumentOfWindow(window);
}

Boolean TokenHasWindow(const AEDesc& token) {
    WindowRef window = nullptr;
    // Only the data size and a non-null window are checked; the token's kind is not.
    if (token.data.size() != sizeof window) return false;
    std::memcpy(&window, token.data.data(), sizeof window);
    return window != nullptr;
}

std::string LowerASCII(std::string s) {
    // Only ASCII letters are lowered, so bytes of other UTF-8 characters are left alone and
    // matching ignores case only for ASCII.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Any of the text types as UTF-8.
Boolean TextOf(const AEDesc& desc, std::string* text) {
    if (desc.kind != AEDescKind::bytes) return false;
    // Unicode text is taken as UTF-8 as it stands; plain and styled text are converted from Mac
    // Roman.
    if (desc.descriptorType == typeUnicodeText) {
        *text = AEDescText(desc);
        return true;
    }
    if (desc.descriptorType == typeChar || desc.descriptorType == typeStyledText) {
        *text = MacRomanToUTF8(AEDescText(desc));
        return true;
    }
    return false;
}

Boolean IsNumberType(DescType t) {
    // Booleans and true/false count as numbers, so they coerce to and from integers and reals.
    return t == typeSInt32 || t == typeSInt16 || t == typeIEEE64BitFloatingPoint || t == typeBoolean ||
           t == typeTrue || t == typeFalse;
}

Boolean NumberOf(const AEDesc& desc, double* value) {
    const auto& d = desc.data;
    switch (desc.descriptorType) {
    case typeSInt32:
        // Each type must carry exactly its own size in bytes; malformed data makes the number
        // coercion fail.
        if (d.size() != 4) return false;
        SInt32 l;
        std::memcpy(&l, d.data(), 4);
        *value = l;
        return true;
    case typeSInt16:
        if (d.size() != 2) return false;
        SInt16 s;
        std::memcpy(&s, d.data(), 2);
        *value = s;
        return true;
    case typeIEEE64BitFloatingPoint:
        if (d.size() != 8) return false;
        std::memcpy(value, d.data(), 8);
        return true;
    case typeBoolean:
        if (d.size() != 1) return false;
        *value = d[0] != 0;
        return true;
    case typeTrue:
        *value = 1;
        return true;
    case typeFalse:
        *value = 0;
        return true;
    default:
        return false;
    }
}

// Every handler's direct object as a token; required objects must be there.
OSErr ResolveDirectObject(const AppleEvent* event, AEDesc* token) {
    // An event with a missed-keyword attribute is refused before anything is resolved.
    if (AEFindKeyDesc(event->attributes, keyMissedKeywordAttr) != nullptr) return errAEEventNotHandled;
    const AEDesc* direct = AEFindKeyDesc(event->parameters, keyDirectObject);
    if (direct == nullptr) return errAEEventNotHandled;
    // A direct object that is not a specifier is its own token.
    return AEResolve(*direct, token);
}

OSErr ResolveWindow(const AppleEvent* event, DocWindowRecord** doc) {
    AEDesc token;
    OSErr err = ResolveDirectObject(event, &token);
    if (err != noErr) return err;
    *doc = token.descriptorType == cWindow ? TokenDocument(token) : nullptr;
    return *doc != nullptr ? OSErr(noErr) : errAENoSuchObject;
}

Boolean BooleanParam(const AppleEvent* event, AEKeyword key) {
    AEDesc flag;
    if (AEGetParamDesc(event, key, typeBoolean, &flag) != noErr) return false;
    // A missing or uncoercible parameter, or empty data, reads as false.
    return !flag.data.empty() && flag.data[0] != 0;
}

// The reply of every handler: the result on success, the error number otherwise.
OSErr Answer(AppleEvent* reply, OSErr err, const AEDesc* result = nullptr) {
    // On failure only the error number is put in the reply. On success with no result, or a
    // typeNull one, the reply stays empty.
    if (err != noErr)
        AEPutParamDesc(reply, keyErrorNumber, AEMakeLong(err));
    else if (result != nullptr && result->descriptorType != typeNull)
        AEPutParamDesc(reply, keyDirectObject, *result);
    return err;
}

// The properties only a window has; asked of the application they name no window.
Boolean IsWindowProperty(DescType p) {
    switch (p) {
    case pBounds:
    case pPosition:
    case pIndex:
    case pVisible:
    case pZoomed:
    case pHasCloseBox:
    case pIsZoomable:
    case pIsResizable:
    case pHasTitleBar:
    case pIsFloating:
    case pIsModal:
    case pFile:
    case pHasFile:
        return true;
    default:
        return false;
    }
}

OSErr GetApplicationProperty(DescType p, AEDesc* result) {
    switch (p) {
    case pName:
        *result = AEMakeText(kProcessName);
        return noErr;
    case pClass:
        *result = AEMakeType(typeType, cApplication);
        return noErr;
    case pDefaultType:
    case pBestType:
        *result = AEDesc();
        return noErr;
    case pIsFrontProcess:
        *result = AEMakeBoolean(IsFrontProcess());
        return noErr;
    case pVersion:
        return -1;
    default:
        return IsWindowProperty(p) ? errScriptNoWindow : OSErr(errAEEventNotHandled);
    }
}

OSErr GetWindowProperty(DescType p, DocWindowRecord* doc, AEDesc* result) {
    Rect bounds;
    // Content bounds are read once and used for both the bounds and the position.
    GetWindowContentBounds(doc->window, &bounds);
    switch (p) {
    case pName: {
        const DrawingRecord* d = doc->drawing;
        // When the flag is set the UTF-8 name is answered. Otherwise the Pascal name is answered:
        // its length byte, then that many bytes.
        if (d->unicodeNameFlag)
            *result = AEMakeText(d->unicodeName, typeUnicodeText);
        else
            *result = AEMakeDesc(typeChar, d->documentName + 1, d->documentName[0]);
        return noErr;
    }
    case pBounds:
        *result = AEMakeDesc(typeQDRectangle, &bounds, sizeof bounds);
        return noErr;
    case pPosition: {
        // Point is ordered v then h, so this is the content's top-left corner.
        Point topLeft{bounds.top, bounds.left};
        *result = AEMakeDesc(typeQDPoint, &topLeft, sizeof topLeft);
        return noErr;
    }
    case pIndex:
        *result = AEMakeLong(DocumentWindowPosition(doc));
        return noErr;
    case pVisible:
        *result = AEMakeBoolean(IsWindowVisible(doc->window));
        return noErr;
    case pZoomed:
        // Zoomed is the standard state the zoom box toggles to.
        *result = AEMakeBoolean(IsWindowInStandardState(doc->window));
        return noErr;
    case pClass:
        *result = AEMakeType(typeType, cWindow);
        return noErr;
    case pHasCloseBox:
    case pIsZoomable:
    case pIsResizable:
    case pHasTitleBar:
        *result = AEMakeBoolean(true);
        return noErr;
    case pIsFloating:
    case pIsModal:
        *result = AEMakeBoolean(false);
        return noErr;
    case pFile:
        // A drawing without a file has no file property and answers -1.
        if (!doc->drawing->hasFile) return -1;
        *result = AEMakeText(doc->drawing->file.path, typeFSS);
        return noErr;
    case pHasFile:
        *result = AEMakeBoolean(doc->drawing->hasFile);
        return noErr;
    case pDefaultType:
    case pBestType:
        *result = WindowSpecifierByIndex(DocumentWindowPosition(doc));
        return noErr;
    default:
        return errAEEventNotHandled;
    }
}

// Renames the document's window, not its file.
void SetWindowName(DocWindowRecord* doc, const std::string& name) {
    DrawingRecord* d = doc->drawing;
    // Up to 255 bytes, cut between characters.
    size_t n = std::min<size_t>(name.size(), 255);
    // Steps back while the byte at the cut is a continuation byte (10xxxxxx). With a 3-byte
    // character at bytes 254 to 256, n goes from 255 to 254, so the cut keeps bytes 0 to 253.
    while (n > 0 && n < name.size() && (UInt8(name[n]) & 0xC0) == 0x80)
        --n;
    const std::string cut = name.substr(0, n);
    UTF8ToPStr(cut, d->documentName, 255);
    std::strncpy(d->unicodeName, cut.c_str(), sizeof d->unicodeName - 1);
    d->unicodeName[sizeof d->unicodeName - 1] = 0;
    // The flag is set when the Pascal form does not convert back to the same text; the name
    // property then answers unicodeName.
    d->unicodeNameFlag = PStrToUTF8(d->documentName) != cut;
    // Both the title and the window menu show the new name.
    RefreshWindowTitle(doc);
    RebuildWindowMenu();
}

// Sends the window behind another (null: to the back), handing the activation over when the front
// document changes.
void SendDocumentBehind(DocWindowRecord* doc, DocWindowRecord* behind) {
    // The front document is read before and after the move to find out whether it changed.
    DocWindowRecord* front = FrontDocument();
    SendBehind(doc->window, behind != nullptr ? behind->window : nullptr);
    DocWindowRecord* now = FrontDocument();
    // Activation changes hands only when the front document changes. Sending the front window back
    // makes the next one front.
    if (now != front) {
        DeactivateDocument(front);
        if (now != nullptr) SelectWindow(now->window);
        ActivateDocument(now);
    }
}

OSErr SetWindowProperty(DescType p, DocWindowRecord* doc, const AEDesc& data) {
    AEDesc value;
    switch (p) {
    case pName: {
        std::string name;
        // Coercing to Unicode text first lets any text type set the name.
        if (AECoerceDesc(data, typeUnicodeText, &value) != noErr || !TextOf(value, &name))
            return errAECoercionFail;
        SetWindowName(doc, name);
        return noErr;
    }
    case pBounds:
    case pPosition: {
        const DescType type = p == pBounds ? typeQDRectangle : typeQDPoint;
        const size_t size = p == pBounds ? sizeof(Rect) : sizeof(Point);
        // The coerced data must be exactly a Rect or a Point.
        if (AECoerceDesc(data, type, &value) != noErr || value.data.size() != size) return errAECoercionFail;
        Point topLeft;
        std::memcpy(&topLeft, value.data.data(), sizeof topLeft); // a rectangle starts with its top-left
        // Only the position is used; the size in a bounds rectangle is ignored.
        MoveWindow(doc->window, topLeft.h, topLeft.v, false);
        return noErr;
    }
    case pIndex: {
        SInt32 n = 0;
        if (AECoerceDesc(data, typeSInt32, &value) != noErr || !AEDescLong(value, &n))
            return errAECoercionFail;
        // Index 1 brings the window to the front. Any other index sends it behind the window now
        // at that index, unless that window is doc. With windows A, B, C, setting A to 3 gives B,
        // C, A.
        if (n < 1 || n > CountDocumentWindows()) return errScriptIndexTooLarge;
        if (n == 1)
            BringWindowDocumentToFront(doc);
        else if (NthDocumentWindow(n) != doc)
            SendDocumentBehind(doc, NthDocumentWindow(n));
        return noErr;
    }
    case pVisible:
        if (AECoerceDesc(data, typeBoolean, &value) != noErr || value.data.size() != 1)
            return errAECoercionFail;
        ShowHide(doc->window, value.data[0] != 0);
        return noErr;
    case pZoomed:
        return -1;
    default:
        // Any other property, including the read-only ones, cannot be set.
        return errScriptCannotSet;
    }
}

OSErr GetPropertyOfToken(const AEDesc& token, AEDesc* result) {
    // A token without a window asks the application; the token's descriptorType is the property
    // ID.
    if (!TokenHasWindow(token)) return GetApplicationProperty(token.descriptorType, result);
    DocWindowRecord* doc = TokenDocument(token);
    // The window has closed since the token was made.
    if (doc == nullptr) return errAENoSuchObject;
    return GetWindowProperty(token.descriptorType, doc, result);
}

OSErr SetPropertyOfToken(const AEDesc& token, const AEDesc& data) {
    if (!TokenHasWindow(token))
        return IsWindowProperty(token.descriptorType) ? errScriptNoWindow : errScriptCannotSet;
    DocWindowRecord* doc = TokenDocument(token);
    if (doc == nullptr) return errAENoSuchObject;
    return SetWindowProperty(token.descriptorType, doc, data);
}

// Handlers.

OSErr HandleCount(const AppleEvent* event, AppleEvent* reply, long) {
    AEDesc kind;
    // The class parameter is required.
    if (AEGetParamDesc(event, keyAEObjectClass, typeType, &kind) != noErr)
        return Answer(reply, errAEEventNotHandled);
    FourCharCode wanted = 0;
    AEDescCode(kind, &wanted);
    const AEDesc* container = AEFindKeyDesc(event->parameters, keyDirectObject);
    // The direct object is the container; missing or null means the application.
    const Boolean ofApplication = container == nullptr || container->descriptorType == typeNull;
    // Other classes or containers succeed with no count in the reply.
    if (wanted != cWindow || !ofApplication) return Answer(reply, noErr);
    AEDesc count = AEMakeLong(CountDocumentWindows());
    return Answer(reply, noErr, &count);
}

OSErr HandleExists(const AppleEvent* event, AppleEvent* reply, long) {
    const AEDesc* direct = AEFindKeyDesc(event->parameters, keyDirectObject);
    AEDesc token;
    // No direct object counts as existing; otherwise the object exists if it resolves, a property
    // of a live window included.
    Boolean exists =
        direct == nullptr || direct->descriptorType == typeNull || AEResolve(*direct, &token) == noErr;
    AEDesc answer = AEMakeBoolean(exists);
    return Answer(reply, noErr, &answer);
}

OSErr HandleGetData(const AppleEvent* event, AppleEvent* reply, long refCon) {
    // With no requested type, the result is answered in its own type.
    FourCharCode wanted = typeWildCard;
    AEDesc requested;
    if (AEGetParamDesc(event, keyAERequestedType, typeType, &requested) == noErr)
        AEDescCode(requested, &wanted);
    AEDesc token, result;
    OSErr err = ResolveDirectObject(event, &token);
    if (err != noErr) return Answer(reply, err);
    // A window is answered as a specifier by name, not as the raw token.
    if (token.descriptorType == cWindow) {
        DocWindowRecord* doc = TokenDocument(token);
        if (doc == nullptr) return Answer(reply, errAENoSuchObject);
        result = WindowSpecifierByName(doc);
    } else {
        err = GetPropertyOfToken(token, &result);
        if (err != noErr) return Answer(reply, err);
    }
    // Coerces only when a specific type differing from the result's own is asked for.
    if (wanted != typeWildCard && wanted != typeBest && wanted != result.descriptorType) {
        AEDesc coerced;
        err = AECoerceDesc(result, wanted, &coerced);
        if (err != noErr) return Answer(reply, err);
        result = coerced;
    }
    // refCon is the event ID installed with the handler. The size answered is the byte count of
    // the result, after any coercion.
    if (UInt32(refCon) == kAEGetDataSize) {
        AEDesc size = AEMakeLong(SInt32(result.data.size()));
        return Answer(reply, noErr, &size);
    }
    return Answer(reply, noErr, &result);
}

OSErr HandleSetData(const AppleEvent* event, AppleEvent* reply, long) {
    AEDesc token;
    OSErr err = ResolveDirectObject(event, &token);
    if (err != noErr) return Answer(reply, err);
    const AEDesc* data = AEFindKeyDesc(event->parameters, keyAEData);
    if (data == nullptr) return Answer(reply, errAEEventNotHandled);
    // Only properties can be set; a whole window, or a token that is itself null, cannot.
    if (token.descriptorType == cWindow || token.descriptorType == typeNull)
        return Answer(reply, errScriptCannotSet);
    return Answer(reply, SetPropertyOfToken(token, *data));
}

OSErr HandleClose(const AppleEvent* event, AppleEvent* reply, long) {
    DocWindowRecord* doc = nullptr;
    OSErr err = ResolveWindow(event, &doc);
    if (err != noErr) return Answer(reply, err);
    // The saving flag is read from the keyAESaveCopy parameter.
    return Answer(reply, CloseFrontDocumentFromScript(doc, BooleanParam(event, keyAESaveCopy)));
}

OSErr HandleSave(const AppleEvent* event, AppleEvent* reply, long) {
    DocWindowRecord* doc = nullptr;
    OSErr err = ResolveWindow(event, &doc);
    if (err != noErr) return Answer(reply, err);
    AEDesc file;
    err = AEGetParamDesc(event, keyAEFile, typeFSS, &file);
    // The file is required: a missing file answers "not handled".
    if (err == errAEDescNotFound) err = errAEEventNotHandled;
    if (err != noErr) return Answer(reply, err);
    FourCharCode format = kNativeSaveFormat;
    // The file type is optional and defaults to native. If given, it goes through typeSaveFormat,
    // which reaches CoerceToFileDesc by the wildcard entry.
    if (AEFindKeyDesc(event->parameters, keyAEFileType) != nullptr) {
        AEDesc code;
        err = AEGetParamDesc(event, keyAEFileType, typeSaveFormat, &code);
        if (err != noErr || !AEDescCode(code, &format)) return Answer(reply, errAEWrongDataType);
    }
    FSRef ref;
    if (FSMakeRef(AEDescText(file).c_str(), &ref) != noErr) return Answer(reply, errAECoercionFail);
    SInt16 result = SaveFrontDocumentAsType(doc, &ref, format, BooleanParam(event, keyAESaveCopy));
    AEDesc answer = AEMakeLong(result);
    // On success a 0 is answered as the direct object; on failure only the error number.
    return Answer(reply, result, &answer);
}

// Where an insertion location puts the window: behind *behind, or in front when it is null.
OSErr InsertionPlace(const AEDesc& location, DocWindowRecord* moved, DocWindowRecord** behind,
                     Boolean* toBack, DocWindowRecord** replaced) {
    const AEDesc* object = AEFindKeyDesc(location, keyAEObject);
    const AEDesc* position = AEFindKeyDesc(location, keyAEPosition);
    FourCharCode where = 0;
    // The location record must have both an object and a position.
    if (object == nullptr || position == nullptr || !AEDescCode(*position, &where))
        return errAEEventNotHandled;
    *behind = nullptr;
    *toBack = false;
    *replaced = nullptr;
    // Beginning puts the window in front (no behind, no toBack); end puts it at the back.
    if (where == kAEBeginning || where == kAEEnd) {
        *toBack = where == kAEEnd;
        return noErr;
    }
    if (where != kAEAfter && where != kAEBefore && where != kAEReplace) return errAEEventNotHandled;
    AEDesc token;
    if (AEResolve(*object, &token) != noErr || token.descriptorType != cWindow) return errAENoSuchObject;
    DocWindowRecord* target = TokenDocument(token);
    if (target == nullptr) return errAENoSuchObject;
    // After puts the window behind the target. Before puts it behind the window above the target;
    // for a target at 3 that is window 2, and for the first window it is null, meaning the front.
    if (where == kAEAfter)
        *behind = target;
    else
        *behind = NthDocumentWindow(DocumentWindowPosition(target) - 1);
    // Replace is handled as before, and the target's place on screen is taken as well. Replacing
    // itself replaces nothing.
    if (where == kAEReplace && target != moved) *replaced = target;
    return noErr;
}

OSErr HandleMove(const AppleEvent* event, AppleEvent* reply, long) {
    DocWindowRecord* doc = nullptr;
    OSErr err = ResolveWindow(event, &doc);
    if (err != noErr) return Answer(reply, err);
    const AEDesc* location = AEFindKeyDesc(event->parameters, keyAEInsertHere);
    if (location == nullptr) {
        // With no location the window comes to the front.
        BringWindowDocumentToFront(doc);
    } else {
        DocWindowRecord *behind = nullptr, *replaced = nullptr;
        Boolean toBack = false;
        err = InsertionPlace(*location, doc, &behind, &toBack, &replaced);
        if (err != noErr) return Answer(reply, err);
        if (toBack)
            SendDocumentBehind(doc, nullptr);
        else if (behind == nullptr)
            BringWindowDocumentToFront(doc);
        else if (behind != doc)
            SendDocumentBehind(doc, behind);
        if (replaced != nullptr) {
            Rect bounds;
            GetWindowContentBounds(replaced->window, &bounds);
            // The moved window takes the replaced window's content top-left; the replaced window
            // stays open.
            MoveWindow(doc->window, bounds.left, bounds.top, false);
        }
    }
    // The answer gives the window's index after the move.
    AEDesc answer = WindowSpecifierByIndex(DocumentWindowPosition(doc));
    return Answer(reply, noErr, &answer);
}

// A new window is a new untitled drawing, given the properties the script names.
OSErr HandleCreateElement(const AppleEvent* event, AppleEvent* reply, long) {
    AEDesc kind;
    FourCharCode wanted = 0;
    if (AEGetParamDesc(event, keyAEObjectClass, typeType, &kind) != noErr || !AEDescCode(kind, &wanted) ||
        wanted != cWindow)
        return Answer(reply, errAEEventNotHandled);
    // The drawing is created inside the scripted-command bracket, and the error
    // EndAppleEventCommand returns becomes the result.
    BeginAppleEventCommand();
    DocWindowRecord* doc = nullptr;
    // Fails if NewDrawing fails or gives no document.
    OSErr err = NewDrawing(&doc) && doc != nullptr ? OSErr(noErr) : OSErr(-1);
    err = EndAppleEventCommand(err);
    if (err != noErr) return Answer(reply, err);
    if (const AEDesc* properties = AEFindKeyDesc(event->parameters, keyAEPropData)) {
        // Keys and items are paired by index, up to the shorter list. The first failing property
        // ends the loop with that error, and the new window stays open.
        for (size_t i = 0; i < properties->keys.size() && i < properties->items.size(); ++i) {
            err = SetWindowProperty(properties->keys[i], doc, properties->items[i]);
            if (err != noErr) return Answer(reply, err);
        }
    }
    AEDesc answer = WindowSpecifierByIndex(DocumentWindowPosition(doc));
    return Answer(reply, noErr, &answer);
}

OSErr HandleClone(const AppleEvent* event, AppleEvent* reply, long) {
    DocWindowRecord* doc = nullptr;
    OSErr err = ResolveWindow(event, &doc);
    if (err != noErr) return Answer(reply, err);
    if (const AEDesc* location = AEFindKeyDesc(event->parameters, keyAEInsertHere)) {
        DocWindowRecord *behind = nullptr, *replaced = nullptr;
        Boolean toBack = false;
        err = InsertionPlace(*location, doc, &behind, &toBack, &replaced);
        if (err != noErr) return Answer(reply, err);
    }
    return Answer(reply, errAEEventNotHandled);
}

OSErr HandleNotHandled(const AppleEvent*, AppleEvent* reply, long) {
    return Answer(reply, errAEEventNotHandled);
}

// Undo is accepted, does nothing, and leaves the reply empty.
OSErr HandleUndo(const AppleEvent*, AppleEvent*, long) {
    return noErr;
}

// The five format names of the scripted save, each with its code.
Boolean FormatCodeOfName(const std::string& macRoman, FourCharCode* code) {
    for (SInt16 n = 1; n <= kSaveFormatCount; ++n) {
        Str255 name, codeText;
        GetIndString(name, kSaveFormatNames, n);
        // Names must match byte for byte, case included; empty names are skipped.
        if (name[0] == 0 || macRoman != std::string(reinterpret_cast<const char*>(name + 1), name[0]))
            continue;
        GetIndString(codeText, kSaveFormatCodes, n);
        // A matching name whose code entry is not exactly four bytes ends the search with no code.
        if (codeText[0] != 4) return false;
        *code = TextFourChar(std::string(reinterpret_cast<const char*>(codeText + 1), 4));
        return true;
    }
    return false;
}

// Brackets a scripted command: alerts are off until it ends, on every way out.
class ScriptedCommand {
  public:
    // The destructor ends the bracket with 0 when End was not called, so early returns such as the
    // -1 paths of SaveFrontDocumentAsType still close it.
    ScriptedCommand() { BeginAppleEventCommand(); }
    ~ScriptedCommand() {
        if (!ended_) EndAppleEventCommand(0);
    }
    // Marks the bracket ended and passes on EndAppleEventCommand's result for the caller to
    // return.
    SInt16 End(SInt16 result) {
        ended_ = true;
        return EndAppleEventCommand(result);
    }
    // Copying is deleted so each bracket ends exactly once.
    ScriptedCommand(const ScriptedCommand&) = delete;
    ScriptedCommand& operator=(const ScriptedCommand&) = delete;

  private:
    Boolean ended_ = false;
};

} // namespace

OSErr CoerceToFileDesc(const AEDesc& desc, DescType toType, AEDesc* result) {
    // Installed for any source type to insertion positions, save formats and files. A specifier is
    // resolved and its token coerced in its place.
    if (desc.descriptorType == typeObjectSpecifier) {
        AEDesc token;
        OSErr err = AEResolve(desc, &token);
        if (err != noErr) return err;
        return AECoerceDesc(token, toType, result);
    }
    if (desc.descriptorType == typeEnumerated || desc.descriptorType == typeType) {
        // An enumerated or type code of four bytes is relabelled as the target type, unchanged.
        if (desc.data.size() != 4) return errAEWrongDataType;
        *result = AEMakeDesc(toType, desc.data.data(), 4);
        return noErr;
    }
    std::string text;
    if (toType == typeSaveFormat && TextOf(desc, &text)) {
        FourCharCode code = 0;
        // Text is converted to Mac Roman and looked up among the save-format names.
        if (!FormatCodeOfName(UTF8ToMacRoman(text), &code)) return errAEWrongDataType;
        *result = AEMakeType(typeSaveFormat, code);
        return noErr;
    }
    // A file is named by its POSIX path; one that does not exist yet is accepted.
    if (toType == typeFSS && (TextOf(desc, &text) || desc.descriptorType == typeAlias)) {
        if (desc.descriptorType == typeAlias) text = AEDescText(desc);
        FSRef ref;
        // Only absolute paths are taken; alias data is read as its path text.
        if (text.empty() || text[0] != '/' || FSMakeRef(text.c_str(), &ref) != noErr)
            return errAEWrongDataType;
        *result = AEMakeText(ref.path, typeFSS);
        return noErr;
    }
    return errAEWrongDataType;
}

OSErr AECoerceDesc(const AEDesc& desc, DescType toType, AEDesc* result) {
    // Tried in order: same or wildcard type, text, numbers, registered handlers, then resolution
    // of a specifier.
    if (toType == typeWildCard || toType == typeBest || desc.descriptorType == toType) {
        *result = desc;
        return noErr;
    }
    std::string text;
    // Any text type converts to plain or Unicode text, including between the two.
    if ((toType == typeChar || toType == typeUnicodeText) && TextOf(desc, &text)) {
        *result = toType == typeChar ? AEMakeText(UTF8ToMacRoman(text)) : AEMakeText(text, typeUnicodeText);
        return noErr;
    }
    double number = 0;
    if (IsNumberType(toType) && IsNumberType(desc.descriptorType) && NumberOf(desc, &number)) {
        if (toType == typeBoolean) {
            *result = AEMakeBoolean(number != 0);
        } else if (toType == typeSInt32) {
            // Integer targets need an exact value: 2.5 fails.
            if (number != SInt32(number)) return errAECoercionFail;
            *result = AEMakeLong(SInt32(number));
        } else if (toType == typeSInt16) {
            if (number != SInt16(number)) return errAECoercionFail;
            SInt16 s = SInt16(number);
            *result = AEMakeDesc(typeSInt16, &s, sizeof s);
        } else if (toType == typeIEEE64BitFloatingPoint) {
            *result = AEMakeDesc(toType, &number, sizeof number);
        } else {
            // typeTrue and typeFalse cannot be targets.
            return errAECoercionFail;
        }
        return noErr;
    }
    auto handler = gCoercions.find({desc.descriptorType, toType});
    // An exact (from, to) handler is preferred; otherwise the wildcard-source one.
    if (handler == gCoercions.end()) handler = gCoercions.find({typeWildCard, toType});
    if (handler != gCoercions.end()) {
        OSErr err = handler->second(desc, toType, result);
        return err;
    }
    // A specifier with no handler is resolved, and its token coerced instead.
    if (desc.descriptorType == typeObjectSpecifier) {
        AEDesc token;
        OSErr err = AEResolve(desc, &token);
        if (err != noErr) return err;
        return AECoerceDesc(token, toType, result);
    }
    return errAECoercionFail;
}

OSErr AEResolve(const AEDesc& specifier, AEDesc* token) {
    // Anything that is not a specifier is its own token.
    if (specifier.descriptorType != typeObjectSpecifier) {
        *token = specifier;
        return noErr;
    }
    const AEDesc* want = AEFindKeyDesc(specifier, keyAEDesiredClass);
    const AEDesc* from = AEFindKeyDesc(specifier, keyAEContainer);
    const AEDesc* form = AEFindKeyDesc(specifier, keyAEKeyForm);
    const AEDesc* data = AEFindKeyDesc(specifier, keyAEKeyData);
    FourCharCode wanted = 0, formCode = 0;
    // want, form and seld are required; from is optional and resolved first. A missing from stays
    // a default descriptor, which stands for the application.
    if (want == nullptr || form == nullptr || data == nullptr || !AEDescCode(*want, &wanted) ||
        !AEDescCode(*form, &formCode))
        return errAEEventNotHandled;
    AEDesc container;
    if (from != nullptr) {
        OSErr err = AEResolve(*from, &container);
        if (err != noErr) return err;
    }
    if (wanted == cWindow) {
        // Windows are only elements of the application.
        if (container.descriptorType != typeNull) return errAENoSuchObject;
        DocWindowRecord* doc = nullptr;
        FourCharCode ordinal = 0;
        SInt32 index = 0;
        std::string name;
        if (formCode == formAbsolutePosition && data->descriptorType == typeAbsoluteOrdinal) {
            // Of the ordinals only "all" is accepted here, and it resolves to the first window.
            if (!AEDescCode(*data, &ordinal) || ordinal != kAEAll) return errAEEventNotHandled;
            doc = NthDocumentWindow(1);
        } else if (formCode == formAbsolutePosition) {
            AEDesc value;
            if (AECoerceDesc(*data, typeSInt32, &value) != noErr || !AEDescLong(value, &index))
                return errAECoercionFail;
            // Negative indices count from the back through WindowByScriptIndex.
            doc = WindowByScriptIndex(index);
        } else if (formCode == formName) {
            if (!TextOf(*data, &name)) return errAECoercionFail;
            // Names match ignoring ASCII case.
            doc = DocumentWindowByName(name);
        } else {
            return errAEEventNotHandled;
        }
        if (doc == nullptr) return errAENoSuchObject;
        *token = WindowToken(cWindow, doc);
        return noErr;
    }
    if (wanted == cProperty) {
        FourCharCode property = 0;
        if (formCode != formPropertyID || !AEDescCode(*data, &property)) return errAEEventNotHandled;
        // A property of the application is a token with a null window.
        if (container.descriptorType == typeNull) {
            *token = WindowToken(property, nullptr);
            return noErr;
        }
        // A property's container must be a window that is still open.
        if (container.descriptorType != cWindow || TokenDocument(container) == nullptr)
            return errAENoSuchObject;
        *token = WindowToken(property, TokenDocument(container));
        return noErr;
    }
    return errAENoSuchObject;
}

OSErr InstallAppleEventHandlers() {
    struct Row {
        UInt32 eventClass, eventID;
        AEEventHandler handler;
    };
    // Both close and delete go to HandleClose.
    const Row rows[] = {
        {kAECoreSuite, FOUR_CHAR("clon"), HandleClone},
        {kAECoreSuite, FOUR_CHAR("clos"), HandleClose},
        {kAECoreSuite, FOUR_CHAR("delo"), HandleClose},
        {kAECoreSuite, FOUR_CHAR("cnte"), HandleCount},
        {kAECoreSuite, FOUR_CHAR("crel"), HandleCreateElement},
        {kAECoreSuite, FOUR_CHAR("doex"), HandleExists},
        {kAECoreSuite, kAEGetData, HandleGetData},
        {kAECoreSuite, kAEGetDataSize, HandleGetData},
        {kAECoreSuite, FOUR_CHAR("qobj"), HandleNotHandled},
        {kAECoreSuite, FOUR_CHAR("gtei"), HandleNotHandled},
        {kAECoreSuite, FOUR_CHAR("move"), HandleMove},
        {kAECoreSuite, FOUR_CHAR("save"), HandleSave},
        {kAECoreSuite, FOUR_CHAR("setd"), HandleSetData},
        {kAEMiscSuite, FOUR_CHAR("undo"), HandleUndo},
    };
    for (const Row& row : rows) {
        // The handler of get data and data size tells them apart by its constant, the event code.
        OSErr err = AEInstallEventHandler(row.eventClass, row.eventID, row.handler, long(row.eventID));
        if (err != noErr) return err;
    }
    // Wildcard-source entries, so any descriptor type can be coerced to these three types.
    for (DescType to : {typeInsertionPosition, typeSaveFormat, typeFSS})
        gCoercions[{typeWildCard, to}] = CoerceToFileDesc;
    return noErr;
}

SInt32 CountDocumentWindows() {
    SInt32 n = 0;
    // Documents without a window are skipped here and in NthDocumentWindow and
    // DocumentWindowPosition, so script indices count windowed documents in list order.
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (doc->window != nullptr) ++n;
    return n;
}

DocWindowRecord* NthDocumentWindow(SInt32 n) {
    if (n < 1) return nullptr;
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (doc->window != nullptr && --n == 0) return doc;
    return nullptr;
}

DocWindowRecord* WindowByScriptIndex(SInt32 n) {
    // Negative indices count from the end: with 3 windows, -1 gives 3, -3 gives 1, and -4 gives 0,
    // which NthDocumentWindow answers with null.
    if (n < 0) n += CountDocumentWindows() + 1;
    return NthDocumentWindow(n);
}

std::string ScriptWindowName(DocWindowRecord* doc) {
    return DocumentTitleName(doc);
}

DocWindowRecord* DocumentWindowByName(const std::string& nameUTF8) {
    const std::string wanted = LowerASCII(nameUTF8);
    DocWindowRecord* found = nullptr;
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (doc->window != nullptr && LowerASCII(ScriptWindowName(doc)) == wanted) found = doc;
    return found;
}

SInt32 DocumentWindowPosition(DocWindowRecord* doc) {
    SInt32 n = 0;
    for (DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next) {
        if (d->window == nullptr) continue;
        ++n;
        if (d == doc) return n;
    }
    // 0 when doc is not in the list or has no window.
    return 0;
}

void BringWindowDocumentToFront(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DocWindowRecord* front = FrontDocument();
    // Nothing happens if doc is already in front; otherwise the old front is deactivated before
    // the new one is selected and activated.
    if (front == doc) return;
    DeactivateDocument(front);
    SelectWindow(doc->window);
    ActivateDocument(doc);
}

OSErr WindowDocumentFSSpec(DocWindowRecord* doc, FSRef* file) {
    // The document comes to the front even when it has no file and -1 is returned.
    BringWindowDocumentToFront(doc);
    if (!doc->drawing->hasFile) return -1;
    *file = doc->drawing->file;
    return noErr;
}

AEDesc WindowSpecifierByIndex(SInt32 index) {
    AEDesc spec = AEMakeRecord(typeObjectSpecifier);
    AEPutKeyDesc(&spec, keyAEDesiredClass, AEMakeType(typeType, cWindow));
    // An empty container stands for the application, which AEResolve requires for windows.
    AEPutKeyDesc(&spec, keyAEContainer, AEDesc());
    AEPutKeyDesc(&spec, keyAEKeyForm, AEMakeType(typeEnumerated, formAbsolutePosition));
    AEPutKeyDesc(&spec, keyAEKeyData, AEMakeLong(index));
    return spec;
}

AEDesc WindowSpecifierByName(DocWindowRecord* doc) {
    AEDesc spec = AEMakeRecord(typeObjectSpecifier);
    AEPutKeyDesc(&spec, keyAEDesiredClass, AEMakeType(typeType, cWindow));
    AEPutKeyDesc(&spec, keyAEContainer, AEDesc());
    AEPutKeyDesc(&spec, keyAEKeyForm, AEMakeType(typeEnumerated, formName));
    AEPutKeyDesc(&spec, keyAEKeyData, AEMakeText(ScriptWindowName(doc), typeUnicodeText));
    return spec;
}

SInt16 CloseFrontDocumentFromScript(DocWindowRecord* doc, Boolean save) {
    ScriptedCommand command;
    BringWindowDocumentToFront(doc);
    DrawingRecord* d = doc->drawing;
    // A drawing that is editing a symbol cannot be closed by a script.
    if (d->symbolBeingEdited) return command.End(errScriptSymbolOpen);
    const Boolean symbolWindow = d->symbolParent != nullptr;
    // Saved where it has a place to go: its file, or for a symbol window the drawing it came from.
    if (save && !symbolWindow && !d->hasFile) return command.End(errScriptNoOwnFile);
    if (symbolWindow && d->changed) {
        // A changed symbol window is saved back only when asked. It is then marked clean either
        // way, so closing finds nothing unsaved.
        if (save && !SaveDocumentForClose(doc)) return command.End(kUncodedScriptError);
        // Nobody is asked whether to write it back: what was not saved is dropped.
        MarkDocumentClean(doc);
    }
    // A successful close answers 0.
    const Boolean closed = CloseDocumentWindow(doc, false, false, save) != 0;
    return command.End(closed ? 0 : kUncodedScriptError);
}

SInt16 SaveFrontDocumentAsType(DocWindowRecord* doc, const FSRef* file, UInt32 format, Boolean keepOld) {
    ScriptedCommand command;
    BringWindowDocumentToFront(doc);
    SInt16 saveFormat = 0;
    // Maps the scripted format code to the internal save kind.
    switch (format) {
    case kNativeSaveFormat:
        saveFormat = kSaveNative;
        break;
    case FOUR_CHAR(".dxf"):
        saveFormat = kSaveDXF;
        break;
    case FOUR_CHAR(".hpg"):
        saveFormat = kSaveHPGL;
        break;
    case FOUR_CHAR(".igs"):
        saveFormat = kSaveIGES;
        break;
    case FOUR_CHAR("PDF "):
        saveFormat = kSavePDF;
        break;
    default:
        return -1; // nothing is written
    }
    // A copy, and every export, goes beside the drawing's own file, never over it.
    if ((keepOld || saveFormat != kSaveNative) && IsDrawingOwnFile(doc, file)) return errScriptOwnFile;
    if (saveFormat != kSaveNative) {
        // An export is a copy whatever svCp says: the document keeps its own file, so a later Save
        // never writes a native drawing under the exported file's name. Nobody is asked anything.
        const FormatExporter exporter = RegisteredExporter(saveFormat);
        if (exporter == nullptr) return -1;
        if (saveFormat == kSavePDF && !PDFAreaUsable(doc->settings->pdfArea)) return errScriptNoPDFArea;
        // Without its area an HPGL file would be an empty plot; Save As does not offer it either.
        if (saveFormat == kSaveHPGL && !SaveFormatAvailable(doc, kSaveHPGL)) return errScriptNoHPGLArea;
        SInt32 leftOut = 0;
        // HPGL is called directly so the count of elements left out can be read; the other
        // exporters run through the pointer.
        const OSErr err = exporter == static_cast<FormatExporter>(ExportHPGL)
                              ? ExportHPGL(doc, file, false, &leftOut)
                              : exporter(doc, file, false);
        // What the writer says decides: a message recorded on the way (the repaired coordinates of
        // a DXF export) is no failure once the file is written, and one that wrote nothing answers
        // its own error.
        command.End(noErr);
        // Written, but not all of it: the script hears so, as the user would.
        return err == noErr && leftOut > 0 ? errScriptBeyondReach : err;
    }
    DrawingRecord* d = doc->drawing;
    // Every field naming the file is kept before the document is pointed at the target, and
    // restored after a copy or a failed save.
    const FSRef keptFile = d->file, keptStampedFile = d->stampedFile;
    const FSFileStamp keptStamp = d->fileStamp;
    const Boolean keptHasFile = d->hasFile, keptLongName = d->hasLongName;
    Str255 keptName;
    AssignStr255(keptName, d->documentName);
    const std::string keptUnicode = d->unicodeName;
    const UInt32 keptUnicodeFlag = d->unicodeNameFlag;
    // The document points at the target for the length of SaveDocument.
    d->file = *file;
    d->hasFile = true;
    d->hasLongName = true;
    // A real Save As also takes the target's name.
    if (!keepOld) AdoptFileName(doc, file);
    // A copy leaves the document as changed as it was.
    const Boolean saved = SaveDocument(doc, true, false, false, keepOld, false);
    if (keepOld || !saved) {
        d->file = keptFile;
        d->stampedFile = keptStampedFile;
        d->fileStamp = keptStamp;
        d->hasFile = keptHasFile;
        d->hasLongName = keptLongName;
        AssignStr255(d->documentName, keptName);
        std::strncpy(d->unicodeName, keptUnicode.c_str(), sizeof d->unicodeName - 1);
        d->unicodeNameFlag = keptUnicodeFlag;
        // The title is refreshed only when the old identity is restored; the window menu is
        // rebuilt either way.
        RefreshWindowTitle(doc);
    }
    RebuildWindowMenu();
    // kNativeSaveFailed is the fallback error for the bracket; its result is returned only when
    // the save failed.
    const SInt16 recorded = command.End(kNativeSaveFailed);
    return saved ? SInt16(noErr) : recorded;
}
