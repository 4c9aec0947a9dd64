// DXF texts, inserts and dimensions: alignment and anchors, attributes, MTEXT's box width, radians
// and long chunks; inserts with nested blocks under a depth bound and a budget; dimensions of every
// type, their "<>" prefix and suffix, the dimension switch, and dimension blocks in block definitions.
#include "DxfReaderTestSupport.h"
#include "GuiHarness.h"

#include "Exchange/DxfReaderContext.h"
#include "Files/Preferences.h"
#include "Model/Dimensions.h"
#include "Model/Symbols.h"
#include "TestSupport.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Builds the code pairs of an INSERT: the block name in group 2 and the insertion point in 10/20.
// The angle (50), x scale (41) and y scale (42) are pushed only when nonzero, so a 0 argument
// leaves that group out of the entity. For example, Insert("INNER", 5, 0, 0, 2) writes 41 = 2 but
// neither 50 nor 42.
DxfCodePairs Insert(const std::string& name, double x, double y, double angle = 0, double sx = 0,
                    double sy = 0) {
    // std::to_string writes six decimals, so 5 goes out as "5.000000". The reader has to parse
    // that form.
    DxfCodePairs p = {{0, "INSERT"}, {2, name}, {10, std::to_string(x)}, {20, std::to_string(y)}};
    if (angle != 0) p.push_back({50, std::to_string(angle)});
    if (sx != 0) p.push_back({41, std::to_string(sx)});
    if (sy != 0) p.push_back({42, std::to_string(sy)});
    return p;
}

// A LINE from (0, 0) to (1, 0). It gives a block an element of its own, so the block's inserts
// make an instance.
const DxfCodePairs kShortLine = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};

// Turns a length-prefixed string into a std::string: s[0] is the length and the characters follow
// it. This lets text and block names be compared with plain literals.
std::string Name(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The tests below change GeneralPrefs, for example importDimensions. TearDown puts the defaults
// back, so a changed preference never carries into the next test.
class DxfTextsInsertsTest : public DxfReaderTest {
  protected:
    void TearDown() override {
        SetDefaultGeneralPrefs();
        DxfReaderTest::TearDown();
    }
};

} // namespace

TEST_F(DxfTextsInsertsTest, TextsTakeTheirStringAnchorAndAlignment) {
    // Each case is one entity and the one text it should make. A plain TEXT keeps its 10/20 point
    // with justification 6. Trailing spaces are dropped but leading ones are kept, so "  A  "
    // becomes "  A". An ATTDEF with 70 = 1 and a text of spaces only make nothing. In the string
    // case, "%%c" becomes Ø and "%%%" becomes %.
    const struct {
        DxfCodePairs pairs;
        const char* text; // null: no text made
        SInt16 justification;
        double x, y;
    } cases[] = {
        {{{0, "TEXT"}, {10, "1"}, {20, "2"}, {40, "2.5"}, {1, "  A  "}}, "  A", 6, 1, 2},
        // an alignment with its point: centred on the baseline at the point
        {{{0, "TEXT"}, {10, "1"}, {20, "2"}, {40, "2.5"}, {72, "1"}, {11, "5"}, {21, "6"}, {1, "B"}},
         "B",
         7,
         5,
         6},
        {{{0, "TEXT"}, {10, "1"}, {20, "2"}, {72, "2"}, {73, "3"}, {11, "5"}, {21, "6"}, {1, "C"}},
         "C",
         2,
         5,
         6},
        // "aligned" between the two points: from the first, left on the baseline
        {{{0, "TEXT"}, {10, "0"}, {20, "0"}, {72, "3"}, {11, "10"}, {21, "0"}, {1, "D"}}, "D", 6, 0, 0},
        {{{0, "ATTDEF"}, {10, "0"}, {20, "0"}, {70, "1"}, {1, "hidden"}, {3, "prompt"}}, nullptr, 0, 0, 0},
        // a constant attribute shows its value, never its prompt
        {{{0, "ATTDEF"}, {10, "0"}, {20, "0"}, {70, "2"}, {1, "value"}, {3, "constant"}}, "value", 6, 0, 0},
        {{{0, "ATTRIB"}, {10, "0"}, {20, "0"}, {70, "0"}, {1, "value"}, {3, "prompt"}}, "value", 6, 0, 0},
        // an attribute's vertical alignment is its 74 (its 73 is the field's length)
        {{{0, "ATTRIB"},
          {10, "0"},
          {20, "0"},
          {11, "5"},
          {21, "6"},
          {72, "1"},
          {73, "0"},
          {74, "2"},
          {1, "mid"}},
         "mid",
         4,
         5,
         6},
        {{{0, "TEXT"}, {10, "0"}, {20, "0"}, {1, "%%c50 100%%%"}}, "Ø50 100%", 6, 0, 0},
        {{{0, "TEXT"}, {10, "0"}, {20, "0"}, {1, "   "}}, nullptr, 0, 0, 0},
    };
    // Counts the cases so that SCOPED_TRACE names the failing one by its index.
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        // Each case imports into a fresh document. The document is freed at the end of the loop
        // body, so each case sees only its own texts.
        ASSERT_TRUE(Import(DxfEntities(c.pairs)));
        std::vector<TextRecord*> texts = ListOf(doc->textHead);
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(Name(texts[0]->text), c.text);
            EXPECT_EQ(texts[0]->justification, c.justification);
            EXPECT_NEAR(texts[0]->x, c.x, 1e-9);
            EXPECT_NEAR(texts[0]->y, c.y, 1e-9);
        }
        // Frees this case's document before the next Import. Without this, texts from earlier
        // cases would be counted in later ones.
        DisposeDocumentRecords(doc);
    }
}

// Texts measured with the application's fonts.
class DxfMeasuredTextsTest : public DxfTextsInsertsTest {
  protected:
    // The GUI harness is set up before the reader fixture and torn down after it. The
    // application's fonts are therefore available while Import measures the text.
    void SetUp() override {
        GuiTestSetUp();
        DxfTextsInsertsTest::SetUp();
    }
    void TearDown() override {
        DxfTextsInsertsTest::TearDown();
        GuiTestTearDown();
    }
};

// Aligned (72 = 3) and fit (72 = 5) texts fill the span between their two points, along it.
TEST_F(DxfMeasuredTextsTest, AlignedAndFitTextsFillTheirSpan) {
    // Runs 72 = 3 (aligned) and 72 = 5 (fit) through the same entity and the same expectations.
    for (const char* h : {"3", "5"}) {
        SCOPED_TRACE(h);
        ASSERT_TRUE(Import(DxfEntities({{0, "TEXT"},
                                        {10, "10"},
                                        {20, "20"},
                                        {40, "2.5"},
                                        {72, h},
                                        {11, "34"},
                                        {21, "38"},
                                        {1, "OBLIQUE 15"}})));
        std::vector<TextRecord*> texts = ListOf(doc->textHead);
        ASSERT_EQ(texts.size(), 1u);
        // The first two values of corners are the text's start and the next two its end. They must
        // be exactly the entity's 10/20 and 11/21 points.
        const Float64* c = texts[0]->corners;
        EXPECT_NEAR(c[0], 10, 1e-9);
        EXPECT_NEAR(c[1], 20, 1e-9);
        EXPECT_NEAR(c[2], 34, 1e-9);
        EXPECT_NEAR(c[3], 38, 1e-9);
        // The span runs 24 across and 18 up, so the text turns by atan2(18, 24), about 36.87
        // degrees.
        EXPECT_NEAR(texts[0]->angle, std::atan2(18.0, 24.0) * 180 / M_PI, 1e-9);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(DxfTextsInsertsTest, MTextTakesItsAttachmentRadiansAndEveryChunk) {
    // Three group-3 chunks of 250 characters, plus the group-1 text, are far more than one
    // length-prefixed string holds. The text must therefore be spread over several records without
    // losing any of it.
    std::string a(250, 'a'), b(250, 'b'), c(250, 'z');
    // Group 50 holds π/2 radians, which each record must show as 90 degrees. Attachment 5 (71)
    // becomes justification 4.
    ASSERT_TRUE(Import(DxfEntities({{0, "MTEXT"},
                                    {10, "5"},
                                    {20, "6"},
                                    {40, "2"},
                                    {41, "80"}, // the box width: the letters keep their shape
                                    {71, "5"},
                                    {50, "1.5707963267948966"},
                                    {3, a},
                                    {3, b},
                                    {3, c},
                                    {1, "END\\Psecond"}})));
    std::vector<TextRecord*> texts = ListOf(doc->textHead);
    // At least two records are needed: "\P" starts a second paragraph, and the chunks cannot share
    // one record.
    ASSERT_GE(texts.size(), 2u);
    std::string all;
    for (TextRecord* t : texts) {
        EXPECT_NEAR(t->angle, 90, 1e-9);
        EXPECT_EQ(t->justification, 4);
        EXPECT_DOUBLE_EQ(t->textHeight, 2);
        EXPECT_LE(t->text[0], 255);
        all += Name(t->text);
    }
    // Counting 'a' and 'z' in all the records joined together shows that the first and the last
    // chunk each arrived whole, with all 250 characters.
    EXPECT_EQ(std::count(all.begin(), all.end(), 'a'), 250);
    EXPECT_EQ(std::count(all.begin(), all.end(), 'z'), 250);
    EXPECT_NE(all.find("END"), std::string::npos);
    EXPECT_NE(all.find("second"), std::string::npos);
    // lines 5/3 of the height apart, below each other as the text runs (upwards: "below" is +x), the
    // block's middle at the insertion point
    for (size_t k = 0; k < texts.size(); ++k) {
        // Height 2 gives a pitch of 2 × 5/3 ≈ 3.333. The text is turned 90 degrees, so record k
        // stands 3.333 × k further along +x, while y stays at the insertion's 6.
        EXPECT_NEAR(texts[k]->x - texts[0]->x, 2 * 5.0 / 3.0 * double(k), 1e-9);
        EXPECT_NEAR(texts[k]->y, 6, 1e-9);
    }
    // Attachment 5 is the middle, so the first and last lines lie equally far on either side of
    // the insertion x, 5.
    EXPECT_NEAR((texts.front()->x + texts.back()->x) / 2, 5, 1e-9);
}

// A formatting code left without its ";" drops itself, never the text after it; a ";" further on is
// the text's own.
TEST_F(DxfTextsInsertsTest, MTextCodesWithoutTheirEndKeepTheTextAfterThem) {
    // Each case pairs a raw MTEXT string with the plain text expected from it. Codes ended by ";"
    // vanish with their argument, and a "{...}" group keeps its content.
    const struct {
        const char* raw;
        const char* text;
    } cases[] = {
        {"{\\C1text} after", "text after"},
        {"\\H2.5xBig and small", "Big and small"},
        {"{\\C1;red} and {\\H2x;big}", "red and big"},
        {"\\C1Note; see below", "Note; see below"},
        {"{\\fArial|b1;Bold} {\\fArial plain}", "Bold Arial plain"},
        {"{\\S1/2} inch", "1/2 inch"},
        {"\\pxqc;Centred", "Centred"},
        {"\\pxqc Centred; left", "xqc Centred; left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // One MTEXT per case at the origin, height 2, with no attachment or box width.
        ASSERT_TRUE(Import(DxfEntities({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, c.raw}})));
        std::vector<TextRecord*> texts = ListOf(doc->textHead);
        EXPECT_EQ(texts.size(), 1u);
        // Guarded so that a missing text fails the size check above without indexing an empty
        // vector.
        if (!texts.empty()) EXPECT_EQ(Name(texts[0]->text), c.text);
        DisposeDocumentRecords(doc);
        // Clears the pointer after freeing, so the fixture is left holding no freed document.
        doc = nullptr;
    }
}

// The paragraphs of an MTEXT stand as one block at its attachment: its top, middle or bottom line at
// the insertion point; with the drawing's line-break character they share one text.
TEST_F(DxfTextsInsertsTest, MTextParagraphsStandAsOneBlockAtTheirAttachment) {
    // Height 3 × 5/3 × spacing factor 2 (group 44) gives a pitch of 10.
    const double pitch = 3 * 5.0 / 3.0 * 2; // height 3, spacing factor 2
    const struct {
        int attach;
        double firstY; // of "One"; "Two" stands a pitch below
    } cases[] = {{1, 10}, {4, 10 + pitch / 2}, {7, 10 + pitch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attach);
        ASSERT_TRUE(Import(DxfEntities({{0, "MTEXT"},
                                        {10, "4"},
                                        {20, "10"},
                                        {40, "3"},
                                        {44, "2"},
                                        {71, std::to_string(c.attach)},
                                        {1, "One\\PTwo"}})));
        std::vector<TextRecord*> texts = ListOf(doc->textHead);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(Name(texts[0]->text), "One");
        EXPECT_NEAR(texts[0]->y, c.firstY, 1e-9);
        EXPECT_NEAR(texts[1]->y, c.firstY - pitch, 1e-9);
        EXPECT_NEAR(texts[1]->x, 4, 1e-9);
        DisposeDocumentRecords(doc);
    }
    // New drawings that break lines at "|".
    ASSERT_TRUE(Import(DxfEntities({})));
    doc->settings->lineBreakChar = '|';
    ASSERT_TRUE(SaveDocumentDefaults(doc));
    DisposeDocumentRecords(doc);
    // The result is kept until ResetDocumentDefaults has run. A failed ASSERT would otherwise
    // return first and leave "|" as the default for later tests.
    bool imported = Import(DxfEntities({{0, "MTEXT"}, {10, "4"}, {20, "10"}, {40, "3"}, {1, "One\\PTwo"}}));
    ResetDocumentDefaults();
    ASSERT_TRUE(imported);
    std::vector<TextRecord*> texts = ListOf(doc->textHead);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Name(texts[0]->text), "One|Two");
    EXPECT_NEAR(texts[0]->y, 10, 1e-9);
    // This MTEXT has no 44 group, so the loop's factor of 2 does not apply here.
    EXPECT_NEAR(texts[0]->lineSpacing, 3 * 2.0 / 3.0, 1e-9); // baselines 5/3 of the height apart
}

TEST_F(DxfTextsInsertsTest, InsertsPlaceTheirBlockAndItsNestedInserts) {
    // INNER holds only a line. EMPTY holds only an insert of INNER at (5, 0), x scale 2. OUTER
    // holds a line and an insert of INNER at (10, 0) turned 30 degrees, with the base point (1,
    // 0).
    DxfCodePairs blocks = Block("INNER", kShortLine) + Block("EMPTY", Insert("INNER", 5, 0, 0, 2)) +
                          Block("OUTER", kShortLine + Insert("INNER", 10, 0, 30), 1, 0);
    // Four instances result: INNER, EMPTY's nested INNER, OUTER and OUTER's nested INNER. EMPTY
    // makes none of its own, and MISSING names no block, so it is dropped.
    DxfCodePairs entities = Insert("INNER", 100, 50, 90, 2, 3) + Insert("EMPTY", 0, 0, 90) +
                            Insert("OUTER", 0, 0, 0, 2) + Insert("MISSING", 0, 0);
    ASSERT_TRUE(Import(File({Section("BLOCKS", blocks), Section("ENTITIES", entities)})));
    std::vector<SymbolInstanceRecord*> placed = ListOf(doc->instanceHead);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_DOUBLE_EQ(placed[0]->x, 100);
    EXPECT_DOUBLE_EQ(placed[0]->y, 50);
    EXPECT_DOUBLE_EQ(placed[0]->angle, 90);
    EXPECT_DOUBLE_EQ(placed[0]->xScale, 2);
    EXPECT_DOUBLE_EQ(placed[0]->yScale, 3);
    // a block without elements of its own still places its nested inserts, turned with it
    EXPECT_EQ(Name(placed[1]->definition->name), "INNER");
    EXPECT_NEAR(placed[1]->x, 0, 1e-9);
    // EMPTY's insert is turned 90 degrees about the origin, so the nested offset (5, 0) lands at
    // (0, 5).
    EXPECT_NEAR(placed[1]->y, 5, 1e-9);
    EXPECT_DOUBLE_EQ(placed[1]->angle, 90);
    EXPECT_DOUBLE_EQ(placed[1]->xScale, 2);
    EXPECT_EQ(Name(placed[2]->definition->name), "OUTER");
    // the nested offset is from OUTER's base point (1, 0) and scaled with the insert
    EXPECT_EQ(Name(placed[3]->definition->name), "INNER");
    // From the base point (1, 0) to (10, 0) is 9, and OUTER's x scale of 2 doubles it to 18.
    EXPECT_NEAR(placed[3]->x, 18, 1e-9);
    EXPECT_DOUBLE_EQ(placed[3]->angle, 30);
    EXPECT_DOUBLE_EQ(placed[3]->xScale, 2);
}

TEST_F(DxfTextsInsertsTest, SelfNestingBlocksStopAtTheDepthBoundAndTheBudget) {
    // SELF inserts itself at (1, 0) with no end. The nesting stops at the depth bound, which
    // leaves 50 instances.
    ASSERT_TRUE(Import(File({Section("BLOCKS", Block("SELF", kShortLine + Insert("SELF", 1, 0))),
                             Section("ENTITIES", Insert("SELF", 0, 0))})));
    EXPECT_EQ(ListOf(doc->instanceHead).size(), 50u);
    DisposeDocumentRecords(doc);
    // Two inserts of itself per level would double at every one of the 50 levels.
    ASSERT_TRUE(Import(
        File({Section("BLOCKS", Block("TWICE", kShortLine + Insert("TWICE", 1, 0) + Insert("TWICE", 0, 1))),
              Section("ENTITIES", Insert("TWICE", 0, 0))})));
    // Two self-inserts per level would mean 2^50 instances. The budget cuts the expansion off at
    // 20000 and writes a "stopped" line to the log.
    EXPECT_EQ(ListOf(doc->instanceHead).size(), 20000u);
    EXPECT_NE(Log().find("INSERT of TWICE stopped"), std::string::npos);
}

TEST_F(DxfTextsInsertsTest, DimensionsOfEveryTypeBecomeTheirKind) {
    // Builds a DIMENSION that names block *D1, with its type in 70 and its angle in 50 (default
    // "0"), followed by the case's points.
    auto dim = [](int type, const DxfCodePairs& points, const char* angle = "0") {
        return DxfCodePairs{{0, "DIMENSION"}, {2, "*D1"}, {70, std::to_string(type)}, {50, angle}} + points;
    };
    // Type 0 with angle 0 takes its kind from the measured points 13 and 14. (0, 0) to (0, 10)
    // gives vertical, and (0, 0) to (10, 3) gives horizontal. A 50 of 30 makes it aligned. Type 7
    // gives no dimension.
    const struct {
        DxfCodePairs pairs;
        SInt16 kind; // -1: none made
    } cases[] = {
        {dim(0, {{10, "20"}, {20, "0"}, {11, "10"}, {21, "0"}, {13, "0"}, {23, "0"}, {14, "0"}, {24, "10"}}),
         kDimVertical},
        {dim(0, {{10, "0"}, {20, "-5"}, {11, "5"}, {21, "-5"}, {13, "0"}, {23, "0"}, {14, "10"}, {24, "3"}}),
         kDimHorizontal},
        {dim(0, {{10, "0"}, {20, "5"}, {11, "5"}, {21, "5"}, {13, "0"}, {23, "0"}, {14, "0"}, {24, "10"}},
             "30"),
         kDimAligned},
        {dim(1, {{10, "0"}, {20, "5"}, {11, "5"}, {21, "5"}, {13, "10"}, {23, "0"}, {14, "0"}, {24, "0"}}),
         kDimAligned},
        {dim(2, {{10, "10"},
                 {20, "10"},
                 {11, "8"},
                 {21, "3"},
                 {13, "0"},
                 {23, "0"},
                 {14, "10"},
                 {24, "0"},
                 {15, "0"},
                 {25, "0"}}),
         kDimAngle},
        {dim(3, {{10, "-10"}, {20, "0"}, {11, "20"}, {21, "5"}, {15, "10"}, {25, "0"}}), kDimDiameter},
        {dim(4, {{10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}, {15, "10"}, {25, "0"}}), kDimRadius},
        {dim(5, {{10, "5"},
                 {20, "5"},
                 {11, "6"},
                 {21, "2"},
                 {13, "10"},
                 {23, "0"},
                 {14, "10"},
                 {24, "10"},
                 {15, "0"},
                 {25, "0"}}),
         kDimAngle},
        {dim(6, {{10, "0"}, {20, "0"}, {11, "5"}, {21, "5"}, {13, "5"}, {23, "7"}, {14, "5"}, {24, "9"}}),
         kDimPointLine},
        // the points coincide: nothing made, nothing taken
        {dim(0, {{10, "0"}, {20, "0"}, {11, "0"}, {21, "0"}, {13, "3"}, {23, "3"}, {14, "3"}, {24, "3"}}),
         -1},
        {dim(7, {{13, "0"}, {23, "0"}, {14, "10"}, {24, "0"}}), -1},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        ASSERT_TRUE(Import(DxfEntities(c.pairs)));
        std::vector<DimensionRecord*> dims = ListOf(doc->dimensionHead);
        // A kind of -1 marks the cases where no dimension may be made.
        if (c.kind < 0) {
            EXPECT_TRUE(dims.empty());
        } else {
            ASSERT_EQ(dims.size(), 1u);
            EXPECT_EQ(dims[0]->kind, c.kind);
        }
        DisposeDocumentRecords(doc);
    }
}

TEST_F(DxfTextsInsertsTest, DimensionTextAroundTheValueIsPrefixAndSuffixForThatDimensionOnly) {
    // In "%%c<> mm", "<>" stands for the measured value. That value is 40, the distance from 13
    // (0, 0) to 14 (40, 0). The text must end in " mm" and contain 40.
    ASSERT_TRUE(Import(DxfEntities({{0, "DIMENSION"},
                                    {70, "0"},
                                    {10, "0"},
                                    {20, "5"},
                                    {11, "5"},
                                    {21, "5"},
                                    {13, "0"},
                                    {23, "0"},
                                    {14, "40"},
                                    {24, "0"},
                                    {1, "%%c<> mm"}})));
    std::vector<DimensionRecord*> dims = ListOf(doc->dimensionHead);
    ASSERT_EQ(dims.size(), 1u);
    std::string text = Name(dims[0]->text);
    EXPECT_EQ(text.rfind(" mm"), text.size() - 3) << text;
    EXPECT_NE(text.find("40"), std::string::npos) << text;
    // The drawing's dimSuffix stays empty, so " mm" belongs to this one dimension and not to the
    // drawing's settings.
    EXPECT_EQ(doc->settings->dimSuffix[0], 0);
}

TEST_F(DxfTextsInsertsTest, DimensionBlocksAreInsertedOrRemovedByTheDimensionSwitch) {
    // Block *D5 holds one line. The DIMENSION names it in group 2, and 70 = 1 makes it aligned.
    DxfCodePairs blocks = Block("*D5", kShortLine);
    DxfCodePairs entities = {{0, "DIMENSION"}, {2, "*D5"}, {70, "1"}, {10, "0"},  {20, "5"}, {11, "5"},
                             {21, "5"},        {13, "0"},  {23, "0"}, {14, "40"}, {24, "0"}};
    std::string text = File({Section("BLOCKS", blocks), Section("ENTITIES", entities)});
    // natively: the dimension, and its block is gone
    ASSERT_TRUE(Import(text));
    EXPECT_EQ(ListOf(doc->dimensionHead).size(), 1u);
    EXPECT_EQ(FindSymbolDefinition(doc, PStr("*D5")), nullptr);
    DisposeDocumentRecords(doc);
    // as the block: an instance at the origin
    GeneralPrefs.importDimensions = 0;
    ASSERT_TRUE(Import(text));
    EXPECT_TRUE(ListOf(doc->dimensionHead).empty());
    std::vector<SymbolInstanceRecord*> placed = ListOf(doc->instanceHead);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(Name(placed[0]->definition->name), "*D5");
    EXPECT_DOUBLE_EQ(placed[0]->x, 0);
}

TEST_F(DxfTextsInsertsTest, OnlyTheDimensionMadeInABlockMovesIntoIt) {
    // A drawing dimension measuring (0, 0) to (40, 0). It comes in the first ENTITIES section,
    // before any block is read.
    DxfCodePairs entities = {{0, "DIMENSION"}, {70, "1"}, {10, "0"}, {20, "5"},  {11, "5"},
                             {21, "5"},        {13, "0"}, {23, "0"}, {14, "40"}, {24, "0"}};
    // The first DIMENSION in the block has coinciding points 13/14, so it makes nothing. The
    // second measures (10, 10) to (50, 10).
    DxfCodePairs inBlock = {{0, "DIMENSION"}, {70, "1"},  {13, "3"},  {23, "3"},  {14, "3"},  {24, "3"},
                            {0, "DIMENSION"}, {70, "1"},  {10, "10"}, {20, "15"}, {11, "15"}, {21, "15"},
                            {13, "10"},       {23, "10"}, {14, "50"}, {24, "10"}};
    // The drawing's dimension must stay in the drawing. Only the one made inside DIMS moves into
    // the definition, with coordinates relative to the base point (10, 10): x1 is 0 and x2 is 40.
    ASSERT_TRUE(Import(File({Section("ENTITIES", entities), Section("BLOCKS", Block("DIMS", inBlock, 10, 10)),
                             Section("ENTITIES", Insert("DIMS", 0, 0))})));
    std::vector<DimensionRecord*> dims = ListOf(doc->dimensionHead);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_DOUBLE_EQ(dims[0]->x2, 40);
    SymbolDefRecord* def = FindSymbolDefinition(doc, PStr("DIMS"));
    ASSERT_NE(def, nullptr);
    std::vector<DimensionRecord*> own = ListOf(def->dimensionHead);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_DOUBLE_EQ(own[0]->x1, 0);
    EXPECT_DOUBLE_EQ(own[0]->x2, 40);
    // The second ENTITIES section's INSERT of DIMS places exactly one instance.
    EXPECT_EQ(ListOf(doc->instanceHead).size(), 1u);
}
