// The info and object info palettes as windows without contents yet: an empty list, its scroll
// bar and buttons, laid out on resize and scrolled by the wheel.
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"

#include "Interface/FloatingWindows.h"
#include "Platform/QuickDraw.h"

void UpdateInfoWindow(DocWindowRecord*) {
    DrawListPalette(PaletteId::info);
}

void LayoutInfoWindow(SInt16 width, SInt16 height) {
    LayoutListPalette(PaletteId::info, width, height);
}

void ScrollInfoList(SInt16 newValue, SInt16 oldValue) {
    ScrollPaletteList(PaletteId::info, newValue, oldValue);
}

void DrawObjectInfoPalette(DocWindowRecord*) {
    DrawListPalette(PaletteId::objectInfo);
}

void ObjectInfoPaletteClick(DocWindowRecord*, Point, UInt16) {}
