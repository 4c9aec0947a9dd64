// The info windows end to end through the program's own loop: the object info tool chosen by its
// key, an element clicked, values typed with Tab and Return, undo from the Edit menu; a
// measurement's rows in the info window and a row clicked into the command field; the list saved
// from the File menu; pictures of both windows.
#include "../Tools/ToolGuiFixture.h"

#include "Dialogs/InfoWindow.h"
#include "Dialogs/ObjectInfoPalette.h"
#include "Dialogs/Palettes.h"
#include "Interface/MenuItemsById.h"
#include "MessageCapture.h"
#include "Model/AreaOutlines.h"
#include "Model/Dimensions.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Model/Symbols.h"
#include "Platform/Controls.h"
#include "Platform/ColorPicker.h"
#include "Platform/FileChoosers.h"
#include "Platform/Fonts.h"
#include "Platform/Menus.h"
#include "View/TextElements.h"
#include "Platform/ListControls.h"
#include "Platform/QuickDraw.h"
#include "Tools/CommandField.h"
#include "Tools/ToolDialogServices.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class InfoRoad : public ToolGuiTest {
  protected:
    void Tab() { Key(kKeyCodeTab, kTabCharCode); }
    void Return() { Key(kKeyCodeReturn, kReturnCharCode); }
    void TypeKeys(const std::string& text) {
        QueueTypedText(text);
        RunLoop();
    }
    LineRecord* Line() const { return doc->lineHead->next; }
    std::string Row(SInt16 r) const {
        Str255 row;
        GetInfoRow(r, row);
        return std::string(reinterpret_cast<const char*>(row + 1), row[0]);
    }
    std::string ActiveText() const { return InfoFieldAt(ActiveInfoField())->text; }
};

std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories("TestOutput");
    return "TestOutput/" + name;
}

} // namespace

TEST_F(InfoRoad, TheObjectInfoToolEditsALineByTypedKeysAndUndoTakesItBack) {
    Draw(0, 0, 30, 40);
    ChooseGroupTool(7, 9);
    ClickAt(15, 20);
    ASSERT_EQ(InfoFieldCount(), 11);
    EXPECT_TRUE(IsWindowVisible(PaletteWindowRef(PaletteId::objectInfo)));
    EXPECT_EQ(InfoFieldLabel(ActiveInfoField()), "Group:");
    // Group, layer, width, scale, x1, y1: the pop-ups and the colour are passed by.
    for (int i = 0; i < 6; ++i)
        Tab();
    ASSERT_EQ(InfoFieldLabel(ActiveInfoField()), "x2:");
    // The number is selected, so typing replaces it and keeps the unit.
    TypeKeys("16");
    Key(kKeyCodeDelete, kBackspaceCharCode);
    TypeKeys("5");
    EXPECT_EQ(ActiveText(), "15 mm");
    Return();
    EXPECT_EQ(Line()->x2, 15);
    EXPECT_EQ(Line()->y2, 40);
    // Tab on the last field wraps to the first.
    Tab();
    Tab();
    EXPECT_EQ(InfoFieldLabel(ActiveInfoField()), "Group:");
    Undo();
    EXPECT_EQ(Line()->x2, 30);
    // Undo closed the palette; the next click shows the line again.
    EXPECT_EQ(InfoFieldCount(), 0);
    Redo();
    EXPECT_EQ(Line()->x2, 15);
}

TEST_F(InfoRoad, ARefusedValueShowsItsMessageAndChangesNothing) {
    Draw(0, 0, 30, 40);
    ChooseGroupTool(7, 9);
    ClickAt(15, 20);
    Tab();
    ASSERT_EQ(InfoFieldLabel(ActiveInfoField()), "Layer:");
    TypeKeys("2000");
    const SInt16 layer = Line()->layer;
    MessageCapture messages;
    const UInt32 steps = doc->drawing->undo.undoStepCount;
    Return();
    EXPECT_EQ(messages.Last(), 62);
    EXPECT_EQ(Line()->layer, layer);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, steps);
    // The apply button after a good value applies it.
    SetActiveInfoFieldText("5");
    ControlRef apply = nullptr;
    WindowRef palette = PaletteWindowRef(PaletteId::objectInfo);
    Rect port;
    GetPortBounds(GetWindowPort(palette), &port);
    const Point button{SInt16(port.bottom - 16), 150};
    ASSERT_NE(FindControl(button, palette, &apply), kControlNoPart);
    QueueClick(palette, button);
    RunLoop();
    EXPECT_EQ(Line()->layer, 5);
    SavePortAsPNG(GetWindowPort(palette), OutputPath("object-info-line.png").c_str());
}

// A value that reads as no number is refused before anything changes, with its text selected, so
// that what is typed next replaces it.
TEST_F(InfoRoad, AMistypedNumberIsRefusedWithItsTextSelected) {
    Draw(0, 0, 30, 40);
    ChooseGroupTool(7, 9);
    ClickAt(15, 20);
    for (int i = 0; i < 6; ++i)
        Tab();
    ASSERT_EQ(InfoFieldLabel(ActiveInfoField()), "x2:");
    TypeKeys("50.00 m80m");
    const UInt32 steps = doc->drawing->undo.undoStepCount;
    {
        MessageCapture messages;
        Return();
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last(), 196);
    }
    EXPECT_EQ(Line()->x2, 30);
    EXPECT_EQ(Line()->y2, 40);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, steps);
    ASSERT_EQ(InfoFieldLabel(ActiveInfoField()), "x2:");
    TypeKeys("12");
    Return();
    EXPECT_EQ(Line()->x2, 12);

    // A text's size: refused, the text kept as it was.
    Str255 words;
    words[0] = 2, words[1] = 'H', words[2] = 'i';
    BeginUndoStep(doc);
    AddTextElement(doc, 60, 60, words, 60, 60, 0, false);
    EndUndoStep(doc);
    ShowTextInfo(doc, doc->textHead->next);
    const Float64 size = doc->textHead->next->textHeight;
    for (int i = 0; i < 12 && InfoFieldLabel(ActiveInfoField()) != "Size:"; ++i)
        Tab();
    ASSERT_EQ(InfoFieldLabel(ActiveInfoField()), "Size:");
    Key(kKeyCodeDelete, kBackspaceCharCode);
    TypeKeys("abc");
    const UInt32 before = doc->drawing->undo.undoStepCount;
    {
        MessageCapture messages;
        Return();
        EXPECT_EQ(messages.Last(), 196);
    }
    ASSERT_NE(doc->textHead->next, nullptr);
    EXPECT_EQ(doc->textHead->next->textHeight, size);
    EXPECT_EQ(doc->drawing->undo.undoStepCount, before);
    TypeKeys("4");
    Return();
    ASSERT_NE(doc->textHead->next, nullptr);
    EXPECT_EQ(doc->textHead->next->textHeight, 4);
}

// The whole text of a field is selected by Edit > Select All (Ctrl+A) and by a triple click, so that
// typing replaces it; one click only places the caret.
TEST_F(InfoRoad, CtrlAAndATripleClickSelectAFieldsWholeText) {
    const std::string hello = "Hello Draftwerk";
    Str255 words;
    words[0] = UInt8(hello.size());
    std::memcpy(words + 1, hello.data(), hello.size());
    BeginUndoStep(doc);
    AddTextElement(doc, 60, 60, words, 60, 60, 0, false);
    EndUndoStep(doc);
    Draw(0, 0, 30, 40);
    ChooseGroupTool(7, 9);
    ClickAt(15, 20); // the palette shown
    ShowTextInfo(doc, doc->textHead->next);
    SInt32 text = -1;
    for (SInt32 i = 0; i < InfoFieldCount(); ++i)
        if (InfoFieldLabel(i) == "Text:") text = i;
    ASSERT_GE(text, 0);
    WindowRef palette = PaletteWindowRef(PaletteId::objectInfo);
    const Point middle{SInt16(InfoFieldTop(text) + 5), 150};
    struct Case {
        const char* what;
        int clicks;
        UInt16 selectAllKey; // Ctrl+A after the clicks
        const char* typed;
        std::string after;
    };
    const Case cases[] = {
        {"one click", 1, 0, "X", ""},
        {"Ctrl+A", 1, cmdKey, "Changed", "Changed"},
        {"triple click", 3, 0, "Again", "Again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActivateInfoField(text);
        SetActiveInfoFieldText(hello);
        ActivateInfoField(0);
        for (int i = 0; i < c.clicks; ++i)
            QueueClick(palette, middle);
        RunLoop();
        ASSERT_EQ(ActiveInfoField(), text);
        if (c.selectAllKey != 0) Key(kKeyCodeA, 'a', c.selectAllKey);
        TypeKeys(c.typed);
        if (c.after.empty()) {
            EXPECT_EQ(ActiveText().size(), hello.size() + 1);
            EXPECT_NE(ActiveText().find('X'), std::string::npos);
        } else {
            EXPECT_EQ(ActiveText(), c.after);
        }
    }
}

TEST_F(InfoRoad, AMeasurementFillsRowsAndARowClickFillsTheCommandField) {
    SetPaletteShown(PaletteId::info, true);
    doc->settings->snapMode = 0;
    ChooseGroupTool(7, 8);
    Type("0,0");
    ClickAt(60, 80);
    bool found = false;
    SInt16 distanceRow = -1;
    for (SInt16 r = 0; r < InfoRowCount(); ++r)
        if (Row(r).rfind("Distance\t", 0) == 0) {
            found = true;
            distanceRow = r;
        }
    ASSERT_TRUE(found);
    EXPECT_EQ(Row(distanceRow), "Distance\t100.00");
    WindowRef info = PaletteWindowRef(PaletteId::info);
    SavePortAsPNG(GetWindowPort(info), OutputPath("info-window-measure.png").c_str());
    // The row clicked: its value goes into the command field.
    ListHandle list = PaletteOf(PaletteId::info).list;
    Rect visible, view;
    GetListVisibleCells(list, &visible);
    GetListViewBounds(list, &view);
    Point cell;
    GetListCellSize(list, &cell);
    ASSERT_GE(distanceRow, visible.top);
    const Point at{SInt16(view.top + (distanceRow - visible.top) * cell.v + cell.v / 2), 20};
    CommandFieldSetText(doc, reinterpret_cast<const UInt8*>("\0"));
    QueueClick(info, at);
    RunLoop();
    Str255 field;
    CommandFieldGetText(doc, field);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field + 1), field[0]), "100.00");
}

// Collecting elements for deletion: each kind clicked into the collection is listed in the info
// window with its own rows, and Escape leaves the drawing as it was.
TEST_F(InfoRoad, EveryKindPickedIsListedInTheInfoWindow) {
    SetPaletteShown(PaletteId::info, true);
    doc->settings->snapMode = 0;
    Draw(10, 10, 40, 10);
    DrawCircle(80, 20, 10);
    BeginUndoStep(doc);
    Str255 words;
    words[0] = 5;
    std::memcpy(words + 1, "Hello", 5);
    ASSERT_NE(AddTextElement(doc, 120, 10, words, 5, 6, 0, false), nullptr);
    Str255 none;
    none[0] = 0;
    ASSERT_NE(CreateDimension(doc, 10, 60, 50, 60, 30, 70, 0, 0, 0, 10, 0, none, none, none, false, 0),
              nullptr);
    ASSERT_NE(CreateSymbolInstance(doc, 150, 60, 0, 1, 1, AddLineSymbol(doc, "BOLT", 20)), nullptr);
    EmptyTempPoints(doc);
    for (auto [x, y] : {std::pair{10.0, 120.0}, {40.0, 120.0}, {40.0, 150.0}}) {
        doc->drawing->toolInput.cursorX = x, doc->drawing->toolInput.cursorY = y;
        AppendTempPoint(doc);
    }
    PolylineRecord* polyline = nullptr;
    ASSERT_TRUE(BuildPolylineFromPoints(doc, &polyline, 0, false, 0, 0));
    ASSERT_NE(CreateCircularArea(doc, 120, 130, 15), nullptr);
    EndUndoStep(doc);
    RedrawWindow(doc);
    RunLoop();
    // Delete, collecting: the lines by their kind name, then clicks add the others.
    ChooseGroupTool(8, 2);
    Type("line");
    ASSERT_EQ(doc->drawing->toolInput.pendingStep, 2);
    struct Case {
        const char* kind;
        double x, y;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    double textX = 0, textY = 0;
    const TextRecord* text = doc->textHead->next;
    textX = (text->corners[0] + text->corners[4]) / 2, textY = (text->corners[1] + text->corners[5]) / 2;
    const DimensionRecord* dim = doc->dimensionHead->next;
    const std::vector<Case> cases = {
        {"Text", textX, textY, {{"Name", "Hello"}, {"x start", "120.00mm"}}},
        {"Dimension",
         (dim->textX + dim->frame[2]) / 2,
         (dim->textY + dim->frame[5]) / 2,
         {{"x2", "50.00mm"}, {"Text", "40"}}},
        {"Symbol", 160, 60, {{"Symbol ", "BOLT"}, {"x", "150.00mm"}}},
        {"Polyline", 40, 150, {{"Points", "3"}, {"Point 2-y", "120.00mm"}}},
        {"Area", 120, 130, {{"Perimeter", "94.25mm"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClearInfoList();
        ClickAt(c.x, c.y);
        std::vector<std::pair<std::string, std::string>> rows;
        for (SInt16 r = 0; r < InfoRowCount(); ++r) {
            const std::string row = Row(r);
            const size_t tab = row.find('\t');
            if (tab != std::string::npos) rows.emplace_back(row.substr(0, tab), row.substr(tab + 1));
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"Kind", c.kind}));
        for (const auto& want : c.rows)
            EXPECT_NE(std::find(rows.begin(), rows.end(), want), rows.end()) << want.first;
    }
    Key(kKeyCodeEscape, kEscapeCharCode);
    EXPECT_NE(doc->textHead->next, nullptr);
    EXPECT_NE(doc->areaHead->next, nullptr);
}

// A drawing made from File > New writes the date and time it was begun into the info window. At one
// minute past midnight the time reads 0.01, not 0.1, which is ten past.
TEST_F(InfoRoad, ANewDrawingListsItsTimeWithTwoDigitMinutes) {
    SetPaletteShown(PaletteId::info, true);
    // A zone in which it is now 00:01:30 (POSIX offsets run west, to 24 hours).
    const std::time_t now = std::time(nullptr);
    const long sinceMidnight = long(now % 86400), wanted = 90;
    const long west = ((sinceMidnight - wanted) % 86400 + 86400) % 86400;
    char zone[32];
    std::snprintf(zone, sizeof zone, "XXX%ld:%02ld:%02ld", west / 3600, west / 60 % 60, west % 60);
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    setenv("TZ", zone, 1);
    tzset();
    ClearInfoList();
    DocWindowRecord* fresh = NewFromMenu();
    if (saved != nullptr)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_NE(fresh, nullptr);
    std::vector<std::string> rows;
    for (SInt16 r = 0; r < InfoRowCount(); ++r)
        rows.push_back(Row(r));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "0.01"), rows.end()) << ::testing::PrintToString(rows);
    DisposeDocumentWindow(fresh);
}

TEST_F(InfoRoad, TheFileMenuSavesTheListAsText) {
    SetPaletteShown(PaletteId::info, true);
    Draw(0, 0, 30, 40);
    ClearInfoList();
    ListLine(doc, Line());
    const std::string path = std::filesystem::absolute(OutputPath("info-list.TXT")).string();
    std::remove(path.c_str());
    std::string proposed;
    SetFilePanelResponders(nullptr, [&](SavePanelRequest& request, std::string* chosen) {
        proposed = request.proposedName;
        *chosen = path;
        return true;
    });
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, 11));
    RunLoop();
    SetFilePanelResponders(nullptr, nullptr);
    EXPECT_EQ(proposed.substr(proposed.size() - 4), ".TXT");
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str().substr(0, 10), "Kind\tLine\r");
    EXPECT_NE(s.str().find("Length\t50.00mm\r"), std::string::npos);

    // A folder that cannot be written: the user is told, nothing is made.
    const std::string nowhere = std::filesystem::absolute(OutputPath("no-such-folder/list.TXT")).string();
    SetFilePanelResponders(nullptr, [&](SavePanelRequest&, std::string* chosen) {
        *chosen = nowhere;
        return true;
    });
    MessageCapture messages;
    ASSERT_TRUE(ChooseMenuItem(kFileMenu, 11));
    RunLoop();
    SetFilePanelResponders(nullptr, nullptr);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(InfoRoad, PenLineTypeFontAndColourAreChosenByClicks) {
    Draw(0, 0, 30, 40);
    ChooseGroupTool(7, 9);
    ClickAt(15, 20);
    WindowRef palette = PaletteWindowRef(PaletteId::objectInfo);
    auto clickField = [&](const std::string& label) {
        SInt32 index = -1;
        for (SInt32 i = 0; i < InfoFieldCount(); ++i)
            if (InfoFieldLabel(i) == label) index = i;
        ASSERT_GE(index, 0) << label;
        QueueClick(palette, Point{SInt16(InfoFieldTop(index) + 5), 150});
        RunLoop();
    };
    QueuePopUpMenuChoice(3);
    clickField("Pen:");
    QueuePopUpMenuChoice(4);
    clickField("Line type:");
    const RGBColor red{0xFFFF, 0, 0};
    QueueColorPickerAnswer(true, red);
    clickField("Colour:");
    Return();
    EXPECT_EQ(Line()->pen, 3);
    EXPECT_EQ(Line()->lineType, 4);
    EXPECT_EQ(Line()->penBlock.color.red, 0xFFFF);
    EXPECT_EQ(Line()->penBlock.color.green, 0);
    SavePortAsPNG(GetWindowPort(palette), OutputPath("object-info-popups.png").c_str());

    // A text's font pop-up lists the registry's fonts and stores the chosen font's number.
    Str255 words;
    words[0] = 2, words[1] = 'H', words[2] = 'i';
    BeginUndoStep(doc);
    TextRecord* text = AddTextElement(doc, 60, 60, words, 60, 60, 0, false);
    EndUndoStep(doc);
    ShowTextInfo(doc, text);
    Str255 name;
    SInt16 number = 0;
    GetIndFontFamily(2, name, &number);
    QueuePopUpMenuChoice(2);
    clickField("Font:");
    Return();
    EXPECT_EQ(doc->textHead->next->font, number);
}
