// Title-block placeholders laid out again when what they show changes, about their justification
// point.
#pragma once

#include "Model/DocumentRecords.h"

// Placeholders ("^" and two digits) in the list from first on whose shown value no longer fits
// their box are laid out again about their justification point; changed is set when any was.
void RefreshFieldTexts(DocWindowRecord* doc, TextRecord* first, Boolean* changed);
// Over the drawing's texts and every symbol definition's. When any changed the undo history no
// longer matches the texts and is dropped, with a message. True when any changed.
Boolean RefreshAllFieldTexts(DocWindowRecord* doc);
// Lays the text out again from the string about its justification point.
void RelayoutTextKeepingAnchor(DocWindowRecord* doc, TextRecord* text, ConstStr255Param string);
