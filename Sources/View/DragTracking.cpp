// Tracking loops over the polling calls, so queued drags drive them as a user's hand would. One loop
// follows the mouse for all of them; each tracker says what its shape is for an offset and how it
// is shown.
#include "View/DragTracking.h"

#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Other/MathPrimitives.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Model/GridSnap.h"
#include "View/ViewStrokes.h"
#include "View/WorldPrimitives.h"

#include <cmath>

namespace {

// The circle preview is a polygon of 72 chords, each spanning 5 degrees.
constexpr int kCircleChords = 72;

bool SamePoint(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

// Follows the mouse from where it is until the button is up. update(dx, dy) makes the shape for the
// mouse's offset in drawing units (y up); draw() shows it in XOR, so drawing it again takes it away.
// A cursor id below 0 leaves the cursor as it is. True when the mouse ended elsewhere.
template <typename Update, typename Draw>
bool FollowMouse(DocWindowRecord* doc, SInt16 cursor, Update update, Draw draw) {
    // Without a window or a drawing, it returns false before the cursor or the port is touched, so
    // callers keep their values.
    if (doc == nullptr || doc->window == nullptr || doc->drawing == nullptr) return false;
    DrawingRecord* d = doc->drawing;
    if (cursor >= 0) SetCursorById(cursor);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    // Read once: the scale stays fixed for the drag, and the paint mode is restored after the XOR
    // drawing.
    const Float64 s = d->view.unitsPerPixel;
    const SInt16 mode = d->output.paintMode;
    // From the press to the release, however late the loop looks: on a busy machine the button may be
    // up before it first does.
    Point start, now;
    GetPressMouse(&start);
    now = start;
    // The pixel offset from the press becomes drawing units, with v flipped because the screen
    // counts down. At 0.5 units per pixel, a mouse 10 px right and 4 px down gives update(5, -2).
    auto follow = [&](Point p) { update((p.h - start.h) * s, -(p.v - start.v) * s); };
    // update(0, 0) gives the shape a value before the first draw shows it.
    follow(start);
    SetPaintMode(doc, kPaintXor);
    draw();
    // Each pass erases the old shape with a second XOR draw, updates, then draws the new one, so
    // exactly one copy is on screen between passes.
    while (WaitForMouseMove(doc)) {
        Point m;
        GetMouse(&m);
        // An unchanged pixel position costs no erase and redraw, which would only flicker.
        if (SamePoint(m, now)) continue;
        draw();
        now = m;
        follow(now);
        draw();
    }
    // This last draw erases the shape left on screen, so the window shows what it did before the
    // drag.
    draw();
    SetPaintMode(doc, mode);
    // The release may come where no move was read.
    Point last;
    GetReleaseMouse(&last);
    // The release point updates the shape without drawing it, because XOR drawing has ended; the
    // callers read their results from the state the update left.
    if (!SamePoint(last, now)) {
        now = last;
        follow(now);
    }
    SetPort(saved);
    // It compares pixels only: a drag that comes back to the press point counts as not moved, and
    // callers then write nothing.
    return !SamePoint(now, start);
}

void Snap(DocWindowRecord* doc, Float64* x, Float64* y) {
    SnapToGrid(doc, x, y);
}

// The key is read at each update, so pressing or releasing Shift mid-drag switches stepping at
// once.
bool ShiftDown() {
    return (GetCurrentKeyModifiers() & shiftKey) != 0;
}

// This is a counterclockwise turn in y-up drawing units: (1, 0) about the origin by pi/2 gives (0,
// 1).
void Turn(Float64* x, Float64* y, Float64 cx, Float64 cy, Float64 radians) {
    Float64 c = std::cos(radians), s = std::sin(radians);
    Float64 u = *x - cx, v = *y - cy;
    *x = cx + c * u - s * v;
    *y = cy + s * u + c * v;
}

void TurnQuad(Float64 q[8], Float64 cx, Float64 cy, Float64 radians) {
    for (int i = 0; i < 4; ++i)
        Turn(&q[2 * i], &q[2 * i + 1], cx, cy, radians);
}

void CopyQuad(Float64 to[8], const Float64 from[8]) {
    for (int i = 0; i < 8; ++i)
        to[i] = from[i];
}

void DrawCircleChords(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 r) {
    // The negated test also rejects a NaN radius.
    if (!(r > 0)) return;
    for (int i = 0; i < kCircleChords; ++i) {
        Float64 a = kTwoPi * i / kCircleChords, b = kTwoPi * (i + 1) / kCircleChords;
        DrawWorldLine(doc, cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b),
                      cy + r * std::sin(b));
    }
}

// The corner for the mouse m: free, or on the rectangle of the fixed corner with the given
// width / height, the nearer of the two candidates (the first on a tie).
void CornerFor(Float64 mx, Float64 my, Float64 fx, Float64 fy, Boolean proportional, Float64 q, Float64* x,
               Float64* y) {
    // The corner is free when the rectangle is not proportional or when q (width over height) is
    // not a positive finite number.
    if (!proportional || !(q > 0) || !std::isfinite(q)) {
        *x = mx, *y = my;
        return;
    }
    Float64 sx = mx < fx ? -1.0 : 1.0, sy = my < fy ? -1.0 : 1.0;
    // Candidate a keeps the mouse's x and takes its height from the width; candidate b keeps the
    // mouse's y and takes its width from the height. With the fixed corner at (0, 0), the mouse at
    // (4, 1) and q = 2, a is (4, 2) at squared distance 1 and b is (2, 1) at 4, so a wins.
    Float64 ax = mx, ay = fy + sy * std::fabs(mx - fx) / q;
    Float64 bx = fx + sx * std::fabs(my - fy) * q, by = my;
    Float64 da = (ax - mx) * (ax - mx) + (ay - my) * (ay - my);
    Float64 db = (bx - mx) * (bx - mx) + (by - my) * (by - my);
    if (da <= db)
        *x = ax, *y = ay;
    else
        *x = bx, *y = by;
}

// Corner k of the quadrilateral turned about (cx, cy) so that it points where the mouse took it. The
// coordinate bar shows the corner's direction from the centre, or about a pivot the element's angle
// (baseAngle) with the turn added.
bool RotateQuad(DocWindowRecord* doc, SInt16 cursor, Float64 cx, Float64 cy, Float64 q[8], SInt16 k,
                Float64* turned, bool aboutPivot, Float64 baseAngle) {
    if (k < 0 || k > 3) return false;
    const Float64 kx = q[2 * k], ky = q[2 * k + 1];
    // This is corner k's starting direction from the centre; the turn is measured against it.
    const Float64 from = std::atan2(ky - cy, kx - cx) * kRadiansToDegrees;
    Float64 shown[8], turn = 0;
    CopyQuad(shown, q);
    bool moved = FollowMouse(
        doc, cursor,
        [&](Float64 dx, Float64 dy) {
            Float64 phi = std::atan2(ky + dy - cy, kx + dx - cx) * kRadiansToDegrees;
            // Shift snaps the corner's absolute direction to a 15-degree step, not the turn
            // itself, so the turn may be any amount.
            if (ShiftDown()) phi = RotationStep(phi);
            turn = phi - from;
            // Starting again from q at each update keeps turns from piling up rounding error.
            CopyQuad(shown, q);
            TurnQuad(shown, cx, cy, turn * kDegreesToRadians);
            // About a pivot the bar shows the element's resulting angle; otherwise it shows the
            // corner's direction.
            gDocumentHooks.showCoordValue(doc, aboutPivot ? NormalizeAngle(baseAngle + turn) : phi);
        },
        [&] {
            FrameQuad(doc, shown);
            if (aboutPivot) DrawWorldLine(doc, cx, cy, shown[2 * k], shown[2 * k + 1]);
        });
    // The coordinate bar is restored whether or not the drag is kept.
    gDocumentHooks.restoreCoordBar();
    // Without movement, or with a non-finite turn, q and *turned stay as they were.
    if (!moved || !std::isfinite(turn)) return false;
    CopyQuad(q, shown);
    *turned = turn;
    return true;
}

// One value of the rectangle (x1, y1, x2, y2) follows the mouse: an x (index 0 or 2) or a y (1 or 3),
// snapped as the point on that side's middle.
bool TrackBoxSide(DocWindowRecord* doc, Float64 box[4], int side, SInt16 cursor) {
    const bool isX = side % 2 == 0;
    // Across is the middle of the other axis, so snapping acts on the side's midpoint. For the box
    // (0, 0, 10, 4) and side 2, the point followed starts at (10, 2).
    const Float64 start = box[side], across = isX ? (box[1] + box[3]) / 2 : (box[0] + box[2]) / 2;
    Float64 shown[4] = {box[0], box[1], box[2], box[3]};
    bool moved = FollowMouse(
        doc, cursor,
        [&](Float64 dx, Float64 dy) {
            Float64 x = isX ? start + dx : across, y = isX ? across : start + dy;
            Snap(doc, &x, &y);
            shown[side] = isX ? x : y;
        },
        [&] { DrawWorldRect(doc, shown[0], shown[1], shown[2], shown[3]); });
    // Only the tracked value is written back; the other three stay as given.
    if (moved) box[side] = shown[side];
    return moved;
}

} // namespace

// The press point is read with the window's port current, and the caller's port is restored.
Point MouseInDrawing(DocWindowRecord* doc, Float64* x, Float64* y) {
    const DrawingRecord* d = doc->drawing;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    Point mouse;
    GetPressMouse(&mouse);
    SetPort(saved);
    *x = mouse.h * d->view.unitsPerPixel + d->view.originX;
    *y = (d->view.viewHeight - mouse.v) * d->view.unitsPerPixel + d->view.originY;
    return mouse;
}

Float64 RotationStep(Float64 degrees) {
    // It rounds to the nearest multiple of 15, with halves going up: 7.5 gives 15, -7.5 gives 0
    // and 22 gives 15.
    return std::floor((degrees + 7.5) / 15.0) * 15.0;
}

void FrameQuad(DocWindowRecord* doc, const Float64 c[8]) {
    for (int i = 0; i < 4; ++i) {
        // The index wraps, so corner 3 joins back to corner 0 and closes the outline.
        int j = (i + 1) % 4;
        DrawWorldLine(doc, c[2 * i], c[2 * i + 1], c[2 * j], c[2 * j + 1]);
    }
}

Boolean TrackDragOffset(DocWindowRecord* doc, SInt16 cursorId, Float64 fixedX, Float64 fixedY, Float64* x,
                        Float64* y, Boolean proportional, Float64 ratio) {
    const Float64 startX = *x, startY = *y;
    Float64 cx = startX, cy = startY;
    bool moved = FollowMouse(
        doc, cursorId,
        [&](Float64 dx, Float64 dy) {
            Float64 mx = startX + dx, my = startY + dy;
            Snap(doc, &mx, &my);
            // The mouse point is snapped before the proportional rule picks the corner, so with a
            // ratio the corner itself may lie off the grid.
            CornerFor(mx, my, fixedX, fixedY, proportional, ratio, &cx, &cy);
        },
        [&] { DrawWorldRect(doc, fixedX, fixedY, cx, cy); });
    // The free corner is written only on a real move; the fixed corner is never changed.
    if (moved) *x = cx, *y = cy;
    return moved;
}

Boolean TrackPointDrag(DocWindowRecord* doc, Float64* x, Float64* y, Float64 anchorX, Float64 anchorY) {
    const Float64 startX = *x, startY = *y;
    Float64 px = startX, py = startY;
    bool moved = FollowMouse(
        doc, kArrowCursorId,
        [&](Float64 dx, Float64 dy) {
            px = startX + dx, py = startY + dy;
            Snap(doc, &px, &py);
        },
        [&] { DrawWorldLine(doc, anchorX, anchorY, px, py); });
    if (moved) *x = px, *y = py;
    return moved;
}

Boolean TrackVertexDrag(DocWindowRecord* doc, Float64* x, Float64* y, Float64 anchor1X, Float64 anchor1Y,
                        Float64 anchor2X, Float64 anchor2Y) {
    const Float64 startX = *x, startY = *y;
    Float64 px = startX, py = startY;
    bool moved = FollowMouse(
        doc, kArrowCursorId,
        [&](Float64 dx, Float64 dy) {
            px = startX + dx, py = startY + dy;
            Snap(doc, &px, &py);
        },
        [&] {
            DrawWorldLine(doc, anchor1X, anchor1Y, px, py);
            DrawWorldLine(doc, px, py, anchor2X, anchor2Y);
        });
    if (moved) *x = px, *y = py;
    return moved;
}

Boolean TrackLineMove(DocWindowRecord* doc, Float64 grabX, Float64 grabY, Float64 line[4]) {
    const Float64 d1 = (grabX - line[0]) * (grabX - line[0]) + (grabY - line[1]) * (grabY - line[1]);
    const Float64 d2 = (grabX - line[2]) * (grabX - line[2]) + (grabY - line[3]) * (grabY - line[3]);
    // The end nearer the grab point is followed, and a tie takes the first end.
    const int near = d2 < d1 ? 2 : 0;
    Float64 shown[4] = {line[0], line[1], line[2], line[3]};
    bool moved = FollowMouse(
        doc, kMoveCursor,
        [&](Float64 dx, Float64 dy) {
            // The grabbed end, not the grab point, lands on the grid, and the whole line moves by
            // that end's snapped displacement.
            Float64 nx = line[near] + dx, ny = line[near + 1] + dy;
            Snap(doc, &nx, &ny);
            Float64 mx = nx - line[near], my = ny - line[near + 1];
            shown[0] = line[0] + mx, shown[1] = line[1] + my, shown[2] = line[2] + mx,
            shown[3] = line[3] + my;
        },
        [&] { DrawWorldLine(doc, shown[0], shown[1], shown[2], shown[3]); });
    if (moved)
        for (int i = 0; i < 4; ++i)
            line[i] = shown[i];
    return moved;
}

Boolean TrackQuadMove(DocWindowRecord* doc, Float64 corners[8], Boolean snapCentre) {
    Float64 rx = corners[0], ry = corners[1];
    if (snapCentre) {
        // With snapCentre the mean of the four corners is the point snapped; otherwise corner 0
        // is.
        rx = (corners[0] + corners[2] + corners[4] + corners[6]) / 4;
        ry = (corners[1] + corners[3] + corners[5] + corners[7]) / 4;
    }
    Float64 shown[8];
    CopyQuad(shown, corners);
    bool moved = FollowMouse(
        doc, kMoveCursor,
        [&](Float64 dx, Float64 dy) {
            Float64 nx = rx + dx, ny = ry + dy;
            Snap(doc, &nx, &ny);
            for (int i = 0; i < 4; ++i)
                shown[2 * i] = corners[2 * i] + (nx - rx), shown[2 * i + 1] = corners[2 * i + 1] + (ny - ry);
        },
        [&] { FrameQuad(doc, shown); });
    if (moved) CopyQuad(corners, shown);
    return moved;
}

Boolean TrackBoxMove(DocWindowRecord* doc, Float64 box[4], Boolean circle) {
    // A circle moves by its box centre and otherwise by the first corner. The chord preview takes
    // its radius from the box width alone.
    const Float64 rx = circle ? (box[0] + box[2]) / 2 : box[0], ry = circle ? (box[1] + box[3]) / 2 : box[1];
    Float64 shown[4] = {box[0], box[1], box[2], box[3]};
    bool moved = FollowMouse(
        doc, kMoveCursor,
        [&](Float64 dx, Float64 dy) {
            Float64 nx = rx + dx, ny = ry + dy;
            Snap(doc, &nx, &ny);
            Float64 mx = nx - rx, my = ny - ry;
            shown[0] = box[0] + mx, shown[1] = box[1] + my, shown[2] = box[2] + mx, shown[3] = box[3] + my;
        },
        [&] {
            DrawWorldRect(doc, shown[0], shown[1], shown[2], shown[3]);
            if (circle)
                DrawCircleChords(doc, (shown[0] + shown[2]) / 2, (shown[1] + shown[3]) / 2,
                                 std::fabs(shown[2] - shown[0]) / 2);
        });
    if (moved)
        for (int i = 0; i < 4; ++i)
            box[i] = shown[i];
    return moved;
}

Boolean TrackFramedMove(DocWindowRecord* doc, Float64* refX, Float64* refY, const Float64 box[4],
                        Boolean snapBoxCorner) {
    // The box is only shown moved and is never changed. The snapped offset of either its first
    // corner or the reference point is added to the reference point.
    const Float64 sx = snapBoxCorner ? box[0] : *refX, sy = snapBoxCorner ? box[1] : *refY;
    Float64 mx = 0, my = 0;
    bool moved = FollowMouse(
        doc, kMoveCursor,
        [&](Float64 dx, Float64 dy) {
            Float64 nx = sx + dx, ny = sy + dy;
            Snap(doc, &nx, &ny);
            mx = nx - sx, my = ny - sy;
        },
        [&] { DrawWorldRect(doc, box[0] + mx, box[1] + my, box[2] + mx, box[3] + my); });
    if (moved) *refX += mx, *refY += my;
    return moved;
}

Boolean TrackBoxWidth(DocWindowRecord* doc, Float64 box[4], Boolean secondSide) {
    // Index 2 is the second x, 0 the first.
    return TrackBoxSide(doc, box, secondSide ? 2 : 0, kWidthCursor);
}

Boolean TrackBoxHeight(DocWindowRecord* doc, Float64 box[4], Boolean secondSide) {
    // Index 3 is the second y, 1 the first.
    return TrackBoxSide(doc, box, secondSide ? 3 : 1, kHeightCursor);
}

Boolean TrackQuadRotation(DocWindowRecord* doc, Float64 corners[8], SInt16 k, Float64* turned) {
    // The turn is about the mean of the four corners, and the bar shows the corner's absolute
    // direction.
    const Float64 cx = (corners[0] + corners[2] + corners[4] + corners[6]) / 4;
    const Float64 cy = (corners[1] + corners[3] + corners[5] + corners[7]) / 4;
    return RotateQuad(doc, kRotateCursor, cx, cy, corners, k, turned, false, 0);
}

Boolean TrackRotationAboutPivot(DocWindowRecord* doc, Float64 pivotX, Float64 pivotY, Float64 corners[8],
                                SInt16 k, Float64 baseAngle, Float64* turned) {
    Float64 q[8];
    // Corners are stored relative to the pivot. They are made absolute for tracking and returned
    // relative, and they stay unchanged when nothing is kept.
    for (int i = 0; i < 4; ++i)
        q[2 * i] = corners[2 * i] + pivotX, q[2 * i + 1] = corners[2 * i + 1] + pivotY;
    if (!RotateQuad(doc, kRotateCursor, pivotX, pivotY, q, k, turned, true, baseAngle)) return false;
    for (int i = 0; i < 4; ++i)
        corners[2 * i] = q[2 * i] - pivotX, corners[2 * i + 1] = q[2 * i + 1] - pivotY;
    return true;
}

Boolean TrackFreeOffset(DocWindowRecord* doc, SInt16 cursorId, OffsetFeedback feedback, const void* user,
                        Float64* dx, Float64* dy) {
    Float64 mx = 0, my = 0;
    bool moved = FollowMouse(
        doc, cursorId, [&](Float64 ox, Float64 oy) { mx = ox, my = oy; },
        [&] { feedback(doc, mx, my, user); });
    if (moved) *dx = mx, *dy = my;
    return moved;
}

Boolean TrackRotatedShape(DocWindowRecord* doc, Float64 corners[8], SInt16 side) {
    if (side < 0 || side > 3) return false;
    const Float64 ox = corners[0], oy = corners[1];
    // Theta is the direction of side 0, from corner 0 to corner 1. Side k runs from corner k to
    // corner k + 1.
    const Float64 theta = std::atan2(corners[3] - oy, corners[2] - ox);
    const int a = side, b = (side + 1) % 4;
    // The side's middle is where the mouse took hold of it.
    const Float64 gx = (corners[2 * a] + corners[2 * b]) / 2,
                  gy = (corners[2 * a + 1] + corners[2 * b + 1]) / 2;
    Float64 shown[8];
    CopyQuad(shown, corners);
    bool moved = FollowMouse(
        doc, -1,
        [&](Float64 dx, Float64 dy) {
            Float64 mx = gx + dx, my = gy + dy;
            Snap(doc, &mx, &my);
            // Each update starts from the original corners and turns them into the shape's own
            // axes, where each side is level or upright.
            CopyQuad(shown, corners);
            // In the shape's own axes about corner 0: sides 0 and 2 take the mouse's y, 1 and 3 its x.
            TurnQuad(shown, ox, oy, -theta);
            Turn(&mx, &my, ox, oy, -theta);
            const int axis = side % 2 == 0 ? 1 : 0;
            shown[2 * a + axis] = axis ? my : mx;
            shown[2 * b + axis] = axis ? my : mx;
            // It turns back by theta, so the moved side keeps the shape's angle.
            TurnQuad(shown, ox, oy, theta);
        },
        [&] { FrameQuad(doc, shown); });
    // The corners are replaced only when the mouse ended away from the press point.
    if (moved) CopyQuad(corners, shown);
    return moved;
}
