#include "windowscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

// Qt sets its high-DPI scale once at start-up; changing it later needs its private API, which
// may change with any release. Private API, all of it in this file: QHighDpiScaling (factor,
// setScreenFactor), and from the platform layer QPlatformScreen, QPlatformWindow and
// QWindowSystemInterface.
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include "container.h"

namespace platform {

namespace {

// The ratio the platform itself puts under Qt's scale: a Wayland output's scale; 1 under X11.
qreal platformRatio(const QWidget* window) {
    if (const QWindow* w = window->windowHandle(); w && w->handle())
        return w->handle()->devicePixelRatio();
    const QScreen* s = window->screen();
    return s && s->handle() ? s->handle()->devicePixelRatio() : 1;
}

} // namespace

WindowScale::WindowScale(Container* window, QSize design)
    : QObject(window), m_window(window), m_design(design) {
    m_startFactor = QHighDpiScaling::factor(window->screen());
    // Without a screen Qt answers with its global factor alone, the one QT_SCALE_FACTOR sets.
    m_globalFactor = QHighDpiScaling::factor(static_cast<const QPlatformScreen*>(nullptr));
    if (m_globalFactor <= 0)
        m_globalFactor = 1;
    m_startScreenFactor = m_startFactor / m_globalFactor;
    window->installEventFilter(this);
}

WindowScale::~WindowScale() {
    if (m_changed)
        QHighDpiScaling::setScreenFactor(m_changed, m_startScreenFactor);
}

qreal WindowScale::scale() const {
    return m_window->devicePixelRatioF();
}

// Qt's scale for the window's screen, the global factor included.
void WindowScale::applyFactor(qreal factor) {
    QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return;
    QPlatformScreen* native = screen->handle();
    m_changed = screen;
    const qreal screenFactor = factor / m_globalFactor;
    QHighDpiScaling::setScreenFactor(screen, screenFactor);
    if (std::abs(QHighDpiScaling::factor(screen) - factor) > 1e-9) {
        // Qt overlooks a screen factor of 1 until another was set, and keeps the one from the DPI.
        QHighDpiScaling::setScreenFactor(screen, 2);
        QHighDpiScaling::setScreenFactor(screen, screenFactor);
    }
    // The screen's logical geometry and DPI follow the new factor only once Qt hears of a change.
    QWindowSystemInterface::handleScreenGeometryChange(screen, native->geometry(),
                                                       native->availableGeometry());
    const QDpi dpi = native->logicalDpi();
    QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, dpi.first, dpi.second);
    QWindowSystemInterface::flushWindowSystemEvents();
    if (!m_fullScreen) {
        // Under a scale Qt asks the window manager for sizes in steps of a program pixel, rounded to
        // device pixels, counted from a base it rounds as well: at 2.5 a window of 2560 would come
        // back from full screen as 2559. Counted from the window's own size, every step lands on it.
        // Set anew, so that the hints go out at the new scale; never for full screen, where the
        // window manager would take the base for the least size.
        m_window->setBaseSize(QSize());
        m_window->setBaseSize(m_design);
    }
}

// The window keeps its size in program pixels, so its native size changes; the backing store is
// made anew, at the new ratio, only when the size does, so step aside by a pixel and back. Never
// in full screen: there the window system owns the size.
void WindowScale::renewBackingStore() {
    const QSize size = m_window->size();
    m_window->resize(size + QSize(1, 1));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_window->resize(size);
    m_window->update();
}

// As large as the screen allows, in Qt's scale (the platform's own ratio comes on top).
qreal WindowScale::fullScreenFactor() const {
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return m_startFactor;
    const qreal ratio = platformRatio(m_window);
    const QSizeF device = QSizeF(screen->handle()->geometry().size()) * ratio;
    const qreal fit = std::min(device.width() / m_design.width(), device.height() / m_design.height());
    // Qt gives the window the screen's size in whole program pixels, rounded to the nearest; where
    // that falls short of the screen, the last device column or row is never painted. A scale a
    // little smaller, at most a few thousandths, makes the whole pixels reach it.
    const auto reaches = [](qreal side, qreal f) { return std::round(side / f) * f >= side - 0.49; };
    for (int step = 0; step < 2000; ++step) {
        const qreal f = fit * (1 - step * 1e-5);
        if (reaches(device.width(), f) && reaches(device.height(), f))
            return f / ratio;
    }
    return fit / ratio;
}

bool WindowScale::fits(qreal zoom) const {
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return true;
    const QSize room = screen->handle()->availableGeometry().size(); // the platform's pixels
    const qreal factor = m_startFactor * zoom;
    QMargins frame;
    if (const QWindow* w = m_window->windowHandle(); w && w->handle())
        frame = w->handle()->frameMargins();
    const int width = int(std::ceil(m_design.width() * factor - 1e-9)) + frame.left() + frame.right();
    const int height = int(std::ceil(m_design.height() * factor - 1e-9)) + frame.top() + frame.bottom();
    return width <= room.width() && height <= room.height();
}

void WindowScale::setZoom(qreal zoom) {
    if (zoom == m_zoom || m_fullScreen)
        return;
    QWindow* handle = m_window->windowHandle();
    if (m_zoom == 1 && handle) {
        // Kept and put back at the scale of zoom 1, so that it comes back to the pixel.
        m_home = handle->position();
        m_homeKnown = true;
    }
    m_zoom = zoom;
    applyFactor(m_startFactor * zoom);
    renewBackingStore();
    m_window->resize(m_design);
    if (zoom == 1 && m_homeKnown && handle)
        handle->setPosition(m_home);
    else
        keepOnScreen();
}

// Moves the normal window back onto the screen's available area where a zoom took it off.
void WindowScale::keepOnScreen() {
    const QScreen* screen = m_window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    QPoint to = frame.topLeft();
    to.setX(std::max(room.left(), std::min(to.x(), room.right() + 1 - frame.width())));
    to.setY(std::max(room.top(), std::min(to.y(), room.bottom() + 1 - frame.height())));
    if (to != frame.topLeft())
        m_window->move(to);
}

void WindowScale::setFullScreen(bool on) {
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    // The scale changes first and the window system then sets the size: the window is never
    // resized by the program while it is full screen, which Wayland would refuse.
    applyFactor(on ? fullScreenFactor() : m_startFactor * m_zoom);
    m_requesting = true;
    if (on)
        m_window->showFullScreen();
    else
        m_window->showNormal();
    m_requesting = false;
    placePicture();
    if (onFullScreenChanged)
        onFullScreenChanged(m_fullScreen);
}

// The window system changed the state on its own (a key of its own, or the answer to an earlier
// request that keys pressed faster than it answers have overtaken): its word counts.
void WindowScale::adopt(bool fullScreen) {
    m_fullScreen = fullScreen;
    applyFactor(fullScreen ? fullScreenFactor() : m_startFactor * m_zoom);
    placePicture();
    if (onFullScreenChanged)
        onFullScreenChanged(m_fullScreen);
}

void WindowScale::placePicture() {
    QPoint origin;
    if (m_fullScreen) {
        // Centred; of the places within two pixels of the centre, one on whole device pixels.
        const qreal f = scale();
        const auto centre = [&](int room) {
            const int middle = std::max(0, room / 2);
            int best = middle;
            for (int o = std::max(0, middle - 2); o <= middle + 2; ++o) {
                const auto miss = [f](int v) { return std::abs(v * f - std::round(v * f)); };
                if (miss(o) < miss(best) - 1e-9 ||
                    (miss(o) <= miss(best) + 1e-9 && std::abs(o - middle) < std::abs(best - middle)))
                    best = o;
            }
            return best;
        };
        origin = QPoint(centre(m_window->width() - m_design.width()),
                        centre(m_window->height() - m_design.height()));
    }
    if (origin == m_origin)
        return;
    const QPoint delta = origin - m_origin;
    m_origin = origin;
    for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->pos() + delta);
    m_window->setPictureOrigin(origin);
}

bool WindowScale::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Resize)
        placePicture();
    if (event->type() == QEvent::WindowStateChange && !m_requesting) {
        const bool full = m_window->windowState() & Qt::WindowFullScreen;
        if (full != m_fullScreen)
            adopt(full);
    }
    return false;
}

} // namespace platform
