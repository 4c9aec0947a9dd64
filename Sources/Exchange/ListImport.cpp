// The common frame of the list importers.
#include "Exchange/ImportedDrawing.h"
#include "Exchange/ListImport.h"

#include "Files/FileCommands.h"
#include "Files/FileNames.h"
#include "Files/Preferences.h"
#include "Interface/ProgressWindow.h"
#include "Interface/WindowTitle.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementRecords.h"
#include "Model/NewDocument.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/NumberFormat.h"
#include "Other/TextLineReader.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "Platform/NumberText.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/TextElements.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr SInt32 kReadBufferKilobytes = 10;
constexpr SInt16 kReadingPointsText = 197; // "Reading points ("
constexpr SInt16 kMsgNotImported = 43;     // "Some parts of the file could not be imported: #."
// Record numbers the report names of each kind; the log names up to kListSkippedNamed.
constexpr size_t kReportNamed = 5;
// Bytes the report may take in the alert's sentence, and what naming the kinds left to the log takes.
constexpr size_t kReportRoom = 205, kMoreKindsRoom = 64;
constexpr SInt16 kMsgNoListRecord = 187;
// What a content test sees of a file.
constexpr SInt32 kTextTestBytes = 1024;
// Memory is looked at every so many lines, for the most that many lines can make (a survey point
// makes two texts and a line). Once the system has said there is room, up to a step of it is used
// before it is asked again.
constexpr SInt32 kMemoryCheckLines = 4096;
constexpr SInt64 kBytesPerListLine = 2048;
constexpr SInt64 kMemoryStep = SInt64(32) << 20;

// Control characters that text files hold: tab, the line ends, vertical tab, form feed, and the end
// mark of old text files (26). Any other byte below 32 makes a file binary.
bool IsTextByte(UInt8 c) {
    return c >= 32 || (c >= 9 && c <= 13) || c == 26;
}

// Reads the file's first bytes; false when one of them is no text.
bool StartsAsText(FSIORefNum fork) {
    UInt8 head[kTextTestBytes];
    ByteCount got = 0;
    OSErr err = FSReadFork(fork, fsFromStart, 0, sizeof head, head, &got);
    if (err != noErr && err != eofErr) return true; // the line reader reports the failure
    for (ByteCount i = 0; i < got; ++i)
        if (!IsTextByte(head[i])) return false;
    return true;
}

void ReadPiece(ListImport& imp, Str255 line) {
    SInt32 bytes = SInt32(std::min<SInt64>(imp.used, 0x7FFFFFFF));
    ReadTextLine(imp.fork, line, &bytes);
    ListImportProgress(imp, bytes);
}

// "line 4", "lines 4, 9, 12": the first `most` of them, and how many more.
std::string Where(const ListImport& imp, const ListSkipped& kind, size_t most) {
    std::string text = kind.count == 1 ? imp.recordOne : imp.recordMany;
    size_t shown = std::min(kind.where.size(), most);
    for (size_t k = 0; k < shown; ++k)
        text += (k == 0 ? " " : ", ") + std::to_string(kind.where[k]);
    if (SInt32(shown) < kind.count) text += " and " + std::to_string(kind.count - SInt32(shown)) + " more";
    return text;
}

// Each kind skipped into the log with the records it names, and the report of them for the alert.
std::string SkippedReport(ListImport& imp) {
    std::vector<std::string> parts;
    for (const ListSkipped& kind : imp.skipped) {
        const std::string what = std::to_string(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many);
        ListLog(imp, what + ": " + Where(imp, kind, kListSkippedNamed));
        parts.push_back(what + " (" + Where(imp, kind, kReportNamed) + ")");
    }
    return FittedReport(parts, kReportRoom, "");
}

} // namespace

Boolean BeginListImport(ListImport& imp, DocWindowRecord** slot, const FSRef* file, Boolean lineReader,
                        Boolean metres) {
    *slot = nullptr;
    imp.slot = slot;
    LeafNameOf(file, imp.name);
    const Str255 untitled = {0};
    if (!NewDocument(slot, untitled, 0) || *slot == nullptr) return false;
    DocWindowRecord* doc = imp.doc = *slot;
    LoadDocumentDefaults(doc);
    DocSettings* s = doc->settings;
    DrawingRecord* d = doc->drawing;
    s->words204[0] = s->words204[1] = s->words204[2] = 0;
    imp.undoOn = s->undoOn;
    imp.replaying = d->undo.undoReplaying;
    imp.markNewLines = s->markNewLines;
    d->undo.undoReplaying = true;
    s->undoOn = false;
    s->markNewLines = false;
    InfoListEnabled = false;
    s->currentPen = 1;
    s->currentLineType = 1;
    s->currentLayer = 0;
    s->currentGroup = 0;
    TextAngleSetting(s) = 0;

    if (!imp.macRoman) LoadCodePageTables(imp.pages, GeneralPrefs.codePage);

    OSErr err = FSOpenFork(file, fsRdPerm, &imp.fork);
    if (err == noErr) {
        imp.forkOpen = true;
        err = FSGetForkSize(imp.fork, &imp.size);
    }
    if (err == noErr && imp.needsRecord && lineReader) imp.notText = !StartsAsText(imp.fork);
    if (err == noErr && lineReader) {
        if (OpenBufferedFork(kReadBufferKilobytes, imp.fork))
            imp.lineReader = true;
        else
            err = BufferedReadResult() != noErr ? BufferedReadResult() : OSErr(memFullErr);
    }
    if (err != noErr) {
        if (imp.forkOpen) FSCloseFork(imp.fork);
        imp.forkOpen = false;
        ShowOSErrorAlert(err);
        return true;
    }
    // The drawing is named after the file, at most 63 characters.
    d->documentName[0] = UInt8(imp.name[0] > 63 ? 63 : imp.name[0]);
    std::memcpy(d->documentName + 1, imp.name + 1, d->documentName[0]);
    if (doc->window != nullptr) SetDocWindowTitle(doc, d->documentName);
    Str255 text, kilobytes;
    GetAppString(kReadingPointsText, text);
    NumToString(SInt32(std::min<SInt64>(imp.size / 1024, 0x7FFFFFFF)), kilobytes);
    AppendPStr(text, 256, kilobytes);
    AppendCStr(text, 256, "KB)");
    OpenProgress(text);
    ShowWatchCursor();
    if (metres) {
        s->drawingScale = 0.001;
        s->unitCode = -3;
        ApplyUsualUnitDecimals(s);
    }
    return true;
}

Boolean ListImportProgress(ListImport& imp, SInt64 bytesNow) {
    imp.used = bytesNow;
    if (imp.size <= 0) return !imp.cancelled;
    SInt32 percent = SInt32(std::min<SInt64>(imp.used * 100 / imp.size, 100));
    if (percent > imp.lastPercent) {
        imp.lastPercent = percent;
        BulkRecordsProgress(imp.used, imp.size);
        SetProgressPercent(SInt16(percent));
        if (UserCancelled()) imp.cancelled = true;
    }
    return !imp.cancelled;
}

Boolean ListMemoryFits(ListImport& imp, SInt64 bytes) {
    if (bytes <= imp.memoryGranted) {
        imp.memoryGranted -= bytes;
        return true;
    }
    SInt64 available = MemoryStillAvailable();
    if (available < 0) return true;
    SInt64 room = available - kListMemoryReserve;
    if (room < bytes) {
        imp.outOfMemory = true;
        return false;
    }
    imp.memoryGranted = std::min(room, bytes + kMemoryStep) - bytes;
    return true;
}

Boolean NextListLine(ListImport& imp, Str255 line) {
    for (;;) {
        if (!imp.forkOpen || !imp.lineReader || imp.notText || imp.cancelled || imp.outOfMemory ||
            BufferedAtEOF())
            return false;
        if (imp.lineNumber % kMemoryCheckLines == 0 &&
            !ListMemoryFits(imp, SInt64(kMemoryCheckLines) * kBytesPerListLine))
            return false;
        ReadPiece(imp, line);
        ++imp.lineNumber;
        if (!BufferedLineContinues()) return true;
        // A line longer than the format's lines: its pieces are no lines of their own, nor is it.
        while (BufferedLineContinues() && !imp.cancelled && !BufferedAtEOF()) {
            Str255 rest;
            ReadPiece(imp, rest);
        }
        ListSkip(imp, "line longer than 255 characters", "lines longer than 255 characters");
    }
}

Boolean EndListImport(ListImport& imp, const FSRef* file) {
    DocWindowRecord* doc = imp.doc;
    const bool opened = imp.forkOpen;
    if (imp.forkOpen) {
        if (imp.lineReader) {
            if (BufferedReadResult() != noErr) ShowOSErrorAlert(BufferedReadResult());
            CloseBufferedFork();
        }
        FSCloseFork(imp.fork);
        CloseProgress();
        SetCursorById(0);
    }
    imp.forkOpen = false;
    std::string report = SkippedReport(imp);
    if (imp.cancelled) ListLog(imp, "reading stopped by the user; what was read is kept");
    if (imp.outOfMemory) {
        ListLog(imp, "not enough memory for more: reading stopped; what was read is kept");
        ShowOutOfMemoryAlert();
    }
    DocSettings* s = doc->settings;
    DrawingRecord* d = doc->drawing;
    s->currentLayer = 0;
    s->markNewLines = imp.markNewLines;
    s->undoOn = imp.undoOn;
    d->undo.undoReplaying = imp.replaying;
    InfoListEnabled = true;
    if (opened && imp.needsRecord && imp.records == 0 && !imp.cancelled && !imp.outOfMemory) {
        // Not one record: the file is no list of this kind, and no empty drawing stands for it.
        gShellHooks.closeDocumentWindow(doc, false, false, false);
        if (imp.slot != nullptr) *imp.slot = nullptr;
        imp.doc = nullptr;
        ShowErrorAlert(kMsgNoListRecord, imp.name, errOpenNotRecognised);
        return false;
    }
    ShowImportedDrawing(doc, file);
    if (!report.empty()) ShowImportReport(doc, imp.name, kMsgNotImported, report, report);
    return true;
}

Boolean ListReal(ConstStringPtr text, Float64* value) {
    int i = 1, n = text[0];
    auto blank = [](UInt8 c) { return c == ' ' || c == '\t'; };
    auto digit = [&](int k) { return k <= n && text[k] >= '0' && text[k] <= '9'; };
    while (i <= n && blank(text[i]))
        ++i;
    while (n >= i && blank(text[n]))
        --n;
    *value = 0;
    if (i > n) return true;
    if (text[i] == '+' || text[i] == '-') ++i;
    int digits = 0;
    for (; digit(i); ++i)
        ++digits;
    if (i <= n && (text[i] == '.' || text[i] == ',')) {
        for (++i; digit(i); ++i)
            ++digits;
    }
    if (digits == 0) return false;
    if (i <= n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i <= n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i))
            ++i;
    }
    if (i != n + 1) return false;
    // Blanks around the number are nothing to the conversion.
    *value = ParseReal(text);
    return std::isfinite(*value);
}

void ListSkip(ListImport& imp, const char* one, const char* many, SInt32 where) {
    auto kind = std::find_if(imp.skipped.begin(), imp.skipped.end(),
                             [one](const ListSkipped& k) { return std::strcmp(k.one, one) == 0; });
    if (kind == imp.skipped.end()) kind = imp.skipped.insert(kind, ListSkipped{one, many});
    ++kind->count;
    if (kind->where.size() < kListSkippedNamed) kind->where.push_back(where < 0 ? imp.lineNumber : where);
}

std::string FittedReport(const std::vector<std::string>& parts, size_t room, const std::string& whole) {
    std::string report;
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::string part = (report.empty() ? "" : "; ") + parts[k];
        const size_t after = k + 1 < parts.size() ? kMoreKindsRoom : whole.empty() ? 0 : whole.size() + 2;
        if (report.size() + part.size() + after > room)
            return report + (report.empty() ? "" : "; ") +
                   Counted(SInt32(parts.size() - k), "more kind", "more kinds") + " in " + kDrawingLogPlace;
        report += part;
    }
    return whole.empty() || report.empty() ? report : report + "; " + whole;
}

void ListSkipCoordinates(ListImport& imp) {
    ListSkip(imp, "line whose coordinates are no numbers", "lines whose coordinates are no numbers");
}

std::string ListTextUtf8(const ListImport& imp, std::string_view bytes) {
    if (imp.macRoman) return MacRomanToUTF8(bytes);
    return IsUtf8Text(bytes) ? std::string(bytes) : DXFBytesToUtf8(imp.pages, bytes);
}

void Utf8ToElementText(const std::string& utf8, Str255 text) {
    size_t n = std::min<size_t>(utf8.size(), 255);
    if (n < utf8.size())
        while (n > 0 && (UInt8(utf8[n]) & 0xC0) == 0x80)
            --n;
    text[0] = UInt8(n);
    std::memcpy(text + 1, utf8.data(), n);
}

void UpperCaseLine(Str255 line) {
    for (int i = 1; i <= line[0]; ++i)
        if (line[i] >= 'a' && line[i] <= 'z') line[i] = UInt8(line[i] - 32);
}

void ListLog(ListImport& imp, const std::string& line) {
    AppendLogCString(imp.doc, DXFUtf8ToLogBytes("Points-in: " + line).c_str());
}
