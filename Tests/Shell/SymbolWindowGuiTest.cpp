// The symbol window end to end: Symbols > Open Symbol names a definition, a line is drawn in the
// window with the line tool, and the close box asks alert 153, each answer doing what it says to
// the parent's instances; the parent cannot close while the window is open, quitting closes both.
#include "../Tools/ToolGuiFixture.h"

#include "Dialogs/SymbolEditor.h"
#include "Interface/WindowTitle.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Model/Symbols.h"
#include "Platform/DialogManager.h"
#include "Platform/Events.h"
#include "Platform/FileChoosers.h"
#include "Shell/DocumentServices.h"
#include "Shell/DocumentWindow.h"
#include "Tools/PendingCommands.h"

#include <string>

namespace {

constexpr SInt16 kSymbolsMenu = 134;
constexpr SInt16 kOpenSymbolItem = 15;
constexpr SInt16 kPlaceItem = 4, kPlaceExplodedItem = 5;

template <typename T> int Count(const T* head) {
    int n = 0;
    for (const T* e = head->next; e != nullptr; e = e->next)
        ++n;
    return n;
}

class SymbolWindowGui : public ToolGuiTest {
  protected:
    DocWindowRecord* parent = nullptr;

    void SetUp() override {
        ToolGuiTest::SetUp();
        parent = doc;
        LineRecord* line = AppendLineAtCursor(doc, 0, 0, 20, 10, false);
        line->selected = 1;
        static const unsigned char kName[] = "\x05Valve";
        SymbolDefRecord* def = CreateSymbolFromSelection(doc, 0, 0, kName, true);
        ASSERT_NE(def, nullptr);
        CreateSymbolInstance(doc, 100, 0, 0, 1, 1, def);
        CreateSymbolInstance(doc, 200, 0, 0, 1, 1, def);
        MarkDocumentClean(doc);
    }
    void TearDown() override {
        SetAlertResponder(nullptr);
        doc = parent;
        ToolGuiTest::TearDown();
    }

    SymbolDefRecord* Definition() const { return parent->symbolDefHead->next; }
    bool ChooseSymbolsItem(SInt16 item) { return ChooseMenuItem(kSymbolsMenu, item); }

    // Symbols > Open Symbol, the name typed: the window that opened, drawn at half a millimetre a pixel.
    DocWindowRecord* OpenByMenu() {
        doc = parent;
        EXPECT_TRUE(ChooseMenuItem(kSymbolsMenu, kOpenSymbolItem));
        RunLoop();
        Type("Valve");
        DocWindowRecord* window = FrontDocument();
        if (window == nullptr || window->drawing->symbolParent != parent) return nullptr;
        doc = window;
        window->drawing->view.unitsPerPixel = 0.5;
        window->drawing->view.originX = window->drawing->view.originY = -10;
        window->settings->gridVisible = 0;
        RedrawWindow(window);
        RunLoop();
        return window;
    }
    void DrawLine(Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
        ChooseTool(0);
        ClickAt(x1, y1);
        ClickAt(x2, y2);
        Key(kKeyCodeEscape, kEscapeCharCode);
    }
    void CloseBoxAnswering(DocWindowRecord* window, SInt16 answer) {
        ClearRecordedAlerts();
        SetAlertResponder([answer](const AlertRecord&) { return answer; });
        QueueCloseBox(window->window);
        RunLoop();
        SetAlertResponder(nullptr);
        doc = parent;
    }
    bool IsOpen(const DocWindowRecord* window) const {
        for (const DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next)
            if (d == window) return true;
        return false;
    }
};

} // namespace

TEST_F(SymbolWindowGui, ALineDrawnInTheWindowReachesTheInstancesOnlyWhenWrittenBack) {
    SymbolDefRecord* original = Definition();
    DocWindowRecord* window = OpenByMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Count(window->lineHead), 1);
    EXPECT_EQ(window->lineHead->next->layer, 0);

    DrawLine(0, 10, 20, 0);
    ASSERT_EQ(Count(window->lineHead), 2);
    EXPECT_TRUE(window->drawing->changed);
    SaveWindowPNG(window->window, "shell_symbol_window.png");

    // The parent refuses to close while its symbol is open.
    ClearRecordedAlerts();
    EXPECT_EQ(CloseDocumentWindow(parent, false, true, false), 0);
    ASSERT_FALSE(RecordedAlerts().empty());
    EXPECT_NE(RecordedAlerts().back().params[0].find("cannot be closed"), std::string::npos);

    // Cancel keeps the window and the definition.
    CloseBoxAnswering(window, kSymbolKeepOpenItem);
    ASSERT_EQ(RecordedAlerts().size(), 1u);
    EXPECT_EQ(RecordedAlerts()[0].alertId, kSymbolWriteBackAlert);
    EXPECT_TRUE(IsOpen(window));
    EXPECT_EQ(Definition(), original);

    // Don't write back: the window goes, the instances keep their one line.
    CloseBoxAnswering(window, kSymbolDiscardItem);
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(Definition(), original);
    EXPECT_FALSE(parent->drawing->changed);
    EXPECT_FALSE(parent->drawing->symbolBeingEdited);

    // Write back: every instance shows both lines.
    window = OpenByMenu();
    ASSERT_NE(window, nullptr);
    DrawLine(0, 10, 40, 0);
    CloseBoxAnswering(window, kSymbolWriteBackItem);
    EXPECT_FALSE(IsOpen(window));
    SymbolDefRecord* fresh = Definition();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Count(fresh->lineHead), 2);
    EXPECT_NEAR(fresh->maxX, 40, 1e-9);
    int following = 0;
    for (SymbolInstanceRecord* s = parent->instanceHead->next; s != nullptr; s = s->next) {
        EXPECT_EQ(s->definition, fresh);
        EXPECT_NEAR(s->frame[2], 40, 1e-9);
        ++following;
    }
    EXPECT_EQ(following, 3);
    EXPECT_TRUE(parent->drawing->changed);
    EXPECT_FALSE(parent->drawing->symbolBeingEdited);
}

// In a symbol window a symbol is placed exploded only: Symbols > Place is dimmed there (its key does
// nothing), since the definition keeps no instances and one would be lost when the window writes
// back. Placed exploded, even the symbol inside itself, its elements are written back with the rest.
TEST_F(SymbolWindowGui, SymbolsArePlacedExplodedInTheWindowAndWrittenBack) {
    parent->settings->dialog186Option2 = 1; // the parent's symbols come along into the window
    DocWindowRecord* window = OpenByMenu();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Count(window->symbolDefHead), 1);
    EXPECT_FALSE(ChooseSymbolsItem(kPlaceItem));
    QueueCommandKey(kKeyCodeK, 'k');
    RunLoop();
    EXPECT_EQ(window->drawing->toolInput.pendingCommand, 0);

    ASSERT_TRUE(ChooseSymbolsItem(kPlaceExplodedItem));
    RunLoop();
    Type("Valve");
    ClickAt(50, 50);
    Type("0,1,1");
    ClickAt(60, 60);
    EXPECT_EQ(window->drawing->toolInput.pendingCommand, 0);
    EXPECT_EQ(Count(window->instanceHead), 0);
    ASSERT_EQ(Count(window->lineHead), 2);

    CloseBoxAnswering(window, kSymbolWriteBackItem);
    EXPECT_FALSE(IsOpen(window));
    ASSERT_NE(Definition(), nullptr);
    EXPECT_EQ(Count(Definition()->lineHead), 2);
    EXPECT_NEAR(Definition()->maxX, 70, 1e-9);
}

// Opening the same symbol again brings its window forward; quitting closes the symbol window
// (asking about it) before its parent.
TEST_F(SymbolWindowGui, OneWindowPerSymbolAndQuittingClosesItFirst) {
    DocWindowRecord* window = OpenByMenu();
    ASSERT_NE(window, nullptr);
    // The palette's way in, while the window is in front.
    OpenSymbolEditor(Definition(), parent);
    RunLoop();
    EXPECT_EQ(FrontDocument(), window);
    int windows = 0;
    for (const DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next)
        windows += d->drawing->symbolParent == parent;
    EXPECT_EQ(windows, 1);

    DrawLine(0, 10, 20, 0);
    doc = parent;
    // Cancel at the question keeps the program and both windows.
    SetAlertResponder([](const AlertRecord&) { return kSymbolKeepOpenItem; });
    CloseAllDocuments(true);
    EXPECT_FALSE(QuitFlag);
    EXPECT_TRUE(IsOpen(window));
    EXPECT_TRUE(IsOpen(parent));
    ClearRecordedAlerts();
    SetAlertResponder(
        [](const AlertRecord& a) { return a.alertId == kSymbolWriteBackAlert ? kSymbolDiscardItem : 2; });
    CloseAllDocuments(true);
    SetAlertResponder(nullptr);
    EXPECT_EQ(OpenDocumentList, nullptr);
    EXPECT_TRUE(QuitFlag);
    ASSERT_FALSE(RecordedAlerts().empty());
    EXPECT_EQ(RecordedAlerts()[0].alertId, kSymbolWriteBackAlert);
    parent = doc = nullptr;
}

// File > Save in a symbol window writes it back into its parent, as closing it does: no Save panel
// proposes a drawing of its own, the instances show the change at once and closing afterwards asks
// nothing. File > Save All writes symbol windows back too, before their parents are saved.
TEST_F(SymbolWindowGui, SaveWritesTheSymbolBackWithoutAPanel) {
    int panels = 0;
    SetFilePanelResponders([&panels](OpenPanelRequest&, std::string*) { return ++panels, false; },
                           [&panels](SavePanelRequest&, std::string*) { return ++panels, false; });
    DocWindowRecord* window = OpenByMenu();
    ASSERT_NE(window, nullptr);
    DrawLine(0, 10, 40, 0);
    constexpr SInt16 kFileMenu = 198, kSaveItem = 8, kSaveAllItem = 9;
    ClearRecordedAlerts();
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, kSaveItem));
    RunLoop();
    EXPECT_EQ(panels, 0);
    EXPECT_TRUE(RecordedAlerts().empty());
    EXPECT_FALSE(window->drawing->changed);
    EXPECT_TRUE(parent->drawing->changed);
    ASSERT_NE(Definition(), nullptr);
    EXPECT_EQ(Count(Definition()->lineHead), 2);
    for (SymbolInstanceRecord* s = parent->instanceHead->next; s != nullptr; s = s->next) {
        EXPECT_EQ(s->definition, Definition());
        EXPECT_NEAR(s->frame[2], 40, 1e-9);
    }

    doc = window;
    DrawLine(0, 0, 60, 0);
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, kSaveAllItem));
    RunLoop();
    EXPECT_FALSE(window->drawing->changed);
    EXPECT_EQ(Count(Definition()->lineHead), 3);
    EXPECT_NEAR(Definition()->maxX, 60, 1e-9);
    EXPECT_EQ(panels, 1); // the parent, never saved, asks where to go

    CloseBoxAnswering(window, kSymbolKeepOpenItem);
    EXPECT_FALSE(IsOpen(window));
    EXPECT_TRUE(RecordedAlerts().empty());
    SetFilePanelResponders(nullptr, nullptr);
}
