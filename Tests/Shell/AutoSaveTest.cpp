// The auto-save of a drawing that has a file, as the event loop runs it: a part each pass, each of
// bounded work, the old file whole until the new one is complete; an edit between the parts gives
// the save up and the next one saves the edit; closing or saving the drawing meanwhile leaves a
// whole file and nothing else.
#include "ShellTestSupport.h"

#include "Files/NativeDocument.h"
#include "Model/ElementLists.h"
#include "Platform/DialogManager.h"
#include "Model/UndoJournal.h"
#include "Platform/FileManager.h"
#include "Platform/SimulatedInput.h"
#include "Shell/DocumentWindow.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<UInt8> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<UInt8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.' || (e->d_name[1] != 0 && e->d_name[1] != '.')) names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class AutoSaveTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        SetAlertResponder([](const AlertRecord&) { return SInt16(1); });
        folder = MakeTestFolder("AutoSave");
        path = folder + "/Plan.cadx";
        doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        DocSettings* s = doc->settings;
        s->autoSaveOn = 0;
        s->autoSaveBySteps = 1;
        s->undoWarnSteps2 = 20;
        s->undoWarnSteps = 500;
        s->keepBackup = false;
    }
    void TearDown() override {
        FinishSavesGivenUp();
        ShellTest::TearDown();
    }

    // A drawing large enough for many parts, saved once to its file.
    void LargeSavedDrawing(int lines) {
        SeekLastLine(doc);
        for (int i = 0; i < lines; ++i)
            AppendLineAtCursor(doc, i * 0.01, i % 1000, i * 0.01 + 5, i % 997, false);
        SeekLastArc(doc);
        for (int i = 0; i < lines / 10; ++i)
            AppendArcAtCursor(doc, i * 0.1, i % 500, 1 + i % 7, 0, 270, false);
        ASSERT_EQ(FSMakeRef(path.c_str(), &doc->drawing->file), noErr);
        ASSERT_TRUE(SaveDocument(doc, true, false, false, false, false));
        ResetUndoJournal(doc);
        saved = FileBytes(path);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            AddUndoableLine(doc, 20000.0 + i);
    }
    // Passes until no auto-save runs any more; the work of each pass that did some. Time here stands
    // still unless input moves it: while the disk work runs, real time passes between the passes.
    std::vector<AutoSavePart> PassesUntilSaved() {
        std::vector<AutoSavePart> parts;
        for (int pass = 0; pass < 1500; ++pass) {
            EventLoopPass();
            AutoSavePart p = LastAutoSavePart();
            if (p.counted + p.written + p.bytes + p.drawn > 0) parts.push_back(p);
            if (AutoSavingDocument() == nullptr && pass > 0) break;
            if (AutoSaveWaitsForDisk()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(AutoSavingDocument(), nullptr);
        return parts;
    }
    // The file opens, as a drawing equal to the one in memory.
    void ExpectFileHoldsTheDrawing() {
        EXPECT_EQ(FileBytes(path), NativeDataFork(doc));
        FSRef ref;
        ASSERT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
        DocWindowRecord* back = nullptr;
        ASSERT_TRUE(OpenDocument(&back, &ref, false, -1, 0, 0));
        EXPECT_EQ(NativeDataFork(back), NativeDataFork(doc));
        DisposeDocumentWindow(back);
    }

    DocWindowRecord* doc = nullptr;
    std::string folder, path;
    std::vector<UInt8> saved;
};

} // namespace

TEST_F(AutoSaveTest, ALargeDrawingIsSavedOverManyPassesOfBoundedWork) {
    LargeSavedDrawing(120000);
    Steps(20);
    std::vector<AutoSavePart> parts = PassesUntilSaved();
    EXPECT_GE(parts.size(), 10u);
    const AutoSavePart& most = kAutoSavePartLimit;
    // Writing stops within a few records of its bytes; no record here is larger than 200 bytes.
    for (const AutoSavePart& p : parts) {
        EXPECT_LE(p.counted, most.counted);
        EXPECT_LE(p.written, most.written);
        EXPECT_LE(p.bytes, most.bytes + 16 * 200);
        EXPECT_LE(p.drawn, most.drawn);
        // One kind of work a pass.
        EXPECT_EQ((p.counted > 0) + (p.written > 0) + (p.drawn > 0), 1);
    }
    ExpectFileHoldsTheDrawing();
    EXPECT_FALSE(doc->drawing->changed);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 0); // the history went with a save of all of it
    EXPECT_TRUE(IsUndoRecording(doc));
    EXPECT_NE(doc->drawing->previewPicture, nullptr);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(AutoSaveTest, AnEditBetweenPassesGivesTheSaveUpAndTheNextSavesTheEdit) {
    LargeSavedDrawing(40000);
    Steps(20);
    RunPasses(3);
    ASSERT_EQ(AutoSavingDocument(), doc);
    AddUndoableLine(doc, 30000.0);
    EventLoopPass();
    EXPECT_EQ(AutoSavingDocument(), nullptr);
    FinishSavesGivenUp();
    // Given up: the old file as it was, nothing beside it.
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));
    // It starts again at once, and saves the drawing with the edit.
    PassesUntilSaved();
    ExpectFileHoldsTheDrawing();
    EXPECT_FALSE(doc->drawing->changed);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));
}

TEST_F(AutoSaveTest, ClosingOrSavingTheDrawingMeanwhileLeavesOneWholeFile) {
    LargeSavedDrawing(40000);
    Steps(20);
    RunPasses(3);
    ASSERT_EQ(AutoSavingDocument(), doc);
    // Saved by the user: that save counts, the auto-save leaves nothing of its own.
    ASSERT_TRUE(SaveDocumentNow(doc, false));
    EXPECT_EQ(AutoSavingDocument(), nullptr);
    FinishSavesGivenUp();
    EXPECT_EQ(FileBytes(path), NativeDataFork(doc));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));

    // Closed without saving while an auto-save runs: the file stays as it was.
    Steps(20);
    std::vector<UInt8> before = FileBytes(path);
    RunPasses(3);
    ASSERT_EQ(AutoSavingDocument(), doc);
    DisposeDocumentWindow(doc);
    doc = nullptr;
    EXPECT_EQ(AutoSavingDocument(), nullptr);
    RunPasses(3);
    FinishSavesGivenUp();
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));
}

TEST_F(AutoSaveTest, AFailedAutoSaveSaysSoKeepsTheOldFileAndWaitsAsManyStepsAgain) {
    LargeSavedDrawing(20000);
    Steps(20);
    FSFaultInjection faults;
    faults.writeBudget = 100000;
    FSSetFaultInjection(faults);
    PassesUntilSaved();
    FSClearFaultInjection();
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_NE(RecordedAlerts()[0].params[0].find("disk is full"), std::string::npos)
        << RecordedAlerts()[0].params[0];
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"._Plan.cadx", "Plan.cadx"}));
    EXPECT_TRUE(doc->drawing->changed);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 20); // the history stays
    RunPasses(5);
    EXPECT_EQ(AutoSavingDocument(), nullptr);
    EXPECT_EQ(RecordedAlerts().size(), 1u);
    // Twenty steps later it is tried again.
    Steps(20);
    PassesUntilSaved();
    ExpectFileHoldsTheDrawing();
    EXPECT_EQ(RecordedAlerts().size(), 1u);
}

TEST_F(AutoSaveTest, TheTimedAutoSaveRunsOverPassesAndKeepsTheHistory) {
    LargeSavedDrawing(40000);
    doc->settings->autoSaveBySteps = 0;
    doc->settings->autoSaveOn = 1;
    doc->settings->autoSaveMinutes = 5;
    Steps(3);
    doc->drawing->lastTimedSaveTicks = TickCount();
    RunPasses(3);
    EXPECT_EQ(AutoSavingDocument(), nullptr);
    PlatformAdvanceVirtualTime(5 * 3600 + 1);
    std::vector<AutoSavePart> parts = PassesUntilSaved();
    EXPECT_GE(parts.size(), 3u);
    ExpectFileHoldsTheDrawing();
    EXPECT_FALSE(doc->drawing->changed);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, 3); // only a save by steps gives the history up
    // The clock starts again from the end of that save.
    EXPECT_LT(TickCount() - doc->drawing->lastTimedSaveTicks, 60u);
    RunPasses(3);
    EXPECT_EQ(AutoSavingDocument(), nullptr);
}
