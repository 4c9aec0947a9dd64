// Each modal dialog remembers where it was left in a position slot of its own: two dialogs sharing a
// slot open each where the other was left.
#include "DialogTestSupport.h"

#include "Dialogs/AreaFillDialogs.h"
#include "Dialogs/AskingDialogs.h"
#include "Dialogs/CriteriaTableDialog.h"
#include "Dialogs/FrameDialogs.h"
#include "Dialogs/HpglSettingsDialog.h"
#include "Dialogs/LayerGridDialogs.h"
#include "Dialogs/SymbolLibraryDialogs.h"
#include "Model/ElementRecords.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using DialogPositionSlots = DrawingDialogTest;

} // namespace

// Each dialog is cancelled as soon as it opens. It must leave exactly one non-zero position slot,
// and no two dialogs may leave the same slot.
TEST_F(DialogPositionSlots, EachDialogKeepsItsPlaceInASlotOfItsOwn) {
    OpenDrawing({});
    doc->drawing->frames = NewFrameRecord();
    struct Row {
        const char* dialog;
        int slot; // the one the dialog is given, or -1 where any free one serves
        std::function<void()> open;
    };
    const std::vector<Row> rows = {
        {"delete layer (203)", 53, [&] { DeleteLayerDialog(doc); }},
        {"saved view name (245)", -1,
         [] {
             // A Pascal string of length 1 holding "A".
             Str255 name = {1, 'A'};
             AskViewName(name);
         }},
        {"selection table (172)", -1, [&] { SelectByCriteriaDialog(doc, nullptr); }},
        {"pattern family 0 (181)", 37,
         [] {
             SInt16 kind = 0;
             Float64 value = 0;
             ChooseFillPattern0Dialog(&kind, nullptr, &value);
         }},
        {"pattern family 1 (182)", 39,
         [] {
             SInt16 kind = 0;
             Float64 value = 0;
             ChooseFillPattern1Dialog(&kind, nullptr, &value);
         }},
        {"pattern family 2 (183)", 38,
         [] {
             SInt16 kind = 0;
             Float64 value = 0;
             ChooseFillPattern2Dialog(&kind, nullptr, &value);
         }},
        {"HPGL settings (158)", -1, [&] { HPGLSettingsDialog(doc); }},
        {"DXF export (193)", 45, [&] { DXFExportOptionsDialog(doc); }},
        {"IGES export (195)", 46, [&] { IGESExportOptionsDialog(doc); }},
        {"hole list export (198)", 49, [&] { HoleListExportOptionsDialog(doc); }},
        {"symbol rename (148)", -1,
         [] {
             // The literal is split so that the escape \x04 ends before "Bolt". Unsplit, \x04B
             // would be read as a single hex escape, because B is a hex digit.
             const unsigned char old[] = "\x04"
                                         "Bolt";
             Str255 fresh;
             RenameSymbolDialog(old, fresh);
         }},
        {"frame name", -1, [&] { RenameFrameDialog(doc, 1); }},
    };
    // Maps each slot to the first dialog found writing it, so a second writer can be named.
    std::map<int, std::string> owners;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        // Clearing the whole table means any non-zero entry afterwards was written by this dialog
        // alone. A position left at (0, 0) would count as unwritten.
        std::memset(DialogPositionTable, 0, sizeof DialogPositionTable);
        // The Escape is queued before the modal dialog opens, so the dialog cancels itself once it
        // runs and open() returns.
        PressEscape();
        row.open();
        std::vector<int> written;
        for (int slot = 0; slot < kDialogPositionSlots; ++slot)
            if (DialogPositionTable[slot].h != 0 || DialogPositionTable[slot].v != 0) written.push_back(slot);
        ASSERT_EQ(written.size(), 1u) << "the dialog opened and left one place behind";
        // Rows with -1 are checked only for holding a slot no other row uses.
        if (row.slot >= 0) {
            EXPECT_EQ(written[0], row.slot);
        }
        // emplace returns false when the slot already has an owner, and at then points to that
        // owner's entry.
        const auto [at, alone] = owners.emplace(written[0], row.dialog);
        EXPECT_TRUE(alone) << "slot " << written[0] << " is also " << at->second << "'s";
    }
}
