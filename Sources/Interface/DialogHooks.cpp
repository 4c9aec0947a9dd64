#include "Interface/DialogHooks.h"

#include "Platform/QuickDraw.h"

Boolean KeepMissingFonts(DocWindowRecord*, SInt16*) {
    return false;
}

Boolean NoViewName(Str255) {
    return false;
}

Boolean KeepImportOptions() {
    return false;
}

void KeepExportOptions(DocWindowRecord*) {}

Boolean KeepAreaFill(DocWindowRecord*, AreaRecord*) {
    return false;
}

void KeepDimensionStyle(DocWindowRecord*, DimensionRecord*) {}

Boolean KeepSymbolInstance(DocWindowRecord*, SymbolInstanceRecord*) {
    return false;
}

Boolean KeepPolylineVertex(DocWindowRecord*, const PolylineRecord*, SInt16, Float64*, Float64*) {
    return false;
}

Boolean KeepTextAttributes(DocWindowRecord*, TextRecord*) {
    return false;
}

Boolean KeepLongText(DocWindowRecord*, TextRecord*) {
    return false;
}

void KeepLineEnds(DocWindowRecord*, LineRecord*) {}

void NoSymbolEditor(SymbolDefRecord*, DocWindowRecord*) {
    SysBeep(1);
}

DialogHooks gDialogHooks;
