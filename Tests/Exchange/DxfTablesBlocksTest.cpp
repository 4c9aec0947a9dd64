// The DXF sections before the entities: header variables, line types and layers giving elements
// their attributes, blocks as symbol definitions with their unique names and boxes, unused
// dimension blocks removed.
#include "DxfReaderTestSupport.h"

#include "Exchange/DxfReaderContext.h"
#include "Files/Preferences.h"
#include "Model/ElementLists.h"
#include "Model/Symbols.h"
#include "Platform/MacRoman.h"
#include "TestSupport.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <initializer_list>

namespace {

DxfCodePairs Table(const char* name, const DxfCodePairs& entries) {
    DxfCodePairs all = {{0, "TABLE"}, {2, name}, {70, "1"}};
    all.insert(all.end(), entries.begin(), entries.end());
    all.push_back({0, "ENDTAB"});
    return all;
}

DxfCodePairs Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
    return {{0, "LINE"},
            {8, layer},
            {10, std::to_string(x1)},
            {20, std::to_string(y1)},
            {11, std::to_string(x2)},
            {21, std::to_string(y2)}};
}

std::string Name(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

TEST_F(DxfReaderTest, HeaderVariablesSetTheDrawingAndGoToTheLog) {
    std::string text =
        File({Section("HEADER", {{9, "$ACADVER"},
                                 {1, "AC1009"},
                                 {9, "$TEXTSIZE"},
                                 {40, "2.5"},
                                 {9, "$DIMASZ"},
                                 {40, "2"},
                                 {9, "$DIMSCALE"},
                                 {40, "0"},
                                 {9, "$DIMTXT"},
                                 {40, "2.5"},
                                 {9, "$DIMSCALE"},
                                 {40, "10"},
                                 {9, "$DIMTXT"},
                                 {40, "3"},
                                 {9, "$DWGCODEPAGE"},
                                 {3, "iso8859-1"}}),
              Section("ENTITIES", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "gr\xFC\xDF"}})});
    ASSERT_TRUE(Import(text));
    EXPECT_DOUBLE_EQ(doc->settings->textHeight, 2.5);
    EXPECT_DOUBLE_EQ(doc->settings->dimTerminatorSize, 2.0);
    // $DIMSCALE 0 counts as 1; the later 10 scales the second $DIMTXT
    EXPECT_DOUBLE_EQ(doc->settings->textSizes[6], 30.0);
    EXPECT_NE(Log().find("$TEXTSIZE : 2.5"), std::string::npos);
    EXPECT_NE(Log().find("$DWGCODEPAGE : iso8859-1"), std::string::npos);
    ASSERT_NE(doc->textHead->next, nullptr);
    EXPECT_EQ(Name(doc->textHead->next->text), "gr\xC3\xBC\xC3\x9F"); // the ISO page's ü and ß
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DxfReaderTest, LineTypesAreClassifiedByTheirPattern) {
    const struct {
        const char* description;
        SInt16 style;
    } cases[] = {{"", 1},
                 {"Solid line", 1},
                 {"Dashed __ __ __", 2},
                 {"Center ____ _ ____ _", 3},
                 {"Dot . . . .", 6},
                 {"Dash dot __ . __ .", 3},
                 {"Divide __ . . __ . .", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDXFLineType(c.description), c.style) << c.description;
}

// A line type is the drawing's own by its name, its scaled variants' names, or its dashes (dashes
// positive, dots 0, gaps negative); 0 where it is none of them or has no dashes.
TEST(DxfLineTypes, MatchedByNameOrByDashes) {
    const struct {
        const char* name;
        std::vector<Float64> dashes;
        SInt16 style;
    } cases[] = {
        {"Continuous", {}, 1},
        {"HIDDEN2", {0.125, -0.0625}, 6},
        {"hiddenx2", {}, 6},
        {"CENTERX2", {}, 3},
        {"DASHED2", {0.25, -0.125}, 2},
        {"PHANTOM2", {}, 4},
        {"DOT2", {}, 5},
        {"SOLID2", {1}, 1},                               // no gap
        {"LONG", {12.7, -3.2}, 2},                        // dash and gap
        {"DOTS", {0, -1}, 5},                             // dot and gap
        {"GRIDLINE", {10, -2, 1, -2}, 3},                 // long and short dash
        {"AXIS", {0, -2, 10, -2}, 3},                     // a dot, then the dash
        {"DIVIDE", {12.7, -3.2, 0, -3.2, 0, -3.2}, 4},    // a dash and two dots
        {"EVEN", {5, -1, 5, -1}, 2},                      // two equal dashes
        {"BORDER", {12.7, -3.2, 12.7, -3.2, 0, -3.2}, 0}, // two dashes and a dot
        {"ODD", {1, -1, 1}, 0},
        {"WAVY", {1, -1, 1, -1, 2, -1, 0, -1}, 0},
        {"DASHED2X", {}, 0}, // not a variant's name, and no dashes decide nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchDXFLineType(c.name, c.dashes), c.style) << c.name;
}

TEST_F(DxfReaderTest, LayersGiveElementsTheirLayerPenStyleAndColour) {
    DxfCodePairs tables =
        Table(
            "LTYPE",
            {{0, "LTYPE"}, {2, "DASHED"}, {3, "Dashed __ __ __"}, {0, "LTYPE"}, {2, "DOT"}, {3, ". . . ."}}) +
        Table("LAYER", {{0, "LAYER"},
                        {2, "0"},
                        {62, "7"},
                        {6, "CONTINUOUS"},
                        {0, "LAYER"},
                        {2, "WALLS"},
                        {62, "1"},
                        {6, "DASHED"},
                        {0, "LAYER"},
                        {2, "HIDDEN"},
                        {62, "-3"},
                        {6, "CONTINUOUS"}});
    DxfCodePairs entities =
        Line(0, 0, 1, 1, "WALLS") + Line(0, 0, 2, 2, "HIDDEN") +
        DxfCodePairs{{0, "LINE"}, {6, "DOT"}, {8, "WALLS"}, {10, "0"}, {20, "0"}, {11, "3"}, {21, "3"}};
    ASSERT_TRUE(Import(File({Section("TABLES", Table("STYLE", {{0, "STYLE"}, {2, "STANDARD"}}) + tables),
                             Section("ENTITIES", entities)})));
    EXPECT_EQ(Name(doc->layerNames->names[1]), "WALLS");
    EXPECT_EQ(Name(doc->layerNames->names[2]), "HIDDEN");
    EXPECT_EQ(doc->layerColors->colors[1].red, 65535);
    EXPECT_EQ(doc->layerColors->colors[1].green, 0);
    // a layer that is off (negative colour) keeps its pen and is black
    EXPECT_EQ(doc->layerColors->colors[2].red, 0);
    std::vector<LineRecord*> lines = ListOf(doc->lineHead);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->layer, 1);
    EXPECT_EQ(lines[0]->pen, 1);
    EXPECT_EQ(lines[0]->lineType, 2);
    EXPECT_EQ(lines[1]->layer, 2);
    EXPECT_EQ(lines[1]->pen, 3);
    EXPECT_EQ(lines[1]->lineType, 1);
    // the entity's own line type wins over its layer's; DOT is the drawing's own by its name
    EXPECT_EQ(lines[2]->layer, 1);
    EXPECT_EQ(lines[2]->lineType, 5);
}

TEST_F(DxfReaderTest, LayersBeyondTheDrawingsShareItsLastLayerAndAreLogged) {
    DxfCodePairs layers;
    for (int i = 0; i < 1030; ++i)
        layers = layers + DxfCodePairs{{0, "LAYER"}, {2, "L" + std::to_string(i)}, {62, "3"}};
    ASSERT_TRUE(Import(File({Section("TABLES", Table("LAYER", layers)),
                             Section("ENTITIES", Line(0, 0, 1, 1, "L1023") + Line(0, 0, 1, 1, "L1029"))})));
    std::vector<LineRecord*> lines = ListOf(doc->lineHead);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->layer, 1023);
    EXPECT_EQ(lines[1]->layer, 1023);
    EXPECT_EQ(Name(doc->layerNames->names[1023]), "L1023");
    EXPECT_NE(Log().find("layer L1029 beyond 1024"), std::string::npos);
}

TEST_F(DxfReaderTest, BlocksBecomeDefinitionsAboutTheirBasePointWithOnlyTheirOwnElements) {
    // The entities come first: what they made stays in the drawing.
    DxfCodePairs entities =
        Line(1, 2, 3, 4) + DxfCodePairs{{0, "LWPOLYLINE"}, {90, "3"}, {10, "0"}, {20, "0"},
                                        {10, "5"},         {20, "0"}, {10, "5"}, {20, "5"}};
    DxfCodePairs block = {{0, "BLOCK"}, {8, "0"}, {2, "ABC"}, {70, "0"}, {10, "10"}, {20, "10"}};
    block = block + Line(10, 10, 20, 10) +
            DxfCodePairs{{0, "ARC"},  {10, "10"}, {20, "10"}, {40, "5"},  {50, "30"},   {51, "120"},
                         {0, "TEXT"}, {10, "12"}, {20, "11"}, {40, "2"},  {1, "label"}, {0, "LWPOLYLINE"},
                         {90, "2"},   {10, "10"}, {20, "0"},  {10, "10"}, {20, "-2"}} +
            // a solid hatch bounded by a polyline
            DxfCodePairs{{0, "HATCH"}, {8, "0"},   {2, "SOLID"}, {70, "1"},  {71, "0"},  {91, "1"},
                         {92, "3"},    {72, "0"},  {73, "1"},    {93, "3"},  {10, "10"}, {20, "10"},
                         {10, "14"},   {20, "10"}, {10, "12"},   {20, "13"}, {97, "0"},  {75, "0"},
                         {76, "1"},    {98, "0"},  {0, "ENDBLK"}} +
            DxfCodePairs{{0, "BLOCK"}, {2, "ABC"}, {10, "0"}, {20, "0"}} + Line(0, 0, 1, 0) +
            DxfCodePairs{{0, "ENDBLK"}};
    ASSERT_TRUE(Import(File({Section("ENTITIES", entities), Section("BLOCKS", block)})));
    EXPECT_EQ(ListOf(doc->lineHead).size(), 3u);
    EXPECT_TRUE(ListOf(doc->textHead).empty());
    EXPECT_TRUE(ListOf(doc->arcHead).empty());
    EXPECT_TRUE(ListOf(doc->areaHead).empty());
    SymbolDefRecord* abc = FindSymbolDefinition(doc, PStr("ABC"));
    SymbolDefRecord* a1 = FindSymbolDefinition(doc, PStr("A1"));
    ASSERT_NE(abc, nullptr);
    ASSERT_NE(a1, nullptr);
    std::vector<LineRecord*> lines = ListOf(abc->lineHead);
    ASSERT_EQ(lines.size(), 2u); // the block's line and its polyline's segment
    ASSERT_EQ(ListOf(abc->arcHead).size(), 1u);
    ASSERT_EQ(ListOf(abc->textHead).size(), 1u);
    EXPECT_DOUBLE_EQ(abc->arcHead->next->cx, 0);
    EXPECT_NEAR(abc->textHead->next->x, 2, 1e-9);
    ASSERT_EQ(ListOf(abc->areaHead).size(), 1u);
    EXPECT_NEAR(abc->areaHead->next->minX, 0, 1e-9);
    EXPECT_NEAR(abc->areaHead->next->maxX, 4, 1e-9);
    EXPECT_NEAR(abc->areaHead->next->maxY, 3, 1e-9);
    // the box: the arc's top at 90 degrees, the polyline's low end, the line's far end
    EXPECT_NEAR(abc->maxY, 5, 1e-9);
    EXPECT_NEAR(abc->minY, -12, 1e-9);
    EXPECT_NEAR(abc->maxX, 10, 1e-9);
    EXPECT_EQ(ListOf(a1->lineHead).size(), 1u);
}

TEST_F(DxfReaderTest, UniqueSymbolNamesStayWithinNineteenCharactersAndNeverEmpty) {
    ASSERT_TRUE(Import(DxfEntities({})));
    const struct {
        std::string name;
        std::vector<std::string> expected;
    } cases[] = {
        {"ABCDEF", {"ABCDEF", "ABCD1", "ABCD2"}},
        {"A", {"A", "1", "2"}},
        {"ABCDEFGHIJKLMNOPQRSTUVW", {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQ1", "ABCDEFGHIJKLMNOPQ2"}}};
    for (const auto& c : cases) {
        for (const std::string& expected : c.expected) {
            Str255 unique;
            MakeUniqueSymbolName(doc, PStr(c.name), unique);
            EXPECT_EQ(Name(unique), expected) << c.name;
            SymbolDefRecord* def = nullptr;
            ASSERT_TRUE(NewSymbolDefElement(&def));
            std::memcpy(def->name, unique, size_t(unique[0]) + 1);
            def->next = doc->symbolDefHead->next;
            doc->symbolDefHead->next = def;
        }
    }
    // Twelve more of a full-length name: every one unique, none longer than 19.
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Str255 unique;
        MakeUniqueSymbolName(doc, PStr("ABCDEFGHIJKLMNOPQRSTUVW"), unique);
        ASSERT_LE(unique[0], 19);
        ASSERT_GT(unique[0], 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), Name(unique)), 0);
        seen.push_back(Name(unique));
        SymbolDefRecord* def = nullptr;
        ASSERT_TRUE(NewSymbolDefElement(&def));
        std::memcpy(def->name, unique, size_t(unique[0]) + 1);
        def->next = doc->symbolDefHead->next;
        doc->symbolDefHead->next = def;
    }
}

namespace {

// A file of n dimensions as another program writes them: each draws its own anonymous block, and
// every twentieth block beside them is a part of 25 kinds whose long names are cut to the same 19
// characters within a kind, so that the names are made unique by counters up to n / 500.
std::string ManyDimensionsFile(int n) {
    std::string blocks, entities;
    char buffer[512];
    for (int i = 1; i <= n; ++i) {
        double x = (i % 200) * 40.0, y = (i / 200) * 20.0;
        std::snprintf(buffer, sizeof buffer,
                      "0\nBLOCK\n8\n0\n2\n*D%d\n70\n1\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n%g\n20\n%g\n11\n%g\n"
                      "21\n%g\n0\nLINE\n8\n0\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n0\nENDBLK\n8\n0\n",
                      i, x, y, x, y + 10, x + 30, y, x + 30, y + 10);
        blocks += buffer;
        if (i % 20 == 0) {
            std::snprintf(buffer, sizeof buffer,
                          "0\nBLOCK\n8\n0\n2\nTeil %02d Sechskantschraube ISO 4017 M%d\n70\n0\n10\n0\n20\n"
                          "0\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n%d\n0\nENDBLK\n8\n0\n",
                          i / 20 % 25, i % 7 + 3, i % 7 + 3);
            blocks += buffer;
        }
        std::snprintf(buffer, sizeof buffer,
                      "0\nDIMENSION\n8\n0\n2\n*D%d\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n70\n32\n13\n%g\n23\n%g\n"
                      "14\n%g\n24\n%g\n50\n0\n",
                      i, x + 30, y + 10, x + 15, y + 11, x, y, x + 30, y);
        entities += buffer;
    }
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// FNV-1a of the texts, each ended by a line feed.
UInt64 Digest(const std::vector<std::string>& texts) {
    UInt64 h = 14695981039346656037ull;
    for (const std::string& t : texts)
        for (unsigned char c : t + "\n")
            h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

// The names and the order of 20,000 dimension blocks and 1,000 named parts, as they were while each
// name was looked for among all definitions and each block sorted in one at a time.
TEST_F(DxfReaderTest, ManyDimensionBlocksKeepTheirNamesAndOrder) {
    GeneralPrefs.importDimensions = 0; // dimensions as instances of their blocks, which stay
    ASSERT_TRUE(Import(ManyDimensionsFile(20000), "dimensions.dxf"));
    std::vector<std::string> names = SymbolNames(doc);
    ASSERT_EQ(names.size(), 21000u);
    EXPECT_EQ(names.front(), "*D1");
    EXPECT_EQ(names[1], "*D10");
    EXPECT_EQ(names.back(), "Teil 24 Sechskantsc");
    std::vector<std::string> placed;
    for (SymbolInstanceRecord* s : ListOf(doc->instanceHead))
        placed.push_back(s->definition != nullptr ? Name(s->definition->name) : "");
    ASSERT_EQ(placed.size(), 20000u);
    EXPECT_EQ(placed.front(), "*D1");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Teil 00 Sechskant39"), 1);
    EXPECT_EQ(Digest(names), 12351098078465690185u);
    EXPECT_EQ(Digest(placed), 6869323304008987053u);
    std::vector<std::string> parts(names.end() - 1000, names.end());
    EXPECT_EQ(Digest(parts), 11896339698848345247u);
}

// With native dimensions the blocks are left unused and go at the end of the read.
TEST_F(DxfReaderTest, ManyNativeDimensionsLeaveOnlyTheNamedBlocks) {
    ASSERT_TRUE(Import(ManyDimensionsFile(2000), "dimensions.dxf"));
    EXPECT_EQ(ListOf(doc->dimensionHead).size(), 2000u);
    std::vector<std::string> names = SymbolNames(doc);
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(Digest(names), 11964875143725470929u);
}
