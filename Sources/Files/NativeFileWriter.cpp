// Writing a drawing's data fork: the sections in order, the element lists with the contents of
// symbol definitions tied to them by number, and the progress of the element records.
#include "Files/NativeFile.h"

#include "Files/DocSettingsCodec.h"
#include "Model/ElementEncoding.h"
#include "Platform/MemoryManager.h"
#include "Interface/ProgressWindow.h"
#include "Model/Streams.h"
#include "View/ZoomExtents.h"

#include <cstring>
#include <type_traits>

namespace {

// Bytes each record kind takes in memory, for the size hint and the ninth count.
constexpr SInt32 kLineMemory = 84, kArcMemory = 88, kTextMemory = 460, kDimensionMemory = 960;
constexpr SInt32 kInstanceMemory = 144, kPolylineMemory = 108, kAreaMemory = 112, kDefinitionMemory = 96;
constexpr SInt16 kSystemVersionWord = 0x1070;

// Counts the records after head: head serves as the list's sentinel and is not counted itself, and
// a null head gives 0. With selectedOnly set, only records whose selected flag is on are counted.
template <class T> SInt32 CountList(const T* head, bool selectedOnly) {
    SInt32 n = 0;
    for (const T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        if (!selectedOnly || e->selected) ++n;
    return n;
}

// The products are summed in 64 bits, so large counts cannot wrap before the result is clamped to
// 0x7FFFFFFF. For example, 1000 lines and 10 texts give 1000*84 + 10*460 = 88600.
SInt32 MemoryBytes(const ElementCounts& c) {
    SInt64 bytes = SInt64(c.lines) * kLineMemory + SInt64(c.arcs) * kArcMemory +
                   SInt64(c.texts) * kTextMemory + SInt64(c.dimensions) * kDimensionMemory +
                   SInt64(c.instances) * kInstanceMemory + SInt64(c.polylines) * kPolylineMemory +
                   SInt64(c.areas) * kAreaMemory + SInt64(c.definitions) * kDefinitionMemory;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : SInt32(bytes);
}

// count must not exceed kFrameTrailerBytes, because the zero buffer holds only that many bytes.
// WriteImages splits longer runs to keep to this.
void WriteZeros(SInt16 fork, int count) {
    static const UInt8 zeros[kFrameTrailerBytes] = {};
    StreamWriteBytes(fork, zeros, count);
}

void WriteHeader(SInt16 fork, const ElementCounts& c) {
    SInt64 elements = SInt64(c.lines) + c.arcs + c.texts + c.dimensions + c.instances + c.polylines +
                      c.definitions + c.areas;
    StreamWriteLong(fork, 16);
    StreamWriteShort(fork, kCurrentFileVersion);
    StreamWriteShort(fork, kSystemVersionWord);
    StreamWriteBool16(fork, false);
    StreamWriteShort(fork, 0);
    StreamWriteLong(fork, SInt32(8 * elements + c.bytes));
    StreamWriteLong(fork, kRealDouble);
}

// Title block fields are numbered from 1, while the capacity table is indexed from 0, hence n - 1.
void WriteTitleBlock(SInt16 fork, DocWindowRecord* doc) {
    StreamWriteLong(fork, 1488);
    for (int n = 1; n <= kTitleBlockFieldCount; ++n)
        StreamWritePString(fork, TitleBlockField(doc->drawing->titleBlock, n), kTitleBlockCapacities[n - 1]);
}

// Writes the layer visibility bits first, then one RGB value for each entry of the layer color
// table. Each block is preceded by its length.
void WriteLayerTables(SInt16 fork, DocWindowRecord* doc) {
    StreamWriteLong(fork, 128);
    StreamWriteBytes(fork, doc->layerVisible->bits, 128);
    StreamWriteLong(fork, 6144);
    for (const RGBColor& c : doc->layerColors->colors)
        StreamWriteRGB(fork, c);
}

// Walks the preset list twice: once to count it, so the length 72 * count can come first, and once
// to write it. Anything added to the per-preset writes has to change that length too.
void WritePresets(SInt16 fork, DocWindowRecord* doc) {
    const AttributePreset* first = doc->drawing->attributePresets;
    SInt32 count = 0;
    for (const AttributePreset* p = first; p != nullptr; p = p->next)
        ++count;
    StreamWriteLong(fork, 72 * count);
    for (const AttributePreset* p = first; p != nullptr; p = p->next) {
        StreamWritePString(fork, p->name, 31);
        StreamWriteLong(fork, SInt32(p->mask));
        const UInt16 words[8] = {p->pen,      p->lineKind, p->group,     p->layer,
                                 p->lineFlag, p->snapMode, p->startMark, p->endMark};
        for (UInt16 w : words)
            StreamWriteShort(fork, SInt16(w));
        StreamWriteReal(fork, p->scale);
        StreamWriteShort(fork, SInt16(p->colorIndex));
        StreamWriteShort(fork, p->width100);
        StreamWriteShort(fork, SInt16(p->pattern));
        StreamWriteRGB(fork, p->color);
    }
}

// Layer sets use the same count-then-write pattern. The names block's length is the sum of each
// Pascal string's length byte plus one. For example, a layer named Walls adds 6.
void WriteLayerSetsAndNames(SInt16 fork, DocWindowRecord* doc) {
    SInt32 count = 0;
    for (const LayerSetRecord* s = doc->drawing->layerSets; s != nullptr; s = s->next)
        ++count;
    StreamWriteLong(fork, 192 * count);
    for (const LayerSetRecord* s = doc->drawing->layerSets; s != nullptr; s = s->next) {
        StreamWritePString(fork, s->name, 63);
        StreamWriteBytes(fork, s->layers, 128);
    }
    SInt32 length = 0;
    for (const Str255& name : doc->layerNames->names)
        length += name[0] + 1;
    StreamWriteLong(fork, length);
    for (const Str255& name : doc->layerNames->names)
        WriteCountedPString(fork, name);
}

// Views and frames are each preceded by a short count, not a byte length. Each frame ends with a
// zero trailer, and one more trailer follows the whole frame list.
void WriteViewsAndFrames(SInt16 fork, DocWindowRecord* doc) {
    SInt16 views = 0;
    for (const SavedViewRecord* v = doc->drawing->savedViews; v != nullptr; v = v->next)
        ++views;
    StreamWriteShort(fork, views);
    for (const SavedViewRecord* v = doc->drawing->savedViews; v != nullptr; v = v->next) {
        StreamWritePString(fork, v->name, 63);
        for (SInt16 w : v->values)
            StreamWriteShort(fork, w);
        for (Float64 r : v->rect)
            StreamWriteReal(fork, r);
    }
    SInt16 frames = 0;
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next)
        ++frames;
    StreamWriteShort(fork, frames);
    for (const FrameRecord* f = doc->drawing->frames; f != nullptr; f = f->next) {
        StreamWritePString(fork, f->name, 63);
        StreamWriteShort(fork, f->kind);
        const Float64 reals[7] = {f->scale,   f->rect[0], f->rect[1], f->rect[2],
                                  f->rect[3], f->scaleX,  f->scaleY};
        for (Float64 r : reals)
            StreamWriteReal(fork, r);
        WriteZeros(fork, kFrameTrailerBytes);
    }
    WriteZeros(fork, kFrameTrailerBytes);
}

void WriteImages(SInt16 fork, DocWindowRecord* doc) {
    // The count is clamped to the range 0 to kMaxImages, so a negative imageCount writes no
    // images.
    SInt16 count = doc->imageCount < 0 ? 0 : doc->imageCount > kMaxImages ? kMaxImages : doc->imageCount;
    StreamWriteLong(fork, count);
    for (SInt16 i = 0; i < count; ++i) {
        const ImageRecord& image = doc->images[i];
        StreamWriteReal(fork, image.x);
        StreamWriteReal(fork, image.y);
        StreamWriteReal(fork, image.resolution);
        StreamWriteLong(fork, 0);
        StreamWriteLong(fork, 0);
        // A negative height or row width is written as 0, which also makes the pixel block empty.
        SInt32 height = image.height < 0 ? 0 : image.height,
               bytesPerRow = image.bytesPerRow < 0 ? 0 : image.bytesPerRow;
        StreamWriteLong(fork, image.width);
        StreamWriteLong(fork, height);
        StreamWriteLong(fork, bytesPerRow);
        StreamWritePString(fork, image.fileName, 255);
        // The pixels as the header promises them, padded with zeros where the block is shorter.
        SInt64 want = SInt64(height) * bytesPerRow;
        SInt64 have = image.pixels != nullptr ? GetHandleSize(image.pixels) : 0;
        if (have > want) have = want;
        if (have > 0) StreamWriteBytes(fork, *image.pixels, SInt32(have));
        for (SInt64 left = want - have; left > 0; left -= kFrameTrailerBytes)
            WriteZeros(fork, left < kFrameTrailerBytes ? int(left) : kFrameTrailerBytes);
    }
}

// The lists in the order the file holds them: each kind of the drawing's own elements, then the same
// kind inside every symbol definition; the definitions themselves last.
enum Stage : int {
    // The stage order is the file's record order. Advance steps through it by incrementing, so
    // reordering these values reorders the file. Instances have no stage inside definitions.
    kLines,
    kDefLines,
    kArcs,
    kDefArcs,
    kTexts,
    kDefTexts,
    kDimensions,
    kDefDimensions,
    kInstances,
    kPolylines,
    kDefPolylines,
    kAreas,
    kDefAreas,
    kDefinitions,
    // Marks the end of the walk: reaching it leaves next_ null.
    kStageCount
};

// True for the stages whose list is walked once for each symbol definition.
bool InDefinitions(int stage) {
    return stage == kDefLines || stage == kDefArcs || stage == kDefTexts || stage == kDefDimensions ||
           stage == kDefPolylines || stage == kDefAreas;
}

// Returns the first real record after the sentinel head of a stage's list. def must be non-null
// for the definition stages; Advance only calls this with a definition set for those stages.
void* FirstOf(const DocWindowRecord* doc, int stage, const SymbolDefRecord* def) {
    switch (stage) {
    case kLines:
        return doc->lineHead->next;
    case kDefLines:
        return def->lineHead->next;
    case kArcs:
        return doc->arcHead->next;
    case kDefArcs:
        return def->arcHead->next;
    case kTexts:
        return doc->textHead->next;
    case kDefTexts:
        return def->textHead->next;
    case kDimensions:
        return doc->dimensionHead->next;
    case kDefDimensions:
        return def->dimensionHead->next;
    case kInstances:
        return doc->instanceHead->next;
    case kPolylines:
        return doc->polylineHead->next;
    case kDefPolylines:
        return def->polylineHead->next;
    case kAreas:
        return doc->areaHead->next;
    case kDefAreas:
        return def->areaHead->next;
    case kDefinitions:
        return doc->symbolDefHead->next;
    default:
        return nullptr;
    }
}

// The count a record kind is filed under: an element kind's, or (-1) the definitions'.
SInt32& CountOf(ElementCounts& c, int kind) {
    // ElementKindOf gives -1 for definitions, and any kind not listed here also lands on
    // definitions.
    switch (kind) {
    case kLineElement:
        return c.lines;
    case kArcElement:
        return c.arcs;
    case kTextElement:
        return c.texts;
    case kDimensionElement:
        return c.dimensions;
    case kSymbolInstanceElement:
        return c.instances;
    case kPolylineElement:
        return c.polylines;
    case kAreaElement:
        return c.areas;
    default:
        return c.definitions;
    }
}

void WriteRecord(SInt16 out, LineRecord* e) {
    WriteLineRecord(out, e);
}
void WriteRecord(SInt16 out, ArcRecord* e) {
    WriteCircleRecord(out, e);
}
void WriteRecord(SInt16 out, TextRecord* e) {
    WriteTextRecord(out, e);
    // Two zero longs follow a text record only when it is not a framed text box.
    if (!IsFramedTextBox(e)) {
        StreamWriteLong(out, 0);
        StreamWriteLong(out, 0);
    }
}
void WriteRecord(SInt16 out, DimensionRecord* e) {
    WriteDimensionRecord(out, e);
}
void WriteRecord(SInt16 out, SymbolInstanceRecord* e) {
    WriteSymbolInstanceRecord(out, e);
}
void WriteRecord(SInt16 out, PolylineRecord* e) {
    WritePolylineRecord(out, e);
}
void WriteRecord(SInt16 out, AreaRecord* e) {
    WriteAreaRecord(out, e);
}
void WriteRecord(SInt16 out, SymbolDefRecord* e) {
    WriteSymbolDefRecord(out, e);
}

// Visits the records of a list from e on while *left lasts; the record to go on with, null at the end.
template <class T, class Visit> T* Run(T* e, SInt64* left, Visit& visit) {
    for (; e != nullptr && *left > 0; e = e->next, --*left)
        visit(e);
    return e;
}

// The same for the list of a stage, the records as their own type.
template <class Visit> void* RunStage(int stage, void* from, SInt64* left, Visit& visit) {
    switch (stage) {
    case kLines:
    case kDefLines:
        return Run(static_cast<LineRecord*>(from), left, visit);
    case kArcs:
    case kDefArcs:
        return Run(static_cast<ArcRecord*>(from), left, visit);
    case kTexts:
    case kDefTexts:
        return Run(static_cast<TextRecord*>(from), left, visit);
    case kDimensions:
    case kDefDimensions:
        return Run(static_cast<DimensionRecord*>(from), left, visit);
    case kInstances:
        return Run(static_cast<SymbolInstanceRecord*>(from), left, visit);
    case kPolylines:
    case kDefPolylines:
        return Run(static_cast<PolylineRecord*>(from), left, visit);
    case kAreas:
    case kDefAreas:
        return Run(static_cast<AreaRecord*>(from), left, visit);
    case kDefinitions:
        return Run(static_cast<SymbolDefRecord*>(from), left, visit);
    default:
        return nullptr;
    }
}

// Bytes piled up in the memory stream before they go to the sink: large pieces, few hand-overs.
constexpr SInt64 kPieceBytes = 1 << 20;
// 1 MiB plus a quarter is 1310720 bytes. This leaves room for the overshoot, since the size is
// only checked every 16 records.
constexpr size_t kPieceRoom = size_t(kPieceBytes) + (kPieceBytes >> 2);

} // namespace

// Without a sink, records go straight to out and no buffer is swapped. With one, the reserved
// vector becomes the memory stream's storage, so the first piece does not grow it.
NativeForkEncoder::NativeForkEncoder(DocWindowRecord* doc, Boolean selectionOnly, SInt16 out, ByteSink* sink)
    : doc_(doc), selectionOnly_(selectionOnly != 0), out_(out), sink_(sink) {
    if (sink_ == nullptr) return;
    piece_.reserve(kPieceRoom);
    SwapMemoryStreamBytes(out_, &piece_);
}

// The box holds the extents gathered while counting the drawing's own elements on visible layers.
// The return value says whether any element was added.
Boolean NativeForkEncoder::Extents(Float64 box[4]) const {
    extents_.Get(box);
    return extents_.Any();
}

// Called when the current list is used up. Inside a definition stage it moves to the next
// definition before moving to the next stage. It skips empty lists, and skips definition stages
// when there are no definitions. For example, with definitions A and B at kDefLines on A, it moves
// to B's lines, then to kArcs.
void NativeForkEncoder::Advance() {
    // The next list with its first record, a definition's list once for every definition.
    for (;;) {
        if (InDefinitions(stage_) && def_ != nullptr) def_ = def_->next;
        if (!InDefinitions(stage_) || def_ == nullptr) {
            if (++stage_ >= kStageCount) {
                next_ = nullptr;
                return;
            }
            def_ = InDefinitions(stage_) ? doc_->symbolDefHead->next : nullptr;
            if (InDefinitions(stage_) && def_ == nullptr) continue;
        }
        next_ = FirstOf(doc_, stage_, def_);
        if (next_ != nullptr) return;
    }
}

void NativeForkEncoder::Restart() {
    stage_ = -1;
    def_ = nullptr;
    Advance();
}

// Does nothing without a sink. Otherwise it hands over the stream's bytes once they reach a
// piece's size, or when always is set, as long as there are any. An empty stream is never handed
// over.
void NativeForkEncoder::HandOver(bool always) {
    if (sink_ == nullptr) return;
    SInt64 size = 0;
    MemoryStreamData(out_, &size);
    if (size == 0 || (!always && size < kPieceBytes)) return;
    // Takes the stream's bytes into piece_ without copying; handedOver_ keeps BytesOut counting
    // them.
    SwapMemoryStreamBytes(out_, &piece_);
    handedOver_ += SInt64(piece_.size());
    sink_->Take(&piece_);
    // The buffer the sink gave back becomes the stream's, with room for a piece, so that the next
    // piece is written into it without growing.
    if (piece_.capacity() < kPieceRoom) piece_.reserve(kPieceRoom);
    SwapMemoryStreamBytes(out_, &piece_);
}

// Must run after counting, because the header and the nine counts come from counts_. The layer set
// count is stored in the settings before WriteDocSettings writes them out.
void NativeForkEncoder::WriteSections() {
    counts_.bytes = MemoryBytes(counts_);
    SInt16 layerSets = 0;
    for (const LayerSetRecord* s = doc_->drawing->layerSets; s != nullptr; s = s->next)
        ++layerSets;
    doc_->settings->layerSetCount = layerSets;
    WriteHeader(out_, counts_);
    WriteTitleBlock(out_, doc_);
    StreamWriteLong(out_, kDocSettingsStoredSize);
    WriteDocSettings(out_, doc_->settings);
    WriteLayerTables(out_, doc_);
    WritePresets(out_, doc_);
    WriteLayerSetsAndNames(out_, doc_);
    WriteVariables(doc_, out_);
    WriteViewsAndFrames(out_, doc_);
    // 36 matches the nine longs written next.
    StreamWriteLong(out_, 36);
    const SInt32 values[9] = {counts_.lines,       counts_.arcs,      counts_.texts,
                              counts_.dimensions,  counts_.instances, counts_.polylines,
                              counts_.definitions, counts_.areas,     counts_.bytes};
    for (SInt32 v : values)
        StreamWriteLong(out_, v);
    // total_ is the number of records the progress percentage is measured against.
    total_ = SInt64(counts_.lines) + counts_.arcs + counts_.texts + counts_.dimensions + counts_.instances +
             counts_.polylines + counts_.definitions + counts_.areas;
    HandOver(false);
}

// Works on a local copy of the extents and stores it back at the end.
void NativeForkEncoder::CountRecords(SInt64* left) {
    bool own = true; // the drawing's own elements, not those inside definitions
    ExtentsBox extents = extents_;
    auto count = [this, &own, &extents](auto* e) {
        using T = std::remove_pointer_t<decltype(e)>;
        // Negative for symbol definitions, which are counted but have no layer or extents.
        constexpr int kind = ElementKindOf<T>();
        if constexpr (kind < 0) {
            ++counts_.definitions;
        } else {
            if constexpr (kind == kSymbolInstanceElement)
                e->definitionNumber = e->definition != nullptr ? e->definition->number : 0;
            // Records inside definitions and all definitions are always counted. With
            // selectionOnly, the drawing's own elements count only when selected, which matches
            // the filter in WriteRecords.
            if (!own || !selectionOnly_ || e->selected) ++CountOf(counts_, kind);
            if (own && IsLayerVisible(doc_->layerVisible, e->layer))
                AddElementExtents(&extents, doc_->settings, e);
        }
    };
    while (next_ != nullptr && *left > 0) {
        own = !InDefinitions(stage_);
        next_ = RunStage(stage_, next_, left, count);
        if (next_ == nullptr) Advance();
    }
    extents_ = extents;
}

// Every visited record counts toward recordsLastStep_ and *left, including unselected ones that
// are skipped.
void NativeForkEncoder::WriteRecords(SInt64* left, SInt64 until) {
    bool own = true;
    SInt64 sinceCheck = 0;
    bool full = false;
    auto write = [&](auto* e) {
        using T = std::remove_pointer_t<decltype(e)>;
        ++recordsLastStep_;
        if constexpr (ElementKindOf<T>() >= 0)
            if (own && selectionOnly_ && !e->selected) return;
        WriteRecord(out_, e);
        ++CountOf(writtenCounts_, ElementKindOf<T>());
        ShowProgress(++written_);
        // The size is looked at every few records: pieces and parts end a little after their mark.
        if (++sinceCheck < 16) return;
        sinceCheck = 0;
        HandOver(false);
        // Capping *left at 1 makes Run's decrement after this record reach 0, so the walk stops
        // with next_ at the following record. For example, 500 left becomes 1, then 0.
        if (BytesOut() >= until) full = true, *left = std::min<SInt64>(*left, 1);
    };
    while (next_ != nullptr && *left > 0 && !full) {
        own = !InDefinitions(stage_);
        next_ = RunStage(stage_, next_, left, write);
        if (next_ == nullptr) Advance();
    }
}

// Moves through three phases: counting, then writing the sections once, then writing records.
// Counting returns false even when it finishes, so the sections are written on the next call. The
// return is true only once the images are written and everything has been handed over.
Boolean NativeForkEncoder::Step(SInt64 records, SInt64 bytes) {
    SInt64 left = records;
    SInt64 startBytes = BytesOut();
    if (phase_ == Phase::counting) {
        if (stage_ < 0) {
            // Instances are left alone here, because CountRecords sets their numbers as it walks
            // them.
            NumberSymbolDefinitions(doc_, false);
            Restart();
        }
        CountRecords(&left);
        // The number of records visited in this call.
        recordsLastStep_ = records - left;
        bytesLastStep_ = 0;
        if (next_ == nullptr) phase_ = Phase::sections;
        return false;
    }
    if (phase_ == Phase::sections) {
        WriteSections();
        // Sets the walk back to the start, so the records are written in the same order they were
        // counted.
        Restart();
        phase_ = Phase::records;
    }
    recordsLastStep_ = 0;
    if (phase_ == Phase::records) {
        // Computed this way so that startBytes + bytes cannot overflow. For example, start 100 and
        // bytes 5000 stop at 5100, while a huge bytes value caps the mark at 2^62.
        const SInt64 until = bytes >= (SInt64(1) << 62) - startBytes ? SInt64(1) << 62 : startBytes + bytes;
        WriteRecords(&left, until);
        if (next_ == nullptr) {
            // The records written must be those counted in the header: a drawing changed between the
            // parts without a word would otherwise leave a file its reader refuses.
            const ElementCounts& c = counts_;
            const ElementCounts& w = writtenCounts_;
            if (c.lines != w.lines || c.arcs != w.arcs || c.texts != w.texts ||
                c.dimensions != w.dimensions || c.instances != w.instances || c.polylines != w.polylines ||
                c.areas != w.areas || c.definitions != w.definitions)
                StreamNoteError(ioErr);
            // The images come after all the records, and only once the counts have been checked.
            WriteImages(out_, doc_);
            HandOver(true);
            phase_ = Phase::done;
        } else {
            HandOver(false);
        }
    }
    bytesLastStep_ = BytesOut() - startBytes;
    return phase_ == Phase::done;
}

// Bytes already given to the sink plus those still in the stream. Without a sink, handedOver_
// stays 0.
SInt64 NativeForkEncoder::BytesOut() const {
    SInt64 size = 0;
    MemoryStreamData(out_, &size);
    return handedOver_ + size;
}

void NativeForkEncoder::ShowProgress(SInt64 done) {
    // A division for every record costs more than the record: the next percentage's record is known.
    if (done < nextPercentAt_) return;
    // With no records, the first call shows 100.
    SInt16 percent = total_ > 0 ? SInt16(done * 100 / total_) : 100;
    if (percent > shownPercent_) {
        shownPercent_ = percent;
        if (ProgressIsOpen()) SetProgressPercent(percent);
    }
    // The smallest count of records that reaches the next percentage, rounded up. For example,
    // with total 250 and 3 shown it gives (4*250 + 99)/100 = 10, and 10*100/250 = 4.
    nextPercentAt_ = total_ > 0 ? ((SInt64(shownPercent_) + 1) * total_ + 99) / 100 : done + 1;
}

// Uses the same rules as CountRecords: selection limits only the drawing's own elements, and each
// definition's contents count in full.
ElementCounts CountDocumentElements(const DocWindowRecord* doc, Boolean selectionOnly) {
    ElementCounts c{};
    bool sel = selectionOnly != 0;
    c.lines = CountList(doc->lineHead, sel);
    c.arcs = CountList(doc->arcHead, sel);
    c.texts = CountList(doc->textHead, sel);
    c.dimensions = CountList(doc->dimensionHead, sel);
    c.instances = CountList(doc->instanceHead, sel);
    c.polylines = CountList(doc->polylineHead, sel);
    c.areas = CountList(doc->areaHead, sel);
    c.definitions = CountList(doc->symbolDefHead, false);
    for (const SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next) {
        c.lines += CountList(d->lineHead, false);
        c.arcs += CountList(d->arcHead, false);
        c.texts += CountList(d->textHead, false);
        c.dimensions += CountList(d->dimensionHead, false);
        c.polylines += CountList(d->polylineHead, false);
        c.areas += CountList(d->areaHead, false);
    }
    c.bytes = MemoryBytes(c);
    return c;
}

// Numbers the definitions -1, -2, and so on in list order, so the third is -3. Every element
// inside a definition gets that number as its group. When instances is set, each instance takes
// its definition's number, or 0 when it has no definition.
void NumberSymbolDefinitions(DocWindowRecord* doc, Boolean instances) {
    SInt16 number = -1;
    for (SymbolDefRecord* d = doc->symbolDefHead->next; d != nullptr; d = d->next, --number) {
        d->number = number;
        for (LineRecord* e = d->lineHead->next; e != nullptr; e = e->next)
            e->group = number;
        for (ArcRecord* e = d->arcHead->next; e != nullptr; e = e->next)
            e->group = number;
        for (TextRecord* e = d->textHead->next; e != nullptr; e = e->next)
            e->group = number;
        for (DimensionRecord* e = d->dimensionHead->next; e != nullptr; e = e->next)
            e->group = number;
        for (PolylineRecord* e = d->polylineHead->next; e != nullptr; e = e->next)
            e->group = number;
        for (AreaRecord* e = d->areaHead->next; e != nullptr; e = e->next)
            e->group = number;
    }
    if (!instances) return;
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s != nullptr; s = s->next)
        s->definitionNumber = s->definition != nullptr ? s->definition->number : 0;
}

namespace {

// Pieces of a data fork written straight to a fork.
class ForkSink : public ByteSink {
  public:
    // Writes each piece to the fork. Clearing the piece keeps its capacity, which HandOver then
    // reuses for the stream.
    explicit ForkSink(SInt16 fork) : fork_(fork) {}
    void Take(std::vector<UInt8>* piece) override {
        if (!piece->empty()) StreamWriteBytes(fork_, piece->data(), SInt32(piece->size()));
        piece->clear();
    }

  private:
    SInt16 fork_;
};

} // namespace

// A memory stream is encoded into directly. Any other file gets a memory stream as a buffer, and
// its pieces are forwarded through ForkSink. Both loops run until Step finishes or StreamError is
// set.
OSErr WriteNativeDataFork(DocWindowRecord* doc, SInt16 file, Boolean selectionOnly) {
    constexpr SInt64 kAll = SInt64(1) << 62;
    if (IsMemoryStream(file)) {
        NativeForkEncoder encoder(doc, selectionOnly, file, nullptr);
        while (!encoder.Step(kAll, kAll) && StreamError == noErr) {
        }
        return StreamError;
    }
    SInt16 out = OpenMemoryStream();
    // An OpenMemoryStream result of 0 is treated as out of memory.
    if (out == 0) {
        StreamNoteError(memFullErr);
        return StreamError;
    }
    ForkSink sink(file);
    NativeForkEncoder encoder(doc, selectionOnly, out, &sink);
    while (!encoder.Step(kAll, kAll) && StreamError == noErr) {
    }
    // The buffer stream is closed whether or not an error stopped the loop.
    CloseMemoryStream(out);
    return StreamError;
}
