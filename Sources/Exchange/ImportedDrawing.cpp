#include "Exchange/ImportedDrawing.h"

#include "Files/Preferences.h"
#include "Model/SpatialIndex.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

void ShowImportedDrawing(DocWindowRecord* doc, const FSRef* file) {
    SpatialIndexStale(doc);
    MarkDocumentChanged(doc);
    Float64 box[4];
    ComputeDrawingExtents(doc, 0, false, &box[0], &box[1], &box[2], &box[3], 0);
    if (doc->window != nullptr) {
        ShowWindow(doc->window);
        gShellHooks.relayoutDocumentWindow(doc);
    }
    RequestRedraw(doc);
    AddRecentFile(file);
}
