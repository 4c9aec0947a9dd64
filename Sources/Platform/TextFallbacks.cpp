// The stand-in table and the narrowing into Mac Roman that uses it.
#include "Platform/TextFallbacks.h"

#include "Platform/MacRoman.h"

#include <algorithm>
#include <iterator>

namespace {

// What reads alike on paper and on screen, by code point.
struct StandIn {
    UInt32 c;
    const char* text;
};
constexpr StandIn kStandIns[] = {
    {0x00A0, " "},   {0x00A6, "|"},   {0x00A9, "(C)"},    {0x00AC, "-"},      {0x00AD, "-"},
    {0x00AE, "(R)"}, {0x00B2, "2"},   {0x00B3, "3"},      {0x00B8, ","},      {0x00B9, "1"},
    {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"},    {0x00D7, "x"},      {0x00F7, ":"},
    {0x0152, "OE"},  {0x0153, "oe"},  {0x03BC, "\u00B5"}, {0x2010, "-"},      {0x2011, "-"},
    {0x2012, "-"},   {0x2013, "-"},   {0x2018, "'"},      {0x2019, "'"},      {0x201A, ","},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},     {0x2022, "\u00B7"}, {0x2026, "..."},
    {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},      {0x2248, "~"},      {0x2260, "/="},
    {0x2264, "<="},  {0x2265, ">="},  {0x2300, "\u00D8"}};

// Latin Extended-A (U+0100 to U+017F) by its base letters.
constexpr char kLatinA[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
                           "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatinA - 1 == 128);

bool InMacRoman(UInt32 c) {
    return c < 0x80 || UnicodeToMacRoman(c) != UInt8('?');
}

bool AllInMacRoman(std::string_view s);

} // namespace

UInt32 NextUTF8CodePoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80             ? 1
                       : (c & 0xE0) == 0xC0 ? 2
                       : (c & 0xF0) == 0xE0 ? 3
                       : (c & 0xF8) == 0xF0 ? 4
                                            : 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
        valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
        ++i;
        return c;
    }
    UInt32 v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return v;
}

namespace {
bool AllInMacRoman(std::string_view s) {
    for (size_t k = 0; k < s.size();)
        if (!InMacRoman(NextUTF8CodePoint(s, k))) return false;
    return true;
}
} // namespace

std::string_view CharacterStandIn(UInt32 c) {
    auto hit =
        std::find_if(std::begin(kStandIns), std::end(kStandIns), [c](const StandIn& s) { return s.c == c; });
    if (hit != std::end(kStandIns)) return hit->text;
    if (c >= 0x100 && c < 0x180) return std::string_view(kLatinA + (c - 0x100), 1);
    return {};
}

std::string UTF8ToMacRomanWithStandIns(std::string_view text, std::vector<CharacterNotKept>* notKept) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const UInt32 c = NextUTF8CodePoint(text, i);
        if (InMacRoman(c)) {
            out += char(UnicodeToMacRoman(c));
            continue;
        }
        std::string standIn(CharacterStandIn(c));
        if (standIn.empty() || !AllInMacRoman(standIn)) standIn = "?";
        out += UTF8ToMacRoman(standIn);
        if (notKept == nullptr) continue;
        std::string character(text.substr(at, i - at));
        if (std::none_of(notKept->begin(), notKept->end(),
                         [&character](const CharacterNotKept& n) { return n.character == character; }))
            notKept->push_back({character, standIn});
    }
    return out;
}
