// The formula variables, group-number, change-warning and selection-table dialogs, driven from the
// menu bar and the status bar as a user drives them.
#include "SettingsDialogSupport.h"

#include "Files/VariablesFile.h"
#include "Interface/MenuItemsById.h"
#include "Model/DocSettings.h"
#include "Model/ElementLists.h"
#include "Model/FormulaVariables.h"
#include "Model/SelectionCriteria.h"
#include "Model/UndoJournal.h"
#include "Dialogs/GroupNumberDialogs.h"
#include "Dialogs/StatusBarClicks.h"
#include "Interface/DialogItems.h"
#include "Platform/DialogManager.h"
#include "Other/ZEZUdivari.h"
#include "Platform/FileManager.h"
#include "Platform/FileChoosers.h"
#include "Platform/Windows.h"
#include "View/ViewTransform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace settings_test;

namespace {

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Where the dialogs' resources place them.
constexpr Origin kVariables{60, 160}, kGroups{80, 200}, kWarnings{80, 180}, kTable{60, 160};

class VariablesRoad : public SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        SetAlertResponder([](const AlertRecord&) { return SInt16(1); });
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        SettingsDialogTest::TearDown();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (SInt16 i = 0; i < VariableCountOf(doc); ++i)
            out.push_back(ToStd(doc->drawing->variables->entries[i]));
        return out;
    }
    void Menu(SInt16 menu, SInt16 item) {
        ASSERT_TRUE(ChooseMenuItem(menu, item));
        SimulateMouseButton(false, 0);
        RunLoop();
    }
    std::vector<SInt16> GroupsOf() const {
        std::vector<SInt16> out;
        for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next)
            out.push_back(e->group);
        return out;
    }
    std::string AlertText(size_t back = 1) const {
        const auto& alerts = RecordedAlerts();
        return alerts.size() >= back ? alerts[alerts.size() - back].params[0] : std::string();
    }
};

void ClickVariables(SInt16 item) {
    static const SInt16 rects[][4] = {{44, 340, 64, 450},   {104, 340, 124, 450}, {74, 340, 94, 450},
                                      {304, 370, 324, 450}, {14, 90, 30, 450},    {48, 16, 288, 320},
                                      {304, 278, 324, 358}, {164, 340, 184, 450}, {194, 340, 214, 450},
                                      {224, 340, 244, 450}};
    const SInt16* r = rects[item - 1];
    QueueItemClick(kVariables, r[0], r[1], r[2], r[3]);
}

// The list's row n (from 0), 16 pixels high from the top of the list item.
void ClickVariableRow(SInt16 row) {
    QueueItemClick(kVariables, SInt16(48 + 16 * row), 16, SInt16(48 + 16 * row + 16), 300);
}

TEST_F(VariablesRoad, TypingAddingChangingDeletingAndCancel) {
    doc->drawing->variableCount = 0;
    const std::vector<std::string> before = Texts();
    WhenIdle([this](DialogRef dialog) {
        ShootFrontDialog("variables-dialog-empty");
        EXPECT_FALSE(IsItemEnabled(dialog, 10)) << "nothing to save";
        // Lower case, a comma and a refused character, then Return adds.
        QueueTypedText("w=2,5$\r");
        WhenIdle([this](DialogRef dialog) {
            EXPECT_EQ(Texts().back(), "W=2.5");
            EXPECT_EQ(ItemText(dialog, 5), "");
            // A refused text stays for correction and is told.
            QueueTypedText("x=w/0\r");
            WhenIdle([this](DialogRef dialog) {
                EXPECT_EQ(Texts().back(), "W=2.5");
                EXPECT_EQ(ItemText(dialog, 5), "X=W/0");
                EXPECT_EQ(AlertText(), "Division by zero.");
                // Tab: the list has the keys; the selected row comes into the field; Delete removes it.
                QueueTypedText("\t");
                WhenIdle([this](DialogRef dialog) {
                    EXPECT_EQ(ItemText(dialog, 5), "W=2.5");
                    EXPECT_TRUE(IsItemEnabled(dialog, 2));
                    ShootFrontDialog("variables-dialog-list-focus");
                    ClickVariables(2);
                    WhenIdle([this](DialogRef) {
                        EXPECT_TRUE(Texts().empty());
                        ClickVariables(7);
                    });
                });
            });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts(), before) << "Cancel brings the table back";

    // The same add, then OK keeps it; the command field's evaluator uses it.
    WhenIdle([](DialogRef) {
        QueueTypedText("len=40\r");
        WhenIdle([](DialogRef) { ClickVariables(4); });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts().back(), "LEN=40");
    EXPECT_EQ(CheckVariableText(doc, PStr("T=LEN*2"), -1), 0);
}

TEST_F(VariablesRoad, LoadReplacingAndAppendingSaveAndCancelAfterALoad) {
    const std::string folder = MakeTestFolder("variables-road");
    const std::string path = folder + "/two.var";
    doc->drawing->variableCount = 0;
    ASSERT_TRUE(AppendVariable(doc, PStr("A=1")));
    ASSERT_TRUE(AppendVariable(doc, PStr("B=A+1")));
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ASSERT_EQ(WriteVariablesFile(&file, doc), noErr);
    doc->drawing->variableCount = 1;
    AssignStr255(doc->drawing->variables->entries[0], PStr("Z=9"));
    std::string saved = folder + "/saved.var";
    SetFilePanelResponders(
        [path](OpenPanelRequest& request, std::string* out) {
            EXPECT_TRUE(request.filter(path));
            *out = path;
            return true;
        },
        [saved](SavePanelRequest& request, std::string* out) {
            EXPECT_EQ(request.prompt, "Save the variables as:");
            *out = saved;
            return true;
        });

    // Appending, then replacing, then Cancel: the table is as it was.
    WhenIdle([this](DialogRef) {
        ClickVariables(9);
        WhenIdle([this](DialogRef) {
            EXPECT_EQ(Texts(), (std::vector<std::string>{"Z=9", "A=1", "B=A+1"}));
            ClickVariables(8);
            WhenIdle([this](DialogRef) {
                EXPECT_EQ(Texts(), (std::vector<std::string>{"A=1", "B=A+1"}));
                ClickVariables(7);
            });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Z=9"}));

    // Appending and OK; Save writes the three.
    WhenIdle([](DialogRef) {
        ClickVariables(9);
        WhenIdle([](DialogRef) {
            ClickVariables(10);
            WhenIdle([](DialogRef) { ClickVariables(4); });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Z=9", "A=1", "B=A+1"}));
    VariableTable table{};
    SInt16 count = 0;
    FSRef back;
    ASSERT_EQ(FSMakeRef(saved.c_str(), &back), noErr);
    FSIORefNum fork = 0;
    ASSERT_EQ(FSOpenFork(&back, fsRdPerm, &fork), noErr);
    UInt8 bytes[64];
    ByteCount got = 0;
    FSReadFork(fork, fsFromStart, 0, sizeof bytes, bytes, &got);
    FSCloseFork(fork);
    EXPECT_EQ(DecodeVariablesFile(bytes, got, &table, &count, false).problem, kVariablesReadOK);
    EXPECT_EQ(count, 3);
}

// Clicks move the keys as Tab does: the first click on the list gives it the keys and chooses the
// row under it, a click in the field takes the keys back for a change, which acts on the row chosen
// last.
TEST_F(VariablesRoad, ClicksMoveTheKeysBetweenListAndField) {
    doc->drawing->variableCount = 0;
    for (const char* text : {"A=1", "B=2", "C=3"})
        ASSERT_TRUE(AppendVariable(doc, PStr(text)));
    WhenIdle([this](DialogRef) {
        ClickVariableRow(1);
        WhenIdle([this](DialogRef dialog) {
            EXPECT_EQ(ItemText(dialog, 5), "B=2") << "the click that moves the keys chooses its row";
            EXPECT_TRUE(IsItemEnabled(dialog, 2));
            // Typing now selects in the list; nothing reaches the field but the chosen row's text.
            QueueTypedText("C");
            WhenIdle([this](DialogRef dialog) {
                EXPECT_EQ(ItemText(dialog, 5), "C=3");
                // Back in the field: Delete needs the list, Change the row and the text.
                ClickVariables(5);
                WhenIdle([this](DialogRef dialog) {
                    EXPECT_FALSE(IsItemEnabled(dialog, 2));
                    // Another row, chosen by the click that gives the list the keys, is the one changed.
                    ClickVariableRow(0);
                    WhenIdle([this](DialogRef dialog) {
                        EXPECT_EQ(ItemText(dialog, 5), "A=1");
                        ClickVariables(5);
                        WhenIdle([this](DialogRef dialog) {
                            EXPECT_TRUE(IsItemEnabled(dialog, 3));
                            QueueKey(kKeyCodeRightArrow, 29); // the caret to the end
                            QueueTypedText("*2");
                            WhenIdle([this](DialogRef dialog) {
                                EXPECT_EQ(ItemText(dialog, 5), "A=1*2");
                                ClickVariables(3);
                                WhenIdle([](DialogRef) { ClickVariables(4); });
                            });
                        });
                    });
                });
            });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A=1*2", "B=2", "C=3"}));
}

// A dialog's text field as every other: a triple click and Ctrl+A select its whole text, so typing
// replaces it; one click places the caret.
TEST_F(VariablesRoad, ATripleClickAndCtrlASelectTheFieldsWholeText) {
    WhenIdle([](DialogRef) {
        QueueTypedText("LENGTH=12");
        ClickVariables(5);
        QueueTypedText("9");
        WhenIdle([](DialogRef dialog) {
            EXPECT_EQ(ItemText(dialog, 5).size(), 10u) << "one click: a caret";
            for (int i = 0; i < 3; ++i)
                ClickVariables(5);
            QueueTypedText("B=2");
            WhenIdle([](DialogRef dialog) {
                EXPECT_EQ(ItemText(dialog, 5), "B=2");
                QueueKey(kKeyCodeA, 'a', cmdKey);
                QueueTypedText("C=3");
                WhenIdle([](DialogRef dialog) {
                    EXPECT_EQ(ItemText(dialog, 5), "C=3");
                    ClickVariables(7);
                });
            });
        });
    });
    Menu(kEditMenu, 14);
}

// What the dialog refuses is told with the texts of the variable errors: a text without "=", an
// add to a full table, a load that would pass the limit (the rest of the file taken).
TEST_F(VariablesRoad, RefusalsAreToldWithTheVariableErrors) {
    const std::string path = MakeTestFolder("variables-full") + "/two.var";
    doc->drawing->variableCount = 0;
    ASSERT_TRUE(AppendVariable(doc, PStr("A=1")));
    ASSERT_TRUE(AppendVariable(doc, PStr("B=2")));
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ASSERT_EQ(WriteVariablesFile(&file, doc), noErr);
    doc->drawing->variableCount = 0;
    for (int i = 0; i < kVariableLimit - 1; ++i)
        ASSERT_TRUE(AppendVariable(doc, PStr("V" + std::to_string(i) + "=1")));
    SetFilePanelResponders(
        [path](OpenPanelRequest&, std::string* out) {
            *out = path;
            return true;
        },
        nullptr);
    WhenIdle([this](DialogRef) {
        QueueTypedText("x\r");
        WhenIdle([this](DialogRef dialog) {
            EXPECT_EQ(AlertText(), "A variable is written as name=formula.");
            EXPECT_EQ(ItemText(dialog, 5), "X");
            ClickVariables(9);
            WhenIdle([this](DialogRef) {
                EXPECT_EQ(AlertText(),
                          "A drawing holds at most 50 variables; variables of the file left out: 1.");
                EXPECT_EQ(Texts().back(), "A=1");
                QueueTypedText("y=2\r");
                WhenIdle([this](DialogRef) {
                    EXPECT_EQ(AlertText(), "The drawing holds 50 variables, as many as formulas can use.");
                    ClickVariables(4);
                });
            });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(VariableCountOf(doc), kVariableLimit);
    EXPECT_EQ(doc->drawing->variables->entries[kVariableLimit][0], 0) << "the spare slot untouched";
}

// A load of a file that is not a variables file, or is one only in part, keeps the drawing's
// variables and adds what was truly read; the message says so, and OK keeps that table.
TEST_F(VariablesRoad, AFailedLoadKeepsTheTableAndSaysWhatWasLoaded) {
    const std::string folder = MakeTestFolder("variables-bad");
    const std::string text = folder + "/notes.txt", part = folder + "/part.var";
    WriteBytes(text, {'A', '=', '7', '\n', 'B', '=', '8', '\n'});
    WriteBytes(part, {3, 0, 3, 'C', '=', '3', 3, 'A', '=', '5', 2, 0x01, 0x02});
    doc->drawing->variableCount = 0;
    ASSERT_TRUE(AppendVariable(doc, PStr("A=1")));
    ASSERT_TRUE(AppendVariable(doc, PStr("B=2")));
    static std::string chosen;
    SetFilePanelResponders(
        [](OpenPanelRequest&, std::string* out) {
            *out = chosen;
            return true;
        },
        nullptr);
    chosen = text;
    WhenIdle([this, part](DialogRef) {
        ClickVariables(8); // Load, replacing
        WhenIdle([this, part](DialogRef) {
            EXPECT_EQ(AlertText(), "The file ends inside its variable 1. Nothing was loaded: the drawing's "
                                   "variables are as they were.");
            EXPECT_EQ(Texts(), (std::vector<std::string>{"A=1", "B=2"}));
            chosen = part;
            ClickVariables(8);
            WhenIdle([this](DialogRef) {
                EXPECT_EQ(AlertText(), "Entry 3 of the file is not a variable. Variables loaded from before "
                                       "it: 2. The drawing's other variables are kept.");
                ClickVariables(4); // OK
            });
        });
    });
    Menu(kEditMenu, 14);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A=5", "B=2", "C=3"}));
}

// A load given up with Cancel leaves nothing behind for the next time the dialog closes with OK.
TEST_F(VariablesRoad, ALoadCancelledLeavesNothingForTheNextOK) {
    const std::string path = MakeTestFolder("variables-cancel") + "/two.var";
    doc->drawing->variableCount = 0;
    ASSERT_TRUE(AppendVariable(doc, PStr("A=1")));
    ASSERT_TRUE(AppendVariable(doc, PStr("B=A+1")));
    FSRef file;
    ASSERT_EQ(FSMakeRef(path.c_str(), &file), noErr);
    ASSERT_EQ(WriteVariablesFile(&file, doc), noErr);
    doc->drawing->variableCount = 0;
    ASSERT_TRUE(AppendVariable(doc, PStr("Z=9")));
    SetFilePanelResponders(
        [path](OpenPanelRequest&, std::string* out) {
            *out = path;
            return true;
        },
        nullptr);

    for (SInt16 load : {8, 9}) {
        WhenIdle([this, load](DialogRef) {
            ClickVariables(load);
            WhenIdle([this](DialogRef) {
                EXPECT_NE(Texts(), (std::vector<std::string>{"Z=9"}));
                ClickVariables(7);
            });
        });
        Menu(kEditMenu, 14);
        // Opened again and closed with OK: the table is the one from before the load.
        WhenIdle([](DialogRef dialog) {
            EXPECT_TRUE(IsItemEnabled(dialog, 10)) << "one variable to save";
            ClickVariables(4);
        });
        Menu(kEditMenu, 14);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Z=9"})) << "after loading with item " << load;
        EXPECT_NE(CheckVariableText(doc, PStr("T=B*2"), -1), 0) << "a loaded name is gone";
    }
}

TEST_F(VariablesRoad, GroupNumbersAscendSelectAndDissolveInOneUndoStep) {
    // No numbers: message 150 and no dialog.
    Menu(kKeysMenu, 7);
    EXPECT_EQ(AlertText(), "No element carries a group number.");
    EXPECT_EQ(DialogStackDepth(), 0);

    for (SInt16 g : {7, 3, 12, 7, 12}) {
        LineRecord* line = AddLine(doc, 0, g, 10, g);
        line->group = g;
    }
    // The last line, of group 12, is selected before the dialog: it keeps its number.
    LineRecord* last = doc->lineHead->next;
    while (last->next != nullptr)
        last = last->next;
    last->selected = true;
    // The rows ascend: 3, 7, 12; row 1 is group 7, row 2 group 12.
    WhenIdle([](DialogRef dialog) {
        EXPECT_FALSE(IsItemEnabled(dialog, 4));
        ShootFrontDialog("group-number-dialog");
        // A double click on "7" dissolves group 7.
        QueueItemClick(kGroups, 52, 20, 52 + 16, 120);
        QueueItemClick(kGroups, 52, 20, 52 + 16, 120);
    });
    const SInt32 stepsBefore = doc->drawing->undo.undoStepCount;
    Menu(kKeysMenu, 7);
    EXPECT_EQ(GroupsOf(), (std::vector<SInt16>{0, 3, 12, 0, 12}));
    EXPECT_EQ(doc->drawing->undo.undoStepCount, stepsBefore + 1);
    // Undo gives every line its number back (each line was made at y = its group).
    Menu(kEditMenu, 1);
    for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next)
        EXPECT_EQ(e->group, SInt16(e->y1));

    // Select (item 2) on "12": that group alone is selected and the view held on it.
    WhenIdle([](DialogRef) {
        QueueItemClick(kGroups, 68, 20, 68 + 16, 120);
        QueueItemClick(kGroups, 36, 150, 56, 264);
    });
    Menu(kKeysMenu, 7);
    EXPECT_EQ(doc->drawing->chosenGroup, 12);
    for (LineRecord* e = doc->lineHead->next; e != nullptr; e = e->next)
        EXPECT_EQ(bool(e->selected), e->group == 12) << e->group;
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, kShowGroupCommand);
}

// Keys item 7 with a group chosen shows that group: the view fitted to it, its elements selected.
// Return closes the dialog with nothing chosen.
TEST_F(VariablesRoad, KeyNumberFitsTheViewToTheChosenGroup) {
    for (const Float64 at : {0.0, -500.0})
        AddLine(doc, at, at, at + 10, at + 10);
    LineRecord* far = AddLine(doc, 1000, 1000, 1200, 1100);
    far->group = 5;

    WhenIdle([](DialogRef) {
        QueueItemClick(kGroups, 36, 20, 36 + 16, 120);
        WhenIdle([](DialogRef dialog) {
            EXPECT_TRUE(IsItemEnabled(dialog, 2));
            QueueReturn();
        });
    });
    Menu(kKeysMenu, 7);
    EXPECT_EQ(DialogStackDepth(), 0);
    EXPECT_EQ(doc->drawing->chosenGroup, 0);
    EXPECT_FALSE(far->selected);

    WhenIdle([](DialogRef) {
        QueueItemClick(kGroups, 36, 20, 36 + 16, 120);
        QueueItemClick(kGroups, 36, 150, 56, 264);
    });
    Menu(kKeysMenu, 7);
    EXPECT_TRUE(far->selected);
    EXPECT_EQ(doc->drawing->toolInput.pendingCommand, kShowGroupCommand);
    Float64 x1, y1, x2, y2;
    VisibleWorldRect(doc, &x1, &y1, &x2, &y2);
    EXPECT_TRUE(x1 <= 1000 && y1 <= 1000 && x2 >= 1200 && y2 >= 1100)
        << "the group lies in " << x1 << " " << y1 << " " << x2 << " " << y2;
    EXPECT_FALSE(x1 <= 10 && y1 <= 10) << "the view holds the group, not the drawing";
    EXPECT_LT(std::min((x2 - x1) / 200, (y2 - y1) / 100), 1.5) << "the group fills the view";
}

// A number outside a field's limits is refused with the limits named, the dialog staying open and
// nothing stored; numbers within them are stored as typed.
TEST_F(VariablesRoad, ChangeWarningsOutsideTheirLimitsAreRefused) {
    struct Case {
        const char *warn, *steps, *minutes;
        const char* refusal; // null: stored
    };
    const char* kSteps = "The number of steps must be a whole number from 20 to 999.";
    const Case cases[] = {
        {"500", "5", "15", kSteps},
        {"5", "40", "15", kSteps},
        {"150", "1500", "15", kSteps},
        {"150", "x", "15", kSteps},
        {"150", "40", "0", "The minutes must be a whole number from 1 to 32767."},
        {"  150", "20", "15", nullptr},
    };
    for (const Case& c : cases) {
        const UInt16 warn = s->undoWarnSteps, steps = s->undoWarnSteps2, minutes = s->autoSaveMinutes;
        const bool further = s->flag268;
        ClearRecordedAlerts();
        WhenIdle([&c](DialogRef dialog) {
            ShootFrontDialog("change-warning-dialog");
            SetDialogItemTextByNumber(dialog, 4, PStr(c.warn));
            SetDialogItemTextByNumber(dialog, 6, PStr(c.steps));
            SetDialogItemTextByNumber(dialog, 10, PStr(c.minutes));
            QueueItemClick(kWarnings, 126, 16, 144, 430); // the further switch
            QueueItemClick(kWarnings, 176, 350, 196, 430);
            if (c.refusal != nullptr)
                WhenIdle([](DialogRef) { QueueItemClick(kWarnings, 176, 258, 196, 338); }); // then Cancel
        });
        Menu(kEditMenu, 16);
        EXPECT_EQ(DialogStackDepth(), 0);
        if (c.refusal != nullptr) {
            EXPECT_EQ(AlertText(), c.refusal) << c.warn << " " << c.steps << " " << c.minutes;
            EXPECT_EQ(s->undoWarnSteps, warn);
            EXPECT_EQ(s->undoWarnSteps2, steps);
            EXPECT_EQ(s->autoSaveMinutes, minutes);
            EXPECT_EQ(s->flag268, further);
        } else {
            EXPECT_TRUE(RecordedAlerts().empty());
            EXPECT_EQ(s->undoWarnSteps, 150);
            EXPECT_EQ(s->undoWarnSteps2, 20);
            EXPECT_EQ(s->autoSaveMinutes, 15);
            EXPECT_NE(s->flag268, further);
        }
    }
}

TEST_F(VariablesRoad, ATableMadeFromThePickModeMenuLimitsARectangleSelection) {
    Rect port;
    GetWindowPortBounds(doc->window, &port);
    const SInt16 barV = SInt16(port.bottom - port.top - 7);
    MenuRef menu = GetMenuHandle(kPickModeMenu);
    const SInt16 own = CountMenuItems(menu);
    // Without tables: own items, a separator and the three commands; the last makes a table.
    WhenIdle([](DialogRef) {
        ShootFrontDialog("selection-table-dialog");
        QueueTypedText("Pen two");
        QueueItemClick(kTable, 68, 340, 86, 450); // Pen
        QueueItemClick(kTable, 262, 110, 278, 450);
        QueueTypedText("2 x");
        QueueItemClick(kTable, 144, 340, 164, 450); // Add Row: refused
        WhenIdle([](DialogRef dialog) {
            SetDialogItemTextByNumber(dialog, 10, PStr("2"));
            QueueItemClick(kTable, 144, 340, 164, 450);
            QueueItemClick(kTable, 304, 370, 324, 450);
        });
    });
    QueuePopUpMenuChoice(SInt16(own + 4));
    QueueClick(doc->window, Pt(220, barV));
    RunLoop();
    EXPECT_EQ(AlertText(), "The condition of a row lists numbers and ranges only, such as 1-4, 7.");
    NamedTableRecord* table = GetNamedTable(doc, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ToStd(table->name), "Pen two");
    ASSERT_EQ(table->rowCount, 1);
    EXPECT_EQ(table->rows[0].criterion, kCriterionPen);
    EXPECT_EQ(ToStd(table->rows[0].condition), "2");

    // Chosen as the pick filter, it limits a rectangle selection to pen 2.
    QueuePopUpMenuChoice(SInt16(own + 2));
    QueueClick(doc->window, Pt(220, barV));
    RunLoop();
    EXPECT_EQ(ActiveCriteriaTable(doc), table);
    LineRecord* pen2 = AddLine(doc, 1, 1, 2, 2);
    pen2->pen = 2;
    LineRecord* pen3 = AddLine(doc, 1, 1, 2, 2);
    pen3->pen = 3;
    const Boolean all[kSelectKindCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(SelectInRectWithCriteria(doc, 0, 0, 5, 5, all));
    EXPECT_TRUE(pen2->selected);
    EXPECT_FALSE(pen3->selected);

    // Edited from submenu 200: a table of 30 rows takes no more; Cancel keeps it as it was.
    table->rowCount = kNamedTableMaxRows;
    WhenIdle([](DialogRef dialog) {
        EXPECT_EQ(ItemText(dialog, 4), "Pen two");
        EXPECT_FALSE(IsItemEnabled(dialog, 11));
        QueueItemClick(kTable, 304, 278, 324, 358);
    });
    QueuePopUpSubmenuChoice(200, 1);
    QueueClick(doc->window, Pt(220, barV));
    RunLoop();
    EXPECT_EQ(table->rowCount, kNamedTableMaxRows);
    table->rowCount = 1;

    // Deleted from submenu 201 after the question: the filter no longer names it.
    SetAlertResponder([](const AlertRecord&) { return SInt16(2); });
    QueuePopUpSubmenuChoice(201, 1);
    QueueClick(doc->window, Pt(220, barV));
    RunLoop();
    EXPECT_EQ(doc->drawing->criteriaTables, nullptr);
    EXPECT_EQ(doc->drawing->toolInput.pickFilter, 0);
}

} // namespace

#include "../Tools/ToolGuiFixture.h"

namespace {

using VariablesInFormulas = ToolGuiTest;

// Variables loaded from a file in the dialog are used by the coordinates typed for the line tool.
TEST_F(VariablesInFormulas, ALoadedVariableNamesTheLineTyped) {
    for (Point& p : DialogPositionTable)
        p = Point{0, 0};
    const std::string path = MakeTestFolder("variables-formula") + "/sizes.var";
    const std::vector<UInt8> bytes{2, 0,   6,   'L', 'E', 'N', '=', '4', '0',
                                   7, 'H', '=', 'L', 'E', 'N', '/', '4'};
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    SetFilePanelResponders(
        [path](OpenPanelRequest&, std::string* out) {
            *out = path;
            return true;
        },
        nullptr);
    WhenIdle([](DialogRef) {
        ClickVariables(8);
        WhenIdle([](DialogRef) { ClickVariables(4); });
    });
    ASSERT_TRUE(ChooseMenuItem(kEditMenu, 14));
    SimulateMouseButton(false, 0);
    RunLoop();
    SetFilePanelResponders(nullptr, nullptr);
    ASSERT_EQ(VariableCountOf(doc), 2);

    ChooseTool(0);
    Type("0,0");
    Type("LEN,H");
    ASSERT_EQ(Lines(), 1);
    ExpectLast(0, 0, 40, 10);
}

} // namespace
