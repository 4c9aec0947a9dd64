// Number and length formatting and parsing, locale-independent (numbers always in the C form), and
// the feet-inch literal rewriting that runs before formulas are parsed.
#include "Other/NumberFormat.h"

#include "Platform/AppResources.h"
#include "Other/MathPrimitives.h"
#include "Platform/NumberText.h"
#include "Other/ZEZUdivari.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Fractions of an inch finer than 1/256 mean nothing on a drawing; the setting comes from files.
constexpr UInt16 kMaxInchFractionBits = 8;
// Used when the stored setting is 0, so an unset document gets fractions of 1/64 inch.
constexpr UInt16 kDefaultInchFractionBits = 6;
// Error position reported when rewriting succeeds.
constexpr UInt16 kNoPosition = 65535;

// Fixed-point text with exactly digits places (3.14159 with 2 gives "3.14"); an empty string when
// to_chars reports an error.
std::string FixedText(double value, int digits) {
    // 309 integer digits, the point, the fraction and a sign fit.
    if (digits > 400) digits = 400;
    char buf[760];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

// Skips leading blanks, copies the rest of the string and hands it to StringToNum; value starts at
// 0.
SInt32 StringToLong(ConstStringPtr s) {
    int i = 1;
    while (i <= s[0] && s[i] == ' ')
        ++i;
    Str255 rest;
    CopySubStr(rest, s, i, s[0] - i + 1);
    SInt32 value = 0;
    StringToNum(rest, &value);
    return value;
}

// ASCII letters only; bytes above 127 pass unchanged.
unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// The comma counts as part of a number because ParseReal reads it as a decimal point.
bool IsNumberChar(unsigned char c) {
    return IsDigit(c) || c == '.' || c == ',';
}

} // namespace

void FormatReal(double value, UInt16 digits, StringPtr dest) {
    BytesToPStr(FixedText(value, digits), dest);
}

// Only the first point becomes a comma; fixed notation never adds an exponent.
void FormatRealComma(double value, UInt16 digits, StringPtr dest) {
    FormatReal(value, digits, dest);
    for (int i = 1; i <= dest[0]; ++i) {
        if (dest[i] == '.') {
            dest[i] = ',';
            break;
        }
    }
}

Boolean HasNonZeroDigit(ConstStringPtr text) {
    for (int i = 1; i <= text[0]; ++i)
        if (text[i] >= '1' && text[i] <= '9') return true;
    return false;
}

// Adds one place at a time until a digit 1 to 9 shows or mostDigits is reached: 0.004 with 1 place
// goes "0.0", "0.00", "0.004". Zero and non-finite values keep the first result.
void FormatRealNotZero(double value, UInt16 digits, UInt16 mostDigits, StringPtr dest) {
    FormatReal(value, digits, dest);
    if (value == 0 || !std::isfinite(value)) return;
    while (!HasNonZeroDigit(dest) && digits < mostDigits)
        FormatReal(value, ++digits, dest);
}

void NumToPaddedStr(SInt32 number, SInt16 width, StringPtr dest) {
    std::string digits = std::to_string(number);
    // Padding stops at the string's capacity, so the digits themselves are never cut.
    size_t target = width > 255 ? 255 : width > 0 ? size_t(width) : 0;
    // Left-pads with blanks, so numbers right-align in a field of width characters.
    if (digits.size() < target) digits.insert(0, target - digits.size(), ' ');
    BytesToPStr(digits, dest);
}

SInt16 PStrToShort(ConstStringPtr s) {
    // Keeps the low 16 bits of the long: 70000 becomes 4464.
    return SInt16(UInt16(UInt32(StringToLong(s)) & 0xFFFFu));
}

SInt32 PStrToLong(ConstStringPtr s) {
    return StringToLong(s);
}

// " -1,5D2" becomes "-1.5e2" and reads as -150. The sign is taken here because from_chars does not
// accept a leading plus, and text after the number is ignored because from_chars stops there.
double ParseReal(ConstStringPtr s) {
    int n = s[0];
    if (n == 0) return 0.0;
    std::string text(reinterpret_cast<const char*>(s + 1), size_t(n));
    for (char& c : text) {
        if (c == 'D' || c == 'd')
            c = 'e';
        else if (c == ',')
            c = '.';
    }
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of doubles: infinity for a large exponent, zero for a small one.
        std::string_view read(first, size_t(r.ptr - first));
        size_t e = read.find_first_of("eE");
        // The value counts as tiny only when the exponent letter is directly followed by a minus:
        // "1e-400" gives 0, while "1e400" or a very long digit string gives infinity.
        bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

void LowerCasePStr(StringPtr s) {
    for (int i = 1; i <= s[0]; ++i)
        s[i] = LowerAscii(s[i]);
}

// Compared as signed bytes, so characters 128 to 255 order below all ASCII characters.
Boolean CharGreaterNoCase(unsigned char a, unsigned char b) {
    return SInt8(LowerAscii(a)) > SInt8(LowerAscii(b));
}

Boolean CharGreaterEqualNoCase(unsigned char a, unsigned char b) {
    return SInt8(LowerAscii(a)) >= SInt8(LowerAscii(b));
}

void PStrMid(ConstStringPtr s, SInt16 index, SInt16 count, StringPtr dest) {
    int length = s[0];
    if (count > 0 && index >= 1 && index <= length) {
        // Clipped to the string's end: "abcdef" from index 5 with count 10 gives "ef".
        int n = count < length - index + 1 ? count : length - index + 1;
        CopySubStr(dest, s, index, n);
    } else {
        dest[0] = 0;
    }
}

Boolean PStrMidIsBlank(ConstStringPtr s, SInt16 index, SInt16 count, StringPtr dest) {
    PStrMid(s, index, count, dest);
    for (int i = 1; i <= dest[0]; ++i)
        if (dest[i] != ' ') return false;
    return true;
}

UInt32 PStrDigitsToNum(ConstStringPtr s, SInt16 index, SInt16 count) {
    int length = s[0];
    if (count < 1 || index < 1 || index > length) return 0;
    // The last index read: the range end or the string end, whichever comes first.
    int last = count < length - index + 1 ? index + count - 1 : length;
    UInt32 value = 0;
    for (int i = index; i <= last; ++i)
        if (IsDigit(s[i])) value = value * 10u + UInt32(s[i] - '0');
    return value;
}

unsigned char DecimalSeparatorChar() {
    // The desktop's number format, read without touching the process locale (which stays "C" so
    // that files are written with points).
    static const unsigned char separator = [] {
        unsigned char sep = '.';
        locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
        if (loc) {
            const char* radix = nl_langinfo_l(RADIXCHAR, loc);
            // Only a single printable ASCII character is accepted; anything else leaves the point.
            if (radix && radix[0] > ' ' && radix[0] < 0x7F && radix[1] == 0) sep = UInt8(radix[0]);
            freelocale(loc);
        }
        return sep;
    }();
    return separator;
}

// Sizes up to 1023, negatives included, print as bytes. Larger ones print in tenths of KB or MB:
// 1536 gives 15 tenths, printed "1.5KB". From 1024 on there are at least 10 tenths, so the
// separator always has a digit in front of it.
void FormatByteSize(SInt32 size, StringPtr dest) {
    if (size <= 1023) {
        BytesToPStr(std::to_string(size) + "B", dest);
        return;
    }
    bool mega = size >= 1048576;
    long tenths = std::lround(double(size) / (mega ? 104857.6 : 102.4));
    std::string text = std::to_string(tenths);
    text.insert(text.size() - 1, 1, char(DecimalSeparatorChar()));
    BytesToPStr(text + (mega ? "MB" : "KB"), dest);
}

void GetAppString(SInt16 index, StringPtr dest) {
    GetIndString(dest, 5000, index);
}

void FormatFeetInches(UInt16 inchesOnly, UInt16* inchFractionBits, double millimetres, StringPtr dest) {
    std::memset(dest, 0, 256);
    // All counts stay doubles: a NaN or a huge length from a file never meets an integer conversion.
    double a = std::fabs(millimetres);
    double feet = 0;
    // With inchesOnly set, all whole inches stay inches, so 1000 mm reads as 39 inches and a
    // fraction.
    if (!inchesOnly) {
        double f = a / 304.8;
        if (f >= 1) {
            feet = TruncateTowardZero(f);
            a -= feet * 304.8;
        }
    }
    double inches = 0;
    bool inchShown = false;
    double i = a / 25.4;
    if (i >= 1) {
        inches = TruncateTowardZero(i);
        a -= inches * 25.4;
        inchShown = true;
    }

    if (*inchFractionBits == 0) *inchFractionBits = kDefaultInchFractionBits;
    UInt16 k = *inchFractionBits > kMaxInchFractionBits ? kMaxInchFractionBits : *inchFractionBits;
    // 1000 mm traces to 3 feet, 3 inches and 9.4 mm left; 9.4 / 25.4 * 64 rounds to 24, and the
    // loop below halves it down to 3/8, giving 3'-3 3/8".
    double den = double(1u << k);
    double num = std::round(a / 25.4 * den);
    while (num > 0 && std::fmod(num, 2.0) == 0) {
        num /= 2;
        den /= 2;
    }
    bool fraction;
    // Rounding reached a whole inch: 25.3 mm gives 64/64, reduced to 1/1, so the result is 1" and
    // not a fraction.
    if (num == den) {
        inches += 1;
        num = 0;
        // Twelve inches make a foot only where feet are shown at all.
        if (inches == 12 && !inchesOnly) {
            inches = 0;
            feet += 1;
            inchShown = false;
        } else {
            inchShown = true;
        }
        fraction = false;
    } else {
        fraction = true;
    }

    std::string text;
    if (feet > 0) text = FixedText(feet, 0) + "'";
    // Zero inches are left out after feet and before a fraction. For example, 304.8 mm gives "1'"
    // and 12.7 mm gives "1/2\"".
    if (!(inches < 1 && (fraction || feet > 0))) {
        if (feet > 0) text += "-";
        text += FixedText(inches, 0);
    }
    if (num > 0) {
        if (inchShown) text += " ";
        text += FixedText(num, 0) + "/" + FixedText(den, 0);
    }
    // A length that rounds to nothing reads as zero inches rather than a lone inch mark.
    if (text.empty()) text = "0";
    // No inch mark after a foot mark, so an exact foot stays "1'".
    if ((inchShown || fraction) && text.back() != '\'') text += "\"";
    // The sign comes from the input; -0.0 is not below 0 and gets none.
    if (millimetres < 0) text.insert(0, 1, '-');
    BytesToPStr(text, dest);
}

SInt16 RewriteFeetInchLiterals(const unsigned char* text, UInt16 length, unsigned char* dest,
                               UInt16* destLength, UInt16* errorPosition, UInt16* sourcePositions) {
    *destLength = 0;
    *errorPosition = kNoPosition;
    // t(i) is the 1-based character i; 0 outside the text.
    auto t = [&](int i) -> unsigned char { return (i >= 1 && i <= int(length)) ? text[i - 1] : 0; };
    // Returns end + 1 when no digit, point or comma ends at end, which callers test as "no
    // number".
    auto numberStart = [&](int end) {
        int k = end;
        while (k >= 1 && IsNumberChar(t(k)))
            --k;
        return k + 1;
    };
    auto piece = [&](int from, int to) {
        return std::string(reinterpret_cast<const char*>(text) + from - 1, size_t(to - from + 1));
    };
    auto whole = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            if (!IsDigit(t(k))) return false;
        return true;
    };
    // The foot mark of feet that end at p, before inches: 3'4", 3'-4" or 3' 4"; 0 when none.
    auto footMarkBefore = [&](int p) {
        if (t(p) == '\'') return p;
        if (t(p) == '-' && t(p - 1) == '\'') return p - 1;
        // Only blanks may separate the foot mark from whole inches in this form.
        while (t(p) == ' ')
            --p;
        return t(p) == '\'' ? p : 0;
    };
    auto fail = [&](SInt16 code, int position) {
        *errorPosition = UInt16(position);
        return code;
    };

    struct Literal {
        int start, end;
        std::string replacement;
    };
    std::vector<Literal> literals; // found from the end, so in falling order

    // Scans backwards from the last character. "3'-4 1/2\"" becomes "(3*12+4+1/2)": denominator,
    // numerator, whole inches, foot mark, then feet.
    int i = int(length);
    while (i >= 1) {
        unsigned char c = t(i);
        if (c != '"' && c != '\'') {
            --i;
            continue;
        }
        Literal lit{0, i, std::string()};
        std::string feetText, inchText, numText, denText;
        int footMark = 0;
        if (c == '"') {
            // A slash directly before the inch mark, as in 1/".
            if (t(i - 1) == '/') return fail(kFeetInchNoDenominator, i);
            int k = numberStart(i - 1);
            if (k > i - 1) return fail(kFeetInchNoNumberBeforeInchMark, i);
            lit.start = k;
            if (t(k - 1) == '/') {
                if (!whole(k, i - 1)) return fail(kFeetInchFractionNotWhole, k);
                denText = piece(k, i - 1);
                // A denominator of only zeros, such as 1/00".
                if (std::strspn(denText.c_str(), "0") == denText.size())
                    return fail(kFeetInchZeroDenominator, k);
                int numEnd = k - 2;
                int numStart = numberStart(numEnd);
                if (numStart > numEnd) return fail(kFeetInchNoNumerator, k - 1);
                if (!whole(numStart, numEnd)) return fail(kFeetInchFractionNotWhole, numStart);
                numText = piece(numStart, numEnd);
                lit.start = numStart;
                // A whole number of inches may stand before the fraction, one or more blanks apart,
                // or after feet joined to it by a hyphen, as CAD programs write 24'6-1/2".
                int b = numStart - 1;
                while (t(b) == ' ')
                    --b;
                // Whole inches are taken only when blanks were actually skipped, as in 4 1/2".
                if (b < numStart - 1 && IsNumberChar(t(b))) {
                    int wholeStart = numberStart(b);
                    inchText = piece(wholeStart, b);
                    lit.start = wholeStart;
                } else if (b == numStart - 1 && t(b) == '-' && IsDigit(t(b - 1))) {
                    int wholeStart = numberStart(b - 1);
                    if (footMarkBefore(wholeStart - 1) && whole(wholeStart, b - 1)) {
                        inchText = piece(wholeStart, b - 1);
                        lit.start = wholeStart;
                    }
                }
            } else {
                inchText = piece(k, i - 1);
            }
            footMark = footMarkBefore(lit.start - 1);
        } else {
            // A foot mark followed directly by a number without its inch mark, as in 3'4, is
            // rejected.
            if (IsNumberChar(t(i + 1))) return fail(kFeetInchNumberAfterFeetNeedsMark, i + 1);
            footMark = i;
        }
        if (footMark) {
            int feetStart = numberStart(footMark - 1);
            if (feetStart > footMark - 1) return fail(kFeetInchNoNumberBeforeFootMark, footMark);
            feetText = piece(feetStart, footMark - 1);
            lit.start = feetStart;
        }
        // A mark right before the literal, as in 3'4', would join two literals with no operator.
        if (t(lit.start - 1) == '\'' || t(lit.start - 1) == '"')
            return fail(kFeetInchNoOperatorBefore, lit.start);

        std::string r = "(";
        if (!feetText.empty()) r += feetText + "*12";
        if (!inchText.empty()) r += (r.size() > 1 ? "+" : "") + inchText;
        if (!numText.empty()) r += (r.size() > 1 ? "+" : "") + numText + "/" + denText;
        lit.replacement = r + ")";
        literals.push_back(lit);
        // Scanning resumes before the literal's start, so literals never overlap and the vector
        // stays in falling order.
        i = lit.start - 1;
    }

    // Assemble forwards; every byte of a replacement stands for the literal's first character.
    UInt16 n = 0;
    auto put = [&](unsigned char ch, int source) {
        // Output stops at 255 bytes; sourcePositions is written 1-based, matching Pascal-string
        // positions.
        if (n >= 255) return false;
        dest[n] = ch;
        if (sourcePositions) sourcePositions[n + 1] = UInt16(source);
        ++n;
        return true;
    };
    int pos = 1;
    // Reverse iteration walks the literals from the start of the text forwards, copying the text
    // between them unchanged.
    for (auto lit = literals.rbegin(); lit != literals.rend(); ++lit) {
        for (; pos < lit->start; ++pos)
            if (!put(t(pos), pos)) return fail(kFeetInchTextTooLong, pos);
        for (char ch : lit->replacement)
            if (!put(UInt8(ch), lit->start)) return fail(kFeetInchTextTooLong, lit->start);
        // Skips the literal's original characters, marks included, in the source.
        pos = lit->end + 1;
    }
    for (; pos <= int(length); ++pos)
        if (!put(t(pos), pos)) return fail(kFeetInchTextTooLong, pos);
    *destLength = n;
    // Success; errorPosition keeps 65535.
    return 0;
}
