// IGES import of 100,000 lines, 10,000 arcs and 1,000 instances of one subfigure (every third one
// turned by a transformation matrix): the whole import from the file into a new drawing, its time,
// the file size and peak memory. The file is made by the tests' record builder.
#include "../Tests/Exchange/IgesTestFile.h"
#include "BenchDrawings.h"
#include "Exchange/IgesReader.h"
#include "Shell/DocumentWindow.h"

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string gPath;

const std::string& IgesFile() {
    if (!gPath.empty()) return gPath;
    std::vector<IgesTestEntity> entities;
    const int lines = bench::Scaled(100000), arcs = bench::Scaled(10000), instances = bench::Scaled(1000);
    entities.reserve(size_t(lines + arcs + instances) + 8);
    // The subfigure first: its members, the definition and a turning matrix (DE 1, 3, 5, 7).
    entities.push_back({110, "0.,0.,0.,5.,0.,0."});
    entities.push_back({100, "0.,0.,0.,2.,0.,0.,2."});
    entities.push_back({308, "0,4HBOLT,2,1,3"});
    entities.push_back({124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0."});
    char p[160];
    for (int i = 0; i < lines; ++i) {
        double x = (i % 1000) * 1.1, y = (i / 1000) * 0.7;
        std::snprintf(p, sizeof p, "%.6f,%.6f,0.,%.6f,%.6f,0.", x, y, x + 0.9, y + 0.5);
        entities.push_back({110, p});
    }
    for (int i = 0; i < arcs; ++i) {
        double x = (i % 100) * 11.0, y = 100 + (i / 100) * 7.0;
        std::snprintf(p, sizeof p, "0.,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f", x, y, x + 3, y, x, y + 3);
        entities.push_back({100, p});
    }
    for (int i = 0; i < instances; ++i) {
        std::snprintf(p, sizeof p, "5,%.6f,%.6f,0.,1.", (i % 40) * 20.0, 900 + (i / 40) * 20.0);
        IgesTestEntity e{408, p};
        if (i % 3 == 0) e.matrix = 7;
        entities.push_back(e);
    }
    FSRef folder;
    GetPrivateTempFolder(&folder);
    gPath = std::string(folder.path) + "/large.igs";
    std::ofstream(gPath, std::ios::binary) << BuildIges(entities);
    return gPath;
}

void BM_IgesImport(benchmark::State& state) {
    const std::string& path = IgesFile();
    FSRef file;
    FSMakeRef(path.c_str(), &file);
    bench::ResetPeakResident();
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        if (!ImportIGES(&doc, &file) || doc == nullptr) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        // Its window too: an event for a window whose records are gone would read freed memory.
        DisposeDocumentWindow(doc);
        state.ResumeTiming();
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.SetLabel("goal: 100,000 lines, 10,000 arcs, 1,000 instances read under 1 s");
}
BENCHMARK(BM_IgesImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    bench::StartShell(argv[0]);
    return bench::RunBenchmarks(argc, argv);
}
