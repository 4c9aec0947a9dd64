// Window redraws whose cost lies in the strokes rather than in the walk: 1,000,000 long lines spread
// over an A0 sheet (about 520 pixels each at the extents of a 1920 x 1080 port), redrawn and opened
// from a file until painted; and thousands of wide lines lying on one another at high zoom (copies of
// a block at one spot).
#include "BenchDrawings.h"
#include "Files/NativeDocument.h"
#include "Files/Preferences.h"
#include "Shell/DocumentWindow.h"
#include "Tools/ToolState.h"
#include "Platform/Windows.h"
#include "View/ContentPasses.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace {

DocWindowRecord* NewWindowDrawing() {
    bench::StartPlatform("bench_LongLinesRedraw");
    GeneralPrefs.roundLineCaps = 1;
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    Rect bounds{40, 0, 40 + 1080, 1920};
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window) != noErr) return nullptr;
    doc->window = window;
    doc->drawing->layout.statusHeight = 0;
    ComputeDrawingAreaMetrics(doc);
    return doc;
}

void FillLongLines(DocWindowRecord* doc, int lines) {
    bench::Random r;
    SeekLastLine(doc);
    for (int i = 0; i < lines; ++i) {
        Float64 x = r.In(0, bench::kSheetWidth), y = r.In(0, bench::kSheetHeight);
        Float64 angle = r.In(0, 6.2832), length = r.In(0, 2 * 320);
        Float64 x2 = std::clamp(x + length * std::cos(angle), 0.0, bench::kSheetWidth);
        Float64 y2 = std::clamp(y + length * std::sin(angle), 0.0, bench::kSheetHeight);
        AppendLineAtCursor(doc, x, y, x2, y2, false);
    }
}

void BM_LongLinesRedrawAtExtents(benchmark::State& state) {
    static DocWindowRecord* doc = nullptr;
    const int lines = bench::Scaled(1000000);
    if (doc == nullptr) {
        doc = NewWindowDrawing();
        if (doc == nullptr) {
            state.SkipWithError("no window could be made");
            return;
        }
        FillLongLines(doc, lines);
    }
    Float64 x1, y1, x2, y2;
    ComputeDrawingExtents(doc, 0, true, &x1, &y1, &x2, &y2, 0);
    ZoomToWorldRect(doc, x1, y1, x2, y2);
    UpdateViewExtent(doc, false);
    for (auto _ : state)
        UpdateViewExtent(doc, false);
    state.counters["lines"] = lines;
    state.SetLabel("goal <= 1.2 s");
}
BENCHMARK(BM_LongLinesRedrawAtExtents)->Unit(benchmark::kMillisecond)->Iterations(3);

// The long lines saved, then opened as the user opens a drawing: in a window, with the tool reset the
// shell does after it, until the event loop has painted it.
void BM_OpenLongLinesUntilPainted(benchmark::State& state) {
    bench::StartShell("bench_LongLinesRedraw");
    const int lines = bench::Scaled(1000000);
    static FSRef file;
    static bool written = false;
    if (!written) {
        FSRef folder;
        DocWindowRecord* doc = nullptr;
        NewDocument(&doc, nullptr, 0);
        FillLongLines(doc, lines);
        written =
            GetPrivateTempFolder(&folder) == noErr &&
            FSMakeRef((std::string(folder.path) + "/long-lines.cadx").c_str(), &doc->drawing->file) == noErr;
        doc->settings->keepBackup = false;
        written = written && SaveDocument(doc, false, false, false, false, false);
        file = doc->drawing->file;
        // The shell gave the new drawing a window: it goes too, or its handlers outlive the drawing.
        DisposeDocumentWindow(doc);
    }
    if (!written) {
        state.SkipWithError("no drawing was written");
        return;
    }
    int passes = 0;
    for (auto _ : state) {
        DocWindowRecord* opened = bench::OpenUntilPainted(state, file, &passes);
        if (!opened) break;
        state.PauseTiming();
        state.counters["viewWidth"] = opened->drawing->view.viewWidth;
        state.counters["viewHeight"] = opened->drawing->view.viewHeight;
        DisposeDocumentWindow(opened);
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["loopPasses"] = passes;
    state.SetLabel("goal <= 1.5 s");
}
BENCHMARK(BM_OpenLongLinesUntilPainted)->Unit(benchmark::kMillisecond)->Iterations(3);

// n copies of one wide line across a 600-pixel view at 0.02 mm a pixel (about 18 times full size).
void BM_CoincidentWideLines(benchmark::State& state) {
    DocWindowRecord* doc = NewWindowDrawing();
    if (doc == nullptr) {
        state.SkipWithError("no window could be made");
        return;
    }
    SeekLastLine(doc);
    for (int i = 0; i < state.range(0); ++i)
        AppendLineAtCursor(doc, 10, 10, 22, 17, false)->penBlock.penWidth100 = 50;
    ZoomToWorldRect(doc, 8, 8, 24, 19);
    UpdateViewExtent(doc, false);
    for (auto _ : state)
        UpdateViewExtent(doc, false);
    state.counters["lines"] = Float64(state.range(0));
    state.counters["unitsPerPixel"] = doc->drawing->view.unitsPerPixel;
    state.SetLabel("goal <= 50 ms");
}
BENCHMARK(BM_CoincidentWideLines)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
