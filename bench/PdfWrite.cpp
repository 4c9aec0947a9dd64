// A PDF of an A0 area holding 1,000,000 short lines of all line types, one of 100,000 texts kept
// as PDF text, and the lines' drawing printed through a frame tiled over 100 sheets into a PDF file:
// time, file size and peak memory. The same pages through Qt's PDF writer run beside ours as the
// reference (only here; the program has no such path).
#include "BenchDrawings.h"
#include "Files/PdfOutput.h"
#include "Files/PrintRecords.h"
#include "Files/Printing.h"
#include "Model/LayersFrames.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"
#include "Platform/PlatformWindowInternal.h"
#include "View/ContentPasses.h"

#include <QPageSize>
#include <QPdfWriter>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DocWindowRecord* gLines = nullptr;
DocWindowRecord* gTexts = nullptr;

std::string TempPath(const char* name) {
    FSRef folder;
    GetPrivateTempFolder(&folder);
    return std::string(folder.path) + "/" + name + ".pdf";
}

void WritePdf(benchmark::State& state, DocWindowRecord* doc, const char* name, int count) {
    FSRef file;
    std::string path = TempPath(name);
    FSMakeRef(path.c_str(), &file);
    bench::ResetPeakResident();
    double before = bench::PeakResidentMB();
    for (auto _ : state)
        if (DrawingToPDF(doc, false, 0, 0, bench::kSheetWidth, bench::kSheetHeight, &file) != noErr)
            state.SkipWithError("PDF failed");
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["elements"] = count;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.counters["startRSS_MB"] = before;
    unlink(path.c_str());
}

// The area's page drawn by the same output pass into Qt's PDF writer (at its own deflate level).
void WriteQtPdf(benchmark::State& state, DocWindowRecord* doc, const char* name, int count) {
    const std::string path = TempPath(name);
    bench::ResetPeakResident();
    double before = bench::PeakResidentMB();
    Float64 resX, resY;
    PDFScaling s;
    SetupPDFScaling(doc, &resX, &resY, 0, 0, bench::kSheetWidth, bench::kSheetHeight, &s);
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(s.pageWidth, s.pageHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CGContextRef ctx = PlatformCreateCGContext(&writer, s.pageWidth, s.pageHeight);
        SetOutputTransform(doc, ctx, s.left, s.bottom, s.right, s.top, s.scaleX, s.scaleY, s.scaleX);
        DrawDrawingWithProgress(doc, 0, 100);
        ClearOutputTransform(doc);
        if (CGContextRelease(ctx) != noErr) state.SkipWithError("Qt's PDF failed");
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["elements"] = count;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.counters["startRSS_MB"] = before;
    unlink(path.c_str());
}

DocWindowRecord* Lines() {
    if (gLines == nullptr) {
        NewDocument(&gLines, nullptr, 0);
        bench::FillDrawing(gLines, bench::Scaled(1000000), 0, 0);
    }
    return gLines;
}

DocWindowRecord* Texts() {
    if (gTexts == nullptr) {
        NewDocument(&gTexts, nullptr, 0);
        bench::FillDrawing(gTexts, 0, 0, bench::Scaled(100000));
    }
    return gTexts;
}

void BM_QtPdfOfAMillionLines(benchmark::State& state) {
    WriteQtPdf(state, Lines(), "qt-lines", bench::Scaled(1000000));
    state.SetLabel("reference");
}
BENCHMARK(BM_QtPdfOfAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QtPdfOf100000Texts(benchmark::State& state) {
    WriteQtPdf(state, Texts(), "qt-texts", bench::Scaled(100000));
    state.SetLabel("reference");
}
BENCHMARK(BM_QtPdfOf100000Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfOfAMillionLines(benchmark::State& state) {
    WritePdf(state, Lines(), "lines", bench::Scaled(1000000));
    state.SetLabel("goal <= 0.8 s, 24 MB, 60 MB above the drawing");
}
BENCHMARK(BM_PdfOfAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfOf100000Texts(benchmark::State& state) {
    WritePdf(state, Texts(), "texts", bench::Scaled(100000));
    state.SetLabel("goal <= 0.6 s, 60 MB above the drawing");
}
BENCHMARK(BM_PdfOf100000Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole A0 sheet of lines enlarged 2.34 times onto 10 x 10 sheets of A4 landscape (printable
// 806 x 559 points) with header, footer and corner marks, printed with the job given.
void PrintTiledFrame(benchmark::State& state, PrintJobSetup job) {
    const int lines = bench::Scaled(1000000);
    DocWindowRecord* doc = Lines();
    Str255 name;
    CStrToPStr(name, 256, "Sheet");
    CStrToPStr(doc->drawing->headerFooter.texts[0], 256, "&p");
    CStrToPStr(doc->drawing->headerFooter.texts[5], 256, "Page &# of &+");
    PrintCornerMarks(doc->settings) = 1;
    if (!NewFrameFromRect(doc, 0, 0, 0, bench::kSheetWidth, bench::kSheetHeight, name)) {
        state.SkipWithError("no frame");
        return;
    }
    FrameRecord** slot = &doc->drawing->frames;
    while ((*slot)->next != nullptr)
        slot = &(*slot)->next;
    FrameRecord* frame = *slot;
    PageFormatData landscape = DefaultPageFormat();
    landscape.orientation = 2;
    std::swap(landscape.paperWidth, landscape.paperHeight);
    landscape.paperRect = Rect{-18, -18, 577, 824};
    landscape.pageRect = Rect{0, 0, 559, 806};
    frame->pageFormat = NewPageFormatHandle(landscape);
    frame->scaleX = frame->scaleY = 6.64; // points per millimetre
    UpdateFramePaper(frame);
    const SInt32 pages = CountTiledPages(frame);
    job.copies = 1;
    job.firstPage = 1;
    job.lastPage = 0x7FFFFFFF;
    bench::ResetPeakResident();
    double before = bench::PeakResidentMB();
    if (pages != 100) state.SkipWithError("the frame does not give 100 sheets");
    for (auto _ : state)
        if (PrintPages(doc, frame, job) != noErr) state.SkipWithError("printing failed");
    struct stat st {};
    if (!job.outputFile.empty() && stat(job.outputFile.c_str(), &st) == 0)
        state.counters["file MB"] = double(st.st_size) / 1e6;
    state.counters["sheets"] = pages;
    state.counters["elements"] = lines;
    state.counters["peakRSS_MB"] = bench::PeakResidentMB();
    state.counters["startRSS_MB"] = before;
    if (!job.outputFile.empty()) unlink(job.outputFile.c_str());
    *slot = nullptr;
    DisposeFrameRecord(&frame);
}

void BM_FrameTiledOver100SheetsIntoPdf(benchmark::State& state) {
    PrintJobSetup job{};
    job.outputFile = TempPath("tiled");
    PrintTiledFrame(state, job);
    state.SetLabel("goal <= 2 s, 60 MB above the drawing");
}
BENCHMARK(BM_FrameTiledOver100SheetsIntoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same job to the CUPS printer DRAFTWERK_BENCH_PRINTER (at CUPS_SERVER or the system's own), timed
// until the print service has taken it; a stopped queue keeps its processing out of the figure.
void BM_FrameTiledOver100SheetsToPrinter(benchmark::State& state) {
    const char* printer = std::getenv("DRAFTWERK_BENCH_PRINTER");
    if (printer == nullptr) {
        state.SkipWithError("set DRAFTWERK_BENCH_PRINTER to a CUPS queue");
        return;
    }
    PrintJobSetup job{};
    job.printerName = printer;
    PrintTiledFrame(state, job);
    state.SetLabel("reference: Print to File (PDF) of the same job");
}
BENCHMARK(BM_FrameTiledOver100SheetsToPrinter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::StartShell(argv[0]);
    benchmark::RunSpecifiedBenchmarks();
    if (gLines != nullptr) DisposeDocumentRecords(gLines);
    if (gTexts != nullptr) DisposeDocumentRecords(gTexts);
    DisposePrivateTempFolder();
    return 0;
}
