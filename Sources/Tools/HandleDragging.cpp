// Handle dragging: where the press lies on the element chooses the handle (an end or vertex within 3
// pixels, a corner or an edge's middle within 6, else the element itself), a tracker follows the
// mouse, and the element is replaced (lines, arcs, instances) or changed in place (texts, areas,
// polylines) in one undo step. A drag that ends where it began, or whose result is the element as
// it was, records nothing; an element with coordinates that are not finite and sane is not dragged.
#include "Tools/HandleDragging.h"

#include "Model/DimensionEditing.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Model/Polylines.h"
#include "Model/Selection.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Platform/MemoryManager.h"
#include "View/DragTracking.h"
#include "Tools/Picking.h"
#include "Tools/TextEditing.h"
#include "View/TextElements.h"
#include "Tools/ToolState.h"
#include "View/ElementMoves.h"
#include "Tools/ToolDispatch.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Half the side, in pixels, of the square around an end, vertex or instance corner that counts as
// a press on that point. IsMouseNearPoint turns it into drawing units; at 0.5 units per pixel it
// reaches 1.5 units each way.
constexpr Float64 kPointHandlePixels = 3.0;
// How far inside a frame's side, in pixels, a press counts as near that side. Being near two sides
// makes a corner. The same distance is the reach around the corners and side middles of box-shaped
// polylines.
constexpr Float64 kZonePixels = 6.0;
// How far along a side from its middle, in pixels, the edge handle reaches, once the press is
// within kZonePixels of that side.
constexpr Float64 kEdgeMiddlePixels = 3.0;
// Chords drawn for an ellipse outline during a move, so each chord spans 5 degrees.
constexpr int kEllipseChords = 72;
// Beyond a million kilometres a coordinate is taken for damage, not for a drawing.
constexpr Float64 kLargestDraggedCoordinate = 1e12;

// NaN and infinities fail isfinite, so every non-finite value is refused as well as any beyond the
// bound.
bool Usable(Float64 v) {
    return std::isfinite(v) && std::fabs(v) <= kLargestDraggedCoordinate;
}

// With n of zero nothing is tested and the result is true.
bool AllUsable(const Float64* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!Usable(v[i])) return false;
    return true;
}

// Exact comparison with no tolerance, so any shift, however small, counts as a change.
bool SameValues(const Float64* a, const Float64* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The mouse where the press is, in window pixels and drawing units; the tool's cursor point and
// pick box are set there, so the finders test what the handles test.
struct Mouse {
    // The press in window pixels, vertical counted from the top, as PixelV gives it.
    Point pixel;
    // The press in drawing units, as MouseInDrawing reports it.
    Float64 x, y;
};

// MouseInDrawing gives the pixel and the drawing point. The vertical pixel is then counted up from
// the bottom of the view before MouseToWorld, which sets the tool's cursor point and pick box for
// the Pick calls that follow.
Mouse ReadMouse(DocWindowRecord* doc) {
    Mouse m{};
    m.pixel = MouseInDrawing(doc, &m.x, &m.y);
    MouseToWorld(doc, m.pixel.h, SInt16(doc->drawing->view.viewHeight - m.pixel.v));
    return m;
}

// Every drag entry refuses to run unless the window, its drawing and its settings are all present,
// since the pixel conversions and tracking read them.
bool CanDrag(DocWindowRecord* doc) {
    return doc != nullptr && doc->window != nullptr && doc->drawing != nullptr && doc->settings != nullptr;
}

// Window pixels (not rounded) of a drawing point.
Float64 PixelH(const DocWindowRecord* doc, Float64 x) {
    const DrawingRecord* d = doc->drawing;
    return (x - d->view.originX) / d->view.unitsPerPixel;
}
// Drawing y grows upward and window pixels grow downward, so the offset is taken from viewHeight.
// With viewHeight 400, originY 0 and 1 unit per pixel, y = 100 lies at pixel 300.
Float64 PixelV(const DocWindowRecord* doc, Float64 y) {
    const DrawingRecord* d = doc->drawing;
    return d->view.viewHeight - (y - d->view.originY) / d->view.unitsPerPixel;
}

// The test is made in drawing units on a square, not a circle. The reach works out to
// kPointHandlePixels pixels times unitsPerPixel, so it keeps its on-screen size at any zoom.
bool IsMouseNearPoint(const DocWindowRecord* doc, const Mouse& m, Float64 x, Float64 y) {
    Float64 reach = 2 * kPointHandlePixels * doc->drawing->view.unitsPerPixel * 0.5;
    return std::fabs(m.x - x) <= reach && std::fabs(m.y - y) <= reach;
}

// The test is made in unrounded pixels on a square kZonePixels wide each way, unlike the rounded
// frame sides in HitFrame.
bool NearInPixels(const DocWindowRecord* doc, const Mouse& m, Float64 x, Float64 y, Float64 pixels) {
    return std::fabs(m.pixel.h - PixelH(doc, x)) <= pixels && std::fabs(m.pixel.v - PixelV(doc, y)) <= pixels;
}

// Where the press lies on an axis-parallel frame (x1, y1, x2, y2 with x1 < x2, y1 < y2).
enum class Zone { outside, corner, leftEdge, rightEdge, topEdge, bottomEdge, body };
// Which handle of a frame the press hit. left and top only mean something when zone is corner.
struct FrameHit {
    Zone zone = Zone::outside;
    bool left = false, top = false; // which corner
};

// The frame's sides are rounded to whole pixels. box[3], the larger y, gives the top pixel t
// because pixels grow downward. A press on a side still counts as inside. On a frame spanning
// pixels 100..200 across and 50..150 down, a press at (103, 52) is the left top corner, (103, 100)
// is the left edge and (103, 110) is the body.
FrameHit HitFrame(const DocWindowRecord* doc, const Mouse& m, const Float64 box[4], bool edges) {
    FrameHit hit;
    const Float64 l = std::round(PixelH(doc, box[0])), r = std::round(PixelH(doc, box[2]));
    const Float64 t = std::round(PixelV(doc, box[3])), b = std::round(PixelV(doc, box[1]));
    const Float64 h = m.pixel.h, v = m.pixel.v;
    // Outside the frame: no handle, and callers treat this as a press not on the element.
    if (h < l || h > r || v < t || v > b) return hit;
    const bool nearLeft = h <= l + kZonePixels, nearRight = h >= r - kZonePixels;
    const bool nearTop = v <= t + kZonePixels, nearBottom = v >= b - kZonePixels;
    // Corners are tested before edges. On a frame narrower than twelve pixels, both near flags can
    // be set; left and top then win.
    if ((nearLeft || nearRight) && (nearTop || nearBottom)) {
        hit.zone = Zone::corner;
        hit.left = nearLeft;
        hit.top = nearTop;
        return hit;
    }
    // A press inside the frame that hits no corner is the body. Without edges, as for arcs, that
    // is the only other handle.
    hit.zone = Zone::body;
    if (!edges) return hit;
    // An edge handle needs the press near a side and within kEdgeMiddlePixels of that side's
    // middle. When both a vertical and a horizontal side are near, the left or right edge is tried
    // first.
    if ((nearLeft || nearRight) && std::fabs(v - (t + b) / 2) <= kEdgeMiddlePixels)
        hit.zone = nearLeft ? Zone::leftEdge : Zone::rightEdge;
    else if ((nearTop || nearBottom) && std::fabs(h - (l + r) / 2) <= kEdgeMiddlePixels)
        hit.zone = nearTop ? Zone::topEdge : Zone::bottomEdge;
    return hit;
}

// A corner of the frame follows the mouse, the opposite one stays; the new frame, ordered.
bool DragFrameCorner(DocWindowRecord* doc, const FrameHit& hit, Float64 box[4], Boolean proportional,
                     Float64 ratio) {
    // cx, cy is the corner that follows the mouse and fx, fy the fixed opposite one. A top corner
    // takes box[3], the larger y, to match HitFrame's pixel flip.
    Float64 cx = hit.left ? box[0] : box[2], cy = hit.top ? box[3] : box[1];
    const Float64 fx = hit.left ? box[2] : box[0], fy = hit.top ? box[1] : box[3];
    // The cursor shows the diagonal being dragged: the left-top and right-bottom corners share one
    // cursor, and the other two share the other.
    const SInt16 cursor = hit.left == hit.top ? kFallingCornersCursor : kRisingCornersCursor;
    // When the tracker reports no change, box is left untouched and false is returned.
    if (!TrackDragOffset(doc, cursor, fx, fy, &cx, &cy, proportional, ratio)) return false;
    // A corner dragged past the fixed one still gives an ordered box. Fixed (0,0) with the corner
    // dropped at (-5,3) gives x from -5 to 0 and y from 0 to 3.
    box[0] = std::min(fx, cx), box[2] = std::max(fx, cx);
    box[1] = std::min(fy, cy), box[3] = std::max(fy, cy);
    return true;
}

// Corner, edge-middle or body drag of a frame; resized tells which.
bool DragFrame(DocWindowRecord* doc, const FrameHit& hit, Float64 box[4], Boolean proportional, Float64 ratio,
               bool* resized) {
    *resized = hit.zone != Zone::body;
    // Stays false for the outside zone, so the caller sees no change.
    bool moved = false;
    switch (hit.zone) {
    // DragFrameCorner orders the box itself, so this case returns before the swaps below.
    case Zone::corner:
        return DragFrameCorner(doc, hit, box, proportional, ratio);
    case Zone::leftEdge:
    case Zone::rightEdge:
        // The flag tells the tracker whether the right or the left side was hit.
        moved = TrackBoxWidth(doc, box, hit.zone == Zone::rightEdge);
        break;
    case Zone::topEdge:
    case Zone::bottomEdge:
        moved = TrackBoxHeight(doc, box, hit.zone == Zone::topEdge);
        break;
    // A move keeps the frame's size and order, so no reordering is needed.
    case Zone::body:
        return TrackBoxMove(doc, box, false);
    case Zone::outside:
        return false;
    }
    // An edge dragged past the opposite side leaves the box reversed, so the swap restores the x1
    // < x2, y1 < y2 rule that HitFrame and HasArea expect.
    if (box[0] > box[2]) std::swap(box[0], box[2]);
    if (box[1] > box[3]) std::swap(box[1], box[3]);
    return moved;
}

// xy holds points pairs of x, y, and at least one point is needed, because the first point seeds
// the box.
void BoundsOf(const Float64* xy, int points, Float64 box[4]) {
    box[0] = box[2] = xy[0];
    box[1] = box[3] = xy[1];
    for (int i = 1; i < points; ++i) {
        box[0] = std::min(box[0], xy[2 * i]), box[2] = std::max(box[2], xy[2 * i]);
        box[1] = std::min(box[1], xy[2 * i + 1]), box[3] = std::max(box[3], xy[2 * i + 1]);
    }
}

// Strict comparisons, so a frame collapsed to a line or a point has no area and is refused.
bool HasArea(const Float64 box[4]) {
    return box[2] > box[0] && box[3] > box[1];
}

// A replacement at the tail of its list: journalled as new, selected, drawn. The line, arc and
// instance lists are linked the same way.
template <typename T> void AppendReplacement(DocWindowRecord* doc, T* head, T* copy, SInt16 kind) {
    // The copy becomes the new tail, so it must not keep the old element's link.
    copy->next = nullptr;
    // Cleared so that SetSelectedFlag below marks it selected through the drawing, rather than by
    // a copied flag.
    copy->selected = 0;
    copy->marked = 0;
    // head must not be null. The walk finds the present tail, which may be the old element itself.
    T* last = head;
    while (last->next != nullptr)
        last = last->next;
    last->next = copy;
    // The copy is indexed, journalled as a new element (true), selected and then drawn, in that
    // order.
    SpatialIndexAppended(doc, kind, copy);
    RecordUndoElement(doc, copy, true);
    SetSelectedFlag(doc->drawing, &copy->selected, true);
    gDocumentHooks.drawElement(doc, kind, copy);
}

// The copy in place of the element, in one undo step: the copy at the tail, selected and held in
// the tool's slot, the old element removed with its undo record.
template <typename T, typename Remove>
void ReplaceElement(DocWindowRecord* doc, T* head, T* old, T* copy, SInt16 kind, T** slot, Remove remove) {
    // The redraw is requested first and the undo step wraps both the append and the removal, so a
    // single undo brings the old element back.
    RequestRedraw(doc);
    BeginUndoStep(doc);
    AppendReplacement(doc, head, copy, kind);
    // The tool's slot is pointed at the copy before the old element is removed, so the tool state
    // is not left holding the removed element.
    if (slot != nullptr) *slot = copy;
    remove(doc, old);
    EndUndoStep(doc);
}

// The line with new ends in place of the old one. Its flag word and end marks are the old line's,
// given before it is journalled; when its ends are put in order the end marks and the run-on bits
// go with their points.
void ReplaceLine(DocWindowRecord* doc, LineRecord* line, const Float64 ends[4]) {
    // The old ends, used to tell whether the drag changed anything.
    const Float64 old[4] = {line->x1, line->y1, line->x2, line->y2};
    // A cancelled or no-op drag, or one with unusable ends, leaves the line and the undo journal
    // alone.
    if (!AllUsable(ends, 4) || SameValues(ends, old, 4)) return;
    if (ends[0] == ends[2] && ends[1] == ends[3]) return; // no line of no length is made
    // If the clone cannot be made, the line is left as it was.
    LineRecord* copy = CloneLineRecord(line);
    if (copy == nullptr) return;
    copy->x1 = ends[0], copy->y1 = ends[1], copy->x2 = ends[2], copy->y2 = ends[3];
    // When OrderSegmentEnds swaps the ends, the marks and run-on bits are swapped with them. For
    // example, a line with a start mark and an open start keeps both on the same point, now named
    // the end.
    if (OrderSegmentEnds(&copy->x1, &copy->y1, &copy->x2, &copy->y2)) {
        UInt16 f = line->flags;
        f = SetLineEndMarkKind(SetLineStartMarkKind(f, LineEndMarkKind(line->flags)),
                               LineStartMarkKind(line->flags));
        // Both run-on bits are cleared first so that each can be set from the other end's old bit.
        f = UInt16(f & ~(kLineOpenStart | kLineOpenEnd));
        if (line->flags & kLineOpenStart) f |= kLineOpenEnd;
        if (line->flags & kLineOpenEnd) f |= kLineOpenStart;
        copy->flags = f;
    }
    ToolStateRecord* t = ToolStateOf(doc);
    // Without tool state there is no slot to update, but the replacement still happens.
    ReplaceElement(doc, doc->lineHead, line, copy, kLineElement, t ? &t->firstLine : nullptr, RemoveLine);
}

// Draws an outline shifted by dx, dy during a move. A negative last index stands for an ellipse:
// p[0], p[1] are its centre and p[2], p[3] its radii.
void DrawOutlineMoved(DocWindowRecord* doc, Handle outline, Float64 dx, Float64 dy) {
    if (outline == nullptr || GetHandleSize(outline) < Size(kOutlineHeaderSize)) return;
    const SInt16 last = OutlineLastIndex(outline);
    // The number of x, y pairs the handle really holds after its header. It bounds every read
    // below.
    const Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    const Float64* p = OutlinePoints(outline);
    if (last < 0) {
        // An ellipse needs both its centre and its radii pairs.
        if (room < 2) return;
        const Float64 cx = p[0] + dx, cy = p[1] + dy, rx = p[2], ry = p[3];
        for (int i = 0; i < kEllipseChords; ++i) {
            // Chord i runs from angle 5i to 5(i+1) degrees, so chord 0 runs from 0 to 5 degrees.
            Float64 a = kTwoPi * i / kEllipseChords, b = kTwoPi * (i + 1) / kEllipseChords;
            DrawWorldLine(doc, cx + rx * std::cos(a), cy + ry * std::sin(a), cx + rx * std::cos(b),
                          cy + ry * std::sin(b));
        }
        return;
    }
    // The stated point count is clamped to what the handle holds.
    const Size n = std::min(room, Size(last) + 1);
    for (Size i = 0; i + 1 < n; ++i)
        DrawWorldLine(doc, p[2 * i] + dx, p[2 * i + 1] + dy, p[2 * i + 2] + dx, p[2 * i + 3] + dy);
    // The closing side is drawn only for three or more points, since two points already form one
    // segment.
    if (n > 2) DrawWorldLine(doc, p[2 * n - 2] + dx, p[2 * n - 1] + dy, p[0] + dx, p[1] + dy);
}

// The preview callback given to TrackFreeOffset. user is the area being dragged, drawn with its
// outline and each hole shifted.
void DrawAreaMoved(DocWindowRecord* doc, Float64 dx, Float64 dy, const void* user) {
    const AreaRecord* area = static_cast<const AreaRecord*>(user);
    DrawOutlineMoved(doc, area->outline, dx, dy);
    if (area->holes == nullptr || area->lastHoleIndex < 0) return;
    // The hole count is clamped to the handles that the holes block really holds.
    Size holes = std::min(Size(area->lastHoleIndex) + 1, GetHandleSize(area->holes) / Size(sizeof(Handle)));
    for (Size i = 0; i < holes; ++i)
        DrawOutlineMoved(doc, reinterpret_cast<Handle*>(*area->holes)[i], dx, dy);
}

// A missing outline does not block the drag. A handle shorter than its header does. For an ellipse
// only its first two pairs, the centre and radii, are checked.
bool OutlineUsable(Handle outline) {
    if (outline == nullptr) return true;
    if (GetHandleSize(outline) < Size(kOutlineHeaderSize)) return false;
    const SInt16 last = OutlineLastIndex(outline);
    const Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    const Size n = std::min(room, last < 0 ? Size(2) : Size(last) + 1);
    return AllUsable(OutlinePoints(outline), int(2 * n));
}

// The bounds, outline and every stored hole must all be usable before the area may be moved.
bool AreaUsable(const AreaRecord* area) {
    const Float64 box[4] = {area->minX, area->minY, area->maxX, area->maxY};
    if (!AllUsable(box, 4) || !OutlineUsable(area->outline)) return false;
    if (area->holes == nullptr || area->lastHoleIndex < 0) return true;
    Size holes = std::min(Size(area->lastHoleIndex) + 1, GetHandleSize(area->holes) / Size(sizeof(Handle)));
    for (Size i = 0; i < holes; ++i)
        if (!OutlineUsable(reinterpret_cast<Handle*>(*area->holes)[i])) return false;
    return true;
}

// The polyline's points, when it holds at least `needed` of them and all are usable.
Float64* PolylineXY(PolylineRecord* polyline, int needed) {
    // Null unless the points handle exists, the count reaches needed, and the handle is large
    // enough for pointCount pairs.
    if (polyline->points == nullptr || polyline->pointCount < needed) return nullptr;
    if (GetHandleSize(polyline->points) < Size(polyline->pointCount) * Size(2 * sizeof(Float64)))
        return nullptr;
    Float64* p = reinterpret_cast<Float64*>(*polyline->points);
    return AllUsable(p, 2 * polyline->pointCount) ? p : nullptr;
}

// The change to the polyline's points, between its state before and after, as one undo step.
template <typename Change>
void ChangePolyline(DocWindowRecord* doc, PolylineRecord* polyline, Change change) {
    // The state before (false) and after (true) are journalled around the change, so undo and redo
    // each restore one complete set of points.
    BeginUndoStep(doc);
    RecordUndoPolyline(doc, polyline, false);
    change();
    RecordUndoPolyline(doc, polyline, true);
    EndUndoStep(doc);
    RequestRedraw(doc);
}

// A quadrilateral with no area is no ellipse or rectangle.
bool QuadHasArea(const Float64 q[8]) {
    // a is twice the signed shoelace area. The unit square (0,0),(1,0),(1,1),(0,1) gives 2, and
    // four collinear points give 0.
    Float64 a = 0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        a += q[2 * i] * q[2 * j + 1] - q[2 * j] * q[2 * i + 1];
    }
    return std::isfinite(a) && a != 0;
}

// The first four points are the quadrilateral's corners. A press near a corner turns the shape, a
// press near a side's middle reshapes it, and anywhere else moves it. Ellipses are flagged to the
// move tracker.
Boolean DragBoxPolyline(DocWindowRecord* doc, PolylineRecord* polyline, const Mouse& m) {
    Float64* p = PolylineXY(polyline, 4);
    if (p == nullptr) return false;
    Float64 q[8];
    // The drag works on a copy, so p still holds the old corners for the comparison and the
    // journal before the change.
    std::memcpy(q, p, sizeof q);
    bool moved = false, tracked = false;
    // Corners are tested before side middles, and the first hit stops both loops.
    for (SInt16 k = 0; k < 4 && !tracked; ++k)
        if (NearInPixels(doc, m, q[2 * k], q[2 * k + 1], kZonePixels)) {
            Float64 turned = 0;
            moved = TrackQuadRotation(doc, q, k, &turned);
            tracked = true;
        }
    for (SInt16 side = 0; side < 4 && !tracked; ++side) {
        int a = side, b = (side + 1) % 4;
        if (NearInPixels(doc, m, (q[2 * a] + q[2 * b]) / 2, (q[2 * a + 1] + q[2 * b + 1]) / 2, kZonePixels)) {
            moved = TrackRotatedShape(doc, q, side);
            tracked = true;
        }
    }
    if (!tracked) moved = TrackQuadMove(doc, q, polyline->kind == kPolylineEllipse);
    // The shape is written back only when tracking reported a move, the result is usable and
    // different from before, and it still has area.
    if (!moved || !AllUsable(q, 8) || SameValues(q, p, 8) || !QuadHasArea(q)) return false;
    ChangePolyline(doc, polyline,
                   [&] { std::memcpy(reinterpret_cast<Float64*>(*polyline->points), q, sizeof q); });
    return true;
}

// The first two stored points are opposite corners of the picture's frame. Corner drags keep the
// ratio of the picture's own frame: a 200 by 100 picture keeps 2 to 1. Without a picture frame the
// current box's ratio is used, or 1 for a flat box.
Boolean DragPicturePolyline(DocWindowRecord* doc, PolylineRecord* polyline, const Mouse& m) {
    Float64* p = PolylineXY(polyline, 2);
    if (p == nullptr) return false;
    Float64 box[4];
    BoundsOf(p, 2, box);
    FrameHit hit = HitFrame(doc, m, box, true);
    if (hit.zone == Zone::outside) return false;
    Rect frame;
    GetPICTFrame(polyline->picture, &frame);
    const Float64 w = frame.right - frame.left, h = frame.bottom - frame.top;
    const Float64 ratio =
        w > 0 && h > 0 ? w / h : (box[3] > box[1] ? (box[2] - box[0]) / (box[3] - box[1]) : 1.0);
    bool resized = false;
    // proportional is true here, so corner drags keep the ratio. The result must be usable and
    // have area.
    if (!DragFrame(doc, hit, box, true, ratio, &resized) || !AllUsable(box, 4) || !HasArea(box)) return false;
    // Each stored corner keeps its side of the frame.
    const bool firstLeft = p[0] <= p[2], firstLow = p[1] <= p[3];
    const Float64 q[4] = {firstLeft ? box[0] : box[2], firstLow ? box[1] : box[3],
                          firstLeft ? box[2] : box[0], firstLow ? box[3] : box[1]};
    if (SameValues(q, p, 4)) return false;
    ChangePolyline(doc, polyline,
                   [&] { std::memcpy(reinterpret_cast<Float64*>(*polyline->points), q, sizeof q); });
    return true;
}

// Moves the vertex whose index the tool state holds in lastHitVertex; an index outside the points
// is ignored. An end vertex is tracked against its one neighbour, or against itself on a
// single-point polyline. A middle vertex is tracked against both neighbours.
void DragVertex(DocWindowRecord* doc, PolylineRecord* polyline) {
    Float64* p = PolylineXY(polyline, 1);
    ToolStateRecord* t = ToolStateOf(doc);
    if (p == nullptr || t == nullptr) return;
    const SInt16 n = polyline->pointCount, i = t->lastHitVertex;
    if (i < 0 || i >= n) return;
    Float64 x = p[2 * i], y = p[2 * i + 1];
    bool moved;
    if (i == 0)
        moved = TrackPointDrag(doc, &x, &y, p[n > 1 ? 2 : 0], p[n > 1 ? 3 : 1]);
    else if (i == n - 1)
        moved = TrackPointDrag(doc, &x, &y, p[2 * i - 2], p[2 * i - 1]);
    else
        moved = TrackVertexDrag(doc, &x, &y, p[2 * i - 2], p[2 * i - 1], p[2 * i + 2], p[2 * i + 3]);
    // A cancelled drag, an unusable point or an unchanged position records nothing.
    if (!moved || !Usable(x) || !Usable(y) || (x == p[2 * i] && y == p[2 * i + 1])) return;
    // The state before is journalled before the vertex moves.
    ChangePolyline(doc, polyline, [&] {
        Float64* q = reinterpret_cast<Float64*>(*polyline->points);
        q[2 * i] = x, q[2 * i + 1] = y;
    });
}

} // namespace

// True means the press was handled, even when the drag was cancelled or gave no change. False,
// when the press is on neither end and this line is not the one picked, lets the caller try
// something else.
Boolean DragLineHandles(DocWindowRecord* doc, LineRecord* line) {
    if (!CanDrag(doc) || line == nullptr) return false;
    const Float64 old[4] = {line->x1, line->y1, line->x2, line->y2};
    if (!AllUsable(old, 4)) return false;
    const Mouse m = ReadMouse(doc);
    Float64 ends[4] = {old[0], old[1], old[2], old[3]};
    // The start end is tested first, so on a line shorter than the reach, a press near both ends
    // drags the start.
    if (IsMouseNearPoint(doc, m, old[0], old[1])) {
        if (!TrackPointDrag(doc, &ends[0], &ends[1], old[2], old[3])) return true;
    } else if (IsMouseNearPoint(doc, m, old[2], old[3])) {
        if (!TrackPointDrag(doc, &ends[2], &ends[3], old[0], old[1])) return true;
    } else {
        // A body drag needs this very line to be the one PickLine finds under the pick box that
        // ReadMouse set.
        if (!PickLine(doc, kPickFind, false, false, nullptr) || doc->drawing->cursors.lineCursor != line)
            return false;
        if (!TrackLineMove(doc, m.x, m.y, ends)) return true;
    }
    ReplaceLine(doc, line, ends);
    return true;
}

// The circle's bounding square is the frame, with corners and a body but no edges. A corner drag
// is not held square. The new radius comes from the height alone: fixed (0,0) with the corner
// dropped at (14,12) gives centre (7,6) and radius 6.
Boolean DragArcHandles(DocWindowRecord* doc, ArcRecord* arc) {
    if (!CanDrag(doc) || arc == nullptr) return false;
    const Float64 c[3] = {arc->cx, arc->cy, arc->radius};
    // The negated test also refuses a NaN radius.
    if (!AllUsable(c, 3) || !(arc->radius > 0)) return false;
    const Mouse m = ReadMouse(doc);
    Float64 box[4] = {arc->cx - arc->radius, arc->cy - arc->radius, arc->cx + arc->radius,
                      arc->cy + arc->radius};
    FrameHit hit = HitFrame(doc, m, box, false);
    bool moved = false;
    if (hit.zone == Zone::outside)
        return false;
    else if (hit.zone == Zone::corner)
        moved = DragFrameCorner(doc, hit, box, false, 1.0);
    else
        moved = TrackBoxMove(doc, box, true);
    if (!moved || !AllUsable(box, 4)) return false;
    const Float64 n[3] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, std::fabs(box[3] - box[1]) / 2};
    // A zero radius or an unchanged circle makes no replacement.
    if (!(n[2] > 0) || SameValues(n, c, 3)) return false;
    ArcRecord* copy = CloneArcRecord(arc);
    if (copy == nullptr) return false;
    copy->cx = n[0], copy->cy = n[1], copy->radius = n[2];
    ToolStateRecord* t = ToolStateOf(doc);
    ReplaceElement(doc, doc->arcHead, arc, copy, kArcElement, t ? &t->firstArc : nullptr, RemoveArc);
    return true;
}

// Works only on the text PickText finds under the press. A framed text box's corners and edge
// middles resize the box. Otherwise, with the tool's second point active, the reference point is
// dragged, and in every other case the whole text is moved.
Boolean DragTextHandles(DocWindowRecord* doc, TextRecord* text) {
    if (!CanDrag(doc) || text == nullptr) return false;
    const Float64 anchor[4] = {text->x, text->y, text->x2, text->y2};
    // corners holds four x, y pairs, the text's outline; anchor holds its two points.
    if (!AllUsable(text->corners, 8) || !AllUsable(anchor, 4)) return false;
    const Mouse m = ReadMouse(doc);
    if (!PickText(doc, kPickFind, false) || doc->drawing->cursors.textCursor != text) return false;
    ToolStateRecord* t = ToolStateOf(doc);
    const bool atReference = t != nullptr && t->textSecondPoint;
    Float64 box[4];
    BoundsOf(text->corners, 4, box);

    bool tracked = false, changed = false, resized = false;
    if (IsFramedTextBox(text)) {
        FrameHit hit = HitFrame(doc, m, box, true);
        // A press on a framed box's body falls through to the reference or move drag below.
        if (hit.zone != Zone::outside && hit.zone != Zone::body) {
            tracked = true;
            // A resize counts only when tracking changed the box and the box keeps area and usable
            // values.
            changed = DragFrame(doc, hit, box, false, 1.0, &resized) && HasArea(box) && AllUsable(box, 4);
        }
    }
    if (!tracked && atReference) {
        // The reference point alone: the text is laid out again for it, as when the point is typed.
        Float64 x = text->x2, y = text->y2;
        if (!TrackPointDrag(doc, &x, &y, text->corners[0], text->corners[1])) return false;
        if (!Usable(x) || !Usable(y) || (x == text->x2 && y == text->y2)) return false;
        ClearRubberPoints(doc);
        // MoveTextPoint does its own journalling and returns null when it makes nothing, which is
        // reported as not handled.
        return MoveTextPoint(doc, text, x, y, false) != nullptr;
    }
    Float64 dx = 0, dy = 0;
    if (!tracked) {
        Float64 rx = text->x, ry = text->y;
        // The move is tracked from the point given by TextAnchorPoint, but only its offset is
        // applied, so the text and its corners shift alike.
        TextAnchorPoint(text, &rx, &ry);
        const Float64 r0x = rx, r0y = ry;
        changed = TrackFramedMove(doc, &rx, &ry, box, false);
        dx = rx - r0x, dy = ry - r0y;
        changed = changed && (dx != 0 || dy != 0) && Usable(dx) && Usable(dy);
    }
    if (!changed) return false;
    // The box's corners counter-clockwise from lower-left: lower-left, lower-right, upper-right,
    // upper-left.
    Float64 corners[8] = {box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3]};
    // A resize that gives back the same corners records nothing.
    if (resized && SameValues(corners, text->corners, 8)) return false;
    RequestRedraw(doc);
    ClearRubberPoints(doc);
    BeginUndoStep(doc);
    // The text's state before the change is journalled first, and its state after is journalled
    // below.
    RecordUndoText(doc, text, false);
    if (resized) {
        std::memcpy(text->corners, corners, sizeof corners);
        // A box's anchor is its lower-left corner.
        text->x = box[0], text->y = box[1];
    } else {
        text->x += dx, text->y += dy;
        for (int k = 0; k < 4; ++k)
            text->corners[2 * k] += dx, text->corners[2 * k + 1] += dy;
    }
    RecordUndoText(doc, text, true);
    EndUndoStep(doc);
    // The text is drawn after the undo step closes.
    gDocumentHooks.drawElement(doc, kTextElement, text);
    return true;
}

Boolean DragDimensionHandles(DocWindowRecord* doc, DimensionRecord* dimension) {
    if (!CanDrag(doc) || dimension == nullptr) return false;
    // The text position and three frame points, bounded together to give the box that is tracked.
    const Float64 corners[8] = {dimension->textX,    dimension->textY,    dimension->frame[0],
                                dimension->frame[1], dimension->frame[2], dimension->frame[3],
                                dimension->frame[4], dimension->frame[5]};
    if (!AllUsable(corners, 8)) return false;
    // Called for its effect: it sets the cursor point and pick box that PickDimension reads.
    ReadMouse(doc);
    if (!PickDimension(doc, kPickFind, false) || doc->drawing->cursors.dimensionCursor != dimension)
        return false;
    Float64 box[4];
    BoundsOf(corners, 4, box);
    // The lower-left corner of the box is what follows the mouse.
    Float64 x = box[0], y = box[1];
    if (!TrackFramedMove(doc, &x, &y, box, true)) return false;
    if ((x == box[0] && y == box[1]) || !Usable(x) || !Usable(y)) return false;
    // The moved box's centre.
    const Float64 px = x + (box[2] - box[0]) / 2, py = y + (box[3] - box[1]) / 2;
    // MoveDimensionLine's changes fall inside this one undo step. A null result means no dimension
    // was made.
    BeginUndoStep(doc);
    DimensionRecord* made = MoveDimensionLine(doc, dimension, px, py);
    EndUndoStep(doc);
    return made != nullptr;
}

// Moves the whole area, holes included, by the tracked offset. Once this area is the picked one,
// true is returned even when the drag is cancelled or gives no offset.
Boolean DragAreaOutline(DocWindowRecord* doc, AreaRecord* area) {
    if (!CanDrag(doc) || area == nullptr || !AreaUsable(area)) return false;
    ReadMouse(doc);
    if (!PickArea(doc, kPickFind, false) || doc->drawing->cursors.areaCursor != area) return false;
    Float64 dx = 0, dy = 0;
    // The area's outline and holes are previewed through DrawAreaMoved while the mouse moves.
    if (!TrackFreeOffset(doc, kMoveCursor, DrawAreaMoved, area, &dx, &dy)) return true;
    if (!Usable(dx) || !Usable(dy) || (dx == 0 && dy == 0)) return true;
    RequestRedraw(doc);
    BeginUndoStep(doc);
    RecordUndoArea(doc, area, false);
    MoveAreaElement(area, doc, dx, dy);
    RecordUndoArea(doc, area, true);
    EndUndoStep(doc);
    return true;
}

// The frame holds four corner offsets from the placement point. A press near one turns the
// instance about that point. Otherwise the instance must be the one picked, and it is moved with
// its box.
Boolean DragSymbolInstanceHandles(DocWindowRecord* doc, SymbolInstanceRecord* instance) {
    if (!CanDrag(doc) || instance == nullptr) return false;
    const Float64 place[3] = {instance->x, instance->y, instance->angle};
    if (!AllUsable(place, 3) || !AllUsable(instance->frame, 8)) return false;
    const Mouse m = ReadMouse(doc);
    Float64 x = instance->x, y = instance->y, angle = instance->angle;
    bool moved = false, tracked = false;
    // The corners are tested in order, and the first one within reach is the one turned.
    for (SInt16 k = 0; k < 4 && !tracked; ++k)
        if (IsMouseNearPoint(doc, m, x + instance->frame[2 * k], y + instance->frame[2 * k + 1])) {
            Float64 corners[8], turned = 0;
            std::memcpy(corners, instance->frame, sizeof corners);
            tracked = true;
            // Placement scales and then turns, so the box turns by exactly the turn of the angle,
            // mirrored or not.
            moved = TrackRotationAboutPivot(doc, x, y, corners, k, angle, &turned);
            // The turn is added to the old angle and the sum brought into the normal angle range.
            if (moved) angle = NormalizeAngle(angle + turned);
        }
    if (!tracked) {
        if (!PickSymbolInstance(doc, kPickFind, false, true, nullptr) ||
            doc->drawing->cursors.instanceCursor != instance)
            return false;
        Float64 box[4];
        InstanceBox(instance, box);
        moved = TrackFramedMove(doc, &x, &y, box, false);
    }
    const Float64 now[3] = {x, y, angle};
    // A cancelled drag, unusable values or an unchanged placement makes no replacement.
    if (!moved || !AllUsable(now, 3) || SameValues(now, place, 3)) return false;
    SymbolInstanceRecord* copy = CloneSymbolInstanceRecord(instance);
    if (copy == nullptr) return false;
    copy->x = x, copy->y = y, copy->angle = angle;
    // The copy's frame is recomputed for its new place and angle before it is appended and
    // indexed.
    ComputeInstanceFrame(doc, copy);
    // The replacement is held in a local slot and then stored in the tool's pickedOther, not in a
    // per-kind slot.
    SymbolInstanceRecord* held = nullptr;
    ReplaceElement(doc, doc->instanceHead, instance, copy, kSymbolInstanceElement, &held, RemoveInstance);
    if (ToolStateRecord* t = ToolStateOf(doc)) t->pickedOther = held;
    return true;
}

// Only the polyline that PickPolyline finds under the press is dragged. Its kind chooses a box
// drag, a picture frame drag or a vertex drag; other kinds are not dragged.
Boolean DragPolylineHandles(DocWindowRecord* doc, PolylineRecord* polyline) {
    if (!CanDrag(doc) || polyline == nullptr) return false;
    const Mouse m = ReadMouse(doc);
    if (!PickPolyline(doc, kPickFind, kWantAllPolylines, false) ||
        doc->drawing->cursors.polylineCursor != polyline)
        return false;
    switch (polyline->kind) {
    case kPolylineEllipse:
    case kPolylineRoundedRect:
        return DragBoxPolyline(doc, polyline, m);
    case kPolylinePicture:
        return DragPicturePolyline(doc, polyline, m);
    case kPolylineSegments:
    case kPolylineSpline:
    case kPolylineCurve:
    case kPolylineUnexplodable:
        // A vertex drag is not reported as handled.
        DragVertex(doc, polyline);
        // A vertex drag is not reported as handled, even when a vertex moved.
        return false;
    default:
        return false;
    }
}
