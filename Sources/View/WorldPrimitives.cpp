// World primitives handed to the pass's output device, the raster device, and the rubber-band point list.
#include "View/WorldPrimitives.h"
#include "View/DrawnParts.h"
#include "Other/MathPrimitives.h"
#include "View/ContentPasses.h"
#include "View/DrawCallRecorder.h"
#include "View/ElementDrawing.h"
#include "View/LargeArcs.h"
#include "Platform/MemoryManager.h"
#include "View/RasterOutput.h"
#include "Platform/PointerBlocks.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The most chords an ellipse is drawn with.
constexpr int kMaxChords = 100000;

bool OnScreen(const DocWindowRecord* doc) {
    return doc->drawing->output.outputContext == nullptr;
}

// XOR applies only to the window; an output context ignores the paint mode.
bool XorFeedback(const DocWindowRecord* doc) {
    return OnScreen(doc) && doc->drawing->output.paintMode == kPaintXor;
}

Float64 PortHeight(const DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    return d->view.viewHeight + d->layout.statusHeight + d->layout.bottomRowHeight;
}

// A line between CoreGraphics points drawn in XOR on the port, clipped to the drawing area first.
void XorLineCG(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    // The CoreGraphics y counts up from the port's bottom, so the QuickDraw y is the port height
    // minus it. The clip rectangle, shifted by one, spans -1 to viewWidth + 1.
    const DrawingRecord* d = doc->drawing;
    Float64 h = PortHeight(doc);
    // QuickDraw points, shifted by one so the area's edge pixels stay inside the clip rectangle.
    Float64 ax = x1 + 1, ay = h - y1 + 1, bx = x2 + 1, by = h - y2 + 1;
    if (!ClipSegmentToPort(&ax, &ay, &bx, &by, d->view.viewWidth + 2.0, d->view.viewHeight + 2.0)) return;
    DrawXorLine(doc, SInt16(std::lround(ax - 1)), SInt16(std::lround(ay - 1)), SInt16(std::lround(bx - 1)),
                SInt16(std::lround(by - 1)));
}

// Angle step of chords of radius r within the tolerance.
Float64 ChordStep(Float64 r, Float64 tolerance) {
    // A chord of angle s on radius r strays r(1 - cos(s/2)) from the arc, and setting that to the
    // tolerance gives s. For r = 100 and tolerance 1, s is about 0.283 radians, about 23 chords a
    // circle. A step is never more than an eighth of a turn.
    if (r <= tolerance) return kTwoPi / 8;
    Float64 step = 2 * std::acos(1 - tolerance / r);
    return std::clamp(step, 1e-12, kTwoPi / 8);
}

// Arc angles in radians with the end after the start; a run of 360 degrees or more is the circle.
void ArcRadians(Float64 startAngle, Float64 endAngle, Float64* a0, Float64* a1) {
    // A negative sweep wraps: start 350 and end 10 give -340, then 20 degrees. A zero sweep, or
    // exactly -360, gives a1 equal to a0, which the callers treat as empty.
    Float64 sweep = endAngle - startAngle;
    if (sweep >= 360.0)
        sweep = 360.0;
    else {
        sweep = std::fmod(sweep, 360.0);
        if (sweep < 0) sweep += 360.0;
    }
    *a0 = startAngle * kDegreesToRadians;
    *a1 = *a0 + sweep * kDegreesToRadians;
}

// The ellipse inscribed in a quadrilateral: centre, half axes, rotation and the arc's angles (radians).
struct EllipseAxes {
    Float64 mx, my, a, b, cr, sr, a0, a1;
};

// The centre is the mean of the four corners. The rotation and the half axis a come from the side
// from corner 0 to corner 1, and b from the side from corner 1 to corner 2. Only the rotation's
// cosine and sine are kept.
EllipseAxes EllipseOfQuad(const Float64 c[8], Float64 startAngle, Float64 endAngle) {
    EllipseAxes e;
    e.mx = (c[0] + c[2] + c[4] + c[6]) / 4, e.my = (c[1] + c[3] + c[5] + c[7]) / 4;
    Float64 rotation = std::atan2(c[3] - c[1], c[2] - c[0]);
    if (rotation < 0) rotation += kTwoPi;
    e.a = std::hypot(c[2] - c[0], c[3] - c[1]) / 2;
    e.b = std::hypot(c[4] - c[2], c[5] - c[3]) / 2;
    ArcRadians(startAngle, endAngle, &e.a0, &e.a1);
    e.cr = std::cos(rotation), e.sr = std::sin(rotation);
    return e;
}

// This device draws whenever no pass has installed its own.
RasterOutput gRaster;

} // namespace

// BeginPlotPass installs the device and EndPlotPass clears it; between them every world primitive
// goes to that device instead of the raster.
OutputDevice& Output(DocWindowRecord* doc) {
    OutputDevice* device = doc->drawing->output.device;
    return device ? *device : gRaster;
}

// This is null when no device is installed, otherwise whatever the device's Plotter gives.
PlotReceiver* PlotTarget(const DocWindowRecord* doc) {
    OutputDevice* device = doc->drawing->output.device;
    return device ? device->Plotter() : nullptr;
}

void BeginPlotPass(DocWindowRecord* doc, PlotReceiver* writer) {
    doc->drawing->output.device = writer;
}

// This clears the device whatever was installed, so passes do not nest.
void EndPlotPass(DocWindowRecord* doc) {
    doc->drawing->output.device = nullptr;
}

// Plotted lines always use line type 1 here, while EllipseInQuad passes the document's line mode.
void PlotReceiver::Line(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    PlotLine(doc, x1, y1, x2, y2, 1);
}

// A dot is a segment of zero length.
void PlotReceiver::PlotDot(DocWindowRecord* doc, Float64 x, Float64 y) {
    PlotSegment(doc, x, y, x, y);
}

void PlotReceiver::Disc(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius) {
    PlotCircle(doc, x, y, radius, 0, 360, 1);
}

void PlotReceiver::Arc(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius, Float64 startAngle,
                       Float64 endAngle) {
    PlotCircle(doc, x, y, radius, startAngle, endAngle, 1);
}

// An empty sweep plots nothing. The angles go back to degrees, and atan2 of the sine and cosine
// returns the rotation within -pi to pi.
void PlotReceiver::EllipseInQuad(DocWindowRecord* doc, const Float64 c[8], Float64 startAngle,
                                 Float64 endAngle) {
    EllipseAxes e = EllipseOfQuad(c, startAngle, endAngle);
    if (e.a1 <= e.a0) return;
    PlotEllipse(doc, e.mx, e.my, e.a, e.b, e.a0 / kDegreesToRadians, e.a1 / kDegreesToRadians,
                std::atan2(e.sr, e.cr), doc->drawing->output.lineMode);
}

// The angles drive the ellipse's parameter, not the polar angle. The step comes from a circle of
// the larger half axis with the world tolerance (at least 1e-6). For a = 100, b = 50, tolerance 1
// and a full turn, n = ceil(6.283 / 0.283) = 23, so there are 24 points and 23 lines.
void PlotReceiver::PlotEllipse(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 a, Float64 b,
                               Float64 startAngle, Float64 endAngle, Float64 rotation, SInt16 lineType) {
    Float64 a0 = startAngle * kDegreesToRadians, a1 = endAngle * kDegreesToRadians;
    Float64 cr = std::cos(rotation), sr = std::sin(rotation);
    Float64 tol = std::max(doc->settings->chordTolerance, 1e-6);
    int n = std::clamp(int(std::ceil((a1 - a0) / ChordStep(std::max(a, b), tol))), 1, kMaxChords);
    Float64 px = 0, py = 0;
    for (int i = 0; i <= n; ++i) {
        Float64 t = a0 + (a1 - a0) * i / n;
        Float64 ex = a * std::cos(t), ey = b * std::sin(t);
        Float64 x = cx + ex * cr - ey * sr, y = cy + ex * sr + ey * cr;
        if (i > 0) PlotLine(doc, px, py, x, y, lineType);
        px = x, py = y;
    }
}

// This device gets only the triangle's outline, as three lines.
void PlotReceiver::FilledTriangle(DocWindowRecord* doc, Float64 tipX, Float64 tipY, Float64 x1, Float64 y1,
                                  Float64 x2, Float64 y2) {
    Line(doc, tipX, tipY, x1, y1);
    Line(doc, x1, y1, x2, y2);
    Line(doc, x2, y2, tipX, tipY);
}

// The two SInt16 arguments and the last Float64 are not passed on.
void PlotReceiver::Text(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param text, SInt16, SInt16,
                        Float64 height, Float64 angle, Float64) {
    PlotText(doc, x, y, text, height, angle);
}

void DrawWorldLine(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    Output(doc).Line(doc, x1, y1, x2, y2);
}

// Corners are drawn in order (x1, y1), (x2, y1), (x2, y2), (x1, y2), and the fourth side closes
// back to the first.
void DrawWorldRect(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    DrawWorldLine(doc, x1, y1, x2, y1);
    DrawWorldLine(doc, x2, y1, x2, y2);
    DrawWorldLine(doc, x2, y2, x1, y2);
    DrawWorldLine(doc, x1, y2, x1, y1);
}

void DrawWorldQuad(DocWindowRecord* doc, const Float64 c[8]) {
    // j wraps to 0 at the last corner, closing the quadrilateral.
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        DrawWorldLine(doc, c[2 * i], c[2 * i + 1], c[2 * j], c[2 * j + 1]);
    }
}

void DrawWorldCircle(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius) {
    Output(doc).Disc(doc, x, y, radius);
}

void DrawWorldArc(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius, Float64 startAngle,
                  Float64 endAngle) {
    Output(doc).Arc(doc, x, y, radius, startAngle, endAngle);
}

void DrawEllipseInQuad(DocWindowRecord* doc, const Float64 c[8], Float64 startAngle, Float64 endAngle) {
    Output(doc).EllipseInQuad(doc, c, startAngle, endAngle);
}

void DrawFilledTriangle(DocWindowRecord* doc, Float64 tipX, Float64 tipY, Float64 x1, Float64 y1, Float64 x2,
                        Float64 y2) {
    Output(doc).FilledTriangle(doc, tipX, tipY, x1, y1, x2, y2);
}

// Cases are tried in this order: XOR feedback, a sub-pixel dot, a styled line, an output page,
// then the window.
void RasterOutput::Line(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    DrawingRecord* d = doc->drawing;
    Float64 ax, ay, bx, by;
    WorldToView(doc, x1, y1, nullptr, nullptr, &ax, &ay);
    WorldToView(doc, x2, y2, nullptr, nullptr, &bx, &by);
    if (XorFeedback(doc)) {
        XorLineCG(doc, ax, ay, bx, by);
        return;
    }
    // The dot applies only when both deltas are below one pixel and the level-of-detail context is
    // current.
    CGContextRef detail =
        std::fabs(bx - ax) < 1 && std::fabs(by - ay) < 1 ? LevelOfDetailContext(doc) : nullptr;
    if (detail != nullptr) {
        // Smaller than a pixel: a dot shows it as well, and one dot a pixel is enough.
        Float64 w, h, x = (ax + bx) / 2, y = (ay + by) / 2;
        DeviceBounds(doc, &w, &h);
        // The margin of the pen width plus 2 keeps a dot whose centre is just outside but whose
        // pen still reaches the edge pixels.
        Float64 m = d->output.penWidth + 2;
        if (x >= -m && y >= -m && x <= w + m && y <= h + m)
            BatchDotCG(detail, x, y, d->output.penColor, d->output.penWidth);
        return;
    }
    // Styled lines take the unclipped device points, because DrawStyledLine clips them itself and
    // needs the original start for the dash phase.
    if (d->output.lineMode != 1) {
        DrawingContextScope scope(doc);
        DrawStyledLine(scope.get(), doc, ax, ay, bx, by);
        return;
    }
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    if (!OnScreen(doc)) {
        // The page clips for itself; only what lies wholly off it is left out.
        Float64 m = d->output.penWidth + 2;
        // The points shift by m so the clip runs against -m to w + m, and then shift back. With m
        // = 3, (-100, 10) to (50, 10) clips to (-3, 10) to (50, 10).
        Float64 cx1 = ax + m, cy1 = ay + m, cx2 = bx + m, cy2 = by + m;
        if (!ClipSegmentToPort(&cx1, &cy1, &cx2, &cy2, w + 2 * m, h + 2 * m)) return;
        StrokeLineCG(d->output.outputContext, cx1 - m, cy1 - m, cx2 - m, cy2 - m, d->output.penColor,
                     d->output.penWidth, 1);
        return;
    }
    // On screen the line is clipped to the exact port before stroking; the line mode here is 1.
    if (!ClipSegmentToPort(&ax, &ay, &bx, &by, w, h)) return;
    DrawingContextScope scope(doc);
    StrokeLineCG(scope.get(), ax, ay, bx, by, d->output.penColor, d->output.penWidth, d->output.lineMode);
}

// The fill is culled without a pen margin. A radius that is not positive, NaN included, draws
// nothing.
void RasterOutput::Disc(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius) {
    DrawingRecord* d = doc->drawing;
    Float64 cx, cy;
    WorldToViewInt(doc, x, y, nullptr, nullptr, &cx, &cy);
    Float64 r = WorldToDeviceLength(doc, radius);
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    if (!(r > 0) || cx + r < 0 || cx - r > w || cy + r < 0 || cy - r > h) return;
    if (XorFeedback(doc)) {
        // A fill cannot be taken back by drawing it again; its outline can.
        DrawArcChords(doc, x, y, radius, radius, 0, 360);
        return;
    }
    DrawingContextScope scope(doc);
    FillDiscCG(scope.get(), cx, cy, r, d->output.penColor, d->output.penWidth);
}

void RasterOutput::Arc(DocWindowRecord* doc, Float64 x, Float64 y, Float64 radius, Float64 startAngle,
                       Float64 endAngle) {
    DrawingRecord* d = doc->drawing;
    Float64 cx, cy;
    WorldToViewInt(doc, x, y, nullptr, nullptr, &cx, &cy);
    Float64 r = WorldToDeviceLength(doc, radius);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    Float64 m = d->output.penWidth + 2;
    // The circle is culled against the device widened by m on every side.
    if (cx + r < -m || cx - r > w + m || cy + r < -m || cy - r > h + m) return;
    Float64 a0, a1;
    ArcRadians(startAngle, endAngle, &a0, &a1);
    // A circle the device lies wholly inside shows nothing. The device's farthest corner is at least half
    // its longer side from any centre, so only a circle larger than that can hold it.
    if (r - m > std::max(w, h) / 2) {
        Float64 far = 0;
        for (Float64 px : {-m, w + m})
            for (Float64 py : {-m, h + m})
                far = std::max(far, std::hypot(px - cx, py - cy));
        // For an 800 by 600 device and m = 3, this is tested only when r - 3 > 400. If even the
        // farthest widened corner lies within r - m, the circle passes wholly outside the device.
        if (far < r - m) return;
    }
    if (XorFeedback(doc)) {
        // This passes the normalised sweep in degrees, not the caller's end angle.
        DrawArcChords(doc, x, y, radius, radius, startAngle, (a1 - a0) / kDegreesToRadians);
        return;
    }
    DrawingContextScope scope(doc);
    // Below half a pixel of radius with level of detail, the arc becomes one batched dot.
    if (r < 0.5 && DrawingWithLevelOfDetail(doc, scope.get())) {
        BatchDotCG(scope.get(), cx, cy, d->output.penColor, d->output.penWidth);
        return;
    }
    // A radius over four times the device's larger side goes to DrawLargeArcSegments in world
    // terms. Otherwise the end is start plus the normalised sweep, so 350 to 10 strokes from 350
    // to 370.
    if (r > 4 * std::max(w, h))
        DrawLargeArcSegments(doc, x, y, radius, radius, startAngle, endAngle);
    else
        StrokeArcCG(scope.get(), cx, cy, r, startAngle, startAngle + (a1 - a0) / kDegreesToRadians,
                    d->output.penColor, d->output.penWidth, d->output.lineMode);
}

void RasterOutput::EllipseInQuad(DocWindowRecord* doc, const Float64 c[8], Float64 startAngle,
                                 Float64 endAngle) {
    DrawingRecord* d = doc->drawing;
    EllipseAxes e = EllipseOfQuad(c, startAngle, endAngle);
    Float64 a = e.a, b = e.b, a0 = e.a0, a1 = e.a1, cr = e.cr, sr = e.sr;
    std::vector<Float64> xy;
    Float64 cx, cy;
    WorldToView(doc, e.mx, e.my, nullptr, nullptr, &cx, &cy);
    // On screen both half axes use one pixel size; an output context scales a by X and b by Y.
    Float64 da = OnScreen(doc) ? a / d->view.unitsPerPixel : a * d->output.outputScaleX;
    Float64 db = OnScreen(doc) ? b / d->view.unitsPerPixel : b * d->output.outputScaleY;
    Float64 tol = WorldToDeviceLength(doc, std::max(doc->settings->chordTolerance, 1e-6));
    // The tolerance is held between 0.1 and 2 device pixels. An empty sweep still gives n = 1 and
    // two equal points.
    tol = std::clamp(tol, 0.1, 2.0);
    int n = std::clamp(int(std::ceil((a1 - a0) / ChordStep(std::max(da, db), tol))), 1, kMaxChords);
    for (int i = 0; i <= n; ++i) {
        Float64 t = a0 + (a1 - a0) * i / n;
        Float64 ex = da * std::cos(t), ey = db * std::sin(t);
        xy.push_back(cx + ex * cr - ey * sr);
        xy.push_back(cy + ex * sr + ey * cr);
    }
    if (XorFeedback(doc)) {
        // Consecutive points form the chords, each drawn in XOR on its own.
        for (size_t i = 0; i + 3 < xy.size(); i += 2)
            XorLineCG(doc, xy[i], xy[i + 1], xy[i + 2], xy[i + 3]);
        return;
    }
    DrawingContextScope scope(doc);
    // The chords form one polyline, so a dash pattern runs on across them from phase 0.
    DrawStyledPolyline(scope.get(), doc, xy.data(), int(xy.size() / 2), 0);
}

void RasterOutput::FilledTriangle(DocWindowRecord* doc, Float64 tipX, Float64 tipY, Float64 x1, Float64 y1,
                                  Float64 x2, Float64 y2) {
    DrawingRecord* d = doc->drawing;
    // An XOR fill cannot be taken back, so the three sides go through DrawWorldLine instead.
    if (XorFeedback(doc)) {
        DrawWorldLine(doc, tipX, tipY, x1, y1);
        DrawWorldLine(doc, x1, y1, x2, y2);
        DrawWorldLine(doc, x2, y2, tipX, tipY);
        return;
    }
    Float64 p[6];
    WorldToViewInt(doc, tipX, tipY, nullptr, nullptr, &p[0], &p[1]);
    WorldToViewInt(doc, x1, y1, nullptr, nullptr, &p[2], &p[3]);
    WorldToViewInt(doc, x2, y2, nullptr, nullptr, &p[4], &p[5]);
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    Float64 m = d->output.penWidth + 2;
    // The triangle is culled by its bounding box against the device widened by the pen margin.
    if (std::max({p[0], p[2], p[4]}) < -m || std::min({p[0], p[2], p[4]}) > w + m ||
        std::max({p[1], p[3], p[5]}) < -m || std::min({p[1], p[3], p[5]}) > h + m)
        return;
    DrawingContextScope scope(doc);
    FillTriangleCG(scope.get(), p[0], p[1], p[2], p[3], p[4], p[5], d->output.penColor, d->output.penWidth);
}

void DrawArrowHead(DocWindowRecord* doc, Float64 tipX, Float64 tipY, Float64 angle, Float64 length,
                   Boolean withShaft) {
    // The parts are built through PartsToOutput bound to doc.
    PartsToOutput out(doc);
    ArrowHeadParts(out, tipX, tipY, angle, length, withShaft);
}

void DrawTickMark(DocWindowRecord* doc, Float64 x, Float64 y, Float64 s, Float64 angle) {
    PartsToOutput out(doc);
    TickMarkParts(out, x, y, s, angle);
}

void DrawLineEndMark(DocWindowRecord* doc, SInt16 kind, Float64 x, Float64 y, Float64 angle, Float64 size,
                     Boolean withShaft) {
    PartsToOutput out(doc);
    LineEndMarkParts(out, kind, x, y, angle, size, withShaft);
}

namespace {

// The header's first two bytes hold the capacity as a UInt16. Each point after it takes 16 bytes,
// an x and a y as Float64.
constexpr Size kRubberHeader = 4;

UInt16 RubberCapacity(Handle h) {
    UInt16 capacity;
    std::memcpy(&capacity, *h, sizeof capacity);
    return capacity;
}

// The points follow a 4-byte header, so they are not aligned for direct loads: copy them.
void PutRubberPoint(Handle h, SInt16 index, Float64 x, Float64 y) {
    // Point index goes at byte 4 + 16 * index, for example byte 36 for index 2.
    const Float64 xy[2] = {x, y};
    std::memcpy(*h + kRubberHeader + 16 * Size(index), xy, sizeof xy);
}

void ReadRubberPoint(Handle h, SInt16 index, Float64* x, Float64* y) {
    Float64 xy[2];
    std::memcpy(xy, *h + kRubberHeader + 16 * Size(index), sizeof xy);
    *x = xy[0];
    *y = xy[1];
}

} // namespace

void MarkRubberPoint(DocWindowRecord* doc, Float64 x, Float64 y) {
    DrawingRecord* d = doc->drawing;
    // Marks appear only on the window: never while a plot device is installed or an output context
    // is open.
    if (PlotTarget(doc) != nullptr || d->output.outputContext) return;
    Float64 cx, cy;
    WorldToViewInt(doc, x, y, nullptr, nullptr, &cx, &cy);
    Float64 w, h;
    DeviceBounds(doc, &w, &h);
    // A point whose mark centre lies more than 3 pixels beyond the device is skipped.
    if (cx < -3 || cx > w + 3 || cy < -3 || cy > h + 3) return;
    const RGBColor red{0xFFFF, 0, 0};
    // The listener gets the mark's two strokes, 4 pixels across, as half-transparent red lines of
    // width 1, the same ones stroked below.
    if (DrawCallListening()) {
        for (int i = 0; i < 2; ++i) {
            DrawCall call{};
            call.kind = DrawCallKind::line;
            call.colour = red;
            call.alpha = 0.5;
            call.width = 1;
            call.style = 1;
            Float64 s = i == 0 ? 2 : -2;
            call.v[0] = cx - 2, call.v[1] = cy - s, call.v[2] = cx + 2, call.v[3] = cy + s;
            ReportDrawCall(call);
        }
    }
    DrawingContextScope scope(doc);
    CGContextRef ctx = scope.get();
    // Without a context (a document without a window), the mark is only reported.
    if (!ctx) return;
    CGContextSetRGBStrokeColor(ctx, 1, 0, 0, 0.5);
    CGContextSetLineWidth(ctx, 1);
    CGContextSetLineDash(ctx, 0, nullptr, 0);
    CGContextBeginPath(ctx);
    CGContextMoveToPoint(ctx, cx - 2, cy - 2);
    CGContextAddLineToPoint(ctx, cx + 2, cy + 2);
    CGContextMoveToPoint(ctx, cx - 2, cy + 2);
    CGContextAddLineToPoint(ctx, cx + 2, cy - 2);
    CGContextStrokePath(ctx);
}

void AddRubberPointAndMark(DocWindowRecord* doc, Float64 x, Float64 y, Boolean append) {
    DrawingRecord* d = doc->drawing;
    // Appending needs an existing list below kMaxRubberPoints; otherwise the point is only marked.
    if (append && d->output.rubberPoints != nullptr && d->output.rubberCount < kMaxRubberPoints) {
        SInt16 count = SInt16(d->output.rubberCount + 1);
        if (count > RubberCapacity(d->output.rubberPoints)) {
            // The list grows to 16 * count + 20 bytes, 100 for count 5, and count becomes the
            // recorded capacity. If resizing fails the capacity stays, and the check below drops
            // the point while the mark is still drawn.
            SetHandleSize(d->output.rubberPoints, 16 * Size(count) + 20);
            if (MemError() == noErr) {
                UInt16 capacity = UInt16(count);
                std::memcpy(*d->output.rubberPoints, &capacity, sizeof capacity);
            }
        }
        if (count <= RubberCapacity(d->output.rubberPoints)) {
            PutRubberPoint(d->output.rubberPoints, SInt16(count - 1), x, y);
            d->output.rubberCount = count;
        }
    }
    MarkRubberPoint(doc, x, y);
}

Boolean GetRubberPoint(const DocWindowRecord* doc, SInt16 index, Float64* x, Float64* y) {
    const DrawingRecord* d = doc->drawing;
    // Only indices below rubberCount are read, so points past it are ignored even though the block
    // keeps them.
    if (index < 0 || index >= d->output.rubberCount || d->output.rubberPoints == nullptr) return false;
    ReadRubberPoint(d->output.rubberPoints, index, x, y);
    return true;
}

Boolean HasRubberPoint(const DocWindowRecord* doc, Float64 x, Float64 y) {
    Float64 px, py;
    // This uses exact equality of world coordinates and stops at the first index GetRubberPoint
    // refuses.
    for (SInt16 i = 0; GetRubberPoint(doc, i, &px, &py); ++i)
        if (px == x && py == y) return true;
    return false;
}

void DrawPointMark(DocWindowRecord* doc, Float64 x, Float64 y) {
    // The drawing-area bracket keeps one context open and clipped for the mark, then closes it.
    BeginDrawingArea(doc, true);
    AddRubberPointAndMark(doc, x, y, true);
    BeginDrawingArea(doc, false);
}

void DrawCurrentPointMark(DocWindowRecord* doc) {
    DrawPointMark(doc, doc->drawing->toolInput.cursorX, doc->drawing->toolInput.cursorY);
}

// The marks, and any feedback drawn with them, go with the loop's next deferred redraw.
void ClearRubberPoints(DocWindowRecord* doc) {
    // The block and its capacity stay; only the count goes back to zero.
    doc->drawing->output.rubberCount = 0;
    RequestRedraw(doc);
}

void InvalidateDocWindow(DocWindowRecord* doc) {
    if (!doc->window) return;
    Rect bounds;
    // The whole port bounds are invalidated.
    GetWindowPortBounds(doc->window, &bounds);
    InvalWindowRect(doc->window, &bounds);
}

void DrawPixelLineStyled(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                         SInt16 lineMode) {
    // The line mode is set on the document and stays after this call. The points go unchanged to
    // DrawStyledLine, so they are CoreGraphics points.
    SetLineMode(doc, lineMode);
    DrawingContextScope scope(doc);
    DrawStyledLine(scope.get(), doc, x1, y1, x2, y2);
}

void SaveSettingsSnapshot(DocWindowRecord* doc, Ptr* cell) {
    *cell = NewPtr(sizeof(DocSettings));
    // This is a byte copy of the settings into a new block. On allocation failure the cell stays
    // null, and RestoreSettingsSnapshot then does nothing.
    if (*cell) std::memcpy(*cell, doc->settings, sizeof(DocSettings));
}

void RestoreSettingsSnapshot(DocWindowRecord* doc, Ptr* cell) {
    if (*cell == nullptr) return;
    std::memcpy(doc->settings, *cell, sizeof(DocSettings));
    // The block is freed and the cell cleared, so each snapshot restores once.
    DisposePtr(*cell);
    *cell = nullptr;
}
