// Zoom steps, fitting, extents of the drawing and the dragged rectangle.
#include "View/ZoomExtents.h"
#include "Model/PolylineGeometry.h"
#include "View/ContentPasses.h"
#include "View/ElementDrawing.h"
#include "Platform/Events.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"
#include "Platform/QuickDraw.h"
#include "View/TextDrawing.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>

namespace {

// Each zoom step divides or multiplies the scale by this factor: three steps in from 1.0 unit per
// pixel give 1 / 1.331, about 0.751.
constexpr Float64 kZoomStep = 1.1;
// A fitted view leaves this share of the box free at each side, so edges do not fall on the border.
constexpr Float64 kFitMargin = 0.025;

// The visible rectangle from origin, scale and area, as the view update computes it.
void SetVisibleRect(DrawingRecord* d) {
    // The visible span is the pixel count times units per pixel, starting at the origin: an area
    // 800 pixels wide at 0.5 units per pixel with originX 10 runs from 10 to 410.
    d->view.visibleMinX = d->view.originX;
    d->view.visibleMaxX = d->view.areaWidth * d->view.unitsPerPixel + d->view.originX;
    d->view.visibleMinY = d->view.originY;
    d->view.visibleMaxY = d->view.areaHeight * d->view.unitsPerPixel + d->view.originY;
}

// Key 0 counts every group; any other key counts only elements of that group. A hidden layer
// excludes an element only when visibleOnly is set.
template <typename T> bool Counts(const DocWindowRecord* doc, const T* e, SInt16 key, Boolean visibleOnly) {
    if (key != 0 && e->group != key) return false;
    return !visibleOnly || IsLayerVisible(doc->layerVisible, e->layer);
}

template <typename T>
void AddList(ExtentsBox* box, const DocWindowRecord* doc, const T* first, SInt16 key, Boolean visibleOnly) {
    for (const T* e = first; e; e = e->next)
        if (Counts(doc, e, key, visibleOnly)) AddElementExtents(box, doc->settings, e);
}

// The box of the elements that count, and of the frames with option 1.
ExtentsBox DrawingBox(const DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, SInt16 option) {
    ExtentsBox box;
    // Each list begins with a head record whose next is the first element, so the head itself is
    // never measured.
    AddList(&box, doc, doc->lineHead->next, key, visibleOnly);
    AddList(&box, doc, doc->arcHead->next, key, visibleOnly);
    AddList(&box, doc, doc->textHead->next, key, visibleOnly);
    AddList(&box, doc, doc->dimensionHead->next, key, visibleOnly);
    AddList(&box, doc, doc->polylineHead->next, key, visibleOnly);
    AddList(&box, doc, doc->instanceHead->next, key, visibleOnly);
    AddList(&box, doc, doc->areaHead->next, key, visibleOnly);
    // Frames add two opposite corners of their rect; with any option other than 1 they are left
    // out.
    if (option == 1)
        for (FrameRecord* f = doc->drawing->frames; f; f = f->next)
            box.Add(f->rect[0], f->rect[1]), box.Add(f->rect[2], f->rect[3]);
    return box;
}

} // namespace

void AddCurveExtents(ExtentsBox* box, const PolylineRecord* curve) {
    Float64 b[4];
    if (!SmoothPolylineBox(curve, b)) return;
    // A single sum tests all four values: one infinity or NaN makes it non-finite, so the corners
    // are taken directly only when every value is finite.
    if (std::isfinite(b[0] + b[1] + b[2] + b[3])) {
        box->Add(b[0], b[1]), box->Add(b[2], b[3]);
        return;
    }
    // Points that are no finite numbers are left out one by one.
    std::vector<Float64> xy;
    // Otherwise the points are added in x, y pairs. Add drops the non-finite ones, and the loop
    // bound ignores an odd trailing value.
    SmoothPolylinePoints(curve, &xy);
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        box->Add(xy[i], xy[i + 1]);
}

namespace {

void XorFrame(DocWindowRecord* doc, const Rect& r) {
    // Drawing the same frame a second time in XOR erases it, which the tracking loop relies on to
    // move the frame.
    XorOnWindowPort port(doc);
    FrameRect(&r);
}

Rect DragRect(Point start, Point now, Boolean fromCentre) {
    Point a = start, b = now;
    // With fromCentre the current point is mirrored through the start. For start h 100, v 50 and
    // mouse h 130, v 70, a is h 70, v 30, so the rectangle spans h 70 to 130 and v 30 to 70.
    if (fromCentre) a = Point{SInt16(2 * start.v - now.v), SInt16(2 * start.h - now.h)};
    Rect r;
    // The +1 makes right and bottom exclusive, so a mouse that has not moved still frames one
    // pixel.
    SetRect(&r, std::min(a.h, b.h), std::min(a.v, b.v), SInt16(std::max(a.h, b.h) + 1),
            SInt16(std::max(a.v, b.v) + 1));
    return r;
}

} // namespace

void ZoomViewAboutPoint(DocWindowRecord* doc, Boolean zoomIn, SInt16 h, SInt16 v) {
    DrawingRecord* d = doc->drawing;
    // This is the world point under pixel (h, v). The new origin is solved as world minus h times
    // the new scale, so that point maps back to the same pixel.
    Float64 wx = h * d->view.unitsPerPixel + d->view.originX,
            wy = v * d->view.unitsPerPixel + d->view.originY;
    const Float64 before = d->view.unitsPerPixel;
    d->view.unitsPerPixel =
        AtLeastEpsilon(zoomIn ? d->view.unitsPerPixel / kZoomStep : d->view.unitsPerPixel * kZoomStep);
    d->view.originX = wx - h * d->view.unitsPerPixel;
    d->view.originY = wy - v * d->view.unitsPerPixel;
    // A wheel notch shows the old picture scaled at once; notches still waiting are taken before the
    // redraw.
    ShowViewScaled(doc, before / d->view.unitsPerPixel, h, d->view.viewHeight - v);
}

void ZoomViewAboutCentre(DocWindowRecord* doc, Boolean zoomIn) {
    DrawingRecord* d = doc->drawing;
    Float64 w = d->view.areaWidth * d->view.unitsPerPixel, h = d->view.areaHeight * d->view.unitsPerPixel;
    // Both branches keep the centre at origin + w/2: zooming in moves the origin by w/4 and shows
    // w/2, while zooming out moves it by -w/2 and shows 2w.
    if (zoomIn) {
        d->view.originX += w / 4, d->view.originY += h / 4;
        d->view.unitsPerPixel = AtLeastEpsilon(d->view.unitsPerPixel / 2);
    } else {
        d->view.originX -= w / 2, d->view.originY -= h / 2;
        d->view.unitsPerPixel *= 2;
    }
    UpdateViewExtent(doc, true);
}

Boolean ZoomToWorldRect(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    DrawingRecord* d = doc->drawing;
    Float64 w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // Fails when both sizes are zero, when there is no drawing area, or on infinite or NaN sizes.
    // A rectangle that is only a line still zooms.
    if (!(w > 0 || h > 0) || d->view.areaWidth <= 0 || d->view.areaHeight <= 0 || !std::isfinite(w) ||
        !std::isfinite(h))
        return false;
    // The larger ratio fits both sides. For 200 by 50 units in 400 by 400 pixels, max(0.5, 0.125)
    // = 0.5, so 200 units show vertically with the 50 centred.
    Float64 scale = AtLeastEpsilon(std::max(w / d->view.areaWidth, h / d->view.areaHeight));
    d->view.unitsPerPixel = scale;
    d->view.originX = (x1 + x2) / 2 - d->view.areaWidth * scale / 2;
    d->view.originY = (y1 + y2) / 2 - d->view.areaHeight * scale / 2;
    // Only the visible rectangle is recomputed here; no redraw or scroll bar update happens.
    SetVisibleRect(d);
    return true;
}

void SetViewOrigin(DrawingRecord* d, Float64 x, Float64 y) {
    d->view.originX = x;
    d->view.originY = y;
}

void SetViewScale(DrawingRecord* d, Float64 unitsPerPixel) {
    d->view.unitsPerPixel = unitsPerPixel;
}

void RememberPreviousView(DrawingRecord* d) {
    d->view.previousViewValid = 1;
    d->view.previousOriginX = d->view.originX;
    d->view.previousOriginY = d->view.originY;
    d->view.previousUnitsPerPixel = d->view.unitsPerPixel;
}

void SwapWithPreviousView(DrawingRecord* d) {
    // Swapping instead of copying lets a second call return to the view that was left.
    std::swap(d->view.originX, d->view.previousOriginX);
    std::swap(d->view.originY, d->view.previousOriginY);
    std::swap(d->view.unitsPerPixel, d->view.previousUnitsPerPixel);
}

void ApplyZoom(DocWindowRecord* doc) {
    doc->drawing->view.unitsPerPixel = AtLeastEpsilon(doc->drawing->view.unitsPerPixel);
    UpdateViewExtent(doc, true);
}

Boolean ComputeDrawingExtents(DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, Float64* x1, Float64* y1,
                              Float64* x2, Float64* y2, SInt16 option) {
    const ExtentsBox extents = DrawingBox(doc, key, visibleOnly, option);
    Float64 box[4];
    extents.Get(box);
    DrawingRecord* d = doc->drawing;
    // The extents are stored and marked fresh even when empty, in that case as a zero box.
    d->view.extentsMinX = box[0], d->view.extentsMinY = box[1];
    d->view.extentsMaxX = box[2], d->view.extentsMaxY = box[3];
    d->view.extentsStale = 0;
    *x1 = box[0], *y1 = box[1], *x2 = box[2], *y2 = box[3];
    if (!extents.Any()) return false;
    // The margin is 2.5% of each side: a box 100 by 40 gets 2.5 and 1 added at each end.
    Float64 mx = (box[2] - box[0]) * kFitMargin, my = (box[3] - box[1]) * kFitMargin;
    if (mx == 0 && my == 0) mx = my = 1.0; // a single point: a view of some millimetres about it
    // The result is not checked. With no drawing area the view stays as it was, but true is still
    // returned.
    ZoomToWorldRect(doc, box[0] - mx, box[1] - my, box[2] + mx, box[3] + my);
    return true;
}

Boolean DrawingExtents(const DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, SInt16 option,
                       Float64 box[4]) {
    const ExtentsBox extents = DrawingBox(doc, key, visibleOnly, option);
    extents.Get(box);
    return extents.Any();
}

Boolean TrackDragRectangle(DocWindowRecord* doc, Boolean fromCentre) {
    if (!doc->window) return false;
    DrawingRecord* d = doc->drawing;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    // From the press to the release, however late the loop looks: on a busy machine the button may be
    // up before it first does.
    Point start, now;
    GetPressMouse(&start);
    now = start;
    Rect shown{};
    bool drawn = false;
    while (StillDown()) {
        Point mouse;
        GetMouse(&mouse);
        // A mouse that has not moved redraws nothing; the first pass always draws.
        if (mouse.h == now.h && mouse.v == now.v && drawn) continue;
        // The old frame is erased before the new one is drawn, so only one frame is ever visible.
        if (drawn) XorFrame(doc, shown);
        now = mouse;
        shown = DragRect(start, now, fromCentre);
        XorFrame(doc, shown);
        drawn = true;
    }
    // The last frame is erased so no trace is left after the release.
    if (drawn) XorFrame(doc, shown);
    GetReleaseMouse(&now);
    SetPort(saved);
    Rect r = DragRect(start, now, fromCentre);
    Float64 s = d->view.unitsPerPixel;
    d->view.dragRectX = r.left * s + d->view.originX;
    // Pixel rows count downward, so the bottom row r.bottom - 1 gives the lower-left world y. With
    // viewHeight 500, bottom 301 and scale 2, y is (500 - 300) * 2 + originY = 400 + originY.
    d->view.dragRectY = (d->view.viewHeight - (r.bottom - 1)) * s + d->view.originY;
    // Sizes span between the inclusive edges, so a one-pixel rectangle has zero width and height.
    d->view.dragRectWidth = (r.right - 1 - r.left) * s;
    d->view.dragRectHeight = (r.bottom - 1 - r.top) * s;
    // The release is compared with the press, so a drag that ends at its start counts as no move.
    return now.h != start.h || now.v != start.v;
}
