// Polyline elements: the point buffer, creation, regular polygons, vertex edits and exploding.
#include "Model/Polylines.h"

#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Model/PolylineGeometry.h"
#include "Model/SpatialIndex.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DrawingUnits.h"
#include "Model/SharedUtilities.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Each point is an x and a y Float64, 16 bytes; the tool's point buffer and a polyline's point
// handle both use this layout.
constexpr Size kPointSize = 16;
// ExplodeSelectedPolylines redraws the window after every 100 polylines it handles, so a long run
// shows progress.
constexpr SInt32 kRedrawEveryPasses = 100;

// The buffer's points start after its 4-byte header, so they are not aligned for Float64: copied.
UInt8* TempPoints(const DocWindowRecord* doc) {
    Handle h = doc->drawing->toolInput.pointBuffer;
    // Null when the buffer handle or its memory block is missing; callers treat that as no points.
    if (h == nullptr || *h == nullptr) return nullptr;
    return reinterpret_cast<UInt8*>(*h + kTempPointHeaderSize);
}

// Point i starts at i * 16 bytes, x first and y 8 bytes later. There is no bounds check:
// GetTempPoint and CreatePolylineElement keep i below the count.
void ReadTempPoint(const UInt8* points, SInt16 i, Float64* x, Float64* y) {
    std::memcpy(x, points + size_t(i) * kPointSize, sizeof *x);
    std::memcpy(y, points + size_t(i) * kPointSize + 8, sizeof *y);
}

// The handle is dereferenced on each call, so the lambdas call it again after any SetHandleSize,
// which may move the block.
Float64* Points(PolylineRecord* polyline) {
    return reinterpret_cast<Float64*>(*polyline->points);
}

// The record as it was, then the change, then the record as it is: one undo step.
template <typename Change>
Boolean EditVertices(DocWindowRecord* doc, PolylineRecord* polyline, Change change) {
    BeginUndoStep(doc);
    RecordUndoPolyline(doc, polyline, false);
    Boolean changed = change();
    if (changed) {
        RecordUndoPolyline(doc, polyline, true);
        // The vertices define the element's extent, so its spatial index entry is marked stale.
        SpatialIndexStale(doc);
        MarkDocumentChanged(doc);
        RequestRedraw(doc);
    }
    EndUndoStep(doc);
    return changed;
}

// Gives an exploded line or arc the polyline's group, layer, pen, line type, scale factor and pen
// block, so the pieces look as the polyline did.
void CopyAttributes(const PolylineRecord* from, SInt16* group, SInt16* layer, SInt16* pen, SInt16* lineType,
                    Float64* scaleFactor, ElementPenAttributes* penBlock) {
    *group = from->group, *layer = from->layer, *pen = from->pen, *lineType = from->lineType;
    *scaleFactor = from->scaleFactor;
    *penBlock = from->penBlock;
}

// ExplodeSelectedPolylines calls this until it returns null. Each polyline found is then removed
// or deselected, so the loop ends.
PolylineRecord* FirstSelected(DocWindowRecord* doc) {
    for (PolylineRecord* p = doc->polylineHead->next; p != nullptr; p = p->next)
        if (p->selected) return p;
    return nullptr;
}

// A new polyline after the last one with the current attributes, holding the points (which it owns
// from then on), drawn when asked and journalled as added in a step of its own; null, with the points
// released, without memory.
template <typename Fill>
PolylineRecord* AppendPolyline(DocWindowRecord* doc, SInt16 kind, Handle points, SInt16 count, Boolean draw,
                               Fill fill) {
    PolylineRecord* last = nullptr;
    LastPolyline(doc, &last);
    // The new element is linked through the last polyline's next field.
    PolylineRecord* polyline = NewPolylineElement(doc, &last->next);
    if (polyline == nullptr) {
        // The caller handed the points over, so on failure they are released here.
        DisposeHandle(points);
        return nullptr;
    }
    const DocSettings* s = doc->settings;
    polyline->group = s->currentGroup;
    polyline->layer = s->currentLayer;
    polyline->pen = s->currentPen;
    polyline->lineType = s->currentLineType;
    polyline->kind = kind;
    polyline->optionColor = s->currentColor;
    // A picture gets -1 here and every other kind gets 0.
    polyline->pictureWord = kind == kPolylinePicture ? -1 : 0;
    polyline->pointCount = count;
    polyline->points = points;
    // Kind-specific fields are set before the record is indexed, drawn and journalled, so those
    // steps see it complete.
    fill(polyline);
    SpatialIndexAppended(doc, kPolylineElement, polyline);
    MarkDocumentChanged(doc);
    if (draw) gDocumentHooks.drawElement(doc, kPolylineElement, polyline);
    BeginUndoStep(doc);
    RecordUndoPolyline(doc, polyline, true);
    EndUndoStep(doc);
    return polyline;
}

} // namespace

Boolean AppendTempPoint(DocWindowRecord* doc) {
    ToolInputState& in = doc->drawing->toolInput;
    Handle h = in.pointBuffer;
    if (h == nullptr) return false;
    // A negative count is refused in the same way as a full buffer, and the count is left
    // unchanged.
    if (in.tempPointCount >= kMaxTempPoints || in.tempPointCount < 0) {
        AppendLogCString(doc, "Point list: a polyline holds at most 32767 points; the point was not added.");
        return false;
    }
    SInt16 count = SInt16(in.tempPointCount + 1);
    // For example, the third point needs the header plus 48 bytes. The buffer only grows, so after
    // EmptyTempPoints it keeps its size for reuse.
    Size needed = kTempPointHeaderSize + Size(count) * kPointSize;
    if (GetHandleSize(h) < needed) {
        SetHandleSize(h, needed);
        // The count is raised only after the growth succeeds, so a failure leaves the buffer as it
        // was.
        if (MemError() != noErr || GetHandleSize(h) < needed) return false;
    }
    in.tempPointCount = count;
    // TempPoints is fetched again because SetHandleSize may have moved the block.
    UInt8* p = TempPoints(doc) + size_t(count - 1) * kPointSize;
    std::memcpy(p, &in.cursorX, 8);
    std::memcpy(p + 8, &in.cursorY, 8);
    return true;
}

void EmptyTempPoints(DocWindowRecord* doc) {
    // Only the count is reset: the handle keeps its memory for the next points.
    doc->drawing->toolInput.tempPointCount = 0;
}

SInt16 TempPointCount(const DocWindowRecord* doc) {
    return doc->drawing->toolInput.tempPointCount;
}

Boolean GetTempPoint(const DocWindowRecord* doc, SInt16 i, Float64* x, Float64* y) {
    const UInt8* p = TempPoints(doc);
    if (p == nullptr || i < 0 || i >= TempPointCount(doc)) return false;
    ReadTempPoint(p, i, x, y);
    return true;
}

Boolean CreatePolylineElement(DocWindowRecord* doc, PolylineRecord** slot, SInt16 kind, Boolean draw,
                              Float64 a1, Float64 a2) {
    *slot = nullptr;
    SInt16 count = TempPointCount(doc);
    const UInt8* src = TempPoints(doc);
    if (count < 1 || src == nullptr) return false;
    // The points go straight into their handle, which shrinks when repeated points are left out.
    Handle points = NewElementDataHandle(Size(count) * kPointSize);
    if (points == nullptr) return false;
    Float64* xy = reinterpret_cast<Float64*>(*points);
    SInt16 kept = 0;
    for (SInt16 i = 0; i < count; ++i) {
        Float64 x = 0, y = 0;
        ReadTempPoint(src, i, &x, &y);
        // Only a point equal to the one before it is dropped. For example, (0,0) (0,0) (5,0) (0,0)
        // keeps three points, because a closing point equal to the first is not adjacent to it.
        if (kept > 0 && xy[2 * kept - 2] == x && xy[2 * kept - 1] == y) continue;
        xy[2 * kept] = x, xy[2 * kept + 1] = y;
        ++kept;
    }
    // The handle shrinks to the kept points only, and kept is the count given to the record.
    if (kept < count) SetHandleSize(points, Size(kept) * kPointSize);

    PolylineRecord* polyline = AppendPolyline(doc, kind, points, kept, draw, [&](PolylineRecord* p) {
        // The rounded-rectangle radius is the tool's corner radius multiplied by the drawing scale
        // and by UnitToMillimetres.
        if (kind == kPolylineEllipse) p->params[0] = a1, p->params[1] = a2;
        if (kind == kPolylineRoundedRect)
            p->params[0] =
                doc->drawing->toolInput.cornerRadius * doc->settings->drawingScale * UnitToMillimetres(doc);
    });
    if (polyline == nullptr) return false;
    *slot = polyline;
    return true;
}

Boolean InsertPictureElement(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                             Handle picture) {
    const Float64 xy[4] = {x1, y1, x2, y2};
    // A picture needs a non-zero width and height and finite corners. It is stored as two corner
    // points.
    if (picture == nullptr || x1 == x2 || y1 == y2) return false;
    for (Float64 v : xy)
        if (!std::isfinite(v)) return false;
    Handle points = nullptr;
    // PtrToHand copies the 32 bytes of xy into a new handle, which the polyline then owns.
    if (PtrToHand(xy, &points, sizeof xy) != noErr) return false;
    PolylineRecord* polyline = AppendPolyline(doc, kPolylinePicture, points, 2, true,
                                              [&](PolylineRecord* p) { p->picture = picture; });
    return polyline != nullptr;
}

Boolean BuildPolylineFromPoints(DocWindowRecord* doc, PolylineRecord** slot, SInt16 kind, Boolean draw,
                                Float64 a1, Float64 a2) {
    Boolean made = CreatePolylineElement(doc, slot, kind, draw, a1, a2);
    // The buffer is emptied whether or not the polyline was made.
    EmptyTempPoints(doc);
    return made;
}

Boolean CreateRegularPolygon(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, SInt16 n,
                             Float64 startAngle) {
    if (n < 1) return false;
    EmptyTempPoints(doc);
    ToolInputState& in = doc->drawing->toolInput;
    Float64 savedX = in.cursorX, savedY = in.cursorY;
    // This makes n + 1 points, and the last equals the first (i % n is 0), which closes the shape.
    // With n = 4, radius 1, centre (0,0) and start angle 0, the points are about (1,0) (0,1)
    // (-1,0) (0,-1) (1,0). With n = 1 both points are equal and deduplication leaves one.
    for (SInt16 i = 0; i <= n; ++i) {
        Float64 theta = ((i % n) * 360.0 / n + startAngle) * kDegreesToRadians;
        // AppendTempPoint reads the cursor, so the cursor is set for each point and restored
        // afterwards.
        in.cursorX = cx + radius * std::cos(theta);
        in.cursorY = cy + radius * std::sin(theta);
        AppendTempPoint(doc);
    }
    in.cursorX = savedX, in.cursorY = savedY;
    PolylineRecord* made = nullptr;
    return BuildPolylineFromPoints(doc, &made, kPolylineSegments, true, 0, 0);
}

Boolean MovePolylineVertex(DocWindowRecord* doc, PolylineRecord* polyline, SInt16 i, Float64 x, Float64 y) {
    if (PolylinePoints(polyline) == nullptr || i < 0 || i >= polyline->pointCount) return false;
    return EditVertices(doc, polyline, [&] {
        Points(polyline)[2 * i] = x;
        Points(polyline)[2 * i + 1] = y;
        return true;
    });
}

Boolean DeletePolylineVertex(DocWindowRecord* doc, PolylineRecord* polyline, SInt16 i) {
    if (PolylinePoints(polyline) == nullptr || i < 0 || i >= polyline->pointCount) return false;
    // The only remaining point cannot be deleted.
    if (polyline->pointCount <= 1) return false;
    return EditVertices(doc, polyline, [&] {
        Float64* p = Points(polyline);
        SInt16 n = polyline->pointCount;
        // The n - i - 1 points after i move down one place; deleting the last point moves none.
        std::memmove(p + 2 * i, p + 2 * (i + 1), size_t(n - i - 1) * kPointSize);
        polyline->pointCount = SInt16(n - 1);
        SetHandleSize(polyline->points, Size(n - 1) * kPointSize); // shrinking cannot fail
        return true;
    });
}

Boolean InsertPolylineVertex(DocWindowRecord* doc, PolylineRecord* polyline, SInt16 i, Float64 x, Float64 y) {
    // i may equal pointCount, which appends the point at the end.
    if (PolylinePoints(polyline) == nullptr || i < 0 || i > polyline->pointCount) return false;
    if (polyline->pointCount >= kMaxTempPoints) return false;
    SInt16 n = polyline->pointCount;
    // The handle grows before the undo step begins, so a memory failure leaves both the record and
    // the journal untouched.
    SetHandleSize(polyline->points, Size(n + 1) * kPointSize);
    if (MemError() != noErr || GetHandleSize(polyline->points) < Size(n + 1) * kPointSize) return false;
    return EditVertices(doc, polyline, [&] {
        Float64* p = Points(polyline);
        // The n - i points from i move up one place, which frees slot i; with i == n nothing
        // moves.
        std::memmove(p + 2 * (i + 1), p + 2 * i, size_t(n - i) * kPointSize);
        p[2 * i] = x, p[2 * i + 1] = y;
        polyline->pointCount = SInt16(n + 1);
        return true;
    });
}

Boolean ExplodePolyline(DocWindowRecord* doc, PolylineRecord* polyline) {
    std::vector<PolylinePiece> pieces;
    // When the pieces cannot be made, the polyline is left as it was. The caller provides the undo
    // step around the new elements.
    if (!PolylinePieces(doc, polyline, &pieces)) return false;
    // Both lists are positioned at their ends before the pieces are appended with the AtCursor
    // calls.
    SeekLastLine(doc);
    SeekLastArc(doc);
    for (const PolylinePiece& piece : pieces) {
        if (piece.isArc) {
            ArcRecord* arc = AppendArcAtCursor(doc, piece.cx, piece.cy, piece.radius, piece.startAngle,
                                               piece.endAngle, false);
            // A piece that cannot be allocated is skipped; the rest are still made and the
            // polyline is still removed.
            if (arc == nullptr) continue;
            CopyAttributes(polyline, &arc->group, &arc->layer, &arc->pen, &arc->lineType, &arc->scaleFactor,
                           &arc->penBlock);
            RecordUndoArc(doc, arc, true);
        } else {
            LineRecord* line = AppendLineAtCursor(doc, piece.x1, piece.y1, piece.x2, piece.y2, false);
            if (line == nullptr) continue;
            CopyAttributes(polyline, &line->group, &line->layer, &line->pen, &line->lineType,
                           &line->scaleFactor, &line->penBlock);
            line->flags = 0;
            RecordUndoLine(doc, line, true);
        }
    }
    RemovePolyline(doc, polyline);
    RequestRedraw(doc);
    return true;
}

SInt32 ExplodeSelectedPolylines(DocWindowRecord* doc) {
    // The selection is counted first, because the count decides whether the undo alert is shown.
    SInt32 selected = 0;
    for (PolylineRecord* p = doc->polylineHead->next; p != nullptr; p = p->next)
        if (p->selected) ++selected;
    if (selected == 0) return 0;
    DocSettings* s = doc->settings;
    Boolean undoWasOn = s->undoOn;
    // The alert appears only for a large selection with undo on. Choosing to go on without undo
    // turns undo off for this run only.
    if (selected >= kExplodeAlertThreshold && undoWasOn &&
        ShowAlert(kExplodeAlert) == kExplodeAlertWithoutUndo)
        s->undoOn = 0;
    ShowWatchCursor();
    BeginUndoStep(doc);
    SInt32 exploded = 0, passes = 0;
    Boolean skipped = false, stopped = false;
    while (PolylineRecord* p = FirstSelected(doc)) {
        // An unexplodable kind ends the whole run, so it and any later selected polylines stay
        // selected.
        if (p->kind == kPolylineUnexplodable) {
            stopped = true;
            break;
        }
        if (ExplodePolyline(doc, p))
            ++exploded;
        else {
            p->selected = 0; // kept as it is, so the walk moves on
            skipped = true;
        }
        if (++passes % kRedrawEveryPasses == 0) gDocumentHooks.redrawWindow(doc);
    }
    EndUndoStep(doc);
    // Steps journalled before cannot replay over changes that were not: the history starts afresh.
    if (undoWasOn && !s->undoOn) ResetUndoJournal(doc);
    s->undoOn = undoWasOn;
    SetCursorById(kArrowCursorId);
    // One message covers both a stopped run and skipped polylines, after the cursor is restored.
    if (stopped || skipped) ShowErrorStr128(kCannotExplodeMessage);
    RequestRedraw(doc);
    return exploded;
}
