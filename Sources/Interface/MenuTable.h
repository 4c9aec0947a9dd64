// The menus loaded at start-up by their ids; the menu bar fills and empties it.
#pragma once

#include "Platform/Menus.h"

#include <map>

extern std::map<SInt16, MenuRef> gMenuTable;
