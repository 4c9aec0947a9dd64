// Window menu items 1 to 4: the document windows cascaded, side by side, stacked or in a grid, each on
// the screen it already occupies. The layout is a pure function of the screens and the windows.
#pragma once

#include "Model/DocumentRecords.h"

#include <vector>

enum class ArrangeMode : SInt16 { cascade = 0, sideBySide = 1, stacked = 2, grid = 3 };

constexpr SInt16 kArrangeMinWidth = 400;
constexpr SInt16 kArrangeMinHeight = 250;

struct ArrangedWindow {
    SInt16 screen; // index into the screens given
    Rect port;     // the content's new global rectangle
};

struct ArrangeScreen {
    Rect bounds;   // the whole screen, global
    Rect workArea; // what the window manager leaves to windows on it (panels and docks left out)
};

// The screens in device order, the frame around a window's content (title bar and menu bar on top),
// the windows' content rectangles in the order of the document list. A window on no screen goes to the
// main screen (the one starting at (0, 0), else the first). Each window's frame gets its share of its
// screen's work area, so that no frame covers another's status bar unless the minimum size makes
// them overlap.
std::vector<ArrangedWindow> ArrangeWindowRects(const std::vector<ArrangeScreen>& screens, const Rect& frame,
                                               const std::vector<Rect>& windows, ArrangeMode mode);

// The screens as the platform reports them now.
std::vector<ArrangeScreen> CurrentArrangeScreens();

// Moves and lays out every open document window by the mode (0 to 3).
void ArrangeWindowsByScreen(SInt16 mode);
