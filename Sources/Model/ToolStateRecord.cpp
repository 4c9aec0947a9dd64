// The tool-state record: made and freed with the document, its pick list freed with what the picks
// own, and the deselection that also lets go of the picked lines and arcs.
#include "Model/ToolStateRecord.h"

#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/Selection.h"
#include "Platform/MemoryManager.h"

#include <cstdlib>

namespace {

bool DocumentOpen(DocWindowRecord* doc) {
    return doc != nullptr && OpenDocumentList != nullptr && doc->drawing != nullptr &&
           doc->drawing->tool != nullptr;
}

template <typename Record> bool ClearFlags(Record* head, Boolean alsoMarks, bool* marksRemain) {
    bool changed = false;
    for (Record* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next) {
        if (e->selected || (alsoMarks && e->marked)) changed = true;
        e->selected = 0;
        if (alsoMarks) e->marked = 0;
        if (e->marked) *marksRemain = true;
    }
    return changed;
}

// Frees the pick list with the lines and arcs its picks own (segments of a polyline, copies of a
// symbol's elements).
void FreePickList(ToolStateRecord* t) {
    if (t->pickList != nullptr) {
        Size count = GetHandleSize(t->pickList) / Size(sizeof(AreaPickRecord));
        auto* picks = reinterpret_cast<AreaPickRecord*>(*t->pickList);
        for (Size i = 0; i < count; ++i) {
            if (picks[i].part != kSegmentLinePart) continue;
            if (picks[i].kind == 0) {
                auto* line = static_cast<LineRecord*>(picks[i].element);
                DisposeLineRecord(&line);
            } else if (picks[i].kind == 1) {
                auto* arc = static_cast<ArcRecord*>(picks[i].element);
                DisposeArcRecord(&arc);
            }
        }
        DisposeHandle(t->pickList);
        t->pickList = nullptr;
    }
    t->pickCount = 0;
    DisposeHandle(t->pointList.boundaryPolylines);
    t->pointList.boundaryPolylines = nullptr;
}

} // namespace

void ReleaseHeldElements(ToolStateRecord* t) {
    t->firstLine = nullptr;
    t->firstArc = nullptr;
    t->edit.heldText = nullptr;
    t->edit.heldDimension = nullptr;
    t->edit.heldInstance = nullptr;
    t->edit.heldPolyline = nullptr;
    t->edit.heldArea = nullptr;
}

ToolStateRecord* NewToolStateRecord() {
    auto* t = static_cast<ToolStateRecord*>(std::calloc(1, sizeof(ToolStateRecord)));
    if (t == nullptr) return nullptr;
    for (Float64& s : t->pickedScales)
        s = -1.0;
    t->scratchMarker = -1;
    t->lastHitVertex = -1;
    t->symbol.xScale = t->symbol.yScale = 1.0;
    return t;
}

void DisposeToolStateRecord(ToolStateRecord** slot) {
    if (slot == nullptr || *slot == nullptr) return;
    FreePickList(*slot);
    std::free((*slot)->dim.collectedPoints);
    std::free(*slot);
    *slot = nullptr;
}

ToolStateRecord* ToolStateOf(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return nullptr;
    if (doc->drawing->tool == nullptr) doc->drawing->tool = NewToolStateRecord();
    return doc->drawing->tool;
}

void DeselectAll(DocWindowRecord* doc, Boolean alsoMarks) {
    if (!DocumentOpen(doc)) return;
    ToolStateRecord* t = doc->drawing->tool;
    bool changed = false;
    for (SInt16 i = 0; i < t->pickedLineCount && i < kPickedListCapacity; ++i)
        if (t->pickedLines[i] != nullptr) t->pickedLines[i]->selected = 0;
    for (SInt16 i = 0; i < t->pickedArcCount && i < kPickedListCapacity; ++i)
        if (t->pickedArcs[i] != nullptr) t->pickedArcs[i]->selected = 0;
    // At a million elements the walk costs a click its frame time: clear what was recorded instead.
    if (!ClearRecordedFlags(doc->drawing, alsoMarks, &changed)) {
        bool marksRemain = false;
        changed |= ClearFlags(doc->lineHead, alsoMarks, &marksRemain);
        changed |= ClearFlags(doc->arcHead, alsoMarks, &marksRemain);
        changed |= ClearFlags(doc->textHead, alsoMarks, &marksRemain);
        changed |= ClearFlags(doc->dimensionHead, alsoMarks, &marksRemain);
        changed |= ClearFlags(doc->instanceHead, alsoMarks, &marksRemain);
        changed |= ClearFlags(doc->polylineHead, alsoMarks, &marksRemain);
        bool areaMarks = false; // areas keep their marks and are never recorded
        changed |= ClearFlags(doc->areaHead, Boolean(false), &areaMarks);
        SelectionRecordCleared(doc->drawing, marksRemain);
    }
    // The intersection snap starts again from its first click.
    t->snap.isectFirstPicked = false;
    t->snap.isectPairCode = 0;
    t->snap.isectLines[0] = t->snap.isectLines[1] = nullptr;
    t->snap.isectArcs[0] = t->snap.isectArcs[1] = nullptr;
    if (changed) RequestRedraw(doc);
}

void DisposePickList(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    FreePickList(doc->drawing->tool);
}
