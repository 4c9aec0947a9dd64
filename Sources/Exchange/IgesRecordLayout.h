// The fixed 80-column records of an IGES file, as the reader takes them apart and the writer builds
// them: data columns, the section letter in column 73, the sequence number in columns 74 to 80, the
// directory's 8-column fields and the parameter lines' back pointer after column 64; the product name
// the writer gives the global section, by which the reader knows its own files.
#pragma once

#include <cstddef>

constexpr std::size_t kIGESRecordColumns = 80;
constexpr std::size_t kIGESDataColumns = 72;      // S, G and T data; the section letter follows
constexpr std::size_t kIGESSectionColumn = 72;    // from 0
constexpr std::size_t kIGESSequenceColumns = 7;   // right-aligned after the letter
constexpr std::size_t kIGESFieldColumns = 8;      // each directory field, and the P back pointer
constexpr std::size_t kIGESParameterColumns = 64; // P data before the back pointer

// The sender's and the receiver's product identification our writer gives.
constexpr const char* kIGESProductName = "Draftwerk";
