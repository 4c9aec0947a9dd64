// Between the menus and the windows that carry the menu bar (platform only; Qt classes are only
// named here).
#pragma once

#include "Platform/MacTypes.h"

class QMenuBar;
struct OpaqueWindowPtr;

// A host window's menu bar shows the bar's menus from now on.
void AttachMenuBar(QMenuBar* bar);
void DetachMenuBar(QMenuBar* bar);
// Queues the mouse-down in the window's menu bar that stands for a choice made there (null or a window
// gone: the front window's).
void QueueMenuBarMouseDown(OpaqueWindowPtr* window);
// The choice made in the menu bar, once; 0 when there is none.
SInt32 TakeMenuBarChoice();
