// The upper half of Roman-8, the stand-ins for what it lacks, and the decoding of label bytes.
#include "Exchange/HpglCharacterSets.h"

#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"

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

bool Control(char32_t c) {
    return c < 32 && c != '\t';
}

} // namespace

std::string HPGLRoman8FromUTF8(const std::string& utf8) {
    // A character of Roman-8, the byte it has there; 0 where it has none.
    auto roman8 = [](UInt32 c) -> char {
        if (c < 0x80) return char(c);
        if (c == 0x00A0) return ' ';
        const char32_t* hit = std::find(std::begin(kRoman8), std::end(kRoman8) - 1, c);
        return hit != std::end(kRoman8) - 1 ? char(0xA0 + (hit - std::begin(kRoman8))) : 0;
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const UInt32 c = NextUTF8CodePoint(utf8, i);
        if (char b = roman8(c); b != 0 || c == 0) {
            out += b;
            continue;
        }
        // C1 controls are left out; every other character stands in by what reads alike.
        if (c < 0xA0) continue;
        const std::string_view standIn = CharacterStandIn(c);
        std::string put;
        bool whole = !standIn.empty();
        for (size_t k = 0; whole && k < standIn.size();) {
            const char b = roman8(NextUTF8CodePoint(standIn, k));
            whole = b != 0;
            put += b;
        }
        out += whole ? put : std::string("?");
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
            c = NextUTF8CodePoint(bytes, i);
        }
        if (c != 0 && !Control(c)) AppendUTF8CodePoint(out, c);
    }
    return out;
}
