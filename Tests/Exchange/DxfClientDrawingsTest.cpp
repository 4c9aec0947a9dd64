// Drawings clients send (Tests/Interop/make_dxf_client_cases.py, ezdxf, run at test time), read and
// sent back in every flavour, judged by their peers: ezdxf (Tests/Interop/dxf_client_ezdxf.py) for
// positions, sizes, colours and planes, LibreCAD (Tests/Interop/dxf_picture_check.py) for the
// picture of fills and of colours by block.
#include "DxfReaderTestSupport.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/ImportedDrawing.h"
#include "Files/FileCommands.h"
#include "Files/PdfOutput.h"
#include "Model/Dimensions.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Other/Alerts.h"
#include "Other/MathPrimitives.h"
#include "Platform/PascalBytes.h"
#include "View/DimensionGeometry.h"
#include "View/ElementDrawing.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace {

std::string CasesFolder() {
    return TestOutputPath("dxf-client");
}

constexpr const char* kPeer = "dxf_client_ezdxf.py";

double Num(const std::string& s) {
    return std::stod(s);
}

class DxfClientDrawingsTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() { made = MakeDxfFiles({"make_dxf_client_cases.py"}, CasesFolder()); }
    bool FilesMade() const override { return made; }

    std::string Case(const char* name) const { return CasesFolder() + "/" + name; }
    // The case read, then written in every flavour: the paths, the case's own first.
    std::vector<std::string> ReadAndSendBack(const char* name) {
        EXPECT_TRUE(ImportFile(Case(name)));
        std::vector<std::string> paths{Case(name)};
        for (UInt16 flavour = 0; flavour <= 3 && doc != nullptr; ++flavour)
            paths.push_back(Export(doc, flavour, name));
        return paths;
    }
    SInt16 LayerNumber(const std::string& name) const {
        for (SInt16 n = 0; n < kLayerCount; ++n)
            if (PStrBytes(doc->layerNames->names[n]) == name) return n;
        return -1;
    }
};
bool DxfClientDrawingsTest::made = false;

// Where a dimension's text is drawn: the middle of its frame, moved as its geometry moves it.
void TextMiddle(DocWindowRecord* d, const DimensionRecord* e, double* x, double* y) {
    DimGeometry g;
    DimensionGeometry(e, d->settings, &g);
    *x = (e->textX + e->frame[0] + e->frame[2] + e->frame[4]) / 4 + g.textX - e->textX;
    *y = (e->textY + e->frame[1] + e->frame[3] + e->frame[5]) / 4 + g.textY - e->textY;
}

#if defined(DW_PYTHON)
// LibreCAD's picture of DXF files (Tests/Interop/dxf_picture_check.py): its lines, each split at
// blanks, and its exit status as pclose gives it (2: LibreCAD or pdftoppm is missing).
int PictureCheck(const std::string& args, std::vector<std::vector<std::string>>* lines) {
    FILE* pipe = popen(
        (std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/dxf_picture_check.py " + args + " 2>&1")
            .c_str(),
        "r");
    if (pipe == nullptr) return -1;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::istringstream line(buf);
        std::vector<std::string> fields;
        for (std::string f; line >> f;)
            fields.push_back(f);
        if (!fields.empty()) lines->push_back(fields);
    }
    return pclose(pipe);
}
#endif

} // namespace

// A drawing whose angles are placed by their arc point (16) and whose text points are 0,0, as some
// writers leave them: each angle's arc runs through its point about its vertex, the diameter lies
// along the two points the file gives, the ordinates' texts stay at their leaders' ends at the left
// margin, on screen and in every flavour sent back.
TEST_F(DxfClientDrawingsTest, DimensionsStandWhereTheFileDrawsThem) {
    const std::vector<std::string> paths = ReadAndSendBack("dimensions.dxf");
    ASSERT_NE(doc, nullptr);
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    const PeerLines arcs = PeerLinesOf(peer[paths[0]], "ARC"), axes = PeerLinesOf(peer[paths[0]], "AXIS"),
                    leaders = PeerLinesOf(peer[paths[0]], "LEADER");
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(axes.size(), 1u);
    ASSERT_EQ(leaders.size(), 2u);
    std::vector<DimensionRecord*> dims = ListOf(doc->dimensionHead);
    ASSERT_EQ(dims.size(), 5u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(dims[size_t(i)]->kind, kDimAngle);
        DimGeometry g;
        ASSERT_TRUE(DimensionGeometry(dims[size_t(i)], doc->settings, &g));
        EXPECT_NEAR(g.arcX, Num(arcs[size_t(i)][1]), 1e-6);
        EXPECT_NEAR(g.arcY, Num(arcs[size_t(i)][2]), 1e-6);
        EXPECT_NEAR(g.arcRadius, Num(arcs[size_t(i)][3]), 1e-6);
        EXPECT_NEAR(MeasureDimension(doc, dims[size_t(i)]), 45, 1e-6);
    }
    ASSERT_EQ(dims[2]->kind, kDimDiameter);
    const double axis = NormalizeAngle(DirectionDegrees(dims[2]->x1, dims[2]->y1, dims[2]->x2, dims[2]->y2));
    EXPECT_NEAR(std::fmod(axis, 180), Num(axes[0][1]), 1e-6);
    EXPECT_EQ(PStrBytes(dims[2]->text), "19,79");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(dims[size_t(3 + i)]->kind, kDimPointLine);
        double x = 0, y = 0;
        TextMiddle(doc, dims[size_t(3 + i)], &x, &y);
        EXPECT_NEAR(x, Num(leaders[size_t(i)][1]), 1e-6);
        EXPECT_NEAR(y, Num(leaders[size_t(i)][2]), 1e-6);
    }
    // Sent back, ezdxf finds the same arcs and axis, and the ordinates' texts where they were.
    for (size_t k = 1; k < paths.size(); ++k) {
        SCOPED_TRACE(paths[k]);
        const PeerLines back = PeerLinesOf(peer[paths[k]], "ARC"),
                        backAxes = PeerLinesOf(peer[paths[k]], "AXIS"),
                        texts = PeerLinesOf(peer[paths[k]], "TEXTAT");
        ASSERT_EQ(back.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            for (size_t c = 1; c <= 3; ++c)
                EXPECT_NEAR(Num(back[i][c]), Num(arcs[i][c]), 1e-6);
        ASSERT_EQ(backAxes.size(), 1u);
        EXPECT_NEAR(Num(backAxes[0][1]), Num(axes[0][1]), 1e-6);
        ASSERT_EQ(texts.size(), 5u);
        for (size_t i = 0; i < 2; ++i)
            for (size_t c = 1; c <= 2; ++c)
                EXPECT_NEAR(Num(texts[3 + i][c]), Num(leaders[i][c]), 1e-6);
    }
}

// Dimensions of a style (ISO-25, 2.5) in a file whose header gives another's sizes (0.18), one with
// an override (3.5), two of a style at dimension scale 50: each text as high as its style and
// overrides make it, as ezdxf finds it, and the drawing's arrows those of most of them; sent back,
// the text its block draws is as high in every flavour, and the overrides carry it where the
// version has extended data.
TEST_F(DxfClientDrawingsTest, DimensionsTakeTheirStylesSizesAndGoOutWithThem) {
    const std::vector<std::string> paths = ReadAndSendBack("styles.dxf");
    ASSERT_NE(doc, nullptr);
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    const PeerLines truth = PeerLinesOf(peer[paths[0]], "DIM");
    std::vector<DimensionRecord*> dims = ListOf(doc->dimensionHead);
    ASSERT_EQ(truth.size(), 12u);
    ASSERT_EQ(dims.size(), truth.size());
    for (size_t i = 0; i < dims.size(); ++i)
        EXPECT_NEAR(dims[i]->textHeight, Num(truth[i][3]), 1e-9) << i;
    EXPECT_NEAR(dims[8]->textHeight, 3.5, 1e-9);
    EXPECT_NEAR(dims[9]->textHeight, 125, 1e-9);
    EXPECT_NEAR(doc->settings->dimTerminatorSize, 2.5, 1e-9);
    for (size_t k = 1; k < paths.size(); ++k) {
        SCOPED_TRACE(paths[k]);
        const PeerLines styled = PeerLinesOf(peer[paths[k]], "DIM"),
                        drawn = PeerLinesOf(peer[paths[k]], "DIMBLOCK");
        ASSERT_EQ(drawn.size(), dims.size());
        for (size_t i = 0; i < dims.size(); ++i) {
            EXPECT_NEAR(Num(drawn[i][1]), dims[i]->textHeight, 1e-6) << i;
            if (k >= 2) EXPECT_NEAR(Num(styled[i][3]), dims[i]->textHeight, 1e-6) << i;
        }
    }
}

// Solid and gradient fills, one with a hole, beside a pattern hatch: sent back, the fills are filled
// (SOLIDs in R12, solid HATCHes in R2000), and LibreCAD draws the files as we draw the drawing.
TEST_F(DxfClientDrawingsTest, FillsGoOutFilled) {
    const std::vector<std::string> paths = ReadAndSendBack("fills.dxf");
    ASSERT_NE(doc, nullptr);
    std::vector<AreaRecord*> areas = ListOf(doc->areaHead);
    ASSERT_EQ(areas.size(), 5u);
    EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](AreaRecord* a) { return a->fillKind >= 0; }), 4);
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    for (size_t k = 1; k < paths.size(); ++k) {
        SCOPED_TRACE(paths[k]);
        const PeerLines fills = PeerLinesOf(peer[paths[k]], "FILLS");
        ASSERT_EQ(fills.size(), 1u);
        // R12: the square with its hole in four pieces, the triangle and the gradients in one each
        EXPECT_EQ(Num(fills[0][1]), k <= 2 ? 7 : 4);
    }
#if defined(DW_PYTHON)
    InstallViewDrawingHooks();
    SpatialIndexStale(doc);
    const std::string ours = folder + "/fills.pdf";
    FSRef pdf;
    ASSERT_EQ(FSMakeRef(ours.c_str(), &pdf), noErr);
    ASSERT_EQ(DrawingToPDF(doc, false, -5, 95, 155, 125, &pdf), noErr);
    std::vector<std::vector<std::string>> covers;
    int status = PictureCheck(ours + " " + paths[1] + " " + paths[3], &covers);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "LibreCAD or pdftoppm not installed (scripts/ensure-packages.sh)";
    ASSERT_EQ(covers.size(), 2u);
    for (const auto& c : covers) {
        SCOPED_TRACE(c[0]);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_GE(Num(c[1]), 0.97);
        EXPECT_GE(Num(c[2]), 0.97);
    }
#endif
}

// A title block whose lines, polyline, text and attribute are drawn by block, placed on a cyan layer by
// layer, in blue and dashed, and nested by block in a block placed in magenta: each shows in its insert's
// colour and line type, as ezdxf resolves them from the client's file and from ours in every
// flavour, and as LibreCAD draws them; each look of the block is a symbol of its own.
TEST_F(DxfClientDrawingsTest, ElementsByBlockTakeTheirInsertsLook) {
    const std::vector<std::string> paths = ReadAndSendBack("byblock.dxf");
    ASSERT_NE(doc, nullptr);
    std::vector<SymbolInstanceRecord*> instances = ListOf(doc->instanceHead);
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_NE(instances[0]->definition, instances[1]->definition);
    EXPECT_NE(instances[1]->definition, instances[2]->definition);
    const SymbolDefRecord* cyan = instances[0]->definition;
    ASSERT_NE(cyan->lineHead->next, nullptr);
    EXPECT_EQ(cyan->lineHead->next->penBlock.color.blue, 0xFFFF);
    EXPECT_EQ(cyan->lineHead->next->penBlock.color.red, 0);
    const std::vector<LineRecord*> blue = ListOf(instances[1]->definition->lineHead);
    EXPECT_EQ(std::count_if(blue.begin(), blue.end(), [](LineRecord* l) { return l->lineType == 2; }), 1);
    // What each insert shows, kind by kind: a light-weight polyline goes out as the lines it was read as.
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    auto looks = [&](const std::string& path) {
        std::set<std::vector<std::string>> out;
        for (std::vector<std::string> l : PeerLinesOf(peer[path], "LOOK")) {
            if (l[2] == "LWPOLYLINE") l[2] = "LINE";
            out.insert(l);
        }
        return out;
    };
    const auto truth = looks(paths[0]);
    ASSERT_EQ(truth.size(), 12u); // in blue, the dashed line beside the polyline's own; two attributes
    for (size_t k = 1; k < paths.size(); ++k)
        EXPECT_EQ(looks(paths[k]), truth) << paths[k];
#if defined(DW_PYTHON)
    std::vector<std::vector<std::string>> shares;
    int status = PictureCheck("--colours " + paths[0] + " " + paths[1] + " " + paths[3], &shares);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "LibreCAD or pdftoppm not installed (scripts/ensure-packages.sh)";
    ASSERT_EQ(shares.size(), 3u);
    for (size_t k = 1; k < shares.size(); ++k) {
        SCOPED_TRACE(shares[k][0]);
        ASSERT_EQ(shares[k].size(), shares[0].size());
        for (size_t c = 1; c < shares[k].size(); ++c) {
            const std::string& was = shares[0][c];
            const std::string& is = shares[k][c];
            EXPECT_NEAR(Num(is.substr(is.find('=') + 1)), Num(was.substr(was.find('=') + 1)), 0.05) << was;
        }
    }
#endif
}

namespace {

// The box of every element of a layer, in the drawing's coordinates.
struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    void Add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

void AddArc(Box* b, const ArcRecord* a) {
    auto at = [&](double degrees) {
        b->Add(a->cx + a->radius * std::cos(degrees * kDegreesToRadians),
               a->cy + a->radius * std::sin(degrees * kDegreesToRadians));
    };
    const bool full = a->startAngle == 0 && a->endAngle == 360;
    const double sweep = full ? 360 : NormalizeAngle(a->endAngle - a->startAngle);
    at(a->startAngle), at(a->startAngle + sweep);
    for (int k = 0; k < 4; ++k)
        if (full || NormalizeAngle(90.0 * k - a->startAngle) < sweep) at(90.0 * k);
}

Box LayerBox(DocWindowRecord* d, SInt16 layer) {
    Box b;
    for (LineRecord* l : ListOf(d->lineHead))
        if (l->layer == layer) b.Add(l->x1, l->y1), b.Add(l->x2, l->y2);
    for (ArcRecord* a : ListOf(d->arcHead))
        if (a->layer == layer) AddArc(&b, a);
    for (PolylineRecord* p : ListOf(d->polylineHead)) {
        if (p->layer != layer) continue;
        std::vector<std::pair<double, double>> points = PointsOf(p);
        if (p->kind == kPolylineEllipse && points.size() == 4) {
            const Float64 corners[8] = {points[0].first, points[0].second, points[1].first, points[1].second,
                                        points[2].first, points[2].second, points[3].first, points[3].second};
            std::vector<Float64> xs, ys;
            DXFEllipseVertices(corners, p->params[0], p->params[1], &xs, &ys);
            for (size_t i = 0; i < xs.size(); ++i)
                b.Add(xs[i], ys[i]);
            continue;
        }
        for (auto [x, y] : points)
            b.Add(x, y);
    }
    for (AreaRecord* a : ListOf(d->areaHead))
        if (a->layer == layer) b.Add(a->minX, a->minY), b.Add(a->maxX, a->maxY);
    return b;
}

} // namespace

// Every kind that carries an extrusion, drawn in a plane facing down (0, 0, -1), in R12 and R2000, and
// the issue's own solid: each element where ezdxf places the entity, boxes of arcs, bulges and an
// elliptic arc included; texts and inserts at their points, an insert turned and mirrored as ezdxf
// places a point of its block; a fill block of solids so drawn lies where the file draws it.
TEST_F(DxfClientDrawingsTest, EntitiesFacingDownArePlacedByTheirPlane) {
    // the issue's own, which ezdxf puts at x -20 to -10
    const std::string solid = folder + "/solid.dxf";
    std::ofstream(solid) << File({Section("TABLES", {{0, "TABLE"},
                                                     {2, "LAYER"},
                                                     {70, "1"},
                                                     {0, "LAYER"},
                                                     {2, "E1"},
                                                     {70, "0"},
                                                     {62, "7"},
                                                     {0, "ENDTAB"}}),
                                  Section("ENTITIES", {{0, "SOLID"},
                                                       {8, "E1"},
                                                       {10, "10"},
                                                       {20, "0"},
                                                       {11, "20"},
                                                       {21, "0"},
                                                       {12, "10"},
                                                       {22, "10"},
                                                       {13, "20"},
                                                       {23, "10"},
                                                       {210, "0"},
                                                       {220, "0"},
                                                       {230, "-1"}})});
    const std::vector<std::string> paths{Case("extrusion-R12.dxf"), Case("extrusion-R2000.dxf"), solid};
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(ImportFile(path));
        const PeerLines boxes = PeerLinesOf(peer[path], "BOX");
        ASSERT_GE(boxes.size(), 1u);
        for (const auto& box : boxes) {
            SCOPED_TRACE(box[1]);
            if (box[1] == "FILLS" || box[1] == "E7") continue; // inserts: by their points below
            // (ezdxf boxes arcs by points along them)
            const Box ours = LayerBox(doc, LayerNumber(box[1]));
            EXPECT_NEAR(ours.x0, Num(box[2]), 1e-3);
            EXPECT_NEAR(ours.y0, Num(box[3]), 1e-3);
            EXPECT_NEAR(ours.x1, Num(box[4]), 1e-3);
            EXPECT_NEAR(ours.y1, Num(box[5]), 1e-3);
        }
        for (const auto& at : PeerLinesOf(peer[path], "AT")) {
            SCOPED_TRACE(at[1]);
            const SInt16 layer = LayerNumber(at[1]);
            std::vector<double> xy;
            for (TextRecord* t : ListOf(doc->textHead))
                if (t->layer == layer) xy = {t->x, t->y};
            for (SymbolInstanceRecord* s : ListOf(doc->instanceHead))
                if (s->layer == layer) xy = {s->x, s->y};
            ASSERT_EQ(xy.size(), 2u);
            EXPECT_NEAR(xy[0], Num(at[2]), 1e-6);
            EXPECT_NEAR(xy[1], Num(at[3]), 1e-6);
        }
        for (const auto& pt : PeerLinesOf(peer[path], "PT")) {
            SCOPED_TRACE(pt[1]);
            for (SymbolInstanceRecord* s : ListOf(doc->instanceHead)) {
                if (s->layer != LayerNumber(pt[1])) continue;
                SymbolTransform t;
                LoadSymbolTransform(doc, s, &t);
                Float64 x = 10, y = 0;
                SymbolTransformPoint(t, &x, &y);
                EXPECT_NEAR(x, Num(pt[2]), 1e-6);
                EXPECT_NEAR(y, Num(pt[3]), 1e-6);
            }
        }
        // The fill block's solids, in the symbol at the origin: x 103 to 122.8, as ezdxf boxes them.
        for (const auto& box : boxes) {
            if (box[1] != "FILLS") continue;
            const SymbolDefRecord* fill = FindSymbolDefinition(doc, reinterpret_cast<const UInt8*>("\4FILL"));
            ASSERT_NE(fill, nullptr);
            Box ours;
            for (PolylineRecord* p : ListOf(fill->polylineHead))
                for (auto [x, y] : PointsOf(p))
                    ours.Add(x, y);
            EXPECT_NEAR(ours.x0, Num(box[2]), 1e-6);
            EXPECT_NEAR(ours.x1, Num(box[4]), 1e-6);
        }
        DisposeDocumentRecords(doc);
        doc = nullptr;
    }
}

// Spline-fit polylines whose writer drew them through fitted vertices other than the cubic of their
// frame, one with a kink: the drawing follows the fitted vertices ezdxf reads.
TEST_F(DxfClientDrawingsTest, SplineFitPolylinesFollowTheirFittedVertices) {
    ASSERT_TRUE(ImportFile(Case("splinefit.dxf")));
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, {Case("splinefit.dxf")});
    const PeerLines fits = PeerLinesOf(peer[Case("splinefit.dxf")], "FIT");
    std::vector<PolylineRecord*> polylines = ListOf(doc->polylineHead);
    ASSERT_EQ(fits.size(), 2u);
    ASSERT_EQ(polylines.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        std::vector<std::pair<double, double>> points = PointsOf(polylines[k]);
        ASSERT_EQ(points.size() * 2, fits[k].size() - 1);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].first, Num(fits[k][1 + 2 * i]), 1e-6);
            EXPECT_NEAR(points[i].second, Num(fits[k][2 + 2 * i]), 1e-6);
        }
    }
}

// The standard fonts' codes of R12-era texts read as their signs, and go back as the signs; a layer
// named in Greek goes back spelt in Latin letters, its mu an M.
TEST_F(DxfClientDrawingsTest, FontCodesAreSignsAndGreekNamesGoBackSpeltInLatin) {
    const std::vector<std::string> paths = ReadAndSendBack("texts.dxf");
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> texts;
    for (TextRecord* t : ListOf(doc->textHead))
        texts.push_back(PStrBytes(t->text));
    const std::vector<std::string> signs{"90\u00B0", "\u00B10.1", "\u00D85", "a\u00B0b\u00B1c\u00D8"};
    EXPECT_EQ(texts, signs);
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    // (ezdxf reads the DOS code page the fuller header declares as Windows' 1252: its texts are left out)
    for (size_t k : {1, 3, 4}) {
        SCOPED_TRACE(paths[k]);
        std::vector<std::string> back, layers;
        for (const auto& t : PeerLinesOf(peer[paths[k]], "TEXT"))
            back.push_back(t[1]);
        for (const auto& l : PeerLinesOf(peer[paths[k]], "LAYER"))
            layers.push_back(l[1]);
        std::sort(back.begin(), back.end());
        std::vector<std::string> expected = signs;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(back, expected);
        EXPECT_NE(std::find(layers.begin(), layers.end(), "OMEGA_1"), layers.end());
    }
}

// Closed polylines whose last vertex repeats the first, and one that repeats a vertex, make no line of
// no length, and none goes back in any flavour: a reader would take it for a point.
TEST_F(DxfClientDrawingsTest, PolylinesLeaveNoLinesOfNoLength) {
    const std::vector<std::string> paths = ReadAndSendBack("survey.dxf");
    ASSERT_NE(doc, nullptr);
    std::vector<LineRecord*> lines = ListOf(doc->lineHead);
    EXPECT_EQ(lines.size(), 6u);
    for (LineRecord* l : lines)
        EXPECT_FALSE(l->x1 == l->x2 && l->y1 == l->y2);
    std::map<std::string, PeerLines> peer = PeerReport(kPeer, paths);
    for (size_t k = 0; k < paths.size(); ++k) {
        const PeerLines zero = PeerLinesOf(peer[paths[k]], "ZEROLINES");
        ASSERT_EQ(zero.size(), 1u) << paths[k];
        EXPECT_EQ(zero[0][1], "0") << paths[k];
    }
}

// Names of a file read whole that the drawing keeps otherwise: the report says so without a word of
// versions, why each changed (letters replaced; shortened, a long name numbered apart from its
// twin), and the file's spelling in the alert and in the log as its editor shows it.
TEST_F(DxfClientDrawingsTest, TheNamesReportSaysWhyWithTheFilesSpelling) {
    ClearRecordedAlerts();
    ASSERT_TRUE(ImportFile(Case("names.dxf")));
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    const std::string report = RecordedAlerts()[0].paramsUTF8[0];
    EXPECT_EQ(ErrorMessageNumber(report), kDxfMsgNamesKept);
    EXPECT_EQ(report.find("version"), std::string::npos) << report;
    EXPECT_NE(
        report.find("some of its names are kept otherwise than it spells them: 3 names with letters "
                    "replaced: layer Τοίχοι as Toichoi, layer Ограждение as Ograzhdenie, layer 日本 as ??"),
        std::string::npos)
        << report;
    const std::string log = LogBytesToUTF8(Log());
    EXPECT_NE(log.find("DXF-in: layer Ограждение as Ograzhdenie (with letters replaced)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("DXF-in: layer 日本 as ?? (with letters replaced)"), std::string::npos) << log;
    // What the alert has no room for is in the log.
    EXPECT_NE(log.find("1 name shortened: block A_VERY_LONG_BLOCK_NAME_OF_35_CHARS_B as A_VERY_LONG_BLOCK1"),
              std::string::npos)
        << log;
}

// Damaged files that used to open as empty drawings and say nothing: an ENTITIES section whose name
// lost a character, and an entity whose code 0 became another number. Each is told as damaged, to a
// person and to a script alike.
TEST_F(DxfClientDrawingsTest, DamagedSectionsAndCodesAreTold) {
    const std::string line = "8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n";
    const struct {
        const char* name;
        std::string text;
        const char* told;
    } cases[] = {
        {"entitiez.dxf", "0\nSECTION\n2\nENTITIEZ\n0\nLINE\n" + line + "0\nENDSEC\n0\nEOF\n",
         "1 entity in a section named ENTITIEZ (line 4), which DXF does not have, could not be read"},
        {"backslash.dxf",
         "0\nSECTION\n2\nEN\\ITIES\n0\nLINE\n" + line + "0\nLINE\n" + line + "0\nENDSEC\n0\nEOF\n",
         "2 entities in a section named EN\\ITIES (line 4)"},
        {"code.dxf", "0\nSECTION\n2\nENTITIES\n1234\nLINE\n" + line + "0\nENDSEC\n0\nEOF\n",
         "1 entity could not be read (the first on line 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        ASSERT_TRUE(Import(c.text, c.name));
        EXPECT_TRUE(DrawingIsEmpty(doc));
        EXPECT_EQ(Messages(), std::vector<int>{151}); // nothing could be drawn
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_NE(AlertTexts()[0].find(c.told), std::string::npos) << AlertTexts()[0];
        EXPECT_NE(AlertTexts()[0].find("the file is damaged"), std::string::npos) << AlertTexts()[0];
        DisposeDocumentRecords(doc);
        BeginAppleEventCommand();
        ASSERT_TRUE(Import(c.text, c.name));
        EXPECT_EQ(EndAppleEventCommand(0), errOpenUnreadable);
        DisposeDocumentRecords(doc);
        doc = nullptr;
    }
}
