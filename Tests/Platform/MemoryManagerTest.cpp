// Handles: allocation, sizes, growth keeping the data, copies, and failures as result codes; the memory
// still available within the process's limits.
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

TEST(MemoryManager, HandlesKeepTheirDataAcrossGrowthAndCopies) {
    Handle h = NewHandleClear(4);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 4);
    EXPECT_EQ(std::memcmp(*h, "\0\0\0\0", 4), 0);
    std::memcpy(*h, "abcd", 4);
    SetHandleSize(h, 100000);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 100000);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    SetHandleSize(h, 2);
    Handle copy = h;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(GetHandleSize(copy), 2);
    EXPECT_EQ(std::memcmp(*copy, "ab", 2), 0);
    DisposeHandle(h);
    DisposeHandle(copy);

    Handle empty = NewHandle(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(*empty, nullptr);
    DisposeHandle(empty);
}

namespace {

// A storage of the program's own that counts what it gave and took back; it refuses when asked to.
int gStorageLive = 0;
bool gStorageRefuses = false;
std::set<const void*> gStorageGiven;
void* StorageAllocate(size_t bytes) {
    if (gStorageRefuses) return nullptr;
    void* memory = std::malloc(bytes);
    gStorageGiven.insert(memory);
    ++gStorageLive;
    return memory;
}
void StorageRelease(void* memory) {
    EXPECT_EQ(gStorageGiven.erase(memory), 1u);
    --gStorageLive;
    std::free(memory);
}

} // namespace

// A handle in one piece of the program's storage shrinks in place, grows out of it keeping its bytes,
// and goes back to the storage when disposed; handles of the heap are left to the heap.
TEST(MemoryManager, HandlesInTheProgramsStorageGoBackToIt) {
    SetHandleStorage(HandleStorage{StorageAllocate, StorageRelease});
    for (bool grow : {false, true}) {
        Handle h = NewHandleIn(48);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(gStorageLive, 1);
        EXPECT_EQ(GetHandleSize(h), 48);
        std::memcpy(*h, "0123456789", 10);
        SetHandleSize(h, 8);
        EXPECT_EQ(GetHandleSize(h), 8);
        EXPECT_EQ(std::memcmp(*h, "01234567", 8), 0);
        if (grow) {
            SetHandleSize(h, 100000);
            EXPECT_EQ(MemError(), noErr);
            EXPECT_EQ(GetHandleSize(h), 100000);
            EXPECT_EQ(std::memcmp(*h, "01234567", 8), 0);
            SetHandleSize(h, 200000); // now on the heap, grown as any other
            EXPECT_EQ(std::memcmp(*h, "01234567", 8), 0);
        }
        Handle copy = h;
        ASSERT_EQ(HandToHand(&copy), noErr);
        EXPECT_EQ(gStorageLive, 1);
        DisposeHandle(h);
        EXPECT_EQ(gStorageLive, 0);
        DisposeHandle(copy);
    }
    gStorageRefuses = true;
    EXPECT_EQ(NewHandleIn(16), nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    gStorageRefuses = false;
    SetHandleStorage(HandleStorage{});
    Handle heap = NewHandleIn(16);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(gStorageLive, 0);
    DisposeHandle(heap);
}

TEST(MemoryManager, FailuresAreResultCodes) {
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    Handle huge = NewHandle(Size(1) << 62);
    EXPECT_EQ(huge, nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    DisposeHandle(nullptr);
}

SInt64 TwoMegabytes() {
    return SInt64(2) << 20;
}

TEST(MemoryManager, TheMemoryStillAvailableKeepsToTheProcesssLimits) {
    EXPECT_GT(MemoryStillAvailable(), 0);
    // Under an address-space limit 64 MB above what the process has mapped, no more than that is left.
    EXPECT_EXIT(
        {
            long pages = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
            setrlimit(RLIMIT_AS, &limit);
            SInt64 room = MemoryStillAvailable();
            std::_Exit(pages > 0 && room >= 0 && room <= (SInt64(64) << 20) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    SetMemoryProbeForTesting(TwoMegabytes);
    EXPECT_EQ(MemoryStillAvailable(), SInt64(2) << 20);
    SetMemoryProbeForTesting(nullptr);
    EXPECT_GT(MemoryStillAvailable(), SInt64(2) << 20);
}
