// The DXF sections before the entities: the header variables the drawing takes, the line-type and
// layer tables (which give the elements their layer, pen, line style and colour), the blocks as
// symbol definitions (layouts apart), and the removal of anonymous blocks that nothing places.
#include "Exchange/DxfReaderContext.h"
#include "Exchange/DxfWriter.h"

#include "Files/Preferences.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Model/PolylineGeometry.h"
#include "Model/Symbols.h"
#include "Other/NumberFormat.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"
#include "View/ElementMoves.h"
#include "Platform/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr SInt16 kHeaderLogText = 173;
constexpr size_t kSymbolNameLength = 19;

void Log(DXFReaderContext& ctx, const std::string& line) {
    LogDxf(ctx, line);
}

// A header value as a number; NaN for anything that is not one.
Float64 HeaderReal(ConstStr255Param value) {
    Float64 v = ParseReal(value);
    return std::isfinite(v) ? v : NAN;
}

void ApplyHeaderVar(DXFReaderContext& ctx, const std::string& name, ConstStr255Param value) {
    DocSettings* s = ctx.doc->settings;
    Float64 v = HeaderReal(value);
    bool number = std::isfinite(v) && std::fabs(v) < 1e20;
    if (name == "$TEXTSIZE") {
        if (number && v > 0) s->textHeight = v;
    } else if (name == "$DIMSCALE") {
        ctx.dimScale = number && v > 0 ? v : 1.0;
    } else if (name == "$DIMASZ") {
        // The arrow's length, drawn at the dimension scale as the text is.
        if (number && v > 0) s->dimTerminatorSize = v * ctx.dimScale;
    } else if (name == "$DIMTXT") {
        if (number && v > 0) s->textSizes[6] = v * ctx.dimScale, ctx.headerDimText = v;
    } else if (name == "$DWGCODEPAGE") {
        SelectDXFCodePage(ctx.pages, value);
    }
    Log(ctx, name + " : " + PStrBytes(value));
}

// The value after a group code 1 or 3 of $ACADVER ("AC1015" gives 1015).
void TakeVersion(DXFReaderContext& ctx, ConstStr255Param value) {
    if (value[0] <= 2) return;
    Str255 digits;
    PStrMid(value, 3, SInt16(value[0] - 2), digits);
    ctx.acadVersion = PStrToLong(digits);
    // From R2007 on every string of the file is UTF-8.
    ctx.pages.utf8 = ctx.acadVersion >= 1021;
}

// A name the drawing keeps in Mac Roman: a character it lacks takes its stand-in ("?" where none reads
// alike); changed, when given, tells whether one did.
std::string MacRomanName(const std::string& utf8, bool* changed = nullptr) {
    std::vector<CharacterNotKept> notKept;
    std::string mac = UTF8ToMacRomanWithStandIns(utf8, &notKept).substr(0, 255);
    if (changed != nullptr) *changed = !notKept.empty();
    return mac;
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        c = char(std::toupper(UInt8(c)));
    return s;
}

// A layer name that had to change keeps apart from every other layer's (DXF names are blind to case):
// a running number after it where it would meet one. The drawing's layer table takes the names; the
// layers after the 1024th share the last one and keep none.
void KeepLayerNames(DXFReaderContext& ctx) {
    const size_t own = std::min(ctx.layers.size(), size_t(kLayerCount));
    std::set<std::string> taken;
    for (size_t i = 0; i < own; ++i)
        if (!ctx.layers[i].changed) taken.insert(UpperAscii(ctx.layers[i].kept));
    for (size_t i = 0; i < own; ++i) {
        DxfLayer& layer = ctx.layers[i];
        if (layer.changed) {
            std::string name = layer.kept;
            for (int n = 2; taken.count(UpperAscii(name)) != 0; ++n) {
                std::string number = " " + std::to_string(n);
                name = layer.kept.substr(0, 255 - number.size()) + number;
            }
            taken.insert(UpperAscii(name));
            layer.kept = name;
            layer.changed = false; // named once, should the file hold its tables twice
            ctx.renamed.push_back(
                {"layer", layer.name, MacRomanToUTF8(name), DXFReaderContext::kLettersReplaced});
        }
        if (ctx.doc->layerNames == nullptr) continue;
        StringPtr slot = ctx.doc->layerNames->names[i];
        slot[0] = UInt8(layer.kept.size());
        std::memcpy(slot + 1, layer.kept.data(), layer.kept.size());
    }
}

SInt16 PenOfColour(SInt32 number) {
    SInt64 n = std::llabs(SInt64(number));
    if (n == 0) return 1;
    if (n <= 8) return SInt16(n);
    return SInt16(n % 8 + 1);
}

// Reads the objects of one table up to its ENDTAB; each is handed to take.
template <class Take>
void ReadTableEntries(DXFReaderContext& ctx, const char* kind, Take take,
                      const DxfObjectOptions& options = {}) {
    Str255 name;
    for (;;) {
        if (!ReadDxfLine(ctx, name)) return;
        if (UpperEquals(name, "ENDTAB") || UpperEquals(name, "ENDSEC")) {
            if (UpperEquals(name, "ENDSEC")) {
                std::memcpy(ctx.pendingName, name, size_t(name[0]) + 1);
                ctx.hasPending = true;
            } else {
                SkipDxfObject(ctx);
            }
            return;
        }
        bool ended = ReadDXFObject(ctx, options);
        if (UpperEquals(name, kind)) take();
        if (!ended) return;
    }
}

// A line type the drawing has by name or by its dashes is that one; any other is drawn as the one its
// description comes nearest, and named in the report when something is drawn with it.
void ReadLineTypes(DXFReaderContext& ctx) {
    DxfObjectOptions options;
    options.dashes = true;
    ReadTableEntries(
        ctx, "LTYPE",
        [&] {
            if (ctx.strings[1][0] == 0) return;
            DxfLineType t;
            t.name = PStrBytes(ctx.strings[1]);
            t.style = MatchDXFLineType(t.name, ctx.dashes);
            // Without dashes its description tells what it is, as the drawing has always read it.
            t.kept = t.style != 0 || ctx.dashes.empty();
            if (t.style == 0) t.style = ClassifyDXFLineType(PStrBytes(ctx.strings[2]));
            ctx.lineTypes.push_back(t);
        },
        options);
}

// The sizes of the dimension styles, which their dimensions are drawn with (with overrides of their
// own). Reals that the object reader takes for integers (140): read pair by pair.
void ReadDimStyles(DXFReaderContext& ctx) {
    Str255 name, value;
    if (!ReadDxfLine(ctx, name)) return;
    for (;;) {
        if (UpperEquals(name, "ENDTAB")) {
            SkipDxfObject(ctx);
            return;
        }
        if (UpperEquals(name, "ENDSEC")) {
            std::memcpy(ctx.pendingName, name, size_t(name[0]) + 1);
            ctx.hasPending = true;
            return;
        }
        const bool entry = UpperEquals(name, "DIMSTYLE");
        std::string styleName;
        DxfDimStyle style;
        SInt32 code = 0;
        bool more = false;
        while ((more = ReadDXFPair(ctx, &code, value)) && code != 0) {
            if (!entry) continue;
            const Float64 v =
                code == 140 || code == 41 || code == 40 ? DXFPairReal(ctx, code, value, false) : 0;
            const Float64 size = std::isfinite(v) && v > 0 ? v : 0;
            if (code == 2)
                styleName = PStrBytes(value);
            else if (code == 140)
                style.textHeight = size;
            else if (code == 41)
                style.arrow = size;
            else if (code == 40)
                style.scale = size;
        }
        if (entry && !styleName.empty()) ctx.dimStyles[UpperAscii(styleName)] = style;
        if (!more || !ReadDxfLine(ctx, name)) return;
    }
}

// DXF names are the same in either case.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(UInt8(x)) == std::toupper(UInt8(y));
           });
}

const DxfLineType* FindLineType(DXFReaderContext& ctx, const std::string& name, SInt32* index = nullptr) {
    for (size_t i = 0; i < ctx.lineTypes.size(); ++i)
        if (SameName(ctx.lineTypes[i].name, name)) {
            if (index) *index = SInt32(i);
            return &ctx.lineTypes[i];
        }
    return nullptr;
}

// Every layer after the 1024th shares the last one: the drawing has no more.
void ReadLayers(DXFReaderContext& ctx) {
    DocWindowRecord* doc = ctx.doc;
    ReadTableEntries(ctx, "LAYER", [&] {
        if (ctx.strings[1][0] == 0) return;
        DxfLayer layer;
        layer.name = PStrBytes(ctx.strings[1]);
        layer.lineType = PStrBytes(ctx.strings[5]);
        SInt32 colourNumber = DxfInt(ctx, 62);
        layer.pen = PenOfColour(colourNumber);
        RGBColor colour = {0, 0, 0};
        SInt16 pen = 0;
        if (colourNumber > 0) DxfColourForNumber(ctx, colourNumber, &colour, &pen);
        const RGBColor& back = doc->settings->backgroundColor;
        if ((colour.red >> 8) == (back.red >> 8) && (colour.green >> 8) == (back.green >> 8) &&
            (colour.blue >> 8) == (back.blue >> 8))
            colour = RGBColor{UInt16(~colour.red), UInt16(~colour.green), UInt16(~colour.blue)};
        layer.colour = colour;
        size_t position = ctx.layers.size();
        if (position >= size_t(kLayerCount)) {
            layer.number = kLayerCount - 1;
            Log(ctx, "DXF-in: layer " + layer.name + " beyond " + std::to_string(kLayerCount) +
                         " layers placed on layer " + std::to_string(kLayerCount));
        } else {
            layer.number = SInt16(position);
            bool changed = false;
            layer.kept = MacRomanName(layer.name, &changed);
            layer.changed = changed;
            if (doc->layerColors) doc->layerColors->colors[position] = colour;
        }
        ctx.layerIndex.emplace(layer.name, ctx.layers.size());
        ctx.layers.push_back(std::move(layer));
    });
}

void ExtendBox(SymbolDefRecord* def, bool* started, Float64 x, Float64 y) {
    if (!*started) {
        def->minX = def->maxX = x, def->minY = def->maxY = y;
        *started = true;
    }
    def->minX = std::min(def->minX, x), def->maxX = std::max(def->maxX, x);
    def->minY = std::min(def->minY, y), def->maxY = std::max(def->maxY, y);
}

// The box of an arc: its ends and every axis point it passes (a full circle, its square).
void ExtendArcBox(SymbolDefRecord* def, bool* started, const ArcRecord* a) {
    Float64 r = a->radius;
    bool full = (a->startAngle == 0 && a->endAngle == 360) || a->startAngle == a->endAngle;
    if (full) {
        ExtendBox(def, started, a->cx - r, a->cy - r);
        ExtendBox(def, started, a->cx + r, a->cy + r);
        return;
    }
    auto at = [&](Float64 degrees) {
        Float64 t = degrees * kDegreesToRadians;
        ExtendBox(def, started, a->cx + r * std::cos(t), a->cy + r * std::sin(t));
    };
    at(a->startAngle), at(a->endAngle);
    Float64 sweep = NormalizeAngle(a->endAngle - a->startAngle);
    for (int k = 0; k < 4; ++k) {
        Float64 axis = 90.0 * k;
        if (NormalizeAngle(axis - a->startAngle) < sweep) at(axis);
    }
}

// What the lists held before an entity of a block was read: what follows was made by it.
struct ListMarks {
    LineRecord* line;
    ArcRecord* arc;
    PolylineRecord* polyline;
    AreaRecord* area;
};

template <class T> T* LastOf(T* head) {
    T* e = head;
    while (e->next)
        e = e->next;
    return e;
}

// Cursors left on elements that moved into a block would append the next ones there.
// The kept tails too: they may have moved with them.
void ResetCursors(DocWindowRecord* doc) {
    ForgetListTails(doc);
    auto& c = doc->drawing->cursors;
    LastText(doc, &c.textCursor);
    LastDimension(doc, &c.dimensionCursor);
    LastPolyline(doc, &c.polylineCursor);
    SeekLastArea(doc);
    SeekLastLine(doc);
    SeekLastArc(doc);
}

ListMarks MarkLists(DocWindowRecord* doc) {
    ListMarks marks{};
    SeekLastLine(doc);
    SeekLastArc(doc);
    SeekLastArea(doc);
    LastPolyline(doc, &marks.polyline);
    const auto& c = doc->drawing->cursors;
    marks.line = c.lineCursor, marks.arc = c.arcCursor, marks.area = c.areaCursor;
    return marks;
}

// Unlinks the elements after the mark and pushes each at the front of the definition's list.
template <class T, class Move> void MoveAfter(T* mark, T* defHead, Move move) {
    T* e = mark->next;
    mark->next = nullptr;
    while (e) {
        T* next = e->next;
        move(e);
        e->next = defHead->next;
        defHead->next = e;
        e = next;
    }
}

// An element the entity just read made in a block, noted where it is drawn by its insert's colour or
// line type.
void NoteByBlock(DXFReaderContext& ctx, DxfBlock& block, ElementKind kind, void* element) {
    if (ctx.entityByBlock != 0) block.byBlock.push_back({kind, element, ctx.entityByBlock});
}

void MoveMadeIntoBlock(DXFReaderContext& ctx, const ListMarks& marks, DxfBlock& block, bool* started,
                       Float64 bx, Float64 by) {
    SymbolDefRecord* def = block.definition;
    MoveAfter(marks.line, def->lineHead, [&](LineRecord* l) {
        l->x1 -= bx, l->y1 -= by, l->x2 -= bx, l->y2 -= by;
        ExtendBox(def, started, l->x1, l->y1), ExtendBox(def, started, l->x2, l->y2);
        NormalizeLineDirection(l);
        NoteByBlock(ctx, block, kLineElement, l);
    });
    MoveAfter(marks.arc, def->arcHead, [&](ArcRecord* a) {
        a->cx -= bx, a->cy -= by;
        ExtendArcBox(def, started, a);
        NoteByBlock(ctx, block, kArcElement, a);
    });
    MoveAfter(marks.polyline, def->polylineHead, [&](PolylineRecord* p) {
        auto* xy = const_cast<Float64*>(PolylinePoints(p));
        for (SInt32 i = 0; xy && i < p->pointCount; ++i) {
            xy[2 * i] -= bx, xy[2 * i + 1] -= by;
            ExtendBox(def, started, xy[2 * i], xy[2 * i + 1]);
        }
        NoteByBlock(ctx, block, kPolylineElement, p);
    });
    MoveAfter(marks.area, def->areaHead, [&](AreaRecord* a) {
        MoveAreaElement(a, nullptr, -bx, -by);
        ExtendBox(def, started, a->minX, a->minY), ExtendBox(def, started, a->maxX, a->maxY);
        NoteByBlock(ctx, block, kAreaElement, a);
    });
    ResetCursors(ctx.doc);
}

template <class T> void UnlinkFrom(T* head, T* e) {
    for (T* p = head; p->next; p = p->next)
        if (p->next == e) {
            p->next = e->next;
            e->next = nullptr;
            return;
        }
}

void MoveTextIntoBlock(DXFReaderContext& ctx, TextRecord* t, DxfBlock& block, bool* started, Float64 bx,
                       Float64 by) {
    SymbolDefRecord* def = block.definition;
    NoteByBlock(ctx, block, kTextElement, t);
    UnlinkFrom(ctx.doc->textHead, t);
    t->x -= bx, t->y -= by, t->x2 -= bx, t->y2 -= by;
    for (int k = 0; k < 4; ++k) {
        t->corners[2 * k] -= bx, t->corners[2 * k + 1] -= by;
        ExtendBox(def, started, t->corners[2 * k], t->corners[2 * k + 1]);
    }
    t->next = def->textHead->next;
    def->textHead->next = t;
    ResetCursors(ctx.doc);
}

void MoveDimensionIntoBlock(DXFReaderContext& ctx, DimensionRecord* d, DxfBlock& block, bool* started,
                            Float64 bx, Float64 by) {
    SymbolDefRecord* def = block.definition;
    NoteByBlock(ctx, block, kDimensionElement, d);
    UnlinkFrom(ctx.doc->dimensionHead, d);
    auto move = [&](Float64& x, Float64& y) {
        x -= bx, y -= by;
        ExtendBox(def, started, x, y);
    };
    move(d->x1, d->y1), move(d->x2, d->y2), move(d->textX, d->textY);
    for (int k = 0; k < 3; ++k)
        move(d->frame[2 * k], d->frame[2 * k + 1]);
    // The auxiliary point is a position for circles, angles and point-line dimensions; for the
    // linear kinds it is a direction.
    if (d->kind >= kDimDiameter) move(d->auxX, d->auxY);
    d->next = def->dimensionHead->next;
    def->dimensionHead->next = d;
    ResetCursors(ctx.doc);
}

// The blocks that hold a layout's entities rather than a symbol.
enum class Layout { none, model, paper };

Layout LayoutBlock(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    // R12 writers name them with "$".
    if (!name.empty() && name[0] == '$') name[0] = '*';
    if (name == "*MODEL_SPACE") return Layout::model;
    return name.rfind("*PAPER_SPACE", 0) == 0 ? Layout::paper : Layout::none;
}

// An entity of its own on a sheet: not the vertices and end of a polyline or of attributes, nor the
// viewport that only frames model space.
bool DrawnEntity(ConstStr255Param name) {
    return !UpperEquals(name, "VERTEX") && !UpperEquals(name, "SEQEND") && !UpperEquals(name, "VIEWPORT");
}

} // namespace

SInt16 MatchDXFLineType(const std::string& name, const std::vector<Float64>& dashes) {
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(UInt8(c)));
    // The scaled variants of a line type carry "2" (half) or "X2" (double) after its name.
    for (const char* suffix : {"", "X2", "2"}) {
        size_t n = std::strlen(suffix);
        if (upper.size() <= n || upper.compare(upper.size() - n, n, suffix) != 0) continue;
        for (SInt16 style = 1; style <= 6; ++style)
            if (upper.compare(0, upper.size() - n, kDXFLineTypeNames[style - 1]) == 0) return style;
    }
    // The marks between the gaps: dashes and dots (0) alternating with gaps (negative). No dashes
    // decide nothing; dashes without a gap are a solid line.
    if (dashes.empty()) return 0;
    if (std::none_of(dashes.begin(), dashes.end(), [](Float64 d) { return d < 0; })) return 1;
    if (dashes.size() % 2 != 0) return 0;
    std::vector<Float64> marks;
    for (size_t i = 0; i < dashes.size(); i += 2) {
        if (dashes[i] < 0 || !(dashes[i + 1] < 0)) return 0;
        marks.push_back(dashes[i]);
    }
    auto same = [](Float64 a, Float64 b) { return std::fabs(a - b) <= 0.01 * std::max(a, b); };
    bool allSame = std::all_of(marks.begin(), marks.end(), [&](Float64 m) { return same(m, marks[0]); });
    if (allSame) return marks[0] == 0 ? 5 : 2;
    // One long dash and one or two short marks after it, the same: dash dot, or dash dot dot.
    auto longest = std::max_element(marks.begin(), marks.end());
    std::rotate(marks.begin(), longest, marks.end());
    bool shortsSame =
        std::all_of(marks.begin() + 1, marks.end(), [&](Float64 m) { return same(m, marks[1]); });
    if (!shortsSame) return 0;
    return marks.size() == 2 ? 3 : marks.size() == 3 ? 4 : 0;
}

SInt16 ClassifyDXFLineType(const std::string& d) {
    if (d.empty()) return 1;
    auto patternChar = [](char c) { return c == ' ' || c == '-' || c == '.' || c == '_'; };
    size_t start = d.size() - 1;
    while (start > 0 && patternChar(d[start - 1]))
        --start;
    int blanks = 0, dots = 0, dashes = 0;
    for (size_t i = start; i < d.size(); ++i) {
        char c = d[i];
        if (c == ' ')
            ++blanks;
        else if (c == '.')
            ++dots;
        else if (c == '-' || c == '_')
            ++dashes;
        else
            return 1;
    }
    if (dashes > 0 && blanks == 0 && dots == 0) return 1;
    if (dashes == 0 && dots > 0) return 6;
    std::string u = d;
    std::replace(u.begin(), u.end(), '-', '_');
    if (dashes > 0 && blanks > 0 && dots == 0) {
        size_t a = u.find('_');
        size_t aEnd = u.find_first_not_of('_', a);
        size_t b = aEnd == std::string::npos ? std::string::npos : u.find('_', aEnd);
        size_t first = (aEnd == std::string::npos ? u.size() : aEnd) - a, second = 0;
        if (b != std::string::npos) {
            size_t bEnd = u.find_first_not_of('_', b);
            second = (bEnd == std::string::npos ? u.size() : bEnd) - b;
        }
        if (first != second) return 3;
        return first == 1 ? 6 : 2;
    }
    size_t i = d.find('.');
    int group = 0;
    while (i < d.size() && (d[i] == '.' || d[i] == ' ')) {
        if (d[i] == '.') ++group;
        ++i;
    }
    return group == 1 ? 3 : 4;
}

void CopyUtf8(const std::string& text, StringPtr dest, size_t capacity) {
    size_t n = std::min(text.size(), capacity);
    if (n < text.size())
        while (n > 0 && (UInt8(text[n]) & 0xC0) == 0x80)
            --n;
    dest[0] = UInt8(n);
    std::memcpy(dest + 1, text.data(), n);
}

void ApplyDXFLineType(DXFReaderContext& ctx, ConstStr255Param name) {
    // By layer and by block leave the layer's; by block is its insert's, given when it is placed.
    if (UpperEquals(name, "BYBLOCK")) ctx.entityByBlock |= kDxfByBlockLineType;
    if (UpperEquals(name, "BYLAYER") || UpperEquals(name, "BYBLOCK")) return;
    SInt32 index = -1;
    if (FindLineType(ctx, PStrBytes(name), &index) == nullptr) return;
    DxfLineType& t = ctx.lineTypes[size_t(index)];
    ctx.doc->settings->currentLineType = t.style;
    ctx.lineTypeGiven = true;
    t.used = true;
}

void ApplyDXFLayer(DXFReaderContext& ctx, ConstStr255Param name) {
    if (ctx.layerIndex.empty()) return;
    auto found = ctx.layerIndex.find(PStrBytes(name));
    if (found == ctx.layerIndex.end()) return;
    const DxfLayer& layer = ctx.layers[found->second];
    DocSettings* s = ctx.doc->settings;
    s->currentPen = layer.pen;
    if (!ctx.lineTypeGiven) {
        s->currentLineType = layer.style;
        if (layer.lineTypeIndex >= 0) ctx.lineTypes[size_t(layer.lineTypeIndex)].used = true;
    }
    s->currentLayer = layer.number;
    s->currentColor = s->colorByPen == 1 ? layer.colour : RGBColor{0, 0, 0};
}

void ReadDXFHeader(DXFReaderContext& ctx) {
    SetProgressText4(reinterpret_cast<const UInt8*>("\006HEADER"));
    Str255 text, codeLine, value;
    GetStr128(kHeaderLogText, text);
    AppendLogLine(ctx.doc, text);
    std::string variable;
    while (ReadDxfLine(ctx, codeLine)) {
        SInt32 code = ParseGroupCode(codeLine);
        if (!ReadDxfLine(ctx, value)) return;
        if (code == 0 && UpperEquals(value, "ENDSEC")) return;
        if (code == 0 && UpperEquals(value, "EOF")) {
            ctx.sawEndMark = true;
            return;
        }
        if (code == 999) {
            AppendLogLine(ctx.doc, value);
        } else if (code == 9) {
            variable = PStrBytes(value);
        } else if (!variable.empty()) {
            if (variable == "$ACADVER") {
                TakeVersion(ctx, value);
            } else if (variable == "$TEXTSIZE" || variable == "$DIMSCALE" || variable == "$DIMASZ" ||
                       variable == "$DIMTXT" || variable == "$DIMTSZ" || variable == "$DIMPOST" ||
                       variable == "$DIMTVP" || variable == "$DWGCODEPAGE") {
                ApplyHeaderVar(ctx, variable, value);
            }
            variable.clear(); // the first value of a variable is its value
        }
    }
}

void ReadDXFTables(DXFReaderContext& ctx) {
    SetProgressText4(reinterpret_cast<const UInt8*>("\006TABLES"));
    Str255 name;
    for (;;) {
        if (ctx.hasPending) {
            std::memcpy(name, ctx.pendingName, size_t(ctx.pendingName[0]) + 1);
            ctx.hasPending = false;
        } else if (!ReadDxfLine(ctx, name)) {
            break;
        }
        if (UpperEquals(name, "ENDSEC")) break;
        if (UpperEquals(name, "EOF")) {
            ctx.sawEndMark = true;
            break;
        }
        if (!UpperEquals(name, "TABLE")) continue;
        bool ended = ReadDXFObject(ctx);
        std::string table = PStrBytes(ctx.strings[1]);
        std::transform(table.begin(), table.end(), table.begin(), ::toupper);
        if (!ended) break;
        if (table == "LTYPE")
            ReadLineTypes(ctx);
        else if (table == "LAYER")
            ReadLayers(ctx);
        else if (table == "DIMSTYLE")
            ReadDimStyles(ctx);
        else
            ReadTableEntries(ctx, "", [] {});
        if (!UpdateImportProgress(ctx)) break;
    }
    KeepLayerNames(ctx);
    // Each layer takes the style of its line type.
    for (DxfLayer& layer : ctx.layers)
        if (const DxfLineType* t = FindLineType(ctx, layer.lineType, &layer.lineTypeIndex))
            layer.style = t->style;
}

namespace {

// The names MakeUniqueSymbolName tries in turn: the name cut to 19 characters, then with a counter
// from 1 in place of its last characters.
struct UniqueNameWalk {
    std::string candidate;
    size_t suffix = 2; // the first counter replaces two characters
    SInt32 counter = 0;

    explicit UniqueNameWalk(ConstStr255Param name)
        : candidate(PStrBytes(name).substr(0, kSymbolNameLength)) {}
    void Put(Str255 unique) const {
        unique[0] = UInt8(candidate.size());
        std::memcpy(unique + 1, candidate.data(), candidate.size());
    }
    // The counter takes the place of the last suffix; the name never runs short of characters to give
    // up nor grows past what a definition holds.
    void Next() {
        std::string stem = candidate.substr(0, candidate.size() - std::min(suffix, candidate.size()));
        std::string digits = std::to_string(++counter);
        if (stem.size() + digits.size() > kSymbolNameLength) stem.resize(kSymbolNameLength - digits.size());
        candidate = stem + digits;
        suffix = digits.size();
    }
};

// The definitions' names of a drawing while its blocks are read, so that naming a block does not
// walk every definition: a file of many dimensions has a block for each. Names match as EqualPStr
// has them (the length, and the bytes up to a first zero). Each name's walk is kept where it ended:
// names are only added while the blocks are read, so the counters it passed stay taken.
class SymbolNameIndex {
  public:
    explicit SymbolNameIndex(DocWindowRecord* doc) {
        for (SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
            taken_.insert(Key(d->name));
    }
    // MakeUniqueSymbolName's name, taken at once.
    void MakeUnique(ConstStr255Param name, Str255 unique) {
        UniqueNameWalk start(name);
        UniqueNameWalk& walk = walks_.try_emplace(start.candidate, start).first->second;
        for (;; walk.Next()) {
            walk.Put(unique);
            if (taken_.insert(Key(unique)).second) return;
        }
    }

  private:
    static std::string Key(ConstStr255Param name) {
        const UInt8* end = name + 1 + name[0];
        const UInt8* zero = std::find(name + 1, end, UInt8(0));
        std::string key(1, char(name[0]));
        key.append(reinterpret_cast<const char*>(name + 1), size_t(std::min(zero + 1, end) - (name + 1)));
        return key;
    }
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, UniqueNameWalk> walks_; // by the name cut to 19 characters
};

} // namespace

void MakeUniqueSymbolName(DocWindowRecord* doc, ConstStr255Param name, Str255 unique) {
    for (UniqueNameWalk walk(name);; walk.Next()) {
        walk.Put(unique);
        if (FindSymbolDefinition(doc, unique) == nullptr) return;
    }
}

Boolean ReadDXFBlocks(DXFReaderContext& ctx) {
    DocWindowRecord* doc = ctx.doc;
    DocSettings* s = doc->settings;
    SetProgressText4(reinterpret_cast<const UInt8*>("\006BLOCKS"));
    Float64 savedScale = s->drawingScale;
    s->drawingScale = 1.0;
    ctx.coordScale = savedScale > 0 && std::isfinite(savedScale) ? 1.0 / savedScale : 1.0;
    Boolean goOn = true;
    Str255 name;
    SymbolDefRecord* def = nullptr;
    bool started = false;
    Float64 bx = 0, by = 0;
    size_t block = 0;
    Layout layout = Layout::none;
    SymbolNameIndex names(doc);
    SymbolDefRecord* lastDefinition = LastOf(doc->symbolDefHead);
    auto next = [&](Str255 line) {
        if (ctx.hasPending) {
            std::memcpy(line, ctx.pendingName, size_t(ctx.pendingName[0]) + 1);
            ctx.hasPending = false;
            return true;
        }
        return bool(ReadDxfLine(ctx, line));
    };
    while (goOn && next(name)) {
        if (UpperEquals(name, "ENDSEC")) break;
        if (UpperEquals(name, "EOF")) {
            ctx.sawEndMark = true;
            break;
        }
        if (UpperEquals(name, "BLOCK")) {
            def = nullptr;
            bool ended = ReadDXFObject(ctx);
            // The layouts are no symbols: model space is read from the entities, paper space is
            // counted, not drawn.
            layout = LayoutBlock(PStrBytes(ctx.strings[1]));
            if (layout != Layout::none) {
                if (!ended) break;
                continue;
            }
            SymbolDefRecord* made = nullptr;
            if (!NewSymbolDefElement(&made)) {
                goOn = false;
                break;
            }
            def = made;
            bx = DxfReal(ctx, 10), by = DxfReal(ctx, 20);
            Str255 macName, unique;
            const std::string fileName = PStrBytes(ctx.strings[1]);
            bool replaced = false;
            std::string mac = MacRomanName(fileName, &replaced);
            macName[0] = UInt8(mac.size());
            std::memcpy(macName + 1, mac.data(), mac.size());
            names.MakeUnique(macName, unique);
            std::memcpy(def->name, unique, size_t(unique[0]) + 1);
            // A definition's name holds 19 characters; a name changed beyond that cut is named, with
            // why: cut (and numbered to stay apart from another cut alike), letters replaced.
            const std::string kept = PStrToUTF8(unique);
            if (!fileName.empty() && fileName[0] != '*' &&
                kept != FirstUTF8Characters(fileName, kSymbolNameLength)) {
                const bool cut = mac.size() > kSymbolNameLength;
                ctx.renamed.push_back({"block", fileName, kept,
                                       UInt8((cut ? DXFReaderContext::kShortened : 0) |
                                             (replaced ? DXFReaderContext::kLettersReplaced : 0))});
            }
            def->minX = def->maxX = 0, def->minY = def->maxY = 0;
            started = false;
            DxfBlock b;
            b.name = PStrBytes(ctx.strings[1]);
            b.definition = def;
            ctx.blockIndex[b.name] = ctx.blocks.size();
            ctx.blocks.push_back(std::move(b));
            block = ctx.blocks.size() - 1;
            // Linked at the end now, sorted when the section ends.
            if (lastDefinition->next != nullptr) lastDefinition = LastOf(doc->symbolDefHead);
            lastDefinition->next = def;
            lastDefinition = def;
            if (!ended) break;
            continue;
        }
        ctx.entityByBlock = 0;
        if (UpperEquals(name, "ENDBLK")) {
            SkipDxfObject(ctx);
            def = nullptr;
            layout = Layout::none;
        } else if (def == nullptr) {
            if (layout == Layout::paper && DrawnEntity(name)) ++ctx.paperSpaceObjects;
            SkipDxfObject(ctx);
        } else if (UpperEquals(name, "INSERT") ||
                   (UpperEquals(name, "DIMENSION") && GeneralPrefs.importDimensions == 0)) {
            bool dimension = !UpperEquals(name, "INSERT");
            ReadDXFObject(ctx);
            DxfNestedInsert n;
            n.name = PStrBytes(ctx.strings[1]);
            if (dimension) {
                n.x = -bx, n.y = -by;
            } else if (!ctx.nonFinite) {
                DxfInsertPlacement(ctx, &n.x, &n.y, &n.angle, &n.xScale, &n.yScale);
                n.x -= bx, n.y -= by;
            } else {
                n.name.clear();
            }
            n.look = DxfCurrentLook(ctx), n.byBlock = ctx.entityByBlock;
            if (!n.name.empty()) ctx.blocks[block].inserts.push_back(std::move(n));
        } else if (UpperEquals(name, "DIMENSION")) {
            if (DimensionRecord* d = ReadDXFDimension(ctx)) {
                MoveDimensionIntoBlock(ctx, d, ctx.blocks[block], &started, bx, by);
            } else if (!ctx.unbuiltDimension.empty()) {
                DxfNestedInsert n;
                n.name = ctx.unbuiltDimension, n.x = -bx, n.y = -by;
                n.look = DxfCurrentLook(ctx), n.byBlock = ctx.entityByBlock;
                ctx.blocks[block].inserts.push_back(std::move(n));
            }
        } else if (UpperEquals(name, "TEXT") || UpperEquals(name, "MTEXT") || UpperEquals(name, "ATTDEF") ||
                   UpperEquals(name, "ATTRIB")) {
            TextRecord* last = nullptr;
            LastText(doc, &last);
            ReadDXFText(ctx, name);
            // A long text may have become several.
            while (last->next)
                MoveTextIntoBlock(ctx, last->next, ctx.blocks[block], &started, bx, by);
        } else if (UpperEquals(name, "SEQEND")) {
            SkipDxfObject(ctx);
        } else {
            ListMarks marks = MarkLists(doc);
            if (!ReadDXFGeometricEntity(ctx, name)) SkipNotReadEntity(ctx, name);
            MoveMadeIntoBlock(ctx, marks, ctx.blocks[block], &started, bx, by);
        }
        if (!UpdateImportProgress(ctx)) goOn = false;
        if (ctx.atEOF) break;
    }
    SortSymbolDefinitions(doc);
    s->drawingScale = savedScale;
    ctx.coordScale = 1.0;
    ResetCursors(doc);
    return goOn;
}

void RemoveUnusedDimBlocks(DocWindowRecord* doc) {
    // The definitions placed, gathered once: a file of many dimensions has as many blocks.
    std::unordered_set<const SymbolDefRecord*> placed;
    for (SymbolInstanceRecord* i = doc->instanceHead->next; i; i = i->next)
        placed.insert(i->definition);
    SymbolDefRecord* prev = doc->symbolDefHead;
    while (SymbolDefRecord* d = prev->next) {
        // Anonymous blocks (dimensions, hatches, groups) are parts of what places them, no symbols
        // of their own.
        bool anonymous = d->name[0] >= 1 && d->name[1] == '*';
        if (anonymous && placed.count(d) == 0) {
            prev->next = d->next;
            d->next = nullptr;
            DisposeSymbolDefinition(doc, d);
        } else {
            prev = d;
        }
    }
    doc->drawing->cursors.symbolDefCursor = nullptr;
}
