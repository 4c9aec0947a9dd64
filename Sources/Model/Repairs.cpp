// Drawing repairs, each one undo step over the drawing's own elements.
#include "Model/Repairs.h"

#include "Model/ElementLists.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Platform/MemoryManager.h"
#include "Platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

constexpr Float64 kLargestCoordinate = 1e30;

// One undo step, opened at the first change: a repair that finds nothing leaves no empty step.
class RepairStep {
  public:
    // The step is opened lazily by Open and closed here only if it was opened, so a repair that
    // changes nothing ends no undo step; copying is deleted so two objects can never both end the
    // same step.
    explicit RepairStep(DocWindowRecord* doc) : doc_(doc) {}
    ~RepairStep() {
        if (open_) EndUndoStep(doc_);
    }
    RepairStep(const RepairStep&) = delete;
    RepairStep& operator=(const RepairStep&) = delete;
    void Open() {
        if (!open_) BeginUndoStep(doc_);
        open_ = true;
    }

  private:
    DocWindowRecord* doc_;
    // Set by the first Open; later calls to Open do not begin a second step.
    bool open_ = false;
};

// Visits every real of an element that places or sizes it.
template <typename F> void VisitReals(LineRecord* e, F f) {
    // Each real is handed to the visitor by reference, so the same walk counts invalid values in
    // one pass and overwrites them in the next.
    for (Float64* v : {&e->x1, &e->y1, &e->x2, &e->y2})
        f(*v);
}
template <typename F> void VisitReals(ArcRecord* e, F f) {
    for (Float64* v : {&e->cx, &e->cy, &e->radius, &e->startAngle, &e->endAngle})
        f(*v);
}
template <typename F> void VisitReals(TextRecord* e, F f) {
    for (Float64* v : {&e->x, &e->y, &e->x2, &e->y2, &e->angle, &e->slant, &e->textHeight, &e->lineSpacing,
                       &e->frameDistance})
        f(*v);
    for (Float64& v : e->corners)
        f(v);
}
template <typename F> void VisitReals(DimensionRecord* e, F f) {
    for (Float64* v : {&e->x1, &e->y1, &e->x2, &e->y2, &e->auxX, &e->auxY, &e->auxValue, &e->textX, &e->textY,
                       &e->dimLength, &e->textHeight})
        f(*v);
    for (Float64& v : e->frame)
        f(v);
}
template <typename F> void VisitReals(PolylineRecord* e, F f) {
    for (Float64& v : e->params)
        f(v);
    if (e->points == nullptr || e->pointCount <= 0) return;
    // Two reals per point, capped by what the handle really holds: 10 points with a handle of 12
    // doubles visit 12 reals, never 20.
    Size reals = std::min<Size>(Size(e->pointCount) * 2, GetHandleSize(e->points) / Size(sizeof(Float64)));
    auto* p = reinterpret_cast<Float64*>(*e->points);
    for (Size i = 0; i < reals; ++i)
        f(p[i]);
}
template <typename F> void VisitOutline(Handle outline, F f) {
    if (outline == nullptr || GetHandleSize(outline) < kOutlineHeaderSize) return;
    // The stored last index is taken by absolute value; last index 3 means 4 points, so 8 reals,
    // then capped by the bytes that follow the header.
    Size reals = (Size(std::abs(SInt32(OutlineLastIndex(outline)))) + 1) * 2;
    reals = std::min<Size>(reals, (GetHandleSize(outline) - kOutlineHeaderSize) / Size(sizeof(Float64)));
    Float64* p = OutlinePoints(outline);
    for (Size i = 0; i < reals; ++i)
        f(p[i]);
}
template <typename F> void VisitReals(AreaRecord* e, F f) {
    for (Float64* v : {&e->hatchAngle, &e->hatchSpacing, &e->minX, &e->minY, &e->maxX, &e->maxY})
        f(*v);
    VisitOutline(e->outline, f);
    if (e->holes == nullptr || e->lastHoleIndex < 0) return;
    // The hole count is capped by the number of handles the holes block can hold; each hole
    // outline is visited like the outer one.
    Size holes = std::min<Size>(Size(e->lastHoleIndex) + 1, GetHandleSize(e->holes) / Size(sizeof(Handle)));
    auto* handles = reinterpret_cast<Handle*>(*e->holes);
    for (Size i = 0; i < holes; ++i)
        VisitOutline(handles[i], f);
}
template <typename F> void VisitReals(SymbolInstanceRecord* e, F f) {
    for (Float64* v : {&e->x, &e->y, &e->angle, &e->xScale, &e->yScale})
        f(*v);
    for (Float64& v : e->frame)
        f(v);
}

// Repairs one list behind its head; journalled when it is one of the drawing's own lists. Without a
// step it only counts.
template <typename T> SInt32 RepairList(DocWindowRecord* doc, RepairStep* step, T* head, bool journal) {
    SInt32 total = 0;
    // The head is a sentinel whose own reals are never visited; a null head is treated as an empty
    // list.
    for (T* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) {
        SInt32 bad = 0;
        // A counting pass comes first, so an element with no invalid real is neither journalled
        // nor the cause of an opened step.
        VisitReals(e, [&](Float64& v) { bad += IsInvalidCoordinate(v) ? 1 : 0; });
        if (bad == 0) continue;
        total += bad;
        // With no step (counting mode) the totals are summed but nothing is changed.
        if (step == nullptr) continue;
        step->Open();
        // The element's state is recorded before and after the change; with journal false (symbol
        // definitions) it is changed in place only.
        if (journal) RecordUndoElement(doc, e, false);
        VisitReals(e, [](Float64& v) {
            if (IsInvalidCoordinate(v)) v = 0;
        });
        if (journal) RecordUndoElement(doc, e, true);
    }
    return total;
}

// Every list of the drawing and of its symbol definitions, repaired in one step or only counted.
SInt32 RepairEveryList(DocWindowRecord* doc, RepairStep* step) {
    // Counting and repairing share this walk, so CountInvalidCoordinates returns the number a
    // repair of the unchanged drawing would report.
    SInt32 count =
        RepairList(doc, step, doc->lineHead, true) + RepairList(doc, step, doc->arcHead, true) +
        RepairList(doc, step, doc->textHead, true) + RepairList(doc, step, doc->dimensionHead, true) +
        RepairList(doc, step, doc->polylineHead, true) + RepairList(doc, step, doc->areaHead, true) +
        RepairList(doc, step, doc->instanceHead, true);
    // Symbol definitions hold no instance list, so six lists are visited per definition; the
    // definition list also starts behind a sentinel head.
    for (SymbolDefRecord* def = doc->symbolDefHead != nullptr ? doc->symbolDefHead->next : nullptr;
         def != nullptr; def = def->next)
        count +=
            RepairList(doc, step, def->lineHead, false) + RepairList(doc, step, def->arcHead, false) +
            RepairList(doc, step, def->textHead, false) + RepairList(doc, step, def->dimensionHead, false) +
            RepairList(doc, step, def->polylineHead, false) + RepairList(doc, step, def->areaHead, false);
    return count;
}

// The count is turned into text and passed as the alert's parameter string.
void ReportCount(SInt16 message, SInt32 count) {
    Str255 text;
    NumToString(count, text);
    ShowErrorAlert(message, text);
}

template <typename T> SInt32 LockList(DocWindowRecord* doc, RepairStep* step, T* head, Boolean lock) {
    SInt32 changed = 0;
    // Only elements on visible layers are touched; an element whose lock bit already has the
    // wanted value is skipped, so it is neither journalled nor counted.
    for (T* e = head->next; e != nullptr; e = e->next) {
        if (!IsLayerVisible(doc->layerVisible, e->layer)) continue;
        UInt16 flags = UInt16(e->penBlock.penFlags);
        // With lock the dimmed bit is set, otherwise cleared; other flag bits are kept as they
        // were.
        UInt16 wanted = lock ? UInt16(flags | kPenFlagDimmed) : UInt16(flags & ~kPenFlagDimmed);
        if (wanted == flags) continue;
        step->Open();
        RecordUndoElement(doc, e, false);
        e->penBlock.penFlags = SInt16(wanted);
        RecordUndoElement(doc, e, true);
        ++changed;
    }
    return changed;
}

} // namespace

// NaN and both infinities fail isfinite; -1e30 is invalid because its magnitude equals the limit,
// while 9.9e29 is valid.
Boolean IsInvalidCoordinate(Float64 value) {
    return !std::isfinite(value) || std::fabs(value) >= kLargestCoordinate;
}

SInt32 CountInvalidCoordinates(DocWindowRecord* doc) {
    return RepairEveryList(doc, nullptr);
}

SInt32 RepairInvalidCoordinates(DocWindowRecord* doc, Boolean skipConfirmation, Boolean report) {
    const Str255 empty = {0};
    // A declined confirmation returns before any step exists, so the drawing and the undo journal
    // stay as they were.
    if (!skipConfirmation && !AskConfirm(kRepairCoordinatesQuestion, empty, empty)) return 0;
    SInt32 count = 0;
    {
        // The step lives in its own scope so the undo step is ended before the document is marked
        // changed, redrawn or any alert is shown.
        RepairStep step(doc);
        count = RepairEveryList(doc, &step);
    }
    if (count > 0) {
        MarkDocumentChanged(doc);
        RequestRedraw(doc);
    }
    if (report) {
        // Exactly one repair uses its own message with an empty parameter; every other count, 0
        // included, shows the number.
        if (count == 1)
            ShowErrorAlert(kOneInvalidCoordinateMessage, empty);
        else
            ReportCount(kInvalidCoordinatesMessage, count);
    }
    return count;
}

SInt32 SetLockOnVisibleLayers(DocWindowRecord* doc, Boolean lock) {
    SInt32 changed = 0;
    {
        // One step is shared by all six lists, so a lock or unlock of many elements is undone at
        // once.
        RepairStep step(doc);
        changed = LockList(doc, &step, doc->lineHead, lock) + LockList(doc, &step, doc->arcHead, lock) +
                  LockList(doc, &step, doc->textHead, lock) + LockList(doc, &step, doc->dimensionHead, lock) +
                  LockList(doc, &step, doc->polylineHead, lock) + LockList(doc, &step, doc->areaHead, lock);
    }
    if (changed > 0) {
        MarkDocumentChanged(doc);
        RequestRedraw(doc);
    }
    return changed;
}

SInt32 RemoveDuplicateLines(DocWindowRecord* doc, Boolean report) {
    // Compared by their bits: equal lines are equal bit for bit, and a damaged value orders too.
    using Key = std::tuple<SInt16, UInt64, UInt64, UInt64, UInt64>;
    // The bits are copied with memcpy, so every value, NaN included, gets an exact and ordered
    // key.
    auto bits = [](Float64 v) {
        UInt64 b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // The first line seen for a key is kept; only later lines with the same key are removed.
    std::map<Key, bool> seen;
    SInt32 removed = 0;
    {
        RepairStep step(doc);
        for (LineRecord* e = doc->lineHead->next; e != nullptr;) {
            // The next link is read before RemoveLine is called, since the current line is taken
            // out of the list.
            LineRecord* next = e->next;
            // Stored lines are ordered, but one read from an old file may not be: either way round counts.
            Key forward{e->layer, bits(e->x1), bits(e->y1), bits(e->x2), bits(e->y2)},
                backward{e->layer, bits(e->x2), bits(e->y2), bits(e->x1), bits(e->y1)};
            // The smaller of the two orders is used, so (1,2)-(3,4) and (3,4)-(1,2) on one layer
            // share a key; 0.0 and -0.0 differ in their bits and so give different keys.
            Key key = backward < forward ? backward : forward;
            // emplace leaves the map unchanged and returns false in second when the key is already
            // present.
            if (!seen.emplace(key, true).second) {
                step.Open();
                RemoveLine(doc, e);
                ++removed;
            }
            e = next;
        }
    }
    if (removed > 0) {
        MarkDocumentChanged(doc);
        RequestRedraw(doc);
    }
    // With report the count is shown even when no line was removed.
    if (report) ReportCount(kDuplicateLinesMessage, removed);
    return removed;
}

SInt32 CountFramedTexts(DocWindowRecord* doc, Boolean report) {
    SInt32 count = 0;
    // The texts are only counted; the drawing and the undo journal are left unchanged.
    for (TextRecord* e = doc->textHead->next; e != nullptr; e = e->next)
        count += IsFramedTextBox(e) ? 1 : 0;
    if (report) ReportCount(kFramedTextCountMessage, count);
    return count;
}
