// Handles: allocation, sizes, growth keeping the data, copies, and failures as result codes; the memory
// still available within the process's limits.
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
