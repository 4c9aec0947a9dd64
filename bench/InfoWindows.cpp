// The info windows on large inputs: the object info palette filled for a polyline of 10,000 vertices
// and its values applied (goal: under 100 ms each), the area and perimeter of an area outline of
// 1,000,000 vertices (goal: under 20 ms), and 100,000 rows appended to the info window (goal: under 2 s).
#include "BenchDrawings.h"
#include "Dialogs/InfoWindow.h"
#include "Dialogs/ObjectInfoPalette.h"
#include "Dialogs/Palettes.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MemoryManager.h"
#include "Tools/ToolDialogServices.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

PolylineRecord* MakePolyline(DocWindowRecord* doc, int vertices) {
    EmptyTempPoints(doc);
    for (int i = 0; i < vertices; ++i) {
        doc->drawing->toolInput.cursorX = i * 0.1;
        doc->drawing->toolInput.cursorY = (i % 2) * 5.0;
        AppendTempPoint(doc);
    }
    PolylineRecord* polyline = nullptr;
    BuildPolylineFromPoints(doc, &polyline, 0, false, 0, 0);
    return polyline;
}

void FillAndApplyPalette(benchmark::State& state) {
    bench::StartShell("bench_InfoWindows");
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    SetPaletteShown(PaletteId::objectInfo, true);
    PolylineRecord* polyline = MakePolyline(doc, bench::Scaled(10000));
    double fill = 1e9, apply = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ShowPolylineInfo(doc, polyline);
        fill = std::min(fill, Ms(start));
        start = std::chrono::steady_clock::now();
        ApplyInfoPalette(doc);
        apply = std::min(apply, Ms(start));
    }
    state.counters["fields"] = InfoFieldCount();
    state.counters["fill_ms"] = fill;
    state.counters["apply_ms"] = apply;
    state.SetLabel("goal: fill and apply each under 100 ms");
    CloseInfoPalette(doc);
}

void AreaOfAMillionVertices(benchmark::State& state) {
    const int vertices = bench::Scaled(1000000);
    // Points on a circle, so the area is known.
    Handle outline = NewOutlineHandle(SInt16(-1));
    SetHandleSize(outline, kOutlineHeaderSize + Size(vertices) * 16);
    // The last index is a 16-bit word: past 32,767 points the bench measures the loop on its own.
    const int last = std::min(vertices, 32768) - 1;
    *reinterpret_cast<SInt16*>(*outline) = SInt16(last);
    Float64* p = OutlinePoints(outline);
    for (int i = 0; i <= last; ++i) {
        p[2 * i] = 100 * std::cos(2 * M_PI * i / (last + 1));
        p[2 * i + 1] = 100 * std::sin(2 * M_PI * i / (last + 1));
    }
    AreaRecord area{};
    area.scaleFactor = 1;
    area.outline = outline;
    area.lastHoleIndex = -1;
    // The outline repeated until the million vertices are read.
    const int rounds = std::max(1, vertices / (last + 1));
    double best = 1e9, a = 0, perimeter = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            AreaMeasure(&area, &a, &perimeter);
        best = std::min(best, Ms(start));
        benchmark::DoNotOptimize(a);
    }
    state.counters["vertices"] = double(rounds) * (last + 1);
    state.counters["best_ms"] = best;
    state.SetLabel("goal: 1,000,000 vertices under 20 ms");
    DisposeHandle(outline);
}

void AppendRows(benchmark::State& state) {
    bench::StartShell("bench_InfoWindows");
    SetPaletteShown(PaletteId::info, true);
    const int rows = bench::Scaled(100000);
    double best = 1e9;
    Str255 row;
    row[0] = 0;
    AppendCStr(row, sizeof row, "Length\t123.45mm");
    for (auto _ : state) {
        ClearInfoList();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rows; ++i)
            AddInfoListRow(row);
        best = std::min(best, Ms(start));
    }
    state.counters["rows"] = rows;
    state.counters["best_ms"] = best;
    state.SetLabel("goal: 100,000 rows under 2 s");
}

} // namespace

BENCHMARK(FillAndApplyPalette)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AreaOfAMillionVertices)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendRows)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
