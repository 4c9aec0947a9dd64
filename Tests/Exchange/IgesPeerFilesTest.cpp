// IGES files of another program read here: Open CASCADE's IGES writer in millimetres and inches, with
// its transformation matrices, its conic arcs, a part as trimmed surfaces, B-spline curves, points and
// arcs in tilted planes. The kept fixtures are always read; with Open CASCADE installed the same files
// are written afresh and read too, and what we draw is held against the box Open CASCADE finds. Arcs
// and conics under matrices that turn their planes, written here, are judged by Open CASCADE too.
#include "GuiHarness.h"
#include "IgesOcctRun.h"
#include "IgesTestFile.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/IgesReader.h"
#include "Files/Preferences.h"
#include "Model/GeneralPrefs.h"
#include "Model/NewDocument.h"
#include "Model/PolylineGeometry.h"
#include "Platform/DialogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// An angle difference brought into [-180, 180).
double Turn(double d) {
    return std::remainder(d, 360.0);
}

struct Arc {
    double cx, cy, r, a, b;
};

// The box of what the drawing draws: line ends (points too), and points along arcs and polylines as
// they are drawn. False for a drawing without them.
bool DrawnBox(DocWindowRecord* doc, double box[4]) {
    bool any = false;
    auto add = [&](double x, double y) {
        if (!any) box[0] = box[2] = x, box[1] = box[3] = y;
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        any = true;
    };
    auto arc = [&](double cx, double cy, double r, double a, double b) {
        double sweep = b > a ? b - a : b + 360 - a;
        for (int i = 0; i <= 720; ++i) {
            double t = (a + sweep * i / 720) * M_PI / 180;
            add(cx + r * std::cos(t), cy + r * std::sin(t));
        }
    };
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        add(l->x1, l->y1), add(l->x2, l->y2);
    for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
        arc(a->cx, a->cy, a->radius, a->startAngle, a->endAngle);
    for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next) {
        std::vector<PolylinePiece> pieces;
        EXPECT_TRUE(PolylinePieces(doc, p, &pieces));
        for (const PolylinePiece& piece : pieces)
            if (piece.isArc)
                arc(piece.cx, piece.cy, piece.radius, piece.startAngle, piece.endAngle);
            else
                add(piece.x1, piece.y1), add(piece.x2, piece.y2);
    }
    return any;
}

// The tight box Open CASCADE finds for the file, or the one it found when the fixture was made.
void PeerBox(const std::string& path, const double kept[4], double box[4]) {
    std::copy(kept, kept + 4, box);
#ifdef DW_IGES_OCCT_CHECK
    OcctRun run = RunOcctChecker(DW_IGES_OCCT_CHECK, path);
    EXPECT_TRUE(run.loaded && run.haveTight) << path;
    if (run.haveTight) std::copy(run.tight, run.tight + 4, box);
#endif
}

class IgesPeerFilesTest : public GuiTest {
  public:
    void SetUp() override {
        GuiTest::SetUp();
        SetDefaultGeneralPrefs();
    }
    void TearDown() override {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        GuiTest::TearDown();
    }
    // The file read into a new drawing, null when it is no IGES file.
    // Read at the flatness given (the drawing's arc tolerance), which is fine enough by default for
    // the ellipses' box to meet the peer's.
    DocWindowRecord* Read(const std::string& path, IGESReadResult* result, double flatness = 0.001) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string file = bytes.str();
        DocWindowRecord* doc = nullptr;
        if (!LooksLikeIGES(reinterpret_cast<const UInt8*>(file.data()), SInt32(file.size())) ||
            !NewDocument(&doc, nullptr, 0))
            return nullptr;
        doc->settings->chordTolerance = flatness;
        ReadIGESIntoDocument(doc, reinterpret_cast<const UInt8*>(file.data()), SInt64(file.size()), false,
                             result);
        EXPECT_FALSE(result->damaged);
        EXPECT_EQ(result->dropped, 0);
        return doc;
    }
    // The file's line and arcs against the geometry the writer was given, in millimetres.
    void Check(const std::string& path, const std::vector<Arc>& arcs) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        DocWindowRecord* doc = Read(path, &result);
        ASSERT_NE(doc, nullptr);
        const double tolerance = 1e-6;
        LineRecord* l = doc->lineHead->next;
        ASSERT_NE(l, nullptr);
        // Either way round.
        EXPECT_NEAR(std::min(std::hypot(l->x1, l->y1) + std::hypot(l->x2 - 40, l->y2 - 30),
                             std::hypot(l->x1 - 40, l->y1 - 30) + std::hypot(l->x2, l->y2)),
                    0, tolerance);
        EXPECT_EQ(l->next, nullptr);
        size_t i = 0;
        for (ArcRecord* a = doc->arcHead->next; a != nullptr; a = a->next, ++i) {
            ASSERT_LT(i, arcs.size());
            EXPECT_NEAR(a->cx, arcs[i].cx, tolerance) << i;
            EXPECT_NEAR(a->cy, arcs[i].cy, tolerance) << i;
            EXPECT_NEAR(a->radius, arcs[i].r, tolerance) << i;
            EXPECT_NEAR(Turn(a->startAngle - arcs[i].a), 0, 1e-6) << i;
            EXPECT_NEAR(Turn(a->endAngle - arcs[i].b), 0, 1e-6) << i;
        }
        EXPECT_EQ(i, arcs.size());
        DisposeDocumentRecords(doc);
    }
    // Two elliptic arcs (one turned by 30 degrees) whose ends lie where the writer put them, and the
    // parabolic arc left out and listed as a conic arc.
    void CheckConics(const std::string& path) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        DocWindowRecord* doc = Read(path, &result);
        ASSERT_NE(doc, nullptr);
        const double ends[2][4] = {{117.320508, 60, 87.009619, 52.5},
                                   {-14.095389, 98.289899, 14.095389, 98.289899}};
        size_t i = 0;
        for (PolylineRecord* p = doc->polylineHead->next; p != nullptr; p = p->next, ++i) {
            ASSERT_LT(i, 2u);
            std::vector<Float64> xs, ys;
            DXFEllipseVertices(reinterpret_cast<const Float64*>(*p->points), p->params[0], p->params[1], &xs,
                               &ys);
            ASSERT_GE(xs.size(), 2u);
            EXPECT_NEAR(xs.front(), ends[i][0], 1e-5) << i;
            EXPECT_NEAR(ys.front(), ends[i][1], 1e-5) << i;
            EXPECT_NEAR(xs.back(), ends[i][2], 1e-5) << i;
            EXPECT_NEAR(ys.back(), ends[i][3], 1e-5) << i;
        }
        EXPECT_EQ(i, 2u);
        EXPECT_EQ(result.listedTypes, (std::map<SInt32, SInt32>{{104, 1}}));
        DisposeDocumentRecords(doc);
    }
    // The file read, what we draw spanning the box Open CASCADE finds (kept: the box it found when the
    // fixture was made) within the tolerance.
    DocWindowRecord* ReadWithinPeerBox(const std::string& path, const double kept[4], double tolerance,
                                       IGESReadResult* result) {
        DocWindowRecord* doc = Read(path, result);
        if (doc == nullptr) return nullptr;
        double peer[4], ours[4];
        PeerBox(path, kept, peer);
        EXPECT_TRUE(DrawnBox(doc, ours));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ours[k], peer[k], tolerance) << k;
        return doc;
    }
    // A plate with a hole as trimmed surfaces: drawn by its edges in model space, spanning the part's
    // box; the curves of the surfaces' parameters and the cylinder's axis and generatrix are not drawn
    // but counted, and the surfaces (and the group of the faces) are the only kinds not read.
    void CheckSurfaces(const std::string& path) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        const double kept[4] = {100, 50, 160, 90};
        DocWindowRecord* doc = ReadWithinPeerBox(path, kept, 1e-6, &result);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(result.surfaceCurves, 6); // four parameter lines, the axis and the generatrix
        EXPECT_EQ(result.onlyInParameters, 0);
        EXPECT_EQ(result.listedTypes, (std::map<SInt32, SInt32>{{108, 6}, {120, 1}, {144, 7}, {402, 1}}));
        DisposeDocumentRecords(doc);
    }
    // Six B-spline curves drawn from their knots and weights within the box of the curves themselves
    // (drawn through their control points they left it by up to 3 units of 30); the one of degree 1
    // is a polyline of its control points.
    void CheckSplines(const std::string& path) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        const double kept[4] = {0, 0, 30, 28.092325};
        DocWindowRecord* doc = ReadWithinPeerBox(path, kept, 0.01, &result);
        ASSERT_NE(doc, nullptr);
        int exact = 0;
        for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next) {
            const Float64* xy = PolylinePoints(p);
            if (p->kind != kPolylineSegments || p->pointCount != 4) continue;
            const double want[8] = {2, 2, 8, 6, 4, 12, 9, 18};
            exact += std::equal(xy, xy + 8, want);
        }
        EXPECT_EQ(exact, 1);
        EXPECT_TRUE(result.listedTypes.empty());
        DisposeDocumentRecords(doc);
    }
    // A hub circle and 24 blades in tilted planes: each blade half an ellipse as seen from above (also
    // the one seen from below), the upright one a line, all within the box Open CASCADE finds.
    void CheckWheel(const std::string& path) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        const double kept[4] = {-41.493770, -41.493770, 41.493770, 41.493770};
        DocWindowRecord* doc = ReadWithinPeerBox(path, kept, 2e-3, &result);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Kinds(doc), "arcs 1 ellipses 23 lines 1");
        EXPECT_TRUE(result.listedTypes.empty());
        DisposeDocumentRecords(doc);
    }
    static std::string Kinds(DocWindowRecord* doc) {
        int arcs = 0, ellipses = 0, lines = 0;
        for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
            ++arcs;
        for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next)
            ellipses += p->kind == kPolylineEllipse;
        for (LineRecord* l = doc->lineHead->next; l; l = l->next)
            ++lines;
        return "arcs " + std::to_string(arcs) + " ellipses " + std::to_string(ellipses) + " lines " +
               std::to_string(lines);
    }
    // Four points, drawn as the drawing holds points, where Open CASCADE finds them.
    void CheckPoints(const std::string& path) {
        SCOPED_TRACE(path);
        IGESReadResult result;
        const double kept[4] = {-5, 2.5, 40, 35};
        DocWindowRecord* doc = ReadWithinPeerBox(path, kept, 1e-9, &result);
        ASSERT_NE(doc, nullptr);
        int points = 0;
        for (LineRecord* l = doc->lineHead->next; l; l = l->next)
            points += l->x1 == l->x2 && l->y1 == l->y2 && LineEndMarkKind(l->flags) == kLineMarkDot;
        EXPECT_EQ(points, 4);
        EXPECT_TRUE(result.listedTypes.empty());
        DisposeDocumentRecords(doc);
    }
};

const std::vector<Arc> kPlain = {{10, 20, 5, 0, 360}, {50, 0, 10, 0, 90}};
const std::vector<Arc> kTurned = {{10, 20, 5, 0, 360}, {50, 0, 10, 0, 90}, {-20, -10, 8, 200, 300}};

TEST_F(IgesPeerFilesTest, KeptOpenCascadeFilesReadRight) {
    Check(FixturePath("Iges/lines-mm.igs"), kPlain);
    Check(FixturePath("Iges/lines-inch.igs"), kPlain);
    Check(FixturePath("Iges/matrices-mm.igs"), kTurned);
    CheckConics(FixturePath("Iges/conics-mm.igs"));
    CheckSurfaces(FixturePath("Iges/surfaces-mm.igs"));
    CheckSplines(FixturePath("Iges/splines-mm.igs"));
    CheckPoints(FixturePath("Iges/points-mm.igs"));
    CheckWheel(FixturePath("Iges/wheel-mm.igs"));
}

TEST_F(IgesPeerFilesTest, FreshOpenCascadeFilesReadRight) {
#ifndef DW_OCCT_IGES_WRITE
    GTEST_SKIP() << "Open CASCADE not found at build time: install libocct-data-exchange-dev "
                    "(scripts/ensure-packages.sh)";
#else
    std::string folder = MakeTestFolder("iges-occt");
    std::string command = std::string(DW_OCCT_IGES_WRITE) + " '" + folder + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Check(folder + "/lines-mm.igs", kPlain);
    Check(folder + "/lines-inch.igs", kPlain);
    Check(folder + "/matrices-mm.igs", kTurned);
    CheckConics(folder + "/conics-mm.igs");
    CheckSurfaces(folder + "/surfaces-mm.igs");
    CheckSplines(folder + "/splines-mm.igs");
    CheckPoints(folder + "/points-mm.igs");
    CheckWheel(folder + "/wheel-mm.igs");
#endif
}

namespace {

// Polylines (x, y pairs each) with the boxes of their runs of segments, to pass over the runs far from
// a point.
struct Polylines {
    static constexpr size_t kRun = 32; // segments
    std::vector<std::vector<double>> lines;
    std::vector<std::vector<std::array<double, 4>>> boxes;
    explicit Polylines(std::vector<std::vector<double>> from) : lines(std::move(from)) {
        for (const std::vector<double>& l : lines) {
            boxes.emplace_back();
            for (size_t i = 0; i + 3 < l.size(); i += 2 * kRun) {
                std::array<double, 4> box{l[i], l[i + 1], l[i], l[i + 1]};
                for (size_t k = i; k < std::min(l.size(), i + 2 * kRun + 2); k += 2)
                    box = {std::min(box[0], l[k]), std::min(box[1], l[k + 1]), std::max(box[2], l[k]),
                           std::max(box[3], l[k + 1])};
                boxes.back().push_back(box);
            }
        }
    }
    // The distance from a point to the nearest segment.
    double To(double x, double y) const {
        double best = HUGE_VAL;
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::vector<double>& l = lines[n];
            for (size_t r = 0; r < boxes[n].size(); ++r) {
                const std::array<double, 4>& b = boxes[n][r];
                if (std::hypot(std::max({b[0] - x, 0.0, x - b[2]}), std::max({b[1] - y, 0.0, y - b[3]})) >=
                    best)
                    continue;
                for (size_t i = r * 2 * kRun; i + 3 < l.size() && i < (r + 1) * 2 * kRun; i += 2) {
                    const double ax = l[i], ay = l[i + 1], dx = l[i + 2] - ax, dy = l[i + 3] - ay;
                    const double d2 = dx * dx + dy * dy;
                    const double t =
                        d2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / d2, 0.0, 1.0) : 0.0;
                    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
                }
            }
        }
        return best;
    }
};

// The furthest either set of polylines strays from the other.
double Apart(const Polylines& a, const Polylines& b) {
    double worst = 0;
    for (const auto* from : {&a, &b})
        for (const std::vector<double>& l : from->lines)
            for (size_t i = 0; i + 1 < l.size(); i += 2)
                worst = std::max(worst, (from == &a ? b : a).To(l[i], l[i + 1]));
    return worst;
}

} // namespace

// B-spline curves drawn through points of their true curve keep within the drawing's flatness (its
// arc tolerance) of the curve Open CASCADE evaluates, at the usual flatness and at a micrometre:
// uneven knots, rational, an inner knot, a corner, a long flat curve of many spans.
TEST_F(IgesPeerFilesTest, SplinesKeepWithinTheFlatnessOfOpenCascadesCurves) {
#ifndef DW_IGES_OCCT_CHECK
    GTEST_SKIP() << "Open CASCADE not found at build time: install libocct-data-exchange-dev";
#else
    std::string flat = "20,3,0,0,1,0,0.,0.,0.,0.";
    for (int i = 1; i <= 17; ++i)
        flat += "," + std::to_string(i + 0.3 * std::sin(i));
    flat += ",18.,18.,18.,18.";
    for (int i = 0; i <= 20; ++i)
        flat += ",1.";
    for (int i = 0; i <= 20; ++i)
        flat += "," + std::to_string(10.0 * i) + "," + std::to_string(0.5 * std::sin(0.7 * i)) + ",0.";
    flat += ",0.,18.,0.,0.,1.";
    const struct {
        const char* what;
        std::string params;
    } curves[] = {
        {"cubic on uneven knots", "4,3,0,0,1,0,0.,0.,0.,0.,0.1,1.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,2.,28.,0.,"
                                  "10.,30.,0.,14.,0.,0.,22.,4.,0.,0.,1.,0.,0.,1."},
        {"rational quarter circle",
         "2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.7071067811865476,1.,30.,0.,0.,30.,10.,"
         "0.,20.,10.,0.,0.,1.,0.,0.,1."},
        {"heavily weighted bump",
         "2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,8.,1.,0.,10.,0.,5.,30.,0.,10.,10.,0.,0.,1.,0.,0.,1."},
        {"quadratic with an inner knot",
         "3,2,0,0,1,0,0.,0.,0.,0.3,1.,1.,1.,1.,1.,1.,1.,12.,12.,0.,14.,26.,0.,"
         "20.,14.,0.,26.,28.,0.,0.,1.,0.,0.,1."},
        {"cubic with a corner", "6,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,2.,2.,2.,2.,1.,1.,1.,1.,1.,1.,1.,16.,2.,0.,"
                                "18.,8.,0.,22.,8.,0.,24.,2.,0.,26.,8.,0.,28.,8.,0.,30.,2.,0.,0.,2.,0.,0.,1."},
        {"long, nearly flat, of 18 spans", flat},
    };
    const std::string folder = MakeTestFolder("iges-splines");
    for (const auto& c : curves) {
        const std::string path = folder + "/spline.igs";
        std::ofstream(path, std::ios::binary) << BuildIges({{126, c.params}});
        OcctRun run = RunOcctChecker(DW_IGES_OCCT_CHECK, path, 1000);
        ASSERT_FALSE(run.edges.empty()) << c.what;
        const Polylines theirs(run.edges);
        for (double flatness : {0.05, 0.001}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(flatness));
            IGESReadResult result;
            DocWindowRecord* doc = Read(path, &result, flatness);
            ASSERT_NE(doc, nullptr);
            std::vector<std::vector<double>> ours;
            for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next) {
                std::vector<Float64> drawn;
                SmoothPolylinePoints(p, &drawn);
                ours.push_back(drawn);
            }
            EXPECT_LE(Apart(Polylines(ours), theirs), flatness);
            DisposeDocumentRecords(doc);
        }
    }
#endif
}

// Arcs and conics under matrices that turn their planes, one file each: in the drawing's plane (also
// seen from below) an arc stays an arc; turned out of it, an arc or a conic is drawn as it is seen
// from above, an ellipse or, edge-on, a line; each spans the box worked out here, which Open CASCADE
// finds for the same file.
TEST_F(IgesPeerFilesTest, TurnedPlanesAreDrawnAsSeenFromAbove) {
    const std::string turn = "0.,-1.,0.,5.,1.,0.,0.,0.,0.,0.,1.,0.";   // a quarter about z, moved 5 in x
    const std::string below = "1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,-1.,0."; // half round about x
    const std::string tilt = "1.,0.,0.,0.,0.,0.5,-0.8660254037844386,0.,0.,0.8660254037844386,0.5,0.";
    const std::string upright = "1.,0.,0.,0.,0.,0.,-1.,0.,0.,1.,0.,0."; // a quarter about x
    const std::string onEnd = "0.,0.,1.,0.,0.,1.,0.,0.,-1.,0.,0.,0.";   // a quarter about y
    const std::string quarter = "0.,0.,0.,10.,0.,0.,10.", circle = "0.,0.,0.,10.,0.,10.,0.";
    const std::string ellipse = "0.01,0.,0.04,0.,0.,-1.,"; // semi-axes 10 and 5
    struct Case {
        const char* what;
        std::vector<IgesTestEntity> entities;
        const char* kinds;
        double box[4];
    } cases[] = {
        {"arc turned in the drawing's plane",
         {{124, turn}, {100, quarter, 0, 1}},
         "arcs 1 ellipses 0 lines 0",
         {-5, 0, 5, 10}},
        {"arc seen from below",
         {{124, below}, {100, quarter, 0, 1}},
         "arcs 1 ellipses 0 lines 0",
         {0, -10, 10, 0}},
        {"circle tilted 60 degrees",
         {{124, tilt}, {100, circle, 0, 1}},
         "arcs 0 ellipses 1 lines 0",
         {-10, -5, 10, 5}},
        {"quarter arc tilted 60 degrees, 4 above its plane",
         {{124, tilt}, {100, "4.,0.,0.,10.,0.,0.,10.", 0, 1}},
         "arcs 0 ellipses 1 lines 0",
         {0, -3.4641016, 10, 1.5358984}},
        {"circle on end, 20 above its plane",
         {{124, onEnd}, {100, "20.,0.,0.,10.,0.,10.,0.", 0, 1}},
         "arcs 0 ellipses 0 lines 1",
         {20, -10, 20, 10}},
        {"arc through its start angle, upright",
         {{124, upright}, {100, "0.,0.,0.,5.,-8.660254037844386,5.,8.660254037844386", 0, 1}},
         "arcs 0 ellipses 0 lines 1",
         {5, 0, 10, 0}},
        {"ellipse tilted 60 degrees",
         {{124, tilt}, {104, ellipse + "0.,10.,0.,10.,0.", 1, 1}},
         "arcs 0 ellipses 1 lines 0",
         {-10, -2.5, 10, 2.5}},
        {"elliptic arc seen from below",
         {{124, below}, {104, ellipse + "0.,10.,0.,0.,5.", 1, 1}},
         "arcs 0 ellipses 1 lines 0",
         {0, -5, 10, 0}},
        {"ellipse on end",
         {{124, onEnd}, {104, ellipse + "3.,10.,0.,10.,0.", 1, 1}},
         "arcs 0 ellipses 0 lines 1",
         {3, -5, 3, 5}},
    };
    const std::string folder = MakeTestFolder("iges-turned");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/turned.igs";
        std::ofstream(path, std::ios::binary) << BuildIges(c.entities);
        IGESReadResult result;
        DocWindowRecord* doc = Read(path, &result);
        ASSERT_NE(doc, nullptr);
        double ours[4];
        EXPECT_TRUE(DrawnBox(doc, ours));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ours[k], c.box[k], 2e-3) << k;
        EXPECT_EQ(Kinds(doc), c.kinds);
        EXPECT_TRUE(result.listedTypes.empty());
#ifdef DW_IGES_OCCT_CHECK
        // The box worked out here is the peer's.
        OcctRun run = RunOcctChecker(DW_IGES_OCCT_CHECK, path);
        EXPECT_EQ(run.fails, 0);
        ASSERT_TRUE(run.haveTight);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(run.tight[k], c.box[k], 1e-6) << k;
#endif
        DisposeDocumentRecords(doc);
    }
}

} // namespace
