// The two CNO importers: survey lists by their columns, coordinate lists as chains of lines.
#include "Exchange/CoordinateLists.h"

#include "Exchange/ListImport.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/PascalBytes.h"
#include "Platform/TextCase.h"
#include "View/TextElements.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Layers of the imported elements: lines on 0, point numbers on 1, names on 2. AddText switches to
// a text layer for one element and back to kLineLayer.
constexpr SInt16 kLineLayer = 0, kNumberLayer = 1, kNameLayer = 2;
// Characters in a survey record; both the content test and the survey importer require this many.
constexpr SInt16 kRecordLength = 80;
// Two successive x values beyond ±170 with opposite signs, for example -175 then 178, are not
// joined by a line.
constexpr Float64 kMeridianJump = 170.0;

// A UTF-8 line and where each of its characters starts, so that columns count characters.
struct ColumnLine {
    std::string text;
    std::vector<size_t> starts; // one for each character, then the end

    // A byte that is not of the form 10xxxxxx begins a character, so "aé" (61 C3 A9) gives starts
    // {0, 1, 3} and 2 characters.
    explicit ColumnLine(std::string utf8) : text(std::move(utf8)) {
        for (size_t i = 0; i < text.size(); ++i)
            if ((UInt8(text[i]) & 0xC0) != 0x80) starts.push_back(i); // not within a character
        starts.push_back(text.size());
    }
    int Characters() const { return int(starts.size()) - 1; }
    // Characters first..last (1-based), trailing blanks cut.
    std::string Columns(int first, int last) const {
        const int n = Characters();
        // A range starting past the end gives an empty field, and one running past the end stops
        // at the last character: Columns(10, 15) of a 12-character line gives characters 10 to 12.
        if (first > n) return std::string();
        size_t from = starts[size_t(first - 1)], to = starts[size_t(std::min(last, n))];
        while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
            --to;
        return text.substr(from, to - from);
    }
};

// The field as a number; false when it is empty or not wholly a number.
bool Coordinate(const std::string& field, Float64* value) {
    Str255 text;
    BytesToPStr(field, text);
    // Because of the short-circuit, an empty field is refused before ListReal sees it.
    return !field.empty() && ListReal(text, value);
}

void AddText(DocWindowRecord* doc, SInt16 layer, Float64 x, Float64 y, ConstStr255Param text) {
    doc->settings->currentLayer = layer;
    AddTextElement(doc, x, y, text, x, y, 0, false);
    // kLineLayer is put back because the lines are added on whatever layer is current.
    doc->settings->currentLayer = kLineLayer;
}

void AddLineAtEnd(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    SeekLastLine(doc);
    AppendLineAtCursor(doc, x1, y1, x2, y2, false);
}

} // namespace

Boolean LooksLikeCNOList(const UInt8* bytes, SInt32 count) {
    if (count < kRecordLength || bytes[0] != '"') return false;
    // An 80th byte of '"' settles it for a single-byte list.
    if (bytes[kRecordLength - 1] == '"') return true;
    // A list in UTF-8 counts its columns in characters: the first line's 80th.
    SInt32 characters = 0;
    for (SInt32 i = 0; i < count && bytes[i] != '\r' && bytes[i] != '\n'; ++i) {
        // Continuation bytes are not counted, so with two 2-byte characters earlier in the first
        // line, the 80th character sits at byte 81. The bytes before it must also be valid UTF-8.
        if ((bytes[i] & 0xC0) == 0x80 || ++characters < kRecordLength) continue;
        return bytes[i] == '"' &&
               IsUtf8Text(std::string_view(reinterpret_cast<const char*>(bytes), size_t(i)));
    }
    return false;
}

Boolean ImportCNOSurveyList(DocWindowRecord** slot, const FSRef* file) {
    ListImport imp;
    imp.needsRecord = true;
    if (!BeginListImport(imp, slot, file, true, true)) return false;
    DocWindowRecord* doc = imp.doc;
    const DocSettings* s = doc->settings;
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        bool havePrevious = false;
        Float64 px = 0, py = 0;
        Str255 raw;
        while (NextListLine(imp, raw)) {
            // Columns count characters, of the list's code page or of UTF-8.
            const ColumnLine line(
                ListTextUtf8(imp, std::string_view(reinterpret_cast<char*>(raw + 1), raw[0])));
            // A mark column must hold exactly one character; clearing bit 0x20 lets 'y' match 'Y'.
            auto mark = [&](int column, char letter) {
                std::string c = line.Columns(column, column);
                return c.size() == 1 && (c[0] & ~0x20) == letter;
            };
            // A record needs 80 characters, a Y at column 38 and an X at column 53. Other
            // non-empty lines are counted as skipped; empty ones are passed over silently.
            if (line.Characters() < kRecordLength || !mark(38, 'Y') || !mark(53, 'X')) {
                if (line.Characters() > 0)
                    ListSkip(imp, "line that is no survey point", "lines that are no survey points");
                continue;
            }
            Float64 e = 0, n = 0;
            // The easting comes from columns 40–51 and the northing from 55–67. If either fails,
            // the whole point is dropped.
            if (!Coordinate(line.Columns(40, 51), &e) || !Coordinate(line.Columns(55, 67), &n)) {
                ListSkip(imp, "survey point whose coordinates are no numbers",
                         "survey points whose coordinates are no numbers");
                continue;
            }
            ++imp.records;
            Str255 text;
            const std::string name = UTF8UpperCase(line.Columns(17, 37));
            Utf8ToElementText(name, text);
            // The name sits above the point, raised by the text height plus the first text size.
            if (text[0] > 0) AddText(doc, kNameLayer, e, n + s->textHeight + s->textSizes[0], text);
            // The number in columns 10–15 carries the height from columns 71–79, with blanks
            // removed: "A7" with height 12.5 becomes "A7, Z=12.5", and a height of 0 adds nothing.
            // Without a number the height is not read.
            std::string number = UTF8UpperCase(line.Columns(10, 15));
            if (!number.empty()) {
                std::string height;
                for (char c : line.Columns(71, 79))
                    if (c != ' ') height += c;
                Float64 z = 0;
                Str255 heightText;
                BytesToPStr(height, heightText);
                if (!ListReal(heightText, &z))
                    ListSkip(imp, "height that is no number, its point kept",
                             "heights that are no numbers, their points kept");
                else if (z != 0)
                    number += ", Z=" + UTF8UpperCase(height);
                Utf8ToElementText(number, text);
                AddText(doc, kNumberLayer, e, n, text);
            }
            // Every accepted point is joined to the one before it, so the points form one chain of
            // lines in file order.
            if (havePrevious) AddLineAtEnd(doc, px, py, e, n);
            px = e, py = n, havePrevious = true;
        }
    }
    // The scoped helpers' destructors run as the block above ends, before EndListImport.
    return EndListImport(imp, file);
}

Boolean ImportCNOCoordinateList(DocWindowRecord** slot, const FSRef* file) {
    ListImport imp;
    imp.needsRecord = true;
    if (!BeginListImport(imp, slot, file, true, true)) return false;
    DocWindowRecord* doc = imp.doc;
    {
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        bool inChain = false;
        Float64 px = 0, py = 0;
        Str255 line;
        while (NextListLine(imp, line)) {
            UpperCaseLine(line);
            // Trailing blanks and tabs are cut by shortening the length byte.
            while (line[0] > 0 && (line[line[0]] == ' ' || line[line[0]] == '\t'))
                --line[0];
            // A blank line holds no pair: it would join the chain to the origin.
            if (line[0] == 0) continue;
            // A line of exactly "9999" ends the chain, so the next point starts a new chain
            // without a line to it.
            if (line[0] == 4 && std::memcmp(line + 1, "9999", 4) == 0) {
                inChain = false;
                continue;
            }
            const Str255 comma = {1, ','};
            // The first comma splits x from y. For "12.5,48.1", p is 5, xs is "12.5" and ys is
            // "48.1". A line without a comma leaves xs empty and puts all of it in ys.
            SInt16 p = PosPStr(comma, line);
            Str255 xs, ys;
            if (p > 0) {
                PStrMid(line, 1, SInt16(p - 1), xs);
                PStrMid(line, SInt16(p + 1), SInt16(line[0] - p), ys);
            } else {
                xs[0] = 0;
                std::memcpy(ys, line, size_t(line[0]) + 1);
            }
            Float64 x = 0, y = 0;
            if (!ListReal(xs, &x) || !ListReal(ys, &y)) {
                ListSkipCoordinates(imp);
                continue;
            }
            ++imp.records;
            // Across such a jump the point still starts the next segment; only the one line is
            // left out.
            bool jump =
                (px < -kMeridianJump && x > kMeridianJump) || (x < -kMeridianJump && px > kMeridianJump);
            if (inChain && !jump) AddLineAtEnd(doc, px, py, x, y);
            px = x, py = y, inChain = true;
        }
    }
    return EndListImport(imp, file);
}
