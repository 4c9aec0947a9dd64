// The variables file: the count in two bytes (low byte first), then each variable as a length byte
// and its characters; Finder type "FVAR", creator "<<<<", and in its resource fork a copy of the
// program's "STR " 2001 as "STR " -16397 for the Finder.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <vector>

constexpr OSType kVariablesFileType = 0x46564152;    // 'FVAR'
constexpr OSType kVariablesFileCreator = 0x3C3C3C3C; // '<<<<'
constexpr SInt16 kFinderTextId = -16397;
constexpr SInt16 kMissingAppTextString = 2001;

// What a read found wrong, in the order a reader meets it.
enum : SInt16 {
    kVariablesReadOK = 0,
    kVariablesNoCount = 6,     // too short for the count
    kVariablesBadCount = 7,    // a negative count
    kVariablesPastEnd = 8,     // an entry reaches past the end
    kVariablesNotVariable = 9, // an entry that is no "name=formula" text
    kVariablesTrailing = 10,   // bytes after the last counted entry
};
struct VariablesReadReport {
    SInt16 problem = kVariablesReadOK; // also the item of "STR#" 10001 that tells the user
    SInt16 entry = 0;                  // the entry (from 1) found wrong; the count for bytes after
    SInt16 taken = 0;                  // variables stored
    SInt32 leftOut = 0;                // good entries beyond the table's limit
};

std::vector<UInt8> EncodeVariablesFile(const VariableTable* table, SInt16 count);
// Reads the bytes into the table: from slot 0 (replacing) or after the count's last (appending),
// never past kVariableLimit variables. Texts are stored without evaluating them. A file with a
// problem never empties the table: the good entries before the problem are added to it, each
// replacing a variable of its name when replacing was asked.
VariablesReadReport DecodeVariablesFile(const UInt8* bytes, size_t size, VariableTable* table, SInt16* count,
                                        Boolean append);

// Writes the document's variables to the file through the safe write, then its sidecar.
OSErr WriteVariablesFile(const FSRef* file, const DocWindowRecord* doc);
// Reads the file into the document's table; a file error leaves the table as it was.
OSErr ReadVariablesFile(const FSRef* file, DocWindowRecord* doc, Boolean append, VariablesReadReport* report);
