// Dimensions: the value text, placement and stored points of every kind, the text style settings,
// tolerances, the length factor, refused and degenerate input, the rebuild with new settings.
#include "DocumentFixture.h"
#include "MessageCapture.h"
#include "TestSupport.h"
#include "Model/Dimensions.h"
#include "Model/DrawingUnits.h"
#include "Model/Formula.h"
#include "Other/MathPrimitives.h"
#include "Model/UndoJournal.h"
#include "Other/ZEZUdivari.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Reads a Pascal string: byte 0 holds the count and the characters follow, so no terminator is
// needed and a count of 0 gives "".
std::string Text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Writes s as a Pascal string. The count goes through UInt8, so only texts of up to 255 bytes fit,
// and dest needs room for the count byte plus the text.
void SetP(StringPtr dest, const std::string& s) {
    dest[0] = UInt8(s.size());
    std::memcpy(dest + 1, s.data(), s.size());
}

// Holds a Pascal copy of a test literal so it can be passed where the creators take
// ConstStr255Param. The conversion hands out the inner buffer, so a P must outlive the call that
// reads it; a temporary P lasts to the end of the full expression, which is enough.
struct P {
    Str255 s;
    explicit P(const std::string& text) { SetP(s, text); }
    operator ConstStr255Param() const { return s; }
};

// The middle of the text's baseline: where the creators put the text point.
void BaselineMiddle(const DimensionRecord* d, Float64* x, Float64* y) {
    *x = (d->textX + d->frame[0]) / 2;
    *y = (d->textY + d->frame[1]) / 2;
}

// Starts at the head's next, so the head itself is not counted and a drawing without dimensions
// gives 0.
int CountDimensions(DocWindowRecord* doc) {
    int n = 0;
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next)
        ++n;
    return n;
}

// Pins the text style every test starts from: two decimals with trailing zeros cut, a dimension
// line offset of 1 and a text height of 3.5. This keeps expected texts such as "12.5" and the
// offset lo independent of the document's defaults.
class Dimensions : public DocumentTest {
  protected:
    void SetUp() override {
        EnsureTestApplication(); // texts are measured to place them
        // The base SetUp runs before the settings below, so these values replace whatever it
        // leaves in doc->settings.
        DocumentTest::SetUp();
        doc->settings->dimDecimals = 2;
        DimCutZeros(doc->settings) = 1;
        doc->settings->dimLineOffset = 1.0;
        SetDimTextHeight(doc->settings, 3.5);
    }
    // An empty text, used for the override and both tolerances: no typed text and no tolerance.
    const P none{""};
};

} // namespace

// One case per kind: the value text, the stored points, the text angle and where the text's middle
// lands. Lines of the angle cases: the x axis and a line at 60 degrees, both through the origin.
TEST_F(Dimensions, EachKindMeasuresPlacesAndOrders) {
    ArcRecord circle{};
    circle.cx = 50, circle.cy = 50, circle.radius = 10;
    LineRecord xAxis{}, slanted{}, base{};
    xAxis.x2 = 100;
    // The end (50, 50√3) lies at atan2(50√3, 50) = 60 degrees from the origin, so the two sectors
    // between this line and the x axis measure 60 and 120 degrees.
    slanted.x2 = 50, slanted.y2 = 50 * std::sqrt(3.0);
    base.x1 = 0, base.y1 = 0, base.x2 = 10, base.y2 = 0;

    struct Case {
        const char* name;
        std::function<DimensionRecord*()> make;
        const char* text;
        Float64 angle;
        Float64 x1, y1, x2, y2; // stored measured points
        Float64 midX, midY;     // expected middle of the baseline (NAN: not checked)
    };
    // The offset set in SetUp (1). Expected text middles lie this far beyond the dimension line;
    // for example, the first horizontal case has its line at y 20 and its text middle at 21.
    const Float64 lo = doc->settings->dimLineOffset;
    // Stored points come out ordered whatever order they were passed in. Horizontal (40, 5) to (0,
    // 0) is stored from (0, 0), and vertical (3, 30) to (0, 5) is stored from (0, 5), reading 25
    // with its middle at y (5 + 30) / 2 = 17.5. The aligned case measures 50 from (0, 0) to (30,
    // 40). Its middle (15, 20) moves lo along the left normal (-0.8, 0.6).
    const Case cases[] = {
        {"horizontal right to left",
         [&] { return CreateHorizontalDimension(doc, 40, 5, 0, 0, 0, 20, none, none, none); }, "40", 0, 0, 0,
         40, 5, 20, 20 + lo},
        {"vertical top to bottom",
         [&] { return CreateVerticalDimension(doc, 3, 30, 0, 5, -10, 0, none, none, none); }, "25", 90, 0, 5,
         3, 30, -10 - lo, 17.5},
        {"aligned along (3, 4)",
         [&] { return CreateAlignedDimension(doc, 30, 40, 0, 0, 3, 4, 0, 0, none, none, none); }, "50",
         std::atan2(4.0, 3.0) * kRadiansToDegrees, 0, 0, 30, 40, 15 - 0.8 * lo, 20 + 0.6 * lo},
        {"aligned along a leftward direction reads upright",
         [&] { return CreateAlignedDimension(doc, 0, 0, 12.5, 3, -1, 0, 0, 10, none, none, none); }, "12.5",
         0, 0, 0, 12.5, 3, 6.25, 10 + lo},
        {"diameter toward the upper right",
         [&] { return CreateDiameterDimension(doc, &circle, 80, 50, none, none, none); }, "20", 0, 40, 50, 60,
         50, 80, 50},
        {"diameter straight down reads upward",
         [&] { return CreateDiameterDimension(doc, &circle, 50, 30, none, none, none); }, "20", 90, 50, 40,
         50, 60, 50, 30},
        {"radius toward the left turns the text over",
         [&] { return CreateRadiusDimension(doc, &circle, 20, 50, none, none, none); }, "10", 0, 40, 50, 50,
         50, 20, 50 + lo},
        {"angle in the sector of the position",
         [&] { return CreateLineAngleDimension(doc, &xAxis, &slanted, nullptr, 20, 5, none, none, none); },
         "60°", NAN, NAN, NAN, NAN, NAN, NAN, NAN},
        {"angle in the neighbouring sector",
         [&] { return CreateLineAngleDimension(doc, &xAxis, &slanted, nullptr, -20, 5, none, none, none); },
         "120°", NAN, NAN, NAN, NAN, NAN, NAN, NAN},
        {"point to line", [&] { return CreatePointLineDimension(doc, &base, 5, 7, none, none, none); }, "7",
         0, 5, 7, 0, 0, NAN, NAN},
    };
    // Each kind is checked in four ways: its text, the same text made again from the stored
    // record, the text angle, and then the points and the text middle. Fields set to NAN are
    // skipped. The record just made must also be the one the drawing's dimension cursor points to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionRecord* d = c.make();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Text(d->text), c.text);
        Str255 again;
        // FormatDimensionText works only from the stored record. A different result means the
        // record lost something the creator used for the first text.
        FormatDimensionText(doc, d, again);
        EXPECT_EQ(Text(again), c.text) << "the value measured again";
        if (!std::isnan(c.angle)) {
            EXPECT_NEAR(DimensionTextAngle(d), c.angle, 1e-9);
        }
        if (!std::isnan(c.x1)) {
            EXPECT_DOUBLE_EQ(d->x1, c.x1);
            EXPECT_DOUBLE_EQ(d->y1, c.y1);
            EXPECT_DOUBLE_EQ(d->x2, c.x2);
            EXPECT_DOUBLE_EQ(d->y2, c.y2);
        }
        if (!std::isnan(c.midX)) {
            Float64 mx, my;
            BaselineMiddle(d, &mx, &my);
            EXPECT_NEAR(mx, c.midX, 1e-9);
            EXPECT_NEAR(my, c.midY, 1e-9);
        }
        EXPECT_GT(PointDistance(d->textX, d->textY, d->frame[0], d->frame[1]), 0) << "the text has a width";
        EXPECT_EQ(d, doc->drawing->cursors.dimensionCursor);
    }
    // Each case adds exactly one record and none removes one, so the list holds ten dimensions.
    EXPECT_EQ(CountDimensions(doc), int(std::size(cases)));
}

TEST_F(Dimensions, AngleTextSitsOutsideTheArcOnBothHalves) {
    LineRecord a{}, b{};
    a.x1 = -50, a.x2 = 50;
    b.y1 = -50, b.y2 = 50;
    // The text point is (5, 20) above the x axis and (5, -20) below it, so both halves of the arc
    // are tried. DimensionTextPoint must give back exactly the position passed in.
    for (Float64 y : {20.0, -20.0}) {
        SCOPED_TRACE(y);
        DimensionRecord* d = CreateLineAngleDimension(doc, &a, &b, nullptr, 5, y, none, none, none);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Text(d->text), "90°");
        // Every corner of the text lies farther from the vertex than the text point.
        Float64 r = std::hypot(5.0, 20.0);
        EXPECT_GT(std::hypot(d->textX, d->textY), r);
        // Checks frame[0] to frame[5], three x, y pairs, against r = hypot(5, 20) ≈ 20.62.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(std::hypot(d->frame[2 * i], d->frame[2 * i + 1]), r);
        Float64 tx, ty;
        DimensionTextPoint(doc->settings, d, &tx, &ty);
        EXPECT_NEAR(tx, 5, 1e-6);
        EXPECT_NEAR(ty, y, 1e-6);
    }
}

// A text point closer to the vertex than half the text is wide, on the lower half, once gave a square
// root of a negative number: the text position must stay a number everywhere.
TEST_F(Dimensions, AngleTextNearTheVertexStaysFinite) {
    P wide("a long angle text");
    // Nine positions at most hypot(0.5, 3) ≈ 3.04 from the vertex at the origin, including the
    // vertex itself and points below the x axis.
    for (Float64 tx : {0.0, 0.5, -0.5})
        for (Float64 ty : {0.0, -0.5, -3.0}) {
            SCOPED_TRACE(testing::Message() << tx << ", " << ty);
            // Built straight through CreateDimension with kDimAngle rather than from two lines, so
            // the text point can be put anywhere, the vertex included.
            DimensionRecord* d =
                CreateDimension(doc, 10, 0, 0, 10, tx, ty, kDimAngle, 0, 0, 0, 90, wide, none, none, 0, 0);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(std::isfinite(d->textX) && std::isfinite(d->textY));
            for (Float64 v : d->frame)
                EXPECT_TRUE(std::isfinite(v));
        }
}

TEST_F(Dimensions, ValueTextFollowsTheStyleSettings) {
    DocSettings* s = doc->settings;
    struct Case {
        const char* name;
        std::function<void()> setup;
        Float64 length; // millimetres, horizontal
        const char* text;
        const char* overrideText;
    };
    const Case cases[] = {
        {"cut zeros after the point", [] {}, 12.5, "12.5", ""},
        {"cut zeros and the point", [] {}, 12, "12", ""},
        {"zeros kept", [&] { DimCutZeros(s) = 0; }, 12, "12.00", ""},
        {"decimals", [&] { s->dimDecimals = 1; }, 12.46, "12.5", ""},
        {"prefix and postfix", [&] { SetP(s->dimPrefix, "ca. "), SetP(s->dimSuffix, " max"); }, 8,
         "ca. 8 max", ""},
        {"override replaces prefix, number, unit and postfix",
         [&] {
             // These settings would otherwise decorate the number. A typed override must appear
             // alone, without prefix, unit or postfix.
             SetP(s->dimPrefix, "R"), SetP(s->dimSuffix, "!");
             s->dimFlags = kDimUnitSuffix;
         },
         8, "typed", "typed"},
        {"unit name after a blank",
         [&] {
             s->dimFlags = kDimUnitSuffix;
             // With the unit-name bit, the drawing's unit name is shown and dimUnitText is not, so
             // "units" never appears and 8 reads "8 mm".
             DimOptionBits(s) = kDimOptionUnitName | kDimOptionBlankBeforeUnit;
             SetP(s->dimUnitText, "units");
         },
         8, "8 mm", ""},
        {"custom unit text in the dimension unit factor",
         [&] {
             s->dimFlags = kDimUnitSuffix;
             DimOptionBits(s) = kDimOptionCustomUnitText;
             SetP(s->dimUnitText, "cm");
             // The factor scales the millimetres before formatting: 25 × 0.1 = 2.5, followed by
             // the custom text without a blank.
             SetDimUnitFactor(s, 0.1);
         },
         25, "2.5cm", ""},
        {"feet and inches", [&] { DimFeetInchFormat(s) = 1; }, 12 * 25.4 + 6 * 25.4, "1'-6\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every setting any case changes is reset before its setup runs, so no case leaks into the
        // next. The base is two decimals with zeros cut: 12.5 reads "12.5", 12 reads "12", 12.46
        // at one decimal rounds to "12.5", and 18 × 25.4 mm reads 1'-6".
        s->dimDecimals = 2;
        DimCutZeros(s) = 1;
        s->dimPrefix[0] = s->dimSuffix[0] = 0;
        s->dimFlags = 0;
        DimOptionBits(s) = 0;
        DimFeetInchFormat(s) = 0;
        SetDimUnitFactor(s, 1);
        c.setup();
        DimensionRecord* d =
            CreateHorizontalDimension(doc, 0, 0, c.length, 0, 0, 10, P(c.overrideText), none, none);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Text(d->text), c.text);
        // The override flag is set exactly when a non-empty text was typed; an empty P counts as
        // no override.
        EXPECT_EQ((d->flags & kDimTextOverride) != 0, c.overrideText[0] != 0);
    }
}

TEST_F(Dimensions, LengthsAreDividedByTheDrawingScale) {
    // A 1:2 drawing: 10 millimetres on paper are 20 in the drawing, measured by a creator or by the
    // creation routine itself.
    doc->settings->drawingScale = 0.5;
    DimensionRecord* made = CreateHorizontalDimension(doc, 0, 0, 10, 0, 0, 5, none, none, none);
    // CreateDimension gets the two ends and the text point and measures the length itself. Both
    // routes must divide by the same scale, giving 10 / 0.5 = 20.
    DimensionRecord* measured =
        CreateDimension(doc, 0, 0, 10, 0, 5, 5, kDimHorizontal, 0, 0, 0, 0, none, none, none, 0, 0);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(Text(made->text), "20");
    EXPECT_EQ(Text(measured->text), "20");
    // A dimension keeps the scale it was made in when it is measured again.
    doc->settings->drawingScale = 0.25;
    // After the rebuild the old text still reads 20 rather than 10 / 0.25 = 40, so the scale must
    // be kept with the record when it is made. A new dimension takes the new scale and reads 40.
    RebuildAllDimensions(doc);
    EXPECT_EQ(Text(made->text), "20");
    DimensionRecord* later = CreateHorizontalDimension(doc, 0, 0, 10, 0, 0, 5, none, none, none);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Text(later->text), "40");
}

// A part in inches, feet or metres, drawn at 1:1, 2:1 and 1:500: the drawing takes its unit's usual
// decimals and every dimension reads what was drawn, in that unit, to those decimals.
TEST_F(Dimensions, EveryUnitAndScaleReadsWhatWasDrawnToTheUnitsDecimals) {
    DocSettings* s = doc->settings;
    // Zeros are kept, so the inch edge of 3.5 reads "3.500" at the inch's three decimals.
    DimCutZeros(s) = 0;
    SetP(s->dimPrefix, "");
    struct Case {
        const char* unit;
        SInt16 code;
        SInt16 decimals;
        Float64 edge, hole; // in the unit: a horizontal edge and a hole's diameter
        const char* edgeText;
        const char* holeText;
    };
    const Case cases[] = {
        {"inch", 8, 3, 3.5, 0.25, "3.500",
         "\xC3\x98"
         "0.250"},
        {"foot", 7, 2, 12.75, 0.25, "12.75",
         "\xC3\x98"
         "0.25"},
        {"metre", -3, 2, 52.703, 0.8, "52.70",
         "\xC3\x98"
         "0.80"},
        {"metre, second plot edge", -3, 2, 38.714, 0.05, "38.71",
         "\xC3\x98"
         "0.05"},
    };
    for (const Case& c : cases)
        for (Float64 scale : {1.0, 2.0, 1.0 / 500}) {
            SCOPED_TRACE(std::string(c.unit) + " at " + std::to_string(scale));
            s->unitCode = c.code;
            s->dimDecimals = 0; // the factory default
            ApplyUsualUnitDecimals(s);
            EXPECT_EQ(s->dimDecimals, c.decimals);
            s->drawingScale = scale;
            // The drawn length times this factor is what the creators receive. Reading back
            // divides by both the unit's millimetres and the scale, so the text is c.edge rounded
            // to the unit's decimals, e.g. 52.703 m reads "52.70" at every scale.
            const Float64 toSheet = UnitToMillimetres(doc) * scale;
            DimensionRecord* edge =
                CreateHorizontalDimension(doc, 0, 0, c.edge * toSheet, 0, 0, 10, none, none, none);
            // The prefix is set only around the diameter, so the edge text stays bare, and it is
            // cleared again before the next case's edge.
            SetP(s->dimPrefix, "\xC3\x98");
            ArcRecord circle{};
            // The hole is given as a diameter, so the circle gets half of it in sheet millimetres;
            // the text point (0, 20) lies off its centre at the origin.
            circle.radius = c.hole / 2 * toSheet;
            DimensionRecord* hole = CreateDiameterDimension(doc, &circle, 0, 20, none, none, none);
            SetP(s->dimPrefix, "");
            ASSERT_TRUE(edge && hole);
            EXPECT_EQ(Text(edge->text), c.edgeText);
            EXPECT_EQ(Text(hole->text), c.holeText);
        }
    // Millimetre drawings keep the decimals they have.
    s->unitCode = 0;
    s->dimDecimals = 1;
    ApplyUsualUnitDecimals(s);
    EXPECT_EQ(s->dimDecimals, 1);
}

// Whatever the decimals, a length that is not 0 shows a digit that is not 0.
TEST_F(Dimensions, ALengthThatIsNotZeroNeverReadsAsZero) {
    DocSettings* s = doc->settings;
    struct Case {
        const char* name;
        Float64 value;
        SInt16 kind, decimals;
        UInt16 cutZeros, feetInches;
        const char* text;
    };
    const Case cases[] = {
        {"a quarter at 0 decimals", 0.26, kDimHorizontal, 0, 0, 0, "0.3"},
        {"zeros cut", 0.204, kDimDiameter, 0, 1, 0, "0.2"},
        {"a few thousandths", 0.004, kDimHorizontal, 2, 1, 0, "0.004"},
        {"large values keep the decimals", 12.4, kDimHorizontal, 0, 0, 0, "12"},
        {"zero stays 0", 0, kDimHorizontal, 2, 1, 0, "0"},
        {"an angle under half a degree", 0.3, kDimAngle, 0, 0, 0, "0.3\xC2\xB0"},
        {"feet and inches below the fraction", 0.1, kDimHorizontal, 0, 0, 1, "0.004\""},
        {"feet and inches", 12.7, kDimHorizontal, 0, 0, 1, "1/2\""},
    };
    // Millimetres, so values are formatted as given and the feet-and-inches cases convert from
    // millimetres.
    s->unitCode = 0;
    // Decimals grow only until a digit other than 0 appears: 0.26 at 0 decimals gives "0.3" and
    // 0.004 at 2 gives "0.004". Meanwhile 12.4 at 0 stays "12" and 0 stays "0". In feet and inches
    // 12.7 mm is half an inch, and 0.1 mm, below the fraction, falls back to a decimal inch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimCutZeros(s) = c.cutZeros;
        DimFeetInchFormat(s) = c.feetInches;
        Str255 text;
        FormatDimensionNumber(doc, c.value, c.kind, 0, c.decimals, text);
        EXPECT_EQ(Text(text), c.text);
    }
}

// Feet and inches at each fraction of the Fraction pop-up: every length on that fraction's grid
// reads as itself (the text, typed back as a formula, gives the length), so two lengths one step of
// the fraction apart never read alike; and the cases an architect's plan shows.
TEST_F(Dimensions, FeetAndInchesAtEveryFractionReadBackWhatWasDrawn) {
    DocSettings* s = doc->settings;
    s->unitCode = 8; // inches
    DimFeetInchFormat(s) = 1;
    // The value is in inches, since unitCode is 8 here; 2 is passed as the decimals.
    auto shown = [&](Float64 inches) {
        Str255 text;
        FormatDimensionNumber(doc, inches, kDimHorizontal, 0, 2, text);
        return Text(text);
    };
    // Parses the text as a formula and evaluates it. Any parse or evaluation error yields -1,
    // which no positive length can equal.
    auto readBack = [](const std::string& text) {
        FormulaList* list = NewFormulaList();
        SInt16 error = 0, position = 0;
        ParseFormula(list, P(text), &error, &position);
        // The global error is cleared first, so an error left by an earlier formula isn't read as
        // this one's.
        FormulaError = 0;
        const double v = error == 0 ? EvalFormulaAt(list, 0) : -1;
        DisposeFormulaList(list);
        return error == 0 && FormulaError == 0 ? v : -1;
    };
    for (UInt16 k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        DimFractionSetting(s) = k;
        // Setting k reads to 1 / 2^k of an inch, e.g. k = 5 walks 32 steps of 1/32 inch through
        // each whole inch.
        const int steps = 1 << k;
        for (int feet : {0, 1, 3, 24}) {
            for (int inch : {0, 4, 11}) {
                std::string previous;
                for (int n = 0; n < steps; ++n) {
                    const Float64 inches = feet * 12 + inch + Float64(n) / steps;
                    // The very first grid point at 0 feet 0 inches is skipped; only lengths other
                    // than 0 are read back.
                    if (inches == 0) continue;
                    const std::string text = shown(inches);
                    // Exact equality works because every grid value is a sum of binary fractions,
                    // which a double holds exactly.
                    EXPECT_EQ(readBack(text), inches) << text;
                    // previous starts empty for each inch, so each step must read differently from
                    // the step just before it.
                    EXPECT_NE(text, previous);
                    previous = text;
                }
            }
        }
    }
    struct Case {
        UInt16 fraction;
        Float64 inches;
        const char* text;
    } cases[] = {
        {kFactoryInchFraction, 10.1, "10 1/8\""},
        {kFactoryInchFraction, 10 + 1.0 / 16, "10 1/16\""},
        {kFactoryInchFraction, 24 * 12 + 6.5, "24'-6 1/2\""},
        {kFactoryInchFraction, 16 * 12, "16'"},
        {5, 40 + 3.0 / 32, "3'-4 3/32\""},
        {8, 40 + 3.0 / 256, "3'-4 3/256\""},
        {1, 10.1, "10\""},
        {0, 10 + 1.0 / 64, "10 1/64\""}, // a drawing that never set one reads to 1/64
    };
    // Includes 16 × 12 inches reading as whole feet with no inch part, and setting 1, halves,
    // where 10.1 reads as a bare 10.
    for (const Case& c : cases) {
        DimFractionSetting(s) = c.fraction;
        EXPECT_EQ(shown(c.inches), c.text) << c.fraction;
    }
}

// A dimension keeps the fraction it was made with in its pen bits, 1/256 included, and the dimmed
// bit beside them stays.
TEST_F(Dimensions, TheFractionOfEachDimensionIsKeptWithIt) {
    DocSettings* s = doc->settings;
    // A fresh document starts at the factory fraction; the loop below overwrites it per case.
    EXPECT_EQ(DimFractionSetting(s), kFactoryInchFraction);
    DimFeetInchFormat(s) = 1;
    for (UInt16 k : {0, 1, 4, 7, 8}) {
        SCOPED_TRACE(k);
        DimFractionSetting(s) = k;
        DimensionRecord* d = CreateHorizontalDimension(doc, 0, 0, 25.4, 0, 0, 10, none, none, none);
        ASSERT_NE(d, nullptr);
        // The fraction goes into the record's pen flags together with the feet-and-inches bit, so
        // its later texts don't depend on the document setting.
        EXPECT_EQ(DimPenFraction(d->penBlock.penFlags), k);
        EXPECT_NE(UInt16(d->penBlock.penFlags) & kDimPenFeetInches, 0);
        // The dimmed bit is set by hand, since the creators don't set it. The rebuild must carry
        // it over next to the fraction bits.
        d->penBlock.penFlags = SInt16(UInt16(d->penBlock.penFlags) | kPenFlagDimmed);
        // Rebuilt at its own text point with no new texts, so only the carried bits are under
        // test.
        DimensionRecord* again = BuildDimension(doc, d, d->textX, d->textY, none, none, none);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(DimPenFraction(again->penBlock.penFlags), k);
        EXPECT_NE(UInt16(again->penBlock.penFlags) & kPenFlagDimmed, 0);
    }
}

TEST_F(Dimensions, EqualTolerancesMergeIntoPlusMinus) {
    struct Case {
        const char *upper, *lower, *storedUpper, *storedLower;
    };
    // Only the same magnitude with opposite signs merges, into a single upper text with an empty
    // lower. Different magnitudes, a missing lower, or an unsigned upper are stored as typed.
    const Case cases[] = {
        {"+0.1", "-0.1",
         "\xC2\xB1"
         "0.1",
         ""},
        {"+0.1", "-0.2", "+0.1", "-0.2"},
        {"+0.1", "", "+0.1", ""},
        {"0.1", "-0.1", "0.1", "-0.1"},
        {"+0.123456", "-0.123456",
         "\xF1"
         "0.123456",
         ""}, // the two-byte sign would not be kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper + std::string(" ") + c.lower);
        DimensionRecord* d = CreateHorizontalDimension(doc, 0, 0, 10, 0, 0, 5, none, P(c.upper), P(c.lower));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Text(d->upperTolerance), c.storedUpper);
        EXPECT_EQ(Text(d->lowerTolerance), c.storedLower);
    }
}

TEST_F(Dimensions, DegenerateInputIsRefusedWithItsMessage) {
    ArcRecord circle{};
    circle.cx = 5, circle.cy = 5, circle.radius = 3;
    ArcRecord dot{};
    // dot is left zeroed, a circle of radius 0, and point is a line from (3, 0) to (3, 0), of no
    // length.
    LineRecord a{}, parallel{}, point{};
    a.x2 = 10;
    parallel.y1 = parallel.y2 = 5, parallel.x2 = 10;
    point.x1 = point.x2 = 3;
    struct Case {
        const char* name;
        std::function<DimensionRecord*()> make;
        SInt16 message;
    };
    const Case cases[] = {
        {"horizontal of no width",
         [&] { return CreateHorizontalDimension(doc, 4, 0, 4, 9, 0, 0, none, none, none); },
         kZeroDimensionMessage},
        {"vertical of no height",
         [&] { return CreateVerticalDimension(doc, 0, 4, 9, 4, 0, 0, none, none, none); },
         kZeroDimensionMessage},
        {"aligned across its direction",
         [&] { return CreateAlignedDimension(doc, 0, 0, 0, 5, 1, 0, 0, 0, none, none, none); },
         kZeroDimensionMessage},
        {"diameter on the centre",
         [&] { return CreateDiameterDimension(doc, &circle, 5, 5, none, none, none); },
         kPositionAtCentreMessage},
        {"radius on the centre", [&] { return CreateRadiusDimension(doc, &circle, 5, 5, none, none, none); },
         kPositionAtCentreMessage},
        {"circle of no radius", [&] { return CreateRadiusDimension(doc, &dot, 1, 1, none, none, none); },
         kZeroDimensionMessage},
        {"point on the line", [&] { return CreatePointLineDimension(doc, &a, 4, 0, none, none, none); },
         kZeroDimensionMessage},
        {"line of no length", [&] { return CreatePointLineDimension(doc, &point, 4, 4, none, none, none); },
         kZeroDimensionMessage},
        {"parallel lines",
         [&] { return CreateLineAngleDimension(doc, &a, &parallel, nullptr, 3, 3, none, none, none); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so Last reports only this case's message. Parallel lines
        // are refused with 0, that is, without a message.
        MessageCapture messages;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_EQ(messages.Last(), c.message);
    }
    // No refused call left a record behind in the list.
    EXPECT_EQ(CountDimensions(doc), 0);
}

TEST_F(Dimensions, AngleAtTheVertexTakesTheFirstSector) {
    LineRecord a{}, b{};
    a.x2 = 40;
    b.x2 = 0, b.y2 = 40;
    // The text point on the vertex itself belongs to neither sector by position; the first sector,
    // 90 degrees, is taken, and the text still lands at finite coordinates.
    DimensionRecord* d = CreateLineAngleDimension(doc, &a, &b, nullptr, 0, 0, none, none, none);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d->text), "90°");
    EXPECT_TRUE(std::isfinite(d->textX) && std::isfinite(d->textY));
}

TEST_F(Dimensions, TextAnglesReadUpright) {
    // Point-to-line dimensions along lines of every direction, and radius dimensions all round.
    for (Float64 direction = 0; direction < 360; direction += 15) {
        SCOPED_TRACE(direction);
        Float64 r = direction * kDegreesToRadians;
        LineRecord line{};
        line.x2 = 20 * std::cos(r), line.y2 = 20 * std::sin(r);
        // The point lies 10 along the line and 5 to its left, so every direction measures a
        // distance of 5.
        DimensionRecord* d = CreatePointLineDimension(doc, &line, 10 * std::cos(r) - 5 * std::sin(r),
                                                      10 * std::sin(r) + 5 * std::cos(r), none, none, none);
        ASSERT_NE(d, nullptr);
        Float64 a = NormalizeAngle(DimensionTextAngle(d));
        // Upright means a normalized angle in [0, 90] or (270, 360); the radius check below also
        // accepts 270 itself.
        EXPECT_TRUE(a <= 90 + 1e-9 || a > 270 - 1e-9) << a;
        ArcRecord circle{};
        circle.radius = 10;
        DimensionRecord* radius =
            CreateRadiusDimension(doc, &circle, 30 * std::cos(r), 30 * std::sin(r), none, none, none);
        ASSERT_NE(radius, nullptr);
        a = NormalizeAngle(DimensionTextAngle(radius));
        EXPECT_TRUE(a <= 90 + 1e-9 || a >= 270 - 1e-9) << a;
    }
}

TEST_F(Dimensions, RebuildTakesTheNewStyleAndKeepsPlacesAndTypedTexts) {
    ArcRecord circle{};
    circle.cx = 0, circle.cy = 0, circle.radius = 5;
    LineRecord a{}, b{};
    a.x2 = 40;
    b.x2 = 0, b.y2 = 40;
    DimensionRecord* h = CreateHorizontalDimension(doc, 0, 0, 12.5, 0, 0, 10, none, none, none);
    DimensionRecord* typed = CreateHorizontalDimension(doc, 0, 0, 30, 0, 0, 20, P("typed"), none, none);
    DimensionRecord* angle = CreateLineAngleDimension(doc, &a, &b, nullptr, 15, -15, none, none, none);
    DimensionRecord* diameter = CreateDiameterDimension(doc, &circle, 0, 20, none, none, none);
    ASSERT_TRUE(h && typed && angle && diameter);
    Float64 before[4][2];
    DimensionRecord* all[4] = {h, typed, angle, diameter};
    for (int i = 0; i < 4; ++i)
        DimensionTextPoint(doc->settings, all[i], &before[i][0], &before[i][1]);

    // A prefix and kept zeros change every measured text: 12.5 reads "~12.50", the radius-5 circle
    // "~10.00". The typed text must come through unchanged.
    SetP(doc->settings->dimPrefix, "~");
    DimCutZeros(doc->settings) = 0;
    RebuildAllDimensions(doc);

    EXPECT_EQ(Text(h->text), "~12.50");
    EXPECT_EQ(Text(typed->text), "typed");
    EXPECT_EQ(Text(angle->text), "~90.00°");
    EXPECT_EQ(Text(diameter->text), "~10.00");
    // The rebuild keeps h at the front of the list rather than moving or re-adding it.
    EXPECT_EQ(doc->dimensionHead->next, h) << "the order stays";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Float64 x, y;
        DimensionTextPoint(doc->settings, all[i], &x, &y);
        EXPECT_NEAR(x, before[i][0], 1e-6);
        EXPECT_NEAR(y, before[i][1], 1e-6);
    }
}

TEST_F(Dimensions, BuildMeasuresAgainWithItsOwnPrefixAndSuffix) {
    DimensionRecord* old = CreateAlignedDimension(doc, 0, 0, 30, 40, 3, 4, 0, 0, P("old"), P("+1"), P("-1"));
    ASSERT_NE(old, nullptr);
    // Here the three texts are the override, a prefix and a suffix. Passing no override drops the
    // old typed "old", so (30, 40) is measured again as 50. The old tolerances +1 and -1 carry
    // over, merged into one upper text.
    DimensionRecord* rebuilt = BuildDimension(doc, old, 5, 5, none, P("L="), P(" mm"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, old);
    // The rebuilt record is linked in as the old record's next, and the text point (5, 5) given to
    // BuildDimension is kept exactly.
    EXPECT_EQ(old->next, rebuilt);
    EXPECT_EQ(Text(rebuilt->text), "L=50 mm");
    EXPECT_EQ(Text(rebuilt->upperTolerance), "\xC2\xB1"
                                             "1");
    EXPECT_EQ(rebuilt->flags & kDimTextOverride, 0);
    Float64 x, y;
    DimensionTextPoint(doc->settings, rebuilt, &x, &y);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
}

TEST_F(Dimensions, CreationIsOneUndoableRecord) {
    // The creation between BeginUndoStep and EndUndoStep must be recorded in that step, so one
    // undo leaves no dimension.
    BeginUndoStep(doc);
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 10, 0, 0, 5, none, none, none), nullptr);
    EndUndoStep(doc);
    EXPECT_TRUE(doc->drawing->changed);
    UndoLastStep(doc);
    EXPECT_EQ(CountDimensions(doc), 0);
}

TEST(DimensionAngles, UnionOfRanges) {
    struct Case {
        Float64 s1, e1, s2, e2, start, end;
    };
    // Ranges run from start to end in degrees and may wrap through 0. Disjoint ranges join across
    // the smaller gap: 10..20 and 40..50 are 20 apart one way and 290 the other, giving 10..50.
    // 10..20 and 300..350 are closer across 0 (20 versus 280), giving 300..20.
    const Case cases[] = {
        {10, 80, 20, 30, 10, 80},   // the second inside the first
        {20, 30, 10, 80, 10, 80},   // the first inside the second
        {10, 50, 40, 90, 10, 90},   // overlapping
        {40, 90, 10, 50, 10, 90},   // overlapping the other way
        {350, 20, 10, 40, 350, 40}, // overlapping across 0
        {10, 20, 40, 50, 10, 50},   // disjoint: the shorter join
        {10, 20, 300, 350, 300, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s1 << ".." << c.e1 << " + " << c.s2 << ".." << c.e2);
        Float64 s, e;
        UnionAngleRanges(c.s1, c.e1, c.s2, c.e2, &s, &e);
        EXPECT_DOUBLE_EQ(s, c.start);
        EXPECT_DOUBLE_EQ(e, c.end);
    }
}
