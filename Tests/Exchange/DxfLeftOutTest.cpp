// What a DXF import keeps or names: paper-space layouts counted and not drawn, layout and anonymous
// blocks that are no symbols, polylines and splines with every vertex, dimensions that cannot be
// rebuilt kept as their blocks, and the newer-version note only beside what was left out.
#include "DxfReaderTestSupport.h"

#include "Model/Polylines.h"
#include "Model/Symbols.h"
#include "Platform/DialogManager.h"
#include "TestSupport.h"

#include <string>

namespace {

DxfCodePairs Line(double x, bool paper = false) {
    DxfCodePairs p = {{0, "LINE"}};
    if (paper) p.push_back({67, "1"});
    return p + DxfCodePairs{{10, std::to_string(x)}, {20, "0"}, {11, std::to_string(x)}, {21, "5"}};
}

DxfCodePairs Header(const char* version) {
    return Section("HEADER", {{9, "$ACADVER"}, {1, version}});
}

} // namespace

// Paper space in both forms, entities marked 67 and the blocks of further layouts, is counted and not
// drawn; the layouts' blocks and an anonymous block nothing places are no symbols.
TEST_F(DxfReaderTest, PaperSpaceIsNamedNotDrawnAndLayoutsAreNoSymbols) {
    DxfCodePairs blocks =
        Block("*Model_Space", {}) + Block("*Paper_Space", {}) +
        Block("*Paper_Space0", Line(100) + Line(101) + DxfCodePairs{{0, "VIEWPORT"}, {67, "1"}}) +
        Block("*U7", Line(200)) + Block("Bolt", Line(300));
    DxfCodePairs entities =
        Line(1) + Line(50, true) +
        DxfCodePairs{{0, "POLYLINE"}, {67, "1"},       {66, "1"}, {0, "VERTEX"}, {10, "0"},     {20, "0"},
                     {0, "VERTEX"},   {10, "9"},       {20, "9"}, {0, "VERTEX"}, {10, "9"},     {20, "0"},
                     {0, "SEQEND"},   {0, "TEXT"},     {67, "1"}, {10, "0"},     {20, "0"},     {40, "2"},
                     {1, "Title"},    {0, "VIEWPORT"}, {67, "1"}, {10, "0"},     {0, "INSERT"}, {67, "1"},
                     {2, "Bolt"},     {10, "0"},       {20, "0"}} +
        Line(2) + DxfCodePairs{{0, "INSERT"}, {2, "Bolt"}, {10, "5"}, {20, "5"}};
    for (const char* version : {"AC1009", "AC1024"}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(
            Import(File({Header(version), Section("BLOCKS", blocks), Section("ENTITIES", entities)})));
        std::vector<LineRecord*> lines = ListOf(doc->lineHead);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->x1, 1);
        EXPECT_EQ(lines[1]->x1, 2);
        EXPECT_TRUE(ListOf(doc->polylineHead).empty());
        EXPECT_TRUE(ListOf(doc->textHead).empty());
        ASSERT_EQ(ListOf(doc->instanceHead).size(), 1u);
        EXPECT_EQ(SymbolNames(doc), std::vector<std::string>{"Bolt"});
        // two lines of the second layout, and a line, a polyline, a text and an insert of the first
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_NE(AlertTexts()[0].find("6 elements of paper-space layouts"), std::string::npos)
            << AlertTexts()[0];
        DisposeDocumentRecords(doc);
        doc = nullptr;
        ClearRecordedAlerts();
    }
}

// More vertices than the reader first makes room for: a light-weight polyline of 3000 vertices with a
// bulge late in it, a spline through 3072 points and one of 3072 control points keep every one.
TEST_F(DxfReaderTest, LongPolylinesAndSplinesKeepEveryVertex) {
    DxfCodePairs lw = {{0, "LWPOLYLINE"}, {90, "3000"}, {70, "0"}};
    for (int i = 0; i < 3000; ++i) {
        lw.push_back({10, std::to_string(i)});
        lw.push_back({20, std::to_string(i % 2)});
        if (i == 2500) lw.push_back({42, "1"});
    }
    DxfCodePairs fit = {{0, "SPLINE"}, {70, "8"}, {71, "3"}, {74, "3072"}};
    DxfCodePairs control = {{0, "SPLINE"}, {70, "8"}, {71, "3"}, {73, "3072"}};
    for (int i = 0; i < 3072; ++i) {
        fit.push_back({11, std::to_string(i)});
        fit.push_back({21, std::to_string(100 + i % 3)});
        control.push_back({10, std::to_string(i)});
        control.push_back({20, std::to_string(200 + i % 3)});
    }
    ASSERT_TRUE(Import(DxfEntities(lw + fit + control)));
    std::vector<LineRecord*> lines = ListOf(doc->lineHead);
    ASSERT_EQ(lines.size(), 2998u);
    EXPECT_EQ(ListOf(doc->arcHead).size(), 1u);
    EXPECT_EQ(lines.back()->x2, 2999);
    std::vector<PolylineRecord*> splines = ListOf(doc->polylineHead);
    ASSERT_EQ(splines.size(), 2u);
    for (PolylineRecord* p : splines) {
        ASSERT_EQ(p->pointCount, 3072);
        EXPECT_EQ(PointsOf(p).back().first, 3071);
    }
    EXPECT_TRUE(RecordedAlerts().empty());
}

// More points than one polyline of the drawing holds go on in a second that starts where the first
// ends.
TEST_F(DxfReaderTest, ACurveBeyondWhatOnePolylineHoldsGoesOnInTheNext) {
    DxfCodePairs fit = {{0, "SPLINE"}, {70, "8"}, {71, "3"}, {74, "33000"}};
    for (int i = 0; i < 33000; ++i) {
        fit.push_back({11, std::to_string(i)});
        fit.push_back({21, std::to_string(i % 3)});
    }
    ASSERT_TRUE(Import(DxfEntities(fit)));
    std::vector<PolylineRecord*> pieces = ListOf(doc->polylineHead);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->pointCount, kMaxTempPoints);
    EXPECT_EQ(pieces[1]->pointCount, 33000 - kMaxTempPoints + 1);
    EXPECT_EQ(PointsOf(pieces[1]).front(), PointsOf(pieces[0]).back());
    EXPECT_EQ(PointsOf(pieces[1]).back().first, 32999);
    EXPECT_TRUE(RecordedAlerts().empty());
}

// A DIMENSION the drawing cannot rebuild (an ordinate of 0, a radius of 0, points across a rotated
// dimension's angle, a diameter's text on its centre) keeps its block's lines and text, one without a block
// is lost; both are named, and no tool's alert is shown.
TEST_F(DxfReaderTest, DimensionsThatCannotBeRebuiltKeepTheirBlocks) {
    auto dim = [](const char* block, const DxfCodePairs& rest) {
        return DxfCodePairs{{0, "DIMENSION"}, {2, block}} + rest;
    };
    DxfCodePairs drawn = Line(0) + DxfCodePairs{{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "0"}};
    DxfCodePairs blocks = Block("*D1", drawn) + Block("*D2", drawn) + Block("*D3", drawn);
    DxfCodePairs entities =
        dim("*D1", {{70, "6"}, {10, "0"}, {20, "0"}, {13, "0"}, {23, "5"}, {14, "0"}, {24, "9"}}) +
        dim("*D2", {{70, "4"}, {10, "3"}, {20, "3"}, {15, "3"}, {25, "3"}, {11, "5"}, {21, "5"}}) +
        dim("*D2", {{70, "0"}, {50, "45"}, {13, "0"}, {23, "0"}, {14, "10"}, {24, "-10"}}) +
        dim("*D3", {{70, "3"}, {10, "-5"}, {20, "5"}, {15, "15"}, {25, "5"}, {11, "5"}, {21, "5"}}) +
        dim("*D9", {{70, "6"}, {10, "0"}, {20, "0"}, {13, "0"}, {23, "5"}, {14, "0"}, {24, "9"}}) +
        dim("*D3", {{70, "1"}, {13, "0"}, {23, "0"}, {14, "40"}, {24, "0"}});
    ASSERT_TRUE(Import(File({Section("BLOCKS", blocks), Section("ENTITIES", entities)})));
    EXPECT_EQ(ListOf(doc->dimensionHead).size(), 1u);
    std::vector<SymbolInstanceRecord*> placed = ListOf(doc->instanceHead);
    ASSERT_EQ(placed.size(), 4u);
    for (SymbolInstanceRecord* i : placed) {
        EXPECT_EQ(i->x, 0);
        EXPECT_EQ(ListOf(i->definition->textHead).size(), 1u);
    }
    EXPECT_EQ(Messages(), std::vector<int>{43});
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_NE(AlertTexts()[0].find("4 dimensions kept as their lines and texts, not as dimensions"),
              std::string::npos)
        << AlertTexts()[0];
    EXPECT_NE(AlertTexts()[0].find("1 dimension with nothing to draw"), std::string::npos) << AlertTexts()[0];
}

// A file from R2000 on that arrives whole says nothing; one that left something out says so once,
// with its version.
TEST_F(DxfReaderTest, ANewerVersionIsNotedOnlyBesideWhatWasLeftOut) {
    const struct {
        const char* version;
        DxfCodePairs extra;
        std::vector<int> messages;
    } cases[] = {
        {"AC1024", {}, {}},
        {"AC1024", {{0, "3DFACE"}, {10, "0"}}, {59}},
        {"AC1009", {{0, "3DFACE"}, {10, "0"}}, {43}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(Import(File({Header(c.version), Section("ENTITIES", Line(1) + c.extra)})));
        EXPECT_EQ(ListOf(doc->lineHead).size(), 1u);
        EXPECT_EQ(Messages(), c.messages);
        if (!c.messages.empty()) EXPECT_NE(AlertTexts()[0].find("3DFACE 1"), std::string::npos);
        DisposeDocumentRecords(doc);
        doc = nullptr;
        ClearRecordedAlerts();
    }
}
