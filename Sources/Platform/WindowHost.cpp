// The Qt side of a window: a top-level widget holding an optional menu bar above the content view,
// which only shows the port's image. It reports the window manager's moves, resizes, activation and
// close requests to the window records; it reads no mouse or key input (QtInput.cpp does).
#include "Platform/PlatformApp.h"
#include "Platform/QuickDrawInternal.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QImage>
#include <QMenuBar>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class PortView : public QWidget {
  public:
    PortView(WindowRef window, QWidget* parent) : QWidget(parent), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        auto* help = static_cast<QHelpEvent*>(e);
        Str255 text;
        Rect hot{};
        Point local{SInt16(help->pos().y()), SInt16(help->pos().x())};
        if (GetWindowHelpTag(window_, local, text, &hot)) {
            QRect zone(hot.left, hot.top, hot.right - hot.left, hot.bottom - hot.top);
            QToolTip::showText(help->globalPos(), PlatformStringFromMacRoman(text + 1, text[0]), this, zone);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }

    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const QImage& image = PlatformPortImage(window_->port.get());
        p.fillRect(e->rect(), Qt::white);
        p.drawImage(e->rect().topLeft(), image, e->rect());
        if (devicePixelRatioF() > 1) PaintSharpPatches(window_->port.get(), p, e->rect());
    }

  private:
    WindowRef window_;
};

Qt::WindowFlags FlagsFor(WindowRef w) {
    bool closeBox = w->attributes & kWindowCloseBoxAttribute;
    bool zoom = w->attributes & kWindowFullZoomAttribute;
    Qt::WindowFlags chrome = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox) chrome |= Qt::WindowCloseButtonHint;
    if (zoom) chrome |= Qt::WindowMaximizeButtonHint;
    if (w->attributes & kWindowCollapseBoxAttribute) chrome |= Qt::WindowMinimizeButtonHint;
    switch (w->windowClass) {
    case kFloatingWindowClass:
        if (w->attributes & kWindowNoTitleBarAttribute)
            return Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint;
        // A tool window of ours: kept above our own windows by the window manager (not above other
        // programs), out of the taskbar, never given the keyboard. Linux tool windows carry no zoom
        // or collapse box.
        return Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               (closeBox ? Qt::WindowCloseButtonHint : Qt::WindowFlags());
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
        if (w->attributes & kWindowNoTitleBarAttribute)
            return Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
        return Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case kPlainWindowClass:
        return Qt::Window | Qt::FramelessWindowHint;
    default:
        return Qt::Window | chrome;
    }
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// A palette stays out of the taskbar and the pager. Said in the window's state before it is mapped
// (Qt keeps states it does not set itself), and asked of the window manager again once it is mapped,
// since a window manager drops the state of a window it unmaps.
void KeepOutOfTaskbar(QWidget* widget, bool mapped) {
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t states[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    const xcb_window_t window = xcb_window_t(widget->winId());
    if (!mapped) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 2, states);
    } else {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = 1; // add
        message.data.data32[1] = states[0];
        message.data.data32[2] = states[1];
        message.data.data32[3] = 1; // from an application
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}

// A palette never takes the keyboard. Qt offers every window the window manager's take-focus message,
// and a window manager that gives a newly mapped transient the focus (fluxbox) then counts the palette
// as focused, which left its Alt+Tab list on the drawing it came from. Without that protocol the
// palette is a window that takes no input at all.
void TakeNoFocus(QWidget* widget) {
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t window = xcb_window_t(widget->winId());
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS"),
                     takeFocus = Atom(connection, "WM_TAKE_FOCUS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (reply == nullptr) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    std::vector<xcb_atom_t> kept;
    for (int i = 0; i < xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)); ++i)
        if (atoms[i] != takeFocus) kept.push_back(atoms[i]);
    if (kept.size() * sizeof(xcb_atom_t) != size_t(xcb_get_property_value_length(reply)))
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                            uint32_t(kept.size()), kept.data());
    free(reply);
    xcb_flush(connection);
}

// Qt remembers the state of a window the window manager iconified, and would map it iconified again
// when it is next shown; the window manager then takes the window's transient parent down with it. A
// window we show is shown.
void ShowNotIconified(QWidget* widget) {
    if (widget->windowState() & Qt::WindowMinimized)
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
}

// Qt hands the window manager a base size of -1 x -1 scaled with the window (-2 x -2 at scale 2),
// which fluxbox turns into windows 65534 pixels square. Sizes count from nothing.
void HoldBaseSize(QWidget* widget) {
    widget->winId();
    if (QWindow* handle = widget->windowHandle(); handle != nullptr && handle->baseSize() != QSize(0, 0))
        handle->setBaseSize(QSize(0, 0));
}

void ApplyLimitsAgain();

// The largest size a window may have follows the screens: applied again when they change.
void WatchScreens() {
    static bool watching = false;
    if (watching || qApp == nullptr) return;
    watching = true;
    const auto watch = [](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, [] { ApplyLimitsAgain(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [watch](QScreen* screen) {
        watch(screen);
        ApplyLimitsAgain();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, [] {
        // Told before the screen leaves the list.
        QTimer::singleShot(0, qApp, [] { ApplyLimitsAgain(); });
    });
}

} // namespace

class WindowHost : public QWidget {
  public:
    explicit WindowHost(WindowRef window) : QWidget(nullptr, FlagsFor(window)), window_(window) {
        view_ = new PortView(window, this);
        if (window->windowClass == kFloatingWindowClass) setAttribute(Qt::WA_ShowWithoutActivating);
    }

    WindowRef window() const { return window_; }
    QWidget* view() const { return view_; }
    QMenuBar* menuBar() const { return menuBar_; }

    int MenuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

    void SetContentGeometry(const Rect& b) {
        int mb = MenuBarHeight();
        ++applying_;
        setGeometry(b.left, b.top - mb, b.right - b.left, b.bottom - b.top + mb);
        LayOut();
        --applying_;
    }

    void SetMenuBar(QMenuBar* bar) {
        if (menuBar_ == bar) return;
        delete menuBar_;
        menuBar_ = bar;
        if (bar) {
            bar->setParent(this);
            bar->show();
        }
        SetContentGeometry(window_->bounds);
    }

  protected:
    void closeEvent(QCloseEvent* e) override {
        // The program decides whether and how a window closes.
        e->ignore();
        PlatformWindowCloseRequested(window_);
    }

    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && window_->windowClass == kFloatingWindowClass &&
            isMinimized()) {
            // A palette goes only with its drawing. Minimised alone from a window manager's menu, it
            // comes back; the window manager reports its drawing's state first when both go. One the
            // program hid meanwhile stays hidden: un-minimising maps the window, and its next showing
            // would then find it mapped already and leave it unmanaged.
            QTimer::singleShot(150, this, [this] {
                QWindow* handle = windowHandle();
                QWindow* drawing = handle != nullptr ? handle->transientParent() : nullptr;
                if (isMinimized() && isVisible() &&
                    (drawing == nullptr || !(drawing->windowStates() & Qt::WindowMinimized)))
                    ShowNotIconified(this);
            });
        }
        if (e->type() == QEvent::WindowStateChange && window_->windowClass != kFloatingWindowClass &&
            isMinimized())
            PlatformWindowMinimised(window_);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            PlatformWindowActivatedByUser(window_);
            // The window manager puts a window it activates on top: the palettes go back above it.
            if (window_->windowClass != kFloatingWindowClass) PlatformRaiseFloatingWindows();
        }
        QWidget::changeEvent(e);
    }

    void resizeEvent(QResizeEvent*) override {
        LayOut();
        SyncFromQt();
        KeepWithinScreens();
    }

    void moveEvent(QMoveEvent*) override { SyncFromQt(); }

    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
        // A window manager that keeps its own size or place for a window (a tiling one, one that shows
        // every window full screen) answers a request with a synthetic notice of the geometry the window
        // still has. Qt then sees no change, having never seen the size asked for, and would leave the
        // content laid out for a size the window does not have.
        if (type == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY && (event->response_type & 0x80)) {
                const auto* notice = static_cast<const xcb_configure_notify_event_t*>(message);
                answered_ = QRect(notice->x, notice->y, notice->width, notice->height);
                QMetaObject::invokeMethod(
                    this, [this] { FollowWindowSystem(); }, Qt::QueuedConnection);
            }
        }
        return QWidget::nativeEvent(type, message, result);
    }

  private:
    // Takes the geometry the window system holds for the window once Qt has taken in the window
    // manager's answer (the answer and Qt's geometry agree; until then a granted request may still be
    // on its way).
    void FollowWindowSystem() {
        QWindow* handle = windowHandle();
        if (handle == nullptr || !isVisible() || applying_) return;
        const QRect real = handle->geometry();
        const qreal ratio = handle->devicePixelRatio() > 0 ? handle->devicePixelRatio() : 1.0;
        const auto near = [](qreal a, int b) { return std::abs(qRound(a) - b) <= 1; };
        if (!near(answered_.width() / ratio, real.width()) ||
            !near(answered_.height() / ratio, real.height()))
            return;
        if (real.size() != size()) {
            QResizeEvent resized(real.size(), size());
            QCoreApplication::sendEvent(handle, &resized);
        }
        if (near(answered_.x() / ratio, real.x()) && near(answered_.y() / ratio, real.y()) &&
            real.topLeft() != geometry().topLeft()) {
            QMoveEvent moved(real.topLeft(), geometry().topLeft());
            QCoreApplication::sendEvent(handle, &moved);
        }
    }

    // A size no screen can show, which a window manager may give (fluxbox turned Qt's size hints at
    // scale 2 into 65534 square), is asked back to the largest work area, once: a window manager that
    // insists is not asked again and again.
    void KeepWithinScreens() {
        if (applying_ || !isVisible()) return;
        const Point most = PlatformLargestWorkArea();
        const QSize bounded = size().boundedTo(QSize(most.h, most.v));
        if (bounded == size()) {
            oversize_ = QSize();
            return;
        }
        if (size() == oversize_) return;
        oversize_ = size();
        QTimer::singleShot(0, this, [this, bounded] {
            if (size() == oversize_) resize(bounded);
        });
    }

    void LayOut() {
        int mb = MenuBarHeight();
        if (menuBar_) menuBar_->setGeometry(0, 0, width(), mb);
        view_->setGeometry(0, mb, width(), height() - mb);
    }

    // A move or resize by the window manager or the user becomes the window's new bounds.
    void SyncFromQt() {
        if (applying_ || !isVisible()) return;
        QPoint origin = view_->mapToGlobal(QPoint(0, 0));
        // A size beyond every screen would not even fit the record's coordinates.
        const Point most = PlatformLargestWorkArea();
        const int width = std::min<int>(view_->width(), most.h),
                  height = std::min<int>(view_->height(), most.v);
        Rect b{SInt16(origin.y()), SInt16(origin.x()), SInt16(origin.y() + height),
               SInt16(origin.x() + width)};
        if (!EqualRect(&b, &window_->bounds)) PlatformWindowBoundsChangedByUser(window_, b);
    }

    WindowRef window_;
    PortView* view_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    int applying_ = 0;
    QRect answered_; // the window manager's last synthetic notice, in the window system's pixels
    QSize oversize_; // the size beyond every screen that was asked back last
};

namespace {
void ApplyLimitsAgain() {
    for (WindowRef w : PlatformWindowList())
        if (w->host != nullptr) HostSetSizeLimits(w->host, w->minSize, w->maxSize);
}
} // namespace

bool HostPointerButtonHeld() {
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return false;
    xcb_connection_t* connection = x11->connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    const bool held =
        reply != nullptr && (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
    free(reply);
    return held;
}

WindowHost* HostCreate(WindowRef window) {
    return new WindowHost(window);
}

void HostDestroy(WindowHost* host) {
    if (!host) return;
    host->hide();
    delete host;
}

void HostSetVisible(WindowHost* host, bool visible) {
    if (!host) return;
    // Said again before every mapping: the window manager drops the state when the window is hidden.
    const bool floating = host->window()->windowClass == kFloatingWindowClass;
    const bool mapping = visible && !host->isVisible();
    if (mapping && floating) {
        KeepOutOfTaskbar(host, false);
        TakeNoFocus(host);
    }
    // A dialog opened from inside a file panel (its format options) is modal over the panel, else the
    // panel's modality would keep every click and key from it.
    const WindowClass cls = host->window()->windowClass;
    if (mapping &&
        (cls == kAlertWindowClass || cls == kModalWindowClass || cls == kMovableModalWindowClass)) {
        QWidget* modal = QApplication::activeModalWidget();
        host->setWindowModality(modal != nullptr && modal != host ? Qt::ApplicationModal : Qt::NonModal);
    }
    if (mapping) {
        ShowNotIconified(host);
        HoldBaseSize(host);
        const WindowRef window = host->window();
        HostSetSizeLimits(host, window->minSize, window->maxSize);
    }
    host->setVisible(visible);
    if (mapping && floating) KeepOutOfTaskbar(host, true);
    if (visible) host->SetContentGeometry(host->window()->bounds);
}

void HostKeepAbove(WindowHost* host, WindowHost* parent) {
    if (!host || PlatformIsOffscreen()) return;
    QWindow* parentWindow = nullptr;
    if (parent) {
        parent->winId();
        parentWindow = parent->windowHandle();
    }
    host->winId();
    if (QWindow* window = host->windowHandle(); window && window->transientParent() != parentWindow) {
        window->setTransientParent(parentWindow);
        // The window manager reads the transient parent when the window is mapped.
        if (host->isVisible()) {
            host->hide();
            KeepOutOfTaskbar(host, false);
            TakeNoFocus(host);
            ShowNotIconified(host);
            host->show();
            KeepOutOfTaskbar(host, true);
            host->SetContentGeometry(host->window()->bounds);
        }
    }
}

void PlatformGiveDialogOwner(QWidget* dialog) {
    if (dialog == nullptr) return;
    for (WindowRef w : PlatformWindowList()) {
        const WindowClass cls = w->windowClass;
        if (!w->visible || w->host == nullptr ||
            (cls != kAlertWindowClass && cls != kMovableAlertWindowClass && cls != kModalWindowClass &&
             cls != kMovableModalWindowClass))
            continue;
        dialog->setParent(w->host, dialog->windowFlags() | Qt::WindowStaysOnTopHint);
        return;
    }
}

void HostSetContentGeometry(WindowHost* host, const Rect& globalBounds) {
    if (host) host->SetContentGeometry(globalBounds);
}

bool HostIsIconified(WindowHost* host) {
    return host && (host->windowState() & Qt::WindowMinimized);
}

WindowRef HostKeyboardWindow() {
    return PlatformWindowFromWidget(QApplication::activeWindow());
}

bool HostRaise(WindowHost* host, bool activate) {
    if (!host || !host->isVisible() || PlatformIsOffscreen()) return false;
    host->raise();
    // A window that has the keyboard is not asked for again: the window manager would take the request
    // as a focus change of its own and reorder its Alt+Tab list.
    if (!activate || host->isActiveWindow()) return false;
    host->activateWindow();
    return true;
}

void HostSetTitle(WindowHost* host, const QString& title, bool modified) {
    if (!host) return;
    QString t = title;
    t.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    host->setWindowTitle(t + QStringLiteral("[*]"));
    host->setWindowModified(modified);
}

void HostUpdate(WindowHost* host, const Rect* local) {
    if (!host) return;
    if (local)
        host->view()->update(
            QRect(local->left, local->top, local->right - local->left, local->bottom - local->top));
    else
        host->view()->update();
}

void HostSetSizeLimits(WindowHost* host, Point minSize, Point maxSize) {
    if (!host) return;
    WatchScreens();
    int mb = host->MenuBarHeight();
    const Point most = PlatformLargestWorkArea();
    const int minWidth = minSize.h, minHeight = minSize.v > 0 ? minSize.v + mb : 0;
    host->setMinimumSize(minWidth, minHeight);
    host->setMaximumSize(std::max(minWidth, std::min<int>(maxSize.h, most.h)),
                         std::max(minHeight, std::min<int>(maxSize.v + mb, most.v)));
}

Rect HostFrameExtents(WindowClass preferred) {
    // Measured on a window the window manager has framed, one of the preferred class when there is;
    // before any window was framed, a common title bar and border.
    Rect extents{0, 0, 0, 0};
    bool framed = false;
    for (WindowRef w : PlatformWindowList()) {
        WindowHost* host = w->host;
        if (!host || !host->isVisible() || (framed && w->windowClass != preferred)) continue;
        QRect frame = host->frameGeometry(), inner = host->geometry();
        if (frame == inner) continue;
        extents = Rect{SInt16(inner.top() - frame.top()), SInt16(inner.left() - frame.left()),
                       SInt16(frame.bottom() - inner.bottom()), SInt16(frame.right() - inner.right())};
        framed = true;
        if (w->windowClass == preferred) break;
    }
    if (!framed && !PlatformIsOffscreen()) extents = Rect{30, 2, 2, 2};
    return extents;
}

Rect HostDecorationExtents() {
    // The menu bar every document window carries sits between the frame and the content.
    int menuBar = 0;
    for (WindowRef w : PlatformWindowList())
        if (w->host && w->host->isVisible() && w->windowClass == kDocumentWindowClass && w->host->menuBar())
            menuBar = std::max(menuBar, w->host->MenuBarHeight());
    if (menuBar == 0) menuBar = QMenuBar().sizeHint().height();
    Rect extents = HostFrameExtents(kDocumentWindowClass);
    extents.top = SInt16(extents.top + menuBar);
    return extents;
}

QWidget* HostContent(WindowHost* host) {
    return host ? host->view() : nullptr;
}

void HostSetMenuBar(WindowHost* host, QMenuBar* menuBar) {
    if (host) host->SetMenuBar(menuBar);
}

QMenuBar* HostMenuBar(WindowHost* host) {
    return host ? host->menuBar() : nullptr;
}

WindowRef PlatformWindowFromWidget(const QWidget* widget) {
    if (!widget) return nullptr;
    auto* host = dynamic_cast<const WindowHost*>(widget->window());
    return host && PlatformWindowExists(host->window()) ? host->window() : nullptr;
}

Rect PlatformWindowMenuBarBounds(WindowRef window) {
    Rect r{0, 0, 0, 0};
    if (!PlatformWindowExists(window) || !window->host || !window->host->menuBar()) return r;
    int mb = window->host->MenuBarHeight();
    r = window->bounds;
    r.bottom = r.top;
    r.top = SInt16(r.top - mb);
    return r;
}

void PlatformSetNativeInput(QWidget* widget, bool native) {
    if (widget) widget->setProperty("draftwerkNativeInput", native);
}

bool PlatformIsNativeInput(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property("draftwerkNativeInput").toBool()) return true;
    return false;
}
