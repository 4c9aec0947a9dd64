// Element records read in bulk come from large blocks instead of one allocation each: a drawing of a
// million lines would otherwise spend much of its read in the allocator and a header per record.
#pragma once

#include <cstddef>

// Each block counts its live records and goes back when the last of them is disposed, so records
// from blocks are disposed one by one like any other (deleting, undo, closing the drawing) and may
// move between lists. Blocks given back are kept, up to a limit, for the next read to fill. The
// kernel clears every fresh page, a large share of a big read: once a drawing needs more than one
// block and none is kept, a helper thread maps the next blocks and has their pages faulted in
// meanwhile. The records themselves are handled on one thread.
class RecordBlockAllocator {
  public:
    RecordBlockAllocator() = default;
    ~RecordBlockAllocator();
    RecordBlockAllocator(const RecordBlockAllocator&) = delete;
    RecordBlockAllocator& operator=(const RecordBlockAllocator&) = delete;

    // Uncleared memory for one record of size bytes; null when memory runs out. A record too large
    // for a block gets an allocation of its own.
    void* Allocate(size_t size);
    // How far the read has come through its file: what it made so far predicts the whole, and blocks
    // beyond that are not faulted in ahead but taken as the records come. Until it is told, the
    // blocks ahead grow with the drawing.
    void ExpectFromProgress(long long done, long long total);

  private:
    struct RecordBlock* block_ = nullptr;
    size_t used_ = 0;
    size_t blocksMade_ = 0;
    size_t expectedBlocks_ = 0;
    struct Lookahead* ahead_ = nullptr; // the next block, mapped and being faulted in
};

// Releases a record that came from a block and returns true; false for a record allocated on its
// own, which the caller frees.
bool ReleaseBlockRecord(void* record);

// Blocks in use, and blocks given back and kept for the next read, for tests.
size_t RecordBlocksInUse();
size_t RecordBlocksPooled();
