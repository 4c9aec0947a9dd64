// QuickDraw text: the port's font, size, face and mode, drawing at the pen and measuring. Glyphs are
// rendered without smoothing into a mask and then applied in the port's text mode.
#include "Platform/PlatformApp.h"
#include "Platform/QuickDrawInternal.h"
#include "Platform/SimulatedInput.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

double gDesktopFontScale = 1.0;

// No pair kerning: each character stands at the sum of the widths before it, so what the program
// places at a measured width (a field after a prompt, a caret) never meets the characters drawn.
QFont PortFont(GrafPtr port) {
    QFont font = PlatformFont(port->txFont, port->txSize, port->txFace);
    font.setKerning(false);
    if (gDesktopFontScale != 1.0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * gDesktopFontScale))));
    return font;
}

// The bounding box of the mask's set pixels (alpha >= 128); empty when none is set.
QRect InkBounds(const QImage& mask) {
    int left = mask.width(), right = -1, top = mask.height(), bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(row[x]) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage TextMask(const QSize& size, const QFont& font, const QPointF& baseline, const QString& text,
                double ratio) {
    QImage mask(std::max(1, int(std::ceil(size.width() * ratio))),
                std::max(1, int(std::ceil(size.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(baseline, text);
    return mask;
}

// The text drawn again at the device's resolution over `below` (the port's pixels of `place` before the
// glyphs), its ink laid over the port's: the same left and right edges, the same baseline.
QImage SharpText(const QImage& mask, const QRect& ink, const QPoint& origin, const QRect& place,
                 const QImage& below, const QFont& font, const QPointF& baseline, const QString& text,
                 const QColor& colour, double ratio) {
    QImage glyphs = TextMask(mask.size(), font, baseline, text, ratio);
    glyphs.setDevicePixelRatio(1);
    const QRect sharpInk = InkBounds(glyphs);
    if (sharpInk.isEmpty()) return QImage();
    {
        QPainter p(&glyphs);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(glyphs.rect(), colour);
    }
    QImage sharp = NewSharpImage(place.size(), ratio, below);
    QPainter p(&sharp);
    const double wide = ink.width() * ratio;
    p.translate((origin.x() + ink.left() - place.left()) * ratio, (origin.y() - place.top()) * ratio);
    // Hinting at another size can make the text a device pixel or two wider or narrower.
    if (std::abs(wide - sharpInk.width()) > 1) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(wide / sharpInk.width(), 1);
    }
    p.drawImage(QPointF(-sharpInk.left(), 0), glyphs);
    return sharp;
}

void DrawQString(const QString& text) {
    GrafPtr port = CurrentPort();
    if (!port || text.isEmpty() || !PlatformHasApplication()) return;
    QFont font = PortFont(port);
    QFontMetrics fm(font);
    int advance = fm.horizontalAdvance(text);
    int ascent = fm.ascent(), descent = fm.descent();
    // Room for italic overhang on both sides.
    int pad = fm.height() / 2 + 2;
    QPoint origin(port->penLoc.h - pad, port->penLoc.v - ascent);
    if (port->txMode == srcCopy) {
        Pattern black;
        Rect box{SInt16(port->penLoc.v - ascent), port->penLoc.h, SInt16(port->penLoc.v + descent),
                 SInt16(port->penLoc.h + advance)};
        PaintShape(port, RegionOfRect(box), *GetQDGlobalsBlack(&black), patCopy, port->bgColour,
                   port->bgColour);
    }
    const QPointF baseline(pad, ascent);
    const QImage mask = TextMask(QSize(advance + 2 * pad, ascent + descent + 1), font, baseline, text, 1);
    SInt16 mode = port->txMode == srcCopy ? SInt16(srcOr) : port->txMode;
    // Text or-ed in one colour gets a sharp copy where the ink is not cut by the clip into pieces.
    const double ratio = mode == srcOr ? PortSharpness(port) : 1.0;
    QRect ink, place;
    QImage below;
    if (ratio > 1) {
        ink = InkBounds(mask);
        const QRegion drawn = PortDrawableRegion(port).intersected(ink.translated(origin));
        if (drawn.rectCount() == 1) {
            place = drawn.boundingRect().translated(-port->portRect.left, -port->portRect.top);
            below = PlatformPortImage(port).copy(place);
        }
    }
    PaintMask(port, mask, origin, mode, port->fgColour, port->bgColour);
    if (!below.isNull()) {
        const QPoint at = origin - QPoint(port->portRect.left, port->portRect.top);
        QImage sharp = SharpText(mask, ink, at, place, below, font, baseline, text,
                                 QColor::fromRgb(PortPixel(port, port->fgColour)), ratio);
        if (!sharp.isNull()) AddSharpPatch(port, place, std::move(sharp));
    }
    port->penLoc.h = SInt16(port->penLoc.h + advance);
}

SInt16 WidthOf(const QString& text) {
    GrafPtr port = CurrentPort();
    if (!port || !PlatformHasApplication()) return 0;
    return SInt16(QFontMetrics(PortFont(port)).horizontalAdvance(text));
}

QString FromBytes(const void* text, SInt16 first, SInt16 count) {
    if (!text || count <= 0) return QString();
    return PlatformStringFromMacRoman(static_cast<const UInt8*>(text) + first, count);
}

} // namespace

void TextFont(SInt16 font) {
    if (GrafPtr p = CurrentPort()) p->txFont = font;
}

void TextSize(SInt16 size) {
    if (GrafPtr p = CurrentPort()) p->txSize = size;
}

void TextFace(SInt16 face) {
    if (GrafPtr p = CurrentPort()) p->txFace = face;
}

void TextMode(SInt16 mode) {
    if (GrafPtr p = CurrentPort()) p->txMode = mode;
}

SInt16 GetPortTextFont(CGrafPtr port) {
    return IsValidPort(port) ? port->txFont : 0;
}
SInt16 GetPortTextSize(CGrafPtr port) {
    return IsValidPort(port) ? port->txSize : 0;
}
SInt16 GetPortTextFace(CGrafPtr port) {
    return IsValidPort(port) ? port->txFace : 0;
}

void DrawString(ConstStr255Param text) {
    if (text) DrawQString(FromBytes(text + 1, 0, text[0]));
}

void DrawText(const void* text, SInt16 first, SInt16 count) {
    DrawQString(FromBytes(text, first, count));
}

void DrawChar(UInt8 ch) {
    DrawQString(FromBytes(&ch, 0, 1));
}

SInt16 StringWidth(ConstStr255Param text) {
    return text ? WidthOf(FromBytes(text + 1, 0, text[0])) : 0;
}

SInt16 TextWidth(const void* text, SInt16 first, SInt16 count) {
    return WidthOf(FromBytes(text, first, count));
}

SInt16 CharWidth(UInt8 ch) {
    return WidthOf(FromBytes(&ch, 0, 1));
}

void SimulateDesktopFontScale(Float64 factor) {
    gDesktopFontScale = factor > 0 ? factor : 1.0;
}

void GetFontInfo(FontInfo* info) {
    if (!info) return;
    *info = FontInfo{0, 0, 0, 0};
    GrafPtr port = CurrentPort();
    if (!port || !PlatformHasApplication()) return;
    QFontMetrics fm(PortFont(port));
    *info = FontInfo{SInt16(fm.ascent()), SInt16(fm.descent()), SInt16(fm.maxWidth()), SInt16(fm.leading())};
}
