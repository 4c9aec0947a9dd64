// The Help menu's documents, samples and addresses through a recording launcher; the About box, the
// credits and the splash through the real menu and start-up, with pictures of each to look at.
#include "ShellTestSupport.h"

#include "Interface/DialogItems.h"
#include "Interface/ModalDialogs.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/GeometryKernel.h"
#include "Model/UndoJournal.h"
#include "Files/NativeDocument.h"
#include "Files/Preferences.h"
#include "Platform/AppResources.h"
#include "Platform/DesktopServices.h"
#include "Platform/DialogManager.h"
#include "Platform/Events.h"
#include "Platform/FileManager.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Platform/SimulatedInput.h"
#include "Shell/AboutBox.h"
#include "Shell/DocumentWindow.h"
#include "Shell/HelpMenu.h"
#include "Shell/MenuBar.h"
#include "Shell/UpdateCheck.h"
#include "View/TextElements.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every address handed to the desktop launcher during a test, in order; SetUp clears it, so each
// test's counts start at zero.
std::vector<std::string> gLaunched;
// RecordLaunch returns this for every launch. A test sets it to an error to make every launch look
// refused, and SetUp puts it back to noErr.
OSErr gLaunchResult = noErr;
// SetUp installs this as the launcher. It only appends the address to gLaunched and returns
// gLaunchResult, so nothing is actually opened.
OSErr RecordLaunch(const std::string& url) {
    gLaunched.push_back(url);
    return gLaunchResult;
}

std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    // weakly_canonical resolves the parts of the path that exist and does not require the whole
    // path to exist.
    for (char c : fs::weakly_canonical(path).string())
        url += c == ' ' ? std::string("%20") : std::string(1, c);
    return url;
}

// A click on an item where the dialog's resource (or its remembered place) puts it.
void QueueItemClick(SInt16 dialogId, SInt16 item, SInt16 slot) {
    // The dialog's resource gives its default bounds and its item list; if the resource is
    // missing, ASSERT_NE stops here.
    const DialogDesc* dialog = FindDialogResource(dialogId);
    ASSERT_NE(dialog, nullptr);
    // Items are numbered from 1, so item n sits at index n-1 of the list. Its rect is local to the
    // dialog.
    Rect r = FindItemListResource(dialog->itemListId)->items[size_t(item - 1)].rect;
    // Point is ordered vertical first, so top becomes v and left becomes h. This origin is used
    // when no place has been remembered.
    Point origin{dialog->bounds.top, dialog->bounds.left};
    // A slot of -1, or a table entry whose h and v are both zero, means no remembered place, so
    // the resource's position stands.
    if (slot >= 0 && (DialogPositionTable[slot].h != 0 || DialogPositionTable[slot].v != 0))
        origin = DialogPositionTable[slot];
    OffsetRect(&r, origin.h, origin.v);
    // The mouse goes to the centre of the offset rect. For example, rect 10,20,30,80 (top, left,
    // bottom, right) offset by h=100, v=50 becomes 60,120,80,180, giving v=70, h=150.
    SimulateMouseMove(Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)});
    // The press and release make one full click. They are sent before the menu choice opens the
    // dialog, so the dialog finds them waiting.
    SimulateMouseButton(true, 0);
    SimulateMouseButton(false, 0);
}

// Each test starts with an empty launch record and a launcher that succeeds. TearDown takes the
// recording launcher away before the shell's own teardown runs.
class HelpTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        gLaunched.clear();
        gLaunchResult = noErr;
        SetDesktopLauncherForTesting(RecordLaunch);
    }
    void TearDown() override {
        SetDesktopLauncherForTesting(nullptr);
        ShellTest::TearDown();
    }
    // The help documents and samples live in the English folder of the app's resources; every
    // expected path and URL is built from it.
    std::string Lproj() { return AppResourceFolder() + "/English.lproj"; }
    // The menu pick is followed by a button release and one loop pass, so the chosen command runs,
    // including any dialog it opens.
    void Choose(SInt16 menu, SInt16 item) {
        ASSERT_TRUE(ChooseMenuItem(menu, item)) << menu << "/" << item;
        SimulateMouseButton(false, 0);
        RunLoop();
    }
    // Reads entry n of the web address list, so the expectations follow the resource instead of a
    // copied address.
    std::string Address(SInt16 n) {
        Str255 text;
        GetIndString(text, kWebAddressList, n);
        return ToStd(text);
    }
};

// The sample: a flange in two views, written by the program's own writer.
void DrawFlange(DocWindowRecord* doc) {
    // One undo step wraps the whole sample, so all its parts form a single change before it is
    // saved.
    BeginUndoStep(doc);
    AddArc(doc, 0, 0, 50, 0, 360);
    AddArc(doc, 0, 0, 20, 0, 360);
    // The six holes sit at 60-degree steps on radius 35. For example, k=1 gives 35·cos 60° = 17.5
    // and 35·sin 60° ≈ 30.31.
    for (int k = 0; k < 6; ++k)
        AddArc(doc, 35 * std::cos(k * M_PI / 3), 35 * std::sin(k * M_PI / 3), 4, 0, 360);
    // Two centre lines, each 120 long, cross at the origin.
    AddLine(doc, -60, 0, 60, 0);
    AddLine(doc, 0, -60, 0, 60);
    // These four lines close a 20 by 100 rectangle from x 90 to 110, a second view beside the
    // round one.
    for (auto [x1, y1, x2, y2] : {std::array{90.0, -50.0, 90.0, 50.0},
                                  {90.0, 50.0, 110.0, 50.0},
                                  {110.0, 50.0, 110.0, -50.0},
                                  {110.0, -50.0, 90.0, -50.0}})
        AddLine(doc, x1, y1, x2, y2);
    AddTextElement(doc, -50, -75, PStr("Flange, 6 holes on a 70 mm circle"), 0, 0, 0, false);
    // The dimension is drawn with the dimension attributes. The settings are restored right after,
    // so later elements keep the drawing's own attributes.
    UseDimensionAttributes(doc);
    CreateHorizontalDimension(doc, -50, 0, 50, 0, 0, 65, nullptr, nullptr, nullptr);
    RestoreAttributesAfterDimension(doc->settings);
    EndUndoStep(doc);
}

} // namespace

// Items 4 and 7 are not chosen. Each of the six chosen items makes exactly one launch, in menu
// order.
TEST_F(HelpTest, DocumentsSamplesAndAddressesOpenThroughTheDesktop) {
    Choose(139, 1);
    Choose(139, 2);
    Choose(139, 3);
    Choose(139, 5);
    Choose(139, 6);
    Choose(139, 8);
    ASSERT_EQ(gLaunched.size(), 6u);
    EXPECT_EQ(gLaunched[0], FileUrl(Lproj() + "/Users Guide.pdf"));
    EXPECT_EQ(gLaunched[1], FileUrl(Lproj() + "/Introduction.pdf"));
    EXPECT_EQ(gLaunched[2], FileUrl(Lproj() + "/Samples"));
    // Only the scheme is checked for the mail item.
    EXPECT_EQ(gLaunched[3].rfind("mailto:", 0), 0u);
    // Item 6 opens address entry 7 and item 8 opens entry 2, so changing the list changes what is
    // expected.
    EXPECT_EQ(gLaunched[4], Address(7));
    EXPECT_EQ(gLaunched[5], Address(2));
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(HelpTest, AMissingItemOrARefusedLaunchIsTold) {
    FSRef item;
    EXPECT_EQ(FindHelpItem("No Such Guide.pdf", &item), fnfErr);
    // Both calls below raise one alert each, in this order. Each alert's first parameter carries
    // the error number.
    OpenHelpDocument("No Such Guide.pdf");
    // A document is no folder.
    OpenHelpFolder("Introduction.pdf");
    ASSERT_EQ(RecordedAlerts().size(), 2u);
    EXPECT_NE(RecordedAlerts()[0].params[0].find("-43"), std::string::npos) << RecordedAlerts()[0].params[0];
    EXPECT_NE(RecordedAlerts()[1].params[0].find("-120"), std::string::npos);
    // What the desktop could not open is named, with why: the guide, the samples folder, a web page.
    struct Case {
        OSErr err;
        const char* why;
    } cases[] = {{kNoDesktopOpenerErr, "no program for opening files is installed (xdg-open was not found)."},
                 {kNoDesktopApplicationErr, "the desktop has no program for it."},
                 {kLaunchFailedErr, "the desktop's opener reported a failure."},
                 {fnfErr, "it does not exist."}};
    // Each case makes every launch fail with one error. The guide, the samples folder and the
    // address must then each give one alert: the quoted target, then the reason for that error.
    for (const Case& c : cases) {
        // Clearing first leaves only this case's three alerts in the record.
        ClearRecordedAlerts();
        gLaunchResult = c.err;
        Choose(139, 1);
        Choose(139, 3);
        Choose(139, 8);
        std::vector<std::string> texts;
        for (const AlertRecord& alert : RecordedAlerts())
            texts.push_back(alert.params[0]);
        // For fnfErr, for example, the first text is the quoted guide path followed by " could not
        // be opened: it does not exist."
        const std::string could = "\" could not be opened: " + std::string(c.why);
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"\"" + Lproj() + "/Users Guide.pdf" + could,
                                            "\"" + Lproj() + "/Samples" + could, "\"" + Address(2) + could}));
    }
    // The real desktop with no opener installed.
    SetDesktopLauncherForTesting(nullptr);
    // PATH is pointed at an empty test folder so no opener program can be found. It is restored
    // right after the single choice, before any assertion can end the test.
    const char* path = std::getenv("PATH");
    const std::string oldPath = path != nullptr ? path : "";
    setenv("PATH", MakeTestFolder("no-opener").c_str(), 1);
    ClearRecordedAlerts();
    Choose(139, 1);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].params[0],
              "\"" + Lproj() +
                  "/Users Guide.pdf\" could not be opened: no program for opening files is installed "
                  "(xdg-open was not found).");
}

// The help documents are made from docs/help by scripts/make-help.py: the ones in Resources are current.
TEST(HelpDocuments, AreMadeFromTheirSources) {
    // The script sits two folders above the fixture folder. The test passes only if python3 runs
    // it in --check mode and it exits with status 0.
    const std::string script =
        fs::path(DW_FIXTURE_DIR).parent_path().parent_path().string() + "/scripts/make-help.py";
    EXPECT_EQ(std::system(("python3 '" + script + "' --check").c_str()), 0);
}

// The samples are the program's own drawings; DW_UPDATE_SAMPLES=1 writes them again.
TEST_F(HelpTest, TheSamplesOpenAsDrawings) {
    const std::string samples = Lproj() + "/Samples";
    // Only the variable's presence is tested; any value, even an empty one, writes the sample
    // again.
    if (std::getenv("DW_UPDATE_SAMPLES")) {
        fs::create_directories(samples);
        DocWindowRecord* doc = NewFromMenu();
        ASSERT_NE(doc, nullptr);
        DrawFlange(doc);
        ASSERT_EQ(FSMakeRef((samples + "/Flange.cadx").c_str(), &doc->drawing->file), noErr);
        doc->drawing->hasFile = 1;
        ASSERT_TRUE(SaveDocument(doc, false, false, false, false, false));
        DisposeDocumentWindow(doc);
    }
    int opened = 0;
    // Every entry in Samples is opened, so any file there that is not a drawing fails the test.
    for (const auto& entry : fs::directory_iterator(samples)) {
        const std::string name = entry.path().filename().string();
        // Names starting with "._" hold file metadata written by macOS, not drawings.
        if (name.rfind("._", 0) == 0) continue;
        FSRef file;
        ASSERT_EQ(FSMakeRef(entry.path().c_str(), &file), noErr);
        DocWindowRecord* doc = nullptr;
        ASSERT_TRUE(OpenDocument(&doc, &file, false, -1, 0, 0)) << name;
        ASSERT_NE(doc, nullptr);
        // Each list starts with a head node, so a non-null next means at least one element of that
        // kind was read back.
        EXPECT_NE(doc->arcHead->next, nullptr) << name;
        EXPECT_NE(doc->lineHead->next, nullptr) << name;
        EXPECT_NE(doc->textHead->next, nullptr) << name;
        EXPECT_NE(doc->dimensionHead->next, nullptr) << name;
        DisposeDocumentWindow(doc);
        ++opened;
    }
    // Requiring at least one opened drawing makes an empty folder fail instead of passing with
    // nothing checked.
    EXPECT_GE(opened, 1);
    EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(HelpTest, TheAboutBoxItsWebPageAndItsCredits) {
    // OK closes it where the user left it.
    QueueKey(kKeyCodeReturn, kReturnCharCode);
    Choose(128, 1);
    EXPECT_EQ(DialogStackDepth(), 0);
    // A non-zero remembered place shows that closing stored the box's position. QueueItemClick
    // relies on that position to find the buttons.
    EXPECT_NE(DialogPositionTable[kAboutSlot].h, 0);
    // The web page button.
    QueueItemClick(kAboutDialog, 2, kAboutSlot);
    Choose(128, 1);
    ASSERT_EQ(gLaunched.size(), 1u);
    EXPECT_EQ(gLaunched[0], Address(1));
    // The credits, closed by OK; the click that closes them goes no further.
    QueueItemClick(kAboutDialog, 3, kAboutSlot);
    QueueKey(kKeyCodeReturn, kReturnCharCode);
    Choose(128, 1);
    EXPECT_EQ(DialogStackDepth(), 0);
    EXPECT_NE(DialogPositionTable[kCreditsSlot].h, 0);
    EventRecord event;
    EXPECT_FALSE(EventAvail(mDownMask, &event));
    EXPECT_TRUE(RecordedAlerts().empty());
}

// The splash: shown for its time unless a click or key ends it; the click goes no further, the key
// stays for the program; with the switch off, only the tool table is built.
TEST_F(HelpTest, TheSplashWaitsOrEndsAtAClickOrAKey) {
    ResetInputState();
    // With the switch off, the call returns within 10 ticks and leaves no dialog open.
    GeneralPrefs.showSplash = 0;
    UInt32 start = TickCount();
    StartupSplash();
    EXPECT_LT(TickCount() - start, 10u);
    EXPECT_EQ(DialogStackDepth(), 0);

    GeneralPrefs.showSplash = 1;
    start = TickCount();
    StartupSplash();
    // With no input waiting, the splash stays up longer than kSplashTicks.
    EXPECT_GT(TickCount() - start, kSplashTicks);
    EXPECT_EQ(DialogStackDepth(), 0);

    EventRecord event;
    // A queued Return ends the splash within 10 ticks. ResetInputState later drops that Return so
    // it cannot reach the click case.
    QueueKey(kKeyCodeReturn, kReturnCharCode);
    start = TickCount();
    StartupSplash();
    EXPECT_LT(TickCount() - start, 10u);
    EXPECT_TRUE(EventAvail(keyDownMask, &event)) << "the key stays queued";
    ResetInputState();

    // The document window gives the click a target.
    DocWindowRecord* doc = NewFromMenu();
    ASSERT_NE(doc, nullptr);
    QueueClick(doc->window, Pt(200, 150));
    StartupSplash();
    EXPECT_FALSE(EventAvail(mDownMask, &event)) << "the click only ended the splash";
}

// Pictures to look at: splash, About, credits, the update notice and offer. The version of a
// pre-release is drawn in the alternative colour.
TEST_F(HelpTest, PicturesOfTheDialogs) {
    // Each shot names a dialog, its picture file, and the drawing procedures for its user items,
    // keyed by item number.
    struct Shot {
        SInt16 id;
        const char* name;
        std::vector<std::pair<SInt16, UserItemProcPtr>> procs;
    };
    const Shot shots[] = {
        {kSplashDialog, "splash.png", {{1, DrawSplashPicture}, {2, DrawVersionItem}, {5, DrawNoticeLines}}},
        {kAboutDialog, "about.png", {{4, DrawSplashPicture}, {5, DrawVersionItem}, {8, DrawAboutText}}},
        {kCreditsDialog,
         "credits.png",
         {{2, DrawCreditsPicture},
          {3, DrawCreditsPicture},
          {4, DrawCreditsPicture},
          {5, DrawCreditsPicture},
          {6, DrawCreditsText},
          {7, DrawCreditsText},
          {8, DrawCreditsText},
          {9, DrawCreditsText}}},
        {kCheckingDialog, "update-checking.png", {}},
        {kOfferUpdateDialog, "update-offer.png", {}},
    };
    // ParamText sets ^0 once, before the loop, for any dialog text that uses it.
    ParamText(PStr("https://draftwerk.quarnwell.com/downloads/7.6.0/"), nullptr, nullptr, nullptr);
    for (const Shot& s : shots) {
        // A behind window of -1 puts the dialog in front of all windows.
        DialogRef dialog = GetNewDialog(s.id, nullptr, reinterpret_cast<WindowRef>(-1));
        ASSERT_NE(dialog, nullptr) << s.name;
        // The procs are installed before the window is shown and drawn, so the saved pictures
        // include the user items.
        for (const auto& [item, proc] : s.procs)
            SetDialogItemProc(dialog, item, proc);
        ShowWindow(GetDialogWindow(dialog));
        DrawDialog(dialog);
        EXPECT_TRUE(SaveWindowWithWidgetsPNG(GetDialogWindow(dialog), TestOutputPath(s.name).c_str()))
            << s.name;
        if (s.id == kSplashDialog) {
            // The product picture is drawn: its paper is not the dialog's white.
            const RGBColor c = GetPortPixel(GetWindowPort(GetDialogWindow(dialog)), 3, 3);
            EXPECT_NE(c.red, 0xFFFF);
            // A pre-release version in red.
            SetShownVersionForTesting(PStr("7.6b1"));
            Rect r;
            GetDItemRect(dialog, 2, &r);
            SetPortWindowPort(GetDialogWindow(dialog));
            // Erasing the item's rect first means any red found can only come from this draw.
            EraseRect(&r);
            DrawVersionItem(dialog, 2);
            SetShownVersionForTesting(nullptr);
            bool red = false;
            for (SInt16 v = r.top; v < r.bottom; ++v)
                for (SInt16 h = r.left; h < r.right; ++h) {
                    const RGBColor p = GetPortPixel(GetWindowPort(GetDialogWindow(dialog)), h, v);
                    // A pixel counts as red when red is above half and green below a quarter; one
                    // such pixel anywhere in the rect is enough.
                    red = red || (p.red > 0x8000 && p.green < 0x4000);
                }
            EXPECT_TRUE(red);
        }
        DisposeDialog(dialog);
    }
}
