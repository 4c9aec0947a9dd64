// HPGL export of 1,000,000 lines, 100,000 arcs and 10,000 texts over an A0 plot area at scale 1, and
// the import of that export. The origin is at the area's centre, so that the whole sheet lies within
// the standard dialect's reach of 32000 units (800 mm): from the corner, what lies beyond would be left
// out. With dash patterns emulated the file holds some 9.5 million segments; a second import reads the
// file made with plotter line types, which holds exactly the drawing's elements. Time, file size and
// peak memory.
// hp2xx over the exported file is timed by hand (the figures in the README), the file kept where
// DRAFTWERK_BENCH_HPGL names it.
#include "BenchDrawings.h"
#include "Exchange/HpglReader.h"
#include "Exchange/HpglWriter.h"
#include "Shell/DocumentWindow.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DocWindowRecord* gDrawing = nullptr;
std::string gPath;

DocWindowRecord* LargeDrawing() {
    if (gDrawing != nullptr) return gDrawing;
    NewDocument(&gDrawing, nullptr, 0);
    bench::FillDrawing(gDrawing, bench::Scaled(1000000), bench::Scaled(100000), bench::Scaled(10000));
    DocSettings* s = gDrawing->settings;
    const Float64 area[4] = {0, 0, bench::kSheetWidth, bench::kSheetHeight};
    std::copy(area, area + 4, s->hpglArea);
    HPGLPlotScale(s) = 1.0;
    HPGLCentredOrigin(s) = 1;
    FSRef folder;
    GetPrivateTempFolder(&folder);
    // DRAFTWERK_BENCH_HPGL names where the file is written, to be kept for hp2xx.
    const char* kept = std::getenv("DRAFTWERK_BENCH_HPGL");
    gPath = kept ? kept : std::string(folder.path) + "/large.hpgl";
    return gDrawing;
}

// Argument 1: plotter line types (one segment a line); 0: dash patterns emulated (many).
void BM_HpglExport(benchmark::State& state) {
    DocWindowRecord* doc = LargeDrawing();
    HPGLPlotterLineTypes(doc->settings) = UInt16(state.range(0));
    FSRef file;
    FSMakeRef(gPath.c_str(), &file);
    bench::ResetPeakResident();
    for (auto _ : state)
        if (ExportHPGL(doc, &file, false) != noErr) state.SkipWithError("export failed");
    struct stat st {};
    if (stat(gPath.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.SetLabel("goal: 1,000,000 lines, 100,000 arcs, 10,000 texts under 2 s");
}
BENCHMARK(BM_HpglExport)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Imports the drawing's export made with the given options.
void ImportExport(benchmark::State& state, bool plotterLineTypes, bool centred) {
    DocWindowRecord* drawing = LargeDrawing();
    DocSettings* s = drawing->settings;
    const UInt16 savedTypes = HPGLPlotterLineTypes(s);
    const SInt16 savedCentred = HPGLCentredOrigin(s);
    HPGLPlotterLineTypes(s) = plotterLineTypes ? 1 : 0;
    HPGLCentredOrigin(s) = centred ? 1 : 0;
    const std::string path = gPath + ".import";
    FSRef file;
    FSMakeRef(path.c_str(), &file);
    OSErr written = ExportHPGL(drawing, &file, false);
    HPGLPlotterLineTypes(s) = savedTypes;
    HPGLCentredOrigin(s) = savedCentred;
    if (written != noErr) {
        state.SkipWithError("export failed");
        return;
    }
    struct stat st {};
    stat(path.c_str(), &st);
    bench::ResetPeakResident();
    SInt32 lines = 0, arcs = 0, texts = 0;
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        if (!ImportHPGL(&doc, &file) || doc == nullptr) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        lines = arcs = texts = 0;
        for (LineRecord* l = doc->lineHead->next; l; l = l->next)
            ++lines;
        for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
            ++arcs;
        for (TextRecord* t = doc->textHead->next; t; t = t->next)
            ++texts;
        // Its window too: an event for a window whose records are gone would read freed memory.
        DisposeDocumentWindow(doc);
        state.ResumeTiming();
    }
    unlink(path.c_str());
    state.counters["lines"] = lines;
    state.counters["arcs"] = arcs;
    state.counters["texts"] = texts;
    state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
}

// The default export: dash patterns emulated.
void BM_HpglImport(benchmark::State& state) {
    ImportExport(state, false, true);
    state.SetLabel("goal: the export of 1,000,000 lines, 100,000 arcs, 10,000 texts under 2 s");
}
// CPU of the whole process: the record blocks' helper thread faults pages in beside the read.
BENCHMARK(BM_HpglImport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Plotter line types, origin centred: one segment a line, no arc as chords.
void BM_HpglImportPlotterLineTypesCentred(benchmark::State& state) {
    ImportExport(state, true, true);
}
BENCHMARK(BM_HpglImportPlotterLineTypesCentred)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_HpglExport)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    bench::StartShell(argv[0]);
    int result = bench::RunBenchmarks(argc, argv);
    if (gDrawing != nullptr) DisposeDocumentRecords(gDrawing);
    return result;
}
