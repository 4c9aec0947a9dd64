// A symbol written back from its window into a drawing where 1,000,000 instances show it (and
// 100,000 show another): every instance of it re-pointed and its frame made again. Goal: under 0.5 s.
#include "BenchDrawings.h"
#include "Dialogs/SymbolEditor.h"
#include "Model/Symbols.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

SymbolDefRecord* LineSymbol(DocWindowRecord* doc, const char* name) {
    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    def->name[0] = UInt8(std::strlen(name));
    std::memcpy(def->name + 1, name, def->name[0]);
    def->maxX = 10, def->maxY = 5;
    // Appending through a pointer to the next link lets the first line and the later ones share
    // one path.
    LineRecord** slot = &def->lineHead->next;
    for (int i = 0; i < 4; ++i) {
        LineRecord* l = NewLineRecord();
        l->x2 = 10, l->y1 = l->y2 = i, l->scaleFactor = 1;
        *slot = l;
        slot = &l->next;
    }
    def->next = doc->symbolDefHead->next;
    doc->symbolDefHead->next = def;
    return def;
}

void WriteBackAMillionInstances(benchmark::State& state) {
    bench::StartPlatform("bench_SymbolWriteBack");
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    doc->settings->undoOn = 0;
    SymbolDefRecord* other = LineSymbol(doc, "Gate");
    SymbolDefRecord* pump = LineSymbol(doc, "Pump");
    const int count = bench::Scaled(1000000), others = bench::Scaled(100000);
    bench::Random r;
    SymbolInstanceRecord** slot = &doc->instanceHead->next;
    for (int i = 0; i < count + others; ++i) {
        SymbolInstanceRecord* s = NewSymbolInstanceRecord();
        s->x = r.In(0, bench::kSheetWidth), s->y = r.In(0, bench::kSheetHeight);
        s->angle = r.In(0, 360);
        s->xScale = s->yScale = s->scaleFactor = 1;
        // Indices with i % 11 == 10 and i / 11 below others go to "Gate". Of 1,100,000 instances
        // that is exactly 100,000, from i = 10 up to 1,099,999, and the other 1,000,000 show
        // "Pump".
        s->definition = i % 11 == 10 && i / 11 < others ? other : pump;
        // Each instance's frame is computed as it is placed, so the write-back starts from frames
        // that are current.
        ComputeInstanceFrame(doc, s);
        *slot = s;
        slot = &s->next;
    }
    DocWindowRecord* window = OpenSymbolWindow(doc, pump);
    double best = 1e9;
    for (auto _ : state) {
        window->lineHead->next->x2 += 1; // a change to carry
        auto start = std::chrono::steady_clock::now();
        const bool written = WriteBackSymbol(window);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The fastest write-back is kept beside the framework's mean.
        best = ms < best ? ms : best;
        if (!written) state.SkipWithError("not written back");
    }
    state.counters["instances"] = count;
    state.counters["best_ms"] = best;
    state.SetLabel("goal: under 0.5 s");
    // This disposes every open document, the symbol window included.
    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
}

} // namespace

BENCHMARK(WriteBackAMillionInstances)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
