// The disk work of a save, done beside the thread that makes the drawing's bytes: tasks run in the
// order they are posted on a thread of their own, and the pieces of the data fork, written there as
// they come, are summed on another (the checksum DataForkChecksum takes of a file).
#pragma once

#include "Files/NativeFile.h"

#include <functional>
#include <memory>
#include <vector>

class WriteBehind final : public ByteSink {
  public:
    // Each piece handed over is given to writePiece on the writing thread, in order with the tasks.
    // With a limit, handing over waits while more than that many bytes wait to be written or summed:
    // a maker faster than the disk and the sum never holds a whole large file in memory.
    explicit WriteBehind(std::function<void(const std::vector<UInt8>&)> writePiece, size_t queueLimit = 0);
    // Waits until everything posted has run.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Runs the task on the writing thread after everything posted or handed over before it.
    void Post(std::function<void()> task);
    // A piece of the data fork, written and summed in the order of the pieces; *piece comes back
    // empty, a buffer of an earlier piece where one is free.
    void Take(std::vector<UInt8>* piece) override;
    // For a task: waits until every piece handed over so far is summed, and gives their size and sum.
    void Sum(UInt64* size, UInt64* checksum);
    // Whether everything posted and handed over has run.
    Boolean Idle() const;
    void WaitIdle();

  private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};
