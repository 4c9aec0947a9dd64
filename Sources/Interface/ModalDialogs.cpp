// The dialog stack, remembered positions, the menus' modal state and the program's modal loop.
#include "Interface/ModalDialogs.h"

#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentRecords.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Interface/MenuItemsById.h"
#include "Platform/Menus.h"
#include "Other/NumberFormat.h"
#include "Platform/Windows.h"
#include "Other/ZEZUdivari.h"

Point DialogPositionTable[kDialogPositionSlots];
SInt16 ModalLoopCursorId = kArrowCursorId;

namespace {

// Dialogs in the order they were opened; gDepth counts the live entries, so the top one is at
// gDepth - 1.
DialogRef gStack[kDialogStackCapacity];
SInt32 gDepth = 0;

// The File, Edit, Layers, Keys, Symbols, Settings and Window menus, by the ids listed in
// MenuItemsById.h.
const SInt16 kModalMenus[] = {198, 197, 132, 133, 134, 196, 195};
constexpr SInt16 kAppMenu = 128;

void SetModalMenus(bool enable) {
    // Whole menus are switched only while some document is open; the application menu's pref and
    // quit commands are switched in every case.
    if (CountOpenDocuments() > 0) {
        for (SInt16 id : kModalMenus)
            EnableMenuItemById(id, 0, enable);
        // The About item stays available in both states.
        EnableMenuItemById(kAppMenu, 1, true);
    }
    MenuRef app = GetMenuHandle(kAppMenu);
    if (enable) {
        EnableMenuCommand(app, FOUR_CHAR("pref"));
        EnableMenuCommand(app, FOUR_CHAR("quit"));
    } else {
        DisableMenuCommand(app, FOUR_CHAR("pref"));
        DisableMenuCommand(app, FOUR_CHAR("quit"));
    }
    // The menu bar is redrawn so that the changed states show at once.
    DrawMenuBar();
}

// The cleared slot (0, 0) is a dialog never placed, wherever the desktop begins.
bool OnDesktop(Point p) {
    if (p.h == 0 && p.v == 0) return false;
    return PointIsOnDesktop(p);
}

} // namespace

SInt32 DialogStackDepth() {
    return gDepth;
}

DialogRef DialogStackTop() {
    return gDepth > 0 ? gStack[gDepth - 1] : nullptr;
}

void ResetDialogStack() {
    gDepth = 0;
}

DialogRef OpenStackedDialog(SInt16 id) {
    // A full stack is refused before anything else, so the cursor and the stack stay unchanged.
    if (gDepth >= kDialogStackCapacity) return nullptr;
    SetCursorById(kArrowCursorId);
    // The -1 behind-window argument puts the new dialog in front of all other windows.
    DialogRef dialog = GetNewDialog(id, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!dialog) return nullptr;
    SetPortWindowPort(GetDialogWindow(dialog));
    ChangeWindowAttributes(GetDialogWindow(dialog), kWindowAsyncDragAttribute, 0);
    // The dialog is pushed only after it was created, so a missing resource leaves the depth
    // unchanged.
    gStack[gDepth++] = dialog;
    return dialog;
}

void CloseStackedDialog(DialogRef dialog) {
    // The depth is lowered before disposal, and never below zero; the dialog beneath then gets the
    // port back and is redrawn.
    if (gDepth > 0) --gDepth;
    DisposeDialog(dialog);
    if (gDepth > 0) {
        DialogRef below = gStack[gDepth - 1];
        SetPortWindowPort(GetDialogWindow(below));
        DrawDialog(below);
    }
}

DialogRef OpenModalDialog(SInt16 id, Point savedPoint) {
    // Read before OpenStackedDialog raises the depth: only the outermost dialog disables the
    // menus, and only that call re-enables them when opening fails.
    bool first = gDepth == 0;
    if (gDepth >= kDialogStackCapacity) return nullptr;
    if (first) DisableMenusForModal();
    DialogRef dialog = OpenStackedDialog(id);
    if (!dialog) {
        if (first) EnableMenusAfterModal();
        return nullptr;
    }
    // The window is shown only after any move, at the saved point or at its resource position.
    MoveDialogToSaved(dialog, savedPoint);
    SetCursorById(kArrowCursorId);
    // Item 1 is the default button, matching Return and Enter in StandardDialogFilter.
    SetDialogDefaultItem(dialog, 1);
    return dialog;
}

void MoveDialogToSaved(DialogRef dialog, Point savedPoint) {
    WindowRef window = GetDialogWindow(dialog);
    if (OnDesktop(savedPoint)) MoveWindow(window, savedPoint.h, savedPoint.v, false);
    ShowWindow(window);
}

void CloseModalDialog(DialogRef dialog, Point* slot) {
    if (!dialog) return;
    if (slot) {
        Rect bounds{};
        // The content's top-left is read before the dialog is disposed; a later OpenModalDialog
        // given this slot reopens the dialog there.
        GetWindowContentBounds(GetDialogWindow(dialog), &bounds);
        Point topLeft{bounds.top, bounds.left};
        if (topLeft.h != slot->h || topLeft.v != slot->v) *slot = topLeft;
    }
    CloseStackedDialog(dialog);
    // Nested dialogs keep the menus disabled; only closing the last open dialog restores them.
    if (gDepth == 0) EnableMenusAfterModal();
}

void RunModalDialog(DialogRef dialog, SInt16* itemHit, ModalFilterProcPtr filter) {
    WindowRef dialogWindow = GetDialogWindow(dialog);
    PersonWait waiting;
    for (;;) {
        // The cursor is set again on every pass, so a cursor changed by the dialog's code lasts
        // only until the next wait.
        SetCursorById(ModalLoopCursorId);
        EventRecord event{};
        // Apple events wait in the queue for the main loop: a modal dialog must not swallow them.
        WaitNextEvent(EventMask(everyEvent & ~highLevelEventMask), &event, 60, nullptr);
        WindowRef window = nullptr;
        // With no event waiting, WaitNextEvent returns a null event after at most 60 ticks, so the
        // filter gets idle calls about once a second.
        SInt16 part = FindWindow(event.where, &window);
        *itemHit = 0;
        SetPortWindowPort(dialogWindow);
        bool done = false;
        DialogRef hitDialog = nullptr;
        // Dialog events other than clicks and keys, such as updates, go straight to DialogSelect,
        // and a nonzero item ends the loop. Clicks and keys are handled below so that the filter
        // sees them first.
        if (IsDialogEvent(&event) && event.what != mouseDown && event.what != keyDown &&
            event.what != autoKey) {
            if (DialogSelect(&event, &hitDialog, itemHit) && *itemHit != 0) break;
        }
        switch (event.what) {
        case nullEvent:
            // Null events give the filter its idle chance; otherwise DialogSelect gets them and
            // its result is ignored.
            if (filter && filter(dialog, &event, itemHit))
                done = true;
            else
                DialogSelect(&event, &hitDialog, itemHit);
            break;
        case mouseDown:
            // A click in the dialog goes to the filter first, then to DialogSelect. A click in
            // another window's content only beeps. In the menu bar, the filter may handle the
            // click and report an item; otherwise the menu is pulled down and any choice is
            // dropped.
            if (part == inContent && window == dialogWindow) {
                if (filter && filter(dialog, &event, itemHit))
                    done = true;
                else if (DialogSelect(&event, &hitDialog, itemHit))
                    done = true;
            } else if (part == inContent) {
                SysBeep(1);
            } else if (part == inMenuBar) {
                bool chosen = filter && filter(dialog, &event, itemHit);
                if (!chosen) MenuSelect(event.where);
                HiliteMenu(0);
                done = chosen;
            }
            break;
        case keyDown:
        case autoKey:
            // Unlike a click, a key ends the loop through DialogSelect only when it yields a
            // nonzero item.
            if (filter && filter(dialog, &event, itemHit))
                done = true;
            else if (DialogSelect(&event, &hitDialog, itemHit) && *itemHit != 0)
                done = true;
            break;
        case updateEvt: {
            // Other windows' updates are drawn so that documents behind the dialog stay painted;
            // dialog windows were updated before the switch.
            WindowRef updated = reinterpret_cast<WindowRef>(event.message);
            if (!IsDialogWindow(updated)) HandleOtherWindowUpdate(updated);
            break;
        }
        default:
            break;
        }
        if (done) break;
    }
    // The port is restored because the handlers above may change it.
    SetPortWindowPort(dialogWindow);
}

void RunModalDialogStd(DialogRef dialog, SInt16* itemHit) {
    RunModalDialog(dialog, itemHit, StandardDialogFilter);
}

namespace {
// A dialog whose one button is item 1 (an OK and nothing else) has nothing to cancel: Escape closes
// it with that button, as Cancel closes the others.
bool OnlyButtonIsFirst(DialogRef dialog) {
    // Counts push buttons, ignoring the disabled flag. For example, OK as item 1 with Cancel as
    // item 2 returns false at item 2; item 1 counts only as the sole, active button.
    const SInt16 count = CountDITL(dialog);
    SInt16 buttons = 0;
    for (SInt16 i = 1; i <= count; ++i) {
        SInt16 type = 0;
        GetDialogItem(dialog, i, &type, nullptr, nullptr);
        if ((type & ~itemDisable) != ctrlItem + btnCtrl) continue;
        if (i != 1) return false;
        ++buttons;
    }
    ControlRef ok = nullptr;
    return buttons == 1 && GetDialogItemAsControl(dialog, 1, &ok) == noErr && ok != nullptr &&
           GetControlHilite(ok) == 0;
}
} // namespace

Boolean StandardDialogFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    if (event->what != keyDown && event->what != autoKey) return false;
    SInt16 chosen = 0;
    // Return and Enter choose item 1 without any check on whether it is enabled.
    if (IsReturnOrEnterKey(event)) {
        chosen = 1;
    } else if (IsEscapeOrCmdPeriod(event)) {
        Str255 cancel;
        GetAppString(1, cancel);
        SInt16 count = CountDITL(dialog);
        // The scan stops at the first item from 2 on whose title equals the cancel title and whose
        // control is active. With OK as item 1 and Cancel as item 2, item 2 is chosen.
        for (SInt16 i = 2; i <= count && !chosen; ++i) {
            ControlRef c = nullptr;
            if (GetDialogItemAsControl(dialog, i, &c) != noErr || !c) continue;
            Str255 title;
            GetControlTitle(c, title);
            if (EqualPStr(title, cancel) && GetControlHilite(c) == 0) chosen = i;
        }
        if (!chosen && OnlyButtonIsFirst(dialog)) chosen = 1;
    }
    if (!chosen) return false;
    *itemHit = chosen;
    // The chosen button is flashed before true is returned, so the key press shows as a click.
    FlashItem(dialog, chosen);
    return true;
}

void FlashItem(DialogRef dialog, SInt16 item) {
    FlashDialogButton(dialog, item);
}

void DisableMenusForModal() {
    // Any highlighted menu title is cleared before the menus are disabled.
    HiliteMenu(0);
    SetModalMenus(false);
}

void EnableMenusAfterModal() {
    SetModalMenus(true);
}

void EnableEditMenu() {
    // The whole Edit menu is enabled even while a modal dialog keeps it disabled.
    EnableMenuItemById(kEditMenu, 0, true);
    DrawMenuBar();
}
