// The state every tool and pending command works with between its steps: the step counter, the
// reference points, the picked elements and their scale values, the remembered values, and the
// operations every tool handler shares (reset, typed values, validators, the suspension of snapping,
// pending commands, picking up an element's attributes).
#pragma once

#include "Model/ToolStateRecord.h"
#include "Platform/MacTypes.h"

struct DocWindowRecord;

constexpr SInt16 kFirstPendingCommand = 144;
constexpr SInt16 kLastPendingCommand = 186;

// Tool state.

// Moves the tool (or pending command) to the step and shows its prompt; step 0 first clears every
// picked element, reference point and selection, and puts back a suspended snap mode.
void ResetToolState(DocWindowRecord* doc, SInt16 step);
void CancelPendingCommand(DocWindowRecord* doc);
// Ends a pending command of the document: the selection cleared, the tool back to step 0.
void EndPendingOperation(DocWindowRecord* doc);
// The picked scale values agree with each other (and, with againstCurrent, with the current scale);
// otherwise message 153 or 50 and the tool back to step 0.
Boolean CheckToolValues(DocWindowRecord* doc, Boolean againstCurrent);
void ResetPickFilter(DocWindowRecord* doc);
// The pick filter chosen from the keyboard; the status area shows it at its next update.
void SetPickFilter(DocWindowRecord* doc, SInt16 filter);
// Snap mode 0 while a free click chooses a side or direction; the restore puts the user's mode back.
void SuspendSnapMode(DocWindowRecord* doc);
void RestoreSnapMode(DocWindowRecord* doc);
Boolean SnapModeSuspended(DocWindowRecord* doc);
// The snap mode the user chose, also while it is suspended (what a saved drawing must keep).
SInt16 UserSnapMode(DocWindowRecord* doc);
// Reference point n (1..5) := the cursor point.
void SetRefPointFromCursor(DocWindowRecord* doc, int n);
ToolPoint RefPoint(DocWindowRecord* doc, int n);
void ToggleGridDisplay(DocWindowRecord* doc);

// The current tool group and tool of the application preferences.
SInt16 CurrentToolGroup();
SInt16 CurrentTool();

// Pending commands: the code (144..186) takes the following clicks until it ends.
void StartPendingCommand(DocWindowRecord* doc, SInt16 code);
void EndPendingCommand(DocWindowRecord* doc);
Boolean PendingCommandActive(const DocWindowRecord* doc);

// Typed values of the command field; the out value keeps its content when value i was not typed.
void GetTypedInteger(DocWindowRecord* doc, SInt16 i, SInt16* out);
void GetNumericEntry(DocWindowRecord* doc, SInt16 i, Float64* out);
void GetTypedAngle(DocWindowRecord* doc, SInt16 i, Float64* out);
void GetTypedModeLetter(DocWindowRecord* doc, char* out);
SInt16 TypedValueCount(DocWindowRecord* doc);

// Validators: store the value and return true, or show the message and leave the target alone.
Boolean ValidateLayerIndex(Float64 value, SInt16* out);
Boolean ValidateKeyNumber(Float64 value, SInt16* out);
Boolean ValidatePenNumber(Float64 value, SInt16* out);
Boolean ValidateLineType(Float64 value, SInt16* out);
Boolean ValidatePercent(Float64 value, Float64* out);

// Picks the element under the cursor among the kinds of the mask (1 line, 2 arc, 4 text,
// 8 dimension, 16 polyline, 32 area, 64 symbol instance) and copies its attributes.
Boolean PickUpElementAttributes(DocWindowRecord* doc, SInt16 kinds);

// One row of the element information list: the label, a tab and the number.
void WriteInfoLine(ConstStr255Param label, SInt32 value);
void WriteInfoReal(ConstStr255Param label, Float64 value, SInt16 decimals);
// The frame of a picture: the big-endian top, left, bottom, right after its size word.
void GetPICTFrame(Handle picture, Rect* frame);
