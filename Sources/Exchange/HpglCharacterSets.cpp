// The upper half of Roman-8, the stand-ins for what it lacks, and the decoding of label bytes.
#include "Exchange/HpglCharacterSets.h"

#include <algorithm>
#include <iterator>

namespace {

// Roman-8 0xA0 to 0xFF; 0 where the set has no character.
constexpr char32_t kRoman8[96] = {
    0x00A0, 0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF, 0x00B4, 0x02CB, 0x02C6, 0x00A8,
    0x02DC, 0x00D9, 0x00DB, 0x20A4, 0x00AF, 0x00DD, 0x00FD, 0x00B0, 0x00C7, 0x00E7, 0x00D1, 0x00F1,
    0x00A1, 0x00BF, 0x00A4, 0x00A3, 0x00A5, 0x00A7, 0x0192, 0x00A2, 0x00E2, 0x00EA, 0x00F4, 0x00FB,
    0x00E1, 0x00E9, 0x00F3, 0x00FA, 0x00E0, 0x00E8, 0x00F2, 0x00F9, 0x00E4, 0x00EB, 0x00F6, 0x00FC,
    0x00C5, 0x00EE, 0x00D8, 0x00C6, 0x00E5, 0x00ED, 0x00F8, 0x00E6, 0x00C4, 0x00EC, 0x00D6, 0x00DC,
    0x00C9, 0x00EF, 0x00DF, 0x00D4, 0x00C1, 0x00C3, 0x00E3, 0x00D0, 0x00F0, 0x00CD, 0x00CC, 0x00D3,
    0x00D2, 0x00D5, 0x00F5, 0x0160, 0x0161, 0x00DA, 0x0178, 0x00FF, 0x00DE, 0x00FE, 0x00B7, 0x00B5,
    0x00B6, 0x00BE, 0x2014, 0x00BC, 0x00BD, 0x00AA, 0x00BA, 0x00AB, 0x25A0, 0x00BB, 0x00B1, 0};

// Characters a drawing's texts hold that Roman-8 lacks, by what reads alike on paper.
struct StandIn {
    char32_t c;
    const char* text;
};
constexpr StandIn kStandIns[] = {
    {0x00A0, " "},  {0x00A6, "|"},    {0x00A9, "(C)"},  {0x00AC, "-"},   {0x00AD, "-"},   {0x00AE, "(R)"},
    {0x00B2, "2"},  {0x00B3, "3"},    {0x00B8, ","},    {0x00B9, "1"},   {0x00D7, "x"},   {0x00F7, ":"},
    {0x0152, "OE"}, {0x0153, "oe"},   {0x03BC, "\xF3"}, {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},
    {0x2013, "-"},  {0x2018, "'"},    {0x2019, "'"},    {0x201A, ","},   {0x201C, "\""},  {0x201D, "\""},
    {0x201E, "\""}, {0x2022, "\xF2"}, {0x2026, "..."},  {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},
    {0x2248, "~"},  {0x2260, "/="},   {0x2264, "<="},   {0x2265, ">="},  {0x2300, "\xD2"}};

// Latin Extended-A (U+0100 to U+017F) by its base letters.
constexpr char kLatinA[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
                           "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatinA - 1 == 128);

// The next code point of UTF-8 text; a byte that starts no valid sequence is taken as ISO 8859-1.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
        valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
        ++i;
        return c;
    }
    char32_t v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return v;
}

void AppendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
}

bool Control(char32_t c) {
    return c < 32 && c != '\t';
}

} // namespace

std::string HPGLRoman8FromUTF8(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodePoint(utf8, i);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if (c == 0x00A0) {
            out += ' ';
            continue;
        }
        const char32_t* hit = std::find(std::begin(kRoman8), std::end(kRoman8) - 1, c);
        if (hit != std::end(kRoman8) - 1) {
            out += char(0xA0 + (hit - std::begin(kRoman8)));
            continue;
        }
        auto standIn = std::find_if(std::begin(kStandIns), std::end(kStandIns),
                                    [c](const StandIn& s) { return s.c == c; });
        if (standIn != std::end(kStandIns))
            out += standIn->text;
        else if (c >= 0x100 && c < 0x180)
            out += kLatinA[c - 0x100];
        else if (c >= 0xA0)
            out += '?';
    }
    return out;
}

std::string HPGLLabelToUTF8(const std::string& bytes, SInt32 set) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        char32_t c;
        if (set == kHPGLRoman8) {
            c = b < 0x80 ? b : b < 0xA0 ? 0 : kRoman8[b - 0xA0];
            ++i;
        } else if (set == kHPGLLatin1) {
            c = b;
            ++i;
        } else {
            c = NextCodePoint(bytes, i);
        }
        if (c != 0 && !Control(c)) AppendUTF8(out, c);
    }
    return out;
}
