// Mouse-down dispatch by window part and, in a document window, by zone: the drawing area, the
// status bar and its snap buttons, the message strip, the side buttons and the scroll bars. Also the
// zoom steps, the option-click zoom, the shift-drag pan and the tool choices from menus.
#include "Shell/MouseDispatch.h"
#include "Tools/ToolDialogServices.h"

#include "Shell/AppleEvents.h"
#include "View/ContentPasses.h"
#include "Platform/CGContext.h"
#include "Platform/Controls.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentRecords.h"
#include "Shell/DocumentServices.h"
#include "Shell/DocumentWindow.h"
#include "Shell/EventLoop.h"
#include "Files/Preferences.h"
#include "Dialogs/Palettes.h"
#include "Dialogs/ToolPalette.h"
#include "Shell/KeyDispatch.h"
#include "Other/MathPrimitives.h"
#include "Shell/MenuBar.h"
#include "Model/NewDocument.h"
#include "Platform/QuickDraw.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDispatch.h"
#include "View/ZoomExtents.h"
#include "Dialogs/StatusBarClicks.h"

#include <cmath>
#include <cstdlib>

namespace {

// ID of the temporary window-list pop-up; WindowListPopup inserts the menu under this ID and
// deletes it again by the same ID once the choice is made.
constexpr SInt16 kPopUpMenuId = 1024;
// Cursor resources shown for the whole of the option-click zoom (kZoomCursor) and the shift-drag
// pan (kHandCursor).
constexpr SInt16 kZoomCursor = 134;
constexpr SInt16 kHandCursor = 153;
// Lower edge in pixels of the side-button column. With 15-pixel rows, v from 0 to 76 gives indices
// 0 to 5, and DocumentButtonClick acts only on 0 to 4.
constexpr SInt16 kSideButtonsBottom = 76;
// Menus whose item 11 leaves a running pending command alone.
constexpr SInt16 kKeepPendingMenus[] = {5002, 5005};

// The status bar begins where the content height ends, so this value is also the lower edge of the
// message strip.
SInt16 StatusBarTop(const DocWindowRecord* doc) {
    return doc->drawing->layout.contentHeight;
}

// All four edges are inclusive. A point on a shared edge, such as h 273 in the status bar,
// therefore belongs to whichever zone DocumentContentClick tests first.
bool InZone(Point p, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    return p.h >= left && p.h <= right && p.v >= top && p.v <= bottom;
}

// The four snap buttons of the status bar: the clicked one becomes the snap mode.
void SnapButtonsClick(DocWindowRecord* doc) {
    // Each snap button is 15 pixels wide, starting one pixel right of kSnapButtonsLeft. For
    // example, mouseH = kSnapButtonsLeft + 31 gives 30 / 15 = 2.
    SInt16 mode = SInt16((doc->drawing->layout.mouseH - kSnapButtonsLeft - 1) / 15);
    // A click outside the four buttons, or on the mode already chosen, redraws nothing and leaves
    // the prompt as it is.
    if (mode < 0 || mode > 3 || mode == doc->settings->snapMode) return;
    // The old button is redrawn raised before the mode changes and the new one pressed after it,
    // so exactly one button shows as pressed.
    DrawSnapModeButton(doc, false);
    doc->settings->snapMode = mode;
    DrawSnapModeButton(doc, true);
    ShowToolPrompt(doc);
}

// Converts the click to window coordinates, gives the scroll bars the first chance at it, records
// the press position, and then tests the zones in a fixed order; the first zone that matches
// handles the click.
void DocumentContentClick(DocWindowRecord* doc, const EventRecord* event, Point where) {
    WindowRef window = doc->window;
    // GlobalToLocal converts relative to the current port, so the window's port has to be set
    // first.
    SetPortWindowPort(window);
    Point local = where;
    GlobalToLocal(&local);
    DrawingRecord* d = doc->drawing;
    ControlRef control = nullptr;
    SInt16 part = FindControl(local, window, &control);
    if (control != nullptr &&
        (control == d->layout.verticalScrollBar || control == d->layout.horizontalScrollBar)) {
        // For a thumb drag, the control reference stores the value at the press. LiveScrollAction,
        // called by HandleControlClick during the drag, compares against it to skip redraws while
        // the value stays the same.
        if (part == kControlIndicatorPart) {
            SetControlReference(control, GetControlValue(control));
            HandleControlClick(control, local, event->modifiers, LiveScrollAction);
        } else if (part != 0) {
            // For arrows and page areas, TrackControl returns the part under the pointer at
            // release (0 if it is outside). ScrollBarPartToCommand posts it, and kind records
            // which bar was clicked.
            part = TrackControl(control, local, nullptr);
            ScrollBarPartToCommand(part, control);
            MenuCommandGlobals.kind =
                control == d->layout.verticalScrollBar ? kPendingVerticalScroll : kPendingHorizontalScroll;
        }
        // Scroll-bar clicks return here, so layout.mouseH and layout.mouseV keep the position of
        // the last click that was not on a scroll bar.
        return;
    }
    // The press position is stored in the layout because the snap buttons, side buttons, zoom and
    // pan read it from there rather than from a parameter.
    d->layout.mouseH = local.h;
    d->layout.mouseV = local.v;
    const UInt16 modifiers = event->modifiers;
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    const SInt16 bottom = SInt16(port.bottom - port.top);
    // Drawing area. The click is posted with v flipped to count up from the bottom: with
    // viewHeight 400 and local.v 100, param is 300. It is posted even when option or shift handles
    // the click here.
    if (InZone(local, 0, 0, d->view.viewWidth, d->view.viewHeight)) {
        MenuCommandGlobals.kind = kPendingClick;
        MenuCommandGlobals.code = local.h;
        MenuCommandGlobals.param = SInt16(d->view.viewHeight - local.v);
        // Option, with or without Command: most window managers take Alt-clicks to move windows,
        // and leave Ctrl+Alt-clicks to the program.
        if (modifiers & optionKey)
            ZoomClickAnimated(doc);
        else if (modifiers & shiftKey)
            PanDrag(doc);
        else
            ToolDispatchFlag = true;
    } else if (InZone(local, 0, StatusBarTop(doc), 273, bottom)) {
        // Left part of the status bar, up to h 273. StatusBarPopup gets the option state, and its
        // result decides whether the tool dispatcher runs.
        ToolDispatchFlag = StatusBarPopup(doc, (modifiers & optionKey) != 0);
    } else if (InZone(local, 273, StatusBarTop(doc), 333, bottom)) {
        // The snap buttons fill h 273 to 333, four buttons of 15 pixels each. Choosing one never
        // starts the tool dispatcher.
        SnapButtonsClick(doc);
        ToolDispatchFlag = false;
    } else if (InZone(local, 0, d->layout.messageLineTop, d->layout.contentWidth, StatusBarTop(doc))) {
        // Message strip, from messageLineTop down to the status bar, across the content width.
        // Only the horizontal position is posted, as code.
        MenuCommandGlobals.kind = kPendingStripClick;
        MenuCommandGlobals.code = local.h;
        ToolDispatchFlag = true;
    } else if (InZone(local, SInt16(d->layout.rightEdge + 1), 0, SInt16(d->layout.rightEdge + 16),
                      kSideButtonsBottom)) {
        // Column of buttons 16 pixels wide just right of rightEdge, one per 15-pixel row: v 47
        // gives index 3, zoom in. Here, and when no zone matches, ToolDispatchFlag is left as it
        // was.
        DocumentButtonClick(doc, SInt16(local.v / 15));
    }
}

void ContentClick(DocWindowRecord* doc, WindowRef window, const EventRecord* event, Point where) {
    // Palettes take the click first. With no document open, content clicks do nothing further.
    if (PaletteContentClick(doc, window, where, event->modifiers)) return;
    if (OpenDocumentList == nullptr) return;
    // A click in a document window other than the current one only brings that document forward;
    // the click does not reach its drawing. A window that is neither a palette nor a document is
    // ignored.
    if (doc == nullptr || window != doc->window) {
        if (DocumentOfWindow(window) != nullptr) ActivateClickedDocument(doc, window);
        return;
    }
    DocumentContentClick(doc, event, where);
}

void ZoomBoxClick(DocWindowRecord* doc, WindowRef window, WindowPartCode part, Point where) {
    // PaletteOfWindow answers PaletteId::count for a window that is not a palette.
    if (PaletteOfWindow(window) != PaletteId::count) {
        if (TrackBox(window, where, part)) PaletteZoomClick(doc, window);
        return;
    }
    DocWindowRecord* clicked = DocumentOfWindow(window);
    // TrackBox is true only if the button is released inside the box; otherwise the window stays
    // as it is.
    if (clicked == nullptr || !TrackBox(window, where, part)) return;
    // Runs before ZoomWindow, which toggles the window between its states.
    SetZoomStateToMouseScreen(clicked);
    ZoomWindow(window, part, true);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    // After zooming, the document is laid out again for the new port size, width from right minus
    // left and height from bottom minus top.
    LayoutDocumentWindow(clicked, SInt16(port.right - port.left), SInt16(port.bottom - port.top), 0);
}

void GoAwayClick(WindowRef window, const EventRecord* event, Point where) {
    // Palettes handle their own close box.
    if (PaletteCloseClick(window, where)) return;
    // The close box belongs to the window clicked, which need not be the front one.
    DocWindowRecord* clicked = DocumentOfWindow(window);
    if (clicked == nullptr || !TrackGoAway(window, where)) return;
    // Option-click on a close box closes every document; a plain click closes only the clicked
    // one.
    if (event->modifiers & optionKey)
        CloseAllDocuments(false);
    else
        CloseDocumentWindow(clicked, false, true, true);
}

// The drawing point under a window pixel of the drawing area.
void PixelToWorld(const DrawingRecord* d, Point p, Float64* x, Float64* y) {
    *x = d->view.originX + p.h * d->view.unitsPerPixel;
    *y = d->view.originY + (d->view.viewHeight - p.v) * d->view.unitsPerPixel;
}

// The scale is set first because the origin is computed from unitsPerPixel afterwards, which puts
// (x, y) at mid-view. With viewWidth 400, unitsPerPixel 0.5 and x 100, originX becomes 0.
void CentreOn(DrawingRecord* d, Float64 x, Float64 y, Float64 scale) {
    SetViewScale(d, AtLeastEpsilon(scale));
    SetViewOrigin(d, x - d->view.viewWidth * d->view.unitsPerPixel / 2.0,
                  y - d->view.viewHeight * d->view.unitsPerPixel / 2.0);
}

// The button is drawn pressed for the length of the zoom. When zooming about the mouse, v is
// flipped to count from the bottom, the same way as a posted click.
void ZoomStep(DocWindowRecord* doc, SInt16 button, Boolean aboutMouse, Point where, bool in) {
    DrawSideButton(doc, button, true, button);
    if (aboutMouse)
        ZoomViewAboutPoint(doc, in, where.h, SInt16(doc->drawing->view.viewHeight - where.v));
    else
        ZoomViewAboutCentre(doc, in);
    DrawSideButton(doc, button, false, button);
}

} // namespace

void HandleMouseDown(DocWindowRecord* doc, const EventRecord* event, Point where) {
    WindowRef window = nullptr;
    // FindWindow gives the part under the point and the window it belongs to; each part goes to
    // its own handler.
    WindowPartCode part = FindWindow(where, &window);
    switch (part) {
    case inMenuBar:
        // The arrow is set before menu tracking, whatever tool cursor was showing.
        SetCursorById(kArrowCursorId);
        // Every drawing carries its own bar: a choice in the bar of one behind is that drawing's, which
        // comes to the front before the command runs, whenever the window manager reports it active.
        if (DocumentOfWindow(window) != nullptr && (doc == nullptr || window != doc->window)) {
            ActivateClickedDocument(doc, window);
            // doc is read again after activation, so AdjustMenus and the command work on the
            // drawing now in front.
            doc = DocumentOfWindow(window);
        }
        AdjustMenus(doc);
        // The tool dispatcher runs only when MenuResultToCommand posted a command code.
        ToolDispatchFlag = MenuResultToCommand(doc, MenuSelect(where));
        break;
    case inContent:
        ContentClick(doc, window, event, where);
        break;
    case inDrag:
        // Option on the title bar opens the list of open windows instead of dragging.
        if (event->modifiers & optionKey)
            WindowListPopup(doc);
        else
            DragWindowClick(doc, window, where, (event->modifiers & cmdKey) != 0);
        break;
    case inGrow:
        if (PaletteGrowClick(window, where)) break;
        if (DocWindowRecord* grown = DocumentOfWindow(window)) {
            GrowDocumentWindow(grown, where);
            // After the size changes, the view scale is set again to the same units per pixel so
            // the view is worked out for the new window size.
            SetViewScale(grown->drawing, AtLeastEpsilon(grown->drawing->view.unitsPerPixel));
        }
        break;
    case inGoAway:
        GoAwayClick(window, event, where);
        break;
    case inZoomIn:
    case inZoomOut:
        // Both zoom parts go to ZoomBoxClick with the part, which TrackBox and ZoomWindow need.
        ZoomBoxClick(doc, window, part, where);
        break;
    default:
        break;
    }
}

Boolean MenuResultToCommand(DocWindowRecord* doc, SInt32 result) {
    // The result holds the menu ID in the high word and the item in the low word. For example,
    // 0x138A000B is menu 5002, item 11, one of the combinations that keeps a pending command.
    const SInt16 menu = SInt16(result >> 16), item = SInt16(result & 0xFFFF);
    // kind and code are reset on every call, so a dismissed menu still leaves kind as menu with
    // code 0, and the function returns false.
    MenuCommandGlobals.kind = kPendingMenu;
    MenuCommandGlobals.code = 0;
    // A menu dismissed without a choice leaves a running command alone.
    bool keep = menu == 0;
    for (SInt16 m : kKeepPendingMenus)
        keep = keep || (menu == m && item == 11);
    // The pending operation is ended only when documents are open, doc exists, and the choice is
    // not one that keeps it.
    if (OpenDocumentList != nullptr && doc != nullptr && !keep) EndPendingOperation(doc);
    // Item 1 of the application menu posts nothing. Later items are looked up by command ID.
    if (menu == kAppleMenu && item > 1) {
        // The application menu's own items are the system's: they send the events it would send.
        MenuCommand command = 0;
        if (MenuRef apple = MenuHandleOf(kAppleMenu)) GetMenuItemCommandID(apple, item, &command);
        // Only Quit and Preferences are sent as events; other application-menu items leave code at
        // 0, so no command runs.
        if (command == kAEQuitApplication || command == kAEShowPreferences)
            AESendToSelf(kCoreEventClass, command, {});
    } else if (menu != 0) {
        // Every other menu is posted with the menu ID as code and the item as param.
        MenuCommandGlobals.code = menu;
        MenuCommandGlobals.param = item;
    }
    // The menu title is unhighlighted after every choice, and also when no choice was made.
    HiliteMenu(0);
    return MenuCommandGlobals.code != 0;
}

void SelectToolFromMenu(DocWindowRecord* doc, SInt16 tool) {
    SInt16 group = SInt16(GeneralPrefs.currentToolGroup);
    // The index must lie between 0 and the highest index of the current group; otherwise nothing
    // is ended or changed.
    if (tool < 0 || tool > ToolGroupHighestIndex(group)) return;
    // The pending operation ends before the sub-tool changes, and the command is cancelled only
    // after the group button is redrawn.
    EndPendingOperation(doc);
    GeneralPrefs.currentSubTool = UInt32(tool);
    // The choice is also remembered for the group, apart from the current sub-tool.
    GeneralPrefs.lastSubTool[group] = UInt32(tool);
    DrawToolGroupButton(group);
    CancelPendingCommand(doc);
}

void DragWindowClick(DocWindowRecord* doc, WindowRef window, Point, Boolean commandHeld) {
    // Command held, or no document open: returns without activating. The point is not used.
    if (OpenDocumentList == nullptr || commandHeld) return;
    if (DocumentOfWindow(window) != nullptr && (doc == nullptr || window != doc->window))
        ActivateClickedDocument(doc, window);
}

void ActivateClickedDocument(DocWindowRecord* doc, WindowRef window) {
    // The info palette is closed and the current document deactivated before the clicked one is
    // activated.
    CloseInfoPalette(doc);
    DeactivateDocument(doc);
    DocWindowRecord* clicked = DocumentOfWindow(window);
    if (clicked == nullptr) {
        // If the window is not a document's, the last record of OpenDocumentList is activated
        // instead.
        clicked = OpenDocumentList;
        while (clicked != nullptr && clicked->next != nullptr)
            clicked = clicked->next;
    }
    ActivateDocument(clicked);
    RefreshPalettes(clicked);
}

void WindowListPopup(DocWindowRecord* doc) {
    // With fewer than two documents open there is nothing to switch to, so no menu is shown.
    if (CountOpenDocuments() < 2) return;
    const Str255 empty = {0};
    // The pop-up needs no title, so it is created with an empty one.
    MenuRef menu = NewMenu(kPopUpMenuId, empty);
    // current is the 1-based item of doc. It stays 1 if doc is not in the list.
    SInt16 current = 1, item = 0;
    for (DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next) {
        Str255 title;
        GetWTitle(d->window, title);
        AppendMenuItemText(menu, title);
        ++item;
        if (d == doc) current = item;
    }
    // Inserted as a hierarchical menu so PopUpMenuSelect can show it without adding it to the menu
    // bar.
    InsertMenu(menu, hierMenu);
    Point mouse;
    GetGlobalMouse(&mouse);
    // The current document's item is placed at a point 8 pixels above and 30 pixels left of the
    // pointer.
    SInt32 chosen = PopUpMenuSelect(menu, SInt16(mouse.v - 8), SInt16(mouse.h - 30), current);
    SInt16 index = SInt16(chosen & 0xFFFF);
    // 0 means the menu was dismissed; choosing the current item changes nothing.
    if (index != 0 && index != current) {
        DocWindowRecord* target = OpenDocumentList;
        // Items were appended in list order, so item n is reached by taking n − 1 steps along the
        // list.
        for (SInt16 i = 1; i < index && target != nullptr; ++i)
            target = target->next;
        if (target != nullptr) ActivateClickedDocument(doc, target->window);
    }
    // The menu is removed and disposed of on every path once the pop-up has been shown.
    DeleteMenu(kPopUpMenuId);
    DisposeMenu(menu);
}

void ContextualToolMenu(DocWindowRecord* doc, Point where) {
    SetCursorById(kArrowCursorId);
    MenuRef menu = MenuHandleOf(kToolMenu);
    if (menu == nullptr) return;
    SInt32 chosen = PopUpMenuSelect(menu, where.v, where.h, 0);
    // The high word minus kFirstToolMenu gives the tool group, and the item gives the sub-tool:
    // kFirstToolMenu + 2, item 3 means group 2, sub-tool 2.
    SInt16 group = SInt16((chosen >> 16) - kFirstToolMenu), item = SInt16(chosen & 0xFFFF);
    // A dismissed menu, or a menu outside the tool groups, changes nothing.
    if (chosen == 0 || group < 0 || group >= kToolGroupCount) return;
    // The group is switched first, because SelectToolFromMenu checks the item against the range of
    // the current group.
    if (UInt32(group) != GeneralPrefs.currentToolGroup) SelectToolGroupFromMenu(doc, group);
    // Menu items are 1-based and sub-tools 0-based, so 1 is subtracted.
    if (UInt32(item - 1) != GeneralPrefs.currentSubTool) SelectToolFromMenu(doc, SInt16(item - 1));
}

void KeyboardToolMenu(DocWindowRecord* doc) {
    if (doc->window == nullptr) return;
    const DrawingRecord* d = doc->drawing;
    Rect content;
    GetWindowContentBounds(doc->window, &content);
    Point mouse;
    GetGlobalMouse(&mouse);
    WindowRef over = nullptr;
    // Point lists v before h. The position is made relative to the top-left of the content, both
    // in global coordinates.
    const Point local{SInt16(mouse.v - content.top), SInt16(mouse.h - content.left)};
    // The menu appears at the pointer only when it is over this window's content and inside the
    // view area.
    const bool overDrawing = FindWindow(mouse, &over) == inContent && over == doc->window &&
                             InZone(local, 0, 0, d->view.viewWidth, d->view.viewHeight);
    // Centre of the view area, in global coordinates, as ContextualToolMenu expects.
    const Point centre{SInt16(content.top + d->view.viewHeight / 2),
                       SInt16(content.left + d->view.viewWidth / 2)};
    ContextualToolMenu(doc, overDrawing ? mouse : centre);
}

void ScrollBarPartToCommand(SInt16 part, ControlRef control) {
    // Part codes 29 and 28 are folded onto 23 and 22, so they are posted as those parts and pass
    // the range test below.
    if (part == 29) part = 23;
    if (part == 28) part = 22;
    MenuCommandGlobals.code = part;
    // param carries the bar's value after tracking. Part 0, a release outside the bar, leaves
    // ToolDispatchFlag false.
    MenuCommandGlobals.param = GetControlValue(control);
    ToolDispatchFlag =
        (part >= kControlUpButtonPart && part <= kControlPageDownPart) || part == kControlIndicatorPart;
}

// Called over and over while the thumb is dragged. The indicator part and the value are posted on
// every call, but the view is redrawn only when the value differs from the one stored in the
// control reference.
void LiveScrollAction(ControlRef control, SInt16) {
    DocWindowRecord* doc = DocumentOfWindow(GetControlOwner(control));
    if (doc == nullptr) return;
    SInt16 value = GetControlValue(control);
    MenuCommandGlobals.code = kControlIndicatorPart;
    MenuCommandGlobals.param = value;
    if (value == GetControlReference(control)) return;
    TrackScroll(doc, control == doc->drawing->layout.verticalScrollBar ? ScrollAxis::vertical
                                                                       : ScrollAxis::horizontal);
    UpdateViewExtent(doc, false);
    // Flushing the port buffer shows each step while the button is still held.
    QDFlushPortBuffer(GetWindowPort(doc->window), nullptr);
    // Storing the drawn value means the next call redraws only after a further change.
    SetControlReference(control, value);
}

void DocumentButtonClick(DocWindowRecord* doc, SInt16 index) {
    // The stored press position, in Point's v-then-h order. Buttons 3 and 4 zoom about the centre,
    // so where is not used there.
    Point where{doc->drawing->layout.mouseV, doc->drawing->layout.mouseH};
    switch (index) {
    case 0:
        // The save button is drawn pressed while the save runs.
        DrawSideButton(doc, 0, true, 0);
        SaveDocumentNow(doc, false);
        DrawSideButton(doc, 0, false, 0);
        break;
    case 1:
        FitExtentsButton(doc, 1, 0);
        break;
    case 2:
        RedrawViewButton(doc, 2);
        break;
    case 3:
        ZoomInStep(doc, 3, false, where);
        break;
    case 4:
        ZoomOutStep(doc, 4, false, where);
        break;
    default:
        break;
    }
}

void ZoomInStep(DocWindowRecord* doc, SInt16 button, Boolean aboutMouse, Point where) {
    ZoomStep(doc, button, aboutMouse, where, true);
}

void ZoomOutStep(DocWindowRecord* doc, SInt16 button, Boolean aboutMouse, Point where) {
    ZoomStep(doc, button, aboutMouse, where, false);
}

void ZoomClickAnimated(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    SetCursorById(kZoomCursor);
    const Point press{d->layout.mouseV, d->layout.mouseH};
    Float64 cx, cy;
    // cx and cy are the drawing point under the press. Both modes below use it, or the dragged
    // rectangle, as the new centre.
    PixelToWorld(d, press, &cx, &cy);
    if (doc->settings->animatedZoom) {
        // The current view is remembered before anything changes.
        RememberPreviousView(doc->drawing);
        const Float64 startX = d->view.originX, startY = d->view.originY;
        const Float64 endX = cx - d->view.viewWidth * d->view.unitsPerPixel / 2.0;
        const Float64 endY = cy - d->view.viewHeight * d->view.unitsPerPixel / 2.0;
        // The origin moves from start to end in four redrawn quarters. Step 2 is halfway.
        for (int step = 1; step <= 4; ++step) {
            SetViewOrigin(d, startX + (endX - startX) * step / 4.0, startY + (endY - startY) * step / 4.0);
            UpdateViewExtent(doc, false);
        }
        // Drag scale is measured from the scale at the press. With the offset doubled, a 25-pixel
        // horizontal drag gives distance 50, so units per pixel is halved; distance 150 divides it
        // by 4.
        const Float64 pressScale = d->view.unitsPerPixel;
        Point last = press;
        while (Button()) {
            Point p;
            GetMouse(&p);
            // The view is redrawn only when the pointer moves.
            if (EqualPt(p, last)) continue;
            last = p;
            Float64 dh = 2.0 * std::abs(p.h - press.h), dv = 2.0 * std::abs(p.v - press.v);
            Float64 distance = std::sqrt(dh * dh + dv * dv);
            // Doubled distances up to 5, under about 2.5 pixels of real movement, leave the view
            // alone.
            if (distance <= 5.0) continue;
            CentreOn(d, cx, cy, pressScale / (distance / 50.0 + 1.0));
            UpdateViewExtent(doc, false);
            // A black line from the press to the pointer is drawn over the redrawn view as
            // feedback.
            ForeColorBlack();
            MoveTo(press.h, press.v);
            LineTo(p.h, p.v);
        }
    } else {
        // A cancelled drag, or one at most 5 pixels wide, changes nothing.
        if (!TrackDragRectangle(doc, !doc->settings->cornerZoom)) return;
        // The width is compared in drawing units: 5 pixels times the current units per pixel.
        if (d->view.dragRectWidth <= 5.0 * d->view.unitsPerPixel) return;
        RememberPreviousView(doc->drawing);
        // Centres on the rectangle and sets units per pixel to its width divided by the view
        // width, so its width fills the view: 200 units in a 400-pixel view gives 0.5. The height
        // plays no part, and a zero width in pixels counts as 1.
        CentreOn(d, d->view.dragRectX + d->view.dragRectWidth / 2.0,
                 d->view.dragRectY + d->view.dragRectHeight / 2.0,
                 d->view.dragRectWidth / (d->view.viewWidth > 0 ? d->view.viewWidth : 1));
    }
    // Both modes finish with a full update and a status redraw; the early returns above skip this.
    UpdateViewExtent(doc, true);
    DrawWindowStatusArea(doc);
}

void PanDrag(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    ShowStatusMessage(doc, kPanMessage, true);
    SetCursorById(kHandCursor);
    // Pan offsets are always taken from the press and the starting origin, never summed step by
    // step, so rounding does not build up.
    const Point press{d->layout.mouseV, d->layout.mouseH};
    const Float64 startX = d->view.originX, startY = d->view.originY;
    Point last = press;
    while (Button()) {
        Point p;
        GetMouse(&p);
        if (EqualPt(p, last)) continue;
        // h moves against the drag and v with it, because drawing y grows upward while pixel v
        // grows downward. Dragging 10 pixels right at 2 units per pixel lowers originX by 20.
        SetViewOrigin(d, startX - (p.h - press.h) * d->view.unitsPerPixel,
                      startY + (p.v - press.v) * d->view.unitsPerPixel);
        // ShowViewMoved gets the pixel step since the last position, while the origin uses the
        // total offset since the press.
        ShowViewMoved(doc, p.h - last.h, p.v - last.v, false);
        last = p;
    }
    UpdateViewExtent(doc, true);
    UpdateStatusArea(doc, true);
}
