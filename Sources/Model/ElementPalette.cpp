#include "Model/ElementPalette.h"

RGBColor ElementPalette[kElementPaletteSize];
