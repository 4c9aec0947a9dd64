// The outline being built and its contours, arcs as chords, rounded boxes, and area elements made
// from the contours.
#include "Model/AreaOutlines.h"
#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"
#include "Model/SpatialIndex.h"
#include "Model/UndoJournal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// OutlineChordTolerance clamps the stored tolerance into this range.
constexpr Float64 kMinTolerance = 0.001, kMaxTolerance = 10;
constexpr Float64 kMinStep = kDegreesToRadians; // one degree
constexpr Float64 kMaxStep = M_PI;
// An arc point closer than this (radians) to the end angle is left for the end point itself.
constexpr Float64 kEndSlack = 1e-9;
// Keeps the last point index, stored as an SInt16 in the header, within its range.
constexpr long kMaxOutlinePoints = 32767;

// Returned by reference so that callers can replace or clear the handle held in the drawing.
Handle& Outline(DocWindowRecord* doc) {
    return doc->drawing->toolInput.outlineBlock;
}

// The first bytes of the header hold the index of the last point; a negative index marks an
// ellipse contour.
void SetLastIndex(Handle h, SInt16 index) {
    std::memcpy(*h, &index, sizeof index);
}

// Room for at least `points` points in the outline handle, grown by half again each time.
bool Reserve(Handle h, long points) {
    // Each point is two Float64 values (16 bytes). For example, with room for 10 points and 11
    // needed, the handle grows to room for 15; if that fails, the exact 11 is tried again.
    Size need = Size(kOutlineHeaderSize + points * 16);
    Size have = GetHandleSize(h);
    if (have >= need) return true;
    Size grown = std::max(need, Size(kOutlineHeaderSize) + (have - Size(kOutlineHeaderSize)) * 3 / 2);
    SetHandleSize(h, grown);
    if (MemError() == noErr && GetHandleSize(h) >= grown) return true;
    SetHandleSize(h, need);
    return MemError() == noErr && GetHandleSize(h) >= need;
}

bool FirstOutlinePoint(DocWindowRecord* doc, Float64* x, Float64* y) {
    Handle h = Outline(doc);
    // An ellipse outline, with its negative index, has no first point and gives false.
    if (!h || OutlineLastIndex(h) < 0) return false;
    *x = OutlinePoints(h)[0];
    *y = OutlinePoints(h)[1];
    return true;
}

// Angle of the end on the same turn as the start: after it counter-clockwise (at most a whole turn,
// the start itself giving the whole turn), before it clockwise.
Float64 EndOnSameTurn(Float64 a0, Float64 a1, bool counterClockwise) {
    // With angles from Atan2Positive, the counter-clockwise end falls in (a0, a0 + 2π]. For
    // example, a0 = 3 and a1 = 1 give 1 + 2π, and a1 = a0 gives a0 + 2π, the whole turn. The
    // clockwise end mirrors this in [a0 − 2π, a0).
    if (counterClockwise) {
        Float64 end = a1 + kTwoPi;
        if (end > a0 + kTwoPi) end -= kTwoPi;
        return end;
    }
    Float64 end = a1 - kTwoPi;
    if (end < a0 - kTwoPi) end += kTwoPi;
    return end;
}

// The chord points strictly between the start angle and the end angle.
bool AppendChordPoints(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 r, Float64 a0, Float64 end,
                       Float64 step, bool counterClockwise) {
    // Points lie at whole steps from a0. With a step of π/2, a0 = 0 and end = π, only π/2 is
    // appended, because k = 2 reaches the end and stops.
    Float64 dir = counterClockwise ? 1 : -1;
    for (int k = 1;; ++k) {
        Float64 a = a0 + dir * k * step;
        if (counterClockwise ? a >= end - kEndSlack : a <= end + kEndSlack) break;
        if (!AppendOutlinePoint(doc, cx + r * std::cos(a), cy + r * std::sin(a))) return false;
    }
    return true;
}

bool Finite(Float64 v) {
    return std::isfinite(v);
}

} // namespace

// An ellipse contour holds its centre and radii in two point slots, so it counts as 2.
SInt16 OutlinePointCount(const DocWindowRecord* doc) {
    Handle h = doc->drawing->toolInput.outlineBlock;
    if (!h) return 0;
    SInt16 last = OutlineLastIndex(h);
    return SInt16(last < 0 ? 2 : last + 1);
}

Boolean AppendOutlinePoint(DocWindowRecord* doc, Float64 x, Float64 y) {
    Handle& h = Outline(doc);
    // The first point makes a new handle and takes slot 0.
    if (!h) {
        h = NewOutlineHandle(0);
        if (!h) return false;
        OutlinePoints(h)[0] = x;
        OutlinePoints(h)[1] = y;
        return true;
    }
    SInt16 last = OutlineLastIndex(h);
    // An ellipse contour takes no points.
    if (last < 0) return false;
    Float64* p = OutlinePoints(h);
    // A repeat is skipped also when the outline is full: a closed ring of the most points fits.
    if (p[2 * last] == x && p[2 * last + 1] == y) return true;
    // The highest index allowed is 32766, so an outline holds at most 32767 points.
    if (last + 1 >= kMaxOutlinePoints) return false;
    if (!Reserve(h, last + 2)) return false;
    // Re-read after Reserve, since resizing the handle may move its block.
    p = OutlinePoints(h);
    p[2 * (last + 1)] = x;
    p[2 * (last + 1) + 1] = y;
    SetLastIndex(h, SInt16(last + 1));
    return true;
}

Boolean SetEllipseOutline(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 rx, Float64 ry) {
    // The new handle is made before the old outline is discarded, so a failed allocation leaves
    // the old outline in place.
    Handle h = NewOutlineHandle(-1);
    if (!h) return false;
    Float64 values[4] = {cx, cy, rx, ry};
    std::memcpy(OutlinePoints(h), values, sizeof values);
    DiscardOutline(doc);
    Outline(doc) = h;
    return true;
}

void DiscardOutline(DocWindowRecord* doc) {
    DisposeHandle(Outline(doc));
    Outline(doc) = nullptr;
}

Float64 OutlineChordTolerance(DocWindowRecord* doc) {
    Float64& t = doc->settings->chordTolerance;
    // A NaN fails the comparison and becomes the minimum; the clamped value is stored back into
    // the settings.
    if (!(t >= kMinTolerance)) t = kMinTolerance; // also NaN
    if (t > kMaxTolerance) t = kMaxTolerance;
    return t;
}

Boolean ArcStepAngle(Float64 radius, Float64 tolerance, Float64* step) {
    if (!(radius > 0) || !Finite(radius)) return false;
    // For example, r = 10 and t = 0.1 give a cosine of 0.99 and a step of 2·acos(0.99) ≈ 0.283 rad
    // (about 16°). A tolerance larger than the radius clamps the cosine to −1, giving 2π, which is
    // cut to π.
    Float64 cosine = std::clamp((radius - tolerance) / radius, -1.0, 1.0);
    // A NaN tolerance passes through the clamp as NaN; a cosine of 1 then gives acos 0, raised to
    // the one-degree minimum.
    if (!Finite(cosine)) cosine = 1;
    *step = std::clamp(2 * std::acos(cosine), kMinStep, kMaxStep);
    return true;
}

Boolean AppendArcBetweenPoints(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, Float64 startX,
                               Float64 startY, Float64 endX, Float64 endY, Boolean counterClockwise) {
    Float64 tolerance = OutlineChordTolerance(doc), step;
    if (!ArcStepAngle(radius, tolerance, &step)) return false;
    // A NaN angle would never reach the end.
    if (!Finite(cx) || !Finite(cy) || !Finite(startX) || !Finite(startY) || !Finite(endX) || !Finite(endY))
        return false;
    // The start and end points are appended as given; only the chord points between them use the
    // radius argument.
    Float64 a0 = Atan2Positive(startY - cy, startX - cx), a1 = Atan2Positive(endY - cy, endX - cx);
    Float64 end = EndOnSameTurn(a0, a1, counterClockwise);
    // The && chain stops at the first failed append, and points already appended stay in the
    // outline.
    return AppendOutlinePoint(doc, startX, startY) &&
           AppendChordPoints(doc, cx, cy, radius, a0, end, step, counterClockwise) &&
           AppendOutlinePoint(doc, endX, endY);
}

Boolean AppendArcPoints(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, Float64 startDeg,
                        Float64 endDeg, Boolean counterClockwise) {
    Float64 tolerance = OutlineChordTolerance(doc), step;
    if (!ArcStepAngle(radius, tolerance, &step) || !Finite(startDeg) || !Finite(endDeg)) return false;
    // Degrees are normalized before conversion, so both angles are on one turn, as EndOnSameTurn
    // expects.
    Float64 a0 = NormalizeAngle(startDeg) * kDegreesToRadians,
            a1 = NormalizeAngle(endDeg) * kDegreesToRadians;
    return AppendChordPoints(doc, cx, cy, radius, a0, EndOnSameTurn(a0, a1, counterClockwise), step,
                             counterClockwise);
}

Boolean RoundedRectParts(const Float64 c[8], Float64 radius, RoundedRectShape* out) {
    Float64 dx[4], dy[4], length[4];
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        // Side i runs from corner i to corner (i + 1) mod 4; its unit direction and length are
        // kept for the offsets below.
        Float64 ex = c[2 * j] - c[2 * i], ey = c[2 * j + 1] - c[2 * i + 1];
        length[i] = std::hypot(ex, ey);
        if (!(length[i] > 0) || !Finite(length[i])) return false;
        dx[i] = ex / length[i];
        dy[i] = ey / length[i];
    }
    // The cross product of sides 0 and 1: its sign tells the winding, and near zero the corners
    // lie on a line.
    Float64 turn = dx[0] * dy[1] - dy[0] * dx[1];
    if (std::fabs(turn) < 1e-12) return false;
    Float64 shortest = *std::min_element(length, length + 4);
    // The radius is clamped to half the shortest side, and a non-finite radius gives sharp
    // corners. For example, corners (0,0), (10,0), (10,5), (0,5) with a radius of 3 give r = 2.5.
    // Side 0 then runs from (2.5,0) to (7.5,0), and centre 0 is (0,0) − 2.5·(0,−1) + 2.5·(1,0) =
    // (2.5,2.5).
    Float64 r = Finite(radius) ? std::clamp(radius, 0.0, shortest / 2) : 0.0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4, p = (i + 3) % 4;
        out->sides[i][0] = c[2 * i] + r * dx[i];
        out->sides[i][1] = c[2 * i + 1] + r * dy[i];
        out->sides[i][2] = c[2 * j] - r * dx[i];
        out->sides[i][3] = c[2 * j + 1] - r * dy[i];
        out->centres[i][0] = c[2 * i] - r * dx[p] + r * dx[i];
        out->centres[i][1] = c[2 * i + 1] - r * dy[p] + r * dy[i];
    }
    out->rotation = DirectionDegrees(c[0], c[1], c[2], c[3]);
    out->radius = r;
    out->counterClockwise = turn > 0;
    return true;
}

Boolean AppendRoundedBoxOutline(DocWindowRecord* doc, const Float64 corners[8], Float64 cornerRadius) {
    RoundedRectShape shape;
    if (!RoundedRectParts(corners, cornerRadius, &shape)) return false;
    // Arc i runs from the end of the previous side to the start of side i. The straight sides come
    // out as the segments between one arc's last point and the next arc's first point.
    if (shape.radius > 0) {
        for (int i = 0; i < 4; ++i) {
            int p = (i + 3) % 4;
            if (!AppendArcBetweenPoints(doc, shape.centres[i][0], shape.centres[i][1], shape.radius,
                                        shape.sides[p][2], shape.sides[p][3], shape.sides[i][0],
                                        shape.sides[i][1], shape.counterClockwise))
                return false;
        }
    } else {
        for (int i = 0; i < 4; ++i)
            if (!AppendOutlinePoint(doc, corners[2 * i], corners[2 * i + 1])) return false;
    }
    Float64 x, y;
    // Closes the ring onto the outline's first point; when the last point already equals it,
    // AppendOutlinePoint skips the repeat.
    return FirstOutlinePoint(doc, &x, &y) && AppendOutlinePoint(doc, x, y);
}

Boolean PushOutlineContour(DocWindowRecord* doc) {
    ToolInputState& t = doc->drawing->toolInput;
    if (!t.outlineBlock || t.outlineContourCount >= kMaxOutlineContours) return false;
    SInt16 last = OutlineLastIndex(t.outlineBlock);
    // Trims the handle to exactly its points: a last index of 9 leaves the header plus 160 bytes.
    // An ellipse (index −1) keeps its two slots.
    SetHandleSize(t.outlineBlock, Size(kOutlineHeaderSize + (std::abs(SInt32(last)) + 1) * 16));
    // The first contour pushed becomes the area's boundary in CreateAreaElement.
    t.outlineContours[t.outlineContourCount++] = t.outlineBlock;
    t.outlineBlock = nullptr;
    return true;
}

SInt16 LastOutlineContour(const DocWindowRecord* doc) {
    return SInt16(doc->drawing->toolInput.outlineContourCount - 1);
}

void EmptyOutlineContours(DocWindowRecord* doc) {
    ToolInputState& t = doc->drawing->toolInput;
    DiscardOutline(doc);
    // Every slot is cleared, whatever the count, so handles already taken over must be nulled
    // first, as CreateAreaElement does.
    for (int i = 0; i < kMaxOutlineContours; ++i) {
        DisposeHandle(t.outlineContours[i]);
        t.outlineContours[i] = nullptr;
    }
    t.outlineContourCount = 0;
}

void ComputeAreaBounds(AreaRecord* area) {
    // The box stays all zero when there is no usable outline.
    area->minX = area->minY = area->maxX = area->maxY = 0;
    Handle h = area->outline;
    if (!h || GetHandleSize(h) < Size(kOutlineHeaderSize + 16)) return;
    // Reading is limited to the slots the handle really holds, even when the stored last index is
    // larger.
    long room = long((GetHandleSize(h) - kOutlineHeaderSize) / 16);
    SInt16 last = OutlineLastIndex(h);
    const Float64* p = OutlinePoints(h);
    if (last < 0) {
        if (room < 2) return;
        // The radii are taken as absolute values: a centre of (5,5) with radii (3,−2) gives x from
        // 2 to 8 and y from 3 to 7.
        Float64 rx = std::fabs(p[2]), ry = std::fabs(p[3]);
        area->minX = p[0] - rx, area->maxX = p[0] + rx;
        area->minY = p[1] - ry, area->maxY = p[1] + ry;
        return;
    }
    bool any = false;
    for (long i = 0; i < std::min(long(last) + 1, room); ++i) {
        Float64 x = p[2 * i], y = p[2 * i + 1];
        // Non-finite and huge coordinates are left out; if every point is left out, the box stays
        // zero.
        if (!Finite(x) || !Finite(y) || std::fabs(x) >= 1e300 || std::fabs(y) >= 1e300) continue;
        if (!any) {
            area->minX = area->maxX = x, area->minY = area->maxY = y;
            any = true;
            continue;
        }
        area->minX = std::min(area->minX, x), area->maxX = std::max(area->maxX, x);
        area->minY = std::min(area->minY, y), area->maxY = std::max(area->maxY, y);
    }
}

AreaRecord* CreateAreaElement(DocWindowRecord* doc, Float64 spacing, Float64 angle, SInt16 fillKind,
                              Boolean draw) {
    ToolInputState& t = doc->drawing->toolInput;
    if (t.outlineContourCount <= 0) return nullptr;
    AreaRecord* area = nullptr;
    if (!NewAreaElement(doc, &area)) return nullptr;
    Handle holes = nullptr;
    // For example, 3 contours give 2 holes and a lastHoleIndex of 1; a single contour gives no
    // holes handle and −1.
    int holeCount = t.outlineContourCount - 1;
    if (holeCount > 0) {
        holes = NewHandleClear(Size(holeCount) * Size(sizeof(Handle)));
        // On failure the contours stay in the tool input, still owned there.
        if (!holes) {
            DisposeAreaRecord(&area);
            return nullptr;
        }
        // Only the handles are copied, so the area now shares ownership of the hole contours with
        // the slots until they are cleared below.
        std::memcpy(*holes, &t.outlineContours[1], Size(holeCount) * sizeof(Handle));
    }
    const DocSettings* s = doc->settings;
    area->group = s->currentGroup;
    area->layer = s->currentLayer;
    area->pen = s->currentPen;
    area->hatchAngle = angle;
    area->hatchSpacing = spacing;
    area->fillKind = fillKind;
    area->outline = t.outlineContours[0];
    area->holes = holes;
    area->lastHoleIndex = SInt16(holeCount - 1);
    // Clearing the slots hands the contours to the area, so that a later EmptyOutlineContours does
    // not free them.
    for (int i = 0; i < kMaxOutlineContours; ++i)
        t.outlineContours[i] = nullptr;
    t.outlineContourCount = 0;
    ComputeAreaBounds(area);

    // Moves the area cursor to the list's end; the new area is linked after it and becomes the new
    // cursor.
    SeekLastArea(doc);
    AreaRecord*& cursor = doc->drawing->cursors.areaCursor;
    area->next = nullptr;
    cursor->next = area;
    cursor = area;
    SpatialIndexAppended(doc, kAreaElement, area);
    if (draw) {
        gDocumentHooks.drawElement(doc, kAreaElement, area);
        RecordUndoArea(doc, area, true);
    }
    return area;
}

AreaRecord* CreateCircularArea(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 r, Boolean draw) {
    // Any outline and contours in progress are freed first.
    EmptyOutlineContours(doc);
    if (!SetEllipseOutline(doc, cx, cy, r, r) || !PushOutlineContour(doc)) return nullptr;
    return CreateAreaElement(doc, 11.0, 0, 1, draw);
}

Boolean PointOnArcSweep(Float64 cx, Float64 cy, Float64 startX, Float64 startY, Float64 endX, Float64 endY,
                        Float64 probeX, Float64 probeY) {
    Float64 a = Atan2Positive(startY - cy, startX - cx), b = Atan2Positive(endY - cy, endX - cx);
    Float64 p = Atan2Positive(probeY - cy, probeX - cx);
    // When the end angle is not above the start angle, the sweep wraps through angle 0: with a =
    // 5.5 and b = 0.5, a probe at 6 or 0.2 passes. Equal angles accept every probe.
    if (b > a) return a <= p && p <= b;
    return p <= b || p > a;
}

void ChooseArcIntersection(Float64 x1, Float64 y1, Float64 x2, Float64 y2, Float64 refX, Float64 refY,
                           const ArcRecord* arc, Float64* x, Float64* y) {
    // Only exactly 0 to 360 counts as a full circle.
    bool full = arc->startAngle == 0 && arc->endAngle == 360;
    if (!full) {
        Float64 sweep = NormalizeAngle(arc->endAngle - arc->startAngle);
        // A sweep that normalizes to 0 is taken as a whole circle.
        if (sweep == 0) sweep = 360;
        auto onArc = [&](Float64 px, Float64 py) {
            Float64 direction = Atan2Positive(py - arc->cy, px - arc->cx) * kRadiansToDegrees;
            // For example, an arc from 30° to 90° has a sweep of 60. A point at 29.5° gives 0.5 ≤
            // 62 and is on the arc; a point at 92° gives 63 and is off it.
            return NormalizeAngle(direction - (arc->startAngle - 1)) <= sweep + 2;
        };
        bool first = onArc(x1, y1), second = onArc(x2, y2);
        // When both points or neither lie on the arc, the nearer point decides.
        if (first != second) {
            *x = first ? x1 : x2;
            *y = first ? y1 : y2;
            return;
        }
    }
    NearerPoint(x1, y1, x2, y2, refX, refY, x, y);
}
