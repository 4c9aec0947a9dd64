// Clicks in the pattern, colour/pen, saved-views and info palettes through the event loop, the wheel
// over the views list, and the pattern palette's geometry.
#include "ShellTestSupport.h"

#include "Dialogs/ColorPalette.h"
#include "Dialogs/CoordinateBar.h"
#include "Dialogs/ListPaletteClicks.h"
#include "Dialogs/Palettes.h"
#include "Dialogs/PatternPalette.h"
#include "Dialogs/ToolPalette.h"
#include "Platform/AppResources.h"
#include "Platform/ColorPicker.h"
#include "Platform/Controls.h"
#include "Platform/DialogManager.h"
#include "Platform/ListControls.h"
#include "Platform/QuickDraw.h"
#include "Files/Preferences.h"
#include "Shell/MouseDispatch.h"
#include "Shell/StartupShutdown.h"
#include "Tools/CommandField.h"
#include "Tools/ToolState.h"
#include "View/SavedViews.h"
#include "View/ZoomExtents.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a Pascal string: the first byte is the length and that many bytes follow, so no terminator
// is needed and an empty string gives "".
std::string Text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Each test starts from a new document made through the menu, and the tests read its settings and
// drawing through doc.
class PaletteClicks : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
    }

    // Running the loop after marking the palette shown lets it open before its window is looked
    // up; the result can still be null, so callers assert on it.
    WindowRef Show(PaletteId id) {
        SetPaletteShown(id, true);
        RunLoop();
        return PaletteWindowRef(id);
    }

    // Midpoint of the control's bounds by integer division, e.g. left 10 and right 31 give 20.
    Point Centre(ControlRef control) {
        Rect r;
        GetControlBounds(control, &r);
        return Pt(SInt16((r.left + r.right) / 2), SInt16((r.top + r.bottom) / 2));
    }

    DocWindowRecord* doc = nullptr;
};

} // namespace

// The expected column counts fit (width − 10) / 14 rounded down and raised to at least one: 66
// gives 4, 122 gives 8, and 23 gives 0, which becomes 1.
TEST(PatternPaletteGeometry, ColumnsCellsGrowAndTheScrollBarTest) {
    // Never zero columns, however narrow the window.
    for (SInt16 width : {0, 10, 23, 27})
        EXPECT_EQ(PatternColumns(width), 1) << width;
    EXPECT_EQ(PatternColumns(66), 4);
    EXPECT_EQ(PatternColumns(122), 8);
    // A cell beyond the last pattern gives the last one.
    EXPECT_EQ(PatternAtPoint(Pt(3 * 14 + 2, 4 * 14 + 2), 16, 4), 31);
    // The first visible pattern is 0 in eight columns, so column 3 of row 1 is 1·8 + 3 = 11.
    EXPECT_EQ(PatternAtPoint(Pt(3 * 14 + 2, 1 * 14 + 2), 0, 8), 11);
    // The top-left cell is the first visible pattern itself.
    EXPECT_EQ(PatternAtPoint(Pt(2, 2), 8, 4), 8);
    // Each entry is a requested size and the size it snaps to: widths are 10 + n·14 and heights
    // 14·m − 1, e.g. 100×100 gives 94×97, and a tiny 9×9 is raised to the 38×69 minimum.
    struct Grow {
        SInt16 w, h, width, height;
    } grows[] = {{40, 70, 38, 69}, {100, 100, 94, 97}, {200, 300, 192, 293}, {9, 9, 38, 69}};
    for (const Grow& g : grows) {
        SInt16 w = 0, h = 0;
        PatternGrowSize(g.w, g.h, &w, &h);
        EXPECT_EQ(w, g.width) << g.w;
        EXPECT_EQ(h, g.height) << g.h;
        EXPECT_EQ((w - 10) % 14, 0);
        EXPECT_EQ((h + 1) % 14, 0);
    }
    // 122 wide, 56 high: 8 columns and 4 rows show every pattern, yet the bar's test counts 7.
    EXPECT_TRUE(PatternScrollBarEnabled(122, 56));
    EXPECT_FALSE(PatternScrollBarEnabled(136, 56));
    EXPECT_FALSE(PatternScrollBarEnabled(20, 32000)); // narrow: one column, no division by zero
}

TEST_F(PaletteClicks, APatternCellBecomesTheCurrentPatternAndTheAreaToolGetsItsName) {
    WindowRef window = Show(PaletteId::patterns);
    ASSERT_NE(window, nullptr);
    // 66 wide: four columns.
    QueueClick(window, Pt(2 * 14 + 3, 1 * 14 + 3));
    RunLoop();
    // Column 2 of row 1 in four columns is 1·4 + 2 = 6.
    EXPECT_EQ(doc->settings->currentPattern, 6);

    // The area tool's pattern step takes the pattern's name into the command field.
    SelectToolGroupFromMenu(doc, 9);
    SelectToolFromMenu(doc, 3);
    ResetToolState(doc, 2);
    QueueClick(window, Pt(3, 3));
    RunLoop();
    EXPECT_EQ(doc->settings->currentPattern, 0);
    Str255 field, name;
    CommandFieldGetText(doc, field);
    // Pattern 0's name is expected to be the first string of list 132.
    GetIndString(name, 132, 1);
    EXPECT_EQ(Text(field), Text(name));
}

TEST_F(PaletteClicks, ColourCellPickerAndTypedValues) {
    WindowRef window = Show(PaletteId::colors);
    ASSERT_NE(window, nullptr);
    DocSettings* s = doc->settings;
    // With pen mode off, a cell sets the colour directly.
    s->penMode = 0;
    s->colorTableChoice = 1; // the DXF colours
    // Cells are 7 pixels, and 16 columns make column 3 of row 2 index 2·16 + 3 = 35.
    QueueClick(window, Pt(3 * 7 + 2, 2 * 7 + 2));
    RunLoop();
    EXPECT_EQ(s->currentColorIndex, 35);
    EXPECT_EQ(s->currentColor.red, ElementPalette[35].red);
    EXPECT_EQ(s->currentColor.blue, ElementPalette[35].blue);
    EXPECT_TRUE(RecordedAlerts().empty());

    const PaletteWindow& p = PaletteOf(PaletteId::colors);
    ASSERT_NE(p.buttons[0], nullptr);
    // The picker's answer is queued before the click that opens it.
    QueueColorPickerAnswer(true, RGBColor{0x1200, 0x3400, 0x5600});
    QueueClick(window, Centre(p.buttons[0]));
    RunLoop();
    // A colour from the picker is not a table cell, so the index becomes 65535.
    EXPECT_EQ(s->currentColorIndex, 65535);
    EXPECT_EQ(s->currentColor.green, 0x3400);

    QueueClick(window, Centre(p.buttons[1]));
    RunLoop();
    // The second button starts the typed-values command and puts the current colour's high bytes
    // in the field: 0x12, 0x34, 0x56 are 18, 52, 86.
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 163);
    Str255 field;
    CommandFieldGetText(doc, field);
    EXPECT_EQ(Text(field), "18,52,86");

    // In pen mode the pens decide the colour: a cell, the picker and the typed values each tell so
    // before anything changes, and change nothing, the bar included.
    EndPendingCommand(doc);
    s->penMode = 1;
    const UInt16 index = s->currentColorIndex;
    const RGBColor colour = s->currentColor;
    std::vector<UInt16> indexWhenTold;
    // Recording the index at alert time proves each alert comes before any change; answering 1
    // dismisses it.
    SetAlertResponder([&](const AlertRecord&) {
        indexWhenTold.push_back(s->currentColorIndex);
        return SInt16(1);
    });
    const RGBColor barBefore = GetPortPixel(GetWindowPort(window), 56, 119);
    // Counting picker requests shows that the picker button does not open the picker in pen mode.
    const SInt32 pickers = ColorPickerRequests();
    for (Point at : {Pt(2, 2), Centre(p.buttons[0]), Centre(p.buttons[1])}) {
        QueueClick(window, at);
        RunLoop();
    }
    EXPECT_EQ(indexWhenTold, (std::vector<UInt16>{index, index, index}));
    EXPECT_EQ(s->currentColorIndex, index);
    EXPECT_EQ(s->currentColor.red, colour.red);
    EXPECT_EQ(s->currentColor.green, colour.green);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
    EXPECT_EQ(ColorPickerRequests(), pickers);
    const RGBColor barAfter = GetPortPixel(GetWindowPort(window), 56, 119);
    EXPECT_TRUE(barAfter.red == barBefore.red && barAfter.green == barBefore.green &&
                barAfter.blue == barBefore.blue);
    SetAlertResponder(nullptr);
}

TEST_F(PaletteClicks, SystemColourTableIsTheCubeThenTheRamps) {
    // Index 0 is white, blue steps first through the cube (index 5 has no blue), 215 starts the
    // ramps at 0xEEEE, and 255 has no red.
    EXPECT_EQ(SystemColorAt(0).red, 0xFFFF);
    EXPECT_EQ(SystemColorAt(0).blue, 0xFFFF);
    EXPECT_EQ(SystemColorAt(5).blue, 0);
    EXPECT_EQ(SystemColorAt(214).red, 0);
    EXPECT_EQ(SystemColorAt(214).blue, 0x3333);
    EXPECT_EQ(SystemColorAt(215).red, 0xEEEE);
    EXPECT_EQ(SystemColorAt(245).green, 0xEEEE);
    EXPECT_EQ(SystemColorAt(255).red, 0);
    // Columns past the last are clamped to column 15, while a point below the sixteenth row, 16·7,
    // is outside and gives −1.
    EXPECT_EQ(ColorCellAt(Pt(200, 3)), 15);
    EXPECT_EQ(ColorCellAt(Pt(0, 16 * 7)), -1);
}

TEST_F(PaletteClicks, ViewsWindowSavesRecallsAndDeletesAfterAsking) {
    WindowRef window = Show(PaletteId::views);
    ASSERT_NE(window, nullptr);
    const PaletteWindow& p = PaletteOf(PaletteId::views);
    SetViewScale(doc->drawing, 0.25);
    SetViewOrigin(doc->drawing, 40, 30);
    // The first button saves the current view; the typed name and return answer its name prompt.
    QueueClick(window, Centre(p.buttons[0]));
    QueueTypedText("Corner\r");
    RunLoop();
    ASSERT_EQ(CountSavedViews(doc), 1);
    Rect data;
    // One saved view means the list's data has one row.
    GetListDataBounds(p.list, &data);
    EXPECT_EQ(data.bottom, 1);

    SetViewScale(doc->drawing, 3);
    SetViewOrigin(doc->drawing, 0, 0);
    QueueClick(window, Pt(10, 4)); // the first row
    RunLoop();
    // Recalling the row restores the scale and origin saved earlier, not the ones set just before.
    EXPECT_NEAR(doc->drawing->view.unitsPerPixel, 0.25, 1e-9);
    EXPECT_NEAR(doc->drawing->view.originX, 40, 1e-6);

    SetAlertResponder([](const AlertRecord&) { return SInt16(1); }); // No
    // Delete asks first, and answering No keeps the view.
    QueueClick(window, Centre(p.buttons[1]));
    RunLoop();
    EXPECT_EQ(CountSavedViews(doc), 1);
    SetAlertResponder([](const AlertRecord&) { return SInt16(2); }); // Yes
    // The row is selected again before Delete, and answering Yes removes the view.
    QueueClick(window, Pt(10, 4));
    QueueClick(window, Centre(p.buttons[1]));
    RunLoop();
    EXPECT_EQ(CountSavedViews(doc), 0);
}

TEST_F(PaletteClicks, WheelOverTheViewsListStopsAtItsEndsAndIgnoresTheSideways) {
    WindowRef window = Show(PaletteId::views);
    ASSERT_NE(window, nullptr);
    // Twenty two-letter views make the list longer than the window, so the bar has room to move.
    for (int i = 0; i < 20; ++i) {
        Str255 name;
        name[0] = 2;
        name[1] = UInt8('A' + i);
        name[2] = 'x';
        StoreView(doc, name);
    }
    // The stored views are added directly, so the loop runs to update the list and bar before the
    // bar is read.
    RunLoop();
    ControlRef bar = PaletteOf(PaletteId::views).scrollBar;
    ASSERT_NE(bar, nullptr);
    const SInt16 maximum = GetControlMaximum(bar);
    ASSERT_GT(maximum, 3);
    // A negative delta scrolls down: −3 moves three rows from 0 to 3.
    QueueWheel(window, Pt(20, 20), -3);
    RunLoop();
    EXPECT_EQ(GetControlValue(bar), 3);
    // The same delta on the horizontal axis leaves the bar alone.
    QueueWheel(window, Pt(20, 20), -3, kEventMouseWheelAxisX);
    RunLoop();
    EXPECT_EQ(GetControlValue(bar), 3);
    // Scrolling past either end clamps at 0 or at the maximum.
    QueueWheel(window, Pt(20, 20), 50);
    RunLoop();
    EXPECT_EQ(GetControlValue(bar), 0);
    QueueWheel(window, Pt(20, 20), -500);
    RunLoop();
    EXPECT_EQ(GetControlValue(bar), maximum);
}

TEST_F(PaletteClicks, AnInfoRowsValueGoesIntoTheCommandField) {
    struct Case {
        const char *row, *value;
    } cases[] = {{"x:\t12.5 mm", "12.5"},
                 {"angle\t-45.25°", "-45.25"},
                 {"name\tBolt M8", "Bolt M8"},
                 {"17 pieces", "17"},
                 {"no tab", "no tab"}};
    // As these cases show, the value is the text after the tab if there is one; a leading number
    // is taken alone without its unit, and other text is kept whole.
    for (const Case& c : cases) {
        Str255 text;
        // The length byte comes first, so every row must be under 256 characters.
        text[0] = UInt8(std::strlen(c.row));
        std::memcpy(text + 1, c.row, text[0]);
        InfoRowValue(text);
        EXPECT_EQ(Text(text), c.value) << c.row;
    }

    WindowRef window = Show(PaletteId::info);
    ASSERT_NE(window, nullptr);
    ListHandle list = PaletteOf(PaletteId::info).list;
    ASSERT_NE(list, nullptr);
    const char* rows[] = {"x:\t12.5", "y:\t-3"};
    for (SInt16 r = 0; r < 2; ++r) {
        // Rows are put in the list directly, without drawing anything.
        LAddRow(1, r, list);
        LSetCell(rows[r], SInt16(std::strlen(rows[r])), Cell{r, 0}, list);
    }
    Point cell;
    GetListCellSize(list, &cell);
    QueueClick(window, Pt(10, 2));
    // The second click is one cell height lower, on the second row; the two values are joined with
    // a comma.
    QueueClick(window, Pt(10, SInt16(cell.v + 2)));
    RunLoop();
    Str255 field;
    CommandFieldGetText(doc, field);
    EXPECT_EQ(Text(field), "12.5,-3");
    Cell selected{0, 0};
    EXPECT_FALSE(LGetSelect(true, &selected, list)); // deselected after the moment
}

TEST_F(PaletteClicks, CoordinateBarShowsTheClickPointAndRedrawsOnlyChangedValues) {
    DocSettings* s = doc->settings;
    s->decimals = 2;
    s->unitCode = 0;
    s->drawingScale = 1;
    s->gridVisible = 0;
    s->coordinateDisplayMode = 0;
    SetViewScale(doc->drawing, 0.5);
    SetViewOrigin(doc->drawing, 100, 50);

    // Hidden, the bar keeps nothing.
    SetPaletteShown(PaletteId::coordBar, false);
    // Clearing the length first lets the check below see whether anything was written.
    doc->drawing->coordBarTexts[0][0] = 0;
    ShowPixelPosition(doc, 20, 30);
    EXPECT_EQ(doc->drawing->coordBarTexts[0][0], 0);

    WindowRef bar = Show(PaletteId::coordBar);
    ASSERT_NE(bar, nullptr);
    // A pixel counted up from the drawing area's bottom: the point a click there makes.
    ShowPixelPosition(doc, 20, 30);
    // Pixels scale by 0.5 from the origin: 100 + 20·0.5 = 110 and 50 + 30·0.5 = 65.
    EXPECT_EQ(Text(doc->drawing->coordBarTexts[0]), "110.00");
    EXPECT_EQ(Text(doc->drawing->coordBarTexts[1]), "65.00");

    // A mark in the first field stays while the value does not change, and goes when it does.
    CGrafPtr port = GetWindowPort(bar);
    SetPortWindowPort(bar);
    // A mark painted inside the first field shows whether that field was redrawn.
    Rect mark{1, 70, 3, 72};
    PaintRect(&mark);
    const RGBColor marked = GetPortPixel(port, 71, 2);
    ShowPixelPosition(doc, 20, 30);
    EXPECT_EQ(GetPortPixel(port, 71, 2).red, marked.red);
    // Moving two pixels changes x to 100 + 22·0.5 = 111, so the field is redrawn and the mark is
    // gone.
    ShowPixelPosition(doc, 22, 30);
    EXPECT_EQ(Text(doc->drawing->coordBarTexts[0]), "111.00");
    EXPECT_NE(GetPortPixel(port, 71, 2).red, marked.red);
}

TEST_F(PaletteClicks, PatternScrollBarArrowMovesOneRowAndTheWheelFollows) {
    WindowRef window = Show(PaletteId::patterns);
    ASSERT_NE(window, nullptr);
    ControlRef bar = PaletteOf(PaletteId::patterns).scrollBar;
    ASSERT_NE(bar, nullptr);
    Rect r;
    GetControlBounds(bar, &r);
    EXPECT_EQ(FirstVisiblePattern(), 0);
    EXPECT_EQ(GetControlMaximum(bar), 4); // eight rows of four, four in view
    // The down arrow, above the grow box.
    QueueClick(window, Pt(SInt16((r.left + r.right) / 2), SInt16(r.bottom - 9)));
    RunLoop();
    // One arrow click moves one row.
    EXPECT_EQ(GetControlValue(bar), 1);
    EXPECT_EQ(FirstVisiblePattern(), 4); // four columns at 66 pixels
    QueueClick(window, Pt(3, 3));
    RunLoop();
    // After scrolling, the top-left cell is the first visible pattern, 4.
    EXPECT_EQ(doc->settings->currentPattern, 4);
    // A wheel delta of −2 moves two rows further, to 3, and 3·4 = 12 becomes the first visible
    // pattern.
    QueueWheel(window, Pt(20, 20), -2);
    RunLoop();
    EXPECT_EQ(GetControlValue(bar), 3);
    EXPECT_EQ(FirstVisiblePattern(), 12);
}
