// The fills of areas in DXF: an area filled with a pattern or a grey goes out filled in the tone it
// shows, as a solid HATCH where the version has one and as SOLID trapezoids before that.
#include "Exchange/DxfWriter.h"
#include "Exchange/DxfWriterState.h"

#include "Platform/QuickDrawTypes.h"
#include "View/AreaDrawing.h"
#include "View/Hatching.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

constexpr Float64 kFillTolerance = 0.01;
// The most vertices of a HATCH path its count (a 16-bit number) can give.
constexpr size_t kMostPathVertices = 32000;

struct Edge {
    Float64 x0, y0, x1, y1; // y0 < y1
    Float64 At(Float64 y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

struct Trapezoid {
    Float64 y0, y1, a0, b0, a1, b1; // left and right ends at the bottom and the top
};

// The even-odd inside of the rings as trapezoids between the heights of their vertices: in each band
// the edges that cross it, paired from the left. Where two edges cross inside a band it is cut there,
// so that no trapezoid is twisted.
void Band(const std::vector<const Edge*>& active, Float64 y0, Float64 y1, std::vector<Trapezoid>* out,
          int depth) {
    if (!(y1 > y0)) return;
    const Float64 ym = (y0 + y1) / 2;
    std::vector<const Edge*> order = active;
    std::sort(order.begin(), order.end(),
              [ym](const Edge* p, const Edge* q) { return p->At(ym) < q->At(ym); });
    if (depth < 16) {
        // Two neighbours in the middle that swap towards an end cross in this band.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            const Edge& p = *order[i];
            const Edge& q = *order[i + 1];
            const Float64 d0 = q.At(y0) - p.At(y0), d1 = q.At(y1) - p.At(y1);
            if ((d0 < 0 && d1 >= 0) || (d1 < 0 && d0 >= 0)) {
                const Float64 cut = y0 + (y1 - y0) * d0 / (d0 - d1);
                if (cut > y0 && cut < y1) {
                    Band(active, y0, cut, out, depth + 1);
                    Band(active, cut, y1, out, depth + 1);
                    return;
                }
            }
        }
    }
    for (size_t i = 0; i + 1 < order.size(); i += 2) {
        const Trapezoid t{
            y0, y1, order[i]->At(y0), order[i + 1]->At(y0), order[i]->At(y1), order[i + 1]->At(y1)};
        if (t.b0 > t.a0 || t.b1 > t.a1) out->push_back(t);
    }
}

std::vector<Trapezoid> Trapezoids(const std::vector<std::vector<Float64>>& xs,
                                  const std::vector<std::vector<Float64>>& ys) {
    std::vector<Edge> edges;
    std::vector<Float64> heights;
    for (size_t r = 0; r < xs.size(); ++r) {
        const size_t n = xs[r].size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            Float64 x0 = xs[r][i], y0 = ys[r][i], x1 = xs[r][j], y1 = ys[r][j];
            heights.push_back(y0);
            if (y0 == y1) continue;
            if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
            edges.push_back({x0, y0, x1, y1});
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    std::vector<Trapezoid> out;
    std::vector<const Edge*> active;
    size_t next = 0;
    for (size_t k = 0; k + 1 < heights.size(); ++k) {
        const Float64 y0 = heights[k], y1 = heights[k + 1];
        active.erase(
            std::remove_if(active.begin(), active.end(), [y0](const Edge* e) { return e->y1 <= y0; }),
            active.end());
        while (next < edges.size() && edges[next].y0 <= y0)
            active.push_back(&edges[next++]);
        Band(active, y0, y1, &out, 0);
    }
    return out;
}

// The colour the area shows: its own where the drawing colours by element, else its layer's; a
// pattern as its share of ink over white paper.
RGBColor ToneOf(const DXFWriter& w, const AreaRecord* a, Float64 ink) {
    RGBColor c = a->penBlock.color;
    if ((!w.colourByElement || a->pen < 1) && w.doc->layerColors && a->layer >= 0 && a->layer < kLayerCount)
        c = w.doc->layerColors->colors[a->layer];
    auto mix = [ink](UInt16 v) { return UInt16(std::lround(v * ink + 65535.0 * (1 - ink))); };
    return RGBColor{mix(c.red), mix(c.green), mix(c.blue)};
}

} // namespace

Boolean WriteDXFAreaFill(DXFWriter& w, const AreaRecord* a, Float64 scale) {
    Pattern pattern{};
    if (!AreaFillPattern(a, &pattern)) return false;
    int bits = 0;
    for (UInt8 row : pattern.pat)
        bits += std::popcount(unsigned(row));
    std::vector<std::vector<Float64>> xs, ys;
    AreaContourRings(a, kFillTolerance, &xs, &ys);
    if (bits == 0 || xs.empty()) return true;
    // The block holds the fill at the size its INSERT's scale brings back to the area's.
    const Float64 k = 1 / scale;
    for (size_t r = 0; r < xs.size(); ++r)
        for (size_t i = 0; i < xs[r].size(); ++i)
            xs[r][i] *= k, ys[r][i] *= k;
    // A full pattern is the area's colour as every element gives it; a lighter one its tone.
    const RGBColor tone = ToneOf(w, a, bits / 64.0);
    const UInt16 colourCode = bits == 64 ? UInt16(a->pen < 0 ? kDXFNoColour : a->pen) : kDXFOwnColour;
    const RGBColor& colour = bits == 64 ? a->penBlock.color : tone;
    const bool fits =
        std::all_of(xs.begin(), xs.end(), [](const auto& x) { return x.size() <= kMostPathVertices; });
    if (w.Subclasses() && fits) {
        WriteDXFEntityHead(w, "HATCH", a->layer, -1, colourCode, colour, false);
        w.Str(100, "AcDbHatch");
        w.Real(10, 0.0), w.Real(20, 0.0), w.Real(30, 0.0);
        w.Real(210, 0.0), w.Real(220, 0.0), w.Real(230, 1.0);
        w.Str(2, "SOLID"), w.Int(70, 1), w.Int(71, 0), w.Int(91, SInt16(std::min<size_t>(xs.size(), 32000)));
        for (size_t r = 0; r < xs.size() && r < 32000; ++r) {
            // The outline first; the holes, filled by parity, after it.
            w.Int(92, r == 0 ? 3 : 2), w.Int(72, 0), w.Int(73, 1), w.Int(93, SInt16(xs[r].size()));
            for (size_t i = 0; i < xs[r].size(); ++i)
                w.Real(10, xs[r][i]), w.Real(20, ys[r][i]);
            w.Int(97, 0);
        }
        w.Int(75, 0), w.Int(76, 1), w.Int(98, 0);
        return true;
    }
    for (const Trapezoid& t : Trapezoids(xs, ys)) {
        WriteDXFEntityHead(w, "SOLID", a->layer, -1, colourCode, colour, false);
        if (w.Subclasses()) w.Str(100, "AcDbTrace");
        // Corners 1, 2, 4, 3 go round it.
        const Float64 corners[8] = {t.a0, t.y0, t.b0, t.y0, t.a1, t.y1, t.b1, t.y1};
        for (int c = 0; c < 4; ++c)
            w.Real(10 + c, corners[2 * c]), w.Real(20 + c, corners[2 * c + 1]);
        for (int c = 0; c < 4; ++c)
            w.Real(30 + c, 0.0);
    }
    return true;
}
