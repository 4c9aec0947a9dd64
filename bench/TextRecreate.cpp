// Texts on large drawings: every text of a drawing of 100,000 re-created with new attributes in
// one undo step (then undone), and the placeholders among 100,000 texts kept fitting (1,000 of
// them, laid out again once their value changed, then checked with nothing changed).
#include "BenchDrawings.h"
#include "Model/DocumentRecords.h"
#include "Model/NewDocument.h"
#include "Model/UndoJournal.h"
#include "Platform/FileManager.h"
#include "Tools/TextEditing.h"
#include "View/FieldTexts.h"
#include "View/TextElements.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {

const int kTexts = bench::Scaled(100000);
const int kPlaceholders = bench::Scaled(1000);

// Elapsed seconds since the given point, read from the steady clock, which wall-clock changes do
// not move.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration builds its own drawing, so only applying the attributes and undoing them are
// timed, not the fill.
void ReCreateEveryText(benchmark::State& state) {
    bench::StartPlatform("bench_TextRecreate");
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        NewDocument(&doc, nullptr, 0);
        bench::FillDrawing(doc, 0, 0, kTexts);
        AttributeChangeBlock& b = doc->attributeChange;
        b.layer = b.pen = b.lineType = b.group = b.justification = b.font = b.flags = 65535;
        b.slant = b.lineSpacing = b.frameDistance = -1.0;
        b.textHeight = 3.5;
        b.angle = 15;
        auto start = std::chrono::steady_clock::now();
        long made = ApplyTextAttributesToTexts(doc, false);
        double recreate = Seconds(start);
        start = std::chrono::steady_clock::now();
        // Timed apart from the re-creation, so the counters show the cost of undoing the single
        // step on its own.
        UndoLastStep(doc);
        double undo = Seconds(start);
        state.counters["texts"] = double(made);
        state.counters["recreate_s"] = recreate;
        state.counters["undo_s"] = undo;
        state.SetLabel("goal: recreate_s <= 1");
        DisposeDocumentRecords(doc);
    }
}

void RefreshPlaceholders(benchmark::State& state) {
    bench::StartPlatform("bench_TextRecreate");
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        NewDocument(&doc, nullptr, 0);
        bench::FillDrawing(doc, 0, 0, kTexts);
        StringPtr field = TitleBlockField(doc->drawing->titleBlock, 1);
        // Title-block field 1 becomes the length-prefixed string Main: the first byte is the
        // length 4, so five bytes are copied.
        std::memcpy(field, "\x04Main", 5);
        // With the full counts, every is 100000 / 1000 = 100, so texts 0, 100, 200 and so on get a
        // placeholder, 1,000 in all.
        int n = 0, every = kTexts / kPlaceholders;
        // Starting at textHead->next skips the head record.
        for (TextRecord* t = doc->textHead->next; t != nullptr; t = t->next)
            if (n++ % every == 0) {
                std::memcpy(t->text, "\x03^01", 4);
                // Each placeholder is laid out for its new text before the field changes, so the
                // timed refresh starts from fitted texts.
                RelayoutTextKeepingAnchor(doc, t, t->text);
            }
        // The 13-character value differs from Main, so the first refresh has placeholders to
        // re-fit; the second, with nothing changed since, times only the check.
        std::memcpy(field, "\x0dMain building", 14);
        auto start = std::chrono::steady_clock::now();
        RefreshAllFieldTexts(doc);
        double changed = Seconds(start);
        start = std::chrono::steady_clock::now();
        RefreshAllFieldTexts(doc);
        double unchanged = Seconds(start);
        state.counters["placeholders"] = kPlaceholders;
        state.counters["changed_s"] = changed;
        state.counters["unchanged_s"] = unchanged;
        state.SetLabel("goal: changed_s <= 0.1");
        DisposeDocumentRecords(doc);
    }
}

} // namespace

BENCHMARK(ReCreateEveryText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshPlaceholders)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
