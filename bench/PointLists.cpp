// Reading a binary STL of 1,000,000 triangles, one that claims 42,949,672 triangles of a sparse 2 GB
// file, a separated point list of 1,000,000 points, a hole list of 100,000 holes and a survey list of
// 100,000 named points into new drawings, and writing a hole list of 100,000 circles each named by a
// centred text.
#include "BenchDrawings.h"
#include "Exchange/CoordinateLists.h"
#include "Exchange/HoleList.h"
#include "Exchange/PointLists.h"
#include "Files/Preferences.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Platform/FileManager.h"
#include "Shell/DocumentWindow.h"
#include "View/TextElements.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Each count goes through bench::Scaled, and the generators, the import loops and the counters all
// use these values rather than the figures in the names.
const int kTriangles = bench::Scaled(1000000);
const int kPoints = bench::Scaled(1000000);
const int kHoles = bench::Scaled(100000);
const int kSurveyPoints = bench::Scaled(100000);

// The leaf is appended as given, extension included, so each generator names its own file inside
// the private temp folder.
std::string TempPath(const char* leaf) {
    FSRef folder;
    GetPrivateTempFolder(&folder);
    return std::string(folder.path) + "/" + leaf;
}

// Writes a binary STL: an 84-byte header of 80 zero bytes and the triangle count, then one 50-byte
// record per triangle. On an open failure it returns an empty path, which Import turns into a
// skip.
std::string StlFile() {
    std::string path = TempPath("part.stl");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string();
    char header[84] = {};
    UInt32 n = UInt32(kTriangles);
    // Stores the count low byte first, so 1,000,000 (0x000F4240) becomes the bytes 0x40, 0x42,
    // 0x0F, 0x00 at offsets 80 to 83.
    for (int i = 0; i < 4; ++i)
        header[80 + i] = char((n >> (8 * i)) & 0xFF);
    std::fwrite(header, 1, sizeof header, f);
    bench::Random r;
    for (int t = 0; t < kTriangles; ++t) {
        // The first three floats are the normal (0, 0, 1), and the nine corners follow. The
        // corners form a small triangle 3 wide and 2 high at a random point of the sheet, with z
        // rising 0, 1, 2.
        float record[12] = {0, 0, 1};
        float x = float(r.In(0, bench::kSheetWidth)), y = float(r.In(0, bench::kSheetHeight));
        const float corners[9] = {x, y, 0, x + 3, y, 1, x, y + 2, 2};
        std::memcpy(record + 3, corners, sizeof corners);
        std::fwrite(record, 1, 48, f); // little-endian hosts only, which is where benches run
        // A zero two-byte attribute count completes the 50-byte record after the 48 bytes of
        // floats.
        std::fwrite("\0\0", 1, 2, f);
    }
    std::fclose(f);
    return path;
}

// A header claiming 42,949,672 triangles and 2 GB of zeros after it, none of it on the disk.
std::string ClaimingStlFile() {
    std::string path = TempPath("claims.stl");
    // The file is 84 + 50 × 42,949,672 = 2,147,483,684 bytes. The product is taken in off_t, so it
    // is computed in that type's width.
    const UInt32 n = 42949672;
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0) return std::string();
    char header[84] = {};
    for (int i = 0; i < 4; ++i)
        header[80 + i] = char((n >> (8 * i)) & 0xFF);
    // The path comes back only if the whole header was written and the size was extended.
    // Otherwise the empty string makes Import skip the benchmark.
    bool written = write(fd, header, sizeof header) == ssize_t(sizeof header) &&
                   ftruncate(fd, off_t(84) + off_t(50) * n) == 0;
    close(fd);
    return written ? path : std::string();
}

// Writes a hole list of CR-ended lines after a HOLES line. For example, i = 0 gives
// "0,000000;0,000xxx;0,5;1;H0;0,000000;0,000xxx", where xxx is the random part of y.
std::string HoleListFile() {
    std::string path = TempPath("holes.fix");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string();
    std::fputs("HOLES\r", f);
    bench::Random r;
    for (int i = 0; i < kHoles; ++i) {
        // The holes sit on a grid of 400 columns with 3 units between columns and rows, so 100,000
        // holes fill 250 rows. Each y carries up to 0.001 of jitter.
        Float64 x = Float64(i % 400) * 3, y = Float64(i / 400) * 3 + r.In(0, 0.001);
        // Every third hole, i = 0, 3, 6 and so on, gets the flag 1, and the rest get 0.
        std::string line = std::to_string(x) + ";" + std::to_string(y) + ";0,5;" + (i % 3 == 0 ? "1" : "0");
        // Every fourth hole adds a name "H<i>" and its coordinates again.
        if (i % 4 == 0) line += ";H" + std::to_string(i) + ";" + std::to_string(x) + ";" + std::to_string(y);
        // This runs after the name fields are added, so their coordinates also get decimal commas.
        for (char& c : line)
            if (c == '.') c = ',';
        std::fputs((line + "\r").c_str(), f);
    }
    std::fclose(f);
    return path;
}

std::string SeparatedFile() {
    std::string path = TempPath("points.txt");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string();
    bench::Random r;
    for (int i = 0; i < kPoints; ++i) {
        std::fprintf(f, "%.3f,%.3f\n", r.In(0, bench::kSheetWidth), r.In(0, bench::kSheetHeight));
        // A "#" line follows points 1000, 2000 and so on, which makes 1000 such lines for
        // 1,000,000 points, the last one just before EOF.
        if (i % 1000 == 999) std::fputs("#\n", f);
    }
    std::fputs("EOF\n", f);
    std::fclose(f);
    return path;
}

// Fixed-column survey records with Latin-1 names, every tenth height given.
std::string SurveyFile() {
    std::string path = TempPath("survey.txt");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string();
    // The third literal is split because a hex escape takes in every hex digit after it, and the
    // "e" would otherwise join the escape.
    const char* const names[] = {"Geb\xE4ude", "B\xF6schung",
                                 "Stra\xDF"
                                 "e",
                                 "Grenzstein"};
    for (int i = 0; i < kSurveyPoints; ++i) {
        std::string line(80, ' ');
        line[0] = line[79] = '"';
        auto put = [&](int column, const std::string& text) {
            // Columns count from 1, and replace overwrites exactly text.size() characters, so the
            // line stays 80 characters long with its quotes at both ends.
            line.replace(size_t(column - 1), text.size(), text);
        };
        char e[16], n[16];
        // East rises by 0.5 per point, while north cycles through 1000 values 0.25 apart. For i =
        // 1234 this gives 3500617.000 and 5800058.500, each 11 characters, filling columns 40 to
        // 50 and 55 to 65.
        std::snprintf(e, sizeof e, "%.3f", 3500000.0 + i * 0.5);
        std::snprintf(n, sizeof n, "%.3f", 5800000.0 + (i % 1000) * 0.25);
        put(10, std::to_string(i + 1)), put(17, names[i % 4]), put(38, "Y"), put(40, e), put(53, "X"),
            put(55, n);
        // The height goes in for points numbered 1, 11, 21 and so on, since they are numbered i +
        // 1.
        if (i % 10 == 0) put(71, "123.456");
        std::fputs((line + "\r\n").c_str(), f);
    }
    std::fclose(f);
    return path;
}

// Each iteration reads the file into a new document. Counting its polylines, arcs and lines and
// closing its windows happen with the timer paused, so only read is timed.
void Import(benchmark::State& state, const std::string& path,
            Boolean (*read)(DocWindowRecord**, const FSRef*)) {
    FSRef file;
    // An empty path means the generator could not write the file.
    if (path.empty() || FSMakeRef(path.c_str(), &file) != noErr) {
        state.SkipWithError("cannot write the file");
        return;
    }
    size_t made = 0;
    bench::ResetPeakResident();
    for (auto _ : state) {
        DocWindowRecord* doc = nullptr;
        read(&doc, &file);
        state.PauseTiming();
        // The count is reset so the counter reports the elements of the last import alone.
        made = 0;
        // Each list starts after its head record. A null document, from a failed read, counts as
        // 0.
        for (PolylineRecord* p = doc ? doc->polylineHead->next : nullptr; p != nullptr; p = p->next)
            ++made;
        for (ArcRecord* a = doc ? doc->arcHead->next : nullptr; a != nullptr; a = a->next)
            ++made;
        for (LineRecord* l = doc ? doc->lineHead->next : nullptr; l != nullptr; l = l->next)
            ++made;
        // Their windows too: an event for a window whose records are gone would read freed memory.
        while (OpenDocumentList != nullptr)
            DisposeDocumentWindow(OpenDocumentList);
        state.ResumeTiming();
    }
    state.counters["elements"] = double(made);
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    // The file is removed only after all iterations, so every iteration reads the same file.
    unlink(path.c_str());
}

void BM_ImportBinarySTL(benchmark::State& state) {
    Import(state, StlFile(), ImportBinarySTL);
}
BENCHMARK(BM_ImportBinarySTL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Name("BM_ImportBinarySTL (goal: 1,000,000 triangles under 2 s)");

void BM_ImportClaimingSTL(benchmark::State& state) {
    Import(state, ClaimingStlFile(), ImportBinarySTL);
}
BENCHMARK(BM_ImportClaimingSTL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_ImportClaimingSTL (goal: 42,949,672 claimed triangles of zeros answered within 10 s, under 1 "
           "GB)");

void BM_ImportHoleList(benchmark::State& state) {
    Import(state, HoleListFile(), ImportHoleList);
}
BENCHMARK(BM_ImportHoleList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Name("BM_ImportHoleList (goal: 100,000 holes under 1 s)");

void BM_ImportSeparatedList(benchmark::State& state) {
    Import(state, SeparatedFile(), ImportSeparatedPointList);
}
BENCHMARK(BM_ImportSeparatedList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Name("BM_ImportSeparatedList (goal: 1,000,000 points under 1 s)");

void BM_ImportSurveyList(benchmark::State& state) {
    // This is a global preference, set before the file is read, and it stays set for any benchmark
    // that runs after this one.
    GeneralPrefs.codePage = 11; // ISO 8859-1
    Import(state, SurveyFile(), ImportCNOSurveyList);
}
BENCHMARK(BM_ImportSurveyList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Name("BM_ImportSurveyList (goal: 100,000 named survey points under 2 s)");

// The document is built once, outside the timed loop. It gets 100,000 full circles on the same
// 400-column grid as the hole list, each with a text at its centre.
void BM_ExportNamedHoleList(benchmark::State& state) {
    DocWindowRecord* doc = nullptr;
    NewDocument(&doc, nullptr, 0);
    bench::Random r;
    SeekLastArc(doc);
    doc->settings->textJustification = 7;
    for (int i = 0; i < kHoles; ++i) {
        Float64 x = Float64(i % 400) * 3, y = Float64(i / 400) * 3 + r.In(0, 0.001);
        // The fourth argument cycles through 0.5 to 2.0 in steps of 0.25, following i % 7.
        AppendArcAtCursor(doc, x, y, 0.5 + (i % 7) * 0.25, 0, 360, false);
        Str255 name;
        // Builds a Pascal string: the characters go from byte 1, and the length byte comes from
        // strlen. For i = 99999, "H99999" gets the length 6.
        std::snprintf(reinterpret_cast<char*>(name + 1), 250, "H%d", i);
        name[0] = UInt8(std::strlen(reinterpret_cast<char*>(name + 1)));
        AddTextElement(doc, x, y, name, x, y, 0, false);
    }
    FSRef file;
    std::string path = TempPath("holes.fix");
    FSMakeRef(path.c_str(), &file);
    GeneralPrefs.holeListSortAxis = 1;
    for (auto _ : state)
        if (ExportHoleList(doc, &file, false) != noErr) state.SkipWithError("export failed");
    state.counters["holes"] = kHoles;
    unlink(path.c_str());
    DisposeDocumentWindow(doc);
}
BENCHMARK(BM_ExportNamedHoleList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Name("BM_ExportNamedHoleList (goal: 100,000 named circles under 1 s)");

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::StartShell(argv[0]);
    benchmark::RunSpecifiedBenchmarks();
    DisposePrivateTempFolder();
    return 0;
}
