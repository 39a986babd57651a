#include "browser.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <emscripten.h>
#include <memory>

#include "fonts.h"
#include "windowscale.h"

namespace platform {

void loadPageFonts() {
    // The build cuts the face down to the program's characters and renames it, as its licence asks.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/fonts/pw-gothic.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning("proportion-walk: /fonts/pw-gothic.ttf could not be loaded");
        return;
    }
    QFont::insertSubstitution(QString::fromUtf8(kLayoutFace), families.first());
}

namespace {
// The screen's size in device pixels: the page's, whatever scale the program has set on it.
QSize devicePixels(const QScreen* screen) {
    return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
}
} // namespace

void fillPage(QWidget* window, WindowScale& scale) {
    scale.setFullScreen(true);
    // The page's size is the screen's: a new size asks for a new fit, once the resizing settles. The
    // fit's own change of scale changes the screen's geometry too, but not its device pixels.
    auto* again = new QTimer(window);
    again->setSingleShot(true);
    again->setInterval(100);
    auto fitted = std::make_shared<QSize>(window->screen() ? devicePixels(window->screen()) : QSize());
    QObject::connect(again, &QTimer::timeout, window, [window, &scale, fitted] {
        const QScreen* screen = window->screen();
        if (!screen || devicePixels(screen) == *fitted)
            return;
        *fitted = devicePixels(screen);
        scale.setFullScreen(false);
        scale.setFullScreen(true);
    });
    const auto watch = [again](QScreen* screen) {
        if (screen)
            QObject::connect(screen, &QScreen::geometryChanged, again, qOverload<>(&QTimer::start));
    };
    watch(window->screen());
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, window, watch);
}

QList<QKeySequence> browserKeys() {
    QList<QKeySequence> out{QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_Escape),
                            QKeySequence(Qt::CTRL | Qt::Key_0)};
    for (const auto standard : {QKeySequence::FullScreen, QKeySequence::ZoomIn, QKeySequence::ZoomOut})
        out << QKeySequence::keyBindings(standard);
    out << QKeySequence(Qt::CTRL | Qt::Key_Semicolon) << QKeySequence(Qt::CTRL | Qt::Key_Equal);
    return out;
}

void leaveKeysToBrowser(QWidget* window) {
    const QList<QKeySequence> browser = browserKeys();
    for (QShortcut* s : window->findChildren<QShortcut*>()) {
        const QList<QKeySequence> keys = s->keys();
        if (std::any_of(keys.begin(), keys.end(),
                        [&](const QKeySequence& k) { return browser.contains(k); })) {
            s->setEnabled(false);
            // Esc is turned on again whenever full screen changes; a shortcut without keys stays off.
            s->setKeys(QList<QKeySequence>{});
        }
    }
}

// The body is JavaScript.
// clang-format off
EM_JS(void, pw_tell_page_ended, (), {
    if (typeof globalThis.pwProgramEnded === "function")
        globalThis.pwProgramEnded();
});
// clang-format on

void tellPageEnded() {
    pw_tell_page_ended();
}

} // namespace platform
