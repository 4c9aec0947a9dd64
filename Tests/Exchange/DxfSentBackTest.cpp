// Drawings a client sent (Tests/Interop/make_dxf_sent_back_cases.py, ezdxf, run at test time) or the
// program drew, written back in every flavour and read by ezdxf (Tests/Interop/dxf_sent_back_ezdxf.py)
// and by our own reader: texts stay where they were drawn whatever their alignment, linear dimensions
// measure what they measured, dimensions keep the text the file shows, points stay points.
#include "DxfReaderTestSupport.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/HpglReader.h"
#include "Exchange/HpglWriter.h"
#include "Exchange/IgesWriter.h"
#include "Files/PdfOutput.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Platform/PascalBytes.h"
#include "View/ElementDrawing.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string CasesFolder() {
    return TestOutputPath("dxf-sent-back");
}

class DxfSentBackTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() { made = MakeDxfFiles({"make_dxf_sent_back_cases.py"}, CasesFolder()); }
    bool FilesMade() const override { return made; }

    // What ezdxf finds in each file: its lines split at blanks, by file.
    static std::map<std::string, PeerLines> Peer(const std::vector<std::string>& paths) {
        return PeerReport("dxf_sent_back_ezdxf.py", paths);
    }
    // The dimensions read back are those written: their kinds, measured points and values.
    static void ExpectSameDimensions(DocWindowRecord* written, DocWindowRecord* back) {
        std::vector<DimensionRecord*> was = ListOf(written->dimensionHead), is = ListOf(back->dimensionHead);
        ASSERT_EQ(is.size(), was.size());
        for (size_t i = 0; i < was.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(is[i]->kind, was[i]->kind);
            for (auto [a, b] : {std::pair{is[i]->x1, was[i]->x1},
                                {is[i]->y1, was[i]->y1},
                                {is[i]->x2, was[i]->x2},
                                {is[i]->y2, was[i]->y2}})
                EXPECT_NEAR(a, b, 1e-6);
            EXPECT_NEAR(MeasureDimension(back, is[i]), MeasureDimension(written, was[i]), 1e-6);
        }
    }
    static PeerLines Of(const PeerLines& lines, const std::string& kind) { return PeerLinesOf(lines, kind); }
};
bool DxfSentBackTest::made = false;

const char* const kVersions[] = {"R12", "R2000"};

} // namespace

// Every alignment of a TEXT (72/73 as 1/1, 4/0, 0/3 ...), turned or not, stands where the client's
// file drew it in each flavour we write, as ezdxf places it: the point of its baseline its alignment
// keeps (left end, middle or right end) and the baseline's direction; our reader takes it back as
// it read it first.
TEST_F(DxfSentBackTest, TextsStayWhereTheyWereDrawnWhateverTheirAlignment) {
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string original = CasesFolder() + "/texts-" + std::string(version) + ".dxf";
        ASSERT_TRUE(ImportFile(original));
        DocWindowRecord* read = doc;
        std::vector<std::string> paths{original};
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(read, flavour, std::string("texts-") + version));
        std::map<std::string, PeerLines> peer = Peer(paths);
        std::map<std::string, std::vector<std::string>> truth;
        for (const auto& t : Of(peer[original], "TEXT"))
            truth[t[1]] = t;
        ASSERT_EQ(truth.size(), 26u);
        for (size_t k = 1; k < paths.size(); ++k) {
            SCOPED_TRACE(paths[k]);
            PeerLines texts = Of(peer[paths[k]], "TEXT");
            EXPECT_EQ(texts.size(), truth.size());
            for (const auto& t : texts) {
                SCOPED_TRACE(t[1]);
                ASSERT_EQ(truth.count(t[1]), 1u);
                const auto& was = truth[t[1]];
                // "h<72>v<73>r<turn>": the baseline's left end, middle or right end stays
                int h = t[1][1] - '0';
                double f = h == 0 ? 0.0 : h == 2 ? 1.0 : 0.5;
                auto at = [&](const std::vector<std::string>& l, int axis) {
                    double a = std::stod(l[2 + axis]), b = std::stod(l[4 + axis]);
                    return a + f * (b - a);
                };
                EXPECT_NEAR(at(t, 0), at(was, 0), 0.01);
                EXPECT_NEAR(at(t, 1), at(was, 1), 0.01);
                auto direction = [](const std::vector<std::string>& l) {
                    return std::atan2(std::stod(l[5]) - std::stod(l[3]), std::stod(l[4]) - std::stod(l[2]));
                };
                EXPECT_NEAR(direction(t), direction(was), 1e-6);
            }
            // Our reader finds each text where it found it in the client's file.
            ASSERT_TRUE(ImportFile(paths[k]));
            std::vector<TextRecord*> first = ListOf(read->textHead), again = ListOf(doc->textHead);
            ASSERT_EQ(again.size(), first.size());
            for (size_t i = 0; i < first.size(); ++i)
                for (int c = 0; c < 8; ++c)
                    EXPECT_NEAR(again[i]->corners[c], first[i]->corners[c], 1e-6) << i;
            DisposeDocumentRecords(doc);
        }
        doc = read;
    }
}

// Horizontal, vertical and turned linear dimensions and a diameter measure, as ezdxf reads them from
// each flavour we write, what they measured in the client's file (in R2000 the angle stands in the
// aligned part, not after the rotated subclass's marker); our reader takes each back with its
// measured points where they were, a diameter not turned.
TEST_F(DxfSentBackTest, DimensionsMeasureAndStandAsTheyDidInEveryFlavour) {
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string original = CasesFolder() + "/dimensions-" + std::string(version) + ".dxf";
        ASSERT_TRUE(ImportFile(original));
        DocWindowRecord* read = doc;
        std::vector<DimensionRecord*> first = ListOf(read->dimensionHead);
        ASSERT_EQ(first.size(), 6u);
        EXPECT_EQ(first[1]->kind, kDimVertical);
        EXPECT_EQ(first[2]->kind, kDimAligned);
        EXPECT_EQ(first[5]->kind, kDimDiameter);
        std::vector<std::string> paths{original};
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(read, flavour, std::string("dimensions-") + version));
        std::map<std::string, PeerLines> peer = Peer(paths);
        PeerLines truth = Of(peer[original], "DIMENSION");
        ASSERT_EQ(truth.size(), 6u);
        for (size_t k = 1; k < paths.size(); ++k) {
            SCOPED_TRACE(paths[k]);
            PeerLines dims = Of(peer[paths[k]], "DIMENSION");
            ASSERT_EQ(dims.size(), truth.size());
            for (size_t i = 0; i < dims.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(dims[i][1], truth[i][1]);
                EXPECT_NEAR(std::stod(dims[i][2]), std::stod(truth[i][2]), 1e-6);
            }
            ASSERT_TRUE(ImportFile(paths[k]));
            ExpectSameDimensions(read, doc);
            DisposeDocumentRecords(doc);
        }
        doc = read;
    }
}

// The program's own dimensions of every kind, written in each flavour and read back by our reader,
// keep their measured points, so none is turned (a diameter read by its text's middle was turned by
// the text's offset from its line), and their value.
TEST_F(DxfSentBackTest, OurOwnDimensionsComeBackUnturned) {
    ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
    DocWindowRecord* drawn = doc;
    ArcRecord* circle = AddArc(drawn, 600, 50, 20, 0, 360);
    ASSERT_NE(circle, nullptr);
    for (auto [x, y] : {std::pair{640.0, 60.0}, {610.0, 55.0}, {560.0, 20.0}, {600.0, 95.0}})
        ASSERT_NE(CreateDiameterDimension(drawn, circle, x, y, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateRadiusDimension(drawn, circle, 630, 70, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateHorizontalDimension(drawn, 500, 0, 540, 10, 520, 30, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateVerticalDimension(drawn, 500, 0, 540, 10, 560, 5, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateAlignedDimension(drawn, 500, 0, 540, 30, 4, 3, 510, 30, nullptr, nullptr, nullptr),
              nullptr);
    // measured along a direction that is not the points' own
    ASSERT_NE(CreateAlignedDimension(drawn, 500, 0, 540, 30, 1, 1, 500, 40, nullptr, nullptr, nullptr),
              nullptr);
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        ASSERT_TRUE(ImportFile(Export(drawn, flavour, "own-dimensions")));
        ExpectSameDimensions(drawn, doc);
        DisposeDocumentRecords(doc);
    }
    doc = drawn;
}

// What the drawing holds as a point goes out as a POINT in every flavour, on its layer: a survey's
// POINTs read in, and a plotter's dots (a line of no length ending in a dot); a line of no length
// without a dot stays a line. Our reader takes the points back as points.
TEST_F(DxfSentBackTest, PointsGoOutAsPoints) {
    const std::string plot = folder + "/dots.plt";
    std::ofstream(plot, std::ios::binary) << "IN;SP1;PU4000,800;PD;PU;PU4400,800;PD;PU4800,800;\n";
    DocWindowRecord* plotted = nullptr;
    FSRef plotFile{};
    ASSERT_EQ(FSMakeRef(plot.c_str(), &plotFile), noErr);
    ASSERT_TRUE(ImportHPGL(&plotted, &plotFile));
    ASSERT_EQ(ListOf(plotted->lineHead).size(), 2u);
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string original = CasesFolder() + "/points-" + std::string(version) + ".dxf";
        ASSERT_TRUE(ImportFile(original));
        DocWindowRecord* read = doc;
        ASSERT_EQ(ListOf(read->lineHead).size(), 12u);
        AddLine(read, 5, 5, 5, 5); // no dot
        std::vector<std::string> paths;
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(read, flavour, std::string("points-") + version));
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(plotted, flavour, std::string("dots-") + version));
        std::map<std::string, PeerLines> peer = Peer(paths);
        PeerLines truth = Of(Peer({original})[original], "POINT");
        ASSERT_EQ(truth.size(), 12u);
        for (size_t k = 0; k < paths.size(); ++k) {
            SCOPED_TRACE(paths[k]);
            bool dots = k >= 4;
            PeerLines points = Of(peer[paths[k]], "POINT"), lines = Of(peer[paths[k]], "LINE");
            if (dots) {
                ASSERT_EQ(points.size(), 2u);
                EXPECT_EQ(lines.size(), 0u);
                EXPECT_NEAR(std::stod(points[1][1]), 110, 1e-6);
                EXPECT_NEAR(std::stod(points[1][2]), 20, 1e-6);
            } else {
                EXPECT_EQ(points, truth);
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(lines[0][1], "5.000000");
            }
            ASSERT_TRUE(ImportFile(paths[k]));
            std::vector<LineRecord*> back = ListOf(doc->lineHead);
            ASSERT_EQ(back.size(), dots ? 2u : 13u);
            for (size_t i = 0; i < (dots ? 2u : 12u); ++i)
                EXPECT_EQ(LineEndMarkKind(back[i]->flags), kLineMarkDot) << i;
            DisposeDocumentRecords(doc);
        }
        doc = read;
    }
}

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// A dimension keeps the text the client's file shows where it is not what the program would write:
// an override (175'-0"), the text only its block draws (3'-6"), a comma for the point (89,28), on
// screen (the record's text, kept through a rebuild with the drawing's style) and in every export:
// DXF in each flavour as ezdxf reads it, PDF, HPGL and IGES. A text the program writes alike stays
// measured.
TEST_F(DxfSentBackTest, DimensionsKeepTheTextTheFileShows) {
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string original = CasesFolder() + "/dimensions-" + std::string(version) + ".dxf";
        PeerLines truth = Of(Peer({original})[original], "DIMENSION");
        ASSERT_TRUE(ImportFile(original));
        DocWindowRecord* read = doc;
        std::vector<DimensionRecord*> dims = ListOf(read->dimensionHead);
        ASSERT_EQ(dims.size(), truth.size());
        const struct {
            const char* text;
            bool typed; // kept as the file's, not measured
        } expected[] = {{"100", false},     {"60", false},    {"89,28", true},
                        {"175'-0\"", true}, {"3'-6\"", true}, {"Ø50", true}};
        RebuildAllDimensions(read);
        for (size_t i = 0; i < dims.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(PStrBytes(dims[i]->text), expected[i].text);
            EXPECT_EQ((dims[i]->flags & kDimTextOverride) != 0, expected[i].typed);
        }
        std::vector<std::string> paths;
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(read, flavour, std::string("texts-of-dimensions-") + version));
        std::map<std::string, PeerLines> peer = Peer(paths);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            PeerLines back = Of(peer[path], "DIMENSION");
            ASSERT_EQ(back.size(), dims.size());
            // (ezdxf does not know the code pages of the DOS era: the sign is left out there)
            for (size_t i = 0; i < back.size(); ++i) {
                if (path.find("-1.dxf") == std::string::npos || i != 5) {
                    EXPECT_EQ(back[i][3], expected[i].text) << i;
                }
            }
            // our reader finds the same texts
            ASSERT_TRUE(ImportFile(path));
            std::vector<DimensionRecord*> again = ListOf(doc->dimensionHead);
            ASSERT_EQ(again.size(), dims.size());
            for (size_t i = 0; i < again.size(); ++i)
                EXPECT_EQ(PStrBytes(again[i]->text), expected[i].text) << i;
            DisposeDocumentRecords(doc);
        }
        // The other exports draw the record's text, as the window does.
        InstallViewDrawingHooks();
        const std::string pdf = folder + "/dimensions.pdf", plot = folder + "/dimensions.plt",
                          iges = folder + "/dimensions.igs";
        const Float64 sheet[4] = {-100, -200, 2200, 500};
        FSRef file{};
        ASSERT_EQ(FSMakeRef(pdf.c_str(), &file), noErr);
        ASSERT_EQ(DrawingToPDF(read, false, sheet[0], sheet[1], sheet[2], sheet[3], &file), noErr);
        std::copy(sheet, sheet + 4, read->settings->hpglArea);
        HPGLPlotScale(read->settings) = 0.1; // the long one within the plotter's reach
        ASSERT_EQ(FSMakeRef(plot.c_str(), &file), noErr);
        ASSERT_EQ(ExportHPGL(read, &file, false), noErr);
        ASSERT_EQ(FSMakeRef(iges.c_str(), &file), noErr);
        ASSERT_EQ(ExportIGES(read, &file, false), noErr);
        // (pdftotext takes the turned text apart)
        const std::string pdfText = CommandOutput("pdftotext -enc UTF-8 '" + pdf + "' -");
        for (const char* text : {"175'-0\"", "3'-6\""})
            EXPECT_NE(pdfText.find(text), std::string::npos) << text;
        for (const std::string& made : {FileBytes(plot), FileBytes(iges)})
            for (const char* text : {"175'-0", "3'-6", "89,28"})
                EXPECT_NE(made.find(text), std::string::npos) << text;
        DisposeDocumentRecords(read);
        doc = nullptr;
    }
}

// A client's plate drawn at a dimension scale: its arrows are as large as that scale draws them, as
// its texts are, and go back so.
TEST_F(DxfReaderTest, ArrowsAndTextsOfDimensionsAtTheFilesDimensionScale) {
    ASSERT_TRUE(Import(File({Section(
        "HEADER",
        {{9, "$DIMSCALE"}, {40, "20"}, {9, "$DIMASZ"}, {40, "0.18"}, {9, "$DIMTXT"}, {40, "0.125"}})})));
    EXPECT_NEAR(doc->settings->dimTerminatorSize, 3.6, 1e-12);
    EXPECT_NEAR(DimTextHeight(doc->settings), 2.5, 1e-12);
}
