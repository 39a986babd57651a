#pragma once
// What a screen reader gets: the controls' names, the window as a frame with the graph and the course
// in it, the speed box as one control, and the scene in words at the start picture, at each stop
// and at the end of a run.
#include <QObject>
#include <vector>

#include "form1.h"

class QAccessibleInterface;

class ScreenReader : public QObject {
    Q_OBJECT
public:
    explicit ScreenReader(Form1& form);
    ~ScreenReader() override;

    // The course strip, drawn and not a widget: an object of its own for a reader.
    QAccessibleInterface* courseAccess() const { return m_course; }
    // A held run stepped to another frame: away from the held one the words say the frame shown,
    // without telling it aloud; back at the held frame they are again those of the last stop.
    void describeStep(bool away);

private:
    void describeScene();
    QString sceneText() const;
    void setDescription(const QString& text);
    void leave();

    Form1& m_form;
    QAccessibleInterface* m_course = nullptr;
    std::vector<Form1::WaitKind> m_waits; // innermost last
    QString m_described;                  // the words of the last stop, the start or the end
};
