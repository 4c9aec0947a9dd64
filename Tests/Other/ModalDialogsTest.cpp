// The modal-dialog framework end to end: remembered positions, the menus' modal state with nested
// dialogs, the standard filter's Return and Escape, clicks elsewhere, and the bound of the stack.
#include "Platform/AppResources.h"
#include "Model/DocumentRecords.h"
#include "GuiHarness.h"
#include "Interface/MenuItemsById.h"
#include "Interface/ModalDialogs.h"
#include "Other/Alerts.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The fixture gives dialog 9100 two buttons titled Cancel (items 2 and 4), an edit field (item 3)
// and the hidden flag, and installs menus 128 and 197 so the tests can watch which items the modal
// state disables.
class ModalDialogsTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        std::string folder = MakeTestFolder("modal-resources");
        for (const char* name : {"strings.rdesc", "dialogs.rdesc"})
            fs::copy_file(AppResourceFolder() + "/" + name, folder + "/" + name);
        std::ofstream(folder + "/test.rdesc") << "DLOG 9100 100 120 220 420 \"Options\" kind movable hidden\n"
                                                 "DITL 9100\n"
                                                 "  1 button 90 210 110 290 \"OK\"\n"
                                                 "  2 button 90 120 110 200 \"Cancel\"\n"
                                                 "  3 edit 10 100 26 290 \"\"\n"
                                                 "  4 button 90 10 110 110 \"Cancel\"\n"
                                                 "  5 static 10 10 26 95 \"Length:\"\n"
                                                 "MENU 128 \"Draftwerk\"\n"
                                                 "  1 \"About Draftwerk\"\n"
                                                 "  2 \"Preferences…\" command pref\n"
                                                 "  3 \"Quit\" key Q command quit\n"
                                                 "MENU 197 \"Edit\"\n"
                                                 "  1 \"Undo\" key Z\n";
        LoadAppResourcesFrom(folder);
        appMenu = GetMenu(128);
        editMenu = GetMenu(197);
        InsertMenu(appMenu, 0);
        InsertMenu(editMenu, 0);
        // The dialog stack is shared state, so it is emptied before each test and later tests do
        // not see dialogs left by earlier ones.
        ResetDialogStack();
    }
    void TearDown() override {
        // Closes dialogs top first until the stack is empty, so a test that stops at a failed
        // assertion still leaves no dialog or modal menus for the next one.
        while (DialogRef d = DialogStackTop())
            CloseModalDialog(d, nullptr);
        // Tests point the list at a DocWindowRecord on their own stack, which is gone once the
        // test returns.
        OpenDocumentList = nullptr;
        DisposeMenu(appMenu);
        DisposeMenu(editMenu);
        ResetAppResources();
        GuiTest::TearDown();
    }
    // Whether the quit command is enabled serves as the probe for the menus' modal state: it is
    // switched off while any modal dialog is open.
    static bool Quit() { return IsMenuCommandEnabled(nullptr, FOUR_CHAR("quit")); }
    static Point ContentTopLeft(DialogRef d) {
        Rect r{};
        GetWindowContentBounds(GetDialogWindow(d), &r);
        // Point is built vertical first, so this is the content area's top-left corner in global
        // coordinates.
        return Point{r.top, r.left};
    }
    // Turns a dialog-local (h, v) into a global position by adding the content origin, then moves
    // the mouse there and presses and releases the button.
    static void QueueLocalClick(DialogRef d, SInt16 h, SInt16 v) {
        Point p = ContentTopLeft(d);
        SimulateMouseMove(Point{static_cast<SInt16>(p.v + v), static_cast<SInt16>(p.h + h)});
        SimulateMouseButton(true, 0);
        SimulateMouseButton(false, 0);
    }

    MenuRef appMenu = nullptr;
    MenuRef editMenu = nullptr;
};

} // namespace

TEST_F(ModalDialogsTest, RememberedPointsOnlyCountOnTheDesktop) {
    struct Case {
        Point saved;
        Point expected;
    };
    // The resource places the dialog at top 100, left 120; a saved point off every screen, or the
    // unused point 0,0, falls back to that position.
    const Case cases[] = {
        {{150, 250}, {150, 250}},     // on the desktop
        {{-9000, -9000}, {100, 120}}, // a screen that is gone: the resource position
        {{0, 0}, {100, 120}},         // a slot never used
    };
    for (const Case& c : cases) {
        DialogRef d = OpenModalDialog(9100, c.saved);
        ASSERT_NE(d, nullptr);
        Point at = ContentTopLeft(d);
        EXPECT_EQ(at.h, c.expected.h) << c.saved.h;
        EXPECT_EQ(at.v, c.expected.v) << c.saved.v;
        // The window is visible and item 1 is the default even though the resource marks the
        // dialog hidden.
        EXPECT_TRUE(IsWindowVisible(GetDialogWindow(d)));
        EXPECT_EQ(GetDialogDefaultItem(d), 1);
        MoveWindow(GetDialogWindow(d), 310, 140, false);
        Point slot = c.saved;
        // Closing writes the window's current position into the slot, so the next open can reuse
        // it.
        CloseModalDialog(d, &slot);
        EXPECT_EQ(slot.h, 310);
        EXPECT_EQ(slot.v, 140);
    }
}

TEST_F(ModalDialogsTest, TypedTextIsConfirmedWithReturn) {
    DialogRef d = OpenModalDialog(9100, Point{0, 0});
    QueueTypedText("25*2\r");
    SInt16 item = 0;
    // Each call handles one event and reports an item; the typed characters go to the edit field
    // as item 3, so the loop runs until Return chooses OK (1).
    do
        RunModalDialogStd(d, &item);
    while (item != 1 && item != 2);
    EXPECT_EQ(item, 1);
    Str255 text;
    GetDialogItemTextByNumber(d, 3, text);
    // The Return that confirmed the dialog is not added to the field's text.
    EXPECT_EQ(ToStd(text), "25*2");
    CloseModalDialog(d, nullptr);
}

TEST_F(ModalDialogsTest, EscapeChoosesTheFirstEnabledCancelButton) {
    DialogRef d = OpenModalDialog(9100, Point{0, 0});
    ControlRef cancel = nullptr;
    GetDialogItemAsControl(d, 2, &cancel);
    // A hilite of 255 dims the first Cancel button, so Escape and Command-period pass over it to
    // item 4.
    HiliteControl(cancel, 255);
    QueueKey(kKeyCodeEscape, kEscapeCharCode);
    SInt16 item = 0;
    RunModalDialogStd(d, &item);
    EXPECT_EQ(item, 4); // item 2 is dimmed and passed over
    QueueKey(kKeyCodePeriod, '.', cmdKey);
    RunModalDialogStd(d, &item);
    EXPECT_EQ(item, 4);
    // With no enabled cancel button Escape chooses no button (it goes to the edit text like any other
    // key); Return still chooses item 1.
    ControlRef other = nullptr;
    GetDialogItemAsControl(d, 4, &other);
    HiliteControl(other, 255);
    QueueKey(kKeyCodeEscape, kEscapeCharCode);
    QueueKey(kKeyCodeReturn, kReturnCharCode);
    RunModalDialogStd(d, &item);
    // With both Cancel buttons dimmed, the Escape key reaches the edit field (item 3) and only the
    // following Return chooses item 1.
    EXPECT_EQ(item, 3);
    RunModalDialogStd(d, &item);
    EXPECT_EQ(item, 1);
    CloseModalDialog(d, nullptr);
}

TEST_F(ModalDialogsTest, EscapeAndCommandPeriodCloseAOneButtonAlertAndChooseCancelWhereItIs) {
    struct Case {
        SInt16 alertId;
        UInt16 modifiers; // cmdKey: Command-period, else Escape
        SInt16 expected;
    };
    const Case cases[] = {
        {128, 0, 1},      // OK alone
        {128, cmdKey, 1}, //
        {138, 0, 2},      // Save, Cancel
        {138, cmdKey, 2}, //
        {133, 0, 2},      // No, Yes: nothing to cancel, so the Command-Y queued after it answers
    };
    for (const Case& c : cases) {
        if (c.modifiers & cmdKey)
            QueueKey(kKeyCodePeriod, '.', cmdKey);
        else
            QueueKey(kKeyCodeEscape, kEscapeCharCode);
        // Command-Y is queued after every key; where Escape closes the alert it stays unread, and
        // ResetInputState clears it before the next case.
        QueueKey(kKeyCodeY, 'y', cmdKey);
        EXPECT_EQ(ShowAlert(c.alertId), c.expected) << c.alertId << " " << c.modifiers;
        ResetInputState();
    }
}

TEST_F(ModalDialogsTest, NestedDialogsKeepTheMenusModalUntilTheLastCloses) {
    // Without documents only Preferences and Quit are switched.
    EXPECT_TRUE(Quit());
    DialogRef first = OpenModalDialog(9100, Point{0, 0});
    EXPECT_FALSE(Quit());
    EXPECT_TRUE(IsMenuItemEnabled(editMenu, 0));
    CloseModalDialog(first, nullptr);
    EXPECT_TRUE(Quit());

    // With a document open the document menus go too.
    DocWindowRecord doc{};
    OpenDocumentList = &doc;
    first = OpenModalDialog(9100, Point{0, 0});
    EXPECT_FALSE(Quit());
    EXPECT_FALSE(IsMenuItemEnabled(editMenu, 0));
    // About in the application menu stays enabled while the dialog is modal.
    EXPECT_TRUE(IsMenuItemEnabled(appMenu, 1));
    DialogRef second = OpenModalDialog(9100, Point{0, 0});
    EXPECT_EQ(DialogStackDepth(), 2);
    CloseModalDialog(second, nullptr);
    EXPECT_EQ(DialogStackTop(), first);
    EXPECT_FALSE(Quit());
    EXPECT_FALSE(IsMenuItemEnabled(editMenu, 0));
    CloseModalDialog(first, nullptr);
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(IsMenuItemEnabled(editMenu, 0));
    EXPECT_EQ(DialogStackDepth(), 0);
}

TEST_F(ModalDialogsTest, AClickInAnotherWindowOnlyBeeps) {
    WindowRef behind = MakeTestWindow(kDocumentWindowClass, Rect{300, 500, 500, 800});
    DialogRef d = OpenModalDialog(9100, Point{0, 0});
    UInt32 beeps = BeepCount();
    QueueClick(behind, Pt(50, 50));
    // Local point h 250, v 100 lies inside the OK button's rectangle (top 90, left 210, bottom
    // 110, right 290).
    QueueLocalClick(d, 250, 100); // OK
    SInt16 item = 0;
    RunModalDialogStd(d, &item);
    EXPECT_EQ(item, 1);
    // The click in the other window gives exactly one beep and does not bring that window to the
    // front.
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(FrontWindow(), GetDialogWindow(d));
    CloseModalDialog(d, nullptr);
}

TEST_F(ModalDialogsTest, TheStackRefusesDialogsPastItsBound) {
    std::vector<DialogRef> open;
    for (SInt32 i = 0; i < kDialogStackCapacity; ++i) {
        DialogRef d = OpenModalDialog(9100, Point{0, 0});
        ASSERT_NE(d, nullptr);
        open.push_back(d);
    }
    // Once kDialogStackCapacity dialogs are open, both ways of opening return null and leave the
    // depth and the top as they were.
    EXPECT_EQ(OpenModalDialog(9100, Point{0, 0}), nullptr);
    EXPECT_EQ(OpenStackedDialog(9100), nullptr);
    EXPECT_EQ(DialogStackDepth(), kDialogStackCapacity);
    EXPECT_EQ(DialogStackTop(), open.back());
    // A missing dialog neither counts nor changes the menus.
    while (!open.empty()) {
        CloseModalDialog(open.back(), nullptr);
        open.pop_back();
    }
    // Dialog 4242 is not among the loaded resources.
    EXPECT_EQ(OpenModalDialog(4242, Point{0, 0}), nullptr);
    EXPECT_EQ(DialogStackDepth(), 0);
    EXPECT_TRUE(Quit());
}
