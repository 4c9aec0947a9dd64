// Re-creating texts and framed text boxes.
#include "Tools/TextEditing.h"

#include "Interface/DialogHooks.h"
#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Model/SpatialIndex.h"
#include "Model/UndoJournal.h"
#include "View/DragTracking.h"
#include "View/FieldTexts.h"
#include "View/TextElements.h"
#include "View/ContentPasses.h"
#include "View/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The frame distance given to every new framed text box.
constexpr Float64 kFramedTextFrameDistance = 9.0;
// A click within this many pixels of a box edge counts as being on that side of the box.
constexpr SInt16 kCornerBandPixels = 10;
// A word field in an AttributeChangeBlock holding this value leaves the attribute alone; real
// fields use -1.0 for the same purpose.
constexpr UInt16 kUnsetWord = 65535;

bool HorizontalFrameKind(UInt16 flags) {
    // The first set bit among the low three flags gives the frame kind, and no bit gives 0. Only
    // kinds 1 and 2 are horizontal: 0x0002 is horizontal, while 0x0003 is kind 0 and is not.
    SInt16 kind = (flags & 0x0001) ? 0 : (flags & 0x0002) ? 1 : (flags & 0x0004) ? 2 : 0;
    return kind == 1 || kind == 2;
}

// The walk starts at textHead and tests each e->next, so the head itself is never found. The head
// and any text not in the list both give nullptr.
TextRecord* PredecessorOf(DocWindowRecord* doc, TextRecord* text) {
    for (TextRecord* e = doc->textHead; e != nullptr; e = e->next)
        if (e->next == text) return e;
    return nullptr;
}

// Needs a non-null head.
TextRecord* LastOf(TextRecord* head) {
    TextRecord* e = head;
    while (e->next != nullptr)
        e = e->next;
    return e;
}

// A copy of the text to become its replacement: unlinked, unselected.
TextRecord* ReplacementOf(const TextRecord* text) {
    TextRecord* copy = CloneTextRecord(text);
    if (copy == nullptr) return nullptr;
    copy->next = nullptr;
    copy->selected = false;
    copy->marked = false;
    copy->trailing = 0;
    return copy;
}

// The replacement's box from its fields: laid out about its anchor, or for a framed box moved with
// its anchor.
void LayOut(DocWindowRecord* doc, TextRecord* copy, const TextRecord* old) {
    // A framed box is not laid out again: every corner is shifted by the anchor's move. Example:
    // an anchor moved by (+5, 0) adds 5 to each corner's x.
    if (IsFramedTextBox(copy)) {
        Float64 dx = copy->x - old->x, dy = copy->y - old->y;
        for (int k = 0; k < 4; ++k)
            copy->corners[2 * k] += dx, copy->corners[2 * k + 1] += dy;
        return;
    }
    // Horizontal frame kinds force the angle to 0 before layout.
    if (HorizontalFrameKind(copy->textFlags)) copy->angle = 0.0;
    Str255 shown;
    ShownString(doc, copy, shown);
    LayoutTextElement(copy, doc, shown);
}

// The old text out (journalled), the laid-out copy in at the tail (journalled, drawn). before is
// the old text's predecessor and *tail the list's last text; both stay true for a walk.
void Replace(DocWindowRecord* doc, TextRecord* old, TextRecord* copy, TextRecord* before, TextRecord** tail) {
    // The old text leaves the spatial index before it is unlinked and disposed. A text cursor on
    // it moves to the predecessor. If it was the tail, the predecessor becomes the tail, so the
    // copy is always appended after a live record.
    MarkDocumentChanged(doc);
    doc->drawing->view.redrawPending = true;
    SpatialIndexRemoving(doc, kTextElement, old);
    before->next = old->next;
    if (doc->drawing->cursors.textCursor == old) doc->drawing->cursors.textCursor = before;
    if (*tail == old) *tail = before;
    DisposeTextElement(doc, old, true);
    SpatialIndexRemoved(doc, kTextElement);
    (*tail)->next = copy;
    copy->next = nullptr;
    *tail = copy;
    // The copy is journalled as added and then drawn, inside the undo step that the caller opened.
    RecordUndoText(doc, copy, true);
    gDocumentHooks.drawElement(doc, kTextElement, copy);
}

// One re-creation in its own undo step; edit fills the copy's fields before it is laid out.
template <typename Edit> TextRecord* Recreate(DocWindowRecord* doc, TextRecord* text, Edit edit) {
    // Gives nullptr, and changes nothing, for the list head, for a text not in the list, or when
    // cloning fails. For a text that is not a framed box, the anchor is set to the justification
    // point before the edit and the layout. The tail is found only after the copy has been laid
    // out.
    if (doc == nullptr || text == nullptr) return nullptr;
    TextRecord* before = PredecessorOf(doc, text);
    if (before == nullptr) return nullptr;
    TextRecord* copy = ReplacementOf(text);
    if (copy == nullptr) return nullptr;
    if (!IsFramedTextBox(text)) JustificationPoint(text, &copy->x, &copy->y);
    edit(copy);
    LayOut(doc, copy, text);
    TextRecord* tail = LastOf(doc->textHead);
    BeginUndoStep(doc);
    Replace(doc, text, copy, before, &tail);
    EndUndoStep(doc);
    return copy;
}

// The block's set fields over the copy; the frame kind stays the old text's.
void ApplyBlock(const AttributeChangeBlock& b, TextRecord* copy) {
    auto word = [](UInt16 v, SInt16& field) {
        if (v != kUnsetWord) field = SInt16(v);
    };
    auto real = [](Float64 v, Float64& field) {
        if (v != -1.0) field = v;
    };
    word(b.layer, copy->layer);
    word(b.justification, copy->justification);
    word(b.font, copy->font);
    // A justification outside 0..8 is reset to 0.
    if (copy->justification < 0 || copy->justification > 8) copy->justification = 0;
    // The low three bits, which hold the frame kind, stay the old text's, and the other bits come
    // from the block. Example: old 0x0002 and block 0x0011 give 0x0012.
    if (b.flags != kUnsetWord) copy->textFlags = UInt16((b.flags & ~0x0007u) | (copy->textFlags & 0x0007u));
    real(b.textHeight, copy->textHeight);
    real(b.angle, copy->angle);
    real(b.slant, copy->slant);
    real(b.lineSpacing, copy->lineSpacing);
    real(b.frameDistance, copy->frameDistance);
}

// The text's attributes as the settings for new texts, for the attribute dialog.
void TextIntoSettings(const TextRecord* text, DocSettings* s) {
    s->currentGroup = text->group;
    s->currentLayer = text->layer;
    s->currentPen = text->pen;
    s->textJustification = text->justification;
    s->textFlags = text->textFlags;
    s->textFont = text->font;
    s->textHeight = text->textHeight;
    TextAngleSetting(s) = text->angle;
    TextSlantSetting(s) = text->slant;
    TextLineSpacingSetting(s) = text->lineSpacing;
    TextFrameDistanceSetting(s) = text->frameDistance;
}

// Only the text fields are copied here; the group, layer and pen put into the settings by
// TextIntoSettings are not copied back.
void SettingsIntoText(DocSettings* s, TextRecord* copy) {
    copy->justification = (s->textJustification >= 0 && s->textJustification <= 8) ? s->textJustification : 0;
    copy->textFlags = s->textFlags;
    copy->font = s->textFont;
    copy->textHeight = s->textHeight;
    copy->angle = TextAngleSetting(s);
    copy->slant = TextSlantSetting(s);
    copy->lineSpacing = TextLineSpacingSetting(s);
    copy->frameDistance = TextFrameDistanceSetting(s);
}

Float64 FramedTextSize(DocSettings* s) {
    SInt16 tenths = FramedTextSizeSetting(s);
    // Sizes are kept in tenths; 9 or less falls back to 35, which is 3.5, while 48 gives 4.8.
    return (tenths <= 9 ? 35 : tenths) / 10.0;
}

} // namespace

// The framed-box font is the first word of words338, and the size in tenths is the second.
SInt16& FramedTextFontSetting(DocSettings* s) {
    return s->words338[0];
}
SInt16& FramedTextSizeSetting(DocSettings* s) {
    return s->words338[1];
}

TextRecord* RecreateTextWithString(DocWindowRecord* doc, TextRecord* text, ConstStr255Param string) {
    // A null or empty string changes nothing. The copy takes the length byte plus that many
    // characters.
    if (string == nullptr || string[0] == 0) return nullptr;
    return Recreate(doc, text,
                    [&](TextRecord* copy) { std::memcpy(copy->text, string, size_t(string[0]) + 1); });
}

TextRecord* MoveTextPoint(DocWindowRecord* doc, TextRecord* text, Float64 x, Float64 y, Boolean moveAnchor) {
    // Non-finite coordinates are rejected before anything changes.
    if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
    return Recreate(doc, text, [&](TextRecord* copy) {
        if (moveAnchor)
            copy->x = x, copy->y = y;
        else
            copy->x2 = x, copy->y2 = y;
    });
}

TextRecord* EditTextAttributes(DocWindowRecord* doc, TextRecord* text) {
    if (doc == nullptr || text == nullptr) return nullptr;
    DocSettings* s = doc->settings;
    // The dialog edits the document's own settings, so they are saved first and restored on both
    // paths. The chosen values are copied out before the restore.
    const DocSettings saved = *s;
    TextIntoSettings(text, s);
    if (!gDialogHooks.textAttributes(doc, text)) {
        *s = saved;
        return nullptr;
    }
    DocSettings chosen = *s;
    *s = saved;
    return Recreate(doc, text, [&](TextRecord* copy) { SettingsIntoText(&chosen, copy); });
}

TextRecord* ApplyTextAttributes(DocWindowRecord* doc, TextRecord* text) {
    if (doc == nullptr) return nullptr;
    // The block is copied once, and that copy is applied to the text.
    const AttributeChangeBlock block = doc->attributeChange;
    return Recreate(doc, text, [&](TextRecord* copy) { ApplyBlock(block, copy); });
}

// Each replacement unlinks the text and appends its copy at the tail, so before stays put and
// before->next is already the next original text. end is the last original text, and the loop
// stops after it, so copies are never walked. The head is never processed, and texts whose clone
// fails are skipped. All changes share one undo step, and the result is the number of texts
// replaced.
long ApplyTextAttributesToTexts(DocWindowRecord* doc, Boolean selectedOnly) {
    if (doc == nullptr || doc->textHead == nullptr) return 0;
    const AttributeChangeBlock block = doc->attributeChange;
    TextRecord* tail = LastOf(doc->textHead);
    TextRecord* end = tail; // texts made here come after it and are not walked
    long count = 0;
    BeginUndoStep(doc);
    TextRecord* before = doc->textHead;
    while (before->next != nullptr) {
        TextRecord* text = before->next;
        bool last = text == end;
        TextRecord* copy = nullptr;
        if (!selectedOnly || text->selected) copy = ReplacementOf(text);
        if (copy != nullptr) {
            if (!IsFramedTextBox(text)) JustificationPoint(text, &copy->x, &copy->y);
            ApplyBlock(block, copy);
            LayOut(doc, copy, text);
            Replace(doc, text, copy, before, &tail);
            ++count;
        } else {
            before = text;
        }
        if (last) break;
    }
    EndUndoStep(doc);
    return count;
}

TextRecord* AddTextFrameElement(DocWindowRecord* doc, Boolean draw, Float64 x, Float64 y, Float64 width,
                                Float64 height, Boolean askText) {
    // Needs a text list head to append to. The corners run from (x, y) through (x + width, y) and
    // (x + width, y + height) to (x, y + height).
    if (doc == nullptr || doc->textHead == nullptr) return nullptr;
    DocSettings* s = doc->settings;
    TextRecord* text = nullptr;
    NewTextElement(doc, &text);
    if (text == nullptr) return nullptr;
    text->group = s->currentGroup;
    text->layer = s->currentLayer;
    text->pen = s->currentPen;
    text->justification = s->textJustification;
    text->textFlags = kFramedTextBoxFlags;
    text->x = x, text->y = y;
    text->textHeight = FramedTextSize(s);
    text->font = FramedTextFontSetting(s);
    text->frameDistance = kFramedTextFrameDistance;
    const Float64 c[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    std::memcpy(text->corners, c, sizeof c);
    if (askText) {
        // The size in tenths before the dialog, e.g. 3.5 gives 35, so a change made in the dialog
        // can be detected.
        const SInt16 tenths = SInt16(std::lround(text->textHeight * 10));
        Boolean ok = gDialogHooks.longText(doc, text);
        // A size chosen in the dialog stays for the next box, even after Cancel.
        SInt16 chosen = SInt16(std::lround(text->textHeight * 10));
        if (chosen != tenths) FramedTextSizeSetting(s) = chosen;
        if (!ok) {
            // After Cancel the new record is disposed, and it was never linked or journalled.
            DisposeTextRecord(&text);
            return nullptr;
        }
    }
    MarkDocumentChanged(doc);
    // The box is appended after the list's last text and journalled as added in its own undo step.
    TextRecord* last = LastOf(doc->textHead);
    last->next = text;
    BeginUndoStep(doc);
    RecordUndoText(doc, text, true);
    EndUndoStep(doc);
    if (draw) gDocumentHooks.drawElement(doc, kTextElement, text);
    return text;
}

Boolean EditTextFrame(DocWindowRecord* doc, TextRecord* text, Float64 x, Float64 y) {
    if (doc == nullptr || text == nullptr || doc->drawing == nullptr) return false;
    const DrawingRecord* d = doc->drawing;
    const Float64 scale = d->view.unitsPerPixel;
    const Float64* c = text->corners;
    // The box's extent comes from its four corners, so it holds for any corner order.
    Float64 minX = std::min({c[0], c[2], c[4], c[6]}), maxX = std::max({c[0], c[2], c[4], c[6]});
    Float64 minY = std::min({c[1], c[3], c[5], c[7]}), maxY = std::max({c[1], c[3], c[5], c[7]});
    // Window pixels, y down, with the drawing area's height as clicks are mapped.
    auto px = [&](Float64 wx) { return (wx - d->view.originX) / scale; };
    auto py = [&](Float64 wy) { return d->view.viewHeight - (wy - d->view.originY) / scale; };
    // The y axis flips, so the box's top in pixels comes from maxY and its bottom from minY.
    const Float64 L = px(minX), R = px(maxX), T = py(maxY), B = py(minY);
    const Float64 cx = px(x), cy = py(y);
    const bool left = cx <= L + kCornerBandPixels, right = cx >= R - kCornerBandPixels;
    const bool top = cy <= T + kCornerBandPixels, bottom = cy >= B - kCornerBandPixels;

    Boolean changed = false;
    // The bands are tried in this order: top-left, top-right, bottom-left, bottom-right.
    const bool corner = (left || right) && (top || bottom);
    if (corner) {
        // When the box is narrower or shorter than two bands, both sides can test true; top then
        // wins over bottom, and left over right.
        const bool takeTop = top;
        const bool takeLeft = left;
        // The corner opposite the clicked one stays fixed, and the clicked corner is dragged.
        Float64 fixedX = takeLeft ? maxX : minX, fixedY = takeTop ? minY : maxY;
        Float64 cornerX = takeLeft ? minX : maxX, cornerY = takeTop ? maxY : minY;
        // The top-left and bottom-right corners take the falling cursor, and the other two take
        // the rising one.
        SInt16 cursor = (takeLeft == takeTop) ? kFallingCornersCursor : kRisingCornersCursor;
        if (TrackDragOffset(doc, cursor, fixedX, fixedY, &cornerX, &cornerY, false, 1.0)) {
            // Normalising keeps x1 ≤ x2 and y1 ≤ y2 even when a corner is dragged past the fixed
            // one; the anchor becomes the lower-left corner.
            Float64 x1 = std::min(fixedX, cornerX), x2 = std::max(fixedX, cornerX);
            Float64 y1 = std::min(fixedY, cornerY), y2 = std::max(fixedY, cornerY);
            BeginUndoStep(doc);
            // The old state is journalled before the corners change and the new state after, both
            // in one undo step.
            RecordUndoText(doc, text, false);
            const Float64 n[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
            std::memcpy(text->corners, n, sizeof n);
            text->x = x1, text->y = y1;
            RecordUndoText(doc, text, true);
            EndUndoStep(doc);
            MarkDocumentChanged(doc);
            changed = true;
        }
    } else {
        // The box as it was, journalled only after OK: a cancelled edit leaves no empty undo step.
        TextRecord* before = CloneTextRecord(text);
        if (before == nullptr) return false;
        changed = gDialogHooks.longText(doc, text);
        if (changed) {
            BeginUndoStep(doc);
            RecordUndoText(doc, before, false);
            RecordUndoText(doc, text, true);
            EndUndoStep(doc);
            MarkDocumentChanged(doc);
        }
        DisposeTextRecord(&before);
    }
    // The whole window is redrawn whether or not anything changed.
    RedrawWindow(doc);
    return changed;
}
