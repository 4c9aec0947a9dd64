// Readable stand-ins for characters a narrower character set lacks, one table for every narrowing:
// names in the system encoding (Mac Roman) and the plotter's label set.
#pragma once

#include "Platform/MacRoman.h"
#include "Platform/MacTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The stand-in, in UTF-8, for a character: "2" for "²", "EUR" for "€", the base letter of an accented
// Latin letter, Cyrillic and Greek letters in Latin ones ("Ф" as "F", "Щ" as "Shch", "β" as "v"); empty
// when there is none. Its characters are ASCII or common Latin-1 ones. A narrowing into Mac Roman
// writes a stand-in of several letters in capitals inside a word in capitals ("ЩИТ" as "SHCHIT").
std::string_view CharacterStandIn(UInt32 codePoint);

// One character of the text that a narrowing could not keep as it was, and what stands in its place
// ("?" when nothing reads alike).
struct CharacterNotKept {
    std::string character; // UTF-8
    std::string standIn;   // UTF-8
};

// UTF-8 into Mac Roman, each character Mac Roman lacks by its stand-in ("?" where there is none);
// notKept, when given, receives each such character once, in the order of the text.
std::string UTF8ToMacRomanWithStandIns(std::string_view text,
                                       std::vector<CharacterNotKept>* notKept = nullptr);
