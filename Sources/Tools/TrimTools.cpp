// The five tools of group 5. Cut and split choose an edge (a line, a circle or arc, or with free
// snapping a point) and then work on every element clicked, or on every line and arc of a dragged
// rectangle, until the tool is reset; fillet, chamfer and join choose two elements and finish.
#include "Tools/TrimTools.h"

#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/GeometryKernel.h"
#include "Model/Selection.h"
#include "Model/SelectionCriteria.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Model/DrawingUnits.h"
#include "Tools/CommandField.h"
#include "Tools/CutSplitJoin.h"
#include "Tools/Fillets.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Edge kinds kept in trim.edgeKind by ChooseEdge and switched on by CutLineToEdge and
// CutArcToEdge; the point kind is 0, so it is also their default branch.
enum : SInt16 { kEdgePoint = 0, kEdgeLine = 1, kEdgeArc = 2 };
// The work records that keep an edge picked inside a symbol instance: the placed copy stays the
// edge while later picks reuse the finder's own work record.
constexpr int kPlacedEdgeSlot = 5;

// Alerts recorded instead of shown while a rectangle's elements are cut one after another.
class QuietAlerts {
  public:
    // Saves the current AppleEventInProgress and sets it true for the lifetime of the object.
    // Nested use therefore restores the outer state, not false. Copying is deleted so the value is
    // restored exactly once.
    QuietAlerts() : was_(AppleEventInProgress) { AppleEventInProgress = true; }
    ~QuietAlerts() { AppleEventInProgress = was_; }
    QuietAlerts(const QuietAlerts&) = delete;
    QuietAlerts& operator=(const QuietAlerts&) = delete;

  private:
    // The value of AppleEventInProgress before construction, written back by the destructor.
    Boolean was_;
};

// Converts a typed length to drawing millimetres by multiplying by the drawing scale and the unit
// factor. For example, with drawingScale 2 and UnitToMillimetres 10, a typed 5 becomes 100.
Float64 Scaled(const DocWindowRecord* doc, Float64 value) {
    return value * doc->settings->drawingScale * UnitToMillimetres(doc);
}

// The current cursor position as held in the drawing's tool input, which is where the latest click
// was made.
ToolPoint Cursor(const ToolStep& s) {
    return {s.d->toolInput.cursorX, s.d->toolInput.cursorY};
}

FilletPick Pick(ToolPoint p) {
    return {p.x, p.y};
}

// Rejects NaN and infinities from typed entries before they are stored as the remembered values.
bool Finite(Float64 v) {
    return std::isfinite(v);
}

// Yields the drawing's line cursor only when PickLine reports a hit, and null otherwise. Callers
// test the result rather than the cursor.
LineRecord* PickedLine(ToolStep& s, SInt16 action, Boolean definitions) {
    return PickLine(s.doc, action, definitions, true, nullptr) ? s.d->cursors.lineCursor : nullptr;
}

ArcRecord* PickedArc(ToolStep& s, SInt16 action, Boolean definitions) {
    return PickArc(s.doc, action, definitions, true, nullptr) ? s.d->cursors.arcCursor : nullptr;
}

// A line or arc placed from a symbol definition is copied where no later pick overwrites it.
LineRecord* KeepEdge(DrawingRecord* d, LineRecord* line) {
    // A document element passes through unchanged. Only the finder's slot-0 work record is copied
    // by value into slot kPlacedEdgeSlot, and that slot's address becomes the edge. If that slot
    // is null, the slot-0 record itself is returned.
    if (line != d->toolInput.workLines[0] || d->toolInput.workLines[kPlacedEdgeSlot] == nullptr) return line;
    *d->toolInput.workLines[kPlacedEdgeSlot] = *line;
    return d->toolInput.workLines[kPlacedEdgeSlot];
}

ArcRecord* KeepEdge(DrawingRecord* d, ArcRecord* arc) {
    if (arc != d->toolInput.workArcs[0] || d->toolInput.workArcs[kPlacedEdgeSlot] == nullptr) return arc;
    *d->toolInput.workArcs[kPlacedEdgeSlot] = *arc;
    return d->toolInput.workArcs[kPlacedEdgeSlot];
}

// Step 0 of cut and split: the edge. With free snapping it is the snapped point, otherwise a line or
// an arc, also one drawn by a symbol instance. False when nothing was chosen.
bool ChooseEdge(ToolStep& s) {
    // Both edge pointers are cleared first, so afterwards at most one is set. The split functions
    // tell the edge kind from these null tests rather than from edgeKind.
    s.t->firstLine = nullptr;
    s.t->firstArc = nullptr;
    // A nonzero snap mode makes the edge an element. A line is tried before an arc, so where both
    // are under the cursor the line wins.
    if (s.doc->settings->snapMode != 0) {
        if (LineRecord* line = PickedLine(s, kPickSelect, true)) {
            s.t->firstLine = KeepEdge(s.d, line);
            s.t->trim.edgeKind = kEdgeLine;
        } else if (ArcRecord* arc = PickedArc(s, kPickSelect, true)) {
            s.t->firstArc = KeepEdge(s.d, arc);
            s.t->trim.edgeKind = kEdgeArc;
        } else {
            return false;
        }
    } else {
        // With snap mode 0 the edge is just the snapped cursor, later kept as a reference point.
        // Both edge pointers stay null.
        if (!SnapCursor(s.doc)) return false;
        s.t->trim.edgeKind = kEdgePoint;
    }
    return true;
}

// The edge stays highlighted while further elements are cut against it.
void HighlightEdge(ToolStep& s) {
    // Called at the end of every element step, so the edge is flagged selected again after the
    // picks and any rectangle selection have changed flags.
    if (s.t->firstLine != nullptr) SetSelectedFlag(s.d, &s.t->firstLine->selected, 1);
    if (s.t->firstArc != nullptr) SetSelectedFlag(s.d, &s.t->firstArc->selected, 1);
    RequestRedraw(s.doc);
}

void Unselect(ToolStep& s, Boolean* selected) {
    SetSelectedFlag(s.d, selected, 0);
}

// The selected lines and arcs of a dragged rectangle, the edge left out; false when the rectangle
// selected nothing. Taken before any change, so that the pieces a split makes are not visited.
bool RectangleElements(ToolStep& s, std::vector<LineRecord*>& lines, std::vector<ArcRecord*>& arcs) {
    // A cancelled drag or an empty rectangle ends here with both vectors untouched.
    if (!TrackDragRectangle(s.doc, false)) return false;
    const DrawingViewState& v = s.d->view;
    // Every selection criterion is switched on, so the rectangle selects by position alone.
    const Boolean all[kSelectKindCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    if (!SelectInRectWithCriteria(s.doc, v.dragRectX, v.dragRectY, v.dragRectX + v.dragRectWidth,
                                  v.dragRectY + v.dragRectHeight, all))
        return false;
    // Both lists start at the header's next record. The edge is skipped so it is never cut or
    // split against itself.
    for (LineRecord* e = s.doc->lineHead->next; e != nullptr; e = e->next)
        if (e->selected && e != s.t->firstLine) lines.push_back(e);
    for (ArcRecord* e = s.doc->arcHead->next; e != nullptr; e = e->next)
        if (e->selected && e != s.t->firstArc) arcs.push_back(e);
    return true;
}

// Tool 0: cut to an edge.

void CutLineToEdge(ToolStep& s, LineRecord* line, Boolean alert) {
    // Lines are cut at the edge's intersection, keeping the side under the cursor. The alert flag
    // is true for a single pick and false inside a rectangle.
    ToolPoint c = Cursor(s);
    switch (s.t->trim.edgeKind) {
    case kEdgeArc:
        CutLineAtCircle(s.doc, line, s.t->firstArc, c.x, c.y, alert);
        break;
    case kEdgeLine:
        CutLineAtIntersection(s.doc, line, s.t->firstLine, c.x, c.y, alert);
        break;
    default: {
        // Point edge: the foot of the perpendicular from reference point 1 onto the line becomes
        // the cut point and is stored in refPoints[1]. When no foot is found, the line is left as
        // it is.
        ToolPoint p = RefPoint(s.doc, 1);
        Float64 fx, fy;
        if (!PerpendicularFoot(line->x1, line->y1, line->x2, line->y2, p.x, p.y, fx, fy)) return;
        s.t->refPoints[1] = {fx, fy};
        CutLineBetweenPoints(s.doc, line, c.x, c.y, fx, fy);
        break;
    }
    }
}

void CutArcToEdge(ToolStep& s, ArcRecord* arc, bool inRectangle) {
    ToolPoint c = Cursor(s), p = RefPoint(s.doc, 1);
    // For an arc edge, a single pick always passes true, while in a rectangle the flag follows
    // whether snap mode is 1. For a line edge, the first flag is set only in a rectangle with snap
    // mode other than 1, and the second flag only for a single pick.
    const bool intersectionSnap = s.doc->settings->snapMode == 1;
    switch (s.t->trim.edgeKind) {
    case kEdgeArc:
        CutArcAtArc(s.doc, arc, s.t->firstArc, c.x, c.y, inRectangle ? intersectionSnap : true);
        break;
    case kEdgeLine:
        CutArcAtLine(s.doc, arc, s.t->firstLine, c.x, c.y, p.x, p.y, inRectangle && !intersectionSnap,
                     !inRectangle);
        break;
    default:
        CutArcBetweenPoints(s.doc, arc, c.x, c.y, p.x, p.y);
        break;
    }
}

// On failure the tool stays at step 0. On success the cursor becomes reference point 1 and the
// state moves to 1, the element row.
void CutEdge(ToolStep& s) {
    if (!ChooseEdge(s)) return;
    SetRefPointFromCursor(s.doc, 1);
    ResetToolState(s.doc, 1);
}

// The order of tries is a single line, then a single arc, then a dragged rectangle. A failed value
// check returns before any undo step opens. The state is never reset here, so cutting repeats
// against the same edge.
void CutElement(ToolStep& s) {
    if (LineRecord* line = PickedLine(s, kPickSelect, false)) {
        if (!CheckToolValues(s.doc, true)) return;
        // The pick selected the element, so its flag is cleared before the cut changes it.
        Unselect(s, &line->selected);
        BeginUndoStep(s.doc);
        CutLineToEdge(s, line, true);
        EndUndoStep(s.doc);
        RequestRedraw(s.doc);
        return;
    }
    if (ArcRecord* arc = PickedArc(s, kPickSelect, false)) {
        if (!CheckToolValues(s.doc, true)) return;
        Unselect(s, &arc->selected);
        BeginUndoStep(s.doc);
        CutArcToEdge(s, arc, false);
        EndUndoStep(s.doc);
        RequestRedraw(s.doc);
        return;
    }
    std::vector<LineRecord*> lines;
    std::vector<ArcRecord*> arcs;
    if (RectangleElements(s, lines, arcs)) {
        // Covers both loops and EndUndoStep. The whole rectangle becomes one undo step, and the
        // previous alert state returns when the block closes.
        QuietAlerts quiet;
        BeginUndoStep(s.doc);
        for (LineRecord* e : lines) {
            Unselect(s, &e->selected);
            CutLineToEdge(s, e, false);
        }
        for (ArcRecord* e : arcs) {
            Unselect(s, &e->selected);
            CutArcToEdge(s, e, true);
        }
        EndUndoStep(s.doc);
    }
    // Runs even when nothing was picked, so the edge stays flagged after an empty click.
    HighlightEdge(s);
}

// Tool 1: fillet.

// A line is chosen at the foot of the cursor on it, an arc at the cursor.
bool ChooseCornerElement(ToolStep& s, LineRecord*& line, ArcRecord*& arc, int refPoint) {
    // For a line, fx and fy start at the cursor, so if PerpendicularFoot finds no foot the cursor
    // itself is stored. The refPoint argument counts from 1: passing 2 writes refPoints[1].
    ToolPoint c = Cursor(s);
    if (LineRecord* l = PickedLine(s, kPickSelect, false)) {
        line = l;
        arc = nullptr;
        Float64 fx = c.x, fy = c.y;
        PerpendicularFoot(l->x1, l->y1, l->x2, l->y2, c.x, c.y, fx, fy);
        s.t->refPoints[refPoint - 1] = {fx, fy};
        return true;
    }
    if (ArcRecord* a = PickedArc(s, kPickSelect, false)) {
        arc = a;
        line = nullptr;
        s.t->refPoints[refPoint - 1] = c;
        return true;
    }
    return false;
}

void FilletFirst(ToolStep& s) {
    // Only a successful pick advances to the second element.
    if (ChooseCornerElement(s, s.t->firstLine, s.t->firstArc, 1)) ResetToolState(s.doc, 1);
}

void FilletSecond(ToolStep& s) {
    if (!ChooseCornerElement(s, s.t->secondLine, s.t->secondArc, 2)) return;
    ResetToolState(s.doc, 2);
    // Offers the remembered radius and trim count in the command field as defaults.
    CommandFieldSetNumberInt(s.doc, s.t->trim.filletRadius, s.t->trim.filletTrimCount);
}

SInt16 TypedTrimCount(ToolStep& s, SInt16 i, SInt16 remembered) {
    // The remembered count is the starting value handed to GetTypedInteger. Whatever comes back is
    // clamped to 0–2, so a typed 5 gives 2 and -1 gives 0.
    SInt16 count = remembered;
    GetTypedInteger(s.doc, i, &count);
    return std::clamp<SInt16>(count, 0, 2);
}

// Radius or length 0: the two elements meet in a sharp corner, each keeping its picked side.
void SharpCorner(ToolStep& s, LineRecord* l1, ArcRecord* a1, ToolPoint p1, LineRecord* l2, ArcRecord* a2,
                 ToolPoint p2) {
    // Two lines are each cut at their intersection, each keeping the side of its own picked point.
    if (l1 != nullptr && l2 != nullptr) {
        CutLineAtIntersection(s.doc, l1, l2, p1.x, p1.y, true);
        CutLineAtIntersection(s.doc, l2, l1, p2.x, p2.y, true);
        return;
    }
    // A line and an arc in either order. For example, with l1 null, a1 an arc and l2 a line, the
    // line is l2 with point p2 and the arc is a1 with point p1.
    LineRecord* line = l1 != nullptr ? l1 : l2;
    ArcRecord* arc = a1 != nullptr ? a1 : a2;
    // Two arcs, or a missing element, leave the drawing unchanged.
    if (line == nullptr || arc == nullptr) return;
    ToolPoint pl = l1 != nullptr ? p1 : p2, pa = l1 != nullptr ? p2 : p1;
    CutLineAtCircle(s.doc, line, arc, pl.x, pl.y, true);
    CutArcAtLine(s.doc, arc, line, pa.x, pa.y, pl.x, pl.y, false, true);
}

void Done(ToolStep& s) {
    // Returns the tool to step 0 and asks for a redraw.
    ResetToolState(s.doc, 0);
    RequestRedraw(s.doc);
}

void FilletValues(ToolStep& s) {
    // Nothing typed, or a failed value check, leaves the tool waiting at step 2 with nothing
    // stored.
    if (s.typed <= 0 || !CheckToolValues(s.doc, true)) return;
    Float64 radius = s.t->trim.filletRadius;
    GetNumericEntry(s.doc, 0, &radius);
    if (!Finite(radius)) return;
    s.t->trim.filletRadius = radius;
    s.t->trim.filletTrimCount = TypedTrimCount(s, 1, s.t->trim.filletTrimCount);
    ToolStateRecord* t = s.t;
    ToolPoint p1 = RefPoint(s.doc, 1), p2 = RefPoint(s.doc, 2);
    const SInt16 count = t->trim.filletTrimCount;
    BeginUndoStep(s.doc);
    // Zero or a negative radius gives a sharp corner rather than a fillet.
    if (radius > 0) {
        const Float64 r = Scaled(s.doc, radius);
        // When the arc was picked first and the line second, the elements and their picks are
        // swapped, so TrimFilletLineArc always gets the line first.
        if (t->firstLine && t->secondLine)
            TrimFilletLines(s.doc, t->firstLine, t->secondLine, Pick(p1), Pick(p2), r, count);
        else if (t->firstArc && t->secondArc)
            TrimFilletArcs(s.doc, t->firstArc, t->secondArc, r, Pick(p1), Pick(p2), count);
        else if (t->firstLine && t->secondArc)
            TrimFilletLineArc(s.doc, t->firstLine, t->secondArc, r, Pick(p1), Pick(p2), count);
        else if (t->firstArc && t->secondLine)
            TrimFilletLineArc(s.doc, t->secondLine, t->firstArc, r, Pick(p2), Pick(p1), count);
    } else {
        // The corner is made inside the same undo step as a fillet would be.
        SharpCorner(s, t->firstLine, t->firstArc, p1, t->secondLine, t->secondArc, p2);
    }
    EndUndoStep(s.doc);
    Done(s);
}

// Tool 2: chamfer.

void ChamferFirst(ToolStep& s) {
    // The first chamfer element must be a line, so clicking an arc does nothing. Unlike fillet,
    // the cursor itself is kept as the reference point, not a foot on the line.
    LineRecord* line = PickedLine(s, kPickSelect, false);
    if (line == nullptr) return;
    s.t->firstLine = line;
    s.t->firstArc = nullptr;
    SetRefPointFromCursor(s.doc, 1);
    ResetToolState(s.doc, 1);
}

void ChamferSecond(ToolStep& s) {
    // A line under the cursor is preferred to an arc.
    if (LineRecord* line = PickedLine(s, kPickSelect, false)) {
        s.t->secondLine = line;
        s.t->secondArc = nullptr;
    } else if (ArcRecord* arc = PickedArc(s, kPickSelect, false)) {
        s.t->secondArc = arc;
        s.t->secondLine = nullptr;
    } else {
        return;
    }
    SetRefPointFromCursor(s.doc, 2);
    ResetToolState(s.doc, 2);
    CommandFieldSetPairInt(s.doc, s.t->trim.chamferLength, s.t->trim.chamferAngle,
                           s.t->trim.chamferTrimCount);
}

void ChamferValues(ToolStep& s) {
    if (s.typed <= 0 || !CheckToolValues(s.doc, true)) return;
    // Length comes from field 0, the angle from field 1 and the trim count from field 2. Each
    // starts from its remembered value.
    Float64 length = s.t->trim.chamferLength, angle = s.t->trim.chamferAngle;
    GetNumericEntry(s.doc, 0, &length);
    GetTypedAngle(s.doc, 1, &angle);
    if (!Finite(length) || !Finite(angle)) return;
    s.t->trim.chamferLength = length;
    s.t->trim.chamferAngle = angle;
    s.t->trim.chamferTrimCount = TypedTrimCount(s, 2, s.t->trim.chamferTrimCount);
    ToolStateRecord* t = s.t;
    ToolPoint p1 = RefPoint(s.doc, 1), p2 = RefPoint(s.doc, 2);
    BeginUndoStep(s.doc);
    // firstLine is always a line here, because ChamferFirst accepts nothing else.
    if (length > 0) {
        const Float64 d = Scaled(s.doc, length);
        if (t->secondLine)
            ChamferLines(s.doc, t->firstLine, t->secondLine, Pick(p1), Pick(p2), d, angle,
                         t->trim.chamferTrimCount);
        else if (t->secondArc)
            ChamferLineArc(s.doc, t->firstLine, t->secondArc, Pick(p1), Pick(p2), d, angle,
                           t->trim.chamferTrimCount);
    } else {
        // Zero or negative length joins the elements in a sharp corner instead.
        SharpCorner(s, t->firstLine, nullptr, p1, t->secondLine, t->secondArc, p2);
    }
    EndUndoStep(s.doc);
    Done(s);
}

// Tool 3: split.

void SplitEdge(ToolStep& s) {
    if (!ChooseEdge(s)) return;
    // Split keeps its point edge as reference point 4, apart from cut's reference point 1.
    SetRefPointFromCursor(s.doc, 4);
    ResetToolState(s.doc, 1);
}

void SplitLineAtEdge(ToolStep& s, LineRecord* line) {
    ToolPoint c = Cursor(s);
    if (s.t->firstLine != nullptr) {
        // A line edge is given no cursor position.
        SplitLineAtLine(s.doc, line, s.t->firstLine);
    } else if (s.t->firstArc != nullptr) {
        SplitLineAtArc(s.doc, line, s.t->firstArc, c.x, c.y);
    } else {
        ToolPoint p = RefPoint(s.doc, 4);
        Float64 fx, fy;
        // Point edge: the foot from reference point 4 is stored in refPoints[4]. With no foot, the
        // line stays whole.
        if (!PerpendicularFoot(line->x1, line->y1, line->x2, line->y2, p.x, p.y, fx, fy)) return;
        s.t->refPoints[4] = {fx, fy};
        SplitLineAtFoot(s.doc, line, fx, fy);
    }
}

void SplitArcAtEdge(ToolStep& s, ArcRecord* arc) {
    ToolPoint c = Cursor(s);
    if (s.t->firstLine != nullptr) {
        SplitArcAtLine(s.doc, arc, s.t->firstLine, c.x, c.y);
    } else if (s.t->firstArc != nullptr) {
        SplitArcAtArc(s.doc, arc, s.t->firstArc, c.x, c.y);
    } else {
        ToolPoint p = RefPoint(s.doc, 4);
        Float64 qx, qy;
        // The point edge is projected onto the arc. If the projection fails, the arc is left
        // unsplit.
        if (!ProjectPointOntoArc(p.x, p.y, arc, qx, qy)) return;
        s.t->refPoints[4] = {qx, qy};
        SplitArcAtPoint(s.doc, arc, qx, qy);
    }
}

void SplitElement(ToolStep& s) {
    // Single picks use kPickFlashOnOff rather than kPickSelect, so no flag is cleared before
    // splitting. Each split is its own undo step, and the state is set back to 1 for more splits.
    if (LineRecord* line = PickedLine(s, kPickFlashOnOff, false)) {
        if (!CheckToolValues(s.doc, true)) return;
        BeginUndoStep(s.doc);
        SplitLineAtEdge(s, line);
        EndUndoStep(s.doc);
        ResetToolState(s.doc, 1);
        return;
    }
    if (ArcRecord* arc = PickedArc(s, kPickFlashOnOff, false)) {
        if (!CheckToolValues(s.doc, true)) return;
        BeginUndoStep(s.doc);
        SplitArcAtEdge(s, arc);
        EndUndoStep(s.doc);
        ResetToolState(s.doc, 1);
        return;
    }
    std::vector<LineRecord*> lines;
    std::vector<ArcRecord*> arcs;
    // The state is reset only when the rectangle actually selected something.
    if (RectangleElements(s, lines, arcs)) {
        QuietAlerts quiet;
        BeginUndoStep(s.doc);
        for (LineRecord* e : lines) {
            Unselect(s, &e->selected);
            SplitLineAtEdge(s, e);
        }
        for (ArcRecord* e : arcs) {
            Unselect(s, &e->selected);
            SplitArcAtEdge(s, e);
        }
        EndUndoStep(s.doc);
        ResetToolState(s.doc, 1);
    }
    HighlightEdge(s);
}

// Tool 4: join.

void JoinFirst(ToolStep& s) {
    // A line is tried before an arc. The kind of the first element decides what JoinSecond
    // accepts.
    if (LineRecord* line = PickedLine(s, kPickSelect, false)) {
        s.t->firstLine = line;
        s.t->firstArc = nullptr;
    } else if (ArcRecord* arc = PickedArc(s, kPickSelect, false)) {
        s.t->firstArc = arc;
        s.t->firstLine = nullptr;
    } else {
        return;
    }
    ResetToolState(s.doc, 1);
}

// One arc joined with itself closes into the full circle, keeping all it has: layer, pen, line
// type, key and place in the drawing order.
void CloseArc(DocWindowRecord* doc, ArcRecord* arc) {
    // The copy is taken before the angles are set to 0 and 360. The changed arc and this copy both
    // go to the undo journal, in that order.
    const ArcRecord before = *arc;
    arc->startAngle = 0;
    arc->endAngle = 360;
    RecordUndoArc(doc, arc, true);
    RecordUndoArc(doc, &before, false);
}

void JoinSecond(ToolStep& s) {
    // After an arc only an arc is accepted. Clicking the same arc closes it into a circle, and a
    // different arc is passed to JoinArcs.
    if (s.t->firstArc != nullptr) {
        ArcRecord* arc = PickedArc(s, kPickFlashOffOn, false);
        if (arc == nullptr || !CheckToolValues(s.doc, true)) return;
        BeginUndoStep(s.doc);
        if (arc == s.t->firstArc) {
            SetSelectedFlag(s.d, &arc->selected, 0);
            CloseArc(s.doc, arc);
        } else {
            JoinArcs(s.doc, s.t->firstArc, arc);
        }
        EndUndoStep(s.doc);
        Done(s);
        return;
    }
    // With neither element chosen, the click is ignored.
    if (s.t->firstLine == nullptr) return;
    LineRecord* line = PickedLine(s, kPickSelect, false);
    if (line == nullptr || !CheckToolValues(s.doc, true)) return;
    s.t->secondLine = line;
    BeginUndoStep(s.doc);
    // The undo step opens and closes even when nothing was joined. A false result leaves the lines
    // apart and moves to step 2, the yes-or-no question.
    Boolean parallel = JoinLinesIfCollinear(s.doc, s.t->firstLine, line);
    EndUndoStep(s.doc);
    if (!parallel) {
        ResetToolState(s.doc, 2);
        CommandFieldSetSTR128Alt(s.doc);
        return;
    }
    DeselectAll(s.doc, false);
    Done(s);
}

void JoinAnswer(ToolStep& s) {
    Str255 answer;
    CommandFieldGetText(s.doc, answer);
    // An empty reply (length byte 0) keeps the question open. Any other reply that does not match
    // ends the tool without joining.
    if (answer[0] == 0) return;
    if (MatchesSTR128Answer(answer)) {
        BeginUndoStep(s.doc);
        JoinCollinearLines(s.doc, s.t->firstLine, s.t->secondLine);
        EndUndoStep(s.doc);
    }
    Done(s);
}

// Group 5's rows start at five times kToolsPerGroup, and each tool adds its index: cut 0, fillet
// 1, chamfer 2, split 3, join 4.
constexpr SInt16 kTrimRow = 5 * kToolsPerGroup;
// Each row gives the tool key, the step number, the prompt, the kind of input awaited and the
// handler.
const ToolStepRow kRows[] = {
    {kTrimRow + 0, 0, "cutting edge", StepInput::pick, CutEdge},
    {kTrimRow + 0, 1, "element to cut, or a rectangle", StepInput::pick, CutElement},
    {kTrimRow + 1, 0, "first element", StepInput::pick, FilletFirst},
    {kTrimRow + 1, 1, "second element", StepInput::pick, FilletSecond},
    {kTrimRow + 1, 2, "radius and trim count", StepInput::values, FilletValues},
    {kTrimRow + 2, 0, "first line", StepInput::pick, ChamferFirst},
    {kTrimRow + 2, 1, "second line or arc", StepInput::pick, ChamferSecond},
    {kTrimRow + 2, 2, "length, angle and trim count", StepInput::values, ChamferValues},
    {kTrimRow + 3, 0, "splitting edge", StepInput::pick, SplitEdge},
    {kTrimRow + 3, 1, "element to split, or a rectangle", StepInput::pick, SplitElement},
    {kTrimRow + 4, 0, "first line or arc", StepInput::pick, JoinFirst},
    {kTrimRow + 4, 1, "second line or arc", StepInput::pick, JoinSecond},
    {kTrimRow + 4, 2, "join at the intersection?", StepInput::text, JoinAnswer},
};

} // namespace

constinit const ToolStepTable kTrimToolSteps{kRows};

void ToolGroup5Click(DocWindowRecord* doc) {
    // For example, when the current tool is 3, the key is kTrimRow + 3, whose rows are SplitEdge
    // at step 0 and SplitElement at step 1.
    RunToolStep(doc, kTrimToolSteps, SInt16(kTrimRow + CurrentTool()));
}
