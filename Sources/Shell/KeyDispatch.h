// Key-down dispatch: command keys through the menus, the function keys F1 to F15 under 16 modifier
// combinations through FunctionKeyTable, Escape, Delete, arrows, page keys and typed characters.
#pragma once

#include "Interface/FunctionKeys.h"
#include "Platform/MacTypes.h"

struct DocWindowRecord;
struct EventRecord;

// Clears the table and writes the default assignments.
void InitFunctionKeyTable();
void ClearFunctionKeyTable();

// True when the tool dispatcher must run for the pending event posted.
Boolean HandleKeyDown(DocWindowRecord* doc, const EventRecord* event);

void SetSnapModeGrid(DocWindowRecord* doc);
void SetSnapModeIntersection(DocWindowRecord* doc);
void SetSnapModeElementPoint(DocWindowRecord* doc);
void SetSnapModeFixedPoint(DocWindowRecord* doc);
// Snap mode one up or down within 0..3.
void CycleSnapMode(DocWindowRecord* doc, Boolean backwards);
void RedrawViewButton(DocWindowRecord* doc, SInt16 button);
void FitExtentsButton(DocWindowRecord* doc, SInt16 button, SInt16 option);
void ControlKeyShortcut(DocWindowRecord* doc, UInt8 character);
