// Selection by criteria: the condition texts, and the rectangle selection by kind, containment,
// visibility and the active criteria table.
#include "DocumentFixture.h"
#include "Model/SelectionCriteria.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <limits>
#include <string>

namespace {

// Stores text as a length-prefixed string: byte 0 holds the length and the characters follow, so
// "1-4" becomes 3, '1', '-', '4'.
void SetCondition(Str255 out, const std::string& text) {
    out[0] = UInt8(text.size());
    std::memcpy(out + 1, text.data(), text.size());
}

// Items are separated by commas or semicolons. An empty condition admits everything. "4-1" still
// admits 2, so a reversed range counts the same as "1-4". A leading minus makes a negative number
// rather than a range.
TEST(SelectionCriteria, ConditionsListNumbersAndRanges) {
    struct Case {
        const char* condition;
        double value;
        bool admitted;
    };
    const Case cases[] = {
        {"", 5, true},        {"3", 3, true},   {"3", 4, false},    {"1-4, 7", 2, true}, {"1-4, 7", 7, true},
        {"1-4, 7", 5, false}, {"4-1", 2, true}, {"1 - 3", 3, true}, {"-2", -2, true},    {"-2", 2, false},
        {"2.5-3", 2.7, true}, {"1;9", 9, true}, {"x", 1, true}, // no number in it: nothing restricted
    };
    for (const Case& c : cases) {
        Str255 text;
        SetCondition(text, c.condition);
        EXPECT_EQ(ConditionAdmits(text, c.value), c.admitted) << "'" << c.condition << "' " << c.value;
    }
}

// Readability is stricter than admission: "x" admits every value above, yet it is unreadable, as
// are a dangling dash, a second decimal point, trailing letters and any non-number item.
TEST(SelectionCriteria, AConditionIsReadableOnlyAsWritten) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},   {"3", true},   {"1-4, 7", true}, {"1 - 3; 9", true}, {"-2", true},
        {"x", false}, {"1-", false}, {"1.2.3", false}, {"3a", false},      {"1-4,x", false},
    };
    for (const auto& [condition, readable] : cases) {
        Str255 text;
        SetCondition(text, condition);
        EXPECT_EQ(ConditionReadable(text), readable) << "'" << condition << "'";
    }
}

// Tables are numbered from 1, which is why places 0 and 4 of three tables give null.
TEST_F(DocumentTest, ThePickFilterFollowsADeletedTable) {
    for (int i = 0; i < 3; ++i)
        AppendNamedTable(doc, NewNamedTableRecord());
    ASSERT_EQ(CountNamedTables(doc), 3);
    EXPECT_EQ(GetNamedTable(doc, 4), nullptr);
    EXPECT_EQ(GetNamedTable(doc, 0), nullptr);
    struct Case {
        SInt16 filter, deleted, after; // deleted: the table's place from 1
    };
    // Before the deleted one: unchanged; on it: every kind; after it: one lower, the same table.
    const Case cases[] = {{kFirstTableFilter, 2, kFirstTableFilter},
                          {SInt16(kFirstTableFilter + 1), 2, 0},
                          {SInt16(kFirstTableFilter + 2), 2, SInt16(kFirstTableFilter + 1)},
                          {3, 1, 3}};
    // Each pass appends a fresh table at the end, so every case starts again from three tables.
    for (const Case& c : cases) {
        doc->drawing->toolInput.pickFilter = c.filter;
        const NamedTableRecord* named = ActiveCriteriaTable(doc);
        NamedTableRecord* victim = GetNamedTable(doc, c.deleted);
        // UnlinkNamedTable returns the pick filter adjusted for the removal. The test writes it
        // back, as a caller must. In the second case the filter names the deleted table and falls
        // to 0, meaning every kind.
        doc->drawing->toolInput.pickFilter = UnlinkNamedTable(doc, victim);
        EXPECT_EQ(doc->drawing->toolInput.pickFilter, c.after);
        // A filter below kFirstTableFilter names no table, so only its returned value is checked.
        if (c.after >= kFirstTableFilter) {
            EXPECT_EQ(ActiveCriteriaTable(doc), named);
        }
        EXPECT_EQ(CountNamedTables(doc), 2);
        AppendNamedTable(doc, NewNamedTableRecord());
    }
}

class RectSelection : public DocumentTest {
  protected:
    // One switch per selectable kind, all on.
    const Boolean all[kSelectKindCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Appends a drawn line at the end of the list on the given layer, which defaults to 1.
    LineRecord* Line(double x1, double y1, double x2, double y2, SInt16 layer = 1) {
        SeekLastLine(doc);
        LineRecord* l = AppendLineAtCursor(doc, x1, y1, x2, y2, false);
        l->drawn = 1;
        l->layer = layer;
        return l;
    }
    // Appends a drawn arc at the end of the list, leaving its layer as created.
    ArcRecord* Arc(double cx, double cy, double r, double s, double e) {
        SeekLastArc(doc);
        ArcRecord* a = AppendArcAtCursor(doc, cx, cy, r, s, e, false);
        a->drawn = 1;
        return a;
    }
};

TEST_F(RectSelection, TakesWhatLiesWhollyInsideAndCanBeSelected) {
    LineRecord* inside = Line(1, 1, 9, 9);
    LineRecord* across = Line(5, 5, 15, 5);
    LineRecord* hidden = Line(2, 2, 3, 3, 4);
    LineRecord* locked = Line(2, 3, 3, 4);
    locked->flags |= kElementNotSelectable;
    ArcRecord* quarter = Arc(0, 0, 8, 0, 90); // its circle reaches out of the box, its run does not
    ArcRecord* circle = Arc(0, 0, 8, 0, 360);
    // Hiding layer 4 is what keeps the line on that layer out of the selection.
    SetLayerVisible(doc->layerVisible, 4, false);

    EXPECT_TRUE(SelectInRectWithCriteria(doc, 10, 10, 0, 0, all)); // corners in any order
    EXPECT_TRUE(inside->selected);
    EXPECT_FALSE(across->selected);
    EXPECT_FALSE(hidden->selected);
    EXPECT_FALSE(locked->selected);
    EXPECT_TRUE(quarter->selected);
    // The full circle's extent, from -8 to 8, leaves the box, so it is not wholly inside.
    EXPECT_FALSE(circle->selected);

    // Nothing new to select: false, and what was selected stays.
    EXPECT_FALSE(SelectInRectWithCriteria(doc, 0, 0, 10, 10, all));
    EXPECT_TRUE(inside->selected);
    // A NaN corner matches nothing, so the call reports that nothing new was selected.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(SelectInRectWithCriteria(doc, nan, 0, 100, 100, all));
}

// The kind switches filter first. With only arcs on, both lines stay unselected although they lie
// inside the box.
TEST_F(RectSelection, KindSwitchesAndTheActiveTableChoose) {
    LineRecord* l1 = Line(1, 1, 2, 2, 1);
    LineRecord* l3 = Line(3, 3, 4, 4, 3);
    ArcRecord* arc = Arc(5, 5, 1, 0, 360);
    Boolean arcsOnly[kSelectKindCount] = {};
    arcsOnly[kSelectArcs] = 1;
    EXPECT_TRUE(SelectInRectWithCriteria(doc, 0, 0, 10, 10, arcsOnly));
    EXPECT_TRUE(arc->selected);
    EXPECT_FALSE(l1->selected || l3->selected);

    // A second table whose one row admits layers 2 to 3; the pick filter makes it active.
    auto* first = new NamedTableRecord{};
    // The first table is empty. The second has one layer row, so l1 on layer 1 is refused and l3
    // on layer 3 is taken.
    auto* second = new NamedTableRecord{};
    first->next = second;
    second->rowCount = 1;
    second->rows[0].criterion = kCriterionLayer;
    SetCondition(second->rows[0].condition, "2-3");
    // The table list is set directly on the drawing, bypassing AppendNamedTable.
    doc->drawing->criteriaTables = first;
    doc->drawing->toolInput.pickFilter = 10;
    EXPECT_EQ(ActiveCriteriaTable(doc), second);
    EXPECT_TRUE(SelectInRectWithCriteria(doc, 0, 0, 10, 10, all));
    EXPECT_FALSE(l1->selected);
    EXPECT_TRUE(l3->selected);
    // A filter of 0 means no criteria table is active.
    doc->drawing->toolInput.pickFilter = 0;
    EXPECT_EQ(ActiveCriteriaTable(doc), nullptr);
    // The list is detached before the records are deleted, so the drawing never points at freed
    // tables.
    doc->drawing->criteriaTables = nullptr;
    delete second;
    delete first;
}

} // namespace
