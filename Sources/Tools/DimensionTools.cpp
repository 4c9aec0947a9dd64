// The dimension tools of group 4. A creation runs in one undo step on the dimension layer with the
// dimension pen; the layer, pen and scale the user had are put back after it, whatever the
// constructor did. With the ask-for-text option a creation waits for one more step in which the text
// and the tolerance are typed ("text,tolerance").
#include "Tools/DimensionTools.h"
#include "Interface/DialogHooks.h"

#include "Model/DimensionEditing.h"
#include "Model/Dimensions.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/GeometryKernel.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "Other/NumberFormat.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"
#include "Tools/StatusArea.h"
#include "Tools/CommandField.h"
#include "Tools/Picking.h"
#include "Tools/Snapping.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// String resources that FinishDimensionStep puts before and after the text of the last dimension,
// ahead of the prompt of the tool's first step.
constexpr SInt16 kLastTextLead = 141, kLastTextTail = 142;
// Message shown by AngleSecondLine when the two picked lines have no angle between them.
constexpr SInt16 kParallelLinesMessage = 12;
// Upper bound for AddCollectedPoint. It keeps the count within the SInt16 that PointsSpan,
// PointsOffLine and the chain, baseline and point-line constructors receive.
constexpr SInt32 kMostCollectedPoints = 32767;
// Sign that AppendSign writes after the prefix of a diameter dimension, given as UTF-8 bytes.
// Create receives its length through sizeof.
const UInt8 kDiameterSign[] = {0xC3, 0x98};
// One-byte sign written after the prefix of a radius dimension.
const UInt8 kRadiusSign[] = {'R'};

// The tool input's cursor position. After a successful SnapCursor this is the snapped point;
// LineWithFoot reads it after a pick instead.
ToolPoint Cursor(const ToolStep& s) {
    return {s.d->toolInput.cursorX, s.d->toolInput.cursorY};
}

// The settings a creation must leave as they were.
struct KeptAttributes {
    // Written by Keep and read back by PutBack field for field.
    SInt16 layer, pen, width100;
    Float64 drawingScale;
    Str11 prefix;
};

// The whole Str11 is copied, including the bytes past the prefix's length, so PutBack restores it
// byte for byte.
KeptAttributes Keep(const DocSettings* st) {
    KeptAttributes k{st->currentLayer, st->currentPen, st->currentPenWidth100, st->drawingScale, {}};
    std::memcpy(k.prefix, st->dimPrefix, sizeof(Str11));
    return k;
}

// Runs after RestoreAttributesAfterDimension, so these kept values win over anything that call,
// UseDimensionAttributes, AppendSign or the constructor left behind.
void PutBack(DocSettings* st, const KeptAttributes& k) {
    st->currentLayer = k.layer;
    st->currentPen = k.pen;
    st->currentPenWidth100 = k.width100;
    st->drawingScale = k.drawingScale;
    std::memcpy(st->dimPrefix, k.prefix, sizeof(Str11));
}

// The sign after the prefix for one dimension. A full prefix gives up its last characters (whole
// UTF-8 characters) so the sign always shows.
void AppendSign(DocSettings* st, const UInt8* sign, size_t n) {
    StringPtr p = st->dimPrefix;
    // Bytes available for text after the length byte.
    const size_t room = sizeof(Str11) - 1;
    // Cuts one character at a time until prefix plus sign fit. Example: a 10-byte prefix with a
    // 2-byte sign needs 12 > 11, so one character goes; at 9 bytes it fits.
    while (p[0] > 0 && p[0] + n > room) {
        p[0] = UInt8(p[0] - 1);
        // The byte just cut off is the one at p[0]+1. While it is a UTF-8 continuation byte,
        // cutting goes on until the lead byte of that character is gone too. Example: "ab"
        // followed by a two-byte character drops back to "ab", never to "ab" plus a lone lead
        // byte.
        while (p[0] > 0 && (p[p[0] + 1] & 0xC0) == 0x80)
            p[0] = UInt8(p[0] - 1);
    }
    // The sign goes right after the remaining prefix, which is now short enough for it.
    std::memcpy(p + 1 + p[0], sign, n);
    p[0] = UInt8(p[0] + n);
}

// The typed text and tolerance of a text step; empty for a creation without one.
struct Texts {
    // Pascal strings: text replaces the measured value, tolerance goes to the constructor beside
    // it.
    Str255 text, tolerance;
};

// Only the length bytes are set, which is enough for both strings to read as empty.
Texts NoTexts() {
    Texts t;
    t.text[0] = t.tolerance[0] = 0;
    return t;
}

// Example: a field holding "50,0.1" gives text "50" and tolerance "0.1". A field without a comma
// gives the whole text and an empty tolerance.
Texts TypedTexts(ToolStep& s) {
    Texts t = NoTexts();
    SplitCommandFieldPair(s.doc, t.text, t.tolerance);
    return t;
}

// One creation: the dimension attributes, the constructor, the user's attributes again, the snap
// mode, the prompt.
// What a creation would measure: a refused one opens no undo step, so Undo still takes the change
// before it and Redo keeps what it had.
bool Spans(ToolPoint a, ToolPoint b, Float64 ux, Float64 uy) {
    // Absolute projection of b−a onto (ux, uy). Example: a=(0,0), b=(0,5) against (1,0) gives 0,
    // so a horizontal dimension of that pair is refused. NaN or infinite results also count as not
    // measuring.
    Float64 v = std::fabs((b.x - a.x) * ux + (b.y - a.y) * uy);
    return v > 0 && std::isfinite(v);
}

ToolPoint Direction(Float64 dx, Float64 dy, ToolPoint a, ToolPoint b) {
    // The negated comparisons also catch a NaN length, so a bad direction falls back to b−a and
    // then to (1, 0).
    Float64 n = std::hypot(dx, dy);
    if (!(n > 0) || !std::isfinite(n)) dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
    if (!(n > 0) || !std::isfinite(n)) return {1, 0};
    // Example: (3, 4) has length 5 and gives (0.6, 0.8).
    return {dx / n, dy / n};
}

// Two of the points apart along the direction.
bool PointsSpan(const Float64* p, SInt16 n, ToolPoint u) {
    bool any = false;
    Float64 lo = 0, hi = 0;
    for (SInt16 i = 0; i < n; ++i) {
        // Projection of point i, read from the flat x,y array.
        Float64 v = p[2 * i] * u.x + p[2 * i + 1] * u.y;
        if (!std::isfinite(v)) continue;
        // The first finite projection seeds both lo and hi; later ones widen them.
        lo = any ? std::min(lo, v) : v, hi = any ? std::max(hi, v) : v, any = true;
    }
    // True only when at least two finite projections differ. Example: (0,0) and (0,10) along (1,0)
    // both give 0, so the result is false.
    return any && hi > lo;
}

// A point away from the line's start along it (across false) or away from the line (across true).
bool PointsOffLine(const LineRecord* line, const Float64* p, SInt16 n, bool across) {
    if (line == nullptr) return false;
    ToolPoint a{line->x1, line->y1}, b{line->x2, line->y2};
    // A zero-length line has no normal, so nothing can be off it across. Along the line, Direction
    // falls back to (1, 0) instead.
    if (across && !(std::hypot(b.x - a.x, b.y - a.y) > 0)) return false;
    ToolPoint u = Direction(b.x - a.x, b.y - a.y, a, b);
    // Turns the line direction a quarter turn, so Spans measures distance from the line rather
    // than along it.
    if (across) u = {-u.y, u.x};
    for (SInt16 i = 0; i < n; ++i)
        if (Spans(a, {p[2 * i], p[2 * i + 1]}, u.x, u.y)) return true;
    return false;
}

template <typename Make>
void Create(ToolStep& s, bool measures, const UInt8* sign, size_t signLength, Make make) {
    // A refused creation only reports the problem and ends the tool. No undo step is opened and no
    // attributes change.
    if (!measures) {
        ShowErrorStr128(kZeroDimensionMessage);
        Finish(s);
        return;
    }
    DocSettings* st = s.doc->settings;
    // Captured before UseDimensionAttributes overwrites layer, pen, scale and prefix with the
    // dimension ones.
    const KeptAttributes kept = Keep(st);
    BeginUndoStep(s.doc);
    UseDimensionAttributes(s.doc);
    // The sign goes onto the dimension prefix that UseDimensionAttributes has just set. PutBack
    // later restores the user's prefix.
    if (sign != nullptr) AppendSign(st, sign, signLength);
    // Runs exactly once, inside the undo step, so the constructor's changes are undone together.
    make();
    RestoreAttributesAfterDimension(st);
    PutBack(st, kept);
    EndUndoStep(s.doc);
    // Resumes the snapping that an earlier step suspended before the position was asked for.
    RestoreSnapMode(s.doc);
    // Also resets the tool to its first step and shows the new dimension's text in the prompt.
    FinishDimensionStep(s.doc);
}

// Where a creation may wait for its text: the text step, or the dimension at once.
template <typename Make> void ThenText(ToolStep& s, SInt16 textStep, Make make) {
    // The lambda is dropped in this case. The text step's handler later rebuilds the creation from
    // TypedTexts, so make must not hold anything the text step cannot recompute.
    if (s.doc->settings->askDimensionText) {
        Next(s, textStep);
        return;
    }
    make(NoTexts());
}

bool AddCollectedPoint(ToolStep& s, ToolPoint p) {
    ToolStateRecord* t = s.t;
    // Once the bound is reached, further points are not added.
    if (t->dim.collectedPointCount >= kMostCollectedPoints) return false;
    if (t->dim.collectedPointCount >= t->dim.collectedPointCapacity) {
        // Capacity starts at 16 points and doubles (16, 32, 64, …), capped at the bound. Each
        // point takes two Float64.
        SInt32 capacity = t->dim.collectedPointCapacity < 16 ? 16 : t->dim.collectedPointCapacity * 2;
        if (capacity > kMostCollectedPoints) capacity = kMostCollectedPoints;
        auto* grown =
            static_cast<Float64*>(std::realloc(t->dim.collectedPoints, sizeof(Float64) * 2 * capacity));
        // On a failed realloc the old buffer, capacity and count stay as they were.
        if (grown == nullptr) return false;
        t->dim.collectedPoints = grown;
        t->dim.collectedPointCapacity = capacity;
    }
    t->dim.collectedPoints[2 * t->dim.collectedPointCount] = p.x;
    t->dim.collectedPoints[2 * t->dim.collectedPointCount + 1] = p.y;
    ++t->dim.collectedPointCount;
    return true;
}

// A step that collects points: a click or typed point adds one, an empty Return with enough points
// goes on to the next step with snapping suspended.
void Collect(ToolStep& s, SInt16 enough, SInt16 nextStep) {
    // Return with too few points is ignored and collecting goes on. Example: a chain needs two
    // points before Return moves on.
    if (s.typed == -1) {
        if (s.t->dim.collectedPointCount < enough) return;
        Next(s, nextStep);
        // The next step asks for a position, which is taken unsnapped until RestoreSnapMode.
        SuspendSnapMode(s.doc);
        return;
    }
    // Without a snapped cursor no point is added and the step waits.
    if (!SnapCursor(s.doc)) return;
    AddCollectedPoint(s, Cursor(s));
}

LineRecord* PickedLine(ToolStep& s) {
    // PickLine leaves what it found in the cursors record, which is read back here.
    if (!PickLine(s.doc, kPickFind, false, false, nullptr)) return nullptr;
    return s.d->cursors.lineCursor;
}

DimensionRecord* PickedDimension(ToolStep& s) {
    if (!PickDimension(s.doc, kPickFind, false)) return nullptr;
    return s.d->cursors.dimensionCursor;
}

DimensionRecord* KeptDimension(ToolStep& s) {
    // Set by the first step of tools 9 and 10 from a picked dimension. It is null when nothing has
    // been stored.
    return static_cast<DimensionRecord*>(s.t->pickedOther);
}

// Tools 0 and 1 (and 2's first two steps).

void FirstPoint(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    // Reference point 1 is the first measured point of the straight and aligned tools.
    SetRefPointFromCursor(s.doc, 1);
    Next(s, 1);
}

void SecondPoint(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 2);
    // When the values are refused, the step stays at the second point.
    if (!CheckToolValues(s.doc, false)) return;
    Next(s, 2);
    // The dimension line position is placed unsnapped. Create's RestoreSnapMode turns snapping
    // back on.
    SuspendSnapMode(s.doc);
}

void CreateStraight(ToolStep& s, const Texts& t) {
    // Points 1 and 2 are measured; point 4 is where the dimension line goes.
    ToolPoint a = RefPoint(s.doc, 1), b = RefPoint(s.doc, 2), pos = RefPoint(s.doc, 4);
    // Only tools 0 and 1 reach this through their rows: tool 0 is horizontal, tool 1 vertical.
    const bool horizontal = CurrentTool() == 0;
    // The measured axis decides whether anything is measured. Example: a horizontal dimension of
    // (0,0) and (0,7) is refused.
    Create(s, horizontal ? Spans(a, b, 1, 0) : Spans(a, b, 0, 1), nullptr, 0, [&] {
        if (horizontal)
            CreateHorizontalDimension(s.doc, a.x, a.y, b.x, b.y, pos.x, pos.y, t.text, t.tolerance, nullptr);
        else
            CreateVerticalDimension(s.doc, a.x, a.y, b.x, b.y, pos.x, pos.y, t.text, t.tolerance, nullptr);
    });
}

void StraightPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    ThenText(s, 3, [&](const Texts& t) { CreateStraight(s, t); });
}

void StraightText(ToolStep& s) {
    // Waits for Return (typed −1); other input in the text step is left to the field.
    if (s.typed != -1) return;
    CreateStraight(s, TypedTexts(s));
}

// Tool 2: aligned.

void AlignedSecondPoint(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 2);
    if (!CheckToolValues(s.doc, false)) return;
    ToolStateRecord* t = s.t;
    // Swaps the two stored points so the one with the smaller x comes first, the same order
    // ChainDirection gives its direction.
    if (t->refPoints[1].x < t->refPoints[0].x) std::swap(t->refPoints[0], t->refPoints[1]);
    Next(s, 2);
    SuspendSnapMode(s.doc);
}

void AlignedPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    // Snapping stays suspended, since the next step asks for a direction line or Return.
    Next(s, 3);
}

void CreateAligned(ToolStep& s, const Texts& t) {
    ToolPoint a = RefPoint(s.doc, 1), b = RefPoint(s.doc, 2), pos = RefPoint(s.doc, 4);
    Float64 dx = s.t->dim.directionX, dy = s.t->dim.directionY;
    // The unit direction is used only for the refusal test; the constructor gets the raw dx, dy.
    ToolPoint u = Direction(dx, dy, a, b);
    // Example: a=(0,0), b=(3,4) with a picked line along (1,0) measures 3. A picked line
    // perpendicular to a→b gives 0 and is refused.
    Create(s, Spans(a, b, u.x, u.y), nullptr, 0, [&] {
        CreateAlignedDimension(s.doc, a.x, a.y, b.x, b.y, dx, dy, pos.x, pos.y, t.text, t.tolerance, nullptr);
    });
}

void AlignedDirection(ToolStep& s) {
    // Any s.typed other than 0 takes the direction from point 1 to point 2. A click (0) takes it
    // from the line picked under the cursor.
    if (s.typed != 0) {
        ToolPoint a = RefPoint(s.doc, 1), b = RefPoint(s.doc, 2);
        s.t->dim.directionX = b.x - a.x, s.t->dim.directionY = b.y - a.y;
    } else {
        LineRecord* line = PickedLine(s);
        // A click that finds no line leaves the step waiting.
        if (line == nullptr) return;
        s.t->dim.directionX = line->x2 - line->x1, s.t->dim.directionY = line->y2 - line->y1;
    }
    ThenText(s, 4, [&](const Texts& t) { CreateAligned(s, t); });
}

void AlignedText(ToolStep& s) {
    if (s.typed != -1) return;
    CreateAligned(s, TypedTexts(s));
}

// Tool 3: chains.

void ChainPoint(ToolStep& s) {
    // At least two points are needed before Return leads to the position step.
    Collect(s, 2, 1);
}

void ShowChainLetter(ToolStep& s) {
    char letter = s.t->dim.chainLetter;
    // Any other stored letter, including the value before the first chain, is shown as H.
    if (letter != 'H' && letter != 'V' && letter != 'P') letter = 'H';
    CommandFieldSetChar(s.doc, UInt8(letter));
}

void ChainPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 1);
    // Snapping is restored here because the next step takes a typed letter, not an unsnapped
    // point.
    RestoreSnapMode(s.doc);
    Next(s, 2);
    ShowChainLetter(s);
}

void CreateChain(ToolStep& s, char letter) {
    ToolPoint pos = RefPoint(s.doc, 1);
    ToolStateRecord* t = s.t;
    // The stored direction is used for P. When it is zero or invalid, Direction falls back to (1,
    // 0) through the points (0,0) and (1,0).
    ToolPoint u = Direction(t->dim.directionX, t->dim.directionY, {0, 0}, {1, 0});
    if (letter == 'H') u = {1, 0};
    if (letter == 'V') u = {0, 1};
    // Example: points (0,0), (0,5), (0,9) with letter H all project to x = 0, so the chain is
    // refused.
    Create(s, PointsSpan(t->dim.collectedPoints, t->dim.collectedPointCount, u), nullptr, 0, [&] {
        CreateChainDimensions(s.doc, letter, t->dim.collectedPoints, t->dim.collectedPointCount, pos.x, pos.y,
                              t->dim.directionX, t->dim.directionY);
    });
}

void ChainLetter(ToolStep& s) {
    if (s.typed != -1) return;
    Str255 text;
    CommandFieldGetText(s.doc, text);
    // Case is ignored, so "v" counts as V.
    char letter = text[0] >= 1 ? char(std::toupper(text[1])) : 0;
    // Anything but one of the letters H, V, P, such as "HV" or an empty field, puts the shown
    // letter back and waits.
    if (text[0] != 1 || (letter != 'H' && letter != 'V' && letter != 'P')) {
        ShowChainLetter(s);
        return;
    }
    s.t->dim.chainLetter = letter;
    // P still needs a direction, which step 3 asks for.
    if (letter == 'P') {
        Next(s, 3);
        return;
    }
    CreateChain(s, letter);
}

void ChainDirection(ToolStep& s) {
    ToolStateRecord* t = s.t;
    if (s.typed != 0) {
        // The first two points, ordered by x as for an aligned dimension.
        const Float64* p = t->dim.collectedPoints;
        // Collect guaranteed at least two points, so p[0] to p[3] are filled.
        Float64 dx = p[2] - p[0], dy = p[3] - p[1];
        // Turning the vector keeps it pointing to +x. Example: (5,0) then (1,3) gives (−4,3),
        // stored as (4,−3).
        if (dx < 0) dx = -dx, dy = -dy;
        t->dim.directionX = dx, t->dim.directionY = dy;
    } else {
        LineRecord* line = PickedLine(s);
        if (line == nullptr) return;
        t->dim.directionX = line->x2 - line->x1, t->dim.directionY = line->y2 - line->y1;
    }
    CreateChain(s, 'P');
}

// Tool 4: baselines.

void BaseLine(ToolStep& s) {
    LineRecord* line = PickedLine(s);
    if (line == nullptr) return;
    // Tools 4 and 5 both start here, so the picked line serves as base line or as the line
    // measured to.
    s.t->firstLine = line;
    // Points from an earlier run are dropped; the buffer itself is kept for reuse.
    s.t->dim.collectedPointCount = 0;
    Next(s, 1);
}

void BaselinePoint(ToolStep& s) {
    // Two points are needed before Return goes on to the position step.
    Collect(s, 2, 2);
}

void BaselinePosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    RestoreSnapMode(s.doc);
    // The position comes straight from the cursor and is not stored as a reference point.
    ToolPoint pos = Cursor(s);
    ToolStateRecord* t = s.t;
    // Measures along the base line: at least one point must lie away from its start in that
    // direction.
    Create(s, PointsOffLine(t->firstLine, t->dim.collectedPoints, t->dim.collectedPointCount, false), nullptr,
           0, [&] {
               CreateBaselineDimensions(s.doc, t->firstLine, t->dim.collectedPoints,
                                        t->dim.collectedPointCount, pos.x, pos.y);
           });
}

// Tool 5: points to a line.

void PointLinePoint(ToolStep& s) {
    // One point is enough for a distance to the line.
    Collect(s, 1, 2);
}

void PointLinePosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 1);
    RestoreSnapMode(s.doc);
    ToolStateRecord* t = s.t;
    // Measures across the line: at least one point must lie off it.
    Create(s, PointsOffLine(t->firstLine, t->dim.collectedPoints, t->dim.collectedPointCount, true), nullptr,
           0, [&] {
               CreatePointLineDimensions(s.doc, t->firstLine, t->dim.collectedPoints,
                                         t->dim.collectedPointCount);
           });
}

// Tool 6: diameter, of a picked circle or between two points.

void DiameterStart(ToolStep& s) {
    // A circle is taken only on a click with snapping off (snapMode 0). Otherwise the snapped
    // point becomes the first point.
    if (s.typed == 0 && s.doc->settings->snapMode == 0 && PickArc(s.doc, kPickFind, false, false, nullptr)) {
        ArcRecord* circle = s.d->cursors.arcCursor;
        s.t->firstArc = circle;
        // A picked circle skips the second-point step.
        Next(s, 2);
        SuspendSnapMode(s.doc);
        return;
    }
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    // Cleared so CreateDiameter takes the two-point branch.
    s.t->firstArc = nullptr;
    Next(s, 1);
}

void DiameterSecondPoint(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 5);
    Next(s, 2);
    SuspendSnapMode(s.doc);
}

void CreateDiameter(ToolStep& s, const Texts& t) {
    const ArcRecord* circle = s.t->firstArc;
    ToolPoint a = RefPoint(s.doc, 4), b = RefPoint(s.doc, 5), pos = RefPoint(s.doc, 1);
    Float64 ddx = b.x - a.x, ddy = b.y - a.y;
    // Choice of test. A circle needs a nonzero radius. Nearly equal y means horizontal and needs
    // an x span. Otherwise an x difference of at least 1e-10 means aligned and always measures.
    // What remains is vertical and needs a y span. Examples: (0,0)-(10,0) horizontal, (0,0)-(3,4)
    // aligned, (0,0)-(0,6) vertical.
    bool measures = circle != nullptr         ? circle->radius != 0
                    : std::fabs(ddy) < 1e-10  ? Spans(a, b, 1, 0)
                    : std::fabs(ddx) >= 1e-10 ? true
                                              : Spans(a, b, 0, 1);
    Create(s, measures, kDiameterSign, sizeof kDiameterSign, [&] {
        if (circle != nullptr) {
            CreateDiameterDimension(s.doc, circle, pos.x, pos.y, t.text, t.tolerance, nullptr);
            return;
        }
        Float64 dx = b.x - a.x, dy = b.y - a.y;
        // The same thresholds as the measures test pick the constructor, so the test and the
        // dimension always agree.
        if (std::fabs(dy) < 1e-10)
            CreateHorizontalDimension(s.doc, a.x, a.y, b.x, b.y, pos.x, pos.y, t.text, t.tolerance, nullptr);
        else if (std::fabs(dx) >= 1e-10)
            CreateAlignedDimension(s.doc, a.x, a.y, b.x, b.y, dx, dy, pos.x, pos.y, t.text, t.tolerance,
                                   nullptr);
        else
            CreateVerticalDimension(s.doc, a.x, a.y, b.x, b.y, pos.x, pos.y, t.text, t.tolerance, nullptr);
    });
}

// A circle dimension cannot sit on the centre.
bool OnCentre(ToolStep& s, const ArcRecord* circle, ToolPoint p) {
    // Compared exactly, so a position off the centre by any amount is accepted.
    if (circle == nullptr || p.x != circle->cx || p.y != circle->cy) return false;
    ShowErrorStr128(kPositionAtCentreMessage);
    // Ends the tool without a dimension and without an undo step.
    Finish(s);
    return true;
}

void DiameterPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    // For diameters, point 1 is the dimension position, since points 4 and 5 hold the measured
    // points.
    SetRefPointFromCursor(s.doc, 1);
    if (OnCentre(s, s.t->firstArc, Cursor(s))) return;
    ThenText(s, 3, [&](const Texts& t) { CreateDiameter(s, t); });
}

void DiameterText(ToolStep& s) {
    if (s.typed != -1) return;
    CreateDiameter(s, TypedTexts(s));
}

// Tool 7: radius.

void RadiusCircle(ToolStep& s) {
    if (!PickArc(s.doc, kPickFind, false, false, nullptr)) return;
    // Only a pick moves on; a click beside any arc leaves the step waiting.
    s.t->firstArc = s.d->cursors.arcCursor;
    Next(s, 1);
    SuspendSnapMode(s.doc);
}

void CreateRadius(ToolStep& s, const Texts& t) {
    const ArcRecord* circle = s.t->firstArc;
    ToolPoint pos = RefPoint(s.doc, 4);
    // A missing circle or a zero radius refuses the creation.
    Create(s, circle != nullptr && circle->radius != 0, kRadiusSign, sizeof kRadiusSign,
           [&] { CreateRadiusDimension(s.doc, circle, pos.x, pos.y, t.text, t.tolerance, nullptr); });
}

void RadiusPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    if (OnCentre(s, s.t->firstArc, Cursor(s))) return;
    ThenText(s, 2, [&](const Texts& t) { CreateRadius(s, t); });
}

void RadiusText(ToolStep& s) {
    if (s.typed != -1) return;
    CreateRadius(s, TypedTexts(s));
}

// Tool 8: the angle between two lines.

// The line under the click and the foot of the perpendicular from the click onto it.
LineRecord* LineWithFoot(ToolStep& s, Float64* foot) {
    LineRecord* line = PickedLine(s);
    if (line == nullptr) return nullptr;
    double fx, fy;
    ToolPoint c = Cursor(s);
    // When PerpendicularFoot fails, the click point itself serves as the foot.
    if (!PerpendicularFoot(line->x1, line->y1, line->x2, line->y2, c.x, c.y, fx, fy)) fx = c.x, fy = c.y;
    foot[0] = fx, foot[1] = fy;
    return line;
}

void AngleFirstLine(ToolStep& s) {
    // The first line's foot goes into angleFeet[0] and [1]; the second line's into [2] and [3].
    LineRecord* line = LineWithFoot(s, s.t->dim.angleFeet);
    if (line == nullptr) return;
    Next(s, 1);
    s.t->firstLine = line;
}

void AngleSecondLine(ToolStep& s) {
    LineRecord* first = s.t->firstLine;
    LineRecord* line = LineWithFoot(s, s.t->dim.angleFeet + 2);
    if (line == nullptr) return;
    // Parallel lines make no angle: another second line is asked for.
    Float64 cross =
        (first->x2 - first->x1) * (line->y2 - line->y1) - (first->y2 - first->y1) * (line->x2 - line->x1);
    // The negated test also catches a NaN product. The step stays at the second line.
    if (!(std::fabs(cross) > 0)) {
        ShowErrorStr128(kParallelLinesMessage);
        return;
    }
    if (!CheckToolValues(s.doc, false)) return;
    Next(s, 2);
    s.t->firstLine = first;
    s.t->secondLine = line;
    SuspendSnapMode(s.doc);
}

void AnglePosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 4);
    // Snapping stays suspended for the text position.
    Next(s, 3);
}

// The sector and the side of the arc where point 4 lies; the text, and with it the arc, through
// point 5.
void CreateAngle(ToolStep& s, const Texts& t) {
    ToolStateRecord* st = s.t;
    ToolPoint arc = RefPoint(s.doc, 4), text = RefPoint(s.doc, 5);
    // Passed as measuring because AngleSecondLine already refused parallel lines.
    Create(s, true, nullptr, 0, [&] {
        DimensionRecord* d = CreateLineAngleDimension(s.doc, st->firstLine, st->secondLine, st->dim.angleFeet,
                                                      arc.x, arc.y, t.text, t.tolerance, nullptr);
        // The dimension line is moved only when the text point differs from the arc point, so both
        // clicks on one spot keep the constructor's placement.
        if (d != nullptr && (text.x != arc.x || text.y != arc.y)) MoveDimensionLine(s.doc, d, text.x, text.y);
    });
}

void AngleTextPosition(ToolStep& s) {
    if (!SnapCursor(s.doc)) return;
    SetRefPointFromCursor(s.doc, 5);
    ThenText(s, 4, [&](const Texts& t) { CreateAngle(s, t); });
}

void AngleText(ToolStep& s) {
    if (s.typed != -1) return;
    CreateAngle(s, TypedTexts(s));
}

// Tool 9: a new text.

void PickDimensionForText(ToolStep& s) {
    DimensionRecord* dimension = PickedDimension(s);
    if (dimension == nullptr) return;
    Next(s, 1);
    s.t->pickedOther = dimension;
    Str255 shown, tolerance;
    // Builds "text,tolerance" in the same form TypedTexts splits, so Return with the field
    // unchanged gives back the same two strings.
    AssignStr255(shown, dimension->text);
    AppendChar(shown, sizeof(Str255), ',');
    ShownDimensionTolerance(dimension->upperTolerance, tolerance);
    AppendPStr(shown, sizeof(Str255), tolerance);
    // Put in as UTF-8 and selected, so typing replaces it whole.
    CommandFieldPutUTF8(s.doc, shown);
}

void NewDimensionText(ToolStep& s) {
    DimensionRecord* dimension = KeptDimension(s);
    if (dimension == nullptr || s.typed != -1) return;
    Texts t = TypedTexts(s);
    Str255 tolerance;
    ShownDimensionTolerance(dimension->upperTolerance, tolerance);
    // Only a change opens an undo step. An unchanged Return just ends the tool, leaving Undo and
    // Redo as they were.
    if (!EqualPStr(t.text, dimension->text) || !EqualPStr(t.tolerance, tolerance)) {
        BeginUndoStep(s.doc);
        ChangeDimensionText(s.doc, dimension, t.text, t.tolerance);
        EndUndoStep(s.doc);
    }
    FinishDimensionStep(s.doc);
}

// Tool 10: the dimension line moved.

void PickDimensionToMove(ToolStep& s) {
    DimensionRecord* dimension = PickedDimension(s);
    if (dimension == nullptr) return;
    Next(s, 1);
    s.t->pickedOther = dimension;
    // The new line position is taken unsnapped; it is restored after the move.
    SuspendSnapMode(s.doc);
}

void NewDimensionLine(ToolStep& s) {
    DimensionRecord* dimension = KeptDimension(s);
    if (dimension == nullptr || !SnapCursor(s.doc)) return;
    ToolPoint p = Cursor(s);
    BeginUndoStep(s.doc);
    MoveDimensionLine(s.doc, dimension, p.x, p.y);
    EndUndoStep(s.doc);
    RestoreSnapMode(s.doc);
    // Ends with Finish, so the prompt does not show a last dimension text here.
    Finish(s);
}

// Tool 11: the dimension re-styled through the dimension settings.

void PickDimensionToRestyle(ToolStep& s) {
    DimensionRecord* dimension = PickedDimension(s);
    if (dimension == nullptr) return;
    // The restyling happens entirely in the dialog hook. The tool then returns to step 0 and the
    // whole window is redrawn.
    gDialogHooks.editDimensionSettings(s.doc, dimension);
    ResetToolState(s.doc, 0);
    InvalidateDocWindow(s.doc);
}

// Row base of group 4: tool n runs row kDimensionRow + n.
constexpr SInt16 kDimensionRow = 4 * kToolsPerGroup;
// The two straight tools ask the same steps; the aligned one starts as they do.
constexpr SharedStep kFirstPointStep{0, "first point", StepInput::point, FirstPoint};
constexpr SharedStep kSecondPointStep{1, "second point", StepInput::point, SecondPoint};
constexpr SharedStep kStraightPositionStep{2, "dimension line position", StepInput::point, StraightPosition};
constexpr SharedStep kStraightTextStep{3, "dimension text", StepInput::text, StraightText};
// Each entry holds tool row, step number, prompt, input kind and handler. Step numbers given to
// Next must have an entry in the same row.
const ToolStepRow kRows[] = {
    SharedRow(kDimensionRow + 0, kFirstPointStep),
    SharedRow(kDimensionRow + 0, kSecondPointStep),
    SharedRow(kDimensionRow + 0, kStraightPositionStep),
    SharedRow(kDimensionRow + 0, kStraightTextStep),
    SharedRow(kDimensionRow + 1, kFirstPointStep),
    SharedRow(kDimensionRow + 1, kSecondPointStep),
    SharedRow(kDimensionRow + 1, kStraightPositionStep),
    SharedRow(kDimensionRow + 1, kStraightTextStep),
    SharedRow(kDimensionRow + 2, kFirstPointStep),
    {kDimensionRow + 2, 1, "second point", StepInput::point, AlignedSecondPoint},
    {kDimensionRow + 2, 2, "dimension line position", StepInput::point, AlignedPosition},
    {kDimensionRow + 2, 3, "direction line, or Return", StepInput::values, AlignedDirection},
    {kDimensionRow + 2, 4, "dimension text", StepInput::text, AlignedText},
    {kDimensionRow + 3, 0, "next point, or Return", StepInput::point, ChainPoint},
    {kDimensionRow + 3, 1, "dimension line position", StepInput::point, ChainPosition},
    {kDimensionRow + 3, 2, "direction letter", StepInput::text, ChainLetter},
    {kDimensionRow + 3, 3, "direction line, or Return", StepInput::values, ChainDirection},
    {kDimensionRow + 4, 0, "base line", StepInput::pick, BaseLine},
    {kDimensionRow + 4, 1, "next point, or Return", StepInput::point, BaselinePoint},
    {kDimensionRow + 4, 2, "first dimension line position", StepInput::point, BaselinePosition},
    {kDimensionRow + 5, 0, "line", StepInput::pick, BaseLine},
    {kDimensionRow + 5, 1, "next point, or Return", StepInput::point, PointLinePoint},
    {kDimensionRow + 5, 2, "dimension position", StepInput::point, PointLinePosition},
    {kDimensionRow + 6, 0, "circle or first point", StepInput::point, DiameterStart},
    {kDimensionRow + 6, 1, "second point", StepInput::point, DiameterSecondPoint},
    {kDimensionRow + 6, 2, "dimension position", StepInput::point, DiameterPosition},
    {kDimensionRow + 6, 3, "dimension text", StepInput::text, DiameterText},
    {kDimensionRow + 7, 0, "circle", StepInput::pick, RadiusCircle},
    {kDimensionRow + 7, 1, "dimension position", StepInput::point, RadiusPosition},
    {kDimensionRow + 7, 2, "dimension text", StepInput::text, RadiusText},
    {kDimensionRow + 8, 0, "first line", StepInput::pick, AngleFirstLine},
    {kDimensionRow + 8, 1, "second line", StepInput::pick, AngleSecondLine},
    {kDimensionRow + 8, 2, "arc position", StepInput::point, AnglePosition},
    {kDimensionRow + 8, 3, "text position", StepInput::point, AngleTextPosition},
    {kDimensionRow + 8, 4, "dimension text", StepInput::text, AngleText},
    {kDimensionRow + 9, 0, "dimension", StepInput::pick, PickDimensionForText},
    {kDimensionRow + 9, 1, "new text", StepInput::text, NewDimensionText},
    {kDimensionRow + 10, 0, "dimension", StepInput::pick, PickDimensionToMove},
    {kDimensionRow + 10, 1, "new dimension line position", StepInput::point, NewDimensionLine},
    {kDimensionRow + 11, 0, "dimension", StepInput::pick, PickDimensionToRestyle},
};

} // namespace

constinit const ToolStepTable kDimensionToolSteps{kRows};

void ToolGroup4Click(DocWindowRecord* doc) {
    // The current tool picks the row; RunToolStep then finds the step in it.
    RunToolStep(doc, kDimensionToolSteps, SInt16(kDimensionRow + CurrentTool()));
}

void FinishDimensionStep(DocWindowRecord* doc) {
    // Resets first, so the prompt appended below is the one the field holds after the reset.
    ResetToolState(doc, 0);
    DimensionRecord* last = nullptr;
    LastDimension(doc, &last);
    CommandFieldRecord* f = CommandFieldOf(doc);
    // Nothing is added when there is no last dimension, when it is the list's head record, when
    // its text is empty, or when the window has no field.
    if (last == nullptr || last == doc->dimensionHead || last->text[0] == 0 || f == nullptr) return;
    Str255 prompt, part, shown;
    // Builds lead string, text, tail string and then the current prompt.
    GetAppString(kLastTextLead, prompt);
    // The dimension keeps its text in UTF-8; the prompt is in the system encoding.
    UTF8ToPStr(std::string_view(reinterpret_cast<const char*>(last->text + 1), last->text[0]), shown, 255);
    AppendPStr(prompt, sizeof(Str255), shown);
    GetAppString(kLastTextTail, part);
    AppendPStr(prompt, sizeof(Str255), part);
    AppendPStr(prompt, sizeof(Str255), f->prompt); // as far as it fits
    // Replaces the field's prompt with the combined one; UpdateStatusArea then shows it.
    AssignStr255(f->prompt, prompt);
    UpdateStatusArea(doc, true);
}
