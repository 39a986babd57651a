#include "windowscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

// Qt sets its high-DPI scale once at start-up; changing it later needs its private API, which
// may change with any release, so CMake turns it on only for the Qt releases this was tested on
// (PW_QT_PRIVATE_VERSIONS). Without it the window keeps its start-up scale.
#if PW_SCALE_PRIVATE
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>
#endif

#include "container.h"

namespace platform {

WindowScale::WindowScale(Container* window, QSize design)
    : QObject(window), m_window(window), m_design(design) {
#if PW_SCALE_PRIVATE
    m_startFactor = QHighDpiScaling::factor(window->screen());
#endif
    window->installEventFilter(this);
}

WindowScale::~WindowScale() {
#if PW_SCALE_PRIVATE
    if (m_changed)
        QHighDpiScaling::setScreenFactor(m_changed, 1);
#endif
}

qreal WindowScale::scale() const {
    return m_window->devicePixelRatioF();
}

void WindowScale::applyFactor(qreal screenFactor) {
#if !PW_SCALE_PRIVATE
    Q_UNUSED(screenFactor);
#else
    QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return;
    QPlatformScreen* native = screen->handle();
    m_changed = screen;
    QHighDpiScaling::setScreenFactor(screen, screenFactor);
    // The screen's logical geometry and DPI follow the new factor only once Qt hears of a change.
    QWindowSystemInterface::handleScreenGeometryChange(screen, native->geometry(),
                                                       native->availableGeometry());
    const QDpi dpi = native->logicalDpi();
    QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, dpi.first, dpi.second);
    QWindowSystemInterface::flushWindowSystemEvents();
    // The window keeps its size in program pixels, so its native size changes; the backing store is
    // made anew, at the new ratio, only when the size does, so step aside by a pixel and back.
    const QSize size = m_window->size();
    m_window->resize(size + QSize(1, 1));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_window->resize(size);
    m_window->update();
#endif
}

void WindowScale::setZoom(qreal zoom) {
    if (zoom == m_zoom || m_fullScreen)
        return;
    m_zoom = zoom;
    applyFactor(zoom);
    m_window->resize(m_design);
}

void WindowScale::setFullScreen(bool on) {
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
#if PW_SCALE_PRIVATE
        const QSize screen = m_window->screen()->handle()->geometry().size(); // device pixels
        const qreal fit = std::max(0.25, std::min(qreal(screen.width()) / m_design.width(),
                                                  qreal(screen.height()) / m_design.height()));
        applyFactor(fit / m_startFactor);
#endif
        m_window->showFullScreen();
    } else {
        applyFactor(m_zoom);
        m_window->showNormal();
        m_window->resize(m_design);
    }
    placePicture();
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
    // The window manager may end full screen by a key of its own; then the zoom comes back too.
    if (event->type() == QEvent::WindowStateChange && m_fullScreen &&
        !(m_window->windowState() & Qt::WindowFullScreen))
        setFullScreen(false);
    return false;
}

} // namespace platform
