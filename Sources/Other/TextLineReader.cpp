// The buffered text-line reader. Bytes come only from what a read really delivered: the buffer is
// valid up to its fill mark, and a failed read ends reading instead of replaying old bytes.
#include "Other/TextLineReader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
// Spare bytes behind the buffer, as the reader has always allocated them.
constexpr SInt32 kSpareBytes = 2000;

struct ReaderState {
    std::unique_ptr<unsigned char[]> buffer;
    SInt32 bufferSize = 0;
    SInt32 index = 0; // next byte in the buffer
    SInt32 fill = 0;  // bytes the last read delivered
    SInt64 consumed = 0;
    SInt64 forkSize = 0;
    SInt16 lineEndWidth = 0; // 0 until the first line end has been seen
    SInt32 lineCount = 0;
    OSErr error = noErr;
    bool continuing = false; // the last line was cut at 255 characters
};

ReaderState gReader;

bool Refill(FSIORefNum fork) {
    ReaderState& r = gReader;
    if (r.error != noErr || !r.buffer || r.consumed >= r.forkSize) return false;
    SInt64 left = r.forkSize - r.consumed;
    ByteCount want = ByteCount(left < r.bufferSize ? left : r.bufferSize);
    ByteCount actual = 0;
    OSErr err = FSReadFork(fork, fsAtMark, 0, want, r.buffer.get(), &actual);
    r.index = 0;
    r.fill = 0;
    if ((err != noErr && err != eofErr) || actual == 0) {
        // Includes a file that shrank since it was opened.
        r.error = err != noErr ? err : OSErr(ioErr);
        return false;
    }
    r.fill = SInt32(actual);
    return true;
}

bool Peek(FSIORefNum fork, unsigned char* c) {
    if (gReader.index >= gReader.fill && !Refill(fork)) return false;
    *c = gReader.buffer[size_t(gReader.index)];
    return true;
}

bool Take(FSIORefNum fork, unsigned char* c) {
    if (!Peek(fork, c)) return false;
    ++gReader.index;
    ++gReader.consumed;
    return true;
}

void AddBytes(SInt32* counter, SInt64 n) {
    if (counter) *counter = SInt32(UInt32(*counter) + UInt32(n));
}

// The first CR or LF from p on, or a position at or past limit when none comes before it. Bytes are
// tested a word at a time: the words read past limit end in the spare bytes and nothing beyond limit
// is taken.
const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* limit) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    while (p < limit) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // Flags the bytes below 14; every byte before the first true one is left unflagged.
        std::uint64_t below = (word - kOnes * 14) & ~word & kHighBits;
        if (below == 0) {
            p += sizeof word;
            continue;
        }
        p +=
            (std::endian::native == std::endian::little ? std::countr_zero(below) : std::countl_zero(below)) /
            8;
        if (p >= limit) break;
        if (*p == kLF || *p == kCR) return p;
        ++p; // another control character
    }
    return p;
}

// Bit i set where p[i] is a CR or LF, for the 64 bytes from p.
inline std::uint64_t LineEndsOf64(const unsigned char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8(char(kLF)), cr = _mm_set1_epi8(char(kCR));
    std::uint64_t ends = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        UInt32 bits =
            UInt32(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        ends |= std::uint64_t(bits) << (16 * i);
    }
    return ends;
#else
    std::uint64_t ends = 0;
    for (int i = 0; i < 64; ++i)
        ends |= std::uint64_t(p[i] == kLF || p[i] == kCR) << i;
    return ends;
#endif
}

// Whole lines from line on, at most max, ending before end; line is left after the last taken.
// The blocks read past the fill mark end in the spare bytes.
template <bool kPairs>
SInt32 SplitWholeLines(const unsigned char*& line, const unsigned char* end, TextLineSpan* spans,
                       SInt32 max) {
    SInt32 n = 0;
    for (const unsigned char* block = line; block < end && block - line <= 255; block += 64) {
        std::uint64_t ends = LineEndsOf64(block);
        if (end - block < 64) ends &= (std::uint64_t(1) << (end - block)) - 1;
        if (kPairs && line > block) ends &= ~std::uint64_t(0) << (line - block); // a partner taken
        for (; ends != 0; ends &= ends - 1) {
            const unsigned char* q = block + std::countr_zero(ends);
            // The length limit is the raw one, so that each line serves either way.
            if (q - line > 254) return n;
            const unsigned char* next = q + 1;
            if constexpr (kPairs) {
                if (next >= end) return n; // the partner may lie in the next buffer
                if (*next == (*q == kCR ? kLF : kCR)) {
                    ++next;
                    ends &= ends - 1; // its bit, when it lies in this block
                }
            }
            const unsigned char* text = line;
            while (*text == ' ')
                ++text;
            spans[n] = {text, UInt16(q - text), UInt16(text - line), UInt16(next - line)};
            line = next;
            if (++n == max) return n;
        }
    }
    return n;
}

void TakeBytes(SInt32 used, SInt32 lines) {
    gReader.index += used;
    gReader.consumed += used;
    gReader.lineCount += lines;
}

// The common case of ReadTextLine and ReadTextLineRaw: the line and its whole line end lie in the
// buffer and it is shorter than 255 characters (after the blanks when those are dropped), once the
// width of a line end is known. False (nothing taken) otherwise.
bool ReadWholeLineInBuffer(StringPtr dest, SInt32* bytesUsed, bool drop) {
    ReaderState& r = gReader;
    if (r.continuing || r.lineEndWidth == 0) return false;
    const unsigned char* start = r.buffer.get() + r.index;
    const unsigned char* end = r.buffer.get() + r.fill;
    const unsigned char* p = start;
    if (drop)
        while (p < end && *p == ' ')
            ++p;
    const unsigned char* limit = end - p > 255 ? p + 255 : end;
    const unsigned char* q = FindLineEnd(p, limit);
    if (q >= limit) return false;
    const unsigned char* next = q + 1;
    if (r.lineEndWidth == 2) {
        if (next >= end) return false; // the partner may lie in the next buffer
        if (*next == (*q == kCR ? kLF : kCR)) ++next;
    }
    size_t length = size_t(q - p);
    std::memcpy(dest + 1, p, length);
    dest[0] = UInt8(length);
    SInt32 used = SInt32(next - start);
    TakeBytes(used, 1);
    AddBytes(bytesUsed, used);
    return true;
}

// Kept out of line, so that the common case above pays nothing for it.
[[gnu::noinline]] Boolean ReadLine(FSIORefNum fork, StringPtr dest, SInt32* bytesUsed,
                                   bool dropLeadingBlanks) {
    ReaderState& r = gReader;
    // The rest of a cut line keeps its blanks: they are characters of the line.
    bool drop = dropLeadingBlanks && !r.continuing;
    r.continuing = false;
    int length = 0;
    unsigned char terminator = 0;
    SInt64 taken = 0;

    while (!terminator && length < 255) {
        if (r.index >= r.fill && !Refill(fork)) {
            dest[0] = UInt8(length);
            AddBytes(bytesUsed, taken);
            ++r.lineCount;
            return false;
        }
        const unsigned char* start = r.buffer.get() + r.index;
        const unsigned char* p = start;
        const unsigned char* end = r.buffer.get() + r.fill;
        if (drop && length == 0)
            while (p < end && *p == ' ')
                ++p;
        // The line end is searched with memchr over at most the room left in the line.
        size_t room = size_t(255 - length);
        size_t span = size_t(end - p) < room ? size_t(end - p) : room;
        const void* lf = std::memchr(p, kLF, span);
        if (lf) span = size_t(static_cast<const unsigned char*>(lf) - p);
        const void* cr = std::memchr(p, kCR, span);
        if (cr) span = size_t(static_cast<const unsigned char*>(cr) - p);
        std::memcpy(dest + 1 + length, p, span);
        length += int(span);
        p += span;
        if (cr || lf) terminator = *p++;
        SInt32 used = SInt32(p - start);
        r.index += used;
        r.consumed += used;
        taken += used;
    }
    dest[0] = UInt8(length);

    unsigned char c = 0;
    if (!terminator) {
        // 255 characters: a line end right here belongs to this line; anything else starts the next.
        if (!Peek(fork, &c)) {
            AddBytes(bytesUsed, taken);
            ++r.lineCount;
            return false;
        }
        if (c == kCR || c == kLF) {
            Take(fork, &c);
            ++taken;
            terminator = c;
        } else {
            r.continuing = true;
        }
    }
    if (terminator && r.lineEndWidth != 1) {
        // The second byte of a pair is skipped only when it really is the partner of the first.
        unsigned char partner = terminator == kCR ? kLF : kCR;
        bool pair = Peek(fork, &c) && c == partner;
        if (r.lineEndWidth == 0) r.lineEndWidth = pair ? 2 : 1;
        if (pair) {
            Take(fork, &c);
            ++taken;
        }
    }
    AddBytes(bytesUsed, taken);
    ++r.lineCount;
    return true;
}

} // namespace

Boolean OpenBufferedFork(SInt32 kilobytes, FSIORefNum fork) {
    CloseBufferedFork();
    ReaderState& r = gReader;
    if (kilobytes < 1 || kilobytes > (0x7FFFFFFF - kSpareBytes) / 1024) {
        r.error = paramErr;
        return false;
    }
    SInt32 size = kilobytes * 1024;
    // Cleared, so that the words read past the fill mark are never undefined.
    r.buffer.reset(new (std::nothrow) unsigned char[size_t(size) + kSpareBytes]());
    if (!r.buffer) {
        r.error = memFullErr;
        return false;
    }
    r.bufferSize = size;
    OSErr err = FSGetForkSize(fork, &r.forkSize);
    if (err == noErr) err = FSSetForkPosition(fork, fsFromStart, 0);
    if (err != noErr) {
        CloseBufferedFork();
        r.error = err;
        return false;
    }
    return true;
}

void CloseBufferedFork() {
    gReader = ReaderState();
}

Boolean BufferedAtEOF() {
    return gReader.error != noErr || gReader.consumed >= gReader.forkSize;
}

SInt32 BufferedLineNumber() {
    return gReader.lineCount;
}

SInt32 TakeWholeTextLines(TextLineSpan* spans, SInt32 max, Boolean* endsFile) {
    ReaderState& r = gReader;
    *endsFile = false;
    if (r.continuing || r.lineEndWidth == 0 || max <= 0) return 0;
    const unsigned char* start = r.buffer.get() + r.index;
    const unsigned char* end = r.buffer.get() + r.fill;
    const unsigned char* line = start;
    SInt32 n = r.lineEndWidth == 2 ? SplitWholeLines<true>(line, end, spans, max)
                                   : SplitWholeLines<false>(line, end, spans, max);
    TakeBytes(SInt32(line - start), n);
    *endsFile = n > 0 && r.consumed >= r.forkSize;
    return n;
}

Boolean BufferedLineContinues() {
    return gReader.continuing;
}

OSErr BufferedReadResult() {
    return gReader.error;
}

Boolean ReadBufferedChar(FSIORefNum fork, unsigned char* ch) {
    unsigned char c;
    if (!Take(fork, &c)) return true;
    *ch = c;
    return BufferedAtEOF();
}

Boolean ReadBufferedToken(FSIORefNum fork, StringPtr dest) {
    int length = 0;
    unsigned char c;
    while (length < 255 && Take(fork, &c) && c != ';')
        dest[++length] = c;
    dest[0] = UInt8(length);
    return BufferedAtEOF();
}

Boolean IsLineEndChar(unsigned char c) {
    return c == kCR || c == kLF;
}

Boolean ReadTextLine(FSIORefNum fork, StringPtr dest, SInt32* bytesUsed) {
    return ReadWholeLineInBuffer(dest, bytesUsed, true) || ReadLine(fork, dest, bytesUsed, true);
}

Boolean ReadTextLineRaw(FSIORefNum fork, StringPtr dest, SInt32* bytesUsed) {
    return ReadWholeLineInBuffer(dest, bytesUsed, false) || ReadLine(fork, dest, bytesUsed, false);
}
