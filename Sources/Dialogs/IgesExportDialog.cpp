// Dialog 195, the IGES export options: the line ends of the file and the colour number every entity
// carries. Stored only on OK.
#include "Dialogs/AskingDialogs.h"

#include "Exchange/IgesWriter.h"
#include "Files/Preferences.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/DocumentRecords.h"

namespace {

constexpr SInt16 kIGESExportDialog = 195;
constexpr SInt16 kIGESExportPositionSlot = 46;
// The five line-end radio items, 3 to 7, stand for codes 1 to 5, so code = item − 2. The colour
// pair stores 0 or 1 as item − 10.
enum : SInt16 {
    kOK = 1,
    kCancel = 2,
    kFirstLineEnd = 3, // line-end codes 1 to 5
    kLastLineEnd = 7,
    kNoColour = 10,
    kBlack = 11,
};

} // namespace

void IGESExportOptionsDialog(DocWindowRecord* doc) {
    if (!doc || !doc->settings) return;
    DialogRef dialog = OpenModalDialog(kIGESExportDialog, DialogPositionTable[kIGESExportPositionSlot]);
    if (!dialog) return;
    // The line-end code belongs to the document's settings; the colour option is a general
    // preference.
    SInt16 code = ExportLineEndCode(doc->settings);
    if (code < 1 || code > 5) code = 2; // 0 and unknown codes end lines as 2 does
    // Any non-zero stored option shows as the second button, Black.
    UInt32 colour = GeneralPrefs.igesExportOption != 0 ? 1 : 0;
    // For example, code 2 turns on item 4.
    SetRadioGroup(dialog, kFirstLineEnd, kLastLineEnd, SInt16(kFirstLineEnd + code - 1));
    SetRadioGroup(dialog, kNoColour, kBlack, SInt16(kNoColour + colour));
    SInt16 item = 0;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kOK || item == kCancel) break;
        // For example, item 6 gives code 4.
        if (item >= kFirstLineEnd && item <= kLastLineEnd) {
            code = SInt16(item - kFirstLineEnd + 1);
            SetRadioGroup(dialog, kFirstLineEnd, kLastLineEnd, item);
        } else if (item == kNoColour || item == kBlack) {
            colour = UInt32(item - kNoColour);
            SetRadioGroup(dialog, kNoColour, kBlack, item);
        }
    }
    // The chosen values are held in locals, so the dialog can close before they are stored.
    CloseModalDialog(dialog, &DialogPositionTable[kIGESExportPositionSlot]);
    // Cancel leaves the document's code and the preference unchanged.
    if (item != kOK) return;
    ExportLineEndCode(doc->settings) = code;
    GeneralPrefs.igesExportOption = colour;
}
