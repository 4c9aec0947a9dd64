// Title-block placeholders laid out again when what they show changes, about their justification
// point.
#pragma once

#include "Model/DocumentRecords.h"

// A placeholder: "^" and two digits.
bool IsPlaceholder(ConstStr255Param s);
// What the text shows: a placeholder's value, or its own string.
void ShownString(DocWindowRecord* doc, const TextRecord* text, Str255 shown);
// The justification point of the text as it stands; its anchor when the justification is unknown.
void JustificationPoint(const TextRecord* text, Float64* x, Float64* y);
// Placeholders ("^" and two digits) in the list from first on whose shown value no longer fits
// their box are laid out again about their justification point; changed is set when any was.
void RefreshFieldTexts(DocWindowRecord* doc, TextRecord* first, Boolean* changed);
// Over the drawing's texts and every symbol definition's. When any changed the undo history no
// longer matches the texts and is dropped, with a message. True when any changed.
Boolean RefreshAllFieldTexts(DocWindowRecord* doc);
// Lays the text out again from the string about its justification point.
void RelayoutTextKeepingAnchor(DocWindowRecord* doc, TextRecord* text, ConstStr255Param string);
