// What the importers of coordinate, point and hole lists share: a new drawing in metres at 1:1000
// (or the preference defaults for hole lists), undo and the info rows off while reading, progress
// in whole kilobytes with Command-period, and the tidying afterwards.
#pragma once

#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"

#include <string>

struct ListImport {
    DocWindowRecord* doc = nullptr;
    FSIORefNum fork = 0;
    Boolean forkOpen = false;
    Boolean lineReader = false;
    SInt64 size = 0;
    SInt64 used = 0;
    SInt32 lastPercent = -1;
    Boolean cancelled = false;
    // Values that were no numbers: counted, the first line's number kept for the log.
    SInt32 notNumbers = 0;
    SInt32 firstNotNumberLine = 0;
    const char* recordName = "line";
    Str255 name;
    // Saved switches, given back at the end.
    Boolean undoOn = true, replaying = false, markNewLines = false;
};

// Makes the document in the slot and opens the file (with the line reader when asked). False when
// no document could be made; a file that cannot be opened leaves the empty document, after an
// alert. metres sets the drawing scale 0.001 and the unit metres.
Boolean BeginListImport(ListImport& imp, DocWindowRecord** slot, const FSRef* file, Boolean lineReader,
                        Boolean metres);
// Counts bytes read; at each whole percent more the progress shows and Command-period is looked
// for. False once the user cancelled.
Boolean ListImportProgress(ListImport& imp, SInt64 bytesNow);
// The next text line; false at the end, after a read failure or a cancel.
Boolean NextListLine(ListImport& imp, Str255 line);
// Closes the file and the progress, gives the switches back, marks the drawing changed and shows it.
void EndListImport(ListImport& imp, const FSRef* file);

// The real of the text when it is a finite number; else false, counted in imp with the line.
Boolean ListReal(ListImport& imp, ConstStringPtr text, Float64* value);
// The same for a value read otherwise (an STL float).
Boolean ListFinite(ListImport& imp, Float64 value);
void UpperCaseLine(Str255 line);
// A log line with the prefix and the text.
void ListLog(ListImport& imp, const std::string& line);
