// The native drawing file's data fork: its sections in fixed order, written at the current version
// and read for every version from 0x180 on, with the gates and upgrades of older versions.
#pragma once

#include "Model/DocumentRecords.h"
#include "View/ZoomExtents.h"

#include <vector>

constexpr OSType kNativeFileType = 0x465A4537;    // 'FZE7'
constexpr OSType kOldNativeFileType = 0x465A4549; // 'FZEI'
constexpr OSType kNativeCreator = 0x56657665;     // 'Veve'
constexpr SInt16 kOldestReadableVersion = 0x180;
constexpr SInt16 kFirstUnreadableVersion = 0x702;
constexpr UInt16 kDefaultVersResource = 0x0350; // files without a 'vers' resource
constexpr int kFrameTrailerBytes = 120;         // reserved bytes behind each frame and the section

// Messages of string list 200 about native files ("#" is the file name).
enum : SInt16 {
    kMsgVersionTooOld = 16,
    kMsgVersionTooNew = 23,
    kMsgSaveDiskFull = 34,
    kMsgSaveFailed = 35,
    kMsgSaveAccessDenied = 40,
    kMsgBadHeader = 46,
    kMsgBadElementCounts = 58,
    kMsgFileDamaged = 90,
    kMsgResourcesNotSaved = 91,
    kMsgFormatNotAvailable = 92,
    kMsgRenameFailed = 93,
    kMsgDamagedResources = 97,
    kMsgCopyOverOwnFile = 130,
    kMsgExtensionOfOtherFormat = 180,
    kMsgNoBackupKept = 181,
    kMsgFileReplaced = 196, // the drawing's own file was replaced or moved: nothing written
    kMsgFileChanged = 197,  // another program wrote the drawing's own file: nothing written
};

struct NativeFileHeader {
    SInt16 version;
    Boolean extendedFlag;
    SInt32 sizeHint;
    SInt16 realFormat; // the format every real of the file is stored in
};

struct ElementCounts {
    SInt32 lines, arcs, texts, dimensions, instances, polylines, definitions, areas;
    SInt32 bytes; // the records' bytes in memory
};

// Counts what the writer writes: the document's own elements (only the selected ones when asked)
// and everything inside symbol definitions.
ElementCounts CountDocumentElements(const DocWindowRecord* doc, Boolean selectionOnly);
// Numbers the definitions -1, -2, ... in list order and writes the numbers into their elements'
// group numbers and (with instances) into the instances that show them.
void NumberSymbolDefinitions(DocWindowRecord* doc, Boolean instances = true);

// Writes sections 1 to 14 at the stream's position; returns StreamError. The progress window, when
// open, follows the element records.
OSErr WriteNativeDataFork(DocWindowRecord* doc, SInt16 fork, Boolean selectionOnly);

// Where a writer's bytes go, a piece at a time and in order: Take takes what *piece holds and leaves
// it empty, perhaps with room to fill again.
class ByteSink {
  public:
    virtual void Take(std::vector<UInt8>* piece) = 0;

  protected:
    ~ByteSink() = default;
};

// The data fork of WriteNativeDataFork written a part at a time, for a save spread over several
// passes of the event loop. The records are counted first (numbering the definitions and the
// instances, and taking the extents of what visible layers hold), then the sections before them are
// written, then the records a part at a time, then the images. The bytes go into the memory stream
// `out`; with a sink, they are handed to it about a megabyte at a time and at the end. Between the
// parts the document must not change. Errors stay in StreamError.
class NativeForkEncoder {
  public:
    NativeForkEncoder(DocWindowRecord* doc, Boolean selectionOnly, SInt16 out, ByteSink* sink);
    NativeForkEncoder(const NativeForkEncoder&) = delete;
    NativeForkEncoder& operator=(const NativeForkEncoder&) = delete;
    // Counts or visits for writing up to `records` records; writing stops a few records after those
    // that bring what this call wrote to `bytes`. Counting and writing are never done in one call.
    // True once everything is written and handed over.
    Boolean Step(SInt64 records, SInt64 bytes);
    Boolean Counted() const { return phase_ != Phase::counting; }
    // The box (left, bottom, right, top) of the elements on visible layers, as DrawingExtents gives it;
    // known once counted. False when there are none.
    Boolean Extents(Float64 box[4]) const;
    // What the last step did: records counted or written, bytes written.
    SInt64 RecordsLastStep() const { return recordsLastStep_; }
    SInt64 BytesLastStep() const { return bytesLastStep_; }

  private:
    enum class Phase { counting, sections, records, done };
    void Restart();
    void Advance();
    void CountRecords(SInt64* left);
    void WriteRecords(SInt64* left, SInt64 until);
    void WriteSections();
    void HandOver(bool always);
    void ShowProgress(SInt64 done);
    SInt64 BytesOut() const;

    DocWindowRecord* doc_;
    bool selectionOnly_;
    SInt16 out_;
    ByteSink* sink_;
    Phase phase_ = Phase::counting;
    int stage_ = -1;
    const SymbolDefRecord* def_ = nullptr;
    void* next_ = nullptr;
    ElementCounts counts_{}, writtenCounts_{};
    ExtentsBox extents_;
    std::vector<UInt8> piece_;
    SInt64 handedOver_ = 0, total_ = 0, written_ = 0;
    SInt16 shownPercent_ = -1;
    SInt64 nextPercentAt_ = 0;
    SInt64 recordsLastStep_ = 0, bytesLastStep_ = 0;
};

// Reads the header; 0 when it is sound, else the message to show (46, 16 or 23).
SInt16 ReadNativeHeader(SInt16 fork, NativeFileHeader* header);

struct NativeReadOptions {
    Boolean insert = false; // read into an open drawing instead of a new one
    SInt16 layer = -1;      // 0 or more: every element read goes on that layer
    Float64 dx = 0, dy = 0; // inserting: added to the positions of the elements read
    UInt16 versResource = kDefaultVersResource;
    SInt16 resFile = -1; // the file's resources, open while the frames are read
};

// Reads everything behind the header into the document. 0 when the file was read; otherwise the
// message to show (58 for malformed element counts, 90 for a damaged file). A failed read leaves
// an inserted-into document as it was; a new document is the caller's to close.
SInt16 ReadNativeBody(DocWindowRecord* doc, SInt16 fork, const NativeFileHeader& header,
                      const NativeReadOptions& options);

// The unique name an inserted symbol definition takes when its name is in use: a trailing "#n"
// becomes "#n+1", else "#1", "#2", ... are tried; the stem is cut so the whole fits 19 characters.
void MakeUniqueDefinitionName(DocWindowRecord* doc, SymbolDefRecord* definition);
