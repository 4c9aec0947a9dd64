// The area fill dialogs. The pop-up menus of the three families are made while a dialog is open and
// disposed with it; a stored fill value outside its family opens at the family's default.
#include "Dialogs/AreaFillDialogs.h"

#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Model/Selection.h"
#include "Model/UndoJournal.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Platform/AppResources.h"
#include "Platform/Menus.h"
#include "Platform/PascalBytes.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "View/ContentPasses.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr SInt16 kOK = 1, kCancel = 2;
// Items 3 to 6 form one radio group: item 3 selects a hatch and items 4 to 6 select the pattern
// families 0 to 2, so a family's radio is kHatchRadio + 1 + kind.
constexpr SInt16 kHatchRadio = 3, kLastRadio = 6, kSpacingItem = 7, kAngleItem = 8, kCrossedItem = 9,
                 kUnitItem = 18;
// Items of dialog 151 by family: the pop-up and its preview.
constexpr SInt16 kPopupItem[3] = {10, 12, 14}, kPreviewItem[3] = {11, 13, 15};
// Items of the one-family chooser dialogs 181 to 183, which share these item numbers.
constexpr SInt16 kChooserPopup = 3, kChooserPreview = 4;
// Menu IDs of the three families' pop-ups: MakeFamilyMenu creates each menu under its ID and
// DisposeFamilyMenu deletes it by the same ID.
constexpr SInt16 kFamilyMenu[3] = {512, 513, 514};
// Indexed by kind 0 to 2: the PAT# resource the preview draws from, the number of menu items and
// so of valid 1-based indices, and the index used when a stored value lies outside them.
constexpr SInt16 kFamilyPatterns[3] = {131, 132, 133};
constexpr SInt16 kFamilyCount[3] = {24, 21, 15};
constexpr SInt16 kFamilyDefault[3] = {1, 11, 1};
// Each chooser's dialog ID and its slot in DialogPositionTable, read when the dialog opens and
// written back when it closes.
constexpr SInt16 kChooserDialog[3] = {181, 182, 183}, kChooserSlot[3] = {37, 39, 38};

// The current index of each family while a dialog is open.
struct FillState {
    // The 1-based index of each family: the pop-up's selected item and the pattern the preview
    // draws.
    SInt16 index[3];
    ControlRef popup[3];
};
// The preview user-item procs get only the dialog and the item, so they reach the open dialog's
// state here; each dialog saves the previous pointer and restores it when it closes.
FillState* gFill = nullptr;

// Builds one family's menu with kFamilyCount[kind] items; it is inserted as a hierarchical menu
// and must later be removed with DisposeFamilyMenu.
MenuRef MakeFamilyMenu(SInt16 kind) {
    MenuRef menu = NewMenu(kFamilyMenu[kind], reinterpret_cast<const UInt8*>(""));
    for (SInt16 i = 1; i <= kFamilyCount[kind]; ++i) {
        Str255 name;
        if (kind == 1) {
            char digits[8];
            // Family 1 is labelled by number in steps of 5: item 1 reads 0 and item 21 reads (21 -
            // 1) * 5 = 100.
            std::snprintf(digits, sizeof digits, "%d", (i - 1) * 5);
            CStrToPStr(name, sizeof name, digits);
        } else {
            // Families 0 and 2 take their item names from the string lists 131 and 132.
            GetIndString(name, kind == 0 ? 131 : 132, i);
        }
        AppendMenuItemText(menu, name);
    }
    InsertMenu(menu, hierMenu);
    return menu;
}

void DisposeFamilyMenu(SInt16 kind, MenuRef menu) {
    DeleteMenu(kFamilyMenu[kind]);
    DisposeMenu(menu);
}

// Fills the item's frame, inset by 1, with the family's pattern at its current index; if
// GetIndPattern fails the area is erased instead. Without an open dialog's state it draws nothing.
void DrawFamilyPreview(DialogRef dialog, SInt16 item, SInt16 kind) {
    if (gFill == nullptr) return;
    Rect r = FrameItemInside(dialog, item, 1);
    Pattern pattern{};
    if (GetIndPattern(&pattern, kFamilyPatterns[kind], gFill->index[kind]))
        FillRect(&r, &pattern);
    else
        EraseRect(&r);
}

// The one proc for all three previews of dialog 151: the item number picks the family.
void DrawAreaFillPreview(DialogRef dialog, DialogItemIndex item) {
    for (SInt16 kind = 0; kind < 3; ++kind)
        if (item == kPreviewItem[kind]) DrawFamilyPreview(dialog, item, kind);
}
// The chooser dialogs all use item 4 for the preview, so each family needs its own proc to know
// which pattern to draw.
void DrawFillPreview0(DialogRef dialog, DialogItemIndex item) {
    DrawFamilyPreview(dialog, item, 0);
}
void DrawFillPreview1(DialogRef dialog, DialogItemIndex item) {
    DrawFamilyPreview(dialog, item, 1);
}
void DrawFillPreview2(DialogRef dialog, DialogItemIndex item) {
    DrawFamilyPreview(dialog, item, 2);
}

// Requires gFill to be set; the chosen item is written straight into gFill->index[kind], which the
// preview reads.
void TrackFillPopup(DialogRef dialog, SInt16 kind) {
    TrackPopupItem(dialog, gFill->popup[kind], kFamilyMenu[kind], &gFill->index[kind], 0);
}

// Opens at the index of the stored value, or at the family default when the value is outside the
// family, and lets the pop-up change it while the preview follows.
Boolean ChooseFillPattern(SInt16 kind, SInt16* fillKind, Float64* fillValue, UserItemProcPtr preview) {
    DialogRef dialog = OpenModalDialog(kChooserDialog[kind], DialogPositionTable[kChooserSlot[kind]]);
    if (dialog == nullptr) return false;
    FillState state{};
    // For example, in family 2 a value of 7.4 opens at 7, and a value of 30, beyond its 15
    // patterns, opens at the default 1.
    state.index[kind] = FillIndexOf(kind, *fillValue);
    FillState* outer = gFill;
    gFill = &state;
    MenuRef menu = MakeFamilyMenu(kind);
    CreatePopupItem(dialog, kChooserPopup, kFamilyMenu[kind], &state.popup[kind], state.index[kind], 0);
    SetUserItemProc(dialog, kChooserPreview, preview);
    SInt16 item = 0;
    do {
        RunModalDialogStd(dialog, &item);
        if (item == kChooserPopup) {
            TrackFillPopup(dialog, kind);
            // The preview redraws with the new index on the next update.
            InvalItem(dialog, kChooserPreview);
        }
    } while (item != kOK && item != kCancel);
    // The dialog closes before gFill is restored and the menu is disposed, so no drawing of the
    // preview runs without its state.
    CloseModalDialog(dialog, &DialogPositionTable[kChooserSlot[kind]]);
    gFill = outer;
    DisposeFamilyMenu(kind, menu);
    // After Cancel, *fillKind and *fillValue are left unchanged.
    if (item != kOK) return false;
    *fillKind = kind;
    *fillValue = state.index[kind];
    return true;
}

} // namespace

SInt16 FillFamilyDefault(SInt16 kind) {
    // Any kind outside 0..2 gets 1.
    return kind >= 0 && kind <= 2 ? kFamilyDefault[kind] : 1;
}

SInt16 FillIndexOf(SInt16 kind, Float64 value) {
    if (kind < 0 || kind > 2) return 1;
    // NaN and infinities count as 0, which lies outside every family and so gives the default.
    Float64 rounded = std::isfinite(value) ? std::round(value) : 0;
    // Values round to the nearest whole number: in family 1, 20.6 gives 21, while 21.5 rounds to
    // 22, beyond 21 patterns, and gives the default 11.
    return rounded >= 1 && rounded <= kFamilyCount[kind] ? SInt16(rounded) : kFamilyDefault[kind];
}

Boolean AreaFillDialog(DocWindowRecord* doc, AreaRecord* area) {
    if (doc == nullptr || area == nullptr) return false;
    DialogRef dialog = OpenModalDialog(kAreaFillDialog, DialogPositionTable[kAreaFillPositionSlot]);
    if (dialog == nullptr) return false;
    // The hatch lies on the sheet: its spacing is shown in the display unit whatever the drawing's
    // scale, and a spacing left as shown keeps its value.
    const Float64 unit = DisplayUnitFactor(doc);
    SetItemUnitName(doc, dialog, kUnitItem);
    SetItemLength(doc, dialog, kSpacingItem, area->hatchSpacing / unit, 4);
    Str255 shownSpacing = {0};
    // The text is read back after formatting to 4 places, so typedSpacing can tell whether the
    // user edited it and keep the exact stored value if not.
    GetItemText(dialog, kSpacingItem, shownSpacing);
    auto typedSpacing = [&] {
        if (ItemTextUnchanged(dialog, kSpacingItem, shownSpacing)) return area->hatchSpacing;
        return GetItemFormula(dialog, kSpacingItem) * unit;
    };
    SetItemLength(doc, dialog, kAngleItem, area->hatchAngle, 4);
    SelectItemText(dialog, kSpacingItem);
    SetCheckBox(dialog, kCrossedItem, area->fillKind == kCrossHatchFill);
    // A pattern fill keeps its index in hatchSpacing: only the family of the area's own fill opens
    // at that index, and every other family, including all three for a hatch, opens at its
    // default.
    FillState state{};
    for (SInt16 kind = 0; kind < 3; ++kind)
        state.index[kind] =
            kind == area->fillKind ? FillIndexOf(kind, area->hatchSpacing) : kFamilyDefault[kind];
    FillState* outer = gFill;
    gFill = &state;
    MenuRef menus[3];
    for (SInt16 kind = 0; kind < 3; ++kind) {
        menus[kind] = MakeFamilyMenu(kind);
        CreatePopupItem(dialog, kPopupItem[kind], kFamilyMenu[kind], &state.popup[kind], state.index[kind],
                        0);
        SetUserItemProc(dialog, kPreviewItem[kind], DrawAreaFillPreview);
    }
    // Kinds 0 to 2 select radios 4 to 6 (kind 2 gives 3 + 1 + 2 = 6); the hatch kinds −1 and −2
    // and any other value select the hatch radio 3.
    SInt16 radio =
        area->fillKind >= 0 && area->fillKind <= 2 ? SInt16(kHatchRadio + 1 + area->fillKind) : kHatchRadio;
    SetRadioGroup(dialog, kHatchRadio, kLastRadio, radio);
    SInt16 item = 0;
    do {
        RunModalDialogStd(dialog, &item);
        // A hatch needs a spacing above 0: anything else is refused in place.
        if (item == kOK && radio == kHatchRadio && !(typedSpacing() > 0)) {
            SysBeep(1);
            SelectItemText(dialog, kSpacingItem);
            // Clearing the item keeps the loop running, so the dialog stays open.
            item = 0;
        } else if (item >= kHatchRadio && item <= kLastRadio) {
            radio = item;
            SetRadioGroup(dialog, kHatchRadio, kLastRadio, radio);
        } else if (item == kCrossedItem) {
            ToggleCheckBox(dialog, kCrossedItem);
        } else {
            for (SInt16 kind = 0; kind < 3; ++kind)
                if (item == kPopupItem[kind]) {
                    TrackFillPopup(dialog, kind);
                    InvalItem(dialog, kPreviewItem[kind]);
                }
        }
    } while (item != kOK && item != kCancel);
    // The new values are read before the dialog closes, since they come from its items; the area
    // itself is changed only after the dialog is closed.
    AreaRecord after = *area;
    if (item == kOK) {
        if (radio == kHatchRadio) {
            Float64 spacing = typedSpacing();
            Float64 angle = GetItemFormula(dialog, kAngleItem);
            after.hatchSpacing = spacing;
            // An angle formula that is not finite keeps the area's old angle.
            after.hatchAngle = std::isfinite(angle) ? angle : area->hatchAngle;
            after.fillKind = IsCheckBoxOn(dialog, kCrossedItem) ? kCrossHatchFill : kSingleHatchFill;
        } else {
            // Radio 5, for example, gives kind 1.
            SInt16 kind = SInt16(radio - kHatchRadio - 1);
            after.fillKind = kind;
            // The chosen pattern index is stored in hatchSpacing, the field FillIndexOf reads it
            // back from.
            after.hatchSpacing = state.index[kind];
        }
    }
    CloseModalDialog(dialog, &DialogPositionTable[kAreaFillPositionSlot]);
    gFill = outer;
    for (SInt16 kind = 0; kind < 3; ++kind)
        DisposeFamilyMenu(kind, menus[kind]);
    // The area is deselected after Cancel as well as after OK.
    area->selected = false;
    if (item == kOK) {
        BeginUndoStep(doc);
        // The new record replaces the old one in place but keeps its link to the next area, so the
        // list stays intact.
        const AreaRecord before = *area;
        *area = after;
        area->next = before.next;
        // Both states go into one undo step: first the area as now written, then a copy of it as
        // it was.
        RecordUndoArea(doc, area, true);
        AreaRecord copy = before;
        RecordUndoArea(doc, &copy, false);
        EndUndoStep(doc);
    }
    // The window is redrawn in every case, also after Cancel, because the area was deselected.
    RedrawWindow(doc);
    return item == kOK;
}

Boolean ChooseFillPattern0Dialog(SInt16* fillKind, void*, Float64* fillValue) {
    // The void* argument is ignored by each of the three choosers.
    return ChooseFillPattern(0, fillKind, fillValue, DrawFillPreview0);
}

Boolean ChooseFillPattern1Dialog(SInt16* fillKind, void*, Float64* fillValue) {
    return ChooseFillPattern(1, fillKind, fillValue, DrawFillPreview1);
}

Boolean ChooseFillPattern2Dialog(SInt16* fillKind, void*, Float64* fillValue) {
    return ChooseFillPattern(2, fillKind, fillValue, DrawFillPreview2);
}
