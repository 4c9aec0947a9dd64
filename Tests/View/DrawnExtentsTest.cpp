// The extents of an element are the box of what a print of it draws: every kind of dimension with its
// lines, arrows, texts and tolerances, texts with descenders, frames and leaders, lines with end marks,
// and hatched areas. The printed box is read from the draw calls of a print pass.
#include "ViewTestSupport.h"

#include "Model/AreaOutlines.h"
#include "Model/Dimensions.h"
#include "Model/LayersFrames.h"
#include "Platform/MemoryManager.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "View/DrawnParts.h"
#include "View/ElementDrawing.h"
#include "View/TextDrawing.h"
#include "View/TextElements.h"
#include "View/ViewTransform.h"
#include "View/ZoomExtents.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr Float64 kPage = 400;

struct P {
    Str255 s;
    explicit P(const std::string& text) {
        s[0] = UInt8(text.size());
        std::memcpy(s + 1, text.data(), text.size());
    }
    operator ConstStr255Param() const { return s; }
};

class DrawnExtents : public ViewWindowTest {
  protected:
    void SetUp() override {
        ViewWindowTest::SetUp();
        InstallViewDrawingHooks();
        DocSettings* s = doc->settings;
        s->dimTerminatorSize = 3.5;
        SetDimTextHeight(s, 3.5);
        s->dimFont = 3;
    }

    // The box of everything a print of the drawing draws, in drawing millimetres.
    ExtentsBox Printed() {
        ExtentsBox box;
        DrawRecorder rec;
        Float64 ox, oy, ux, uy;
        {
            PrintPage page(doc, kPage, 72 / 25.4);
            WorldToView(doc, 0, 0, nullptr, nullptr, &ox, &oy);
            WorldToView(doc, 1, 1, nullptr, nullptr, &ux, &uy);
            EXPECT_TRUE(DrawDrawingWithProgress(doc, 0, 100));
        }
        const Float64 sx = ux - ox, sy = uy - oy; // device units a millimetre, y up as in the drawing
        EXPECT_GT(sx, 0);
        EXPECT_GT(sy, 0);
        auto add = [&](Float64 x, Float64 y) { box.Add((x - ox) / sx, (y - oy) / sy); };
        for (const DrawCall& c : rec.calls) {
            switch (c.kind) {
            case DrawCallKind::line:
            case DrawCallKind::styledLine:
                add(c.v[0], c.v[1]), add(c.v[2], c.v[3]);
                break;
            case DrawCallKind::polyline:
                for (size_t i = 0; i + 1 < c.points.size(); i += 2)
                    add(c.points[i], c.points[i + 1]);
                break;
            case DrawCallKind::arc: {
                Float64 b[4];
                ArcExtentBox(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], b);
                add(b[0], b[1]), add(b[2], b[3]);
                break;
            }
            case DrawCallKind::disc:
                add(c.v[0] - c.v[2], c.v[1] - c.v[2]), add(c.v[0] + c.v[2], c.v[1] + c.v[2]);
                break;
            case DrawCallKind::triangle:
                add(c.v[0], c.v[1]), add(c.v[2], c.v[3]), add(c.v[4], c.v[5]);
                break;
            case DrawCallKind::quadFill:
                for (int i = 0; i < 4; ++i)
                    add(c.v[2 * i], c.v[2 * i + 1]);
                break;
            case DrawCallKind::text: {
                // The text's glyph box: its advance long, from the descent to the ascent.
                Float64 corners[8];
                TextPartCorners((c.v[0] - ox) / sx, (c.v[1] - oy) / sy, P(c.text), c.style, c.v[2] / sy,
                                c.v[3], c.v[4], corners);
                for (int i = 0; i < 4; ++i)
                    box.Add(corners[2 * i], corners[2 * i + 1]);
                break;
            }
            default:
                break;
            }
        }
        return box;
    }

    // The drawing's extents are the printed box, and the printed box reaches beyond the points the
    // element was given (else the case proves nothing).
    void ExpectExtentsArePrinted(const std::string& what, const ExtentsBox& points) {
        SCOPED_TRACE(what);
        const ExtentsBox printed = Printed();
        Float64 extents[4], drawn[4], given[4];
        ASSERT_TRUE(DrawingExtents(doc, 0, false, 0, extents));
        printed.Get(drawn);
        points.Get(given);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(extents[i], drawn[i], 1e-6) << "side " << i;
        EXPECT_TRUE(drawn[0] < given[0] - 0.1 || drawn[1] < given[1] - 0.1 || drawn[2] > given[2] + 0.1 ||
                    drawn[3] > given[3] + 0.1);
    }

    void Clear() { DeleteLayerElements(doc, doc->settings->currentLayer); }
};

} // namespace

// Every kind of dimension, with the styles that reach out of its points: arrows outside, dots, ticks,
// filled arrows, tolerances, frame shapes, the underline and the white box.
TEST_F(DrawnExtents, EveryKindOfDimensionIsItsPrintedBox) {
    DocSettings* s = doc->settings;
    ArcRecord circle{};
    circle.cx = 200, circle.cy = 200, circle.radius = 20, circle.endAngle = 360;
    LineRecord xAxis{}, slanted{}, base{};
    xAxis.x1 = 150, xAxis.y1 = 150, xAxis.x2 = 250, xAxis.y2 = 150;
    slanted.x1 = 150, slanted.y1 = 150, slanted.x2 = 200, slanted.y2 = 220;
    base.x1 = 120, base.y1 = 150, base.x2 = 280, base.y2 = 160;
    const P none(""), plus("+0.2"), minus("-0.1"), both("+0.05");
    struct Case {
        const char* name;
        UInt16 flags;
        std::function<DimensionRecord*()> make;
    } cases[] = {
        {"horizontal below its points", 0,
         [&] { return CreateHorizontalDimension(doc, 150, 200, 250, 210, 200, 170, none, plus, minus); }},
        {"horizontal too short for arrows inside", 0,
         [&] { return CreateHorizontalDimension(doc, 198, 200, 202, 200, 200, 230, none, none, none); }},
        {"vertical with dots", SetDimTerminators(0, 1, 1),
         [&] { return CreateVerticalDimension(doc, 200, 150, 210, 250, 240, 200, none, none, none); }},
        {"aligned with ticks and a rectangle", UInt16(SetDimTerminators(0, 2, 2) | (1u << 3)),
         [&] { return CreateAlignedDimension(doc, 150, 150, 230, 210, 4, 3, 180, 220, none, both, both); }},
        {"diameter with half-round ends", 1u << 2,
         [&] { return CreateDiameterDimension(doc, &circle, 260, 240, none, none, none); }},
        {"radius on to the centre with bulging ends", kDimRadiusToCentre | (1u << 4),
         [&] { return CreateRadiusDimension(doc, &circle, 250, 150, none, none, none); }},
        {"angle with a hexagon and an underline", (1u << 5) | kDimUnderline,
         [&] {
             return CreateLineAngleDimension(doc, &xAxis, &slanted, nullptr, 190, 175, none, none, none);
         }},
        {"point to line with the white box", kDimTextBackground,
         [&] { return CreatePointLineDimension(doc, &base, 200, 190, none, none, none); }},
    };
    for (bool filled : {false, true}) {
        s->flag248 = filled ? 1 : 0;
        for (const Case& c : cases) {
            Clear();
            s->dimFlags = c.flags;
            DimensionRecord* d = c.make();
            ASSERT_NE(d, nullptr) << c.name;
            ExtentsBox points;
            points.Add(d->x1, d->y1), points.Add(d->x2, d->y2), points.Add(d->textX, d->textY);
            for (int i = 0; i < 3; ++i)
                points.Add(d->frame[2 * i], d->frame[2 * i + 1]);
            ExpectExtentsArePrinted(std::string(c.name) + (filled ? ", filled" : ""), points);
        }
    }
}

// Texts: descenders below the box, frames and leaders with their ends, the first word's frame, two
// lines, and a text without its background mask.
TEST_F(DrawnExtents, TextsAreTheirPrintedBox) {
    struct Case {
        const char* name;
        UInt16 flags;
        const char* text;
        Float64 angle;
    } cases[] = {
        {"descenders", 0, "gypsum joints", 0},
        {"a circle frame", 0x1000, "Room 12", 0},
        {"a slot frame and a leader with an arrow", 0x4000 | 2 | 0x10, "Stair", 30},
        {"the first word framed, a dot at the leader's end", 0x2000 | 4 | 0x20, "Wall type A", 0},
        {"two lines without a mask", kTextNoBackground, "North\rwing", 90},
    };
    doc->settings->lineBreakChar = '\r';
    for (const Case& c : cases) {
        Clear();
        TextElementValues v{};
        v.layer = doc->settings->currentLayer, v.pen = 1, v.font = 3, v.size = 5, v.angle = c.angle;
        v.frameDistance = 1.5, v.drawingScale = 1;
        TextRecord* t = AddTextElementWith(doc, c.flags, P(c.text), 200, 200, 170, 140, v);
        ASSERT_NE(t, nullptr) << c.name;
        t->leaderEndSize = 4;
        ExtentsBox points;
        for (int i = 0; i < 4; ++i)
            points.Add(t->corners[2 * i], t->corners[2 * i + 1]);
        ExpectExtentsArePrinted(c.name, points);
    }
}

// Lines with arrows, dots and ticks at their ends, along the axes and at a slant; a curve; a hatched
// area.
TEST_F(DrawnExtents, LineEndMarksCurvesAndHatchedAreasAreTheirPrintedBox) {
    struct Case {
        UInt16 start, end; // mark kinds, 1 arrow, 2 dot, 3 tick
        Float64 x2, y2;
    } cases[] = {{1, 1, 300, 200}, {2, 3, 200, 290}, {1, 3, 270, 250}};
    for (const Case& c : cases) {
        Clear();
        LineRecord* line = AppendTestLine(doc, 200, 200, c.x2, c.y2);
        line->flags = SetLineEndMarkKind(SetLineStartMarkKind(line->flags, c.start), c.end);
        ExtentsBox points;
        points.Add(line->x1, line->y1), points.Add(line->x2, line->y2);
        ExpectExtentsArePrinted("marks " + std::to_string(c.start) + std::to_string(c.end), points);
    }
    // A curve through its points swings past them.
    Clear();
    PolylineRecord* last = nullptr;
    LastPolyline(doc, &last);
    PolylineRecord* curve = NewPolylineElement(doc, &last->next);
    curve->kind = kPolylineCurve, curve->pen = 1, curve->lineType = 1;
    curve->layer = doc->settings->currentLayer;
    const Float64 through[] = {150, 200, 180, 240, 210, 160, 240, 200};
    curve->pointCount = 4;
    PtrToHand(through, &curve->points, Size(sizeof through));
    ExtentsBox points;
    for (int i = 0; i < 4; ++i)
        points.Add(through[2 * i], through[2 * i + 1]);
    ExpectExtentsArePrinted("a curve", points);

    Clear();
    for (const auto& [x, y] :
         {std::pair{150.0, 150.0}, {250.0, 160.0}, {230.0, 260.0}, {160.0, 240.0}, {150.0, 150.0}})
        AppendOutlinePoint(doc, x, y);
    PushOutlineContour(doc);
    AreaRecord* area = CreateAreaElement(doc, 3, 30, -1, false); // cross-hatched
    ASSERT_NE(area, nullptr);
    // The hatch lies inside the outline: the outline's box when it is stroked, around the hatch else.
    for (bool stroked : {true, false}) {
        area->outlineStroked = stroked;
        Float64 extents[4], drawn[4];
        ASSERT_TRUE(DrawingExtents(doc, 0, false, 0, extents));
        Printed().Get(drawn);
        for (int i = 0; i < 4; ++i) {
            if (stroked)
                EXPECT_NEAR(extents[i], drawn[i], 1e-6) << "side " << i;
            else
                EXPECT_GE(std::fabs(extents[i] - 200), std::fabs(drawn[i] - 200)) << "side " << i;
        }
    }
}
