// The group-number dialog (the numbers in use; select or dissolve a group) and the change-warning
// dialog (the undo-step warning and the two auto-saves).
#pragma once

#include "Model/DocumentRecords.h"

constexpr SInt16 kGroupNumberDialog = 159, kGroupNumberPositionSlot = 35;
constexpr SInt16 kChangeWarningDialog = 156, kChangeWarningPositionSlot = 21;
// "STR#" 128: no element carries a group number.
constexpr SInt16 kNoGroupNumberMessage = 150;
// The pending command that holds the view on the chosen group.
constexpr SInt16 kShowGroupCommand = 169;

// Lists the group numbers in use; Select selects the chosen group (its number stays the drawing's
// chosen group), Dissolve gives its elements group 0 in one undo step.
void TagNumberDialog(DocWindowRecord* doc);
// The dialog, then with a group chosen the view fitted to it and its elements selected.
void KeyNumberCommand(DocWindowRecord* doc);
void ChangeWarningDialog(DocWindowRecord* doc);
// Dissolves group n: its elements (and only they) take group 0, in one undo step.
void DissolveGroup(DocWindowRecord* doc, SInt16 group);
