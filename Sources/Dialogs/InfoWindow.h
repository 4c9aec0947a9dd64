// The element info window: its one-column list of rows (label, Tab, value, unit), the listers that
// describe each element kind, the area and perimeter of area elements, growing the window, and saving
// the rows as a text file.
#pragma once

#include "Platform/FileManager.h"
#include "Platform/MacTypes.h"
#include "Platform/Windows.h"

struct DocWindowRecord;
struct LineRecord;
struct ArcRecord;
struct TextRecord;
struct DimensionRecord;
struct SymbolInstanceRecord;
struct PolylineRecord;
struct AreaRecord;

// Rows at or above this count make room by dropping the oldest block before a row is added.
constexpr SInt16 kInfoRowLimit = 257;

// The row as it goes into the list: only while the row switch is set and the window exists and is
// shown. At the limit the rows down to the first empty one go first (all of them without one); an
// empty row is not added to an empty list. The list then shows its end.
void AddInfoListRow(ConstStr255Param text);
// Rows added since the window was last drawn are drawn, and the scroll bar follows them; whatever
// draws the list or takes a click in it calls this first.
void ResumeInfoListDrawing();
// Every row removed (hiding the window does it).
void ClearInfoList();
SInt16 InfoRowCount();
void GetInfoRow(SInt16 row, Str255 text);

// Value kinds of AddInfoLine.
enum : SInt16 { kInfoString = 0, kInfoInteger = 1, kInfoReal = 2 };
// Label, Tab, the value (the string, the integer, or the real with the drawing's decimals or in feet
// and inches, which clears the unit), then the unit cut to 6 characters.
void FormatInfoLine(DocWindowRecord* doc, ConstStr255Param label, SInt16 kind, ConstStr255Param string,
                    Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches, Str255 row);
void AddInfoLine(DocWindowRecord* doc, ConstStr255Param label, SInt16 kind, ConstStr255Param string,
                 Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches);
void AddInfoLineLabel5000(DocWindowRecord* doc, SInt16 label, SInt16 kind, ConstStr255Param string,
                          Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches);
void AddInfoLineLabel128(DocWindowRecord* doc, SInt16 label, SInt16 kind, ConstStr255Param string,
                         Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches);
// value / divisor in the drawing unit, with the unit's name.
void AddInfoLength(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor,
                   Boolean feetInches);
void AddInfoLengthLabel(DocWindowRecord* doc, SInt16 label, Float64 value, Float64 divisor,
                        Boolean feetInches);

// The attribute lines every lister starts with. secondName may be null; pen 0, lineKind 0, colour
// null, width100 65535 and pattern -1 leave their lines out. divisor is the element's display divisor.
struct InfoAttributes {
    const unsigned char* kindName;
    const unsigned char* secondName;
    SInt16 pen, lineKind;
    const RGBColor* color;
    SInt32 width100;
    SInt32 pattern;
    SInt16 layer, group;
    Float64 divisor;
};
void AddInfoCommon(DocWindowRecord* doc, const InfoAttributes& a);

void ListLine(DocWindowRecord* doc, const LineRecord* line);
void ListArc(DocWindowRecord* doc, const ArcRecord* arc);
void ListText(DocWindowRecord* doc, const TextRecord* text);
void ListDimension(DocWindowRecord* doc, const DimensionRecord* dimension);
void ListSymbolInstance(DocWindowRecord* doc, const SymbolInstanceRecord* instance);
void ListPolyline(DocWindowRecord* doc, const PolylineRecord* polyline);
void ListArea(DocWindowRecord* doc, const AreaRecord* area);
// The element in the kind's list cursor (a text's given).
void ListLineInfo(DocWindowRecord* doc);
void ListArcInfo(DocWindowRecord* doc);
void ListDimensionInfo(DocWindowRecord* doc);
void ListSymbolInstanceInfo(DocWindowRecord* doc);
void ListPolylineInfo(DocWindowRecord* doc);
void ListAreaInfo(DocWindowRecord* doc);
void ListTextInfo(DocWindowRecord* doc, const TextRecord* text);

// The sweep of an arc in degrees, in (0, 360]: an end below the start runs on through 0.
Float64 ArcSweepDegrees(Float64 startAngle, Float64 endAngle);
// One closed outline of an area (the handle's first word is its last point index, -1 an ellipse given
// by centre and radii): area and perimeter divided by the scale factor (squared for the area). A
// handle too small for the points it claims gives 0 and 0.
void PolygonAreaPerimeter(Handle outline, Float64 scale, Float64* area, Float64* perimeter);
// The outer outline less its holes; the holes' perimeters add.
void AreaMeasure(const AreaRecord* area, Float64* areaValue, Float64* perimeter);

// The grow of the info window: heights to the nearest 12 pixels, at least 48; a width of at most 140
// becomes 138, any other is reduced by 2.
void InfoWindowGrowSize(SInt16* width, SInt16* height);
void InfoWindowGrow(WindowRef window, Point where);

// Asks for a file and writes every row followed by a carriage return, an empty row as 30 hyphens, in
// UTF-8. Failures are told to the user; the old file of the name stays whole.
void SaveInfoListAsText(DocWindowRecord* doc);
// The writing itself; the error for the user.
OSErr WriteInfoListText(const FSRef* file);

// Installs the hooks through which the model lists new elements and the finders list picked ones,
// and rows are added.
void InstallInfoWindowHooks();
