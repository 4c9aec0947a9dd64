// The font replacement and view name dialogs, and the installing of every dialog hook.
#include "Dialogs/AskingDialogs.h"

#include "Dialogs/HpglSettingsDialog.h"
#include "Dialogs/AreaFillDialogs.h"
#include "Dialogs/CoordinateBar.h"
#include "Dialogs/DimensionRestyle.h"
#include "Dialogs/InfoWindow.h"
#include "Dialogs/OptionDialogs.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/PolylineVertexDialog.h"
#include "Dialogs/SymbolEditor.h"
#include "Dialogs/SymbolInstanceDialog.h"
#include "Dialogs/TextDialogs.h"

#include "Interface/DialogHooks.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/DocumentRecords.h"
#include "Model/NamedLists.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Fonts.h"
#include "Platform/Menus.h"
#include "View/SavedViews.h"

namespace {

constexpr SInt16 kMissingFontsDialog = 201;
constexpr SInt16 kMissingFontsOK = 1, kMissingFontsCancel = 2, kMissingFontsPopup = 3;
// Slot in DialogPositionTable where the view name dialog's position is read on opening and written
// back on closing.
constexpr int kViewNamePositionSlot = 3;
constexpr SInt16 kOK = 1, kCancel = 2, kNameItem = 4;

} // namespace

Boolean AskViewName(Str255 name) {
    DialogRef dialog = OpenModalDialog(kViewNameDialog, DialogPositionTable[kViewNamePositionSlot]);
    if (dialog == nullptr) return false;
    SetItemText(dialog, kNameItem, name);
    SelectItemText(dialog, kNameItem);
    SInt16 item = 0;
    for (;;) {
        // The loop ends only on Cancel or on an OK that leaves a non-empty name; any other item is
        // ignored.
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        if (item != kOK) continue;
        GetItemText(dialog, kNameItem, name);
        // The name is cut to kViewNameLimit before trimming, so the trimmed name can be shorter
        // still.
        if (name[0] > kViewNameLimit) name[0] = kViewNameLimit;
        // Leading and trailing blanks would make names that look alike.
        while (name[0] > 0 && name[name[0]] == ' ')
            --name[0];
        // Counts the leading blanks: for " ab" lead is 1 and DeletePStr removes the first
        // character, leaving "ab".
        SInt16 lead = 0;
        while (lead < name[0] && name[lead + 1] == ' ')
            ++lead;
        if (lead > 0) DeletePStr(name, 1, lead);
        if (name[0] > 0) break;
        // An empty name refuses the OK and reselects the field; on a later Cancel, name holds that
        // empty result.
        SelectItemText(dialog, kNameItem);
    }
    CloseModalDialog(dialog, &DialogPositionTable[kViewNamePositionSlot]);
    return item == kOK;
}

Boolean ChooseReplacementFont(DocWindowRecord* doc, SInt16* font) {
    const Str255 none = {0};
    // The document's name fills the first placeholder of the dialog's text; the other three are
    // set to the empty string.
    ParamText(doc->drawing->documentName, none, none, none);
    DialogRef dialog = OpenModalDialog(kMissingFontsDialog, Point{0, 0});
    if (dialog == nullptr) return false;
    // The font pop-up is filled from the FONT resources only when its menu is still empty, so
    // items are not appended twice.
    if (MenuRef fonts = GetPopupMenu(dialog, kMissingFontsPopup);
        fonts != nullptr && CountMenuItems(fonts) == 0) {
        AppendResMenu(fonts, FOUR_CHAR("FONT"));
        SyncPopupMaximum(dialog, kMissingFontsPopup);
    }
    SetFontPopup(dialog, kFontGeneva, kMissingFontsPopup);
    SInt16 item = 0;
    do
        RunModalDialogStd(dialog, &item);
    while (item != kMissingFontsOK && item != kMissingFontsCancel);
    *font = GetPopupFontNum(dialog, kMissingFontsPopup);
    CloseModalDialog(dialog, nullptr);
    return item == kMissingFontsOK;
}

void InstallDialogHooks() {
    // Each assignment replaces whatever the hook held before.
    gDialogHooks.chooseReplacementFont = ChooseReplacementFont;
    gDialogHooks.askViewName = AskViewName;
    gDialogHooks.importOptions = ImportOptionsDialog;
    gDialogHooks.dxfExportOptions = DXFExportOptionsDialog;
    gDialogHooks.hpglSettings = HPGLSettingsDialog;
    gDialogHooks.holeListExportOptions = HoleListExportOptionsDialog;
    gDialogHooks.igesExportOptions = IGESExportOptionsDialog;
    gDialogHooks.areaFill = AreaFillDialog;
    gDialogHooks.editDimensionSettings = EditDimensionSettings;
    gDialogHooks.symbolInstance = SymbolInstanceDialog;
    gDialogHooks.polylineVertex = PolylineVertexDialog;
    gDialogHooks.textAttributes = RunTextAttributesDialog;
    gDialogHooks.longText = RunLongTextDialog;
    gDialogHooks.lineEnds = LineEndsDialog;
    gPresetListChanged = RefreshPresetList;
    InstallSymbolEditorHook();
    InstallInfoWindowHooks();
    InstallCoordBarHooks();
}
