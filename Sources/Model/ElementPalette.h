// The two 256-colour tables a drawing can show: the element colours a colour index names, filled at
// start-up from the bundle's DXF colour table, and the system's 8-bit table, built by our own rule.
#pragma once

#include "Platform/MacTypes.h"

constexpr int kElementPaletteSize = 256;
// The element colours; entry 0 is black.
extern RGBColor ElementPalette[kElementPaletteSize];
// The system's 8-bit colour table, filled by BuildSystemColorTable.
extern RGBColor SystemColorTable[kElementPaletteSize];

// Colour i of the system's 8-bit table: the 6 x 6 x 6 cube from white, ramps of red, green, blue and
// grey, black last.
RGBColor SystemColorAt(SInt16 index);
void BuildSystemColorTable();
