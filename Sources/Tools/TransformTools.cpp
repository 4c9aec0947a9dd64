// The seven transform tools of group 6. Each defines its transformation first, then takes the
// selection, the number of copies and, when the selection carries keys, whether whole key groups
// move. Nothing changes before the last step; the change is one undo step.
#include "Tools/TransformTools.h"

#include "Model/DocumentRecords.h"
#include "Other/MathPrimitives.h"
#include "Model/Selection.h"
#include "Model/SelectionCriteria.h"
#include "Model/Transform.h"
#include "Model/UndoJournal.h"
#include "Model/DrawingUnits.h"
#include "Model/SharedUtilities.h"
#include "Tools/CommandField.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/ContentPasses.h"
#include "View/ZoomExtents.h"

#include <cmath>

namespace {

// The string of list 128 that ConfirmStep compares, ignoring case, with the typed text.
constexpr SInt16 kConfirmWordItem = 189;
// Converts the remembered angle in degrees for the cosine and sine that TransformSelection
// precomputes for rotation.
constexpr Float64 kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Stores the snapped cursor as reference point n. MoveFrom uses point 4 and MoveTo point 5, and
// TransformSelection takes the move offset as point 5 minus point 4.
bool SnapToRef(ToolStep& s, int n) {
    if (!SnapCursor(s.doc)) return false;
    SetRefPointFromCursor(s.doc, n);
    return true;
}

TransformState* State(ToolStep& s) {
    return TransformStateOf(s.doc);
}

// Display units typed for an offset into drawing units.
Float64 TypedLengthFactor(DocWindowRecord* doc) {
    // The factor is the drawing scale times UnitToMillimetres. A non-positive product falls back
    // to 1. For example, 50 × 10 = 500, so a typed 2 becomes 1000 drawing units.
    Float64 f = doc->settings->drawingScale * UnitToMillimetres(doc);
    return f > 0 ? f : 1.0;
}

// The factor offered: the last one typed, 1 before any.
Float64 OfferedFactor(const ToolStateRecord* t) {
    return t->transform.factor > 0 ? t->transform.factor : 1.0;
}

// The step of each tool that selects, counts, asks G or E and confirms.
struct Tail {
    // kind is passed to TransformSelection. The step fields hold step numbers of the tool's rows,
    // with -1 meaning the tool has no such step. back is the step taken after applying or after a
    // refused confirmation.
    SInt16 kind, select, count, mode, confirm, back;
};

// These step numbers must match kRows. Tool 2, for example, has elements at 2, copies at 3, G or E
// at 4 and confirmation at 5. The mirror goes back to step 1, keeping its mirror line for the next
// selection. Tool 5 gets the kTransformNone tail because it applies its change itself.
Tail TailOf(SInt16 tool) {
    switch (tool) {
    case 0:
        return {kTransformMove, 2, 3, 4, -1, 0};
    case 1:
        return {kTransformMove, 1, 2, 3, -1, 0};
    case 2:
        return {kTransformRotate, 2, 3, 4, 5, 0};
    case 3:
        return {kTransformAlongCircle, 3, 4, 5, -1, 0};
    case 4:
        return {kTransformMirror, 1, 2, 3, 4, 1};
    case 6:
        return {kTransformScale, 1, 2, 3, -1, 0};
    default:
        return {kTransformNone, -1, -1, -1, -1, 0};
    }
}

// The transform runs inside one undo step. The tool then moves to its tail's back step.
void Apply(ToolStep& s, SInt16 copies, Boolean elementsOnly) {
    const Tail tail = TailOf(CurrentTool());
    BeginUndoStep(s.doc);
    TransformSelection(s.doc, tail.kind, copies, elementsOnly);
    EndUndoStep(s.doc);
    Next(s, tail.back);
}

// Counts are remembered per tool, indexed by the current tool number.
void ShowCount(ToolStep& s) {
    CommandFieldSetInteger(s.doc, s.t->transform.counts[CurrentTool()]);
}

// Selection step: the first element or rectangle moves on to the count.
void SelectStep(ToolStep& s) {
    // Typed entries are ignored here. Selecting passes extend true, so clicking an already
    // selected element keeps it and still advances the tool. Tool 6 offers a factor instead of a
    // copy count.
    if (s.typed != 0 || !PickOrRubberBand(s.doc, true)) return;
    const Tail tail = TailOf(CurrentTool());
    Next(s, tail.count);
    if (CurrentTool() == 6) {
        CommandFieldSetNumber(s.doc, OfferedFactor(s.t));
        return;
    }
    ShowCount(s);
}

// The copies are known: without keys the change is made, otherwise G or E is asked.
void AfterCount(ToolStep& s, SInt16 copies) {
    const SInt16 tool = CurrentTool();
    // The copy count is stored before the keys are collected, because ConfirmStep reads it later.
    // Without keys, only the selected elements are transformed; with keys, the letter last typed
    // for this tool is offered.
    s.t->transform.copies = copies;
    CollectElementKeys(s.doc);
    if (State(s)->keyCount == 0) {
        Apply(s, copies, true);
        return;
    }
    Next(s, TailOf(tool).mode);
    if (s.t->transform.letters[tool] != 0) CommandFieldSetChar(s.doc, UInt8(s.t->transform.letters[tool]));
}

void CountStep(ToolStep& s) {
    // A click picks with extend false, so clicking an element that is already selected deselects
    // it.
    if (s.typed == 0) {
        PickOrRubberBand(s.doc, false);
        return;
    }
    SInt16 copies = s.t->transform.counts[CurrentTool()];
    // With s.typed negative, no value is read and the tool's remembered count is used. A negative
    // typed count leaves the tool on this step.
    if (s.typed > 0) GetTypedInteger(s.doc, 0, &copies);
    if (copies < 0) return;
    s.t->transform.counts[CurrentTool()] = copies;
    // A mirror makes at most one copy: the elements mirrored in place or one mirrored copy.
    if (CurrentTool() == 4 && copies != 0) copies = 1;
    AfterCount(s, copies);
}

void ModeStep(ToolStep& s) {
    // An empty text is ignored. The letter defaults to 'E', so any text that does not start with g
    // or G selects elements only, and the letter is stored per tool.
    if (s.typed == 0) return;
    Str255 text;
    CommandFieldGetText(s.doc, text);
    if (text[0] == 0) return;
    const SInt16 tool = CurrentTool();
    char letter = 'E';
    GetTypedModeLetter(s.doc, &letter);
    s.t->transform.letters[tool] = letter;
    const Tail tail = TailOf(tool);
    TransformState* st = State(s);
    SInt16 firstKey = 0;
    // firstKey is the lowest key from 1 up that is set in keys, or 0 when none is set.
    for (SInt16 k = 1; k <= kHighestKey && firstKey == 0; ++k)
        if (st->keys[size_t(k)]) firstKey = k;
    // Turning or mirroring a dimension with its key group asks first.
    if (letter == 'G' && tail.confirm >= 0 && DimensionCarriesKey(s.doc, firstKey)) {
        // The copy count is saved before Next and written back after it, so the confirmation
        // applies the same count.
        SInt16 copies = s.t->transform.copies;
        Next(s, tail.confirm);
        s.t->transform.copies = copies;
        return;
    }
    Apply(s, s.t->transform.copies, letter == 'E');
}

// The strings are length-prefixed; only ASCII A–Z are folded, and lengths must match. For example,
// "Yes" and "YES" are equal, but "Yes" and "Ye" are not.
bool SameWordIgnoringCase(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; ++i) {
        auto lower = [](UInt8 c) { return c >= 'A' && c <= 'Z' ? UInt8(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A word that does not match returns to the tail's back step with nothing changed. A match applies
// the transform with the whole key groups.
void ConfirmStep(ToolStep& s) {
    if (s.typed == 0) return;
    Str255 text, word;
    CommandFieldGetText(s.doc, text);
    GetStr128(kConfirmWordItem, word);
    if (!SameWordIgnoringCase(text, word)) {
        Next(s, TailOf(CurrentTool()).back);
        return;
    }
    Apply(s, s.t->transform.copies, false);
}

// Tool 0.
void MoveFrom(ToolStep& s) {
    if (SnapToRef(s, 4)) Next(s, 1);
}

void MoveTo(ToolStep& s) {
    if (SnapToRef(s, 5)) Next(s, 2);
}

// Tool 1.
void TypedOffset(ToolStep& s) {
    // Both values must have been typed. The raw pair is remembered for the reset's prefill. The
    // scaled pair becomes point 5 with point 4 at the origin, so the move offset equals it. For
    // example, (3, -1) with factor 500 gives (1500, -500).
    if (s.typed < 2) return;
    Float64 dx = 0, dy = 0;
    GetNumericEntry(s.doc, 0, &dx);
    GetNumericEntry(s.doc, 1, &dy);
    s.t->transform.rememberedPair[0] = dx, s.t->transform.rememberedPair[1] = dy;
    const Float64 f = TypedLengthFactor(s.doc);
    s.t->refPoints[3] = ToolPoint{0, 0};
    s.t->refPoints[4] = ToolPoint{dx * f, dy * f};
    Next(s, 1);
}

// Tool 2.
void RotationCentre(ToolStep& s) {
    // The centre goes to refX and refY, and the last angle is offered for the next step.
    if (!SnapCursor(s.doc)) return;
    TransformState* st = State(s);
    st->refX = s.d->toolInput.cursorX, st->refY = s.d->toolInput.cursorY;
    Next(s, 1);
    CommandFieldSetNumber(s.doc, s.t->rememberedAngle);
}

void RotationAngle(ToolStep& s) {
    // A typed angle is wrapped; a click on a line takes that line's direction. A negative s.typed
    // changes nothing and keeps the step.
    if (s.typed > 0) {
        GetTypedAngle(s.doc, 0, &s.t->rememberedAngle);
    } else if (s.typed == 0) {
        if (!PickLine(s.doc, kPickFind, false, false, nullptr)) return;
        const LineRecord* line = s.d->cursors.lineCursor;
        s.t->rememberedAngle = DirectionDegrees(line->x1, line->y1, line->x2, line->y2);
        // The picked line is deselected so that it does not join the elements chosen at step 2.
        DeselectAll(s.doc, false);
    } else {
        return;
    }
    Next(s, 2);
}

// Tool 3.
void CircleCentre(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    TransformState* st = State(s);
    st->refX = s.d->toolInput.cursorX, st->refY = s.d->toolInput.cursorY;
    Next(s, 1);
}

void CarriedPoint(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    TransformState* st = State(s);
    // The second point goes to secondX and secondY, and the remembered angle is offered for the
    // typed angle step.
    st->secondX = s.d->toolInput.cursorX, st->secondY = s.d->toolInput.cursorY;
    Next(s, 2);
    CommandFieldSetNumber(s.doc, s.t->rememberedAngle);
}

void StepAngle(ToolStep& s) {
    // Only a typed angle moves this step on; clicks are ignored.
    if (s.typed <= 0) return;
    GetTypedAngle(s.doc, 0, &s.t->rememberedAngle);
    Next(s, 3);
}

// Tool 4.
void MirrorLine(ToolStep& s) {
    if (!PickLine(s.doc, kPickFind, false, false, nullptr)) return;
    const LineRecord* line = s.d->cursors.lineCursor;
    TransformState* st = State(s);
    // The endpoints and direction of the picked line define the mirror, and the line is then
    // deselected.
    st->lineX1 = line->x1, st->lineY1 = line->y1, st->lineX2 = line->x2, st->lineY2 = line->y2;
    st->lineAngle = DirectionDegrees(line->x1, line->y1, line->x2, line->y2);
    DeselectAll(s.doc, false);
    Next(s, 1);
}

// Tool 5.
void StretchRectangle(ToolStep& s) {
    // Every element kind inside the dragged rectangle is selected. The rectangle is also kept for
    // feedback until a reset to step 0 clears rectFeedback.
    if (s.typed != 0 || !TrackDragRectangle(s.doc, false)) return;
    const DrawingViewState& v = s.d->view;
    TransformState* st = State(s);
    st->rectMinX = v.dragRectX, st->rectMinY = v.dragRectY;
    st->rectMaxX = v.dragRectX + v.dragRectWidth, st->rectMaxY = v.dragRectY + v.dragRectHeight;
    Boolean kinds[kSelectKindCount];
    for (Boolean& k : kinds)
        k = true;
    SelectInRectWithCriteria(s.doc, st->rectMinX, st->rectMinY, st->rectMaxX, st->rectMaxY, kinds);
    Next(s, 1);
    s.t->transform.rectFeedback = true;
    s.t->transform.rectX = v.dragRectX, s.t->transform.rectY = v.dragRectY;
    s.t->transform.rectWidth = v.dragRectWidth, s.t->transform.rectHeight = v.dragRectHeight;
    RequestRedraw(s.doc);
}

void StretchMore(ToolStep& s) {
    // A click adds any element. Any typed entry moves on to the offset step, offering the
    // remembered pair.
    if (s.typed == 0) {
        PickAnyElement(s.doc);
        return;
    }
    Next(s, 2);
    CommandFieldSetPair(s.doc, s.t->transform.rememberedPair[0], s.t->transform.rememberedPair[1]);
}

void StretchOffset(ToolStep& s) {
    // Both values must have been typed. The scaled offset and the rectangle from step 0 drive the
    // stretch, which is one undo step, and the tool then returns to step 0.
    if (s.typed < 2) return;
    Float64 dx = 0, dy = 0;
    GetNumericEntry(s.doc, 0, &dx);
    GetNumericEntry(s.doc, 1, &dy);
    s.t->transform.rememberedPair[0] = dx, s.t->transform.rememberedPair[1] = dy;
    const Float64 f = TypedLengthFactor(s.doc);
    TransformState* st = State(s);
    st->offsetX = dx * f, st->offsetY = dy * f;
    BeginUndoStep(s.doc);
    TransformAllByKind5(s.doc);
    EndUndoStep(s.doc);
    Next(s, 0);
    RedrawWindow(s.doc);
}

// Tool 6.
void ScaleCentre(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    TransformState* st = State(s);
    // The centre goes to refX and refY, and the last factor typed is offered for the next step.
    st->refX = s.d->toolInput.cursorX, st->refY = s.d->toolInput.cursorY;
    Next(s, 1);
    CommandFieldSetNumber(s.doc, OfferedFactor(s.t));
}

void ScaleFactor(ToolStep& s) {
    // A click adds or removes elements as in CountStep. With s.typed negative, the offered factor
    // is taken unchanged.
    if (s.typed == 0) {
        PickOrRubberBand(s.doc, false);
        return;
    }
    Float64 f = OfferedFactor(s.t);
    if (s.typed > 0) GetNumericEntry(s.doc, 0, &f);
    // Nothing sensible scales by 0 or turns inside out: such a factor is taken as 1.
    if (!(f > 0)) f = 1.0;
    s.t->transform.factor = f;
    State(s)->secondFactor = f;
    // The accepted factor is remembered for the next offer, and the tool continues with 0 copies.
    AfterCount(s, 0);
}

// Row keys are group × kToolsPerGroup + tool, so group 6's tools follow this base and
// ToolGroup6Click adds the current tool.
constexpr SInt16 kTransformRow = 6 * kToolsPerGroup;
// Each row holds a row key, a step, a prompt, an input kind and a handler. Its step numbers must
// agree with TailOf.
const ToolStepRow kRows[] = {
    {kTransformRow + 0, 0, "point to move from", StepInput::point, MoveFrom},
    {kTransformRow + 0, 1, "point to move to", StepInput::point, MoveTo},
    {kTransformRow + 0, 2, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 0, 3, "copies", StepInput::integer, CountStep},
    {kTransformRow + 0, 4, "G or E", StepInput::text, ModeStep},
    {kTransformRow + 1, 0, "offset", StepInput::values, TypedOffset},
    {kTransformRow + 1, 1, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 1, 2, "copies", StepInput::integer, CountStep},
    {kTransformRow + 1, 3, "G or E", StepInput::text, ModeStep},
    {kTransformRow + 2, 0, "centre", StepInput::point, RotationCentre},
    {kTransformRow + 2, 1, "angle or line", StepInput::values, RotationAngle},
    {kTransformRow + 2, 2, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 2, 3, "copies", StepInput::integer, CountStep},
    {kTransformRow + 2, 4, "G or E", StepInput::text, ModeStep},
    {kTransformRow + 2, 5, "confirmation", StepInput::text, ConfirmStep},
    {kTransformRow + 3, 0, "centre", StepInput::point, CircleCentre},
    {kTransformRow + 3, 1, "point carried round", StepInput::point, CarriedPoint},
    {kTransformRow + 3, 2, "angle", StepInput::values, StepAngle},
    {kTransformRow + 3, 3, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 3, 4, "copies", StepInput::integer, CountStep},
    {kTransformRow + 3, 5, "G or E", StepInput::text, ModeStep},
    {kTransformRow + 4, 0, "mirror line", StepInput::pick, MirrorLine},
    {kTransformRow + 4, 1, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 4, 2, "copy or not", StepInput::integer, CountStep},
    {kTransformRow + 4, 3, "G or E", StepInput::text, ModeStep},
    {kTransformRow + 4, 4, "confirmation", StepInput::text, ConfirmStep},
    {kTransformRow + 5, 0, "rectangle", StepInput::pick, StretchRectangle},
    {kTransformRow + 5, 1, "more elements", StepInput::values, StretchMore},
    {kTransformRow + 5, 2, "offset", StepInput::values, StretchOffset},
    {kTransformRow + 6, 0, "centre", StepInput::point, ScaleCentre},
    {kTransformRow + 6, 1, "elements", StepInput::pick, SelectStep},
    {kTransformRow + 6, 2, "factor", StepInput::values, ScaleFactor},
    {kTransformRow + 6, 3, "G or E", StepInput::text, ModeStep},
};

// An unselected hit becomes selected and counts as a hit. An already selected hit stays selected
// and counts with extend, or is deselected and does not count without it.
template <typename R> bool SelectHit(DrawingRecord* d, R* hit, Boolean extend) {
    if (hit == nullptr) return false;
    if (!hit->selected) {
        SetSelectedFlag(d, &hit->selected, 1);
        return true;
    }
    if (!extend) {
        hit->selected = 0;
        return false;
    }
    return true;
}

} // namespace

constinit const ToolStepTable kTransformToolSteps{kRows};

// Runs the handler of the current tool's row for the step it is on.
void ToolGroup6Click(DocWindowRecord* doc) {
    RunToolStep(doc, kTransformToolSteps, SInt16(kTransformRow + CurrentTool()));
}

void TransformSelection(DocWindowRecord* doc, SInt16 kind, SInt16 copies, Boolean elementsOnly) {
    TransformState* st = TransformStateOf(doc);
    ToolStateRecord* t = ToolStateOf(doc);
    // The function does nothing without both the transform state and the tool state. Otherwise it
    // marks the drawing changed before any element is touched.
    if (st == nullptr || t == nullptr) return;
    doc->drawing->changed = true;
    st->kind = kind;
    if (kind == kTransformRotate) {
        st->angle = t->rememberedAngle;
        // Cosine and sine are computed once per transform. For example, 90° gives cosine ≈ 0 and
        // sine 1.
        st->cosine = std::cos(t->rememberedAngle * kRadiansPerDegree);
        st->sine = std::sin(t->rememberedAngle * kRadiansPerDegree);
    }
    if (kind == kTransformAlongCircle) st->angle = t->rememberedAngle;
    if (kind == kTransformMove) {
        ToolPoint from = RefPoint(doc, 4), to = RefPoint(doc, 5);
        // A move sets the offset and the increment to the same value. Mirror, scale and circle
        // data come from the state set by earlier steps.
        st->offsetX = st->incrementX = to.x - from.x;
        st->offsetY = st->incrementY = to.y - from.y;
    }
    // The key groups join what the user selected, in one walk over the drawing.
    if (!elementsOnly) SelectElementsOfKeySet(doc);
    TransformAllElements(doc, copies);
    DeselectAll(doc, false);
    RedrawWindow(doc);
}

// Stretching makes no copies; it uses the offset and rectangle already stored by the stretch
// tool's steps.
void TransformAllByKind5(DocWindowRecord* doc) {
    TransformState* st = TransformStateOf(doc);
    if (st == nullptr) return;
    st->kind = kTransformStretch;
    TransformAllElements(doc, 0);
}

// The kinds are tried in the order line, arc, text, dimension, symbol instance, polyline, area,
// and the first hit wins. With no hit, a dragged rectangle selects every kind inside it. Without a
// drag, the result is false and no redraw is requested.
Boolean PickOrRubberBand(DocWindowRecord* doc, Boolean extend) {
    if (doc == nullptr || doc->drawing == nullptr) return false;
    DrawingRecord* d = doc->drawing;
    ListWalkCursors& c = d->cursors;
    Boolean hit = false;
    if (PickLine(doc, kPickFind, false, false, nullptr)) {
        hit = SelectHit(d, c.lineCursor, extend);
    } else if (PickArc(doc, kPickFind, false, false, nullptr)) {
        hit = SelectHit(d, c.arcCursor, extend);
    } else if (PickText(doc, kPickFind, false)) {
        hit = SelectHit(d, c.textCursor, extend);
    } else if (PickDimension(doc, kPickFind, false)) {
        hit = SelectHit(d, c.dimensionCursor, extend);
    } else if (PickSymbolInstance(doc, kPickFind, false, true, nullptr)) {
        hit = SelectHit(d, c.instanceCursor, extend);
    } else if (PickPolyline(doc, kPickFind, kWantAllPolylines, false)) {
        hit = SelectHit(d, c.polylineCursor, extend);
    } else if (PickArea(doc, kPickFind, false)) {
        hit = SelectHit(d, c.areaCursor, extend);
    } else {
        if (!TrackDragRectangle(doc, false)) return false;
        const DrawingViewState& v = d->view;
        Boolean kinds[kSelectKindCount];
        for (Boolean& k : kinds)
            k = true;
        hit = SelectInRectWithCriteria(doc, v.dragRectX, v.dragRectY, v.dragRectX + v.dragRectWidth,
                                       v.dragRectY + v.dragRectHeight, kinds);
    }
    RequestRedraw(doc);
    return hit;
}
