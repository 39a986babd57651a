#pragma once
// What a screen reader is told without asking: each stop of a manual run, the arrival, the gap's
// value shown at a stop. One utterance each, never one a frame.
#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

class Announcer : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);
    // The announcer of `window`, made with it as its parent; none where a reader is not set up.
    static Announcer* of(const QWidget& window);
    ~Announcer() override;
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Tells a reader `text` at once, unless it was the last thing told.
    void say(const QString& text);
    // After the scene starts again the same words are news again.
    void forget() { m_said.clear(); }
    const QString& lastSaid() const { return m_said; }
    // Where Qt has no announcement event, a notice in the window that shows with the words: a reader
    // speaks a notice as it shows. A reader may read it again later.
    QAccessibleInterface* notice() const { return m_notice; }

private:
    QWidget* m_window;
    QAccessibleInterface* m_notice = nullptr;
    QString m_said;
};
