// HPGL export: the output layer (buffer, terminator, numbers), the element writers the element
// drawing calls while the plot pass runs (clipping, emulated line types, arcs, ellipses, labels), and
// the eight pen passes of an export.
#include "Exchange/HpglWriter.h"
#include "Exchange/HpglCharacterSets.h"

#include "Files/OpenSaveDispatch.h"
#include "Files/SafeWrite.h"
#include "Interface/DialogHooks.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/PascalBytes.h"
#include "View/AreaDrawing.h"
#include "View/DimensionDrawing.h"
#include "View/ElementDrawing.h"
#include "View/PolylineDrawing.h"
#include "View/SymbolDrawing.h"
#include "View/TextDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace {

constexpr SInt16 kWritingHPGLItem = 102;
constexpr SInt16 kBeyondReachOneMessage = 152; // One element lies ... beyond the plotter's reach ...
constexpr SInt16 kBeyondReachMessage = 153;    // # elements lie ... beyond the plotter's reach ...
constexpr Float64 kPlotterUnitsPerMm = 40.0;
// The plotter's reach from its origin in each dialect; what lies beyond is left out.
constexpr Float64 kStandardLimit = 32000.0;
constexpr Float64 kAlternativeLimit = 1073741823.0; // 2^30 - 1, the dialect's largest integer
constexpr Float64 kPi = 3.14159265358979323846;
// Far beyond any plotter; keeps the alternative dialect's unclamped numbers integers.
constexpr Float64 kNumberLimit = 2e9;
// The chords of one ellipse, at most.
constexpr int kMaxEllipseChords = 100000;

bool Inside(Float64 x, Float64 y, Float64 l, Float64 b, Float64 r, Float64 t) {
    return x >= l && x <= r && y >= b && y <= t;
}

bool Inside(Float64 x, Float64 y, const HPGLWriter::Box& b) {
    return Inside(x, y, b.left, b.bottom, b.right, b.top);
}

// The part of the segment within the box, borders included, as the parameters t0 <= t1 along it
// (Liang-Barsky: the same ends the border intersections give); false when none is.
bool ClipSegment(const HPGLWriter::Box& box, Float64 x1, Float64 y1, Float64 x2, Float64 y2, Float64* t0,
                 Float64* t1) {
    Float64 dx = x2 - x1, dy = y2 - y1;
    const Float64 p[4] = {-dx, dx, -dy, dy};
    const Float64 q[4] = {x1 - box.left, box.right - x1, y1 - box.bottom, box.top - y1};
    *t0 = 0, *t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i]) || !std::isfinite(q[i])) return false;
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        Float64 t = q[i] / p[i];
        if (p[i] < 0)
            *t0 = std::max(*t0, t);
        else
            *t1 = std::min(*t1, t);
    }
    return *t0 <= *t1;
}

using ArcPieces = std::vector<std::pair<Float64, Float64>>; // start and sweep, degrees

// The pieces of the arc within the box. A circle wholly inside is one piece, one wholly outside none;
// otherwise the circle is cut at its crossings of the borders (those within the box enlarged by 1 %,
// so that a corner is not lost to rounding) and the pieces whose middle lies inside are kept.
void ArcPiecesIn(const HPGLWriter::Box& box, Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 sweep,
                 ArcPieces* out) {
    if (cx + r < box.left || cx - r > box.right || cy + r < box.bottom || cy - r > box.top) return;
    if (cx - r >= box.left && cx + r <= box.right && cy - r >= box.bottom && cy + r <= box.top) {
        out->emplace_back(start, sweep);
        return;
    }
    // The border crossings, by angle; crossings that coincide (a corner) count once.
    Float64 mx = (box.right - box.left) * 0.01, my = (box.top - box.bottom) * 0.01;
    std::vector<Float64> angles;
    auto add = [&](Float64 x, Float64 y) {
        if (x < box.left - mx || x > box.right + mx || y < box.bottom - my || y > box.top + my) return;
        Float64 a = std::atan2(y - cy, x - cx) * 180 / kPi;
        if (a < 0) a += 360;
        if (a >= 360) a -= 360;
        angles.push_back(a);
    };
    for (Float64 x : {box.left, box.right}) {
        Float64 d = r * r - (x - cx) * (x - cx);
        if (std::fabs(d) < 1e-6)
            add(x, cy);
        else if (d > 0)
            add(x, cy + std::sqrt(d)), add(x, cy - std::sqrt(d));
    }
    for (Float64 y : {box.bottom, box.top}) {
        Float64 d = r * r - (y - cy) * (y - cy);
        if (std::fabs(d) < 1e-6)
            add(cx, y);
        else if (d > 0)
            add(cx + std::sqrt(d), y), add(cx - std::sqrt(d), y);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<Float64> points;
    for (Float64 a : angles)
        if (points.empty() || a - points.back() > 1e-9) points.push_back(a);
    if (points.size() > 1 && points.front() + 360 - points.back() <= 1e-9) points.pop_back();
    if (points.size() < 2) return;
    // Each piece between neighbouring crossings lies wholly inside or outside: its middle tells.
    Float64 tol = 1e-9 * std::max({1.0, std::fabs(box.left), std::fabs(box.right), std::fabs(box.bottom),
                                   std::fabs(box.top)});
    Float64 a0 = std::fmod(start, 360.0);
    if (a0 < 0) a0 += 360;
    for (size_t i = 0; i < points.size(); ++i) {
        Float64 from = points[i], to = i + 1 < points.size() ? points[i + 1] : points[0] + 360;
        Float64 mid = (from + to) / 2 * kPi / 180;
        if (!Inside(cx + r * std::cos(mid), cy + r * std::sin(mid), box.left - tol, box.bottom - tol,
                    box.right + tol, box.top + tol))
            continue;
        if (sweep >= 360) {
            out->emplace_back(from, to - from);
            continue;
        }
        // The part of the arc within the piece.
        for (Float64 shift : {-360.0, 0.0, 360.0}) {
            Float64 a = std::max(a0, from + shift), b = std::min(a0 + sweep, to + shift);
            if (b - a > 1e-9) out->emplace_back(a, b - a);
        }
    }
}

Float64 TotalSweep(const ArcPieces& pieces) {
    Float64 total = 0;
    for (const auto& piece : pieces)
        total += piece.second;
    return total;
}

} // namespace

long long RoundHPGL(Float64 value) {
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, -kNumberLimit, kNumberLimit);
    return std::llround(value); // halves away from zero
}

HPGLWriter::HPGLWriter(DocWindowRecord* doc, FSIORefNum fork) : doc_(doc), fork_(fork) {
    DocSettings* s = doc->settings;
    buffer_.reserve(kHPGLBufferCapacity);
    scale_ = HPGLPlotScale(s);
    if (!std::isfinite(scale_) || scale_ < 0.0001) scale_ = 1.0;
    left_ = std::min(s->hpglArea[0], s->hpglArea[2]);
    right_ = std::max(s->hpglArea[0], s->hpglArea[2]);
    bottom_ = std::min(s->hpglArea[1], s->hpglArea[3]);
    top_ = std::max(s->hpglArea[1], s->hpglArea[3]);
    bool centred = HPGLCentredOrigin(s) == 1;
    originX_ = centred ? (left_ + right_) / 2 : left_;
    originY_ = centred ? (bottom_ + top_) / 2 : bottom_;
    standard_ = HPGLDialect(s) != 1;
    limit_ = standard_ ? kStandardLimit : kAlternativeLimit;
    area_ = Box{left_, bottom_, right_, top_};
    Float64 reach = ReachMillimetres();
    clip_ = Box{std::max(left_, originX_ - reach), std::max(bottom_, originY_ - reach),
                std::min(right_, originX_ + reach), std::min(top_, originY_ + reach)};
    reachCuts_ = clip_.left != left_ || clip_.bottom != bottom_ || clip_.right != right_ || clip_.top != top_;
    lineTypesOn_ = HPGLPlotterLineTypes(s) != 0;
    terminator_ = standard_ ? ";" : "";
    if (HPGLCarriageReturn(s) == 1) terminator_ += '\r';
    if (HPGLLineFeed(s) == 1) terminator_ += '\n';
    dashFactor_ = HPGLDashFactor(s) / 100.0;
    longDashFactor_ = HPGLLongDashFactor(s) / 100.0;
    charWidth_ = HPGLCharWidth(s) / 100.0;
}

// ---- Output layer ----

void HPGLWriter::Write(std::string_view text) {
    if (text.empty() || buffer_.size() + text.size() >= size_t(kHPGLBufferCapacity)) {
        if (!buffer_.empty() && error == noErr) {
            ByteCount written = 0;
            OSErr err = FSWriteFork(fork_, fsAtMark, 0, buffer_.size(), buffer_.data(), &written);
            if (err == noErr && written != buffer_.size()) err = ioErr;
            error = err;
        }
        buffer_.clear();
    }
    buffer_ += text;
}

void HPGLWriter::EndCommand() {
    Write(terminator_);
}

void HPGLWriter::SelectPen() {
    Write("PU");
    EndCommand();
    Write("SP" + std::to_string(pen));
    EndCommand();
    penSelected_ = true;
    penDown_ = false;
}

void HPGLWriter::LineType(SInt16 type) {
    static const char* const kStandard[] = {"LT", "LT3", "LT4", "LT6", "LT1", "LT2"};
    static const char* const kAlternative[] = {"LT", "LT3", "LT4", "LT7", "LT8", "LT2"};
    if (type >= 1 && type <= 6) Write((standard_ ? kStandard : kAlternative)[type - 1]);
    EndCommand();
}

void HPGLWriter::PageToPlotter(Float64 x, Float64 y, Float64* px, Float64* py) const {
    *px = (x - originX_) * kPlotterUnitsPerMm * scale_;
    *py = (y - originY_) * kPlotterUnitsPerMm * scale_;
}

// Everything written lies within the reach; the limits only keep a rounding error in the dialect's range.
void HPGLWriter::WriteCoord(Float64 plotterUnits) {
    if (std::isfinite(plotterUnits)) plotterUnits = std::clamp(plotterUnits, -limit_, limit_);
    Write(std::to_string(RoundHPGL(plotterUnits)));
}

// "PA" x "," y and the terminator in one piece: the writer's most frequent command.
void HPGLWriter::WritePoint(Float64 x, Float64 y) {
    Float64 px, py;
    PageToPlotter(x, y, &px, &py);
    if (std::isfinite(px)) px = std::clamp(px, -limit_, limit_);
    if (std::isfinite(py)) py = std::clamp(py, -limit_, limit_);
    char buf[64] = {'P', 'A'};
    char* end = std::to_chars(buf + 2, buf + 30, RoundHPGL(px)).ptr;
    *end++ = ',';
    end = std::to_chars(end, buf + 60, RoundHPGL(py)).ptr;
    Write(std::string_view(buf, size_t(end - buf)));
    EndCommand();
}

void HPGLWriter::WriteX(Float64 x) {
    WriteCoord((x - originX_) * kPlotterUnitsPerMm * scale_);
}

void HPGLWriter::WriteY(Float64 y) {
    WriteCoord((y - originY_) * kPlotterUnitsPerMm * scale_);
}

void HPGLWriter::WriteReal(Float64 value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    // No "-0.000": a value that rounds to nothing has no sign.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    Write(text.empty() ? "0" : text);
}

void HPGLWriter::BeginPen(SInt16 newPen) {
    pen = newPen;
    penSelected_ = false;
    penDown_ = false;
}

bool HPGLWriter::TakeBeyondReach() {
    bool beyond = beyondReach_;
    beyondReach_ = false;
    return beyond;
}

Float64 HPGLWriter::ReachMillimetres() const {
    return limit_ / (kPlotterUnitsPerMm * scale_);
}

Float64 HPGLWriter::ScaleThatFits() const {
    Float64 extent = std::max({originX_ - left_, right_ - originX_, originY_ - bottom_, top_ - originY_});
    return extent > 0 ? limit_ / (kPlotterUnitsPerMm * extent) : scale_;
}

// ---- Element writers ----

void HPGLWriter::PlotSegment(DocWindowRecord*, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    if (!penSelected_) SelectPen();
    // Clipped to the area, and within it to the plotter's reach.
    Float64 t0, t1;
    if (!ClipSegment(area_, x1, y1, x2, y2, &t0, &t1)) return;
    if (reachCuts_) {
        Float64 r0, r1;
        bool within = ClipSegment(clip_, x1, y1, x2, y2, &r0, &r1);
        if (!within || r0 > t0 || r1 < t1) beyondReach_ = true;
        if (!within) return;
        t0 = r0, t1 = r1;
    }
    Float64 dx = x2 - x1, dy = y2 - y1;
    Float64 ax = t0 > 0 ? x1 + t0 * dx : x1, ay = t0 > 0 ? y1 + t0 * dy : y1;
    Float64 bx = t1 < 1 ? x1 + t1 * dx : x2, by = t1 < 1 ? y1 + t1 * dy : y2;
    Float64 px, py;
    PageToPlotter(ax, ay, &px, &py);
    long long sx = RoundHPGL(px), sy = RoundHPGL(py);
    if (!penDown_ || sx != lastX_ || sy != lastY_) {
        Write("PU");
        EndCommand();
        WritePoint(ax, ay);
        Write("PD");
        EndCommand();
    }
    WritePoint(bx, by);
    PageToPlotter(bx, by, &px, &py);
    lastX_ = RoundHPGL(px), lastY_ = RoundHPGL(py);
    penDown_ = true;
}

void HPGLWriter::PlotDot(DocWindowRecord*, Float64 x, Float64 y) {
    if (!penSelected_) SelectPen();
    if (!Inside(x, y, area_)) return;
    if (reachCuts_ && !Inside(x, y, clip_)) {
        beyondReach_ = true;
        return;
    }
    Write("PU");
    EndCommand();
    WritePoint(x, y);
    Write("PD");
    EndCommand();
    Write("PU");
    EndCommand();
    penDown_ = false;
}

// The dashes of a pattern along 50 units a period, each handed to piece as [from, to] in units; the
// line or arc runs from 0 to 50 × periods units. Types 2, 5 and 6 of arcs and ellipses take the
// pattern of type 2.
void HPGLWriter::Dashes(SInt16 type, int periods, void (*piece)(void* ctx, Float64 from, Float64 to),
                        void* ctx) {
    Float64 total = 50.0 * periods;
    auto dash = [&](Float64 a, Float64 b) {
        a = std::max(a, 0.0), b = std::min(b, total);
        if (b > a) piece(ctx, a, b);
    };
    Float64 half = type == 3 ? 17 : type == 4 ? 12 : 22;
    for (int k = 0; k <= periods; ++k) {
        Float64 c = 50.0 * k;
        dash(c - half, c + half);
        if (k == periods) break;
        if (type == 3) dash(c + 22, c + 28);
        if (type == 4) dash(c + 17, c + 22), dash(c + 28, c + 33);
    }
}

void HPGLWriter::PlotLine(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                          SInt16 lineType) {
    if (!penSelected_) SelectPen();
    if (lineTypesOn_ || lineType == 1) {
        if (lineType != lineTypeSent_) {
            if (lineTypesOn_) LineType(lineType);
            lineTypeSent_ = lineType;
        }
        PlotSegment(doc, x1, y1, x2, y2);
        return;
    }
    if (lineType < 2 || lineType > 6) return;
    if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
    Float64 length = std::hypot(x2 - x1, y2 - y1);
    if (!std::isfinite(length)) return;
    if (length < 5) {
        PlotSegment(doc, x1, y1, x2, y2);
        return;
    }
    Float64 periodsReal = lineType == 5 ? length / 40 * longDashFactor_ : length / 10 * dashFactor_;
    int n = int(std::clamp(std::floor(periodsReal), 1.0, 1e6));
    Float64 u = length / (50.0 * n);
    Float64 ux = (x2 - x1) / length * u, uy = (y2 - y1) / length * u; // one unit along the line
    auto at = [&](Float64 s, Float64 side, Float64* x, Float64* y) {
        // side > 0 is right of the direction of drawing
        *x = x1 + ux * s + uy * side, *y = y1 + uy * s - ux * side;
    };
    auto seg = [&](Float64 a, Float64 as, Float64 b, Float64 bs) {
        Float64 ax, ay, bx, by;
        at(a, as, &ax, &ay), at(b, bs, &bx, &by);
        PlotSegment(doc, ax, ay, bx, by);
    };
    if (lineType == 5) {
        const Float64 w = 8 / 3.7;
        Float64 runStart = 0;
        for (int k = 0; k < n; ++k) {
            Float64 s = 25 + 50.0 * k - w / 2;
            seg(runStart, 0, s, 0);
            seg(s, 0, s + 0.25 * w, 2);
            seg(s + 0.25 * w, 2, s + 0.75 * w, -2);
            seg(s + 0.75 * w, -2, s + w, 0);
            runStart = s + w;
        }
        seg(runStart, 0, 50.0 * n, 0);
        return;
    }
    if (lineType == 6) {
        int count = 5 * n;
        for (int j = 0; j <= count; ++j) {
            Float64 a = std::max(10.0 * j - 2.5, 0.0), b = std::min(10.0 * j + 2.5, 50.0 * n);
            if (j <= 2)
                seg(b, 0, a, 0); // the first three towards the start
            else
                seg(a, 0, b, 0);
        }
        return;
    }
    struct Ctx {
        decltype(seg)* plot;
    } ctx{&seg};
    Dashes(
        lineType, n, [](void* c, Float64 a, Float64 b) { (*static_cast<Ctx*>(c)->plot)(a, 0, b, 0); }, &ctx);
}

void HPGLWriter::PlotArcChords(Float64 cx, Float64 cy, Float64 r, Float64 from, Float64 to) {
    auto point = [&](Float64 deg, Float64* x, Float64* y) {
        *x = cx + r * std::cos(deg * kPi / 180), *y = cy + r * std::sin(deg * kPi / 180);
    };
    // A partial step to the next whole degree, whole degrees (turned on by one rotation each), and a
    // partial step to the end.
    Float64 first = std::floor(from) + 1, last = std::ceil(to) - 1;
    Float64 px, py, x, y;
    point(from, &px, &py);
    if (first <= last && first < to && last - first < 720) {
        point(first, &x, &y);
        PlotLine(doc_, px, py, x, y, 1);
        const Float64 c = std::cos(kPi / 180), s = std::sin(kPi / 180);
        Float64 dx = x - cx, dy = y - cy;
        for (Float64 d = first + 1; d <= last; d += 1) {
            Float64 ndx = dx * c - dy * s, ndy = dx * s + dy * c;
            dx = ndx, dy = ndy;
            PlotLine(doc_, x, y, cx + dx, cy + dy, 1);
            x = cx + dx, y = cy + dy;
        }
        px = x, py = y;
    }
    point(to, &x, &y);
    PlotLine(doc_, px, py, x, y, 1);
}

void HPGLWriter::PlotArc(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 sweep) {
    Float64 sx = cx + r * std::cos(start * kPi / 180), sy = cy + r * std::sin(start * kPi / 180);
    Float64 psx, psy, pcx, pcy;
    PageToPlotter(sx, sy, &psx, &psy);
    PageToPlotter(cx, cy, &pcx, &pcy);
    // An "AA" whose centre or start the plotter cannot take, or whose arc passes its reach, goes as
    // chords, each clipped to the reach.
    bool chords = std::fabs(psx) >= limit_ || std::fabs(psy) >= limit_ || std::fabs(pcx) >= limit_ ||
                  std::fabs(pcy) >= limit_;
    // The arc's extremes on the axes, at most four (a huge start or sweep never loops for long).
    Float64 a = std::ceil(start / 90) * 90;
    for (int k = 0; k < 4 && !chords && a < start + sweep; ++k, a += 90) {
        Float64 px, py;
        PageToPlotter(cx + r * std::cos(a * kPi / 180), cy + r * std::sin(a * kPi / 180), &px, &py);
        chords = std::fabs(px) > limit_ || std::fabs(py) > limit_;
    }
    if (!chords) {
        Float64 px, py;
        Float64 end = (start + sweep) * kPi / 180;
        PageToPlotter(cx + r * std::cos(end), cy + r * std::sin(end), &px, &py);
        chords = std::fabs(px) > limit_ || std::fabs(py) > limit_;
    }
    if (chords) {
        PlotArcChords(cx, cy, r, start, start + sweep);
        return;
    }
    Write("PU");
    EndCommand();
    Write("PA");
    WriteX(sx);
    Write(",");
    WriteY(sy);
    EndCommand();
    Write("PD");
    EndCommand();
    Write("AA");
    WriteX(cx);
    Write(",");
    WriteY(cy);
    Write(",");
    WriteReal(sweep);
    Write(",");
    // The chord angle follows the radius on paper.
    Float64 chord = std::round(100.0 / (r * scale_));
    Write(std::to_string(int(std::isfinite(chord) ? std::clamp(chord, 1.0, 45.0) : 1.0)));
    EndCommand();
    Write("PU");
    EndCommand();
    penDown_ = false;
}

void HPGLWriter::PlotArcClipped(Float64 cx, Float64 cy, Float64 r, Float64 start, Float64 sweep) {
    if (!(r > 0) || !std::isfinite(r) || !(sweep > 0)) return;
    ArcPieces pieces;
    ArcPiecesIn(clip_, cx, cy, r, start, sweep, &pieces);
    if (reachCuts_) {
        ArcPieces inArea;
        ArcPiecesIn(area_, cx, cy, r, start, sweep, &inArea);
        if (TotalSweep(inArea) - TotalSweep(pieces) > 1e-6) beyondReach_ = true;
    }
    for (const auto& [from, length] : pieces)
        PlotArc(cx, cy, r, from, length);
}

void HPGLWriter::PlotCircle(DocWindowRecord*, Float64 cx, Float64 cy, Float64 r, Float64 startAngle,
                            Float64 endAngle, SInt16 lineType) {
    if (!penSelected_) SelectPen();
    Float64 sweep = startAngle == 0 && endAngle == 360 ? 360
                    : endAngle <= startAngle           ? endAngle + 360 - startAngle
                                                       : endAngle - startAngle;
    if (!std::isfinite(sweep) || !std::isfinite(r)) return;
    if (lineType == 1) {
        PlotArcClipped(cx, cy, r, startAngle, sweep);
        return;
    }
    if (lineType < 2 || lineType > 6) return;
    Float64 length = 2 * kPi * r * sweep / 360;
    Float64 n = std::round(length / 50);
    n = std::max(1.0, std::min({n, std::round(40 * sweep / 360), 1e6}));
    Float64 unit = sweep / (50 * n);
    struct Ctx {
        HPGLWriter* w;
        Float64 cx, cy, r, start, unit;
    } ctx{this, cx, cy, r, startAngle, unit};
    Dashes(
        SInt16(lineType == 3 || lineType == 4 ? lineType : 2), int(n),
        [](void* c, Float64 a, Float64 b) {
            auto* k = static_cast<Ctx*>(c);
            k->w->PlotArcClipped(k->cx, k->cy, k->r, k->start + a * k->unit, (b - a) * k->unit);
        },
        &ctx);
}

void HPGLWriter::PlotEllipse(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 a, Float64 b,
                             Float64 startAngle, Float64 endAngle, Float64 rotation, SInt16 lineType) {
    if (!penSelected_) SelectPen();
    Float64 sweep = startAngle == 0 && endAngle == 360 ? 360
                    : endAngle <= startAngle           ? endAngle + 360 - startAngle
                                                       : endAngle - startAngle;
    if (!std::isfinite(sweep) || lineType < 1 || lineType > 6) return;
    // A small axis (below a quarter millimetre, or none) gets the fewest chords, never NaN.
    Float64 m = std::min(std::fabs(a), std::fabs(b));
    Float64 theta = std::acos(std::clamp(1 - 0.5 / m, -1.0, 1.0));
    Float64 k = theta > 0 ? std::round(kPi / theta * sweep / 360) : kMaxEllipseChords;
    int n = int(std::clamp(10 * k, 2.0, Float64(kMaxEllipseChords)));
    Float64 cr = std::cos(rotation), sr = std::sin(rotation);
    auto chord = [&](Float64 t0, Float64 t1) {
        t0 *= kPi / 180, t1 *= kPi / 180;
        Float64 x0 = cx + a * std::cos(t0) * cr - b * std::sin(t0) * sr;
        Float64 y0 = cy + a * std::cos(t0) * sr + b * std::sin(t0) * cr;
        Float64 x1 = cx + a * std::cos(t1) * cr - b * std::sin(t1) * sr;
        Float64 y1 = cy + a * std::cos(t1) * sr + b * std::sin(t1) * cr;
        PlotLine(doc, x0, y0, x1, y1, 1);
    };
    if (lineType == 1) {
        for (int i = 0; i < n; ++i)
            chord(startAngle + sweep * i / n, startAngle + sweep * (i + 1) / n);
        return;
    }
    Float64 unit = sweep / (50.0 * n);
    struct Ctx {
        decltype(chord)* plot;
        Float64 start, unit;
    } ctx{&chord, startAngle, unit};
    Dashes(
        SInt16(lineType == 3 || lineType == 4 ? lineType : 2), n,
        [](void* c, Float64 a, Float64 b) {
            auto* k = static_cast<Ctx*>(c);
            (*k->plot)(k->start + a * k->unit, k->start + b * k->unit);
        },
        &ctx);
}

void HPGLWriter::PlotText(DocWindowRecord*, Float64 x, Float64 y, ConstStr255Param text, Float64 height,
                          Float64 angle) {
    if (!Inside(x, y, area_)) return;
    if (!Inside(x, y, clip_)) {
        beyondReach_ = true;
        return;
    }
    if (!penSelected_) SelectPen();
    if (standard_) {
        // Roman-8, the set plotters and their viewers draw an 8-bit label in.
        Write("CA" + std::to_string(kHPGLRoman8));
        EndCommand();
    } else {
        Write("LO1");
        EndCommand();
        Write("AD39");
        EndCommand();
    }
    Write("SA");
    EndCommand();
    Float64 h = height * scale_ * 0.1;
    Write("SI");
    WriteReal(charWidth_ * h * 0.5);
    Write(",");
    WriteReal(h);
    EndCommand();
    Float64 rad = angle * kPi / 180;
    Write("DI");
    WriteReal(std::cos(rad), 4);
    Write(",");
    WriteReal(std::sin(rad), 4);
    EndCommand();
    Write("PU");
    EndCommand();
    Write("PA");
    WriteX(x);
    Write(",");
    WriteY(y);
    EndCommand();
    std::string label = "LB";
    std::string bytes = HPGLRoman8FromUTF8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    // The terminator inside a text would end the label and make the rest commands.
    for (char c : bytes)
        if (c != '\3' && (c != 127 || !standard_)) label += c;
    label += '\3';
    Write(label);
    EndCommand();
    penDown_ = false;
}

// ---- The export ----

namespace {

struct Progress {
    SInt32 total = 0, count = 0, lastPercent = 0;
    bool cancelled = false;
    void Tick(SInt16 pen, SInt16 current) {
        if (pen != current) return;
        ++count;
        SInt32 percent = total > 0 ? SInt32(SInt64(count) * 100 / total) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            SetProgressPercent(SInt16(std::min<SInt32>(percent, 100)));
            if (UserCancelled()) cancelled = true;
        }
    }
};

template <typename T> SInt32 CountList(T* head) {
    SInt32 n = 0;
    for (T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        ++n;
    return n;
}

// The elements of which something lay beyond the plotter's reach, each once whatever its passes.
using CutElements = std::unordered_set<const void*>;

void PlotPenPass(DocWindowRecord* doc, HPGLWriter& writer, SInt16 pen, Progress& progress, CutElements& cut) {
    const LayerVisibilitySet* visible = doc->layerVisible;
    auto shown = [&](SInt16 layer) { return visible == nullptr || IsLayerVisible(visible, layer); };
    auto check = [&](const void* e) {
        if (writer.TakeBeyondReach()) cut.insert(e);
    };
    for (LineRecord* e = doc->lineHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen) DrawLineElement(e, doc), check(e);
        progress.Tick(e->pen, pen);
    }
    for (ArcRecord* e = doc->arcHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen) DrawCircleElement(e, doc), check(e);
        progress.Tick(e->pen, pen);
    }
    for (TextRecord* e = doc->textHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen) DrawTextElement(e, doc), check(e);
        progress.Tick(e->pen, pen);
    }
    for (DimensionRecord* e = doc->dimensionHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen) DrawDimension(e, doc), check(e);
        progress.Tick(e->pen, pen);
    }
    // Symbols in every pass; the symbol drawing gives each pass only the elements of its pen.
    for (SymbolInstanceRecord* e = doc->instanceHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer)) DrawSymbolInstance(doc, e, true), check(e);
        progress.Tick(pen, pen);
    }
    for (PolylineRecord* e = doc->polylineHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen) DrawPolylineElement(doc, e), check(e);
        progress.Tick(e->pen, pen);
    }
    // Areas only through their hatch lines.
    for (AreaRecord* e = doc->areaHead->next; e && !progress.cancelled; e = e->next) {
        if (shown(e->layer) && e->pen == pen && e->fillKind < 0)
            FillElementOutline(nullptr, e, doc), check(e);
        progress.Tick(e->pen, pen);
    }
}

// A number for a message: at most three significant digits, rounded down, no trailing zeros.
std::string ScaleText(Float64 value) {
    if (!(value > 0) || !std::isfinite(value)) return "0";
    int decimals = std::clamp(2 - int(std::floor(std::log10(value))), 0, 12);
    Float64 unit = std::pow(10.0, decimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::floor(value * unit * (1 + 1e-12)) / unit);
    std::string text = buf;
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Tells how many elements lay partly or wholly beyond the plotter's reach and what to change.
void ShowBeyondReach(size_t count, Float64 reachMillimetres, Float64 scaleThatFits) {
    Str255 number, reach, scale;
    BytesToPStr(std::to_string(count), number);
    BytesToPStr(reachMillimetres >= 10 ? std::to_string(std::llround(reachMillimetres))
                                       : ScaleText(reachMillimetres),
                reach);
    BytesToPStr(ScaleText(scaleThatFits), scale);
    if (count == 1)
        ShowErrorAlertTexts(kBeyondReachOneMessage, {reach, scale});
    else
        ShowErrorAlertTexts(kBeyondReachMessage, {number, reach, scale});
}

std::string PStr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

} // namespace

OSErr ExportHPGL(DocWindowRecord* doc, const FSRef* file, Boolean showErrors) {
    SInt32 leftOut = 0;
    return ExportHPGL(doc, file, showErrors, &leftOut);
}

OSErr ExportHPGL(DocWindowRecord* doc, const FSRef* file, Boolean showErrors, SInt32* leftOut) {
    *leftOut = 0;
    if (!doc || !file || !doc->settings) return paramErr;
    DocSettings* s = doc->settings;
    for (SInt16* f : {&HPGLDashFactor(s), &HPGLLongDashFactor(s), &HPGLThirdDashFactor(s)})
        if (*f < 1) *f = 100;
    // A label never gets a zero or negative width.
    if (HPGLCharWidth(s) < 1) HPGLCharWidth(s) = 100;

    Progress progress;
    progress.total = CountList(doc->lineHead) + CountList(doc->arcHead) + CountList(doc->textHead) +
                     CountList(doc->dimensionHead) + CountList(doc->polylineHead) + CountList(doc->areaHead) +
                     8 * CountList(doc->instanceHead);
    Str255 title;
    GetAppString(kWritingHPGLItem, title);
    OpenProgress(title);
    DrawingOutputState& out = doc->drawing->output;
    SInt16 savedPlotPen = out.plotPen;
    CutElements cut;
    Float64 reach = 0, scaleThatFits = 0;
    OSErr err = WriteFileSafely(file, [&](FSIORefNum fork) {
        HPGLWriter writer(doc, fork);
        reach = writer.ReachMillimetres(), scaleThatFits = writer.ScaleThatFits();
        if (HPGLInitString(s)[0] > 0) writer.Write(PStr(HPGLInitString(s)));
        BeginPlotPass(doc, &writer);
        // A write that failed ends the passes: the file will not be kept.
        for (SInt16 pen = 1; pen <= 8 && !progress.cancelled && writer.error == noErr; ++pen) {
            writer.BeginPen(pen);
            out.plotPen = pen;
            PlotPenPass(doc, writer, pen, progress, cut);
        }
        EndPlotPass(doc);
        // Also after Command-period: the file ends as a plotter expects.
        writer.Write("PU;SP0;");
        if (HPGLEndString(s)[0] > 0) writer.Write(PStr(HPGLEndString(s)));
        writer.Write(std::string());
        return writer.error;
    });
    out.plotPen = savedPlotPen;
    CloseProgress();
    if (err != noErr && showErrors) ShowOSErrorAlert(err);
    // Written, without what the plotter cannot reach: the user learns how much and what to change.
    if (err == noErr && showErrors && !cut.empty()) ShowBeyondReach(cut.size(), reach, scaleThatFits);
    if (err == noErr) *leftOut = SInt32(cut.size());
    return err;
}

void RegisterHPGLExport() {
    RegisterExporter(kSaveHPGL, static_cast<FormatExporter>(ExportHPGL));
    RegisterExportOptions(kSaveHPGL, [](DocWindowRecord* doc) { gDialogHooks.hpglSettings(doc); });
}
