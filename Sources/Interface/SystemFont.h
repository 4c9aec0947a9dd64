// The system font at 12 points, for list boxes.
#pragma once

#include "Platform/MacTypes.h"

SInt16 SystemLineHeight();
