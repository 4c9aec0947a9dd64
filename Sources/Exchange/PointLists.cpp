// The point-list importers: separated lists, profile lists and binary STL.
#include "Exchange/PointLists.h"

#include "Exchange/ImportedDrawing.h"
#include "Exchange/ListImport.h"
#include "Files/FileCommands.h"
#include "Files/FileNames.h"
#include "Files/Preferences.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "View/TextElements.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

Boolean gProfileListStart = false;

namespace {

constexpr SInt16 kTitleLayer = 2;
constexpr SInt32 kProfileTestBytes = 30;
constexpr SInt16 kMsgTextSTL = 127, kMsgShortSTL = 128, kMsgNoSTL = 131, kMsgNotImported = 43;
constexpr SInt64 kSTLHeader = 84, kSTLRecord = 50;
constexpr SInt64 kSTLChunkRecords = 4096;
// What a triangle's polyline takes: the record, its block of three points and the allocator's headers.
constexpr SInt64 kSTLBytesPerTriangle = SInt64(sizeof(PolylineRecord)) + 160;

// One polyline in the making. The point buffer holds at most kMaxTempPoints: a longer run is made
// into several polylines, each starting where the one before ended, so no point is lost.
struct PointRun {
    DocWindowRecord* doc;
    SInt32 count = 0;
    Float64 firstX = 0, firstY = 0;

    explicit PointRun(DocWindowRecord* d) : doc(d) { EmptyTempPoints(d); }

    void Add(Float64 x, Float64 y) {
        if (TempPointCount(doc) >= kMaxTempPoints) {
            Float64 lastX = 0, lastY = 0;
            GetTempPoint(doc, SInt16(TempPointCount(doc) - 1), &lastX, &lastY);
            Make();
            Append(lastX, lastY);
        }
        if (count == 0) firstX = x, firstY = y;
        if (Append(x, y)) ++count;
    }
    bool Append(Float64 x, Float64 y) {
        ToolInputState& in = doc->drawing->toolInput;
        in.cursorX = x, in.cursorY = y;
        return AppendTempPoint(doc);
    }
    void Make() {
        PolylineRecord* made = nullptr;
        if (TempPointCount(doc) >= 2) BuildPolylineFromPoints(doc, &made, 0, false, 0, 0);
        EmptyTempPoints(doc);
    }
    // Ends the polyline: of two points or more, closed by its first point when asked.
    void End(bool close) {
        if (count >= 2) {
            if (close) Add(firstX, firstY);
            Make();
        }
        EmptyTempPoints(doc);
        count = 0;
    }
};

bool Equal(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// A separator of the preferences, its default when it is empty.
void Separator(ConstStringPtr pref, const char* fallback, Str255 out) {
    if (pref[0] > 0)
        std::memcpy(out, pref, size_t(pref[0]) + 1);
    else
        CStrToPStr(out, 256, fallback);
}

bool IsNumberChar(UInt8 c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

Boolean SplitNumberFields(ConstStringPtr line, Str255 first, Str255 second) {
    StringPtr fields[2] = {first, second};
    int found = 0;
    int i = 1;
    while (found < 2 && i <= line[0]) {
        if (!IsNumberChar(line[i])) {
            ++i;
            continue;
        }
        StringPtr f = fields[found];
        f[0] = 0;
        bool digit = false;
        while (i <= line[0] && IsNumberChar(line[i])) {
            digit = digit || (line[i] >= '0' && line[i] <= '9');
            f[++f[0]] = line[i++];
        }
        if (digit) ++found; // a lone "-" or "." is no number
    }
    return found == 2;
}

Boolean LooksLikeProfileList(const UInt8* bytes, SInt32 count) {
    if (count < kProfileTestBytes) return false;
    SInt32 i = 0;
    while (i < count && bytes[i] != '\r' && bytes[i] != '\n')
        ++i;
    if (i == 0) return false; // no title
    while (i < count && (bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    Str255 line;
    line[0] = 0;
    while (i < count && bytes[i] != '\r' && bytes[i] != '\n' && line[0] < 255)
        line[++line[0]] = bytes[i++];
    for (int k = 1; k <= line[0]; ++k) {
        UInt8 c = line[k];
        if (!IsNumberChar(c) && c != ' ' && c != '\t' && c != '+') return false;
    }
    Str255 a, b;
    if (!SplitNumberFields(line, a, b)) return false;
    // Nothing but the two numbers: a third run of number characters refuses the line.
    int runs = 0;
    for (int k = 1; k <= line[0]; ++k)
        if (IsNumberChar(line[k]) && (k == 1 || !IsNumberChar(line[k - 1]))) ++runs;
    if (runs != 2) return false;
    auto whole = [](ConstStringPtr s) {
        Float64 v = ParseReal(s);
        return std::isfinite(v) && v >= 2 && v == std::floor(v) &&
               PosPStr(reinterpret_cast<const UInt8*>("\001-"), s) == 0;
    };
    gProfileListStart = whole(a) && whole(b);
    return true;
}

Boolean ImportSeparatedPointList(DocWindowRecord** slot, const FSRef* file) {
    ListImport imp;
    imp.needsRecord = true;
    if (!BeginListImport(imp, slot, file, true, true)) return false;
    Str255 field, polylineEnd, endMark;
    Separator(GeneralPrefs.fieldSeparator, ",", field);
    Separator(GeneralPrefs.commentMark, "#", polylineEnd);
    Separator(GeneralPrefs.endMarker, "EOF", endMark);
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(imp.doc);
        PointRun run(imp.doc);
        Str255 line;
        while (NextListLine(imp, line)) {
            if (Equal(line, endMark)) break;
            if (Equal(line, polylineEnd)) {
                run.End(false);
                continue;
            }
            if (line[0] == 0) continue;
            SInt16 p = PosPStr(field, line);
            if (p <= 0) {
                ListSkip(imp, "line without the field separator", "lines without the field separator");
                continue;
            }
            Str255 xs, ys;
            PStrMid(line, 1, SInt16(p - 1), xs);
            PStrMid(line, SInt16(p + field[0]), 255, ys);
            Float64 x = 0, y = 0;
            if (!ListReal(xs, &x) || !ListReal(ys, &y)) {
                ListSkipCoordinates(imp);
                continue;
            }
            ++imp.records;
            run.Add(x, y);
        }
        // A cancel leaves the unfinished polyline unmade.
        if (!imp.cancelled) run.End(true);
        EmptyTempPoints(imp.doc);
    }
    return EndListImport(imp, file);
}

Boolean ImportProfilePointList(DocWindowRecord** slot, const FSRef* file) {
    const bool start = gProfileListStart != 0;
    ListImport imp;
    imp.needsRecord = true;
    if (!BeginListImport(imp, slot, file, true, true)) return false;
    DocWindowRecord* doc = imp.doc;
    Str255 title;
    title[0] = 0;
    bool large = false;
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        Str255 line;
        bool more = NextListLine(imp, title);
        if (more && start) more = NextListLine(imp, line) && NextListLine(imp, line);
        PointRun run(doc);
        while (more && NextListLine(imp, line)) {
            if (line[0] >= 3 && std::memcmp(line + 1, "end", 3) == 0) break;
            if (line[0] == 0) {
                run.End(true);
                continue;
            }
            Str255 xs, ys;
            if (start) {
                if (line[1] == 'a' || line[1] == 'A') continue;
                SInt16 p = PosPStr(reinterpret_cast<const UInt8*>("\001 "), line);
                if (p == 0) p = PosPStr(reinterpret_cast<const UInt8*>("\001\t"), line);
                PStrMid(line, 1, p, xs);
                PStrMid(line, SInt16(p + 1), 255, ys);
            } else if (!SplitNumberFields(line, xs, ys)) {
                ListSkip(imp, "line without two numbers", "lines without two numbers");
                continue;
            }
            Float64 x = 0, y = 0;
            if (!ListReal(xs, &x) || !ListReal(ys, &y)) {
                ListSkipCoordinates(imp);
                continue;
            }
            ++imp.records;
            if (start && x > 5.0) large = true;
            run.Add(x, y);
        }
        if (!imp.cancelled) run.End(true);
        EmptyTempPoints(doc);
    }
    SInt16 lt = PosPStr(reinterpret_cast<const UInt8*>("\001<"), title);
    if (lt > 0) title[0] = UInt8(lt - 1);
    Utf8ToElementText(ListTextUtf8(imp, std::string_view(reinterpret_cast<char*>(title + 1), title[0])),
                      title);
    if (title[0] > 0 && imp.forkOpen && imp.records > 0) {
        TextElementValues v{};
        const DocSettings* s = doc->settings;
        v.group = 0, v.layer = kTitleLayer, v.pen = 1, v.justification = s->textJustification;
        v.font = s->textFont, v.size = large ? 10.0 : 0.1, v.angle = 0, v.slant = 0;
        v.characterWidth = large ? 6.0 : 0.06;
        v.lineSpacing = TextLineSpacingSetting(doc->settings);
        v.frameDistance = TextFrameDistanceSetting(doc->settings);
        v.drawingScale = s->drawingScale;
        AddTextElementWith(doc, 0, title, 0, large ? 25.0 : 0.25, 0, large ? 25.0 : 0.25, v);
    }
    return EndListImport(imp, file);
}

namespace {

UInt32 ReadLE32(const UInt8* p) {
    return UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24;
}

Float64 ReadLEFloat(const UInt8* p) {
    UInt32 bits = ReadLE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return Float64(f);
}

// The triangle count of a binary STL file that holds them all; false, the user told why, for another
// file: the file is looked at before a drawing is made, so a refused one leaves no window.
bool BinarySTLCount(const FSRef* file, UInt64* count) {
    UInt8 head[kSTLHeader] = {};
    ByteCount got = 0;
    SInt64 size = 0;
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err == noErr) {
        err = FSGetForkSize(fork, &size);
        if (err == noErr) err = FSReadFork(fork, fsFromStart, 0, kSTLHeader, head, &got);
        if (err == eofErr) err = noErr;
        FSCloseFork(fork);
    }
    if (err != noErr) {
        ShowOSErrorAlert(err);
        return false;
    }
    *count = got == ByteCount(kSTLHeader) ? ReadLE32(head + 80) : 0;
    // In 64 bits: no count can wrap the size the file must have.
    if (got == ByteCount(kSTLHeader) && UInt64(size) >= UInt64(kSTLHeader) + UInt64(kSTLRecord) * *count)
        return true;
    Str255 name;
    LeafNameOf(file, name);
    // A text STL opens with "solid", after blanks or line ends where its writer put some.
    size_t at = 0;
    while (at < got && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'))
        ++at;
    if (got >= at + 5 && std::memcmp(head + at, "solid", 5) == 0) {
        ShowErrorAlert(kMsgTextSTL, name, errOpenNotRecognised);
        return false;
    }
    // A count of text characters (or, shorter than the header, nothing but text) is another format's
    // file, a plot or a list, given the name of an STL file: no STL cut off, whose count has a zero byte.
    const size_t from = got == ByteCount(kSTLHeader) ? 80 : 0;
    bool allText = got > 0;
    for (size_t i = from; i < got && allText; ++i)
        allText = (head[i] >= 0x20 && head[i] < 0x7F) || head[i] == '\t' || head[i] == '\n' ||
                  head[i] == '\r' || head[i] == '\f' || head[i] == 0x1B;
    if (allText) {
        ShowErrorAlert(kMsgNoSTL, name, errOpenNotRecognised);
        return false;
    }
    ShowErrorAlert(kMsgShortSTL, name, errOpenUnreadable);
    return false;
}

} // namespace

Boolean ImportBinarySTL(DocWindowRecord** slot, const FSRef* file) {
    *slot = nullptr;
    UInt64 n = 0;
    if (!BinarySTLCount(file, &n)) return false;
    ListImport imp;
    if (!BeginListImport(imp, slot, file, false, true)) return false;
    imp.recordOne = "triangle", imp.recordMany = "triangles";
    DocWindowRecord* doc = imp.doc;
    OSErr readErr = noErr;
    if (imp.forkOpen) {
        ByteCount got = 0;
        { // the bulk blocks end before the list import does
            ScopedRecordBlocks bulk;
            ScopedListAppends appends(doc);
            std::vector<UInt8> chunk;
            chunk.resize(size_t(std::min<UInt64>(n, kSTLChunkRecords) * kSTLRecord));
            // The corners (x, y) of the block's triangles that make something.
            std::vector<Float64> corners;
            corners.reserve(size_t(std::min<UInt64>(n, kSTLChunkRecords)) * 6);
            UInt64 flat = 0;
            for (UInt64 i = 0; i < n && !imp.cancelled;) {
                SInt64 at = kSTLHeader + SInt64(i) * kSTLRecord;
                // Records within a hole of a sparse file are zeros, triangles that make nothing: a file
                // that claims far more than it holds is passed over without reading its holes.
                UInt64 hole = UInt64(FSNextForkData(imp.fork, at) - at) / kSTLRecord;
                if (hole > 0) {
                    hole = std::min(hole, n - i);
                    flat += hole, i += hole;
                    if (!ListImportProgress(imp, kSTLHeader + SInt64(i) * kSTLRecord)) break;
                    continue;
                }
                UInt64 records = std::min<UInt64>(n - i, kSTLChunkRecords);
                readErr = FSReadFork(imp.fork, fsFromStart, at, ByteCount(records * kSTLRecord), chunk.data(),
                                     &got);
                if (readErr != noErr || got != ByteCount(records * kSTLRecord)) {
                    if (readErr == noErr) readErr = eofErr;
                    ShowOSErrorAlert(readErr);
                    break;
                }
                corners.clear();
                for (UInt64 r = 0; r < records; ++r) {
                    const UInt8* rec = chunk.data() + r * kSTLRecord + 12;
                    Float64 xy[6];
                    bool finite = true;
                    for (int v = 0; v < 3 && finite; ++v) {
                        xy[2 * v] = ReadLEFloat(rec + 12 * v);
                        xy[2 * v + 1] = ReadLEFloat(rec + 12 * v + 4);
                        finite = std::isfinite(xy[2 * v]) && std::isfinite(xy[2 * v + 1]);
                    }
                    if (!finite) {
                        ListSkip(imp, "triangle whose corners are no numbers",
                                 "triangles whose corners are no numbers",
                                 SInt32(std::min<UInt64>(i + r + 1, 0x7FFFFFFF)));
                        continue;
                    }
                    // Seen from above, a triangle whose corners coincide is a point: nothing to draw.
                    if (xy[0] == xy[2] && xy[0] == xy[4] && xy[1] == xy[3] && xy[1] == xy[5]) {
                        ++flat;
                        continue;
                    }
                    corners.insert(corners.end(), xy, xy + 6);
                }
                const size_t made = corners.size() / 6;
                if (made > 0 && !ListMemoryFits(imp, SInt64(made) * kSTLBytesPerTriangle)) break;
                for (size_t t = 0; t < made; ++t) {
                    const Float64* xy = corners.data() + 6 * t;
                    PointRun run(doc);
                    for (int v = 0; v < 3; ++v)
                        run.Add(xy[2 * v], xy[2 * v + 1]);
                    run.End(false);
                }
                i += records;
                if (!ListImportProgress(imp, at + SInt64(records * kSTLRecord))) break;
            }
            if (flat > 0)
                ListLog(imp, std::to_string(flat) +
                                 " triangles whose corners coincide seen from above made nothing");
        }
    }
    const bool whole = imp.forkOpen && !imp.cancelled && !imp.outOfMemory && readErr == noErr;
    if (!EndListImport(imp, file)) return false;
    if (whole)
        ShowImportReport(
            doc, imp.name, kMsgNotImported, "",
            n == 0 ? std::string("it has no triangles")
                   : "each of its " + std::to_string(n) +
                         " triangles is a point seen from above or has corners that are no numbers");
    return true;
}
