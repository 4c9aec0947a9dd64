// Values and settings: the pending commands that take their input in the drawing. The whole drawing
// scaled to a measured line, the pen width, the drawing scale, the zoom, the custom colour, the
// resolution of the raster images from a measured length, and placing pictures and drawings.
#include "Tools/PendingValues.h"

#include "Files/NativeDocument.h"
#include "Files/NativeFile.h"
#include "Files/OpenSaveDispatch.h"
#include "Files/PictureFiles.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/Selection.h"
#include "Model/Transform.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Interface/DialogItems.h"
#include "Model/DrawingUnits.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Model/SharedUtilities.h"
#include "Platform/AppResources.h"
#include "Platform/Clipboard.h"
#include "Platform/MemoryManager.h"
#include "Interface/MenuItemsById.h"
#include "Tools/StatusArea.h"
#include "Tools/CommandField.h"
#include "Tools/PendingCommands.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/ContentPasses.h"
#include "View/ZoomExtents.h"

#include <algorithm>
#include <cmath>

namespace {

// The pending-command codes of this file; only 145, 170 and 186 start from the menu rows below.
constexpr SInt16 kScaleDrawingCommand = 145;
constexpr SInt16 kPastePictureCommand = 149;
constexpr SInt16 kPenWidthCommand = 150;
constexpr SInt16 kDrawingScaleCommand = 158;
constexpr SInt16 kZoomCommand = 160;
constexpr SInt16 kCustomColourCommand = 163;
constexpr SInt16 kPlaceFileCommand = 170;
constexpr SInt16 kImageScaleCommand = 186;

// Messages of "STR#" 128.
constexpr SInt16 kPlaceFilePrompt = 16;
constexpr SInt16 kScaleTooSmallMessage = 148;
constexpr SInt16 kSameEndPointsMessage = 182;
constexpr SInt16 kLengthNotPositiveMessage = 191;
constexpr SInt16 kPenWidthRangeMessage = 192;
constexpr SInt16 kZoomNotPositiveMessage = 193;
constexpr SInt16 kNoImagesMessage = 194;
constexpr SInt16 kValuesNotPositiveMessage = 195;
// "STR#" 5000.
constexpr SInt16 kZoomLabel = 136;

// The smallest drawing scale accepted; anything below gets message 148.
constexpr Float64 kSmallestScale = 1e-7;
constexpr SInt16 kAllKindsMask = 127;
constexpr Float64 kPictureSizeFactor = 0.35;
constexpr Float64 kDefaultResolution = 72.0;

// Dialog 207: the measured length (item 5) and the divisor (item 6).
constexpr SInt16 kMeasuredLengthDialog = 207;
constexpr int kMeasuredLengthPositionSlot = 47;
constexpr SInt16 kOK = 1, kCancel = 2;
constexpr SInt16 kMeasuredItem = 5, kDivisorItem = 6;

// A failed snap leaves reference point n as it was and the step waiting.
bool SnapToRef(ToolStep& s, int n) {
    if (!SnapCursor(s.doc)) return false;
    SetRefPointFromCursor(s.doc, n);
    return true;
}

// A value refused: its message, and the field's text selected, so that typing replaces it.
void Refuse(ToolStep& s, SInt16 message) {
    ShowErrorStr128(message);
    CommandFieldSelectAll(s.doc);
}

// The first typed value; false when it is not a usable number.
bool TypedValue(ToolStep& s, Float64* value) {
    // A click or a negative s.typed gives no value; NaN and infinities are refused too, and *value
    // changes only on success.
    if (s.typed <= 0) return false;
    Float64 v = 0;
    GetNumericEntry(s.doc, 0, &v);
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

// 145: the line whose length the drawing takes.
void ScaleLinePick(ToolStep& s) {
    if (s.typed != 0 || !PickLine(s.doc, kPickFind, false, false, nullptr)) return;
    LineRecord* line = s.d->cursors.lineCursor;
    if (line == nullptr) return;
    // A line of zero length is refused because the scale factor is the typed length divided by the
    // line's length.
    if (line->x1 == line->x2 && line->y1 == line->y2) {
        ShowErrorStr128(kSameEndPointsMessage);
        return;
    }
    DeselectAll(s.doc, false);
    SetSelectedFlag(s.d, &line->selected, 1);
    RequestRedraw(s.doc);
    Next(s, 1);
    // The line is selected to show which one is measured and kept for the next step.
    s.t->firstLine = line;
}

// The line's length as it was typed when drawn: divided by its scale value.
Float64 DrawnLength(const LineRecord* line) {
    // Ends 50 apart with a scale value of 0.5 give 100; a zero, negative or non-finite scale
    // leaves the plain length.
    Float64 length = std::hypot(line->x2 - line->x1, line->y2 - line->y1);
    Float64 scale = line->scaleFactor;
    return std::isfinite(scale) && scale > 0 ? length / scale : length;
}

void ScaleLineLength(ToolStep& s) {
    Float64 t = 0;
    if (!TypedValue(s, &t)) return;
    // Zero, negative and NaN lengths fail this test and are refused with the text selected.
    if (!(t > 0)) {
        Refuse(s, kLengthNotPositiveMessage);
        return;
    }
    LineRecord* line = s.t->firstLine;
    // Without a stored line the command starts over at picking one.
    if (line == nullptr) {
        Next(s, 0);
        return;
    }
    const Float64 k = DrawnLength(line);
    DocWindowRecord* doc = s.doc;
    // The command ends before the drawing is scaled. A typed length equal to the drawn one within
    // a relative 1e-12 only redraws; otherwise the factor is typed over drawn, so drawn 100 and
    // typed 250 scale everything by 2.5.
    EndPendingCommand(doc);
    DeselectAll(doc, false);
    if (std::fabs(t - k) <= 1e-12 * k) {
        RequestRedraw(doc);
        return;
    }
    ScaleWholeDrawing(doc, t / k);
}

// 149: the point, then the size of the picture.
void PicturePoint(ToolStep& s) {
    if (!SnapToRef(s, 4)) return;
    Next(s, 1);
    // Without a picture of at least 10 bytes on the clipboard the offered size is 100 by 100.
    Float64 width = 100, height = 100;
    Handle picture = NewHandle(0);
    if (picture != nullptr && PrvGetScrap(picture, kScrapFlavorPicture) == noErr &&
        GetHandleSize(picture) >= 10) {
        Rect frame{};
        GetPICTFrame(picture, &frame);
        // Its size on paper, in the lengths typed here (which the drawing's scale turns into the sheet's).
        const Float64 factor = DefaultScaleFactor(s.doc);
        // A frame 200 wide is offered as 70 at a scale factor of 1 and 35 at a factor of 2; an
        // unusable factor leaves 0.35 alone.
        const Float64 k =
            std::isfinite(factor) && factor > 0 ? kPictureSizeFactor / factor : kPictureSizeFactor;
        width = (frame.right - frame.left) * k;
        height = (frame.bottom - frame.top) * k;
    }
    // The handle is disposed whether or not a picture was read.
    DisposeHandle(picture);
    CommandFieldSetPair(s.doc, width, height);
}

void PictureSize(ToolStep& s) {
    // Width and height must both be typed; fewer values keep the step waiting.
    if (s.typed < 2) return;
    Float64 width = 0, height = 0;
    GetNumericEntry(s.doc, 0, &width);
    GetNumericEntry(s.doc, 1, &height);
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
        Refuse(s, kValuesNotPositiveMessage);
        return;
    }
    DocWindowRecord* doc = s.doc;
    const ToolPoint at = RefPoint(doc, 4);
    const Float64 factor = DefaultScaleFactor(doc); // typed lengths into millimetres
    EndPendingCommand(doc);
    // The picture fills the rectangle from the chosen point to that point plus the converted size.
    PastePicture(doc, at.x, at.y, at.x + width * factor, at.y + height * factor);
}

// 150: the width of new elements.
void PenWidth(ToolStep& s) {
    if (s.typed == 0) return;
    Float64 w = 0;
    if (s.typed > 0 && TypedValue(s, &w)) {
        // Widths from 0.01 up to but not including 99.99 are stored in hundredths, 0.35 as 35,
        // then passed to NearestPenWidth. The command ends whether or not the width was taken; a
        // negative s.typed ends it with nothing changed.
        if (w >= 0.01 && w < 99.99) {
            DocSettings* settings = s.doc->settings;
            settings->currentPenWidth100 = SInt16(std::lround(w * 100.0));
            NearestPenWidth(s.doc, settings->currentPenWidth100);
            DrawWindowStatusArea(s.doc);
        } else {
            ShowErrorStr128(kPenWidthRangeMessage);
        }
    }
    EndPendingCommand(s.doc);
}

// 158: the drawing scale, typed or from the element under the cursor.
void DrawingScale(ToolStep& s) {
    DocWindowRecord* doc = s.doc;
    Float64 scale = 0;
    if (s.typed == 0) {
        // A click takes the scale of the element under the cursor, divided by UnitToMillimetres; a
        // typed value is taken as it stands.
        if (!PickUpElementAttributes(doc, kAllKindsMask)) return;
        scale = s.t->picked.scale / UnitToMillimetres(doc);
    } else if (!TypedValue(s, &scale)) {
        return;
    }
    // The negated comparison also refuses NaN.
    if (!(scale >= kSmallestScale) || !std::isfinite(scale)) {
        Refuse(s, kScaleTooSmallMessage);
        return;
    }
    // Only a typed scale is stored as the typed drawing scale too; both ways set drawingScale and
    // mark the document changed.
    if (s.typed > 0) SetTypedDrawingScale(doc, scale);
    doc->settings->drawingScale = scale;
    MarkDocumentChanged(doc);
    DrawWindowStatusArea(doc);
    EndPendingCommand(doc);
}

// 160: the zoom percentage.
void ZoomPercentStep(ToolStep& s) {
    if (s.typed == 0) return;
    Float64 p = 0;
    if (!TypedValue(s, &p)) {
        // A negative s.typed without a value ends the command; an unusable typed value keeps it
        // waiting.
        if (s.typed < 0) EndPendingCommand(s.doc);
        return;
    }
    if (!(p > 0)) {
        Refuse(s, kZoomNotPositiveMessage);
        return;
    }
    DocWindowRecord* doc = s.doc;
    // 200 percent gives 0.5 units per pixel and a view scale of 0.5 × 25.4 / 72, about 0.176.
    Float64 unitsPerPixel = 100.0 / p;
    Str255 label;
    GetAppString(kZoomLabel, label);
    WriteInfoReal(label, p, 1);
    SetViewScale(doc->drawing, unitsPerPixel * 25.4 / 72.0);
    ApplyZoom(doc);
    DrawWindowStatusArea(doc);
    EndPendingCommand(doc);
}

// 163: the custom colour, three components of 0 to 255.
void CustomColour(ToolStep& s) {
    // Exactly three values are needed; another count of typed values selects the text for typing
    // again, and a click does nothing.
    if (s.typed != 3) {
        if (s.typed > 0) CommandFieldSelectAll(s.doc);
        return;
    }
    SInt16 c[3] = {0, 0, 0};
    for (SInt16 i = 0; i < 3; ++i) {
        Float64 v = 0;
        GetNumericEntry(s.doc, i, &v);
        if (!std::isfinite(v)) return;
        // Each component is rounded and clamped to 0 to 255, and times 257 spans 0 to 65535: 255
        // gives 65535, 128 gives 32896. A non-finite component leaves the command pending with
        // nothing set.
        c[i] = SInt16(std::clamp(std::lround(v), 0L, 255L));
    }
    DocSettings* settings = s.doc->settings;
    settings->currentColor = RGBColor{UInt16(c[0] * 257), UInt16(c[1] * 257), UInt16(c[2] * 257)};
    settings->currentColorIndex = kCustomColourIndex;
    EndPendingCommand(s.doc);
}

// 170: a drawing or a picture file placed at the point.
void PlaceFile(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    DocWindowRecord* doc = s.doc;
    // The point is read before the command ends, so the open panel appears with no command
    // pending; a cancelled panel places nothing.
    const Float64 x = s.d->toolInput.cursorX, y = s.d->toolInput.cursorY;
    EndPendingCommand(doc);
    Str255 prompt;
    GetStr128(kPlaceFilePrompt, prompt);
    const OSType types[4] = {kOldNativeFileType, kNativeFileType, kPictureFileType, kPictureFileType};
    FSRef file;
    OSType type = 0;
    if (!OpenPanelWithOptions(prompt, types, &file, &type, false)) return;
    // A picture file goes to PlacePictureFile; either native type goes to PlaceDrawingFile.
    if (type == kPictureFileType)
        PlacePictureFile(doc, &file, false, x, y);
    else
        PlaceDrawingFile(doc, &file, x, y);
}

// 186: two points of a length in an image.
bool HasImages(DocWindowRecord* doc) {
    // Checked at both steps: with no image the message shows and the command ends.
    if (doc->imageCount > 0) return true;
    ShowErrorStr128(kNoImagesMessage);
    EndPendingCommand(doc);
    return false;
}

void ImageLengthStart(ToolStep& s) {
    if (!HasImages(s.doc) || !SnapToRef(s, 4)) return;
    Next(s, 1);
}

void ImageLengthEnd(ToolStep& s) {
    DocWindowRecord* doc = s.doc;
    if (!HasImages(doc) || !SnapToRef(s, 5)) return;
    const ToolPoint a = RefPoint(doc, 4), b = RefPoint(doc, 5);
    // Two equal points are refused, and the step waits for another second point.
    if (a.x == b.x && a.y == b.y) {
        ShowErrorStr128(kSameEndPointsMessage);
        return;
    }
    // The first image's resolution, or 72 when it is unusable, is the value the measured length
    // scales.
    Float64 resolution = doc->images[0].resolution;
    if (!(std::isfinite(resolution) && resolution > 0)) resolution = kDefaultResolution;
    EndPendingCommand(doc);
    if (!ScaleFromMeasuredLength(doc, a.x, a.y, b.x, b.y, &resolution)) return;
    // Every image up to imageCount, bounded by kMaxImages, gets the one new resolution.
    for (SInt16 i = 0; i < doc->imageCount && i < kMaxImages; ++i)
        doc->images[i].resolution = resolution;
    MarkDocumentChanged(doc);
    RedrawWindow(doc);
}

// Counts the nodes after the list head; the head itself is not an element.
template <typename T> long ListLength(const T* head) {
    long n = 0;
    for (const T* e = head->next; e != nullptr; e = e->next)
        ++n;
    return n;
}

// The first `count` elements of the list, which a read put in front, recorded as added.
template <typename T> void RecordLeading(DocWindowRecord* doc, T* head, long count) {
    // Stops at the end of a shorter list; a count of zero or less records nothing.
    for (T* e = head->next; e != nullptr && count > 0; e = e->next, --count)
        RecordUndoElement(doc, e, true);
}

// Each row: command code, step index, prompt, input kind, handler.
const ToolStepRow kRows[] = {
    {kScaleDrawingCommand, 0, "line of known length", StepInput::pick, ScaleLinePick},
    {kScaleDrawingCommand, 1, "its true length", StepInput::values, ScaleLineLength},
    {kPastePictureCommand, 0, "where the picture goes", StepInput::point, PicturePoint},
    {kPastePictureCommand, 1, "picture size", StepInput::values, PictureSize},
    {kPenWidthCommand, 0, "pen width", StepInput::values, PenWidth},
    {kDrawingScaleCommand, 0, "drawing scale typed or picked", StepInput::values, DrawingScale},
    {kZoomCommand, 0, "zoom percentage", StepInput::values, ZoomPercentStep},
    {kCustomColourCommand, 0, "red, green, blue", StepInput::integer, CustomColour},
    {kPlaceFileCommand, 0, "where the file goes", StepInput::point, PlaceFile},
    {kImageScaleCommand, 0, "first end of the length", StepInput::point, ImageLengthStart},
    {kImageScaleCommand, 1, "second end of the length", StepInput::point, ImageLengthEnd},
};

const PendingMenuRow kMenuRows[] = {
    {kOutputAreasMenu, 11, kScaleDrawingCommand, nullptr},
    {kEditMenu, 23, kImageScaleCommand, nullptr},
    {kFileMenu, 4, kPlaceFileCommand, nullptr},
};

} // namespace

constinit const ToolStepTable kPendingValueSteps{kRows};
constinit const PendingMenuRows kPendingValueMenuRows{kMenuRows};

void ScaleWholeDrawing(DocWindowRecord* doc, Float64 factor) {
    TransformState* st = TransformStateOf(doc);
    // A missing transform state or a factor that is not positive and finite changes nothing.
    if (st == nullptr || !std::isfinite(factor) || !(factor > 0)) return;
    st->kind = kTransformScale;
    // Scaling is about the origin: every element is selected, transformed in one undo step, then
    // deselected again.
    st->refX = st->refY = 0;
    st->secondFactor = factor;
    DeselectAll(doc, false);
    SelectEveryElement(doc);
    BeginUndoStep(doc);
    TransformAllElements(doc, 0);
    EndUndoStep(doc);
    DeselectAll(doc, false);
    RedrawWindow(doc);
}

Float64 TypedDrawingScale(const DocWindowRecord* doc) {
    // The typed drawing scale lives in slot kTypedScaleSlot of the settings' reals; the setter
    // below writes the same slot.
    return doc->settings->reals978[kTypedScaleSlot];
}

void SetTypedDrawingScale(DocWindowRecord* doc, Float64 scale) {
    doc->settings->reals978[kTypedScaleSlot] = scale;
}

Boolean ScaleFromMeasuredLength(DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2,
                                Float64* value) {
    const Float64 d = std::hypot(x2 - x1, y2 - y1);
    // The measured distance and the starting value must both be positive and finite, else false
    // with no dialog.
    if (!(d > 0) || !std::isfinite(d) || !(std::isfinite(*value) && *value > 0)) return false;
    DialogRef dialog =
        OpenModalDialog(kMeasuredLengthDialog, DialogPositionTable[kMeasuredLengthPositionSlot]);
    if (dialog == nullptr) return false;
    Str255 text;
    // Item 5 offers the measured distance with 3 decimals, item 6 a divisor of 1.
    FormatReal(d, 3, text);
    SetItemText(dialog, kMeasuredItem, text);
    FormatReal(1.0, 1, text);
    SetItemText(dialog, kDivisorItem, text);
    SelectItemText(dialog, kMeasuredItem);
    bool ok = false;
    Float64 result = 0;
    // Cancel leaves the loop with *value unchanged; OK with an unreadable field keeps the dialog
    // open.
    for (;;) {
        SInt16 item = 0;
        RunModalDialogStd(dialog, &item);
        if (item == kCancel) break;
        if (item != kOK) continue;
        Float64 length = 0, divisor = 0;
        if (!ReadNumberField(dialog, kMeasuredItem, &length) ||
            !ReadNumberField(dialog, kDivisorItem, &divisor))
            continue;
        // The first non-positive field is selected for correction. The result is distance over
        // typed length times the old value over the divisor: distance 300, typed 100, value 72 and
        // divisor 1 give 216.
        SInt16 bad = !(length > 0) ? kMeasuredItem : !(divisor > 0) ? kDivisorItem : 0;
        result = bad == 0 ? (d / length) * *value / divisor : 0;
        // A result that is not positive and finite is charged to the measured-length field.
        if (bad == 0 && !(std::isfinite(result) && result > 0)) bad = kMeasuredItem;
        if (bad != 0) {
            ShowErrorStr128(kValuesNotPositiveMessage);
            SelectItemText(dialog, bad);
            continue;
        }
        ok = true;
        break;
    }
    // The dialog's position is saved back into its slot when it closes.
    CloseModalDialog(dialog, &DialogPositionTable[kMeasuredLengthPositionSlot]);
    if (ok) *value = result;
    return ok;
}

Boolean PlaceDrawingFile(DocWindowRecord* doc, const FSRef* file, Float64 x, Float64 y) {
    long before[7], i = 0;
    // Each list's length is counted before the read, in the order ForEachElementList visits them,
    // into seven slots.
    ForEachElementList(doc, [&](auto* head) { before[i++] = ListLength(head); });
    DocWindowRecord* slot = doc;
    // A failed open returns false with no undo step begun.
    if (!OpenDocument(&slot, file, true, -1, x, y)) return false;
    // The read puts the file's elements in front of each list: one undo step takes them out again.
    BeginUndoStep(doc);
    i = 0;
    ForEachElementList(doc, [&](auto* head) {
        // A list of 5 elements that holds 8 after the read records its first 3 as added.
        RecordLeading(doc, head, ListLength(head) - before[i]);
        ++i;
    });
    EndUndoStep(doc);
    RedrawWindow(doc);
    return true;
}
