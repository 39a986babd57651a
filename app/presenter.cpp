#include "presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

PresenterRemote::PresenterRemote(QWidget* window, QPushButton* next)
    : QObject(window), m_windows{window}, m_next(next) {
    // On the application, so that the key is seen before the focus widget gets it, whichever it is.
    qApp->installEventFilter(this);
}

bool PresenterRemote::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_PageDown || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
        return false;
    // Only the program's own windows' keys; the combo box's drop-down is a window of its own and keeps
    // them.
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end() || !m_next->isEnabled())
        return false;
    m_next->click();
    return true;
}

void PresenterRemote::addWindow(QWidget* window) {
    m_windows.emplace_back(window);
}
