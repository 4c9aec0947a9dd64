// The CNO and point-list importers: each reader's cases in one table, the content tests, and the
// formats opened through the open dispatcher as the Open panel and the automatic chain reach them.
#include "DxfReaderTestSupport.h"

#include "Exchange/CoordinateLists.h"
#include "Exchange/ListImport.h"
#include "Exchange/HoleList.h"
#include "Exchange/PointLists.h"
#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"
#include "Platform/SimulatedInput.h"
#include "Platform/Events.h"
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Tests the list importers by writing bytes to a file in the test folder and opening it through
// OpenDocumentFile, with GeneralPrefs.openFormat choosing either the Open panel's format or the
// automatic chain. After each open, helpers read back the lines, polylines and texts made, the
// recorded alerts and the log, and ExpectMetres checks the settings a successful import leaves.
// SetUp registers the list formats; TearDown unregisters each importer from kOpenSTL to
// kOpenProfileByContent, the hole list exporter and the panel responders, so no registration
// outlives a test. Looping tests dispose the document after each case, and Open clears doc first
// so a refused file shows as nullptr.
class PointListTest : public DxfReaderTest {
  protected:
    void SetUp() override {
        DxfReaderTest::SetUp();
        RegisterListFormats();
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        for (SInt16 f = kOpenSTL; f <= kOpenProfileByContent; ++f)
            RegisterImporter(f, FormatImporter{nullptr, nullptr});
        RegisterExporter(kSaveHoleList, nullptr);
        RegisterExportOptions(kSaveHoleList, nullptr);
        DxfReaderTest::TearDown();
    }
    // Binary mode keeps the bytes exactly as given, line ends included.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Opens the file through the dispatcher with the Open panel's format (1: automatic).
    Boolean Open(const std::string& name, const std::string& bytes, SInt16 format) {
        std::string path = Write(name, bytes);
        GeneralPrefs.openFormat = UInt32(format);
        FSRef ref;
        EXPECT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
        // Cleared so a refused open can be seen as doc staying nullptr.
        doc = nullptr;
        return OpenDocumentFile(&doc, &ref);
    }
    std::vector<Points> Polylines() const {
        std::vector<Points> all;
        for (PolylineRecord* p : ListOf(doc->polylineHead))
            all.push_back(PointsOf(p));
        return all;
    }
    std::vector<std::pair<Points, int>> Lines() const {
        std::vector<std::pair<Points, int>> all;
        // The model may store a line's ends either way round.
        for (LineRecord* l : ListOf(doc->lineHead)) {
            Points ends = {{l->x1, l->y1}, {l->x2, l->y2}};
            // Sorted ends plus the layer make lines comparable whatever their direction.
            std::sort(ends.begin(), ends.end());
            all.push_back({ends, l->layer});
        }
        return all;
    }
    void ExpectMetres() const {
        // A successful import leaves the drawing in metres, scale 0.001 and unit code -3, with
        // undo on and not replaying.
        EXPECT_EQ(doc->settings->drawingScale, 0.001);
        EXPECT_EQ(doc->settings->unitCode, -3);
        EXPECT_EQ(doc->settings->dimDecimals, 2); // dimensions read to the centimetre
        EXPECT_TRUE(doc->settings->undoOn);
        EXPECT_FALSE(doc->drawing->undo.undoReplaying);
        EXPECT_TRUE(InfoListEnabled);
    }
};

// Ends every line, the last one included, with end, CR LF unless another is given.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string s;
    for (const std::string& l : lines)
        s += l + end;
    return s;
}

// A survey record: number in columns 10-15, name 17-37, "Y" 38, E 40-51, "X" 53, N 55-67,
// height 71-79, quotes in columns 1 and 80. Columns count characters: in UTF-8 a name may take more
// bytes than characters.
std::string SurveyLine(const std::string& number, const std::string& name, const std::string& e,
                       const std::string& n, const std::string& height, bool utf8 = false) {
    // 80 blanks with a quote at each end; the fields are placed into it below.
    std::string line(80, ' ');
    line[0] = line[79] = '"';
    // From the right, so that the bytes of a field move none of the columns still to fill.
    auto put = [&](int column, const std::string& text) {
        // Counts characters: without utf8 every byte, with utf8 every byte that is not a
        // continuation byte (10xxxxxx).
        size_t characters = 0;
        for (char c : text)
            characters += !utf8 || (UInt8(c) & 0xC0) != 0x80;
        // Replaces as many blanks as the field has characters, so a UTF-8 name of 7 characters in
        // 8 bytes replaces 7 blanks and the line grows by one byte, moving only the fields already
        // placed to its right.
        line.replace(size_t(column - 1), characters, text);
    };
    // Right to left as the comment above requires: height first, number last.
    put(71, height), put(55, n), put(53, "X"), put(40, e), put(38, "Y"), put(17, name), put(10, number);
    return line;
}

TEST_F(PointListTest, CnoSurveyListsPlaceNumbersNamesAndTheChain) {
    std::string text =
        Joined({SurveyLine("101", "church", "1000.5", "2000.25", "12.5"), "a remark between the points",
                SurveyLine("102", "", "1010", "2010", "0.000"), SurveyLine("103", "well", "nan", "2020", ""),
                SurveyLine("104", "", "1020", "2030", "")});
    ASSERT_TRUE(Open("survey.txt", text, kOpenAutomatic)); // by its content
    ExpectMetres();
    // The chain runs 101, 102, 104: record 103 is left out and the chain joins across it.
    std::vector<std::pair<Points, int>> expected = {{{{1000.5, 2000.25}, {1010, 2010}}, 0},
                                                    {{{1010, 2010}, {1020, 2030}}, 0}};
    EXPECT_EQ(Lines(), expected);
    std::vector<TextRecord*> texts = ListOf(doc->textHead);
    ASSERT_EQ(texts.size(), 4u);
    // A name is upper-cased onto layer 2 and placed above the point by the text height plus the
    // first text size.
    EXPECT_EQ(ToStd(texts[0]->text), "CHURCH");
    EXPECT_EQ(texts[0]->layer, 2);
    EXPECT_EQ(texts[0]->y, 2000.25 + doc->settings->textHeight + doc->settings->textSizes[0]);
    // A number goes on layer 1 at the point with its height after ", Z="; a height of 0.000 adds
    // nothing, as for 102, and record 103 makes no text at all.
    EXPECT_EQ(ToStd(texts[1]->text), "101, Z=12.5");
    EXPECT_EQ(texts[1]->layer, 1);
    EXPECT_EQ(texts[1]->x, 1000.5);
    EXPECT_EQ(ToStd(texts[2]->text), "102");
    EXPECT_EQ(ToStd(texts[3]->text), "104");
    // One alert counts each kind of record left, with its line numbers.
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{
                                "Some parts of the file \"survey.txt\" could not be imported: 1 line that is "
                                "no survey point (line 2); 1 survey point whose coordinates "
                                "are no numbers (line 4)."});
    // Named as a CNO file, a survey list is still read as one, by its contents.
    const size_t lines = Lines().size();
    DisposeDocumentRecords(doc);
    // Named .CNO, the file is still picked up by its content as a survey list and gives the same
    // lines and texts.
    ASSERT_TRUE(Open("SURVEY.CNO", text, kOpenAutomatic));
    EXPECT_EQ(Lines().size(), lines);
    EXPECT_EQ(ListOf(doc->textHead).size(), 4u);
}

TEST_F(PointListTest, ASurveyListTakesOnlyWholeNumbersAndNamesEveryRecordItLeaves) {
    // Cut to 60 characters, the record ends inside the north field.
    std::string shortRecord = SurveyLine("104", "", "3500030.000", "5800030.000", "").substr(0, 60);
    std::string noMark = SurveyLine("105", "", "3500040.000", "5800040.000", "");
    // Column 38 holds Z instead of the Y mark.
    noMark[37] = 'Z';
    std::string text = Joined({SurveyLine("101", "", "3500000.000", "5800000.000", "12.5"),
                               SurveyLine("102", "", "3ABC388.114", "5800010.000", ""), shortRecord, noMark,
                               SurveyLine("106", "", "3500050.000", "5800050.000", "abc"),
                               SurveyLine("107", "", "", "5800060.000", ""),
                               SurveyLine("108", "", "3500070.000", "5800070.1.2", ""), "",
                               SurveyLine("109", "", " 3500080.5 ", "5,800080E6", "")});
    ASSERT_TRUE(Open("survey.txt", text, kOpenAutomatic));
    // The chain joins the points taken, past those left; nothing lands far off.
    std::vector<std::pair<Points, int>> expected = {
        {{{3500000, 5800000}, {3500050, 5800050}}, 0},
        {{{3500050, 5800050}, {3500080.5, 5800080}}, 0},
    };
    EXPECT_EQ(Lines(), expected);
    std::vector<std::string> texts;
    for (TextRecord* t : ListOf(doc->textHead))
        texts.push_back(ToStd(t->text));
    // Only 101, 106 and 109 are made, and 106 keeps its point but loses its height.
    EXPECT_EQ(texts, (std::vector<std::string>{"101, Z=12.5", "106", "109"}));
    // One report names every record left and the height dropped, each with its line.
    ASSERT_EQ(Messages(), std::vector<int>{43});
    const std::string report = AlertTexts()[0];
    for (const char* part : {"3 survey points whose coordinates are no numbers (lines 2, 6, 7)",
                             "2 lines that are no survey points (lines 3, 4)",
                             "1 height that is no number, its point kept (line 5)"})
        EXPECT_NE(report.find(part), std::string::npos) << report;
    // The log lists the same lines after a colon instead of in brackets.
    EXPECT_NE(Log().find("2 lines that are no survey points: lines 3, 4"), std::string::npos) << Log();
}

TEST_F(PointListTest, SurveyCodesAreReadInTheListsCodePageAndUpperCasedWhole) {
    struct Case {
        const char* name;
        UInt32 codePage;
        std::string gebaeude, boeschung, strasse;
        bool utf8;
    };
    // Each case spells the same three names in its own encoding; upper-cased, the third becomes
    // STRASSE, one character longer.
    const std::vector<Case> cases = {
        {"Latin-1", 11, "Geb\xE4ude", "B\xF6schung",
         "Stra\xDF"
         "e",
         false},
        {"DOS 850", 1, "Geb\x84ude", "B\x94schung",
         "Stra\xE1"
         "e",
         false},
        {"UTF-8, whatever the preference", 6, "Geb\xC3\xA4ude", "B\xC3\xB6schung",
         "Stra\xC3\x9F"
         "e",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Latin-1 and DOS cases follow this preference; the UTF-8 case is expected to read as
        // UTF-8 whatever it is set to.
        GeneralPrefs.codePage = c.codePage;
        std::string text = Joined({SurveyLine("1", c.gebaeude, "10", "20", "", c.utf8),
                                   SurveyLine("2", c.boeschung, "11", "21", "", c.utf8),
                                   SurveyLine("3", c.strasse, "12", "22", "", c.utf8)});
        ASSERT_TRUE(Open("survey.txt", text, kOpenAutomatic));
        std::vector<std::string> names;
        for (TextRecord* t : ListOf(doc->textHead))
            if (t->layer == 2) names.push_back(ToStd(t->text));
        // Names come out upper-cased and in UTF-8 whatever the input's encoding.
        EXPECT_EQ(names, (std::vector<std::string>{"GEB\xC3\x84UDE", "B\xC3\x96SCHUNG", "STRASSE"}));
        EXPECT_EQ(Lines().size(), 2u); // the columns are characters, not bytes
        DisposeDocumentRecords(doc);
    }
    // A profile list's title is read the same way.
    GeneralPrefs.codePage = 11;
    // The title ends before its "<b>" marker and keeps the blank in front of it.
    ASSERT_TRUE(Open("profile.dat", Joined({"Fl\xFCgel 3 <b>", "0 0", "1 1"}), kOpenProfileList));
    EXPECT_EQ(ToStd(ListOf(doc->textHead)[0]->text), "Fl\xC3\xBCgel 3 ");
}

TEST_F(PointListTest, EveryListReaderNamesWhatItSkipsInOneReport) {
    // The 10000-digit line is far over the limit, while padded, "3," plus 252 blanks plus "4", is
    // exactly 255 characters and still read.
    const std::string digits(10000, '1'), padded = "3," + std::string(252, ' ') + "4";
    ASSERT_EQ(padded.size(), 255u);
    struct Case {
        const char* name;
        const char* file;
        SInt16 format;
        std::vector<std::string> lines;
        size_t made; // lines or polylines
        const char* report;
    };
    // The long coordinate list makes two lines, (1,2)-(3,4) through the padded line and
    // (3,4)-(5,6); the long separated list makes one polyline ended by EOF.
    const std::vector<Case> cases = {
        {"coordinate list",
         "list.cno",
         kOpenAutomatic,
         {"1,2", "3ABC388.114,5", "7,1x", "3,4"},
         1,
         "2 lines whose coordinates are no numbers (lines 2, 3)"},
        {"separated list",
         "points.txt",
         kOpenSeparatedList,
         {"Points", "1,2", "3,4.5.6", "3,4", "5,6"},
         1,
         "1 line without the field separator (line 1); 1 line whose coordinates are no numbers (line 3)"},
        {"profile list",
         "profile.dat",
         kOpenProfileList,
         {"Title", "0 0", "x", "1-2 3", "1 1"},
         1,
         "1 line without two numbers (line 3); 1 line whose coordinates are no numbers (line 4)"},
        // Lines longer than a line of the format: skipped whole, none of their pieces read as lines.
        {"coordinate list, a long line",
         "long.cno",
         kOpenAutomatic,
         {"1,2", digits + "," + digits, padded, "5,6"},
         2,
         "could not be imported: 1 line longer than 255 characters (line 2)."},
        {"separated list, a long line",
         "long.txt",
         kOpenSeparatedList,
         {"1,2", digits, padded, "EOF"},
         1,
         "could not be imported: 1 line longer than 255 characters (line 2)."},
        {"profile list, a long line",
         "long.dat",
         kOpenProfileList,
         {"Title", "x" + digits, "1 2", "3 4"},
         1,
         "could not be imported: 1 line longer than 255 characters (line 2)."},
        {"survey list, a long line",
         "survey.txt",
         kOpenAutomatic,
         {SurveyLine("1", "", "10", "20", ""), SurveyLine("2", "", "11", "21", "") + digits,
          SurveyLine("3", "", "12", "22", "")},
         1,
         "could not be imported: 1 line longer than 255 characters (line 2)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        // Each case gives a single alert (43) whose text must contain the expected report.
        ASSERT_TRUE(Open(c.file, Joined(c.lines), c.format));
        EXPECT_EQ(ListOf(doc->lineHead).size() + ListOf(doc->polylineHead).size(), c.made);
        ASSERT_EQ(Messages(), std::vector<int>{43});
        EXPECT_NE(AlertTexts()[0].find(c.report), std::string::npos) << AlertTexts()[0];
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, TheSurveyContentTestReadsOnlyTheBytesItIsGiven) {
    // A survey record of plain ASCII is exactly 80 bytes.
    std::string line = SurveyLine("1", "", "1", "1", "");
    const UInt8* b = reinterpret_cast<const UInt8*>(line.data());
    EXPECT_TRUE(LooksLikeCNOList(b, 80));
    // The content test must not look past the length it is given, so 79 bytes fall short of a
    // record.
    EXPECT_FALSE(LooksLikeCNOList(b, 79));
    line[0] = ' ';
    EXPECT_FALSE(LooksLikeCNOList(b, 80));
    // In UTF-8 the 80th character closes the record, not the 80th byte.
    std::string utf8 = SurveyLine("1", "Geb\xC3\xA4ude", "1", "1", "", true) + "\r\n";
    const UInt8* u = reinterpret_cast<const UInt8*>(utf8.data());
    EXPECT_TRUE(LooksLikeCNOList(u, SInt32(utf8.size())));
    // The UTF-8 name makes the record 81 bytes, so 80 bytes end before its closing quote.
    EXPECT_FALSE(LooksLikeCNOList(u, 80));
    // A lone continuation byte in column 9, a blank before, breaks the UTF-8 and the record no
    // longer qualifies.
    utf8[8] = '\xA4'; // no longer UTF-8
    EXPECT_FALSE(LooksLikeCNOList(u, SInt32(utf8.size())));
}

TEST_F(PointListTest, CnoCoordinateListsMakeChains) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<Points> lines_;
    };
    // No line is drawn from 179.5 to -179.5, but the chain goes on from the later point, so going
    // back draws only 179.5 to 170; "1,5,2" has three fields and makes nothing.
    const std::vector<Case> cases = {
        {"two pairs, one line", {"1,2", "3,4"}, {{{1, 2}, {3, 4}}}},
        {"across the meridian", {"179.5,10", "-179.5,10"}, {}},
        {"and back", {"-179.5,10", "179.5,10", "170,10"}, {{{170, 10}, {179.5, 10}}}},
        {"9999 ends the chain", {"10,5", "9999", "11,6"}, {}},
        {"no comma: x is 0", {"1,2", "5"}, {{{0, 5}, {1, 2}}}},
        {"a blank line is no pair", {"1,2", "", "3,4"}, {{{1, 2}, {3, 4}}}},
        {"no numbers are skipped", {"1,2", "inf,4", "1e999,1", "nan,nan", "3,4"}, {{{1, 2}, {3, 4}}}},
        {"decimal commas cannot be told apart", {"1,5,2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named .cno, each list is read as a coordinate list, and every line lands on layer 0.
        ASSERT_TRUE(Open("list.cno", Joined(c.lines), kOpenAutomatic));
        ExpectMetres();
        std::vector<Points> got;
        for (auto& [points, layer] : Lines()) {
            got.push_back(points);
            EXPECT_EQ(layer, 0);
        }
        EXPECT_EQ(got, c.lines_);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, SeparatedListsFollowTheSeparatorsOfThePreferences) {
    struct Case {
        const char* name;
        const char *field, *polylineEnd, *endMark;
        std::vector<std::string> lines;
        std::vector<Points> polylines;
    };
    // A polyline ended by the end mark or the file's end is closed back to its first point, one
    // ended by the polyline mark stays open, a single point makes nothing, and lines after the end
    // mark are ignored.
    const std::vector<Case> cases = {
        {"defaults",
         ",",
         "#",
         "EOF",
         {"1,2", "3,4", "#", "5,6", "7,8", "EOF", "9,9", "10,10"},
         {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}, {5, 6}}}},
        {"semicolons and decimal commas", ";", "#", "EOF", {"1,5;2", "3;4"}, {{{1.5, 2}, {3, 4}, {1.5, 2}}}},
        {"empty separators are the defaults",
         "",
         "",
         "",
         {"1,2", "#", "3,4", "5,6", "EOF"},
         {{{3, 4}, {5, 6}, {3, 4}}}},
        {"lines without the separator and no numbers are skipped",
         ",",
         "#",
         "EOF",
         {"1,2", "title", "", "nan,3", "3,inf", "3,4"},
         {{{1, 2}, {3, 4}, {1, 2}}}},
        {"a single point makes nothing", ",", "#", "EOF", {"1,2", "#", "3,4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStrToPStr(GeneralPrefs.fieldSeparator, 256, c.field);
        CStrToPStr(GeneralPrefs.commentMark, 256, c.polylineEnd);
        CStrToPStr(GeneralPrefs.endMarker, 256, c.endMark);
        // Lines end with a bare LF here.
        ASSERT_TRUE(Open("points.txt", Joined(c.lines, "\n"), kOpenSeparatedList));
        ExpectMetres();
        EXPECT_EQ(Polylines(), c.polylines);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, APolylineLongerThanThePointBufferLosesNoPoint) {
    // 100 points beyond the buffer force a second polyline.
    const int n = kMaxTempPoints + 100;
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
    ASSERT_TRUE(Open("long.txt", text, kOpenSeparatedList));
    std::vector<Points> got = Polylines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].back(), got[1].front()); // the second goes on where the first ends
    // n points plus the one shared between the two polylines plus the closing point make n + 2.
    EXPECT_EQ(got[0].size() + got[1].size(), size_t(n) + 2);
    EXPECT_EQ(got[1].back(), std::make_pair(0.0, 0.0)); // closed by the very first point
}

TEST_F(PointListTest, ProfileListsInBothModes) {
    struct Case {
        const char* name;
        SInt16 format;
        std::vector<std::string> lines;
        std::vector<Points> polylines;
        const char* title;
        double height, y;
    };
    // Large profiles get text height 10 with the title at y 25, small ones 0.1 at y 0.25; in plain
    // mode a blank line closes a profile and "end" stops the read, in counted mode a line of
    // counts and a blank line precede the points and comment lines are skipped.
    const std::vector<Case> cases = {
        {"plain",
         kOpenProfileList,
         {"Wing 12 <b>", "0.0 0.0", "x=0.5 y=0.1", "1.0 0.0", "", "0 0", "1 -0.1", "end", "5 5"},
         {{{0, 0}, {0.5, 0.1}, {1, 0}, {0, 0}}, {{0, 0}, {1, -0.1}, {0, 0}}},
         "Wing 12 ",
         0.1,
         0.25},
        {"with counts",
         kOpenCountedProfileList,
         {"Rib", "3. 3.", "", "12 1", "a comment", "15\t2", "13 4"},
         {{{12, 1}, {15, 2}, {13, 4}, {12, 1}}},
         "Rib",
         10.0,
         25.0},
        {"with counts, small",
         kOpenCountedProfileList,
         {"Rib", "3. 3.", "", "0.1 1", "0.2 2"},
         {{{0.1, 1}, {0.2, 2}, {0.1, 1}}},
         "Rib",
         0.1,
         0.25},
        {"found by content, counts",
         kOpenAutomatic,
         {"Profile with counts", "2. 2.", "", "10 1", "11 2", "", "10 0", "11 -1"},
         {{{10, 1}, {11, 2}, {10, 1}}, {{10, 0}, {11, -1}, {10, 0}}},
         "Profile with counts",
         10.0,
         25.0},
        {"found by content, plain",
         kOpenAutomatic,
         {"Profile without counts", "1.0 0.0", "0.5 0.1", "0.0 0.0"},
         {{{1, 0}, {0.5, 0.1}, {0, 0}, {1, 0}}},
         "Profile without counts",
         0.1,
         0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open("profile.dat", Joined(c.lines), c.format));
        ExpectMetres();
        EXPECT_EQ(Polylines(), c.polylines);
        std::vector<TextRecord*> texts = ListOf(doc->textHead);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(ToStd(texts[0]->text), c.title);
        EXPECT_EQ(texts[0]->layer, 2);
        EXPECT_EQ(texts[0]->textHeight, c.height);
        // Its characters are as wide as the title's width says (6.0 at height 10, 0.06 at 0.1),
        // whatever the font's own width.
        const Float64* k = texts[0]->corners;
        // corners holds x,y pairs: the first two corners span the baseline and the third lies the
        // text height above the second.
        EXPECT_NEAR(std::hypot(k[2] - k[0], k[3] - k[1]),
                    std::strlen(c.title) * (c.height == 10.0 ? 6.0 : 0.06), 1e-9);
        EXPECT_NEAR(k[5] - k[3], c.height, 1e-9);
        // The title starts at x 0.
        EXPECT_EQ(texts[0]->x, 0);
        EXPECT_EQ(texts[0]->y, c.y);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, TheProfileContentTestAndItsStartFlag) {
    struct Case {
        std::string text;
        bool looks, start;
    };
    // A second line of counts such as "61. 61." sets the start flag; too few bytes,
    // comma-separated pairs, or three numbers on a line reject the file.
    const std::vector<Case> cases = {
        {"Airfoil 1\r\n61. 61.\r\n\r\n0.0 0.0\r\n", true, true},
        {"Airfoil 2\n1.00000  0.00126\n0.95 0.01\n", true, false},
        {"Airfoil 3\n-2 -3\n0.95 0.01\n.......\n", true, false},
        {"Airfoil\n1.0\n", false, false},                         // under 30 bytes
        {"A list of points\n1,2\n3,4\n5,6\n7,8\n", false, false}, // separated, not a profile
        {"A text file\nthat holds words only\n", false, false},
        {"\nno title at all here 1 2\n3 4\n", false, false},
        {"Airfoil 4\n1 2 3\n0.95 0.01\n0.95 0.01\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set to the opposite of the expected value, so the check proves LooksLikeProfileList
        // wrote it.
        gProfileListStart = !c.start;
        EXPECT_EQ(LooksLikeProfileList(reinterpret_cast<const UInt8*>(c.text.data()), SInt32(c.text.size())),
                  c.looks);
        if (c.looks) {
            EXPECT_EQ(gProfileListStart, c.start);
        }
    }
}

// The four bytes of f, least significant first, whatever the host's byte order.
std::string Float32(float f) {
    UInt32 bits;
    std::memcpy(&bits, &f, 4);
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((bits >> (8 * i)) & 0xFF);
    return s;
}

// A binary STL of the triangles (nine floats each), its count given or their number.
std::string Stl(const std::vector<std::vector<float>>& triangles, long long count = -1) {
    // An 80-byte header, a little-endian 32-bit count, then 50 bytes per triangle: a normal of (0,
    // 0, 1), nine corner floats and a two-byte attribute.
    std::string s(80, 'h');
    UInt32 n = UInt32(count < 0 ? triangles.size() : size_t(count));
    for (int i = 0; i < 4; ++i)
        s += char((n >> (8 * i)) & 0xFF);
    for (const auto& t : triangles) {
        s += Float32(0) + Float32(0) + Float32(1);
        for (float v : t)
            s += Float32(v);
        s += std::string(2, '\0');
    }
    return s;
}

TEST_F(PointListTest, BinaryStlTrianglesBecomeOpenPolylines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> two = {{1.5f, 2.5f, 9, 3, 4, 5, 6, 7, 8},
                                                 {0, 0, 0, 1, 0, 0, 0, 1, 0}};
    std::string full = Stl(two);
    // 84 + 2 * 50 = 184 bytes.
    ASSERT_EQ(full.size(), 184u);
    // 85899346 triangles of 50 bytes are 2^32 + 4 bytes, which is 4 modulo 2^32; that file, like
    // the one whose count is 0xFFFFFFFF, must still be refused with 128.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Points> polylines;
        int message; // STR# 200 item shown, 0 for none
    };
    // A file refused as no binary STL (127, 128, 131) leaves no drawing; one that holds nothing to draw says
    // so.
    const std::vector<Case> cases = {
        {"two triangles", full, {{{1.5, 2.5}, {3, 4}, {6, 7}}, {{0, 0}, {1, 0}, {0, 1}}}, 0},
        {"one byte short", full.substr(0, 183), {}, 128},
        {"a count that would wrap 32 bits", Stl(two, 0xFFFFFFFFll), {}, 128},
        {"a count of 2^32 / 50 + 1", Stl(two, 85899346ll), {}, 128},
        {"shorter than the header", std::string("h\0h", 3) + full.substr(3, 57), {}, 128},
        // Text is no binary STL, however long: a count of text characters would be far beyond its size.
        {"text shorter than the header", full.substr(0, 60), {}, 131},
        {"a plot", "IN;SP1;PU0,0;PD4000,0,4000,4000;PU;SP0;\n" + std::string(80, ' '), {}, 131},
        {"a text STL",
         "solid cube\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n" + std::string(80, ' '),
         {},
         127},
        {"a text STL with blanks and a line end before \"solid\"",
         "  \r\n\tsolid cube\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n" +
             std::string(80, ' '),
         {},
         127},
        {"no triangles", Stl({}), {}, 151},
        {"corners that coincide seen from above make nothing; two that coincide make a line",
         Stl({{0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 3, 0, 2, 3, 5, 2, 3, 9}, {0, 0, 0, 0, 0, 1, 4, 0, 0}}),
         {{{0, 0}, {4, 0}}},
         0},
        {"only corners that coincide", Stl({{1, 1, 0, 1, 1, 5, 1, 1, 9}}), {}, 151},
        {"floats that are no numbers",
         Stl({{nan, 0, 0, 1, 1, 0, 2, 2, 0}, {0, 0, 0, inf, 0, 0, 1, 1, 0}, two[1]}),
         {{{0, 0}, {1, 0}, {0, 1}}},
         43},
    };
    // Triangles are seen from above: z is dropped, corners that coincide merge, a triangle reduced
    // to one point makes nothing, and one with a NaN or infinite corner is skipped with message
    // 43.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        // 127, 128 and 131 are refusals, and these leave no document at all.
        const bool refused = c.message == 127 || c.message == 128 || c.message == 131;
        // By its extension, whatever it holds.
        ASSERT_EQ(Open("part.stl", c.bytes, kOpenAutomatic), !refused);
        EXPECT_EQ(Messages(), c.message != 0 ? std::vector<int>{c.message} : std::vector<int>{});
        if (refused) {
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(OpenDocumentList, nullptr);
            continue;
        }
        ExpectMetres();
        EXPECT_EQ(Polylines(), c.polylines);
        for (PolylineRecord* p : ListOf(doc->polylineHead))
            EXPECT_EQ(p->kind, 0);
        DisposeDocumentRecords(doc);
    }
    ClearRecordedAlerts();
    // Opened as STL by format, the log names the triangle with a NaN corner by its number.
    ASSERT_TRUE(Open("nan.stl", Stl({{nan, 0, 0, 1, 1, 0, 2, 2, 0}, two[0]}), kOpenSTL));
    EXPECT_NE(Log().find("1 triangle whose corners are no numbers: triangle 1"), std::string::npos) << Log();
    EXPECT_EQ(Messages(), std::vector<int>{43});
    DisposeDocumentRecords(doc);
    // A file that claims a million triangles and holds one, at its end: the rest is a hole of zeros.
    ClearRecordedAlerts();
    const long long claimed = 1000001;
    std::string path = Write("claims.stl", Stl({}, claimed));
    // substr(84) drops the header and count, keeping the single 50-byte triangle.
    const std::string last = Stl({{1, 2, 0, 3, 4, 0, 5, 6, 0}}).substr(84);
    // truncate lengthens the file to 84 + 50 * 1000000 bytes of zeros, so the appended triangle
    // lands last and the million zero triangles all coincide.
    ASSERT_EQ(truncate(path.c_str(), off_t(84 + 50 * (claimed - 1))), 0);
    std::ofstream(path, std::ios::binary | std::ios::app) << last;
    FSRef ref;
    ASSERT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
    GeneralPrefs.openFormat = kOpenAutomatic;
    ASSERT_TRUE(OpenDocumentFile(&doc, &ref));
    EXPECT_EQ(Polylines(), (std::vector<Points>{{{1, 2}, {3, 4}, {5, 6}}}));
    // The zero triangles are only logged, and no alert is shown.
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(Log().find("1000000 triangles whose corners coincide seen from above made nothing"),
              std::string::npos);
}

TEST_F(PointListTest, CommandPeriodStopsTheReadAndKeepsWhatWasMade) {
    std::string pairs;
    for (int i = 0; i < 2000; ++i)
        pairs += std::to_string(i) + "," + std::to_string(i % 3) + "\n";
    std::vector<std::vector<float>> triangles(5000, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    struct Case {
        const char* name;
        std::string bytes;
        SInt16 format;
        size_t least, all;
    };
    // A full CNO read makes 1999 lines from 2000 pairs; the STL read makes its first block of 4096
    // triangles before it stops.
    for (const Case& c :
         std::vector<Case>{{"a CNO list", pairs, kOpenCNO, 0, 1999},
                           {"an STL file, its first block read", Stl(triangles), kOpenSTL, 4096, 5000}}) {
        SCOPED_TRACE(c.name);
        // Command-period is queued before the open, so the read sees it and stops, keeping what it
        // has made so far.
        SimulateKey(true, kKeyCodePeriod, '.', cmdKey, false);
        ASSERT_TRUE(Open("stopped", c.bytes, c.format));
        size_t made = ListOf(doc->lineHead).size() + ListOf(doc->polylineHead).size();
        EXPECT_GE(made, c.least);
        EXPECT_LT(made, c.all);
        // The partial drawing is marked as changed, with undo on.
        EXPECT_TRUE(doc->drawing->changed);
        EXPECT_TRUE(doc->settings->undoOn);
        EXPECT_NE(Log().find("reading stopped by the user"), std::string::npos);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, AnStlFileThatCannotBeOpenedLeavesNoDrawingAndSaysWhy) {
    std::string path = folder + "/gone.stl";
    FSRef ref;
    // The reference is filled in directly for a file that does not exist.
    std::strcpy(ref.path, path.c_str());
    EXPECT_FALSE(ImportBinarySTL(&doc, &ref));
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(OpenDocumentList, nullptr);
    // One alert tells why, and the info list is enabled again.
    EXPECT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_TRUE(InfoListEnabled);
}

TEST_F(PointListTest, EachFormatOpensFromTheOpenPanel) {
    struct Case {
        SInt16 format;
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {kOpenSTL, "a.bin", Stl({{0, 0, 0, 1, 0, 0, 0, 1, 0}})},
        {kOpenProfileList, "b.txt", "Title\n0 0\n1 1\n"},
        {kOpenCountedProfileList, "c.txt", "Title\n2 2\n\n0 0\n1 1\n"},
        {kOpenSeparatedList, "d.txt", "0,0\n1,1\n"},
        {kOpenCNO, "e.txt", "0,0\n1,1\n"},
        {kOpenHoleList, "f.txt", "HOLES\r1,000;2,000;0,500;0\r"},
        {kOpenCNOSurvey, "g.lst",
         Joined({SurveyLine("1", "", "100", "200", ""), SurveyLine("2", "", "110", "210", "")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.name, c.bytes);
        GeneralPrefs.openFormat = kOpenAutomatic;
        std::vector<std::string> offered;
        // The panel responder records the formats offered, picks this case's format and returns
        // the file's path.
        SetFilePanelResponders(
            [&](OpenPanelRequest& request, std::string* chosen) {
                offered = request.formats;
                request.format = c.format;
                *chosen = path;
                return true;
            },
            nullptr);
        doc = nullptr;
        // A null reference makes OpenDocumentFile ask the panel.
        ASSERT_TRUE(OpenDocumentFile(&doc, nullptr));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(offered.size(), 13u);
        // The format chosen in the panel is stored back into the preference.
        EXPECT_EQ(UInt32(GeneralPrefs.openFormat), UInt32(c.format));
        EXPECT_EQ(ListOf(doc->polylineHead).size() + ListOf(doc->lineHead).size() +
                      ListOf(doc->arcHead).size(),
                  1u);
        DisposeDocumentRecords(doc);
    }
}

TEST_F(PointListTest, TheAutomaticChainFindsListsByExtensionAndContent) {
    // A hole list needs its extension; without it nothing recognises it. Named ".fix", a list that
    // begins with HOLES opens whatever its size (one hole is 28 bytes), another does not.
    const std::string holes = "HOLES\r1,000;2,000;0,500;0\r3,000;4,000;0,500;1\r";
    EXPECT_TRUE(Open("drill.fix", holes, kOpenAutomatic));
    EXPECT_EQ(ListOf(doc->arcHead).size(), 2u);
    EXPECT_FALSE(Open("drill.txt", holes, kOpenAutomatic));
    EXPECT_EQ(doc, nullptr);
    EXPECT_TRUE(Open("one.fix", "HOLES\r1,000;2,000;0,500;0\r", kOpenAutomatic));
    EXPECT_EQ(ListOf(doc->arcHead).size(), 1u);
    EXPECT_FALSE(Open("list.fix", "HOLE LIST\r1,000;2,000;0,500;0\r", kOpenAutomatic));
    EXPECT_TRUE(Open("list.fix", "HOLE LIST\r1,000;2,000;0,500;0\r", kOpenHoleList)); // the panel's format
    // Named: of no format; and not of the format its name says.
    EXPECT_EQ(Messages(), (std::vector<int>{183, 186}));
}

// Bytes of no text: seeded, so that every run sees the same file.
std::string RandomBytes(size_t n) {
    // A linear congruential step per byte keeping the top 8 bits of the state; the fixed seed
    // gives the same bytes on every run.
    std::string bytes(n, '\0');
    UInt32 seed = 20261213;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    return bytes;
}

TEST_F(PointListTest, AFileThatHoldsNoRecordOfTheListIsNotRecognised) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        SInt16 format;
    };
    // An empty file gives message 182, and one with bytes but no record of its list gives 187.
    const std::vector<Case> cases = {
        {"an empty CNO list", "empty.cno", "", kOpenAutomatic},
        {"random bytes named CNO", "noise.cno", RandomBytes(300 * 1024), kOpenAutomatic},
        {"NUL bytes named CNO", "zeros.cno", std::string(1 << 20, '\0'), kOpenAutomatic},
        {"words in a coordinate list", "words.cno", "Points of the site\nmeasured in May\n9999\n",
         kOpenAutomatic},
        {"random bytes as a separated list", "noise.txt", RandomBytes(64 * 1024), kOpenSeparatedList},
        {"a separated list of separators", "marks.txt", "#\n#\nEOF\n", kOpenSeparatedList},
        {"a profile list with a title alone", "title.dat", "Wing 12\n\nend\n", kOpenProfileList},
        {"random bytes as a counted profile", "noise.dat", RandomBytes(64 * 1024), kOpenCountedProfileList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        EXPECT_FALSE(Open(c.file, c.bytes, c.format));
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(OpenDocumentList, nullptr); // no empty drawing left behind
        EXPECT_EQ(Messages(), std::vector<int>{c.bytes.empty() ? 182 : 187});
    }
    // One pair is a list; a survey list made of records that are no survey points is not.
    ClearRecordedAlerts();
    // A single valid pair is enough to recognise a list, though it makes no line.
    ASSERT_TRUE(Open("one.cno", "12.5,7\n", kOpenAutomatic));
    EXPECT_TRUE(ListOf(doc->lineHead).empty());
    EXPECT_TRUE(Messages().empty());
    DisposeDocumentRecords(doc);
    // Words stand where the coordinates belong, so neither record is a survey point and the file
    // is not taken as a survey list.
    std::string notPoints = SurveyLine("1", "", "east", "north", "");
    EXPECT_FALSE(Open("survey.txt", Joined({notPoints, notPoints}), kOpenAutomatic));
    EXPECT_EQ(Messages(), std::vector<int>{187});
}

TEST_F(PointListTest, ALineTooLongForTheFormatIsNamedByItsNumberInTheLog) {
    const std::string digits(10000, '1');
    // A file of one long line holds no record: it is no list. Lines skipped are named in the log as the
    // file counts them, long ones among them.
    ClearRecordedAlerts();
    // The one 10000-digit line is skipped and leaves no record, so the file is refused with 187.
    EXPECT_FALSE(Open("line.cno", digits + "\n", kOpenAutomatic));
    EXPECT_EQ(Messages(), (std::vector<int>{187}));
    ASSERT_TRUE(Open("after.cno", Joined({"1,2", digits, digits, "x,y", "3,4"}), kOpenAutomatic));
    EXPECT_NE(Log().find("1 line whose coordinates are no numbers: line 4"), std::string::npos) << Log();
    EXPECT_NE(Log().find("2 lines longer than 255 characters: lines 2, 3"), std::string::npos);
}

// The memory the system reports, one answer after the other, the last one from then on.
std::vector<SInt64> gRoomAnswers;
// Counts the calls, so a test can check the read asked for room exactly twice.
size_t gRoomAsked = 0;
// Returns the next answer, then keeps repeating the last; gRoomAnswers must hold at least one.
SInt64 AnsweredRoom() {
    return gRoomAnswers[std::min(gRoomAsked++, gRoomAnswers.size() - 1)];
}

TEST_F(PointListTest, AReadStopsWithTheMemoryMessageBeforeWhatItWouldMakeDoesNotFit) {
    std::vector<std::vector<float>> triangles(10000, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    std::string pairs;
    for (int i = 0; i < 10000; ++i)
        pairs += std::to_string(i) + "," + std::to_string(i % 3) + "\n";
    const SInt64 megabyte = SInt64(1) << 20;
    struct Case {
        const char* name;
        std::string bytes;
        SInt16 format;
        SInt64 first; // room beyond the reserve at the first look: one block of what the read makes
        size_t made;
    };
    for (const Case& c : std::vector<Case>{{"an STL file", Stl(triangles, -1), kOpenSTL, 2 * megabyte, 4096},
                                           {"a coordinate list", pairs, kOpenCNO, 10 * megabyte, 4095}}) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        gRoomAsked = 0;
        // The first look allows one block beyond the reserve; the second allows a tenth of a
        // megabyte, too little for the next block, so the read stops with message 9.
        gRoomAnswers = {kListMemoryReserve + c.first, kListMemoryReserve + megabyte / 10};
        // Installed for this open only and removed right after it.
        SetMemoryProbeForTesting(AnsweredRoom);
        ASSERT_TRUE(Open("big", c.bytes, c.format));
        SetMemoryProbeForTesting(nullptr);
        EXPECT_EQ(gRoomAsked, 2u);
        // Only the first block is kept: 4096 triangles, or 4095 lines from the coordinate list.
        EXPECT_EQ(ListOf(doc->lineHead).size() + ListOf(doc->polylineHead).size(), c.made);
        EXPECT_EQ(Messages(), std::vector<int>{9});
        EXPECT_NE(Log().find("not enough memory for more"), std::string::npos);
        EXPECT_TRUE(doc->settings->undoOn);
        DisposeDocumentRecords(doc);
    }
}

} // namespace
