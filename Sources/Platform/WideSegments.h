// Solid segments wider than a pixel drawn straight into a 32-bit image (premultiplied ARGB or RGB with
// opaque alpha): each is a rectangle along the segment with its cap discs, written as spans of
// antialiased coverage, row by row. The cost is the pixels a segment covers; no outline is built.
#pragma once

#include <cstddef>
#include <cstdint>

struct WideSegmentPen {
    std::uint32_t colour; // opaque, 0xAARRGGBB with AA = 0xFF
    double halfWidth;     // device pixels
    bool roundCaps;       // else butt: the ends are cut square at the segment's ends
};

// The image's pixel rows; only pixels in [clipLeft, clipRight) x [clipTop, clipBottom) are written.
struct WideSegmentTarget {
    std::uint32_t* bits;
    std::ptrdiff_t pixelsPerRow;
    int clipLeft, clipTop, clipRight, clipBottom;
};

// One segment between device points (pixel centres at .5); nothing for one that is not finite. A
// segment of no length is its cap disc with round caps and nothing with butt caps.
void DrawWideSegment(const WideSegmentTarget& target, const WideSegmentPen& pen, double x1, double y1,
                     double x2, double y2);

// An arc of the circle about (cx, cy) from angle start through sweep (radians, either sign; a sweep of
// a whole turn or more is the circle), in device space, with the pen's caps at its ends.
void DrawWideArc(const WideSegmentTarget& target, const WideSegmentPen& pen, double cx, double cy,
                 double radius, double start, double sweep);

// A smooth line one pixel wide (a pen of a pixel or less, as Qt draws one): each pixel column (row,
// for a steep line) the segment crosses gets its ink split between the two pixels nearest the line,
// weighted by how much of the column the segment covers, and by strength, the pen's width in pixels
// (a pen a tenth of a pixel wide leaves a tenth of the ink). colour as the pen's.
void DrawHairSegment(const WideSegmentTarget& target, std::uint32_t colour, double strength, double x1,
                     double y1, double x2, double y2);

// A convex polygon of up to kMaxConvexCorners corners (device points, either winding) filled smooth:
// a pixel's coverage is how far its centre lies inside the nearest edge, plus half a pixel.
constexpr int kMaxConvexCorners = 8;
void DrawConvexPolygon(const WideSegmentTarget& target, std::uint32_t colour, const double* xy, int corners);

// An alpha mask: one byte of coverage a pixel, rows of `stride` bytes, width x height pixels, its top-left
// pixel at (left, top) from the point it is drawn at (a glyph's origin).
struct CoverageMask {
    int left = 0, top = 0, width = 0, height = 0;
    const std::uint8_t* alpha = nullptr;
    std::ptrdiff_t stride = 0;
};
// The mask drawn at pixel (x, y) in colour, its coverage scaled by opacity (0..255).
void DrawCoverageMask(const WideSegmentTarget& target, std::uint32_t colour, int opacity,
                      const CoverageMask& mask, int x, int y);
