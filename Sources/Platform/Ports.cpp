// Ports: their images and drawing state, the current port, offscreen worlds, CopyBits and CopyMask,
// and reading a port's pixels (for tests and PNG output).
#include "Platform/QuickDrawInternal.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <set>

namespace {
// The current port; it is null when none is set, and the destructor clears it when its port goes
// away.
GrafPtr gCurrent = nullptr;
// Every live port; IsValidPort and SetPort check membership here, so a deleted or foreign pointer
// is refused.
std::set<GrafPtr> gPorts;

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The weights 299/587/114 sum to 1000, and +500 rounds to nearest; for example, pure red gives
// (76245 + 500) / 1000 = 76.
SInt16 Grey(QRgb p) {
    return SInt16((qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114 + 500) / 1000);
}

// The source rectangle's pixels at the size of the destination rectangle.
QImage SourcePixels(CGrafPtr source, const Rect& sourceRect, const Rect& destRect) {
    // Port coordinates are shifted to image coordinates: with portRect.left 100, a source left of
    // 110 reads image column 10.
    QImage part = PlatformPortImage(source).copy(
        ToQRect(sourceRect).translated(-source->portRect.left, -source->portRect.top));
    QSize size(destRect.right - destRect.left, destRect.bottom - destRect.top);
    // Scaling is nearest-pixel with no aspect kept, so the copy loop can index source pixels one
    // to one with the destination rectangle.
    if (part.size() != size) part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part.convertToFormat(QImage::Format_RGB32);
}
} // namespace

// The image is at least 1×1 and starts white; the clip spans almost the whole SInt16 range, so
// only visRgn limits drawing at first.
OpaqueGrafPort::OpaqueGrafPort(SInt16 width, SInt16 height, SInt16 depth_)
    : image(
          std::make_unique<QImage>(std::max<int>(1, width), std::max<int>(1, height), QImage::Format_RGB32)),
      depth(depth_), portRect{0, 0, height, width} {
    image->fill(Qt::white);
    clipRgn = NewRgn();
    SetRectRgn(clipRgn, -32767, -32767, 32767, 32767);
    visRgn = NewRgn();
    RectRgn(visRgn, &portRect);
    gPorts.insert(this);
}

// Pending strokes are settled while the port is still registered and its image alive, before it
// leaves gPorts and gCurrent.
OpaqueGrafPort::~OpaqueGrafPort() {
    DropSharpPatches(this);
    PlatformSettlePortStrokes(this);
    gPorts.erase(this);
    if (gCurrent == this) gCurrent = nullptr;
    DisposeRgn(clipRgn);
    DisposeRgn(visRgn);
}

// Keeps the overlapping top-left pixels and fills new area white; for example, 100×50 to 80×60
// copies 80 columns of 50 rows and leaves rows 50–59 white.
void OpaqueGrafPort::Resize(SInt16 width, SInt16 height) {
    width = std::max<SInt16>(1, width);
    height = std::max<SInt16>(1, height);
    if (width == portRect.right - portRect.left && height == portRect.bottom - portRect.top) return;
    // Settling first lands pending strokes in the old image before it is copied and dropped.
    PlatformSettlePortStrokes(this);
    auto bigger = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    bigger->fill(Qt::white);
    int w = std::min<int>(width, image->width()), h = std::min<int>(height, image->height());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const UInt32*>(image->constScanLine(y)), w,
                    reinterpret_cast<UInt32*>(bigger->scanLine(y)));
    image = std::move(bigger);
    // The origin stays put; only right and bottom move.
    portRect.right = SInt16(portRect.left + width);
    portRect.bottom = SInt16(portRect.top + height);
    RectRgn(visRgn, &portRect);
}

GrafPtr CurrentPort() {
    return gCurrent;
}

QImage& PlatformPortImage(CGrafPtr port) {
    // Every reader of a port's pixels goes through here, so none of them sees strokes that have
    // not yet been settled.
    PlatformSettlePortStrokes(port);
    return *port->image;
}

void SetPort(GrafPtr port) {
    gCurrent = port && gPorts.count(port) ? port : nullptr;
}

void GetPort(GrafPtr* port) {
    if (port) *port = gCurrent;
}

Rect* GetPortBounds(CGrafPtr port, Rect* bounds) {
    if (bounds) *bounds = IsValidPort(port) ? port->portRect : Rect{0, 0, 0, 0};
    return bounds;
}

Boolean IsValidPort(CGrafPtr port) {
    return port && gPorts.count(port) != 0;
}

// Offscreen worlds.

OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds) {
    if (!world) return paramErr;
    *world = nullptr;
    // Depths 1–8 are kept and any other becomes 32, so 16 gives 32; the pixels are 32-bit RGB
    // either way.
    if (!bounds || EmptyRect(bounds)) return paramErr;
    auto* port =
        new OpaqueGrafPort(SInt16(bounds->right - bounds->left), SInt16(bounds->bottom - bounds->top),
                           depth <= 8 && depth > 0 ? depth : 32);
    if (port->image->isNull()) {
        delete port;
        return memFullErr;
    }
    // The constructor's origin is (0, 0), so bounds replace it here, which lets a world start at
    // any origin.
    port->portRect = *bounds;
    RectRgn(port->visRgn, bounds);
    *world = port;
    return noErr;
}

void DisposeGWorld(GWorldPtr world) {
    // Ports that belong to a window are left for it to delete.
    if (IsValidPort(world) && !world->window) delete world;
}

void GetGWorld(CGrafPtr* port) {
    GetPort(port);
}

void SetGWorld(CGrafPtr port) {
    SetPort(port);
}

SInt16 GetGWorldDepth(GWorldPtr world) {
    return IsValidPort(world) ? world->depth : 0;
}

UInt32* GetGWorldPixels(GWorldPtr world, SInt32* rowBytes) {
    if (!IsValidPort(world)) return nullptr;
    QImage& image = PlatformPortImage(world);
    if (rowBytes) *rowBytes = SInt32(image.bytesPerLine());
    return reinterpret_cast<UInt32*>(image.bits());
}

OSErr NewOffscreenGWorld(GWorldPtr* world, SInt16 width, SInt16 height, SInt16 depth, SInt16) {
    Rect bounds{0, 0, height, width};
    return NewGWorld(world, depth, &bounds);
}

void DisposeOffscreenGWorld(GWorldPtr* world) {
    if (!world) return;
    DisposeGWorld(*world);
    *world = nullptr;
}

// Copying pixels.

void CopyBits(CGrafPtr source, CGrafPtr destination, const Rect* sourceRect, const Rect* destRect,
              SInt16 mode, RgnHandle mask) {
    if (!IsValidPort(source) || !IsValidPort(destination) || !sourceRect || !destRect) return;
    if (EmptyRect(sourceRect) || EmptyRect(destRect)) return;
    QImage src = SourcePixels(source, *sourceRect, *destRect);
    QRegion area = RegionOfRect(*destRect).intersected(PortDrawableRegion(destination));
    if (mask) area &= PlatformRegion(mask);
    if (area.isEmpty()) return;
    QImage& dst = PlatformPortImage(destination);
    int ox = destination->portRect.left, oy = destination->portRect.top;
    UInt32 white = 0xFFFFFFFFu, bg = PortPixel(destination, destination->bgColour);
    bool grey = destination->depth <= 8;
    // The region is the destination rectangle cut by the port's drawable region and the mask;
    // QRect right and bottom are inclusive, hence <=.
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<UInt32*>(dst.scanLine(y - oy));
            // Source rows and columns are relative to destRect, because SourcePixels is already at
            // its size; destination pixels are relative to the port origin.
            auto* srow = reinterpret_cast<const UInt32*>(src.constScanLine(y - destRect->top));
            for (int x = r.left(); x <= r.right(); ++x) {
                // Alpha is forced opaque so the comparisons with white and bg test colour alone.
                UInt32 s = srow[x - destRect->left] | 0xFF000000u;
                // Ports of depth 8 or less take the source as grey, which loses its colour.
                if (grey) {
                    UInt32 g = UInt32(Grey(s));
                    s = 0xFF000000u | (g << 16) | (g << 8) | g;
                }
                UInt32& d = row[x - ox];
                switch (mode) {
                case srcOr:
                    if (s != white) d = s;
                    break;
                case srcXor:
                    // Black source inverts, white leaves the destination.
                    d ^= ~s & 0x00FFFFFFu;
                    break;
                case srcBic:
                    // srcBic paints non-white source pixels with the background colour.
                    if (s != white) d = bg;
                    break;
                case transparent:
                    if (s != bg) d = s;
                    break;
                default:
                    d = s;
                    break;
                }
            }
        }
    }
    // Tells the platform which destination rectangle changed.
    PlatformPortChanged(destination, destRect);
}

Boolean SavePortAsPNG(CGrafPtr port, const char* path) {
    if (!IsValidPort(port) || !path) return false;
    return PlatformPortImage(port).save(QString::fromUtf8(path), "PNG");
}

RGBColor GetPortPixel(CGrafPtr port, SInt16 h, SInt16 v) {
    if (!IsValidPort(port)) return RGBColor{0, 0, 0};
    int x = h - port->portRect.left, y = v - port->portRect.top;
    // Points outside the image read as black.
    if (x < 0 || y < 0 || x >= port->image->width() || y >= port->image->height()) return RGBColor{0, 0, 0};
    QRgb p = PlatformPortImage(port).pixel(x, y);
    // Multiplying by 257 maps 0–255 onto 0–65535, with 255 giving 65535.
    return RGBColor{UInt16(qRed(p) * 257), UInt16(qGreen(p) * 257), UInt16(qBlue(p) * 257)};
}
