// The version file of the update check: the newest version's digits at fixed places, then lines of
// "key:address". Read from downloaded bytes, never beyond them.
#pragma once

#include "Platform/MacTypes.h"

#include <string>

// The program's own version, length-prefixed.
extern const unsigned char kProgramVersion[];

// What a version file says. result: 0 for an empty file or no key to look for, 1 otherwise; with a
// newer version and a line for the key, offer is set and address holds its value.
struct VersionFileVerdict {
    SInt16 result = 0;
    bool offer = false;
    std::string address;
};
// bytes: the downloaded file; version: our own "d.d.d"; key: the length-prefixed key, null when the
// program has none. Never reads outside the bytes given.
VersionFileVerdict ReadVersionFile(const UInt8* bytes, size_t length, ConstStr255Param version,
                                   ConstStr255Param key);

// Whether an address from a version file may be offered: a web page only, https, or http when the
// version file itself came over http (checkAddress, a server named for testing). A file, a share, a
// script, an option for the desktop's opener or anything else is no offer.
bool IsOfferableUpdateAddress(const std::string& address, const std::string& checkAddress);
