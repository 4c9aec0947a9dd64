// Through the menu bar: a repair changes the drawing and Undo takes it back; Import Image adds an
// image, an unreadable file only gives its message; the images menu removes an image after asking.
#include "ShellTestSupport.h"

#include "Files/OpenSaveDispatch.h"
#include "Model/ElementLists.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/Menus.h"
#include "Shell/EventLoop.h"
#include "Shell/MenuBar.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

namespace {

// Adds alert and file-panel responders to the shell fixture; TearDown clears the panel responders
// before the base TearDown, so a path chosen in one test is never handed to the next.
class RepairsAndImagesGuiTest : public ShellTest {
  protected:
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        ShellTest::TearDown();
    }

    // Question alerts are confirmed (item 2), messages acknowledged.
    static void ConfirmQuestions() {
        SetAlertResponder([](const AlertRecord& alert) { return SInt16(alert.alertId == 133 ? 2 : 1); });
    }

    void ChooseFile(const std::string& path) {
        // The open panel always reports a choice and fills in the captured path; the second
        // responder is left null.
        SetFilePanelResponders(
            [path](OpenPanelRequest&, std::string* chosen) {
                *chosen = path;
                return true;
            },
            nullptr);
    }

    // Searches the first parameter of every alert recorded so far, so a match from any earlier
    // alert in the test also counts.
    bool AlertShown(const std::string& text) const {
        for (const AlertRecord& a : RecordedAlerts())
            if (a.params[0].find(text) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_F(RepairsAndImagesGuiTest, RepairingInvalidCoordinatesFromTheMenuBarUndoesFromTheEditMenu) {
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    SeekLastLine(doc);
    // The infinite x1 gives the repair one invalid coordinate to find, while the other end (20, 5)
    // stays valid.
    LineRecord* line = AppendLineAtCursor(doc, std::numeric_limits<Float64>::infinity(), 5, 20, 5, false);
    ASSERT_NE(line, nullptr);
    ConfirmQuestions();

    EXPECT_FALSE(ChooseMenuItem(kRepairsMenu, 3)) << "a repair that does nothing is offered";
    ASSERT_TRUE(ChooseMenuItem(kRepairsMenu, 1));
    RunLoop();
    ASSERT_NE(doc->lineHead->next, nullptr);
    const LineRecord* repaired = doc->lineHead->next;
    // Either endpoint order is accepted, since the repaired line may come back with its ends
    // swapped.
    EXPECT_TRUE((repaired->x1 == 0 && repaired->x2 == 20) || (repaired->x1 == 20 && repaired->x2 == 0));
    EXPECT_TRUE(AlertShown("One invalid coordinate"));

    ASSERT_TRUE(ChooseMenuItem(kEditMenu, 1));
    RunLoop();
    ASSERT_NE(doc->lineHead->next, nullptr);
    // The Undo step must bring back the infinity at one end or the other.
    EXPECT_TRUE(std::isinf(doc->lineHead->next->x1) || std::isinf(doc->lineHead->next->x2));
}

TEST_F(RepairsAndImagesGuiTest, ImportImageAddsTheFileAndTheImagesMenuRemovesIt) {
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    std::string folder = MakeTestFolder("gui-images");
    std::string picture = folder + "/Facade.ppm";
    // An 11-byte PPM header for a 2 by 2 picture, then 12 bytes, one for each of 2 × 2 × 3
    // samples.
    std::ofstream(picture, std::ios::binary) << std::string("P6\n2 2\n255\n", 11) << std::string(12, '\x80');
    std::string text = folder + "/Facade notes.png";
    // Named .png but holding text, so the import must fail with only a message, no image and no
    // change.
    std::ofstream(text) << "not a picture";
    ConfirmQuestions();

    ChooseFile(text);
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, 13));
    RunLoop();
    EXPECT_EQ(doc->imageCount, 0);
    EXPECT_TRUE(AlertShown("Facade notes.png"));
    EXPECT_FALSE(doc->drawing->changed);

    ChooseFile(picture);
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, 13));
    RunLoop();
    ASSERT_EQ(doc->imageCount, 1);
    EXPECT_EQ(doc->images[0].width, 2);
    EXPECT_TRUE(doc->drawing->changed);

    // Removing asks first; the ConfirmQuestions responder set above answers that question.
    ASSERT_TRUE(ChooseMenuItem(kImagesMenu, 1));
    RunLoop();
    EXPECT_EQ(doc->imageCount, 0);
    EXPECT_TRUE(AlertShown("Facade.ppm"));
}
