// The formula variables dialog, and the variables file it loads and saves.
#pragma once

#include "Model/DocumentRecords.h"

constexpr SInt16 kVariablesDialog = 142, kVariablesPositionSlot = 8;
constexpr SInt16 kFormulaErrorTexts = 10000, kVariableErrorTexts = 10001;

// Runs the dialog until OK or Cancel; Cancel brings the table back as it was, also after loads.
void VariablesDialog(DocWindowRecord* doc);
// Tells the user why a variable text was refused: item n of list 10000, or -n of list 10001.
void ShowVariableError(SInt16 error);
// Asks for a file and writes the table; nothing with an empty table.
void SaveVariablesFile(DocWindowRecord* doc);
// Asks for a file and reads it into the table, replacing or appending; what a bad file gave before
// its fault stays, and the user is told.
void LoadVariablesFile(DocWindowRecord* doc, Boolean append);
