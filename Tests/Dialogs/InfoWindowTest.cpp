// The element info window: its rows and their limit, the listers of every element kind, area and
// perimeter, the measurement report, growing the window and the text file of its rows.
#include "../Tools/ToolGuiFixture.h"

#include "Dialogs/InfoWindow.h"
#include "Dialogs/MeasurementReport.h"
#include "Dialogs/Palettes.h"
#include "FileFaults.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Model/Symbols.h"
#include "Platform/Controls.h"
#include "Platform/FileManager.h"
#include "Platform/ListControls.h"
#include "Platform/MemoryManager.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolDialogServices.h"
#include "View/TextElements.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reads a Pascal string: byte 0 holds the length and the characters follow, so a string with
// length byte 5 and then "Hello" gives "Hello".
std::string Text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Builds the Pascal form the Str255 calls take: the length in byte 0, the characters from byte 1,
// with no terminator.
void PStr(const std::string& s, Str255 out) {
    out[0] = UInt8(s.size());
    std::memcpy(out + 1, s.data(), s.size());
}

// Reads every row of the info window in order through GetInfoRow, so a test can compare the whole
// list or search it by label.
std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (SInt16 r = 0; r < InfoRowCount(); ++r) {
        Str255 row;
        GetInfoRow(r, row);
        rows.push_back(Text(row));
    }
    return rows;
}

// The value of the first row with the label, "" when there is none.
std::string ValueOf(const std::vector<std::string>& rows, const std::string& label) {
    // The label must be followed at once by a tab, so "x" does not match a row "x2\t40.00mm"; the
    // value is everything after that tab, unit included.
    for (const std::string& r : rows)
        if (r.rfind(label + "\t", 0) == 0) return r.substr(label.size() + 1);
    return "";
}

// Asks for an outline of one less than the number of points (a square's four corners give 3), then
// copies the coordinates in as x,y pairs of doubles.
Handle Outline(const std::vector<double>& xy) {
    Handle h = NewOutlineHandle(SInt16(xy.size() / 2 - 1));
    std::memcpy(OutlinePoints(h), xy.data(), xy.size() * sizeof(double));
    return h;
}

// Rows are only taken while the info window is shown, so SetUp shows it and runs the loop before
// clearing the list; two decimals give values such as 50.00mm.
class InfoWindow : public ToolGuiTest {
  protected:
    void SetUp() override {
        ToolGuiTest::SetUp();
        SetPaletteShown(PaletteId::info, true);
        RunLoop();
        ClearInfoList();
        doc->settings->decimals = 2;
    }
    // Each row goes through AddInfoListRow, so it is subject to the row limit and to the shown and
    // switched-on checks.
    void Add(const std::string& text) {
        Str255 row;
        PStr(text, row);
        AddInfoListRow(row);
    }
};

} // namespace

TEST_F(InfoWindow, RowsKeepTheirLimitAndAreAddedOnlyWhileShownAndSwitchedOn) {
    // An empty row is not the first.
    Add("");
    EXPECT_EQ(InfoRowCount(), 0);
    // Row 10 is left empty so that the overflow below has an empty row to cut at.
    for (int i = 0; i < kInfoRowLimit; ++i)
        Add(i == 10 ? "" : "row " + std::to_string(i));
    ASSERT_EQ(InfoRowCount(), kInfoRowLimit);
    // The scroll bar follows once the window is drawn: active, its end at the last row shown.
    RunLoop();
    ControlRef bar = PaletteOf(PaletteId::info).scrollBar;
    Rect visible;
    GetListVisibleCells(PaletteOf(PaletteId::info).list, &visible);
    // The bar's maximum is the number of rows beyond those the list shows at once, and its value
    // sits at that maximum because the newest rows are scrolled into view.
    EXPECT_EQ(GetControlMaximum(bar), kInfoRowLimit - (visible.bottom - visible.top));
    EXPECT_EQ(GetControlValue(bar), GetControlMaximum(bar));
    EXPECT_EQ(GetControlHilite(bar), 0);
    // The 258th row takes the rows up to and including the first empty one away first.
    Add("last");
    std::vector<std::string> rows = Rows();
    // Indices 0 to 10 (eleven rows, the empty one included) are removed and "last" is appended, so
    // the count is the limit minus 11 plus 1 and "row 11" comes first.
    ASSERT_EQ(rows.size(), size_t(kInfoRowLimit - 11 + 1));
    EXPECT_EQ(rows.front(), "row 11");
    EXPECT_EQ(rows.back(), "last");
    // Without an empty row the whole list goes.
    ClearInfoList();
    // Every row here has text, so when the list overflows there is no empty row to cut at and only
    // "after" is left.
    for (int i = 0; i < kInfoRowLimit; ++i)
        Add("r");
    Add("after");
    EXPECT_EQ(Rows(), std::vector<std::string>{"after"});

    // While InfoListEnabled is false the row is dropped; the switch is set back before the check
    // so that later rows are taken again, leaving the count at 1.
    InfoListEnabled = false;
    Add("switched off");
    InfoListEnabled = true;
    EXPECT_EQ(InfoRowCount(), 1);
    // Hiding the window drops its rows; none come while it is hidden.
    SetPaletteShown(PaletteId::info, false);
    EXPECT_EQ(InfoRowCount(), 0);
    Add("hidden");
    EXPECT_EQ(InfoRowCount(), 0);
}

// Rows are the label, a tab and then the value; the unit is cut to six characters, so
// "centimetres" becomes "centim", and with two decimals 3.14159 reads 3.14.
TEST_F(InfoWindow, LineFormatCutsTheUnitAndFormatsEachKind) {
    Str255 row, label, unit, none, string;
    PStr("Label", label);
    PStr("centimetres", unit);
    none[0] = 0;
    PStr("abc", string);
    FormatInfoLine(doc, label, kInfoReal, none, 3.14159, 0, unit, false, row);
    EXPECT_EQ(Text(row), "Label\t3.14centim");
    // The integer kind takes its value from the integer argument and ignores the real one.
    FormatInfoLine(doc, label, kInfoInteger, none, 0, -12, unit, false, row);
    EXPECT_EQ(Text(row), "Label\t-12centim");
    FormatInfoLine(doc, label, kInfoString, string, 0, 0, none, false, row);
    EXPECT_EQ(Text(row), "Label\tabc");
}

TEST_F(InfoWindow, EveryKindHasItsLister) {
    doc->settings->penMode = 0;
    // All six elements are made inside one undo step; lines, arcs and texts are already listed as
    // they are added.
    BeginUndoStep(doc);
    LineRecord* line = AddLine(doc, 0, 0, 30, 40);
    SeekLastArc(doc);
    ArcRecord* arc = AppendArcAtCursor(doc, 10, 20, 5, 270, 90, true);
    Str255 words;
    PStr("Hello", words);
    TextRecord* text = AddTextElement(doc, 5, 6, words, 5, 6, 0, false);
    // The polyline is built from the temporary points, so the list is emptied first and each
    // cursor position is appended as one point.
    EmptyTempPoints(doc);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}}) {
        doc->drawing->toolInput.cursorX = x, doc->drawing->toolInput.cursorY = y;
        AppendTempPoint(doc);
    }
    PolylineRecord* polyline = nullptr;
    BuildPolylineFromPoints(doc, &polyline, 0, false, 0, 0);
    SymbolInstanceRecord* instance =
        CreateSymbolInstance(doc, 7, 8, 30, 2, 3, AddLineSymbol(doc, "BOLT", 10));
    Str255 none;
    none[0] = 0;
    DimensionRecord* dimension =
        CreateDimension(doc, 0, 0, 40, 0, 20, 10, 0, 0, 0, 10, 0, none, none, none, false, 0);
    EndUndoStep(doc);
    ASSERT_TRUE(line && arc && text && polyline && instance && dimension);
    // Lines, arcs and texts are listed as they are made.
    const std::vector<std::string> made = Rows();
    // The line from 0,0 to 30,40 has length 50 (a 3-4-5 triangle).
    EXPECT_EQ(ValueOf(made, "Length"), "50.00mm");
    EXPECT_EQ(ValueOf(made, "Radius"), "5.00mm");
    EXPECT_EQ(ValueOf(made, "Name"), "Hello");
    // These fields are set after the line is made, so only the line lister run below can show
    // them: 0xFF00 reads 255, 0x8000 reads 128, and a penWidth100 of 35 reads 0.35mm.
    line->penBlock.color = RGBColor{0xFF00, 0x8000, 0x0000};
    line->penBlock.penWidth100 = 35;
    line->layer = 12, line->group = 4;

    struct Case {
        const char* what;
        std::function<void()> list;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // Worked values: the line's direction is atan(40/30) = 53.13; the half arc of radius 5 is 5π =
    // 15.71 long; the polyline's two legs of 10 make 20.
    const std::vector<Case> cases = {
        {"line",
         [&] { ListLine(doc, line); },
         {{"Kind", "Line"},
          {"Colour", "255, 128, 0"},
          {"Width", "0.35mm"},
          {"Layer", "12"},
          {"Group", "4"},
          {"Scale", "1:1"},
          {"x end", "30.00mm"},
          {"Length", "50.00mm"},
          {"Direction", "53.13\xA1"}}},
        // The arc from 270 through 0 to 90 sweeps half the circle.
        {"arc",
         [&] { ListArc(doc, arc); },
         {{"Kind", "Circle or Arc"},
          {"x centre", "10.00mm"},
          {"Radius", "5.00mm"},
          {"Arc length", "15.71mm"}}},
        {"text", [&] { ListText(doc, text); }, {{"Kind", "Text"}, {"Name", "Hello"}, {"x start", "5.00mm"}}},
        {"polyline",
         [&] { ListPolyline(doc, polyline); },
         {{"Kind", "Polyline"}, {"Points", "3"}, {"Point 3-y", "10.00mm"}, {"Length", "20.00mm"}}},
        {"dimension",
         [&] { ListDimension(doc, dimension); },
         {{"Kind", "Dimension"}, {"x1", "0.00mm"}, {"x2", "40.00mm"}, {"Text", "40"}, {"Kind", "Dimension"}}},
        {"symbol instance",
         [&] { ListSymbolInstance(doc, instance); },
         {{"Symbol ", "BOLT"}, {"x", "7.00mm"}, {"y scale", "3.00"}, {"Angle", "30.00\xA1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is cleared before each lister runs, so ValueOf finds only that lister's rows.
        ClearInfoList();
        c.list();
        const std::vector<std::string> rows = Rows();
        for (const auto& [label, value] : c.rows)
            EXPECT_EQ(ValueOf(rows, label), value) << label;
    }
    // An infinite line has no length.
    line->flags |= 1;
    ClearInfoList();
    ListLine(doc, line);
    EXPECT_EQ(ValueOf(Rows(), "Length"), "infinite");
}

// An end below the start gets 360 added: 270 to 90 gives 90 - 270 + 360 = 180, and equal angles
// give a full 360.
TEST(InfoArcSweep, EndBelowStartRunsOnThroughZero) {
    EXPECT_DOUBLE_EQ(ArcSweepDegrees(0, 360), 360);
    EXPECT_DOUBLE_EQ(ArcSweepDegrees(270, 90), 180);
    EXPECT_DOUBLE_EQ(ArcSweepDegrees(10, 10), 360);
    EXPECT_DOUBLE_EQ(ArcSweepDegrees(30, 120), 90);
}

TEST(InfoAreaMeasure, OutlinesHolesCirclesAndShortHandles) {
    Float64 area = 0, perimeter = 0;
    // A square of 10 with a square hole of 2 at scale 1.
    AreaRecord square{};
    square.scaleFactor = 1;
    square.outline = Outline({0, 0, 10, 0, 10, 10, 0, 10});
    // A lastHoleIndex of 0 means one hole, held in an array of handles inside holes; -1, used
    // further down, means none.
    square.lastHoleIndex = 0;
    square.holes = NewHandle(sizeof(Handle));
    reinterpret_cast<Handle*>(*square.holes)[0] = Outline({4, 4, 6, 4, 6, 6, 4, 6});
    // The hole takes its 4 away from the square's 100, leaving 96, and adds its own 8 to the
    // outline's 40, giving a perimeter of 48.
    AreaMeasure(&square, &area, &perimeter);
    EXPECT_NEAR(area, 96, 1e-9);
    EXPECT_NEAR(perimeter, 48, 1e-9);
    // The scale divides the perimeter once and the area twice.
    square.scaleFactor = 2;
    // At scale 2 the area is 96 / 4 = 24 and the perimeter 48 / 2 = 24.
    AreaMeasure(&square, &area, &perimeter);
    EXPECT_NEAR(area, 24, 1e-9);
    EXPECT_NEAR(perimeter, 24, 1e-9);
    // An ellipse contour of equal radii is a circle.
    Handle circle = NewOutlineHandle(-1);
    const double values[4] = {3, 4, 5, 5};
    std::memcpy(OutlinePoints(circle), values, sizeof values);
    PolygonAreaPerimeter(circle, 1, &area, &perimeter);
    EXPECT_NEAR(area, 78.5398163, 1e-6);
    EXPECT_NEAR(perimeter, 31.4159265, 1e-6);
    // A handle shorter than the points it claims reads nothing.
    SetHandleSize(circle, 8);
    PolygonAreaPerimeter(circle, 1, &area, &perimeter);
    EXPECT_EQ(area, 0);
    EXPECT_EQ(perimeter, 0);
    // The hole's own outline is disposed before the handle that holds it, since it is reached
    // through that handle.
    DisposeHandle(circle);
    DisposeHandle(reinterpret_cast<Handle*>(*square.holes)[0]);
    DisposeHandle(square.holes);
    DisposeHandle(square.outline);
}

TEST_F(InfoWindow, AreaRowsUseTheSquaredUnit) {
    AreaRecord area{};
    area.scaleFactor = 1;
    area.outline = Outline({0, 0, 10, 0, 10, 10, 0, 10});
    area.lastHoleIndex = -1;
    area.fillKind = -2;
    // The 10 by 10 square gives an area of 100 in the squared unit, written "mm2", and a perimeter
    // of 40.
    ListArea(doc, &area);
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(ValueOf(rows, "Area"), "100.00mm2");
    EXPECT_EQ(ValueOf(rows, "Perimeter"), "40.00mm");
    DisposeHandle(area.outline);
}

// The report rows use three decimals, although SetUp sets two, and each case compares the whole
// list in order.
TEST_F(InfoWindow, MeasurementReportCases) {
    LineRecord horizontal{}, vertical{}, parallel{}, missing{};
    horizontal.x1 = 0, horizontal.y1 = 20, horizontal.x2 = 50, horizontal.y2 = 20, horizontal.scaleFactor = 1;
    vertical.x1 = 10, vertical.y1 = 0, vertical.x2 = 10, vertical.y2 = 50, vertical.scaleFactor = 1;
    parallel = horizontal, parallel.y1 = parallel.y2 = 25;
    missing = horizontal, missing.y1 = missing.y2 = 100;
    ArcRecord circle{}, other{}, far{};
    circle.cx = 10, circle.cy = 20, circle.radius = 5, circle.scaleFactor = 1, circle.endAngle = 360;
    other = circle, other.cx = 16;
    far = circle, far.cx = 100;
    struct Case {
        const char* what;
        std::function<void()> report;
        std::vector<std::string> rows;
    };
    // The crossing at 10,20 reads 90 or 270 degrees by which side of it the first line is picked
    // on (x 40 or x 2); the parallel lines at y 20 and 25 are 5 apart.
    const std::vector<Case> cases = {
        {"crossing lines picked right and above",
         [&] { ReportIntersection(doc, &horizontal, &vertical, 40, 20, 10, 45); },
         {"Intersection of the lines", "xs\t10.000mm", "ys\t20.000mm", "Angle\t90.000\xA1"}},
        {"crossing lines picked left and above",
         [&] { ReportIntersection(doc, &horizontal, &vertical, 2, 20, 10, 45); },
         {"Intersection of the lines", "xs\t10.000mm", "ys\t20.000mm", "Angle\t270.000\xA1"}},
        {"parallel lines",
         [&] { ReportIntersection(doc, &horizontal, &parallel, 0, 0, 0, 0); },
         {"The lines are parallel.", "Distance\t5.000mm"}},
        {"line through the circle",
         [&] { ReportLineCircleIntersection(doc, &horizontal, &circle); },
         {"Points and distance", "xs1\t15.000mm", "ys1\t20.000mm", "xs2\t5.000mm", "ys2\t20.000mm",
          "Distance\t0.000mm"}},
        {"line missing the circle",
         [&] { ReportLineCircleIntersection(doc, &missing, &circle); },
         {"The line does not meet the circle.", "Distance\t80.000mm"}},
        {"two circles meeting",
         [&] { ReportCircleCircleIntersection(doc, &circle, &other); },
         {"Points and distance", "xs1\t13.000mm", "ys1\t24.000mm", "xs2\t13.000mm", "ys2\t16.000mm",
          "Distance\t6.000mm"}},
        {"two circles apart",
         [&] { ReportCircleCircleIntersection(doc, &circle, &far); },
         {"The line does not meet the circle.", "Distance\t90.000mm"}},
    };
    // Worked values: the line y = 20 runs through the circle's centre 10,20, so it meets x 15 and
    // 5 at distance 0; the circles 6 apart with radii 5 meet at x 13, y 20 ± 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearInfoList();
        c.report();
        EXPECT_EQ(Rows(), c.rows);
    }
}

// The window is narrow: each value, unit and all, stands whole against the list's right edge, and the
// label before it gives way (cut with an ellipsis) when both do not fit; a heading runs from the left.
TEST_F(InfoWindow, ValuesStandWholeAgainstTheRightEdge) {
    const std::vector<std::string> rows = {"Kind\tDimension", "x2\t123456.50mm",
                                           "A label far too long\t7.00mm", "Points and distance"};
    for (const std::string& r : rows)
        Add(r);
    // The loop draws the window, so the rows are in the port's pixels before they are scanned.
    RunLoop();
    const PaletteWindow& p = PaletteOf(PaletteId::info);
    CGrafPtr port = GetWindowPort(p.window);
    Rect view;
    GetListViewBounds(p.list, &view);
    Point cell;
    GetListCellSize(p.list, &cell);
    ASSERT_GT(view.right - view.left, 60);
    // The first and last inked columns of a row.
    auto ink = [&](int row) {
        std::pair<int, int> span{-1, -1};
        for (SInt16 h = view.left; h < view.right; ++h)
            for (SInt16 v = SInt16(view.top + row * cell.v); v < view.top + (row + 1) * cell.v; ++v)
                if (GetPortPixel(port, h, v).red < 0x8000) {
                    if (span.first < 0) span.first = h;
                    span.second = h;
                }
        return span;
    };
    for (int r = 0; r < int(rows.size()); ++r) {
        SCOPED_TRACE(rows[size_t(r)]);
        const auto [first, last] = ink(r);
        ASSERT_GE(first, 0);
        EXPECT_LT(first, view.left + 8) << "the label or heading starts at the left";
        if (rows[size_t(r)].find('\t') != std::string::npos) {
            // A value must end within two to five pixels of the list's right edge; a heading,
            // having no tab, must stop short of it.
            EXPECT_LE(last, view.right - 2) << "the value ends inside the window";
            EXPECT_GE(last, view.right - 5) << "the value stands against the edge";
        } else {
            EXPECT_LT(last, view.right - 2);
        }
    }
}

// Per the cases, 55 goes up to 60 and 53 down to 48, both multiples of 12; widths lose 2; the
// smallest sizes are raised to 138 wide and 48 high.
TEST(InfoWindowGrowSize, HeightsSnapToRowsAndWidthsLoseTwo) {
    struct Case {
        SInt16 width, height, wantWidth, wantHeight;
    } cases[] = {{200, 55, 198, 60}, {200, 53, 200 - 2, 48}, {120, 20, 138, 48}, {140, 96, 138, 96}};
    for (const Case& c : cases) {
        SInt16 w = c.width, h = c.height;
        InfoWindowGrowSize(&w, &h);
        EXPECT_EQ(w, c.wantWidth) << c.width;
        EXPECT_EQ(h, c.wantHeight) << c.height;
    }
}

TEST_F(InfoWindow, TheListIsSavedAsTextAndAFailedSaveKeepsTheOldFile) {
    Add("x\t1.00mm");
    Add("");
    Add("Angle\t90.00\xA1");
    // mkdtemp replaces the X's to make a new folder, so runs do not share a file.
    char folder[] = "/tmp/info-txt-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/list.TXT";
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ASSERT_EQ(WriteInfoListText(&file), noErr);
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Each row ends in a carriage return, the empty row is written as thirty dashes, and the
    // angle's single byte becomes the two bytes C2 B0.
    const std::string written = "x\t1.00mm\r" + std::string(30, '-') + "\rAngle\t90.00\xC2\xB0\r";
    EXPECT_EQ(read(), written);
    // A full disk: the save says so and the older file stays as it was.
    Add("more");
    // A write budget of 4 makes the second save fail; the check is that the file still holds the
    // first save's text.
    FSFaultInjection faults;
    faults.writeBudget = 4;
    FSSetFaultInjection(faults);
    EXPECT_NE(WriteInfoListText(&file), noErr);
    FSClearFaultInjection();
    EXPECT_EQ(read(), written);
    std::remove(path.c_str());
    rmdir(folder);
}

// The info window measures in the drawing's own lengths whatever its scale and unit: a line and a
// rectangle area drawn 100 x 50 mm on the sheet, at 1:50, 2:1 and in inches.
TEST_F(InfoWindow, MeasurementsAreInTheDrawingsOwnLengthsAtEveryScale) {
    // A 100 mm sheet line at 0.02 (1:50) is 5000 mm; at 2 it is 50 mm; in inches it is 100 / 25.4
    // = 3.94, and at 1/48 it is 188.98.
    const struct {
        Float64 scale;
        SInt16 unit;
        const char *length, *area, *perimeter;
    } cases[] = {{1, 0, "100.00mm", "5000.00mm2", "300.00mm"},
                 {0.02, 0, "5000.00mm", "12500000.00mm2", "15000.00mm"},
                 {2, 0, "50.00mm", "1250.00mm2", "150.00mm"},
                 {1, 8, "3.94in", "7.75in2", "11.81in"},
                 {1.0 / 48, 8, "188.98in", "17856.04in2", "566.93in"}};
    // The area scales by the square: 5000 mm2 on the sheet is 5000 × 2500 = 12500000 mm2 at 1:50,
    // while the perimeter of 300 becomes 15000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        doc->settings->drawingScale = c.scale;
        doc->settings->unitCode = c.unit;
        ClearInfoList();
        BeginUndoStep(doc);
        AddLine(doc, 0, 0, 100, 0);
        EndUndoStep(doc);
        EXPECT_EQ(ValueOf(Rows(), "Length"), c.length);
        ClearInfoList();
        AreaRecord area{};
        // Taking the scale factor from DefaultScaleFactor lets the area follow the drawing's scale
        // just as the line added above does.
        area.scaleFactor = DefaultScaleFactor(doc);
        area.outline = Outline({0, 0, 100, 0, 100, 50, 0, 50});
        area.lastHoleIndex = -1;
        area.fillKind = -2;
        ListArea(doc, &area);
        EXPECT_EQ(ValueOf(Rows(), "Area"), c.area);
        EXPECT_EQ(ValueOf(Rows(), "Perimeter"), c.perimeter);
        DisposeHandle(area.outline);
    }
}
