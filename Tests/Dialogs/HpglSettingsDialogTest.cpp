// Dialog 158, the HPGL settings, from Output Areas > HPGL Settings: filled from the drawing, stored on
// OK (a scale too small to plot becomes 1), nothing stored on Cancel; its picture; and Remove HPGL
// Area asking first.
#include "SettingsDialogSupport.h"

#include "Exchange/HpglWriter.h"
#include "Interface/DialogItems.h"
#include "Interface/MenuItemsById.h"

#include <cstring>
#include <string>

using namespace settings_test;

namespace {

constexpr Origin kDialog{100, 180};

void Click(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    QueueItemClick(kDialog, top, left, bottom, right);
}
// The scale field, two tabs after the first string, replaced by the text.
// From the first field past the second, the line types box and the scale pop-up.
void TypeScale(const std::string& text) {
    for (int i = 0; i < 4; ++i)
        QueueKey(kKeyCodeTab, kTabCharCode);
    QueueTypedText(text);
}

class HpglSettings : public SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        std::memcpy(HPGLInitString(s), "\x03IN;", 4);
        std::memcpy(HPGLEndString(s), "\x04PG1;", 5);
        HPGLPlotterLineTypes(s) = 1;
        HPGLCentredOrigin(s) = 1, HPGLDialect(s) = 1, HPGLCarriageReturn(s) = 1, HPGLLineFeed(s) = 0;
        HPGLCharWidth(s) = 80, HPGLDashFactor(s) = 150, HPGLLongDashFactor(s) = 0,
        HPGLThirdDashFactor(s) = 70;
        HPGLPlotScale(s) = 0.02;
        doc->drawing->changed = false;
    }
    void Open() {
        ASSERT_TRUE(ChooseMenuItem(kOutputAreasMenu, 12));
        RunLoop();
    }
};

} // namespace

TEST_F(HpglSettings, OkStoresWhatTheDialogShowsAndASmallScaleBecomesOne) {
    WhenIdle([](DialogRef dialog) {
        EXPECT_EQ(ItemText(dialog, 5), "IN;");
        EXPECT_EQ(ItemText(dialog, 7), "PG1;");
        EXPECT_EQ(ItemText(dialog, 11), "0.020");
        EXPECT_EQ(ItemText(dialog, 20), "0.800");
        EXPECT_EQ(ItemText(dialog, 23), "1.000"); // a factor of 0 shows as 1
        QueueReturn();
    });
    Open();
    EXPECT_EQ(ToStd(HPGLInitString(s)), "IN;");
    EXPECT_EQ(ToStd(HPGLEndString(s)), "PG1;");
    EXPECT_EQ(HPGLPlotterLineTypes(s), 1);
    EXPECT_EQ(HPGLCentredOrigin(s), 1);
    EXPECT_EQ(HPGLDialect(s), 1);
    EXPECT_EQ(HPGLCarriageReturn(s), 1);
    EXPECT_EQ(HPGLLineFeed(s), 0);
    EXPECT_EQ(HPGLCharWidth(s), 80);
    EXPECT_EQ(HPGLDashFactor(s), 150);
    EXPECT_EQ(HPGLLongDashFactor(s), 100);
    EXPECT_EQ(HPGLThirdDashFactor(s), 70);
    EXPECT_DOUBLE_EQ(HPGLPlotScale(s), 0.02);
    EXPECT_TRUE(doc->drawing->changed);

    // The clicks and a scale too small: the dash factors follow the typed scale.
    WhenIdle([](DialogRef) {
        Click(96, 16, 114, 300);   // plotter line types off
        Click(158, 156, 176, 300); // origin at the corner
        Click(184, 156, 202, 300); // standard dialect
        Click(236, 16, 254, 300);  // line feed on
        TypeScale("0.00005");
        QueueReturn();
    });
    Open();
    EXPECT_EQ(HPGLPlotterLineTypes(s), 0);
    EXPECT_EQ(HPGLCentredOrigin(s), 0);
    EXPECT_EQ(HPGLDialect(s), 0);
    EXPECT_EQ(HPGLLineFeed(s), 1);
    EXPECT_DOUBLE_EQ(HPGLPlotScale(s), 1.0);
    EXPECT_EQ(HPGLDashFactor(s), 0);
}

// The pop-up's shown entry.
std::string PopupText(DialogRef dialog) {
    Str255 text;
    GetMenuItemText(GetPopupMenu(dialog, 9), GetItemValue(dialog, 9), text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(HpglSettings, ScalePopUpShowsTheStoredScale) {
    // A preset shows as itself; another scale stands on top of the presets; a small scale keeps the
    // decimals that give it back, so OK without a change stores it unchanged.
    const struct {
        Float64 stored;
        const char *field, *popup;
        SInt16 value;
    } cases[] = {{0.02, "0.020", "1:50", 8},
                 {1.0, "1.000", "1:1", 1},
                 {5.0, "5.000", "5:1", 28},
                 {0.0002, "0.0002", "1:5000", 20},
                 {0.3, "0.300", "0.300", 1}};
    for (const auto& c : cases) {
        HPGLPlotScale(s) = c.stored;
        WhenIdle([&c](DialogRef dialog) {
            EXPECT_EQ(ItemText(dialog, 11), c.field) << c.stored;
            EXPECT_EQ(PopupText(dialog), c.popup) << c.stored;
            EXPECT_EQ(GetItemValue(dialog, 9), c.value) << c.stored;
            QueueReturn();
        });
        Open();
        EXPECT_DOUBLE_EQ(HPGLPlotScale(s), c.stored);
    }
}

TEST_F(HpglSettings, ScaleChosenInThePopUpIsTypedAndStored) {
    HPGLPlotScale(s) = 0.3;
    WhenIdle([](DialogRef) {
        QueuePopUpMenuChoice(2 + 10); // below the typed scale and its separator: "1:100"
        Click(126, 16, 146, 150);
        QueueReturn();
    });
    Open();
    EXPECT_DOUBLE_EQ(HPGLPlotScale(s), 0.01);
    EXPECT_EQ(HPGLDashFactor(s), 1) << "the dash factors follow the scale";
}

TEST_F(HpglSettings, CancelStoresNothing) {
    WhenIdle([](DialogRef) {
        Click(96, 16, 114, 300);
        Click(184, 156, 202, 300);
        TypeScale("5");
        QueueEscape();
    });
    Open();
    EXPECT_EQ(HPGLPlotterLineTypes(s), 1);
    EXPECT_EQ(HPGLDialect(s), 1);
    EXPECT_DOUBLE_EQ(HPGLPlotScale(s), 0.02);
    EXPECT_EQ(HPGLLongDashFactor(s), 100) << "only the shown factor of 0 became 1";
    EXPECT_FALSE(doc->drawing->changed);
}

TEST_F(HpglSettings, Picture) {
    WhenIdle([](DialogRef) {
        EXPECT_TRUE(ShootFrontDialog("hpgl_settings"));
        QueueEscape();
    });
    Open();
}

TEST_F(HpglSettings, RemoveAreaAsksFirst) {
    const Float64 area[4] = {0, 0, 100, 50};
    for (SInt16 answer : {1, 2}) {
        std::copy(area, area + 4, s->hpglArea);
        std::vector<SInt16> asked;
        SetAlertResponder([&](const AlertRecord& a) {
            asked.push_back(a.alertId);
            return answer;
        });
        ASSERT_TRUE(ChooseMenuItem(kOutputAreasMenu, 10));
        RunLoop();
        SetAlertResponder(nullptr);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(s->hpglArea[2], answer == 2 ? 0.0 : 100.0) << answer;
    }
}
