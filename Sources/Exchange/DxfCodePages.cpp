// The DXF colour palette and code-page tables, read from the bundle texts, and the decoding of DXF
// strings with them.
#include "Exchange/DxfCodePages.h"

#include "Other/BundleFiles.h"
#include "Model/SharedUtilities.h"
#include "Other/NumberFormat.h"
#include "Platform/MacRoman.h"
#include "Platform/PointerBlocks.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// The whole bundle text, or empty when it cannot be read.
std::vector<unsigned char> BundleBytes(SInt16 number) {
    Ptr text = nullptr;
    Size length = 0;
    std::vector<unsigned char> bytes;
    // The text is copied into the vector and the bundle's block is released, so callers have
    // nothing to dispose.
    if (!ReadBundleText(number, &text, &length) || !text) return bytes;
    bytes.assign(reinterpret_cast<unsigned char*>(text), reinterpret_cast<unsigned char*>(text) + length);
    DisposePtr(text);
    return bytes;
}

// The 128 rows of 15 numbers of the code-page file, row by row; false when the file is short.
Boolean ReadCodePageRows(std::vector<UInt32>& values) {
    std::vector<unsigned char> bytes = BundleBytes(kDXFCodePageBundleText);
    if (bytes.empty()) return false;
    values.clear();
    values.reserve(128 * 15);
    size_t i = 0;
    // Only upper-case hex digits form numbers; any other byte, lower-case letters included,
    // separates them, so "00C7" gives 0xC7. Reading stops after 1920 values.
    while (i < bytes.size() && values.size() < 128 * 15) {
        auto digit = [](unsigned char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (digit(bytes[i]) < 0) {
            ++i;
            continue;
        }
        UInt32 v = 0;
        while (i < bytes.size() && digit(bytes[i]) >= 0) {
            // Each number keeps only its low 24 bits, so an over-long run cannot overflow.
            v = ((v << 4) | static_cast<UInt32>(digit(bytes[i]))) & 0xFFFFFF;
            ++i;
        }
        values.push_back(v);
    }
    return values.size() == 128 * 15;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The character a table entry stands for; 0 for none (the file's private marks of undefined bytes).
UInt32 TableCharacter(const DXFCodePageEntry& e) {
    // A one-byte entry is a Mac Roman byte mapped to Unicode. A two-byte entry is the 16-bit value
    // itself, first byte high, so 0x20, 0xAC gives U+20AC.
    if (e.count == 1) return MacRomanToUnicode(e.first);
    if (e.count != 2) return 0;
    UInt32 cp = (UInt32(e.first) << 8) | e.second;
    return cp >= 0xF000 && cp <= 0xF0FF ? 0 : cp;
}

// Bytes of a Windows code page through the system's converter, one open converter kept.
std::string SystemBytesToUtf8(const std::string& name, std::string_view bytes) {
    // The converter is static and reopened only when the code-page name changes. A failed open is
    // kept too, so later calls with that name keep ASCII and turn other bytes into '?'.
    static std::string openName;
    static iconv_t converter = reinterpret_cast<iconv_t>(-1);
    if (openName != name) {
        if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
        converter = iconv_open("UTF-8", name.c_str());
        openName = name;
    }
    std::string out;
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (char c : bytes)
            out += UInt8(c) < 0x80 ? c : '?';
        return out;
    }
    // Resets the converter's shift state so that one call's input cannot affect the next.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    char* from = in.data();
    size_t left = in.size();
    char buffer[1024];
    // E2BIG only means the 1024-byte buffer is full: what was converted is appended and the loop
    // goes on. Any other failure costs one input byte, written as '?', and resets the converter.
    while (left > 0) {
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(converter, &from, &left, &to, &room);
        out.append(buffer, size_t(to - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte without a character, or a sequence cut off at the end.
            out += '?';
            ++from, --left;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// The code pages of the "\M+n" escapes by n.
const char* const kMultibytePages[] = {nullptr, "CP932", "BIG5", "CP949", "JOHAB", "GBK"};

// Checks there is room for four digits before reading them; Hex4 relies on this test having
// passed.
bool IsHex4(std::string_view s, size_t at) {
    if (at + 4 > s.size()) return false;
    for (size_t k = 0; k < 4; ++k)
        if (HexValue(s[at + k]) < 0) return false;
    return true;
}

UInt32 Hex4(std::string_view s, size_t at) {
    UInt32 v = 0;
    for (size_t k = 0; k < 4; ++k)
        v = (v << 4) | UInt32(HexValue(s[at + k]));
    return v;
}

// "\U+XXXX" (a pair of them for a character beyond the first 65536) or "\M+nXXXX" at i: appends
// the character and moves i past the escape; false when no escape stands there.
bool TakeEscape(std::string_view s, size_t& i, std::string& out) {
    // A backslash, a letter and a '+' must all lie inside s before anything else is read.
    if (i + 2 >= s.size() || s[i] != '\\' || s[i + 2] != '+') return false;
    if (s[i + 1] == 'U' && IsHex4(s, i + 3)) {
        UInt32 cp = Hex4(s, i + 3);
        i += 7;
        // A high surrogate followed by an escaped low surrogate is combined: D83D then DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An unpaired surrogate becomes '?', and U+0000
        // adds nothing.
        if (cp >= 0xD800 && cp <= 0xDBFF && s.substr(i, 3) == "\\U+" && IsHex4(s, i + 3)) {
            UInt32 low = Hex4(s, i + 3);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 7;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        // The full-width forms some programs write for ASCII.
        if (cp >= 0xFF10 && cp <= 0xFF20)
            out += char('0' + (cp - 0xFF10));
        else if (cp >= 0xFF21 && cp <= 0xFF3A)
            out += char('A' + (cp - 0xFF21));
        else if (cp >= 0xFF41 && cp <= 0xFF5A)
            out += char('a' + (cp - 0xFF41));
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            out += '?';
        else if (cp != 0)
            AppendUTF8CodePoint(out, cp);
        return true;
    }
    // The digit n from 1 to 5 picks a code page in kMultibytePages. The four hex digits are two
    // bytes, high first, decoded together, and the escape spans 8 characters.
    if (s[i + 1] == 'M' && i + 3 < s.size() && s[i + 3] >= '1' && s[i + 3] <= '5' && IsHex4(s, i + 4)) {
        UInt32 v = Hex4(s, i + 4);
        const char twoBytes[2] = {char(v >> 8), char(v & 0xFF)};
        out += SystemBytesToUtf8(kMultibytePages[s[i + 3] - '0'], std::string_view(twoBytes, 2));
        i += 8;
        return true;
    }
    return false;
}

// "%%" control codes at i; false when none stands there (the "%%" is then kept as written).
bool TakeControlCode(const DXFCodePages& pages, std::string_view s, size_t& i, std::string& out) {
    // A "%%" at the very end of s, with no code character after it, is not taken.
    if (i + 2 >= s.size() || s[i] != '%' || s[i + 1] != '%') return false;
    char code = s[i + 2];
    switch (code) {
    case 'o':
    case 'O':
    case 'u':
    case 'U': // over- and underline switches
        i += 3;
        return true;
    case 'd':
    case 'D':
        out += "\xC2\xB0"; // degree sign
        i += 3;
        return true;
    case 'p':
    case 'P':
        out += "\xC2\xB1"; // plus-minus
        i += 3;
        return true;
    case 'c':
    case 'C':
        out += "\xC3\x98"; // diameter
        i += 3;
        return true;
    case '%':
        out += '%';
        i += 3;
        return true;
    default:
        break;
    }
    // Three digits follow. "%%176" decodes byte 176 of the file's code page through
    // DXFBytesToUtf8, 127 to 129 give the signs, and 0 or values above 255 are consumed without
    // output.
    if (i + 4 < s.size() && std::isdigit(UInt8(s[i + 2])) && std::isdigit(UInt8(s[i + 3])) &&
        std::isdigit(UInt8(s[i + 4]))) {
        int n = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
        i += 5;
        // The standard text fonts draw these three codes as the signs of %%d, %%p and %%c.
        if (n == 127)
            out += "\xC2\xB0";
        else if (n == 128)
            out += "\xC2\xB1";
        else if (n == 129)
            out += "\xC3\x98";
        else if (n >= 1 && n <= 255) { // a byte of the file's code page
            const char byte = char(n);
            out += DXFBytesToUtf8(pages, std::string_view(&byte, 1));
        }
        return true;
    }
    return false;
}

// Where an MTEXT formatting code's value ends: its ";", unless the group, the line or (but in a
// stacked fraction) the next code ends first. npos for a code left without its ";".
size_t CodeEnd(std::string_view s, size_t i, bool backslashEnds) {
    // In "2.5x;Text" the value ends at index 4. The stop characters keep a missing ';' from
    // swallowing text past the group or the line; for \S a backslash does not stop the search.
    for (size_t k = i; k < s.size(); ++k) {
        char c = s[k];
        if (c == ';') return k;
        if (c == '}' || c == '{' || c == '\n' || (c == '\\' && backslashEnds)) break;
    }
    return std::string_view::npos;
}

// A number at i (sign, digits, point), and the "x" of a factor where it takes one; its length.
size_t NumberLength(std::string_view s, size_t i, bool factor) {
    // With a factor, "2.5x" counts 4 characters; without one, it counts 3.
    size_t k = i;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    while (k < s.size() && (std::isdigit(UInt8(s[k])) || s[k] == '.'))
        ++k;
    if (factor && k < s.size() && s[k] == 'x') ++k;
    return k - i;
}

// The value of an MTEXT formatting code, i past it. A code without its ";" drops only itself (a
// numeric code its number), never the text after it.
std::string_view CodeValue(std::string_view s, size_t& i, char code) {
    bool numeric = std::strchr("ACcHWQT", code) != nullptr, factor = code == 'H' || code == 'W';
    size_t end = CodeEnd(s, i, code != 'S');
    // A numeric code's ';' counts only when the number runs right up to it. In "\H2.5 big;" the
    // number is 3 long but the ';' lies 7 on, so only "2.5" is dropped and " big;" stays as text.
    if (end != std::string_view::npos && numeric && NumberLength(s, i, factor) != end - i)
        end = std::string_view::npos; // a ";" further on belongs to the text
    // A \p value may hold only the listed characters; otherwise its ';' is treated as text too.
    if (end != std::string_view::npos && code == 'p' &&
        s.substr(i, end - i).find_first_not_of("xiltqrcjd0123456789.,-* ") != std::string_view::npos)
        end = std::string_view::npos;
    if (end != std::string_view::npos) {
        std::string_view v = s.substr(i, end - i);
        i = end + 1;
        return v;
    }
    // Without a ';', a numeric code drops its number and \S drops everything up to the end of its
    // group or line.
    size_t length = 0;
    if (numeric) {
        length = NumberLength(s, i, factor);
    } else if (code == 'S') {
        // A stacked fraction runs to the end of its group.
        size_t stop = s.find_first_of("}\n", i);
        length = (stop == std::string_view::npos ? s.size() : stop) - i;
    }
    std::string_view v = s.substr(i, length);
    i += length;
    return v;
}

// 1252's bytes 128 to 159; the rest of its upper half is Latin-1.
const UInt16 kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

Boolean LoadACIPalette(RGBColor palette[256]) {
    std::vector<unsigned char> bytes = BundleBytes(kDXFPaletteBundleText);
    if (bytes.empty()) return false;
    size_t i = 0;
    auto nextNumber = [&](double* value) -> bool {
        // Anything but digits and '.' separates numbers, so a minus sign is skipped and never
        // read.
        while (i < bytes.size() && !((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.'))
            ++i;
        if (i >= bytes.size()) return false;
        Str255 run;
        run[0] = 0;
        while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.')) {
            // Runs longer than 255 characters are truncated in the Pascal buffer before parsing.
            if (run[0] < 255) run[++run[0]] = bytes[i];
            ++i;
        }
        *value = ParseReal(run);
        return true;
    };
    // Each colour from 1 to 255 takes four numbers: the first is read and not used, then red,
    // green and blue as fractions of 1. palette[0] is left as it was.
    for (int n = 1; n <= 255; ++n) {
        double number, rgb[3];
        if (!nextNumber(&number) || !nextNumber(&rgb[0]) || !nextNumber(&rgb[1]) || !nextNumber(&rgb[2]))
            return false;
        UInt16 c[3];
        for (int k = 0; k < 3; ++k) {
            // For example, 0.5 gives round(127.5) = 128 and then 128 × 257 = 32896. A NaN fails v
            // >= 0 and becomes 0. Multiplying by 257 maps 255 to 65535.
            double v = std::round(rgb[k] * 255.0);
            if (!(v >= 0.0)) v = 0.0;
            if (v > 255.0) v = 255.0;
            c[k] = static_cast<UInt16>(static_cast<UInt16>(v) * 257);
        }
        // Pure white is stored as black.
        if (c[0] == 65535 && c[1] == 65535 && c[2] == 65535) c[0] = c[1] = c[2] = 0;
        palette[n] = RGBColor{c[0], c[1], c[2]};
    }
    return true;
}

UInt16 ImportCodePageIndex(UInt32 preference) {
    // Only the preference's low 16 bits count. A value below kDXFCodePageCount is the index
    // itself, the 1252 preference takes table 11 (the iso-1 entry in SelectDXFCodePage's names),
    // and anything else takes the default.
    UInt32 low = preference & 0xFFFF;
    if (low < static_cast<UInt32>(kDXFCodePageCount)) return static_cast<UInt16>(low);
    if (low == kDXFAnsi1252Preference) return 11;
    return kDXFDefaultCodePage;
}

Boolean LoadCodePageTables(DXFCodePages& pages, UInt32 preference) {
    // The index is set and the old tables are dropped before reading. A failed read therefore
    // leaves no tables, and DXFBytesToUtf8 then writes '?' for every byte above 127.
    pages.index = ImportCodePageIndex(preference);
    pages.tables.reset();
    std::vector<UInt32> values;
    if (!ReadCodePageRows(values)) return false;
    auto tables = std::make_unique<std::array<DXFCodePageTable, kDXFCodePageCount>>();
    for (auto& t : *tables)
        t.fill(DXFCodePageEntry{0, 0, 0});
    for (int row = 0; row < 128; ++row) {
        for (int t = 0; t < kDXFCodePageCount; ++t) {
            // The first number of each row is not used; column 1 + t holds table t's character for
            // byte 128 + row. Entries for bytes below 128 stay empty, since DXFBytesToUtf8 passes
            // those bytes through.
            UInt32 v = values[static_cast<size_t>(row * 15 + 1 + t)];
            DXFCodePageEntry& e = (*tables)[t][128 + row];
            // A value of 0 leaves the byte without a character, and values up to 255 make a
            // one-byte Mac Roman entry. Anything larger is a 16-bit character split into two
            // bytes.
            if (v == 0) continue;
            if (v <= 255) {
                e = DXFCodePageEntry{1, static_cast<UInt8>(v), 0};
            } else {
                e = DXFCodePageEntry{2, static_cast<UInt8>((v >> 8) & 0xFF), static_cast<UInt8>(v & 0xFF)};
            }
        }
    }
    pages.tables = std::move(tables);
    return true;
}

Boolean SelectDXFCodePage(DXFCodePages& pages, ConstStringPtr value) {
    static const struct {
        const char* name;
        UInt16 index;
    } kNames[] = {
        {"dos437", 0},     {"dos850", 1}, {"dos852", 2},     {"dos855", 3}, {"dos857", 4},     {"dos860", 5},
        {"dos861", 6},     {"dos863", 7}, {"dos864", 8},     {"dos865", 9}, {"dos869", 10},    {"iso-1", 11},
        {"iso8859-1", 11}, {"iso-2", 12}, {"iso8859-2", 12}, {"mac", 13},   {"mac-roman", 13},
    };
    // A null value is treated as an empty name.
    size_t len = value ? value[0] : 0;
    std::string name(reinterpret_cast<const char*>(value ? value + 1 : value), len);
    // These names are compared exactly, in lower case. A match picks a table and clears any system
    // converter, so the table is used.
    for (const auto& n : kNames) {
        if (name == n.name) {
            pages.index = n.index;
            pages.system.clear();
            return true;
        }
    }
    static const char* const kWindowsPages[] = {"874",  "932",  "936",  "949",  "950",  "1250", "1251",
                                                "1252", "1253", "1254", "1255", "1256", "1257", "1258"};
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(UInt8(c)));
    // "ANSI_" names are compared case-insensitively and pick a system converter, leaving the table
    // index as it was. ANSI_1251 becomes "CP1251", while 936 and 950 use "GBK" and "BIG5". An
    // unknown name changes nothing and returns false.
    for (const char* number : kWindowsPages) {
        if (upper == std::string("ANSI_") + number) {
            pages.system = std::string(number) == "936"   ? "GBK"
                           : std::string(number) == "950" ? "BIG5"
                                                          : std::string("CP") + number;
            return true;
        }
    }
    return false;
}

std::string DXFBytesToUtf8(const DXFCodePages& pages, std::string_view bytes) {
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && UInt8(c) < 0x80;
    // Pure ASCII is returned unchanged, whatever the code page.
    if (ascii) return std::string(bytes);
    std::string out;
    if (pages.utf8) {
        // A stray byte is read as ISO 8859-1 where that gives a character.
        for (size_t i = 0; i < bytes.size();) {
            UInt32 cp = NextUTF8CodePoint(bytes, i);
            // C1 controls U+0080 to U+009F become '?'.
            if (cp >= 0x80 && cp < 0xA0)
                out += '?';
            else
                AppendUTF8CodePoint(out, cp);
        }
        return out;
    }
    // The order of precedence is UTF-8, then a system converter named by SelectDXFCodePage, then
    // the table. An index out of range falls back to the default table.
    if (!pages.system.empty()) return SystemBytesToUtf8(pages.system, bytes);
    UInt16 index = pages.index < kDXFCodePageCount ? pages.index : kDXFDefaultCodePage;
    for (char c : bytes) {
        auto b = UInt8(c);
        UInt32 cp = b < 0x80 ? b : pages.tables ? TableCharacter((*pages.tables)[index][b]) : 0;
        if (cp == 0)
            out += '?';
        else
            AppendUTF8CodePoint(out, cp);
    }
    return out;
}

Boolean IsUtf8Text(std::string_view bytes) {
    bool broken = false;
    // Stops at the first broken sequence.
    for (size_t i = 0; i < bytes.size() && !broken;)
        NextUTF8CodePoint(bytes, i, &broken);
    return !broken;
}

std::string DecodeDXFName(const DXFCodePages& pages, std::string_view bytes) {
    bool plain = true;
    // Printable ASCII without backslashes needs no decoding.
    for (char c : bytes)
        plain = plain && UInt8(c) >= 32 && UInt8(c) < 0x80 && c != '\\';
    std::string out;
    if (plain) {
        out = std::string(bytes);
    } else {
        std::string text = DXFBytesToUtf8(pages, bytes);
        for (size_t i = 0; i < text.size();) {
            if (TakeEscape(text, i, out)) continue;
            char c = text[i++];
            out += UInt8(c) < 32 ? ' ' : c;
        }
    }
    // Names are cut to 255 bytes. If byte 255 continues a character, the cut moves back to that
    // character's first byte, so a 2-byte character at bytes 254–255 leaves a 254-byte name.
    if (out.size() > 255) {
        size_t cut = 255;
        while (cut > 0 && (UInt8(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

std::string DecodeDXFText(const DXFCodePages& pages, std::string_view bytes) {
    std::string text = DXFBytesToUtf8(pages, bytes);
    // A leading font and height run of a single-line text.
    if (text.size() > 2 && text[0] == '\\' && text[1] == 'f') {
        size_t h = text.find("\\H", 2);
        size_t semicolon = h == std::string::npos ? h : text.find(';', h + 2);
        if (semicolon != std::string::npos) text.erase(0, semicolon + 1);
    }
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (TakeEscape(text, i, out) || TakeControlCode(pages, text, i, out)) continue;
        // An unrecognised "%%" is copied and passed over as a pair, so its second '%' cannot start
        // another code.
        if (text.compare(i, 2, "%%") == 0) {
            out += "%%";
            i += 2;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// A tab of an MTEXT: the drawing's texts have no tab stops.
constexpr const char* kMTextTab = "    ";

std::string DecodeDXFMText(const DXFCodePages& pages, std::string_view bytes) {
    std::string text = DXFBytesToUtf8(pages, bytes), out;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        // Group braces are removed; escaped braces come through the backslash cases below.
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c == '%') {
            if (TakeControlCode(pages, text, i, out)) continue;
            out += c, ++i;
            continue;
        }
        if (c == '^' && i + 1 < text.size()) {
            // A control character in caret form ("^ " is the caret itself).
            char next = text[i + 1];
            // "^J" gives a line break, and so does "^M" unless "^J" follows, so "^M^J" gives only
            // one. "^I" gives a tab's blanks, "^ " gives a caret, and any other letter from '@' to
            // '_' gives a blank.
            if (next == ' ' || (next >= '@' && next <= '_')) {
                i += 2;
                if (next == ' ')
                    out += '^';
                else if (next == 'J' || (next == 'M' && text.compare(i, 2, "^J") != 0))
                    out += '\n';
                else if (next == 'I')
                    out += kMTextTab;
                else if (next != 'M')
                    out += ' ';
                continue;
            }
        }
        if (UInt8(c) < 32 && c != '\n') {
            // The text element has no control characters: a tab as its blanks, the others as one.
            out += c == '\t' ? kMTextTab : " ";
            ++i;
            continue;
        }
        // A backslash as the last character is kept.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c, ++i;
            continue;
        }
        if (TakeEscape(text, i, out)) continue;
        // Both the backslash and the code letter are consumed here, and the cases add only what
        // the code stands for. An unknown letter is kept without its backslash.
        char code = text[i + 1];
        i += 2;
        switch (code) {
        case 'P':
        case 'N':
        case 'X':
            out += '\n';
            break;
        case '~':
            out += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            out += code;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break; // line switches
        case 'S': {
            // A stacked fraction, tolerance or ratio: shown as a/b.
            std::string_view v = CodeValue(text, i, code);
            // The first '^', '/' or '#' splits the value, so "1#2" and "1^ 2" both give "1/2".
            // Without one, the value is shown unchanged.
            size_t split = v.find_first_of("^/#");
            std::string stacked(v);
            if (split != std::string_view::npos) {
                std::string top(v.substr(0, split)), bottom(v.substr(split + 1));
                while (!bottom.empty() && bottom.front() == ' ')
                    bottom.erase(0, 1);
                stacked = top + "/" + bottom;
            }
            out += stacked;
            break;
        }
        case 'A':
        case 'f':
        case 'F':
        case 'H':
        case 'W':
        case 'C':
        case 'c':
        case 'Q':
        case 'T':
        case 'p':
            // The value is read only to move i past it.
            CodeValue(text, i, code); // formatting that the element does not keep
            break;
        default:
            out += code;
            break;
        }
    }
    return out;
}

std::string DXFUtf8ToLogBytes(std::string_view utf8) {
    return UTF8ToLogBytes(utf8);
}

UInt32 ExportCodePage(UInt32 preference) {
    // Preferences up to the 1252 preference are kept as they are. Larger ones give the default
    // code page, unlike on import, where only the low 16 bits count.
    return preference <= kDXFAnsi1252Preference ? preference : kDXFDefaultCodePage;
}

Boolean LoadDXFTextEncoder(DXFTextEncoder& encoder, SInt32 page) {
    // A page of -1 and an all-zero table mean no byte above 127 is used, so every non-ASCII
    // character is escaped.
    encoder.page = -1;
    encoder.high.fill(0);
    if (page == SInt32(kDXFAnsi1252Preference)) {
        for (int b = 0; b < 128; ++b)
            encoder.high[size_t(b)] = b < 32 ? kWindows1252High[b] : UInt32(128 + b);
        encoder.page = page;
        return true;
    }
    // A negative page is accepted with no table; a page past the tables fails.
    if (page < 0 || page >= kDXFCodePageCount) return page < 0;
    DXFCodePages pages;
    // Preference 0 only sets an index; the tables loaded are the same for every page.
    if (!LoadCodePageTables(pages, 0) || !pages.tables) return false;
    for (int b = 0; b < 128; ++b)
        encoder.high[size_t(b)] = TableCharacter((*pages.tables)[size_t(page)][size_t(128 + b)]);
    encoder.page = page;
    return true;
}

std::string EncodeDXFText(std::string_view utf8, const DXFTextEncoder& encoder) {
    std::string out, piece;
    for (size_t i = 0; i < utf8.size();) {
        UInt32 cp = NextUTF8CodePoint(utf8, i);
        piece.clear();
        // '%' is written as "%%%", which the decoders read back as one '%'.
        if (cp == '%') {
            piece = "%%%";
        } else if (cp < 32 || (cp >= 127 && cp < 0xA0)) {
            piece = "?";
        } else if (cp < 128) {
            piece = char(cp);
        } else {
            // The 128-entry table is searched in order for the character's byte.
            for (size_t b = 0; b < 128 && piece.empty() && encoder.page >= 0; ++b)
                if (encoder.high[b] == cp) piece = char(128 + b);
            if (piece.empty()) {
                char escape[24];
                // Characters beyond U+FFFF are written as a surrogate pair, so U+1F600 gives
                // \U+D83D\U+DE00.
                if (cp < 0x10000) {
                    std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(cp));
                } else {
                    UInt32 v = cp - 0x10000;
                    std::snprintf(escape, sizeof escape, "\\U+%04X\\U+%04X", unsigned(0xD800 + (v >> 10)),
                                  unsigned(0xDC00 + (v & 0x3FF)));
                }
                piece = escape;
            }
        }
        // The output stays within 255 bytes. A piece that does not fit ends the text there, so no
        // escape or "%%%" is ever split.
        if (out.size() + piece.size() > 255) break;
        out += piece;
    }
    return out;
}
