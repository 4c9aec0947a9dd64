// Inside the platform layer only: the raster operations QuickDraw drawing, text and CopyBits share.
#pragma once

#include "Platform/PlatformWindowInternal.h"

class QPainter;
class QPoint;
class QRect;
class QSize;

// The current port, null when none.
GrafPtr CurrentPort();
// Where drawing may reach in a port: clip region, visible region and port rectangle (local).
QRegion PortDrawableRegion(GrafPtr port);
// A pixel value for a colour at the port's depth.
UInt32 PortPixel(GrafPtr port, const RGBColor& colour);
// Applies a pattern in a transfer mode over a shape (local coordinates), clipped to the port.
void PaintShape(GrafPtr port, const QRegion& shape, const Pattern& pattern, SInt16 mode, const RGBColor& fg,
                const RGBColor& bg);
// Applies the mode to the set pixels of a mask image (alpha >= 128), its top-left at `origin` (local).
void PaintMask(GrafPtr port, const QImage& mask, const QPoint& origin, SInt16 mode, const RGBColor& fg,
               const RGBColor& bg);
// A rectangle as a Qt region, empty when the rectangle is.
QRegion RegionOfRect(const Rect& r);

// Sharp copies for screens of more than one device pixel a port pixel (SharpPatches.cpp).
// Device pixels to a port pixel where the port's window is shown; 1 for offscreen worlds.
double PortSharpness(GrafPtr port);
// An image of `size` port pixels at that ratio, holding what lay below (port pixels, scaled) or white.
QImage NewSharpImage(const QSize& size, double ratio, const QImage& below);
// What was just drawn into the rectangle of the port's image, at the device's resolution: shown in its
// place as long as the port shows what the drawing left there.
void AddSharpPatch(GrafPtr port, const QRect& rect, QImage sharp);
// Paints the sharp copies over the exposed part of the port's image (the port's pixels are painted
// already), and forgets those whose drawing is gone.
void PaintSharpPatches(GrafPtr port, QPainter& painter, const QRect& exposed);
void DropSharpPatches(GrafPtr port);
