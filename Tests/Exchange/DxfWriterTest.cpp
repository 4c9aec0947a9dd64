// The DXF writer: value formatting, names, code pages, the file's structure by flavour, the entities
// of each element kind, the anonymous block numbers, failures and the locale.
#include "Exchange/DxfReader.h"
#include "Exchange/DxfWriter.h"
#include "DxfTestDrawing.h"
#include "TestSupport.h"

#include "Files/NativeDocument.h"
#include "Files/PdfOutput.h"
#include "Files/Preferences.h"
#include "Model/ElementLists.h"
#include "Other/BundleFiles.h"
#include "Model/PolylineGeometry.h"
#include "Model/SpatialIndex.h"
#include "Platform/DialogManager.h"
#include "Platform/FileManager.h"
#include "View/DimensionGeometry.h"
#include "View/ElementDrawing.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

TEST(DxfValues, RealsAndIntegersAsTheFormatWritesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> reals[] = {
        {0.0, "0.0"},
        {12.0, "12.0"},
        {0.09, "0.09"},
        {1.0 / 3.0, "0.33333333"},
        {-0.3, "-0.3"},
        {-1e-12, "0.0"},
        {1.5, "1.5"},
        {123456.125, "123456.125"},
        {std::nan(""), "     0.0"},
        {inf, "     0.0"},
        {-inf, "     0.0"},
    };
    for (auto [v, text] : reals)
        EXPECT_EQ(FormatDXFReal(v), text) << v;
    const std::pair<SInt16, const char*> ints[] = {{5, "     5"},   {-5, "     -5"},  {10, "    10"},
                                                   {999, "   999"}, {9999, "  9999"}, {32167, " 32167"},
                                                   {32168, "32168"}};
    for (auto [v, text] : ints)
        EXPECT_EQ(FormatDXFInt(v), text) << v;
}

TEST(DxfValues, ColourIndexNearestInThePalette) {
    RGBColor palette[256]{};
    ASSERT_TRUE(LoadACIPalette(palette));
    EXPECT_EQ(RGBToACI(palette, RGBColor{65535, 0, 0}), 1);
    EXPECT_EQ(RGBToACI(palette, RGBColor{0, 0, 65535}), 5);
    EXPECT_EQ(RGBToACI(palette, RGBColor{0, 0, 0}), 7); // white is kept as black: 7 comes first
}

TEST(DxfValues, EllipseTurnsByItsBoxAndNeverGivesNaN) {
    // Box turned by 90 degrees: first side from (0, 0) up to (0, 4), second side 2 long.
    const Float64 box[8] = {0, 0, 0, 4, -2, 4, -2, 0};
    std::vector<Float64> xs, ys;
    DXFEllipseVertices(box, 0, 90, &xs, &ys);
    ASSERT_EQ(xs.size(), 181u);
    EXPECT_NEAR(xs[0], -1.0, 1e-9); // centre (-1, 2) + a along the turned axis
    EXPECT_NEAR(ys[0], 4.0, 1e-9);
    EXPECT_NEAR(xs.back(), -2.0, 1e-9); // at 90 degrees: b turned to the left of the first side
    EXPECT_NEAR(ys.back(), 2.0, 1e-9);

    DXFEllipseVertices(box, 300, 60, &xs, &ys);
    EXPECT_EQ(xs.size(), 241u);
    // no sweep is the whole ellipse, as it is drawn; a sliver still has both ends
    const std::pair<double, size_t> sweeps[] = {{0.0, 721}, {0.1, 2}, {360.0, 721}, {-90.0, 541}};
    for (auto [sweep, count] : sweeps) {
        DXFEllipseVertices(box, 30, 30 + sweep, &xs, &ys);
        EXPECT_EQ(xs.size(), count) << sweep;
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_TRUE(std::isfinite(xs[i]) && std::isfinite(ys[i]));
    }
    DXFEllipseVertices(box, 0, std::nan(""), &xs, &ys);
    EXPECT_TRUE(xs.empty());
}

class DxfWriterTest : public DxfDrawingTest {};

// The middle of each dimension's text where the drawing shows it: its frame's centre, moved with the
// text as the drawn geometry moves it.
std::vector<std::pair<double, double>> DrawnTextMiddles(DocWindowRecord* doc) {
    std::vector<std::pair<double, double>> middles;
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next) {
        DimGeometry g;
        EXPECT_TRUE(DimensionGeometry(d, doc->settings, &g));
        middles.push_back({(d->textX + d->frame[0] + d->frame[2] + d->frame[4]) / 4 + g.textX - d->textX,
                           (d->textY + d->frame[1] + d->frame[3] + d->frame[5]) / 4 + g.textY - d->textY});
    }
    return middles;
}

TEST_F(DxfWriterTest, EmptyDrawingHasEverySectionAndTheFixedLayersInEachFlavour) {
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        GeneralPrefs.codePage = 99; // out of range: the default is written
        WrittenPairs p = ExportPairs(flavour);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), DxfPair("0", "EOF"));
        size_t ver = p.Find("9", "$ACADVER");
        ASSERT_NE(ver, WrittenPairs::npos);
        EXPECT_EQ(p[ver + 1], DxfPair("1", flavour == 0 ? "AC1006" : flavour == 1 ? "AC1009" : "AC1015"));
        size_t cp = p.Find("9", "$DWGCODEPAGE");
        if (flavour != 0) {
            ASSERT_NE(cp, WrittenPairs::npos);
            EXPECT_EQ(p[cp + 1], DxfPair("3", "dos861"));
        } else {
            EXPECT_EQ(cp, WrittenPairs::npos);
        }
        EXPECT_EQ(p.Find("9", "$AXISMODE") != WrittenPairs::npos, flavour == 0);
        EXPECT_EQ(p.Find("2", "DIMSTYLE") != WrittenPairs::npos, flavour == 1);
        size_t layers = p.Find("2", "LAYER");
        ASSERT_NE(layers, WrittenPairs::npos);
        // R2000's table heads and entries carry handles, each its own and below the seed.
        size_t head = layers + 1;
        if (flavour >= 2) {
            std::set<unsigned long> handles;
            for (size_t i = p.Find("2", "TABLES"); i < p.size(); ++i)
                if (p[i].first == "5") {
                    EXPECT_TRUE(handles.insert(std::stoul(p[i].second, nullptr, 16)).second);
                }
            size_t seed = p.Find("9", "$HANDSEED");
            ASSERT_NE(seed, WrittenPairs::npos);
            EXPECT_GT(std::stoul(p[seed + 1].second, nullptr, 16), *handles.rbegin());
            EXPECT_EQ(handles.size(), 14u); // three heads, eight line types, two layers, one style
            EXPECT_EQ(p[head + 1], DxfPair("100", "AcDbSymbolTable"));
            head += 2;
        }
        EXPECT_EQ(p[head], DxfPair("70", "2"));
        EXPECT_EQ(p.Count("0", "LAYER"), 2);
        for (const DxfPair& pair : p) {
            int code = std::stoi(pair.first);
            EXPECT_FALSE(code >= 30 && code <= 39) << "3-D group written without the option";
        }
        EXPECT_NE(p.Find("2", "ENTITIES"), WrittenPairs::npos);
        EXPECT_NE(p.Find("2", "BLOCKS"), WrittenPairs::npos);
    }
    std::string raw = ExportRaw(0);
    EXPECT_NE(raw.find("\r\n  2\r\nLAYER\r\n"), std::string::npos); // codes right-aligned in three columns
    EXPECT_NE(raw.find("\r\n 70\r\n     2\r\n"), std::string::npos);
}

// A title-block field shows in the DXF file as its value; a field left empty, and an empty text, are
// left out, as print and PDF leave them out, in the drawing and in its symbols.
TEST_F(DxfWriterTest, TitleBlockFieldsLeftEmptyAreNotWritten) {
    StringPtr project = TitleBlockField(doc->drawing->titleBlock, 1);
    project[0] = 7;
    std::memcpy(project + 1, "Project", 7);
    TitleBlockField(doc->drawing->titleBlock, 5)[0] = 0;
    TextRecord* last = nullptr;
    for (const char* text : {"^01", "^05", "", "plain"})
        last = AddText(text, 6, 0, 0);
    SymbolDefRecord* def = AddDefinition("Title");
    def->textHead->next = AddText("^05", 6, 0, 0);
    last->next = nullptr; // the last one belongs to the symbol
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        EXPECT_EQ(ExportPairs(flavour).ValuesAfter("0", "TEXT", "1"),
                  (std::vector<std::string>{"Project", "plain"}));
    }
}

// A layer named "0" (one a DXF file gave) is layer "0" again, with its colour; a second one and
// a layer named as the fixed DEFPOINTS take other names.
TEST_F(DxfWriterTest, LayerNamesAreUniqueNeverEmptyAndZeroIsZero) {
    const std::pair<SInt16, std::string> named[] = {
        {1, "Wall 1"},   {2, "wall_1"}, {3, std::string(40, 'a')}, {4, "0"}, {5, "DefPoints"},
        {6, "\xA5\xA5"}, {7, "0"},
    };
    for (auto& [layer, name] : named) {
        SetLayerName(layer, name);
        AddLineOn(layer);
    }
    doc->layerColors->colors[4] = RGBColor{65535, 0, 0};
    AddLineOn(5000); // beyond the table: its last layer
    SetLayerName(kLayerCount - 1, "Last");
    WrittenPairs p = ExportPairs(1);
    std::vector<std::string> names = p.ValuesAfter("0", "LAYER", "2");
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "0");
    EXPECT_EQ(p.ValuesAfter("0", "LAYER", "62")[0], "1"); // red
    EXPECT_EQ(names[1], "DEFPOINTS");
    EXPECT_EQ(names[2], "WALL_1");
    EXPECT_EQ(names[3], "WALL_2");
    EXPECT_EQ(names[4], std::string(31, 'A'));
    EXPECT_EQ(names[5], "DEFPOINT1");
    EXPECT_EQ(names[6], "LAYER_6");
    EXPECT_EQ(names[7], "1");
    EXPECT_EQ(names[8], "LAST");
    std::vector<std::string> lineLayers = p.ValuesAfter("0", "LINE", "8");
    EXPECT_EQ(lineLayers[3], "0");
    std::vector<std::string> entityLayers = p.ValuesAfter("0", "LINE", "8");
    EXPECT_EQ(entityLayers.back(), "LAST");
}

TEST_F(DxfWriterTest, EntitiesByKindAndFlavour) {
    BuildEveryKind();
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        WrittenPairs p = ExportPairs(flavour);
        size_t entities = p.Find("2", "ENTITIES");
        ASSERT_NE(entities, WrittenPairs::npos);
        WrittenPairs e = p.From(entities);
        EXPECT_EQ(e.Count("0", "LINE"), 1 + 4);
        EXPECT_EQ(e.Count("0", "CIRCLE"), 1);
        EXPECT_EQ(e.Count("0", "ARC"), 1 + 4);
        EXPECT_EQ(e.Count("0", "POLYLINE"), 2);
        EXPECT_EQ(e.Count("0", "VERTEX"), 3 + 241);
        EXPECT_EQ(e.Count("0", "SEQEND"), 2);
        EXPECT_EQ(e.ValuesAfter("0", "POLYLINE", "6"), (std::vector<std::string>{"DASHED", "DASHED"}));
        EXPECT_EQ(e.Count("0", "TEXT"), 2);
        EXPECT_EQ(e.Count("0", "INSERT"), 2); // the symbol and the area's hatching
        EXPECT_EQ(e.Count("0", "DIMENSION"), 1);
        EXPECT_EQ(e.Count("100", "AcDbEntity") > 0, flavour >= 2);
        // the centred text: 72 everywhere, 73 where the flavour has a vertical alignment (in R2000
        // under a second text subclass); the oldest writes it on its baseline
        EXPECT_EQ(e.Count("72", "1"), 1);
        EXPECT_EQ(e.Count("73", "2"), flavour >= 1 ? 1 : 0);
        if (flavour >= 2) {
            size_t vertical = e.Find("73", "2");
            ASSERT_NE(vertical, WrittenPairs::npos);
            EXPECT_EQ(e[vertical - 1], DxfPair("100", "AcDbText"));
        }
        size_t arc = e.Find("0", "ARC");
        EXPECT_EQ(e.ValueAfter(arc, "50"), "10.0");
        EXPECT_EQ(e.ValueAfter(arc, "51"), "350.0");
        EXPECT_EQ(e.ValueAfter(e.Find("0", "LINE"), "11"), "100.0");
        size_t text = e.Find("1", "Ma%%%e");
        EXPECT_NE(text, WrittenPairs::npos);
        WrittenPairs blocks = p.From(p.Find("2", "BLOCKS"));
        EXPECT_NE(blocks.Find("2", "SCHRAUBE"), WrittenPairs::npos);
        EXPECT_NE(blocks.Find("2", "SCHRAUB1"), WrittenPairs::npos);
        EXPECT_EQ(e.ValuesAfter("0", "INSERT", "2"), (std::vector<std::string>{"*x0", "SCHRAUBE"}));
        size_t hatch = blocks.Find("2", "*x0");
        ASSERT_NE(hatch, WrittenPairs::npos);
        WrittenPairs hatchBlock = blocks.From(hatch).Until(blocks.From(hatch).Find("0", "ENDBLK"));
        EXPECT_GT(hatchBlock.Count("0", "LINE"), 5);
    }
}

// Elements go out in the colour they show: their own colour as the nearest colour number when the
// drawing colours by element (never the pen's number), the layer's otherwise.
TEST_F(DxfWriterTest, ElementsGoOutInTheColourTheyShow) {
    doc->settings->colorByPen = true;
    doc->settings->penMode = 1;
    LineRecord* black = AddLine(doc, 0, 0, 10, 0);
    black->pen = 1, black->penBlock.color = RGBColor{0, 0, 0};
    LineRecord* grey = AddLine(doc, 0, 1, 10, 1);
    grey->pen = 5, grey->penBlock.color = RGBColor{0x8080, 0x8080, 0x8080};
    LineRecord* byLayer = AddLine(doc, 0, 2, 10, 2);
    byLayer->pen = 0;
    WrittenPairs e = ExportPairs(1);
    e = e.From(e.Find("2", "ENTITIES"));
    EXPECT_EQ(e.ValuesAfter("0", "LINE", "62"), (std::vector<std::string>{"7", "8", "<none>"}));
    doc->settings->colorByPen = false;
    e = ExportPairs(1);
    EXPECT_EQ(e.Count("62", "1"), 0);
    EXPECT_EQ(e.From(e.Find("2", "ENTITIES")).Find("62", "7"), WrittenPairs::npos);
}

// Where the flavour has subclass markers, a dimension's common groups stand under AcDbDimension and
// its points under the kind's own subclass, as readers that follow the markers expect.
TEST_F(DxfWriterTest, DimensionsCarryTheirSubclassMarkers) {
    BuildEveryDimensionKind();
    WrittenPairs p = ExportPairs(2);
    WrittenPairs e = p.From(p.Find("2", "ENTITIES"));
    size_t at = e.Find("0", "DIMENSION");
    ASSERT_NE(at, WrittenPairs::npos);
    int seen = 0;
    for (; at != WrittenPairs::npos; at = e.Find("0", "DIMENSION", at + 1), ++seen) {
        size_t dim = e.Find("100", "AcDbDimension", at), block = e.Find("2", "*D" + std::to_string(seen), at);
        ASSERT_NE(dim, WrittenPairs::npos);
        EXPECT_LT(dim, block);
        size_t kindMarker = dim + 1;
        while (kindMarker < e.size() && e[kindMarker].first != "100")
            ++kindMarker;
        ASSERT_LT(kindMarker, e.size());
        // the type of the common part comes before the kind's marker
        bool typeBefore = false;
        for (size_t k = dim; k < kindMarker; ++k)
            typeBefore = typeBefore || e[k].first == "70";
        EXPECT_TRUE(typeBefore);
        EXPECT_NE(e[kindMarker].second.find("Dimension"), std::string::npos) << e[kindMarker].second;
    }
    EXPECT_GE(seen, 6);
}

TEST_F(DxfWriterTest, EveryDimensionHasItsOwnBlockNumberInBothPasses) {
    BuildDimensionsInAndOutOfSymbols();
    WrittenPairs p = ExportPairs(1);
    size_t entities = p.Find("2", "ENTITIES");
    WrittenPairs blocks = p.Until(entities);
    // one dimension in the definition, two written in the drawing, one of a kind that is not
    EXPECT_NE(blocks.Find("2", "*D0"), WrittenPairs::npos);
    EXPECT_NE(blocks.Find("2", "*D1"), WrittenPairs::npos);
    EXPECT_NE(blocks.Find("2", "*D2"), WrittenPairs::npos);
    EXPECT_EQ(blocks.Find("2", "*D3"), WrittenPairs::npos);
    // inside the symbol's block the definition's dimension refers to *D0
    std::vector<std::string> refs = p.ValuesAfter("0", "DIMENSION", "2");
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0], "*D0");
    EXPECT_EQ(refs[1], "*D1");
    EXPECT_EQ(refs[2], "*D2");
}

TEST_F(DxfWriterTest, DimensionsOfEveryKindCarryTheirDrawnGeometry) {
    ASSERT_EQ(BuildEveryDimensionKind(), 7);
    WrittenPairs p = ExportPairs(1);
    WrittenPairs e = p.From(p.Find("2", "ENTITIES"));
    EXPECT_EQ(e.ValuesAfter("0", "DIMENSION", "70"),
              (std::vector<std::string>{"0", "0", "1", "3", "4", "2", "70"}));
    std::vector<std::string> refs = e.ValuesAfter("0", "DIMENSION", "2");
    ASSERT_EQ(refs.size(), 7u);
    for (size_t i = 0; i < refs.size(); ++i) {
        SCOPED_TRACE(refs[i]);
        EXPECT_EQ(refs[i], "*D" + std::to_string(i));
        size_t at = p.Find("2", refs[i]);
        ASSERT_NE(at, WrittenPairs::npos);
        WrittenPairs block = p.From(at).Until(p.From(at).Find("0", "ENDBLK"));
        EXPECT_GE(block.Count("0", "LINE") + block.Count("0", "ARC"), 1);
        EXPECT_EQ(block.Count("0", "TEXT"), 1);
        EXPECT_GE(block.Count("0", "POINT"), 3);
        EXPECT_EQ(block.ValueAfter(block.Find("0", "TEXT"), "8"), "0");
    }
    // the horizontal one: 10/20 at the second point's x on the dimension line, measured points 13 and 14
    size_t first = e.Find("0", "DIMENSION");
    EXPECT_EQ(e.ValueAfter(first, "10"), "540.0");
    EXPECT_EQ(e.ValueAfter(first, "20"), "30.0");
    EXPECT_EQ(e.ValueAfter(first, "13"), "500.0");
    EXPECT_EQ(e.ValueAfter(first, "14"), "540.0");
    EXPECT_EQ(e.ValueAfter(first, "1"), "40");
}

// Each DIMENSION's text point is the middle of its text as the drawing shows it, which its block's
// TEXT centres on too: a radius, diameter or angle text stands away from its line's middle.
TEST_F(DxfWriterTest, DimensionTextPointsAreWhereTheTextIsDrawn) {
    ASSERT_EQ(BuildEveryDimensionKind(), 7);
    std::vector<std::pair<double, double>> middles = DrawnTextMiddles(doc);
    WrittenPairs p = ExportPairs(1);
    WrittenPairs e = p.From(p.Find("2", "ENTITIES"));
    std::vector<std::string> xs = e.ValuesAfter("0", "DIMENSION", "11"),
                             ys = e.ValuesAfter("0", "DIMENSION", "21");
    ASSERT_EQ(xs.size(), middles.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(i);
        size_t block = p.Find("2", "*D" + std::to_string(i));
        ASSERT_NE(block, WrittenPairs::npos);
        size_t text = p.From(block).Find("0", "TEXT");
        // the drawn text of the ordinate block stands where that block has always put it
        if (i != 6) {
            EXPECT_NEAR(std::stod(xs[i]), std::stod(p.From(block).ValueAfter(text, "11")), 1e-6);
            EXPECT_NEAR(std::stod(ys[i]), std::stod(p.From(block).ValueAfter(text, "21")), 1e-6);
        }
        EXPECT_NEAR(std::stod(xs[i]), middles[i].first, 1e-6);
        EXPECT_NEAR(std::stod(ys[i]), middles[i].second, 1e-6);
    }
}

// The R12 header's sheet and dimension gap are the drawing's own, in millimetres as its coordinates:
// the PDF page where one is set, else the extents and a margin, wherever they lie (the drawing's
// origin stands on the sheet as far from its lower left corner as $PINSBASE says); the gap between a
// dimension's line and text.
TEST_F(DxfWriterTest, TheR12HeaderGivesThisDrawingsSheetAndGap) {
    AddLine(doc, -10, -20, 110, 70);
    doc->settings->dimLineOffset = 1.5;
    auto sheet = [&] {
        WrittenPairs p = ExportPairs(1);
        std::vector<std::string> values;
        for (const char* name : {"$PLIMMIN", "$PLIMMAX", "$PINSBASE"}) {
            size_t at = p.Find("9", name);
            values.push_back(p.ValueAfter(at, "10") + " " + p.ValueAfter(at, "20"));
        }
        return values;
    };
    EXPECT_EQ(sheet(), (std::vector<std::string>{"-16.0 -26.0", "116.0 76.0", "16.0 26.0"}));
    const Float64 page[4] = {-50, -30, 370, 267};
    std::copy(page, page + 4, doc->settings->pdfArea);
    EXPECT_EQ(sheet(), (std::vector<std::string>{"-50.0 -30.0", "370.0 267.0", "50.0 30.0"}));
    WrittenPairs p = ExportPairs(1);
    EXPECT_EQ(p.ValueAfter(p.Find("9", "$DIMGAP"), "40"), "1.5");
    EXPECT_EQ(p.ValueAfter(p.Find("0", "DIMSTYLE"), "147"), "1.5");
}

TEST_F(DxfWriterTest, FailedWriteLeavesNoFileAndKeepsTheOldOne) {
    BuildEveryKind();
    std::string path = folder + "/kept.DXF";
    std::ofstream(path) << "old";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    FSFaultInjection faults;
    faults.writeBudget = 100;
    FSSetFaultInjection(faults);
    OSErr err = ExportDXF(doc, &file, false);
    FSClearFaultInjection();
    EXPECT_EQ(err, dskFulErr);
    std::ifstream in(path);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "old");
    std::vector<std::string> names;
    FSRef dir;
    FSMakeRef(folder.c_str(), &dir);
    FSListFolder(&dir, &names);
    EXPECT_EQ(names.size(), 1u) << "a part-written file was left";

    std::string fresh = folder + "/fresh.DXF";
    ASSERT_EQ(FSMakeRef(fresh.c_str(), &file), noErr);
    FSSetFaultInjection(faults);
    EXPECT_NE(ExportDXF(doc, &file, false), noErr);
    FSClearFaultInjection();
    EXPECT_FALSE(FSRefExists(&file));
}

TEST_F(DxfWriterTest, TargetThatCannotBeMadeIsReportedInAnAlert) {
    FSRef file;
    ASSERT_EQ(FSMakeRef((folder + "/missing/plan.DXF").c_str(), &file), noErr);
    ClearRecordedAlerts();
    EXPECT_NE(ExportDXF(doc, &file, true), noErr);
    EXPECT_FALSE(FSRefExists(&file));
    ASSERT_EQ(RecordedAlerts().size(), 1u); // nothing to repair, so no question: only the error
    EXPECT_EQ(RecordedAlerts().back().alertId, 128);
}

TEST_F(DxfWriterTest, GermanLocaleStillWritesPoints) {
    BuildEveryKind();
    const char* kept = std::setlocale(LC_ALL, nullptr);
    std::string keptLocale = kept ? kept : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    std::string raw = ExportRaw(1);
    std::setlocale(LC_ALL, keptLocale.c_str());
    EXPECT_NE(raw.find("\r\n25.0\r\n"), std::string::npos);
    EXPECT_EQ(raw.find("25,0"), std::string::npos);
    EXPECT_NE(raw.find("\r\n25.4\r\n"), std::string::npos);
}

// The user is asked only when something would be repaired; a refusal writes nothing, changes
// nothing and is no success.
TEST_F(DxfWriterTest, TheQuestionComesOnlyWhenCoordinatesWouldBeRepaired) {
    LineRecord* line = AddLine(doc, 0, 0, 10, 10);
    const struct {
        Float64 x1;
        SInt16 answer; // to the question, when it comes
        bool asked;
        OSErr result;
        Float64 exported; // x1 afterwards
    } cases[] = {
        {5, 2, false, noErr, 5},
        {std::nan(""), 2, true, userCanceledErr, std::nan("")},
        {1e31, 1, true, noErr, 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/asked.DXF";
        std::remove(path.c_str());
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        line->x1 = c.x1;
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return c.answer; });
        EXPECT_EQ(ExportDXF(doc, &file, true), c.result) << c.x1;
        SetAlertResponder(nullptr);
        EXPECT_EQ(!RecordedAlerts().empty(), c.asked) << c.x1;
        if (c.asked) {
            EXPECT_EQ(RecordedAlerts().front().alertId, 137);
        }
        EXPECT_EQ(FSRefExists(&file), c.result == noErr) << c.x1;
        EXPECT_TRUE(line->x1 == c.exported || (std::isnan(line->x1) && std::isnan(c.exported))) << c.x1;
    }
}

} // namespace

namespace {

class DxfWriterOutput : public DxfDrawingTest {};

// "<file> KIND=n ..." lines of a reader program, by file.
std::map<std::string, std::map<std::string, int>> RunCounter(const std::string& command) {
    std::map<std::string, std::map<std::string, int>> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::istringstream line(buf);
        std::string file, item;
        line >> file;
        auto& counts = out[file];
        while (line >> item) {
            size_t eq = item.find('=');
            if (eq == std::string::npos) {
                counts["<error>"] = 1;
                continue;
            }
            counts[item.substr(0, eq)] = std::stoi(item.substr(eq + 1));
        }
    }
    int status = pclose(pipe);
    if (status != 0) out["<status>"]["<status>"] = status;
    return out;
}

#if defined(DW_PYTHON)
// LibreCAD's picture of DXF files against ours (Tests/Interop/dxf_picture_check.py): its output, and
// its exit status as pclose gives it (2: LibreCAD or pdftoppm is missing).
int RunPictureCheck(const std::string& args, std::string* out) {
    std::string command =
        std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/dxf_picture_check.py " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        *out += buf;
    return pclose(pipe);
}

// Its lines: each file with the shares of our picture's ink it covers and of its ink ours covers.
struct PictureCover {
    std::string file;
    double ours, theirs;
};
std::vector<PictureCover> PictureCovers(const std::string& out) {
    std::vector<PictureCover> covers;
    std::istringstream lines(out);
    PictureCover c;
    while (lines >> c.file >> c.ours >> c.theirs)
        covers.push_back(c);
    return covers;
}
#endif

// The sample drawing in every flavour, read by ezdxf (audited clean in every flavour) and by a
// dxflib program: both find the entities we wrote, kind by kind.
TEST_F(DxfWriterOutput, OtherReadersTakeEveryFlavour) {
#if !defined(DW_PYTHON) || !defined(DW_DXFLIB_COUNT)
    GTEST_SKIP() << "ezdxf or dxflib not installed (scripts/ensure-packages.sh)";
#else
    if (std::system((std::string(DW_PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    BuildEveryKind();
    BuildDimensionsInAndOutOfSymbols();
    BuildEveryDimensionKind();
    AddPolyline(kPolylineSpline, {0, 0, 10, 20, 30, 20, 40, 0});
    AddPolyline(kPolylineCurve, {0, 50, 10, 70, 30, 70, 40, 50});
    // A symbol of polylines (each ends in a SEQEND inside its block), placed with a text of its key.
    SymbolDefRecord* polylines = AddDefinition("Polylines");
    for (PolylineRecord* p :
         {AddPolyline(0, {0, 0, 10, 0, 10, 10}), AddPolyline(11, {0, 0, 8, 0, 8, 4, 0, 4}, 0, 90),
          AddPolyline(kPolylineSpline, {0, 0, 5, 9, 10, 0, 15, 9})})
        MoveIntoDefinition(p, polylines);
    doc->settings->currentGroup = 7;
    CreateSymbolInstance(doc, 300, 300, 0, 1, 1, polylines);
    AddText("label", 6, 300, 290)->group = 7;
    doc->settings->currentGroup = 0;
    std::string ezdxfArgs, dxflibArgs;
    std::map<std::string, std::map<std::string, int>> written;
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        std::string raw = ExportRaw(flavour);
        std::string path = TestOutputPath("sample_" + std::to_string(flavour) + ".dxf");
        std::ofstream(path, std::ios::binary) << raw;
        for (const DxfPair& p : ParseDxfPairs(raw))
            if (p.first == "0" && p.second != "SECTION" && p.second != "ENDSEC" && p.second != "TABLE" &&
                p.second != "ENDTAB" && p.second != "BLOCK" && p.second != "ENDBLK" && p.second != "EOF" &&
                p.second != "LTYPE" && p.second != "LAYER" && p.second != "STYLE" && p.second != "DIMSTYLE" &&
                p.second != "APPID")
                ++written[path][p.second];
        ezdxfArgs += " --audit " + path;
        dxflibArgs += " " + path;
    }
    auto ez = RunCounter(std::string(DW_PYTHON) + " " + DW_EZDXF_CHECK + ezdxfArgs);
    auto dl = RunCounter(std::string(DW_DXFLIB_COUNT) + dxflibArgs);
    EXPECT_EQ(ez.count("<status>"), 0u) << "ezdxf refused a file or its audit found errors";
    EXPECT_EQ(dl.count("<status>"), 0u) << "dxflib refused a file";
    for (const auto& [path, counts] : written) {
        SCOPED_TRACE(path);
        // ezdxf keeps a polyline's vertices and an insert's attributes inside them; dxflib reports the
        // vertices but neither the end marker nor the attributes
        auto withoutVertices = counts, withoutEnd = counts;
        EXPECT_EQ(counts.at("ATTRIB"), 1);
        withoutVertices.erase("VERTEX"), withoutVertices.erase("SEQEND"), withoutVertices.erase("ATTRIB");
        withoutEnd.erase("SEQEND"), withoutEnd.erase("ATTRIB");
        EXPECT_EQ(ez[path], withoutVertices);
        EXPECT_EQ(dl[path], withoutEnd);
    }
#endif
}

// ezdxf finds each dimension's text where we draw it, in the flavours of R12 and R2000.
TEST_F(DxfWriterOutput, EzdxfFindsDimensionTextsWhereWeDrawThem) {
#if !defined(DW_PYTHON)
    GTEST_SKIP() << "python3 not found";
#else
    if (std::system((std::string(DW_PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    ASSERT_EQ(BuildEveryDimensionKind(), 7);
    std::vector<std::pair<double, double>> ours = DrawnTextMiddles(doc);
    for (UInt16 flavour : {1, 2}) {
        SCOPED_TRACE(flavour);
        std::string path = TestOutputPath("dimtexts_" + std::to_string(flavour) + ".dxf");
        std::ofstream(path, std::ios::binary) << ExportRaw(flavour);
        std::string command = std::string(DW_PYTHON) +
                              " -c 'import ezdxf,sys\nfor d in ezdxf.readfile(sys.argv[1]).modelspace()"
                              ".query(\"DIMENSION\"): print(d.dxf.text_midpoint.x, d.dxf.text_midpoint.y)' " +
                              path;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<std::pair<double, double>> theirs;
        double x = 0, y = 0;
        while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2)
            theirs.push_back({x, y});
        EXPECT_EQ(pclose(pipe), 0);
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_NEAR(theirs[i].first, ours[i].first, 1e-6) << i;
            EXPECT_NEAR(theirs[i].second, ours[i].second, 1e-6) << i;
        }
    }
#endif
}

// ezdxf draws our splines and curves where we draw them, in every flavour (so an R12 spline-fit
// polyline carries no frame of vertices off the curve), and finds each polyline's end on its layer.
TEST_F(DxfWriterOutput, EzdxfDrawsSplinesAndCurvesWhereWeDo) {
#if !defined(DW_PYTHON)
    GTEST_SKIP() << "python3 not found";
#else
    if (std::system((std::string(DW_PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    std::vector<std::vector<Float64>> ours(2);
    SmoothPolylinePoints(AddPolyline(kPolylineSpline, {0, 0, 10, 20, 30, 20, 40, 0, 60, 10}), &ours[0]);
    SmoothPolylinePoints(AddPolyline(kPolylineCurve, {100, 0, 110, 20, 130, 20, 140, 0, 160, 10}), &ours[1]);
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        std::string path = TestOutputPath("curves_" + std::to_string(flavour) + ".dxf");
        std::ofstream(path, std::ios::binary) << ExportRaw(flavour);
        FILE* pipe = popen((std::string(DW_PYTHON) + " " + DW_EZDXF_PATHS + " " + path).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<std::vector<Float64>> theirs;
        char buf[1 << 16];
        std::string text;
        while (std::fgets(buf, sizeof buf, pipe))
            text += buf;
        EXPECT_EQ(pclose(pipe), 0) << text;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::string kind, layer, end;
            in >> kind >> layer >> end;
            if (kind == "POLYLINE") {
                EXPECT_EQ(end, layer);
            }
            theirs.emplace_back();
            for (double v; in >> v;)
                theirs.back().push_back(v);
        }
        ASSERT_EQ(theirs.size(), 2u);
        // within 0.1 % of the curves' size (60)
        for (const std::vector<Float64>& xy : theirs)
            EXPECT_LT(FarthestFromLines(xy, ours), 0.06);
        for (const std::vector<Float64>& xy : ours)
            EXPECT_LT(FarthestFromLines(xy, theirs), 0.06);
    }
#endif
}

// LibreCAD draws our DXF file, in every flavour, as we draw the drawing: its PDF of the file and our
// PDF of the drawing, rasterised, cover each other (Tests/Interop/dxf_picture_check.py).
TEST_F(DxfWriterOutput, LibreCadDrawsTheSamePicture) {
#if !defined(DW_PYTHON)
    GTEST_SKIP() << "python3 not found";
#else
    AddLine(doc, 0, 0, 100, 0);
    AddLine(doc, 0, 0, 0, 80);
    AddArc(doc, 50, 40, 20, 0, 360);
    AddArc(doc, 150, 40, 15, 30, 250);
    SymbolDefRecord* def = AddDefinition("Kreuz");
    LineRecord* l = nullptr;
    ASSERT_TRUE(NewDefaultLine(doc, &l));
    l->x1 = -5, l->y1 = -5, l->x2 = 5, l->y2 = 5;
    def->lineHead->next = l;
    // A polyline inside a block names its block as its owner, which LibreCAD takes too.
    MoveIntoDefinition(AddPolyline(0, {-5, 5, 5, 5, 5, -5}), def);
    def->polylineHead->next->lineType = 1;
    def->minX = def->minY = -5, def->maxX = def->maxY = 5;
    CreateSymbolInstance(doc, 200, 70, 30, 2, 2, def);
    const Float64 box[8] = {100, 60, 160, 60, 160, 90, 100, 90};
    EmptyOutlineContours(doc);
    if (AppendRoundedBoxOutline(doc, box, 0) && PushOutlineContour(doc))
        CreateAreaElement(doc, 5.0, 45.0, -2, false);
    for (PolylineRecord* p : {AddPolyline(0, {0, 100, 30, 100, 30, 120}), // plain, then smooth ones
                              AddPolyline(kPolylineSpline, {40, 100, 50, 130, 70, 130, 80, 100, 100, 110}),
                              AddPolyline(kPolylineCurve, {110, 100, 120, 130, 140, 130, 150, 100}),
                              AddPolyline(11, {170, 0, 210, 0, 210, 20, 170, 20}, 300, 60),
                              AddPolyline(12, {170, 30, 210, 30, 210, 50, 170, 50}, 5)})
        if (p) p->lineType = 1;
    InstallViewDrawingHooks(); // polylines, areas and symbols are drawn through them
    SpatialIndexStale(doc);    // elements were linked in directly
    std::string ours = TestOutputPath("picture.pdf");
    FSRef pdf;
    ASSERT_EQ(FSMakeRef(ours.c_str(), &pdf), noErr);
    ASSERT_EQ(DrawingToPDF(doc, false, -10, -10, 230, 140, &pdf), noErr);
    std::string files;
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        std::string path = TestOutputPath("picture_" + std::to_string(flavour) + ".dxf");
        std::ofstream(path, std::ios::binary) << ExportRaw(flavour);
        files += " " + path;
    }
    std::string out;
    int status = RunPictureCheck(ours + files, &out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "LibreCAD or pdftoppm not installed (scripts/ensure-packages.sh)";
    EXPECT_EQ(status, 0) << out;
    std::vector<PictureCover> covers = PictureCovers(out);
    for (const PictureCover& c : covers) {
        SCOPED_TRACE(c.file);
        EXPECT_GE(c.ours, 0.97);
        // LibreCAD also draws the frame of a spline-fit polyline, which R12 hides while $SPLFRAME is 0:
        // only the flavours that write SPLINE are the same both ways.
        bool splineFit =
            c.file.find("picture_0") != std::string::npos || c.file.find("picture_1") != std::string::npos;
        EXPECT_GE(c.theirs, splineFit ? 0.9 : 0.97);
    }
    EXPECT_EQ(covers.size(), 4u) << out;
#endif
}

// The program's own drawings, the paper templates with their title blocks and the sample, go out in
// every flavour as files ezdxf's audit finds nothing to mend in, and without placeholders.
TEST_F(DxfWriterOutput, TheTemplatesAndTheSampleGoOutCleanInEveryFlavour) {
#if !defined(DW_PYTHON)
    GTEST_SKIP() << "python3 not found";
#else
    if (std::system((std::string(DW_PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-ezdxf not installed (scripts/ensure-packages.sh)";
    FSRef resources{};
    ASSERT_EQ(FindResourcesFolder(&resources), noErr);
    const std::string folderPath = std::string(resources.path) + "/English.lproj";
    std::string args;
    for (const char* name : {"Pages/A4.cadx", "Pages/4A.cadx", "Pages/A3.cadx", "Pages/A2.cadx",
                             "Pages/A1.cadx", "Pages/A0.cadx", "Samples/Flange.cadx"}) {
        SCOPED_TRACE(name);
        FSRef file{};
        ASSERT_EQ(FSMakeRef((folderPath + "/" + name).c_str(), &file), noErr);
        DocWindowRecord* read = nullptr;
        ASSERT_TRUE(OpenDocument(&read, &file, false, -1, 0, 0));
        std::swap(doc, read);
        for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
            std::string out = std::string(name).substr(std::string(name).find('/') + 1) + "." +
                              std::to_string(flavour) + ".dxf";
            std::string raw = ExportRaw(flavour, out);
            ASSERT_FALSE(raw.empty());
            for (const std::string& text : ParseDxfPairs(raw).ValuesAfter("0", "TEXT", "1"))
                EXPECT_NE(text[0], '^') << text;
            args += " --audit " + folder + "/" + out;
        }
        std::swap(doc, read);
        DisposeDocumentRecords(read);
    }
    auto ez = RunCounter(std::string(DW_PYTHON) + " " + DW_EZDXF_CHECK + args);
    EXPECT_EQ(ez.count("<status>"), 0u) << "ezdxf refused a file or its audit found errors";
    EXPECT_EQ(ez.size(), 28u);
#endif
}

// LibreCAD prints our R12 file on the sheet its header gives, and the whole drawing is on it, also
// where it lies left of and below its origin.
TEST_F(DxfWriterOutput, LibreCadPrintsTheWholeDrawingOnItsSheet) {
#if !defined(DW_PYTHON)
    GTEST_SKIP() << "python3 not found";
#else
    AddLine(doc, -60, -40, 100, -40);
    AddLine(doc, -60, -40, -60, 80);
    AddLine(doc, -60, 80, 100, 60);
    AddArc(doc, -30, -20, 12, 0, 360);
    AddArc(doc, 60, 20, 25, 0, 360);
    SpatialIndexStale(doc);
    std::string ours = TestOutputPath("sheet.pdf");
    FSRef pdf;
    ASSERT_EQ(FSMakeRef(ours.c_str(), &pdf), noErr);
    ASSERT_EQ(DrawingToPDF(doc, false, -80, -60, 120, 100, &pdf), noErr);
    std::string path = TestOutputPath("sheet_1.dxf");
    std::ofstream(path, std::ios::binary) << ExportRaw(1);
    std::string out;
    int status = RunPictureCheck("--sheet " + ours + " " + path, &out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "LibreCAD or pdftoppm not installed (scripts/ensure-packages.sh)";
    ASSERT_EQ(status, 0) << out;
    std::istringstream line(out);
    std::string file;
    double oursCovered = 0, theirsCovered = 0;
    ASSERT_TRUE(line >> file >> oursCovered >> theirsCovered) << out;
    EXPECT_GE(oursCovered, 0.97);
    EXPECT_GE(theirsCovered, 0.97);
#endif
}

} // namespace

namespace {

class DxfDimensionSizes : public DxfDrawingTest {};

// A small plate dimensioned at its own small sizes (texts and arrows 0.18 high): the header and the
// dimension style carry them, not the factory's 3.5, in every flavour; and LibreCAD, which draws
// dimensions again from the style, draws them as we do (its PDF and ours cover each other).
TEST_F(DxfDimensionSizes, TheStyleCarriesTheDrawingsDimensionSizes) {
    DocSettings* s = doc->settings;
    SetDimTextHeight(s, 0.18);
    s->dimTerminatorSize = 0.18;
    s->dimLineOffset = 0.05, s->dimExtensionOffset = 0.06, s->dimExtensionOvershoot = 0.12;
    // the plate in its border, which the R12 sheet takes in
    for (auto [x1, y1, x2, y2] : {std::array{0.0, 0.0, 10.0, 0.0},
                                  {10.0, 0.0, 10.0, 6.0},
                                  {10.0, 6.0, 0.0, 6.0},
                                  {0.0, 6.0, 0.0, 0.0},
                                  {-2.0, -2.0, 13.0, -2.0},
                                  {13.0, -2.0, 13.0, 8.0},
                                  {13.0, 8.0, -2.0, 8.0},
                                  {-2.0, 8.0, -2.0, -2.0}})
        AddLine(doc, x1, y1, x2, y2);
    ArcRecord* hole = AddArc(doc, 5, 3, 1, 0, 360);
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 10, 0, 5, -1, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateVerticalDimension(doc, 10, 0, 10, 6, 11, 3, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateDiameterDimension(doc, hole, 5.5, 3.5, nullptr, nullptr, nullptr), nullptr);
    // hairlines, as LibreCAD prints
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        l->penBlock.penWidth100 = 1;
    hole->penBlock.penWidth100 = 1;
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next)
        d->penBlock.penWidth100 = 1;
    std::string files;
    for (UInt16 flavour = 0; flavour <= 3; ++flavour) {
        SCOPED_TRACE(flavour);
        std::string raw = ExportRaw(flavour, "plate_" + std::to_string(flavour) + ".dxf");
        WrittenPairs p = ParseDxfPairs(raw);
        EXPECT_EQ(p.ValueAfter(p.Find("9", "$DIMTXT"), "40"), "0.18");
        EXPECT_EQ(p.ValueAfter(p.Find("9", "$DIMASZ"), "40"), "0.18");
        EXPECT_EQ(p.ValueAfter(p.Find("9", "$DIMEXO"), "40"), "0.06");
        EXPECT_EQ(p.ValueAfter(p.Find("9", "$DIMEXE"), "40"), "0.12");
        if (flavour == 1) {
            size_t style = p.Find("0", "DIMSTYLE");
            EXPECT_EQ(p.ValueAfter(style, "140"), "0.18");
            EXPECT_EQ(p.ValueAfter(style, "41"), "0.18");
        }
        std::string path = TestOutputPath("plate_" + std::to_string(flavour) + ".dxf");
        std::ofstream(path, std::ios::binary) << raw;
        files += " " + path;
        // our reader takes the sizes back as the drawing's own
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        DocWindowRecord* read = nullptr;
        ASSERT_TRUE(ImportDXF(&read, &file));
        EXPECT_NEAR(DimTextHeight(read->settings), 0.18, 1e-9);
        EXPECT_NEAR(read->settings->dimTerminatorSize, 0.18, 1e-9);
        for (DimensionRecord* d = read->dimensionHead->next; d; d = d->next)
            EXPECT_NEAR(d->textHeight, 0.18, 1e-9);
        DisposeDocumentRecords(read);
    }
#if defined(DW_PYTHON)
    InstallViewDrawingHooks();
    SpatialIndexStale(doc);
    std::string ours = TestOutputPath("plate.pdf");
    FSRef pdf;
    ASSERT_EQ(FSMakeRef(ours.c_str(), &pdf), noErr);
    ASSERT_EQ(DrawingToPDF(doc, false, -3, -3, 14, 9, &pdf), noErr);
    std::string out;
    int status = RunPictureCheck(ours + files, &out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "LibreCAD or pdftoppm not installed (scripts/ensure-packages.sh)";
    EXPECT_EQ(status, 0) << out;
    std::vector<PictureCover> covers = PictureCovers(out);
    for (const PictureCover& c : covers) {
        SCOPED_TRACE(c.file);
        EXPECT_GE(c.ours, 0.9);
        EXPECT_GE(c.theirs, 0.9);
    }
    EXPECT_EQ(covers.size(), 4u) << out;
#endif
}

} // namespace
