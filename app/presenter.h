#pragma once
// A presenter clicker sends PageDown; while "次" can be pressed, PageDown anywhere in the window
// presses it. The text boxes ignore PageDown and the combo box's list is empty, so taking the key
// while a field has the focus changes nothing that is being typed; every other key goes on as before.
// A held key acts once, like a held mouse button on "次": auto-repeats would skip the next pauses.
// While a Japanese input method composes, it takes PageDown for its candidate list before the key
// reaches any widget or this filter, so a composition is never cut short either.
// Not a QShortcut: a shortcut that matches swallows the auto-repeats it does not act on, and they must
// go on to the focus widget like every other key.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class QPushButton;

class PresenterRemote : public QObject {
    Q_OBJECT
public:
    PresenterRemote(QWidget* window, QPushButton* next);
    // One more window of the program whose PageDown presses "次" (the table's).
    void addWindow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> m_windows;
    QPushButton* m_next;
};
