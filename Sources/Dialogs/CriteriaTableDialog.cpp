// The selection-table dialog: a name and up to 30 rows of a criterion and a condition, each row
// checked as it is typed; the table is changed only on OK.
#include "Dialogs/CriteriaTableDialog.h"

#include "Interface/DialogItems.h"
#include "Interface/DialogLists.h"
#include "Interface/ModalDialogs.h"
#include "Interface/WindowTitle.h"
#include "Model/ElementRecords.h"
#include "Model/SelectionCriteria.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Events.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolState.h"

#include <cstring>
#include <string>

namespace {

// Dialog items. kFirstKind..kLastKind are four check boxes that SetKind keeps acting as one radio
// group, where item i stands for kind i - kFirstKind + 1.
constexpr SInt16 kOK = 1, kCancel = 2, kNameItem = 4, kRowsItem = 5, kFirstKind = 6, kLastKind = 9,
                 kConditionItem = 10, kAddRow = 11, kChangeRow = 12, kDeleteRow = 13;
constexpr SInt16 kFirstCriterionName = 292, kNoNameText = 289, kBadConditionText = 290,
                 kTooManyRowsText = 291;

// Holds the list, a working copy of the table that is edited in place, and the criterion chosen in
// the kind boxes. The caller's table is not touched until OK.
struct CriteriaState {
    ListHandle list = nullptr;
    NamedTableRecord work{};
    SInt16 kind = kCriterionLayer;
};
// Points at the open dialog's state for the filter and draw procedures. SelectByCriteriaDialog
// saves the previous value and puts it back, so a nested call leaves the outer one intact.
CriteriaState* gCriteria = nullptr;

// The criterion's name string is at kFirstCriterionName + criterion - 1. A criterion outside
// kCriterionLayer..kCriterionKey gives an empty name, so the row reads ": condition".
std::string RowText(const NamedTableRow& row) {
    Str255 label;
    label[0] = 0;
    if (row.criterion >= kCriterionLayer && row.criterion <= kCriterionKey)
        GetAppString(SInt16(kFirstCriterionName + row.criterion - 1), label);
    std::string text(reinterpret_cast<const char*>(label + 1), label[0]);
    text += ": ";
    text.append(reinterpret_cast<const char*>(row.condition + 1), row.condition[0]);
    return text;
}

// Drawing is off while the list is rebuilt. Deleting row 0 with a count of 0 removes every row;
// then one row is added and filled for each table row.
void FillRows(CriteriaState& s) {
    if (s.list == nullptr) return;
    LSetDrawingMode(false, s.list);
    LDelRow(0, 0, s.list);
    LAddRow(s.work.rowCount, 0, s.list);
    for (SInt16 i = 0; i < s.work.rowCount; ++i) {
        const std::string text = RowText(s.work.rows[i]);
        LSetCell(text.data(), SInt16(text.size()), Cell{i, 0}, s.list);
    }
    LSetDrawingMode(true, s.list);
}

// The first selected cell's row, or -1 when nothing is selected or the selection lies past the
// table's rows.
SInt16 SelectedRow(const CriteriaState& s) {
    Cell c{0, 0};
    return s.list != nullptr && LGetSelect(true, &c, s.list) && c.v < s.work.rowCount ? c.v : SInt16(-1);
}

void DrawRows(DialogRef dialog, DialogItemIndex item) {
    if (gCriteria == nullptr || gCriteria->list == nullptr) return;
    LUpdate(nullptr, gCriteria->list);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
}

void SetKind(DialogRef dialog, SInt16 kind) {
    gCriteria->kind = kind;
    for (SInt16 i = kFirstKind; i <= kLastKind; ++i)
        SetCheckBox(dialog, i, i - kFirstKind + 1 == kind);
}

// A click in the list is handled here. After LClick, the selected row's criterion and condition
// are loaded into the kind boxes and the condition field, and kRowsItem is reported. Every event
// then updates the buttons: Add is enabled while there is room, and Change and Delete only with a
// selected row.
Boolean CriteriaFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    CriteriaState& s = *gCriteria;
    Boolean handled = false;
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        GlobalToLocal(&local);
        if (PtInDItem(dialog, local, kRowsItem) && s.list != nullptr) {
            LClick(local, event->modifiers, s.list);
            const SInt16 row = SelectedRow(s);
            if (row >= 0) {
                SetKind(dialog, SInt16(s.work.rows[row].criterion));
                SetItemText(dialog, kConditionItem, s.work.rows[row].condition);
            }
            *itemHit = kRowsItem;
            handled = true;
        }
    }
    if (!handled) handled = StandardDialogFilter(dialog, event, itemHit);
    Str255 name;
    GetItemText(dialog, kNameItem, name);
    const bool row = SelectedRow(s) >= 0;
    auto enable = [&](SInt16 item, bool on) {
        // Enabled state is changed only when it differs, so the items are not redrawn on every
        // event.
        if (IsItemEnabled(dialog, item) != on) EnableItem(dialog, item, on);
    };
    enable(kAddRow, s.work.rowCount < kNamedTableMaxRows);
    enable(kChangeRow, row);
    enable(kDeleteRow, row);
    return handled;
}

// The typed condition, when ConditionAdmits reads it as written.
bool ReadCondition(DialogRef dialog, Str255 condition) {
    GetItemText(dialog, kConditionItem, condition);
    if (ConditionReadable(condition)) return true;
    Str255 text;
    GetAppString(kBadConditionText, text);
    ShowErrorText(text);
    SelectItemText(dialog, kConditionItem);
    return false;
}

} // namespace

Boolean SelectByCriteriaDialog(DocWindowRecord* doc, NamedTableRecord* table) {
    if (doc == nullptr) return false;
    DialogRef dialog = OpenModalDialog(kCriteriaTableDialog, DialogPositionTable[kCriteriaTablePositionSlot]);
    if (dialog == nullptr) return false;
    CriteriaState state;
    if (table != nullptr) {
        std::memcpy(state.work.name, table->name, sizeof state.work.name);
        state.work.kind = table->kind;
        // The copied row count is clamped to 0..kNamedTableMaxRows, so the loops over rows stay
        // inside the array.
        state.work.rowCount = SInt16(table->rowCount < 0                    ? 0
                                     : table->rowCount > kNamedTableMaxRows ? kNamedTableMaxRows
                                                                            : table->rowCount);
        std::memcpy(state.work.rows, table->rows, sizeof state.work.rows);
    }
    CriteriaState* outer = gCriteria;
    gCriteria = &state;
    NewDialogList(dialog, kRowsItem, &state.list, DrawRows, nullptr);
    if (state.list != nullptr) SetListSingleSelection(state.list);
    FillRows(state);
    SetItemText(dialog, kNameItem, state.work.name);
    // The kind boxes always start at the layer criterion, whatever the table holds.
    SetKind(dialog, kCriterionLayer);
    SelectItemText(dialog, kNameItem);
    SInt16 item = 0;
    for (;;) {
        RunModalDialog(dialog, &item, CriteriaFilter);
        // Cancel leaves at once, and OK leaves only with a non-empty name, so after the loop item
        // is either kOK or kCancel.
        if (item == kCancel) break;
        if (item >= kFirstKind && item <= kLastKind) SetKind(dialog, SInt16(item - kFirstKind + 1));
        Str255 condition;
        const SInt16 row = SelectedRow(state);
        if (item == kAddRow || item == kChangeRow) {
            if (item == kAddRow && state.work.rowCount >= kNamedTableMaxRows) {
                Str255 text;
                GetAppString(kTooManyRowsText, text);
                ShowErrorText(text);
            } else if (ReadCondition(dialog, condition)) {
                // Add writes just past the last row. Change writes the selected row, and does
                // nothing when no row is selected.
                const SInt16 at = item == kAddRow ? state.work.rowCount : row;
                if (at >= 0) {
                    state.work.rows[at].criterion = state.kind;
                    AssignStr255(state.work.rows[at].condition, condition);
                    if (item == kAddRow) ++state.work.rowCount;
                    FillRows(state);
                }
            }
        } else if (item == kDeleteRow && row >= 0) {
            // Shifts the rows after the deleted one down by one place: with 5 rows, deleting row 1
            // moves rows 2..4.
            std::memmove(&state.work.rows[row], &state.work.rows[row + 1],
                         sizeof(NamedTableRow) * size_t(state.work.rowCount - 1 - row));
            --state.work.rowCount;
            FillRows(state);
        } else if (item == kOK) {
            Str255 name;
            GetItemText(dialog, kNameItem, name);
            if (name[0] != 0) {
                AssignStr255(state.work.name, name);
                break;
            }
            Str255 text;
            GetAppString(kNoNameText, text);
            ShowErrorText(text);
            SelectItemText(dialog, kNameItem);
        }
    }
    if (state.list != nullptr) LDispose(state.list);
    gCriteria = outer;
    CloseModalDialog(dialog, &DialogPositionTable[kCriteriaTablePositionSlot]);
    if (item != kOK) return false;
    NamedTableRecord* target = table;
    // Without a table, a new record is made and appended to the document only now, on OK, so a
    // cancelled dialog creates nothing.
    if (target == nullptr) {
        target = NewNamedTableRecord();
        if (target == nullptr) {
            ShowOutOfMemoryAlert();
            return false;
        }
        AppendNamedTable(doc, target);
    }
    std::memcpy(target->name, state.work.name, sizeof target->name);
    target->kind = state.work.kind;
    target->rowCount = state.work.rowCount;
    std::memcpy(target->rows, state.work.rows, sizeof target->rows);
    MarkDocumentDirty(doc);
    return true;
}

void DeleteNamedTable(DocWindowRecord* doc, NamedTableRecord* table) {
    if (doc == nullptr || table == nullptr) return;
    SetPickFilter(doc, UnlinkNamedTable(doc, table));
    MarkDocumentDirty(doc);
}
