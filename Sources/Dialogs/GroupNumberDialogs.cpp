// The group-number dialog over the numbers the drawing uses, and the change-warning dialog.
#include "Dialogs/GroupNumberDialogs.h"

#include "Interface/DialogItems.h"
#include "Interface/DialogLists.h"
#include "Interface/ModalDialogs.h"
#include "Interface/WindowTitle.h"
#include "Model/DocSettings.h"
#include "Model/Transform.h"
#include "Model/UsedNumbers.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Items of the group-number dialog. 0x4C is the key code of Enter, which is checked alongside
// kKeyCodeReturn.
constexpr SInt16 kClose = 1, kSelect = 2, kListItem = 3, kDissolve = 4;
constexpr UInt8 kKeyCodeEnter = 0x4C;
// The change-warning dialog's limits and the STR# 128 messages that name them.
constexpr SInt32 kLeastSteps = 20, kMostSteps = 999;
constexpr SInt16 kStepsMessage = 251, kMinutesMessage = 252;

// Row i of the list shows numbers[i]. chosen is the group number of the selected row, or 0 when no
// row is selected.
struct TagState {
    ListHandle list = nullptr;
    std::vector<SInt16> numbers;
    SInt16 chosen = 0;
};
// The filter and the list's draw procedure reach the running dialog's state only through this
// pointer. TagNumberDialog installs it and restores the previous value afterwards.
TagState* gTags = nullptr;

// Redraws the list, then frames a rectangle one pixel outside the item's rectangle.
void DrawTagNumberList(DialogRef dialog, DialogItemIndex item) {
    if (gTags == nullptr || gTags->list == nullptr) return;
    LUpdate(nullptr, gTags->list);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
}

// Takes the first selected cell from row 0. It yields 0 when there is no list, no selection, or a
// row outside numbers. 0 can mean none because only numbers from 1 upward are listed.
SInt16 SelectedNumber(const TagState& s) {
    Cell c{0, 0};
    if (s.list == nullptr || !LGetSelect(true, &c, s.list) || c.v < 0 || size_t(c.v) >= s.numbers.size())
        return 0;
    return s.numbers[size_t(c.v)];
}

// Installed only while the list exists and gTags points at its state, so s is never dereferenced
// without a list.
Boolean TagNumberDialogFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    TagState& s = *gTags;
    Boolean handled = false;
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        GlobalToLocal(&local);
        if (PtInDItem(dialog, local, kListItem)) {
            // LClick returns true for a double-click.
            const Boolean twice = LClick(local, event->modifiers, s.list);
            *itemHit = kListItem;
            if (twice) {
                // The clicked row alone is the choice.
                const Cell clicked = LLastClick(s.list);
                Cell c{0, 0};
                // LGetSelect moves c to the next selected cell. Clearing each one and stepping on
                // removes every selection before the clicked row is chosen alone. A double-click
                // therefore reports kDissolve.
                while (LGetSelect(true, &c, s.list)) {
                    LSetSelect(false, c, s.list);
                    ++c.v;
                }
                if (clicked.v >= 0 && size_t(clicked.v) < s.numbers.size()) {
                    LSetSelect(true, clicked, s.list);
                    *itemHit = kDissolve;
                }
            }
            handled = true;
        }
    } else if (event->what == keyDown || event->what == autoKey) {
        // The key code sits in bits 8 to 15 of the message. Return, Enter, Escape and Cmd-period
        // all close the dialog. Any other key moves the list's selection.
        const UInt8 code = UInt8((event->message & keyCodeMask) >> 8);
        if (code == kKeyCodeReturn || code == kKeyCodeEnter) {
            FlashItem(dialog, kClose);
            *itemHit = kClose;
        } else if (IsEscapeOrCmdPeriod(event)) {
            FlashItem(dialog, kClose);
            *itemHit = kClose;
        } else {
            ListHandleKey(event->message, s.list);
            *itemHit = kListItem;
        }
        handled = true;
    } else {
        handled = StandardDialogFilter(dialog, event, itemHit);
    }
    // After every event the chosen number is recomputed. Select and Dissolve are enabled only
    // while a row is chosen, and an item is only touched when its state differs.
    s.chosen = SelectedNumber(s);
    const bool row = s.chosen != 0;
    for (SInt16 item : {kSelect, kDissolve})
        if (IsItemEnabled(dialog, item) != row) EnableItem(dialog, item, row);
    return handled;
}

// A whole number within the field's limits; otherwise the message that names them is shown, the
// field's text selected, and false.
bool NumberWithin(DialogRef dialog, SInt16 item, SInt32 low, SInt32 high, SInt16 message, UInt16* out) {
    // out is written only when the text parses as an integer inside [low, high]. The cast to
    // UInt16 holds for the limits used here, which are at most 32767.
    SInt32 value = 0;
    if (GetItemInteger(dialog, item, &value) && value >= low && value <= high) {
        *out = UInt16(value);
        return true;
    }
    ShowErrorStr128(message);
    SelectItemText(dialog, item);
    return false;
}

} // namespace

void DissolveGroup(DocWindowRecord* doc, SInt16 group) {
    // Group 0 is ignored. The current group is cleared before AssignKeyToSelection runs, and a
    // positive count from that call marks the document dirty.
    if (doc == nullptr || group == 0) return;
    SelectElementsByKey(doc, group, true);
    doc->settings->currentGroup = 0;
    if (AssignKeyToSelection(doc) > 0) MarkDocumentDirty(doc);
    ResetToolState(doc, 0);
    InvalidateDocWindow(doc);
}

void TagNumberDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    // Cleared first, so KeyNumberCommand finds 0 unless this run ends with Select.
    doc->drawing->chosenGroup = 0;
    ShowWatchCursor();
    auto used = std::make_unique<UsedGroupSet>();
    SInt32 count = 0;
    CollectUsedGroupNumbers(doc, &count, used.get());
    InitCursor();
    // When no group number is used, a message is shown and no dialog opens.
    if (count == 0) {
        ShowErrorStr128(kNoGroupNumberMessage);
        return;
    }
    TagState state;
    state.numbers.reserve(size_t(count));
    // Numbers are listed in ascending order from 1 to kMaxGroupNumber. The used set is freed
    // before the dialog opens.
    for (SInt32 n = 1; n <= kMaxGroupNumber; ++n)
        if (IsGroupNumberUsed(used.get(), n)) state.numbers.push_back(SInt16(n));
    used.reset();
    DialogRef dialog = OpenModalDialog(kGroupNumberDialog, DialogPositionTable[kGroupNumberPositionSlot]);
    if (dialog == nullptr) return;
    TagState* outer = gTags;
    gTags = &state;
    NewDialogList(dialog, kListItem, &state.list, DrawTagNumberList, nullptr);
    if (state.list != nullptr) {
        SetListSingleSelection(state.list);
        // Drawing is off while the rows are filled and turned back on afterwards.
        LSetDrawingMode(false, state.list);
        LAddRow(SInt16(state.numbers.size()), 0, state.list);
        for (size_t i = 0; i < state.numbers.size(); ++i) {
            // Eight bytes hold any SInt16 in decimal, sign included, with its terminator.
            char text[8];
            const int length = std::snprintf(text, sizeof text, "%d", state.numbers[i]);
            LSetCell(text, SInt16(length), Cell{SInt16(i), 0}, state.list);
        }
        LSetDrawingMode(true, state.list);
    }
    // Select and Dissolve stay disabled until the filter sees a row chosen.
    EnableItem(dialog, kSelect, false);
    EnableItem(dialog, kDissolve, false);
    SInt16 item = 0;
    do {
        RunModalDialog(dialog, &item, state.list != nullptr ? TagNumberDialogFilter : nullptr);
    } while (item != kClose && item != kSelect && item != kDissolve);
    // The choice is read before the list is disposed of, and gTags is restored before the dialog
    // closes.
    const SInt16 chosen = state.chosen;
    if (state.list != nullptr) LDispose(state.list);
    gTags = outer;
    CloseModalDialog(dialog, &DialogPositionTable[kGroupNumberPositionSlot]);
    // Select stores the chosen number and selects its elements, while Dissolve ungroups them.
    // Close, or any exit without a chosen row, does nothing.
    if (item == kSelect && chosen != 0) {
        doc->drawing->chosenGroup = chosen;
        SelectElementsByKey(doc, chosen, true);
        InvalidateDocWindow(doc);
    } else if (item == kDissolve && chosen != 0) {
        DissolveGroup(doc, chosen);
    }
}

void KeyNumberCommand(DocWindowRecord* doc) {
    TagNumberDialog(doc);
    // Goes on only when the dialog ended with Select. It then starts the show-group command,
    // computes the extents of that group and selects its elements again.
    if (doc == nullptr || doc->drawing->chosenGroup == 0) return;
    const SInt16 key = doc->drawing->chosenGroup;
    StartPendingCommand(doc, kShowGroupCommand);
    Float64 x1, y1, x2, y2;
    ComputeDrawingExtents(doc, key, false, &x1, &y1, &x2, &y2, 0);
    SelectElementsByKey(doc, key, true);
    InvalidateDocWindow(doc);
}

void ChangeWarningDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DocSettings* s = doc->settings;
    DialogRef dialog = OpenModalDialog(kChangeWarningDialog, DialogPositionTable[kChangeWarningPositionSlot]);
    if (dialog == nullptr) return;
    // Items 4, 6 and 10 are number fields, and items 8, 9 and 12 are check boxes.
    SetItemNumber(dialog, 4, s->undoWarnSteps);
    SetItemNumber(dialog, 6, s->undoWarnSteps2);
    SetItemNumber(dialog, 10, s->autoSaveMinutes);
    SetCheckBox(dialog, 9, s->autoSaveBySteps);
    SetCheckBox(dialog, 8, s->autoSaveOn);
    SetCheckBox(dialog, 12, s->flag268);
    SelectItemText(dialog, 4);
    SInt16 item = 0;
    UInt16 warn = 0, steps = 0, minutes = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        // A number outside the limits is refused, not changed into one the user did not type.
        if (item == 1 && !(NumberWithin(dialog, 4, kLeastSteps, kMostSteps, kStepsMessage, &warn) &&
                           NumberWithin(dialog, 6, kLeastSteps, kMostSteps, kStepsMessage, &steps) &&
                           NumberWithin(dialog, 10, 1, 32767, kMinutesMessage, &minutes)))
            continue;
        if (item == 1 || item == 2) break;
        if (item == 8 || item == 9 || item == 12) ToggleCheckBox(dialog, item);
    }
    // The document is marked dirty before the settings change. The check boxes are read here,
    // while the dialog is still open.
    if (item == 1) {
        MarkDocumentDirty(doc);
        s->undoWarnSteps = warn;
        s->undoWarnSteps2 = steps;
        s->autoSaveBySteps = GetCheckBox(dialog, 9);
        s->autoSaveMinutes = minutes;
        s->autoSaveOn = GetCheckBox(dialog, 8);
        s->flag268 = GetCheckBox(dialog, 12);
    }
    CloseModalDialog(dialog, &DialogPositionTable[kChangeWarningPositionSlot]);
}
