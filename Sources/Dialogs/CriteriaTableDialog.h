// The selection tables of a drawing: the dialog that makes or edits one, and deleting one.
#pragma once

#include "Model/DocumentRecords.h"

constexpr SInt16 kCriteriaTableDialog = 172, kCriteriaTablePositionSlot = 4;

// Edits the table, or with null makes a new one appended to the drawing's tables; true on OK.
Boolean SelectByCriteriaDialog(DocWindowRecord* doc, NamedTableRecord* table);
// Unlinks and frees the table; the pick filter keeps naming the table it named (every kind when it
// named this one).
void DeleteNamedTable(DocWindowRecord* doc, NamedTableRecord* table);
