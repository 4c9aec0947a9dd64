// The tool palette: its buttons drawn from the tool icon table, its place and arrangement, and its
// clicks.
#include "Dialogs/ToolPalette.h"

#include "Dialogs/Palettes.h"
#include "Files/Preferences.h"
#include "Other/BundleFiles.h"
#include "Interface/FloatingWindows.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolState.h"
#include "Tools/ToolTables.h"

#include <utility>

namespace {

// A palette is one button thick in a direction when its width or height equals kThin.
constexpr SInt16 kThin = kToolButtonSize;
constexpr SInt16 kTriangleIcon = 192;

// True for a single column or a single row; any other size is treated as two columns or two rows.
bool IsThin(SInt16 width, SInt16 height) {
    return width == kThin || height == kThin;
}

WindowRef ToolWindow() {
    return PaletteWindowRef(PaletteId::tool);
}

Rect PortOf(WindowRef window) {
    Rect port;
    WindowPortRect(window, &port);
    return port;
}

// The palette's title band (10 pixels above it, inset by 3) lies on no screen.
bool TitleBandOffDesktop(WindowRef window) {
    // The band runs from 7 to 3 pixels above the content, inset 3 pixels from each side. Any
    // overlap with a device's bounds returns false; with no devices listed the result is true.
    Rect content;
    GetWindowContentBounds(window, &content);
    Rect band{SInt16(content.top - 7), SInt16(content.left + 3), SInt16(content.top - 3),
              SInt16(content.right - 3)};
    for (GDHandle d = GetDeviceList(); d != nullptr; d = GetNextDevice(d)) {
        Rect screen, common;
        GetDeviceBounds(d, &screen);
        if (SectRect(&band, &screen, &common)) return false;
    }
    return true;
}

// Spins until the button is up, so the rest of the click is used up here and nothing else reacts
// to the held button.
void WaitForRelease() {
    while (WaitMouseUp()) {
    }
}

} // namespace

// Height is kToolGroupCount × kThin × kThin / width, so it is kThin times the number of rows. With
// 12 groups in two columns: width 64, height 12 × 32 × 32 / 64 = 192. A nonzero orientation swaps
// the two to make a row. The Point is {v, h}, so v carries the height.
Point ToolPaletteSize() {
    SInt16 width = GeneralPrefs.toolPaletteSingleColumn != 0 ? kThin : SInt16(2 * kThin);
    SInt16 height = SInt16(kToolGroupCount * kThin * kThin / width);
    if (GeneralPrefs.toolPaletteOrientation != 0) std::swap(width, height);
    return Point{height, width};
}

void MarkToolPaletteSideTitle() {
    WindowRef window = ToolWindow();
    if (window == nullptr) return;
    // Reads the current port width, so it must run after any resize. A row one button tall keeps
    // its top title bar.
    if (PortOf(window).right - PortOf(window).left == kThin)
        ChangeWindowAttributes(window, kWindowSideTitlebarAttribute, 0);
    else
        ChangeWindowAttributes(window, 0, kWindowSideTitlebarAttribute);
}

// c and r are the button column and row under the point. Orientation 0 numbers the groups across
// and then down. Orientation 1 puts even groups in the bottom row and odd groups in the top, so
// group 0 sits bottom-left. For example, two rows with the point at (h 40, v 5) give c = 1, r = 0,
// so 2 × 1 + 1 = group 3. Any result past the last group gives -1.
SInt16 ToolPaletteGroupAt(SInt16 width, SInt16 height, UInt32 orientation, Point local) {
    if (local.h < 0 || local.v < 0 || local.h >= width || local.v >= height) return -1;
    SInt16 c = SInt16(local.h / kToolButtonSize), r = SInt16(local.v / kToolButtonSize);
    SInt16 group;
    if (orientation == 0)
        group = IsThin(width, height) ? r : SInt16(c + 2 * r);
    else
        group = IsThin(width, height) ? c : SInt16(2 * c + (1 - r));
    return group >= 0 && group < kToolGroupCount ? group : SInt16(-1);
}

// Inverse of ToolPaletteGroupAt, returned as {v, h}. For orientation 0 with two columns, group 5
// lies at x = 32 × 1 = 32, y = 32 × 2 = 64.
Point ToolPaletteButtonPlace(SInt16 width, SInt16 height, UInt32 orientation, SInt16 group) {
    SInt16 x, y;
    if (orientation == 0) {
        x = IsThin(width, height) ? 0 : SInt16(kThin * (group % 2));
        y = IsThin(width, height) ? SInt16(kThin * group) : SInt16(kThin * (group / 2));
    } else {
        x = IsThin(width, height) ? SInt16(kThin * group) : SInt16(kThin * (group / 2));
        y = IsThin(width, height) ? 0 : SInt16(kThin * (1 - group % 2));
    }
    return Point{y, x};
}

// Returned as {v, h}. Except for the single row, h is the button's right edge plus 1 (33 past its
// left), with v at the button's top. The single row opens just below the button instead, at v =
// kThin.
Point ToolPalettePopupPoint(SInt16 width, SInt16 height, UInt32 orientation, SInt16 group) {
    if (orientation == 0) {
        if (IsThin(width, height)) return Point{SInt16(kThin * group), 33};
        return Point{SInt16(kThin * (group / 2)), SInt16(kThin * (group % 2) + 33)};
    }
    if (IsThin(width, height)) return Point{kThin, SInt16(kThin * group + 1)};
    return Point{SInt16(kThin * (1 - group % 2)), SInt16(kThin * (group / 2) + 33)};
}

SInt16 ToolIconNumber(SInt16 group, SInt16 tool) {
    constexpr SInt16 kFirstToolIcon = 1000;
    // Any out-of-range group or tool gives 0.
    if (group < 0 || group >= kToolGroupCount || tool < 0 || tool >= kToolsPerGroup) return 0;
    UInt16 icon = ToolIconTable[group][tool];
    // A zero table entry falls back to a computed number in steps of 2, leaving each icon's +1 for
    // its highlighted look; for example, group 0, tool 3 gives 1006.
    return icon != 0 ? SInt16(icon) : SInt16(kFirstToolIcon + 2 * (group * kToolsPerGroup + tool));
}

// Saves and restores the port, so callers that are drawing elsewhere keep theirs.
void DrawToolGroupButton(SInt16 group) {
    WindowRef window = ToolWindow();
    if (window == nullptr || group < 0 || group >= kToolGroupCount) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Rect port = PortOf(window);
    Point at = ToolPaletteButtonPlace(SInt16(port.right - port.left), SInt16(port.bottom - port.top),
                                      GeneralPrefs.toolPaletteOrientation, group);
    const bool current = UInt32(group) == GeneralPrefs.currentToolGroup;
    UInt32 tool = GeneralPrefs.lastSubTool[group];
    // A remembered tool out of range shows the group's first tool.
    if (tool >= UInt32(kToolsPerGroup)) tool = 0;
    SInt16 icon = SInt16(ToolIconNumber(group, SInt16(tool)) + (current ? 1 : 0));
    Rect button{at.v, at.h, SInt16(at.v + kThin), SInt16(at.h + kThin)};
    // Clears the button's previous look before the new icon goes on it.
    EraseRect(&button);
    DrawToolIcon(window, icon, at.h, at.v, kThin, kThin);
    // The small blue triangle says a pop-up of tools lies behind the button: rows of 1, 2, 3, 2 and 1
    // pixels, a pictogram so that screens of finer pixels show it at theirs.
    const SInt16 shift = current ? 1 : 0;
    // The 3 × 5 triangle sits near the button's bottom-right corner and moves one pixel right and
    // down along with the current group's look.
    DrawToolIcon(window, kTriangleIcon, SInt16(at.h + 26 + shift), SInt16(at.v + 24 + shift), 3, 5);
    SetPort(saved);
}

void DrawToolPalette() {
    WindowRef window = ToolWindow();
    if (window == nullptr) return;
    // Sets the port without restoring it, then erases the whole port and redraws each button.
    SetPortWindowPort(window);
    Rect port = PortOf(window);
    EraseRect(&port);
    for (SInt16 g = 0; g < kToolGroupCount; ++g)
        DrawToolGroupButton(g);
}

void ShowToolPalette(Boolean move, SInt16 h, SInt16 v, Boolean flip, Boolean invalidate, Boolean show,
                     Boolean visible) {
    WindowRef window = ToolWindow();
    if (window == nullptr) return;
    // Turning swaps width and height. The new shape chooses the orientation: one button wide is a
    // column (0), one button tall is a row (1), and two-by-n toggles.
    if (flip) {
        Rect port = PortOf(window);
        SInt16 oldWidth = SInt16(port.right - port.left), oldHeight = SInt16(port.bottom - port.top);
        SInt16 width = oldHeight, height = oldWidth;
        if (width == kThin)
            GeneralPrefs.toolPaletteOrientation = 0;
        else if (height == kThin)
            GeneralPrefs.toolPaletteOrientation = 1;
        else
            GeneralPrefs.toolPaletteOrientation = GeneralPrefs.toolPaletteOrientation != 0 ? 0 : 1;
        Rect content;
        GetWindowContentBounds(window, &content);
        SizeWindow(window, width, height, true);
        // Must follow SizeWindow, since it reads the new port width.
        MarkToolPaletteSideTitle();
        // The right edge stays where it was.
        MoveWindow(window, SInt16(content.left + oldWidth - width), content.top, false);
        invalidate = true;
    }
    if (move && PointIsOnDesktop(Point{v, h})) MoveWindow(window, h, v, false);
    if (show) ShowHideWindow(window, visible);
    // Checked after the move and the show, so a palette placed off every screen returns to 5, 50
    // from the main screen's corner.
    if (TitleBandOffDesktop(window)) {
        Rect screen;
        GetScreenBounds(&screen);
        MoveWindow(window, SInt16(screen.left + 5), SInt16(screen.top + 50), false);
    }
    KeepPaletteOnScreen(PaletteId::tool);
    if (invalidate) InvalWindowBounds(window);
}

void ToolPaletteClick(DocWindowRecord* doc, Point local) {
    WindowRef window = ToolWindow();
    Rect port = PortOf(window);
    // Clicks outside the port, or past the last group below, only wait out the release.
    if (window == nullptr || !PtInRect(local, &port)) {
        WaitForRelease();
        return;
    }
    EndPendingOperation(doc);
    SInt16 width = SInt16(port.right - port.left), height = SInt16(port.bottom - port.top);
    UInt32 orientation = GeneralPrefs.toolPaletteOrientation;
    SInt16 group = ToolPaletteGroupAt(width, height, orientation, local);
    if (group < 0) {
        WaitForRelease();
        return;
    }
    // A click on the current group goes straight to the pop-up.
    if (UInt32(group) != GeneralPrefs.currentToolGroup) {
        SelectToolGroupFromMenu(doc, group);
        // A short click only selects the group; held, it opens the group's tools.
        UInt32 start = TickCount();
        bool held = false;
        while (StillDown()) {
            // The unsigned difference stays right across a TickCount wrap. The check is polled
            // about once a tick through Delay.
            if (TickCount() - start >= kToolPopupDelayTicks) {
                held = true;
                break;
            }
            UInt32 ignored;
            Delay(1, &ignored);
        }
        if (!held) return;
    }
    ToolPopup(doc, ToolPalettePopupPoint(width, height, orientation, group), false, true);
    WaitForRelease();
}

void DrawToolPaletteForUpdate(DocWindowRecord*) {
    DrawToolPalette();
}

void ToolPaletteContentClick(DocWindowRecord* doc, Point local, UInt16) {
    ToolPaletteClick(doc, local);
}

// Out-of-range groups are ignored. The group's remembered tool becomes current.
void SelectToolGroupFromMenu(DocWindowRecord* doc, SInt16 group) {
    if (group < 0 || group >= kToolGroupCount) return;
    EndPendingOperation(doc);
    // Read before the change, so both the old and the new button can be redrawn to move the
    // highlight. When they are the same, one button is drawn twice.
    SInt16 old = SInt16(GeneralPrefs.currentToolGroup);
    GeneralPrefs.currentToolGroup = UInt32(group);
    GeneralPrefs.currentSubTool = GeneralPrefs.lastSubTool[group];
    DrawToolGroupButton(old);
    DrawToolGroupButton(group);
    CancelPendingCommand(doc);
}
