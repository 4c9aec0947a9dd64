// The writing and summing threads of a save.
#include "Files/WriteBehind.h"

#include "Files/SaveRecovery.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Buffers of written pieces kept for the next ones: fresh megabytes cost a page fault each page.
constexpr size_t kSparePieces = 8;

} // namespace

// Holds all the state the caller and the two threads share, every field guarded by lock. Both
// threads reach it through a raw pointer, which stays valid because the destructor joins them
// before shared_ goes.
struct WriteBehind::Shared {
    // A piece is let go once both threads are done with it.
    struct Piece {
        std::vector<UInt8> bytes;
        // One user is the writing thread and one the summing thread; whichever calls Release
        // second frees the piece.
        int users = 2;
    };
    struct Item {
        std::function<void()> task;
        Piece* piece = nullptr;
    };

    std::function<void(const std::vector<UInt8>&)> writePiece;
    mutable std::mutex lock;
    // One condition serves every wait: new work, a finished item, a summed piece and bytes let go
    // all notify it, and each waiter rechecks its own predicate.
    std::condition_variable changed;
    std::deque<Item> tasks;
    std::deque<Piece*> toSum;
    std::vector<std::vector<UInt8>> spare;
    UInt64 posted = 0, ran = 0;
    UInt64 piecesTaken = 0, piecesSummed = 0;
    UInt64 size = 0, sum = kChecksumStart;
    size_t queued = 0, queueLimit = 0; // bytes of pieces not yet let go
    bool stopping = false;
    std::thread writer, summer;

    void Release(Piece* piece) {
        std::lock_guard<std::mutex> hold(lock);
        // Release takes the lock itself, and a std::mutex cannot be taken twice by one thread, so
        // both threads call it only after unlocking.
        if (--piece->users > 0) return;
        queued -= piece->bytes.size();
        changed.notify_all();
        if (spare.size() < kSparePieces) {
            // The spare buffer keeps its capacity, so the maker's next piece reuses pages already
            // touched.
            piece->bytes.clear();
            spare.push_back(std::move(piece->bytes));
        }
        delete piece;
    }

    void Write() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [this] { return stopping || !tasks.empty(); });
            // Reached only when stopping, since the wait returns with work as long as any is
            // queued, so every queued task drains before the thread ends.
            if (tasks.empty()) return;
            Item item = std::move(tasks.front());
            tasks.pop_front();
            // Writing runs without the lock, so Post and Take can queue more meanwhile.
            hold.unlock();
            if (item.piece != nullptr) {
                writePiece(item.piece->bytes);
                Release(item.piece);
            } else {
                item.task();
            }
            hold.lock();
            // Counted after the item finished, so WaitIdle returns only once the work is done, not
            // merely taken from the queue.
            ++ran;
            changed.notify_all();
        }
    }

    void Add() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [this] { return stopping || !toSum.empty(); });
            if (toSum.empty()) return;
            Piece* piece = toSum.front();
            toSum.pop_front();
            // Only this thread writes sum, so the copy can be folded unlocked and stored back with
            // no other writer in between.
            UInt64 running = sum;
            hold.unlock();
            running = FoldChecksum(running, piece->bytes.data(), piece->bytes.size());
            const size_t count = piece->bytes.size();
            Release(piece);
            hold.lock();
            sum = running;
            size += count;
            ++piecesSummed;
            changed.notify_all();
        }
    }
};

WriteBehind::WriteBehind(std::function<void(const std::vector<UInt8>&)> writePiece, size_t queueLimit)
    : shared_(std::make_unique<Shared>()) {
    shared_->writePiece = std::move(writePiece);
    shared_->queueLimit = queueLimit;
    shared_->writer = std::thread([s = shared_.get()] { s->Write(); });
    shared_->summer = std::thread([s = shared_.get()] { s->Add(); });
}

WriteBehind::~WriteBehind() {
    // Waits for queued work before setting stopping, so every posted task and piece has run when
    // the threads end.
    WaitIdle();
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->stopping = true;
    }
    shared_->changed.notify_all();
    shared_->writer.join();
    shared_->summer.join();
}

void WriteBehind::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->tasks.push_back(Shared::Item{std::move(task), nullptr});
        ++shared_->posted;
    }
    shared_->changed.notify_all();
}

void WriteBehind::Take(std::vector<UInt8>* piece) {
    if (piece->empty()) return;
    auto* p = new Shared::Piece;
    p->bytes.swap(*piece);
    {
        std::unique_lock<std::mutex> hold(shared_->lock);
        Shared& s = *shared_;
        // A piece larger than the limit still goes in when queued is within it: with a 1 MB limit
        // and nothing queued, a 4 MB piece is taken, and the next Take waits until Release brings
        // queued back to 1 MB or less.
        if (s.queueLimit > 0) s.changed.wait(hold, [&s] { return s.queued <= s.queueLimit; });
        s.queued += p->bytes.size();
        shared_->tasks.push_back(Shared::Item{nullptr, p});
        shared_->toSum.push_back(p);
        ++shared_->posted;
        ++shared_->piecesTaken;
        if (!shared_->spare.empty()) {
            piece->swap(shared_->spare.back());
            shared_->spare.pop_back();
        }
    }
    shared_->changed.notify_all();
}

void WriteBehind::Sum(UInt64* size, UInt64* checksum) {
    std::unique_lock<std::mutex> hold(shared_->lock);
    const UInt64 taken = shared_->piecesTaken;
    shared_->changed.wait(hold, [&] { return shared_->piecesSummed >= taken; });
    *size = shared_->size;
    *checksum = shared_->sum;
}

Boolean WriteBehind::Idle() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->ran == shared_->posted;
}

void WriteBehind::WaitIdle() {
    std::unique_lock<std::mutex> hold(shared_->lock);
    shared_->changed.wait(hold, [this] { return shared_->ran == shared_->posted; });
}
