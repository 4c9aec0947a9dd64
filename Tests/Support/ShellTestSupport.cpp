// The shell fixture.
#include "ShellTestSupport.h"

#include "Shell/AppleEvents.h"
#include "Platform/DialogManager.h"
#include "Shell/DocumentWindow.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Platform/Menus.h"
#include "Model/NewDocument.h"
#include "Shell/StartupShutdown.h"
#include "Model/UndoJournal.h"
#include "Files/Preferences.h"
#include "Dialogs/Palettes.h"

#include <cstring>

// Alerts are cleared before the application starts, so anything recorded during start-up is still
// there for the test to see.
void ShellTest::SetUp() {
    GuiTest::SetUp();
    ClearRecordedAlerts();
    InitApplication();
    StartMenuBarHost();
    // The two preference fields are set after start-up, so they override whatever start-up loaded.
    BeginEventLoop();
    // New drawings start empty here; the title block asked for on New has tests of its own.
    GeneralPrefs.titleBlockForNewDrawings = 0;
    // The weekly update check runs only in its own tests.
    GeneralPrefs.autoUpdateCheck = 0;
}

void ShellTest::TearDown() {
    // Removed before documents are disposed, so no responder a test installed answers anything
    // raised while tearing down.
    SetAlertResponder(nullptr);
    // The loop ends only because each disposal takes the head document off OpenDocumentList.
    while (OpenDocumentList != nullptr)
        DisposeDocumentWindow(OpenDocumentList);
    DisposePalettes();
    StopMenuBarHost();
    ReleaseApplication();
    // Cleared again so alerts raised while closing documents do not carry into the next test.
    ClearRecordedAlerts();
    // A test that quits sets this flag, and it would otherwise still be set for the next test.
    QuitFlag = false;
    GuiTest::TearDown();
}

void ShellTest::RunLoop() {
    RunUntilIdle(EventLoopPass);
}

void ShellTest::RunPasses(int count) {
    // Runs exactly count passes, whether or not input is waiting; zero or a negative count runs
    // none.
    for (int i = 0; i < count; ++i)
        EventLoopPass();
}

DocWindowRecord* ShellTest::NewFromMenu() {
    // EXPECT rather than ASSERT: a refused menu choice is reported, but whatever document is in
    // front is still returned.
    EXPECT_TRUE(ChooseMenuItem(198, 1));
    RunLoop();
    return FrontDocument();
}

void ShellTest::QueueCommandKey(UInt8 keyCode, char character, UInt16 extraModifiers) {
    // cmdKey is always included, and any extra modifiers are added to it.
    QueueKey(keyCode, UInt8(character), UInt16(cmdKey | extraModifiers));
}

void ShellTest::AddUndoableLine(DocWindowRecord* doc, Float64 x) {
    BeginUndoStep(doc);
    // For x = 5 the line runs from (5,0) to (15,10).
    AddLine(doc, x, 0.0, x + 10.0, 10.0);
    EndUndoStep(doc);
}

SymbolDefRecord* AddLineSymbol(DocWindowRecord* doc, const char* name, Float64 length) {
    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    // Length byte first, then the characters: "door" gives 4 followed by d, o, o, r.
    def->name[0] = UInt8(std::strlen(name));
    std::memcpy(def->name + 1, name, def->name[0]);
    def->maxX = length, def->maxY = 1;
    LineRecord* l = NewLineRecord();
    l->x2 = length, l->pen = 1;
    // lineHead is dereferenced here, so NewSymbolDefElement must already have given the definition
    // a head record.
    def->lineHead->next = l;
    // Walking from symbolDefHead requires that head to exist; the new definition always becomes
    // the last one.
    SymbolDefRecord* tail = doc->symbolDefHead;
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = def;
    return def;
}
