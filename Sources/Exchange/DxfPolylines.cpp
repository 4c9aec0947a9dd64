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

namespace {

// The degrees sampled with their loops laid out by the compiler; others take the degree as it comes.
// Up to 16 control points a span (degree 15).
template <int P> constexpr int kBezierPoints = P > 0 ? P + 1 : 16;

// A piece of one knot span as a Bezier curve: its control points in homogeneous coordinates (x w, y w,
// w), degree + 1 of them.
template <int P> struct BezierPiece {
    Float64 h[kBezierPoints<P>][3];
    int depth;
};

// The span's Bezier form: the blossoms of its end parameters t0 and t1, by de Boor's scheme with t0
// applied first (its levels shared by all but the last) and t1 after it.
template <int P> void SpanBezier(const BSpline& b, int k, Float64 t0, Float64 t1, BezierPiece<P>* out) {
    constexpr int N = kBezierPoints<P>;
    const int p = P > 0 ? P : b.degree;
    Float64 a0[N][N], a1[N][N], level[N][N][3];
    for (int j = 0; j <= p; ++j) {
        const size_t i = size_t(j + k - p);
        const Float64 w = b.weights.empty() ? 1.0 : b.weights[i];
        level[0][j][0] = b.points[2 * i] * w, level[0][j][1] = b.points[2 * i + 1] * w, level[0][j][2] = w;
    }
    for (int r = 1; r <= p; ++r)
        for (int j = r; j <= p; ++j) {
            const size_t i = size_t(j + k - p);
            const Float64 denom = b.knots[i + size_t(p - r + 1)] - b.knots[i];
            const Float64 inverse = denom > 0 ? 1 / denom : 0;
            a0[r][j] = (t0 - b.knots[i]) * inverse, a1[r][j] = (t1 - b.knots[i]) * inverse;
        }
    for (int r = 1; r <= p; ++r)
        for (int j = r; j <= p; ++j)
            for (int c = 0; c < 3; ++c)
                level[r][j][c] = (1 - a0[r][j]) * level[r - 1][j - 1][c] + a0[r][j] * level[r - 1][j][c];
    // The blossom with t0 taken p - m times, then t1 m times.
    for (int m = 0; m <= p; ++m) {
        const int shared = p - m;
        Float64 e[N][3];
        for (int j = 0; j <= p; ++j)
            for (int c = 0; c < 3; ++c)
                e[j][c] = level[shared][j][c];
        for (int r = shared + 1; r <= p; ++r)
            for (int j = p; j >= r; --j)
                for (int c = 0; c < 3; ++c)
                    e[j][c] = (1 - a1[r][j]) * e[j - 1][c] + a1[r][j] * e[j][c];
        for (int c = 0; c < 3; ++c)
            out->h[m][c] = e[p][c];
    }
}

// Whether the piece keeps within the tolerance of the chord from start (its first point) to its end:
// its control points do, and the curve lies within their hull (positive weights). Its end point comes
// back in end. Distances are compared multiplied by the weights, which spares a division a point.
template <int P>
bool FlatPiece(const BezierPiece<P>& piece, int p, Float64 tolerance, const Float64 start[2],
               Float64 end[2]) {
    const Float64 w1 = piece.h[p][2];
    if (!(w1 > 0)) return false;
    const Float64 inverse = 1 / w1;
    end[0] = piece.h[p][0] * inverse, end[1] = piece.h[p][1] * inverse;
    const Float64 dx = end[0] - start[0], dy = end[1] - start[1], length2 = dx * dx + dy * dy;
    const Float64 limit = tolerance * tolerance;
    for (int i = 1; i < p; ++i) {
        const Float64 w = piece.h[i][2];
        if (!(w > 0)) return false;
        // The control point less the start, times its weight; its distance to the chord as a segment.
        const Float64 x = piece.h[i][0] - w * start[0], y = piece.h[i][1] - w * start[1];
        const Float64 along = x * dx + y * dy, room = limit * w * w;
        Float64 off2;
        if (along <= 0 || !(length2 > 0)) {
            off2 = x * x + y * y;
        } else if (along >= w * length2) {
            const Float64 ex = x - w * dx, ey = y - w * dy;
            off2 = ex * ex + ey * ey;
        } else {
            const Float64 cross = x * dy - y * dx;
            off2 = cross * cross;
            if (!(off2 <= room * length2)) return false;
            continue;
        }
        if (!(off2 <= room)) return false;
    }
    return true;
}

// The two halves of a piece (de Casteljau at its middle). Either half may be the piece itself: it is
// read whole first.
template <int P>
void HalvePiece(const BezierPiece<P>& piece, int p, BezierPiece<P>* left, BezierPiece<P>* right) {
    const int depth = piece.depth + 1;
    Float64 d[kBezierPoints<P>][3];
    for (int j = 0; j <= p; ++j)
        for (int c = 0; c < 3; ++c)
            d[j][c] = piece.h[j][c];
    for (int c = 0; c < 3; ++c)
        left->h[0][c] = d[0][c], right->h[p][c] = d[p][c];
    for (int r = 1; r <= p; ++r) {
        for (int j = 0; j <= p - r; ++j)
            for (int c = 0; c < 3; ++c)
                d[j][c] = (d[j][c] + d[j + 1][c]) * 0.5;
        for (int c = 0; c < 3; ++c)
            left->h[r][c] = d[0][c], right->h[p - r][c] = d[p - r][c];
    }
    left->depth = right->depth = depth;
}

// A span halved this often at most.
constexpr int kDeepest = 10;

// The spans' points, each span in pieces whose chords keep within the tolerance of the curve: one
// where it runs flat, more where it bends. Each piece's end is taken from the span itself, so a knot
// of full multiplicity keeps its corner.
template <int P>
void SampleSpans(const BSpline& b, Float64 from, Float64 to, Float64 tolerance, int deepest,
                 std::vector<std::vector<Float64>>* runs) {
    const int n = int(b.points.size() / 2), p = P > 0 ? P : b.degree;
    BezierPiece<P> stack[kDeepest + 2];
    for (int k = p; k < n; ++k) {
        const Float64 t0 = std::max(b.knots[size_t(k)], from), t1 = std::min(b.knots[size_t(k + 1)], to);
        if (!(t1 > t0)) continue;
        if (!runs->back().empty() && CornerAtSpan(b, k))
            runs->push_back({runs->back()[runs->back().size() - 2], runs->back().back()});
        std::vector<Float64>& xy = runs->back();
        int top = 0;
        SpanBezier<P>(b, k, t0, t1, &stack[0]);
        stack[0].depth = 0;
        if (xy.empty()) {
            const Float64 w = stack[0].h[0][2] != 0 ? stack[0].h[0][2] : 1.0;
            xy.push_back(stack[0].h[0][0] / w), xy.push_back(stack[0].h[0][1] / w);
        }
        while (top >= 0) {
            BezierPiece<P>& piece = stack[top];
            const Float64 start[2] = {xy[xy.size() - 2], xy.back()};
            Float64 end[2];
            if (piece.depth >= deepest || FlatPiece<P>(piece, p, tolerance, start, end)) {
                if (piece.depth >= deepest) {
                    const Float64 w = piece.h[p][2] != 0 ? piece.h[p][2] : 1.0;
                    end[0] = piece.h[p][0] / w, end[1] = piece.h[p][1] / w;
                }
                xy.push_back(end[0]), xy.push_back(end[1]);
                --top;
                continue;
            }
            // The right half takes the piece's place, the left goes on top of it.
            HalvePiece<P>(piece, p, &stack[top + 1], &piece);
            ++top;
        }
    }
}

} // namespace

std::vector<std::vector<Float64>> BSplineSamples(const BSpline& b, Float64 from, Float64 to,
                                                 Float64 tolerance) {
    // A curve's points held to some thousands.
    constexpr int kMostPoints = 4000;
    const int n = int(b.points.size() / 2), p = b.degree;
    int spans = 0;
    for (int k = p; k < n; ++k)
        spans += std::min(b.knots[size_t(k + 1)], to) > std::max(b.knots[size_t(k)], from) ? 1 : 0;
    if (!(tolerance > 0)) {
        Float64 minX = b.points[0], maxX = minX, minY = b.points[1], maxY = minY;
        for (size_t i = 2; i + 1 < b.points.size(); i += 2) {
            minX = std::min(minX, b.points[i]), maxX = std::max(maxX, b.points[i]);
            minY = std::min(minY, b.points[i + 1]), maxY = std::max(maxY, b.points[i + 1]);
        }
        tolerance = 5e-4 * std::hypot(maxX - minX, maxY - minY);
    }
    // Every span halved at least once where it bends, as far as the points allow.
    int deepest = 1;
    while (deepest < kDeepest && (spans << (deepest + 1)) <= kMostPoints)
        ++deepest;
    std::vector<std::vector<Float64>> runs(1);
    runs[0].reserve(size_t(8 * spans + 2));
    switch (p) {
    case 2:
        SampleSpans<2>(b, from, to, tolerance, deepest, &runs);
        break;
    case 3:
        SampleSpans<3>(b, from, to, tolerance, deepest, &runs);
        break;
    default:
        SampleSpans<0>(b, from, to, tolerance, deepest, &runs);
        break;
    }
    return runs;
}
