// The system font at 12 points, for list boxes; texts cut to a width in the port's font.
#pragma once

#include "Platform/MacTypes.h"

SInt16 SystemLineHeight();
// The text cut at its end, with an ellipsis, until it fits the width; the ellipsis alone when nothing
// of it does.
void TruncateToWidth(Str255 text, SInt16 width);
