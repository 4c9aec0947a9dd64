// The drawing's formula variables ("name=formula") as the variables dialog edits them: checking a
// text against the evaluator and the other variables, and adding, changing and deleting entries
// without ever writing past the table.
#pragma once

#include "Model/DocumentRecords.h"

// The evaluator reads at most this many variables; the table keeps one slot beyond them.
constexpr SInt16 kVariableLimit = kStoredVariableLimit;

// Refusals of a variable text that are not the evaluator's: item -n of "STR#" 10001.
enum : SInt16 {
    kVariableNoEquals = -1,
    kVariableNoName = -2,
    kVariableBadName = -3,
    kVariableNameTaken = -4,
    kVariableTableFull = -5,
};

// The variables in use, never more than the table holds.
SInt16 VariableCountOf(const DocWindowRecord* doc);
// Checks "name=formula" as variable `replacing` (-1 for a new one): 0 when the name is a name not
// used by another variable and the formula evaluates with the variables before it; else a code of
// the evaluator (item n of "STR#" 10000) or one above (item -n of "STR#" 10001).
SInt16 CheckVariableText(const DocWindowRecord* doc, ConstStr255Param text, SInt16 replacing);
// Appends the text; false (nothing written) when the table holds kVariableLimit variables.
Boolean AppendVariable(DocWindowRecord* doc, ConstStr255Param text);
void ReplaceVariable(DocWindowRecord* doc, SInt16 index, ConstStr255Param text);
// Removes the variable, the ones after it moving up one slot.
void DeleteVariable(DocWindowRecord* doc, SInt16 index);
