// The frames, saved views and output areas shown over the drawing as labelled rectangles.
#pragma once

#include "Model/DocumentRecords.h"

// The mouse in drawing units, as the view stands (no snapping); the window's port must be current.
void MouseInDrawingUnits(DocWindowRecord* doc, Float64* x, Float64* y);
// Draws them into the drawing's current context (the window pass, or a context of its own).
void DrawFramesOverlay(DocWindowRecord* doc);
// Draws them once on the window, outside an update; the next full redraw shows them only when the
// document's frames switch is on.
void ShowFramesOverlay(DocWindowRecord* doc);
// One rectangle (x1, y1, x2, y2) drawn once on the window in the PDF area's colour.
void ShowOverlayRect(DocWindowRecord* doc, const Float64 rect[4]);
// A page of the size (drawing units) follows the mouse with its lower-left corner while the button
// is held, shown over the drawing; page holds where it was let go (x1, y1, x2, y2).
Boolean FollowPageWithMouse(DocWindowRecord* doc, Float64 width, Float64 height, Float64 page[4]);
// Counts the rectangles the overlay drew, for tests.
extern UInt32 gFramesOverlayRectCount;
