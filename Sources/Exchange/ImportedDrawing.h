// What every importer does with the drawing it has read, whatever the format.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <string>

// The drawing made from a file is shown: its index and extents made anew, its window shown and laid
// out, redrawn, and the file added to the recent files.
void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file);

// What a read could not take, in the alert of the message given (its text cut to 255 bytes of Mac Roman);
// nothing when there is nothing to say.
void ShowNotRead(SInt16 message, const std::string& what);
