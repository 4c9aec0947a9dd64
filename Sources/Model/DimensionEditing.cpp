/*
 * Makes dimensions in batches and edits existing ones. Chains, baselines and point-to-line runs
 * come from arrays of points. Text, position and number-style changes never alter a dimension in
 * place: each copies the record into a model, adjusts it, builds a new dimension with
 * BuildDimension, and only when that succeeds invalidates and removes the old one. SplitValueText
 * lets a rebuild keep the old wording, by splitting the text around the number the dimension now
 * writes, or by keeping the whole text as an override.
 */
#include "Model/DimensionEditing.h"

#include "Model/Dimensions.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/UndoJournal.h"
#include "Other/MathPrimitives.h"
#include "Other/Alerts.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct XY {
    Float64 x, y;
};

// A pair with either coordinate non-finite is dropped; a count of zero or less gives an empty
// list.
std::vector<XY> PointsOf(const Float64* points, SInt16 count) {
    std::vector<XY> out;
    if (points == nullptr) return out;
    for (SInt16 i = 0; i < count; ++i)
        if (std::isfinite(points[2 * i]) && std::isfinite(points[2 * i + 1]))
            out.push_back({points[2 * i], points[2 * i + 1]});
    return out;
}

// For a zero, NaN or infinite length, false is returned and the vector is left unchanged.
bool Unit(Float64* dx, Float64* dy) {
    Float64 n = std::hypot(*dx, *dy);
    if (!(n > 0) || !std::isfinite(n)) return false;
    *dx /= n, *dy /= n;
    return true;
}

// Folds a direction into [0, 90] or (270, 360): 120 becomes 300, 270 becomes 90, and 271 stays.
Float64 Fold(Float64 a) {
    a = NormalizeAngle(a);
    if (a > 90 && a <= 270) a = NormalizeAngle(a - 180);
    return a;
}

// The text point the aligned creator gives for a dimension line through the position.
void AlignedTextPoint(const DocWindowRecord* doc, Float64 x1, Float64 y1, Float64 x2, Float64 y2, Float64 ux,
                      Float64 uy, Float64 posX, Float64 posY, Float64* tx, Float64* ty) {
    Float64 a = Fold(DirectionDegrees(0, 0, ux, uy)) * kDegreesToRadians;
    Float64 c = std::cos(a), s = std::sin(a);
    // The midpoint's offset from the position, along the folded direction. With direction (1,0),
    // midpoint x 5 and position (2,7), along is 3, so the text point is (5, 7 + offset).
    Float64 along = ((x1 + x2) / 2 - posX) * c + ((y1 + y2) / 2 - posY) * s;
    Float64 lo = doc->settings->dimLineOffset;
    *tx = posX + along * c - s * lo;
    *ty = posY + along * s + c * lo;
}

// One linear dimension between the points along the unit direction: horizontal and vertical
// directions make those kinds.
DimensionRecord* Linear(DocWindowRecord* doc, XY a, XY b, Float64 ux, Float64 uy, Float64 posX,
                        Float64 posY) {
    // A near-zero component selects the horizontal or vertical creator; any other direction makes
    // an aligned dimension.
    if (std::fabs(uy) < 1e-10)
        return CreateHorizontalDimension(doc, a.x, a.y, b.x, b.y, posX, posY, nullptr, nullptr, nullptr);
    if (std::fabs(ux) < 1e-10)
        return CreateVerticalDimension(doc, a.x, a.y, b.x, b.y, posX, posY, nullptr, nullptr, nullptr);
    return CreateAlignedDimension(doc, a.x, a.y, b.x, b.y, ux, uy, posX, posY, nullptr, nullptr, nullptr);
}

// What rebuilds the same text: the typed text, or the parts round the measured number.
void SplitValueText(DocWindowRecord* doc, const DimensionRecord* m, Str255 override, Str255 prefix,
                    Str255 suffix) {
    override[0] = prefix[0] = suffix[0] = 0;
    if (m->flags & kDimTextOverride) {
        AssignStr255(override, m->text);
        return;
    }
    Str255 number;
    FormatDimensionOwnNumber(doc, m, number);
    SInt16 at = 0;
    // The bound keeps each match inside the text; at ends on the last match. For "L=12.50mm" with
    // number "12.50", at is 3, the prefix is "L=" and the suffix is "mm".
    if (number[0] > 0)
        for (SInt16 i = 1; i + number[0] - 1 <= m->text[0]; ++i)
            if (std::equal(number + 1, number + 1 + number[0], m->text + i)) at = i;
    // When the number is not found, the whole text becomes the override and stays fixed.
    if (at == 0) {
        AssignStr255(override, m->text);
        return;
    }
    CopySubStr(prefix, m->text, 1, at - 1);
    CopySubStr(suffix, m->text, at + number[0], m->text[0] - (at + number[0]) + 1);
}

} // namespace

Boolean FindDimensionByKey(DocWindowRecord* doc, SInt16 key) {
    if (doc == nullptr || doc->dimensionHead == nullptr) return false;
    // The head is a sentinel and is skipped; the first dimension whose group equals the key
    // becomes the cursor.
    for (DimensionRecord* d = doc->dimensionHead->next; d != nullptr; d = d->next)
        if (d->group == key) {
            doc->drawing->cursors.dimensionCursor = d;
            return true;
        }
    return false;
}

SInt16 CreateChainDimensions(DocWindowRecord* doc, char letter, const Float64* points, SInt16 count,
                             Float64 posX, Float64 posY, Float64 dx, Float64 dy) {
    Float64 ux = 1, uy = 0;
    // 'V' means vertical and 'P' the given direction, which falls back to horizontal when it has
    // no length; any other letter means horizontal.
    if (letter == 'V') ux = 0, uy = 1;
    if (letter == 'P') {
        ux = dx, uy = dy;
        if (!Unit(&ux, &uy)) ux = 1, uy = 0;
    }
    std::vector<XY> p = PointsOf(points, count);
    auto along = [&](const XY& q) { return q.x * ux + q.y * uy; };
    // Stable, so points with equal projections keep their input order.
    std::stable_sort(p.begin(), p.end(), [&](const XY& a, const XY& b) { return along(a) < along(b); });
    SInt16 made = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        // Points with the same projection are skipped. Points at x 0, 4, 4 and 10 on a horizontal
        // chain give two dimensions.
        if (!(along(p[i]) - along(p[i - 1]) > 0)) continue;
        if (Linear(doc, p[i - 1], p[i], ux, uy, posX, posY) != nullptr) ++made;
    }
    if (made == 0) ShowErrorStr128(kZeroDimensionMessage);
    return made;
}

SInt16 CreateBaselineDimensions(DocWindowRecord* doc, const LineRecord* base, const Float64* points,
                                SInt16 count, Float64 posX, Float64 posY) {
    if (base == nullptr) return 0;
    Float64 ux = base->x2 - base->x1, uy = base->y2 - base->y1;
    if (!Unit(&ux, &uy)) ux = 1, uy = 0;
    const XY start{base->x1, base->y1};
    // Distance from the base start along the line, absolute, so points on either side of the start
    // are ordered by distance.
    auto along = [&](const XY& q) { return std::fabs((q.x - start.x) * ux + (q.y - start.y) * uy); };
    std::vector<XY> p = PointsOf(points, count);
    std::stable_sort(p.begin(), p.end(), [&](const XY& a, const XY& b) { return along(a) < along(b); });
    // Stacked away from the base line, on the side of the position.
    Float64 nx = -uy, ny = ux;
    // The normal is flipped to point toward the position's side of the base line.
    if ((posX - start.x) * nx + (posY - start.y) * ny < 0) nx = -nx, ny = -ny;
    Float64 spacing = doc->settings->dimStackSpacing;
    // A spacing that is not positive and finite falls back to twice the dimension text height.
    if (!(spacing > 0) || !std::isfinite(spacing)) spacing = 2 * DimTextHeight(doc->settings);
    SInt16 made = 0;
    for (const XY& q : p) {
        // A point at the base start measures nothing and is skipped.
        if (!(along(q) > 0)) continue;
        // Only dimensions actually made push the next one outward: with a spacing of 5, the third
        // one made sits 10 beyond the position.
        if (Linear(doc, start, q, ux, uy, posX + made * spacing * nx, posY + made * spacing * ny) != nullptr)
            ++made;
    }
    if (made == 0) ShowErrorStr128(kZeroDimensionMessage);
    return made;
}

SInt16 CreatePointLineDimensions(DocWindowRecord* doc, const LineRecord* line, const Float64* points,
                                 SInt16 count) {
    // Unlike the chain and baseline makers, this one shows no alert when nothing is made.
    SInt16 made = 0;
    for (const XY& q : PointsOf(points, count))
        if (CreatePointLineDimension(doc, line, q.x, q.y, nullptr, nullptr, nullptr) != nullptr) ++made;
    return made;
}

DimensionRecord* ChangeDimensionText(DocWindowRecord* doc, DimensionRecord* dimension, ConstStr255Param text,
                                     ConstStr255Param upperTolerance) {
    if (doc == nullptr || dimension == nullptr) return nullptr;
    DimensionRecord model = *dimension;
    Str255 none = {0};
    AssignStr255(model.upperTolerance, upperTolerance != nullptr ? upperTolerance : none);
    // The override flag is cleared so that the texts passed to BuildDimension decide it.
    model.flags &= UInt16(~kDimTextOverride);
    Float64 tx, ty;
    // Taken from the old dimension, so the rebuilt text stays where it was.
    DimensionTextPoint(doc->settings, dimension, &tx, &ty);
    // The text left as it was keeps what it was made with (a circle's sign after the prefix).
    Str255 override, prefix, suffix;
    // Unchanged text is split to keep its parts; new text becomes the override, with the drawing's
    // current prefix and suffix.
    if (text != nullptr && EqualPStr(text, dimension->text)) {
        SplitValueText(doc, dimension, override, prefix, suffix);
    } else {
        AssignStr255(override, text != nullptr ? text : none);
        AssignStr255(prefix, doc->settings->dimPrefix);
        AssignStr255(suffix, doc->settings->dimSuffix);
    }
    DimensionRecord* made = BuildDimension(doc, &model, tx, ty, override, prefix, suffix);
    // The old dimension is removed only after the new one is built; a failed build leaves it
    // untouched.
    if (made != nullptr) {
        InvalidateDimensionElement(dimension, doc);
        RemoveDimension(doc, dimension);
        RedrawDimension(made, doc);
    }
    return made;
}

DimensionRecord* MoveDimensionLine(DocWindowRecord* doc, DimensionRecord* dimension, Float64 x, Float64 y) {
    if (doc == nullptr || dimension == nullptr || !std::isfinite(x) || !std::isfinite(y)) return nullptr;
    DimensionRecord m = *dimension;
    Float64 lo = doc->settings->dimLineOffset, tx = x, ty = y;
    switch (m.kind) {
    case kDimHorizontal:
        // Horizontal text is centred between the measured x values, one line offset above the new
        // y; vertical text mirrors this.
        tx = (m.x1 + m.x2) / 2, ty = y + lo;
        break;
    case kDimVertical:
        tx = x - lo, ty = (m.y1 + m.y2) / 2;
        break;
    case kDimAligned:
        AlignedTextPoint(doc, m.x1, m.y1, m.x2, m.y2, m.auxX, m.auxY, x, y, &tx, &ty);
        break;
    case kDimDiameter:
    case kDimRadius: {
        // The measured points turn round the centre toward the new position.
        Float64 dist = PointDistance(m.auxX, m.auxY, x, y);
        // A position on the centre gives no direction, so the edit is refused with an alert.
        if (!(dist > 0)) {
            ShowErrorStr128(kPositionAtCentreMessage);
            return nullptr;
        }
        Float64 ux = (x - m.auxX) / dist, uy = (y - m.auxY) / dist, r = m.auxValue;
        if (m.kind == kDimDiameter) {
            // For example, centre (0,0), r = 5 and position (0,10) give the diameter points (0,−5)
            // and (0,5).
            m.x1 = m.auxX - r * ux, m.y1 = m.auxY - r * uy, m.x2 = m.auxX + r * ux, m.y2 = m.auxY + r * uy;
        } else {
            m.x1 = m.auxX + r * ux, m.y1 = m.auxY + r * uy;
            Float64 a = NormalizeAngle(std::atan2(uy, ux) * kRadiansToDegrees);
            // Folding keeps radius text upright; the text is set off perpendicular by the line
            // offset. Diameter text stays at the position as given.
            if (a > 90 && a < 270) a -= 180;
            tx = x - std::sin(a * kDegreesToRadians) * lo, ty = y + std::cos(a * kDegreesToRadians) * lo;
        }
        break;
    }
    // Other kinds put the text point at the position as given.
    default:
        break;
    }
    Str255 override, prefix, suffix;
    SplitValueText(doc, dimension, override, prefix, suffix);
    DimensionRecord* made = BuildDimension(doc, &m, tx, ty, override, prefix, suffix);
    if (made != nullptr) {
        InvalidateDimensionElement(dimension, doc);
        RemoveDimension(doc, dimension);
        RedrawDimension(made, doc);
    }
    return made;
}

namespace {

// A measuring dimension whose number is written otherwise than the drawing now writes it: other
// decimals, the other of decimal and feet and inches, or another inch fraction. Angles are decimal.
bool Restylable(const DimensionRecord* d, SInt16 decimals, DocSettings* s) {
    // A typed-over text is never restyled.
    if (d->flags & kDimTextOverride) return false;
    const UInt16 penFlags = UInt16(d->penBlock.penFlags);
    const bool feetInches = (penFlags & kDimPenFeetInches) != 0,
               drawingFeetInches = DimFeetInchFormat(s) == 1;
    // Angles and all-decimal dimensions compare only their decimals; a switch between decimal and
    // feet-and-inches always counts, and two feet-and-inch styles compare their effective
    // fractions.
    if (d->kind == kDimAngle || (!feetInches && !drawingFeetInches)) return d->decimals != decimals;
    if (feetInches != drawingFeetInches) return true;
    return EffectiveInchFraction(DimPenFraction(SInt16(penFlags))) !=
           EffectiveInchFraction(DimFractionSetting(s));
}

} // namespace

SInt32 CountDimensionsToRestyle(DocWindowRecord* doc, SInt16 decimals) {
    SInt32 n = 0;
    if (doc == nullptr || doc->dimensionHead == nullptr) return 0;
    for (const DimensionRecord* d = doc->dimensionHead->next; d != nullptr; d = d->next)
        n += Restylable(d, decimals, doc->settings) ? 1 : 0;
    return n;
}

SInt32 RestyleDimensionDecimals(DocWindowRecord* doc, SInt16 decimals) {
    // Returning early avoids opening an empty undo step.
    if (CountDimensionsToRestyle(doc, decimals) == 0) return 0;
    // Each new dimension goes to the end of the list: the ones to do are taken first.
    std::vector<DimensionRecord*> todo;
    for (DimensionRecord* d = doc->dimensionHead->next; d != nullptr; d = d->next)
        if (Restylable(d, decimals, doc->settings)) todo.push_back(d);
    SInt32 made = 0;
    BeginUndoStep(doc);
    for (DimensionRecord* d : todo) {
        Str255 override, prefix, suffix;
        SplitValueText(doc, d, override, prefix, suffix);
        // A dimension whose number is no longer found in its text is left as it is.
        if (override[0] != 0) continue; // its number is no longer in its text: the text stays
        DimensionRecord model = *d;
        model.decimals = decimals;
        Float64 tx, ty;
        DimensionTextPoint(doc->settings, d, &tx, &ty);
        const Str255 none = {0};
        // With an empty override, the text is rebuilt from the new number between the kept prefix
        // and suffix. A failed build leaves the old dimension.
        if (BuildDimension(doc, &model, tx, ty, none, prefix, suffix) == nullptr) continue;
        InvalidateDimensionElement(d, doc);
        RemoveDimension(doc, d);
        ++made;
    }
    // All the restyles form one undo step.
    EndUndoStep(doc);
    return made;
}
