#include "Exchange/ImportedDrawing.h"

#include "Files/Preferences.h"
#include "Other/Alerts.h"
#include "Platform/MacRoman.h"
#include "Model/SpatialIndex.h"
#include "Platform/Windows.h"
#include "View/ShellHooks.h"
#include "View/ZoomExtents.h"

#include <cstring>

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

void ShowNotRead(SInt16 message, const std::string& what) {
    if (what.empty()) return;
    std::string mac = UTF8ToMacRoman(what).substr(0, 255);
    Str255 text;
    text[0] = UInt8(mac.size());
    std::memcpy(text + 1, mac.data(), mac.size());
    ShowErrorAlert(message, text);
}
