// The frames overlay: every frame and saved view, and the PDF and HPGL output areas when set, as a
// rectangle in its own colour with its name at its upper-left corner.
#include "View/FramesOverlay.h"

#include "Model/ElementRecords.h"
#include "Platform/CGContext.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "View/ContentPasses.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"

#include <algorithm>

// Counts every rectangle asked of LabelledRect, including those not stroked because no context was
// available.
UInt32 gFramesOverlayRectCount = 0;

namespace {

constexpr RGBColor kFrameColour{0x0000, 0x0000, 0xD000};
constexpr RGBColor kViewColour{0x0000, 0x9000, 0x0000};
constexpr RGBColor kPdfColour{0xD000, 0x0000, 0x0000};
constexpr RGBColor kHpglColour{0xA000, 0x0000, 0xA000};

// Both corners are ordered in world units before conversion, so a rectangle given with any two
// opposite corners strokes the same four one-pixel edges.
void LabelledRect(DocWindowRecord* doc, CGContextRef ctx, const Float64 r[4], const RGBColor& colour,
                  const unsigned char* label, size_t length) {
    ++gFramesOverlayRectCount;
    // The count is taken first, so a run with no drawing context still counts each rectangle.
    if (ctx == nullptr) return;
    Float64 x1, y1, x2, y2;
    WorldToView(doc, std::min(r[0], r[2]), std::min(r[1], r[3]), nullptr, nullptr, &x1, &y1);
    WorldToView(doc, std::max(r[0], r[2]), std::max(r[1], r[3]), nullptr, nullptr, &x2, &y2);
    StrokeLineCG(ctx, x1, y1, x2, y1, colour, 1, 0);
    StrokeLineCG(ctx, x2, y1, x2, y2, colour, 1, 0);
    StrokeLineCG(ctx, x2, y2, x1, y2, colour, 1, 0);
    StrokeLineCG(ctx, x1, y2, x1, y1, colour, 1, 0);
    // A zero length draws the frame alone; ShowOverlayRect passes a null label with length 0, so
    // the label is never read then.
    if (length == 0) return;
    CGContextSelectFont(ctx, "Geneva", 9, kCGEncodingMacRoman);
    // QuickDraw components are 16-bit; the high byte over 255 gives the 0 to 1 range, e.g. 0xD000
    // becomes 208/255, about 0.82.
    CGContextSetRGBFillColor(ctx, (colour.red >> 8) / 255.0, (colour.green >> 8) / 255.0,
                             (colour.blue >> 8) / 255.0, 1);
    CGContextShowTextAtPoint(ctx, std::min(x1, x2) + 2, std::max(y1, y2) - 10,
                             reinterpret_cast<const char*>(label), length);
}

// An area of four zeros counts as not set; any non-zero coordinate makes it shown.
bool AreaSet(const Float64 a[4]) {
    return a[0] != 0.0 || a[1] != 0.0 || a[2] != 0.0 || a[3] != 0.0;
}

} // namespace

// QuickDraw's vertical grows downward, so it is flipped against the view height: with viewHeight
// 400, v 100, 0.5 units per pixel and originY 10, y is 300 × 0.5 + 10 = 160.
void MouseInDrawingUnits(DocWindowRecord* doc, Float64* x, Float64* y) {
    const DrawingRecord* d = doc->drawing;
    Point p;
    GetMouse(&p);
    *x = p.h * d->view.unitsPerPixel + d->view.originX;
    *y = (d->view.viewHeight - p.v) * d->view.unitsPerPixel + d->view.originY;
}

void DrawFramesOverlay(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    DrawingContextScope scope(doc);
    CGContextRef ctx = scope.get();
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next)
        LabelledRect(doc, ctx, f->rect, kFrameColour, f->name + 1, f->name[0]);
    for (const SavedViewRecord* v = doc->drawing->savedViews; v != nullptr; v = v->next)
        LabelledRect(doc, ctx, v->rect, kViewColour, v->name + 1, v->name[0]);
    // The lengths passed below, 3 and 4, are the label characters without the terminating zero.
    static const unsigned char kPdf[] = "PDF", kHpgl[] = "HPGL";
    if (AreaSet(doc->settings->pdfArea)) LabelledRect(doc, ctx, doc->settings->pdfArea, kPdfColour, kPdf, 3);
    if (AreaSet(doc->settings->hpglArea))
        LabelledRect(doc, ctx, doc->settings->hpglArea, kHpglColour, kHpgl, 4);
}

void ShowFramesOverlay(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    BeginDrawingArea(doc, true);
    DrawFramesOverlay(doc);
    BeginDrawingArea(doc, false);
}

void ShowOverlayRect(DocWindowRecord* doc, const Float64 rect[4]) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    BeginDrawingArea(doc, true);
    {
        DrawingContextScope scope(doc);
        // The inner block ends the context scope before the drawing area is closed.
        LabelledRect(doc, scope.get(), rect, kPdfColour, nullptr, 0);
    }
    BeginDrawingArea(doc, false);
}

// The loop runs at least once even when the button is already up, and only redraws when the corner
// has moved; the port is restored on the way out and the result is true whenever a window exists.
Boolean FollowPageWithMouse(DocWindowRecord* doc, Float64 width, Float64 height, Float64 page[4]) {
    if (doc == nullptr || doc->window == nullptr) return false;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    Float64 x, y;
    bool shown = false;
    while (StillDown() || !shown) {
        MouseInDrawingUnits(doc, &x, &y);
        if (shown && page[0] == x && page[1] == y) continue;
        page[0] = x, page[1] = y, page[2] = x + width, page[3] = y + height;
        // A full redraw clears the previous rectangle before the new one is stroked.
        RedrawWindow(doc);
        ShowOverlayRect(doc, page);
        shown = true;
    }
    SetPort(saved);
    return true;
}
