// The symbol window without windows: what opening copies (sizes to scale 1, elements on layer 0 in
// group 1), what writing back gives the parent (the same definition back, instances following it,
// a definition deleted meanwhile made anew), and the close answers with the parent's refusal.
#include "Dialogs/SymbolEditor.h"

#include "Dialogs/DrawingInfoDialog.h"
#include "Files/NativeDocument.h"
#include "Files/SymbolLibrary.h"
#include "Platform/FileManager.h"

#include "Interface/DialogHooks.h"
#include "Interface/WindowTitle.h"
#include "Model/ToolStateRecord.h"
#include "Model/DocumentHooks.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Model/NewDocument.h"
#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Platform/DialogManager.h"
#include "Platform/MemoryManager.h"
#include "View/ShellHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void SetName(unsigned char* name, const char* text) {
    name[0] = UInt8(std::strlen(text));
    std::memcpy(name + 1, text, name[0]);
}

template <typename T> int Count(const T* head) {
    int n = 0;
    for (const T* e = head->next; e != nullptr; e = e->next)
        ++n;
    return n;
}

class SymbolEditor : public ::testing::Test {
  protected:
    DocWindowRecord* parent = nullptr;

    void SetUp() override {
        gDocumentHooks = DocumentHooks{};
        gShellHooks = ShellHooks{};
        SetAlertResponder(nullptr);
        ClearRecordedAlerts();
        const unsigned char name[] = "\x05Plant";
        ASSERT_TRUE(NewDocument(&parent, name, 0));
        parent->settings->drawingScale = 50;
        parent->settings->textHeight = 250;
        parent->settings->dimStackSpacing = 500;
    }
    void TearDown() override {
        while (OpenDocumentList != nullptr)
            DisposeDocumentRecords(OpenDocumentList);
        SetAlertResponder(nullptr);
        ClearRecordedAlerts();
    }

    // A definition at the end of the parent's list with one element of each kind (two lines).
    SymbolDefRecord* Define(const char* name) {
        SymbolDefRecord* def = nullptr;
        NewSymbolDefElement(&def);
        SetName(def->name, name);
        def->maxX = 20, def->maxY = 10;
        LineRecord* a = NewLineRecord();
        a->x2 = 20, a->layer = 7, a->group = 9, a->scaleFactor = 1, a->penBlock.penFlags = 3;
        LineRecord* b = NewLineRecord();
        b->y2 = 10, b->x2 = 5, b->scaleFactor = 1;
        a->next = b;
        def->lineHead->next = a;
        ArcRecord* arc = NewArcRecord();
        arc->cx = 5, arc->radius = 3, arc->endAngle = 360, arc->scaleFactor = 1;
        def->arcHead->next = arc;
        TextRecord* text = NewTextRecord();
        text->textHeight = 2.5, text->lineSpacing = 1, text->scaleFactor = 1;
        SetName(text->text, "P1");
        def->textHead->next = text;
        DimensionRecord* dim = NewDimensionRecord();
        dim->x2 = 20, dim->textHeight = 3.5, dim->scaleFactor = 1;
        def->dimensionHead->next = dim;
        PolylineRecord* poly = NewPolylineRecord();
        poly->pointCount = 2;
        poly->points = NewHandleClear(4 * sizeof(Float64));
        reinterpret_cast<Float64*>(*poly->points)[2] = 7;
        poly->scaleFactor = 1;
        def->polylineHead->next = poly;
        AreaRecord* area = NewAreaRecord();
        area->fillKind = -1, area->hatchSpacing = 2, area->hatchAngle = 45, area->scaleFactor = 1;
        area->lastHoleIndex = -1;
        area->outline = NewOutlineHandle(3);
        def->areaHead->next = area;
        SymbolDefRecord* tail = parent->symbolDefHead;
        while (tail->next != nullptr)
            tail = tail->next;
        tail->next = def;
        return def;
    }
    SymbolInstanceRecord* Place(SymbolDefRecord* def, Float64 x) {
        return CreateSymbolInstance(parent, x, 0, 0, 1, 1, def);
    }
    std::vector<std::string> DefinitionNames() const {
        std::vector<std::string> names;
        for (const SymbolDefRecord* d = parent->symbolDefHead->next; d != nullptr; d = d->next)
            names.emplace_back(reinterpret_cast<const char*>(d->name) + 1, d->name[0]);
        return names;
    }
    // The parent's own sizes stay (its window place and view are stored on opening).
    void ExpectSizesAsBefore(const DocSettings& before) const {
        const DocSettings* s = parent->settings;
        EXPECT_EQ(std::memcmp(&s->drawingScale, &before.drawingScale, 10 * sizeof(Float64) + sizeof(Float64)),
                  0);
        EXPECT_EQ(s->extensionGap, before.extensionGap);
        EXPECT_EQ(s->dimStackSpacing, before.dimStackSpacing);
        EXPECT_EQ(s->currentLayer, before.currentLayer);
        EXPECT_EQ(s->currentGroup, before.currentGroup);
    }
    static DocWindowRecord* Open(DocWindowRecord* owner, SymbolDefRecord* def) {
        DocWindowRecord* window = OpenSymbolWindow(owner, def);
        EXPECT_NE(window, nullptr);
        return window;
    }
};

} // namespace

// Opening at scale 50 and writing back without edits gives the definition back: each element once,
// in its order, with its sizes and hatch spacing; the parent's settings stay as they were.
TEST_F(SymbolEditor, OpenAndWriteBackAtScale50GivesTheSameDefinition) {
    Define("Gate");
    SymbolDefRecord* def = Define("Pump");
    Define("Valve");
    const DocSettings parentBefore = *parent->settings;

    DocWindowRecord* window = Open(parent, def);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->drawing->symbolParent, parent);
    EXPECT_TRUE(parent->drawing->symbolBeingEdited);
    EXPECT_DOUBLE_EQ(window->settings->textHeight, 5.0);
    EXPECT_DOUBLE_EQ(window->settings->dimStackSpacing, 10.0);
    EXPECT_DOUBLE_EQ(window->settings->drawingScale, 1.0);
    EXPECT_EQ(window->settings->currentLayer, 0);
    EXPECT_EQ(window->settings->currentGroup, 1);
    ExpectSizesAsBefore(parentBefore);
    EXPECT_FALSE(window->drawing->changed);
    // The definitions themselves come along only with the switch.
    EXPECT_EQ(Count(window->symbolDefHead), 0);

    const LineRecord* first = window->lineHead->next;
    ASSERT_EQ(Count(window->lineHead), 2);
    EXPECT_EQ(first->layer, 0);
    EXPECT_EQ(first->group, 1);
    EXPECT_DOUBLE_EQ(first->scaleFactor, UnitToMillimetres(window));
    EXPECT_DOUBLE_EQ(first->x2, 20);
    EXPECT_DOUBLE_EQ(window->areaHead->next->hatchSpacing, 2.0 / 50);
    EXPECT_EQ(Count(window->arcHead) + Count(window->textHead) + Count(window->dimensionHead) +
                  Count(window->polylineHead) + Count(window->areaHead),
              5);

    ASSERT_TRUE(WriteBackSymbol(window));
    EXPECT_EQ(DefinitionNames(), (std::vector<std::string>{"Gate", "Pump", "Valve"}));
    const SymbolDefRecord* back = parent->symbolDefHead->next->next;
    ASSERT_EQ(Count(back->lineHead), 2);
    EXPECT_DOUBLE_EQ(back->lineHead->next->x2, 20); // the order kept
    EXPECT_DOUBLE_EQ(back->lineHead->next->next->y2, 10);
    EXPECT_DOUBLE_EQ(back->lineHead->next->scaleFactor, 1.0);
    EXPECT_EQ(Count(back->arcHead), 1);
    EXPECT_EQ(Count(back->textHead), 1);
    EXPECT_DOUBLE_EQ(back->textHead->next->textHeight, 2.5);
    EXPECT_EQ(Count(back->dimensionHead), 1);
    EXPECT_DOUBLE_EQ(back->dimensionHead->next->textHeight, 3.5);
    ASSERT_EQ(Count(back->polylineHead), 1);
    EXPECT_DOUBLE_EQ(reinterpret_cast<Float64*>(*back->polylineHead->next->points)[2], 7);
    ASSERT_EQ(Count(back->areaHead), 1);
    EXPECT_DOUBLE_EQ(back->areaHead->next->hatchSpacing, 2.0);
    EXPECT_DOUBLE_EQ(back->areaHead->next->hatchAngle, 45);
    EXPECT_DOUBLE_EQ(back->scale, 1.0);
    EXPECT_DOUBLE_EQ(back->maxX, 20);
    ExpectSizesAsBefore(parentBefore);
    EXPECT_TRUE(parent->drawing->changed);
}

// Three instances follow the new definition with frames made for it; the old one is gone from
// the list, the new one at its place; the chosen symbol follows it too.
TEST_F(SymbolEditor, WriteBackRepointsEveryInstanceAndTheChosenSymbol) {
    SymbolDefRecord* other = Define("Gate");
    SymbolDefRecord* def = Define("Pump");
    SymbolInstanceRecord* instances[3] = {Place(def, 0), Place(def, 100), Place(def, 200)};
    BeginUndoStep(parent);
    SymbolInstanceRecord* stranger = Place(other, 300);
    EndUndoStep(parent);
    ASSERT_GT(parent->drawing->undo.undoStepCount, 0);
    parent->drawing->tool->symbol.chosenDefinition = def;
    EXPECT_DOUBLE_EQ(instances[0]->frame[2], 20 * 50); // at the parent's scale

    DocWindowRecord* window = Open(parent, def);
    ASSERT_NE(window, nullptr);
    LineRecord* longer = window->lineHead->next;
    longer->x2 = 40; // the symbol grows
    ASSERT_TRUE(WriteBackSymbol(window));

    SymbolDefRecord* fresh = parent->symbolDefHead->next->next;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(DefinitionNames(), (std::vector<std::string>{"Gate", "Pump"}));
    for (SymbolInstanceRecord* s : instances) {
        EXPECT_EQ(s->definition, fresh);
        EXPECT_DOUBLE_EQ(s->frame[2], 40 * 50);
    }
    EXPECT_EQ(stranger->definition, other);
    EXPECT_EQ(parent->drawing->tool->symbol.chosenDefinition, fresh);
    // Steps that placed them would no longer find them: the history starts again.
    EXPECT_EQ(parent->drawing->undo.undoStepCount, 0);
}

// A definition deleted while its window was open is made anew at the front of the list.
TEST_F(SymbolEditor, ADefinitionDeletedMeanwhileIsInsertedAtTheFront) {
    Define("Gate");
    SymbolDefRecord* def = Define("Pump");
    DocWindowRecord* window = Open(parent, def);
    ASSERT_NE(window, nullptr);
    parent->symbolDefHead->next->next = nullptr;
    DisposeSymbolDefinition(parent, def);
    ASSERT_TRUE(WriteBackSymbol(window));
    EXPECT_EQ(DefinitionNames(), (std::vector<std::string>{"Pump", "Gate"}));
    EXPECT_EQ(Count(parent->symbolDefHead->next->lineHead), 2);
}

// Presets and criteria tables come along as copies; with the switch of the carrying dialog on,
// every definition too, pen flags cleared.
TEST_F(SymbolEditor, PresetsTablesAndWithTheSwitchEveryDefinitionComeAlong) {
    Define("Gate");
    SymbolDefRecord* def = Define("Pump");
    for (const char* name : {"Wide", "Thin"}) {
        AttributePreset* p = NewAttributePreset();
        SetName(p->name, name);
        p->next = parent->drawing->attributePresets;
        parent->drawing->attributePresets = p;
    }
    NamedTableRecord* table = NewNamedTableRecord();
    SetName(table->name, "Walls");
    table->rowCount = 1;
    parent->drawing->criteriaTables = table;
    parent->settings->dialog186Option2 = 1;
    DocWindowRecord* window = Open(parent, def);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Count(window->symbolDefHead), 2);
    const SymbolDefRecord* copy = window->symbolDefHead->next;
    EXPECT_NE(copy, parent->symbolDefHead->next);
    EXPECT_EQ(copy->lineHead->next->penBlock.penFlags, 0);
    EXPECT_EQ(copy->lineHead->next->layer, 7); // a copy, not a symbol window's element
    EXPECT_EQ(Count(copy->areaHead), 1);

    const AttributePreset* first = window->drawing->attributePresets;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->name[1], 'T'); // in name order
    EXPECT_EQ(first->next->name[1], 'W');
    const NamedTableRecord* tableCopy = window->drawing->criteriaTables;
    ASSERT_NE(tableCopy, nullptr);
    EXPECT_NE(tableCopy, table);
    EXPECT_EQ(tableCopy->rowCount, 1);
    EXPECT_EQ(tableCopy->next, nullptr);
}

// One window per parent and name; the parent is free only when its last symbol window closes;
// each answer of the question does what it says.
TEST_F(SymbolEditor, CloseAnswersAndTheParentsRefusal) {
    SymbolDefRecord* gate = Define("Gate");
    SymbolDefRecord* pump = Define("Pump");
    const unsigned char* pumpName =
        reinterpret_cast<const unsigned char*>("\x04Pump"); // pump goes on write-back
    DocWindowRecord* first = Open(parent, pump);
    EXPECT_EQ(OpenSymbolWindow(parent, pump), first);
    DocWindowRecord* second = Open(parent, gate);
    ASSERT_NE(second, first);

    // Unchanged: nothing asked.
    EXPECT_TRUE(CloseSymbolEditor(second));
    EXPECT_TRUE(RecordedAlerts().empty());
    DisposeDocumentRecords(second);
    EXPECT_TRUE(parent->drawing->symbolBeingEdited);
    EXPECT_EQ(gShellHooks.closeDocumentWindow(parent, false, false, false), 0);

    struct Case {
        SInt16 answer;
        bool closes, writes;
    } cases[] = {{kSymbolKeepOpenItem, false, false},
                 {kSymbolDiscardItem, true, false},
                 {kSymbolWriteBackItem, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DocWindowRecord* window = FindSymbolWindow(parent, pumpName);
        if (window == nullptr) window = Open(parent, FindSymbolDefinition(parent, pumpName));
        ASSERT_NE(window, nullptr);
        window->lineHead->next->x2 = 33;
        MarkDocumentChanged(window);
        const SymbolDefRecord* before = FindSymbolDefinition(parent, pumpName);
        ClearRecordedAlerts();
        SetAlertResponder([&](const AlertRecord&) { return c.answer; });
        EXPECT_EQ(CloseSymbolEditor(window), c.closes);
        ASSERT_EQ(RecordedAlerts().size(), 1u);
        EXPECT_EQ(RecordedAlerts()[0].alertId, kSymbolWriteBackAlert);
        EXPECT_EQ(RecordedAlerts()[0].params[0], "Pump");
        EXPECT_EQ(RecordedAlerts()[0].params[1], "Plant");
        const SymbolDefRecord* after = FindSymbolDefinition(parent, pumpName);
        EXPECT_EQ(after != before, c.writes);
        if (c.writes) {
            EXPECT_DOUBLE_EQ(after->lineHead->next->x2, 33);
        }
        EXPECT_EQ(parent->drawing->symbolBeingEdited, !c.closes);
        if (c.closes) DisposeDocumentRecords(window);
    }
    EXPECT_EQ(gShellHooks.closeDocumentWindow(parent, false, false, false), 1);
}

// A hole made a symbol, copied to a library, the drawing saved, the symbol copied from the library
// into a second drawing, placed, edited in its window, written back there, and that drawing closed:
// the first drawing holds what it held, the hole once (in its instance), by Drawing Information's
// counts; undo there gives back the hole alone, in its place, and takes the instance.
TEST_F(SymbolEditor, ASymbolTakenThroughALibraryIntoAnotherDrawingLeavesTheFirstAsItWas) {
    auto line = [&](Float64 x1, Float64 y1, Float64 x2, Float64 y2, bool hole) {
        BeginUndoStep(parent);
        AddLine(parent, x1, y1, x2, y2)->selected = hole;
        EndUndoStep(parent);
    };
    line(0, 0, 100, 0, false);
    line(44, 50, 56, 50, true);
    BeginUndoStep(parent);
    AddArc(parent, 50, 50, 3, 0, 360)->selected = 1;
    EndUndoStep(parent);
    line(50, 44, 50, 56, true);
    line(0, 100, 100, 100, false);
    auto order = [&] {
        std::vector<Float64> ys;
        for (const LineRecord* l = parent->lineHead->next; l != nullptr; l = l->next)
            ys.push_back(l->x1 + 3 * l->y1 + 7 * l->x2 + 11 * l->y2);
        return ys;
    };
    const std::vector<Float64> drawn = order();
    const unsigned char hole[] = "\x05Hole6";
    ASSERT_NE(CreateSymbolFromSelection(parent, 50, 50, hole, true), nullptr);
    auto counts = [&] {
        DrawingStatistics s;
        CollectDrawingStatistics(parent, &s);
        return std::vector<SInt32>{s.lines, s.arcs, s.instances};
    };
    const std::vector<SInt32> made = counts();
    EXPECT_EQ(made, (std::vector<SInt32>{2, 0, 1}));

    char folder[] = "/tmp/symbol-trip-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/Parts.lib";
    FSRef library;
    ASSERT_EQ(FSMakeRef(path.c_str(), &library), noErr);
    InitSymbolLibraryList();
    ASSERT_EQ(CreateSymbolLibrary(&library), noErr);
    ASSERT_EQ(OpenSymbolLibraryFile(&library), noErr);
    SymbolDefRecord* defs[] = {FindSymbolDefinition(parent, hole)};
    ASSERT_EQ(CopySymbolsToLibrary(defs, 1, nullptr, nullptr), 1);
    // Saved: the file numbers the definitions and the instances that show them.
    const std::string drawing = std::string(folder) + "/Plant.cadx";
    ASSERT_EQ(FSMakeRef(drawing.c_str(), &parent->drawing->file), noErr);
    ASSERT_TRUE(SaveDocument(parent, true, false, false, false, false));

    DocWindowRecord* second = nullptr;
    const unsigned char secondName[] = "\x06Second";
    ASSERT_TRUE(NewDocument(&second, secondName, 0));
    const SInt16 index = FindLibrarySymbol(hole);
    ASSERT_GE(index, 0);
    ASSERT_EQ(CopySymbolsToDrawing(second, &index, 1, nullptr, nullptr), 1);
    SymbolDefRecord* copied = FindSymbolDefinition(second, hole);
    ASSERT_NE(copied, nullptr);
    BeginUndoStep(second);
    ASSERT_NE(CreateSymbolInstance(second, 200, 200, 0, 1, 1, copied), nullptr);
    EndUndoStep(second);
    DocWindowRecord* window = Open(second, copied);
    ASSERT_NE(window, nullptr);
    BeginUndoStep(window);
    AddLine(window, -6, -6, 6, 6);
    EndUndoStep(window);
    ASSERT_TRUE(WriteBackSymbol(window));
    MarkDocumentClean(window);
    ASSERT_TRUE(CloseSymbolEditor(window));
    DisposeDocumentRecords(window);
    DisposeDocumentRecords(second);
    CloseSymbolLibrary();
    DisposeSymbolLibraryList();
    std::filesystem::remove_all(folder);

    EXPECT_EQ(counts(), made);
    UndoLastStep(parent);
    EXPECT_EQ(counts(), (std::vector<SInt32>{4, 1, 0}));
    EXPECT_EQ(order(), drawn);
    RedoStep(parent);
    EXPECT_EQ(counts(), made);
}
