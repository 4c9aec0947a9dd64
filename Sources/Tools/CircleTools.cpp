// The circle and arc tools of groups 1 and 2. Every sub-tool ends in one construction circle
// (centre and radius); group 1 adds it as a circle, group 2 goes on to the two angle steps. Steps
// that take a radius or an angle take a typed value, the remembered one on Return in an empty
// field, or a clicked point where the step allows one.
#include "Tools/CircleTools.h"

#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/GeometryKernel.h"
#include "Other/MathPrimitives.h"
#include "Model/Selection.h"
#include "Model/DocumentHooks.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Model/DrawingUnits.h"
#include "Model/DocSettings.h"
#include "Tools/CommandField.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/TangentCircles.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <cmath>

namespace {

// Group 1 ends each construction in a full circle. Any other group goes on to the angle steps.
constexpr SInt16 kCircleGroup = 1;
// The message ids below are shown through ShowErrorStr128 when a construction fails or a radius is
// rejected.
constexpr SInt16 kThreeLinesMessage = 6;
constexpr SInt16 kThreeArcsMessage = 57;
constexpr SInt16 kTwoElementsMessage = 68;
constexpr SInt16 kMixedElementsMessage = 70;
constexpr SInt16 kRadiusMessage = 168;

bool CircleGroup() {
    return CurrentToolGroup() == kCircleGroup;
}

// This factor has no fallback. A zero or non-finite factor makes a typed radius fail the check in
// TakeRadius with message 168.
Float64 DisplayFactor(const DocWindowRecord* doc) {
    return doc->settings->drawingScale * UnitToMillimetres(doc);
}

// A circle is usable only when its centre and radius are finite and the radius is above 0.
bool Usable(Float64 cx, Float64 cy, Float64 r) {
    return std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r) && r > 0;
}

// One arc (or circle) in one undo step; nothing that is not a number reaches the drawing.
bool CreateArc(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 end) {
    // The check comes before BeginUndoStep, so a rejected arc leaves no empty undo step.
    if (!Usable(cx, cy, r) || !std::isfinite(start) || !std::isfinite(end)) return false;
    BeginUndoStep(doc);
    AddArc(doc, cx, cy, r, start, end);
    EndUndoStep(doc);
    return true;
}

// The radius of a value step in millimetres: typed (converted from display units, remembered),
// the remembered one on Return in an empty field; false with message 168 for 0 or less, and
// false without a word when nothing was typed.
bool TakeRadius(ToolStep& s, Float64* mm) {
    // A click is not a radius, so this returns false without a message.
    if (s.typed == 0) return false;
    // Return in an empty field (typed below 0) keeps the remembered radius; typed numbers replace
    // it.
    Float64 shown = s.t->circle.rememberedRadius;
    if (s.typed > 0) GetNumericEntry(s.doc, 0, &shown);
    // The shown value is in display units. For example, typed 5 with a scale of 10 and a unit of 1
    // mm gives 50.
    Float64 r = shown * DisplayFactor(s.doc);
    if (!(r > 0) || !std::isfinite(r)) {
        ShowErrorStr128(kRadiusMessage);
        return false;
    }
    // Only an accepted radius is remembered, and it is kept in display units.
    s.t->circle.rememberedRadius = shown;
    *mm = r;
    return true;
}

void OfferRadius(ToolStep& s) {
    // Presets the field with the remembered radius, so Return in the next step reuses it.
    CommandFieldSetNumber(s.doc, s.t->circle.rememberedRadius);
}

// The construction circle is found: a circle now, or on to the angles of the arc.
void FinishCircle(ToolStep& s, Float64 cx, Float64 cy, Float64 r) {
    // An unusable circle ends the tool without creating anything.
    if (!Usable(cx, cy, r)) {
        Finish(s);
        return;
    }
    // The found circle is kept for the angle steps and for TakeAngle's clicked directions.
    s.t->circle.foundX = cx;
    s.t->circle.foundY = cy;
    s.t->circle.foundRadius = r;
    if (CircleGroup()) {
        CreateArc(s.doc, cx, cy, r, 0, 360);
        Finish(s);
        return;
    }
    // The cursor moves to the centre, which is marked, before the angles are asked.
    s.d->toolInput.cursorX = cx;
    s.d->toolInput.cursorY = cy;
    DrawCurrentPointMark(s.doc);
    DeselectAll(s.doc, false);
    // Step 3 is the start angle. The field is preset to the remembered start angle.
    Next(s, 3);
    CommandFieldSetNumber(s.doc, s.t->circle.rememberedStartAngle);
}

void Highlight(DocWindowRecord* doc, SInt16 kind, void* element, Boolean* selected) {
    // An element that is already selected is neither flagged nor redrawn again.
    if (*selected) return;
    SetSelectedFlag(doc->drawing, selected, 1);
    gDocumentHooks.drawElement(doc, kind, element);
}

// A line first, else an arc; the hit is highlighted. False when neither was hit.
bool PickElement(ToolStep& s, LineRecord** line, ArcRecord** arc) {
    *line = nullptr;
    *arc = nullptr;
    // Lines are tried before arcs, so a line wins where both lie under the click.
    if (PickLine(s.doc, kPickFind, false, false, nullptr)) {
        *line = s.d->cursors.lineCursor;
        Highlight(s.doc, kLineElement, *line, &(*line)->selected);
        return true;
    }
    if (PickArc(s.doc, kPickFind, false, false, nullptr)) {
        *arc = s.d->cursors.arcCursor;
        Highlight(s.doc, kArcElement, *arc, &(*arc)->selected);
        return true;
    }
    return false;
}

// Sub-tool 0: centre and radius.

void CentreStart(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    // Reference point 4 holds the centre for CentreRadius.
    SetRefPointFromCursor(s.doc, 4);
    Next(s, 1);
    OfferRadius(s);
}

void CentreRadius(ToolStep& s) {
    ToolPoint c = RefPoint(s.doc, 4);
    Float64 r = 0;
    if (s.typed != 0) {
        if (!TakeRadius(s, &r)) return;
    } else {
        if (!SnapCursor(s.doc)) return;
        // A clicked radius is the distance from the centre to the snapped point. A click on the
        // centre itself gives 0 and is rejected.
        r = PointDistance(c.x, c.y, s.d->toolInput.cursorX, s.d->toolInput.cursorY);
        if (!(r > 0) || !std::isfinite(r)) {
            ShowErrorStr128(kRadiusMessage);
            return;
        }
        // The clicked radius is remembered in display units: 50 with a factor of 10 is kept as 5.
        s.t->circle.rememberedRadius = r / DisplayFactor(s.doc);
    }
    FinishCircle(s, c.x, c.y, r);
}

// Sub-tool 1: two points and a radius, the centre on the side of a free click.

void TwoPointsFirst(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void TwoPointsSecond(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 2);
    Next(s, 2);
    // Snapping is suspended so the side click lands where it is made. TwoPointsSide restores it.
    SuspendSnapMode(s.doc);
}

void TwoPointsSide(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    RestoreSnapMode(s.doc);
    Next(s, 3);
    OfferRadius(s);
}

void TwoPointsRadius(ToolStep& s) {
    Float64 r;
    if (!TakeRadius(s, &r)) return;
    ToolPoint p1 = RefPoint(s.doc, 1), p2 = RefPoint(s.doc, 2), side = RefPoint(s.doc, 4);
    // This call creates the circle or arc itself from the two points, so this sub-tool has no
    // angle steps in either group.
    CircleThroughTwoPointsWithRadius(s.doc, p1.x, p1.y, p2.x, p2.y, side.x, side.y, r, CircleGroup());
    Finish(s);
}

// Sub-tool 2: diameter.

void DiameterFirst(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void DiameterSecond(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    ToolPoint p = RefPoint(s.doc, 1);
    Float64 x = s.d->toolInput.cursorX, y = s.d->toolInput.cursorY;
    // The centre is the midpoint: ends (0,0) and (10,0) give centre (5,0) and radius 5.
    Float64 cx = (p.x + x) / 2, cy = (p.y + y) / 2, r = PointDistance(cx, cy, x, y);
    // Two equal points span no circle: said as for a radius of 0, and the second point is asked again.
    if (!(r > 0) || !std::isfinite(r)) {
        ShowErrorStr128(kRadiusMessage);
        return;
    }
    FinishCircle(s, cx, cy, r);
}

// Sub-tool 3: three points.

void ThreePointsFirst(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    Next(s, 1);
}

void ThreePointsSecond(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 5);
    Next(s, 2);
}

void ThreePointsThird(ToolStep& s) {
    if (!SnapCursor(s.doc) || !CheckToolValues(s.doc, true)) return;
    ToolPoint a = RefPoint(s.doc, 4), b = RefPoint(s.doc, 5);
    Float64 cx, cy, r;
    // When no circle passes through the three points, the step stays on the third point.
    if (!CircleThroughThreePoints(a.x, a.y, b.x, b.y, s.d->toolInput.cursorX, s.d->toolInput.cursorY, cx, cy,
                                  r))
        return;
    FinishCircle(s, cx, cy, r);
}

// Sub-tool 4: a radius, through a point, touching an element.

void PointTangentPick(ToolStep& s) {
    // The pick fills firstLine or firstArc directly. Reference point 1 keeps the click, which the
    // tangent helpers use.
    if (!PickElement(s, &s.t->firstLine, &s.t->firstArc)) return;
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void PointTangentPoint(ToolStep& s) {
    if (!SnapCursor(s.doc) || !CheckToolValues(s.doc, true)) return;
    SetRefPointFromCursor(s.doc, 2);
    Next(s, 2);
    OfferRadius(s);
}

void FinishTangentPointCircle(ToolStep& s, Float64 radius) {
    ToolPoint pick = RefPoint(s.doc, 1), p = RefPoint(s.doc, 2);
    Float64 cx, cy;
    // Whichever of the first line or arc was set decides the helper. Failure ends the tool without
    // a message.
    Boolean ok = s.t->firstLine != nullptr
                     ? TangentCircleCentreToLine(s.t->firstLine, pick.x, pick.y, p.x, p.y, radius, cx, cy)
                     : TangentCircleCentreToCircle(s.t->firstArc, pick.x, pick.y, p.x, p.y, radius, cx, cy);
    if (ok)
        FinishCircle(s, cx, cy, radius);
    else
        Finish(s);
}

void PointTangentRadius(ToolStep& s) {
    Float64 r;
    if (TakeRadius(s, &r)) FinishTangentPointCircle(s, r);
}

// Sub-tools 5 and 6: the picks of the touched elements, their kinds kept as the combination code.

void TangentFirstPick(ToolStep& s) {
    if (!PickElement(s, &s.t->firstLine, &s.t->firstArc)) return;
    // The combination code has one digit per pick: 100 for a first arc, 10 for a second and 1 for
    // a third. For example, line, arc, arc gives 11 and three lines give 0.
    s.t->circle.combination = s.t->firstArc != nullptr ? 100 : 0;
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

bool TangentSecondPick(ToolStep& s) {
    // The return lets TwoTangentSecond offer the radius only after a successful pick.
    if (!PickElement(s, &s.t->secondLine, &s.t->secondArc)) return false;
    if (s.t->secondArc != nullptr) s.t->circle.combination += 10;
    SetRefPointFromCursor(s.doc, 2);
    Next(s, 2);
    return true;
}

void TwoTangentSecond(ToolStep& s) {
    if (TangentSecondPick(s)) OfferRadius(s);
}

void FinishTangentTwoCircle(ToolStep& s, Float64 radius) {
    ToolStateRecord* t = s.t;
    ToolPoint p1 = RefPoint(s.doc, 1), p2 = RefPoint(s.doc, 2);
    Float64 cx = 0, cy = 0;
    Boolean ok = false;
    // Cases 0, 10, 100 and 110 cover the four pairs of line and arc. Any other code leaves ok
    // false.
    switch (t->circle.combination) {
    case 0:
        ok = TangentCircleCentreToTwoLines(t->firstLine, p1.x, p1.y, t->secondLine, p2.x, p2.y, radius, cx,
                                           cy);
        break;
    case 10:
        ok = TangentCircleCentreToLineAndCircle(t->firstLine, p1.x, p1.y, t->secondArc, p2.x, p2.y, radius,
                                                cx, cy);
        break;
    case 100:
        // The line's click always comes first.
        ok = TangentCircleCentreToLineAndCircle(t->secondLine, p2.x, p2.y, t->firstArc, p1.x, p1.y, radius,
                                                cx, cy);
        break;
    case 110: {
        Float64 ax, ay, bx, by;
        // Two helpers each give a candidate centre, and when both succeed one of them is chosen
        // below.
        Boolean a = TangentCircleCentreToTwoCircleElements(t->firstArc, p1.x, p1.y, t->secondArc, p2.x, p2.y,
                                                           radius, ax, ay);
        Boolean b = TangentCircleCentreToTwoCircles(t->firstArc, t->secondArc, radius, bx, by, p1.x, p1.y);
        if (a && b) {
            // The candidate touching the first arc nearer its click wins; a tie goes to the second.
            auto touchDistance = [&](Float64 x, Float64 y) {
                Float64 xa, ya, xb, yb;
                const ArcRecord* arc = t->firstArc;
                // Measures where a candidate circle meets the first arc, then the distance from
                // there to the first click.
                if (!IntersectCircles(x, y, radius, arc->cx, arc->cy, arc->radius, xa, ya, xb, yb)) {
                    // Touching circles may miss each other by rounding: the point on the line of centres.
                    Float64 d = PointDistance(arc->cx, arc->cy, x, y);
                    // A candidate centred on the arc's centre gets a huge distance, so the other
                    // candidate wins.
                    if (!(d > 0)) return 1e300;
                    // The fallback touch point lies on the line of centres at the arc's radius.
                    // For arc centre (0,0), radius 2 and candidate (5,0) radius 3: d is 5, k is
                    // 0.4, the sign is +1, and the point is (2,0). The sign flips when the arc
                    // lies inside the larger candidate.
                    Float64 k = arc->radius / d, sign = d < radius && radius > arc->radius ? -1.0 : 1.0;
                    xa = arc->cx + sign * k * (x - arc->cx);
                    ya = arc->cy + sign * k * (y - arc->cy);
                }
                return PointDistance(xa, ya, p1.x, p1.y);
            };
            ok = true;
            // The strict comparison sends a tie to the second candidate.
            bool first = touchDistance(ax, ay) < touchDistance(bx, by);
            cx = first ? ax : bx;
            cy = first ? ay : by;
        } else if (a || b) {
            ok = true;
            cx = a ? ax : bx;
            cy = a ? ay : by;
        }
        break;
    }
    default:
        break;
    }
    if (ok) {
        FinishCircle(s, cx, cy, radius);
        return;
    }
    // The tool ends first, then message 68 is shown.
    Finish(s);
    ShowErrorStr128(kTwoElementsMessage);
}

void TwoTangentRadius(ToolStep& s) {
    Float64 r;
    if (TakeRadius(s, &r)) FinishTangentTwoCircle(s, r);
}

void ThreeTangentSecond(ToolStep& s) {
    // No radius is offered; the third pick comes next.
    TangentSecondPick(s);
}

void FinishTangentThreeCircle(ToolStep& s) {
    ToolStateRecord* t = s.t;
    ToolPoint p1 = RefPoint(s.doc, 1), p2 = RefPoint(s.doc, 2), p3 = RefPoint(s.doc, 3);
    Float64 cx = 0, cy = 0, r = 0;
    Boolean ok = false;
    // Message 70 stays unless all three picks are lines or all are arcs.
    SInt16 message = kMixedElementsMessage;
    LineRecord *l1 = t->firstLine, *l2 = t->secondLine, *l3 = t->thirdLine;
    ArcRecord *a1 = t->firstArc, *a2 = t->secondArc, *a3 = t->thirdArc;
    switch (t->circle.combination) {
    case 0:
        ok = CircleTangentToThreeLines(l1, l2, l3, cx, cy, r, p1.x, p1.y);
        message = kThreeLinesMessage;
        break;
    case 1:
        // Each mixed case passes the lines first and the arc last. Each click point stays with its
        // element, so for code 1 the arc's click is p3.
        ok = CircleTangentLinesArc(l1, l2, a3, cx, cy, r, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        break;
    case 10:
        ok = CircleTangentLinesArc(l1, l3, a2, cx, cy, r, p1.x, p1.y, p3.x, p3.y, p2.x, p2.y);
        break;
    case 100:
        ok = CircleTangentLinesArc(l2, l3, a1, cx, cy, r, p2.x, p2.y, p3.x, p3.y, p1.x, p1.y);
        break;
    case 11:
        ok = CircleTangentLineArcs(a2, a3, l1, p2.x, p2.y, p3.x, p3.y, p1.x, p1.y, cx, cy, r);
        break;
    case 101:
        ok = CircleTangentLineArcs(a1, a3, l2, p1.x, p1.y, p3.x, p3.y, p2.x, p2.y, cx, cy, r);
        break;
    case 110:
        ok = CircleTangentLineArcs(a1, a2, l3, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, cx, cy, r);
        break;
    case 111:
        ok = CircleTangentThreeArcs(a1, a2, a3, cx, cy, r, p1.x, p1.y);
        message = kThreeArcsMessage;
        break;
    default:
        break;
    }
    // A solved circle must also be usable before it is kept.
    if (ok && Usable(cx, cy, r)) {
        FinishCircle(s, cx, cy, r);
        return;
    }
    Finish(s);
    ShowErrorStr128(message);
}

void ThreeTangentThird(ToolStep& s) {
    if (!PickElement(s, &s.t->thirdLine, &s.t->thirdArc)) return;
    // The third pick completes the code, and the circle is solved at once without another step.
    if (s.t->thirdArc != nullptr) s.t->circle.combination += 1;
    SetRefPointFromCursor(s.doc, 3);
    FinishTangentThreeCircle(s);
}

// The angle steps of an arc: typed, remembered on Return in an empty field, or the direction from
// the centre to a clicked point.
bool TakeAngle(ToolStep& s, Float64* remembered) {
    if (s.typed > 0) {
        // A typed angle replaces the remembered one and is accepted only if finite.
        GetTypedAngle(s.doc, 0, remembered);
        return std::isfinite(*remembered);
    }
    if (s.typed < 0) return std::isfinite(*remembered);
    if (!SnapCursor(s.doc)) return false;
    Float64 x = s.d->toolInput.cursorX, y = s.d->toolInput.cursorY;
    // A click on the centre gives no direction, so the step waits.
    if (x == s.t->circle.foundX && y == s.t->circle.foundY)
        return false; // no direction from the centre itself
    *remembered = DirectionDegrees(s.t->circle.foundX, s.t->circle.foundY, x, y);
    return true;
}

void StartAngle(ToolStep& s) {
    if (!TakeAngle(s, &s.t->circle.rememberedStartAngle)) return;
    // Step 4 is the end angle. The field is preset to the remembered end angle.
    Next(s, 4);
    CommandFieldSetNumber(s.doc, s.t->circle.rememberedEndAngle);
}

void EndAngle(ToolStep& s) {
    if (!TakeAngle(s, &s.t->circle.rememberedEndAngle)) return;
    // The arc runs over the found circle from the remembered start angle to the remembered end
    // angle. CreateArc rejects non-finite input.
    CreateArc(s.doc, s.t->circle.foundX, s.t->circle.foundY, s.t->circle.foundRadius,
              s.t->circle.rememberedStartAngle, s.t->circle.rememberedEndAngle);
    Finish(s);
}

// The row bases of groups 1 and 2. The two-point sub-tool's rows use the same step numbers in both
// groups.
constexpr SInt16 kCircleRow = 1 * kToolsPerGroup, kArcRow = 2 * kToolsPerGroup;

// The circle rows end at the construction, because FinishCircle adds the circle in group 1.
const ToolStepRow kCircleRows[] = {
    {kCircleRow + 0, 0, "centre", StepInput::point, CentreStart},
    {kCircleRow + 0, 1, "radius or point on the circle", StepInput::values, CentreRadius},
    {kCircleRow + 1, 0, "first point", StepInput::point, TwoPointsFirst},
    {kCircleRow + 1, 1, "second point", StepInput::point, TwoPointsSecond},
    {kCircleRow + 1, 2, "side of the centre", StepInput::point, TwoPointsSide},
    {kCircleRow + 1, 3, "radius", StepInput::values, TwoPointsRadius},
    {kCircleRow + 2, 0, "one end of the diameter", StepInput::point, DiameterFirst},
    {kCircleRow + 2, 1, "other end of the diameter", StepInput::point, DiameterSecond},
    {kCircleRow + 3, 0, "first point", StepInput::point, ThreePointsFirst},
    {kCircleRow + 3, 1, "second point", StepInput::point, ThreePointsSecond},
    {kCircleRow + 3, 2, "third point", StepInput::point, ThreePointsThird},
    {kCircleRow + 4, 0, "element touched", StepInput::pick, PointTangentPick},
    {kCircleRow + 4, 1, "point on the circle", StepInput::point, PointTangentPoint},
    {kCircleRow + 4, 2, "radius", StepInput::values, PointTangentRadius},
    {kCircleRow + 5, 0, "first element touched", StepInput::pick, TangentFirstPick},
    {kCircleRow + 5, 1, "second element touched", StepInput::pick, TwoTangentSecond},
    {kCircleRow + 5, 2, "radius", StepInput::values, TwoTangentRadius},
    {kCircleRow + 6, 0, "first element touched", StepInput::pick, TangentFirstPick},
    {kCircleRow + 6, 1, "second element touched", StepInput::pick, ThreeTangentSecond},
    {kCircleRow + 6, 2, "third element touched", StepInput::pick, ThreeTangentThird},
};

// Group 2: the same constructions, then the angles (two points and a radius makes its arc at once).
// Every arc tool but the one through its two ends asks for the angles last.
constexpr SharedStep kStartAngleStep{3, "start angle", StepInput::values, StartAngle};
constexpr SharedStep kEndAngleStep{4, "end angle", StepInput::values, EndAngle};
// Sub-tool 1 has no angle rows, because its arc is made straight from the two end points.
const ToolStepRow kArcRows[] = {
    {kArcRow + 0, 0, "centre", StepInput::point, CentreStart},
    {kArcRow + 0, 1, "radius or point on the arc", StepInput::values, CentreRadius},
    SharedRow(kArcRow + 0, kStartAngleStep),
    SharedRow(kArcRow + 0, kEndAngleStep),
    {kArcRow + 1, 0, "start point", StepInput::point, TwoPointsFirst},
    {kArcRow + 1, 1, "end point", StepInput::point, TwoPointsSecond},
    {kArcRow + 1, 2, "side of the centre", StepInput::point, TwoPointsSide},
    {kArcRow + 1, 3, "radius", StepInput::values, TwoPointsRadius},
    {kArcRow + 2, 0, "one end of the diameter", StepInput::point, DiameterFirst},
    {kArcRow + 2, 1, "other end of the diameter", StepInput::point, DiameterSecond},
    SharedRow(kArcRow + 2, kStartAngleStep),
    SharedRow(kArcRow + 2, kEndAngleStep),
    {kArcRow + 3, 0, "first point", StepInput::point, ThreePointsFirst},
    {kArcRow + 3, 1, "second point", StepInput::point, ThreePointsSecond},
    {kArcRow + 3, 2, "third point", StepInput::point, ThreePointsThird},
    SharedRow(kArcRow + 3, kStartAngleStep),
    SharedRow(kArcRow + 3, kEndAngleStep),
    {kArcRow + 4, 0, "element touched", StepInput::pick, PointTangentPick},
    {kArcRow + 4, 1, "point on the arc", StepInput::point, PointTangentPoint},
    {kArcRow + 4, 2, "radius", StepInput::values, PointTangentRadius},
    SharedRow(kArcRow + 4, kStartAngleStep),
    SharedRow(kArcRow + 4, kEndAngleStep),
    {kArcRow + 5, 0, "first element touched", StepInput::pick, TangentFirstPick},
    {kArcRow + 5, 1, "second element touched", StepInput::pick, TwoTangentSecond},
    {kArcRow + 5, 2, "radius", StepInput::values, TwoTangentRadius},
    SharedRow(kArcRow + 5, kStartAngleStep),
    SharedRow(kArcRow + 5, kEndAngleStep),
    {kArcRow + 6, 0, "first element touched", StepInput::pick, TangentFirstPick},
    {kArcRow + 6, 1, "second element touched", StepInput::pick, ThreeTangentSecond},
    {kArcRow + 6, 2, "third element touched", StepInput::pick, ThreeTangentThird},
    SharedRow(kArcRow + 6, kStartAngleStep),
    SharedRow(kArcRow + 6, kEndAngleStep),
};

} // namespace

// Both step tables are built at compile time from the rows above.
constinit const ToolStepTable kCircleToolSteps{kCircleRows};
constinit const ToolStepTable kArcToolSteps{kArcRows};

void ToolGroup1Click(DocWindowRecord* doc) {
    // The row is the group's base plus the current tool; group 2 below works the same way.
    RunToolStep(doc, kCircleToolSteps, SInt16(kCircleRow + CurrentTool()));
}

void ToolGroup2Click(DocWindowRecord* doc) {
    RunToolStep(doc, kArcToolSteps, SInt16(kArcRow + CurrentTool()));
}

Boolean CircleThroughTwoPointsWithRadius(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                                         Float64 x3, Float64 y3, Float64 radius, Boolean fullCircle) {
    Float64 xa, ya, xb, yb;
    // The centre lies on both circles of the given radius about the two points. A radius of 0 or
    // less, or circles that don't meet, gives the message and no arc.
    if (!(radius > 0) || !IntersectCircles(x1, y1, radius, x2, y2, radius, xa, ya, xb, yb)) {
        ShowErrorStr128(kNoTouchingCircleMessage);
        return false;
    }
    // The candidate nearer the side point wins, and a tie goes to the first. For points (0,0) and
    // (8,0) with radius 5, the candidates are (4,3) and (4,-3); a side point of (4,10) picks
    // (4,3).
    bool second = DistanceSquared(xb, yb, x3, y3) < DistanceSquared(xa, ya, x3, y3);
    Float64 cx = second ? xb : xa, cy = second ? yb : ya;
    if (fullCircle) return CreateArc(doc, cx, cy, radius, 0, 360);
    // An arc runs from the direction of the first point to that of the second, both normalised.
    return CreateArc(doc, cx, cy, radius, NormalizeAngle(DirectionDegrees(cx, cy, x1, y1)),
                     NormalizeAngle(DirectionDegrees(cx, cy, x2, y2)));
}
