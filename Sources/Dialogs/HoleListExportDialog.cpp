// Dialog 198, the hole-list export options: the axis the holes are sorted by and the direction.
// Stored only on OK.
#include "Dialogs/AskingDialogs.h"

#include "Files/Preferences.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"

namespace {

constexpr SInt16 kHoleListOptionsDialog = 198;
constexpr SInt16 kHoleListPositionSlot = 49;
// Item numbers in dialog 198. Each radio pair's second item is its first plus one, so an item
// minus the pair's first item gives the stored value 0 or 1.
enum : SInt16 {
    kOK = 1,
    kCancel = 2,
    kSortByX = 3,
    kSortByY = 4,
    kAscending = 5,
    kDescending = 6,
};

} // namespace

void HoleListExportOptionsDialog(DocWindowRecord*) {
    DialogRef dialog = OpenModalDialog(kHoleListOptionsDialog, DialogPositionTable[kHoleListPositionSlot]);
    if (!dialog) return;
    // Any stored axis other than 1 shows as X (0), and any non-zero direction shows as descending
    // (1).
    UInt32 axis = GeneralPrefs.holeListSortAxis == 1 ? 1 : 0;
    UInt32 direction = GeneralPrefs.holeListSortDirection != 0 ? 1 : 0;
    // The button to turn on is the pair's first item plus the value. For example, axis 1 selects
    // item 4, kSortByY.
    SetRadioGroup(dialog, kSortByX, kSortByY, SInt16(kSortByX + axis));
    SetRadioGroup(dialog, kAscending, kDescending, SInt16(kAscending + direction));
    SInt16 item = 0;
    // Runs until OK or Cancel. Other clicks only move the radio button and update the local copy.
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kOK || item == kCancel) break;
        if (item == kSortByX || item == kSortByY) {
            axis = UInt32(item - kSortByX);
            SetRadioGroup(dialog, kSortByX, kSortByY, item);
        } else if (item == kAscending || item == kDescending) {
            direction = UInt32(item - kAscending);
            SetRadioGroup(dialog, kAscending, kDescending, item);
        }
    }
    // The dialog's position is saved back to its slot whichever button closed it.
    CloseModalDialog(dialog, &DialogPositionTable[kHoleListPositionSlot]);
    // Cancel returns here, so the preferences keep their old values.
    if (item != kOK) return;
    GeneralPrefs.holeListSortAxis = axis;
    GeneralPrefs.holeListSortDirection = direction;
}
