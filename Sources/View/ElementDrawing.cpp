// Drawing state and the line and circle-or-arc element drawers.
#include "View/ElementDrawing.h"
#include "View/AreaDrawing.h"
#include "Other/MathPrimitives.h"
#include "View/ContentPasses.h"
#include "View/DimensionDrawing.h"
#include "View/DrawnParts.h"
#include "View/FramesOverlay.h"
#include "View/LargeArcs.h"
#include "Model/DocumentHooks.h"
#include "View/OutputDevice.h"
#include "View/RasterImages.h"
#include "View/SymbolDrawing.h"
#include "View/PolylineDrawing.h"
#include "View/TextDrawing.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widths beyond this many device units come only from absurd zooms; strokes stay affordable.
constexpr Float64 kMaxPenWidth = 4000;

RGBColor Halfway(const RGBColor& a, const RGBColor& b) {
    // Each channel is the average of the two. The sum is computed as int, so it cannot wrap;
    // 0xFFFF and 0 give 0x7FFF.
    return RGBColor{UInt16((a.red + b.red) / 2), UInt16((a.green + b.green) / 2),
                    UInt16((a.blue + b.blue) / 2)};
}

// Highlights a selected or marked element on screen for the time of its drawing.
class ElementHighlight {
  public:
    ElementHighlight(DocWindowRecord* doc, Boolean selected, Boolean marked) : doc_(doc) {
        saved_ = doc->highlightMode;
        // An outer highlight that is already active wins, and output to a context keeps the true
        // colours. Selected takes precedence over marked.
        if (saved_ != kHighlightNone || doc->drawing->output.outputContext) return;
        if (selected)
            doc->highlightMode = kHighlightSelected;
        else if (marked)
            doc->highlightMode = kHighlightMarked;
    }
    // The saved mode is restored even when the constructor changed nothing.
    ~ElementHighlight() { doc_->highlightMode = saved_; }

  private:
    DocWindowRecord* doc_;
    SInt16 saved_;
};

// The end-mark size of a line-end kind, scaled like the element.
Float64 MarkSize(const DocSettings* s, UInt16 kind, Float64 scaleFactor) {
    // Mark kinds are 1-based, so kind 1 reads markSizes[0]. A scale factor that is not positive
    // leaves the size as stored; size 3 with factor 2 gives 6.
    Float64 size = s->markSizes[kind - 1];
    return scaleFactor > 0 ? size * scaleFactor : size;
}

// The end marks of a line, pointing away from the line at each end.
template <typename Parts> void LineMarkParts(Parts& out, const LineRecord* line) {
    UInt16 startMark = LineStartMarkKind(line->flags), endMark = LineEndMarkKind(line->flags);
    if (!startMark && !endMark) return;
    // The angle points from the second end towards the first. The start head therefore points out
    // past (x1, y1), and adding 180 turns the end head outward past (x2, y2). For line
    // (0,0)-(10,0), away is 180: the start head's base lies at (+L, 0) and its tip at the origin.
    Float64 away = std::atan2(line->y1 - line->y2, line->x1 - line->x2) * kRadiansToDegrees;
    if (startMark)
        LineEndMarkParts(out, SInt16(startMark - 1), line->x1, line->y1, away,
                         MarkSize(out.Settings(), startMark, line->scaleFactor), false);
    if (endMark)
        LineEndMarkParts(out, SInt16(endMark - 1), line->x2, line->y2, away + 180,
                         MarkSize(out.Settings(), endMark, line->scaleFactor), false);
}

// Runs an open line on to the rectangle the output shows: the parameter range where the line lies
// inside, widened to include the segment itself.
void RunOnToView(const DocWindowRecord* doc, UInt16 flags, Float64* x1, Float64* y1, Float64* x2,
                 Float64* y2) {
    Float64 minX, minY, maxX, maxY;
    VisibleWorldRect(doc, &minX, &minY, &maxX, &maxY);
    // If the view rectangle has any non-finite bound, the line is left as it is.
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY))) return;
    Float64 dx = *x2 - *x1, dy = *y2 - *y1;
    Float64 t0 = -std::numeric_limits<Float64>::infinity(), t1 = std::numeric_limits<Float64>::infinity();
    // limit narrows [t0, t1] to the parameters where this coordinate lies within [lo, hi]. A line
    // parallel to the axis either keeps the whole range or, when it lies outside the bounds, gets
    // an empty one (t0 = 1, t1 = 0).
    auto limit = [&](Float64 p, Float64 d, Float64 lo, Float64 hi) {
        if (d == 0) {
            if (p < lo || p > hi) t0 = 1, t1 = 0;
            return;
        }
        Float64 a = (lo - p) / d, b = (hi - p) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    limit(*x1, dx, minX, maxX);
    limit(*y1, dy, minY, maxY);
    // A line that misses the view, yields NaN or has zero length keeps its endpoints.
    if (!(t0 <= t1) || (dx == 0 && dy == 0)) return;
    // An open end is only lengthened, never shortened. For (0,0)-(1,0) with both ends open and the
    // view x in [-5, 5], s = -5 and e = 5, giving (-5,0)-(5,0).
    Float64 s = (flags & kLineOpenStart) ? std::min(0.0, t0) : 0.0;
    Float64 e = (flags & kLineOpenEnd) ? std::max(1.0, t1) : 1.0;
    // The original start is kept because *x1 is overwritten before *x2 is computed from it.
    Float64 ox = *x1, oy = *y1;
    *x1 = ox + s * dx, *y1 = oy + s * dy;
    *x2 = ox + e * dx, *y2 = oy + e * dy;
}

void DrawLineMarks(DocWindowRecord* doc, const LineRecord* line) {
    PartsToOutput out(doc);
    LineMarkParts(out, line);
}

void DrawElementHook(DocWindowRecord* doc, SInt16 kind, void* element) {
    // Lines, arcs and texts go to their clipped drawers. Every other kind goes to
    // DrawOtherElementClipped.
    switch (kind) {
    case kLineElement:
        DrawLineElementClipped(static_cast<LineRecord*>(element), doc);
        break;
    case kArcElement:
        DrawCircleElementClipped(static_cast<ArcRecord*>(element), doc);
        break;
    case kTextElement:
        DrawTextElementClipped(static_cast<TextRecord*>(element), doc);
        break;
    default:
        DrawOtherElementClipped(doc, kind, element);
        break;
    }
}

} // namespace

void SetLineMode(DocWindowRecord* doc, SInt16 mode) {
    doc->drawing->output.lineMode = mode;
}

void SetElementPen(DocWindowRecord* doc, SInt16 layer, SInt16 pen, const ElementPenAttributes* attributes) {
    DrawingRecord* d = doc->drawing;
    const DocSettings* s = doc->settings;
    bool output = d->output.outputContext != nullptr;
    // On screen, a selected or marked highlight replaces the element's colour. Otherwise the layer
    // colour replaces it when colours are not by pen, or the pen is below 1, provided the layer
    // table exists and the layer is in range.
    RGBColor colour = attributes->color;
    if (!output && doc->highlightMode == kHighlightSelected)
        colour = s->selectionColor;
    else if (!output && doc->highlightMode == kHighlightMarked)
        colour = kMarkedColor;
    else {
        bool byLayer = !s->colorByPen || pen < 1;
        if (byLayer && doc->layerColors && layer >= 0 && layer < kLayerCount)
            colour = doc->layerColors->colors[layer];
        if (UInt16(attributes->penFlags) & kPenFlagDimmed)
            colour = Halfway(colour, output ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : s->backgroundColor);
    }
    d->output.penColor = colour;
    // penWidth100 is in hundredths; a value of zero, a negative value or NaN becomes 0.01.
    Float64 millimetres = attributes->penWidth100 / 100.0;
    if (!(millimetres > 0)) millimetres = 0.01;
    Float64 width;
    if (output) {
        // Output width is millimetres times the pen scale, or times outputScaleX when no pen scale
        // is set, and at least 0.1. On screen, 0.35 at unitsPerPixel 0.05 gives 7, and never less
        // than 1. Both results are capped at kMaxPenWidth.
        Float64 scale = d->output.outputPenScale > 0 ? d->output.outputPenScale : d->output.outputScaleX;
        width = std::max(millimetres * scale, 0.1);
    } else {
        width = std::max(millimetres / d->view.unitsPerPixel, 1.0);
    }
    d->output.penWidth = std::min(width, kMaxPenWidth);
}

void SetHighlightMode(DocWindowRecord* doc, SInt16 restore, SInt16 marked) {
    // A nonzero restore clears the highlight. Otherwise marked chooses between the marked and
    // selected modes.
    doc->highlightMode = restore ? kHighlightNone : (marked ? kHighlightMarked : kHighlightSelected);
}

void ResetDrawingState(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // This returns to line mode 1 in black, width 0.5 on output or 1 on screen, painting normally.
    d->output.lineMode = 1;
    d->output.penColor = RGBColor{0, 0, 0};
    d->output.penWidth = d->output.outputContext ? 0.5 : 1.0;
    d->output.paintMode = kPaintNormal;
}

void DrawLineElement(LineRecord* line, DocWindowRecord* doc) {
    // The drawn flag is set before either path, so a plotted line counts as drawn too.
    line->drawn = 1;
    if (PlotReceiver* plot = PlotTarget(doc)) {
        // A point is a dot on paper, not a ring of its mark's size.
        if (LineIsPoint(line)) {
            plot->PlotDot(doc, line->x1, line->y1);
            return;
        }
        plot->PlotLine(doc, line->x1, line->y1, line->x2, line->y2, line->lineType);
        DrawLineMarks(doc, line);
        return;
    }
    // The highlight must be in place before SetElementPen, which reads highlightMode. Its
    // destructor restores the mode at the end of the scope, after ResetDrawingState.
    ElementHighlight highlight(doc, line->selected, line->marked);
    SetLineMode(doc, line->lineType);
    SetElementPen(doc, line->layer, line->pen, &line->penBlock);
    Float64 x1 = line->x1, y1 = line->y1, x2 = line->x2, y2 = line->y2;
    // Only the local copy is run on to the view; the stored endpoints, which the marks use, stay
    // as they are.
    if (line->flags & (kLineOpenStart | kLineOpenEnd)) RunOnToView(doc, line->flags, &x1, &y1, &x2, &y2);
    DrawWorldLine(doc, x1, y1, x2, y2);
    // The marks are stroked in line mode 1, so arrowheads and ticks stay solid on a dashed line.
    SetLineMode(doc, 1);
    DrawLineMarks(doc, line);
    ResetDrawingState(doc);
}

void DrawCircleElement(ArcRecord* arc, DocWindowRecord* doc) {
    arc->drawn = 1;
    if (PlotReceiver* plot = PlotTarget(doc)) {
        plot->PlotCircle(doc, arc->cx, arc->cy, arc->radius, arc->startAngle, arc->endAngle, arc->lineType);
        return;
    }
    ElementHighlight highlight(doc, arc->selected, arc->marked);
    SetLineMode(doc, arc->lineType);
    SetElementPen(doc, arc->layer, arc->pen, &arc->penBlock);
    // A radius this large on the device is drawn as segments; the same radius is passed for both
    // radii.
    if (WorldToDeviceLength(doc, arc->radius) >= kLargeArcDeviceRadius)
        DrawLargeArcSegments(doc, arc->cx, arc->cy, arc->radius, arc->radius, arc->startAngle, arc->endAngle);
    else
        DrawWorldArc(doc, arc->cx, arc->cy, arc->radius, arc->startAngle, arc->endAngle);
    ResetDrawingState(doc);
}

void DrawLineElementClipped(LineRecord* line, DocWindowRecord* doc) {
    // The element is drawn between BeginDrawingArea(true) and BeginDrawingArea(false).
    BeginDrawingArea(doc, true);
    DrawLineElement(line, doc);
    BeginDrawingArea(doc, false);
}

void DrawCircleElementClipped(ArcRecord* arc, DocWindowRecord* doc) {
    BeginDrawingArea(doc, true);
    DrawCircleElement(arc, doc);
    BeginDrawingArea(doc, false);
}

void LineElementBox(const LineRecord* line, Float64 box[4]) {
    // The box covers only the endpoints; AddLineMarkExtents adds the marks.
    box[0] = std::min(line->x1, line->x2);
    box[1] = std::min(line->y1, line->y2);
    box[2] = std::max(line->x1, line->x2);
    box[3] = std::max(line->y1, line->y2);
}

void ArcElementBox(const ArcRecord* arc, Float64 box[4]) {
    // The full circle is boxed whatever the start and end angles. The radius is taken as absolute.
    Float64 r = std::fabs(arc->radius);
    box[0] = arc->cx - r;
    box[1] = arc->cy - r;
    box[2] = arc->cx + r;
    box[3] = arc->cy + r;
}

void AddLineMarkExtents(ExtentsBox* box, const DocSettings* s, const LineRecord* line) {
    // The same LineMarkParts that draws the marks lays them out here, so the extents match what is
    // drawn.
    PartsToBox out(box, s);
    LineMarkParts(out, line);
}

void InstallViewDrawingHooks() {
    // This sets the document and view hook tables to this module's drawers, and to those of the
    // area, symbol and dimension drawing.
    gDocumentHooks.drawElement = DrawElementHook;
    gDocumentHooks.redrawWindow = RedrawWindow;
    gViewHooks.drawImage = DrawRasterImage;
    InstallSymbolDrawingHook();
    InstallAreaDrawingHook();
    InstallDimensionDrawing();
    gViewHooks.drawPolyline = DrawPolylineElement;
    gViewHooks.drawFramesOverlay = DrawFramesOverlay;
}
