// CNO lists of surveyed points: the fixed-column survey list (numbers, heights and names on their
// layers, the points joined in order) and the comma-separated coordinate list of chains.
#pragma once

#include "Model/DocumentRecords.h"

// The survey list's content test: at least 80 bytes, the first and the 80th a double quote (the 80th
// character of a first line in UTF-8).
Boolean LooksLikeCNOList(const UInt8* bytes, SInt32 count);
Boolean ImportCNOSurveyList(DocWindowRecord** slot, const FSRef* file);
Boolean ImportCNOCoordinateList(DocWindowRecord** slot, const FSRef* file);
