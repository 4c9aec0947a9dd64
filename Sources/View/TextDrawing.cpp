// Text elements: variables, lines, frames and leaders, masks, paragraph boxes, outlines and fitting.
#include "View/TextDrawing.h"
#include "View/DrawnParts.h"
#include "Other/MathPrimitives.h"
#include "View/DrawCallRecorder.h"
#include "View/ElementDrawing.h"
#include "Platform/MacRoman.h"
#include "Platform/MemoryManager.h"
#include "View/RasterOutput.h"
#include "Platform/QuickDraw.h"
#include "Model/SharedUtilities.h"
#include "Platform/TextMeasure.h"
#include "View/ViewStrokes.h"
#include "View/ViewTransform.h"
#include "View/WorldPrimitives.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr Float64 kViewRange = 16384; // the 16-bit view range masks and boxes must stay within
// Texts smaller than this on the device are not drawn (nothing of them would show).
constexpr Float64 kSmallestTextSize = 0.5;
// Device sizes above this are skipped too, both in RasterOutput::Text and in DrawTextBox.
constexpr Float64 kLargestTextSize = 1.0e5;
// Below full size, texts smaller than this on the screen cannot be read: their boxes are drawn.
constexpr Float64 kReadableTextSize = 6;

// Takes the high byte of a 16-bit QuickDraw colour channel as a 0 to 1 component. For example,
// 0xFFFF gives 255/255 = 1 and 0x8000 gives 128/255.
Float64 Component(UInt16 c) {
    return (c >> 8) / 255.0;
}

// Stores UTF-8 into a Str255, cut at a character boundary.
void StoreUTF8(const std::string& value, StringPtr text) {
    size_t n = std::min<size_t>(value.size(), 255);
    // When the value is longer than 255 bytes, this steps back while the byte at the cut continues
    // a character. A multi-byte character is then dropped whole rather than split. A value of 255
    // bytes or fewer is copied as it is.
    while (n > 0 && n < value.size() && (UInt8(value[n]) & 0xC0) == 0x80)
        --n;
    text[0] = UInt8(n);
    std::memcpy(text + 1, value.data(), n);
}

bool OnScreen(const DocWindowRecord* doc) {
    // Screen drawing is recognised by having no output context; any other output sets one.
    return doc->drawing->output.outputContext == nullptr;
}

Float64 DeviceSize(const DocWindowRecord* doc, Float64 height) {
    const DrawingRecord* d = doc->drawing;
    // On screen the world height is divided by world units per pixel; elsewhere it is multiplied
    // by the vertical output scale. For example, height 12 at 0.5 units per pixel gives 24 pixels.
    return OnScreen(doc) ? height / d->view.unitsPerPixel : height * d->output.outputScaleY;
}

// Shows UTF-8 text at a CoreGraphics point with a text matrix of rotation and width.
void ShowText(DocWindowRecord* doc, CGContextRef ctx, Float64 x, Float64 y, const UInt8* bytes, SInt32 length,
              SInt16 font, SInt16 face, Float64 size, Float64 angle, Float64 widthFactor) {
    const DrawingRecord* d = doc->drawing;
    // The call is reported to any listener before the context check. A recorder therefore sees the
    // text even when there is no context to draw into.
    if (DrawCallListening()) {
        DrawCall call{};
        call.kind = DrawCallKind::text;
        call.colour = d->output.penColor;
        call.alpha = 1;
        call.style = font;
        call.v[0] = x, call.v[1] = y, call.v[2] = size, call.v[3] = angle, call.v[4] = widthFactor;
        call.text.assign(reinterpret_cast<const char*>(bytes), size_t(length));
        ReportDrawCall(call);
    }
    if (!ctx) return;
    Float64 c = std::cos(angle * kDegreesToRadians), s = std::sin(angle * kDegreesToRadians);
    CGContextSelectFontNumber(ctx, font, face, size, kCGEncodingUTF8);
    CGContextSetTextDrawingMode(ctx, kCGTextFill);
    CGContextSetRGBFillColor(ctx, Component(d->output.penColor.red), Component(d->output.penColor.green),
                             Component(d->output.penColor.blue), 1.0);
    // The first column scales the baseline direction by the width factor, while the second keeps
    // the upward direction unscaled, so widened text keeps its height. With angle 0 and factor 2
    // the matrix is (2, 0, 0, 1).
    CGContextSetTextMatrix(ctx, CGAffineTransformMake(widthFactor * c, widthFactor * s, -s, c, 0, 0));
    CGContextShowTextAtPoint(ctx, x, y, reinterpret_cast<const char*>(bytes), size_t(length));
}

// The width factor a text was laid out with: its box width over the natural width of its widest line.
Float64 TextWidthFactor(const TextRecord* text, ConstStr255Param shown, UInt8 lineBreak) {
    // The box width is the length of the bottom edge from corner 0 to corner 1, so rotation does
    // not change it.
    Float64 box = std::hypot(text->corners[2] - text->corners[0], text->corners[3] - text->corners[1]);
    Float64 widest = 0;
    int start = 1;
    // Index shown[0] + 1 runs one past the text so the last line is measured too. Every break
    // character ends a line; with no break character the whole text is one line.
    for (int i = 1; i <= shown[0] + 1; ++i) {
        if (i <= shown[0] && !(lineBreak != 0 && shown[i] == lineBreak)) continue;
        widest = std::max(widest, TextStringWidth(text->font, 0, text->textHeight, shown + start, i - start));
        start = i + 1;
    }
    // A zero or NaN measure (the negated tests catch NaN) leaves the text at natural width.
    // Otherwise the factor is kept between 0.05 and 20; for example, a box of 120 over a widest
    // line of 60 gives 2.
    if (!(box > 0) || !(widest > 0)) return 1.0;
    return std::clamp(box / widest, 0.05, 20.0);
}

// The corners the frame of a one-line text goes round: the text's, or with leader mode 2 those of
// its first word only, measured by the font's metrics.
void FrameCornersOfLine(const TextRecord* text, ConstStr255Param shown, SInt16 leaderMode,
                        Float64 widthFactor, Float64 corners[8]) {
    // Starts from the stored box, which callers get back as it is when the mode is not 2 or the
    // text has no blank.
    std::memcpy(corners, text->corners, sizeof text->corners);
    const UInt8* blank = static_cast<const UInt8*>(std::memchr(shown + 1, ' ', shown[0]));
    if (leaderMode != 2 || blank == nullptr) return;
    Float64 theta = text->angle * kDegreesToRadians;
    // The first word's measured width is stretched by the same factor the glyphs are drawn with.
    // The short frame therefore ends where the word visibly ends.
    Float64 w = TextStringWidth(text->font, 0, text->textHeight, shown + 1, SInt32(blank - (shown + 1))) *
                widthFactor;
    // The upward side (corner 3 minus corner 0) is reused as it is, so the new box keeps the full
    // height and slant of the stored one.
    Float64 upX = text->corners[6] - text->corners[0], upY = text->corners[7] - text->corners[1];
    corners[2] = corners[0] + w * std::cos(theta);
    corners[3] = corners[1] + w * std::sin(theta);
    corners[4] = corners[2] + upX;
    corners[5] = corners[3] + upY;
    corners[6] = corners[0] + upX;
    corners[7] = corners[1] + upY;
}

void DiamondAt(DocWindowRecord* doc, Float64 refX, Float64 refY) {
    Float64 cx, cy;
    WorldToView(doc, refX, refY, nullptr, nullptr, &cx, &cy);
    // Rounded to whole pixels so the four-pixel diamond sits evenly on the pixel grid. The fifth
    // point repeats the first to close the shape.
    cx = std::round(cx), cy = std::round(cy);
    const Float64 p[5][2] = {{cx, cy + 4}, {cx + 4, cy}, {cx, cy - 4}, {cx - 4, cy}, {cx, cy + 4}};
    for (int i = 0; i < 4; ++i)
        DrawPixelLineStyled(doc, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1], 1);
}

} // namespace

// Leader mode comes from the low three bits, and the lowest set bit wins. Bit 0 or no bit gives 0,
// bit 1 gives 1 and bit 2 gives 2. For example, flags 0x6 give 1.
SInt16 TextLeaderMode(UInt16 flags) {
    if (flags & 1) return 0;
    if (flags & 2) return 1;
    if (flags & 4) return 2;
    return 0;
}

// Leader end: 0x10 gives 1, which TextFrameParts draws as an arrowhead, and 0x20 gives 2, a disc.
// When both bits are set, 0x10 wins.
SInt16 TextLeaderEnd(UInt16 flags) {
    if (flags & 0x10) return 1;
    if (flags & 0x20) return 2;
    return 0;
}

// Frame shape comes from bits 0x1000 to 0x8000, the lowest set one counting. 0x1000 gives 1
// (circle), 0x2000 gives 2 (box), 0x4000 gives 3 (rounded ends) and 0x8000 gives 4 (line under the
// text). No bit gives 0.
SInt16 TextFrameShape(UInt16 flags) {
    for (SInt16 i = 0; i < 4; ++i)
        if (flags & (0x1000u << i)) return SInt16(i + 1);
    return 0;
}

Boolean ExpandTextVariables(DocWindowRecord* doc, StringPtr text) {
    // Only a three-byte text made of ^ and two more characters is a placeholder. Any other text is
    // left as it is and false is returned.
    if (text[0] != 3 || text[1] != '^') return false;
    // Turns the two digit characters into a number, since 528 is eleven times the code of '0'. For
    // example, ^07 gives 10*48 + 55 - 528 = 7.
    int n = 10 * text[2] + text[3] - 528;
    std::string value;
    // Numbers 1 to 20 take the matching title block field, 50 the current date, 51 the current
    // time and 52 the document name. Any other number, or a missing title block or field, yields
    // an empty value.
    if (n >= 1 && n <= 20) {
        StringPtr field = doc->drawing->titleBlock ? TitleBlockField(doc->drawing->titleBlock, n) : nullptr;
        if (field) value = PStrToUTF8(field);
    } else if (n == 50 || n == 51) {
        Str20 date, time;
        DateTimeStrings(date, time);
        value = PStrToUTF8(n == 50 ? date : time);
    } else if (n == 52) {
        value = PStrToUTF8(doc->drawing->documentName);
    }
    // An empty value keeps the placeholder.
    if (value.empty()) return false;
    // The value replaces the placeholder in place, cut to fit 255 bytes.
    StoreUTF8(value, text);
    return true;
}

Float64 TextStringWidth(SInt16 font, SInt16 face, Float64 height, const UInt8* text, SInt32 length) {
    return MeasureTextUTF8(font, face, height, reinterpret_cast<const char*>(text), length);
}

void DrawTextString(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param text, SInt16 font,
                    SInt16 face, Float64 height, Float64 angle, Float64 widthFactor) {
    // Dispatches to the output object that Output returns for this document; RasterOutput::Text
    // below is the raster case.
    Output(doc).Text(doc, x, y, text, font, face, height, angle, widthFactor);
}

void RasterOutput::Text(DocWindowRecord* doc, Float64 x, Float64 y, ConstStr255Param text, SInt16 font,
                        SInt16 face, Float64 height, Float64 angle, Float64 widthFactor) {
    // An empty string draws nothing and reports no draw call.
    if (text[0] == 0) return;
    Float64 cx, cy;
    WorldToView(doc, x, y, nullptr, nullptr, &cx, &cy);
    Float64 size = DeviceSize(doc, height);
    // Skips text under half a device unit or above 1e5, and any anchor that maps to an infinite or
    // NaN view point. The negated >= also rejects a NaN size.
    if (!(size >= kSmallestTextSize) || size > kLargestTextSize || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    DrawingContextScope scope(doc);
    // A width factor of zero or below falls back to natural width. The scope supplies the context;
    // even when it is null, ShowText still reports the call.
    ShowText(doc, scope.get(), cx, cy, text + 1, text[0], font, face, size, angle,
             widthFactor > 0 ? widthFactor : 1.0);
}

void DrawTextElement(TextRecord* text, DocWindowRecord* doc) {
    // Marked as drawn before any early return, so hidden or empty texts count as drawn too.
    text->drawn = 1;
    const DocSettings* s = doc->settings;
    bool layerVisible = IsLayerVisible(doc->layerVisible, text->layer);
    // Framed paragraph boxes take their own path. They are drawn only when their layer is visible,
    // and the display mode does not hide them.
    if (IsFramedTextBox(text)) {
        if (layerVisible) {
            SetLineMode(doc, 1);
            SetElementPen(doc, text->layer, text->pen, &text->penBlock);
            DrawTextBox(text, doc);
        }
        ResetDrawingState(doc);
        return;
    }
    // Display mode 2 hides ordinary texts. The drawing state is still reset, so the next element
    // starts from the defaults.
    if (s->textDisplayMode == 2 || !layerVisible) {
        ResetDrawingState(doc);
        return;
    }
    Str255 shown;
    std::memcpy(shown, text->text, size_t(text->text[0]) + 1);
    // A placeholder that cannot be expanded stays as its code on screen but is blanked on any
    // other output.
    if (shown[0] == 3 && shown[1] == '^' && !ExpandTextVariables(doc, shown) && !OnScreen(doc)) shown[0] = 0;
    // An empty text is a screen aid only: print and PDF get nothing of it, no mask, box or diamond.
    PlotReceiver* plot = PlotTarget(doc);
    // With a plot receiver even an empty text is passed on; only non-screen raster output skips
    // it.
    if (!OnScreen(doc) && plot == nullptr && shown[0] == 0) {
        ResetDrawingState(doc);
        return;
    }
    SInt16 savedHighlight = doc->highlightMode;
    // A highlight set by the caller wins. Otherwise, on screen, a selected text is highlighted as
    // selected, ahead of a marked one. The earlier mode is restored at the end.
    if (savedHighlight == kHighlightNone && OnScreen(doc))
        doc->highlightMode = text->selected ? kHighlightSelected
                             : text->marked ? kHighlightMarked
                                            : kHighlightNone;
    SetLineMode(doc, 1);
    SetElementPen(doc, text->layer, text->pen, &text->penBlock);
    SInt16 leaderMode = TextLeaderMode(text->textFlags);
    SInt16 frameShape = TextFrameShape(text->textFlags);
    SInt16 leaderEnd = TextLeaderEnd(text->textFlags);
    // The background mask is painted first, so the glyphs and frame go over it; plotting never
    // gets one.
    if (plot == nullptr && !(text->textFlags & kTextNoBackground)) FillTextBackground(text, doc);
    if (plot != nullptr) {
        // A plot receiver gets the whole string at corner 0 with its height and angle. No frame or
        // leader is drawn here.
        plot->PlotText(doc, text->corners[0], text->corners[1], shown, text->textHeight, text->angle);
    } else if (shown[0] == 0) {
        // An empty text on screen shows as its box, with a diamond at its leader point.
        DrawTextOutline(text, doc, 2);
    } else if (LevelOfDetailContext(doc) != nullptr &&
               DeviceSize(doc, text->textHeight) < kReadableTextSize) {
        if (text->marked && OnScreen(doc)) DrawTextOutline(text, doc, 1);
        DrawWorldQuad(doc, text->corners);
        DrawTextFrame(doc, leaderMode, frameShape, leaderEnd, text->corners, text->x2, text->y2,
                      text->leaderEndSize, text->frameDistance);
    } else {
        if (text->marked && OnScreen(doc)) DrawTextOutline(text, doc, 1);
        UInt8 lineBreak = UInt8(s->lineBreakChar);
        // One factor serves all lines and comes from the widest, so every line is stretched alike.
        Float64 widthFactor = TextWidthFactor(text, shown, lineBreak);
        Float64 theta = text->angle * kDegreesToRadians;
        Float64 corners[8];
        std::memcpy(corners, text->corners, sizeof corners);
        const UInt8* breakAt =
            lineBreak ? static_cast<const UInt8*>(std::memchr(shown + 1, lineBreak, shown[0])) : nullptr;
        // With a break character present, lines stack upward from corner 0: the first line is
        // drawn highest and each next one a pitch lower.
        if (breakAt) {
            int lines = 1;
            for (int i = 1; i <= shown[0]; ++i)
                lines += shown[i] == lineBreak;
            // For example, 3 lines of height 10 with spacing 2 give a pitch of 12. The first
            // baseline then sits 24 along the upward direction (-sin, cos) from corner 0, and the
            // last one on corner 0 itself.
            Float64 pitch = text->textHeight + text->lineSpacing;
            Float64 x = text->corners[0] - (lines - 1) * pitch * std::sin(theta);
            Float64 y = text->corners[1] + (lines - 1) * pitch * std::cos(theta);
            int start = 1;
            // As in TextWidthFactor, index shown[0] + 1 closes the last line. Back-to-back breaks
            // give empty lines, which RasterOutput::Text skips.
            for (int i = 1; i <= shown[0] + 1; ++i) {
                if (i <= shown[0] && shown[i] != lineBreak) continue;
                Str255 line;
                line[0] = UInt8(i - start);
                std::memcpy(line + 1, shown + start, line[0]);
                DrawTextString(doc, x, y, line, text->font, 0, text->textHeight, text->angle, widthFactor);
                x += pitch * std::sin(theta);
                y -= pitch * std::cos(theta);
                start = i + 1;
            }
        } else {
            DrawTextString(doc, text->corners[0], text->corners[1], shown, text->font, 0, text->textHeight,
                           text->angle, widthFactor);
            // Only a single line can narrow its frame to the first word; multi-line texts keep the
            // stored corners.
            FrameCornersOfLine(text, shown, leaderMode, widthFactor, corners);
        }
        DrawTextFrame(doc, leaderMode, frameShape, leaderEnd, corners, text->x2, text->y2,
                      text->leaderEndSize, text->frameDistance);
    }
    doc->highlightMode = savedHighlight;
    ResetDrawingState(doc);
}

void DrawTextElementClipped(TextRecord* text, DocWindowRecord* doc) {
    // The clipped variants bracket the drawing with BeginDrawingArea true, then false, and the two
    // calls must stay paired.
    BeginDrawingArea(doc, true);
    DrawTextElement(text, doc);
    BeginDrawingArea(doc, false);
}

void DrawTextOutline(TextRecord* text, DocWindowRecord* doc, SInt16 mode) {
    DrawingRecord* d = doc->drawing;
    RGBColor savedColour = d->output.penColor;
    SInt16 savedHighlight = doc->highlightMode;
    // Mode 1 marks the text's anchor as a rubber point. It also drops any highlight, so the
    // outline draws in its plain pen.
    if (mode == 1) {
        // Kept once only: a window redraw draws the outline again without growing the list.
        if (!HasRubberPoint(doc, text->x, text->y))
            AddRubberPointAndMark(doc, text->x, text->y, true);
        else
            MarkRubberPoint(doc, text->x, text->y);
        doc->highlightMode = kHighlightNone;
    }
    if (mode == 0) {
        // Mode 0 uses XOR only on screen, only for texts at least 6 whole pixels tall, and not in
        // display mode 1. For example, height 3 at 0.5 units per pixel is 6 pixels and uses XOR.
        Float64 pixels = std::trunc(text->textHeight / d->view.unitsPerPixel);
        bool xorMode = OnScreen(doc) && pixels >= 6 && doc->settings->textDisplayMode != 1;
        SetPaintMode(doc, xorMode ? kPaintXor : kPaintNormal);
    }
    SetLineMode(doc, 1);
    SetElementPen(doc, text->layer, text->pen, &text->penBlock);
    DrawWorldQuad(doc, text->corners);
    // Modes 2 and 4 add the diamond at the leader point x2, y2; the other modes draw the box
    // alone.
    if (mode == 2 || mode == 4) DiamondAt(doc, text->x2, text->y2);
    doc->highlightMode = savedHighlight;
    ResetDrawingState(doc);
    // The pen colour is put back after the reset, so the colour in use before the call is kept.
    d->output.penColor = savedColour;
}

void DrawTextOutlineClipped(TextRecord* text, DocWindowRecord* doc, SInt16 mode) {
    BeginDrawingArea(doc, true);
    DrawTextOutline(text, doc, mode);
    BeginDrawingArea(doc, false);
}

namespace {

// Shared by drawing and extents: PartsToOutput draws the pieces and PartsToBox collects their
// bounds. Extents thus follow the same geometry that is drawn.
template <typename Parts>
void TextFrameParts(Parts& out, SInt16 leaderMode, SInt16 frameShape, SInt16 leaderEnd, const Float64 c[8],
                    Float64 refX, Float64 refY, Float64 leaderEndSize, Float64 margin) {
    // The frame's direction comes from the bottom edge, folded into 0 to 2π so the arc angles
    // below start from a non-negative base.
    Float64 theta = std::atan2(c[3] - c[1], c[2] - c[0]);
    if (theta < 0) theta += 2 * M_PI;
    Float64 cs = std::cos(theta), sn = std::sin(theta), d = margin;
    // Corners in the text's own frame, pushed outward by the margin, and turned back.
    const Float64 push[4][2] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
    Float64 p[8];
    for (int i = 0; i < 4; ++i) {
        Float64 rx = c[2 * i] - c[0], ry = c[2 * i + 1] - c[1];
        // Each corner is turned into the text's own axes about corner 0 and pushed out by the
        // margin, then turned back. Corner 0 moves left and down, corner 2 right and up. A margin
        // of 0 leaves the corners where they are.
        Float64 lx = rx * cs + ry * sn + push[i][0], ly = -rx * sn + ry * cs + push[i][1];
        p[2 * i] = c[0] + lx * cs - ly * sn;
        p[2 * i + 1] = c[1] + lx * sn + ly * cs;
    }
    // Left and right are the midpoints of the short sides. The circle is centred on the midpoint
    // of the diagonal from corner 0 to corner 2, with half that diagonal as its radius.
    Float64 leftX = (p[0] + p[6]) / 2, leftY = (p[1] + p[7]) / 2;
    Float64 rightX = (p[2] + p[4]) / 2, rightY = (p[3] + p[5]) / 2;
    Float64 circleX = (p[0] + p[4]) / 2, circleY = (p[1] + p[5]) / 2;
    Float64 circleR = std::hypot(p[4] - p[0], p[5] - p[1]) / 2;
    Float64 deg = theta * kRadiansToDegrees;
    switch (frameShape) {
    case 1:
        out.Arc(circleX, circleY, circleR, 0, 360);
        break;
    case 2:
        out.Quad(p);
        break;
    case 3: {
        // Shape 3 closes the top and bottom edges with half circles whose radius is half the box
        // height. The left one runs from deg+90 to deg+270, the right one on round to deg+450.
        Float64 r = std::hypot(p[6] - p[0], p[7] - p[1]) / 2;
        out.Line(p[0], p[1], p[2], p[3]);
        out.Line(p[6], p[7], p[4], p[5]);
        out.Arc(leftX, leftY, r, deg + 90, deg + 270);
        out.Arc(rightX, rightY, r, deg + 270, deg + 450);
        break;
    }
    case 4:
        out.Line(p[0], p[1], p[2], p[3]);
        break;
    default:
        break;
    }
    if (leaderMode == 0) return;
    Float64 ax, ay;
    if (frameShape == 1) {
        Float64 dx = refX - circleX, dy = refY - circleY, len = std::hypot(dx, dy);
        // A leader point on the circle's centre gives no direction, so the leader then starts at
        // corner 0.
        ax = len > 0 ? circleX + circleR * dx / len : p[0];
        ay = len > 0 ? circleY + circleR * dy / len : p[1];
    } else {
        // For the other shapes the leader starts at whichever point is nearest the leader point:
        // the two bottom corners, or the midpoints of the right and left sides. On a tie the
        // earlier candidate is kept.
        const Float64 candidates[4][2] = {{p[0], p[1]}, {p[2], p[3]}, {rightX, rightY}, {leftX, leftY}};
        ax = candidates[0][0], ay = candidates[0][1];
        Float64 best = std::hypot(ax - refX, ay - refY);
        for (int i = 1; i < 4; ++i) {
            Float64 dist = std::hypot(candidates[i][0] - refX, candidates[i][1] - refY);
            if (dist < best) best = dist, ax = candidates[i][0], ay = candidates[i][1];
        }
    }
    // Leader mode 1 without a frame draws the line under the text itself; mode 2 without a frame
    // shows only the leader line.
    if (leaderMode == 1 && frameShape == 0) out.Line(p[0], p[1], p[2], p[3]);
    out.Line(ax, ay, refX, refY);
    // The arrowhead points from the attachment point toward the leader point and uses the same
    // size parameter as the disc.
    if (leaderEnd == 2)
        out.Disc(refX, refY, leaderEndSize);
    else if (leaderEnd == 1)
        ArrowHeadParts(out, refX, refY, std::atan2(refY - ay, refX - ax) * kRadiansToDegrees, leaderEndSize,
                       false);
}

} // namespace

void DrawTextFrame(DocWindowRecord* doc, SInt16 leaderMode, SInt16 frameShape, SInt16 leaderEnd,
                   const Float64 c[8], Float64 refX, Float64 refY, Float64 leaderEndSize, Float64 margin) {
    PartsToOutput out(doc);
    TextFrameParts(out, leaderMode, frameShape, leaderEnd, c, refX, refY, leaderEndSize, margin);
}

void FillTextBackground(TextRecord* text, DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    Float64 v[8];
    // Works in view coordinates so the growth below is in device units.
    for (int i = 0; i < 4; ++i)
        WorldToView(doc, text->corners[2 * i], text->corners[2 * i + 1], nullptr, nullptr, &v[2 * i],
                    &v[2 * i + 1]);
    // Measures the descent at ten times the device size, capped at 16000, then divides by ten.
    // Each corner then moves by that descent outward along its side.
    Float64 size10 = std::min(DeviceSize(doc, text->textHeight) * 10, 16000.0);
    Float64 descent = 0;
    MeasureFontExtents(text->font, 0, size10, nullptr, &descent);
    Float64 grow = descent / 10;
    // Lower corners down and upper corners up along the box's sides.
    for (int side = 0; side < 2; ++side) {
        int lower = side == 0 ? 0 : 1, upper = side == 0 ? 3 : 2;
        Float64 ux = v[2 * upper] - v[2 * lower], uy = v[2 * upper + 1] - v[2 * lower + 1];
        Float64 len = std::hypot(ux, uy);
        // A side of zero or NaN length is left as it is.
        if (!(len > 0)) continue;
        ux /= len, uy /= len;
        v[2 * lower] -= grow * ux, v[2 * lower + 1] -= grow * uy;
        v[2 * upper] += grow * ux, v[2 * upper + 1] += grow * uy;
    }
    for (Float64 c : v)
        if (!(std::fabs(c) < kViewRange)) return;
    RGBColor colour =
        d->output.outputContext ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : doc->settings->backgroundColor;
    DrawingContextScope scope(doc);
    FillQuadCG(scope.get(), v, colour);
}

namespace {

// Lays the paragraph text out into lines that fit the width, breaking at blanks (a word longer than
// the width stands alone) and at carriage returns and line feeds.
std::vector<std::string> WrapParagraphs(const std::string& all, SInt16 font, Float64 size, Float64 width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each carriage return or line feed ends a paragraph, so a CR LF pair gives an empty line
    // between them. An empty input still yields one empty line.
    while (start <= all.size()) {
        size_t end = all.find_first_of("\r\n", start);
        std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t blank = paragraph.find(' ', pos);
            std::string word =
                paragraph.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
            // Words are joined with single blanks and measured together. A word that starts a line
            // is taken without measuring, which is how an overlong word stands alone. Back-to-back
            // blanks give empty words.
            std::string tried = line.empty() ? word : line + " " + word;
            if (!line.empty() && MeasureTextUTF8(font, 0, size, tried.data(), SInt32(tried.size())) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (blank == std::string::npos) break;
            pos = blank + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

void DrawTextBox(TextRecord* text, DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    // Plotting draws nothing of the box here.
    if (PlotTarget(doc) != nullptr) return;
    Float64 qx[4], qy[4], gx[4], gy[4];
    for (int i = 0; i < 4; ++i) {
        // WorldToView gives QuickDraw coordinates (y down) in the first pair and context
        // coordinates (y up) in the second. The whole box is skipped if any corner leaves the view
        // range.
        WorldToView(doc, text->corners[2 * i], text->corners[2 * i + 1], &qx[i], &qy[i], &gx[i], &gy[i]);
        if (!(std::fabs(qx[i]) < kViewRange && std::fabs(qy[i]) < kViewRange)) return;
    }
    // The paragraph area is the axis-aligned bounds of the four corners, so a rotated box is laid
    // out upright over its bounds.
    Float64 left = *std::min_element(qx, qx + 4), right = *std::max_element(qx, qx + 4);
    Float64 top = *std::min_element(qy, qy + 4), bottom = *std::max_element(qy, qy + 4);
    // In context coordinates the top is the largest y.
    Float64 cgTop = *std::max_element(gy, gy + 4), cgBottom = *std::min_element(gy, gy + 4);
    if (d->output.fillFlag && text->boxText != nullptr) {
        // The handle's bytes are taken whole as UTF-8 text, so no terminator is needed.
        std::string all(*text->boxText, size_t(GetHandleSize(text->boxText)));
        Float64 size = DeviceSize(doc, text->textHeight);
        if (size >= kSmallestTextSize && size <= kLargestTextSize) {
            Float64 ascent = 0, descent = 0;
            MeasureFontExtents(text->font, 0, size, &ascent, &descent);
            Float64 pitch = ascent + descent;
            // A font without measurable extents falls back to its size as the line pitch.
            if (!(pitch > 0)) pitch = size;
            DrawingContextScope scope(doc);
            CGContextRef ctx = scope.get();
            if (ctx) {
                CGContextSaveGState(ctx);
                // Clipping to the bounds cuts off lines wider than the box at its edges; the state
                // is restored afterwards.
                CGContextClipToRect(ctx, CGRectMake(left, cgBottom, right - left, cgTop - cgBottom));
            }
            Float64 baseline = cgTop - ascent;
            for (const std::string& line : WrapParagraphs(all, text->font, size, right - left)) {
                // Lines stop once a baseline falls more than one pitch below the bottom. A line
                // partly inside the box is still drawn and clipped.
                if (baseline < cgBottom - pitch) break;
                ShowText(doc, ctx, left, baseline, reinterpret_cast<const UInt8*>(line.data()),
                         SInt32(line.size()), text->font, 0, size, 0, 1.0);
                baseline -= pitch;
            }
            if (ctx) CGContextRestoreGState(ctx);
        }
    }
    // The frame and handles are screen aids only. They are drawn in the window's port, and the
    // earlier port is restored afterwards.
    if (!OnScreen(doc) || !doc->window) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(doc->window);
    Rect frame;
    SetRect(&frame, SInt16(std::lround(left) - 1), SInt16(std::lround(top) - 1),
            SInt16(std::lround(right) + 1), SInt16(std::lround(bottom) + 1));
    // Without fill, the frame area, one pixel beyond the bounds, is erased instead of framed.
    if (!d->output.fillFlag) {
        EraseRect(&frame);
        SetPort(saved);
        return;
    }
    PenState pen;
    GetPenState(&pen);
    Pattern gray;
    PenPat(GetQDGlobalsGray(&gray));
    // The gray frame is drawn in XOR mode, so drawing it twice removes it.
    PenMode(patXor);
    FrameRect(&frame);
    Pattern black;
    PenPat(GetQDGlobalsBlack(&black));
    // Eight handles: the corners (inset 1 pixel) and the sides' midpoints.
    SInt16 l = frame.left + 1, t = frame.top + 1, r = SInt16(frame.right - 5), b = SInt16(frame.bottom - 5);
    // The handles are 4 by 4. r and b sit 5 inside the right and bottom edges, so those handles
    // end 1 pixel in, while mh and mv centre a handle on each side's midpoint.
    SInt16 mh = SInt16((frame.left + frame.right) / 2 - 2), mv = SInt16((frame.top + frame.bottom) / 2 - 2);
    const SInt16 at[8][2] = {{l, t}, {r, t}, {r, b}, {l, b}, {mh, t}, {r, mv}, {mh, b}, {l, mv}};
    for (const auto& h : at) {
        Rect handle;
        SetRect(&handle, h[0], h[1], SInt16(h[0] + 4), SInt16(h[1] + 4));
        PaintRect(&handle);
    }
    SetPenState(&pen);
    SetPort(saved);
}

void FitTextSizeToWidth(DocWindowRecord* doc, Float64 width, Float64 height, ConstStr255Param string) {
    // A zero or negative height starts from 0.1.
    Float64 h = height > 0 ? height : 0.1;
    Float64 s = 1;
    // Scales the height by a power of two until it reaches at least 40, so the search steps in
    // fine units. For example, height 3 gives s = 16 and a start size p = 48, each step being 1/16
    // of a unit.
    while (h * s < 40)
        s *= 2;
    SInt32 p = SInt32(std::lround(h * s));
    SInt16 font = doc->settings->textFont;
    // A width read from a file has lost its last digits (eight decimals of an inch, a view scale of
    // 1:48): the text that wrote it exactly must still fit it.
    const Float64 fits = width * s * (1 + 1e-6);
    // The size shrinks one step at a time until the string fits. The search stops at p = 4, so the
    // result never goes below 4/s.
    while (p >= 5 &&
           MeasureTextUTF8(font, 0, Float64(p), reinterpret_cast<const char*>(string + 1), string[0]) > fits)
        --p;
    // The fitted height becomes the document's text height setting.
    doc->settings->textHeight = p / s;
}

void AddTextExtents(ExtentsBox* box, const DocSettings* s, const TextRecord* text) {
    PartsToBox out(box, s);
    if (IsFramedTextBox(text)) {
        out.Quad(text->corners); // its paragraphs are clipped to it
        return;
    }
    // The lines fill the box's width, the last one's descenders below it and the first one's ascent
    // within its top; the background mask reaches the descent below and above the box.
    Float64 ascent = 0, descent = 0;
    // An empty text keeps ascent and descent at 0, so its glyph quad is the stored one.
    if (text->text[0] != 0) MeasureFontExtents(text->font, 0, std::fabs(text->textHeight), &ascent, &descent);
    const Float64* c = text->corners;
    Float64 upX = c[6] - c[0], upY = c[7] - c[1];
    const Float64 up = std::hypot(upX, upY);
    // This is the unit upward vector from corner 0 to corner 3; a flat box gets 0 and no growth.
    upX = up > 0 ? upX / up : 0, upY = up > 0 ? upY / up : 0;
    const bool mask = !(text->textFlags & kTextNoBackground);
    // Without a mask the top moves by the ascent minus the height, capped at 0. A font whose
    // ascent is below the height thus pulls the top in, never out.
    const Float64 below = descent,
                  above = mask ? descent : std::min(ascent - std::fabs(text->textHeight), 0.0);
    const Float64 glyphs[8] = {c[0] - below * upX, c[1] - below * upY, c[2] - below * upX,
                               c[3] - below * upY, c[4] + above * upX, c[5] + above * upY,
                               c[6] + above * upX, c[7] + above * upY};
    out.Quad(glyphs);
    const UInt8 lineBreak = UInt8(s->lineBreakChar);
    const bool oneLine = lineBreak == 0 || std::memchr(text->text + 1, lineBreak, text->text[0]) == nullptr;
    const SInt16 leaderMode = TextLeaderMode(text->textFlags);
    Float64 corners[8];
    std::memcpy(corners, c, sizeof corners);
    // As in DrawTextElement, only a one-line text with leader mode 2 narrows its frame. The
    // measurement uses the stored text, not a placeholder's expansion.
    if (oneLine && leaderMode == 2 && text->text[0] != 0)
        FrameCornersOfLine(text, text->text, leaderMode, TextWidthFactor(text, text->text, lineBreak),
                           corners);
    TextFrameParts(out, leaderMode, TextFrameShape(text->textFlags), TextLeaderEnd(text->textFlags), corners,
                   text->x2, text->y2, text->leaderEndSize, text->frameDistance);
}

void TextElementBox(const TextRecord* text, Float64 box[4]) {
    // Starts from both the anchor and the leader point, so a leader reaching outside the box is
    // covered.
    Float64 minX = std::min(text->x, text->x2), maxX = std::max(text->x, text->x2);
    Float64 minY = std::min(text->y, text->y2), maxY = std::max(text->y, text->y2);
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, text->corners[2 * i]);
        maxX = std::max(maxX, text->corners[2 * i]);
        minY = std::min(minY, text->corners[2 * i + 1]);
        maxY = std::max(maxY, text->corners[2 * i + 1]);
    }
    // Descenders, frames and leader ends reach beyond the stored box.
    Float64 grow =
        std::fabs(text->textHeight) + std::fabs(text->frameDistance) + std::fabs(text->leaderEndSize);
    box[0] = minX - grow;
    box[1] = minY - grow;
    box[2] = maxX + grow;
    box[3] = maxY + grow;
}
