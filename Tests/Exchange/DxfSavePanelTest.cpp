// Saving as DXF from the Save panel, with the export options of dialog 193 answered by clicks.
#include "DxfTestDrawing.h"

#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Interface/ModalDialogs.h"
#include "Platform/FileChoosers.h"
#include "Platform/SimulatedInput.h"

#include <gtest/gtest.h>

namespace {

// Dialog 193 opens where its resource puts it (top 120, left 200) when it has no remembered place.
void ClickDialogItem(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    // Point takes the vertical value first; the item's centre is offset by the dialog's origin.
    // ClickOK, for example, lands at v 120+358=478 and h 200+360=560.
    Point global{SInt16(120 + (top + bottom) / 2), SInt16(200 + (left + right) / 2)};
    SimulateMouseMove(global);
    // A press followed by a release makes one full click at that spot.
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
}
void ClickFuller() {
    ClickDialogItem(12, 210, 30, 400);
}
void ClickSubclasses() {
    ClickDialogItem(34, 16, 52, 400);
}
void ClickMacRoman() {
    ClickDialogItem(194, 210, 212, 400);
}
void ClickThreeD() {
    ClickDialogItem(280, 16, 298, 400);
}
void ClickOK() {
    ClickDialogItem(348, 320, 368, 400);
}
void ClickCancel() {
    ClickDialogItem(348, 228, 368, 308);
}

class DxfSavePanelTest : public DxfDrawingTest {
  protected:
    void SetUp() override {
        DxfDrawingTest::SetUp();
        RegisterDXFExport();
        // Entry 45 is zeroed so that no place remembered from an earlier test moves the dialog
        // away from the offsets ClickDialogItem assumes.
        DialogPositionTable[45] = Point{0, 0};
    }
    void TearDown() override {
        // The responders and registrations are undone so that later tests get the normal panel and
        // no DXF exporter.
        SetFilePanelResponders(nullptr, nullptr);
        RegisterExporter(kSaveDXF, nullptr);
        RegisterExportOptions(kSaveDXF, nullptr);
        DxfDrawingTest::TearDown();
    }
    // Runs Save As with the panel answered: DXF chosen, its options opened with the clicks queued.
    void SaveAsDXF(const std::string& path, const std::function<void()>& clicks) {
        // The captured path and clicks are references, and they stay valid because the responder
        // runs only inside SaveDocumentAs below.
        SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
            request.format = kSaveDXF;
            EXPECT_TRUE(request.optionsEnabled(kSaveDXF));
            // The clicks are queued before options opens the dialog, so its modal loop consumes
            // them; queued afterwards, they would reach nothing.
            clicks();
            request.options(kSaveDXF);
            *chosen = path;
            return true;
        });
        // The flag starts true, so the check below shows that the call cleared it.
        Boolean result = true;
        SaveDocumentAs(doc, true, false, false, false, &result, false);
        EXPECT_FALSE(result); // an export is not the document's own save
    }
};

TEST_F(DxfSavePanelTest, OptionsChosenInTheDialogShapeTheWrittenFile) {
    BuildEveryKind();
    std::string path = folder + "/Panel.DXF";
    SaveAsDXF(path, [] { ClickFuller(), ClickMacRoman(), ClickThreeD(), ClickOK(); });
    // Each click left its mark: Fuller gives flavour 1, MacRoman code page 13, and 3-D export
    // option 1.
    EXPECT_EQ(doc->settings->dxfFlavour, 1);
    EXPECT_EQ(+GeneralPrefs.codePage, 13u);
    EXPECT_EQ(+GeneralPrefs.dxfExportOption, 1u);
    EXPECT_EQ(doc->settings->saveFormat, kSaveDXF);
    // The export leaves the document's own file path unchanged.
    EXPECT_STRNE(doc->drawing->file.path, path.c_str());

    std::ifstream in(path, std::ios::binary);
    WrittenPairs p =
        ParseDxfPairs(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), DxfPair("0", "EOF"));
    size_t cp = p.Find("9", "$DWGCODEPAGE");
    ASSERT_NE(cp, WrittenPairs::npos);
    // The pair right after $DWGCODEPAGE carries its group-3 value.
    EXPECT_EQ(p[cp + 1], DxfPair("3", "mac"));
    EXPECT_GT(p.Count("30", "0.0"), 0); // the 3-D option writes Z
    // Only the TEXT entities after the ENTITIES marker are counted.
    EXPECT_EQ(p.From(p.Find("2", "ENTITIES")).Count("0", "TEXT"), 2);
}

// The three buttons give the three forms written; flavour 3, which writes as 2, stays under its button.
TEST_F(DxfSavePanelTest, EachFlavourButtonGivesItsVersion) {
    BuildEveryKind();
    // The before value sets the starting flavour, so each click has something to change; the last
    // row starts and stays at 3.
    const struct {
        UInt16 before;
        std::function<void()> click;
        UInt16 after;
        const char* version;
    } cases[] = {{1, [] { ClickDialogItem(12, 16, 30, 200); }, 0, "AC1006"},
                 {0, ClickFuller, 1, "AC1009"},
                 {1, ClickSubclasses, 2, "AC1015"},
                 {3, ClickSubclasses, 3, "AC1015"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        doc->settings->dxfFlavour = c.before;
        std::string path = folder + "/Flavour.DXF";
        SaveAsDXF(path, [&] { c.click(), ClickOK(); });
        EXPECT_EQ(doc->settings->dxfFlavour, c.after);
        std::ifstream in(path, std::ios::binary);
        WrittenPairs p = ParseDxfPairs(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // The version is the group-1 value that follows $ACADVER.
        EXPECT_EQ(p.ValueAfter(p.Find("9", "$ACADVER"), "1"), c.version);
    }
}

TEST_F(DxfSavePanelTest, CancelledOptionsChangeNothing) {
    BuildEveryKind();
    doc->settings->dxfFlavour = 3; // written as flavour 2, and kept
    GeneralPrefs.codePage = 2;
    std::string path = folder + "/Cancelled.DXF";
    SaveAsDXF(path, [] { ClickFuller(), ClickMacRoman(), ClickThreeD(), ClickCancel(); });
    EXPECT_EQ(doc->settings->dxfFlavour, 3);
    EXPECT_EQ(+GeneralPrefs.codePage, 2u);
    // Cancel discards the 3-D click too, so the option stays 0.
    EXPECT_EQ(+GeneralPrefs.dxfExportOption, 0u);
    std::ifstream in(path, std::ios::binary);
    WrittenPairs p =
        ParseDxfPairs(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // Subclass markers show that the file was still written in flavour-2 form under the kept
    // flavour 3.
    EXPECT_GT(p.Count("100", "AcDbEntity"), 0);
}

} // namespace
