// What the floors below the shell ask of the document windows and the menu commands, as hooks the
// shell fills in at start-up (InstallShellHooksBelow). Until then each is a stand-in that does the
// least that serves, so documents open, import and close without windows (tests, benchmarks).
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;

// The stand-ins of hooks not installed.
// Without a window there is nothing to lay out.
void KeepWindowLayout(DocWindowRecord* doc);
void KeepWindowLayout(DocWindowRecord* doc, SInt16 width, SInt16 height, SInt16 previousHeight);
// A document without a window is freed unasked; a changed one that was to be saved or asked about
// stays open, as does one whose symbol is being edited. Non-zero when it was closed.
SInt16 CloseWithoutWindow(DocWindowRecord* doc, Boolean quitting, Boolean ask, Boolean saveWithoutAsking);
// The view fitted to the drawing's extents, with no button to show.
void FitExtentsWithoutButton(DocWindowRecord* doc, SInt16 button, SInt16 option);
// No menus, no menu commands.
void NoMenuCommand(DocWindowRecord* doc);

struct ShellHooks {
    // Lays the window out again at its present size, or at a new size (with a previous height the
    // drawing stays fixed at the top edge).
    void (*relayoutDocumentWindow)(DocWindowRecord* doc) = KeepWindowLayout;
    void (*layoutDocumentWindow)(DocWindowRecord* doc, SInt16 width, SInt16 height,
                                 SInt16 previousHeight) = KeepWindowLayout;
    // Closes one document, asking (closing or quitting form) whether to save a changed one, or saving
    // without asking; non-zero when it was closed.
    SInt16 (*closeDocumentWindow)(DocWindowRecord* doc, Boolean quitting, Boolean ask,
                                  Boolean saveWithoutAsking) = CloseWithoutWindow;
    // The view fitted to the extents as the side button does it (option 1: the frames count too).
    void (*fitExtentsButton)(DocWindowRecord* doc, SInt16 button, SInt16 option) = FitExtentsWithoutButton;
    // Runs the menu command of MenuCommandGlobals for the front document (null when none).
    void (*doMenuCommand)(DocWindowRecord* doc) = NoMenuCommand;
};

extern ShellHooks gShellHooks;
