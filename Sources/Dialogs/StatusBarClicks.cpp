// The status bar's boxes: each click at the stored mouse point finds its box, opens that box's pop-up
// beside the window's bottom edge and sets what was chosen.
#include "Dialogs/StatusBarClicks.h"

#include "Dialogs/AttributePresets.h"
#include "Model/NewDocument.h"
#include "Model/UsedNumbers.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/Events.h"
#include "Platform/NumberText.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Interface/PendingEvent.h"
#include "Tools/StatusArea.h"
#include "Tools/AttributeTools.h"
#include "Tools/CommandField.h"
#include "Dialogs/CriteriaTableDialog.h"
#include "Model/SelectionCriteria.h"
#include "Tools/PendingValues.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cmath>

namespace {

// Resource ID of the scale pop-up menu, loaded with GetMenuHandle in ScalePopUp.
constexpr SInt16 kScaleMenuId = 136;
// Items 1 to kPresetScaleItems are the preset scales and kOtherScaleItem starts typing a scale;
// any other item, such as 34, changes nothing.
constexpr SInt16 kOtherScaleItem = 35;
constexpr SInt16 kPresetScaleItems = 33;
// Pending commands started from the width box and from the scale pop-up's other item; the command
// field then shows the current value.
constexpr SInt16 kWidthCommand = 150;
constexpr SInt16 kScaleCommand = 158;
// Index passed to ShowErrorStr128 when no layer is in use, which would leave the layer pop-up
// empty.
constexpr SInt16 kNoLayerInUse = 177;
// Indices into kGeneralTextList for the titles of the edit, delete and new table commands, in that
// menu order.
constexpr SInt16 kCriteriaItems[] = {262, 263, 264};
// Resource IDs of the two submenus; PickModeMenu also compares them with the high word of
// PopUpMenuSelect's result to tell which menu an item came from.
constexpr SInt16 kEditTableMenu = 200, kDeleteTableMenu = 201;
// "STR#" 201: delete the selection table "#"?
constexpr SInt16 kDeleteTableQuestion = 11;
// A hidden layer's mark in the layer pop-up: the bullet of Mac Roman.
constexpr unsigned char kHiddenLayerMark = 0xA5;

// The window's left and bottom edges in global coordinates: the pop-ups are placed from them.
struct Edges {
    // Global pixel coordinates: pop-ups subtract their heights from bottom and add their box
    // offsets to left.
    SInt16 left, bottom;
};

// The port is switched to the window only because LocalToGlobal converts in the current port; the
// caller's port is restored before returning.
Edges WindowEdges(DocWindowRecord* doc) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    Rect port;
    GetWindowPortBounds(doc->window, &port);
    // Point lists v before h, so this is the port's bottom-left corner.
    Point corner{port.bottom, port.left};
    LocalToGlobal(&corner);
    SetPort(saved);
    return {corner.h, corner.v};
}

// The item chosen, 0 for none.
SInt16 PopUp(MenuRef menu, SInt16 h, SInt16 v, SInt16 current) {
    // PopUpMenuSelect takes the top before the left, and a menu placed above the screen's top is
    // pulled down to 0. Its result holds the menu ID in the high word and the item in the low
    // word.
    SInt32 chosen = PopUpMenuSelect(menu, SInt16(std::max<SInt16>(v, 0)), h, current);
    return chosen == 0 ? SInt16(0) : SInt16(chosen & 0xFFFF);
}

// Empties a menu so it can be rebuilt from the current document on each click.
void ClearItems(MenuRef menu) {
    DeleteMenuItems(menu, 1, UInt32(CountMenuItems(menu)));
}

// The items are rebuilt from the document's eight pen widths on each click, so they show widths
// changed since the last one.
bool PenPopUp(DocWindowRecord* doc, Edges e) {
    MenuRef menu = GetMenuHandle(kPenMenu);
    if (menu == nullptr) return false;
    DocSettings* s = doc->settings;
    ClearItems(menu);
    for (SInt16 pen = 1; pen <= 8; ++pen) {
        Str255 text, width;
        NumToString(pen, text);
        // Each item reads as the pen number, then its width in brackets, as FormatReal writes it.
        AppendPStr(text, sizeof(Str255), reinterpret_cast<const UInt8*>("\x02 ["));
        FormatReal(s->penWidths[pen - 1], 2, width);
        AppendPStr(text, sizeof(Str255), width);
        AppendChar(text, sizeof(Str255), ']');
        AppendMenuItemText(menu, text);
    }
    // A stored pen outside 1..8 still checks an item, the nearest end; the check is removed after
    // the pop-up, so the shared menu stays unmarked.
    const SInt16 current = SInt16(std::clamp<SInt16>(s->currentPen, 1, 8));
    CheckMenuItem(menu, current, true);
    SInt16 item = PopUp(menu, e.left, SInt16(e.bottom - 144), current);
    CheckMenuItem(menu, current, false);
    if (item < 1 || item > 8) return false;
    s->currentPen = item;
    const Float64 width = s->penWidths[item - 1];
    // The width is also kept in hundredths, rounded and clamped to 0..32767: 0.35 becomes 35, and
    // a non-finite width becomes 0.
    s->currentPenWidth100 =
        std::isfinite(width) ? SInt16(std::clamp(std::lround(width * 100.0), 0L, 32767L)) : 0;
    // Passes the chosen pen on as attribute 0; the line type box passes attribute 1 the same way.
    OfferAttributeValue(doc, 0, item, nullptr);
    return true;
}

bool LineTypePopUp(DocWindowRecord* doc, Edges e) {
    MenuRef menu = GetMenuHandle(kLineTypeMenu);
    if (menu == nullptr) return false;
    DocSettings* s = doc->settings;
    const SInt16 current = s->currentLineType;
    CheckMenuItem(menu, current, true);
    // The menu opens 20 pixels left of the stored mouse position; a current type of 0 or less
    // still opens it at item 1.
    SInt16 item = PopUp(menu, SInt16(doc->drawing->layout.mouseH - 20 + e.left), SInt16(e.bottom - 124),
                        std::max<SInt16>(current, 1));
    CheckMenuItem(menu, current, false);
    // The upper bound comes from the menu itself, so the number of line types is whatever the
    // resource holds.
    if (item < 1 || item > CountMenuItems(menu)) return false;
    s->currentLineType = item;
    OfferAttributeValue(doc, 1, item, nullptr);
    return true;
}

void LayerPopUp(DocWindowRecord* doc, Boolean option, Edges e) {
    // A temporary menu with an empty title; BuildLayerPopUp fills it, and layers maps each item,
    // counted from 1, to its layer number.
    MenuRef menu = NewMenu(kLayerPopUpMenu, reinterpret_cast<const UInt8*>("\x00"));
    SInt16 layers[kLayerCount];
    SInt16 count = BuildLayerPopUp(doc, menu, layers);
    if (count == 0) {
        DisposeMenu(menu);
        ShowErrorStr128(kNoLayerInUse);
        return;
    }
    // Item 1 stays preselected when the current layer is not among the used ones.
    SInt16 current = 1;
    for (SInt16 i = 0; i < count; ++i)
        if (layers[i] == doc->settings->currentLayer) current = SInt16(i + 1);
    // Inserted as a hierarchical menu only for PopUpMenuSelect, then removed and disposed however
    // the pop-up ended.
    InsertMenu(menu, hierMenu);
    SInt16 item = PopUp(menu, SInt16(e.left + 74),
                        SInt16(e.bottom - doc->drawing->layout.bottomRowHeight + 1), current);
    DeleteMenu(kLayerPopUpMenu);
    DisposeMenu(menu);
    // layers[0] is the lowest used layer, since BuildLayerPopUp walks the layers upward.
    if (item >= 1 && item <= count) ChooseLayerFromPopUp(doc, layers[item - 1], option, layers[0]);
    // The status area is redrawn and any pending command ended even when nothing was chosen.
    DrawWindowStatusArea(doc);
    EndPendingCommand(doc);
}

bool ScalePopUp(DocWindowRecord* doc, Edges e) {
    MenuRef menu = GetMenuHandle(kScaleMenuId);
    if (menu == nullptr) return false;
    DocSettings* s = doc->settings;
    // Without an exact match among the presets the other item is checked; with duplicates the last
    // match wins.
    SInt16 current = kOtherScaleItem;
    for (SInt16 i = 1; i <= kPresetScaleItems; ++i)
        if (doc->drawing->layout.presetScales[i - 1] == s->drawingScale) current = i;
    CheckMenuItem(menu, current, true);
    SInt16 item = PopUp(menu, SInt16(e.left + 136), SInt16(e.bottom - 320), current);
    CheckMenuItem(menu, current, false);
    // The typed path returns false: the scale is not set yet, so there is nothing to redraw.
    if (item == kOtherScaleItem) {
        StartPendingCommand(doc, kScaleCommand);
        CommandFieldSetNumber(doc, TypedDrawingScale(doc));
        return false;
    }
    if (item < 1 || item > kPresetScaleItems) return false;
    const Float64 scale = doc->drawing->layout.presetScales[item - 1];
    // A preset that is zero, negative, NaN or infinite is not taken.
    if (!(scale > 0.0) || !std::isfinite(scale)) return false;
    s->drawingScale = scale;
    // The grid's spacing follows the scale; the grid is not drawn in XOR, so the window is redrawn.
    if (s->gridVisible) RequestRedraw(doc);
    return true;
}

bool PresetPopUp(DocWindowRecord* doc, Edges e) {
    // Two walks of the same list: the first only counts, so an empty list opens no menu, and the
    // count sets the placement.
    SInt16 count = 0;
    for (AttributePreset* p = doc->drawing->attributePresets; p != nullptr; p = p->next)
        ++count;
    if (count == 0) return false;
    MenuRef menu = NewMenu(kPresetPopUpMenu, reinterpret_cast<const UInt8*>("\x00"));
    for (AttributePreset* p = doc->drawing->attributePresets; p != nullptr; p = p->next)
        AppendMenuItemText(menu, p->name);
    InsertMenu(menu, hierMenu);
    // The menu top rises 16 pixels per item plus one, so three presets open it 64 pixels above the
    // bottom edge; no item is preselected.
    SInt16 item = PopUp(menu, SInt16(e.left + 201), SInt16(e.bottom - 16 * (count + 1)), 0);
    DeleteMenu(kPresetPopUpMenu);
    DisposeMenu(menu);
    if (item < 1 || item > count) return false;
    // Walks to the chosen item's preset, item 1 being the list head.
    AttributePreset* p = doc->drawing->attributePresets;
    for (SInt16 i = 1; i < item; ++i)
        p = p->next;
    ApplyPresetFromStatusBar(doc, p);
    return true;
}

// The pick modes with, after them, the drawing's selection tables and the three table commands:
// edit and delete name their table in a submenu, the last makes a new table.
void PickModeMenu(DocWindowRecord* doc, Edges e) {
    MenuRef menu = GetMenuHandle(kPickModeMenu);
    if (menu == nullptr) return;
    // The menu's own items end here; everything appended below is removed after the pop-up.
    const SInt16 own = CountMenuItems(menu);
    const SInt16 tables = CountNamedTables(doc);
    // The submenus are read on each click and disposed at the end, so their items list the
    // drawing's current tables.
    MenuRef edit = GetMenu(kEditTableMenu);
    MenuRef remove = GetMenu(kDeleteTableMenu);
    if (edit != nullptr) InsertMenu(edit, hierMenu);
    if (remove != nullptr) InsertMenu(remove, hierMenu);
    for (NamedTableRecord* t = doc->drawing->criteriaTables; t != nullptr; t = t->next) {
        // A separator goes before the first table only, so a drawing without tables has none
        // there.
        if (t == doc->drawing->criteriaTables) AppendMenu(menu, reinterpret_cast<const UInt8*>("\x02(-"));
        AppendMenuItemText(menu, t->name);
        if (edit != nullptr) AppendMenuItemText(edit, t->name);
        if (remove != nullptr) AppendMenuItemText(remove, t->name);
    }
    // With 4 own items and 2 tables: separator at 5, tables at 6 and 7, separator at 8, commands
    // at 9 to 11, so firstTable is 6 and firstCommand is 9; firstCommand is counted before the
    // second separator is appended, hence the +2.
    const SInt16 firstTable = SInt16(own + 2);
    const SInt16 firstCommand = SInt16(CountMenuItems(menu) + 2);
    AppendMenu(menu, reinterpret_cast<const UInt8*>("\x02(-"));
    const bool output = doc->drawing->output.outputContext != nullptr;
    SInt16 i = 0;
    for (SInt16 text : kCriteriaItems) {
        Str255 title;
        GetIndString(title, kGeneralTextList, text);
        AppendMenuItemText(menu, title);
        const MenuItemIndex at = MenuItemIndex(CountMenuItems(menu));
        // Edit and delete get a submenu only when a table exists and are disabled otherwise; all
        // three are disabled while an output context exists.
        if (i < 2 && tables > 0)
            SetMenuItemHierarchicalID(menu, SInt16(at), i == 0 ? kEditTableMenu : kDeleteTableMenu);
        if (output || (i < 2 && tables == 0)) DisableMenuItem(menu, at);
        ++i;
    }
    const SInt16 filter = doc->drawing->toolInput.pickFilter;
    // A filter below kFirstTableFilter is a pick mode one item after its number; table filters map
    // onto table items, so kFirstTableFilter + 1 checks firstTable + 1.
    const SInt16 current =
        filter >= kFirstTableFilter ? SInt16(firstTable + filter - kFirstTableFilter) : SInt16(filter + 1);
    CheckMenuItem(menu, current, true);
    // Called directly rather than through PopUp, because the menu ID in the high word tells a
    // submenu choice from a main one.
    const SInt32 chosen = PopUpMenuSelect(menu, SInt16(std::max<SInt16>(SInt16(e.bottom - 176), 0)),
                                          SInt16(e.left + 215), current);
    CheckMenuItem(menu, current, false);
    // The submenu links are cut before the appended items go, so the shared menu carries none into
    // the next click.
    for (SInt16 k = 0; k < 2; ++k)
        SetMenuItemHierarchicalID(menu, SInt16(firstCommand + k), 0);
    DeleteMenuItems(menu, MenuItemIndex(own + 1), UInt32(CountMenuItems(menu) - own));
    for (MenuRef sub : {edit, remove})
        if (sub != nullptr) {
            DeleteMenu(GetMenuID(sub));
            DisposeMenu(sub);
        }
    const SInt16 chosenMenu = SInt16(chosen >> 16), item = SInt16(chosen & 0xFFFF);
    if (chosen == 0 || item < 1) return;
    // A submenu item's number is its table's position in the list, since they were appended in
    // list order.
    if (chosenMenu == kEditTableMenu) {
        SelectByCriteriaDialog(doc, GetNamedTable(doc, item));
        DrawWindowStatusArea(doc);
        return;
    }
    if (chosenMenu == kDeleteTableMenu) {
        if (NamedTableRecord* t = GetNamedTable(doc, item);
            t != nullptr && AskConfirm(kDeleteTableQuestion, t->name, reinterpret_cast<const UInt8*>(""))) {
            DeleteNamedTable(doc, t);
            DrawWindowStatusArea(doc);
        }
        return;
    }
    // The new table command opens the criteria dialog without a table.
    if (item == firstCommand + 2) {
        SelectByCriteriaDialog(doc, nullptr);
        DrawWindowStatusArea(doc);
        return;
    }
    // Separators and the edit and delete items, chosen on their own, select no mode.
    if (item >= firstCommand - 1 || item == own + 1) return;
    // The inverse of the check mapping: in the example above item 7 gives kFirstTableFilter + 1,
    // and item 3 gives mode 2.
    const SInt16 mode = item >= firstTable ? SInt16(kFirstTableFilter + item - firstTable) : SInt16(item - 1);
    if (mode == filter) return;
    // The mode is stored twice: through SetPickFilter and directly as pickMode.
    SetPickFilter(doc, mode);
    doc->drawing->toolInput.pickMode = UInt16(mode);
    DrawWindowStatusArea(doc);
}

// Menu 140 is none of the menus the bar keeps: it is read for the pop-up and disposed after it.
bool LineEndPopUp(DocWindowRecord*, UInt16* mark, SInt16 h, Edges e) {
    // Loaded on each click; h is the box's left offset, so the menu opens over that box.
    MenuRef menu = GetMenu(kLineEndMenu);
    if (menu == nullptr) return false;
    InsertMenu(menu, hierMenu);
    // The stored mark counts from 0, the menu items from 1.
    const SInt16 current = SInt16(*mark + 1);
    CheckMenuItem(menu, current, true);
    SInt16 item = PopUp(menu, SInt16(e.left + h), SInt16(e.bottom - 142), current);
    DeleteMenu(kLineEndMenu);
    DisposeMenu(menu);
    // Choosing the mark already set reports no change, so nothing is redrawn.
    if (item < 1 || item == current) return false;
    *mark = UInt16(item - 1);
    return true;
}

void Redraw(DocWindowRecord* doc) {
    // Each box whose choice changed an attribute redraws the bar and clears the preset list's
    // selection.
    DrawWindowStatusArea(doc);
    DeselectPresetList();
}

} // namespace

// Fills menu with one item per used layer in ascending order and layers with their numbers, so
// layers needs room for kLayerCount entries; returns the item count, 0 when no layer is used.
SInt16 BuildLayerPopUp(DocWindowRecord* doc, MenuRef menu, SInt16* layers) {
    ClearItems(menu);
    LayerVisibilitySet used{};
    SInt32 count = 0;
    CollectUsedLayers(doc, &count, &used);
    if (count == 0) return 0;
    const SInt16 current = doc->settings->currentLayer;
    SInt16 n = 0;
    for (SInt16 layer = 0; layer < kLayerCount; ++layer) {
        // One bit per layer, highest bit first in each byte: layer 10 is bit 0x20 of byte 1.
        if ((used.bits[layer >> 3] & (0x80 >> (layer & 7))) == 0) continue;
        Str255 text;
        NumToString(layer, text);
        // An item reads as the number, " - " and, when names exist, the layer's name.
        AppendPStr(text, sizeof(Str255), reinterpret_cast<const UInt8*>("\x03 - "));
        if (doc->layerNames != nullptr) AppendPStr(text, sizeof(Str255), doc->layerNames->names[layer]);
        AppendMenuItemText(menu, text);
        layers[n++] = layer;
        // n is already the new item's number from 1; the current layer gets the check mark even
        // when hidden, and other hidden layers get the bullet.
        if (layer == current)
            SetItemMark(menu, n, checkMark);
        else if (doc->layerVisible != nullptr && !IsLayerVisible(doc->layerVisible, layer))
            SetItemMark(menu, n, kHiddenLayerMark);
    }
    return n;
}

// Always makes the layer current. With option a visible layer is hidden, without it a hidden one
// is shown; the other two cases only change the current layer, and without a visibility set
// nothing else happens.
void ChooseLayerFromPopUp(DocWindowRecord* doc, SInt16 layer, Boolean option, SInt16 lowestUsed) {
    DocSettings* s = doc->settings;
    s->currentLayer = layer;
    if (doc->layerVisible == nullptr) return;
    const bool visible = IsLayerVisible(doc->layerVisible, layer);
    if (option && visible) {
        SetLayerVisible(doc->layerVisible, layer, false);
        // New elements must not go onto the layer just hidden: the lowest used layer still shown
        // takes its place, or the lowest used one when every used layer is hidden.
        SInt16 next = lowestUsed;
        LayerVisibilitySet used{};
        SInt32 count = 0;
        CollectUsedLayers(doc, &count, &used);
        // The layer just hidden is skipped here, as it no longer counts as visible.
        for (SInt16 l = 0; l < kLayerCount; ++l)
            if ((used.bits[l >> 3] & (0x80 >> (l & 7))) != 0 && IsLayerVisible(doc->layerVisible, l)) {
                next = l;
                break;
            }
        s->currentLayer = next;
        // A visibility change redraws the whole window, not only the bar.
        InvalidateDocWindow(doc);
    } else if (!option && !visible) {
        SetLayerVisible(doc->layerVisible, layer, true);
        InvalidateDocWindow(doc);
    }
}

// Finds the box under the stored mouse point by its horizontal pixel range in the bottom row, the
// first matching range winning. Returns true only for the two boxes that leave their action to the
// caller through MenuCommandGlobals.param; every other box acts here and returns false.
Boolean StatusBarPopup(DocWindowRecord* doc, Boolean option) {
    // Set before any check, so even a call without a window leaves the pending kind set.
    MenuCommandGlobals.kind = kPendingStatusAction;
    if (doc == nullptr || doc->window == nullptr) return false;
    Rect port;
    GetWindowPortBounds(doc->window, &port);
    const SInt16 bottom = SInt16(port.bottom - port.top);
    // The row runs from bottomRowHeight - 1 pixels above the port's bottom down to its last pixel
    // row.
    const SInt16 top = SInt16(bottom - doc->drawing->layout.bottomRowHeight + 1), last = SInt16(bottom - 1);
    auto in = [&](SInt16 from, SInt16 to) { return StoredMouseInRect(doc, from, top, to, last) != 0; };
    DocSettings* s = doc->settings;
    const bool output = doc->drawing->output.outputContext != nullptr;
    const Edges e = WindowEdges(doc);
    if (in(1, 19)) {
        // The pen pop-up opens only in pen mode 1; the width box types a width only in pen mode 0.
        if (s->penMode == 1 && PenPopUp(doc, e)) Redraw(doc);
    } else if (in(20, 46)) {
        if (s->penMode == 0) {
            StartPendingCommand(doc, kWidthCommand);
            // The width comes back from hundredths: 35 shows as 0.35.
            CommandFieldSetNumber(doc, s->currentPenWidth100 / 100.0);
        }
    } else if (in(47, 73)) {
        if (LineTypePopUp(doc, e)) Redraw(doc);
    } else if (in(74, 201) && output) {
        // Layer, key and scale stay as they are while the drawing is being printed.
    } else if (in(74, 85)) {
        LayerPopUp(doc, option, e);
    } else if (in(86, 108)) {
        // Params 2 and 3 tell the caller which box was hit; the second also clears the preset
        // list's selection first.
        MenuCommandGlobals.param = 2;
        return true;
    } else if (in(109, 151)) {
        MenuCommandGlobals.param = 3;
        DeselectPresetList();
        return true;
    } else if (in(152, 201)) {
        if (ScalePopUp(doc, e)) Redraw(doc);
    } else if (in(202, 214)) {
        if (PresetPopUp(doc, e)) Redraw(doc);
    } else if (in(215, 233)) {
        PickModeMenu(doc, e);
    } else if (in(234, 244)) {
        // The toggle acts on the press, and the loop below holds until the button is released, so
        // the press is used up here.
        s->markNewLines = !s->markNewLines;
        Redraw(doc);
        while (WaitMouseUp()) {
        }
    } else if (in(245, 258)) {
        // Each end box passes its own left offset, 245 or 259, as the menu's horizontal position.
        if (LineEndPopUp(doc, &s->startMarkKind, 245, e)) Redraw(doc);
    } else if (in(259, 270)) {
        if (LineEndPopUp(doc, &s->endMarkKind, 259, e)) Redraw(doc);
    }
    return false;
}
