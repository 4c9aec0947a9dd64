// The band pool: threads that sleep on one condition until a run starts, take the bands of that run by
// number, and report when their band is done. One run at a time: a caller that finds the pool busy
// (another thread's run, or bands it started itself) runs its bands on its own thread rather than
// wait, so no thread ever waits for another's drawing.
#include "Platform/BandThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxBandThreads = 8;

struct Pool {
    std::mutex lock;
    std::condition_variable start, done;
    std::function<void(int)> work;
    bool working = false;
    unsigned long run = 0; // counts runs, so a thread takes each run once
    int bands = 0;
    int nextBand = 0;
    int pending = 0;

    std::mutex callers;
    std::atomic<std::thread::id> owner{}; // the thread whose run is on the pool

    explicit Pool(int threads) {
        for (int i = 0; i < threads; ++i)
            std::thread([this] { Serve(); }).detach();
    }

    // Takes bands of the current run until none are left.
    void TakeBands(std::unique_lock<std::mutex>& held) {
        while (working && nextBand < bands) {
            const int band = nextBand++;
            held.unlock();
            work(band);
            held.lock();
            if (--pending == 0) done.notify_all();
        }
    }

    void Serve() {
        std::unique_lock<std::mutex> held(lock);
        unsigned long seen = 0;
        for (;;) {
            start.wait(held, [&] { return run != seen; });
            seen = run;
            TakeBands(held);
        }
    }

    void Begin(int count, std::function<void(int)> w, int firstForPool) {
        std::unique_lock<std::mutex> held(lock);
        work = std::move(w);
        working = true;
        bands = count;
        nextBand = firstForPool;
        pending = count;
        ++run;
        start.notify_all();
    }

    void Wait() {
        std::unique_lock<std::mutex> held(lock);
        TakeBands(held); // what the pool has not taken yet
        done.wait(held, [&] { return pending == 0; });
        working = false;
        work = nullptr;
    }
};

int ThreadsWanted() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMaxBandThreads);
}

// Made on first use and never destroyed: its threads may still sleep on it while the process ends.
Pool& ThePool() {
    static Pool* pool = new Pool(ThreadsWanted() - 1);
    return *pool;
}

} // namespace

int BandThreadCount() {
    return ThreadsWanted();
}

void RunBands(int bands, const std::function<void(int)>& work) {
    if (bands <= 0) return;
    Pool& pool = ThePool();
    // The pool busy with another thread's bands (or this one's) is not waited for: the bands run here.
    std::unique_lock<std::mutex> turn(pool.callers, std::defer_lock);
    if (bands == 1 || ThreadsWanted() == 1 || pool.owner.load() == std::this_thread::get_id() ||
        !turn.try_lock()) {
        for (int band = 0; band < bands; ++band)
            work(band);
        return;
    }
    pool.Begin(bands, work, 1);
    work(0);
    {
        std::lock_guard<std::mutex> held(pool.lock);
        --pool.pending;
    }
    pool.Wait();
}

bool StartBands(int bands, std::function<void(int)> work) {
    if (bands <= 0 || ThreadsWanted() == 1) return false;
    Pool& pool = ThePool();
    if (pool.owner.load() == std::this_thread::get_id() || !pool.callers.try_lock()) return false;
    pool.owner.store(std::this_thread::get_id());
    pool.Begin(bands, std::move(work), 0);
    return true;
}

void FinishBands() {
    Pool& pool = ThePool();
    if (pool.owner.load() != std::this_thread::get_id()) return;
    pool.Wait();
    pool.owner.store(std::thread::id());
    pool.callers.unlock();
}
