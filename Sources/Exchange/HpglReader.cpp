// HPGL import: the tokenizer (commands, escape sequences, labels), the numbers, the command loop with
// its handlers, the encoded polylines of "PE", and the import into a new document.
#include "Exchange/ImportedDrawing.h"
#include "Exchange/HpglReader.h"
#include "Exchange/HpglCharacterSets.h"

#include "Files/FileNames.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/Preferences.h"
#include "Interface/ProgressWindow.h"
#include "Interface/WindowTitle.h"
#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/NewDocument.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/CursorsAndMouse.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/TextElements.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr SInt16 kReadingHPGLText = 103; // "Reading HPGL file ("
constexpr SInt16 kNoMemoryMessage = 9;
constexpr SInt16 kNotImportedMessage = 43; // "Some parts of the file "#" could not be imported: #."
// Plotter units per millimetre. Every coordinate is divided by it, so "PA400,800" puts the pen at
// (10, 20) in the drawing's millimetres, and an "AA" or "CI" value of 200 becomes 5.
constexpr Float64 kUnitsPerMm = 40.0;
constexpr Float64 kPi = 3.14159265358979323846;
// Values beyond this (plotter units, degrees) are no plot: the element is dropped.
constexpr Float64 kValueLimit = 1e15;
constexpr UInt8 kEsc = 27;

// Packs two letters into one 16-bit key, the first in the high byte: 'P','A' gives 0x5041.
// ReadMnemonic builds the same key from the upper-cased bytes, so lower-case commands in a file
// match these constants.
constexpr UInt16 Cmd(char a, char b) {
    return UInt16((UInt8(a) << 8) | UInt8(b));
}

// Commands that set up the plotter itself (speed, paper, pens, fonts, queries) and change nothing a
// drawing keeps: skipped without a word.
constexpr UInt16 kDeviceSettings[] = {
    Cmd('A', 'D'), Cmd('A', 'P'), Cmd('A', 'S'), Cmd('B', 'P'), Cmd('C', 'A'), Cmd('C', 'F'), Cmd('C', 'M'),
    Cmd('C', 'O'), Cmd('C', 'R'), Cmd('C', 'S'), Cmd('C', 'T'), Cmd('C', 'V'), Cmd('D', 'C'), Cmd('D', 'L'),
    Cmd('D', 'P'), Cmd('D', 'S'), Cmd('E', 'C'), Cmd('E', 'S'), Cmd('F', 'I'), Cmd('F', 'N'), Cmd('F', 'S'),
    Cmd('G', 'C'), Cmd('G', 'M'), Cmd('I', 'M'), Cmd('K', 'Y'), Cmd('L', 'A'), Cmd('L', 'M'), Cmd('M', 'C'),
    Cmd('M', 'G'), Cmd('M', 'T'), Cmd('N', 'P'), Cmd('N', 'R'), Cmd('O', 'A'), Cmd('O', 'C'), Cmd('O', 'D'),
    Cmd('O', 'E'), Cmd('O', 'F'), Cmd('O', 'G'), Cmd('O', 'H'), Cmd('O', 'I'), Cmd('O', 'K'), Cmd('O', 'L'),
    Cmd('O', 'O'), Cmd('O', 'P'), Cmd('O', 'S'), Cmd('O', 'T'), Cmd('O', 'W'), Cmd('P', 'C'), Cmd('P', 'M'),
    Cmd('P', 'P'), Cmd('P', 'S'), Cmd('Q', 'L'), Cmd('R', 'P'), Cmd('S', 'A'), Cmd('S', 'B'), Cmd('S', 'D'),
    Cmd('S', 'G'), Cmd('S', 'S'), Cmd('S', 'V'), Cmd('T', 'D'), Cmd('T', 'R'), Cmd('V', 'A'), Cmd('V', 'N'),
    Cmd('V', 'S'), Cmd('W', 'U')};
// Commands that scale, turn or place the plotter's units: coordinates are read as plotter units all
// the same.
constexpr UInt16 kScaleCommands[] = {Cmd('I', 'P'), Cmd('I', 'R'), Cmd('R', 'O'), Cmd('S', 'C')};

template <size_t N> bool Among(const UInt16 (&list)[N], UInt16 mnemonic) {
    return std::find(std::begin(list), std::end(list), mnemonic) != std::end(list);
}

// Upper-cases ASCII only. Bytes outside 'a' to 'z' pass unchanged, so a byte such as 0xE1 never
// becomes a letter.
UInt8 Upper(UInt8 c) {
    return c >= 'a' && c <= 'z' ? UInt8(c - 32) : c;
}

// 'e' is not among these, so "1e3" reads as the number 1, a separator and the number 3.
bool NumberChar(UInt8 c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Holds the whole state of one read: the text and position, the current command's parameter range,
// the pen's place and state in millimetres, the label settings and the counters that go into the
// HPGLReadResult. ParseHPGLCommands fills doc, s, text and length and must also set progress and
// result before Run, because they have no defaults.
struct Reader {
    DocWindowRecord* doc;
    DocSettings* s;
    const UInt8* text;
    // pos is the next unread byte. Every scan stops at length, which the callers never make
    // negative.
    SInt32 length, pos = 0;
    UInt16 mnemonic = 0;
    // The current command's parameters are the bytes from paramStart up to paramEnd. cursor walks
    // them as Number and HasNumber read values, and never passes paramEnd.
    SInt32 paramStart = 0, paramEnd = 0, cursor = 0;
    // The pen's place in millimetres, without the offset. offsetX and offsetY are added to each
    // element made and change only at "PG".
    Float64 curX = 0, curY = 0, offsetX = 0, offsetY = 0;
    // absolute is set by "PA" and "PR" and decides how the pairs after "PD" and "PU" are read.
    bool penDown = false, absolute = true;
    // The byte that ends a label: 3 until "DT" sets another. terminatorSet decides whether a ';'
    // right after a label's terminator is taken with the label.
    UInt8 labelTerminator = 3;
    bool terminatorSet = false;
    bool badValue = false; // a number of the current command was no number
    // Work done since the last cancel check. Count adds 2 for each line, arc, circle or dot and 20
    // for each label, and Run checks for cancelling once 100 have gathered.
    SInt32 work = 100;
    // The byte position at which the progress bar is next updated, one percent of the text past
    // the last update.
    SInt32 threshold = 0;
    bool progress;
    HPGLReadResult* result;
    // The angle in degrees for the next label, set by "DI". Label resets it to 0 whether or not
    // the label is made, so it holds for one label.
    Float64 textAngle = 0;
    // Where the pen last went down, while it has left no stroke there: lifted so, it leaves a dot.
    bool dotPending = false;
    Float64 dotX = 0, dotY = 0;
    // The character sets of the labels: chosen, then selected by "SS" and "SA".
    SInt32 standardSet = kHPGLSetUnknown, alternateSet = kHPGLSetUnknown;
    // Whether labels use alternateSet (chosen by "SA") rather than standardSet ("SS").
    bool alternate = false;

    // Once memory ran out or the user cancelled, the loops in Pairs, EncodedPolyline and Run end,
    // and CanDraw refuses new elements.
    bool Stopped() const { return result->outOfMemory || result->cancelled; }

    // ---- Tokenizer ----

    void SkipEscape() {
        // An ESC as the last byte ends the text.
        if (pos + 1 >= length) {
            pos = length;
            return;
        }
        UInt8 c = text[pos + 1];
        // Sequences opened by one of these letters run up to and including the next ':', or to the
        // end when there is none. The c != 0 test is needed because strchr also matches the
        // string's terminating NUL.
        if (std::strchr("HIMNPST", c) != nullptr && c != 0) {
            const UInt8* colon =
                static_cast<const UInt8*>(std::memchr(text + pos + 2, ':', size_t(length - pos - 2)));
            pos = colon ? SInt32(colon - text) + 1 : length;
            return;
        }
        // "ESC ." sequences end at a ':' (which is eaten), or just before the next ESC or "IN". So
        // an unterminated one does not swallow the plot's reset.
        if (c == '.') {
            SInt32 p = pos + 2;
            while (p < length && text[p] != ':' && text[p] != kEsc &&
                   !(text[p] == 'I' && p + 1 < length && text[p + 1] == 'N'))
                ++p;
            pos = p < length && text[p] == ':' ? p + 1 : p;
            return;
        }
        // "ESC *b" or "ESC *v", then a count and 'W' (or 'V' after 'b'), is followed by that many
        // data bytes, skipped whole. For example, "ESC*b3W" is followed by three bytes of any
        // value that would otherwise be read as commands. The count is capped at 2^40 so it cannot
        // overflow while digits pile up.
        if (c == '*' && pos + 2 < length && (text[pos + 2] == 'b' || text[pos + 2] == 'v')) {
            bool b = text[pos + 2] == 'b';
            SInt32 p = pos + 3;
            SInt64 n = 0;
            while (p < length && text[p] >= '0' && text[p] <= '9') {
                n = std::min<SInt64>(n * 10 + (text[p] - '0'), SInt64(1) << 40);
                ++p;
            }
            if (p < length && (text[p] == 'W' || (b && text[p] == 'V'))) {
                // The data bytes follow; a count past the end ends the read there.
                if (n > SInt64(length - p - 1)) {
                    result->truncated = true;
                    pos = length;
                } else {
                    pos = p + 1 + SInt32(n);
                }
                return;
            }
            // Without 'W' or 'V', only the letter and the digits read so far are skipped.
            pos = p;
            return;
        }
        // A parameterized sequence: digits, signs, points and lower-case letters follow, and one
        // byte from '@' to '^' ends it and is skipped with it.
        if (c >= '!' && c <= '/') {
            SInt32 p = pos + 2;
            while (p < length) {
                UInt8 ch = text[p];
                if (ch >= '@' && ch <= '^') {
                    ++p;
                    break;
                }
                if (!NumberChar(ch) && !(ch >= 'a' && ch <= 'z')) break;
                ++p;
            }
            pos = p;
            return;
        }
        // Any other ESC pair is two bytes long.
        pos += 2;
    }

    // Computes the percent done from pos, then the next threshold. With length 1000 and pos 250
    // the bar shows 25 and is next set when pos reaches 260. SInt64 keeps pos * 100 from
    // overflowing for large texts.
    void ShowProgress() {
        if (!progress || pos < threshold || length <= 0) return;
        SInt32 percent = SInt32(SInt64(pos) * 100 / length);
        SetProgressPercent(SInt16(std::min<SInt32>(percent, 100)));
        threshold = SInt32((SInt64(percent) + 1) * length / 100);
    }

    // The next command: false at the end of the text.
    bool ReadMnemonic() {
        // A leading byte 3 or '-' is skipped, at the start of the text only.
        if (pos == 0 && length > 0 && (text[0] == 3 || text[0] == '-')) pos = 1;
        for (;;) {
            // Skips the separators between commands. An ESC sequence found here is skipped and the
            // scan goes on, so sequences between commands never reach Execute.
            while (pos < length && (text[pos] == ';' || text[pos] == '\n' || text[pos] == '\r' ||
                                    text[pos] == ' ' || text[pos] == '-'))
                ++pos;
            if (pos < length && text[pos] == kEsc) {
                SkipEscape();
                continue;
            }
            break;
        }
        ShowProgress();
        // A single byte left cannot be a command, so the text ends.
        if (pos + 2 > length) {
            pos = length;
            return false;
        }
        mnemonic = UInt16((Upper(text[pos]) << 8) | Upper(text[pos + 1]));
        pos += 2;
        // Parameters start right after the two letters. badValue is reset so that one bad number
        // marks only its own command.
        paramStart = paramEnd = cursor = pos;
        badValue = false;
        // "PE" reads its own bytes from pos in EncodedPolyline, so no parameter range is set.
        if (mnemonic == Cmd('P', 'E')) return true;
        // "DT" takes the one byte after any CR or LF as the new terminator. "DT;" leaves the range
        // empty, and Execute then restores 3.
        if (mnemonic == Cmd('D', 'T')) {
            while (pos < length && (text[pos] == '\r' || text[pos] == '\n'))
                ++pos;
            paramStart = pos;
            if (pos < length && text[pos] != ';') ++pos;
            paramEnd = pos;
            return true;
        }
        // A label's text runs to its terminator, whatever bytes it holds, semicolons and letters
        // included. Without a terminator the rest of the text becomes the label and the read is
        // marked truncated.
        if (mnemonic == Cmd('L', 'B')) {
            const UInt8* end =
                static_cast<const UInt8*>(std::memchr(text + pos, labelTerminator, size_t(length - pos)));
            if (end == nullptr) {
                result->truncated = true;
                paramEnd = pos = length;
                return true;
            }
            paramEnd = SInt32(end - text);
            pos = paramEnd + 1;
            if (!terminatorSet && pos < length && text[pos] == ';') ++pos;
            return true;
        }
        // Other commands take the bytes up to a ';' (left out of the range and eaten), or up to
        // the next upper-case letter or ESC, which starts the next command. So "PA10,20PD" gives
        // "PA" the range "10,20".
        while (pos < length) {
            UInt8 c = text[pos];
            if (c == ';') {
                paramEnd = pos++;
                return true;
            }
            if ((c >= 'A' && c <= 'Z') || c == kEsc) break;
            ++pos;
        }
        paramEnd = pos;
        return true;
    }

    // ---- Numbers ----

    bool HasNumber() {
        // Skips to the next number's first character, treating commas, spaces and any other bytes
        // as separators. Returns whether a number is left in the range.
        while (cursor < paramEnd && !NumberChar(text[cursor]))
            ++cursor;
        return cursor < paramEnd;
    }

    Float64 Number() {
        while (cursor < paramEnd && text[cursor] == ' ')
            ++cursor;
        // The characters are gathered into run, up to 400 of them, for from_chars.
        char run[401];
        size_t n = 0;
        bool point = false;
        // Plotter units are integers: a run of at most 15 digits after an optional "-" is its value.
        bool integer = true, negative = false;
        int digits = 0;
        UInt64 magnitude = 0;
        while (cursor < paramEnd && NumberChar(text[cursor]) && n < 400) {
            UInt8 c = text[cursor++];
            // A '+' anywhere in the run is dropped.
            if (c == '+') continue;
            point |= c == '.';
            if (c >= '0' && c <= '9') {
                magnitude = magnitude * 10 + UInt64(c - '0');
                ++digits;
            } else if (c == '-' && n == 0) {
                negative = true;
            } else {
                integer = false;
            }
            run[n++] = char(c);
        }
        while (cursor < paramEnd && NumberChar(text[cursor]) && text[cursor] != '-' && text[cursor] != '+')
            ++cursor; // the rest of an overlong run
        // Moves cursor to the next number, so a HasNumber after a value tells whether another one
        // follows.
        HasNumber();
        if (n == 0) return 0;
        // For example, "-120" gives magnitude 120 with negative set, so exactly -120. Sixteen
        // digits or more, or a point, go through from_chars instead.
        if (integer && digits > 0 && digits <= 15) return negative ? -Float64(magnitude) : Float64(magnitude);
        Float64 v = 0;
        auto r = std::from_chars(run, run + n, v);
        // A value too large for a double, or beyond kValueLimit, marks badValue and reads as 0,
        // and the handlers then drop the element. A run from_chars cannot read at all, such as a
        // lone '.', is 0 without being marked.
        if (r.ec == std::errc::result_out_of_range || !std::isfinite(v) || std::fabs(v) > kValueLimit) {
            badValue = true;
            return 0;
        }
        if (r.ec != std::errc()) return 0;
        // Without a point the value is cut to an integer, so a 20-digit run reads as its whole
        // value.
        return point ? v : std::trunc(v);
    }

    // ---- Elements ----

    bool CanDraw() const { return s->currentPen != 0 && !Stopped(); }

    // Adds work for the cancel checks and counts one element. Past kHPGLMaxElements the read stops
    // as if memory had run out. Returns whether the element may be made.
    bool Count(SInt32 units) {
        work += units;
        if (++result->elements > kHPGLMaxElements) result->outOfMemory = true;
        return !result->outOfMemory;
    }

    // Counts the element in nonFinite, which NotReadSummary reports as values that are no numbers,
    // and logs it.
    void Dropped(const char* what) {
        ++result->nonFinite;
        AppendLogCString(
            doc, (std::string("HPGL-in: ") + what + " with a value that is no number dropped").c_str());
    }

    void Line(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
        // A move with the pen up makes nothing. A move of no length makes nothing either and keeps
        // any pending dot.
        if (!penDown || (x1 == x2 && y1 == y2)) return;
        // A drawn move uses up the pending dot even when the line is not made, because no pen is
        // selected or the limit is reached.
        dotPending = false;
        if (!CanDraw() || !Count(2)) return;
        LineRecord* line =
            AppendLineAtCursor(doc, x1 + offsetX, y1 + offsetY, x2 + offsetX, y2 + offsetY, false);
        if (line == nullptr) {
            result->outOfMemory = true;
            return;
        }
        line->flags = 0;
        line->penBlock.penFlags = 0;
    }

    // Only the change from up to down starts a pending dot at the current place; a second "PD"
    // keeps the first one.
    void PenDown() {
        if (penDown) return;
        penDown = true;
        dotPending = true;
        dotX = curX, dotY = curY;
    }

    // The pen leaves the paper (or changes): where it went down and drew nothing, a dot, as a plotter
    // leaves one; the drawing's point is a line of no length ending in a dot, as DXF points are read.
    void LiftPen(bool up) {
        // The dot is made only while the pen is down and the dot still pending. With up false
        // ("SP", "DF", "IN") the dot is made but the pen stays down.
        if (dotPending && penDown && CanDraw() && Count(2)) {
            LineRecord* dot = AppendLineAtCursor(doc, dotX + offsetX, dotY + offsetY, dotX + offsetX,
                                                 dotY + offsetY, false);
            if (dot == nullptr) {
                result->outOfMemory = true;
            } else {
                dot->flags = SetLineEndMarkKind(0, kLineMarkDot);
                dot->penBlock.penFlags = 0;
            }
        }
        dotPending = false;
        if (up) penDown = false;
    }

    // The pairs of "PA", "PR", "PD" and "PU": each a move, drawn when the pen is down.
    void Pairs(bool relative) {
        // Reads x and y in turn; an odd last number is ignored. For example, "PR400,-200" from
        // (10,10) moves to (20,5) and draws a line if the pen is down.
        while (HasNumber() && !Stopped()) {
            Float64 x = Number();
            if (!HasNumber()) break;
            Float64 y = Number();
            // A pair with a bad value is dropped and the pen stays where it was. badValue is
            // cleared so the later pairs of the same command are still read.
            if (badValue) {
                Dropped("a line");
                badValue = false;
                continue;
            }
            Float64 nx = relative ? curX + x / kUnitsPerMm : x / kUnitsPerMm;
            Float64 ny = relative ? curY + y / kUnitsPerMm : y / kUnitsPerMm;
            Line(curX, curY, nx, ny);
            curX = nx, curY = ny;
        }
    }

    // "AA" gives the centre's x and y in plotter units and a sweep in degrees. The radius is the
    // distance from the pen's place to the centre.
    void Arc() {
        Float64 cx = Number() / kUnitsPerMm, cy = Number() / kUnitsPerMm, sweep = Number();
        if (badValue) {
            Dropped("an arc");
            return;
        }
        Float64 r = std::hypot(curX - cx, curY - cy);
        Float64 start = 0, end = 360;
        // A sweep of 360 or more draws a whole circle and leaves the pen where it is. Otherwise,
        // with the pen at (10,0), centre (0,0) and sweep 90, start is 0, end is 90 and the pen
        // ends at (0,10). With sweep -90, end becomes -90, fmod gives 270, and the swap makes the
        // arc run from 270 to 0: the same piece, stored counterclockwise.
        if (std::fabs(sweep) < 360) {
            start = std::atan2(curY - cy, curX - cx) * 180 / kPi;
            end = start + sweep;
            Float64 rad = end * kPi / 180;
            Float64 nx = cx + r * std::cos(rad), ny = cy + r * std::sin(rad);
            start = std::fmod(start + 720, 360.0);
            end = std::fmod(end + 720, 360.0);
            if (sweep < 0) std::swap(start, end);
            curX = nx, curY = ny;
        }
        // The pen has moved even when nothing is drawn here: with the pen up, no pen selected, a
        // radius of 0 or a sweep of 0.
        if (!penDown || !CanDraw() || r <= 0 || sweep == 0) return;
        dotPending = false;
        if (!Count(2)) return;
        if (AppendArcAtCursor(doc, cx + offsetX, cy + offsetY, r, start, end, false) == nullptr)
            result->outOfMemory = true;
    }

    // "CI" gives a radius around the pen's place. The sign is ignored and the pen does not move.
    void Circle() {
        Float64 r = Number() / kUnitsPerMm;
        if (badValue) {
            Dropped("a circle");
            return;
        }
        r = std::fabs(r);
        // A plotter draws it all the same; this reader keeps to the pen.
        if (!penDown && CanDraw() && r > 0) ++result->skipped["CI with the pen up"];
        if (!penDown || !CanDraw() || r <= 0) return;
        dotPending = false;
        if (!Count(2)) return;
        if (AppendArcAtCursor(doc, curX + offsetX, curY + offsetY, r, 0, 360, false) == nullptr)
            result->outOfMemory = true;
    }

    void Label() {
        std::string bytes(reinterpret_cast<const char*>(text + paramStart), size_t(paramEnd - paramStart));
        // Without a selected pen the label is dropped, but its angle still ends with it.
        if (!CanDraw()) {
            textAngle = 0;
            return;
        }
        // Decoded in the set selected by "SS" or "SA"; control characters are gone after this.
        std::string utf8 = HPGLLabelToUTF8(bytes, alternate ? alternateSet : standardSet);
        // At most 255 bytes, never a character cut in two.
        size_t cut = std::min<size_t>(utf8.size(), 255);
        // For example, a 300-byte text whose byte 255 is the second byte of a two-byte character
        // backs up to 254, dropping that character whole.
        while (cut > 0 && cut < utf8.size() && (UInt8(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8.resize(cut);
        Str255 p;
        p[0] = UInt8(utf8.size());
        std::memcpy(p + 1, utf8.data(), utf8.size());
        dotPending = false;
        if (!Count(20)) return;
        // The document's text angle is set only for this element and then put back, so "DI"
        // affects neither the user's setting nor later labels.
        Float64 saved = TextAngleSetting(s);
        TextAngleSetting(s) = textAngle;
        TextRecord* t =
            AddTextElement(doc, curX + offsetX, curY + offsetY, p, curX + offsetX, curY + offsetY, 0, false);
        TextAngleSetting(s) = saved;
        if (t == nullptr) result->outOfMemory = true;
        textAngle = 0;
    }

    // The set of "CS" or "CA", or of the symbol-set kind of "SD" or "AD" (a font defined without one
    // has the default, Roman-8).
    SInt32 FontSet(bool definition) {
        // For "CS" and "CA", the set is their first number clamped to -1 to 1e6, or 0 when there
        // is none. For "SD" and "AD", the numbers are kind, value pairs and kind 1 gives the set:
        // "SD1,14,2,1" gives 14. An odd last number is ignored.
        if (!definition) return HasNumber() ? SInt32(std::clamp(Number(), -1.0, 1e6)) : 0;
        SInt32 set = kHPGLRoman8;
        while (HasNumber()) {
            Float64 kind = Number();
            if (!HasNumber()) break;
            Float64 value = Number();
            if (kind == 1) set = SInt32(std::clamp(value, -1.0, 1e6));
        }
        return set;
    }

    // The state at the start of a read and after "IN" or "DF": no sets known, the standard set
    // selected, and the document's pen, line type, text justification, group and layer reset. The
    // pen's place, the offset and the "DT" terminator are kept.
    void Defaults() {
        standardSet = alternateSet = kHPGLSetUnknown;
        alternate = false;
        s->currentPen = 1;
        s->currentLineType = 1;
        s->textJustification = 6;
        s->currentGroup = 0;
        s->currentLayer = 1;
    }

    // ---- "PE" ----

    // One number of the encoding, least significant digit first; false at the end of the command.
    bool PENumber(bool sevenBit, Float64* value, bool* overflow) {
        // acc gathers the digits least significant first. Digits at shifts of 40 or more are not
        // added, and the overflow test below catches them.
        UInt64 acc = 0;
        int shift = 0;
        while (pos < length) {
            UInt8 c = text[pos];
            if (c == ';' || c == kEsc) return false;
            ++pos;
            int digit;
            bool last;
            // In seven-bit mode, bytes 63 to 94 are digits followed by more and bytes 95 to 126
            // end the number, 5 bits each. In eight-bit mode, 63 to 126 are followed by more and
            // 191 to 254 end it, 6 bits each. Any other byte is skipped.
            if (sevenBit) {
                if (c >= 63 && c <= 94)
                    digit = c - 63, last = false;
                else if (c >= 95 && c <= 126)
                    digit = c - 95, last = true;
                else
                    continue;
            } else {
                if (c >= 63 && c <= 126)
                    digit = c - 63, last = false;
                else if (c >= 191 && c <= 254)
                    digit = c - 191, last = true;
                else
                    continue;
            }
            if (shift < 40) acc |= UInt64(digit) << shift;
            shift += sevenBit ? 5 : 6;
            if (last) {
                // More digits than 28 bits hold (six or more in eight-bit mode, seven or more in
                // seven-bit mode), or a value of 2^28 or more, marks overflow. The value is still
                // returned.
                if (shift > 27 + (sevenBit ? 5 : 6) || acc >= (UInt64(1) << 28)) *overflow = true;
                // The low bit is the sign and the rest the magnitude. In eight-bit mode, byte 201
                // alone is digit 10 and gives +5; byte 202 gives -5.
                Float64 magnitude = Float64(acc >> 1);
                *value = (acc & 1) ? -magnitude : magnitude;
                return true;
            }
        }
        return false;
    }

    // Reads flags and coordinate pairs straight from pos until a ';' (eaten) or an ESC (left for
    // the next command). Each pair is relative unless '=' came before it, and drawn unless '<'
    // came before it. The first pair only places the pen. The pen's state from before the command
    // is restored at the end.
    void EncodedPolyline() {
        // Its pairs say for themselves whether the pen is down.
        dotPending = false;
        bool sevenBit = false, savedDown = penDown, down = true, nextAbsolute = false, havePoint = false;
        while (pos < length && !Stopped()) {
            UInt8 c = text[pos];
            if (c == ';') {
                ++pos;
                break;
            }
            if (c == kEsc) break;
            if (c == '7') {
                sevenBit = true, ++pos;
            } else if (c == ':') {
                ++pos;
                Float64 v = 0;
                bool overflow = false;
                if (!PENumber(sevenBit, &v, &overflow)) break;
                // ':' selects a pen from the next number, clamped to 0 to 8. An overflowing number
                // selects pen 0, so nothing is drawn until another pen is chosen.
                s->currentPen = overflow ? 0 : SInt16(std::clamp(v, 0.0, 8.0));
            } else if (c == '<') {
                down = false, ++pos;
            } else if (c == '=') {
                nextAbsolute = true, ++pos;
            } else if (c == '>') {
                // '>' reads one number and ignores it.
                ++pos;
                Float64 v;
                bool overflow = false;
                if (!PENumber(sevenBit, &v, &overflow)) break;
            } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
                ++pos;
            } else {
                Float64 x = 0, y = 0;
                bool overflow = false;
                // A pair cut short by the end of the command ends the command without moving the
                // pen.
                if (!PENumber(sevenBit, &x, &overflow) || !PENumber(sevenBit, &y, &overflow)) break;
                Float64 nx = nextAbsolute ? x / kUnitsPerMm : curX + x / kUnitsPerMm;
                Float64 ny = nextAbsolute ? y / kUnitsPerMm : curY + y / kUnitsPerMm;
                // A pair with an overflowing number is skipped, but it still uses up a '<' or '='
                // before it.
                if (!overflow) {
                    penDown = down;
                    if (havePoint) Line(curX, curY, nx, ny);
                    curX = nx, curY = ny;
                    havePoint = true;
                }
                down = true, nextAbsolute = false;
                work += 0;
            }
        }
        penDown = savedDown;
    }

    // ---- The loop ----

    void Execute() {
        // Runs the command just read. The handlers take its numbers from the range ReadMnemonic
        // set, and numbers left unread are ignored.
        switch (mnemonic) {
        case Cmd('A', 'A'):
            Arc();
            break;
        case Cmd('C', 'I'):
            Circle();
            break;
        case Cmd('D', 'F'):
        case Cmd('I', 'N'):
            // For a reset, a pending dot is made first, with the old pen.
            LiftPen(false);
            Defaults();
            break;
        case Cmd('D', 'I'): {
            // "DI run, rise" sets the label direction as an angle: "DI0,1" gives 90 degrees and
            // "DI1,1" gives 45. With one number, rise is 0.
            Float64 run = Number(), rise = HasNumber() ? Number() : 0;
            textAngle = badValue ? 0 : std::atan2(rise, run) * 180 / kPi;
            break;
        }
        case Cmd('D', 'T'):
            // An empty "DT" restores terminator 3.
            labelTerminator = paramEnd > paramStart ? text[paramStart] : 3;
            terminatorSet = true;
            break;
        case Cmd('L', 'B'):
            Label();
            break;
        case Cmd('L', 'O'): {
            // "LO" 1 to 9 picks a justification from this table; any other value leaves it
            // unchanged.
            static const SInt16 kOrigin[] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
            Float64 v = Number();
            if (v >= 1 && v <= 9 && v == std::trunc(v)) s->textJustification = kOrigin[int(v) - 1];
            break;
        }
        case Cmd('L', 'T'): {
            // For example, LT2 gives 6, LT4 gives 3, LT7 gives 4, and LT0 or no number gives 1. A
            // negative number is mapped by its size (LT-3 like LT3) and counted as approximated,
            // as is any number above 8, which gives 1.
            Float64 number = HasNumber() ? std::trunc(Number()) : 0, n = std::fabs(number);
            s->currentLineType = n >= 6 && n <= 8 ? 4 : n == 4 || n == 5 ? 3 : n == 3 ? 2 : n == 2 ? 6 : 1;
            // An adaptive pattern, or one no style stands for, is drawn otherwise than plotted.
            if (!badValue && (number < 0 || n > 8))
                ++result->lineTypesApproximated["LT" + std::to_string(SInt64(number))];
            break;
        }
        case Cmd('C', 'S'):
        case Cmd('S', 'D'):
            standardSet = FontSet(mnemonic == Cmd('S', 'D'));
            break;
        case Cmd('C', 'A'):
        case Cmd('A', 'D'):
            alternateSet = FontSet(mnemonic == Cmd('A', 'D'));
            break;
        case Cmd('S', 'S'):
            alternate = false;
            break;
        case Cmd('S', 'A'):
            alternate = true;
            break;
        case Cmd('P', 'W'):
            // "PW" is only counted; the lines keep the widths of the pens.
            if (HasNumber()) ++result->widthsIgnored["PW"];
            break;
        case Cmd('P', 'A'):
            absolute = true;
            Pairs(false);
            break;
        case Cmd('P', 'R'):
            absolute = false;
            Pairs(true);
            break;
        case Cmd('P', 'D'):
            PenDown();
            // "PD" and "PU" take their pairs as the last "PA" or "PR" chose, absolute at the
            // start.
            Pairs(!absolute);
            break;
        case Cmd('P', 'U'):
            // "PU" makes a pending dot before the pen moves away.
            LiftPen(true);
            Pairs(!absolute);
            break;
        case Cmd('P', 'E'):
            EncodedPolyline();
            break;
        case Cmd('P', 'G'): {
            Float64 box[4];
            // Later elements are shifted by entries 2 and 1 of the box DrawingExtents fills for
            // what is drawn so far; the pen's place itself is kept.
            DrawingExtents(doc, 0, true, 0, box);
            offsetX = box[2], offsetY = box[1];
            break;
        }
        case Cmd('S', 'I'): {
            Float64 w = Number(), h = HasNumber() ? Number() : 0;
            (void)w; // texts have no width of their own
            // "SI width, height": only a positive height changes the text height, times 10, so
            // "SI0.19,0.27" sets 2.7.
            if (!badValue && h > 0) s->textHeight = h * 10;
            break;
        }
        case Cmd('S', 'P'): {
            // The pending dot is made with the old pen before the new one is chosen. "SP" with no
            // number or a bad one gives pen 0, which draws nothing.
            LiftPen(false);
            Float64 v = HasNumber() ? Number() : 0;
            s->currentPen = badValue ? 0 : SInt16(std::clamp(std::round(v), 0.0, 8.0));
            break;
        }
        default:
            // Every other command is skipped with its parameters; what mattered to the plot is counted.
            Skipped();
            break;
        }
    }

    // Device settings are dropped unrecorded. A mnemonic with a byte that is no upper-case letter
    // counts under one shared kind. Scale commands go to scaleIgnored and the rest to skipped, by
    // name.
    void Skipped() {
        if (Among(kDeviceSettings, mnemonic)) return;
        UInt8 a = UInt8(mnemonic >> 8), b = UInt8(mnemonic & 0xFF);
        if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') {
            ++result->skipped["text that is no command"];
            return;
        }
        std::string name{char(a), char(b)};
        ++(Among(kScaleCommands, mnemonic) ? result->scaleIgnored : result->skipped)[name];
    }

    // Cancelling is checked before the first command and then each time work reaches 100, so how
    // often it is checked follows the elements made, not the commands read. At the end a pending
    // dot is made unless the read stopped.
    void Run() {
        Defaults();
        bool first = true;
        while (pos < length && !Stopped()) {
            if (first || work >= 100) {
                if (!first) work -= 100;
                first = false;
                if (progress && UserCancelled()) {
                    result->cancelled = true;
                    break;
                }
            }
            if (!ReadMnemonic()) break;
            Execute();
        }
        if (!Stopped()) LiftPen(true);
    }
};

// What the read left out, for the alert, each part also in the drawing's log.
std::string NotReadSummary(DocWindowRecord* doc, const HPGLReadResult& result) {
    // The alert names at most 12 kinds per part, but every skipped and ignored command is still
    // logged one by one above.
    constexpr size_t kMostKinds = 12;
    std::vector<std::string> parts;
    auto log = [&](const std::string& line) { AppendLogCString(doc, ("HPGL-in: " + line).c_str()); };
    for (const auto& [command, count] : result.skipped)
        log("not read: " + command + " " + std::to_string(count));
    for (const auto& [command, count] : result.scaleIgnored)
        log("scale command ignored: " + command + " " + std::to_string(count));
    if (!result.skipped.empty()) {
        std::string part = "commands not read: " + KindCounts(result.skipped, kMostKinds);
        // When more kinds were skipped than the alert names, the alert points to the log.
        if (result.skipped.size() > kMostKinds) part += std::string(", all listed in ") + kDrawingLogPlace;
        parts.push_back(part);
    }
    if (!result.scaleIgnored.empty())
        parts.push_back("scale commands ignored (" + KindCounts(result.scaleIgnored, kMostKinds) +
                        "): coordinates are read as plotter units, 40 to the millimetre");
    if (!result.widthsIgnored.empty()) {
        parts.push_back("pen widths not kept (" + KindCounts(result.widthsIgnored, kMostKinds) +
                        "): lines take the widths of the drawing's pens");
        log(parts.back());
    }
    if (!result.lineTypesApproximated.empty()) {
        parts.push_back("line types drawn with this program's own patterns (" +
                        KindCounts(result.lineTypesApproximated, kMostKinds) + ")");
        log(parts.back());
    }
    if (result.truncated) {
        parts.push_back("the file ends inside a label or raster data");
        log(parts.back());
    }
    if (result.nonFinite > 0) {
        parts.push_back(Counted(result.nonFinite, "element", "elements") +
                        " with values that are no numbers");
        log(parts.back());
    }
    std::string summary;
    // The parts are joined with "; "; the summary is empty when nothing was left out.
    for (const std::string& part : parts)
        summary += (summary.empty() ? "" : "; ") + part;
    return summary;
}

} // namespace

void ParseHPGLCommands(DocWindowRecord* doc, const UInt8* text, SInt32 length, Boolean progress,
                       HPGLReadResult* result) {
    // A negative length reads as an empty text. progress and result are set right after the
    // aggregate and before Run, because Reader uses both.
    Reader r{doc, doc->settings, text, std::max<SInt32>(length, 0)};
    r.progress = progress;
    r.result = result;
    ShowWatchCursor();
    r.Run();
    SetCursorById(0);
}

// Sniffs only the first command within the first 1024 bytes. doc and s are null here; ReadMnemonic
// and SkipEscape touch neither, only result.
Boolean LooksLikeHPGL(const UInt8* bytes, SInt32 count) {
    if (bytes == nullptr || count < 2) return false;
    HPGLReadResult result;
    Reader r{nullptr, nullptr, bytes, std::min<SInt32>(count, 1024)};
    r.progress = false;
    r.result = &result;
    if (!r.ReadMnemonic()) return false;
    // Plots begin by setting up or asking the plotter ("OP", "CO", "SC", ...) as often as by drawing;
    // a label or a circle first is not taken for a plot.
    static constexpr UInt16 kFirst[] = {Cmd('A', 'A'), Cmd('D', 'F'), Cmd('D', 'I'), Cmd('D', 'T'),
                                        Cmd('I', 'N'), Cmd('L', 'O'), Cmd('L', 'T'), Cmd('P', 'A'),
                                        Cmd('P', 'D'), Cmd('P', 'E'), Cmd('P', 'G'), Cmd('P', 'R'),
                                        Cmd('P', 'U'), Cmd('P', 'W'), Cmd('S', 'I'), Cmd('S', 'P')};
    // A device setting or scale command as the first command also counts as a plot.
    return Among(kFirst, r.mnemonic) || Among(kDeviceSettings, r.mnemonic) ||
           Among(kScaleCommands, r.mnemonic);
}

// Returns false only when the file cannot be read or no document can be made. After that it
// returns true, and what was read is kept even if the read stopped early.
Boolean ImportHPGL(DocWindowRecord** slot, const FSRef* file) {
    *slot = nullptr;
    Str255 name;
    LeafNameOf(file, name);
    ImportFileBytes bytes;
    if (!ReadImportFile(file, kHPGLMaxFileBytes, &bytes)) return false;
    const Str255 untitled = {0};
    if (!NewDocument(slot, untitled, 0)) {
        ShowErrorAlert(kNoMemoryMessage, name);
        return false;
    }
    DocWindowRecord* doc = *slot;
    LoadDocumentDefaults(doc);
    DocSettings* s = doc->settings;
    s->words204[0] = s->words204[1] = s->words204[2] = 0;
    DrawingRecord* d = doc->drawing;
    // The document name keeps at most 63 bytes of the file's leaf name.
    d->documentName[0] = UInt8(name[0] > 63 ? 63 : name[0]);
    std::memcpy(d->documentName + 1, name + 1, d->documentName[0]);
    if (doc->window != nullptr) SetDocWindowTitle(doc, d->documentName);
    Boolean savedUndo = s->undoOn, savedReplaying = d->undo.undoReplaying, savedMark = s->markNewLines;
    // Undo recording and the marking of new lines are off during the read, and all three settings
    // are restored afterwards.
    d->undo.undoReplaying = true;
    s->undoOn = false;
    s->markNewLines = false;
    s->currentLineType = 1;
    SeekLastLine(doc);
    SeekLastArc(doc);

    Str255 text, size;
    GetAppString(kReadingHPGLText, text);
    // The file size for the progress text, clamped to fit an SInt32.
    FormatByteSize(SInt32(std::min<size_t>(bytes.size, 0x7FFFFFFF)), size);
    AppendPStr(text, 256, size);
    AppendPStr(text, 256, reinterpret_cast<const UInt8*>("\002)\xC9"));
    OpenProgress(text);
    HPGLReadResult result;
    // Nothing the read makes is listed in the info window.
    InfoListEnabled = false;
    {
        // These scoped objects end before InfoListEnabled is set back and the progress window
        // closes.
        ScopedRecordBlocks bulk;
        ScopedListAppends appends(doc);
        ParseHPGLCommands(doc, bytes.data.get(), SInt32(bytes.size), true, &result);
    }
    InfoListEnabled = true;
    CloseProgress();

    // A read that ended with pen 0 ("SP0" or a "PE" overflow) would leave the document with no pen
    // selected, so pen 1 is set instead.
    if (s->currentPen == 0) s->currentPen = 1;
    s->markNewLines = savedMark;
    s->undoOn = savedUndo;
    d->undo.undoReplaying = savedReplaying;
    ShowImportedDrawing(doc, file);
    // What was read stays; the user learns what was not.
    if (result.outOfMemory) ShowErrorAlert(kNoMemoryMessage, name);
    std::string lost = NotReadSummary(doc, result);
    // A stopped read gets ShowNotRead. A complete one gets ShowImportReport, which also receives
    // the text on which elements are drawn.
    if (result.cancelled || result.outOfMemory)
        ShowNotRead(doc, name, kNotImportedMessage, lost);
    else
        ShowImportReport(doc, name, kNotImportedMessage, lost,
                         "no line, dot, arc, circle or label in it is drawn with a pen selected and down");
    return true;
}

void RegisterHPGLImporter() {
    // LooksLikeHPGL recognises the file and ImportHPGL reads it, under kOpenHPGL.
    RegisterImporter(kOpenHPGL, FormatImporter{LooksLikeHPGL, ImportHPGL});
}
