/*
 * Defines both colour tables and derives each system colour from its index alone, so
 * BuildSystemColorTable must run before SystemColorTable is read.
 */
#include "Model/ElementPalette.h"

#include <algorithm>

RGBColor ElementPalette[kElementPaletteSize];
RGBColor SystemColorTable[kElementPaletteSize];

RGBColor SystemColorAt(SInt16 index) {
    static const UInt16 kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    index = std::clamp<SInt16>(index, 0, 255);
    // Widens an 8-bit component to 16 bits: 0xFF times 257 gives 0xFFFF.
    auto c = [](int byte) { return UInt16(byte * 257); };
    // The index's base-6 digits step red, green and blue down from 0xFF: index 7 gives digits 0,
    // 1, 1, so (0xFF, 0xCC, 0xCC).
    if (index < 215)
        return {c((5 - index / 36) * 0x33), c((5 - index / 6 % 6) * 0x33), c((5 - index % 6) * 0x33)};
    if (index == 255) return {0, 0, 0};
    // Indices 215..254 form four ramps of ten falling steps: index 225 is ramp 1, step 0xEE, a
    // green.
    const int ramp = (index - 215) / 10, step = kRamp[(index - 215) % 10];
    switch (ramp) {
    case 0:
        return {c(step), 0, 0};
    case 1:
        return {0, c(step), 0};
    case 2:
        return {0, 0, c(step)};
    default:
        return {c(step), c(step), c(step)};
    }
}

void BuildSystemColorTable() {
    for (int i = 0; i < kElementPaletteSize; ++i)
        SystemColorTable[i] = SystemColorAt(SInt16(i));
}
