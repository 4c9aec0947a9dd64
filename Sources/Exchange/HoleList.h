// The hole list: the circles of a drawing written as drill holes for a drilling machine, one line
// per hole (centre, radius, flag, optional name and its place), and read back into a new drawing.
#pragma once

#include "Model/DocumentRecords.h"

#include <string>

// Writes the visible circles and arcs (within a frame named "rigplan", when there is one), sorted as
// the preferences say; the target is replaced only by the whole file. 0 or the error, which
// interactive shows in an alert.
OSErr ExportHoleList(DocWindowRecord* doc, const FSRef* file, Boolean interactive);
// The file's bytes as the export makes them, for tests and the writer. Circles no machine can drill
// (values that are no numbers or beyond what the list holds, a radius of 0 or less as written) are left
// out and named in the log; notWritten, when given, receives what was left out or changed for an alert,
// or nothing.
std::string HoleListText(DocWindowRecord* doc, std::string* notWritten = nullptr);
// At least 30 bytes beginning with "HOLES" or "RIGPLAN".
Boolean IsHoleListFile(const UInt8* bytes, SInt32 count);
// The test for a file named ".FIX": beginning with "HOLES" whatever its size (a list of one hole the
// program writes has 28 bytes), else IsHoleListFile.
Boolean IsNamedHoleListFile(const UInt8* bytes, SInt32 count);
// Takes the first field and its ";" from the front of the line; the rest of the line when none is left.
void SplitAtSemicolon(Str255 line, Str255 field);
Boolean ImportHoleList(DocWindowRecord** slot, const FSRef* file);

// The importers of the hole list and the point lists, the hole-list writer and its options dialog
// join the open and save dispatch.
void RegisterListFormats();
