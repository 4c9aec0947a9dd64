// Mac Roman, the system encoding of the program's strings, to and from Unicode (UTF-16 and UTF-8).
// Every byte has a character; characters Mac Roman lacks become "?".
#pragma once

#include "Platform/MacTypes.h"

#include <string>
#include <string_view>

UniChar MacRomanToUnicode(UInt8 byte);
UInt8 UnicodeToMacRoman(UInt32 codePoint);

std::u16string MacRomanToUTF16(std::string_view macRoman);
std::string MacRomanToUTF8(std::string_view macRoman);
// The code point in UTF-8, appended.
void AppendUTF8CodePoint(std::string& out, UInt32 codePoint);
// The code point of the UTF-8 sequence at text[i] (i below the size), i moved past it: the one decoder
// of UTF-8 text. A byte that starts no valid sequence (a continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value beyond U+10FFFF) is taken alone, as its ISO 8859-1 character,
// and marks the text as not UTF-8 (broken, when given, is set).
UInt32 NextUTF8CodePoint(std::string_view text, size_t& i, bool* broken = nullptr);
// The first n characters of UTF-8 text, as that decoder counts them.
std::string_view FirstUTF8Characters(std::string_view text, size_t n);
// A surrogate pair or a character outside Mac Roman gives one "?"; a byte of broken UTF-8 is read as
// its ISO 8859-1 character.
std::string UTF16ToMacRoman(std::u16string_view text);
std::string UTF8ToMacRoman(std::string_view text);

// Length-prefixed strings: the converted text is cut at capacity characters.
std::string PStrToUTF8(ConstStringPtr s);
void UTF8ToPStr(std::string_view text, StringPtr dest, UInt8 capacity);
