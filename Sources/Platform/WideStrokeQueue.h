// Wide strokes for our rasteriser (Platform/WideSegments.h), queued in drawing order while the caller
// goes on walking the drawing. Once a queue holds enough work, band threads start drawing it as it
// grows, each band its own rows of the image and every stroke that reaches them in order, so the
// pixels are the ones a single thread sets. Settle draws whatever is left and waits for the bands.
#pragma once

#include "Platform/WideSegments.h"

#include <memory>

class WideStrokeQueue {
  public:
    WideStrokeQueue();
    ~WideStrokeQueue(); // settles
    WideStrokeQueue(const WideStrokeQueue&) = delete;
    WideStrokeQueue& operator=(const WideStrokeQueue&) = delete;

    // A segment between device points, or (arc) an arc as DrawWideArc takes it: centre, radius,
    // start, sweep. imageRows is the height of the image the target's rows lie in.
    void AddSegment(const WideSegmentTarget& target, const WideSegmentPen& pen, int imageRows, double x1,
                    double y1, double x2, double y2);
    void AddArc(const WideSegmentTarget& target, const WideSegmentPen& pen, int imageRows, double cx,
                double cy, double radius, double start, double sweep);
    // A coverage mask (a glyph) at pixel (x, y) in colour with opacity 0..255; the queue holds the
    // mask until it is drawn.
    void AddMask(const WideSegmentTarget& target, std::uint32_t colour, int opacity, int imageRows,
                 std::shared_ptr<const CoverageMask> mask, int x, int y);
    // A convex polygon (device points) filled smooth in colour.
    void AddPolygon(const WideSegmentTarget& target, std::uint32_t colour, int imageRows, const double* xy,
                    int corners);
    bool Empty() const;
    // Everything queued is in the image when it returns.
    void Settle();

    struct State;

  private:
    State& Ready();
    std::unique_ptr<State> state_;
};
