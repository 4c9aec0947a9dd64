// Smooth wide strokes written as spans: a stroke's pixels are its distance from the pen's path, whatever
// clip it is drawn through; runs drawn several pixels at a time touch nothing outside the clip.
#include "Platform/WideSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 96, kH = 80;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kInk = 0xFF000000u;

using Stroke = std::function<void(const WideSegmentTarget&)>;

// Segments at many angles and lengths, ends on and off pixel centres, points, strokes leaving the
// image; arcs small and large, whole circles, sweeps both ways across the quadrants.
std::vector<Stroke> Strokes() {
    std::vector<Stroke> strokes;
    for (int i = 0; i < 400; ++i) {
        const double x = (i * 37) % 90 + 0.37 * (i % 5), y = (i * 53) % 76 + 0.21 * (i % 7);
        const double length = (i % 11) * 3.7, angle = i * 0.41;
        const WideSegmentPen pen{0xFF000000u | std::uint32_t(i * 2654435761u >> 8), 0.3 + (i % 9) * 0.45,
                                 i % 5 != 0};
        strokes.push_back([=](const WideSegmentTarget& t) {
            DrawWideSegment(t, pen, x, y, x + length * std::cos(angle), y + length * std::sin(angle));
        });
    }
    for (int i = 0; i < 60; ++i) {
        const double cx = (i * 29) % 96, cy = (i * 41) % 80, radius = 1.5 + (i % 13) * 4.3;
        const double start = i * 0.7, sweep = i % 4 == 0 ? 7 : (i % 2 ? 1 : -1) * (0.3 + (i % 7) * 0.8);
        const WideSegmentPen pen{0xFF000000u | std::uint32_t(i * 40503u), 0.4 + (i % 5) * 0.7, i % 3 != 0};
        strokes.push_back(
            [=](const WideSegmentTarget& t) { DrawWideArc(t, pen, cx, cy, radius, start, sweep); });
    }
    strokes.push_back([](const WideSegmentTarget& t) {
        DrawWideSegment(t, WideSegmentPen{kInk, 2.5, true}, -40, -30, 140, 120);
    });
    strokes.push_back([](const WideSegmentTarget& t) {
        DrawWideArc(t, WideSegmentPen{kInk, 1.6, true}, 48, 40, 300, 1.2, 0.5);
    });
    return strokes;
}

} // namespace

TEST(WideSegments, TilesOfAnySizeDrawExactlyThePixelsOfTheWholePicture) {
    const std::vector<Stroke> strokes = Strokes();
    std::vector<std::uint32_t> whole(kW * kH, kWhite);
    for (const Stroke& s : strokes)
        s(WideSegmentTarget{whole.data(), kW, 0, 0, kW, kH});
    // Columns one to a few pixels wide (narrower than a run of four) and wider ones, edges at every
    // offset from a run's start.
    const int tiles[][2] = {{1, kH}, {2, 6}, {3, 1}, {4, kH}, {5, 6}, {7, kH}, {13, 1}, {kW, 1}, {kW, 6}};
    for (const auto& [width, height] : tiles) {
        {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            std::vector<std::uint32_t> tiled(kW * kH, kWhite);
            for (const Stroke& s : strokes)
                for (int top = 0; top < kH; top += height)
                    for (int left = 0; left < kW; left += width)
                        s(WideSegmentTarget{tiled.data(), kW, left, top, std::min(kW, left + width),
                                            std::min(kH, top + height)});
            int differing = 0;
            for (int p = 0; p < kW * kH; ++p)
                differing += whole[p] != tiled[p];
            EXPECT_EQ(differing, 0);
        }
    }
    int inked = 0;
    for (std::uint32_t p : whole)
        inked += p != kWhite;
    EXPECT_GT(inked, kW * kH / 2);
}

TEST(WideSegments, CoverageIsTheDistanceFromThePensPath) {
    // One stroke in black on white: a pixel's level is 255 less its coverage, which is how far its
    // centre lies inside the pen's reach plus half a pixel.
    auto distanceToSegment = [](double px, double py, double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - x1 - t * dx, py - y1 - t * dy);
    };
    struct Case {
        double x1, y1, x2, y2, halfWidth;
    };
    const Case cases[] = {{10.3, 12.7, 80.1, 20.2, 1.55},
                          {20, 70, 30.5, 8.25, 2.4},
                          {47.5, 40.5, 47.5, 40.5, 3},
                          {5, 40, 90, 40.4, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        std::vector<std::uint32_t> image(kW * kH, kWhite);
        DrawWideSegment(WideSegmentTarget{image.data(), kW, 0, 0, kW, kH},
                        WideSegmentPen{kInk, c.halfWidth, true}, c.x1, c.y1, c.x2, c.y2);
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double d = distanceToSegment(x + 0.5, y + 0.5, c.x1, c.y1, c.x2, c.y2);
                const double coverage = std::clamp(c.halfWidth + 0.5 - d, 0.0, 1.0);
                const int level = int(image[y * kW + x] & 0xFF);
                worst = std::max(worst, std::abs(level - int(std::lround(255 * (1 - coverage)))));
            }
        EXPECT_LE(worst, 1);
    }
    // A ring: the distance from the circle, within the sweep.
    std::vector<std::uint32_t> image(kW * kH, kWhite);
    const double cx = 47.3, cy = 39.6, radius = 30.2, hw = 1.8;
    DrawWideArc(WideSegmentTarget{image.data(), kW, 0, 0, kW, kH}, WideSegmentPen{kInk, hw, true}, cx, cy,
                radius, 0, 7);
    int worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
            const double coverage = std::clamp(hw + 0.5 - d, 0.0, 1.0);
            worst = std::max(
                worst, std::abs(int(image[y * kW + x] & 0xFF) - int(std::lround(255 * (1 - coverage)))));
        }
    EXPECT_LE(worst, 1);
}
