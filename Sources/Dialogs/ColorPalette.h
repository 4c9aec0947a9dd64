// The colour/pen palette's clicks: a cell of the shown 256-colour table, the colour picker and the
// typed RGB values; and the two colour tables a drawing can show.
#pragma once

#include "Model/DocumentRecords.h"
#include "Model/ElementPalette.h"

// Colour i of the table the document shows (the element palette when its colour-table choice is set,
// else the system table, as in the colours dialog).
RGBColor ShownColorAt(const DocWindowRecord* doc, SInt16 index);
// The cell under a local point of the palette, or -1 below the sixteenth row.
SInt16 ColorCellAt(Point local);

// The palette's drawing: one cell (framed twice when selected), the current-colour bar (empty without a
// document), the whole port for its update
// (DrawColorPalette, in PaletteContents.h). They draw into the palette at once, also outside updates.
void DrawColorCell(SInt16 index, const RGBColor& rgb, Boolean selected);
void DrawCurrentColorSwatch(DocWindowRecord* doc);
// Both buttons enabled while a document is open; touched only when that changes.
void EnableColorPaletteControls();
// With move, the palette goes to (h, v) only when (h, v - 12) lies on the desktop; then it is shown
// (and redrawn whole) or hidden.
void ShowColorPalette(Boolean move, SInt16 h, SInt16 v, Boolean show);
