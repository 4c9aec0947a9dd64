// Work split into bands run at once on a pool of threads kept for the life of the process: a redraw
// hands its bands over many times a second, and starting threads for each would cost more than the
// smaller of them.
#pragma once

#include <functional>

// At most this many bands run at once (the calling thread takes one).
int BandThreadCount();

// Runs work(0) .. work(bands - 1), band 0 on the calling thread, and returns when all are done. Bands
// beyond the pool's threads run on the calling thread, and all of them do while the pool is busy with
// another run (of this thread or another).
void RunBands(int bands, const std::function<void(int)>& work);

// Starts work(0) .. work(bands - 1) on the pool's threads alone and returns at once, so the calling
// thread goes on with other work; FinishBands waits for them. False, and nothing started, when the
// pool has no thread or is busy.
bool StartBands(int bands, std::function<void(int)> work);
void FinishBands();
