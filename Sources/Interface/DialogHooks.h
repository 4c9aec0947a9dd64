// The dialogs the floors below Dialogs/ open, as hooks Dialogs/ fills in at start-up
// (InstallDialogHooks). Until then each is a stand-in that answers as Cancel would, so documents open,
// import and save without a user (importers, tests, benchmarks).
#pragma once

#include "Platform/MacTypes.h"

struct AreaRecord;
struct DimensionRecord;
struct DocWindowRecord;
struct LineRecord;
struct PolylineRecord;
struct SymbolDefRecord;
struct SymbolInstanceRecord;
struct TextRecord;

// The stand-ins: nothing chosen, nothing changed.
Boolean KeepMissingFonts(DocWindowRecord* doc, SInt16* font);
Boolean NoViewName(Str255 name);
Boolean KeepImportOptions();
void KeepExportOptions(DocWindowRecord* doc);
Boolean KeepAreaFill(DocWindowRecord* doc, AreaRecord* area);
void KeepDimensionStyle(DocWindowRecord* doc, DimensionRecord* dimension);
Boolean KeepSymbolInstance(DocWindowRecord* doc, SymbolInstanceRecord* instance);
Boolean KeepPolylineVertex(DocWindowRecord* doc, const PolylineRecord* polyline, SInt16 vertex, Float64* x,
                           Float64* y);
Boolean KeepTextAttributes(DocWindowRecord* doc, TextRecord* text);
Boolean KeepLongText(DocWindowRecord* doc, TextRecord* text);
void KeepLineEnds(DocWindowRecord* doc, LineRecord* line);
void NoSymbolEditor(SymbolDefRecord* definition, DocWindowRecord* parent);

struct DialogHooks {
    // Texts of the drawing use fonts this machine lacks: the one font they all get; false keeps them.
    Boolean (*chooseReplacementFont)(DocWindowRecord* doc, SInt16* font) = KeepMissingFonts;
    // The name of a saved view, edited from the name given: true with a name of 1 to 63 characters.
    Boolean (*askViewName)(Str255 name) = NoViewName;
    // The import options of other programs' files, stored on OK.
    Boolean (*importOptions)() = KeepImportOptions;
    // The DXF export options of the document, stored on OK.
    void (*dxfExportOptions)(DocWindowRecord* doc) = KeepExportOptions;
    // The HPGL options of the document (dialog 158), stored on OK.
    void (*hpglSettings)(DocWindowRecord* doc) = KeepExportOptions;
    // The hole list's sort axis and direction, stored on OK.
    void (*holeListExportOptions)(DocWindowRecord* doc) = KeepExportOptions;
    // The IGES line ends and colour (dialog 195), stored on OK.
    void (*igesExportOptions)(DocWindowRecord* doc) = KeepExportOptions;
    // The fill of an area edited (dialog 151); true after OK.
    Boolean (*areaFill)(DocWindowRecord* doc, AreaRecord* area) = KeepAreaFill;
    // One dimension re-styled through the dimension settings.
    void (*editDimensionSettings)(DocWindowRecord* doc, DimensionRecord* dimension) = KeepDimensionStyle;
    // A placed symbol instance's angle and scales; true on OK.
    Boolean (*symbolInstance)(DocWindowRecord* doc, SymbolInstanceRecord* instance) = KeepSymbolInstance;
    // A polyline vertex's coordinates; true on OK with the new point in millimetres.
    Boolean (*polylineVertex)(DocWindowRecord* doc, const PolylineRecord* polyline, SInt16 vertex, Float64* x,
                              Float64* y) = KeepPolylineVertex;
    // A text's attributes, or those of new texts, left in the document's text settings; true on OK.
    Boolean (*textAttributes)(DocWindowRecord* doc, TextRecord* text) = KeepTextAttributes;
    // The long text of a framed text box; true on OK.
    Boolean (*longText)(DocWindowRecord* doc, TextRecord* text) = KeepLongText;
    // The end marks of a line.
    void (*lineEnds)(DocWindowRecord* doc, LineRecord* line) = KeepLineEnds;
    // The definition of the parent drawing opened in a symbol window of its own (or that window
    // brought forward).
    void (*openSymbolEditor)(SymbolDefRecord* definition, DocWindowRecord* parent) = NoSymbolEditor;
};

extern DialogHooks gDialogHooks;
