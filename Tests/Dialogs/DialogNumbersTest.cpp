// Numbers in the settings dialogs: whole-number fields refuse a fraction, naming the character and
// that a whole number is wanted, and stay open with the field selected; lengths on the sheet show in the
// display unit at any scale, beside its name, and are stored as shown.
#include "SettingsDialogSupport.h"

#include "Dialogs/OptionDialogs.h"
#include "Interface/DialogItems.h"
#include "Model/DocSettings.h"

#include <cstring>
#include <functional>
#include <string>

using namespace settings_test;

namespace {

constexpr SInt16 kPageBase = 3; // the paged dialogs' own items

const UInt8* P(const char* text) {
    static Str255 s;
    s[0] = UInt8(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    return s;
}

class DialogNumbers : public SettingsDialogTest {};

} // namespace

TEST_F(DialogNumbers, WholeNumberFieldsRefuseFractionsAndStayOpenWithTheFieldSelected) {
    struct Case {
        const char* name;
        SInt16 menuItem;
        std::function<void(DocSettings*)> setUp;
        SInt16 item;
        const char* accepted;
        std::function<SInt32(const DocSettings*)> stored;
    };
    const Case cases[] = {
        {"pick aperture", 9, [](DocSettings*) {}, 4, "5",
         [](const DocSettings* s) { return s->pickAperture; }},
        {"second aperture", 9, [](DocSettings*) {}, 7, "6",
         [](const DocSettings* s) { return s->pickAperture2; }},
        {"decimals of the document options", 2, [](DocSettings* s) { s->optionsDialogPage = 2; },
         kPageBase + 14, "4", [](const DocSettings* s) { return SInt32(s->decimals); }},
        {"dimension decimals", 5, [](DocSettings* s) { s->dimDialogPage = 1; }, kPageBase + 3, "3",
         [](const DocSettings* s) { return SInt32(s->dimDecimals); }},
        {"dimension pen", 5, [](DocSettings* s) { s->dimDialogPage = 3; }, kPageBase + 9, "7",
         [](const DocSettings* s) { return SInt32(s->dimPen); }},
        {"line type of pen 1", 11, [](DocSettings* s) { s->penMode = 1; }, 3, "3",
         [](const DocSettings* s) { return SInt32(s->penLineKinds[0]); }},
        {"font size", 14, [](DocSettings*) {}, 4, "14",
         [](const DocSettings* s) { return SInt32(s->textSize); }},
    };
    // What the refusal says: the character, and that a whole number is wanted.
    const std::pair<const char*, const char*> refusals[] = {
        {"2.5", "The character \".\" cannot be read here: this field takes a whole number."},
        {"12,5", "The character \",\" cannot be read here: this field takes a whole number."},
    };
    for (const Case& c : cases)
        for (const auto& [refused, told] : refusals) {
            SCOPED_TRACE(std::string(c.name) + " " + refused);
            static const Case* current;
            static const char* typed;
            static DialogRef open;
            current = &c;
            typed = refused;
            c.setUp(s);
            ClearRecordedAlerts();
            WhenIdle([](DialogRef d) {
                open = d;
                SetItemText(d, current->item, P(typed));
                QueueReturn(); // refused
                QueueReturn(); // closes the message
                WhenIdle([](DialogRef still) {
                    EXPECT_EQ(still, open) << "the dialog stays open";
                    // Typing replaces the selected field's text.
                    QueueTypedText(current->accepted);
                    QueueReturn();
                });
            });
            Choose(c.menuItem);
            ASSERT_EQ(RecordedAlerts().size(), 1u);
            EXPECT_EQ(RecordedAlerts()[0].paramsUTF8[0], told);
            EXPECT_EQ(c.stored(s), std::stoi(c.accepted));
        }
}

// Every way a whole number can be mistyped names what is wrong.
TEST_F(DialogNumbers, AWholeNumberRefusalNamesWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"  ", "This field is empty: it takes a whole number."},
        {"abc", "The character \"a\" cannot be read here: this field takes a whole number."},
        {" 1-2 ", "The character \"-\" cannot be read here: this field takes a whole number."},
        {"-", "The character \"-\" cannot be read here: this field takes a whole number."},
        {"99999999999", "The number 99999999999 is too large for this field."},
    };
    for (const auto& [typed, told] : cases) {
        SCOPED_TRACE(typed);
        static const char* text;
        text = typed;
        ClearRecordedAlerts();
        WhenIdle([](DialogRef d) {
            SetItemText(d, 4, P(text));
            QueueReturn(); // refused
            QueueReturn(); // closes the message
            WhenIdle([](DialogRef) { QueueEscape(); });
        });
        Choose(9); // pick aperture
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].paramsUTF8[0], told);
    }
}

// Lengths on the sheet at 2:1 and 1:50, in millimetres and in inches: the stored millimetres divided
// by the display unit's factor beside its name; OK without a change keeps them, a typed length is
// stored in millimetres.
TEST_F(DialogNumbers, SheetLengthsShowInTheDisplayUnitAtEveryScale) {
    struct Case {
        const char* name;
        SInt16 menuItem, item, unitItem;
        std::function<Float64&(DocSettings*)> field;
        Float64 value;
        const char *millimetres, *inches;
    };
    const Case cases[] = {
        {"text height", 4, 3, 13, [](DocSettings* s) -> Float64& { return s->textHeight; }, 3.5, "3.50",
         "0.1378"},
        {"pen width", 11, 4, 35, [](DocSettings* s) -> Float64& { return s->penWidths[0]; }, 0.25, "0.25",
         "0.0098"},
        {"preset line width", 3, 9, 15, [](DocSettings* s) -> Float64& { return PresetLineWidths(s)[0]; },
         0.7, "0.70", "0.0276"},
        {"arc tolerance", 6, 4, 5, [](DocSettings* s) -> Float64& { return s->chordTolerance; }, 0.05,
         "0.050", "0.00197"},
    };
    for (const Case& c : cases)
        for (UInt16 dialogUnit : {1, 2})
            for (Float64 scale : {2.0, 0.02}) {
                SCOPED_TRACE(std::string(c.name) + (dialogUnit == 1 ? " mm" : " inch") + " at " +
                             std::to_string(scale));
                static const Case* current;
                static UInt16 unit;
                static bool typeOne;
                current = &c;
                unit = dialogUnit;
                s->dialogUnit = dialogUnit;
                s->drawingScale = scale;
                s->decimals = 2;
                s->penMode = 1;
                for (bool type : {false, true}) {
                    typeOne = type;
                    c.field(s) = c.value;
                    WhenIdle([](DialogRef d) {
                        EXPECT_EQ(ItemText(d, current->item),
                                  unit == 1 ? current->millimetres : current->inches);
                        EXPECT_EQ(ItemText(d, current->unitItem), unit == 1 ? "mm" : "inch");
                        if (typeOne) SetItemText(d, current->item, P("0.5"));
                        QueueReturn();
                    });
                    Choose(c.menuItem);
                    EXPECT_EQ(c.field(s), type ? 0.5 * (dialogUnit == 1 ? 1 : 25.4) : c.value);
                }
            }
}
