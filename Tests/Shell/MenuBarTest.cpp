// The menu bar and its enabling, the Scripts menu from the scripts folders, the scale text of the
// status bar and its help tags.
#include "ShellTestSupport.h"

#include "Platform/DialogManager.h"
#include "Platform/ScriptLauncher.h"
#include "Shell/MenuBar.h"
#include "Shell/ScriptsMenu.h"
#include "Tools/ToolDispatch.h"
#include "Shell/MenuCommands.h"
#include "Platform/Menus.h"
#include "Model/NewDocument.h"
#include "Files/Preferences.h"
#include "Tools/ToolDispatch.h"
#include "Tools/ToolState.h"
#include "Tools/StatusArea.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ItemText(SInt16 menu, SInt16 item) {
    Str255 text;
    GetMenuItemText(GetMenuHandle(menu), item, text);
    return ToStd(text);
}

bool Enabled(SInt16 menu, SInt16 item) {
    return IsMenuItemEnabled(GetMenuHandle(menu), MenuItemIndex(item));
}

} // namespace

TEST_F(ShellTest, TheBarHoldsTheMenusAndDimsWhatNeedsADocument) {
    for (SInt16 id : {128, 198, 197, 132, 133, 134, 196, 195, 139, 135, 136, 129, 1400, 180, 191})
        EXPECT_NE(GetMenuHandle(id), nullptr) << id;
    Str255 title;
    GetMenuTitle(GetMenuHandle(197), title);
    EXPECT_EQ(ToStd(title), "Edit");

    AdjustMenus(nullptr);
    EXPECT_TRUE(Enabled(198, 1));
    EXPECT_FALSE(Enabled(198, 5));
    EXPECT_TRUE(Enabled(198, 24));
    EXPECT_TRUE(Enabled(128, 5));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(133), 0));

    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AdjustMenus(doc);
    EXPECT_TRUE(Enabled(198, 5));
    EXPECT_TRUE(Enabled(197, 27));
    // Items whose action comes later stay dimmed.
    EXPECT_FALSE(Enabled(198, 19));
    EXPECT_TRUE(Enabled(195, 13));           // the coordinate bar is shown and hidden from here
    EXPECT_TRUE(MenuItemAvailable(139, 1));  // the help documents
    EXPECT_TRUE(MenuItemAvailable(187, 9));  // measuring
    EXPECT_TRUE(MenuItemAvailable(187, 10)); // the object info palette's tool

    // Undo and Redo name their counts.
    EXPECT_EQ(ItemText(197, 1), "Undo");
    EXPECT_FALSE(Enabled(197, 1));
    AddUndoableLine(doc);
    AddUndoableLine(doc, 20);
    AdjustMenus(doc);
    EXPECT_EQ(ItemText(197, 1), "Undo (2)");
    EXPECT_TRUE(Enabled(197, 1));
    EXPECT_FALSE(Enabled(197, 2));
}

TEST_F(ShellTest, TheWindowMenuMarksTheFrontAndTheChangedDocuments) {
    DocWindowRecord* first = NewFromMenu();
    DocWindowRecord* second = NewFromMenu();
    ASSERT_NE(second, nullptr);
    AddUndoableLine(first);
    AdjustMenus(second);
    SInt16 mark = 0;
    GetItemMark(GetMenuHandle(195), 25, &mark);
    EXPECT_EQ(mark, diamondMark);
    GetItemMark(GetMenuHandle(195), 26, &mark);
    EXPECT_EQ(mark, checkMark);
    // The menu shows the diamond as a sign its font has, not as character 19 (an empty box).
    EXPECT_EQ(MenuItemShownText(GetMenuHandle(195), 25).rfind("\u25C6 ", 0), 0u)
        << MenuItemShownText(GetMenuHandle(195), 25);

    // Window item 25 brings the first document to the front.
    ASSERT_TRUE(ChooseMenuItem(195, 25));
    RunLoop();
    EXPECT_EQ(FrontDocument(), first);
}

// Every drawing carries its own menu bar: a choice in the bar of one behind acts on that one, which
// comes to the front first, and its menus are enabled for it (the front one has no Undo to offer).
TEST_F(ShellTest, AChoiceInTheBarOfADrawingBehindActsOnThatDrawing) {
    DocWindowRecord* behind = NewFromMenu();
    DocWindowRecord* front = NewFromMenu();
    ASSERT_NE(front, nullptr);
    AddUndoableLine(behind);
    ASSERT_EQ(FrontDocument(), front);

    ASSERT_TRUE(ChooseMenuItem(197, 1, behind->window)); // Edit > Undo
    RunLoop();
    EXPECT_EQ(FrontDocument(), behind);
    EXPECT_EQ(behind->lineHead->next, nullptr);

    // File > Close in the bar of the drawing now behind closes it, and only it.
    ASSERT_TRUE(ChooseMenuItem(198, 5, front->window));
    RunLoop();
    EXPECT_EQ(OpenDocumentList, behind);
    EXPECT_EQ(CountOpenDocuments(), 1);
    EXPECT_EQ(FrontDocument(), behind);
}

// Alt and a letter open a menu of the bar: each title has a letter of its own, underlined.
TEST_F(ShellTest, EveryTitleOfTheBarHasALetterOfItsOwn) {
    EnsureTestApplication();
    std::vector<char> letters;
    for (SInt16 id : {128, 198, 197, 132, 133, 134, 196, 195, 139}) {
        const std::string shown = MenuTitleShownText(GetMenuHandle(id));
        const size_t at = shown.find('&');
        ASSERT_TRUE(at != std::string::npos && at + 1 < shown.size()) << shown;
        const char letter = char(std::tolower(static_cast<unsigned char>(shown[at + 1])));
        EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 0) << shown;
        letters.push_back(letter);
    }
    EXPECT_EQ(MenuTitleShownText(GetMenuHandle(198)), "&File");
    EXPECT_EQ(MenuTitleShownText(GetMenuHandle(196)), "Se&ttings"); // S and e are taken
}

TEST_F(ShellTest, TheScriptsMenuListsVisibleScriptFilesOfBothFolders) {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    fs::path folder = fs::path(data) / "draftwerk" / "Scripts";
    fs::create_directories(folder);
    std::ofstream(folder / "Notes.txt") << "text";
    std::ofstream(folder / "run-me") << "#!/bin/sh\n";
    fs::permissions(folder / "run-me", fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(folder / "data.bin") << "x";
    std::ofstream(folder / ".hidden.txt") << "x";
    fs::create_directory(folder / "Folder.txt");
    fs::create_symlink(folder / "Notes.txt", folder / "Alias.txt");

    ScanScriptsFolder();
    ASSERT_EQ(ScriptsList.size(), 2u);
    EXPECT_EQ(ScriptsList[0].name, "Notes.txt");
    EXPECT_EQ(ScriptsList[1].name, "run-me");

    MenuRef scripts = GetMenuHandle(199);
    ASSERT_NE(scripts, nullptr);
    SInt16 before = CountMenuItems(scripts);
    BuildScriptsMenu();
    EXPECT_EQ(CountMenuItems(scripts), before + 3);
    EXPECT_EQ(ItemText(199, 1), "Open Scripts Folder");
    EXPECT_EQ(ItemText(199, SInt16(before + 3)), "run-me");
    fs::remove_all(fs::path(data) / "draftwerk");
}

namespace {

struct Started {
    int kind; // 0 opened with the desktop, 1 run
    std::string path;
};
std::vector<Started> gStarted;
Boolean RecordStart(int kind, const std::string& path, const std::string&) {
    gStarted.push_back(Started{kind, path});
    return true;
}

// The scripts folders of a test: the computer's in a folder of its own, the user's made anew.
class ScriptsMenuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        oldDirs = dirs != nullptr ? dirs : "";
        hadDirs = dirs != nullptr;
        computer = MakeTestFolder("computer-data");
        setenv("XDG_DATA_DIRS", (computer + ":/usr/share").c_str(), 1);
        ASSERT_TRUE(GetSupportFolder(1, &user, kScriptsLevel));
        fs::remove_all(user);
        ASSERT_TRUE(GetSupportFolder(1, &user, kScriptsLevel));
        gStarted.clear();
        SetScriptLauncherRecorder(RecordStart);
    }
    void TearDown() override {
        SetScriptLauncherRecorder(nullptr);
        fs::remove_all(user);
        if (hadDirs)
            setenv("XDG_DATA_DIRS", oldDirs.c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
        ShellTest::TearDown();
    }
    std::string Script(const std::string& name, mode_t mode) {
        const std::string path = user + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), mode);
        return path;
    }
    // The script items as the menu shows them when it opens: name and whether it can be chosen.
    std::vector<std::pair<std::string, bool>> Shown() {
        AdjustMenus(nullptr);
        std::vector<std::pair<std::string, bool>> items;
        for (SInt16 i = 3; i <= CountMenuItems(GetMenuHandle(kScriptsMenu)); ++i)
            items.emplace_back(ItemText(kScriptsMenu, i), Enabled(kScriptsMenu, i));
        return items;
    }
    std::string oldDirs, computer, user;
    bool hadDirs = false;
};

} // namespace

// Scripts put into the folder while the program runs are in the menu the next time it opens; those
// that someone other than the user or root could have changed are dimmed and not run, each with one
// log line that says why.
TEST_F(ScriptsMenuTest, NewScriptsAppearAndOnlyThoseNobodyElseCanChangeRun) {
    using Items = std::vector<std::pair<std::string, bool>>;
    const std::string own = Script("a own.sh", 0755);
    ASSERT_TRUE(ChooseMenuItem(kScriptsMenu, 3)) << "a script put in after the start is not in the menu";
    RunLoop();
    ASSERT_EQ(gStarted.size(), 1u);
    EXPECT_EQ(gStarted[0].kind, 1);
    EXPECT_EQ(gStarted[0].path, own);

    testing::internal::CaptureStderr();
    const std::string everyone = Script("b everyone.sh", 0757);
    Script("c notes.txt", 0646);
    const bool root = geteuid() == 0;
    if (root) {
        // Another user's script, and one a group of others may write.
        chown(Script("d theirs.sh", 0755).c_str(), OtherUserId(), OtherUserId());
        chown(Script("e group.sh", 0775).c_str(), 0, OtherUserId());
    }
    Items expected = {{"a own.sh", true}, {"b everyone.sh", false}, {"c notes.txt", false}};
    if (root) expected.insert(expected.end(), {{"d theirs.sh", false}, {"e group.sh", false}});
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Shown(), expected);
    for (SInt16 item = 4; item < SInt16(3 + expected.size()); ++item)
        EXPECT_FALSE(ChooseMenuItem(kScriptsMenu, item)) << item;
    // A script that became writable by others after the menu opened is not run either.
    chmod(own.c_str(), 0757);
    ScriptsMenuCommand(3);
    chmod(own.c_str(), 0755);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gStarted.size(), 1u);
    auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Draftwerk: the script " + everyone + " is not run: " + everyone +
                    " may be written by everyone\n"),
              1u)
        << log;
    EXPECT_EQ(count("Draftwerk: the script " + own + " is not run"), 1u) << log;
    if (root) {
        EXPECT_EQ(count("theirs.sh belongs to another user (" + std::to_string(OtherUserId()) + ")\n"), 1u)
            << log;
        EXPECT_NE(log.find("group.sh may be written by the group "), std::string::npos) << log;
    } else {
        std::printf("note: not root, so no script can belong to another user here\n");
    }
    // The folder itself, open to everyone: nothing in it runs.
    chmod(user.c_str(), 0777);
    const Items shown = Shown();
    chmod(user.c_str(), 0755);
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown[0].second);
}

// Open Scripts Folder opens the user's own folder, made when missing (the computer's folder does not
// exist here).
TEST_F(ScriptsMenuTest, OpenScriptsFolderOpensTheUsersFolderMadeWhenMissing) {
    fs::remove_all(user);
    ClearRecordedAlerts();
    ASSERT_TRUE(ChooseMenuItem(kScriptsMenu, 1));
    RunLoop();
    ASSERT_EQ(gStarted.size(), 1u);
    EXPECT_EQ(gStarted[0].kind, 0);
    EXPECT_EQ(gStarted[0].path, user);
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(RecordedAlerts().empty());
}

// Without the desktop's opener the user is told which folder or file could not be opened and why.
TEST_F(ScriptsMenuTest, WhatCannotBeOpenedIsNamedWithTheReason) {
    const std::string notes = Script("notes.txt", 0644);
    SetScriptLauncherRecorder(nullptr);
    const char* path = std::getenv("PATH");
    const std::string oldPath = path != nullptr ? path : "";
    setenv("PATH", MakeTestFolder("no-opener").c_str(), 1);
    ClearRecordedAlerts();
    ASSERT_TRUE(ChooseMenuItem(kScriptsMenu, 1));
    RunLoop();
    ASSERT_TRUE(ChooseMenuItem(kScriptsMenu, 3));
    RunLoop();
    setenv("PATH", oldPath.c_str(), 1);
    const std::string folder = user;
    const std::vector<std::string> expected = {
        "\"" + folder +
            "\" could not be opened: no program for opening files is installed (xdg-open was not found).",
        "\"" + notes +
            "\" could not be opened: no program for opening files is installed (xdg-open was not found).",
    };
    std::vector<std::string> texts;
    for (const AlertRecord& alert : RecordedAlerts())
        texts.push_back(alert.params[0]);
    EXPECT_EQ(texts, expected);
}

TEST(ScaleText, RatiosOfScalesWithoutAMatchingPreset) {
    struct Case {
        Float64 scale;
        const char* text;
    };
    const Case cases[] = {{0.02, "1:50"},   {0.4, "1:2.5"},     {2.5, "2.5:1"},      {1.0, "1:1"},
                          {1.0 / 3, "1:3"}, {0.3, "1:3.3"},     {1e-6, "1:1000000"}, {0.0, "?"},
                          {-2.0, "?"},      {std::nan(""), "?"}};
    for (const Case& c : cases) {
        Str255 text;
        ScaleText(nullptr, c.scale, text);
        EXPECT_EQ(ToStd(text), c.text) << c.scale;
    }
}

TEST_F(ShellTest, AScaleEqualToAPresetShowsThePresetsText) {
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    Str255 text;
    ScaleText(doc, 0.02, text);
    EXPECT_EQ(ToStd(text), "1:50");
    // The preset's own text wins over the computed one.
    SetMenuItemText(GetMenuHandle(136), 8, PStr("Detail 1:50"));
    ScaleText(doc, 0.02, text);
    EXPECT_EQ(ToStd(text), "Detail 1:50");
}

TEST_F(ShellTest, HelpTagsNameTheStatusBarZones) {
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    Rect port;
    GetPortBounds(GetWindowPort(doc->window), &port);
    const SInt16 H = SInt16(port.bottom - port.top);
    Str255 text;
    Rect zone;
    StatusHelpTagText(doc, Pt(1, SInt16(H - 5)), text, &zone);
    EXPECT_EQ(ToStd(text), "Pen: click to choose a pen.");
    EXPECT_EQ(zone.left, 1);
    StatusHelpTagText(doc, Pt(332, SInt16(H - 14)), text, &zone);
    EXPECT_EQ(ToStd(text), "Snap to fixed points while the mouse moves.");
    for (SInt16 h : {271, 272}) {
        StatusHelpTagText(doc, Pt(h, SInt16(H - 5)), text, &zone);
        EXPECT_EQ(text[0], 0) << h;
    }
    StatusHelpTagText(doc, Pt(30, SInt16(H - 15)), text, &zone);
    EXPECT_EQ(text[0], 0);
}

// A tool group that takes no clicks yet is dimmed, in the tool menu and its own menu; one left chosen
// by older preferences gives way to the line tools at Escape, so the user is never stuck in it.
TEST_F(ShellTest, ToolGroupsWithoutToolsAreDimmedAndEscapeLeavesThem) {
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    AdjustMenus(doc);
    EXPECT_TRUE(MenuItemAvailable(kToolMenu, 1));
    EXPECT_TRUE(MenuItemAvailable(180, 1));
    SInt16 unbuilt = -1;
    for (SInt16 group = 1; group < 12; ++group) {
        const bool built = ToolGroupBuilt(group);
        if (!built) unbuilt = group;
        EXPECT_EQ(MenuItemAvailable(kToolMenu, SInt16(group + 1)), built) << group;
        EXPECT_EQ(MenuItemAvailable(SInt16(180 + group), 1), built) << group;
    }
    EXPECT_TRUE(ToolGroupBuilt(3)); // the text tools
    // With every group built, a group past the table (damaged preferences) stands for an unbuilt one.
    if (unbuilt < 0) unbuilt = kToolGroupCount;

    GeneralPrefs.currentToolGroup = UInt32(unbuilt);
    QueueKey(0x35, 0x1B); // Escape
    RunLoop();
    EXPECT_EQ(CurrentToolGroup(), 0);
}
