// Window arrangement: the rectangles first, then each window moved (not brought to the front) and laid
// out for its new size.
#include "Shell/WindowArrangement.h"

#include "Shell/DocumentWindow.h"
#include "Platform/WindowFit.h"
#include "Platform/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

// The usable area is shrunk by 4 on every side, so W is the work area's width minus 8.
constexpr SInt16 kScreenInset = 4;

// Strict comparisons mean rectangles that only touch at an edge do not intersect.
bool Intersect(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The screen whose bounds start at (0, 0) is the main one. Without such a screen, or with no
// screens at all, index 0 is used.
SInt16 MainScreenIndex(const std::vector<ArrangeScreen>& screens) {
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i].bounds.left == 0 && screens[i].bounds.top == 0) return SInt16(i);
    return 0;
}

// The frames of the n windows of one screen, from the usable rectangle's corner (left, top) of size
// W x H; a frame is never smaller than the minimum content size within it.
void LayOut(ArrangeMode mode, int n, int left, int top, int W, int H, const Rect& frame,
            std::vector<Rect>& out) {
    // The minimum frame size adds the frame's extents to the minimum content size.
    const int minWidth = kArrangeMinWidth + frame.left + frame.right;
    const int minHeight = kArrangeMinHeight + frame.top + frame.bottom;
    int w = W, h = H, dx = 0, dy = 0, columns = 1;
    // A grid of one or two windows would get one column, and then dividing by columns - 1 below
    // would divide by zero. Side by side gives the same layout without that.
    if (mode == ArrangeMode::grid && n <= 2) mode = ArrangeMode::sideBySide;
    switch (mode) {
    case ArrangeMode::cascade:
        // Each window is 16 smaller per extra window. For example, W 1000 and n 3 give w 968 and
        // dx (1000 - 968) / 2 = 16.
        w = std::max(W - (n - 1) * 16, minWidth);
        h = std::max(H - (n - 1) * 16, minHeight);
        if (n >= 2) {
            // When the minimum size wins, the step shrinks so the last window still ends at the
            // usable area's edge. The step turns negative if even one window is wider than W.
            dx = (W - w) / (n - 1);
            dy = (H - h) / (n - 1);
        }
        break;
    case ArrangeMode::sideBySide:
        // For example, W 1200 and n 3 give w 400 and dx (1200 - 400) / 2 = 400, so the windows are
        // laid edge to edge.
        w = std::max(W / n, minWidth);
        if (n >= 2) dx = (W - w) / (n - 1);
        break;
    case ArrangeMode::stacked:
        h = std::max(H / n, minHeight);
        if (n >= 2) dy = (H - h) / (n - 1);
        break;
    case ArrangeMode::grid: {
        // Enough rows for every window: with n / c rounded, seven windows would leave one below.
        columns = int(std::lround(std::sqrt(double(n))));
        const int rows = (n + columns - 1) / columns;
        w = std::max(W / columns, minWidth);
        h = std::max(H / rows, minHeight);
        dx = (W - w) / (columns - 1);
        dy = (H - h) / (rows - 1);
        break;
    }
    }
    // In cascade both col and row are k, so windows step diagonally. Side by side has dy 0, and
    // stacked has dx 0.
    for (int k = 0; k < n; ++k) {
        const int col = mode == ArrangeMode::grid ? k % columns : k;
        const int row = mode == ArrangeMode::grid ? k / columns : k;
        const int h0 = left + col * dx, v0 = top + row * dy;
        // Rect takes top, left, bottom, right.
        out.push_back(Rect{SInt16(v0), SInt16(h0), SInt16(v0 + h), SInt16(h0 + w)});
    }
}

} // namespace

std::vector<ArrangedWindow> ArrangeWindowRects(const std::vector<ArrangeScreen>& screens, const Rect& frame,
                                               const std::vector<Rect>& windows, ArrangeMode mode) {
    // A window that meets no screen stays assigned to the main screen.
    std::vector<ArrangedWindow> result(windows.size());
    const SInt16 main = MainScreenIndex(screens);
    for (size_t i = 0; i < windows.size(); ++i) {
        result[i].screen = main;
        result[i].port = windows[i];
        // The first screen the content rectangle overlaps claims the window.
        for (size_t s = 0; s < screens.size(); ++s)
            if (Intersect(windows[i], screens[s].bounds)) {
                result[i].screen = SInt16(s);
                break;
            }
    }
    for (size_t s = 0; s < screens.size(); ++s) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < windows.size(); ++i)
            if (result[i].screen == SInt16(s)) mine.push_back(i);
        if (mine.empty()) continue;
        const Rect& r = screens[s].workArea;
        const int top = r.top + kScreenInset, left = r.left + kScreenInset;
        const int W = r.right - kScreenInset - left, H = r.bottom - kScreenInset - top;
        std::vector<Rect> placed;
        LayOut(mode, int(mine.size()), left, top, W, H, frame, placed);
        for (size_t k = 0; k < mine.size(); ++k) {
            const Rect& f = placed[k];
            // The frame rectangle shrinks by the frame extents to give the content rectangle that
            // is returned.
            result[mine[k]].port = Rect{SInt16(f.top + frame.top), SInt16(f.left + frame.left),
                                        SInt16(f.bottom - frame.bottom), SInt16(f.right - frame.right)};
        }
    }
    return result;
}

std::vector<ArrangeScreen> CurrentArrangeScreens() {
    std::vector<ArrangeScreen> screens;
    for (GDHandle d = GetDeviceList(); d != nullptr; d = GetNextDevice(d)) {
        ArrangeScreen s{};
        GetDeviceBounds(d, &s.bounds);
        GetDeviceWorkArea(d, &s.workArea);
        screens.push_back(s);
    }
    return screens;
}

void ArrangeWindowsByScreen(SInt16 mode) {
    // Only modes 0 to 3 are used, and any other value does nothing.
    if (mode < 0 || mode > 3) return;
    std::vector<Rect> windows;
    std::vector<DocWindowRecord*> docs;
    // Documents without a window are skipped, so docs[i], windows[i] and placed[i] all refer to
    // the same document.
    for (DocWindowRecord* doc = OpenDocumentList; doc != nullptr; doc = doc->next) {
        if (doc->window == nullptr) continue;
        Rect r;
        GetWindowContentBounds(doc->window, &r);
        windows.push_back(r);
        docs.push_back(doc);
    }
    Rect frame;
    GetDocumentWindowFrameExtents(&frame);
    const std::vector<ArrangedWindow> placed =
        ArrangeWindowRects(CurrentArrangeScreens(), frame, windows, ArrangeMode(mode));
    for (size_t i = 0; i < docs.size(); ++i) {
        const Rect& r = placed[i].port;
        docs[i]->screenIndex = placed[i].screen;
        MoveWindow(docs[i]->window, r.left, r.top, false);
        // The document is laid out for the new content size that was just computed.
        LayoutDocumentWindow(docs[i], SInt16(r.right - r.left), SInt16(r.bottom - r.top), false);
    }
}
