// The object info palette: one picked element as a column of labelled values (group, layer, pen,
// line type, width, colour, scale, coordinates and what the kind adds), edited in place and written
// back with the apply button or Enter as one undo step. Only the active field holds an editing
// widget; the others are drawn, so a polyline of many vertices fills the palette at once.
#pragma once

#include "Platform/MacTypes.h"

#include <string>

struct DocWindowRecord;

// Field kinds.
enum : SInt16 {
    kFieldPen = 1,
    kFieldLineKind = 2,
    kFieldGroup = 3,
    kFieldLayer = 4,
    kFieldLength = 5,
    kFieldScale = 6,
    kFieldColour = 7,
    kFieldReal = 8,
    kFieldReal2 = 9,
    kFieldText = 10,
    kFieldFont = 11,
};

struct InfoFieldRecord {
    SInt32 label; // "STR#" 190 item; -2n and -2n - 1 for the x and y of vertex n
    SInt16 kind;
    SInt32 integer;
    Float64 real;
    std::string text; // as shown and typed, UTF-8
    RGBColor color;
    Float64 factor; // lengths are shown divided by it
};

// The fields shown now (empty while the palette holds no element) and the active one.
SInt32 InfoFieldCount();
const InfoFieldRecord* InfoFieldAt(SInt32 index);
SInt32 ActiveInfoField();
// The label as drawn ("Layer:", "x 2:").
std::string InfoFieldLabel(SInt32 index);
// The palette's window title shown now.
std::string ObjectInfoTitle();
// Types into the active field as the user would: its whole text replaced.
void SetActiveInfoFieldText(const std::string& utf8);
// A pop-up or colour field's value, as a choice in its menu would set it.
void SetInfoFieldChoice(SInt32 index, SInt32 value, const RGBColor* colour);
// Makes the field active (its editing widget moves there) and scrolls it into view.
void ActivateInfoField(SInt32 index);
// Reads every field and applies them: true when the element was changed.
Boolean ApplyInfoPalette(DocWindowRecord* doc);
// While the palette shows an element and no pending command waits for input, typing and the Edit
// menu's text commands act on its active field.
Boolean InfoPaletteTakesKeys(const DocWindowRecord* doc);
// Whether the active field takes typing, and its text and selection, for the Edit menu.
Boolean InfoFieldEditable();
Boolean InfoFieldHasText();
Boolean InfoFieldHasSelection();
// Cut (4), Copy (5), Paste (6), Clear (8) and Select All (9) of the Edit menu on the active field.
void InfoFieldEditCommand(SInt16 item);
// The first field's top, in the window, with the fields scrolled.
SInt16 InfoFieldTop(SInt32 index);

// Reads a field's text as the palette does: a ratio "a:b" of two numbers or formulas, else the
// formula with the drawing's variables, else the text without its trailing non-digits (a unit).
// False for a text that reads in none of these ways, a divisor of 0 or no finite number.
Boolean ReadInfoNumber(const DocWindowRecord* doc, const std::string& text, Float64* value);
