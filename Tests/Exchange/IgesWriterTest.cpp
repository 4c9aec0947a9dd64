// The IGES writer: the fixed record layout (columns, sections, sequence numbers, pointers both ways,
// counts), the Global section with long strings and units, numbers in any locale, one scene per
// element kind against its expected file, and the mended mappings.
#include "DxfTestDrawing.h"

#include "Exchange/IgesWriter.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/TitleBlock.h"
#include "Model/GeneralPrefs.h"
#include "Other/MathPrimitives.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

namespace {

// Checks the IGES text the writer produces for a drawing by parsing it back. Records are split by
// the expected line end and checked for their 80 columns, section letter and sequence within each
// section. Directory entries are paired and followed to their parameter lines, and the terminate
// record's counts are compared with what was found. A fixed clock, set in SetUp and removed in
// TearDown, pins the Global section's timestamps so whole files can be compared byte for byte
// against stored fixtures. Each test builds elements into the fixture's drawing, gets the text
// through Text or Parsed, and inspects entities by type or by the sequence numbers their pointer
// parameters name.
std::time_t FixedClock() {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5, t.tm_isdst = -1;
    return std::mktime(&t);
}

// One 80-column record: the section letter sits at index 72 (column 73) and the sequence number
// fills the last seven columns; Field reads the given 8-column field as a number, so Field(1) of a
// directory line is columns 9-16.
struct Record {
    std::string text; // 80 columns
    char section() const { return text[72]; }
    long sequence() const { return std::atol(text.substr(73).c_str()); }
    long Field(int index) const { return std::atol(text.substr(size_t(index) * 8, 8).c_str()); }
};

// A directory entry's fields, read from its two lines and keyed by the first line's sequence
// number, with the parameters gathered from all its P lines.
struct Entity {
    long type, pointer, lineFont, level, view, matrix, weight, colour, lines, form;
    long seq;
    std::vector<std::string> params;
};

// records keeps file order, sections groups the records by letter, and entities maps each
// directory entry by the number its pointer parameters use.
struct IgesFile {
    std::vector<Record> records;
    std::map<char, std::vector<Record>> sections;
    std::map<long, Entity> entities; // by first directory sequence number
};

// Splits joined parameter text at commas and stops at the first semicolon, so anything after the
// terminator is ignored; "3Ha,b,5;" yields "3Ha,b" and "5" because the Hollerith branch copies the
// three characters after H, comma included, and skips the loop past them.
std::vector<std::string> SplitParams(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (cur.empty() || std::isdigit(UInt8(cur[0]))) {
            // A Hollerith string takes its count of characters whatever they are.
            if (c == 'H' && !cur.empty() && cur.find_first_not_of("0123456789") == std::string::npos) {
                // n is the declared length; substr stops at the end of the text if fewer
                // characters remain, and i then moves past the end so the loop finishes.
                size_t n = std::stoul(cur);
                cur += 'H';
                cur += text.substr(i + 1, n);
                i += n;
                continue;
            }
        }
        if (c == ',' || c == ';') {
            out.push_back(cur);
            cur.clear();
            if (c == ';') break;
        } else {
            cur += c;
        }
    }
    return out;
}

// Splits into 80-column records by the given line end and checks each one's section and number.
IgesFile ParseIges(const std::string& raw, const std::string& lineEnd) {
    IgesFile f;
    // Each record is 80 columns plus the line end, 82 bytes for "\r\n" and 80 when the line end is
    // empty, so the size must be a whole multiple of that step.
    const size_t step = 80 + lineEnd.size();
    EXPECT_EQ(raw.size() % step, 0u);
    for (size_t at = 0; at + 80 <= raw.size(); at += step) {
        Record r{raw.substr(at, 80)};
        EXPECT_EQ(raw.substr(at + 80, lineEnd.size()), lineEnd);
        f.records.push_back(r);
        auto& list = f.sections[r.section()];
        // Sequence numbers restart at 1 in each section and rise by one per record.
        EXPECT_EQ(r.sequence(), long(list.size() + 1)) << r.text;
        list.push_back(r);
    }
    const auto& d = f.sections['D'];
    const auto& p = f.sections['P'];
    // Directory entries take two lines each; the bound i + 1 < d.size() leaves an odd last line
    // unread.
    for (size_t i = 0; i + 1 < d.size(); i += 2) {
        Entity e{};
        // Fields follow the IGES directory layout: type, parameter pointer, line font, level, view
        // and matrix on the first line; weight, colour, parameter line count and form on the
        // second.
        e.type = d[i].Field(0), e.pointer = d[i].Field(1), e.lineFont = d[i].Field(3),
        e.level = d[i].Field(4);
        e.view = d[i].Field(5), e.matrix = d[i].Field(6);
        e.weight = d[i + 1].Field(1), e.colour = d[i + 1].Field(2), e.lines = d[i + 1].Field(3);
        e.form = d[i + 1].Field(4);
        e.seq = d[i].sequence();
        // Both lines of an entry repeat the entity type.
        EXPECT_EQ(d[i + 1].Field(0), e.type);
        // A dimension style depends on its dimensions and defines how they read; the rest stands alone.
        EXPECT_EQ(d[i].text.substr(64, 8), e.type == 406 ? "00020200" : "  000000");
        std::string text;
        for (long k = e.pointer; k < e.pointer + e.lines; ++k) {
            EXPECT_GE(k, 1);
            EXPECT_LE(k, long(p.size()));
            // A pointer out of range is reported by the checks above, and the walk stops so p is
            // never indexed outside its bounds.
            if (k < 1 || k > long(p.size())) break;
            // Back pointer: each P line names its entity's first D line.
            EXPECT_EQ(std::atol(p[size_t(k - 1)].text.substr(64, 8).c_str()), e.seq);
            const std::string& line = p[size_t(k - 1)].text;
            // Only the first 64 columns carry parameters; a line of blanks adds nothing because
            // npos + 1 wraps to 0.
            text += line.substr(0, line.find_last_not_of(' ', 63) + 1);
        }
        e.params = SplitParams(text);
        EXPECT_FALSE(e.params.empty());
        // The first parameter repeats the entity type.
        if (!e.params.empty()) EXPECT_EQ(std::atol(e.params[0].c_str()), e.type);
        f.entities[e.seq] = e;
    }
    // The entities' P lines follow one another without gaps or overlaps.
    long next = 1;
    for (auto& [seq, e] : f.entities) {
        EXPECT_EQ(e.pointer, next) << "entity at " << seq;
        // The map runs in directory order, so each entity's P lines must start where the previous
        // entity's ended.
        next = e.pointer + e.lines;
    }
    if (!f.sections['T'].empty()) {
        const std::string& t = f.sections['T'][0].text;
        // The terminate record gives each section's letter with its record count in 8-column
        // fields, S, G, D and P in that order.
        EXPECT_EQ(t.substr(0, 8), "S" + std::string(6, ' ') + std::to_string(f.sections['S'].size()));
        EXPECT_EQ(std::atol(t.substr(9, 7).c_str()), long(f.sections['G'].size()));
        EXPECT_EQ(t[16], 'D');
        EXPECT_EQ(std::atol(t.substr(17, 7).c_str()), long(d.size()));
        EXPECT_EQ(t[24], 'P');
        EXPECT_EQ(std::atol(t.substr(25, 7).c_str()), long(p.size()));
    }
    return f;
}

// Joins the Global lines over their 72 data columns, dropping each line's trailing blanks, and
// splits the result like a parameter record.
std::vector<std::string> GlobalParams(const IgesFile& f) {
    std::string text;
    for (const Record& r : f.sections.at('G'))
        text += r.text.substr(0, r.text.find_last_not_of(' ', 71) + 1);
    return SplitParams(text);
}

// Reads a real parameter as written, for comparisons with a tolerance.
double Num(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

// Fixture over the DXF drawing test's document; the using declarations let the scene lambdas,
// which get the fixture by reference, reach the base's helpers.
class IgesWriterTest : public DxfDrawingTest {
  public:
    using DxfDrawingTest::AddDefinition;
    using DxfDrawingTest::AddPolyline;
    using DxfDrawingTest::AddText;
    using DxfDrawingTest::BuildEveryDimensionKind;
    using DxfDrawingTest::doc;
    // Disposes every open document and makes a new empty one in doc, so loops that build one
    // drawing per case start from nothing.
    void Fresh() {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
    }

  protected:
    void SetUp() override {
        DxfDrawingTest::SetUp();
        // The fixed clock makes the Global timestamps repeatable; TearDown removes it again.
        SetIGESClock(FixedClock);
        // GeneralPrefs is global and one test sets this option to 1, so each test starts from 0.
        GeneralPrefs.igesExportOption = 0;
    }
    void TearDown() override {
        SetIGESClock(nullptr);
        DxfDrawingTest::TearDown();
    }
    // The name given here is also written into the Global section as the file name parameter.
    std::string Text(const std::string& name = "Plan.igs") {
        OSErr err = noErr;
        std::string text = IGESFileText(doc, name, &err);
        EXPECT_EQ(err, noErr);
        return text;
    }
    // Parses with "\r\n", the line end the tests expect by default.
    IgesFile Parsed(const std::string& name = "Plan.igs") { return ParseIges(Text(name), "\r\n"); }
    // The pointers point into f's map and stay valid only while f lives.
    std::vector<const Entity*> OfType(const IgesFile& f, long type) {
        std::vector<const Entity*> out;
        for (auto& [seq, e] : f.entities)
            if (e.type == type) out.push_back(&e);
        return out;
    }
};

TEST_F(IgesWriterTest, AnEmptyDrawingHasStartGlobalAndTerminateOnly) {
    std::string raw = Text();
    IgesFile f = ParseIges(raw, "\r\n");
    // An empty drawing writes one Start line, no entities, and a terminate line whose counts
    // agree.
    EXPECT_EQ(f.sections['S'].size(), 1u);
    EXPECT_EQ(f.sections['S'][0].text.substr(0, 30), "Draftwerk 7.5.4 (IGES export) ");
    EXPECT_EQ(f.sections['D'].size(), 0u);
    EXPECT_EQ(f.sections['P'].size(), 0u);
    EXPECT_EQ(f.sections['T'][0].text, "S      1G      " + std::to_string(f.sections['G'].size()) +
                                           "D      0P      0" + std::string(40, ' ') + "T      1");
    std::vector<std::string> g = GlobalParams(f);
    // All 25 Global parameters are present even here; indexes count from 0, one less than the
    // parameter numbers of the IGES standard.
    ASSERT_EQ(g.size(), 25u);
    // The first two parameters declare the parameter and record delimiters, each as a
    // one-character Hollerith string.
    EXPECT_EQ(g[0], "1H,");
    EXPECT_EQ(g[1], "1H;");
    EXPECT_EQ(g[2], "9HDraftwerk");
    EXPECT_EQ(g[3], "8HPlan.igs");
    EXPECT_EQ(g[4], "37HMacOS Draftwerk Universal Binary7.5.4");
    // Parameters 14 to 17 are the unit flag, unit name, number of weight steps and widest weight;
    // 2 and MM belong to the millimetre drawing.
    EXPECT_EQ(g[13], "2");
    EXPECT_EQ(g[14], "2HMM");
    EXPECT_EQ(g[15], "10000");
    EXPECT_EQ(g[16], "100.00000000");
    // The timestamp comes from FixedClock, and the modification date in g[24] repeats it.
    EXPECT_EQ(g[17], "15H20260102.030405");
    EXPECT_EQ(g[20], "9HDraftwerk"); // no author in the title block
    EXPECT_EQ(g[21], "9HDraftwerk");
    EXPECT_EQ(g[24], g[17]);
    // Each parameter in the form the format gives it: integers without a point, reals with one (the
    // widest weight, 17, and the largest coordinate, 20, are reals), strings as Hollerith constants.
    const std::regex integer(R"(-?\d+)"), real(R"(-?\d*\.\d*([ED][-+]?\d+)?)"), text(R"(\d+H.*)");
    // One letter per parameter: s for a string, i for an integer, r for a real.
    const char kinds[] = "ssssssiiiiisrisirsrrssiis";
    for (size_t i = 0; i < g.size(); ++i) {
        const std::regex& form = kinds[i] == 'i' ? integer : kinds[i] == 'r' ? real : text;
        EXPECT_TRUE(std::regex_match(g[i], form)) << "parameter " << i + 1 << ": " << g[i];
    }
}

TEST_F(IgesWriterTest, EveryLineEndCodeEndsEveryRecord) {
    // One line gives two entities, counting the view every drawing gets.
    AddLine(doc, 0, 0, 10, 10);
    // Codes 0 and 2 both give CR LF, and code 1 writes records with no line end at all, which
    // ParseIges reads with an 80-byte step.
    const std::pair<SInt16, std::string> kCases[] = {{0, "\r\n"}, {1, ""},   {2, "\r\n"},
                                                     {3, "\n\r"}, {4, "\r"}, {5, "\n"}};
    for (const auto& [code, end] : kCases) {
        ExportLineEndCode(doc->settings) = code;
        IgesFile f = ParseIges(Text(), end);
        EXPECT_EQ(f.entities.size(), 2u) << code; // the view and the line
    }
}

TEST_F(IgesWriterTest, LongStringsRunOnAcrossGlobalLinesOfSeventyTwoColumns) {
    // 251 characters plus ".igs" make 255, so the Hollerith count reads 255H and the string runs
    // across several Global lines.
    std::string name(251, 'n');
    name += ".igs";
    std::string author(63, 'a'), company(255, 'c');
    StoreTitleBlockField(doc->drawing->titleBlock, 9, PStr(author));
    StoreTitleBlockField(doc->drawing->titleBlock, 20, PStr(company));
    IgesFile f = Parsed(name);
    // Every G line stays 80 columns however long its strings are.
    for (const Record& r : f.sections['G'])
        EXPECT_EQ(r.text.size(), 80u);
    std::vector<std::string> g = GlobalParams(f);
    ASSERT_EQ(g.size(), 25u);
    EXPECT_EQ(g[3], "255H" + name);
    EXPECT_EQ(g[20], "63H" + author);
    EXPECT_EQ(g[21], "255H" + company);
}

TEST_F(IgesWriterTest, ParametersArePackedWholeOrSplitToTheLastColumn) {
    std::string p63(63, 'x'), p70(70, 'y');
    // A line holds at most 64 columns: "110," fits whole, p63 with its comma fills exactly 64, and
    // the last parameter takes the semicolon.
    auto lines = PackIGESParameters({"110", p63, "1"}, 64);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "110,");
    EXPECT_EQ(lines[1], p63 + ",");
    EXPECT_EQ(lines[2], "1;");
    // A parameter too long for any line is split at the last column: "212," takes 4 columns and
    // leaves 60 for y, and the other 10 go on with the terminator.
    lines = PackIGESParameters({"212", p70}, 64);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "212," + std::string(60, 'y'));
    EXPECT_EQ(lines[1], std::string(10, 'y') + ";");
    // A section line is padded to 80 columns, with the letter in column 73 and the sequence
    // right-aligned after it.
    EXPECT_EQ(IGESSectionLine('P', 12, "abc").size(), 80u);
    EXPECT_EQ(IGESSectionLine('P', 12, "abc").substr(72), "P     12");
}

// The widest weight is 100 mm in the drawing's unit: 100 / 25.4 = 3.93700787 inches, 0.1 metres,
// 100000 micrometres.
TEST_F(IgesWriterTest, UnitsOfTheDrawingAndTheWidestWeight) {
    struct Case {
        SInt16 code;
        const char* flag;
        const char* name;
        const char* maxWeight;
    };
    const Case kCases[] = {
        {0, "2", "2HMM", "100.00000000"},    {8, "1", "2HIN", "3.93700787"},
        {-3, "6", "1HM", "0.10000000"},      {7, "4", "2HFT", "0.32808399"},
        {1, "9", "2HUM", "100000.00000000"}, {-4, "7", "2HKM", "0.00010000"},
        {11, "2", "2HMM", "100.00000000"},   {9, "2", "2HMM", "100.00000000"}, // no IGES unit: millimetres
    };
    for (const Case& c : kCases) {
        doc->settings->unitCode = c.code;
        // The custom factor is set for every case, yet codes 9 and 11 still fall back to
        // millimetres, so it never reaches the units.
        doc->settings->customUnitFactor = 3.0;
        std::vector<std::string> g = GlobalParams(Parsed());
        ASSERT_EQ(g.size(), 25u);
        EXPECT_EQ(g[13], c.flag) << c.code;
        EXPECT_EQ(g[14], c.name) << c.code;
        EXPECT_EQ(g[16], c.maxWeight) << c.code;
    }
}

TEST_F(IgesWriterTest, NumbersAreTheSameUnderAGermanLocale) {
    // Radius 10 about (1.5, -2.25) starting at 0 degrees puts the start point at (11.5, -2.25).
    AddArc(doc, 1.5, -2.25, 10, 0, 90);
    std::string c = Text();
    // The numeric locale is saved and restored, so later tests keep formatting with a point.
    const char* had = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = had ? had : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale (package locales)";
    std::string german = Text();
    std::setlocale(LC_NUMERIC, saved.c_str());
    // A locale with a decimal comma must not change a byte, since a comma inside a real would read
    // as a parameter delimiter.
    EXPECT_EQ(german, c);
    EXPECT_NE(c.find("11.50000000,-2.25000000,"), std::string::npos);
}

TEST_F(IgesWriterTest, EveryKindPointsRightBothWays) {
    BuildEveryKind();
    BuildEveryDimensionKind();
    IgesFile f = Parsed();
    // Every pointer parameter names a directory entry's first line.
    auto isEntity = [&](long seq) { return f.entities.count(seq) == 1; };
    // For each linear dimension, parameters 1 to 5 are pointers: the first names a general note
    // (212), the second a leader (214), the fourth copious data of form 40.
    for (const Entity* e : OfType(f, 216)) {
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(isEntity(std::atol(e->params[size_t(i)].c_str())));
        EXPECT_EQ(f.entities[std::atol(e->params[1].c_str())].type, 212);
        EXPECT_EQ(f.entities[std::atol(e->params[2].c_str())].type, 214);
        EXPECT_EQ(f.entities[std::atol(e->params[4].c_str())].form, 40);
    }
    for (const Entity* e : OfType(f, 202)) {
        EXPECT_EQ(f.entities[std::atol(e->params[2].c_str())].type, 106);
        EXPECT_EQ(f.entities[std::atol(e->params[7].c_str())].type, 214);
    }
    EXPECT_EQ(OfType(f, 206).size(), 1u);
    EXPECT_EQ(OfType(f, 222).size(), 1u);
    EXPECT_EQ(OfType(f, 202).size(), 1u);
    EXPECT_EQ(OfType(f, 216).size(), 4u); // three kinds and BuildEveryKind's
    // A sectioned area's first parameter names its boundary, whose parameters are the type, three
    // header values with the count n third, and n coordinate pairs, 4 + 2n in all.
    for (const Entity* e : OfType(f, 230)) {
        const Entity& boundary = f.entities[std::atol(e->params[1].c_str())];
        EXPECT_EQ(boundary.type, 106);
        EXPECT_EQ(boundary.form, 63); // never read back as lines
        long n = std::atol(boundary.params[2].c_str());
        EXPECT_EQ(long(boundary.params.size()), 4 + 2 * n);
        EXPECT_EQ(boundary.params[4], boundary.params[boundary.params.size() - 2]); // closed
    }
    auto defs = OfType(f, 308);
    ASSERT_EQ(defs.size(), 2u);
    // Definition members belong to no view (0) and are drawn only through their instances.
    for (const Entity* d : defs) {
        long members = std::atol(d->params[3].c_str());
        ASSERT_EQ(long(d->params.size()), 4 + members);
        for (long m = 0; m < members; ++m)
            EXPECT_EQ(f.entities[std::atol(d->params[size_t(4 + m)].c_str())].view, 0);
    }
    auto instances = OfType(f, 408);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(f.entities[std::atol(instances[0]->params[1].c_str())].type, 308);
    // Turned by 30 degrees: the matrix carries the turn and the place.
    const Entity& matrix = f.entities[instances[0]->matrix];
    EXPECT_EQ(matrix.type, 124);
    EXPECT_NEAR(Num(matrix.params[1]), std::cos(30 * kDegreesToRadians), 1e-8);
    EXPECT_EQ(matrix.params[4], "200.00000000");
    EXPECT_EQ(matrix.params[8], "100.00000000");
    // With the place in the matrix, the instance's own offset stays 0 and its parameter 5 carries
    // the scale of 2.
    EXPECT_EQ(instances[0]->params[2], "0.00000000");
    EXPECT_EQ(instances[0]->params[5], "2.00000000");
    // One unit factor: one view, first in the file, that every entity outside a symbol shows in.
    auto views = OfType(f, 410);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->seq, 1);
}

TEST_F(IgesWriterTest, MappedFieldsOfLinesArcsAndPolylines) {
    LineRecord* dashed = AddLine(doc, 0, 0, 10, 0);
    dashed->lineType = 3;
    dashed->penBlock.penWidth100 = 20000;
    doc->settings->penMode = 0;
    AddLine(doc, 0, 0, 10, 0)->lineType = 4;
    AddArc(doc, 0, 0, 10, 0, 90);
    AddPolyline(0, {0, 0, 10, 0, 10, 10});
    GeneralPrefs.igesExportOption = 1;
    IgesFile f = Parsed();
    auto lines = OfType(f, 110);
    ASSERT_EQ(lines.size(), 2u);
    // In directory order the first line reads font 4 and weight 10000 and the second font 3; both
    // map to colour 1.
    EXPECT_EQ(lines[0]->lineFont, 4);
    EXPECT_EQ(lines[0]->weight, 10000);
    EXPECT_EQ(lines[1]->lineFont, 3);
    EXPECT_EQ(lines[0]->colour, 1);
    auto arcs = OfType(f, 100);
    ASSERT_EQ(arcs.size(), 1u);
    // An arc's parameters are the type, a depth, the centre, the start and the end, so radius 10
    // from 0 to 90 degrees gives start (10, 0) and end (0, 10).
    EXPECT_EQ(std::vector<std::string>(arcs[0]->params.begin() + 4, arcs[0]->params.end()),
              (std::vector<std::string>{"10.00000000", "0.00000000", "0.00000000", "10.00000000"}));
    auto copious = OfType(f, 106);
    ASSERT_EQ(copious.size(), 1u);
    EXPECT_EQ(copious[0]->form, 40);
    // Three polyline points give five written points: after the type come three header values, the
    // count being the second, then five coordinate pairs, 4 + 10 parameters.
    EXPECT_EQ(copious[0]->params[2], "5"); // an integer: the gap point and two segments
    EXPECT_EQ(copious[0]->params.size(), 4u + 10u);
}

TEST_F(IgesWriterTest, InchDrawingsDivideEveryKindByTheUnit) {
    // Unit code 8 is the inch drawing, and with each scale factor at 25.4 the coordinates 25.4 and
    // 50.8 come out as 1 and 2.
    doc->settings->unitCode = 8;
    LineRecord* line = AddLine(doc, 0, 0, 25.4, 50.8);
    line->scaleFactor = 25.4;
    PolylineRecord* p = AddPolyline(0, {0, 0, 25.4, 0});
    p->scaleFactor = 25.4;
    IgesFile f = Parsed();
    EXPECT_EQ(OfType(f, 110)[0]->params[4], "1.00000000");
    EXPECT_EQ(OfType(f, 110)[0]->params[5], "2.00000000");
    const Entity* c = OfType(f, 106)[0];
    EXPECT_EQ(c->params[8], "1.00000000");
    EXPECT_EQ(OfType(f, 410)[0]->params[2], "1.00000000"); // one view at scale 1
}

TEST_F(IgesWriterTest, ConicsKeepTheirAxesFromTinyToHuge) {
    // A ranges from 10000 down to 1e-12 over these sizes, so the checks divide by the expected
    // value and ask for six significant figures instead of an absolute difference.
    for (Float64 a : {0.01, 1.0, 1000000.0}) {
        Fresh();
        // Kind 11 over a box 2a wide and a high from the origin, 0 to 360 degrees, gives an
        // ellipse with semi-axes a and a/2 centred at (a, a/2).
        AddPolyline(11, {0, 0, 2 * a, 0, 2 * a, a, 0, a}, 0, 360);
        IgesFile f = Parsed();
        auto conics = OfType(f, 104);
        ASSERT_EQ(conics.size(), 1u) << a;
        // The coefficients are read here as 1/a^2 and 1/b^2, so each semi-axis is 1/sqrt of its
        // coefficient; for a = 0.01, A is 10000.
        Float64 readA = 1 / std::sqrt(Num(conics[0]->params[1])),
                readB = 1 / std::sqrt(Num(conics[0]->params[3]));
        EXPECT_NEAR(readA / a, 1.0, 1e-6) << a;
        EXPECT_NEAR(readB / (a / 2), 1.0, 1e-6) << a;
        const Entity& m = f.entities[conics[0]->matrix];
        // The centre is carried by the conic's matrix as its x translation.
        EXPECT_NEAR(Num(m.params[4]) / a, 1.0, 1e-6); // the centre
    }
}

TEST_F(IgesWriterTest, ASymbolOfPolylinesOnlyIsWrittenWithItsMembers) {
    // A definition holding a single two-point polyline and nothing else must still be written with
    // that polyline as its one member.
    SymbolDefRecord* def = AddDefinition("Nur Linienzug");
    PolylineRecord* p = nullptr;
    ASSERT_TRUE(NewPolylineElement(doc, &p));
    p->kind = 0, p->pointCount = 2, p->scaleFactor = 1.0;
    // Room for two points, x and y each.
    p->points = NewHandle(4 * sizeof(Float64));
    const Float64 xy[4] = {0, 0, 5, 5};
    std::memcpy(*p->points, xy, sizeof xy);
    def->polylineHead->next = p;
    CreateSymbolInstance(doc, 10, 10, 0, 1, 1, def);
    IgesFile f = Parsed();
    auto defs = OfType(f, 308);
    ASSERT_EQ(defs.size(), 1u);
    // The name has 13 characters, hence 13H.
    EXPECT_EQ(defs[0]->params[2], "13HNur Linienzug");
    EXPECT_EQ(defs[0]->params[3], "1");
    EXPECT_EQ(f.entities[std::atol(defs[0]->params[4].c_str())].type, 106);
    auto instances = OfType(f, 408);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0]->matrix, 0); // not turned: no matrix
    EXPECT_EQ(instances[0]->params[2], "10.00000000");
}

// One scene per element kind against its expected file (DW_UPDATE_IGES_FIXTURES writes them anew).
TEST_F(IgesWriterTest, EachElementKindAsItsExpectedFile) {
    struct Scene {
        const char* name;
        std::function<void(IgesWriterTest&)> build;
    };
    // Each scene is built on a fresh drawing, and its name is also the fixture file's name under
    // Iges/.
    const Scene kScenes[] = {
        {"line", [](IgesWriterTest& t) { AddLine(t.doc, 1, 2, 30, 40); }},
        {"circle", [](IgesWriterTest& t) { AddArc(t.doc, 50, 50, 10, 0, 360); }},
        {"arc", [](IgesWriterTest& t) { AddArc(t.doc, 0, 0, 5, 10, 350); }},
        {"text", [](IgesWriterTest& t) { t.AddText("Welle 20", 6, 10, 20); }},
        {"dimensions", [](IgesWriterTest& t) { t.BuildEveryDimensionKind(); }},
        {"symbol",
         [](IgesWriterTest& t) {
             SymbolDefRecord* def = t.AddDefinition("Schraube");
             LineRecord* l = nullptr;
             // The symbol's line runs from the default start to (5, 5); the two instances give one
             // turned and scaled placement and one plain one.
             if (NewDefaultLine(t.doc, &l)) l->x2 = 5, l->y2 = 5, def->lineHead->next = l;
             CreateSymbolInstance(t.doc, 200, 100, 30, 2, 2, def);
             CreateSymbolInstance(t.doc, 100, 100, 0, 1, 1, def);
         }},
        {"area-hatch",
         [](IgesWriterTest& t) {
             const Float64 box[8] = {100, 100, 140, 100, 140, 130, 100, 130};
             // The outline is a box with no rounding pushed as one contour and turned into an
             // area; the two area scenes differ only in the arguments to CreateAreaElement.
             EmptyOutlineContours(t.doc);
             if (AppendRoundedBoxOutline(t.doc, box, 0) && PushOutlineContour(t.doc))
                 CreateAreaElement(t.doc, 5.0, 30.0, -2, false);
         }},
        {"area-grey",
         [](IgesWriterTest& t) {
             const Float64 box[8] = {0, 0, 10, 0, 10, 10, 0, 10};
             EmptyOutlineContours(t.doc);
             if (AppendRoundedBoxOutline(t.doc, box, 0) && PushOutlineContour(t.doc))
                 CreateAreaElement(t.doc, 4.0, 0.0, 1, false);
         }},
        {"polyline",
         [](IgesWriterTest& t) {
             t.AddPolyline(0, {0, 0, 10, 0, 10, 10});
         }},
        {"ellipse",
         [](IgesWriterTest& t) {
             t.AddPolyline(11, {300, 0, 340, 0, 340, 20, 300, 20}, 300, 60);
         }},
        {"rounded-box",
         [](IgesWriterTest& t) {
             t.AddPolyline(12, {400, 0, 440, 0, 440, 20, 400, 20}, 5);
         }},
    };
    for (const Scene& scene : kScenes) {
        Fresh();
        scene.build(*this);
        std::string written = Text();
        // Parsing checks the record structure even when the fixture is being rewritten.
        ParseIges(written, "\r\n");
        std::string expectedPath = FixturePath(std::string("Iges/") + scene.name + ".igs");
        // With the variable set, the fixture is written first, so the comparison below passes and
        // the new file becomes the expectation.
        if (std::getenv("DW_UPDATE_IGES_FIXTURES")) std::ofstream(expectedPath, std::ios::binary) << written;
        std::ifstream in(expectedPath, std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected) << scene.name;
    }
}

TEST_F(IgesWriterTest, ExportReplacesTheTargetAndReportsErrors) {
    AddLine(doc, 0, 0, 10, 10);
    std::string path = folder + "/Plan.igs";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    // Written to a real file, the bytes on disk must equal what IGESFileText gives for the same
    // drawing.
    EXPECT_EQ(ExportIGES(doc, &file, false), noErr);
    std::ifstream in(path, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, Text());
    // Only the target in the folder: nothing left beside it.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1);
    // A target inside folders that do not exist must fail; its path is copied into the reference
    // directly.
    std::string missing = folder + "/no/such/Plan.igs";
    FSRef bad;
    std::strcpy(bad.path, missing.c_str());
    EXPECT_NE(ExportIGES(doc, &bad, false), noErr);
}
