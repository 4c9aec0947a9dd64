// What the drawing tools ask of the information window and the object info palette. The bodies in
// ToolDialogServicesStub.cpp stand in until those windows are built.
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;

// Shows the information window; appends one row to its list.
void ShowInfoWindow(DocWindowRecord* doc);
void AppendInfoRow(ConstStr255Param row);
// Writes the snapped point's coordinates into the information list.
void ListPointCoordinates(DocWindowRecord* doc, Float64 x, Float64 y);
// Appends the current tool's name to the information list.
void ListCurrentTool(DocWindowRecord* doc);
// Empties, hides, and reports the object info palette.
void CloseInfoPalette(DocWindowRecord* doc);
void HideInfoPalette(DocWindowRecord* doc);
Boolean InfoPaletteVisible();
void InfoPaletteKeyDown(DocWindowRecord* doc, char c);
