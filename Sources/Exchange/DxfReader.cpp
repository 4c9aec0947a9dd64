// The DXF import frame: the new document, the file loop over the sections, the reader of one
// object's group-code/value pairs, progress and cancel, and what the user is told at the end.
#include "Exchange/ImportedDrawing.h"
#include "Exchange/DxfReader.h"

#include "Model/DocumentHooks.h"

#include "Files/FileNames.h"

#include "Exchange/DxfReaderContext.h"
#include "Exchange/DxfWriter.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Other/MathPrimitives.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"
#include "Other/TextLineReader.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/NumberText.h"
#include "Platform/Windows.h"
#include "Interface/WindowTitle.h"
#include "View/ShellHooks.h"
#include "View/TextElements.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr SInt32 kReadBufferKilobytes = 100;
constexpr SInt16 kReadingDxfText = 107; // "Reading DXF file ("
constexpr SInt16 kNoMemoryMessage = 9;
constexpr Float64 kLargestValue = 1e20;
constexpr SInt32 kNoGroupCode = -32768; // a line that holds no number where a group code belongs

} // namespace

namespace {

// A group code in the bytes text[0] to text[n - 1].
inline SInt32 GroupCodeOf(const UInt8* text, SInt32 n) {
    // Most codes are one to three plain digits.
    if (n == 2) {
        unsigned a = unsigned(text[0]) - '0', b = unsigned(text[1]) - '0';
        if (a <= 9 && b <= 9) return SInt32(a * 10 + b);
    } else if (n == 1) {
        unsigned a = unsigned(text[0]) - '0';
        if (a <= 9) return SInt32(a);
    } else if (n == 3) {
        unsigned a = unsigned(text[0]) - '0', b = unsigned(text[1]) - '0', c = unsigned(text[2]) - '0';
        if (a <= 9 && b <= 9 && c <= 9) return SInt32(a * 100 + b * 10 + c);
    }
    int i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= n || text[i] < '0' || text[i] > '9') return kNoGroupCode;
    SInt32 value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        if (value < 100000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < n) return kNoGroupCode;
    return negative ? -value : value;
}

} // namespace

SInt32 ParseGroupCode(ConstStr255Param s) {
    return GroupCodeOf(s + 1, s[0]);
}

namespace {

// Printable ASCII without escapes reads the same in every code page; only other names need decoding.
bool PlainAscii(ConstStr255Param s) {
    for (int i = 1; i <= s[0]; ++i)
        if (s[i] < 32 || s[i] > 126 || s[i] == '\\') return false;
    return true;
}

// A line where a group code belongs that holds no number: the file is damaged there, and the pairs
// after it are read out of step (a code unknown to the reader is no damage).
void NoteUnreadableCode(DXFReaderContext& ctx, SInt32 code, SInt32 line) {
    if (code != kNoGroupCode) return;
    if (ctx.unreadableCodes++ == 0) ctx.firstUnreadableLine = line;
}

// An entity's name as the value of another code than 0 (the line of its code 0 damaged into another
// number): the entity is read as values of the object before it, or passed over.
void NoteHiddenEntity(DXFReaderContext& ctx, ConstStr255Param value, SInt32 line) {
    if (!DxfEntityName(value)) return;
    if (ctx.hiddenEntities++ == 0) ctx.firstHiddenLine = line;
}

constexpr bool DroppedCode(SInt32 code) {
    return (code >= 270 && code <= 290) || (code >= 421 && code <= 449) || code == 330 || code == 331 ||
           (code >= 340 && code <= 349) || (code >= 360 && code <= 369) || (code >= 370 && code <= 372) ||
           code == 390 || (code >= 1000 && code <= 1100);
}

// Lengths follow the coordinate scale; ratios, scales, bulges and parameters do not.
bool ScaledCode(SInt32 code, const DxfObjectOptions& options) {
    if (code >= 10 && code <= 39) return true;
    if (code == 40) return !options.ratio40;
    return code == 44 || code == 45 || code == 49;
}

SInt32 ArrayOfReal(SInt32 code) {
    switch (code) {
    case 10:
        return kDxf10;
    case 11:
        return kDxf11;
    case 20:
        return kDxf20;
    case 21:
        return kDxf21;
    case 40:
        return kDxf40;
    case 41:
        return kDxf41;
    case 50:
        return kDxf50;
    case 51:
        return kDxf51;
    default:
        return -1;
    }
}

// Room for entry i of a repeated code's array; false (the object counted once) when it would pass
// the most kept or memory runs out.
bool RoomFor(DXFReaderContext& ctx, SInt32 array, SInt32 i) {
    std::vector<Float64>& a = ctx.arrays[array];
    if (size_t(i) < a.size()) return true;
    if (i < kDxfMostArrayValues) {
        try {
            a.resize(std::min(std::max(a.size() * 2, size_t(i) + 1), size_t(kDxfMostArrayValues)));
            return true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!ctx.valuesCut) ++ctx.cutObjects;
    ctx.valuesCut = true;
    return false;
}

void Append(DXFReaderContext& ctx, SInt32 array, Float64 value) {
    SInt32& n = ctx.counts[array];
    if (RoomFor(ctx, array, n)) ctx.arrays[array][size_t(n++)] = value;
}

void MarkSeen(DXFReaderContext& ctx, SInt32 code) {
    if (code < 0 || code > kDxfMaxSeenCode || ctx.seen[size_t(code)]) return;
    ctx.seen[size_t(code)] = 1;
    ctx.seenList[size_t(ctx.seenCount++)] = SInt16(code);
}

void ClearObject(DXFReaderContext& ctx) {
    // Only the slots of the codes the last object gave hold values.
    for (SInt32 i = 0; i < ctx.seenCount; ++i) {
        SInt16 code = ctx.seenList[size_t(i)];
        ctx.seen[size_t(code)] = 0;
        if (code >= 1 && code <= 9)
            ctx.strings[code - 1][0] = 0;
        else if ((code >= 10 && code <= 58) || code == 210 || code == 220 || code == 230)
            ctx.reals[code - 10] = 0;
        else if (code >= 62 && code <= 220)
            ctx.ints[code - 62] = 0;
    }
    ctx.seenCount = 0;
    std::memset(ctx.counts, 0, sizeof ctx.counts);
    if (ctx.bulgeCount > 0)
        std::memset(ctx.arrays[kDxf42].data(), 0, size_t(ctx.bulgeCount) * sizeof(Float64));
    ctx.bulgeCount = 0;
    ctx.valuesCut = false;
    ctx.nonFinite = false;
    ctx.lineTypeGiven = false;
    ctx.chunks.clear();
    if (!ctx.text1Rest.empty()) ctx.text1Rest.clear();
    if (!ctx.ourPoints.empty()) ctx.ourPoints.clear();
    if (!ctx.dashes.empty()) ctx.dashes.clear();
    ctx.inOurData = false;
    if (!ctx.dimOverrides.empty()) ctx.dimOverrides.clear();
    ctx.overridePart = 0, ctx.overrideCode = -1;
    ctx.doc->settings->currentColor = RGBColor{0, 0, 0};
}

// A line's bytes: in the line reader's buffer until the next line is read, or in a string of the
// caller's. The byte after the last is readable and ends a number: a line end or 0.
struct DxfText {
    const UInt8* bytes = nullptr;
    SInt32 length = 0;
};

void ToPStr(const DxfText& text, Str255 out) {
    out[0] = UInt8(text.length);
    if (text.bytes != out + 1) std::memcpy(out + 1, text.bytes, size_t(text.length));
}

std::string TextBytes(const DxfText& text) {
    return std::string(reinterpret_cast<const char*>(text.bytes), size_t(text.length));
}

// Plain numbers, by far the most common, are converted in place; anything else (blanks after the
// number, "D" exponents, decimal commas, numbers out of range) goes through ParseReal.
Float64 ParseDxfReal(const DxfText& value) {
    // The byte after the value stops every scan below.
    const char* first = reinterpret_cast<const char*>(value.bytes);
    const char* last = first + value.length;
    while (*first == ' ')
        ++first;
    bool negative = *first == '-';
    if (*first == '-' || *first == '+') ++first;
    // Up to 15 digits with a point and no exponent: the digits and the power of ten are exact doubles,
    // so one division rounds as the full conversion does, at a fraction of its cost.
    {
        static constexpr Float64 kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // Digits past the sixteenth may overflow: the count then refuses the result.
        std::uint64_t digits = 0;
        const char* p = first;
        while (unsigned(*p - '0') <= 9)
            digits = digits * 10 + std::uint64_t(*p++ - '0');
        int count = int(p - first), decimals = 0;
        if (*p == '.') {
            const char* fraction = ++p;
            while (unsigned(*p - '0') <= 9)
                digits = digits * 10 + std::uint64_t(*p++ - '0');
            decimals = int(p - fraction);
            count += decimals;
        }
        if (p == last && count > 0 && count <= 15) {
            Float64 v = Float64(digits) / kPowers[decimals];
            return negative ? -v : v;
        }
    }
    Float64 v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || first == last) {
        Str255 text;
        ToPStr(value, text);
        return ParseReal(text);
    }
    return negative ? -v : v;
}

// A real value as the drawing takes it: 0 for a value beyond 1e20 (counted) and for one that is no
// number (logged; the element is dropped).
Float64 CheckedReal(DXFReaderContext& ctx, SInt32 code, const DxfText& value) {
    Float64 v = ParseDxfReal(value);
    if (!std::isfinite(v)) {
        // "nan", "inf" or a number beyond the doubles: never stored, and the element is dropped.
        LogDxf(ctx, "Line: " + std::to_string(DxfLineNumber(ctx)) + " value is not a number: " +
                        TextBytes(value) + " (groupcode " + std::to_string(code) + ")");
        if (!ctx.nonFinite) ++ctx.nonFiniteObjects;
        ctx.nonFinite = true;
        v = 0;
    } else if (v > kLargestValue || v < -kLargestValue) {
        ++ctx.hugeValues;
        v = 0;
    }
    return v;
}

void StoreReal(DXFReaderContext& ctx, SInt32 code, const DxfText& value, const DxfObjectOptions& options) {
    Float64 v = CheckedReal(ctx, code, value);
    if (ScaledCode(code, options)) v *= ctx.coordScale;
    Float64& slot = ctx.reals[code - 10];
    if (code == 42 && options.vertexBulges && DxfSeen(ctx, 10)) {
        // The bulge of the vertex it follows; vertices without one keep 0.
        SInt32 vertex = ctx.counts[kDxf10] - 1;
        if (vertex >= 0 && RoomFor(ctx, kDxf42, vertex)) {
            ctx.arrays[kDxf42][size_t(vertex)] = v;
            if (vertex + 1 > ctx.bulgeCount) ctx.bulgeCount = vertex + 1;
        }
    } else if (!DxfSeen(ctx, SInt16(code))) {
        slot = v;
    }
    SInt32 array = ArrayOfReal(code);
    if (array >= 0) Append(ctx, array, v);
    if (code == 49 && options.dashes) ctx.dashes.push_back(v);
    MarkSeen(ctx, code);
}

// The points of our own extended data (1010/1020 after 1001 with our name).
void TakeOurPoint(DXFReaderContext& ctx, SInt32 code, const DxfText& value) {
    if (code == 1001) {
        ctx.inOurData = size_t(value.length) == std::strlen(kDXFApplicationName) &&
                        std::memcmp(value.bytes, kDXFApplicationName, size_t(value.length)) == 0;
    } else if (ctx.inOurData && code == 1010) {
        ctx.ourPoints.push_back(CheckedReal(ctx, code, value) * ctx.coordScale), ctx.ourPoints.push_back(0);
    } else if (ctx.inOurData && code == 1020 && !ctx.ourPoints.empty()) {
        ctx.ourPoints.back() = CheckedReal(ctx, code, value) * ctx.coordScale;
    }
}

bool TextIs(const DxfText& value, const char* word) {
    return size_t(value.length) == std::strlen(word) &&
           std::memcmp(value.bytes, word, size_t(value.length)) == 0;
}

// The dimension style overrides of a DIMENSION: 1001 ACAD, 1000 DSTYLE, 1002 {, then pairs of a 1070
// naming a dimension variable by its group code and its value (1070, 1040, or a string or handle,
// which are passed over), 1002 }.
void TakeDimOverride(DXFReaderContext& ctx, SInt32 code, const DxfText& value) {
    if (code == 1001) {
        ctx.overridePart = TextIs(value, "ACAD") ? 1 : 0;
        ctx.overrideCode = -1;
        return;
    }
    if (ctx.overridePart == 0) return;
    if (ctx.overridePart == 2 && ctx.overrideCode >= 0) {
        if (code == 1070 || code == 1040)
            ctx.dimOverrides.push_back({ctx.overrideCode, CheckedReal(ctx, code, value)});
        ctx.overrideCode = -1;
        if (code == 1070 || code == 1040 || code == 1000 || code == 1005) return;
    }
    if (code == 1000 && TextIs(value, "DSTYLE")) {
        ctx.overridePart = 2;
    } else if (code == 1002 && TextIs(value, "}")) {
        ctx.overridePart = 1;
    } else if (code == 1070 && ctx.overridePart == 2) {
        Str255 text;
        ToPStr(value, text);
        ctx.overrideCode = PStrToLong(text);
    }
}

void StoreInt(DXFReaderContext& ctx, SInt32 code, const DxfText& value) {
    Str255 text;
    ToPStr(value, text);
    SInt32 v = PStrToLong(text);
    ctx.ints[code - 62] = v;
    if (code == 62) {
        if (v == 0) ctx.entityByBlock |= kDxfByBlockColour;
        RGBColor colour;
        SInt16 pen = 0;
        if (DxfColourForNumber(ctx, v, &colour, &pen)) {
            ctx.doc->settings->currentColor = colour;
            ctx.doc->settings->currentPen = pen;
        }
    } else if (code == 72 || code == 73) {
        Append(ctx, code == 72 ? kDxf72 : kDxf73, Float64(v));
    }
    MarkSeen(ctx, code);
}

// Code 420, 0xRRGGBB: the element takes that colour, and the pen of the nearest colour number.
void StoreTrueColour(DXFReaderContext& ctx, const DxfText& value) {
    Str255 text;
    ToPStr(value, text);
    SInt32 v = PStrToLong(text);
    if (v < 0 || v > 0xFFFFFF) return;
    auto component = [](SInt32 byte) { return UInt16(byte * 257); };
    RGBColor colour{component((v >> 16) & 0xFF), component((v >> 8) & 0xFF), component(v & 0xFF)};
    RGBColor palette;
    SInt16 pen = 0;
    if (DxfColourForNumber(ctx, RGBToACI(ctx.palette, colour), &palette, &pen))
        ctx.doc->settings->currentPen = pen;
    ctx.doc->settings->currentColor = colour;
}

} // namespace

Boolean AllocateDxfContext(DXFReaderContext& ctx) {
    try {
        for (auto& a : ctx.arrays)
            a.assign(size_t(kDxfArrayCapacity), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ctx.seen.reset(new (std::nothrow) UInt8[size_t(kDxfMaxSeenCode) + 1]());
    ctx.seenList.reset(new (std::nothrow) SInt16[size_t(kDxfMaxSeenCode) + 1]());
    return ctx.seen && ctx.seenList;
}

namespace {

// A line across the buffer's end, an overlong line or the end of the file.
[[gnu::noinline]] Boolean ReadDxfLineSlowly(DXFReaderContext& ctx, Str255 line, Boolean keepBlanks) {
    SInt32 used = 0;
    Boolean more = keepBlanks ? ReadTextLineRaw(ctx.fork, line, &used) : ReadTextLine(ctx.fork, line, &used);
    ctx.bytesRead += UInt32(used);
    // The rest of an overlong line is no line of its own; a text value takes it from lineRest.
    ctx.lineRest.clear();
    while (more && BufferedLineContinues()) {
        Str255 rest;
        used = 0;
        more = ReadTextLine(ctx.fork, rest, &used);
        ctx.bytesRead += UInt32(used);
        if (ctx.lineRest.size() < kDxfLongestText)
            ctx.lineRest.append(reinterpret_cast<const char*>(rest + 1), rest[0]);
    }
    if (!more || BufferedAtEOF()) ctx.atEOF = true;
    return more || line[0] > 0;
}

// Room for a line read by itself and the 0 after it.
using DxfSpare = UInt8[sizeof(Str255) + 1];

// Lines from the reader's buffer, or one line read by itself into spare when none lies whole there.
[[gnu::noinline]] bool TakeDxfLines(DXFReaderContext& ctx, DxfText* text, Boolean keepBlanks,
                                    DxfSpare& spare) {
    if (ctx.atEOF) return false;
    SInt32 n = TakeWholeTextLines(ctx.lines, kDxfLinesAhead, &ctx.linesEndFile);
    ctx.nextLine = ctx.lines;
    ctx.linesEnd = ctx.lines + n;
    if (n > 0) return true;
    spare[0] = 0;
    if (!ReadDxfLineSlowly(ctx, spare, keepBlanks)) return false;
    spare[spare[0] + 1] = 0;
    *text = {spare + 1, spare[0]};
    return true;
}

// The next line's bytes, read in place where the reader's buffer holds it whole, else into spare.
// False at the end of the file with no line read.
inline bool NextDxfText(DXFReaderContext& ctx, DxfText* text, Boolean keepBlanks, DxfSpare& spare) {
    // The end of the file is only reached once the lines taken ahead are read.
    if (ctx.nextLine == ctx.linesEnd) {
        if (!TakeDxfLines(ctx, text, keepBlanks, spare)) return false;
        if (ctx.nextLine == ctx.linesEnd) return true;
    }
    const TextLineSpan& span = *ctx.nextLine++;
    if (keepBlanks)
        *text = {span.text - span.blanks, SInt32(span.length) + span.blanks};
    else
        *text = {span.text, span.length};
    ctx.bytesRead += span.used;
    if (ctx.nextLine == ctx.linesEnd && ctx.linesEndFile) ctx.atEOF = true;
    return true;
}

// What the value of a group code is read as.
enum class DxfValue : UInt8 { name, real, integer, trueColour, comment, dropped, unknown };

constexpr DxfValue KindOfValue(SInt32 code) {
    if (code >= 1 && code <= 9) return DxfValue::name;
    // The extrusion's three values are reals, in the middle of the integers' range.
    if ((code >= 10 && code <= 58) || code == 210 || code == 220 || code == 230) return DxfValue::real;
    if (code >= 62 && code <= 220) return DxfValue::integer;
    if (code == 420) return DxfValue::trueColour;
    if (code == 999) return DxfValue::comment;
    return DroppedCode(code) ? DxfValue::dropped : DxfValue::unknown;
}

constexpr auto kValueKinds = [] {
    std::array<DxfValue, 1101> kinds{};
    for (size_t code = 0; code < kinds.size(); ++code)
        kinds[code] = KindOfValue(SInt32(code));
    return kinds;
}();

inline DxfValue ValueKind(SInt32 code) {
    return code >= 0 && code < SInt32(kValueKinds.size()) ? kValueKinds[size_t(code)] : KindOfValue(code);
}

} // namespace

Boolean ReadDxfLine(DXFReaderContext& ctx, Str255 line, Boolean keepBlanks) {
    DxfSpare spare;
    DxfText text;
    if (!NextDxfText(ctx, &text, keepBlanks, spare)) {
        line[0] = 0;
        return false;
    }
    ToPStr(text, line);
    return true;
}

SInt32 DxfLineNumber(const DXFReaderContext& ctx) {
    return BufferedLineNumber() - SInt32(ctx.linesEnd - ctx.nextLine);
}

Boolean ReadDXFObject(DXFReaderContext& ctx, const DxfObjectOptions& options) {
    ClearObject(ctx);
    DxfSpare codeLine, valueLine;
    DxfText codeText, value;
    if (!NextDxfText(ctx, &codeText, false, codeLine)) return false;
    SInt32 code = GroupCodeOf(codeText.bytes, codeText.length);
    for (;;) {
        DxfValue kind = ValueKind(code);
        // The code line is named in the log after its value has been read.
        if (kind == DxfValue::unknown) ToPStr(codeText, codeLine);
        // A text, and each chunk of an MTEXT, keeps its leading blanks.
        bool chunk = code == 3 && ctx.keepChunks;
        if (!NextDxfText(ctx, &value, code == 1 || chunk, valueLine)) return false;
        switch (kind) {
        case DxfValue::name: {
            // Names (codes 2 to 9) are decoded here; code 1 by the reader of the text.
            StringPtr slot = ctx.strings[code - 1];
            ToPStr(value, slot);
            if (code >= 2 && !PlainAscii(slot))
                CopyUtf8(DecodeDXFName(ctx.pages, TextBytes(value)), slot, 255);
            MarkSeen(ctx, code);
            // Only a line read by itself can be longer than 255 bytes: its rest is in lineRest.
            bool overlong = value.bytes == valueLine + 1 && !ctx.lineRest.empty();
            if (code == 6) {
                ApplyDXFLineType(ctx, slot);
            } else if (code == 8) {
                ApplyDXFLayer(ctx, slot);
            } else if (chunk) {
                ctx.chunks.append(reinterpret_cast<const char*>(value.bytes), size_t(value.length));
                if (overlong) ctx.chunks += ctx.lineRest;
            } else if (code == 1 && (overlong || !ctx.text1Rest.empty())) {
                ctx.text1Rest = overlong ? ctx.lineRest : std::string();
            }
            break;
        }
        case DxfValue::real:
            StoreReal(ctx, code, value, options);
            break;
        case DxfValue::integer:
            StoreInt(ctx, code, value);
            break;
        case DxfValue::trueColour:
            StoreTrueColour(ctx, value);
            break;
        case DxfValue::comment:
            ToPStr(value, valueLine);
            AppendLogLine(ctx.doc, valueLine);
            break;
        case DxfValue::dropped:
            if (options.ourPoints) TakeOurPoint(ctx, code, value);
            if (options.dimOverrides) TakeDimOverride(ctx, code, value);
            break;
        case DxfValue::unknown:
            LogDxf(ctx, "Line: " + std::to_string(DxfLineNumber(ctx) - 1) +
                            " unknown groupcode: " + PStrBytes(codeLine));
            NoteUnreadableCode(ctx, code, DxfLineNumber(ctx) - 1);
            ToPStr(value, valueLine);
            NoteHiddenEntity(ctx, valueLine, DxfLineNumber(ctx));
            break;
        }
        if (options.stopCode != 0 && code == options.stopCode) return false;
        if (!NextDxfText(ctx, &codeText, false, codeLine)) return false;
        if (codeText.length == 0 && !NextDxfText(ctx, &codeText, false, codeLine)) return false;
        code = GroupCodeOf(codeText.bytes, codeText.length);
        if (code == 0) return true;
    }
}

Boolean ReadDXFPair(DXFReaderContext& ctx, SInt32* code, Str255 value) {
    Str255 codeLine;
    value[0] = 0;
    if (!ReadDxfLine(ctx, codeLine)) return false;
    if (codeLine[0] == 0 && !ReadDxfLine(ctx, codeLine)) return false;
    *code = ParseGroupCode(codeLine);
    NoteUnreadableCode(ctx, *code, DxfLineNumber(ctx));
    if (*code == 0) return true;
    if (!ReadDxfLine(ctx, value, *code == 1)) return false;
    if (*code == 999) AppendLogLine(ctx.doc, value);
    return true;
}

Float64 DXFPairReal(DXFReaderContext& ctx, SInt32 code, ConstStr255Param value, Boolean length) {
    // The scan stops at the byte after the value.
    UInt8 bytes[sizeof(Str255) + 1];
    std::memcpy(bytes, value + 1, value[0]);
    bytes[value[0]] = 0;
    Float64 v = CheckedReal(ctx, code, DxfText{bytes, value[0]});
    return length ? v * ctx.coordScale : v;
}

void SkipDxfObject(DXFReaderContext& ctx, Boolean noteEntities) {
    Str255 codeLine, value;
    while (ReadDxfLine(ctx, codeLine)) {
        SInt32 code = ParseGroupCode(codeLine);
        NoteUnreadableCode(ctx, code, DxfLineNumber(ctx));
        if (code == 0) return;
        if (!ReadDxfLine(ctx, value)) return;
        if (code == 999) AppendLogLine(ctx.doc, value);
        if (noteEntities) NoteHiddenEntity(ctx, value, DxfLineNumber(ctx));
    }
}

Float64 DxfPlane::Angle(Float64 degrees) const {
    if (upward) return degrees;
    const Float64 a = degrees * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
    return DirectionDegrees(0, 0, c * ax[0] + s * ay[0], c * ax[1] + s * ay[1]);
}

DxfPlane DxfObjectPlane(const DXFReaderContext& ctx) {
    DxfPlane plane;
    if (!DxfSeen(ctx, 210) && !DxfSeen(ctx, 220) && !DxfSeen(ctx, 230)) return plane;
    Float64 nx = DxfReal(ctx, 210), ny = DxfReal(ctx, 220), nz = DxfReal(ctx, 230);
    const Float64 length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length)) return plane;
    nx /= length, ny /= length, nz /= length;
    if (nx == 0 && ny == 0 && nz > 0) return plane;
    // The arbitrary axis algorithm: x along the world's y or z axis crossed with the extrusion.
    Float64 a[3];
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64)
        a[0] = nz, a[1] = 0, a[2] = -nx;
    else
        a[0] = -ny, a[1] = nx, a[2] = 0;
    const Float64 la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (Float64& v : a)
        v /= la;
    const Float64 b[3] = {ny * a[2] - nz * a[1], nz * a[0] - nx * a[2], nx * a[1] - ny * a[0]};
    plane.upward = false;
    plane.ax[0] = a[0], plane.ax[1] = a[1];
    plane.ay[0] = b[0], plane.ay[1] = b[1];
    plane.n[0] = nx, plane.n[1] = ny;
    return plane;
}

Boolean DxfEntityName(ConstStr255Param name) {
    static const char* const kEntities[] = {
        "3DFACE",     "3DSOLID", "ARC",      "ATTDEF",  "ATTRIB", "BODY",      "CIRCLE",   "DIMENSION",
        "ELLIPSE",    "HATCH",   "HELIX",    "IMAGE",   "INSERT", "LEADER",    "LIGHT",    "LINE",
        "LWPOLYLINE", "MESH",    "MLEADER",  "MLINE",   "MTEXT",  "OLE2FRAME", "OLEFRAME", "POINT",
        "POLYLINE",   "RAY",     "REGION",   "SHAPE",   "SOLID",  "SPLINE",    "SURFACE",  "TEXT",
        "TOLERANCE",  "TRACE",   "VIEWPORT", "WIPEOUT", "XLINE"};
    if (name[0] < 3 || name[0] > 10) return false;
    for (const char* e : kEntities)
        if (UpperEquals(name, e)) return true;
    return false;
}

Boolean DxfPaperSpaceEntity(DXFReaderContext& ctx) {
    if (!ctx.readingEntities || DxfInt(ctx, 67) == 0) return false;
    ++ctx.paperSpaceObjects;
    return true;
}

void SkipNotReadEntity(DXFReaderContext& ctx, ConstStr255Param name) {
    // An entity of paper space is counted with paper space; a viewport, which only frames model
    // space, not at all.
    bool paper = false;
    SInt32 code = 0;
    Str255 value;
    while (ReadDXFPair(ctx, &code, value) && code != 0)
        if (code == 67 && ctx.readingEntities) paper = PStrToLong(value) != 0;
    if (paper) {
        if (!UpperEquals(name, "VIEWPORT")) ++ctx.paperSpaceObjects;
        return;
    }
    std::string kind = PStrBytes(name);
    for (char& c : kind)
        c = char(std::toupper(UInt8(c)));
    if (++ctx.notRead[kind] == 1) LogDxf(ctx, "DXF-in: " + kind + " ignored");
}

void LogDxf(DXFReaderContext& ctx, const std::string& utf8) {
    AppendLogCString(ctx.doc, DXFUtf8ToLogBytes(utf8).c_str());
}

Boolean UpdateImportProgress(DXFReaderContext& ctx) {
    if (ctx.fileSize <= 0 || ctx.bytesRead < ctx.nextPercentAt) return true;
    SInt64 percent = ctx.bytesRead * 100 / ctx.fileSize;
    // The first byte of the next percent: called for every object, this spares the division.
    ctx.nextPercentAt = ((percent + 1) * ctx.fileSize + 99) / 100;
    if (percent == ctx.lastPercent) return true;
    ctx.lastPercent = SInt32(percent);
    BulkRecordsProgress(ctx.bytesRead, ctx.fileSize);
    SetProgressPercent(SInt16(percent > 100 ? 100 : percent));
    Str255 line;
    NumToString(DxfLineNumber(ctx), line);
    SetProgressText8(line);
    return !UserCancelled();
}

Float64 DxfImportScale() {
    Float64 scale = GeneralPrefs.importScale;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

namespace {

// The sections DXF has besides those read: passed over whole.
bool KnownSection(ConstStr255Param name) {
    for (const char* known : {"CLASSES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"})
        if (UpperEquals(name, known)) return true;
    return false;
}

// Pairs up to the section's "0 ENDSEC"; the HEADER gives its $ACADVER on the way. False at the end
// of the file. Entities in a section DXF does not have (a damaged name) are counted for the report.
void SkipSection(DXFReaderContext& ctx, bool header, ConstStr255Param section) {
    Str255 codeLine, value;
    bool versionNext = false;
    DXFReaderContext::StraySection stray{PStrBytes(section), 0, DxfLineNumber(ctx)};
    struct Told {
        DXFReaderContext& ctx;
        DXFReaderContext::StraySection& stray;
        ~Told() {
            if (stray.entities > 0) ctx.straySections.push_back(stray);
        }
    } told{ctx, stray};
    const bool known = header || KnownSection(section);
    while (ReadDxfLine(ctx, codeLine)) {
        SInt32 code = ParseGroupCode(codeLine);
        if (!ReadDxfLine(ctx, value)) return;
        if (code == 0 && UpperEquals(value, "ENDSEC")) return;
        if (code == 0 && !known && DxfEntityName(value)) ++stray.entities;
        if (code == 0 && UpperEquals(value, "EOF")) {
            ctx.sawEndMark = true;
            return;
        }
        if (code == 999) AppendLogLine(ctx.doc, value);
        if (header && code == 9) {
            versionNext = UpperEquals(value, "$ACADVER");
        } else if (versionNext && code == 1) {
            versionNext = false;
            if (value[0] > 2) {
                Str255 digits;
                PStrMid(value, 3, SInt16(value[0] - 2), digits);
                ctx.acadVersion = PStrToLong(digits);
            }
        }
    }
}

enum class FileEnd { endMark, endOfFile, binary, cancelled };

// Between sections the file is read by lines, so stray lines before the first section do not
// matter; inside them by pairs.
FileEnd ReadDXFFile(DXFReaderContext& ctx) {
    Str255 line, codeLine, value;
    while (ReadDxfLine(ctx, line)) {
        if (UpperEquals(line, "AUTOCAD BINARY DXF")) return FileEnd::binary;
        if (UpperEquals(line, "EOF")) {
            ctx.sawEndMark = true;
        } else if (UpperEquals(line, "999")) {
            if (ReadDxfLine(ctx, value)) AppendLogLine(ctx.doc, value);
        } else if (UpperEquals(line, "SECTION")) {
            if (!ReadDxfLine(ctx, codeLine) || !ReadDxfLine(ctx, value)) break;
            ctx.sawSection = true;
            bool named = ParseGroupCode(codeLine) == 2;
            if (named && UpperEquals(value, "ENTITIES")) {
                // Up to the first "0": the entity names follow. There are no pairs before it in a
                // whole file; an entity name among them lost its code 0.
                SkipDxfObject(ctx, true);
                if (!ReadDXFEntities(ctx)) return FileEnd::cancelled;
            } else if (named && UpperEquals(value, "HEADER")) {
                ReadDXFHeader(ctx);
            } else if (named && UpperEquals(value, "TABLES")) {
                ReadDXFTables(ctx);
            } else if (named && UpperEquals(value, "BLOCKS")) {
                SkipDxfObject(ctx, true);
                if (!ReadDXFBlocks(ctx)) return FileEnd::cancelled;
            } else {
                SkipSection(ctx, false, value);
            }
            if (!ctx.sawEndMark && !UpdateImportProgress(ctx)) return FileEnd::cancelled;
        }
        if (ctx.sawEndMark) return FileEnd::endMark;
    }
    return ctx.sawEndMark ? FileEnd::endMark : FileEnd::endOfFile;
}

void NameFromFile(const FSRef* file, Str255 name) {
    LeafNameOf(file, name);
}

void OpenImportProgress(DXFReaderContext& ctx) {
    Str255 text, size;
    GetAppString(kReadingDxfText, text);
    FormatByteSize(SInt32(ctx.fileSize > 0x7FFFFFFF ? 0x7FFFFFFF : ctx.fileSize), size);
    AppendPStr(text, 256, size);
    AppendPStr(text, 256, reinterpret_cast<const UInt8*>("\002)\xC9")); // ")…" in Mac Roman
    OpenProgress(text);
}

// What was not read, kind by kind with its count, one log line each; empty when nothing was lost.
std::string NotReadSummary(DXFReaderContext& ctx) {
    std::string summary;
    auto add = [&](const std::string& what, SInt32 count) {
        if (count <= 0) return;
        LogDxf(ctx, "DXF-in: not imported: " + what + " " + std::to_string(count));
        summary += (summary.empty() ? "" : ", ") + what + " " + std::to_string(count);
    };
    // What a sentence says better than a kind and a count.
    auto say = [&](SInt32 count, const char* one, const char* many) {
        if (count <= 0) return;
        std::string what = Counted(count, one, many);
        LogDxf(ctx, "DXF-in: not imported: " + what);
        summary += (summary.empty() ? "" : ", ") + what;
    };
    // A damaged file is named where it may have cost the drawing much: nothing, or fewer elements
    // than codes that could not be read, came of it.
    SInt32 elements = 0;
    ForEachElementList(ctx.doc, [&](auto* head) {
        for (auto* e = head->next; e != nullptr && elements < ctx.unreadableCodes; e = e->next)
            ++elements;
    });
    const SInt32 damaged = ctx.unreadableCodes + ctx.hiddenEntities;
    auto damage = [&](const std::string& what) {
        LogDxf(ctx, "DXF-in: " + what);
        summary += (summary.empty() ? "" : "; ") + what;
        ctx.namedDamage = true;
    };
    if (ctx.unreadableCodes > 0 && elements < damaged)
        damage(Counted(ctx.unreadableCodes, "group code", "group codes") +
               " could not be read (the first on line " + std::to_string(ctx.firstUnreadableLine) +
               "): the file is damaged, and what stands after that may be missing");
    if (ctx.hiddenEntities > 0 && elements < damaged)
        damage(Counted(ctx.hiddenEntities, "entity", "entities") + " could not be read (the first on line " +
               std::to_string(ctx.firstHiddenLine) +
               ", the name after another group code than 0): the file is damaged");
    // A section of a name DXF does not have holds entities: its name is damaged, and none is read.
    for (const DXFReaderContext::StraySection& s : ctx.straySections)
        damage(Counted(s.entities, "entity", "entities") + " in a section named " + s.name + " (line " +
               std::to_string(s.line) + "), which DXF does not have, could not be read: the file is damaged");
    say(ctx.paperSpaceObjects, "element of paper-space layouts", "elements of paper-space layouts");
    say(ctx.dimensionsAsBlocks, "dimension kept as its lines and text, not as a dimension",
        "dimensions kept as their lines and texts, not as dimensions");
    say(ctx.dimensionsLost, "dimension with nothing to draw", "dimensions with nothing to draw");
    say(ctx.invisibleAttributes, "invisible attribute value", "invisible attribute values");
    say(ctx.guessedSplines,
        "SPLINE without usable knots, drawn as a uniform spline through its control points",
        "SPLINEs without usable knots, drawn as uniform splines through their control points");
    const std::string most = std::to_string(kDxfMostArrayValues);
    say(ctx.cutObjects, ("entity with more than " + most + " points, cut there").c_str(),
        ("entities with more than " + most + " points, cut there").c_str());
    for (const auto& [kind, count] : ctx.notRead)
        add(kind, count);
    std::string lineTypes;
    for (const DxfLineType& t : ctx.lineTypes)
        if (t.used && !t.kept) lineTypes += (lineTypes.empty() ? "" : ", ") + t.name;
    if (!lineTypes.empty()) {
        std::string what = "line types the drawing does not have, drawn as its nearest: " + lineTypes;
        LogDxf(ctx, "DXF-in: not imported: " + what);
        summary += (summary.empty() ? "" : ", ") + what;
    }
    add("elements with values that are no numbers", ctx.nonFiniteObjects);
    add("coordinates beyond 1e20 (read as 0)", ctx.hugeValues);
    return summary;
}

// The names the drawing keeps otherwise than the file spells them, a part for each reason: the alert
// shows as many as it holds, the log all of them, each as the file spells it.
std::string RenamedSummary(DXFReaderContext& ctx) {
    static const char* const kWhy[] = {"renamed", "shortened", "with letters replaced",
                                       "shortened and with letters replaced"};
    std::string parts;
    // The commonest first: letters replaced, then shortened.
    for (UInt8 why : {2, 1, 3, 0}) {
        std::string names;
        SInt32 count = 0;
        for (const DXFReaderContext::Renamed& r : ctx.renamed) {
            if (r.why != why) continue;
            std::string one = std::string(r.kind) + " " + r.file + " as " + r.kept;
            LogDxf(ctx, "DXF-in: " + one + " (" + kWhy[why] + ")");
            names += (names.empty() ? "" : ", ") + one;
            ++count;
        }
        if (count > 0)
            parts += (parts.empty() ? "" : "; ") + Counted(count, "name", "names") + " " + kWhy[why] + ": " +
                     names;
    }
    return parts;
}

// The switches the read changes, given back afterwards.
struct SavedSwitches {
    Boolean undoOn, markNewLines, replaying;
    UInt16 penMode;
};

} // namespace

Boolean LooksLikeDXF(const UInt8* bytes, SInt32 count) {
    for (SInt32 i = 0; i + 7 < count; ++i)
        if (std::memcmp(bytes + i, "SECTION", 7) == 0) return true;
    return false;
}

Boolean ImportDXF(DocWindowRecord** slot, const FSRef* file) {
    *slot = nullptr;
    Str255 name;
    NameFromFile(file, name);
    std::unique_ptr<DXFReaderContext> ctx(new (std::nothrow) DXFReaderContext());
    if (!ctx || !AllocateDxfContext(*ctx)) {
        ShowErrorAlert(kNoMemoryMessage, name);
        return false;
    }
    LoadACIPalette(ctx->palette);
    // The file first: a file that cannot be opened leaves no empty drawing behind.
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err == noErr) err = FSGetForkSize(fork, &ctx->fileSize);
    if (err == noErr && !OpenBufferedFork(kReadBufferKilobytes, fork)) err = BufferedReadResult();
    if (err != noErr) {
        if (fork != 0) FSCloseFork(fork);
        ShowOSErrorAlert(err != noErr ? err : OSErr(ioErr));
        return false;
    }
    const Str255 untitled = {0};
    if (!NewDocument(slot, untitled, 0)) {
        CloseBufferedFork();
        FSCloseFork(fork);
        ShowErrorAlert(kNoMemoryMessage, name);
        return false;
    }
    DocWindowRecord* doc = *slot;
    ctx->doc = doc;
    ctx->fork = fork;
    LoadDocumentDefaults(doc);
    DocSettings* s = doc->settings;
    // The three words every importer clears: those before the settings' background colour.
    s->words204[0] = s->words204[1] = s->words204[2] = 0;
    LoadCodePageTables(ctx->pages, GeneralPrefs.codePage);
    DrawingRecord* d = doc->drawing;
    // The drawing is named after the file, at most 63 characters.
    d->documentName[0] = UInt8(name[0] > 63 ? 63 : name[0]);
    std::memcpy(d->documentName + 1, name + 1, d->documentName[0]);
    if (doc->window != nullptr) SetDocWindowTitle(doc, d->documentName);

    SavedSwitches saved{s->undoOn, s->markNewLines, d->undo.undoReplaying, s->penMode};
    d->undo.undoReplaying = true;
    s->undoOn = false;
    s->markNewLines = false;
    s->penMode = 0;
    s->currentPen = 1;
    s->currentLineType = 1;
    s->currentLayer = 0;
    s->currentGroup = 0;
    TextAngleSetting(s) = 0;
    s->drawingScale = DxfImportScale();

    OpenImportProgress(*ctx);
    FileEnd end;
    // Nothing the read makes is listed in the info window.
    InfoListEnabled = false;
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        end = ReadDXFFile(*ctx);
    }
    InfoListEnabled = true;
    // The copies of blocks for the looks of their inserts take their places by name.
    if (ctx->madeLooks) SortSymbolDefinitions(doc);
    RemoveUnusedDimBlocks(doc);
    // The drawing has one arrow length: the one most of the dimensions' styles give, the header's
    // where none does.
    SInt32 mostArrows = 0;
    for (const auto& [arrow, count] : ctx->dimArrows)
        if (count > mostArrows) mostArrows = count, s->dimTerminatorSize = arrow;
    CloseBufferedFork();
    FSCloseFork(fork);
    CloseProgress();

    s->markNewLines = saved.markNewLines;
    s->penMode = saved.penMode;
    s->undoOn = saved.undoOn;
    d->undo.undoReplaying = saved.replaying;

    // Nothing of the file was DXF: no drawing is left half made.
    if (end == FileEnd::binary || (end != FileEnd::cancelled && !ctx->sawSection)) {
        gShellHooks.closeDocumentWindow(doc, false, false, false);
        *slot = nullptr;
        if (end == FileEnd::binary)
            ShowErrorAlert(kDxfMsgBinary, name, errOpenNotRecognised);
        else
            ShowNoDataOfFormat(name, kOpenDXF);
        return false;
    }
    ShowImportedDrawing(doc, file);

    if (end == FileEnd::endOfFile) {
        AppendLogCString(doc, "DXF-in: the file ends before its end mark");
        ShowErrorAlert(kDxfMsgTruncated, name, errOpenUnreadable);
    }
    // A newer version is worth a word only where something of the file was left out; a file whose
    // names alone the drawing spells otherwise was read whole.
    const std::string lost = NotReadSummary(*ctx), names = RenamedSummary(*ctx);
    const std::string report = lost + (!lost.empty() && !names.empty() ? "; " : "") + names;
    const SInt16 message = lost.empty()               ? kDxfMsgNamesKept
                           : ctx->acadVersion >= 1015 ? kDxfMsgNewerVersion
                                                      : kDxfMsgIgnoredParts;
    // A damaged file is told to a script as one cut off is.
    if (!report.empty())
        ShowImportReport(doc, name, message, report, report,
                         ctx->namedDamage ? OSErr(errOpenUnreadable) : OSErr(noErr));
    return true;
}

void RegisterDXFImporter() {
    RegisterImporter(kOpenDXF, FormatImporter{LooksLikeDXF, ImportDXF});
}
