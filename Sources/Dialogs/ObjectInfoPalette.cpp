// The object info palette: fields per element kind, drawing and clicks, keys and Tab, reading the
// typed values and writing them back to the element in one undo step.
#include "Dialogs/ObjectInfoPalette.h"

#include "Dialogs/DimensionRestyle.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"
#include "Interface/FloatingWindows.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/GeneralPrefs.h"
#include "Model/Selection.h"
#include "Model/SharedUtilities.h"
#include "Model/SpatialIndex.h"
#include "Model/Symbols.h"
#include "Model/ToolStateRecord.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/AppResources.h"
#include "Platform/ColorPicker.h"
#include "Platform/Controls.h"
#include "Platform/Events.h"
#include "Platform/Fonts.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "Platform/Menus.h"
#include "Platform/NumberText.h"
#include "Platform/QuickDraw.h"
#include "Platform/TextObjects.h"
#include "Tools/CommandField.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDialogServices.h"
#include "Tools/ToolState.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Shows one picked element as a column of labelled fields and writes changed values back to it. A
// Show*Info function calls Begin to reset the shared gState, AddInfoField for each field and
// Finish to place the Apply button and open a text object over the first field that takes typing.
// Label numbers are the keys shared by showing and applying (for example 7 is the scale and 8 to
// 11 are a line's ends). ApplyInfoPalette parses every field with ReadInfoNumber, runs the checks,
// multiplies lengths by the scale and changes the element inside one undo step. Only the active
// field has a live text object; DropEdit copies its text back before the object is disposed.
constexpr SInt16 kLabelList = 190;
constexpr SInt16 kEmptyTitle = 277, kApplyTitle = 278, kLineTitle = 279, kArcTitle = 280, kSymbolTitle = 282,
                 kTextTitle = 283, kDimensionTitle = 284, kPolylineTitle = 285;
// STR# 128 messages.
constexpr SInt16 kSameAnglesMessage = 181, kSameEndsMessage = 182, kZeroScaleMessage = 183,
                 kZeroValueMessage = 184, kPolylineKindMessage = 185, kTextKindMessage = 186,
                 kLayerRangeMessage = 62, kGroupRangeMessage = 63, kNotANumberMessage = 196;
constexpr SInt16 kPenMenu = 143, kLineKindMenu = 144, kFontMenu = 463;
// The pixel layout: fields from x 100 to 200 and labels at x 2. Rows start 2 pixels down and each
// field box is 11 pixels high.
constexpr SInt16 kFieldLeft = 100, kFieldRight = 200, kLabelLeft = 2, kFieldTopInset = 2, kFieldHeight = 11;
// The window reaches 24 pixels below the top of the Apply button, and the button itself is 100 by
// 16 pixels.
constexpr SInt16 kApplyWidth = 100, kApplyHeight = 16, kBelowApply = 24, kPaletteWidth = 204;
constexpr SInt16 kFontSize = 9;
// A grey component used for all three RGB values of the frame drawn around each typed field.
constexpr UInt16 kGreyFrame = 0xAAAA;
// The low three text flag bits hold the text kind, and the slant field is shown only when they are
// 0. Texts with bit 8 set are refused.
constexpr UInt16 kTextKindBits = 7, kTextRefusedBit = 8;
// Polyline kinds above 2 are refused by ShowPolylineInfo.
constexpr SInt16 kLastEditablePolylineKind = 2;
constexpr SInt32 kLayerLimit = 1023, kGroupLimit = 32000;

enum class Kind { none, line, arc, instance, text, dimension, polyline };

// All that the palette shows is in this one state. element is cast back to its record type
// according to kind, and active indexes fields. edit and frame belong to the text object over the
// active field, which is null when that field takes no typing.
struct PaletteState {
    DocWindowRecord* doc = nullptr;
    Kind kind = Kind::none;
    void* element = nullptr;
    std::vector<InfoFieldRecord> fields;
    SInt32 active = 0;
    // scroll is subtracted from every field's top in FieldRect and added back when a click is
    // turned into a row.
    SInt32 scroll = 0; // pixels of the column above the window's top
    TXNObject edit = nullptr;
    TXNFrameID frame = 0;
    ControlRef apply = nullptr;
    SInt16 title = kEmptyTitle;
    std::string titleSuffix;
};

PaletteState gState;
// While this is set, HideInfoPalette empties the palette but leaves the window shown.
bool gKeptByUser = false; // shown from the Window menu

// These kinds are typed into a text object. The remaining kinds are set by menu or colour picker
// in ObjectInfoPaletteClick and are drawn with their own text or a swatch.
bool HasEdit(SInt16 kind) {
    return (kind >= kFieldGroup && kind <= kFieldScale) || kind == kFieldReal || kind == kFieldReal2 ||
           kind == kFieldText;
}

WindowRef Window() {
    return PaletteWindowRef(PaletteId::objectInfo);
}

// One row is the app font's ascent plus descent plus 2 at 9 points. For example, ascent 9 and
// descent 2 give 13. The current port is restored, so this can be called while another port is
// active.
SInt16 RowHeight() {
    WindowRef w = Window();
    GrafPtr saved;
    GetPort(&saved);
    if (w != nullptr) SetPortWindowPort(w);
    TextFont(AppFontNumber());
    TextSize(kFontSize);
    FontInfo info;
    GetFontInfo(&info);
    SetPort(saved);
    return SInt16(info.ascent + info.descent + 2);
}

// The content height the whole column wants, and the height the screen leaves the palette.
SInt32 ColumnHeight() {
    return SInt32(RowHeight()) * SInt32(gState.fields.size()) + 3;
}

// The screen height less 90 pixels, but never less than 120.
SInt16 MaximumHeight() {
    Rect screen;
    GetScreenBounds(&screen);
    return SInt16(std::max(120, screen.bottom - screen.top - 90));
}

// The top of the Apply button: the whole column if it fits, otherwise as far down as the screen
// allows. For example, 20 rows of 13 pixels give 263; on a 768-pixel screen the limit is 678 - 24
// = 654, so the result is 263.
SInt16 ApplyTop() {
    return SInt16(std::min<SInt32>(ColumnHeight(), MaximumHeight() - kBelowApply));
}

// Row index sits at 2 + index × rowHeight - scroll. The values are clamped before narrowing to
// SInt16, so rows scrolled far off the window cannot wrap around.
Rect FieldRect(SInt32 index) {
    const SInt32 h = RowHeight();
    const SInt32 top = kFieldTopInset + index * h - gState.scroll;
    return Rect{SInt16(std::clamp<SInt32>(top, -32000, 32000)), kFieldLeft,
                SInt16(std::clamp<SInt32>(top + kFieldHeight, -32000, 32000)), kFieldRight};
}

std::string FormatNumber(Float64 value, UInt16 decimals) {
    Str255 text;
    FormatReal(value, decimals, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string PStrToString(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void StringToPStr(const std::string& s, Str255 out) {
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, s.data(), n);
}

// The field's text as a length with the drawing's unit name (the unit is dropped when read back).
std::string LengthText(DocWindowRecord* doc, Float64 value) {
    Str255 unit;
    UnitName(doc, unit);
    return FormatNumber(value, doc->settings->decimals) + " " + MacRomanToUTF8(PStrToString(unit));
}

// Stores a field whose shown text depends on kind. A factor that is zero or not finite becomes 1.
// Lengths are shown as real / factor and scales as real divided by millimetres per unit. Pen, line
// kind, colour and font fields keep empty text and are drawn from integer or color.
void AddInfoField(DocWindowRecord* doc, SInt32 label, SInt16 kind, SInt32 integer, Float64 real,
                  const RGBColor* color, const std::string& text, Float64 factor) {
    InfoFieldRecord f{
        label, kind, integer, real, {}, {0, 0, 0}, factor != 0 && std::isfinite(factor) ? factor : 1};
    if (color != nullptr) f.color = *color;
    switch (kind) {
    case kFieldGroup:
    case kFieldLayer:
        f.text = std::to_string(integer);
        break;
    case kFieldLength:
        f.text = LengthText(doc, real / f.factor);
        break;
    case kFieldScale: {
        Str255 scale;
        const Float64 mm = UnitToMillimetres(doc);
        ScaleText(doc, real / (mm > 0 ? mm : 1.0), scale);
        f.text = MacRomanToUTF8(PStrToString(scale));
        break;
    }
    case kFieldReal:
    case kFieldReal2:
        f.text = FormatNumber(real, 2);
        break;
    case kFieldText:
        f.text = text;
        break;
    default:
        break;
    }
    gState.fields.push_back(std::move(f));
}

// --- The editing widget of the active field ---------------------------------------------------------

void ReadActiveText() {
    if (gState.edit == nullptr || gState.active < 0 || gState.active >= SInt32(gState.fields.size())) return;
    // The only place typed text reaches a field. It must run before the text object is disposed or
    // before fields are read.
    gState.fields[size_t(gState.active)].text = GetTextObjectUTF8Text(gState.edit);
}

void DropEdit() {
    ReadActiveText();
    if (gState.edit != nullptr) DisposeTextObject(&gState.edit);
    gState.edit = nullptr;
}

// The leading run of the text selected: its first character and the digits, "." and ":" after it.
SInt32 LeadingRun(const std::string& text) {
    if (text.empty()) return 0;
    SInt32 n = 1;
    while (n < SInt32(text.size()) &&
           (std::isdigit(UInt8(text[size_t(n)])) || text[size_t(n)] == '.' || text[size_t(n)] == ':'))
        ++n;
    return n;
}

// Keeps the active field between the window's top and the apply button.
void ScrollActiveIntoView() {
    // Computes the active field's top and bottom as FieldRect would.
    const SInt32 top = kFieldTopInset + gState.active * SInt32(RowHeight()) - gState.scroll;
    const SInt32 bottom = top + kFieldHeight;
    const SInt32 bottomLimit = ApplyTop();
    // A field above the window is brought to 2 pixels from the top (top - (top - 2) = 2). A field
    // below the limit is brought to 2 pixels above the Apply button.
    if (top < 0)
        gState.scroll += top - kFieldTopInset;
    else if (bottom > bottomLimit)
        gState.scroll += bottom - bottomLimit + kFieldTopInset;
    // The scroll never goes below 0, so the first row cannot be moved down away from the top.
    gState.scroll = std::max<SInt32>(0, gState.scroll);
}

void MakeEdit() {
    WindowRef w = Window();
    if (w == nullptr || gState.active < 0 || gState.active >= SInt32(gState.fields.size())) return;
    const InfoFieldRecord& f = gState.fields[size_t(gState.active)];
    if (!HasEdit(f.kind)) return;
    SetPortWindowPort(w);
    TextFont(AppFontNumber());
    TextSize(kFontSize);
    Rect r = FieldRect(gState.active);
    Rect destination = r;
    // A text field's destination is made very wide, so long text scrolls sideways instead of
    // wrapping onto hidden lines.
    if (f.kind == kFieldText) destination.right = 32000;
    // If the text object cannot be made, the field is left without one. It is then drawn as plain
    // text and keys other than Return, Enter and Tab are ignored.
    if (NewTextObject(&gState.edit, &gState.frame, w, &r, &destination, kFontSize, true) != noErr) {
        gState.edit = nullptr;
        return;
    }
    SetTextObjectUTF8Text(gState.edit, f.text);
    SetTextObjectSelection(gState.edit, gState.frame, 0, LeadingRun(f.text));
    FocusTextObject(gState.edit, gState.frame);
}

void LayoutPalette() {
    WindowRef w = Window();
    if (w == nullptr) return;
    const SInt16 top = ApplyTop();
    if (gState.apply != nullptr) MoveControl(gState.apply, kFieldLeft, SInt16(top));
    // The window height follows ApplyTop, so the button always sits 24 pixels above the window's
    // bottom.
    SizeWindow(w, kPaletteWidth, SInt16(top + kBelowApply), true);
    InvalidatePalette(PaletteId::objectInfo);
}

void SetTitle(SInt16 item, const std::string& suffix) {
    gState.title = item;
    gState.titleSuffix = suffix;
    if (WindowRef w = Window()) SetWindowTitleUTF8(w, ObjectInfoTitle().c_str());
}

void Begin(DocWindowRecord* doc, Kind kind, void* element, SInt16 title, const std::string& suffix = {}) {
    // The previous element's text object is disposed before its fields are cleared, so no object
    // is left over a row that no longer exists.
    DropEdit();
    gState.doc = doc;
    gState.kind = kind;
    gState.element = element;
    gState.fields.clear();
    gState.active = 0;
    gState.scroll = 0;
    SetTitle(title, suffix);
}

void Finish() {
    WindowRef w = Window();
    // The Apply button is created once and kept across elements until CloseInfoPalette disposes of
    // it.
    if (w != nullptr && gState.apply == nullptr) {
        Str255 title;
        GetAppString(kApplyTitle, title);
        Rect r{ApplyTop(), kFieldLeft, SInt16(ApplyTop() + kApplyHeight), SInt16(kFieldLeft + kApplyWidth)};
        gState.apply = NewSmallPushButton(w, &r, title);
    }
    // The first field that takes typing is the active one.
    gState.active = 0;
    // If no field takes typing, active stays 0 and MakeEdit makes no text object.
    for (SInt32 i = 0; i < SInt32(gState.fields.size()); ++i)
        if (HasEdit(gState.fields[size_t(i)].kind)) {
            gState.active = i;
            break;
        }
    LayoutPalette();
    MakeEdit();
}

// Labels 1 and 2 are group and layer. PutCommon reads them back by these numbers.
void AddCommon(DocWindowRecord* doc, SInt16 group, SInt16 layer) {
    AddInfoField(doc, 1, kFieldGroup, group, 0, nullptr, {}, 1);
    AddInfoField(doc, 2, kFieldLayer, layer, 0, nullptr, {}, 1);
}

void AddPenBlock(DocWindowRecord* doc, SInt16 pen, SInt16 lineType, const ElementPenAttributes& p,
                 Float64 scale, bool withLineType) {
    AddInfoField(doc, 3, kFieldPen, pen, 0, nullptr, {}, 1);
    if (withLineType) {
        AddInfoField(doc, 4, kFieldLineKind, lineType, 0, nullptr, {}, 1);
        // Pen width is stored in hundredths: a penWidth100 of 150 is shown as 1.50.
        AddInfoField(doc, 5, kFieldReal, 0, p.penWidth100 / 100.0, nullptr, {}, 1);
    }
    AddInfoField(doc, 6, kFieldColour, 0, 0, &p.color, {}, 1);
    AddInfoField(doc, 7, kFieldScale, 0, scale, nullptr, {}, 1);
}

// The element is not shown: the palette is emptied, the message shown, and the selection cleared.
void Refuse(DocWindowRecord* doc, SInt16 message) {
    CloseInfoPalette(doc);
    ShowErrorStr128(message);
    DeselectAll(doc, false);
}

// --- Reading ---------------------------------------------------------------------------------------

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// The fields read into their integer and real values; false, with the message shown and the field
// made active, at the first value that is no finite number.
bool ReadInfoFields(DocWindowRecord* doc) {
    ReadActiveText();
    for (SInt32 i = 0; i < SInt32(gState.fields.size()); ++i) {
        InfoFieldRecord& f = gState.fields[size_t(i)];
        // Text fields are taken as typed. Pen, colour, line kind and font fields already hold
        // their values.
        if (!HasEdit(f.kind) || f.kind == kFieldText) continue;
        Float64 value = 0;
        if (!ReadInfoNumber(doc, f.text, &value)) {
            // Selected whole, so that typing replaces what was refused.
            ActivateInfoField(i);
            if (gState.edit != nullptr) TextObjectSelectAll(gState.edit);
            ShowErrorStr128(kNotANumberMessage);
            return false;
        }
        f.real = value;
        // integer is the rounded value, for example 2.6 gives 3. Values of 2^31 or more in
        // magnitude give 0, which the layer and group checks in ApplyInfoPalette refuse only if 0
        // is out of range.
        f.integer = std::fabs(value) < 2147483647.0 ? SInt32(std::lround(value)) : 0;
    }
    return true;
}

// Returns the first field with the label. Real and Integer give 0 when no field has it, so an
// element kind without a field still gets a defined value.
const InfoFieldRecord* FieldByLabel(SInt32 label) {
    for (const InfoFieldRecord& f : gState.fields)
        if (f.label == label) return &f;
    return nullptr;
}

Float64 Real(SInt32 label) {
    const InfoFieldRecord* f = FieldByLabel(label);
    return f != nullptr ? f->real : 0;
}

SInt32 Integer(SInt32 label) {
    const InfoFieldRecord* f = FieldByLabel(label);
    return f != nullptr ? f->integer : 0;
}

RGBColor Colour() {
    const InfoFieldRecord* f = FieldByLabel(6);
    return f != nullptr ? f->color : RGBColor{0, 0, 0};
}

std::string Text(SInt32 label) {
    const InfoFieldRecord* f = FieldByLabel(label);
    return f != nullptr ? f->text : std::string();
}

// Brings an angle into [0, 360): -90 gives 270 and 720 gives 0.
Float64 NormalizeAngle(Float64 a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

// --- Applying --------------------------------------------------------------------------------------

template <class T> void Journal(DocWindowRecord* doc, T* e, const T& before) {
    RecordUndoElement(doc, e, true);
    T copy = before;
    RecordUndoElement(doc, &copy, false);
    SpatialIndexStale(doc);
}

template <class T> void PutCommon(T& e, Float64 s) {
    e.group = SInt16(Integer(1));
    e.layer = SInt16(Integer(2));
    e.scaleFactor = s;
}

template <class T> void PutPen(T& e) {
    e.pen = SInt16(Integer(3));
    e.penBlock.color = Colour();
}

template <class T> void PutLineKind(T& e) {
    e.lineType = SInt16(Integer(4));
    // The typed width is turned back into hundredths, rounded, and clamped to the SInt16 range:
    // 1.234 gives 123.
    e.penBlock.penWidth100 = SInt16(std::lround(std::clamp(Real(5) * 100.0, -32768.0, 32767.0)));
}

void ApplyLine(DocWindowRecord* doc, LineRecord* e, Float64 s) {
    const LineRecord before = *e;
    PutCommon(*e, s);
    PutPen(*e);
    PutLineKind(*e);
    // Field values are lengths divided by the element's scale, so they are multiplied by the new
    // scale s. For example, a scale factor of 2 with x1 = 50 is shown as 25 and stored again as 25
    // × 2 = 50 if the scale field is left unchanged.
    e->x1 = Real(8) * s, e->y1 = Real(9) * s, e->x2 = Real(10) * s, e->y2 = Real(11) * s;
    Journal(doc, e, before);
}

// start and end are already normalized and checked by ApplyInfoPalette.
void ApplyArc(DocWindowRecord* doc, ArcRecord* e, Float64 s, Float64 start, Float64 end) {
    const ArcRecord before = *e;
    PutCommon(*e, s);
    PutPen(*e);
    PutLineKind(*e);
    e->cx = Real(15) * s, e->cy = Real(16) * s, e->radius = Real(12) * s;
    e->startAngle = start, e->endAngle = end;
    Journal(doc, e, before);
}

void ApplyInstance(DocWindowRecord* doc, SymbolInstanceRecord* e, Float64 s) {
    const SymbolInstanceRecord before = *e;
    PutCommon(*e, s);
    e->x = Real(17) * s, e->y = Real(18) * s;
    // The angle is normalized, while the two scale values are stored as typed. ApplyInfoPalette
    // has already refused zeros.
    e->angle = NormalizeAngle(Real(21));
    e->xScale = Real(19), e->yScale = Real(20);
    ComputeInstanceFrame(doc, e);
    Journal(doc, e, before);
}

void ApplyPolyline(DocWindowRecord* doc, PolylineRecord* e, Float64 s) {
    // The points live in a handle the copy would share: the state before keeps a copy of its own.
    PolylineRecord* before = ClonePolylineRecord(e);
    if (before == nullptr) return;
    PutCommon(*e, s);
    PutPen(*e);
    PutLineKind(*e);
    // Each point takes 16 bytes (two Float64). The count is capped by the handle's size as well as
    // by pointCount.
    const SInt32 count = std::min<SInt32>(e->pointCount, SInt32(GetHandleSize(e->points) / Size(16)));
    auto* p = reinterpret_cast<Float64*>(*e->points);
    // The vertex fields follow one another from vertex 1's x on.
    const InfoFieldRecord* first = FieldByLabel(-2);
    const size_t at = first != nullptr ? size_t(first - gState.fields.data()) : gState.fields.size();
    // Vertex n's x and y are the fields at offsets 2(n-1) and 2n-1 from vertex 1's x. The loop
    // stops early if the fields run out.
    for (SInt32 n = 1; n <= count && at + size_t(2 * n - 1) < gState.fields.size(); ++n) {
        p[2 * (n - 1)] = gState.fields[at + size_t(2 * (n - 1))].real * s;
        p[2 * (n - 1) + 1] = gState.fields[at + size_t(2 * n - 1)].real * s;
    }
    RecordUndoElement(doc, e, true);
    RecordUndoElement(doc, before, false);
    // The clone is disposed only after both states have been recorded.
    DisposePolylineRecord(&before);
    SpatialIndexStale(doc);
}

// The text is made anew from the fields; everything else it keeps is taken before it is removed.
void ApplyText(DocWindowRecord* doc, TextRecord* e, Float64 s) {
    const UInt16 flags = e->textFlags;
    const SInt16 justification = e->justification;
    const Float64 x2 = e->x2, y2 = e->y2, lineSpacing = e->lineSpacing, frameDistance = e->frameDistance;
    // The slant field exists only for text kind 0. Other kinds keep their own slant.
    const Float64 slant = (flags & kTextKindBits) == 0 ? Real(25) : e->slant;
    const ElementPenAttributes pen = e->penBlock;
    // Element texts are UTF-8 as typed.
    Str255 text;
    StringToPStr(Text(22), text);
    RemoveText(doc, e);
    // The old record is removed here, so the palette must not point at it any longer. If no new
    // text is made, element stays null and Apply refuses.
    gState.element = nullptr;
    DocSettings* settings = doc->settings;
    // AddTextElementWith is called with the document settings set to the field's colour and the
    // old pattern and width. Every setting is restored right after.
    const DocSettings saved = *settings;
    settings->penMode = 0;
    settings->currentColor = Colour();
    settings->currentPattern = pen.pattern;
    settings->currentPenWidth100 = pen.penWidth100;
    const Float64 mm = UnitToMillimetres(doc);
    // The last value converts s back by millimetres per unit, the same form in which the scale
    // field was shown.
    TextElementValues v{SInt16(Integer(1)),
                        SInt16(Integer(2)),
                        SInt16(Integer(3)),
                        justification,
                        SInt16(Integer(24)),
                        Real(23),
                        Real(30),
                        slant,
                        lineSpacing,
                        frameDistance,
                        s / (mm > 0 ? mm : 1.0)};
    TextRecord* made = AddTextElementWith(doc, flags, text, Real(8) * s, Real(9) * s, x2, y2, v);
    *settings = saved;
    if (made == nullptr) return;
    SetSelectedFlag(doc->drawing, &made->selected, 1);
    // The new text is selected and shown again, which also makes it the palette's element.
    ShowTextInfo(doc, made);
}

void ApplyDimension(DocWindowRecord* doc, DimensionRecord* e, Float64 s) {
    // The edited values go into a copy, and the dimension is rebuilt from it. The shown record is
    // replaced by the one returned.
    DimensionRecord values = *e;
    PutCommon(values, s);
    PutPen(values);
    values.textHeight = Real(23);
    // A file keeps 9 characters of each tolerance.
    StringToPStr(Text(26).substr(0, 9), values.upperTolerance);
    StringToPStr(Text(27).substr(0, 9), values.lowerTolerance);
    Str255 text;
    StringToPStr(Text(22), text);
    DimensionRecord* made = RebuildDimensionFromSettings(doc, e, text, values);
    if (made != nullptr) ShowDimensionInfo(doc, made);
}

} // namespace

// --- Reading numbers ---------------------------------------------------------------------------------

namespace {

// A number as written by hand: a sign, digits with "." or "," as the point, an exponent with "E" or "D".
bool IsPlainNumber(const std::string& text) {
    // Leading and trailing spaces are ignored. Only spaces count, not Tabs. Text that is all
    // spaces is refused.
    size_t i = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ') + 1;
    if (i == std::string::npos) return false;
    if (text[i] == '-' || text[i] == '+') ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (IsDigitChar(c)) {
            ++digits;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    // An exponent needs at least one digit. "3e" and "3e+" are refused, while "3E5" and "-2,5d-1"
    // are accepted. At least one digit must come before it, so "e5" is refused.
    if (i < end && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        ++i;
        if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
        const size_t first = i;
        while (i < end && IsDigitChar(text[i]))
            ++i;
        if (i == first) return false;
    }
    return i == end;
}

// A formula with the drawing's variables, or a plain number.
bool ReadValueText(const DocWindowRecord* doc, const std::string& text, Float64* value) {
    Str255 p;
    StringToPStr(text, p);
    // A formula is tried first. IsPlainNumber only guards ParseReal against text that is not a
    // plain number.
    if (EvaluateFormulaText(doc, p, value)) return true;
    if (!IsPlainNumber(text)) return false;
    *value = ParseReal(p);
    return true;
}

} // namespace

// value is 0 on every failure. The text is cut to 255 bytes because it is passed on as a Str255.
Boolean ReadInfoNumber(const DocWindowRecord* doc, const std::string& utf8, Float64* value) {
    *value = 0;
    std::string text = utf8.substr(0, 255);
    Float64 v = 0;
    const size_t colon = text.find(':');
    // "a:b" is read as a divided by b, each a formula or number; for example, "1:50" gives 0.02. A
    // zero divisor is refused.
    if (colon != std::string::npos) {
        Float64 a = 0, b = 0;
        if (!ReadValueText(doc, text.substr(0, colon), &a) || !ReadValueText(doc, text.substr(colon + 1), &b))
            return false;
        if (b == 0) return false;
        v = a / b;
    } else if (!ReadValueText(doc, text, &v)) {
        // A unit or other words after the number; anything else is no value.
        while (text.size() > 1 && !IsDigitChar(text.back()))
            text.pop_back();
        if (!ReadValueText(doc, text, &v)) return false;
    }
    // Infinities and NaN from a formula are refused.
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

// --- Showing an element --------------------------------------------------------------------------------

void ShowLineInfo(DocWindowRecord* doc, LineRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Begin(doc, Kind::line, e, kLineTitle);
    AddCommon(doc, e->group, e->layer);
    AddPenBlock(doc, e->pen, e->lineType, e->penBlock, e->scaleFactor, true);
    const Float64 f = e->scaleFactor;
    // Labels 8 to 11 are the ends x1, y1, x2, y2, shown divided by the scale factor.
    AddInfoField(doc, 8, kFieldLength, 0, e->x1, nullptr, {}, f);
    AddInfoField(doc, 9, kFieldLength, 0, e->y1, nullptr, {}, f);
    AddInfoField(doc, 10, kFieldLength, 0, e->x2, nullptr, {}, f);
    AddInfoField(doc, 11, kFieldLength, 0, e->y2, nullptr, {}, f);
    Finish();
}

void ShowArcInfo(DocWindowRecord* doc, ArcRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Begin(doc, Kind::arc, e, kArcTitle);
    AddCommon(doc, e->group, e->layer);
    AddPenBlock(doc, e->pen, e->lineType, e->penBlock, e->scaleFactor, true);
    const Float64 f = e->scaleFactor;
    // The centre (15, 16) and radius (12) are scaled like lengths. The angles (13, 14) are shown
    // unscaled with two decimals.
    AddInfoField(doc, 15, kFieldLength, 0, e->cx, nullptr, {}, f);
    AddInfoField(doc, 16, kFieldLength, 0, e->cy, nullptr, {}, f);
    AddInfoField(doc, 12, kFieldLength, 0, e->radius, nullptr, {}, f);
    AddInfoField(doc, 13, kFieldReal2, 0, e->startAngle, nullptr, {}, 1);
    AddInfoField(doc, 14, kFieldReal2, 0, e->endAngle, nullptr, {}, 1);
    Finish();
}

void ShowSymbolInstanceInfo(DocWindowRecord* doc, SymbolInstanceRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    std::string name;
    // The definition's name is added to the title as ": name".
    if (e->definition != nullptr) name = ": " + MacRomanToUTF8(PStrToString(e->definition->name));
    Begin(doc, Kind::instance, e, kSymbolTitle, name);
    AddCommon(doc, e->group, e->layer);
    AddInfoField(doc, 7, kFieldScale, 0, e->scaleFactor, nullptr, {}, 1);
    const Float64 f = e->scaleFactor;
    AddInfoField(doc, 17, kFieldLength, 0, e->x, nullptr, {}, f);
    AddInfoField(doc, 18, kFieldLength, 0, e->y, nullptr, {}, f);
    AddInfoField(doc, 21, kFieldReal2, 0, e->angle, nullptr, {}, 1);
    AddInfoField(doc, 19, kFieldReal2, 0, e->xScale, nullptr, {}, 1);
    AddInfoField(doc, 20, kFieldReal2, 0, e->yScale, nullptr, {}, 1);
    Finish();
}

void ShowTextInfo(DocWindowRecord* doc, TextRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    if (e->textFlags & kTextRefusedBit) {
        Refuse(doc, kTextKindMessage);
        return;
    }
    Begin(doc, Kind::text, e, kTextTitle);
    AddCommon(doc, e->group, e->layer);
    AddInfoField(doc, 3, kFieldPen, e->pen, 0, nullptr, {}, 1);
    AddInfoField(doc, 6, kFieldColour, 0, 0, &e->penBlock.color, {}, 1);
    AddInfoField(doc, 7, kFieldScale, 0, e->scaleFactor, nullptr, {}, 1);
    const Float64 f = e->scaleFactor;
    AddInfoField(doc, 8, kFieldLength, 0, e->x, nullptr, {}, f);
    AddInfoField(doc, 9, kFieldLength, 0, e->y, nullptr, {}, f);
    AddInfoField(doc, 22, kFieldText, 0, 0, nullptr, PStrToString(e->text), 1);
    AddInfoField(doc, 23, kFieldReal2, 0, e->textHeight, nullptr, {}, 1);
    AddInfoField(doc, 24, kFieldFont, e->font, 0, nullptr, {}, 1);
    AddInfoField(doc, 30, kFieldReal2, 0, e->angle, nullptr, {}, 1);
    // Slant (label 25) is offered only for text kind 0, matching ApplyText.
    if ((e->textFlags & kTextKindBits) == 0) AddInfoField(doc, 25, kFieldReal2, 0, e->slant, nullptr, {}, 1);
    Finish();
}

void ShowDimensionInfo(DocWindowRecord* doc, DimensionRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    Begin(doc, Kind::dimension, e, kDimensionTitle);
    AddCommon(doc, e->group, e->layer);
    AddInfoField(doc, 3, kFieldPen, e->pen, 0, nullptr, {}, 1);
    AddInfoField(doc, 6, kFieldColour, 0, 0, &e->penBlock.color, {}, 1);
    AddInfoField(doc, 7, kFieldScale, 0, e->scaleFactor, nullptr, {}, 1);
    AddInfoField(doc, 22, kFieldText, 0, 0, nullptr, PStrToString(e->text), 1);
    AddInfoField(doc, 26, kFieldText, 0, 0, nullptr, PStrToString(e->upperTolerance), 1);
    AddInfoField(doc, 27, kFieldText, 0, 0, nullptr, PStrToString(e->lowerTolerance), 1);
    AddInfoField(doc, 23, kFieldReal2, 0, e->textHeight, nullptr, {}, 1);
    Finish();
}

void ShowPolylineInfo(DocWindowRecord* doc, PolylineRecord* e) {
    if (doc == nullptr || e == nullptr) return;
    if (e->kind > kLastEditablePolylineKind) {
        Refuse(doc, kPolylineKindMessage);
        return;
    }
    Begin(doc, Kind::polyline, e, kPolylineTitle);
    AddCommon(doc, e->group, e->layer);
    AddPenBlock(doc, e->pen, e->lineType, e->penBlock, e->scaleFactor, true);
    const SInt32 count = e->points != nullptr
                             ? std::min<SInt32>(e->pointCount, SInt32(GetHandleSize(e->points) / Size(16)))
                             : 0;
    const auto* p = count > 0 ? reinterpret_cast<const Float64*>(*e->points) : nullptr;
    // Vertex n gets labels -2n (x) and -2n-1 (y). For example, vertex 2 is -4 and -5, and
    // InfoFieldLabel reads it back as number 2.
    gState.fields.reserve(gState.fields.size() + size_t(std::max<SInt32>(0, count)) * 2);
    for (SInt32 n = 1; n <= count; ++n) {
        AddInfoField(doc, -2 * n, kFieldLength, 0, p[2 * (n - 1)], nullptr, {}, e->scaleFactor);
        AddInfoField(doc, -2 * n - 1, kFieldLength, 0, p[2 * (n - 1) + 1], nullptr, {}, e->scaleFactor);
    }
    Finish();
}

// --- The palette's life --------------------------------------------------------------------------------

void CloseInfoPalette(DocWindowRecord*) {
    // An empty palette is left alone, so repeated calls do not reset the title or redraw it again.
    if (gState.fields.empty() && gState.apply == nullptr && gState.edit == nullptr) return;
    DropEdit();
    if (gState.apply != nullptr) DisposeControl(gState.apply);
    gState.apply = nullptr;
    gState.fields.clear();
    gState.active = 0;
    gState.scroll = 0;
    gState.kind = Kind::none;
    gState.element = nullptr;
    gState.doc = nullptr;
    SetTitle(kEmptyTitle, {});
    InvalidatePalette(PaletteId::objectInfo);
}

void ShowObjectInfoPalette(DocWindowRecord*) {
    SetPaletteShown(PaletteId::objectInfo, true);
}

void HideInfoPalette(DocWindowRecord* doc) {
    CloseInfoPalette(doc);
    if (gKeptByUser) return;
    // The window is hidden if the preference says it was shown or if it is currently visible.
    if (GeneralPrefs.objectInfoShown != 0 || (Window() != nullptr && IsWindowVisible(Window())))
        SetPaletteShown(PaletteId::objectInfo, false);
}

void KeepObjectInfoPaletteShown() {
    gKeptByUser = true;
}

// Clears the kept flag and empties the palette for the document it was showing.
void ObjectInfoPaletteHidden() {
    gKeptByUser = false;
    CloseInfoPalette(gState.doc);
}

Boolean InfoPaletteVisible() {
    // A shown window with no fields does not count as visible.
    return Window() != nullptr && IsWindowVisible(Window()) && !gState.fields.empty();
}

void InfoPaletteIdle(DocWindowRecord*) {
    if (gState.edit != nullptr) IdleTextObject(gState.edit);
}

Boolean InfoPaletteTakesKeys(const DocWindowRecord* doc) {
    // Keys go to the palette only while no command is pending in the document.
    return doc != nullptr && InfoPaletteVisible() && !PendingCommandActive(doc);
}

Boolean InfoFieldEditable() {
    return gState.edit != nullptr;
}

Boolean InfoFieldHasText() {
    return gState.edit != nullptr && !GetTextObjectUTF8Text(gState.edit).empty();
}

Boolean InfoFieldHasSelection() {
    return gState.edit != nullptr && TextObjectHasSelection(gState.edit);
}

// Edit menu items 4, 5, 6, 8 and 9 map to cut, copy, paste, clear and select all in the field;
// other items do nothing.
void InfoFieldEditCommand(SInt16 item) {
    if (gState.edit == nullptr) return;
    switch (item) {
    case 4:
        TextObjectCut(gState.edit);
        break;
    case 5:
        TextObjectCopy(gState.edit);
        break;
    case 6:
        TextObjectPaste(gState.edit);
        break;
    case 8:
        TextObjectClear(gState.edit);
        break;
    case 9:
        TextObjectSelectAll(gState.edit);
        break;
    default:
        break;
    }
}

void InfoPaletteKeyDown(DocWindowRecord* doc, char c) {
    if (gState.fields.empty()) return;
    // Enter (3) and Return (13) apply the fields.
    if (c == 3 || c == 13) {
        ApplyInfoPalette(doc);
        return;
    }
    if (c == 9) {
        const SInt32 count = SInt32(gState.fields.size());
        // Tab moves forward, wrapping around, to the next field that takes typing. The last step
        // reaches the active field itself, so with one such field Tab reselects its leading run.
        for (SInt32 step = 1; step <= count; ++step) {
            const SInt32 i = (gState.active + step) % count;
            if (HasEdit(gState.fields[size_t(i)].kind)) {
                ActivateInfoField(i);
                break;
            }
        }
        return;
    }
    if (gState.edit == nullptr) return;
    // Other characters go to the text object as a synthetic key-down event carrying only the
    // character code.
    EventRecord event{};
    event.what = keyDown;
    event.message = UInt8(c);
    TextObjectKeyDown(gState.edit, &event);
}

// --- Drawing and clicks ----------------------------------------------------------------------------------

std::string InfoFieldLabel(SInt32 index) {
    if (index < 0 || index >= SInt32(gState.fields.size())) return {};
    const SInt32 label = gState.fields[size_t(index)].label;
    Str255 text;
    std::string result;
    if (label > 0) {
        GetIndString(text, kLabelList, SInt16(label));
        result = MacRomanToUTF8(PStrToString(text));
    } else {
        // Vertex labels: an odd label magnitude takes item 29 and an even one item 28, followed by
        // the vertex number. For example, -5 gives 5 % 2 = 1 → item 29, and -(-5 / 2) = 2.
        GetIndString(text, kLabelList, (-label) % 2 == 1 ? 29 : 28);
        result = MacRomanToUTF8(PStrToString(text)) + " " + std::to_string(-(label / 2));
    }
    return result + ":";
}

std::string ObjectInfoTitle() {
    Str255 title;
    GetAppString(gState.title, title);
    return MacRomanToUTF8(PStrToString(title)) + gState.titleSuffix;
}

namespace {

std::string FieldShownText(const DocWindowRecord* doc, const InfoFieldRecord& f) {
    switch (f.kind) {
    case kFieldPen: {
        // Pens 1 to 8 show their width from the document's table. Any other number shows width 0.
        Float64 width =
            doc != nullptr && f.integer >= 1 && f.integer <= 8 ? doc->settings->penWidths[f.integer - 1] : 0;
        return std::to_string(f.integer) + " [" + FormatNumber(width, 2) + "]";
    }
    case kFieldLineKind: {
        Str255 text;
        text[0] = 0;
        // A menu read from the resources is the caller's to dispose of.
        if (MenuRef menu = GetMenu(kLineKindMenu); menu != nullptr) {
            if (f.integer >= 1 && f.integer <= CountMenuItems(menu))
                GetMenuItemText(menu, SInt16(f.integer), text);
            DisposeMenu(menu);
        }
        return MacRomanToUTF8(PStrToString(text));
    }
    case kFieldFont: {
        Str255 name;
        GetFontName(SInt16(f.integer), name);
        return MacRomanToUTF8(PStrToString(name));
    }
    default:
        return f.text;
    }
}

void DrawUTF8(const std::string& text) {
    Str255 p;
    UTF8ToPStr(text, p, 255);
    DrawString(p);
}

// Four lines, 8, 6, 4 and 2 pixels long, stacked downward from 6 pixels above the baseline, form a
// triangle pointing down.
void DrawPopupArrow(SInt16 left, SInt16 baseline) {
    for (SInt16 i = 0; i < 4; ++i) {
        MoveTo(SInt16(left + i), SInt16(baseline - 6 + i));
        LineTo(SInt16(left + 7 - i), SInt16(baseline - 6 + i));
    }
}

} // namespace

void DrawObjectInfoPalette(DocWindowRecord* doc) {
    WindowRef w = Window();
    if (w == nullptr) return;
    SetPortWindowPort(w);
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    EraseRect(&port);
    TextFont(AppFontNumber());
    TextSize(kFontSize);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 h = RowHeight(), limit = ApplyTop();
    // The first row that can be seen. (0 - 2) / h truncates to 0, and the max keeps it there.
    const SInt32 first = std::max<SInt32>(0, (gState.scroll - kFieldTopInset) / h);
    // Everything is clipped above the Apply button, and drawing stops at the first row that starts
    // at or below it.
    Rect clip{0, 0, limit, port.right};
    ClipRect(&clip);
    for (SInt32 i = first; i < SInt32(gState.fields.size()); ++i) {
        const Rect r = FieldRect(i);
        if (r.top >= limit) break;
        const InfoFieldRecord& f = gState.fields[size_t(i)];
        const SInt16 baseline = SInt16(r.top + info.ascent);
        ForeColor(blackColor);
        MoveTo(kLabelLeft, baseline);
        DrawUTF8(InfoFieldLabel(i));
        if (HasEdit(f.kind)) {
            Rect frame = r;
            InsetRect(&frame, -1, -1);
            const RGBColor grey{kGreyFrame, kGreyFrame, kGreyFrame};
            RGBForeColor(&grey);
            FrameRect(&frame);
            ForeColor(blackColor);
            // The active field's text is drawn by its live text object, so it is not drawn twice.
            // Other field text is clipped to its box.
            if (!(i == gState.active && gState.edit != nullptr)) {
                Rect inside = r;
                SectRect(&inside, &clip, &inside);
                ClipRect(&inside);
                MoveTo(SInt16(r.left + 1), baseline);
                DrawUTF8(f.text);
                ClipRect(&clip);
            }
        } else if (f.kind == kFieldColour) {
            Rect swatch = r;
            RGBForeColor(&f.color);
            PaintRect(&swatch);
            ForeColor(blackColor);
            FrameRect(&swatch);
        } else {
            const std::string shown = FieldShownText(doc, f);
            MoveTo(r.left, baseline);
            DrawUTF8(shown);
            Str255 p;
            UTF8ToPStr(shown, p, 255);
            DrawPopupArrow(SInt16(r.left + StringWidth(p) + 4), baseline);
        }
    }
    Rect all = port;
    ClipRect(&all);
}

void ObjectInfoPaletteClick(DocWindowRecord* doc, Point local, UInt16 modifiers) {
    WindowRef w = Window();
    if (w == nullptr || gState.fields.empty()) return;
    SetPortWindowPort(w);
    ControlRef control = nullptr;
    if (FindControl(local, w, &control) != kControlNoPart && control == gState.apply) {
        if (TrackControl(control, local, nullptr) != kControlNoPart) ApplyInfoPalette(doc);
        return;
    }
    // Clicks at or below the Apply button's top, other than on the button, are ignored.
    if (local.v >= ApplyTop()) return;
    // The row is found from the click height plus scroll, and clamped to the field range, so a
    // click below the last row selects the last field.
    const SInt32 row =
        std::clamp<SInt32>((local.v + gState.scroll) / RowHeight(), 0, SInt32(gState.fields.size()) - 1);
    if (row != gState.active) ActivateInfoField(row);
    InfoFieldRecord& f = gState.fields[size_t(gState.active)];
    const Rect r = FieldRect(gState.active);
    // The pop-ups open at the field's top-left corner in global coordinates.
    Point global{r.top, kFieldLeft};
    LocalToGlobal(&global);
    bool changed = false;
    if (HasEdit(f.kind)) {
        if (gState.edit != nullptr) {
            EventRecord event{};
            event.what = mouseDown;
            event.where = local;
            LocalToGlobal(&event.where);
            event.modifiers = modifiers;
            TextObjectClick(gState.edit, &event);
        }
        return;
    }
    if (f.kind == kFieldFont) {
        // The font menu lists every font family. numbers maps each menu item back to its family
        // number, and the current font is checked.
        MenuRef menu = NewMenu(kFontMenu, reinterpret_cast<const UInt8*>("\0"));
        std::vector<SInt16> numbers;
        SInt16 checked = 0;
        for (SInt16 i = 1; i <= CountFontFamilies(); ++i) {
            Str255 name;
            SInt16 number = 0;
            GetIndFontFamily(i, name, &number);
            AppendMenuItemText(menu, name);
            numbers.push_back(number);
            if (number == f.integer) checked = i;
        }
        if (checked > 0) CheckMenuItem(menu, checked, true);
        const SInt32 choice = PopUpMenuSelect(menu, global.v, global.h, checked);
        // The chosen item is in the low word of PopUpMenuSelect's result. Zero means nothing was
        // chosen.
        const SInt16 item = SInt16(choice & 0xFFFF);
        if (item >= 1 && item <= SInt16(numbers.size())) {
            f.integer = numbers[size_t(item - 1)];
            changed = true;
        }
        DisposeMenu(menu);
    } else if (f.kind == kFieldPen || f.kind == kFieldLineKind) {
        // The pen menu is built with 8 items, each showing its width. The line kind menu comes
        // from resources, and every item whose number equals the field's value is checked.
        MenuRef menu = f.kind == kFieldPen ? NewMenu(kPenMenu, reinterpret_cast<const UInt8*>("\0"))
                                           : GetMenu(kLineKindMenu);
        if (f.kind == kFieldPen)
            for (SInt16 n = 1; n <= 8; ++n) {
                Str255 item;
                item[0] = 0;
                const std::string text =
                    std::to_string(n) + " [" +
                    FormatNumber(doc != nullptr ? doc->settings->penWidths[n - 1] : 0, 2) + "]";
                AppendCStr(item, sizeof item, text.c_str());
                AppendMenuItemText(menu, item);
            }
        if (menu != nullptr) {
            for (SInt16 i = 1; i <= CountMenuItems(menu); ++i)
                CheckMenuItem(menu, i, i == f.integer);
            const SInt16 item = SInt16(PopUpMenuSelect(menu, global.v, global.h, SInt16(f.integer)) & 0xFFFF);
            if (item >= 1 && item <= CountMenuItems(menu)) {
                f.integer = item;
                changed = true;
            }
            DisposeMenu(menu);
        }
    } else if (f.kind == kFieldColour) {
        RGBColor out = f.color;
        // The field's colour changes only if GetColor returns true.
        if (GetColor(Point{0, 0}, reinterpret_cast<const UInt8*>("\0"), &f.color, &out)) {
            f.color = out;
            changed = true;
        }
    }
    if (changed) InvalidatePalette(PaletteId::objectInfo);
}

// --- Fields from outside ---------------------------------------------------------------------------------

SInt32 InfoFieldCount() {
    return SInt32(gState.fields.size());
}

const InfoFieldRecord* InfoFieldAt(SInt32 index) {
    if (index < 0 || index >= SInt32(gState.fields.size())) return nullptr;
    // The active field's text is first copied from its text object, so callers see what is being
    // typed.
    if (index == gState.active) ReadActiveText();
    return &gState.fields[size_t(index)];
}

SInt32 ActiveInfoField() {
    return gState.active;
}

SInt16 InfoFieldTop(SInt32 index) {
    return FieldRect(index).top;
}

void SetActiveInfoFieldText(const std::string& utf8) {
    if (gState.fields.empty()) return;
    gState.fields[size_t(gState.active)].text = utf8;
    if (gState.edit != nullptr) SetTextObjectUTF8Text(gState.edit, utf8);
    InvalidatePalette(PaletteId::objectInfo);
}

void SetInfoFieldChoice(SInt32 index, SInt32 value, const RGBColor* colour) {
    if (index < 0 || index >= SInt32(gState.fields.size())) return;
    InfoFieldRecord& f = gState.fields[size_t(index)];
    if (colour != nullptr)
        f.color = *colour;
    else
        f.integer = value;
    InvalidatePalette(PaletteId::objectInfo);
}

// The current typing is saved into the old field, the new field is scrolled into view, and a text
// object is made over it if it takes typing.
void ActivateInfoField(SInt32 index) {
    if (index < 0 || index >= SInt32(gState.fields.size())) return;
    DropEdit();
    gState.active = index;
    ScrollActiveIntoView();
    MakeEdit();
    InvalidatePalette(PaletteId::objectInfo);
}

Boolean ApplyInfoPalette(DocWindowRecord* doc) {
    // Nothing is applied to a document other than the one shown, or after the element has been
    // removed (see ApplyText).
    if (doc == nullptr || doc != gState.doc || gState.element == nullptr || gState.fields.empty())
        return false;
    if (!ReadInfoFields(doc)) return false;
    const Kind kind = gState.kind;
    // The checks, each refusing the whole change with its message.
    Float64 start = 0, end = 0;
    if (kind == Kind::arc) {
        start = NormalizeAngle(Real(13));
        end = NormalizeAngle(Real(14));
        // Start and end both 0 mean a full circle, so end becomes 360. Other equal pairs after
        // normalizing are refused; for example, 90 and 450 both become 90.
        if (start == 0 && end == 0) end = 360;
        if (start == end) {
            ShowErrorStr128(kSameAnglesMessage);
            return false;
        }
    }
    if (kind == Kind::line && Real(8) == Real(10) && Real(9) == Real(11)) {
        ShowErrorStr128(kSameEndsMessage);
        return false;
    }
    // Every element kind has a scale field (label 7), so a zero scale is refused before any
    // lengths are multiplied by it.
    if (Real(7) == 0) {
        ShowErrorStr128(kZeroScaleMessage);
        return false;
    }
    if (kind == Kind::instance && (Real(19) == 0 || Real(20) == 0)) {
        ShowErrorStr128(kZeroValueMessage);
        return false;
    }
    const SInt32 layer = Integer(2), group = Integer(1);
    if (layer < 0 || layer > kLayerLimit) {
        ShowErrorStr128(kLayerRangeMessage);
        return false;
    }
    if (group < 0 || group > kGroupLimit) {
        ShowErrorStr128(kGroupRangeMessage);
        return false;
    }
    // s is the typed scale times millimetres per unit. All writes between BeginUndoStep and
    // EndUndoStep form one undo step.
    const Float64 s = Real(7) * UnitToMillimetres(doc);
    BeginUndoStep(doc);
    switch (kind) {
    case Kind::line:
        ApplyLine(doc, static_cast<LineRecord*>(gState.element), s);
        break;
    case Kind::arc:
        ApplyArc(doc, static_cast<ArcRecord*>(gState.element), s, start, end);
        break;
    case Kind::instance:
        ApplyInstance(doc, static_cast<SymbolInstanceRecord*>(gState.element), s);
        break;
    case Kind::polyline:
        ApplyPolyline(doc, static_cast<PolylineRecord*>(gState.element), s);
        break;
    case Kind::text:
        ApplyText(doc, static_cast<TextRecord*>(gState.element), s);
        break;
    case Kind::dimension:
        ApplyDimension(doc, static_cast<DimensionRecord*>(gState.element), s);
        break;
    case Kind::none:
        break;
    }
    EndUndoStep(doc);
    RequestRedraw(doc);
    InvalidatePalette(PaletteId::objectInfo);
    return true;
}
