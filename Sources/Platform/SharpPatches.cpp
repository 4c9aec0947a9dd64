// Sharp copies of the pictograms and texts drawn into a window's port, for screens with more than one
// device pixel to a port pixel. The port keeps one pixel a point, as every raster operation and the
// program expect; where it still shows what such a drawing left, the window paints the copy made at the
// device's resolution over it, and the port's own pixels wherever something was drawn over it since.
#include "Platform/QuickDrawInternal.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

struct SharpPatch {
    QRect rect;   // in the port's image
    QImage after; // the image's pixels there right after the drawing
    QImage sharp; // the drawing at the device's resolution, over what lay below it
};

// Enough for a palette's buttons and a status bar redrawn many times; the oldest go first.
constexpr size_t kMostPatches = 512;

std::unordered_map<GrafPtr, std::vector<SharpPatch>>& Patches() {
    static std::unordered_map<GrafPtr, std::vector<SharpPatch>> patches;
    return patches;
}

// The pixels of the patch the image no longer shows as drawn, as one row run each; false when more
// than half of them changed (the drawing is gone, whatever bits of it still match).
bool ChangedRuns(const QImage& image, const SharpPatch& patch, std::vector<QRect>& runs) {
    const QRect& r = patch.rect;
    const long most = long(r.width()) * r.height() / 2;
    long changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* now = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + r.left();
        const auto* then = reinterpret_cast<const QRgb*>(patch.after.constScanLine(y - r.top()));
        for (int x = 0; x < r.width();) {
            if (now[x] == then[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < r.width() && now[x] != then[x])
                ++x;
            runs.emplace_back(r.left() + start, y, x - start, 1);
            changed += x - start;
            if (changed > most) return false;
        }
    }
    return true;
}

} // namespace

double PortSharpness(GrafPtr port) {
    if (port == nullptr || port->window == nullptr) return 1.0;
    QWidget* view = PlatformWindowContentWidget(port->window);
    return view != nullptr ? view->devicePixelRatioF() : 1.0;
}

QImage NewSharpImage(const QSize& size, double ratio, const QImage& below) {
    QImage sharp(std::max(1, int(std::lround(size.width() * ratio))),
                 std::max(1, int(std::lround(size.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::white);
    if (!below.isNull()) {
        QPainter painter(&sharp);
        painter.drawImage(sharp.rect(), below);
    }
    return sharp;
}

void AddSharpPatch(GrafPtr port, const QRect& rect, QImage sharp) {
    const QImage& image = PlatformPortImage(port);
    if (rect.isEmpty() || !image.rect().contains(rect) || sharp.isNull()) return;
    auto& patches = Patches()[port];
    std::erase_if(patches, [&rect](const SharpPatch& p) { return rect.contains(p.rect); });
    if (patches.size() >= kMostPatches) patches.erase(patches.begin());
    patches.push_back(SharpPatch{rect, image.copy(rect), std::move(sharp)});
}

void PaintSharpPatches(GrafPtr port, QPainter& painter, const QRect& exposed) {
    auto found = Patches().find(port);
    if (found == Patches().end()) return;
    const QImage& image = PlatformPortImage(port);
    auto& patches = found->second;
    std::vector<QRect> runs;
    for (auto it = patches.begin(); it != patches.end();) {
        if (!it->rect.intersects(exposed)) {
            ++it;
            continue;
        }
        runs.clear();
        if (!image.rect().contains(it->rect) || !ChangedRuns(image, *it, runs)) {
            it = patches.erase(it);
            continue;
        }
        QRegion changed;
        changed.setRects(runs.data(), int(runs.size()));
        painter.save();
        painter.setClipRegion((QRegion(it->rect) - changed) & exposed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(it->rect), it->sharp);
        painter.restore();
        ++it;
    }
    if (patches.empty()) Patches().erase(found);
}

void DropSharpPatches(GrafPtr port) {
    Patches().erase(port);
}
