// Point lists read into polylines: the separated list (separators of the preferences), the titled
// profile list, and binary STL, each triangle an open polyline of its three corners.
#pragma once

#include "Model/DocumentRecords.h"

// The profile list's content test: at least 30 bytes, a title line, and a second line that holds
// two numbers and nothing else. It sets the "start" flag when those two numbers are whole numbers of
// 2 or more (point counts before the points): the list's next two lines are then headers, not points.
Boolean LooksLikeProfileList(const UInt8* bytes, SInt32 count);
// The "start" flag the profile reader follows: set by the content test in automatic mode, cleared
// by the Open panel's "Profile point list" and set by its "Profile point list with counts".
extern Boolean gProfileListStart;

Boolean ImportSeparatedPointList(DocWindowRecord** slot, const FSRef* file);
Boolean ImportProfilePointList(DocWindowRecord** slot, const FSRef* file);
Boolean ImportBinarySTL(DocWindowRecord** slot, const FSRef* file);

// The first two numbers of a line: runs of digits, "-" and "." (others skipped). False with fewer.
Boolean SplitNumberFields(ConstStringPtr line, Str255 first, Str255 second);
