// The undo journal: entries written through the stored element encoding, steps as fork positions,
// and replay that restores the drawing exactly by matching elements on their stored bytes.
#include "Model/UndoJournal.h"

#include "Model/LayersFrames.h"
#include "Model/Selection.h"

#include "Other/Alerts.h"
#include "Other/CursorsAndMouse.h"
#include "Model/DocumentHooks.h"
#include "Model/ElementEncoding.h"
#include "Model/ElementLists.h"
#include "Model/SpatialIndex.h"
#include "Platform/Events.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Model/Streams.h"
#include "Other/ZEZUdivari.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const Str255 kEmpty = {0};

// A scratch stream for assembling one entry and for encoding elements while matching.
SInt16 Scratch() {
    // Opened on the first call and kept from then on. Each call resets it, so a caller must be
    // done with the bytes from MemoryStreamData before anything calls Scratch again. RecordEntry
    // and SameStoredBytes both use this one stream.
    static SInt16 stream = OpenMemoryStream();
    ResetMemoryStream(stream);
    return stream;
}

// Runs stream operations without disturbing the error of a sequence the caller may be in.
template <typename Op> OSErr Isolated(Op op) {
    // StreamError is shared state. It is saved, then cleared so that only errors raised inside op
    // are seen, then restored so the caller's own sequence keeps its outcome.
    OSErr outer = StreamError;
    StreamClearError();
    op();
    OSErr err = StreamError;
    StreamError = outer;
    return err;
}

// The journal is given up: no more steps, undo and redo do nothing, the user is told once.
void JournalFailed(DocWindowRecord* doc, OSErr err) {
    DrawingRecord* d = doc->drawing;
    // A success code is replaced by ioErr so that a failure with no reported cause still leaves
    // undoWriteError set for JournalUsable.
    d->undo.undoWriteError = err != noErr ? err : OSErr(ioErr);
    d->undo.undoWriteFailed = 1;
    // The count grows with each failure, but undoGuard2 limits the alert to one until
    // StartJournalAfresh clears the guard.
    ++d->undo.undoFailureCount;
    if (!d->undo.undoGuard2) {
        d->undo.undoGuard2 = 1;
        ShowErrorAlert(kUndoJournalFailedMessage, kEmpty);
    }
}

bool JournalUsable(const DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    // All three must hold. Once a failure is recorded, the journal stays unusable until
    // StartJournalAfresh runs, through CreateUndoJournal, ResetUndoJournal or
    // RenewFailedUndoJournal.
    return d->undo.undoEnabled && d->undo.undoWriteError == noErr && !d->undo.undoWriteFailed;
}

// Folds v into the running hash h. The shifted copies of h make the result depend on order, so
// Mix(Mix(h, a), b) and Mix(Mix(h, b), a) generally differ.
UInt64 Mix(UInt64 h, UInt64 v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
// Takes the raw bit pattern of the double rather than its value, so 0.0 and -0.0 give different
// results, as their stored bytes would.
UInt64 Bits(Float64 x) {
    UInt64 b;
    std::memcpy(&b, &x, 8);
    return b;
}
// Each SInt16 goes through UInt16 first, so -1 contributes 0xFFFF and not a sign-extended 64-bit
// value.
UInt64 Header(SInt16 group, SInt16 layer, SInt16 pen) {
    return Mix(Mix(UInt64(UInt16(group)), UInt64(UInt16(layer))), UInt64(UInt16(pen)));
}

// The definition's number is only the file's: a save or a count renumbers it at any time, so the
// entry holds none and names the definition instead.
void WriteInstanceEntry(SInt16 s, const SymbolInstanceRecord* e) {
    // The entry is encoded from a copy so the live element keeps its definition number.
    SymbolInstanceRecord copy = *e;
    // With the number zeroed, an element's stored bytes do not change when the file renumbers
    // definitions. SameStoredBytes encodes through this same function, so a renumbered element
    // still matches its entry.
    copy.definitionNumber = 0;
    WriteSymbolInstanceRecord(s, &copy);
    Str19 name = {0};
    // The whole Str19 is copied, length byte included, and written with the same 19-character
    // limit the reader uses.
    if (e->definition != nullptr) std::memcpy(name, e->definition->name, sizeof name);
    StreamWritePString(s, name, 19);
}

// What the journal needs of each kind: its list, how it is stored and read, a hash of the fields
// that identify it, and how it is freed.
template <typename T> struct Journal;

// Every specialization supplies the same static members. Key is one field, used by TakeOut to
// compare up to four entries cheaply. Hash mixes several identifying fields for the multimap path.
// Neither decides a match; only equal stored bytes do.
template <> struct Journal<LineRecord> {
    static constexpr SInt16 kind = kLineElement;
    // The head node sits before the first element. Walks begin at its next, and RecordEntry never
    // journals the head itself.
    static LineRecord*& Head(DocWindowRecord* doc) { return doc->lineHead; }
    // Returned by reference so that PutBack and TakeOut can move the list's cursor.
    static LineRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.lineCursor; }
    static void Write(SInt16 s, const LineRecord* e) { WriteLineRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, LineRecord* e) {
        // Entries are always written by the current writers, so they are read back as doubles at
        // the current file version.
        return ReadLineRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    static UInt64 Key(const LineRecord* e) { return Bits(e->x1); }
    static UInt64 Hash(const LineRecord* e) {
        return Mix(Mix(Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->x1)), Bits(e->y1)), Bits(e->x2)),
                   Bits(e->y2));
    }
    static void Dispose(DocWindowRecord* doc, LineRecord* e) { DisposeLineElement(doc, e, false); }
};

// Center, radius and both angles feed the hash. Two arcs that agree on all of them collide, and
// stored bytes separate them.
template <> struct Journal<ArcRecord> {
    static constexpr SInt16 kind = kArcElement;
    static ArcRecord*& Head(DocWindowRecord* doc) { return doc->arcHead; }
    static ArcRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.arcCursor; }
    static void Write(SInt16 s, const ArcRecord* e) { WriteCircleRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, ArcRecord* e) {
        return ReadCircleRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    static UInt64 Key(const ArcRecord* e) { return Bits(e->cx); }
    static UInt64 Hash(const ArcRecord* e) {
        UInt64 h =
            Mix(Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->cx)), Bits(e->cy)), Bits(e->radius));
        return Mix(Mix(h, Bits(e->startAngle)), Bits(e->endAngle));
    }
    static void Dispose(DocWindowRecord* doc, ArcRecord* e) { DisposeArcElement(doc, e, false); }
};

// The hash leaves out the text itself, so different texts at the same position, layer and angle
// share a hash.
template <> struct Journal<TextRecord> {
    static constexpr SInt16 kind = kTextElement;
    static TextRecord*& Head(DocWindowRecord* doc) { return doc->textHead; }
    static TextRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.textCursor; }
    static void Write(SInt16 s, const TextRecord* e) { WriteTextRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, TextRecord* e) {
        return ReadTextRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    static UInt64 Key(const TextRecord* e) { return Bits(e->x); }
    static UInt64 Hash(const TextRecord* e) {
        return Mix(Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->x)), Bits(e->y)), Bits(e->angle));
    }
    static void Dispose(DocWindowRecord* doc, TextRecord* e) { DisposeTextElement(doc, e, false); }
};

// Both end points and the text position are hashed.
template <> struct Journal<DimensionRecord> {
    static constexpr SInt16 kind = kDimensionElement;
    static DimensionRecord*& Head(DocWindowRecord* doc) { return doc->dimensionHead; }
    static DimensionRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.dimensionCursor; }
    static void Write(SInt16 s, const DimensionRecord* e) { WriteDimensionRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, DimensionRecord* e) {
        return ReadDimensionRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    static UInt64 Key(const DimensionRecord* e) { return Bits(e->x1); }
    static UInt64 Hash(const DimensionRecord* e) {
        UInt64 h = Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->x1)), Bits(e->y1));
        return Mix(Mix(Mix(h, Bits(e->x2)), Bits(e->y2)), Bits(e->textX));
    }
    static void Dispose(DocWindowRecord* doc, DimensionRecord* e) { DisposeDimensionElement(doc, e, false); }
};

template <> struct Journal<PolylineRecord> {
    static constexpr SInt16 kind = kPolylineElement;
    static PolylineRecord*& Head(DocWindowRecord* doc) { return doc->polylineHead; }
    static PolylineRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.polylineCursor; }
    static void Write(SInt16 s, const PolylineRecord* e) { WritePolylineRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, PolylineRecord* e) {
        return ReadPolylineRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    // Every polyline with the same point count shares a key, so the direct path falls back on
    // stored bytes more often for this kind.
    static UInt64 Key(const PolylineRecord* e) { return UInt64(UInt16(e->pointCount)); }
    static UInt64 Hash(const PolylineRecord* e) {
        UInt64 h = Mix(Mix(Header(e->group, e->layer, e->pen), UInt64(UInt16(e->kind))),
                       UInt64(UInt16(e->pointCount)));
        // The first point is mixed in only when the handle holds at least 16 bytes, two Float64s.
        // Otherwise the hash covers just the header, kind and point count.
        if (e->points != nullptr && e->pointCount > 0 && GetHandleSize(e->points) >= 16) {
            const auto* p = reinterpret_cast<const Float64*>(*e->points);
            h = Mix(Mix(h, Bits(p[0])), Bits(p[1]));
        }
        return h;
    }
    static void Dispose(DocWindowRecord* doc, PolylineRecord* e) { DisposePolylineElement(doc, e, false); }
};

template <> struct Journal<SymbolInstanceRecord> {
    static constexpr SInt16 kind = kSymbolInstanceElement;
    static SymbolInstanceRecord*& Head(DocWindowRecord* doc) { return doc->instanceHead; }
    static SymbolInstanceRecord*& Cursor(DocWindowRecord* doc) {
        return doc->drawing->cursors.instanceCursor;
    }
    static void Write(SInt16 s, const SymbolInstanceRecord* e) { WriteInstanceEntry(s, e); }
    // The instance is followed by the name of its definition, which ties it to the definition again.
    static bool Read(DocWindowRecord* doc, SInt16 s, SymbolInstanceRecord* e) {
        // The instance record comes first, then the definition's name that WriteInstanceEntry
        // appended.
        if (!ReadSymbolInstanceRecord(s, e, kRealDouble, kCurrentFileVersion)) return false;
        Str19 name;
        SInt32 budget = 20;
        StreamReadPString(s, name, 19, &budget);
        // The search starts after the head node, and the first definition whose name matches wins.
        // When none matches, definition is not set here; PutBack skips instances whose definition
        // is null.
        for (SymbolDefRecord* def = doc->symbolDefHead ? doc->symbolDefHead->next : nullptr; def;
             def = def->next)
            if (EqualPStr(def->name, name)) {
                e->definition = def;
                break;
            }
        return true;
    }
    static UInt64 Key(const SymbolInstanceRecord* e) { return Bits(e->x); }
    static UInt64 Hash(const SymbolInstanceRecord* e) {
        UInt64 h = Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->x)), Bits(e->y));
        return Mix(Mix(h, Bits(e->angle)), Bits(e->xScale));
    }
    static void Dispose(DocWindowRecord* doc, SymbolInstanceRecord* e) {
        DisposeInstanceElement(doc, e, false);
    }
};

template <> struct Journal<AreaRecord> {
    static constexpr SInt16 kind = kAreaElement;
    static AreaRecord*& Head(DocWindowRecord* doc) { return doc->areaHead; }
    static AreaRecord*& Cursor(DocWindowRecord* doc) { return doc->drawing->cursors.areaCursor; }
    static void Write(SInt16 s, const AreaRecord* e) { WriteAreaRecord(s, e); }
    static bool Read(DocWindowRecord* doc, SInt16 s, AreaRecord* e) {
        return ReadAreaRecord(doc, s, e, kRealDouble, kCurrentFileVersion);
    }
    // The hash covers the bounding box and lastHoleIndex.
    static UInt64 Key(const AreaRecord* e) { return Bits(e->minX); }
    static UInt64 Hash(const AreaRecord* e) {
        UInt64 h = Mix(Mix(Header(e->group, e->layer, e->pen), Bits(e->minX)), Bits(e->minY));
        return Mix(Mix(Mix(h, Bits(e->maxX)), Bits(e->maxY)), UInt64(UInt16(e->lastHoleIndex)));
    }
    static void Dispose(DocWindowRecord* doc, AreaRecord* e) { DisposeAreaElement(doc, e, false); }
};

// Entries gather in memory and reach the file in one write: at the end of a step, before a replay
// and whenever a megabyte has gathered.
constexpr SInt32 kPendingFlushBytes = 1 << 20;

// The buffer is emptied before the usability check, so bytes gathered under a failed journal are
// dropped rather than kept for a later write. They are written at undoPosition, which advances
// only when the write succeeds.
void FlushPending(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    if (d->undo.undoPendingBytes == 0) return;
    SInt32 bytes = d->undo.undoPendingBytes;
    d->undo.undoPendingBytes = 0;
    if (!JournalUsable(doc)) return;
    OSErr err = FSWriteFork(d->undo.undoFork, fsFromStart, d->undo.undoPosition, ByteCount(bytes),
                            *d->undo.undoPending, nullptr);
    d->undo.undoWriteError = err;
    if (err != noErr) {
        JournalFailed(doc, err);
        return;
    }
    // undoPosition now equals the old JournalPosition, so step boundaries taken before the flush
    // still name the right file offsets.
    d->undo.undoPosition += bytes;
}

// Grows the buffer by doubling from at least 4096 bytes. For example, with capacity 4096, 4000
// bytes pending and count 200, needed is 4200 and the buffer grows to 8192.
bool AppendPending(DocWindowRecord* doc, const UInt8* bytes, SInt32 count) {
    DrawingRecord* d = doc->drawing;
    Size needed = Size(d->undo.undoPendingBytes) + count;
    Size capacity = d->undo.undoPending != nullptr ? GetHandleSize(d->undo.undoPending) : 0;
    if (needed > capacity) {
        Size grown = capacity < 4096 ? 4096 : capacity;
        while (grown < needed)
            grown *= 2;
        if (d->undo.undoPending == nullptr)
            d->undo.undoPending = NewHandle(grown);
        else
            SetHandleSize(d->undo.undoPending, grown);
        // On failure nothing is copied and false is returned. The callers turn that into
        // JournalFailed with memFullErr.
        if (d->undo.undoPending == nullptr || MemError() != noErr) return false;
    }
    std::memcpy(*d->undo.undoPending + d->undo.undoPendingBytes, bytes, size_t(count));
    d->undo.undoPendingBytes = SInt32(needed);
    // At one megabyte the buffer goes to the file at once. FlushPending sets the pending count
    // back to 0, so the buffer is reused from its start.
    if (d->undo.undoPendingBytes >= kPendingFlushBytes) FlushPending(doc);
    return true;
}

// The key of an entry's successor: 0 when the element is the last of its list.
template <typename T> UInt64 SuccessorKey(const T* next) {
    if (next == nullptr) return 0;
    UInt64 key = Journal<T>::Hash(next);
    return key != 0 ? key : 1;
}

template <typename T> void RecordEntry(DocWindowRecord* doc, const T* element, Boolean added) {
    DrawingRecord* d = doc->drawing;
    // Changes are recorded around their edit, with undo on or off: the index hears of them here.
    SpatialIndexChanged(doc, Journal<T>::kind, element);
    // Nothing is written for a null element, while recording is off, or during a replay. A
    // replay's own list changes must not become entries of a new step.
    if (element == nullptr || !IsUndoRecording(doc) || d->undo.undoReplaying) return;
    if (element == Journal<T>::Head(doc)) return;
    SInt16 scratch = Scratch();
    OSErr err = Isolated([&] {
        // An entry is laid out as a 2-byte code, then the element's encoding, then an 8-byte
        // successor key. The code carries kUndoRemovedCode when the element was taken out.
        UInt16 code = UInt16(Journal<T>::kind + (added ? 0 : kUndoRemovedCode));
        StreamWriteBytes(scratch, &code, sizeof code);
        Journal<T>::Write(scratch, element);
        // Where the element stands: before the element that follows it, so that a replay puts it
        // back in its place in the draw order.
        const UInt64 successor = SuccessorKey(element->next);
        StreamWriteBytes(scratch, &successor, sizeof successor);
    });
    SInt64 size = 0;
    const UInt8* bytes = MemoryStreamData(scratch, &size);
    // If encoding failed, or the buffer could not grow, nothing is appended and the journal is
    // given up.
    if (err == noErr && !AppendPending(doc, bytes, SInt32(size))) err = memFullErr;
    if (err != noErr) JournalFailed(doc, err);
}

// The frame lists moved with the elements of a step: an entry of its own, with no element.
constexpr UInt16 kFrameOffsetCode = 0x7F;
// Stored as its 16 raw bytes straight after the code, with no successor key. Undo applies it with
// both signs reversed.
struct FrameOffset {
    Float64 dx, dy;
};

// One entry of a step read back: its code, the record made from it and where its stored bytes lie.
struct Entry {
    // The code as written: the element kind, possibly with kUndoRemovedCode, or kFrameOffsetCode.
    UInt16 code;
    // Owned by the entry until PutBack links it into a list and sets this to null. Anything left
    // here is freed by FreeStep.
    void* record;
    // Offsets into Step::bytes of the element's encoding only, without the code before it or the
    // successor key after it.
    SInt64 start, end;
    // The key of the element that followed this one when the entry was written; 0 at the end of
    // its list.
    UInt64 successor;
};

struct Step {
    // The raw bytes of the step. Entry offsets point into them, and SameStoredBytes compares
    // against them.
    std::vector<UInt8> bytes;
    std::vector<Entry> entries;
};

template <typename T> void FreeRecord(DocWindowRecord* doc, void* record) {
    Journal<T>::Dispose(doc, static_cast<T*>(record));
}

// A null record has already been freed or handed to a list, so a second call does nothing.
void FreeEntryRecord(DocWindowRecord* doc, Entry& entry) {
    if (entry.record == nullptr) return;
    // The frame offset code is checked first because its record was made with new, not by an
    // element reader.
    if (entry.code == kFrameOffsetCode) {
        delete static_cast<FrameOffset*>(entry.record);
        entry.record = nullptr;
        return;
    }
    switch (entry.code & 0x7F) {
    case kLineElement:
        FreeRecord<LineRecord>(doc, entry.record);
        break;
    case kArcElement:
        FreeRecord<ArcRecord>(doc, entry.record);
        break;
    case kTextElement:
        FreeRecord<TextRecord>(doc, entry.record);
        break;
    case kDimensionElement:
        FreeRecord<DimensionRecord>(doc, entry.record);
        break;
    case kPolylineElement:
        FreeRecord<PolylineRecord>(doc, entry.record);
        break;
    case kSymbolInstanceElement:
        FreeRecord<SymbolInstanceRecord>(doc, entry.record);
        break;
    case kAreaElement:
        FreeRecord<AreaRecord>(doc, entry.record);
        break;
    }
    // Cleared for every kind, so FreeStep may run over the same entries again.
    entry.record = nullptr;
}

void FreeStep(DocWindowRecord* doc, Step& step) {
    for (Entry& e : step.entries)
        FreeEntryRecord(doc, e);
    step.entries.clear();
}

template <typename T> void* ReadEntryRecord(DocWindowRecord* doc, SInt16 s) {
    // Allocated zero-filled. If the read fails, the partly read record goes to the kind's Dispose
    // and null is returned, which ReadStep treats as a damaged entry.
    T* record = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (record == nullptr) return nullptr;
    // The stream error is checked as well as the reader's result, so a record cut short by the end
    // of the step is refused.
    if (!Journal<T>::Read(doc, s, record) || StreamError != noErr) {
        Journal<T>::Dispose(doc, record);
        return nullptr;
    }
    return record;
}

// Reads every entry of the step before anything is changed; false when any entry cannot be read
// (an unknown code, a damaged record, a record running past the step).
bool ReadStep(DocWindowRecord* doc, SInt64 from, SInt64 to, Step* step) {
    DrawingRecord* d = doc->drawing;
    // A reversed range is refused. An empty step, where to equals from, reads nothing and succeeds
    // with no entries.
    if (from < 0 || to < from) return false;
    step->bytes.resize(size_t(to - from));
    if (to > from && FSReadFork(d->undo.undoFork, fsFromStart, from, ByteCount(to - from), step->bytes.data(),
                                nullptr) != noErr)
        return false;

    SInt16 in = OpenMemoryStreamOn(step->bytes.data(), SInt64(step->bytes.size()));
    bool ok = true;
    Isolated([&] {
        // Reading goes on until the stream reaches the end of the step's bytes. A record that runs
        // past the end sets StreamError and stops the loop.
        while (ok && StreamGetPos(in) < SInt64(step->bytes.size())) {
            Entry entry{0, nullptr, 0, 0, 0};
            if (StreamReadBytes(in, &entry.code, sizeof entry.code) != noErr) {
                ok = false;
                break;
            }
            // start is taken after the code so that start..end covers exactly what
            // Journal<T>::Write produces.
            entry.start = StreamGetPos(in);
            switch (entry.code & ~kUndoRemovedCode) {
            case kLineElement:
                entry.record = ReadEntryRecord<LineRecord>(doc, in);
                break;
            case kArcElement:
                entry.record = ReadEntryRecord<ArcRecord>(doc, in);
                break;
            case kTextElement:
                entry.record = ReadEntryRecord<TextRecord>(doc, in);
                break;
            case kDimensionElement:
                entry.record = ReadEntryRecord<DimensionRecord>(doc, in);
                break;
            case kPolylineElement:
                entry.record = ReadEntryRecord<PolylineRecord>(doc, in);
                break;
            case kSymbolInstanceElement:
                entry.record = ReadEntryRecord<SymbolInstanceRecord>(doc, in);
                break;
            case kAreaElement:
                entry.record = ReadEntryRecord<AreaRecord>(doc, in);
                break;
            case kFrameOffsetCode: {
                auto* offset = new FrameOffset;
                StreamReadBytes(in, offset, sizeof *offset);
                entry.record = offset;
                break;
            }
            // An unknown code leaves record null, which rejects the whole step below.
            default:
                break;
            }
            // end is taken before the successor key, which follows element entries only, as
            // RecordEntry writes them.
            entry.end = StreamGetPos(in);
            if (entry.record != nullptr && entry.code != kFrameOffsetCode)
                StreamReadBytes(in, &entry.successor, sizeof entry.successor);
            // The first bad entry ends the loop. The entries already read are freed below, and the
            // caller changes nothing.
            if (entry.record == nullptr || StreamError != noErr)
                ok = false;
            else
                step->entries.push_back(entry);
        }
    });
    CloseMemoryStream(in);
    if (!ok) FreeStep(doc, *step);
    return ok;
}

// Whether the element's stored bytes are those of the entry.
template <typename T> bool SameStoredBytes(const Step& step, const Entry& entry, const T* e) {
    // The live element is encoded with the same writer that made the entry, so every stored field
    // must agree, including fields that Hash leaves out. Sharing Scratch with RecordEntry does not
    // clash, since nothing is recorded during a replay.
    SInt16 scratch = Scratch();
    Isolated([&] { Journal<T>::Write(scratch, e); });
    SInt64 size = 0;
    const UInt8* bytes = MemoryStreamData(scratch, &size);
    return entry.end - entry.start == size &&
           std::memcmp(step.bytes.data() + entry.start, bytes, size_t(size)) == 0;
}

// Puts the entries' records back into their list, each before the element that followed it when
// it was written (at the end when none did or that one is gone). One walk notes the elements the
// entries name and the tail; the records put back are noted as they come, since one may follow
// another.
template <typename T> void PutBack(DocWindowRecord* doc, Step& step, const std::vector<size_t>& order) {
    if (order.empty()) return;
    // These are the successor keys the entries name. An entry that stood at the end of its list
    // names none.
    std::unordered_set<UInt64> wanted(order.size() * 2);
    for (size_t i : order)
        if (step.entries[i].successor != 0) wanted.insert(step.entries[i].successor);
    std::unordered_map<UInt64, T*> byKey(order.size() * 2);
    std::unordered_map<T*, T*> prev(order.size() * 2);
    T* tail = Journal<T>::Head(doc);
    // The walk always runs to the end, leaving tail on the last element. Each element's own key is
    // what an entry written just before it would name. When two elements share a key, only the
    // first in list order is used.
    for (T* e = tail->next; e != nullptr; tail = e, e = e->next) {
        // Once nothing is wanted, the walk goes on only to find the tail.
        if (wanted.empty()) continue;
        const UInt64 key = SuccessorKey(e);
        if (wanted.count(key) == 0 || byKey.count(key) != 0) continue;
        byKey.emplace(key, e);
        prev.emplace(e, tail);
    }
    for (size_t i : order) {
        Entry& entry = step.entries[i];
        T* record = static_cast<T*>(entry.record);
        if constexpr (std::is_same_v<T, SymbolInstanceRecord>) {
            if (record->definition == nullptr) continue; // its definition is gone: nothing to show
        }
        auto found = entry.successor != 0 ? byKey.find(entry.successor) : byKey.end();
        T* successor = found != byKey.end() ? found->second : nullptr;
        // With no successor, or one no longer in the list, the record goes after the tail and
        // becomes the new tail. Example: A,R1,R2,B loses R1 (successor R2) and then R2 (successor
        // B). Undo puts R2 back first, before B after A, and notes R2 with predecessor A. Then R1
        // finds R2 and goes after A, giving A,R1,R2,B again.
        T* before = successor != nullptr ? prev[successor] : tail;
        record->next = before->next;
        before->next = record;
        if (successor != nullptr)
            prev[successor] = record;
        else
            tail = record;
        const UInt64 key = SuccessorKey(record);
        // The record is noted when a later entry may name it as its successor.
        if (wanted.count(key) != 0) {
            byKey[key] = record;
            prev[record] = before;
        }
        // The cursor ends on the last record put back.
        Journal<T>::Cursor(doc) = record;
        // The list now owns the record, so FreeStep skips it.
        entry.record = nullptr;
        gDocumentHooks.drawElement(doc, Journal<T>::kind, record);
    }
}

// Takes out, in one walk of the list, one element whose stored bytes equal each entry's bytes.
// A few entries are compared directly; many go through a hash of their identifying fields.
template <typename T> bool TakeOut(DocWindowRecord* doc, Step& step, const std::vector<size_t>& pending) {
    if (pending.empty()) return false;
    // Up to four entries are matched by scanning their Keys. More than four go into a multimap
    // keyed by Hash, so each element costs one lookup.
    constexpr size_t kDirect = 4;
    std::unordered_multimap<UInt64, size_t> byHash;
    std::vector<bool> done(pending.size(), false);
    if (pending.size() > kDirect) {
        byHash.reserve(pending.size());
        for (size_t n = 0; n < pending.size(); ++n)
            byHash.emplace(Journal<T>::Hash(static_cast<T*>(step.entries[pending[n]].record)), n);
    }
    UInt64 keys[kDirect];
    if (pending.size() <= kDirect)
        for (size_t n = 0; n < pending.size(); ++n)
            keys[n] = Journal<T>::Key(static_cast<T*>(step.entries[pending[n]].record));
    auto takes = [&](T* e) -> bool {
        if (pending.size() <= kDirect) {
            const UInt64 key = Journal<T>::Key(e);
            for (size_t n = 0; n < pending.size(); ++n) {
                // The Key only filters; equal stored bytes decide. The done flags let each entry
                // take at most one element.
                if (done[n] || keys[n] != key || !SameStoredBytes(step, step.entries[pending[n]], e))
                    continue;
                done[n] = true;
                return true;
            }
            return false;
        }
        auto range = byHash.equal_range(Journal<T>::Hash(e));
        for (auto it = range.first; it != range.second; ++it) {
            if (!SameStoredBytes(step, step.entries[pending[it->second]], e)) continue;
            // The matched entry is erased, so two identical elements are both taken only when the
            // step holds two identical entries.
            byHash.erase(it);
            return true;
        }
        return false;
    };
    size_t left = pending.size();
    T* before = Journal<T>::Head(doc);
    // The walk stops when every entry has taken an element or the list ends. Entries that match
    // nothing are passed over.
    while (left > 0 && before->next != nullptr) {
        T* e = before->next;
        if (!takes(e)) {
            // The walk advances only past an element that stays, because after a removal
            // before->next is already the next element.
            before = e;
            continue;
        }
        before->next = e->next;
        // The cursor moves back to the predecessor so it never names a freed element.
        if (Journal<T>::Cursor(doc) == e) Journal<T>::Cursor(doc) = before;
        Journal<T>::Dispose(doc, e);
        --left;
    }
    // True when at least one element was taken out.
    return left < pending.size();
}

template <typename T>
bool Replay(DocWindowRecord* doc, Step& step, const std::vector<size_t>& putBack,
            const std::vector<size_t>& takeOut) {
    // Put back comes before take out for each kind, so a restored record may itself be taken out
    // by another entry of the step.
    PutBack<T>(doc, step, putBack);
    return TakeOut<T>(doc, step, takeOut);
}

// Replays the step: the states that must exist afterwards are put back where they stood, in the
// order of the replay (backwards for undo, forwards for redo), so that each finds the element that
// followed it; then the others are taken out. The draw order comes back with the elements.
void ApplyStep(DocWindowRecord* doc, Step& step, bool undo) {
    // The spatial index and the cached list tails are marked out of date before the lists change
    // under them.
    SpatialIndexStale(doc);
    ForgetListTails(doc);
    SelectionRecordsUnknown(); // restored records carry the flags they were stored with
    std::vector<size_t> putBack[kElementKindCount], takeOut[kElementKindCount];
    size_t count = step.entries.size();
    for (size_t n = 0; n < count; ++n) {
        // Undo walks the entries last to first and redo first to last. This is the order PutBack
        // needs for successors to be found.
        size_t i = undo ? count - 1 - n : n;
        Entry& entry = step.entries[i];
        // Frame offsets are applied at once, in walk order, with reversed signs for undo.
        if (entry.code == kFrameOffsetCode) {
            const auto* offset = static_cast<const FrameOffset*>(entry.record);
            const Float64 sign = undo ? -1.0 : 1.0;
            OffsetFrameLists(doc, sign * offset->dx, sign * offset->dy);
            continue;
        }
        // For example, a removed-state entry under undo goes to putBack, since that element must
        // exist again. An added entry under undo goes to takeOut. Redo swaps the two.
        bool removedState = (entry.code & kUndoRemovedCode) != 0;
        size_t kind = entry.code & ~kUndoRemovedCode;
        // Codes outside the kind arrays are skipped. The frame offset code has already been
        // handled above.
        if (kind >= size_t(kElementKindCount)) continue;
        (removedState == undo ? putBack : takeOut)[kind].push_back(i);
    }
    bool takenOut = false;
    // The kinds are replayed one after another, each on its own list.
    takenOut |= Replay<LineRecord>(doc, step, putBack[kLineElement], takeOut[kLineElement]);
    takenOut |= Replay<ArcRecord>(doc, step, putBack[kArcElement], takeOut[kArcElement]);
    takenOut |= Replay<TextRecord>(doc, step, putBack[kTextElement], takeOut[kTextElement]);
    takenOut |= Replay<DimensionRecord>(doc, step, putBack[kDimensionElement], takeOut[kDimensionElement]);
    takenOut |= Replay<PolylineRecord>(doc, step, putBack[kPolylineElement], takeOut[kPolylineElement]);
    takenOut |= Replay<SymbolInstanceRecord>(doc, step, putBack[kSymbolInstanceElement],
                                             takeOut[kSymbolInstanceElement]);
    takenOut |= Replay<AreaRecord>(doc, step, putBack[kAreaElement], takeOut[kAreaElement]);
    // A redraw is requested only when something was taken out. Restored elements are drawn one by
    // one in PutBack.
    if (takenOut) RequestRedraw(doc);
    // This frees the records of takeOut entries and of instances PutBack skipped.
    FreeStep(doc, step);
}

void SetJournalPosition(DocWindowRecord* doc, SInt64 position) {
    // Pending bytes are dropped because the next step writes from this position, over whatever the
    // file holds beyond it.
    doc->drawing->undo.undoPendingBytes = 0;
    doc->drawing->undo.undoPosition = position;
}

SInt64 JournalPosition(DocWindowRecord* doc) {
    // Includes bytes not yet written, so a boundary taken now is the offset those bytes will
    // occupy once flushed.
    return doc->drawing->undo.undoPosition + doc->drawing->undo.undoPendingBytes;
}

void ShowStatus(DocWindowRecord* doc, SInt16 message) {
    gDocumentHooks.showStatusMessage(doc, message, true);
}

// Replays the step between two table entries; false (journal given up) when it cannot be read.
bool Replay(DocWindowRecord* doc, SInt16 fromIndex, bool undo) {
    DrawingRecord* d = doc->drawing;
    Step step;
    // The step runs from its table entry to the next one. A step that cannot be read gives up the
    // whole journal.
    if (!ReadStep(doc, d->undo.undoSteps[fromIndex], d->undo.undoSteps[fromIndex + 1], &step)) {
        JournalFailed(doc, ioErr);
        return false;
    }
    ApplyStep(doc, step, undo);
    return true;
}

} // namespace

Boolean IsUndoRecording(const DocWindowRecord* doc) {
    // The journal must be usable and the user's undo setting on.
    return JournalUsable(doc) && doc->settings->undoOn;
}

namespace {

// A new or emptied journal: no failure recorded or reported, and its age counted from now.
void StartJournalAfresh(DrawingRecord* d) {
    // Both alert guards are cleared, so each alert may show once more for this journal.
    d->undo.undoWriteError = noErr;
    d->undo.undoWriteFailed = 0;
    d->undo.undoGuard1 = d->undo.undoGuard2 = 0;
    d->undo.undoResetTicks = TickCount();
}

} // namespace

void CreateUndoJournal(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // Undo stays disabled until the file is open, so a failure below leaves the journal off and
    // IsUndoRecording false.
    d->undo.undoEnabled = 0;
    d->undo.undoStepCount = 0;
    d->undo.redoCount = 0;
    // The file reference and the step table are allocated once and reused when the journal is
    // created again.
    if (d->undo.undoFileRef == nullptr)
        d->undo.undoFileRef = static_cast<FSRef*>(std::calloc(1, sizeof(FSRef)));
    if (d->undo.undoSteps == nullptr)
        d->undo.undoSteps = static_cast<UInt32*>(std::calloc(kUndoStepCapacity, sizeof(UInt32)));
    char prefix[64];
    // The tick count in the prefix keeps journals created at different times from sharing a name.
    std::snprintf(prefix, sizeof prefix, "Temporary Undo File %u-", unsigned(TickCount()));
    FSIORefNum fork = 0;
    OSErr err = d->undo.undoFileRef != nullptr && d->undo.undoSteps != nullptr ? noErr : memFullErr;
    if (err == noErr) err = FSCreateTempFile(prefix, d->undo.undoFileRef);
    if (err == noErr) {
        err = FSOpenFork(d->undo.undoFileRef, fsRdWrPerm, &fork);
        // A file that cannot be opened is deleted at once.
        if (err != noErr) FSDeleteObject(d->undo.undoFileRef);
    }
    if (err != noErr) {
        ShowErrorAlert(kUndoJournalCreateFailedMessage, kEmpty);
        return;
    }
    d->undo.undoFork = fork;
    d->undo.undoPosition = 0;
    d->undo.undoPendingBytes = 0;
    d->undo.undoEnabled = 1;
    StartJournalAfresh(d);
}

void ResetUndoJournal(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // The file is kept. Position 0 means the next step overwrites it from the start.
    if (!d->undo.undoEnabled) return;
    d->undo.undoStepCount = 0;
    d->undo.redoCount = 0;
    StartJournalAfresh(d);
    d->undo.undoPendingBytes = 0;
    SetJournalPosition(doc, 0);
}

void DeleteUndoJournal(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // The pending buffer is freed even when the journal was never enabled. The file reference and
    // step table stay allocated.
    DisposeHandle(d->undo.undoPending);
    d->undo.undoPending = nullptr;
    d->undo.undoPendingBytes = 0;
    if (!d->undo.undoEnabled) return;
    FSCloseFork(d->undo.undoFork);
    FSDeleteObject(d->undo.undoFileRef);
    d->undo.undoEnabled = 0;
    d->undo.undoFork = 0;
    d->undo.undoStepCount = 0;
    d->undo.redoCount = 0;
}

void RenewFailedUndoJournal(DocWindowRecord* doc) {
    DeleteUndoJournal(doc);
    CreateUndoJournal(doc);
    // Cleared after the new journal is made, even if creating it failed. The failure count is only
    // reset here.
    doc->drawing->undo.undoWriteFailed = 0;
    doc->drawing->undo.undoFailureCount = 0;
}

void BeginUndoStep(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // A bracket opened inside an open one adds to the open step: one user action, one undo.
    if (d->undo.undoNesting++ > 0) {
        MarkDocumentChanged(doc);
        return;
    }
    if (IsUndoRecording(doc)) {
        // The table keeps one entry for the end of the last step; when it is full the oldest step
        // is given up, so recording goes on and the table is never written past its end.
        if (d->undo.undoStepCount >= kUndoStepCapacity - 1) {
            // With a capacity of 8 and a count of 7, entries 1..7 move to 0..6 and the count drops
            // to 6. The new step then starts at index 6, and its end goes in index 7.
            std::memmove(d->undo.undoSteps, d->undo.undoSteps + 1,
                         sizeof(UInt32) * size_t(kUndoStepCapacity - 1));
            --d->undo.undoStepCount;
            if (!d->undo.undoGuard1) {
                d->undo.undoGuard1 = 1;
                ShowErrorAlert(kUndoHistoryFullMessage, kEmpty);
            }
        }
        // The step starts where its first entry will land, pending bytes included.
        d->undo.undoSteps[d->undo.undoStepCount] = UInt32(JournalPosition(doc));
        ++d->undo.undoStepCount;
        // A new step gives up whatever could be redone.
        d->undo.redoCount = 0;
    }
    MarkDocumentChanged(doc);
}

void EndUndoStep(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // Only the outermost close goes on. A close with no open bracket also goes on.
    if (d->undo.undoNesting > 0 && --d->undo.undoNesting > 0) return;
    if (!IsUndoRecording(doc) || d->undo.undoStepCount == 0) return;
    // The end boundary goes in the slot after the step's start. It is overwritten by the next
    // step's start, at the same position if nothing was recorded in between.
    d->undo.undoSteps[d->undo.undoStepCount] = UInt32(JournalPosition(doc));
    FlushPending(doc);
}

void RecordUndoLine(DocWindowRecord* doc, const LineRecord* e, Boolean added) {
    // Each kind has a named entry point and an overload of RecordUndoElement. All of them reach
    // the same RecordEntry.
    RecordEntry(doc, e, added);
}
void RecordUndoArc(DocWindowRecord* doc, const ArcRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoText(DocWindowRecord* doc, const TextRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoDimension(DocWindowRecord* doc, const DimensionRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoPolyline(DocWindowRecord* doc, const PolylineRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoSymbolInstance(DocWindowRecord* doc, const SymbolInstanceRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoArea(DocWindowRecord* doc, const AreaRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const LineRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const ArcRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const TextRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const DimensionRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const PolylineRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const SymbolInstanceRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}
void RecordUndoElement(DocWindowRecord* doc, const AreaRecord* e, Boolean added) {
    RecordEntry(doc, e, added);
}

void RecordUndoFrameOffset(DocWindowRecord* doc, Float64 dx, Float64 dy) {
    // Like element entries, nothing is written while recording is off or during a replay.
    if (doc == nullptr || !IsUndoRecording(doc) || doc->drawing->undo.undoReplaying) return;
    // The code (2 bytes) and the two Float64s (16 bytes), with no successor key.
    UInt8 bytes[sizeof(UInt16) + sizeof(FrameOffset)];
    const UInt16 code = kFrameOffsetCode;
    const FrameOffset offset{dx, dy};
    std::memcpy(bytes, &code, sizeof code);
    std::memcpy(bytes + sizeof code, &offset, sizeof offset);
    if (!AppendPending(doc, bytes, SInt32(sizeof bytes))) JournalFailed(doc, memFullErr);
}

void UndoLastStep(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    d->undo.undoNesting = 0; // no bracket is open between commands; a lost one must not merge all later steps
    // The step's bytes must be in the file before ReadStep reads them.
    FlushPending(doc);
    // Set before any list changes, so RecordEntry writes nothing while the step is replayed.
    d->undo.undoReplaying = 1;
    if (d->undo.undoStepCount > 0 && JournalUsable(doc)) {
        ShowWatchCursor();
        ShowStatus(doc, kUndoStatusMessage);
        // The last step runs from undoSteps[count-1] to undoSteps[count]. For example, with 3
        // steps it replays [2]..[3]; the count becomes 2 and redoCount grows by one.
        SInt16 index = SInt16(d->undo.undoStepCount - 1);
        if (Replay(doc, index, true)) {
            d->undo.undoStepCount = index;
            ++d->undo.redoCount;
            // The position returns to the step's start. The undone step's bytes stay in the file
            // for redo until a new step overwrites them.
            SetJournalPosition(doc, d->undo.undoSteps[index]);
            // The drawing is no longer what was saved: the title shows it and closing asks.
            MarkDocumentChanged(doc);
        }
    }
    d->undo.undoReplaying = 0;
}

void RedoStep(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    d->undo.undoNesting = 0;
    FlushPending(doc);
    // Nothing to redo, or a journal given up, leaves the drawing as it is.
    if (d->undo.redoCount <= 0 || !JournalUsable(doc)) return;
    d->undo.undoReplaying = 1;
    ShowWatchCursor();
    ShowStatus(doc, kRedoStatusMessage);
    // The step to redo starts at undoSteps[count], the first slot past the steps still done.
    SInt16 index = d->undo.undoStepCount;
    if (Replay(doc, index, false)) {
        d->undo.undoStepCount = SInt16(index + 1);
        --d->undo.redoCount;
        // The position moves to the end of the redone step, so the next recording goes after it
        // and the remaining redo steps stay readable.
        SetJournalPosition(doc, d->undo.undoSteps[index + 1]);
        MarkDocumentChanged(doc);
    }
    d->undo.undoReplaying = 0;
}
