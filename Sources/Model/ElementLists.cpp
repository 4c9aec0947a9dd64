// Element lists: one mechanism for every kind, over the kind's head, cursor and record functions.
#include "Model/ElementLists.h"

#include "Model/DocumentHooks.h"
#include "Model/SpatialIndex.h"
#include "Model/DrawingUnits.h"
#include "Model/ToolStateRecord.h"
#include "Model/UndoJournal.h"

#include <cmath>

namespace {

// What the list mechanism needs to know of a kind.
template <typename T> struct Kind;

// Each specialization maps one element kind onto its list head, its insertion cursor, its cached
// tail, its undo recorder and its disposer. Head, Cursor and Tail return references, so the
// generic code below writes through them into the document. All seven blocks share one shape, so a
// further kind needs one more block like them.
template <> struct Kind<LineRecord> {
    static constexpr SInt16 kind = kLineElement;
    static LineRecord*& Head(DocWindowRecord* doc) { return doc->lineHead; }
    static LineRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.lineCursor; }
    // Record passes false to the undo recorder and is used only for elements about to be freed;
    // the append paths call the same recorders directly with true.
    static void Record(DocWindowRecord* doc, LineRecord* e) { RecordUndoLine(doc, e, false); }
    static LineRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.line; }
    static void Free(LineRecord** slot) { DisposeLineRecord(slot); }
};
template <> struct Kind<ArcRecord> {
    static constexpr SInt16 kind = kArcElement;
    static ArcRecord*& Head(DocWindowRecord* doc) { return doc->arcHead; }
    static ArcRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.arcCursor; }
    static void Record(DocWindowRecord* doc, ArcRecord* e) { RecordUndoArc(doc, e, false); }
    static ArcRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.arc; }
    static void Free(ArcRecord** slot) { DisposeArcRecord(slot); }
};
template <> struct Kind<TextRecord> {
    static constexpr SInt16 kind = kTextElement;
    static TextRecord*& Head(DocWindowRecord* doc) { return doc->textHead; }
    static TextRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.textCursor; }
    static void Record(DocWindowRecord* doc, TextRecord* e) { RecordUndoText(doc, e, false); }
    static TextRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.text; }
    static void Free(TextRecord** slot) { DisposeTextRecord(slot); }
};
template <> struct Kind<DimensionRecord> {
    static constexpr SInt16 kind = kDimensionElement;
    static DimensionRecord*& Head(DocWindowRecord* doc) { return doc->dimensionHead; }
    static DimensionRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.dimensionCursor; }
    static void Record(DocWindowRecord* doc, DimensionRecord* e) { RecordUndoDimension(doc, e, false); }
    static DimensionRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.dimension; }
    static void Free(DimensionRecord** slot) { DisposeDimensionRecord(slot); }
};
template <> struct Kind<PolylineRecord> {
    static constexpr SInt16 kind = kPolylineElement;
    static PolylineRecord*& Head(DocWindowRecord* doc) { return doc->polylineHead; }
    static PolylineRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.polylineCursor; }
    static void Record(DocWindowRecord* doc, PolylineRecord* e) { RecordUndoPolyline(doc, e, false); }
    static PolylineRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.polyline; }
    static void Free(PolylineRecord** slot) { DisposePolylineRecord(slot); }
};
template <> struct Kind<SymbolInstanceRecord> {
    static constexpr SInt16 kind = kSymbolInstanceElement;
    static SymbolInstanceRecord*& Head(DocWindowRecord* doc) { return doc->instanceHead; }
    static SymbolInstanceRecord*& Cursor(DocWindowRecord* doc) {
        return doc->drawing->cursors.instanceCursor;
    }
    static void Record(DocWindowRecord* doc, SymbolInstanceRecord* e) {
        RecordUndoSymbolInstance(doc, e, false);
    }
    static SymbolInstanceRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.instance; }
    static void Free(SymbolInstanceRecord** slot) { DisposeSymbolInstanceRecord(slot); }
};
template <> struct Kind<AreaRecord> {
    static constexpr SInt16 kind = kAreaElement;
    static AreaRecord*& Head(DocWindowRecord* doc) { return doc->areaHead; }
    static AreaRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.areaCursor; }
    static void Record(DocWindowRecord* doc, AreaRecord* e) { RecordUndoArea(doc, e, false); }
    static AreaRecord*& Tail(DocWindowRecord* doc) { return doc->drawing->tails.area; }
    static void Free(AreaRecord** slot) { DisposeAreaRecord(slot); }
};

// Walks from head to the node whose next is null. It returns head itself when the list holds only
// its head, and nullptr for a null head. Each call costs one pass over the whole list.
template <typename T> T* LastOf(T* head) {
    T* last = head;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// While a bulk import appends, the walk starts at the last tail seen: every element between it and
// the true tail was appended since, so each element is passed once over the whole run.
template <typename T> T* TailOf(DocWindowRecord* doc) {
    T* head = Kind<T>::Head(doc);
    // Outside a ScopedListAppends run, or with no head, the tail is found by a full walk and
    // nothing is cached.
    if (head == nullptr || !doc->drawing->tails.active) return LastOf(head);
    T*& tail = Kind<T>::Tail(doc);
    // The first lookup in a run, or the first after ForgetListTails, starts from the head. Because
    // tail is a reference into the document, advancing it here stores the position for the next
    // call. Example: with head→A→B cached at B, appending C moves the cache B→C, and the next call
    // starts at C.
    if (tail == nullptr) tail = head;
    while (tail->next != nullptr)
        tail = tail->next;
    return tail;
}

// Puts the kind's insertion cursor on the last element, so the next AppendAtCursor adds at the
// very end.
template <typename T> void SeekLast(DocWindowRecord* doc) {
    Kind<T>::Cursor(doc) = TailOf<T>(doc);
}

// Frees one element without unlinking it, so it must already be out of its list, or the list must
// be discarded. Free receives the address of the local copy, so whatever the disposer does to that
// slot leaves the caller's pointer unchanged.
template <typename T> void DisposeElement(DocWindowRecord* doc, T* element, Boolean recordUndo) {
    if (element == nullptr) return;
    // The undo entry is taken while the element is still intact.
    if (recordUndo) Kind<T>::Record(doc, element);
    Kind<T>::Free(&element);
}

// The walk stops at the tail, so an element that is not in the list is never passed.
template <typename T> T* PredecessorOf(T* head, const T* element) {
    // A null head gives nullptr. So does head itself, since the walk starts at head and only
    // compares next links.
    for (T* e = head; e != nullptr; e = e->next)
        if (e->next == element) return e;
    return nullptr;
}

// Unlinks an element and frees it with an undo entry. Null, the head node and elements not found
// in the list are ignored, so the head stays as the list's permanent first node.
template <typename T> void Remove(DocWindowRecord* doc, T* element) {
    T* head = Kind<T>::Head(doc);
    if (element == nullptr || element == head) return;
    T* before = PredecessorOf(head, element);
    if (before == nullptr) return;
    // The spatial index is told before unlinking, while the element is still whole, and told again
    // after it is freed.
    SpatialIndexRemoving(doc, Kind<T>::kind, element);
    // The cached tail could be the element being freed; clearing it makes the next TailOf walk
    // from the head.
    ForgetListTails(doc);
    before->next = element->next;
    // A cursor left on the freed element would be appended after. Moving it to the predecessor
    // keeps the next append at the same place.
    if (Kind<T>::Cursor(doc) == element) Kind<T>::Cursor(doc) = before;
    DisposeElement(doc, element, true);
    SpatialIndexRemoved(doc, Kind<T>::kind);
}

// Returns early for null, for the head, or for an element that is already last.
template <typename T> void MoveToEnd(DocWindowRecord* doc, T* element) {
    T* head = Kind<T>::Head(doc);
    if (element == nullptr || element == head || element->next == nullptr) return;
    T* before = PredecessorOf(head, element);
    // The cursor is set before the membership check. An element not in the list therefore leaves
    // the cursor null, and the next append goes to the tail.
    Kind<T>::Cursor(doc) = before;
    if (before == nullptr) return;
    SpatialIndexStale(doc);
    ForgetListTails(doc);
    // After unlinking, LastOf from head no longer reaches the element, so last is the old final
    // element and never the element itself.
    before->next = element->next;
    T* last = LastOf(head);
    last->next = element;
    element->next = nullptr;
    // The cursor ends on the old last element, just before the moved one. Example: moving A in
    // head→A→B→C gives head→B→C→A with the cursor on C.
    Kind<T>::Cursor(doc) = last;
}

// Frees every element after the head but keeps the head, leaving an empty list of one node.
template <typename T> void DisposeList(T* head) {
    if (head == nullptr) return;
    T* e = head->next;
    // Detaching first means the head never points at freed nodes, even partway through the loop.
    head->next = nullptr;
    while (e != nullptr) {
        T* next = e->next;
        Kind<T>::Free(&e);
        e = next;
    }
}

// Links a new element after the cursor (or at the tail), keeping what followed the cursor.
template <typename T, typename Make> T* AppendAtCursor(DocWindowRecord* doc, Make make) {
    // cursor is a reference, so assigning to it moves the document's cursor.
    T*& cursor = Kind<T>::Cursor(doc);
    // With no cursor, the element goes at the tail.
    if (cursor == nullptr) cursor = TailOf<T>(doc);
    T* successor = cursor->next;
    // make writes the new record straight into cursor->next. On failure that link holds nullptr,
    // so the saved successor must be put back.
    T* element = make(&cursor->next);
    if (element == nullptr) {
        cursor->next = successor;
        return nullptr;
    }
    element->next = successor;
    // Advancing the cursor to the new element makes consecutive appends come out in call order.
    cursor = element;
    // Only an append at the true end is added to the spatial index one element at a time; an
    // insertion in mid-list marks the whole index stale. Example: head→A→B with the cursor on A
    // puts N between A and B and marks the index stale. A null cursor puts N after B and adds it
    // incrementally.
    if (successor == nullptr)
        SpatialIndexAppended(doc, Kind<T>::kind, element);
    else
        SpatialIndexStale(doc);
    return element;
}

} // namespace

// Example: a drawing scale of 50 and a unit factor of 10 give 500.
Float64 DefaultScaleFactor(const DocWindowRecord* doc) {
    return doc->settings->drawingScale * UnitToMillimetres(doc);
}

// Pen mode 1 with a pen number from 1 to 8 takes that numbered pen's colour and width and a zero
// pattern. Any other mode or pen number falls back to the current colour, pattern and width.
void SetDefaultPenAttributes(const DocWindowRecord* doc, ElementPenAttributes* pen) {
    const DocSettings* s = doc->settings;
    SInt16 number = s->currentPen;
    if (s->penMode == 1 && number >= 1 && number <= 8) {
        pen->color = s->penColors[number - 1];
        pen->pattern = 0;
        // Widths are stored in hundredths, rounded to nearest: a pen width of 0.35 becomes 35.
        pen->penWidth100 = SInt16(std::lround(s->penWidths[number - 1] * 100.0));
    } else {
        pen->color = s->currentColor;
        pen->pattern = s->currentPattern;
        pen->penWidth100 = s->currentPenWidth100;
    }
}

// Stores the new record into *slot before the null check, so a failed allocation leaves nullptr
// there; AppendAtCursor depends on this to restore the link. The line takes its group, layer, pen,
// line type, scale and pen block from the document settings.
LineRecord* NewDefaultLine(DocWindowRecord* doc, LineRecord** slot) {
    LineRecord* line = *slot = NewLineRecord();
    if (line == nullptr) return nullptr;
    const DocSettings* s = doc->settings;
    line->group = s->currentGroup;
    line->layer = s->currentLayer;
    line->pen = s->currentPen;
    line->lineType = s->currentLineType;
    line->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &line->penBlock);
    // The two open flags are added with OR, so flags already set by NewLineRecord are kept.
    if (s->markNewLines) line->flags |= kLineOpenStart | kLineOpenEnd;
    // A mark kind of zero leaves the flags as they are.
    if (s->startMarkKind != 0) line->flags = SetLineStartMarkKind(line->flags, s->startMarkKind);
    if (s->endMarkKind != 0) line->flags = SetLineEndMarkKind(line->flags, s->endMarkKind);
    return line;
}

// Fills the same settings as NewDefaultLine but does no flag or mark handling.
ArcRecord* NewDefaultArc(DocWindowRecord* doc, ArcRecord** slot) {
    ArcRecord* arc = *slot = NewArcRecord();
    if (arc == nullptr) return nullptr;
    const DocSettings* s = doc->settings;
    arc->group = s->currentGroup;
    arc->layer = s->currentLayer;
    arc->pen = s->currentPen;
    arc->lineType = s->currentLineType;
    arc->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &arc->penBlock);
    return arc;
}

// Unlike lines and arcs, text takes no group, layer, pen number or line type from the settings,
// only the scale factor and the pen block.
TextRecord* NewTextElement(DocWindowRecord* doc, TextRecord** slot) {
    TextRecord* text = *slot = NewTextRecord();
    if (text == nullptr) return nullptr;
    text->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &text->penBlock);
    return text;
}

DimensionRecord* NewDimensionElement(DocWindowRecord* doc, DimensionRecord** slot) {
    DimensionRecord* dimension = *slot = NewDimensionRecord();
    if (dimension == nullptr) return nullptr;
    dimension->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &dimension->penBlock);
    return dimension;
}

PolylineRecord* NewPolylineElement(DocWindowRecord* doc, PolylineRecord** slot) {
    PolylineRecord* polyline = *slot = NewPolylineRecord();
    if (polyline == nullptr) return nullptr;
    polyline->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &polyline->penBlock);
    return polyline;
}

// Instances receive only the scale factor; no pen block is filled.
SymbolInstanceRecord* NewInstanceElement(DocWindowRecord* doc, SymbolInstanceRecord** slot) {
    SymbolInstanceRecord* instance = *slot = NewSymbolInstanceRecord();
    if (instance == nullptr) return nullptr;
    instance->scaleFactor = DefaultScaleFactor(doc);
    return instance;
}

AreaRecord* NewAreaElement(DocWindowRecord* doc, AreaRecord** slot) {
    AreaRecord* area = *slot = NewAreaRecord();
    if (area == nullptr) return nullptr;
    area->scaleFactor = DefaultScaleFactor(doc);
    SetDefaultPenAttributes(doc, &area->penBlock);
    area->lastHoleIndex = -1;
    return area;
}

// Builds a symbol definition with a scale of 1.0 and its own head record for six element kinds,
// every kind except symbol instances.
SymbolDefRecord* NewSymbolDefElement(SymbolDefRecord** slot) {
    SymbolDefRecord* def = *slot = NewSymbolDefRecord();
    if (def == nullptr) return nullptr;
    def->scale = 1.0;
    def->lineHead = NewLineRecord();
    def->arcHead = NewArcRecord();
    def->textHead = NewTextRecord();
    def->dimensionHead = NewDimensionRecord();
    def->polylineHead = NewPolylineRecord();
    def->areaHead = NewAreaRecord();
    // If any head fails to allocate, the partly built definition is freed and the slot is cleared.
    // Passing a null document skips the cursor, tool and symbolsChanged updates.
    if (def->lineHead == nullptr || def->arcHead == nullptr || def->textHead == nullptr ||
        def->dimensionHead == nullptr || def->polylineHead == nullptr || def->areaHead == nullptr) {
        DisposeSymbolDefinition(nullptr, def);
        *slot = nullptr;
        return nullptr;
    }
    return def;
}

// Marks the document changed before the append, so it is marked even when allocation fails. With
// record true, the line-info hook runs and an undo entry is taken with true, after the coordinates
// are set.
LineRecord* AppendLineAtCursor(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                               Boolean record) {
    MarkDocumentChanged(doc);
    LineRecord* line =
        AppendAtCursor<LineRecord>(doc, [doc](LineRecord** slot) { return NewDefaultLine(doc, slot); });
    if (line == nullptr) return nullptr;
    line->x1 = x1, line->y1 = y1, line->x2 = x2, line->y2 = y2;
    // Normalization runs before the undo entry, so the recorded line is already in normalized
    // form.
    NormalizeLineDirection(line);
    if (record) {
        gDocumentHooks.listLineInfo(doc);
        RecordUndoLine(doc, line, true);
    }
    return line;
}

// Follows the same order as AppendLineAtCursor, without a normalization step.
ArcRecord* AppendArcAtCursor(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, Float64 startAngle,
                             Float64 endAngle, Boolean record) {
    MarkDocumentChanged(doc);
    ArcRecord* arc =
        AppendAtCursor<ArcRecord>(doc, [doc](ArcRecord** slot) { return NewDefaultArc(doc, slot); });
    if (arc == nullptr) return nullptr;
    arc->cx = cx, arc->cy = cy, arc->radius = radius, arc->startAngle = startAngle, arc->endAngle = endAngle;
    if (record) {
        gDocumentHooks.listArcInfo(doc);
        RecordUndoArc(doc, arc, true);
    }
    return arc;
}

// Seeking to the last element first makes AddLine always append at the end, wherever the cursor
// was. The new line is drawn only when it was created.
LineRecord* AddLine(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2) {
    SeekLastLine(doc);
    LineRecord* line = AppendLineAtCursor(doc, x1, y1, x2, y2, true);
    if (line != nullptr) gDocumentHooks.drawElement(doc, kLineElement, line);
    return line;
}

ArcRecord* AddArc(DocWindowRecord* doc, Float64 cx, Float64 cy, Float64 radius, Float64 startAngle,
                  Float64 endAngle) {
    SeekLastArc(doc);
    ArcRecord* arc = AppendArcAtCursor(doc, cx, cy, radius, startAngle, endAngle, true);
    if (arc != nullptr) gDocumentHooks.drawElement(doc, kArcElement, arc);
    return arc;
}

void SeekLastLine(DocWindowRecord* doc) {
    SeekLast<LineRecord>(doc);
}
void SeekLastArc(DocWindowRecord* doc) {
    SeekLast<ArcRecord>(doc);
}
void SeekLastInstance(DocWindowRecord* doc) {
    SeekLast<SymbolInstanceRecord>(doc);
}
void SeekLastArea(DocWindowRecord* doc) {
    SeekLast<AreaRecord>(doc);
}
// Symbol definitions have no cached tail, so this always walks the whole list.
void SeekLastSymbolDef(DocWindowRecord* doc) {
    doc->drawing->cursors.symbolDefCursor = LastOf(doc->symbolDefHead);
}
// Unlike the SeekLast functions, these report the tail through out without moving the cursor.
void LastText(DocWindowRecord* doc, TextRecord** out) {
    *out = TailOf<TextRecord>(doc);
}
void LastDimension(DocWindowRecord* doc, DimensionRecord** out) {
    *out = TailOf<DimensionRecord>(doc);
}
void LastPolyline(DocWindowRecord* doc, PolylineRecord** out) {
    *out = TailOf<PolylineRecord>(doc);
}
void LastInstance(DocWindowRecord* doc, SymbolInstanceRecord** out) {
    *out = TailOf<SymbolInstanceRecord>(doc);
}

// Between construction and destruction, TailOf caches each kind's tail, so a run of appends at the
// end costs one pass in total instead of one pass per append. The cache starts empty.
ScopedListAppends::ScopedListAppends(DocWindowRecord* doc) : doc_(doc) {
    doc_->drawing->tails = ListTails{};
    doc_->drawing->tails.active = true;
}
// Clearing the whole record, active flag included, ends caching.
ScopedListAppends::~ScopedListAppends() {
    doc_->drawing->tails = ListTails{};
}
// Drops the cached tails but keeps the active flag, so a run stays active and the next TailOf
// restarts from the head. A null document or drawing is ignored.
void ForgetListTails(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    Boolean active = doc->drawing->tails.active;
    doc->drawing->tails = ListTails{};
    doc->drawing->tails.active = active;
}

// These free one element without unlinking it; the caller chooses whether an undo entry is taken.
void DisposeLineElement(DocWindowRecord* doc, LineRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposeArcElement(DocWindowRecord* doc, ArcRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposeTextElement(DocWindowRecord* doc, TextRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposeDimensionElement(DocWindowRecord* doc, DimensionRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposeInstanceElement(DocWindowRecord* doc, SymbolInstanceRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposePolylineElement(DocWindowRecord* doc, PolylineRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}
void DisposeAreaElement(DocWindowRecord* doc, AreaRecord* e, Boolean recordUndo) {
    DisposeElement(doc, e, recordUndo);
}

// These unlink an element and free it with an undo entry, ignoring the head and elements not in
// the list.
void RemoveLine(DocWindowRecord* doc, LineRecord* e) {
    Remove(doc, e);
}
void RemoveArc(DocWindowRecord* doc, ArcRecord* e) {
    Remove(doc, e);
}
void RemoveText(DocWindowRecord* doc, TextRecord* e) {
    Remove(doc, e);
}
void RemoveDimension(DocWindowRecord* doc, DimensionRecord* e) {
    Remove(doc, e);
}
void RemoveInstance(DocWindowRecord* doc, SymbolInstanceRecord* e) {
    Remove(doc, e);
}
void RemovePolyline(DocWindowRecord* doc, PolylineRecord* e) {
    Remove(doc, e);
}
void RemoveArea(DocWindowRecord* doc, AreaRecord* e) {
    Remove(doc, e);
}

// After each of these moves, the cursor sits on the element just before the moved one.
void MoveLineToListEnd(DocWindowRecord* doc, LineRecord* e) {
    MoveToEnd(doc, e);
}
void MoveArcToListEnd(DocWindowRecord* doc, ArcRecord* e) {
    MoveToEnd(doc, e);
}
void MoveTextToListEnd(DocWindowRecord* doc, TextRecord* e) {
    MoveToEnd(doc, e);
}
void MoveDimensionToListEnd(DocWindowRecord* doc, DimensionRecord* e) {
    MoveToEnd(doc, e);
}
void MoveSymbolInstanceToListEnd(DocWindowRecord* doc, SymbolInstanceRecord* e) {
    MoveToEnd(doc, e);
}
void MovePolylineToListEnd(DocWindowRecord* doc, PolylineRecord* e) {
    MoveToEnd(doc, e);
}
void MoveAreaToListEnd(DocWindowRecord* doc, AreaRecord* e) {
    MoveToEnd(doc, e);
}

// Each of these keeps its head node.
void DisposeLineList(LineRecord* head) {
    DisposeList(head);
}
void DisposeArcList(ArcRecord* head) {
    DisposeList(head);
}
void DisposeTextList(TextRecord* head) {
    DisposeList(head);
}
void DisposeDimensionList(DimensionRecord* head) {
    DisposeList(head);
}
void DisposeInstanceList(SymbolInstanceRecord* head) {
    DisposeList(head);
}
void DisposePolylineList(PolylineRecord* head) {
    DisposeList(head);
}
void DisposeAreaList(AreaRecord* head) {
    DisposeList(head);
}

// Clears the document's symbol-definition cursor and the tool's chosen definition when they point
// at def, so neither is left on freed memory. It then frees def and calls the symbolsChanged hook.
// It does not unlink def from the definition list. With a null document, only the record is freed.
void DisposeSymbolDefinition(DocWindowRecord* doc, SymbolDefRecord* def) {
    if (def == nullptr) return;
    if (doc != nullptr && doc->drawing != nullptr && doc->drawing->cursors.symbolDefCursor == def)
        doc->drawing->cursors.symbolDefCursor = nullptr;
    if (doc != nullptr && doc->drawing != nullptr && doc->drawing->tool != nullptr &&
        doc->drawing->tool->symbol.chosenDefinition == def)
        doc->drawing->tool->symbol.chosenDefinition = nullptr;
    DisposeSymbolDefRecord(&def);
    if (doc != nullptr) gDocumentHooks.symbolsChanged(doc);
}

// Empties every element list without undo entries, leaving each head node in place. The spatial
// index is marked stale and the tail cache cleared before any element is freed.
void DisposeDocumentElements(DocWindowRecord* doc) {
    SpatialIndexStale(doc);
    ForgetListTails(doc);
    DisposeLineList(doc->lineHead);
    DisposeArcList(doc->arcHead);
    DisposeTextList(doc->textHead);
    DisposeDimensionList(doc->dimensionHead);
    DisposeInstanceList(doc->instanceHead);
    DisposePolylineList(doc->polylineHead);
    DisposeAreaList(doc->areaHead);
    // The definition list also keeps its head. The others are freed one by one through
    // DisposeSymbolDefinition, so cursor and tool are cleared and symbolsChanged fires once per
    // definition.
    if (doc->symbolDefHead == nullptr) return;
    SymbolDefRecord* def = doc->symbolDefHead->next;
    // Detaching first keeps the head from pointing at freed definitions.
    doc->symbolDefHead->next = nullptr;
    while (def != nullptr) {
        SymbolDefRecord* next = def->next;
        DisposeSymbolDefinition(doc, def);
        def = next;
    }
}
