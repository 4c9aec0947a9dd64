// The layer table: ten layers a page, moved by nine rows so that a page's last row stays on the next.
// Names typed on a page are stored before every page change; colours and visibility change live, and
// Cancel puts them back with the names.
#include "Dialogs/LayerTableDialog.h"

#include "Files/Printing.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/UsedNumbers.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/SharedUtilities.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/CGContext.h"
#include "Platform/ColorPicker.h"
#include "Platform/Events.h"
#include "Platform/MemoryManager.h"
#include "Platform/PointerBlocks.h"
#include "Platform/PrintSession.h"
#include "Platform/QuickDraw.h"
#include "Platform/Windows.h"
#include "Interface/SystemFont.h"
#include "Interface/WindowTitle.h"
#include "Model/ElementPalette.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Dialog item numbers. Each row's item is the row index added to the first item of its column, so
// checkboxes are items 8 to 17 and name fields 18 to 27.
constexpr SInt16 kOK = 1, kCancel = 2, kPrintItem = 3, kGoToItem = 5, kFindItem = 6;
constexpr SInt16 kNumbersItem = 7, kFirstCheck = 8, kFirstName = 18, kScrollItem = 28;
// kRowStep is the vertical distance in pixels between the baselines of the drawn layer numbers.
// kPageStep is the number of rows that a page-up or page-down click moves.
constexpr SInt16 kFirstSwatch = 33, kFrameItem = 43, kRows = 10, kRowStep = 21, kPageStep = 9;
constexpr SInt16 kGoToField = 3, kFindField = 4;
// Indexes into the string list kGeneralTexts, used for the colour-picker prompt, the printed
// headings and the prefix for generated names.
constexpr SInt16 kGeneralTexts = 5000, kPickerPrompt = 91, kPageText = 199, kLayerHead = 200, kNameHead = 201,
                 kGeneratedName = 235;
constexpr SInt16 kNamesGivenMessage = 42;
constexpr SInt16 kRepeatTicks = 10;

// Pop-up colour menu items 1 to 8 map to this table at index item minus 1.
constexpr RGBColor kBasicColours[8] = {
    {0x0000, 0x0000, 0x0000}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xDD6B, 0x08C2, 0x06A2}, {0x0000, 0x8000, 0x11B0},
    {0x0000, 0x0000, 0xD400}, {0x0241, 0xAB54, 0xEAFF}, {0xF2D7, 0x0856, 0x84EC}, {0xFC00, 0xF37D, 0x052F},
};

// Shared with the user-item draw procedures, which receive only the dialog and an item number. The
// flag changed records whether a colour or a visibility was altered, so the document window is
// redrawn only when needed.
struct TableState {
    DocWindowRecord* doc;
    ControlRef scroll = nullptr;
    bool changed = false;
};
// Non-null only while a layer table dialog runs. The draw procedures return early when it is null.
TableState* gTable = nullptr;

bool SameColour(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Clamps the stored start in place and returns a reference to it, so every reader repairs an
// out-of-range value before it indexes the layer arrays. For example, a stored -3 becomes 0.
SInt16& PageStart(DocWindowRecord* doc) {
    SInt16& start = doc->drawing->layerTablePageStart;
    start = std::clamp<SInt16>(start, 0, kLayerTableLastPage);
    return start;
}

// Erases the item and right-aligns each number against its right edge. Row r gets its baseline at
// top + ascent + r * 21, so with start 18 the text "20" sits 42 pixels below row 0.
void DrawLayerNumbers(DialogRef dialog, DialogItemIndex item) {
    if (gTable == nullptr) return;
    SetPortToDialog(dialog);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    EraseRect(&r);
    FontInfo info{};
    GetFontInfo(&info);
    SInt16 start = PageStart(gTable->doc);
    for (SInt16 row = 0; row < kRows; ++row) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", start + row);
        SInt16 n = SInt16(std::strlen(digits));
        MoveTo(SInt16(r.right - TextWidth(digits, 0, n)), SInt16(r.top + info.ascent + row * kRowStep));
        DrawText(digits, 0, n);
    }
}

// The pop-up mark at the swatch's left: a small triangle pointing down.
void DrawPopupMark(SInt16 left, SInt16 top) {
    Rect box{top, left, SInt16(top + 16), SInt16(left + 16)};
    EraseRect(&box);
    for (SInt16 i = 0; i < 5; ++i) {
        MoveTo(SInt16(left + 3 + i), SInt16(top + 6 + i));
        LineTo(SInt16(left + 11 - i), SInt16(top + 6 + i));
    }
}

// The leftmost 16 pixels hold the pop-up mark. The remainder is framed and then filled, two pixels
// inset, with the colour of layer page start + item - kFirstSwatch. The pattern is created and
// disposed on each draw, and the pen is reset afterwards.
void DrawLayerSwatch(DialogRef dialog, DialogItemIndex item) {
    if (gTable == nullptr) return;
    SetPortToDialog(dialog);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    DrawPopupMark(r.left, r.top);
    r.left = SInt16(r.left + 16);
    PenNormal();
    FrameRect(&r);
    InsetRect(&r, 2, 2);
    SInt16 layer = SInt16(PageStart(gTable->doc) + item - kFirstSwatch);
    PixPatHandle pat = NewPixPat();
    MakeRGBPat(pat, &gTable->doc->layerColors->colors[layer]);
    FillCRect(&r, pat);
    DisposePixPat(pat);
    ForeColor(blackColor);
    PenNormal();
}

// Frames the item, then draws the header rule and the column dividers at fixed dialog coordinates.
void DrawLayerTableFrame(DialogRef dialog, DialogItemIndex item) {
    SetPortToDialog(dialog);
    Rect r{};
    GetDItemRect(dialog, item, &r);
    PenNormal();
    FrameRect(&r);
    MoveTo(9, 35);
    LineTo(395, 35);
    for (SInt16 x : {72, 134, 301}) {
        MoveTo(x, 16);
        LineTo(x, 249);
    }
    MoveTo(380, 16);
    LineTo(380, 35);
}

// Overwrites the name fields from the document, so any names typed on the current page are lost
// unless they were stored first. It invalidates the numbers and the swatches so that their draw
// procedures repaint from the new start, and it moves the scroll thumb when the bar exists.
void ShowLayerPage(DocWindowRecord* doc, DialogRef dialog) {
    SInt16 start = PageStart(doc);
    InvalItem(dialog, kNumbersItem);
    for (SInt16 row = 0; row < kRows; ++row) {
        SInt16 layer = SInt16(start + row);
        SetItemText(dialog, SInt16(kFirstName + row), doc->layerNames->names[layer]);
        SetCheckBox(dialog, SInt16(kFirstCheck + row), IsLayerVisible(doc->layerVisible, layer));
        InvalItem(dialog, SInt16(kFirstSwatch + row));
    }
    if (gTable != nullptr && gTable->scroll != nullptr) SetControlValue(gTable->scroll, start);
}

// Writes the ten edit texts into the names at the current start. It must run before the start
// changes, or the names would land on the wrong layers.
void StoreLayerPageNames(DocWindowRecord* doc, DialogRef dialog) {
    SInt16 start = PageStart(doc);
    for (SInt16 row = 0; row < kRows; ++row) {
        Str255 text;
        GetItemText(dialog, SInt16(kFirstName + row), text);
        AssignStr255(doc->layerNames->names[start + row], text);
    }
}

// The order matters: store the names under the old start, set the clamped new start, then show the
// new page. The flush makes each step visible during the arrow-repeat loop, which otherwise only
// waits.
void MovePage(DocWindowRecord* doc, DialogRef dialog, SInt16 start) {
    StoreLayerPageNames(doc, dialog);
    doc->drawing->layerTablePageStart = std::clamp<SInt16>(start, 0, kLayerTableLastPage);
    ShowLayerPage(doc, dialog);
    QDFlushPortBuffer(GetWindowPort(GetDialogWindow(dialog)), nullptr);
}

// A click in the pop-up mark opens the colour menu; a click anywhere else opens the colour picker.
// The colour is a reference into the document, so a change shows at once and only the backup can
// undo it.
void SwatchClick(DocWindowRecord* doc, DialogRef dialog, SInt16 row) {
    SInt16 item = SInt16(kFirstSwatch + row);
    SInt16 layer = SInt16(PageStart(doc) + row);
    RGBColor& colour = doc->layerColors->colors[layer];
    Rect r{};
    GetDItemRect(dialog, item, &r);
    SetPortToDialog(dialog);
    Point mouse{};
    GetMouse(&mouse);
    if (mouse.h < r.left + 16) {
        MenuRef menu = GetMenuHandle(kLayerColourMenu);
        if (menu == nullptr) return;
        SInt16 marked = LayerColourMenuItem(colour);
        // The check mark is set on the current colour only for the time the menu is shown. The
        // menu pops up 8 pixels above and to the left of the mouse.
        SetItemMark(menu, marked, checkMark);
        Point at = mouse;
        LocalToGlobal(&at);
        SInt16 chosen = SInt16(PopUpMenuSelect(menu, SInt16(at.v - 8), SInt16(at.h - 8), marked) & 0xFFFF);
        SetItemMark(menu, marked, noMark);
        // Dismissing the menu (0) or choosing the already-marked colour changes nothing and leaves
        // changed false. Item 9 is ignored, which matches LayerColourMenuItem never returning 9.
        if (chosen == 0 || chosen == marked || chosen == 9) return;
        if (chosen <= 8)
            colour = kBasicColours[chosen - 1];
        else if (chosen - 9 < kElementPaletteSize)
            colour = ElementPalette[chosen - 9];
        else
            return;
    } else {
        // The picker path redraws the swatch and sets changed whatever the picker returns.
        Str255 prompt;
        GetIndString(prompt, kGeneralTexts, kPickerPrompt);
        GetColor(Point{0, 0}, prompt, &colour, &colour);
    }
    InvalItem(dialog, item);
    gTable->changed = true;
}

// The arrows are tracked by hand so that they repeat. Every other part goes through TrackControl.
void ScrollBarClick(DocWindowRecord* doc, DialogRef dialog) {
    ControlRef scroll = gTable->scroll;
    SetPortToDialog(dialog);
    Point mouse{};
    GetMouse(&mouse);
    ControlPartCode part = TestControl(scroll, mouse);
    SInt16 start = PageStart(doc);
    if (part == kControlUpButtonPart || part == kControlDownButtonPart) {
        bool up = part == kControlUpButtonPart;
        // An arrow that points past the end does nothing, and the part is not highlighted. Up
        // stops at start 0, down at kLayerTableLastPage.
        if (up ? start <= 0 : start > kLayerTableLastPage - 1) return;
        HiliteControl(scroll, part);
        // Held down, the arrow repeats every ten ticks until the end or until the mouse leaves it.
        for (;;) {
            MovePage(doc, dialog, LayerTableStartAfter(PageStart(doc), part, 0));
            UInt32 ticks = 0;
            Delay(kRepeatTicks, &ticks);
            start = PageStart(doc);
            if (up ? start <= 0 : start >= kLayerTableLastPage) break;
            if (!StillDown()) break;
            GetMouse(&mouse);
            if (TestControl(scroll, mouse) != part) break;
        }
        HiliteControl(scroll, 0);
        return;
    }
    // After TrackControl, the thumb value is read only for the indicator part. A release outside
    // the bar gives part 0, which LayerTableStartAfter answers with the unchanged start.
    if (part == kControlNoPart) return;
    part = TrackControl(scroll, mouse, nullptr);
    SInt16 next = LayerTableStartAfter(start, part, GetControlValue(scroll));
    // A thumb drag always calls MovePage, even when the start is unchanged, so the thumb snaps
    // back to the start as it is.
    if (next != start || part == kControlIndicatorPart) MovePage(doc, dialog, next);
}

// Runs a small dialog with one edit text until OK gives what accept takes, or Cancel.
template <typename Accept> bool RunFieldDialog(SInt16 id, SInt16 field, Accept accept) {
    // Returns false when the dialog cannot open or on Cancel. A refused OK beeps, reselects the
    // field and keeps the dialog open.
    DialogRef dialog = OpenModalDialog(id, Point{0, 0});
    if (dialog == nullptr) return false;
    SelectItemText(dialog, field);
    SInt16 item = 0;
    bool done = false;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        if (item != kOK) continue;
        if (accept(dialog)) {
            done = true;
            break;
        }
        SysBeep(1);
        SelectItemText(dialog, field);
    }
    CloseModalDialog(dialog, nullptr);
    return done;
}

void GoToLayerNumberDialog(DocWindowRecord* doc, DialogRef table) {
    SInt32 layer = 0;
    // A negative number or a text that is no number is refused like one above 1023.
    if (RunFieldDialog(kGoToLayerDialog, kGoToField, [&](DialogRef d) {
            // layer is written by the accept function and read only after it returned true.
            return GetItemInteger(d, kGoToField, &layer) && layer >= 0 && layer < kLayerCount;
        }))
        ScrollLayerPage(doc, table, SInt16(layer));
}

// The comparison covers the length byte and every character, so a match must be exact and
// case-sensitive. The loop does not stop at the first match, so with duplicate names the
// highest-numbered layer wins. Empty text matches the last unnamed layer.
void FindLayerByNameDialog(DocWindowRecord* doc, DialogRef table) {
    SInt16 found = -1;
    if (RunFieldDialog(kFindLayerDialog, kFindField, [&](DialogRef d) {
            Str255 text;
            GetItemText(d, kFindField, text);
            ShowWatchCursor();
            for (SInt16 layer = 0; layer < kLayerCount; ++layer)
                if (std::memcmp(text, doc->layerNames->names[layer], size_t(text[0]) + 1) == 0) found = layer;
            SetCursorById(kArrowCursorId);
            return found >= 0;
        }))
        ScrollLayerPage(doc, table, found);
}

} // namespace

// Page up from 5 gives max(0, -4) = 0. Page down from 0 gives 9, clamped at kLayerTableLastPage.
// Any other part returns the start unchanged.
SInt16 LayerTableStartAfter(SInt16 start, ControlPartCode part, SInt16 thumbValue) {
    switch (part) {
    case kControlUpButtonPart:
        return start > 0 ? SInt16(start - 1) : start;
    case kControlDownButtonPart:
        return start < kLayerTableLastPage ? SInt16(start + 1) : start;
    case kControlPageUpPart:
        return start > 0 ? std::max<SInt16>(0, SInt16(start - kPageStep)) : start;
    case kControlPageDownPart:
        return start < kLayerTableLastPage ? std::min<SInt16>(kLayerTableLastPage, SInt16(start + kPageStep))
                                           : start;
    case kControlIndicatorPart:
        return std::clamp<SInt16>(thumbValue, 0, kLayerTableLastPage);
    default:
        return start;
    }
}

// The basic table is searched first, so a colour found in both lists maps to a basic item. The
// palette search starts at entry 1 and gives item i + 9. With no match, item 1 is returned and
// marked.
SInt16 LayerColourMenuItem(const RGBColor& colour) {
    for (SInt16 i = 0; i < 8; ++i)
        if (SameColour(kBasicColours[i], colour)) return SInt16(i + 1);
    for (SInt16 i = 1; i < kElementPaletteSize; ++i)
        if (SameColour(ElementPalette[i], colour)) return SInt16(i + 9);
    return 1;
}

// Allocates three blocks; only the names block is zero-filled. If any allocation fails, the blocks
// that were allocated are freed with keep set to true, so the document is left as it is, and
// memFullErr is returned.
OSErr BackupLayerTables(DocWindowRecord* doc, LayerTableBackup* backup) {
    backup->colours = static_cast<RGBColor*>(static_cast<void*>(NewPtr(sizeof(RGBColor) * kLayerCount)));
    backup->visible =
        static_cast<LayerVisibilitySet*>(static_cast<void*>(NewPtr(sizeof(LayerVisibilitySet))));
    backup->names = static_cast<LayerNameTable*>(static_cast<void*>(NewPtrClear(sizeof(LayerNameTable))));
    if (backup->colours == nullptr || backup->visible == nullptr || backup->names == nullptr) {
        EndLayerTableBackup(doc, true, backup);
        return memFullErr;
    }
    std::memcpy(backup->colours, doc->layerColors->colors, sizeof(RGBColor) * kLayerCount);
    *backup->visible = *doc->layerVisible;
    *backup->names = *doc->layerNames;
    return noErr;
}

// With keep false, the document is restored only when all three blocks exist. Every non-null block
// is then freed, and the record is reset to its default value.
void EndLayerTableBackup(DocWindowRecord* doc, Boolean keep, LayerTableBackup* backup) {
    if (!keep && backup->colours && backup->visible && backup->names) {
        std::memcpy(doc->layerColors->colors, backup->colours, sizeof(RGBColor) * kLayerCount);
        *doc->layerVisible = *backup->visible;
        *doc->layerNames = *backup->names;
    }
    for (void* block : {static_cast<void*>(backup->colours), static_cast<void*>(backup->visible),
                        static_cast<void*>(backup->names)})
        if (block != nullptr) DisposePtr(static_cast<Ptr>(block));
    *backup = LayerTableBackup{};
}

// Aims to put the layer on the fifth row. For layer 100, MovePage gets 96 and the layer lands on
// row 4. For layer 2, the start clamps to 0 and the name selected is row 2.
void ScrollLayerPage(DocWindowRecord* doc, DialogRef dialog, SInt16 layer) {
    layer = std::clamp<SInt16>(layer, 0, kLayerCount - 1);
    MovePage(doc, dialog, SInt16(layer - 4));
    SelectItemText(dialog, SInt16(kFirstName + layer - PageStart(doc)));
}

// Gives each empty name the prefix plus a counter that is shared across all layers. A candidate
// already used anywhere in the table is skipped, including names given earlier in this pass. If
// the prefix with 1 is taken, the first empty layer gets 2 and the next gets 3. Returns whether
// any name was given.
Boolean NameUnnamedLayers(DocWindowRecord* doc) {
    Str255 prefix;
    GetIndString(prefix, kGeneralTexts, kGeneratedName);
    auto taken = [&](ConstStr255Param name) {
        for (const Str255& n : doc->layerNames->names)
            if (EqualPStr(n, name)) return true;
        return false;
    };
    long counter = 1;
    Boolean given = false;
    for (Str255& name : doc->layerNames->names) {
        if (name[0] != 0) continue;
        Str255 candidate;
        do {
            AssignStr255(candidate, prefix);
            AppendCStr(candidate, sizeof candidate, std::to_string(counter++).c_str());
        } while (taken(candidate));
        AssignStr255(name, candidate);
        given = true;
    }
    return given;
}

void LayerTableDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    TableState state{doc};
    LayerTableBackup backup;
    // If the backup fails, the dialog still runs but Cancel is disabled, because the live changes
    // could not be undone.
    Boolean backedUp = BackupLayerTables(doc, &backup) == noErr;
    DialogRef dialog = OpenModalDialog(kLayerTableDialog, DialogPositionTable[kLayerTablePositionSlot]);
    if (dialog == nullptr) {
        // Nothing has changed yet, so the backup is only freed.
        EndLayerTableBackup(doc, true, &backup);
        return;
    }
    SetWindowRefConPtr(GetDialogWindow(dialog), doc);
    // The previous value is restored after the dialog, so an enclosing table keeps its draw state.
    TableState* outer = gTable;
    gTable = &state;
    Rect place{};
    GetDItemRect(dialog, kScrollItem, &place);
    // The bar's value is the first layer on the page, with a range from 0 to kLayerTableLastPage.
    CreateScrollBarControl(GetDialogWindow(dialog), &place, 0, 0, kLayerTableLastPage, 0, false, nullptr,
                           &state.scroll);
    if (!backedUp) EnableItem(dialog, kCancel, false);
    for (SInt16 row = 0; row < kRows; ++row)
        SetUserItemProc(dialog, SInt16(kFirstSwatch + row), DrawLayerSwatch);
    SetUserItemProc(dialog, kNumbersItem, DrawLayerNumbers);
    SetUserItemProc(dialog, kFrameItem, DrawLayerTableFrame);
    ShowLayerPage(doc, dialog);
    SelectItemText(dialog, kFirstName);
    SInt16 item = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kOK || item == kCancel) break;
        SInt16 start = PageStart(doc);
        if (item >= kFirstCheck && item < kFirstCheck + kRows) {
            SInt16 layer = SInt16(start + item - kFirstCheck);
            // Visibility toggles live, and the checkbox is reset from the stored state rather than
            // flipped.
            SetLayerVisible(doc->layerVisible, layer, !IsLayerVisible(doc->layerVisible, layer));
            SetCheckBox(dialog, item, IsLayerVisible(doc->layerVisible, layer));
            state.changed = true;
        } else if (item >= kFirstSwatch && item < kFirstSwatch + kRows) {
            SwatchClick(doc, dialog, SInt16(item - kFirstSwatch));
        } else if (item == kScrollItem) {
            ScrollBarClick(doc, dialog);
        } else if (item == kPrintItem) {
            // The names are stored first so the printed list includes names just typed.
            StoreLayerPageNames(doc, dialog);
            LayerUsageOverview(doc);
        } else if (item == kGoToItem) {
            // Go to stores nothing here because MovePage stores the names. Find needs the store so
            // that its search sees typed names.
            GoToLayerNumberDialog(doc, dialog);
        } else if (item == kFindItem) {
            StoreLayerPageNames(doc, dialog);
            FindLayerByNameDialog(doc, dialog);
        }
    }
    // Stored before the backup ends. On OK, the typed names are kept; on Cancel, the restore
    // overwrites them.
    StoreLayerPageNames(doc, dialog);
    if (backedUp) EndLayerTableBackup(doc, item == kOK, &backup);
    gTable = outer;
    CloseModalDialog(dialog, &DialogPositionTable[kLayerTablePositionSlot]);
    // The current layer is made visible after every close, Cancel included.
    SetLayerVisible(doc->layerVisible, doc->settings->currentLayer, true);
    if (state.changed) InvalidateDocWindow(doc);
    // Cancel skips naming and the dirty mark; OK marks the document dirty even if nothing changed.
    if (item != kOK) return;
    if (NameUnnamedLayers(doc)) {
        const UInt8 empty[1] = {0};
        ShowErrorAlert(kNamesGivenMessage, empty);
    }
    MarkDocumentDirty(doc);
}

// --- The printed list of the layers in use -----------------------------------------------------------

namespace {

// Margin, offset of the name column and font size, in print-context units.
constexpr Float64 kMargin = 72, kNameColumn = 100, kListSize = 12;

// Geometry is measured from the top of the sheet, while the context's y axis runs upward; ShowText
// converts between the two.
struct ListPage {
    CGContextRef ctx;
    Float64 sheetHeight, left, right, top, bottom, ascent, lineHeight;
    SInt16 font;
};

// Copies the characters after the length byte.
std::string PString(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string AppText(SInt16 index) {
    Str255 s;
    GetIndString(s, kGeneralTexts, index);
    return PString(s);
}

// Text at a baseline measured from the sheet's top.
void ShowText(const ListPage& p, Float64 x, Float64 baseline, const std::string& text) {
    CGContextShowTextAtPoint(p.ctx, x, p.sheetHeight - baseline, text.data(), text.size());
}

// Each page has a new context, so the font and colour are selected again. The document name goes
// left and the page text is right-aligned by its measured width. The column heads go on the second
// line, with a rule under them at top plus two lines.
void PrintLayerListHeader(DocWindowRecord* doc, const ListPage& p, SInt32 page) {
    CGContextSelectFontNumber(p.ctx, p.font, 0, kListSize, kCGEncodingMacRoman);
    CGContextSetGrayFillColor(p.ctx, 0, 1);
    Float64 first = p.top + p.ascent;
    ShowText(p, p.left, first, PString(doc->drawing->documentName));
    std::string pageText = AppText(kPageText) + std::to_string(page);
    Float64 width = CGContextMeasureText(p.ctx, pageText.data(), pageText.size());
    ShowText(p, p.right - width, first, pageText);
    ShowText(p, p.left, first + p.lineHeight, AppText(kLayerHead));
    ShowText(p, p.left + kNameColumn, first + p.lineHeight, AppText(kNameHead));
    Float64 y = p.sheetHeight - (p.top + 2 * p.lineHeight);
    CGPoint rule[2] = {{p.left, y}, {p.right, y}};
    CGContextSetGrayStrokeColor(p.ctx, 0, 1);
    CGContextSetLineWidth(p.ctx, 0.5);
    CGContextStrokeLineSegments(p.ctx, rule, 2);
}

} // namespace

// Collects the used layers, then runs the page setup and print dialogs. If either fails or is
// cancelled, the session is closed and nothing prints.
void LayerUsageOverview(DocWindowRecord* doc) {
    LayerVisibilitySet used{};
    CollectUsedLayers(doc, nullptr, &used);
    if (!OpenPrintSession()) return;
    PrintPageSetup page = PageSetupOfHandle(doc->drawing->pageFormat);
    PrintJobSetup job{};
    job.copies = 1;
    job.firstPage = 1;
    job.lastPage = 9999;
    ValidatePrintObjects(gPrintSession, &page, &job);
    if (RunPageSetupDialog(gPrintSession, &page) != noErr ||
        RunPrintDialog(gPrintSession, &job, &page) != noErr) {
        ClosePrintSession();
        return;
    }
    SetPrintJobName(gPrintSession, "Draftwerk");
    OSStatus result = RunPrintJob(page, job, [&] {
        Rect sheet{};
        GetPaperSize(gPrintSession, page, &sheet);
        ListPage p{};
        p.sheetHeight = sheet.bottom - sheet.top;
        p.left = kMargin, p.top = kMargin, p.right = (sheet.right - sheet.left) - kMargin;
        p.bottom = p.sheetHeight - kMargin;
        p.font = AppFontNumber();
        p.lineHeight = SystemLineHeight();
        SInt32 pageNumber = 1;
        // If the first page cannot open, ctx stays null and the loop prints nothing.
        bool pageOpen = BeginPrintPage(gPrintSession) == noErr;
        p.ctx = pageOpen ? GetPrintContext(gPrintSession) : nullptr;
        if (p.ctx != nullptr) {
            CGContextSelectFontNumber(p.ctx, p.font, 0, kListSize, kCGEncodingMacRoman);
            CGFloat ascent = 0, descent = 0;
            CGContextGetFontExtents(p.ctx, &ascent, &descent);
            p.ascent = ascent;
            PrintLayerListHeader(doc, p, pageNumber);
        }
        SInt32 line = 2;
        bool newPage = false;
        for (SInt16 layer = 0; layer < kLayerCount && p.ctx != nullptr; ++layer) {
            if (!IsLayerVisible(&used, layer)) continue;
            if (newPage) {
                EndPrintPage(gPrintSession);
                pageOpen = BeginPrintPage(gPrintSession) == noErr;
                p.ctx = pageOpen ? GetPrintContext(gPrintSession) : nullptr;
                if (p.ctx == nullptr) break;
                PrintLayerListHeader(doc, p, ++pageNumber);
                line = 2;
                newPage = false;
            }
            Float64 baseline = p.top + p.ascent + line * p.lineHeight + 2;
            ShowText(p, p.left, baseline, std::to_string(layer));
            ShowText(p, p.left + kNameColumn, baseline, PString(doc->layerNames->names[layer]));
            ++line;
            // The overflow is only noted here. A page is broken only when another used layer
            // follows, so no empty trailing page is printed.
            newPage = p.top + line * p.lineHeight + 2 > p.bottom;
        }
        // Only a page that was opened is ended.
        if (pageOpen) EndPrintPage(gPrintSession);
    });
    ReportPrintFailure(result);
    ClosePrintSession();
}
