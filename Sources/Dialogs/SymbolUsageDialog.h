// The symbol usage list: every symbol definition of the drawing with the number of its placed
// instances; unused symbols deleted, the list written to a text file, or the instances of the chosen
// symbol selected.
#pragma once

#include "Model/DocumentRecords.h"

#include <string>
#include <vector>

constexpr SInt16 kSymbolUsageDialog = 179;
constexpr SInt16 kSymbolUsagePositionSlot = 41;

// The number of instances of each definition, in list order, counted in one walk over the instances
// (instances inside definitions are not counted).
std::vector<SInt32> CountSymbolUsage(const DocWindowRecord* doc);
// A row of the list: the name, " (", the count, ")".
std::string SymbolUsageRow(const SymbolDefRecord* def, SInt32 count);
// The name a row stands for: the row cut before its last " (" (a name may hold one itself).
std::string SymbolNameOfRow(const std::string& row);
// The text of the list file: per definition used (or every one with all) its name in UTF-8, a tab,
// the count, a carriage return.
std::string SymbolUsageText(const DocWindowRecord* doc, Boolean all);

// Deletes every definition without an instance; the number deleted. A placing of a deleted symbol
// that is under way ends.
SInt32 DeleteUnusedSymbols(DocWindowRecord* doc);
// Asks for the file (the document's name and ".LST" proposed) and writes the list safely: an old
// file of that name stays until the new one is whole; a failure is told. False when cancelled or
// failed.
Boolean WriteSymbolUsageList(DocWindowRecord* doc, Boolean all);
// Writes the list to that file; the error, already told to the user.
OSErr WriteSymbolUsageFile(DocWindowRecord* doc, const FSRef* file, Boolean all);
// Selects every instance of the definition of that name; the number selected.
SInt32 SelectSymbolInstances(DocWindowRecord* doc, ConstStr255Param name);

// Dialog 179.
void SymbolUsageDialog(DocWindowRecord* doc);
