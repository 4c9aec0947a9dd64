// The symbol usage list through Symbols > Symbol Usage…, answered by queued clicks and keys: the rows
// and counts, the list files (used and all, by button and by double-click), deleting the unused
// symbols after the question (a placing of one of them ends), selecting the chosen symbol's
// instances, Return closing without a selection, a failed write that keeps the old file, and a
// picture of the dialog.
#include "DialogTestSupport.h"
#include "SettingsDialogSupport.h"

#include "Dialogs/SymbolPalette.h"
#include "Dialogs/InfoWindow.h"
#include "Dialogs/SymbolUsageDialog.h"
#include "Files/SymbolLibrary.h"
#include "Files/VariablesFile.h"
#include "Model/Symbols.h"
#include "Platform/FileChoosers.h"
#include "Platform/FileManager.h"
#include "Tools/ToolState.h"
#include "FileFaults.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

constexpr SInt16 kSymbolsMenu = 134, kUsageItem = 13;
constexpr Point kOrigin{100, 200}; // where dialog 179's resource places it (v, h)

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Bolt, Nut and Pin with 4, 0 and 1 instances.
class SymbolUsageTest : public DrawingDialogTest {
  protected:
    SymbolDefRecord *bolt = nullptr, *nut = nullptr, *pin = nullptr;
    std::string folder;
    void SetUp() override {
        DrawingDialogTest::SetUp();
        OpenDrawing({kSymbolUsagePositionSlot});
        bolt = AddLineSymbol(doc, "Bolt", 10);
        nut = AddLineSymbol(doc, "Nut", 4);
        pin = AddLineSymbol(doc, "Pin", 6);
        for (int i = 0; i < 4; ++i)
            CreateSymbolInstance(doc, 20.0 * i, 0, 0, 1, 1, bolt);
        CreateSymbolInstance(doc, 0, 50, 0, 1, 1, pin);
        folder = MakeTestFolder("SymbolUsage");
        ClearRecordedAlerts();
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        DrawingDialogTest::TearDown();
    }
    // The save panel answers with this path; the name it proposed is kept.
    std::string proposed;
    void AnswerSavePanel(const std::string& path) {
        SetFilePanelResponders(nullptr, [this, path](SavePanelRequest& request, std::string* chosen) {
            proposed = request.proposedName;
            *chosen = path;
            return true;
        });
    }
    void RunDialog() {
        ASSERT_TRUE(ChooseMenuItem(kSymbolsMenu, kUsageItem));
        RunLoop();
    }
    // From elsewhere first: a press where the mouse already is would come before the dialog opens.
    static void ClickButton(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
        SimulateMouseMove(Point{5, 5});
        ClickDialog(kOrigin, SInt16((left + right) / 2), SInt16((top + bottom) / 2));
    }
    std::vector<std::string> Definitions() {
        std::vector<std::string> names;
        for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
            names.push_back(Name(d->name));
        return names;
    }
};

} // namespace

TEST(SymbolUsageRows, CountsInOneWalkAndNamesCutAtTheLastParenthesis) {
    EXPECT_EQ(SymbolNameOfRow("Bolt (4)"), "Bolt");
    EXPECT_EQ(SymbolNameOfRow("A (B) (2)"), "A (B)");
    EXPECT_EQ(SymbolNameOfRow("Plain"), "Plain");
}

TEST_F(SymbolUsageTest, RowsCountsAndTheTwoListFiles) {
    // An instance whose definition went, and one inside a definition, count for nothing.
    SymbolInstanceRecord* orphan = CreateSymbolInstance(doc, 0, 90, 0, 1, 1, pin);
    orphan->definition = nullptr;
    const std::vector<SInt32> counts = CountSymbolUsage(doc);
    EXPECT_EQ(counts, (std::vector<SInt32>{4, 0, 1}));
    EXPECT_EQ(SymbolUsageRow(bolt, 4), "Bolt (4)");
    EXPECT_EQ(SymbolUsageText(doc, false), "Bolt\t4\rPin\t1\r");
    EXPECT_EQ(SymbolUsageText(doc, true), "Bolt\t4\rNut\t0\rPin\t1\r");
    // Names are kept in the system encoding; the file has them in UTF-8.
    nut->name[2] = 0x9F; // "ü"
    EXPECT_EQ(SymbolUsageText(doc, true), "Bolt\t4\rN\xC3\xBCt\t0\rPin\t1\r");
    nut->name[2] = 'u';

    // A double-click on a row writes the used symbols, the button "Save All…" every one.
    const std::string used = folder + "/used.LST", all = folder + "/all.LST";
    AnswerSavePanel(used);
    ClickDialog(kOrigin, 40, 20);
    ClickDialog(kOrigin, 40, 20);
    PressReturn();
    RunDialog();
    EXPECT_EQ(proposed, Name(doc->drawing->documentName) + ".LST");
    EXPECT_EQ(FileText(used), "Bolt\t4\rPin\t1\r");
    AnswerSavePanel(all);
    ClickButton(48, 236, 68, 344);
    PressReturn();
    RunDialog();
    EXPECT_EQ(FileText(all), "Bolt\t4\rNut\t0\rPin\t1\r");
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(SymbolUsageTest, TheChosenSymbolsInstancesAreSelectedAndReturnSelectsNothing) {
    // Return: closed, nothing selected, though Pin is chosen.
    QueueTypedText("p");
    PressReturn();
    RunDialog();
    for (const SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr; s = s->next)
        EXPECT_FALSE(s->selected);
    // "Select Instances" with Bolt chosen.
    QueueTypedText("b");
    ClickButton(264, 140, 284, 252);
    RunDialog();
    int selected = 0;
    for (const SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr; s = s->next) {
        EXPECT_EQ(s->selected != 0, s->definition == bolt);
        selected += s->selected ? 1 : 0;
    }
    EXPECT_EQ(selected, 4);
}

TEST_F(SymbolUsageTest, DeletingTheUnusedAfterTheQuestionLeavesNoChosenSymbolBehind) {
    // Nut was chosen in the palette.
    ToolStateOf(doc)->symbol.chosenDefinition = nut;
    // No: nothing goes.
    SetAlertResponder([](const AlertRecord&) { return SInt16(1); });
    ClickButton(80, 236, 100, 344);
    PressReturn();
    RunDialog();
    EXPECT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(Definitions(), (std::vector<std::string>{"Bolt", "Nut", "Pin"}));
    EXPECT_EQ(ToolStateOf(doc)->symbol.chosenDefinition, nut);
    // Yes: Nut goes, the list shows what is left.
    SetAlertResponder([](const AlertRecord&) { return SInt16(2); });
    AnswerSavePanel(folder + "/after.LST");
    settings_test::WhenIdle([](DialogRef) {
        ClickButton(80, 236, 100, 344);
        ClickButton(48, 236, 68, 344);
        PressReturn();
    });
    RunDialog();
    EXPECT_EQ(RecordedAlerts().size(), 2u);
    EXPECT_EQ(Definitions(), (std::vector<std::string>{"Bolt", "Pin"}));
    EXPECT_EQ(ToolStateOf(doc)->symbol.chosenDefinition, nullptr);
    EXPECT_TRUE(doc->drawing->changed);
    EXPECT_EQ(FileText(folder + "/after.LST"), "Bolt\t4\rPin\t1\r");
    // A placing of an unused symbol under way ends with it.
    SymbolDefRecord* washer = AddLineSymbol(doc, "Washer", 3);
    StartPendingCommand(doc, kPlaceSymbolCommand);
    ResetToolState(doc, 1);
    ToolStateOf(doc)->symbol.chosenDefinition = washer;
    EXPECT_EQ(DeleteUnusedSymbols(doc), 1);
    EXPECT_EQ(ToolStateOf(doc)->symbol.chosenDefinition, nullptr);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, 0);
    EXPECT_EQ(DeleteUnusedSymbols(doc), 0);
}

TEST_F(SymbolUsageTest, AFailedWriteIsToldAndTheOldFileStays) {
    const std::string path = folder + "/Plan.LST";
    {
        std::ofstream out(path, std::ios::binary);
        out << "old list\r";
    }
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    for (SInt64 budget : {SInt64(0), SInt64(5)}) {
        SCOPED_TRACE(budget);
        ClearRecordedAlerts();
        FSFaultInjection faults;
        faults.writeBudget = budget;
        FSSetFaultInjection(faults);
        const OSErr err = WriteSymbolUsageFile(doc, &file, true);
        FSClearFaultInjection();
        EXPECT_NE(err, noErr);
        EXPECT_EQ(FileText(path), "old list\r");
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_NE(RecordedAlerts()[0].params[0].find("full"), std::string::npos)
            << RecordedAlerts()[0].params[0];
        EXPECT_EQ(Entries(folder), std::set<std::string>{"Plan.LST"});
    }
    // A folder where the file should go.
    ClearRecordedAlerts();
    const std::string inPlace = folder + "/Folder.LST";
    ASSERT_EQ(mkdir(inPlace.c_str(), 0755), 0);
    FSRef folderRef;
    ASSERT_EQ(FSMakeRef(inPlace.c_str(), &folderRef), noErr);
    EXPECT_NE(WriteSymbolUsageFile(doc, &folderRef, true), noErr);
    EXPECT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(WriteSymbolUsageFile(doc, &file, false), noErr);
    EXPECT_EQ(FileText(path), "Bolt\t4\rPin\t1\r");
}

// The list and text writers beside the exports: a link another user put in a folder everyone may
// write is not followed, whether it names the file or a folder above it, and the user's file stays.
TEST_F(SymbolUsageTest, TheListAndTextWritersRefuseAnotherUsersLinkInASharedFolder) {
    struct Writer {
        const char* leaf;
        std::function<OSErr(const FSRef*)> write;
    } writers[] = {
        {"Plan.LST", [this](const FSRef* f) { return WriteSymbolUsageFile(doc, f, true); }},
        {"Plan.TXT", [](const FSRef* f) { return WriteInfoListText(f); }},
        {"Plan.var", [this](const FSRef* f) { return WriteVariablesFile(f, doc); }},
        {"Parts.LIB", [](const FSRef* f) { return CreateSymbolLibrary(f); }},
    };
    const std::string shared = folder + "/shared", mine = folder + "/mine";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    if (!MakeLinkAsOtherUser(shared, "sub", mine))
        GTEST_SKIP() << "not root: no other user can own a link here; the Platform suite tests the rule";
    FSRef mineRef;
    ASSERT_EQ(FSMakeRef(mine.c_str(), &mineRef), noErr);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.leaf);
        const std::string victim = mine + "/" + w.leaf;
        std::ofstream(victim, std::ios::binary) << "mine";
        ASSERT_TRUE(MakeLinkAsOtherUser(shared, w.leaf, victim));
        for (const std::string& path : {shared + "/" + w.leaf, shared + "/sub/" + w.leaf}) {
            FSRef file;
            ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
            EXPECT_EQ(w.write(&file), linkRefusedErr) << path;
            EXPECT_EQ(FileText(victim), "mine");
        }
        // Nothing beside it either (the variables file and the library have sidecars).
        std::vector<std::string> names;
        ASSERT_EQ(FSListFolder(&mineRef, &names), noErr);
        EXPECT_EQ(names, std::vector<std::string>{w.leaf});
        std::remove(victim.c_str());
    }
}

TEST_F(SymbolUsageTest, APictureOfTheDialog) {
    settings_test::WhenIdle([](DialogRef) {
        EXPECT_TRUE(settings_test::ShootFrontDialog("symbol_usage"));
        PressReturn();
    });
    QueueTypedText("b");
    RunDialog();
}
