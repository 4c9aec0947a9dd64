// What every importer does with the drawing it has read, whatever the format.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <cstddef>
#include <memory>
#include <string>

// The drawing made from a file is shown: its index and extents made anew, its window shown and laid
// out, redrawn, and the file added to the recent files.
void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file);

// What a read could not take, in the alert of the message given (its text cut to 255 bytes of Mac Roman);
// nothing when there is nothing to say.
void ShowNotRead(SInt16 message, const std::string& what);

// The bytes of a file an importer reads whole, left uncleared before the read fills them.
struct ImportFileBytes {
    std::unique_ptr<UInt8[]> data;
    size_t size = 0;
};
// The whole file when it holds at most limit bytes. Otherwise false, the user told why: the file
// larger than this format is read up to (with that limit), no memory for it, or the system's error.
Boolean ReadImportFile(const FSRef* file, SInt64 limit, ImportFileBytes* bytes);
