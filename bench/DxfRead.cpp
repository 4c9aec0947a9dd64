// Importing an R12 DXF file of 1,000,000 lines (about 130 MB) into a new drawing, beside the bare
// reading of its lines by the buffered line reader, and an R2007 file of 100,000 mixed entities as
// other programs write them (hatches bounded by polylines with bulges, splines by control points and
// knots, MTEXT with formatting codes, texts with characters beyond ASCII). The files are written once
// in a private folder; the peak resident memory of the process is reported with the imports.
#include "BenchFiles.h"
#include "Exchange/DxfReader.h"
#include "Model/NewDocument.h"
#include "Other/TextLineReader.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Scaled(int count) {
    const char* scale = std::getenv("DRAFTWERK_BENCH_SCALE");
    double f = scale ? std::atof(scale) : 1.0;
    if (!(f > 0) || f > 1) f = 1.0;
    int n = int(count * f);
    return n > 0 ? n : 1;
}

const int kLines = Scaled(1000000);
const int kMixed = Scaled(100000);
std::string gPath, gMixedPath;
double gFirstImportMs = -1;

// The files and their folders go when the program ends.
struct RemoveFileAtExit {
    ~RemoveFileAtExit() {
        for (const std::string* path : {&gPath, &gMixedPath}) {
            if (path->empty()) continue;
            std::remove(path->c_str());
            std::remove(path->substr(0, path->rfind('/')).c_str());
        }
    }
} gRemoveFileAtExit;

// The file written out before it is read: a first import reading a file the system is still writing
// back runs up to twice as long, which is the bench's doing, not the import's.
void CloseSettled(FILE* f) {
    std::fflush(f);
    fdatasync(fileno(f));
    std::fclose(f);
}

// A quarter each of hatches, splines, MTEXT and texts (BenchFiles.h).
const std::string& MixedFile() {
    if (!gMixedPath.empty()) return gMixedPath;
    char folder[] = "/tmp/dw-dxf-mixed-XXXXXX";
    if (mkdtemp(folder) == nullptr) return gMixedPath;
    std::string path = std::string(folder) + "/mixed.dxf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return gMixedPath;
    benchfiles::WriteMixedDxf(f, kMixed);
    CloseSettled(f);
    gMixedPath = path;
    return gMixedPath;
}

// R12 lines (BenchFiles.h).
const std::string& DxfFile() {
    if (!gPath.empty()) return gPath;
    char folder[] = "/tmp/dw-dxf-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return gPath;
    std::string path = std::string(folder) + "/lines.dxf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return gPath;
    benchfiles::WriteLineDxf(f, kLines);
    CloseSettled(f);
    gPath = path;
    return gPath;
}

long PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_DxfBareLines(benchmark::State& state) {
    const std::string& path = DxfFile();
    for (auto _ : state) {
        FSIORefNum fork = 0;
        if (FSOpenForkPath(path.c_str(), fsRdPerm, &fork) != noErr || !OpenBufferedFork(100, fork)) {
            state.SkipWithError("cannot open the DXF file");
            break;
        }
        Str255 line;
        SInt32 used = 0;
        size_t lines = 0;
        while (ReadTextLine(fork, line, &used))
            ++lines;
        benchmark::DoNotOptimize(lines);
        CloseBufferedFork();
        FSCloseFork(fork);
    }
}
BENCHMARK(BM_DxfBareLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfImport(benchmark::State& state) {
    const std::string& path = DxfFile();
    FSRef file;
    if (path.empty() || FSMakeRef(path.c_str(), &file) != noErr) {
        state.SkipWithError("cannot write the DXF file");
        return;
    }
    size_t lines = 0;
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        auto start = std::chrono::steady_clock::now();
        ImportDXF(&doc, &file);
        // The first import of the process fills fresh pages; the later ones reuse the record blocks
        // the one before gave back, as a drawing opened after another was closed does.
        if (gFirstImportMs < 0)
            gFirstImportMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        lines = 0;
        for (LineRecord* l = doc ? doc->lineHead->next : nullptr; l != nullptr; l = l->next)
            ++lines;
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ClearRecordedAlerts();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["first_ms"] = gFirstImportMs;
    state.counters["peak_MB"] = double(PeakResidentMegabytes());
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfImportMixed(benchmark::State& state) {
    const std::string& path = MixedFile();
    FSRef file;
    if (path.empty() || FSMakeRef(path.c_str(), &file) != noErr) {
        state.SkipWithError("cannot write the DXF file");
        return;
    }
    size_t made = 0;
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        ImportDXF(&doc, &file);
        state.PauseTiming();
        made = 0;
        for (AreaRecord* a = doc ? doc->areaHead->next : nullptr; a != nullptr; a = a->next)
            ++made;
        for (PolylineRecord* p = doc ? doc->polylineHead->next : nullptr; p != nullptr; p = p->next)
            ++made;
        for (TextRecord* t = doc ? doc->textHead->next : nullptr; t != nullptr; t = t->next)
            ++made;
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ClearRecordedAlerts();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(made);
    state.counters["peak_MB"] = double(PeakResidentMegabytes());
}
BENCHMARK(BM_DxfImportMixed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
