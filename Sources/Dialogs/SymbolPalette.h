// The symbol palette: the front drawing's symbol definitions as names (one row each) or as previews
// (a grid of 64 x 74-pixel cells), scrolled by whole rows; a click starts placing a symbol, a
// double-click opens it for editing. The display mode and the first symbol shown belong to the
// drawing's settings and are saved with it.
#pragma once

#include "Model/DocumentRecords.h"
#include "Platform/Windows.h"

constexpr SInt16 kSymbolCellWidth = 64, kSymbolCellHeight = 74;
// The strip at the right the scroll bar takes, and what name rows leave beside it.
constexpr SInt16 kSymbolScrollStrip = 10, kSymbolNameRowMargin = 14;
constexpr SInt16 kSymbolListFontSize = 9;
// The placing commands a click starts: in an ordinary drawing, and in a symbol window (placed and
// exploded at once).
constexpr SInt16 kPlaceSymbolCommand = 146, kPlaceAndExplodeCommand = 183;

// The settings slots (Sources/README.md): the display mode (0 names, else previews) and the index,
// from 0 in list order, of the definition in the top-left cell, kept a multiple of the columns.
SInt16& SymbolPaletteMode(DocSettings* settings);
SInt16& SymbolPaletteFirst(DocSettings* settings);

// Columns, rows and the cell's size. Previews: 64 x 74 cells; names: one row as wide as the window
// less 14 pixels and as high as the list font's line. Never fewer than one column and one row, never a
// cell narrower or lower than a pixel, whatever size the window has.
struct SymbolPaletteCells {
    SInt16 columns, rows, cellWidth, cellHeight;
};
SymbolPaletteCells SymbolPaletteCellsFor(Boolean previews, SInt16 width, SInt16 height, SInt16 rowHeight);
// The same for the palette window as it is and the document's mode; all 1 without a document.
SymbolPaletteCells SymbolPaletteCellSize(const DocWindowRecord* doc);
// Ascent + descent of the first application font at 9 points.
SInt16 SymbolListRowHeight();

// The scroll state for `count` definitions: with more than columns x rows, first is rounded down to
// a multiple of the columns and kept at or above row maximum; otherwise first is 0 and the bar off.
struct SymbolPaletteScroll {
    Boolean enabled;
    SInt32 first;
    SInt16 maximum, value;
};
SymbolPaletteScroll SymbolPaletteScrollFor(SInt32 count, SInt32 first, const SymbolPaletteCells& cells);

// The definitions of the drawing, counted without a 16-bit limit.
SInt32 CountPaletteSymbols(const DocWindowRecord* doc);

// The size a grow leaves: whole preview columns beside the scroll strip (64 k + 10, at least one
// column) and whole preview rows (74 k, at least one), each the nearest to the size dragged.
void SymbolPaletteGrowSize(SInt16 width, SInt16 height, SInt16* newWidth, SInt16* newHeight);

// A name fitted to a width in the current port's font: drawn plain when it fits, condensed when that
// fits, else condensed and cut at the end with an ellipsis. The face to draw it with.
SInt16 FitSymbolName(Str255 name, SInt16 width);

// The scroll bar set from the scroll state (enabled only with enable) and redrawn; the settings'
// first symbol normalised.
void UpdateSymbolPaletteScroll(DocWindowRecord* doc, Boolean enable);
// Draws the cells: part 0 every visible one, 1 only the top row, 2 only the bottom row and below
// (what scrolling down by a row uncovers). The empty palette's two texts without definitions.
void DrawSymbolPaletteList(DocWindowRecord* doc, SInt16 part);
// The definition under a local point of the palette, or null (outside the cells, past the last).
SymbolDefRecord* SymbolPaletteDefinitionAt(DocWindowRecord* doc, Point local, Rect* cell);
