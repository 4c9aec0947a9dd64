/*
 * Keeps the one open symbol library and moves symbol definitions between it and a drawing. The
 * file starts with a fixed directory: a version word, the last-slot word and equal slots, each
 * holding a name of up to 19 bytes, a big-endian record offset, a number format and a scale flag.
 * The records themselves are appended after the directory. Opening reads the directory into
 * SymbolLibraryList, a name-sorted linked list behind a head node, and remembers the file's ID.
 * Every later read or write reopens the file by path and refuses it when that ID no longer
 * matches. Storing appends a record and then rewrites the directory, while renaming and deleting
 * rewrite only the directory; after each of them the list is rebuilt from the file.
 */
#include "Files/SymbolLibrary.h"

#include "Files/FileNames.h"
#include "Files/SafeWrite.h"
#include "Model/ElementEncoding.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/SpatialIndex.h"
#include "Model/Streams.h"
#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppleDouble.h"
#include "Platform/MemoryManager.h"
#include "Platform/PascalBytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The head node is allocated once and never listed; the nodes after it are the symbols in name
// order. An empty file path means no library is open, and fileID is the ID taken from the fork at
// open time.
SymbolLibraryListRecord SymbolLibraryList;

namespace {

// Versions handed to the element readers: 0x700 follows the 700 marker, 0x211 the 211 marker, and
// 0x119 applies to a record that has no marker.
constexpr SInt16 kVersion700 = 0x700;
constexpr SInt16 kVersion211 = 0x211;
constexpr SInt16 kVersion119 = 0x119;
// Slot and node names keep at most this many bytes, so a 25-byte name is stored and compared by
// its first 19.
constexpr SInt32 kNameCapacity = 19;
// No stored element record of any version or number format is shorter: a group count that asks
// for more than the bytes left can hold is damage, refused before anything is allocated.
constexpr SInt64 kShortestRecordBytes = 16;
// Buffer size given to the fork read stream when one symbol's record is read.
constexpr SInt32 kLibraryReadWindowBytes = 64 * 1024;

// Byte layout: bytes 0–1 hold the version, bytes 2–3 the last-slot word, and the slots follow from
// byte 4. A slot whose length byte is 0 is empty.
struct Directory {
    UInt8 bytes[kLibraryDirectoryBytes];
    UInt16 Version() const { return UInt16(bytes[0] << 8 | bytes[1]); }
    // Slots listed are 0 .. this − 1: the stored word, never past the directory.
    SInt32 ListedSlots() const {
        // Clamping keeps Slot(i) inside bytes even when a damaged word says 0xFFFF.
        SInt32 last = bytes[2] << 8 | bytes[3];
        return last > kLibrarySlotCount - 1 ? kLibrarySlotCount - 1 : last;
    }
    UInt8* Slot(SInt32 i) { return bytes + 4 + i * kLibrarySlotBytes; }
    const UInt8* Slot(SInt32 i) const { return bytes + 4 + i * kLibrarySlotBytes; }
};

// A damaged length byte of 200 gives a 19-byte name, and the zero fill leaves no stale bytes after
// it.
void SlotName(const UInt8* slot, Str19 name) {
    UInt8 n = slot[0] > kNameCapacity ? UInt8(kNameCapacity) : slot[0];
    std::memset(name, 0, sizeof(Str19));
    name[0] = n;
    std::memcpy(name + 1, slot + 1, n);
}
// Bytes 20–23 are read big-endian, so 00 00 12 34 gives offset 0x1234.
UInt32 SlotOffset(const UInt8* slot) {
    return UInt32(slot[20]) << 24 | UInt32(slot[21]) << 16 | UInt32(slot[22]) << 8 | slot[23];
}
// Clearing the whole slot first leaves the unused name bytes and everything past byte 25 at zero.
// The layout written here is the one that SlotName, SlotOffset and BuildList read.
void SetSlot(UInt8* slot, ConstStr255Param name, UInt32 offset, UInt8 format, UInt8 scaleFlag) {
    std::memset(slot, 0, kLibrarySlotBytes);
    UInt8 n = name[0] > kNameCapacity ? UInt8(kNameCapacity) : name[0];
    slot[0] = n;
    std::memcpy(slot + 1, name + 1, n);
    slot[20] = UInt8(offset >> 24), slot[21] = UInt8(offset >> 16), slot[22] = UInt8(offset >> 8);
    slot[23] = UInt8(offset);
    slot[24] = format;
    slot[25] = scaleFlag;
}

// A slot the list can show: a name, a record inside the file after the directory, a known format.
bool SlotReadable(const UInt8* slot, SInt64 fileSize) {
    // Only the start of the record is checked against the file size here; the record's length is
    // checked when it is read.
    UInt32 offset = SlotOffset(slot);
    return offset >= UInt32(kLibraryDirectoryBytes) && SInt64(offset) < fileSize && slot[24] <= kRealDouble;
}

// Three-way comparison of length-prefixed names, the shorter first on a common prefix.
int CompareNames(ConstStr255Param a, ConstStr255Param b) {
    // "AB" against "ABC": the first two bytes are equal, so the result is 2 − 3 < 0 and "AB" sorts
    // first. Bytes compare as unsigned values and case counts.
    size_t n = a[0] < b[0] ? a[0] : b[0];
    int c = std::memcmp(a + 1, b + 1, n);
    if (c != 0) return c;
    return int(a[0]) - int(b[0]);
}
// Equal only with the same length and the same bytes, so case differs.
bool SameName(ConstStr255Param a, ConstStr255Param b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Names are cut to the slot's capacity before any comparison, so a lookup matches what the
// directory holds.
void CutName(ConstStr255Param name, Str19 out) {
    std::memset(out, 0, sizeof(Str19));
    out[0] = name[0] > kNameCapacity ? UInt8(kNameCapacity) : name[0];
    std::memcpy(out + 1, name + 1, out[0]);
}

void FileName(const FSRef* file, Str255 name) {
    LeafNameOf(file, name);
}

// The head node survives, and the cursor is moved back to it, so no cursor points at a deleted
// node. Nothing happens before the head exists.
void FreeNodes() {
    SymbolLibraryNode* head = SymbolLibraryList.head;
    if (head == nullptr) return;
    for (SymbolLibraryNode* n = head->next; n != nullptr;) {
        SymbolLibraryNode* next = n->next;
        delete n;
        n = next;
    }
    head->next = nullptr;
    SymbolLibraryList.count = 0;
    SymbolLibraryList.cursor = head;
}

// fileSize is the fork's size, which SlotReadable later uses. A file shorter than the directory
// gives eofErr.
OSErr ReadDirectory(FSIORefNum fork, Directory* dir, SInt64* fileSize) {
    OSErr err = FSGetForkSize(fork, fileSize);
    if (err != noErr) return err;
    ByteCount got = 0;
    err = FSReadFork(fork, fsFromStart, 0, kLibraryDirectoryBytes, dir->bytes, &got);
    if (err == noErr && got != ByteCount(kLibraryDirectoryBytes)) err = eofErr;
    return err;
}

// The whole directory back at the start of the file, flushed.
OSErr WriteDirectory(FSIORefNum fork, const Directory& dir) {
    // A short write becomes ioErr. The flush puts the directory on disk before the caller closes
    // the file or rebuilds the list.
    ByteCount put = 0;
    OSErr err = FSWriteFork(fork, fsFromStart, 0, kLibraryDirectoryBytes, dir.bytes, &put);
    if (err == noErr && put != ByteCount(kLibraryDirectoryBytes)) err = ioErr;
    if (err == noErr) err = FSFlushFork(fork);
    return err;
}

// Lists the readable slots; the number that could not be listed. Equal names keep slot order.
SInt32 BuildList(const Directory& dir, SInt64 fileSize) {
    FreeNodes();
    SInt32 damaged = 0;
    std::vector<SymbolLibraryNode*> nodes;
    for (SInt32 i = 0; i < dir.ListedSlots(); ++i) {
        const UInt8* slot = dir.Slot(i);
        if (slot[0] == 0) continue;
        if (!SlotReadable(slot, fileSize)) {
            ++damaged;
            continue;
        }
        auto* node = new SymbolLibraryNode{};
        SlotName(slot, node->name);
        node->offset = SlotOffset(slot);
        node->format = slot[24];
        node->scaleFlag = slot[25] != 0;
        node->slot = SInt16(i);
        nodes.push_back(node);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const SymbolLibraryNode* a, const SymbolLibraryNode* b) {
        return CompareNames(a->name, b->name) < 0;
    });
    SymbolLibraryNode* tail = SymbolLibraryList.head;
    for (SymbolLibraryNode* n : nodes) {
        tail->next = n;
        tail = n;
    }
    SymbolLibraryList.count = SInt16(nodes.size());
    return damaged;
}

// Opens the open library's file by its path, which must still lead to the file that was opened (else
// fnfErr); shows why not when told to. Nothing has been read or written through the fork when it is
// refused. What the path leads to is looked at first, so that nothing put in the library's place (a
// pipe, another user's file) is even opened; and whatever error a file put there gives, the reason told
// is that it is not the library any more.
OSErr OpenLibraryFork(SInt8 permission, FSIORefNum* fork, bool tell) {
    *fork = 0;
    // The first check looks at what the path now leads to, so a pipe or another file put there is
    // refused before it is ever opened.
    const FSRef* file = &SymbolLibraryList.file;
    OSErr err = FSCheckFileID(file, SymbolLibraryList.fileID);
    if (err == noErr) err = FSOpenFork(file, permission, fork);
    FSFileID id;
    // The opened fork's own ID is compared as well, which catches a file swapped in between the
    // check and the open, before anything is read.
    if (err == noErr && (FSGetForkFileID(*fork, &id) != noErr || !(id == SymbolLibraryList.fileID)))
        err = fileReplacedErr;
    // Swapped between the look and the open.
    if (err != noErr && err != fileReplacedErr &&
        FSCheckFileID(file, SymbolLibraryList.fileID) == fileReplacedErr)
        err = fileReplacedErr;
    // A replaced file reaches the caller as fnfErr; CopySymbolsToDrawing stops reading the library
    // on exactly that error.
    if (err == noErr) return noErr;
    if (*fork != 0) FSCloseFork(*fork);
    *fork = 0;
    if (err != fileReplacedErr) {
        if (tell) ShowOSErrorAlert(err);
        return err;
    }
    Str255 name;
    FileName(file, name);
    if (tell) ShowErrorAlert(kMsgLibraryReplaced, name);
    return fnfErr;
}

// Opens the open library's file and reads its directory; shows what failed.
OSErr OpenDirectory(SInt8 permission, FSIORefNum* fork, Directory* dir, SInt64* fileSize) {
    // OpenLibraryFork has already shown its own alert, so only directory failures are reported
    // here. The fork is closed on every failure, so a caller closes it only after noErr.
    OSErr err = OpenLibraryFork(permission, fork, true);
    if (err != noErr) return err;
    err = ReadDirectory(*fork, dir, fileSize);
    // A different directory version counts as damage and gives paramErr.
    if (err == noErr && dir->Version() != kSymbolLibraryVersion) err = paramErr;
    if (err != noErr) {
        FSCloseFork(*fork);
        Str255 name;
        FileName(&SymbolLibraryList.file, name);
        ShowErrorAlert(kMsgLibraryDamaged, name, err);
    }
    return err;
}

void ReportNotWritten(OSErr err) {
    Str255 name;
    FileName(&SymbolLibraryList.file, name);
    ShowErrorAlert(kMsgLibraryNotWritten, name, err);
}

// Reads one group of count records of a kind onto the end of the definition's list.
template <class T, class New, class Dispose, class Read>
OSErr ReadGroup(SInt16 stream, T* head, New make, Dispose dispose, Read read) {
    // The count is an unsigned 16-bit word. For example, 1000 records need at least 16000 bytes,
    // so with 5000 bytes left the group is refused as eofErr before anything is allocated.
    UInt16 count = UInt16(ReadShortField(stream));
    if (StreamError != noErr) return StreamError;
    if (SInt64(count) * kShortestRecordBytes > StreamBytesLeft(stream)) return eofErr;
    // Records go behind any already present, after the list head.
    T* tail = head;
    while (tail->next != nullptr)
        tail = tail->next;
    for (UInt16 i = 0; i < count; ++i) {
        T* e = make();
        if (e == nullptr) return memFullErr;
        // The record that failed is disposed here; those already linked stay on the definition and
        // go when the caller disposes it. A reader that returns false without a stream error gives
        // eofErr.
        if (!read(e) || StreamError != noErr) {
            dispose(&e);
            return StreamError != noErr ? StreamError : OSErr(eofErr);
        }
        e->next = nullptr;
        tail->next = e;
        tail = e;
    }
    return noErr;
}

// The count is written as 16 bits, so 70000 elements would be stored as 4464. The true count is
// returned so that EncodeSymbolRecord can refuse such a definition. A null head writes 0.
template <class T, class Write> SInt32 WriteGroup(SInt16 stream, const T* head, Write write) {
    SInt32 count = 0;
    for (const T* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next)
        ++count;
    WriteShortField(stream, SInt16(UInt16(count)));
    for (const T* e = head != nullptr ? head->next : nullptr; e != nullptr; e = e->next)
        write(stream, e);
    return count;
}

// The record of a definition as stored: definition, marker and the six groups. False when a group
// holds more elements than a count can tell.
bool EncodeSymbolRecord(SInt16 stream, const SymbolDefRecord* def, ConstStr255Param name) {
    // The copy takes the cut name without changing the caller's definition.
    SymbolDefRecord stored = *def;
    CutName(name, stored.name);
    WriteSymbolDefRecord(stream, &stored);
    // The marker makes ReadLibrarySymbol read the groups as version 700. The groups must follow in
    // the same order the reader uses: lines, arcs, texts, dimensions, polylines, areas.
    WriteShortField(stream, SInt16(kLibraryMarker700));
    SInt32 most = 0;
    auto keep = [&most](SInt32 n) { most = n > most ? n : most; };
    keep(WriteGroup(stream, def->lineHead, [](SInt16 s, const LineRecord* e) { WriteLineRecord(s, e); }));
    keep(WriteGroup(stream, def->arcHead, [](SInt16 s, const ArcRecord* e) { WriteCircleRecord(s, e); }));
    keep(WriteGroup(stream, def->textHead, [](SInt16 s, const TextRecord* e) { WriteTextRecord(s, e); }));
    keep(WriteGroup(stream, def->dimensionHead,
                    [](SInt16 s, const DimensionRecord* e) { WriteDimensionRecord(s, e); }));
    keep(WriteGroup(stream, def->polylineHead,
                    [](SInt16 s, const PolylineRecord* e) { WritePolylineRecord(s, e); }));
    keep(WriteGroup(stream, def->areaHead, [](SInt16 s, const AreaRecord* e) { WriteAreaRecord(s, e); }));
    // On false the stream still holds the bytes; StoreLibrarySymbol throws them away without
    // touching the file.
    return most <= 0xFFFF;
}

template <class T> T* FirstAfter(T* head) {
    return head != nullptr ? head->next : nullptr;
}

// The search starts at the head, so the head itself is never taken out. The cursor goes back to
// the head so that it never rests on the definition taken out.
void Unlink(DocWindowRecord* doc, SymbolDefRecord* def) {
    for (SymbolDefRecord* d = doc->symbolDefHead; d != nullptr; d = d->next)
        if (d->next == def) {
            d->next = def->next;
            break;
        }
    def->next = nullptr;
    doc->drawing->cursors.symbolDefCursor = doc->symbolDefHead;
}

// Needs the head node; the definition goes last, whatever its place was before.
void AppendDefinition(DocWindowRecord* doc, SymbolDefRecord* def) {
    SymbolDefRecord* tail = doc->symbolDefHead;
    while (tail->next != nullptr)
        tail = tail->next;
    def->next = nullptr;
    tail->next = def;
}

// Asks for the outcome of a clash unless one was kept for all; a rename loops while the new name
// is also taken.
struct ClashState {
    // keep means an outcome was chosen "for all", and kept holds that outcome.
    Boolean keep = false;
    SInt16 kept = 0;
    Str255 keptName{};
};
SInt16 SettleClash(ClashState& state, Boolean toLibrary, ConstStr255Param name, Str255 newName,
                   SymbolNameClashAsker ask) {
    if (state.keep) {
        // A rename kept for all cannot reuse one name: later clashes are asked again.
        if (state.kept != kClashRename) return state.kept;
    }
    Boolean all = false;
    // With no asker a clash stops the copy. A rename with an empty new name is also turned into a
    // stop.
    SInt16 outcome = ask != nullptr ? ask(toLibrary, name, newName, &all) : SInt16(kClashStop);
    if (outcome == kClashRename && newName[0] == 0) outcome = kClashStop;
    // A stop or a replace chosen for all answers later clashes without asking again.
    if (all) {
        state.keep = true;
        state.kept = outcome;
    }
    return outcome;
}

} // namespace

// Creates the head only once. Later calls only empty the list and forget the file path, leaving no
// library open.
void InitSymbolLibraryList() {
    if (SymbolLibraryList.head == nullptr) SymbolLibraryList.head = new SymbolLibraryNode{};
    FreeNodes();
    SymbolLibraryList.file.path[0] = 0;
}

// After this the head is gone; CloseSymbolLibrary and OpenSymbolLibraryFile create it again.
void DisposeSymbolLibraryList() {
    FreeNodes();
    delete SymbolLibraryList.head;
    SymbolLibraryList.head = nullptr;
    SymbolLibraryList.cursor = nullptr;
    SymbolLibraryList.file.path[0] = 0;
}

Boolean SymbolLibraryIsOpen() {
    return SymbolLibraryList.file.path[0] != 0;
}

// Making sure the head exists leaves a usable empty list. Clearing the ID means a later check can
// never match the file that was closed.
void CloseSymbolLibrary() {
    if (SymbolLibraryList.head == nullptr) InitSymbolLibraryList();
    FreeNodes();
    SymbolLibraryList.file.path[0] = 0;
    SymbolLibraryList.fileID = FSFileID{};
}

// Indexes count from 0 in list order. An index past the end gives null and also leaves the cursor
// null.
SymbolLibraryNode* SymbolLibraryNodeAt(SInt16 index) {
    if (SymbolLibraryList.head == nullptr || index < 0) return nullptr;
    SymbolLibraryNode* n = SymbolLibraryList.head->next;
    for (SInt16 i = 0; n != nullptr && i < index; ++i)
        n = n->next;
    SymbolLibraryList.cursor = n;
    return n;
}

// The name is cut first, so a name longer than 19 bytes finds the symbol stored under its first
// 19. The result is a list index, or −1.
SInt16 FindLibrarySymbol(ConstStr255Param name) {
    Str19 cut;
    CutName(name, cut);
    SInt16 i = 0;
    for (SymbolLibraryNode* n = SymbolLibraryList.head != nullptr ? SymbolLibraryList.head->next : nullptr;
         n != nullptr; n = n->next, ++i)
        if (SameName(n->name, cut)) return i;
    return -1;
}

// The Finder info starts zeroed, so a failed read falls through to the extension test. "lib" and
// "BiB" pass as well, because the extension is compared upper-cased.
Boolean IsSymbolLibraryFile(const FSRef* file) {
    FInfo info{};
    FSGetFinderInfo(file, &info);
    if (info.fdType == 0x4673796D || info.fdType == 0x4653594D) return true; // "Fsym", "FSYM"
    std::string ext = GetUpperExtension(FSRefLeafName(file));
    return ext == "LIB" || ext == "BIB";
}

OSErr CreateSymbolLibrary(const FSRef* file) {
    // A new directory with every slot empty and the last-slot word at kLibrarySlotCount − 1.
    static Directory dir;
    std::memset(dir.bytes, 0, sizeof dir.bytes);
    dir.bytes[0] = UInt8(kSymbolLibraryVersion >> 8), dir.bytes[1] = UInt8(kSymbolLibraryVersion);
    dir.bytes[2] = UInt8((kLibrarySlotCount - 1) >> 8), dir.bytes[3] = UInt8(kLibrarySlotCount - 1);

    // Written beside the target and put in its place only when complete, as every export is.
    OSErr err = WriteFileSafely(file, [&](FSIORefNum fork) { return WriteDirectory(fork, dir); });
    // The Finder type and creator are set only on the finished file; an error from either step is
    // shown here.
    if (err == noErr) {
        FInfo info{};
        info.fdType = 0x4673796D;
        info.fdCreator = kSymbolLibraryCreator;
        err = FSSetFinderInfo(file, info);
    }
    if (err != noErr) ShowOSErrorAlert(err);
    return err;
}

OSErr OpenSymbolLibraryFile(const FSRef* file) {
    if (SymbolLibraryList.head == nullptr) InitSymbolLibraryList();
    Str255 name;
    FileName(file, name);
    // A file refused by its type leaves any library already open as it was.
    if (!IsSymbolLibraryFile(file)) {
        ShowErrorAlert(kMsgNotASymbolLibrary, name);
        return paramErr;
    }
    FSIORefNum fork = 0;
    OSErr err = FSOpenFork(file, fsRdPerm, &fork);
    if (err != noErr) {
        ShowOSErrorAlert(err);
        return err;
    }
    static Directory dir;
    SInt64 size = 0;
    FSFileID id;
    // The ID is taken from the opened fork, which every later OpenLibraryFork compares against.
    // The fork is closed right after the directory is read, so the library is never held open
    // between calls.
    err = FSGetForkFileID(fork, &id);
    if (err == noErr) err = ReadDirectory(fork, &dir, &size);
    FSCloseFork(fork);
    if (err != noErr) {
        // Once the file has been opened, a failure also closes the library that was open before
        // it.
        CloseSymbolLibrary();
        ShowErrorAlert(kMsgLibraryDamaged, name, err);
        return err;
    }
    if (dir.Version() != kSymbolLibraryVersion) {
        CloseSymbolLibrary();
        ShowErrorAlert(kMsgLibraryVersion, name);
        return paramErr;
    }
    SymbolLibraryList.file = *file;
    SymbolLibraryList.fileID = id;
    // Damaged slots only bring a message; the readable ones are still listed and the open
    // succeeds.
    if (BuildList(dir, size) > 0) ShowErrorAlert(kMsgLibraryDamagedSlots, name);
    return noErr;
}

// Unlike opening, a rebuild reports nothing about damaged slots.
OSErr RebuildSymbolLibraryList() {
    if (!SymbolLibraryIsOpen()) return fnOpnErr;
    FSIORefNum fork = 0;
    static Directory dir;
    SInt64 size = 0;
    OSErr err = OpenDirectory(fsRdPerm, &fork, &dir, &size);
    if (err != noErr) return err;
    FSCloseFork(fork);
    BuildList(dir, size);
    return noErr;
}

OSErr ReadLibrarySymbol(DocWindowRecord* doc, SInt16 index, SymbolDefRecord** out) {
    *out = nullptr;
    // Looks up the node first, which also moves the list cursor to it.
    SymbolLibraryNode* node = SymbolLibraryNodeAt(index);
    if (node == nullptr || !SymbolLibraryIsOpen()) return paramErr;
    FSIORefNum fork = 0;
    OSErr err = OpenLibraryFork(fsRdPerm, &fork, false);
    if (err != noErr) return err;
    SInt16 stream = OpenForkReadStream(fork, kLibraryReadWindowBytes);
    SInt64 size = StreamFileSize(stream);
    // The offset and format are checked again against the file's present size, because the file
    // may have changed since the list was built.
    if (node->offset < UInt32(kLibraryDirectoryBytes) || SInt64(node->offset) >= size || node->format < 0 ||
        node->format > kRealDouble) {
        StreamClose(stream);
        return eofErr;
    }
    StreamClearError();
    StreamSetPos(stream, node->offset);
    SymbolDefRecord* def = nullptr;
    if (NewSymbolDefElement(&def) == nullptr) {
        StreamClose(stream);
        return memFullErr;
    }
    SInt16 fmt = node->format;
    SymbolDefRecord scratch;
    // Only the bounds and scale are taken from the stored definition. The list heads the new
    // definition came with stay, and ReadGroup appends behind them; the name comes from the list.
    ReadSymbolDefRecord(stream, &scratch, fmt, kVersion700, node->scaleFlag != 0);
    def->minX = scratch.minX, def->minY = scratch.minY, def->maxX = scratch.maxX, def->maxY = scratch.maxY;
    def->scale = scratch.scale;
    std::memcpy(def->name, node->name, sizeof def->name);
    err = StreamError;

    SInt16 version = kVersion119;
    if (err == noErr) {
        // Any other word is taken as the first group count, so the stream steps back two bytes and
        // the record is read as version 0x119.
        UInt16 marker = UInt16(ReadShortField(stream));
        if (marker == kLibraryMarker700)
            version = kVersion700;
        else if (marker == kLibraryMarker211)
            version = kVersion211;
        else // no marker: the word is the first count
            StreamSetPos(stream, StreamGetPos(stream) - 2);
        err = StreamError;
    }
    if (err == noErr)
        err = ReadGroup(stream, def->lineHead, NewLineRecord, DisposeLineRecord,
                        [&](LineRecord* e) { return ReadLineRecord(doc, stream, e, fmt, version); });
    if (err == noErr)
        err = ReadGroup(stream, def->arcHead, NewArcRecord, DisposeArcRecord,
                        [&](ArcRecord* e) { return ReadCircleRecord(doc, stream, e, fmt, version); });
    if (err == noErr)
        err = ReadGroup(stream, def->textHead, NewTextRecord, DisposeTextRecord,
                        [&](TextRecord* e) { return ReadTextRecord(doc, stream, e, fmt, version); });
    if (err == noErr)
        err =
            ReadGroup(stream, def->dimensionHead, NewDimensionRecord, DisposeDimensionRecord,
                      [&](DimensionRecord* e) { return ReadDimensionRecord(doc, stream, e, fmt, version); });
    if (err == noErr)
        err = ReadGroup(stream, def->polylineHead, NewPolylineRecord, DisposePolylineRecord,
                        [&](PolylineRecord* e) { return ReadPolylineRecord(doc, stream, e, fmt, version); });
    if (err == noErr)
        err = ReadGroup(stream, def->areaHead, NewAreaRecord, DisposeAreaRecord,
                        [&](AreaRecord* e) { return ReadAreaRecord(doc, stream, e, fmt, version); });
    StreamClose(stream);
    StreamClearError();
    // On any error the partly read definition goes entirely and *out stays null.
    if (err != noErr) {
        DisposeSymbolDefRecord(&def);
        return err;
    }
    *out = def;
    return noErr;
}

OSErr StoreLibrarySymbol(const SymbolDefRecord* def, ConstStr255Param name, Boolean replace) {
    if (!SymbolLibraryIsOpen()) return fnOpnErr;
    Str19 cut;
    CutName(name, cut);
    // The record is built in memory first, so a definition that cannot be encoded leaves the file
    // untouched.
    SInt16 stream = OpenMemoryStream();
    StreamClearError();
    bool fits = EncodeSymbolRecord(stream, def, cut);
    OSErr err = StreamError;
    StreamClearError();
    if (!fits || err != noErr) {
        CloseMemoryStream(stream);
        ShowErrorAlert(kMsgLibrarySymbolDamaged, cut, err);
        return err != noErr ? err : OSErr(paramErr);
    }

    FSIORefNum fork = 0;
    static Directory dir;
    SInt64 size = 0;
    err = OpenDirectory(fsRdWrPerm, &fork, &dir, &size);
    if (err != noErr) {
        CloseMemoryStream(stream);
        return err;
    }
    // Only listed slots are used, so a stored symbol is never overwritten nor hidden.
    SInt32 slot = -1;
    Str19 slotName;
    // With replace, the first listed slot holding the same name is reused. Otherwise, or when none
    // holds it, the first empty listed slot is taken.
    if (replace)
        for (SInt32 i = 0; i < dir.ListedSlots() && slot < 0; ++i) {
            SlotName(dir.Slot(i), slotName);
            if (slotName[0] != 0 && SameName(slotName, cut)) slot = i;
        }
    for (SInt32 i = 0; i < dir.ListedSlots() && slot < 0; ++i)
        if (dir.Slot(i)[0] == 0) slot = i;
    // Offsets are 32 bits, so a file past 4 GiB counts as full, as does a directory with no free
    // slot.
    if (slot < 0 || size > SInt64(0xFFFFFFFFu)) {
        FSCloseFork(fork);
        CloseMemoryStream(stream);
        ShowErrorAlert(kMsgLibraryFull, cut);
        return dskFulErr;
    }

    SInt64 recordSize = 0;
    const UInt8* bytes = MemoryStreamData(stream, &recordSize);
    ByteCount put = 0;
    // The record is appended at the file's end: for a file of 8000 bytes and a record of 300, it
    // fills bytes 8000–8299 and the slot's offset becomes 8000. The bytes of a replaced symbol's
    // earlier record stay in the file, no longer referenced.
    err = FSWriteFork(fork, fsFromStart, size, ByteCount(recordSize), bytes, &put);
    if (err == noErr && put != ByteCount(recordSize)) err = ioErr;
    if (err == noErr) err = FSFlushFork(fork);
    CloseMemoryStream(stream);
    if (err == noErr) {
        UInt8 old[kLibrarySlotBytes];
        std::memcpy(old, dir.Slot(slot), sizeof old);
        // Records written here are always stored as kRealDouble with the scale flag set.
        SetSlot(dir.Slot(slot), cut, UInt32(size), UInt8(kRealDouble), 1);
        err = WriteDirectory(fork, dir);
        if (err != noErr) {
            // Puts the directory as it was; the appended record goes below.
            std::memcpy(dir.Slot(slot), old, sizeof old);
            WriteDirectory(fork, dir);
        }
    }
    // Truncating back to the old size removes the appended record after any failure, so the
    // 8000-byte file from the example above is 8000 bytes again.
    if (err != noErr) FSSetForkSize(fork, fsFromStart, size);
    OSErr closeErr = FSCloseFork(fork);
    if (err == noErr) err = closeErr;
    if (err != noErr) {
        ReportNotWritten(err);
        return err;
    }
    // The new or replaced symbol appears in the list only through this rebuild.
    return RebuildSymbolLibraryList();
}

SInt16 CopySymbolsToLibrary(SymbolDefRecord* const* defs, SInt16 n, SymbolNameClashAsker ask,
                            SymbolCopyProgress progress) {
    ClashState state;
    SInt16 copied = 0;
    for (SInt16 i = 0; i < n; ++i) {
        // With n = 4 the progress steps are 0, 25, 50 and 75, then 100 at the end. With n = 0 only
        // 100 is reported.
        if (progress != nullptr) progress(SInt16(100 * i / n));
        Str255 name;
        CutName(defs[i]->name, name);
        Boolean replace = false;
        // A rename loops while the new name is also taken in the library; a replace leaves the
        // loop and makes StoreLibrarySymbol reuse that name's slot.
        while (FindLibrarySymbol(name) >= 0 && !replace) {
            Str255 newName{};
            SInt16 outcome = SettleClash(state, true, name, newName, ask);
            if (outcome == kClashStop) return copied;
            if (outcome == kClashReplace)
                replace = true;
            else
                CutName(newName, name);
        }
        // StoreLibrarySymbol has already shown why it failed. The copy ends there and returns how
        // many were stored.
        if (StoreLibrarySymbol(defs[i], name, replace) != noErr) return copied;
        ++copied;
    }
    if (progress != nullptr) progress(100);
    return copied;
}

SInt16 CopySymbolsToDrawing(DocWindowRecord* doc, const SInt16* indexes, SInt16 n, SymbolNameClashAsker ask,
                            SymbolCopyProgress progress) {
    ClashState state;
    SInt16 copied = 0;
    // The list's nodes are read by index before any of them changes.
    for (SInt16 i = 0; i < n; ++i) {
        if (progress != nullptr) progress(SInt16(100 * i / n));
        SymbolDefRecord* def = nullptr;
        OSErr err = ReadLibrarySymbol(doc, indexes[i], &def);
        // The read was made without a message, so the replaced library is reported once here and
        // the rest of the copy is given up.
        if (err == fnfErr) {
            // Not the library that was opened any more (or gone): nothing more is read from it.
            Str255 name;
            FileName(&SymbolLibraryList.file, name);
            ShowErrorAlert(kMsgLibraryReplaced, name);
            break;
        }
        // A symbol that cannot be read is reported and skipped, and the copy goes on with the next
        // one.
        if (err != noErr) {
            SymbolLibraryNode* node = SymbolLibraryNodeAt(indexes[i]);
            if (node != nullptr) ShowErrorAlert(kMsgLibrarySymbolDamaged, node->name, err);
            continue;
        }
        SymbolDefRecord* old = nullptr;
        bool stop = false;
        // Renames are cut to 19 bytes and asked again while the drawing already uses the new name.
        while ((old = FindSymbolDefinition(doc, def->name)) != nullptr) {
            Str255 newName{};
            SInt16 outcome = SettleClash(state, false, def->name, newName, ask);
            if (outcome == kClashStop) {
                stop = true;
                break;
            }
            if (outcome == kClashReplace) break;
            CutName(newName, def->name);
        }
        if (stop) {
            DisposeSymbolDefRecord(&def);
            break;
        }
        // On a replace the new definition goes to the end of the list. Every instance of the old
        // one is moved over to it, with its frame recomputed, before the old one is disposed.
        if (old != nullptr) {
            Unlink(doc, old);
            AppendDefinition(doc, def);
            for (SymbolInstanceRecord* s = FirstAfter(doc->instanceHead); s != nullptr; s = s->next)
                if (s->definition == old) {
                    s->definition = def;
                    ComputeInstanceFrame(doc, s);
                }
            DisposeSymbolDefinition(doc, old);
            SpatialIndexStale(doc);
            // No undo step may bring back an instance of the definition that went.
            ResetUndoJournal(doc);
        } else {
            AppendDefinition(doc, def);
        }
        MarkDocumentChanged(doc);
        ++copied;
    }
    if (progress != nullptr) progress(100);
    return copied;
}

// Counts the drawing's instances that use exactly this definition.
SInt32 CountSymbolInstances(const DocWindowRecord* doc, const SymbolDefRecord* def) {
    SInt32 n = 0;
    for (const SymbolInstanceRecord* s = FirstAfter(doc->instanceHead); s != nullptr; s = s->next)
        n += s->definition == def ? 1 : 0;
    return n;
}

// Rename and delete touch only the directory: read it, change it, write it back checked.
template <class Change> static OSErr ChangeDirectory(Change change) {
    FSIORefNum fork = 0;
    static Directory dir;
    SInt64 size = 0;
    OSErr err = OpenDirectory(fsRdWrPerm, &fork, &dir, &size);
    if (err != noErr) return err;
    change(dir);
    err = WriteDirectory(fork, dir);
    OSErr closeErr = FSCloseFork(fork);
    if (err == noErr) err = closeErr;
    if (err != noErr) {
        ReportNotWritten(err);
        return err;
    }
    return RebuildSymbolLibraryList();
}

OSErr RenameLibrarySymbol(SInt16 index, ConstStr255Param newName) {
    SymbolLibraryNode* node = SymbolLibraryNodeAt(index);
    if (node == nullptr) return paramErr;
    Str19 cut;
    CutName(newName, cut);
    if (cut[0] == 0) return paramErr;
    // Any listed symbol with the cut name refuses the rename, the symbol being renamed included.
    if (FindLibrarySymbol(cut) >= 0) {
        ShowErrorAlert(kMsgLibraryNameTaken, cut);
        return dupFNErr;
    }
    SInt16 slot = node->slot;
    return ChangeDirectory([&](Directory& dir) {
        UInt8* s = dir.Slot(slot);
        // Only the name changes; the offset, format and scale flag are written back as they were.
        SetSlot(s, cut, SlotOffset(s), s[24], s[25]);
    });
}

Boolean RenameDrawingSymbol(DocWindowRecord* doc, SymbolDefRecord* def, ConstStr255Param newName) {
    Str19 cut;
    CutName(newName, cut);
    // A name that is empty after cutting is refused. Keeping the same definition's own name is
    // allowed.
    if (cut[0] == 0) return false;
    SymbolDefRecord* other = FindSymbolDefinition(doc, cut);
    if (other != nullptr && other != def) {
        ShowErrorAlert(kMsgSymbolNameUsed, cut);
        return false;
    }
    const bool renamed = !SameName(def->name, cut);
    std::memcpy(def->name, cut, sizeof def->name);
    // The journal finds instances by their definition's name: under the new one, undoing into them
    // would take none out and could put one back that nothing draws.
    if (renamed) ResetUndoJournal(doc);
    // The document is marked changed even when the name stays the same.
    MarkDocumentChanged(doc);
    return true;
}

OSErr DeleteLibrarySymbols(const SInt16* indexes, SInt16 n) {
    // Each index is looked up in the list as it was before the change. An index that names no node
    // is skipped, a repeated index clears the same slot again, and the records' bytes stay in the
    // file.
    return ChangeDirectory([&](Directory& dir) {
        for (SInt16 i = 0; i < n; ++i) {
            SymbolLibraryNode* node = SymbolLibraryNodeAt(indexes[i]);
            if (node != nullptr) std::memset(dir.Slot(node->slot), 0, kLibrarySlotBytes);
        }
    });
}

void DeleteDrawingSymbol(DocWindowRecord* doc, SymbolDefRecord* def) {
    // The next instance is taken before RemoveInstance, so the walk does not depend on the
    // instance that is removed.
    for (SymbolInstanceRecord* s = FirstAfter(doc->instanceHead); s != nullptr;) {
        SymbolInstanceRecord* next = s->next;
        if (s->definition == def) RemoveInstance(doc, s);
        s = next;
    }
    Unlink(doc, def);
    DisposeSymbolDefinition(doc, def);
    SpatialIndexStale(doc);
    // The instances' undo records name a definition that is gone: no step may bring them back.
    ResetUndoJournal(doc);
    MarkDocumentChanged(doc);
}
