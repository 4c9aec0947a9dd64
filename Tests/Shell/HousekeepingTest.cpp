// The loop's care of the front document: the undo-limit warnings, auto-save by steps and by minutes,
// and a failed undo journal. The drawings here have no file: an auto-save opens no Save panel (a
// responder would count it) and says in the status line that the drawing was not saved.
#include "ShellTestSupport.h"

#include "Model/DocumentHooks.h"
#include "Platform/DialogManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/SimulatedInput.h"
#include "Model/UndoJournal.h"

namespace {

constexpr SInt16 kNotAutoSavedMessage = 250;
int gSavePanels = 0, gNotSavedNotes = 0;
void (*gShowStatusMessage)(DocWindowRecord*, SInt16, Boolean) = nullptr;

// The auto-saves that fell due.
int SaveAttempts() {
    return gNotSavedNotes;
}

int AlertsOf(SInt16 id) {
    int n = 0;
    for (const AlertRecord& a : RecordedAlerts())
        if (a.alertId == id) ++n;
    return n;
}

class HousekeepingTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        SetAlertResponder([](const AlertRecord&) { return SInt16(2); });
        gSavePanels = gNotSavedNotes = 0;
        SetFilePanelResponders(nullptr, [](SavePanelRequest&, std::string*) {
            ++gSavePanels;
            return false;
        });
        gShowStatusMessage = gDocumentHooks.showStatusMessage;
        gDocumentHooks.showStatusMessage = [](DocWindowRecord* d, SInt16 n, Boolean erase) {
            gNotSavedNotes += n == kNotAutoSavedMessage;
            gShowStatusMessage(d, n, erase);
        };
        doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        doc->settings->autoSaveOn = 0;
    }
    void TearDown() override {
        EXPECT_EQ(gSavePanels, 0) << "an auto-save opened the Save panel";
        gDocumentHooks.showStatusMessage = gShowStatusMessage;
        SetFilePanelResponders(nullptr, nullptr);
        ShellTest::TearDown();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            AddUndoableLine(doc, i);
    }
    DocWindowRecord* doc = nullptr;
};

} // namespace

TEST_F(HousekeepingTest, AutoSaveByStepsKeepsTheHistoryWhenNothingWasSavedAndWaitsBeforeTrying) {
    doc->settings->autoSaveBySteps = 1;
    doc->settings->undoWarnSteps2 = 5; // taken as 20
    Steps(19);
    RunPasses(3);
    EXPECT_EQ(SaveAttempts(), 0);
    Steps(1);
    RunPasses(3);
    EXPECT_EQ(SaveAttempts(), 1);
    EXPECT_EQ(doc->settings->undoWarnSteps2, 20);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 20);
    EXPECT_TRUE(IsUndoRecording(doc));
    // The history is all there.
    UndoLastStep(doc);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 19);
    RunPasses(5);
    EXPECT_EQ(SaveAttempts(), 1);
    Steps(20);
    RunPasses(2);
    EXPECT_EQ(SaveAttempts(), 2);
}

TEST_F(HousekeepingTest, TheUndoLimitWarnsOnceAtLeastAtTwentySteps) {
    doc->settings->undoWarnSteps = 5;
    Steps(19);
    RunPasses(2);
    EXPECT_EQ(AlertsOf(138), 0);
    Steps(1);
    RunPasses(4);
    EXPECT_EQ(AlertsOf(138), 1);
    EXPECT_EQ(doc->settings->undoWarnSteps, 20);
}

TEST_F(HousekeepingTest, TheChangeWarningSwitchLeavesTheUndoLimitWarningOut) {
    doc->settings->undoWarnSteps = 20;
    doc->settings->flag268 = true;
    Steps(25);
    RunPasses(4);
    EXPECT_EQ(AlertsOf(138), 0);
}

TEST_F(HousekeepingTest, AFailedJournalIsReplacedAndReportedOnce) {
    Steps(2);
    // As the journal reports a write failure: the user was told when it happened.
    doc->drawing->undo.undoWriteFailed = 1;
    doc->drawing->undo.undoFailureCount = 1;
    doc->drawing->undo.undoGuard2 = 1;
    RunPasses(4);
    EXPECT_EQ(AlertsOf(128), 0);
    EXPECT_TRUE(IsUndoRecording(doc));
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 0);

    // A failure nobody reported yet is reported, once.
    doc->drawing->undo.undoWriteFailed = 1;
    doc->drawing->undo.undoFailureCount = 3;
    doc->drawing->undo.undoGuard2 = 0;
    RunPasses(4);
    EXPECT_EQ(AlertsOf(128), 1);
    Steps(1);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 1);
}

TEST_F(HousekeepingTest, TheTimedSaveClockStartsWithTheDocument) {
    // A long time after start a new drawing is not saved at once.
    PlatformAdvanceVirtualTime(3600 * 120);
    DocWindowRecord* late = NewFromMenu();
    ASSERT_NE(late, nullptr);
    late->settings->autoSaveOn = 1;
    late->settings->autoSaveMinutes = 2; // taken as 5
    RunPasses(3);
    EXPECT_EQ(SaveAttempts(), 0);
    PlatformAdvanceVirtualTime(3600 * 4);
    RunPasses(2);
    EXPECT_EQ(SaveAttempts(), 0);
    PlatformAdvanceVirtualTime(3600 * 1 + 60);
    RunPasses(2);
    EXPECT_EQ(SaveAttempts(), 1);
    EXPECT_EQ(late->settings->autoSaveMinutes, 5);
    RunPasses(3);
    EXPECT_EQ(SaveAttempts(), 1);
}
