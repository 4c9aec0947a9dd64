// IGES export: the drawing as a fixed 80-column IGES file (Start, Global, Directory Entry, Parameter
// Data and Terminate sections), the record layout and number formats, and the entity mapping of every
// element kind. The record helpers here are the writer's own.
#pragma once

#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The line-end code of exported text files: 0 and 2 CR LF, 3 LF CR, 4 CR, 5 LF, 1 none.
inline SInt16& ExportLineEndCode(DocSettings* s) {
    return s->words2008[0];
}
// The line end the code gives (any other value: none).
std::string IGESLineEnd(SInt16 code);

// The units flag, Hollerith units name and millimetres per file unit for a drawing unit code; codes
// without an IGES unit are written in millimetres.
struct IGESUnits {
    SInt32 flag;
    const char* name;
    Float64 factor;
};
IGESUnits IGESUnitsForCode(SInt16 unitCode);

// 72 columns of body (cut or padded), the section letter in column 73, the sequence number right-
// aligned in 74-80.
std::string IGESSectionLine(char letter, UInt32 sequence, std::string_view body);
// The count and "H" before the characters.
std::string IGESHollerith(std::string_view text);
// Fixed notation with 8 decimals in the C locale; a value that is not finite is written as 0.
std::string FormatIGESReal(Float64 value);
// Seventeen significant digits with an exponent, for values that 8 decimals would lose.
std::string FormatIGESRealExp(Float64 value);
// Parameters (each without its delimiter) packed into lines of at most `width` columns: a parameter
// and its comma are taken whole while they fit; one longer than a line is split, filling each line.
// The last parameter ends in ";".
std::vector<std::string> PackIGESParameters(const std::vector<std::string>& params, size_t width);

// The clock of the Global section's dates; null takes the system time. Tests inject one.
void SetIGESClock(std::time_t (*clock)());

// The whole file as the export writes it, for the writer and tests; the error (-108 when the text
// cannot be held) is returned through err, and the text is then empty.
std::string IGESFileText(DocWindowRecord* doc, std::string_view fileName, OSErr* err);

// Writes the drawing to the file; the target is replaced only by the whole file. 0 or the error,
// which showErrors shows in an alert (Save As); the scripted save only gets it back.
OSErr ExportIGES(DocWindowRecord* doc, const FSRef* file, Boolean showErrors);
// Registers the writer for the IGES save format and dialog 195 with the save panel.
void RegisterIGESExport();
