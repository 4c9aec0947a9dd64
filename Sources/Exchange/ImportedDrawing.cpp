// What every importer does with the drawing it has read and with what it could not read: the drawing
// shown, the file read whole within the reader's limit, and the report of what was left out.
#include "Exchange/ImportedDrawing.h"

#include "Files/FileNames.h"
#include "Files/Preferences.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Platform/MacRoman.h"
#include "Platform/PascalBytes.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cstring>
#include <new>

void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file) {
    SpatialIndexStale(doc);
    MarkDocumentChanged(doc);
    Float64 box[4];
    ComputeDrawingExtents(doc, 0, false, &box[0], &box[1], &box[2], &box[3], 0);
    if (doc->window != nullptr) {
        ShowWindow(doc->window);
        gShellHooks.relayoutDocumentWindow(doc);
    }
    RequestRedraw(doc);
    AddRecentFile(file);
}

namespace {

constexpr SInt16 kNothingDrawnMessage = 151; // The file "#" holds nothing that could be drawn: #.

void MacText(const std::string& utf8, Str255 text) {
    std::string mac = UTF8ToMacRoman(utf8).substr(0, 255);
    text[0] = UInt8(mac.size());
    std::memcpy(text + 1, mac.data(), mac.size());
}

} // namespace

Boolean DrawingIsEmpty(const DocWindowRecord* doc) {
    return !doc->lineHead->next && !doc->arcHead->next && !doc->textHead->next && !doc->dimensionHead->next &&
           !doc->polylineHead->next && !doc->areaHead->next && !doc->instanceHead->next;
}

const char kDrawingLogPlace[] = "the drawing's log (Edit > Text Editor\u2026)";

void ShowNotRead(SInt16 message, const std::string& what) {
    if (what.empty()) return;
    Str255 text;
    MacText(what, text);
    ShowErrorAlert(message, text);
}

void ShowImportReport(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& what,
                      const std::string& whyEmpty) {
    if (!DrawingIsEmpty(doc)) {
        ShowNotRead(message, what);
        return;
    }
    Str255 why;
    MacText(what.empty() ? whyEmpty : what, why);
    ShowErrorAlertTexts(kNothingDrawnMessage, {name, why});
}

std::string Counted(SInt32 n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string KindCounts(const std::map<std::string, SInt32>& counts, size_t most) {
    std::string text;
    size_t listed = 0;
    for (const auto& [kind, count] : counts) {
        if (listed == most) {
            text += ", and " + Counted(SInt32(counts.size() - most), "more kind", "more kinds");
            break;
        }
        text += (listed++ > 0 ? ", " : "") + kind + " " + std::to_string(count);
    }
    return text;
}

namespace {

constexpr SInt16 kNoMemoryMessage = 9;
constexpr SInt16 kTooLargeMessage = 150; // The file "#" ... larger than # MB ...

} // namespace

Boolean ReadImportFile(const FSRef* file, SInt64 limit, ImportFileBytes* bytes) {
    Str255 name;
    LeafNameOf(file, name);
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err != noErr) {
        ShowOSErrorAlert(err);
        return false;
    }
    SInt64 size = 0;
    err = FSGetForkSize(fork, &size);
    bool tooLarge = err == noErr && (size < 0 || size > limit);
    if (err == noErr && !tooLarge) {
        bytes->data.reset(new (std::nothrow) UInt8[size_t(std::max<SInt64>(size, 1))]);
        if (bytes->data == nullptr) err = memFullErr;
    }
    if (err == noErr && !tooLarge && size > 0) {
        ByteCount read = 0;
        err = FSReadFork(fork, fsFromStart, 0, ByteCount(size), bytes->data.get(), &read);
        bytes->size = size_t(read);
        // A file that shrank while it was read gives what it held.
        if (err == eofErr || (err == noErr && read != ByteCount(size))) err = noErr;
    }
    FSCloseFork(fork);
    if (tooLarge) {
        Str255 megabytes;
        BytesToPStr(std::to_string(limit / (1024 * 1024)), megabytes);
        ShowErrorAlertTexts(kTooLargeMessage, {name, megabytes});
    } else if (err == memFullErr) {
        ShowErrorAlert(kNoMemoryMessage, name);
    } else if (err != noErr) {
        ShowOSErrorAlert(err);
    }
    if (tooLarge || err != noErr) {
        bytes->data.reset();
        bytes->size = 0;
        return false;
    }
    return true;
}
