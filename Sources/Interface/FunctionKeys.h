// The function keys F1 to F15 and their slots in FunctionKeyTable (kept with the preferences): per slot
// a menu (180..191 a tool, 3000 a command, 4000..4008 a menu item; 0 unassigned) and an item.
#pragma once

#include "Platform/MacTypes.h"

constexpr int kFunctionKeyCount = 15;

// 1..15 for the key codes of F1..F15, else 0.
SInt16 FunctionKeyNumber(UInt8 keyCode);
// Slot = modifier combination (command 1, option 2, control 4, shift 8) x 15 + key number - 1.
SInt16 FunctionKeySlotIndex(UInt16 modifiers, SInt16 keyNumber);
