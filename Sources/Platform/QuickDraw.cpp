// QuickDraw's raster work: transfer modes over patterns, lines swept by the pen, rectangles, ovals,
// round rectangles, arcs and regions, pens and colours, and rectangle arithmetic. Every shape becomes a
// set of whole pixels first, so each pixel is touched once and XOR drawing is exactly undone by itself.
#include "Platform/QuickDrawInternal.h"

#include <QImage>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <map>

// A pix pat holds just one colour; it is painted through an all-ones pattern, so it acts as a
// solid fill.
struct OpaquePixPat {
    RGBColor colour{0, 0, 0};
};

namespace {

// A transfer mode broken into parts: invert flips the pattern or mask bit before op is applied,
// and grayish halves the foreground toward the background.
struct ModeOp {
    int op; // 0 copy, 1 or, 2 xor, 3 bic
    bool invert;
    bool grayish;
};

// Pattern modes are shifted down by patCopy to the matching source modes, so patXor decodes like
// srcXor. In the source range, the low two bits pick op and bit 2 marks the not-variants.
// transparent acts as or, hilite as xor, and any unknown mode as copy.
ModeOp Decode(SInt16 mode) {
    if (mode >= patCopy && mode <= notPatBic) mode = SInt16(mode - patCopy);
    if (mode >= srcCopy && mode <= notSrcBic) return {mode & 3, (mode & 4) != 0, false};
    switch (mode) {
    case transparent:
        return {1, false, false};
    case grayishTextOr:
        return {1, false, true};
    case hilite:
        return {2, false, false};
    default:
        return {0, false, false};
    }
}

// Applies one pattern or mask bit to one pixel. Copy writes fg or bg, or writes fg on set bits
// only, and bic writes bg on set bits. Xor flips RGB but keeps alpha, so a second pass restores
// the pixel: 0xFF102030 becomes 0xFFEFDFCF and then 0xFF102030 again.
inline void Apply(UInt32& px, bool bit, const ModeOp& m, UInt32 fg, UInt32 bg) {
    if (m.invert) bit = !bit;
    switch (m.op) {
    case 0:
        px = bit ? fg : bg;
        break;
    case 1:
        if (bit) px = fg;
        break;
    case 2:
        if (bit) px ^= 0x00FFFFFF;
        break;
    default:
        if (bit) px = bg;
        break;
    }
}

// Averages each channel, truncating, and forces the result opaque: black and white give
// 0xFF7F7F7F.
UInt32 Blend(UInt32 a, UInt32 b) {
    UInt32 r = (((a >> 16) & 0xFF) + ((b >> 16) & 0xFF)) / 2;
    UInt32 g = (((a >> 8) & 0xFF) + ((b >> 8) & 0xFF)) / 2;
    UInt32 bl = ((a & 0xFF) + (b & 0xFF)) / 2;
    return 0xFF000000u | (r << 16) | (g << 8) | bl;
}

// QRect's right and bottom are inclusive, so the exclusive Rect edges are built from top + height
// and left + width.
Rect BoundsOf(const QRegion& r) {
    QRect b = r.boundingRect();
    return Rect{SInt16(b.top()), SInt16(b.left()), SInt16(b.top() + b.height()),
                SInt16(b.left() + b.width())};
}

// A region from rows of intervals, each row's intervals sorted and merged.
QRegion RegionFromRows(std::map<int, std::vector<std::pair<int, int>>>& rows) {
    QList<QRect> rects;
    for (auto& [y, spans] : rows) {
        std::sort(spans.begin(), spans.end());
        // Every map entry holds at least one half-open span, because callers create rows only by
        // push_back. Spans that touch or overlap merge: (5,8), (0,3), (2,4) sort and become [0,4)
        // and [5,8), two one-pixel-high rectangles.
        int x0 = spans.front().first, x1 = spans.front().second;
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first <= x1) {
                x1 = std::max(x1, spans[i].second);
            } else {
                rects.append(QRect(x0, y, x1 - x0, 1));
                x0 = spans[i].first;
                x1 = spans[i].second;
            }
        }
        rects.append(QRect(x0, y, x1 - x0, 1));
    }
    QRegion region;
    // The rectangles never overlap, since each covers one row and merged spans are disjoint.
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

// A rectangle with elliptical corners of the given full width and height (an oval when they equal the
// rectangle's size): one interval per row, symmetric about the centre.
QRegion RoundRectRegion(const Rect& r, int ovalWidth, int ovalHeight) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return QRegion();
    // Corner diameters are capped at the rectangle's size, and a diameter of 0 gives square
    // corners.
    double rx = std::min(ovalWidth, w) / 2.0, ry = std::min(ovalHeight, h) / 2.0;
    std::map<int, std::vector<std::pair<int, int>>> rows;
    for (int y = r.top; y < r.bottom; ++y) {
        // d is the distance from this row's pixel centre to the nearer of the top and bottom
        // edges.
        double d = std::min(y + 0.5 - r.top, r.bottom - (y + 0.5));
        double inset = 0;
        // Rows within ry of an edge are pulled in by the ellipse equation. For a 10x10 oval at the
        // origin, row 0 has d = 0.5, t = 0.9 and inset 5 - 5*sqrt(0.19) ≈ 2.82, so its span is
        // [3,7).
        if (ry > 0 && d < ry) {
            double t = (ry - d) / ry;
            inset = rx - rx * std::sqrt(std::max(0.0, 1 - t * t));
        }
        int x0 = int(std::lround(r.left + inset)), x1 = int(std::lround(r.right - inset));
        // Rows narrowed to nothing are dropped, which can leave very flat ovals with missing rows.
        if (x1 > x0) rows[y].push_back({x0, x1});
    }
    if (rows.empty()) return QRegion();
    return RegionFromRows(rows);
}

QRegion OvalRegion(const Rect& r) {
    return RoundRectRegion(r, r.right - r.left, r.bottom - r.top);
}

Rect Inset(const Rect& r, int dh, int dv) {
    return Rect{SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom - dv), SInt16(r.right - dh)};
}

// The wedge from startAngle over arcAngle degrees (0 at 12 o'clock, clockwise), the angles measured
// against the rectangle so that 45 degrees points at its corner.
QRegion WedgeRegion(const Rect& r, int startAngle, int arcAngle) {
    // A sweep of a full turn or more is the whole rectangle; callers intersect it with the oval.
    if (arcAngle >= 360 || arcAngle <= -360) return RegionOfRect(r);
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // The polygon reaches twice the rectangle's size out from the centre, so its edge lies outside
    // the oval and the intersection trims it. Scaling x by width and y by height makes 45 degrees
    // point at the top-right corner.
    double ax = (r.right - r.left) * 2.0, ay = (r.bottom - r.top) * 2.0;
    QPolygon poly;
    poly << QPoint(int(std::lround(cx)), int(std::lround(cy)));
    // There is one vertex every 5 degrees, with at least one step: a 90-degree arc gives 19 arc
    // points plus the centre. A negative arcAngle runs counter-clockwise.
    int steps = std::max(1, std::abs(arcAngle) / 5);
    for (int i = 0; i <= steps; ++i) {
        double a = (startAngle + arcAngle * double(i) / steps) * M_PI / 180.0;
        poly << QPoint(int(std::lround(cx + std::sin(a) * ax)), int(std::lround(cy - std::cos(a) * ay)));
    }
    return QRegion(poly, Qt::WindingFill);
}

struct PenPaint {
    Pattern pattern;
    SInt16 mode;
    RGBColor fg;
};

// A pix-pat pen paints solid: an all-ones pattern with penPixColour as its foreground.
PenPaint PenOf(GrafPtr port) {
    if (port->penIsPixPat)
        return {Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, port->penMode, port->penPixColour};
    return {port->penPat, port->penMode, port->fgColour};
}

// Pen-drawn shapes (frames, paints, lines) are skipped while the pen is hidden.
void PenShape(const QRegion& shape) {
    GrafPtr port = CurrentPort();
    // penHidden is a counter; any positive value suppresses pen drawing.
    if (!port || port->penHidden > 0) return;
    PenPaint p = PenOf(port);
    PaintShape(port, shape, p.pattern, p.mode, p.fg, port->bgColour);
}

// Erasing ignores the pen entirely and draws bkPat in copy mode.
void EraseShape(const QRegion& shape) {
    GrafPtr port = CurrentPort();
    if (port) PaintShape(port, shape, port->bkPat, patCopy, port->fgColour, port->bgColour);
}

// An all-black pattern in patXor flips every pixel of the shape, so inverting twice restores it.
void InvertShape(const QRegion& shape) {
    GrafPtr port = CurrentPort();
    Pattern black;
    GetQDGlobalsBlack(&black);
    if (port) PaintShape(port, shape, black, patXor, port->fgColour, port->bgColour);
}

void FillShape(const QRegion& shape, const Pattern* pattern) {
    GrafPtr port = CurrentPort();
    if (port && pattern) PaintShape(port, shape, *pattern, patCopy, port->fgColour, port->bgColour);
}

QRegion FrameRegion(const QRegion& outer, const QRegion& inner) {
    return outer.subtracted(inner);
}

// The frame is the ring between the shape and the same shape inset by the pen size, with corner
// diameters shrunk by twice the pen so both curves run parallel. A 20x10 rectangle with a 1x1 pen
// gives a one-pixel border. When the inset leaves nothing, the whole shape is painted, and without
// a port the pen counts as 1x1.
QRegion PenFrameOfRoundRect(const Rect& r, int ow, int oh) {
    GrafPtr port = CurrentPort();
    int ph = port ? port->penSize.h : 1, pv = port ? port->penSize.v : 1;
    Rect in = Inset(r, ph, pv);
    QRegion outer = RoundRectRegion(r, ow, oh);
    if (in.right <= in.left || in.bottom <= in.top) return outer;
    return FrameRegion(outer, RoundRectRegion(in, std::max(0, ow - 2 * ph), std::max(0, oh - 2 * pv)));
}

// Any constant not listed, blackColor included, gives black.
void SetColourFromClassic(RGBColor* c, SInt32 classic) {
    switch (classic) {
    case whiteColor:
        *c = {0xFFFF, 0xFFFF, 0xFFFF};
        break;
    case redColor:
        *c = {0xFFFF, 0, 0};
        break;
    case greenColor:
        *c = {0, 0xFFFF, 0};
        break;
    case blueColor:
        *c = {0, 0, 0xFFFF};
        break;
    case cyanColor:
        *c = {0, 0xFFFF, 0xFFFF};
        break;
    case magentaColor:
        *c = {0xFFFF, 0, 0xFFFF};
        break;
    case yellowColor:
        *c = {0xFFFF, 0xFFFF, 0};
        break;
    default:
        *c = {0, 0, 0};
        break;
    }
}

} // namespace

// Raster core.

QRegion RegionOfRect(const Rect& r) {
    // An empty or inverted rectangle gives an empty region; right and bottom are exclusive.
    if (r.right <= r.left || r.bottom <= r.top) return QRegion();
    return QRegion(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Drawing is confined to clip ∩ vis ∩ portRect, all in port coordinates.
QRegion PortDrawableRegion(GrafPtr port) {
    return PlatformRegion(port->clipRgn)
        .intersected(PlatformRegion(port->visRgn))
        .intersected(RegionOfRect(port->portRect));
}

// Each 16-bit channel keeps its high byte. At depth 8 or less, the colour becomes a weighted grey
// rounded by +500: pure red gives (255*299 + 500)/1000 = 76 in all three channels.
UInt32 PortPixel(GrafPtr port, const RGBColor& c) {
    UInt32 r = c.red >> 8, g = c.green >> 8, b = c.blue >> 8;
    if (port->depth <= 8) {
        UInt32 grey = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        r = g = b = grey;
    }
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The pattern is indexed by port coordinates (y & 7, x & 7), so fills stay aligned across calls,
// and bit 7 is the leftmost pixel. Image rows and columns are offset by the portRect origin. QRect
// edges are inclusive, hence <=. Only the bounding rect of the painted area is reported as
// changed.
void PaintShape(GrafPtr port, const QRegion& shape, const Pattern& pattern, SInt16 mode, const RGBColor& fg,
                const RGBColor& bg) {
    QRegion area = shape.intersected(PortDrawableRegion(port));
    if (area.isEmpty()) return;
    ModeOp m = Decode(mode);
    UInt32 fgp = PortPixel(port, fg), bgp = PortPixel(port, bg);
    if (m.grayish) fgp = Blend(fgp, bgp);
    QImage& image = PlatformPortImage(port);
    int ox = port->portRect.left, oy = port->portRect.top;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<UInt32*>(image.scanLine(y - oy));
            UInt8 bits = pattern.pat[y & 7];
            for (int x = r.left(); x <= r.right(); ++x)
                Apply(row[x - ox], (bits >> (7 - (x & 7))) & 1, m, fgp, bgp);
        }
    }
    Rect changed = BoundsOf(area);
    PlatformPortChanged(port, &changed);
}

// The mask must be 32 bits per pixel, because it is read as UInt32 rows. A pixel counts as set at
// alpha 128 or more. Copy mode writes set pixels only; other modes visit every pixel of the mask.
void PaintMask(GrafPtr port, const QImage& mask, const QPoint& origin, SInt16 mode, const RGBColor& fg,
               const RGBColor& bg) {
    QRegion area = QRegion(QRect(origin, mask.size())).intersected(PortDrawableRegion(port));
    if (area.isEmpty()) return;
    ModeOp m = Decode(mode);
    UInt32 fgp = PortPixel(port, fg), bgp = PortPixel(port, bg);
    if (m.grayish) fgp = Blend(fgp, bgp);
    QImage& image = PlatformPortImage(port);
    int ox = port->portRect.left, oy = port->portRect.top;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<UInt32*>(image.scanLine(y - oy));
            auto* mrow = reinterpret_cast<const UInt32*>(mask.constScanLine(y - origin.y()));
            for (int x = r.left(); x <= r.right(); ++x) {
                bool bit = qAlpha(mrow[x - origin.x()]) >= 128;
                // Text draws only its glyphs; copy mode's background is drawn apart by the caller.
                if (bit || m.op != 0) Apply(row[x - ox], bit, m, fgp, bgp);
            }
        }
    }
    Rect changed = BoundsOf(area);
    PlatformPortChanged(port, &changed);
}

// Rectangle and point arithmetic.

void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    // The arguments come as left, top, right, bottom, but Rect is stored top, left, bottom, right.
    if (r) *r = Rect{top, left, bottom, right};
}

void OffsetRect(Rect* r, SInt16 dh, SInt16 dv) {
    if (!r) return;
    // The SInt16 casts wrap silently when a coordinate goes past the 16-bit range.
    r->left = SInt16(r->left + dh);
    r->right = SInt16(r->right + dh);
    r->top = SInt16(r->top + dv);
    r->bottom = SInt16(r->bottom + dv);
}

void InsetRect(Rect* r, SInt16 dh, SInt16 dv) {
    if (!r) return;
    *r = Inset(*r, dh, dv);
    // A negative inset grows the rectangle. A result with no area collapses to the all-zero
    // rectangle.
    if (r->right <= r->left || r->bottom <= r->top) *r = Rect{0, 0, 0, 0};
}

// a and b must not be null; result may be. The intersection is built before anything is written,
// so result may alias a or b.
Boolean SectRect(const Rect* a, const Rect* b, Rect* result) {
    Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
           std::min(a->right, b->right)};
    bool any = r.right > r.left && r.bottom > r.top;
    if (result) *result = any ? r : Rect{0, 0, 0, 0};
    return any;
}

Boolean PtInRect(Point p, const Rect* r) {
    // A null rectangle holds no point; right and bottom edges are exclusive.
    return r && p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}

Boolean EqualRect(const Rect* a, const Rect* b) {
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

Boolean EmptyRect(const Rect* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}

Boolean EqualPt(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

// Pen and colours.

void PenSize(SInt16 width, SInt16 height) {
    // Point is {v, h}, so height goes first.
    if (GrafPtr p = CurrentPort()) p->penSize = Point{height, width};
}

void PenMode(SInt16 mode) {
    if (GrafPtr p = CurrentPort()) p->penMode = mode;
}

void PenPat(const Pattern* pattern) {
    GrafPtr p = CurrentPort();
    if (!p || !pattern) return;
    p->penPat = *pattern;
    p->penIsPixPat = false;
}

void PenNormal() {
    GrafPtr p = CurrentPort();
    if (!p) return;
    p->penSize = Point{1, 1};
    p->penMode = patCopy;
    GetQDGlobalsBlack(&p->penPat);
    p->penIsPixPat = false;
}

void GetPen(Point* location) {
    GrafPtr p = CurrentPort();
    if (location) *location = p ? p->penLoc : Point{0, 0};
}

// Only the pattern pen is captured; SetPenState below always restores a pattern pen, so a pix-pat
// pen is lost over a save and restore.
void GetPenState(PenState* state) {
    GrafPtr p = CurrentPort();
    if (!state || !p) return;
    *state = PenState{p->penLoc, p->penSize, p->penMode, p->penPat};
}

void SetPenState(const PenState* state) {
    GrafPtr p = CurrentPort();
    if (!state || !p) return;
    p->penLoc = state->pnLoc;
    p->penSize = state->pnSize;
    p->penMode = state->pnMode;
    p->penPat = state->pnPat;
    p->penIsPixPat = false;
}

static Pattern* Fill(Pattern* p, UInt8 even, UInt8 odd) {
    if (p)
        for (int i = 0; i < 8; ++i)
            p->pat[i] = (i & 1) ? odd : even;
    return p;
}

Pattern* GetQDGlobalsBlack(Pattern* pattern) {
    return Fill(pattern, 0xFF, 0xFF);
}
Pattern* GetQDGlobalsGray(Pattern* pattern) {
    return Fill(pattern, 0xAA, 0x55);
}

void RGBForeColor(const RGBColor* colour) {
    GrafPtr p = CurrentPort();
    if (p && colour) p->fgColour = *colour;
}

void RGBBackColor(const RGBColor* colour) {
    GrafPtr p = CurrentPort();
    if (p && colour) p->bgColour = *colour;
}

void GetForeColor(RGBColor* colour) {
    GrafPtr p = CurrentPort();
    // Without a port, the foreground reads as black and the background as white.
    if (colour) *colour = p ? p->fgColour : RGBColor{0, 0, 0};
}

void GetBackColor(RGBColor* colour) {
    GrafPtr p = CurrentPort();
    if (colour) *colour = p ? p->bgColour : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

void ForeColor(SInt32 colour) {
    if (GrafPtr p = CurrentPort()) SetColourFromClassic(&p->fgColour, colour);
}

void BackColor(SInt32 colour) {
    if (GrafPtr p = CurrentPort()) SetColourFromClassic(&p->bgColour, colour);
}

// The caller owns the result, which starts black, and frees it with DisposePixPat.
PixPatHandle NewPixPat() {
    return new OpaquePixPat;
}

void DisposePixPat(PixPatHandle pixPat) {
    delete pixPat;
}

void MakeRGBPat(PixPatHandle pixPat, const RGBColor* colour) {
    if (pixPat && colour) pixPat->colour = *colour;
}

void PenPixPat(PixPatHandle pixPat) {
    GrafPtr p = CurrentPort();
    if (!p || !pixPat) return;
    p->penIsPixPat = true;
    p->penPixColour = pixPat->colour;
}

void FillCRect(const Rect* r, PixPatHandle pixPat) {
    GrafPtr p = CurrentPort();
    Pattern black;
    // Fills solid in the pix pat's colour in copy mode, whatever the pen mode and whether the pen
    // is hidden.
    if (p && r && pixPat)
        PaintShape(p, RegionOfRect(*r), *GetQDGlobalsBlack(&black), patCopy, pixPat->colour, p->bgColour);
}

// Lines.

void MoveTo(SInt16 h, SInt16 v) {
    if (GrafPtr p = CurrentPort()) p->penLoc = Point{v, h};
}

// The pen location moves even when nothing is drawn because of a zero pen size or a hidden pen.
void LineTo(SInt16 h, SInt16 v) {
    GrafPtr p = CurrentPort();
    if (!p) return;
    Point from = p->penLoc;
    p->penLoc = Point{v, h};
    int pw = p->penSize.h, ph = p->penSize.v;
    if (pw <= 0 || ph <= 0 || p->penHidden > 0) return;
    // The pen rectangle swept along the line's pixels, both ends included.
    std::map<int, std::vector<std::pair<int, int>>> rows;
    // Bresenham with one error term, stamping the pen rectangle with its top-left on each line
    // pixel, so the pen hangs right of and below the line. From (0,0) to (3,1), err starts at 2
    // and the stamps land at (0,0), (1,0), (2,1) and (3,1).
    int x0 = from.h, y0 = from.v, x1 = h, y1 = v;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        for (int row = y0; row < y0 + ph; ++row)
            rows[row].push_back({x0, x0 + pw});
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    // Overlapping stamps merge row by row, so each pixel is painted once and an XOR line undoes
    // itself.
    PenShape(RegionFromRows(rows));
}

void Line(SInt16 dh, SInt16 dv) {
    GrafPtr p = CurrentPort();
    if (p) LineTo(SInt16(p->penLoc.h + dh), SInt16(p->penLoc.v + dv));
}

// Shapes.

void FrameRect(const Rect* r) {
    if (r) PenShape(PenFrameOfRoundRect(*r, 0, 0));
}

void PaintRect(const Rect* r) {
    if (r) PenShape(RegionOfRect(*r));
}

void EraseRect(const Rect* r) {
    if (r) EraseShape(RegionOfRect(*r));
}

void InvertRect(const Rect* r) {
    if (r) InvertShape(RegionOfRect(*r));
}

void FillRect(const Rect* r, const Pattern* pattern) {
    if (r) FillShape(RegionOfRect(*r), pattern);
}

void FrameOval(const Rect* r) {
    if (r) PenShape(PenFrameOfRoundRect(*r, r->right - r->left, r->bottom - r->top));
}

void PaintOval(const Rect* r) {
    if (r) PenShape(OvalRegion(*r));
}

void FrameRoundRect(const Rect* r, SInt16 ovalWidth, SInt16 ovalHeight) {
    if (r) PenShape(PenFrameOfRoundRect(*r, ovalWidth, ovalHeight));
}

void FrameArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
    // The oval's frame ring cut down to the wedge, so only the arc's stretch of outline is drawn.
    if (r)
        PenShape(PenFrameOfRoundRect(*r, r->right - r->left, r->bottom - r->top) &
                 WedgeRegion(*r, startAngle, arcAngle));
}

void PaintArc(const Rect* r, SInt16 startAngle, SInt16 arcAngle) {
    if (r) PenShape(OvalRegion(*r) & WedgeRegion(*r, startAngle, arcAngle));
}

// Regions drawn.

// Clipping.

void ClipRect(const Rect* r) {
    GrafPtr p = CurrentPort();
    // The rectangle is written into the port's existing clip region rather than a new one.
    if (p && r) RectRgn(p->clipRgn, r);
}

void SetClip(RgnHandle region) {
    GrafPtr p = CurrentPort();
    // The region is copied, so the caller keeps ownership of the one it passed.
    if (p && region) CopyRgn(region, p->clipRgn);
}

void GetClip(RgnHandle region) {
    GrafPtr p = CurrentPort();
    // Copies the clip into the caller's region, which must already exist.
    if (p && region) CopyRgn(p->clipRgn, region);
}
