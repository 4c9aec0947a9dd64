// The record every tool and pending command keeps its state in between steps: the picked elements
// and their scale values, the reference points, the remembered values; made, freed and cleared with
// the document.
#pragma once

#include "Model/AttributeChange.h"
#include "Platform/MacTypes.h"

struct DocWindowRecord;
struct LineRecord;
struct ArcRecord;
struct TextRecord;
struct DimensionRecord;
struct SymbolInstanceRecord;
struct SymbolDefRecord;
struct PolylineRecord;
struct AreaRecord;

constexpr int kToolStepCount = 6;
constexpr int kPickedListCapacity = 20;

struct ToolPoint {
    Float64 x, y;
};

// Attributes copied from a picked element by PickUpElementAttributes.
struct PickedAttributes {
    SInt16 kind; // 0 line, 1 arc, 2 text, 3 dimension, 4 symbol instance, 5 polyline, 6 area
    SInt16 layer;
    SInt16 key;
    SInt16 pen;
    SInt16 lineType;
    Float64 scale;
    RGBColor color;
    SInt16 width100;
    SInt32 pattern;
};

// One boundary pick of the area tools; a line made from a polyline segment (part kSegmentLinePart)
// is owned by its pick and freed with the list.
constexpr SInt16 kSegmentLinePart = -1000;
struct AreaPickRecord {
    UInt16 kind; // 0 line, 1 circle or arc, 2 text, 3 dimension, 5 polyline
    Float64 x, y;
    SInt16 part;
    void* element;
};

// Owned by the DrawingRecord (its `tool`); the pending-command code and the step are the
// DrawingRecord's toolInput.pendingCommand (0 when none) and toolInput.pendingStep. The fields
// several tool groups share come first; those only one group or concern uses are nested under its
// name.
struct ToolStateRecord {
    // Scale value of the element picked in each step (slot = step), -1 when none was picked.
    Float64 pickedScales[kToolStepCount];
    Float64 lastPickedScale;

    ToolPoint refPoints[5]; // reference points 1 to 5

    // Elements chosen in earlier steps.
    LineRecord* firstLine;
    LineRecord* secondLine;
    LineRecord* thirdLine;
    ArcRecord* firstArc;
    ArcRecord* secondArc;
    ArcRecord* thirdArc;
    void* pickedOther;
    LineRecord* pickedLines[kPickedListCapacity];
    SInt16 pickedLineCount;
    ArcRecord* pickedArcs[kPickedListCapacity];
    SInt16 pickedArcCount;

    // Offered again as the default angle (degrees) by the line and the transform tools.
    Float64 rememberedAngle;

    PickedAttributes picked;

    // What the last pick hit beyond the element itself.
    SInt16 lastHitVertex;
    Boolean textSecondPoint;

    // Boundary picks of the area and point-list tools: AreaPickRecords, as many as pickCount.
    Handle pickList;
    SInt16 pickCount;

    SInt16 scratchWord;   // cleared by the reset
    SInt16 scratchMarker; // set to -1 by the reset
    // Cleared by the reset to step 0: the temporary point list was begun by this run of the marker
    // tool (scratchByte) or of a point-list tool (toolFlag).
    Boolean scratchByte;
    Boolean toolFlag;

    // Snapping: the first point snapped since the last reset (typed relative input is offset by
    // it), the fixed point of snap mode 3 set by the live snap, the intersection snap between its
    // two clicks, and, while a free click chooses a side, the suspended mode to put back.
    struct SnapFields {
        Boolean referenceValid;
        Float64 referenceX, referenceY;
        Boolean fixedPointPresent;
        Float64 fixedX, fixedY;
        Boolean isectFirstPicked;
        SInt16 isectPairCode; // 1 line, 2 arc; after the second pick 11, 12, 21 or 22
        LineRecord* isectLines[2];
        ArcRecord* isectArcs[2];
        Float64 isectClickX, isectClickY;
        Boolean suspended;
        SInt16 suspendedMode;
    } snap;

    // The line tools: the values offered again (distances and lengths in display units).
    struct LineToolFields {
        Float64 rememberedDistance;
        Float64 rememberedLength;
        SInt16 rememberedCount;
    } line;

    // The circle and arc tools: the radius in display units and the arc's angles in degrees offered
    // again, the circle a construction found, and the combination of the picked elements.
    struct CircleToolFields {
        Float64 rememberedRadius;
        Float64 rememberedStartAngle, rememberedEndAngle;
        Float64 foundX, foundY, foundRadius;
        SInt16 combination;
    } circle;

    // The trim and cut tool: the kind of edge chosen (0 a point, 1 a line, 2 a circle or arc), the
    // fillet and chamfer values offered again (lengths in display units), and the circle of the last
    // fillet between two arcs, whose arc the Repairs menu can turn round.
    struct TrimToolFields {
        SInt16 edgeKind;
        Float64 filletRadius;
        SInt16 filletTrimCount;
        Float64 chamferLength;
        Float64 chamferAngle;
        SInt16 chamferTrimCount;
        Boolean filletCirclePresent;
        Float64 filletCircleX, filletCircleY, filletCircleRadius;
    } trim;

    // The transform tools: the copy count and the G or E answer last given in each tool (0 none
    // yet), the scale factor, the copy count waiting for the answer, the offset offered again, and
    // the rectangle drawn in XOR while a step waits.
    struct TransformToolFields {
        SInt16 counts[7];
        char letters[7];
        Float64 factor;
        SInt16 copies;
        Float64 rememberedPair[2];
        Boolean rectFeedback;
        Float64 rectX, rectY, rectWidth, rectHeight;
    } transform;

    // The editing tools: the element of each kind the drag tool holds since an earlier click (a line
    // or an arc is held in firstLine or firstArc), set while the drag tool runs, and the values the
    // shape and marker tools offer again (lengths in display units, angles in degrees).
    struct EditToolFields {
        TextRecord* heldText;
        DimensionRecord* heldDimension;
        SymbolInstanceRecord* heldInstance;
        PolylineRecord* heldPolyline;
        AreaRecord* heldArea;
        Boolean editMode;
        Float64 ellipseHalfWidth, ellipseHalfHeight;
        Float64 ellipseStartAngle, ellipseEndAngle;
        Float64 boxWidth, boxHeight;
        Float64 polygonRadius, polygonAngle;
        SInt16 polygonSides;
        Str255 markerText; // UTF-8, as the marker texts hold it
    } edit;

    // The attribute tools: the values to apply, the element picked in step 1 that the E or G answer
    // changes (held here, so a redraw or a hover that moves a list cursor cannot swap it), the mode
    // letter offered again, and the attributes tool 7 transfers.
    struct AttributeToolFields {
        SInt16 pen, lineType, key, layer;
        RGBColor color;
        SInt16 width100;
        SInt32 pattern;
        SInt16 elementKind;
        void* element;
        char modeLetter;
        AttrChangeRecord change;
    } attr;

    // The dimension tools: the points collected for chains, baselines and point-to-line dimensions
    // (x, y pairs, as many as collectedPointCount, grown as clicks come), the measuring direction,
    // the last chain direction letter and the feet on the two lines of an angle.
    struct DimensionToolFields {
        Float64* collectedPoints;
        SInt32 collectedPointCapacity;
        SInt16 collectedPointCount;
        Float64 directionX, directionY;
        char chainLetter;
        Float64 angleFeet[4];
    } dim;

    // The area tools: the hatch offered again (spacing, angle in degrees, style), the last pattern
    // names of the two pattern families (UTF-8) and the last shade percentage; set at first use.
    struct AreaToolFields {
        Boolean defaultsSet;
        Float64 hatchSpacing, hatchAngle;
        SInt16 hatchStyle;
        Str255 patternNames[2];
        SInt16 shadePercent;
    } area;

    // The point-list tools: the vertex picked and the second end of the segment to insert into, and
    // the polylines a boundary was picked from (PolylineRecord pointers), also those whose run became
    // segment lines; freed with the pick list.
    struct PointListToolFields {
        SInt16 pickedVertex, segmentEnd;
        Handle boundaryPolylines;
    } pointList;

    // The symbol commands: the last symbol name given (placing offers it again), the name of the
    // definition a yes redefines, the angle and scales offered for placing, whether a placement's
    // values were typed, the instance's line and the line it is to lie along (x1, y1, x2, y2), the
    // position and angle the instance is to take, and the row of the drawing's symbol list chosen
    // last. The chosen definition is the one placing puts down (the symbol palette's click or the
    // name step sets it beside lastName); freeing a definition clears it here
    // (DisposeSymbolDefinition), so it never names a freed one: placing then looks lastName up.
    struct SymbolCommandFields {
        Str255 lastName;
        SymbolDefRecord* chosenDefinition;
        Str255 redefineName;
        Float64 angle, xScale, yScale;
        Boolean valuesTyped;
        Float64 instanceLine[4], targetLine[4];
        Float64 newX, newY, newAngle;
        SInt16 chosenRow;
    } symbol;
};

ToolStateRecord* NewToolStateRecord();
void DisposeToolStateRecord(ToolStateRecord** slot);
ToolStateRecord* ToolStateOf(DocWindowRecord* doc);
// The drag tool lets go of the element it holds, of every kind.
void ReleaseHeldElements(ToolStateRecord* t);

// Clears every selection (and with alsoMarks every mark) and the picked lines' and arcs' selection;
// the intersection snap starts again from its first click.
void DeselectAll(DocWindowRecord* doc, Boolean alsoMarks);
// Frees the area tools' pick list with the lines and arcs its picks own.
void DisposePickList(DocWindowRecord* doc);
