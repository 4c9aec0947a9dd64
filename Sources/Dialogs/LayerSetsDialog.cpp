// The layer-set dialog and the actions of the layer-set palette. The dialog edits the drawing's
// visibility and sets live; copies made at opening bring both back on Cancel.
#include "Dialogs/LayerSetsDialog.h"
#include "Dialogs/PaletteContents.h"

#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Model/NamedLists.h"
#include "Other/CursorsAndMouse.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/SharedUtilities.h"
#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Interface/WindowTitle.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr SInt16 kOK = 1, kCancel = 2, kAllOn = 3, kAllOff = 4, kRangeOn = 5, kRangeOff = 6, kFirst = 7,
                 kLast = 8, kStep = 9, kPopup = 10, kNameItem = 14, kNewSet = 15, kDeleteSet = 16,
                 kStoreSet = 18, kLayerNumberItem = 20;
// Indexes into the string list 5000: kNoSetText is the popup's no-set entry, and kLayerText is the
// label placed before the number of the layer under the mouse.
constexpr SInt16 kGeneralTexts = 5000, kNoSetText = 225, kLayerText = 101;
constexpr SInt16 kCrossCursor = 2;

// State of the running sets dialog. map is the layer map item's frame, and shownLayer is the layer
// whose number is drawn (-1 for none), so ShowLayerNumber only redraws on a change.
struct SetsState {
    DocWindowRecord* doc;
    MenuRef menu = nullptr;
    ControlRef popup = nullptr;
    Rect map{};
    SInt16 shownLayer = -1;
};
// Like gGrid, this is non-null only while LayerSetsDialog runs, and it points at that call's stack
// state.
SetsState* gSets = nullptr;

// The popup entry chosen, kept in the drawing. Entry 1 is the no-set text and entry 2 the
// separator, so set n is entry n + 2, which is why the code subtracts 2 to get a set number.
SInt16& Choice(DocWindowRecord* doc) {
    return doc->drawing->layerSetChoice;
}

// Bits run high bit first: layer 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
bool Bit(const UInt8* bits, SInt16 n) {
    return (bits[n >> 3] & (0x80 >> (n & 7))) != 0;
}

// 32 squares per row at a 4-pixel pitch. Each is 3 pixels wide, leaving a one-pixel line between
// them. Layer 33 is row 1, column 1: its top left is (map.top + 4, map.left + 4).
Rect LayerSquare(const Rect& map, SInt16 n) {
    SInt16 left = SInt16(map.left + 4 * (n % 32)), top = SInt16(map.top + 4 * (n / 32));
    return Rect{top, left, SInt16(top + 3), SInt16(left + 3)};
}

// The whole map, widened by one pixel at the top and left, is painted black, and then the squares
// of hidden layers are erased. Visible layers therefore show black and the gaps form lines.
void DrawLayerMap(DialogRef dialog, DialogItemIndex) {
    if (gSets == nullptr) return;
    SetPortToDialog(dialog);
    const Rect& m = gSets->map;
    Rect all{SInt16(m.top - 1), SInt16(m.left - 1), m.bottom, m.right};
    PenNormal();
    PaintRect(&all);
    for (SInt16 n = 0; n < kLayerCount; ++n)
        if (!IsLayerVisible(gSets->doc->layerVisible, n)) {
            Rect r = LayerSquare(m, n);
            EraseRect(&r);
        }
}

// Draws the layer label and number centred in its item, with the cross cursor while the mouse is
// over the map; -1 clears the item and brings back the arrow. Being called on every filter pass,
// it only draws when the layer changes.
void ShowLayerNumber(DialogRef dialog, SInt16 layer) {
    if (layer == gSets->shownLayer) return;
    SetPortToDialog(dialog);
    Rect r{};
    GetDItemRect(dialog, kLayerNumberItem, &r);
    EraseRect(&r);
    if (layer >= 0) {
        SetCursorById(kCrossCursor);
        TextFont(AppFontNumber());
        TextSize(9);
        Str255 text;
        GetIndString(text, kGeneralTexts, kLayerText);
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", layer);
        AppendCStr(text, sizeof text, digits);
        FontInfo info{};
        GetFontInfo(&info);
        MoveTo(SInt16((r.left + r.right - StringWidth(text)) / 2), SInt16(r.top + info.ascent));
        DrawString(text);
        TextFont(0);
        TextSize(12);
    } else {
        SetCursorById(kArrowCursorId);
    }
    gSets->shownLayer = layer;
}

// Recounts the sets, which also updates the settings' count. It keeps only the first entry and,
// when there are sets, appends the separator and one entry per set in list order, so entry n + 2
// is the set that LayerSetAt returns for n.
void RebuildLayerSetMenu(DocWindowRecord* doc) {
    CountLayerSets(doc);
    MenuRef menu = gSets->menu;
    if (SInt16 n = CountMenuItems(menu); n > 1) DeleteMenuItems(menu, 2, UInt32(n - 1));
    if (doc->drawing->layerSets == nullptr) return;
    // A Pascal string of length 1 holding "-".
    const UInt8 separator[2] = {1, '-'};
    AppendMenu(menu, separator);
    for (LayerSetRecord* s = doc->drawing->layerSets; s != nullptr; s = s->next) {
        // The name as it is: no character of it is read as a menu metacharacter.
        AppendMenuItemText(menu, s->name);
    }
}

// The maximum is raised before the value is set, so a newly added last entry is not clamped to the
// old item count.
void SyncPopup(DocWindowRecord* doc) {
    if (gSets->popup == nullptr) return;
    SetControlMaximum(gSets->popup, CountMenuItems(gSets->menu));
    SetControlValue(gSets->popup, Choice(doc));
}

bool ItemEmpty(DialogRef dialog, SInt16 item) {
    Str255 text;
    GetItemText(dialog, item, text);
    return text[0] == 0;
}

// Runs on every event: it updates the hovered layer's number and keeps the buttons in step with
// the fields. New needs a non-empty name that no set has, Delete a chosen set, and the range
// buttons all three range fields filled.
Boolean LayerSetFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    Boolean result = StandardDialogFilter(dialog, event, itemHit);
    if (gSets == nullptr) return result;
    DocWindowRecord* doc = gSets->doc;
    SetPortToDialog(dialog);
    Point mouse{};
    GetMouse(&mouse);
    ShowLayerNumber(dialog, LayerMapCellAt(gSets->map, mouse));
    Str255 name;
    GetItemText(dialog, kNameItem, name);
    // Only touches an item whose state differs, so the item is not re-enabled or re-disabled on
    // every event.
    auto enable = [&](SInt16 item, bool on) {
        if (IsItemEnabled(dialog, item) != on) EnableItem(dialog, item, on);
    };
    enable(kNewSet, name[0] != 0 && !LayerSetNameExists(doc, name));
    enable(kDeleteSet, Choice(doc) >= kFirstLayerSetEntry);
    bool range = !ItemEmpty(dialog, kFirst) && !ItemEmpty(dialog, kLast) && !ItemEmpty(dialog, kStep);
    enable(kRangeOn, range);
    enable(kRangeOff, range);
    return result;
}

void PressButton(DialogRef dialog, SInt16 item, bool pressed) {
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(dialog, item, &c) == noErr && c != nullptr) HiliteControl(c, pressed ? 1 : 0);
}

// All On and All Off set or clear every byte. A range is clamped into 0..kLayerCount - 1 with a
// step of at least 1, so the loop ends; first 10, last 20 and step 5 set 10, 15 and 20, and a
// first above last sets nothing.
void SetAllOrRange(DocWindowRecord* doc, DialogRef dialog, SInt16 item) {
    SInt32 first = 0, last = 0, step = 0;
    // A range that is no whole numbers changes nothing: "2.5" is not read as layer 2.
    if (item != kAllOn && item != kAllOff &&
        !(ReadWholeNumberField(dialog, kFirst, &first) && ReadWholeNumberField(dialog, kLast, &last) &&
          ReadWholeNumberField(dialog, kStep, &step)))
        return;
    PressButton(dialog, item, true);
    if (item == kAllOn || item == kAllOff) {
        std::memset(doc->layerVisible->bits, item == kAllOn ? 0xFF : 0x00, sizeof doc->layerVisible->bits);
    } else {
        first = std::clamp<SInt32>(first, 0, kLayerCount - 1);
        last = std::clamp<SInt32>(last, 0, kLayerCount - 1);
        step = std::clamp<SInt32>(step, 1, kLayerCount - 1);
        for (SInt32 n = first; n <= last; n += step)
            SetLayerVisible(doc->layerVisible, SInt16(n), item == kRangeOn);
    }
    // Shows the button as pressed for 20 ticks, about a third of a second, before releasing it.
    UInt32 ticks = 0;
    Delay(20, &ticks);
    PressButton(dialog, item, false);
    InvalItem(dialog, kLayerMapItem);
    MarkDocumentDirty(doc);
}

// Drag painting: the square first clicked decides the action, where a hidden layer shows and a
// visible one hides. Every square the mouse passes over while the button is down is then given
// that state, and its square is inverted alone.
void PaintOnMap(DocWindowRecord* doc, DialogRef dialog) {
    SetPortToDialog(dialog);
    Point mouse{};
    GetMouse(&mouse);
    SInt16 start = LayerMapCellAt(gSets->map, mouse);
    if (start < 0) return;
    const bool paint = !IsLayerVisible(doc->layerVisible, start);
    // The first pass runs even if the button is already up, so a plain click changes the clicked
    // square.
    for (bool first = true; first || StillDown(); first = false) {
        GetMouse(&mouse);
        SInt16 layer = LayerMapCellAt(gSets->map, mouse);
        ShowLayerNumber(dialog, layer);
        // Squares already in the wanted state are skipped so their inversion is not undone.
        if (layer < 0 || IsLayerVisible(doc->layerVisible, layer) == paint) continue;
        SetLayerVisible(doc->layerVisible, layer, paint);
        Rect r = LayerSquare(gSets->map, layer);
        InvertRect(&r);
    }
}

// The set's bits replace the visibility, and with withName its name fills the name field;
// redrawing the map is left to the caller.
void ShowLayerSet(DocWindowRecord* doc, DialogRef dialog, SInt16 n, bool withName) {
    LayerSetRecord* set = LayerSetAt(doc, n);
    if (set == nullptr) return;
    std::memcpy(doc->layerVisible->bits, set->layers, sizeof set->layers);
    if (withName) {
        SetItemText(dialog, kNameItem, set->name);
        SelectItemText(dialog, kNameItem);
    }
}

void FreeSets(LayerSetRecord* s) {
    while (s != nullptr) {
        // next is read before the record is disposed of.
        LayerSetRecord* next = s->next;
        DisposeLayerSetRecord(&s);
        s = next;
    }
}

// A copy of the list in its order; false (with nothing left over) when memory runs out.
bool CopySets(const LayerSetRecord* from, LayerSetRecord** out) {
    *out = nullptr;
    // tail always addresses the link that the next copy goes into, so the copy keeps the list's
    // order.
    LayerSetRecord** tail = out;
    for (; from != nullptr; from = from->next) {
        LayerSetRecord* copy = NewLayerSetRecord();
        if (copy == nullptr) {
            FreeSets(*out);
            *out = nullptr;
            return false;
        }
        std::memcpy(copy->name, from->name, sizeof copy->name);
        std::memcpy(copy->layers, from->layers, sizeof copy->layers);
        *tail = copy;
        tail = &copy->next;
    }
    return true;
}

} // namespace

// Hooks the dialog calls through: one after it closes to refresh the palette's set list, and one
// at opening to get the palette's selected row.
LayerSetListHook gLayerSetListChanged = RefreshLayerSetList;
LayerSetSelectionHook gLayerSetPaletteSelection = LayerSetPaletteSelection;

// Sets are numbered from 1. A number below 1 or past the end gives null.
LayerSetRecord* LayerSetAt(DocWindowRecord* doc, SInt16 n) {
    if (n < 1) return nullptr;
    LayerSetRecord* s = doc->drawing->layerSets;
    for (; s != nullptr && n > 1; --n)
        s = s->next;
    return s;
}

// Besides returning the count, stores it in the drawing's settings.
SInt16 CountLayerSets(DocWindowRecord* doc) {
    SInt16 n = 0;
    for (LayerSetRecord* s = doc->drawing->layerSets; s != nullptr; s = s->next)
        ++n;
    doc->settings->layerSetCount = n;
    return n;
}

// Returns 0 when no record can be had. Otherwise the set, now owned by the list, is inserted in
// name order and its 1-based position is returned, which the dialog turns into popup entry
// position + 2.
SInt16 NewLayerSetFromVisibility(DocWindowRecord* doc, ConstStr255Param name) {
    LayerSetRecord* set = NewLayerSetRecord();
    if (set == nullptr) return 0;
    AssignStr255(set->name, name);
    std::memcpy(set->layers, doc->layerVisible->bits, sizeof set->layers);
    return InsertNameSorted(&doc->drawing->layerSets, set, EqualNames::behindFirst);
}

// Walks the address of each link, so removing the first set also updates the list head. A number
// below 1 or past the end leaves the list unchanged.
void DeleteLayerSet(DocWindowRecord* doc, SInt16 n) {
    LayerSetRecord** slot = &doc->drawing->layerSets;
    for (; *slot != nullptr && n > 1; --n)
        slot = &(*slot)->next;
    if (*slot == nullptr || n != 1) return;
    LayerSetRecord* set = *slot;
    *slot = set->next;
    DisposeLayerSetRecord(&set);
}

// Replaces the set's layers with the current visibility; its name stays.
void StoreLayerSet(DocWindowRecord* doc, SInt16 n) {
    if (LayerSetRecord* set = LayerSetAt(doc, n))
        std::memcpy(set->layers, doc->layerVisible->bits, sizeof set->layers);
}

void ApplyLayerSet(DocWindowRecord* doc, SInt16 n) {
    LayerSetRecord* set = LayerSetAt(doc, n);
    if (set == nullptr) return;
    std::memcpy(doc->layerVisible->bits, set->layers, sizeof set->layers);
    InvalidateDocWindow(doc);
}

Boolean LayerSetNameExists(DocWindowRecord* doc, ConstStr255Param name) {
    for (LayerSetRecord* s = doc->drawing->layerSets; s != nullptr; s = s->next)
        if (EqualPStr(s->name, name)) return true;
    return false;
}

// 4-pixel cells, 32 per row, over a 128 x 128 map, which gives 1024 layers. The point (9, 5) from
// the map's corner is column 2, row 1, so layer 34; a gap pixel counts for the square before it.
SInt16 LayerMapCellAt(const Rect& map, Point local) {
    SInt32 x = local.h - map.left, y = local.v - map.top;
    if (x < 0 || y < 0 || x >= 128 || y >= 128) return -1;
    return SInt16(x / 4 + 32 * (y / 4));
}

// Copies the set layer by layer and then forces the current layer visible, which ApplyLayerSet
// does not.
void ChooseLayerSet(DocWindowRecord* doc, const LayerSetRecord* set) {
    if (doc == nullptr || set == nullptr) return;
    for (SInt16 n = 0; n < kLayerCount; ++n)
        SetLayerVisible(doc->layerVisible, n, Bit(set->layers, n));
    SetLayerVisible(doc->layerVisible, doc->settings->currentLayer, true);
    InvalidateDocWindow(doc);
}

void ShowAllLayers(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    std::memset(doc->layerVisible->bits, 0xFF, sizeof doc->layerVisible->bits);
    InvalidateDocWindow(doc);
}

void ShowOnlyCurrentLayer(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    std::memset(doc->layerVisible->bits, 0, sizeof doc->layerVisible->bits);
    SetLayerVisible(doc->layerVisible, doc->settings->currentLayer, true);
    InvalidateDocWindow(doc);
}

// Visibility and the set list are copied first, because the dialog edits both live and Cancel must
// restore them.
void LayerSetsDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    const LayerVisibilitySet savedBits = *doc->layerVisible;
    LayerSetRecord* savedSets = nullptr;
    const bool copied = CopySets(doc->drawing->layerSets, &savedSets);
    DialogRef dialog = OpenModalDialog(kLayerSetsDialog, DialogPositionTable[kLayerSetsPositionSlot]);
    if (dialog == nullptr) {
        FreeSets(savedSets);
        return;
    }
    SetWindowRefConPtr(GetDialogWindow(dialog), doc);
    // Without a copy of the sets nothing could be restored, so Cancel is disabled.
    if (!copied) EnableItem(dialog, kCancel, false);
    SetsState state{doc};
    SetsState* outer = gSets;
    gSets = &state;
    Str255 text;
    state.menu = NewMenu(kLayerSetMenu, reinterpret_cast<const UInt8*>(""));
    // Inserted as a hierarchical menu so the popup control can use it without it entering the menu
    // bar.
    InsertMenu(state.menu, hierMenu);
    GetIndString(text, kGeneralTexts, kNoSetText);
    AppendMenuItemText(state.menu, text);
    GetDItemRect(dialog, kLayerMapItem, &state.map);
    SetUserItemProc(dialog, kLayerMapItem, DrawLayerMap);
    RebuildLayerSetMenu(doc);
    Choice(doc) = kNoLayerSet;
    // The palette's selected row is 0-based, so row + 1 is the set it names; when that set exists,
    // it becomes the chosen entry.
    if (SInt16 row = gLayerSetPaletteSelection(); row >= 0 && LayerSetAt(doc, SInt16(row + 1)) != nullptr)
        Choice(doc) = SInt16(row + kFirstLayerSetEntry);
    NewPopupButton(dialog, kPopup, kLayerSetMenu, 0, 0, Choice(doc), &state.popup);
    // The name field shows the chosen set's name; with no set chosen, Choice(doc) - 2 is below 1
    // and LayerSetAt gives null.
    if (LayerSetRecord* set = LayerSetAt(doc, SInt16(Choice(doc) - 2)))
        SetItemText(dialog, kNameItem, set->name);
    SelectItemText(dialog, kNameItem);
    SInt16 item = 0;
    for (;;) {
        RunModalDialog(dialog, &item, LayerSetFilter);
        if (item == kOK || item == kCancel) break;
        // The set number is taken from the entry chosen before this item's action runs.
        SInt16 chosenSet = SInt16(Choice(doc) - 2);
        switch (item) {
        case kAllOn:
        case kAllOff:
        case kRangeOn:
        case kRangeOff:
            SetAllOrRange(doc, dialog, item);
            break;
        case kPopup:
            // Choosing the no-set entry leaves the visibility as it is; choosing a set loads its
            // layers and name.
            if (TrackPopupButton(dialog, state.popup, kLayerSetMenu, &Choice(doc)) &&
                Choice(doc) >= kFirstLayerSetEntry) {
                ShowLayerSet(doc, dialog, SInt16(Choice(doc) - 2), true);
                InvalItem(dialog, kLayerMapItem);
            }
            break;
        case kNewSet:
            GetItemText(dialog, kNameItem, text);
            if (text[0] != 0 && !LayerSetNameExists(doc, text)) {
                // The position comes from the name-sorted insert, so the popup's entry is found
                // from it rather than from the set count.
                if (SInt16 position = NewLayerSetFromVisibility(doc, text); position > 0) {
                    RebuildLayerSetMenu(doc);
                    Choice(doc) = SInt16(position + 2);
                    SyncPopup(doc);
                }
                MarkDocumentDirty(doc);
            }
            break;
        case kDeleteSet:
            if (chosenSet >= 1) {
                DeleteLayerSet(doc, chosenSet);
                RebuildLayerSetMenu(doc);
                Choice(doc) = kNoLayerSet;
                SyncPopup(doc);
                MarkDocumentDirty(doc);
            }
            break;
        case kLayerMapItem:
            PaintOnMap(doc, dialog);
            break;
        case kStoreSet:
            if (chosenSet >= 1) {
                StoreLayerSet(doc, chosenSet);
                MarkDocumentDirty(doc);
            }
            break;
        default:
            break;
        }
    }
    CloseModalDialog(dialog, &DialogPositionTable[kLayerSetsPositionSlot]);
    gSets = outer;
    // The chosen set is applied on OK and on Cancel alike; on Cancel the restore below then
    // overwrites those bits with the saved ones.
    if (Choice(doc) >= kFirstLayerSetEntry) ApplyLayerSet(doc, SInt16(Choice(doc) - 2));
    if (copied && item == kCancel) {
        *doc->layerVisible = savedBits;
        FreeSets(doc->drawing->layerSets);
        doc->drawing->layerSets = savedSets;
        // The entry chosen belonged to the edited list.
        Choice(doc) = kNoLayerSet;
    } else {
        FreeSets(savedSets);
    }
    // Recounts after a possible list swap so the settings' count matches the list that stays.
    CountLayerSets(doc);
    // The menu is removed from the menu list before it is disposed of.
    DeleteMenu(kLayerSetMenu);
    DisposeMenu(state.menu);
    InvalidateDocWindow(doc);
    gLayerSetListChanged(doc);
    // The current layer is forced visible last, after any restore or applied set.
    SetLayerVisible(doc->layerVisible, doc->settings->currentLayer, true);
}
