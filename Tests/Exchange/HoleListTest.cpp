// The hole list: what the export writes (order, "rigplan" limit, names, flags, separators in names),
// what the import makes of each line, the round trip, the content test, and Save As through the
// panel with dialog 198.
#include "DxfReaderTestSupport.h"
#include "DxfTestDrawing.h"

#include "Exchange/HoleList.h"
#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Interface/ModalDialogs.h"
#include "Model/LayersFrames.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/FileChoosers.h"
#include "Platform/PascalBytes.h"
#include "Platform/SimulatedInput.h"
#include "Dialogs/AskingDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

// Cuts the text at every `at` and keeps the empty pieces, so it always returns at least one
// element: "a;;b" gives "a", "", "b", and "x\r" gives "x", "". The tests rely on that trailing
// empty piece.
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    return parts;
}

// The lines after the header, without the last empty one.
std::vector<std::string> HoleLines(const std::string& text) {
    // Lines end in '\r', so a list that ends properly splits into a last empty piece. Both it and
    // the header are checked, then dropped by the slice. For example, "HOLES\r" gives {"HOLES",
    // ""} and so an empty vector.
    std::vector<std::string> lines = Split(text, '\r');
    EXPECT_EQ(lines.front(), "HOLES");
    EXPECT_EQ(lines.back(), "");
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

// SetUp registers the list formats before each test. TearDown clears the save panel responders,
// every importer from kOpenSTL to kOpenProfileByContent, and the hole list exporter and its
// options, so no registration reaches the next test.
class HoleListTest : public DxfDrawingTest {
  protected:
    void SetUp() override {
        DxfDrawingTest::SetUp();
        RegisterListFormats();
        DialogPositionTable[49] = Point{0, 0};
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        for (SInt16 f = kOpenSTL; f <= kOpenProfileByContent; ++f)
            RegisterImporter(f, FormatImporter{nullptr, nullptr});
        RegisterExporter(kSaveHoleList, nullptr);
        RegisterExportOptions(kSaveHoleList, nullptr);
        DxfDrawingTest::TearDown();
    }
    // Seeking the last arc first makes the new full circle (0 to 360) go to the end of the arc
    // list. The order of insertion decides how equal sort keys come out, as the tie test shows.
    ArcRecord* Circle(double x, double y, double r) {
        SeekLastArc(doc);
        return AppendArcAtCursor(doc, x, y, r, 0, 360, false);
    }
    // Justification 7 is what makes a text a hole name; the first test shows that 6 names nothing.
    // The setting stays on the document for later texts. The reference point is set equal to the
    // position.
    TextRecord* Centred(double x, double y, const char* name) {
        doc->settings->textJustification = 7;
        return AddTextElement(doc, x, y, PStr(name), x, y, 0, false);
    }
    // The file is written in binary so the '\r' line ends reach the reader unchanged. A failed
    // import is recorded as a test failure and returns null.
    DocWindowRecord* ImportText(const std::string& text, const std::string& name = "in.fix") {
        std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        FSRef ref;
        EXPECT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
        DocWindowRecord* made = nullptr;
        EXPECT_TRUE(ImportHoleList(&made, &ref));
        return made;
    }
};

// Copies exactly GetHandleSize bytes, so no terminator is needed. A missing log, or a handle with
// no block, gives an empty string.
std::string DocumentLogOf(DocWindowRecord* d) {
    Handle log = d->drawing->logText;
    if (log == nullptr || *log == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(*log), size_t(GetHandleSize(log)));
}

// Under the default sort (x ascending), the hole at x 5 comes before the one at 5.0001, although
// both print as 5,000. The text "missed" lies 0.0001 off its centre, so that hole is written
// without a name. Only the hole with a circular area gets flag 1.
TEST_F(HoleListTest, TheExportWritesCentresRadiiFlagsAndNames) {
    Circle(25, 40, 4.25);
    Circle(10, -3.5, 1);
    Circle(5, 7, 0.5);
    Circle(5.0001, 0, 2); // its text lies 0.0001 off the centre
    Centred(25, 40, "A12");
    Centred(5, 0, "missed");
    doc->settings->textJustification = 6; // left-aligned texts name nothing
    AddTextElement(doc, 10, -3.5, PStr("left"), 10, -3.5, 0, false);
    Centred(10, -3.5, "semi;colon");
    CreateCircularArea(doc, 25, 40, 4.25);
    std::vector<std::string> lines = HoleLines(HoleListText(doc));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "5,000;7,000;0,500;0");
    EXPECT_EQ(lines[1], "5,000;0,000;2,000;0");
    // A prefix test (`rfind` from position 0): the semicolon inside the name is written as a
    // blank, and the line goes on with the name's place.
    EXPECT_EQ(lines[2].rfind("10,000;-3,500;1,000;0;semi colon;", 0), 0u) << lines[2];
    // Seven fields: x, y, radius, flag, name and the place's x and y. The blanked separator added
    // no field.
    EXPECT_EQ(Split(lines[2], ';').size(), 7u);
    // The name's place is the text's reference point, where the import puts the name again.
    EXPECT_EQ(lines[3], "25,000;40,000;4,250;1;A12;25,000;40,000");
    EXPECT_NE(DocumentLogOf(doc).find("separators or line ends in hole names written as blanks"),
              std::string::npos);
}

// The holes get distinct x and y values. By y ascending, the y values 1, 2, 3 give the x order 10,
// 5, 7; direction 1 reverses either axis.
TEST_F(HoleListTest, SortAxisDirectionAndTheRigplanLimit) {
    EXPECT_EQ(HoleListText(doc), "HOLES\r"); // no circles: the header alone
    Circle(10, 1, 1);
    Circle(5, 2, 1);
    Circle(7, 3, 1);
    struct Case {
        UInt32 axis, direction;
        std::vector<std::string> xs;
    };
    for (const Case& c : std::vector<Case>{{0, 0, {"5,000", "7,000", "10,000"}},
                                           {0, 1, {"10,000", "7,000", "5,000"}},
                                           {1, 0, {"10,000", "5,000", "7,000"}},
                                           {1, 1, {"7,000", "5,000", "10,000"}}}) {
        GeneralPrefs.holeListSortAxis = c.axis;
        GeneralPrefs.holeListSortDirection = c.direction;
        std::vector<std::string> xs;
        for (const std::string& line : HoleLines(HoleListText(doc)))
            xs.push_back(Split(line, ';')[0]);
        EXPECT_EQ(xs, c.xs) << c.axis << " " << c.direction;
    }
    // Sets the sort back to x ascending, so the frame checks below read the holes in x order.
    GeneralPrefs.holeListSortAxis = GeneralPrefs.holeListSortDirection = 0;
    // The frame's edges are inside; 0.001 beyond is not. Another frame's name limits nothing.
    Circle(20, 20, 1);
    // Lies just past the frame edge at x 20. Only "rigplan" in lower case limits the list, so the
    // first frame, "Rigplan", still lets all 5 holes through.
    Circle(20.001, 20, 1);
    ASSERT_TRUE(NewFrameFromRect(doc, 0, 7, 0, 20, 30, PStr("Rigplan")));
    EXPECT_EQ(HoleLines(HoleListText(doc)).size(), 5u);
    ASSERT_TRUE(NewFrameFromRect(doc, 0, 7, 0, 20, 30, PStr("rigplan")));
    std::vector<std::string> xs;
    for (const std::string& line : HoleLines(HoleListText(doc)))
        xs.push_back(Split(line, ';')[0]);
    // The frame keeps x 7, 10 and 20, and drops 5 and 20.001. So a hole exactly on the edge is
    // kept.
    EXPECT_EQ(xs, (std::vector<std::string>{"7,000", "10,000", "20,000"}));
}

// The list as the writer builds it, one insertion at a time: a new hole first when it sorts strictly
// before the first, else before the first later hole it does not sort after.
std::vector<int> InsertedOrder(const std::vector<double>& keys, bool descending) {
    // A key equal to the first entry is not strictly before it, so the search starts at index 1.
    // It then goes past only the entries that sort strictly before the new key. Keys {2, 2, 2}
    // trace as [0], then [0, 1], then [0, 2, 1]: ties after the first entry come out newest first.
    std::vector<int> list;
    auto before = [&](double a, double b) { return descending ? a > b : a < b; };
    for (int i = 0; i < int(keys.size()); ++i) {
        if (list.empty() || before(keys[size_t(i)], keys[size_t(list[0])])) {
            list.insert(list.begin(), i);
            continue;
        }
        size_t at = 1;
        while (at < list.size() && before(keys[size_t(list[at])], keys[size_t(i)]))
            ++at;
        list.insert(list.begin() + long(at), i);
    }
    return list;
}

// Forty rounds alternate ascending and descending. Thirty x keys drawn from 0 to 4 force many
// ties, and each round starts from one fresh document after all open ones are disposed.
TEST_F(HoleListTest, EqualKeysKeepTheOrderOfOneInsertionAtATime) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        std::vector<double> xs;
        for (int i = 0; i < 30; ++i) {
            xs.push_back(double(random() % 5));
            Circle(xs.back(), 0, 1 + i); // the radius tells the holes apart
        }
        bool descending = round % 2 == 1;
        GeneralPrefs.holeListSortDirection = descending ? 1 : 0;
        std::vector<std::string> expected;
        for (int i : InsertedOrder(xs, descending)) {
            Str255 r;
            // The radius 1 + i is the hole's identity. It is formatted the same way the writer
            // formats it (three decimals, decimal comma), so the two lists compare as strings.
            FormatRealComma(1 + i, 3, r);
            expected.push_back(ToStd(r));
        }
        std::vector<std::string> radii;
        for (const std::string& line : HoleLines(HoleListText(doc)))
            radii.push_back(Split(line, ';')[2]);
        EXPECT_EQ(radii, expected);
    }
}

// For each case, `areas` is the expected number of circular areas (one for a nonzero flag). `name`
// null means no text. `tx, ty` is the expected place of the name.
TEST_F(HoleListTest, TheImportMakesEachLine) {
    struct Case {
        const char* line;
        size_t areas;
        double x, y, r;
        const char* name; // null: no text
        double tx, ty;
    };
    // A name without a place, or with an empty x place as in "B8;;5", stands at the centre plus
    // twice the radius on both axes: centre (1,2) with radius 3 gives (7,8). "D" and "d" are read
    // as exponent marks, and flag 7 also makes an area.
    const std::vector<Case> cases = {
        {"1,5;2;0,75;0", 0, 1.5, 2, 0.75, nullptr, 0, 0},
        {"25,000;40,000;4,250;1;A12;27,500;41,000", 1, 25, 40, 4.25, "A12", 27.5, 41},
        {"1;2;3;0;B7", 0, 1, 2, 3, "B7", 7, 8},
        {"1;2;3;0;B8;;5", 0, 1, 2, 3, "B8", 7, 8},
        {"1D1;-2d0;5E-1;7", 1, 10, -2, 0.5, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DocWindowRecord* in = ImportText(std::string("HOLES\r") + c.line + "\r\r");
        ASSERT_NE(in, nullptr);
        std::vector<ArcRecord*> arcs = ListOf(in->arcHead);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(arcs[0]->cx, c.x);
        EXPECT_EQ(arcs[0]->cy, c.y);
        EXPECT_EQ(arcs[0]->radius, c.r);
        EXPECT_EQ(arcs[0]->startAngle, 0);
        EXPECT_EQ(arcs[0]->endAngle, 360);
        EXPECT_EQ(ListOf(in->areaHead).size(), c.areas);
        std::vector<TextRecord*> texts = ListOf(in->textHead);
        ASSERT_EQ(texts.size(), c.name ? 1u : 0u);
        if (c.name) {
            EXPECT_EQ(ToStd(texts[0]->text), c.name);
            EXPECT_EQ(texts[0]->layer, 2);
            // Only justification modulo 3 is checked, which equals 1 here.
            EXPECT_EQ(texts[0]->justification % 3, 1);
            EXPECT_EQ(texts[0]->x, c.tx);
            EXPECT_EQ(texts[0]->y, c.ty);
        }
        EXPECT_EQ(in->settings->currentLayer, 0);
        EXPECT_TRUE(in->settings->undoOn);
        DisposeDocumentRecords(in);
    }
    // Lines whose numbers are no numbers are left out and counted; the rest stays.
    DocWindowRecord* in = ImportText("HOLES\rnan;1;1;0\r1;inf;1;0\r1;1;1e999;1\r1;1;1;0\r");
    EXPECT_EQ(ListOf(in->arcHead).size(), 1u);
    EXPECT_EQ(ListOf(in->areaHead).size(), 0u);
    EXPECT_NE(DocumentLogOf(in).find("3 lines whose values are no numbers: lines 2, 3, 4"), std::string::npos)
        << DocumentLogOf(in);
}

TEST_F(HoleListTest, TheImportRefusesHolesNoMachineCanDrillAndNamesThem) {
    DocWindowRecord* in = ImportText("HOLES\r90,000;20,000;-4,000;0\r1;2\r3ABC;1;1;0\r1e300;0;1;0\r"
                                     "5;5;1e13;0\r12,000;34,000;2,000;0\r1;1;1;0;B;x;2\r7;7;1;1x\r");
    std::vector<ArcRecord*> arcs = ListOf(in->arcHead);
    ASSERT_EQ(arcs.size(), 3u);
    EXPECT_EQ(std::make_pair(arcs[0]->cx, arcs[0]->radius), std::make_pair(12.0, 2.0));
    EXPECT_EQ(std::make_pair(arcs[1]->cx, arcs[1]->radius), std::make_pair(1.0, 1.0));
    EXPECT_EQ(std::make_pair(arcs[2]->cx, arcs[2]->radius), std::make_pair(7.0, 1.0));
    EXPECT_TRUE(ListOf(in->areaHead).empty());
    // A name whose place is no number is set where a name without a place goes.
    std::vector<TextRecord*> texts = ListOf(in->textHead);
    ASSERT_EQ(texts.size(), 1u);
    // The hole at (1,1) with radius 1 puts its name at 1 + 2·1 on each axis.
    EXPECT_EQ(std::make_pair(texts[0]->x, texts[0]->y), std::make_pair(3.0, 3.0));
    std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1u);
    // What the alert has no room for is in the log.
    EXPECT_EQ(
        alerts[0],
        "Some parts of the file \"in.fix\" could not be imported: 2 holes of radius 0 or less (lines 2, 3); "
        "1 line whose values are no numbers (line 4); 2 holes beyond \xB1"
        "10^12 mm (lines 5, 6); 2 more kinds in the drawing's log (Edit > Text Editor\xC9).");
    for (const char* part : {"1 unreadable name place, the name set by its hole: line 8",
                             "1 flag that is no number, read as 0: line 9"})
        EXPECT_NE(DocumentLogOf(in).find(part), std::string::npos) << DocumentLogOf(in);
}

// Among the circles added below, radius 0.0004 would print as 0,000, so it is counted with the
// radius -4 circle as "radius 0 or less" (2 in the alert). Radius 0.0006 survives as 0,001. The
// name "far" goes with its dropped hole.
TEST_F(HoleListTest, TheExportLeavesOutAndNamesHolesNoMachineCanDrill) {
    Circle(10, 10, 2);
    Circle(1e300, 5, 1);
    Circle(90, 20, -4);
    Circle(30, 30, 0.0004); // would be written as 0,000
    Circle(40, 40, 0.0006);
    Centred(1e300, 5, "far");
    // A name referring to a hole from a place the list cannot hold stands at its hole.
    AddTextElement(doc, 1e300, 0, PStr("off"), 10, 10, 0, false);
    Circle(50, 50, 1);
    Centred(50, 50,
            "\xE2\x8C\x80"
            "5"); // U+2300, which Mac Roman lacks
    std::string path = folder + "/drill.fix";
    FSRef ref;
    ASSERT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
    // The third argument set to true lets the export raise its alert; the failed-export test shows
    // that false raises none.
    ASSERT_EQ(ExportHoleList(doc, &ref, true), noErr);
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(HoleLines(text),
              (std::vector<std::string>{"10,000;10,000;2,000;0;off;10,000;10,000", "40,000;40,000;0,001;0",
                                        "50,000;50,000;1,000;0;?5;50,000;50,000"}));
    // The alert says what it has room for, the log the rest and each circle left out.
    EXPECT_EQ(AlertTexts(),
              std::vector<std::string>{"The hole list \"drill.fix\" was written, but not all of the "
                                       "drawing is in it: 1 circle beyond \xB1"
                                       "10^12 mm; 2 circles of radius 0 or less; 2 more kinds in the "
                                       "drawing's log (Edit > Text Editor\xC9)."});
    for (const char* part :
         {"the circle at 90,000;20,000 of radius -4,000 left out",
          "not written whole: 1 hole name placed at its hole, its place beyond \xB1"
          "10^12 mm",
          "not written whole: 1 hole name with characters the list cannot hold, written as ?"})
        EXPECT_NE(DocumentLogOf(doc).find(part), std::string::npos) << part << "\n" << DocumentLogOf(doc);
    // What was written reads back whole, with nothing to report.
    ClearRecordedAlerts();
    // Reading back the written text raises nothing, because every refused circle and name was
    // dealt with on writing.
    DocWindowRecord* back = ImportText(text);
    EXPECT_EQ(ListOf(back->arcHead).size(), 3u);
    EXPECT_TRUE(RecordedAlerts().empty());
}

// A1 keeps its written place. C3 has none, so it is read at centre plus twice the radius, (62,2),
// and that place is written out. A second import and export then gives identical text.
TEST_F(HoleListTest, NamesStayWithTheirHolesThroughAReadAndAWrite) {
    const std::string list = "HOLES\r12,000;34,000;2,000;0;A1;14,000;36,000\r"
                             "50,000;7,000;2,500;1;B2;50,000;7,000\r60,000;0,000;1,000;0;C3\r";
    DocWindowRecord* in = ImportText(list);
    std::vector<TextRecord*> texts = ListOf(in->textHead);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(std::make_pair(texts[0]->x, texts[0]->y), std::make_pair(14.0, 36.0)); // at its label point
    const std::string written = HoleListText(in);
    EXPECT_EQ(written, "HOLES\r12,000;34,000;2,000;0;A1;14,000;36,000\r50,000;7,000;2,500;1;B2;50,000;7,000\r"
                       "60,000;0,000;1,000;0;C3;62,000;2,000\r");
    DocWindowRecord* again = ImportText(written, "again.fix");
    EXPECT_EQ(HoleListText(again), written);
}

// Holes with i divisible by 3 get areas, those divisible by 4 get names (i = 0, 4, 8). With the
// three added below, that makes the 6 texts checked later.
TEST_F(HoleListTest, ExportedImportedAndExportedAgainIsTheSameFile) {
    for (int i = 0; i < 12; ++i) {
        Circle(i * 3.25, 100 - i * 1.5, 0.5 + i * 0.125);
        if (i % 3 == 0) CreateCircularArea(doc, i * 3.25, 100 - i * 1.5, 0.5 + i * 0.125);
        if (i % 4 == 0) Centred(i * 3.25, 100 - i * 1.5, ("H" + std::to_string(i)).c_str());
    }
    // A name beyond ASCII (written in Mac Roman), a flagged and named hole. Every x differs: holes of
    // one x are written newest first, so a second export lists them the other way round.
    Circle(6.75, -4, 1);
    Centred(6.75, -4,
            "\xC3\x98"
            "5 a/b"); // "Ø5 a/b" in UTF-8
    Circle(50, 7, 2.5);
    CreateCircularArea(doc, 50, 7, 2.5);
    Centred(50, 7, "last");
    // A name too long for a line the reader takes is shortened to fit it.
    Circle(1234.5, 7, 2.5);
    // 250 characters plus the numbers would overflow a line; every written line is checked to stay
    // within 255 bytes.
    Centred(1234.5, 7, std::string(250, 'n').c_str());
    auto exported = [this](DocWindowRecord* from, const char* leaf) {
        std::string path = folder + "/" + leaf;
        FSRef ref;
        EXPECT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
        EXPECT_EQ(ExportHoleList(from, &ref, true), noErr);
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string first = exported(doc, "first.fix");
    DocWindowRecord* back = ImportText(first);
    ASSERT_NE(back, nullptr);
    // The second export raises no alert of its own: the alert count stays at 1, because the
    // shortened name now fits.
    EXPECT_EQ(exported(back, "second.fix"), first);
    EXPECT_EQ(ListOf(back->textHead).size(), 6u);
    for (const std::string& line : HoleLines(first))
        EXPECT_LE(line.size(), 255u);
    EXPECT_NE(first.find("1234,500;7,000;2,500;0;nnn"), std::string::npos);
    EXPECT_NE(DocumentLogOf(doc).find("1 hole name shortened to fit its line"), std::string::npos);
    EXPECT_NE(first.find(";\xAF"
                         "5 a/b;6,750;-4,000\r"),
              std::string::npos)
        << first;                       // Ø is 0xAF
    ASSERT_EQ(AlertTexts().size(), 1u); // the shortened name, on writing the first list
    EXPECT_NE(AlertTexts()[0].find("not all of the drawing is in it: 1 hole name shortened"),
              std::string::npos)
        << AlertTexts()[0];
}

// The header with one hole is 26 bytes. Adding "123" (29 bytes) fails and "1234" (30 bytes)
// passes, so the content test needs at least 30 bytes. A "RIGPLAN" header passes at 30 bytes;
// "holes" in lower case, or a leading blank, fails.
TEST_F(HoleListTest, TheContentTest) {
    const std::string header = "HOLES\r1,000;2,000;0,500;0\r";
    ASSERT_EQ(header.size(), 26u);
    struct Case {
        std::string bytes;
        bool is;
    };
    for (const Case& c : std::vector<Case>{{header + "123", false},
                                           {header + "1234", true},
                                           {"RIGPLAN\r" + std::string(22, 'x'), true},
                                           {"holes\r" + std::string(30, 'x'), false},
                                           {" HOLES" + std::string(30, 'x'), false}})
        EXPECT_EQ(IsHoleListFile(reinterpret_cast<const UInt8*>(c.bytes.data()), SInt32(c.bytes.size())),
                  c.is)
            << c.bytes;
}

// The list of one hole the program writes is 28 bytes: named ".FIX" it opens again, as every list the
// program writes; under another name the content test still asks for 30 bytes.
TEST_F(HoleListTest, AOneHoleListWrittenOpensAgain) {
    // The file is 28 bytes: 6 for "HOLES\r" and 22 for the hole line. That is below the 30 the
    // plain content test needs, yet both leaf names open as one circle through the automatic
    // format.
    Circle(51.5, 57.5, 7.25);
    GeneralPrefs.openFormat = kOpenAutomatic;
    for (const char* leaf : {"one.FIX", "two.fix"}) {
        SCOPED_TRACE(leaf);
        const std::string path = folder + "/" + leaf;
        FSRef ref;
        ASSERT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
        ASSERT_EQ(ExportHoleList(doc, &ref, true), noErr);
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, "HOLES\r51,500;57,500;7,250;0\r");
        DocWindowRecord* opened = nullptr;
        ASSERT_TRUE(OpenDocumentFile(&opened, &ref));
        ASSERT_NE(opened, nullptr);
        std::vector<ArcRecord*> circles = ListOf(opened->arcHead);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(std::make_tuple(circles[0]->cx, circles[0]->cy, circles[0]->radius),
                  std::make_tuple(51.5, 57.5, 7.25));
    }
    const std::string one = "HOLES\r51,500;57,500;7,250;0\r";
    const auto* bytes = reinterpret_cast<const UInt8*>(one.data());
    // The named test accepts these 28 bytes where the plain content test refuses them. "HOLE\r" is
    // refused even by the named test.
    EXPECT_TRUE(IsNamedHoleListFile(bytes, SInt32(one.size())));
    EXPECT_FALSE(IsHoleListFile(bytes, SInt32(one.size())));
    EXPECT_FALSE(IsNamedHoleListFile(reinterpret_cast<const UInt8*>("HOLE\r"), 5));
}

// Each call removes the first field and its semicolon from `line`. An empty field between two
// semicolons gives "". Once the line is used up, further calls give "" and leave its length byte
// at 0.
TEST_F(HoleListTest, SplitAtSemicolonTakesOneFieldAtATime) {
    Str255 line, field;
    AssignStr255(line, PStr("a;;b"));
    SplitAtSemicolon(line, field);
    EXPECT_EQ(ToStd(field), "a");
    SplitAtSemicolon(line, field);
    EXPECT_EQ(ToStd(field), "");
    SplitAtSemicolon(line, field);
    EXPECT_EQ(ToStd(field), "b");
    SplitAtSemicolon(line, field);
    EXPECT_EQ(ToStd(field), "");
    EXPECT_EQ(line[0], 0);
}

// The folder does not exist, so writing fails. The error is returned either way; only with the
// alert flag true is one alert recorded.
TEST_F(HoleListTest, AFailedExportReturnsItsErrorAndLeavesNothing) {
    Circle(1, 1, 1);
    std::string path = folder + "/no such folder/out.fix";
    FSRef ref;
    std::strcpy(ref.path, path.c_str());
    EXPECT_NE(ExportHoleList(doc, &ref, false), noErr);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_NE(ExportHoleList(doc, &ref, true), noErr);
    EXPECT_EQ(RecordedAlerts().size(), 1u);
}

// Dialog 198 at its resource place (top 120, left 200): clicks at the middle of an item.
void Click198(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    // Point takes the vertical coordinate first. For example, item (36,160,54,300) is clicked at v
    // = 120 + 45 = 165 and h = 200 + 230 = 430.
    SimulateMouseMove(Point{SInt16(120 + (top + bottom) / 2), SInt16(200 + (left + right) / 2)});
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
}

// The cases run in order and the preferences carry over between them. "cancelled" clicks the other
// pair of switches and then the button at (136,128,156,208). The expected preferences stay 1 and
// 1, and the list is still written sorted by y, descending.
TEST_F(HoleListTest, SaveAsHoleListThroughThePanelAndDialog198) {
    Circle(10, 1, 1);
    Circle(5, 2, 1);
    Circle(7, 3, 1);
    struct Case {
        const char* name;
        std::function<void()> clicks;
        UInt32 axis, direction;
        std::vector<std::string> xs;
    };
    const std::vector<Case> cases = {
        {"by y, descending",
         [] { Click198(36, 160, 54, 300), Click198(90, 160, 108, 300), Click198(136, 220, 156, 300); },
         1,
         1,
         {"7,000", "5,000", "10,000"}},
        {"cancelled",
         [] { Click198(36, 16, 54, 150), Click198(136, 128, 156, 208); },
         1,
         1,
         {"7,000", "5,000", "10,000"}},
        {"by x, ascending",
         [] { Click198(36, 16, 54, 150), Click198(90, 16, 108, 150), Click198(136, 220, 156, 300); },
         0,
         0,
         {"5,000", "7,000", "10,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/Drill.FIX";
        bool enabled = false;
        // The clicks are simulated before request.options opens the options dialog. The responder
        // records whether the hole list's options and its format entry (index format − 1) were
        // enabled.
        SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
            request.format = kSaveHoleList;
            enabled = request.optionsEnabled(kSaveHoleList) && request.formatEnabled[kSaveHoleList - 1];
            c.clicks();
            request.options(kSaveHoleList);
            *chosen = path;
            return true;
        });
        Boolean result = true;
        SaveDocumentAs(doc, true, false, false, false, &result, false);
        EXPECT_TRUE(enabled);
        EXPECT_FALSE(result);
        EXPECT_EQ(UInt32(GeneralPrefs.holeListSortAxis), UInt32(c.axis));
        EXPECT_EQ(UInt32(GeneralPrefs.holeListSortDirection), UInt32(c.direction));
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> xs;
        for (const std::string& line : HoleLines(text))
            xs.push_back(Split(line, ';')[0]);
        EXPECT_EQ(xs, c.xs);
        // Exporting a hole list through Save As writes the file without making it the document's
        // own file path.
        EXPECT_STRNE(doc->drawing->file.path, path.c_str());
    }
}

} // namespace

namespace {

// Dialog 188 opens at its resource place (top 80, left 160).
void Click188(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    // Same as Click198, offset by this dialog's place: v = 80 + middle, h = 160 + middle.
    SimulateMouseMove(Point{SInt16(80 + (top + bottom) / 2), SInt16(160 + (left + right) / 2)});
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
}

// From the first field back past the buttons and the other separator fields, which follow the switches
// the dialog lays out above them.
void ShiftTabsToSeparator() {
    for (int i = 0; i < 6; ++i)
        QueueKey(kKeyCodeTab, kTabCharCode, shiftKey);
}

using ImportOptionsSeparatorsTest = GuiTest;

// The field separator starts empty (length byte 0) to show that the dialog puts "," back as it
// opens. The comment mark "--", end marker "END" and switches 20 and 26 start away from the values
// checked after OK.
TEST_F(ImportOptionsSeparatorsTest, TheSeparatorFieldsAndSwitchesAreStoredOnOkAndEmptyOnesSetBack) {
    SetDefaultGeneralPrefs();
    GeneralPrefs.fieldSeparator[0] = 0;
    CStrToPStr(GeneralPrefs.commentMark, 256, "--");
    CStrToPStr(GeneralPrefs.endMarker, 256, "END");
    GeneralPrefs.importOption20 = 1;
    GeneralPrefs.importRadio26 = 0;
    // Cancel keeps what was typed out; an empty separator is set back as the dialog opens.
    ShiftTabsToSeparator();
    QueueTypedText(";");
    QueueKey(kKeyCodeEscape, kEscapeCharCode);
    // Escape returns false. The typed ";" is dropped, but the default "," set on opening stays,
    // and switch 20 keeps 1.
    EXPECT_FALSE(ImportOptionsDialog());
    EXPECT_EQ(ToStd(GeneralPrefs.fieldSeparator), ",");
    EXPECT_EQ(+GeneralPrefs.importOption20, 1u);

    ShiftTabsToSeparator(); // the field separator, shown as its default ","
    QueueTypedText(";");
    QueueKey(kKeyCodeTab, kTabCharCode); // the polyline line, emptied
    QueueKey(kKeyCodeDelete, kBackspaceCharCode);
    QueueKey(kKeyCodeTab, kTabCharCode); // the end line
    QueueTypedText("STOP");
    Click188(196, 16, 214, 240);  // switch 20 off
    Click188(262, 250, 280, 480); // the second of the pair
    QueueKey(kKeyCodeReturn, kReturnCharCode);
    EXPECT_TRUE(ImportOptionsDialog());
    EXPECT_EQ(ToStd(GeneralPrefs.fieldSeparator), ";");
    // The field emptied with backspace is stored as "#", not left empty.
    EXPECT_EQ(ToStd(GeneralPrefs.commentMark), "#");
    EXPECT_EQ(ToStd(GeneralPrefs.endMarker), "STOP");
    EXPECT_EQ(+GeneralPrefs.importOption20, 0u);
    EXPECT_EQ(+GeneralPrefs.importRadio26, 1u);
    // Puts the global preferences back to their defaults so that later tests do not see these
    // changes.
    SetDefaultGeneralPrefs();
}

} // namespace
