// The command field's record, made and freed with the document.
#include "Model/CommandFieldRecord.h"

#include "Model/DocumentRecords.h"
#include "Platform/TextObjects.h"

#include <cstdlib>

CommandFieldRecord* NewCommandFieldRecord() {
    // calloc zero-fills every field, so the counts start at 0 and the text object is null.
    // promptCursor is then set to −1, meaning none.
    auto* f = static_cast<CommandFieldRecord*>(std::calloc(1, sizeof(CommandFieldRecord)));
    if (f != nullptr) f->promptCursor = -1;
    return f;
}

void DisposeCommandFieldRecord(CommandFieldRecord** slot) {
    if (slot == nullptr || *slot == nullptr) return;
    TXNObject object = (*slot)->textObject;
    // The text object is disposed through a local copy before the record is freed; the slot is
    // nulled so it cannot be used again.
    DisposeTextObject(&object);
    std::free(*slot);
    *slot = nullptr;
}

CommandFieldRecord* CommandFieldOf(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return nullptr;
    // The record is made lazily on first use; the result is null if allocation fails.
    if (doc->drawing->commandField == nullptr) doc->drawing->commandField = NewCommandFieldRecord();
    return doc->drawing->commandField;
}
