// Label texts in the plotter's character sets: Roman-8, the set our plots choose, and ISO 8859-1.
#pragma once

#include "Platform/MacTypes.h"

#include <string>

// The set numbers of "CS", "CA" and of the symbol-set kind of "SD" and "AD".
constexpr SInt32 kHPGLRoman8 = 277;
constexpr SInt32 kHPGLLatin1 = 14;
// No set chosen, or one without a table here.
constexpr SInt32 kHPGLSetUnknown = -1;

// UTF-8 into Roman-8 bytes; a character outside it becomes a readable stand-in ("2" for "²", "EUR"
// for "€", the base letter for one with an accent Roman-8 lacks, "?" at worst).
std::string HPGLRoman8FromUTF8(const std::string& utf8);
// Label bytes in the given set into UTF-8, control characters left out. Sets without a table are
// taken as UTF-8 where the bytes are, else as ISO 8859-1.
std::string HPGLLabelToUTF8(const std::string& bytes, SInt32 set);
