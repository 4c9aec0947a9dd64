// Open CASCADE as an independent reader of our IGES files: loaded, no fail in its check, the entities
// by type and form as written, and the shapes spanning the drawing in millimetres, for millimetre
// and inch drawings.
#include "DxfTestDrawing.h"
#include "IgesOcctRun.h"

#include "Exchange/IgesWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Our own count of the directory entries by type and form.
std::map<std::pair<int, int>, int> WrittenCounts(const std::string& text) {
    std::map<std::pair<int, int>, int> counts;
    for (size_t at = 0; at + 80 <= text.size(); at += 82) {
        if (text[at + 72] != 'D') continue;
        long seq = std::atol(text.substr(at + 73, 7).c_str());
        if (seq % 2 == 0) {
            int type = std::atoi(text.substr(at, 8).c_str()),
                form = std::atoi(text.substr(at + 32, 8).c_str());
            ++counts[{type, form}];
        }
    }
    return counts;
}

} // namespace

class IgesOcctTest : public DxfDrawingTest {};

TEST_F(IgesOcctTest, OpenCascadeReadsMillimetreAndInchDrawings) {
#ifndef DW_IGES_OCCT_CHECK
    GTEST_SKIP() << "Open CASCADE not found: install libocct-data-exchange-dev";
#else
    for (SInt16 unit : {SInt16(0), SInt16(8)}) {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        doc->settings->unitCode = unit;
        AddLine(doc, 0, 0, 100, 50);
        LineRecord* point = AddLine(doc, 20, 30, 20, 30);
        point->flags = SetLineEndMarkKind(point->flags, kLineMarkDot);
        AddArc(doc, 150, 20, 10, 0, 360);
        AddArc(doc, 60, 0, 20, 0, 90);
        SymbolDefRecord* def = AddDefinition("Pfeil");
        LineRecord* l = nullptr;
        ASSERT_TRUE(NewDefaultLine(doc, &l));
        l->x1 = 0, l->y1 = 0, l->x2 = 5, l->y2 = 5;
        def->lineHead->next = l;
        CreateSymbolInstance(doc, 50, 80, 90, 1, 1, def);
        AddPolyline(11, {0, -20, 40, -20, 40, 0, 0, 0}, 0, 360);
        AddPolyline(0, {0, 0, 10, 0, 10, 10});
        BuildEveryDimensionKind();
        AddText("Welle", 6, 10, 20);
        const Float64 box[8] = {100, 10, 140, 10, 140, 30, 100, 30};
        EmptyOutlineContours(doc);
        if (AppendRoundedBoxOutline(doc, box, 0) && PushOutlineContour(doc))
            CreateAreaElement(doc, 5.0, 45.0, -2, false);
        const std::string path = folder + (unit == 0 ? "/mm.igs" : "/inch.igs");
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ASSERT_EQ(ExportIGES(doc, &file, false), noErr);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        OcctRun run = RunOcctChecker(DW_IGES_OCCT_CHECK, path);
        EXPECT_TRUE(run.loaded) << unit;
        EXPECT_EQ(run.fails, 0) << unit;
        EXPECT_EQ(run.counts, WrittenCounts(text)) << unit;
        ASSERT_TRUE(run.haveExtents) << unit;
        // The dimensions reach to x 760 and y 70; the ellipse down to y -20; the turned symbol to 85.
        const double expected[4] = {0, -20, 760, 85};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(run.extents[i], expected[i], 1e-3) << unit << " " << i;
    }
#endif
}
