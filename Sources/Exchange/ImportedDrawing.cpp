// What every importer does with the drawing it has read and with what it could not read: the drawing
// shown, the file read whole within the reader's limit, and the report of what was left out.
#include "Exchange/ImportedDrawing.h"

#include "Files/FileNames.h"
#include "Files/Preferences.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Platform/MacRoman.h"
#include "Platform/PascalBytes.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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
// The most of a file's name a report shows: the rest of the alert is the report's.
constexpr size_t kReportNameRoom = 63;

// The name as a report shows it: whole, or its start and its end (the extension) around an ellipsis.
std::string ReportName(ConstStr255Param name) {
    std::string mac(reinterpret_cast<const char*>(name + 1), name[0]);
    if (mac.size() <= kReportNameRoom) return mac;
    const size_t tail = (kReportNameRoom - 1) / 3, head = kReportNameRoom - 1 - tail;
    return mac.substr(0, head) + '\xC9' + mac.substr(mac.size() - tail);
}

// Characters, not bytes: an alert holds 255 of them.
size_t Characters(std::string_view utf8) {
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (UInt8(c) & 0xC0) != 0x80; }));
}

// The list of a report (parts joined by "; ", in UTF-8) within room characters: as many whole parts
// as fit, then where the rest is; what the alert leaves out goes on in the drawing's log.
std::string FitReportList(DocWindowRecord* doc, const std::string& list, size_t room) {
    if (Characters(list) <= room) return list;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = list.find("; ", start);
        parts.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    const std::string rest = std::string("; the rest is in ") + kDrawingLogPlace;
    const size_t restLength = Characters(rest);
    std::string shown;
    size_t taken = 0;
    while (taken < parts.size() &&
           Characters(shown) + (taken > 0 ? 2 : 0) + Characters(parts[taken]) + restLength <= room) {
        shown += (taken > 0 ? "; " : "") + parts[taken];
        ++taken;
    }
    if (taken == 0 && room > restLength + 1) {
        // Not even the first part fits whole: it is cut after an item of its list, or else after a
        // word, and ends in an ellipsis.
        std::string first(FirstUTF8Characters(parts[0], room - restLength - 1));
        const size_t item = first.rfind(", ");
        const size_t blank = item != std::string::npos && item > 0 ? item : first.find_last_of(" ,");
        if (blank != std::string::npos && blank > 0) first.resize(blank);
        while (!first.empty() && (first.back() == ',' || first.back() == ' '))
            first.pop_back();
        shown = first + "\u2026";
    }
    for (size_t i = taken; i < parts.size(); ++i)
        AppendLogUTF8(doc, parts[i]);
    return shown + rest;
}

// The message with the file's name and the report's list, fitted into what an alert holds; the list
// shows its names as the file spells them.
void ShowFileReport(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& utf8List,
                    OSErr code) {
    Str255 form;
    GetIndString(form, kErrorMessageList, message);
    size_t fixed = form[0];
    for (int i = 1; i <= form[0]; ++i)
        fixed -= form[i] == '#' ? 1 : 0;
    const std::string shownName = ReportName(name);
    const size_t used = fixed + shownName.size();
    ShowErrorAlertUTF8(message,
                       {MacRomanToUTF8(shownName), FitReportList(doc, utf8List, used < 255 ? 255 - used : 0)},
                       code);
}

} // namespace

Boolean DrawingIsEmpty(const DocWindowRecord* doc) {
    return !doc->lineHead->next && !doc->arcHead->next && !doc->textHead->next && !doc->dimensionHead->next &&
           !doc->polylineHead->next && !doc->areaHead->next && !doc->instanceHead->next;
}

const char kDrawingLogPlace[] = "the drawing's log (Edit > Text Editor\u2026)";

void ShowNotRead(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& what,
                 OSErr code) {
    if (!what.empty()) ShowFileReport(doc, name, message, what, code);
}

void ShowImportReport(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& what,
                      const std::string& whyEmpty, OSErr code) {
    if (!DrawingIsEmpty(doc))
        ShowNotRead(doc, name, message, what, code);
    else
        ShowFileReport(doc, name, kNothingDrawnMessage, what.empty() ? whyEmpty : what, code);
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
