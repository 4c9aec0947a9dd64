// Polyline elements made by the DXF and IGES readers from a list of points or a B-spline.
#pragma once

#include "Model/DocumentRecords.h"

#include <limits>
#include <vector>

// A polyline of the kind through the points (x, y pairs), after the last polyline, with the current
// attributes; an ellipse (kind 11) keeps its start and end angles a1 and a2. A point equal to the one
// before it is dropped. False when nothing was made (no points, no memory).
Boolean MakeDxfPolyline(DocWindowRecord* doc, const std::vector<Float64>& xy, SInt16 kind, Float64 a1,
                        Float64 a2);

// A B-spline's control points (x, y pairs), knots and weights (empty: all 1).
struct BSpline {
    int degree = 3;
    std::vector<Float64> points, knots, weights;
};

// The knots the drawing's own spline uses over n points: clamped and uniform, of degree min(3, n - 1),
// with equal weights.
bool ClampedUniform(const BSpline& b);
// Points along the curve between the parameters from and to (the whole curve by default), every knot
// among them, as many between as keep the chords within the tolerance of the curve (0: a
// two-thousandth of the size of the control points): the drawing's curve through them stays on the
// B-spline. A corner ends one run of points and begins the next, as the drawing's curve has none. The
// knots must be usable: sorted, degree + 1 more than the points, and a span of some length.
std::vector<std::vector<Float64>> BSplineSamples(const BSpline& b,
                                                 Float64 from = -std::numeric_limits<Float64>::infinity(),
                                                 Float64 to = std::numeric_limits<Float64>::infinity(),
                                                 Float64 tolerance = 0);
