// The symbol editing window: a definition of a drawing edited as a drawing of its own at scale 1,
// written back into its parent on close so that every instance shows the new content.
#pragma once

#include "Model/DocumentRecords.h"

// Alert 153: write the symbol (^0) back into the drawing (^1)? 1 writes back, 2 keeps the window
// open, 3 closes it without writing back.
constexpr SInt16 kSymbolWriteBackAlert = 153;
constexpr SInt16 kSymbolWriteBackItem = 1;
constexpr SInt16 kSymbolKeepOpenItem = 2;
constexpr SInt16 kSymbolDiscardItem = 3;

// The open symbol window of that parent and name (exact), or null.
DocWindowRecord* FindSymbolWindow(const DocWindowRecord* parent, ConstStr255Param name);

// Opens the definition of the parent in a symbol window, or brings its open window forward. The new
// window, the one brought forward, or null when none could be made (nothing changed then).
DocWindowRecord* OpenSymbolWindow(DocWindowRecord* parent, SymbolDefRecord* definition);

// Builds a definition from the window's elements and puts it in place of the parent's definition
// of the symbol's name (at the front when there is none any more): every instance of the old one
// shows the new one. False, with the parent untouched, when memory runs out.
Boolean WriteBackSymbol(DocWindowRecord* window);

// Asked by the close path of a window with a parent: true when it may close. A changed window asks
// through alert 153 and writes back on its first item. When true, the parent is free to close
// once none of its symbol windows is left.
Boolean CloseSymbolEditor(DocWindowRecord* window);

// The twelve size settings held at the drawing's scale, each divided by factor.
void DivideSymbolSizes(DocSettings* settings, Float64 factor);
// Every text's, or dimension's, sizes divided by the factor (1 leaves them as they are).
void RescaleSymbolTexts(DocWindowRecord* doc, Float64 factor);
void RescaleSymbolDimensions(DocWindowRecord* doc, Float64 factor);

void InstallSymbolEditorHook();
