// Files written by another program in every version from R12 to R2018 (Tests/Interop/make_dxf_cases.py,
// ezdxf, run at test time): what each feature must bring into the drawing, version by version, and
// splines that stay on ezdxf's own evaluation of them.
#include "DxfReaderTestSupport.h"

#include "Exchange/DxfWriter.h"

#include "GuiHarness.h"
#include "Model/ElementRecords.h"
#include "Model/PolylineGeometry.h"
#include "Platform/DialogManager.h"
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

const char* const kVersions[] = {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"};
const std::string kText = "Grüße Łódź Ωμέγα Привет 中文 15°";

std::string CasesFolder() {
    return TestOutputPath("dxf-peer-cases");
}

class DxfPeerFilesTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() {
        made = MakeDxfFiles({"make_dxf_cases.py", "make_dxf_left_out_cases.py"}, CasesFolder());
    }
    bool FilesMade() const override { return made; }
    template <class T, class Pred> static T* Find(T* head, Pred pred) {
        for (T* e : ListOf(head))
            if (pred(e)) return e;
        return nullptr;
    }
    static std::string Text(const TextRecord* t) {
        return std::string(reinterpret_cast<const char*>(t->text + 1), t->text[0]);
    }
    // Every spline of the truth drawn within 0.1 % of its size of its true curve.
    void ExpectSplinesOnTheirCurves(const std::map<int, std::vector<std::pair<double, double>>>& truth) {
        for (const auto& [n, points] : truth) {
            SCOPED_TRACE(n);
            // The polyline that starts where the curve does, and those that go on from its end (a
            // corner splits the curve).
            std::vector<Float64> drawn;
            for (std::pair<double, double> from = points[0];;) {
                PolylineRecord* p = Find(doc->polylineHead, [&](PolylineRecord* e) {
                    auto pts = PointsOf(e);
                    return !pts.empty() &&
                           std::hypot(pts[0].first - from.first, pts[0].second - from.second) < 1e-6;
                });
                if (p == nullptr) break;
                std::vector<Float64> piece;
                SmoothPolylinePoints(p, &piece);
                drawn.insert(drawn.end(), piece.begin(), piece.end());
                from = {piece[piece.size() - 2], piece.back()};
                if (std::hypot(from.first - points.back().first, from.second - points.back().second) < 1e-6)
                    break;
            }
            ASSERT_FALSE(drawn.empty());
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (auto [px, py] : points)
                minX = std::min(minX, px), minY = std::min(minY, py), maxX = std::max(maxX, px),
                maxY = std::max(maxY, py);
            double tolerance = 0.001 * std::hypot(maxX - minX, maxY - minY), worst = 0;
            // Every true point lies near the drawn curve, and every drawn point near the true one. Both
            // run the same way: the nearest segment is looked for a little before the last one and as
            // far after it as one point of the other line spans, and everywhere only if it is not there.
            auto worstOf = [&](const std::vector<Float64>& from, const std::vector<Float64>& to) {
                size_t near = 0, ahead = 64 + 4 * 2 * (to.size() / std::max<size_t>(from.size(), 1));
                double most = 0;
                for (size_t k = 0; k + 1 < from.size(); k += 2) {
                    double px = from[k], py = from[k + 1];
                    auto search = [&](size_t first, size_t last) {
                        double best = 1e300;
                        for (size_t i = first; i < last && i + 3 < to.size(); i += 2) {
                            double ax = to[i], ay = to[i + 1], dx = to[i + 2] - ax, dy = to[i + 3] - ay;
                            double len = dx * dx + dy * dy;
                            double t =
                                len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0) : 0.0;
                            double d = std::hypot(ax + t * dx - px, ay + t * dy - py);
                            if (d < best) best = d, near = i;
                        }
                        return best;
                    };
                    double best = search(near > 16 ? near - 16 : 0, near + ahead);
                    most = std::max(most, best <= tolerance ? best : search(0, to.size()));
                }
                return most;
            };
            std::vector<Float64> trueXY;
            for (auto [px, py] : points)
                trueXY.push_back(px), trueXY.push_back(py);
            worst = std::max(worstOf(trueXY, drawn), worstOf(drawn, trueXY));
            EXPECT_LE(worst, tolerance);
        }
    }
};
bool DxfPeerFilesTest::made = false;

struct Feature {
    const char* what;
    int fromVersion; // index into kVersions
    std::function<void(DxfPeerFilesTest*, DocWindowRecord*, const std::string& log)> check;
};

std::string LayerName(DocWindowRecord* doc, int n) {
    const UInt8* s = doc->layerNames->names[n];
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

TEST_F(DxfPeerFilesTest, EveryVersionBringsWhatItHolds) {
    using T = DxfPeerFilesTest;
    const Feature features[] = {
        {"a text with characters of five scripts", 0,
         [](T*, DocWindowRecord* doc, const std::string&) {
             EXPECT_NE(Find(doc->textHead, [](TextRecord* t) { return Text(t) == kText; }), nullptr);
         }},
        {"layer names in Mac Roman, a name in other letters by its stand-in and named in the report", 0,
         [](T*, DocWindowRecord* doc, const std::string& log) {
             std::vector<std::string> names;
             for (int n = 0; n < 8; ++n)
                 names.push_back(LayerName(doc, n));
             EXPECT_NE(std::find(names.begin(), names.end(),
                                 "W\x8A"
                                 "nde"),
                       names.end());
             EXPECT_NE(std::find(names.begin(), names.end(), "Steny"), names.end());
             ASSERT_FALSE(RecordedAlerts().empty());
             const std::string& report = RecordedAlerts().back().paramsUTF8[0];
             EXPECT_NE(report.find("layer Стены as Steny"), std::string::npos) << report;
             // the log is Mac Roman too: the name's characters stand there as escapes
             EXPECT_NE(log.find("layer \\U+0421\\U+0442\\U+0435\\U+043D\\U+044B as Steny"), std::string::npos)
                 << log;
             EXPECT_EQ(log.find("layer W"), std::string::npos) << "a name Mac Roman keeps is not named";
         }},
        {"a point", 0,
         [](T*, DocWindowRecord* doc, const std::string&) {
             EXPECT_NE(
                 Find(doc->lineHead,
                      [](LineRecord* l) { return l->x1 == 5 && l->x2 == 5 && l->y1 == 5 && l->y2 == 5; }),
                 nullptr);
         }},
        {"an aligned text across its span", 0,
         [](T*, DocWindowRecord* doc, const std::string&) {
             TextRecord* t = Find(doc->textHead, [](TextRecord* e) { return Text(e) == "OBLIQUE"; });
             ASSERT_NE(t, nullptr);
             EXPECT_NEAR(t->corners[0], 10, 1e-6);
             EXPECT_NEAR(t->corners[1], 20, 1e-6);
             EXPECT_NEAR(t->corners[2], 34, 1e-6);
             EXPECT_NEAR(t->corners[3], 38, 1e-6);
         }},
        {"an MTEXT as its plain text and line breaks", 1,
         [](T*, DocWindowRecord* doc, const std::string&) {
             std::string all;
             for (TextRecord* t : ListOf(doc->textHead))
                 all += Text(t) + "|";
             EXPECT_NE(all.find("Bold text"), std::string::npos) << all;
             EXPECT_NE(all.find("second 1/2 ±0.1"), std::string::npos) << all;
             EXPECT_EQ(all.find('\\'), std::string::npos) << all;
         }},
        {"a hatch bounded by polylines with a bulge and a hole, and a solid fill", 1,
         [](T*, DocWindowRecord* doc, const std::string&) {
             auto areas = ListOf(doc->areaHead);
             ASSERT_EQ(areas.size(), 5u);
             AreaRecord* holed = Find(doc->areaHead, [](AreaRecord* a) { return a->minX == 400; });
             ASSERT_NE(holed, nullptr);
             EXPECT_NEAR(holed->maxX, 460, 0.5); // the half circle of the bulge
             EXPECT_NEAR(holed->minX, 400, 1e-9);
             EXPECT_EQ(holed->lastHoleIndex, 0);
             EXPECT_NE(Find(doc->areaHead, [](AreaRecord* a) { return a->fillKind == 1; }), nullptr);
         }},
        {"a hole with an island in it, by hatch style", 1,
         [](T*, DocWindowRecord* doc, const std::string&) {
             // nested: hole and island, filled by parity; outer: the hole alone; ignore: neither
             const std::pair<Float64, SInt16> styles[] = {{560, 1}, {660, 0}, {760, -1}};
             for (auto [minX, lastHole] : styles) {
                 const Float64 left = minX; // clang 14 cannot capture a structured binding
                 AreaRecord* a = Find(doc->areaHead, [&](AreaRecord* e) { return e->minX == left; });
                 ASSERT_NE(a, nullptr) << minX;
                 EXPECT_EQ(a->maxX, minX + 80);
                 EXPECT_EQ(a->lastHoleIndex, lastHole) << minX;
             }
         }},
        {"a true colour", 2,
         [](T*, DocWindowRecord* doc, const std::string&) {
             LineRecord* l = Find(doc->lineHead, [](LineRecord* e) { return e->y1 == -60; });
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->penBlock.color.red, 0x1212);
             EXPECT_EQ(l->penBlock.color.green, 0x3434);
             EXPECT_EQ(l->penBlock.color.blue, 0x5656);
         }},
    };
    for (int v = 0; v < int(std::size(kVersions)); ++v) {
        SCOPED_TRACE(kVersions[v]);
        ASSERT_TRUE(ImportFile(CasesFolder() + "/" + kVersions[v] + ".dxf"));
        std::string log = Log();
        EXPECT_EQ(log.find("unknown groupcode"), std::string::npos) << log;
        for (const Feature& f : features) {
            SCOPED_TRACE(f.what);
            if (v >= f.fromVersion) f.check(this, doc, log);
        }
        DisposeDocumentRecords(doc);
    }
}

// A long MTEXT arrives whole and in order as ezdxf reads it: a text of the drawing per line, each
// paragraph starting a line, a paragraph too long for one text cut between words, the lines one below
// the other at the MTEXT's own spacing.
TEST_F(DxfPeerFilesTest, LongMTextArrivesWholeLineByLine) {
    const double pitch = 2.5 * 5.0 / 3.0 * 1.5; // height, single spacing, the MTEXT's factor
    for (int v = 1; v < int(std::size(kVersions)); ++v) {
        SCOPED_TRACE(kVersions[v]);
        std::string path = CasesFolder() + "/" + kVersions[v] + ".dxf";
        std::ifstream in(path + ".mtext");
        std::vector<std::string> paragraphs;
        for (std::string line; std::getline(in, line);)
            paragraphs.push_back(line);
        ASSERT_EQ(paragraphs.size(), 2u);
        ASSERT_TRUE(ImportFile(path));
        std::vector<TextRecord*> lines;
        for (TextRecord* t : ListOf(doc->textHead))
            if (t->y <= -100 + 1e-9 && t->y > -200) lines.push_back(t);
        std::sort(lines.begin(), lines.end(), [](TextRecord* a, TextRecord* b) { return a->y > b->y; });
        ASSERT_GE(lines.size(), 4u);
        std::string joined, expected = paragraphs[0] + " " + paragraphs[1];
        bool paragraphStartsLine = false;
        for (size_t k = 0; k < lines.size(); ++k) {
            std::string text = Text(lines[k]);
            EXPECT_LE(text.size(), 255u);
            EXPECT_EQ(lines[k]->justification, 0);
            EXPECT_NEAR(lines[k]->x, 0, 1e-9);
            EXPECT_NEAR(lines[k]->y, -100 - pitch * double(k), 1e-9) << k;
            paragraphStartsLine = paragraphStartsLine || text.rfind("Zweiter", 0) == 0;
            joined += (k == 0 ? "" : " ") + text;
        }
        EXPECT_EQ(joined, expected);
        EXPECT_TRUE(paragraphStartsLine);
        DisposeDocumentRecords(doc);
    }
}

// A spline given by control points, knots and weights is drawn within 0.1 % of its size of the
// curve ezdxf evaluates from the same file, and so it is again when our own export of it, as SPLINE and
// as the polylines of R12, is read back.
TEST_F(DxfPeerFilesTest, SplinesStayOnTheirTrueCurve) {
    for (int v = 1; v < int(std::size(kVersions)); ++v) {
        SCOPED_TRACE(kVersions[v]);
        std::string path = CasesFolder() + "/" + kVersions[v] + ".dxf";
        std::map<int, std::vector<std::pair<double, double>>> truth;
        std::ifstream in(path + ".splines");
        int number;
        double x, y;
        while (in >> number >> x >> y)
            truth[number].push_back({x, y});
        ASSERT_EQ(truth.size(), 12u);
        ASSERT_TRUE(ImportFile(path));
        DocWindowRecord* imported = doc;
        // flavours 0 and 3 write curves as 1 and 2 do
        for (int flavour : {-1, 1, 2}) {
            SCOPED_TRACE(flavour < 0 ? "as read" : "written in flavour " + std::to_string(flavour));
            if (flavour >= 0) {
                imported->settings->dxfFlavour = UInt16(flavour);
                std::string out = CasesFolder() + "/written.dxf";
                FSRef file;
                ASSERT_EQ(FSMakeRef(out.c_str(), &file), noErr);
                ASSERT_EQ(ExportDXF(imported, &file, false), noErr);
                ASSERT_TRUE(ImportFile(out));
            }
            ExpectSplinesOnTheirCurves(truth);
            if (doc != imported) DisposeDocumentRecords(doc);
        }
        DisposeDocumentRecords(imported);
    }
}

namespace {

// A contour as points: an ellipse contour (centre and radii) by 720 of its points.
std::vector<Float64> ContourXY(Handle h) {
    const Float64* p = OutlinePoints(h);
    SInt16 last = OutlineLastIndex(h);
    if (last >= 0) return std::vector<Float64>(p, p + 2 * (last + 1));
    std::vector<Float64> xy;
    for (int i = 0; i <= 720; ++i)
        xy.push_back(p[0] + p[2] * std::cos(i * M_PI / 360)),
            xy.push_back(p[1] + p[3] * std::sin(i * M_PI / 360));
    return xy;
}

} // namespace

// Hatches told apart or bounded in every way ezdxf writes them (two on one boundary, one of two
// external paths, associative ones, edges of elliptic arcs and splines, paths of one edge) each give
// their areas, and every boundary lies where ezdxf puts it.
TEST_F(DxfPeerFilesTest, EveryHatchBoundsItsAreasWhereItsPathsRun) {
    for (int v = 1; v < int(std::size(kVersions)); ++v) {
        SCOPED_TRACE(kVersions[v]);
        std::string path = CasesFolder() + "/" + kVersions[v] + "-hatches.dxf";
        std::ifstream in(path + ".paths");
        size_t expected = 0;
        in >> expected;
        std::map<std::pair<int, int>, std::vector<Float64>> truth;
        int hatch, index;
        double x, y;
        while (in >> hatch >> index >> x >> y)
            truth[{hatch, index}].push_back(x), truth[{hatch, index}].push_back(y);
        ASSERT_TRUE(ImportFile(path));
        std::vector<AreaRecord*> areas = ListOf(doc->areaHead);
        EXPECT_EQ(areas.size(), expected);
        std::vector<std::vector<Float64>> ours, theirs;
        for (AreaRecord* a : areas) {
            ours.push_back(ContourXY(a->outline));
            for (SInt16 k = 0; k <= a->lastHoleIndex; ++k)
                ours.push_back(ContourXY(reinterpret_cast<Handle*>(*a->holes)[k]));
        }
        for (const auto& [key, xy] : truth)
            theirs.push_back(xy);
        // the shapes are 10 across; arcs are drawn as chords of the drawing's tolerance (0.05)
        const double tolerance = 0.08;
        for (const auto& [key, xy] : truth)
            EXPECT_LE(FarthestFromLines(xy, ours), tolerance)
                << "hatch " << key.first << " path " << key.second;
        for (const std::vector<Float64>& xy : ours)
            EXPECT_LE(FarthestFromLines(xy, theirs), tolerance) << xy[0] << "," << xy[1];
        DisposeDocumentRecords(doc);
    }
}

// Another program's files: the sheets of its layouts are named, not drawn over the plan; long curves
// keep every point; a colour code without its end keeps the text after it; a whole file says nothing.
TEST_F(DxfPeerFilesTest, FilesOfAnotherProgramKeepOrNameEverything) {
    const struct {
        const char* file;
        const char* said; // in the one alert, or null for none
    } papers[] = {{"paper-R12.dxf", "4 elements of paper-space layouts"},
                  {"paper-R2010.dxf", "6 elements of paper-space layouts"}};
    for (const auto& c : papers) {
        SCOPED_TRACE(c.file);
        ClearRecordedAlerts();
        ASSERT_TRUE(ImportFile(CasesFolder() + "/" + c.file));
        ASSERT_EQ(ListOf(doc->lineHead).size(), 1u);
        EXPECT_EQ(ListOf(doc->lineHead)[0]->x2, 100);
        EXPECT_EQ(ListOf(doc->arcHead).size(), 1u);
        EXPECT_TRUE(ListOf(doc->textHead).empty());
        EXPECT_TRUE(SymbolNames(doc).empty());
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_NE(AlertTexts()[0].find(c.said), std::string::npos) << AlertTexts()[0];
    }

    ClearRecordedAlerts();
    ASSERT_TRUE(ImportFile(CasesFolder() + "/long-R2010.dxf"));
    EXPECT_EQ(ListOf(doc->lineHead).size(), 2999u);
    size_t points = 0;
    for (PolylineRecord* p : ListOf(doc->polylineHead))
        points += size_t(p->pointCount);
    EXPECT_EQ(points, 3072u);
    EXPECT_TRUE(RecordedAlerts().empty());

    ClearRecordedAlerts();
    ASSERT_TRUE(ImportFile(CasesFolder() + "/mtext-R2010.dxf"));
    ASSERT_EQ(ListOf(doc->textHead).size(), 1u);
    TextRecord* t = ListOf(doc->textHead)[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->text + 1), t->text[0]), "red and text after it");

    ClearRecordedAlerts();
    ASSERT_TRUE(ImportFile(CasesFolder() + "/whole-R2010.dxf"));
    EXPECT_EQ(ListOf(doc->dimensionHead).size(), 2u);
    EXPECT_EQ(ListOf(doc->instanceHead).size(), 1u);
    EXPECT_EQ(ListOf(doc->areaHead).size(), 1u);
    // the file's own blocks (its arrowheads among them), none of the layouts or dimensions
    std::vector<std::string> names = SymbolNames(doc);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Bolt"), 1);
    for (const std::string& name : names)
        EXPECT_TRUE(name[0] != '*' && name[0] != '$') << name;
    EXPECT_TRUE(RecordedAlerts().empty()) << AlertTexts()[0];
}
