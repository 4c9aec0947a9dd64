// Snapping of the cursor point: grid, intersections, element points, the fixed point and typed
// coordinates.
#include "Tools/Snapping.h"

#include "Tools/CommandField.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/GeometryKernel.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"
#include "Tools/Picking.h"
#include "Tools/ToolDialogServices.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <cmath>

namespace {

// Message of list 128 that SnapToIntersection shows when the two picked elements have different
// scale factors.
constexpr SInt16 kScalesDifferMessage = 49;

// Factor that turns typed lengths into drawing coordinates: the drawing scale times the
// millimetres of one unit. With a scale of 2 and a unit of 10 mm, a typed 3 becomes 60.
Float64 LengthFactor(const DocWindowRecord* doc) {
    return doc->settings->drawingScale * UnitToMillimetres(doc);
}

// In modes 1 and 3 the two typed values are a radius and an angle in degrees instead of x and y.
bool PolarTyping(const DocWindowRecord* doc) {
    SInt16 mode = doc->settings->coordinateDisplayMode;
    return mode == 1 || mode == 3;
}

void SetCursor(DocWindowRecord* doc, Float64 x, Float64 y) {
    doc->drawing->toolInput.cursorX = x;
    doc->drawing->toolInput.cursorY = y;
}

void ListCursor(DocWindowRecord* doc) {
    ListPointCoordinates(doc, doc->drawing->toolInput.cursorX, doc->drawing->toolInput.cursorY);
}

// A picked element kept for the second click: a copy when it is the work record that the next
// pick inside a symbol definition overwrites.
LineRecord* KeepPick(DrawingRecord* d, LineRecord* picked) {
    // Only the work record workLines[0] is copied. workLines[1] is allocated on first need and
    // reused after that. If it cannot be allocated, null is returned, and IntersectLineRecords and
    // SnapLineCircle reject null.
    if (picked != d->toolInput.workLines[0]) return picked;
    if (d->toolInput.workLines[1] == nullptr) d->toolInput.workLines[1] = NewLineRecord();
    if (d->toolInput.workLines[1] != nullptr) *d->toolInput.workLines[1] = *picked;
    return d->toolInput.workLines[1];
}
ArcRecord* KeepPick(DrawingRecord* d, ArcRecord* picked) {
    if (picked != d->toolInput.workArcs[0]) return picked;
    if (d->toolInput.workArcs[1] == nullptr) d->toolInput.workArcs[1] = NewArcRecord();
    if (d->toolInput.workArcs[1] != nullptr) *d->toolInput.workArcs[1] = *picked;
    return d->toolInput.workArcs[1];
}

} // namespace

// Needs at least two typed values, already in the field. Polar example: values 10 and 90 with a
// factor of 1, marked relative, and the reference at (5,5), give about (5,15). The offset is added
// only while a reference point exists.
Boolean TypedPoint(DocWindowRecord* doc, Float64* x, Float64* y) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    ToolStateRecord* t = ToolStateOf(doc);
    if (f == nullptr || t == nullptr || f->valueCount < 2) return false;
    Float64 k = LengthFactor(doc);
    Float64 px, py;
    bool offsetX, offsetY;
    if (PolarTyping(doc)) {
        Float64 r = f->values[0] * k, a = f->values[1] * kDegreesToRadians;
        px = r * std::cos(a);
        py = r * std::sin(a);
        // A polar offset is one vector, so either relative flag moves both axes. In Cartesian
        // typing, each axis follows its own flag or the document setting.
        offsetX = offsetY = f->relative[0] || f->relative[1];
    } else {
        px = f->values[0] * k;
        py = f->values[1] * k;
        bool setting = doc->settings->typedCoordsRelative != 0;
        offsetX = setting || f->relative[0];
        offsetY = setting || f->relative[1];
    }
    if (t->snap.referenceValid) {
        if (offsetX) px += t->snap.referenceX;
        if (offsetY) py += t->snap.referenceY;
    }
    *x = px;
    *y = py;
    return true;
}

// A typed point takes precedence over the snap mode. Each success draws the current-point mark.
// The first success also fixes the reference point that later relative typing adds to.
Boolean SnapCursor(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    ToolStateRecord* t = ToolStateOf(doc);
    if (f == nullptr || t == nullptr) return false;
    DrawingRecord* d = doc->drawing;
    // Typed values are a point only as two: one alone, or a third, is no point, and the mouse's
    // place must not stand in for it.
    if (f->valueCount > 0 && f->valueCount != 2) {
        RefuseTypedPoint(doc);
        return false;
    }
    // ok stays false in every path that yields no point, and the caller then takes no point from
    // this click.
    bool ok = false;
    Float64 x, y;
    if (TypedPoint(doc, &x, &y)) {
        SetCursor(doc, x, y);
        ListCursor(doc);
        ShowToolPrompt(doc);
        ok = true;
    } else {
        switch (doc->settings->snapMode) {
        // Grid mode always succeeds. Outside the one excepted step, the mouse point is moved onto
        // the grid.
        case kSnapGrid:
            // The side click of the parallel at a distance is taken as it is.
            if (!(d->toolInput.pendingCommand == 0 && CurrentToolGroup() == 0 && CurrentTool() == 1 &&
                  d->toolInput.pendingStep == 2))
                SnapToGrid(doc, &d->toolInput.cursorX, &d->toolInput.cursorY);
            ListCursor(doc);
            ok = true;
            break;
        // Needs two clicks: the first records a pick and returns false, and only the second can
        // return a point.
        case kSnapIntersection:
            ok = SnapToIntersection(doc);
            if (ok) ListCursor(doc);
            break;
        case kSnapElementPoint:
            ok = SnapToElementPoint(doc);
            if (ok) ListCursor(doc);
            break;
        // The fixed point is used once: the flag is cleared, so the next snap in this mode fails
        // until a fixed point is set again.
        case kSnapFixedPoint:
            if (t->snap.fixedPointPresent) {
                SetCursor(doc, t->snap.fixedX, t->snap.fixedY);
                t->snap.fixedPointPresent = false;
                RequestRedraw(doc);
                ok = true;
            }
            break;
        default:
            break;
        }
    }
    if (!ok) return false;
    DrawCurrentPointMark(doc);
    // The reference is taken only once, at the first snapped point, while referenceValid is false.
    if (!t->snap.referenceValid) {
        t->snap.referenceValid = true;
        t->snap.referenceX = d->toolInput.cursorX;
        t->snap.referenceY = d->toolInput.cursorY;
    }
    return true;
}

// Works over two calls. The first call takes a line, or else an arc (toggled), keeps its scale,
// and sets the pair code to 1 or 2. The second call appends 1 for a line or 2 for an arc, so a
// line and then an arc give 1*10+2 = 12. The four codes select the routine.
Boolean SnapToIntersection(DocWindowRecord* doc) {
    ToolStateRecord* t = ToolStateOf(doc);
    DrawingRecord* d = doc->drawing;
    if (!t->snap.isectFirstPicked) {
        if (PickLine(doc, kPickToggle, true, true, nullptr)) {
            t->snap.isectLines[0] = KeepPick(d, d->cursors.lineCursor);
            t->lastPickedScale = d->cursors.lineCursor->scaleFactor;
            t->snap.isectPairCode = 1;
        } else if (PickArc(doc, kPickToggle, true, true, nullptr)) {
            t->snap.isectArcs[0] = KeepPick(d, d->cursors.arcCursor);
            t->lastPickedScale = d->cursors.arcCursor->scaleFactor;
            t->snap.isectClickX = d->toolInput.cursorX;
            // For an arc, the click point is kept: it later chooses between the two intersection
            // points.
            t->snap.isectClickY = d->toolInput.cursorY;
            t->snap.isectPairCode = 2;
        } else {
            return false;
        }
        t->snap.isectFirstPicked = true;
        return false;
    }
    SInt16 code = t->snap.isectPairCode;
    Float64 scale;
    if (PickLine(doc, kPickToggle, true, true, nullptr)) {
        t->snap.isectLines[1] = d->cursors.lineCursor;
        scale = d->cursors.lineCursor->scaleFactor;
        code = SInt16(code * 10 + 1);
    } else if (PickArc(doc, kPickToggle, true, true, nullptr)) {
        t->snap.isectArcs[1] = d->cursors.arcCursor;
        scale = d->cursors.arcCursor->scaleFactor;
        code = SInt16(code * 10 + 2);
        // For a line first and an arc second, the arc's click is the one that chooses the
        // intersection point. For 21 and 22 the first click stays.
        if (code == 12) {
            t->snap.isectClickX = d->toolInput.cursorX;
            t->snap.isectClickY = d->toolInput.cursorY;
        }
    } else {
        return false;
    }
    // Elements at different scales are refused: the message is shown, everything is deselected,
    // and no point results.
    if (!NearlyEqualRelative(t->lastPickedScale, scale)) {
        ShowErrorStr128(kScalesDifferMessage);
        DeselectAll(doc, false);
        return false;
    }
    // Deselecting clears the intersection state: take what it holds first.
    LineRecord* l1 = t->snap.isectLines[0];
    LineRecord* l2 = t->snap.isectLines[1];
    ArcRecord* a1 = t->snap.isectArcs[0];
    ArcRecord* a2 = t->snap.isectArcs[1];
    Float64 clickX = t->snap.isectClickX, clickY = t->snap.isectClickY;
    WaitButtonState(false);
    DeselectAll(doc, false);
    // The cursor is set to the remembered click because SnapLineCircle and SnapCircleCircle choose
    // the intersection nearer the cursor. On failure the mouse point is put back, so a failed snap
    // does not leave the cursor at the old click.
    Float64 keepX = d->toolInput.cursorX, keepY = d->toolInput.cursorY;
    d->toolInput.cursorX = clickX;
    d->toolInput.cursorY = clickY;
    bool ok = false;
    switch (code) {
    case 11:
        ok = IntersectLineRecords(doc, l1, l2);
        break;
    case 12:
        ok = SnapLineCircle(doc, l1, a2);
        break;
    case 21:
        ok = SnapLineCircle(doc, l2, a1);
        break;
    case 22:
        ok = SnapCircleCircle(doc, a1, a2);
        break;
    default:
        break;
    }
    if (!ok) {
        d->toolInput.cursorX = keepX;
        d->toolInput.cursorY = keepY;
    }
    return ok;
}

Boolean IntersectLineRecords(DocWindowRecord* doc, const LineRecord* a, const LineRecord* b) {
    Float64 x, y;
    if (a == nullptr || b == nullptr || !IntersectLineElements(a, b, x, y)) return false;
    SetCursor(doc, x, y);
    return true;
}

// The intersection nearer the remembered click point, which the cursor holds when these are called.
Boolean SnapLineCircle(DocWindowRecord* doc, const LineRecord* line, const ArcRecord* arc) {
    Float64 xa, ya, xb, yb, x, y;
    if (line == nullptr || arc == nullptr || !IntersectLineWithCircleElement(line, arc, xa, ya, xb, yb))
        return false;
    NearerPoint(xa, ya, xb, yb, doc->drawing->toolInput.cursorX, doc->drawing->toolInput.cursorY, &x, &y);
    SetCursor(doc, x, y);
    return true;
}

Boolean SnapCircleCircle(DocWindowRecord* doc, const ArcRecord* a, const ArcRecord* b) {
    if (a == nullptr || b == nullptr) return false;
    // Identical or coincident circles have no single intersection, so their centre is taken
    // instead.
    if (a == b || (a->cx == b->cx && a->cy == b->cy && a->radius == b->radius)) {
        SetCursor(doc, a->cx, a->cy);
        return true;
    }
    Float64 xa, ya, xb, yb, x, y;
    if (!IntersectCircleElements(a, b, xa, ya, xb, yb)) return false;
    NearerPoint(xa, ya, xb, yb, doc->drawing->toolInput.cursorX, doc->drawing->toolInput.cursorY, &x, &y);
    SetCursor(doc, x, y);
    return true;
}

// The cursor's straight distance from the first end, measured against the length, chooses the
// point. For a length of 9, a distance of 2 gives the first end, 4 gives the midpoint and 7 gives
// the second end.
void SnapToLinePoint(DocWindowRecord* doc, const LineRecord* line) {
    DrawingRecord* d = doc->drawing;
    Float64 dist = PointDistance(line->x1, line->y1, d->toolInput.cursorX, d->toolInput.cursorY);
    Float64 length = PointDistance(line->x1, line->y1, line->x2, line->y2);
    if (dist < length / 3)
        SetCursor(doc, line->x1, line->y1);
    else if (dist > 2 * length / 3)
        SetCursor(doc, line->x2, line->y2);
    else
        SetCursor(doc, (line->x1 + line->x2) / 2, (line->y1 + line->y2) / 2);
}

void SnapToArcPoint(DocWindowRecord* doc, const ArcRecord* arc) {
    DrawingRecord* d = doc->drawing;
    // A full circle from 0 to 360 snaps to its centre.
    if (arc->startAngle == 0 && arc->endAngle == 360) {
        SetCursor(doc, arc->cx, arc->cy);
        return;
    }
    Float64 angle =
        Atan2Positive(d->toolInput.cursorY - arc->cy, d->toolInput.cursorX - arc->cx) / kDegreesToRadians;
    Float64 start = arc->startAngle, end = arc->endAngle;
    // An arc that crosses 0 is unrolled. For start 300 and end 30, end becomes 390 and a cursor
    // angle of 10 becomes 370. That gives a sweep of 90 and a position of 70 along it, past two
    // thirds, so the point is the end; the midpoint would be at 345.
    if (end < start) {
        end += 360;
        if (angle < start) angle += 360;
    }
    Float64 sweep = end - start, along = angle - start;
    // The same thirds rule as for lines, applied to angles.
    Float64 at = along < sweep / 3 ? start : along > 2 * sweep / 3 ? end : (start + end) / 2;
    Float64 x, y;
    PolarPoint(arc->cx, arc->cy, arc->radius, at, &x, &y);
    SetCursor(doc, x, y);
}

// Element kinds are tried in order: lines, arcs, texts, symbol instances, polylines. The scale of
// the pick is recorded only for lines and arcs.
Boolean SnapToElementPoint(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    ToolStateRecord* t = ToolStateOf(doc);
    if (PickLine(doc, kPickFind, true, false, nullptr)) {
        t->lastPickedScale = d->cursors.lineCursor->scaleFactor;
        SnapToLinePoint(doc, d->cursors.lineCursor);
        return true;
    }
    if (PickArc(doc, kPickFind, true, false, nullptr)) {
        t->lastPickedScale = d->cursors.arcCursor->scaleFactor;
        SnapToArcPoint(doc, d->cursors.arcCursor);
        return true;
    }
    if (PickText(doc, kPickFind, false)) {
        const TextRecord* text = d->cursors.textCursor;
        // textSecondPoint chooses the text's second point over its insertion point.
        if (t->textSecondPoint)
            SetCursor(doc, text->x2, text->y2);
        else
            SetCursor(doc, text->x, text->y);
        return true;
    }
    if (PickSymbolInstance(doc, kPickFind, false, true, nullptr)) {
        SetCursor(doc, d->cursors.instanceCursor->x, d->cursors.instanceCursor->y);
        return true;
    }
    if (PickPolyline(doc, kPickFind, kWantAllPolylines, false)) {
        const PolylineRecord* p = d->cursors.polylineCursor;
        // Only ellipse polylines with at least two stored points give a point: the midpoint of the
        // first two. A hit on any other polyline fails without trying further.
        if (p->kind != kPolylineEllipse || p->points == nullptr || p->pointCount < 2 ||
            GetHandleSize(p->points) < Size(4 * sizeof(Float64)))
            return false;
        const Float64* xy = reinterpret_cast<const Float64*>(*p->points);
        SetCursor(doc, (xy[0] + xy[2]) / 2, (xy[1] + xy[3]) / 2);
        return true;
    }
    return false;
}
