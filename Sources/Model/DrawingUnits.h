// The drawing unit of a document: millimetres per unit by its signed unit code (-4..11, 11 the
// custom unit) and whether it is metric.
#pragma once

#include "Platform/MacTypes.h"

// Points per millimetre and millimetres per point as text and dimension sizes are turned into whole
// font points: rounded factors, kept as they are so sizes come out as they always have (the exact
// 72 / 25.4 serves the output devices, Files/Printing.h).
constexpr Float64 kPointsPerMillimetreRounded = 2.8346;
constexpr Float64 kMillimetresPerPointRounded = 0.352777;

struct DocWindowRecord;
struct DocSettings;

// Millimetres per drawing unit; codes 5 and 10, and any code outside -4..11, give 0.
Float64 UnitFactorForCode(SInt16 unitCode, Float64 customFactor);
Float64 UnitToMillimetres(const DocWindowRecord* doc);
// True unless the unit code is 5 to 10.
Boolean IsMetricUnit(const DocWindowRecord* doc);
// The dimension decimals that show the usual precision of a unit (3 for inches, 2 for feet and metres),
// -1 for millimetres, the small units and the custom unit, whose drawings keep the decimals they have.
SInt16 UsualUnitDecimals(SInt16 unitCode);
// When the drawing's unit has usual decimals, the dimension decimals become them.
void ApplyUsualUnitDecimals(DocSettings* settings);
