// The system font's line height, and texts cut to a width.
#include "Interface/SystemFont.h"

#include "Platform/QuickDraw.h"

#include <cstring>

namespace {
// Saves the port's font, size and face, measures font 0 at 12 points plain, then restores them, so
// the caller's port is left unchanged. With no current port, every field is zero.
FontInfo SystemFontInfo() {
    GrafPtr port;
    GetPort(&port);
    FontInfo info{};
    if (port == nullptr) return info;
    SInt16 font = GetPortTextFont(port), size = GetPortTextSize(port), face = GetPortTextFace(port);
    TextFont(0);
    TextSize(12);
    TextFace(normal);
    GetFontInfo(&info);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    return info;
}
} // namespace

SInt16 SystemLineHeight() {
    FontInfo info = SystemFontInfo();
    // For example, ascent 12, descent 3 and leading 0 give a line height of 15.
    return SInt16(info.ascent + info.descent + info.leading);
}

// Text that already fits is kept. Otherwise one character at a time is dropped and the ellipsis
// appended until the result fits. When no text is left, the ellipsis alone is kept even if it is
// too wide.
void TruncateToWidth(Str255 text, SInt16 width) {
    if (StringWidth(text) <= width) return;
    while (text[0] > 0) {
        --text[0];
        Str255 shown;
        std::memcpy(shown, text, size_t(text[0]) + 1);
        shown[++shown[0]] = 0xC9; // the ellipsis in the system encoding
        if (StringWidth(shown) <= width || text[0] == 0) {
            std::memcpy(text, shown, size_t(shown[0]) + 1);
            return;
        }
    }
}
