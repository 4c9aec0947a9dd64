// Window arrangement: the rectangles of every mode on one and several screens, and the Window items
// moving real document windows to them, or leaving them laid out for the sizes a window manager keeps.
#include "ShellTestSupport.h"

#include "Shell/WindowArrangement.h"
#include "Platform/Controls.h"
#include "Platform/Menus.h"
#include "Platform/SimulatedInput.h"
#include "Platform/WindowFit.h"
#include "Platform/Windows.h"

namespace {

Rect R(int top, int left, int bottom, int right) {
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

std::vector<Rect> Windows(int n, Rect at = R(100, 100, 300, 400)) {
    return std::vector<Rect>(size_t(n), at);
}

// A title bar and menu bar of 40 pixels, no side borders: usable content on a whole 1024 x 768 screen is
// (4, 44) 1016 x 720.
const Rect kFrame = R(40, 0, 0, 0);
const ArrangeScreen kMain{R(0, 0, 768, 1024), R(0, 0, 768, 1024)};
// A panel of 30 pixels along its top.
const ArrangeScreen kSecond{R(0, 1024, 600, 1824), R(30, 1024, 600, 1824)};

struct Case {
    const char* name;
    ArrangeMode mode;
    int n;
    int k; // which window to look at
    Rect expected;
};

} // namespace

TEST(WindowArrangement, EveryModeOnTheMainScreen) {
    const Case cases[] = {
        {"one window cascaded fills the usable area", ArrangeMode::cascade, 1, 0, R(44, 4, 764, 1020)},
        {"eleven cascaded: 856 x 560, 16 apart", ArrangeMode::cascade, 11, 0, R(44, 4, 604, 860)},
        {"eleven cascaded, the last", ArrangeMode::cascade, 11, 10, R(204, 164, 764, 1020)},
        {"forty cascaded keep the minimum size", ArrangeMode::cascade, 40, 39, R(512, 589, 762, 989)},
        {"two side by side", ArrangeMode::sideBySide, 2, 1, R(44, 512, 764, 1020)},
        {"four side by side overlap at 400 wide", ArrangeMode::sideBySide, 4, 3, R(44, 619, 764, 1019)},
        {"three stacked keep 250 high", ArrangeMode::stacked, 3, 2, R(514, 4, 764, 1020)},
        {"five stacked keep 250 high", ArrangeMode::stacked, 5, 4, R(512, 4, 762, 1020)},
        {"two in a grid go side by side", ArrangeMode::grid, 2, 1, R(44, 512, 764, 1020)},
        {"four in a grid, the last cell below the first's frame", ArrangeMode::grid, 4, 3,
         R(424, 512, 764, 1020)},
        {"five in a grid: 2 columns, 3 rows", ArrangeMode::grid, 5, 4, R(514, 4, 764, 512)},
        {"seven in a grid: 3 columns, 3 rows, the last inside", ArrangeMode::grid, 7, 6, R(514, 4, 764, 404)},
        {"seven in a grid, the third column", ArrangeMode::grid, 7, 2, R(44, 620, 294, 1020)},
    };
    for (const Case& c : cases) {
        const auto placed = ArrangeWindowRects({kMain}, kFrame, Windows(c.n), c.mode);
        ASSERT_EQ(placed.size(), size_t(c.n)) << c.name;
        const Rect& r = placed[size_t(c.k)].port;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
    }
}

// Every grid keeps each window inside the usable area, whatever the count.
TEST(WindowArrangement, GridCellsStayInsideTheUsableArea) {
    const ArrangeScreen big{R(0, 0, 2000, 4000), R(0, 0, 2000, 4000)};
    for (int n = 3; n <= 50; ++n) {
        for (const ArrangedWindow& w : ArrangeWindowRects({big}, kFrame, Windows(n), ArrangeMode::grid)) {
            EXPECT_GE(w.port.top, 44) << n;
            EXPECT_LE(w.port.bottom, 1996) << n;
            EXPECT_LE(w.port.right, 3996) << n;
        }
    }
}

// A small screen with a panel along its bottom (the work area ends at 748 of 768) and a framed window
// with its menu bar: every frame lies inside the work area, and where the minimum size leaves room no
// frame covers another (a status bar stays in sight).
TEST(WindowArrangement, FramesShareTheWorkArea) {
    const ArrangeScreen laptop{R(0, 0, 768, 1366), R(0, 0, 748, 1366)};
    const Rect frame = R(45, 1, 1, 1);
    for (ArrangeMode mode : {ArrangeMode::sideBySide, ArrangeMode::stacked, ArrangeMode::grid}) {
        const int n = mode == ArrangeMode::stacked ? 2 : mode == ArrangeMode::grid ? 4 : 3;
        const auto placed = ArrangeWindowRects({laptop}, frame, Windows(n), mode);
        std::vector<Rect> frames;
        for (const ArrangedWindow& w : placed) {
            const Rect f = R(w.port.top - frame.top, w.port.left - frame.left, w.port.bottom + frame.bottom,
                             w.port.right + frame.right);
            EXPECT_GE(f.top, 4) << int(mode);
            EXPECT_GE(f.left, 4) << int(mode);
            EXPECT_LE(f.bottom, 744) << int(mode);
            EXPECT_LE(f.right, 1362) << int(mode);
            EXPECT_GE(w.port.right - w.port.left, kArrangeMinWidth) << int(mode);
            EXPECT_GE(w.port.bottom - w.port.top, kArrangeMinHeight) << int(mode);
            for (const Rect& other : frames) {
                const bool apart = f.left >= other.right || other.left >= f.right || f.top >= other.bottom ||
                                   other.top >= f.bottom;
                EXPECT_TRUE(apart) << int(mode);
            }
            frames.push_back(f);
        }
    }
    // Side by side: 1358 wide in three frames of 452, 453 apart.
    const auto three = ArrangeWindowRects({laptop}, frame, Windows(3), ArrangeMode::sideBySide);
    EXPECT_EQ(three[2].port.left, 911);
    EXPECT_EQ(three[2].port.top, 49);
    EXPECT_EQ(three[2].port.bottom, 743);
    EXPECT_EQ(three[2].port.right, 1361);
}

TEST(WindowArrangement, EachScreenArrangesItsOwnWindows) {
    // The main screen need not be first in the device list.
    const std::vector<ArrangeScreen> screens = {kSecond, kMain};
    const std::vector<Rect> windows = {R(100, 1200, 300, 1500), R(100, 100, 300, 400),
                                       R(-900, -900, -500, -500),
                                       R(700, 1000, 900, 1100)}; // the last spans both: the first found wins
    const auto placed = ArrangeWindowRects(screens, kFrame, windows, ArrangeMode::sideBySide);
    EXPECT_EQ(placed[0].screen, 0);
    EXPECT_EQ(placed[1].screen, 1);
    EXPECT_EQ(placed[2].screen, 1); // off every screen: the main one
    EXPECT_EQ(placed[3].screen, 1); // meets only the main screen below 600
    // Alone on the second screen: its whole work area, below its panel.
    EXPECT_EQ(placed[0].port.left, 1028);
    EXPECT_EQ(placed[0].port.top, 74);
    EXPECT_EQ(placed[0].port.right, 1820);
    EXPECT_EQ(placed[0].port.bottom, 596);
    // Three on the main screen side by side, in list order.
    EXPECT_EQ(placed[1].port.left, 4);
    EXPECT_EQ(placed[2].port.left, 312);
    EXPECT_EQ(placed[3].port.left, 620);
}

TEST(WindowArrangement, NoScreenChangesNothing) {
    const auto placed = ArrangeWindowRects({}, kFrame, Windows(2), ArrangeMode::cascade);
    EXPECT_EQ(placed[1].port.left, 100);
}

// The Window items move the open drawings to what the function gives for this desktop.
TEST_F(ShellTest, WindowItemsArrangeTheDrawings) {
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(NewFromMenu(), nullptr);
    for (SInt16 item = 1; item <= 4; ++item) {
        std::vector<Rect> before;
        std::vector<DocWindowRecord*> docs;
        for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next) {
            Rect r;
            GetWindowContentBounds(doc->window, &r);
            before.push_back(r);
            docs.push_back(doc);
        }
        Rect frame;
        GetDocumentWindowFrameExtents(&frame);
        const auto expected =
            ArrangeWindowRects(CurrentArrangeScreens(), frame, before, ArrangeMode(item - 1));
        WindowRef front = FrontNonFloatingWindow();
        ASSERT_TRUE(ChooseMenuItem(195, item));
        RunLoop();
        EXPECT_EQ(FrontNonFloatingWindow(), front) << "arranging brings no window forward";
        for (size_t i = 0; i < docs.size(); ++i) {
            Rect r;
            GetWindowContentBounds(docs[i]->window, &r);
            EXPECT_EQ(r.left, expected[i].port.left) << item << " " << i;
            EXPECT_EQ(r.top, expected[i].port.top) << item << " " << i;
            EXPECT_EQ(r.right - r.left, expected[i].port.right - expected[i].port.left) << item << " " << i;
            EXPECT_EQ(r.bottom - r.top, expected[i].port.bottom - expected[i].port.top) << item << " " << i;
            EXPECT_EQ(docs[i]->screenIndex, expected[i].screen);
        }
    }
}

// A window manager that keeps its own sizes (a tiling one) answers every size the arrangement asks for
// with the size the window had: each drawing is laid out for that size again, status bar, message line
// and scroll bars along its real edges, whichever mode was chosen.
TEST_F(ShellTest, ARefusedArrangementLeavesEachDrawingLaidOutForItsWindow) {
    DocWindowRecord* docs[] = {NewFromMenu(), NewFromMenu(), NewFromMenu()};
    for (DocWindowRecord* doc : docs) {
        ASSERT_NE(doc, nullptr);
        Rect port;
        GetWindowPortBounds(doc->window, &port);
        SimulateWindowManagerKeepsSize(doc->window, SInt16(port.right - 200), SInt16(port.bottom - 100));
        SizeWindow(doc->window, SInt16(port.right - 200), SInt16(port.bottom - 100), true);
    }
    RunLoop();
    for (SInt16 item = 1; item <= 4; ++item) {
        ASSERT_TRUE(ChooseMenuItem(195, item));
        RunLoop();
        for (DocWindowRecord* doc : docs) {
            Rect port, vertical, horizontal;
            GetWindowPortBounds(doc->window, &port);
            const SInt16 W = port.right, H = port.bottom;
            const WindowLayoutState& l = doc->drawing->layout;
            EXPECT_EQ(l.contentWidth, W - 15) << item;
            EXPECT_EQ(l.contentHeight, H - l.bottomRowHeight) << item;
            EXPECT_EQ(doc->drawing->view.viewHeight, l.contentHeight - l.statusHeight) << item;
            GetControlBounds(l.verticalScrollBar, &vertical);
            GetControlBounds(l.horizontalScrollBar, &horizontal);
            EXPECT_EQ(vertical.left, W - 15) << item;
            EXPECT_EQ(vertical.bottom, H - l.bottomRowHeight + 1) << item;
            EXPECT_EQ(horizontal.top, H - l.bottomRowHeight) << item;
            EXPECT_EQ(horizontal.right, W - 14) << item;
        }
    }
    for (DocWindowRecord* doc : docs)
        SimulateWindowManagerKeepsSize(doc->window, 0, 0);
}
