// Layer table bits, the title-block fields, the open-document list and the document-wide flags.
#include "Model/DocumentRecords.h"

#include "Model/DocumentHooks.h"
#include "Other/ZEZUdivari.h"

#include <cstddef>

DocumentHooks gDocumentHooks = {};
Boolean InfoListEnabled = true;

void NoHook(DocWindowRecord*) {}
void NoHook(DocWindowRecord*, Boolean) {}
void NoHook(DocWindowRecord*, SInt16, Boolean) {}
void NoHook(DocWindowRecord*, Float64) {}
void NoHook(ConstStr255Param) {}
void NoHook(SInt16) {}
void NoHook() {}

// Reports success, so creating a document without windows carries on as if a window had been made.
Boolean NoDocumentWindow(DocWindowRecord*, ConstStr255Param, SInt16) {
    return true;
}

// Ignores the kind and element; only the document's redraw-pending flag is set, so the whole view
// is drawn later.
void DrawAtNextRedraw(DocWindowRecord* doc, SInt16, void*) {
    RequestRedraw(doc);
}

// Walks to the tail of the open-document list; null when no document is open.
DocWindowRecord* LastOpenedDocument() {
    DocWindowRecord* last = OpenDocumentList;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}
DocWindowRecord* OpenDocumentList = nullptr;

// Layer 0 is the high bit of byte 0; layer 10 goes to byte 1 with mask 0x80 >> 2 = 0x20. A null
// set or an out-of-range layer is ignored.
void SetLayerVisible(LayerVisibilitySet* set, SInt16 layer, bool visible) {
    if (set == nullptr || layer < 0 || layer >= kLayerCount) return;
    UInt8 bit = UInt8(0x80 >> (layer & 7));
    if (visible)
        set->bits[layer >> 3] |= bit;
    else
        set->bits[layer >> 3] &= UInt8(~bit);
}

const UInt8 kTitleBlockCapacities[kTitleBlockFieldCount] = {19, 3,  3,  255, 255, 19, 19, 19, 63, 19,
                                                            63, 19, 63, 19,  255, 19, 63, 19, 19, 255};

// n is 1-based: field 3 starts at (19 + 1) + (3 + 1) = 24 bytes into the block.
StringPtr TitleBlockField(TitleBlockStrings* block, int n) {
    if (block == nullptr || n < 1 || n > kTitleBlockFieldCount) return nullptr;
    // The fields lie one after another, each its capacity plus the length byte.
    size_t offset = 0;
    for (int i = 0; i < n - 1; ++i)
        offset += size_t(kTitleBlockCapacities[i]) + 1;
    return reinterpret_cast<StringPtr>(block) + offset;
}

bool IsDocumentNameOpen(ConstStr255Param name) {
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        if (EqualPStr(doc->drawing->documentName, name)) return true;
    return false;
}

SInt16 CountOpenDocuments() {
    SInt16 count = 0;
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next)
        ++count;
    return count;
}

// editCount grows on every call, but the title hook runs only while the changed flag is still
// clear, before the flag is set.
void MarkDocumentChanged(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    ++doc->drawing->editCount;
    if (doc->drawing->changed) return;
    gDocumentHooks.markWindowTitleChanged(doc);
    doc->drawing->changed = 1;
}

void RequestRedraw(DocWindowRecord* doc) {
    if (doc != nullptr && doc->drawing != nullptr) doc->drawing->view.redrawPending = 1;
}
