// The info window's list drawn and laid out, and the symbol palette as a window without contents
// yet: an empty list, its scroll bar and buttons, laid out on resize and scrolled by the wheel.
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

void UpdateSymbolPalette(DocWindowRecord*) {
    DrawListPalette(PaletteId::symbols);
}

void SymbolPaletteClick(DocWindowRecord*, Point, UInt16) {}

void LayoutSymbolPalette(SInt16 width, SInt16 height) {
    LayoutListPalette(PaletteId::symbols, width, height);
}

void SymbolPaletteWheel(SInt16, SInt16) {
    InvalidatePalette(PaletteId::symbols);
}

void RefreshSymbolPalette(DocWindowRecord*) {
    InvalidatePalette(PaletteId::symbols);
}

// Without symbols to show, the other size is the same palette shown again.
void SymbolPaletteZoom(DocWindowRecord*) {
    ShowPaletteWindow(PaletteId::symbols, false, 0, 0, false, 0, 0, GeneralPrefs.symbolPalette.shown != 0);
}
