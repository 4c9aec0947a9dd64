// What each palette's table row calls: its drawing, clicks, growing, layout, wheel and refill, and
// the drawer of a list's rows where the palette draws them itself.
#pragma once

#include "Platform/ListControls.h"
#include "Platform/Windows.h"

struct DocWindowRecord;

// Coordinate bar.
void UpdateCoordBar(DocWindowRecord* doc);

// Element info window.
void UpdateInfoWindow(DocWindowRecord* doc);
void InfoWindowClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void LayoutInfoWindow(SInt16 width, SInt16 height);
void ScrollInfoList(SInt16 newValue, SInt16 oldValue);
void InfoWindowGrow(WindowRef window, Point where);
void ClearInfoList();
// A row as its label and its value: the value against the right edge, the label cut to the room left.
void DrawInfoRow(SInt16 message, Boolean selected, Rect* cellRect, Cell cell, SInt16 dataOffset,
                 SInt16 dataLength, ListHandle list);

// Symbol palette (SymbolPalette.h).
void UpdateSymbolPalette(DocWindowRecord* doc);
void SymbolPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
// The grow box: the size snapped to whole cells.
void SymbolPaletteGrow(WindowRef window, Point where);
void LayoutSymbolPalette(SInt16 width, SInt16 height);
void SymbolPaletteWheel(SInt16 newValue, SInt16 oldValue);
void RefreshSymbolPalette(DocWindowRecord* doc);
// The zoom box: the document's display of symbols by name or by preview is switched.
void SymbolPaletteZoom(DocWindowRecord* doc);

// Attribute presets window.
void UpdatePresetWindow(DocWindowRecord* doc);
void PresetWindowClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void GrowPresetWindow(WindowRef window, Point where);
void LayoutPresetWindow(SInt16 width, SInt16 height);
void ScrollPresetList(SInt16 newValue, SInt16 oldValue);
void RefreshPresetList(DocWindowRecord* doc);

// Layer-set palette.
void DrawLayerSetPalette(DocWindowRecord* doc);
void LayerSetPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void GrowLayerSetPalette(WindowRef window, Point where);
void LayoutLayerSetPalette(SInt16 width, SInt16 height);
void ScrollLayerSetList(SInt16 newValue, SInt16 oldValue);
void RefreshLayerSetList(DocWindowRecord* doc);
// The row chosen in the palette, from 0; -1 for none.
SInt16 LayerSetPaletteSelection();

// Colour and pen palette.
void DrawColorPalette(DocWindowRecord* doc);
void ColorPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void RefreshColorPalette(DocWindowRecord* doc);

// Pattern palette.
void UpdatePatternPalette(DocWindowRecord* doc);
void PatternPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void GrowPatternPalette(WindowRef window, Point where);
void SizePatternPalette(SInt16 width, SInt16 height);
void PatternPaletteWheel(SInt16 newValue, SInt16 oldValue);

// Saved-views window.
void UpdateViewsWindow(DocWindowRecord* doc);
void ViewsWindowClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
void LayoutViewsWindow(SInt16 width, SInt16 height);
void ScrollViewsList(SInt16 newValue, SInt16 oldValue);
void FillViewsList(DocWindowRecord* doc);
void DeselectViewsList();

// Object info palette.
void DrawObjectInfoPalette(DocWindowRecord* doc);
void ObjectInfoPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers);
// Shown from the Window menu, the object info palette stays when another tool resets its state
// (empty) until the user hides it; hidden by any means, it drops its fields and that wish.
void KeepObjectInfoPaletteShown();
void ObjectInfoPaletteHidden();
