// IGES export of 100,000 lines, 10,000 arcs and 1,000 instances of one symbol (every third one turned,
// so it takes a transformation matrix of its own): the whole export to the file, its time, the file
// size and peak memory. With DW_BENCH_KEEP_IGES set, the file is copied there for an outside reader.
#include "BenchDrawings.h"
#include "Exchange/IgesWriter.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Model/Symbols.h"
#include "Platform/FileManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DocWindowRecord* gDrawing = nullptr;

DocWindowRecord* LargeDrawing() {
    if (gDrawing != nullptr) return gDrawing;
    NewDocument(&gDrawing, nullptr, 0);
    bench::FillDrawing(gDrawing, bench::Scaled(100000), bench::Scaled(10000), 0);
    SymbolDefRecord* def = nullptr;
    if (!NewSymbolDefElement(&def)) return gDrawing;
    std::memcpy(def->name, "\004BOLT", 5);
    gDrawing->symbolDefHead->next = def;
    LineRecord* line = nullptr;
    ArcRecord* arc = nullptr;
    if (NewDefaultLine(gDrawing, &line)) line->x2 = 5, def->lineHead->next = line;
    if (NewDefaultArc(gDrawing, &arc)) arc->radius = 2, arc->endAngle = 360, def->arcHead->next = arc;
    def->maxX = def->maxY = 5;
    const int instances = bench::Scaled(1000);
    for (int i = 0; i < instances; ++i)
        CreateSymbolInstance(gDrawing, (i % 40) * 20.0, 900 + (i / 40) * 20.0, i % 3 == 0 ? 90 : 0, 1, 1,
                             def);
    return gDrawing;
}

void BM_IgesExport(benchmark::State& state) {
    DocWindowRecord* doc = LargeDrawing();
    FSRef folder, file;
    GetPrivateTempFolder(&folder);
    std::string path = std::string(folder.path) + "/large.igs";
    FSMakeRef(path.c_str(), &file);
    bench::ResetPeakResident();
    for (auto _ : state)
        if (ExportIGES(doc, &file, false) != noErr) state.SkipWithError("export failed");
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.SetLabel("goal: 100,000 lines, 10,000 arcs, 1,000 instances written under 1 s");
    if (const char* keep = std::getenv("DW_BENCH_KEEP_IGES"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    unlink(path.c_str());
}
BENCHMARK(BM_IgesExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    bench::StartShell(argv[0]);
    return bench::RunBenchmarks(argc, argv);
}
