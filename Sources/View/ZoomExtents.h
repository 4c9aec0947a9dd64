// Zooming (one step about a point or the view's centre, to a rectangle, to a percentage), the
// drawing's extents with the view fitted to them, and tracking a rectangle dragged in the window.
#pragma once

#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <limits>

// One zoom step of 1.1: in (scale / 1.1) or out (x 1.1), the drawing point under the pixel (h in the
// drawing area, v counted upward) staying under it; the view is redrawn with its scroll bars.
void ZoomViewAboutPoint(DocWindowRecord* doc, Boolean zoomIn, SInt16 h, SInt16 v);
// One step about the view's centre: in halves the scale (the origin moves in by a quarter of the
// visible size), out doubles it (the origin moves out by half).
void ZoomViewAboutCentre(DocWindowRecord* doc, Boolean zoomIn);
// Fits the world rectangle into the drawing area, centred; false (nothing changed) for an empty one.
Boolean ZoomToWorldRect(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2);
// The scale kept at least 1e-15, the view redrawn with its scroll bars.
void ApplyZoom(DocWindowRecord* doc);
// The view's origin (the drawing point at the bottom-left pixel of the drawing area) and scale, set
// as given; the caller updates the extent and redraws.
void SetViewOrigin(DrawingRecord* d, Float64 x, Float64 y);
void SetViewScale(DrawingRecord* d, Float64 unitsPerPixel);
// The view before a zoom, kept for the way back; the way back swaps it with the current one.
void RememberPreviousView(DrawingRecord* d);
void SwapWithPreviousView(DrawingRecord* d);

// The bounding box of what the elements draw (all, or those of one key when key is not 0; only those
// on visible layers with visibleOnly), kept as the document's extents; with option 1 the drawing's frames
// count as well. When the box is not empty and the window has a drawing area, the view is fitted to it (not
// redrawn). False and a zero box for no elements.
Boolean ComputeDrawingExtents(DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, Float64* x1, Float64* y1,
                              Float64* x2, Float64* y2, SInt16 option);
// The same box (left, bottom, right, top) for a caller that only wants to know it: neither the
// document's extents nor its view change. False and a zero box for no elements.
Boolean DrawingExtents(const DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, SInt16 option,
                       Float64 box[4]);

// The extents as they grow, point by point (points that are not finite are left out); empty until the
// first, and then read as left, bottom, right, top.
struct ExtentsBox {
    Float64 minX = std::numeric_limits<Float64>::infinity(), minY = std::numeric_limits<Float64>::infinity();
    Float64 maxX = -std::numeric_limits<Float64>::infinity(),
            maxY = -std::numeric_limits<Float64>::infinity();
    void Add(Float64 x, Float64 y) {
        // x - x is 0 for a finite x and not a number for the others.
        if (!((x - x) + (y - y) == 0)) return;
        minX = x < minX ? x : minX, maxX = maxX < x ? x : maxX;
        minY = y < minY ? y : minY, maxY = maxY < y ? y : maxY;
    }
    bool Any() const { return minX <= maxX; }
    // The box; zero when empty.
    void Get(Float64 box[4]) const {
        const bool any = Any();
        box[0] = any ? minX : 0, box[1] = any ? minY : 0, box[2] = any ? maxX : 0, box[3] = any ? maxY : 0;
    }
};

// What an element draws beyond its points, from the routines that draw it: a line's end marks, a
// text's descenders, frame and leader, a dimension's lines, terminators, texts and tolerances.
void AddLineMarkExtents(ExtentsBox* box, const DocSettings* settings, const LineRecord* line);
void AddTextExtents(ExtentsBox* box, const DocSettings* settings, const TextRecord* text);
void AddDimensionExtents(ExtentsBox* box, const DocSettings* settings, const DimensionRecord* dimension);
// A curve through its points swings past them.
void AddCurveExtents(ExtentsBox* box, const PolylineRecord* curve);

// Grows the box by the box of what one element draws (strokes along their middles), as the extents
// count it: a walk of its own over the elements (a save takes the extents as it counts) gets the same
// box. Inline, so that a walk over a million lines keeps the box in registers.
inline void AddElementExtents(ExtentsBox* box, const DocSettings* s, const LineRecord* e) {
    box->Add(e->x1, e->y1), box->Add(e->x2, e->y2);
    if (LineStartMarkKind(e->flags) || LineEndMarkKind(e->flags)) AddLineMarkExtents(box, s, e);
}
inline void AddElementExtents(ExtentsBox* box, const DocSettings*, const ArcRecord* e) {
    // A whole circle's box without the sines: the same numbers, its quadrant points are exact.
    if (e->endAngle - e->startAngle >= 360.0) {
        box->Add(e->cx - e->radius, e->cy - e->radius), box->Add(e->cx + e->radius, e->cy + e->radius);
        return;
    }
    Float64 b[4];
    ArcExtentBox(e->cx, e->cy, e->radius, e->startAngle, e->endAngle, b);
    box->Add(b[0], b[1]), box->Add(b[2], b[3]);
}
inline void AddElementExtents(ExtentsBox* box, const DocSettings* s, const TextRecord* e) {
    AddTextExtents(box, s, e);
}
inline void AddElementExtents(ExtentsBox* box, const DocSettings* s, const DimensionRecord* e) {
    AddDimensionExtents(box, s, e);
}
inline void AddElementExtents(ExtentsBox* box, const DocSettings*, const PolylineRecord* e) {
    if (!e->points) return;
    // The other kinds keep within their points: a spline within their hull, an ellipse and a rounded
    // rectangle within their corners.
    if (e->kind == kPolylineCurve) {
        AddCurveExtents(box, e);
        return;
    }
    long n = std::min<long>(e->pointCount, GetHandleSize(e->points) / long(2 * sizeof(Float64)));
    const Float64* p = reinterpret_cast<const Float64*>(*e->points);
    for (long i = 0; i < n; ++i)
        box->Add(p[2 * i], p[2 * i + 1]);
}
inline void AddElementExtents(ExtentsBox* box, const DocSettings*, const SymbolInstanceRecord* e) {
    for (int i = 0; i < 4; ++i)
        box->Add(e->x + e->frame[2 * i], e->y + e->frame[2 * i + 1]);
}
// The hatch and the fill lie inside the outline.
inline void AddElementExtents(ExtentsBox* box, const DocSettings*, const AreaRecord* e) {
    box->Add(e->minX, e->minY), box->Add(e->maxX, e->maxY);
}

// Tracks a rectangle from the mouse position while the button is held, drawn in XOR in the window:
// from that corner, or (fromCentre) about that point. Stores it in the drawing record in world
// coordinates (lower-left corner, width, height). False when the mouse did not move.
Boolean TrackDragRectangle(DocWindowRecord* doc, Boolean fromCentre);
