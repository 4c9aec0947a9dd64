// HPGL import: plotter files of other programs read into a new drawing, 40 plotter units to the
// millimetre. Pen-down moves become lines, "AA" and "CI" arcs and circles, labels texts.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/FileManager.h"

#include <map>
#include <string>

// Files larger than this are not read: the whole file is held in memory while it is read.
constexpr SInt64 kHPGLMaxFileBytes = 256LL * 1024 * 1024;
// More elements than this from one file stop the read (memory).
constexpr SInt32 kHPGLMaxElements = 20000000;

// The content test: the first command of the bytes is one HPGL files begin with.
Boolean LooksLikeHPGL(const UInt8* bytes, SInt32 count);
// Reads the file into a new document put in *slot; false with a message when nothing could be read.
Boolean ImportHPGL(DocWindowRecord** slot, const FSRef* file);
// Makes ImportHPGL the reader of the Open panel's HPGL format and of automatic recognition.
void RegisterHPGLImporter();

// How a read ended, for the messages after it.
struct HPGLReadResult {
    SInt32 elements = 0;       // lines, arcs and texts made
    SInt32 nonFinite = 0;      // elements dropped for a value that is no number or out of all measure
    Boolean truncated = false; // a raster escape or a label ran past the end of the file
    Boolean outOfMemory = false;
    Boolean cancelled = false;
    // Commands skipped that would have drawn or placed something, by mnemonic ("CI" with the pen up
    // under its own name), and the scale commands ignored; settings of the device are not counted.
    std::map<std::string, SInt32> skipped, scaleIgnored;
    // Pen widths set ("PW") and line types drawn otherwise than plotted (adaptive, or no style of ours).
    std::map<std::string, SInt32> widthsIgnored, lineTypesApproximated;
};
// The command loop over the text into the document (the settings it changes are the document's).
// progress shows the read position in the progress window and polls Command-period.
void ParseHPGLCommands(DocWindowRecord* doc, const UInt8* text, SInt32 length, Boolean progress,
                       HPGLReadResult* result);
