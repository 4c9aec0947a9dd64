// Title-block placeholders laid out again when what they show changes.
#include "View/FieldTexts.h"

#include "Model/SpatialIndex.h"
#include "Model/UndoJournal.h"
#include "Other/Alerts.h"
#include "View/TextDrawing.h"
#include "View/TextElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr SInt16 kHistoryClearedMessage = 17;

bool SameCorners(const Float64 a[8], const Float64 b[8]) {
    for (int i = 0; i < 8; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::fabs(a[i]))) return false;
    return true;
}

} // namespace

bool IsPlaceholder(ConstStr255Param s) {
    return s[0] == 3 && s[1] == '^';
}

void ShownString(DocWindowRecord* doc, const TextRecord* text, Str255 shown) {
    std::memcpy(shown, text->text, size_t(text->text[0]) + 1);
    if (IsPlaceholder(shown)) ExpandTextVariables(doc, shown);
}

void JustificationPoint(const TextRecord* text, Float64* x, Float64* y) {
    *x = text->x, *y = text->y;
    TextAnchorPoint(text, x, y);
}

void RelayoutTextKeepingAnchor(DocWindowRecord* doc, TextRecord* text, ConstStr255Param string) {
    JustificationPoint(text, &text->x, &text->y);
    LayoutTextElement(text, doc, string);
}

void RefreshFieldTexts(DocWindowRecord* doc, TextRecord* first, Boolean* changed) {
    for (TextRecord* text = first; text != nullptr; text = text->next) {
        if (!IsPlaceholder(text->text) || IsFramedTextBox(text)) continue;
        Str255 shown;
        ShownString(doc, text, shown);
        // Only a box that no longer fits what is shown counts: a placeholder whose value is as it
        // was leaves the drawing, and so the undo history, alone.
        TextRecord probe = *text;
        RelayoutTextKeepingAnchor(doc, &probe, shown);
        if (SameCorners(probe.corners, text->corners)) continue;
        text->x = probe.x, text->y = probe.y;
        std::memcpy(text->corners, probe.corners, sizeof text->corners);
        *changed = true;
    }
}

Boolean RefreshAllFieldTexts(DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr) return false;
    Boolean changed = false;
    if (doc->textHead != nullptr) RefreshFieldTexts(doc, doc->textHead->next, &changed);
    if (changed) SpatialIndexStale(doc);
    for (SymbolDefRecord* def = doc->symbolDefHead ? doc->symbolDefHead->next : nullptr; def; def = def->next)
        if (def->textHead != nullptr) RefreshFieldTexts(doc, def->textHead->next, &changed);
    if (!changed) return false;
    doc->drawing->view.redrawPending = true;
    // The journal holds the texts as they were laid out; with nothing in it there is nothing to lose.
    const auto& u = doc->drawing->undo;
    if (u.undoStepCount > 0 || u.redoCount > 0) {
        ResetUndoJournal(doc);
        const unsigned char empty[1] = {0};
        ShowErrorAlert(kHistoryClearedMessage, empty);
    }
    return true;
}
