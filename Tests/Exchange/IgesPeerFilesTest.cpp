// IGES files of another program read here: Open CASCADE's IGES writer in millimetres and inches, with
// its transformation matrices, and its conic arcs. The kept fixtures are always read; with Open CASCADE
// installed the same files are written afresh and read too.
#include "GuiHarness.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Exchange/IgesReader.h"
#include "Files/Preferences.h"
#include "Model/GeneralPrefs.h"
#include "Model/NewDocument.h"
#include "Platform/DialogManager.h"

#include <gtest/gtest.h>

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
    DocWindowRecord* Read(const std::string& path, IGESReadResult* result) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string file = bytes.str();
        DocWindowRecord* doc = nullptr;
        if (!LooksLikeIGES(reinterpret_cast<const UInt8*>(file.data()), SInt32(file.size())) ||
            !NewDocument(&doc, nullptr, 0))
            return nullptr;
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
};

const std::vector<Arc> kPlain = {{10, 20, 5, 0, 360}, {50, 0, 10, 0, 90}};
const std::vector<Arc> kTurned = {{10, 20, 5, 0, 360}, {50, 0, 10, 0, 90}, {-20, -10, 8, 200, 300}};

TEST_F(IgesPeerFilesTest, KeptOpenCascadeFilesReadRight) {
    Check(FixturePath("Iges/lines-mm.igs"), kPlain);
    Check(FixturePath("Iges/lines-inch.igs"), kPlain);
    Check(FixturePath("Iges/matrices-mm.igs"), kTurned);
    CheckConics(FixturePath("Iges/conics-mm.igs"));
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
#endif
}

} // namespace
