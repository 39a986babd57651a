#include "windowscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

// Qt sets its high-DPI scale once at start-up; changing it later needs its private API, which
// may change with any release. Private API, all of it in this file: QHighDpiScaling (factor,
// setScreenFactor), and from the platform layer QPlatformScreen, QPlatformWindow and
// QWindowSystemInterface. CMake turns it on only for the Qt releases this was tested on
// (PW_QT_PRIVATE_VERSIONS); without it the window keeps its start-up scale.
#if PW_SCALE_PRIVATE
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#endif

#include <QPixmapCache>

#include "container.h"
#include "devicepixels.h"
#include "shrunkview.h"

namespace platform {

#if PW_SCALE_PRIVATE
namespace {

// The ratio the platform itself puts under Qt's scale: a Wayland output's scale; 1 under X11.
qreal platformRatio(const QWidget* window) {
    if (const QWindow* w = window->windowHandle(); w && w->handle())
        return w->handle()->devicePixelRatio();
    const QScreen* s = window->screen();
    return s && s->handle() ? s->handle()->devicePixelRatio() : 1;
}

// Where a window is, and putting it there, in the window system's pixels: at 200 % Qt's own pixels
// reach every other device pixel only, and a window the window manager put at 1501 would come back
// at 1502 (private API: QPlatformWindow::geometry, setGeometry).
QPoint placeOf(const QWindow* window) {
    return window->handle() ? window->handle()->geometry().topLeft() : window->position();
}
void placeAt(QWindow* window, QPoint at) {
    QPlatformWindow* native = window->handle();
    if (!native) {
        window->setPosition(at);
        return;
    }
    // Qt's own first: it marks the place as the program's, which the platform window then keeps.
    window->setPosition(QHighDpi::fromNativePixels(at, window));
    if (native->geometry().topLeft() != at)
        native->setGeometry(QRect(at, native->geometry().size()));
}

// The screen in device pixels. Under a platform ratio (Wayland) the platform's geometry is the
// output's place in the compositor's space, which one compositor counts in logical pixels (KWin) and
// another, in its default layout, in device pixels (mutter): the output's mode says which.
QSizeF deviceSize(const QPlatformScreen* screen, qreal ratio) {
    const QSize geometry = screen->geometry().size();
    if (qFuzzyCompare(ratio, qreal(1)))
        return geometry;
    const QList<QPlatformScreen::Mode> modes = screen->modes();
    const int current = screen->currentMode();
    if (current < 0 || current >= modes.size() || modes[current].size.isEmpty())
        return QSizeF(geometry) * ratio;
    QSize mode = modes[current].size;
    // A mode is the panel's own, before any rotation of the output.
    if ((mode.width() > mode.height()) != (geometry.width() > geometry.height()))
        mode.transpose();
    return mode;
}

// The screen's own part of Qt's scale.
void setScreenFactor(QScreen* screen, qreal factor) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Events already queued were taken at the old scale: delivered after the change, an expose
    // finds the window's cached ratio stale, which Qt 6.6 on reports on stderr.
    QWindowSystemInterface::flushWindowSystemEvents();
#endif
    // Qt reads screen factors only once one other than 1 was set.
    QHighDpiScaling::setScreenFactor(screen, qFuzzyCompare(factor, qreal(1)) ? 2 : factor);
    QHighDpiScaling::setScreenFactor(screen, factor);
    // Qt keeps the factor by the screen's name, and puts QT_SCREEN_SCALE_FACTORS's back there at
    // every change of DPI; the one on the screen object, which Qt reads first, stays.
    screen->setProperty("_q_scaleFactor", factor);
    // The screen's logical geometry and DPI follow the new factor only once Qt hears of a change.
    QPlatformScreen* native = screen->handle();
    QWindowSystemInterface::handleScreenGeometryChange(screen, native->geometry(),
                                                       native->availableGeometry());
    const QDpi dpi = native->logicalDpi();
    QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, dpi.first, dpi.second);
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace
#else
namespace {
QPoint placeOf(const QWindow* window) {
    return window->position();
}
void placeAt(QWindow* window, QPoint at) {
    window->setPosition(at);
}
} // namespace
#endif

WindowScale::WindowScale(Container* window, QSize design)
    : QObject(window), m_window(window), m_design(design) {
#if PW_SCALE_PRIVATE
    m_startFactor = QHighDpiScaling::factor(window->screen());
    // Without a screen Qt answers with its global factor alone, the one QT_SCALE_FACTOR sets.
    m_globalFactor = QHighDpiScaling::factor(static_cast<const QPlatformScreen*>(nullptr));
    if (m_globalFactor <= 0)
        m_globalFactor = 1;
    m_startScreenFactor = m_startFactor / m_globalFactor;
#endif
    window->installEventFilter(this);
    shrinkWindowsBelowOne(); // QT_SCALE_FACTOR below 1, or full screen on a small screen
    m_noAnswer.setSingleShot(true);
    m_noAnswer.callOnTimeout(this, [this] { unanswered(); });
    // Under X11 the frame is known once the window manager has put it around the window, which
    // sends the window no event of its own: looked for every 50 ms, for at most 10 s (no window
    // manager, no frame).
    m_frameWait.setInterval(50);
    m_frameWait.callOnTimeout(this, [this] {
        if (frameMargins().isNull() && ++m_frameLooks < 200)
            return;
        m_frameWait.stop();
        fitAtStart();
    });
}

WindowScale::~WindowScale() {
#if PW_SCALE_PRIVATE
    if (m_changed && m_changed->handle())
        setScreenFactor(m_changed, m_startScreenFactor);
#endif
}

qreal WindowScale::scale() const {
    return m_window->devicePixelRatioF();
}

// Qt's scale for the window's screen, the global factor included.
void WindowScale::applyFactor(qreal factor) {
#if !PW_SCALE_PRIVATE
    Q_UNUSED(factor);
#else
    QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return;
    m_changed = screen;
    setScreenFactor(screen, factor / m_globalFactor);
    // Should this Qt answer for the global factor otherwise, the screen's own part tells it.
    if (const qreal got = QHighDpiScaling::factor(screen); std::abs(got - factor) > 1e-9 && got > 0) {
        m_globalFactor *= got / factor;
        setScreenFactor(screen, factor / m_globalFactor);
    }
    if (!m_fullScreen && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Under a scale Qt asks the window manager for sizes in steps of a program pixel, rounded to
        // device pixels, counted from a base it rounds as well: at 2.5 a window of 2560 would come
        // back from full screen as 2559. Counted from the window's own size, every step lands on it.
        // Set anew, so that the hints go out at the new scale; never for full screen, where the
        // window manager would take the base for the least size.
        m_window->setBaseSize(QSize());
        m_window->setBaseSize(m_design);
    }
    // The style keeps pictures of its controls (the speed box's frame and arrow) keyed without the
    // ratio: drawn again at the new one.
    QPixmapCache::clear();
    followShrink();
#endif
}

// Never in full screen: there the window system owns the size.
void WindowScale::renewBackingStore() {
    platform::renewBackingStore(m_window);
}

// As large as the screen allows, in Qt's scale (the platform's own ratio comes on top).
qreal WindowScale::fullScreenFactor() const {
#if !PW_SCALE_PRIVATE
    return m_startFactor;
#else
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return m_startFactor;
    const qreal ratio = platformRatio(m_window);
    return fitFactor(deviceSize(screen->handle(), ratio), ratio);
#endif
}

// The largest scale at which the picture fits `device` pixels, in Qt's scale under `ratio`.
qreal WindowScale::fitFactor(QSizeF device, qreal ratio) const {
#if !PW_SCALE_PRIVATE
    Q_UNUSED(device);
    Q_UNUSED(ratio);
    return m_startFactor;
#else
    const QSize size = whole(true);
    const qreal fit = std::min(device.width() / size.width(), device.height() / size.height());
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
#endif
}

bool WindowScale::fits(qreal zoom) const {
#if !PW_SCALE_PRIVATE
    return zoom == 1;
#else
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return true;
    // In device pixels: the window's size and frame are in the window's own pixels, the area in the
    // screen's, which are not the same on every compositor.
    const QPlatformScreen* native = screen->handle();
    const qreal ratio = platformRatio(m_window);
    const QSizeF device = deviceSize(native, ratio);
    const QSize area = native->availableGeometry().size();
    const QSize screenSize = native->geometry().size();
    if (screenSize.isEmpty())
        return true;
    const qreal roomWidth = area.width() * device.width() / screenSize.width();
    const qreal roomHeight = area.height() * device.height() / screenSize.height();
    const qreal factor = m_startFactor * zoom;
    const QMargins frame = frameMargins();
    const QSize size = sharesWindow() ? m_design : whole(false); // shared, the window keeps its size
    const int width = int(std::ceil(size.width() * factor - 1e-9)) + frame.left() + frame.right();
    const int height = int(std::ceil(size.height() * factor - 1e-9)) + frame.top() + frame.bottom();
    return width * ratio <= roomWidth + 1e-6 && height * ratio <= roomHeight + 1e-6;
#endif
}

bool WindowScale::placeKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowScale::beginZoom() {
    m_step = Step::Changing;
}

// Also from Changing: an answer that came in the middle of a change may ask for the next request.
void WindowScale::beginRequest() {
    m_step = Step::Requesting;
}

void WindowScale::changeDone() {
    if (m_step == Step::Requesting)
        m_step = Step::Awaiting;
    else if (m_step == Step::Changing)
        m_step = Step::Settled;
}

void WindowScale::answerCame() {
    if (m_step == Step::Requesting)
        m_step = Step::Changing;
    else if (m_step == Step::Awaiting)
        m_step = Step::Settled;
}

// The window system's frame around the window, in its own pixels; none while it is not known.
QMargins WindowScale::frameMargins() const {
#if PW_SCALE_PRIVATE
    if (const QWindow* w = m_window->windowHandle(); w && w->handle())
        return w->handle()->frameMargins();
#endif
    return {};
}

// Where the window at the screen's scale would not fit the screen's available area with its frame
// (150 % on a 1920 x 1080 screen above a taskbar, an 800 x 600 projector), it opens at the largest
// scale that does, below 1 shown shrunk. Where it fits, nothing changes. Offscreen, only a screen
// of a configuration file is fitted: the default one is a stand-in no one sees.
void WindowScale::fitAtStart() {
#if PW_SCALE_PRIVATE
    if (m_zoom != 1 || m_wanted || m_fullScreen || m_step != Step::Settled)
        return;
    // Wayland tells a program neither its work area nor where its window goes: left as it opens.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("windows") && platform != QLatin1String("xcb") &&
        platform != QLatin1String("offscreen"))
        return;
    if (platform == QLatin1String("offscreen") &&
        !qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile=")))
        return;
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle() || fits(1))
        return;
    const QRect room = screen->handle()->availableGeometry(); // the platform's pixels
    const QMargins frame = frameMargins();
    const int frameWidth = frame.left() + frame.right(), frameHeight = frame.top() + frame.bottom();
    const qreal largest = std::min(qreal(room.width() - frameWidth) / m_design.width(),
                                   qreal(room.height() - frameHeight) / m_design.height()) /
                          platformRatio(m_window);
    // In program pixels too, as Qt rounds the area and the frame to them.
    const auto fitsAt = [&](qreal f) {
        const qreal r = f * platformRatio(m_window);
        const auto px = [r](int native) { return qRound(native / r); };
        return std::ceil(m_design.width() * r - 1e-9) + frameWidth <= room.width() &&
               std::ceil(m_design.height() * r - 1e-9) + frameHeight <= room.height() &&
               m_design.width() + px(frame.left()) + px(frame.right()) <= px(room.width()) &&
               m_design.height() + px(frame.top()) + px(frame.bottom()) <= px(room.height());
    };
    qreal fit = largest;
    for (int step = 1; step < 1000 && !fitsAt(fit); ++step)
        fit = largest * (1 - step * 1e-4);
    if (fit <= 0 || fit >= m_startFactor || !fitsAt(fit))
        return;
    m_startFactor = fit;
    beginZoom();
    applyFactor(fit);
    renewBackingStore();
    m_window->resize(m_design);
    // Centred on the area, the frame included, as the window system would have placed it.
    if (QWindow* handle = m_window->windowHandle()) {
        const QRect area = screen->availableGeometry();
        const auto px = [fit](int native) { return qRound(native / fit); };
        const int left = px(frame.left()), top = px(frame.top());
        const QSize whole = m_design + QSize(left + px(frame.right()), top + px(frame.bottom()));
        handle->setPosition(area.topLeft() + QPoint((area.width() - whole.width()) / 2 + left,
                                                    (area.height() - whole.height()) / 2 + top));
    }
    afterChange();
#endif
}

void WindowScale::setZoom(qreal zoom) {
    if (m_wanted || m_fullScreen)
        return;
    if (awaiting()) {
        m_zoomLater = zoom; // once the window is back from full screen
        return;
    }
    if (changing()) {
        m_zoomNext = zoom;
        return;
    }
    if (sharesWindow()) {
        shareWindow(zoom);
        return;
    }
    const QSize size = whole(false);
    if (zoom == m_zoom && m_window->size() == size && !m_shared)
        return;
    QWindow* handle = m_window->windowHandle();
    // Kept and put back at the scale of zoom 1, in the window system's pixels, so that it comes back to
    // the pixel; not while a panel has moved it.
    if (m_zoom == 1 && zoom != 1 && handle && !m_panel && !m_beforePanel)
        m_home = placeOf(handle);
    beginZoom();
    if (zoom != m_zoom || std::exchange(m_shared, false)) {
        m_zoom = zoom;
        applyFactor(m_startFactor * zoom);
        renewBackingStore();
    }
    m_window->resize(size);
    placePicture();
    // Where the compositor keeps the place, the size alone.
    if (placeKnown()) {
        if (m_beforePanel && !m_panel && handle) {
            placeAt(handle, *std::exchange(m_beforePanel, std::nullopt));
        } else if (zoom == 1 && m_home && handle) {
            placeAt(handle, *m_home);
            if (m_panel)
                keepOnScreen();
        } else {
            keepOnScreen();
        }
    }
    afterChange();
}

// Where the window system places windows and tells no program where (Wayland), a window that grew
// could run off the screen unseen: the window keeps its size there, and the picture and the panel
// share it, fitted and centred as in full screen.
bool WindowScale::sharesWindow() const {
    return m_panel && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowScale::shareWindow(qreal zoom) {
    const QSizeF own = QSizeF(m_design) * (m_startFactor * zoom); // the window's size in Qt's scale
    const QSize size = whole(false);
    const qreal factor = std::min(own.width() / size.width(), own.height() / size.height());
    m_zoom = zoom;
    m_shared = true;
    beginZoom();
    applyFactor(factor);
    renewBackingStore();
    m_window->resize(QSize(int(std::round(own.width() / factor)), int(std::round(own.height() / factor))));
    placePicture();
    afterChange();
}

// Below wherever that lets the picture and the panel be as large as beside.
bool WindowScale::panelBelow(bool fullScreen) const {
    const QScreen* screen = m_window->screen();
    if (!m_panel || !screen)
        return true;
    QSizeF room = fullScreen ? screen->geometry().size() : screen->availableGeometry().size();
    if (!fullScreen) {
        const QMargins frame = frameMargins();
        room -= QSizeF(frame.left() + frame.right(), frame.top() + frame.bottom()) / scale();
    }
    const QSize d = m_design, p = m_panel->sizeHint();
    const auto fit = [room](QSizeF s) {
        return std::min(room.width() / s.width(), room.height() / s.height());
    };
    return fit(QSizeF(std::max(d.width(), p.width()), d.height() + p.height())) >=
           fit(QSizeF(d.width() + p.width(), std::max(d.height(), p.height())));
}

QSize WindowScale::whole(bool fullScreen) const {
    if (!m_panel)
        return m_design;
    const QSize d = m_design, p = m_panel->sizeHint();
    return panelBelow(fullScreen) ? QSize(std::max(d.width(), p.width()), d.height() + p.height())
                                  : QSize(d.width() + p.width(), std::max(d.height(), p.height()));
}

void WindowScale::setPanel(QWidget* panel) {
    if (panel && !m_panel && !m_fullScreen && !m_wanted)
        if (const QWindow* handle = m_window->windowHandle())
            m_beforePanel = placeOf(handle);
    m_panel = panel;
    // In full screen at once, unless the window system has yet to answer a request: then with its answer.
    m_panelPending = m_fullScreen && awaiting();
    if (m_fullScreen && !awaiting())
        fitPanelInFullScreen();
}

void WindowScale::fitPanelInFullScreen() {
    // The window system keeps the size on the screen and the scale changes: the window is told its
    // size in program pixels anew, as the platform would report it (a resize by the program would
    // end full screen), and the two are placed anew.
    applyFactor(fullScreenFactor());
#if PW_SCALE_PRIVATE
    if (QWindow* handle = m_window->windowHandle(); handle && handle->handle())
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            handle, handle->handle()->geometry());
#endif
    placePicture();
    m_window->update();
}

// The largest zoom at which fits() holds, to a ten-thousandth.
qreal WindowScale::largestFit() const {
#if !PW_SCALE_PRIVATE
    return 1;
#else
    // Offscreen, only a screen of a configuration file: the default one is a stand-in no one sees.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        !qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile=")))
        return 1;
    const QScreen* screen = m_window->screen();
    if (!screen || !screen->handle())
        return 1;
    const QRect room = screen->handle()->availableGeometry(); // the platform's pixels
    const QMargins frame = frameMargins();
    const QSize size = whole(false);
    const qreal largest = std::min(qreal(room.width() - frame.left() - frame.right()) / size.width(),
                                   qreal(room.height() - frame.top() - frame.bottom()) / size.height()) /
                          platformRatio(m_window) / m_startFactor;
    // In program pixels too, as Qt rounds the area and the frame to them.
    const auto fitsAt = [&](qreal zoom) {
        const qreal r = m_startFactor * zoom * platformRatio(m_window);
        const auto px = [r](int native) { return qRound(native / r); };
        return fits(zoom) && size.width() + px(frame.left()) + px(frame.right()) <= px(room.width()) &&
               size.height() + px(frame.top()) + px(frame.bottom()) <= px(room.height());
    };
    for (int step = 0; step < 1000; ++step)
        if (const qreal zoom = largest * (1 - step * 1e-4); fitsAt(zoom))
            return zoom;
    return largest;
#endif
}

// Qt delivers the window system's queued events, keys among them, in the middle of a change of
// scale: a zoom or full-screen key handled there is taken once the change is done, not inside it.
void WindowScale::afterChange() {
    changeDone();
    if (const std::optional<qreal> zoom = std::exchange(m_zoomNext, std::nullopt))
        setZoom(*zoom);
    if (std::exchange(m_requestNext, false) && !awaiting())
        request();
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
#if PW_SCALE_PRIVATE
    // Qt rounds the place to native pixels, where a place inside in program pixels may lie one
    // outside: nudged by program pixels until it is inside, the top and left edges first.
    QWindow* handle = m_window->windowHandle();
    if (!handle || !handle->handle() || !screen->handle())
        return;
    const QRect area = screen->handle()->availableGeometry();
    for (int i = 0; i < 3; ++i) {
        const QRect native = handle->handle()->geometry().marginsAdded(handle->handle()->frameMargins());
        const auto nudge = [](int low, int high, int lowest, int highest) {
            return low < lowest ? 1 : high > highest ? -1 : 0;
        };
        const QPoint by(nudge(native.left(), native.right(), area.left(), area.right()),
                        nudge(native.top(), native.bottom(), area.top(), area.bottom()));
        if (by.isNull())
            break;
        m_window->move(m_window->pos() + by);
    }
#endif
}

void WindowScale::setFullScreen(bool on) {
    if (on == m_wanted)
        return;
    m_wanted = on;
    if (onFullScreenChanged)
        onFullScreenChanged(m_wanted);
    // Keys pressed faster than the window system answers: one request at a time, the last wish
    // once the answer is in.
    if (changing())
        m_requestNext = true;
    else if (!awaiting())
        request();
}

void WindowScale::request() {
    watchWindow();
    if (m_wanted == m_fullScreen && m_fullScreen && std::exchange(m_panelPending, false))
        fitPanelInFullScreen();
    if (m_wanted == m_fullScreen) {
        if (!m_fullScreen && m_zoomLater)
            setZoom(*std::exchange(m_zoomLater, std::nullopt));
        if (!m_fullScreen && std::exchange(m_backPending, false) && onBackFromFullScreen)
            onBackFromFullScreen();
        return;
    }
    m_fullScreen = m_wanted;
    m_backPending = !m_fullScreen;
    m_panelPending = false; // the request's scale takes the panel as it is now
    // The scale changes first and the window system then sets the size: the window is never
    // resized by the program while it is full screen, which Wayland would refuse.
    beginRequest();
    applyFactor(m_fullScreen ? fullScreenFactor() : m_startFactor * m_zoom);
    // Qt's full screen drops a maximised state, and its way back gives the plain normal window:
    // the window comes back as it was, maximised included.
    if (m_fullScreen) {
        m_maximized = m_window->windowState() & Qt::WindowMaximized;
        m_window->showFullScreen();
    } else if (m_maximized) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
        m_restoreSize = true;
    }
    placePicture();
    // A window manager that lets a request pass unanswered does not hold up the next one.
    m_noAnswer.start(1000);
    afterChange();
}

// The window system reports the window's state: the answer to a request, or a change of its own.
void WindowScale::reported(bool fullScreen) {
    if (awaiting() && fullScreen != m_fullScreen)
        return; // the state before the request, reported late
    if (awaiting()) {
        answerCame();
        m_noAnswer.stop();
        request();
        return;
    }
    if (fullScreen != m_fullScreen)
        adopt(fullScreen);
}

// Under Wayland the window's full-screen size is the compositor's word for the screen's, where an
// output's mode may be in logical pixels (KWin's nested output at scale 2 says 1920 x 1080 for a
// 3840 x 2160 window): once the window has it, the scale follows it.
void WindowScale::refitFullScreen() {
#if PW_SCALE_PRIVATE
    if (!m_fullScreen || !m_wanted || m_step != Step::Settled || placeKnown())
        return;
    const QWindow* w = m_window->windowHandle();
    if (!w || !w->handle() || !(w->windowStates() & Qt::WindowFullScreen))
        return;
    const qreal ratio = platformRatio(m_window);
    const QSize surface = w->handle()->geometry().size(); // the compositor's pixels
    if (surface.isEmpty())
        return;
    const qreal fit = fitFactor(QSizeF(surface) * ratio, ratio);
    if (std::abs(fit * ratio - scale()) < 1e-3)
        return;
    applyFactor(fit);
    // No answer comes of the compositor's for a scale: the window's size in Qt's pixels follows
    // once Qt hears its place again.
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        m_window->windowHandle(), w->handle()->geometry());
    placePicture();
#endif
}

// A compositor gives a window back from full screen at the size it last saw in the normal state,
// which a toggle answered in the middle of a change of scale may have left a pixel short (KWin:
// 1023 for 1024 after F11 three times quickly): once back and settled, the normal window is its
// own size again.
void WindowScale::restoreSize() {
    if (!m_restoreSize || m_fullScreen || m_wanted || m_step != Step::Settled)
        return;
    m_restoreSize = false;
    if (m_window->size() != m_design && !(m_window->windowState() & Qt::WindowMaximized))
        m_window->resize(m_design);
}

void WindowScale::unanswered() {
    answerCame();
    const QWindow* w = m_window->windowHandle();
    const bool full = w && (w->windowStates() & Qt::WindowFullScreen);
    if (full != m_fullScreen)
        adopt(full);
    request();
}

// The window system changed the state on its own, by a key of its own: its word counts.
void WindowScale::adopt(bool fullScreen) {
    m_fullScreen = fullScreen;
    m_wanted = fullScreen;
    applyFactor(fullScreen ? fullScreenFactor() : m_startFactor * m_zoom);
    placePicture();
    if (onFullScreenChanged)
        onFullScreenChanged(m_wanted);
    if (!fullScreen && onBackFromFullScreen)
        onBackFromFullScreen();
}

void WindowScale::watchWindow() {
    QWindow* w = m_window->windowHandle();
    if (w && w != m_watched) {
        w->installEventFilter(this);
        m_watched = w;
    }
}

void WindowScale::placePicture() {
    QPoint origin;
    const QSize size = whole();
    if (m_fullScreen || m_shared) {
        // Centred; of the places within two pixels of the centre, one on whole device pixels.
        const qreal f = scale();
        const auto centre = [&](int room) {
            const int middle = std::max(0, room / 2);
            int best = middle;
            for (int o = std::max(0, middle - 2); o <= middle + 2; ++o) {
                const auto miss = [f](int v) { return offDevicePixel(v, f); };
                if (miss(o) < miss(best) - 1e-9 ||
                    (miss(o) <= miss(best) + 1e-9 && std::abs(o - middle) < std::abs(best - middle)))
                    best = o;
            }
            return best;
        };
        origin = QPoint(centre(m_window->width() - size.width()), centre(m_window->height() - size.height()));
    }
    // The picture's place in the whole: its top-left corner, unless the panel is the larger.
    const bool below = panelBelow(m_fullScreen);
    origin += QPoint(below ? (size.width() - m_design.width()) / 2 : 0,
                     below ? 0 : (size.height() - m_design.height()) / 2);
    if (origin != m_origin) {
        const QPoint delta = origin - m_origin;
        m_origin = origin;
        const QList<QWidget*> children = m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            if (!child->isWindow() && child != m_panel)
                child->move(child->pos() + delta);
        m_window->setPictureOrigin(origin);
    }
    placePanel();
}

// Below the picture and centred under it, or right of it and centred beside it.
void WindowScale::placePanel() {
    if (!m_panel)
        return;
    const QSize p = m_panel->sizeHint();
    if (panelBelow(m_fullScreen))
        m_panel->move(m_origin + QPoint((m_design.width() - p.width()) / 2, m_design.height()));
    else
        m_panel->move(m_origin + QPoint(m_design.width(), (m_design.height() - p.height()) / 2));
}

bool WindowScale::eventFilter(QObject* watched, QEvent* event) {
    // The window's own state change events are the platform's reports; the widget's also come
    // from the program's requests.
    if (watched == m_watched && event->type() == QEvent::WindowStateChange) {
        reported(m_watched->windowStates() & Qt::WindowFullScreen);
        return false;
    }
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Show) {
        watchWindow();
        if (!std::exchange(m_shown, true)) {
            // Under X11 only once the frame is known: fitted without it, the window would be
            // placed twice, and the window manager may take the first place.
            if (frameMargins().isNull() && QGuiApplication::platformName() == QLatin1String("xcb"))
                m_frameWait.start();
            else
                fitAtStart();
        }
    }
    if (event->type() == QEvent::Resize) {
        restoreSize();
        refitFullScreen();
        placePicture();
    }
    return false;
}

QRect screenPixels(const QWidget* w, const QRect& local) {
    if (!w || !w->isVisible())
        return {};
    const QWidget* top = w->window();
#if PW_SCALE_PRIVATE
    // From the native window's own place, which Qt's logical one has lost a fraction of (private
    // API: QHighDpiScaling::factor, QPlatformWindow::geometry).
    if (const QWindow* win = top->windowHandle(); win && win->handle()) {
        const qreal f = QHighDpiScaling::factor(win);
        const QRect native = win->handle()->geometry();
        if (w == top && local == w->rect())
            return native; // the window as the window system has it, however Qt rounded it
        const QPoint origin = native.topLeft();
        const QPoint at = w->mapTo(top, local.topLeft());
        const auto px = [f](int v) { return int(std::round(v * f)); };
        return QRect(origin + QPoint(px(at.x()), px(at.y())),
                     origin + QPoint(px(at.x() + local.width()) - 1, px(at.y() + local.height()) - 1));
    }
#endif
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

QRect screenPixels(const QWidget* w) {
    return w ? screenPixels(w, w->rect()) : QRect();
}

void renewBackingStore(QWidget* window) {
    const QSize size = window->size();
    const bool fixed = window->minimumSize() == window->maximumSize();
    const auto resize = [window, fixed](QSize s) {
        if (fixed)
            window->setFixedSize(s);
        else
            window->resize(s);
    };
    resize(size + QSize(1, 1));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    resize(size);
    window->update();
}

} // namespace platform
