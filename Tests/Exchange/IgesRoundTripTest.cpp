// Our IGES read back by our own reader, in a millimetre and an inch drawing: every kind the format
// carries comes back within the written precision with its layer, line style and width; polylines
// come back as their segments, and area boundaries stay the areas'.
#include "DxfTestDrawing.h"
#include "IgesOcctRun.h"

#include "Exchange/IgesReader.h"
#include "Exchange/IgesWriter.h"
#include "Model/AreaOutlines.h"
#include "Model/NewDocument.h"
#include "Model/GeneralPrefs.h"
#include "Model/Symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Four decimals: eight decimals are written in the file's unit, an inch's last digit is 2.54e-7 mm.
std::string N(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
    return buf;
}

std::string Attributes(SInt16 layer, SInt16 style, const ElementPenAttributes& pen) {
    return " layer " + std::to_string(layer) + " style " + std::to_string(style) + " width " +
           std::to_string(pen.penWidth100);
}

std::string Lines(DocWindowRecord* doc) {
    std::string out;
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        out += "L " + N(l->x1) + "," + N(l->y1) + " " + N(l->x2) + "," + N(l->y2) +
               (LineIsPoint(l) ? " dot" : "") + Attributes(l->layer, l->lineType, l->penBlock) + "\n";
    return out;
}

std::string Arcs(DocWindowRecord* doc) {
    std::string out;
    for (ArcRecord* a = doc->arcHead->next; a; a = a->next)
        out += "A " + N(a->cx) + "," + N(a->cy) + " " + N(a->radius) + " " + N(a->startAngle) + " " +
               N(a->endAngle) + Attributes(a->layer, a->lineType, a->penBlock) + "\n";
    return out;
}

std::string Texts(DocWindowRecord* doc) {
    std::string out;
    for (TextRecord* t = doc->textHead->next; t; t = t->next)
        out += "T " + N(t->x) + "," + N(t->y) + " \"" +
               std::string(reinterpret_cast<char*>(t->text + 1), t->text[0]) + "\" " + N(t->angle) +
               " layer " + std::to_string(t->layer) + "\n";
    return out;
}

std::string Dimensions(DocWindowRecord* doc) {
    std::string out;
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next)
        out += "D " + std::to_string(d->kind) + " " + N(MeasureDimension(doc, d)) + " layer " +
               std::to_string(d->layer) + "\n";
    return out;
}

std::string Instances(DocWindowRecord* doc) {
    std::string out;
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s; s = s->next)
        out += "I " + N(s->x) + "," + N(s->y) + " " + N(s->angle) + " " + N(s->xScale) + " layer " +
               std::to_string(s->layer) + "\n";
    return out;
}

std::string Areas(DocWindowRecord* doc) {
    std::string out;
    for (AreaRecord* a = doc->areaHead->next; a; a = a->next)
        out += "H " + std::to_string(a->fillKind) + " " + N(a->hatchSpacing) + " " + N(a->hatchAngle) +
               " layer " + std::to_string(a->layer) + " width " + std::to_string(a->penBlock.penWidth100) +
               "\n";
    return out;
}

class IgesRoundTripTest : public DxfDrawingTest {
  protected:
    DocWindowRecord* ReadBack() {
        OSErr err = noErr;
        std::string text = IGESFileText(doc, "trip.igs", &err);
        EXPECT_EQ(err, noErr);
        DocWindowRecord* read = nullptr;
        if (!NewDocument(&read, nullptr, 0)) return nullptr;
        IGESReadResult result;
        ReadIGESIntoDocument(read, reinterpret_cast<const UInt8*>(text.data()), SInt64(text.size()), false,
                             &result);
        EXPECT_EQ(result.dropped, 0);
        return read;
    }
    AreaRecord* AddArea(Float64 x, SInt16 fillKind, Float64 value, Float64 angle) {
        const Float64 box[8] = {x, 0, x + 40, 0, x + 40, 30, x, 30};
        EmptyOutlineContours(doc);
        if (!AppendRoundedBoxOutline(doc, box, 0) || !PushOutlineContour(doc)) return nullptr;
        AreaRecord* a = CreateAreaElement(doc, value, angle, fillKind, false);
        if (a) a->layer = 7, a->penBlock.penWidth100 = 35;
        return a;
    }
};

TEST_F(IgesRoundTripTest, EveryKindComesBackInMillimetresAndInches) {
    struct Unit {
        SInt16 code;
        const char* name;
    };
    for (Unit unit : {Unit{0, "mm"}, Unit{8, "inch"}}) {
        SCOPED_TRACE(unit.name);
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        doc->settings->unitCode = unit.code;
        doc->settings->penMode = 0;
        for (SInt16 style = 1; style <= 4; ++style) {
            LineRecord* l = AddLine(doc, 1.25, style * 10.0, 100.125, style * 10.0 + 1.0 / 3.0);
            // Widths come back as the nearest of the reader's pen widths: these are among them.
            const SInt16 widths[] = {25, 50, 70, 100};
            l->layer = SInt16(style * 100), l->lineType = style, l->penBlock.penWidth100 = widths[style - 1];
        }
        LineRecord* point = AddLine(doc, 30.5, 40.25, 30.5, 40.25);
        point->flags = SetLineEndMarkKind(point->flags, kLineMarkDot);
        point->layer = 9, point->penBlock.penWidth100 = 35;
        ArcRecord* circle = AddArc(doc, 50, 50, 10, 0, 360);
        circle->layer = 3, circle->penBlock.penWidth100 = 50;
        ArcRecord* arc = AddArc(doc, -5, 7, 2.5, 10, 350);
        arc->layer = 1021, arc->lineType = 2; // the highest layer a level reads into
        AddText("Welle 20", 6, 10, 20)->layer = 4;
        AddText("Ø 20 ±0,1 45°", 6, 10, 30)->layer = 5;
        AddText("Ma%e 50% %%d %", 6, 10, 40)->layer = 6;
        ASSERT_EQ(BuildEveryDimensionKind(), 7); // all but the last kind have an IGES dimension
        SymbolDefRecord* bolt = AddDefinition("BOLT");
        LineRecord* member = nullptr;
        ASSERT_TRUE(NewDefaultLine(doc, &member));
        member->x1 = 0, member->y1 = 0, member->x2 = 5, member->y2 = 5;
        bolt->lineHead->next = member;
        bolt->maxX = bolt->maxY = 5;
        CreateSymbolInstance(doc, 200, 100, 30, 2, 2, bolt);
        CreateSymbolInstance(doc, -20, 10, 0, 1, 1, bolt);
        CreateSymbolInstance(doc, 0, -50, 270, 0.5, 0.5, bolt);
        ASSERT_NE(AddArea(1000, -2, 5.0, 30.0), nullptr); // hatched
        ASSERT_NE(AddArea(1100, 1, 4.0, 0.0), nullptr);   // grey of pattern 4
        ASSERT_NE(AddArea(1200, -1, 3.0, 30.0), nullptr); // cross-hatched, at its own angle
        const std::string areas = Areas(doc);
        // The pattern families lose their pattern number: they come back as hatched areas on their
        // boundaries.
        ASSERT_NE(AddArea(1300, 0, 3.0, 0.0), nullptr);
        ASSERT_NE(AddArea(1400, 2, 5.0, 0.0), nullptr);
        PolylineRecord* polyline = AddPolyline(0, {0, 0, 10, 0, 10, 10});
        AddPolyline(11, {300, 0, 340, 0, 340, 20, 300, 20}, 0, 90);

        std::string dimensions = Dimensions(doc);
        dimensions.erase(dimensions.find("D 6 "));
        const std::string instances = Instances(doc), texts = Texts(doc), arcs = Arcs(doc);
        std::string lines = Lines(doc);
        DocWindowRecord* read = ReadBack();
        ASSERT_NE(read, nullptr);
        // The polyline comes back as its two segments on its layer, solid (the witness-line form).
        const std::string width = " width " + std::to_string(polyline->penBlock.penWidth100) + "\n";
        lines += "L 0.0000,0.0000 10.0000,0.0000 layer 2 style 1" + width +
                 "L 10.0000,0.0000 10.0000,10.0000 layer 2 style 1" + width;
        EXPECT_EQ(Lines(read), lines) << "no area boundary may come back as lines";
        EXPECT_EQ(Arcs(read), arcs);
        EXPECT_EQ(Texts(read), texts);
        EXPECT_EQ(Dimensions(read), dimensions);
        EXPECT_EQ(Instances(read), instances);
        std::string readAreas = Areas(read);
        EXPECT_EQ(readAreas.substr(0, areas.size()), areas);
        int hatched = 0;
        for (AreaRecord* a = read->areaHead->next; a; a = a->next)
            hatched += a->fillKind == -2 && a->layer == 7 && a->outline != nullptr;
        EXPECT_EQ(hatched, 3) << readAreas;
        // The quarter ellipse: its corners and its angles.
        PolylineRecord* e = read->polylineHead->next;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, kPolylineEllipse);
        EXPECT_EQ(e->next, nullptr);
        const Float64* p = reinterpret_cast<const Float64*>(*e->points);
        EXPECT_EQ(N(p[0]) + "," + N(p[1]) + " " + N(p[4]) + "," + N(p[5]),
                  "300.0000,0.0000 340.0000,20.0000");
        EXPECT_EQ(N(e->params[0]) + " " + N(e->params[1]), "0.0000 90.0000");
    }
}

// Saved as IGES and opened again as the menus do: a cross-hatched area comes back cross-hatched, at
// its distance and angle, and nothing is reported left out (its boundary was read with it).
TEST_F(IgesRoundTripTest, ACrossHatchSavedAndOpenedIsCrossHatched) {
    GeneralPrefs.importOption22 = 1;
    doc->settings->penMode = 0;
    ASSERT_NE(AddArea(0, -1, 3.0, 30.0), nullptr);
    std::string path = folder + "/cross.igs";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ASSERT_EQ(ExportIGES(doc, &file, true), noErr);
    ClearRecordedAlerts();
    DocWindowRecord* back = nullptr;
    ASSERT_TRUE(ImportIGES(&back, &file));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Areas(back), "H -1 3.0000 30.0000 layer 7 width 35\n");
    EXPECT_TRUE(RecordedAlerts().empty()) << RecordedAlerts().front().params[0];
}

} // namespace

namespace {

struct PartScale {
    const char* name;
    Float64 scale;
    SInt16 unit; // 0 millimetres, 8 inches
};

std::string DimensionsOf(DocWindowRecord* doc) {
    std::string out;
    for (DimensionRecord* d = doc->dimensionHead->next; d; d = d->next)
        out += "D " + std::to_string(d->kind) + " \"" +
               std::string(reinterpret_cast<char*>(d->text + 1), d->text[0]) + "\" " + N(d->x1) + "," +
               N(d->y1) + " " + N(d->x2) + "," + N(d->y2) + "\n";
    return out;
}

class IgesPartScaleTest : public IgesRoundTripTest {
  protected:
    // A plate of 3.5 x 2 inches (88.9 x 50.8 mm) with a hole of 0.25 inch, drawn on the sheet at the
    // scale; its length and (with a diameter sign before the value) the hole dimensioned.
    void DrawPart(const PartScale& at) {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        DocSettings* s = doc->settings;
        s->drawingScale = at.scale;
        s->unitCode = at.unit;
        s->dimDecimals = 3;
        const Float64 k = at.scale;
        AddLine(doc, 0, 0, 88.9 * k, 0);
        AddLine(doc, 88.9 * k, 0, 88.9 * k, 50.8 * k);
        AddLine(doc, 88.9 * k, 50.8 * k, 0, 50.8 * k);
        AddLine(doc, 0, 50.8 * k, 0, 0);
        AddArc(doc, 25.4 * k, 25.4 * k, 3.175 * k, 0, 360);
    }
    void DimensionPart(const PartScale& at) {
        DocSettings* s = doc->settings;
        const Float64 k = at.scale;
        ASSERT_NE(
            CreateHorizontalDimension(doc, 0, 0, 88.9 * k, 0, 40 * k, -10 * k, nullptr, nullptr, nullptr),
            nullptr);
        s->dimPrefix[0] = 2, s->dimPrefix[1] = 0xC3, s->dimPrefix[2] = 0x98; // Ø
        ASSERT_NE(CreateDiameterDimension(doc, doc->arcHead->next, 40 * k, 35 * k, nullptr, nullptr, nullptr),
                  nullptr);
        s->dimPrefix[0] = 0;
    }
};

// A part drawn at another scale or in inches: the file holds the part's own lengths (Open CASCADE
// finds the part's size whatever the scale), and our reader gives it back at its scale and size with
// its dimensions' texts as written and their measured points where they were.
TEST_F(IgesPartScaleTest, APartComesBackAtItsSizeAndScale) {
    const PartScale scales[] = {{"1:1 mm", 1, 0}, {"2:1 mm", 2, 0}, {"1:50 mm", 0.02, 0},
                                {"1:1 in", 1, 8}, {"2:1 in", 2, 8}, {"1:50 in", 0.02, 8}};
    for (const PartScale& at : scales) {
        SCOPED_TRACE(at.name);
        DrawPart(at);
        ASSERT_FALSE(HasFatalFailure());
#ifdef DW_IGES_OCCT_CHECK
        const std::string path = folder + "/part.igs";
        FSRef file;
        ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        ASSERT_EQ(ExportIGES(doc, &file, false), noErr);
        OcctRun run = RunOcctChecker(DW_IGES_OCCT_CHECK, path);
        ASSERT_TRUE(run.haveTight);
        const double part[4] = {0, 0, 88.9, 50.8};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(run.tight[i], part[i], 1e-6) << i;
#endif
        DimensionPart(at);
        ASSERT_FALSE(HasFatalFailure());
        const std::string dimensions = DimensionsOf(doc);
        EXPECT_NE(dimensions.find(at.unit == 8 ? "\"\xC3\x98"
                                                 "0.250\""
                                               : "\"\xC3\x98"
                                                 "6.350\""),
                  std::string::npos)
            << dimensions;
        DocWindowRecord* read = ReadBack();
        ASSERT_NE(read, nullptr);
        EXPECT_DOUBLE_EQ(read->settings->drawingScale, at.scale);
        EXPECT_EQ(read->settings->unitCode, at.unit);
        // The part's size: the sheet's plate divided by the drawing's scale.
        Float64 x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
        for (LineRecord* l = read->lineHead->next; l; l = l->next)
            x1 = std::min({x1, l->x1, l->x2}), y1 = std::min({y1, l->y1, l->y2}),
            x2 = std::max({x2, l->x1, l->x2}), y2 = std::max({y2, l->y1, l->y2});
        const Float64 f = read->settings->drawingScale;
        EXPECT_EQ(N(x1 / f) + " " + N(y1 / f) + " " + N(x2 / f) + " " + N(y2 / f),
                  "0.0000 0.0000 88.9000 50.8000");
        EXPECT_EQ(DimensionsOf(read), dimensions);
    }
}

} // namespace

namespace {

// The number style of a drawing's dimensions, as the dimension settings show it: the decimals, or the
// inch fraction and whether feet are split off.
std::string NumberStyle(DocWindowRecord* doc) {
    DocSettings* s = doc->settings;
    if (DimFeetInchFormat(s) != 1) return "decimal, " + std::to_string(s->dimDecimals) + " places";
    return "feet and inches to 1/" + std::to_string(1 << DimFractionSetting(s)) +
           (s->InchesOnly ? " inch, inches only" : " inch");
}

std::string PensOf(DocWindowRecord* doc) {
    std::string out;
    for (LineRecord* l = doc->lineHead->next; l; l = l->next)
        out += std::to_string(l->pen) + " ";
    return out;
}

// Drawings in feet and inches and in decimals saved as IGES and read back: the number style of their
// dimensions comes back as it was set (format, inch fraction, feet split off or not, decimals), each
// dimension's text as written, a dimension made afterwards reads as it would have, and each line
// keeps its pen.
TEST_F(IgesRoundTripTest, NumberStyleAndPensComeBack) {
    struct Case {
        const char* what;
        SInt16 unit;
        Float64 scale;
        UInt16 feetInches, fraction, inchesOnly;
        SInt16 decimals;
    } cases[] = {{"feet and inches at 1:48", 7, 1.0 / 48, 1, 4, 0, 2},
                 {"inches and eighths at 1:48", 8, 1.0 / 48, 1, 3, 1, 3},
                 {"decimal inches", 8, 1.0, 0, 4, 0, 3},
                 {"decimal millimetres at 1:50", 0, 0.02, 0, 4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        ASSERT_TRUE(NewDocument(&doc, nullptr, 0));
        DocSettings* s = doc->settings;
        s->unitCode = c.unit, s->drawingScale = c.scale, s->penMode = 1;
        DimFeetInchFormat(s) = c.feetInches, DimFractionSetting(s) = c.fraction, s->InchesOnly = c.inchesOnly;
        s->dimDecimals = c.decimals;
        const Float64 foot = 304.8 * c.scale;
        for (SInt16 pen = 1; pen <= 6; ++pen)
            AddLine(doc, 0, pen * foot, 16 * foot, pen * foot)->pen = pen;
        ASSERT_NE(
            CreateHorizontalDimension(doc, 0, foot, 16 * foot, foot, 8 * foot, 0, nullptr, nullptr, nullptr),
            nullptr);
        ASSERT_NE(CreateHorizontalDimension(doc, 0, 2 * foot, 10.1 / 12 * foot, 2 * foot, foot, 0, nullptr,
                                            nullptr, nullptr),
                  nullptr);
        const std::string style = NumberStyle(doc), pens = PensOf(doc), dimensions = DimensionsOf(doc);
        DocWindowRecord* read = ReadBack();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->settings->unitCode, c.unit);
        EXPECT_DOUBLE_EQ(read->settings->drawingScale, c.scale);
        EXPECT_EQ(NumberStyle(read), style);
        EXPECT_EQ(PensOf(read), pens);
        EXPECT_EQ(DimensionsOf(read), dimensions);
        // A dimension made afterwards reads as in the drawing written.
        DimensionRecord* before =
            CreateHorizontalDimension(doc, 0, 0, 10.1 / 12 * foot, 0, foot, -foot, nullptr, nullptr, nullptr);
        DimensionRecord* after = CreateHorizontalDimension(read, 0, 0, 10.1 / 12 * foot, 0, foot, -foot,
                                                           nullptr, nullptr, nullptr);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(ToStd(after->text), ToStd(before->text));
    }
}

} // namespace
