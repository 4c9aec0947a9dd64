// Zoom steps, fitting, extents of the drawing and the dragged rectangle.
#include "View/ZoomExtents.h"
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
#include <cmath>

namespace {

constexpr Float64 kZoomStep = 1.1;
// A fitted view leaves this share of the box free at each side, so edges do not fall on the border.
constexpr Float64 kFitMargin = 0.025;

// The visible rectangle from origin, scale and area, as the view update computes it.
void SetVisibleRect(DrawingRecord* d) {
    d->view.visibleMinX = d->view.originX;
    d->view.visibleMaxX = d->view.areaWidth * d->view.unitsPerPixel + d->view.originX;
    d->view.visibleMinY = d->view.originY;
    d->view.visibleMaxY = d->view.areaHeight * d->view.unitsPerPixel + d->view.originY;
}

template <typename T> bool Counts(const DocWindowRecord* doc, const T* e, SInt16 key, Boolean visibleOnly) {
    if (key != 0 && e->group != key) return false;
    return !visibleOnly || IsLayerVisible(doc->layerVisible, e->layer);
}

template <typename T>
void AddList(ExtentsBox* box, const DocWindowRecord* doc, SInt16 kind, const T* first, SInt16 key,
             Boolean visibleOnly) {
    for (const T* e = first; e; e = e->next)
        if (Counts(doc, e, key, visibleOnly)) AddElementExtents(box, kind, e);
}

// The box of the elements that count, and of the frames with option 1.
ExtentsBox DrawingBox(const DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, SInt16 option) {
    ExtentsBox box;
    AddList(&box, doc, kLineElement, doc->lineHead->next, key, visibleOnly);
    AddList(&box, doc, kArcElement, doc->arcHead->next, key, visibleOnly);
    AddList(&box, doc, kTextElement, doc->textHead->next, key, visibleOnly);
    AddList(&box, doc, kDimensionElement, doc->dimensionHead->next, key, visibleOnly);
    AddList(&box, doc, kPolylineElement, doc->polylineHead->next, key, visibleOnly);
    AddList(&box, doc, kSymbolInstanceElement, doc->instanceHead->next, key, visibleOnly);
    AddList(&box, doc, kAreaElement, doc->areaHead->next, key, visibleOnly);
    if (option == 1)
        for (FrameRecord* f = doc->drawing->frames; f; f = f->next)
            box.Add(f->rect[0], f->rect[1]), box.Add(f->rect[2], f->rect[3]);
    return box;
}

void XorFrame(DocWindowRecord* doc, const Rect& r) {
    XorOnWindowPort port(doc);
    FrameRect(&r);
}

Rect DragRect(Point start, Point now, Boolean fromCentre) {
    Point a = start, b = now;
    if (fromCentre) a = Point{SInt16(2 * start.v - now.v), SInt16(2 * start.h - now.h)};
    Rect r;
    SetRect(&r, std::min(a.h, b.h), std::min(a.v, b.v), SInt16(std::max(a.h, b.h) + 1),
            SInt16(std::max(a.v, b.v) + 1));
    return r;
}

} // namespace

void ExtentsBox::Add(Float64 x, Float64 y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
        minX = maxX = x, minY = maxY = y, any = true;
        return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
}

void AddElementExtents(ExtentsBox* box, SInt16 kind, const void* element) {
    Float64 b[4];
    switch (kind) {
    case kLineElement: {
        auto* e = static_cast<const LineRecord*>(element);
        box->Add(e->x1, e->y1), box->Add(e->x2, e->y2);
        break;
    }
    case kArcElement: {
        auto* e = static_cast<const ArcRecord*>(element);
        // A whole circle's box without the sines: the same numbers, its quadrant points are exact.
        if (e->endAngle - e->startAngle >= 360.0) {
            box->Add(e->cx - e->radius, e->cy - e->radius), box->Add(e->cx + e->radius, e->cy + e->radius);
            break;
        }
        ArcExtentBox(e->cx, e->cy, e->radius, e->startAngle, e->endAngle, b);
        box->Add(b[0], b[1]), box->Add(b[2], b[3]);
        break;
    }
    case kTextElement: {
        auto* e = static_cast<const TextRecord*>(element);
        for (int i = 0; i < 4; ++i)
            box->Add(e->corners[2 * i], e->corners[2 * i + 1]);
        break;
    }
    case kDimensionElement: {
        auto* e = static_cast<const DimensionRecord*>(element);
        box->Add(e->x1, e->y1), box->Add(e->x2, e->y2), box->Add(e->textX, e->textY);
        for (int i = 0; i < 3; ++i)
            box->Add(e->frame[2 * i], e->frame[2 * i + 1]);
        break;
    }
    case kPolylineElement: {
        auto* e = static_cast<const PolylineRecord*>(element);
        if (!e->points) break;
        long n = std::min<long>(e->pointCount, GetHandleSize(e->points) / long(2 * sizeof(Float64)));
        const Float64* p = reinterpret_cast<const Float64*>(*e->points);
        for (long i = 0; i < n; ++i)
            box->Add(p[2 * i], p[2 * i + 1]);
        break;
    }
    case kSymbolInstanceElement: {
        auto* e = static_cast<const SymbolInstanceRecord*>(element);
        for (int i = 0; i < 4; ++i)
            box->Add(e->x + e->frame[2 * i], e->y + e->frame[2 * i + 1]);
        break;
    }
    case kAreaElement: {
        auto* e = static_cast<const AreaRecord*>(element);
        box->Add(e->minX, e->minY), box->Add(e->maxX, e->maxY);
        break;
    }
    default:
        break;
    }
}

void ZoomViewAboutPoint(DocWindowRecord* doc, Boolean zoomIn, SInt16 h, SInt16 v) {
    DrawingRecord* d = doc->drawing;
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
    if (!(w > 0 || h > 0) || d->view.areaWidth <= 0 || d->view.areaHeight <= 0 || !std::isfinite(w) ||
        !std::isfinite(h))
        return false;
    Float64 scale = AtLeastEpsilon(std::max(w / d->view.areaWidth, h / d->view.areaHeight));
    d->view.unitsPerPixel = scale;
    d->view.originX = (x1 + x2) / 2 - d->view.areaWidth * scale / 2;
    d->view.originY = (y1 + y2) / 2 - d->view.areaHeight * scale / 2;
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
    const ExtentsBox box = DrawingBox(doc, key, visibleOnly, option);
    DrawingRecord* d = doc->drawing;
    d->view.extentsMinX = box.minX, d->view.extentsMinY = box.minY;
    d->view.extentsMaxX = box.maxX, d->view.extentsMaxY = box.maxY;
    d->view.extentsStale = 0;
    *x1 = box.minX, *y1 = box.minY, *x2 = box.maxX, *y2 = box.maxY;
    if (!box.any) return false;
    Float64 mx = (box.maxX - box.minX) * kFitMargin, my = (box.maxY - box.minY) * kFitMargin;
    if (mx == 0 && my == 0) mx = my = 1.0; // a single point: a view of some millimetres about it
    ZoomToWorldRect(doc, box.minX - mx, box.minY - my, box.maxX + mx, box.maxY + my);
    return true;
}

Boolean DrawingExtents(const DocWindowRecord* doc, SInt16 key, Boolean visibleOnly, SInt16 option,
                       Float64 box[4]) {
    const ExtentsBox b = DrawingBox(doc, key, visibleOnly, option);
    box[0] = b.minX, box[1] = b.minY, box[2] = b.maxX, box[3] = b.maxY;
    return b.any;
}

Boolean TrackDragRectangle(DocWindowRecord* doc, Boolean fromCentre) {
    if (!doc->window) return false;
    DrawingRecord* d = doc->drawing;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    Point start, now;
    GetMouse(&start);
    now = start;
    Rect shown{};
    bool drawn = false;
    while (StillDown()) {
        Point mouse;
        GetMouse(&mouse);
        if (mouse.h == now.h && mouse.v == now.v && drawn) continue;
        if (drawn) XorFrame(doc, shown);
        now = mouse;
        shown = DragRect(start, now, fromCentre);
        XorFrame(doc, shown);
        drawn = true;
    }
    if (drawn) XorFrame(doc, shown);
    SetPort(saved);
    Rect r = DragRect(start, now, fromCentre);
    Float64 s = d->view.unitsPerPixel;
    d->view.dragRectX = r.left * s + d->view.originX;
    d->view.dragRectY = (d->view.viewHeight - (r.bottom - 1)) * s + d->view.originY;
    d->view.dragRectWidth = (r.right - 1 - r.left) * s;
    d->view.dragRectHeight = (r.bottom - 1 - r.top) * s;
    return now.h != start.h || now.v != start.v;
}
