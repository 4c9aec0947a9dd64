// Polyline geometry by kind: smooth kinds as short segments, rounded rectangles and ellipses as their
// sides and arcs.
#include "Model/PolylineGeometry.h"

#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Segments per span between two points of a smooth kind.
constexpr int kStepsPerSpan = 16;
// How far a spline's chords may stand off it, as a part of its size, and how many times a span's
// steps may be multiplied to keep them there.
constexpr Float64 kSplineSagitta = 5e-4;
constexpr int kMostSpanRefinement = 16;
// More chords than this would only come from a damaged record.
constexpr int kMaxEllipseChords = 4096;

PolylinePiece Segment(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    PolylinePiece p{};
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    return p;
}

PolylinePiece Arc(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 end) {
    PolylinePiece p{};
    p.isArc = true;
    p.cx = cx, p.cy = cy, p.radius = r, p.startAngle = start, p.endAngle = end;
    return p;
}

Float64 Reduce(Float64 degrees) {
    Float64 a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Clamped uniform B-spline of degree min(3, n - 1) over the control points. A span is drawn in 16
// steps, or in more where its chords would stand further than a fraction of the spline's size from it.
void BSplinePoints(const Float64* p, int n, std::vector<Float64>* xy) {
    int degree = std::min(3, n - 1);
    int spans = n - degree;
    std::vector<Float64> knots(size_t(n + degree + 1));
    for (int i = 0; i < int(knots.size()); ++i)
        knots[size_t(i)] = std::clamp(Float64(i - degree), 0.0, Float64(spans));
    Float64 minX = p[0], maxX = p[0], minY = p[1], maxY = p[1];
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[2 * i]), maxX = std::max(maxX, p[2 * i]);
        minY = std::min(minY, p[2 * i + 1]), maxY = std::max(maxY, p[2 * i + 1]);
    }
    const Float64 sagitta = kSplineSagitta * std::hypot(maxX - minX, maxY - minY);
    std::vector<Float64> dx(size_t(degree + 1)), dy(size_t(degree + 1)), span;
    auto at = [&](int k, Float64 t, std::vector<Float64>* out) {
        for (int j = 0; j <= degree; ++j)
            dx[size_t(j)] = p[2 * (j + k - degree)], dy[size_t(j)] = p[2 * (j + k - degree) + 1];
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                int i = j + k - degree;
                Float64 denom = knots[size_t(i + degree - r + 1)] - knots[size_t(i)];
                Float64 a = denom > 0 ? (t - knots[size_t(i)]) / denom : 0;
                dx[size_t(j)] = (1 - a) * dx[size_t(j - 1)] + a * dx[size_t(j)];
                dy[size_t(j)] = (1 - a) * dy[size_t(j - 1)] + a * dy[size_t(j)];
            }
        out->push_back(dx[size_t(degree)]);
        out->push_back(dy[size_t(degree)]);
    };
    for (int s = 0; s < spans; ++s) {
        int k = s + degree; // knots[k] <= t < knots[k + 1]
        int steps = kStepsPerSpan;
        for (int pass = 0; pass < 2; ++pass) {
            span.clear();
            for (int i = 0; i <= steps; ++i)
                at(k, s + Float64(i) / steps, &span);
            // A chord stands off the curve by about an eighth of the second difference of its points.
            Float64 bend = 0;
            for (size_t i = 2; i + 3 < span.size(); i += 2)
                bend = std::max(bend, std::hypot(span[i - 2] - 2 * span[i] + span[i + 2],
                                                 span[i - 1] - 2 * span[i + 1] + span[i + 3]));
            if (pass == 1 || !(bend / 8 > sagitta)) break;
            steps *= int(std::min<Float64>(kMostSpanRefinement, std::ceil(std::sqrt(bend / 8 / sagitta))));
        }
        xy->insert(xy->end(), span.begin() + (s == 0 ? 0 : 2), span.end());
    }
}

// Second derivatives of the natural cubic splines through x and through y over the parameters t: one
// tridiagonal system for both, eliminated once.
void NaturalSplineMoments(const std::vector<Float64>& t, const std::vector<Float64>& x,
                          const std::vector<Float64>& y, std::vector<Float64>* mx, std::vector<Float64>* my,
                          std::vector<Float64>* scratch) {
    const size_t n = t.size();
    mx->assign(n, 0.0), my->assign(n, 0.0);
    scratch->assign(3 * n, 0.0);
    Float64 *c = scratch->data(), *dx = c + n, *dy = dx + n;
    for (size_t i = 1; i + 1 < n; ++i) {
        Float64 h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
        Float64 a = h0, b = 2 * (h0 + h1), cc = h1;
        Float64 rx = 6 * ((x[i + 1] - x[i]) / h1 - (x[i] - x[i - 1]) / h0);
        Float64 ry = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        Float64 denom = b - a * c[i - 1];
        c[i] = cc / denom;
        dx[i] = (rx - a * dx[i - 1]) / denom;
        dy[i] = (ry - a * dy[i - 1]) / denom;
    }
    for (size_t i = n - 1; i-- > 1;) {
        (*mx)[i] = dx[i] - c[i] * (*mx)[i + 1];
        (*my)[i] = dy[i] - c[i] * (*my)[i + 1];
    }
}

// The distinct points in order and their cumulative chord length.
void ChordParameters(const Float64* p, int n, std::vector<Float64>* t, std::vector<Float64>* x,
                     std::vector<Float64>* y) {
    t->reserve(size_t(n)), x->reserve(size_t(n)), y->reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Float64 px = p[2 * i], py = p[2 * i + 1];
        if (!x->empty()) {
            Float64 step = std::hypot(px - x->back(), py - y->back());
            if (!(step > 0)) continue; // repeats carry no span
            t->push_back(t->back() + step);
        } else {
            t->push_back(0.0);
        }
        x->push_back(px), y->push_back(py);
    }
}

// Step s of kStepsPerSpan along piece i (of chord length h) of the interpolating cubic through the
// values v with moments m.
inline Float64 ChordSplineStep(const std::vector<Float64>& v, const std::vector<Float64>& m, size_t i,
                               Float64 h, int s) {
    const Float64 u = h * s / kStepsPerSpan, w = h - u;
    return m[i] * w * w * w / (6 * h) + m[i + 1] * u * u * u / (6 * h) + (v[i] / h - m[i] * h / 6) * w +
           (v[i + 1] / h - m[i + 1] * h / 6) * u;
}

// The interpolating cubic through the points, over cumulative chord length.
void ChordSplinePoints(const Float64* p, int n, std::vector<Float64>* xy) {
    std::vector<Float64> t, x, y;
    ChordParameters(p, n, &t, &x, &y);
    if (x.size() < 3) {
        for (size_t i = 0; i < x.size(); ++i)
            xy->push_back(x[i]), xy->push_back(y[i]);
        return;
    }
    std::vector<Float64> mx, my, scratch;
    NaturalSplineMoments(t, x, y, &mx, &my, &scratch);
    xy->push_back(x[0]), xy->push_back(y[0]);
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        Float64 h = t[i + 1] - t[i];
        for (int s = 1; s <= kStepsPerSpan; ++s) {
            xy->push_back(ChordSplineStep(x, mx, i, h, s));
            xy->push_back(ChordSplineStep(y, my, i, h, s));
        }
    }
}

// The least and greatest of one coordinate over the steps of piece i as ChordSplinePoints makes them,
// without making them all: the cubic runs one way between its turning points, so beyond the piece's
// end only the steps beside a turning point can hold its least or greatest value.
void ChordSplineSpanRange(const std::vector<Float64>& v, const std::vector<Float64>& m, size_t i, Float64 h,
                          Float64* low, Float64* high) {
    auto take = [&](int s) {
        const Float64 z = ChordSplineStep(v, m, i, h, s);
        *low = std::min(*low, z), *high = std::max(*high, z);
    };
    take(kStepsPerSpan);
    // Its slope along the piece, a u^2 + b u + c, is 0 at the turning points.
    const Float64 a6 = m[i] / (6 * h), b6 = m[i + 1] / (6 * h);
    const Float64 c0 = v[i] / h - m[i] * h / 6, c1 = v[i + 1] / h - m[i + 1] * h / 6;
    const Float64 a = 3 * (b6 - a6), b = 6 * a6 * h, c = c1 - c0 - 3 * a6 * h * h;
    Float64 turns[2];
    int count = 0;
    if (a != 0) {
        const Float64 d = b * b - 4 * a * c;
        if (d >= 0) {
            const Float64 q = -(b + std::copysign(std::sqrt(d), b)) / 2;
            turns[count++] = q / a;
            if (q != 0) turns[count++] = c / q;
        } else if (-d <= 1e-9 * (b * b + std::fabs(4 * a * c))) {
            turns[count++] = -b / (2 * a); // a double root lost to rounding
        }
    } else if (b != 0) {
        turns[count++] = -c / b;
    }
    for (int k = 0; k < count; ++k) {
        const Float64 at = turns[k] / h * kStepsPerSpan;
        if (!std::isfinite(at)) {
            // Numbers out of range: every step.
            for (int s = 1; s < kStepsPerSpan; ++s)
                take(s);
            return;
        }
        if (at <= -1 || at >= kStepsPerSpan + 1) continue;
        // The steps either side of it, and their neighbours where rounding could put it past a step.
        const Float64 below = std::floor(at), part = at - below;
        const int s = int(below), from = part < 1e-6 ? s - 1 : s, to = part > 1 - 1e-6 ? s + 2 : s + 1;
        for (int j = std::max(1, from); j <= std::min(kStepsPerSpan - 1, to); ++j)
            take(j);
    }
}

void EllipsePieces(const DocWindowRecord* doc, const PolylineRecord* polyline, const Float64* c,
                   std::vector<PolylinePiece>* pieces) {
    Float64 mx = (c[0] + c[2] + c[4] + c[6]) / 4, my = (c[1] + c[3] + c[5] + c[7]) / 4;
    Float64 rotation = std::atan2(c[3] - c[1], c[2] - c[0]);
    Float64 a = std::hypot(c[2] - c[0], c[3] - c[1]) / 2, b = std::hypot(c[4] - c[2], c[5] - c[3]) / 2;
    Float64 start = polyline->params[0], end = polyline->params[1];
    Float64 sweep = end - start;
    if (sweep == 0 || sweep >= 360.0)
        sweep = 360.0;
    else {
        sweep = std::fmod(sweep, 360.0);
        if (sweep < 0) sweep += 360.0;
    }
    if (std::fabs(a - b) <= 1e-9 * std::max(a, b)) {
        Float64 turn = rotation * kRadiansToDegrees;
        if (sweep >= 360.0)
            pieces->push_back(Arc(mx, my, a, 0, 360));
        else
            pieces->push_back(Arc(mx, my, a, Reduce(start + turn), Reduce(start + turn + sweep)));
        return;
    }
    Float64 tol = std::clamp(doc->settings->chordTolerance, 0.001, 10.0);
    Float64 r = std::max(a, b);
    Float64 step = r > tol ? 2 * std::acos(1 - tol / r) : kTwoPi / 8;
    Float64 a0 = start * kDegreesToRadians, a1 = a0 + sweep * kDegreesToRadians;
    int n = std::clamp(int(std::ceil((a1 - a0) / std::max(step, 1e-6))), 4, kMaxEllipseChords);
    Float64 cr = std::cos(rotation), sr = std::sin(rotation);
    Float64 px = 0, py = 0;
    for (int i = 0; i <= n; ++i) {
        Float64 t = a0 + (a1 - a0) * i / n;
        Float64 ex = a * std::cos(t), ey = b * std::sin(t);
        Float64 x = mx + ex * cr - ey * sr, y = my + ex * sr + ey * cr;
        if (i > 0) pieces->push_back(Segment(px, py, x, y));
        px = x, py = y;
    }
}

void AddConnected(const std::vector<Float64>& xy, std::vector<PolylinePiece>* pieces) {
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        if (xy[i - 2] != xy[i] || xy[i - 1] != xy[i + 1])
            pieces->push_back(Segment(xy[i - 2], xy[i - 1], xy[i], xy[i + 1]));
}

} // namespace

const Float64* PolylinePoints(const PolylineRecord* polyline) {
    if (polyline->points == nullptr || *polyline->points == nullptr || polyline->pointCount <= 0)
        return nullptr;
    if (GetHandleSize(polyline->points) < Size(polyline->pointCount) * 16) return nullptr;
    return reinterpret_cast<const Float64*>(*polyline->points);
}

void SmoothPolylinePoints(const PolylineRecord* polyline, std::vector<Float64>* xy) {
    xy->clear();
    const Float64* p = PolylinePoints(polyline);
    if (p == nullptr) return;
    int n = polyline->pointCount;
    if (n < 3) {
        xy->assign(p, p + 2 * n);
        return;
    }
    if (polyline->kind == kPolylineSpline)
        BSplinePoints(p, n, xy);
    else
        ChordSplinePoints(p, n, xy);
}

void CurveBezierPieces(const PolylineRecord* polyline, std::vector<Float64>* controls,
                       std::vector<Float64>* parameters, Boolean* cubic) {
    controls->clear(), parameters->clear();
    *cubic = false;
    const Float64* p = PolylinePoints(polyline);
    if (p == nullptr) return;
    std::vector<Float64> t, x, y;
    ChordParameters(p, polyline->pointCount, &t, &x, &y);
    *parameters = t;
    if (x.size() < 3) {
        for (size_t i = 0; i < x.size(); ++i)
            controls->push_back(x[i]), controls->push_back(y[i]);
        return;
    }
    *cubic = true;
    std::vector<Float64> mx, my, scratch;
    NaturalSplineMoments(t, x, y, &mx, &my, &scratch);
    controls->push_back(x[0]), controls->push_back(y[0]);
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        Float64 h = t[i + 1] - t[i];
        // The slopes at both ends of the piece, a third of the way along them.
        auto start = [&](const std::vector<Float64>& v, const std::vector<Float64>& m) {
            return v[i] + h / 3 * ((v[i + 1] - v[i]) / h - h * (2 * m[i] + m[i + 1]) / 6);
        };
        auto end = [&](const std::vector<Float64>& v, const std::vector<Float64>& m) {
            return v[i + 1] - h / 3 * ((v[i + 1] - v[i]) / h + h * (m[i] + 2 * m[i + 1]) / 6);
        };
        controls->push_back(start(x, mx)), controls->push_back(start(y, my));
        controls->push_back(end(x, mx)), controls->push_back(end(y, my));
        controls->push_back(x[i + 1]), controls->push_back(y[i + 1]);
    }
}

void RoundedRectParts(const Float64 corners[8], Float64 radius, Float64 sides[16], Float64 centres[8],
                      Float64* rotation, Float64* usedRadius) {
    Float64 c[8];
    std::copy(corners, corners + 8, c);
    Float64 ux = c[2] - c[0], uy = c[3] - c[1], vx = c[6] - c[0], vy = c[7] - c[1];
    if (ux * vy - uy * vx < 0) { // clockwise corners: walk them the other way round
        std::swap(c[2], c[6]);
        std::swap(c[3], c[7]);
    }
    Float64 w = std::hypot(c[2] - c[0], c[3] - c[1]), h = std::hypot(c[6] - c[0], c[7] - c[1]);
    Float64 r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    *rotation = Reduce(std::atan2(c[3] - c[1], c[2] - c[0]) * kRadiansToDegrees);
    *usedRadius = r;
    for (int k = 0; k < 4; ++k) {
        int next = (k + 1) % 4, prev = (k + 3) % 4;
        Float64 dx = c[2 * next] - c[2 * k], dy = c[2 * next + 1] - c[2 * k + 1];
        Float64 len = std::hypot(dx, dy);
        Float64 ex = len > 0 ? dx / len : 0, ey = len > 0 ? dy / len : 0;
        sides[4 * k] = c[2 * k] + r * ex, sides[4 * k + 1] = c[2 * k + 1] + r * ey;
        sides[4 * k + 2] = c[2 * next] - r * ex, sides[4 * k + 3] = c[2 * next + 1] - r * ey;
        Float64 bx = c[2 * prev] - c[2 * k], by = c[2 * prev + 1] - c[2 * k + 1];
        Float64 blen = std::hypot(bx, by);
        Float64 fx = blen > 0 ? bx / blen : 0, fy = blen > 0 ? by / blen : 0;
        centres[2 * k] = c[2 * k] + r * (ex + fx), centres[2 * k + 1] = c[2 * k + 1] + r * (ey + fy);
    }
}

Boolean PolylinePieces(const DocWindowRecord* doc, const PolylineRecord* polyline,
                       std::vector<PolylinePiece>* pieces) {
    pieces->clear();
    const Float64* p = PolylinePoints(polyline);
    if (p == nullptr) return false;
    int n = polyline->pointCount;
    switch (polyline->kind) {
    case kPolylineSegments:
        AddConnected(std::vector<Float64>(p, p + 2 * n), pieces);
        break;
    case kPolylineSpline:
    case kPolylineCurve: {
        std::vector<Float64> xy;
        SmoothPolylinePoints(polyline, &xy);
        AddConnected(xy, pieces);
        break;
    }
    case kPolylineEllipse:
        if (n < 4) return false;
        EllipsePieces(doc, polyline, p, pieces);
        break;
    case kPolylineRoundedRect: {
        if (n < 4) return false;
        Float64 sides[16], centres[8], rotation = 0, r = 0;
        RoundedRectParts(p, polyline->params[0], sides, centres, &rotation, &r);
        for (int k = 0; k < 4; ++k) {
            if (r > 0)
                pieces->push_back(Arc(centres[2 * k], centres[2 * k + 1], r, Reduce(rotation + 180 + 90 * k),
                                      Reduce(rotation + 270 + 90 * k)));
            if (sides[4 * k] != sides[4 * k + 2] || sides[4 * k + 1] != sides[4 * k + 3])
                pieces->push_back(
                    Segment(sides[4 * k], sides[4 * k + 1], sides[4 * k + 2], sides[4 * k + 3]));
        }
        break;
    }
    default:
        return false;
    }
    return !pieces->empty();
}

Boolean PolylineBox(const PolylineRecord* polyline, Float64 box[4]) {
    const Float64* p = PolylinePoints(polyline);
    if (p == nullptr) return false;
    box[0] = box[2] = p[0];
    box[1] = box[3] = p[1];
    for (int i = 1; i < polyline->pointCount; ++i) {
        box[0] = std::min(box[0], p[2 * i]), box[2] = std::max(box[2], p[2 * i]);
        box[1] = std::min(box[1], p[2 * i + 1]), box[3] = std::max(box[3], p[2 * i + 1]);
    }
    if (polyline->kind == kPolylineSpline || polyline->kind == kPolylineCurve) {
        Float64 mx = (box[2] - box[0]) / 4, my = (box[3] - box[1]) / 4, m = std::max(mx, my);
        box[0] -= m, box[1] -= m, box[2] += m, box[3] += m;
    }
    return true;
}

Boolean SmoothPolylineBox(const PolylineRecord* polyline, Float64 box[4]) {
    const Float64* p = PolylinePoints(polyline);
    if (p == nullptr) return false;
    const int n = polyline->pointCount;
    if (n < 3 || polyline->kind == kPolylineSpline) {
        std::vector<Float64> xy;
        SmoothPolylinePoints(polyline, &xy);
        box[0] = box[2] = xy[0], box[1] = box[3] = xy[1];
        for (size_t i = 2; i + 1 < xy.size(); i += 2) {
            box[0] = std::min(box[0], xy[i]), box[2] = std::max(box[2], xy[i]);
            box[1] = std::min(box[1], xy[i + 1]), box[3] = std::max(box[3], xy[i + 1]);
        }
        return true;
    }
    // Kept from curve to curve: the extents ask for the box of every curve of the drawing.
    static thread_local std::vector<Float64> t, x, y, mx, my, scratch;
    t.clear(), x.clear(), y.clear();
    ChordParameters(p, n, &t, &x, &y);
    box[0] = box[2] = x[0], box[1] = box[3] = y[0];
    for (size_t i = 1; i < x.size(); ++i) {
        box[0] = std::min(box[0], x[i]), box[2] = std::max(box[2], x[i]);
        box[1] = std::min(box[1], y[i]), box[3] = std::max(box[3], y[i]);
    }
    if (x.size() < 3) return true;
    NaturalSplineMoments(t, x, y, &mx, &my, &scratch);
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        const Float64 h = t[i + 1] - t[i], bend = h * h / 18;
        // A piece lies within its Bezier control values, a third of the way along its end slopes: within
        // the box already, it adds nothing.
        auto inside = [&](const std::vector<Float64>& v, const std::vector<Float64>& m, Float64 low,
                          Float64 high) {
            const Float64 third = (v[i + 1] - v[i]) * (1.0 / 3);
            const Float64 first = v[i] + third - bend * (2 * m[i] + m[i + 1]);
            const Float64 second = v[i + 1] - third - bend * (m[i] + 2 * m[i + 1]);
            return first >= low && first <= high && second >= low && second <= high;
        };
        if (!inside(x, mx, box[0], box[2])) ChordSplineSpanRange(x, mx, i, h, &box[0], &box[2]);
        if (!inside(y, my, box[1], box[3])) ChordSplineSpanRange(y, my, i, h, &box[1], &box[3]);
    }
    return true;
}

void ComputePolylineCurve(const PolylineRecord* polyline, SInt16 from, SInt16 to, std::vector<Float64>* xy) {
    xy->clear();
    const Float64* p = PolylinePoints(polyline);
    int n = polyline->pointCount;
    if (p == nullptr || from < 0 || to < from || to >= n) return;
    if (n < 3) {
        xy->assign(p + 2 * from, p + 2 * to + 2);
        return;
    }
    // The curve skips repeated vertices: a vertex's place on it counts the distinct ones before it.
    std::vector<size_t> place(size_t(n), 0);
    size_t distinct = 1;
    for (int i = 1; i < n; ++i) {
        if (std::hypot(p[2 * i] - p[2 * i - 2], p[2 * i + 1] - p[2 * i - 1]) > 0) ++distinct;
        place[size_t(i)] = distinct - 1;
    }
    std::vector<Float64> all;
    ChordSplinePoints(p, n, &all);
    const size_t stride = distinct >= 3 ? kStepsPerSpan : 1;
    size_t first = place[size_t(from)] * stride, last = place[size_t(to)] * stride;
    if (2 * last + 1 >= all.size()) return;
    xy->assign(all.begin() + std::ptrdiff_t(2 * first), all.begin() + std::ptrdiff_t(2 * last + 2));
}
