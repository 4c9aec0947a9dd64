// Numeric leaf functions. Angle and modulo reductions use fmod, so values read from files (1e300,
// infinities, NaN) return at once instead of looping.
#include "Other/MathPrimitives.h"

#include <algorithm>
#include <cmath>

double TruncateTowardZero(double x) {
    // Rounding x - 0.5 (x + 0.5 below zero) half away from zero is the integer part of x; trunc gives
    // it without the 32-bit conversion, and + 0.0 keeps a negative zero out.
    if (x > 0.5 || x < -0.5) return std::trunc(x) + 0.0;
    return 0.0;
}

void SwapShorts(SInt16* a, SInt16* b) {
    SInt16 t = *a;
    *a = *b;
    *b = t;
}

void SwapDoubles(double* a, double* b) {
    double t = *a;
    *a = *b;
    *b = t;
}

double Atan2Positive(double y, double x) {
    // atan2 answers in (-pi, pi]. Adding kTwoPi to a negative angle moves the result into [0,
    // kTwoPi). For y -1 and x 0, -pi/2 becomes 3pi/2.
    double a = std::atan2(y, x);
    if (a < 0) a += kTwoPi;
    return a;
}

SInt16 SignWithDeadZone(double x) {
    // The dead zone is ±0.1 with open bounds: 0.1 and 0.05 give 0, and so does NaN.
    if (x > 0.1) return 1;
    if (x < -0.1) return -1;
    return 0;
}

double DistanceSquared(double x1, double y1, double x2, double y2) {
    double dx = x1 - x2, dy = y1 - y2;
    return dx * dx + dy * dy;
}

double PointDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt(DistanceSquared(x1, y1, x2, y2));
}

void NearerPoint(double ax, double ay, double bx, double by, double rx, double ry, double* x, double* y) {
    // Only a strictly greater distance to b picks a, so a tie goes to b.
    if (DistanceSquared(bx, by, rx, ry) > DistanceSquared(ax, ay, rx, ry)) {
        *x = ax;
        *y = ay;
    } else {
        *x = bx;
        *y = by;
    }
}

void RotateVectorInPlace(double* x, double* y, double s, double c) {
    // Rotates by the angle whose sine is s and cosine is c. nx and ny are held in temporaries
    // because *x is still needed after ny is found.
    double nx = *x * c - *y * s;
    double ny = *x * s + *y * c;
    *x = nx;
    *y = ny;
}

void RotateVector(double x, double y, double s, double c, double* outX, double* outY) {
    *outX = x * c - y * s;
    *outY = x * s + y * c;
}

double DirectionDegrees(double x1, double y1, double x2, double y2) {
    return Atan2Positive(y2 - y1, x2 - x1) / kDegreesToRadians;
}

double VectorLength(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

double NormalizeAngle(double degrees) {
    // The result lies in [0, 360): -90 gives 270 and 720 gives 0. An infinite or NaN input stays
    // NaN.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder plus 360 can round up to 360 itself.
    if (r >= 360.0) r = 0.0;
    return r + 0.0;
}

double WrapAngle(double degrees) {
    // The range differs from NormalizeAngle's. A negative input lands in [0, 360) and -360 gives
    // 0. A positive input lands in (0, 360]: 370 gives 10, 720 gives 360, and 360 itself is
    // returned unchanged.
    if (degrees < 0) {
        double r = std::fmod(degrees, 360.0);
        if (r < 0) r += 360.0;
        return r + 0.0;
    }
    if (degrees > 360.0) {
        // Repeated subtraction stops at 360 for a multiple of 360, never at 0.
        double r = std::fmod(degrees, 360.0);
        return r == 0.0 ? 360.0 : r;
    }
    return degrees;
}

SInt16 ModuloShort(SInt16 v, SInt16 n) {
    // A divisor of zero or less gives 0. Otherwise the remainder is made non-negative: -7 mod 3 is
    // -1, which becomes 2.
    if (n <= 0) return 0;
    int r = v % n;
    if (r < 0) r += n;
    return SInt16(r);
}

double ModuloReal(double v, double m) {
    // The negated test also sends a NaN modulus to 0. Adding m to a tiny negative remainder can
    // round to m, which the next check turns into 0.
    if (!(m > 0)) return 0.0;
    double r = std::fmod(v, m);
    if (r < 0) r += m;
    if (r >= m) r = 0.0;
    return r + 0.0;
}

double AtLeastEpsilon(double x) {
    // Zero, negative and NaN inputs all become 1e-15.
    return x >= 1e-15 ? x : 1e-15;
}

void PolarPoint(double cx, double cy, double r, double degrees, double* x, double* y) {
    double a = degrees * kDegreesToRadians;
    *x = cx + r * std::cos(a);
    *y = cy + r * std::sin(a);
}

SInt16 SolveMonicQuadratic(double p, double q, double* r1, double* r2) {
    // Solves r² + 2pr + q = 0. A negative discriminant returns 0 and leaves r1 and r2 untouched.
    // With p -3 and q 8, the roots are r1 4 and r2 2, and r1 is never below r2.
    double disc = p * p - q;
    if (disc < 0) return 0;
    double d = std::sqrt(disc);
    *r1 = -p + d;
    *r2 = -p - d;
    return 1;
}

SInt16 NearlyEqualRelative(double a, double b) {
    // 1 only when b lies within 0.01% of a. When a is zero or negative the bounds cross, so the
    // answer is always 0.
    return (b > 0.9999 * a && b < 1.0001 * a) ? 1 : 0;
}

void ArcExtentBox(Float64 cx, Float64 cy, Float64 r, Float64 startAngle, Float64 endAngle, Float64 box[4]) {
    // box receives min x, min y, max x, max y. The box is built from the two end points plus each
    // point at 0, 90, 180 and 270 that the sweep passes. Unless the sweep is 360 or more, it is
    // reduced into [0, 360): start 350 and end 10 give a sweep of 20.
    Float64 sweep = endAngle - startAngle;
    bool full = sweep >= 360.0;
    if (!full) {
        sweep = std::fmod(sweep, 360.0);
        if (sweep < 0) sweep += 360.0;
    }
    Float64 x, y;
    PolarPoint(cx, cy, r, startAngle, &x, &y);
    box[0] = box[2] = x, box[1] = box[3] = y;
    auto add = [&](Float64 px, Float64 py) {
        box[0] = std::min(box[0], px), box[2] = std::max(box[2], px);
        box[1] = std::min(box[1], py), box[3] = std::max(box[3], py);
    };
    PolarPoint(cx, cy, r, startAngle + sweep, &x, &y);
    add(x, y);
    Float64 start = NormalizeAngle(startAngle);
    for (int q = 0; q < 4; ++q) {
        Float64 a = 90.0 * q;
        // The distance from start counterclockwise to this axis angle. With start 350, angle 0
        // lies 10 along, within a sweep of 20, so its point widens the box.
        Float64 from = a - start;
        if (from < 0) from += 360.0;
        if (full || from <= sweep) {
            PolarPoint(cx, cy, r, a, &x, &y);
            add(x, y);
        }
    }
}
