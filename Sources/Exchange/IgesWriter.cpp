// The IGES file writer: record lines, numbers and Hollerith strings, the Start and Global sections,
// directory entries with their parameter lines, the Terminate line and the export's entry.
#include "Exchange/IgesWriter.h"
#include "Exchange/IgesRecordLayout.h"
#include "Exchange/IgesWriterState.h"

#include "Files/OpenSaveDispatch.h"
#include "Files/SafeWrite.h"
#include "Interface/DialogHooks.h"
#include "Interface/ProgressWindow.h"
#include "Model/DrawingUnits.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr const char* kVersion = "7.5.4";
constexpr SInt16 kStartTextItem = 236;
constexpr SInt16 kStartTextItem2 = 237;

std::time_t (*gClock)() = nullptr;

std::string AppText(SInt16 item) {
    Str255 s;
    GetAppString(item, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string RightAligned(std::string_view text, size_t width) {
    if (text.size() >= width) return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Field(SInt64 value) {
    return RightAligned(std::to_string(value), kIGESFieldColumns);
}

std::string FileDate() {
    std::time_t now = gClock ? gClock() : std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d.%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string TitleText(ConstStr255Param s) {
    if (s == nullptr || s[0] == 0) return "Draftwerk";
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

std::string IGESLineEnd(SInt16 code) {
    switch (code) {
    case 0:
    case 2:
        return "\r\n";
    case 3:
        return "\n\r";
    case 4:
        return "\r";
    case 5:
        return "\n";
    default:
        return std::string();
    }
}

IGESUnits IGESUnitsForCode(SInt16 unitCode) {
    switch (unitCode) {
    case -4:
        return {7, "2HKM", 1000000.0};
    case -3:
        return {6, "1HM", 1000.0};
    case -1:
        return {10, "2HCM", 10.0};
    case 1:
        // Microns, as the flag declares (the reader takes flag 9 as 0.001 mm).
        return {9, "2HUM", 0.001};
    case 6:
        return {5, "2HMI", 1600000.0};
    case 7:
        return {4, "2HFT", 304.8};
    case 8:
        return {1, "2HIN", 25.4};
    default:
        return {2, "2HMM", 1.0};
    }
}

std::string IGESSectionLine(char letter, UInt32 sequence, std::string_view body) {
    std::string line(body.substr(0, std::min(body.size(), kIGESDataColumns)));
    line.resize(kIGESDataColumns, ' ');
    line += letter;
    line += RightAligned(std::to_string(sequence), kIGESSequenceColumns);
    return line;
}

std::string IGESHollerith(std::string_view text) {
    return std::to_string(text.size()) + "H" + std::string(text);
}

std::string FormatIGESReal(Float64 value) {
    if (!std::isfinite(value)) value = 0.0;
    if (value == 0.0) value = 0.0; // no "-0.00000000"
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 8);
    std::string s(buf, r.ptr);
    if (s == "-0.00000000") s = "0.00000000";
    return s;
}

std::string FormatIGESRealExp(Float64 value) {
    if (!std::isfinite(value)) value = 0.0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::vector<std::string> PackIGESParameters(const std::vector<std::string>& params, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < params.size(); ++i) {
        std::string p = params[i] + (i + 1 == params.size() ? ";" : ",");
        if (line.size() + p.size() <= width) {
            line += p;
            continue;
        }
        if (p.size() <= width) {
            lines.push_back(line);
            line = p;
            continue;
        }
        // Longer than a line: from the current line on, each line filled to the last column.
        size_t at = 0;
        while (at < p.size()) {
            size_t take = std::min(width - line.size(), p.size() - at);
            line.append(p, at, take);
            at += take;
            if (line.size() == width && at < p.size()) {
                lines.push_back(line);
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void SetIGESClock(std::time_t (*clock)()) {
    gClock = clock;
}

// ---- the writer state ----

IGESWriter::IGESWriter(DocWindowRecord* d) : doc(d) {
    units = IGESUnitsForCode(d->settings->unitCode);
    lineEnd = IGESLineEnd(ExportLineEndCode(d->settings));
    Float64 docUnit = UnitToMillimetres(d);
    unitCorrection = docUnit > 0 && std::isfinite(docUnit) ? units.factor / docUnit : 1.0;
}

void IGESWriter::Begin(SInt32 type) {
    params.clear();
    params.push_back(std::to_string(type));
}

void IGESWriter::Int(SInt64 value) {
    params.push_back(std::to_string(value));
}

void IGESWriter::Real(Float64 value) {
    params.push_back(FormatIGESReal(value));
}

void IGESWriter::Text(std::string_view value) {
    params.push_back(std::string(value));
}

SInt32 IGESWriter::Reserve() {
    dirCount += 2;
    return SInt32(dirCount - 1);
}

void IGESWriter::WriteEntry(const IGESDirEntry& e) {
    const UInt32 pointer = parCount + 1;
    std::vector<std::string> lines = PackIGESParameters(params, kIGESParameterColumns);
    for (std::string& body : lines) {
        body.resize(kIGESParameterColumns, ' ');
        body += RightAligned(std::to_string(e.seq1), kIGESFieldColumns);
        parText += IGESSectionLine('P', ++parCount, body) + lineEnd;
    }
    std::string d1 = Field(e.type) + Field(pointer) + Field(e.structure) + Field(e.lineFont) +
                     Field(e.level) + Field(e.view) + Field(e.matrix) + Field(e.labelAssoc) +
                     RightAligned(e.status, kIGESFieldColumns);
    std::string d2 = Field(e.type) + Field(e.weight) + Field(e.colour) + Field(SInt64(lines.size())) +
                     Field(e.form) + Field(0) + Field(0) + RightAligned(e.label, kIGESFieldColumns) +
                     Field(e.subscript);
    dirText += IGESSectionLine('D', UInt32(e.seq1), d1) + lineEnd;
    dirText += IGESSectionLine('D', UInt32(e.seq1 + 1), d2) + lineEnd;
}

void IGESWriter::Step() {
    ++done;
    if (total <= 0) return;
    SInt32 percent = SInt32(SInt64(done) * 100 / total);
    if (percent > lastPercent) {
        lastPercent = percent;
        SetProgressPercent(SInt16(std::min<SInt32>(percent, 100)));
    }
}

// ---- the sections ----

namespace {

std::string StartSection(const IGESWriter& w, UInt32* count) {
    std::string text = AppText(kStartTextItem) + " " + kVersion + AppText(kStartTextItem2);
    std::string out;
    *count = 0;
    size_t at = 0;
    do {
        out +=
            IGESSectionLine('S', ++*count, std::string_view(text).substr(at, kIGESDataColumns)) + w.lineEnd;
        at += kIGESDataColumns;
    } while (at < text.size());
    return out;
}

std::string GlobalSection(const IGESWriter& w, std::string_view fileName, UInt32* count) {
    const std::string date = FileDate();
    TitleBlockStrings* title = w.doc->drawing ? w.doc->drawing->titleBlock : nullptr;
    std::vector<std::string> p = {
        "1H,",
        "1H;",
        IGESHollerith(kIGESProductName),
        IGESHollerith(fileName),
        IGESHollerith(std::string("MacOS Draftwerk Universal Binary") + kVersion),
        IGESHollerith("1.0"),
        "32",
        "75",
        "6",
        "75",
        "15",
        IGESHollerith(kIGESProductName),
        "1.0",
        std::to_string(w.units.flag),
        w.units.name,
        "10000",
        // The widest weight, 100 mm, in file units: weights read back right in every unit.
        FormatIGESReal(100.0 / w.units.factor),
        IGESHollerith(date),
        "0.0001",
        // A real, as parameters 17 and 19 are: readers that keep to the types want the point.
        "64000000.0",
        IGESHollerith(TitleText(title ? title->field9 : nullptr)),
        IGESHollerith(TitleText(title ? title->field20 : nullptr)),
        "0",
        "0",
        IGESHollerith(date),
    };
    // A long Hollerith string (a file name, author or company) runs on across lines.
    std::string out;
    *count = 0;
    for (const std::string& line : PackIGESParameters(p, kIGESDataColumns))
        out += IGESSectionLine('G', ++*count, line) + w.lineEnd;
    return out;
}

} // namespace

std::string IGESFileText(DocWindowRecord* doc, std::string_view fileName, OSErr* err) {
    *err = noErr;
    if (!doc || !doc->settings) {
        *err = paramErr;
        return std::string();
    }
    try {
        IGESWriter w(doc);
        UInt32 starts = 0, globals = 0;
        std::string head = StartSection(w, &starts);
        head += GlobalSection(w, fileName, &globals);
        WriteIGESEntities(w);
        std::string terminate = "S" + RightAligned(std::to_string(starts), 7) + "G" +
                                RightAligned(std::to_string(globals), 7) + "D" +
                                RightAligned(std::to_string(w.dirCount), 7) + "P" +
                                RightAligned(std::to_string(w.parCount), 7);
        head.reserve(head.size() + w.dirText.size() + w.parText.size() + 90);
        head += w.dirText;
        w.dirText = std::string();
        head += w.parText;
        w.parText = std::string();
        head += IGESSectionLine('T', 1, terminate) + w.lineEnd;
        return head;
    } catch (const std::bad_alloc&) {
        // The parameter text could not grow: nothing half-written reaches the file.
        *err = memFullErr;
        return std::string();
    } catch (const std::length_error&) {
        *err = memFullErr;
        return std::string();
    }
}

OSErr ExportIGES(DocWindowRecord* doc, const FSRef* file, Boolean showErrors) {
    if (!doc || !file || !doc->settings) return paramErr;
    const char* path = file->path;
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    Str255 title;
    GetAppString(kStartTextItem2, title);
    OpenProgress(title);
    OSErr err = noErr;
    std::string text = IGESFileText(doc, name, &err);
    if (err == noErr) {
        err = WriteFileSafely(file, [&](FSIORefNum fork) {
            ByteCount written = 0;
            OSErr e = FSWriteFork(fork, fsAtMark, 0, text.size(), text.data(), &written);
            if (e == noErr && written != text.size()) e = dskFulErr;
            return e;
        });
    }
    CloseProgress();
    if (err != noErr && showErrors) ShowOSErrorAlert(err);
    return err;
}

void RegisterIGESExport() {
    RegisterExporter(kSaveIGES, ExportIGES);
    RegisterExportOptions(kSaveIGES, [](DocWindowRecord* doc) { gDialogHooks.igesExportOptions(doc); });
}
