// Key-down dispatch: command keys go through the menus, function keys through FunctionKeyTable, the
// editing and view keys act at once, everything else becomes a key event for the tools and the
// command field.
#include "Shell/KeyDispatch.h"
#include "Tools/ToolDialogServices.h"

#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "View/ContentPasses.h"
#include "Platform/Controls.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementDeletion.h"
#include "Model/UndoJournal.h"
#include "Model/DrawingUnits.h"
#include "Shell/EventLoop.h"
#include "Shell/LiveSnap.h"
#include "Files/Preferences.h"
#include "Shell/MenuBar.h"
#include "Shell/MouseDispatch.h"
#include "Dialogs/ToolPalette.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDispatch.h"
#include "Tools/AreaPicks.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"
#include "View/ZoomExtents.h"

#include <cctype>
#include <cstring>

namespace {

// Slot menu values 180 to 191 select a tool: the menu minus 180 is the group (0 to 11), and the
// item minus one is the tool within it.
constexpr SInt16 kToolEntryFirst = 180;
constexpr SInt16 kToolEntryLast = 191;
// Slot menu value 3000 runs one of the snap and view commands in FunctionKey, chosen by items 1 to
// 6.
constexpr SInt16 kCommandEntry = 3000;
// Slot menu values 4000 to 4008 stand for the menus in kEntryMenus, in the same order.
constexpr SInt16 kMenuEntryFirst = 4000;
constexpr SInt16 kMenuEntryLast = 4008;
// The menus of entries 4000 to 4008.
constexpr SInt16 kEntryMenus[] = {128, 198, 197, 132, 133, 134, 196, 195, kSystemHelpMenu};
// A string resource whose first nine letters pick filters 0 to 8 in ControlKeyShortcut.
constexpr SInt16 kControlLetters = 550;
constexpr SInt16 kAreaGroup = 9;
constexpr SInt16 kAreaGroupLastTool = 3;
constexpr SInt16 kEditGroup = 11;
constexpr SInt16 kF10 = 10;

// Writes the slot for a key number under one modifier combination, replacing whatever was there.
void SetEntry(SInt16 keyNumber, UInt16 modifiers, SInt16 menu, SInt16 item) {
    FunctionKeyTable[FunctionKeySlotIndex(modifiers, keyNumber)] = FunctionKeySlot{menu, item};
}

void SetSnapMode(DocWindowRecord* doc, SInt16 mode) {
    // Choosing the current mode again does nothing; otherwise the old button is drawn off, the new
    // one on, and the prompt is shown for the new mode.
    if (doc->settings->snapMode == mode) return;
    DrawSnapModeButton(doc, false);
    doc->settings->snapMode = mode;
    // The fixed point is the live snap's: it goes, with its mark, when another mode is chosen.
    const ToolStateRecord* t = doc->drawing->tool;
    if (mode != 3 && t != nullptr && t->snap.fixedPointPresent) DrawFixedPointMarker(doc, false, 0, 0);
    DrawSnapModeButton(doc, true);
    ShowToolPrompt(doc);
}

// Reads the slot for this key under the event's modifiers. Tool, command and unassigned entries
// return false, so no pending event is dispatched; menu entries return what the menu command
// returns.
Boolean FunctionKey(DocWindowRecord* doc, const EventRecord* event, SInt16 keyNumber) {
    const FunctionKeySlot entry = FunctionKeyTable[FunctionKeySlotIndex(event->modifiers, keyNumber)];
    if (entry.menu >= kToolEntryFirst && entry.menu <= kToolEntryLast) {
        // For example, entry {185, 3} gives group 5 and tool 2.
        SInt16 group = SInt16(entry.menu - kToolEntryFirst), tool = SInt16(entry.item - 1);
        if (UInt32(group) == GeneralPrefs.currentToolGroup && UInt32(tool) == GeneralPrefs.currentSubTool)
            return false;
        // A tool past the group's highest index, or item 0, is ignored before anything is written.
        if (tool < 0 || tool > ToolGroupHighestIndex(group)) return false;
        GeneralPrefs.currentToolGroup = UInt32(group);
        GeneralPrefs.currentSubTool = UInt32(tool);
        // The group remembers the tool as its last one as well as making it current, and any
        // pending command is cancelled.
        GeneralPrefs.lastSubTool[group] = UInt32(tool);
        CancelPendingCommand(doc);
        return false;
    }
    if (entry.menu == kCommandEntry) {
        switch (entry.item) {
        case 1:
            SetSnapModeGrid(doc);
            break;
        case 2:
            SetSnapModeIntersection(doc);
            break;
        case 3:
            SetSnapModeElementPoint(doc);
            break;
        case 4:
            SetSnapModeFixedPoint(doc);
            break;
        case 5:
            RedrawViewButton(doc, 2);
            break;
        case 6:
            FitExtentsButton(doc, 1, 0);
            break;
        default:
            break;
        }
        return false;
    }
    if (entry.menu >= kMenuEntryFirst && entry.menu <= kMenuEntryLast) {
        // The menus are brought up to date first, so the enabled test below sees the current
        // state.
        AdjustMenus(doc);
        SInt16 menu = kEntryMenus[entry.menu - kMenuEntryFirst];
        // A dimmed item is as unavailable from its key as from its menu.
        MenuRef handle = GetMenuHandle(menu);
        if (handle == nullptr || !IsMenuItemEnabled(handle, MenuItemIndex(entry.item))) return false;
        // For example, entry {4002, 1} uses menu 197 and passes (197 << 16) | 1, with the menu in
        // the high half and the item in the low half.
        return MenuResultToCommand(doc, (SInt32(menu) << 16) | UInt16(entry.item));
    }
    // Only key number kFunctionKeyCount shows alert 32 when its slot is free; other free keys do
    // nothing.
    if (keyNumber == kFunctionKeyCount) {
        const Str255 empty = {0};
        ShowErrorAlert(32, empty);
    }
    return false;
}

// Posts a scroll event with the part code and the bar's current value (0 when there is no bar) for
// the tool dispatcher, instead of scrolling here. Left and up use part 21; right and down use part
// 20.
Boolean ScrollKey(DocWindowRecord* doc, SInt16 kind, SInt16 part) {
    ControlRef bar = kind == kPendingVerticalScroll ? doc->drawing->layout.verticalScrollBar
                                                    : doc->drawing->layout.horizontalScrollBar;
    MenuCommandGlobals.kind = kind;
    MenuCommandGlobals.code = part;
    MenuCommandGlobals.param = bar != nullptr ? GetControlValue(bar) : 0;
    ToolDispatchFlag = true;
    return true;
}

// A slot whose menu is 0 has no assignment, and ClearFunctionKeyTable leaves every slot that way.
bool FunctionKeyFree(SInt16 keyNumber, UInt16 modifiers) {
    return FunctionKeyTable[FunctionKeySlotIndex(modifiers, keyNumber)].menu == 0;
}

// The desktop's keys for the menus, where the function-key table leaves them free: F10 opens the first
// menu of the bar and Alt with a title's underlined letter that menu; Shift+F10 and the Menu key open
// the tool menu. True when the key was taken.
bool MenuKeyOfTheDesktop(DocWindowRecord* doc, const EventRecord* event) {
    // Only Command, Shift, Option and Control count, so other modifier bits do not block these
    // keys.
    const UInt16 held = event->modifiers & (cmdKey | shiftKey | optionKey | controlKey);
    const UInt8 keyCode = EventKeyCode(*event), ch = EventCharCode(*event);
    WindowRef bar = doc != nullptr ? doc->window : nullptr;
    if (keyCode == kKeyCodeF10 && held == 0 && FunctionKeyFree(kF10, 0)) {
        OpenBarMenuByKey(bar, 0);
        return true;
    }
    // Alt with an ASCII letter is taken only when OpenBarMenuByKey reports a title with that
    // letter.
    if (held == optionKey && ch < 128 && std::isalpha(ch)) return OpenBarMenuByKey(bar, ch);
    const bool toolMenu = (keyCode == kKeyCodeF10 && held == shiftKey && FunctionKeyFree(kF10, shiftKey)) ||
                          (keyCode == kKeyCodeContextualMenu && (held == 0 || held == shiftKey));
    if (!toolMenu) return false;
    // Without a front document the key is still taken, but nothing opens.
    if (OpenDocumentList != nullptr && doc != nullptr) KeyboardToolMenu(doc);
    return true;
}

// A list starts with a head record that is not an element, so the walk begins at head->next; a
// null head counts as nothing selected.
template <typename T> bool AnySelectedIn(const T* head) {
    for (const T* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next)
        if (e->selected) return true;
    return false;
}

bool AnySelected(const DocWindowRecord* doc) {
    return AnySelectedIn(doc->lineHead) || AnySelectedIn(doc->arcHead) || AnySelectedIn(doc->textHead) ||
           AnySelectedIn(doc->dimensionHead) || AnySelectedIn(doc->polylineHead) ||
           AnySelectedIn(doc->instanceHead) || AnySelectedIn(doc->areaHead);
}

} // namespace

void ClearFunctionKeyTable() {
    std::memset(FunctionKeyTable, 0, sizeof FunctionKeyTable);
}

// By default F1 gives item 1 of menu 197 and Alt+F1 item 2, and F2 to F4 give items 4 to 6. F5,
// F6, F7 and F11 choose the grid, intersection, element-point and fixed-point snaps, and F12
// redraws the view; every other key and combination stays free.
void InitFunctionKeyTable() {
    ClearFunctionKeyTable();
    SetEntry(1, 0, 4002, 1);
    SetEntry(1, optionKey, 4002, 2);
    SetEntry(2, 0, 4002, 4);
    SetEntry(3, 0, 4002, 5);
    SetEntry(4, 0, 4002, 6);
    SetEntry(5, 0, kCommandEntry, 1);
    SetEntry(6, 0, kCommandEntry, 2);
    SetEntry(7, 0, kCommandEntry, 3);
    SetEntry(11, 0, kCommandEntry, 4);
    SetEntry(12, 0, kCommandEntry, 5);
}

// Command keys go to the menus first, then come the desktop menu keys, function keys and Control
// shortcuts; only keys left over fill the pending key event. True asks the tool dispatcher to
// handle that event.
Boolean HandleKeyDown(DocWindowRecord* doc, const EventRecord* event) {
    const UInt16 modifiers = event->modifiers;
    const UInt8 ch = EventCharCode(*event), keyCode = EventKeyCode(*event);
    const bool command = (modifiers & cmdKey) != 0;
    if (command) {
        AdjustMenus(doc);
        // A Command key that no menu takes falls through, which is how Command with an arrow
        // reaches the scroll cases below.
        if (MenuResultToCommand(doc, SInt32(MenuEvent(event)))) return true;
    }
    if (MenuKeyOfTheDesktop(doc, event)) return false;
    // Documents may be open with none in front (a dialog or palette in front of them): keys then
    // have no document to act on.
    if (OpenDocumentList == nullptr || doc == nullptr) return false;
    if (SInt16 keyNumber = FunctionKeyNumber(keyCode)) return FunctionKey(doc, event, keyNumber);
    if (modifiers & controlKey) {
        ControlKeyShortcut(doc, ch);
        return false;
    }

    // The pending event is filled before the switch; cases that return false leave it filled but
    // not dispatched.
    MenuCommandGlobals.kind = kPendingKey;
    MenuCommandGlobals.code = ch;
    MenuCommandGlobals.param = kKeyPlain;
    const SInt16 inputKind = CommandFieldInputKind(doc);
    // In metric units, space and '=' become ',' while the command field's input kind is 2 or 3.
    if ((ch == ' ' || ch == '=') && (inputKind == 2 || inputKind == 3) && IsMetricUnit(doc))
        MenuCommandGlobals.code = ',';
    // The keypad decimal key always gives '.', whatever its character code.
    if (keyCode == kKeyCodeKeypadDecimal) MenuCommandGlobals.code = '.';
    const Point where{doc->drawing->layout.mouseV, doc->drawing->layout.mouseH};
    switch (keyCode) {
    case kKeyCodeReturn:
    case kKeyCodeKeypadEnter:
        MenuCommandGlobals.param = kKeyReturn;
        return true;
    case kKeyCodeDelete:
        // The drag tool holds its element selected: Delete takes the selection away.
        if (GeneralPrefs.currentToolGroup == kEditGroup && GeneralPrefs.currentSubTool == 0 &&
            doc->drawing->toolInput.pendingCommand == 0) {
            // Nothing selected makes no empty step, which would cost the redo history.
            if (AnySelected(doc)) {
                // The whole deletion is one undo step, so a single Undo restores every deleted
                // element.
                BeginUndoStep(doc);
                DeleteSelectedElements(doc);
                EndUndoStep(doc);
            }
            ResetToolState(doc, false);
            RedrawWindow(doc);
            return false;
        }
        if (GeneralPrefs.currentToolGroup == kAreaGroup &&
            GeneralPrefs.currentSubTool <= kAreaGroupLastTool && doc->drawing->toolInput.pendingStep <= 1 &&
            doc->drawing->toolInput.pendingCommand == 0) {
            // For area tools 0 to 3 in their first steps, Delete drops the last pick, and
            // returning true still sends the key event to the dispatcher.
            RemoveLastPick(doc);
            return true;
        }
        MenuCommandGlobals.param = kKeyDelete;
        return true;
    case kKeyCodeEscape:
        // Escape clears the pick filter, restores a suspended snap mode, ends the pending command
        // and deselects everything, with no tool dispatch.
        ResetPickFilter(doc);
        if (SnapModeSuspended(doc)) RestoreSnapMode(doc);
        EndPendingCommand(doc);
        // A tool of a group that takes no clicks (from older preferences) gives way to the line tools.
        if (!ToolGroupBuilt(CurrentToolGroup())) SelectToolGroupFromMenu(doc, 0);
        DeselectAll(doc, true);
        ResetToolState(doc, false);
        return false;
    case kKeyCodeForwardDelete:
        MenuCommandGlobals.param = kKeyForwardDelete;
        return true;
    case kKeyCodePageUp:
        MenuCommandGlobals.param = kKeyPageUp;
        return true;
    case kKeyCodePageDown:
        MenuCommandGlobals.param = kKeyPageDown;
        return true;
    case kKeyCodeLeftArrow:
        if (command) return ScrollKey(doc, kPendingHorizontalScroll, 21);
        MenuCommandGlobals.param = (modifiers & optionKey) ? kKeyOptionLeft : kKeyLeftArrow;
        return true;
    case kKeyCodeRightArrow:
        if (command) return ScrollKey(doc, kPendingHorizontalScroll, 20);
        MenuCommandGlobals.param = (modifiers & optionKey) ? kKeyOptionRight : kKeyRightArrow;
        return true;
    case kKeyCodeUpArrow:
        if (command) return ScrollKey(doc, kPendingVerticalScroll, 21);
        // Without Command, Up zooms in and Down zooms out, passing the mouse position.
        ZoomInStep(doc, 3, false, where);
        return false;
    case kKeyCodeDownArrow:
        if (command) return ScrollKey(doc, kPendingVerticalScroll, 20);
        ZoomOutStep(doc, 4, false, where);
        return false;
    default:
        break;
    }
    // Tab moves between the object info palette's fields while it shows an element.
    if (ch == kTabCharCode && InfoPaletteVisible() && !PendingCommandActive(doc)) return true;
    if (ch == kTabCharCode) {
        CycleSnapMode(doc, (modifiers & shiftKey) != 0);
        return false;
    }
    // Any other control character is dropped.
    if (ch < 32) return false;
    // A printable character goes to the tools only when Command is not held; with Command, the
    // menus have already had their chance.
    return !command;
}

void SetSnapModeGrid(DocWindowRecord* doc) {
    SetSnapMode(doc, 0);
}
void SetSnapModeIntersection(DocWindowRecord* doc) {
    SetSnapMode(doc, 1);
}
void SetSnapModeElementPoint(DocWindowRecord* doc) {
    SetSnapMode(doc, 2);
}
void SetSnapModeFixedPoint(DocWindowRecord* doc) {
    SetSnapMode(doc, 3);
}

void CycleSnapMode(DocWindowRecord* doc, Boolean backwards) {
    // Going backwards adds 3 modulo 4, so mode 0 becomes 3; going forwards, mode 3 wraps to 0.
    SInt16 mode = SInt16((doc->settings->snapMode + (backwards ? 3 : 1)) % 4);
    SetSnapMode(doc, mode);
}

void RedrawViewButton(DocWindowRecord* doc, SInt16 button) {
    // The button shows pressed while the view updates, then is released, and the cursor returns to
    // the arrow.
    DrawSideButton(doc, button, true, button);
    UpdateViewExtent(doc, true);
    DrawSideButton(doc, button, false, button);
    SetCursorById(kArrowCursorId);
}

void FitExtentsButton(DocWindowRecord* doc, SInt16 button, SInt16 option) {
    DrawSideButton(doc, button, true, button);
    Float64 minX, minY, maxX, maxY;
    ComputeDrawingExtents(doc, 0, false, &minX, &minY, &maxX, &maxY, option);
    DrawSideButton(doc, button, false, button);
    // The window is invalidated after the status area is redrawn, so the drawing repaints on its
    // next update.
    DrawWindowStatusArea(doc);
    InvalidateDocWindow(doc);
}

void ControlKeyShortcut(DocWindowRecord* doc, UInt8 character) {
    // A control character is its letter minus 64: Ctrl+A arrives as 1 and gives 'A' (65).
    const UInt8 letter = UInt8(character + 64);
    Str255 letters;
    GetStringResource(kControlLetters, letters);
    SInt16 found = -1;
    // Only the first nine letters count, and a letter listed twice takes its later position; a
    // letter in position 3 selects filter 2.
    for (SInt16 i = 1; i <= letters[0] && i <= 9; ++i)
        if (letters[i] == letter) found = SInt16(i - 1);
    // No match, or the filter already in use, changes nothing.
    if (found < 0 || found == doc->drawing->toolInput.pickFilter) return;
    SetPickFilter(doc, found);
}
