// The IGES reader: records of every line end, the start and global sections in the log, the entities
// in a table, placement through matrices and views, attributes, structure (subfigures, groups), bad
// input, and the import from a file through the open dispatch.
#include "IgesTestFile.h"

#include "GuiHarness.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/IgesEntityKinds.h"
#include "Exchange/IgesReader.h"
#include "Exchange/IgesReaderContext.h"
#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Model/Dimensions.h"
#include "Model/DocumentHooks.h"
#include "Model/GeneralPrefs.h"
#include "Model/NewDocument.h"
#include "Model/PolylineGeometry.h"
#include "Model/Symbols.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
    return buf;
}

std::string Describe(DocWindowRecord* doc) {
    std::string out;
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        out += "L " + Num(l->x1) + "," + Num(l->y1) + " " + Num(l->x2) + "," + Num(l->y2) +
               (LineEndMarkKind(l->flags) == kLineMarkDot ? " dot" : "") + "\n";
    for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
        out += "A " + Num(a->cx) + "," + Num(a->cy) + " " + Num(a->radius) + " " + Num(a->startAngle) + " " +
               Num(a->endAngle) + "\n";
    for (TextRecord* t = doc->textHead->next; t; t = t->next)
        out += "T " + Num(t->x) + "," + Num(t->y) + " \"" + ToStd(t->text) + "\" " + Num(t->angle) + "\n";
    for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next)
        out += "P kind " + std::to_string(p->kind) + " points " + std::to_string(p->pointCount) + "\n";
    for (AreaRecord* a = doc->areaHead->next; a; a = a->next)
        out += "H fill " + std::to_string(a->fillKind) + " " + Num(a->hatchSpacing) + " " +
               Num(a->hatchAngle) + "\n";
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next)
        out += "D kind " + std::to_string(d->kind) + " " + Num(d->x1) + "," + Num(d->y1) + " " + Num(d->x2) +
               "," + Num(d->y2) + "\n";
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s; s = s->next)
        out += "I " + Num(s->x) + "," + Num(s->y) + " " + Num(s->angle) + " " + Num(s->xScale) + "\n";
    return out;
}

std::string LogOf(DocWindowRecord* doc) {
    Handle h = doc->drawing->logText;
    if (h == nullptr) return "";
    std::string s(*h, size_t(GetHandleSize(h)));
    for (char& c : s)
        if (c == '\r') c = '\n';
    return s;
}

class IgesReaderTest : public GuiTest {
  public:
    DocWindowRecord* doc = nullptr;
    IGESReadResult result;
    std::string folder;

    void SetUp() override {
        GuiTest::SetUp();
        SetDefaultGeneralPrefs();
        ClearRecordedAlerts();
        folder = MakeTestFolder("iges");
    }
    void TearDown() override {
        CloseAll();
        SetDefaultGeneralPrefs();
        GuiTest::TearDown();
    }
    void CloseAll() {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
    }
    std::string Read(const std::string& bytes) {
        CloseAll();
        EXPECT_TRUE(NewDocument(&doc, nullptr, 0));
        result = IGESReadResult();
        ReadIGESIntoDocument(doc, reinterpret_cast<const UInt8*>(bytes.data()), SInt64(bytes.size()), false,
                             &result);
        return Describe(doc);
    }
    std::string Read(const std::vector<IgesTestEntity>& entities,
                     const std::string& global = IgesDefaultGlobal()) {
        return Read(BuildIges(entities, global));
    }
};

const std::vector<IgesTestEntity> kLineAndArc = {{110, "0.,0.,0.,10.,5.,0."},
                                                 {100, "0.,20.,0.,25.,0.,20.,5."}};

TEST_F(IgesReaderTest, RecordsOfEveryLineEndReadAlike) {
    const std::string want = "L 0.000,0.000 10.000,5.000\nA 20.000,0.000 5.000 0.000 90.000\n";
    for (const char* eol : {"", "\n", "\r", "\r\n"}) {
        std::string file = BuildIges(kLineAndArc, IgesDefaultGlobal(), eol);
        EXPECT_EQ(IGESRecordLength(reinterpret_cast<const UInt8*>(file.data()), SInt64(file.size())),
                  80 + SInt32(std::strlen(eol)));
        EXPECT_EQ(Read(file), want) << "line end of " << std::strlen(eol) << " bytes";
        EXPECT_FALSE(result.damaged);
        EXPECT_EQ(result.entries, 2);
    }
}

// A real field reads as the library reads its number, to the last bit and the sign of a zero: short
// and long mantissas, exponents after E or D, points without digits on one side, leading zeros, and
// numbers that are too long or too small to be exact; text after a number is passed over.
TEST(IgesParameterReals, ReadAsTheLibraryReadsThem) {
    std::vector<std::string> fields;
    std::istringstream given(".5 5. -.5 1.E2 -0 -0.0 +3 0.15 1.3D2 1.3d-2 1e-22 1e22 1e23 1e-23 1e 1E+ 2.5x "
                             "1234567890123456789 9007199254740993 00000000000000000000001.5 "
                             "0.0000000000000000001 1.5e-300");
    for (std::string f; given >> f;)
        fields.push_back(f);
    char text[64];
    UInt64 bits = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
        const double x = std::ldexp(double(bits >> 11), int(bits % 64) - 60) * (bits & 1 ? -1 : 1);
        const char* format[] = {"%.*g", "%.*f", "%.*e"};
        std::snprintf(text, sizeof text, format[i % 3], 1 + int(bits >> 7) % 17, x);
        fields.push_back(text);
    }
    IGESParams p;
    p.fields = fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string f = fields[i];
        std::replace(f.begin(), f.end(), 'D', 'E'), std::replace(f.begin(), f.end(), 'd', 'e');
        double want = 0;
        std::from_chars(f.data() + (f[0] == '+'), f.data() + f.size(), want);
        const double got = p.Real(i);
        EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want))
            << fields[i] << " read " << got << " for " << want;
    }
}

TEST_F(IgesReaderTest, ContentTestWantsSAndOneInTheFirstRecord) {
    std::string file = BuildIges(kLineAndArc);
    EXPECT_TRUE(LooksLikeIGES(reinterpret_cast<const UInt8*>(file.data()), SInt32(file.size())));
    file[72] = 'G';
    EXPECT_FALSE(LooksLikeIGES(reinterpret_cast<const UInt8*>(file.data()), SInt32(file.size())));
    EXPECT_FALSE(LooksLikeIGES(reinterpret_cast<const UInt8*>("S      1"), 8));
}

TEST_F(IgesReaderTest, StartLinesAndTheGlobalListingGoToTheLog) {
    Read(BuildIges(kLineAndArc, IgesDefaultGlobal(), "\n", {"First start line", "Second"}));
    std::string log = LogOf(doc);
    EXPECT_NE(log.find("First start line" + std::string(72 - 16, ' ') + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("--------------- Globalsection ------------------\n"), std::string::npos);
    for (const char* line :
         {"Produktinfo : TEST\n", "Dateiname : test.igs\n", "System ID : SYS\n",
          "Preprozessor Version : PRE\n", "Integerdarstellung : 32\n",
          "Produktinfo f\x9Fr Emf\x8Anger: RECV\n", "Scale : 1.\n", "Einheiten : MM\n",
          "Austauschdatum : 20260101.000000\n", "Aufl\x9Asung : 0.001\n", "Autor : Author\n",
          "Firma : Company\n", "Erzeugerversion : 11\n", "Erzeugungsdatum : 20260101.000000\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Only the parameter delimiter given, and the slash and number sign as delimiters.
    Read(kLineAndArc, ",,3HABC;");
    EXPECT_NE(LogOf(doc).find("Produktinfo : ABC\n"), std::string::npos);
    std::string slash = IgesDefaultGlobal();
    for (char& c : slash)
        c = c == ',' ? '/' : c == ';' ? '#' : c;
    std::string file = BuildIges(kLineAndArc, slash);
    for (size_t r = 0; r + 80 <= file.size(); r += 81)
        if (file[r + 72] == 'P')
            for (size_t c = r; c < r + 64; ++c)
                file[c] = file[c] == ',' ? '/' : file[c] == ';' ? '#' : file[c];
    EXPECT_EQ(Read(file).substr(0, 27), "L 0.000,0.000 10.000,5.000\n") << LogOf(doc);
    EXPECT_NE(LogOf(doc).find("Produktinfo : TEST\n"), std::string::npos);
}

// Units, scale and line weights of the global section; bad values take IGES's defaults.
TEST_F(IgesReaderTest, GlobalScaleUnitsAndLineWeights) {
    auto global = [](const std::string& scale, const std::string& unit, const std::string& grades,
                     const std::string& width) {
        return "1H,,1H;,4HTEST,8Htest.igs,3HSYS,3HPRE,32,38,6,308,15,4HRECV," + scale + "," + unit +
               ",2HIN," + grades + "," + width + ",15H20260101.000000,0.001,1000.,1HA,1HB,11,0;";
    };
    const std::vector<IgesTestEntity> line = {{110, "0.,0.,0.,1.,0.,0.", 0, 0, 0, 0, 0, 2}};
    struct Case {
        std::string scale, unit, grades, width;
        double x2;
        SInt16 code, width100;
        SInt16 decimals;                                    // of the dimensions: the unit's usual ones
    } cases[] = {{"1.", "1", "4", "0.04", 25.4, 8, 51, 3},  // 2 of 4 steps of 0.04 inch
                 {"0.5", "2", "4", "1.", 1.0, 0, 50, 0},    // half scale, 0.5 mm
                 {"", "2", "0", "1.", 1.0, 0, 1, 0},        // no gradations: width 1
                 {"0.", "6", "4", "0.", 1000.0, -3, 1, 2},  // zero scale, zero width
                 {"1D999", "2", "4", "nan", 1.0, 0, 1, 0}}; // no number
    for (const Case& c : cases) {
        Read(line, global(c.scale, c.unit, c.grades, c.width));
        LineRecord* l = doc->lineHead->next;
        ASSERT_NE(l, nullptr) << c.scale;
        EXPECT_NEAR(l->x2, c.x2, 1e-9) << c.scale << " " << c.unit;
        EXPECT_EQ(doc->settings->unitCode, c.code) << c.unit;
        EXPECT_EQ(doc->settings->dimDecimals, c.decimals) << c.unit;
        EXPECT_EQ(doc->settings->drawingScale, c.scale == "0.5" ? 0.5 : 1.0) << c.scale;
        EXPECT_EQ(doc->settings->currentPenWidth100, c.width100) << c.scale << " " << c.width;
    }
    Read(line, global("1.", "5", "4", "1."));
    EXPECT_EQ(doc->settings->customUnitFactor, 1622000.0);
    EXPECT_EQ(ToStd(doc->settings->customUnitName), "IN"); // the file's own name, as odd as it is
}

// A weight becomes the element's own width and colour also when new drawings take them from the pens:
// 3 of 8 steps of 0.04 inch is 0.381 mm. The drawing keeps taking widths from pens afterwards.
TEST_F(IgesReaderTest, WeightsAndColoursStayTheElementsOwnInPenMode) {
    const std::string global = "1H,,1H;,4HTEST,8Htest.igs,3HSYS,3HPRE,32,38,6,308,15,4HRECV,1.,1,2HIN,8,0.04,"
                               "15H20260101.000000,0.001,1000.,1HA,1HB,11,0;";
    std::string path = folder + "/weights.igs";
    std::ofstream(path, std::ios::binary)
        << BuildIges({{110, "0.,0.,0.,1.,0.,0.", 0, 0, 0, 0, 0, 3, 2}}, global);
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* opened = nullptr;
    ASSERT_TRUE(ImportIGES(&opened, &file));
    ASSERT_NE(opened, nullptr);
    LineRecord* l = opened->lineHead->next;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->penBlock.penWidth100, 38);
    EXPECT_EQ(l->pen, 3); // the pen nearest to it, 0.35 mm
    EXPECT_EQ(l->penBlock.color.red, 65535);
    EXPECT_EQ(l->penBlock.color.green, 0);
    EXPECT_EQ(opened->settings->penMode, 1);
}

// One row per entity kind: its parameters (and form), what the drawing then holds.
TEST_F(IgesReaderTest, EntitiesBecomeElements) {
    struct Case {
        const char* what;
        std::vector<IgesTestEntity> entities;
        std::string want;
    } cases[] = {
        {"zero-length line", {{110, "1.,1.,0.,1.,1.,0."}}, ""},
        {"arc whose ends coincide", {{100, "0.,0.,0.,5.,0.,5.,0."}}, "A 0.000,0.000 5.000 0.000 360.000\n"},
        {"arc of 0.05 degrees",
         {{100, "0.,0.,0.,1000.,0.,999.99999962,0.87266463"}},
         "A 0.000,0.000 1000.000 0.000 360.000\n"},
        {"arc mirrored by x",
         {{124, "-1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0."}, {100, "0.,0.,0.,5.,0.,0.,5.", 0, 1}},
         "A 0.000,0.000 5.000 90.000 180.000\n"},
        {"arc mirrored and moved",
         {{124, "-1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0."}, {100, "0.,0.,0.,5.,0.,0.,5.", 0, 1}},
         "A 10.000,0.000 5.000 90.000 180.000\n"},
        {"arc turned half round",
         {{124, "-1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,1.,0."}, {100, "0.,0.,0.,5.,0.,0.,5.", 0, 1}},
         "A 0.000,0.000 5.000 180.000 270.000\n"},
        {"ellipse", {{104, "0.01,0.,0.04,0.,0.,-1.,0.,10.,0.,-10.,0.", 1}}, "P kind 11 points 4\n"},
        {"conic of form 2", {{104, "0.01,0.,-0.04,0.,0.,-1.,0.,10.,0.,-10.,0.", 2}}, ""},
        {"ellipse with F >= 0", {{104, "0.01,0.,0.04,0.,0.,1.,0.,10.,0.,-10.,0.", 1}}, ""},
        {"witness line", {{106, "1,3,0.,0.,0.,10.,0.,10.,5.", 40}}, "L 10.000,0.000 10.000,5.000\n"},
        {"copious data of form 12", {{106, "2,2,0.,0.,0.,1.,1.,0.", 12}}, ""},
        {"clamped cubic spline: the drawing's own over its control points",
         {{126, "3,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,0.,0.,3.,1.,0."}},
         "P kind 1 points 4\n"},
        {"point", {{116, "3.,4.,7.,0"}}, "L 3.000,4.000 3.000,4.000 dot\n"},
        {"point under a matrix",
         {{124, "0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0."}, {116, "3.,4.,0.", 0, 1}},
         "L 6.000,3.000 6.000,3.000 dot\n"},
        {"note with two strings",
         {{212, "2,2,4.,2.,1,1.5708,0.,0,0,1.,2.,0.,2HAB,2,4.,2.,1,1.5708,1.5707963,0,0,5.,6.,0.,2HCD"}},
         "T 1.000,2.000 \"AB\" 0.000\nT 5.000,6.000 \"CD\" 90.000\n"},
        {"leader",
         {{214, "2,1.,1.,0.,0.,0.,10.,0.,10.,10."}},
         "L 0.000,0.000 10.000,0.000\nL 10.000,0.000 10.000,10.000\n"},
        {"sectioned area with islands of pairs",
         {{230, "3,1,0.,0.,0.,2.,0.7853981634,1,5"},
          {106, "1,4,0.,0.,0.,10.,0.,10.,10.,0.,10.", 63},
          {106, "1,3,2.,2.,0.,4.,2.,4.,4.", 63}},
         "H fill -2 2.000 45.000\n"},
        {"grey area of triples",
         {{230, "3,19,0.,0.,0.,7.,0.,0"}, {106, "2,4,0.,0.,0.,9.,10.,0.,9.,10.,10.,9.,0.,10.,9.", 63}},
         "H fill 1 7.000 0.000\n"},
        {"area whose boundary is a composite curve", {{230, "3,1,0.,0.,0.,2.,0.,0"}, {102, "0"}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.entities), c.want) << c.what << "\n" << LogOf(doc);
}

// Conic arcs: an ellipse in standard position, one of form 0 moved and turned off it, both read with
// their ends where the file puts them; a hyperbola is not read but stays listed by its kind.
TEST_F(IgesReaderTest, ConicArcsAreReadOrListed) {
    EXPECT_EQ(Read({{104, "0.01,0.,0.04,0.,0.,-1.,0.,10.,0.,0.,5.", 1},
                    {104,
                     "0.0175,-0.025980762113533,0.0325,-0.440192378864668,-0.130384757729337,"
                     "4.053847577293370,0.,17.5,14.330127018922195,11.339745962155613,5.",
                     0},
                    {104, "0.01,0.,-0.04,0.,0.,-1.,0.,10.,0.,-10.,0.", 2}}),
              "P kind 11 points 4\nP kind 11 points 4\n")
        << LogOf(doc);
    const double ends[2][4] = {{10, 0, 0, 5}, {17.5, 14.330127, 11.339746, 5}};
    int i = 0;
    for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next, ++i) {
        SCOPED_TRACE(i);
        std::vector<Float64> xs, ys;
        DXFEllipseVertices(reinterpret_cast<const Float64*>(*p->points), p->params[0], p->params[1], &xs,
                           &ys);
        ASSERT_GE(xs.size(), 2u);
        EXPECT_NEAR(xs.front(), ends[i][0], 1e-6);
        EXPECT_NEAR(ys.front(), ends[i][1], 1e-6);
        EXPECT_NEAR(xs.back(), ends[i][2], 1e-6);
        EXPECT_NEAR(ys.back(), ends[i][3], 1e-6);
    }
    EXPECT_EQ(result.listed, 1);
    EXPECT_EQ(result.listedTypes, (std::map<SInt32, SInt32>{{104, 1}}));
    EXPECT_NE(LogOf(doc).find("   5   104"), std::string::npos) << LogOf(doc);
}

// A Dimension Units property of the main text gives the drawing's dimensions their number style; one
// of a secondary text, one of no usable fraction and one cut short leave the style as it was. None is
// told as a kind not read.
TEST_F(IgesReaderTest, DimensionUnitsGiveTheNumberStyle) {
    auto style = [&](const std::string& params) {
        Read({{406, params, 28}});
        EXPECT_TRUE(result.listedTypes.empty()) << params;
        DocSettings* s = doc->settings;
        if (DimFeetInchFormat(s) != 1) return "decimal " + std::to_string(s->dimDecimals);
        return "1/" + std::to_string(1 << DimFractionSetting(s)) + (s->InchesOnly ? " inches" : " feet");
    };
    Read(kLineAndArc);
    const std::string plain = "decimal " + std::to_string(doc->settings->dimDecimals);
    const struct {
        const char* params;
        std::string want;
    } cases[] = {{"6,0,2,1,4H#.##,0,4", "decimal 4"}, {"6,0,4,1,1H#,1,32", "1/32 feet"},
                 {"6,0,1,1,1H#,1,8", "1/8 inches"},   {"6,2,1,1,1H#,1,8", plain},
                 {"6,0,1,1,1H#,1,0", plain},          {"6,0,1", plain}};
    for (const auto& c : cases)
        EXPECT_EQ(style(c.params), c.want) << c.params;
}

// B-spline curves are drawn from their knots and weights: the drawing's own spline where the knots
// are its own, a polyline where the degree is 1, else the drawing's curve through points of the true
// curve; placed through their matrices like every curve.
TEST_F(IgesReaderTest, BSplinesAreDrawnFromTheirKnotsAndWeights) {
    // Every drawn point of the polylines, in order.
    auto drawn = [&] {
        std::vector<std::pair<double, double>> points;
        for (PolylineRecord* p = doc->polylineHead->next; p; p = p->next) {
            std::vector<PolylinePiece> pieces;
            EXPECT_TRUE(PolylinePieces(doc, p, &pieces));
            for (const PolylinePiece& piece : pieces)
                points.emplace_back(piece.x1, piece.y1), points.emplace_back(piece.x2, piece.y2);
        }
        return points;
    };
    const double h = std::sqrt(0.5);
    const std::string quarter =
        "2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.," + std::to_string(h) + ",1.,30.,0.,0.,30.,10.,0.,20.,10.,0.,0.,1.";
    struct Case {
        const char* what;
        std::vector<IgesTestEntity> entities;
        std::string want;
        // Each drawn point at this distance from (cx, cy), within the drawing's flatness (its arc
        // tolerance), which a curve drawn through points keeps to; none when negative.
        double cx, cy, radius;
    } cases[] = {
        {"rational: a quarter circle of radius 10 about (20, 0)",
         {{126, quarter}},
         "P kind 2 points",
         20,
         0,
         10},
        {"the same turned a quarter about the origin by its matrix",
         {{124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0."}, {126, quarter, 0, 1}},
         "P kind 2 points",
         0,
         20,
         10},
        {"degree 1: its control points, exact",
         {{126, "3,1,1,0,1,0,0.,0.,1.,2.,3.,3.,1.,1.,1.,1.,2.,2.,0.,8.,6.,0.,4.,12.,0.,9.,18.,0.,0.,3."}},
         "P kind 0 points 4\n",
         0,
         0,
         -1},
        {"degree 1 drawn between parameters 0.5 and 2.5",
         {{126, "3,1,1,0,1,0,0.,0.,1.,2.,3.,3.,1.,1.,1.,1.,2.,2.,0.,8.,6.,0.,4.,12.,0.,9.,18.,0.,0.5,2.5"}},
         "P kind 0 points 4\n",
         0,
         0,
         -1},
        {"a weight of nought: read as polynomial",
         {{126, "2,2,0,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.,1.,30.,0.,0.,30.,10.,0.,20.,10.,0.,0.,1."}},
         "P kind 1 points 3\n",
         0,
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.entities).substr(0, std::string(c.want).size()), c.want) << LogOf(doc);
        EXPECT_EQ(result.dropped, 0);
        if (c.radius < 0) continue;
        std::vector<std::pair<double, double>> points = drawn();
        ASSERT_GT(points.size(), 4u);
        for (const auto& [x, y] : points)
            EXPECT_NEAR(std::hypot(x - c.cx, y - c.cy), c.radius, doc->settings->chordTolerance)
                << x << "," << y;
    }
    // The polyline in disguise keeps its own points; drawn between two parameters it starts and ends
    // between them.
    Read({{126, "3,1,1,0,1,0,0.,0.,1.,2.,3.,3.,1.,1.,1.,1.,2.,2.,0.,8.,6.,0.,4.,12.,0.,9.,18.,0.,0.5,2.5"}});
    const Float64* p = PolylinePoints(doc->polylineHead->next);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Num(p[0]) + "," + Num(p[1]) + " " + Num(p[2]) + "," + Num(p[3]) + " " + Num(p[4]) + "," +
                  Num(p[5]) + " " + Num(p[6]) + "," + Num(p[7]),
              "5.000,4.000 8.000,6.000 4.000,12.000 6.500,15.000");
    // Knots that run backwards define no curve: dropped and told.
    Read({{126, "3,3,0,0,1,0,0.,0.,0.,1.,0.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,0.,0.,3.,1.,0."}});
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(doc->polylineHead->next, nullptr);
}

// Trimmed surfaces: their curves in the parameter space of a surface (use flag 05, or the parameter
// curve a curve on a surface points to) and the curves that build a surface are not drawn; the
// model-space curve of a curve on a surface is; one given only in parameters is counted.
TEST_F(IgesReaderTest, CurvesOfSurfaceParametersAreNotDrawn) {
    const std::string parametric = "00010500", dependent = "00010000";
    const std::string model = "0.,0.,0.,40.,0.,0.";
    const std::string uv = "0.,0.,0.,1.,1.,0.";
    struct Case {
        const char* what;
        std::vector<IgesTestEntity> entities;
        std::string want;
        SInt32 surfaceCurves, onlyInParameters;
    } cases[] = {
        {"a line flagged parametric",
         {{110, uv, 0, 0, 0, 0, 0, 0, 0, parametric}, {110, model}},
         "L 0.000,0.000 40.000,0.000\n",
         1,
         0},
        {"a curve on a surface: its model-space curve, not its parameter curve (unflagged)",
         {{142, "0,0,3,5,1", 0, 0, 0, 0, 0, 0, 0, parametric},
          {110, uv, 0, 0, 0, 0, 0, 0, 0, dependent},
          {110, model, 0, 0, 0, 0, 0, 0, 0, dependent}},
         "L 0.000,0.000 40.000,0.000\n",
         1,
         0},
        {"composite curves on both sides",
         {{142, "0,0,3,9,1"},
          {102, "2,5,7"},
          {110, uv},
          {110, "1.,1.,0.,0.,1.,0."},
          {102, "2,11,13"},
          {110, model},
          {110, "40.,0.,0.,40.,20.,0."}},
         "L 0.000,0.000 40.000,0.000\nL 40.000,0.000 40.000,20.000\n",
         2,
         0},
        {"a curve on a surface given only in parameters",
         {{142, "0,0,3,0,2"},
          {126, "1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,0.,1.", 0, 0, 0, 0, 0, 0, 0, parametric}},
         "",
         1,
         1},
        {"the axis and generatrix of a surface of revolution",
         {{120, "3,5,0.,6.283185307"}, {110, "0.,0.,1.,0.,0.,0."}, {110, "8.,0.,5.,8.,0.,15."}},
         "",
         2,
         0},
        {"a boundary: its model-space curve, not its parameter curve",
         {{141, "0,0,0,1,3,1,1,5"}, {110, model}, {110, uv}},
         "L 0.000,0.000 40.000,0.000\n",
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.entities), c.want) << LogOf(doc);
        EXPECT_EQ(result.surfaceCurves, c.surfaceCurves);
        EXPECT_EQ(result.onlyInParameters, c.onlyInParameters);
        // No curve is told as a kind not read (the surface of revolution is, being no curve).
        for (const auto& [type, count] : result.listedTypes)
            EXPECT_FALSE(IGESEntityIsCurve(type)) << type;
    }
}

TEST_F(IgesReaderTest, AnAreaKeepsItsBoundaryAndAskedDistance) {
    // A boundary written as a witness-line copious data stays the area's, not a set of lines; a line
    // distance that is no usable length takes the drawing's.
    EXPECT_EQ(Read({{230, "3,1,0.,0.,0.,-1.,0.,0"}, {106, "1,4,0.,0.,0.,10.,0.,10.,10.,0.,10.", 40}}),
              "H fill -2 5.000 0.000\n");
    EXPECT_EQ(result.listed, 0); // the boundary was read as the area's, not left out
}

TEST_F(IgesReaderTest, ViewsDrawingsAndAttributes) {
    // A line in a view of scale 0.5 placed at (100, 50) by a drawing.
    std::string out = Read({{410, "1,0.5"}, {404, "1,1,100.,50."}, {110, "2.,4.,0.,10.,20.,0.", 0, 0, 1}});
    EXPECT_EQ(out, "L 101.000,52.000 105.000,60.000\n");
    EXPECT_EQ(doc->lineHead->next->scaleFactor, 0.5); // the view's scale, as its writer gave it
    EXPECT_EQ(doc->settings->drawingScale, 0.5);      // the sheet holds the part at the view's scale
    // Blanked, level, line font and colours, a colour definition clamped to 0..100.
    struct Case {
        int level, font, colour;
        std::string status;
        SInt16 layer, type;
        UInt16 red, green, blue;
    } cases[] = {{7, 3, 4, "01000000", 1022, 4, 0, 0, 65535},
                 {1500, 5, 8, "00000000", 1021, 6, 0, 0, 0},
                 {3, 2, -3, "00000000", 3, 2, 65535, 0, 32768},
                 {-4, 4, -9, "00000000", 1021, 3, 0, 0, 0}};
    for (const Case& c : cases) {
        Read({{110, "0.,0.,0.,1.,0.,0.", 0, 0, 0, c.level, c.font, 0, c.colour, c.status},
              {314, "150.,-5.,50.,0H"}});
        LineRecord* l = doc->lineHead->next;
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->layer, c.layer) << c.level;
        EXPECT_EQ(l->lineType, c.type) << c.font;
        const RGBColor& rgb = doc->settings->currentColor;
        EXPECT_EQ(rgb.red, c.red) << c.colour;
        EXPECT_EQ(rgb.green, c.green) << c.colour;
        EXPECT_EQ(rgb.blue, c.blue) << c.colour;
    }
}

TEST_F(IgesReaderTest, SubfiguresBecomeSymbolsWithTheirInstances) {
    const std::string longA = "23HSUBFIGURE_NAME_LONG_ONE", longB = "23HSUBFIGURE_NAME_LONG_TWO";
    std::string out = Read({{110, "0.,0.,0.,1.,0.,0."},                    // 1
                            {100, "0.,0.,0.,1.,0.,1.,0."},                 // 3
                            {308, "0," + longA + ",2,1,3"},                // 5
                            {110, "0.,0.,0.,0.,2.,0."},                    // 7
                            {308, "0," + longB + ",1,7"},                  // 9
                            {124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0."}, // 11
                            {408, "5,10.,20.,0.,2."},                      // 13
                            {408, "9,30.,0.,0.,"},                         // 15
                            {408, "5,0.,0.,0.,1.", 0, 11},                 // 17
                            {308, "0,3HNIL,1,11"},                         // 19: no usable member
                            {408, "19,0.,0.,0.,1."}});                     // 21
    EXPECT_EQ(out, "I 10.000,20.000 0.000 2.000\nI 30.000,0.000 0.000 1.000\nI 0.000,0.000 90.000 1.000\n")
        << LogOf(doc);
    EXPECT_EQ(CountSymbolDefinitions(doc), 2);
    Str255 name;
    CStrToPStr(name, sizeof name, "SUBFIGURE_NAME_LONG");
    SymbolDefRecord* a = FindSymbolDefinition(doc, name);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->lineHead->next, nullptr);
    EXPECT_NE(a->arcHead->next, nullptr);
    CStrToPStr(name, sizeof name, "SUBFIGURE_NAME_LO~2");
    SymbolDefRecord* b = FindSymbolDefinition(doc, name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->arcHead->next, nullptr);
    EXPECT_EQ(doc->instanceHead->next->next->definition, b);
    std::string log = LogOf(doc);
    EXPECT_NE(log.find("Symbol : SUBFIGURE_NAME_LONG\nDir Nummer :    5\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ende Symbol : NIL---------"), std::string::npos);
    EXPECT_NE(log.find("Dirnr--Type--Parameternr"), std::string::npos);
}

TEST_F(IgesReaderTest, GroupsAndDimensionsFollowThePreferences) {
    const std::vector<IgesTestEntity> file = {{402, "2,3,5", 7},
                                              {110, "0.,0.,0.,1.,0.,0."},
                                              {110, "0.,0.,0.,0.,1.,0."},
                                              {212, "1,2,4.,2.,1,1.5708,0.,0,0,5.,12.,0.,2H10"}, // 7
                                              {214, "1,1.,1.,0.,0.,10.,5.,10."},                 // 9
                                              {214, "1,1.,1.,0.,10.,10.,5.,10."},                // 11
                                              {106, "1,3,0.,0.,0.,0.,10.,0.,12.", 40},           // 13
                                              {106, "1,3,0.,10.,0.,10.,10.,10.,12.", 40},        // 15
                                              {216, "7,9,11,13,15"}};
    GeneralPrefs.importOption24 = 1;
    GeneralPrefs.importDimensions = 1;
    Read(file);
    LineRecord* l = doc->lineHead->next;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->group, 1);
    ASSERT_NE(doc->dimensionHead->next, nullptr) << Describe(doc) << LogOf(doc);
    EXPECT_EQ(doc->dimensionHead->next->kind, 0);
    EXPECT_EQ(doc->dimensionHead->next->next, nullptr);
    GeneralPrefs.importOption24 = 0;
    GeneralPrefs.importDimensions = 0;
    Read(file);
    EXPECT_EQ(doc->lineHead->next->group, 0);
    EXPECT_EQ(doc->dimensionHead->next, nullptr);
}

// Files cut off, garbage, pointers and counts beyond the sections, numbers that are no numbers:
// what can be converted is, the rest is counted, nothing is read beyond the bytes.
TEST_F(IgesReaderTest, BadInputIsRefusedPieceByPiece) {
    std::string good = BuildIges(kLineAndArc);
    for (size_t cut = 0; cut < good.size(); cut += 37) {
        std::string part = good.substr(0, cut);
        Read(part); // under the sanitizers a read past the end fails here
    }
    EXPECT_EQ(Read(good.substr(0, good.size() - 81 - 81)), "L 0.000,0.000 10.000,5.000\n");
    EXPECT_TRUE(result.damaged);
    EXPECT_EQ(Read(std::string(5000, 'x')), "");
    EXPECT_EQ(result.entries, 0);

    struct Case {
        const char* what;
        std::vector<IgesTestEntity> entities;
        std::string want;
    } cases[] = {
        {"nan", {{110, "nan,0.,0.,1.,0.,0."}, {110, "0.,0.,0.,2.,0.,0."}}, "L 0.000,0.000 2.000,0.000\n"},
        {"inf", {{100, "0.,0.,0.,inf,0.,0.,1."}}, ""},
        {"1e999", {{110, "0.,0.,0.,1D999,0.,0."}}, ""},
        {"too few", {{110, "0.,0.,0."}}, ""},
        {"points beyond the list", {{106, "1,99,0.,0.,0.,1.,0.,1.,1.", 40}}, ""},
        {"leader count beyond", {{214, "9,1.,1.,0.,0.,0.,10.,0."}}, ""},
        {"spline count beyond", {{126, "300,3,0,0,1,0,0.,1."}}, ""},
        {"views beyond", {{404, "1000,1,5.,5."}}, ""},
        {"hollerith beyond",
         {{212, "1,999,4.,2.,1,1.5708,0.,0,0,0.,0.,0.,999HAB"}},
         "T 0.000,0.000 \"AB\" 0.000\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.entities), c.want) << c.what << "\n" << LogOf(doc);
        if (c.want.empty()) {
            EXPECT_NE(LogOf(doc).find("IGES-in: "), std::string::npos) << c.what;
        }
    }
    // P pointers and line counts beyond the P section.
    std::string file = BuildIges({{110, "0.,0.,0.,1.,0.,0."}, {110, "0.,0.,0.,2.,0.,0."}});
    size_t d1 = file.find("     110       1");
    ASSERT_NE(d1, std::string::npos);
    file.replace(d1 + 8, 8, "     999");
    EXPECT_EQ(Read(file), "L 0.000,0.000 2.000,0.000\n");
    EXPECT_EQ(result.dropped, 1);
    EXPECT_NE(LogOf(doc).find("entity 110 at 1 dropped"), std::string::npos);
}

// Curves left out are told by their kinds whatever the report preference; other kinds only with it.
// Points are drawn; curves that only define surfaces are no ink the drawing lacks and are told with
// the other kinds, while a curve on a surface without a model-space curve is told always.
TEST_F(IgesReaderTest, CurvesLeftOutAreToldByKind) {
    const std::vector<IgesTestEntity> curves = {
        {110, "0.,0.,0.,10.,5.,0."},
        {106, "2,2,0.,0.,0.,1.,1.,0.", 12},
        {106, "2,2,0.,0.,0.,3.,1.,0.", 12},
        {112, "3,1,2,0.,1.,0.,1.,0.,0.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0."},
        {406, "1,1", 15}};
    const std::string parametric = "00010500";
    const std::vector<IgesTestEntity> points = {{116, "10.,20.,0.,0"},
                                                {116, "40.,20.,0.,0"},
                                                {116, "40.,35.,5.,0"},
                                                {116, "-5.,2.5,0.,0"},
                                                {322, "0H,1,0"}};
    const std::string fourDots = "L 10.000,20.000 10.000,20.000 dot\nL 40.000,20.000 40.000,20.000 dot\n"
                                 "L 40.000,35.000 40.000,35.000 dot\nL -5.000,2.500 -5.000,2.500 dot\n";
    const std::vector<IgesTestEntity> surface = {
        {144, "0,1,0,3"},
        {142, "0,0,5,7,1", 0, 0, 0, 0, 0, 0, 0, parametric},
        {126, "1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,0.,1.", 0, 0, 0, 0, 0, 0, 0, parametric},
        {110, "0.,0.,0.,10.,5.,0."},
        {142, "0,0,11,0,2", 0, 0, 0, 0, 0, 0, 0, parametric},
        {126, "1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,1.,0.,1.,0.,0.,0.,1.", 0, 0, 0, 0, 0, 0, 0, parametric}};
    const std::string start = "Some parts of the file \"curves.igs\" could not be imported: ";
    const std::string log = ", listed in the drawing's log (Edit > Text Editor\xC9).";
    const struct {
        const char* what;
        UInt32 report;
        std::vector<IgesTestEntity> entities;
        std::string alert; // none when empty
        std::string drawn = "L 0.000,0.000 10.000,5.000\n";
    } cases[] = {
        {"curves without the report", 0, curves,
         "Some parts of the file \"curves.igs\" could not be imported: 3 entities this program does not "
         "read (2 "
         "copious-data curves (106), 1 parametric spline curve (112))" +
             log},
        {"everything with the report", 1, curves,
         "Some parts of the file \"curves.igs\" could not be imported: 4 entities this program does not "
         "read (2 "
         "copious-data curves (106), 1 parametric spline curve (112), 1 property (406))" +
             log},
        {"no curve left out", 0, {{110, "0.,0.,0.,10.,5.,0."}, {406, "1,1", 15}}, ""},
        {"points, without the report", 0, points, "", fourDots},
        {"points, with the report", 1, points,
         start + "1 entity this program does not read (1 attribute table definition (322))" + log, fourDots},
        {"a trimmed surface, without the report", 0, surface,
         start + "1 surface curve with no model-space curve" + log},
        {"a trimmed surface, with the report", 1, surface,
         start +
             "1 surface curve with no model-space curve; 1 entity this program does not read (1 trimmed "
             "surface (144)); 2 surface-defining curves, not drawn" +
             log},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralPrefs.importOption22 = c.report;
        std::string path = folder + "/curves.igs";
        std::ofstream(path, std::ios::binary) << BuildIges(c.entities);
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ClearRecordedAlerts();
        DocWindowRecord* opened = nullptr;
        ASSERT_TRUE(ImportIGES(&opened, &file));
        EXPECT_EQ(Describe(opened), c.drawn);
        if (c.alert.empty()) {
            EXPECT_TRUE(RecordedAlerts().empty());
            continue;
        }
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].params[0], c.alert);
    }
}

TEST_F(IgesReaderTest, ImportFromTheOpenDispatch) {
    std::string path = folder + "/drawing.igs";
    std::ofstream(path, std::ios::binary) << BuildIges(kLineAndArc, IgesDefaultGlobal(), "\r\n");
    RegisterIGESImporter();
    GeneralPrefs.openFormat = kOpenAutomatic;
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* opened = nullptr;
    ASSERT_TRUE(ImportIGES(&opened, &file));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Describe(opened), "L 0.000,0.000 10.000,5.000\nA 20.000,0.000 5.000 0.000 90.000\n");
    EXPECT_EQ(ToStd(opened->drawing->documentName), "drawing.igs");
    EXPECT_TRUE(opened->settings->undoOn);
    EXPECT_TRUE(InfoListEnabled);
    EXPECT_TRUE(RecordedAlerts().empty());
    // Garbage with the extension: told that the file is damaged; a missing file: the system's error.
    std::string bad = folder + "/bad.igs";
    std::ofstream(bad, std::ios::binary) << std::string(400, 'z');
    ASSERT_EQ(FSMakeRef(bad.c_str(), &file), noErr);
    EXPECT_FALSE(ImportIGES(&opened, &file));
    EXPECT_EQ(opened, nullptr);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_NE(RecordedAlerts()[0].params[0].find("bad.igs"), std::string::npos);
    ASSERT_EQ(FSMakeRef((folder + "/none.igs").c_str(), &file), noErr);
    EXPECT_FALSE(ImportIGES(&opened, &file));
    EXPECT_EQ(RecordedAlerts().size(), 2u);
}

} // namespace
