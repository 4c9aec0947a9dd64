// The element colours a colour index names, filled at start-up from the bundle's DXF colour table.
#pragma once

#include "Platform/MacTypes.h"

constexpr int kElementPaletteSize = 256;
// The element colours; entry 0 is black.
extern RGBColor ElementPalette[kElementPaletteSize];
