// Wide solid segments as spans: the coverage of a pixel is how far its centre lies inside the stroke's
// edge, plus half a pixel, which is the area a straight edge covers of a pixel it crosses.
#include "Platform/WideSegments.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// src over dst with coverage a (0..255), both opaque or premultiplied, two channels at a time.
inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    const std::uint32_t b = 255 - a;
    std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * b;
    rb = (rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8;
    std::uint32_t ag = ((src >> 8) & 0xFF00FFu) * a + ((dst >> 8) & 0xFF00FFu) * b;
    ag = ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u;
    return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

// Paints a pixel with a coverage of 0..1 (or more, which is whole).
inline void Cover(std::uint32_t* pixel, std::uint32_t colour, double coverage) {
    if (!(coverage > 0)) return;
    const std::uint32_t a = coverage >= 1 ? 255 : std::uint32_t(coverage * 255 + 0.5);
    if (a == 255)
        *pixel = colour;
    else if (a > 0)
        *pixel = Blend(colour, *pixel, a);
}

// Ceiling and floor of a value that an int holds once kept to [-1, 2e9]: the library's versions,
// without SSE4.1, cost more than the rest of a row.
inline int CeilIn(double v) {
    v = std::min(2e9, std::max(-1.0, v)); // not a number gives -1
    const int c = int(v);
    return c + (double(c) < v);
}
inline int FloorIn(double v) {
    v = std::min(2e9, std::max(-1.0, v));
    const int c = int(v);
    return c - (double(c) > v);
}

// The x range of a row where a + k x lies in [low, high], a growing by aStep from one row to the next:
// the range's ends move by a fixed step, so a row costs two additions.
struct RowRange {
    double from = 0, to = 0, step = 0; // k != 0
    double a = 0, aStep = 0, low = 0, high = 0;
    bool flat = false; // k == 0: every x or none, as a lies in the range or not
    void Start(double a0, double aStep0, double k, double low0, double high0) {
        flat = k == 0;
        a = a0, aStep = aStep0, low = low0, high = high0;
        if (flat) return;
        const double inverse = 1 / k;
        from = (low - a) * inverse, to = (high - a) * inverse;
        if (from > to) std::swap(from, to);
        step = -aStep * inverse;
    }
    void Next() {
        if (flat)
            a += aStep;
        else
            from += step, to += step;
    }
    bool Get(double* f, double* t) const {
        if (flat) {
            *f = -1e300, *t = 1e300;
            return a >= low && a <= high;
        }
        *f = from, *t = to;
        return from <= to;
    }
    // Narrows [*f, *t] to this range; false when nothing is left.
    bool Narrow(double* f, double* t) const {
        if (flat) return a >= low && a <= high && *f <= *t;
        *f = std::max(*f, from), *t = std::min(*t, to);
        return *f <= *t;
    }
};

// The x range where a + k x lies in [low, high], intersected into [*from, *to]; inverse is 1 / k,
// taken once a segment rather than divided for every row.
void Narrow(double a, double k, double inverse, double low, double high, double* from, double* to) {
    if (low > high) {
        *from = 1, *to = 0;
        return;
    }
    if (k == 0) {
        if (a < low || a > high) *from = 1, *to = 0;
        return;
    }
    double x1 = (low - a) * inverse, x2 = (high - a) * inverse;
    if (x1 > x2) std::swap(x1, x2);
    *from = std::max(*from, x1);
    *to = std::min(*to, x2);
}

// Pixels i0..i1 of a row blended with the coverage coverageAt gives them: coverageAt(k) takes the
// places k and k + 1 from i0 (as doubles) and gives their coverage in 0..255, as Cover rounds it, in
// the low two lanes; pixels of [clipLeft, clipRight) around the run may be read and written back as
// they were, so that four go at a time. one(i) covers one pixel where four cannot go.
template <typename Four, typename One>
void BlendRun(std::uint32_t* line, int i0, int i1, int clipLeft, int clipRight, std::uint32_t colour,
              const Four& coverageAt, const One& one) {
#if defined(__SSE2__)
    if (clipRight - clipLeft >= 4 && i1 > i0) {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
        const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
        auto blend = [&](__m128i d, __m128i a) {
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
            x = _mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), half);
            return _mm_srli_epi16(x, 8);
        };
        auto four = [&](int start, __m128i a) {
            const __m128i a16 = _mm_packs_epi32(a, a);
            const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
            __m128i* place = reinterpret_cast<__m128i*>(line + start);
            const __m128i dst = _mm_loadu_si128(place);
            const __m128i lo = blend(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(pairs, pairs));
            const __m128i hi = blend(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(pairs, pairs));
            _mm_storeu_si128(place, _mm_packus_epi16(lo, hi));
        };
        auto at = [&](int k) {
            return _mm_unpacklo_epi64(coverageAt(_mm_set_pd(k + 1, k)), coverageAt(_mm_set_pd(k + 3, k + 2)));
        };
        int i = i0;
        for (; i + 3 <= i1; i += 4)
            four(i, at(i - i0));
        if (i <= i1) {
            // The last few: four places ending inside the clip, those outside the run left alone.
            const int start = std::max(clipLeft, std::min(i, clipRight - 4));
            const __m128i lane = _mm_add_epi32(_mm_set1_epi32(start), _mm_set_epi32(3, 2, 1, 0));
            const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(lane, _mm_set1_epi32(i)),
                                                 _mm_cmpgt_epi32(lane, _mm_set1_epi32(i1)));
            four(start, _mm_andnot_si128(outside, at(start - i0)));
        }
        return;
    }
#else
    (void)clipLeft, (void)clipRight, (void)colour, (void)coverageAt;
#endif
    for (int i = i0; i <= i1; ++i)
        one(i);
}

#if defined(__SSE2__)
// Coverage 0..1 (or beyond either end) of two pixels as Cover rounds it.
inline __m128i CoverageBytes(__m128d coverage) {
    __m128d v = _mm_add_pd(_mm_mul_pd(coverage, _mm_set1_pd(255)), _mm_set1_pd(0.5));
    v = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255));
    return _mm_cvttpd_epi32(v);
}
inline __m128d Abs(__m128d v) {
    return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll)));
}
#endif

// Pixels i0..i1 of a row, each covered by across - |s0 + ds k|, k its place in the run.
void CoverAcross(std::uint32_t* line, int i0, int i1, int clipLeft, int clipRight, std::uint32_t colour,
                 double across, double s0, double ds) {
    BlendRun(
        line, i0, i1, clipLeft, clipRight, colour,
#if defined(__SSE2__)
        [&](__m128d k) {
            const __m128d s = _mm_add_pd(_mm_set1_pd(s0), _mm_mul_pd(_mm_set1_pd(ds), k));
            return CoverageBytes(_mm_sub_pd(_mm_set1_pd(across), Abs(s)));
        },
#else
        0,
#endif
        [&](int i) { Cover(line + i, colour, across - std::fabs(s0 + ds * (i - i0))); });
}

} // namespace

void DrawWideSegment(const WideSegmentTarget& target, const WideSegmentPen& pen, double x1, double y1,
                     double x2, double y2) {
    const double hw = pen.halfWidth;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || !(hw > 0) ||
        !std::isfinite(hw))
        return;
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    double ux = 1, uy = 0;
    if (length > 0) {
        ux = dx / length, uy = dy / length;
    } else if (!pen.roundCaps) {
        return;
    }
    const double nx = -uy, ny = ux;
    // Pixels with any coverage have their centres within half a pixel of the stroke: across the
    // segment, and beyond its ends by the cap.
    const double across = hw + 0.5, beyond = (pen.roundCaps ? hw : 0) + 0.5;
    double low = 1e300, high = -1e300;
    for (double side : {-across, across})
        for (double along : {-beyond, length + beyond}) {
            const double y = y1 + uy * along + ny * side;
            low = std::min(low, y), high = std::max(high, y);
        }
    const int firstRow = std::max(target.clipTop, CeilIn(low - 0.5));
    const int lastRow = std::min(target.clipBottom - 1, FloorIn(high - 0.5));
    if (firstRow > lastRow) return;
    const std::uint32_t colour = pen.colour;
    const double fullLow = pen.roundCaps ? 0 : 0.5, fullHigh = pen.roundCaps ? length : length - 0.5;
    const double fullAcross = hw - 0.5;
    const bool round = pen.roundCaps;
    // Along (t) and across (s) of a point on a row: t = tRow + ux x', s = sRow + nx x', x' its distance
    // from x1. The range of x' where each lies within reach moves by a fixed step from row to row.
    const double qy0 = firstRow + 0.5 - y1;
    RowRange along, side;
    along.Start(qy0 * uy, uy, ux, -beyond, length + beyond);
    side.Start(qy0 * ny, ny, nx, -across, across);
    for (int row = firstRow; row <= lastRow; ++row, along.Next(), side.Next()) {
        double from, to;
        if (!along.Get(&from, &to) || !side.Narrow(&from, &to)) continue;
        const double qy = row + 0.5 - y1;
        const double tRow = qy * uy, sRow = qy * ny;
        const int first = std::max(target.clipLeft, CeilIn(x1 + from - 0.5));
        const int last = std::min(target.clipRight - 1, FloorIn(x1 + to - 0.5));
        if (first > last) continue;
        std::uint32_t* line = target.bits + std::ptrdiff_t(row) * target.pixelsPerRow;
        // The rows below are read soon, near where this one is: ask for them now.
        if (row + 2 <= lastRow) __builtin_prefetch(line + 2 * target.pixelsPerRow + first);
        double qx = first + 0.5 - x1;
        double t = tRow + ux * qx, s = sRow + nx * qx;
        const double tEnd = t + ux * (last - first);
        if (std::min(t, tEnd) >= fullLow && std::max(t, tEnd) <= fullHigh) {
            // Clear of the ends: the coverage falls off across the stroke alone.
            CoverAcross(line, first, last, target.clipLeft, target.clipRight, colour, across, s, nx);
            continue;
        }
        // Near an end. A pixel's coverage from its place (qx along the row from x1, t along the segment,
        // s across it).
        auto coverageAt = [&](double qxAt, double tAt, double sAt) {
            const double as = std::fabs(sAt);
            if (tAt >= fullLow && tAt <= fullHigh) {
                // Wholly covered: inside the straight part by half a pixel each way.
                if (as <= fullAcross) return 1.0;
                return round ? across - as
                             : std::min(across - as, 1.0) *
                                   std::clamp(std::min(tAt, length - tAt) + 0.5, 0.0, 1.0);
            }
            if (round) {
                // Beyond an end: the distance to it.
                const double ex = tAt < 0 ? qxAt : qxAt - dx, ey = tAt < 0 ? qy : qy - dy;
                return across - std::sqrt(ex * ex + ey * ey);
            }
            return std::clamp(across - as, 0.0, 1.0) *
                   std::clamp(std::min(tAt, length - tAt) + 0.5, 0.0, 1.0);
        };
        auto one = [&](int i) {
            const double k = i - first;
            Cover(line + i, colour, coverageAt(qx + k, t + ux * k, s + nx * k));
        };
        if (!round) {
            for (int i = first; i <= last; ++i)
                one(i);
            continue;
        }
        BlendRun(
            line, first, last, target.clipLeft, target.clipRight, colour,
#if defined(__SSE2__)
            // The same as coverageAt with round caps, two pixels at a time.
            [&](__m128d k) {
                const __m128d zero = _mm_setzero_pd();
                const __m128d qxv = _mm_add_pd(_mm_set1_pd(qx), k);
                const __m128d tv = _mm_add_pd(_mm_set1_pd(t), _mm_mul_pd(_mm_set1_pd(ux), k));
                const __m128d sv = _mm_add_pd(_mm_set1_pd(s), _mm_mul_pd(_mm_set1_pd(nx), k));
                const __m128d before = _mm_cmplt_pd(tv, zero);
                const __m128d between =
                    _mm_and_pd(_mm_cmpge_pd(tv, zero), _mm_cmple_pd(tv, _mm_set1_pd(length)));
                const __m128d ex = _mm_sub_pd(qxv, _mm_andnot_pd(before, _mm_set1_pd(dx)));
                const __m128d ey = _mm_sub_pd(_mm_set1_pd(qy), _mm_andnot_pd(before, _mm_set1_pd(dy)));
                const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)));
                const __m128d distance = _mm_or_pd(_mm_and_pd(between, Abs(sv)), _mm_andnot_pd(between, d));
                return CoverageBytes(_mm_sub_pd(_mm_set1_pd(across), distance));
            },
#else
            0,
#endif
            one);
    }
}

void DrawWideArc(const WideSegmentTarget& target, const WideSegmentPen& pen, double cx, double cy,
                 double radius, double start, double sweep) {
    const double hw = pen.halfWidth;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(start) ||
        !std::isfinite(sweep) || !(radius > 0) || !(hw > 0) || !std::isfinite(hw))
        return;
    constexpr double kTurn = 6.283185307179586;
    if (sweep < 0) start += sweep, sweep = -sweep;
    const bool circle = sweep >= kTurn;
    const double across = hw + 0.5, outer = radius + across, inner = radius - across;
    const double u0x = std::cos(start), u0y = std::sin(start);
    const double u1x = std::cos(start + sweep), u1y = std::sin(start + sweep);
    const double p0x = radius * u0x, p0y = radius * u0y, p1x = radius * u1x, p1y = radius * u1y;
    // The arc's box about the centre: its ends and the quadrant points it passes, grown by the reach.
    double minX = std::min(p0x, p1x), maxX = std::max(p0x, p1x);
    double minY = std::min(p0y, p1y), maxY = std::max(p0y, p1y);
    for (int q = 0; q < 4; ++q) {
        double a = q * kTurn / 4 - start;
        a -= std::floor(a / kTurn) * kTurn;
        if (circle || a <= sweep) {
            const double x = q == 0   ? radius
                             : q == 2 ? -radius
                                      : 0,
                         y = q == 1   ? radius
                             : q == 3 ? -radius
                                      : 0;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
            maxY = std::max(maxY, y);
        }
    }
    const double capReach = pen.roundCaps ? across : 0.5;
    minX -= across + capReach, maxX += across + capReach, minY -= across + capReach,
        maxY += across + capReach;
    // Whether a point (relative to the centre) lies in the sweep's wedge.
    auto inWedge = [&](double x, double y) {
        if (circle) return true;
        const double fromStart = u0x * y - u0y * x, toEnd = x * u1y - y * u1x;
        return sweep <= kTurn / 2 ? fromStart >= 0 && toEnd >= 0 : fromStart >= 0 || toEnd >= 0;
    };
    const double nearEnd = (across + 1.5) * (across + 1.5);
    const int firstRow = std::max(target.clipTop, CeilIn(cy + minY - 0.5));
    const int lastRow = std::min(target.clipBottom - 1, FloorIn(cy + maxY - 0.5));
    const std::uint32_t colour = pen.colour;
    // Wholly covered by the ring: within half a pixel less than half the pen of the circle.
    const double fullOuter = radius + hw - 0.5, fullInner = radius - (hw - 0.5);
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = row + 0.5 - cy;
        const double outerSq = outer * outer - y * y;
        if (outerSq < 0) continue;
        const double xo = std::sqrt(outerSq);
        const double xi = inner > 0 && std::fabs(y) < inner ? std::sqrt(inner * inner - y * y) : 0;
        std::uint32_t* line = target.bits + std::ptrdiff_t(row) * target.pixelsPerRow;
        if (row + 2 <= lastRow) {
            // The two sides two rows below are read soon: ask for them now.
            const int left = int(std::clamp(cx - xo, double(target.clipLeft), double(target.clipRight - 1)));
            const int right = int(std::clamp(cx + xo, double(target.clipLeft), double(target.clipRight - 1)));
            __builtin_prefetch(line + 2 * target.pixelsPerRow + left);
            __builtin_prefetch(line + 2 * target.pixelsPerRow + right);
        }
#if defined(__SSE2__)
        // A row far from the arc's ends (or of a circle): the distance from the circle alone, in the
        // wedge, a few pixels at a time; with no hole the two sides are one span.
        if (circle || ((y - p0y) * (y - p0y) > nearEnd && (y - p1y) * (y - p1y) > nearEnd)) {
            for (int side = xi == 0 ? 1 : 0; side < 2; ++side) {
                double from = side == 0 || xi == 0 ? -xo : xi, to = side == 0 ? -xi : xo;
                from = std::max(from, minX), to = std::min(to, maxX);
                const int first = std::max(target.clipLeft, CeilIn(cx + from - 0.5));
                const int last = std::min(target.clipRight - 1, FloorIn(cx + to - 0.5));
                if (first > last) continue;
                const __m128d vy = _mm_set1_pd(y), vFirst = _mm_set1_pd(first + 0.5), vcx = _mm_set1_pd(cx);
                const bool narrow = sweep <= kTurn / 2;
                BlendRun(
                    line, first, last, target.clipLeft, target.clipRight, colour,
                    [&](__m128d k) {
                        const __m128d x = _mm_sub_pd(_mm_add_pd(vFirst, k), vcx);
                        const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(vy, vy)));
                        __m128i a = CoverageBytes(
                            _mm_sub_pd(_mm_set1_pd(across), Abs(_mm_sub_pd(d, _mm_set1_pd(radius)))));
                        if (!circle) {
                            const __m128d fromStart =
                                _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(u0x), vy), _mm_mul_pd(_mm_set1_pd(u0y), x));
                            const __m128d toEnd =
                                _mm_sub_pd(_mm_mul_pd(x, _mm_set1_pd(u1y)), _mm_mul_pd(vy, _mm_set1_pd(u1x)));
                            const __m128d zero = _mm_setzero_pd();
                            const __m128d in0 = _mm_cmpge_pd(fromStart, zero),
                                          in1 = _mm_cmpge_pd(toEnd, zero);
                            const __m128d in = narrow ? _mm_and_pd(in0, in1) : _mm_or_pd(in0, in1);
                            // Two lanes of doubles to the two low lanes of ints.
                            const __m128i mask =
                                _mm_shuffle_epi32(_mm_castpd_si128(in), _MM_SHUFFLE(3, 3, 2, 0));
                            a = _mm_and_si128(a, mask);
                        }
                        return a;
                    },
                    [&](int i) {
                        const double x = i + 0.5 - cx;
                        if (inWedge(x, y))
                            Cover(line + i, colour, across - std::fabs(std::sqrt(x * x + y * y) - radius));
                    });
            }
            continue;
        }
#endif
        const double fullOuterSq = fullOuter * fullOuter - y * y;
        const double fo = hw > 0.5 && fullOuterSq >= 0 ? std::sqrt(fullOuterSq) : -1;
        const double fi =
            fullInner > 0 && std::fabs(y) < fullInner ? std::sqrt(fullInner * fullInner - y * y) : 0;
        for (int side = 0; side < 2; ++side) {
            double from = side == 0 ? -xo : xi, to = side == 0 ? -xi : xo;
            from = std::max(from, minX), to = std::min(to, maxX);
            const int first = std::max(target.clipLeft, CeilIn(cx + from - 0.5));
            const int last = std::min(target.clipRight - 1, FloorIn(cx + to - 0.5));
            // The part of this side's span the ring covers wholly (a little inside, for rounding).
            const double fullFrom = side == 0 ? -fo + 1e-9 : fi + 1e-9,
                         fullTo = side == 0 ? -fi - 1e-9 : fo - 1e-9;
            for (int i = first; i <= last; ++i) {
                const double x = i + 0.5 - cx;
                // With no hole the two spans meet at the centre: each pixel once.
                if (side == 1 && xi == 0 && x < 0) continue;
                if (side == 0 && xi == 0 && x >= 0) continue;
                if (x >= fullFrom && x <= fullTo) {
                    if (circle) {
                        line[i] = colour;
                        continue;
                    }
                    const double e0 = (x - p0x) * (x - p0x) + (y - p0y) * (y - p0y);
                    const double e1 = (x - p1x) * (x - p1x) + (y - p1y) * (y - p1y);
                    if (e0 > nearEnd && e1 > nearEnd) {
                        if (inWedge(x, y)) line[i] = colour;
                        continue;
                    }
                }
                const double d = std::sqrt(x * x + y * y);
                double coverage = across - std::fabs(d - radius);
                const double e0 = (x - p0x) * (x - p0x) + (y - p0y) * (y - p0y);
                const double e1 = (x - p1x) * (x - p1x) + (y - p1y) * (y - p1y);
                if (circle || (e0 > nearEnd && e1 > nearEnd)) {
                    if (!inWedge(x, y)) continue;
                } else if (pen.roundCaps) {
                    if (!inWedge(x, y)) coverage = 0;
                    coverage = std::max({coverage, across - std::sqrt(e0), across - std::sqrt(e1)});
                } else {
                    // Cut square at the end it is near: half a pixel of edge across the end's radius.
                    const double cut = e0 < e1 ? u0x * y - u0y * x : x * u1y - y * u1x;
                    coverage = std::min(coverage, 1.0) * std::clamp(cut + 0.5, 0.0, 1.0);
                }
                Cover(line + i, colour, coverage);
            }
        }
    }
}

void DrawHairSegment(const WideSegmentTarget& target, std::uint32_t colour, double strength, double x1,
                     double y1, double x2, double y2) {
    if (!(strength > 0)) return;
    const int ink = int(std::min(1.0, strength) * 256 + 0.5);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    // Stepped along the major axis: u the major coordinate, v the minor one.
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    double u1 = steep ? y1 : x1, v1 = steep ? x1 : y1, u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;
    if (u2 < u1) std::swap(u1, u2), std::swap(v1, v2);
    const int uLow = steep ? target.clipTop : target.clipLeft;
    const int uHigh = steep ? target.clipBottom : target.clipRight;
    const int vLow = steep ? target.clipLeft : target.clipTop;
    const int vHigh = steep ? target.clipRight : target.clipBottom;
    // Columns whose span [i, i + 1) the segment overlaps, within the clip; a point-like segment still
    // marks its pixel. Past this test the ends that matter lie within the clip, so whole numbers of
    // them are taken without the general floor and ceil.
    if (u1 >= uHigh || (u2 > u1 ? u2 <= uLow : u1 < uLow)) return;
    auto floorOf = [](double x) {
        const int i = int(x);
        return i - (x < i);
    };
    auto ceilOf = [](double x) {
        const int i = int(x);
        return i + (x > i);
    };
    const int first = u1 < uLow ? uLow : floorOf(u1);
    const int last = u2 > u1 ? (u2 >= uHigh ? uHigh - 1 : ceilOf(u2) - 1) : floorOf(u1);
    if (first > last) return;
    const double slope = u2 > u1 ? (v2 - v1) / (u2 - u1) : 0;
    // Steps between neighbours along the line, and from one column to the next.
    const std::ptrdiff_t across = steep ? 1 : target.pixelsPerRow, along = steep ? target.pixelsPerRow : 1;
    // A pixel of the pen's colour stays so whatever is blended into it: in a crowd of lines, most.
    auto put = [colour](std::uint32_t* pixel, int a) {
        if (a <= 0 || *pixel == colour) return;
        *pixel = a >= 255 ? colour : Blend(colour, *pixel, std::uint32_t(a));
    };
    // The minor coordinate at a column's centre (clamped to the segment) in 1/256 pixel, relative to
    // pixel centres.
    auto minorAt = [&](double u) { return (v1 + slope * (std::clamp(u, u1, u2) - u1) - 0.5) * 256; };
    // A column cut by an end of the segment: its ink split by how much of it the segment covers.
    auto endColumn = [&](int i) {
        const double span = u2 > u1 ? std::min(u2, i + 1.0) - std::max(u1, double(i)) : 1;
        const double v = minorAt(i + 0.5);
        if (!(v > -1e9 && v < 1e12)) return;
        const double below = std::floor(v / 256);
        const int j = int(std::clamp(below, -2.0, 2e9));
        const double frac = v / 256 - below;
        const double weights[2] = {(1 - frac) * span, frac * span};
        for (int k = 0; k < 2; ++k) {
            const int m = j + k;
            if (m < vLow || m >= vHigh || !(weights[k] > 0)) continue;
            put(target.bits + std::ptrdiff_t(i) * along + std::ptrdiff_t(m) * across,
                int(std::min(1.0, weights[k]) * ink * 255 / 256 + 0.5));
        }
    };
    // The columns the segment covers whole (from ceil(u1) to floor(u2) - 1) go in one run of fixed
    // point, wherever a clip (a band) cuts them.
    // The fixed point counts from the first whole column, clipped or not, so that a band gets exactly
    // the pixels the whole picture has there.
    int runFrom = last + 1, runTo = last, base = first;
    if (u2 > u1) {
        const int wholeFrom = u1 < uLow ? first : ceilOf(u1);
        const int wholeTo = u2 >= uHigh ? last : floorOf(u2) - 1;
        if (wholeFrom <= wholeTo) runFrom = std::max(wholeFrom, first), runTo = std::min(wholeTo, last);
        base = u1 >= uLow ? wholeFrom : u1 > -1e9 ? ceilOf(u1) : runFrom;
    }
    int i = first;
    for (; i < runFrom && i <= last; ++i)
        endColumn(i);
    if (runFrom <= runTo) {
        double v = minorAt(base + 0.5);
        if (!(v > -1e9 && v < 1e12)) base = runFrom, v = minorAt(base + 0.5);
        if (v > -1e9 && v < 1e12) {
            // Half away from zero, as llround, without the library call.
            auto round = [](double x) { return std::int64_t(x + (x >= 0 ? 0.5 : -0.5)); };
            const std::int64_t step = round(slope * 256 * 256);
            std::int64_t fixed = round(v * 256) + std::int64_t(runFrom - base) * step;
            std::uint32_t* column = target.bits + std::ptrdiff_t(runFrom) * along;
            for (int k = runFrom; k <= runTo; ++k, fixed += step, column += along) {
                const int j = int(fixed >> 16), frac = int((fixed >> 8) & 255);
                if (j >= vLow && j < vHigh) put(column + std::ptrdiff_t(j) * across, (255 - frac) * ink >> 8);
                if (j + 1 >= vLow && j + 1 < vHigh)
                    put(column + std::ptrdiff_t(j + 1) * across, frac * ink >> 8);
            }
        }
        i = runTo + 1;
    }
    for (; i <= last; ++i)
        endColumn(i);
}

void DrawCoverageMask(const WideSegmentTarget& target, std::uint32_t colour, int opacity,
                      const CoverageMask& mask, int x, int y) {
    if (mask.alpha == nullptr || opacity <= 0) return;
    const long left = long(x) + mask.left, top = long(y) + mask.top;
    const long fromX = std::max<long>(left, target.clipLeft),
               toX = std::min<long>(left + mask.width, target.clipRight);
    const long fromY = std::max<long>(top, target.clipTop),
               toY = std::min<long>(top + mask.height, target.clipBottom);
    const std::uint32_t scale = std::uint32_t(std::min(opacity, 255));
    for (long row = fromY; row < toY; ++row) {
        const std::uint8_t* a = mask.alpha + (row - top) * mask.stride - left;
        std::uint32_t* line = target.bits + std::ptrdiff_t(row) * target.pixelsPerRow;
        for (long i = fromX; i < toX; ++i) {
            std::uint32_t coverage = a[i];
            if (coverage == 0) continue;
            if (scale != 255) coverage = (coverage * scale + 127) / 255;
            if (coverage >= 255)
                line[i] = colour;
            else if (coverage > 0)
                line[i] = Blend(colour, line[i], coverage);
        }
    }
}

void DrawConvexPolygon(const WideSegmentTarget& target, std::uint32_t colour, const double* xy, int corners) {
    if (corners < 3 || corners > kMaxConvexCorners) return;
    double low = 1e300, high = -1e300, area = 0;
    for (int i = 0; i < corners; ++i) {
        if (!std::isfinite(xy[2 * i]) || !std::isfinite(xy[2 * i + 1])) return;
        low = std::min(low, xy[2 * i + 1]), high = std::max(high, xy[2 * i + 1]);
        const int j = (i + 1) % corners;
        area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    if (!(std::fabs(area) > 0)) return;
    // Each edge as d(x, y) = a + b x + c y, the distance inside it.
    double a[kMaxConvexCorners], b[kMaxConvexCorners], c[kMaxConvexCorners], inverseB[kMaxConvexCorners];
    int edges = 0;
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        const double ex = xy[2 * j] - xy[2 * i], ey = xy[2 * j + 1] - xy[2 * i + 1];
        const double length = std::hypot(ex, ey);
        if (!(length > 0)) continue;
        // The inward normal: left of the edge for a positive area, right for a negative one.
        const double nx = (area > 0 ? -ey : ey) / length, ny = (area > 0 ? ex : -ex) / length;
        a[edges] = -(nx * xy[2 * i] + ny * xy[2 * i + 1]);
        b[edges] = nx;
        c[edges] = ny;
        inverseB[edges] = nx != 0 ? 1 / nx : 0;
        ++edges;
    }
    if (edges < 3) return;
    const int firstRow = std::max(target.clipTop, CeilIn(low - 0.5 - 0.5));
    const int lastRow = std::min(target.clipBottom - 1, FloorIn(high + 0.5 - 0.5));
    for (int row = firstRow; row <= lastRow; ++row) {
        const double cy = row + 0.5;
        double from = -1e300, to = 1e300, fullFrom = -1e300, fullTo = 1e300;
        double rowA[kMaxConvexCorners];
        for (int e = 0; e < edges; ++e) {
            rowA[e] = a[e] + c[e] * cy;
            Narrow(rowA[e], b[e], inverseB[e], -0.5, 1e300, &from, &to);
            Narrow(rowA[e], b[e], inverseB[e], 0.5, 1e300, &fullFrom, &fullTo);
        }
        if (!(from <= to)) continue;
        const int first = std::max(target.clipLeft, CeilIn(from - 0.5));
        const int last = std::min(target.clipRight - 1, FloorIn(to - 0.5));
        int fullFirst = last + 1, fullLast = last;
        if (fullFrom <= fullTo) {
            fullFirst = std::max(first, CeilIn(fullFrom - 0.5));
            fullLast = std::min(last, FloorIn(fullTo - 0.5));
        }
        std::uint32_t* line = target.bits + std::ptrdiff_t(row) * target.pixelsPerRow;
        auto edge = [&](int i) {
            const double cx = i + 0.5;
            double d = 1e300;
            for (int e = 0; e < edges; ++e)
                d = std::min(d, rowA[e] + b[e] * cx);
            Cover(line + i, colour, d + 0.5);
        };
        const int leftEnd = std::min(last, fullFirst - 1);
        for (int i = first; i <= leftEnd; ++i)
            edge(i);
        if (fullFirst <= fullLast) std::fill(line + fullFirst, line + fullLast + 1, colour);
        for (int i = std::max(first, std::max(fullLast, leftEnd) + 1); i <= last; ++i)
            edge(i);
    }
}
