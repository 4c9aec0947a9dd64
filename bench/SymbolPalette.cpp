// The symbol palette and the symbol usage list on large drawings: a page of the palette drawn with
// 10,000 definitions (names and previews, at the top and scrolled to the end; goal under 16 ms each),
// and the usage counts of 1,000 definitions placed 1,000,000 times (goal under 50 ms).
#include "BenchDrawings.h"
#include "Dialogs/Palettes.h"
#include "Dialogs/SymbolPalette.h"
#include "Dialogs/SymbolUsageDialog.h"
#include "Model/ElementLists.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// n definitions of `lines` lines each, named in list order, appended after what the drawing has.
void AddDefinitions(DocWindowRecord* doc, int n, int lines) {
    // The list starts at a head record; walking to its tail puts the new definitions after any the
    // drawing already has.
    SymbolDefRecord* tail = doc->symbolDefHead;
    while (tail->next != nullptr)
        tail = tail->next;
    bench::Random r;
    for (int i = 0; i < n; ++i) {
        SymbolDefRecord* def = nullptr;
        NewSymbolDefElement(&def);
        char name[20];
        // The zero padding makes the names sort in list order, as in "Part 00042", 10 characters.
        // Indices of 100,000 or more take 11, which still fits in 20.
        std::snprintf(name, sizeof name, "Part %05d", i);
        def->name[0] = UInt8(std::strlen(name));
        std::memcpy(def->name + 1, name, def->name[0]);
        // The bounds match the 0 to 10 range of the random line ends.
        def->maxX = def->maxY = 10;
        // The lines are chained after the definition's head record, with last tracking the tail.
        LineRecord* last = def->lineHead;
        for (int k = 0; k < lines; ++k) {
            LineRecord* l = NewLineRecord();
            l->x1 = r.In(0, 10), l->y1 = r.In(0, 10), l->x2 = r.In(0, 10), l->y2 = r.In(0, 10), l->pen = 1;
            last->next = l;
            last = l;
        }
        tail->next = def;
        tail = def;
    }
}

// This is built once and shared by all four palette page benchmarks.
DocWindowRecord* gPaletteDoc = nullptr;

DocWindowRecord* PaletteDrawing() {
    if (gPaletteDoc != nullptr) return gPaletteDoc;
    bench::StartShell("bench_SymbolPalette");
    NewDocument(&gPaletteDoc, nullptr, 0);
    AddDefinitions(gPaletteDoc, bench::Scaled(10000), 20);
    SetPaletteShown(PaletteId::symbols, true);
    // A tall palette: four preview columns, eight rows; some 50 name rows.
    ShowPaletteWindow(PaletteId::symbols, true, 4 * kSymbolCellWidth + kSymbolScrollStrip,
                      8 * kSymbolCellHeight, false, 0, 0, true);
    return gPaletteDoc;
}

void DrawPage(benchmark::State& state, bool previews, bool atEnd) {
    DocWindowRecord* doc = PaletteDrawing();
    // 1 shows previews and 0 shows names.
    SymbolPaletteMode(doc->settings) = previews ? 1 : 0;
    for (auto _ : state) {
        SymbolPaletteFirst(doc->settings) = atEnd ? 32767 : 0; // brought back to the last page
        DrawSymbolPaletteList(doc, 0);
        UpdateSymbolPaletteScroll(doc, true);
    }
    // Read after the loop, so "first" reports where the last page drawn actually began.
    const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
    state.counters["definitions"] = CountPaletteSymbols(doc);
    state.counters["cells"] = c.columns * c.rows;
    state.counters["first"] = SymbolPaletteFirst(doc->settings);
    state.SetLabel("goal: under 16 ms");
}

void PaletteNamesTop(benchmark::State& state) {
    DrawPage(state, false, false);
}
void PaletteNamesEnd(benchmark::State& state) {
    DrawPage(state, false, true);
}
void PalettePreviewsTop(benchmark::State& state) {
    DrawPage(state, true, false);
}
void PalettePreviewsEnd(benchmark::State& state) {
    DrawPage(state, true, true);
}

void UsageCounts(benchmark::State& state) {
    bench::StartPlatform("bench_SymbolPalette");
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    const int definitions = bench::Scaled(1000), instances = bench::Scaled(1000000);
    AddDefinitions(doc, definitions, 1);
    std::vector<SymbolDefRecord*> defs;
    // Collected into a vector so each random pick reaches its definition by index.
    for (SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
        defs.push_back(d);
    SymbolInstanceRecord* tail = doc->instanceHead;
    bench::Random r;
    for (int i = 0; i < instances; ++i) {
        SymbolInstanceRecord* s = NewSymbolInstanceRecord();
        // Every tenth definition stays unused.
        size_t k = size_t(r.In(0, Float64(defs.size()) - 0.5));
        // A truncated pick of 0 to 999 with 1000 definitions becomes k + 1 when it is a multiple
        // of 10. That leaves definitions 0, 10, up to 990 with no instances, and the largest k
        // stays 999.
        if (k % 10 == 0) ++k;
        // The std::min keeps the bumped index inside the vector.
        s->definition = defs[std::min(k, defs.size() - 1)];
        s->xScale = s->yScale = 1;
        tail->next = s;
        tail = s;
    }
    // The sum of the counts, reported as "instances", shows whether every placement was counted.
    SInt64 used = 0;
    for (auto _ : state) {
        const std::vector<SInt32> counts = CountSymbolUsage(doc);
        used = 0;
        for (SInt32 n : counts)
            used += n;
        benchmark::DoNotOptimize(used);
    }
    state.counters["definitions"] = definitions;
    state.counters["instances"] = Float64(used);
    state.SetLabel("goal: under 50 ms");
    DisposeDocumentRecords(doc);
}

} // namespace

BENCHMARK(PaletteNamesTop)->Unit(benchmark::kMillisecond);
BENCHMARK(PaletteNamesEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(PalettePreviewsTop)->Unit(benchmark::kMillisecond);
BENCHMARK(PalettePreviewsEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(UsageCounts)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
