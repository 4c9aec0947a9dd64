// The drawing as the sorted stored bytes of its elements, kind by kind (an instance with the
// definition it points to): equal snapshots before and after undo and redo mean exactly the drawing.
// Taken in list order they also mean the same draw order.
#pragma once

#include "Model/ElementEncoding.h"
#include "Model/Streams.h"
#include "Model/DocumentRecords.h"

#include <algorithm>
#include <vector>

using DrawingSnapshot = std::vector<std::vector<std::vector<UInt8>>>;

template <typename T, typename Write>
std::vector<std::vector<UInt8>> StoredBytesOf(T* head, Write write, bool inListOrder = false) {
    std::vector<std::vector<UInt8>> all;
    for (T* e = head->next; e != nullptr; e = e->next) {
        SInt16 s = OpenMemoryStream();
        write(s, e);
        SInt64 size = 0;
        const UInt8* bytes = MemoryStreamData(s, &size);
        all.emplace_back(bytes, bytes + size);
        CloseMemoryStream(s);
    }
    if (!inListOrder) std::sort(all.begin(), all.end());
    return all;
}

inline DrawingSnapshot TakeDrawingSnapshot(const DocWindowRecord* doc, bool inListOrder = false) {
    return {StoredBytesOf(doc->lineHead, WriteLineRecord, inListOrder),
            StoredBytesOf(doc->arcHead, WriteCircleRecord, inListOrder),
            StoredBytesOf(doc->textHead, WriteTextRecord, inListOrder),
            StoredBytesOf(doc->dimensionHead, WriteDimensionRecord, inListOrder),
            StoredBytesOf(doc->polylineHead, WritePolylineRecord, inListOrder),
            StoredBytesOf(
                doc->instanceHead,
                [](SInt16 s, SymbolInstanceRecord* e) {
                    WriteSymbolInstanceRecord(s, e);
                    StreamWriteBytes(s, &e->definition, sizeof e->definition);
                },
                inListOrder),
            StoredBytesOf(doc->areaHead, WriteAreaRecord, inListOrder)};
}

// The same with each list in its order: the draw order too.
inline DrawingSnapshot TakeOrderedDrawingSnapshot(const DocWindowRecord* doc) {
    return TakeDrawingSnapshot(doc, true);
}
