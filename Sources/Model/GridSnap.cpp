// Rounding points to the drawing's grid.
#include "Model/GridSnap.h"

#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/GeometryKernel.h"
#include "Other/MathPrimitives.h"

#include <cmath>

namespace {

Float64 LengthFactor(const DocWindowRecord* doc) {
    return doc->settings->drawingScale * UnitToMillimetres(doc);
}

} // namespace

Float64 RoundToGridMultiple(Float64 value, Float64 spacing) {
    if (!(spacing > 0)) return value;
    // A tie (up to the last bits of the division) goes away from zero, so a point and its mirror
    // image snap to mirrored grid points.
    Float64 steps = std::floor(std::fabs(value) / spacing + 0.5 + 1e-9);
    return std::copysign(steps * spacing, value);
}

void SnapToGrid(DocWindowRecord* doc, Float64* x, Float64* y) {
    const DocSettings* s = doc->settings;
    if (!s->gridVisible) return;
    Float64 k = LengthFactor(doc);
    Float64 sx = s->gridX * k, sy = s->gridY * k;
    Float64 a1 = s->gridAngleX, a2 = s->gridAngleY;
    if (a1 == 0 && a2 == 90) {
        *x = RoundToGridMultiple(*x, sx);
        *y = RoundToGridMultiple(*y, sy);
        return;
    }
    // One grid line of each family nearest the point; the snapped point is where they cross.
    auto familyLine = [&](Float64 angle, Float64 spacing, Float64 line[4]) {
        Float64 r = angle * kDegreesToRadians, c = std::cos(r), sn = std::sin(r);
        Float64 v = -*x * sn + *y * c;
        Float64 t = RoundToGridMultiple(v, spacing);
        line[0] = -t * sn, line[1] = t * c;
        line[2] = 100 * c - t * sn, line[3] = 100 * sn + t * c;
    };
    Float64 l1[4], l2[4];
    familyLine(a1, sx, l1);
    familyLine(a2, sy, l2);
    Float64 px, py;
    if (IntersectLines(l1[0], l1[1], l1[2], l1[3], l2[0], l2[1], l2[2], l2[3], px, py)) {
        *x = px;
        *y = py;
    }
}
