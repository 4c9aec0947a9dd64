// Symbol instances drawn through the drawers of their elements' kinds, and the palette preview.
#include "View/OutputDevice.h"
#include "View/SymbolDrawing.h"

#include "Interface/SystemFont.h"
#include "Other/MathPrimitives.h"
#include "Model/Symbols.h"
#include "Platform/Fonts.h"
#include "Platform/MemoryManager.h"
#include "Platform/QuickDraw.h"
#include "View/ContentPasses.h"
#include "View/ElementDrawing.h"
#include "View/TextDrawing.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The lists of a definition are walked from head->next, so the head record itself is never drawn;
// a null head yields null.
template <typename T> T* FirstOf(T* head) {
    return head ? head->next : nullptr;
}

struct VisibleRange {
    Float64 minX, minY, maxX, maxY;
    // Wholly on one side of the range: nothing of it can show.
    bool Outside(const Float64* x, const Float64* y, int n) const {
        bool left = true, right = true, below = true, above = true;
        for (int i = 0; i < n; ++i) {
            // Each flag stays true only while every point lies on that side: with minX 0, x values
            // −5 and −1 leave left true, while −5 and 3 clear it. With n 0 all stay true and the
            // shape counts as outside.
            left &= x[i]<minX, right &= x[i]> maxX, below &= y[i]<minY, above &= y[i]> maxY;
        }
        return left || right || below || above;
    }
};

// While the plotter draws pen by pen, only the pen being plotted is output.
bool PenPlotted(const DocWindowRecord* doc, SInt16 pen) {
    const DrawingOutputState& o = doc->drawing->output;
    // Outside a plot pass every pen passes; a plot pen of 0 also lets every pen through.
    return PlotTarget(doc) == nullptr || o.plotPen == 0 || pen == o.plotPen;
}

void DrawAreas(DocWindowRecord* doc, const SymbolTransform& t, const SymbolDefRecord* def) {
    for (AreaRecord* e = FirstOf(def->areaHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        // The placed copy's data is released after each area, whether or not placing succeeded and
        // it was drawn.
        AreaRecord placed;
        if (PlaceSymbolArea(t, e, &placed)) gViewHooks.drawArea(doc, &placed);
        DisposeAreaData(&placed);
    }
}

void DrawContent(DocWindowRecord* doc, const SymbolTransform& t, const SymbolDefRecord* def, bool withAreas) {
    VisibleRange view{};
    VisibleWorldRect(doc, &view.minX, &view.minY, &view.maxX, &view.maxY);
    // A plot is not the window's view: the plot writer clips to its own area.
    if (PlotTarget(doc) != nullptr) view = VisibleRange{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    // With the setting at 1, areas go down before the other kinds so the others draw over them;
    // otherwise they are drawn last.
    bool areasFirst = doc->settings->areasFirst == 1;
    if (withAreas && areasFirst) DrawAreas(doc, t, def);
    for (LineRecord* e = FirstOf(def->lineHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        LineRecord placed;
        PlaceSymbolLine(t, e, &placed);
        const Float64 xs[2] = {placed.x1, placed.x2}, ys[2] = {placed.y1, placed.y2};
        // Lines flagged open at either end are never culled by their two endpoints.
        if (!(placed.flags & (kLineOpenStart | kLineOpenEnd)) && view.Outside(xs, ys, 2)) continue;
        DrawLineElement(&placed, doc);
    }
    for (ArcRecord* e = FirstOf(def->arcHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        ArcRecord placed;
        PlaceSymbolArc(t, e, &placed);
        // The radius may be stored negative; the test uses the full circle's box even for an arc.
        Float64 r = std::fabs(placed.radius);
        const Float64 xs[2] = {placed.cx - r, placed.cx + r}, ys[2] = {placed.cy - r, placed.cy + r};
        if (view.Outside(xs, ys, 2)) continue;
        DrawCircleElement(&placed, doc);
    }
    // On screen with text display mode 1, texts other than framed text boxes show as outlines; a
    // print or PDF context always gets full text.
    bool outlinesOnly = doc->settings->textDisplayMode == 1 && doc->drawing->output.outputContext == nullptr;
    for (TextRecord* e = FirstOf(def->textHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        TextRecord placed;
        PlaceSymbolText(t, e, &placed);
        if (outlinesOnly && !IsFramedTextBox(&placed))
            DrawTextOutline(&placed, doc, 0);
        else
            DrawTextElement(&placed, doc);
    }
    // Dimensions and texts are not culled against the visible range.
    for (DimensionRecord* e = FirstOf(def->dimensionHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        DimensionRecord placed;
        PlaceSymbolDimension(t, e, &placed);
        gViewHooks.drawDimension(doc, &placed);
    }
    for (PolylineRecord* e = FirstOf(def->polylineHead); e != nullptr; e = e->next) {
        if (!PenPlotted(doc, e->pen)) continue;
        PolylineRecord placed;
        if (PlaceSymbolPolyline(t, e, &placed)) gViewHooks.drawPolyline(doc, &placed);
        DisposePolylineData(&placed);
    }
    if (withAreas && !areasFirst) DrawAreas(doc, t, def);
}

// Hook form of DrawSymbolInstance, always with areas.
void DrawInstanceHook(DocWindowRecord* doc, SymbolInstanceRecord* instance) {
    DrawSymbolInstance(doc, instance, true);
}

// QuickDraw points of the preview: y runs down from the top of the square.
struct PreviewFit {
    // H and V map world to preview pixels: with left 10, minX 2 and factor 4, x 5 gives 22; with
    // top 20, maxY 8 and factor 4, y 3 gives 40.
    Float64 left, top, minX, maxY, factor;
    SInt16 H(Float64 x) const { return SInt16(std::lround(left + (x - minX) * factor)); }
    SInt16 V(Float64 y) const { return SInt16(std::lround(top + (maxY - y) * factor)); }
};

// count is a number of points (x, y pairs); a closed polygon returns to the first.
void PreviewPolygon(const PreviewFit& f, const Float64* xy, Size count, bool closed) {
    if (count == 0) return;
    MoveTo(f.H(xy[0]), f.V(xy[1]));
    for (Size i = 1; i < count; ++i)
        LineTo(f.H(xy[2 * i]), f.V(xy[2 * i + 1]));
    if (closed) LineTo(f.H(xy[0]), f.V(xy[1]));
}

void PreviewOutline(const PreviewFit& f, Handle outline) {
    // After the header come x, y pairs; room is how many whole pairs the handle holds, and it
    // bounds every index read below.
    if (outline == nullptr || GetHandleSize(outline) < Size(kOutlineHeaderSize)) return;
    SInt16 last = OutlineLastIndex(outline);
    Size room = (GetHandleSize(outline) - Size(kOutlineHeaderSize)) / Size(2 * sizeof(Float64));
    const Float64* p = OutlinePoints(outline);
    // A negative last index marks an ellipse: centre in the first pair, radii in the second, so
    // two pairs must fit.
    if (last < 0) {
        if (room < 2) return;
        Float64 rx = std::fabs(p[2]), ry = std::fabs(p[3]);
        // Rect order is top, left, bottom, right; the top comes from the larger y because V flips
        // the axis.
        Rect r{f.V(p[1] + ry), f.H(p[0] - rx), f.V(p[1] - ry), f.H(p[0] + rx)};
        FrameOval(&r);
        return;
    }
    // The points drawn are last + 1, but never more than the handle holds.
    PreviewPolygon(f, p, std::min(Size(last) + 1, room), true);
}

} // namespace

void DrawSymbolInstance(DocWindowRecord* doc, SymbolInstanceRecord* instance, Boolean withAreas) {
    // The drawn flag is set before the layer test, so instances on hidden layers are marked too.
    instance->drawn = 1;
    if (!IsLayerVisible(doc->layerVisible, instance->layer)) return;
    const SymbolDefRecord* def = instance->definition;
    SymbolTransform t;
    LoadSymbolTransform(doc, instance, &t);
    // Marks come before the definition test, so a selected instance without a definition still
    // shows its frame and cross.
    if (instance->selected) DrawSymbolInstanceMarks(doc, instance);
    if (def == nullptr) return;
    DrawContent(doc, t, def, withAreas);
}

void DrawSymbolInstanceMarks(DocWindowRecord* doc, const SymbolInstanceRecord* s) {
    const DrawingRecord* d = doc->drawing;
    // Marks are screen-only: nothing goes to a print, PDF or plot.
    if (d->output.outputContext != nullptr || PlotTarget(doc) != nullptr) return;
    SInt16 saved = doc->highlightMode;
    doc->highlightMode = kHighlightSelected;
    ElementPenAttributes pen{};
    SetElementPen(doc, s->layer, s->pen, &pen);
    Float64 corners[8];
    for (int i = 0; i < 4; ++i)
        corners[2 * i] = s->x + s->frame[2 * i], corners[2 * i + 1] = s->y + s->frame[2 * i + 1];
    DrawWorldQuad(doc, corners);
    // Five pixels in world units: at 0.2 units per pixel each arm of the cross is one unit long.
    Float64 five = 5 * d->view.unitsPerPixel;
    DrawWorldLine(doc, s->x - five, s->y, s->x + five, s->y);
    DrawWorldLine(doc, s->x, s->y - five, s->x, s->y + five);
    doc->highlightMode = saved;
    ResetDrawingState(doc);
}

void DrawSymbolPreview(const SymbolDefRecord* def, SInt16 cellLeft, SInt16 cellTop) {
    Float64 w = def->maxX - def->minX, h = def->maxY - def->minY;
    // Non-finite or inverted extents count as no width or height.
    if (!std::isfinite(w) || w < 0) w = 0;
    if (!std::isfinite(h) || h < 0) h = 0;
    PreviewFit f{Float64(cellLeft), Float64(cellTop), def->minX, def->maxY, 1.0};
    // A definition without width or height keeps scale 1 on that side and sits centred.
    Float64 side = std::max(w, h);
    // The longer side fills the square and the shorter is centred: with w 40 and h 20 the factor
    // is size/40 and the top moves down by (size − 20·size/40)/2, a quarter of the size.
    if (side > 0) f.factor = kSymbolPreviewSize / side;
    if (w >= h)
        f.top += (kSymbolPreviewSize - h * f.factor) / 2;
    else
        f.left += (kSymbolPreviewSize - w * f.factor) / 2;
    // Non-finite corners are replaced only after centring, so the offsets above already used the
    // values as they were.
    if (!std::isfinite(f.minX)) f.minX = 0;
    if (!std::isfinite(f.maxY)) f.maxY = 0;

    for (LineRecord* e = FirstOf(def->lineHead); e != nullptr; e = e->next) {
        MoveTo(f.H(e->x1), f.V(e->y1));
        LineTo(f.H(e->x2), f.V(e->y2));
    }
    for (ArcRecord* e = FirstOf(def->arcHead); e != nullptr; e = e->next) {
        Float64 r = std::fabs(e->radius);
        Rect box{f.V(e->cy + r), f.H(e->cx - r), f.V(e->cy - r), f.H(e->cx + r)};
        // Only the exact span 0 to 360 counts as a full circle here.
        if (e->startAngle == 0 && e->endAngle == 360) {
            FrameOval(&box);
            continue;
        }
        // Counter-clockwise from the start is clockwise from the end; 0 at 12 o'clock.
        Float64 span = NormalizeAngle(e->endAngle - e->startAngle);
        // Equal angles after normalising, such as 0 and 720, mean a whole turn.
        if (span == 0) span = 360;
        // FrameArc turns clockwise from 12 o'clock: an arc counter-clockwise from 0 to 90 becomes
        // start 90 − 90 = 0 with span 90, the same quarter from 12 to 3 o'clock.
        FrameArc(&box, SInt16(std::lround(NormalizeAngle(90 - e->endAngle))), SInt16(std::lround(span)));
    }
    for (TextRecord* e = FirstOf(def->textHead); e != nullptr; e = e->next)
        PreviewPolygon(f, e->corners, 4, true);
    for (DimensionRecord* e = FirstOf(def->dimensionHead); e != nullptr; e = e->next) {
        // The dimension's text point and three frame corners make one closed quadrilateral.
        const Float64 frame[8] = {e->textX,    e->textY,    e->frame[0], e->frame[1],
                                  e->frame[2], e->frame[3], e->frame[4], e->frame[5]};
        PreviewPolygon(f, frame, 4, true);
        MoveTo(f.H(e->x1), f.V(e->y1));
        LineTo(f.H(e->x2), f.V(e->y2));
    }
    for (PolylineRecord* e = FirstOf(def->polylineHead); e != nullptr; e = e->next) {
        if (e->points == nullptr) continue;
        // The point count is bounded by what the handle holds, and a negative count draws nothing.
        Size room = GetHandleSize(e->points) / Size(2 * sizeof(Float64));
        PreviewPolygon(f, reinterpret_cast<const Float64*>(*e->points),
                       std::min(room, Size(std::max<SInt16>(e->pointCount, 0))), false);
    }
    for (AreaRecord* e = FirstOf(def->areaHead); e != nullptr; e = e->next) {
        PreviewOutline(f, e->outline);
        if (e->holes == nullptr || e->lastHoleIndex < 0) continue;
        Size slots = GetHandleSize(e->holes) / Size(sizeof(Handle));
        // Hole indexes run to lastHoleIndex but never past the slots the holes handle holds.
        for (Size i = 0; i <= Size(e->lastHoleIndex) && i < slots; ++i)
            PreviewOutline(f, reinterpret_cast<Handle*>(*e->holes)[i]);
    }

    Str255 name;
    std::memcpy(name, def->name, size_t(std::min<UInt8>(def->name[0], 19)) + 1);
    TextFont(applFont);
    TruncateToWidth(name, 63);
    // The name sits 11 pixels below the bottom of the preview square, truncated to width 63.
    MoveTo(cellLeft, SInt16(cellTop + kSymbolPreviewSize + 11));
    DrawString(name);
}

// From then on, instances drawn through the view hooks draw with their areas.
void InstallSymbolDrawingHook() {
    gViewHooks.drawSymbolInstance = DrawInstanceHook;
}
