// Smooth wide strokes, text and convex fills on ports wait in a queue that band threads draw while the
// drawing goes on: the picture must be the one drawn element by element, whatever reads or paints the
// port in between, and the band pool must run every band once, also when its callers nest or race.
#include "Platform/BandThreads.h"
#include "Platform/CGContext.h"
#include "GuiHarness.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr SInt16 kW = 900, kH = 700;

struct Random {
    unsigned seed = 2024;
    double Next(double range) {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 100000) / 100000.0 * range;
    }
};

// Lines, circle arcs, texts with their backgrounds and a QuickDraw rectangle, in an order where each
// covers parts of others; with settleEach, the port is read after every element, which draws what
// waits in the queue at once.
void DrawScene(GWorldPtr world, bool settleEach) {
    CGContextRef ctx = nullptr;
    ASSERT_EQ(QDBeginCGContext(world, &ctx), noErr);
    CGContextSetShouldAntialias(ctx, true);
    CGContextClipToRect(ctx, CGRectMake(7, 5, kW - 20, kH - 12));
    CGContextSetLineCap(ctx, kCGLineCapRound);
    auto settle = [&] {
        if (settleEach) GetPortPixel(world, 0, 0);
    };
    Random r;
    for (int i = 0; i < 6000; ++i) {
        CGContextSetRGBStrokeColor(ctx, r.Next(1), r.Next(1), r.Next(1), 1);
        CGContextSetLineWidth(ctx, 1.5 + r.Next(5));
        CGContextBeginPath(ctx);
        const double x = r.Next(kW), y = r.Next(kH);
        if (i % 5 == 0) {
            CGContextAddArc(ctx, x, y, 2 + r.Next(80), r.Next(6.3), r.Next(6.3), 0);
        } else {
            CGContextMoveToPoint(ctx, x, y);
            CGContextAddLineToPoint(ctx, x + r.Next(200) - 100, y + r.Next(200) - 100);
        }
        CGContextStrokePath(ctx);
        settle();
        if (i % 400 == 0) {
            // A text on its background, as the view draws one.
            CGContextSetRGBFillColor(ctx, 1, 1, 0.8, 1);
            CGContextBeginPath(ctx);
            CGContextMoveToPoint(ctx, x - 3, y - 4);
            CGContextAddLineToPoint(ctx, x + 120, y - 2);
            CGContextAddLineToPoint(ctx, x + 119, y + 25);
            CGContextAddLineToPoint(ctx, x - 4, y + 23);
            CGContextClosePath(ctx);
            CGContextFillPath(ctx);
            settle();
            CGContextSelectFont(ctx, "Geneva", 14 + r.Next(20), kCGEncodingMacRoman);
            CGContextSetRGBFillColor(ctx, 0.1, 0.1, 0.5, 1);
            CGContextShowTextAtPoint(ctx, x, y, "Weld all round", 14);
            settle();
        }
        if (i == 3000) {
            // QuickDraw over what the context drew before: it must land on top.
            GrafPtr saved;
            GetPort(&saved);
            SetPort(world);
            const RGBColor green{0, 0xFFFF, 0};
            RGBForeColor(&green);
            Rect band{300, 100, 340, 800};
            PaintRect(&band);
            SetPort(saved);
        }
    }
    QDEndCGContext(world, &ctx);
}

TEST_F(GuiTest, QueuedStrokesTextsAndFillsGiveThePictureDrawnElementByElement) {
    GWorldPtr worlds[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(NewOffscreenGWorld(&worlds[k], kW, kH, 32, 0), noErr);
        DrawScene(worlds[k], k == 1);
    }
    long differing = 0, inked = 0, green = 0;
    for (SInt16 v = 0; v < kH; ++v)
        for (SInt16 h = 0; h < kW; ++h) {
            const RGBColor a = GetPortPixel(worlds[0], h, v), b = GetPortPixel(worlds[1], h, v);
            differing += a.red != b.red || a.green != b.green || a.blue != b.blue;
            inked += a.red != 0xFFFF || a.green != 0xFFFF || a.blue != 0xFFFF;
            green += a.red == 0 && a.green == 0xFFFF && a.blue == 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, kW * kH / 3);
    // The rectangle lies over the strokes before it and under some of those after it.
    EXPECT_GT(green, 100 * 40 / 4);
    EXPECT_LT(green, 500 * 40);
    for (GWorldPtr& world : worlds)
        DisposeOffscreenGWorld(&world);
}

// Smooth convex fills: every pixel inside by half a pixel or more is the colour, nothing is set
// further than a pixel outside, and the ink is the polygon's area.
TEST_F(GuiTest, SmoothConvexFillsCoverTheirAreaAndNothingBeyondIt) {
    struct Case {
        const char* name;
        std::vector<double> xy;
    };
    const Case cases[] = {
        {"rectangle on fractions", {10.3, 10.6, 80.7, 10.6, 80.7, 50.2, 10.3, 50.2}},
        {"turned rectangle", {50, 5, 90, 40, 55, 75, 15, 40}},
        {"triangle, clockwise", {20, 70, 85, 60, 30, 8}},
        {"octagon", {40, 10, 60, 10, 75, 25, 75, 45, 60, 60, 40, 60, 25, 45, 25, 25}},
        {"cut by the clip", {-30, -20, 130, -10, 120, 110, -20, 100}},
    };
    constexpr SInt16 w = 100, h = 80;
    const CGRect clip = CGRectMake(2, 3, 94, 72);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GWorldPtr world = nullptr;
        ASSERT_EQ(NewOffscreenGWorld(&world, w, h, 32, 0), noErr);
        CGContextRef ctx = nullptr;
        ASSERT_EQ(QDBeginCGContext(world, &ctx), noErr);
        CGContextSetShouldAntialias(ctx, true);
        CGContextClipToRect(ctx, clip);
        CGContextSetRGBFillColor(ctx, 0, 0, 0, 1);
        CGContextBeginPath(ctx);
        const size_t n = c.xy.size() / 2;
        CGContextMoveToPoint(ctx, c.xy[0], c.xy[1]);
        for (size_t i = 1; i < n; ++i)
            CGContextAddLineToPoint(ctx, c.xy[2 * i], c.xy[2 * i + 1]);
        CGContextClosePath(ctx);
        CGContextFillPath(ctx);
        QDEndCGContext(world, &ctx);
        // The polygon cut to the clip, by the edges' signed distances.
        auto distanceInside = [&](double x, double y) {
            double area = 0;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                area += c.xy[2 * i] * c.xy[2 * j + 1] - c.xy[2 * j] * c.xy[2 * i + 1];
            }
            double d = 1e9;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                const double ex = c.xy[2 * j] - c.xy[2 * i], ey = c.xy[2 * j + 1] - c.xy[2 * i + 1];
                const double len = std::hypot(ex, ey);
                const double side = ((x - c.xy[2 * i]) * ey - (y - c.xy[2 * i + 1]) * ex) / len;
                d = std::min(d, area > 0 ? -side : side);
            }
            return d;
        };
        double ink = 0, expected = 0;
        for (SInt16 v = 0; v < h; ++v)
            for (SInt16 x = 0; x < w; ++x) {
                const double cx = x + 0.5, cy = h - v - 0.5; // user space, y up
                const bool inClip = cx > clip.origin.x && cx < clip.origin.x + clip.size.width &&
                                    cy > clip.origin.y && cy < clip.origin.y + clip.size.height;
                const double level = 1 - GetPortPixel(world, x, v).red / 65535.0;
                ink += level;
                const double d = distanceInside(cx, cy);
                if (inClip) expected += std::clamp(d + 0.5, 0.0, 1.0);
                if (!inClip || d < -1) {
                    EXPECT_EQ(level, 0) << x << ", " << v;
                } else if (d >= 0.5) {
                    EXPECT_EQ(level, 1) << x << ", " << v;
                }
            }
        EXPECT_NEAR(ink, expected, 0.002 * expected + 1);
        DisposeOffscreenGWorld(&world);
    }
}

// Smooth text from our own glyph masks: the ink and where it lies as Qt's own glyphs put them (the
// second world's text is turned a hair, which leaves it to Qt).
TEST_F(GuiTest, SmoothTextFromGlyphMasksInksAsQtsGlyphsDo) {
    constexpr SInt16 w = 320, h = 90;
    for (CGFloat size : {9.0, 17.5, 44.0}) {
        SCOPED_TRACE(size);
        double ink[2] = {0, 0};
        int left[2] = {w, w}, right[2] = {-1, -1}, top[2] = {h, h}, bottom[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            GWorldPtr world = nullptr;
            ASSERT_EQ(NewOffscreenGWorld(&world, w, h, 32, 0), noErr);
            CGContextRef ctx = nullptr;
            ASSERT_EQ(QDBeginCGContext(world, &ctx), noErr);
            CGContextSetShouldAntialias(ctx, true);
            CGContextSelectFont(ctx, "Helvetica", size, kCGEncodingUTF8);
            CGContextSetRGBFillColor(ctx, 0, 0, 0, 1);
            if (k == 1) CGContextSetTextMatrix(ctx, CGAffineTransformMake(1, 0, 1e-7, 1, 0, 0));
            CGContextShowTextAtPoint(ctx, 6.3, 30.4, "Bolt M8 \xC3\x98 12", 13);
            QDEndCGContext(world, &ctx);
            for (SInt16 v = 0; v < h; ++v)
                for (SInt16 x = 0; x < w; ++x) {
                    const double level = 1 - GetPortPixel(world, x, v).red / 65535.0;
                    ink[k] += level;
                    if (level > 0.5)
                        left[k] = std::min<int>(left[k], x), right[k] = std::max<int>(right[k], x),
                        top[k] = std::min<int>(top[k], v), bottom[k] = std::max<int>(bottom[k], v);
                }
            DisposeOffscreenGWorld(&world);
        }
        EXPECT_GT(ink[1], 20);
        EXPECT_NEAR(ink[0], ink[1], 0.08 * ink[1]);
        EXPECT_NEAR(left[0], left[1], 1);
        EXPECT_NEAR(right[0], right[1], 1);
        EXPECT_NEAR(top[0], top[1], 1);
        EXPECT_NEAR(bottom[0], bottom[1], 1);
    }
}

TEST(BandThreads, EveryBandRunsOnceAlsoWhenCallersNestOrRace) {
    auto run = [](int bands) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(bands));
        RunBands(bands, [&](int band) { ++runs[size_t(band)]; });
        for (auto& r : runs)
            if (r != 1) return false;
        return true;
    };
    for (int bands : {1, 3, BandThreadCount(), 3 * BandThreadCount()})
        EXPECT_TRUE(run(bands)) << bands;

    // Bands started from a thread that then asks for more: those run on it, without waiting for the
    // pool it holds.
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    const bool async = StartBands(2, [&](int) {
        ++started;
        while (!release)
            std::this_thread::yield();
    });
    EXPECT_TRUE(run(4));
    release = true;
    if (async) {
        FinishBands();
        EXPECT_EQ(started, 2);
    }

    // A thread finding the pool busy with another's bands runs its own rather than wait: here the
    // other thread's bands cannot end before this thread's have run.
    std::atomic<bool> mineDone{false}, othersStarted{false}, othersAsked{false};
    bool second = false;
    std::thread other([&] {
        const bool started = StartBands(2, [&](int) {
            othersStarted = true;
            while (!mineDone)
                std::this_thread::yield();
        });
        othersAsked = true;
        if (started) FinishBands();
    });
    while (!othersAsked)
        std::this_thread::yield();
    second = run(6);
    mineDone = true;
    other.join();
    EXPECT_TRUE(second);
}

} // namespace
