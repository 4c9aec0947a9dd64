// Region handles over Qt regions: set operations and tests, in the coordinates the caller uses.
#include "Platform/PlatformWindowInternal.h"

#include <QRegion>

// Each handle from NewRgn is a heap OpaqueRgn holding one QRegion; DisposeRgn deletes it, and the
// other functions here do nothing, or answer empty or false, for a null handle.
struct OpaqueRgn {
    QRegion region;
};

// Gives the rest of the platform layer the QRegion itself; unlike the functions below it does not
// check for a null handle.
QRegion& PlatformRegion(RgnHandle region) {
    return region->region;
}

RgnHandle NewRgn() {
    return new OpaqueRgn;
}

void DisposeRgn(RgnHandle region) {
    delete region;
}

void CopyRgn(RgnHandle source, RgnHandle destination) {
    if (source && destination) destination->region = source->region;
}

void SetEmptyRgn(RgnHandle region) {
    if (region) region->region = QRegion();
}

void SetRectRgn(RgnHandle region, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    if (!region) return;
    // A zero or negative width or height gives the empty region, so SetRectRgn(r, 10, 0, 10, 5)
    // leaves r empty.
    if (right <= left || bottom <= top)
        region->region = QRegion();
    else
        region->region = QRegion(left, top, right - left, bottom - top);
}

void RectRgn(RgnHandle region, const Rect* r) {
    if (r) SetRectRgn(region, r->left, r->top, r->right, r->bottom);
}

void InsetRgn(RgnHandle region, SInt16 dh, SInt16 dv) {
    if (!region) return;
    // Insetting by (dh, dv) keeps the points whose whole neighbourhood lies inside (or, for negative
    // values, adds the neighbourhood of every point).
    QRegion result;
    // With both values non-negative the region shrinks to where it overlaps all four of its
    // corner-shifted copies: 0,0,10,10 inset by 2,2 keeps 2,2,8,8. Any negative value takes the
    // other branch, which unites the shifted copies instead, so -2,-2 grows the same square to
    // -2,-2,12,12.
    if (dh >= 0 && dv >= 0) {
        QRegion r = region->region;
        result = r;
        for (int x : {-dh, int(dh)})
            for (int y : {-dv, int(dv)})
                result &= r.translated(x, y);
    } else {
        result = region->region;
        for (int x : {int(dh), -dh})
            for (int y : {int(dv), -dv})
                result |= region->region.translated(x, y);
    }
    region->region = result;
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    if (a && b && result) result->region = a->region.intersected(b->region);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    if (a && b && result) result->region = a->region.united(b->region);
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    if (a && b && result) result->region = a->region.subtracted(b->region);
}

// A null handle counts as empty.
Boolean EmptyRgn(RgnHandle region) {
    return !region || region->region.isEmpty();
}

Boolean PtInRgn(Point p, RgnHandle region) {
    return region && region->region.contains(QPoint(p.h, p.v));
}

Rect* GetRegionBounds(RgnHandle region, Rect* bounds) {
    if (!bounds) return bounds;
    *bounds = Rect{0, 0, 0, 0};
    // Bounds were zeroed first, so a null or empty region reports 0,0,0,0.
    if (!region || region->region.isEmpty()) return bounds;
    // Qt gives x, y, width and height; the Rect needs exclusive right and bottom, so a region 5
    // wide starting at 3 gets left 3, right 8.
    QRect b = region->region.boundingRect();
    *bounds =
        Rect{SInt16(b.top()), SInt16(b.left()), SInt16(b.top() + b.height()), SInt16(b.left() + b.width())};
    return bounds;
}
