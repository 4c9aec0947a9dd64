// Tool group 7: the attribute tools 0 to 6 (a value typed or taken from an element, then applied to
// picked elements, a key group or a selection), tool 7 (all attributes from one element to others)
// and tool 8 (distances and intersections written to the information window).
#include "Tools/AttributeTools.h"

#include "Tools/ToolDialogServices.h"
#include "Model/AttributeChange.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementRecords.h"
#include "Model/GeometryKernel.h"
#include "Other/MathPrimitives.h"
#include "Model/SelectionCriteria.h"
#include "Model/UndoJournal.h"
#include "Model/DrawingUnits.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/NumberText.h"
#include "Tools/CommandField.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/ContentPasses.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The first row key of group 7. Each tool's rows are keyed kAttributeRow + tool, so tool 3's rows
// are kAttributeRow + 3, and ToolGroup7Click reaches them by adding CurrentTool.
constexpr SInt16 kAttributeRow = 7 * kToolsPerGroup;
// The pick masks for tools 0 to 6, indexed by Tool(). The same mask limits which kinds can be
// picked when a value is taken from an element and when an element is picked to change.
constexpr SInt16 kKindMasks[7] = {63, 19, 127, 127, 127, 127, 127};
// The app string ids that lead the prompt, one for each of tools 0 to 6. A 0 means the tool has no
// label, so ShowAttributePrompt skips GetAppString and starts from an empty string.
constexpr SInt16 kPromptLabels[7] = {143, 144, 137, 146, 0, 215, 216};
// The app string appended after the label and value, before the step's own prompt.
constexpr SInt16 kValueSeparator = 142;
// The app string ids used by tool 8's point-to-point report: one labels the distance line, the
// other heads the block.
constexpr SInt16 kDistanceLabel = 122, kDistanceHeading = 123;

// The kind codes of PickUpElementAttributes as element kinds.
ElementKind PickedElementKind(SInt16 code) {
    // The order must match the kind codes PickUpElementAttributes reports. For example, code 4
    // maps to kSymbolInstanceElement.
    constexpr ElementKind kinds[7] = {
        kLineElement,           kArcElement,      kTextElement, kDimensionElement,
        kSymbolInstanceElement, kPolylineElement, kAreaElement};
    // Codes outside 0 to 6 fall back to kLineElement, so -1 and 7 both give a line.
    return code >= 0 && code < 7 ? kinds[code] : kLineElement;
}

// Returns the element that the last successful Pick call left in the drawing's cursor of that
// kind. Any kind not listed gives nullptr, which the callers treat as a failed pick.
void* CursorElement(const DrawingRecord* d, ElementKind kind) {
    switch (kind) {
    case kLineElement:
        return d->cursors.lineCursor;
    case kArcElement:
        return d->cursors.arcCursor;
    case kTextElement:
        return d->cursors.textCursor;
    case kDimensionElement:
        return d->cursors.dimensionCursor;
    case kPolylineElement:
        return d->cursors.polylineCursor;
    case kSymbolInstanceElement:
        return d->cursors.instanceCursor;
    case kAreaElement:
        return d->cursors.areaCursor;
    }
    return nullptr;
}

// Reads the element's group field, which the G scope of ChangeElementAttribute matches against.
// The cast relies on kind being the element's real kind.
SInt16 ElementKey(ElementKind kind, const void* e) {
    switch (kind) {
    case kLineElement:
        return static_cast<const LineRecord*>(e)->group;
    case kArcElement:
        return static_cast<const ArcRecord*>(e)->group;
    case kTextElement:
        return static_cast<const TextRecord*>(e)->group;
    case kDimensionElement:
        return static_cast<const DimensionRecord*>(e)->group;
    case kPolylineElement:
        return static_cast<const PolylineRecord*>(e)->group;
    case kSymbolInstanceElement:
        return static_cast<const SymbolInstanceRecord*>(e)->group;
    case kAreaElement:
        return static_cast<const AreaRecord*>(e)->group;
    }
    return 0;
}

// Clamps the current tool to 0..8. Only the rows of tools 0 to 6 run the steps that index the
// 7-entry tables with it.
SInt16 Tool() {
    return std::clamp<SInt16>(CurrentTool(), 0, 8);
}

// Builds the value to apply for tools 0 to 6 (the tool is capped at 6). The number is filled only
// for tools 0 to 3, from pen, line type, key or layer in that order. Colour, width and pattern are
// always copied; which one is used is chosen by the attribute.
AttributeValue CurrentValue(const ToolStateRecord* t) {
    AttributeValue v{};
    SInt16 tool = std::min<SInt16>(Tool(), 6);
    v.attribute = ElementAttribute(tool);
    const SInt16 numbers[4] = {t->attr.pen, t->attr.lineType, t->attr.key, t->attr.layer};
    if (tool < 4) v.number = numbers[tool];
    v.color = t->attr.color;
    v.width100 = t->attr.width100;
    v.pattern = t->attr.pattern;
    return v;
}

// Converts stored lengths to display units as drawing scale times millimetres per unit. For
// example, a scale of 50 with a unit of 1 mm gives 50, so a stored 500 shows as 10. Zero, negative
// or non-finite factors fall back to 1 so the info divisions stay finite.
Float64 DisplayFactor(const DocWindowRecord* doc) {
    Float64 f = doc->settings->drawingScale * UnitToMillimetres(doc);
    return f > 0 && std::isfinite(f) ? f : 1.0;
}

// The value to apply in front of the step's prompt: "Pen 3 – Click the element...".
void ShowAttributePrompt(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    ToolStateRecord* t = ToolStateOf(doc);
    if (f == nullptr || t == nullptr) return;
    SInt16 tool = Tool();
    // Tools 7 and 8 have no single value to show, so their prompts are left as they are.
    if (tool > 6) return;
    Str255 text, value;
    text[0] = 0;
    value[0] = 0;
    if (kPromptLabels[tool] != 0) GetAppString(kPromptLabels[tool], text);
    switch (tool) {
    case 0:
    case 1:
    case 2:
    case 3:
        NumToString(CurrentValue(t).number, value);
        break;
    case 4: {
        Str255 n;
        // The colour parts are 16-bit. Dividing by 257 maps them to 0..255: 65535 gives 255 and
        // 32896 gives 128. They are shown as "r,g,b".
        const UInt16 c[3] = {t->attr.color.red, t->attr.color.green, t->attr.color.blue};
        for (int i = 0; i < 3; ++i) {
            if (i > 0) AppendChar(value, sizeof(Str255), ',');
            NumToString(c[i] / 257, n);
            AppendPStr(value, sizeof(Str255), n);
        }
        break;
    }
    case 5:
        // Width is kept in hundredths, so 35 shows as 0.35.
        FormatReal(t->attr.width100 / 100.0, 2, value);
        break;
    case 6:
        // The pattern is shown one-based, so pattern 0 reads 1.
        NumToString(t->attr.pattern + 1, value);
        break;
    }
    AppendPStr(text, sizeof(Str255), value);
    // The separator is added only when a label or value precedes it. An empty lead leaves the
    // prompt unprefixed.
    if (text[0] != 0) {
        Str255 separator;
        GetAppString(kValueSeparator, separator);
        AppendPStr(text, sizeof(Str255), separator);
    }
    CommandFieldPrefixPrompt(doc, text);
}

// Each list head is a sentinel: the first real element is head->next. A null head counts as an
// empty list.
template <class T, class Each> void Walk(T* head, Each each) {
    if (head == nullptr) return;
    for (T* e = head->next; e != nullptr; e = e->next)
        each(e);
}

// Every element of every kind, in the order lines, arcs, texts, dimensions, symbol instances,
// polylines, areas.
template <class Each> void WalkAll(DocWindowRecord* doc, Each each) {
    // The callback receives the kind, the element, its group and its selected flag. Callers use
    // these to filter by key group or by selection without knowing the record type.
    Walk(doc->lineHead, [&](LineRecord* e) { each(kLineElement, e, e->group, e->selected); });
    Walk(doc->arcHead, [&](ArcRecord* e) { each(kArcElement, e, e->group, e->selected); });
    Walk(doc->textHead, [&](TextRecord* e) { each(kTextElement, e, e->group, e->selected); });
    Walk(doc->dimensionHead, [&](DimensionRecord* e) { each(kDimensionElement, e, e->group, e->selected); });
    Walk(doc->instanceHead,
         [&](SymbolInstanceRecord* e) { each(kSymbolInstanceElement, e, e->group, e->selected); });
    Walk(doc->polylineHead, [&](PolylineRecord* e) { each(kPolylineElement, e, e->group, e->selected); });
    Walk(doc->areaHead, [&](AreaRecord* e) { each(kAreaElement, e, e->group, e->selected); });
}

// A dragged rectangle selects what lies inside it; true when anything was selected.
bool SelectByRectangle(ToolStep& s) {
    // A cancelled drag returns false before anything is selected.
    if (!TrackDragRectangle(s.doc, false)) return false;
    const DrawingViewState& v = s.d->view;
    // Every kind is allowed, so the rectangle selects whatever lies inside it.
    const Boolean all[kSelectKindCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    return SelectInRectWithCriteria(s.doc, v.dragRectX, v.dragRectY, v.dragRectX + v.dragRectWidth,
                                    v.dragRectY + v.dragRectHeight, all);
}

// Tools 0 to 6.

void AttributeValueStep(ToolStep& s) {
    // A click (typed 0) takes the value from an element. Typed numbers are validated instead.
    // Either way a good value moves to step 1 and the prompt shows the new value.
    const SInt16 tool = Tool();
    ToolStateRecord* t = s.t;
    if (s.typed == 0) {
        // A miss, or a kind outside the tool's mask, leaves the step waiting.
        if (!PickUpElementAttributes(s.doc, kKindMasks[tool])) return;
        const PickedAttributes& p = t->picked;
        // A symbol instance has no pen, colour, width or pattern of its own to offer.
        if (!KindTakesAttribute(PickedElementKind(p.kind), ElementAttribute(tool))) return;
        switch (tool) {
        case 0:
            t->attr.pen = p.pen;
            break;
        case 1:
            t->attr.lineType = p.lineType;
            break;
        case 2:
            t->attr.key = p.key;
            break;
        case 3:
            t->attr.layer = p.layer;
            break;
        case 4:
            t->attr.color = p.color;
            break;
        case 5:
            t->attr.width100 = p.width100;
            break;
        default:
            t->attr.pattern = p.pattern;
            break;
        }
        // Step 1 is the shared apply step.
        ResetToolState(s.doc, 1);
        ShowAttributePrompt(s.doc);
        return;
    }
    Float64 v = 0;
    GetNumericEntry(s.doc, 0, &v);
    // Typed values must be present. Return in an empty field (typed below 0) does not count, and
    // ok stays false so the tool falls back to step 0.
    bool ok = s.typed > 0;
    switch (tool) {
    case 0:
        ok = ok && ValidatePenNumber(v, &t->attr.pen);
        break;
    case 1:
        ok = ok && ValidateLineType(v, &t->attr.lineType);
        break;
    case 2:
        ok = ok && ValidateKeyNumber(v, &t->attr.key);
        break;
    case 3:
        ok = ok && ValidateLayerIndex(v, &t->attr.layer);
        break;
    case 4: {
        // A colour needs exactly three numbers; any other count is rejected.
        ok = ok && s.typed == 3;
        if (!ok) break;
        UInt16 c[3];
        for (SInt16 i = 0; i < 3; ++i) {
            Float64 x = 0;
            GetNumericEntry(s.doc, i, &x);
            // Each part is rounded and clamped to 0..255, and non-finite input becomes 0. It is
            // then spread to 16 bits: 128 gives 32896 and 255 gives 65535.
            x = std::isfinite(x) ? std::clamp(std::round(x), 0.0, 255.0) : 0.0;
            c[i] = UInt16(UInt16(x) * 257);
        }
        t->attr.color = RGBColor{c[0], c[1], c[2]};
        break;
    }
    case 5: {
        Float64 mm = 0;
        ok = ok && ValidatePercent(v, &mm);
        // The width is stored in hundredths, rounded: 0.35 gives 35.
        if (ok) t->attr.width100 = SInt16(std::lround(mm * 100));
        break;
    }
    default:
        ok = false; // the pattern is only taken from an element
        break;
    }
    if (!ok) {
        ResetToolState(s.doc, 0);
        return;
    }
    ResetToolState(s.doc, 1);
    ShowAttributePrompt(s.doc);
}

void ApplyAttributeStep(ToolStep& s) {
    // Only clicks act here; typed input is ignored.
    if (s.typed != 0) return;
    if (PickUpElementAttributes(s.doc, kKindMasks[Tool()])) {
        const ElementKind kind = PickedElementKind(s.t->picked.kind);
        void* e = CursorElement(s.d, kind);
        // An element with key 0 belongs to no key group, so it is changed at once (scope 0) and
        // the tool stays on step 1 for the next element.
        if (s.t->picked.key == 0) {
            ChangeElementAttribute(s.doc, 0, kind, e, 1, 0);
            ShowAttributePrompt(s.doc);
            return;
        }
        // A keyed element is kept for step 2, which asks E or G. The command field is preset to
        // the last letter used, and anything other than G reads as E.
        s.t->attr.element = e;
        s.t->attr.elementKind = kind;
        ResetToolState(s.doc, 2);
        CommandFieldSetChar(s.doc, UInt8(s.t->attr.modeLetter == 'G' ? 'G' : 'E'));
        return;
    }
    // A click on empty space starts a rectangle. Its selection is changed later from step 3.
    if (SelectByRectangle(s)) {
        ResetToolState(s.doc, 3);
        ShowAttributePrompt(s.doc);
    }
}

void AttributeModeStep(ToolStep& s) {
    // The step needs a typed letter; clicks are ignored.
    if (s.typed == 0) return;
    char letter = s.t->attr.modeLetter == 'G' ? 'G' : 'E';
    // Without a readable letter, the last one stays in effect.
    GetTypedModeLetter(s.doc, &letter);
    s.t->attr.modeLetter = letter;
    const ElementKind kind = ElementKind(s.t->attr.elementKind);
    void* e = s.t->attr.element;
    // The element kept at step 1 may no longer be in the document. In that case nothing is changed
    // and the tool goes back to step 1.
    if (!ElementInDocument(s.doc, kind, e)) {
        ResetToolState(s.doc, 1);
        ShowAttributePrompt(s.doc);
        return;
    }
    // G changes every element whose group equals this element's key (scope 1); E changes only the
    // element itself.
    if (letter == 'G')
        ChangeElementAttribute(s.doc, ElementKey(kind, e), kind, e, 1, 1);
    else
        ChangeElementAttribute(s.doc, 0, kind, e, 1, 0);
    RedrawWindow(s.doc);
    ShowAttributePrompt(s.doc);
}

void AttributeSelectionStep(ToolStep& s) {
    // Clicks add elements to the selection; typed input or Return applies the value to all
    // selected elements (scope 2). The kind and element arguments are unused for that scope.
    if (s.typed == 0) {
        PickAnyElement(s.doc);
        return;
    }
    ChangeElementAttribute(s.doc, 0, kLineElement, nullptr, 1, 2);
    RedrawWindow(s.doc);
    ShowAttributePrompt(s.doc);
}

// Tool 7.

// Line, arc, text, dimension, polyline, area, symbol instance: the first hit.
bool PickTransferElement(ToolStep& s, ElementKind* kind, void** element) {
    DocWindowRecord* doc = s.doc;
    const DrawingRecord* d = s.d;
    // The order of tries decides which element wins when several lie under the click. Symbol
    // instances are tried last.
    if (PickLine(doc, kPickFind, false, false, nullptr))
        *kind = kLineElement;
    else if (PickArc(doc, kPickFind, false, false, nullptr))
        *kind = kArcElement;
    else if (PickText(doc, kPickFind, false))
        *kind = kTextElement;
    else if (PickDimension(doc, kPickFind, false))
        *kind = kDimensionElement;
    else if (PickPolyline(doc, kPickFind, kWantAllPolylines, false))
        *kind = kPolylineElement;
    else if (PickArea(doc, kPickFind, false))
        *kind = kAreaElement;
    else if (PickSymbolInstance(doc, kPickFind, false, true, nullptr))
        *kind = kSymbolInstanceElement;
    else
        return false;
    *element = CursorElement(d, *kind);
    // A hit whose cursor is empty counts as no pick.
    return *element != nullptr;
}

void TransferSourceStep(ToolStep& s) {
    if (s.typed != 0) return;
    ElementKind kind;
    void* e;
    if (!PickTransferElement(s, &kind, &e)) return;
    // Records every attribute of the source in attr.change, which later target steps apply.
    FillAttrChange(&s.t->attr.change, kind, e);
    ResetToolState(s.doc, 1);
}

void TransferTargetStep(ToolStep& s) {
    if (s.typed != 0) return;
    ElementKind kind;
    void* e;
    if (PickTransferElement(s, &kind, &e)) {
        // A picked target gets the recorded attributes at once, and the tool stays on step 1.
        ApplyAttrChange(s.doc, &s.t->attr.change, kind, e, true);
        return;
    }
    if (SelectByRectangle(s)) ResetToolState(s.doc, 2);
}

void TransferSelectionStep(ToolStep& s) {
    if (s.typed == 0) {
        PickAnyElement(s.doc);
        return;
    }
    // Targets are collected before any change, so the whole batch falls into one undo step.
    // Nothing is recorded when nothing is selected or no valid source was taken.
    std::vector<std::pair<ElementKind, void*>> targets;
    WalkAll(s.doc, [&](ElementKind kind, void* e, SInt16, Boolean selected) {
        if (selected) targets.emplace_back(kind, e);
    });
    if (!targets.empty() && s.t->attr.change.valid) {
        BeginUndoStep(s.doc);
        for (auto [kind, e] : targets)
            ApplyAttrChange(s.doc, &s.t->attr.change, kind, e, false);
        EndUndoStep(s.doc);
    }
    // The selection is cleared and the tool returns to the target step, whether or not anything
    // changed.
    DeselectAll(s.doc, false);
    RedrawWindow(s.doc);
    ResetToolState(s.doc, 1);
}

// Tool 8.

void PStr(const char* c, Str255 out) {
    // Turns a C string into a Pascal string: the length byte comes first and text is cut at 255
    // bytes.
    size_t n = std::min<size_t>(std::strlen(c), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, c, n);
}

void InfoSeparator() {
    AppendInfoCharRow('-');
}

void InfoText(SInt16 item) {
    Str255 text;
    GetAppString(item, text);
    AppendInfoRow(text);
}

void InfoValue(DocWindowRecord* doc, const char* label, Float64 value) {
    Str255 text;
    PStr(label, text);
    // The value is shown in display units with the document's number of decimals.
    WriteInfoReal(text, value / DisplayFactor(doc), SInt16(doc->settings->decimals));
}

void InfoLabelled(DocWindowRecord* doc, SInt16 item, Float64 value) {
    Str255 text;
    GetAppString(item, text);
    WriteInfoReal(text, value / DisplayFactor(doc), SInt16(doc->settings->decimals));
}

void InfoPoint(DocWindowRecord* doc, const char* x, const char* y, Float64 px, Float64 py) {
    InfoValue(doc, x, px);
    InfoValue(doc, y, py);
}

void ReportMeasuredPair(DocWindowRecord* doc) {
    ToolStateRecord* t = ToolStateOf(doc);
    // Nothing is reported when the tool values fail the check.
    if (!CheckToolValues(doc, false)) return;
    LineRecord* lines[2] = {t->firstLine, t->secondLine};
    ArcRecord* arcs[2] = {t->firstArc, t->secondArc};
    // With exactly one line, the other picked element is a circle or arc, so the report is a
    // line–circle intersection.
    int lineCount = (lines[0] != nullptr) + (lines[1] != nullptr);
    if (lineCount == 1) {
        LineRecord* line = lines[0] != nullptr ? lines[0] : lines[1];
        ArcRecord* arc = arcs[0] != nullptr ? arcs[0] : arcs[1];
        ReportLineCircleIntersection(doc, line, arc);
    } else if (lineCount == 2) {
        // Two lines are reported with the two click points, reference points 1 and 2.
        const ToolPoint p1 = RefPoint(doc, 1), p2 = RefPoint(doc, 2);
        ReportIntersection(doc, lines[0], lines[1], p1.x, p1.y, p2.x, p2.y);
    } else if (arcs[0] != nullptr && arcs[1] != nullptr) {
        ReportCircleCircleIntersection(doc, arcs[0], arcs[1]);
    }
}

// A line, else a circle or arc, under the click.
bool PickMeasuredElement(ToolStep& s, LineRecord** line, ArcRecord** arc) {
    *line = nullptr;
    *arc = nullptr;
    // Lines are tried before arcs, so a line wins where both lie under the click.
    if (PickLine(s.doc, kPickFind, false, false, nullptr))
        *line = s.d->cursors.lineCursor;
    else if (PickArc(s.doc, kPickFind, false, false, nullptr))
        *arc = s.d->cursors.arcCursor;
    return *line != nullptr || *arc != nullptr;
}

void MeasureFirstStep(ToolStep& s) {
    // The information window is shown before any input is judged.
    ShowInfoWindow(s.doc);
    const UInt16 snap = s.doc->settings->snapMode;
    // Snap mode 3 and typed input skip the element picks and take the input as a point.
    if (snap != 3 && s.typed == 0) {
        LineRecord* line;
        ArcRecord* arc;
        if (PickMeasuredElement(s, &line, &arc)) {
            // Reference point 1 keeps the click on the element. Step 2 then waits for the second
            // line or circle.
            SetRefPointFromCursor(s.doc, 1);
            ResetToolState(s.doc, 2);
            s.t->firstLine = line;
            s.t->firstArc = arc;
            InfoSeparator();
            return;
        }
        // A hit on any other kind of element cancels back to step 0 instead of snapping a point
        // there.
        if (PickText(s.doc, kPickFind, false) || PickDimension(s.doc, kPickFind, false) ||
            PickSymbolInstance(s.doc, kPickFind, false, true, nullptr) ||
            PickPolyline(s.doc, kPickFind, kWantAllPolylines, false) || PickArea(s.doc, kPickFind, false)) {
            ResetToolState(s.doc, 0);
            return;
        }
        // With snap mode 0 and nothing picked there is no point to take, so the tool resets.
        if (snap == 0) {
            ResetToolState(s.doc, 0);
            return;
        }
    }
    // The point path stores the first point as reference point 4 and clears any element left from
    // an earlier pass. Step 1 then asks for the second point.
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    ResetToolState(s.doc, 1);
    s.t->firstLine = nullptr;
    s.t->firstArc = nullptr;
    InfoSeparator();
}

// After a first point the second is a point too; after a first line or circle, a second one (their
// reports have no point in them).
void MeasureSecondElementStep(ToolStep& s) {
    if (s.typed != 0) return;
    LineRecord* line;
    ArcRecord* arc;
    if (!PickMeasuredElement(s, &line, &arc)) return;
    // The second click becomes reference point 2, which the two-line report uses. After the report
    // the tool returns to step 0.
    SetRefPointFromCursor(s.doc, 2);
    s.t->secondLine = line;
    s.t->secondArc = arc;
    ReportMeasuredPair(s.doc);
    ResetToolState(s.doc, 0);
}

void MeasureSecondPointStep(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    const ToolPoint a = RefPoint(s.doc, 4);
    // The second point is the snapped cursor itself and is not stored.
    const Float64 bx = s.d->toolInput.cursorX, by = s.d->toolInput.cursorY;
    InfoText(kDistanceHeading);
    InfoPoint(s.doc, "xs1", "ys1", a.x, a.y);
    InfoPoint(s.doc, "xs2", "ys2", bx, by);
    // For example, from (0,0) to (30,40) with a factor of 1, this writes a distance of 50, dx 30
    // and dy 40. Every value is divided by DisplayFactor.
    InfoLabelled(s.doc, kDistanceLabel, PointDistance(a.x, a.y, bx, by));
    InfoValue(s.doc, "dx", std::fabs(bx - a.x));
    InfoValue(s.doc, "dy", std::fabs(by - a.y));
    ResetToolState(s.doc, 0);
}

// Tool 9: the picked element in the object info palette; an area has no fields, so it empties it. A
// dimension is taken by its text as the finders take it, or by its lines when nothing else is there.
void ObjectInfoStep(ToolStep& s) {
    // The palette is shown and the selection cleared even when the input was typed and nothing is
    // picked.
    ShowObjectInfoPalette(s.doc);
    DeselectAll(s.doc, false);
    if (s.typed != 0) return;
    DrawingRecord* d = s.d;
    // Picking by a dimension's lines comes after polylines and before areas, so any other element
    // under the click wins over it.
    if (PickLine(s.doc, kPickFind, false, false, nullptr))
        ShowLineInfo(s.doc, d->cursors.lineCursor);
    else if (PickArc(s.doc, kPickFind, false, false, nullptr))
        ShowArcInfo(s.doc, d->cursors.arcCursor);
    else if (PickText(s.doc, kPickFind, false))
        ShowTextInfo(s.doc, d->cursors.textCursor);
    else if (PickDimension(s.doc, kPickFind, false))
        ShowDimensionInfo(s.doc, d->cursors.dimensionCursor);
    else if (PickSymbolInstance(s.doc, kPickFind, false, true, nullptr))
        ShowSymbolInstanceInfo(s.doc, d->cursors.instanceCursor);
    else if (PickPolyline(s.doc, kPickFind, kWantAllPolylines, false))
        ShowPolylineInfo(s.doc, d->cursors.polylineCursor);
    else if (PickDimensionByItsLines(s.doc))
        ShowDimensionInfo(s.doc, d->cursors.dimensionCursor);
    else if (PickArea(s.doc, kPickFind, false))
        CloseInfoPalette(s.doc);
}

// After its value, each tool that sets one attribute asks the same three steps.
constexpr SharedStep kApplyStep{1, "element to change, or a rectangle", StepInput::pick, ApplyAttributeStep};
// The step number, prompt, input kind and handler are shared. SharedRow copies them into each
// tool's row.
constexpr SharedStep kScopeStep{2, "E for the element or G for its key group", StepInput::text,
                                AttributeModeStep};
constexpr SharedStep kMoreStep{3, "more elements, or Return to change the selection", StepInput::text,
                               AttributeSelectionStep};

// Rows are keyed by tool row and step. Tool 6's step 0 accepts only a pick, matching
// AttributeValueStep's rejection of a typed pattern.
const ToolStepRow kAttributeRows[] = {
    {kAttributeRow + 0, 0, "pen, or an element to take it from", StepInput::integer, AttributeValueStep},
    SharedRow(kAttributeRow + 0, kApplyStep),
    SharedRow(kAttributeRow + 0, kScopeStep),
    SharedRow(kAttributeRow + 0, kMoreStep),
    {kAttributeRow + 1, 0, "line type, or an element to take it from", StepInput::integer,
     AttributeValueStep},
    SharedRow(kAttributeRow + 1, kApplyStep),
    SharedRow(kAttributeRow + 1, kScopeStep),
    SharedRow(kAttributeRow + 1, kMoreStep),
    {kAttributeRow + 2, 0, "key, or an element to take it from", StepInput::integer, AttributeValueStep},
    SharedRow(kAttributeRow + 2, kApplyStep),
    SharedRow(kAttributeRow + 2, kScopeStep),
    SharedRow(kAttributeRow + 2, kMoreStep),
    {kAttributeRow + 3, 0, "layer, or an element to take it from", StepInput::integer, AttributeValueStep},
    SharedRow(kAttributeRow + 3, kApplyStep),
    SharedRow(kAttributeRow + 3, kScopeStep),
    SharedRow(kAttributeRow + 3, kMoreStep),
    {kAttributeRow + 4, 0, "colour r,g,b, or an element to take it from", StepInput::integer,
     AttributeValueStep},
    SharedRow(kAttributeRow + 4, kApplyStep),
    SharedRow(kAttributeRow + 4, kScopeStep),
    SharedRow(kAttributeRow + 4, kMoreStep),
    {kAttributeRow + 5, 0, "width, or an element to take it from", StepInput::values, AttributeValueStep},
    SharedRow(kAttributeRow + 5, kApplyStep),
    SharedRow(kAttributeRow + 5, kScopeStep),
    SharedRow(kAttributeRow + 5, kMoreStep),
    {kAttributeRow + 6, 0, "element to take the pattern from", StepInput::pick, AttributeValueStep},
    SharedRow(kAttributeRow + 6, kApplyStep),
    SharedRow(kAttributeRow + 6, kScopeStep),
    SharedRow(kAttributeRow + 6, kMoreStep),
    {kAttributeRow + 7, 0, "element to take the attributes from", StepInput::pick, TransferSourceStep},
    {kAttributeRow + 7, 1, "element to change, or a rectangle", StepInput::pick, TransferTargetStep},
    {kAttributeRow + 7, 2, "more elements, or Return to change the selection", StepInput::text,
     TransferSelectionStep},
    {kAttributeRow + 8, 0, "line or circle, or the first point", StepInput::point, MeasureFirstStep},
    {kAttributeRow + 8, 1, "second point", StepInput::point, MeasureSecondPointStep},
    {kAttributeRow + 8, 2, "second line or circle", StepInput::pick, MeasureSecondElementStep},
    {kAttributeRow + 9, 0, "element to show in the object info palette", StepInput::pick, ObjectInfoStep},
};

} // namespace

// The step table is built at compile time from the rows above.
constinit const ToolStepTable kAttributeToolSteps{kAttributeRows};

void ToolGroup7Click(DocWindowRecord* doc) {
    // The row is kAttributeRow plus the unclamped current tool.
    RunToolStep(doc, kAttributeToolSteps, SInt16(kAttributeRow + CurrentTool()));
}

void ChangeElementAttribute(DocWindowRecord* doc, SInt16 key, SInt16 kind, void* element, SInt16 nextStep,
                            SInt16 scope) {
    // Without tool state nothing happens, not even the step change.
    ToolStateRecord* t = ToolStateOf(doc);
    if (t == nullptr) return;
    const AttributeValue value = CurrentValue(t);
    // The elements to change first, so that a change of nothing leaves no undo step.
    std::vector<std::pair<ElementKind, void*>> targets;
    // Scope 0 changes the given element only if it is still in the document and its value actually
    // differs.
    if (scope == 0) {
        if (ElementInDocument(doc, ElementKind(kind), element) &&
            ElementAttributeDiffers(ElementKind(kind), element, value))
            targets.emplace_back(ElementKind(kind), element);
    } else {
        WalkAll(doc, [&](ElementKind k, void* e, SInt16 group, Boolean selected) {
            // Scope 1 matches elements by group; any other non-zero scope takes the selected
            // elements. Elements that already hold the value are skipped.
            if ((scope == 1 ? group == key : selected != 0) && ElementAttributeDiffers(k, e, value))
                targets.emplace_back(k, e);
        });
    }
    if (!targets.empty()) {
        BeginUndoStep(doc);
        for (auto [k, e] : targets)
            SetElementAttribute(doc, k, e, value);
        EndUndoStep(doc);
    }
    // The selection is cleared and the step set even when no element changed.
    DeselectAll(doc, false);
    ResetToolState(doc, nextStep);
}

Boolean OfferAttributeValue(DocWindowRecord* doc, SInt16 tool, SInt32 number, const RGBColor* colour) {
    ToolStateRecord* t = ToolStateOf(doc);
    // The value is accepted only while group 7 is current, the named tool is active, no command is
    // pending, and the tool is on step 0.
    if (t == nullptr || CurrentToolGroup() != 7 || CurrentTool() != tool ||
        doc->drawing->toolInput.pendingCommand != 0 || doc->drawing->toolInput.pendingStep != 0)
        return false;
    // Tools 2, 3 and 5 accept no offered value, so they return false and leave the step unchanged.
    switch (tool) {
    case 0:
        t->attr.pen = SInt16(number);
        break;
    case 1:
        t->attr.lineType = SInt16(number);
        break;
    case 4:
        // A null colour leaves the current colour but still moves on to the elements.
        if (colour != nullptr) t->attr.color = *colour;
        break;
    case 6:
        t->attr.pattern = number;
        break;
    default:
        return false;
    }
    ResetToolState(doc, 1);
    ShowAttributePrompt(doc);
    return true;
}
