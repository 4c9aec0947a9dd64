// Text elements: creation from the current settings, layout of the box, anchor points.
#include "View/TextElements.h"

#include "Model/DocumentHooks.h"
#include "Model/ElementLists.h"
#include "Other/MathPrimitives.h"
#include "Model/UndoJournal.h"
#include "View/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The frame kind of bits 0 to 2, one bit each, the lowest set bit counting.
SInt16 DecodeFlags012(UInt16 flags) {
    // Decodes the same way as TextLeaderMode: bit 0 or no bit gives 0, otherwise bit 1 gives 1,
    // otherwise bit 2 gives 2.
    return (flags & 0x0001) ? 0 : (flags & 0x0002) ? 1 : (flags & 0x0004) ? 2 : 0;
}

// Texts in frames of kinds 1 and 2 stay horizontal.
bool KeepsTextHorizontal(UInt16 flags) {
    // Kinds 1 and 2 get angle 0 in AddText, whatever the angle setting says.
    SInt16 kind = DecodeFlags012(flags);
    return kind == 1 || kind == 2;
}

} // namespace

Float64& TextAngleSetting(DocSettings* s) {
    // The four text settings share the reals978 array: angle, slant, line spacing and frame
    // distance in slots 0 to 3. They are returned by reference so callers can assign them.
    return s->reals978[0];
}
Float64& TextSlantSetting(DocSettings* s) {
    return s->reals978[1];
}
Float64& TextLineSpacingSetting(DocSettings* s) {
    return s->reals978[2];
}
Float64& TextFrameDistanceSetting(DocSettings* s) {
    return s->reals978[3];
}

namespace {

// Characters of UTF-8 text: the bytes that do not continue a character.
int CharacterCount(const UInt8* text, int length) {
    int n = 0;
    for (int i = 0; i < length; ++i)
        n += (text[i] & 0xC0) != 0x80;
    return n;
}

// The box about the anchor; a character width above 0 makes each line that many widths long, in place
// of the width the font measures.
void LayoutTextBox(TextRecord* text, DocWindowRecord* doc, ConstStr255Param string, Float64 characterWidth) {
    UInt8 lineBreak = doc->settings->lineBreakChar;
    Float64 widest = 0;
    int lines = 0, start = 1;
    // Index string[0] + 1 closes the last line, and every break character starts a new one, so n
    // breaks give n + 1 lines.
    for (int i = 1; i <= string[0] + 1; ++i) {
        if (i <= string[0] && !(lineBreak != 0 && string[i] == lineBreak)) continue;
        // For example, a character width of 2.5 and a line of 4 characters give width 10, whatever
        // the font.
        Float64 width = characterWidth > 0
                            ? characterWidth * CharacterCount(string + start, i - start)
                            : TextStringWidth(text->font, 0, text->textHeight, string + start, i - start);
        widest = std::max(widest, width);
        ++lines;
        start = i + 1;
    }
    // Spacing counts only between lines: 3 lines of 10 with spacing 2 give 34.
    Float64 w = widest, h = lines * text->textHeight + (lines - 1) * text->lineSpacing;
    // Justification 0 to 8 is row times 3 plus column. Rows 0, 1 and 2 put the anchor at the box's
    // top, middle and bottom; columns 0, 1 and 2 put it at the left, centre and right.
    SInt16 row = text->justification / 3, column = text->justification % 3;
    Float64 dx = column == 0 ? 0.0 : column == 1 ? -w / 2 : -w;
    Float64 dy = row == 0 ? -h : row == 1 ? -h / 2 : 0.0;
    // Corners run bottom-left, bottom-right, top-right, top-left; the drawing code takes its
    // bottom edge and upward side from this order.
    const Float64 local[8] = {dx, dy, dx + w, dy, dx + w, dy + h, dx, dy + h};
    Float64 theta = text->angle * kDegreesToRadians;
    Float64 c = std::cos(theta), s = std::sin(theta);
    // Rotation is about the anchor, so the anchor stays where the justification put it.
    for (int k = 0; k < 4; ++k) {
        Float64 px = local[2 * k], py = local[2 * k + 1];
        text->corners[2 * k] = text->x + c * px - s * py;
        text->corners[2 * k + 1] = text->y + s * px + c * py;
    }
}

TextRecord* AddText(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param string, Float64 x2,
                    Float64 y2, UInt16 flags, Boolean draw, Float64 characterWidth) {
    DocSettings* s = doc->settings;
    TextRecord* last = nullptr;
    LastText(doc, &last);
    // The new element is linked after the last text that LastText found.
    TextRecord* text = NewTextElement(doc, &last->next);
    // If allocation fails, nothing is marked as changed and null is returned.
    if (text == nullptr) return nullptr;
    MarkDocumentChanged(doc);
    text->group = s->currentGroup;
    text->layer = s->currentLayer;
    text->pen = s->currentPen;
    text->reserved = 0;
    text->justification = s->textJustification;
    text->textFlags = flags;
    text->x = x, text->y = y;
    text->x2 = x2, text->y2 = y2;
    // Leader modes 1 and 2 force a horizontal text.
    text->angle = KeepsTextHorizontal(flags) ? 0.0 : TextAngleSetting(s);
    text->slant = TextSlantSetting(s);
    text->textHeight = s->textHeight;
    text->lineSpacing = TextLineSpacingSetting(s);
    text->font = s->textFont;
    text->frameDistance = TextFrameDistanceSetting(s);
    std::memcpy(text->text, string, size_t(string[0]) + 1);
    text->trailing = 0;

    // A placeholder keeps its code; its box fits what is shown.
    Str255 shown;
    // The stored text keeps the placeholder code; only the layout uses its expansion, so the box
    // fits the shown value.
    std::memcpy(shown, string, size_t(string[0]) + 1);
    if (shown[0] == 3 && shown[1] == '^') ExpandTextVariables(doc, shown);
    LayoutTextBox(text, doc, shown, characterWidth);
    // After layout the element is listed and recorded for undo as new, and only then drawn if
    // asked.
    gDocumentHooks.listTextInfo(doc, text);
    RecordUndoText(doc, text, true);
    if (draw) gDocumentHooks.drawElement(doc, kTextElement, text);
    return text;
}

} // namespace

TextRecord* AddTextElement(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param string, Float64 x2,
                           Float64 y2, UInt16 flags, Boolean draw) {
    return AddText(doc, x, y, string, x2, y2, flags, draw, 0);
}

TextRecord* AddTextElementWith(DocWindowRecord* doc, UInt16 flags, ConstStr255Param text, Float64 x,
                               Float64 y, Float64 x2, Float64 y2, const TextElementValues& v) {
    DocSettings* s = doc->settings;
    // The settings are swapped in for AddText, then restored field by field from this copy. Only
    // the listed fields change, and the restore runs even when AddText returns null.
    const DocSettings saved = *s;
    s->currentGroup = v.group;
    s->currentLayer = v.layer;
    s->currentPen = v.pen;
    s->textJustification = v.justification;
    s->textFont = v.font;
    s->textHeight = v.size;
    TextAngleSetting(s) = v.angle;
    TextSlantSetting(s) = v.slant;
    TextLineSpacingSetting(s) = v.lineSpacing;
    TextFrameDistanceSetting(s) = v.frameDistance;
    s->drawingScale = v.drawingScale;
    // Always drawn, and laid out with the given character width.
    TextRecord* made = AddText(doc, x, y, text, x2, y2, flags, true, v.characterWidth);
    s->currentGroup = saved.currentGroup;
    s->currentLayer = saved.currentLayer;
    s->currentPen = saved.currentPen;
    s->textJustification = saved.textJustification;
    s->textFont = saved.textFont;
    s->textHeight = saved.textHeight;
    TextAngleSetting(s) = saved.reals978[0];
    TextSlantSetting(s) = saved.reals978[1];
    TextLineSpacingSetting(s) = saved.reals978[2];
    TextFrameDistanceSetting(s) = saved.reals978[3];
    s->drawingScale = saved.drawingScale;
    return made;
}

void LayoutTextElement(TextRecord* text, DocWindowRecord* doc, ConstStr255Param string) {
    // A character width of 0 means each line is measured with the font.
    LayoutTextBox(text, doc, string, 0);
}

void TextAnchorPoint(const TextRecord* text, Float64* x, Float64* y) {
    const Float64* c = text->corners;
    auto mid = [&](int a, int b) {
        *x = (c[2 * a] + c[2 * b]) / 2;
        *y = (c[2 * a + 1] + c[2 * b + 1]) / 2;
    };
    auto at = [&](int a) {
        *x = c[2 * a];
        *y = c[2 * a + 1];
    };
    // Reads back the point that LayoutTextBox placed. Justification 0 (top-left) is corner 3, 4 is
    // the mean of all four corners, and 8 (bottom-right) is corner 1. Values outside 0 to 8 leave
    // x and y untouched.
    switch (text->justification) {
    case 0:
        at(3);
        break;
    case 1:
        mid(2, 3);
        break;
    case 2:
        at(2);
        break;
    case 3:
        mid(0, 3);
        break;
    case 4:
        *x = (c[0] + c[2] + c[4] + c[6]) / 4;
        *y = (c[1] + c[3] + c[5] + c[7]) / 4;
        break;
    case 5:
        mid(1, 2);
        break;
    case 6:
        at(0);
        break;
    case 7:
        mid(0, 1);
        break;
    case 8:
        at(1);
        break;
    default:
        break;
    }
}
