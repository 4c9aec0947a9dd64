// Symbol definitions and instances: the instance transform, frames, making a definition from the
// selection, placing, exploding, redefining and the name order of the definitions.
#include "Model/Symbols.h"

#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Model/SpatialIndex.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Model/DrawingUnits.h"
#include "Model/SharedUtilities.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MemoryManager.h"
#include "Platform/QuickDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

Float64 Finite(Float64 v, Float64 otherwise) {
    return std::isfinite(v) ? v : otherwise;
}

// A scale factor an element or instance can be divided by or multiplied with: a zero, negative,
// infinite or NaN one from a file counts as one drawing unit per millimetre of the unit.
Float64 UsableFactor(const DocWindowRecord* doc, Float64 factor) {
    // With a unit divisor d, a factor of 0, -2 or NaN all give d, so MoveSelected's k = units / f
    // then comes out as exactly 1.
    return std::isfinite(factor) && factor > 0 ? factor : UnitDivisor(doc);
}

Float64 InstanceAngle(Float64 angle) {
    // A NaN or infinite angle becomes 0 before NormalizeAngle sees it.
    return NormalizeAngle(Finite(angle, 0.0));
}

template <typename T> T* FirstOf(T* head) {
    // List heads are sentinels that hold no element: the first real element is head->next, and a
    // missing head gives null, so loops over it do nothing.
    return head ? head->next : nullptr;
}

// The transformed point p relative to the placed anchor a (both definition points), as texts are
// placed: turned by the angle and scaled by the absolute scales, never mirrored.
void PlaceRigid(const SymbolTransform& t, Float64 ax, Float64 ay, Float64 placedAx, Float64 placedAy,
                Float64* x, Float64* y) {
    // Offsets from the anchor are scaled by magnitudes only, so a negative scale cannot mirror the
    // text: with scaleX -2 and a corner 3 right of the anchor, u is 6 before the rotation.
    Float64 u = (*x - ax) * std::fabs(t.scaleX), v = (*y - ay) * std::fabs(t.scaleY);
    RotateVectorInPlace(&u, &v, t.sine, t.cosine);
    *x = placedAx + u, *y = placedAy + v;
}

// The scale a text's height takes: the length of its up direction once scaled.
Float64 UpScale(const SymbolTransform& t, Float64 angleDegrees) {
    // The up direction of a text at angle a is (-sin a, cos a); scaled per axis its length is the
    // hypot below, e.g. angle 0 gives |scaleY| and angle 90 gives |scaleX|.
    Float64 a = angleDegrees * kDegreesToRadians;
    return std::hypot(std::fabs(t.scaleX) * std::sin(a), std::fabs(t.scaleY) * std::cos(a));
}

void TransformPoints(const SymbolTransform& t, Float64* xy, Size count) {
    // xy holds count interleaved x, y pairs, each mapped in place through SymbolTransformPoint.
    for (Size i = 0; i < count; ++i)
        SymbolTransformPoint(t, &xy[2 * i], &xy[2 * i + 1]);
}

// Transforms an outline in place: an ellipse contour moves its centre and scales its radii.
void TransformOutline(const SymbolTransform& t, Handle outline) {
    // Returns v unless it is infinite or NaN, in which case it returns otherwise, so a bad value
    // read from a file cannot spread NaN through the transforms below.
    if (outline == nullptr || GetHandleSize(outline) < Size(kOutlineHeaderSize)) return;
    SInt16 last = OutlineLastIndex(outline);
    // room is how many x, y pairs actually fit after the header; it caps the stored last index, so
    // with last 4 and room 3 only three points are transformed.
    Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    Float64* p = OutlinePoints(outline);
    // A negative last index marks an ellipse: p[0], p[1] are its centre, p[2], p[3] its radii,
    // which take the absolute scales so a mirror leaves them positive and the angle does not turn
    // them.
    if (last < 0) {
        if (room < 1) return;
        SymbolTransformPoint(t, &p[0], &p[1]);
        if (room >= 2) p[2] *= std::fabs(t.scaleX), p[3] *= std::fabs(t.scaleY);
        return;
    }
    TransformPoints(t, p, std::min(Size(last) + 1, room));
}

// Grows box (min x, min y, max x, max y) over the outline's points; *any tells whether box already
// holds a point, so the first point sets all four sides instead of merging with whatever box held.
void ExtendBoxByOutline(Handle outline, Float64 box[4], bool* any) {
    if (outline == nullptr || GetHandleSize(outline) < Size(kOutlineHeaderSize)) return;
    SInt16 last = OutlineLastIndex(outline);
    Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    const Float64* p = OutlinePoints(outline);
    auto add = [&](Float64 x, Float64 y) {
        if (!*any) box[0] = box[2] = x, box[1] = box[3] = y;
        box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
        box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
        *any = true;
    };
    if (last < 0) {
        if (room < 2) return;
        // An ellipse adds its centre plus and minus the absolute radii, an axis-aligned box.
        add(p[0] - std::fabs(p[2]), p[1] - std::fabs(p[3]));
        add(p[0] + std::fabs(p[2]), p[1] + std::fabs(p[3]));
        return;
    }
    for (Size i = 0; i <= Size(last) && i < room; ++i)
        add(p[2 * i], p[2 * i + 1]);
}

// Copies of an area's outline and holes, so that the copy can be changed.
bool CopyAreaData(const AreaRecord* in, AreaRecord* out) {
    // The clone's handles are taken over by out and cleared in the clone, with no holes left, so
    // disposing the clone frees no handle that out now owns.
    AreaRecord* copy = CloneAreaRecord(in);
    if (copy == nullptr) return false;
    out->outline = copy->outline;
    out->holes = copy->holes;
    copy->outline = copy->holes = nullptr;
    copy->lastHoleIndex = -1;
    DisposeAreaRecord(&copy);
    return true;
}

Size HoleCount(const AreaRecord* area) {
    if (area->holes == nullptr || area->lastHoleIndex < 0) return 0;
    // The smaller of lastHoleIndex + 1 and the number of handles the holes handle can hold; 0 when
    // there are no holes or the index is negative.
    return std::min(Size(area->lastHoleIndex) + 1, GetHandleSize(area->holes) / Size(sizeof(Handle)));
}

// ---- Making a definition: every point of a moved element becomes (value - base) * k.

struct Conversion {
    // Every converted coordinate becomes (value - base) * k; MoveSelected sets all three afresh
    // for each element.
    Float64 baseX, baseY, k;
    // Bounds of the converted points as min x, min y, max x, max y, meaningful only once any is
    // true; one Conversion is shared by all six lists, so the box covers everything moved.
    Float64 box[4];
    bool any = false;

    // Point moves and grows the box; Moved only moves, for points such as an arc's centre whose
    // extent is added separately.
    void Point(Float64* x, Float64* y) {
        *x = (*x - baseX) * k, *y = (*y - baseY) * k;
        Extend(*x, *y);
    }
    void Moved(Float64* x, Float64* y) const { *x = (*x - baseX) * k, *y = (*y - baseY) * k; }
    void Extend(Float64 x, Float64 y) {
        if (!any) box[0] = box[2] = x, box[1] = box[3] = y;
        box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
        box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
        any = true;
    }
};

void ConvertArc(Conversion* c, ArcRecord* a) {
    c->Moved(&a->cx, &a->cy);
    // The radius scales by k; its absolute value is used for the extent, so a negative radius
    // still bounds correctly.
    a->radius *= c->k;
    Float64 r = std::fabs(a->radius);
    // Start 0 with end 360 marks a full circle, bounded by its four axis points.
    bool full = a->startAngle == 0 && a->endAngle == 360;
    if (full) {
        c->Extend(a->cx - r, a->cy), c->Extend(a->cx + r, a->cy);
        c->Extend(a->cx, a->cy - r), c->Extend(a->cx, a->cy + r);
        return;
    }
    // A partial arc is bounded by its two end points plus every axis direction (0, 90, 180, 270)
    // it sweeps through.
    Float64 start = NormalizeAngle(a->startAngle), end = NormalizeAngle(a->endAngle);
    Float64 x, y;
    PolarPoint(a->cx, a->cy, r, start, &x, &y);
    c->Extend(x, y);
    PolarPoint(a->cx, a->cy, r, end, &x, &y);
    c->Extend(x, y);
    // span is the sweep from start to end: normalized start 350 and end 20 give 20 + 360 - 350 =
    // 30.
    Float64 span = end >= start ? end - start : end + 360 - start;
    for (int q = 0; q < 4; ++q) {
        Float64 from = NormalizeAngle(q * 90.0 - start);
        // from is how far axis q * 90 lies past start; the strict tests leave out axes at the
        // start or end, which the end points already cover.
        if (from > 0 && from < span) {
            PolarPoint(a->cx, a->cy, r, q * 90.0, &x, &y);
            c->Extend(x, y);
        }
    }
}

void ConvertText(Conversion* c, TextRecord* t) {
    // The anchor and second point are only moved; the four corners move and grow the box, and the
    // anchor is added last, while sizes scale by k.
    c->Moved(&t->x, &t->y);
    c->Moved(&t->x2, &t->y2);
    for (int i = 0; i < 4; ++i)
        c->Point(&t->corners[2 * i], &t->corners[2 * i + 1]);
    t->textHeight *= c->k;
    t->lineSpacing *= c->k;
    t->frameDistance *= c->k;
    t->leaderEndSize *= c->k;
    c->Extend(t->x, t->y);
}

void ConvertDimension(Conversion* c, DimensionRecord* m) {
    c->Point(&m->x1, &m->y1);
    c->Point(&m->x2, &m->y2);
    // auxValue scales by k only for kinds 3 and 4, as in PlaceSymbolDimension.
    if (m->kind == 3 || m->kind == 4) m->auxValue *= c->k;
    c->Point(&m->auxX, &m->auxY);
    c->Point(&m->textX, &m->textY);
    for (int i = 0; i < 3; ++i)
        c->Point(&m->frame[2 * i], &m->frame[2 * i + 1]);
    m->textHeight *= c->k;
}

void ConvertPolyline(Conversion* c, PolylineRecord* p) {
    if (p->points == nullptr) return;
    // Converts the smaller of the handle's room and pointCount (a negative count counts as 0); a
    // rounded rectangle's params[0] also scales by k.
    Size room = GetHandleSize(p->points) / Size(2 * sizeof(Float64));
    Float64* xy = reinterpret_cast<Float64*>(*p->points);
    for (Size i = 0; i < room && i < Size(std::max<SInt16>(p->pointCount, 0)); ++i)
        c->Point(&xy[2 * i], &xy[2 * i + 1]);
    if (p->kind == kPolylineRoundedRect) p->params[0] *= c->k;
}

void ConvertOutline(Conversion* c, Handle outline) {
    // Same layout rules as TransformOutline, but moving by the base and k and growing the box; an
    // ellipse needs room for both its centre and radii pairs.
    if (outline == nullptr || GetHandleSize(outline) < Size(kOutlineHeaderSize)) return;
    SInt16 last = OutlineLastIndex(outline);
    Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    Float64* p = OutlinePoints(outline);
    if (last < 0) {
        if (room < 2) return;
        c->Moved(&p[0], &p[1]);
        p[2] *= c->k, p[3] *= c->k;
        c->Extend(p[0] - std::fabs(p[2]), p[1] - std::fabs(p[3]));
        c->Extend(p[0] + std::fabs(p[2]), p[1] + std::fabs(p[3]));
        return;
    }
    for (Size i = 0; i <= Size(last) && i < room; ++i)
        c->Point(&p[2 * i], &p[2 * i + 1]);
}

void ConvertArea(Conversion* c, AreaRecord* a) {
    ConvertOutline(c, a->outline);
    Size holes = HoleCount(a);
    for (Size i = 0; i < holes; ++i)
        ConvertOutline(c, reinterpret_cast<Handle*>(*a->holes)[i]);
    // The stored bounds are moved but not added to the box, which the outline and hole points
    // already grow.
    c->Moved(&a->minX, &a->minY);
    c->Moved(&a->maxX, &a->maxY);
}

// These overloads let the MoveSelected template pick the conversion by element type; the Journal
// overloads below pick the undo recorder the same way.
void Convert(Conversion* c, LineRecord* e) {
    c->Point(&e->x1, &e->y1);
    c->Point(&e->x2, &e->y2);
}
void Convert(Conversion* c, ArcRecord* e) {
    ConvertArc(c, e);
}
void Convert(Conversion* c, TextRecord* e) {
    ConvertText(c, e);
}
void Convert(Conversion* c, DimensionRecord* e) {
    ConvertDimension(c, e);
}
void Convert(Conversion* c, PolylineRecord* e) {
    ConvertPolyline(c, e);
}
void Convert(Conversion* c, AreaRecord* e) {
    ConvertArea(c, e);
}

void Journal(DocWindowRecord* doc, const LineRecord* e) {
    // Passes false, where AppendInstance and ExplodeList pass true for elements they add to the
    // drawing.
    RecordUndoLine(doc, e, false);
}
void Journal(DocWindowRecord* doc, const ArcRecord* e) {
    RecordUndoArc(doc, e, false);
}
void Journal(DocWindowRecord* doc, const TextRecord* e) {
    RecordUndoText(doc, e, false);
}
void Journal(DocWindowRecord* doc, const DimensionRecord* e) {
    RecordUndoDimension(doc, e, false);
}
void Journal(DocWindowRecord* doc, const PolylineRecord* e) {
    RecordUndoPolyline(doc, e, false);
}
void Journal(DocWindowRecord* doc, const AreaRecord* e) {
    RecordUndoArea(doc, e, false);
}

// Moves the selected elements of one list behind the definition's head of that kind, converted.
// lastFactor receives the (usable) scale factor of the last element moved.
template <typename T>
bool MoveSelected(DocWindowRecord* doc, T* docHead, T* defHead, Float64 baseX, Float64 baseY, Conversion* c,
                  Float64* lastFactor) {
    // Both chains are needed; without either nothing moves and false comes back.
    if (docHead == nullptr || defHead == nullptr) return false;
    // The definition's tail is found first, so moved elements follow anything already there in
    // their drawing order.
    T* tail = defHead;
    while (tail->next != nullptr)
        tail = tail->next;
    bool moved = false;
    Float64 units = UnitDivisor(doc);
    // before trails e so that unlinking can rewrite before->next; after a removal before stays,
    // and the element that took e's place is examined next.
    for (T* before = docHead; before->next != nullptr;) {
        T* e = before->next;
        if (!e->selected) {
            before = e;
            continue;
        }
        // Journaled before anything about the element changes.
        Journal(doc, e);
        before->next = e->next;
        e->next = nullptr;
        tail->next = e;
        tail = e;
        Float64 f = UsableFactor(doc, e->scaleFactor);
        // With units 10 and an element factor of 20, k is 0.5: a point 4 right of the base is
        // stored 2 right, and the element then stores factor 1.0.
        c->baseX = baseX, c->baseY = baseY, c->k = units / f;
        Convert(c, e);
        e->scaleFactor = 1.0;
        // Moved elements end unselected.
        e->selected = 0;
        *lastFactor = f;
        moved = true;
    }
    return moved;
}

void ResetCursors(DocWindowRecord* doc) {
    // The six element-list walk cursors are cleared, since they may name elements just moved or
    // added; the instance cursor is kept.
    ListWalkCursors& k = doc->drawing->cursors;
    k.lineCursor = nullptr, k.arcCursor = nullptr, k.textCursor = nullptr, k.dimensionCursor = nullptr;
    k.polylineCursor = nullptr, k.areaCursor = nullptr;
}

SymbolInstanceRecord* AppendInstance(DocWindowRecord* doc, Float64 x, Float64 y, Float64 angle,
                                     Float64 xScale, Float64 yScale, SymbolDefRecord* def, Float64 factor) {
    // Without a definition or an instance list nothing is placed and null comes back.
    if (def == nullptr || doc->instanceHead == nullptr) return nullptr;
    SymbolInstanceRecord* tail = nullptr;
    LastInstance(doc, &tail); // found from the last one while an import appends
    SymbolInstanceRecord* s = NewSymbolInstanceRecord();
    if (s == nullptr) return nullptr;
    const DocSettings* settings = doc->settings;
    // The new instance takes the current layer, group and pen from the settings;
    // ChangeSymbolInstance relies on this by swapping those settings around its call.
    s->layer = settings->currentLayer;
    s->group = settings->currentGroup;
    s->pen = settings->currentPen;
    s->x = x, s->y = y;
    s->angle = InstanceAngle(angle);
    // Non-finite scales become 1 and the factor is made usable, so the frame computed next stays
    // finite.
    s->xScale = Finite(xScale, 1.0), s->yScale = Finite(yScale, 1.0);
    s->scaleFactor = UsableFactor(doc, factor);
    s->definition = def;
    ComputeInstanceFrame(doc, s);
    // The frame is computed before linking; the instance is then indexed, marked and journaled as
    // added.
    tail->next = s;
    doc->drawing->cursors.instanceCursor = s;
    SpatialIndexAppended(doc, kSymbolInstanceElement, s);
    MarkDocumentChanged(doc);
    RecordUndoSymbolInstance(doc, s, true);
    return s;
}

// A definition's elements carry the definition's number once the drawing was saved (a negative
// group, which a reader takes for the start of a definition): a copy given to the drawing takes
// the instance's key instead.
template <typename T, typename Place>
void ExplodeList(DocWindowRecord* doc, T* defHead, T* docHead, SInt16 key, Place place) {
    if (defHead == nullptr || docHead == nullptr) return;
    // The drawing list's tail is found once, so copies keep the definition's order at the end of
    // it.
    T* tail = docHead;
    while (tail->next != nullptr)
        tail = tail->next;
    for (T* e = defHead->next; e != nullptr; e = e->next) {
        // place makes a transformed copy; a null one stops with an alert, leaving the copies made
        // so far in the drawing.
        T* copy = place(e);
        if (copy == nullptr) {
            ShowOutOfMemoryAlert();
            return;
        }
        copy->next = nullptr;
        copy->selected = 0;
        // A group of -3 becomes key; a group of zero or more is kept.
        if (copy->group < 0) copy->group = key;
        RecordUndoElement(doc, copy, true);
        tail->next = copy;
        tail = copy;
    }
}

} // namespace

void LoadSymbolTransform(const DocWindowRecord* doc, const SymbolInstanceRecord* s, SymbolTransform* t) {
    // perUnit relates the instance factor to the unit divisor: divisor 10 and factor 20 give 2, so
    // xScale 1.5 becomes scaleX 3.
    Float64 perUnit = UsableFactor(doc, s->scaleFactor) / UnitDivisor(doc);
    t->x = Finite(s->x, 0.0), t->y = Finite(s->y, 0.0);
    t->angle = InstanceAngle(s->angle);
    t->rawScaleX = Finite(s->xScale, 1.0), t->rawScaleY = Finite(s->yScale, 1.0);
    t->scaleX = t->rawScaleX * perUnit, t->scaleY = t->rawScaleY * perUnit;
    // Non-finite products fall back to a scale of 1.
    if (!std::isfinite(t->scaleX)) t->scaleX = 1.0;
    if (!std::isfinite(t->scaleY)) t->scaleY = 1.0;
    // Sine and cosine are worked out once here for every point the transform maps.
    t->sine = std::sin(t->angle * kDegreesToRadians);
    t->cosine = std::cos(t->angle * kDegreesToRadians);
    // factor is what placed copies store as their scaleFactor.
    t->factor = UsableFactor(doc, s->scaleFactor);
}

// Scales about the definition's origin, rotates (skipped at angle 0), then moves to the instance
// position: scale 2, angle 0 and position (5, 5) take (1, 1) to (7, 7).
void SymbolTransformPoint(const SymbolTransform& t, Float64* x, Float64* y) {
    *x *= t.scaleX, *y *= t.scaleY;
    if (t.angle != 0) RotateVectorInPlace(x, y, t.sine, t.cosine);
    *x += t.x, *y += t.y;
}

Float64 SymbolTransformLength(const SymbolTransform& t, Float64 length) {
    // The mean of the absolute scales: scales 2 and -4 give 3, so radius 1 becomes 3 and a circle
    // stays a circle under unequal scales.
    return length * (std::fabs(t.scaleX) + std::fabs(t.scaleY)) / 2;
}

void PlaceSymbolLine(const SymbolTransform& t, const LineRecord* in, LineRecord* out) {
    *out = *in;
    out->next = nullptr;
    out->scaleFactor = t.factor;
    SymbolTransformPoint(t, &out->x1, &out->y1);
    SymbolTransformPoint(t, &out->x2, &out->y2);
}

void PlaceSymbolArc(const SymbolTransform& t, const ArcRecord* in, ArcRecord* out) {
    *out = *in;
    out->next = nullptr;
    out->scaleFactor = t.factor;
    SymbolTransformPoint(t, &out->cx, &out->cy);
    out->radius = SymbolTransformLength(t, in->radius);
    // A full circle keeps its angles.
    if (in->startAngle == 0 && in->endAngle == 360) return;
    Float64 start = in->startAngle, end = in->endAngle;
    // One negative scale mirrors the arc: scaleX -1, scaleY 1 turn start 0, end 90 into 180 - 90 =
    // 90 and 180 - 0 = 180; two negative scales only turn it by 180.
    if ((t.scaleX < 0) != (t.scaleY < 0)) {
        // A mirror runs the arc the other way round.
        Float64 mirroredStart = t.scaleX < 0 ? 180 - end : -end,
                mirroredEnd = t.scaleX < 0 ? 180 - start : -start;
        start = mirroredStart, end = mirroredEnd;
    } else if (t.scaleX < 0) {
        start += 180, end += 180;
    }
    // The instance angle is added last.
    out->startAngle = NormalizeAngle(start + t.angle);
    out->endAngle = NormalizeAngle(end + t.angle);
}

void PlaceSymbolText(const SymbolTransform& t, const TextRecord* in, TextRecord* out) {
    *out = *in;
    out->next = nullptr;
    Float64 ax = in->x, ay = in->y;
    // The anchor and second point take the full transform, while the corners are placed rigidly
    // around the new anchor, so a mirrored instance never flips the text.
    SymbolTransformPoint(t, &out->x, &out->y);
    SymbolTransformPoint(t, &out->x2, &out->y2);
    for (int i = 0; i < 4; ++i)
        PlaceRigid(t, ax, ay, out->x, out->y, &out->corners[2 * i], &out->corners[2 * i + 1]);
    // Height and line spacing scale by the length of the text's own up direction; the other
    // distances take the mean scale. scaleFactor is not set here: the explode copy sets it.
    Float64 up = UpScale(t, in->angle);
    out->textHeight = in->textHeight * up;
    out->lineSpacing = in->lineSpacing * up;
    out->frameDistance = SymbolTransformLength(t, in->frameDistance);
    out->leaderEndSize = SymbolTransformLength(t, in->leaderEndSize);
    out->angle = NormalizeAngle(in->angle + t.angle);
}

void PlaceSymbolDimension(const SymbolTransform& t, const DimensionRecord* in, DimensionRecord* out) {
    *out = *in;
    out->next = nullptr;
    out->scaleFactor = t.factor;
    SymbolTransformPoint(t, &out->x1, &out->y1);
    SymbolTransformPoint(t, &out->x2, &out->y2);
    SymbolTransformPoint(t, &out->auxX, &out->auxY);
    if (in->kind == 3 || in->kind == 4) out->auxValue = SymbolTransformLength(t, in->auxValue);
    // The text box moves with its centre and stays readable.
    Float64 cx = (in->textX + in->frame[2]) / 2, cy = (in->textY + in->frame[3]) / 2;
    Float64 px = cx, py = cy;
    SymbolTransformPoint(t, &px, &py);
    PlaceRigid(t, cx, cy, px, py, &out->textX, &out->textY);
    for (int i = 0; i < 3; ++i)
        PlaceRigid(t, cx, cy, px, py, &out->frame[2 * i], &out->frame[2 * i + 1]);
    // The baseline runs from the text point toward frame[0], frame[1]; its up direction sets the
    // text height.
    Float64 baseline = DirectionDegrees(in->textX, in->textY, in->frame[0], in->frame[1]);
    out->textHeight = in->textHeight * UpScale(t, baseline);
    out->dimLength = SymbolTransformLength(t, in->dimLength);
}

Boolean PlaceSymbolPolyline(const SymbolTransform& t, const PolylineRecord* in, PolylineRecord* out) {
    *out = *in;
    out->next = nullptr;
    out->scaleFactor = t.factor;
    // Handles copied from in are cleared first, so on a failed clone out holds none of in's
    // handles.
    out->points = out->picture = nullptr;
    PolylineRecord* copy = ClonePolylineRecord(in);
    if (copy == nullptr) return false;
    out->points = copy->points;
    out->picture = copy->picture;
    copy->points = copy->picture = nullptr;
    DisposePolylineRecord(&copy);
    if (out->points != nullptr) {
        // The transformed count is the smaller of the handle's room and in's pointCount, a
        // negative count giving none.
        Size room = GetHandleSize(out->points) / Size(2 * sizeof(Float64));
        TransformPoints(t, reinterpret_cast<Float64*>(*out->points),
                        std::min(room, Size(std::max<SInt16>(in->pointCount, 0))));
    }
    if (in->kind == kPolylineRoundedRect) out->params[0] = SymbolTransformLength(t, in->params[0]);
    return true;
}

Boolean PlaceSymbolArea(const SymbolTransform& t, const AreaRecord* in, AreaRecord* out) {
    *out = *in;
    out->next = nullptr;
    out->scaleFactor = t.factor;
    out->outline = out->holes = nullptr;
    if (!CopyAreaData(in, out)) {
        // With the copy failed, out is left with no outline, no holes and no hole index.
        out->lastHoleIndex = -1;
        return false;
    }
    TransformOutline(t, out->outline);
    Size holes = HoleCount(out);
    for (Size i = 0; i < holes; ++i)
        TransformOutline(t, reinterpret_cast<Handle*>(*out->holes)[i]);
    // New bounds come from the outer outline only; when it yields no point, the bounds copied from
    // in stay.
    Float64 box[4] = {0, 0, 0, 0};
    bool any = false;
    ExtendBoxByOutline(out->outline, box, &any);
    if (any) out->minX = box[0], out->minY = box[1], out->maxX = box[2], out->maxY = box[3];
    // A mirror negates the hatch angle before the instance angle is added.
    out->hatchAngle =
        NormalizeAngle(((t.scaleX < 0) != (t.scaleY < 0) ? -in->hatchAngle : in->hatchAngle) + t.angle);
    return true;
}

void ComputeInstanceFrame(const DocWindowRecord* doc, SymbolInstanceRecord* s) {
    const SymbolDefRecord* def = s->definition;
    // Without a definition a 0 to 0.1 square stands in for its bounds.
    Float64 minX = 0, minY = 0, maxX = 0.1, maxY = 0.1;
    if (def != nullptr) minX = def->minX, minY = def->minY, maxX = def->maxX, maxY = def->maxY;
    SymbolTransform t;
    LoadSymbolTransform(doc, s, &t);
    // Position is zeroed, so the frame holds offsets from the instance position, in the corner
    // order (min, min), (max, min), (max, max), (min, max); non-finite results become 0.
    t.x = t.y = 0;
    const Float64 corners[8] = {minX, minY, maxX, minY, maxX, maxY, minX, maxY};
    for (int i = 0; i < 8; i += 2) {
        Float64 x = Finite(corners[i], 0.0), y = Finite(corners[i + 1], 0.0);
        SymbolTransformPoint(t, &x, &y);
        s->frame[i] = Finite(x, 0.0), s->frame[i + 1] = Finite(y, 0.0);
    }
}

void InstanceBox(const SymbolInstanceRecord* s, Float64 box[4]) {
    // The box always includes the position itself as well as the four frame corners added to it.
    box[0] = box[2] = s->x;
    box[1] = box[3] = s->y;
    for (int i = 0; i < 4; ++i) {
        box[0] = std::min(box[0], s->x + s->frame[2 * i]);
        box[2] = std::max(box[2], s->x + s->frame[2 * i]);
        box[1] = std::min(box[1], s->y + s->frame[2 * i + 1]);
        box[3] = std::max(box[3], s->y + s->frame[2 * i + 1]);
    }
}

SymbolInstanceRecord* CreateSymbolInstance(DocWindowRecord* doc, Float64 x, Float64 y, Float64 angle,
                                           Float64 xScale, Float64 yScale, SymbolDefRecord* def) {
    // Places at the document's default scale factor.
    return AppendInstance(doc, x, y, angle, xScale, yScale, def, DefaultScaleFactor(doc));
}

SymbolDefRecord* CreateSymbolFromSelection(DocWindowRecord* doc, Float64 baseX, Float64 baseY,
                                           ConstStr255Param name, Boolean place) {
    if (doc->symbolDefHead == nullptr) return nullptr;
    // The new definition is linked after the last one found.
    SeekLastSymbolDef(doc);
    SymbolDefRecord* last = doc->drawing->cursors.symbolDefCursor;
    SymbolDefRecord* def = NewSymbolDefElement(&last->next);
    if (def == nullptr) {
        ShowOutOfMemoryAlert();
        return nullptr;
    }
    // The name is copied with 19 passed as its limit.
    AssignStrN(def->name, name, 19);
    doc->drawing->cursors.symbolDefCursor = def;

    BeginUndoStep(doc);
    Conversion c{};
    // Nothing moved: the instance shows the definition at the current scale.
    Float64 factor = UsableFactor(doc, DefaultScaleFactor(doc));
    bool moved = false;
    // Each moved element overwrites factor, so it ends as the factor of the last element moved in
    // line, arc, text, dimension, polyline, area order.
    moved |= MoveSelected(doc, doc->lineHead, def->lineHead, baseX, baseY, &c, &factor);
    moved |= MoveSelected(doc, doc->arcHead, def->arcHead, baseX, baseY, &c, &factor);
    moved |= MoveSelected(doc, doc->textHead, def->textHead, baseX, baseY, &c, &factor);
    moved |= MoveSelected(doc, doc->dimensionHead, def->dimensionHead, baseX, baseY, &c, &factor);
    moved |= MoveSelected(doc, doc->polylineHead, def->polylineHead, baseX, baseY, &c, &factor);
    moved |= MoveSelected(doc, doc->areaHead, def->areaHead, baseX, baseY, &c, &factor);
    if (moved) {
        SpatialIndexStale(doc);
        ResetCursors(doc);
        MarkDocumentChanged(doc);
    }
    // An empty or non-finite box gives the definition the 0 to 0.1 square.
    if (c.any && std::isfinite(c.box[0]) && std::isfinite(c.box[1]) && std::isfinite(c.box[2]) &&
        std::isfinite(c.box[3])) {
        def->minX = c.box[0], def->minY = c.box[1], def->maxX = c.box[2], def->maxY = c.box[3];
    } else {
        def->minX = def->minY = 0, def->maxX = def->maxY = 0.1;
    }
    // Placed at the base point with angle 0 and scales 1 and that factor, the instance maps a
    // stored point back where it was for elements of that factor: units 10, factor 20, stored 2
    // right of base, placed at 2 * 20 / 10 = 4 right.
    if (place) AppendInstance(doc, baseX, baseY, 0, 1, 1, def, factor);
    EndUndoStep(doc);

    // After the undo step, the message is shown once if any instance has selected2 set.
    for (SymbolInstanceRecord* s = FirstOf(doc->instanceHead); s != nullptr; s = s->next) {
        if (s->selected2) {
            ShowErrorStr128(kSelectedInstancesMessage);
            break;
        }
    }
    // Sorting clears the definition cursor set above.
    SortSymbolDefinitions(doc);
    gDocumentHooks.refreshPalettes(doc);
    return def;
}

namespace {

// A merge sort of the chain that keeps equal names in their order: an import may bring a hundred
// thousand blocks, too many to sort in one at a time.
SymbolDefRecord* SortedByName(SymbolDefRecord* first) {
    // slow ends at the middle: five elements split 3 and 2, four split 2 and 2.
    if (first == nullptr || first->next == nullptr) return first;
    SymbolDefRecord* slow = first;
    for (SymbolDefRecord* fast = first->next; fast != nullptr && fast->next != nullptr;
         fast = fast->next->next)
        slow = slow->next;
    SymbolDefRecord* second = slow->next;
    slow->next = nullptr;
    SymbolDefRecord* a = SortedByName(first);
    SymbolDefRecord* b = SortedByName(second);
    // merged is a stack head whose next collects the result.
    SymbolDefRecord merged{};
    SymbolDefRecord* tail = &merged;
    while (a != nullptr && b != nullptr) {
        // The first half's name goes first unless the second's is smaller.
        SymbolDefRecord*& taken = ComparePStr(b->name, a->name) < 0 ? b : a;
        tail->next = taken;
        tail = taken;
        taken = taken->next;
    }
    // Whichever half remains is appended whole.
    tail->next = a != nullptr ? a : b;
    return merged.next;
}

} // namespace

void SortSymbolDefinitions(DocWindowRecord* doc) {
    SymbolDefRecord* head = doc->symbolDefHead;
    if (head == nullptr) return;
    // The sentinel head stays in place; only the chain behind it is sorted, then the cursor is
    // cleared and the hook told.
    head->next = SortedByName(head->next);
    doc->drawing->cursors.symbolDefCursor = nullptr;
    gDocumentHooks.symbolsChanged(doc);
}

SymbolDefRecord* FindSymbolDefinition(DocWindowRecord* doc, ConstStr255Param name) {
    // The first definition with an equal name becomes the cursor; a miss leaves the cursor as it
    // was.
    for (SymbolDefRecord* d = FirstOf(doc->symbolDefHead); d != nullptr; d = d->next) {
        if (EqualPStr(d->name, name)) {
            doc->drawing->cursors.symbolDefCursor = d;
            return d;
        }
    }
    return nullptr;
}

SInt16 CountSymbolDefinitions(const DocWindowRecord* doc) {
    SInt16 n = 0;
    // Counts the definitions behind the head.
    for (SymbolDefRecord* d = FirstOf(doc->symbolDefHead); d != nullptr; d = d->next)
        ++n;
    return n;
}

void ExplodeSymbolInstance(DocWindowRecord* doc, SymbolInstanceRecord* s) {
    SymbolDefRecord* def = s != nullptr ? s->definition : nullptr;
    if (def == nullptr) return;
    SymbolTransform t;
    // The transform is loaded once and captured by each copying lambda below; copies take the
    // instance's group as key.
    LoadSymbolTransform(doc, s, &t);
    BeginUndoStep(doc);
    ExplodeList(doc, def->lineHead, doc->lineHead, s->group, [&](const LineRecord* e) {
        LineRecord* out = CloneLineRecord(e);
        if (out == nullptr) return out;
        PlaceSymbolLine(t, e, out);
        NormalizeLineDirection(out);
        return out;
    });
    ExplodeList(doc, def->arcHead, doc->arcHead, s->group, [&](const ArcRecord* e) {
        ArcRecord* out = CloneArcRecord(e);
        if (out == nullptr) return out;
        PlaceSymbolArc(t, e, out);
        return out;
    });
    ExplodeList(doc, def->textHead, doc->textHead, s->group, [&](const TextRecord* e) {
        TextRecord* out = CloneTextRecord(e);
        if (out == nullptr) return out;
        // PlaceSymbolText assigns the whole record, which would put in's boxText into out; the
        // clone's own handle is put back.
        Handle box = out->boxText;
        PlaceSymbolText(t, e, out);
        out->boxText = box;
        out->scaleFactor = t.factor;
        return out;
    });
    ExplodeList(doc, def->dimensionHead, doc->dimensionHead, s->group, [&](const DimensionRecord* e) {
        DimensionRecord* out = CloneDimensionRecord(e);
        if (out == nullptr) return out;
        PlaceSymbolDimension(t, e, out);
        return out;
    });
    ExplodeList(doc, def->polylineHead, doc->polylineHead, s->group, [&](const PolylineRecord* e) {
        // Polylines and areas start from new records, since the Place functions clone their
        // handles themselves; on failure the record is disposed and out returned, which
        // ExplodeList treats as failure when null.
        PolylineRecord* out = NewPolylineRecord();
        if (out == nullptr) return out;
        if (!PlaceSymbolPolyline(t, e, out)) {
            DisposePolylineRecord(&out);
            return out;
        }
        return out;
    });
    ExplodeList(doc, def->areaHead, doc->areaHead, s->group, [&](const AreaRecord* e) {
        AreaRecord* out = NewAreaRecord();
        if (out == nullptr) return out;
        if (!PlaceSymbolArea(t, e, out)) {
            DisposeAreaRecord(&out);
            return out;
        }
        return out;
    });
    // Copies, index, cursors and the instance's removal all fall inside one undo step.
    SpatialIndexStale(doc);
    ResetCursors(doc);
    RemoveInstance(doc, s);
    MarkDocumentChanged(doc);
    EndUndoStep(doc);
}

SInt32 ExplodeSelectedSymbolInstances(DocWindowRecord* doc) {
    SInt32 count = 0;
    bool any = false;
    // A first pass looks for any selected instance with a definition; with none the result is a
    // beep and 0.
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr && !any; s = s->next)
        any = s->selected && s->definition != nullptr;
    if (!any) {
        SysBeep(1);
        return 0;
    }
    BeginUndoStep(doc);
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr;) {
        // next is saved first, since exploding removes s from the list.
        SymbolInstanceRecord* next = s->next;
        if (s->selected && s->definition != nullptr) {
            ExplodeSymbolInstance(doc, s);
            ++count;
        }
        s = next;
    }
    EndUndoStep(doc);
    RequestRedraw(doc);
    // Returns how many instances were exploded.
    return count;
}

Boolean RedefineBlock(DocWindowRecord* doc, Float64 baseX, Float64 baseY, ConstStr255Param name) {
    SymbolDefRecord* old = FindSymbolDefinition(doc, name);
    if (old == nullptr) return false;
    static const unsigned char kTemporaryName[] = "\x0BTempor\x8Arxyz";
    // The selection becomes a new definition under a temporary name without placing an instance,
    // then takes the old name.
    SymbolDefRecord* fresh = CreateSymbolFromSelection(doc, baseX, baseY, kTemporaryName, false);
    if (fresh == nullptr) return false;
    AssignStrN(fresh->name, old->name, 19);
    // Every instance of the old definition now shows the new one, its frame recomputed from the
    // new bounds.
    for (SymbolInstanceRecord* s = FirstOf(doc->instanceHead); s != nullptr; s = s->next) {
        if (s->definition != old) continue;
        s->definition = fresh;
        ComputeInstanceFrame(doc, s);
    }
    SymbolDefRecord* before = doc->symbolDefHead;
    // The old definition is unlinked through its predecessor, found from the head, before it is
    // disposed.
    while (before != nullptr && before->next != old)
        before = before->next;
    if (before != nullptr) before->next = old->next;
    DisposeSymbolDefinition(doc, old);
    SortSymbolDefinitions(doc);
    SpatialIndexStale(doc);
    MarkDocumentChanged(doc);
    RequestRedraw(doc);
    // Ends by resetting the undo journal rather than closing an undo step.
    ResetUndoJournal(doc);
    gDocumentHooks.refreshPalettes(doc);
    return true;
}

SymbolInstanceRecord* ChangeSymbolInstance(DocWindowRecord* doc, SymbolInstanceRecord* instance,
                                           Float64 angle, Float64 xScale, Float64 yScale) {
    if (instance == nullptr || instance->definition == nullptr) return nullptr;
    DocSettings* settings = doc->settings;
    // The current layer, group and pen are set to the instance's so AppendInstance copies them,
    // then restored.
    SInt16 layer = settings->currentLayer, group = settings->currentGroup, pen = settings->currentPen;
    settings->currentLayer = instance->layer;
    settings->currentGroup = instance->group;
    settings->currentPen = instance->pen;
    BeginUndoStep(doc);
    RequestRedraw(doc);
    // The new instance keeps the old one's position, definition and scale factor, taking only the
    // new angle and scales.
    SymbolInstanceRecord* placed = AppendInstance(doc, instance->x, instance->y, angle, xScale, yScale,
                                                  instance->definition, instance->scaleFactor);
    settings->currentLayer = layer, settings->currentGroup = group, settings->currentPen = pen;
    // The old instance is removed only when the new one was placed.
    if (placed != nullptr) RemoveInstance(doc, instance);
    EndUndoStep(doc);
    return placed;
}

Boolean& PlaceSymbolsWithoutAsking(DocSettings* settings) {
    // Returns a reference to the first of the flags, so a caller can both read and set it.
    return settings->flags1836[0];
}
