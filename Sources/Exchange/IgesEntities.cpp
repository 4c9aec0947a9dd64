// The IGES entity mapping: which entities each element kind becomes (views, lines, arcs, notes,
// dimensions with their leaders and witness lines, subfigures, sectioned areas, copious data, conics)
// and their directory fields.
#include "Exchange/DxfCodePages.h"
#include "Exchange/IgesWriterState.h"

#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/GeneralPrefs.h"
#include "Model/PolylineGeometry.h"
#include "Other/MathPrimitives.h"
#include "Other/NumberFormat.h"
#include "View/DimensionGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr Float64 kPi = 3.141592653589793;
constexpr int kEllipseContourPoints = 72;

SInt32 LineFont(SInt16 style) {
    switch (style) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 3;
    case 6:
        return 5;
    default:
        return 0;
    }
}

Float64 PositiveAngle(Float64 radians) {
    if (!std::isfinite(radians)) return 0.0;
    Float64 a = std::fmod(radians, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}

SInt32 PenWeight(const IGESWriter& w, SInt16 pen) {
    if (pen < 1 || pen > 8) pen = 1;
    Float64 width = w.doc->settings->penWidths[pen - 1] * 100;
    return std::isfinite(width) ? SInt32(std::clamp(std::lround(width), 0L, 10000L)) : 0;
}

// The element's weight: its pen's width when the drawing takes widths from the pens, else its own.
SInt32 Weight(const IGESWriter& w, SInt16 pen, const ElementPenAttributes& block) {
    if (w.doc->settings->penMode != 0) return PenWeight(w, pen);
    return std::clamp<SInt32>(block.penWidth100, 0, 10000);
}

SInt32 ViewFor(const IGESWriter& w, Float64 factor) {
    for (const IGESViewScale& v : w.views)
        if (v.value == factor) return v.sequence;
    return 1;
}

// What the element's coordinates are divided by: its own unit factor, in the file's unit.
// What an element's lengths are divided by: its scale factor in the file's unit. A symbol
// definition holds the drawing's own lengths in millimetres whatever its elements' factors say (its
// instances carry the scale), so its members are divided by the file's unit alone.
Float64 Divisor(const IGESWriter& w, Float64 factor, bool inDefinition) {
    if (inDefinition) return w.units.factor > 0 && std::isfinite(w.units.factor) ? w.units.factor : 1.0;
    if (!(factor > 0) || !std::isfinite(factor)) factor = DefaultScaleFactor(w.doc);
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1.0;
    return factor * w.unitCorrection;
}

IGESDirEntry Common(IGESWriter& w, SInt32 type, SInt16 layer, SInt16 style, SInt32 weight, Float64 factor,
                    bool inDefinition) {
    IGESDirEntry e;
    e.type = type;
    e.lineFont = LineFont(style);
    e.level = layer;
    e.view = inDefinition ? 0 : ViewFor(w, factor);
    e.weight = weight;
    e.colour = SInt32(GeneralPrefs.igesExportOption);
    e.seq1 = w.Reserve();
    return e;
}

template <typename T> SInt32 CountList(T* head) {
    SInt32 n = 0;
    for (T* e = head ? head->next : nullptr; e; e = e->next)
        ++n;
    return n;
}

// ---- views ----

void AddScale(IGESWriter& w, Float64 factor) {
    for (IGESViewScale& v : w.views)
        if (v.value == factor) {
            ++v.count;
            return;
        }
    w.views.insert(w.views.begin(), IGESViewScale{factor, 1, 0});
}

void WriteViews(IGESWriter& w) {
    DocWindowRecord* doc = w.doc;
    for (auto* e = doc->instanceHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->lineHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->arcHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->textHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->dimensionHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->areaHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (auto* e = doc->polylineHead->next; e; e = e->next)
        AddScale(w, e->scaleFactor);
    for (IGESViewScale& v : w.views) {
        if (v.value == 0) break;
        IGESDirEntry e;
        e.type = 410;
        e.colour = SInt32(GeneralPrefs.igesExportOption);
        e.seq1 = w.Reserve();
        v.sequence = e.seq1;
        w.Begin(410);
        w.Int(e.seq1);
        // Every digit of the scale where eight decimals would lose some (1:48): the drawing reads back
        // at its own scale.
        const Float64 scale = v.value / w.units.factor;
        const std::string fixed = FormatIGESReal(scale);
        Float64 back = 0;
        std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
        w.Text(back == scale ? fixed : FormatIGESRealExp(scale));
        for (int i = 0; i < 6; ++i)
            w.Int(0);
        w.WriteEntry(e);
    }
}

// ---- curves ----

SInt32 WriteLine(IGESWriter& w, const LineRecord* l, bool inDef) {
    Float64 f = Divisor(w, l->scaleFactor, inDef);
    // The drawing's point is a Point (116): a line of no length is no line to a reader.
    const bool point = LineIsPoint(l);
    IGESDirEntry e = Common(w, point ? 116 : 110, l->layer, l->lineType, Weight(w, l->pen, l->penBlock),
                            l->scaleFactor, inDef);
    if (point) {
        w.Begin(116);
        w.Real(l->x1 / f), w.Real(l->y1 / f), w.Text("0.0"), w.Int(0);
    } else {
        w.Begin(110);
        w.Real(l->x1 / f), w.Real(l->y1 / f), w.Text("0.0"), w.Real(l->x2 / f), w.Real(l->y2 / f),
            w.Text("0.0");
    }
    w.WriteEntry(e);
    return e.seq1;
}

SInt32 WriteArc(IGESWriter& w, const ArcRecord* a, bool inDef) {
    Float64 f = Divisor(w, a->scaleFactor, inDef);
    IGESDirEntry e =
        Common(w, 100, a->layer, a->lineType, Weight(w, a->pen, a->penBlock), a->scaleFactor, inDef);
    Float64 a1 = a->startAngle * kDegreesToRadians, a2 = a->endAngle * kDegreesToRadians;
    w.Begin(100);
    w.Text("0");
    w.Real(a->cx / f), w.Real(a->cy / f);
    w.Real((a->cx + a->radius * std::cos(a1)) / f), w.Real((a->cy + a->radius * std::sin(a1)) / f);
    w.Real((a->cx + a->radius * std::cos(a2)) / f), w.Real((a->cy + a->radius * std::sin(a2)) / f);
    w.WriteEntry(e);
    return e.seq1;
}

std::string TextBytes(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A note's string in the file's ASCII: other characters as "\U+XXXX", as readers decode them. A
// percent sign stays one unless another follows it, where "%%" would read as a control code.
std::string NoteText(std::string_view utf8) {
    static const DXFTextEncoder kAscii;
    std::string encoded = EncodeDXFText(utf8, kAscii), out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded.compare(i, 3, "%%%") == 0) {
            out += encoded.compare(i + 3, 1, "%") == 0 ? "%%%" : "%";
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

SInt32 WriteText(IGESWriter& w, const TextRecord* t, bool inDef) {
    Float64 f = Divisor(w, t->scaleFactor, inDef);
    // The text's own pen: the entry after it would run past the table for pen 8.
    IGESDirEntry e = Common(w, 212, t->layer, 1, Weight(w, t->pen, t->penBlock), t->scaleFactor, inDef);
    e.lineFont = 1;
    // Strings at the line-break character.
    std::vector<std::string> strings(1);
    const UInt8 lineBreak = w.doc->settings->lineBreakChar;
    for (std::string::value_type c : TextBytes(t->text)) {
        if (lineBreak != 0 && UInt8(c) == lineBreak)
            strings.emplace_back();
        else
            strings.back() += c;
    }
    for (std::string& line : strings)
        line = NoteText(line);
    const Float64* c = t->corners;
    Float64 angle = PositiveAngle(std::atan2(c[3] - c[1], c[2] - c[0]));
    Float64 width = std::hypot(c[2] - c[0], c[3] - c[1]) / f;
    Float64 boxHeight = std::hypot(c[6] - c[0], c[7] - c[1]) / f;
    if (width == 0 && boxHeight == 0) {
        // A text never laid out: its anchor and height.
        angle = PositiveAngle(t->angle * kDegreesToRadians);
        boxHeight = t->textHeight / f * Float64(strings.size());
    }
    Float64 lineHeight = boxHeight / Float64(strings.size());
    // Lines go down from the upper-left corner, across the box's direction.
    Float64 nx = -std::sin(angle), ny = std::cos(angle);
    Float64 topX = c[6] / f, topY = c[7] / f;
    if (c[0] == 0 && c[1] == 0 && c[6] == 0 && c[7] == 0)
        topX = t->x / f + nx * boxHeight, topY = t->y / f + ny * boxHeight;
    w.Begin(212);
    w.Int(SInt64(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        Float64 down = lineHeight * Float64(i + 1);
        w.Int(SInt64(strings[i].size()));
        w.Real(width), w.Real(lineHeight), w.Text("1"), w.Real(kPi / 2), w.Real(angle);
        w.Text("0"), w.Text("0");
        w.Real(topX - nx * down), w.Real(topY - ny * down), w.Text("0");
        w.Text(IGESHollerith(strings[i]));
    }
    w.WriteEntry(e);
    return e.seq1;
}

// ---- dimensions ----

struct DimContext {
    IGESWriter& w;
    const DimensionRecord* d;
    Float64 f;
    SInt32 weight;
    bool inDef;
};

IGESDirEntry DimPart(DimContext& c, SInt32 type) {
    IGESDirEntry e = Common(c.w, type, c.d->layer, 1, c.weight, c.d->scaleFactor, c.inDef);
    e.lineFont = 1;
    return e;
}

void DimNote(DimContext& c, const DimGeometry&) {
    IGESDirEntry e = DimPart(c, 212);
    const DimensionRecord* d = c.d;
    Float64 x0 = d->textX, y0 = d->textY;
    Float64 x1 = d->frame[0], y1 = d->frame[1], x3 = d->frame[4], y3 = d->frame[5];
    std::string text = NoteText(TextBytes(d->text));
    c.w.Begin(212);
    c.w.Int(1);
    c.w.Int(SInt64(text.size()));
    c.w.Real(std::hypot(x1 - x0, y1 - y0) / c.f);
    c.w.Real(std::hypot(x3 - x0, y3 - y0) / c.f);
    c.w.Text("1"), c.w.Real(kPi / 2), c.w.Real(PositiveAngle(std::atan2(y1 - y0, x1 - x0)));
    c.w.Text("0"), c.w.Text("0");
    c.w.Real(x0 / c.f), c.w.Real(y0 / c.f), c.w.Text("0");
    c.w.Text(IGESHollerith(text));
    c.w.WriteEntry(e);
}

// A leader from the terminator's tip at (x, y) to (ex, ey); style is the 2-bit arrow field.
void DimLeader(DimContext& c, const DimGeometry& g, int end, UInt16 style, Float64 ex, Float64 ey) {
    IGESDirEntry e = DimPart(c, 214);
    e.form = style == 1 ? 6 : style == 2 ? 9 : 3;
    const Float64* t = g.terminator[end];
    Float64 mx = (t[2] + t[4]) / 2, my = (t[3] + t[5]) / 2;
    c.w.Begin(214);
    c.w.Int(1);
    c.w.Real(std::hypot(t[0] - mx, t[1] - my) / c.f);
    c.w.Real(std::hypot(t[2] - t[4], t[3] - t[5]) / c.f);
    c.w.Text("0");
    c.w.Real(t[0] / c.f), c.w.Real(t[1] / c.f), c.w.Real(ex / c.f), c.w.Real(ey / c.f);
    c.w.WriteEntry(e);
}

void DimWitness(DimContext& c, const Float64 line[4], const Float64* gap = nullptr) {
    IGESDirEntry e = DimPart(c, 106);
    e.form = 40;
    c.w.Begin(106);
    c.w.Int(1), c.w.Int(3), c.w.Text("0");
    // The gap point first, then the line: readers join the pairs after it.
    if (gap == nullptr) gap = line;
    c.w.Real(gap[0] / c.f), c.w.Real(gap[1] / c.f);
    c.w.Real(line[0] / c.f), c.w.Real(line[1] / c.f);
    c.w.Real(line[2] / c.f), c.w.Real(line[3] / c.f);
    c.w.WriteEntry(e);
}

// The drawing's number style for dimensions as the Dimension Units property (406 form 28) its
// dimensions point to: decimals to so many places, or feet and inches to a fraction of an inch (the
// units indicator is the units flag of the global section: feet where feet are split off, inches
// where they are not). Readers that take no properties pass over it; ours takes the style back.
void WriteDimensionUnits(IGESWriter& w) {
    DocSettings* s = w.doc->settings;
    const bool fraction = DimFeetInchFormat(s) == 1;
    // The fraction the feet and inches are written with, the default one where none is set.
    UInt16 bits = DimFractionSetting(s);
    Str255 unused;
    FormatFeetInches(s->InchesOnly, &bits, 0.0, unused);
    bits = std::clamp<UInt16>(bits, 1, 8);
    const SInt32 decimals = std::clamp<SInt32>(s->dimDecimals, 0, 10);
    IGESDirEntry e;
    e.type = 406;
    e.form = 28;
    e.status = "00020200"; // logically dependent, a definition; no colour, font or weight of its own
    e.seq1 = w.Reserve();
    w.Begin(406);
    w.Int(6), w.Int(0);
    w.Int(fraction ? (s->InchesOnly ? 1 : 4) : w.units.flag);
    w.Int(1);
    const std::string inches = "# #/" + std::to_string(1 << bits) + "\"";
    w.Text(IGESHollerith(fraction       ? (s->InchesOnly ? inches : "#'-" + inches)
                         : decimals > 0 ? "#." + std::string(size_t(decimals), '#')
                                        : "#"));
    w.Int(fraction ? 1 : 0);
    w.Int(fraction ? 1 << bits : decimals);
    w.WriteEntry(e);
    w.dimensionUnits = e.seq1;
}

// The pointer to the drawing's number style after a dimension's own parameters.
void DimensionUnitsPointer(IGESWriter& w) {
    if (w.dimensionUnits > 0) w.Int(0), w.Int(1), w.Int(w.dimensionUnits);
}

SInt32 WriteDimension(IGESWriter& w, const DimensionRecord* d, bool inDef) {
    DimGeometry g{};
    if (d->kind < 0 || d->kind > 5 || !DimensionGeometry(d, w.doc->settings, &g)) return 0;
    DimContext c{w, d, Divisor(w, d->scaleFactor, inDef), PenWeight(w, w.doc->settings->dimPen), inDef};
    IGESDirEntry e = DimPart(c, 0);
    const SInt32 n = e.seq1 + 1;
    const UInt16 style1 = (d->flags >> 12) & 3, style2 = (d->flags >> 10) & 3;
    Float64 midX = (g.line[0] + g.line[2]) / 2, midY = (g.line[1] + g.line[3]) / 2;
    auto pointers = [&](int count) {
        for (int i = 0; i < count; ++i)
            w.Int(n + 1 + 2 * i);
    };
    switch (d->kind) {
    case 0:
    case 1:
    case 2:
        e.type = 216;
        w.Begin(216);
        pointers(5);
        DimensionUnitsPointer(w);
        w.WriteEntry(e);
        DimNote(c, g);
        DimLeader(c, g, 0, style1, midX, midY);
        DimLeader(c, g, 1, style2, midX, midY);
        // The gap starts at the measured point, which readers take from it: the extension line
        // begins the dimension's offset away from it. Without extension lines the witness line is
        // only that point.
        for (int i = 0; i < 2; ++i) {
            const Float64 measured[4] = {i == 0 ? d->x1 : d->x2, i == 0 ? d->y1 : d->y2,
                                         i == 0 ? d->x1 : d->x2, i == 0 ? d->y1 : d->y2};
            DimWitness(c, g.hasExtension[i] ? g.extension[i] : measured, measured);
        }
        break;
    case 3:
        e.type = 206;
        w.Begin(206);
        pointers(3);
        w.Real(d->auxX / c.f), w.Real(d->auxY / c.f);
        DimensionUnitsPointer(w);
        w.WriteEntry(e);
        DimNote(c, g);
        DimLeader(c, g, 0, style1, midX, midY);
        DimLeader(c, g, 1, style2, midX, midY);
        break;
    case 4:
        e.type = 222;
        w.Begin(222);
        pointers(2);
        w.Real(d->auxX / c.f), w.Real(d->auxY / c.f);
        DimensionUnitsPointer(w);
        w.WriteEntry(e);
        DimNote(c, g);
        DimLeader(c, g, 0, style1, g.line[2], g.line[3]);
        break;
    case 5:
        e.type = 202;
        w.Begin(202);
        pointers(3);
        w.Real(g.arcX / c.f), w.Real(g.arcY / c.f), w.Real(g.arcRadius / c.f);
        w.Int(n + 7), w.Int(n + 9);
        DimensionUnitsPointer(w);
        w.WriteEntry(e);
        DimNote(c, g);
        // Each leg's witness line starts its gap at the vertex, so that readers find the leg's
        // direction even where no extension line is drawn (a measured point on the arc).
        for (int i = 0; i < 2; ++i) {
            const Float64 vertex[2] = {g.arcX, g.arcY};
            const Float64 onArc[4] = {g.line[2 * i], g.line[2 * i + 1], g.line[2 * i], g.line[2 * i + 1]};
            DimWitness(c, g.hasExtension[i] ? g.extension[i] : onArc, vertex);
        }
        DimLeader(c, g, 0, style1, midX, midY);
        DimLeader(c, g, 1, style2, midX, midY);
        break;
    }
    return e.seq1;
}

// ---- matrices, areas, polylines ----

SInt32 WriteMatrix(IGESWriter& w, Float64 angle, Float64 tx, Float64 ty) {
    IGESDirEntry e;
    e.type = 124;
    e.colour = SInt32(GeneralPrefs.igesExportOption);
    e.seq1 = w.Reserve();
    Float64 cs = std::cos(angle), sn = std::sin(angle);
    w.Begin(124);
    w.Real(cs), w.Real(-sn), w.Text("0.0"), w.Real(tx);
    w.Real(sn), w.Real(cs), w.Text("0.0"), w.Real(ty);
    w.Text("0.0"), w.Text("0.0"), w.Text("1.0"), w.Text("0.0");
    w.WriteEntry(e);
    return e.seq1;
}

void HatchPattern(Float64 number, SInt16 fillKind, SInt32* code, Float64* angle, Float64* value) {
    static const SInt32 kFamily0[] = {1,  2,  3,  9,   7,  10, 5,   10,  60, 82,  140, 84,
                                      19, 70, 86, 152, 40, 41, 134, 154, 90, 124, 16,  38};
    static const SInt32 kFamily2[] = {134, 17, 220, 159, 80, 174, 17, 80, 157, 178, 50, 50, 18, 16, 46};
    long p = std::isfinite(number) ? std::lround(number) : 0;
    switch (fillKind) {
    case -1:
        // Its own angle: a cross-hatch at 30 degrees read back at 45 would be another drawing.
        *code = 16;
        break;
    case 0:
        if (p >= 1 && p <= 24) *code = kFamily0[p - 1], *value = 1.0, *angle = 45;
        break;
    case 1:
        *code = 19, *angle = 0;
        break;
    case 2:
        if (p >= 1 && p <= 15) *code = kFamily2[p - 1], *value = 1.0, *angle = 45;
        break;
    default:
        break;
    }
}

// A closed outline as Copious Data form 63 (a closed planar loop, which readers do not take as lines).
void WriteBoundary(IGESWriter& w, const AreaRecord* a, Handle outline, Float64 f, bool inDef) {
    std::vector<Float64> xy;
    SInt16 last = outline ? OutlineLastIndex(outline) : 0;
    const Float64* p = outline ? OutlinePoints(outline) : nullptr;
    if (p && last < 0) {
        // An ellipse contour: centre and radii.
        for (int i = 0; i < kEllipseContourPoints; ++i) {
            Float64 t = kTwoPi * i / kEllipseContourPoints;
            xy.push_back(p[0] + p[2] * std::cos(t)), xy.push_back(p[1] + p[3] * std::sin(t));
        }
    } else if (p) {
        for (int i = 0; i <= last; ++i)
            xy.push_back(p[2 * i]), xy.push_back(p[2 * i + 1]);
    }
    if (xy.size() >= 2 && (xy[0] != xy[xy.size() - 2] || xy[1] != xy.back()))
        xy.push_back(xy[0]), xy.push_back(xy[1]);
    IGESDirEntry e = Common(w, 106, a->layer, 1, Weight(w, a->pen, a->penBlock), a->scaleFactor, inDef);
    e.form = 63;
    w.Begin(106);
    w.Int(1), w.Int(SInt64(xy.size() / 2)), w.Text("0");
    for (Float64 v : xy)
        w.Real(v / f);
    w.WriteEntry(e);
}

SInt32 WriteArea(IGESWriter& w, const AreaRecord* a, bool inDef) {
    Float64 f = Divisor(w, a->scaleFactor, inDef);
    const SInt32 holes = a->holes && a->lastHoleIndex >= 0 ? a->lastHoleIndex + 1 : 0;
    IGESDirEntry e = Common(w, 230, a->layer, 1, Weight(w, a->pen, a->penBlock), a->scaleFactor, inDef);
    SInt32 code = 0;
    Float64 angle = a->hatchAngle, value = a->hatchSpacing;
    HatchPattern(a->hatchSpacing, a->fillKind, &code, &angle, &value);
    // A hatch distance is a length in the file's unit; a pattern number stays as it is.
    if (a->fillKind < 0) value /= f;
    w.Begin(230);
    w.Int(e.seq1 + 2);
    w.Int(code);
    w.Text("0.0"), w.Text("0.0"), w.Text("0.0");
    w.Real(value), w.Real(angle * kDegreesToRadians);
    w.Int(holes);
    for (SInt32 i = 0; i < holes; ++i)
        w.Int(e.seq1 + 4 + 2 * i);
    w.WriteEntry(e);
    WriteBoundary(w, a, a->outline, f, inDef);
    Handle* holeHandles = holes > 0 ? reinterpret_cast<Handle*>(*a->holes) : nullptr;
    for (SInt32 i = 0; i < holes; ++i)
        WriteBoundary(w, a, holeHandles[i], f, inDef);
    return e.seq1;
}

SInt32 WriteEllipse(IGESWriter& w, const PolylineRecord* pl, const Float64* c, bool inDef) {
    Float64 f = Divisor(w, pl->scaleFactor, inDef);
    Float64 a = std::hypot(c[2] - c[0], c[3] - c[1]) / 2 / f,
            b = std::hypot(c[4] - c[2], c[5] - c[3]) / 2 / f;
    if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return 0;
    Float64 rotation = std::atan2(c[3] - c[1], c[2] - c[0]);
    Float64 mx = (c[0] + c[4]) / 2 / f, my = (c[1] + c[5]) / 2 / f;
    SInt32 matrix = WriteMatrix(w, rotation, mx, my);
    IGESDirEntry e =
        Common(w, 104, pl->layer, pl->lineType, Weight(w, pl->pen, pl->penBlock), pl->scaleFactor, inDef);
    e.form = 1;
    e.matrix = matrix;
    Float64 t1 = pl->params[0] * kDegreesToRadians, t2 = pl->params[1] * kDegreesToRadians;
    if (pl->params[1] - pl->params[0] == 0 || std::fabs(pl->params[1] - pl->params[0]) >= 360) t2 = t1;
    w.Begin(104);
    // With an exponent: 1/a² of a tiny or huge ellipse keeps its digits.
    w.Text(FormatIGESRealExp(1.0 / (a * a))), w.Text("0.0"), w.Text(FormatIGESRealExp(1.0 / (b * b)));
    w.Text("0.0"), w.Text("0.0"), w.Text("-1.0"), w.Text("0");
    w.Text(FormatIGESRealExp(a * std::cos(t1))), w.Text(FormatIGESRealExp(b * std::sin(t1)));
    w.Text(FormatIGESRealExp(a * std::cos(t2))), w.Text(FormatIGESRealExp(b * std::sin(t2)));
    w.WriteEntry(e);
    return matrix;
}

SInt32 WritePolyline(IGESWriter& w, const PolylineRecord* pl, bool inDef) {
    const Float64* p = PolylinePoints(pl);
    if (p == nullptr) return 0;
    if (pl->kind == kPolylineEllipse) return pl->pointCount >= 3 ? WriteEllipse(w, pl, p, inDef) : 0;
    std::vector<Float64> seg; // x1 y1 x2 y2 per segment
    std::vector<PolylinePiece> pieces;
    if (pl->kind != 3 && pl->kind <= kPolylineRoundedRect && PolylinePieces(w.doc, pl, &pieces)) {
        for (const PolylinePiece& piece : pieces) {
            if (!piece.isArc) {
                seg.insert(seg.end(), {piece.x1, piece.y1, piece.x2, piece.y2});
                continue;
            }
            Float64 sweep = piece.endAngle - piece.startAngle;
            if (sweep <= 0) sweep += 360;
            int n = std::max(2, int(std::ceil(sweep / 10)));
            for (int i = 0; i < n; ++i) {
                Float64 t0 = (piece.startAngle + sweep * i / n) * kDegreesToRadians;
                Float64 t1 = (piece.startAngle + sweep * (i + 1) / n) * kDegreesToRadians;
                seg.insert(seg.end(),
                           {piece.cx + piece.radius * std::cos(t0), piece.cy + piece.radius * std::sin(t0),
                            piece.cx + piece.radius * std::cos(t1), piece.cy + piece.radius * std::sin(t1)});
            }
        }
    } else if (pl->kind >= 0 && pl->kind <= 3) {
        for (int i = 0; i + 1 < pl->pointCount; ++i)
            seg.insert(seg.end(), {p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]});
    }
    if (seg.empty()) return 0;
    Float64 f = Divisor(w, pl->scaleFactor, inDef);
    IGESDirEntry e =
        Common(w, 106, pl->layer, pl->lineType, Weight(w, pl->pen, pl->penBlock), pl->scaleFactor, inDef);
    e.form = 40;
    // The witness-line form admits only solid lines: a reader's check fails the entity otherwise.
    e.lineFont = 1;
    w.Begin(106);
    // One gap point first (the witness-line form's leading point), then the segments as pairs.
    w.Int(1), w.Int(SInt64(seg.size() / 2 + 1)), w.Text("0");
    w.Real(seg[0] / f), w.Real(seg[1] / f);
    for (Float64 v : seg)
        w.Real(v / f);
    w.WriteEntry(e);
    return e.seq1;
}

// ---- symbols ----

void WriteSymbols(IGESWriter& w) {
    DocWindowRecord* doc = w.doc;
    for (SymbolDefRecord* def = doc->symbolDefHead ? doc->symbolDefHead->next : nullptr; def;
         def = def->next) {
        std::vector<SInt32> members;
        auto add = [&](SInt32 seq) {
            if (seq > 0) members.push_back(seq);
        };
        for (auto* e = def->lineHead ? def->lineHead->next : nullptr; e; e = e->next)
            add(WriteLine(w, e, true));
        for (auto* e = def->arcHead ? def->arcHead->next : nullptr; e; e = e->next)
            add(WriteArc(w, e, true));
        for (auto* e = def->textHead ? def->textHead->next : nullptr; e; e = e->next)
            add(WriteText(w, e, true));
        for (auto* e = def->areaHead ? def->areaHead->next : nullptr; e; e = e->next)
            add(WriteArea(w, e, true));
        for (auto* e = def->dimensionHead ? def->dimensionHead->next : nullptr; e; e = e->next)
            add(WriteDimension(w, e, true));
        for (auto* e = def->polylineHead ? def->polylineHead->next : nullptr; e; e = e->next)
            add(WritePolyline(w, e, true));
        if (members.empty()) {
            for (auto* s = doc->instanceHead->next; s; s = s->next)
                if (s->definition == def)
                    w.Step(), w.Step(), w.Step(), w.Step(), w.Step(), w.Step(), w.Step(), w.Step();
            continue;
        }
        IGESDirEntry d;
        d.type = 308;
        d.colour = SInt32(GeneralPrefs.igesExportOption);
        d.seq1 = w.Reserve();
        w.Begin(308);
        w.Int(0);
        w.Text(IGESHollerith(TextBytes(def->name)));
        w.Int(SInt64(members.size()));
        for (SInt32 m : members)
            w.Int(m);
        w.WriteEntry(d);
        for (auto* s = doc->instanceHead->next; s; s = s->next) {
            if (s->definition != def) continue;
            Float64 f = Divisor(w, s->scaleFactor, false);
            SInt32 matrix = 0;
            Float64 x = s->x / f, y = s->y / f;
            // A turned instance: the matrix carries the turn and the place, so that readers that
            // turn the instance's translation and those that do not both place it right.
            if (s->angle != 0 && std::isfinite(s->angle)) {
                matrix = WriteMatrix(w, s->angle * kDegreesToRadians, x, y);
                x = y = 0;
            }
            IGESDirEntry e = Common(w, 408, s->layer, 1, 0, s->scaleFactor, false);
            e.lineFont = 0;
            e.matrix = matrix;
            w.Begin(408);
            w.Int(d.seq1);
            w.Real(x), w.Real(y), w.Text("0");
            w.Real(std::isfinite(s->xScale) && s->xScale != 0 ? s->xScale : 1.0);
            w.WriteEntry(e);
            for (int i = 0; i < 8; ++i)
                w.Step();
        }
    }
}

} // namespace

void WriteIGESEntities(IGESWriter& w) {
    DocWindowRecord* doc = w.doc;
    w.total = CountList(doc->lineHead) + CountList(doc->arcHead) + CountList(doc->textHead) +
              CountList(doc->dimensionHead) + CountList(doc->polylineHead) + 8 * CountList(doc->instanceHead);
    WriteViews(w);
    for (auto* e = doc->lineHead->next; e; e = e->next)
        WriteLine(w, e, false), w.Step();
    for (auto* e = doc->arcHead->next; e; e = e->next)
        WriteArc(w, e, false), w.Step();
    for (auto* e = doc->textHead->next; e; e = e->next)
        WriteText(w, e, false), w.Step();
    bool dimensioned = doc->dimensionHead->next != nullptr;
    for (SymbolDefRecord* def = doc->symbolDefHead ? doc->symbolDefHead->next : nullptr; def; def = def->next)
        dimensioned = dimensioned || (def->dimensionHead && def->dimensionHead->next);
    if (dimensioned) WriteDimensionUnits(w);
    for (auto* e = doc->dimensionHead->next; e; e = e->next)
        WriteDimension(w, e, false), w.Step();
    WriteSymbols(w);
    for (auto* e = doc->areaHead->next; e; e = e->next)
        WriteArea(w, e, false);
    for (auto* e = doc->polylineHead->next; e; e = e->next)
        WritePolyline(w, e, false), w.Step();
}
