// The measuring tool's report of two picked elements as info window rows: where two lines cross and
// the angle between them or how far apart parallels lie, where a line or a circle meets a circle and
// how far the centre lies from the line or from the other centre. Values always with three decimals.
#include "Dialogs/MeasurementReport.h"

#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Model/GeometryKernel.h"
#include "Model/SharedUtilities.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Tools/ToolDialogServices.h"

#include <cmath>

namespace {

// Writes the measuring tool's results into the info window as rows, each a label, a Tab, a number
// with three decimals and a unit. The three report functions each pick a case: crossing point and
// angle, or the distance between parallels; meeting points, or a missing-heading row, followed by
// a centre distance. Coordinates and distances are divided by the first element's scale factor
// before they are shown. Headings and most labels are strings from the application's resources;
// coordinate labels are fixed C strings.
constexpr UInt16 kReportDecimals = 3;
// STR# 5000 items.
constexpr SInt16 kCrossingHeading = 119, kAngleLabel = 120, kParallelHeading = 121, kDistanceLabel = 122,
                 kMeetingHeading = 123, kMissingHeading = 124, kDegreeText = 27;

// Adds a resource string as a row of its own, with no value.
void Heading(SInt16 item) {
    Str255 text;
    GetAppString(item, text);
    AppendInfoRow(text);
}

// A row with a C-string label and the value divided by divisor, followed by the drawing unit.
void Value(DocWindowRecord* doc, const char* label, Float64 value, Float64 divisor) {
    Str255 text;
    text[0] = 0;
    AppendCStr(text, sizeof text, label);
    AppendInfoValue(doc, text, value, divisor);
}

void Value5000(DocWindowRecord* doc, SInt16 item, Float64 value, Float64 divisor) {
    Str255 text;
    GetAppString(item, text);
    AppendInfoValue(doc, text, value, divisor);
}

// The direction from the first point to the second in radians, mapped into [0, 2π). For example,
// atan2 giving -π/2 becomes 3π/2.
Float64 Direction(Float64 fromX, Float64 fromY, Float64 toX, Float64 toY) {
    Float64 a = std::atan2(toY - fromY, toX - fromX);
    if (a < 0) a += 2 * M_PI;
    return a;
}

// Writes the two meeting points as four rows, each coordinate divided by divisor.
void TwoPoints(DocWindowRecord* doc, Float64 xa, Float64 ya, Float64 xb, Float64 yb, Float64 divisor) {
    Value(doc, "xs1", xa, divisor);
    Value(doc, "ys1", ya, divisor);
    Value(doc, "xs2", xb, divisor);
    Value(doc, "ys2", yb, divisor);
}

} // namespace

// Every row takes the form label, Tab, number. InfoWindowClick relies on this when it drops
// everything up to the Tab to get the number.
void AppendInfoAngle(ConstStr255Param label, Float64 value, ConstStr255Param unit) {
    Str255 row, number;
    AssignStr255(row, label);
    AppendChar(row, sizeof row, '\t');
    FormatReal(value, kReportDecimals, number);
    AppendPStr(row, sizeof row, number);
    AppendPStr(row, sizeof row, unit);
    AppendInfoRow(row);
}

void AppendInfoValue(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor) {
    Str255 unit;
    unit[0] = 0;
    if (doc != nullptr) UnitName(doc, unit);
    // A divisor of zero or a non-finite divisor is replaced by 1, so 2500 with divisor 0 is shown
    // as 2500.000 rather than as an infinity. With divisor 10 it is shown as 250.000.
    AppendInfoAngle(label, value / (divisor != 0 && std::isfinite(divisor) ? divisor : 1.0), unit);
}

void AppendInfoValueStr(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor) {
    Str255 copy;
    AssignStr255(copy, label);
    AppendInfoValue(doc, copy, value, divisor);
}

// ax, ay and bx, by are the points picked on A and B. The angle is measured between the rays from
// the crossing towards those picks, so it depends on which side of the crossing each pick lies.
void ReportIntersection(DocWindowRecord* doc, const LineRecord* a, const LineRecord* b, Float64 ax,
                        Float64 ay, Float64 bx, Float64 by) {
    if (a == nullptr || b == nullptr) return;
    double sx = 0, sy = 0;
    if (IntersectLineElements(a, b, sx, sy)) {
        double fx = ax, fy = ay;
        // The picked points are projected onto their own lines, so each ray runs exactly along its
        // line.
        PerpendicularFoot(a->x1, a->y1, a->x2, a->y2, ax, ay, fx, fy);
        double gx = bx, gy = by;
        PerpendicularFoot(b->x1, b->y1, b->x2, b->y2, bx, by, gx, gy);
        Heading(kCrossingHeading);
        Value(doc, "xs", sx, a->scaleFactor);
        Value(doc, "ys", sy, a->scaleFactor);
        // Both directions lie in [0, 360) degrees, so their difference lies in (-360, 360) and is
        // brought into [0, 360). For example, if the ray towards A's pick points at 120° and the
        // ray towards B's pick at 30°, the difference is -90, which becomes 270.
        Float64 angle = (Direction(gx, gy, sx, sy) - Direction(fx, fy, sx, sy)) * 180.0 / M_PI;
        while (angle < 0)
            angle += 360.0;
        Str255 label, unit;
        GetAppString(kAngleLabel, label);
        GetAppString(kDegreeText, unit);
        AppendInfoAngle(label, angle, unit);
        return;
    }
    Heading(kParallelHeading);
    // The perpendicular at A's first end meets B at the distance between the two.
    double fx = a->x1, fy = a->y1;
    // If the lines do not cross, they are reported as parallel.
    PerpendicularFoot(b->x1, b->y1, b->x2, b->y2, a->x1, a->y1, fx, fy);
    Value5000(doc, kDistanceLabel, std::hypot(fx - a->x1, fy - a->y1), a->scaleFactor);
}

void ReportLineCircleIntersection(DocWindowRecord* doc, const LineRecord* line, const ArcRecord* circle) {
    if (line == nullptr || circle == nullptr) return;
    double xa, ya, xb, yb;
    if (IntersectLineWithCircleElement(line, circle, xa, ya, xb, yb)) {
        Heading(kMeetingHeading);
        TwoPoints(doc, xa, ya, xb, yb, circle->scaleFactor);
    } else {
        Heading(kMissingHeading);
    }
    // The distance from the centre to the line is reported whether or not the line meets the
    // circle.
    double fx = circle->cx, fy = circle->cy;
    PerpendicularFoot(line->x1, line->y1, line->x2, line->y2, circle->cx, circle->cy, fx, fy);
    Value5000(doc, kDistanceLabel, std::hypot(fx - circle->cx, fy - circle->cy), circle->scaleFactor);
}

void ReportCircleCircleIntersection(DocWindowRecord* doc, const ArcRecord* a, const ArcRecord* b) {
    if (a == nullptr || b == nullptr) return;
    double xa, ya, xb, yb;
    if (IntersectCircleElements(a, b, xa, ya, xb, yb)) {
        Heading(kMeetingHeading);
        TwoPoints(doc, xa, ya, xb, yb, a->scaleFactor);
    } else {
        Heading(kMissingHeading);
    }
    // The distance between the centres is always reported, divided by the first circle's scale
    // factor.
    Value5000(doc, kDistanceLabel, std::hypot(b->cx - a->cx, b->cy - a->cy), a->scaleFactor);
}
