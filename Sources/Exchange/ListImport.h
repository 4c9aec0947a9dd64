// What the importers of coordinate, point and hole lists share: a new drawing in metres at 1:1000
// (or the preference defaults for hole lists), undo and the info rows off while reading, progress
// in whole kilobytes with Command-period, and the tidying afterwards.
#pragma once

#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"

#include <string>

struct ListImport {
    DocWindowRecord* doc = nullptr;
    DocWindowRecord** slot = nullptr;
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
    // Set before BeginListImport by the lists that are text of records: a file that is not text, or
    // that gives no record, is no such list and leaves no drawing.
    Boolean needsRecord = false;
    Boolean notText = false;
    SInt32 records = 0; // points, pairs and survey points taken
    // Lines as the file counts them; those longer than a line of the format may be are skipped whole.
    SInt32 lineNumber = 0;
    SInt32 longLines = 0, firstLongLine = 0;
    // Set when what was to be made would not have fitted in memory: the read stopped there.
    Boolean outOfMemory = false;
    SInt64 memoryGranted = 0; // bytes the system said there was room for, not made yet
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
// The memory a read leaves free for the program's own work beside what it makes.
constexpr SInt64 kListMemoryReserve = SInt64(128) << 20;
// Whether the bytes about to be made fit in the memory still free, with the reserve to spare; when
// not, the read is marked out of memory.
Boolean ListMemoryFits(ListImport& imp, SInt64 bytes);
// The next text line; false at the end, after a read failure, a cancel or when memory runs short.
// A line longer than 255 characters is skipped whole and counted.
Boolean NextListLine(ListImport& imp, Str255 line);
// Closes the file and the progress, gives the switches back, says what was skipped and why the read
// stopped. A list that needed a record and gave none is closed unshown (the file named as no list of
// its kind) and the slot emptied: false. Otherwise the drawing is marked changed and shown: true.
Boolean EndListImport(ListImport& imp, const FSRef* file);

// The real of the text when it is a finite number; else false, counted in imp with the line.
Boolean ListReal(ListImport& imp, ConstStringPtr text, Float64* value);
// The same for a value read otherwise (an STL float).
Boolean ListFinite(ListImport& imp, Float64 value);
void UpperCaseLine(Str255 line);
// A log line with the prefix and the text.
void ListLog(ListImport& imp, const std::string& line);
