// Classroom additions that change no behaviour of the window: accessible names for a screen
// reader, the palette as one tab stop, and the presenter remote.
#include "classroom.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "form1.h"
#include "keys.h"

namespace {

// A presenter clicker sends PageDown; while "次" can be pressed, PageDown anywhere in the window
// presses it. The text boxes ignore PageDown and the combo box's list is empty, so taking the key
// while a field has the focus changes nothing that is being typed; every other key goes on as before.
// A held key acts once, like a held mouse button on "次": auto-repeats would skip the next pauses.
// While a Japanese input method composes, it takes PageDown for its candidate list before the key
// reaches any widget or this filter, so a composition is never cut short either.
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

QImage AppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size / 64.0, size / 64.0); // drawn on a 64-unit square

    // A tile in the window's green.
    p.setPen(QPen(QColor(40, 120, 40), 1.5));
    p.setBrush(QColor(192, 255, 192));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2.75, 2.75, 58.5, 58.5), 9.5, 9.5);
    p.setClipPath(tile);
    // The course strip, and the landscape at its far end.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(224, 224, 224));
    p.drawRect(QRectF(17, 28, 30, 25));
    p.drawImage(QRectF(6, 7, 52, 24), Landscape());
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(QPointF(32, 31), QPointF(32, 52));
    p.setPen(QPen(QColor(255, 0, 0), 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(17, 53), QPointF(47, 53));

    // P ahead of Q, as they are on the way.
    const auto walker = [&](QPointF centre, QColor fill, QColor border) {
        p.setPen(QPen(border, 1.5));
        p.setBrush(fill);
        p.drawEllipse(centre, 5.5, 5.5);
    };
    walker(QPointF(24.5, 38), QColor(255, 255, 0), QColor(128, 128, 0));
    walker(QPointF(39.5, 45), QColor(0, 255, 255), QColor(0, 0, 255));
    return img;
}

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
