// The info window's list drawn and laid out.
#include "Dialogs/InfoWindow.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"

#include "Interface/FloatingWindows.h"
#include "Platform/QuickDraw.h"

void UpdateInfoWindow(DocWindowRecord*) {
    ResumeInfoListDrawing();
    DrawListPalette(PaletteId::info);
}

void LayoutInfoWindow(SInt16 width, SInt16 height) {
    ResumeInfoListDrawing();
    LayoutListPalette(PaletteId::info, width, height);
}

void ScrollInfoList(SInt16 newValue, SInt16 oldValue) {
    ResumeInfoListDrawing();
    ScrollPaletteList(PaletteId::info, newValue, oldValue);
}
