// Image files drawn into ports.
#include "Platform/ImageFiles.h"

#include "Platform/QuickDrawInternal.h"

#include <QImage>
#include <QPainter>

#include <string>
#include <unordered_map>

namespace {

// The images drawn this way are the program's own pictograms, drawn on every redraw of the chrome:
// each file is read once and kept (a file that cannot be read is remembered as such too).
const QImage& CachedImage(const std::string& path) {
    static std::unordered_map<std::string, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, QImage(QString::fromStdString(path))).first;
    return it->second;
}

// What shows the picture best at `pixels` device pixels: its artwork at twice the size ("name@2x.png"
// beside "name.png"), else the picture itself when it has more pixels than its place; null when nothing
// is sharper than the port's own pixels.
const QImage* SharperImage(const std::string& path, const QImage& image, const QSize& pixels) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const QImage& twice = CachedImage(path.substr(0, dot) + "@2x" + path.substr(dot));
        if (!twice.isNull()) return &twice;
    }
    return image.width() >= pixels.width() && image.height() >= pixels.height() ? &image : nullptr;
}

} // namespace

Boolean DrawImageFileInPort(const char* path, CGrafPtr port, const Rect* rect) {
    if (!path || !port || !rect) return false;
    const QImage& image = CachedImage(path);
    if (image.isNull()) return false;
    QImage& target = PlatformPortImage(port);
    const QRect place(rect->left - port->portRect.left, rect->top - port->portRect.top,
                      rect->right - rect->left, rect->bottom - rect->top);
    const double ratio = PortSharpness(port);
    const QRect kept = place.intersected(target.rect());
    const QImage* sharper =
        ratio > 1 && !kept.isEmpty() ? SharperImage(path, image, place.size() * ratio) : nullptr;
    const QImage below = sharper != nullptr && image.hasAlphaChannel() ? target.copy(kept) : QImage();
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, image);
    }
    if (sharper != nullptr) {
        QImage sharp = NewSharpImage(kept.size(), ratio, below);
        {
            QPainter painter(&sharp);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(double(sharp.width()) / kept.width(), double(sharp.height()) / kept.height());
            painter.drawImage(QRectF(place.translated(-kept.topLeft())), *sharper);
        }
        AddSharpPatch(port, kept, std::move(sharp));
    }
    PlatformPortChanged(port, rect);
    return true;
}
