// The element info window's rows and listers, the area figures of area elements, its grow and the
// text file of its rows.
#include "Dialogs/InfoWindow.h"

#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/SafeWrite.h"
#include "Interface/MenuItemsById.h"
#include "Model/Dimensions.h"
#include "Model/DocSettings.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementRecords.h"
#include "Model/GeneralPrefs.h"
#include "Model/SharedUtilities.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/Fonts.h"
#include "Platform/ListControls.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "Platform/Menus.h"
#include "Platform/QuickDraw.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDialogServices.h"
#include "Tools/ToolState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// FormatInfoLine cuts the unit text to this many characters.
constexpr SInt16 kUnitTextLimit = 6;
// The grow snaps the height to whole rows of 12, never below 48. Widths up to 140 are set to 138.
constexpr SInt16 kGrowRowHeight = 12;
constexpr SInt16 kGrowMinimumHeight = 48;
constexpr SInt16 kGrowNarrowWidth = 140;

// STR# 5000 items.
constexpr SInt16 kKindLabel = 19, kNameLabel = 20, kPenLabel = 21, kLineKindLabel = 22, kLayerLabel = 23,
                 kGroupLabel = 24, kScaleLabel = 25, kInfiniteText = 26, kDegreeText = 27, kPolylineName = 29,
                 kSplineName = 30, kSavePrompt = 191, kWidthLabel = 217, kColourLabel = 218,
                 kPatternLabel = 219, kPenWidthLabel = 240, kLineTitle = 279, kArcTitle = 280,
                 kSymbolTitle = 282, kTextTitle = 283, kDimensionTitle = 284;
// STR# 128 items.
constexpr SInt16 kLength = 17, kStartX = 23, kStartY = 24, kEndX = 25, kEndY = 26, kDirection = 28,
                 kCentreX = 30, kCentreY = 31, kRadius = 32, kPointCount = 38, kPointX1 = 39, kPositionX = 44,
                 kPositionY = 45, kSymbolHeader = 46, kPointLabel = 75, kEllipseName = 81, kTextLabel = 85,
                 kClosedLabel = 88, kAngleLabel = 93, kFontLabel = 101, kToleranceAbove = 102,
                 kToleranceBelow = 103, kSizeLabel = 107, kKindNumber = 112, kReferenceX = 121,
                 kReferenceY = 122, kTextAngle = 123, kSlantLabel = 124, kSpacingLabel = 125,
                 kPerimeterLabel = 135, kFillLabel = 136, kHatchKind = 138, kSpacingValue = 139,
                 kHatchAngle = 140, kAreaLabel = 146, kStartAngle = 35, kEndAngle = 36, kFirstLineKind = 157,
                 kArcLength = 180, kXScale = 169, kYScale = 170, kYesText = 189;
constexpr SInt16 kSplineKind = 2, kEllipticalArcKind = 11;
constexpr UInt16 kInfiniteLineBits = 3;

// An empty Pascal string, passed where a row has no string value or no unit.
const unsigned char kEmpty[1] = {0};

PaletteWindow& Info() {
    return PaletteOf(PaletteId::info);
}

// Rows are added only while the palette's window and list exist and the preference says the window
// is shown.
bool InfoShown() {
    const PaletteWindow& p = Info();
    return p.window != nullptr && p.list != nullptr && GeneralPrefs.infoWindow.shown != 0;
}

// The row count is the height of the list's data bounds.
SInt16 Rows(ListHandle list) {
    Rect data{};
    GetListDataBounds(list, &data);
    return SInt16(data.bottom - data.top);
}

// Builds a Pascal string from a C string by appending it to an empty one.
void CStr(const char* c, Str255 out) {
    out[0] = 0;
    AppendCStr(out, sizeof(Str255), c);
}

// A zero or non-finite divisor becomes 1, so dividing a coordinate by a missing scale factor
// cannot give infinity or NaN.
Float64 SafeDivisor(Float64 divisor) {
    return divisor != 0 && std::isfinite(divisor) ? divisor : 1.0;
}

void DegreeUnit(Str255 unit) {
    GetAppString(kDegreeText, unit);
}

// Adds an angle row labelled from STR# 128, with the degree sign from STR# 5000 as its unit.
void AddAngle(DocWindowRecord* doc, SInt16 label128, Float64 degrees) {
    Str255 unit;
    DegreeUnit(unit);
    AddInfoLineLabel128(doc, label128, kInfoReal, kEmpty, degrees, 0, unit, false);
}

void AddReal(DocWindowRecord* doc, SInt16 label128, Float64 value) {
    AddInfoLineLabel128(doc, label128, kInfoReal, kEmpty, value, 0, kEmpty, false);
}

void AddString128(DocWindowRecord* doc, SInt16 label128, ConstStr255Param value) {
    AddInfoLineLabel128(doc, label128, kInfoString, value, 0, 0, kEmpty, false);
}

// Element texts are UTF-8; the list holds the system encoding.
void Utf8ToRow(ConstStr255Param utf8, Str255 out) {
    // The length byte gives the number of UTF-8 bytes; the result is limited to 255.
    UTF8ToPStr(std::string(reinterpret_cast<const char*>(utf8 + 1), utf8[0]), out, 255);
}

void AppString(SInt16 item, Str255 out) {
    GetAppString(item, out);
}

// Rows come in bursts (a listing, a long import log): the list is drawn and its scroll bar set once
// when the window is next drawn, not for every row.
bool gDrawingDeferred = false;

// When there are more rows than fit, scrolls so the last row is at the bottom. For example, with
// 30 rows and cells 0 to 10 visible, it scrolls by 20. The window is then invalidated.
void ShowLastRow() {
    PaletteWindow& p = Info();
    Rect visible{};
    GetListVisibleCells(p.list, &visible);
    const SInt16 rows = Rows(p.list), shown = SInt16(visible.bottom - visible.top);
    if (rows > shown && visible.bottom < rows) LScroll(SInt16(rows - visible.bottom), 0, p.list);
    InvalidatePalette(PaletteId::info);
}

} // namespace

// --- The rows ------------------------------------------------------------------------------------

void AddInfoListRow(ConstStr255Param text) {
    // Rows added while the list is off or the window is hidden are dropped, not queued.
    if (!InfoListEnabled || !InfoShown()) return;
    PaletteWindow& p = Info();
    SInt16 rows = Rows(p.list);
    // An empty row separates listings, so it is not added as the very first row.
    if (text[0] == 0 && rows == 0) return;
    // The port is saved and restored because the list calls draw into the palette's window.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(p.window);
    // Drawing stays off until ResumeInfoListDrawing turns it back on.
    LSetDrawingMode(false, p.list);
    // At the limit, the rows from the top through the first empty separator are deleted, which
    // drops the oldest listing. For example, an empty row 5 deletes rows 0 to 5. With no
    // separator, cut equals rows and every row goes.
    if (rows >= kInfoRowLimit) {
        SInt16 cut = rows;
        for (SInt16 r = 0; r < rows; ++r) {
            SInt16 length = 255;
            UInt8 data[256];
            LGetCell(data, &length, Cell{r, 0}, p.list);
            if (length == 0) {
                cut = SInt16(r + 1);
                break;
            }
        }
        LDelRow(cut, 0, p.list);
        rows = Rows(p.list);
    }
    // Appends one row after the last and puts the text in its single column.
    LAddRow(1, rows, p.list);
    LSetCell(text + 1, text[0], Cell{rows, 0}, p.list);
    gDrawingDeferred = true;
    ShowLastRow();
    SetPort(saved);
}

// Does nothing unless rows were added since the last resume. It then syncs the scroll bar and
// turns drawing back on, once per burst.
void ResumeInfoListDrawing() {
    PaletteWindow& p = Info();
    if (!gDrawingDeferred || p.list == nullptr) return;
    gDrawingDeferred = false;
    SyncPaletteListScrollBar(PaletteId::info);
    LSetDrawingMode(true, p.list);
}

// A row count of 0 deletes all rows. The deferred flag is cleared because nothing is left to draw.
void ClearInfoList() {
    PaletteWindow& p = Info();
    if (p.list == nullptr) return;
    LSetDrawingMode(false, p.list);
    LDelRow(0, 0, p.list);
    LSetDrawingMode(true, p.list);
    gDrawingDeferred = false;
    SyncPaletteListScrollBar(PaletteId::info);
    InvalidatePalette(PaletteId::info);
}

SInt16 InfoRowCount() {
    return Info().list != nullptr ? Rows(Info().list) : 0;
}

// Gives an empty string when there is no list or the row is out of range.
void GetInfoRow(SInt16 row, Str255 text) {
    text[0] = 0;
    if (Info().list == nullptr || row < 0 || row >= InfoRowCount()) return;
    SInt16 length = 255;
    LGetCell(text + 1, &length, Cell{row, 0}, Info().list);
    text[0] = UInt8(std::clamp<SInt16>(length, 0, 255));
}

// Goes through the document hooks, which InstallInfoWindowHooks points at AddInfoListRow.
void AppendInfoRow(ConstStr255Param row) {
    gDocumentHooks.appendInfoRow(row);
}

void AppendInfoCharRow(char c) {
    Str255 row;
    row[0] = 1;
    row[1] = UInt8(c);
    AppendInfoRow(row);
}

// A row is the label, a tab, then the value and its unit. Integers are shown as 16-bit values.
void FormatInfoLine(DocWindowRecord* doc, ConstStr255Param label, SInt16 kind, ConstStr255Param string,
                    Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches, Str255 row) {
    AssignStr255(row, label);
    AppendChar(row, sizeof(Str255), '\t');
    Str255 text;
    text[0] = 0;
    Str255 unitText;
    AssignStr255(unitText, unit);
    if (unitText[0] > kUnitTextLimit) unitText[0] = kUnitTextLimit;
    switch (kind) {
    case kInfoString:
        AssignStr255(text, string);
        break;
    case kInfoInteger:
        NumToPaddedStr(SInt16(integer), 1, text);
        break;
    default:
        // In feet and inches, the value is converted to millimetres first and the unit text is
        // dropped. With no document, the fraction setting is 6 and the factor is 1.
        if (feetInches) {
            UInt16 fraction = doc != nullptr ? DimFractionSetting(doc->settings) : 6;
            FormatFeetInches(0, &fraction, value * (doc != nullptr ? UnitToMillimetres(doc) : 1.0), text);
            unitText[0] = 0;
        } else {
            // Uses the document's decimal places, or 2 with no document.
            FormatReal(value, doc != nullptr ? doc->settings->decimals : 2, text);
        }
        break;
    }
    AppendPStr(row, sizeof(Str255), text);
    AppendPStr(row, sizeof(Str255), unitText);
}

void AddInfoLine(DocWindowRecord* doc, ConstStr255Param label, SInt16 kind, ConstStr255Param string,
                 Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches) {
    Str255 row;
    FormatInfoLine(doc, label, kind, string, value, integer, unit, feetInches, row);
    AppendInfoRow(row);
}

void AddInfoLineLabel5000(DocWindowRecord* doc, SInt16 label, SInt16 kind, ConstStr255Param string,
                          Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches) {
    Str255 text;
    GetAppString(label, text);
    AddInfoLine(doc, text, kind, string, value, integer, unit, feetInches);
}

void AddInfoLineLabel128(DocWindowRecord* doc, SInt16 label, SInt16 kind, ConstStr255Param string,
                         Float64 value, SInt32 integer, ConstStr255Param unit, Boolean feetInches) {
    Str255 text;
    GetStr128(label, text);
    AddInfoLine(doc, text, kind, string, value, integer, unit, feetInches);
}

void AddInfoLength(DocWindowRecord* doc, ConstStr255Param label, Float64 value, Float64 divisor,
                   Boolean feetInches) {
    Str255 unit;
    UnitName(doc, unit);
    AddInfoLine(doc, label, kInfoReal, kEmpty, value / SafeDivisor(divisor), 0, unit, feetInches);
}

void AddInfoLengthLabel(DocWindowRecord* doc, SInt16 label, Float64 value, Float64 divisor,
                        Boolean feetInches) {
    Str255 text;
    GetStr128(label, text);
    AddInfoLength(doc, text, value, divisor, feetInches);
}

// Adds the rows every element shares, in a fixed order: kind, optional name, pen and pen width,
// line kind, colour, width, pattern, layer, group and scale.
void AddInfoCommon(DocWindowRecord* doc, const InfoAttributes& a) {
    const DocSettings* s = doc->settings;
    const bool penMode = s->penMode == 1;
    AddInfoLineLabel5000(doc, kKindLabel, kInfoString, a.kindName, 0, 0, kEmpty, false);
    if (a.secondName != nullptr && a.secondName[0] != 0)
        AddInfoLineLabel5000(doc, kNameLabel, kInfoString, a.secondName, 0, 0, kEmpty, false);
    // Pen rows appear only in pen mode and only for pens 1 to 8. Pen n's width is penWidths[n −
    // 1].
    if (penMode && a.pen >= 1 && a.pen <= 8) {
        AddInfoLineLabel5000(doc, kPenLabel, kInfoInteger, kEmpty, 0, a.pen, kEmpty, false);
        AddInfoLineLabel5000(doc, kPenWidthLabel, kInfoReal, kEmpty, s->penWidths[a.pen - 1], 0, kEmpty,
                             false);
    }
    if (a.lineKind > 0) {
        Str255 name;
        // Line-kind names are consecutive STR# 128 items. For example, kind 2 reads item 159.
        GetStr128(SInt16(kFirstLineKind + a.lineKind), name);
        AddInfoLineLabel5000(doc, kLineKindLabel, kInfoString, name, 0, 0, kEmpty, false);
    }
    if (a.color != nullptr) {
        Str255 text, n;
        text[0] = 0;
        // The 16-bit colour components are shown by their high byte. For example, 65535 shows as
        // 255 and 0x8000 as 128.
        const UInt16 parts[3] = {a.color->red, a.color->green, a.color->blue};
        for (int i = 0; i < 3; ++i) {
            if (i > 0) AppendCStr(text, sizeof text, ", ");
            NumToPaddedStr(parts[i] >> 8, 1, n);
            AppendPStr(text, sizeof text, n);
        }
        AddInfoLineLabel5000(doc, kColourLabel, kInfoString, text, 0, 0, kEmpty, false);
    }
    // A width of 65535 means none; texts, dimensions, symbols and areas pass it. Hundredths are
    // shown as millimetres, so 35 shows as 0.35 mm.
    if (a.width100 >= 0 && a.width100 < 65535) {
        Str255 mm;
        CStr("mm", mm);
        AddInfoLineLabel5000(doc, kWidthLabel, kInfoReal, kEmpty, a.width100 / 100.0, 0, mm, false);
    }
    // Only areas pass a pattern; the other listers pass −1.
    if (!penMode && a.pattern >= 0)
        AddInfoLineLabel5000(doc, kPatternLabel, kInfoInteger, kEmpty, 0, a.pattern, kEmpty, false);
    AddInfoLineLabel5000(doc, kLayerLabel, kInfoInteger, kEmpty, 0, a.layer, kEmpty, false);
    AddInfoLineLabel5000(doc, kGroupLabel, kInfoInteger, kEmpty, 0, a.group, kEmpty, false);
    Str255 scale;
    const Float64 mm = UnitToMillimetres(doc);
    // The element's divisor over the millimetres per drawing unit gives the scale that is shown.
    ScaleText(doc, a.divisor / (mm > 0 ? mm : 1.0), scale);
    AddInfoLineLabel5000(doc, kScaleLabel, kInfoString, scale, 0, 0, kEmpty, false);
}

// --- The listers ---------------------------------------------------------------------------------

Float64 ArcSweepDegrees(Float64 startAngle, Float64 endAngle) {
    // fmod keeps the sign, so a negative or zero sweep adds 360. For example, 350° to 10° gives
    // −340 + 360 = 20. Equal angles give a full 360.
    Float64 sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep <= 0) sweep += 360.0;
    return sweep;
}

void ListLine(DocWindowRecord* doc, const LineRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind;
    AppString(kLineTitle, kind);
    AddInfoCommon(doc, {kind, nullptr, e->pen, e->lineType, &e->penBlock.color, e->penBlock.penWidth100, -1,
                        e->layer, e->group, e->scaleFactor});
    const Float64 d = e->scaleFactor;
    AddInfoLengthLabel(doc, kStartX, e->x1, d, false);
    AddInfoLengthLabel(doc, kStartY, e->y1, d, false);
    AddInfoLengthLabel(doc, kEndX, e->x2, d, false);
    AddInfoLengthLabel(doc, kEndY, e->y2, d, false);
    // Either of the two low flag bits marks the line as infinite, and its length is shown as text.
    if (e->flags & kInfiniteLineBits) {
        Str255 infinite;
        AppString(kInfiniteText, infinite);
        AddString128(doc, kLength, infinite);
    } else {
        AddInfoLengthLabel(doc, kLength, std::hypot(e->x2 - e->x1, e->y2 - e->y1), d, false);
    }
    // The direction in degrees, moved into 0 to 360. For example, a line going straight down gives
    // −90, which becomes 270.
    Float64 direction = std::atan2(e->y2 - e->y1, e->x2 - e->x1) * 180.0 / M_PI;
    if (direction < 0) direction += 360.0;
    AddAngle(doc, kDirection, direction);
}

void ListArc(DocWindowRecord* doc, const ArcRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind;
    AppString(kArcTitle, kind);
    AddInfoCommon(doc, {kind, nullptr, e->pen, e->lineType, &e->penBlock.color, e->penBlock.penWidth100, -1,
                        e->layer, e->group, e->scaleFactor});
    const Float64 d = e->scaleFactor;
    AddInfoLengthLabel(doc, kCentreX, e->cx, d, false);
    AddInfoLengthLabel(doc, kCentreY, e->cy, d, false);
    AddInfoLengthLabel(doc, kRadius, e->radius, d, false);
    AddAngle(doc, kStartAngle, e->startAngle);
    AddAngle(doc, kEndAngle, e->endAngle);
    // Arc length is sweep / 360 × 2πr. For example, a 90° sweep of radius 10 gives about 15.71
    // before the divisor.
    AddInfoLengthLabel(doc, kArcLength,
                       ArcSweepDegrees(e->startAngle, e->endAngle) * 2 * M_PI * e->radius / 360.0, d, false);
}

void ListText(DocWindowRecord* doc, const TextRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind, text;
    AppString(kTextTitle, kind);
    Utf8ToRow(e->text, text);
    // A text with no positive scale factor uses the document's unit divisor.
    const Float64 d = e->scaleFactor > 0 ? e->scaleFactor : UnitDivisor(doc);
    AddInfoCommon(doc, {kind, text, e->pen, 0, &e->penBlock.color, 65535, -1, e->layer, e->group, d});
    AddInfoLengthLabel(doc, kStartX, e->x, d, false);
    AddInfoLengthLabel(doc, kStartY, e->y, d, false);
    Str255 font;
    GetFontName(e->font, font);
    AddString128(doc, kFontLabel, font);
    AddInfoLengthLabel(doc, kReferenceX, e->x2, d, false);
    AddInfoLengthLabel(doc, kReferenceY, e->y2, d, false);
    AddReal(doc, kSizeLabel, e->textHeight);
    AddAngle(doc, kSlantLabel, e->slant);
    AddAngle(doc, kTextAngle, e->angle);
    AddReal(doc, kSpacingLabel, e->lineSpacing);
}

void ListDimension(DocWindowRecord* doc, const DimensionRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind;
    AppString(kDimensionTitle, kind);
    AddInfoCommon(
        doc, {kind, nullptr, e->pen, 0, &e->penBlock.color, 65535, -1, e->layer, e->group, e->scaleFactor});
    const Float64 d = e->scaleFactor;
    const Float64 points[4] = {e->x1, e->y1, e->x2, e->y2};
    // The four point rows take consecutive STR# 128 labels starting at item 39.
    for (SInt16 i = 0; i < 4; ++i)
        AddInfoLengthLabel(doc, SInt16(kPointX1 + i), points[i], d, false);
    Str255 text;
    Utf8ToRow(e->text, text);
    AddString128(doc, kTextLabel, text);
    // Tolerance rows appear only when the tolerance text is not empty.
    if (e->upperTolerance[0] != 0) AddString128(doc, kToleranceAbove, e->upperTolerance);
    if (e->lowerTolerance[0] != 0) AddString128(doc, kToleranceBelow, e->lowerTolerance);
    AddReal(doc, kSizeLabel, e->textHeight);
    AddInfoLineLabel128(doc, kKindNumber, kInfoInteger, kEmpty, 0, e->kind, kEmpty, false);
}

void ListSymbolInstance(DocWindowRecord* doc, const SymbolInstanceRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind, name;
    AppString(kSymbolTitle, kind);
    name[0] = 0;
    if (e->definition != nullptr) AssignStr255(name, e->definition->name);
    // A symbol passes pen 0 and no colour, so those rows are skipped.
    AddInfoCommon(doc, {kind, nullptr, 0, 0, nullptr, 65535, -1, e->layer, e->group, e->scaleFactor});
    AddString128(doc, kSymbolHeader, name);
    const Float64 d = e->scaleFactor;
    AddInfoLengthLabel(doc, kPositionX, e->x, d, false);
    AddInfoLengthLabel(doc, kPositionY, e->y, d, false);
    AddReal(doc, kXScale, e->xScale);
    AddReal(doc, kYScale, e->yScale);
    AddAngle(doc, kAngleLabel, e->angle);
}

void ListPolyline(DocWindowRecord* doc, const PolylineRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind;
    // Kind 2 is named as a spline and kind 11 as an ellipse (from STR# 128); every other kind is a
    // polyline.
    if (e->kind == kSplineKind)
        AppString(kSplineName, kind);
    else if (e->kind == kEllipticalArcKind)
        GetStr128(kEllipseName, kind);
    else
        AppString(kPolylineName, kind);
    AddInfoCommon(doc, {kind, nullptr, e->pen, e->lineType, &e->penBlock.color, e->penBlock.penWidth100, -1,
                        e->layer, e->group, e->scaleFactor});
    // The count is kept non-negative and no larger than the number of x,y pairs (16 bytes each)
    // the handle holds. For example, a count of 10 in a 96-byte handle lists 6 points.
    SInt32 count = e->points != nullptr ? std::max<SInt32>(0, e->pointCount) : 0;
    if (e->points != nullptr)
        count = std::min<SInt32>(count, SInt32(GetHandleSize(e->points) / Size(2 * sizeof(Float64))));
    AddInfoLineLabel128(doc, kPointCount, kInfoInteger, kEmpty, 0, count, kEmpty, false);
    const Float64 d = e->scaleFactor;
    const auto* p = count > 0 ? reinterpret_cast<const Float64*>(*e->points) : nullptr;
    Str255 point;
    GetStr128(kPointLabel, point);
    Float64 length = 0;
    // Each point gets two rows, "<label> n-x" and "<label> n-y". The length adds each segment from
    // the previous point, with no closing segment.
    for (SInt32 i = 0; i < count; ++i) {
        Str255 label, n;
        AssignStr255(label, point);
        AppendChar(label, sizeof label, ' ');
        NumToPaddedStr(i + 1, 1, n);
        AppendPStr(label, sizeof label, n);
        Str255 x, y;
        AssignStr255(x, label);
        AppendCStr(x, sizeof x, "-x");
        AssignStr255(y, label);
        AppendCStr(y, sizeof y, "-y");
        AddInfoLength(doc, x, p[2 * i], d, false);
        AddInfoLength(doc, y, p[2 * i + 1], d, false);
        if (i > 0) length += std::hypot(p[2 * i] - p[2 * i - 2], p[2 * i + 1] - p[2 * i - 1]);
    }
    // An elliptical arc gets no length row.
    if (e->kind != kEllipticalArcKind) AddInfoLengthLabel(doc, kLength, length, d, false);
    // The closed row appears only with more than two points whose first and last coordinates are
    // exactly equal.
    if (count > 2 && p[0] == p[2 * count - 2] && p[1] == p[2 * count - 1]) {
        Str255 yes;
        GetStr128(kYesText, yes);
        AddString128(doc, kClosedLabel, yes);
    }
}

void ListArea(DocWindowRecord* doc, const AreaRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Str255 kind;
    GetStr128(kAreaLabel, kind);
    AddInfoCommon(doc, {kind, nullptr, e->pen, 0, &e->penBlock.color, 65535, e->penBlock.pattern, e->layer,
                        e->group, e->scaleFactor});
    // Already in the drawing's own unit: the area's scale factor holds the unit's millimetres.
    Float64 area = 0, perimeter = 0;
    AreaMeasure(e, &area, &perimeter);
    // The area's unit is the length unit squared.
    Str255 unit;
    UnitName(doc, unit);
    AppendChar(unit, sizeof unit, '2');
    AddInfoLineLabel128(doc, kAreaLabel, kInfoReal, kEmpty, area, 0, unit, false);
    // The divisor is 1 because AreaMeasure has already divided the perimeter by the scale factor.
    AddInfoLengthLabel(doc, kPerimeterLabel, perimeter, 1.0, false);
    AddInfoLineLabel128(doc, kFillLabel, kInfoInteger, kEmpty, 0, e->fillKind, kEmpty, false);
    AddReal(doc, kSpacingValue, e->hatchSpacing);
    // A negative fill kind also adds a hatch-kind row with its absolute value.
    if (e->fillKind < 0)
        AddInfoLineLabel128(doc, kHatchKind, kInfoInteger, kEmpty, 0, -e->fillKind, kEmpty, false);
    AddAngle(doc, kHatchAngle, e->hatchAngle);
}

void ListLineInfo(DocWindowRecord* doc) {
    // The listers for cursor elements read doc->drawing, so a document must have a drawing.
    if (doc != nullptr) ListLine(doc, doc->drawing->cursors.lineCursor);
}

void ListArcInfo(DocWindowRecord* doc) {
    if (doc != nullptr) ListArc(doc, doc->drawing->cursors.arcCursor);
}

void ListDimensionInfo(DocWindowRecord* doc) {
    if (doc != nullptr) ListDimension(doc, doc->drawing->cursors.dimensionCursor);
}

void ListSymbolInstanceInfo(DocWindowRecord* doc) {
    if (doc != nullptr) ListSymbolInstance(doc, doc->drawing->cursors.instanceCursor);
}

void ListPolylineInfo(DocWindowRecord* doc) {
    if (doc != nullptr) ListPolyline(doc, doc->drawing->cursors.polylineCursor);
}

void ListTextInfo(DocWindowRecord* doc, const TextRecord* text) {
    ListText(doc, text);
}

void ListAreaInfo(DocWindowRecord* doc) {
    if (doc != nullptr) ListArea(doc, doc->drawing->cursors.areaCursor);
}

void ListPointCoordinates(DocWindowRecord* doc, Float64 x, Float64 y) {
    if (doc == nullptr) return;
    // The point number is static, so it keeps counting across calls and across documents.
    static SInt32 pointNumber = 0;
    ++pointNumber;
    Str255 n, label;
    NumToPaddedStr(pointNumber, 1, n);
    // In the units the point was typed in: the drawing's scale and unit.
    const Float64 d = doc->settings->drawingScale * UnitToMillimetres(doc);
    CStr("x", label);
    AppendPStr(label, sizeof label, n);
    AddInfoLength(doc, label, x, d, false);
    CStr("y", label);
    AppendPStr(label, sizeof label, n);
    AddInfoLength(doc, label, y, d, false);
}

void ListCurrentTool(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    Str255 name;
    name[0] = 0;
    // The tool's name is item CurrentTool() + 1 of its group's menu. If there is no menu or the
    // item is out of range, no row is added.
    MenuRef menu = GetMenuHandle(MenuID(kFirstToolMenu + CurrentToolGroup()));
    if (menu != nullptr && CurrentTool() + 1 <= CountMenuItems(menu))
        GetMenuItemText(menu, SInt16(CurrentTool() + 1), name);
    if (name[0] != 0) AppendInfoRow(name);
}

// --- Areas ---------------------------------------------------------------------------------------

void PolygonAreaPerimeter(Handle outline, Float64 scale, Float64* area, Float64* perimeter) {
    *area = *perimeter = 0;
    // A missing or too-short outline gives area and perimeter 0.
    if (outline == nullptr || GetHandleSize(outline) < kOutlineHeaderSize) return;
    // A negative last index marks an ellipse. The handle must hold the header plus |last| + 1
    // pairs of coordinates.
    const SInt16 last = OutlineLastIndex(outline);
    const Size points = Size(std::abs(SInt32(last))) + 1;
    if (GetHandleSize(outline) < kOutlineHeaderSize + points * Size(2 * sizeof(Float64))) return;
    const Float64* p = OutlinePoints(outline);
    // A zero or non-finite scale is treated as 1.
    const Float64 s = scale != 0 && std::isfinite(scale) ? scale : 1.0;
    if (last < 0) {
        // An ellipse contour: centre, then the two radii.
        const Float64 a = std::fabs(p[2]), b = std::fabs(p[3]);
        // h is the term of Ramanujan's second approximation. For a circle (a = b), h = 0 and the
        // perimeter is π(a + b) = 2πa.
        const Float64 h = (a + b) != 0 ? (a - b) * (a - b) / ((a + b) * (a + b)) : 0;
        *area = M_PI * a * b / (s * s);
        *perimeter = M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))) / s;
        return;
    }
    // y relative to the first point keeps the sums small; the area does not change.
    const Float64 y0 = p[1];
    Float64 sum = 0, length = 0;
    // A trapezoid sum over every edge, including the closing edge back to point 0. The absolute
    // value makes the winding direction irrelevant. For example, the unit square (0,0), (1,0),
    // (1,1), (0,1) sums to −1, giving area 1 and perimeter 4.
    for (SInt32 i = 0; i <= last; ++i) {
        const SInt32 j = i == last ? 0 : i + 1;
        const Float64 xi = p[2 * i], yi = p[2 * i + 1] - y0, xj = p[2 * j], yj = p[2 * j + 1] - y0;
        sum += (yi + yj) * 0.5 * (xj - xi);
        length += std::hypot(xj - xi, yj - yi);
    }
    *area = std::fabs(sum) / (s * s);
    *perimeter = length / s;
}

void AreaMeasure(const AreaRecord* e, Float64* areaValue, Float64* perimeter) {
    PolygonAreaPerimeter(e->outline, e->scaleFactor, areaValue, perimeter);
    if (e->holes == nullptr || e->lastHoleIndex < 0) return;
    // Each hole's area is subtracted and its perimeter added. The count is limited to both
    // lastHoleIndex + 1 and the number of handles the holes handle holds.
    const Size holes = std::min(Size(e->lastHoleIndex) + 1, GetHandleSize(e->holes) / Size(sizeof(Handle)));
    for (Size i = 0; i < holes; ++i) {
        Float64 a = 0, p = 0;
        PolygonAreaPerimeter(reinterpret_cast<Handle*>(*e->holes)[i], e->scaleFactor, &a, &p);
        *areaValue -= a;
        *perimeter += p;
    }
}

// --- The window ----------------------------------------------------------------------------------

void InfoWindowGrowSize(SInt16* width, SInt16* height) {
    // Rounds to the nearest whole row. For example, 50 becomes (56 / 12) × 12 = 48 and 55 becomes
    // 60.
    SInt16 h = SInt16((*height + kGrowRowHeight / 2) / kGrowRowHeight * kGrowRowHeight);
    *height = std::max(h, kGrowMinimumHeight);
    *width = *width <= kGrowNarrowWidth ? SInt16(kGrowNarrowWidth - 2) : SInt16(*width - 2);
}

void InfoWindowGrow(WindowRef window, Point where) {
    // In GrowWindow's limits, top and left are the minimum height and width: 48 and 155.
    Rect limits{kGrowMinimumHeight, SInt16(kGrowNarrowWidth + 15), 32000, 32000};
    SInt32 size = GrowWindow(window, where, &limits);
    if (size == 0) return;
    // The result packs the width in the low word and the height in the high word; 0 means the size
    // did not change.
    SInt16 width = SInt16(size & 0xFFFF), height = SInt16(size >> 16);
    InfoWindowGrowSize(&width, &height);
    LayoutInfoWindow(width, height);
    SyncPaletteListScrollBar(PaletteId::info);
    InvalidatePalette(PaletteId::info);
}

// --- The text file -------------------------------------------------------------------------------

OSErr WriteInfoListText(const FSRef* file) {
    // Rows are joined with carriage returns. An empty separator row is written as 30 hyphens, and
    // the other rows are converted from Mac Roman to UTF-8.
    std::string text;
    const SInt16 rows = InfoRowCount();
    for (SInt16 r = 0; r < rows; ++r) {
        Str255 row;
        GetInfoRow(r, row);
        if (row[0] == 0)
            text += std::string(30, '-');
        else
            text += MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(row + 1), row[0]));
        text += '\r';
    }
    return WriteFileSafely(file, [&](FSIORefNum fork) {
        ByteCount written = 0;
        return FSWriteFork(fork, fsAtMark, 0, text.size(), text.data(), &written);
    });
}

void SaveInfoListAsText(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    Str255 prompt, name;
    GetAppString(kSavePrompt, prompt);
    AssignStr255(name, doc->drawing->documentName);
    AppendCStr(name, sizeof name, ".TXT");
    FSRef file;
    // A cancelled file choice returns quietly; only a write error shows an alert.
    if (!ChooseSaveFile(&file, prompt, name)) return;
    OSErr err = WriteInfoListText(&file);
    if (err != noErr) ShowOSErrorAlert(err);
}

void ShowInfoWindowOnce() {
    // Shows the window only when the preference says it is hidden; a shown window is left alone.
    if (GeneralPrefs.infoWindow.shown == 0) SetPaletteShown(PaletteId::info, true);
}

void ShowInfoWindow(DocWindowRecord*) {
    ShowInfoWindowOnce();
}

// Document code reaches the listers and the row sink only through these hooks, so this must run
// before any listing.
void InstallInfoWindowHooks() {
    gDocumentHooks.listLineInfo = ListLineInfo;
    gDocumentHooks.listArcInfo = ListArcInfo;
    gDocumentHooks.listTextInfo = ListTextInfo;
    gDocumentHooks.listDimensionInfo = ListDimensionInfo;
    gDocumentHooks.listSymbolInstanceInfo = ListSymbolInstanceInfo;
    gDocumentHooks.listPolylineInfo = ListPolylineInfo;
    gDocumentHooks.listAreaInfo = ListAreaInfo;
    gDocumentHooks.appendInfoRow = AddInfoListRow;
}
