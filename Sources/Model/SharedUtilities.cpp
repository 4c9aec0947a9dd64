// The document log, unit names and divisors, pen matching, message lists and date strings.
#include "Model/SharedUtilities.h"

#include "Platform/AppResources.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Platform/Fonts.h"
#include "Platform/Events.h"
#include "Platform/MemoryManager.h"
#include "Other/NumberFormat.h"
#include "Platform/ResourceFiles.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

void AppendLogLine(DocWindowRecord* doc, ConstStr255Param line) {
    if (!doc || !doc->drawing || !line) return;
    DrawingRecord* d = doc->drawing;
    // The log handle is created empty on first use; if that fails the line is dropped.
    if (!d->logText) {
        d->logText = NewHandle(0);
        if (!d->logText) return;
    }
    // Every line keeps its carriage return, also one of 255 characters, so lines never run together.
    Size length = line[0];
    Size size = GetHandleSize(d->logText);
    // A line that would reach the document log limit is dropped whole, never cut: the text keeps
    // only complete lines.
    if (size + length + 1 >= kDocumentLogLimit) return;
    SetHandleSize(d->logText, size + length + 1);
    // Both MemError and the handle's new size are checked before copying, so a failed resize
    // writes nothing.
    if (MemError() != noErr || GetHandleSize(d->logText) != size + length + 1) return;
    std::memcpy(*d->logText + size, line + 1, static_cast<size_t>(length));
    (*d->logText)[size + length] = '\r';
}

void AppendLogCString(DocWindowRecord* doc, const char* line) {
    Str255 s;
    // A null line is logged as an empty line, that is a lone carriage return.
    CStrToPStr(s, sizeof s, line ? line : "");
    AppendLogLine(doc, s);
}

std::string UTF8ToLogBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const UInt32 c = NextUTF8CodePoint(utf8, i);
        const UInt8 byte = UnicodeToMacRoman(c);
        // A character with no Mac Roman byte comes back as '?'; only a real '?' is kept as one,
        // the rest are written as escapes.
        if (byte != '?' || c == '?') {
            out += char(byte);
            continue;
        }
        char escape[24];
        if (c < 0x10000)
            std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(c));
        else
            std::snprintf(escape, sizeof escape, "\\U+%04X\\U+%04X", unsigned(0xD800 + ((c - 0x10000) >> 10)),
                          unsigned(0xDC00 + ((c - 0x10000) & 0x3FF)));
        out += escape;
    }
    return out;
}

namespace {

// The four hexadecimal digits of "\U+XXXX" at i; -1 where none stand there.
SInt32 LogEscape(std::string_view s, size_t i) {
    // An escape needs all seven characters: the prefix and exactly four hex digits in either
    // letter case.
    if (i + 7 > s.size() || s.compare(i, 3, "\\U+") != 0) return -1;
    SInt32 v = 0;
    for (size_t k = i + 3; k < i + 7; ++k) {
        const char c = s[k];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

std::string LogBytesToUTF8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        SInt32 c = LogEscape(bytes, i);
        // No escape, or "\U+0000", is read as one Mac Roman byte, so that text keeps its literal
        // characters.
        if (c < 0 || c == 0) {
            AppendUTF8CodePoint(out, MacRomanToUnicode(UInt8(bytes[i++])));
            continue;
        }
        i += 7;
        // A high surrogate is joined with a following low surrogate escape into one code point.
        const SInt32 low = c >= 0xD800 && c <= 0xDBFF ? LogEscape(bytes, i) : -1;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 7;
        }
        // A surrogate left unpaired is written as '?' rather than as an invalid code point.
        AppendUTF8CodePoint(out, (c >= 0xD800 && c <= 0xDFFF) ? UInt32('?') : UInt32(c));
    }
    return out;
}

void AppendLogUTF8(DocWindowRecord* doc, std::string_view utf8) {
    AppendLogCString(doc, UTF8ToLogBytes(utf8).c_str());
}

Boolean UserCancelled() {
    EventRecord e{};
    // Only key events are looked at, without waiting; the event read is taken from the queue
    // whether or not it is Command-period.
    if (!WaitNextEvent(keyDownMask | autoKeyMask, &e, 0, nullptr)) return false;
    return EventCharCode(e) == '.' && (e.modifiers & cmdKey);
}

void UnitName(const DocWindowRecord* doc, StringPtr dest) {
    dest[0] = 0;
    if (!doc || !doc->settings) return;
    const DocSettings* s = doc->settings;
    // Unit code 11 uses the document's own unit name; every other code reads list item code + 5.
    if (s->unitCode == 11) {
        CopyPStr(dest, sizeof(Str255), s->customUnitName);
        return;
    }
    GetIndString(dest, kUnitNameList, static_cast<SInt16>(s->unitCode + 5));
}

Float64 UnitDivisorForFactor(Float64 factor) {
    // A factor that is not finite or not positive gives 1, so callers can always divide by the
    // result.
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

Float64 UnitDivisor(const DocWindowRecord* doc) {
    return UnitDivisorForFactor(UnitToMillimetres(doc));
}

Boolean MatchesAppString(ConstStr255Param s, SInt16 index) {
    Str255 app;
    GetAppString(index, app);
    return EqualPStr(s, app);
}

void GetStr128(SInt16 index, StringPtr dest) {
    GetIndString(dest, kMessageList, index);
}

namespace {
Str255 gFontNames[2];
bool gFontNamesSet = false;

SInt16 FontNumberOf(int which) {
    // The names are read from string resources 128 and 129 on first use, unless SetAppFontNames
    // has set them first.
    if (!gFontNamesSet) {
        GetStringResource(128, gFontNames[0]);
        GetStringResource(129, gFontNames[1]);
        gFontNamesSet = true;
    }
    // number starts at 0, so 0 is returned when GetFNum sets nothing.
    SInt16 number = 0;
    GetFNum(gFontNames[which], &number);
    return number;
}
} // namespace

void SetAppFontNames(ConstStr255Param mainFont, ConstStr255Param smallFont) {
    CopyPStr(gFontNames[0], sizeof(Str255), mainFont);
    CopyPStr(gFontNames[1], sizeof(Str255), smallFont);
    gFontNamesSet = true;
}

SInt16 AppFontNumber() {
    return FontNumberOf(0);
}
SInt16 AppSmallFontNumber() {
    return FontNumberOf(1);
}

void NearestPenWidth(DocWindowRecord* doc, SInt16 width100) {
    if (!doc || !doc->settings) return;
    DocSettings* s = doc->settings;
    double best = 0;
    SInt16 bestPen = 0;
    // Pens are numbered from 1; bestPen == 0 makes the first pen the starting best, and a tie
    // keeps the lower pen. Widths 0.25 and 0.35 against 30 differ by 5 each, so pen 1 is chosen.
    for (SInt16 pen = 0; pen < 8; ++pen) {
        double d = s->penWidths[pen] * 100.0 - width100;
        if (bestPen == 0 || d * d < best) {
            best = d * d;
            bestPen = static_cast<SInt16>(pen + 1);
        }
    }
    s->currentPen = bestPen;
}

void DeleteResource(SInt16 resourceFile, ResType type, SInt16 id) {
    if (!HasResource(resourceFile, type, id)) return;
    RemoveResourceBlock(resourceFile, type, id);
    UpdateResFile(resourceFile);
}

void DeleteAllResources(SInt16 resourceFile, ResType type) {
    // The file offers no list of its ids: every id is tried until none of the type is left.
    for (SInt32 id = -32768; id <= 32767 && CountResourcesOfType(resourceFile, type) > 0; ++id)
        if (HasResource(resourceFile, type, static_cast<SInt16>(id)))
            RemoveResourceBlock(resourceFile, type, static_cast<SInt16>(id));
    UpdateResFile(resourceFile);
}

void DateTimeStrings(StringPtr date, StringPtr time) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Day and month are not padded.
    std::string d = std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
                    std::to_string(local.tm_year + 1900);
    // Minutes keep two digits: 0.01 and 0.10 are different times.
    std::string t =
        std::to_string(local.tm_hour) + (local.tm_min < 10 ? ".0" : ".") + std::to_string(local.tm_min);
    // Each string is limited to 21 bytes, length byte included.
    CStrToPStr(date, 21, d.c_str());
    CStrToPStr(time, 21, t.c_str());
}
