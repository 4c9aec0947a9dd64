// The shell's periphery: arranging 50 drawing windows in each mode (goal under 100 ms; the pure
// layout alone too), and drawing the whole colour palette with a drawing open (goal under 16 ms).
#include "BenchDrawings.h"
#include "Dialogs/ColorPalette.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Shell/DocumentServices.h"
#include "Shell/WindowArrangement.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Counts the documents already open and makes only the rest, so benchmarks share the windows.
// After ArrangeWindows has opened 50, OpenWindows(1) makes none.
void OpenWindows(int n) {
    bench::StartShell("bench_ShellPeriphery");
    int open = 0;
    for (DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next)
        ++open;
    for (; open < n; ++open) {
        DocWindowRecord* doc = nullptr;
        NewDrawing(&doc);
    }
}

void ArrangeWindows(benchmark::State& state) {
    OpenWindows(50);
    // The mode is the benchmark argument, 0 to 3 from DenseRange.
    const SInt16 mode = SInt16(state.range(0));
    for (auto _ : state)
        ArrangeWindowsByScreen(mode);
    state.SetLabel("goal: 50 windows under 100 ms");
}

void ArrangeLayoutOnly(benchmark::State& state) {
    // Two screens, each given as a pair of rects; the second starts at x = 1920 to the right of
    // the first.
    const std::vector<ArrangeScreen> screens = {{Rect{0, 0, 1080, 1920}, Rect{0, 0, 1050, 1920}},
                                                {Rect{0, 1920, 1440, 4480}, Rect{0, 1920, 1440, 4480}}};
    const Rect frame{52, 1, 1, 1};
    std::vector<Rect> windows;
    // Odd windows start beyond x = 2000, on the second screen, and even ones on the first. Each is
    // 600 high and 800 wide, offset by i.
    for (int i = 0; i < 50; ++i)
        windows.push_back(Rect{SInt16(100 + i), SInt16(i % 2 ? 2000 + i : 100 + i), SInt16(700 + i),
                               SInt16(i % 2 ? 2800 + i : 900 + i)});
    for (auto _ : state)
        benchmark::DoNotOptimize(ArrangeWindowRects(screens, frame, windows, ArrangeMode::grid));
    state.SetLabel("goal: under 100 ms");
}

void DrawWholeColorPalette(benchmark::State& state) {
    OpenWindows(1);
    SetPaletteShown(PaletteId::colors, true);
    // Draws with the first open document.
    DocWindowRecord* doc = OpenDocumentList;
    for (auto _ : state)
        DrawColorPalette(doc);
    state.SetLabel("goal: under 16 ms");
}

} // namespace

BENCHMARK(ArrangeWindows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrangeLayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawWholeColorPalette)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
