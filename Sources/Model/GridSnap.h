// Snapping to the drawing's grid: a point rounded to the nearest crossing of its two grid line
// families while the grid is shown.
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;

// Rounds the point to the grid while the grid is shown; ties go away from zero.
void SnapToGrid(DocWindowRecord* doc, Float64* x, Float64* y);
// The nearest multiple of the spacing, rounded on the absolute value with ties away from zero.
Float64 RoundToGridMultiple(Float64 value, Float64 spacing);
