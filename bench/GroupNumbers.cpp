// Group numbers: collecting the numbers in use in a drawing of 1,000,000 lines, and dissolving a
// group of 100,000 of them as one undo step with that step undone.
// Goals: the scan under 20 ms; dissolving and undoing each under 0.5 s.
#include "BenchDrawings.h"
#include "Dialogs/GroupNumberDialogs.h"
#include "Model/NewDocument.h"
#include "Model/UndoJournal.h"
#include "Model/UsedNumbers.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

constexpr SInt16 kDissolvedGroup = 7;

// Every tenth line in the group to dissolve, the others over a thousand groups.
DocWindowRecord* Drawing(int lines) {
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    bench::FillDrawing(doc, lines, 0, 0);
    int i = 0;
    for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next, ++i)
        e->group = SInt16(i % 10 == 0 ? kDissolvedGroup : 100 + i % 1000);
    return doc;
}

void CollectGroupNumbers(benchmark::State& state) {
    bench::StartPlatform("bench_GroupNumbers");
    DocWindowRecord* doc = Drawing(bench::Scaled(1000000));
    SInt32 count = 0;
    auto used = std::make_unique<UsedGroupSet>();
    for (auto _ : state) {
        *used = UsedGroupSet{};
        CollectUsedGroupNumbers(doc, &count, used.get());
        benchmark::DoNotOptimize(used.get());
    }
    state.counters["groups_used"] = count;
    state.SetLabel("goal: under 20 ms");
    DisposeDocumentRecords(doc);
}

void DissolveAndUndo(benchmark::State& state) {
    bench::StartPlatform("bench_GroupNumbers");
    const int lines = bench::Scaled(1000000);
    DocWindowRecord* doc = Drawing(lines);
    double dissolveSeconds = 0, undoSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DissolveGroup(doc, kDissolvedGroup);
        dissolveSeconds = Seconds(start);
        start = std::chrono::steady_clock::now();
        UndoLastStep(doc);
        undoSeconds = Seconds(start);
    }
    long restored = 0;
    for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next)
        restored += e->group == kDissolvedGroup;
    state.counters["lines"] = lines;
    state.counters["restored"] = restored;
    state.counters["dissolve_s"] = dissolveSeconds;
    state.counters["undo_s"] = undoSeconds;
    state.SetLabel("goal: dissolve and undo each under 0.5 s");
    DisposeDocumentRecords(doc);
}

} // namespace

BENCHMARK(CollectGroupNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(DissolveAndUndo)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
