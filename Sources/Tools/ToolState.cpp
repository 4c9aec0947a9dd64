// Tool state: resetting a tool run, the step counter, reference points, typed values, validators,
// the suspension of snapping, pending commands and picking up an element's attributes.
#include "Tools/ToolState.h"
#include "Model/AreaOutlines.h"

#include "Model/Selection.h"

#include "Tools/CommandField.h"
#include "Other/Alerts.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Model/DrawingUnits.h"
#include "Model/ElementLists.h"
#include "Files/Preferences.h"
#include "Other/MathPrimitives.h"
#include "Platform/MemoryManager.h"
#include "Other/NumberFormat.h"
#include "Tools/Picking.h"
#include "Tools/StatusArea.h"
#include "Tools/ToolDialogServices.h"
#include "Platform/Windows.h"
#include "View/WorldPrimitives.h"
#include "Other/ZEZUdivari.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Together with kInfoPaletteTool this names the one tool, tool 9 of group 7, that keeps the info
// palette visible after a reset of the tool state.
constexpr SInt16 kInfoPaletteGroup = 7;
// Messages of list 128.
constexpr SInt16 kOtherScaleMessage = 50;
// CheckToolValues shows these message numbers: 153 when two picked scale values differ, and 50
// when they agree but differ from the document's default scale.
constexpr SInt16 kMixedScalesMessage = 153;
constexpr SInt16 kPercentRangeMessage = 171;
constexpr SInt16 kInfoPaletteTool = 9;

// Most entry points below return early unless this is true: the document, the open-document list,
// its drawing and the drawing's tool state all exist. Code after the check can therefore
// dereference doc->drawing->tool without testing it.
bool DocumentOpen(DocWindowRecord* doc) {
    return doc != nullptr && OpenDocumentList != nullptr && doc->drawing != nullptr &&
           doc->drawing->tool != nullptr;
}

// Clears the three line slots, the three arc slots, the other pick and the attribute element, then
// releases held elements. The counts pickedLineCount and pickedArcCount are reset by the caller,
// not here.
void ClearPickedSlots(ToolStateRecord* t) {
    t->firstLine = t->secondLine = t->thirdLine = nullptr;
    t->firstArc = t->secondArc = t->thirdArc = nullptr;
    t->pickedOther = nullptr;
    t->attr.element = nullptr;
    ReleaseHeldElements(t);
}

} // namespace

SInt16 CurrentToolGroup() {
    return SInt16(GeneralPrefs.currentToolGroup);
}

SInt16 CurrentTool() {
    return SInt16(GeneralPrefs.currentSubTool);
}

// A step other than 0 only drops the pick list, zeroes pickCount, stores the step and shows its
// prompt. Step 0 is a full restart of the run. When no pending command is active, it also fills
// the command field for the current tool: group 6 tool 1 gets the remembered typed offset, group 7
// tool 0 the current pen, and group 7 tool 1 the current line type.
void ResetToolState(DocWindowRecord* doc, SInt16 step) {
    if (!DocumentOpen(doc)) return;
    DrawingRecord* d = doc->drawing;
    ToolStateRecord* t = d->tool;
    // The port is set first so that the prompt, deselection and palette calls below work on this
    // document's window.
    if (doc->window != nullptr) SetPortWindowPort(doc->window);
    DisposePickList(doc);
    if (step == 0) {
        // A run that ends or is abandoned gives the user's snap mode back first.
        if (t->snap.suspended) RestoreSnapMode(doc);
        // -1 marks a scale slot as unused; CheckToolValues skips any value that is not above 0.
        for (Float64& s : t->pickedScales)
            s = -1.0;
        t->scratchWord = 0;
        DeselectAll(doc, true);
        t->scratchMarker = -1;
        ClearRubberPoints(doc);
        t->dim.collectedPointCount = 0;
        t->pickedLineCount = 0;
        t->pickedArcCount = 0;
        t->scratchByte = 0;
        ClearPickedSlots(t);
        t->snap.referenceValid = false;
        ListCurrentTool(doc);
        t->toolFlag = 0;
        // The stretch tool sets rectFeedback together with its rectangle. Clearing the flag and
        // asking for a redraw removes that rectangle from view.
        if (t->transform.rectFeedback) {
            t->transform.rectFeedback = false;
            RequestRedraw(doc);
        }
        CloseInfoPalette(doc);
        // Contours traced for an area not made yet; an area made owns its own.
        EmptyOutlineContours(doc);
    }
    t->pickCount = 0;
    d->toolInput.pendingStep = step;
    ShowToolPrompt(doc);
    // The prefill runs only after the step has been stored and its prompt shown. It is skipped
    // while a pending command owns the command field.
    if (step == 0 && d->toolInput.pendingCommand == 0) {
        SInt16 group = CurrentToolGroup(), tool = CurrentTool();
        if (group == 6 && tool == 1)
            CommandFieldSetPair(doc, t->transform.rememberedPair[0], t->transform.rememberedPair[1]);
        if (group == 7 && tool == 0) CommandFieldSetInteger(doc, doc->settings->currentPen);
        if (group == 7 && tool == 1) CommandFieldSetInteger(doc, doc->settings->currentLineType);
    }
    // Every reset, whatever its step, hides the info palette unless that palette's own tool is the
    // current one.
    if (!(CurrentToolGroup() == kInfoPaletteGroup && CurrentTool() == kInfoPaletteTool)) HideInfoPalette(doc);
}

// The code is cleared before the reset, so the reset's prefill for the current tool runs.
void CancelPendingCommand(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    doc->drawing->toolInput.pendingCommand = 0;
    ResetToolState(doc, 0);
}

// The first positive picked scale becomes the reference, and each later positive one must be
// nearly equal to it. For example, scales {-1, 50, 100} fail with message 153 and a reset to step
// 0. Scales {50, 50} pass, and with againstCurrent they are then checked against
// DefaultScaleFactor. With no positive scale the reference stays -1 and the result is true; it is
// also true when no document is open.
Boolean CheckToolValues(DocWindowRecord* doc, Boolean againstCurrent) {
    if (!DocumentOpen(doc)) return true;
    ToolStateRecord* t = doc->drawing->tool;
    Float64 reference = -1.0;
    for (Float64 s : t->pickedScales) {
        if (!(s > 0)) continue;
        if (reference < 0) {
            reference = s;
        } else if (!NearlyEqualRelative(reference, s)) {
            ShowErrorStr128(kMixedScalesMessage);
            ResetToolState(doc, 0);
            return false;
        }
    }
    if (againstCurrent && reference > 0 && !NearlyEqualRelative(reference, DefaultScaleFactor(doc))) {
        ShowErrorStr128(kOtherScaleMessage);
        ResetToolState(doc, 0);
        return false;
    }
    return true;
}

// The status area is redrawn only when a filter was actually set, so repeated resets draw nothing.
void ResetPickFilter(DocWindowRecord* doc) {
    if (!DocumentOpen(doc) || doc->drawing->toolInput.pickFilter == 0) return;
    doc->drawing->toolInput.pickFilter = 0;
    DrawWindowStatusArea(doc);
}

// Unlike its neighbours, this function checks nothing: doc and its drawing must exist.
void SetPickFilter(DocWindowRecord* doc, SInt16 filter) {
    doc->drawing->toolInput.pickFilter = filter;
}

// If the user's mode is already 0, it is saved but suspended stays false, so a later restore
// changes nothing. Otherwise the button is drawn with false before the mode becomes 0 and with
// true after it.
void SuspendSnapMode(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    ToolStateRecord* t = doc->drawing->tool;
    // Suspending twice must not take the already suspended 0 for the user's mode.
    if (t->snap.suspended) return;
    SInt16 mode = doc->settings->snapMode;
    t->snap.suspendedMode = mode;
    if (mode == 0) return;
    DrawSnapModeButton(doc, false);
    doc->settings->snapMode = 0;
    ShowToolPrompt(doc);
    DrawSnapModeButton(doc, true);
    t->snap.suspended = true;
}

// The saved mode is written back, with the button and prompt redrawn, only when a suspension is
// active and the current mode differs. For example, saved 3 and current 0 gives 3. The flag is
// cleared in every case.
void RestoreSnapMode(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    ToolStateRecord* t = doc->drawing->tool;
    if (t->snap.suspended && doc->settings->snapMode != t->snap.suspendedMode) {
        DrawSnapModeButton(doc, false);
        doc->settings->snapMode = t->snap.suspendedMode;
        DrawSnapModeButton(doc, true);
        ShowToolPrompt(doc);
    }
    t->snap.suspended = false;
}

Boolean SnapModeSuspended(DocWindowRecord* doc) {
    return DocumentOpen(doc) && doc->drawing->tool->snap.suspended;
}

// A missing document or settings gives 0. While snapping is suspended, the saved mode is returned
// rather than the 0 in the settings.
SInt16 UserSnapMode(DocWindowRecord* doc) {
    if (doc == nullptr || doc->settings == nullptr) return 0;
    if (SnapModeSuspended(doc)) return doc->drawing->tool->snap.suspendedMode;
    return doc->settings->snapMode;
}

// n runs from 1 to 5 and maps to refPoints[0..4]. Any other n, or a missing tool state, leaves the
// points unchanged.
void SetRefPointFromCursor(DocWindowRecord* doc, int n) {
    ToolStateRecord* t = ToolStateOf(doc);
    if (t == nullptr || n < 1 || n > 5) return;
    t->refPoints[n - 1] = ToolPoint{doc->drawing->toolInput.cursorX, doc->drawing->toolInput.cursorY};
}

// An out-of-range n or a missing tool state gives the point (0, 0).
ToolPoint RefPoint(DocWindowRecord* doc, int n) {
    ToolStateRecord* t = ToolStateOf(doc);
    if (t == nullptr || n < 1 || n > 5) return ToolPoint{0, 0};
    return t->refPoints[n - 1];
}

void ToggleGridDisplay(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    doc->settings->gridVisible = !doc->settings->gridVisible;
    RequestRedraw(doc);
}

// The code is stored before the reset, so the reset skips the tool's command-field prefill. The
// pick filter is then cleared.
void StartPendingCommand(DocWindowRecord* doc, SInt16 code) {
    if (!DocumentOpen(doc)) return;
    doc->drawing->toolInput.pendingCommand = code;
    ResetToolState(doc, 0);
    ResetPickFilter(doc);
}

// The code is cleared before the reset, so the current tool's command-field prefill applies again.
void EndPendingCommand(DocWindowRecord* doc) {
    if (!DocumentOpen(doc)) return;
    doc->drawing->toolInput.pendingCommand = 0;
    ResetToolState(doc, 0);
    ResetPickFilter(doc);
}

Boolean PendingCommandActive(const DocWindowRecord* doc) {
    return doc != nullptr && doc->drawing != nullptr && doc->drawing->toolInput.pendingCommand != 0;
}

SInt16 TypedValueCount(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    return f != nullptr ? f->valueCount : 0;
}

// Index i must be below both valueCount and kTypedValueCapacity, or *out keeps its value. The
// stored value itself is clamped to ±32000 and then rounded half away from zero. For example,
// 40000.6 becomes 32000, and 2.5 gives 3.
void GetTypedInteger(DocWindowRecord* doc, SInt16 i, SInt16* out) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || i < 0 || i >= f->valueCount || i >= kTypedValueCapacity) return;
    Float64& v = f->values[i];
    if (v > 32000) v = 32000;
    if (v < -32000) v = -32000;
    *out = SInt16(std::lround(v));
}

// The same index rule applies, and the value is returned without clamping or rounding.
void GetNumericEntry(DocWindowRecord* doc, SInt16 i, Float64* out) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || i < 0 || i >= f->valueCount || i >= kTypedValueCapacity) return;
    *out = f->values[i];
}

void GetTypedAngle(DocWindowRecord* doc, SInt16 i, Float64* out) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    if (f == nullptr || i < 0 || i >= f->valueCount || i >= kTypedValueCapacity) return;
    *out = WrapAngle(f->values[i]);
}

// The field text is a length-prefixed string. An empty text leaves *out alone; otherwise a first
// character of g or G gives 'G' and any other character gives 'E'. For example, "x" gives 'E'.
void GetTypedModeLetter(DocWindowRecord* doc, char* out) {
    Str255 text;
    CommandFieldGetText(doc, text);
    if (text[0] == 0) return;
    *out = (text[1] == 'g' || text[1] == 'G') ? 'G' : 'E';
}

namespace {

// The range includes both ends, and the negated test also rejects NaN. The value is rounded only
// after it passes. For example, pen 8.4 becomes 8, while 0.6 is rejected even though it would
// round to 1.
Boolean ValidateRange(Float64 value, Float64 low, Float64 high, SInt16 message, SInt16* out) {
    if (!(value >= low && value <= high)) {
        ShowErrorStr128(message);
        return false;
    }
    *out = SInt16(std::lround(value));
    return true;
}

} // namespace

Boolean ValidateLayerIndex(Float64 value, SInt16* out) {
    // The numbers 62 to 65 in these validators are message numbers passed to ShowErrorStr128.
    return ValidateRange(value, 0, 1023, 62, out);
}

Boolean ValidateKeyNumber(Float64 value, SInt16* out) {
    return ValidateRange(value, 0, 32000, 63, out);
}

Boolean ValidatePenNumber(Float64 value, SInt16* out) {
    return ValidateRange(value, 1, 8, 64, out);
}

Boolean ValidateLineType(Float64 value, SInt16* out) {
    return ValidateRange(value, 1, 6, 65, out);
}

// The lower end is excluded and the upper end included: 0 is rejected and 100 accepted. The value
// is stored unrounded.
Boolean ValidatePercent(Float64 value, Float64* out) {
    if (!(value > 0 && value <= 100)) {
        ShowErrorStr128(kPercentRangeMessage);
        return false;
    }
    *out = value;
    return true;
}

// The kinds are tried in the fixed order line, arc, text, dimension, area, symbol instance,
// polyline, and the first hit wins. For example, a mask of 48 tries the area before the polyline.
// Fields that a kind does not set keep the values of an earlier pick. When nothing is hit, the
// result is false and picked is unchanged.
Boolean PickUpElementAttributes(DocWindowRecord* doc, SInt16 kinds) {
    if (!DocumentOpen(doc)) return false;
    DrawingRecord* d = doc->drawing;
    PickedAttributes& p = d->tool->picked;
    auto takePen = [&p](const ElementPenAttributes& pen) {
        p.color = pen.color;
        p.width100 = pen.penWidth100;
        p.pattern = pen.pattern;
    };
    if ((kinds & 1) && PickLine(doc, kPickFind, false, false, nullptr)) {
        const LineRecord* e = d->cursors.lineCursor;
        p.kind = 0, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.lineType = e->lineType;
        p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    if ((kinds & 2) && PickArc(doc, kPickFind, false, false, nullptr)) {
        const ArcRecord* e = d->cursors.arcCursor;
        p.kind = 1, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.lineType = e->lineType;
        p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    if ((kinds & 4) && PickText(doc, kPickFind, false)) {
        const TextRecord* e = d->cursors.textCursor;
        p.kind = 2, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    if ((kinds & 8) && PickDimension(doc, kPickFind, false)) {
        const DimensionRecord* e = d->cursors.dimensionCursor;
        p.kind = 3, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    if ((kinds & 32) && PickArea(doc, kPickFind, false)) {
        const AreaRecord* e = d->cursors.areaCursor;
        p.kind = 6, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    // A symbol instance sets only kind, layer, key and scale; pen, line type and pen attributes
    // stay as they were.
    if ((kinds & 64) && PickSymbolInstance(doc, kPickFind, false, true, nullptr)) {
        const SymbolInstanceRecord* e = d->cursors.instanceCursor;
        p.kind = 4, p.layer = e->layer, p.key = e->group, p.scale = e->scaleFactor;
        return true;
    }
    if ((kinds & 16) && PickPolyline(doc, kPickFind, kWantAllPolylines, false)) {
        const PolylineRecord* e = d->cursors.polylineCursor;
        p.kind = 5, p.layer = e->layer, p.key = e->group, p.pen = e->pen, p.lineType = e->lineType;
        p.scale = e->scaleFactor;
        takePen(e->penBlock);
        return true;
    }
    return false;
}

// The row is the label, a tab, and the number formatted by NumToPaddedStr with width 1. The
// appends are bounded by the Str255 size before the row goes to the info-row hook.
void WriteInfoLine(ConstStr255Param label, SInt32 value) {
    Str255 row, n;
    AssignStr255(row, label);
    AppendChar(row, sizeof(Str255), '\t');
    NumToPaddedStr(value, 1, n);
    AppendPStr(row, sizeof(Str255), n);
    gDocumentHooks.appendInfoRow(row);
}

void WriteInfoReal(ConstStr255Param label, Float64 value, SInt16 decimals) {
    Str255 row, n;
    AssignStr255(row, label);
    AppendChar(row, sizeof(Str255), '\t');
    // A negative decimal count is treated as 0.
    FormatReal(value, UInt16(decimals < 0 ? 0 : decimals), n);
    AppendPStr(row, sizeof(Str255), n);
    gDocumentHooks.appendInfoRow(row);
}

// The frame is zeroed first, so a null handle or one shorter than 10 bytes yields an empty
// rectangle. Bytes 2 to 9 are read as signed big-endian words. For example, bytes 00 0A give top
// 10, and FF F6 give -10.
void GetPICTFrame(Handle picture, Rect* frame) {
    *frame = Rect{0, 0, 0, 0};
    if (picture == nullptr || GetHandleSize(picture) < 10) return;
    const auto* b = reinterpret_cast<const UInt8*>(*picture);
    auto word = [b](int at) { return SInt16(UInt16(b[at] << 8 | b[at + 1])); };
    frame->top = word(2);
    frame->left = word(4);
    frame->bottom = word(6);
    frame->right = word(8);
}

// This does nothing unless a pending command is active. It deselects first, then resets to step 0
// (false converts to 0). Unlike EndPendingCommand, it leaves the pick filter as it is.
void EndPendingOperation(DocWindowRecord* doc) {
    if (OpenDocumentList == nullptr || doc == nullptr || doc->drawing->toolInput.pendingCommand == 0) return;
    doc->drawing->toolInput.pendingCommand = 0;
    DeselectAll(doc, false);
    ResetToolState(doc, false);
}
