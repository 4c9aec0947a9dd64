// The outline builder: points, arcs as chords for every radius and tolerance, rounded boxes, the
// contour limit, areas made from contours, and the choices between arc points.
#include "Model/AreaOutlines.h"
#include "../Model/DocumentFixture.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

class AreaOutlines : public DocumentTest {
  protected:
    // Reads the tool input's outline block as x, y pairs, indices 0 through OutlineLastIndex
    // inclusive; the loop tests h on every pass, so a missing block gives an empty list.
    std::vector<std::pair<Float64, Float64>> Points() const {
        std::vector<std::pair<Float64, Float64>> out;
        Handle h = doc->drawing->toolInput.outlineBlock;
        for (SInt16 i = 0; h && i <= OutlineLastIndex(h); ++i)
            out.push_back({OutlinePoints(h)[2 * i], OutlinePoints(h)[2 * i + 1]});
        return out;
    }
    // Counts from areaHead->next, so the head record itself is never counted.
    int AreaCount() const {
        int n = 0;
        for (AreaRecord* a = doc->areaHead->next; a; a = a->next)
            ++n;
        return n;
    }
};

// Twice the signed area of a closed point list.
Float64 ShoelaceTwice(const std::vector<std::pair<Float64, Float64>>& p) {
    // Sums the cross products of each point with the next, the last wrapping to the first through
    // the modulo. Example: (0,0), (1,0), (1,1), (0,1) give 0 + 1 + 1 + 0 = 2, twice the unit area;
    // counter-clockwise lists come out positive. A repeated closing point adds a zero term, so
    // closed outlines can be passed as they are.
    Float64 s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s += a.first * b.second - b.first * a.second;
    }
    return s;
}

} // namespace

TEST_F(AreaOutlines, PointsRepeatNotAndContoursStopAt256WithTheCallerTold) {
    // An empty pending outline is refused rather than pushed as an empty contour.
    EXPECT_FALSE(PushOutlineContour(doc)); // nothing to push
    EXPECT_TRUE(AppendOutlinePoint(doc, 1, 2));
    EXPECT_TRUE(AppendOutlinePoint(doc, 1, 2));
    EXPECT_TRUE(AppendOutlinePoint(doc, 3, 4));
    // The second (1, 2) repeats the point just before it and is dropped, so three appends store
    // two points.
    EXPECT_EQ(OutlinePointCount(doc), 2);
    EXPECT_TRUE(PushOutlineContour(doc));
    EXPECT_EQ(OutlinePointCount(doc), 0);
    EXPECT_EQ(LastOutlineContour(doc), 0);
    // 255 more pushes on top of contour 0 make 256 contours, indices 0 to 255.
    for (int i = 1; i < 256; ++i) {
        AppendOutlinePoint(doc, i, 0);
        ASSERT_TRUE(PushOutlineContour(doc)) << i;
    }
    EXPECT_EQ(LastOutlineContour(doc), 255);
    // The 257th is refused and the outline stays to be dealt with.
    AppendOutlinePoint(doc, 7, 7);
    EXPECT_FALSE(PushOutlineContour(doc));
    EXPECT_EQ(LastOutlineContour(doc), 255);
    EXPECT_EQ(OutlinePointCount(doc), 1);
    // Clears the pushed contours and the pending points together.
    EmptyOutlineContours(doc);
    EXPECT_EQ(LastOutlineContour(doc), -1);
    EXPECT_EQ(OutlinePointCount(doc), 0);
}

TEST_F(AreaOutlines, TheArcStepIsDefinedForEveryRadiusAndTolerance) {
    struct Case {
        Float64 radius, tolerance;
        Boolean ok;
        Float64 degrees;
    } cases[] = {
        {10, 1, true, 2 * std::acos(0.9) * kRadiansToDegrees},
        {3, 10, true, 180},     // the cosine would be -2.33: kept in range, at most half a turn
        {5, 10, true, 180},     // exactly -1
        {1000, 0.001, true, 1}, // never below one degree
        {0, 1, false, 0},
        {-2, 1, false, 0},
        {NAN, 1, false, 0},
        {INFINITY, 1, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a successful call is seen to overwrite it.
        Float64 step = -1;
        EXPECT_EQ(ArcStepAngle(c.radius, c.tolerance, &step), c.ok) << c.radius;
        if (c.ok) {
            EXPECT_NEAR(step * kRadiansToDegrees, c.degrees, 1e-9) << c.radius << " " << c.tolerance;
        }
    }
}

// The stored tolerance is kept between 0.001 and 10 and written back into the settings: 0 and NaN
// become 0.001, 50 becomes 10, 0.5 stays.
TEST_F(AreaOutlines, ToleranceIsClampedAndStoredBackWhenAnArcIsAdded) {
    for (auto [stored, expected] :
         std::vector<std::pair<Float64, Float64>>{{0, 0.001}, {50, 10}, {NAN, 0.001}, {0.5, 0.5}}) {
        doc->settings->chordTolerance = stored;
        // Each arc starts on an empty outline; the arc has centre (0, 0), radius 10, from (10, 0)
        // to (0, 10).
        DiscardOutline(doc);
        EXPECT_TRUE(AppendArcBetweenPoints(doc, 0, 0, 10, 10, 0, 0, 10, true));
        EXPECT_EQ(doc->settings->chordTolerance, expected) << stored;
    }
}

TEST_F(AreaOutlines, ArcsRunFromTheStartPointToTheEndPointOnTheSameTurn) {
    doc->settings->chordTolerance = 0.1;
    struct Case {
        const char* name;
        Float64 sx, sy, ex, ey;
        Boolean ccw;
        Float64 sweepDegrees; // signed
    } cases[] = {
        {"a quarter counter-clockwise", 10, 0, 0, 10, true, 90},
        {"three quarters clockwise", 10, 0, 0, 10, false, -270},
        {"the start as the end: the whole circle", 10, 0, 10, 0, true, 360},
        {"across the zero direction", 0, -10, 0, 10, true, 180},
    };
    // For each case the points start and end exactly on the given points, stay on the circle of
    // radius 10, never step further than ArcStepAngle allows, and turn through the signed sweep in
    // total.
    for (const Case& c : cases) {
        DiscardOutline(doc);
        ASSERT_TRUE(AppendArcBetweenPoints(doc, 0, 0, 10, c.sx, c.sy, c.ex, c.ey, c.ccw)) << c.name;
        auto p = Points();
        ASSERT_GE(p.size(), 3u) << c.name;
        EXPECT_EQ(p.front(), std::make_pair(c.sx, c.sy)) << c.name;
        EXPECT_EQ(p.back(), std::make_pair(c.ex, c.ey)) << c.name;
        Float64 turned = 0, step = 0;
        ArcStepAngle(10, 0.1, &step);
        for (size_t i = 1; i < p.size(); ++i) {
            EXPECT_NEAR(std::hypot(p[i].first, p[i].second), 10, 1e-9) << c.name;
            Float64 d = std::atan2(p[i].second, p[i].first) - std::atan2(p[i - 1].second, p[i - 1].first);
            // Folds each difference into -pi..pi, so a step across the atan2 jump at 180 degrees
            // (in the clockwise three quarters) counts as the small step it is.
            d = std::remainder(d, kTwoPi);
            EXPECT_LE(std::fabs(d), step + 1e-9) << c.name;
            turned += d;
        }
        EXPECT_NEAR(turned * kRadiansToDegrees, c.sweepDegrees, 1e-6) << c.name;
    }
    // Without the end point, from one step after the start.
    DiscardOutline(doc);
    // Angles here are in degrees: the first point is one step past 0 and the last stays short of
    // 90.
    ASSERT_TRUE(AppendArcPoints(doc, 0, 0, 10, 0, 90, true));
    Float64 step;
    ArcStepAngle(10, 0.1, &step);
    auto p = Points();
    EXPECT_NEAR(std::atan2(p.front().second, p.front().first), step, 1e-12);
    EXPECT_LT(std::atan2(p.back().second, p.back().first), kTwoPi / 4);
    // No arc of no radius; nothing is appended.
    DiscardOutline(doc);
    // Radius 0 and radius -1 are both refused, and neither leaves any point behind.
    EXPECT_FALSE(AppendArcBetweenPoints(doc, 0, 0, 0, 0, 0, 0, 0, true));
    EXPECT_FALSE(AppendArcPoints(doc, 0, 0, -1, 0, 90, true));
    EXPECT_EQ(OutlinePointCount(doc), 0);
}

TEST_F(AreaOutlines, RoundedRectanglePartsAndOutline) {
    const Float64 box[8] = {0, 0, 20, 0, 20, 10, 0, 10};
    RoundedRectShape shape;
    ASSERT_TRUE(RoundedRectParts(box, 2, &shape));
    EXPECT_EQ(shape.radius, 2);
    EXPECT_EQ(shape.rotation, 0);
    EXPECT_TRUE(shape.counterClockwise);
    // Each side runs between the tangent points, shortened by the radius at both ends: the bottom
    // side of the 20 by 10 box with r = 2 runs from (2, 0) to (18, 0).
    const Float64 sides[4][4] = {{2, 0, 18, 0}, {20, 2, 20, 8}, {18, 10, 2, 10}, {0, 8, 0, 2}};
    const Float64 centres[4][2] = {{2, 2}, {18, 2}, {18, 8}, {2, 8}};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(shape.sides[i][k], sides[i][k], 1e-12) << i << " " << k;
        EXPECT_NEAR(shape.centres[i][0], centres[i][0], 1e-12);
        EXPECT_NEAR(shape.centres[i][1], centres[i][1], 1e-12);
    }
    // A radius beyond half the shorter side is kept to it; a turned box reports its direction.
    const Float64 turned[8] = {0, 0, 0, 20, -10, 20, -10, 0};
    // The sides are 20 and 10, so a radius of 9 is cut to 5; the first edge runs from (0, 0) along
    // +y, hence a rotation of 90.
    ASSERT_TRUE(RoundedRectParts(turned, 9, &shape));
    EXPECT_EQ(shape.radius, 5);
    EXPECT_NEAR(shape.rotation, 90, 1e-12);
    // Corners on a line, or two corners in one place, make no box.
    const Float64 flat[8] = {0, 0, 10, 0, 20, 0, 30, 0};
    const Float64 doubled[8] = {0, 0, 0, 0, 20, 10, 0, 10};
    EXPECT_FALSE(RoundedRectParts(flat, 1, &shape));
    EXPECT_FALSE(RoundedRectParts(doubled, 1, &shape));

    // The outline, whichever way the corners run, is the box less (4 - pi) r^2 and closes on itself.
    doc->settings->chordTolerance = 0.001;
    const Float64 clockwise[8] = {0, 0, 0, 10, 20, 10, 20, 0};
    for (const Float64* corners : {box, clockwise}) {
        DiscardOutline(doc);
        ASSERT_TRUE(AppendRoundedBoxOutline(doc, corners, 2));
        auto p = Points();
        EXPECT_EQ(p.front(), p.back());
        // The box of 200 less (4 - pi) times 4 gives about 196.57; fabs covers the clockwise
        // corners' negative signed area, and 0.05 covers what the chords cut off.
        EXPECT_NEAR(std::fabs(ShoelaceTwice(p)) / 2, 200 - (4 - M_PI) * 4, 0.05);
        for (auto& q : p)
            EXPECT_TRUE(q.first >= -1e-9 && q.first <= 20 + 1e-9 && q.second >= -1e-9 &&
                        q.second <= 10 + 1e-9);
    }
    // No radius: the plain box and its first corner again.
    DiscardOutline(doc);
    ASSERT_TRUE(AppendRoundedBoxOutline(doc, box, 0));
    // Four corners and the first corner repeated to close.
    EXPECT_EQ(Points().size(), 5u);
}

TEST_F(AreaOutlines, AnAreaTakesOverTheContoursAsBoundaryAndHoles) {
    // With no pushed contour there is nothing to make an area from.
    EXPECT_EQ(CreateAreaElement(doc, 2, 45, -2, false), nullptr); // no contour yet
    doc->settings->currentLayer = 7;
    doc->settings->currentPen = 3;
    doc->settings->currentGroup = 12;
    for (auto [x0, y0, x1, y1] :
         std::vector<std::array<Float64, 4>>{{0, 0, 40, 30}, {5, 5, 10, 10}, {20, 5, 30, 10}}) {
        AppendOutlinePoint(doc, x0, y0);
        AppendOutlinePoint(doc, x1, y0);
        AppendOutlinePoint(doc, x1, y1);
        AppendOutlinePoint(doc, x0, y1);
        AppendOutlinePoint(doc, x0, y0);
        ASSERT_TRUE(PushOutlineContour(doc));
    }
    // The first contour becomes the outline (5 points, last index 4) and the other two become
    // holes, so lastHoleIndex is 1 and the bounds come from the outer 40 by 30 rectangle.
    AreaRecord* area = CreateAreaElement(doc, 2, 45, -2, false);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(doc->areaHead->next, area);
    EXPECT_EQ(area->layer, 7);
    EXPECT_EQ(area->pen, 3);
    EXPECT_EQ(area->group, 12);
    EXPECT_EQ(area->hatchSpacing, 2);
    EXPECT_EQ(area->hatchAngle, 45);
    EXPECT_EQ(area->fillKind, -2);
    EXPECT_EQ(OutlineLastIndex(area->outline), 4);
    EXPECT_EQ(area->lastHoleIndex, 1);
    EXPECT_EQ(GetHandleSize(area->holes), Size(2 * sizeof(Handle)));
    // Hole 1 is the second inner rectangle, whose first x is 20.
    EXPECT_EQ(OutlinePoints(reinterpret_cast<Handle*>(*area->holes)[1])[0], 20);
    EXPECT_EQ(area->minX, 0);
    EXPECT_EQ(area->maxX, 40);
    EXPECT_EQ(area->maxY, 30);
    // The contours now belong to the area.
    EXPECT_EQ(LastOutlineContour(doc), -1);

    // A circle area: one ellipse contour, appended after the first and drawn.
    int drawn = 0;
    // The hook lambda captures nothing and reaches the count through this static pointer.
    static int* counter;
    counter = &drawn;
    // Counts only draws of area elements, so the circle must be drawn once.
    gDocumentHooks.drawElement = [](DocWindowRecord*, SInt16 kind, void*) {
        *counter += kind == kAreaElement;
    };
    // The circle stores centre and two radii (100, 50, 8, 8) under last index -1; its hatch 11,
    // angle 0 and fill 1 do not follow the 2, 45, -2 given to the first area. Bounds: 100 - 8 = 92
    // and 50 + 8 = 58.
    AreaRecord* circle = CreateCircularArea(doc, 100, 50, 8);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(area->next, circle);
    EXPECT_EQ(AreaCount(), 2);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(OutlineLastIndex(circle->outline), -1);
    const Float64* e = OutlinePoints(circle->outline);
    EXPECT_EQ(std::vector<Float64>(e, e + 4), (std::vector<Float64>{100, 50, 8, 8}));
    EXPECT_EQ(circle->lastHoleIndex, -1);
    EXPECT_EQ(circle->hatchSpacing, 11);
    EXPECT_EQ(circle->hatchAngle, 0);
    EXPECT_EQ(circle->fillKind, 1);
    EXPECT_EQ(circle->minX, 92);
    EXPECT_EQ(circle->maxY, 58);
}

TEST_F(AreaOutlines, ArcSweepsAndTheChoiceBetweenTwoArcPoints) {
    struct Sweep {
        Float64 sx, sy, ex, ey, px, py;
        Boolean expected;
    } sweeps[] = {
        {1, 0, 0, 1, 1, 1, true},   // inside a quarter
        {1, 0, 0, 1, 1, -1, false}, // outside it
        {0, 1, 1, 0, 1, -1, true},  // three quarters through the zero direction
        {0, 1, 1, 0, 1, 1, false},  //
        {1, 0, 0, 1, 1, 0, true},   // the ends count
        {0, 1, 1, 0, 1, 0, true},   //
    };
    // The sweep runs counter-clockwise from start to end about (0, 0), ends included: from 90
    // degrees round to 0 covers 270 degrees, so (1, -1) at 315 is on it and (1, 1) at 45 is not.
    for (const Sweep& s : sweeps)
        EXPECT_EQ(PointOnArcSweep(0, 0, s.sx, s.sy, s.ex, s.ey, s.px, s.py), s.expected)
            << s.px << "," << s.py << " from " << s.sx << "," << s.sy;

    // Only the radius is set; arc{} leaves every other field zero, so the candidates lie at
    // distance 10 from (0, 0).
    ArcRecord arc{};
    arc.radius = 10;
    struct Choice {
        const char* name;
        Float64 start, end;
        Float64 x1, y1, x2, y2, rx, ry;
        Float64 wantX;
    } choices[] = {
        {"only the first lies on the arc", 0, 90, 10, 0, -10, 0, -10, 0, 10},
        {"half a degree beyond the end still counts", 0, 90, std::cos(90.5 * kDegreesToRadians) * 10,
         std::sin(90.5 * kDegreesToRadians) * 10, 0, -10, 0, -10, std::cos(90.5 * kDegreesToRadians) * 10},
        {"both on the arc: the nearer", 0, 180, 10, 0, -10, 0, -9, 0, -10},
        {"a full circle: the nearer", 0, 360, 10, 0, -10, 0, -9, 0, -10},
        {"a sweep through zero", 300, 30, 0, -10, std::cos(-20 * kDegreesToRadians) * 10,
         std::sin(-20 * kDegreesToRadians) * 10, 0, -10, std::cos(-20 * kDegreesToRadians) * 10},
    };
    // If only one candidate lies within the arc's angles (half a degree past the end still
    // counts), it wins even when the reference point is the other; if both do, the one nearer the
    // reference wins. In the sweep from 300 through zero to 30, (0, -10) at 270 is off the arc, so
    // the point at -20 degrees is taken.
    for (const Choice& c : choices) {
        arc.startAngle = c.start, arc.endAngle = c.end;
        Float64 x, y;
        ChooseArcIntersection(c.x1, c.y1, c.x2, c.y2, c.rx, c.ry, &arc, &x, &y);
        EXPECT_NEAR(x, c.wantX, 1e-12) << c.name;
    }
}
