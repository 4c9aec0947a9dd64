// The IGES reader: the records and their sections, the global section with its listing, the
// directory and its index, parameter lists, placement through matrices and views, the directory
// attributes, and the conversion passes of the import.
#include "Exchange/ImportedDrawing.h"
#include "Exchange/IgesEntityKinds.h"
#include "Exchange/IgesReaderContext.h"
#include "Exchange/IgesRecordLayout.h"

#include "Files/FileNames.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Interface/ProgressWindow.h"
#include "Interface/WindowTitle.h"
#include "Model/DocumentHooks.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Model/GeneralPrefs.h"
#include "Model/NewDocument.h"
#include "Model/ElementRecords.h"
#include "Model/RecordBlocks.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/MathPrimitives.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/TextElements.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr SInt16 kReadingIGESText = 220; // "Reading IGES file ("
constexpr SInt16 kDirectoryText = 222;
constexpr SInt16 kGlobalText = 251;
constexpr SInt16 kStartText = 260;
constexpr SInt16 kImportReportMessage = 43;
constexpr SInt16 kNoMemoryMessage = 9;
constexpr SInt32 kRecordData = SInt32(kIGESRecordColumns);
constexpr SInt32 kPData = SInt32(kIGESParameterColumns);
constexpr SInt32 kGData = SInt32(kIGESDataColumns);
// Text read in one go; the rest of a longer string is passed over.
constexpr size_t kMaxText = 255;

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// The powers of ten a double holds exactly.
constexpr Float64 kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal (sign, digits, point, digits, an exponent after "E" or "D") of at most 15 significant
// digits and a small exponent, the numbers files are made of, read on its own: its digits are a whole
// number a double holds exactly, and one multiplication or division by an exact power of ten rounds
// once, to the nearest, as the library's reading does. False for anything else, left to the library.
bool ShortDecimal(const char* b, const char* e, Float64* v) {
    const char* s = b;
    const bool negative = s < e && *s == '-';
    if (s < e && (*s == '-' || *s == '+')) ++s;
    UInt64 whole = 0;
    int digits = 0, scale = 0;
    bool any = false;
    for (; s < e && unsigned(*s - '0') < 10; ++s, any = true)
        if (whole != 0 || *s != '0') whole = whole * 10 + UInt64(*s - '0'), ++digits;
    if (s < e && *s == '.') {
        for (++s; s < e && unsigned(*s - '0') < 10; ++s, any = true) {
            if (whole != 0 || *s != '0')
                whole = whole * 10 + UInt64(*s - '0'), ++digits, --scale;
            else
                --scale;
        }
    }
    if (!any || digits > 15) return false;
    if (s < e && (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd')) {
        ++s;
        const bool down = s < e && *s == '-';
        if (s < e && (*s == '-' || *s == '+')) ++s;
        if (s == e) return false;
        int exponent = 0;
        for (; s < e && unsigned(*s - '0') < 10 && exponent < 1000; ++s)
            exponent = exponent * 10 + (*s - '0');
        scale += down ? -exponent : exponent;
    }
    if (s != e || scale < -22 || scale > 22) return false;
    const Float64 m = Float64(whole);
    const Float64 r = scale >= 0 ? m * kExactPowersOfTen[scale] : m / kExactPowersOfTen[-scale];
    *v = negative ? -r : r;
    return true;
}

// The real of the characters from b to e: a leading "+" passed over, text after the number ignored,
// no number at all 0, a value that is no finite number NaN.
Float64 RealOfChars(const char* b, const char* e) {
    if (b == e) return 0.0;
    if (*b == '+') ++b;
    Float64 v = 0;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec == std::errc::result_out_of_range) return std::nan("");
    if (ec != std::errc()) return 0.0;
    return std::isfinite(v) ? v : std::nan("");
}

// The real of a field: "D" as exponent mark, a comma as decimal point; empty is 0. A value that is
// no finite number comes back as NaN.
Float64 RealOfField(const std::string& field) {
    // Most fields are plain numbers, read where they stand.
    if (Float64 v; ShortDecimal(field.data(), field.data() + field.size(), &v)) return v;
    bool plain = true;
    for (char c : field)
        plain = plain && !Blank(c) && c != 'D' && c != 'd' && c != ',';
    if (plain) return RealOfChars(field.data(), field.data() + field.size());
    std::string t;
    for (char c : field) {
        if (Blank(c)) continue;
        if (c == 'D' || c == 'd') c = 'E';
        if (c == ',') c = '.';
        t += c;
    }
    return RealOfChars(t.data(), t.data() + t.size());
}

// A signed decimal integer among blanks; other text reads as 0.
SInt32 IntOfText(const char* p, size_t n) {
    size_t i = 0;
    while (i < n && Blank(p[i]))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    SInt64 v = 0;
    bool any = false;
    while (i < n && p[i] >= '0' && p[i] <= '9') {
        v = std::min<SInt64>(v * 10 + (p[i++] - '0'), 0x7FFFFFFF);
        any = true;
    }
    return any ? SInt32(negative ? -v : v) : 0;
}

std::string Right(SInt32 v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*ld", width, long(v));
    return buf;
}

Float64 Reduce360(Float64 a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

Float64 IGESParams::Real(size_t i, Float64 fallback) {
    if (!Given(i)) return fallback;
    Float64 v = RealOfField(fields[i]);
    if (!std::isfinite(v)) {
        nonFinite = true;
        return 0.0;
    }
    return v;
}

SInt32 IGESParams::Int(size_t i, SInt32 fallback) const {
    if (!Given(i)) return fallback;
    const std::string& f = fields[i];
    // A count written like a real ("3.00000000") is taken when it is whole.
    if (f.find_first_of(".EeDd") != std::string::npos) {
        Float64 v = RealOfField(f);
        if (std::isfinite(v) && std::fabs(v) < 2e9) return SInt32(std::lround(v));
        return fallback;
    }
    return IntOfText(f.data(), f.size());
}

const std::string& IGESParams::Text(size_t i) const {
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

void SplitIGESParameters(const std::string& text, char pd, char rd, IGESParams* out) {
    size_t pos = 0, n = text.size();
    // A field takes some characters and its delimiter: room for as many as most texts hold.
    out->fields.reserve(out->fields.size() + n / 8);
    while (pos < n) {
        size_t p = pos;
        while (p < n && Blank(text[p]))
            ++p;
        // A Hollerith string: its count, "H", then that many characters whatever they are.
        size_t q = p;
        while (q < n && text[q] >= '0' && text[q] <= '9')
            ++q;
        std::string field;
        bool hollerith = false;
        if (q > p && q < n && (text[q] == 'H' || text[q] == 'h') && q - p <= 9) {
            size_t count = size_t(IntOfText(text.data() + p, q - p));
            size_t available = n - (q + 1);
            if (count > available) {
                // A count beyond the data takes what is there, without the blanks and the
                // delimiter that end the entity.
                count = available;
                field = text.substr(q + 1, count);
                while (!field.empty() && Blank(field.back()))
                    field.pop_back();
                if (!field.empty() && field.back() == rd) field.pop_back();
                if (field.size() > kMaxText) field.resize(kMaxText);
            } else {
                field = text.substr(q + 1, std::min(count, kMaxText));
            }
            hollerith = true;
            pos = q + 1 + count;
            while (pos < n && text[pos] != pd && text[pos] != rd)
                ++pos;
        } else {
            // Blanks are no part of a value; a field without them (past those before it) is taken
            // whole.
            size_t end = p;
            bool blanks = false;
            while (end < n && text[end] != pd && text[end] != rd)
                blanks = Blank(text[end++]) || blanks;
            if (!blanks) {
                field.assign(text, p, std::min(end - p, kMaxText));
            } else {
                for (size_t k = p; k < end; ++k)
                    if (!Blank(text[k]) && field.size() < kMaxText) field += text[k];
            }
            pos = end;
        }
        out->fields.push_back(std::move(field));
        out->hollerith.push_back(hollerith);
        if (pos >= n || text[pos] == rd) break;
        ++pos;          // the parameter delimiter
        if (pos >= n) { // a delimiter at the very end opens one empty field
            out->fields.emplace_back();
            out->hollerith.push_back(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Records and the directory

namespace {

// Record i's columns 1 to 80, blanks where the file ends early; false when the record lies wholly
// beyond the file or lacks its section letter.
bool Record(const IGESReader& r, SInt64 i, char out[kRecordData]) {
    std::memset(out, ' ', kRecordData);
    if (i < 0) return false;
    SInt64 start = i * r.recordLength;
    if (start >= r.size) return false;
    SInt64 n = std::min<SInt64>(kRecordData, r.size - start);
    std::memcpy(out, r.bytes + start, size_t(n));
    // Line ends inside the 80 columns (a record cut short) end its data.
    for (SInt64 k = 0; k < n; ++k)
        if (out[k] == '\r' || out[k] == '\n') {
            std::memset(out + k, ' ', size_t(kRecordData - k));
            return false;
        }
    return n > SInt64(kIGESSectionColumn);
}

SInt32 Field(const char* record, int column1, int width) {
    return IntOfText(record + column1 - 1, size_t(width));
}

void ParseDirectoryEntry(const char* a, const char* b, IGESDirectoryEntry* e) {
    e->type = Field(a, 1, 8);
    e->pointer = Field(a, 9, 8);
    e->structure = Field(a, 17, 8);
    e->lineFont = Field(a, 25, 8);
    e->level = Field(a, 33, 8);
    if (e->level < 0 || e->level >= 1022) e->level = 1021;
    e->view = Field(a, 41, 8);
    e->matrix = Field(a, 49, 8);
    e->labelDisplay = Field(a, 57, 8);
    std::memcpy(e->status, a + 64, 8);
    // Its four two-digit numbers, leading zeros written as blanks by some writers.
    for (int k = 0; k < 8; ++k)
        if (e->status[k] == ' ') e->status[k] = '0';
    e->sequence = Field(a, int(kIGESSectionColumn) + 2, int(kIGESSequenceColumns));
    e->lineWeight = Field(b, 9, 8);
    e->colour = Field(b, 17, 8);
    e->lineCount = Field(b, 25, 8);
    e->form = Field(b, 33, 8);
    std::memcpy(e->label, b + 56, 8);
    e->subscript = Field(b, 65, 8);
}

} // namespace

IGESDirectoryEntry* IGESReader::Find(SInt32 sequence) {
    if (sequence <= 0) return nullptr;
    auto it = index.find(sequence);
    return it == index.end() ? nullptr : &directory[it->second];
}

void IGESReader::Remove(IGESDirectoryEntry* e) {
    if (e == nullptr || !e->alive) return;
    e->alive = false;
    auto it = index.find(e->sequence);
    if (it != index.end() && &directory[it->second] == e) index.erase(it);
}

void IGESReader::Log(const std::string& line) {
    AppendLogCString(doc, UTF8ToMacRoman(line).substr(0, 255).c_str());
}

void IGESReader::Dropped(const IGESDirectoryEntry& e, const char* why) {
    Log("IGES-in: entity " + std::to_string(e.type) + " at " + std::to_string(e.sequence) +
        " dropped: " + why);
    if (result) ++result->dropped;
}

bool IGESReader::Params(const IGESDirectoryEntry& e, IGESParams* out) {
    *out = IGESParams();
    if (e.lineCount < 1) return true;
    if (e.pointer < 1 || e.pointer > pCount || e.lineCount > pCount - e.pointer + 1) {
        Dropped(e, "its parameter lines lie outside the file");
        return false;
    }
    std::string text;
    text.reserve(size_t(e.lineCount) * kPData);
    char rec[kRecordData];
    for (SInt32 k = 0; k < e.lineCount; ++k) {
        Record(*this, pStart + e.pointer - 1 + k, rec);
        text.append(rec, kPData);
    }
    SplitIGESParameters(text, global.parameterDelimiter, global.recordDelimiter, out);
    // The first field is the entity type.
    if (!out->fields.empty()) {
        out->fields.erase(out->fields.begin());
        out->hollerith.erase(out->hollerith.begin());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Global section

namespace {

struct UnitRow {
    SInt32 flag;
    Float64 factor;
    SInt16 code;
    Float64 custom; // 0: not the custom unit
};
constexpr UnitRow kUnits[] = {{1, 25.4, 8, 0},
                              {2, 1.0, 0, 0},
                              {3, 1.0, 0, 0},
                              {4, 304.8, 7, 0},
                              {5, 1622000.0, 11, 1622000.0},
                              {6, 1000.0, -3, 0},
                              {7, 1000000.0, -4, 0},
                              {8, 0.0254, 11, 0.0254},
                              {9, 0.001, 1, 0},
                              {10, 10.0, -1, 0},
                              {11, 0.0000254, 11, 0.0000254}};

} // namespace

void ReadIGESGlobalSection(IGESReader& r, const std::string& text) {
    r.Log("--------------- Globalsection ------------------");
    IGESGlobalData& g = r.global;
    size_t n = text.size(), pos = 0;
    if (n == 0) return;
    if (text[0] == ',') {
        g.parameterDelimiter = ',';
        pos = 1;
    } else {
        if (n > 2) g.parameterDelimiter = text[2];
        pos = 4;
    }
    if (pos < n && text[pos] == g.parameterDelimiter) {
        g.recordDelimiter = ';';
        pos += 1;
    } else if (pos < n) {
        if (pos + 2 < n) g.recordDelimiter = text[pos + 2];
        pos += 4;
    }
    // Delimiters that would split every field (a blank, a digit) leave the defaults.
    auto usable = [](char c) { return c != ' ' && !(c >= '0' && c <= '9') && c != '.' && c != '-'; };
    if (!usable(g.parameterDelimiter)) g.parameterDelimiter = ',';
    if (!usable(g.recordDelimiter) || g.recordDelimiter == g.parameterDelimiter)
        g.recordDelimiter = g.parameterDelimiter == ';' ? ',' : ';';
    IGESParams p;
    if (pos < n) SplitIGESParameters(text.substr(pos), g.parameterDelimiter, g.recordDelimiter, &p);
    // p.fields[0] is parameter 3.
    auto at = [&](int number) -> std::string { return p.Text(size_t(number - 3)); };
    auto given = [&](int number) { return size_t(number - 3) < p.size(); };
    const struct {
        int number;
        const char* label;
    } listed[] = {{3, "Produktinfo : "},
                  {4, "Dateiname : "},
                  {5, "System ID : "},
                  {6, "Preprozessor Version : "},
                  {7, "Integerdarstellung : "},
                  {12, "Produktinfo für Emfänger: "},
                  {13, "Scale : "},
                  {15, "Einheiten : "},
                  {18, "Austauschdatum : "},
                  {19, "Auflösung : "},
                  {21, "Autor : "},
                  {22, "Firma : "},
                  {23, "Erzeugerversion : "},
                  {25, "Erzeugungsdatum : "}};
    for (const auto& l : listed) {
        if (!given(l.number)) break;
        // The file's own bytes follow the label as they are.
        std::string line = UTF8ToMacRoman(l.label) + at(l.number);
        AppendLogCString(r.doc, line.substr(0, 255).c_str());
    }
    g.product = at(3);
    Float64 scale = given(13) ? p.Real(13 - 3, 1.0) : 1.0;
    // An empty, zero or unusable scale is IGES's default of 1.
    g.modelScale = std::isfinite(scale) && scale > 0 && !p.nonFinite ? scale : 1.0;
    g.unitsFlag = p.Int(14 - 3, 0);
    g.unitsName = at(15);
    g.gradations = p.Int(16 - 3, 0);
    p.nonFinite = false;
    Float64 width = p.Real(17 - 3, 0.0);
    g.maxWidth = p.nonFinite ? 0.0 : width;
    DocSettings* s = r.doc->settings;
    g.unitFactor = 1.0;
    for (const UnitRow& u : kUnits)
        if (u.flag == g.unitsFlag) {
            g.unitFactor = u.factor;
            s->unitCode = u.code;
            ApplyUsualUnitDecimals(s);
            if (u.custom != 0) {
                // The custom unit carries the file's name for it.
                s->customUnitFactor = u.custom;
                size_t n = std::min<size_t>(g.unitsName.size(), sizeof s->customUnitName - 1);
                s->customUnitName[0] = UInt8(n);
                std::memcpy(s->customUnitName + 1, g.unitsName.data(), n);
            }
        }
    g.lineWeightFactor =
        g.gradations > 0 && g.maxWidth > 0 ? g.maxWidth / Float64(g.gradations) * g.unitFactor : 0.0;
    s->drawingScale = g.modelScale;
    // Coordinates are model space in the file's unit: into millimetres, whatever the scale.
    r.toMillimetres = g.unitFactor;
}

// ---------------------------------------------------------------------------------------------
// Matrices, views and attributes

void IGESMatrix::Apply(Float64& x, Float64& y, Float64& z) const {
    Float64 a = m[0] * x + m[1] * y + m[2] * z + m[3];
    Float64 b = m[4] * x + m[5] * y + m[6] * z + m[7];
    Float64 c = m[8] * x + m[9] * y + m[10] * z + m[11];
    x = a, y = b, z = c;
}

namespace {

bool MatrixOf(IGESReader& r, SInt32 sequence, IGESMatrix* out, SInt32* chained) {
    IGESDirectoryEntry* e = r.Find(sequence);
    if (e == nullptr || e->type != 124) return false;
    IGESParams p;
    if (!r.Params(*e, &p) || p.size() < 12) return false;
    IGESMatrix m;
    for (size_t i = 0; i < 12; ++i)
        m.m[i] = p.Real(i);
    if (p.nonFinite) return false;
    *out = m;
    if (chained) *chained = e->matrix;
    return true;
}

} // namespace

void LoadIGESEntityMatrix(IGESReader& r) {
    IGESDirectoryEntry& e = r.Current();
    r.entityMatrix = r.chainedMatrix = r.viewMatrix = IGESMatrix();
    SInt32 chained = 0;
    if (e.matrix != 0 && MatrixOf(r, e.matrix, &r.entityMatrix, &chained) && chained != 0 &&
        chained != e.matrix)
        MatrixOf(r, chained, &r.chainedMatrix, nullptr);
    if (e.view != 0) {
        IGESDirectoryEntry* v = r.Find(e.view);
        if (v != nullptr && v->matrix != 0) MatrixOf(r, v->matrix, &r.viewMatrix, nullptr);
    }
}

void MapIGESPoint(const IGESReader& r, Float64 x, Float64 y, Float64 z, Float64* ox, Float64* oy,
                  Float64* oz) {
    r.entityMatrix.Apply(x, y, z);
    r.chainedMatrix.Apply(x, y, z);
    r.viewMatrix.Apply(x, y, z);
    *ox = x, *oy = y;
    if (oz) *oz = z;
}

void IGESAxisAngle(const IGESReader& r, Float64* x, Float64* y, Float64* angle) {
    Float64 x1 = 0, y1 = 0;
    MapIGESPoint(r, 0, 0, 0, x, y, nullptr);
    MapIGESPoint(r, 1, 0, 0, &x1, &y1, nullptr);
    *angle = Reduce360(std::atan2(y1 - *y, x1 - *x) * 180.0 / M_PI);
}

Float64 IGESMatrixDeterminant(const IGESReader& r) {
    Float64 ox = 0, oy = 0, ax = 0, ay = 0, bx = 0, by = 0;
    MapIGESPoint(r, 0, 0, 0, &ox, &oy, nullptr);
    MapIGESPoint(r, 1, 0, 0, &ax, &ay, nullptr);
    MapIGESPoint(r, 0, 1, 0, &bx, &by, nullptr);
    return (ax - ox) * (by - oy) - (bx - ox) * (ay - oy);
}

void GetIGESView(const IGESReader& r, SInt32 sequence, Float64* x0, Float64* y0, Float64* scale,
                 SInt32* ordinal) {
    *x0 = *y0 = 0, *scale = 1.0, *ordinal = 0;
    if (sequence == 0) return;
    for (const IGESView& v : r.views)
        if (v.sequence == sequence) {
            *x0 = v.x0, *y0 = v.y0, *scale = v.scale, *ordinal = v.ordinal;
            return;
        }
}

namespace {

OSErr ReadIGESView(IGESReader& r) {
    IGESParams p;
    Float64 scale = 1.0;
    if (r.Params(r.Current(), &p)) scale = p.Real(1, 1.0);
    if (p.nonFinite || !(scale != 0)) scale = 1.0;
    try {
        IGESView v;
        v.sequence = r.Current().sequence;
        v.scale = scale;
        v.ordinal = r.viewOrdinal++;
        r.views.insert(r.views.begin(), v);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

void ReadIGESDrawing(IGESReader& r) {
    IGESParams p;
    if (!r.Params(r.Current(), &p)) return;
    SInt32 n = p.Int(0);
    // The count of view triples is held to the triples present.
    SInt32 present = SInt32((p.size() > 0 ? p.size() - 1 : 0) / 3);
    if (n > present) {
        r.Log("IGES-in: drawing at " + std::to_string(r.Current().sequence) + " names " + std::to_string(n) +
              " views but gives " + std::to_string(present));
        n = present;
    }
    for (SInt32 i = 0; i < n; ++i) {
        SInt32 view = p.Int(size_t(1 + 3 * i));
        p.nonFinite = false;
        Float64 x = p.Real(size_t(2 + 3 * i)), y = p.Real(size_t(3 + 3 * i));
        if (p.nonFinite) continue;
        for (IGESView& v : r.views)
            if (v.sequence == view) v.x0 = x, v.y0 = y;
    }
}

} // namespace

void ApplyIGESAttributes(IGESReader& r) {
    size_t saved = r.current;
    IGESDirectoryEntry& e = r.Current();
    DocSettings* s = r.doc->settings;
    if (IGESViewsAndGroups()) {
        // The group pass runs only with this preference: a member of a group keeps its group, the
        // others take their view's ordinal.
        Float64 x0, y0, scale;
        SInt32 ordinal = 0;
        GetIGESView(r, e.view, &x0, &y0, &scale, &ordinal);
        if (e.group != 0) ordinal = e.group;
        s->currentGroup = SInt16(std::clamp<SInt32>(ordinal, 0, 32000));
    } else {
        s->currentGroup = SInt16(std::clamp<SInt32>(e.group, 0, 32000));
    }
    s->currentLayer = e.status[1] == '1' ? 1022 : SInt16(std::clamp<SInt32>(e.level, 0, 1021));
    Float64 w = Float64(e.lineWeight) * r.global.lineWeightFactor * 100.0;
    SInt32 width = std::isfinite(w) ? SInt32(std::lround(std::clamp(w, 1.0, 32767.0))) : 1;
    s->currentPenWidth100 = SInt16(std::max<SInt32>(width, 1));
    NearestPenWidth(r.doc, s->currentPenWidth100);
    switch (e.lineFont) {
    case 2:
        s->currentLineType = 2;
        break;
    case 3:
        s->currentLineType = 4;
        break;
    case 4:
        s->currentLineType = 3;
        break;
    case 5:
        s->currentLineType = 6;
        break;
    default:
        s->currentLineType = 1;
        break;
    }
    static const UInt16 kColours[8][3] = {{0, 0, 0},         {0, 0, 0},        {65535, 0, 0},
                                          {0, 65535, 0},     {0, 0, 65535},    {65535, 65535, 0},
                                          {65535, 0, 65535}, {0, 65535, 65535}};
    RGBColor c{0, 0, 0};
    if (e.colour >= 2 && e.colour <= 7) {
        c = RGBColor{kColours[e.colour][0], kColours[e.colour][1], kColours[e.colour][2]};
    } else if (e.colour < 0 && e.colour != INT32_MIN) {
        IGESDirectoryEntry* def = r.Find(-e.colour);
        IGESParams p;
        if (def != nullptr && r.Params(*def, &p)) {
            UInt16 rgb[3] = {0, 0, 0};
            for (size_t i = 0; i < 3; ++i) {
                Float64 v = std::clamp(p.Real(i), 0.0, 100.0);
                rgb[i] = UInt16(std::lround(v * 65535.0 / 100.0));
            }
            if (!p.nonFinite) c = RGBColor{rgb[0], rgb[1], rgb[2]};
        }
    }
    s->currentColor = c;
    r.current = saved;
}

// ---------------------------------------------------------------------------------------------
// The import

Boolean IGESTransformsArcEnds() {
    return GeneralPrefs.importOption20 != 0;
}
Boolean IGESImportsDimensions() {
    return GeneralPrefs.importDimensions != 0;
}
Boolean IGESViewsAndGroups() {
    return GeneralPrefs.importOption24 != 0;
}
Boolean IGESImportReport() {
    return GeneralPrefs.importOption22 != 0;
}

SInt32 IGESRecordLength(const UInt8* bytes, SInt64 count) {
    SInt32 n = kRecordData;
    for (SInt64 i = kRecordData; i < count && i < kRecordData + 4 && (bytes[i] == '\r' || bytes[i] == '\n');
         ++i)
        ++n;
    return n;
}

Boolean LooksLikeIGES(const UInt8* bytes, SInt32 count) {
    return count >= kRecordData && bytes[kIGESSectionColumn] == 'S' && bytes[79] == '1';
}

namespace {

bool Cancelled(IGESReader& r) {
    if (r.cancelled) return true;
    if (r.progress && UserCancelled()) r.cancelled = true;
    return r.cancelled;
}

// One converted entity; false once the user cancelled.
bool StepIGESImportProgress(IGESReader& r) {
    ++r.processed;
    if (r.total > 0 && r.progress) {
        SInt32 percent = SInt32(SInt64(r.processed) * 100 / r.total);
        if (percent > r.lastPercent) {
            r.lastPercent = percent;
            SetProgressPercent(SInt16(std::min<SInt32>(percent, 100)));
        }
    }
    if (++r.cancelCounter % 10 == 0) Cancelled(r);
    return !r.cancelled;
}

void PassText(IGESReader& r, SInt16 item) {
    if (!r.progress) return;
    Str255 t;
    GetAppString(item, t);
    SetProgressText4(t);
}

// What remains unconverted; curves that sectioned areas took as their boundaries were read with them.
void ListIGESDirectory(IGESReader& r) {
    auto listed = [](const IGESDirectoryEntry& e) {
        return e.alive && !e.outlined && e.type != 102 && e.type != 124;
    };
    IGESReadResult& result = *r.result;
    result.listed = result.surfaceCurves = result.onlyInParameters = 0;
    result.listedTypes.clear();
    for (const IGESDirectoryEntry& e : r.directory) {
        if (!listed(e)) continue;
        ++result.listed;
        if (e.surfaceCurve)
            ++result.surfaceCurves;
        else if (e.type == 142 || e.type == 141)
            ++result.onlyInParameters;
        else
            ++result.listedTypes[e.type];
    }
    r.Log("-------------------------------------");
    r.Log("Dirnr--Type--Parameternr");
    for (const IGESDirectoryEntry& e : r.directory)
        if (listed(e)) r.Log(Right(e.sequence, 4) + "  " + Right(e.type, 4) + "  " + Right(e.pointer, 4));
}

// The drawing's scale is that of the view most entities lie in: the sheet holds the part at the
// view's scale (a writer gives each scale of its elements a view of its own). Without views it stays
// the model space scale.
void TakeIGESViewScale(IGESReader& r) {
    std::unordered_map<SInt32, SInt32> uses;
    for (const IGESDirectoryEntry& e : r.directory)
        if (e.alive && e.view != 0 && e.type != 410 && e.type != 404) ++uses[e.view];
    const IGESView* most = nullptr;
    SInt32 mostUses = 0;
    for (const IGESView& v : r.views) {
        auto it = uses.find(v.sequence);
        if (it != uses.end() && it->second > mostUses && std::isfinite(v.scale) && v.scale > 0)
            most = &v, mostUses = it->second;
    }
    if (most != nullptr) r.doc->settings->drawingScale = most->scale;
}

// The passes over the directory, in their fixed order of entity types.
void ConvertEntities(IGESReader& r) {
    for (IGESDirectoryEntry& e : r.directory)
        e.group = 0;
    r.total = SInt32(std::min<size_t>(r.directory.size(), 0x7FFFFFFF));
    r.viewOrdinal = 1;
    auto pass = [&](SInt16 text, auto&& wanted, auto&& convert) {
        if (r.cancelled || r.memoryError) return;
        PassText(r, text);
        for (size_t i = 0; i < r.directory.size() && !r.cancelled && !r.memoryError; ++i) {
            if (!r.directory[i].alive || !wanted(r.directory[i])) continue;
            r.current = i;
            // New elements take their view's scale as their own (their width scale and unit factor).
            DocSettings* s = r.doc->settings;
            Float64 drawingScale = s->drawingScale, x0, y0, scale;
            SInt32 ordinal;
            GetIGESView(r, r.directory[i].view, &x0, &y0, &scale, &ordinal);
            s->drawingScale = scale;
            convert(r.directory[i]);
            s->drawingScale = drawingScale;
        }
    };
    auto type = [](SInt32 t) { return [t](const IGESDirectoryEntry& e) { return e.type == t; }; };
    pass(252, type(410), [&](IGESDirectoryEntry&) {
        ApplyIGESAttributes(r);
        if (ReadIGESView(r) != noErr) r.memoryError = true;
        StepIGESImportProgress(r);
    });
    pass(253, type(404), [&](IGESDirectoryEntry& e) {
        ApplyIGESAttributes(r);
        ReadIGESDrawing(r);
        r.Remove(&e);
        StepIGESImportProgress(r);
    });
    TakeIGESViewScale(r);
    if (IGESViewsAndGroups())
        pass(
            254, [](const IGESDirectoryEntry& e) { return e.type == 402 && e.form == 7; },
            [&](IGESDirectoryEntry& e) {
                ++r.groupOrdinal;
                ReadIGESGroup(r);
                r.Remove(&e);
                StepIGESImportProgress(r);
            });
    r.subfigures.clear();
    pass(255, type(308), [&](IGESDirectoryEntry& e) {
        ApplyIGESAttributes(r);
        if (ReadIGESSubfigureDef(r) != noErr) r.memoryError = true;
        r.Remove(&e);
        StepIGESImportProgress(r);
    });
    pass(255, type(408), [&](IGESDirectoryEntry&) {
        ApplyIGESAttributes(r);
        ReadIGESSubfigureInstance(r);
        StepIGESImportProgress(r);
    });
    r.subfigures.clear();
    pass(256, type(210), [&](IGESDirectoryEntry& e) {
        ReadIGESGeneralLabel(r);
        r.Remove(&e);
        StepIGESImportProgress(r);
    });
    // The dimensions' number style before the dimensions, which are measured with it.
    pass(
        257, [](const IGESDirectoryEntry& e) { return e.type == 406 && e.form == 28; },
        [&](IGESDirectoryEntry& e) {
            ReadIGESDimensionUnits(r);
            r.Remove(&e);
            StepIGESImportProgress(r);
        });
    if (IGESImportsDimensions())
        pass(
            257,
            [](const IGESDirectoryEntry& e) {
                return e.type == 202 || e.type == 206 || e.type == 216 || e.type == 222;
            },
            [&](IGESDirectoryEntry& e) {
                ApplyIGESAttributes(r);
                if (e.type == 202) {
                    if (ReadIGESAngularDim(r) == 13) return;
                } else if (e.type == 206) {
                    ReadIGESDiameterDim(r);
                } else if (e.type == 216) {
                    ReadIGESLinearDim(r);
                } else {
                    ReadIGESRadiusDim(r);
                }
                r.Remove(&r.directory[r.current]);
                StepIGESImportProgress(r);
            });
    // Each dimension took its note's decimals; the drawing keeps those of its number style.
    if (r.styleDecimals >= 0) r.doc->settings->dimDecimals = r.styleDecimals;
    MarkIGESBoundaries(r);
    MarkIGESSurfaceCurves(r);
    pass(
        258,
        [&](const IGESDirectoryEntry& e) {
            if (e.surfaceCurve) return false;
            switch (e.type) {
            case 100:
            case 104:
            case 110:
            case 116:
            case 126:
            case 212:
            case 214:
            case 230:
                return true;
            case 106:
                return e.form == 40 && !r.boundaries[size_t(r.IndexOf(&e))];
            default:
                return false;
            }
        },
        [&](IGESDirectoryEntry& e) {
            ApplyIGESAttributes(r);
            switch (e.type) {
            case 100:
                ReadIGESCircularArc(r);
                break;
            case 104:
                // A conic that is no ellipse stays, to be listed and told.
                if (!ReadIGESConicArc(r)) {
                    StepIGESImportProgress(r);
                    return;
                }
                break;
            case 106:
                ReadIGESCopiousData(r);
                break;
            case 110:
                ReadIGESLine(r);
                break;
            case 116:
                ReadIGESPoint(r);
                break;
            case 126:
                ReadIGESBSpline(r);
                break;
            case 212:
                ReadIGESNote(r);
                break;
            case 214:
                ReadIGESLeader(r);
                break;
            case 230:
                ReadIGESSectionedArea(r);
                break;
            default:
                break;
            }
            r.Remove(&r.directory[r.current]);
            StepIGESImportProgress(r);
        });
    pass(
        259, [](const IGESDirectoryEntry& e) { return e.type == 408 || e.type == 410; },
        [&](IGESDirectoryEntry& e) { r.Remove(&e); });
}

} // namespace

void ReadIGESIntoDocument(DocWindowRecord* doc, const UInt8* bytes, SInt64 size, Boolean progress,
                          IGESReadResult* result) {
    IGESReader r;
    r.doc = doc;
    r.bytes = bytes;
    r.size = std::max<SInt64>(size, 0);
    r.result = result;
    r.progress = progress;
    LoadCodePageTables(r.pages, GeneralPrefs.codePage);
    r.recordLength = IGESRecordLength(bytes, r.size);
    r.records = (r.size + r.recordLength - 1) / r.recordLength;
    DocSettings* s = doc->settings;
    // Elements take the widths and colours of their entities, not their pens'; the drawing's own
    // choice comes back afterwards.
    const UInt16 penMode = s->penMode;
    s->penMode = 0;
    s->currentPen = 1, s->currentLineType = 1, s->currentLayer = 0, s->currentGroup = 0;
    TextAngleSetting(s) = 0.0;
    static const Float64 kPenWidths[8] = {0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
    Float64 ownWidths[8];
    std::memcpy(ownWidths, s->penWidths, sizeof ownWidths);
    std::memcpy(s->penWidths, kPenWidths, sizeof kPenWidths);
    SeekLastLine(doc);
    SeekLastArc(doc);

    char rec[kRecordData], second[kRecordData];
    SInt64 i = 0;
    bool whole = Record(r, i, rec);
    auto letter = [&] { return whole ? rec[kIGESSectionColumn] : '\0'; };
    auto next = [&] {
        whole = Record(r, ++i, rec);
        if (progress && i % 50 == 0) {
            IdleProgress();
            Cancelled(r);
        }
    };
    PassText(r, kStartText);
    while (letter() == 'S' && !r.cancelled) {
        std::string line(rec, kGData);
        AppendLogCString(doc, line.c_str());
        next();
    }
    PassText(r, kGlobalText);
    std::string globalText;
    while (letter() == 'G' && !r.cancelled) {
        globalText.append(rec, kGData);
        next();
    }
    if (!r.cancelled) ReadIGESGlobalSection(r, globalText);
    // Our own files carry the widths of the drawing's pens, which are ours too: against the standard
    // widths every pen would come back as the next one.
    if (r.global.product == kIGESProductName) std::memcpy(s->penWidths, ownWidths, sizeof ownWidths);
    PassText(r, kDirectoryText);
    while (letter() == 'D' && !r.cancelled) {
        IGESDirectoryEntry e;
        std::memcpy(second, rec, kRecordData);
        next();
        if (letter() != 'D') {
            result->damaged = true; // the entry's second record is missing
            break;
        }
        ParseDirectoryEntry(second, rec, &e);
        try {
            r.directory.push_back(e);
            r.index.emplace(e.sequence, r.directory.size() - 1);
        } catch (const std::bad_alloc&) {
            r.memoryError = true;
            break;
        }
        next();
    }
    r.pStart = i;
    while (letter() == 'P')
        next();
    r.pCount = i - r.pStart;
    // A record that ends the file early (or a last record without its line end) is still read.
    if (letter() != 'T') result->damaged = true;
    if (r.memoryError) result->outOfMemory = true;
    result->entries = SInt32(std::min<size_t>(r.directory.size(), 0x7FFFFFFF));
    if (progress) EndProgressIndeterminate();
    if (!r.cancelled && !r.memoryError) ConvertEntities(r);
    if (r.memoryError) result->outOfMemory = true;
    result->cancelled = r.cancelled;
    if (!r.cancelled && progress) SetProgressPercent(100);
    if (!r.cancelled && !r.memoryError) ListIGESDirectory(r);
    s->currentGroup = 0;
    s->currentLayer = 0;
    TextAngleSetting(s) = 0.0;
    s->penMode = penMode;
}

Boolean ImportIGES(DocWindowRecord** slot, const FSRef* file) {
    *slot = nullptr;
    Str255 name;
    LeafNameOf(file, name);
    // The file first: a file that cannot be read leaves no empty drawing behind.
    ImportFileBytes bytes;
    if (!ReadImportFile(file, kIGESMaxFileBytes, &bytes)) {
        AddRecentFile(file);
        return false;
    }
    const Str255 untitled = {0};
    if (!NewDocument(slot, untitled, 0) || *slot == nullptr) {
        *slot = nullptr;
        ShowErrorAlert(kNoMemoryMessage, name);
        return false;
    }
    DocWindowRecord* doc = *slot;
    LoadDocumentDefaults(doc);
    DocSettings* s = doc->settings;
    DrawingRecord* d = doc->drawing;
    s->words204[0] = s->words204[1] = s->words204[2] = 0;
    d->documentName[0] = UInt8(name[0] > 63 ? 63 : name[0]);
    std::memcpy(d->documentName + 1, name + 1, d->documentName[0]);
    if (doc->window != nullptr) SetDocWindowTitle(doc, d->documentName);

    Boolean savedUndo = s->undoOn, savedReplaying = d->undo.undoReplaying, savedMark = s->markNewLines;
    d->undo.undoReplaying = true;
    s->undoOn = false;
    s->markNewLines = false;
    Str255 text, sizeText;
    GetAppString(kReadingIGESText, text);
    FormatByteSize(SInt32(std::min<size_t>(bytes.size, 0x7FFFFFFF)), sizeText);
    AppendPStr(text, 256, sizeText);
    AppendPStr(text, 256, reinterpret_cast<const UInt8*>("\002)\xC9"));
    OpenProgress(text, true, true);
    ShowWatchCursor();
    IGESReadResult result;
    // Nothing the read makes is listed in the info window.
    InfoListEnabled = false;
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        ReadIGESIntoDocument(doc, bytes.data.get(), SInt64(bytes.size), true, &result);
    }
    InfoListEnabled = true;
    CloseProgress();
    SetCursorById(0);

    if (s->currentPen == 0) s->currentPen = 1;
    s->markNewLines = savedMark;
    s->undoOn = savedUndo;
    d->undo.undoReplaying = savedReplaying;
    // Nothing of the file was IGES: no drawing is left half made.
    if (result.entries == 0 && !result.cancelled && !result.outOfMemory) {
        gShellHooks.closeDocumentWindow(doc, false, false, false);
        *slot = nullptr;
        ShowNoDataOfFormat(name, kOpenIGES);
        AddRecentFile(file);
        return false;
    }
    ShowImportedDrawing(doc, file);

    // What was read stays; the user learns what was not.
    if (result.outOfMemory) ShowErrorAlert(kNoMemoryMessage, name);
    if (result.cancelled) return true;
    // Kinds not read are told when the import report is asked for, and always when nothing was drawn.
    bool empty = !result.outOfMemory && DrawingIsEmpty(doc);
    std::string lost;
    if (result.damaged) lost = "the file is cut off or its sections are out of order";
    std::string logged;
    if (result.dropped > 0)
        logged = Counted(result.dropped, "entity", "entities") + " with unusable parameters";
    // Curves left out are always told, being ink the drawing lacks; other kinds when the import report
    // is asked for, and always when nothing was drawn.
    bool allKinds = IGESImportReport() || empty;
    SInt32 told = 0;
    std::vector<std::string> kinds;
    for (const auto& [type, count] : result.listedTypes)
        if (allKinds || IGESEntityIsCurve(type)) {
            told += count;
            kinds.push_back(IGESEntityKindCount(type, count));
        }
    if (told > 0) {
        constexpr size_t kMostTypes = 6;
        std::string types;
        for (size_t i = 0; i < kinds.size() && i < kMostTypes; ++i)
            types += (i > 0 ? ", " : "") + kinds[i];
        if (kinds.size() > kMostTypes)
            types += ", and " + Counted(SInt32(kinds.size() - kMostTypes), "more kind", "more kinds");
        logged += (logged.empty() ? "" : " and ") + Counted(told, "entity", "entities") +
                  " this program does not read (" + types + ")";
    }
    // A curve on a surface without its model-space curve lacks its ink in the drawing, and is told
    // first; the curves that define surfaces are no part of the drawing, told with the other kinds.
    std::vector<std::string> parts;
    if (result.onlyInParameters > 0)
        parts.push_back(Counted(result.onlyInParameters, "surface curve", "surface curves") +
                        " with no model-space curve");
    if (!logged.empty()) parts.push_back(logged);
    if (allKinds && result.surfaceCurves > 0)
        parts.push_back(Counted(result.surfaceCurves, "surface-defining curve", "surface-defining curves") +
                        ", not drawn");
    for (size_t i = 0; i < parts.size(); ++i)
        lost += (lost.empty() ? "" : "; ") + parts[i] +
                (i + 1 == parts.size() ? std::string(", listed in ") + kDrawingLogPlace : "");
    if (result.outOfMemory)
        ShowNotRead(doc, name, kImportReportMessage, lost);
    else
        ShowImportReport(doc, name, kImportReportMessage, lost,
                         result.entries == 1 ? std::string("its one entity gives no element")
                                             : "none of its " + std::to_string(result.entries) +
                                                   " entities gives an element");
    return true;
}

void RegisterIGESImporter() {
    RegisterImporter(kOpenIGES, FormatImporter{LooksLikeIGES, ImportIGES});
}
