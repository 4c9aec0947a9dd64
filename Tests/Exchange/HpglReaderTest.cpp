// The HPGL reader: the commands one by one in a table, the content test, "PE" in both bit modes,
// escape sequences, bad input, the import of a file (messages, undo off), our own output read back,
// and a file written by GNU plotutils.
#include "HpglTestDrawing.h"

#include "Model/DocumentHooks.h"
#include "Platform/DialogManager.h"
#include "View/TextElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
    return buf;
}

// The elements of the drawing, one per line: "L x1,y1 x2,y2 pen type" ("dot" after a point's),
// "A cx,cy r start end pen", "T x,y "text" height angle justification".
std::string Describe(DocWindowRecord* doc) {
    std::string out;
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        out += "L " + Num(l->x1) + "," + Num(l->y1) + " " + Num(l->x2) + "," + Num(l->y2) + " p" +
               std::to_string(l->pen) + " t" + std::to_string(l->lineType) +
               (LineEndMarkKind(l->flags) == kLineMarkDot ? " dot" : "") + "\n";
    for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
        out += "A " + Num(a->cx) + "," + Num(a->cy) + " " + Num(a->radius) + " " + Num(a->startAngle) + " " +
               Num(a->endAngle) + " p" + std::to_string(a->pen) + "\n";
    for (TextRecord* t = doc->textHead->next; t; t = t->next)
        out += "T " + Num(t->x) + "," + Num(t->y) + " \"" + ToStd(t->text) + "\" " + Num(t->textHeight) +
               " " + Num(t->angle) + " j" + std::to_string(t->justification) + "\n";
    return out;
}

// "PE" numbers: sign in bit 0, base 64 (eight-bit) or 32 (seven-bit), least significant digit first.
std::string PE(long v, bool sevenBit = false) {
    unsigned long n = (unsigned long)(std::labs(v)) << 1 | (v < 0 ? 1 : 0);
    std::string out;
    unsigned base = sevenBit ? 32 : 64;
    while (n >= base) {
        out += char(63 + (n % base));
        n /= base;
    }
    out += char((sevenBit ? 95 : 191) + n);
    return out;
}

class HpglReaderTest : public HpglDrawingTest {
  public:
    HPGLReadResult result;
    std::string Read(const std::string& text) {
        Fresh();
        result = HPGLReadResult();
        ParseHPGLCommands(doc, reinterpret_cast<const UInt8*>(text.data()), SInt32(text.size()), false,
                          &result);
        return Describe(doc);
    }
    // The drawing exported to a file of that name and imported again; null when either failed.
    DocWindowRecord* ReadBack(const std::string& name) {
        FSRef file;
        DocWindowRecord* back = nullptr;
        if (FSMakeRef((folder + "/" + name).c_str(), &file) != noErr ||
            ExportHPGL(doc, &file, false) != noErr || !ImportHPGL(&back, &file))
            return nullptr;
        return back;
    }
};

TEST_F(HpglReaderTest, CommandsOfTheTable) {
    const std::pair<std::string, std::string> cases[] = {
        {"IN;SP1;PU0,0;PD4000,0;", "L 0.000,0.000 100.000,0.000 p1 t1\n"},
        {"PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"SP0;PD400,0;SP2;PD400,400;", "L 10.000,0.000 10.000,10.000 p2 t1\n"},
        {"SP12;PD400,0;", "L 0.000,0.000 10.000,0.000 p8 t1\n"},
        {"SP-1;PD400,0;", ""},
        {"SP1;PD400,0,400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"}, // no line of no length
        {"SP1;PA400,400;PR;PD400,0,0,400;",
         "L 10.000,10.000 20.000,10.000 p1 t1\nL 20.000,10.000 20.000,20.000 p1 t1\n"},
        {"SP1;PR400,400;PD;PA0,0;", "L 0.000,0.000 10.000,10.000 p1 t1\n"},
        {"pu400,0;pd800,0;", "L 10.000,0.000 20.000,0.000 p1 t1\n"},
        {"SP1PU400,0PD800,0", "L 10.000,0.000 20.000,0.000 p1 t1\n"}, // a letter ends a command
        {"SP1;PD\r\n400,\r\n0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"SP1;CI400;", ""},
        {"SP1;PA400,400;PD;CI400;", "A 10.000,10.000 10.000 0.000 360.000 p1\n"},
        {"SP1;PU1000,0;PD;AA0,0,90;PD0,0;",
         "L 0.000,0.000 0.000,25.000 p1 t1\nA 0.000,0.000 25.000 0.000 90.000 p1\n"},
        {"SP1;PU1000,0;PD;AA0,0,-90,5;", "A 0.000,0.000 25.000 270.000 0.000 p1\n"},
        {"SP1;PU1000,0;PD;AA0,0,360;", "A 0.000,0.000 25.000 0.000 360.000 p1\n"},
        {"SP1;PU1000,0;AA0,0,90;PD0,0;", "L 0.000,0.000 0.000,25.000 p1 t1\n"}, // pen up: only the move
        {"SP1;LT;PD400,0;LT0;PD800,0;",
         "L 0.000,0.000 10.000,0.000 p1 t1\nL 10.000,0.000 20.000,0.000 p1 t1\n"},
        {"SP1;LT2;PD400,0;LT-3;PD800,0;LT5;PD1200,0;LT7;PD1600,0;LT9;PD2000,0;",
         "L 0.000,0.000 10.000,0.000 p1 t6\nL 10.000,0.000 20.000,0.000 p1 t2\nL 20.000,0.000 30.000,0.000 "
         "p1 t3\n"
         "L 30.000,0.000 40.000,0.000 p1 t4\nL 40.000,0.000 50.000,0.000 p1 t1\n"},
        {"SP1;PA400,800;SI0.2,0.5;LO5;DI0,1;LBAb;c\3;PD800,800;",
         "L 10.000,20.000 20.000,20.000 p1 t1\nT 10.000,20.000 \"Ab;c\" 5.000 90.000 j4\n"},
        {"SP1;LO10;LBx\3;LBy\3", "T 0.000,0.000 \"x\" 5.000 0.000 j6\nT 0.000,0.000 \"y\" 5.000 0.000 j6\n"},
        {"SP1;DT*;LBone*;LBtwo*",
         "T 0.000,0.000 \"one\" 5.000 0.000 j6\nT 0.000,0.000 \"two\" 5.000 0.000 j6\n"},
        {"SP1;DT;LBetx\3;", "T 0.000,0.000 \"etx\" 5.000 0.000 j6\n"},
        {"SP0;LBnone\3;", ""},
        {"SP1;PD400,0;PG;PU0,0;PD400,0;",
         "L 0.000,0.000 10.000,0.000 p1 t1\nL 10.000,0.000 20.000,0.000 p1 t1\n"},
        {"SP1;VS10;XX1,2,3;IP0,0,100,100;SC0,1,0,1;PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"SP3;DF;PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        // A pen put down and lifted where it drew nothing leaves a dot, as on the plotter's paper.
        {"IN;SP1;PA1000,1000;PD;PA1000,1000;PU;PA2000,2000;PD;PU;",
         "L 25.000,25.000 25.000,25.000 p1 t1 dot\nL 50.000,50.000 50.000,50.000 p1 t1 dot\n"},
        {"SP2;PU400,0;PD;SP3;PD400,400;",
         "L 10.000,0.000 10.000,0.000 p2 t1 dot\nL 10.000,0.000 10.000,10.000 p3 t1\n"},
        {"SP1;PA400,0;PD;", "L 10.000,0.000 10.000,0.000 p1 t1 dot\n"}, // down at the end of the file
        {"SP1;PD;PA400,0;PU;PD;PA400,400;PU;",
         "L 0.000,0.000 10.000,0.000 p1 t1\nL 10.000,0.000 10.000,10.000 p1 t1\n"},
        {"SP0;PD;PU;", ""},
    };
    for (const auto& [text, expected] : cases) {
        // Text height from the settings of a new drawing unless "SI" gives one.
        std::string got = Read(text);
        std::string want = expected;
        if (text.find("SI") == std::string::npos && want.find("T ") != std::string::npos) {
            Num(doc->settings->textHeight);
            size_t at;
            while ((at = want.find(" 5.000 0.000 j")) != std::string::npos)
                want.replace(at, 6, " " + Num(doc->settings->textHeight));
        }
        EXPECT_EQ(got, want) << text;
    }
}

TEST(HpglContent, FirstCommandTellsAnHpglFile) {
    const std::pair<std::string, bool> cases[] = {
        {"IN;", true},
        {"DF;", true},
        {"\x03IN;", true},
        {"\r\n;;SP1;", true},
        {"BP;IN;PS10668;", true},
        {"\x1B.(;\x1B.I81;;17:IN;", true},
        {"\x1B%-12345XIN;", true},
        {"OP;IN;", true}, // a plot asking the plotter first
        {"CO\"made elsewhere\";IN;", true},
        {"SC0,100,0,100;PU;", true},
        {"LBtext\3", false},
        {"CI10;", false},
        {"SECTION", false},
        {"", false},
        {"I", false},
    };
    for (const auto& [text, yes] : cases)
        EXPECT_EQ(LooksLikeHPGL(reinterpret_cast<const UInt8*>(text.data()), SInt32(text.size())), yes)
            << text;
}

TEST_F(HpglReaderTest, EncodedPolylinesInBothModes) {
    const std::string eight = "SP1;PE=" + PE(400) + PE(400) + PE(400) + PE(0) + "<" + PE(0) + PE(400) +
                              PE(-400) + PE(0) + ";PD;PR400,0;";
    EXPECT_EQ(Read(eight), "L 10.000,10.000 20.000,10.000 p1 t1\nL 10.000,20.000 20.000,20.000 p1 t1\n"
                           "L 10.000,20.000 20.000,20.000 p1 t1\n"); // the last from "PR"
    // "PE" leaves the pen as it found it: down here, so the "PR" after it draws.
    const std::string seven = "SP1;PD;PE7:" + PE(2, true) + "=" + PE(4000, true) + PE(0, true) +
                              PE(-40000, true) + PE(40, true) + ";PR400,0;";
    EXPECT_EQ(Read(seven), "L -900.000,1.000 100.000,0.000 p2 t1\nL -900.000,1.000 -890.000,1.000 p2 t1\n");
    // A number longer than 27 bits draws nothing.
    std::string overflow =
        "SP1;PE=" + PE(0) + PE(0) + std::string(6, char(63 + 10)) + char(191 + 1) + PE(0) + ";";
    EXPECT_EQ(Read(overflow), "");
    // Cut off in the middle of a number: what came before stays, nothing more.
    EXPECT_EQ(Read("SP1;PE=" + PE(0) + PE(0) + PE(400) + PE(0) + PE(400)),
              "L 0.000,0.000 10.000,0.000 p1 t1\n");
}

TEST_F(HpglReaderTest, EscapeSequencesAreSkipped) {
    const std::string raster = "\x1B*b5W" + std::string("PD999", 5);
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B.(;\x1B.I81;;17:SP1;PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"\x1B.J\x1B%-12345XSP1;PD400,0;\x1B"
         "E",
         "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"SP1;" + raster + "PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"},
        {"SP1;\x1B.NIN;PD400,0;", "L 0.000,0.000 10.000,0.000 p1 t1\n"}, // device control stops at "IN"
        {"SP1;\x1B"
         "E\x1B%0BPD400,0;",
         "L 0.000,0.000 10.000,0.000 p1 t1\n"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Read(text), expected) << text;
}

// Bad input: the read ends or skips with a count, keeps what it read, and never crashes.
// Integers take a path of their own: it must give what the general conversion gives.
TEST_F(HpglReaderTest, NumbersAsTheRunOfDigitsSignsAndPoint) {
    const std::pair<std::string, std::string> cases[] = {
        {"SP1;PD+400,-400;", "L 0.000,0.000 10.000,-10.000 p1 t1\n"},
        {"SP1;PD -0400 , 400.4;", "L -10.000,10.010 0.000,0.000 p1 t1\n"},
        {"SP1;PD-+400,+-400;", "L -10.000,-10.000 0.000,0.000 p1 t1\n"},
        {"SP1;PD-0,400;", "L 0.000,0.000 0.000,10.000 p1 t1\n"},
        {"SP1;PD--400,400;", "L 0.000,0.000 0.000,10.000 p1 t1\n"},  // no number: 0
        {"SP1;PD400-400;", "L 0.000,0.000 0.000,0.000 p1 t1 dot\n"}, // one run: 400, no y
        {"SP1;PD400.,400;", "L 0.000,0.000 10.000,10.000 p1 t1\n"},
        {"SP1;PD000000000000000400,999999999999999;PR0,-999999999999999;",
         "L 0.000,0.000 10.000,24999999999999.977 p1 t1\n"
         "L 10.000,0.000 10.000,24999999999999.977 p1 t1\n"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Read(text), expected) << text;
}

TEST_F(HpglReaderTest, BadInputEndsOrSkipsAndKeepsWhatWasRead) {
    EXPECT_EQ(Read("SP1;PD400,0;\x1B*b99999999W12"), "L 0.000,0.000 10.000,0.000 p1 t1\n");
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(Read("SP1;PD400,0;LBno end"), "L 0.000,0.000 10.000,0.000 p1 t1\nT 10.000,0.000 \"no end\" " +
                                                Num(doc->settings->textHeight) + " 0.000 j6\n");
    EXPECT_TRUE(result.truncated);
    std::string huge =
        "SP1;PD" + std::string(400, '9') + ".5,0;PD400,0;AA0,0," + std::string(400, '9') + ".0;";
    EXPECT_EQ(Read(huge), "L 0.000,0.000 10.000,0.000 p1 t1\n");
    EXPECT_EQ(result.nonFinite, 2);
    EXPECT_EQ(Read("SP1;PD1e999,0;"), "L 0.000,0.000 0.025,24.975 p1 t1\n")
        << "letters are no part of a number";
    for (const std::string& cut :
         {std::string("SP1;PD400,"), std::string("SP"), std::string("S"), std::string("\x1B"),
          std::string("\x1B*b"), std::string("\x1B."), std::string("AA"), std::string("PE"),
          std::string("DT"), std::string("LB")})
        EXPECT_NO_FATAL_FAILURE(Read(cut)) << cut;
    std::string garbage;
    unsigned seed = 7;
    for (int i = 0; i < 20000; ++i)
        garbage += char((seed = seed * 1103515245 + 12345) >> 16);
    Read(garbage);
    SUCCEED();
}

TEST_F(HpglReaderTest, ImportMakesADocumentWithUndoOffAndReportsWhatItLost) {
    std::string path = folder + "/plot.plt";
    std::ofstream(path, std::ios::binary) << "IN;SP2;PU0,0;PD4000,0;PD" << std::string(400, '9') << ".0,0;";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* imported = nullptr;
    ClearRecordedAlerts();
    ASSERT_TRUE(ImportHPGL(&imported, &file));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(Describe(imported), "L 0.000,0.000 100.000,0.000 p2 t1\n");
    EXPECT_EQ(ToStd(imported->drawing->documentName), "plot.plt");
    // Undo and the info rows were off only while reading.
    EXPECT_TRUE(imported->settings->undoOn);
    EXPECT_FALSE(imported->drawing->undo.undoReplaying);
    EXPECT_TRUE(InfoListEnabled);
    ASSERT_EQ(RecordedAlerts().size(), 1u); // the value that was no number
    FSRef missing;
    ASSERT_EQ(FSMakeRef((folder + "/none.plt").c_str(), &missing), noErr);
    DocWindowRecord* none = nullptr;
    EXPECT_FALSE(ImportHPGL(&none, &missing));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(RecordedAlerts().size(), 2u);
}

// After an import the user learns which commands were skipped and how often, that scale commands were
// ignored, and why a drawing came out empty; settings of the plotter itself pass without a word.
TEST_F(HpglReaderTest, ImportSaysWhatItSkippedAndWhyADrawingIsEmpty) {
    const struct {
        const char* name;
        const char* text;
        const char* alert; // none when null
    } cases[] = {
        {"skipped.plt",
         "IN;SP1;SC0,100,0,100;IP0,0,4000,4000;PD400,0;BZ1,2,3,4,5,6;EA10,10;EA20,20;PU;CI100;PD;CI100;RO90;",
         "Some parts of the file \"skipped.plt\" could not be imported: commands not read: BZ 1, CI with the "
         "pen up 1, EA 2; "
         "scale commands ignored (IP 1, RO 1, SC 1): coordinates are read as plotter units, 40 to the "
         "millimetre."},
        {"fills.plt", "IN;SP1;PA400,400;RA800,800;WG100,0,90;",
         "The file \"fills.plt\" holds nothing that could be drawn: commands not read: RA 1, WG 1."},
        {"moves.plt", "IN;SP1;PU400,400;PU800,0;",
         "The file \"moves.plt\" holds nothing that could be drawn: no line, dot, arc, circle or label in it "
         "is drawn with a pen selected and down."},
        {"dots.plt", "IN;SP1;PA1000,1000;PD;PA1000,1000;PU;PA2000,2000;PD;PU;", nullptr},
        {"device.plt", "BP;IN;PS1000,1000;VS10;NP8;PC1,255,0,0;PW;WU0;CA33;SA;SI0.1,0.2;SP1;LBx\3;PG;",
         nullptr},
        // Widths and adaptive or unknown line types cost ink: told; a line type of ours with its own
        // length passes.
        {"ink.plt", "IN;SP1;PW0.5;LT-4,50,1;PD400,0;PW4.0,2;LT12;PD800,0;LT2,4;PD800,400;LT-4;PD0,0;",
         "Some parts of the file \"ink.plt\" could not be imported: pen widths not kept (PW 2): lines take "
         "the widths of the drawing's pens; line types drawn with this program's own patterns (LT-4 2, LT12 "
         "1)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.text;
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ClearRecordedAlerts();
        DocWindowRecord* imported = nullptr;
        ASSERT_TRUE(ImportHPGL(&imported, &file));
        if (c.alert == nullptr) {
            EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
            continue;
        }
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].params[0], c.alert);
    }
    // A report longer than an alert holds: the file's name and whole parts of the list, then where the
    // rest is; what the alert leaves out is in the drawing's log.
    const std::string name = "Instrument panel, second floor, east wing, revision 12.plt";
    std::string text = "IN;SP1;SC0,100,0,100;IP0,0,4000,4000;PD400,0;RO90;";
    for (const char* kind :
         {"AR", "BZ", "EA", "EP", "ER", "EW", "FP", "FT", "PT", "RA", "RR", "WG", "XA", "XB"})
        text += std::string(kind) + "1,2;";
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
    FSRef file;
    ASSERT_EQ(FSMakeRef((folder + "/" + name).c_str(), &file), noErr);
    ClearRecordedAlerts();
    DocWindowRecord* imported = nullptr;
    ASSERT_TRUE(ImportHPGL(&imported, &file));
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    const std::string shown = RecordedAlerts()[0].params[0];
    EXPECT_LE(shown.size(), 255u);
    EXPECT_EQ(
        shown.rfind("Some parts of the file \"" + name + "\" could not be imported: commands not read: ", 0),
        0u)
        << shown;
    const std::string rest = "; the rest is in the drawing's log (Edit > Text Editor\xC9).";
    EXPECT_EQ(shown.compare(shown.size() - rest.size(), rest.size(), rest), 0) << shown;
    EXPECT_NE(
        DocumentLogText(imported).find("scale commands ignored (IP 1, RO 1, SC 1): coordinates are read as "
                                       "plotter units, 40 to the millimetre"),
        std::string::npos)
        << DocumentLogText(imported);
}

// Label bytes are read in the set the file's commands choose and select; without one, as UTF-8 where
// they are, else as ISO 8859-1 (which is also how our own older plots read back).
TEST_F(HpglReaderTest, LabelsReadInTheSetTheFileChooses) {
    const std::pair<std::string, std::string> cases[] = {
        {"SP1;CA277;SA;LBMa\336e \3226\3;", "Ma\u00DFe \u00D86"},
        {"SP1;CS277;LB31\xB3\3;", "31\u00B0"},
        {"SP1;CS14;LBMa\337e \3306\3;", "Ma\u00DFe \u00D86"},
        {"SP1;AD1,14;SA;LB\xB0\3;SS;LB\xC3\xA4\3;", "\u00B0\n\u00E4"},
        {"SP1;LO1;AD39;SA;LB\xB3\3;", "\u00B0"}, // a font defined without its set: Roman-8
        {"SP1;CA33;SA;LB\xC3\x9F\3;", "\u00DF"}, // UTF-8 of our older plots
        {"SP1;LBMa\337e\3;", "Ma\u00DFe"},
        {"SP1;CS277;DF;LB\xB3\3;", "\u00B3"}, // "DF" forgets the set
        {"SP1;CS277;LBa\x85\tb\1\3;", "a\tb"},
    };
    for (const auto& [file, want] : cases) {
        SCOPED_TRACE(file);
        Read(file);
        std::string texts;
        for (TextRecord* t = doc->textHead->next; t; t = t->next)
            texts += (texts.empty() ? "" : "\n") + ToStd(t->text);
        EXPECT_EQ(texts, want);
    }
}

// Texts with the characters of a drawing go out and come back alike in both dialects; those Roman-8
// lacks come back as their stand-ins.
TEST_F(HpglReaderTest, LabelsReadBackAsWritten) {
    for (SInt16 dialect : {0, 1}) {
        SCOPED_TRACE(dialect);
        Fresh();
        HPGLDialect(doc->settings) = dialect;
        const Float64 area[4] = {0, 0, 200, 200};
        std::copy(area, area + 4, doc->settings->hpglArea);
        Text("Ma\u00DFe \u00D86 31\u00B0 \u00B1\u00B5 m\u00B2", 30, 150, 5);
        DocWindowRecord* back = ReadBack("labels.hpgl");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->textHead->next, nullptr);
        EXPECT_EQ(ToStd(back->textHead->next->text), "Ma\u00DFe \u00D86 31\u00B0 \u00B1\u00B5 m2");
    }
}

// Every element of an imported plot lies on layer 1, also after "DF" and "IN" set the defaults again.
TEST_F(HpglReaderTest, ImportedElementsLieOnLayerOne) {
    std::string path = folder + "/layers.plt";
    std::ofstream(path, std::ios::binary) << "SP1;PD400,0;CI200;LBa\3;DF;SP2;PD800,0;IN;SP3;PD800,800;";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* imported = nullptr;
    ASSERT_TRUE(ImportHPGL(&imported, &file));
    std::vector<SInt16> layers;
    for (LineRecord* l = imported->lineHead->next; l; l = l->next)
        layers.push_back(l->layer);
    for (ArcRecord* a = imported->arcHead->next; a; a = a->next)
        layers.push_back(a->layer);
    for (TextRecord* t = imported->textHead->next; t; t = t->next)
        layers.push_back(t->layer);
    EXPECT_EQ(layers, std::vector<SInt16>(5, 1));
}

// Our standard dialect (plotter line types on, scale 1) read back: the same lines, arcs, pens and
// labels, moved by the plot area's lower-left corner, within a plotter unit.
TEST_F(HpglReaderTest, OwnOutputReadsBackMovedByTheAreaCorner) {
    DocSettings* s = doc->settings;
    const Float64 area[4] = {-50, 20, 250, 220};
    std::copy(area, area + 4, s->hpglArea);
    HPGLPlotterLineTypes(s) = 1;
    Line(10, 30, 60, 30, 1, 1);
    Line(10, 40, 60, 90, 2, 3);
    Line(-20, 50, 0, 70, 6, 8);
    Arc(100, 100, 20, 0, 360, 1, 2);
    Arc(150, 100, 15, 30, 200, 1, 2);
    Text("Plan", 30, 150, 5);
    DocWindowRecord* back = ReadBack("own.hpgl");
    ASSERT_NE(back, nullptr);
    const double tolerance = 1.0 / 40;
    std::vector<LineRecord*> lines;
    for (LineRecord* l = back->lineHead->next; l; l = l->next)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u) << Describe(back);
    struct Want {
        double x1, y1, x2, y2;
        SInt16 pen, type;
    };
    const Want want[] = {{60, 10, 110, 10, 1, 1}, {60, 20, 110, 70, 3, 2}, {30, 30, 50, 50, 8, 6}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(lines[i]->x1, want[i].x1, tolerance) << i;
        EXPECT_NEAR(lines[i]->y1, want[i].y1, tolerance) << i;
        EXPECT_NEAR(lines[i]->x2, want[i].x2, tolerance) << i;
        EXPECT_NEAR(lines[i]->y2, want[i].y2, tolerance) << i;
        EXPECT_EQ(lines[i]->pen, want[i].pen) << i;
        EXPECT_EQ(lines[i]->lineType, want[i].type) << i;
    }
    ArcRecord* circle = back->arcHead->next;
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(circle->next, nullptr);
    EXPECT_NEAR(circle->cx, 150, tolerance);
    EXPECT_NEAR(circle->cy, 80, tolerance);
    EXPECT_NEAR(circle->radius, 20, tolerance);
    EXPECT_EQ(circle->startAngle, 0);
    EXPECT_EQ(circle->endAngle, 360);
    EXPECT_EQ(circle->pen, 2);
    ArcRecord* arc = circle->next;
    EXPECT_NEAR(arc->cx, 200, tolerance);
    EXPECT_NEAR(arc->radius, 15, tolerance);
    EXPECT_NEAR(arc->startAngle, 30, 0.1);
    EXPECT_NEAR(arc->endAngle, 200, 0.1);
    TextRecord* text = back->textHead->next;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ToStd(text->text), "Plan");
    EXPECT_NEAR(text->x, 80, tolerance);
    EXPECT_NEAR(text->y, 130, tolerance);
    EXPECT_NEAR(text->textHeight, 5, 0.01);
}

// plotutils' graph writes HP-GL/2 with its own scale ("IP", "SC"), which the reader ignores: one line
// per segment drawn with the pen down.
TEST_F(HpglReaderTest, PlotutilsFileReadsOneLinePerSegment) {
    if (std::system("command -v graph >/dev/null 2>&1") != 0) GTEST_SKIP() << "plotutils not installed";
    std::string path = folder + "/graph.hpgl";
    std::string command = "printf '0 0\\n10 10\\n20 0\\n' | graph -T hpgl > '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LooksLikeHPGL(reinterpret_cast<const UInt8*>(text.data()),
                              SInt32(std::min<size_t>(text.size(), 1024))));
    // The segments in the file: PA pairs while the pen is down, each a move of some length.
    int segments = 0;
    bool down = false;
    long px = 0, py = 0;
    std::stringstream commands(text);
    std::string c;
    while (std::getline(commands, c, ';')) {
        if (c.rfind("PD", 0) == 0) down = true;
        if (c.rfind("PU", 0) == 0) down = false;
        if (c.rfind("PA", 0) != 0 && c.rfind("PD", 0) != 0 && c.rfind("PU", 0) != 0) continue;
        std::stringstream pairs(c.substr(2));
        long x, y;
        char comma;
        while (pairs >> x) {
            if (!(pairs >> comma >> y)) break;
            if (down && (x != px || y != py)) ++segments;
            px = x, py = y;
            pairs >> comma;
        }
    }
    ASSERT_GT(segments, 10);
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    DocWindowRecord* imported = nullptr;
    ASSERT_TRUE(ImportHPGL(&imported, &file));
    int lines = 0;
    for (LineRecord* l = imported->lineHead->next; l; l = l->next)
        ++lines;
    EXPECT_EQ(lines, segments);
}

// Points as plotutils plots them ("PD;PU;" where the pen stands) come in as the drawing's points, one
// where hp2xx draws each dot, and the file is not said to hold nothing.
TEST_F(HpglReaderTest, PlotutilsPointsComeInAsDotsWhereHp2xxDrawsThem) {
    if (std::system("command -v plot >/dev/null 2>&1 && command -v hp2xx >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "plotutils or hp2xx not installed";
    // A metafile of the traditional plot(5) kind: the space, then four points (16-bit, low byte first).
    std::string meta = "s";
    for (int v : {0, 0, 1000, 1000, -1, 100, 100, -1, 200, 300, -1, 400, 150, -1, 900, 800}) {
        if (v == -1) {
            meta += 'p';
            continue;
        }
        meta += char(v & 0xFF);
        meta += char(v >> 8);
    }
    const std::string points = folder + "/points.plot", path = folder + "/points.hpgl";
    std::ofstream(points, std::ios::binary) << meta;
    ASSERT_EQ(std::system(("plot -T hpgl --low-byte-first-input '" + points + "' > '" + path + "'").c_str()),
              0);
    // hp2xx draws each point as a stroke of no length.
    const std::string eps = CommandOutput("hp2xx -q -m eps -f - '" + path + "' 2>/dev/null");
    std::stringstream strokes(eps);
    int peerDots = 0;
    for (std::string line; std::getline(strokes, line);) {
        double x1, y1, x2, y2;
        char m[2], d[2];
        if (std::sscanf(line.c_str(), " %lf %lf %1s %lf %lf %1s", &x1, &y1, m, &x2, &y2, d) == 6 &&
            m[0] == 'M' && d[0] == 'D' && x1 == x2 && y1 == y2)
            ++peerDots;
    }
    EXPECT_EQ(peerDots, 4) << eps;
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ClearRecordedAlerts();
    DocWindowRecord* imported = nullptr;
    ASSERT_TRUE(ImportHPGL(&imported, &file));
    int dots = 0;
    for (LineRecord* l = imported->lineHead->next; l; l = l->next)
        dots += l->x1 == l->x2 && l->y1 == l->y2 && LineEndMarkKind(l->flags) == kLineMarkDot;
    EXPECT_EQ(dots, 4) << Describe(imported);
    // Only the pen widths it sets are told.
    for (const AlertRecord& alert : RecordedAlerts())
        EXPECT_EQ(alert.params[0].find("holds nothing"), std::string::npos) << alert.params[0];
}

} // namespace
