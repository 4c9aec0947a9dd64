// What the importers of coordinate, point and hole lists share: a new drawing in metres at 1:1000
// (or the preference defaults for hole lists), undo and the info rows off while reading, progress
// in whole kilobytes with Command-period, and the tidying afterwards.
#pragma once

#include "Exchange/DxfCodePages.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"

#include <string>
#include <string_view>
#include <vector>

// What a read could not take, of one kind: its words for one and for many, how many, and where.
struct ListSkipped {
    const char* one;
    const char* many;
    SInt32 count = 0;
    std::vector<SInt32> where; // the first kListSkippedNamed record numbers
};
constexpr size_t kListSkippedNamed = 100;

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
    // What was skipped, by kind in the order first met, for the log and the one report at the end;
    // records are named as lines unless the reader counts them otherwise (STL triangles).
    std::vector<ListSkipped> skipped;
    const char* recordOne = "line";
    const char* recordMany = "lines";
    Str255 name;
    // Set before BeginListImport by the lists that are text of records: a file that is not text, or
    // that gives no record, is no such list and leaves no drawing.
    Boolean needsRecord = false;
    Boolean notText = false;
    SInt32 records = 0; // points, pairs and survey points taken
    // Lines as the file counts them; those longer than a line of the format may be are skipped whole.
    SInt32 lineNumber = 0;
    // Set when what was to be made would not have fitted in memory: the read stopped there.
    Boolean outOfMemory = false;
    SInt64 memoryGranted = 0; // bytes the system said there was room for, not made yet
    // The code page of the list's texts: UTF-8, or else the import code page of the preferences, as for
    // DXF and IGES texts; or Mac Roman alone (set before BeginListImport) for the hole list, whose format
    // says so.
    DXFCodePages pages;
    Boolean macRoman = false;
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
// Closes the file and the progress, gives the switches back, says in the log and in one report what was
// skipped, and why the read stopped. A list that needed a record and gave none is closed unshown (the file
// named as no list of its kind) and the slot emptied: false. Otherwise the drawing is marked changed and
// shown: true.
Boolean EndListImport(ListImport& imp, const FSRef* file);

// The real of a field that is wholly one finite number: blanks around it, a sign, digits with "." or
// "," as the point, "E" or "D" before an exponent. An empty field reads as 0 (as ParseReal has it).
// False for anything else: "3ABC388.114" is no 3.
Boolean ListReal(ConstStringPtr text, Float64* value);
// Counts the record under what could not be taken of it; where is its number, the current line when
// not given.
void ListSkip(ListImport& imp, const char* one, const char* many, SInt32 where = -1);
// Counts the line as one whose coordinates are no numbers.
void ListSkipCoordinates(ListImport& imp);
// Bytes of the list's texts as UTF-8, read in the list's code page.
std::string ListTextUtf8(const ListImport& imp, std::string_view bytes);
// UTF-8 into a text element's string, cut at 255 bytes between characters.
void Utf8ToElementText(const std::string& utf8, Str255 text);
// The parts joined by "; " as far as room bytes allow, then how many more kinds the log lists; whole
// follows when all of them fit. What an alert's sentence can hold of a list of what was left.
std::string FittedReport(const std::vector<std::string>& parts, size_t room, const std::string& whole);
void UpperCaseLine(Str255 line);
// A log line with the prefix and the text.
void ListLog(ListImport& imp, const std::string& line);
