// The two receivers of an element's parts: the drawing pass's output, and the box of the extents.
#include "View/DrawnParts.h"

#include "Platform/TextMeasure.h"
#include "View/TextDrawing.h"
#include "View/WorldPrimitives.h"

namespace {

// Font metrics are read at this size and scaled: at a fraction of a millimetre they would round.
constexpr Float64 kMetricsSize = 100;

} // namespace

// PartsToOutput::Line hands the segment to DrawWorldLine unchanged; PartsToBox::Line grows the box
// by its two ends, so both receivers see the same coordinates.
void PartsToOutput::Line(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    DrawWorldLine(doc_, x1, y1, x2, y2);
}

void PartsToOutput::Arc(Float64 x, Float64 y, Float64 radius, Float64 startAngle, Float64 endAngle) {
    DrawWorldArc(doc_, x, y, radius, startAngle, endAngle);
}

void PartsToOutput::Disc(Float64 x, Float64 y, Float64 radius) {
    DrawWorldCircle(doc_, x, y, radius);
}

void PartsToOutput::Quad(const Float64 corners[8]) {
    DrawWorldQuad(doc_, corners);
}

void PartsToOutput::Arrow(Float64 tipX, Float64 tipY, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    // When the settings' flag248 is nonzero the head is one filled triangle. Otherwise its three
    // sides are stroked: tip to the first base corner, across the base, then back to the tip.
    if (doc_->settings->flag248 != 0) {
        DrawFilledTriangle(doc_, tipX, tipY, x1, y1, x2, y2);
        return;
    }
    DrawWorldLine(doc_, tipX, tipY, x1, y1);
    DrawWorldLine(doc_, x1, y1, x2, y2);
    DrawWorldLine(doc_, x2, y2, tipX, tipY);
}

void PartsToOutput::Text(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height,
                         Float64 angle) {
    // The width factor 1.0 matches the one PartsToBox::Text passes to TextPartCorners, so the box
    // covers the text as drawn.
    DrawTextString(doc_, x, y, text, font, 0, height, angle, 1.0);
}

void PartsToBox::Arc(Float64 x, Float64 y, Float64 radius, Float64 startAngle, Float64 endAngle) {
    Float64 b[4];
    // ArcExtentBox fills b with two opposite corners. The radius is made non-negative first, so a
    // negative radius cannot turn the box inside out.
    ArcExtentBox(x, y, std::fabs(radius), startAngle, endAngle, b);
    box_->Add(b[0], b[1]), box_->Add(b[2], b[3]);
}

void PartsToBox::Disc(Float64 x, Float64 y, Float64 radius) {
    // For example, centre (10, 5) with radius -2 adds (8, 3) and (12, 7), the same as radius 2.
    const Float64 r = std::fabs(radius);
    box_->Add(x - r, y - r), box_->Add(x + r, y + r);
}

void PartsToBox::Quad(const Float64 corners[8]) {
    // All four corners are added, so the axis box also covers a quad that is turned.
    for (int i = 0; i < 4; ++i)
        box_->Add(corners[2 * i], corners[2 * i + 1]);
}

void PartsToBox::Arrow(Float64 tipX, Float64 tipY, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    // The box of the three vertices covers the head whether it is filled or only outlined.
    box_->Add(tipX, tipY), box_->Add(x1, y1), box_->Add(x2, y2);
}

void PartsToBox::Text(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height,
                      Float64 angle) {
    // An empty Pascal string (length byte 0) adds nothing, so it leaves no zero-width box at the
    // baseline point.
    if (text[0] == 0) return;
    Float64 c[8];
    TextPartCorners(x, y, text, font, height, angle, 1.0, c);
    Quad(c);
}

void TextPartCorners(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height, Float64 angle,
                     Float64 widthFactor, Float64 corners[8]) {
    Float64 ascent = 0, descent = 0;
    // Metrics come in at size 100 and are scaled by |height| / 100. For example, height 2.5 gives
    // 0.025, so an ascent of 80 becomes 2.0.
    MeasureFontExtents(font, 0, kMetricsSize, &ascent, &descent);
    const Float64 size = std::fabs(height) / kMetricsSize;
    ascent *= size, descent *= size;
    // The advance is measured at the real height. A widthFactor that is zero or negative counts as
    // 1.
    const Float64 w = (text[0] ? TextStringWidth(font, 0, height, text + 1, text[0]) : 0) *
                      (widthFactor > 0 ? widthFactor : 1.0);
    const Float64 ux = std::cos(angle * kDegreesToRadians), uy = std::sin(angle * kDegreesToRadians);
    // (ux, uy) runs along the baseline and (nx, ny) is that direction turned 90 degrees
    // counter-clockwise, so positive across values lie above the text.
    const Float64 nx = -uy, ny = ux;
    const Float64 along[4] = {0, w, w, 0}, across[4] = {-descent, -descent, ascent, ascent};
    // With angle 90, u = (0, 1) and n = (-1, 0). Corner 1 then lands at (x, y + w) and corner 3 at
    // (x - ascent, y).
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = x + along[i] * ux + across[i] * nx;
        corners[2 * i + 1] = y + along[i] * uy + across[i] * ny;
    }
}
