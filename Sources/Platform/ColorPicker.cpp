/*
 * Shows a colour dialog for GetColor unless answers have been queued. Each queued accept and
 * colour pair is used by exactly one call, in order, before any dialog is considered, so a caller
 * can script results without a window. Every call, queued or not, counts toward
 * ColorPickerRequests. With nothing queued and no application, or when offscreen, the call returns
 * false and leaves out untouched.
 */
#include "Platform/ColorPicker.h"

#include "Platform/Events.h"
#include "Platform/PlatformApp.h"
#include "Platform/PlatformWindowInternal.h"

#include <QColorDialog>

#include <deque>
#include <utility>

namespace {

std::deque<std::pair<Boolean, RGBColor>> gAnswers;
SInt32 gRequests = 0;

} // namespace

Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* in, RGBColor* out) {
    ++gRequests;
    if (!gAnswers.empty()) {
        auto [accept, colour] = gAnswers.front();
        gAnswers.pop_front();
        if (accept && out) *out = colour;
        return accept;
    }
    if (!PlatformHasApplication() || PlatformIsOffscreen()) return false;
    QColorDialog dialog;
    PlatformGiveDialogOwner(&dialog);
    if (prompt) dialog.setWindowTitle(PlatformStringFromMacRoman(prompt + 1, prompt[0]));
    // RGBColor components are 16-bit like QRgba64 channels, so they pass through unscaled in both
    // directions.
    if (in) dialog.setCurrentColor(QColor::fromRgba64(in->red, in->green, in->blue));
    if (where.h != 0 || where.v != 0) dialog.move(where.h, where.v);
    PersonWait waiting;
    if (dialog.exec() != QDialog::Accepted) return false;
    QRgba64 c = dialog.currentColor().rgba64();
    if (out) *out = RGBColor{c.red(), c.green(), c.blue()};
    return true;
}

void QueueColorPickerAnswer(Boolean accept, const RGBColor& colour) {
    gAnswers.emplace_back(accept, colour);
}

SInt32 ColorPickerRequests() {
    return gRequests;
}
