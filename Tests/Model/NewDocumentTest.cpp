// New documents: default names, the name clash, factory defaults, layer names, the Window menu.
#include "DocumentFixture.h"
#include "Platform/FileManager.h"
#include "Platform/Menus.h"
#include "Model/UndoJournal.h"
#include "Other/ZEZUdivari.h"

#include <TestSupport.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Helpers on top of DocumentTest, whose own document `doc` is already open under the name
// "Untitled" when each test starts.
class NewDocuments : public DocumentTest {
  protected:
    // Opens one more document under `name` and returns it. A refusal is only recorded as a failed
    // expectation, so the result can be null and the test goes on. An empty string passes an empty
    // name, which takes a default name.
    DocWindowRecord* Make(const std::string& name) {
        DocWindowRecord* made = nullptr;
        EXPECT_TRUE(NewDocument(&made, PStr(name), 0));
        return made;
    }
    // Reads the drawing's document name as a std::string, so it can be compared with plain
    // literals.
    std::string Name(DocWindowRecord* d) { return ToStd(d->drawing->documentName); }
};

} // namespace

// With `doc` as "Untitled", the next empty name gets "Untitled 2" and the one after gets "Untitled
// 3". Once that third document is disposed, its number is handed out again, so the name is not
// taken from a count that only grows.
TEST_F(NewDocuments, DefaultNamesAreNumberedFromTwo) {
    EXPECT_EQ(Name(doc), "Untitled");
    EXPECT_EQ(Name(Make("")), "Untitled 2");
    DocWindowRecord* third = Make("");
    EXPECT_EQ(Name(third), "Untitled 3");
    DisposeDocumentRecords(third);
    EXPECT_EQ(Name(Make("")), "Untitled 3");
    EXPECT_EQ(Name(Make("Plan")), "Plan");
    EXPECT_TRUE(RecordedAlerts().empty()); // an empty name never asks
    // Four are open: doc, "Untitled 2", the second "Untitled 3" and "Plan".
    EXPECT_EQ(CountOpenDocuments(), 4);
    EXPECT_EQ(OpenDocumentList, doc); // in the order of opening
}

TEST_F(NewDocuments, ANameAlreadyOpenAsksWhetherToTakeTheDefaultName) {
    Make("Plan");
    SInt16 answer = 1;
    // The responder stands in for the user's button. Answer 1 accepts the offered default name.
    SetAlertResponder([&](const AlertRecord&) { return answer; });
    EXPECT_EQ(Name(Make("Plan")), "Untitled 2");
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].alertId, kNameInUseAlert);
    // The alert's two parameters are the clashing name and the default name it offers instead.
    EXPECT_EQ(RecordedAlerts()[0].params[0], "Plan");
    EXPECT_EQ(RecordedAlerts()[0].params[1], "Untitled 2");

    // Answer 2 declines. NewDocument then fails and writes null to its out pointer, which is
    // seeded with the non-null value 1 so that the write can be seen.
    answer = 2;
    DocWindowRecord* none = reinterpret_cast<DocWindowRecord*>(1);
    EXPECT_FALSE(NewDocument(&none, PStr("Plan"), 0));
    EXPECT_EQ(none, nullptr);
    // Only doc, "Plan" and "Untitled 2" are open, so the declined document was not kept.
    EXPECT_EQ(CountOpenDocuments(), 3);
}

TEST_F(NewDocuments, ANewDocumentHasTheFactoryDefaults) {
    const DocSettings* s = doc->settings;
    EXPECT_EQ(s->undoOn, 1);
    EXPECT_EQ(s->currentLayer, 1);
    EXPECT_EQ(s->currentPen, 1);
    EXPECT_EQ(s->paperFormat, 7);
    EXPECT_EQ(s->penLineKinds[2], 2);
    EXPECT_EQ(s->penWidths[7], 0.05);
    EXPECT_EQ(s->gridAngleY, 90.0);
    EXPECT_EQ(s->unitCode, 0);
    // The variable table starts with the single entry for PI.
    EXPECT_EQ(doc->drawing->variableCount, 1);
    EXPECT_EQ(ToStd(doc->drawing->variables->entries[0]), "PI=3.141593");
    // Layer names carry a four-digit, zero-padded number, and the table runs up to index 1023.
    // Layers 0 and 1023, the two ends, start visible.
    EXPECT_EQ(ToStd(doc->layerNames->names[7]), "Layer 0007");
    EXPECT_EQ(ToStd(doc->layerNames->names[1023]), "Layer 1023");
    EXPECT_TRUE(IsLayerVisible(doc->layerVisible, 0));
    EXPECT_TRUE(IsLayerVisible(doc->layerVisible, 1023));
    EXPECT_EQ(ToStd(doc->drawing->titleBlock->scale), "1:1");
    EXPECT_EQ(ToStd(doc->drawing->titleBlock->field2), "1");
    EXPECT_GT(doc->drawing->titleBlock->date[0], 0);
    EXPECT_TRUE(doc->drawing->newDocument);
    EXPECT_EQ(doc->lineHead->next, nullptr);
    EXPECT_NE(doc->drawing->toolInput.workArcs[9], nullptr);
    EXPECT_EQ(doc->window, nullptr); // made without a window

    // Its journal lives in the program's private temporary folder.
    ASSERT_TRUE(doc->drawing->undo.undoEnabled);
    FSRef folder;
    ASSERT_EQ(GetPrivateTempFolder(&folder), noErr);
    // The path is copied out before the document goes, because the file reference belongs to the
    // document and is released with it.
    std::string journal = doc->drawing->undo.undoFileRef->path;
    // rfind with position 0 succeeds only at the start of the string, so this checks that the
    // journal path begins with the temporary folder followed by "/Temporary Undo File ".
    EXPECT_EQ(journal.rfind(std::string(folder.path) + "/Temporary Undo File ", 0), 0u) << journal;
    EXPECT_TRUE(FSRefExists(doc->drawing->undo.undoFileRef));
    DisposeDocumentRecords(doc);
    // Disposing the document also removes its journal file from disk.
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(NewDocuments, TheWindowComesFromTheShellsHook) {
    // The hooks are lambdas without captures, so they convert to plain function pointers; what
    // they see is therefore passed back through statics.
    static DocWindowRecord* seen = nullptr;
    static std::string title;
    gDocumentHooks.newDocumentWindow = [](DocWindowRecord* d, ConstStr255Param name, SInt16) -> Boolean {
        seen = d;
        title = ToStd(name);
        return true;
    };
    DocWindowRecord* made = Make("");
    // The hook receives the new record itself and the default name chosen for it.
    EXPECT_EQ(seen, made);
    EXPECT_EQ(title, "Untitled 2");

    // If the hook reports failure, NewDocument fails too and drops the document: only doc and
    // `made` stay open.
    gDocumentHooks.newDocumentWindow = [](DocWindowRecord*, ConstStr255Param, SInt16) -> Boolean {
        return false;
    };
    DocWindowRecord* failed = nullptr;
    EXPECT_FALSE(NewDocument(&failed, nullptr, 0));
    EXPECT_EQ(CountOpenDocuments(), 2);
}

TEST_F(NewDocuments, TheWindowMenuListsTheOpenDocuments) {
    MenuRef menu = NewMenu(kWindowMenuId, PStr("Window"));
    InsertMenu(menu, 0);
    for (int i = 1; i <= 25; ++i)
        AppendMenuItemText(menu, PStr("Item " + std::to_string(i)));
    // Together with doc this makes 11 open documents, "Plan 2" to "Plan 11" opened after it.
    for (int i = 2; i <= 11; ++i)
        Make("Plan " + std::to_string(i));
    // Items after 23 are rebuilt: one extra item, then one item per open document in opening
    // order, so 23 + 1 + 11 = 35. The original items 24 and 25 are gone.
    EXPECT_EQ(CountMenuItems(menu), 23 + 1 + 11);
    Str255 text;
    GetMenuItemText(menu, 23, text);
    EXPECT_EQ(ToStd(text), "Item 23");
    GetMenuItemText(menu, 25, text);
    EXPECT_EQ(ToStd(text), "Untitled");
    SInt16 key = 0;
    GetItemCmd(menu, 25, &key);
    // The documents at items 25 to 33 get the keys '1' to '9'.
    EXPECT_EQ(key, '1');
    GetItemCmd(menu, 33, &key);
    EXPECT_EQ(key, '9');
    GetItemCmd(menu, 34, &key);
    EXPECT_EQ(key, '0'); // the tenth
    GetItemCmd(menu, 35, &key);
    EXPECT_EQ(key, 0); // the eleventh has none
    SInt16 mark = 0;
    GetItemMark(menu, 35, &mark);
    // Item 35 is the document opened last, which the check mark shows as the front document.
    EXPECT_EQ(mark, checkMark); // the front document

    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
    // With no document open, the rebuild leaves only the 23 fixed items; the extra item goes as
    // well.
    RebuildWindowMenu();
    EXPECT_EQ(CountMenuItems(menu), 23);
    DeleteMenu(kWindowMenuId);
    DisposeMenu(menu);
}
