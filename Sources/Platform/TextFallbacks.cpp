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
    {0x00A0, " "},   {0x00A6, "|"},   {0x00A9, "(C)"}, {0x00AC, "-"},      {0x00AD, "-"},
    {0x00AE, "(R)"}, {0x00B2, "2"},   {0x00B3, "3"},   {0x00B8, ","},      {0x00B9, "1"},
    {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x00D7, "x"},      {0x00F7, ":"},
    {0x00B5, "u"},   {0x00C6, "AE"},  {0x00DE, "Th"},  {0x00DF, "ss"},     {0x00E6, "ae"},
    {0x00FE, "th"},  {0x0152, "OE"},  {0x0153, "oe"},  {0x03BC, "\u00B5"}, {0x2010, "-"},
    {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2018, "'"},      {0x2019, "'"},
    {0x201A, ","},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},     {0x2022, "\u00B7"},
    {0x2026, "..."}, {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},      {0x2248, "~"},
    {0x2260, "/="},  {0x2264, "<="},  {0x2265, ">="},  {0x2300, "\u00D8"}};

// Latin-1's letters (U+00C0 to U+00FF) and Latin Extended-A (U+0100 to U+017F) by their base letters;
// "_" where the table above holds more than one letter.
constexpr char kLatin1[] = "AAAAAA_CEEEEIIIIDNOOOOO_OUUUUY__aaaaaa_ceeeeiiiidnooooo_ouuuuy_y";
constexpr char kLatinA[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
                           "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatin1 - 1 == 64 && sizeof kLatinA - 1 == 128);

// Cyrillic (U+0400 to U+045F) and Greek (U+0386 to U+03CE) in Latin letters, as names are commonly
// spelt in them; null where the script has no letter.
constexpr const char* kCyrillic[96] = {
    "E", "E", "Dj", "Gj", "Ye", "Dz", "I",  "Yi", "J",  "Lj",   "Nj", "C", "Kj", "I", "U",  "Dz",
    "A", "B", "V",  "G",  "D",  "E",  "Zh", "Z",  "I",  "Y",    "K",  "L", "M",  "N", "O",  "P",
    "R", "S", "T",  "U",  "F",  "Kh", "Ts", "Ch", "Sh", "Shch", "\"", "Y", "'",  "E", "Yu", "Ya",
    "a", "b", "v",  "g",  "d",  "e",  "zh", "z",  "i",  "y",    "k",  "l", "m",  "n", "o",  "p",
    "r", "s", "t",  "u",  "f",  "kh", "ts", "ch", "sh", "shch", "\"", "y", "'",  "e", "yu", "ya",
    "e", "e", "dj", "gj", "ye", "dz", "i",  "yi", "j",  "lj",   "nj", "c", "kj", "i", "u",  "dz"};
constexpr const char* kGreek[73] = {
    "A", nullptr, "E",     "I", "I", nullptr, "O", nullptr, "Y",  "O", "i",                      // U+0386
    "A", "V",     "G",     "D", "E", "Z",     "I", "Th",    "I",  "K", "L", "M", "N", "X", "O",  // U+0391
    "P", "R",     nullptr, "S", "T", "Y",     "F", "Ch",    "Ps", "O", "I", "Y",                 // U+03A0
    "a", "e",     "i",     "i", "y",                                                             // U+03AC
    "a", "v",     "g",     "d", "e", "z",     "i", "th",    "i",  "k", "l", "m", "n", "x", "o",  // U+03B1
    "p", "r",     "s",     "s", "t", "y",     "f", "ch",    "ps", "o", "i", "y", "o", "y", "o"}; // U+03C0

bool InMacRoman(UInt32 c) {
    return c < 0x80 || UnicodeToMacRoman(c) != UInt8('?');
}

bool AllInMacRoman(std::string_view s) {
    for (size_t k = 0; k < s.size();)
        if (!InMacRoman(NextUTF8CodePoint(s, k))) return false;
    return true;
}

// A capital letter, as its own ASCII letter or the first letter of its stand-in tells.
bool Capital(UInt32 c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    const std::string_view s = CharacterStandIn(c);
    return !s.empty() && s[0] >= 'A' && s[0] <= 'Z';
}
bool Letter(UInt32 c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const std::string_view s = CharacterStandIn(c);
    return !s.empty() && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// A capital's stand-in of several letters ("Zh", "Shch") is written in capitals inside a word in
// capitals: the letter after it, or at the word's end the one before it, is a capital.
std::string CasedStandIn(std::string standIn, std::string_view text, size_t at, size_t after) {
    if (standIn.size() < 2 || !(standIn[0] >= 'A' && standIn[0] <= 'Z') ||
        !(standIn[1] >= 'a' && standIn[1] <= 'z'))
        return standIn;
    bool capitals = false;
    size_t next = after;
    const UInt32 following = next < text.size() ? NextUTF8CodePoint(text, next) : 0;
    if (Letter(following)) {
        capitals = Capital(following);
    } else if (at > 0) {
        size_t before = at - 1;
        while (before > 0 && (UInt8(text[before]) & 0xC0) == 0x80)
            --before;
        size_t k = before;
        capitals = Capital(NextUTF8CodePoint(text, k));
    }
    if (capitals)
        for (char& ch : standIn)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return standIn;
}

} // namespace

std::string_view CharacterStandIn(UInt32 c) {
    auto hit =
        std::find_if(std::begin(kStandIns), std::end(kStandIns), [c](const StandIn& s) { return s.c == c; });
    if (hit != std::end(kStandIns)) return hit->text;
    if (c >= 0xC0 && c < 0x100) return std::string_view(kLatin1 + (c - 0xC0), 1);
    if (c >= 0x100 && c < 0x180) return std::string_view(kLatinA + (c - 0x100), 1);
    const char* text = nullptr;
    if (c >= 0x400 && c < 0x460) text = kCyrillic[c - 0x400];
    if (c == 0x490 || c == 0x491) text = c == 0x490 ? "G" : "g";
    if (c >= 0x386 && c < 0x386 + std::size(kGreek)) text = kGreek[c - 0x386];
    return text != nullptr ? std::string_view(text) : std::string_view();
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
        std::string standIn = CasedStandIn(std::string(CharacterStandIn(c)), text, at, i);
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
