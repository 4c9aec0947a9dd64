// The Scripts menu's items: item 1 the computer's scripts folder, the items from 3 the scripts.
#pragma once

#include "Platform/MacTypes.h"

// Opens the folder, runs an executable script with the bus name of the scripting bridge in its
// environment, or opens any other script with the desktop's program; an item beyond the list does
// nothing.
void ScriptsMenuCommand(SInt16 item);
