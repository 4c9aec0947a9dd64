// IGES import: files in the fixed 80-column form (start, global, directory, parameter and terminate
// sections) read into a new drawing, entity by entity in passes of a fixed order of types.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <map>
#include <string>

// Files larger than this are not read: the whole file is held in memory while it is read.
constexpr SInt64 kIGESMaxFileBytes = 512LL * 1024 * 1024;

// The content test: column 73 of the first record is "S" and column 80 is "1".
Boolean LooksLikeIGES(const UInt8* bytes, SInt32 count);
// 80 plus the carriage-return and line-feed bytes that follow the first 80 bytes.
SInt32 IGESRecordLength(const UInt8* bytes, SInt64 count);
// Reads the file into a new document put in *slot; false when no document could be made.
Boolean ImportIGES(DocWindowRecord** slot, const FSRef* file);
// Makes ImportIGES the reader of the Open panel's IGES format and of automatic recognition.
void RegisterIGESImporter();

// The import preferences of the import options dialog that the IGES reader follows.
Boolean IGESTransformsArcEnds();
Boolean IGESImportsDimensions();
Boolean IGESViewsAndGroups();
Boolean IGESImportReport();

// How a read ended, for the messages after it.
struct IGESReadResult {
    SInt32 entries = 0;                   // directory entries read
    SInt32 listed = 0;                    // entries left unconverted (the directory listing in the log)
    std::map<SInt32, SInt32> listedTypes; // the same by entity type, without the two counts below
    SInt32 surfaceCurves = 0;             // curves that only define surfaces, not drawn
    SInt32 onlyInParameters = 0;          // curves on surfaces (142, 141) without a model-space curve
    SInt32 dropped = 0;                   // entities with unusable parameters (pointers, counts, numbers)
    Boolean damaged = false;              // a section or record cut off, or a directory entry incomplete
    Boolean outOfMemory = false;
    Boolean cancelled = false;
};
// The file's bytes into the document, whose settings change as the import's do (scale, unit,
// current attributes). progress shows the progress window's steps and polls Command-period.
void ReadIGESIntoDocument(DocWindowRecord* doc, const UInt8* bytes, SInt64 size, Boolean progress,
                          IGESReadResult* result);
