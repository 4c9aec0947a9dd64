// Selection by criteria. The rectangle selection walks each enabled list once; an element counts as
// inside only when every point that bounds it does.
#include "Model/SelectionCriteria.h"

#include "Model/Selection.h"
#include "Other/Alerts.h"
#include "Platform/MemoryManager.h"
#include "Other/ToolListText.h"
#include "Other/MathPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// hasLineType is false for kinds without a line type, so a line type row passes over them instead
// of testing a value.
struct Attributes {
    SInt16 layer, pen, key;
    bool hasLineType;
    SInt16 lineType;
};

// An element passes only if every readable row admits it; a row with an unknown criterion, or with
// line type on an element that has none, is passed over.
bool Admits(const DocWindowRecord* doc, const Attributes& a) {
    const NamedTableRecord* t = ActiveCriteriaTable(doc);
    if (t == nullptr) return true;
    // The row count is clamped to 0..kNamedTableMaxRows, so a negative or oversized count reads no
    // row outside the table.
    const int rows = std::clamp<int>(t->rowCount, 0, kNamedTableMaxRows);
    for (int i = 0; i < rows; ++i) {
        const NamedTableRow& row = t->rows[i];
        Float64 value;
        switch (row.criterion) {
        case kCriterionLayer:
            value = a.layer;
            break;
        case kCriterionPen:
            value = a.pen;
            break;
        case kCriterionLineType:
            if (!a.hasLineType) continue;
            value = a.lineType;
            break;
        case kCriterionKey:
            value = a.key;
            break;
        default:
            continue;
        }
        if (!ConditionAdmits(row.condition, value)) return false;
    }
    return true;
}

// Reads a number at text[i] (an optional sign, digits, a decimal point); false when there is none.
bool ReadNumber(const unsigned char* text, int length, int& i, Float64& out) {
    // The number's characters are copied into a terminated buffer for strtod; n stops at 62, so
    // with the terminator the buffer never fills.
    int start = i;
    char buffer[64];
    int n = 0;
    if (i < length && (text[i] == '-' || text[i] == '+')) buffer[n++] = char(text[i++]);
    // Every digit and point is gathered, so "1.2.3" moves i past all five characters while strtod
    // yields 1.2.
    while (i < length && n < 62 && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        buffer[n++] = char(text[i++]);
    buffer[n] = 0;
    char* end = nullptr;
    out = std::strtod(buffer, &end);
    // A lone sign or point gives no number: i is set back to where it started so the caller can
    // pass over that character.
    if (end == buffer || !std::isfinite(out)) {
        i = start;
        return false;
    }
    return true;
}

struct Box {
    Float64 minX, minY, maxX, maxY;
    // Bounds are inclusive; a NaN coordinate fails every comparison, so it is never held.
    bool Holds(Float64 x, Float64 y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
    // The points are x,y pairs: point i is xy[2i], xy[2i+1].
    bool HoldsAll(const Float64* xy, int points) const {
        for (int i = 0; i < points; ++i)
            if (!Holds(xy[2 * i], xy[2 * i + 1])) return false;
        return true;
    }
};

// Not drawn or on a hidden layer means never shown; an unselectable flag hides the element unless
// selectHidden is set.
bool Shown(const DocWindowRecord* doc, Boolean drawn, SInt16 layer, UInt16 flags) {
    if (!drawn || !IsLayerVisible(doc->layerVisible, layer)) return false;
    return (flags & kElementNotSelectable) == 0 || doc->drawing->toolInput.selectHidden;
}

// Already selected elements are skipped, so the result reports only newly selected ones; the
// criteria table is consulted last, after the cheaper tests.
template <typename Record, typename Inside, typename Match>
bool SelectList(DocWindowRecord* doc, Record* head, Inside inside, Match match,
                UInt16 (*flagsOf)(const Record*)) {
    bool any = false;
    for (Record* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) {
        if (e->selected || !Shown(doc, e->drawn, e->layer, flagsOf(e)) || !inside(e) || !match(doc, e))
            continue;
        SetSelectedFlag(doc->drawing, &e->selected, 1);
        any = true;
    }
    return any;
}

template <typename Record> UInt16 NoFlags(const Record*) {
    return 0;
}
// A locked element (bit 15 of its pen flag word) is left out as an unselectable one is.
template <typename Record> UInt16 LockFlag(const Record* e) {
    return UInt16(e->penBlock.penFlags) & kPenFlagDimmed;
}
template <typename Record> UInt16 OwnFlags(const Record* e) {
    // The element's own flags and its lock bit are combined into one word that Shown tests against
    // kElementNotSelectable.
    return e->flags | LockFlag(e);
}

// These kinds keep their frame in the first points rather than a path.
bool FrameKind(const PolylineRecord* p) {
    return p->kind == kPolylinePicture || p->kind == kPolylineEllipse || p->kind == kPolylineRoundedRect;
}

bool PolylineInside(const Box& box, const PolylineRecord* p) {
    if (p->points == nullptr) return false;
    // room is how many x,y pairs the handle holds; a negative pointCount counts as 0.
    const Size room = GetHandleSize(p->points) / Size(2 * sizeof(Float64));
    int count = int(std::min<Size>(room, Size(std::max<SInt16>(p->pointCount, 0))));
    // A frame kind is tested by at most its first 2 points (picture) or 4 (ellipse, rounded
    // rectangle); 10 stored points of an ellipse in a handle of 6 give 4.
    if (FrameKind(p)) count = std::min(count, p->kind == kPolylinePicture ? 2 : 4);
    // A polyline without a point is never inside.
    return count > 0 && box.HoldsAll(reinterpret_cast<const Float64*>(*p->points), count);
}

} // namespace

const NamedTableRecord* ActiveCriteriaTable(const DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return nullptr;
    // Filter 9 names the first table and 11 the third; a filter below 9 gives null, and one past
    // the list's end runs off it and also gives null.
    int n = doc->drawing->toolInput.pickFilter - kFirstTableFilter;
    if (n < 0) return nullptr;
    const NamedTableRecord* t = doc->drawing->criteriaTables;
    while (t != nullptr && n-- > 0)
        t = t->next;
    return t;
}

Boolean ConditionAdmits(ConstStr255Param condition, Float64 value) {
    // The condition is a Pascal string: byte 0 holds the length and the text starts at byte 1.
    const unsigned char* text = condition + 1;
    const int length = condition[0];
    bool any = false;
    int i = 0;
    while (i < length) {
        if (text[i] == ' ' || text[i] == ',' || text[i] == ';') {
            ++i;
            continue;
        }
        Float64 low, high;
        if (!ReadNumber(text, length, i, low)) {
            ++i; // a character that belongs to no number is passed over
            continue;
        }
        // A single number is a range of one value.
        high = low;
        while (i < length && text[i] == ' ')
            ++i;
        if (i < length && text[i] == '-') {
            ++i;
            while (i < length && text[i] == ' ')
                ++i;
            // A dash with no number after it leaves a one-value range, so "3-" admits only 3.
            if (!ReadNumber(text, length, i, high)) high = low;
        }
        any = true;
        // Reversed ranges count too: "4-1" admits 2. For "1-4, 7", value 5 fails both entries, so
        // the loop ends with any true and false is returned.
        if (value >= std::min(low, high) && value <= std::max(low, high)) return true;
    }
    // Only when no number at all was read, as in an empty condition or one of letters only, is
    // every value admitted.
    return !any;
}

// Stricter than ConditionAdmits: a stray character, a number with two points or a dash without a
// number makes the condition unreadable.
Boolean ConditionReadable(ConstStr255Param condition) {
    const unsigned char* text = condition + 1;
    const int length = condition[0];
    int i = 0;
    while (i < length) {
        if (text[i] == ' ' || text[i] == ',' || text[i] == ';') {
            ++i;
            continue;
        }
        // A number read whole: "1.2.3" would be read as 1.2.
        auto whole = [&](Float64& out) {
            const int start = i;
            if (!ReadNumber(text, length, i, out)) return false;
            return std::count(text + start, text + i, '.') <= 1;
        };
        Float64 low, high;
        if (!whole(low)) return false;
        while (i < length && text[i] == ' ')
            ++i;
        if (i < length && text[i] == '-') {
            ++i;
            while (i < length && text[i] == ' ')
                ++i;
            if (!whole(high)) return false;
        }
        // After a number or range only a separator may follow: "3x" is unreadable, "3 x" fails on
        // the x in the next round.
        if (i < length && text[i] != ' ' && text[i] != ',' && text[i] != ';') return false;
    }
    return true;
}

NamedTableRecord* GetNamedTable(DocWindowRecord* doc, SInt16 n) {
    // n counts from 1; --n before each step means n = 1 returns the first table itself.
    if (doc == nullptr || doc->drawing == nullptr || n < 1) return nullptr;
    NamedTableRecord* t = doc->drawing->criteriaTables;
    while (t != nullptr && --n > 0)
        t = t->next;
    return t;
}

SInt16 CountNamedTables(const DocWindowRecord* doc) {
    SInt16 n = 0;
    if (doc != nullptr && doc->drawing != nullptr)
        for (const NamedTableRecord* t = doc->drawing->criteriaTables; t != nullptr; t = t->next)
            ++n;
    return n;
}

void AppendNamedTable(DocWindowRecord* doc, NamedTableRecord* table) {
    // Appending at the end keeps the filter numbers of the existing tables unchanged; doc->drawing
    // must not be null.
    NamedTableRecord** slot = &doc->drawing->criteriaTables;
    while (*slot != nullptr)
        slot = &(*slot)->next;
    table->next = nullptr;
    *slot = table;
}

SInt16 UnlinkNamedTable(DocWindowRecord* doc, NamedTableRecord* table) {
    // The pick filter itself is not changed here; the caller gets the new value to set.
    SInt16 filter = doc->drawing->toolInput.pickFilter;
    SInt16 index = 0;
    // index is the table's position from 0, so its filter is kFirstTableFilter + index.
    for (NamedTableRecord** slot = &doc->drawing->criteriaTables; *slot != nullptr;
         slot = &(*slot)->next, ++index) {
        if (*slot != table) continue;
        *slot = table->next;
        DisposeNamedTableRecord(&table);
        // The filter keeps naming the table it named; the deleted table's filter picks every kind.
        if (filter == kFirstTableFilter + index)
            filter = 0;
        else if (filter > kFirstTableFilter + index)
            --filter;
        return filter;
    }
    // A table not found in the list is neither unlinked nor freed, and the filter comes back
    // unchanged.
    return filter;
}

Boolean MatchLineCriteria(const DocWindowRecord* doc, const LineRecord* e) {
    // The key criterion is tested against the element's group field.
    return Admits(doc, {e->layer, e->pen, e->group, true, e->lineType});
}
Boolean MatchArcCriteria(const DocWindowRecord* doc, const ArcRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, true, e->lineType});
}
Boolean MatchTextCriteria(const DocWindowRecord* doc, const TextRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, false, 0});
}
Boolean MatchDimensionCriteria(const DocWindowRecord* doc, const DimensionRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, false, 0});
}
Boolean MatchPolylineCriteria(const DocWindowRecord* doc, const PolylineRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, true, e->lineType});
}
Boolean MatchInstanceCriteria(const DocWindowRecord* doc, const SymbolInstanceRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, false, 0});
}
Boolean MatchAreaCriteria(const DocWindowRecord* doc, const AreaRecord* e) {
    return Admits(doc, {e->layer, e->pen, e->group, false, 0});
}

Boolean SelectInRectWithCriteria(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                                 const Boolean kinds[kSelectKindCount]) {
    if (doc == nullptr || doc->drawing == nullptr || kinds == nullptr) return false;
    // The corners are sorted into minimum and maximum, so any two opposite corners give the same
    // box.
    const Box box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    // A rectangle with a corner that is not a number holds nothing.
    if (!(box.minX <= box.maxX) || !(box.minY <= box.maxY)) return false;
    bool any = false;
    if (kinds[kSelectLines])
        any |= SelectList(
            doc, doc->lineHead,
            [&](const LineRecord* e) { return box.Holds(e->x1, e->y1) && box.Holds(e->x2, e->y2); },
            MatchLineCriteria, OwnFlags<LineRecord>);
    if (kinds[kSelectArcs])
        any |= SelectList(
            doc, doc->arcHead,
            [&](const ArcRecord* e) {
                Float64 b[4];
                // ArcExtentBox fills b with two opposite corners of the arc's extent, and both
                // must lie in the box.
                ArcExtentBox(e->cx, e->cy, e->radius, e->startAngle, e->endAngle, b);
                return box.Holds(b[0], b[1]) && box.Holds(b[2], b[3]);
            },
            MatchArcCriteria, LockFlag<ArcRecord>);
    if (kinds[kSelectTexts])
        any |= SelectList(
            doc, doc->textHead,
            [&](const TextRecord* e) { return box.Holds(e->x, e->y) && box.HoldsAll(e->corners, 4); },
            MatchTextCriteria, LockFlag<TextRecord>);
    if (kinds[kSelectDimensions])
        any |= SelectList(
            doc, doc->dimensionHead,
            [&](const DimensionRecord* e) {
                // A dimension needs both measured points, its text point and the three points of
                // its frame inside.
                return box.Holds(e->x1, e->y1) && box.Holds(e->x2, e->y2) && box.Holds(e->textX, e->textY) &&
                       box.HoldsAll(e->frame, 3);
            },
            MatchDimensionCriteria, OwnFlags<DimensionRecord>);
    if (kinds[kSelectPointPolylines] || kinds[kSelectFramePolylines])
        any |= SelectList(
            doc, doc->polylineHead,
            [&](const PolylineRecord* e) {
                // The polyline list is walked if either switch is on; the switch matching the
                // element's kind then decides for each element.
                const bool wanted =
                    FrameKind(e) ? kinds[kSelectFramePolylines] : kinds[kSelectPointPolylines];
                return wanted && PolylineInside(box, e);
            },
            MatchPolylineCriteria, OwnFlags<PolylineRecord>);
    if (kinds[kSelectAreas])
        any |= SelectList(
            doc, doc->areaHead,
            [&](const AreaRecord* e) { return box.Holds(e->minX, e->minY) && box.Holds(e->maxX, e->maxY); },
            MatchAreaCriteria, LockFlag<AreaRecord>);
    if (kinds[kSelectInstances])
        any |= SelectList(
            doc, doc->instanceHead,
            [&](const SymbolInstanceRecord* e) {
                // The frame holds corner offsets from the placement point, so each corner is x
                // plus offset, y plus offset.
                for (int i = 0; i < 4; ++i)
                    if (!box.Holds(e->x + e->frame[2 * i], e->y + e->frame[2 * i + 1])) return false;
                return true;
            },
            MatchInstanceCriteria, NoFlags<SymbolInstanceRecord>);
    // A redraw is requested only when something new was selected.
    if (any) RequestRedraw(doc);
    return any;
}

namespace {

template <typename Record>
bool SelectEveryVisible(DocWindowRecord* doc, Record* head, UInt16 (*flagsOf)(const Record*)) {
    bool any = false;
    // Unlike the rectangle selection, the drawn flag, the criteria table and any position are not
    // considered here.
    const bool hiddenToo = doc->drawing->toolInput.selectHidden;
    for (Record* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) {
        if (e->selected || !IsLayerVisible(doc->layerVisible, e->layer)) continue;
        if ((flagsOf(e) & kElementNotSelectable) != 0 && !hiddenToo) continue;
        SetSelectedFlag(doc->drawing, &e->selected, 1);
        any = true;
    }
    return any;
}

} // namespace

Boolean SelectAllOfKind(DocWindowRecord* doc, std::string_view kindName, Boolean highlight) {
    if (doc == nullptr || doc->drawing == nullptr) return false;
    Float64 found = 0;
    // A name that matches no item, or an item past the all-kinds item, shows the alert and selects
    // nothing.
    if (!FindListItemInText(kindName, kKindNameList, &found) || found > kAllKindsItem) {
        ShowAlert(kUnknownKindAlert);
        return false;
    }
    const int item = int(found);
    // Item 8 enables every kind; otherwise only the list whose item number matches is walked.
    auto wanted = [item](int kindItem) { return item == kAllKindsItem || item == kindItem; };
    bool any = false;
    if (wanted(1)) any |= SelectEveryVisible(doc, doc->polylineHead, OwnFlags<PolylineRecord>);
    if (wanted(2)) any |= SelectEveryVisible(doc, doc->lineHead, OwnFlags<LineRecord>);
    if (wanted(3)) any |= SelectEveryVisible(doc, doc->arcHead, NoFlags<ArcRecord>);
    if (wanted(4)) any |= SelectEveryVisible(doc, doc->textHead, NoFlags<TextRecord>);
    if (wanted(5)) any |= SelectEveryVisible(doc, doc->dimensionHead, OwnFlags<DimensionRecord>);
    if (wanted(6)) any |= SelectEveryVisible(doc, doc->areaHead, NoFlags<AreaRecord>);
    if (wanted(7)) any |= SelectEveryVisible(doc, doc->instanceHead, NoFlags<SymbolInstanceRecord>);
    // Without highlight the new selection is only set, with no redraw requested.
    if (any && highlight) RequestRedraw(doc);
    return any;
}
