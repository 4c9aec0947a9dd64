// The tool dispatcher: the routing of the pending event, the scroll-bar actions, the handlers of
// the tool groups and the step-table lookup they share.
#include "Tools/ToolDispatch.h"

#include "Platform/Controls.h"
#include "Other/CursorsAndMouse.h"
#include "Tools/CircleTools.h"
#include "Tools/DimensionTools.h"
#include "Model/DocumentRecords.h"
#include "View/ContentPasses.h"
#include "Interface/PendingEvent.h"
#include "Tools/LineTools.h"
#include "Tools/TrimTools.h"
#include "Tools/TextTools.h"
#include "Tools/TransformTools.h"
#include "Tools/AttributeTools.h"
#include "Tools/EraseTools.h"
#include "Tools/AreaPicks.h"
#include "Tools/AreaTools.h"
#include "Tools/PointListTools.h"
#include "Tools/EditTools.h"
#include "Platform/MemoryManager.h"
#include "View/ShellHooks.h"
#include "Tools/PendingCommands.h"
#include "View/ScrollGrid.h"
#include "Tools/ToolDialogServices.h"
#include "Platform/Windows.h"
#include "View/ZoomExtents.h"

#include <algorithm>

namespace {

// An arrow click moves the origin by 16 pixels' worth of drawing units: at 0.5 units per pixel
// that is 8 units.
constexpr Float64 kArrowPixels = 16.0;
// Keys of this class never go to the info palette; after the command field takes one, the tool is
// reset to step 0.
constexpr SInt16 kUndoKeyClass = 255;

using GroupHandler = void (*)(DocWindowRecord*);

// The handler of each tool group.
const GroupHandler kGroupHandlers[kToolGroupCount] = {
    ToolGroup0Click, ToolGroup1Click, ToolGroup2Click, ToolGroup3Click, ToolGroup4Click,  ToolGroup5Click,
    ToolGroup6Click, ToolGroup7Click, ToolGroup8Click, ToolGroup9Click, ToolGroup10Click, ToolGroup11Click,
};

// Walks the open-document list, comparing pointers only, so a document that has been closed is
// told apart without reading it.
bool IsOpenDocument(const DocWindowRecord* doc) {
    for (DocWindowRecord* d = OpenDocumentList; d != nullptr; d = d->next)
        if (d == doc) return true;
    return false;
}

// The extents the thumb runs over: the drawing's, widened to the visible part so that a drawing
// smaller than the window still scrolls by its thumb.
void ScrollRange(const DrawingRecord* d, Float64* minX, Float64* minY, Float64* maxX, Float64* maxY) {
    // The visible size is in drawing units. With an area 800 pixels wide at 0.5 units per pixel
    // and extents 0 to 100, maxX becomes max(100, 0 + 400) = 400.
    Float64 visibleW = d->view.areaWidth * d->view.unitsPerPixel,
            visibleH = d->view.areaHeight * d->view.unitsPerPixel;
    *minX = d->view.extentsMinX;
    *minY = d->view.extentsMinY;
    *maxX = std::max(d->view.extentsMaxX, d->view.extentsMinX + visibleW);
    *maxY = std::max(d->view.extentsMaxY, d->view.extentsMinY + visibleH);
}

// Steps 9 to 11: a confirmed value or a click in the drawing runs the step of the pending command
// or of the current tool; then the button is waited for, so one press is never taken for two.
void RunStep(DocWindowRecord* doc) {
    CommandFieldRecord* f = CommandFieldOf(doc);
    // A value confirmed in the command field counts first; only when there is none does a pending
    // click run the step.
    bool run = f != nullptr && f->valueCount != 0;
    if (!run && MenuCommandGlobals.kind == kPendingClick)
        run = MouseToWorld(doc, MenuCommandGlobals.code, MenuCommandGlobals.param);
    if (run) {
        // A pending command takes the step before the current tool group does.
        if (PendingCommandActive(doc)) {
            RunPendingCommand(doc);
        } else {
            SInt16 group = CurrentToolGroup();
            // A group without a built handler gets nothing, so its tools do not react.
            if (ToolGroupBuilt(group)) kGroupHandlers[group](doc);
        }
    }
    WaitButtonState(false);
}

} // namespace

// A linear search where the first matching row wins, so a later row with the same tool and step
// never runs.
const ToolStepRow* FindStepRow(ToolStepTable rows, SInt16 tool, SInt16 step) {
    for (const ToolStepRow& row : rows)
        if (row.tool == tool && row.step == step) return &row;
    return nullptr;
}

void RunToolStep(DocWindowRecord* doc, ToolStepTable rows, SInt16 tool) {
    if (doc == nullptr || doc->drawing == nullptr) return;
    // The step is the drawing's pendingStep, which Next and Finish set through ResetToolState.
    const ToolStepRow* row = FindStepRow(rows, tool, doc->drawing->toolInput.pendingStep);
    if (row == nullptr || row->run == nullptr) return;
    ToolStep s{doc, doc->drawing, ToolStateOf(doc), TypedValueCount(doc)};
    // Without a tool state record, no step function runs.
    if (s.t == nullptr) return;
    row->run(s);
}

Boolean MouseToWorld(DocWindowRecord* doc, SInt16 mouseX, SInt16 mouseY) {
    // Copies the point and the pick rectangle into the tool input. It returns true in every case,
    // so each pending click runs a step.
    WorldPickPoint p = PixelToWorld(doc, mouseX, mouseY);
    ToolInputState& input = doc->drawing->toolInput;
    input.cursorX = p.x;
    input.cursorY = p.y;
    input.pickMinX = p.minX;
    input.pickMaxX = p.maxX;
    input.pickMinY = p.minY;
    input.pickMaxY = p.maxY;
    return true;
}

Boolean ToolGroupBuilt(SInt16 group) {
    return group >= 0 && group < kToolGroupCount && kGroupHandlers[group] != nullptr;
}

void ToolMouseDown(DocWindowRecord* doc, const EventRecord* event) {
    // The window's port is set before the menu command and everything after it, so drawing goes to
    // this window.
    if (OpenDocumentList != nullptr && doc != nullptr && doc->window != nullptr)
        SetPortWindowPort(doc->window);
    if (MenuCommandGlobals.kind == kPendingMenu) {
        gShellHooks.doMenuCommand(doc);
        // The command may have closed the document.
        if (doc != nullptr && !IsOpenDocument(doc)) return;
    }
    if (OpenDocumentList == nullptr || doc == nullptr) return;

    if (MenuCommandGlobals.kind == kPendingVerticalScroll) {
        TrackScroll(doc, ScrollAxis::vertical);
        // The moved origin is applied through ApplyZoom within the same event.
        ApplyZoom(doc);
    }
    if (MenuCommandGlobals.kind == kPendingHorizontalScroll) {
        TrackScroll(doc, ScrollAxis::horizontal);
        ApplyZoom(doc);
    }
    CommandFieldRecord* f = CommandFieldOf(doc);
    // A count left over from an earlier event is cleared, so RunStep only sees values that this
    // event's key handling confirmed.
    if (f != nullptr) f->valueCount = 0;

    switch (MenuCommandGlobals.kind) {
    case kPendingKey: {
        SInt16 keyClass = MenuCommandGlobals.param;
        // A key goes to the palette only while it is shown, is not an undo key and no pending
        // command waits; otherwise the command field takes it.
        if (InfoPaletteVisible() && keyClass != kUndoKeyClass && !PendingCommandActive(doc)) {
            InfoPaletteKeyDown(doc, char(MenuCommandGlobals.code & 0xFF));
        } else {
            CommandFieldKey(doc, MenuCommandGlobals.code, keyClass, event);
            if (keyClass == kUndoKeyClass) ResetToolState(doc, 0);
        }
        break;
    }
    case kPendingStripClick:
        CommandFieldClick(doc, event);
        break;
    case kPendingStatusAction:
        // Only params 2 and 3 start a command; any other status action does nothing.
        if (MenuCommandGlobals.param == 2) StartPendingCommand(doc, kCurrentLayerCommand);
        if (MenuCommandGlobals.param == 3) StartPendingCommand(doc, kCurrentKeyCommand);
        break;
    default:
        break;
    }
    // This runs for every kind. After a scroll or a menu command, no value or click is pending, so
    // only the button wait happens.
    RunStep(doc);
}

void ToolConfirmInput(DocWindowRecord* doc) {
    // The document must still be in the open list before its step runs.
    if (doc == nullptr || !IsOpenDocument(doc)) return;
    RunStep(doc);
}

void TrackScroll(DocWindowRecord* doc, ScrollAxis axis) {
    DrawingRecord* d = doc->drawing;
    const bool vertical = axis == ScrollAxis::vertical;
    const Float64 s = d->view.unitsPerPixel;
    // One page is the view's size along the axis, in drawing units.
    const Float64 page = (vertical ? d->view.viewHeight : d->view.viewWidth) * s;
    Float64& origin = vertical ? d->view.originY : d->view.originX;
    // The down and right parts show what lies further on: y falls while x rises.
    const Float64 onward = vertical ? -1.0 : 1.0;
    switch (MenuCommandGlobals.code) {
    case kControlUpButtonPart:
        // For the vertical up arrow, onward is -1, so the origin rises by 16 pixels' worth and
        // higher y comes into view.
        origin -= onward * kArrowPixels * s;
        break;
    case kControlDownButtonPart:
        origin += onward * kArrowPixels * s;
        break;
    case kControlPageUpPart:
        origin -= onward * page;
        break;
    case kControlPageDownPart:
        origin += onward * page;
        break;
    case kControlIndicatorPart: {
        Float64 minX, minY, maxX, maxY;
        ScrollRange(d, &minX, &minY, &maxX, &maxY);
        const Float64 low = vertical ? minY : minX, high = vertical ? maxY : maxX;
        // The thumb runs down while y runs up.
        const int thumb = vertical ? kScrollMaximum - MenuCommandGlobals.param : MenuCommandGlobals.param;
        // Maps the thumb linearly over the range less one page. With low 0, high 1000 and a page
        // of 200, a thumb at half of kScrollMaximum gives an origin of 400. A vertical thumb at
        // the top (param 0) gives high minus page, which is 800.
        origin = low + thumb * (high - low - page) / Float64(kScrollMaximum);
        break;
    }
    default:
        break;
    }
}
