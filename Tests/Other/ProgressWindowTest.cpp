// The progress window: shown only after 240 ticks, percentage and bar, and Command-period left for the
// operation to find.
#include "Interface/DialogItems.h"
#include "GuiHarness.h"
#include "Interface/ProgressWindow.h"
#include "Model/SharedUtilities.h"

using ProgressWindowTest = GuiTest;

namespace {
// Reads an item of the currently open progress dialog, so it is only valid between OpenProgress
// and CloseProgress.
std::string ItemText(SInt16 item) {
    Str255 s;
    GetItemText(ProgressDialog(), item, s);
    return ToStd(s);
}
} // namespace

TEST_F(ProgressWindowTest, ShowsOnlyAfterItsDelay) {
    OpenProgress(PStr("Reading plan.dxf (12 KB)\xC9"));
    ASSERT_NE(ProgressDialog(), nullptr);
    EXPECT_EQ(ItemText(1), "Reading plan.dxf (12 KB)\xC9");
    SetProgressPercent(10);
    EXPECT_FALSE(ProgressIsVisible());
    // Visibility is decided when a percentage is set: 239 ticks after opening it stays hidden, and
    // at 240 ticks the next update shows it.
    PlatformAdvanceVirtualTime(239);
    SetProgressPercent(20);
    EXPECT_FALSE(ProgressIsVisible());
    PlatformAdvanceVirtualTime(1);
    SetProgressPercent(30);
    EXPECT_TRUE(ProgressIsVisible());
    EXPECT_TRUE(IsWindowVisible(GetDialogWindow(ProgressDialog())));
    EXPECT_EQ(ItemText(3), "30 %");
    // At 10 % at tick 0 and 30 % at tick 240, one percent takes 12 ticks, so the 70 % left take
    // 840 ticks, which is 14 s at 60 ticks a second.
    EXPECT_EQ(ItemText(5), "About 14 s left"); // 20 % in 240 ticks, 70 % to go
    // Percentages above 100 are clamped to 100.
    SetProgressPercent(150);
    EXPECT_EQ(ProgressPercent(), 100);
    EXPECT_EQ(ItemText(3), "100 %");
    SetProgressText8(PStr("Line 1200"));
    EXPECT_EQ(ItemText(8), "Line 1200");
    CloseProgress();
    EXPECT_FALSE(ProgressIsOpen());

    // A short operation never shows it.
    OpenProgress(PStr("Quick"));
    // 100 ticks is below the delay, so even a finished operation is never shown.
    PlatformAdvanceVirtualTime(100);
    SetProgressPercent(100);
    EXPECT_FALSE(ProgressIsVisible());
    CloseProgress();
    // Closing disposes the dialog, so ProgressDialog returns null again.
    EXPECT_EQ(ProgressDialog(), nullptr);
}

// A read that reports every record shows its percentage a few times a second, and its end.
TEST_F(ProgressWindowTest, RedrawnAtAHumanRate) {
    OpenProgress(PStr("Reading part.stl (48828 KB)"));
    PlatformAdvanceVirtualTime(kProgressShowDelay);
    SetProgressPercent(40);
    ASSERT_TRUE(ProgressIsVisible());
    EXPECT_EQ(ItemText(3), "40 %");
    const struct {
        UInt32 ticks;
        SInt16 percent;
        const char* shown;
    } steps[] = {{1, 41, "40 %"}, {13, 42, "40 %"}, {1, 43, "43 %"}, {1, 44, "43 %"}, {0, 100, "100 %"}};
    for (const auto& step : steps) {
        PlatformAdvanceVirtualTime(step.ticks);
        SetProgressPercent(step.percent);
        EXPECT_EQ(ProgressPercent(), step.percent);
        EXPECT_EQ(ItemText(3), step.shown) << step.percent;
    }
    CloseProgress();
}

TEST_F(ProgressWindowTest, CommandPeriodReachesTheOperation) {
    OpenProgress(PStr("Working"));
    // The keystroke is posted before any update, and the loop stops at the first percentage after
    // which UserCancelled reports it.
    SimulateKey(true, kKeyCodePeriod, '.', cmdKey, false);
    bool cancelled = false;
    for (SInt16 p = 0; p <= 100 && !cancelled; p += 10) {
        SetProgressPercent(p);
        cancelled = UserCancelled();
    }
    EXPECT_TRUE(cancelled);
    CloseProgress();
}
