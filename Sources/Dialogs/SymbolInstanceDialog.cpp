// Dialog 139.
#include "Dialogs/SymbolInstanceDialog.h"

#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Platform/QuickDraw.h"

#include <cmath>

namespace {

// Writes the value with the drawing's count of decimals; a negative count becomes 0 before the
// cast to UInt16, so it cannot wrap to a huge count.
void SetItemReal(DialogRef dialog, SInt16 item, Float64 value, SInt16 decimals) {
    Str255 s;
    FormatReal(value, UInt16(decimals < 0 ? 0 : decimals), s);
    SetItemText(dialog, item, s);
}

// A scale must be finite and non-zero: NaN and the infinities fail isfinite, and 0 fails the
// second test.
bool UsableScale(Float64 v) {
    return std::isfinite(v) && v != 0;
}

} // namespace

// Returns false without a dialog when the instance or its definition is null. The three fields are
// read as formulas only on OK, and the loop ends only on Cancel or on an OK whose three values all
// pass. When several fail, the angle is selected first, then the x scale, then the y scale.
Boolean SymbolInstanceDialog(DocWindowRecord* doc, SymbolInstanceRecord* instance) {
    if (instance == nullptr || instance->definition == nullptr) return false;
    DialogRef dialog = OpenModalDialog(kSymbolInstanceDialog, Point{0, 0});
    if (dialog == nullptr) return false;
    SInt16 decimals = SInt16(doc->settings->decimals);
    SetItemText(dialog, kSymbolInstanceName, instance->definition->name);
    SetItemReal(dialog, kSymbolInstanceAngle, instance->angle, decimals);
    SetItemReal(dialog, kSymbolInstanceXScale, instance->xScale, decimals);
    SetItemReal(dialog, kSymbolInstanceYScale, instance->yScale, decimals);
    SelectItemText(dialog, kSymbolInstanceAngle);
    SInt16 item = 0;
    Float64 angle = 0, xScale = 1, yScale = 1;
    for (;;) {
        RunModalDialogStd(dialog, &item);
        if (item == kSymbolInstanceCancel) break;
        if (item != kSymbolInstanceOK) continue;
        angle = GetItemFormula(dialog, kSymbolInstanceAngle);
        xScale = GetItemFormula(dialog, kSymbolInstanceXScale);
        yScale = GetItemFormula(dialog, kSymbolInstanceYScale);
        // A scale of 0 would fold the instance away; the user types another.
        SInt16 bad = !std::isfinite(angle)  ? kSymbolInstanceAngle
                     : !UsableScale(xScale) ? kSymbolInstanceXScale
                     : !UsableScale(yScale) ? kSymbolInstanceYScale
                                            : 0;
        if (bad == 0) break;
        SysBeep(1);
        SelectItemText(dialog, bad);
    }
    CloseModalDialog(dialog, nullptr);
    // item is OK here only when the loop broke with every value usable, so only that case changes
    // the instance.
    if (item != kSymbolInstanceOK) return false;
    ChangeSymbolInstance(doc, instance, angle, xScale, yScale);
    return true;
}
