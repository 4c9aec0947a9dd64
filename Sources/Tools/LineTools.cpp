// The twelve line tools of group 0, each a short chain of named steps. Every step either finishes
// the construction (one undo step, then back to step 0) or moves on; a failed pick or snap leaves the
// step where it is. The step table at the end is the pattern each tool group follows: one row per
// step, run by the group's entry and walked by the prompt test.
#include "Tools/LineTools.h"
#include "Model/Selection.h"

#include "Other/Alerts.h"
#include "Tools/CommandField.h"
#include "Tools/CutSplitJoin.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Model/GeometryKernel.h"
#include "Other/MathPrimitives.h"
#include "Tools/ParallelLines.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDialogServices.h"
#include "Interface/DialogHooks.h"
#include "Tools/ToolState.h"
#include "Model/UndoJournal.h"
#include "View/WorldPrimitives.h"

#include <cmath>

namespace {

// The message shown by ShowErrorStr128 when the two lines picked for equidistant lines are not
// parallel.
constexpr SInt16 kNotParallelMessage = 143;
// In display units, scaled like a typed length, and used for the polar tool while markNewLines is
// set.
constexpr Float64 kConstructionLineLength = 100.0;
// A pick aperture at least this wide, with lineWidthOption 0, places a parallel line as soon as
// its distance or point is known, without asking for a side.
constexpr SInt16 kWideAperture = 8;

// Display units to drawing millimetres.
Float64 Scaled(const DocWindowRecord* doc, Float64 value) {
    // Typed values are in display units. With a drawing scale of 2 and a unit of 10 millimetres, a
    // typed 5 becomes 100.
    return value * doc->settings->drawingScale * UnitToMillimetres(doc);
}

// One line in one undo step, and the tool back to step 0.
void CreateLine(ToolStep& s, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    // The line goes in as a single undo step before the tool returns to step 0.
    BeginUndoStep(s.doc);
    AddLine(s.doc, x1, y1, x2, y2);
    EndUndoStep(s.doc);
    Finish(s);
}

// A constructed line: created when it has length, else kSamePointsMessage; the tool ends either way.
void CreateIfDistinct(ToolStep& s, Boolean constructed, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    // When no line is made, no undo step is opened.
    if (constructed && CheckPointsDistinct(x1, y1, x2, y2))
        CreateLine(s, x1, y1, x2, y2);
    else
        Finish(s);
}

// An element already selected is neither marked again nor redrawn.
void Highlight(DocWindowRecord* doc, SInt16 kind, void* element, Boolean* selected) {
    if (*selected) return;
    SetSelectedFlag(doc->drawing, selected, 1);
    gDocumentHooks.drawElement(doc, kind, element);
}

// Null when the pick finds no line, which leaves the step unchanged. The line found is
// highlighted.
LineRecord* PickStepLine(ToolStep& s) {
    if (!PickLine(s.doc, kPickFind, false, false, nullptr)) return nullptr;
    LineRecord* line = s.d->cursors.lineCursor;
    Highlight(s.doc, kLineElement, line, &line->selected);
    return line;
}

ArcRecord* PickStepArc(ToolStep& s) {
    if (!PickArc(s.doc, kPickFind, false, false, nullptr)) return nullptr;
    ArcRecord* arc = s.d->cursors.arcCursor;
    Highlight(s.doc, kArcElement, arc, &arc->selected);
    return arc;
}

// Both the snap and the value check must pass. A failure leaves the step where it is.
bool SnapChecked(ToolStep& s) {
    return SnapCursor(s.doc) && CheckToolValues(s.doc, true);
}

// typed counts the values entered in the command field for this step.
bool ValuesTyped(const ToolStep& s) {
    return s.typed > 0;
}

// The remembered angle and length are offered as the defaults for the next entry.
void OfferAngleAndLength(ToolStep& s) {
    CommandFieldSetPair(s.doc, s.t->rememberedAngle, s.t->line.rememberedLength);
}

// The angle is read from field 0 and the length from field 1, and both are remembered for the next
// offer.
void TakeAngleAndLength(ToolStep& s) {
    GetTypedAngle(s.doc, 0, &s.t->rememberedAngle);
    GetNumericEntry(s.doc, 1, &s.t->line.rememberedLength);
}

// Tool 0: line through two points.

void TwoPointStart(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    // Reference point 4 holds the start point until step 1.
    SetRefPointFromCursor(s.doc, 4);
    Next(s, 1);
}

void TwoPointEnd(ToolStep& s) {
    if (!SnapChecked(s)) return;
    ToolPoint p = RefPoint(s.doc, 4);
    // Coincident points leave the tool at step 1 for another end point.
    if (!CheckPointsDistinct(p.x, p.y, s.d->toolInput.cursorX, s.d->toolInput.cursorY)) return;
    CreateLine(s, p.x, p.y, s.d->toolInput.cursorX, s.d->toolInput.cursorY);
}

// Tool 1: parallel line.

bool PlacesParallelAtOnce(const DocWindowRecord* doc) {
    // Both settings must agree for the line to be placed at once.
    return doc->settings->pickAperture >= kWideAperture && doc->settings->lineWidthOption == 0;
}

void ParallelPickLine(ToolStep& s) {
    LineRecord* line = PickStepLine(s);
    if (line == nullptr) return;
    // Kept for the later steps. The highlight stays on the line.
    s.t->firstLine = line;
    // The side point: the click itself, never snapped.
    SetRefPointFromCursor(s.doc, 4);
    Next(s, 1);
    // The last distance is offered as the default.
    CommandFieldSetNumber(s.doc, s.t->line.rememberedDistance);
}

// One typed value is a distance. Otherwise the step waits for a point to be clicked.
void ParallelDistanceOrPoint(ToolStep& s) {
    const LineRecord* line = s.t->firstLine;
    if (s.typed == 1) {
        Float64 distance = 0;
        GetNumericEntry(s.doc, 0, &distance);
        // The sign is dropped, since the side comes from a point and not from the distance.
        s.t->line.rememberedDistance = std::fabs(distance);
        if (PlacesParallelAtOnce(s.doc)) {
            // The side is the click from step 0, held in reference point 4.
            ToolPoint side = RefPoint(s.doc, 4);
            Float64 x1, y1, x2, y2;
            Boolean ok = ParallelLineAtDistance(line, Scaled(s.doc, s.t->line.rememberedDistance), side.x,
                                                side.y, x1, y1, x2, y2);
            CreateIfDistinct(s, ok, x1, y1, x2, y2);
            return;
        }
        // Snapping is suspended while the side is chosen, and ParallelSide restores it.
        SuspendSnapMode(s.doc);
        Next(s, 2);
        return;
    }
    if (!SnapChecked(s)) return;
    SetRefPointFromCursor(s.doc, 4);
    Float64 px = s.d->toolInput.cursorX, py = s.d->toolInput.cursorY;
    // A fixed-point snap, or immediate placement, puts the parallel through the clicked point
    // itself.
    if (s.doc->settings->snapMode == kSnapFixedPoint || PlacesParallelAtOnce(s.doc)) {
        Float64 x1, y1, x2, y2;
        Boolean ok = ParallelLineThroughPoint(line, px, py, x1, y1, x2, y2);
        CreateIfDistinct(s, ok, x1, y1, x2, y2);
        return;
    }
    // The point's distance from the line, remembered in display units for the next offer. For the
    // line (0,0)-(10,0), the point (3,4) and a factor of 1: |4*10 + 0*(0-3)| / 10 = 4.
    Float64 length = PointDistance(line->x1, line->y1, line->x2, line->y2);
    Float64 factor = Scaled(s.doc, 1.0);
    // A zero-length line or zero factor leaves the remembered distance as it was.
    if (length > 0 && factor > 0)
        s.t->line.rememberedDistance =
            std::fabs((py - line->y1) * (line->x2 - line->x1) + (line->y2 - line->y1) * (line->x1 - px)) /
            length / factor;
    SuspendSnapMode(s.doc);
    Next(s, 2);
}

void ParallelSide(ToolStep& s) {
    if (!SnapChecked(s)) return;
    // Restores the snap mode that step 1 suspended, before the side point is used.
    RestoreSnapMode(s.doc);
    Float64 x1, y1, x2, y2;
    // The parallel lies at the remembered distance, on the side of the snapped point.
    Boolean ok = ParallelLineAtDistance(s.t->firstLine, Scaled(s.doc, s.t->line.rememberedDistance),
                                        s.d->toolInput.cursorX, s.d->toolInput.cursorY, x1, y1, x2, y2);
    CreateIfDistinct(s, ok, x1, y1, x2, y2);
}

// Tool 2: equidistant lines between two parallels, or a parallel touching a circle.

void EquidistantFirst(ToolStep& s) {
    // The step advances only when a line was picked.
    if ((s.t->firstLine = PickStepLine(s)) != nullptr) Next(s, 1);
}

void EquidistantSecond(ToolStep& s) {
    // A second line gives equidistant lines. A circle gives a tangent parallel.
    if (LineRecord* second = PickStepLine(s)) {
        s.t->secondLine = second;
        // Lines that are not parallel end the tool with a message.
        if (!LinesParallel(s.t->firstLine, second)) {
            ShowErrorStr128(kNotParallelMessage);
            Finish(s);
            return;
        }
        Next(s, 2);
        // The last count is offered as the default.
        CommandFieldSetInteger(s.doc, s.t->line.rememberedCount);
        return;
    }
    if (ArcRecord* arc = PickStepArc(s)) {
        // The cursor point chooses which tangent parallel is made. The tool then ends.
        AddTangentParallelLine(s.doc, s.t->firstLine, arc, s.d->toolInput.cursorX, s.d->toolInput.cursorY);
        Finish(s);
    }
}

void EquidistantCount(ToolStep& s) {
    if (!ValuesTyped(s)) return;
    // The typed count is remembered before the lines between the two parallels are divided.
    GetTypedInteger(s.doc, 0, &s.t->line.rememberedCount);
    DivideBetweenLines(s.doc, s.t->firstLine, s.t->secondLine, s.t->line.rememberedCount);
    Finish(s);
}

// Tool 3: polar line.

void PolarStart(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    // The start is held in reference point 4 for the next step.
    SetRefPointFromCursor(s.doc, 4);
    Next(s, 1);
    OfferAngleAndLength(s);
}

void PolarAngleLength(ToolStep& s) {
    if (!ValuesTyped(s)) return;
    TakeAngleAndLength(s);
    // New lines that run on at both ends are construction lines of a fixed length.
    Float64 length = s.doc->settings->markNewLines ? kConstructionLineLength : s.t->line.rememberedLength;
    ToolPoint p = RefPoint(s.doc, 4);
    Float64 x1, y1, x2, y2;
    // The polar tool takes the remembered angle and the scaled length from the start point.
    Boolean ok = PolarLine(p.x, p.y, s.t->rememberedAngle, Scaled(s.doc, length), x1, y1, x2, y2);
    CreateIfDistinct(s, ok, x1, y1, x2, y2);
}

// Tool 4: line at an angle to a line, from a point on it.

void AngleToLinePick(ToolStep& s) {
    LineRecord* line = PickStepLine(s);
    if (line == nullptr) return;
    s.t->firstLine = line;
    // The picked line is kept in firstLine, and the selection is then cleared.
    DeselectAll(s.doc, false);
    Next(s, 1);
}

void AngleToLinePoint(ToolStep& s) {
    if (!SnapChecked(s)) return;
    const LineRecord* line = s.t->firstLine;
    Float64 fx, fy;
    // The point is moved onto the line at the foot of the perpendicular. When no foot is found,
    // the snapped point is used as it stands.
    if (PerpendicularFoot(line->x1, line->y1, line->x2, line->y2, s.d->toolInput.cursorX,
                          s.d->toolInput.cursorY, fx, fy)) {
        s.d->toolInput.cursorX = fx;
        s.d->toolInput.cursorY = fy;
    }
    // The point on the line is held in reference point 1 for the values step.
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 2);
    OfferAngleAndLength(s);
}

void AngleToLineValues(ToolStep& s) {
    if (!ValuesTyped(s)) return;
    TakeAngleAndLength(s);
    ToolPoint p = RefPoint(s.doc, 1);
    // The length is scaled from display units. The angle is passed as typed.
    LineAtAngleToLine(s.doc, s.t->firstLine, p.x, p.y, s.t->rememberedAngle,
                      Scaled(s.doc, s.t->line.rememberedLength));
    Finish(s);
}

// Tool 5: perpendicular from a point onto a line.

void PerpendicularPick(ToolStep& s) {
    if ((s.t->firstLine = PickStepLine(s)) != nullptr) Next(s, 1);
}

void PerpendicularPoint(ToolStep& s) {
    if (!SnapChecked(s)) return;
    SetRefPointFromCursor(s.doc, 4);
    Float64 x1, y1, x2, y2;
    // The line runs from the snapped point perpendicular to the first line. The point is also kept
    // in reference point 4.
    Boolean ok = PerpendicularFromPoint(s.t->firstLine, s.d->toolInput.cursorX, s.d->toolInput.cursorY, x1,
                                        y1, x2, y2);
    CreateIfDistinct(s, ok, x1, y1, x2, y2);
}

// Tool 6: tangent from a point to a circle.

void TangentFromPointPick(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    if (arc == nullptr) return;
    s.t->firstArc = arc;
    // The click on the circle is kept in reference point 1. It is passed with the point to
    // TangentPointToCircle to choose between the two tangents.
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void TangentFromPointPoint(ToolStep& s) {
    if (!SnapChecked(s)) return;
    SetRefPointFromCursor(s.doc, 4);
    ToolPoint pick = RefPoint(s.doc, 1), p = RefPoint(s.doc, 4);
    Float64 x1, y1, x2, y2;
    if (TangentPointToCircle(pick.x, pick.y, p.x, p.y, s.t->firstArc, x1, y1, x2, y2)) {
        // A tangent of no length is not added, but the cursor still moves to the touching point.
        if (x1 != x2 || y1 != y2) {
            BeginUndoStep(s.doc);
            AddLine(s.doc, x1, y1, x2, y2);
            EndUndoStep(s.doc);
        }
        // The next construction can start at the touching point.
        s.d->toolInput.cursorX = x2;
        s.d->toolInput.cursorY = y2;
        DrawCurrentPointMark(s.doc);
    }
    // The tool ends whether or not a tangent was found.
    Finish(s);
}

// Tool 7: tangent to two circles.

void TangentTwoCirclesFirst(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    if (arc == nullptr) return;
    s.t->firstArc = arc;
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void TangentTwoCirclesSecond(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    // The second circle must be picked and the tool values must check out before a line is made.
    if (arc == nullptr || !CheckToolValues(s.doc, true)) return;
    s.t->secondArc = arc;
    ToolPoint pick = RefPoint(s.doc, 1);
    Float64 x1, y1, x2, y2;
    // The click on the first circle and the cursor at the second pick choose which of the tangents
    // is made.
    Boolean ok = TangentLineToTwoCircles(s.t->firstArc, arc, pick.x, pick.y, s.d->toolInput.cursorX,
                                         s.d->toolInput.cursorY, x1, y1, x2, y2);
    CreateIfDistinct(s, ok, x1, y1, x2, y2);
}

// Tool 8: tangent at an angle with a length.

void TangentAtAnglePick(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    if (arc == nullptr) return;
    s.t->firstArc = arc;
    // The click on the circle is kept for choosing the side of the tangent.
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
    OfferAngleAndLength(s);
}

void TangentAtAngleValues(ToolStep& s) {
    if (!ValuesTyped(s)) return;
    TakeAngleAndLength(s);
    ToolPoint pick = RefPoint(s.doc, 1);
    // The length is scaled. The click held in reference point 1 chooses the tangent.
    TangentLineAtAngle(s.doc, s.t->firstArc, s.t->rememberedAngle, Scaled(s.doc, s.t->line.rememberedLength),
                       pick.x, pick.y);
    Finish(s);
}

// Tool 9: tangent to a circle, perpendicular to a line.

void TangentNormalLine(ToolStep& s) {
    if ((s.t->firstLine = PickStepLine(s)) != nullptr) Next(s, 1);
}

void TangentNormalCircle(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    if (arc == nullptr) return;
    // 90 makes the tangent perpendicular to the line. The cursor point chooses between the
    // candidates.
    AddTangentLineToLine(s.doc, s.t->firstLine, arc, s.d->toolInput.cursorX, s.d->toolInput.cursorY, 90);
    Finish(s);
}

// Tool 10: tangent to a circle at a typed angle to a line.

void TangentAngleLine(ToolStep& s) {
    if ((s.t->firstLine = PickStepLine(s)) != nullptr) Next(s, 1);
}

void TangentAngleCircle(ToolStep& s) {
    ArcRecord* arc = PickStepArc(s);
    if (arc == nullptr) return;
    s.t->firstArc = arc;
    // The click on the circle is held for the value step, because the cursor will have moved by
    // then.
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 2);
    // The remembered angle is offered as the default.
    CommandFieldSetNumber(s.doc, s.t->rememberedAngle);
}

void TangentAngleValue(ToolStep& s) {
    if (!ValuesTyped(s)) return;
    GetTypedAngle(s.doc, 0, &s.t->rememberedAngle);
    ToolPoint pick = RefPoint(s.doc, 1);
    // The typed angle, measured to the first line. The held click chooses the tangent.
    AddTangentLineToLine(s.doc, s.t->firstLine, s.t->firstArc, pick.x, pick.y, s.t->rememberedAngle);
    Finish(s);
}

// Tool 11: end marks of a line.

void LineEndsPick(ToolStep& s) {
    // The dialog replaces the line; its scale takes no part in later checks.
    Float64 kept = s.t->pickedScales[0];
    if (!PickLine(s.doc, kPickFind, false, false, nullptr)) return;
    // Restored after a successful pick, so the scale recorded by that pick is discarded.
    s.t->pickedScales[0] = kept;
    // The dialog opens for the line found by the pick, and the tool then ends.
    gDialogHooks.lineEnds(s.doc, s.d->cursors.lineCursor);
    Finish(s);
}

// The group's steps, in tool and step order: the handler runs these rows and no others.
constexpr SInt16 kLineRow = 0 * kToolsPerGroup;
// Each row gives the tool number, step number, prompt, the kind of input expected and the handler.
// Tools 3, 8 and 9 have two steps, and tool 11 has one.
const ToolStepRow kRows[] = {
    {kLineRow + 0, 0, "start point", StepInput::point, TwoPointStart},
    {kLineRow + 0, 1, "end point", StepInput::point, TwoPointEnd},
    {kLineRow + 1, 0, "line to copy", StepInput::pick, ParallelPickLine},
    {kLineRow + 1, 1, "distance or point", StepInput::values, ParallelDistanceOrPoint},
    {kLineRow + 1, 2, "side", StepInput::point, ParallelSide},
    {kLineRow + 2, 0, "first line", StepInput::pick, EquidistantFirst},
    {kLineRow + 2, 1, "second line or circle", StepInput::pick, EquidistantSecond},
    {kLineRow + 2, 2, "number of lines", StepInput::integer, EquidistantCount},
    {kLineRow + 3, 0, "start point", StepInput::point, PolarStart},
    {kLineRow + 3, 1, "angle and length", StepInput::values, PolarAngleLength},
    {kLineRow + 4, 0, "line", StepInput::pick, AngleToLinePick},
    {kLineRow + 4, 1, "point on the line", StepInput::point, AngleToLinePoint},
    {kLineRow + 4, 2, "angle and length", StepInput::values, AngleToLineValues},
    {kLineRow + 5, 0, "line", StepInput::pick, PerpendicularPick},
    {kLineRow + 5, 1, "point", StepInput::point, PerpendicularPoint},
    {kLineRow + 6, 0, "circle", StepInput::pick, TangentFromPointPick},
    {kLineRow + 6, 1, "point", StepInput::point, TangentFromPointPoint},
    {kLineRow + 7, 0, "first circle", StepInput::pick, TangentTwoCirclesFirst},
    {kLineRow + 7, 1, "second circle", StepInput::pick, TangentTwoCirclesSecond},
    {kLineRow + 8, 0, "circle", StepInput::pick, TangentAtAnglePick},
    {kLineRow + 8, 1, "angle and length", StepInput::values, TangentAtAngleValues},
    {kLineRow + 9, 0, "line", StepInput::pick, TangentNormalLine},
    {kLineRow + 9, 1, "circle", StepInput::pick, TangentNormalCircle},
    {kLineRow + 10, 0, "line", StepInput::pick, TangentAngleLine},
    {kLineRow + 10, 1, "circle", StepInput::pick, TangentAngleCircle},
    {kLineRow + 10, 2, "angle", StepInput::values, TangentAngleValue},
    {kLineRow + 11, 0, "line", StepInput::pick, LineEndsPick},
};

} // namespace

// The one table that both RunToolStep and the prompt test read for group 0.
constinit const ToolStepTable kLineToolSteps{kRows};

void ToolGroup0Click(DocWindowRecord* doc) {
    // The group's first row number plus the current tool picks the tool's rows, and RunToolStep
    // runs the row for the tool's present step.
    RunToolStep(doc, kLineToolSteps, SInt16(kLineRow + CurrentTool()));
}
