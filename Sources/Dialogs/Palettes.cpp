// The floating palettes: their table, their windows, the shared show, grow and wheel operations, the
// preferences that remember them, and the routing of updates, clicks and boxes to each row.
#include "Dialogs/Palettes.h"

#include "Tools/ToolDialogServices.h"

#include "Dialogs/PaletteContents.h"
#include "Dialogs/ToolPalette.h"
#include "Model/DocumentRecords.h"
#include "Model/NewDocument.h"
#include "Other/MathPrimitives.h"
#include "Tools/StatusArea.h"
#include "Tools/CommandField.h"
#include "Tools/ToolState.h"
#include "View/ContentPasses.h"
#include "View/ZoomExtents.h"
#include "Interface/DialogLists.h"
#include "Other/NumberFormat.h"
#include "Interface/FloatingWindows.h"
#include "Model/SharedUtilities.h"
#include "Platform/AppResources.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Platform/WindowFit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr SInt16 kStandardScrollBarProc = 384;
constexpr SInt16 kLiveScrollBarProc = 386;
constexpr SInt16 kPaletteScrollMaximum = 1000;
constexpr SInt16 kListFontSize = 9;
// Left edges of the up to three buttons along a palette's bottom: button b of a row always takes
// slot b, so a row with button ids {213, 214, 0} gets buttons at 2 and 76, and the third slot
// stays empty.
constexpr SInt16 kButtonLefts[3] = {2, 76, 149};
constexpr SInt16 kButtonsAboveBottom = 20;
constexpr SInt16 kScreenHeightMargin = 30;
constexpr SInt16 kDesktopTestAbove = 12;
// The info list's rows are 12 pixels high, so InfoWindowHeightFor keeps the info window's height a
// multiple of 12, with a minimum of 48 pixels (four rows).
constexpr SInt16 kInfoRowHeight = 12;
constexpr SInt16 kInfoMinimumHeight = 48;
constexpr SInt16 kPaletteGap = 4;         // between the frames of palettes stacked from one corner
constexpr SInt16 kSideButtonsHeight = 76; // the five buttons beside a drawing's scroll bar
constexpr SInt16 kZoomMenuId = 1025;
constexpr SInt16 kZoomMenuText = 299; // "STR#" 5000: the one item of the secondary-click menu
// The strip stays inverted for 15 ticks, a quarter of a second, before the second inversion
// restores it.
constexpr UInt32 kStripFlashTicks = 15;
constexpr SInt16 kZoomPendingCommand = 160;
constexpr SInt16 kOriginPendingCommand = 175;

using enum PaletteScrollBar;
// Every row's largest size, so no palette is limited in how far it can grow.
constexpr Point kNoLimit{32000, 32000};
// Read as limits by GrowPaletteWindow, v is the smallest height (60) and h the smallest width
// (100).
constexpr Point kListMinimum{60, 100};

// Title, size, boxes, controls, Window item, grow limits, then draw, click, grow, layout, wheel,
// refresh, and the drawer of the list's rows where the palette draws them. Places are computed in
// CreatePalettes from the screen.
// clang-format off
const PaletteRow kPaletteRows[kPaletteCount] = {
    {PaletteId::coordBar, 0, 243, 11, false, false, true, none, false, 0, {0, 0, 0}, 13, {0, 0}, kNoLimit,
     UpdateCoordBar, CoordBarClick, nullptr, nullptr, nullptr, nullptr},
    {PaletteId::tool, 0, 64, 192, false, true, true, none, false, 0, {0, 0, 0}, 14, {0, 0}, kNoLimit,
     DrawToolPaletteForUpdate, ToolPaletteContentClick, nullptr, nullptr, nullptr, nullptr},
    {PaletteId::info, 249, 92, 198, true, false, true, live, true, 0, {0, 0, 0}, 15, {kInfoMinimumHeight, 60},
     kNoLimit, UpdateInfoWindow, InfoWindowClick, InfoWindowGrow, LayoutInfoWindow, ScrollInfoList, nullptr,
     DrawInfoRow},
    {PaletteId::symbols, 193, 138, 148, true, true, true, live, false, 0, {0, 0, 0}, 16, {74, 74}, kNoLimit,
     UpdateSymbolPalette, SymbolPaletteClick, SymbolPaletteGrow, LayoutSymbolPalette, SymbolPaletteWheel,
     RefreshSymbolPalette},
    {PaletteId::presets, 194, 219, 96, true, false, true, standard, true, 24, {195, 196, 265}, 17, {96, 200},
     kNoLimit, UpdatePresetWindow, PresetWindowClick, GrowPresetWindow, LayoutPresetWindow, ScrollPresetList,
     RefreshPresetList},
    {PaletteId::layerSets, 204, 146, 96, true, false, true, standard, true, 20, {213, 214, 0}, 18, kListMinimum,
     kNoLimit, DrawLayerSetPalette, LayerSetPaletteClick, GrowLayerSetPalette, LayoutLayerSetPalette,
     ScrollLayerSetList, RefreshLayerSetList},
    {PaletteId::colors, 205, 112, 172, false, false, true, none, false, 0, {230, 231, 0}, 19, {0, 0}, kNoLimit,
     DrawColorPalette, ColorPaletteClick, nullptr, nullptr, nullptr, RefreshColorPalette},
    {PaletteId::patterns, 206, 66, 69, true, false, true, standard, false, 0, {0, 0, 0}, 20, {69, 40}, kNoLimit,
     UpdatePatternPalette, PatternPaletteClick, GrowPatternPalette, SizePatternPalette, PatternPaletteWheel,
     nullptr},
    {PaletteId::views, 232, 146, 96, true, false, true, standard, true, 12, {195, 196, 0}, 21, kListMinimum,
     kNoLimit, UpdateViewsWindow, ViewsWindowClick, GrowPaletteWindow, LayoutViewsWindow, ScrollViewsList,
     FillViewsList},
    {PaletteId::objectInfo, 277, 204, 198, false, false, true, none, false, 0, {0, 0, 0}, 22, {0, 0}, kNoLimit,
     DrawObjectInfoPalette, ObjectInfoPaletteClick, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

PaletteWindow gPaletteWindows[kPaletteCount];
// Where the object info palette was last placed: a palette found elsewhere was moved by the user.
Point gObjectInfoPlaced{0, 0};

SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

// The arguments are width then height, unlike a Rect's order: Placed(10, 20, 30, 40) gives {10,
// 20, 50, 50}.
Rect Placed(SInt16 top, SInt16 left, SInt16 width, SInt16 height) {
    return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// The window, its scroll bar, list and buttons, hidden; the handlers of the resizable ones.
void MakePalette(PaletteId id, const Rect& bounds);

OSStatus PaletteBoundsChanged(const WindowEvent* event, void* userData);
OSStatus PaletteWheel(const WindowEvent* event, void* userData);

void MakePalette(PaletteId id, const Rect& bounds) {
    const PaletteRow& row = kPaletteRows[int(id)];
    PaletteWindow& p = gPaletteWindows[int(id)];
    Str255 title;
    // Rows with title 0 (the coordinate bar and the tool palette) get an empty Pascal string.
    title[0] = 0;
    if (row.title != 0) GetAppString(row.title, title);
    p.window = CreateFloatingWindow(title, &bounds, false, row.resizable, row.zoomBox, row.closeBox);
    if (p.window == nullptr) return;
    SetWindowRefConPtr(p.window, nullptr);
    SetPortWindowPort(p.window);
    // Font and size are set before the list is made because GetFontInfo below reads them to size
    // the list's cells.
    TextFont(AppFontNumber());
    TextSize(kListFontSize);
    Rect port;
    WindowPortRect(p.window, &port);
    if (row.scrollBar != none) {
        Rect bar = ListScrollBarRect(port);
        // A palette with a list starts with maximum 0; SyncPaletteListScrollBar later sets the
        // maximum from the list's rows. Other palettes scroll over 0..1000.
        CreateScrollBarControl(p.window, &bar, 0, 0, row.hasList ? 0 : kPaletteScrollMaximum, 0,
                               row.scrollBar == live, nullptr, &p.scrollBar);
        // The bar stays inactive until a sync finds more rows than fit.
        if (p.scrollBar != nullptr) HiliteControl(p.scrollBar, kControlInactivePart);
    }
    if (row.hasList) {
        // The list leaves 10 pixels on the right for the scroll bar and listBottomFree pixels at
        // the bottom for the buttons.
        Rect view{port.top, port.left, SInt16(port.bottom - row.listBottomFree), SInt16(port.right - 10)};
        FontInfo info;
        GetFontInfo(&info);
        // The list starts with no rows and one column.
        ListBounds data{0, 0, 0, 1};
        // Each cell is one text line high and as wide as the list's view.
        Point cell{SInt16(info.ascent + info.descent), view.right};
        if (row.drawRow != nullptr)
            CreateCustomList(&view, &data, cell, row.drawRow, p.window, true, false, false, false, &p.list);
        else
            p.list = LNew(&view, &data, cell, 0, p.window, true, false, false, false);
        if (p.list != nullptr) SetListSelectionFlags(p.list, lOnlyOne);
    }
    for (int b = 0; b < 3; ++b) {
        if (row.buttons[b] == 0) continue;
        Str255 text;
        GetAppString(row.buttons[b], text);
        // Buttons hang 20 pixels above the port's bottom; LayoutListPalette places them the same
        // way again after each resize.
        Rect r = Placed(SInt16(port.bottom - kButtonsAboveBottom), kButtonLefts[b], kPaletteButtonWidth,
                        kPaletteButtonHeight);
        p.buttons[b] = NewSmallPushButton(p.window, &r, text);
    }
    // Only resizable palettes get live resize, the bounds handler, the wheel handler and the row's
    // size limits.
    if (row.resizable) {
        ChangeWindowAttributes(p.window, kWindowLiveResizeAttribute, 0);
        AddWindowBoundsHandler(p.window, PaletteBoundsChanged, p.window, nullptr);
        InstallWindowEventHandler(p.window, WindowEventKind::mouseWheel, PaletteWheel, p.window, nullptr);
        SetWindowResizeLimits(p.window, row.minSize, row.maxSize);
    }
}

// A resize that keeps the size (a move) changes nothing; another lays the palette out and redraws it.
OSStatus PaletteBoundsChanged(const WindowEvent* event, void* userData) {
    // userData is the palette's own window, registered in MakePalette; a window that is no longer
    // in the table is passed on as not handled.
    PaletteId id = PaletteOfWindow(static_cast<WindowRef>(userData));
    if (id == PaletteId::count) return eventNotHandledErr;
    Rect port;
    WindowPortRect(PaletteWindowRef(id), &port);
    const Rect& before = event->previousBounds;
    if (Width(port) == Width(before) && Height(port) == Height(before)) return noErr;
    const PaletteRow& row = kPaletteRows[int(id)];
    // The layout runs before the invalidation so that the redraw shows the new arrangement.
    if (row.layout != nullptr) row.layout(Width(port), Height(port));
    InvalidatePalette(id);
    return noErr;
}

// Only the vertical wheel acts, and never past the scroll bar's ends.
OSStatus PaletteWheel(const WindowEvent* event, void* userData) {
    PaletteId id = PaletteOfWindow(static_cast<WindowRef>(userData));
    if (id == PaletteId::count) return eventNotHandledErr;
    ControlRef bar = gPaletteWindows[int(id)].scrollBar;
    // A horizontal wheel, or a palette without a scroll bar, is reported handled so that the event
    // stops here.
    if (event->wheelAxis != kEventMouseWheelAxisY || bar == nullptr) return noErr;
    SInt16 old = GetControlValue(bar);
    // The delta is subtracted from the value. Example: value 5 with delta 3 gives 2; with delta
    // -10 and maximum 8, 15 is clamped to 8.
    SInt32 value = std::clamp<SInt32>(SInt32(old) - event->wheelDelta, 0, GetControlMaximum(bar));
    // At either end the value does not change, so the row's wheel handler is not called.
    if (value == old) return noErr;
    SetControlValue(bar, SInt16(value));
    const PaletteRow& row = kPaletteRows[int(id)];
    if (row.wheel != nullptr) row.wheel(SInt16(value), old);
    return noErr;
}

// Keeps a palette on the main screen: no taller than the screen less 30 pixels, no wider than it.
void KeepOnMainScreen(PaletteId id) {
    WindowRef window = PaletteWindowRef(id);
    Rect screen, port;
    GetScreenBounds(&screen);
    WindowPortRect(window, &port);
    SInt16 width = Width(port), height = Height(port);
    // On a screen 768 pixels high the limit is 738: a palette 800 high is cut to 738, and its
    // width is kept if it already fits.
    SInt16 maxHeight = SInt16(Height(screen) - kScreenHeightMargin);
    if (height <= maxHeight && width <= Width(screen)) return;
    width = std::min(width, Width(screen));
    height = std::min(height, maxHeight);
    const PaletteRow& row = kPaletteRows[int(id)];
    // A row with a layout function gets the new size through it, so its contents follow; otherwise
    // the bare window is sized.
    if (row.layout != nullptr)
        row.layout(width, height);
    else
        SizeWindowIfChanged(window, width, height, true);
}

// A window's frame on the screen: its content with what the window manager puts around it.
Rect FrameOf(const Rect& content, const Rect& extents) {
    // Each extent is a border thickness. Content {100, 200, 300, 400} with extents {22, 1, 1, 1}
    // gives the frame {78, 199, 301, 401}.
    return Rect{SInt16(content.top - extents.top), SInt16(content.left - extents.left),
                SInt16(content.bottom + extents.bottom), SInt16(content.right + extents.right)};
}

SInt32 Area(const Rect& r) {
    // Empty or inverted rectangles count as 0, so a screen that does not touch the frame can never
    // be chosen.
    return r.right > r.left && r.bottom > r.top ? SInt32(Width(r)) * Height(r) : 0;
}

// The work area of the screen that holds the most of the frame; the main screen's when it lies on none.
Rect ScreenAreaFor(const Rect& frame) {
    Rect best;
    GetDeviceWorkArea(GetMainDevice(), &best);
    // Starting from 0, only a strictly larger overlap replaces the main screen's area, and on a
    // tie the screen found first is kept.
    SInt32 most = 0;
    for (GDHandle d = GetDeviceList(); d != nullptr; d = GetNextDevice(d)) {
        Rect area, common{0, 0, 0, 0};
        GetDeviceWorkArea(d, &area);
        SectRect(&frame, &area, &common);
        if (Area(common) > most) {
            most = Area(common);
            best = area;
        }
    }
    return best;
}

// Moves a palette, frame and all, onto the screen that shows the most of it: a place remembered on a
// larger screen, or kept while the screen shrank, may lie partly or wholly beyond every screen.
// guessBorders: the palette may not have been framed yet, so leave room for a window manager's wider
// borders than those measured.
void MoveInsideScreen(PaletteId id, bool guessBorders) {
    WindowRef window = PaletteWindowRef(id);
    if (window == nullptr) return;
    Rect content, extents;
    GetWindowContentBounds(window, &content);
    GetFloatingWindowFrameExtents(&extents);
    // Only the left, bottom and right borders are raised to at least 6 pixels; the top border is
    // used as measured.
    constexpr SInt16 kBorderAllowance = 6;
    if (guessBorders)
        for (SInt16* border : {&extents.left, &extents.bottom, &extents.right})
            *border = std::max(*border, kBorderAllowance);
    const Rect frame = FrameOf(content, extents);
    const Rect area = ScreenAreaFor(frame);
    // Past the right or bottom edge first, so that a palette larger than the screen keeps its title bar.
    SInt32 dh = std::min<SInt32>(0, area.right - frame.right),
           dv = std::min<SInt32>(0, area.bottom - frame.bottom);
    // The left and top corrections are applied after the others and win. Example: area 0..1024 and
    // a frame from -10 to 1100 gives dh = -76, then max(-76, 10) = 10, so the left edge lands on
    // the screen.
    dh = std::max<SInt32>(dh, area.left - frame.left);
    dv = std::max<SInt32>(dv, area.top - frame.top);
    // MoveWindow places the content, so the content corner is shifted by the offset worked out for
    // the frame.
    if (dh != 0 || dv != 0) MoveWindow(window, SInt16(content.left + dh), SInt16(content.top + dv), false);
}

// After the screens changed every palette, shown or not, is kept on one of them.
void KeepPalettesOnScreens() {
    // The handler is installed in CreatePalettes and removed first in DisposePalettes.
    for (int i = 0; i < kPaletteCount; ++i)
        KeepPaletteOnScreen(PaletteId(i));
}

PaletteState* ListPaletteState(PaletteId id) {
    GeneralPrefsRecord& g = GeneralPrefs;
    // Only these palettes keep a full PaletteState in the preferences; the coordinate bar, the
    // tool palette and the object info palette get nullptr here, and ShownFlagBytes finds their
    // flags elsewhere.
    switch (id) {
    case PaletteId::info:
        return &g.infoWindow;
    case PaletteId::symbols:
        return &g.symbolPalette;
    case PaletteId::presets:
        return &g.presetsPalette;
    case PaletteId::layerSets:
        return &g.layerSetsPalette;
    case PaletteId::colors:
        return &g.colorPalette;
    case PaletteId::patterns:
        return &g.patternPalette;
    case PaletteId::views:
        return &g.viewsPalette;
    default:
        return nullptr;
    }
}

// The preferences' view of each palette: where it is and how large, and whether it is shown.
template <PaletteId id> Boolean CapturePalette(PaletteState* state) {
    WindowRef window = PaletteWindowRef(id);
    // A palette that was never made reports false and leaves state untouched.
    if (window == nullptr) return false;
    Rect content;
    GetWindowContentBounds(window, &content);
    UInt32 shown = 0;
    // Whether the palette is shown comes from the preferences' flag, not from the window's
    // visibility.
    GetPaletteShownFlag(id, &shown);
    state->shown = shown;
    // The content's top-left corner is saved, not the frame's; RestorePalette passes it back as a
    // content position.
    state->topLeft = Point{content.top, content.left};
    state->width = UInt32(Width(content));
    state->height = UInt32(Height(content));
    return true;
}

// The document parameter is not used.
template <PaletteId id> void RestorePalette(const PaletteState* state, DocWindowRecord*) {
    if (PaletteWindowRef(id) == nullptr) return;
    // The flag is written before the window is shown, so it agrees with the window's state during
    // the show.
    SetPaletteShownFlag(id, state->shown);
    if constexpr (id == PaletteId::tool) {
        // A place never saved (the top-left corner of the screen) keeps the palette where it was made.
        Boolean move =
            PointIsOnDesktop(Point{SInt16(state->topLeft.v - kDesktopTestAbove), state->topLeft.h});
        ShowToolPalette(move, state->topLeft.h, state->topLeft.v, false, true, true, state->shown != 0);
    } else {
        // The coordinate bar and the colour palette keep their built-in sizes; the other palettes
        // take the saved size.
        Boolean resize = id != PaletteId::coordBar && id != PaletteId::colors;
        ShowPaletteWindow(id, resize, SInt16(state->width), SInt16(state->height), true, state->topLeft.h,
                          state->topLeft.v, state->shown != 0);
    }
    // Borders are guessed because a restored palette may not have been framed yet.
    MoveInsideScreen(id, true);
}

// There is one capture and restore pair for each palette, made from the templates;
// RegisterPalettePreferences registers nine of them and none for the object info palette.
template <PaletteId id> constexpr PaletteHooks kHooks{CapturePalette<id>, RestorePalette<id>};

// What a palette opened of itself must not cover: the other palettes shown, and the buttons beside the
// front drawing's scroll bar.
std::vector<Rect> PlacesTaken(PaletteId id, const Rect& extents) {
    std::vector<Rect> taken;
    for (int i = 0; i < kPaletteCount; ++i) {
        WindowRef other = gPaletteWindows[i].window;
        // The palette being placed and palettes that are hidden or not made take no room.
        if (PaletteId(i) == id || other == nullptr || !IsWindowVisible(other)) continue;
        Rect content;
        GetWindowContentBounds(other, &content);
        taken.push_back(FrameOf(content, extents));
    }
    // FrontDocument is asked only when some document is open.
    if (DocWindowRecord* front = OpenDocumentList != nullptr ? FrontDocument() : nullptr;
        front != nullptr && front->window != nullptr) {
        Rect content;
        GetWindowContentBounds(front->window, &content);
        const SInt16 left = SInt16(content.left + front->drawing->layout.rightEdge + 1);
        // The side buttons are taken as a strip 16 pixels wide and 76 high, starting one pixel
        // right of the drawing layout's right edge.
        taken.push_back(Rect{content.top, left, SInt16(content.top + kSideButtonsHeight), SInt16(left + 16)});
    }
    return taken;
}

// The first place, from the screen's top right corner leftwards and then down, where the palette
// covers nothing of PlacesTaken; its own place when there is none.
Point FreePlaceFor(PaletteId id, SInt16 height) {
    WindowRef window = PaletteWindowRef(id);
    Rect content, extents;
    GetWindowContentBounds(window, &content);
    GetFloatingWindowFrameExtents(&extents);
    const Rect area = PaletteScreenArea();
    const std::vector<Rect> taken = PlacesTaken(id, extents);
    const SInt16 width = Width(content);
    constexpr SInt16 kStep = 8;
    // Tops step down by 8 from just under the area's top plus the frame's top border; the scan
    // ends when the frame's bottom would leave the area.
    for (SInt32 top = area.top + extents.top + kPaletteGap; top + height + extents.bottom <= area.bottom;
         top += kStep)
        for (SInt32 left = area.right - extents.right - kPaletteGap - width; left - extents.left >= area.left;
             left -= kStep) {
            // The candidate uses the content's current width but the height passed in, which can
            // be larger.
            const Rect frame = FrameOf(Placed(SInt16(top), SInt16(left), width, height), extents);
            bool free = true;
            for (const Rect& r : taken) {
                Rect common;
                if (SectRect(&frame, &r, &common)) {
                    free = false;
                    break;
                }
            }
            // The result is a content corner, ready for MoveWindow.
            if (free) return Point{SInt16(top), SInt16(left)};
        }
    return Point{content.top, content.left};
}

// The object info palette opens where it covers no other palette, unless the user moved it.
void PlaceObjectInfoPalette() {
    WindowRef window = PaletteWindowRef(PaletteId::objectInfo);
    Rect content;
    GetWindowContentBounds(window, &content);
    // A content corner that differs from the one last placed means the user moved the palette; it
    // then stays where it is.
    if (content.top != gObjectInfoPlaced.v || content.left != gObjectInfoPlaced.h) return;
    // The height is at least the row's 198, so a palette shown smaller still gets room for its
    // full height.
    const SInt16 height = std::max(Height(content), kPaletteRows[int(PaletteId::objectInfo)].height);
    // The new place is remembered before the move, so the next show finds the window where it was
    // put and places it again.
    gObjectInfoPlaced = FreePlaceFor(PaletteId::objectInfo, height);
    MoveWindow(window, gObjectInfoPlaced.h, gObjectInfoPlaced.v, false);
}

// The colour palette's two buttons span its width, one above the other.
void PlaceColorPaletteButtons() {
    PaletteWindow& p = gPaletteWindows[int(PaletteId::colors)];
    Rect port;
    WindowPortRect(p.window, &port);
    // The two buttons are 16 pixels high and sit 44 and 20 pixels above the bottom, replacing the
    // side-by-side places MakePalette gave them.
    const SInt16 tops[2] = {SInt16(port.bottom - 44), SInt16(port.bottom - 20)};
    for (int b = 0; b < 2; ++b) {
        if (p.buttons[b] == nullptr) continue;
        Rect r{tops[b], SInt16(port.left + 4), SInt16(tops[b] + 16), SInt16(port.right - 5)};
        SetControlBounds(p.buttons[b], &r);
    }
}

// Inverts a strip of the coordinate bar for a moment, to show what a click reached.
void FlashCoordBarStrip(SInt16 left, SInt16 right) {
    WindowRef bar = PaletteWindowRef(PaletteId::coordBar);
    if (bar == nullptr) return;
    Rect port;
    WindowPortRect(bar, &port);
    Rect strip{port.top, left, port.bottom, right};
    SetPortWindowPort(bar);
    // Inverting the same strip twice restores the original pixels.
    InvertRect(&strip);
    UInt32 ignored;
    Delay(kStripFlashTicks, &ignored);
    InvertRect(&strip);
}

} // namespace

const PaletteRow& PaletteRowOf(PaletteId id) {
    return kPaletteRows[int(id)];
}

PaletteWindow& PaletteOf(PaletteId id) {
    return gPaletteWindows[int(id)];
}

WindowRef PaletteWindowRef(PaletteId id) {
    // PaletteId::count stands for no palette and gives nullptr; PaletteOf makes no such check.
    return id == PaletteId::count ? nullptr : gPaletteWindows[int(id)].window;
}

// A search through the table: nullptr or a window that is not a palette gives PaletteId::count,
// which every router below treats as not handled.
PaletteId PaletteOfWindow(WindowRef window) {
    if (window == nullptr) return PaletteId::count;
    for (int i = 0; i < kPaletteCount; ++i)
        if (gPaletteWindows[i].window == window) return PaletteId(i);
    return PaletteId::count;
}

Rect PaletteScreenArea() {
    // The menus live in the document windows, below their title bars: the palettes start below
    // where a document window's content starts.
    constexpr SInt16 kTitleBarAllowance = 22;
    Rect area;
    // The area is the main screen's positioning bounds with its top lowered by 22 pixels plus the
    // menu bar's height.
    GetAvailableWindowPositioningBounds(GetMainDevice(), &area);
    area.top = SInt16(area.top + kTitleBarAllowance + GetMBarHeight());
    return area;
}

void CreatePalettes() {
    Rect screen = PaletteScreenArea();
    // make skips palettes that already exist, so a second call does not make any window twice.
    auto make = [&](PaletteId id, SInt16 top, SInt16 left, SInt16 width, SInt16 height) {
        if (PaletteWindowRef(id) == nullptr) MakePalette(id, Placed(top, left, width, height));
    };
    auto row = [](PaletteId id) -> const PaletteRow& { return kPaletteRows[int(id)]; };

    constexpr SInt16 kCoordBarTop = 25, kCoordBarHeight = 11;
    // The coordinate bar is 25 pixels below the area's top and 275 pixels from its right edge.
    make(PaletteId::coordBar, SInt16(screen.top + kCoordBarTop), SInt16(screen.right - 275), 243,
         kCoordBarHeight);
    // The tool palette is made in the arrangement the preferences keep, below the coordinate bar
    // whatever frames the window manager gives the two: both hang from the same corner.
    Rect frame;
    GetFloatingWindowFrameExtents(&frame);
    // Example: frame borders 22 on top and 1 at the bottom give 25 + 11 + 1 + 22 + 4 = 63; with no
    // borders the sum is 40 and the floor of 53 applies.
    const SInt16 toolTop =
        std::max<SInt16>(53, SInt16(kCoordBarTop + kCoordBarHeight + frame.bottom + frame.top + kPaletteGap));
    Point toolSize = ToolPaletteSize();
    make(PaletteId::tool, SInt16(screen.top + toolTop), SInt16(screen.right - 22 - toolSize.h), toolSize.h,
         toolSize.v);
    MarkToolPaletteSideTitle();

    // The info window hangs below the tool palette, as high as whole rows allow.
    Rect tool;
    GetWindowContentBounds(PaletteWindowRef(PaletteId::tool), &tool);
    // The info window starts 14 pixels below the tool palette's content and 74 pixels further
    // left.
    SInt16 infoTop = SInt16(tool.bottom + 14);
    SInt16 infoHeight = InfoWindowHeightFor(screen.bottom, infoTop);
    // The window is made at the row's size and then given its real size, 138 wide and whole rows
    // high, by LayoutInfoWindow.
    make(PaletteId::info, infoTop, SInt16(tool.left - 74), row(PaletteId::info).width,
         row(PaletteId::info).height);
    LayoutInfoWindow(138, infoHeight);

    make(PaletteId::symbols, SInt16(screen.bottom - 187), SInt16(screen.left + 6), 138, 148);
    make(PaletteId::presets, SInt16(screen.bottom - 299), SInt16(screen.left + 6), 219, 96);
    make(PaletteId::layerSets, SInt16(screen.top + 54), SInt16(screen.left + 6), 146, 96);
    make(PaletteId::colors, SInt16(screen.top + 54), SInt16(screen.left + 97), 112, 172);
    PlaceColorPaletteButtons();
    make(PaletteId::patterns, SInt16(screen.top + 182), SInt16(screen.left + 6), 66, 69);
    make(PaletteId::views, SInt16(screen.bottom - 299), SInt16(screen.left + 127), 146, 96);
    make(PaletteId::objectInfo, SInt16(screen.top + 20), SInt16(screen.right - 210), 204, 198);
    // The object info palette's recorded place equals where it is made, so its first show counts
    // as unmoved and is placed by PlaceObjectInfoPalette.
    gObjectInfoPlaced = Point{SInt16(screen.top + 20), SInt16(screen.right - 210)};
    InstallScreensChangedHandler(KeepPalettesOnScreens);
}

SInt16 InfoWindowHeightFor(SInt16 screenBottom, SInt16 top) {
    // Example: screen bottom 768 and top 300 give (428 / 12) = 35 rows, so 420 pixels. A top of
    // 740 gives -1 row and then the minimum of 48.
    SInt16 rows = SInt16((screenBottom - top - 40) / kInfoRowHeight);
    return std::max<SInt16>(kInfoMinimumHeight, SInt16(rows * kInfoRowHeight));
}

void DisposePalettes() {
    // The screens handler goes first, so that a screen change during disposal finds no
    // half-disposed palettes.
    RemoveScreensChangedHandler(KeepPalettesOnScreens);
    // The object info palette's button and field go before their window.
    CloseInfoPalette(nullptr);
    for (int i = 0; i < kPaletteCount; ++i) {
        PaletteWindow& p = gPaletteWindows[i];
        // The list goes before its window.
        if (p.list != nullptr) LDispose(p.list);
        DisposeWindowAnimated(&p.window);
        // The cleared entry makes PaletteWindowRef return nullptr, so CreatePalettes would make
        // this palette again.
        p = PaletteWindow{};
    }
}

void RegisterPalettePreferences() {
    RegisterPaletteHooks(PaletteSlot::coordBar, kHooks<PaletteId::coordBar>);
    RegisterPaletteHooks(PaletteSlot::tool, kHooks<PaletteId::tool>);
    RegisterPaletteHooks(PaletteSlot::info, kHooks<PaletteId::info>);
    RegisterPaletteHooks(PaletteSlot::symbols, kHooks<PaletteId::symbols>);
    RegisterPaletteHooks(PaletteSlot::presets, kHooks<PaletteId::presets>);
    RegisterPaletteHooks(PaletteSlot::layerSets, kHooks<PaletteId::layerSets>);
    RegisterPaletteHooks(PaletteSlot::colors, kHooks<PaletteId::colors>);
    RegisterPaletteHooks(PaletteSlot::patterns, kHooks<PaletteId::patterns>);
    RegisterPaletteHooks(PaletteSlot::views, kHooks<PaletteId::views>);
}

namespace {

// The packed preferences record can leave a flag unaligned: it is copied byte-wise, never read
// through a UInt32 pointer.
unsigned char* ShownFlagBytes(PaletteId id) {
    auto* prefs = reinterpret_cast<unsigned char*>(&GeneralPrefs);
    switch (id) {
    case PaletteId::coordBar:
        return prefs + offsetof(GeneralPrefsRecord, coordBarShown);
    case PaletteId::tool:
        return prefs + offsetof(GeneralPrefsRecord, toolPaletteShown);
    case PaletteId::objectInfo:
        return prefs + offsetof(GeneralPrefsRecord, objectInfoShown);
    default:
        // Other list palettes keep their flag inside their PaletteState; any id without one gets
        // nullptr.
        PaletteState* state = ListPaletteState(id);
        return state != nullptr ? reinterpret_cast<unsigned char*>(state) + offsetof(PaletteState, shown)
                                : nullptr;
    }
}

} // namespace

Boolean GetPaletteShownFlag(PaletteId id, UInt32* value) {
    *value = 0;
    const unsigned char* bytes = ShownFlagBytes(id);
    if (bytes == nullptr) return false;
    std::memcpy(value, bytes, sizeof *value);
    return true;
}

void SetPaletteShownFlag(PaletteId id, UInt32 value) {
    if (unsigned char* bytes = ShownFlagBytes(id)) std::memcpy(bytes, &value, sizeof value);
}

void ShowPaletteWindow(PaletteId id, Boolean resize, SInt16 width, SInt16 height, Boolean move, SInt16 left,
                       SInt16 top, Boolean shown) {
    WindowRef window = PaletteWindowRef(id);
    if (window == nullptr) return;
    // The tool palette goes to its own show, which ignores resize, width and height.
    if (id == PaletteId::tool) {
        ShowToolPalette(move, left, top, false, shown, true, shown);
        return;
    }
    const PaletteRow& row = kPaletteRows[int(id)];
    // A zero or negative size, as from a place never saved, leaves the current size.
    if (resize && width > 0 && height > 0) {
        if (row.layout != nullptr)
            row.layout(width, height);
        else
            SizeWindowIfChanged(window, width, height, true);
    }
    // The window is moved only when the point 12 pixels above the requested top lies on the
    // desktop; otherwise it keeps its place.
    if (move && PointIsOnDesktop(Point{SInt16(top - kDesktopTestAbove), left}))
        MoveWindow(window, left, top, false);
    // The object info palette is placed only when it goes from hidden to shown, and before it
    // appears.
    if (shown && id == PaletteId::objectInfo && !IsWindowVisible(window)) PlaceObjectInfoPalette();
    ShowHideWindow(window, shown);
    // Rows and fields are not kept while nobody can see them.
    if (!shown && id == PaletteId::info) ClearInfoList();
    if (!shown && id == PaletteId::objectInfo) ObjectInfoPaletteHidden();
    if (shown) InvalWindowBounds(window);
    // The palette is kept on a screen even when it is being hidden.
    KeepPaletteOnScreen(id);
}

void KeepPaletteOnScreen(PaletteId id) {
    if (PaletteWindowRef(id) == nullptr) return;
    KeepOnMainScreen(id);
    MoveInsideScreen(id, false);
}

void SetPaletteShown(PaletteId id, Boolean shown) {
    // The flag is written before the window changes, so a toggle reads the new state.
    SetPaletteShownFlag(id, shown ? 1 : 0);
    if (id == PaletteId::tool)
        ShowToolPalette(false, 0, 0, false, shown, true, shown);
    else
        ShowPaletteWindow(id, false, 0, 0, false, 0, 0, shown);
}

void TogglePalette(PaletteId id) {
    UInt32 flag = 0;
    // A palette without a shown flag is not toggled.
    if (!GetPaletteShownFlag(id, &flag)) return;
    SetPaletteShown(id, flag == 0);
    // flag was the old value: 0 means the palette was just shown through this call, so it is kept
    // shown as the Window menu asked.
    if (id == PaletteId::objectInfo && flag == 0) KeepObjectInfoPaletteShown();
}

void ToggleCoordBar() {
    TogglePalette(PaletteId::coordBar);
}

PaletteId PaletteOfWindowMenuItem(SInt16 item) {
    for (const PaletteRow& row : kPaletteRows)
        if (row.windowMenuItem != 0 && row.windowMenuItem == item) return row.id;
    return PaletteId::count;
}

Boolean DrawPaletteForUpdate(WindowRef window) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return false;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    BeginUpdate(window);
    // The row draws with the front document, or with nullptr when no document is open, and the
    // controls are drawn after it so the buttons lie on top.
    kPaletteRows[int(id)].draw(OpenDocumentList != nullptr ? FrontDocument() : nullptr);
    DrawControls(window);
    EndUpdate(window);
    // The caller's port is restored after the update.
    SetPort(saved);
    return true;
}

Boolean PaletteContentClick(DocWindowRecord* front, WindowRef window, Point where, UInt16 modifiers) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return false;
    SetPortWindowPort(window);
    Point local = where;
    // The click is converted with the palette's port current, so the row gets palette-local
    // coordinates. The port is not restored afterwards.
    GlobalToLocal(&local);
    kPaletteRows[int(id)].click(OpenDocumentList != nullptr ? front : nullptr, local, modifiers);
    return true;
}

Boolean PaletteGrowClick(WindowRef window, Point where) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return false;
    // A palette without a grow handler still reports the click as handled.
    if (kPaletteRows[int(id)].grow != nullptr) kPaletteRows[int(id)].grow(window, where);
    return true;
}

Boolean PaletteCloseClick(WindowRef window, Point where) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return false;
    // The palette is hidden only if TrackGoAway reports the release inside the close box.
    if (TrackGoAway(window, where)) SetPaletteShown(id, false);
    return true;
}

Boolean PaletteZoomClick(DocWindowRecord* front, WindowRef window) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return false;
    // Only the tool and symbol palettes act on the zoom box; the others just report it handled.
    if (id == PaletteId::tool)
        ShowToolPalette(false, 0, 0, true, true, true, GeneralPrefs.toolPaletteShown != 0);
    else if (id == PaletteId::symbols)
        SymbolPaletteZoom(OpenDocumentList != nullptr ? front : nullptr);
    return true;
}

Boolean PaletteSecondaryClick(DocWindowRecord* front, WindowRef window, Point where) {
    PaletteId id = PaletteOfWindow(window);
    if (id != PaletteId::tool && id != PaletteId::symbols) return false;
    const Str255 empty = {0};
    MenuRef menu = NewMenu(kZoomMenuId, empty);
    Str255 text;
    GetAppString(kZoomMenuText, text);
    AppendMenuItemText(menu, text);
    // The menu is inserted as a hierarchical menu so that it can pop up without being in the menu
    // bar; it is deleted and disposed right after the choice.
    InsertMenu(menu, hierMenu);
    SInt32 chosen = PopUpMenuSelect(menu, where.v, where.h, 0);
    DeleteMenu(kZoomMenuId);
    DisposeMenu(menu);
    // The low word of the result is the chosen item, and item 1 is the only one, so choosing it
    // acts like a click in the zoom box.
    if ((chosen & 0xFFFF) == 1) PaletteZoomClick(front, window);
    return true;
}

void GrowPaletteWindow(WindowRef window, Point where) {
    PaletteId id = PaletteOfWindow(window);
    if (id == PaletteId::count) return;
    const PaletteRow& row = kPaletteRows[int(id)];
    // The limits rectangle holds the smallest height and width in top and left, and the largest in
    // bottom and right.
    Rect limits{row.minSize.v, row.minSize.h, row.maxSize.v, row.maxSize.h};
    SInt32 size = GrowWindow(window, where, &limits);
    // GrowWindow gives 0 when the size did not change; otherwise width is in the low word and
    // height in the high word.
    if (size == 0) return;
    SInt16 width = SInt16(size & 0xFFFF), height = SInt16(size >> 16);
    if (row.layout != nullptr)
        row.layout(width, height);
    else
        SizeWindowIfChanged(window, width, height, true);
    InvalidatePalette(id);
}

void ScrollPaletteList(PaletteId id, SInt16 newValue, SInt16 oldValue) {
    PaletteWindow& p = gPaletteWindows[int(id)];
    if (p.window == nullptr) return;
    if (p.list != nullptr) {
        SetPortWindowPort(p.window);
        // The list scrolls by the difference in rows: new 7 and old 4 scroll three rows down.
        LScroll(SInt16(newValue - oldValue), 0, p.list);
    }
    InvalidatePalette(id);
}

void InvalidatePalette(PaletteId id) {
    InvalWindowBounds(PaletteWindowRef(id));
}

void RefreshPaletteContents(DocWindowRecord* doc) {
    for (const PaletteRow& row : kPaletteRows)
        if (row.refresh != nullptr && PaletteWindowRef(row.id) != nullptr) row.refresh(doc);
}

void LayoutListPalette(PaletteId id, SInt16 width, SInt16 height) {
    PaletteWindow& p = gPaletteWindows[int(id)];
    // A palette that was never made, or a size that is not positive, changes nothing.
    if (p.window == nullptr || width <= 0 || height <= 0) return;
    const PaletteRow& row = kPaletteRows[int(id)];
    SizeWindowIfChanged(p.window, width, height, true);
    Rect port;
    // The port is read after sizing, so everything below uses the size the window really got.
    WindowPortRect(p.window, &port);
    if (p.scrollBar != nullptr) {
        Rect bar = ListScrollBarRect(port);
        SetControlBounds(p.scrollBar, &bar);
    }
    if (p.list != nullptr) {
        SInt16 listWidth = SInt16(Width(port) - 10), listHeight = SInt16(Height(port) - row.listBottomFree);
        // The list is 10 pixels narrower than the port and listBottomFree pixels shorter, never
        // below zero.
        LSize(listWidth, std::max<SInt16>(0, listHeight), p.list);
        Point cell{0, listWidth};
        GetListCellSize(p.list, &cell);
        // Only the cell's width follows the list; its height is kept.
        cell.h = listWidth;
        SetListCellSize(p.list, cell);
        SyncPaletteListScrollBar(id);
    }
    for (int b = 0; b < 3; ++b) {
        if (p.buttons[b] == nullptr) continue;
        Rect r = Placed(SInt16(port.bottom - kButtonsAboveBottom), kButtonLefts[b], kPaletteButtonWidth,
                        kPaletteButtonHeight);
        SetControlBounds(p.buttons[b], &r);
    }
    InvalWindowBounds(p.window);
}

void SyncPaletteListScrollBar(PaletteId id) {
    PaletteWindow& p = gPaletteWindows[int(id)];
    if (p.list == nullptr || p.scrollBar == nullptr) return;
    Rect data, visible;
    GetListDataBounds(p.list, &data);
    GetListVisibleCells(p.list, &visible);
    // Example: 30 rows with 8 visible give a maximum of 22; the value is the top visible row,
    // capped at that maximum.
    SInt16 rows = Height(data), shown = Height(visible);
    SInt16 maximum = std::max<SInt16>(0, SInt16(rows - shown));
    SetControlMaximum(p.scrollBar, maximum);
    SetControlValue(p.scrollBar, std::min<SInt16>(visible.top, maximum));
    // When every row fits, the maximum is 0 and the bar is made inactive.
    HiliteControl(p.scrollBar, maximum > 0 ? 0 : kControlInactivePart);
}

void DrawListPalette(PaletteId id) {
    PaletteWindow& p = gPaletteWindows[int(id)];
    if (p.window == nullptr) return;
    SetPortWindowPort(p.window);
    Rect port;
    WindowPortRect(p.window, &port);
    EraseRect(&port);
    if (p.list != nullptr) {
        RgnHandle all = NewRgn();
        RectRgn(all, &port);
        // The whole port is passed as the update region, so every visible cell is drawn again
        // after the erase.
        LUpdate(all, p.list);
        DisposeRgn(all);
    }
}

void CoordBarClick(DocWindowRecord* doc, Point local, UInt16 modifiers) {
    if (doc == nullptr) return;
    DrawingRecord* d = doc->drawing;
    // Command or option with the click resets the view wherever on the bar it lands.
    if (modifiers & (cmdKey | optionKey)) {
        // The drawing's zero point to the centre, one drawing unit a pixel.
        SetViewScale(d, 1.0);
        SetViewOrigin(d, -d->view.viewWidth / 2.0, -d->view.viewHeight / 2.0);
        UpdateViewExtent(doc, true);
        DeselectViewsList();
        DrawWindowStatusArea(doc);
        return;
    }
    Rect port;
    WindowPortRect(PaletteWindowRef(PaletteId::coordBar), &port);
    // The bar has three strips: 201 and up starts the zoom command, 161 to 200 cycles the
    // coordinate display, and anything left of 161 starts the origin command.
    if (local.h >= 201) {
        FlashCoordBarStrip(200, port.right);
        StartPendingCommand(doc, kZoomPendingCommand);
        // The field gets 100 divided by (unitsPerPixel * 72 / 25.4). Example: unitsPerPixel 1
        // gives 100 / 2.835, about 35.28.
        CommandFieldSetNumber(doc, 100.0 / (d->view.unitsPerPixel * 72.0 / 25.4));
    } else if (local.h >= 161) {
        FlashCoordBarStrip(160, 200);
        // The display mode cycles 0, 1, 2, 3 and back to 0.
        doc->settings->coordinateDisplayMode = SInt16((doc->settings->coordinateDisplayMode + 1) % 4);
        InvalidatePalette(PaletteId::coordBar);
    } else {
        FlashCoordBarStrip(port.left, 160);
        StartPendingCommand(doc, kOriginPendingCommand);
    }
}
