/*
 * Runs the dialogs around a drawing's symbol definitions: one that picks a symbol by name, a
 * two-list manager that copies, deletes and renames symbols between the drawing and an open
 * library file, and the rename and name-clash prompts those actions use. List draw procs and event
 * filters are plain callbacks, so while a dialog runs its list (gList) or its whole state
 * (gLibrary) sits in a file global, which is cleared before the dialog closes. In the manager each
 * button handler changes the drawing or the library and refills the list it touched. The main loop
 * then redraws the preview of the active list's first selected row. Undo is switched off for as
 * long as the manager is open.
 */
#include "Dialogs/SymbolLibraryDialogs.h"

#include "Files/FileNames.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/SymbolLibrary.h"
#include "Interface/DialogItems.h"
#include "Interface/DialogLists.h"
#include "Interface/ModalDialogs.h"
#include "Model/DocumentHooks.h"
#include "Model/ElementRecords.h"
#include "Model/Symbols.h"
#include "Other/NumberFormat.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/ListControls.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Tools/ToolState.h"
#include "View/SymbolDrawing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// kChooseSymbolSlot indexes DialogPositionTable: the dialog opens at the position stored there and
// writes its position back on close.
constexpr SInt16 kOK = 1, kCancel = 2, kChooseListItem = 3;
constexpr SInt16 kChooseSymbolSlot = 54;

// The list and item number the choose dialog's filter and frame proc work on; set only while
// ChooseSymbolDialog runs.
ListHandle gList = nullptr;
SInt16 gListItem = 0;

// Redraws the whole list, then frames it one pixel outside the item's rectangle.
void DrawListFrame(DialogRef dialog, DialogItemIndex item) {
    if (gList == nullptr) return;
    LUpdate(nullptr, gList);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
}

// LGetSelect with true searches forward from cell (0,0) for a selected cell, so this is true when
// any row is selected; a null list counts as having none.
bool HasSelection(ListHandle list) {
    Cell c{0, 0};
    return list != nullptr && LGetSelect(true, &c, list);
}

// Double-click and Return or Enter choose, Escape and Command-period cancel, other keys type-select.
Boolean ChooseFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        GlobalToLocal(&local);
        // Returning false leaves clicks outside the list to the standard dialog handling.
        if (!PtInDItem(dialog, local, gListItem)) return false;
        // Only a double click that leaves a row selected becomes OK; any other click reports the
        // list item, so the caller's loop re-enables OK to match the new selection.
        Boolean twice = LClick(local, event->modifiers, gList);
        *itemHit = twice && HasSelection(gList) ? kOK : gListItem;
        return true;
    }
    if (event->what != keyDown && event->what != autoKey) return false;
    if (IsReturnOrEnterKey(event)) {
        // Return or Enter with no row selected is swallowed: no item is reported, so the dialog
        // stays open.
        if (!HasSelection(gList)) return true;
        *itemHit = kOK;
        FlashItem(dialog, kOK);
        return true;
    }
    if (IsEscapeOrCmdPeriod(event)) {
        *itemHit = kCancel;
        FlashItem(dialog, kCancel);
        return true;
    }
    // The list item is reported after type-selection so the caller's loop updates OK for the row
    // now selected.
    ListHandleKey(event->message, gList);
    *itemHit = gListItem;
    return true;
}

} // namespace

// Sorting first makes row i of the list the i-th definition in name order, which is the index
// later used to copy the name back. Returns false with name empty when the document is null, has
// no definitions or the dialog cannot open.
Boolean ChooseSymbolDialog(DocWindowRecord* doc, Str255 name) {
    name[0] = 0;
    if (doc == nullptr) return false;
    SortSymbolDefinitions(doc);
    std::vector<SymbolDefRecord*> defs;
    // The walk starts after symbolDefHead, so the head record itself is never listed.
    for (SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
        defs.push_back(d);
    if (defs.empty()) return false;
    DialogRef dialog = OpenModalDialog(kChooseSymbolDialog, DialogPositionTable[kChooseSymbolSlot]);
    if (dialog == nullptr) return false;
    ListHandle list = nullptr;
    // When the list cannot be made, OK stays disabled and no filter runs, so only Cancel ends the
    // dialog.
    NewDialogList(dialog, kChooseListItem, &list, DrawListFrame, nullptr);
    gList = list, gListItem = kChooseListItem;
    ToolStateRecord* t = ToolStateOf(doc);
    if (list != nullptr) {
        SetListSingleSelection(list);
        // Drawing is off while rows are filled so the list is drawn once, when it is turned back
        // on.
        LSetDrawingMode(false, list);
        LAddRow(SInt16(defs.size()), 0, list);
        for (size_t i = 0; i < defs.size(); ++i)
            LSetCell(defs[i]->name + 1, defs[i]->name[0], Cell{SInt16(i), 0}, list);
        // The row chosen last time for this drawing is selected again only if it still exists: a
        // remembered row 5 with three symbols left selects nothing.
        SInt16 row = t != nullptr ? t->symbol.chosenRow : 0;
        if (row >= 0 && row < SInt16(defs.size())) {
            LSetSelect(true, Cell{row, 0}, list);
            LAutoScroll(list);
        }
        LSetDrawingMode(true, list);
    }
    InitCursor();
    SInt16 item = 0;
    do {
        EnableItem(dialog, kOK, HasSelection(list));
        RunModalDialog(dialog, &item, list != nullptr ? ChooseFilter : nullptr);
    } while (item != kOK && item != kCancel);
    Cell c{0, 0};
    // The name is copied with its length byte, at most 256 bytes; the row bound guards the index
    // into defs.
    if (item == kOK && list != nullptr && LGetSelect(true, &c, list) && c.v < SInt16(defs.size())) {
        if (t != nullptr) t->symbol.chosenRow = c.v;
        std::memcpy(name, defs[size_t(c.v)]->name, size_t(defs[size_t(c.v)]->name[0]) + 1);
    }
    if (list != nullptr) LDispose(list);
    gList = nullptr;
    // Storing the position back makes the next opening appear where this one was left.
    CloseModalDialog(dialog, &DialogPositionTable[kChooseSymbolSlot]);
    // True only when a name was copied on OK.
    return name[0] != 0;
}

namespace {

constexpr SInt16 kDoneItem = 1, kDrawingListItem = 2, kLibraryListItem = 3, kCopyButton = 4,
                 kDeleteButton = 5, kRenameButton = 6, kNewButton = 7, kOpenButton = 11, kDocNameItem = 12,
                 kLibraryNameItem = 13, kCloseButton = 14, kProgressBar = 15, kProgressText = 16,
                 kPreviewItem = 17;
// Slots of DialogPositionTable for the manager, the rename prompt and the clash prompt.
constexpr SInt16 kLibraryDialogSlot = 52;
constexpr SInt16 kRenameSlot = 19;
constexpr SInt16 kClashSlot = 42;
constexpr UInt8 kTabChar = 9;

// State of one run of the manager, living on SymbolLibraryDialog's stack and reached by callbacks
// through gLibrary. defs matches the drawing list row for row. preview points either into the
// drawing's definitions or, when previewOwned is set, to a record read from the library that this
// code must dispose.
struct LibraryDialogState {
    DocWindowRecord* doc = nullptr;
    DialogRef dialog = nullptr;
    ListHandle lists[2] = {nullptr, nullptr};
    SInt16 active = 0; // 0 the drawing's list, 1 the library's
    std::vector<SymbolDefRecord*> defs;
    // Set when the drawing's symbols change; closing then asks for a redraw and a palette refresh.
    Boolean changed = false;
    SymbolDefRecord* preview = nullptr;
    bool previewOwned = false;
};
LibraryDialogState* gLibrary = nullptr;

// Each LGetSelect finds the next selected cell at or after c, and stepping one past it finds the
// following one, so rows come out in ascending order.
std::vector<SInt16> SelectedRows(ListHandle list) {
    std::vector<SInt16> rows;
    Cell c{0, 0};
    while (list != nullptr && LGetSelect(true, &c, list)) {
        rows.push_back(c.v);
        ++c.v;
    }
    return rows;
}

// Rebuilds defs and the drawing list from the sorted definitions; a row reads the name and its
// instance count, as "Door (3)" for a symbol placed three times. defs is rebuilt even with no list
// so row indices elsewhere stay valid.
void FillDrawingList(LibraryDialogState& s) {
    ListHandle list = s.lists[0];
    s.defs.clear();
    SortSymbolDefinitions(s.doc);
    for (SymbolDefRecord* d = s.doc->symbolDefHead->next; d != nullptr; d = d->next)
        s.defs.push_back(d);
    if (list == nullptr) return;
    LSetDrawingMode(false, list);
    // A count of 0 deletes every row before the new set is added.
    LDelRow(0, 0, list);
    LAddRow(SInt16(s.defs.size()), 0, list);
    for (size_t i = 0; i < s.defs.size(); ++i) {
        std::string row(reinterpret_cast<const char*>(s.defs[i]->name + 1), s.defs[i]->name[0]);
        row += " (" + std::to_string(CountSymbolInstances(s.doc, s.defs[i])) + ")";
        LSetCell(row.data(), SInt16(row.size()), Cell{SInt16(i), 0}, list);
    }
    LSetDrawingMode(true, list);
}

// Library rows follow the order of SymbolLibraryList's nodes; the name item shows the file's leaf
// name, or the no-library string when none is open.
void FillLibraryList(LibraryDialogState& s) {
    ListHandle list = s.lists[1];
    if (list == nullptr) return;
    LSetDrawingMode(false, list);
    LDelRow(0, 0, list);
    LAddRow(SymbolLibraryList.count, 0, list);
    SInt16 i = 0;
    for (SymbolLibraryNode* n = SymbolLibraryList.head->next; n != nullptr; n = n->next, ++i)
        LSetCell(n->name + 1, n->name[0], Cell{i, 0}, list);
    LSetDrawingMode(true, list);
    Str255 name;
    if (SymbolLibraryIsOpen())
        LeafNameOf(&SymbolLibraryList.file, name);
    else
        GetAppString(kNoLibraryOpenItem, name);
    SetItemText(s.dialog, kLibraryNameItem, name);
}

// Disposes the preview only when it was read from the library; a drawing definition is just
// forgotten. Must run before anything that deletes, renames or closes what the preview may point
// to.
void ReleasePreview(LibraryDialogState& s) {
    if (s.previewOwned && s.preview != nullptr) DisposeSymbolDefRecord(&s.preview);
    s.preview = nullptr;
    s.previewOwned = false;
}

// Both lists share this proc, told apart by item. The focus frame lies two more pixels out with a
// 2-pixel pen, drawn in white for the inactive list so a frame left there earlier is erased. Pen
// and colour are reset afterwards for the rest of the dialog's drawing.
void DrawListItem(DialogRef dialog, DialogItemIndex item) {
    if (gLibrary == nullptr) return;
    ListHandle list = gLibrary->lists[item == kDrawingListItem ? 0 : 1];
    if (list == nullptr) return;
    LUpdate(nullptr, list);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
    // The active list has a focus frame.
    InsetRect(&r, -2, -2);
    PenSize(2, 2);
    if (gLibrary->active != (item == kDrawingListItem ? 0 : 1)) {
        RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&white);
    }
    FrameRect(&r);
    PenNormal();
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// The preview is centred across the item and drawn 4 pixels below its top: an item from 100 to 300
// with a preview 64 wide puts its left at 168.
void DrawPreviewItem(DialogRef dialog, DialogItemIndex item) {
    Rect r{};
    GetDItemRect(dialog, item, &r);
    EraseRect(&r);
    FrameRect(&r);
    if (gLibrary != nullptr && gLibrary->preview != nullptr)
        DrawSymbolPreview(gLibrary->preview, SInt16((r.left + r.right - kSymbolPreviewSize) / 2),
                          SInt16(r.top + 4));
}

// Previews the first selected row of the active list. A drawing row points at its definition; a
// library row is read with ReadLibrarySymbol and marked owned only when the read succeeds. The
// item is redrawn even with nothing selected, which erases the old preview.
void ShowPreview(LibraryDialogState& s) {
    ReleasePreview(s);
    std::vector<SInt16> rows = SelectedRows(s.lists[s.active]);
    if (!rows.empty()) {
        if (s.active == 0 && rows[0] < SInt16(s.defs.size())) {
            s.preview = s.defs[size_t(rows[0])];
        } else if (s.active == 1 && ReadLibrarySymbol(s.doc, rows[0], &s.preview) == noErr) {
            s.previewOwned = true;
        }
    }
    Rect r{};
    GetDItemRect(s.dialog, kPreviewItem, &r);
    SetPortToDialog(s.dialog);
    DrawPreviewItem(s.dialog, kPreviewItem);
}

// Enabling before each event; the copy button's title and state after each.
void UpdateButtons(LibraryDialogState& s) {
    const bool open = SymbolLibraryIsOpen();
    EnableItem(s.dialog, kNewButton, !open);
    EnableItem(s.dialog, kOpenButton, !open);
    EnableItem(s.dialog, kCloseButton, open);
    const bool drawingRow = !SelectedRows(s.lists[0]).empty();
    const bool libraryRow = !SelectedRows(s.lists[1]).empty();
    Str255 title;
    if (s.active == 1 && libraryRow) {
        GetAppString(kCopyToDrawingItem, title);
        EnableItem(s.dialog, kCopyButton, true);
    } else if (s.active == 0 && drawingRow && open) {
        GetAppString(kCopyToLibraryItem, title);
        EnableItem(s.dialog, kCopyButton, true);
    } else {
        GetAppString(kCopyTitleItem, title);
        EnableItem(s.dialog, kCopyButton, false);
    }
    SetControlTitleIfChanged(s.dialog, kCopyButton, title);
    const bool any = s.active == 0 ? drawingRow : libraryRow;
    EnableItem(s.dialog, kDeleteButton, any);
    EnableItem(s.dialog, kRenameButton, any);
}

// Only a real change of list redraws both frames, moving the focus frame from one list to the
// other.
void Activate(LibraryDialogState& s, SInt16 which) {
    if (s.active == which) return;
    s.active = which;
    SetPortToDialog(s.dialog);
    DrawListItem(s.dialog, kDrawingListItem);
    DrawListItem(s.dialog, kLibraryListItem);
}

// A click in a list makes it active, is tracked there and reports the list's item, so the main
// loop updates buttons and preview; clicks elsewhere return false for standard handling.
Boolean LibraryFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    LibraryDialogState& s = *gLibrary;
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        GlobalToLocal(&local);
        for (SInt16 which = 0; which < 2; ++which) {
            SInt16 item = which == 0 ? kDrawingListItem : kLibraryListItem;
            if (!PtInDItem(dialog, local, item) || s.lists[which] == nullptr) continue;
            // The click that makes a list active also chooses the row under it.
            Activate(s, which);
            LClick(local, event->modifiers, s.lists[which]);
            *itemHit = item;
            return true;
        }
        return false;
    }
    if (event->what != keyDown && event->what != autoKey) return false;
    // The dialog has nothing to cancel: Escape and Command-period close it as Done does.
    if (IsReturnOrEnterKey(event) || IsEscapeOrCmdPeriod(event)) {
        *itemHit = kDoneItem;
        FlashItem(dialog, kDoneItem);
        return true;
    }
    // Tab switches the active list and reports it, so the preview follows the other list's
    // selection.
    if (UInt8(event->message & charCodeMask) == kTabChar) {
        Activate(s, SInt16(1 - s.active));
        *itemHit = s.active == 0 ? kDrawingListItem : kLibraryListItem;
        return true;
    }
    // Other keys type-select in the active list.
    if (s.lists[s.active] != nullptr) ListHandleKey(event->message, s.lists[s.active]);
    *itemHit = s.active == 0 ? kDrawingListItem : kLibraryListItem;
    return true;
}

// Progress callback handed to the copy routines: percent becomes the bar's value. Does nothing
// when no manager is open.
void ShowProgress(SInt16 percent) {
    if (gLibrary == nullptr) return;
    ControlRef bar = nullptr;
    if (GetDialogControl(gLibrary->dialog, kProgressBar, &bar) == noErr && bar != nullptr)
        SetControlValueOf(bar, percent);
}

// The bar and its text are visible only during a copy; showing them resets the bar to 0.
void SetProgressShown(LibraryDialogState& s, bool shown) {
    if (shown) {
        Str255 text;
        GetAppString(kLibraryCopyingItem, text);
        SetItemText(s.dialog, kProgressText, text);
        ShowDialogItem(s.dialog, kProgressBar);
        ShowDialogItem(s.dialog, kProgressText);
        ShowProgress(0);
    } else {
        HideDialogItem(s.dialog, kProgressBar);
        HideDialogItem(s.dialog, kProgressText);
    }
}

// Copies the active list's selected rows to the other side. Drawing rows are passed as
// definitions, library rows as row numbers, and name clashes are settled through
// SymbolClashDialog. Copying to the drawing marks it changed whatever the outcome. Only the
// receiving list is refilled.
void CopySelected(LibraryDialogState& s) {
    SetProgressShown(s, true);
    ShowWatchCursor();
    if (s.active == 0) {
        std::vector<SymbolDefRecord*> defs;
        for (SInt16 row : SelectedRows(s.lists[0]))
            if (row < SInt16(s.defs.size())) defs.push_back(s.defs[size_t(row)]);
        CopySymbolsToLibrary(defs.data(), SInt16(defs.size()), SymbolClashDialog, ShowProgress);
        FillLibraryList(s);
    } else {
        std::vector<SInt16> rows = SelectedRows(s.lists[1]);
        s.changed = true;
        CopySymbolsToDrawing(s.doc, rows.data(), SInt16(rows.size()), SymbolClashDialog, ShowProgress);
        FillDrawingList(s);
    }
    SetProgressShown(s, false);
    SetCursorById(kArrowCursorId);
}

void DeleteSelected(LibraryDialogState& s) {
    std::vector<SInt16> rows = SelectedRows(s.lists[s.active]);
    // An empty Pascal string for both alert parameters.
    const UInt8 none[1] = {0};
    if (s.active == 1) {
        if (!AskConfirm(kAskDeleteLibrarySymbols, none, none)) return;
        DeleteLibrarySymbols(rows.data(), SInt16(rows.size()));
        FillLibraryList(s);
        return;
    }
    // After the one general question, each symbol still placed asks again; a no stops the loop,
    // keeping that symbol and the ones after it, while those before it stay deleted. The preview
    // is released first since it may point at a definition about to go.
    if (!AskConfirm(kAskDeleteDrawingSymbols, none, none)) return;
    std::vector<SymbolDefRecord*> chosen;
    for (SInt16 row : rows)
        if (row < SInt16(s.defs.size())) chosen.push_back(s.defs[size_t(row)]);
    ReleasePreview(s);
    for (SymbolDefRecord* def : chosen) {
        SInt32 used = CountSymbolInstances(s.doc, def);
        if (used > 0) {
            Str255 count;
            // The instance count as a Pascal string for the alert: 12 becomes length 2 followed by
            // '1' and '2'.
            std::string n = std::to_string(used);
            count[0] = UInt8(n.size());
            std::memcpy(count + 1, n.data(), n.size());
            if (!AskConfirm(kAskDeleteInstances, def->name, count)) break;
        }
        DeleteDrawingSymbol(s.doc, def);
        s.changed = true;
    }
    FillDrawingList(s);
}

// The one row chosen in a list refilled after a rename, and scrolled to.
void ChooseOnly(ListHandle list, SInt16 row) {
    // Every selection is cleared first; a negative row leaves the list with none.
    for (SInt16 r : SelectedRows(list))
        LSetSelect(false, Cell{r, 0}, list);
    if (row < 0) return;
    LSetSelect(true, Cell{row, 0}, list);
    LAutoScroll(list);
}

// The lists are sorted by name: the renamed symbol, or the one a refused name left as it was, is
// found again and stays chosen.
void RenameSelected(LibraryDialogState& s) {
    // Only the first selected row is renamed. A library node keeps its slot through the re-sort,
    // so after the refill the row whose node has that slot is searched for and chosen.
    std::vector<SInt16> rows = SelectedRows(s.lists[s.active]);
    if (rows.empty()) return;
    Str255 newName;
    if (s.active == 1) {
        SymbolLibraryNode* node = SymbolLibraryNodeAt(rows[0]);
        if (node == nullptr || !RenameSymbolDialog(node->name, newName)) return;
        const SInt16 slot = node->slot;
        ReleasePreview(s);
        RenameLibrarySymbol(rows[0], newName);
        FillLibraryList(s);
        SInt16 row = 0;
        while (SymbolLibraryNodeAt(row) != nullptr && SymbolLibraryNodeAt(row)->slot != slot)
            ++row;
        ChooseOnly(s.lists[1], SymbolLibraryNodeAt(row) != nullptr ? row : SInt16(-1));
        return;
    }
    // A drawing definition keeps its pointer through the refill, so its new row is its index in
    // the rebuilt defs. changed is set only when RenameDrawingSymbol reports success.
    if (rows[0] >= SInt16(s.defs.size())) return;
    SymbolDefRecord* def = s.defs[size_t(rows[0])];
    if (!RenameSymbolDialog(def->name, newName)) return;
    if (RenameDrawingSymbol(s.doc, def, newName)) s.changed = true;
    FillDrawingList(s);
    const auto at = std::find(s.defs.begin(), s.defs.end(), def);
    ChooseOnly(s.lists[0], at != s.defs.end() ? SInt16(at - s.defs.begin()) : SInt16(-1));
}

void NewLibrary(LibraryDialogState& s) {
    Str255 prompt, proposed;
    GetAppString(kNewLibraryPromptItem, prompt);
    GetAppString(kNewLibraryNameItem, proposed);
    FSRef file;
    // A cancelled file choice or a failed creation leaves the dialog as it was.
    if (!ChooseSaveFile(&file, prompt, proposed)) return;
    if (CreateSymbolLibrary(&file) != noErr) return;
    OpenSymbolLibraryFile(&file);
    FillLibraryList(s);
    // The library list becomes active only when a file actually opened.
    if (SymbolLibraryIsOpen()) Activate(s, 1);
}

void OpenLibrary(LibraryDialogState& s) {
    FSRef file;
    if (!ChooseOpenFile(kSymbolLibraryType, &file)) return;
    OpenSymbolLibraryFile(&file);
    FillLibraryList(s);
    if (SymbolLibraryIsOpen()) Activate(s, 1);
}

} // namespace

// Returns at once for a null document or a dialog that cannot open. gLibrary points at the local
// state until after the lists are disposed, so no callback reaches it once this returns.
void SymbolLibraryDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DialogRef dialog = OpenModalDialog(kSymbolLibraryDialog, DialogPositionTable[kLibraryDialogSlot]);
    if (dialog == nullptr) return;
    LibraryDialogState s;
    s.doc = doc;
    s.dialog = dialog;
    gLibrary = &s;
    // Nothing done here is an undo step: none could bring back an instance whose definition went.
    const Boolean undoWasOn = doc->drawing->undo.undoEnabled;
    doc->drawing->undo.undoEnabled = false;
    // The name item gets a leading blank: a window title "Plan" becomes " Plan" with length 5. The
    // copy is capped at 254 bytes so the blank plus the title fits the length byte.
    Str255 title = {1, ' '}, windowTitle = {0};
    if (doc->window != nullptr) GetWTitle(doc->window, windowTitle);
    // A changed document's title starts with its mark and a blank.
    const UInt8* from = windowTitle + 1;
    size_t length = windowTitle[0];
    if (length >= 2 && from[0] == 19 && from[1] == ' ') from += 2, length -= 2;
    length = std::min<size_t>(length, 254);
    std::memcpy(title + 2, from, length);
    title[0] = UInt8(1 + length);
    SetItemText(dialog, kDocNameItem, title);
    NewDialogList(dialog, kDrawingListItem, &s.lists[0], DrawListItem, nullptr);
    NewDialogList(dialog, kLibraryListItem, &s.lists[1], DrawListItem, nullptr);
    SetDialogItemProc(dialog, kPreviewItem, DrawPreviewItem);
    FillDrawingList(s);
    FillLibraryList(s);
    SetProgressShown(s, false);
    InitCursor();
    SInt16 item = 0;
    for (;;) {
        // Each pass updates buttons, waits for an item and acts on it; Done leaves before the
        // preview is redrawn.
        UpdateButtons(s);
        RunModalDialog(dialog, &item, LibraryFilter);
        switch (item) {
        case kCopyButton:
            CopySelected(s);
            break;
        case kDeleteButton:
            DeleteSelected(s);
            break;
        case kRenameButton:
            RenameSelected(s);
            break;
        case kNewButton:
            NewLibrary(s);
            break;
        case kOpenButton:
            OpenLibrary(s);
            break;
        case kCloseButton:
            // The preview is released before the library closes, since an owned one was read from
            // it; focus then returns to the drawing list.
            ReleasePreview(s);
            CloseSymbolLibrary();
            FillLibraryList(s);
            Activate(s, 0);
            break;
        default:
            break;
        }
        if (item == kDoneItem) break;
        ShowPreview(s);
    }
    ReleasePreview(s);
    for (ListHandle& l : s.lists)
        if (l != nullptr) LDispose(l);
    gLibrary = nullptr;
    CloseModalDialog(dialog, &DialogPositionTable[kLibraryDialogSlot]);
    // Undo is restored only after the dialog has closed; a redraw and palette refresh follow only
    // when the drawing changed.
    doc->drawing->undo.undoEnabled = undoWasOn;
    if (s.changed) {
        RequestRedraw(doc);
        gDocumentHooks.refreshPalettes(doc);
    }
}

// OK is enabled only while the new text is non-empty and differs from the old name. A name longer
// than 19 characters is cut to 19 with an alert. True only for a non-empty name different from the
// old one, so a cut name equal to the old gives false.
Boolean RenameSymbolDialog(ConstStr255Param oldName, Str255 newName) {
    constexpr SInt16 kOldItem = 5, kNewItem = 6;
    DialogRef dialog = OpenModalDialog(kRenameSymbolDialog, DialogPositionTable[kRenameSlot]);
    newName[0] = 0;
    if (dialog == nullptr) return false;
    SetItemText(dialog, kOldItem, oldName);
    SetItemText(dialog, kNewItem, oldName);
    SelectItemText(dialog, kNewItem);
    SInt16 item = 0;
    for (;;) {
        Str255 text;
        GetItemText(dialog, kNewItem, text);
        // The comparison covers the length byte, so "Door" and "Doors" differ at the first byte.
        const bool differs = text[0] > 0 && std::memcmp(text, oldName, size_t(oldName[0]) + 1) != 0;
        EnableItem(dialog, kOK, differs);
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        if (item == kOK && differs) {
            std::memcpy(newName, text, size_t(text[0]) + 1);
            break;
        }
    }
    CloseModalDialog(dialog, &DialogPositionTable[kRenameSlot]);
    if (newName[0] > 19) {
        newName[0] = 19;
        const UInt8 none[1] = {0};
        ShowErrorAlert(kMsgSymbolNameShortened, none);
    }
    return newName[0] > 0 && std::memcmp(newName, oldName, size_t(oldName[0]) + 1) != 0;
}

// Returns Stop, Replace, or Rename with a non-empty newName. Rename is disabled while the
// apply-to-all box is checked. applyToAll is read from the box on every outcome, Stop included;
// when the dialog cannot open the result is Stop with applyToAll false.
SInt16 SymbolClashDialog(Boolean toLibrary, ConstStr255Param name, Str255 newName, Boolean* applyToAll) {
    constexpr SInt16 kStop = 1, kRename = 2, kReplace = 3, kMessageItem = 4, kNameItem = 9, kNewNameItem = 10,
                     kAllItem = 11;
    newName[0] = 0;
    *applyToAll = false;
    DialogRef dialog = OpenModalDialog(kSymbolClashDialog, DialogPositionTable[kClashSlot]);
    if (dialog == nullptr) return kClashStop;
    Str255 text;
    GetAppString(toLibrary ? kClashInLibraryItem : kClashInDrawingItem, text);
    SetItemText(dialog, kMessageItem, text);
    SetItemText(dialog, kNameItem, name);
    SetItemText(dialog, kNewNameItem, name);
    SelectItemText(dialog, kNewNameItem);
    SInt16 item = 0;
    SInt16 outcome = kClashStop;
    for (;;) {
        EnableItem(dialog, kRename, !GetCheckBox(dialog, kAllItem));
        RunModalDialogStd(dialog, &item);
        if (item == kAllItem) ToggleCheckBox(dialog, kAllItem);
        if (item == kStop) break;
        if (item == kReplace) {
            outcome = kClashReplace;
            break;
        }
        if (item == kRename) {
            GetItemText(dialog, kNewNameItem, newName);
            // An empty new name is ignored and the dialog stays open.
            if (newName[0] == 0) continue;
            outcome = kClashRename;
            break;
        }
    }
    *applyToAll = GetCheckBox(dialog, kAllItem);
    CloseModalDialog(dialog, &DialogPositionTable[kClashSlot]);
    return outcome;
}
