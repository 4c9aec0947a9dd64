// The DXF colour palette, the code pages for reading and writing, and the decoding of DXF texts.
#include "Exchange/DxfCodePages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A thin wrapper so the cases below read as input and expected output; it passes the pages and
// text straight to DecodeDXFText.
std::string Decoded(const DXFCodePages& pages, const std::string& text) {
    return DecodeDXFText(pages, text);
}

// The palette is 256 entries indexed by colour number; colour 7 and 255 come back black, and
// colour 8 is a grey of 128 scaled to 16 bits by 257 (128 * 257 = 32896).
TEST(DxfPalette, BundleFileGivesTheColourIndexWithWhiteAsBlack) {
    RGBColor palette[256];
    // A marker value in entry 0, checked at the end to show the loader leaves that entry alone.
    palette[0] = RGBColor{1, 2, 3};
    ASSERT_TRUE(LoadACIPalette(palette));
    struct Case {
        int n;
        RGBColor rgb;
    } cases[] = {
        {1, {65535, 0, 0}},
        {2, {65535, 65535, 0}},
        {5, {0, 0, 65535}},
        {7, {0, 0, 0}},
        {8, {128 * 257, 128 * 257, 128 * 257}},
        {255, {0, 0, 0}},
        {10, {65535, 0, 0}},
    };
    for (const Case& c : cases) {
        // Tags each failed expectation with the colour number, so a wrong channel names its entry.
        SCOPED_TRACE(c.n);
        EXPECT_EQ(palette[c.n].red, c.rgb.red);
        EXPECT_EQ(palette[c.n].green, c.rgb.green);
        EXPECT_EQ(palette[c.n].blue, c.rgb.blue);
    }
    EXPECT_EQ(palette[0].red, 1); // entry 0 belongs to the caller
}

// Import preferences map to a table index and export preferences to a code page; the cases show
// out-of-range values (15, 0x7FFF, 0xFFFFFFFF, 0x80000000) all landing on 6, and 0x10005 giving 5.
TEST(DxfCodePages, PreferenceIsClampedBeforeItIndexesATable) {
    const std::pair<UInt32, UInt16> importCases[] = {{0, 0},       {13, 13},        {14, 11},   {15, 6},
                                                     {0x10005, 5}, {0xFFFFFFFF, 6}, {0x7FFF, 6}};
    for (auto [pref, index] : importCases)
        EXPECT_EQ(ImportCodePageIndex(pref), index) << pref;
    const std::pair<UInt32, UInt32> exportCases[] = {{0, 0}, {14, 14}, {15, 6}, {0x80000000u, 6}};
    for (auto [pref, page] : exportCases)
        EXPECT_EQ(ExportCodePage(pref), page) << pref;

    DXFCodePages pages;
    // Loading with an out-of-range preference must still succeed and leave index 6, whose table
    // decodes 0xE1 as ß.
    ASSERT_TRUE(LoadCodePageTables(pages, 0xFFFFFFFF));
    EXPECT_EQ(pages.index, 6);
    EXPECT_EQ(Decoded(pages, "\xE1"), "\xC3\x9F"); // ß of dos861
}

TEST(DxfCodePages, HeaderNamesSelectTheirCodePage) {
    DXFCodePages pages;
    ASSERT_TRUE(LoadCodePageTables(pages, kDXFDefaultCodePage));
    // Names match only exactly: upper case, a leading blank and an unknown Windows page are each
    // refused, and the index and Windows page stay as loaded.
    EXPECT_FALSE(SelectDXFCodePage(pages, PStr("DOS850")));
    EXPECT_FALSE(SelectDXFCodePage(pages, PStr(" dos850")));
    EXPECT_FALSE(SelectDXFCodePage(pages, PStr("ANSI_1259")));
    EXPECT_EQ(pages.index, 6);
    EXPECT_TRUE(pages.system.empty());
    // Each table name selects its index; "mac" and "mac-roman" both select 13.
    const std::pair<const char*, UInt16> names[] = {{"dos437", 0}, {"dos850", 1},     {"dos869", 10},
                                                    {"iso-1", 11}, {"iso8859-2", 12}, {"mac-roman", 13},
                                                    {"mac", 13}};
    for (auto [name, index] : names) {
        EXPECT_TRUE(SelectDXFCodePage(pages, PStr(name)));
        EXPECT_EQ(pages.index, index) << name;
    }
    // The Windows code pages of R12 to R2004 files, in any case.
    const std::pair<const char*, const char*> windows[] = {
        {"ANSI_1252", "Gr\xFC\xDF"
                      "e \xB0"},
        {"ansi_1250", "\x9E\xE1\xEA"},
        {"ANSI_1251", "\xCC\xE8\xF0"},
        {"ANSI_1253", "\xE1\xE2\xE3"},
        {"ANSI_932", "\x93\xFA\x96\x7B"},
        {"ANSI_936", "\xD6\xD0\xCE\xC4"},
        {"ANSI_949", "\xC7\xD1\xB1\xDB"},
        {"ANSI_950", "\xA4\xA4\xA4\xE5"},
        {"ANSI_874", "\xA1\xA2"},
    };
    const char* expected[] = {"Grüße °", "žáę", "Мир", "αβγ", "日本", "中文", "한글", "中文", "กข"};
    // windows[k] is checked against expected[k], so the two arrays must stay in the same order.
    for (size_t k = 0; k < std::size(windows); ++k) {
        EXPECT_TRUE(SelectDXFCodePage(pages, PStr(windows[k].first)));
        EXPECT_EQ(Decoded(pages, windows[k].second), expected[k]) << windows[k].first;
    }
    // A table's name takes the table back.
    EXPECT_TRUE(SelectDXFCodePage(pages, PStr("dos850")));
    // Selecting a table name after a Windows page makes 0xE1 decode through the dos850 table
    // again.
    EXPECT_EQ(Decoded(pages, "\xE1"), "ß");
    // R2007 and later are UTF-8 whatever they name; a stray byte reads as ISO 8859-1, "?" where that
    // has no character.
    pages.utf8 = true;
    // With utf8 set, valid UTF-8 passes through unchanged, and a lone 0xC3 at the end becomes Ã
    // rather than being dropped.
    EXPECT_EQ(Decoded(pages, "OBLIQUE 15°"), "OBLIQUE 15°");
    EXPECT_EQ(Decoded(pages, "a\xC3"), "aÃ");
    EXPECT_EQ(Decoded(pages, "\xE4x\x85"), "äx?");
}

TEST(DxfCodePages, DecodingTextsIntoUtf8) {
    DXFCodePages pages;
    // Index 1 is dos850, as the name cases above show, so 0xE1 decodes to ß and 0x81 to ü.
    ASSERT_TRUE(LoadCodePageTables(pages, 1)); // dos850
    const std::pair<std::string, std::string> cases[] = {
        {"\\fArial|b0;\\H2.5;Ma\xE1", "Maß"},
        {"\\fArial|b0;\\H2.5", "\\fArial|b0;\\H2.5"},
        {"\\fArial|b0;Text", "\\fArial|b0;Text"},
        {"%%c50", "Ø50"},
        {"45%%d %%p0.1", "45° ±0.1"},
        {"%%uA%%u%%oB", "AB"},
        {"100%%%", "100%"},
        {"%%065BC", "ABC"},
        {"%%225x", "ßx"}, // a numbered code is a byte of the file's code page
        {"a%%000b", "ab"},
        {"a%%999b", "ab"},
        {"ab%%", "ab%%"},
        {"%%9", "%%9"},
        {"%%x12y", "%%x12y"},
        {"\\U+FF21\\U+FF42", "Ab"},
        {"\\U+FF10\\U+FF1A\\U+FF20", "0:@"},
        {"\\U+00e4!", "ä!"},
        {"x\\U+4E2Dy", "x中y"},
        {"\\U+D83D\\U+DE00", "\xF0\x9F\x98\x80"}, // a pair of escapes for one character
        {"x\\U+0000y", "xy"},
        {"\\U+00", "\\U+00"},
        {"\\U+00zz", "\\U+00zz"},
        {"\\M+193FA\\M+5D6D0", "\xE6\x97\xA5\xE4\xB8\xAD"}, // 日 in 932, 中 in 936
        {"\x81", "ü"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Decoded(pages, in), out) << in;

    // Default pages have no table, so 0xE1 gives "?", while "%%%" still gives "%".
    DXFCodePages none; // tables absent: upper bytes have no character
    EXPECT_EQ(Decoded(none, "Ma\xE1%%%"), "Ma?%");
}

TEST(DxfCodePages, MTextFormattingLeavesThePlainText) {
    DXFCodePages pages;
    // UTF-8 mode is set so no code page table has to be loaded for the formatting cases.
    pages.utf8 = true;
    const std::pair<std::string, std::string> cases[] = {
        {"\\pxi0,qj;{\\A1;Plain}", "Plain"},
        {"One\\PTwo", "One\nTwo"},
        {"{\\fArial|b1|i0|c0|p34;Bold} {\\H2.5x;\\C1;red}", "Bold red"},
        {"\\W0.8;\\Q15;\\T1.1;narrow", "narrow"},
        {"\\LUnder\\l \\OOver\\o \\KStrike\\k", "Under Over Strike"},
        {"a\\~b", "a b"},
        {"1\\S1^2; 3\\S3/4; \\S5#8;", "11/2 33/4 5/8"},
        {"\\S+0.1^ -0.2;", "+0.1/-0.2"},
        {"\\\\ \\{x\\}", "\\ {x}"},
        {"%%d\\U+00B0", "°°"},
        {"\\H2.5", ""}, // a code cut off by the end
        // control characters in caret form: a tab as blanks, line ends as one break, "^ " the caret
        {"Pos^INr", "Pos    Nr"},
        {"a^Jb^M^Jc^Md", "a\nb\nc\nd"},
        {"x^ 2 ^", "x^2 ^"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeDXFMText(pages, in), out) << in;
}

TEST(DxfCodePages, NamesDecodeEscapesAndBlankControls) {
    DXFCodePages pages;
    // Index 0 is dos437; in a name the control byte 0x01 becomes a blank.
    ASSERT_TRUE(LoadCodePageTables(pages, 0)); // dos437
    EXPECT_EQ(DecodeDXFName(pages, "\x81"
                                   "ber\x01\x84\xE1"),
              "über äß");
    EXPECT_EQ(DecodeDXFName(pages, "W\\U+00E4nde"), "Wände");
    // Each 0xB0 decodes to three UTF-8 bytes, so 200 of them (600 bytes) are cut to 85 characters,
    // 255 bytes.
    EXPECT_EQ(DecodeDXFName(pages, std::string(200, '\xB0')).size(), 255u); // three bytes each
    // Each 0x81 is ü, two bytes; 255 would split one, so the cut stops at 127 characters, 254
    // bytes, ending on ü's second byte 0xBC.
    std::string two = DecodeDXFName(pages, std::string(200, '\x81'));       // never half a character
    EXPECT_EQ(two.size(), 254u);
    EXPECT_EQ(UInt8(two.back()), 0xBC);
}

TEST(DxfCodePages, EncoderWritesTheCodePageAndEscapesTheRest) {
    DXFTextEncoder dos850, ansi, ascii;
    ASSERT_TRUE(LoadDXFTextEncoder(dos850, 1));
    ASSERT_TRUE(LoadDXFTextEncoder(ansi, 14));
    // The encoder loaded with -1 writes every non-ASCII character as a \U+ escape, as the ascii
    // cases show.
    ASSERT_TRUE(LoadDXFTextEncoder(ascii, -1));
    EXPECT_EQ(EncodeDXFText("100%", dos850), "100%%%");
    EXPECT_EQ(EncodeDXFText("Maß", dos850), "Ma\xE1");
    EXPECT_EQ(EncodeDXFText("Grüße €", ansi), "Gr\xFC\xDF"
                                              "e \x80");
    EXPECT_EQ(EncodeDXFText("Grüße", ascii), "Gr\\U+00FC\\U+00DFe");
    EXPECT_EQ(EncodeDXFText("Ω中", ansi), "\\U+03A9\\U+4E2D");
    // A character beyond U+FFFF is written as two escapes, the reverse of the pair decoded above.
    EXPECT_EQ(EncodeDXFText("\xF0\x9F\x98\x80", ascii), "\\U+D83D\\U+DE00");
    // Tab, DEL and U+0085 are each replaced by one "?".
    EXPECT_EQ(EncodeDXFText("a\tb\x7F\xC2\x85", dos850), "a?b??"); // controls, C1 among them
    // 100 percent signs would encode to 300 bytes; the result stops at 85 whole "%%%" escapes, 255
    // bytes.
    EXPECT_EQ(EncodeDXFText(std::string(100, '%'), ascii).size(), 255u);
    // Cut whole: never inside an escape.
    std::string cut = EncodeDXFText(std::string(40, 'x') + std::string(40, '\xCE'), ascii);
    // Only the bound is checked here; the cut must fall between escapes, not inside one.
    EXPECT_LE(cut.size(), 255u);
    // Every byte each code page gives a character comes back as that byte.
    DXFCodePages pages;
    ASSERT_TRUE(LoadCodePageTables(pages, 0));
    int mapped = 0;
    // Round trip over every code page: pages 0 to 13 decode through their table index, page 14
    // through the ANSI_1252 name.
    for (SInt32 page = 0; page <= 14; ++page) {
        DXFTextEncoder e;
        ASSERT_TRUE(LoadDXFTextEncoder(e, page));
        if (page < 14) {
            pages.index = UInt16(page);
        } else {
            ASSERT_TRUE(SelectDXFCodePage(pages, PStr("ANSI_1252")));
        }
        for (int b = 128; b < 256; ++b) {
            std::string byte(1, char(b));
            std::string text = Decoded(pages, byte);
            // Bytes the page gives no character decode to "?" and are left out of the round trip.
            if (text == "?") continue;
            ++mapped;
            EXPECT_EQ(EncodeDXFText(text, e), byte) << page << " " << b;
        }
        // Drops the Windows page chosen by name before the next pass.
        pages.system.clear();
    }
    // More than 1536 mapped bytes over the fifteen pages, so most upper bytes must have a
    // character.
    EXPECT_GT(mapped, 128 * 12);
}

} // namespace
