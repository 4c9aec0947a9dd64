// Printing frames: the page grid (one tile size for the count and the pass), the refusals of frames
// and papers that give no page, fit to page, header and footer texts, frames printed into PDF, and
// printer jobs through a private CUPS scheduler.

#include "FilesFixture.h"
#include "GuiHarness.h"
#include "PrivateCupsd.h"
#include "TestSupport.h"

#include "Files/PrintRecords.h"
#include "Files/Printing.h"
#include "Model/DocSettings.h"
#include "Model/ElementRecords.h"
#include "Model/ElementLists.h"
#include "Model/Dimensions.h"
#include "Model/LayersFrames.h"
#include "View/ElementDrawing.h"
#include "View/ZoomExtents.h"
#include "Platform/AppResources.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class PrintingTest : public FilesTest {
  protected:
    void TearDown() override {
        for (FrameRecord* f : frames_) {
            DisposeHandle(f->pageFormat);
            DisposeHandle(f->printSettings); // stored by the print dialog
            delete f;
        }
        ClosePrintSession();
        FilesTest::TearDown();
    }
    // A frame on A4 portrait with quarter-inch margins (printable 559 x 806 points), scale 1 point a
    // millimetre, world rectangle (x0, y0)-(x1, y1).
    FrameRecord* Frame(Float64 x0, Float64 y0, Float64 x1, Float64 y1, const char* name = "Plan") {
        auto* f = new FrameRecord{};
        frames_.push_back(f);
        CStrToPStr(f->name, 256, name);
        f->kind = 2;
        f->scale = 25.4 / 72;
        f->scaleX = f->scaleY = 1;
        f->rect[0] = x0, f->rect[1] = y0, f->rect[2] = x1, f->rect[3] = y1;
        f->pageFormat = NewPageFormatHandle(DefaultPageFormat());
        UpdateFramePaper(f);
        return f;
    }
    std::vector<FrameRecord*> frames_;
};

std::string Shell(const std::string& command) {
    return CommandOutput(command);
}

bool HavePdfTools() {
    return !Shell("command -v pdfinfo pdftotext qpdf").empty();
}

// A line of the drawing from (x0, y) to (x1, y).
void LineAcross(DocWindowRecord* doc, Float64 x0, Float64 x1, Float64 y) {
    SeekLastLine(doc);
    AppendLineAtCursor(doc, x0, y, x1, y, false);
}

std::string Message(SInt16 n) {
    return (*FindStringList(kPrintMessageList))[size_t(n - 1)];
}

TEST_F(PrintingTest, PaperOfTheStoredFormatTurnsOnceWithTheOrientation) {
    FrameRecord* f = Frame(0, 0, 10, 10);
    EXPECT_EQ(f->printableRect.top, 18);
    EXPECT_EQ(f->printableRect.left, 18);
    EXPECT_EQ(f->printableRect.bottom, 824);
    EXPECT_EQ(f->printableRect.right, 577);
    EXPECT_EQ(f->paperRect.bottom, 842);
    EXPECT_EQ(f->paperRect.right, 595);

    // Landscape, stored as the sheet lies, margins as seen on the turned sheet.
    PrintPageSetup page{595, 842, 2, 10, 20, 30, 40};
    Rect area, sheet;
    GetPaperRect(nullptr, page, &area);
    GetPaperSize(nullptr, page, &sheet);
    EXPECT_EQ(sheet.bottom, 595);
    EXPECT_EQ(sheet.right, 842);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.bottom, 595 - 30);
    EXPECT_EQ(area.right, 842 - 40);
    Handle h = NewPageFormatHandle(DefaultPageFormat());
    StorePageSetup(page, &h);
    PrintPageSetup back = PageSetupOfHandle(h);
    DisposeHandle(h);
    EXPECT_EQ(back.orientation, 2);
    EXPECT_DOUBLE_EQ(back.paperWidth, 595);
    EXPECT_DOUBLE_EQ(back.paperHeight, 842);
    EXPECT_DOUBLE_EQ(back.marginLeft, 20);
    EXPECT_DOUBLE_EQ(back.marginBottom, 30);
}

TEST_F(PrintingTest, TilesCoverTheFrameColumnByColumnFromTheBottomLeft) {
    const Float64 pw = 559, ph = 806;
    struct Case {
        Float64 w, h;
        SInt32 pages;
    } cases[] = {{100, 100, 1},   {2.5 * pw, ph, 3}, {2 * pw, 2 * ph, 4}, {pw + 1, ph, 1},
                 {pw + 2, ph, 1}, {595 + 2, ph, 2},  {595.28, 841.89, 1}}; // the last a frame of the sheet's
                                                                           // own size, 210 x 297 mm
    for (const Case& c : cases) {
        FrameRecord* f = Frame(1000, 2000, 1000 + c.w, 2000 + c.h);
        EXPECT_EQ(CountTiledPages(f), c.pages) << c.w << " x " << c.h;
    }
    // A small frame is centred on its one sheet.
    PageTiles t;
    ASSERT_TRUE(ComputePageTiles(Frame(1000, 2000, 1100, 2100), &t));
    EXPECT_DOUBLE_EQ(t.left, 1000 - (pw - 100) / 2);
    EXPECT_DOUBLE_EQ(t.bottom, 2000 - (ph - 100) / 2);
    // 2 x 2 sheets: 1, 2 up the left column, 3, 4 up the right one.
    ASSERT_TRUE(ComputePageTiles(Frame(0, 0, 2 * pw, 2 * ph), &t));
    const Float64 corners[4][2] = {{0, 0}, {0, ph}, {pw, 0}, {pw, ph}};
    for (SInt32 p = 1; p <= 4; ++p) {
        Float64 left, bottom;
        TileCorner(t, p, &left, &bottom);
        EXPECT_DOUBLE_EQ(left, corners[p - 1][0]) << p;
        EXPECT_DOUBLE_EQ(bottom, corners[p - 1][1]) << p;
    }
}

TEST_F(PrintingTest, NoPageForEmptySidesScalesOrFrames) {
    const Float64 nan = std::numeric_limits<Float64>::quiet_NaN();
    const Float64 inf = std::numeric_limits<Float64>::infinity();
    FrameRecord* f = Frame(0, 0, 100, 100);
    const Rect good = f->printableRect;
    f->printableRect.right = f->printableRect.left;
    EXPECT_EQ(CountTiledPages(f), 0);
    f->printableRect = Rect{10, 10, 5, 100};
    EXPECT_EQ(CountTiledPages(f), 0);
    f->printableRect = good;
    for (Float64 s : {0.0, -1.0, nan, inf}) {
        f->scaleX = s;
        EXPECT_EQ(CountTiledPages(f), 0) << s;
    }
    f->scaleX = 1;
    f->rect[2] = f->rect[0]; // no width: a line still prints
    EXPECT_EQ(CountTiledPages(f), 1);
    f->rect[3] = f->rect[1]; // nor height
    EXPECT_EQ(CountTiledPages(f), 0);
    f->rect[3] = 100;
    f->rect[2] = 1e300; // would take endless sheets
    EXPECT_EQ(CountTiledPages(f), kMaxPrintPages + 1);
}

TEST_F(PrintingTest, FitToPageGivesFiniteScalesAndRefusesAnEmptyFrame) {
    FrameRecord* f = Frame(0, 0, 2 * 559, 100);
    ASSERT_TRUE(FitFrameToPage(f));
    EXPECT_DOUBLE_EQ(f->scaleX, 0.5);
    EXPECT_DOUBLE_EQ(f->scaleY, 0.5);
    EXPECT_EQ(CountTiledPages(f), 1);
    FrameRecord* line = Frame(0, 0, 0, 403); // only a height
    ASSERT_TRUE(FitFrameToPage(line));
    EXPECT_DOUBLE_EQ(line->scaleY, 2);
    FrameRecord* dot = Frame(5, 5, 5, 5);
    EXPECT_FALSE(FitFrameToPage(dot));
    EXPECT_EQ(dot->scaleX, 1);
    EXPECT_EQ(dot->scaleY, 1);
}

TEST_F(PrintingTest, CenterFrameOnPaperKeepsTheCentreOfOnePageFrames) {
    DocWindowRecord* doc = NewDoc();
    FrameRecord* f = Frame(0, 0, 100, 50);
    f->kind = 1;
    f->scaleX = f->scaleY = 2;
    CenterFrameOnPaper(doc, f);
    EXPECT_DOUBLE_EQ(f->rect[0], 50 - 559 / 4.0);
    EXPECT_DOUBLE_EQ(f->rect[2], 50 + 559 / 4.0);
    EXPECT_DOUBLE_EQ(f->rect[1], 25 - 806 / 4.0);
    EXPECT_DOUBLE_EQ(f->rect[3], 25 + 806 / 4.0);
    EXPECT_TRUE(doc->drawing->changed);
    FrameRecord* other = Frame(0, 0, 100, 50);
    CenterFrameOnPaper(doc, other);
    EXPECT_EQ(other->rect[2], 100);
}

TEST_F(PrintingTest, HeaderCodesExpand) {
    DocWindowRecord* doc = NewDoc();
    FrameRecord* f = Frame(0, 0, 10, 10, "Ground floor");
    for (int layer = 0; layer < kLayerCount; ++layer)
        SetLayerVisible(doc->layerVisible, SInt16(layer), true);
    EXPECT_EQ(LayerRangeText(doc), "0-1023");
    for (int layer = 0; layer < kLayerCount; ++layer)
        SetLayerVisible(doc->layerVisible, SInt16(layer), (layer >= 1 && layer <= 5) || layer == 7);
    EXPECT_EQ(LayerRangeText(doc), "1-5, 7");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a&xb", "ab"},
                 {"end&", "end&"},
                 {"&&p", "&p"},
                 {"&p", "Ground floor"},
                 {"&# of &+", "2 of 3"},
                 {"Layers &l", "Layers 1-5, 7"},
                 {"&f&g", ""}};
    for (const Case& c : cases) {
        Str255 text;
        CStrToPStr(text, 256, c.in);
        EXPECT_EQ(ExpandHeaderText(doc, f, text, 2, 3), c.out) << c.in;
    }
    doc->drawing->hasFile = true;
    std::strcpy(doc->drawing->file.path, "/home/anna/plans/house.dwk");
    CStrToPStr(doc->drawing->documentName, 256, "house.dwk");
    Str255 text;
    CStrToPStr(text, 256, "&f at &g");
    EXPECT_EQ(ExpandHeaderText(doc, f, text, 1, 1), "house.dwk at /home/anna/plans/house.dwk");
}

class PrintIntoPdf : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo, pdftotext and qpdf are needed";
        EnsureTestApplication();
        doc = NewDoc();
        CStrToPStr(doc->drawing->headerFooter.texts[0], 256, "&p");
        CStrToPStr(doc->drawing->headerFooter.texts[5], 256, "Page &# of &+");
        job.copies = 1;
        job.firstPage = 1;
        job.lastPage = 0x7FFFFFFF;
        job.outputFile = MakeTestFolder("printing") + "/out.pdf";
        std::remove(job.outputFile.c_str());
    }
    std::string Info() { return Shell("pdfinfo '" + job.outputFile + "' 2>&1"); }
    std::string Text() { return Shell("pdftotext -layout '" + job.outputFile + "' - 2>&1"); }
    DocWindowRecord* doc = nullptr;
    PrintJobSetup job{};
};

TEST_F(PrintIntoPdf, EverySheetIsCountedAndNumbered) {
    FrameRecord* f = Frame(0, 0, 2.5 * 559, 806, "West wall");
    LineAcross(doc, 0, 2.5 * 559, 400);
    ASSERT_EQ(PrintPages(doc, f, job), noErr);
    EXPECT_NE(Info().find("Pages:           3"), std::string::npos) << Info();
    EXPECT_NE(Info().find("595 x 842 pts"), std::string::npos) << Info();
    std::string text = Text();
    for (const char* s : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "West wall"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_NE(Shell("qpdf --check '" + job.outputFile + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
}

// A job whose file cannot be written in full (a full disk) or at all (a read-only folder) fails, says
// why with the system's error text, as every writer does, keeps the file that was there and leaves
// no part of the new one beside it.
TEST_F(PrintIntoPdf, AFailedWriteSaysWhyKeepsTheOldFileAndLeavesNoPart) {
    FrameRecord* f = Frame(0, 0, 2.5 * 559, 806);
    const std::string folder = job.outputFile.substr(0, job.outputFile.rfind('/'));
    WriteFileBytes(job.outputFile, {'o', 'l', 'd'});
    struct Case {
        SInt64 budget; // -1: the folder is read-only
        const char* told;
    };
    for (const Case& c : {Case{0, "The disk is full."}, Case{500, "The disk is full."}, Case{-1, "denied"}}) {
        ClearRecordedAlerts();
        FSFaultInjection faults;
        faults.writeBudget = c.budget;
        FSSetFaultInjection(faults);
        {
            WithoutPermissionOverride noOverride;
            if (c.budget < 0) chmod(folder.c_str(), 0555);
            EXPECT_NE(PrintPages(doc, f, job), noErr) << c.budget;
            chmod(folder.c_str(), 0755);
        }
        FSClearFaultInjection();
        EXPECT_EQ(ReadFileBytes(job.outputFile), (std::vector<UInt8>{'o', 'l', 'd'})) << c.budget;
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.pdf"});
        ASSERT_EQ(RecordedAlerts().size(), 1u) << c.budget;
        EXPECT_NE(RecordedAlerts()[0].params[0].find(c.told), std::string::npos)
            << RecordedAlerts()[0].params[0];
    }
}

TEST_F(PrintIntoPdf, PageRangeChoosesSheetsAndAMissedRangePrintsNothing) {
    FrameRecord* f = Frame(0, 0, 2.5 * 559, 806);
    job.firstPage = job.lastPage = 2;
    ASSERT_EQ(PrintPages(doc, f, job), noErr);
    EXPECT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    EXPECT_NE(Text().find("Page 2 of 3"), std::string::npos);
    std::remove(job.outputFile.c_str());
    job.firstPage = 4, job.lastPage = 9;
    EXPECT_EQ(PrintPages(doc, f, job), noErr);
    EXPECT_FALSE(FileExists(job.outputFile));
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(PrintIntoPdf, FramesGivingNoPageAreRefusedWithAMessage) {
    FrameRecord* dot = Frame(5, 5, 5, 5);
    EXPECT_NE(PrintPages(doc, dot, job), noErr);
    PrintFitToPage(doc->settings) = 1;
    EXPECT_NE(PrintPages(doc, dot, job), noErr);
    PrintFitToPage(doc->settings) = 0;
    FrameRecord* huge = Frame(0, 0, 1e12, 1e12);
    EXPECT_NE(PrintPages(doc, huge, job), noErr);
    EXPECT_FALSE(FileExists(job.outputFile));
    std::vector<std::string> shown;
    for (const AlertRecord& a : RecordedAlerts())
        shown.push_back(a.params[0]);
    EXPECT_EQ(shown, (std::vector<std::string>{Message(2), Message(2), Message(3)}));
}

TEST_F(PrintIntoPdf, CornerMarksOnlyOnJobsOfSeveralSheets) {
    PrintCornerMarks(doc->settings) = 1;
    FrameRecord* one = Frame(0, 0, 100, 100);
    ASSERT_EQ(PrintPages(doc, one, job), noErr);
    std::string single = Shell("pdftoppm -r 20 -gray -f 1 -l 1 '" + job.outputFile + "' | md5sum");
    PrintCornerMarks(doc->settings) = 0;
    ASSERT_EQ(PrintPages(doc, one, job), noErr);
    EXPECT_EQ(Shell("pdftoppm -r 20 -gray -f 1 -l 1 '" + job.outputFile + "' | md5sum"), single);
    FrameRecord* two = Frame(0, 0, 2 * 559, 100);
    ASSERT_EQ(PrintPages(doc, two, job), noErr);
    std::string plain = Shell("pdftoppm -r 20 -gray -f 1 -l 1 '" + job.outputFile + "' | md5sum");
    PrintCornerMarks(doc->settings) = 1;
    ASSERT_EQ(PrintPages(doc, two, job), noErr);
    EXPECT_NE(Shell("pdftoppm -r 20 -gray -f 1 -l 1 '" + job.outputFile + "' | md5sum"), plain);
}

} // namespace

namespace {

class PrintThroughDialog : public PrintIntoPdf {
  protected:
    void SetUp() override {
        PrintIntoPdf::SetUp();
        if (IsSkipped()) return;
        SetPrintDialogResponder([this](PrintJobSetup* j, PrintPageSetup*) {
            ++dialogs;
            rangeOffered = {j->firstPage, j->lastPage};
            if (cancel) return kPMCancel;
            j->outputFile = job.outputFile;
            j->firstPage = first;
            return OSStatus(noErr);
        });
    }
    void TearDown() override {
        SetPrintDialogResponder(nullptr);
        PrintIntoPdf::TearDown();
    }
    int dialogs = 0;
    bool cancel = false;
    SInt32 first = 1;
    std::pair<SInt32, SInt32> rangeOffered;
};

TEST_F(PrintThroughDialog, FramePrintsAtItsScaleAndKeepsTheAnswers) {
    FrameRecord* f = Frame(0, 0, 400, 100);
    f->scale = 1; // 400 mm at 1:1 take three sheets across
    LineAcross(doc, 0, 400, 50);
    first = 2;
    ASSERT_EQ(PrintFrameWithDialog(doc, f), noErr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(rangeOffered, (std::pair<SInt32, SInt32>{1, 3}));
    EXPECT_NE(Info().find("Pages:           2"), std::string::npos) << Info();
    EXPECT_EQ(PrintSettingsOf(f->printSettings).firstPage, 2);
    DisposeHandle(f->printSettings);
    f->printSettings = nullptr;

    std::remove(job.outputFile.c_str());
    cancel = true;
    EXPECT_EQ(PrintFrameWithDialog(doc, f), kPMCancel);
    EXPECT_FALSE(FileExists(job.outputFile));
}

TEST_F(PrintThroughDialog, WholeDrawingRemovesOnlyItsOwnFrameOnEveryPath) {
    LineRecord* l = NewLineRecord();
    l->x2 = 150, l->y2 = 100, l->pen = 1, l->penBlock.penWidth100 = 25;
    l->next = doc->lineHead->next;
    doc->lineHead->next = l;
    Str255 name;
    CStrToPStr(name, 256, "==all==");
    ASSERT_TRUE(NewFrameFromRect(doc, 0, 0, 0, 10, 10, name)); // the user's, of that name
    FrameRecord* users = doc->drawing->frames;
    ASSERT_EQ(PrintAllPages(doc), noErr);
    EXPECT_EQ(rangeOffered.second, 1);
    EXPECT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    EXPECT_EQ(doc->drawing->frames, users);
    EXPECT_EQ(users->next, nullptr);
    // The line runs through the middle of the printable area.
    std::string pgm = Shell("pdftoppm -r 72 -gray -x 295 -y 419 -W 5 -H 5 '" + job.outputFile + "'");
    ASSERT_GE(pgm.size(), 25u);
    UInt8 darkest = 255;
    for (size_t i = pgm.size() - 25; i < pgm.size(); ++i)
        darkest = std::min<UInt8>(darkest, UInt8(pgm[i]));
    EXPECT_LT(darkest, 160);
    cancel = true;
    EXPECT_EQ(PrintAllPages(doc), kPMCancel);
    EXPECT_EQ(users->next, nullptr);
}

// A plate whose dimensions stand below and right of it, clear of its lines: the whole drawing prints
// their dimension lines, extension lines and arrows, not only their texts.
TEST_F(PrintThroughDialog, WholeDrawingPrintsEveryDimensionLineAndArrow) {
    for (Str255& t : doc->drawing->headerFooter.texts)
        t[0] = 0;
    InstallViewDrawingHooks();
    DocSettings* s = doc->settings;
    s->flag248 = 1; // filled arrowheads
    for (Float64& w : s->penWidths)
        w = 0.5;
    for (const auto& [x0, y0, x1, y1] :
         {std::array<Float64, 4>{0, 0, 80, 0}, {80, 0, 80, 40}, {80, 40, 0, 40}, {0, 40, 0, 0}}) {
        SeekLastLine(doc);
        AppendLineAtCursor(doc, x0, y0, x1, y1, false);
    }
    const Str255 none = {0};
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 80, 0, 40, -15, none, none, none), nullptr);
    ASSERT_NE(CreateVerticalDimension(doc, 80, 0, 80, 40, 95, 20, none, none, none), nullptr);
    Float64 e[4];
    ASSERT_TRUE(DrawingExtents(doc, 0, true, 0, e));
    ASSERT_EQ(PrintAllPages(doc), noErr);
    ASSERT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    // 288 pixels an inch; the page, the size of the extents, centred in the printable area.
    const int dpi = 288;
    const std::string pgm =
        Shell("pdftoppm -r " + std::to_string(dpi) + " -gray -f 1 -l 1 '" + job.outputFile + "'");
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &consumed), 3);
    const size_t start = size_t(consumed) + 1;
    ASSERT_GE(pgm.size(), start + size_t(width) * size_t(height));
    const Float64 pt = 72 / 25.4, px = dpi / 72.0;
    const Float64 left = 18 + (559 - (e[2] - e[0]) * pt) / 2, top = 18 + (806 - (e[3] - e[1]) * pt) / 2;
    auto dark = [&](Float64 x, Float64 y) {
        const int c = int(std::lround((left + (x - e[0]) * pt) * px)),
                  r = int(std::lround((top + (e[3] - y) * pt) * px));
        return c >= 0 && r >= 0 && c < width && r < height &&
               UInt8(pgm[start + size_t(r) * size_t(width) + size_t(c)]) < 128;
    };
    // Along the dimension lines (y = -15 below, x = 95 to the right), and across each arrowhead 2.5 mm
    // back from its tip, where it is 1.3 mm wide.
    int below = 0, right = 0;
    for (Float64 t = 4; t <= 76; t += 1)
        below += dark(t, -15);
    for (Float64 t = 4; t <= 36; t += 1)
        right += dark(95, t);
    EXPECT_EQ(below, 73);
    EXPECT_EQ(right, 33);
    for (const auto& [x, y, dx, dy] : {std::array<Float64, 4>{2.5, -15, 0, 0.5},
                                       {77.5, -15, 0, 0.5},
                                       {95, 2.5, 0.5, 0},
                                       {95, 37.5, 0.5, 0}})
        EXPECT_TRUE(dark(x - dx, y - dy) && dark(x + dx, y + dy)) << "arrow at " << x << "," << y;
    // The extension lines run on 2 mm past the dimension lines.
    EXPECT_TRUE(dark(0, -16.5) && dark(80, -16.5));
    EXPECT_TRUE(dark(96.5, 0) && dark(96.5, 40));
}

// A sheet of a PDF as a grey raster at 72 pixels an inch (one pixel a point).
struct Sheet {
    int width = 0, height = 0;
    std::vector<UInt8> pixels;
    bool Dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[size_t(y) * size_t(width) + size_t(x)] < 160;
    }
    int DarkCount() const {
        return int(std::count_if(pixels.begin(), pixels.end(), [](UInt8 v) { return v < 160; }));
    }
};

Sheet SheetOf(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string pgm = Shell("pdftoppm -r 72 -gray -f " + n + " -l " + n + " '" + pdf + "'");
    Sheet s;
    int maxValue = 0, consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &s.width, &s.height, &maxValue, &consumed) != 3) return {};
    const size_t start = size_t(consumed) + 1, size = size_t(s.width) * size_t(s.height);
    if (pgm.size() < start + size) return {};
    s.pixels.assign(pgm.begin() + long(start), pgm.begin() + long(start + size));
    return s;
}

// No sheet is sent blank: a frame of the sheet's own size (210 x 297 mm on A4, larger than the
// printable area) prints on one sheet, its margins clipped; of a frame tiled over six sheets only the
// two that hold elements are sent, keeping their numbers; an empty frame still gives its one sheet.
TEST_F(PrintIntoPdf, NoBlankSheetsFromSheetSizedFramesOrEmptyTiles) {
    for (Str255& t : doc->drawing->headerFooter.texts)
        t[0] = 0;
    CStrToPStr(doc->drawing->headerFooter.texts[5], 256, "Page &# of &+");
    FrameRecord* a4 = Frame(0, 0, 210, 297);
    a4->scaleX = a4->scaleY = 72 / 25.4;
    LineAcross(doc, 0, 210, 148.5);                                  // from edge to edge through the middle
    SetAlertResponder([](const AlertRecord&) { return SInt16(3); }); // print it cut by the margins
    ASSERT_EQ(PrintPages(doc, a4, job), noErr);
    SetAlertResponder(nullptr);
    ASSERT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    const Sheet sheet = SheetOf(job.outputFile, 1);
    int inked = 0;
    for (int x = 0; x < sheet.width; ++x)
        inked += sheet.Dark(x, 421) || sheet.Dark(x, 420) || sheet.Dark(x, 422);
    EXPECT_GE(inked, 555); // the printable width, clipped at the margins
    EXPECT_LE(inked, 561);

    LineAcross(doc, 1000, 1100, 100);  // sheet 1, bottom left
    LineAcross(doc, 2200, 2300, 1000); // sheet 6, top right
    FrameRecord* wide = Frame(1000, 0, 1000 + 2.5 * 559, 1.5 * 806);
    ASSERT_EQ(CountTiledPages(wide), 6);
    ASSERT_EQ(PrintPages(doc, wide, job), noErr);
    EXPECT_NE(Info().find("Pages:           2"), std::string::npos) << Info();
    const std::string text = Text();
    EXPECT_NE(text.find("Page 1 of 6"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 6 of 6"), std::string::npos) << text;
    for (int n = 1; n <= 2; ++n)
        EXPECT_GT(SheetOf(job.outputFile, n).DarkCount(), 100) << n;

    FrameRecord* empty = Frame(5000, 5000, 5000 + 2 * 559, 5000 + 806);
    ASSERT_EQ(PrintPages(doc, empty, job), noErr);
    EXPECT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    EXPECT_NE(Text().find("Page 1 of 2"), std::string::npos) << Text();
}

// A frame of its sheet's size (210 x 297 mm on A4) with ink in the printer's margins: the user is
// asked before anything goes out, and the page prints reduced and whole, cut by the margins as asked,
// or not at all. Without ink there, nothing is asked.
TEST_F(PrintIntoPdf, InkInThePrintersMarginsIsNotLeftOutUnasked) {
    for (Str255& t : doc->drawing->headerFooter.texts)
        t[0] = 0;
    FrameRecord* a4 = Frame(0, 0, 210, 297, "Ground floor");
    a4->scaleX = a4->scaleY = 72 / 25.4;
    LineAcross(doc, 60, 150, 148.5); // in the middle: never asked about
    ASSERT_EQ(PrintPages(doc, a4, job), noErr);
    EXPECT_TRUE(RecordedAlerts().empty());

    SeekLastLine(doc);
    AppendLineAtCursor(doc, 2, 100, 2, 200, false); // 2 mm inside the frame's left edge
    AppendLineAtCursor(doc, 0, 0, 210, 297, false); // a diagonal, its ends in the margins
    // The left line lies 5.7 points from the sheet's edge: printed reduced, cut off as it is.
    auto leftLineInk = [&] {
        const Sheet s = SheetOf(job.outputFile, 1);
        int n = 0;
        for (int y = 350; y < 490; ++y)
            for (int x = 0; x < 40; ++x)
                n += s.Dark(x, y);
        return n;
    };
    const struct {
        SInt16 answer;
        OSStatus result;
        bool leftLinePrinted;
    } cases[] = {{1, noErr, true}, {3, noErr, false}, {2, kPMCancel, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::remove(job.outputFile.c_str());
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return c.answer; });
        EXPECT_EQ(PrintPages(doc, a4, job), c.result);
        SetAlertResponder(nullptr);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].params[0], "Ground floor");
        EXPECT_EQ(RecordedAlerts()[0].params[1], "93"); // 559 of 595 points across
        if (c.result != noErr) {
            EXPECT_FALSE(FileExists(job.outputFile));
            continue;
        }
        EXPECT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
        EXPECT_EQ(leftLineInk() > 50, c.leftLinePrinted) << leftLineInk();
    }
}

// The page frame of a placed page: A4 portrait's printable area at the frame's scale (one point a
// millimetre), the drawing in its upper half and partly beyond its top edge.
class PrintPlacedPage : public PrintThroughDialog {
  protected:
    void SetUp() override {
        PrintThroughDialog::SetUp();
        if (IsSkipped()) return;
        for (Str255& t : doc->drawing->headerFooter.texts)
            t[0] = 0;
        SeekLastLine(doc);
        AppendLineAtCursor(doc, 50, 500, 300, 1000, false);
        SeekLastArc(doc);
        AppendArcAtCursor(doc, 300, 780, 60, 0, 360, false);
        AppendArcAtCursor(doc, 150, 600, 20, 0, 360, false);
        page = Frame(0, 0, 559, 806);
        page->kind = 1;
        SetPrintDialogResponder([this](PrintJobSetup* j, PrintPageSetup* p) {
            j->outputFile = job.outputFile;
            if (sheet.paperWidth > 0) *p = sheet;
            return OSStatus(noErr);
        });
        SetAlertResponder([this](const AlertRecord& a) {
            asked.push_back(a.params[0]);
            return SInt16(reduce ? 2 : 1);
        });
    }
    void TearDown() override {
        SetAlertResponder(nullptr);
        PrintThroughDialog::TearDown();
    }
    FrameRecord* page = nullptr;
    PrintPageSetup sheet{};
    bool reduce = true;
    std::vector<std::string> asked;
};

// On a sheet of the other orientation the page prints turned a quarter, whole, at its scale and on
// one sheet: the very picture of the page on its own sheet, turned. The frame keeps its own sheet.
TEST_F(PrintPlacedPage, OnASheetOfTheOtherOrientationThePagePrintsTurnedOnOneSheet) {
    ASSERT_EQ(PrintFrameWithDialog(doc, page), noErr);
    ASSERT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
    const Sheet upright = SheetOf(job.outputFile, 1);
    ASSERT_EQ(upright.width, 595);
    ASSERT_GT(upright.DarkCount(), 200);

    sheet = PrintPageSetup{595, 842, 2, 18, 18, 18, 18};
    ASSERT_EQ(PrintFrameWithDialog(doc, page), noErr);
    EXPECT_TRUE(asked.empty());
    // No sheet holds nothing of the page (a sheet of the clip alone).
    const int sheets = std::atoi(Shell("pdfinfo '" + job.outputFile + "' | sed -n 's/^Pages: *//p'").c_str());
    for (int n = 1; n <= sheets; ++n)
        EXPECT_GT(SheetOf(job.outputFile, n).DarkCount(), 0) << "sheet " << n << " is blank";
    EXPECT_EQ(sheets, 1);
    EXPECT_NE(Info().find("842 x 595 pts"), std::string::npos) << Info();
    const Sheet turned = SheetOf(job.outputFile, 1);
    ASSERT_EQ(turned.width, 842);
    // Point (x, y) of the upright sheet (y down) lies at (y, 595 - x) of the turned one.
    int found = 0, dark = 0;
    for (int y = 0; y < upright.height; ++y)
        for (int x = 0; x < upright.width; ++x) {
            if (!upright.Dark(x, y)) continue;
            ++dark;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = turned.Dark(y + dx, 595 - x + dy);
            found += near;
        }
    EXPECT_GE(found, dark * 98 / 100) << found << " of " << dark;
    EXPECT_NEAR(turned.DarkCount(), dark, dark / 20);
    // The sheet was this print's: the frame is on portrait A4 as before.
    EXPECT_EQ(PageSetupOfHandle(page->pageFormat).orientation, 1);
}

// A sheet too small for the page at its scale: the user is asked, and the page prints reduced on one
// sheet, or not at all. A larger sheet takes the page as it is, centred.
TEST_F(PrintPlacedPage, OnASmallerSheetThePageIsReducedAfterAskingAndOnALargerOneCentred) {
    struct Case {
        PrintPageSetup sheet;
        bool reduce;
        OSStatus result;
        const char* size; // empty: nothing printed
        const char* question;
    } cases[] = {
        {{612, 792, 1, 18, 18, 18, 18}, true, noErr, "612 x 792 pts", "reduced to 93 %"},
        {{612, 792, 1, 18, 18, 18, 18}, false, kPMCancel, "", "reduced to 93 %"},
        {{842, 1191, 1, 18, 18, 18, 18}, true, noErr, "842 x 1191 pts", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::remove(job.outputFile.c_str());
        asked.clear();
        sheet = c.sheet;
        reduce = c.reduce;
        EXPECT_EQ(PrintFrameWithDialog(doc, page), c.result);
        if (c.question == nullptr) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].find(c.question), std::string::npos) << asked[0];
            EXPECT_NE(asked[0].find("The page \"Plan\""), std::string::npos) << asked[0];
        }
        if (*c.size == 0) {
            EXPECT_FALSE(FileExists(job.outputFile));
            continue;
        }
        EXPECT_NE(Info().find("Pages:           1"), std::string::npos) << Info();
        EXPECT_NE(Info().find(c.size), std::string::npos) << Info();
    }
}

// A frame smaller than its sheet prints what it covers and nothing round it, on the sheet and in
// the file: a line crossing its edge is cut there, an element beside it is not in the PDF at all.
TEST_F(PrintIntoPdf, AFramePrintsNothingOutsideIt) {
    for (Str255& t : doc->drawing->headerFooter.texts)
        t[0] = 0;
    SeekLastLine(doc);
    AppendLineAtCursor(doc, 50, 50, 250, 50, false);  // leaves the frame to the right
    AppendLineAtCursor(doc, 50, 150, 50, 300, false); // beside it, on the same sheet
    FrameRecord* f = Frame(0, 0, 100, 100);
    ASSERT_EQ(PrintPages(doc, f, job), noErr);
    // The frame is centred: its left edge at 18 + (559 - 100) / 2 points, y = 50 on row 842 - 18 -
    // (806 - 100) / 2 - 50.
    const Sheet s = SheetOf(job.outputFile, 1);
    const int left = 18 + (559 - 100) / 2, row = 842 - 18 - (806 - 100) / 2 - 50;
    auto inkOnRow = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            n += s.Dark(x, row) || s.Dark(x, row - 1) || s.Dark(x, row + 1);
        return n;
    };
    EXPECT_GT(inkOnRow(left + 55, left + 95), 35);
    EXPECT_EQ(inkOnRow(left + 105, left + 260), 0);
    EXPECT_EQ(s.DarkCount(), inkOnRow(0, s.width)) << "ink elsewhere on the sheet";
    // Only the line inside the frame was drawn into the page.
    const std::string qdf = Shell("qpdf --qdf --object-streams=disable '" + job.outputFile + "' - 2>&1");
    size_t strokes = 0;
    for (size_t at = 0; (at = qdf.find("\nS\n", at)) != std::string::npos; ++at)
        ++strokes;
    EXPECT_EQ(strokes, 1u) << qdf;
}

} // namespace

namespace {

// Frames of the document made one after another, each with its own name.
FrameRecord* AddFrame(DocWindowRecord* doc, Float64 x1, Float64 y1, const char* name) {
    Str255 n;
    CStrToPStr(n, 256, name);
    if (!NewFrameFromRect(doc, 0, 0, 0, x1, y1, n)) return nullptr;
    FrameRecord* f = doc->drawing->frames;
    while (f->next != nullptr)
        f = f->next;
    return f;
}

TEST_F(PrintThroughDialog, CurrentPagePrintsTheCurrentFrameAndAnUnknownNumberMeansTheFirst) {
    // Without frames: message 57 and no dialog.
    EXPECT_EQ(PrintCurrentPage(doc), paramErr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{57});
    EXPECT_FALSE(FileExists(job.outputFile));

    ASSERT_NE(AddFrame(doc, 100, 100, "Cellar"), nullptr);
    ASSERT_NE(AddFrame(doc, 100, 100, "Roof"), nullptr);
    struct Case {
        SInt16 current, printed;
        const char* name;
    };
    for (const Case& c :
         {Case{2, 2, "Roof"}, Case{1, 1, "Cellar"}, Case{7, 1, "Cellar"}, Case{0, 1, "Cellar"}}) {
        std::remove(job.outputFile.c_str());
        PrintCurrentFrame(doc->settings) = c.current;
        ASSERT_EQ(PrintCurrentPage(doc), noErr) << c.current;
        EXPECT_EQ(PrintCurrentFrame(doc->settings), c.printed);
        EXPECT_NE(Text().find(c.name), std::string::npos) << c.current << "\n" << Text();
    }

    // The frame list cancelled: no print dialog, nothing printed.
    std::remove(job.outputFile.c_str());
    SetPrintFrameChooser([](DocWindowRecord*) { return Boolean(false); });
    const int before = dialogs;
    EXPECT_EQ(PrintCurrentPage(doc), kPMCancel);
    SetPrintFrameChooser(nullptr);
    EXPECT_EQ(dialogs, before);
    EXPECT_FALSE(FileExists(job.outputFile));
}

// Drawing coordinates are lengths on the sheet whatever the drawing's scale: at 1:50 a page made
// from two corners and the whole drawing print at their size on paper, as a placed page does, not
// reduced by the drawing's scale once more. The line runs 360 mm across two A4 sheets.
TEST_F(PrintThroughDialog, PagesFromCornersAndTheWholeDrawingPrintAtTheSizeOnTheSheet) {
    for (Str255& t : doc->drawing->headerFooter.texts)
        t[0] = 0;
    doc->settings->drawingScale = 0.02;
    LineAcross(doc, 20, 380, 160);
    ASSERT_NE(AddFrame(doc, 0, 0, "Plan"), nullptr);
    FrameRecord* f = doc->drawing->frames;
    f->rect[0] = 20, f->rect[1] = 50, f->rect[2] = 380, f->rect[3] = 270; // 1000,2500 to 19000,13500
    EXPECT_EQ(f->scale, 1.0);
    const int lineLength = int(360 / 25.4 * 72); // 1020 points
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole drawing" : "page from two corners");
        std::remove(job.outputFile.c_str());
        ASSERT_EQ(whole ? PrintAllPages(doc) : PrintFrameWithDialog(doc, f), noErr);
        ASSERT_NE(Info().find("Pages:           2"), std::string::npos) << Info();
        int ink = 0;
        for (int n = 1; n <= 2; ++n)
            ink += SheetOf(job.outputFile, n).DarkCount();
        EXPECT_GE(ink, lineLength - 4);
        EXPECT_LE(ink, 3 * lineLength + 12); // a stroke of one to three points' width
    }
    // The whole drawing of its sheet's size, a line on its edge in the printer's margins: the question
    // names the drawing, not the page made for the print.
    SeekLastLine(doc);
    AppendLineAtCursor(doc, 0, 0, 0, 297, false);
    AppendLineAtCursor(doc, 210, 0, 210, 297, false);
    doc->lineHead->next->x1 = 20, doc->lineHead->next->x2 = 190; // the first line inside
    ClearRecordedAlerts();
    SetAlertResponder([](const AlertRecord&) { return SInt16(2); });
    EXPECT_EQ(PrintAllPages(doc), kPMCancel);
    SetAlertResponder(nullptr);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].params[0], PStrBytes(doc->drawing->documentName));
}

TEST_F(PrintingTest, PenWidthsInDevicePointsAreAtLeastOne) {
    DocWindowRecord* doc = NewDoc();
    const Float64 millimetres[8] = {0.01, 0.13, 0.18, 0.5, 0.7, 1.0, 2.0, 0.0};
    const SInt16 points[8] = {1, 1, 1, 1, 2, 3, 6, 1};
    std::memcpy(doc->settings->penWidths, millimetres, sizeof millimetres);
    Float64 sx, sy;
    ComputePrintPenWidths(doc, 0.02, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 0.02 * 72 / 25.4);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(doc->settings->penPrintWidths[i], points[i]) << millimetres[i];
        EXPECT_EQ(doc->settings->penPrintWidths2[i], points[i]) << millimetres[i];
    }
}

// Rows of a grey raster (P5, from pdftoppm) whose pixel in column x is dark.
int DarkRowsInColumn(const std::string& pgm, int x) {
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3) return -1;
    size_t start = size_t(consumed) + 1;
    if (x < 0 || x >= width || pgm.size() < start + size_t(width) * size_t(height)) return -1;
    int rows = 0;
    for (int y = 0; y < height; ++y)
        rows += UInt8(pgm[start + size_t(y) * size_t(width) + size_t(x)]) < 128;
    return rows;
}

// A pen keeps its width on paper whatever the frame's scale: 2 mm are 5.67 points, 22.7 pixels at
// 288 pixels an inch.
TEST_F(PrintIntoPdf, PensKeepTheirWidthOnPaperAtEveryScale) {
    LineRecord* l = NewLineRecord();
    l->x1 = -1000, l->y1 = 0, l->x2 = 1000, l->y2 = 0, l->pen = 1, l->penBlock.penWidth100 = 200;
    l->next = doc->lineHead->next;
    doc->lineHead->next = l;
    for (Float64 scale : {1.0, 0.1}) {
        FrameRecord* f = Frame(-10, -10, 10, 10);
        ComputePrintPenWidths(doc, scale, &f->scaleX, &f->scaleY);
        ASSERT_EQ(PrintPages(doc, f, job), noErr) << scale;
        // The line crosses the middle of the sheet; column 1190 of 2380 pixels is the middle.
        std::string pgm = Shell("pdftoppm -r 288 -gray -f 1 -l 1 '" + job.outputFile + "'");
        int rows = DarkRowsInColumn(pgm, 1190);
        EXPECT_GE(rows, 21) << scale;
        EXPECT_LE(rows, 25) << scale;
    }
}

} // namespace

namespace {

// The pages of a PDF as pdftotext reads them, in order.
std::vector<std::string> PageTexts(const std::string& pdf) {
    std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

std::string FileText(const std::string& path) {
    std::vector<UInt8> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A job attribute as the scheduler keeps it (IPP): name and value, each after its 16-bit length.
bool HasAttribute(const std::string& ipp, const std::string& name, const std::string& value) {
    auto counted = [](const std::string& s) {
        return std::string{char(s.size() >> 8), char(s.size() & 255)} + s;
    };
    return ipp.find(counted(name) + counted(value)) != std::string::npos;
}

std::string Integer(UInt32 v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The message of list 1402 with its "#" replaced, as the alert shows it.
std::string MessageWith(SInt16 n, const std::string& word) {
    std::string m = Message(n);
    return m.replace(m.find('#'), 1, word);
}

// Printer jobs with the dialog answered by `answer`; the temporary files of the jobs are watched.
class PrinterJobs : public PrintIntoPdf {
  protected:
    void SetUp() override {
        PrintIntoPdf::SetUp();
        if (IsSkipped()) return;
        CStrToPStr(doc->drawing->documentName, 256, "House");
        answer.copies = 1;
        SetPrintDialogResponder([this](PrintJobSetup* j, PrintPageSetup*) {
            j->outputFile = answer.outputFile;
            j->printerName = answer.printerName;
            j->copies = answer.copies;
            j->collate = answer.collate;
            j->sides = answer.sides;
            if (answer.firstPage > 0) SetPrintPageRange(j, answer.firstPage, answer.lastPage);
            return OSStatus(noErr);
        });
        FSRef folder;
        ASSERT_EQ(GetPrivateTempFolder(&folder), noErr);
        tempFolder = folder.path;
        tempEntries = FolderEntries(tempFolder);
    }
    void TearDown() override {
        SetPrintDialogResponder(nullptr);
        SetPrintServer("");
        if (!tempFolder.empty()) {
            EXPECT_EQ(FolderEntries(tempFolder), tempEntries) << "a job's file was left";
        }
        PrintIntoPdf::TearDown();
    }
    PrintJobSetup answer{};
    std::string tempFolder;
    std::vector<std::string> tempEntries;
};

class PrintToCups : public PrinterJobs {
  protected:
    void SetUp() override {
        PrinterJobs::SetUp();
        if (IsSkipped()) return;
        cupsd = std::make_unique<PrivateCupsd>();
        if (!cupsd->Start()) GTEST_SKIP() << "no private CUPS scheduler: " << cupsd->why();
        SetPrintServer(cupsd->address());
    }
    void TearDown() override {
        PrinterJobs::TearDown();
        cupsd.reset();
    }
    std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(PrintToCups, ATiledFrameArrivesAsOurOwnPdfWithItsSheetsInOrder) {
    FrameRecord* f = Frame(0, 0, 2.5 * 559, 806, "West wall");
    LineAcross(doc, 0, 2.5 * 559, 400);
    answer.outputFile = job.outputFile;
    ASSERT_EQ(PrintFrameWithDialog(doc, f), noErr);
    const std::vector<UInt8> file = ReadFileBytes(job.outputFile);
    answer.outputFile.clear();
    answer.printerName = "DraftwerkPDF";
    answer.sides = 2;
    ASSERT_EQ(PrintFrameWithDialog(doc, f), noErr);
    EXPECT_TRUE(RecordedAlerts().empty());
    ASSERT_TRUE(cupsd->WaitForCompletedJobs(1, 30)) << cupsd->LogTail();

    // The printer got the very bytes of Print to File (PDF), with the job's name and options.
    ASSERT_EQ(cupsd->ReceivedDocuments().size(), 1u);
    EXPECT_EQ(ReadFileBytes(cupsd->ReceivedDocuments()[0]), file);
    ASSERT_EQ(cupsd->JobAttributeFiles().size(), 1u);
    const std::string attributes = FileText(cupsd->JobAttributeFiles()[0]);
    EXPECT_TRUE(HasAttribute(attributes, "job-name", "House (West wall)"));
    EXPECT_TRUE(HasAttribute(attributes, "copies", Integer(1)));
    EXPECT_TRUE(HasAttribute(attributes, "sides", "two-sided-long-edge"));
    EXPECT_TRUE(HasAttribute(attributes, "media", "iso_a4_210x297mm"));

    // CUPS-PDF's sheets: all three, in order.
    ASSERT_EQ(cupsd->Outputs().size(), 1u) << cupsd->LogTail();
    const std::string printed = cupsd->Outputs()[0];
    EXPECT_NE(Shell("qpdf --check '" + printed + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + printed + "'").find("Pages:           3"), std::string::npos);
    const std::vector<std::string> pages = PageTexts(printed);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of 3"), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find("West wall"), std::string::npos) << pages[i];
    }
}

// The range is drawn, not sent: the job holds only its sheets, and the copies are the printer's work.
TEST_F(PrintToCups, RangeIsDrawnAndCopiesAreAskedOfThePrinter) {
    FrameRecord* f = Frame(0, 0, 2.5 * 559, 806);
    answer.printerName = "DraftwerkPDF";
    answer.firstPage = answer.lastPage = 2;
    answer.copies = 2;
    answer.collate = true;
    ASSERT_EQ(PrintFrameWithDialog(doc, f), noErr);
    ASSERT_TRUE(cupsd->WaitForCompletedJobs(1, 30)) << cupsd->LogTail();
    ASSERT_EQ(cupsd->ReceivedDocuments().size(), 1u);
    const std::vector<std::string> pages = PageTexts(cupsd->ReceivedDocuments()[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Page 2 of 3"), std::string::npos) << pages[0];
    ASSERT_EQ(cupsd->JobAttributeFiles().size(), 1u);
    const std::string attributes = FileText(cupsd->JobAttributeFiles()[0]);
    EXPECT_TRUE(HasAttribute(attributes, "copies", Integer(2)));
    EXPECT_TRUE(HasAttribute(attributes, "multiple-document-handling", "separate-documents-collated-copies"));
    EXPECT_EQ(attributes.find("page-ranges"), std::string::npos);
}

TEST_F(PrintToCups, AJobStoppedWithCommandPeriodSendsNothing) {
    EnsureTestApplication();
    for (int i = 0; i < 600; ++i) {
        LineRecord* l = NewLineRecord();
        l->x1 = i, l->x2 = i, l->y2 = 100, l->pen = 1;
        l->next = doc->lineHead->next;
        doc->lineHead->next = l;
    }
    answer.printerName = "DraftwerkPDF";
    QueueKey(0x2F, '.', cmdKey);
    EXPECT_EQ(PrintFrameWithDialog(doc, Frame(0, 0, 600, 100)), kPMCancel);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_TRUE(cupsd->Jobs().empty());
}

// A job is named after the drawing and the page as the page menus show it; the whole drawing after
// the drawing alone.
TEST_F(PrintToCups, AJobIsNamedForItsDrawingAndPage) {
    answer.printerName = "DraftwerkPDF";
    SeekLastLine(doc);
    AppendLineAtCursor(doc, 0, 0, 100, 50, false);
    ASSERT_NE(AddFrame(doc, 100, 100, ""), nullptr);
    ASSERT_EQ(PrintCurrentPage(doc), noErr);
    ASSERT_EQ(PrintAllPages(doc), noErr);
    ASSERT_TRUE(cupsd->WaitForCompletedJobs(2, 30)) << cupsd->LogTail();
    std::vector<std::string> named;
    for (const std::string& file : cupsd->JobAttributeFiles()) {
        const std::string attributes = FileText(file);
        for (const char* name : {"House (Page 1)", "House"})
            if (HasAttribute(attributes, "job-name", name)) named.push_back(name);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"House", "House (Page 1)"}));
}

// Without its dialog (a script's print) a frame prints every sheet on its own printer, whatever range
// was printed last; a page a person would be asked about prints nothing, says why and asks nobody.
TEST_F(PrintToCups, WithoutItsDialogAFramePrintsOnItsOwnPrinterAndAsksNobody) {
    int dialogs = 0;
    SetPrintDialogResponder([&](PrintJobSetup*, PrintPageSetup*) {
        ++dialogs;
        return kPMCancel;
    });
    PrintSettingsData settings = DefaultPrintSettings();
    CStrToPStr(settings.printerName, sizeof settings.printerName, "DraftwerkPDF");
    settings.firstPage = settings.lastPage = 2;
    FrameRecord* wall = Frame(0, 0, 2.5 * 559, 806, "West wall");
    wall->printSettings = NewPrintSettingsHandle(settings);
    LineAcross(doc, 0, 2.5 * 559, 400);
    ASSERT_EQ(PrintFrame(doc, wall, false), noErr);
    ASSERT_TRUE(cupsd->WaitForCompletedJobs(1, 30)) << cupsd->LogTail();
    ASSERT_EQ(cupsd->ReceivedDocuments().size(), 1u);
    EXPECT_EQ(PageTexts(cupsd->ReceivedDocuments()[0]).size(), 3u);

    FrameRecord* a4 = Frame(0, 0, 210, 297, "Ground floor");
    a4->scale = 1; // its sheet's size
    a4->printSettings = NewPrintSettingsHandle(settings);
    SeekLastLine(doc);
    AppendLineAtCursor(doc, 0, 0, 210, 297, false); // its ends in the printer's margins
    EXPECT_EQ(PrintFrame(doc, a4, false), errPrintPageDoesNotFit);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts()[0].params[0];
    EXPECT_EQ(cupsd->Jobs().size(), 1u);
}

// No job is made where the printer is missing or takes none, and the alert says why.
TEST_F(PrintToCups, APrinterMissingOrClosedGivesItsMessageAndNoJob) {
    struct Case {
        const char* printer;
        OSStatus result;
        std::string message, reason;
    } cases[] = {{"DraftwerkClosed", kPrintJobRefused, Message(7).substr(0, Message(7).find('#')),
                  "not accepting jobs"},
                 {"", kPrinterNotFound, Message(6), ""}};
    for (const Case& c : cases) {
        ClearRecordedAlerts();
        answer.printerName = c.printer;
        EXPECT_EQ(PrintFrameWithDialog(doc, Frame(0, 0, 100, 100)), c.result) << c.printer;
        ASSERT_EQ(RecordedAlerts().size(), 1u) << c.printer;
        const std::string& shown = RecordedAlerts()[0].params[0];
        EXPECT_EQ(shown.rfind(c.message, 0), 0u) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    }
    EXPECT_TRUE(cupsd->Jobs().empty()) << cupsd->Jobs()[0];
}

TEST_F(PrinterJobs, WithoutAPrintServiceTheMessageSaysSoAndNothingIsLeft) {
    // A port that is bound but not listening refuses every connection.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &length), 0);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    SetPrintServer(server);
    answer.printerName = "DraftwerkPDF";
    EXPECT_EQ(PrintFrameWithDialog(doc, Frame(0, 0, 2.5 * 559, 806)), kPrintServiceUnavailable);
    close(s);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].params[0], MessageWith(4, server));
}

} // namespace
