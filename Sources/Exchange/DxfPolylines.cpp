// Polyline elements of the DXF and IGES readers, made through the model's point buffer, and the
// B-splines they draw through points of the true curve.
#include "Exchange/DxfPolylines.h"

#include "Model/Polylines.h"

#include <algorithm>
#include <cmath>

Boolean MakeDxfPolyline(DocWindowRecord* doc, const std::vector<Float64>& xy, SInt16 kind, Float64 a1,
                        Float64 a2) {
    ToolInputState& in = doc->drawing->toolInput;
    Float64 savedX = in.cursorX, savedY = in.cursorY;
    const size_t points = xy.size() / 2;
    Boolean madeAny = false;
    // More points than one element holds go on in the next, which starts where this one ends.
    for (size_t first = 0; first + 1 < std::max<size_t>(points, 2);) {
        size_t last = std::min(points, first + size_t(kMaxTempPoints));
        EmptyTempPoints(doc);
        bool full = true;
        for (size_t i = first; i < last && full; ++i) {
            in.cursorX = xy[2 * i], in.cursorY = xy[2 * i + 1];
            full = AppendTempPoint(doc);
        }
        PolylineRecord* made = nullptr;
        if (BuildPolylineFromPoints(doc, &made, kind, false, a1, a2)) madeAny = true;
        // A buffer that took fewer points (no memory) ends the element there: the rest is not made.
        if (!full || last >= points) break;
        first = last - 1;
    }
    in.cursorX = savedX, in.cursorY = savedY;
    return madeAny;
}

namespace {

// A spline's pieces meet smoothly where their directions differ by less than half a degree (cosine).
constexpr Float64 kSmoothJoin = 0.99996192306;

// The point at parameter t (de Boor in homogeneous coordinates); k is the span: knots[k] <= t < knots[k + 1].
void BSplinePoint(const BSpline& b, int k, Float64 t, Float64* x, Float64* y) {
    int p = b.degree;
    Float64 d[16][3];
    for (int j = 0; j <= p; ++j) {
        size_t i = size_t(j + k - p);
        Float64 w = b.weights.empty() ? 1.0 : b.weights[i];
        d[j][0] = b.points[2 * i] * w, d[j][1] = b.points[2 * i + 1] * w, d[j][2] = w;
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            size_t i = size_t(j + k - p);
            Float64 denom = b.knots[i + size_t(p - r + 1)] - b.knots[i];
            Float64 a = denom > 0 ? (t - b.knots[i]) / denom : 0;
            for (int c = 0; c < 3; ++c)
                d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
        }
    Float64 w = d[p][2] != 0 ? d[p][2] : 1.0;
    *x = d[p][0] / w, *y = d[p][1] / w;
}

// Whether the curve turns a corner where span k begins: at an inner knot as often as the degree it
// runs through one control point, leaving it along another line than it came in.
bool CornerAtSpan(const BSpline& b, int k) {
    int p = b.degree, m = 1;
    while (k - m >= 0 && b.knots[size_t(k - m)] == b.knots[size_t(k)])
        ++m;
    if (m < p || k - m < 1 || k - m + 1 >= int(b.points.size() / 2)) return m >= p;
    size_t j = size_t(k - m);
    Float64 ax = b.points[2 * j] - b.points[2 * j - 2], ay = b.points[2 * j + 1] - b.points[2 * j - 1];
    Float64 bx = b.points[2 * j + 2] - b.points[2 * j], by = b.points[2 * j + 3] - b.points[2 * j + 1];
    Float64 la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0)) return true;
    return (ax * bx + ay * by) / (la * lb) < kSmoothJoin;
}

} // namespace

bool ClampedUniform(const BSpline& b) {
    int n = int(b.points.size() / 2), p = b.degree;
    if (p != std::min(3, n - 1) || int(b.knots.size()) != n + p + 1) return false;
    Float64 lo = b.knots[size_t(p)], hi = b.knots[size_t(n)], spans = n - p;
    if (!(hi > lo)) return false;
    for (int i = 0; i < int(b.knots.size()); ++i) {
        Float64 want = lo + (hi - lo) * std::clamp(Float64(i - p), 0.0, spans) / spans;
        if (std::fabs(b.knots[size_t(i)] - want) > 1e-9 * (hi - lo)) return false;
    }
    for (Float64 w : b.weights)
        if (std::fabs(w - b.weights[0]) > 1e-12 * std::fabs(b.weights[0])) return false;
    return true;
}

std::vector<std::vector<Float64>> BSplineSamples(const BSpline& b, Float64 from, Float64 to) {
    constexpr int kPerSpan = 24, kMostPoints = 4000, kLook = 8;
    int n = int(b.points.size() / 2), p = b.degree;
    int spans = 0;
    Float64 minX = b.points[0], maxX = minX, minY = b.points[1], maxY = minY;
    for (size_t i = 2; i + 1 < b.points.size(); i += 2) {
        minX = std::min(minX, b.points[i]), maxX = std::max(maxX, b.points[i]);
        minY = std::min(minY, b.points[i + 1]), maxY = std::max(maxY, b.points[i + 1]);
    }
    const Float64 sagitta = 5e-4 * std::hypot(maxX - minX, maxY - minY);
    for (int k = p; k < n; ++k)
        spans += std::min(b.knots[size_t(k + 1)], to) > std::max(b.knots[size_t(k)], from) ? 1 : 0;
    int most = std::clamp(kMostPoints / std::max(spans, 1), 2, kPerSpan);
    std::vector<std::vector<Float64>> runs(1);
    for (int k = p; k < n; ++k) {
        Float64 t0 = std::max(b.knots[size_t(k)], from), t1 = std::min(b.knots[size_t(k + 1)], to);
        if (!(t1 > t0)) continue;
        if (!runs.back().empty() && CornerAtSpan(b, k))
            runs.push_back({runs.back()[runs.back().size() - 2], runs.back().back()});
        // As many points as keep their chords close to the span, the curve through them closer still:
        // a gentle span (a piece of a curve read back) takes few.
        Float64 look[2 * (kLook + 1)], bend = 0;
        for (int s = 0; s <= kLook; ++s)
            BSplinePoint(b, k, t0 + (t1 - t0) * s / kLook, &look[2 * s], &look[2 * s + 1]);
        for (int s = 1; s < kLook; ++s)
            bend = std::max(bend, std::hypot(look[2 * s - 2] - 2 * look[2 * s] + look[2 * s + 2],
                                             look[2 * s - 1] - 2 * look[2 * s + 1] + look[2 * s + 3]));
        Float64 wanted = sagitta > 0 ? std::ceil(kLook * std::sqrt(bend / 8 / sagitta)) : most;
        int per = wanted >= most || !(wanted == wanted) ? most : std::max(2, int(wanted));
        std::vector<Float64>& xy = runs.back();
        for (int s = xy.empty() ? 0 : 1; s <= per; ++s) {
            Float64 x = 0, y = 0;
            // The end of a span is taken from the span itself, so a knot of full multiplicity keeps its
            // corner.
            BSplinePoint(b, k, t0 + (t1 - t0) * s / per, &x, &y);
            xy.push_back(x), xy.push_back(y);
        }
    }
    return runs;
}
