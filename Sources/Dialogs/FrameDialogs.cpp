// The dialogs of the frames: which frame prints, a frame's name, the frame scale dialog and the page
// setup of the drawing or a frame. Their pop-ups of frames are filled from the frame list each time.
#include "Dialogs/FrameDialogs.h"

#include "Files/Printing.h"
#include "Model/DocSettings.h"
#include "Model/LayersFrames.h"
#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/MacRoman.h"
#include "Platform/Menus.h"
#include "Platform/PascalBytes.h"
#include "View/ContentPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Item numbers of the three dialogs in this file. Equal values are not clashes, because each
// constant belongs to only one of the dialogs. The last two are indexes into the printing message
// list, not dialog items.
constexpr SInt16 kOKItem = 1;
constexpr SInt16 kCancelItem = 2;
constexpr SInt16 kFramePopupItem = 4; // frame list
constexpr SInt16 kFrameNameItem = 4;  // frame name
constexpr SInt16 kScalePopupItem = 3; // frame scale dialog
constexpr SInt16 kScaleItem = 5;
constexpr SInt16 kScaleFramePopupItem = 6;
constexpr SInt16 kFitToPageItem = 7;
constexpr SInt16 kCornerMarksItem = 8;
constexpr SInt16 kSheetItem = 9;
constexpr SInt16 kPortraitSheetText = 9; // of the printing messages
constexpr SInt16 kLandscapeSheetText = 10;

// The scale menu resource is copied into the scale pop-up. Pop-up item i (counted from 1) stands
// for presetScales[i - 1] of the drawing's layout.
constexpr SInt16 kScaleMenu = 136;
constexpr SInt16 kPresetScaleCount = 33;
constexpr SInt16 kNoPagesMessage = 57;

// Slots of DialogPositionTable. Each dialog opens at its slot's position and, on closing, writes
// its position back to the same slot.
constexpr int kFrameListSlot = 48;
constexpr int kFrameNameSlot = 24;
constexpr int kPrintOptionsSlot = 50;

// Refuses NaN and infinities as well as zero and negatives, so a field that yields no number never
// counts as a scale.
Boolean Positive(Float64 v) {
    return std::isfinite(v) && v > 0;
}

// The pop-up's own menu holds the frames' names, one item per frame.
void FillFramePopup(DocWindowRecord* doc, DialogRef dialog, SInt16 item) {
    // Without a pop-up menu at that item nothing is filled. The old items are deleted first, so
    // filling again never doubles them. n counts from 1, so a frame's item number is its place in
    // the frame list, the numbering FrameAt takes.
    MenuRef menu = GetPopupMenu(dialog, item);
    if (menu == nullptr) return;
    DeleteMenuItems(menu, 1, UInt32(CountMenuItems(menu)));
    SInt16 n = 1;
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next, ++n) {
        Str255 name;
        FrameDisplayName(f, n, name);
        AppendMenuItemText(menu, name);
    }
    // Run after the items change, so the control's maximum matches the new count of frames.
    SyncPopupMaximum(dialog, item);
}

// The 33 preset scales of the scale menu.
void FillScalePopup(DialogRef dialog, SInt16 item) {
    MenuRef menu = GetPopupMenu(dialog, item);
    if (menu == nullptr) return;
    DeleteMenuItems(menu, 1, UInt32(CountMenuItems(menu)));
    // The installed menu is used when there is one. Otherwise the menu is loaded, marked as own
    // and disposed of after copying. The loop copies the lesser of 33 items and the source's
    // count.
    MenuRef source = GetMenuHandle(kScaleMenu);
    const bool own = source == nullptr;
    if (own) source = GetMenu(kScaleMenu);
    for (SInt16 i = 1; source != nullptr && i <= std::min(kPresetScaleCount, CountMenuItems(source)); ++i) {
        Str255 text;
        GetMenuItemText(source, i, text);
        AppendMenuItemText(menu, text);
    }
    if (own && source != nullptr) DisposeMenu(source);
    SyncPopupMaximum(dialog, item);
}

// Forces n into 1..count, and into 1..1 when count is 0 or less. For example, n 0 with count 5
// gives 1, and n 9 with count 5 gives 5.
SInt16 ClampFrame(SInt16 n, SInt16 count) {
    return SInt16(std::clamp<int>(n, 1, std::max<int>(1, count)));
}

// The scale field: shows a value and gives it back exactly while its text is left as shown.
class ScaleField {
  public:
    ScaleField(DialogRef dialog, SInt16 item) : dialog_(dialog), item_(item) {}
    // Keeps both the value and the exact text written, so Value can give back the unrounded
    // number. The text is selected so that typing replaces it.
    void Show(Float64 value) {
        shownValue_ = value;
        std::string text = FrameScaleText(value);
        BytesToPStr(text, shownText_);
        SetItemText(dialog_, item_, shownText_);
        SelectItemText(dialog_, item_);
    }
    // The value in the field; not positive when it is none.
    Float64 Value() const {
        Str255 text;
        GetItemText(dialog_, item_, text);
        // The length byte and every character are compared. An untouched field returns the stored
        // value exactly. For example, 1/3 shows as "0.333333", which would parse to 0.333333, yet
        // Value still gives 1/3.
        if (std::memcmp(text, shownText_, size_t(text[0]) + 1) == 0) return shownValue_;
        return GetItemFormula(dialog_, item_);
    }

  private:
    DialogRef dialog_;
    SInt16 item_;
    // Before any Show, an emptied field matches the empty stored text and yields 0, which is not
    // positive.
    Float64 shownValue_ = 0;
    Str255 shownText_ = {0};
};

// The preset that equals the value, else the pop-up keeps its choice.
void SyncScalePopup(DocWindowRecord* doc, DialogRef dialog, Float64 value) {
    // Only an exactly equal, positive preset moves the pop-up. A scale between presets leaves the
    // pop-up on its last item.
    for (SInt16 i = 0; i < kPresetScaleCount; ++i)
        if (Positive(value) && doc->drawing->layout.presetScales[i] == value) {
            SetItemValue(dialog, kScalePopupItem, SInt16(i + 1));
            return;
        }
}

// The sheet of the frame as its page setup keeps it: paper and orientation.
void ShowFrameSheet(DocWindowRecord* doc, DialogRef dialog, SInt16 n) {
    // A missing frame leaves the sheet text as it was. Orientations 2 and 4 take the landscape
    // message and every other value the portrait one. The paper's name is converted from UTF-8 to
    // at most 255 bytes and put into the message in place of its marker.
    const FrameRecord* frame = FrameAt(doc, n);
    if (frame == nullptr) return;
    const PrintPageSetup page = PageSetupOfHandle(frame->pageFormat);
    const Boolean across = page.orientation == 2 || page.orientation == 4;
    Str255 text, paper;
    GetIndString(text, kPrintMessageList, across ? kLandscapeSheetText : kPortraitSheetText);
    UTF8ToPStr(PaperName(page), paper, 255);
    ReplaceHash(text, paper, 1);
    SetItemText(dialog, kSheetItem, text);
}

} // namespace

// Tries 3, 4, 5 and then 6 decimals, and returns the first text that parses back to exactly the
// same number. For example, 0.25 gives "0.250", and 0.12345 needs five decimals. When none
// matches, the six-decimal text written last is returned.
std::string FrameScaleText(Float64 scale) {
    char text[64];
    for (int decimals = 3; decimals <= 6; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, scale);
        if (std::strtod(text, nullptr) == scale) return text;
    }
    return text;
}

Boolean FrameListDialog(DocWindowRecord* doc) {
    // PrintCurrentFrame gives a reference, so the assignment on OK writes straight into the
    // settings. Cancel leaves them untouched.
    const SInt16 count = CountFrames(doc);
    if (count == 0) return false;
    DialogRef dialog = OpenModalDialog(kFrameListDialog, DialogPositionTable[kFrameListSlot]);
    if (dialog == nullptr) return false;
    FillFramePopup(doc, dialog, kFramePopupItem);
    SInt16& current = PrintCurrentFrame(doc->settings);
    SetItemValue(dialog, kFramePopupItem, ClampFrame(current, count));
    SInt16 item = 0;
    do
        RunModalDialogStd(dialog, &item);
    while (item != kOKItem && item != kCancelItem);
    if (item == kOKItem) current = ClampFrame(GetItemValue(dialog, kFramePopupItem), count);
    CloseModalDialog(dialog, &DialogPositionTable[kFrameListSlot]);
    return item == kOKItem;
}

Boolean RenameFrameDialog(DocWindowRecord* doc, SInt16 n) {
    FrameRecord* frame = FrameAt(doc, n);
    if (frame == nullptr) return false;
    DialogRef dialog = OpenModalDialog(kFrameNameDialog, DialogPositionTable[kFrameNameSlot]);
    if (dialog == nullptr) return false;
    SetItemText(dialog, kFrameNameItem, frame->name);
    SelectItemText(dialog, kFrameNameItem);
    SInt16 item = 0;
    do
        RunModalDialogStd(dialog, &item);
    while (item != kOKItem && item != kCancelItem);
    // Starts empty, so the name is only filled when the dialog ends with OK.
    Str255 name = {0};
    if (item == kOKItem) GetItemText(dialog, kFrameNameItem, name);
    CloseModalDialog(dialog, &DialogPositionTable[kFrameNameSlot]);
    if (item != kOKItem) return false;
    // The name is cut to the capacity first and then compared including its length byte. A name
    // equal to the old one returns false and leaves the document unmarked.
    if (name[0] > kFrameNameCapacity) name[0] = kFrameNameCapacity;
    if (std::memcmp(name, frame->name, size_t(name[0]) + 1) == 0) return false;
    CopyPStr(frame->name, 256, name);
    MarkDocumentChanged(doc);
    return true;
}

void PrintOptionsDialog(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    const SInt16 count = CountFrames(doc);
    if (count == 0) {
        const UInt8 empty[1] = {0};
        ShowErrorAlert(kNoPagesMessage, empty);
        return;
    }
    DocSettings* settings = doc->settings;
    SInt16& selected = PrintSelectedFrame(settings);
    // The clamped frame is written to the settings at once, whether or not the dialog later ends
    // with OK.
    selected = ClampFrame(selected, count);
    // Working copy of the scales in list order, so index i is frame i + 1. Edits stay here until
    // OK and are dropped on Cancel.
    std::vector<Float64> scales;
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next)
        scales.push_back(f->scale);
    const Float64 printScale = settings->printScale;

    DialogRef dialog = OpenModalDialog(kPrintOptionsDialog, DialogPositionTable[kPrintOptionsSlot]);
    if (dialog == nullptr) return;
    FillScalePopup(dialog, kScalePopupItem);
    FillFramePopup(doc, dialog, kScaleFramePopupItem);
    SetItemValue(dialog, kScaleFramePopupItem, selected);
    SetCheckBox(dialog, kFitToPageItem, PrintFitToPage(settings) != 0);
    SetCheckBox(dialog, kCornerMarksItem, PrintCornerMarks(settings) != 0);
    ScaleField field(dialog, kScaleItem);
    // Frames are numbered from 1, hence the index selected - 1.
    field.Show(scales[size_t(selected - 1)]);
    SyncScalePopup(doc, dialog, scales[size_t(selected - 1)]);
    ShowFrameSheet(doc, dialog, selected);

    // A value that is no positive number leaves the frame's scale as it was.
    auto keep = [&] {
        // Called before another frame is shown and again after the loop. This way the value typed
        // for the shown frame lands in its entry before the field is overwritten.
        Float64 v = field.Value();
        if (Positive(v)) scales[size_t(selected - 1)] = v;
    };
    SInt16 item = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kOKItem || item == kCancelItem) break;
        switch (item) {
        case kScaleFramePopupItem: {
            keep();
            // The new frame's stored scale, matching preset and sheet replace those of the
            // previous frame.
            selected = ClampFrame(GetItemValue(dialog, kScaleFramePopupItem), count);
            field.Show(scales[size_t(selected - 1)]);
            SyncScalePopup(doc, dialog, scales[size_t(selected - 1)]);
            ShowFrameSheet(doc, dialog, selected);
            break;
        }
        case kScaleItem:
            // Each edit of the field re-syncs the pop-up to a matching preset, if there is one.
            SyncScalePopup(doc, dialog, field.Value());
            break;
        case kScalePopupItem: {
            SInt16 choice = GetItemValue(dialog, kScalePopupItem);
            // Only a preset inside 1..33 that is positive replaces the field. Otherwise the field
            // keeps its text.
            if (choice >= 1 && choice <= kPresetScaleCount &&
                Positive(doc->drawing->layout.presetScales[choice - 1]))
                field.Show(doc->drawing->layout.presetScales[choice - 1]);
            break;
        }
        case kFitToPageItem:
        case kCornerMarksItem:
            ToggleCheckBox(dialog, item);
            break;
        default:
            break;
        }
    }
    keep();
    // The check boxes are read before CloseModalDialog, because the dialog's items are gone after
    // it.
    const Boolean fit = GetCheckBox(dialog, kFitToPageItem), marks = GetCheckBox(dialog, kCornerMarksItem);
    CloseModalDialog(dialog, &DialogPositionTable[kPrintOptionsSlot]);
    if (item != kOKItem) return;

    settings->printScale = printScale;
    PrintFitToPage(settings) = fit ? 1 : 0;
    PrintCornerMarks(settings) = marks ? 1 : 0;
    // The frames take their new scales only when a print session opens. i walks the scales vector
    // in step with the frame list. For each frame the page and job objects are validated, then its
    // pen widths, paper and place on the paper follow the new scale.
    if (OpenPrintSession()) {
        size_t i = 0;
        for (FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next, ++i) {
            PrintPageSetup page = PageSetupOfHandle(f->pageFormat);
            PrintJobSetup job = JobSetupOfHandle(f->printSettings);
            ValidatePrintObjects(gPrintSession, &page, &job);
            f->scale = scales[i];
            ComputePrintPenWidths(doc, f->scale, &f->scaleX, &f->scaleY);
            UpdateFramePaper(f);
            CenterFrameOnPaper(doc, f);
        }
        ClosePrintSession();
    }
    MarkDocumentChanged(doc);
    SetCursorById(kArrowCursorId);
    if (doc->window != nullptr) RedrawWindow(doc);
}

OSStatus PageSetupCommand(DocWindowRecord* doc, SInt16 item) {
    // Item 1 means the drawing's own setup, and item n above 1 means frame n - 1: item 3 is frame
    // 2. paramErr is returned for a null document, an item below 1 or a missing frame.
    if (doc == nullptr || item < 1) return paramErr;
    FrameRecord* frame = nullptr;
    if (item > 1 && (frame = FrameAt(doc, SInt16(item - 1))) == nullptr) return paramErr;
    // Pointers to the handles let StorePageSetup replace the stored handle in place.
    Handle* pageFormat = frame != nullptr ? &frame->pageFormat : &doc->drawing->pageFormat;
    Handle* printSettings = frame != nullptr ? &frame->printSettings : &doc->drawing->printSettings;
    if (!OpenPrintSession()) return memFullErr;
    PrintPageSetup page = PageSetupOfHandle(*pageFormat);
    PrintJobSetup job = JobSetupOfHandle(*printSettings);
    ValidatePrintObjects(gPrintSession, &page, &job);
    // A result other than noErr changes nothing. The session is closed in either case, and the
    // window is redrawn only on success.
    OSStatus result = RunPageSetupDialog(gPrintSession, &page);
    if (result == noErr) {
        StorePageSetup(page, pageFormat);
        if (frame != nullptr) {
            ComputePrintPenWidths(doc, frame->scale, &frame->scaleX, &frame->scaleY);
            UpdateFramePaper(frame);
            // A cancelled setup leaves the frame where it was and the drawing unchanged.
            CenterFrameOnPaper(doc, frame);
        }
        MarkDocumentChanged(doc);
    }
    ClosePrintSession();
    if (result == noErr && doc->window != nullptr) RedrawWindow(doc);
    return result;
}
