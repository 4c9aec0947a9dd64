// Re-styling one dimension through the dimension settings dialog.
#include "Dialogs/DimensionRestyle.h"

#include "Dialogs/DocumentSettingsDialogs.h"
#include "Model/Dimensions.h"
#include "Model/DocSettings.h"
#include "Model/DocumentRecords.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/UndoJournal.h"
#include "Other/ZEZUdivari.h"
#include "Tools/ToolState.h"
#include "View/WorldPrimitives.h"

#include <algorithm>

namespace {

bool IsDigit(UInt8 c) {
    return c >= '0' && c <= '9';
}

} // namespace

Boolean SplitAroundValue(ConstStr255Param text, ConstStr255Param value, StringPtr prefix, StringPtr suffix) {
    prefix[0] = suffix[0] = 0;
    if (value[0] == 0 || value[0] > text[0]) return false;
    const UInt8* end = text + 1 + text[0];
    const UInt8* at = std::search(text + 1, end, value + 1, value + 1 + value[0]);
    if (at == end) return false;
    SInt16 before = SInt16(at - (text + 1));
    const UInt8* rest = at + value[0];
    if (rest < end && *rest == '.') ++rest;
    while (rest < end && IsDigit(*rest))
        ++rest;
    prefix[0] = UInt8(before);
    std::copy(text + 1, at, prefix + 1);
    suffix[0] = UInt8(end - rest);
    std::copy(rest, end, suffix + 1);
    return true;
}

namespace {

// The dimension's own number style loaded into the settings (the dialog shows it, the rebuild
// formats with it); returns the fraction and the feet-and-inches choice it loaded.
void LoadDimensionStyle(DocSettings* s, const DimensionRecord* dimension, UInt16* fraction,
                        UInt16* feetInches) {
    s->dimFlags = dimension->flags;
    s->dimDecimals = dimension->decimals;
    UInt16 penFlags = UInt16(dimension->penBlock.penFlags);
    *fraction = DimPenFraction(SInt16(penFlags));
    *feetInches = (penFlags & kDimPenFeetInches) ? 1 : 0;
    DimFractionSetting(s) = *fraction;
    DimFeetInchFormat(s) = *feetInches;
}

// The words found around the value text go around the drawing's own prefix and suffix, which the
// value text holds and the rebuild writes only as it is given them.
void AddDrawingWords(const DocSettings* s, StringPtr prefix, StringPtr suffix) {
    AppendPStr(prefix, sizeof(Str255), s->dimPrefix);
    Str255 after;
    CopyPStr(after, sizeof after, s->dimSuffix);
    AppendPStr(after, sizeof after, suffix);
    CopyPStr(suffix, sizeof(Str255), after);
}

// The new dimension from the model, then the old one removed, in one undo step.
DimensionRecord* ReplaceDimension(DocWindowRecord* doc, DimensionRecord* dimension,
                                  const DimensionRecord& model, Float64 tx, Float64 ty,
                                  ConstStr255Param override, ConstStr255Param prefix,
                                  ConstStr255Param suffix) {
    InvalidateDimensionElement(dimension, doc);
    BeginUndoStep(doc);
    DimensionRecord* made = BuildDimension(doc, &model, tx, ty, override, prefix, suffix);
    if (made != nullptr) RemoveDimension(doc, dimension);
    EndUndoStep(doc);
    return made;
}

} // namespace

void EditDimensionSettings(DocWindowRecord* doc, DimensionRecord* dimension) {
    if (doc == nullptr || dimension == nullptr) return;
    DocSettings* s = doc->settings;
    Ptr snapshot = nullptr;
    SaveSettingsSnapshot(doc, &snapshot);
    Str255 value;
    FormatDimensionText(doc, dimension, value);
    Float64 tx, ty;
    DimensionTextPoint(s, dimension, &tx, &ty);

    SetDimTextHeight(s, dimension->textHeight);
    UInt16 fraction = 0, feetInches = 0;
    LoadDimensionStyle(s, dimension, &fraction, &feetInches);
    s->dimDialogPage = 1;

    if (DimensionSettingsDialog(doc, false) == 0) {
        DeselectAll(doc, false);
    } else {
        // A typed text stays while the value is written as before.
        bool sameNumber = s->dimDecimals == dimension->decimals && DimFeetInchFormat(s) == feetInches &&
                          (feetInches == 0 ||
                           EffectiveInchFraction(DimFractionSetting(s)) == EffectiveInchFraction(fraction));
        Str255 override = {0}, prefix = {0}, suffix = {0};
        if (sameNumber && (dimension->flags & kDimTextOverride))
            CopyPStr(override, sizeof override, dimension->text);
        if (override[0] == 0 && SplitAroundValue(dimension->text, value, prefix, suffix))
            AddDrawingWords(s, prefix, suffix);
        DimensionRecord model = *dimension;
        model.flags = UInt16(s->dimFlags & ~kDimTextOverride);
        model.textHeight = DimTextHeight(s);
        model.decimals = s->dimDecimals;
        ReplaceDimension(doc, dimension, model, tx, ty, override, prefix, suffix);
    }
    RestoreSettingsSnapshot(doc, &snapshot);
}

DimensionRecord* RebuildDimensionFromSettings(DocWindowRecord* doc, DimensionRecord* dimension,
                                              ConstStr255Param text, const DimensionRecord& values) {
    if (doc == nullptr || dimension == nullptr) return nullptr;
    DocSettings* s = doc->settings;
    Ptr snapshot = nullptr;
    SaveSettingsSnapshot(doc, &snapshot);
    Str255 value;
    FormatDimensionText(doc, dimension, value);
    Float64 tx, ty;
    DimensionTextPoint(s, dimension, &tx, &ty);
    UInt16 fraction = 0, feetInches = 0;
    LoadDimensionStyle(s, dimension, &fraction, &feetInches);
    // A text left as it was keeps the dimension measuring; another one is the user's own text.
    Str255 override = {0}, prefix = {0}, suffix = {0};
    const bool textKept = EqualPStr(text, dimension->text);
    if (!textKept || (dimension->flags & kDimTextOverride))
        CopyPStr(override, sizeof override, text);
    else if (value[0] != 0) {
        // The words around the value stay as they are, decimals and all.
        const SInt16 at = PosPStr(value, dimension->text);
        if (at > 0) {
            CopySubStr(prefix, dimension->text, 1, at - 1);
            CopySubStr(suffix, dimension->text, at + value[0], dimension->text[0] - (at - 1 + value[0]));
            AddDrawingWords(s, prefix, suffix);
        }
    }
    DimensionRecord model = values;
    model.next = dimension->next;
    model.flags = UInt16(dimension->flags & ~kDimTextOverride);
    model.decimals = dimension->decimals;
    DimensionRecord* made = ReplaceDimension(doc, dimension, model, tx, ty, override, prefix, suffix);
    RestoreSettingsSnapshot(doc, &snapshot);
    return made;
}
