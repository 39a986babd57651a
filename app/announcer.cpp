/*
 * Hands short texts to a screen reader through Qt's accessibility events. say() drops empty or
 * repeated text, remembers what passes, and stores it as the name of an undrawn notice object.
 * From Qt 6.8 an announcement event then carries the words; before that, the notice's show event
 * does. The constructor registers the notice and the destructor removes it.
 */
#include "announcer.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace {

class Notice : public QAccessibleInterface {
public:
    explicit Notice(QWidget* window) : m_window(window) {}
    bool isValid() const override { return !m_window.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_window.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; } // drawn nowhere
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        // Invisible until the first words arrive. Announcer::forget() does not empty m_text, so
        // the notice keeps its last words.
        s.invisible = m_text.isEmpty() || !m_window || !m_window->isVisible();
        return s;
    }
    void setWords(const QString& text) {
        m_text = text;
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    void show(const QString& text) {
        // The name must be set first, so that a reader answering the show event finds the new
        // words.
        setWords(text);
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    // Turns null when the window is destroyed, which makes isValid() false.
    QPointer<QWidget> m_window;
    QString m_text;
};

} // namespace

Announcer* Announcer::of(const QWidget& window) {
    return window.findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
}

Announcer::Announcer(QWidget* window) : QObject(window), m_window(window) {
    m_notice = new Notice(window);
    QAccessible::registerAccessibleInterface(m_notice);
}

Announcer::~Announcer() {
    // Registering gave the notice to Qt's cache, so it is freed by its id, not with delete.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(m_notice));
}

void Announcer::say(const QString& text) {
    // Only the last text is compared: A, A is told once, but A, B, A three times.
    if (text.isEmpty() || text == m_said)
        return;
    m_said = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement; the notice keeps the words without showing, or a reader would say them twice.
    static_cast<Notice*>(m_notice)->setWords(text);
    QAccessibleAnnouncementEvent event(m_window, text);
    QAccessible::updateAccessibility(&event);
#else
    static_cast<Notice*>(m_notice)->show(text);
#endif
}
