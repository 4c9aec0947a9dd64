// The symbol palette: its geometry and scroll state for any size, names fitted to their row, and,
// through the event loop, a click that places a symbol, a double-click that opens one (or is refused
// in a symbol window), the scroll bar's parts and the wheel, growing by whole cells, the zoom box's
// switch of names and previews, and pictures of both.
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Dialogs/SymbolEditor.h"
#include "Dialogs/SymbolPalette.h"
#include "Files/Preferences.h"
#include "Interface/FloatingWindows.h"
#include "Model/ElementLists.h"
#include "Model/Selection.h"
#include "Model/SharedUtilities.h"
#include "Model/Symbols.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Controls.h"
#include "Platform/DialogManager.h"
#include "Platform/Menus.h"
#include "Platform/PreferencesStore.h"
#include "Platform/QuickDraw.h"
#include "ShellTestSupport.h"
#include "Tools/ToolState.h"

#include <string>

namespace {

std::string Name(const unsigned char* s) {
    return ToStd(s);
}

TEST(SymbolPaletteCells, EverySizeGivesAtLeastOneColumnRowAndPixel) {
    struct Case {
        bool previews;
        SInt16 width, height, rowHeight;
        SymbolPaletteCells expected;
    };
    const Case cases[] = {
        {true, 138, 148, 11, {2, 2, 64, 74}},
        {true, 140, 74, 11, {2, 1, 64, 74}},
        {false, 138, 148, 11, {1, 13, 124, 11}},
        // Smaller than one cell, a name row of no width, a font of no height, no size at all.
        {true, 20, 30, 11, {1, 1, 64, 74}},
        {false, 14, 100, 11, {14, 9, 1, 11}},
        {false, 100, 50, 0, {1, 50, 86, 1}},
        {false, 0, 0, 0, {1, 1, 1, 1}},
        {true, -5, -5, 11, {1, 1, 64, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const SymbolPaletteCells got = SymbolPaletteCellsFor(c.previews, c.width, c.height, c.rowHeight);
        EXPECT_EQ(got.columns, c.expected.columns);
        EXPECT_EQ(got.rows, c.expected.rows);
        EXPECT_EQ(got.cellWidth, c.expected.cellWidth);
        EXPECT_EQ(got.cellHeight, c.expected.cellHeight);
    }
}

TEST(SymbolPaletteScroll, FirstIsRoundedToAColumnAndKeptWithinTheLastPage) {
    struct Case {
        SInt32 count, first;
        SInt16 columns, rows;
        SymbolPaletteScroll expected;
    };
    const Case cases[] = {
        {10, 8, 3, 2, {true, 6, 2, 2}},  // rounded to 6, shown from row 2
        {10, 0, 3, 2, {true, 0, 2, 0}},  //
        {10, 5, 3, 2, {true, 3, 2, 1}},  //
        {9, 9, 3, 2, {true, 3, 1, 1}},   // a whole last row: one row less to scroll
        {6, 3, 3, 2, {false, 0, 0, 0}},  // exactly a page: nothing to scroll
        {0, 4, 3, 2, {false, 0, 0, 0}},  //
        {10, -7, 3, 2, {true, 0, 2, 0}}, // a damaged stored value
        {10, 4, 0, 0, {true, 4, 9, 4}},  // no columns or rows counts as one
        {10000, 32767, 1, 13, {true, 9987, 9987, 9987}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " from " + std::to_string(c.first));
        const SymbolPaletteScroll s =
            SymbolPaletteScrollFor(c.count, c.first, SymbolPaletteCells{c.columns, c.rows, 64, 74});
        EXPECT_EQ(s.enabled, c.expected.enabled);
        EXPECT_EQ(s.first, c.expected.first);
        EXPECT_EQ(s.maximum, c.expected.maximum);
        EXPECT_EQ(s.value, c.expected.value);
    }
}

TEST(SymbolPaletteGrow, SnapsToWholeCellsBesideTheScrollStrip) {
    struct Case {
        SInt16 width, height, newWidth, newHeight;
    };
    const Case cases[] = {
        {150, 100, 138, 74},  {138, 148, 138, 148}, {10, 10, 74, 74},
        {300, 260, 330, 296}, {200, 111, 202, 148},
    };
    for (const Case& c : cases) {
        SInt16 w = 0, h = 0;
        SymbolPaletteGrowSize(c.width, c.height, &w, &h);
        EXPECT_EQ(w, c.newWidth) << c.width;
        EXPECT_EQ(h, c.newHeight) << c.height;
    }
}

class SymbolPaletteTest : public ShellTest {
  protected:
    DocWindowRecord* doc = nullptr;
    WindowRef palette = nullptr;
    void SetUp() override {
        PrefRemove(PStr("generalv2"), kApplicationId);
        ShellTest::SetUp();
        doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        palette = PaletteWindowRef(PaletteId::symbols);
        ASSERT_NE(palette, nullptr);
        SetPaletteShown(PaletteId::symbols, true);
        SetAlertResponder([](const AlertRecord&) { return SInt16(1); });
        ClearRecordedAlerts();
    }
    void TearDown() override {
        SetAlertResponder(nullptr);
        ShellTest::TearDown();
        PrefRemove(PStr("generalv2"), kApplicationId);
    }
    // Symbols S00, S01, ... of growing length, shown in the mode given.
    void AddSymbols(int n, bool previews) {
        for (int i = 0; i < n; ++i) {
            const std::string name = (i < 10 ? "S0" : "S") + std::to_string(i);
            AddLineSymbol(doc, name.c_str(), 2 + i);
        }
        SymbolPaletteMode(doc->settings) = previews ? 1 : 0;
        RefreshSymbolPalette(doc);
        RunLoop();
    }
    Point CellCentre(SInt16 column, SInt16 row) {
        const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
        return Pt(SInt16(column * c.cellWidth + c.cellWidth / 2),
                  SInt16(row * c.cellHeight + c.cellHeight / 2));
    }
    // A point of the scroll bar's part, found along its middle, inside the content and above the grow
    // box.
    Point PartPoint(ControlPartCode wanted) {
        ControlRef bar = PaletteOf(PaletteId::symbols).scrollBar;
        Rect r{};
        GetControlBounds(bar, &r);
        const SInt16 h = SInt16((r.left + r.right) / 2);
        for (SInt16 v = std::max<SInt16>(0, r.top); v < r.bottom; ++v)
            if (TestControl(bar, Pt(h, v)) == wanted) return Pt(h, v);
        ADD_FAILURE() << "no part " << wanted;
        return Pt(0, 0);
    }
    SInt16 First() { return SymbolPaletteFirst(doc->settings); }
    ToolStateRecord* Tool() { return ToolStateOf(doc); }
};

TEST_F(SymbolPaletteTest, AClickPlacesTheSymbolAndFillsTheChosenFields) {
    AddSymbols(3, true);
    PlaceSymbolsWithoutAsking(doc->settings) = true;
    QueueClick(palette, CellCentre(1, 0)); // S01
    RunLoop();
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, kPlaceSymbolCommand);
    EXPECT_EQ(doc->drawing->toolInput.pendingStep, 1);
    ASSERT_NE(Tool()->symbol.chosenDefinition, nullptr);
    EXPECT_EQ(Name(Tool()->symbol.chosenDefinition->name), "S01");
    EXPECT_EQ(Name(Tool()->symbol.lastName), "S01");
    QueueClick(doc->window, Pt(300, 200));
    RunLoop();
    const SymbolInstanceRecord* placed = doc->instanceHead->next;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Name(placed->definition->name), "S01");
    // Names: a click on the third row.
    SymbolPaletteMode(doc->settings) = 0;
    RefreshSymbolPalette(doc);
    QueueClick(palette, CellCentre(0, 2));
    RunLoop();
    EXPECT_EQ(Name(Tool()->symbol.chosenDefinition->name), "S02");
    // Past the last symbol and beside the cells nothing happens.
    EndPendingCommand(doc);
    QueueClick(palette, CellCentre(0, 5));
    QueueClick(palette, Pt(130, 5));
    RunLoop();
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
}

TEST_F(SymbolPaletteTest, ADoubleClickOpensTheSymbolAndIsRefusedInASymbolWindow) {
    AddSymbols(2, true);
    QueueClick(palette, CellCentre(0, 0));
    QueueClick(palette, CellCentre(0, 0));
    RunLoop();
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0) << "a double-click places nothing";
    EXPECT_TRUE(RecordedAlerts().empty());
    // It opens the symbol in a window of its own; closed without writing back.
    DocWindowRecord* window = OpenDocumentList;
    while (window != nullptr && window->drawing->symbolParent != doc)
        window = window->next;
    ASSERT_NE(window, nullptr) << "a double-click opens the symbol";
    EXPECT_EQ(Name(window->drawing->symbolName), "S00");
    SetAlertResponder([](const AlertRecord&) { return SInt16(kSymbolDiscardItem); });
    QueueCloseBox(window->window);
    RunLoop();
    SetAlertResponder(nullptr);
    ClearRecordedAlerts();
    // Presses in two cells are two clicks.
    QueueClick(palette, CellCentre(0, 0));
    QueueClick(palette, CellCentre(1, 0));
    RunLoop();
    EXPECT_EQ(Name(Tool()->symbol.chosenDefinition->name), "S01");
    EndPendingCommand(doc);

    // A symbol window: message 22, and a single click places exploded.
    DocWindowRecord parent{};
    doc->drawing->symbolParent = &parent;
    QueueClick(palette, CellCentre(1, 0));
    QueueClick(palette, CellCentre(1, 0));
    RunLoop();
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_NE(RecordedAlerts()[0].params[0].find("symbol editing window"), std::string::npos);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
    QueueClick(palette, CellCentre(1, 0));
    RunLoop();
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, kPlaceAndExplodeCommand);
    EXPECT_EQ(doc->drawing->toolInput.pendingStep, 1);
    doc->drawing->symbolParent = nullptr;
}

TEST_F(SymbolPaletteTest, ArrowsPagesThumbAndWheelScrollByWholeRows) {
    AddSymbols(11, true); // two columns, two rows: six rows, four to scroll
    ControlRef bar = PaletteOf(PaletteId::symbols).scrollBar;
    EXPECT_EQ(GetControlHilite(bar), 0);
    EXPECT_EQ(GetControlMaximum(bar), 4);
    QueueClick(palette, PartPoint(kControlDownButtonPart));
    RunLoop();
    EXPECT_EQ(First(), 2);
    EXPECT_EQ(GetControlValue(bar), 1);
    // The row the arrow uncovered is the next symbols' (S04 under the first column of the last row).
    Rect cell{};
    EXPECT_EQ(Name(SymbolPaletteDefinitionAt(doc, CellCentre(0, 1), &cell)->name), "S04");
    QueueClick(palette, PartPoint(kControlPageDownPart));
    RunLoop();
    EXPECT_EQ(First(), 4);
    QueueClick(palette, PartPoint(kControlUpButtonPart));
    RunLoop();
    EXPECT_EQ(First(), 2);
    QueueWheel(palette, CellCentre(0, 0), -30);
    RunLoop();
    EXPECT_EQ(First(), 8);
    EXPECT_EQ(GetControlValue(bar), 4);
    // The thumb dragged back to the top.
    const Point thumb = PartPoint(kControlIndicatorPart);
    QueueDrag(palette, {thumb, Pt(thumb.h, SInt16(thumb.v - 40)), Pt(thumb.h, SInt16(thumb.v - 200))});
    RunLoop();
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(GetControlValue(bar), 0);
    // A stored first symbol past the end is brought back to the last page.
    SymbolPaletteFirst(doc->settings) = 11;
    RefreshSymbolPalette(doc);
    EXPECT_EQ(First(), 8);
}

TEST_F(SymbolPaletteTest, GrowingSnapsToWholeCells) {
    AddSymbols(4, true);
    Rect before{};
    GetWindowContentBounds(palette, &before);
    const SInt16 w = SInt16(before.right - before.left), h = SInt16(before.bottom - before.top);
    // The grow box, dragged to make the content 150 x 100.
    QueueDrag(palette, {Pt(SInt16(w - 3), SInt16(h - 3)), Pt(SInt16(150 - 3), SInt16(100 - 3))});
    RunLoop();
    Rect after{};
    GetWindowContentBounds(palette, &after);
    EXPECT_EQ(after.right - after.left, 138);
    EXPECT_EQ(after.bottom - after.top, 74);
    const SymbolPaletteCells c = SymbolPaletteCellSize(doc);
    EXPECT_EQ(c.columns, 2);
    EXPECT_EQ(c.rows, 1);
}

TEST_F(SymbolPaletteTest, TheZoomBoxSwitchesNamesAndPreviewsAndBothArePictured) {
    // A drawing without symbols says so.
    RefreshSymbolPalette(doc);
    EXPECT_FALSE(SaveWindowPNG(palette, "symbol_palette_empty.png").empty());
    // Names of every width: fits, needs condensing, needs cutting.
    AddLineSymbol(doc, "Bolt M8", 8);
    AddLineSymbol(doc, "Hexagon socket screw", 12);
    AddLineSymbol(doc, "WWWWWWWWWWWWWWWWWWW", 5);
    AddSymbols(3, false);
    const std::string names = SaveWindowPNG(palette, "symbol_palette_names.png");
    EXPECT_FALSE(names.empty());
    // The secondary click's one-item menu is the zoom box.
    QueuePopUpMenuChoice(1);
    QueueClick(palette, CellCentre(0, 0), controlKey);
    RunLoop();
    EXPECT_EQ(SymbolPaletteMode(doc->settings), 1);
    EXPECT_FALSE(SaveWindowPNG(palette, "symbol_palette_previews.png").empty());
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
}

// A symbol made from the selection shows in the palette at its next update, in place of the two
// lines of an empty palette.
TEST_F(SymbolPaletteTest, ASymbolMadeFromTheSelectionShowsAtOnce) {
    RefreshSymbolPalette(doc);
    RunLoop();
    auto ink = [&](SInt16 top, SInt16 bottom) {
        int n = 0;
        for (SInt16 v = top; v < bottom; ++v)
            for (SInt16 h = 0; h < 120; ++h)
                n += GetPortPixel(GetWindowPort(palette), h, v).red < 0x8000 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(ink(0, 10), 0);
    EXPECT_GT(ink(24, 44), 0);
    LineRecord* line = AddLine(doc, 0, 0, 20, 0);
    SetSelectedFlag(doc->drawing, &line->selected, 1);
    ASSERT_NE(CreateSymbolFromSelection(doc, 0, 0, PStr("Gear"), false), nullptr);
    RunLoop();
    EXPECT_GT(ink(0, 10), 0);
    EXPECT_EQ(ink(24, 44), 0);
}

TEST_F(SymbolPaletteTest, ANameIsPlainUpToItsWidthThenCondensedThenCut) {
    SetPortWindowPort(palette);
    TextFont(AppFontNumber());
    TextSize(kSymbolListFontSize);
    TextFace(normal);
    Str255 name;
    AssignStr255(name, PStr("Hexagon socket screw"));
    const SInt16 plain = StringWidth(name);
    Str255 probe;
    AssignStr255(probe, name);
    EXPECT_EQ(FitSymbolName(probe, plain), normal);
    EXPECT_EQ(Name(probe), "Hexagon socket screw");
    AssignStr255(probe, name);
    EXPECT_EQ(FitSymbolName(probe, SInt16(plain - 1)), condense);
    AssignStr255(probe, name);
    EXPECT_EQ(FitSymbolName(probe, 40), condense);
    EXPECT_EQ(probe[probe[0]], 0xC9);
    TextFace(condense);
    EXPECT_LE(StringWidth(probe), 40);
    TextFace(normal);
    EXPECT_EQ(GetPortTextFace(GetWindowPort(palette)), normal) << "the face is left as it was";
}

} // namespace
