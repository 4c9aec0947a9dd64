#include "Interface/SystemFont.h"

#include "Platform/QuickDraw.h"

namespace {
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
    return SInt16(info.ascent + info.descent + info.leading);
}
