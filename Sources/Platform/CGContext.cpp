// The CGContext-style context over QPainter: the current path is kept in device space as it is built,
// and painted through the current transform; the graphics state (colours, line, dash, pattern, font)
// is ours and saved with the painter's state. Ports and any paint device share this code; a PDF context
// hands the same paths, in page space, to our PDF writer instead of a painter.
#include "Platform/CGContext.h"
#include "Platform/BandThreads.h"
#include "Platform/FileManager.h"
#include "Platform/Fonts.h"
#include "Platform/Pictures.h"
#include "Platform/PicturesInternal.h"
#include "Platform/PlatformApp.h"
#include "Platform/PdfWriter.h"
#include "Platform/PlatformWindowInternal.h"
#include "Platform/WideSegments.h"
#include "Platform/WideStrokeQueue.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QIODevice>
#include <QImageReader>
#include <QLineF>
#include <QPageSize>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <QPen>
#include <QPicture>
#include <QRegion>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <functional>
#include <unordered_map>
#include <vector>

struct CGPath {
    QPainterPath path;
};

struct CGImage {
    QImage image;
    int refs = 1;
    std::string jpeg; // the file's bytes when it was a JPEG, written to PDF as they are
    int jpegComponents = 0;
};

namespace {

bool gDefaultAntialias = true;
constexpr double kFontBase = kPlatformFontBaseSize;

struct GState {
    QColor stroke{Qt::black};
    QColor fill{Qt::black};
    CGFloat lineWidth = 1;
    CGLineCap cap = kCGLineCapButt;
    CGLineJoin join = kCGLineJoinMiter;
    CGFloat miterLimit = 10;
    std::vector<CGFloat> dash;
    CGFloat dashPhase = 0;
    CGFloat alpha = 1;
    bool patternFill = false;
    Pattern pattern{};
    QColor patternColour;
    CGFloat patternCell = 1;
    SInt16 fontNumber = 0;
    SInt16 fontFace = 0;
    CGFloat fontSize = 12;
    CGTextEncoding encoding = kCGEncodingMacRoman;
    CGTextDrawingMode textMode = kCGTextFill;
    bool antialias = true;
    QTransform ctm; // user space to the base space (y up)
};

Qt::PenCapStyle QtCap(CGLineCap cap) {
    return cap == kCGLineCapRound ? Qt::RoundCap : cap == kCGLineCapSquare ? Qt::SquareCap : Qt::FlatCap;
}
Qt::PenJoinStyle QtJoin(CGLineJoin join) {
    return join == kCGLineJoinRound   ? Qt::RoundJoin
           : join == kCGLineJoinBevel ? Qt::BevelJoin
                                      : Qt::MiterJoin;
}

QTransform ToQ(const CGAffineTransform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}
CGAffineTransform FromQ(const QTransform& t) {
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

// Appends an arc of the circle (angles in radians, counter-clockwise unless clockwise) as cubic
// curves, each point mapped by m; with connect, a line leads from the current point to its start.
void AppendArc(QPainterPath& p, bool connect, double cx, double cy, double r, double a0, double a1,
               bool clockwise, const QTransform& m) {
    const double full = 2 * M_PI;
    double delta = a1 - a0;
    if (!clockwise) {
        if (delta >= full)
            delta = full;
        else if (delta < 0) {
            delta = std::fmod(delta, full);
            if (delta < 0) delta += full;
        }
    } else {
        if (delta <= -full)
            delta = -full;
        else if (delta > 0) {
            delta = std::fmod(delta, full);
            if (delta > 0) delta -= full;
        }
    }
    auto at = [&](double a) { return m.map(QPointF(cx + r * std::cos(a), cy + r * std::sin(a))); };
    if (connect)
        p.lineTo(at(a0));
    else
        p.moveTo(at(a0));
    int n = int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9));
    for (int i = 0; i < n; ++i) {
        double t1 = a0 + delta * i / n, t2 = a0 + delta * (i + 1) / n;
        double k = 4.0 / 3.0 * std::tan((t2 - t1) / 4);
        QPointF c1(cx + r * (std::cos(t1) - k * std::sin(t1)), cy + r * (std::sin(t1) + k * std::cos(t1)));
        QPointF c2(cx + r * (std::cos(t2) + k * std::sin(t2)), cy + r * (std::sin(t2) - k * std::cos(t2)));
        p.cubicTo(m.map(c1), m.map(c2), at(t2));
    }
}

QPainterPath RectPath(const CGRect& r) {
    QPainterPath p;
    p.addRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
    return p;
}

// Texts shaped at the base size by font, face, encoding, hinting and text: a redraw shows the same
// texts again, and shaping is most of what showing them costs. Zoom only scales the glyphs.
struct ShapedText {
    double advance = 0;
    bool shaped = false; // the glyph runs are made when the text is first shown
    QList<QGlyphRun> runs;
    double ascent = 0;
};
constexpr size_t kShapedCacheLimit = 16384;
std::unordered_map<std::string, ShapedText> gShapedTexts;

// Glyph masks of smooth text on ports, made from the glyph's outline at the base size, scaled to the
// size shown (in eighths of a pixel) and placed to a quarter of a pixel: a redraw shows the same
// glyphs again. Larger glyphs than this go to Qt, which draws them as outlines.
constexpr double kMaskSizeSteps = 8;
constexpr double kLargestMaskSize = 400;
constexpr size_t kMaskBytesLimit = 32 << 20;

struct GlyphMask : CoverageMask {
    std::vector<std::uint8_t> bytes;
};

struct GlyphKey {
    QRawFont font;
    quint32 glyph;
    int size;     // eighths of a pixel
    int quarters; // the origin's fraction: x in the low two bits, y in the next two
    bool operator==(const GlyphKey& o) const {
        return glyph == o.glyph && size == o.size && quarters == o.quarters && font == o.font;
    }
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        return qHash(k.font) ^ (size_t(k.glyph) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.size) << 20) ^
               size_t(k.quarters);
    }
};
// Masks are shared with the queues that still have to draw them.
std::unordered_map<GlyphKey, std::shared_ptr<const GlyphMask>, GlyphKeyHash> gGlyphMasks;
size_t gGlyphMaskBytes = 0;
// Outlines at the base size, by font and glyph.
std::unordered_map<GlyphKey, QPainterPath, GlyphKeyHash> gGlyphOutlines;

std::shared_ptr<const GlyphMask> MaskOf(const QRawFont& font, quint32 glyph, double size, int qx, int qy) {
    const GlyphKey key{font, glyph, int(std::lround(size * kMaskSizeSteps)), qx | qy << 2};
    auto found = gGlyphMasks.find(key);
    if (found != gGlyphMasks.end()) return found->second;
    const GlyphKey outlineKey{font, glyph, 0, 0};
    auto outline = gGlyphOutlines.find(outlineKey);
    if (outline == gGlyphOutlines.end()) {
        if (gGlyphOutlines.size() >= 65536) gGlyphOutlines.clear();
        outline = gGlyphOutlines.emplace(outlineKey, font.pathForGlyph(glyph)).first;
    }
    const double scale = font.pixelSize() > 0 ? size / font.pixelSize() : 0;
    const QPainterPath path = QTransform(scale, 0, 0, scale, qx / 4.0, qy / 4.0).map(outline->second);
    auto mask = std::make_shared<GlyphMask>();
    const QRectF box = path.boundingRect();
    if (!path.isEmpty() && box.width() > 0 && box.height() > 0 && std::isfinite(box.width())) {
        // A pixel of antialiasing round the outline.
        mask->left = int(std::floor(box.left())) - 1;
        mask->top = int(std::floor(box.top())) - 1;
        mask->width = int(std::ceil(box.right())) + 1 - mask->left;
        mask->height = int(std::ceil(box.bottom())) + 1 - mask->top;
        QImage image(mask->width, mask->height, QImage::Format_Alpha8);
        if (!image.isNull()) {
            image.fill(0);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-mask->left, -mask->top);
            p.fillPath(path, Qt::black);
            p.end();
            mask->stride = image.bytesPerLine();
            mask->bytes.assign(image.constBits(), image.constBits() + image.sizeInBytes());
            mask->alpha = mask->bytes.data();
        } else {
            mask->width = mask->height = 0;
        }
    }
    if (gGlyphMaskBytes + mask->bytes.size() > kMaskBytesLimit) {
        gGlyphMasks.clear();
        gGlyphMaskBytes = 0;
    }
    gGlyphMaskBytes += mask->bytes.size() + sizeof(GlyphMask);
    gGlyphMasks.emplace(key, mask);
    return mask;
}

QString Decode(const char* bytes, size_t length, CGTextEncoding encoding) {
    if (!bytes) return QString();
    if (encoding == kCGEncodingUTF8) return QString::fromUtf8(bytes, qsizetype(length));
    return PlatformStringFromMacRoman(reinterpret_cast<const UInt8*>(bytes), SInt32(length));
}

// Wide solid strokes an image painter hands to our own rasteriser (Platform/WideSegments.h) rather
// than to Qt's stroker, which builds an outline for each: an opaque pen on a 32-bit image, smooth, a
// transform that scales both ways alike, and a clip of at most one rectangle. Aliased strokes stay
// with Qt, whose pixels the reference pictures hold.
// The same rasteriser draws the one-pixel smooth lines of a stored picture (hairline), where no
// reference picture holds Qt's own pixels.
struct WideRaster {
    WideSegmentTarget target{};
    WideSegmentPen pen{};
    QTransform toDevice;
    bool hairline = false;
};

// The painter's image as our rasterisers' target: a 32-bit image painted over, clipped to at most one
// rectangle; false for anything else.
bool ImageTarget(QPainter& painter, WideSegmentTarget* target) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (image == nullptr ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QTransform kept = painter.worldTransform();
        painter.resetTransform();
        const QRegion region = painter.clipRegion();
        painter.setWorldTransform(kept);
        if (region.rectCount() > 1) return false;
        clip = clip.intersected(region.boundingRect());
    }
    *target = WideSegmentTarget{reinterpret_cast<std::uint32_t*>(image->bits()),
                                image->bytesPerLine() / 4,
                                clip.left(),
                                clip.top(),
                                clip.left() + clip.width(),
                                clip.top() + clip.height()};
    return true;
}

bool PrepareWideRaster(QPainter& painter, const QTransform& toDevice, const QColor& colour, qreal width,
                       Qt::PenCapStyle cap, WideRaster* raster, bool hairline = false) {
    if (!painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1 || colour.alpha() != 255 ||
        (cap != Qt::RoundCap && cap != Qt::FlatCap))
        return false;
    if (toDevice.type() > QTransform::TxScale || std::fabs(toDevice.m11()) != std::fabs(toDevice.m22()))
        return false;
    const qreal deviceWidth = width * std::fabs(toDevice.m11());
    if (!std::isfinite(deviceWidth) || (hairline ? deviceWidth > 1 : !(deviceWidth > 1))) return false;
    if (!ImageTarget(painter, &raster->target)) return false;
    raster->pen = WideSegmentPen{colour.rgba() | 0xFF000000u, deviceWidth / 2, cap == Qt::RoundCap};
    raster->toDevice = toDevice;
    raster->hairline = hairline;
    return true;
}

void DrawWideUserSegment(const WideRaster& raster, const WideSegmentTarget& target, const float* s) {
    const QPointF a = raster.toDevice.map(QPointF(s[0], s[1])), b = raster.toDevice.map(QPointF(s[2], s[3]));
    if (raster.hairline)
        DrawHairSegment(target, raster.pen.colour, raster.pen.halfWidth > 0 ? 2 * raster.pen.halfWidth : 1,
                        a.x(), a.y(), b.x(), b.y());
    else
        DrawWideSegment(target, raster.pen, a.x(), a.y(), b.x(), b.y());
}

} // namespace

// The PDF writer's output: the fork it is given, so the file is written through the descriptor the
// caller opened (no path is opened again); the first failed write is kept for the end to report.
struct ForkSink {
    FSIORefNum fork;
    OSErr error = noErr;
    bool Write(const void* bytes, size_t length) {
        if (error != noErr) return false;
        const char* data = static_cast<const char*>(bytes);
        for (size_t done = 0; done < length;) {
            ByteCount piece = ByteCount(std::min<size_t>(length - done, 1 << 30)), written = 0;
            OSErr err = FSWriteFork(fork, fsAtMark, 0, piece, data + done, &written);
            if (err == noErr && written != piece) err = ioErr;
            if (err != noErr) {
                error = err;
                return false;
            }
            done += piece;
        }
        return true;
    }
};

namespace {
// A large batch the pool's band threads draw while the caller goes on.
struct BandedRun;
struct BandedRunDeleter {
    void operator()(BandedRun* run) const;
};
void SettleBandedRun(BandedRun* run);
} // namespace

struct CGContext {
    QPainter painter;
    std::unique_ptr<ForkSink> output; // outlives the writer that writes into it
    std::unique_ptr<PdfWriter> pdf;
    std::unordered_map<std::string, int> pdfFonts; // a font's key to its id in the writer
    // A character's glyph in a font of the writer (font id above, character below): asked of the font
    // once, not for every text.
    std::unordered_map<std::uint64_t, quint32> pdfGlyphs;
    CGrafPtr port = nullptr;
    QTransform base; // base space (y up, origin bottom-left) to device
    GState gs;
    std::vector<GState> saved;
    QPainterPath path; // device space
    QTransform textMatrix;
    int pages = 0;
    CGRect pageBox{};
    CGContextBeforePaintHook beforePaint = nullptr;
    void* beforePaintUser = nullptr;
    // The circle arc the current path holds alone, in device space (angles in radians), while the path
    // has as many elements as the arc gave it.
    struct LoneArc {
        double cx, cy, radius, start, sweep;
        int elements = -1;
    } loneArc;

    // On vector devices (PDF files, printers) strokes of one pen and transform in a row go out as
    // one path: a file then holds each change of pen once instead of a graphics state per element.
    bool mergeStrokes = false;
    QPainterPath pendingStroke; // user space of pendingTransform
    QPen pendingPen;
    QTransform pendingTransform;
    int pendingElements = 0;

    void FlushStrokes() {
        if (pendingStroke.isEmpty()) return;
        painter.setWorldTransform(pendingTransform);
        painter.setOpacity(1);
        painter.strokePath(pendingStroke, pendingPen);
        pendingStroke = QPainterPath();
        pendingElements = 0;
    }

    // A pending batch of the caller is drawn before anything else touches the painter.
    void CallerBatch() {
        if (!beforePaint) return;
        CGContextBeforePaintHook hook = beforePaint;
        beforePaint = nullptr;
        hook(this, beforePaintUser);
    }

    void Before() {
        FlushStrokes();
        CallerBatch();
        SettleWide();
        SmoothAgain();
    }

    // Aliased batches leave the painter unsmoothed until something else paints: switching the hint is
    // a costly change of the painter's state, and such batches come thousands in a row.
    bool batchAliased = false;
    void SmoothAgain() {
        if (!batchAliased) return;
        painter.setRenderHint(QPainter::Antialiasing, true);
        batchAliased = false;
    }

    // Before a wide stroke joins the queue: what was drawn before it is drawn or queued first.
    void BeforeWide() {
        FlushStrokes();
        CallerBatch();
    }

    // Adds the current path to the merged strokes; false when it cannot join them (fills, dashes,
    // transparency), which are painted at once.
    bool MergeStroke() {
        if (!mergeStrokes || !gs.dash.empty() || gs.alpha < 1 || gs.stroke.alpha() != 255 || path.isEmpty())
            return false;
        const QTransform toDevice = UserToDevice();
        bool invertible = false;
        const QTransform toUser = toDevice.inverted(&invertible);
        if (!invertible) return false;
        CallerBatch();
        constexpr int kMaxPendingElements = 1 << 16;
        if (pendingStroke.isEmpty() || pendingElements > kMaxPendingElements ||
            pendingTransform != toDevice || !SamePendingPen()) {
            FlushStrokes();
            pendingPen = StrokePen();
            pendingTransform = toDevice;
        }
        // Element by element: a mapped copy of each path would cost an allocation per line.
        const int count = path.elementCount();
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            const QPointF p = toUser.map(QPointF(e.x, e.y));
            if (e.type == QPainterPath::MoveToElement) {
                pendingStroke.moveTo(p);
            } else if (e.type == QPainterPath::LineToElement) {
                pendingStroke.lineTo(p);
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
                const QPainterPath::Element& c2 = path.elementAt(i + 1);
                const QPainterPath::Element& end = path.elementAt(i + 2);
                pendingStroke.cubicTo(p, toUser.map(QPointF(c2.x, c2.y)), toUser.map(QPointF(end.x, end.y)));
                i += 2;
            }
        }
        pendingElements += count;
        path = QPainterPath();
        Touched();
        return true;
    }

    // The pending pen is the one the graphics state gives now (solid, since dashes never merge).
    bool SamePendingPen() const {
        return pendingPen.style() == Qt::SolidLine && pendingPen.color() == gs.stroke &&
               pendingPen.widthF() == gs.lineWidth && pendingPen.capStyle() == QtCap(gs.cap) &&
               pendingPen.joinStyle() == QtJoin(gs.join) && pendingPen.miterLimit() == gs.miterLimit;
    }

    QTransform UserToDevice() const { return gs.ctm * base; }

    void Touched() {
        ++touches;
        if (port) PlatformPortChanged(port, nullptr);
    }

    // Wide strokes our own rasteriser drew since anything else was drawn or the pen changed, by their
    // device geometry: one drawn again over itself (copies of a block at one spot) is skipped, so a
    // redraw costs the pixels it covers, not the overlap.
    struct DrawnStroke {
        double geometry[5];
        std::uint32_t generation;
    };
    static constexpr size_t kDrawnStrokes = 4096; // a power of two
    std::vector<DrawnStroke> drawnStrokes;
    std::uint32_t strokeGeneration = 1;
    std::uint64_t touches = 0, touchesAfterWideStroke = ~std::uint64_t(0);
    WideSegmentPen lastWidePen{};
    WideSegmentTarget lastWideTarget{};

    bool DrawnAlready(const WideRaster& raster, const double (&geometry)[5]) {
        const WideSegmentPen& pen = raster.pen;
        const WideSegmentTarget& t = raster.target;
        if (touches != touchesAfterWideStroke || pen.colour != lastWidePen.colour ||
            pen.halfWidth != lastWidePen.halfWidth || pen.roundCaps != lastWidePen.roundCaps ||
            t.bits != lastWideTarget.bits || t.clipLeft != lastWideTarget.clipLeft ||
            t.clipTop != lastWideTarget.clipTop || t.clipRight != lastWideTarget.clipRight ||
            t.clipBottom != lastWideTarget.clipBottom) {
            if (++strokeGeneration == 0) {
                for (DrawnStroke& d : drawnStrokes)
                    d.generation = 0;
                strokeGeneration = 1;
            }
            lastWidePen = pen;
            lastWideTarget = t;
        }
        if (drawnStrokes.empty()) drawnStrokes.assign(kDrawnStrokes, DrawnStroke{});
        std::uint64_t hash = 0x9E3779B97F4A7C15ull;
        for (double g : geometry) {
            std::uint64_t bits;
            std::memcpy(&bits, &g, sizeof bits);
            hash = (hash ^ bits) * 0xBF58476D1CE4E5B9ull;
        }
        DrawnStroke& slot = drawnStrokes[(hash >> 40) & (kDrawnStrokes - 1)];
        if (slot.generation == strokeGeneration && std::memcmp(slot.geometry, geometry, sizeof geometry) == 0)
            return true;
        std::memcpy(slot.geometry, geometry, sizeof geometry);
        slot.generation = strokeGeneration;
        return false;
    }

    void DrawWideSegmentOnce(const WideRaster& raster, double x1, double y1, double x2, double y2) {
        // One direction for both, so a line drawn back over itself is the same stroke.
        const bool back = x2 < x1 || (x2 == x1 && y2 < y1);
        const double geometry[5] = {back ? x2 : x1, back ? y2 : y1, back ? x1 : x2, back ? y1 : y2, 0};
        if (DrawnAlready(raster, geometry)) return;
        if (port == nullptr) {
            DrawWideSegment(raster.target, raster.pen, x1, y1, x2, y2);
            return;
        }
        Queueing();
        wideQueue.AddSegment(raster.target, raster.pen, port->image->height(), x1, y1, x2, y2);
    }

    // Wide strokes into a port wait in the queue until anything else is about to touch its pixels
    // (Before, and the port's own users through PlatformSettlePortStrokes).
    WideStrokeQueue wideQueue;
    // A large batch on the port is drawn by the band threads while the walk goes on, and waited for
    // by the same users; at most one of the two waits at a time.
    std::unique_ptr<BandedRun, BandedRunDeleter> bandedRun;

    void SettleBatch() {
        if (bandedRun) SettleBandedRun(bandedRun.get());
    }

    void Queueing() {
        SettleBatch();
        if (port->queuedStrokes == this) return;
        if (port->queuedStrokes != nullptr) PlatformSettlePortStrokes(port);
        port->queuedStrokes = this;
    }

    void SettleWide() {
        if (port != nullptr && port->queuedStrokes == this) port->queuedStrokes = nullptr;
        SettleBatch();
        wideQueue.Settle();
    }

    // The port's image as our rasterisers' target, asked of the painter again only when the clip may
    // have changed: asking for the clip region costs more than drawing a short line.
    std::uint64_t clipGeneration = 1, targetGeneration = 0;
    bool targetUsable = false;
    WideSegmentTarget target{};
    void ClipChanged() { ++clipGeneration; }
    bool Target(WideSegmentTarget* out) {
        if (targetGeneration != clipGeneration) {
            targetUsable = ImageTarget(painter, &target);
            targetGeneration = clipGeneration;
        }
        *out = target;
        return targetUsable;
    }

    // A wide smooth solid stroke of the graphics state's pen into the port, for the queue; false when our
    // rasteriser does not draw it.
    bool OwnRaster(const QColor& colour, double width, CGLineCap cap, const QTransform& toDevice,
                   WideRaster* raster) {
        if (port == nullptr || pdf || !gs.antialias || gs.alpha != 1 || colour.alpha() != 255 ||
            (cap != kCGLineCapRound && cap != kCGLineCapButt))
            return false;
        if (toDevice.type() > QTransform::TxScale || std::fabs(toDevice.m11()) != std::fabs(toDevice.m22()))
            return false;
        const double deviceWidth = width * std::fabs(toDevice.m11());
        if (!std::isfinite(deviceWidth) || !(deviceWidth > 1) || !Target(&raster->target)) return false;
        raster->pen = WideSegmentPen{colour.rgba() | 0xFF000000u, deviceWidth / 2, cap == kCGLineCapRound};
        raster->toDevice = toDevice;
        raster->hairline = false;
        return true;
    }

    // After a wide stroke: nothing else has been drawn since.
    void WideStrokeDrawn() {
        Touched();
        touchesAfterWideStroke = touches;
    }

    void ApplyHints() {
        batchAliased = false;
        if (!painter.isActive()) return;
        painter.setRenderHint(QPainter::Antialiasing, gs.antialias);
        painter.setRenderHint(QPainter::TextAntialiasing, gs.antialias);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, gs.antialias);
    }

    // The current path in user space, ready to paint with the painter in user space; false when the
    // transform cannot be inverted or there is nothing.
    bool BeginPaint(QPainterPath* userPath, Qt::FillRule rule) {
        bool invertible = false;
        QTransform inv = UserToDevice().inverted(&invertible);
        if (!invertible || path.isEmpty()) return false;
        *userPath = inv.map(path);
        userPath->setFillRule(rule);
        painter.setWorldTransform(UserToDevice());
        painter.setOpacity(gs.alpha);
        return true;
    }

    QPen StrokePen() const {
        QPen pen(gs.stroke);
        pen.setWidthF(gs.lineWidth);
        pen.setCapStyle(QtCap(gs.cap));
        pen.setJoinStyle(QtJoin(gs.join));
        pen.setMiterLimit(gs.miterLimit);
        if (!gs.dash.empty()) {
            // Qt measures dashes in line widths and wants pairs.
            double w = gs.lineWidth > 0 ? gs.lineWidth : 1;
            QList<qreal> pattern;
            for (int rep = 0; rep < (gs.dash.size() % 2 ? 2 : 1); ++rep)
                for (CGFloat d : gs.dash)
                    pattern.append(std::max(d, 1e-6) / w);
            pen.setDashPattern(pattern);
            pen.setDashOffset(gs.dashPhase / w);
        }
        return pen;
    }

    QBrush FillBrush() const {
        if (!gs.patternFill) return QBrush(gs.fill);
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((gs.pattern.pat[y] >> (7 - x)) & 1) tile.setPixelColor(x, y, gs.patternColour);
        QBrush brush(tile);
        // The pattern stays on the device grid whatever the transform.
        brush.setTransform(QTransform::fromScale(gs.patternCell, gs.patternCell) * UserToDevice().inverted());
        return brush;
    }

    // PDF: the path goes to the writer in page space, which merges strokes of one style in a row.
    // The scale of a transform that scales both ways alike (turned or mirrored too), else 0.
    double UniformScale() const {
        const QTransform m = UserToDevice();
        if (m.type() == QTransform::TxProject) return 0;
        const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
        const double s2 = a * a + b * b;
        if (!(s2 > 0) || std::fabs(s2 - (c * c + d * d)) > 1e-9 * s2 || std::fabs(a * c + b * d) > 1e-9 * s2)
            return 0;
        return std::sqrt(s2);
    }
    void PdfStrokeStyle(double scale) {
        pdf->SetStrokeColour(gs.stroke.redF(), gs.stroke.greenF(), gs.stroke.blueF(),
                             gs.stroke.alphaF() * gs.alpha);
        pdf->SetLineWidth(gs.lineWidth * scale);
        pdf->SetLineCap(int(gs.cap));
        pdf->SetLineJoin(int(gs.join));
        pdf->SetMiterLimit(gs.miterLimit);
        double dash[16];
        const size_t count = std::min<size_t>(gs.dash.size(), 16);
        for (size_t i = 0; i < count; ++i)
            dash[i] = gs.dash[i] * scale;
        pdf->SetDash(dash, count, gs.dashPhase * scale);
    }
    void PdfFillStyle() {
        if (gs.patternFill)
            pdf->SetFillPattern8x8(gs.pattern.pat, gs.patternColour.redF(), gs.patternColour.greenF(),
                                   gs.patternColour.blueF(), gs.patternColour.alphaF() * gs.alpha,
                                   gs.patternCell);
        else
            pdf->SetFillColour(gs.fill.redF(), gs.fill.greenF(), gs.fill.blueF(),
                               gs.fill.alphaF() * gs.alpha);
    }
    void PdfPath(const QPainterPath& p) {
        const int count = p.elementCount();
        int start = -1;
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element& e = p.elementAt(i);
            if (e.type == QPainterPath::MoveToElement) {
                pdf->MoveTo(e.x, e.y);
                start = i;
            } else if (e.type == QPainterPath::LineToElement) {
                // Qt keeps no mark of a closed subpath: a last line back to its start closes it, so the
                // corner is joined, not capped.
                const bool last = i + 1 == count || p.elementAt(i + 1).type == QPainterPath::MoveToElement;
                if (last && start >= 0 && i > start + 1 && e.x == p.elementAt(start).x &&
                    e.y == p.elementAt(start).y)
                    pdf->ClosePath();
                else
                    pdf->LineTo(e.x, e.y);
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
                const QPainterPath::Element& c2 = p.elementAt(i + 1);
                const QPainterPath::Element& end = p.elementAt(i + 2);
                pdf->CurveTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
                i += 2;
            }
        }
    }
    void PdfPaint(bool fill, bool eo, bool stroke) {
        Before();
        using Kind = PdfWriter::PaintKind;
        const double scale = UniformScale();
        if (!path.isEmpty()) {
            if (fill) PdfFillStyle();
            if (!stroke || scale > 0) {
                if (stroke) PdfStrokeStyle(scale);
                PdfPath(path);
                pdf->PaintPath(!stroke ? (eo ? Kind::eoFill : Kind::fill)
                               : fill  ? (eo ? Kind::eoFillStroke : Kind::fillStroke)
                                       : Kind::stroke);
            } else {
                // A transform that stretches one way more than the other bends the width: the stroke
                // goes out in user space under it.
                if (fill) {
                    PdfPath(path);
                    pdf->PaintPath(eo ? Kind::eoFill : Kind::fill);
                }
                bool invertible = false;
                const QTransform m = UserToDevice();
                const QTransform toUser = m.inverted(&invertible);
                if (invertible) {
                    PdfStrokeStyle(1);
                    PdfPath(toUser.map(path));
                    const double matrix[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
                    pdf->PaintPathTransformed(Kind::stroke, matrix);
                }
            }
            Touched();
        }
        path = QPainterPath();
    }

    void Paint(bool fill, bool eo, bool stroke) {
        if (pdf) {
            PdfPaint(fill, eo, stroke);
            return;
        }
        if (stroke && !fill && MergeStroke()) return;
        if (stroke && !fill && (StrokeWideSegment() || StrokeWideArc())) return;
        if (fill && !stroke && FillConvex()) return;
        Before();
        QPainterPath p;
        if (BeginPaint(&p, eo ? Qt::OddEvenFill : Qt::WindingFill)) {
            if (fill) painter.fillPath(p, FillBrush());
            if (stroke) painter.strokePath(p, StrokePen());
            Touched();
        }
        path = QPainterPath();
    }

    // A path of separate straight segments (a line, or the dashes of one) stroked solid and wider than
    // a pixel on an image, by our own rasteriser, as the batches draw them; false when it is not such a
    // stroke.
    bool StrokeWideSegment() {
        const int count = path.elementCount();
        if (port == nullptr || pdf || count < 2 || count % 2 != 0 || !gs.dash.empty() || gs.alpha != 1)
            return false;
        for (int i = 0; i < count; i += 2)
            if (path.elementAt(i).type != QPainterPath::MoveToElement ||
                path.elementAt(i + 1).type != QPainterPath::LineToElement)
                return false;
        WideRaster raster;
        if (!OwnRaster(gs.stroke, gs.lineWidth, gs.cap, UserToDevice(), &raster)) return false;
        BeforeWide();
        for (int i = 0; i < count; i += 2) {
            const QPainterPath::Element& from = path.elementAt(i);
            const QPainterPath::Element& to = path.elementAt(i + 1);
            DrawWideSegmentOnce(raster, from.x, from.y, to.x, to.y);
        }
        WideStrokeDrawn();
        path = QPainterPath();
        return true;
    }

    // A fill of one convex polygon, solid and smooth, into a port: queued like the wide strokes (the
    // backgrounds of texts); false when it is not such a fill.
    bool FillConvex() {
        const int count = path.elementCount();
        if (port == nullptr || pdf || gs.patternFill || !gs.antialias || gs.alpha != 1 ||
            gs.fill.alpha() != 255 || count < 3 || count > kMaxConvexCorners + 1 ||
            path.elementAt(0).type != QPainterPath::MoveToElement)
            return false;
        double xy[2 * (kMaxConvexCorners + 1)];
        int corners = 0;
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            if (i > 0 && e.type != QPainterPath::LineToElement) return false;
            xy[2 * corners] = e.x, xy[2 * corners + 1] = e.y;
            ++corners;
        }
        // A closed path ends where it began.
        if (corners > 3 && xy[0] == xy[2 * corners - 2] && xy[1] == xy[2 * corners - 1]) --corners;
        if (corners < 3 || corners > kMaxConvexCorners) return false;
        int turn = 0;
        for (int i = 0; i < corners; ++i) {
            const double* p0 = xy + 2 * i;
            const double* p1 = xy + 2 * ((i + 1) % corners);
            const double* p2 = xy + 2 * ((i + 2) % corners);
            const double cross = (p1[0] - p0[0]) * (p2[1] - p1[1]) - (p1[1] - p0[1]) * (p2[0] - p1[0]);
            const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (sign != 0 && turn != 0 && sign != turn) return false;
            if (sign != 0) turn = sign;
        }
        WideSegmentTarget target;
        if (turn == 0 || !Target(&target)) return false;
        BeforeWide();
        Queueing();
        wideQueue.AddPolygon(target, gs.fill.rgba() | 0xFF000000u, port->image->height(), xy, corners);
        Touched();
        path = QPainterPath();
        return true;
    }

    // The same for a path of one circle arc.
    bool StrokeWideArc() {
        if (port == nullptr || pdf || loneArc.elements != path.elementCount() || !gs.dash.empty() ||
            gs.alpha != 1)
            return false;
        WideRaster raster;
        if (!OwnRaster(gs.stroke, gs.lineWidth, gs.cap, UserToDevice(), &raster)) return false;
        BeforeWide();
        const double geometry[5] = {loneArc.cx, loneArc.cy, loneArc.radius, loneArc.start, loneArc.sweep};
        if (!DrawnAlready(raster, geometry)) {
            Queueing();
            wideQueue.AddArc(raster.target, raster.pen, port->image->height(), loneArc.cx, loneArc.cy,
                             loneArc.radius, loneArc.start, loneArc.sweep);
        }
        WideStrokeDrawn();
        path = QPainterPath();
        loneArc.elements = -1;
        return true;
    }

    void AddUser(const QPainterPath& user) { path.addPath(UserToDevice().map(user)); }

    ShapedText& Shaped(const char* bytes, size_t length) const {
        std::string key;
        key.reserve(length + 8);
        for (int v : {int(gs.fontNumber), int(gs.fontFace), int(gs.encoding), int(gs.antialias)})
            key.push_back(char(v & 0xFF)), key.push_back(char((v >> 8) & 0xFF));
        key.append(bytes, length);
        auto found = gShapedTexts.find(key);
        if (found != gShapedTexts.end()) return found->second;
        if (gShapedTexts.size() >= kShapedCacheLimit) gShapedTexts.clear();
        ShapedText shaped;
        shaped.advance = QFontMetricsF(Font()).horizontalAdvance(Decode(bytes, length, gs.encoding));
        return gShapedTexts.emplace(std::move(key), std::move(shaped)).first->second;
    }

    double BaseAdvance(const char* bytes, size_t length) const { return Shaped(bytes, length).advance; }

    // The glyphs of the text laid out on one line, its baseline at y = 0.
    static void EnsureShaped(ShapedText& shaped, const QString& text, const QFont& font) {
        if (!shaped.shaped) {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            if (line.isValid()) shaped.ascent = line.ascent();
            shaped.runs = layout.glyphRuns();
            shaped.shaped = true;
        }
    }
    void DrawShaped(ShapedText& shaped, const QString& text, const QFont& font) {
        EnsureShaped(shaped, text, font);
        for (const QGlyphRun& run : shaped.runs)
            painter.drawGlyphRun(QPointF(0, -shaped.ascent), run);
    }

    // Smooth filled text on a port, scaled alike both ways, goes into the wide-stroke queue as glyph
    // masks of our own (Qt renders the glyphs of a font at many scales again at every redraw); false
    // when it is not such a text. toDevice maps the layout (y down, at the base size) to the device.
    bool QueueText(ShapedText& shaped, const QString& text, const QFont& font, const QTransform& toDevice) {
        // The two scales may differ in their last bits (a flip into the text space and out again).
        if (port == nullptr || !gs.antialias || gs.textMode != kCGTextFill ||
            toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0) ||
            std::fabs(toDevice.m11() - toDevice.m22()) > 1e-9 * toDevice.m11())
            return false;
        const double size = std::round(kFontBase * toDevice.m11() * kMaskSizeSteps) / kMaskSizeSteps;
        if (!(size >= 1 && size <= kLargestMaskSize)) return false;
        const double opacity = gs.alpha * gs.fill.alphaF();
        if (!(opacity > 0)) return true;
        WideSegmentTarget target;
        if (!Target(&target)) return false;
        BeforeWide();
        EnsureShaped(shaped, text, font);
        Queueing();
        const std::uint32_t colour = gs.fill.rgba() | 0xFF000000u;
        const int alpha = int(std::lround(std::min(1.0, opacity) * 255));
        const int rows = port->image->height();
        for (const QGlyphRun& run : shaped.runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const QPointF at = toDevice.map(QPointF(positions[i].x(), positions[i].y() - shaped.ascent));
                if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::fabs(at.x()) > 1e9 ||
                    std::fabs(at.y()) > 1e9)
                    continue;
                // The glyph's origin to a quarter of a pixel.
                const double qx = std::round(at.x() * 4), qy = std::round(at.y() * 4);
                const int x = int(std::floor(qx / 4)), y = int(std::floor(qy / 4));
                std::shared_ptr<const GlyphMask> mask =
                    MaskOf(font, glyphs[i], size, int(qx - 4.0 * x), int(qy - 4.0 * y));
                if (mask) wideQueue.AddMask(target, colour, alpha, rows, mask, x, y);
            }
        }
        Touched();
        return true;
    }

    QFont Font() const {
        QFont f = PlatformFont(gs.fontNumber, SInt16(kFontBase), gs.fontFace);
        f.setStyleStrategy(gs.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
        return f;
    }
};

void PlatformSettlePortStrokes(CGrafPtr port) {
    if (port != nullptr && port->queuedStrokes != nullptr) port->queuedStrokes->SettleWide();
}

namespace {

CGContext* Begin(CGContext* c, QPaintDevice* device, double height) {
    if (!c->painter.begin(device)) {
        delete c;
        return nullptr;
    }
    c->base = QTransform(1, 0, 0, -1, 0, height);
    QPaintEngine* engine = c->painter.paintEngine();
    c->mergeStrokes = engine && engine->type() == QPaintEngine::Pdf;
    c->gs.antialias = gDefaultAntialias;
    c->ApplyHints();
    return c;
}

} // namespace

const CGAffineTransform CGAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) {
    return {a, b, c, d, tx, ty};
}

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// Contexts.

CGContext* PlatformCreateCGContext(QPaintDevice* device, double, double height) {
    if (!device) return nullptr;
    return Begin(new CGContext, device, height);
}

OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* context) {
    if (!context) return paramErr;
    *context = nullptr;
    if (!IsValidPort(port)) return paramErr;
    auto* c = Begin(new CGContext, port->image.get(), port->portRect.bottom - port->portRect.top);
    if (!c) return memFullErr;
    c->port = port;
    QRegion visible = PlatformRegion(port->visRgn)
                          .intersected(QRegion(port->portRect.left, port->portRect.top,
                                               port->portRect.right - port->portRect.left,
                                               port->portRect.bottom - port->portRect.top));
    c->painter.setClipRegion(visible.translated(-port->portRect.left, -port->portRect.top));
    c->ClipChanged();
    ++port->openContexts;
    *context = c;
    return noErr;
}

OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context) {
    if (!context || !*context) return paramErr;
    if (IsValidPort(port) && (*context)->port == port) --port->openContexts;
    CGContextRelease(*context);
    *context = nullptr;
    return noErr;
}

void QDFlushPortBuffer(CGrafPtr port, RgnHandle) {
    if (!IsValidPort(port)) return;
    PlatformPortChanged(port, nullptr);
    PlatformProcessQtEvents();
}

CGContextRef CGPDFContextCreateWithFork(FSIORefNum fork, const CGRect* mediaBox) {
    if (FSGetForkRef(fork) == nullptr || !mediaBox || !(mediaBox->size.width > 0) ||
        !(mediaBox->size.height > 0) || !std::isfinite(mediaBox->size.width) ||
        !std::isfinite(mediaBox->size.height))
        return nullptr;
    auto c = std::make_unique<CGContext>();
    c->output = std::make_unique<ForkSink>(ForkSink{fork});
    ForkSink* sink = c->output.get();
    c->pdf = std::make_unique<PdfWriter>(
        [sink](const void* bytes, size_t length) { return sink->Write(bytes, length); });
    c->pageBox = *mediaBox;
    // The page's own space is y up from the bottom-left, as ours is.
    c->base = QTransform();
    c->gs.antialias = gDefaultAntialias;
    return c.release();
}

Boolean CGContextIsPDF(CGContextRef context) {
    return context && context->pdf;
}

void CGContextBeginPage(CGContextRef context, const CGRect* mediaBox) {
    if (!context) return;
    if (context->pdf) {
        context->Before();
        if (mediaBox && mediaBox->size.width > 0 && mediaBox->size.height > 0 &&
            std::isfinite(mediaBox->size.width) && std::isfinite(mediaBox->size.height))
            context->pageBox = *mediaBox;
        context->pdf->BeginPage(context->pageBox.size.width, context->pageBox.size.height);
    }
    ++context->pages;
}

void CGContextEndPage(CGContextRef context) {
    if (!context || !context->pdf) return;
    context->Before();
    context->pdf->EndPage();
}

OSStatus CGContextRelease(CGContextRef context) {
    if (!context) return noErr;
    context->Before();
    bool ended = context->pdf ? context->pdf->Finish() : context->painter.end();
    context->Touched();
    OSStatus result = context->output && context->output->error != noErr ? context->output->error
                      : ended                                            ? OSStatus(noErr)
                                                                         : OSStatus(ioErr);
    delete context;
    return result;
}

void CGContextFlush(CGContextRef context) {
    if (context) context->Before();
}

void CGSetDefaultShouldAntialias(Boolean on) {
    gDefaultAntialias = on;
}

void CGContextSetShouldAntialias(CGContextRef context, Boolean on) {
    if (!context) return;
    context->Before();
    context->gs.antialias = on;
    context->ApplyHints();
}

// Graphics state.

void CGContextSaveGState(CGContextRef context) {
    if (!context) return;
    // The painter's state is saved as it stands: merged strokes keep their own transform and pen.
    if (context->pdf) {
        context->Before();
        context->pdf->Save();
    } else {
        context->SmoothAgain();
        context->painter.save();
    }
    context->saved.push_back(context->gs);
}

void CGContextRestoreGState(CGContextRef context) {
    if (!context || context->saved.empty()) return;
    context->Before();
    if (context->pdf)
        context->pdf->Restore();
    else
        context->painter.restore();
    context->ClipChanged();
    context->gs = context->saved.back();
    context->saved.pop_back();
    context->ApplyHints();
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width) {
    if (context) context->gs.lineWidth = std::max<CGFloat>(0, width);
}

void CGContextSetLineCap(CGContextRef context, CGLineCap cap) {
    if (context) context->gs.cap = cap;
}

void CGContextSetLineJoin(CGContextRef context, CGLineJoin join) {
    if (context) context->gs.join = join;
}

void CGContextSetLineDash(CGContextRef context, CGFloat phase, const CGFloat* lengths, size_t count) {
    if (!context) return;
    context->gs.dash.clear();
    context->gs.dashPhase = phase;
    if (!lengths) return;
    CGFloat total = 0;
    for (size_t i = 0; i < count; ++i)
        total += std::max<CGFloat>(0, lengths[i]);
    if (total <= 0) return; // all zero: solid
    for (size_t i = 0; i < count; ++i)
        context->gs.dash.push_back(std::max<CGFloat>(0, lengths[i]));
}

static QColor Colour(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    auto clamp = [](CGFloat v) { return std::clamp<CGFloat>(v, 0, 1); };
    return QColor::fromRgbF(float(clamp(r)), float(clamp(g)), float(clamp(b)), float(clamp(a)));
}

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat r, CGFloat g, CGFloat b, CGFloat alpha) {
    if (context) context->gs.stroke = Colour(r, g, b, alpha);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat r, CGFloat g, CGFloat b, CGFloat alpha) {
    if (!context) return;
    context->gs.fill = Colour(r, g, b, alpha);
    context->gs.patternFill = false;
}

void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha) {
    CGContextSetRGBStrokeColor(context, gray, gray, gray, alpha);
}

void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha) {
    CGContextSetRGBFillColor(context, gray, gray, gray, alpha);
}

void CGContextSetFillPattern8x8(CGContextRef context, const Pattern* pattern, CGFloat r, CGFloat g, CGFloat b,
                                CGFloat alpha, CGFloat cellSize) {
    if (!context || !pattern) return;
    context->gs.patternFill = true;
    context->gs.pattern = *pattern;
    context->gs.patternColour = Colour(r, g, b, alpha);
    context->gs.patternCell = cellSize > 0 ? cellSize : 1;
}

// Transforms.

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty) {
    if (context) context->Before();
    if (context) context->gs.ctm = QTransform::fromTranslate(tx, ty) * context->gs.ctm;
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy) {
    if (context) context->Before();
    if (context) context->gs.ctm = QTransform::fromScale(sx, sy) * context->gs.ctm;
}

void CGContextRotateCTM(CGContextRef context, CGFloat radians) {
    if (context) context->Before();
    if (context) context->gs.ctm = QTransform().rotateRadians(radians) * context->gs.ctm;
}

CGAffineTransform CGContextGetCTM(CGContextRef context) {
    return context ? FromQ(context->gs.ctm) : CGAffineTransformIdentity;
}

// The current path.

void CGContextBeginPath(CGContextRef context) {
    if (context) context->path = QPainterPath();
}

void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y) {
    if (context) context->path.moveTo(context->UserToDevice().map(QPointF(x, y)));
}

void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y) {
    if (context) context->path.lineTo(context->UserToDevice().map(QPointF(x, y)));
}

void CGContextAddArc(CGContextRef context, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, int clockwise) {
    if (!context) return;
    const bool alone = context->path.elementCount() == 0;
    const QTransform m = context->UserToDevice();
    AppendArc(context->path, !alone, x, y, radius, startAngle, endAngle, clockwise != 0, m);
    context->loneArc.elements = -1;
    // A path of this arc alone, under a transform that keeps circles circles, can be stroked by our own
    // rasteriser: its sweep as the curves run, mirrored when the transform mirrors.
    if (!alone || m.type() > QTransform::TxScale || std::fabs(m.m11()) != std::fabs(m.m22()) || !(radius > 0))
        return;
    const double full = 2 * M_PI;
    double sweep = endAngle - startAngle;
    if (!clockwise)
        sweep = sweep >= full ? full : sweep < 0 ? std::fmod(std::fmod(sweep, full) + full, full) : sweep;
    else
        sweep = sweep <= -full ? -full : sweep > 0 ? std::fmod(std::fmod(sweep, full) - full, full) : sweep;
    const bool mirrored = m.m11() * m.m22() < 0;
    const QPointF centre = m.map(QPointF(x, y));
    context->loneArc =
        CGContext::LoneArc{centre.x(),
                           centre.y(),
                           radius * std::fabs(m.m11()),
                           std::atan2(m.m22() * std::sin(startAngle), m.m11() * std::cos(startAngle)),
                           mirrored ? -sweep : sweep,
                           context->path.elementCount()};
}

void CGContextAddRect(CGContextRef context, CGRect rect) {
    if (context) context->AddUser(RectPath(rect));
}

void CGContextClosePath(CGContextRef context) {
    if (context) context->path.closeSubpath();
}

void CGContextAddPath(CGContextRef context, CGPathRef path) {
    if (context && path) context->AddUser(path->path);
}

Boolean CGContextIsPathEmpty(CGContextRef context) {
    return !context || context->path.elementCount() == 0;
}

// Painting.

void CGContextStrokePath(CGContextRef context) {
    if (context) context->Paint(false, false, true);
}

void CGContextFillPath(CGContextRef context) {
    if (context) context->Paint(true, false, false);
}

void CGContextEOFillPath(CGContextRef context) {
    if (context) context->Paint(true, true, false);
}

void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode) {
    if (!context) return;
    bool eo = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
    bool fill = mode != kCGPathStroke;
    bool stroke = mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke;
    context->Paint(fill, eo, stroke);
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
    if (!context) return;
    context->path = QPainterPath();
    context->AddUser(RectPath(rect));
    context->Paint(true, false, false);
}

void CGContextStrokeLineSegments(CGContextRef context, const CGPoint* points, size_t count) {
    if (!context || !points) return;
    context->path = QPainterPath();
    for (size_t i = 0; i + 1 < count; i += 2) {
        CGContextMoveToPoint(context, points[i].x, points[i].y);
        CGContextAddLineToPoint(context, points[i + 1].x, points[i + 1].y);
    }
    context->Paint(false, false, true);
}

namespace {

// A batch this large on a port's image is drawn in horizontal bands on several threads; a wide line
// counts as many thin ones, as Qt strokes it through its general stroker.
constexpr size_t kBandedBatchSize = 20000;
constexpr size_t kWideLineWeight = 16;
// Larger batches of wide segments are drawn in bands at once rather than queued stroke by stroke.
constexpr size_t kMaxQueuedBatch = 1 << 16;
constexpr int kMaxBands = 8; // a band's number fits a byte
constexpr int kMinBandHeight = 32;

// The device rows a batch on the context may be shared out over in bands; none when it is drawn on one
// thread whatever its size.
int BandedRows(const CGContext* context) {
    if (context->port == nullptr || context->pdf) return 0;
    auto* image = dynamic_cast<QImage*>(context->painter.device());
    if (image == nullptr || image->depth() != 32) return 0;
    if (context->painter.compositionMode() != QPainter::CompositionMode_SourceOver) return 0;
    if (context->UserToDevice().type() == QTransform::TxProject) return 0;
    // A clip of a few rows (the strip a scroll brings into view) is drawn on this thread.
    int rows = image->height();
    if (context->painter.hasClipping())
        rows = std::min(
            rows,
            int(std::ceil(
                context->painter.worldTransform().mapRect(context->painter.clipBoundingRect()).height())));
    return rows;
}

int BandCount(const CGContext* context, size_t count) {
    if (count < kBandedBatchSize) return 1;
    const int threads = std::min(BandThreadCount(), kMaxBands);
    return std::max(1, std::min(threads, BandedRows(context) / kMinBandHeight));
}

// Hands a batch's lines and dots (floats, user space) to a painter a chunk at a time, so a batch of
// millions needs no second copy. Qt strokes a wide pen's lines handed over together as one outline,
// which costs more than line by line; each line alone still saves the path and pen of a stroke.
class BatchSink {
  public:
    BatchSink(QPainter& painter, bool eachLine) : painter_(painter), eachLine_(eachLine) {}
    ~BatchSink() { Flush(); }
    void Line(const float* s) {
        lines_[lineCount_++] = QLineF(s[0], s[1], s[2], s[3]);
        if (lineCount_ == kChunk) FlushLines();
    }
    void Dot(const float* d) {
        FlushLines();
        dots_[dotCount_++] = QPointF(d[0], d[1]);
        if (dotCount_ == kChunk) FlushDots();
    }
    void Flush() {
        FlushLines();
        FlushDots();
    }

  private:
    static constexpr int kChunk = 1024;
    void FlushLines() {
        if (lineCount_ == 0) return;
        if (eachLine_) {
            for (int i = 0; i < lineCount_; ++i)
                painter_.drawLine(lines_[i]);
        } else {
            painter_.drawLines(lines_, lineCount_);
        }
        lineCount_ = 0;
    }
    void FlushDots() {
        if (dotCount_ > 0) painter_.drawPoints(dots_, dotCount_);
        dotCount_ = 0;
    }
    // Kept per thread from one batch to the next: zeroing 48 KB for each of the thousands of small
    // batches a redraw hands over cost more than drawing them.
    static QLineF* LineBuffer() {
        static thread_local std::vector<QLineF> buffer(kChunk);
        return buffer.data();
    }
    static QPointF* DotBuffer() {
        static thread_local std::vector<QPointF> buffer(kChunk);
        return buffer.data();
    }
    QPainter& painter_;
    bool eachLine_;
    QLineF* lines_ = LineBuffer();
    QPointF* dots_ = DotBuffer();
    int lineCount_ = 0, dotCount_ = 0;
};

struct Batch {
    const float* segments;
    size_t segmentCount;
    const float* dots;
    size_t dotCount;
};

// What a batch drawn in bands keeps from one batch to the next: each chunk of the batch lists, for every
// band, its segments and dots that reach the band's rows.
struct BandLists {
    struct ChunkLists {
        std::vector<std::vector<std::uint32_t>> segments, dots;
    };
    std::vector<std::vector<std::uint32_t>> counts; // each chunk's segments and dots by device row
    std::vector<ChunkLists> chunks;
    std::vector<int> tops; // each band's first row, and the image's height after the last
    std::vector<std::uint8_t> rowBands;
};

// A batch drawn in bands. Each band's painter has an image of its own over the port's pixels, clipped
// to the band's rows, so the painters write to no common pixel. Every band draws every segment and dot
// that touches its rows, in the batch's order: Qt sets the same pixels of a line or an outline whatever
// the clip, so the picture is the one a single painter draws, and a long line costs no band more than
// its rows. The steps: Count (each chunk of the batch), Split, Sort (each chunk), Draw (each band),
// each step after the one before has ended on every chunk or band.
class BandedBatch {
  public:
    BandedBatch(QPainter& painter, int chunks, int bands, const QPen& pen, bool eachLine, const Batch& batch,
                const WideRaster* raster, BandLists& kept)
        : chunks_(chunks), bands_(bands), pen_(pen), eachLine_(eachLine), batch_(batch), raster_(raster),
          kept_(kept) {
        image_ = static_cast<QImage*>(painter.device());
        toDevice_ = painter.worldTransform();
        painter.resetTransform();
        clipped_ = painter.hasClipping();
        if (clipped_) clip_ = painter.clipRegion();
        painter.setWorldTransform(toDevice_);
        hints_ = painter.renderHints();
        opacity_ = painter.opacity();
        bits_ = const_cast<uchar*>(image_->constBits());
        stride_ = image_->bytesPerLine();
        width_ = image_->width();
        height_ = image_->height();
        format_ = image_->format();
        margin_ = std::max<qreal>(1, pen.widthF()) + 2;
        kept_.counts.resize(size_t(chunks));
        for (std::vector<std::uint32_t>& c : kept_.counts)
            c.assign(size_t(height_), 0);
        if (kept_.chunks.size() < size_t(chunks)) kept_.chunks.resize(size_t(chunks));
        for (int chunk = 0; chunk < chunks; ++chunk) {
            BandLists::ChunkLists& l = kept_.chunks[size_t(chunk)];
            l.segments.resize(size_t(bands));
            l.dots.resize(size_t(bands));
            for (int band = 0; band < bands; ++band)
                l.segments[size_t(band)].clear(), l.dots[size_t(band)].clear();
        }
    }

    // Bands of equal work, not of equal height: the rows are shared out by how many segments and dots
    // have their middle there, so a drawing that fills part of the image still keeps every band busy.
    void Count(int chunk) {
        std::vector<std::uint32_t>& c = kept_.counts[size_t(chunk)];
        auto count = [&](qreal y) {
            if (y >= 0 && y < height_) ++c[size_t(y)];
        };
        for (size_t i = From(batch_.segmentCount, chunk); i < From(batch_.segmentCount, chunk + 1); ++i)
            count((RowOf(batch_.segments + 4 * i) + RowOf(batch_.segments + 4 * i + 2)) / 2);
        for (size_t i = From(batch_.dotCount, chunk); i < From(batch_.dotCount, chunk + 1); ++i)
            count(RowOf(batch_.dots + 2 * i));
    }

    void Split() {
        std::vector<std::uint64_t> rowWork(size_t(height_), 0);
        for (const std::vector<std::uint32_t>& c : kept_.counts)
            for (int row = 0; row < height_; ++row)
                rowWork[size_t(row)] += c[size_t(row)];
        std::uint64_t total = 0;
        for (std::uint64_t w : rowWork)
            total += w;
        std::vector<int>& tops = kept_.tops;
        tops.assign(size_t(bands_) + 1, height_);
        tops[0] = 0;
        if (total == 0) {
            for (int band = 1; band < bands_; ++band)
                tops[size_t(band)] = int(qint64(height_) * band / bands_);
        } else {
            std::uint64_t sum = 0;
            int band = 1;
            for (int row = 0; row < height_ && band < bands_; ++row) {
                sum += rowWork[size_t(row)];
                while (band < bands_ && sum * std::uint64_t(bands_) >= total * std::uint64_t(band))
                    tops[size_t(band++)] = row + 1;
            }
        }
        // A row's band from a table: a division for each end of a million segments costs more than
        // drawing them.
        kept_.rowBands.assign(size_t(std::max(height_, 1)), 0);
        for (int band = 0; band < bands_; ++band)
            std::fill(kept_.rowBands.begin() + tops[size_t(band)],
                      kept_.rowBands.begin() + tops[size_t(band) + 1], std::uint8_t(band));
    }

    void Sort(int chunk) {
        BandLists::ChunkLists& l = kept_.chunks[size_t(chunk)];
        auto note = [&](std::vector<std::vector<std::uint32_t>>& to, std::uint16_t range, size_t i) {
            if (range == kNoBand) return;
            for (int band = range & 0xFF; band <= range >> 8; ++band)
                to[size_t(band)].push_back(std::uint32_t(i));
        };
        for (size_t i = From(batch_.segmentCount, chunk); i < From(batch_.segmentCount, chunk + 1); ++i) {
            const float* s = batch_.segments + 4 * i;
            note(l.segments, BandsOf(RowOf(s), RowOf(s + 2)), i);
        }
        for (size_t i = From(batch_.dotCount, chunk); i < From(batch_.dotCount, chunk + 1); ++i) {
            qreal y = RowOf(batch_.dots + 2 * i);
            note(l.dots, BandsOf(y, y), i);
        }
    }

    // A band reads its lists chunk by chunk, in the batch's order, rather than looking at every segment.
    void Draw(int band) {
        const int top = kept_.tops[size_t(band)], bottom = kept_.tops[size_t(band) + 1];
        QImage whole(bits_, width_, height_, stride_, format_);
        QPainter p(&whole);
        p.setRenderHints(hints_);
        p.setOpacity(opacity_);
        const QRegion rows(0, top, width_, bottom - top);
        p.setClipRegion(clipped_ ? clip_.intersected(rows) : rows);
        p.setWorldTransform(toDevice_);
        p.setPen(pen_);
        p.setBrush(Qt::NoBrush);
        BatchSink sink(p, eachLine_);
        WideSegmentTarget rowsTarget{};
        if (raster_ != nullptr) {
            rowsTarget = raster_->target;
            rowsTarget.clipTop = std::max(rowsTarget.clipTop, top);
            rowsTarget.clipBottom = std::min(rowsTarget.clipBottom, bottom);
        }
        for (int chunk = 0; chunk < chunks_; ++chunk)
            for (std::uint32_t i : kept_.chunks[size_t(chunk)].segments[size_t(band)])
                if (raster_ != nullptr)
                    DrawWideUserSegment(*raster_, rowsTarget, batch_.segments + 4 * i);
                else
                    sink.Line(batch_.segments + 4 * i);
        for (int chunk = 0; chunk < chunks_; ++chunk)
            for (std::uint32_t i : kept_.chunks[size_t(chunk)].dots[size_t(band)])
                sink.Dot(batch_.dots + 2 * i);
    }

  private:
    static constexpr std::uint16_t kNoBand = 0xFFFF;
    size_t From(size_t count, int chunk) const { return count * size_t(chunk) / size_t(chunks_); }
    // Device rows of a user point: the transform is affine, so only its y row is needed.
    qreal RowOf(const float* p) const {
        return toDevice_.m12() * p[0] + toDevice_.m22() * p[1] + toDevice_.dy();
    }
    // The bands a span of device rows touches, first in the low byte and last in the high; none when it
    // lies off the image (or is not a number).
    std::uint16_t BandsOf(qreal y1, qreal y2) const {
        qreal low = std::min(y1, y2) - margin_, high = std::max(y1, y2) + margin_;
        if (!(high >= 0 && low < height_)) return kNoBand;
        int first = kept_.rowBands[size_t(low <= 0 ? 0 : int(low))];
        int last = kept_.rowBands[size_t(high >= height_ - 1 ? height_ - 1 : int(high))];
        return std::uint16_t(first | last << 8);
    }

    int chunks_, bands_;
    QPen pen_;
    bool eachLine_;
    Batch batch_;
    const WideRaster* raster_;
    BandLists& kept_;
    QImage* image_;
    QTransform toDevice_;
    bool clipped_ = false;
    QRegion clip_;
    QPainter::RenderHints hints_;
    qreal opacity_ = 1;
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    QImage::Format format_;
    qreal margin_;
};

// Draws a batch in bands and returns when it is drawn, the caller taking a band.
void DrawBatchInBands(CGContext* context, int bands, const QPen& pen, bool eachLine, const Batch& batch,
                      const WideRaster* raster) {
    static thread_local BandLists kept;
    BandedBatch banded(context->painter, bands, bands, pen, eachLine, batch, raster, kept);
    RunBands(bands, [&banded](int chunk) { banded.Count(chunk); });
    banded.Split();
    RunBands(bands, [&banded](int chunk) { banded.Sort(chunk); });
    RunBands(bands, [&banded](int band) { banded.Draw(band); });
}

// A batch the pool's threads draw in bands while the caller goes on walking: its own copy of the
// segments and dots, its pen and raster, and the lists kept for the next one. The pool's threads count
// and sort it a chunk each, then take bands to draw one by one; there is a band more than threads, so
// that the caller, once it has to wait for the run, takes bands as well. A long line costs every band it
// crosses: more bands than that would cost more in all.
struct BandedRun {
    std::vector<float> segments, dots;
    QPen pen;
    WideRaster raster;
    bool ownRaster = false;
    BandLists kept;
    std::unique_ptr<BandedBatch> banded;
    std::unique_ptr<std::barrier<>> steps;
    int bands = 0;
    std::atomic<bool> sorted{false};
    std::atomic<int> nextBand{0};
    bool running = false;

    void DrawBands() {
        for (int band = nextBand.fetch_add(1); band < bands; band = nextBand.fetch_add(1))
            banded->Draw(band);
    }

    void Chunk(int chunk) {
        banded->Count(chunk);
        steps->arrive_and_wait();
        if (chunk == 0) banded->Split();
        steps->arrive_and_wait();
        banded->Sort(chunk);
        steps->arrive_and_wait();
        if (chunk == 0) {
            sorted.store(true);
            sorted.notify_all();
        }
        DrawBands();
    }

    void Settle() {
        if (!running) return;
        sorted.wait(false);
        DrawBands();
        FinishBands();
        running = false;
        banded.reset();
    }
};

void BandedRunDeleter::operator()(BandedRun* run) const {
    if (run) run->Settle();
    delete run;
}

void SettleBandedRun(BandedRun* run) {
    run->Settle();
}

// Starts a batch on the pool's threads alone and returns at once; false (nothing started) when the
// pool has no thread free. Each chunk waits for the others between steps, so no more chunks than the
// pool has threads.
bool StartBatchInBands(CGContext* context, const QPen& pen, bool eachLine, const Batch& batch,
                       const WideRaster* raster) {
    const int threads = BandThreadCount() - 1;
    const int rows = BandedRows(context);
    const int chunks = std::min(threads, rows / kMinBandHeight);
    if (chunks < 1) return false;
    if (!context->bandedRun) context->bandedRun.reset(new BandedRun);
    BandedRun& run = *context->bandedRun;
    run.segments.assign(batch.segments, batch.segments + 4 * batch.segmentCount);
    run.dots.assign(batch.dots, batch.dots + 2 * batch.dotCount);
    run.pen = pen;
    run.ownRaster = raster != nullptr;
    if (raster) run.raster = *raster;
    run.bands = std::clamp(rows / kMinBandHeight, 1, std::min(threads + 1, kMaxBands));
    const Batch copy{run.segments.data(), batch.segmentCount, run.dots.data(), batch.dotCount};
    run.banded = std::make_unique<BandedBatch>(context->painter, chunks, run.bands, pen, eachLine, copy,
                                               run.ownRaster ? &run.raster : nullptr, run.kept);
    run.steps = std::make_unique<std::barrier<>>(chunks);
    run.sorted.store(false);
    run.nextBand.store(0);
    BandedRun* started = &run;
    run.running = StartBands(chunks, [started](int chunk) { started->Chunk(chunk); });
    if (!run.running) run.banded.reset();
    return run.running;
}

// A batch into the PDF: its segments one stroked path (the writer splits what grows too long), its
// dots squares of the pen's width.
void PdfSegmentBatch(CGContext* context, const CGSegmentPen& pen, size_t segmentCount, const float* segments,
                     size_t dotCount, const float* dots) {
    context->FlushStrokes();
    PdfWriter& w = *context->pdf;
    const QTransform m = context->UserToDevice();
    double scale = context->UniformScale();
    if (!(scale > 0)) scale = std::sqrt(std::fabs(m.determinant()));
    const double alpha = pen.alpha * context->gs.alpha;
    constexpr size_t kChunk = 1024;
    for (size_t i = 0; i < segmentCount; ++i) {
        if (i % kChunk == 0) {
            if (i) w.PaintPath(PdfWriter::PaintKind::stroke);
            w.SetStrokeColour(pen.r, pen.g, pen.b, alpha);
            w.SetLineWidth(std::max<CGFloat>(0, pen.width) * scale);
            w.SetLineCap(int(pen.cap));
            w.SetLineJoin(int(kCGLineJoinRound));
            w.SetDash(nullptr, 0, 0);
        }
        const float* s = segments + 4 * i;
        const QPointF a = m.map(QPointF(s[0], s[1])), b = m.map(QPointF(s[2], s[3]));
        w.MoveTo(a.x(), a.y());
        w.LineTo(b.x(), b.y());
    }
    if (segmentCount) w.PaintPath(PdfWriter::PaintKind::stroke);
    const double half = std::max<CGFloat>(1, pen.width) * scale / 2;
    w.SetFillColour(pen.r, pen.g, pen.b, alpha);
    for (size_t i = 0; i < dotCount; ++i) {
        const QPointF p = m.map(QPointF(dots[2 * i], dots[2 * i + 1]));
        w.Rect(p.x() - half, p.y() - half, 2 * half, 2 * half);
        if (i % kChunk == kChunk - 1 || i + 1 == dotCount) w.PaintPath(PdfWriter::PaintKind::fill);
    }
    context->Touched();
}

} // namespace

void CGContextStrokeSegmentBatch(CGContextRef context, const CGSegmentPen* pen, const float* segments,
                                 size_t segmentCount, const float* dots, size_t dotCount) {
    if (!context || !pen || (segmentCount == 0 && dotCount == 0)) return;
    if (context->pdf) {
        PdfSegmentBatch(context, *pen, segments ? segmentCount : 0, segments, dots ? dotCount : 0, dots);
        return;
    }
    context->FlushStrokes();
    context->SettleBatch();
    // Wide smooth segments into a port join the queue without a word to the painter: a redraw hands over
    // thousands of small batches.
    if (pen->width > 1 && !pen->aliased && dotCount == 0 && segments && segmentCount < kMaxQueuedBatch) {
        WideRaster raster;
        if (context->OwnRaster(Colour(pen->r, pen->g, pen->b, pen->alpha), pen->width, pen->cap,
                               context->UserToDevice(), &raster)) {
            const QTransform& m = raster.toDevice;
            for (size_t i = 0; i < segmentCount; ++i) {
                const float* s = segments + 4 * i;
                context->DrawWideSegmentOnce(raster, m.m11() * s[0] + m.m21() * s[1] + m.dx(),
                                             m.m12() * s[0] + m.m22() * s[1] + m.dy(),
                                             m.m11() * s[2] + m.m21() * s[3] + m.dx(),
                                             m.m12() * s[2] + m.m22() * s[3] + m.dy());
            }
            context->WideStrokeDrawn();
            return;
        }
    }
    QPen qpen(Colour(pen->r, pen->g, pen->b, pen->alpha));
    qpen.setWidthF(std::max<CGFloat>(0, pen->width));
    qpen.setCapStyle(QtCap(pen->cap));
    qpen.setJoinStyle(Qt::RoundJoin);
    QPainter& painter = context->painter;
    painter.setWorldTransform(context->UserToDevice());
    painter.setOpacity(context->gs.alpha);
    painter.setPen(qpen);
    painter.setBrush(Qt::NoBrush);
    const bool aliased = pen->aliased && context->gs.antialias;
    if (aliased != context->batchAliased) {
        painter.setRenderHint(QPainter::Antialiasing, !aliased);
        context->batchAliased = aliased;
    }
    const Batch batch{segments, segments ? segmentCount : 0, dots, dots ? dotCount : 0};
    const bool eachLine = pen->width > 1;
    int bands = BandCount(context, batch.segmentCount * (eachLine ? kWideLineWeight : 1) + batch.dotCount);
    WideRaster raster;
    const bool ownRaster = eachLine ? PrepareWideRaster(painter, painter.worldTransform(), qpen.color(),
                                                        qpen.widthF(), qpen.capStyle(), &raster)
                                    : pen->ownHairlines && !pen->aliased &&
                                          PrepareWideRaster(painter, painter.worldTransform(), qpen.color(),
                                                            qpen.widthF(), Qt::FlatCap, &raster, true);
    const bool queued =
        ownRaster && !raster.hairline && batch.dotCount == 0 && batch.segmentCount < kMaxQueuedBatch;
    if (!queued) context->SettleWide();
    if (bands > 1 && !queued) {
        // Drawn by the pool while the caller goes on; whatever touches the port next waits for it.
        if (pen->drawnLater &&
            StartBatchInBands(context, qpen, eachLine, batch, ownRaster ? &raster : nullptr)) {
            context->port->queuedStrokes = context;
        } else {
            DrawBatchInBands(context, bands, qpen, eachLine, batch, ownRaster ? &raster : nullptr);
        }
    } else if (queued) {
        // Wide segments alone join the strokes drawn around them (the lines and circles of copies of one
        // block at one spot): one lying on another is drawn once.
        for (size_t i = 0; i < batch.segmentCount; ++i) {
            const float* s = batch.segments + 4 * i;
            const QPointF a = raster.toDevice.map(QPointF(s[0], s[1]));
            const QPointF b = raster.toDevice.map(QPointF(s[2], s[3]));
            context->DrawWideSegmentOnce(raster, a.x(), a.y(), b.x(), b.y());
        }
        context->WideStrokeDrawn();
        return;
    } else {
        BatchSink sink(painter, eachLine);
        for (size_t i = 0; i < batch.segmentCount; ++i)
            if (ownRaster)
                DrawWideUserSegment(raster, raster.target, batch.segments + 4 * i);
            else
                sink.Line(batch.segments + 4 * i);
        for (size_t i = 0; i < batch.dotCount; ++i)
            sink.Dot(batch.dots + 2 * i);
    }
    context->Touched();
}

void CGContextSetBeforePaintHook(CGContextRef context, CGContextBeforePaintHook hook, void* user) {
    if (!context) return;
    context->beforePaint = hook;
    context->beforePaintUser = user;
}

// Clipping.

static void ClipWith(CGContextRef context, Qt::FillRule rule) {
    context->Before();
    if (context->pdf) {
        if (!context->path.isEmpty()) {
            context->PdfPath(context->path);
            context->pdf->PaintPath(rule == Qt::OddEvenFill ? PdfWriter::PaintKind::eoClip
                                                            : PdfWriter::PaintKind::clip);
        }
        context->path = QPainterPath();
        return;
    }
    QPainterPath p;
    if (context->BeginPaint(&p, rule)) context->painter.setClipPath(p, Qt::IntersectClip);
    context->ClipChanged();
    context->path = QPainterPath();
}

void CGContextEOClip(CGContextRef context) {
    if (context) ClipWith(context, Qt::OddEvenFill);
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
    if (!context) return;
    QPainterPath kept = context->path;
    context->path = QPainterPath();
    context->AddUser(RectPath(rect));
    ClipWith(context, Qt::WindingFill);
    context->path = kept;
}

// Path objects.

CGMutablePathRef CGPathCreateMutable() {
    return new CGPath;
}

void CGPathRelease(CGPathRef path) {
    delete path;
}

static QTransform Of(const CGAffineTransform* m) {
    return m ? ToQ(*m) : QTransform();
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path) path->path.moveTo(Of(m).map(QPointF(x, y)));
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path) path->path.lineTo(Of(m).map(QPointF(x, y)));
}

void CGPathCloseSubpath(CGMutablePathRef path) {
    if (path) path->path.closeSubpath();
}

bool CGPathIsEmpty(CGPathRef path) {
    return !path || path->path.elementCount() == 0;
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
    if (CGPathIsEmpty(path)) return CGRectMake(0, 0, 0, 0);
    QRectF b = path->path.controlPointRect();
    return CGRectMake(b.x(), b.y(), b.width(), b.height());
}

// Images.

// The number of colour components a JPEG file's frame header gives, 0 when none is found.
static int JpegComponents(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype at = 2; at + 9 < n;) {
        if (b[at] != 0xFF) return 0;
        const int marker = b[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return b[at + 9];
        at += 2 + (b[at + 2] << 8 | b[at + 3]);
    }
    return 0;
}

static CGImageRef LoadImage(const char* utf8Path, const char* format) {
    if (!utf8Path) return nullptr;
    QImageReader reader(QString::fromUtf8(utf8Path), format);
    const QByteArray kind = reader.format(); // known before the read, forgotten after it
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    auto* result = new CGImage{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1};
    if (kind == "jpeg") {
        // Grey and RGB JPEGs go into PDF files as they are: no second loss, and smaller.
        QFile file(QString::fromUtf8(utf8Path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            const int components = JpegComponents(bytes);
            if (components == 1 || components == 3) {
                result->jpeg.assign(bytes.constData(), size_t(bytes.size()));
                result->jpegComponents = components;
            }
        }
    }
    return result;
}

CGImageRef CreatePNGImageFromFile(const char* utf8Path) {
    return LoadImage(utf8Path, "png");
}

CGImageRef CGImageCreateWithFile(const char* utf8Path) {
    return LoadImage(utf8Path, nullptr);
}

void CGImageRelease(CGImageRef image) {
    if (image && --image->refs == 0) delete image;
}

size_t CGImageGetWidth(CGImageRef image) {
    return image ? size_t(image->image.width()) : 0;
}

size_t CGImageGetHeight(CGImageRef image) {
    return image ? size_t(image->image.height()) : 0;
}

void CGImageGetResolution(CGImageRef image, CGFloat* dpiX, CGFloat* dpiY) {
    auto dpi = [](int dotsPerMeter) { return dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 72.0; };
    if (dpiX) *dpiX = image ? dpi(image->image.dotsPerMeterX()) : 72;
    if (dpiY) *dpiY = image ? dpi(image->image.dotsPerMeterY()) : 72;
}

CGImageRef CGImageCreateWithARGBBytes(const UInt8* bytes, size_t byteCount, size_t width, size_t height,
                                      size_t bytesPerRow) {
    if (!bytes || width == 0 || height == 0 || width > 32767 || height > 32767 || bytesPerRow < width * 4 ||
        byteCount / bytesPerRow < height)
        return nullptr;
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) return nullptr;
    for (size_t row = 0; row < height; ++row) {
        const UInt8* p = bytes + row * bytesPerRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        for (size_t i = 0; i < width; ++i, p += 4)
            out[i] = qRgba(p[1], p[2], p[3], p[0]);
    }
    return new CGImage{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1};
}

bool CGImageCopyARGBBytes(CGImageRef image, UInt8* buffer, size_t bufferSize) {
    if (!image || !buffer) return false;
    QImage plain = image->image.convertToFormat(QImage::Format_ARGB32);
    size_t width = size_t(plain.width()), height = size_t(plain.height());
    if (bufferSize < width * height * 4) return false;
    for (size_t row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(plain.constScanLine(int(row)));
        UInt8* p = buffer + row * width * 4;
        for (size_t i = 0; i < width; ++i, p += 4) {
            p[0] = UInt8(qAlpha(in[i]));
            p[1] = UInt8(qRed(in[i]));
            p[2] = UInt8(qGreen(in[i]));
            p[3] = UInt8(qBlue(in[i]));
        }
    }
    return true;
}

namespace {

// An image into the PDF, upright in the rectangle: JPEG files as they are, the rest deflated.
void PdfImage(CGContext* context, CGRect rect, const QImage& image, const CGImage* source) {
    const QTransform m = QTransform(rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y) *
                         context->UserToDevice();
    const double matrix[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    const GState& gs = context->gs;
    context->pdf->SetFillColour(gs.fill.redF(), gs.fill.greenF(), gs.fill.blueF(), gs.alpha);
    if (source && !source->jpeg.empty()) {
        context->pdf->DrawImageJPEG(source->jpeg.data(), source->jpeg.size(), image.width(), image.height(),
                                    source->jpegComponents, matrix);
    } else {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        context->pdf->DrawImageRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                    size_t(rgba.bytesPerLine()), true, matrix);
    }
    context->Touched();
}

} // namespace

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
    if (!context || !image) return;
    context->Before();
    if (context->pdf) {
        PdfImage(context, rect, image->image, image);
        return;
    }
    context->painter.setWorldTransform(
        QTransform(1, 0, 0, -1, rect.origin.x, rect.origin.y + rect.size.height) * context->UserToDevice());
    context->painter.setOpacity(context->gs.alpha);
    context->painter.drawImage(QRectF(0, 0, rect.size.width, rect.size.height), image->image);
    context->Touched();
}

Boolean QDPictDrawToCGContext(CGContextRef context, CGRect rect, const UInt8* bytes, size_t size) {
    QPicture picture;
    Rect frame;
    if (!context || !RecordPicture(bytes, size, &picture, &frame)) return false;
    double fw = double(frame.right) - frame.left, fh = double(frame.bottom) - frame.top;
    context->Before();
    if (context->pdf) {
        // A stored picture goes into the PDF as an image at 300 dpi of its place on the page.
        const QRectF placed =
            context->UserToDevice().mapRect(QRectF(0, 0, rect.size.width, rect.size.height));
        constexpr double kPictureDpi = 300.0 / 72;
        const int w = std::clamp(int(std::ceil(placed.width() * kPictureDpi)), 1, 4096);
        const int h = std::clamp(int(std::ceil(placed.height() * kPictureDpi)), 1, 4096);
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(w / fw, h / fh);
        p.setClipRect(QRectF(0, 0, fw, fh));
        p.drawPicture(0, 0, picture);
        p.end();
        PdfImage(context, rect, image, nullptr);
        return true;
    }
    context->painter.save();
    context->painter.setWorldTransform(
        QTransform(1, 0, 0, -1, rect.origin.x, rect.origin.y + rect.size.height) * context->UserToDevice());
    context->painter.scale(rect.size.width / fw, rect.size.height / fh);
    context->painter.setOpacity(context->gs.alpha);
    context->painter.setClipRect(QRectF(0, 0, fw, fh), Qt::IntersectClip);
    context->painter.drawPicture(0, 0, picture);
    context->painter.restore();
    context->ClipChanged();
    context->Touched();
    return true;
}

// Text.

void CGContextSelectFont(CGContextRef context, const char* name, CGFloat size, CGTextEncoding encoding) {
    if (!context || !name) return;
    Str255 pname;
    size_t n = std::min<size_t>(std::strlen(name), 255);
    pname[0] = UInt8(n);
    std::memcpy(pname + 1, name, n);
    SInt16 number = 0;
    GetFNum(pname, &number);
    CGContextSelectFontNumber(context, number, 0, size, encoding);
}

void CGContextSelectFontNumber(CGContextRef context, SInt16 fontNumber, SInt16 face, CGFloat size,
                               CGTextEncoding encoding) {
    if (!context) return;
    context->gs.fontNumber = fontNumber;
    context->gs.fontFace = face;
    context->gs.fontSize = size;
    context->gs.encoding = encoding;
}

void CGContextSetTextDrawingMode(CGContextRef context, CGTextDrawingMode mode) {
    if (context) context->gs.textMode = mode;
}

void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform matrix) {
    if (context) context->textMatrix = ToQ(matrix);
}

void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y) {
    if (!context) return;
    QTransform& t = context->textMatrix;
    t.setMatrix(t.m11(), t.m12(), 0, t.m21(), t.m22(), 0, x, y, 1);
}

CGPoint CGContextGetTextPosition(CGContextRef context) {
    return context ? CGPoint{context->textMatrix.dx(), context->textMatrix.dy()} : CGPoint{0, 0};
}

CGFloat CGContextMeasureText(CGContextRef context, const char* bytes, size_t length) {
    if (!context || !bytes || !PlatformHasApplication()) return 0;
    return context->BaseAdvance(bytes, length) * context->gs.fontSize / kFontBase;
}

void CGContextGetFontExtents(CGContextRef context, CGFloat* ascent, CGFloat* descent) {
    CGFloat a = 0, d = 0;
    if (context && PlatformHasApplication()) {
        QFontMetricsF fm(context->Font());
        a = fm.ascent() * context->gs.fontSize / kFontBase;
        d = fm.descent() * context->gs.fontSize / kFontBase;
    }
    if (ascent) *ascent = a;
    if (descent) *descent = d;
}

namespace {

// Texts in a font that cannot be embedded are laid out again in this one, which can.
constexpr const char* kPdfFallbackFamily = "DejaVu Sans";

// The writer's id of a run's font, added at first use; -1 when it cannot be embedded (not TrueType, or
// its licence forbids it).
int PdfFont(CGContext* context, const QRawFont& raw) {
    const QString key = raw.familyName() + QLatin1Char('/') + raw.styleName() + QLatin1Char('/') +
                        QString::number(raw.weight()) + QLatin1Char('/') + QString::number(int(raw.style()));
    const std::string k = key.toStdString();
    auto found = context->pdfFonts.find(k);
    if (found != context->pdfFonts.end()) return found->second;
    auto table = [raw](std::uint32_t tag) {
        const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
        const QByteArray bytes = raw.fontTable(name);
        return std::string(bytes.constData(), size_t(bytes.size()));
    };
    const QByteArray os2 = raw.fontTable("OS/2");
    // fsType: a restricted licence alone (bit 1) forbids embedding.
    const int fsType = os2.size() >= 10 ? (std::uint8_t(os2[8]) << 8 | std::uint8_t(os2[9])) : 0;
    int id = (fsType & 0x000F) == 0x0002
                 ? -1
                 : context->pdf->AddFont(raw.familyName().toStdString() + "-" + raw.styleName().toStdString(),
                                         table);
    if (id < 0)
        std::fprintf(stderr, "Draftwerk: font %s cannot be embedded in PDF; %s takes its place\n",
                     raw.familyName().toUtf8().constData(), kPdfFallbackFamily);
    context->pdfFonts.emplace(k, id);
    return id;
}

// A shaped text into the PDF as text: each run in its embedded font, each glyph mapped back to the
// characters it shows so the text can be searched and copied. Layout space is y down at the base size.
void PdfShowText(CGContext* context, ShapedText& shaped, const QString& text,
                 const QTransform& layoutToPage) {
    PdfWriter& w = *context->pdf;
    const GState& gs = context->gs;
    w.SetFillColour(gs.fill.redF(), gs.fill.greenF(), gs.fill.blueF(), gs.fill.alphaF() * gs.alpha);
    const QList<uint> codePoints = text.toUcs4();
    for (const QGlyphRun& run : shaped.runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty() || positions.size() != glyphs.size() || !(raw.pixelSize() > 0)) continue;
        const int font = PdfFont(context, raw);
        if (font < 0) {
            // Even the fallback cannot be embedded: the glyphs' outlines, filled.
            QPainterPath outlines;
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                outlines.addPath(
                    raw.pathForGlyph(glyphs[i]).translated(positions[i] - QPointF(0, shaped.ascent)));
            outlines.setFillRule(Qt::WindingFill);
            context->path = layoutToPage.map(outlines);
            context->PdfPath(context->path);
            w.PaintPath(PdfWriter::PaintKind::fill);
            context->path = QPainterPath();
            continue;
        }
        // Which character each glyph of this font shows.
        std::unordered_map<quint32, char32_t> shows;
        for (uint c : codePoints) {
            const std::uint64_t key = std::uint64_t(unsigned(font)) << 32 | c;
            auto known = context->pdfGlyphs.find(key);
            if (known == context->pdfGlyphs.end()) {
                const QList<quint32> g =
                    raw.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
                known = context->pdfGlyphs.emplace(key, g.size() == 1 ? g[0] : 0).first;
            }
            if (known->second != 0) shows.emplace(known->second, char32_t(c));
        }
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        std::vector<std::uint16_t> ids(size_t(glyphs.size()));
        std::vector<double> x(size_t(glyphs.size()));
        const double size = raw.pixelSize();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            ids[size_t(i)] = std::uint16_t(std::min<quint32>(glyphs[i], 0xFFFF));
            x[size_t(i)] = positions[i].x();
            auto mapped = shows.find(glyphs[i]);
            const char32_t c = mapped != shows.end() ? mapped->second : 0;
            const double advance = i < advances.size() ? advances[i].x() * 1000 / size : 0;
            w.MapGlyph(font, ids[size_t(i)], advance, c ? &c : nullptr, c ? 1 : 0);
        }
        // Text space: y up, the baseline of the run's first glyph at its origin.
        const QTransform textSpace =
            QTransform(1, 0, 0, -1, 0, positions[0].y() - shaped.ascent) * layoutToPage;
        const double matrix[6] = {textSpace.m11(), textSpace.m12(), textSpace.m21(),
                                  textSpace.m22(), textSpace.dx(),  textSpace.dy()};
        w.ShowGlyphs(font, size, matrix, ids.data(), x.data(), ids.size());
    }
    context->Touched();
}

} // namespace

void CGContextShowText(CGContextRef context, const char* bytes, size_t length) {
    if (!context || !bytes || length == 0 || !PlatformHasApplication()) return;
    GState& gs = context->gs;
    QString text = Decode(bytes, length, gs.encoding);
    QFont font = context->Font();
    double scale = gs.fontSize / kFontBase;
    ShapedText& shaped = context->Shaped(bytes, length);
    double advance = shaped.advance * scale;
    QTransform& tm = context->textMatrix;
    if (gs.textMode != kCGTextInvisible && context->pdf) {
        context->Before();
        const QTransform layoutToPage = QTransform::fromScale(scale, -scale) * tm * context->UserToDevice();
        if (gs.textMode == kCGTextFill || gs.textMode == kCGTextFillStroke) {
            CGContext::EnsureShaped(shaped, text, font);
            bool embeddable = true;
            for (const QGlyphRun& run : shaped.runs)
                embeddable = embeddable && PdfFont(context, run.rawFont()) >= 0;
            if (embeddable) {
                PdfShowText(context, shaped, text, layoutToPage);
            } else {
                ShapedText fallback;
                QFont other = font;
                other.setFamily(QString::fromLatin1(kPdfFallbackFamily));
                CGContext::EnsureShaped(fallback, text, other);
                PdfShowText(context, fallback, text, layoutToPage);
            }
        }
        if (gs.textMode == kCGTextStroke || gs.textMode == kCGTextFillStroke) {
            QPainterPath outline;
            outline.addText(0, 0, font, text);
            context->path = layoutToPage.map(outline);
            context->PdfPaint(false, false, true);
        }
    } else if (gs.textMode != kCGTextInvisible &&
               !context->QueueText(shaped, text, font,
                                   QTransform::fromScale(scale, -scale) * tm * context->UserToDevice())) {
        context->Before();
        // Glyphs are laid out y down: flip them into the text space, which is y up.
        context->painter.setWorldTransform(QTransform::fromScale(scale, -scale) * tm *
                                           context->UserToDevice());
        context->painter.setOpacity(gs.alpha);
        if (gs.textMode == kCGTextFill || gs.textMode == kCGTextFillStroke) {
            context->painter.setFont(font);
            context->painter.setPen(gs.fill);
            context->DrawShaped(shaped, text, font);
        }
        if (gs.textMode == kCGTextStroke || gs.textMode == kCGTextFillStroke) {
            QPainterPath outline;
            outline.addText(0, 0, font, text);
            QPen pen = context->StrokePen();
            pen.setWidthF(gs.lineWidth / (scale > 0 ? scale : 1));
            context->painter.strokePath(outline, pen);
        }
        context->Touched();
    }
    tm.setMatrix(tm.m11(), tm.m12(), 0, tm.m21(), tm.m22(), 0, tm.dx() + advance * tm.m11(),
                 tm.dy() + advance * tm.m12(), 1);
}

void CGContextShowTextAtPoint(CGContextRef context, CGFloat x, CGFloat y, const char* bytes, size_t length) {
    CGContextSetTextPosition(context, x, y);
    CGContextShowText(context, bytes, length);
}
