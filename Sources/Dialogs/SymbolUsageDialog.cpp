// The symbol usage list: a one-column list of "name (count)" rows in dialog 179, with the buttons that
// delete the unused symbols, write the list to a text file and select the chosen symbol's instances.
#include "Dialogs/SymbolUsageDialog.h"

#include "Dialogs/Palettes.h"
#include "Dialogs/SymbolPalette.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/SafeWrite.h"
#include "Interface/DialogItems.h"
#include "Interface/DialogLists.h"
#include "Interface/ModalDialogs.h"
#include "Model/ElementLists.h"
#include "Model/Selection.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Events.h"
#include "Platform/ListControls.h"
#include "Platform/MacRoman.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolState.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Item numbers of dialog 179. The loop in SymbolUsageDialog ends only on Close or Select. Write
// Used, Write All and Delete Unused each do their work and return to the dialog.
constexpr SInt16 kCloseItem = 1, kSelectItem = 2, kListItem = 3, kWriteUsedItem = 4, kDeleteUnusedItem = 5,
                 kWriteAllItem = 6;
// "STR#" 5000: the prompt of the file panel; "STR#" 201: the question before deleting.
constexpr SInt16 kListPromptItem = 183;
constexpr SInt16 kDeleteUnusedQuestion = 10;
// Bytes read back from a list cell. Name keeps at most 19 characters, so the name part of any row
// fits in this buffer.
constexpr size_t kChosenNameLength = 31;

// The open dialog's list, shared by the draw procedure, the filter and FillList. It is null
// outside SymbolUsageDialog, so DrawList and FillList do nothing then.
ListHandle gList = nullptr;
// The chosen row's name as a Pascal string. TakeChosenName refreshes it after every filtered
// event, and SymbolUsageDialog reads it once the dialog has closed.
Str255 gChosenName;

// Reads the Pascal name by its length byte, capped at 19 characters. The rows and the file text
// therefore show the same cut name.
std::string Name(const SymbolDefRecord* def) {
    return std::string(reinterpret_cast<const char*>(def->name + 1), std::min<UInt8>(def->name[0], 19));
}

// Draw procedure for the list's user item: redraws the list, then frames the item one pixel
// outside its rectangle.
void DrawList(DialogRef dialog, DialogItemIndex item) {
    if (gList == nullptr) return;
    LUpdate(nullptr, gList);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    InsetRect(&r, -1, -1);
    FrameRect(&r);
}

// Rebuilds every row: one count pass, deleting all rows (LDelRow with count 0 deletes them all),
// then one row per definition. Drawing is off while rows are added so the list is not redrawn row
// by row.
void FillList(DocWindowRecord* doc) {
    if (gList == nullptr) return;
    ShowWatchCursor();
    const std::vector<SInt32> counts = CountSymbolUsage(doc);
    LSetDrawingMode(false, gList);
    LDelRow(0, 0, gList);
    SInt16 row = 0;
    // counts[row] belongs to this definition because CountSymbolUsage walks the same chain from
    // the same first definition. Rows stop at 32767, the largest 16-bit row number.
    for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr && row < 32767;
         d = d->next, ++row) {
        const std::string text = SymbolUsageRow(d, counts[size_t(row)]);
        LAddRow(1, row, gList);
        LSetCell(text.data(), SInt16(text.size()), Cell{row, 0}, gList);
    }
    LSetDrawingMode(true, gList);
    SetCursorById(0);
}

// The chosen row's name, or empty without a selection.
bool TakeChosenName() {
    // Cleared first, so a false return leaves an empty name, which SymbolUsageDialog treats as
    // nothing to select.
    gChosenName[0] = 0;
    Cell c{0, 0};
    // LGetSelect with true searches from cell c onward for a selected cell; starting at 0,0 finds
    // the first one.
    if (gList == nullptr || !LGetSelect(true, &c, gList)) return false;
    char text[kChosenNameLength];
    SInt16 length = SInt16(kChosenNameLength);
    LGetCell(text, &length, c, gList);
    // The cell length is clamped to 0..31 before use. SymbolNameOfRow then drops the count, e.g.
    // "Door (3)" becomes "Door".
    const std::string name = SymbolNameOfRow(std::string(text, size_t(std::clamp<SInt16>(length, 0, 31))));
    gChosenName[0] = UInt8(name.size());
    std::memcpy(gChosenName + 1, name.data(), name.size());
    return true;
}

// A double-click writes the used symbols' list; Return, Enter, Escape and Command-period close; other
// keys move in the list.
// Afterwards the select button follows whether a row is chosen.
Boolean UsageFilter(DialogRef dialog, EventRecord* event, SInt16* itemHit) {
    Boolean handled = false;
    // A click inside the list goes to LClick in local coordinates and is reported as the list
    // item, or as Write Used when it is a double-click.
    if (event->what == mouseDown) {
        Point local = event->where;
        SetPortToDialog(dialog);
        GlobalToLocal(&local);
        if (PtInDItem(dialog, local, kListItem)) {
            const Boolean twice = LClick(local, event->modifiers, gList);
            *itemHit = kListItem;
            if (twice) {
                // A double-click keeps only the first selected cell selected, then is passed on as
                // the Write Used button.
                Cell c{0, 0};
                const bool chosen = LGetSelect(true, &c, gList);
                DeselectAllCells(gList);
                if (chosen) LSetSelect(true, c, gList);
                *itemHit = kWriteUsedItem;
            }
            handled = true;
        }
    } else if (event->what == keyDown || event->what == autoKey) {
        // These keys flash Close before closing, as a button click would.
        if (IsReturnOrEnterKey(event) || IsEscapeOrCmdPeriod(event)) {
            FlashItem(dialog, kCloseItem);
            *itemHit = kCloseItem;
        } else {
            // Any other key moves the list selection, reported as the list item so the dialog
            // stays open.
            ListHandleKey(event->message, gList);
            *itemHit = kListItem;
        }
        handled = true;
    }
    // Runs after every event, handled or not, so the Select button follows the selection even
    // after keyboard moves.
    EnableItem(dialog, kSelectItem, TakeChosenName());
    return handled;
}

} // namespace

// Maps each definition's address to its position in list order, then walks the instances once. An
// instance whose definition is not in the map adds nothing. Example: definitions A, B with
// instances A, B, A gives {2, 1}. With no definitions, the instances are not walked.
std::vector<SInt32> CountSymbolUsage(const DocWindowRecord* doc) {
    std::vector<SInt32> counts;
    std::unordered_map<const SymbolDefRecord*, size_t> index;
    for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next) {
        index.emplace(d, counts.size());
        counts.push_back(0);
    }
    if (counts.empty()) return counts;
    for (const SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr; s = s->next) {
        auto it = index.find(s->definition);
        if (it != index.end()) ++counts[it->second];
    }
    return counts;
}

// e.g. a definition named "Door" with 3 instances gives "Door (3)".
std::string SymbolUsageRow(const SymbolDefRecord* def, SInt32 count) {
    return Name(def) + " (" + std::to_string(count) + ")";
}

// rfind takes the last " (", so "Pipe (old) (2)" gives "Pipe (old)". A row without " (" is
// returned whole.
std::string SymbolNameOfRow(const std::string& row) {
    const size_t cut = row.rfind(" (");
    return cut == std::string::npos ? row : row.substr(0, cut);
}

// counts[i] is parallel to this walk. Example line: "Door\t3\r". With all false, a definition with
// 0 instances is left out.
std::string SymbolUsageText(const DocWindowRecord* doc, Boolean all) {
    const std::vector<SInt32> counts = CountSymbolUsage(doc);
    std::string text;
    size_t i = 0;
    for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next, ++i)
        if (counts[i] > 0 || all) text += MacRomanToUTF8(Name(d)) + "\t" + std::to_string(counts[i]) + "\r";
    return text;
}

// Walks with prev starting at the head sentinel. A kept definition moves prev on; a deleted one is
// unlinked while prev stays put. i advances either way, so it keeps indexing counts in the
// original order. Example: counts {0,2,0} unlinks the first, keeps the second and unlinks the
// third.
SInt32 DeleteUnusedSymbols(DocWindowRecord* doc) {
    ShowWatchCursor();
    const std::vector<SInt32> counts = CountSymbolUsage(doc);
    ToolStateRecord* t = ToolStateOf(doc);
    // The chosen definition's address is taken before any disposal and is afterwards only
    // compared, never followed.
    const SymbolDefRecord* chosen = t != nullptr ? t->symbol.chosenDefinition : nullptr;
    bool chosenGone = false;
    SInt32 deleted = 0;
    size_t i = 0;
    for (SymbolDefRecord* prev = doc->symbolDefHead; prev->next != nullptr; ++i) {
        SymbolDefRecord* d = prev->next;
        if (counts[i] > 0) {
            prev = d;
            continue;
        }
        prev->next = d->next;
        chosenGone = chosenGone || d == chosen;
        DisposeSymbolDefinition(doc, d);
        ++deleted;
    }
    SetCursorById(0);
    // With nothing deleted, the document is not marked changed and the palette is left as it is.
    if (deleted == 0) return 0;
    MarkDocumentChanged(doc);
    // A symbol being placed that went: the placing ends rather than put down a freed definition.
    const SInt16 pending = doc->drawing->toolInput.pendingCommand;
    if (chosenGone && (pending == kPlaceSymbolCommand || pending == kPlaceAndExplodeCommand))
        EndPendingCommand(doc);
    // The symbol palette is redrawn only when its window exists.
    if (PaletteWindowRef(PaletteId::symbols) != nullptr) InvalidatePalette(PaletteId::symbols);
    return deleted;
}

// Builds the whole text before writing. The error alert is shown here, so callers only test the
// result.
OSErr WriteSymbolUsageFile(DocWindowRecord* doc, const FSRef* file, Boolean all) {
    ShowWatchCursor();
    const std::string text = SymbolUsageText(doc, all);
    // Writes the text in one call at the fork's mark and returns FSWriteFork's result to
    // WriteFileSafely.
    OSErr err = WriteFileSafely(file, [&](FSIORefNum fork) {
        ByteCount put = 0;
        return FSWriteFork(fork, fsAtMark, 0, ByteCount(text.size()), text.data(), &put);
    });
    SetCursorById(0);
    if (err != noErr) ShowOSErrorAlert(err);
    return err;
}

Boolean WriteSymbolUsageList(DocWindowRecord* doc, Boolean all) {
    Str255 prompt, proposed;
    GetAppString(kListPromptItem, prompt);
    AssignStr255(proposed, doc->drawing->documentName);
    // Proposes the document's name with ".LST" appended, kept within the Str255's size.
    AppendCStr(proposed, sizeof proposed, ".LST");
    FSRef file;
    // Cancelling the file panel returns false without writing anything.
    if (!ChooseSaveFile(&file, prompt, proposed)) return false;
    return WriteSymbolUsageFile(doc, &file, all) == noErr;
}

// Matches instances by their definition's name, not its address. Instances without a definition
// are skipped. Selection is only added, never cleared. A redraw is requested only when something
// was selected.
SInt32 SelectSymbolInstances(DocWindowRecord* doc, ConstStr255Param name) {
    ShowWatchCursor();
    SInt32 n = 0;
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr; s = s->next)
        if (s->definition != nullptr && EqualPStr(s->definition->name, name)) {
            SetSelectedFlag(doc->drawing, &s->selected, 1);
            ++n;
        }
    SetCursorById(0);
    if (n > 0) RequestRedraw(doc);
    return n;
}

void SymbolUsageDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    // Cleared so a name left over from an earlier run cannot be selected.
    gChosenName[0] = 0;
    DialogRef dialog = OpenModalDialog(kSymbolUsageDialog, DialogPositionTable[kSymbolUsagePositionSlot]);
    if (dialog == nullptr) return;
    ListHandle list = nullptr;
    // The list may fail to be made. The dialog then runs without the filter, and FillList does
    // nothing.
    NewDialogList(dialog, kListItem, &list, DrawList, nullptr);
    gList = list;
    if (list != nullptr) SetListSingleSelection(list);
    FillList(doc);
    // Select starts disabled until a row is chosen.
    EnableItem(dialog, kSelectItem, false);
    InitCursor();
    SInt16 item = 0;
    do {
        RunModalDialog(dialog, &item, list != nullptr ? UsageFilter : nullptr);
        if (item == kWriteUsedItem || item == kWriteAllItem) {
            WriteSymbolUsageList(doc, item == kWriteAllItem);
        } else if (item == kDeleteUnusedItem) {
            const unsigned char none[] = {0};
            // The rows are rebuilt only when the user confirms and at least one definition went.
            // The selection then may have changed, so Select is checked again.
            if (AskConfirm(kDeleteUnusedQuestion, none, none) && DeleteUnusedSymbols(doc) > 0) {
                FillList(doc);
                EnableItem(dialog, kSelectItem, TakeChosenName());
            }
        }
    } while (item != kCloseItem && item != kSelectItem);
    // The list is disposed and gList cleared before the dialog closes, so no callback can reach a
    // freed list.
    if (list != nullptr) LDispose(list);
    gList = nullptr;
    CloseModalDialog(dialog, &DialogPositionTable[kSymbolUsagePositionSlot]);
    ResetToolState(doc, 0);
    // Selecting happens after the dialog is closed, using the name taken at the last filtered
    // event.
    if (item == kSelectItem && gChosenName[0] > 0) SelectSymbolInstances(doc, gChosenName);
}
