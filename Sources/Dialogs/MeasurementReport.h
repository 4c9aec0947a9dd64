// The rows the measuring tool writes into the info window (the reports of two picked elements are
// declared with the tools' services, Tools/ToolDialogServices.h).
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;

// The label, a Tab, the value with three decimals and the unit text.
void AppendInfoAngle(ConstStr255Param label, Float64 value, ConstStr255Param unit);
// value / divisor with three decimals and the drawing unit's name; the Str form copies the label first.
void AppendInfoValue(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor);
void AppendInfoValueStr(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor);
