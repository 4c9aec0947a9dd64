// Handles over the C heap: a small block holding the master pointer and the size.
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct MasterBlock {
    char* data; // first, so that a Handle is the address of this field
    Size size;  // with kStored for a block of the program's storage
};

// A handle made in one piece of the program's storage (NewHandleIn) has this bit in its size: its data
// follows the block until it grows. No handle comes near that size.
constexpr Size kStored = Size(1) << 62;

// Where handles made in one piece are.
HandleStorage gStorage{};

char* InlineData(MasterBlock* block) {
    return reinterpret_cast<char*>(block + 1);
}
bool Stored(const MasterBlock* block) {
    return (block->size & kStored) != 0;
}
Size SizeOf(const MasterBlock* block) {
    return block->size & ~kStored;
}

OSErr gMemError = noErr;

MasterBlock* BlockOf(Handle h) {
    return reinterpret_cast<MasterBlock*>(h);
}

Handle Allocate(Size byteCount, bool clear) {
    if (byteCount < 0) {
        gMemError = paramErr;
        return nullptr;
    }
    auto* block = static_cast<MasterBlock*>(std::malloc(sizeof(MasterBlock)));
    // Zero-length handles still get a data block so that *h is never null.
    char* data = static_cast<char*>(clear ? std::calloc(1, size_t(byteCount) + 1)
                                          : std::malloc(size_t(byteCount) + 1));
    if (block == nullptr || data == nullptr) {
        std::free(block);
        std::free(data);
        gMemError = memFullErr;
        return nullptr;
    }
    block->data = data;
    block->size = byteCount;
    gMemError = noErr;
    return &block->data;
}

} // namespace

void SetHandleStorage(const HandleStorage& storage) {
    gStorage = storage;
}

Handle NewHandleIn(Size byteCount) {
    if (gStorage.allocate == nullptr || byteCount < 0) return NewHandle(byteCount);
    auto* block = static_cast<MasterBlock*>(
        gStorage.allocate(sizeof(MasterBlock) + size_t(std::max<Size>(byteCount, 1))));
    if (block == nullptr) {
        gMemError = memFullErr;
        return nullptr;
    }
    block->data = InlineData(block);
    block->size = byteCount | kStored;
    gMemError = noErr;
    return &block->data;
}

Handle NewHandle(Size byteCount) {
    return Allocate(byteCount, false);
}

Handle NewHandleClear(Size byteCount) {
    return Allocate(byteCount, true);
}

void DisposeHandle(Handle h) {
    gMemError = noErr;
    if (h == nullptr) return;
    MasterBlock* block = BlockOf(h);
    if (Stored(block)) {
        if (block->data != InlineData(block)) std::free(block->data); // grown out of its piece
        gStorage.release(block);
        return;
    }
    std::free(block->data);
    std::free(block);
}

Size GetHandleSize(Handle h) {
    if (h == nullptr) {
        gMemError = nilHandleErr;
        return 0;
    }
    gMemError = noErr;
    return SizeOf(BlockOf(h));
}

void SetHandleSize(Handle h, Size newSize) {
    if (h == nullptr) {
        gMemError = nilHandleErr;
        return;
    }
    if (newSize < 0) {
        gMemError = paramErr;
        return;
    }
    MasterBlock* block = BlockOf(h);
    const Size stored = block->size & kStored;
    if (stored != 0 && block->data == InlineData(block)) {
        // Data in one piece with its block shrinks in place and moves to the heap to grow.
        if (newSize > SizeOf(block)) {
            char* data = static_cast<char*>(std::malloc(size_t(newSize) + 1));
            if (data == nullptr) {
                gMemError = memFullErr;
                return;
            }
            std::memcpy(data, block->data, size_t(SizeOf(block)));
            block->data = data;
        }
        block->size = newSize | stored;
        gMemError = noErr;
        return;
    }
    if (newSize >= kStored) {
        gMemError = memFullErr;
        return;
    }
    char* data = static_cast<char*>(std::realloc(block->data, size_t(newSize) + 1));
    if (data == nullptr) {
        gMemError = memFullErr;
        return;
    }
    block->data = data;
    block->size = newSize | stored;
    gMemError = noErr;
}

OSErr HandToHand(Handle* h) {
    if (h == nullptr || *h == nullptr) return gMemError = nilHandleErr;
    Size size = GetHandleSize(*h);
    Handle copy = NewHandle(size);
    if (copy == nullptr) return gMemError;
    std::memcpy(*copy, **h, size_t(size));
    *h = copy;
    return noErr;
}

OSErr PtrToHand(const void* source, Handle* dest, Size size) {
    *dest = NewHandle(size);
    if (*dest == nullptr) return gMemError;
    if (size > 0) std::memcpy(**dest, source, size_t(size));
    return noErr;
}

OSErr MemError() {
    return gMemError;
}

namespace {

SInt64 (*gMemoryProbe)() = nullptr;

// The first number of the file, or of its line that begins with the key; -1 when there is none.
SInt64 NumberIn(const std::string& path, const char* key = nullptr) {
    FILE* f = std::fopen(path.c_str(), "re");
    if (f == nullptr) return -1;
    char line[256];
    SInt64 value = -1;
    size_t keyLength = key ? std::strlen(key) : 0;
    while (value < 0 && std::fgets(line, sizeof line, f) != nullptr) {
        if (key != nullptr && std::strncmp(line, key, keyLength) != 0) continue;
        char* end = nullptr;
        long long n = std::strtoll(line + keyLength, &end, 10);
        if (end != line + keyLength && n >= 0) value = SInt64(n);
        if (key == nullptr) break;
    }
    std::fclose(f);
    return value;
}

// The room left under a control group's limit, -1 when it has none or none is known.
SInt64 RoomUnder(const std::string& folder, const char* limitFile, const char* usedFile) {
    SInt64 limit = NumberIn(folder + limitFile); // "max" reads as no number
    SInt64 used = NumberIn(folder + usedFile);
    if (limit < 0 || used < 0 || limit >= (SInt64(1) << 60)) return -1;
    return limit > used ? limit - used : 0;
}

// The room left in the process's control group: version 2 ("0::path") or the memory controller of
// version 1. A container shows its own group as the root of the mount, so that is looked at too.
SInt64 ControlGroupRoom() {
    FILE* f = std::fopen("/proc/self/cgroup", "re");
    if (f == nullptr) return -1;
    char line[512];
    SInt64 room = -1;
    while (room < 0 && std::fgets(line, sizeof line, f) != nullptr) {
        std::string entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
            entry.pop_back();
        size_t colon = entry.find(':'), second = entry.find(':', colon + 1);
        if (colon == std::string::npos || second == std::string::npos) continue;
        std::string controllers = entry.substr(colon + 1, second - colon - 1),
                    path = entry.substr(second + 1);
        if (path == "/") path.clear();
        if (controllers.empty()) {
            room = RoomUnder("/sys/fs/cgroup" + path, "/memory.max", "/memory.current");
            if (room < 0 && !path.empty())
                room = RoomUnder("/sys/fs/cgroup", "/memory.max", "/memory.current");
        } else if (controllers == "memory" || controllers.find("memory,") == 0 ||
                   controllers.find(",memory") != std::string::npos) {
            room =
                RoomUnder("/sys/fs/cgroup/memory" + path, "/memory.limit_in_bytes", "/memory.usage_in_bytes");
            if (room < 0 && !path.empty())
                room = RoomUnder("/sys/fs/cgroup/memory", "/memory.limit_in_bytes", "/memory.usage_in_bytes");
        }
    }
    std::fclose(f);
    return room;
}

} // namespace

SInt64 MemoryStillAvailable() {
    if (gMemoryProbe != nullptr) return gMemoryProbe();
    SInt64 room = NumberIn("/proc/meminfo", "MemAvailable:");
    if (room >= 0) room *= 1024;
    auto least = [&room](SInt64 other) {
        if (other >= 0 && (room < 0 || other < room)) room = other;
    };
    least(ControlGroupRoom());
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        SInt64 pages = NumberIn("/proc/self/statm");
        long pageSize = sysconf(_SC_PAGESIZE);
        if (pages >= 0 && pageSize > 0) {
            SInt64 used = pages * pageSize;
            least(SInt64(limit.rlim_cur) > used ? SInt64(limit.rlim_cur) - used : 0);
        }
    }
    return room;
}

void SetMemoryProbeForTesting(SInt64 (*probe)()) {
    gMemoryProbe = probe;
}
