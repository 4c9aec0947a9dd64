// The parts an element draws (lines, arcs, discs, arrowheads, texts), handed in drawing order to one
// of two receivers: the output of the drawing pass, or a box that grows by what each part covers. The
// routine that lays out a part serves both, so the extents are the box of what is drawn.
#pragma once

#include "Model/DocumentRecords.h"
#include "Other/MathPrimitives.h"
#include "View/ZoomExtents.h"

#include <cmath>

// Draws the parts through the world primitives of the document's pass.
class PartsToOutput {
  public:
    explicit PartsToOutput(DocWindowRecord* doc) : doc_(doc) {}
    const DocSettings* Settings() const { return doc_->settings; }
    void Line(Float64 x1, Float64 y1, Float64 x2, Float64 y2);
    void Arc(Float64 x, Float64 y, Float64 radius, Float64 startAngle, Float64 endAngle);
    void Disc(Float64 x, Float64 y, Float64 radius);
    void Quad(const Float64 corners[8]);
    // An arrowhead: filled when the drawing asks for filled arrowheads, else its three sides.
    void Arrow(Float64 tipX, Float64 tipY, Float64 x1, Float64 y1, Float64 x2, Float64 y2);
    // One line of text on its baseline point.
    void Text(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height, Float64 angle);

  private:
    DocWindowRecord* doc_;
};

// Grows the box by the world box of each part: strokes along their middles, a text from its descent
// below the baseline to its ascent above, its advance long.
class PartsToBox {
  public:
    PartsToBox(ExtentsBox* box, const DocSettings* settings) : box_(box), settings_(settings) {}
    const DocSettings* Settings() const { return settings_; }
    void Line(Float64 x1, Float64 y1, Float64 x2, Float64 y2) { box_->Add(x1, y1), box_->Add(x2, y2); }
    void Arc(Float64 x, Float64 y, Float64 radius, Float64 startAngle, Float64 endAngle);
    void Disc(Float64 x, Float64 y, Float64 radius);
    void Quad(const Float64 corners[8]);
    void Arrow(Float64 tipX, Float64 tipY, Float64 x1, Float64 y1, Float64 x2, Float64 y2);
    void Text(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height, Float64 angle);

  private:
    ExtentsBox* box_;
    const DocSettings* settings_;
};

// The box a text of that font and height covers on its baseline point, turned by the angle: from the
// font's descent below the baseline to its ascent above, widthFactor times its advance long (corners
// as x, y pairs: lower-left, lower-right, upper-right, upper-left).
void TextPartCorners(Float64 x, Float64 y, ConstStr255Param text, SInt16 font, Float64 height, Float64 angle,
                     Float64 widthFactor, Float64 corners[8]);

// An arrowhead whose tip lies at (x, y), pointing in the direction (degrees), length long and opening
// by the drawing's arrow angle; with the shaft a line runs back 1.5 lengths.
template <typename Parts>
void ArrowHeadParts(Parts& out, Float64 tipX, Float64 tipY, Float64 angle, Float64 length,
                    Boolean withShaft) {
    Float64 half = length * std::tan(out.Settings()->dimArrowAngle * kDegreesToRadians);
    // The base corners are the offsets (-L, +h) and (-L, -h) turned by the angle; the four axis
    // directions take exact offsets so that axis-parallel arrows have no rounding.
    Float64 ux, uy;
    if (angle == 0)
        ux = 1, uy = 0;
    else if (angle == 90)
        ux = 0, uy = 1;
    else if (angle == 180)
        ux = -1, uy = 0;
    else if (angle == 270)
        ux = 0, uy = -1;
    else
        ux = std::cos(angle * kDegreesToRadians), uy = std::sin(angle * kDegreesToRadians);
    Float64 c1x = tipX - length * ux - half * uy, c1y = tipY - length * uy + half * ux;
    Float64 c2x = tipX - length * ux + half * uy, c2y = tipY - length * uy - half * ux;
    out.Arrow(tipX, tipY, c1x, c1y, c2x, c2y);
    if (withShaft) out.Line(tipX, tipY, tipX - 1.5 * length * ux, tipY - 1.5 * length * uy);
}

// An oblique tick through (x, y) at angle + 45 degrees, halfLength to each side.
template <typename Parts>
void TickMarkParts(Parts& out, Float64 x, Float64 y, Float64 halfLength, Float64 angle) {
    Float64 t = (angle + 45) * kDegreesToRadians;
    Float64 dx = halfLength * std::cos(t), dy = halfLength * std::sin(t);
    out.Line(x + dx, y + dy, x - dx, y - dy);
}

// Kind 0 an arrowhead of length size, 1 a dot of radius size / 10, 2 a tick of half length size / 2;
// any other kind nothing.
template <typename Parts>
void LineEndMarkParts(Parts& out, SInt16 kind, Float64 x, Float64 y, Float64 angle, Float64 size,
                      Boolean withShaft) {
    switch (kind) {
    case 0:
        ArrowHeadParts(out, x, y, angle, size, withShaft);
        break;
    case 1:
        out.Disc(x, y, size / 10);
        break;
    case 2:
        TickMarkParts(out, x, y, size / 2, angle);
        break;
    default:
        break;
    }
}
