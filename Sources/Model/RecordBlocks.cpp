// Blocks of element records: aligned to their size, so that the block of a record is found from its
// address alone, and given back when their last record is released. Blocks after an allocator's first are
// huge pages where the system offers them: a million records otherwise cost a page fault for every
// 4 KB they fill, while a small drawing keeps to the pages it touches.
#include "Model/RecordBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define DW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DW_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(DW_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define DW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// The leak checker looks for pointers in its own allocations only: records in a mapped block point
// to other records, which it would otherwise report as lost.
#define DW_BLOCK_MAPPED(p, n) __lsan_register_root_region(p, n)
#define DW_BLOCK_UNMAPPED(p, n) __lsan_unregister_root_region(p, n)
#else
#define DW_POISON(p, n) ((void)(p), (void)(n))
#define DW_UNPOISON(p, n) ((void)(p), (void)(n))
#define DW_BLOCK_MAPPED(p, n) ((void)(p), (void)(n))
#define DW_BLOCK_UNMAPPED(p, n) ((void)(p), (void)(n))
#endif

struct RecordBlock {
    size_t live;  // records handed out and not yet released
    bool filling; // an allocator still hands out records from it
};

namespace {

constexpr size_t kBlockBytes = size_t(2) << 20;
constexpr size_t kRecordAlign = alignof(std::max_align_t);
constexpr size_t kHeaderBytes = (sizeof(RecordBlock) + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
// Blocks given back are kept for the next read, up to 32 MB: a drawing opened after another was
// closed fills pages the kernel need not clear again, and the blocks a helper faulted in for a read
// that did not need them serve the next. More would stay with the process after its drawings close.
constexpr size_t kMostPooled = 16;

// The blocks' start addresses; the last one found is kept, since lists are disposed in block order.
std::unordered_set<uintptr_t>& Blocks() {
    static std::unordered_set<uintptr_t> blocks;
    return blocks;
}
uintptr_t gLastFound = 0;

void* gPool[kMostPooled]; // free blocks, still mapped, the last given back first
size_t gPooled = 0;

void Unmap(void* block) {
    DW_BLOCK_UNMAPPED(block, kBlockBytes);
    munmap(block, kBlockBytes);
}

// A block no record is in any more: into the pool, or back to the system when the pool is full.
void PoolOrUnmap(void* block) {
    DW_UNPOISON(block, kBlockBytes);
    if (gPooled == kMostPooled) {
        Unmap(block);
        return;
    }
    // Its pages stay until the system needs them; until then they are reused as they are. What is
    // left in it points nowhere the leak checker should follow.
#ifdef MADV_FREE
    madvise(block, kBlockBytes, MADV_FREE);
#endif
    DW_BLOCK_UNMAPPED(block, kBlockBytes);
    DW_POISON(block, kBlockBytes);
    gPool[gPooled++] = block;
}

void* TakePooled() {
    if (gPooled == 0) return nullptr;
    void* block = gPool[--gPooled];
    DW_UNPOISON(block, kBlockBytes);
    DW_BLOCK_MAPPED(block, kBlockBytes);
    return block;
}

void FreeBlock(RecordBlock* block) {
    uintptr_t base = reinterpret_cast<uintptr_t>(block);
    Blocks().erase(base);
    if (gLastFound == base) gLastFound = 0;
    PoolOrUnmap(block);
}

// Memory for count blocks from an address that is a multiple of a block's size: one block more is
// mapped and the unaligned ends are given back. Each block is freed on its own later.
void* MapAlignedBlocks(size_t count, bool hugePage) {
    size_t bytes = count * kBlockBytes;
    void* mapped =
        mmap(nullptr, bytes + kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = (start + kBlockBytes - 1) & ~uintptr_t(kBlockBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (uintptr_t tail = start + bytes + kBlockBytes - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    for (size_t i = 0; i < count; ++i)
        DW_BLOCK_MAPPED(reinterpret_cast<char*>(aligned) + i * kBlockBytes, kBlockBytes);
#ifdef MADV_HUGEPAGE
    if (hugePage) madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#else
    (void)hugePage;
#endif
    return reinterpret_cast<void*>(aligned);
}

// The allocator lets its block go: freed at once when none of its records is still in use.
void Retire(RecordBlock* block) {
    if (block == nullptr) return;
    block->filling = false;
    if (block->live == 0) FreeBlock(block);
}

} // namespace

// Two threads that map the blocks a read will need next, several at a time, and have the system fault
// their pages in, so that the kernel clears them on other cores while records fill the current
// block: clearing a page takes longer than filling it with records, and one thread fell behind the
// read. No record is in them yet, and the reading thread makes no call on the address space that
// would wait for the helpers': it takes the next block mapped, faulted in or not (then its own
// faults clear the pages, beside the helpers'), and maps one itself only when none is mapped.
struct Lookahead {
    // At most 16 MB ahead: under load the helpers get a core late, and a short lead lets the read
    // catch up with them and fault the pages in itself.
    static constexpr size_t kMostAhead = 8;
    static constexpr size_t kMappedAtOnce = 8;
    static constexpr size_t kHelpers = 2;
    struct Ahead {
        void* block;
        bool claimed; // a helper faults it in, or has
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Ahead> mapped; // guarded by mutex: in the order they are taken
    size_t wanted = 0;        // guarded by mutex: how many of the first the helpers fault in
    bool mapping = false;     // guarded by mutex: a helper maps more
    bool stop = false;        // guarded by mutex
    std::thread workers[kHelpers];

    Lookahead() {
#ifdef MADV_POPULATE_WRITE
        for (std::thread& worker : workers) {
            try {
                worker = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
            }
        }
#endif
    }

    // The first wanted block no helper has claimed; null when there is none.
    Ahead* Unclaimed() {
        for (size_t i = 0; i < mapped.size() && i < wanted; ++i)
            if (!mapped[i].claimed) return &mapped[i];
        return nullptr;
    }
    bool MoreToMap() const {
        return !mapping && mapped.size() < wanted;
    }

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || Unclaimed() != nullptr || MoreToMap(); });
            if (stop) return;
            if (Ahead* next = Unclaimed()) {
                next->claimed = true;
                void* block = next->block;
                lock.unlock();
#ifdef MADV_POPULATE_WRITE
                madvise(block, kBlockBytes, MADV_POPULATE_WRITE);
#endif
                lock.lock();
                continue;
            }
            mapping = true;
            lock.unlock();
            char* blocks = static_cast<char*>(MapAlignedBlocks(kMappedAtOnce, true));
            lock.lock();
            mapping = false;
            if (blocks == nullptr) {
                wanted = 0; // memory is short: the reader maps its own and is told
                continue;
            }
            size_t i = 0;
            try {
                for (; i < kMappedAtOnce; ++i)
                    mapped.push_back(Ahead{blocks + i * kBlockBytes, false});
            } catch (const std::bad_alloc&) {
                for (; i < kMappedAtOnce; ++i)
                    Unmap(blocks + i * kBlockBytes);
            }
            wake.notify_all();
        }
    }

    // The next block mapped ahead (null when none is), asking for up to `ahead` faulted in.
    void* Take(size_t ahead) {
        if (!workers[0].joinable()) return nullptr;
        std::lock_guard lock(mutex);
        void* taken = nullptr;
        if (!mapped.empty()) {
            taken = mapped.front().block;
            mapped.pop_front();
        }
        wanted = std::min(ahead, kMostAhead);
        wake.notify_all();
        return taken;
    }

    // Blocks mapped and not taken go into the pool.
    ~Lookahead() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            if (worker.joinable()) worker.join();
        for (const Ahead& a : mapped)
            PoolOrUnmap(a.block);
    }
};

RecordBlockAllocator::~RecordBlockAllocator() {
    delete ahead_;
    Retire(block_);
}

void* RecordBlockAllocator::Allocate(size_t size) {
    size = (size + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
    if (size > kBlockBytes - kHeaderBytes) return std::malloc(size);
    if (block_ == nullptr || used_ + size > kBlockBytes) {
        Retire(block_);
        block_ = nullptr;
        void* memory = TakePooled();
        // A drawing that needs a second block is a large one: the next blocks are made ready ahead.
        // The larger, the further ahead; never beyond what the read expects to make.
        size_t ahead = blocksMade_;
        if (expectedBlocks_ > 0)
            ahead = std::min(ahead, expectedBlocks_ - std::min(expectedBlocks_, blocksMade_ + 1));
        if (memory == nullptr && blocksMade_ > 0 && (ahead > 0 || ahead_ != nullptr)) {
            if (ahead_ == nullptr) ahead_ = new (std::nothrow) Lookahead;
            if (ahead_ != nullptr) memory = ahead_->Take(ahead);
        }
        if (memory == nullptr) memory = MapAlignedBlocks(1, blocksMade_ > 0);
        if (memory == nullptr) return nullptr;
        try {
            Blocks().insert(reinterpret_cast<uintptr_t>(memory));
        } catch (const std::bad_alloc&) {
            PoolOrUnmap(memory);
            return nullptr;
        }
        block_ = static_cast<RecordBlock*>(memory);
        block_->live = 0;
        block_->filling = true;
        used_ = kHeaderBytes;
        ++blocksMade_;
        DW_POISON(static_cast<char*>(memory) + kHeaderBytes, kBlockBytes - kHeaderBytes);
    }
    char* record = reinterpret_cast<char*>(block_) + used_;
    used_ += size;
    ++block_->live;
    DW_UNPOISON(record, size);
    return record;
}

void RecordBlockAllocator::ExpectFromProgress(long long done, long long total) {
    if (done <= 0 || total <= 0 || blocksMade_ == 0) return;
    // The blocks made so far, scaled to the whole file, and one more for the one being filled.
    expectedBlocks_ = size_t(double(blocksMade_) * double(total) / double(done)) + 1;
}

bool ReleaseBlockRecord(void* record) {
    if (record == nullptr) return false;
    auto& blocks = Blocks();
    if (blocks.empty()) return false;
    uintptr_t base = reinterpret_cast<uintptr_t>(record) & ~uintptr_t(kBlockBytes - 1);
    if (base != gLastFound) {
        if (blocks.find(base) == blocks.end()) return false;
        gLastFound = base;
    }
    auto* block = reinterpret_cast<RecordBlock*>(base);
    if (--block->live == 0 && !block->filling) FreeBlock(block);
    return true;
}

size_t RecordBlocksInUse() {
    return Blocks().size();
}

size_t RecordBlocksPooled() {
    return gPooled;
}
