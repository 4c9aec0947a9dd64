// The symbol library dialog driven as a person would, step by step through the real dialogs: a new
// library, a copy whose name clash is settled by a new name, renaming and deleting in both lists, the
// library closed and opened again, a copy into another drawing that replaces its definition of the
// name, and pictures of the library, name-clash and choose-symbol dialogs.
#include "SettingsDialogSupport.h"

#include "Dialogs/SymbolLibraryDialogs.h"
#include "Files/SymbolLibrary.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Symbols.h"
#include "Platform/FileChoosers.h"
#include "TestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace settings_test;

namespace {

// Where the resources place the dialogs (top, left of the content).
constexpr Origin kLibrary{60, 120}, kRename{120, 200}, kClash{120, 180};
constexpr SInt16 kPlaceItem = 4, kLibraryItem = 11;

void ClickCopy() {
    QueueItemClick(kLibrary, 60, 230, 80, 350);
}
void ClickDelete() {
    QueueItemClick(kLibrary, 92, 230, 112, 350);
}
void ClickRename() {
    QueueItemClick(kLibrary, 124, 230, 144, 350);
}
// Row n (from 0) of the drawing's list (0) or the library's (1), 16 pixels high.
void ClickRow(int list, SInt16 row) {
    const SInt16 left = list == 0 ? 16 : 364;
    QueueItemClick(kLibrary, SInt16(48 + 16 * row), left, SInt16(64 + 16 * row), SInt16(left + 200));
}
void QueueTab() {
    QueueKey(kKeyCodeTab, kTabCharCode);
}

std::string Name(ConstStr255Param name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::vector<std::string> DrawingNames(DocWindowRecord* doc) {
    std::vector<std::string> names;
    for (SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next)
        names.push_back(Name(d->name));
    return names;
}

std::vector<std::string> LibraryNames() {
    std::vector<std::string> names;
    for (SInt16 i = 0; SymbolLibraryNodeAt(i) != nullptr; ++i)
        names.push_back(Name(SymbolLibraryNodeAt(i)->name));
    return names;
}

class SymbolLibraryRoad : public SettingsDialogTest {
  protected:
    std::string path;
    std::vector<std::string> questions;
    void SetUp() override {
        SettingsDialogTest::SetUp();
        path = MakeTestFolder("SymbolLibraryRoad") + "/Parts.lib";
        SetFilePanelResponders(
            [this](OpenPanelRequest&, std::string* chosen) {
                *chosen = path;
                return true;
            },
            [this](SavePanelRequest&, std::string* chosen) {
                *chosen = path;
                return true;
            });
        // Every question is answered yes and kept.
        SetAlertResponder([this](const AlertRecord& alert) -> SInt16 {
            questions.push_back(alert.params[0]);
            return 2;
        });
    }
    void TearDown() override {
        SetFilePanelResponders(nullptr, nullptr);
        CloseSymbolLibrary();
        SettingsDialogTest::TearDown();
    }
};

} // namespace

TEST_F(SymbolLibraryRoad, CopyRenameDeleteInBothListsReopenAndReplaceInAnotherDrawing) {
    AddLineSymbol(doc, "Bolt", 10);
    AddLineSymbol(doc, "Nut", 4);
    static DocWindowRecord* first;
    first = doc;

    QueueItemClick(kLibrary, 316, 364, 336, 456); // New…
    QueueTab();                                   // to the drawing's list
    QueueTypedText("b");                          // Bolt
    ClickCopy();
    WhenIdle([](DialogRef) {
        EXPECT_EQ(LibraryNames(), std::vector<std::string>{"Bolt"});
        ClickCopy(); // again: the name is taken
        WhenIdle([](DialogRef clash) {
            EXPECT_EQ(ItemText(clash, 9), "Bolt");
            EXPECT_TRUE(ShootFrontDialog("symbol_name_taken"));
            QueueTypedText("Bolt B");                   // over the proposed name, selected
            QueueItemClick(kClash, 172, 248, 192, 336); // Rename
            WhenIdle([](DialogRef) {
                EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Bolt", "Bolt B"}));
                EXPECT_TRUE(ShootFrontDialog("symbol_library"));
                QueueTab(); // to the library's list
                QueueTypedText("b");
                ClickRename();
                WhenIdle([](DialogRef rename) {
                    EXPECT_EQ(ItemText(rename, 5), "Bolt");
                    QueueTypedText("Anchor\r");
                    WhenIdle([](DialogRef) {
                        EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Anchor", "Bolt B"}));
                        QueueTypedText("b");
                        ClickDelete();
                        WhenIdle([](DialogRef) {
                            EXPECT_EQ(LibraryNames(), std::vector<std::string>{"Anchor"});
                            QueueTab(); // to the drawing's list
                            QueueTypedText("n");
                            ClickRename();
                            WhenIdle([](DialogRef) {
                                QueueTypedText("Screw\r");
                                WhenIdle([](DialogRef) {
                                    EXPECT_EQ(DrawingNames(first),
                                              (std::vector<std::string>{"Bolt", "Screw"}));
                                    QueueTypedText("s");
                                    ClickDelete();
                                    WhenIdle([](DialogRef) { QueueReturn(); }); // Done
                                });
                            });
                        });
                    });
                });
            });
        });
    });
    ASSERT_TRUE(ChooseMenuItem(kSymbolsMenu, kLibraryItem));
    RunLoop();
    EXPECT_EQ(DrawingNames(doc), std::vector<std::string>{"Bolt"});
    EXPECT_EQ(questions.size(), 2U); // one delete in each list
    ASSERT_TRUE(SymbolLibraryIsOpen());

    // Another drawing with an "Anchor" of its own, placed twice: closed, opened again, replaced.
    DocWindowRecord* other = NewFromMenu();
    ASSERT_NE(other, nullptr);
    SymbolDefRecord* own = AddLineSymbol(other, "Anchor", 2);
    ASSERT_NE(CreateSymbolInstance(other, 0, 0, 0, 1, 1, own), nullptr);
    ASSERT_NE(CreateSymbolInstance(other, 5, 5, 0, 1, 1, own), nullptr);
    QueueItemClick(kLibrary, 344, 472, 364, 564); // Close
    WhenIdle([](DialogRef) {
        EXPECT_FALSE(SymbolLibraryIsOpen());
        QueueItemClick(kLibrary, 316, 472, 336, 564); // Open…, the library's list active after
        WhenIdle([](DialogRef) {
            EXPECT_EQ(LibraryNames(), std::vector<std::string>{"Anchor"});
            QueueTypedText("a");
            ClickCopy();
            WhenIdle([](DialogRef) {
                QueueItemClick(kClash, 172, 152, 192, 240); // Replace
                WhenIdle([](DialogRef) { QueueReturn(); });
            });
        });
    });
    ASSERT_TRUE(ChooseMenuItem(kSymbolsMenu, kLibraryItem));
    RunLoop();
    ASSERT_EQ(DrawingNames(other), std::vector<std::string>{"Anchor"});
    SymbolDefRecord* fresh = other->symbolDefHead->next;
    EXPECT_EQ(fresh->lineHead->next->x2, 10.0); // the library's Anchor, once Bolt
    int placed = 0;
    for (SymbolInstanceRecord* s = other->instanceHead->next; s != nullptr; s = s->next, ++placed)
        EXPECT_EQ(s->definition, fresh);
    EXPECT_EQ(placed, 2);

    // Symbols > Place with an empty field opens the drawing's symbol list.
    ASSERT_TRUE(ChooseMenuItem(kSymbolsMenu, kPlaceItem));
    RunLoop();
    WhenIdle([](DialogRef list) {
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(ShootFrontDialog("choose_symbol"));
        QueueEscape();
    });
    QueueReturn();
    RunLoop();
}

// The first click on a list that has not the keys chooses the row under it; a renamed symbol stays
// chosen where the sorted list puts it, and so does one whose new name was refused as used.
TEST_F(SymbolLibraryRoad, TheFirstClickChoosesARowAndARenameKeepsTheSymbolChosen) {
    for (const char* name : {"Bolt", "Nut", "Washer"})
        AddLineSymbol(doc, name, 10);
    static std::vector<std::string> renaming;
    renaming.clear();
    // Asks for the old name shown by the rename dialog of the symbol chosen now, then types.
    static auto rename = [](const char* typed, std::function<void()> then) {
        ClickRename();
        WhenIdle([typed, then](DialogRef dialog) {
            renaming.push_back(ItemText(dialog, 5));
            if (typed != nullptr)
                QueueTypedText(typed);
            else
                QueueEscape();
            WhenIdle([then](DialogRef) { then(); });
        });
    };
    QueueItemClick(kLibrary, 316, 364, 336, 456); // New…: the library's list has the keys
    WhenIdle([](DialogRef) {
        ClickRow(0, 0); // Bolt, in the drawing's list
        ClickCopy();
        WhenIdle([](DialogRef) {
            EXPECT_EQ(LibraryNames(), std::vector<std::string>{"Bolt"});
            rename("Zebra\r", [] {       // sorted last
                rename("Nut\r", [] {     // used: refused with a message
                    rename(nullptr, [] { // still Zebra
                        ClickRow(1, 0);  // Bolt, in the library's list
                        rename(nullptr, [] { QueueReturn(); });
                    });
                });
            });
        });
    });
    ASSERT_TRUE(ChooseMenuItem(kSymbolsMenu, kLibraryItem));
    RunLoop();
    EXPECT_EQ(renaming, (std::vector<std::string>{"Bolt", "Zebra", "Zebra", "Bolt"}));
    EXPECT_EQ(DrawingNames(doc), (std::vector<std::string>{"Nut", "Washer", "Zebra"}));
}
