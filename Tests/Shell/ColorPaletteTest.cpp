// The colour palette's drawing: its cells, the selected cell, the current-colour bar, both tables by
// the document's switch, its buttons enabled only with a document, and its reference pictures.
#include "Dialogs/ColorPalette.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Platform/Controls.h"
#include "Platform/PortImages.h"
#include "Platform/QuickDraw.h"
#include "Shell/DocumentWindow.h"
#include "Shell/StartupShutdown.h"
#include "ShellTestSupport.h"

#include <cstdlib>

namespace {

bool Same(const RGBColor& a, const RGBColor& b) {
    return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) && (a.blue >> 8) == (b.blue >> 8);
}

const RGBColor kBlack{0, 0, 0};
const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

class ColorPaletteTest : public ShellTest {
  protected:
    WindowRef Shown() {
        SetPaletteShown(PaletteId::colors, true);
        RunLoop();
        return PaletteWindowRef(PaletteId::colors);
    }
    RGBColor Pixel(SInt16 h, SInt16 v) {
        return GetPortPixel(GetWindowPort(PaletteWindowRef(PaletteId::colors)), h, v);
    }
    bool ButtonsActive() {
        const PaletteWindow& p = PaletteOf(PaletteId::colors);
        return IsControlActive(p.buttons[0]) && IsControlActive(p.buttons[1]);
    }
    void ExpectReference(const char* name) {
        CGrafPtr port = GetWindowPort(PaletteWindowRef(PaletteId::colors));
        const std::string reference = FixturePath(std::string("Shell/") + name);
        const std::string render = SaveWindowPNG(PaletteWindowRef(PaletteId::colors), name);
        if (std::getenv("DW_UPDATE_VIEW_REFERENCES")) {
            ASSERT_TRUE(SavePortAsPNG(port, reference.c_str()));
            return;
        }
        const std::string diff = TestOutputPath(std::string(name) + ".diff.png");
        EXPECT_EQ(ComparePortWithPNG(port, reference.c_str(), diff.c_str()), 0)
            << "the palette differs from " << reference << "; see " << render;
    }
};

} // namespace

TEST_F(ColorPaletteTest, WithoutADocumentTheSystemColoursAndAnEmptyBar) {
    ASSERT_NE(Shown(), nullptr);
    EXPECT_FALSE(ButtonsActive());
    // Cell n's inside is its system colour; cell 255 spans (104, 104) to (112, 112).
    for (SInt16 n : {0, 1, 17, 100, 214, 215, 254, 255})
        EXPECT_TRUE(Same(Pixel(SInt16(7 * (n % 16) + 3), SInt16(7 * (n / 16) + 3)), SystemColorTable[n]))
            << n;
    EXPECT_TRUE(Same(Pixel(104, 104), kBlack));
    EXPECT_TRUE(Same(Pixel(110, 110), SystemColorTable[255]));
    // Frames only once: the pixel inside a cell's frame has the cell's colour.
    EXPECT_TRUE(Same(Pixel(7 * 5 + 1, 7 * 5 + 1), SystemColorTable[85]));
    // The bar: framed, empty inside.
    EXPECT_TRUE(Same(Pixel(45, 115), kBlack));
    EXPECT_TRUE(Same(Pixel(50, 119), kWhite));
    ExpectReference("color-palette-none.png");
}

TEST_F(ColorPaletteTest, EachTableByTheDocumentsSwitchWithTheSelectedCellAndTheBar) {
    ASSERT_NE(Shown(), nullptr);
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    RunLoop();
    EXPECT_TRUE(ButtonsActive());
    DocSettings* s = doc->settings;
    s->penMode = 0;
    s->currentColorIndex = 18;
    s->currentColor = SystemColorTable[18];
    s->colorTableChoice = 0;
    InvalidatePalette(PaletteId::colors);
    RunLoop();
    // Cell 18 (row 1, column 2) is framed twice: its second frame is black.
    EXPECT_TRUE(Same(Pixel(13, 6), kBlack));
    EXPECT_TRUE(Same(Pixel(14, 7), kBlack));
    EXPECT_TRUE(Same(Pixel(15, 8), SystemColorTable[18]));
    EXPECT_TRUE(Same(Pixel(56, 119), SystemColorTable[18]));
    ExpectReference("color-palette-system.png");

    // The DXF colours: cell 1 in the palette's colour for index 1.
    s->colorTableChoice = 1;
    s->currentColor = ElementPalette[18];
    InvalidatePalette(PaletteId::colors);
    RunLoop();
    EXPECT_FALSE(Same(ElementPalette[1], SystemColorTable[1]));
    EXPECT_TRUE(Same(Pixel(10, 3), ElementPalette[1]));
    ExpectReference("color-palette-dxf.png");

    // A click on a cell draws the new selection and the bar at once.
    WindowRef window = PaletteWindowRef(PaletteId::colors);
    QueueClick(window, Point{SInt16(7 * 3 + 3), SInt16(7 * 4 + 3)}); // cell 52
    RunLoop();
    EXPECT_EQ(s->currentColorIndex, 52);
    EXPECT_TRUE(Same(Pixel(56, 119), ElementPalette[52]));
    EXPECT_TRUE(Same(Pixel(14, 7), ElementPalette[18])); // the old cell framed once again

    // Closing the last drawing disables the buttons.
    DisposeDocumentWindow(doc);
    RunLoop();
    EXPECT_FALSE(ButtonsActive());
}

TEST_F(ColorPaletteTest, MovedOnlyToAPlaceOnTheDesktop) {
    WindowRef window = Shown();
    ASSERT_NE(window, nullptr);
    Rect before;
    GetWindowContentBounds(window, &before);
    ShowColorPalette(true, -5000, -5000, true);
    Rect after;
    GetWindowContentBounds(window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    ShowColorPalette(true, 60, 80, true);
    GetWindowContentBounds(window, &after);
    EXPECT_EQ(after.left, 60);
    EXPECT_EQ(after.top, 80);
    ShowColorPalette(false, 0, 0, false);
    EXPECT_FALSE(IsWindowVisible(window));
}
