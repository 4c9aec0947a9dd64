// The IGES entity conversions: lines, circular and conic arcs, copious data, B-splines and sectioned
// areas; notes, leaders, labels and dimensions; groups, subfigure definitions with their composite
// curves, and subfigure instances.
#include "Exchange/DxfPolylines.h"
#include "Exchange/IgesReaderContext.h"

#include "Model/AreaOutlines.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Selection.h"
#include "Model/SharedUtilities.h"
#include "Model/Symbols.h"
#include "Model/ToolStateRecord.h"
#include "Platform/MacRoman.h"
#include "Platform/TextFallbacks.h"
#include "Exchange/DxfReaderContext.h"
#include "View/TextDrawing.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace {

constexpr Float64 kDefaultHatchSpacing = 5.0;
constexpr SInt16 kSingleHatch = -2;
constexpr SInt16 kCrossHatch = -1;
constexpr SInt16 kGreyFill = 1;
constexpr SInt32 kGreyPattern = 19;
// The code the writer gives a cross-hatch: read back as one.
constexpr SInt32 kCrossPattern = 16;
constexpr UInt16 kArrowMark = 2;
constexpr UInt16 kLeaderTextKind = 1;
constexpr size_t kSymbolNameLength = 19;
// The highest degree of a B-spline curve that is drawn.
constexpr SInt32 kMostSplineDegree = 15;
// How far the images of an arc's axes may differ in length or from a right angle (as a part of their
// length) while its plane still counts as the drawing's: matrices written with six decimals.
constexpr Float64 kSamePlane = 1e-6;

Float64 Degrees(Float64 radians) {
    return radians * 180.0 / M_PI;
}

Float64 Reduce360(Float64 a) {
    if (!std::isfinite(a)) return 0.0;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

Float64 Direction(Float64 x0, Float64 y0, Float64 x1, Float64 y1) {
    return Reduce360(Degrees(std::atan2(y1 - y0, x1 - x0)));
}

bool Finite(std::initializer_list<Float64> values) {
    for (Float64 v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The view of the current entry and the placement through it: k (the mapped point of (x s, y s, z)
// plus the view's origin), k turning file units at the model scale into the drawing's.
struct Placement {
    Float64 x0 = 0, y0 = 0, s = 1.0;
    SInt32 ordinal = 0;
};

Placement ViewOf(IGESReader& r) {
    Placement v;
    GetIGESView(r, r.Current().view, &v.x0, &v.y0, &v.s, &v.ordinal);
    return v;
}

void Place(const IGESReader& r, const Placement& v, Float64 x, Float64 y, Float64 z, Float64* ox,
           Float64* oy) {
    MapIGESPoint(r, x * v.s, y * v.s, z, ox, oy, nullptr);
    *ox = (*ox + v.x0) * r.toMillimetres;
    *oy = (*oy + v.y0) * r.toMillimetres;
}

// Reads the current entry's parameters; false (the entity dropped with a log line) when they cannot
// be had or are fewer than needed.
bool Need(IGESReader& r, IGESParams* p, size_t count) {
    if (!r.Params(r.Current(), p)) return false;
    if (p->size() < count) {
        r.Dropped(r.Current(), "too few parameters");
        return false;
    }
    return true;
}

bool Usable(IGESReader& r, const IGESParams& p, std::initializer_list<Float64> values) {
    if (!p.nonFinite && Finite(values)) return true;
    r.Dropped(r.Current(), "a value is no finite number");
    return false;
}

// Values per point of a copious data entity by its interpretation flag: pairs, triples or sextuples.
size_t Stride(SInt32 ip) {
    return ip == 2 ? 3 : ip == 3 ? 6 : 2;
}

// Runs a conversion on another entry as the current one, its attributes applied when asked.
template <class F> void OnEntry(IGESReader& r, IGESDirectoryEntry* e, bool attributes, F&& convert) {
    size_t saved = r.current;
    r.current = size_t(r.IndexOf(e));
    if (attributes) ApplyIGESAttributes(r);
    convert();
    r.current = saved;
}

// A conic seen from above: the drawing's points Q + U cos t + V sin t for t from t1 to t2 (radians,
// t2 > t1; the whole curve when whole). A plane turned out of the drawing's shows an ellipse, or a
// line where it is seen edge-on; nothing where it shrinks to a point.
void DrawProjectedConic(IGESReader& r, Float64 qx, Float64 qy, Float64 ux, Float64 uy, Float64 vx, Float64 vy,
                        Float64 t1, Float64 t2, bool whole) {
    const Float64 uu = ux * ux + uy * uy, vv = vx * vx + vy * vy, uv = ux * vx + uy * vy;
    const Float64 mean = (uu + vv) / 2, half = std::hypot((uu - vv) / 2, uv);
    const Float64 longest = std::sqrt(mean + half), shortest = std::sqrt(std::max(mean - half, 0.0));
    if (!Finite({qx, qy, longest}) || !(longest > 0)) return;
    // The parameter where the curve is furthest from its centre: its major axis. Axes already at right
    // angles are kept as they are, so an ellipse in the drawing's plane keeps its corners.
    Float64 t0 = 0.5 * std::atan2(2 * uv, uu - vv);
    const bool edgeOn = shortest <= 1e-9 * longest;
    if (!edgeOn && std::fabs(uv) <= 1e-12 * std::sqrt(uu * vv)) t0 = 0;
    const Float64 c0 = std::cos(t0), s0 = std::sin(t0);
    const Float64 ax = ux * c0 + vx * s0, ay = uy * c0 + vy * s0;   // E(t0)
    const Float64 bx = -ux * s0 + vx * c0, by = -uy * s0 + vy * c0; // E(t0 + 90 degrees)
    if (edgeOn) {
        // On the line of the major axis, between the extremes of cos(t - t0) over the range.
        Float64 lo = -1, hi = 1;
        if (!whole) {
            const Float64 from = t1 - t0, to = t2 - t0;
            lo = std::min(std::cos(from), std::cos(to)), hi = std::max(std::cos(from), std::cos(to));
            if (std::floor(to / (2 * M_PI)) > std::floor(from / (2 * M_PI))) hi = 1;
            if (std::floor((to - M_PI) / (2 * M_PI)) > std::floor((from - M_PI) / (2 * M_PI))) lo = -1;
        }
        Float64 x1 = qx + ax * lo, y1 = qy + ay * lo, x2 = qx + ax * hi, y2 = qy + ay * hi;
        if (x1 != x2 || y1 != y2) AppendLineAtCursor(r.doc, x1, y1, x2, y2, false);
        return;
    }
    const Float64 a = std::hypot(ax, ay), b = std::hypot(bx, by);
    const Float64 ex = ax / a, ey = ay / a; // the major axis; the minor one at a right angle to it
    const Float64 corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    std::vector<Float64> xy;
    for (const auto& k : corners)
        xy.push_back(qx + k[0] * ex - k[1] * ey), xy.push_back(qy + k[0] * ey + k[1] * ex);
    // Seen from below (a mirroring turn) the curve runs the other way round its own axes.
    const bool reversed = ax * by - ay * bx < 0;
    Float64 start = 0, end = 360;
    if (!whole) {
        start = Reduce360(Degrees(reversed ? t0 - t2 : t1 - t0));
        end = Reduce360(Degrees(reversed ? t0 - t1 : t2 - t0));
    }
    MakeDxfPolyline(r.doc, xy, kPolylineEllipse, start, end);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Curves and areas

void ReadIGESLine(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 6)) return;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    Float64 x1, y1, x2, y2;
    Place(r, v, p.Real(0), p.Real(1), p.Real(2), &x1, &y1);
    Place(r, v, p.Real(3), p.Real(4), p.Real(5), &x2, &y2);
    if (!Usable(r, p, {x1, y1, x2, y2})) return;
    if ((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) == 0) return;
    AppendLineAtCursor(r.doc, x1, y1, x2, y2, false);
}

void ReadIGESCircularArc(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 7)) return;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    Float64 zt = p.Real(0), x1 = p.Real(1), y1 = p.Real(2), x2 = p.Real(3), y2 = p.Real(4), x3 = p.Real(5),
            y3 = p.Real(6);
    const Float64 fileRadius = std::hypot(x2 - x1, y2 - y1);
    Float64 radius = fileRadius * v.s * r.toMillimetres;
    Float64 qx, qy, sx, sy, ex, ey;
    MapIGESPoint(r, x1 * v.s, y1 * v.s, zt, &qx, &qy, nullptr);
    if (IGESTransformsArcEnds()) {
        MapIGESPoint(r, x2 * v.s, y2 * v.s, 0, &sx, &sy, nullptr);
        MapIGESPoint(r, x3 * v.s, y3 * v.s, 0, &ex, &ey, nullptr);
    } else {
        sx = x2 * v.s, sy = y2 * v.s, ex = x3 * v.s, ey = y3 * v.s;
    }
    Float64 cx = (qx + v.x0) * r.toMillimetres, cy = (qy + v.y0) * r.toMillimetres;
    if (!Usable(r, p, {radius, cx, cy, sx, sy, ex, ey})) return;
    if (!(radius > 0)) {
        r.Dropped(r.Current(), "an arc without a radius");
        return;
    }
    // The images of the arc's own axes, a radius long: equal and at right angles while its plane is
    // the drawing's (also seen from below); otherwise the arc is drawn as it is seen from above.
    Float64 ux, uy, vx, vy;
    MapIGESPoint(r, (x1 + fileRadius) * v.s, y1 * v.s, zt, &ux, &uy, nullptr);
    MapIGESPoint(r, x1 * v.s, (y1 + fileRadius) * v.s, zt, &vx, &vy, nullptr);
    ux = (ux - qx) * r.toMillimetres, uy = (uy - qy) * r.toMillimetres;
    vx = (vx - qx) * r.toMillimetres, vy = (vy - qy) * r.toMillimetres;
    const Float64 lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (std::fabs(lu - lv) > kSamePlane * std::max(lu, lv) ||
        std::fabs(ux * vx + uy * vy) > kSamePlane * lu * lv) {
        Float64 t1 = std::atan2(y2 - y1, x2 - x1), t2 = std::atan2(y3 - y1, x3 - x1);
        if (t2 <= t1) t2 += 2 * M_PI;
        const bool whole = (x2 == x3 && y2 == y3) || std::fabs(Degrees(t2 - t1)) < 0.1 ||
                           std::fabs(Degrees(t2 - t1) - 360) < 0.1;
        DrawProjectedConic(r, cx, cy, ux, uy, vx, vy, t1, t2, whole);
        return;
    }
    Float64 a1 = 0, a2 = 360;
    if (!(x2 == x3 && y2 == y3)) {
        a1 = Direction(qx, qy, sx, sy);
        a2 = Direction(qx, qy, ex, ey);
        if (std::fabs(a2 - a1) < 0.1) {
            a1 = 0, a2 = 360;
        } else if (IGESMatrixDeterminant(r) < 0) {
            // A mirroring matrix turns the arc's sense: it keeps its side by running the other way.
            std::swap(a1, a2);
        }
    }
    AppendArcAtCursor(r.doc, cx, cy, radius, a1, a2, false);
}

bool ReadIGESConicArc(IGESReader& r) {
    // Form 0 (older writers) may hold an ellipse as well; hyperbolas and parabolas are not read.
    SInt32 form = r.Current().form;
    if (form != 0 && form != 1) return false;
    IGESParams p;
    if (!Need(r, &p, 11)) return true;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    Float64 A = p.Real(0), B = p.Real(1), C = p.Real(2), D = p.Real(3), E = p.Real(4), F = p.Real(5);
    Float64 x1 = p.Real(7), y1 = p.Real(8), x2 = p.Real(9), y2 = p.Real(10);
    if (!Usable(r, p, {A, B, C, D, E, F, x1, y1, x2, y2})) return true;
    Float64 det = 4 * A * C - B * B;
    if (!(det > 0)) return false;
    // An ellipse off its standard position: its centre, the turn of its axes and the constant there.
    Float64 xc = (B * E - 2 * C * D) / det, yc = (B * D - 2 * A * E) / det;
    Float64 phi = B == 0 ? 0.0 : 0.5 * std::atan2(B, A - C);
    Float64 cp = std::cos(phi), sp = std::sin(phi);
    Float64 Fc = F + (D * xc + E * yc) / 2;
    Float64 Au = A * cp * cp + B * cp * sp + C * sp * sp, Cv = A * sp * sp - B * cp * sp + C * cp * cp;
    Float64 a = std::sqrt(-Fc / Au), b = std::sqrt(-Fc / Cv);
    // Only a real ellipse: semi-axes that are finite and positive.
    if (!(std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0)) {
        r.Dropped(r.Current(), "an ellipse without points");
        return true;
    }
    // Placed as the conic's own plane lies: its centre and the images of its semi-axes (the matrices'
    // translation at the view's scale, as the whole curve is).
    const Float64 zt = p.Real(6), k = v.s * r.toMillimetres;
    Float64 qx, qy, ux, uy, vx, vy;
    MapIGESPoint(r, xc, yc, zt, &qx, &qy, nullptr);
    MapIGESPoint(r, xc + a * cp, yc + a * sp, zt, &ux, &uy, nullptr);
    MapIGESPoint(r, xc - b * sp, yc + b * cp, zt, &vx, &vy, nullptr);
    ux = (ux - qx) * k, uy = (uy - qy) * k, vx = (vx - qx) * k, vy = (vy - qy) * k;
    qx = (qx * v.s + v.x0) * r.toMillimetres, qy = (qy * v.s + v.y0) * r.toMillimetres;
    if (p.nonFinite || !Finite({qx, qy, ux, uy, vx, vy})) {
        r.Dropped(r.Current(), "a value is no finite number");
        return true;
    }
    // The ends as the ellipse's own angle, which is what the polyline runs by.
    auto angle = [&](Float64 x, Float64 y) {
        Float64 dx = x - xc, dy = y - yc;
        return std::atan2((-dx * sp + dy * cp) / b, (dx * cp + dy * sp) / a);
    };
    Float64 t1 = angle(x1, y1), t2 = angle(x2, y2);
    if (t2 <= t1) t2 += 2 * M_PI;
    DrawProjectedConic(r, qx, qy, ux, uy, vx, vy, t1, t2, x1 == x2 && y1 == y2);
    return true;
}

void ReadIGESCopiousData(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 3)) return;
    LoadIGESEntityMatrix(r);
    size_t stride = Stride(p.Int(0));
    SInt32 n = p.Int(1);
    Float64 zt = p.Real(2);
    SInt32 present = SInt32(std::min<size_t>((p.size() - 3) / stride, 0x7FFFFFFF));
    if (n > present) {
        r.Dropped(r.Current(), "fewer points than its count");
        return;
    }
    if (n < 3) return;
    // Through its view, as every other curve: a drawing at 1:50 wrote its lengths 50 times the sheet.
    const Placement v = ViewOf(r);
    // The first point is the gap (from the measured point); the segments are the pairs after it.
    for (SInt32 k = 1; k <= (n - 1) / 2; ++k) {
        size_t i = 3 + size_t(2 * k - 1) * stride, j = 3 + size_t(2 * k) * stride;
        Float64 x1, y1, x2, y2;
        Place(r, v, p.Real(i), p.Real(i + 1), zt, &x1, &y1);
        Place(r, v, p.Real(j), p.Real(j + 1), zt, &x2, &y2);
        if (p.nonFinite || !Finite({x1, y1, x2, y2})) {
            r.Dropped(r.Current(), "a value is no finite number");
            return;
        }
        if (x1 != x2 || y1 != y2) AppendLineAtCursor(r.doc, x1, y1, x2, y2, false);
    }
}

void ReadIGESBSpline(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 6)) return;
    // K, M, four properties, K + M + 2 knots, K + 1 weights, K + 1 control points, then the
    // parameter range drawn.
    SInt32 k = p.Int(0), m = p.Int(1);
    if (m < 1 || m > kMostSplineDegree || k < m || k > 32000) {
        r.Dropped(r.Current(), "an impossible degree or point count");
        return;
    }
    const size_t n = size_t(k + 1), knots = 6, weights = knots + n + size_t(m) + 1, first = weights + n;
    if (p.size() < first + 3 * n) {
        r.Dropped(r.Current(), "fewer control points than its count");
        return;
    }
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    BSpline b;
    b.degree = m;
    // Through the matrices and the view as any curve: a B-spline maps with its control points.
    for (size_t i = 0; i < n; ++i) {
        Float64 x, y;
        Place(r, v, p.Real(first + 3 * i), p.Real(first + 3 * i + 1), p.Real(first + 3 * i + 2), &x, &y);
        b.points.push_back(x), b.points.push_back(y);
    }
    for (size_t i = 0; i < n + size_t(m) + 1; ++i)
        b.knots.push_back(p.Real(knots + i));
    // A polynomial curve (its third property) has equal weights, whatever the file holds.
    if (p.Int(4) != 1)
        for (size_t i = 0; i < n; ++i)
            b.weights.push_back(p.Real(weights + i));
    Float64 from = p.Real(first + 3 * n, b.knots[size_t(m)]), to = p.Real(first + 3 * n + 1, b.knots[n]);
    for (Float64 z : b.points)
        if (!std::isfinite(z)) p.nonFinite = true;
    if (!Usable(r, p, {from, to})) return;
    if (!std::all_of(b.weights.begin(), b.weights.end(), [](Float64 w) { return w > 0; })) b.weights.clear();
    if (!std::is_sorted(b.knots.begin(), b.knots.end()) || !(b.knots[n] > b.knots[size_t(m)])) {
        r.Dropped(r.Current(), "knots out of order");
        return;
    }
    // The range drawn lies within the knots' own; an empty or reversed one draws the whole curve.
    from = std::max(from, b.knots[size_t(m)]), to = std::min(to, b.knots[n]);
    if (!(to > from)) from = b.knots[size_t(m)], to = b.knots[n];
    const bool whole = from == b.knots[size_t(m)] && to == b.knots[n];
    if (m == 1) {
        // A polyline in disguise: its control points, each where its knot lies, kept exact.
        std::vector<Float64> xy;
        auto at = [&](Float64 t) {
            size_t i = 0;
            while (i + 2 < n && b.knots[i + 2] <= t)
                ++i;
            Float64 t0 = b.knots[i + 1], t1 = b.knots[i + 2], a = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
            a = std::clamp(a, 0.0, 1.0);
            xy.push_back(b.points[2 * i] + a * (b.points[2 * i + 2] - b.points[2 * i]));
            xy.push_back(b.points[2 * i + 1] + a * (b.points[2 * i + 3] - b.points[2 * i + 1]));
        };
        at(from);
        for (size_t i = 0; i < n; ++i)
            if (b.knots[i + 1] > from && b.knots[i + 1] < to)
                xy.push_back(b.points[2 * i]), xy.push_back(b.points[2 * i + 1]);
        at(to);
        MakeDxfPolyline(r.doc, xy, kPolylineSegments, 0, 0);
        return;
    }
    if (whole && ClampedUniform(b)) {
        // The drawing's own spline over the same control points.
        MakeDxfPolyline(r.doc, b.points, n == 2 ? kPolylineSegments : kPolylineSpline, 0, 0);
        return;
    }
    // Any other knots or weights: the drawing's curve through points of the true curve, as close to
    // it as the drawing draws its arcs.
    const Float64 flatness = std::clamp(r.doc->settings->chordTolerance, 0.001, 10.0);
    for (const std::vector<Float64>& run : BSplineSamples(b, from, to, flatness))
        MakeDxfPolyline(r.doc, run, kPolylineCurve, 0, 0);
}

void ReadIGESPoint(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 3)) return;
    LoadIGESEntityMatrix(r);
    Float64 x, y;
    Place(r, ViewOf(r), p.Real(0), p.Real(1), p.Real(2), &x, &y);
    if (!Usable(r, p, {x, y})) return;
    // As the drawing holds a point: a line of no length ending in a dot.
    LineRecord* line = AppendLineAtCursor(r.doc, x, y, x, y, false);
    if (line != nullptr) line->flags = SetLineEndMarkKind(line->flags, kLineMarkDot);
}

namespace {

// The points of a boundary entity (a 106 still in the directory) appended as one closed outline.
bool BoundaryOutline(IGESReader& r, const Placement& v, SInt32 pointer) {
    IGESDirectoryEntry* e = r.Find(pointer);
    if (e == nullptr || e->type != 106) return false;
    IGESParams p;
    if (!r.Params(*e, &p) || p.size() < 3) return false;
    size_t stride = Stride(p.Int(0));
    SInt32 n = std::clamp<SInt32>(p.Int(1), 0, SInt32(std::min<size_t>((p.size() - 3) / stride, 32767)));
    DocWindowRecord* doc = r.doc;
    DiscardOutline(doc);
    Float64 fx = 0, fy = 0, lx = 0, ly = 0;
    for (SInt32 i = 0; i < n; ++i) {
        size_t at = 3 + size_t(i) * stride;
        Float64 x, y;
        Place(r, v, p.Real(at), p.Real(at + 1), 0, &x, &y);
        if (p.nonFinite || !Finite({x, y})) {
            DiscardOutline(doc);
            return false;
        }
        if (i == 0) fx = x, fy = y;
        lx = x, ly = y;
        if (!AppendOutlinePoint(doc, x, y)) break;
    }
    if (OutlinePointCount(doc) < 3) {
        DiscardOutline(doc);
        return false;
    }
    if (fx != lx || fy != ly) AppendOutlinePoint(doc, fx, fy);
    if (!PushOutlineContour(doc)) return false;
    e->outlined = true;
    return true;
}

} // namespace

void MarkIGESBoundaries(IGESReader& r) {
    r.boundaries.assign(r.directory.size(), false);
    for (const IGESDirectoryEntry& e : r.directory) {
        if (!e.alive || e.type != 230) continue;
        IGESParams p;
        if (!r.Params(e, &p)) continue;
        // Points and counts of the area's parameters; an unread area leaves its curves alone too.
        std::vector<SInt32> pointers{p.Int(0)};
        SInt32 n = p.Int(7);
        for (SInt32 i = 0; i < n && size_t(8 + i) < p.size(); ++i)
            pointers.push_back(p.Int(size_t(8 + i)));
        for (SInt32 ptr : pointers)
            if (IGESDirectoryEntry* b = r.Find(ptr); b != nullptr && b->type == 106)
                r.boundaries[size_t(r.IndexOf(b))] = true;
    }
}

void MarkIGESSurfaceCurves(IGESReader& r) {
    // The use flag, columns 5 and 6 of the status number: 05 is a curve of a surface's parameters.
    // Curves on surfaces carry it too, where they are read for their model-space curves.
    auto flaggedParametric = [](const IGESDirectoryEntry& e) {
        return e.status[4] == '0' && e.status[5] == '5' && e.type != 142 && e.type != 141;
    };
    auto surfaceKind = [](SInt32 type) {
        return type == 141 || type == 142 || type == 118 || type == 120 || type == 122;
    };
    // Only a file with surfaces needs the walk below.
    if (std::none_of(r.directory.begin(), r.directory.end(), [&](const IGESDirectoryEntry& e) {
            return e.alive && (surfaceKind(e.type) || flaggedParametric(e));
        }))
        return;
    // Every entry by DE pointer, also those already converted: a model-space curve counts as given
    // whether or not an earlier pass took it.
    std::unordered_map<SInt32, size_t> given;
    for (size_t i = 0; i < r.directory.size(); ++i)
        given.emplace(r.directory[i].sequence, i);
    auto entry = [&](SInt32 pointer) -> IGESDirectoryEntry* {
        auto it = pointer > 0 ? given.find(pointer) : given.end();
        return it == given.end() ? nullptr : &r.directory[it->second];
    };
    // The model-space curves, and the members of those that are composite curves, are drawn whatever
    // else refers to them.
    std::vector<bool> model(r.directory.size(), false);
    auto markModel = [&](IGESDirectoryEntry* e) {
        if (e == nullptr) return;
        model[size_t(r.IndexOf(e))] = true;
        IGESParams p;
        if (e->type == 102 && r.Params(*e, &p))
            for (SInt32 i = 0; i < p.Int(0) && size_t(1 + i) < p.size(); ++i)
                if (IGESDirectoryEntry* m = entry(p.Int(size_t(1 + i)))) model[size_t(r.IndexOf(m))] = true;
    };
    auto markSurface = [&](IGESDirectoryEntry* e) {
        if (e == nullptr || model[size_t(r.IndexOf(e))]) return;
        e->surfaceCurve = true;
        IGESParams p;
        if (e->type == 102 && r.Params(*e, &p))
            for (SInt32 i = 0; i < p.Int(0) && size_t(1 + i) < p.size(); ++i)
                if (IGESDirectoryEntry* m = entry(p.Int(size_t(1 + i))); m && !model[size_t(r.IndexOf(m))])
                    m->surfaceCurve = true;
    };
    // A boundary's curves (TYPE, PREF, SPTR, N, then per curve: its model-space curve, SENSE, K and K
    // curves in the surface's parameters); false when fewer are given than its count.
    auto boundaryCurves = [](const IGESParams& p, auto&& each) {
        size_t at = 4;
        for (SInt32 k = 0; k < p.Int(3); ++k) {
            SInt32 count = std::max(p.Int(at + 2), 0);
            if (at + 3 + size_t(count) > p.size()) return false;
            std::vector<SInt32> parameters;
            for (SInt32 j = 0; j < count; ++j)
                parameters.push_back(p.Int(at + 3 + size_t(j)));
            each(p.Int(at), parameters);
            at += 3 + size_t(count);
        }
        return true;
    };
    std::unordered_map<size_t, IGESParams> params; // of the curves on surfaces and the boundaries
    for (size_t i = 0; i < r.directory.size(); ++i) {
        IGESDirectoryEntry& e = r.directory[i];
        if (!e.alive || (e.type != 142 && e.type != 141) || !r.Params(e, &params[i])) continue;
        const IGESParams& p = params[i];
        if (e.type == 142) {
            // CRTN, SPTR, BPTR (the curve in the surface's parameters), CPTR (the curve in model space).
            markModel(entry(p.Int(3)));
        } else {
            boundaryCurves(p, [&](SInt32 curve, const std::vector<SInt32>&) { markModel(entry(curve)); });
        }
    }
    for (size_t i = 0; i < r.directory.size(); ++i) {
        IGESDirectoryEntry& e = r.directory[i];
        if (!e.alive) continue;
        if (flaggedParametric(e) && !model[i]) e.surfaceCurve = true;
        IGESParams p;
        switch (e.type) {
        case 142:
            markSurface(entry(params[i].Int(2)));
            break;
        case 141:
            boundaryCurves(params[i], [&](SInt32, const std::vector<SInt32>& parameters) {
                for (SInt32 c : parameters)
                    markSurface(entry(c));
            });
            break;
        case 118: // ruled surface: its two rails
        case 120: // surface of revolution: its axis and generatrix
            if (r.Params(e, &p)) markSurface(entry(p.Int(0))), markSurface(entry(p.Int(1)));
            break;
        case 122: // tabulated cylinder: its directrix
            if (r.Params(e, &p)) markSurface(entry(p.Int(0)));
            break;
        default:
            break;
        }
    }
    // A curve on a surface or a boundary is read when its model-space curves are given: they are drawn
    // (or told as a kind not read) on their own. One given only in the surface's parameters stays.
    for (size_t i = 0; i < r.directory.size(); ++i) {
        IGESDirectoryEntry& e = r.directory[i];
        if (!e.alive || (e.type != 142 && e.type != 141)) continue;
        const IGESParams& p = params[i];
        bool drawn = entry(p.Int(3)) != nullptr;
        if (e.type == 141) {
            drawn = p.Int(3) > 0;
            drawn = boundaryCurves(p,
                                   [&](SInt32 curve, const std::vector<SInt32>&) {
                                       drawn = drawn && entry(curve) != nullptr;
                                   }) &&
                    drawn;
        }
        if (drawn) r.Remove(&e);
    }
}

void ReadIGESSectionedArea(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 8)) return;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    SInt32 boundary = p.Int(0), pattern = p.Int(1);
    Float64 distance = p.Real(5), angle = Degrees(p.Real(6));
    if (!Usable(r, p, {distance, angle})) return;
    SInt32 islands = p.Int(7);
    SInt32 present = SInt32(std::min<size_t>(p.size() - 8, 0x7FFFFFFF));
    if (islands > present) {
        r.Log("IGES-in: sectioned area at " + std::to_string(r.Current().sequence) + " names " +
              std::to_string(islands) + " islands but gives " + std::to_string(present));
        islands = present;
    }
    if (!(distance > 0)) {
        // No usable line distance: the drawing's own hatch distance.
        ToolStateRecord* t = ToolStateOf(r.doc);
        distance = t != nullptr && t->area.hatchSpacing > 0 && std::isfinite(t->area.hatchSpacing)
                       ? t->area.hatchSpacing
                       : kDefaultHatchSpacing;
    } else if (pattern != kGreyPattern) {
        // A length in the file like the outline's, through the same view.
        distance *= v.s * r.toMillimetres;
    }
    DocWindowRecord* doc = r.doc;
    EmptyOutlineContours(doc);
    if (!BoundaryOutline(r, v, boundary)) {
        EmptyOutlineContours(doc);
        return;
    }
    for (SInt32 i = 0; i < islands; ++i)
        BoundaryOutline(r, v, p.Int(size_t(8 + i)));
    SeekLastArea(doc);
    CreateAreaElement(doc, distance, Reduce360(angle),
                      pattern == kGreyPattern    ? kGreyFill
                      : pattern == kCrossPattern ? kCrossHatch
                                                 : kSingleHatch,
                      false);
    EmptyOutlineContours(doc);
}

// ---------------------------------------------------------------------------------------------
// Notes, leaders and labels

namespace {

struct NoteString {
    std::string text;                         // UTF-8
    Float64 width = 0, height = 0, angle = 0; // angle in degrees
    Float64 x = 0, y = 0, z = 0;
};

// The strings of a general note; false when its parameters cannot be had.
bool ReadNoteStrings(IGESReader& r, IGESDirectoryEntry& e, std::vector<NoteString>* out) {
    IGESParams p;
    if (!r.Params(e, &p)) return false;
    SInt32 ns = p.Int(0);
    SInt32 present = SInt32(std::min<size_t>(p.size() > 0 ? (p.size() - 1) / 12 : 0, 0x7FFFFFFF));
    if (ns > present) ns = present;
    for (SInt32 i = 0; i < ns; ++i) {
        size_t b = 1 + size_t(i) * 12;
        NoteString n;
        SInt32 nc = std::clamp<SInt32>(p.Int(b), 0, 255);
        n.width = p.Real(b + 1), n.height = p.Real(b + 2);
        n.angle = Degrees(p.Real(b + 5, 0.0));
        n.x = p.Real(b + 8), n.y = p.Real(b + 9), n.z = p.Real(b + 10);
        // The character count is held to the text present.
        std::string raw = p.Text(b + 11).substr(0, size_t(nc));
        n.text = DecodeDXFText(r.pages, raw);
        if (p.nonFinite) {
            r.Dropped(e, "a value is no finite number");
            return false;
        }
        out->push_back(std::move(n));
    }
    return true;
}

void MakeNoteText(IGESReader& r, const NoteString& n, Float64 x, Float64 y, Float64 rotation, Float64 x2,
                  Float64 y2, UInt16 flags) {
    DocSettings* s = r.doc->settings;
    Str255 text;
    CopyUtf8(n.text, text, 255);
    Placement v = ViewOf(r);
    Float64 k = v.s * r.toMillimetres;
    FitTextSizeToWidth(r.doc, n.width * k, n.height * k, text);
    SInt16 justification = s->textJustification;
    s->textJustification = 6; // a note starts at its lower left
    TextAngleSetting(s) = rotation;
    AddTextElement(r.doc, x, y, text, x2, y2, flags, false);
    TextAngleSetting(s) = 0.0;
    s->textJustification = justification;
}

} // namespace

void ReadIGESNote(IGESReader& r) {
    std::vector<NoteString> strings;
    if (!ReadNoteStrings(r, r.Current(), &strings)) return;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    for (const NoteString& n : strings) {
        Float64 ox, oy, axis, x, y;
        IGESAxisAngle(r, &ox, &oy, &axis);
        Place(r, v, n.x, n.y, n.z, &x, &y);
        if (!Finite({x, y, n.width, n.height})) {
            r.Dropped(r.Current(), "a value is no finite number");
            continue;
        }
        MakeNoteText(r, n, x, y, Reduce360(n.angle + axis), x, y, 0);
    }
}

void ReadIGESLeader(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 6)) return;
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    SInt32 n = p.Int(0);
    SInt32 present = SInt32(std::min<size_t>((p.size() - 6) / 2, 0x7FFFFFFF));
    if (n > present) {
        r.Dropped(r.Current(), "fewer points than its count");
        return;
    }
    Float64 px, py;
    Place(r, v, p.Real(4), p.Real(5), p.Real(3), &px, &py);
    for (SInt32 i = 0; i < n; ++i) {
        Float64 qx, qy;
        Place(r, v, p.Real(size_t(6 + 2 * i)), p.Real(size_t(7 + 2 * i)), p.Real(3), &qx, &qy);
        if (p.nonFinite || !Finite({px, py, qx, qy})) {
            r.Dropped(r.Current(), "a value is no finite number");
            return;
        }
        if (px != qx || py != qy) {
            LineRecord* line = AppendLineAtCursor(r.doc, px, py, qx, qy, false);
            if (line != nullptr && i == 0) line->flags = SetLineStartMarkKind(line->flags, kArrowMark);
        }
        px = qx, py = qy;
    }
}

namespace {

// A leader's arrowhead, placed through the leader's own matrices and view.
bool LeaderHead(IGESReader& r, SInt32 pointer, Float64* x, Float64* y) {
    IGESDirectoryEntry* e = r.Find(pointer);
    if (e == nullptr || e->type != 214) return false;
    bool ok = false;
    OnEntry(r, e, false, [&] {
        IGESParams p;
        if (!r.Params(*e, &p) || p.size() < 6) return;
        LoadIGESEntityMatrix(r);
        Place(r, ViewOf(r), p.Real(4), p.Real(5), 0, x, y);
        ok = !p.nonFinite && Finite({*x, *y});
    });
    if (ok) r.Remove(e);
    return ok;
}

// Point i (from 0) of a witness line (a 106), placed through its own matrices and view.
bool WitnessPoint(IGESReader& r, IGESDirectoryEntry* e, size_t i, Float64* x, Float64* y) {
    bool ok = false;
    OnEntry(r, e, false, [&] {
        IGESParams p;
        if (!r.Params(*e, &p) || p.size() < 3) return;
        size_t stride = Stride(p.Int(0));
        if (SInt32(i) >= p.Int(1) || p.size() < 3 + (i + 1) * stride) return;
        LoadIGESEntityMatrix(r);
        Place(r, ViewOf(r), p.Real(3 + i * stride), p.Real(4 + i * stride), p.Real(2), x, y);
        ok = !p.nonFinite && Finite({*x, *y});
    });
    return ok;
}

} // namespace

void ReadIGESGeneralLabel(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 1)) return;
    IGESDirectoryEntry* note = r.Find(p.Int(0));
    if (note == nullptr || note->type != 212) return;
    std::vector<NoteString> strings;
    Float64 x = 0, y = 0, rotation = 0;
    std::string joined;
    NoteString last;
    OnEntry(r, note, true, [&] {
        if (!ReadNoteStrings(r, *note, &strings) || strings.empty()) return;
        for (const NoteString& n : strings) {
            std::string next = joined.empty() ? n.text : joined + "#" + n.text;
            if (next.size() < 255) joined = next;
        }
        last = strings.back();
        LoadIGESEntityMatrix(r);
        Float64 ox, oy, axis;
        IGESAxisAngle(r, &ox, &oy, &axis);
        Place(r, ViewOf(r), last.x, last.y, last.z, &x, &y);
        rotation = Reduce360(last.angle + axis);
    });
    r.Remove(note);
    if (strings.empty() || !Finite({x, y})) return;
    Float64 hx = x, hy = y;
    if (p.Int(1) >= 1 && p.size() >= 3) LeaderHead(r, p.Int(2), &hx, &hy);
    last.text = joined;
    MakeNoteText(r, last, x, y, rotation, hx, hy, kLeaderTextKind);
}

// ---------------------------------------------------------------------------------------------
// Dimensions

namespace {

struct DimensionNote {
    Float64 x = 0, y = 0;
    std::string text, second, third;
    bool found = false;
};

DimensionNote ReadIGESDimensionNote(IGESReader& r, SInt32 pointer) {
    DimensionNote d;
    IGESDirectoryEntry* note = r.Find(pointer);
    if (note == nullptr || note->type != 212) return d;
    std::vector<NoteString> s;
    OnEntry(r, note, true, [&] {
        if (!ReadNoteStrings(r, *note, &s) || s.empty()) return;
        LoadIGESEntityMatrix(r);
        Place(r, ViewOf(r), s.back().x, s.back().y, s.back().z, &d.x, &d.y);
    });
    r.Remove(note);
    if (s.empty() || !Finite({d.x, d.y})) return DimensionNote();
    d.found = true;
    std::string fourth;
    d.text = s[0].text;
    if (s.size() > 1) d.third = s[1].text;
    if (s.size() > 2) d.second = s[2].text;
    if (s.size() > 3) fourth = s[3].text;
    const std::string diameter = "\xC3\x98"; // Ø
    if (d.text == diameter) {
        d.text = diameter + (s.size() > 1 ? s[1].text : "");
        d.third = s.size() > 2 ? s[2].text : "";
        d.second = fourth;
        if (d.third == diameter) d.text = diameter + d.text;
    } else if (fourth == diameter) {
        d.text = diameter + d.text;
    }
    return d;
}

SInt16 DecimalsOf(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    size_t n = 0;
    while (dot + 1 + n < text.size() && text[dot + 1 + n] >= '0' && text[dot + 1 + n] <= '9')
        ++n;
    return SInt16(std::min<size_t>(n, 8));
}

// Dimensions are measured with the note's decimals, so that a text written as measured stays one the
// dimension keeps measuring; a text in feet and inches has none.
void TakeNoteDecimals(IGESReader& r, const DimensionNote& note) {
    if (note.found && !r.feetAndInches) r.doc->settings->dimDecimals = DecimalsOf(note.text);
}

// The note's text where it differs from what the dimension shows measured (a prefix, a typed value):
// the dimension reads back as written.
void KeepNoteText(IGESReader& r, DimensionRecord* d, const DimensionNote& note) {
    if (d == nullptr || !note.found || note.text.empty()) return;
    if (std::string(reinterpret_cast<const char*>(d->text + 1), d->text[0]) == note.text) return;
    Float64 tx, ty;
    DimensionTextPoint(r.doc->settings, d, &tx, &ty);
    CopyUtf8(note.text, d->text, 255);
    d->flags |= kDimTextOverride;
    PlaceDimensionText(r.doc, d, tx, ty);
}

} // namespace

void ReadIGESDimensionUnits(IGESReader& r) {
    IGESParams p;
    // NP, the secondary position (0: the main text), units indicator, character set, format string,
    // fraction flag, precision (decimals, or the fraction's denominator).
    if (!r.Params(r.Current(), &p) || p.size() < 7 || p.Int(1) != 0) return;
    DocSettings* s = r.doc->settings;
    const SInt32 units = p.Int(2), precision = p.Int(6);
    if (p.Int(5) == 1) {
        if (precision < 2) return;
        r.feetAndInches = true;
        DimFeetInchFormat(s) = 1;
        DimFractionSetting(s) = UInt16(std::clamp(std::lround(std::log2(Float64(precision))), 1L, 8L));
        // Inches alone, or feet split off (the units flags of the global section).
        if (units == 1 || units == 4) s->InchesOnly = units == 1 ? 1 : 0;
    } else if (p.Int(5) == 0) {
        r.feetAndInches = false;
        DimFeetInchFormat(s) = 0;
        r.styleDecimals = SInt16(std::clamp<SInt32>(precision, 0, 10));
        s->dimDecimals = r.styleDecimals;
    }
}

void ReadIGESLinearDim(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 3)) return;
    DimensionNote note = ReadIGESDimensionNote(r, p.Int(0));
    TakeNoteDecimals(r, note);
    Float64 a1x = 0, a1y = 0, a2x = 0, a2y = 0;
    LeaderHead(r, p.Int(1), &a1x, &a1y);
    LeaderHead(r, p.Int(2), &a2x, &a2y);
    std::vector<std::pair<Float64, Float64>> witness;
    for (size_t i = 3; i < 5 && i < p.size(); ++i) {
        IGESDirectoryEntry* w = r.Find(p.Int(i));
        Float64 x, y;
        if (w != nullptr && w->type == 106 && WitnessPoint(r, w, 0, &x, &y)) {
            witness.emplace_back(x, y);
            r.Remove(w);
        }
    }
    if (witness.empty()) return;
    Str255 text = {0}, upper, lower;
    CopyUtf8(note.second, upper, 255);
    CopyUtf8(note.third, lower, 255);
    Float64 w1x = witness[0].first, w1y = witness[0].second;
    DimensionRecord* made = nullptr;
    if (a1y == a2y) {
        Float64 w2x = witness.size() > 1 ? witness[1].first : (w1x != a1x ? a1x : a2x);
        Float64 w2y = witness.size() > 1 ? witness[1].second : (w1x != a1x ? a1y : a2y);
        if (w1x > w2x) std::swap(w1x, w2x), std::swap(w1y, w2y);
        if (w1x != w2x)
            made = CreateHorizontalDimension(r.doc, w1x, w1y, w2x, w2y, note.found ? note.x : a1x, a1y, text,
                                             upper, lower);
    } else if (a1x == a2x) {
        Float64 w2x = witness.size() > 1 ? witness[1].first : (w1y != a1y ? a1x : a2x);
        Float64 w2y = witness.size() > 1 ? witness[1].second : (w1y != a1y ? a1y : a2y);
        if (w1y > w2y) std::swap(w1x, w2x), std::swap(w1y, w2y);
        if (w1y != w2y)
            made = CreateVerticalDimension(r.doc, w1x, w1y, w2x, w2y, a1x, note.found ? note.y : a1y, text,
                                           upper, lower);
    } else if (witness.size() > 1) {
        made = CreateAlignedDimension(r.doc, w1x, w1y, witness[1].first, witness[1].second, a2x - a1x,
                                      a2y - a1y, a1x, a1y, text, upper, lower);
    }
    KeepNoteText(r, made, note);
}

SInt16 ReadIGESAngularDim(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 5)) return 13;
    IGESDirectoryEntry* w1 = r.Find(p.Int(1));
    IGESDirectoryEntry* w2 = r.Find(p.Int(2));
    if (p.Int(1) == 0 || p.Int(2) == 0 || w1 == nullptr || w2 == nullptr) return 13;
    LineRecord l1{}, l2{};
    // A leg runs from the witness line's first point to its far end: the first pair is only the gap,
    // which may be empty.
    auto leg = [&](IGESDirectoryEntry* w, LineRecord* l) {
        return WitnessPoint(r, w, 0, &l->x1, &l->y1) &&
               (WitnessPoint(r, w, 2, &l->x2, &l->y2) || WitnessPoint(r, w, 1, &l->x2, &l->y2));
    };
    bool ok = leg(w1, &l1) && leg(w2, &l2);
    if (!ok || (l1.x1 == l1.x2 && l1.y1 == l1.y2) || (l2.x1 == l2.x2 && l2.y1 == l2.y2)) return 13;
    r.Remove(w1);
    r.Remove(w2);
    // The leaders are the dimension's arrows, drawn by the dimension itself.
    Float64 ax, ay;
    for (size_t i = 6; i < 8 && i < p.size(); ++i)
        LeaderHead(r, p.Int(i), &ax, &ay);
    DimensionNote note = ReadIGESDimensionNote(r, p.Int(0));
    TakeNoteDecimals(r, note);
    LoadIGESEntityMatrix(r);
    Float64 vx, vy;
    Place(r, ViewOf(r), p.Real(3), p.Real(4), 0, &vx, &vy);
    Float64 px = note.found ? note.x : vx, py = note.found ? note.y : vy;
    KeepNoteText(r, CreateLineAngleDimension(r.doc, &l1, &l2, nullptr, px, py, nullptr, nullptr, nullptr),
                 note);
    return 0;
}

namespace {

// Radius and diameter: the centre, the first leader's arrowhead on the circle, the note's place.
void CircleDimension(IGESReader& r, bool diameter) {
    IGESParams p;
    size_t centre = diameter ? 3 : 2;
    if (!Need(r, &p, centre + 2)) return;
    DimensionNote note = ReadIGESDimensionNote(r, p.Int(0));
    TakeNoteDecimals(r, note);
    Float64 hx = 0, hy = 0;
    bool head = LeaderHead(r, p.Int(1), &hx, &hy);
    if (diameter) r.Remove(r.Find(p.Int(2)));
    Placement v = ViewOf(r);
    Float64 cx = (p.Real(centre) * v.s + v.x0) * r.toMillimetres;
    Float64 cy = (p.Real(centre + 1) * v.s + v.y0) * r.toMillimetres;
    if (!Usable(r, p, {cx, cy}) || !head) return;
    Float64 radius = std::hypot(hx - cx, hy - cy);
    if (!(radius > 0)) return;
    Float64 a = Direction(cx, cy, hx, hy);
    ArcRecord arc{};
    arc.cx = cx, arc.cy = cy, arc.radius = radius;
    arc.startAngle = Reduce360(a - 30), arc.endAngle = Reduce360(a + 30);
    Float64 px = note.found ? note.x : hx, py = note.found ? note.y : hy;
    KeepNoteText(r,
                 diameter ? CreateDiameterDimension(r.doc, &arc, px, py, nullptr, nullptr, nullptr)
                          : CreateRadiusDimension(r.doc, &arc, px, py, nullptr, nullptr, nullptr),
                 note);
}

} // namespace

void ReadIGESDiameterDim(IGESReader& r) {
    CircleDimension(r, true);
}

void ReadIGESRadiusDim(IGESReader& r) {
    CircleDimension(r, false);
}

// ---------------------------------------------------------------------------------------------
// Groups and subfigures

void ReadIGESGroup(IGESReader& r) {
    IGESParams p;
    if (!r.Params(r.Current(), &p)) return;
    SInt32 n = p.Int(0);
    SInt32 present = SInt32(std::min<size_t>(p.size() > 0 ? p.size() - 1 : 0, 0x7FFFFFFF));
    n = std::min(n, present);
    for (SInt32 i = 0; i < n; ++i) {
        SInt32 ptr = p.Int(size_t(1 + i));
        if (ptr == 0) break;
        if (IGESDirectoryEntry* e = r.Find(ptr)) e->group = r.groupOrdinal;
    }
}

namespace {

void ListMember(IGESReader& r, const IGESDirectoryEntry& e) {
    char line[64];
    std::snprintf(line, sizeof line, "%4ld  %4ld  %4ld", long(e.sequence), long(e.type), long(e.pointer));
    r.Log(line);
}

std::string Right4(SInt32 v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4ld", long(v));
    return buf;
}

void ReadIGESCompositeCurve(IGESReader& r, IGESDirectoryEntry* composite) {
    r.Log("Zusammengesetztes Element Dir Nummer: " + Right4(composite->sequence));
    IGESParams p;
    if (r.Params(*composite, &p)) {
        SInt32 n =
            std::min<SInt32>(p.Int(0), SInt32(std::min<size_t>(p.size() > 0 ? p.size() - 1 : 0, 0x7FFFFFFF)));
        for (SInt32 i = 0; i < n; ++i) {
            IGESDirectoryEntry* m = r.Find(p.Int(size_t(1 + i)));
            if (m == nullptr) continue;
            if (m->type == 212 || m->type == 110 || m->type == 100) {
                OnEntry(r, m, true, [&] {
                    if (m->type == 212)
                        ReadIGESNote(r);
                    else if (m->type == 110)
                        ReadIGESLine(r);
                    else
                        ReadIGESCircularArc(r);
                });
                r.Remove(m);
            } else {
                ListMember(r, *m);
            }
        }
    }
    r.Log("Ende Zusammengesetztes Element Dir Nummer:" + Right4(composite->sequence) + "---------");
}

bool AnyElement(DocWindowRecord* doc) {
    return doc->lineHead->next || doc->arcHead->next || doc->textHead->next || doc->dimensionHead->next ||
           doc->polylineHead->next || doc->areaHead->next;
}

template <class T> void SelectList(DrawingRecord* d, T* head) {
    for (T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        SetSelectedFlag(d, &e->selected, true);
}

// The name cut to the length a symbol keeps; one already taken gets a number that tells it apart.
std::string UniqueSymbolName(IGESReader& r, const std::string& name) {
    auto taken = [&](const std::string& n) {
        Str255 p;
        p[0] = UInt8(n.size());
        std::memcpy(p + 1, n.data(), n.size());
        return FindSymbolDefinition(r.doc, p) != nullptr;
    };
    std::string base = name.substr(0, kSymbolNameLength);
    if (!taken(base)) return base;
    for (int i = 2; i < 100000; ++i) {
        std::string suffix = "~" + std::to_string(i);
        std::string candidate = base.substr(0, kSymbolNameLength - suffix.size()) + suffix;
        if (!taken(candidate)) return candidate;
    }
    return base;
}

} // namespace

OSErr ReadIGESSubfigureDef(IGESReader& r) {
    IGESDirectoryEntry& def = r.Current();
    IGESParams p;
    if (!r.Params(def, &p)) return noErr;
    // DEPTH, NAME, N, then the members.
    // Kept in Mac Roman, a character it lacks by its stand-in; the log says so.
    const std::string given = DecodeDXFText(r.pages, p.Text(1));
    std::vector<CharacterNotKept> notKept;
    std::string name = UTF8ToMacRomanWithStandIns(given, &notKept);
    if (!notKept.empty())
        r.Log("IGES-in: symbol name " + given + " has characters the drawing cannot keep, kept as " +
              MacRomanToUTF8(name));
    SInt32 n =
        std::min<SInt32>(p.Int(2), SInt32(std::min<size_t>(p.size() > 3 ? p.size() - 3 : 0, 0x7FFFFFFF)));
    std::string shown = name.substr(0, kSymbolNameLength);
    AppendLogCString(r.doc, ("Symbol : " + shown).c_str());
    r.Log("Dir Nummer : " + Right4(def.sequence));
    size_t self = r.current;
    SInt32 converted = 0;
    for (SInt32 i = 0; i < n; ++i) {
        IGESDirectoryEntry* m = r.Find(p.Int(size_t(3 + i)));
        if (m == nullptr || m == &def) continue;
        switch (m->type) {
        case 100:
        case 102:
        case 104:
        case 110:
        case 116:
        case 126:
        case 202:
        case 206:
        case 212:
        case 216:
        case 222:
        case 230: {
            bool attributes = m->type != 102 && m->type != 104;
            SInt16 status = 0;
            bool unread = false;
            OnEntry(r, m, attributes, [&] {
                switch (m->type) {
                case 100:
                    ReadIGESCircularArc(r);
                    break;
                case 102:
                    ReadIGESCompositeCurve(r, m);
                    break;
                case 104:
                    unread = !ReadIGESConicArc(r);
                    break;
                case 110:
                    ReadIGESLine(r);
                    break;
                case 116:
                    ReadIGESPoint(r);
                    break;
                case 126:
                    ReadIGESBSpline(r);
                    break;
                case 202:
                    status = ReadIGESAngularDim(r);
                    break;
                case 206:
                    ReadIGESDiameterDim(r);
                    break;
                case 212:
                    ReadIGESNote(r);
                    break;
                case 216:
                    ReadIGESLinearDim(r);
                    break;
                case 222:
                    ReadIGESRadiusDim(r);
                    break;
                case 230:
                    ReadIGESSectionedArea(r);
                    break;
                default:
                    break;
                }
            });
            (void)status;
            if (unread) {
                ListMember(r, *m);
                break;
            }
            ++converted;
            ++r.processed;
            r.Remove(m);
            break;
        }
        default:
            ListMember(r, *m);
            break;
        }
    }
    r.current = self;
    if (converted > 0 && AnyElement(r.doc)) {
        std::string unique = UniqueSymbolName(r, name);
        Str255 pname;
        pname[0] = UInt8(unique.size());
        std::memcpy(pname + 1, unique.data(), unique.size());
        DrawingRecord* d = r.doc->drawing;
        SelectList(d, r.doc->lineHead);
        SelectList(d, r.doc->arcHead);
        SelectList(d, r.doc->textHead);
        SelectList(d, r.doc->dimensionHead);
        SelectList(d, r.doc->polylineHead);
        SelectList(d, r.doc->areaHead);
        if (CreateSymbolFromSelection(r.doc, 0, 0, pname, false) == nullptr) return memFullErr;
        SeekLastLine(r.doc);
        SeekLastArc(r.doc);
        try {
            r.subfigures.push_back(IGESSubfigure{unique, def.sequence});
        } catch (const std::bad_alloc&) {
            return memFullErr;
        }
    }
    AppendLogCString(r.doc, ("Ende Symbol : " + shown + "---------").c_str());
    return noErr;
}

void ReadIGESSubfigureInstance(IGESReader& r) {
    IGESParams p;
    if (!Need(r, &p, 3)) return;
    SInt32 definition = p.Int(0);
    const IGESSubfigure* found = nullptr;
    for (const IGESSubfigure& f : r.subfigures)
        if (f.sequence == definition) found = &f;
    if (found == nullptr) return;
    Str255 name;
    name[0] = UInt8(std::min<size_t>(found->name.size(), 255));
    std::memcpy(name + 1, found->name.data(), name[0]);
    SymbolDefRecord* def = FindSymbolDefinition(r.doc, name);
    if (def == nullptr) return;
    Float64 x = p.Real(1), y = p.Real(2);
    p.nonFinite = false;
    Float64 scale = p.Real(4, 1.0);
    // An empty, zero or unusable scale is IGES's default of 1.
    if (p.nonFinite || scale == 0) scale = 1.0;
    p.nonFinite = false;
    p.Real(1), p.Real(2);
    LoadIGESEntityMatrix(r);
    Placement v = ViewOf(r);
    Float64 ox, oy, angle;
    IGESAxisAngle(r, &ox, &oy, &angle);
    Float64 px = ((x + ox) * v.s + v.x0) * r.toMillimetres, py = ((y + oy) * v.s + v.y0) * r.toMillimetres;
    if (!Usable(r, p, {px, py, angle})) return;
    CreateSymbolInstance(r.doc, px, py, angle, scale, scale, def);
}
