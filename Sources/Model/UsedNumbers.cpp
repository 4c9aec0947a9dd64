#include "Model/UsedNumbers.h"

#include "Model/ElementLists.h"

#include <bit>
#include <cstdint>

namespace {

inline void SetBit(UInt8* bits, SInt32 n) {
    bits[n >> 3] = UInt8(bits[n >> 3] | (0x80 >> (n & 7)));
}

SInt32 CountBits(const UInt8* bits, SInt32 bytes) {
    SInt32 count = 0;
    for (SInt32 i = 0; i < bytes; ++i)
        count += std::popcount(unsigned(bits[i]));
    return count;
}

// The records of a list mostly lie one after another in memory (the blocks of a read, the order
// they were made in), so the walk asks for the memory a few records ahead while it reads this one:
// the scan then waits for memory far less. A wrong guess costs nothing; a prefetch never faults.
constexpr std::uintptr_t kReadAhead = 1024;
inline void ReadAhead(const void* e) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(e) + kReadAhead));
}

// Calls f with every element's layer and group. A plain walk of the links: the kinds' cursors stay
// where they are, so a scan may run while a tool walks a list.
template <typename F> void ForEachLayerAndGroup(DocWindowRecord* doc, F&& f) {
    ForEachElementList(doc, [&](auto* head) {
        if (!head) return;
        for (auto* e = head->next; e; e = e->next) {
            ReadAhead(e);
            f(SInt32(e->layer), SInt32(e->group));
        }
    });
}

} // namespace

void CollectUsedLayers(DocWindowRecord* doc, SInt32* count, LayerVisibilitySet* used) {
    ForEachLayerAndGroup(doc, [&](SInt32 layer, SInt32) {
        if (layer >= 0 && layer < kLayerCount) SetBit(used->bits, layer);
    });
    if (count) *count = CountBits(used->bits, SInt32(sizeof used->bits));
}

void CollectUsedGroupNumbers(DocWindowRecord* doc, SInt32* count, UsedGroupSet* used) {
    ForEachLayerAndGroup(doc, [&](SInt32, SInt32 group) {
        if (group >= 1 && group <= kMaxGroupNumber) SetBit(used->bits, group);
    });
    // Bit 0 is never set, so the count is that of 1..32000.
    if (count) *count = CountBits(used->bits, SInt32(sizeof used->bits));
}

bool IsGroupNumberUsed(const UsedGroupSet* used, SInt32 group) {
    if (group < 0 || group > kMaxGroupNumber) return false;
    return (used->bits[group >> 3] & (0x80 >> (group & 7))) != 0;
}
