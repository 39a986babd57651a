// Classroom additions that change no behaviour of the window: accessible names for a screen
// reader, the palette as one tab stop, and the presenter remote.
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>

#include "artwork.h"
#include "form1.h"
#include "keys.h"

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

// On Linux, Qt's own combo box interface reports the field's text as the name and expects a
// label widget to name it; Combo1 is named by a drawn label, so its name is set on the widget.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<QComboBox*>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = static_cast<QComboBox*>(widget())->isEditable();
        return s;
    }
};

QAccessibleInterface* namedComboFactory(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && !combo->accessibleName().isEmpty())
        return new NamedComboBox(combo);
    return nullptr;
}

} // namespace

void Form1::setUpClassroom() {
    QIcon icon;
    for (int px : {16, 32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(AppIcon(px)));
    setWindowIcon(icon);

    // A screen reader names each control by the caption that names it on screen; the check boxes'
    // own captions ("Check1"...) lie outside their boxes and are never seen.
    const auto name = [](QWidget* w, const char* text) { w->setAccessibleName(QString::fromUtf8(text)); };
    name(Check5.box(), "グラフ");
    name(Check1.box(), "位置");
    name(Check2.box(), "２人の差");
    name(Check6.box(), "２人の差の値");
    name(Check3.box(), "時間");
    name(Check4.box(), "時間の値");
    name(Text1.edit(), "時間（分）");
    name(Text2.edit(), "時間の値（分）");
    name(Text3.edit(), "２人の差の値（ｍ）");
    QAccessible::installFactory(namedComboFactory); // once: a factory installed twice is kept once
    name(Combo1.combo(), "表示速度");
    // Qt made and cached its own interface while the combo box was built; drop it, so that the next
    // query goes to the factory.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(Combo1.combo())));
    name(Combo1.combo()->lineEdit(), "表示速度");
    name(&gamen, "グラフ画面");
    name(gamen.client(), "グラフ画面");
    // The frame's caption tells the automatic "Ｐさん" from the manual one.
    name(Command1.button(), "自動 Ｐさん");
    name(Command2.button(), "自動 Ｐさん・Ｑさん");
    name(Command4.button(), "手動 Ｐさん");
    name(Command5.button(), "手動 Ｐさん・Ｑさん");
    name(Command6.button(), "次");
    name(Command3.button(), "初期画面");
    name(end.button(), "終了");

    // Each palette entry is its row and its colour, "太字 赤".
    for (const auto& [index, option] : Option1) {
        const bool thick = option->Top < 16;
        const QString row = thick ? Label4(2).Caption() : Label4(1).Caption();
        option->radio()->setAccessibleName(row + QLatin1Char(' ') + option->radio()->text());
    }

    // Tab enters the palette at the selected option only, as one group; the arrow keys move inside it.
    const auto tabStopAtSelection = [this] {
        for (const auto& [index, option] : Option1)
            option->radio()->setFocusPolicy(option->radio()->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (const auto& [index, option] : Option1)
        QObject::connect(option->radio(), &QRadioButton::toggled, this, tabStopAtSelection);
    tabStopAtSelection();

    new PresenterRemote(this, Command6.button());
    new WindowKeys(*this);
}
