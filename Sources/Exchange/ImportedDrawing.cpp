#include "Exchange/ImportedDrawing.h"

#include "Files/Preferences.h"
#include "Other/Alerts.h"
#include "Platform/MacRoman.h"
#include "Model/SpatialIndex.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

#include "Files/FileNames.h"
#include "Platform/PascalBytes.h"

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

void ShowNotRead(SInt16 message, const std::string& what) {
    if (what.empty()) return;
    std::string mac = UTF8ToMacRoman(what).substr(0, 255);
    Str255 text;
    text[0] = UInt8(mac.size());
    std::memcpy(text + 1, mac.data(), mac.size());
    ShowErrorAlert(message, text);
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
