// Blocks of element records: records from blocks are disposed one by one like any other, and a
// block goes back only when its last record has gone and no allocator fills it any more.
#include "Model/ElementRecords.h"
#include "Model/RecordBlocks.h"
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

TEST(RecordBlocks, RecordsFromBlocksAreDisposedOneByOneInAnyOrder) {
    size_t before = RecordBlocksInUse();
    std::vector<LineRecord*> lines;
    std::vector<PolylineRecord*> polylines;
    {
        RecordBlockAllocator blocks;
        // Enough records of two sizes for several blocks.
        for (int i = 0; i < 60000; ++i) {
            auto* line = static_cast<LineRecord*>(blocks.Allocate(sizeof(LineRecord)));
            ASSERT_NE(line, nullptr);
            std::memset(static_cast<void*>(line), 0, sizeof *line);
            line->x1 = i;
            lines.push_back(line);
            auto* polyline = static_cast<PolylineRecord*>(blocks.Allocate(sizeof(PolylineRecord)));
            ASSERT_NE(polyline, nullptr);
            std::memset(static_cast<void*>(polyline), 0, sizeof *polyline);
            const Float64 points[4] = {1, 2, 3, i * 1.0};
            PtrToHand(points, &polyline->points, sizeof points);
            polylines.push_back(polyline);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(line) % alignof(std::max_align_t), 0u);
        }
        EXPECT_GT(RecordBlocksInUse(), before + 3);
    }
    // The records stay whole after the allocator has gone; they go one by one, shuffled.
    for (size_t i = 0; i < lines.size(); i += 997)
        EXPECT_EQ(lines[i]->x1, Float64(i));
    std::mt19937 random(7);
    std::shuffle(lines.begin(), lines.end(), random);
    for (size_t i = 0; i < lines.size(); ++i) {
        DisposeLineRecord(&lines[i]);
        EXPECT_EQ(lines[i], nullptr);
        // What they own is freed with them.
        DisposePolylineRecord(&polylines[i]);
    }
    EXPECT_EQ(RecordBlocksInUse(), before);
}

TEST(RecordBlocks, TheBlockBeingFilledStaysUntilItsAllocatorLetsItGo) {
    size_t before = RecordBlocksInUse();
    RecordBlockAllocator* blocks = new RecordBlockAllocator;
    auto* first = static_cast<ArcRecord*>(blocks->Allocate(sizeof(ArcRecord)));
    std::memset(static_cast<void*>(first), 0, sizeof *first);
    DisposeArcRecord(&first);
    // Empty, but still being filled: the next record comes from it.
    EXPECT_EQ(RecordBlocksInUse(), before + 1);
    auto* second = static_cast<ArcRecord*>(blocks->Allocate(sizeof(ArcRecord)));
    std::memset(static_cast<void*>(second), 0, sizeof *second);
    EXPECT_EQ(RecordBlocksInUse(), before + 1);
    delete blocks;
    EXPECT_EQ(RecordBlocksInUse(), before + 1);
    DisposeArcRecord(&second);
    EXPECT_EQ(RecordBlocksInUse(), before);

    // Records of their own allocation are not the blocks' to release.
    LineRecord* own = NewLineRecord();
    EXPECT_FALSE(ReleaseBlockRecord(own));
    DisposeLineRecord(&own);
    RecordBlockAllocator empty;
}

// A drawing closed leaves its blocks for the next read, whose records then fill pages the system
// need not clear again.
TEST(RecordBlocks, BlocksGivenBackAreFilledByTheNextRead) {
    const uintptr_t kBlockMask = ~uintptr_t((2u << 20) - 1);
    // Blocks kept from earlier reads are taken first, so that this read's are the ones kept.
    std::vector<LineRecord*> holding;
    RecordBlockAllocator earlier;
    while (RecordBlocksPooled() > 0) {
        auto* line = static_cast<LineRecord*>(earlier.Allocate(sizeof(LineRecord)));
        ASSERT_NE(line, nullptr);
        std::memset(static_cast<void*>(line), 0, sizeof *line);
        holding.push_back(line);
    }
    std::vector<LineRecord*> lines;
    std::set<uintptr_t> blocks;
    {
        RecordBlockAllocator read;
        for (int i = 0; i < 50000; ++i) {
            auto* line = static_cast<LineRecord*>(read.Allocate(sizeof(LineRecord)));
            ASSERT_NE(line, nullptr);
            std::memset(static_cast<void*>(line), 0, sizeof *line);
            lines.push_back(line);
            blocks.insert(reinterpret_cast<uintptr_t>(line) & kBlockMask);
        }
    }
    ASSERT_GT(blocks.size(), 1u);
    const size_t pooledBefore = RecordBlocksPooled();
    for (LineRecord*& line : lines)
        DisposeLineRecord(&line);
    const size_t pooled = RecordBlocksPooled();
    EXPECT_EQ(pooled, pooledBefore + blocks.size());

    RecordBlockAllocator next;
    auto* line = static_cast<LineRecord*>(next.Allocate(sizeof(LineRecord)));
    ASSERT_NE(line, nullptr);
    std::memset(static_cast<void*>(line), 0, sizeof *line);
    EXPECT_EQ(blocks.count(reinterpret_cast<uintptr_t>(line) & kBlockMask), 1u);
    EXPECT_EQ(RecordBlocksPooled(), pooled - 1);
    DisposeLineRecord(&line);
    for (LineRecord*& held : holding)
        DisposeLineRecord(&held);
}

} // namespace
