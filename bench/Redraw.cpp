// A full window redraw of a drawing of 1,000,000 lines, 100,000 arcs and 10,000 texts spread over an
// A0 sheet, into a 1920 x 1080 port: zoomed to the drawing's extents, and zoomed in so that one
// hundredth of the drawing shows. The visible-box test is what makes the second one cheap. And
// 1,000,000 dashed lines at extents: short ones, whose patterns are fitted to them, and ones long
// enough for their patterns. A frame ends when the band threads have drawn all of it.
#include "BenchDrawings.h"
#include "View/ContentPasses.h"
#include "View/DrawCallRecorder.h"
#include "Files/Preferences.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "View/ZoomExtents.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

const int kLines = bench::Scaled(1000000), kArcs = bench::Scaled(100000), kTexts = bench::Scaled(10000);

// A drawing in a 1920 x 1080 window; fill puts its elements in.
DocWindowRecord* InWindow(void (*fill)(DocWindowRecord*)) {
    bench::StartPlatform("bench_Redraw");
    GeneralPrefs.roundLineCaps = 1;
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    fill(doc);
    Rect bounds{40, 0, 40 + 1080, 1920};
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window) != noErr) return nullptr;
    doc->window = window;
    doc->drawing->layout.statusHeight = 0;
    ComputeDrawingAreaMetrics(doc);
    return doc;
}

DocWindowRecord* Drawing() {
    static DocWindowRecord* doc =
        InWindow([](DocWindowRecord* d) { bench::FillDrawing(d, kLines, kArcs, kTexts); });
    return doc;
}

// Dashed lines of the line types 2 to 6 in turn, spread over the sheet. At extents (0.85 and 0.98 mm a
// pixel, a pen of one pixel) the short ones are up to 16 pixels long, shorter than their patterns with
// the first dash again (20 to 66 pixels), and the long ones 71 to 92 pixels, longer than any.
void FillDashedLines(DocWindowRecord* doc, Float64 shortest, Float64 longest) {
    bench::Random r;
    SeekLastLine(doc);
    for (int i = 0; i < kLines; ++i) {
        Float64 x = r.In(0, bench::kSheetWidth), y = r.In(0, bench::kSheetHeight);
        Float64 length = r.In(shortest, longest), angle = r.In(0, 6.2832);
        LineRecord* line =
            AppendLineAtCursor(doc, x, y, x + length * std::cos(angle), y + length * std::sin(angle), false);
        line->lineType = SInt16(2 + i % 5);
    }
}

DocWindowRecord* DashedDrawing(bool longLines) {
    static DocWindowRecord* shortLines = nullptr;
    static DocWindowRecord* longerLines = nullptr;
    DocWindowRecord*& doc = longLines ? longerLines : shortLines;
    if (!doc)
        doc = longLines ? InWindow([](DocWindowRecord* d) { FillDashedLines(d, 70, 90); })
                        : InWindow([](DocWindowRecord* d) { FillDashedLines(d, 0, 14); });
    return doc;
}

// Draws the window's view and waits until all of it is in the port: the band threads may still be
// drawing when the pass returns, and reading a pixel of the port waits for them.
void RedrawUntilDrawn(DocWindowRecord* doc) {
    UpdateViewExtent(doc, false);
    (void)GetPortPixel(GetWindowPort(doc->window), 0, 0);
}

void Redraw(benchmark::State& state, DocWindowRecord* doc, int elements, bool zoomedIn, const char* goal) {
    if (!doc) {
        state.SkipWithError("no window could be made");
        return;
    }
    Float64 x1, y1, x2, y2;
    ComputeDrawingExtents(doc, 0, true, &x1, &y1, &x2, &y2, 0);
    if (zoomedIn) {
        // A tenth of the width and of the height: one hundredth of the drawing.
        Float64 cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, w = (x2 - x1) / 20, h = (y2 - y1) / 20;
        ZoomToWorldRect(doc, cx - w, cy - h, cx + w, cy + h);
    }
    // One pass counted first: how many strokes, fills and texts a redraw hands to the context.
    static long drawCalls;
    drawCalls = 0;
    SetDrawCallListener([](const DrawCall&, void*) { ++drawCalls; }, nullptr);
    UpdateViewExtent(doc, false);
    SetDrawCallListener(nullptr, nullptr);
    // Each frame timed too: the mean of a run on a shared machine follows its slowest frames.
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RedrawUntilDrawn(doc);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    }
    state.counters["elements"] = elements;
    state.counters["drawCalls"] = Float64(drawCalls);
    state.counters["unitsPerPixel"] = doc->drawing->view.unitsPerPixel;
    state.SetLabel(goal);
}

void BM_FullRedrawAtExtents(benchmark::State& state) {
    Redraw(state, Drawing(), kLines + kArcs + kTexts, false, "goal <= 250 ms");
}

void BM_FullRedrawOnePercentVisible(benchmark::State& state) {
    Redraw(state, Drawing(), kLines + kArcs + kTexts, true, "goal <= 16 ms");
}

// 0: short dashed lines, their patterns fitted; 1: dashed lines long enough for their patterns.
void BM_DashedRedrawAtExtents(benchmark::State& state) {
    const bool longLines = state.range(0) == 1;
    DocWindowRecord* doc = DashedDrawing(longLines);
    if (doc) {
        Float64 x1, y1, x2, y2;
        ComputeDrawingExtents(doc, 0, true, &x1, &y1, &x2, &y2, 0);
        ZoomToWorldRect(doc, x1, y1, x2, y2);
    }
    Redraw(state, doc, kLines, false,
           longLines ? "no goal: dashed lines longer than their patterns"
                     : "no goal: short dashed lines, fitted");
}

} // namespace

BENCHMARK(BM_FullRedrawAtExtents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullRedrawOnePercentVisible)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DashedRedrawAtExtents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
