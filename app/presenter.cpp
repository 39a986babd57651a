// The presenter remote's key.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "form1.h"

namespace {

// A presenter clicker sends PageDown; while "次" can be pressed, PageDown anywhere in the window
// presses it. The text boxes ignore PageDown and the combo box's list is empty, so taking the key
// while a field has the focus changes nothing that is being typed; every other key goes on as before.
// A held key acts once, like a held mouse button on "次": auto-repeats would skip the next pauses.
// While a Japanese input method composes, it takes PageDown for its candidate list before the key
// reaches any widget or this filter, so a composition is never cut short either.
// Not a QShortcut: a shortcut that matches swallows the auto-repeats it does not act on, and they must
// go on to the focus widget like every other key.
class PresenterRemote : public QObject {
    Q_OBJECT
public:
    PresenterRemote(QWidget* window, QPushButton* next) : QObject(window), m_window(window), m_next(next) {
        // On the application, so that the key is seen before the focus widget gets it, whichever it is.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_PageDown || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        // Only this window's keys; the combo box's drop-down is a window of its own and keeps them.
        if (static_cast<QWidget*>(watched)->window() != m_window || !m_next->isEnabled())
            return false;
        m_next->click();
        return true;
    }

private:
    QWidget* m_window;
    QPushButton* m_next;
};

} // namespace

void Form1::setUpPresenterKey() {
    new PresenterRemote(this, Command6.button());
}

#include "presenter.moc"
