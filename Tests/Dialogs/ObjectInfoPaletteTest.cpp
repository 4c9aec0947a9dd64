// The object info palette: the fields of each element kind, Tab, reading typed numbers, the checks
// that refuse a change, and writing back in one undo step that undo and redo take back and give
// again exactly; then the whole road from the tool menu through the program's own loop.
#include "../Model/DrawingSnapshot.h"
#include "../Tools/ToolGuiFixture.h"

#include "Dialogs/ObjectInfoPalette.h"
#include "Dialogs/Palettes.h"
#include "Interface/FloatingWindows.h"
#include "Interface/MenuItemsById.h"
#include "MessageCapture.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Polylines.h"
#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Platform/MemoryManager.h"
#include "Platform/QuickDraw.h"
#include "Tools/ToolDialogServices.h"
#include "View/TextElements.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes a Pascal string: the length byte first, then the characters. Every string passed here is
// short enough for one length byte.
void PStr(const std::string& s, Str255 out) {
    out[0] = UInt8(s.size());
    std::memcpy(out + 1, s.data(), s.size());
}

// Collects the labels of the palette's current fields in field order, so a whole layout is
// compared in one expectation.
std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (SInt32 i = 0; i < InfoFieldCount(); ++i)
        labels.push_back(InfoFieldLabel(i));
    return labels;
}

// The index of the field with the label.
SInt32 FieldOf(const std::string& label) {
    // Returns -1 when no field has the label, and Set asserts against that before typing.
    for (SInt32 i = 0; i < InfoFieldCount(); ++i)
        if (InfoFieldLabel(i) == label) return i;
    return -1;
}

// Each test starts with two decimal places, so lengths show as "30.00 mm". TearDown closes the
// palette before the base fixture's own teardown runs.
class ObjectInfo : public ToolGuiTest {
  protected:
    void SetUp() override {
        ToolGuiTest::SetUp();
        doc->settings->decimals = 2;
    }
    void TearDown() override {
        CloseInfoPalette(doc);
        ToolGuiTest::TearDown();
    }
    // Types into the field with the label.
    void Set(const std::string& label, const std::string& text) {
        const SInt32 i = FieldOf(label);
        ASSERT_GE(i, 0) << label;
        // The field is made active first, because the text goes into whichever field is active.
        ActivateInfoField(i);
        SetActiveInfoFieldText(text);
    }
    // Each Make helper wraps the creation in its own undo step. The element is therefore journaled
    // before the palette writes its change as one further step.
    LineRecord* MakeLine() {
        BeginUndoStep(doc);
        LineRecord* line = AddLine(doc, 0, 0, 30, 40);
        EndUndoStep(doc);
        return line;
    }
    ArcRecord* MakeArc() {
        BeginUndoStep(doc);
        SeekLastArc(doc);
        ArcRecord* arc = AppendArcAtCursor(doc, 10, 20, 5, 0, 90, true);
        EndUndoStep(doc);
        return arc;
    }
    // The flags are passed through to the text. Kind 2 is the one the write-back test keeps, and 8
    // is the one refused before any field shows.
    TextRecord* MakeText(UInt16 flags = 0) {
        Str255 words;
        PStr("Hello", words);
        BeginUndoStep(doc);
        TextRecord* text = AddTextElement(doc, 5, 6, words, 5, 6, flags, false);
        EndUndoStep(doc);
        return text;
    }
    DimensionRecord* MakeDimension() {
        Str255 none;
        none[0] = 0;
        BeginUndoStep(doc);
        DimensionRecord* d =
            CreateDimension(doc, 0, 0, 40, 0, 20, 10, 0, 0, 0, 10, 0, none, none, none, false, 0);
        EndUndoStep(doc);
        return d;
    }
    // The temporary points are emptied first, so points from an earlier polyline do not carry
    // over. Points go in at x = 0, 10, 20, … with y alternating 0 and 5, so three points are
    // (0,0), (10,5) and (20,0).
    PolylineRecord* MakePolyline(int points) {
        EmptyTempPoints(doc);
        for (int i = 0; i < points; ++i) {
            doc->drawing->toolInput.cursorX = 10.0 * i;
            doc->drawing->toolInput.cursorY = (i % 2) * 5.0;
            AppendTempPoint(doc);
        }
        PolylineRecord* polyline = nullptr;
        BeginUndoStep(doc);
        // The new polyline comes back through the pointer. It stays nullptr if nothing is built,
        // which the ten-thousand-vertex test asserts against.
        BuildPolylineFromPoints(doc, &polyline, 0, false, 0, 0);
        EndUndoStep(doc);
        return polyline;
    }
    SymbolInstanceRecord* MakeInstance() {
        // The definition is made outside the undo step, so only the instance joins the journal.
        // Its name appears in the palette title as "Symbol: BOLT".
        SymbolDefRecord* def = AddLineSymbol(doc, "BOLT", 10);
        BeginUndoStep(doc);
        SymbolInstanceRecord* instance = CreateSymbolInstance(doc, 7, 8, 30, 2, 3, def);
        EndUndoStep(doc);
        return instance;
    }
};

} // namespace

// ReadInfoNumber returns whether the whole text reads as one number. A ratio a:b gives a divided
// by b, so "1:50" is 0.02, "1E2:4" is 100 / 4 = 25 and "(2+2):8" is 4 / 8 = 0.5. A comma serves as
// the decimal point, so "3,5" is 3.5, and a trailing unit such as " mm" is accepted. Division by
// zero, an overflowing power and leftover text are refused.
TEST(ObjectInfoNumbers, RatiosFormulasVariablesAndRefusals) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1:50", true, 0.02},
        {"12.5 mm", true, 12.5},
        {"(10+5)", true, 15},
        {"2*3", true, 6},
        {"1:0", false, 0},
        {"0:0", false, 0},
        {"10^400", false, 0},
        {"3,5:1", true, 3.5},
        {"-4", true, -4},
        {"3,5 mm", true, 3.5},
        {"1E2:4", true, 25},
        {"(2+2):8", true, 0.5},
        // Mistyped: no number is made up of what is left.
        {"abc", false, 0},
        {"", false, 0},
        {"abc:2", false, 0},
        {"2:x", false, 0},
        {"50.00 m80m", false, 0},
        {"1.2.3", false, 0},
    };
    DocWindowRecord* doc = nullptr;
    for (const Case& c : cases) {
        // -1 is only a sentinel; the value is compared only when the text is accepted.
        double value = -1;
        // Without a document the formula still reads, without variables.
        EXPECT_EQ(ReadInfoNumber(doc, c.text, &value), c.ok) << c.text;
        // The 1e-12 margin allows for the rounding of quotients such as 1/50.
        if (c.ok) EXPECT_NEAR(value, c.value, 1e-12) << c.text;
    }
}

TEST_F(ObjectInfo, FormulasSeeTheDrawingsVariables) {
    ASSERT_NE(doc->drawing->variables, nullptr);
    SInt16& count = doc->drawing->variableCount;
    // Appends "A=4" as the next Pascal entry of the drawing's variable table and counts it, so
    // "2*A" reads as 2 × 4 = 8.
    PStr("A=4", doc->drawing->variables->entries[count++]);
    double value = 0;
    EXPECT_TRUE(ReadInfoNumber(doc, "2*A", &value));
    EXPECT_EQ(value, 8);
}

TEST_F(ObjectInfo, EachKindShowsItsFieldsAndTabSkipsThePopUps) {
    struct Case {
        const char* what;
        std::function<void()> show;
        std::string title;
        std::vector<std::string> labels;
    };
    // Each label list fixes both the order and the count of the fields. The polyline gets an x and
    // a y field for each vertex, numbered from 1.
    const std::vector<Case> cases = {
        {"line",
         [&] { ShowLineInfo(doc, MakeLine()); },
         "Line",
         {"Group:", "Layer:", "Pen:", "Line type:", "Width:", "Colour:", "Scale:", "x1:", "y1:", "x2:",
          "y2:"}},
        {"arc",
         [&] { ShowArcInfo(doc, MakeArc()); },
         "Circle or Arc",
         {"Group:", "Layer:", "Pen:", "Line type:", "Width:", "Colour:", "Scale:", "x centre:", "y centre:",
          "Radius:", "Start angle:", "End angle:"}},
        {"text",
         [&] { ShowTextInfo(doc, MakeText()); },
         "Text",
         {"Group:", "Layer:", "Pen:", "Colour:", "Scale:", "x1:", "y1:", "Text:", "Size:", "Font:", "Angle:",
          "Slant:"}},
        {"dimension",
         [&] { ShowDimensionInfo(doc, MakeDimension()); },
         "Dimension",
         {"Group:", "Layer:", "Pen:", "Colour:", "Scale:", "Text:", "Above:", "Below:", "Size:"}},
        {"symbol instance",
         [&] { ShowSymbolInstanceInfo(doc, MakeInstance()); },
         "Symbol: BOLT",
         {"Group:", "Layer:", "Scale:", "x:", "y:", "Angle:", "x scale:", "y scale:"}},
        {"polyline",
         [&] { ShowPolylineInfo(doc, MakePolyline(3)); },
         "Polyline",
         {"Group:", "Layer:", "Pen:", "Line type:", "Width:", "Colour:", "Scale:", "x 1:", "y 1:", "x 2:",
          "y 2:", "x 3:", "y 3:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each show makes a fresh element through a fixture helper. Earlier cases' elements stay
        // in the document, but only the element shown fills the palette.
        c.show();
        EXPECT_EQ(ObjectInfoTitle(), c.title);
        EXPECT_EQ(Labels(), c.labels);
        // Tab visits only the fields that take typing and wraps to the first of them.
        std::vector<SInt32> visited;
        // Starts from the field that is active right after showing, which the test expects to be
        // field 0, the group.
        const SInt32 first = ActiveInfoField();
        do {
            visited.push_back(ActiveInfoField());
            InfoPaletteKeyDown(doc, '\t');
        } while (ActiveInfoField() != first && visited.size() < 40);
        for (SInt32 i : visited) {
            // Pen, line type, colour and font are pop-ups, so Tab must never land on any of them.
            const SInt16 kind = InfoFieldAt(i)->kind;
            EXPECT_TRUE(kind != kFieldPen && kind != kFieldLineKind && kind != kFieldColour &&
                        kind != kFieldFont)
                << InfoFieldLabel(i);
        }
        EXPECT_EQ(first, 0);
    }
    // A line shows its values: lengths with the unit, the scale as a ratio.
    ShowLineInfo(doc, MakeLine());
    // The two places come from the decimals set in SetUp. The scale 1 is shown as the ratio 1:1.
    EXPECT_EQ(InfoFieldAt(FieldOf("x2:"))->text, "30.00 mm");
    EXPECT_EQ(InfoFieldAt(FieldOf("Scale:"))->text, "1:1");
}

// For each refusal, ApplyInfoPalette must return false, add no undo step, leave the drawing equal
// to its snapshot and show exactly one message. A message number is compared only when the case
// gives one other than 0.
TEST_F(ObjectInfo, RefusedValuesShowTheirMessageAndJournalNothing) {
    struct Case {
        const char* what;
        std::function<void()> show;
        std::string label, text;
        SInt16 message;
    };
    // The arc spans 0 to 90 degrees, so a start of 450 is 90 + 360, the same as the end angle. The
    // two group cases sit just outside both ends of the range the test probes.
    const std::vector<Case> cases = {
        {"line ends together", [&] { ShowLineInfo(doc, MakeLine()); }, "x2:", "0", 0},
        {"same angles", [&] { ShowArcInfo(doc, MakeArc()); }, "Start angle:", "450", 181},
        {"zero scale of a polyline", [&] { ShowPolylineInfo(doc, MakePolyline(3)); }, "Scale:", "0", 183},
        {"zero scale of a text", [&] { ShowTextInfo(doc, MakeText()); }, "Scale:", "0:5", 183},
        {"zero scale of a dimension", [&] { ShowDimensionInfo(doc, MakeDimension()); }, "Scale:", "0", 183},
        {"zero x scale", [&] { ShowSymbolInstanceInfo(doc, MakeInstance()); }, "x scale:", "0", 184},
        {"ratio by zero", [&] { ShowLineInfo(doc, MakeLine()); }, "Scale:", "1:0", 196},
        {"layer too high", [&] { ShowLineInfo(doc, MakeLine()); }, "Layer:", "1024", 62},
        {"group negative", [&] { ShowArcInfo(doc, MakeArc()); }, "Group:", "-1", 63},
        {"group too high", [&] { ShowPolylineInfo(doc, MakePolyline(3)); }, "Group:", "32001", 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        // A line of zero length needs all four ends typed, so this case fills x1 to y2 with 5
        // instead of a single field.
        if (std::string(c.what) == "line ends together") {
            Set("x1:", "5");
            Set("y1:", "5");
            Set("x2:", "5");
            Set("y2:", "5");
        } else {
            Set(c.label, c.text);
        }
        // The snapshot and step count are taken after typing, so only ApplyInfoPalette itself is
        // measured.
        const DrawingSnapshot before = TakeDrawingSnapshot(doc);
        const UInt32 steps = doc->drawing->undo.undoStepCount;
        // The capture collects only the messages shown during this iteration.
        MessageCapture messages;
        EXPECT_FALSE(ApplyInfoPalette(doc));
        EXPECT_EQ(doc->drawing->undo.undoStepCount, steps);
        EXPECT_EQ(TakeDrawingSnapshot(doc), before);
        ASSERT_EQ(messages.Count(), 1u);
        if (c.message != 0) {
            EXPECT_EQ(messages.Last(), c.message);
        }
    }
}

// For each kind, applying must add exactly one undo step. Undo must give back the snapshot from
// before, and Redo the snapshot from after.
TEST_F(ObjectInfo, EachKindIsWrittenBackInOneStepThatUndoAndRedoTakeExactly) {
    struct Case {
        const char* what;
        std::function<void()> show;
        std::vector<std::pair<std::string, std::string>> typed;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"line",
         [&] { ShowLineInfo(doc, MakeLine()); },
         {{"x2:", "(10+5)"}, {"Layer:", "7"}, {"Width:", "0.5"}},
         [&] {
             const LineRecord* e = doc->lineHead->next;
             EXPECT_EQ(e->x2, 15);
             EXPECT_EQ(e->layer, 7);
             EXPECT_EQ(e->penBlock.penWidth100, 50);
         }},
        // Both angles 0 make a full circle.
        {"arc",
         [&] { ShowArcInfo(doc, MakeArc()); },
         {{"Start angle:", "0"}, {"End angle:", "0"}, {"Radius:", "8"}},
         [&] {
             const ArcRecord* e = doc->arcHead->next;
             EXPECT_EQ(e->endAngle, 360);
             EXPECT_EQ(e->radius, 8);
         }},
        {"symbol instance",
         [&] { ShowSymbolInstanceInfo(doc, MakeInstance()); },
         {{"x:", "20"}, {"y scale:", "4"}},
         [&] {
             const SymbolInstanceRecord* e = doc->instanceHead->next;
             EXPECT_EQ(e->x, 20);
             EXPECT_EQ(e->yScale, 4);
         }},
        {"polyline",
         [&] { ShowPolylineInfo(doc, MakePolyline(3)); },
         {{"y 3:", "12"}, {"Scale:", "1:2"}},
         [&] {
             const PolylineRecord* e = doc->polylineHead->next;
             // The points handle is dereferenced to a block of doubles with x and y alternating.
             // p[2] is the second point's x, shown as 10 and stored as 10 × 0.5 = 5. p[5] is the
             // third point's y, typed as 12 and stored as 6.
             const auto* p = reinterpret_cast<const Float64*>(*e->points);
             // Coordinates are typed at the new scale.
             EXPECT_DOUBLE_EQ(p[5], 6);
             EXPECT_DOUBLE_EQ(p[2], 5);
             EXPECT_DOUBLE_EQ(e->scaleFactor, 0.5);
         }},
        // The text is made anew, selected, and shown again.
        {"text",
         [&] { ShowTextInfo(doc, MakeText(2)); },
         {{"Text:", "Good bye"}, {"x1:", "9"}, {"Size:", "7"}},
         [&] {
             const TextRecord* e = doc->textHead->next;
             ASSERT_NE(e, nullptr);
             // A null next means the list holds only the new text: the old one was removed, not
             // kept beside it.
             EXPECT_EQ(e->next, nullptr);
             // What the fields do not show comes from the text before it was removed.
             EXPECT_EQ(e->textFlags, 2);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->text + 1), e->text[0]), "Good bye");
             EXPECT_EQ(e->x, 9);
             EXPECT_EQ(e->textHeight, 7);
             // The new text is selected, and the palette, shown again on it, keeps the title
             // "Text".
             EXPECT_TRUE(e->selected);
             EXPECT_EQ(ObjectInfoTitle(), "Text");
         }},
        // The dimension is built again with its own text and the old one goes.
        {"dimension",
         [&] { ShowDimensionInfo(doc, MakeDimension()); },
         {{"Text:", "about 40"}, {"Size:", "5"}, {"Layer:", "3"}},
         [&] {
             const DimensionRecord* e = doc->dimensionHead->next;
             ASSERT_NE(e, nullptr);
             // As with the text, only the rebuilt dimension remains in the list.
             EXPECT_EQ(e->next, nullptr);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->text + 1), e->text[0]), "about 40");
             EXPECT_EQ(e->textHeight, 5);
             EXPECT_EQ(e->layer, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document per case makes each list head's next the one element the case made.
        FreshDocument();
        c.show();
        for (const auto& [label, text] : c.typed)
            Set(label, text);
        const DrawingSnapshot before = TakeDrawingSnapshot(doc);
        const UInt32 steps = doc->drawing->undo.undoStepCount;
        ASSERT_TRUE(ApplyInfoPalette(doc));
        EXPECT_EQ(doc->drawing->undo.undoStepCount, steps + 1);
        c.check();
        const DrawingSnapshot after = TakeDrawingSnapshot(doc);
        EXPECT_NE(after, before);
        Undo();
        EXPECT_EQ(TakeDrawingSnapshot(doc), before);
        Redo();
        EXPECT_EQ(TakeDrawingSnapshot(doc), after);
    }
}

// A text of a kind the palette cannot make again, and a polyline of a kind it cannot edit, are
// refused before any field is shown.
TEST_F(ObjectInfo, TextsAndPolylinesOfOtherKindsAreRefused) {
    // One capture spans both shows, so Last() reads the latest refusal: 186 for text flags 8, then
    // 185 for polyline kind 3.
    MessageCapture messages;
    ShowTextInfo(doc, MakeText(8));
    EXPECT_EQ(InfoFieldCount(), 0);
    EXPECT_EQ(messages.Last(), 186);
    PolylineRecord* polyline = MakePolyline(3);
    // The kind is changed directly on the record, outside any undo step, only to give the palette
    // a kind it refuses.
    polyline->kind = 3;
    ShowPolylineInfo(doc, polyline);
    EXPECT_EQ(InfoFieldCount(), 0);
    EXPECT_EQ(messages.Last(), 185);
}

// Seven fields come before the vertices, then one x and one y per vertex, giving 7 + 20000 fields.
// The last, at index 7 + 19999, is "y 10000:". Filling them must take under two seconds.
TEST_F(ObjectInfo, TenThousandVerticesFillAtOnceAndTabKeepsTheActiveFieldInView) {
    PolylineRecord* polyline = MakePolyline(10000);
    ASSERT_NE(polyline, nullptr);
    // The palette window is shown so that its port has bounds to compare with the screen.
    SetPaletteShown(PaletteId::objectInfo, true);
    const auto start = std::chrono::steady_clock::now();
    ShowPolylineInfo(doc, polyline);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(InfoFieldCount(), 7 + 20000);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(InfoFieldLabel(7 + 19999), "y 10000:");
    // The palette stays on the screen.
    Rect port;
    GetPortBounds(GetWindowPort(PaletteWindowRef(PaletteId::objectInfo)), &port);
    Rect screen;
    GetScreenBounds(&screen);
    EXPECT_LE(port.bottom - port.top, screen.bottom - screen.top);
    // Tab to the last field: it is scrolled into view.
    ActivateInfoField(7 + 19998);
    InfoPaletteKeyDown(doc, '\t');
    EXPECT_EQ(ActiveInfoField(), 7 + 19999);
    EXPECT_GE(InfoFieldTop(ActiveInfoField()), 0);
    EXPECT_LT(InfoFieldTop(ActiveInfoField()), port.bottom - port.top);
    // And on to the first field that takes typing.
    InfoPaletteKeyDown(doc, '\t');
    EXPECT_EQ(ActiveInfoField(), 0);
    EXPECT_GE(InfoFieldTop(0), 0);
}
