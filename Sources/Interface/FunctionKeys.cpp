/*
 * Maps a function key's key code to its number 1 to 15, and a key number plus the held modifiers
 * to a slot in a table of 16 modifier combinations by 15 keys.
 */
#include "Interface/FunctionKeys.h"

#include "Platform/Events.h"

namespace {
constexpr UInt8 kFunctionKeyCodes[kFunctionKeyCount] = {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64,
                                                        0x65, 0x6D, 0x67, 0x6F, 0x69, 0x6B, 0x71};
}

// A linear search of the table; the index found plus one is the key number.
SInt16 FunctionKeyNumber(UInt8 keyCode) {
    for (SInt16 i = 0; i < kFunctionKeyCount; ++i)
        if (kFunctionKeyCodes[i] == keyCode) return SInt16(i + 1);
    return 0;
}

SInt16 FunctionKeySlotIndex(UInt16 modifiers, SInt16 keyNumber) {
    SInt16 combination = SInt16(((modifiers & cmdKey) ? 1 : 0) | ((modifiers & optionKey) ? 2 : 0) |
                                ((modifiers & controlKey) ? 4 : 0) | ((modifiers & shiftKey) ? 8 : 0));
    // For example, shift with F3 gives combination 8, so slot 8 x 15 + 3 - 1 = 122; all four
    // modifiers with F15 give the last slot, 239.
    return SInt16(combination * kFunctionKeyCount + keyNumber - 1);
}
