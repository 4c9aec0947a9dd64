// The two CNO importers: survey lists by their columns, coordinate lists as chains of lines.
#include "Exchange/CoordinateLists.h"

#include "Exchange/ListImport.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "View/TextElements.h"

#include <cmath>
#include <cstring>

namespace {

constexpr SInt16 kLineLayer = 0, kNumberLayer = 1, kNameLayer = 2;
constexpr SInt16 kRecordLength = 80;
constexpr Float64 kMeridianJump = 170.0;

// Characters first..last (1-based) of the line, trailing blanks cut.
void Columns(ConstStringPtr line, SInt16 first, SInt16 last, Str255 out) {
    PStrMid(line, first, SInt16(last - first + 1), out);
    while (out[0] > 0 && (out[out[0]] == ' ' || out[out[0]] == '\t'))
        --out[0];
}

void AddText(DocWindowRecord* doc, SInt16 layer, Float64 x, Float64 y, ConstStr255Param text) {
    doc->settings->currentLayer = layer;
    AddTextElement(doc, x, y, text, x, y, 0, false);
    doc->settings->currentLayer = kLineLayer;
}

void AddLineAtEnd(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    SeekLastLine(doc);
    AppendLineAtCursor(doc, x1, y1, x2, y2, false);
}

} // namespace

Boolean LooksLikeCNOList(const UInt8* bytes, SInt32 count) {
    return count >= kRecordLength && bytes[0] == '"' && bytes[kRecordLength - 1] == '"';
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
        Str255 line;
        while (NextListLine(imp, line)) {
            UpperCaseLine(line);
            if (line[0] < kRecordLength || line[38] != 'Y' || line[53] != 'X') continue;
            Str255 field;
            Float64 e = 0, n = 0;
            Columns(line, 40, 51, field);
            bool finite = ListReal(imp, field, &e);
            Columns(line, 55, 67, field);
            if (!finite || !ListReal(imp, field, &n)) continue;
            ++imp.records;
            Str255 name;
            Columns(line, 17, 37, name);
            if (name[0] > 0) AddText(doc, kNameLayer, e, n + s->textHeight + s->textSizes[0], name);
            Str255 number;
            Columns(line, 10, 15, number);
            if (number[0] > 0) {
                Str255 raw, height;
                PStrMid(line, 71, 9, raw);
                height[0] = 0;
                for (int i = 1; i <= raw[0]; ++i)
                    if (raw[i] != ' ') height[++height[0]] = raw[i];
                Float64 z = ParseReal(height);
                if (z != 0 && std::isfinite(z)) {
                    AppendCStr(number, 256, ", Z=");
                    AppendPStr(number, 256, height);
                }
                AddText(doc, kNumberLayer, e, n, number);
            }
            if (havePrevious) AddLineAtEnd(doc, px, py, e, n);
            px = e, py = n, havePrevious = true;
        }
    }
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
            while (line[0] > 0 && (line[line[0]] == ' ' || line[line[0]] == '\t'))
                --line[0];
            // A blank line holds no pair: it would join the chain to the origin.
            if (line[0] == 0) continue;
            if (line[0] == 4 && std::memcmp(line + 1, "9999", 4) == 0) {
                inChain = false;
                continue;
            }
            const Str255 comma = {1, ','};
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
            if (!ListReal(imp, xs, &x) || !ListReal(imp, ys, &y)) continue;
            ++imp.records;
            bool jump =
                (px < -kMeridianJump && x > kMeridianJump) || (x < -kMeridianJump && px > kMeridianJump);
            if (inChain && !jump) AddLineAtEnd(doc, px, py, x, y);
            px = x, py = y, inChain = true;
        }
    }
    return EndListImport(imp, file);
}
