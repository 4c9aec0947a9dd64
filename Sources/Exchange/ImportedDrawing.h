// What every importer does with the drawing it has read, whatever the format.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// The drawing made from a file is shown: its index and extents made anew, its window shown and laid
// out, redrawn, and the file added to the recent files.
void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file);

// What a read could not take ("part; part; ..."), in the alert of the message given with the file's
// name; nothing when there is nothing to say. An alert holds 255 characters: it shows as many whole
// parts as fit and names the drawing's log, where the others are written. The code goes with the
// message to a script that asked for the read (noErr: the file was whole, only not all of it taken).
void ShowNotRead(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& what,
                 OSErr code = noErr);
// No element in the drawing's lists (symbol definitions aside).
Boolean DrawingIsEmpty(const DocWindowRecord* doc);
// The same after a read that was not cancelled, but a drawing that came out empty is told that the
// file holds nothing that could be drawn, and why: what was not taken, or else whyEmpty.
void ShowImportReport(DocWindowRecord* doc, ConstStr255Param name, SInt16 message, const std::string& what,
                      const std::string& whyEmpty, OSErr code = noErr);

// Where the drawing's log is shown, for messages that send the user there.
extern const char kDrawingLogPlace[];
// "1 entity", "3 entities".
std::string Counted(SInt32 n, const char* one, const char* many);
// "BZ 3, EA 2" in the order of the map, at most `most` kinds, then how many more.
std::string KindCounts(const std::map<std::string, SInt32>& counts, size_t most);

// The bytes of a file an importer reads whole, left uncleared before the read fills them.
struct ImportFileBytes {
    std::unique_ptr<UInt8[]> data;
    size_t size = 0;
};
// The whole file when it holds at most limit bytes. Otherwise false, the user told why: the file
// larger than this format is read up to (with that limit), no memory for it, or the system's error.
Boolean ReadImportFile(const FSRef* file, SInt64 limit, ImportFileBytes* bytes);
