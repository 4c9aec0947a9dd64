// Unit factors of the drawing units.
#include "Model/DrawingUnits.h"

#include "Model/DocumentRecords.h"

Float64 UnitFactorForCode(SInt16 unitCode, Float64 customFactor) {
    static const Float64 kFactors[] = {
        1000000.0,      1000.0, 100.0,     10.0,  1.0,  0.000001, 0.000000001, 0.0000000001,
        0.000000000001, 0.0,    1600000.0, 304.8, 25.4, 2.54,     0.0,
    };
    if (unitCode == 11) return customFactor;
    if (unitCode < -4 || unitCode > 10) return 0.0;
    return kFactors[unitCode + 4];
}

Float64 UnitToMillimetres(const DocWindowRecord* doc) {
    const DocSettings* s = doc->settings;
    return UnitFactorForCode(s->unitCode, s->customUnitFactor);
}

Boolean IsMetricUnit(const DocWindowRecord* doc) {
    SInt16 code = doc->settings->unitCode;
    return !(code >= 5 && code <= 10);
}

SInt16 UsualUnitDecimals(SInt16 unitCode) {
    switch (unitCode) {
    case -4: // kilometres: to the metre
    case 6:
    case 8: // inches: to the thousandth
        return 3;
    case -3: // metres: to the centimetre
    case -2:
    case 7: // feet: to the hundredth
    case 9:
        return 2;
    case -1: // centimetres: to the millimetre
        return 1;
    default:
        return -1;
    }
}

void ApplyUsualUnitDecimals(DocSettings* settings) {
    const SInt16 decimals = UsualUnitDecimals(settings->unitCode);
    if (decimals >= 0) settings->dimDecimals = decimals;
}
