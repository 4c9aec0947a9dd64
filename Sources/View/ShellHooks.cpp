/*
 * Hooks used before the shell installs its own, so documents can live without windows: both layout
 * calls do nothing, closing frees a document unless it must be kept, and fitting recomputes
 * extents and invalidates the window.
 */
#include "View/ShellHooks.h"

#include "Model/DocumentRecords.h"
#include "Model/NewDocument.h"
#include "View/WorldPrimitives.h"
#include "View/ZoomExtents.h"

ShellHooks gShellHooks = {};

void KeepWindowLayout(DocWindowRecord*) {}

void KeepWindowLayout(DocWindowRecord*, SInt16, SInt16, SInt16) {}

SInt16 CloseWithoutWindow(DocWindowRecord* doc, Boolean, Boolean ask, Boolean saveWithoutAsking) {
    if (doc == nullptr || doc->drawing->symbolBeingEdited) return 0;
    // With neither ask nor saveWithoutAsking set, a changed document is freed without saving.
    if (doc->drawing->changed && (ask || saveWithoutAsking)) return 0;
    DisposeDocumentRecords(doc);
    return 1;
}

void FitExtentsWithoutButton(DocWindowRecord* doc, SInt16, SInt16 option) {
    Float64 minX, minY, maxX, maxY;
    ComputeDrawingExtents(doc, 0, false, &minX, &minY, &maxX, &maxY, option);
    InvalidateDocWindow(doc);
}

void NoMenuCommand(DocWindowRecord*) {}
