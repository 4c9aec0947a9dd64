// The common frame of the list importers.
#include "Exchange/ImportedDrawing.h"
#include "Exchange/ListImport.h"

#include "Files/FileNames.h"
#include "Files/Preferences.h"
#include "Interface/ProgressWindow.h"
#include "Interface/WindowTitle.h"
#include "Model/NewDocument.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/NumberFormat.h"
#include "Other/TextLineReader.h"
#include "Other/ZEZUdivari.h"
#include "Platform/NumberText.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/TextElements.h"
#include "View/ZoomExtents.h"

#include <cmath>
#include <cstring>

namespace {

constexpr SInt32 kReadBufferKilobytes = 10;
constexpr SInt16 kReadingPointsText = 197; // "Reading points ("

} // namespace

Boolean BeginListImport(ListImport& imp, DocWindowRecord** slot, const FSRef* file, Boolean lineReader,
                        Boolean metres) {
    *slot = nullptr;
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

    OSErr err = FSOpenFork(file, fsRdPerm, &imp.fork);
    if (err == noErr) {
        imp.forkOpen = true;
        err = FSGetForkSize(imp.fork, &imp.size);
    }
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
    }
    return true;
}

Boolean ListImportProgress(ListImport& imp, SInt64 bytesNow) {
    imp.used = bytesNow;
    if (imp.size <= 0) return !imp.cancelled;
    SInt32 percent = SInt32(std::min<SInt64>(imp.used * 100 / imp.size, 100));
    if (percent > imp.lastPercent) {
        imp.lastPercent = percent;
        SetProgressPercent(SInt16(percent));
        if (UserCancelled()) imp.cancelled = true;
    }
    return !imp.cancelled;
}

Boolean NextListLine(ListImport& imp, Str255 line) {
    if (!imp.forkOpen || !imp.lineReader || imp.cancelled || BufferedAtEOF()) return false;
    SInt32 bytes = SInt32(std::min<SInt64>(imp.used, 0x7FFFFFFF));
    ReadTextLine(imp.fork, line, &bytes);
    ListImportProgress(imp, bytes);
    return true;
}

void EndListImport(ListImport& imp, const FSRef* file) {
    DocWindowRecord* doc = imp.doc;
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
    if (imp.notNumbers > 0)
        ListLog(imp, std::to_string(imp.notNumbers) + " values that are no numbers skipped, the first in " +
                         imp.recordName + " " + std::to_string(imp.firstNotNumberLine));
    if (imp.cancelled) ListLog(imp, "reading stopped by the user; what was read is kept");
    DocSettings* s = doc->settings;
    DrawingRecord* d = doc->drawing;
    s->currentLayer = 0;
    s->markNewLines = imp.markNewLines;
    s->undoOn = imp.undoOn;
    d->undo.undoReplaying = imp.replaying;
    InfoListEnabled = true;
    ShowImportedDrawing(doc, file);
}

Boolean ListFinite(ListImport& imp, Float64 value) {
    if (std::isfinite(value)) return true;
    if (imp.notNumbers++ == 0) imp.firstNotNumberLine = imp.lineReader ? BufferedLineNumber() : 0;
    return false;
}

Boolean ListReal(ListImport& imp, ConstStringPtr text, Float64* value) {
    *value = ParseReal(text);
    return ListFinite(imp, *value);
}

void UpperCaseLine(Str255 line) {
    for (int i = 1; i <= line[0]; ++i)
        if (line[i] >= 'a' && line[i] <= 'z') line[i] = UInt8(line[i] - 32);
}

void ListLog(ListImport& imp, const std::string& line) {
    AppendLogCString(imp.doc, ("Points-in: " + line).c_str());
}
