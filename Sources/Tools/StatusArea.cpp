// The status bar, the side and snap buttons, the message line, the scale text and the status-bar
// zones of a document window. Everything draws into the window's port at once.
#include "Tools/StatusArea.h"

#include "Other/Alerts.h"
#include "Platform/AppResources.h"
#include "Other/BundleFiles.h"
#include "Platform/CGContext.h"
#include "Platform/Controls.h"
#include "Model/DocumentRecords.h"
#include "Platform/Events.h"
#include "Platform/Fonts.h"
#include "Platform/Menus.h"
#include "Interface/ModalDialogs.h"
#include "Other/NumberFormat.h"
#include "Platform/QuickDraw.h"
#include "Model/SharedUtilities.h"
#include "Tools/ToolDispatch.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr SInt16 kScaleMenu = 136;
constexpr SInt16 kStatusFontSize = 9;
constexpr SInt16 kScaleTextLimit = 7;

// Draws into the document's port and puts the previous port back.
class DocPort {
  public:
    // The previous port is always saved and restored by the destructor, even when no window
    // exists; the document's port and bounds are taken only when both the record and its window
    // are present, otherwise ok() stays false and Width() and Height() are 0.
    explicit DocPort(DocWindowRecord* doc) {
        GetPort(&saved_);
        if (doc != nullptr && doc->window != nullptr) {
            SetPortWindowPort(doc->window);
            GetPortBounds(GetWindowPort(doc->window), &bounds_);
            ok_ = true;
        }
    }
    ~DocPort() { SetPort(saved_); }
    bool ok() const { return ok_; }
    SInt16 Width() const { return SInt16(bounds_.right - bounds_.left); }
    SInt16 Height() const { return SInt16(bounds_.bottom - bounds_.top); }

  private:
    GrafPtr saved_ = nullptr;
    Rect bounds_{};
    bool ok_ = false;
};

// The top of the bottom row in the port: the grey line over the status bar, whose boxes start a pixel
// below it.
SInt16 RowTop(const DocWindowRecord* doc, SInt16 portHeight) {
    // Needs doc->drawing to be non-null; the bottom row's height comes from the drawing's layout,
    // not from StatusRowHeight.
    return SInt16(portHeight - doc->drawing->layout.bottomRowHeight);
}

void StatusTextStyle() {
    TextFont(AppFontNumber());
    TextSize(kStatusFontSize);
    TextFace(normal);
}

bool IsSymbolWindow(const DocWindowRecord* doc) {
    return doc->drawing->symbolParent != nullptr;
}

void Icon(DocWindowRecord* doc, SInt16 n, SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
    DrawToolIcon(doc->window, n, left, top, width, height);
}

void GreyLine(SInt16 h1, SInt16 v1, SInt16 h2, SInt16 v2) {
    ForeColorLightGray();
    MoveTo(h1, v1);
    LineTo(h2, v2);
    ForeColorBlack();
}

void EraseBox(SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    Rect r;
    SetRect(&r, left, top, right, bottom);
    EraseRect(&r);
}

void DocumentTextStyle(const DocWindowRecord* doc) {
    TextFont(doc->settings->documentFont);
    // A document text size below 1 falls back to 12 points.
    TextSize(SInt16(doc->settings->textSize < 1 ? 12 : doc->settings->textSize));
    TextFace(normal);
}

void SystemTextStyle() {
    TextFont(systemFont);
    TextSize(12);
    TextFace(normal);
}

// Formats the number as decimal text, then turns it into a Pascal string for the QuickDraw calls.
void NumberString(long n, Str255 text) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", n);
    CStrToPStr(text, 256, digits);
}

void PromptOf(DocWindowRecord* doc, Str255 prompt) {
    CommandFieldPrompt(doc, prompt);
}

} // namespace

void ForeColorBlack() {
    ForeColor(blackColor);
}

void ForeColorLightGray() {
    // 170 * 257 widens the 8-bit grey level 170 to the 16-bit value 43690 that RGBColor takes.
    const RGBColor grey = {170 * 257, 170 * 257, 170 * 257};
    RGBForeColor(&grey);
}

// The field is digits times the width of '8' wide; it is erased from the ascent to below the
// leading, then the text is drawn to end at its right edge. Example: x 20, digits 4, '8' 6 px wide
// gives right 44, so a 14-px text starts at 30. A text wider than the field runs left past x,
// outside the erased box.
void DrawRightAlignedField(SInt16 x, SInt16 baseline, ConstStr255Param text, SInt16 digits) {
    FontInfo info;
    GetFontInfo(&info);
    SInt16 right = SInt16(x + digits * CharWidth('8'));
    EraseBox(x, SInt16(baseline - info.ascent), right, SInt16(baseline + info.descent + info.leading));
    MoveTo(SInt16(right - StringWidth(text)), baseline);
    DrawString(text);
}

// Each snap mode has two images, off then on, so the icon is base + 2 * mode + on: mode 2 on gives
// 505, drawn at 272 + 30 = 302.
void DrawSnapModeButton(DocWindowRecord* doc, Boolean on) {
    DocPort port(doc);
    if (!port.ok()) return;
    SInt16 mode = doc->settings->snapMode;
    Icon(doc, SInt16(kSnapButtonIconBase + 2 * mode + (on ? 1 : 0)), SInt16(kSnapButtonsLeft + 15 * mode),
         RowTop(doc, port.Height()), 16, 16);
}

// Side buttons sit along the right edge at 15-px steps from -1, so the 16-px images overlap by one
// pixel.
void DrawSideButton(DocWindowRecord* doc, SInt16 index, Boolean pressed, SInt16 position) {
    DocPort port(doc);
    if (!port.ok()) return;
    SInt16 base = pressed ? kSideButtonPressedBase : kSideButtonIconBase;
    Icon(doc, SInt16(base + index), SInt16(port.Width() - 15), SInt16(-1 + 15 * position), 16, 16);
}

// Without a window the row is a scroll bar's width. The port's own font, size and face are saved,
// the status style is measured, and then they are restored, so the measurement leaves the port's
// text state unchanged.
SInt16 StatusRowHeight(DocWindowRecord* doc) {
    DocPort port(doc);
    if (!port.ok()) return kScrollBarWidth;
    CGrafPtr windowPort = GetWindowPort(doc->window);
    const SInt16 font = GetPortTextFont(windowPort), size = GetPortTextSize(windowPort);
    const SInt16 face = GetPortTextFace(windowPort);
    StatusTextStyle();
    FontInfo info;
    GetFontInfo(&info);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    // The grey line, the text and a pixel below it.
    return std::max<SInt16>(kScrollBarWidth, SInt16(1 + info.ascent + info.descent + 1));
}

// Draws the fixed parts of the bottom row first, then the values through DrawWindowStatusArea,
// then the message line's separator and history icon, and finally clears the message line. The
// grey separators at 19, 46, 73, 108, 151, 201, 214, 233 and 244 match the zone edges in
// StatusHelpTagText.
void DrawStatusBarChrome(DocWindowRecord* doc) {
    DocPort port(doc);
    if (!port.ok()) return;
    const DocSettings* s = doc->settings;
    const DrawingRecord* d = doc->drawing;
    const SInt16 H = port.Height(), W = port.Width();
    const SInt16 row = RowTop(doc, H);
    const SInt16 top = SInt16(row + 1), bottom = SInt16(H - 1);
    EraseBox(0, top, kSnapButtonsLeft, H);
    // Pen mode 1 shows the pen-mode pictogram; any other mode shows the direct-pen one.
    Icon(doc, s->penMode == 1 ? kPenModeIcon : kDirectPenIcon, 1, SInt16(row + 3), 11, 10);
    for (SInt16 x : {19, 46, 73})
        GreyLine(x, top, x, bottom);
    // Symbol windows show no layer or group pictograms, and DrawWindowStatusArea shows no layer or
    // group values for them either.
    if (!IsSymbolWindow(doc)) Icon(doc, kLayerIcon, 75, SInt16(row + 3), 11, 10);
    GreyLine(108, top, 108, bottom);
    if (!IsSymbolWindow(doc)) Icon(doc, kGroupIcon, 110, SInt16(row + 3), 10, 10);
    GreyLine(151, top, 151, bottom);
    Icon(doc, kScalePopUpIcon, 194, SInt16(row + 3), 8, 10);
    for (SInt16 x : {201, 214, 233, 244})
        GreyLine(x, top, x, bottom);
    // A row taller than the snap buttons shows blank below them.
    EraseBox(kSnapButtonsLeft, SInt16(row + 16), SInt16(kSnapButtonsLeft + 4 * 15), H);
    // Four snap buttons at 15-px steps from kSnapButtonsLeft; only the current mode's button gets
    // its "on" image.
    for (SInt16 m = 0; m < 4; ++m)
        Icon(doc, SInt16(kSnapButtonIconBase + 2 * m + (m == s->snapMode ? 1 : 0)),
             SInt16(kSnapButtonsLeft + 15 * m), row, 16, 16);
    for (SInt16 i = 0; i < kSideButtonCount; ++i) {
        SInt16 icon = SInt16(kSideButtonIconBase + i);
        // In a symbol window the first side button is replaced by the symbol-close pictogram.
        if (i == 0 && IsSymbolWindow(doc)) icon = kSymbolCloseIcon;
        Icon(doc, icon, SInt16(W - 15), SInt16(15 * i - 1), 16, 16);
    }
    DrawWindowStatusArea(doc);
    GreyLine(0, d->layout.messageLineTop, d->layout.rightEdge, d->layout.messageLineTop);
    // The history pictogram depends on whether the command field holds at least one history entry.
    Icon(doc, CommandFieldHistoryCount(doc) >= 1 ? kHistoryIcon : kNoHistoryIcon,
         SInt16(d->layout.contentWidth - 12), SInt16(d->layout.messageLineTop + 1), 13, 17);
    EraseMessageLine(doc);
}

// Draws the values of the status row. Text is clipped to the part left of the snap buttons, and
// the clip is opened again at the end. In pen mode this also writes the current pen's width,
// pattern and colour into the settings.
void DrawWindowStatusArea(DocWindowRecord* doc) {
    DocPort port(doc);
    if (!port.ok()) return;
    DocSettings* s = doc->settings;
    const DrawingRecord* d = doc->drawing;
    const SInt16 H = port.Height();
    const SInt16 row = RowTop(doc, H);

    EraseBox(262, SInt16(row + 2), 272, SInt16(row + 9));
    EraseBox(235, SInt16(row + 4), 243, SInt16(row + 14));
    Icon(doc, s->markNewLines ? kSwitchOnIcon : kSwitchOffIcon, 235, SInt16(row + 4), 8, 10);
    DrawPickModeIcon(doc->window, SInt16(doc->drawing->toolInput.pickMode), SInt16(row + 3));
    Icon(doc, d->attributePresets != nullptr ? kPresetsIcon : kNoPresetsIcon, 203, SInt16(row + 2), 10, 11);
    Icon(doc, SInt16(kStartMarkIconBase + s->startMarkKind), 246, SInt16(row + 4), 13, 10);
    Icon(doc, SInt16(kEndMarkIconBase + s->endMarkKind), 259, SInt16(row + 4), 12, 10);
    Icon(doc, SInt16(kLineStyleIconBase + s->currentLineType), 48, SInt16(row + 1), 24, 14);

    Rect clip;
    SetRect(&clip, 0, SInt16(row + 1), kSnapButtonsLeft, H);
    ClipRect(&clip);
    StatusTextStyle();
    FontInfo info;
    GetFontInfo(&info);
    // The baseline sits one pixel below the row's grey line plus the font's ascent.
    const SInt16 baseline = SInt16(row + 1 + info.ascent);

    // In pen mode the pen decides width, pattern and colour before they are shown.
    const SInt16 pen = SInt16(s->currentPen < 1 ? 1 : s->currentPen > 8 ? 8 : s->currentPen);
    if (s->penMode == 1) {
        // The width is kept in hundredths, so a pen width of 0.35 is stored as 35.
        s->currentPenWidth100 = SInt16(std::lround(s->penWidths[pen - 1] * 100.0));
        s->currentPattern = 0;
        s->currentColor = s->penColors[pen - 1];
    }
    Str255 text;
    NumberString(s->currentPen, text);
    // The value that does not apply draws grey: the pen number in direct mode (penMode 0), and the
    // width in pen mode.
    if (s->penMode == 0) ForeColorLightGray();
    DrawRightAlignedField(11, baseline, text, 1);
    ForeColorBlack();

    Float64 width = s->currentPenWidth100 / 100.0;
    // Widths above 9.99 get one decimal and others two: 35 shows as 0.35, and 1250 shows with one
    // decimal as 12.5.
    FormatReal(width, s->currentPenWidth100 > 999 ? 1 : 2, text);
    if (s->penMode == 1) ForeColorLightGray();
    DrawRightAlignedField(20, baseline, text, 4);
    ForeColorBlack();

    if (!IsSymbolWindow(doc)) {
        NumberString(s->currentLayer, text);
        // Layers of 1000 and up are drawn condensed so they fit the four-digit field.
        if (s->currentLayer >= 1000) TextFace(condense);
        DrawRightAlignedField(82, baseline, text, 4);
        TextFace(normal);
        // The layer field's erase box starts at 82 and overlaps the pictogram drawn at 75 with
        // width 11, so the pictogram is drawn again after the number.
        Icon(doc, kLayerIcon, 75, SInt16(row + 3), 11, 10);
        NumberString(s->currentGroup, text);
        DrawRightAlignedField(119, baseline, text, 5);
    }

    ScaleText(doc, s->drawingScale, text);
    // A scale text longer than seven characters is cut to seven, and the seventh becomes '.':
    // "1:12345678" turns into "1:1234.".
    if (text[0] > kScaleTextLimit) {
        text[0] = kScaleTextLimit;
        text[kScaleTextLimit] = '.';
    }
    DrawRightAlignedField(153, baseline, text, 7);

    Rect all;
    // Sets the clip back to the widest rectangle after the clipped text drawing.
    SetRect(&all, -32767, -32767, 32767, 32767);
    ClipRect(&all);
    GreyLine(0, row, kSnapButtonsLeft, row);
    ForeColorBlack();
    SystemTextStyle();
}

// All 33 presets are compared, and the last one equal to the scale wins. A null document or a
// scale of 0 or below matches none. A match whose menu item text is empty falls through to the
// ratio.
void ScaleText(DocWindowRecord* doc, Float64 scale, Str255 text) {
    text[0] = 0;
    SInt16 match = 0;
    for (SInt16 i = 1; i <= 33; ++i)
        if (doc != nullptr && scale > 0.0 && doc->drawing->layout.presetScales[i - 1] == scale) match = i;
    if (match != 0) {
        if (MenuRef menu = GetMenuHandle(kScaleMenu)) GetMenuItemText(menu, match, text);
        if (text[0] != 0) return;
    }
    // A scale of 0 or below, or one that is no number, has no ratio.
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        CStrToPStr(text, 256, "?");
        return;
    }
    // Scales below 1 are shown inverted as 1:n. For example, 0.02 gives 1:50, 2.5 gives 2.5:1, and
    // 0.3 gives 1/0.3 = 3.33, shown as 1:3.3.
    Float64 v = scale < 1.0 ? 1.0 / scale : scale;
    // 1 / 0.02 is not exactly 50 in binary: whole numbers are taken with a tolerance.
    Float64 nearest = std::round(v);
    char number[64];
    // The tolerance is relative, 1e-9 times the larger of 1 and the value, so large ratios still
    // count as whole numbers.
    if (std::fabs(v - nearest) <= 1e-9 * std::fmax(1.0, v))
        std::snprintf(number, sizeof number, "%.0f", nearest);
    else
        std::snprintf(number, sizeof number, "%.1f", v);
    char ratio[80];
    std::snprintf(ratio, sizeof ratio, scale < 1.0 ? "1:%s" : "%s:1", number);
    CStrToPStr(text, 256, ratio);
}

// Clears the line up to 13 px before the content's right edge, which leaves the history pictogram
// at contentWidth - 12 in place.
void EraseMessageLine(DocWindowRecord* doc) {
    DocPort port(doc);
    if (!port.ok()) return;
    const DrawingRecord* d = doc->drawing;
    EraseBox(0, SInt16(d->layout.messageLineTop + 1), SInt16(d->layout.contentWidth - 13),
             SInt16(d->layout.messageLineTop + 1 + d->layout.statusHeight));
}

void ShowStatusMessage(DocWindowRecord* doc, SInt16 n, Boolean eraseFirst) {
    // The erase runs before this function takes the port; EraseMessageLine uses its own DocPort
    // and puts the port back.
    if (eraseFirst) EraseMessageLine(doc);
    DocPort port(doc);
    if (!port.ok()) return;
    Str255 text;
    GetIndString(text, kMessageList, n);
    DocumentTextStyle(doc);
    ForeColorBlack();
    FontInfo info;
    GetFontInfo(&info);
    MoveTo(2, SInt16(doc->drawing->layout.messageLineTop + info.ascent + 1));
    DrawString(text);
    SystemTextStyle();
}

void DrawCommandField(DocWindowRecord* doc) {
    DocPort port(doc);
    if (!port.ok()) return;
    const DrawingRecord* d = doc->drawing;
    Str255 prompt;
    PromptOf(doc, prompt);
    DocumentTextStyle(doc);
    Rect frame;
    SetRect(&frame, SInt16(StringWidth(prompt) + 2), SInt16(d->layout.messageLineTop + 2),
            SInt16(d->layout.contentWidth - 16), SInt16(d->layout.contentHeight - 1));
    DrawCommandFieldText(doc, &frame);
    SystemTextStyle();
    GreyLine(0, d->layout.messageLineTop, SInt16(d->layout.contentWidth - 1), d->layout.messageLineTop);
}

// Draws nothing when no document is open, when status drawing is off for the drawing, or while an
// output context is set.
void UpdateStatusArea(DocWindowRecord* doc, Boolean whole) {
    if (OpenDocumentList == nullptr || doc == nullptr) return;
    const DrawingRecord* d = doc->drawing;
    if (!d->layout.statusDrawingOn || d->output.outputContext != nullptr) return;
    DocPort port(doc);
    if (!port.ok()) return;
    Rect all;
    SetRect(&all, 0, 0, port.Width(), port.Height());
    ClipRect(&all);
    Str255 prompt;
    PromptOf(doc, prompt);
    DocumentTextStyle(doc);
    SInt16 promptWidth = StringWidth(prompt);
    // The prompt is measured in the document style. With whole false, only the prompt's room is
    // erased, and DrawCommandField then redraws the field itself; with whole true, the erase runs
    // up to the field's right end.
    EraseBox(2, SInt16(d->layout.messageLineTop + 1),
             SInt16(whole ? d->layout.contentWidth - 16 : promptWidth + 2),
             SInt16(d->layout.messageLineTop + 1 + d->layout.statusHeight));
    GreyLine(0, d->layout.messageLineTop, SInt16(d->layout.contentWidth - 1), d->layout.messageLineTop);
    FontInfo info;
    GetFontInfo(&info);
    MoveTo(2, SInt16(d->layout.messageLineTop + info.ascent + 1));
    DrawString(prompt);
    SystemTextStyle();
    DrawCommandField(doc);
}

void StatusHelpTagText(DocWindowRecord* doc, Point local, Str255 text, Rect* zone) {
    struct Zone {
        SInt16 from, to;
    };
    // Zones are inclusive pixel ranges, and a zone's position in this list is its item number in
    // kStatusHelpList. Points from 271 to 272, and beyond 332, hit no zone.
    static const Zone kZones[] = {{1, 19},    {20, 46},   {47, 73},   {74, 108},  {109, 151},
                                  {152, 201}, {202, 214}, {215, 233}, {234, 244}, {245, 258},
                                  {259, 270}, {273, 287}, {288, 302}, {303, 317}, {318, 332}};
    text[0] = 0;
    if (doc == nullptr || doc->window == nullptr) return;
    Rect bounds;
    GetPortBounds(GetWindowPort(doc->window), &bounds);
    SInt16 H = SInt16(bounds.bottom - bounds.top);
    SInt16 top = SInt16(RowTop(doc, H) + 1), bottom = SInt16(H - 1);
    // Only points within the status row, from one pixel below its grey line to the last pixel row,
    // have help text.
    if (local.v < top || local.v > bottom) return;
    for (SInt16 n = 1; n <= SInt16(sizeof kZones / sizeof kZones[0]); ++n) {
        const Zone& z = kZones[n - 1];
        if (local.h < z.from || local.h > z.to) continue;
        GetIndString(text, kStatusHelpList, n);
        // Rect right and bottom are exclusive, hence the +1. Example: h 100 falls in {74, 108},
        // which gives item 4 and a rect from 74 to 109.
        if (zone != nullptr) SetRect(zone, z.from, top, SInt16(z.to + 1), SInt16(bottom + 1));
        return;
    }
}

// Tests the mouse position stored in the layout, not the live mouse. All four edges count as
// inside.
Boolean StoredMouseInRect(DocWindowRecord* doc, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    const DrawingRecord* d = doc->drawing;
    return d->layout.mouseH >= left && d->layout.mouseH <= right && d->layout.mouseV >= top &&
           d->layout.mouseV <= bottom;
}

// The points are compared exactly, with no tolerance.
Boolean CheckPointsDistinct(Float64 x0, Float64 y0, Float64 x1, Float64 y1) {
    if (x0 != x1 || y0 != y1) return true;
    ShowErrorStr128(kSamePointsMessage);
    return false;
}

void ShowTimedMessage(ConstStr255Param text) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    DialogRef dialog = OpenStackedDialog(kTimedMessageDialog);
    if (dialog == nullptr) {
        SetPort(saved);
        return;
    }
    WindowRef window = GetDialogWindow(dialog);
    ShowWindow(window);
    SetPortWindowPort(window);
    Rect bounds{};
    GetPortBounds(GetWindowPort(window), &bounds);
    TextFont(0);
    TextSize(12);
    // Centres the text horizontally inside the dialog's bounds.
    MoveTo(SInt16((bounds.left + bounds.right - StringWidth(text)) / 2),
           SInt16(bounds.bottom - kTimedMessageBaseline));
    DrawString(text);
    UInt32 final = 0;
    // Waits kTimedMessageTicks ticks; then the dialog is closed and the saved port is put back, as
    // it also is when the dialog fails to open.
    Delay(kTimedMessageTicks, &final);
    CloseStackedDialog(dialog);
    SetPort(saved);
}
