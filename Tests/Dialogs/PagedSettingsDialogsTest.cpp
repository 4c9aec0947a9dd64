// The document options (129) and dimension settings (132) dialogs from their Settings items: the
// pages appended and removed, the remembered page clamped and kept on Cancel, lengths through the
// length factor both ways, a pen or layer out of range refused, the dimension font with its
// question, and each page as a picture.
#include "SettingsDialogSupport.h"

#include "Dialogs/DocumentSettingsDialogs.h"
#include "Model/Dimensions.h"
#include "Model/DocSettings.h"
#include "Model/ElementRecords.h"
#include "Model/UndoJournal.h"
#include "Interface/DialogItems.h"
#include "Platform/Menus.h"
#include "Shell/MenuBar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace settings_test;

namespace {

// Item rectangles queued below are given relative to this origin of dialogs 129 and 132.
constexpr Origin kPagedOrigin{80, 160}; // dialogs 129 and 132
// The dialog's own items come first, so page item k is item kOwnItems + k.
constexpr SInt16 kOwnItems = 3;
// Indexed by page number, with index 0 unused. Options pages hold 28 and 21 items; dimension pages
// hold 30, 31 and 17. A dialog on page p counts kOwnItems plus that page's entry.
constexpr SInt16 kOptionsPageItems[] = {0, 28, 21};
constexpr SInt16 kDimensionPageItems[] = {0, 30, 31, 17};
// Any font the pop-up offers differs from this, so a changed dimFont shows that a choice was
// written.
constexpr SInt16 kMissingFont = 9999;

// Copies a C string into dest as a Pascal string.
void SetStr(StringPtr dest, const char* text) {
    dest[0] = UInt8(std::strlen(text));
    std::memcpy(dest + 1, text, dest[0]);
}

// The pop-up choice is queued before the click on the page pop-up at (6,16)-(26,300), which takes
// that choice.
void QueuePage(SInt16 page) {
    QueuePopUpMenuChoice(page);
    QueueItemClick(kPagedOrigin, 6, 16, 26, 300);
}

class PagedDialogs : public SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        // Millimetres are the dialog unit unless a test sets another.
        s->dialogUnit = 1;
    }
    // Adds one horizontal dimension of 40 in its own undo step. An ASSERT inside this void helper
    // returns only from the helper.
    void AddDimension() {
        BeginUndoStep(doc);
        ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 40, 0, 20, 10, nullptr, nullptr, nullptr), nullptr);
        EndUndoStep(doc);
    }
};

} // namespace

// Remembered pages outside the range open on a clamped page: 0 and 7 open page 1 of the two
// options pages, 5 opens page 3 of the three dimension pages, and -2 opens page 1. A page switch
// followed by Escape still remembers the new page.
TEST_F(PagedDialogs, RememberedPagesAreClampedAndAPageSwitchOutlivesCancel) {
    struct Case {
        SInt16 menuItem;
        SInt16* remembered;
        SInt16 stored, opens, switchTo;
        const SInt16* pageItems;
    } cases[] = {
        {2, &s->optionsDialogPage, 0, 1, 2, kOptionsPageItems},
        {2, &s->optionsDialogPage, 7, 1, 2, kOptionsPageItems},
        {5, &s->dimDialogPage, 5, 3, 1, kDimensionPageItems},
        {5, &s->dimDialogPage, -2, 1, 2, kDimensionPageItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.menuItem) + " page " + std::to_string(c.stored));
        *c.remembered = c.stored;
        // These lambdas capture nothing, so they reach the case through this static pointer, set
        // anew on each pass.
        static const Case* current;
        current = &c;
        WhenIdle([](DialogRef d) {
            EXPECT_EQ(GetItemValue(d, 3), current->opens);
            // On page 1 of the options dialog, for example, the expected count is 3 + 28 = 31.
            EXPECT_EQ(CountDITL(d), kOwnItems + current->pageItems[current->opens]);
            QueuePage(current->switchTo);
            WhenIdle([](DialogRef d2) {
                EXPECT_EQ(CountDITL(d2), kOwnItems + current->pageItems[current->switchTo]);
                QueueEscape();
            });
        });
        DocSettings before = *s;
        Choose(c.menuItem);
        EXPECT_EQ(*c.remembered, c.switchTo);
        // Nothing else changed.
        before.optionsDialogPage = s->optionsDialogPage;
        before.dimDialogPage = s->dimDialogPage;
        EXPECT_EQ(std::memcmp(&before, s, sizeof before), 0);
    }
}

// Dimension lengths lie on the sheet: at 2:1 and 1:50, in an inch or a millimetre drawing, each shows
// its millimetres in the display unit (divided by 25.4 for inches) beside that unit's name, and a
// length typed is stored as it was shown.
TEST_F(PagedDialogs, EveryLengthOfTheDimensionSettingsInTheDisplayUnit) {
    // 3.5 / 25.4 = 0.1378, 1.0 / 25.4 = 0.0394 and 12.5 / 25.4 = 0.4921, shown to four places in
    // inches and two in millimetres. Scales 2 and 0.02 show the same numbers, so the drawing scale
    // does not enter.
    struct Case {
        UInt16 dialogUnit;
        SInt16 unitCode;
        Float64 scale;
        const char *height, *offset, *spacing, *unitName;
        Float64 typedFactor; // millimetres per unit typed
    } cases[] = {
        {2, 8, 2, "0.1378", "0.0394", "0.4921", "inch", 25.4},
        {2, 8, 0.02, "0.1378", "0.0394", "0.4921", "inch", 25.4},
        {1, 0, 2, "3.50", "1.00", "12.50", "mm", 1},
        {1, 0, 0.02, "3.50", "1.00", "12.50", "mm", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unitName) + " at " + std::to_string(c.scale));
        static const Case* current;
        current = &c;
        s->dialogUnit = c.dialogUnit;
        s->unitCode = c.unitCode;
        s->drawingScale = c.scale;
        s->decimals = 2;
        SetDimTextHeight(s, 3.5);
        s->dimLineOffset = 1.0;
        s->dimStackSpacing = 12.5;
        s->dimDialogPage = 1;
        const DocSettings before = *s;
        // Page 1 checks the text height and its unit name. Page 2 checks the offset, the spacing
        // and every unit label beside a length field.
        WhenIdle([](DialogRef d) {
            EXPECT_EQ(ItemText(d, kOwnItems + 1), current->height);
            EXPECT_EQ(ItemText(d, kOwnItems + 14), current->unitName);
            QueuePage(2);
            WhenIdle([](DialogRef d2) {
                EXPECT_EQ(ItemText(d2, kOwnItems + 2), current->offset);
                EXPECT_EQ(ItemText(d2, kOwnItems + 29), current->spacing);
                for (SInt16 k : {14, 15, 16, 17, 21, 23, 31})
                    EXPECT_EQ(ItemText(d2, SInt16(kOwnItems + k)), current->unitName) << k;
                // The literal is split after "\x03" so that the escape ends there and is not read
                // together with the digits that follow.
                SetItemText(d2, kOwnItems + 2,
                            reinterpret_cast<const UInt8*>("\x03"
                                                           "0.5"));
                QueueReturn();
            });
        });
        Choose(5);
        // 0.5 typed in inches is stored as 0.5 × 25.4 = 12.7 mm; typed in millimetres, it stays
        // 0.5.
        EXPECT_DOUBLE_EQ(s->dimLineOffset, 0.5 * c.typedFactor);
        // The lengths left as shown keep their millimetres exactly.
        EXPECT_EQ(DimTextHeight(s), 3.5);
        EXPECT_EQ(s->dimStackSpacing, 12.5);
        EXPECT_EQ(s->dimTerminatorSize, before.dimTerminatorSize);
    }
}

// A tolerance of 0 demands exact equality. Visiting pages 2 and 3 and pressing OK must not round
// any length through its shown text, in millimetres or in inches.
TEST_F(PagedDialogs, OKWithoutChangesKeepsEveryLength) {
    s->drawingScale = 2;
    s->dimStackSpacing = 12.5;
    s->extensionGap = 7.25;
    SetDimTextHeight(s, 2.5);
    for (UInt16 unit : {1, 2}) {
        SCOPED_TRACE(unit);
        s->dialogUnit = unit;
        const double tolerance = 0;
        DocSettings before = *s;
        s->dimDialogPage = 1;
        QueuePage(2);
        QueuePage(3);
        QueueReturn();
        Choose(5);
        EXPECT_NEAR(s->dimStackSpacing, before.dimStackSpacing, tolerance);
        EXPECT_NEAR(s->extensionGap, before.extensionGap, tolerance);
        EXPECT_NEAR(s->dimTerminatorSize, before.dimTerminatorSize, tolerance);
        EXPECT_NEAR(s->dimLineOffset, before.dimLineOffset, tolerance);
        EXPECT_NEAR(DimTextHeight(s), 2.5, tolerance);
        EXPECT_EQ(s->dimFlags, before.dimFlags);
        EXPECT_EQ(s->dimDecimals, before.dimDecimals);
        EXPECT_EQ(s->dimPen, before.dimPen);
        EXPECT_EQ(std::memcmp(s->dimPrefix, before.dimPrefix, sizeof s->dimPrefix), 0);
    }
}

// Pen and layer carry over between cases. The pen becomes 5 in the first case and stays 5; the
// layer goes from 4 to 7, then to 1023. So 12 is refused as a pen, 5000 and -1 as layers, and 1023
// is accepted.
TEST_F(PagedDialogs, APenOrLayerOutOfRangeIsRefusedAndNeverStored) {
    s->dimPen = 3;
    s->dimLayer = 4;
    struct Case {
        const char* tabs; // to the field from the prefix
        const char* refused;
        const char* accepted;
        const char* message;
        SInt16 pen, layer;
    } cases[] = {
        {"\t\t\t\t\t", "12", "5", "pen", 5, 4},
        {"\t\t\t\t\t\t\t", "5000", "7", "layer", 5, 7},
        {"\t\t\t\t\t\t\t", "-1", "1023", "layer", 5, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        ClearRecordedAlerts();
        s->dimDialogPage = 1; // the refusal shows page 3
        QueuePage(3);
        // The tabs count from the prefix field: five reach the pen, seven the layer.
        QueueTypedText(c.tabs);
        QueueTypedText(c.refused);
        QueueReturn();
        QueueReturn();              // closes the message
        // After the message closes, the refused field is left selected, so the accepted text
        // replaces it.
        QueueTypedText(c.accepted); // replaces the selected field
        QueueReturn();
        Choose(5);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        // The message's first parameter must name the refused field.
        EXPECT_NE(RecordedAlerts()[0].params[0].find(c.message), std::string::npos);
        EXPECT_EQ(s->dimPen, c.pen);
        EXPECT_EQ(s->dimLayer, c.layer);
    }
}

// With no dimension in the drawing, the new font is written without a question. With one, answer 1
// keeps the old font and answer 2 writes the new one.
TEST_F(PagedDialogs, ANewDimensionFontIsAppliedAtOnceOrAfterItsQuestion) {
    struct Case {
        bool withDimension;
        SInt16 answer; // 0: no question expected
        bool changed;
    } cases[] = {{false, 0, true}, {true, 1, false}, {true, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The dimension is added once and stays for the cases that follow.
        if (c.withDimension && doc->dimensionHead->next == nullptr) AddDimension();
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return c.answer; });
        s->dimFont = kMissingFont;
        s->dimDialogPage = 2;
        // Choice 2 of the font pop-up on page 2, taken by the click at its rectangle.
        QueuePopUpMenuChoice(2);
        QueueItemClick(kPagedOrigin, 110, 270, 130, 440); // the font
        QueueReturn();
        Choose(5);
        EXPECT_EQ(RecordedAlerts().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(s->dimFont != kMissingFont, c.changed);
        if (c.changed && c.withDimension) {
            EXPECT_EQ(doc->drawing->undo.undoStepCount, 0);
        }
    }
}

// New decimals in the dimension settings offer to write the drawing's dimensions with them: Restyle
// does, in one step that Undo takes back; a typed text stays as typed; Leave Them changes nothing.
TEST_F(PagedDialogs, NewDecimalsOfferToRestyleTheDimensionsWithUndo) {
    // 88.9 mm is 3.5 inches, shown as "4" at no decimals behind the two-byte prefix and "3.500" at
    // three. 6.35 mm is 0.25 inch, which becomes "0.250". The third dimension's typed text is kept
    // through any restyle.
    s->unitCode = 8; // inches
    s->dimDecimals = 0;
    DimCutZeros(s) = 0;
    Str255 prefix = {2, 0xC3, 0x98};
    // The prefix is set only while the first dimension is made and then emptied, so only that
    // dimension carries it.
    std::memcpy(s->dimPrefix, prefix, 3);
    BeginUndoStep(doc);
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 88.9, 0, 20, 10, nullptr, nullptr, nullptr), nullptr);
    EndUndoStep(doc);
    s->dimPrefix[0] = 0;
    BeginUndoStep(doc);
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 6.35, 0, 20, 30, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(CreateHorizontalDimension(doc, 0, 0, 50.8, 0, 20, 50, PStr("typed"), nullptr, nullptr),
              nullptr);
    EndUndoStep(doc);
    auto texts = [&] {
        std::vector<std::string> out;
        for (DimensionRecord* d = doc->dimensionHead->next; d != nullptr; d = d->next)
            out.push_back(std::string(reinterpret_cast<const char*>(d->text + 1), d->text[0]));
        // Sorting makes the comparison independent of list order.
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = {"0.2", "typed",
                                             "\xC3\x98"
                                             "4"};
    ASSERT_EQ(texts(), before);
    // Answer 1 leaves every text as it is. Answer 2 restyles them in one step, which UndoLastStep
    // takes back and RedoStep gives again.
    for (SInt16 answer : {1, 2}) {
        SCOPED_TRACE(answer);
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return answer; });
        // The decimals are reset to 0 on each pass, so typing 3 is a change and the question
        // comes.
        s->dimDecimals = 0;
        s->dimDialogPage = 1;
        WhenIdle([](DialogRef d) {
            SetItemText(d, kOwnItems + 3,
                        reinterpret_cast<const UInt8*>("\x01"
                                                       "3"));
            QueueReturn();
        });
        Choose(5);
        // The responder is cleared so that later dialogs in the test get no answer from it.
        SetAlertResponder(nullptr);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].alertId, kDimensionNumbersAlertId);
        EXPECT_EQ(s->dimDecimals, 3);
        if (answer == 1) {
            EXPECT_EQ(texts(), before);
            continue;
        }
        EXPECT_EQ(texts(), (std::vector<std::string>{"0.250", "typed",
                                                     "\xC3\x98"
                                                     "3.500"}));
        UndoLastStep(doc);
        EXPECT_EQ(texts(), before);
        RedoStep(doc);
        EXPECT_EQ(texts(), (std::vector<std::string>{"0.250", "typed",
                                                     "\xC3\x98"
                                                     "3.500"}));
    }
    // Decimals the dimensions already have ask nothing.
    ClearRecordedAlerts();
    // After the second pass the dimensions already read with three decimals, so typing 3 from 0
    // again brings no alert.
    s->dimDecimals = 0;
    WhenIdle([](DialogRef d) {
        SetItemText(d, kOwnItems + 3,
                    reinterpret_cast<const UInt8*>("\x01"
                                                   "3"));
        QueueReturn();
    });
    Choose(5);
    EXPECT_TRUE(RecordedAlerts().empty());
}

// The Fraction pop-ups (page 1 of the one-dimension form, page 3 of the settings) offer 1/2 to 1/256
// and show the drawing's fraction; the fraction chosen is the one stored.
TEST_F(PagedDialogs, TheFractionPopUpsOfferHalfToOne256thAndStoreTheChoice) {
    // Pop-up value i stands for 1/2^i: value 4 shows 1/16, 6 shows 1/64 and 8 shows 1/256.
    const char* const kFractions[] = {"1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256"};
    struct Case {
        bool allPages;
        SInt16 page, item; // the pop-up, a page item
        UInt16 stored, shown, chosen;
        Rect at; // where the pop-up lies
    } cases[] = {
        {false, 1, 23, kFactoryInchFraction, 4, 8, {220, 304, 240, 440}},
        {true, 3, 15, 0, 6, 5, {200, 304, 220, 440}}, // a drawing that never set one shows 1/64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The feet-and-inches format is set, and with it the test expects the fraction pop-up to
        // be enabled.
        DimFractionSetting(s) = c.stored;
        DimFeetInchFormat(s) = 1;
        s->dimDialogPage = c.page;
        WhenIdle([&](DialogRef d) {
            const SInt16 item = SInt16(kOwnItems + c.item);
            MenuRef menu = GetPopupMenu(d, item);
            ASSERT_EQ(CountMenuItems(menu), 8);
            for (SInt16 i = 1; i <= 8; ++i) {
                Str255 text;
                GetMenuItemText(menu, i, text);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), kFractions[i - 1]);
            }
            EXPECT_EQ(GetItemValue(d, item), SInt16(c.shown));
            EXPECT_TRUE(IsItemEnabled(d, item));
            QueuePopUpMenuChoice(SInt16(c.chosen));
            QueueItemClick(kPagedOrigin, c.at.top, c.at.left, c.at.bottom, c.at.right);
            QueueReturn();
        });
        // The first case opens the one-dimension form directly, which returns 1 on OK; the second
        // goes through Settings item 5.
        if (c.allPages)
            Choose(5);
        else
            EXPECT_EQ(DimensionSettingsDialog(doc, false), 1);
        EXPECT_EQ(DimFractionSetting(s), c.chosen);
    }
}

// Decimal to feet and inches, and another inch fraction, offer the restyle that new decimals offer.
TEST_F(PagedDialogs, NewNumbersOfferToRestyleTheDimensionsWithUndo) {
    // The dimension is 25.4 × (40 + 25/256) mm, 40.0977 inches, which reads "40.1" at two decimals
    // with trailing zeros cut. As 3 feet 4.0977 inches, 0.0977 × 16 = 1.56 rounds to 2/16, written
    // 1/8. At 1/32, 0.0977 × 32 = 3.125 rounds to 3/32.
    s->unitCode = 8; // inches
    DimCutZeros(s) = 1;
    s->dimDecimals = 2;
    BeginUndoStep(doc);
    ASSERT_NE(
        CreateHorizontalDimension(doc, 0, 0, 25.4 * (40 + 25.0 / 256), 0, 20, 10, nullptr, nullptr, nullptr),
        nullptr);
    EndUndoStep(doc);
    auto text = [&] {
        const DimensionRecord* d = doc->dimensionHead->next;
        return std::string(reinterpret_cast<const char*>(d->text + 1), d->text[0]);
    };
    ASSERT_EQ(text(), "40.1");
    struct Step {
        SInt16 popup, choice; // page 3: 17 numbers at 200/84, 15 fraction at 200/304
        SInt16 answer;
        const char* after;
    } steps[] = {
        {17, 2, 1, "40.1"},        // left as they are
        {17, 2, 2, "3'-4 1/8\""},  // the drawing's 1/16 since
        {15, 5, 2, "3'-4 3/32\""}, // a finer fraction
        {17, 1, 2, "40.1"},        // back to decimals
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.after);
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return st.answer; });
        // The format before each step is set so that the choice differs from it: 0 before choosing
        // feet and inches, 1 before picking a fraction or going back to decimals.
        DimFeetInchFormat(s) = st.popup == 15 || (st.popup == 17 && st.choice == 1) ? 1 : 0;
        s->dimDialogPage = 3;
        WhenIdle([&](DialogRef) {
            QueuePopUpMenuChoice(st.choice);
            QueueItemClick(kPagedOrigin, 200, st.popup == 17 ? 84 : 304, 220, st.popup == 17 ? 230 : 440);
            QueueReturn();
        });
        Choose(5);
        SetAlertResponder(nullptr);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].alertId, kDimensionNumbersAlertId);
        EXPECT_EQ(text(), st.after);
    }
    // Only the last restyle, back to decimals, is undone, bringing back the 3/32 text.
    UndoLastStep(doc);
    EXPECT_EQ(text(), "3'-4 3/32\"");
}

TEST_F(PagedDialogs, FlagWordOfPageOne) {
    // Bits 3 and 5 of the frame shape: the lowest wins and is written back alone.
    s->dimFlags = UInt16((1u << 3) | (1u << 5) | kDimUnitSuffix);
    s->dimDialogPage = 1;
    WhenIdle([](DialogRef d) {
        EXPECT_EQ(GetItemValue(d, SInt16(kOwnItems + 4)), 3);
        QueueItemClick(kPagedOrigin, 120, 16, 138, 220);  // value only
        QueueItemClick(kPagedOrigin, 170, 230, 188, 440); // no extension lines
        QueuePopUpMenuChoice(4);
        QueueItemClick(kPagedOrigin, 90, 230, 110, 330); // second terminator: none
        QueueReturn();
    });
    Choose(5);
    EXPECT_EQ(s->dimFlags & kDimFrameShapeBits, 1u << 3);
    EXPECT_EQ(s->dimFlags & kDimUnitSuffix, 0);
    EXPECT_NE(s->dimFlags & kDimNoExtensionLines, 0);
    EXPECT_EQ(DimSecondTerminator(s->dimFlags), 3);
}

// The form opens on page 1 and leaves 1 remembered, though 3 was stored. Cancel keeps the old
// height, decimals and format; OK writes 5, 1 and feet and inches. Spacing, pen and prefix never
// change.
TEST_F(PagedDialogs, TheOneDimensionFormWritesPageOneAndTheChoicesOnly) {
    s->dimDialogPage = 3;
    s->dimStackSpacing = 12.5;
    s->dimPen = 4;
    SetStr(s->dimPrefix, "L=");
    const DocSettings before = *s;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The tab moves from the text height to the decimals field.
        QueueTypedText("5\t1"); // text height, decimals
        QueuePopUpMenuChoice(2);
        QueueItemClick(kPagedOrigin, 220, 84, 240, 230); // numbers: feet and inches
        if (ok)
            QueueReturn();
        else
            QueueEscape();
        EXPECT_EQ(DimensionSettingsDialog(doc, false), ok ? 1 : 0);
        EXPECT_EQ(s->dimDialogPage, 1);
        EXPECT_DOUBLE_EQ(DimTextHeight(s), ok ? 5.0 : DimTextHeight(&before));
        EXPECT_EQ(s->dimDecimals, ok ? 1 : before.dimDecimals);
        EXPECT_EQ(DimFeetInchFormat(s), ok ? 1 : 0);
        EXPECT_DOUBLE_EQ(s->dimStackSpacing, 12.5);
        EXPECT_EQ(s->dimPen, 4);
        EXPECT_EQ(std::memcmp(s->dimPrefix, before.dimPrefix, sizeof s->dimPrefix), 0);
    }
}

// Cancel leaves text display, view frames and decimals as they were. OK writes 1 for outlines
// only, 0 for no frames and 3 decimals. Either way, page 2, the page switched to, is remembered.
TEST_F(PagedDialogs, DocumentOptionsAreWrittenOnOKOnly) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        s->optionsDialogPage = 1;
        s->textDisplayMode = 0;
        s->viewFramesShown = 1;
        s->decimals = 2;
        // Static so that the capture-free lambda can read this pass's choice.
        static bool confirm;
        confirm = ok;
        WhenIdle([](DialogRef) {
            QueueItemClick(kPagedOrigin, 40, 204, 58, 320); // texts: outlines only
            QueuePage(2);
            QueueItemClick(kPagedOrigin, 40, 304, 58, 360); // view frames: no
            QueueTypedText("\t3");                          // decimal places
            if (confirm)
                QueueReturn();
            else
                QueueEscape();
        });
        Choose(2);
        EXPECT_EQ(s->textDisplayMode, ok ? 1 : 0);
        EXPECT_EQ(s->viewFramesShown, ok ? 0 : 1);
        EXPECT_EQ(s->decimals, ok ? 3 : 2);
        EXPECT_EQ(s->optionsDialogPage, 2);
    }
}

// Typed decimal places are clamped: -1 is stored as 0, 12 as 10, and 4 as typed.
TEST_F(PagedDialogs, DecimalPlacesStayWithinZeroToTen) {
    for (auto [typed, stored] : {std::pair{"-1", 0}, {"12", 10}, {"4", 4}}) {
        SCOPED_TRACE(typed);
        s->optionsDialogPage = 2;
        static const char* text;
        text = typed;
        WhenIdle([](DialogRef) {
            // A tab from the first field of page 2 reaches the decimal places, as in the options
            // test above.
            QueueTypedText(std::string("\t") + text);
            QueueReturn();
        });
        Choose(2);
        EXPECT_EQ(s->decimals, stored);
    }
}

// next shoots the front dialog. Unless that page is the last, it switches to the following page
// and schedules itself again for the next idle; after the last page, Escape closes the dialog.
TEST_F(PagedDialogs, ScreenshotsOfEveryPage) {
    struct Shot {
        SInt16 menuItem, pages;
        const char* name;
    } shots[] = {{2, 2, "document_options"}, {5, 3, "dimension_settings"}};
    for (const Shot& shot : shots) {
        static const Shot* current;
        static SInt16 page;
        current = &shot;
        page = 1;
        // Both remembered pages are set to 1 so that shooting starts from the first page.
        s->optionsDialogPage = s->dimDialogPage = 1;
        // The static pointer lets the capture-free lambda schedule itself again.
        static void (*next)(DialogRef) = nullptr;
        next = [](DialogRef) {
            EXPECT_TRUE(ShootFrontDialog(std::string(current->name) + "_page" + std::to_string(page)));
            if (page == current->pages) {
                QueueEscape();
                return;
            }
            QueuePage(++page);
            WhenIdle(next);
        };
        WhenIdle(next);
        Choose(shot.menuItem);
    }
}
