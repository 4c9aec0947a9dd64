// The ENTITIES section of a DXF file: the section loop and the readers of the geometric entities
// (lines, rays, construction lines, circles, arcs, splines, ellipses, polylines with their vertices,
// light-weight polylines, traces, solids and hatches), and the kinds that are noted and dropped.
#include "Exchange/DxfPolylines.h"
#include "Exchange/DxfReaderContext.h"

#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Other/NumberFormat.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"
#include "Platform/MemoryManager.h"
#include "Model/AreaOutlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr Float64 kHatchSpacing = 5.0, kHatchAngle = 45.0;
constexpr SInt16 kSingleHatch = -2;
constexpr SInt16 kGreyFill = 1;
constexpr Float64 kSolidGrey = 21; // the last of the greys: full
constexpr SInt16 kEntitiesLogText = 174;
constexpr UInt16 kPointMark = 2; // the dot of the line-end marks

// The object's pairs; false when it was cut off by the end of the file, holds a value that is no
// number or lies in paper space: such an element is not made.
bool ReadWhole(DXFReaderContext& ctx, const DxfObjectOptions& options = {}) {
    return ReadDXFObject(ctx, options) && !ctx.nonFinite && !DxfPaperSpaceEntity(ctx);
}

Float64 X(const DXFReaderContext& ctx, SInt16 code) {
    return DxfReal(ctx, code);
}

// The whole of [0, 360).
Float64 Reduced(Float64 degrees) {
    return NormalizeAngle(degrees);
}

void ReadLine(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx)) return;
    AppendLineAtCursor(ctx.doc, X(ctx, 10), X(ctx, 20), X(ctx, 11), X(ctx, 21), false);
}

// A ray runs on beyond its far point, whichever end the line keeps first.
void ReadRay(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx)) return;
    Float64 x = X(ctx, 10), y = X(ctx, 20);
    LineRecord* line = AppendLineAtCursor(ctx.doc, x, y, x + X(ctx, 11), y + X(ctx, 21), false);
    if (line == nullptr) return;
    bool originFirst = line->x1 == x && line->y1 == y;
    line->flags |= originFirst ? kLineOpenEnd : kLineOpenStart;
}

void ReadXLine(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx)) return;
    Float64 x = X(ctx, 10), y = X(ctx, 20);
    DocSettings* s = ctx.doc->settings;
    Boolean saved = s->markNewLines;
    s->markNewLines = true;
    AppendLineAtCursor(ctx.doc, x, y, x + X(ctx, 11), y + X(ctx, 21), false);
    s->markNewLines = saved;
}

bool UsableRadius(DXFReaderContext& ctx, Float64 r, const char* kind) {
    if (r > 0) return true;
    AppendLogCString(ctx.doc, (std::string("DXF-in: ") + kind + " without a radius ignored").c_str());
    return false;
}

// The point of codes 10/20 (and its elevation, 30) as the entity's plane places it.
void PlacedPoint(const DxfPlane& plane, const DXFReaderContext& ctx, SInt16 code, Float64* x, Float64* y) {
    *x = X(ctx, code), *y = X(ctx, SInt16(code + 10));
    plane.Map(x, y, X(ctx, 30));
}

void ReadCircle(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx) || !UsableRadius(ctx, X(ctx, 40), "CIRCLE")) return;
    Float64 x = 0, y = 0;
    PlacedPoint(DxfObjectPlane(ctx), ctx, 10, &x, &y);
    AppendArcAtCursor(ctx.doc, x, y, X(ctx, 40), 0, 360, false);
}

// Seen from below, an arc runs the other way round: from its end's direction to its start's.
void ReadArc(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx) || !UsableRadius(ctx, X(ctx, 40), "ARC")) return;
    Float64 a = X(ctx, 50), b = X(ctx, 51), x = 0, y = 0;
    const DxfPlane plane = DxfObjectPlane(ctx);
    PlacedPoint(plane, ctx, 10, &x, &y);
    const bool full = a == 0 && b == 360;
    if (!full) a = Reduced(a), b = Reduced(b);
    if (!plane.upward && !full) {
        Float64 start = Reduced(plane.Angle(plane.Mirrored() ? b : a));
        Float64 end = Reduced(plane.Angle(plane.Mirrored() ? a : b));
        a = start, b = end;
    }
    AppendArcAtCursor(ctx.doc, x, y, X(ctx, 40), a, b, false);
}

// A spline by its control points, which define it whenever they are given: the drawing's own spline
// when the knots are the ones it uses, else the drawing's curve through points of the true B-spline.
// By fit points alone: the curve through them.
void ReadSpline(DXFReaderContext& ctx) {
    DxfObjectOptions options;
    options.ratio40 = true; // knots
    if (!ReadWhole(ctx, options)) return;
    bool closed = (DxfInt(ctx, 70) & 1) != 0;
    SInt32 fit = std::min({DxfInt(ctx, 74), DxfCount(ctx, kDxf11), DxfCount(ctx, kDxf21)});
    SInt32 control = std::min({DxfInt(ctx, 73), DxfCount(ctx, kDxf10), DxfCount(ctx, kDxf20)});
    BSpline b;
    b.degree = DxfSeen(ctx, 71) ? DxfInt(ctx, 71) : 3;
    for (SInt32 k = 0; k < control; ++k)
        b.points.push_back(DxfAt(ctx, kDxf10, k)), b.points.push_back(DxfAt(ctx, kDxf20, k));
    for (SInt32 k = 0; k < DxfCount(ctx, kDxf40); ++k)
        b.knots.push_back(DxfAt(ctx, kDxf40, k));
    if (DxfCount(ctx, kDxf41) == control)
        for (SInt32 k = 0; k < control; ++k)
            b.weights.push_back(DxfAt(ctx, kDxf41, k));
    bool weightsUsable = std::all_of(b.weights.begin(), b.weights.end(), [](Float64 w) { return w > 0; });
    if (!weightsUsable) b.weights.clear();
    bool knotsUsable = b.degree >= 1 && b.degree <= 15 && control > b.degree &&
                       SInt32(b.knots.size()) == control + b.degree + 1 &&
                       std::is_sorted(b.knots.begin(), b.knots.end()) &&
                       b.knots[size_t(control)] > b.knots[size_t(b.degree)];
    if (fit >= 1 && !knotsUsable) {
        std::vector<Float64> xy;
        for (SInt32 k = 0; k < fit; ++k)
            xy.push_back(DxfAt(ctx, kDxf11, k)), xy.push_back(DxfAt(ctx, kDxf21, k));
        if (closed) xy.push_back(xy[0]), xy.push_back(xy[1]);
        MakeDxfPolyline(ctx.doc, xy, kPolylineCurve, 0, 0);
        return;
    }
    if (!knotsUsable && control >= 2) {
        // Knots missing or broken: the clamped uniform ones of the control points.
        AppendLogCString(ctx.doc, "DXF-in: SPLINE without usable knots read as a uniform spline");
        // Knots given and broken leave the curve a guess, which the report names.
        if (!b.knots.empty()) ++ctx.guessedSplines;
        b.degree = std::min<int>(3, control - 1);
        b.knots.clear();
    }
    if (control >= 2 && (b.knots.empty() || ClampedUniform(b))) {
        if (closed) b.points.push_back(b.points[0]), b.points.push_back(b.points[1]);
        MakeDxfPolyline(ctx.doc, b.points, control == 2 ? kPolylineSegments : kPolylineSpline, 0, 0);
        return;
    }
    if (control < 1 || !knotsUsable) return;
    for (const std::vector<Float64>& run : BSplineSamples(b))
        MakeDxfPolyline(ctx.doc, run, kPolylineCurve, 0, 0);
}

void ReadEllipse(DXFReaderContext& ctx) {
    DxfObjectOptions options;
    options.ratio40 = true;
    if (!ReadWhole(ctx, options)) return;
    Float64 start = X(ctx, 41) / kDegreesToRadians, end = X(ctx, 42) / kDegreesToRadians;
    // Its centre and axis are the drawing's own; seen from below, its minor axis lies clockwise of
    // the major one, so an arc of it runs back from the negated end to the negated start.
    if (DxfObjectPlane(ctx).Mirrored() && std::fabs(end - start) < 360) {
        const Float64 from = -end, to = -start;
        start = from, end = to;
    }
    Float64 mx = X(ctx, 11), my = X(ctx, 21);
    Float64 a = std::hypot(mx, my), b = X(ctx, 40) * a;
    if (!(a > 0) || !std::isfinite(b)) {
        AppendLogCString(ctx.doc, "DXF-in: ELLIPSE without an axis ignored");
        return;
    }
    Float64 phi = std::atan2(my, mx), c = std::cos(phi), s = std::sin(phi);
    Float64 cx = X(ctx, 10), cy = X(ctx, 20);
    const Float64 corners[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    std::vector<Float64> xy;
    for (const auto& p : corners)
        xy.push_back(cx + p[0] * c - p[1] * s), xy.push_back(cy + p[0] * s + p[1] * c);
    MakeDxfPolyline(ctx.doc, xy, kPolylineEllipse, start, end);
}

// The circle of a bulge from P to Q: counter-clockwise for a positive bulge, clockwise otherwise,
// turning by 4 atan |bulge|. False for a chord of no length.
bool BulgeCentre(Float64 px, Float64 py, Float64 qx, Float64 qy, Float64 bulge, Float64* cx, Float64* cy,
                 Float64* radius) {
    Float64 dx = qx - px, dy = qy - py, chord = std::hypot(dx, dy);
    if (!(chord > 0)) return false;
    Float64 theta = 4 * std::atan(std::fabs(bulge));
    Float64 r = chord / (2 * std::sin(theta / 2));
    if (!std::isfinite(r) || r <= 0) return false;
    // From the chord's midpoint to the centre: left of P->Q for a counter-clockwise arc of less than
    // half a turn, right of it for more.
    Float64 toCentre = r * std::cos(theta / 2);
    Float64 nx = -dy / chord, ny = dx / chord;
    if (bulge < 0) nx = -nx, ny = -ny;
    *cx = (px + qx) / 2 + nx * toCentre, *cy = (py + qy) / 2 + ny * toCentre, *radius = r;
    return true;
}

// A straight piece of a polyline: a piece of no length (a vertex given twice, a closing vertex on the
// first) draws nothing, and as a line of its own would be taken for a point.
void AppendPolylineSegment(DXFReaderContext& ctx, Float64 px, Float64 py, Float64 qx, Float64 qy) {
    if (px != qx || py != qy) AppendLineAtCursor(ctx.doc, px, py, qx, qy, false);
}

void AppendBulgeArc(DXFReaderContext& ctx, Float64 px, Float64 py, Float64 qx, Float64 qy, Float64 bulge) {
    Float64 cx = 0, cy = 0, r = 0;
    if (!BulgeCentre(px, py, qx, qy, bulge, &cx, &cy, &r)) return;
    Float64 start = DirectionDegrees(cx, cy, px, py), end = DirectionDegrees(cx, cy, qx, qy);
    if (bulge < 0) std::swap(start, end);
    SeekLastArc(ctx.doc);
    AppendArcAtCursor(ctx.doc, cx, cy, r, Reduced(start), Reduced(end), false);
}

struct Vertex {
    Float64 x, y, bulge;
    SInt32 flags = 0;
    SInt32 face[4] = {}; // a face record's vertex numbers (codes 71 to 74)
};

// Polyline flags of meshes and vertex flags of their records.
constexpr SInt32 kPolygonMesh = 16, kPolyfaceMesh = 64, kMeshClosedInN = 32;
constexpr SInt32 kFittedVertex = 8, kMeshVertex = 64, kFaceRecord = 128;

// The edges of a mesh's faces as seen from above, each drawn once: an edge two faces share, or that
// falls on another one seen from above, and an upright edge, which is a point there, give no line.
class MeshEdges {
  public:
    explicit MeshEdges(DXFReaderContext& c) : ctx(c) {}
    void Draw(const Vertex& p, const Vertex& q) {
        if (p.x == q.x && p.y == q.y) return;
        std::array<Float64, 4> key = {p.x, p.y, q.x, q.y};
        if (std::make_pair(q.x, q.y) < std::make_pair(p.x, p.y)) key = {q.x, q.y, p.x, p.y};
        if (drawn.insert(key).second) AppendLineAtCursor(ctx.doc, p.x, p.y, q.x, q.y, false);
    }

  private:
    DXFReaderContext& ctx;
    std::set<std::array<Float64, 4>> drawn;
};

// A polyface mesh: its position vertices, then face records that name three or four of them by number
// (from 1); a negative number hides the edge from that vertex to the next. An edge hidden in one face
// and shown by another is drawn.
bool MakePolyfaceEdges(DXFReaderContext& ctx, const std::vector<Vertex>& records) {
    std::vector<const Vertex*> positions;
    struct Edge {
        SInt64 a, b;
        bool shown;
    };
    std::vector<Edge> edges;
    std::map<std::pair<SInt64, SInt64>, size_t> known;
    for (const Vertex& r : records) {
        if ((r.flags & kFaceRecord) == 0 || (r.flags & kMeshVertex) != 0) {
            positions.push_back(&r);
            continue;
        }
        // Vertex numbers as the file gives them, widened: the most negative one has no magnitude of
        // its own width.
        SInt64 corners[4];
        SInt32 n = 0;
        while (n < 4 && r.face[n] != 0)
            corners[n] = r.face[n], ++n;
        for (SInt32 k = 0; k < (n == 2 ? 1 : n); ++k) {
            SInt64 a = std::llabs(corners[k]), b = std::llabs(corners[(k + 1) % n]);
            auto key = std::minmax(a, b);
            auto [at, added] = known.emplace(key, edges.size());
            if (added) edges.push_back({a, b, false});
            edges[at->second].shown = edges[at->second].shown || corners[k] > 0;
        }
    }
    MeshEdges lines(ctx);
    // A face that names a vertex the mesh does not have draws no edge there.
    auto count = SInt64(positions.size());
    for (const Edge& e : edges)
        if (e.shown && e.a >= 1 && e.a <= count && e.b >= 1 && e.b <= count)
            lines.Draw(*positions[size_t(e.a - 1)], *positions[size_t(e.b - 1)]);
    return !edges.empty();
}

// A polygon mesh: m rows of n vertices, closed in either direction by its flags; a smoothed one by the
// surface its fitting added, where the file gives it whole.
bool MakePolygonMeshEdges(DXFReaderContext& ctx, const std::vector<Vertex>& records, SInt32 flags, SInt32 m,
                          SInt32 n, SInt32 smoothM, SInt32 smoothN) {
    std::vector<const Vertex*> own, fitted;
    for (const Vertex& r : records)
        ((r.flags & kFittedVertex) != 0 ? fitted : own).push_back(&r);
    const std::vector<const Vertex*>* grid = &own;
    if ((flags & 4) != 0 && smoothM > 1 && smoothN > 1 && SInt64(smoothM) * smoothN == SInt64(fitted.size()))
        grid = &fitted, m = smoothM, n = smoothN;
    if (m < 1 || n < 1 || SInt64(m) * n != SInt64(grid->size())) return false;
    MeshEdges lines(ctx);
    auto at = [&](SInt32 i, SInt32 j) { return *(*grid)[size_t(i) * size_t(n) + size_t(j)]; };
    for (SInt32 i = 0; i < m; ++i)
        for (SInt32 j = 0; j < n; ++j) {
            if (j + 1 < n || (flags & kMeshClosedInN) != 0) lines.Draw(at(i, j), at(i, (j + 1) % n));
            if (i + 1 < m || (flags & 1) != 0) lines.Draw(at(i, j), at((i + 1) % m, j));
        }
    return true;
}

// R12's smooth polylines: a spline-fit one (flag 4) by the fitted vertices (8) its writer drew it
// through, where the file gives them; by its frame (vertices flagged 16) as the drawing's own spline
// where it gives no more, and by the frame of our own extended data, which is the drawing's spline.
// A curve-fit one (flag 2) by its own vertices, without those added by the fitting (1), as the
// drawing's curve through them. False for other polylines.
bool MakeSmoothVertices(DXFReaderContext& ctx, const std::vector<Vertex>& v, SInt32 flags,
                        const std::vector<Float64>& ourFrame) {
    std::vector<Float64> frame = ourFrame, fitted, own;
    for (const Vertex& p : v) {
        std::vector<Float64>& to = (p.flags & 16) ? frame : (p.flags & 8) ? fitted : own;
        if (!(p.flags & 16) && (p.flags & 1)) continue;
        to.push_back(p.x), to.push_back(p.y);
    }
    if ((flags & 4) && (frame.size() >= 4 || fitted.size() >= 4)) {
        size_t n = frame.size() / 2;
        if (fitted.size() >= 4 && (ourFrame.empty() || frame.size() < 4))
            MakeDxfPolyline(ctx.doc, fitted, kPolylineSegments, 0, 0);
        else
            MakeDxfPolyline(ctx.doc, frame, n == 2 ? kPolylineSegments : kPolylineSpline, 0, 0);
        return true;
    }
    if ((flags & 2) && !(flags & 4) && own.size() >= 6) {
        MakeDxfPolyline(ctx.doc, own, kPolylineCurve, 0, 0);
        return true;
    }
    return false;
}

void MakeVertexElements(DXFReaderContext& ctx, const std::vector<Vertex>& v, bool curve) {
    bool bulges = false;
    for (const Vertex& p : v)
        bulges = bulges || p.bulge != 0;
    if (bulges) {
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            if (v[i].bulge == 0)
                AppendPolylineSegment(ctx, v[i].x, v[i].y, v[i + 1].x, v[i + 1].y);
            else
                AppendBulgeArc(ctx, v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, v[i].bulge);
        }
        return;
    }
    if (v.size() == 2) {
        AppendPolylineSegment(ctx, v[0].x, v[0].y, v[1].x, v[1].y);
        return;
    }
    std::vector<Float64> xy;
    for (const Vertex& p : v)
        xy.push_back(p.x), xy.push_back(p.y);
    MakeDxfPolyline(ctx.doc, xy, curve ? kPolylineCurve : kPolylineSegments, 0, 0);
}

// POLYLINE, its VERTEX objects and SEQEND; a mesh by the edges of its faces. Any other object ends the
// vertices (a file that lost its SEQEND) and is handed back to the section loop.
void ReadPolyline(DXFReaderContext& ctx) {
    DxfObjectOptions options;
    options.ourPoints = true;
    if (!ReadDXFObject(ctx, options) || ctx.nonFinite) return;
    // The vertices of a polyline of paper space are read past all the same.
    bool paper = DxfPaperSpaceEntity(ctx);
    SInt32 flags = DxfInt(ctx, 70);
    std::vector<Float64> ourFrame = ctx.ourPoints;
    bool closed = (flags & 1) != 0, curve = (flags & 4) != 0, failed = false;
    // A mesh's records are numbered in file order, and its face records all stand at the origin.
    bool mesh = (flags & (kPolygonMesh | kPolyfaceMesh)) != 0;
    SInt32 meshM = DxfInt(ctx, 71), meshN = DxfInt(ctx, 72), smoothM = DxfInt(ctx, 73),
           smoothN = DxfInt(ctx, 74);
    // A 2-D polyline's vertices lie in its plane, at its elevation; a 3-D one's and a mesh's in the
    // drawing's own coordinates.
    const DxfPlane plane =
        (flags & (8 | kPolygonMesh | kPolyfaceMesh)) == 0 ? DxfObjectPlane(ctx) : DxfPlane{};
    const Float64 elevation = X(ctx, 30), turn = plane.Mirrored() ? -1 : 1;
    std::vector<Vertex> vertices;
    Str255 name;
    while (!ctx.atEOF && ReadDxfLine(ctx, name)) {
        if (UpperEquals(name, "VERTEX")) {
            bool whole = ReadDXFObject(ctx) && !ctx.nonFinite;
            curve = (DxfInt(ctx, 70) & 8) != 0;
            if (!whole || failed) continue;
            Vertex p{X(ctx, 10), X(ctx, 20), turn * X(ctx, 42), DxfInt(ctx, 70)};
            plane.Map(&p.x, &p.y, elevation);
            for (int k = 0; k < 4; ++k)
                p.face[k] = DxfInt(ctx, SInt16(71 + k));
            if (!mesh && !vertices.empty() && vertices.back().x == p.x && vertices.back().y == p.y &&
                vertices.back().flags == p.flags)
                continue;
            try {
                vertices.push_back(p);
            } catch (const std::bad_alloc&) {
                failed = true; // the vertices so far are used
            }
        } else if (UpperEquals(name, "SEQEND")) {
            SkipDxfObject(ctx);
            break;
        } else {
            std::memcpy(ctx.pendingName, name, size_t(name[0]) + 1);
            ctx.hasPending = true;
            break;
        }
    }
    if (paper) return;
    if (mesh) {
        bool drawn = (flags & kPolyfaceMesh) != 0
                         ? MakePolyfaceEdges(ctx, vertices)
                         : MakePolygonMeshEdges(ctx, vertices, flags, meshM, meshN, smoothM, smoothN);
        if (!drawn) ++ctx.notRead[(flags & kPolyfaceMesh) != 0 ? "POLYFACE MESH" : "POLYGON MESH"];
        return;
    }
    if (closed && !vertices.empty() && !failed) {
        Vertex first = vertices.front();
        try {
            vertices.push_back(first);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!vertices.empty() && !MakeSmoothVertices(ctx, vertices, flags, ourFrame))
        MakeVertexElements(ctx, vertices, curve);
}

// Lines and bulge arcs only: a light-weight polyline never becomes a polyline element.
void ReadLWPolyline(DXFReaderContext& ctx) {
    DxfObjectOptions options;
    options.vertexBulges = true;
    if (!ReadWhole(ctx, options)) return;
    SInt32 n = std::min({DxfInt(ctx, 90), DxfCount(ctx, kDxf10), DxfCount(ctx, kDxf20)});
    bool closed = (DxfInt(ctx, 70) & 1) != 0;
    SInt32 last = closed ? n - 1 : n - 2;
    // Seen from below, the vertices are mirrored and every bulge turns the other way.
    const DxfPlane plane = DxfObjectPlane(ctx);
    const Float64 turn = plane.Mirrored() ? -1 : 1, elevation = X(ctx, 38);
    for (SInt32 i = 0; i <= last; ++i) {
        SInt32 j = i + 1 == n ? 0 : i + 1;
        Float64 px = DxfAt(ctx, kDxf10, i), py = DxfAt(ctx, kDxf20, i);
        Float64 qx = DxfAt(ctx, kDxf10, j), qy = DxfAt(ctx, kDxf20, j);
        plane.Map(&px, &py, elevation), plane.Map(&qx, &qy, elevation);
        Float64 bulge = i < ctx.bulgeCount ? turn * DxfAt(ctx, kDxf42, i) : 0;
        if (bulge == 0)
            AppendPolylineSegment(ctx, px, py, qx, qy);
        else
            AppendBulgeArc(ctx, px, py, qx, qy, bulge);
    }
}

// Corners 1, 2, 4, 3 go round the quadrilateral; a triangle repeats its third corner as the fourth.
void ReadSolid(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx)) return;
    Float64 x4 = DxfSeen(ctx, 13) ? X(ctx, 13) : X(ctx, 12);
    Float64 y4 = DxfSeen(ctx, 23) ? X(ctx, 23) : X(ctx, 22);
    std::vector<Float64> xy = {X(ctx, 10), X(ctx, 20), X(ctx, 11), X(ctx, 21), x4,
                               y4,         X(ctx, 12), X(ctx, 22), X(ctx, 10), X(ctx, 20)};
    const DxfPlane plane = DxfObjectPlane(ctx);
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        plane.Map(&xy[i], &xy[i + 1], X(ctx, 30));
    MakeDxfPolyline(ctx.doc, xy, kPolylineSegments, 0, 0);
}

// The group-code/value pairs of a HATCH from its boundary paths on, one at a time, with room to give
// one pair back. Code 0 ends the object; its value, the next object's name, is left to be read.
struct HatchPairs {
    DXFReaderContext& ctx;
    SInt32 code = 0;
    Str255 value = {};
    bool ok = true;
    bool held = false;
    SInt32 heldCode = 0;
    Str255 heldValue = {};

    void Next() {
        if (held) {
            held = false, code = heldCode;
            std::memcpy(value, heldValue, size_t(heldValue[0]) + 1);
            return;
        }
        ok = ok && ReadDXFPair(ctx, &code, value);
        if (!ok) code = 0;
    }
    // Keeps this pair to be read next; the caller puts the pair before it back in its place.
    void Hold() {
        held = true, heldCode = code;
        std::memcpy(heldValue, value, size_t(value[0]) + 1);
    }
    SInt32 Int() const { return SInt32(PStrToLong(value)); }
    Float64 Real(bool length = true) { return DXFPairReal(ctx, code, value, length); }
};

// A boundary path as the file gives it: a polyline (vertices with bulges) or edges. An edge keeps
// its first point (a centre) in x1/y1, its second (an end, a major axis) in x2/y2, a radius or ratio
// of axes, and the angles of an arc.
struct HatchEdge {
    SInt32 type = 0; // 1 line, 2 circular arc, 3 elliptic arc, 4 spline
    Float64 x1 = 0, y1 = 0, x2 = 0, y2 = 0, radius = 0, start = 0, end = 360;
    bool ccw = true;
    BSpline spline;
    std::vector<Float64> fit;
};
struct HatchPath {
    SInt32 flags = 0;
    std::vector<Float64> xy, bulges; // a polyline path
    std::vector<HatchEdge> edges;
};

// One edge from its type (code 72) on, up to the pair after it. Of a line, an arc or an elliptic arc
// the first value of each code counts; a spline edge gives its degree, knots, control points with
// their weights, and fit points.
void ReadHatchEdge(HatchPairs& r, HatchEdge* e) {
    e->type = r.Int();
    r.Next();
    if (e->type == 4) {
        BSpline& b = e->spline;
        bool rational = false, fitData = false;
        while (r.ok) {
            if (r.code == 94) {
                b.degree = r.Int();
            } else if (r.code == 73) {
                rational = r.Int() != 0;
            } else if (r.code == 40) {
                b.knots.push_back(r.Real(false));
            } else if (r.code == 10) {
                b.points.push_back(r.Real()), b.points.push_back(0);
            } else if (r.code == 20 && !b.points.empty()) {
                b.points.back() = r.Real();
            } else if (r.code == 42 && rational) {
                b.weights.push_back(r.Real(false));
            } else if (r.code == 11) {
                e->fit.push_back(r.Real()), e->fit.push_back(0);
            } else if (r.code == 21 && !e->fit.empty()) {
                e->fit.back() = r.Real();
            } else if (r.code == 97 && !fitData) {
                // The count of fit points where fit data follow; else the path's count of source
                // objects, which ends the edges.
                Str255 count;
                std::memcpy(count, r.value, size_t(r.value[0]) + 1);
                r.Next();
                fitData = r.code == 11 || r.code == 12 || r.code == 13 || r.code == 97;
                if (fitData) continue;
                r.Hold();
                r.code = 97;
                std::memcpy(r.value, count, size_t(count[0]) + 1);
                return;
            } else if (!(r.code == 74 || r.code == 95 || r.code == 96 || (r.code >= 12 && r.code <= 23))) {
                return;
            }
            r.Next();
        }
        return;
    }
    bool first10 = true, first20 = true, first11 = true, first21 = true;
    for (; r.ok; r.Next()) {
        switch (r.code) {
        case 10:
            if (first10) e->x1 = r.Real(), first10 = false;
            break;
        case 20:
            if (first20) e->y1 = r.Real(), first20 = false;
            break;
        case 11:
            if (first11) e->x2 = r.Real(), first11 = false;
            break;
        case 21:
            if (first21) e->y2 = r.Real(), first21 = false;
            break;
        case 40:
            e->radius = r.Real(e->type != 3); // the ratio of the axes for an elliptic arc
            break;
        case 50:
            e->start = r.Real(false);
            break;
        case 51:
            e->end = r.Real(false);
            break;
        case 73:
            e->ccw = r.Int() != 0;
            break;
        default:
            return;
        }
    }
}

// One boundary path from its flags (code 92) on, up to the pair after it (the next path's 92, or what
// follows the paths).
HatchPath ReadHatchPath(HatchPairs& r) {
    HatchPath path;
    path.flags = r.Int();
    r.Next();
    if ((path.flags & 2) != 0) {
        while (r.ok && (r.code == 72 || r.code == 73 || r.code == 93 || r.code == 10 || r.code == 20 ||
                        r.code == 42)) {
            if (r.code == 10) {
                path.xy.push_back(r.Real()), path.xy.push_back(0), path.bulges.push_back(0);
            } else if (r.code == 20 && !path.xy.empty()) {
                path.xy.back() = r.Real();
            } else if (r.code == 42 && !path.bulges.empty()) {
                path.bulges.back() = r.Real(false);
            }
            r.Next();
        }
    } else {
        if (r.code == 93) r.Next();
        while (r.ok && r.code == 72) {
            path.edges.emplace_back();
            ReadHatchEdge(r, &path.edges.back());
        }
    }
    // The entities the path was made from, where the hatch is associative.
    if (r.code == 97) r.Next();
    while (r.ok && r.code == 330)
        r.Next();
    return path;
}

// A closed outline of more than three points, its first point again at its end.
bool CloseOutline(DocWindowRecord* doc) {
    SInt16 count = OutlinePointCount(doc);
    Handle outline = doc->drawing->toolInput.outlineBlock;
    if (count < 1 || outline == nullptr) return false;
    const Float64* p = OutlinePoints(outline);
    if (p[2 * (count - 1)] != p[0] || p[2 * (count - 1) + 1] != p[1]) AppendOutlinePoint(doc, p[0], p[1]);
    return OutlinePointCount(doc) > 3;
}

// An elliptic arc by its centre, the end of its major axis (from the centre) and the ratio of its
// axes, between two angles (degrees, from the major axis), as chord points.
void AppendEllipticArc(DocWindowRecord* doc, const HatchEdge& e) {
    Float64 mx = e.x2, my = e.y2, a = std::hypot(mx, my), ratio = e.radius;
    if (!(a > 0) || !(ratio > 0)) return;
    Float64 s = e.start, t = e.end;
    if (!e.ccw) s = 360 - s, t = 360 - t; // clockwise arcs are given by their complements
    auto param = [&](Float64 degrees) {
        Float64 r = degrees * kDegreesToRadians;
        return std::atan2(std::sin(r) / ratio, std::cos(r));
    };
    Float64 p0 = param(s), p1 = param(t);
    // Both parameters lie in (-pi, pi]; equal ones give the whole ellipse.
    Float64 sweep = e.ccw ? p1 - p0 : p0 - p1;
    if (!(sweep > 0)) sweep += kTwoPi;
    // In steps of the parameter the chords stand off the ellipse no further than off the circle of
    // its major axis.
    Float64 step = 0;
    if (!ArcStepAngle(a, OutlineChordTolerance(doc), &step)) return;
    int n = int(std::clamp(std::ceil(sweep / step), 4.0, 4096.0));
    for (int i = 0; i <= n; ++i) {
        Float64 u = p0 + (e.ccw ? 1 : -1) * sweep * i / n, c = std::cos(u), si = std::sin(u);
        AppendOutlinePoint(doc, e.x1 + mx * c - my * ratio * si, e.y1 + my * c + mx * ratio * si);
    }
}

// A spline edge by its control points where they make a B-spline (clamped uniform knots where its
// own are unusable), else through its fit points.
void AppendSplineEdge(DocWindowRecord* doc, HatchEdge e) {
    BSpline& b = e.spline;
    SInt32 control = SInt32(b.points.size() / 2);
    if (b.weights.size() != size_t(control) ||
        !std::all_of(b.weights.begin(), b.weights.end(), [](Float64 w) { return w > 0; }))
        b.weights.clear();
    bool knotsUsable = b.degree >= 1 && b.degree <= 15 && control > b.degree &&
                       SInt32(b.knots.size()) == control + b.degree + 1 &&
                       std::is_sorted(b.knots.begin(), b.knots.end()) &&
                       b.knots[size_t(control)] > b.knots[size_t(b.degree)];
    if (!knotsUsable && control >= 2) {
        b.degree = std::min<int>(3, control - 1);
        b.knots.clear();
        for (int i = 0; i < control + b.degree + 1; ++i)
            b.knots.push_back(std::clamp(Float64(i - b.degree), 0.0, Float64(control - b.degree)));
        b.weights.clear();
    }
    if (control >= 2) {
        for (const std::vector<Float64>& run : BSplineSamples(b))
            for (size_t i = 0; i + 1 < run.size(); i += 2)
                AppendOutlinePoint(doc, run[i], run[i + 1]);
        return;
    }
    for (size_t i = 0; i + 1 < e.fit.size(); i += 2)
        AppendOutlinePoint(doc, e.fit[i], e.fit[i + 1]);
}

// A path of edges into the outline being built. A single full circle is kept as a circle.
bool BuildEdgePath(DocWindowRecord* doc, const HatchPath& path) {
    DiscardOutline(doc);
    const std::vector<HatchEdge>& edges = path.edges;
    if (edges.empty()) return false;
    if (edges.size() == 1 && edges[0].type == 1) return false;
    for (const HatchEdge& e : edges) {
        if (e.type == 1) {
            AppendOutlinePoint(doc, e.x1, e.y1);
            AppendOutlinePoint(doc, e.x2, e.y2);
        } else if (e.type == 2) {
            if (edges.size() == 1) return SetEllipseOutline(doc, e.x1, e.y1, e.radius, e.radius);
            Float64 s = e.start, t = e.end;
            if (!e.ccw) s = 360 - s, t = 360 - t;
            Float64 sr = s * kDegreesToRadians, tr = t * kDegreesToRadians;
            AppendArcBetweenPoints(doc, e.x1, e.y1, e.radius, e.x1 + e.radius * std::cos(sr),
                                   e.y1 + e.radius * std::sin(sr), e.x1 + e.radius * std::cos(tr),
                                   e.y1 + e.radius * std::sin(tr), e.ccw);
        } else if (e.type == 3) {
            AppendEllipticArc(doc, e);
        } else if (e.type == 4) {
            AppendSplineEdge(doc, e);
        }
    }
    return CloseOutline(doc);
}

// A polyline path: its vertices with their bulges, closed whether or not the path says so.
bool BuildPolylinePath(DocWindowRecord* doc, const HatchPath& path) {
    DiscardOutline(doc);
    size_t n = path.xy.size() / 2;
    if (n < 2) return false;
    bool atLastEnd = false;
    for (size_t i = 0; i < n; ++i) {
        Float64 px = path.xy[2 * i], py = path.xy[2 * i + 1];
        size_t j = i + 1 == n ? 0 : i + 1;
        Float64 qx = path.xy[2 * j], qy = path.xy[2 * j + 1], bulge = path.bulges[i];
        // An arc gives its own start and end; the next vertex is then on the outline already.
        if (!atLastEnd) AppendOutlinePoint(doc, px, py);
        Float64 cx = 0, cy = 0, r = 0;
        atLastEnd = bulge != 0 && BulgeCentre(px, py, qx, qy, bulge, &cx, &cy, &r) &&
                    AppendArcBetweenPoints(doc, cx, cy, r, px, py, qx, qy, bulge > 0);
    }
    return CloseOutline(doc);
}

// An outline built in a hatch's plane, placed in the drawing: an ellipse contour by its centre.
void MapOutline(Handle h, const DxfPlane& plane, Float64 elevation) {
    if (plane.upward) return;
    Float64* p = OutlinePoints(h);
    const SInt16 last = OutlineLastIndex(h);
    for (SInt16 i = 0; i <= std::max<SInt16>(last, 0); ++i)
        plane.Map(&p[2 * i], &p[2 * i + 1], elevation);
}

// A contour's first point, its box, and whether a point lies inside it (an ellipse contour by its
// equation).
void ContourPoint(Handle h, Float64* x, Float64* y) {
    const Float64* p = OutlinePoints(h);
    bool ellipse = OutlineLastIndex(h) < 0;
    *x = ellipse ? p[0] + p[2] : p[0], *y = p[1];
}
void ContourBox(Handle h, Float64 box[4]) {
    const Float64* p = OutlinePoints(h);
    SInt16 last = OutlineLastIndex(h);
    if (last < 0) {
        box[0] = p[0] - std::fabs(p[2]), box[1] = p[1] - std::fabs(p[3]);
        box[2] = p[0] + std::fabs(p[2]), box[3] = p[1] + std::fabs(p[3]);
        return;
    }
    box[0] = box[2] = p[0], box[1] = box[3] = p[1];
    for (SInt16 i = 1; i <= last; ++i) {
        box[0] = std::min(box[0], p[2 * i]), box[2] = std::max(box[2], p[2 * i]);
        box[1] = std::min(box[1], p[2 * i + 1]), box[3] = std::max(box[3], p[2 * i + 1]);
    }
}
bool InsideContour(Handle h, Float64 x, Float64 y) {
    const Float64* p = OutlinePoints(h);
    SInt16 last = OutlineLastIndex(h);
    if (last < 0) {
        if (!(p[2] > 0) || !(p[3] > 0)) return false;
        Float64 u = (x - p[0]) / p[2], v = (y - p[1]) / p[3];
        return u * u + v * v < 1;
    }
    bool inside = false;
    for (SInt16 i = 0, j = last; i <= last; j = i++) {
        Float64 xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Hatch boundaries made of edges (lines, circular and elliptic arcs, splines) or polylines. The outer
// boundary is the first external path (flag bit 0), else the first outermost one (bit 4), else the
// first; an external path that lies outside every other external one bounds an area of its own. The
// other paths are holes of the area whose boundary holds them, filled by parity, so an island in a hole
// is filled again. The style "outer" keeps the islands no deeper than the outermost paths, the style
// "ignore" the external paths alone. A solid fill stays solid; a pattern becomes single hatching at
// the angle of its first line.
void ReadHatch(DXFReaderContext& ctx) {
    DocWindowRecord* doc = ctx.doc;
    DxfObjectOptions options;
    options.stopCode = 91;
    if (ReadDXFObject(ctx, options) || ctx.atEOF) {
        ++ctx.notRead["HATCH"];
        return;
    }
    if (DxfPaperSpaceEntity(ctx)) {
        SkipDxfObject(ctx);
        return;
    }
    bool solid = (DxfInt(ctx, 70) & 1) != 0;
    // The paths lie in the hatch's plane, at the elevation of its point.
    const DxfPlane plane = DxfObjectPlane(ctx);
    const Float64 elevation = X(ctx, 30);
    DocSettings* s = doc->settings;
    RGBColor colour = s->currentColor;
    SInt16 pen = s->currentPen;
    HatchPairs r{ctx};
    r.Next();
    std::vector<HatchPath> paths;
    while (r.ok && r.code == 92)
        paths.push_back(ReadHatchPath(r));
    // The style and the pattern follow the paths.
    SInt32 style = 0;
    Float64 angle = kHatchAngle;
    bool angleGiven = false;
    for (; r.ok && r.code != 0; r.Next()) {
        if (r.code == 75) style = r.Int();
        if (r.code == 53 && !angleGiven) angle = NormalizeAngle(r.Real(false)), angleGiven = true;
    }
    bool bad = ctx.nonFinite || !r.ok;

    ToolInputState& t = doc->drawing->toolInput;
    EmptyOutlineContours(doc);
    struct Outline {
        Handle h;
        SInt32 flags;
        Float64 box[4]; // for a quick look before the exact one
    };
    std::vector<Outline> outlines;
    for (const HatchPath& path : paths) {
        bool built = (path.flags & 2) != 0 ? BuildPolylinePath(doc, path) : BuildEdgePath(doc, path);
        if (built) {
            MapOutline(t.outlineBlock, plane, elevation);
            outlines.push_back({t.outlineBlock, path.flags, {}});
            ContourBox(t.outlineBlock, outlines.back().box);
            t.outlineBlock = nullptr;
        }
        DiscardOutline(doc);
    }
    auto any = [&](SInt32 bits) {
        return std::any_of(outlines.begin(), outlines.end(),
                           [&](const Outline& o) { return (o.flags & bits) != 0; });
    };
    SInt32 keep = style == 2 && any(1) ? 1 : style == 1 && any(16) ? 1 | 16 : 0;
    if (keep != 0) {
        auto dropped = std::stable_partition(outlines.begin(), outlines.end(),
                                             [&](const Outline& o) { return (o.flags & keep) != 0; });
        for (auto o = dropped; o != outlines.end(); ++o)
            DisposeHandle(o->h);
        outlines.erase(dropped, outlines.end());
    }
    // The boundaries, each with the paths it holds.
    auto inside = [](const Outline& o, Float64 x, Float64 y) {
        return x >= o.box[0] && x <= o.box[2] && y >= o.box[1] && y <= o.box[3] && InsideContour(o.h, x, y);
    };
    std::vector<size_t> bounds;
    auto insideExternal = [&](size_t i) {
        Float64 x = 0, y = 0;
        ContourPoint(outlines[i].h, &x, &y);
        for (size_t k = 0; k < outlines.size(); ++k)
            if (k != i && (outlines[k].flags & 1) != 0 && inside(outlines[k], x, y)) return true;
        return false;
    };
    for (size_t i = 0; i < outlines.size(); ++i)
        if ((outlines[i].flags & 1) != 0 && (bounds.empty() || !insideExternal(i))) bounds.push_back(i);
    if (bounds.empty())
        for (size_t i = 0; i < outlines.size() && bounds.empty(); ++i)
            if ((outlines[i].flags & 16) != 0) bounds.push_back(i);
    if (bounds.empty() && !outlines.empty()) bounds.push_back(0);
    std::vector<std::vector<size_t>> members(bounds.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (std::find(bounds.begin(), bounds.end(), i) != bounds.end()) continue;
        Float64 x = 0, y = 0;
        ContourPoint(outlines[i].h, &x, &y);
        size_t to = 0;
        for (size_t k = 0; k < bounds.size(); ++k)
            if (inside(outlines[bounds[k]], x, y)) {
                to = k;
                break;
            }
        members[to].push_back(i);
    }
    auto push = [&](size_t i) {
        t.outlineBlock = outlines[i].h;
        if (PushOutlineContour(doc)) outlines[i].h = nullptr;
        t.outlineBlock = nullptr;
    };
    for (size_t k = 0; k < bounds.size() && !bad; ++k) {
        EmptyOutlineContours(doc);
        push(bounds[k]);
        for (size_t i : members[k])
            push(i);
        s->currentColor = colour;
        s->currentPen = pen;
        SeekLastArea(doc);
        if (solid)
            CreateAreaElement(doc, kSolidGrey, 0, kGreyFill, false);
        else
            CreateAreaElement(doc, kHatchSpacing, angle, kSingleHatch, false);
    }
    if (!bad && bounds.empty()) ++ctx.notRead["HATCH"]; // no boundary the drawing can use
    for (Outline& o : outlines)
        DisposeHandle(o.h);
    EmptyOutlineContours(doc);
}

// A point: a line of no length with a dot at its end, the drawing's nearest to a point marker.
void ReadPoint(DXFReaderContext& ctx) {
    if (!ReadWhole(ctx)) return;
    LineRecord* line = AppendLineAtCursor(ctx.doc, X(ctx, 10), X(ctx, 20), X(ctx, 10), X(ctx, 20), false);
    if (line) line->flags = SetLineEndMarkKind(line->flags, kPointMark);
}

} // namespace

Boolean DxfColourForNumber(const DXFReaderContext& ctx, SInt32 number, RGBColor* colour, SInt16* pen) {
    if (number < 1 || number > 255) return false;
    *colour = ctx.palette[number];
    *pen = SInt16(number >= 9 ? number % 8 + 1 : number);
    return true;
}

Boolean ReadDXFGeometricEntity(DXFReaderContext& ctx, ConstStr255Param name) {
    if (UpperEquals(name, "LINE"))
        ReadLine(ctx);
    else if (UpperEquals(name, "RAY"))
        ReadRay(ctx);
    else if (UpperEquals(name, "XLINE"))
        ReadXLine(ctx);
    else if (UpperEquals(name, "CIRCLE"))
        ReadCircle(ctx);
    else if (UpperEquals(name, "ARC"))
        ReadArc(ctx);
    else if (UpperEquals(name, "SPLINE"))
        ReadSpline(ctx);
    else if (UpperEquals(name, "ELLIPSE"))
        ReadEllipse(ctx);
    else if (UpperEquals(name, "POLYLINE"))
        ReadPolyline(ctx);
    else if (UpperEquals(name, "LWPOLYLINE"))
        ReadLWPolyline(ctx);
    else if (UpperEquals(name, "SOLID") || UpperEquals(name, "TRACE"))
        ReadSolid(ctx);
    else if (UpperEquals(name, "HATCH"))
        ReadHatch(ctx);
    else if (UpperEquals(name, "POINT"))
        ReadPoint(ctx);
    else
        return false;
    return true;
}

Boolean ReadDXFEntities(DXFReaderContext& ctx) {
    struct InEntities {
        DXFReaderContext& ctx;
        explicit InEntities(DXFReaderContext& c) : ctx(c) { ctx.readingEntities = true; }
        ~InEntities() { ctx.readingEntities = false; }
    } inEntities(ctx);
    DocWindowRecord* doc = ctx.doc;
    SetProgressText4(reinterpret_cast<const UInt8*>("\010ENTITIES"));
    Str255 text;
    GetStr128(kEntitiesLogText, text);
    AppendLogLine(doc, text);
    SeekLastLine(doc);
    SeekLastArc(doc);
    Str255 name;
    for (;;) {
        if (ctx.hasPending) {
            std::memcpy(name, ctx.pendingName, size_t(ctx.pendingName[0]) + 1);
            ctx.hasPending = false;
        } else if (!ReadDxfLine(ctx, name)) {
            return true;
        }
        if (UpperEquals(name, "ENDSEC")) return true;
        if (UpperEquals(name, "EOF")) {
            ctx.sawEndMark = true;
            return true;
        }
        if (ReadDXFGeometricEntity(ctx, name)) {
        } else if (UpperEquals(name, "LEADER") || UpperEquals(name, "MLINE") || UpperEquals(name, "REGION") ||
                   UpperEquals(name, "SHAPE") || UpperEquals(name, "TOLERANCE")) {
            // The kind's name after a blank, upper-cased.
            Str255 line;
            line[0] = UInt8(name[0] < 255 ? name[0] + 1 : 255);
            line[1] = ' ';
            for (int i = 2; i <= line[0]; ++i)
                line[i] = UInt8(name[i - 1] >= 'a' && name[i - 1] <= 'z' ? name[i - 1] - 32 : name[i - 1]);
            AppendLogLine(doc, line);
            SkipNotReadEntity(ctx, name);
        } else if (UpperEquals(name, "TEXT") || UpperEquals(name, "MTEXT") || UpperEquals(name, "ATTRIB") ||
                   UpperEquals(name, "ATTDEF")) {
            ReadDXFText(ctx, name);
        } else if (UpperEquals(name, "INSERT")) {
            ReadDXFInsert(ctx);
        } else if (UpperEquals(name, "DIMENSION")) {
            ReadDXFDimension(ctx);
        } else if (UpperEquals(name, "SEQEND")) {
            SkipDxfObject(ctx); // the end of attributes after an INSERT
        } else {
            SkipNotReadEntity(ctx, name);
        }
        if (!UpdateImportProgress(ctx)) return false;
        if (ctx.atEOF) return true;
    }
}
