#include "keys.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

#include "form1.h"

namespace {

// Every binding of a standard key on this platform, with the extra ones given.
QList<QKeySequence> keys(QKeySequence::StandardKey standard, std::initializer_list<QKeySequence> extra = {}) {
    QList<QKeySequence> out = QKeySequence::keyBindings(standard);
    for (const QKeySequence& k : extra)
        if (!out.contains(k))
            out << k;
    return out;
}

} // namespace

WindowKeys::WindowKeys(Form1& form, platform::WindowScale& scale)
    : QObject(&form), m_form(form), m_scale(scale), m_canvas(form.gamen.client()) {
    bindKeys(&m_form);
    auto* copy = new QShortcut(&m_form);
    copy->setKeys(keys(QKeySequence::Copy));
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &WindowKeys::copyPicture);
    // Esc works while full screen, whoever started it: a key, or the window manager.
    m_scale.onFullScreenChanged = [this](bool on) {
        for (const QPointer<QShortcut>& escape : std::as_const(m_escapes))
            if (escape)
                escape->setEnabled(on);
    };
    // A panel that came or went in full screen: the window it goes back to is fitted to it.
    m_scale.onBackFromFullScreen = [this] {
        if (m_panel)
            fitPanel();
        else if (const std::optional<qreal> zoom = std::exchange(m_zoomAfterFullScreen, std::nullopt))
            m_scale.setZoom(*zoom);
    };
    m_canvas->installEventFilter(this);
}

void WindowKeys::bindKeys(QWidget* window) {
    const auto bind = [this, window](const QList<QKeySequence>& sequences, void (WindowKeys::*command)()) {
        auto* s = new QShortcut(window);
        s->setKeys(sequences);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(true);
        connect(s, &QShortcut::activated, this, command);
        return s;
    };
    bind(keys(QKeySequence::FullScreen, {QKeySequence(Qt::Key_F11)}), &WindowKeys::toggleFullScreen);
    QShortcut* escape = bind({QKeySequence(Qt::Key_Escape)}, &WindowKeys::leaveFullScreen);
    escape->setEnabled(m_scale.fullScreen());
    m_escapes << escape;
    // Ctrl+; is Ctrl++ without the shift on a Japanese keyboard, Ctrl+= on an American one.
    bind(keys(QKeySequence::ZoomIn,
              {QKeySequence(Qt::CTRL | Qt::Key_Semicolon), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
         &WindowKeys::zoomIn);
    bind(keys(QKeySequence::ZoomOut), &WindowKeys::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &WindowKeys::zoomReset);
    bind(keys(QKeySequence::Undo), &WindowKeys::undo);
    // Both the Windows and the Unix habit redo, whichever the platform names.
    bind(keys(QKeySequence::Redo,
              {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
         &WindowKeys::redo);
}

QLineEdit* WindowKeys::focusedField() const {
    QWidget* focus = QApplication::focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    // An editable combo box takes the focus itself and hands the keys to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable())
        edit = combo->lineEdit();
    return edit && edit->window() == &m_form ? edit : nullptr;
}

void WindowKeys::showPanel(QWidget* panel) {
    if (panel == m_panel)
        return;
    if (m_panel)
        m_panel->removeEventFilter(this);
    const bool came = panel && !m_panel;
    m_panel = panel;
    if (came)
        m_zoomBeforePanel = m_zoomAfterFullScreen.value_or(m_scale.zoom());
    m_zoomAfterFullScreen.reset();
    m_scale.setPanel(panel);
    if (panel) {
        panel->installEventFilter(this);
        fitPanel();
        return;
    }
    // Back to the zoom before, unless another was chosen meanwhile.
    qreal zoom = m_scale.zoom();
    if (m_zoomBeforePanel && zoom == m_zoomWithPanel)
        zoom = *m_zoomBeforePanel;
    m_zoomBeforePanel.reset();
    if (m_scale.fullScreen())
        m_zoomAfterFullScreen = zoom; // full screen keeps the zoom of the window it goes back to
    else
        m_scale.setZoom(zoom);
}

// The largest step at or below the zoom at which the window holds the picture and the panel.
qreal WindowKeys::zoomForPanel() const {
    const qreal zoom = m_scale.zoom();
    if (m_scale.fits(zoom))
        return zoom;
    auto at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom);
    while (at != std::begin(kZoomSteps) && !m_scale.fits(*(at - 1)))
        --at;
    return at != std::begin(kZoomSteps) ? *(at - 1) : std::min(qreal(1), m_scale.largestFit());
}

void WindowKeys::fitPanel() {
    if (!m_panel || m_scale.fullScreen())
        return;
    m_zoomWithPanel = zoomForPanel();
    m_scale.setZoom(m_zoomWithPanel);
}

// The pointer stays where it is on the screen while the program changes the picture's scale or its
// place in the window (zoom, full screen), so the pen's next point lies elsewhere in gamen: the stroke
// goes on from there, with no segment drawn across the change. A mere move of the window is no such
// change: the stroke stays whole. Watched before gamen's own handlers, which stay as they are.
bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize) {
        // Once its layout has settled, and outside any change of scale under way.
        QTimer::singleShot(0, this, [this] {
            if (!m_panel)
                return;
            m_scale.setPanel(m_panel);
            fitPanel();
        });
        return false;
    }
    // Also called while the window's members go: look at nothing but the canvas it was given.
    if (watched != m_canvas)
        return false;
    platform::Container* canvas = m_canvas;
    const auto placement = [canvas, this] {
        return PenPlacement{platform::screenPixels(canvas).size(), canvas->devicePixelRatioF(),
                            m_scale.pictureOrigin()};
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_penAt = placement();
        break;
    case QEvent::MouseMove: {
        const auto now = placement();
        if (m_form.penDown == 1 && now != m_penAt) {
            const platform::MouseArgs e = canvas->args(static_cast<QMouseEvent*>(event), 0);
            m_form.lastX = e.x;
            m_form.lastY = e.y;
        }
        m_penAt = now;
        break;
    }
    default:
        break;
    }
    return false;
}

void WindowKeys::toggleFullScreen() {
    m_scale.setFullScreen(!m_scale.fullScreen());
}

void WindowKeys::leaveFullScreen() {
    m_scale.setFullScreen(false);
}

void WindowKeys::zoomIn() {
    // A step that would not fit on the screen is not taken: the window stops at the largest that does.
    // Where the compositor places the window and tells no one where (Wayland), a larger window may
    // run off the screen wherever it is, and the program could not move it back: not taken.
    const auto next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), m_scale.zoom());
    if (next != std::end(kZoomSteps) && m_scale.fits(*next) && platform::WindowScale::placeKnown())
        m_scale.setZoom(*next);
}

void WindowKeys::zoomOut() {
    const auto at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), m_scale.zoom());
    if (at != std::begin(kZoomSteps))
        m_scale.setZoom(*(at - 1));
}

void WindowKeys::zoomReset() {
    // With the panel, as it opens at zoom 1.
    m_scale.setZoom(m_panel && !m_scale.fits(1) ? std::min(qreal(1), m_scale.largestFit()) : 1);
    m_zoomWithPanel = m_scale.zoom();
}

void WindowKeys::copyPicture() {
    if (QLineEdit* field = focusedField()) {
        field->copy();
        return;
    }
    // The picture alone, without the margins of full screen and without the keyboard focus mark.
    const platform::FocusMarksHidden noFocusMark;
    const QRect part(m_scale.pictureOrigin(), Form1::kDesignSize);
    QImage picture;
    if (m_form.devicePixelRatioF() < 1) {
        // Shown shrunk: the copy is the picture as drawn, at 1.
        picture = QImage(m_form.size(), QImage::Format_RGB32);
        m_form.render(&picture);
        picture = picture.copy(part);
    } else {
        picture = m_form.grab(part).toImage();
    }
    picture.setDevicePixelRatio(1);
    QGuiApplication::clipboard()->setImage(picture);
}

void WindowKeys::undo() {
    if (QLineEdit* field = focusedField()) {
        field->undo();
        return;
    }
    m_form.gamen->UndoDrawing();
}

void WindowKeys::redo() {
    if (QLineEdit* field = focusedField()) {
        field->redo();
        return;
    }
    m_form.gamen->RedoDrawing();
}
