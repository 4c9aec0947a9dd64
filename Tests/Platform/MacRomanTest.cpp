// Mac Roman conversion: every byte value round trip through UTF-16 and UTF-8, and what has no place.
#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

TEST(MacRoman, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    std::u16string utf16 = MacRomanToUTF16(all);
    ASSERT_EQ(utf16.size(), 256u);
    EXPECT_EQ(UTF16ToMacRoman(utf16), all);
    EXPECT_EQ(UTF8ToMacRoman(MacRomanToUTF8(all)), all);

    std::set<char16_t> distinct(utf16.begin(), utf16.end());
    EXPECT_EQ(distinct.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(UInt8(b))), b) << b;
        UniChar u = MacRomanToUnicode(UInt8(b));
        EXPECT_TRUE(u < 0xD800 || u > 0xDFFF) << b; // never half of a surrogate pair
    }
}

TEST(MacRoman, KnownCharacters) {
    struct Case {
        UInt8 byte;
        UniChar unicode;
    } cases[] = {{'A', 'A'},     {0x0D, 0x0D},   {0x80, 0x00C4}, {0x8A, 0x00E4}, {0x9F, 0x00FC},
                 {0xA1, 0x00B0}, {0xA7, 0x00DF}, {0xB5, 0x00B5}, {0xBD, 0x03A9}, {0xCA, 0x00A0},
                 {0xD0, 0x2013}, {0xDB, 0x20AC}, {0xDE, 0xFB01}, {0xF0, 0xF8FF}, {0xFF, 0x02C7}};
    for (const Case& c : cases)
        EXPECT_EQ(MacRomanToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(MacRomanToUTF8("\x80\xA1"), "Ä°");
    EXPECT_EQ(UTF8ToMacRoman("Größe 5°"), "Gr\x9A\xA7"
                                          "e 5\xA1");
}

TEST(MacRoman, WhatMacRomanLacksBecomesAQuestionMark) {
    EXPECT_EQ(UTF8ToMacRoman("日本"), "??");
    EXPECT_EQ(UTF8ToMacRoman("a\xC2\xA4z"), "a?z"); // the currency sign has no place
    EXPECT_EQ(UTF8ToMacRoman("x\xF0\x9F\x98\x80y"), "x?y");
    // Broken UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a surrogate) is read
    // byte by byte as ISO 8859-1, so Latin-1 text comes out right: the C1 controls have no place.
    EXPECT_EQ(UTF8ToMacRoman("\x80"), "?");
    EXPECT_EQ(UTF8ToMacRoman("a\xE2\x82"), "a\x89?");
    EXPECT_EQ(UTF8ToMacRoman("\xC0\xAF"), "\xCB\xF8");
    EXPECT_EQ(UTF8ToMacRoman("\xED\xA0\x80"), "\x92\xCA?");
    EXPECT_EQ(UTF8ToMacRoman("Gr\xF6\xDF"
                             "e"),
              "Gr\x9A\xA7"
              "e");
    EXPECT_EQ(UTF16ToMacRoman(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(UTF16ToMacRoman(std::u16string(1, char16_t(0xDC00))), "?");
    EXPECT_EQ(UnicodeToMacRoman(0x110000), '?');
}

TEST(MacRoman, LengthPrefixedStrings) {
    EXPECT_EQ(PStrToUTF8(PStr("\x8A\x9A\x9F")), "äöü");
    Str31 s;
    UTF8ToPStr("Maße", s, 31);
    EXPECT_EQ(ToStd(s), "Ma\xA7"
                        "e");
    UTF8ToPStr(std::string(40, 'x'), s, 31);
    EXPECT_EQ(s[0], 31);
}

// Names kept in Mac Roman take a readable stand-in for what it lacks, from the table the plotter's
// labels use too, and say which characters they could not keep.
TEST(MacRoman, StandInsForWhatMacRomanLacks) {
    std::vector<CharacterNotKept> notKept;
    EXPECT_EQ(UTF8ToMacRomanWithStandIns("Raum m\xC2\xB2 m\xC2\xB3 \xC2\xBD \xC5\x81\xC3\xB3"
                                         "d\xC5\xBA \xF0\x9F\x9A\xAA \xE2\x82\xAC \xC3\xBC m\xC2\xB2",
                                         &notKept),
              "Raum m2 m3 1/2 L\x97"
              "dz ? \xDB \x9F m2");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"\xC2\xB2", "2"}, {"\xC2\xB3", "3"}, {"\xC2\xBD", "1/2"},
        {"\xC5\x81", "L"}, {"\xC5\xBA", "z"}, {"\xF0\x9F\x9A\xAA", "?"}};
    ASSERT_EQ(notKept.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notKept[i].character, expected[i].first) << i;
        EXPECT_EQ(notKept[i].standIn, expected[i].second) << i;
    }
    // A stand-in is taken only where the set has all of it: the micro sign for the Greek mu.
    EXPECT_EQ(CharacterStandIn(0x03BC), "\u00B5");
    EXPECT_EQ(UTF8ToMacRomanWithStandIns("5 \xCE\xBCm"), "5 \xB5m");
    EXPECT_EQ(UTF8ToMacRomanWithStandIns("plain"), "plain");
}

// The one decoder of UTF-8: a byte that starts no valid sequence is taken alone, as its ISO 8859-1
// character, and marks the text as broken.
TEST(MacRoman, UTF8DecoderTakesABrokenByteAlone) {
    const struct {
        std::string bytes;
        std::vector<UInt32> points;
        std::vector<bool> broken;
    } cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}, {false, false}},
        {"\xF0\x9F\x98\x80", {0x1F600}, {false}},
        {"\xE9t\xE9", {0xE9, 't', 0xE9}, {true, false, true}},                    // Latin-1
        {"\xE2\x82", {0xE2, 0x82}, {true, true}},                                 // cut short
        {"\xC0\xAF", {0xC0, 0xAF}, {true, true}},                                 // overlong
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}, {true, true, true}},                 // a surrogate
        {"\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}, {true, true, true, true}}, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        std::vector<UInt32> points;
        std::vector<bool> broken;
        for (size_t i = 0; i < c.bytes.size();) {
            bool b = false;
            points.push_back(NextUTF8CodePoint(c.bytes, i, &b));
            broken.push_back(b);
        }
        EXPECT_EQ(points, c.points) << c.bytes;
        EXPECT_EQ(broken, c.broken) << c.bytes;
    }
}

// Cyrillic and Greek names take Latin letters, a word in capitals all of them; Latin letters that
// Mac Roman lacks take their base letters, and what Mac Roman has (Ω, π) stays.
TEST(MacRoman, ScriptsTakeLatinLettersAsStandIns) {
    const struct {
        const char* utf8;
        const char* macRoman;
    } cases[] = {
        {"Фундамент", "Fundament"}, {"ИИ27001", "II27001"}, {"Щит", "Shchit"},     {"ЩИТ", "SHCHIT"},
        {"ОБЩ 2", "OBSHCH 2"},      {"Жёлтый", "Zheltyy"},  {"Об'єкт", "Ob'yekt"}, {"Κτίριο Β", "Ktirio V"},
        {"Ω π", "\xBD \xB9"},       {"Ðý Þ", "Dy Th"},      {"Ось", "Os'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8ToMacRomanWithStandIns(c.utf8), c.macRoman) << c.utf8;
}
