// The info window's list: drawn, laid out and scrolled, each row drawn as its label and its value.
#include "Dialogs/InfoWindow.h"
#include "Dialogs/PaletteContents.h"
#include "Dialogs/Palettes.h"

#include "Interface/FloatingWindows.h"
#include "Interface/SystemFont.h"
#include "Platform/QuickDraw.h"

#include <cstring>

namespace {

constexpr SInt16 kLeftMargin = 4, kRightMargin = 2, kLabelGap = 6;

} // namespace

void UpdateInfoWindow(DocWindowRecord*) {
    ResumeInfoListDrawing();
    DrawListPalette(PaletteId::info);
}

void LayoutInfoWindow(SInt16 width, SInt16 height) {
    ResumeInfoListDrawing();
    LayoutListPalette(PaletteId::info, width, height);
}

void ScrollInfoList(SInt16 newValue, SInt16 oldValue) {
    ResumeInfoListDrawing();
    ScrollPaletteList(PaletteId::info, newValue, oldValue);
}

// The window is narrow: a value (with its unit) drawn after the label would run over its edge, so it
// stands against the edge, whole as far as the row holds it, and the label gives way. A row without a
// value (a heading, a date) runs from the left, cut at the edge.
void DrawInfoRow(SInt16 message, Boolean selected, Rect* cellRect, Cell cell, SInt16, SInt16,
                 ListHandle list) {
    if (message != lDrawMsg && message != lHiliteMsg) return;
    UInt8 data[256];
    SInt16 length = 255;
    LGetCell(data, &length, cell, list);
    length = length < 0 ? 0 : length;
    const auto* tab = static_cast<const UInt8*>(std::memchr(data, '\t', size_t(length)));
    const SInt16 labelLength = tab != nullptr ? SInt16(tab - data) : length;
    Str255 label, value;
    label[0] = UInt8(labelLength);
    std::memcpy(label + 1, data, size_t(labelLength));
    value[0] = tab != nullptr ? UInt8(length - labelLength - 1) : 0;
    if (value[0] > 0) std::memcpy(value + 1, tab + 1, value[0]);

    EraseRect(cellRect);
    FontInfo info{};
    GetFontInfo(&info);
    const SInt16 baseline = SInt16(cellRect->top + info.ascent);
    const SInt16 left = SInt16(cellRect->left + kLeftMargin), right = SInt16(cellRect->right - kRightMargin);
    SInt16 room = SInt16(right - left);
    if (value[0] > 0) {
        TruncateToWidth(value, room);
        const SInt16 width = StringWidth(value);
        MoveTo(SInt16(right - width), baseline);
        DrawString(value);
        room = SInt16(room - width - kLabelGap);
    }
    if (room > 0 && label[0] > 0) {
        TruncateToWidth(label, room);
        if (StringWidth(label) <= room) {
            MoveTo(left, baseline);
            DrawString(label);
        }
    }
    if (selected && LGetActive(list)) InvertRect(cellRect);
}
