// Saving as IGES from the Save panel, with the options of dialog 195 answered by clicks.
#include "DxfTestDrawing.h"

#include "Exchange/IgesWriter.h"
#include "Files/FileCommands.h"
#include "Files/OpenSaveDispatch.h"
#include "Interface/ModalDialogs.h"
#include "Platform/FileChoosers.h"
#include "Platform/SimulatedInput.h"

#include <gtest/gtest.h>

namespace {

// Dialog 195 opens where its resource puts it (top 120, left 200) when it has no remembered place.
void ClickDialogItem(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    // Turns an item rectangle given in dialog coordinates into the global point at its centre,
    // offset by the dialog's top 120 and left 200. For example, the OK item (236, 280, 256, 360)
    // is clicked at vertical 366, horizontal 520.
    Point global{SInt16(120 + (top + bottom) / 2), SInt16(200 + (left + right) / 2)};
    SimulateMouseMove(global);
    // A press followed by a release at the same point makes a single click.
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
}
void ClickLineFeed() {
    ClickDialogItem(124, 16, 142, 340);
}
void ClickBlack() {
    ClickDialogItem(176, 180, 194, 340);
}
void ClickOK() {
    ClickDialogItem(236, 280, 256, 360);
}
void ClickCancel() {
    ClickDialogItem(236, 188, 256, 268);
}

class IgesSavePanelTest : public DxfDrawingTest {
  protected:
    void SetUp() override {
        DxfDrawingTest::SetUp();
        RegisterIGESExport();
        // Cleared before each test together with the export option, so each test starts from the
        // same dialog state.
        DialogPositionTable[46] = Point{0, 0};
        // Starting at 0 lets the OK test see the option become 1 and the cancel test see it stay
        // 0.
        GeneralPrefs.igesExportOption = 0;
    }
    void TearDown() override {
        // Undoes what SetUp registered and drops the responder. The responder's lambda holds the
        // local path by reference, so it must not outlive SaveAsIGES.
        SetFilePanelResponders(nullptr, nullptr);
        RegisterExporter(kSaveIGES, nullptr);
        RegisterExportOptions(kSaveIGES, nullptr);
        DxfDrawingTest::TearDown();
    }
    std::string SaveAsIGES(const std::string& name, const std::function<void()>& clicks) {
        std::string path = folder + "/" + name;
        // The responder plays the user: it picks IGES, checks that options are offered, and queues
        // the clicks before request.options(kSaveIGES) runs the dialog. It then returns the path
        // to save to.
        SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
            request.format = kSaveIGES;
            EXPECT_TRUE(request.optionsEnabled(kSaveIGES));
            clicks();
            request.options(kSaveIGES);
            *chosen = path;
            return true;
        });
        Boolean result = true;
        SaveDocumentAs(doc, true, false, false, false, &result, false);
        EXPECT_FALSE(result); // an export is not the document's own save
        // Read in binary so the line ends come back exactly as written.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(IgesSavePanelTest, OptionsChosenInTheDialogShapeTheWrittenFile) {
    AddLine(doc, 0, 0, 10, 10);
    std::string text = SaveAsIGES("Panel.igs", [] { ClickLineFeed(), ClickBlack(), ClickOK(); });
    EXPECT_EQ(ExportLineEndCode(doc->settings), 5);
    EXPECT_EQ(+GeneralPrefs.igesExportOption, 1u);
    EXPECT_EQ(doc->settings->saveFormat, kSaveIGES);
    // Each record is 80 columns plus a one-character line end, so the file is a whole number of
    // 81-byte records and column 80 holds that end.
    ASSERT_EQ(text.size() % 81, 0u);
    ASSERT_GT(text.size(), 0u);
    EXPECT_EQ(text[80], '\n');
    // The line's second directory line carries colour 1.
    size_t line = text.find("     110");
    ASSERT_NE(line, std::string::npos);
    size_t second = line + 81;
    EXPECT_EQ(text.substr(second + 16, 8), "       1");
}

TEST_F(IgesSavePanelTest, CancelledOptionsChangeNothing) {
    AddLine(doc, 0, 0, 10, 10);
    // Starts from 0 so a change made by the cancelled dialog would show.
    ExportLineEndCode(doc->settings) = 0;
    std::string text = SaveAsIGES("Cancelled.igs", [] { ClickLineFeed(), ClickBlack(), ClickCancel(); });
    EXPECT_EQ(ExportLineEndCode(doc->settings), 0);
    EXPECT_EQ(+GeneralPrefs.igesExportOption, 0u);
    ASSERT_GT(text.size(), 81u);
    // After Cancel the records still end in CR LF, not the line feed that was clicked.
    EXPECT_EQ(text.substr(80, 2), "\r\n");
}

} // namespace
