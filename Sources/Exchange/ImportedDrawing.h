// What every importer does with the drawing it has read, whatever the format.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

// The drawing made from a file is shown: its index and extents made anew, its window shown and laid
// out, redrawn, and the file added to the recent files.
void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file);
