// What the drawing tools ask of the information window and the object info palette, which the
// dialogs floor builds.
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;
struct LineRecord;
struct ArcRecord;
struct TextRecord;
struct DimensionRecord;
struct SymbolInstanceRecord;
struct PolylineRecord;

// Shows the information window when its shown flag is clear, and sets the flag.
void ShowInfoWindowOnce();
void ShowInfoWindow(DocWindowRecord* doc);
// Appends one row to its list; a row of one character ("-" separates measurements).
void AppendInfoRow(ConstStr255Param row);
void AppendInfoCharRow(char c);
// Writes the snapped point's coordinates into the information list.
void ListPointCoordinates(DocWindowRecord* doc, Float64 x, Float64 y);
// Appends the current tool's name to the information list.
void ListCurrentTool(DocWindowRecord* doc);
// The measuring tool's reports of two picked elements; a and b where the two lines were picked.
void ReportIntersection(DocWindowRecord* doc, const LineRecord* a, const LineRecord* b, Float64 ax,
                        Float64 ay, Float64 bx, Float64 by);
void ReportLineCircleIntersection(DocWindowRecord* doc, const LineRecord* line, const ArcRecord* circle);
void ReportCircleCircleIntersection(DocWindowRecord* doc, const ArcRecord* a, const ArcRecord* b);

// The object info palette: shown or hidden with its shown flag; filled for one element.
void ShowObjectInfoPalette(DocWindowRecord* doc);
void ShowLineInfo(DocWindowRecord* doc, LineRecord* line);
void ShowArcInfo(DocWindowRecord* doc, ArcRecord* arc);
void ShowTextInfo(DocWindowRecord* doc, TextRecord* text);
void ShowDimensionInfo(DocWindowRecord* doc, DimensionRecord* dimension);
void ShowSymbolInstanceInfo(DocWindowRecord* doc, SymbolInstanceRecord* instance);
void ShowPolylineInfo(DocWindowRecord* doc, PolylineRecord* polyline);
// Empties, hides, and reports the object info palette.
void CloseInfoPalette(DocWindowRecord* doc);
void HideInfoPalette(DocWindowRecord* doc);
Boolean InfoPaletteVisible();
void InfoPaletteKeyDown(DocWindowRecord* doc, char c);
// Caret time for the palette's active field.
void InfoPaletteIdle(DocWindowRecord* doc);
