// The window update, the background and element passes, and the output pass of print and PDF.
#include "View/ContentPasses.h"
#include "View/DimensionDrawing.h"
#include "View/ElementDrawing.h"
#include "View/RasterImages.h"
#include "Model/PolylineGeometry.h"
#include "Interface/ProgressWindow.h"
#include "View/ScrollGrid.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "View/TextDrawing.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "View/WorldPrimitives.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <cmath>

// The drawers and window callbacks every pass calls through. An entry still equal to the matching
// NoViewHook overload counts as not installed, and Installed tests exactly that.
ViewHooks gViewHooks{};

// One empty overload per hook signature, so each entry of the hook table has a do-nothing value of
// its own type to hold and to be compared against.
void NoViewHook(DocWindowRecord*) {}
void NoViewHook(DocWindowRecord*, SInt32, SInt32) {}
void NoViewHook(DocWindowRecord*, SInt16) {}
void NoViewHook(DocWindowRecord*, AreaRecord*) {}
void NoViewHook(DocWindowRecord*, PolylineRecord*) {}
void NoViewHook(DocWindowRecord*, DimensionRecord*) {}
void NoViewHook(DocWindowRecord*, SymbolInstanceRecord*) {}

namespace {

// A kind whose drawer is not installed is not walked at all.
template <class Element> bool Installed(void (*hook)(DocWindowRecord*, Element*)) {
    // The cast picks the NoViewHook overload whose type matches the hook, so the comparison is by
    // the address of that one overload.
    return hook != static_cast<void (*)(DocWindowRecord*, Element*)>(NoViewHook);
}

// Progress and cancelling of an output pass; the window pass has neither.
struct PassProgress {
    // done counts elements walked and total is the divisor, starting at 1 so the division can
    // never be by zero. first and last are the percent range the pass maps onto. shown starts at
    // -1 so the first report always differs from it. cancelled stays set once the user stops.
    long done = 0, total = 1;
    SInt16 first = 0, last = 100;
    SInt16 shown = -1;
    bool cancelled = false;
};

// Null during a window pass, where Continue always answers true. DrawDrawingWithProgress points it
// at its own counter for the pass and puts the outer one back afterwards, so a nested pass leaves
// the outer pass's progress alone.
PassProgress* gProgress = nullptr;
constexpr long kProgressInterval = 256;

// Counts one element; every so often reports progress and looks for Command-period. False once the
// pass is to stop.
bool Continue() {
    PassProgress* p = gProgress;
    if (!p) return true;
    if (p->cancelled) return false;
    // Only every 256th element reports and checks for cancelling; the elements in between cost one
    // increment each.
    if (++p->done % kProgressInterval != 0) return true;
    // Integer arithmetic over long. For example, first 0, last 100, done 512 and total 1024 give 0
    // + 100 * 512 / 1024 = 50. The min keeps an overshooting count at last.
    SInt16 percent = SInt16(p->first + (p->last - p->first) * std::min(p->done, p->total) / p->total);
    if (percent != p->shown && ProgressIsOpen()) {
        p->shown = percent;
        SetProgressPercent(percent);
    }
    // A cancel is noticed only at the reporting interval. From then on every later Continue
    // answers false at once.
    if (UserCancelled()) p->cancelled = true;
    return !p->cancelled;
}

// What the pass shows, taken once: the world rectangle of the output and the layer set.
struct PassView {
    // World rectangle of the pass, with min and max in x and y.
    Float64 minX, minY, maxX, maxY;
    const LayerVisibilitySet* layers;
};

// Set by DrawViewContent, DrawViewContentFrom and ElementsShownIn before any walk. Visible,
// LayerShown and the walkers read it, so it has to be set before they run.
PassView gView{};

bool LayerShown(SInt16 layer) {
    return IsLayerVisible(gView.layers, layer);
}

// box is ordered minX, minY, maxX, maxY. The overlap test is inclusive, so a box that only touches
// the rectangle's edge still counts as visible.
bool Visible(SInt16 layer, const Float64 box[4]) {
    return box[2] >= gView.minX && box[0] <= gView.maxX && box[3] >= gView.minY && box[1] <= gView.maxY &&
           LayerShown(layer);
}

// Each element of the pass, drawn when its layer is shown and its box meets the output.
void DrawAreaIfShown(DocWindowRecord* doc, AreaRecord* e) {
    // An area's box is the one stored on its record; nothing is computed here.
    Float64 box[4] = {e->minX, e->minY, e->maxX, e->maxY};
    if (Visible(e->layer, box)) gViewHooks.drawArea(doc, e);
}

void DrawPolylineIfShown(DocWindowRecord* doc, PolylineRecord* e) {
    // Polylines get no box test in the pass; only the layer decides.
    if (LayerShown(e->layer)) gViewHooks.drawPolyline(doc, e);
}

void DrawLineIfShown(DocWindowRecord* doc, LineRecord* e) {
    // A line open at either end has no finite box, so only its layer is tested.
    if (e->flags & (kLineOpenStart | kLineOpenEnd)) {
        // Lines that run on meet the view wherever they point.
        if (LayerShown(e->layer)) DrawLineElement(e, doc);
        return;
    }
    Float64 box[4];
    LineElementBox(e, box);
    if (Visible(e->layer, box)) DrawLineElement(e, doc);
}

void DrawArcIfShown(DocWindowRecord* doc, ArcRecord* e) {
    Float64 box[4];
    ArcElementBox(e, box);
    if (Visible(e->layer, box)) DrawCircleElement(e, doc);
}

// Texts show as outlines only in a window set to show them so.
bool TextOutlinesOnly(const DocWindowRecord* doc) {
    // Outline mode holds only in the window. Print and PDF, which have an output context, always
    // get full text.
    return doc->settings->textDisplayMode == 1 && doc->drawing->output.outputContext == nullptr;
}

void DrawTextIfShown(DocWindowRecord* doc, TextRecord* e, bool outlinesOnly) {
    Float64 box[4];
    TextElementBox(e, box);
    if (!Visible(e->layer, box)) return;
    // Framed text boxes are drawn in full even in outline mode.
    if (outlinesOnly && !IsFramedTextBox(e))
        DrawTextOutline(e, doc, 0);
    else
        DrawTextElement(e, doc);
}

void DrawDimensionIfShown(DocWindowRecord* doc, DimensionRecord* e) {
    Float64 box[4];
    // A dimension's box depends on the document settings as well as on the record.
    DimensionElementBox(e, doc->settings, box);
    if (Visible(e->layer, box)) gViewHooks.drawDimension(doc, e);
}

// The box of an instance's placed frame and its insertion point.
void InstanceBox(const SymbolInstanceRecord* e, Float64 box[4]) {
    // The box starts at the insertion point, so it contains the point even when the frame lies
    // wholly to one side. frame holds four x, y offsets from that point. For example, x 10 with x
    // offsets from -2 to 3 gives 8 .. 13.
    box[0] = box[2] = e->x;
    box[1] = box[3] = e->y;
    for (int i = 0; i < 4; ++i) {
        box[0] = std::min(box[0], e->x + e->frame[2 * i]);
        box[2] = std::max(box[2], e->x + e->frame[2 * i]);
        box[1] = std::min(box[1], e->y + e->frame[2 * i + 1]);
        box[3] = std::max(box[3], e->y + e->frame[2 * i + 1]);
    }
}

void DrawSymbolInstanceIfShown(DocWindowRecord* doc, SymbolInstanceRecord* e) {
    Float64 box[4];
    InstanceBox(e, box);
    if (Visible(e->layer, box)) gViewHooks.drawSymbolInstance(doc, e);
}

// Answers false only when Continue says the pass is to stop; a kind with no drawer answers true
// without walking. IndexWalk is handed the pass rectangle so the index can narrow the walk, and
// each element it yields is still tested with Visible.
bool DrawAreas(DocWindowRecord* doc) {
    if (!Installed(gViewHooks.drawArea)) return true;
    IndexWalk<AreaRecord> walk(doc, kAreaElement, doc->areaHead->next, gView.minX, gView.minY, gView.maxX,
                               gView.maxY);
    for (AreaRecord* e = walk.First(); e; e = walk.Next(e)) {
        if (!Continue()) return false;
        DrawAreaIfShown(doc, e);
    }
    return true;
}

bool DrawImages(DocWindowRecord* doc) {
    // Bounded by kMaxImages as well as the count. Which images show is left to the image drawer,
    // which gets only the index.
    for (SInt16 i = 0; i < doc->imageCount && i < kMaxImages; ++i) {
        if (!Continue()) return false;
        gViewHooks.drawImage(doc, i);
    }
    return true;
}

bool DrawPolylines(DocWindowRecord* doc) {
    if (!Installed(gViewHooks.drawPolyline)) return true;
    // Polylines walk their whole list in order.
    for (PolylineRecord* e = doc->polylineHead->next; e; e = e->next) {
        if (!Continue()) return false;
        DrawPolylineIfShown(doc, e);
    }
    return true;
}

bool DrawLines(DocWindowRecord* doc) {
    IndexWalk<LineRecord> walk(doc, kLineElement, doc->lineHead->next, gView.minX, gView.minY, gView.maxX,
                               gView.maxY);
    for (LineRecord* e = walk.First(); e; e = walk.Next(e)) {
        if (!Continue()) return false;
        DrawLineIfShown(doc, e);
    }
    return true;
}

bool DrawArcs(DocWindowRecord* doc) {
    IndexWalk<ArcRecord> walk(doc, kArcElement, doc->arcHead->next, gView.minX, gView.minY, gView.maxX,
                              gView.maxY);
    for (ArcRecord* e = walk.First(); e; e = walk.Next(e)) {
        if (!Continue()) return false;
        DrawArcIfShown(doc, e);
    }
    return true;
}

bool DrawTexts(DocWindowRecord* doc) {
    // Worked out once for the pass, not once per text.
    bool outlinesOnly = TextOutlinesOnly(doc);
    IndexWalk<TextRecord> walk(doc, kTextElement, doc->textHead->next, gView.minX, gView.minY, gView.maxX,
                               gView.maxY);
    for (TextRecord* e = walk.First(); e; e = walk.Next(e)) {
        if (!Continue()) return false;
        DrawTextIfShown(doc, e, outlinesOnly);
    }
    return true;
}

bool DrawDimensions(DocWindowRecord* doc) {
    if (!Installed(gViewHooks.drawDimension)) return true;
    for (DimensionRecord* e = doc->dimensionHead->next; e; e = e->next) {
        if (!Continue()) return false;
        DrawDimensionIfShown(doc, e);
    }
    return true;
}

bool DrawSymbolInstances(DocWindowRecord* doc) {
    if (!Installed(gViewHooks.drawSymbolInstance)) return true;
    for (SymbolInstanceRecord* e = doc->instanceHead->next; e; e = e->next) {
        if (!Continue()) return false;
        DrawSymbolInstanceIfShown(doc, e);
    }
    return true;
}

// The kinds of the element pass in its order, for a pass that stops and goes on.
enum PassStage : SInt16 {
    // The stage values follow the order of DrawViewContent. Areas have two stages, and only one of
    // them draws, as the areasFirst setting chooses; the other passes through without walking.
    kStageAreasFirst,
    kStageImages,
    kStagePolylines,
    kStageLines,
    kStageArcs,
    kStageAreas,
    kStageTexts,
    kStageDimensions,
    kStageInstances,
    kStageEnd
};

// Walks one list from `from` (its first element when null) for at most *budget elements; the
// element to go on with, or null at the list's end.
template <class T, class Draw> T* WalkFrom(T* first, T* from, long* budget, Draw draw) {
    // budget is decremented for each element drawn. The element returned is the first one not
    // drawn: with a budget of 3 and 5 elements, elements 1 to 3 are drawn, the 4th is returned and
    // the budget ends at 0. Continue is not called here, so a resumable pass has no progress or
    // cancelling. The element kept for the next call must still be in its list by then.
    T* e = from != nullptr ? from : first;
    for (; e != nullptr && *budget > 0; e = e->next, --*budget)
        draw(e);
    return e;
}

void DrawOriginCross(DocWindowRecord* doc, CGContextRef ctx) {
    const DrawingRecord* d = doc->drawing;
    Float64 x, y;
    // Where the world origin falls in device units.
    WorldToView(doc, 0, 0, nullptr, nullptr, &x, &y);
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    // Skipped unless the 6-pixel arms can reach the drawing area. The area starts above the status
    // and bottom rows in the context's upward y.
    if (x < -6 || x > w + 6 || y < d->layout.statusHeight + d->layout.bottomRowHeight - 6 || y > h + 6)
        return;
    const RGBColor& colour = doc->settings->gridColor;
    // Drawn in the grid colour with width 1.
    StrokeLineCG(ctx, x - 6, y, x + 6, y, colour, 1, 1);
    StrokeLineCG(ctx, x, y - 6, x, y + 6, colour, 1, 1);
}

} // namespace

// Counts full window redraws made by UpdateViewExtent. Strips redrawn while scrolling are not
// counted.
UInt32 gWindowRedrawCount = 0;

void ComputeDrawingAreaMetrics(DocWindowRecord* doc) {
    if (!doc->window) return;
    DrawingRecord* d = doc->drawing;
    Rect bounds;
    GetWindowPortBounds(doc->window, &bounds);
    // The width leaves out the scroll bar and the height leaves out the bottom row and the status
    // row. Both are clamped to 0 for a window too small to hold them.
    d->view.viewWidth = SInt16(std::max(0, bounds.right - bounds.left - kScrollBarWidth));
    d->view.viewHeight =
        SInt16(std::max(0, bounds.bottom - bounds.top - d->layout.bottomRowHeight - d->layout.statusHeight));
    d->view.areaWidth = d->view.viewWidth;
    d->view.areaHeight = d->view.viewHeight;
}

void ScrollThumbValues(const DocWindowRecord* doc, SInt32* thumbX, SInt32* thumbY) {
    const DrawingRecord* d = doc->drawing;
    // Maps the origin into 0 .. 1000 over the distance it can travel, which is the extent less the
    // shown span. For example, lo 0, hi 500, shown 100 and at 200 give 200 * 1000 / 400 = 500. A
    // room of 0 or less, or NaN, gives 0.
    auto thumb = [](Float64 at, Float64 lo, Float64 hi, Float64 shown) -> SInt32 {
        Float64 room = hi - lo - shown;
        if (!(room > 0)) return 0;
        return SInt32(std::lround(std::clamp((at - lo) * 1000.0 / room, 0.0, 1000.0)));
    };
    *thumbX = thumb(d->view.originX, d->view.extentsMinX, d->view.extentsMaxX,
                    d->view.areaWidth * d->view.unitsPerPixel);
    // The room test is repeated so that a drawing that fits vertically gives 0 rather than 1000 -
    // 0.
    SInt32 up = thumb(d->view.originY, d->view.extentsMinY, d->view.extentsMaxY,
                      d->view.areaHeight * d->view.unitsPerPixel);
    // The vertical thumb runs down while y runs up.
    *thumbY = d->view.extentsMaxY - d->view.extentsMinY - d->view.areaHeight * d->view.unitsPerPixel > 0
                  ? 1000 - up
                  : 0;
}

namespace {

// Metrics are recomputed first, so a change in window size shows up in the visible rectangle. The
// rectangle spans the area's pixels times units per pixel from the origin.
void SetVisibleFromOrigin(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    ComputeDrawingAreaMetrics(doc);
    d->view.visibleMinX = d->view.originX;
    d->view.visibleMaxX = d->view.areaWidth * d->view.unitsPerPixel + d->view.originX;
    d->view.visibleMinY = d->view.originY;
    d->view.visibleMaxY = d->view.areaHeight * d->view.unitsPerPixel + d->view.originY;
}

// The thumb values are stored in the scroll range fields before they are handed to the hook. The
// zoom percent is refreshed whether or not the scroll bars are.
void ShowViewPosition(DocWindowRecord* doc, Boolean updateScrollBars) {
    DrawingRecord* d = doc->drawing;
    if (updateScrollBars) {
        ScrollThumbValues(doc, &d->view.scrollRangeX, &d->view.scrollRangeY);
        gViewHooks.updateScrollBars(doc, d->view.scrollRangeX, d->view.scrollRangeY);
    }
    gViewHooks.showZoomPercent(doc);
}

// Whether the window's pixels can be moved or scaled in place of a redraw: a window, no output pass,
// no context already drawing into it.
bool CanReuseShownPixels(const DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    return doc->window != nullptr && d->output.outputContext == nullptr &&
           d->output.windowContext == nullptr && d->view.viewWidth > 0 && d->view.viewHeight > 0;
}

// The CG rectangle of a drawing-area rectangle given in port pixels (v down from the top).
CGRect AreaRectCG(const DrawingRecord* d, const Rect& r) {
    // Turns port rows, which run down, into context y, which runs up from the bottom rows. For
    // example, status 15, bottom row 16, viewHeight 400 and a rect with rows 0 .. 50 give y = 31 +
    // 400 - 50 = 381 and height 50.
    const Float64 base = d->layout.statusHeight + d->layout.bottomRowHeight;
    return CGRectMake(r.left, base + d->view.viewHeight - r.bottom, r.right - r.left, r.bottom - r.top);
}

// Copies (scaling when the sizes differ) pixels of the drawing area onto the drawing area, with the
// port's clip opened to the whole area for the copy.
void CopyAreaPixels(DocWindowRecord* doc, const Rect& source, const Rect& dest) {
    const DrawingRecord* d = doc->drawing;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    // The port's clip is saved in a region and put back after the copy, and the region is then
    // disposed. The current port is restored too.
    RgnHandle clip = NewRgn();
    GetClip(clip);
    Rect area;
    SetRect(&area, 0, 0, d->view.viewWidth, d->view.viewHeight);
    ClipRect(&area);
    CGrafPtr port = GetWindowPort(doc->window);
    // Source and destination are the same window port.
    CopyBits(port, port, &source, &dest, srcCopy, nullptr);
    SetClip(clip);
    DisposeRgn(clip);
    SetPort(saved);
}

// The view inside r (port pixels of the drawing area), clipped to it: background, the elements whose
// boxes come near it, the marks.
void DrawViewPart(DocWindowRecord* doc, const Rect& r) {
    DrawingRecord* d = doc->drawing;
    // An empty part draws nothing and leaves the visible rectangle untouched.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The window's visible rectangle is narrowed to the part for the draw and put back at the end,
    // even when no context could be opened.
    const Float64 kept[4] = {d->view.visibleMinX, d->view.visibleMinY, d->view.visibleMaxX,
                             d->view.visibleMaxY};
    // An element just outside the part reaches into it by the width of its pen.
    constexpr Float64 kReach = 16;
    const Float64 s = d->view.unitsPerPixel;
    d->view.visibleMinX = d->view.originX + (r.left - kReach) * s;
    d->view.visibleMaxX = d->view.originX + (r.right + kReach) * s;
    // Port rows run down while world y runs up, hence the viewHeight - r.bottom term. For example,
    // viewHeight 400 and r.bottom 400 give minY = originY - 16 * s.
    d->view.visibleMinY = d->view.originY + (d->view.viewHeight - r.bottom - kReach) * s;
    d->view.visibleMaxY = d->view.originY + (d->view.viewHeight - r.top + kReach) * s;
    // While windowContext is set, CanReuseShownPixels answers false and UpdateViewExtent draws
    // into this context instead of opening its own.
    if (BeginWindowCG(&d->output.windowContext, doc->window) == noErr) {
        CGContextClipToRect(d->output.windowContext, AreaRectCG(d, r));
        BeginStrokeBatching(doc, d->output.windowContext);
        DrawViewBackground(doc);
        DrawViewContent(doc);
        gViewHooks.drawViewMarks(doc);
        EndStrokeBatching();
        EndWindowCG(&d->output.windowContext, doc->window);
    }
    d->view.visibleMinX = kept[0], d->view.visibleMinY = kept[1];
    d->view.visibleMaxX = kept[2], d->view.visibleMaxY = kept[3];
}

} // namespace

void UpdateViewExtent(DocWindowRecord* doc, Boolean updateScrollBars) {
    DrawingRecord* d = doc->drawing;
    SetVisibleFromOrigin(doc);
    if (doc->window && d->output.outputContext == nullptr) {
        // A context already open is reused as it is. own marks the one opened here, and only that
        // one is clipped to the drawing area and closed again.
        bool own = false;
        if (!d->output.windowContext && BeginWindowCG(&d->output.windowContext, doc->window) == noErr) {
            own = true;
            CGContextClipToRect(d->output.windowContext,
                                CGRectMake(0, d->layout.statusHeight + d->layout.bottomRowHeight,
                                           d->view.viewWidth, d->view.viewHeight));
        }
        ++gWindowRedrawCount;
        BeginStrokeBatching(doc, d->output.windowContext);
        DrawViewBackground(doc);
        DrawViewContent(doc);
        gViewHooks.drawViewMarks(doc);
        EndStrokeBatching();
        if (own) EndWindowCG(&d->output.windowContext, doc->window);
    }
    ShowViewPosition(doc, updateScrollBars);
}

void ShowViewMoved(DocWindowRecord* doc, SInt32 dx, SInt32 dy, Boolean updateScrollBars) {
    DrawingRecord* d = doc->drawing;
    SetVisibleFromOrigin(doc);
    const SInt32 w = d->view.viewWidth, h = d->view.viewHeight;
    // Falls back to a full redraw when the pixels can't be reused or the move is at least the
    // whole view in either direction.
    if (!CanReuseShownPixels(doc) || std::abs(dx) >= w || std::abs(dy) >= h) {
        UpdateViewExtent(doc, updateScrollBars);
        return;
    }
    if (dx != 0 || dy != 0) {
        Rect from, to;
        // from is the part that stays in view. For example, w 400, h 300, dx 10 and dy 0 give from
        // (0, 0, 390, 300) and to (10, 0, 400, 300). A positive dx moves the pixels right and lays
        // bare a strip at the left.
        SetRect(&from, SInt16(std::max(0, -dx)), SInt16(std::max(0, -dy)), SInt16(w - std::max(0, dx)),
                SInt16(h - std::max(0, dy)));
        to = from;
        OffsetRect(&to, SInt16(dx), SInt16(dy));
        CopyAreaPixels(doc, from, to);
        Rect strip;
        if (dy != 0) {
            // The strip laid bare by dy spans the full width.
            SetRect(&strip, 0, SInt16(dy > 0 ? 0 : h + dy), SInt16(w), SInt16(dy > 0 ? dy : h));
            DrawViewPart(doc, strip);
        }
        if (dx != 0) {
            // The strip laid bare by dx leaves out the rows the dy strip has already drawn. For
            // example, dy 20 covers rows 0 .. 20, so this strip runs from 20 to h.
            SetRect(&strip, SInt16(dx > 0 ? 0 : w + dx), SInt16(std::max(0, dy)), SInt16(dx > 0 ? dx : w),
                    SInt16(h + std::min(0, dy)));
            DrawViewPart(doc, strip);
        }
    }
    ShowViewPosition(doc, updateScrollBars);
}

// (h, v) is the pixel that keeps its place; a factor above 1 enlarges. A factor that is not
// positive, or a value that is not finite, means a full redraw instead.
void ShowViewScaled(DocWindowRecord* doc, Float64 factor, Float64 h, Float64 v) {
    DrawingRecord* d = doc->drawing;
    SetVisibleFromOrigin(doc);
    if (!CanReuseShownPixels(doc) || !(factor > 0) || !std::isfinite(factor) || !std::isfinite(h) ||
        !std::isfinite(v)) {
        UpdateViewExtent(doc, true);
        return;
    }
    const Float64 w = d->view.viewWidth, ht = d->view.viewHeight;
    // Where the old picture lands (to), cut to the drawing area, and the old pixels that land there.
    const Float64 to[4] = {std::max(0.0, h - h * factor), std::max(0.0, v - v * factor),
                           std::min(w, h + (w - h) * factor), std::min(ht, v + (ht - v) * factor)};
    Rect dest, source;
    SetRect(&dest, SInt16(std::lround(to[0])), SInt16(std::lround(to[1])), SInt16(std::lround(to[2])),
            SInt16(std::lround(to[3])));
    SetRect(&source, SInt16(std::lround(h + (dest.left - h) / factor)),
            SInt16(std::lround(v + (dest.top - v) / factor)),
            SInt16(std::lround(h + (dest.right - h) / factor)),
            SInt16(std::lround(v + (dest.bottom - v) / factor)));
    if (!EmptyRect(&dest) && !EmptyRect(&source)) CopyAreaPixels(doc, source, dest);
    // Around a picture scaled down, the background until the redraw.
    CGContextRef ctx = nullptr;
    // Bands are filled only when the scaled picture leaves part of the area uncovered. The four
    // bands are above, below, left and right of dest.
    if ((dest.left > 0 || dest.top > 0 || dest.right < w || dest.bottom < ht) &&
        BeginWindowCG(&ctx, doc->window) == noErr) {
        const RGBColor& bg = doc->settings->backgroundColor;
        // Takes the high byte of each 16-bit component as the 0 .. 255 level.
        CGContextSetRGBFillColor(ctx, (bg.red >> 8) / 255.0, (bg.green >> 8) / 255.0, (bg.blue >> 8) / 255.0,
                                 1);
        Rect band[4];
        SetRect(&band[0], 0, 0, SInt16(w), dest.top);
        SetRect(&band[1], 0, dest.bottom, SInt16(w), SInt16(ht));
        SetRect(&band[2], 0, dest.top, dest.left, dest.bottom);
        SetRect(&band[3], dest.right, dest.top, SInt16(w), dest.bottom);
        for (const Rect& r : band)
            if (!EmptyRect(&r)) CGContextFillRect(ctx, AreaRectCG(d, r));
        EndWindowCG(&ctx, doc->window);
    }
    ShowViewPosition(doc, true);
    // The scaled pixels are flushed so they show at once. RequestRedraw then asks for the proper
    // drawing to replace them.
    QDFlushPortBuffer(GetWindowPort(doc->window), nullptr);
    RequestRedraw(doc);
}

void RedrawWindow(DocWindowRecord* doc) {
    // A full redraw that also updates the scroll bars.
    UpdateViewExtent(doc, true);
}

void DrawViewBackground(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    const DocSettings* s = doc->settings;
    // The background fill is skipped when no context is current. The frames overlay, grid, cross
    // and rubber points still get their calls.
    DrawingContextScope scope(doc);
    CGContextRef ctx = scope.get();
    if (ctx) {
        const RGBColor& bg = s->backgroundColor;
        CGContextSetRGBFillColor(ctx, (bg.red >> 8) / 255.0, (bg.green >> 8) / 255.0, (bg.blue >> 8) / 255.0,
                                 1);
        CGContextFillRect(ctx, CGRectMake(0, d->layout.statusHeight + d->layout.bottomRowHeight,
                                          d->view.viewWidth, d->view.viewHeight));
    }
    if (s->viewFramesShown) gViewHooks.drawFramesOverlay(doc);
    // The flag passed to DrawGrid is true when gridMode is 1.
    if (s->gridVisible) DrawGrid(doc, s->gridMode == 1); // the grid dialog chooses the colour
    DrawOriginCross(doc, ctx);
    Float64 x, y;
    // Marks rubber points by index until GetRubberPoint returns false.
    for (SInt16 i = 0; GetRubberPoint(doc, i, &x, &y); ++i)
        MarkRubberPoint(doc, x, y);
}

// A resumable element pass. *elements is the budget coming in and what is left of it going out.
// The walk goes on from the cursor's stage, its element (the list's head when null) and its image
// index. The result is true once every stage is done; a budget of 0 draws nothing. Lists are
// walked whole here, without the index.
Boolean DrawViewContentFrom(DocWindowRecord* doc, ContentPassCursor* cursor, long* elements) {
    long budget = *elements;
    VisibleWorldRect(doc, &gView.minX, &gView.minY, &gView.maxX, &gView.maxY);
    gView.layers = doc->layerVisible;
    const bool areasFirst = doc->settings->areasFirst == 1;
    const bool outlinesOnly = TextOutlinesOnly(doc);
    while (cursor->stage < kStageEnd && budget > 0) {
        void* next = nullptr;
        bool imagesLeft = false;
        switch (cursor->stage) {
        case kStageAreasFirst:
        case kStageAreas:
            // The comparison lets exactly one of the two area stages draw.
            if ((cursor->stage == kStageAreasFirst) == areasFirst && Installed(gViewHooks.drawArea))
                next = WalkFrom(doc->areaHead->next, static_cast<AreaRecord*>(cursor->next), &budget,
                                [doc](AreaRecord* e) { DrawAreaIfShown(doc, e); });
            break;
        case kStageImages:
            for (; cursor->image < doc->imageCount && cursor->image < kMaxImages && budget > 0;
                 ++cursor->image, --budget)
                gViewHooks.drawImage(doc, cursor->image);
            // Images still to come keep the stage, just as a kept element does for a list.
            imagesLeft = cursor->image < doc->imageCount && cursor->image < kMaxImages;
            break;
        case kStagePolylines:
            if (Installed(gViewHooks.drawPolyline))
                next = WalkFrom(doc->polylineHead->next, static_cast<PolylineRecord*>(cursor->next), &budget,
                                [doc](PolylineRecord* e) { DrawPolylineIfShown(doc, e); });
            break;
        case kStageLines:
            next = WalkFrom(doc->lineHead->next, static_cast<LineRecord*>(cursor->next), &budget,
                            [doc](LineRecord* e) { DrawLineIfShown(doc, e); });
            break;
        case kStageArcs:
            next = WalkFrom(doc->arcHead->next, static_cast<ArcRecord*>(cursor->next), &budget,
                            [doc](ArcRecord* e) { DrawArcIfShown(doc, e); });
            break;
        case kStageTexts:
            next = WalkFrom(doc->textHead->next, static_cast<TextRecord*>(cursor->next), &budget,
                            [doc, outlinesOnly](TextRecord* e) { DrawTextIfShown(doc, e, outlinesOnly); });
            break;
        case kStageDimensions:
            if (Installed(gViewHooks.drawDimension))
                next = WalkFrom(doc->dimensionHead->next, static_cast<DimensionRecord*>(cursor->next),
                                &budget, [doc](DimensionRecord* e) { DrawDimensionIfShown(doc, e); });
            break;
        case kStageInstances:
            if (Installed(gViewHooks.drawSymbolInstance))
                next =
                    WalkFrom(doc->instanceHead->next, static_cast<SymbolInstanceRecord*>(cursor->next),
                             &budget, [doc](SymbolInstanceRecord* e) { DrawSymbolInstanceIfShown(doc, e); });
            break;
        default:
            break;
        }
        // A finished stage leaves next null, so the following stage starts at its list's head.
        cursor->next = next;
        // This break leaves the while loop, not the switch, once the budget has run out partway
        // through a stage. When the budget runs out exactly at a list's end, the stage still
        // advances and the loop then ends on the budget.
        if (next != nullptr || imagesLeft) break;
        ++cursor->stage;
    }
    // The drawing state is reset after every call, including one that stopped partway through.
    ResetDrawingState(doc);
    *elements = budget;
    return cursor->stage >= kStageEnd;
}

Boolean DrawViewContent(DocWindowRecord* doc) {
    VisibleWorldRect(doc, &gView.minX, &gView.minY, &gView.maxX, &gView.maxY);
    gView.layers = doc->layerVisible;
    bool areasFirst = doc->settings->areasFirst == 1;
    // Same order as the stages. The && chain stops at the first walker that reports a stop, skips
    // every later kind and leaves ok false.
    bool ok = (!areasFirst || DrawAreas(doc)) && DrawImages(doc) && DrawPolylines(doc) && DrawLines(doc) &&
              DrawArcs(doc) && (areasFirst || DrawAreas(doc)) && DrawTexts(doc) && DrawDimensions(doc) &&
              DrawSymbolInstances(doc);
    ResetDrawingState(doc);
    return ok;
}

// A non-null ctx marks an output pass; TextOutlinesOnly and CanReuseShownPixels test for it. The
// transform values are only stored here.
void SetOutputTransform(DocWindowRecord* doc, CGContext* ctx, Float64 left, Float64 bottom, Float64 right,
                        Float64 top, Float64 scaleX, Float64 scaleY, Float64 penScale) {
    DrawingRecord* d = doc->drawing;
    d->output.outputContext = ctx;
    d->output.outputOffsetX = left;
    d->output.outputOffsetY = bottom;
    d->output.outputColumnRight = right;
    d->output.outputFlipY = top;
    d->output.outputScaleX = scaleX;
    d->output.outputScaleY = scaleY;
    d->output.outputPenScale = penScale;
}

// Zeroes every field and nulls the context, which returns drawing to the window.
void ClearOutputTransform(DocWindowRecord* doc) {
    SetOutputTransform(doc, nullptr, 0, 0, 0, 0, 0, 0, 0);
}

namespace {

// Stops at the first element that meets the test.
template <class T, class Meets> bool AnyInView(DocWindowRecord* doc, SInt16 kind, T* first, Meets meets) {
    IndexWalk<T> walk(doc, kind, first, gView.minX, gView.minY, gView.maxX, gView.maxY);
    for (T* e = walk.First(); e; e = walk.Next(e))
        if (meets(e)) return true;
    return false;
}

template <class T, class Meets> bool AnyInList(T* first, Meets meets) {
    for (T* e = first; e; e = e->next)
        if (meets(e)) return true;
    return false;
}

} // namespace

// Overwrites the pass view with the given rectangle, so it must not run while a pass is walking.
// An image counts only when it has pixels and a rect. Unlike the drawing pass, polylines are
// tested by box here.
Boolean ElementsShownIn(DocWindowRecord* doc, Float64 minX, Float64 minY, Float64 maxX, Float64 maxY) {
    gView = PassView{minX, minY, maxX, maxY, doc->layerVisible};
    for (SInt16 i = 0; i < doc->imageCount && i < kMaxImages; ++i) {
        Float64 box[4];
        if (doc->images[i].pixels != nullptr && RasterImageRect(&doc->images[i], box) &&
            box[2] >= gView.minX && box[0] <= gView.maxX && box[3] >= gView.minY && box[1] <= gView.maxY)
            return true;
    }
    if (AnyInView(doc, kLineElement, doc->lineHead->next, [&](LineRecord* e) {
            if (e->flags & (kLineOpenStart | kLineOpenEnd)) return LayerShown(e->layer);
            Float64 box[4];
            LineElementBox(e, box);
            return Visible(e->layer, box);
        }))
        return true;
    if (AnyInView(doc, kArcElement, doc->arcHead->next, [&](ArcRecord* e) {
            Float64 box[4];
            ArcElementBox(e, box);
            return Visible(e->layer, box);
        }))
        return true;
    if (AnyInView(doc, kTextElement, doc->textHead->next, [&](TextRecord* e) {
            Float64 box[4];
            TextElementBox(e, box);
            return Visible(e->layer, box);
        }))
        return true;
    if (Installed(gViewHooks.drawArea) &&
        AnyInView(doc, kAreaElement, doc->areaHead->next, [&](AreaRecord* e) {
            const Float64 box[4] = {e->minX, e->minY, e->maxX, e->maxY};
            return Visible(e->layer, box);
        }))
        return true;
    if (Installed(gViewHooks.drawPolyline) && AnyInList(doc->polylineHead->next, [&](PolylineRecord* e) {
            Float64 box[4];
            return PolylineBox(e, box) && Visible(e->layer, box);
        }))
        return true;
    if (Installed(gViewHooks.drawDimension) && AnyInList(doc->dimensionHead->next, [&](DimensionRecord* e) {
            Float64 box[4];
            DimensionElementBox(e, doc->settings, box);
            return Visible(e->layer, box);
        }))
        return true;
    return Installed(gViewHooks.drawSymbolInstance) &&
           AnyInList(doc->instanceHead->next, [&](SymbolInstanceRecord* e) {
               Float64 box[4];
               InstanceBox(e, box);
               return Visible(e->layer, box);
           });
}

namespace {

// Counts the nodes from first to the list's end; null gives 0.
template <typename T> long ListLength(const T* first) {
    long n = 0;
    for (; first != nullptr; first = first->next)
        ++n;
    return n;
}

// The elements the pass will visit, for its progress: where the index narrows a kind to the output
// rectangle, its candidates; else the whole list. Each sheet of a tiled print sees a small part of a
// large drawing, and counting every list for each sheet cost more than drawing it.
long CountPassElements(DocWindowRecord* doc) {
    // The rectangle of the output about to be drawn.
    Float64 minX = 0, minY = 0, maxX = 0, maxY = 0;
    VisibleWorldRect(doc, &minX, &minY, &maxX, &maxY);
    std::vector<void*> candidates;
    auto visited = [&](SInt16 kind, const auto* first) {
        // When the index gives no candidates, the whole list is counted.
        return SpatialCandidates(doc, kind, minX, minY, maxX, maxY, &candidates) ? long(candidates.size())
                                                                                 : ListLength(first);
    };
    // Every image is counted; images are not narrowed.
    long n = doc->imageCount;
    if (Installed(gViewHooks.drawArea)) n += visited(kAreaElement, doc->areaHead->next);
    if (Installed(gViewHooks.drawPolyline)) n += ListLength(doc->polylineHead->next);
    n += visited(kLineElement, doc->lineHead->next);
    n += visited(kArcElement, doc->arcHead->next);
    n += visited(kTextElement, doc->textHead->next);
    if (Installed(gViewHooks.drawDimension)) n += ListLength(doc->dimensionHead->next);
    if (Installed(gViewHooks.drawSymbolInstance)) n += ListLength(doc->instanceHead->next);
    // At least 1, so the progress divisor is never zero.
    return std::max(n, 1L);
}

} // namespace

// Runs one full content pass with progress mapped onto firstPercent .. lastPercent. Selection
// highlighting is switched off for the pass and restored afterwards.
Boolean DrawDrawingWithProgress(DocWindowRecord* doc, SInt16 firstPercent, SInt16 lastPercent) {
    PassProgress progress;
    progress.first = firstPercent;
    progress.last = lastPercent;
    progress.total = CountPassElements(doc);
    PassProgress* outer = gProgress;
    gProgress = &progress;
    SInt16 savedHighlight = doc->highlightMode;
    doc->highlightMode = kHighlightNone;
    Boolean ok = DrawViewContent(doc);
    doc->highlightMode = savedHighlight;
    gProgress = outer;
    // The last percent is shown only when the pass was not cancelled and the progress window is
    // open.
    if (ok && ProgressIsOpen()) SetProgressPercent(lastPercent);
    return ok;
}

// The element is drawn between BeginDrawingArea(true) and BeginDrawingArea(false). Only
// dimensions, polylines, instances and areas are drawn; any other kind still gets the bracket but
// draws nothing.
void DrawOtherElementClipped(DocWindowRecord* doc, SInt16 kind, void* element) {
    BeginDrawingArea(doc, true);
    switch (kind) {
    case kDimensionElement:
        gViewHooks.drawDimension(doc, static_cast<DimensionRecord*>(element));
        break;
    case kPolylineElement:
        gViewHooks.drawPolyline(doc, static_cast<PolylineRecord*>(element));
        break;
    case kSymbolInstanceElement:
        gViewHooks.drawSymbolInstance(doc, static_cast<SymbolInstanceRecord*>(element));
        break;
    case kAreaElement:
        gViewHooks.drawArea(doc, static_cast<AreaRecord*>(element));
        break;
    default:
        break;
    }
    BeginDrawingArea(doc, false);
}
