// IGES import of 100,000 lines, 10,000 arcs and 1,000 instances of one subfigure (every third one
// turned by a transformation matrix), and of 60,000 B-spline curves: the whole import from the file
// into a new drawing, its time, the file size, the points drawn and peak memory. The files are made by
// the tests' record builder.
#include "../Tests/Exchange/IgesTestFile.h"
#include "BenchDrawings.h"
#include "Exchange/IgesReader.h"
#include "Shell/DocumentWindow.h"

#include <cmath>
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

std::string gSplinePath;

// 60,000 cubic B-spline curves of 8 control points on uneven knots, 20 mm long, as a part's outlines
// give them: a third nearly straight, a third waved, a third rational (weighted towards their middle).
const std::string& SplineFile() {
    if (!gSplinePath.empty()) return gSplinePath;
    const int curves = bench::Scaled(60000);
    std::vector<IgesTestEntity> entities;
    entities.reserve(size_t(curves));
    const double weights[8] = {1, 0.9, 1.1, 1.3, 1.3, 1.1, 0.9, 1};
    char p[64];
    for (int i = 0; i < curves; ++i) {
        const double x0 = (i % 250) * 24.0, y0 = (i / 250) * 12.0;
        const int kind = i % 3;
        std::string params =
            "7,3,0,0," + std::string(kind == 2 ? "0" : "1") + ",0,0.,0.,0.,0.,0.15,0.35,0.6,0.8,1.,1.,1.,1.";
        for (double w : weights)
            params += kind == 2 ? "," + std::to_string(w) : ",1.";
        for (int k = 0; k < 8; ++k) {
            const double wave = kind == 0 ? 0.02 * (k % 2) : 3.0 * std::sin(k * 1.3 + i * 0.01);
            std::snprintf(p, sizeof p, ",%.6f,%.6f,0.", x0 + k * 20.0 / 7, y0 + wave);
            params += p;
        }
        params += ",0.,1.,0.,0.,1.";
        entities.push_back({126, params});
    }
    FSRef folder;
    GetPrivateTempFolder(&folder);
    gSplinePath = std::string(folder.path) + "/splines.igs";
    std::ofstream(gSplinePath, std::ios::binary) << BuildIges(entities);
    return gSplinePath;
}

void ImportRuns(benchmark::State& state, const std::string& path) {
    FSRef file;
    FSMakeRef(path.c_str(), &file);
    bench::ResetPeakResident();
    double points = 0;
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        if (!ImportIGES(&doc, &file) || doc == nullptr) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        points = 0;
        for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next)
            points += p->pointCount;
        // Its window too: an event for a window whose records are gone would read freed memory.
        DisposeDocumentWindow(doc);
        state.ResumeTiming();
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    if (points > 0) state.counters["polyline points"] = points;
}

void BM_IgesImport(benchmark::State& state) {
    ImportRuns(state, IgesFile());
    state.SetLabel("goal: 100,000 lines, 10,000 arcs, 1,000 instances read under 1 s");
}
BENCHMARK(BM_IgesImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IgesImportSplines(benchmark::State& state) {
    ImportRuns(state, SplineFile());
    state.SetLabel("60,000 B-spline curves");
}
BENCHMARK(BM_IgesImportSplines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    bench::StartShell(argv[0]);
    return bench::RunBenchmarks(argc, argv);
}
