// What a screen reader, a switch device and the keyboard alone can do: every accessible action and
// every key does what the matching click does, once; what the accessibility tree says of the window,
// the graph and the speed box; the focus mark and the copied picture.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QTableWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#if PW_SCALE_PRIVATE
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

#include "keys.h"
#include "parking.h"
#include "support.h"
#include "textaccess.h"
#include "valuestable.h"

namespace {

QAccessibleInterface* access(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

void act(QWidget* w, const QString& action) {
    QAccessibleInterface* a = access(w);
    QVERIFY(a && a->actionInterface());
    QVERIFY2(a->actionInterface()->actionNames().contains(action), qPrintable(action));
    a->actionInterface()->doAction(action);
}

// Tells the pumps of a manual run's pauses: they follow a wait with no deadline.
// A manual run that acts once at the stop showing `stop` and goes on by "次" at every stop.
void atStop(Harness& h, platform::CommandButton& run, const QString& stop,
            const std::function<void(Form1&)>& what) {
    PauseSpy spy;
    bool done = false;
    h.onPump = [&](Form1& f) {
        if (!spy.paused())
            return;
        if (!done && f.Text1.Text() == stop) {
            done = true;
            what(f);
        }
        f.nextPressed = 1;
    };
    Harness::click(run);
    h.onPump = nullptr;
    QVERIFY(done);
}

QString num(double v) {
    return QString::number(v, 'g', 9);
}

// Everything the switches and the palette write, and the boxes' and the entries' values.
QMap<QString, QString> scene(Form1& f) {
    QMap<QString, QString> s;
    const auto line = [&](const char* n, platform::Line& l) {
        s[QString::fromUtf8(n) + ".X1"] = num(l.X1);
        s[QString::fromUtf8(n) + ".Y1"] = num(l.Y1);
        s[QString::fromUtf8(n) + ".X2"] = num(l.X2);
        s[QString::fromUtf8(n) + ".Y2"] = num(l.Y2);
    };
    const auto tag = [&](const char* n, platform::TextBox& t) {
        s[QString::fromUtf8(n) + ".Text"] = t.Text();
        s[QString::fromUtf8(n) + ".Top"] = num(t.Top);
        s[QString::fromUtf8(n) + ".Left"] = num(t.Left);
    };
    line("Line3(0)", f.Line3(0));
    line("Line3(1)", f.Line3(1));
    line("Line4(0)", f.Line4(0));
    line("Line4(1)", f.Line4(1));
    line("Line5", f.Line5);
    line("Line6", f.Line6);
    line("Line9", f.Line9);
    line("Line10", f.Line10);
    tag("Text2", f.Text2);
    tag("Text3", f.Text3);
    s["DrawWidth"] = num(f.gamen.DrawWidth);
    s["penColor"] = num(f.penColor);
    s["Shape3"] =
        f.Shape3.Visible ? QStringLiteral("shown %1").arg(num(f.Shape3.Width)) : QStringLiteral("hidden");
    s["runY"] = num(f.runY);
    int i = 1;
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        s[QStringLiteral("Check%1").arg(i++)] = num(c->Value);
    for (const auto& [index, option] : f.Option1)
        s[QStringLiteral("Option1(%1)").arg(index)] = option->Value ? "1" : "0";
    return s;
}

QWidget* control(Form1& f, const QString& name) {
    const std::pair<const char*, platform::CheckBox*> boxes[] = {
        {"Check1", &f.Check1}, {"Check2", &f.Check2}, {"Check3", &f.Check3},
        {"Check4", &f.Check4}, {"Check5", &f.Check5}, {"Check6", &f.Check6}};
    for (const auto& [n, c] : boxes)
        if (name == QLatin1String(n))
            return c->widget();
    for (const auto& [index, option] : f.Option1)
        if (name == QStringLiteral("Option1(%1)").arg(index))
            return option->widget();
    qFatal("no control %s", qPrintable(name));
}

void realClick(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

// Counts the Click handlers raised on every check box and palette entry.
int* countClicks(Form1& f) {
    static int clicks;
    clicks = 0;
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        c->Click = [was = c->Click] {
            ++clicks;
            if (was)
                was();
        };
    for (const auto& [index, option] : f.Option1)
        option->Click = [was = option->Click](int i) {
            ++clicks;
            was(i);
        };
    return &clicks;
}

struct Toggled {
    QMap<QString, QString> before, once, twice;
    int clicksOnce = 0, clicksTwice = 0;
};

// At the 5.0 stop of a manual P-and-Q run: the control used once, then again.
Toggled useTwiceAtStop(const QString& name, bool byAction) {
    Harness h;
    Form1& f = *h.form;
    int* clicks = countClicks(f);
    Toggled t;
    atStop(h, f.Command5, QStringLiteral(" 5.0"), [&](Form1& form) {
        QWidget* w = control(form, name);
        const auto use = [&] {
            if (byAction)
                act(w, QAccessibleActionInterface::toggleAction());
            else
                realClick(w);
        };
        t.before = scene(form);
        *clicks = 0;
        use();
        t.once = scene(form);
        t.clicksOnce = *clicks;
        use();
        t.twice = scene(form);
        t.clicksTwice = *clicks;
    });
    return t;
}

QString differences(const QMap<QString, QString>& want, const QMap<QString, QString>& got) {
    QStringList out;
    for (auto it = want.begin(); it != want.end(); ++it)
        if (got.value(it.key()) != it.value())
            out << QStringLiteral("%1 %2 (a click: %3)").arg(it.key(), got.value(it.key()), it.value());
    return out.join(QStringLiteral(", "));
}

// Ends the test run, saying where, if the work it watches has not returned after a minute: a query
// that loops never returns, and a frozen program is the fault.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              if (!m_over.wait_for(lock, std::chrono::minutes(1), [this] { return m_done; }))
                  qFatal("no answer: %s", qPrintable(m_where));
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_over.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    void at(const QString& where) {
        const std::lock_guard lock(m_mutex);
        m_where = where;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    QString m_where;
    std::thread m_thread;
};

const char* boundaryName(QAccessible::TextBoundaryType b) {
    switch (b) {
    case QAccessible::CharBoundary:
        return "char";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        break;
    }
    return "none";
}

// The four text fields as a reader finds them, and the speed box, which reads its field.
QAccessibleTextInterface* textOf(Form1& f, const QString& field) {
    QWidget* w = field == "Text1"   ? f.Text1.widget()
                 : field == "Text2" ? f.Text2.widget()
                 : field == "Text3" ? f.Text3.widget()
                 : field == "speed" ? f.Combo1.combo()->lineEdit()
                                    : f.Combo1.widget();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->textInterface() : nullptr;
}

void setFieldText(Form1& f, const QString& field, const QString& text) {
    if (field == "Text1")
        f.Text1.Text = text;
    else if (field == "Text2")
        f.Text2.Text = text;
    else if (field == "Text3")
        f.Text3.Text = text;
    else
        f.Combo1.Text = text;
}

const QStringList kFieldNames{"Text1", "Text2", "Text3", "speed", "speed box"};
// What the fields show in a lesson, and what a user may type or paste into them.
const QStringList kFieldTexts{
    "",        " 5.0",         "53.3",         "3200",          "100", "20", " ", "5.0 ", "Hi. 5.0 m! x",
    "1,000.5", "５分　差 2 m", "𠮷野家。次？", "e\u0301t\u00e9"};

// What a reader is told without asking, and the speed box's value events, while one lives.
class Heard {
public:
    Heard() {
        s_heard = this;
        m_was = QAccessible::installUpdateHandler(&Heard::record);
#if PW_SCALE_PRIVATE
        // Offscreen no bridge turns accessibility on, and Qt drops every event (private API:
        // QGuiApplicationPrivate::platformIntegration, QPlatformAccessibility::setActive).
        m_wasActive = QAccessible::isActive();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
#endif
    }
    ~Heard() {
#if PW_SCALE_PRIVATE
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(m_wasActive);
#endif
        QAccessible::installUpdateHandler(m_was);
        s_heard = nullptr;
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    static constexpr bool kCanListen = PW_SCALE_PRIVATE;
    QStringList told;     // the words, as a reader gets them
    QList<double> values; // the speed box's value events
    QObjectList textFrom; // the objects of text and caret events

private:
    static void record(QAccessibleEvent* e) {
        if (!s_heard)
            return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (e->type() == QAccessible::Announcement)
            s_heard->told << static_cast<QAccessibleAnnouncementEvent*>(e)->message();
#else
        if (e->type() == QAccessible::ObjectShow &&
            e->accessibleInterface()->role() == QAccessible::Notification)
            s_heard->told << e->accessibleInterface()->text(QAccessible::Name);
#endif
        switch (e->type()) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextCaretMoved:
            s_heard->textFrom << e->object();
            break;
        default:
            break;
        }
        if (e->type() == QAccessible::ValueChanged && qobject_cast<QComboBox*>(e->object()))
            s_heard->values << static_cast<QAccessibleValueChangeEvent*>(e)->value().toDouble();
    }
    static inline Heard* s_heard = nullptr;
    QAccessible::UpdateHandler m_was = nullptr;
    bool m_wasActive = false;
};

// The words of a stop of the P-and-Q run, at whole minutes.
QString stopWords(int minutes) {
    const int p = std::min(80 * minutes, 3200), q = 60 * minutes;
    return QStringLiteral("%1.0分　Ｐさん %2メートル　Ｑさん %3メートル　差 %4メートル")
               .arg(minutes)
               .arg(p)
               .arg(q)
               .arg(p - q) +
           (minutes == 40 ? QStringLiteral("　Ｐさん到着") : QString());
}

const QString kFive = QStringLiteral("5.0分　Ｐさん 400メートル　Ｑさん 300メートル　差 100メートル");

} // namespace

class Access : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Form1::SetUpApplication(); }

    // ---- Actions

    void toggleActionIsAClick_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("once");  // after the first toggle
        QTest::addColumn<QString>("twice"); // after the second
        // At 5.0 (runY 550) an overlay is placed at x 120 in gamen; off, it goes back to its parking.
        QTest::addRow("Check1 位置") << "Check1"
                                     << "Line3(1).X2"
                                     << "120" << num(parking::guidePGraph.x2);
        QTest::addRow("Check2 ２人の差") << "Check2"
                                         << "Line5.X1"
                                         << "120" << num(parking::gapBar.x1);
        QTest::addRow("Check3 時間") << "Check3"
                                     << "Line6.X1"
                                     << "120" << num(parking::timeLine.x1);
        QTest::addRow("Check4 時間の値") << "Check4"
                                         << "Text2.Left"
                                         << "90" << num(parking::timeTag.left);
        // The graph's box has no switch: the traces wait for the next frame.
        QTest::addRow("Check5 グラフ") << "Check5"
                                       << "Line9.X2" << num(parking::traceP.x2) << num(parking::traceP.x2);
        QTest::addRow("Check6 ２人の差の値") << "Check6"
                                             << "Text3.Text"
                                             << " 100"
                                             << "000";
        const struct {
            int index;
            const char* name;
            int width;
            int cursor;
        } palette[] = {{0, "細字 赤", 3, 0},  {1, "細字 黄", 3, 0},  {2, "細字 青", 3, 0},
                       {8, "細字 緑", 3, 0},  {9, "細字 紫", 3, 0},  {3, "細字 消しゴム", 15, 15},
                       {4, "太字 赤", 6, 0},  {5, "太字 黄", 6, 0},  {6, "太字 青", 6, 0},
                       {10, "太字 緑", 6, 0}, {11, "太字 紫", 6, 0}, {7, "太字 消しゴム", 25, 25}};
        for (const auto& p : palette) {
            const QString name = QStringLiteral("Option1(%1)").arg(p.index);
            const QString pen = QStringLiteral("%1 %2").arg(p.width).arg(p.cursor ? "shown" : "hidden");
            QTest::addRow("%s %s width", qPrintable(name), p.name)
                << name << "DrawWidth" << num(p.width) << num(p.width);
            QTest::addRow("%s %s cursor", qPrintable(name), p.name)
                << name << "Shape3"
                << (p.cursor ? QStringLiteral("shown %1").arg(p.cursor) : QStringLiteral("hidden"))
                << (p.cursor ? QStringLiteral("shown %1").arg(p.cursor) : QStringLiteral("hidden"));
        }
    }
    void toggleActionIsAClick() {
        // The accessible toggle at a stop, then again: the same handler as a click, once each time,
        // and the same scene after it as after real clicks.
        QFETCH(QString, control);
        QFETCH(QString, property);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        const Toggled clicked = useTwiceAtStop(control, false);
        const Toggled acted = useTwiceAtStop(control, true);
        QCOMPARE(clicked.once.value(property), once); // the table itself
        QCOMPARE(clicked.twice.value(property), twice);
        QCOMPARE(clicked.clicksOnce, 1);
        QCOMPARE(clicked.clicksTwice, 2);
        QCOMPARE(acted.before, clicked.before);
        QVERIFY2(acted.once == clicked.once, qPrintable("once: " + differences(clicked.once, acted.once)));
        QVERIFY2(acted.twice == clicked.twice,
                 qPrintable("twice: " + differences(clicked.twice, acted.twice)));
        QCOMPARE(acted.clicksOnce, 1);
        QCOMPARE(acted.clicksTwice, 2);
    }

    void buttonPressedByKeyOrAction_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("by");
        QTest::addColumn<int>("runYAfter"); // one step past the run's last frame
        for (const char* by : {"Space", "Return", "Enter", "held Return", "press action"}) {
            QTest::addRow("自動 Ｐさん, %s", by) << "Command1" << by << 199;
            QTest::addRow("自動 Ｐさん・Ｑさん, %s", by) << "Command2" << by << 66;
            QTest::addRow("手動 Ｐさん, %s", by) << "Command4" << by << 199;
            QTest::addRow("手動 Ｐさん・Ｑさん, %s", by) << "Command5" << by << 66;
        }
        QTest::addRow("Ctrl+Return is not a press") << "Command1"
                                                    << "Ctrl+Return" << -1;
    }
    void buttonPressedByKeyOrAction() {
        // Return and the keypad's Enter press a focused run button as Space does, and so does the press
        // action: the run plays to its end (manual runs going on at each stop), started once.
        QFETCH(QString, button);
        QFETCH(QString, by);
        QFETCH(int, runYAfter);
        Harness h;
        Form1& f = *h.form;
        platform::CommandButton& b = button == "Command1"   ? f.Command1
                                     : button == "Command2" ? f.Command2
                                     : button == "Command4" ? f.Command4
                                                            : f.Command5;
        int runs = 0;
        b.Click = [&runs, was = b.Click] {
            ++runs;
            was();
        };
        h.onPump = [](Form1& form) {
            if (form.Command6.Enabled)
                form.nextPressed = 1;
        };
        f.runY = -1;
        QWidget* w = b.widget();
        w->setFocus(Qt::TabFocusReason);
        if (by == "Space") {
            QTest::keyClick(w, Qt::Key_Space);
        } else if (by == "Return") {
            QTest::keyClick(w, Qt::Key_Return);
        } else if (by == "Enter") {
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (by == "Ctrl+Return") {
            QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
        } else if (by == "held Return") {
            QTest::keyPress(w, Qt::Key_Return);
            for (int i = 0; i < 3; ++i) {
                // X repeats a held key as a release and a press, both marked as repeats.
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                QApplication::sendEvent(w, &up);
                QApplication::sendEvent(w, &down);
            }
            QTest::keyRelease(w, Qt::Key_Return);
        } else {
            act(w, QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(runs, 1);
        }
        h.onPump = nullptr;
        QCOMPARE(runs, runYAfter < 0 ? 0 : 1);
        QCOMPARE(int(f.runY), runYAfter);
        QVERIFY(!b.button()->isDown());
    }

    void actionsOfDisabledNext() {
        // "次" disabled offers no press, and a press action sent anyway does nothing.
        Harness h;
        Form1& f = *h.form;
        QVERIFY(!f.Command6.Enabled);
        QVERIFY(!access(f.Command6.widget())
                     ->actionInterface()
                     ->actionNames()
                     .contains(QAccessibleActionInterface::pressAction()));
        f.nextPressed = 0;
        access(f.Command6.widget())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(200);
        QCOMPARE(f.nextPressed, std::int16_t(0));
    }

    // ---- Focus

    void focusAfterRunEnds_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("focusAtStop"); // where the focus is as the last "次" is pressed
        QTest::addColumn<QString>("focusAfter");
        QTest::addRow("手動 Ｐさん, 次 by Return") << "Command4"
                                                   << "Command6"
                                                   << "Command4";
        QTest::addRow("手動 Ｐさん・Ｑさん, 次 by Return") << "Command5"
                                                           << "Command6"
                                                           << "Command5";
        QTest::addRow("focus elsewhere stays") << "Command5"
                                               << "Check1"
                                               << "Check1";
    }
    void focusAfterRunEnds() {
        // The keyboard alone: Return on the run button, then on "次" at every stop. When the run ends
        // and "次" is disabled, the focus goes back to the run button, not to the next control.
        QFETCH(QString, run);
        QFETCH(QString, focusAtStop);
        QFETCH(QString, focusAfter);
        Harness h;
        Form1& f = *h.form;
        const auto widget = [&f](const QString& n) -> QWidget* {
            return n == "Command4"   ? f.Command4.widget()
                   : n == "Command5" ? f.Command5.widget()
                   : n == "Command6" ? f.Command6.widget()
                                     : f.Check1.widget();
        };
        PauseSpy spy;
        int stops = 0;
        h.onPump = [&](Form1& form) {
            if (!spy.paused())
                return;
            ++stops;
            if (focusAtStop == "Command6") {
                form.Command6.widget()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(form.Command6.widget(), Qt::Key_Return);
            } else {
                widget(focusAtStop)->setFocus(Qt::TabFocusReason);
                form.nextPressed = 1;
            }
        };
        widget(run)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget(run), Qt::Key_Return);
        h.onPump = nullptr;
        QVERIFY(stops >= 7);
        QVERIFY(!f.Command6.Enabled);
        QCOMPARE(QApplication::focusWidget(), widget(focusAfter));
    }

    // "初期画面" pressed by its action at a stop, while "次" has the focus, which the reset disables:
    // the focus lands on "初期画面", not on the palette after "次" in the order.
    void focusAfterResetAtStop() {
        Harness h;
        Form1& f = *h.form;
        (void)QTest::qWaitForWindowActive(&f);
        QWidget* focusAfter = nullptr;
        atStop(h, f.Command5, QStringLiteral(" 5.0"), [&](Form1& form) {
            form.Command6.button()->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), form.Command6.button());
            act(form.Command3.widget(), QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!form.Command6.Enabled);
            focusAfter = QApplication::focusWidget();
        });
        QCOMPARE(focusAfter, f.Command3.widget());
    }

    // ---- The table of values

    // A reader finds the table's window as a frame and the grid as a table, hears the times with
    // their unit and the rows' names in words, and is told when the table opens and closes.
    void tableForReaders() {
        Harness h;
        Form1& f = *h.form;
        Heard heard;
        additionOf<ValuesTable>(f).toggle();
        // A panel of the window, placed as drawn: below gamen, inside the window.
        QAccessibleInterface* panel = access(additionOf<ValuesTable>(f).panel());
        QCOMPARE(panel->role(), QAccessible::Pane);
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("表"));
        QCOMPARE(panel->parent(), access(&f));
        QTRY_VERIFY(access(&f)->rect().contains(panel->rect()));
        QVERIFY(!panel->rect().intersects(access(f.gamen.client())->rect()));
        QAccessibleInterface* grid = access(additionOf<ValuesTable>(f).grid());
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface* t = grid->tableInterface();
        QVERIFY(t);
        QCOMPARE(t->columnCount(), 12);
        // Qt hands out new header cells that nobody holds; the cache takes them, to free them.
        const auto names = [](const QList<QAccessibleInterface*>& cells) {
            QStringList out;
            for (QAccessibleInterface* i : cells) {
                out << i->text(QAccessible::Name);
                QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(i));
            }
            return out;
        };
        QStringList columns, rows;
        for (int c = 0; c < t->columnCount(); ++c)
            columns << names(t->cellAt(0, c)->tableCellInterface()->columnHeaderCells());
        for (int r = 0; r < t->rowCount(); ++r)
            rows << names(t->cellAt(r, 0)->tableCellInterface()->rowHeaderCells());
        QCOMPARE(columns, QStringList({"0分", "5分", "10分", "15分", "20分", "25分", "30分", "35分", "40分",
                                       "45分", "50分", "53.3分"}));
        QCOMPARE(rows, QStringList({"Ｐさん（メートル）", "Ｑさん（メートル）", "２人の差（メートル）"}));
        additionOf<ValuesTable>(f).toggle();
        if (Heard::kCanListen)
            QCOMPARE(heard.told, QStringList({"表を開きました", "表を閉じました"}));
    }

    void focusMarkOnGamen() {
        // gamen shows that it has the focus, on its edge: nothing inside its client area changes, so the
        // picture the runs and the pen leave is the same with and without the focus.
        Harness h;
        Form1& f = *h.form;
        QCOMPARE(QApplication::focusWidget(), f.gamen.client());
        const qreal dpr = f.devicePixelRatioF();
        const QRect client(f.gamen.client()->mapTo(&f, QPoint(0, 0)) * dpr, f.gamen.client()->size() * dpr);
        const QRect box(f.gamen.mapTo(&f, QPoint(0, 0)) * dpr, f.gamen.size() * dpr);
        const QImage atStart = shown(f).copy(box);
        f.Command3.widget()->setFocus();
        QCoreApplication::processEvents();
        const QImage without = shown(f);
        // Until the keyboard moves the focus, gamen looks as it does without it: the window opens so.
        QCOMPARE(without.copy(box), atStart);
        f.setAttribute(Qt::WA_KeyboardFocusChange);
        f.gamen->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage with = shown(f);
        int changed = 0, inside = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++changed;
                    inside += client.contains(x, y);
                }
        qInfo("%d pixels of gamen change when it gets the focus, %d of them in its client area", changed,
              inside);
        QVERIFY(changed > 0);
        QCOMPARE(inside, 0);
        // And a full repaint shows the same: the mark's repaint was complete.
        f.repaint();
        QCOMPARE(shown(f), with);
    }

    void copyWithoutFocusMark_data() {
        QTest::addColumn<QString>("focus");
        for (const char* c : {"gamen", "Command3", "Command1", "Check2", "Option1(0)"})
            QTest::addRow("%s", c) << c;
    }
    void copyWithoutFocusMark() {
        // Ctrl+C copies the same picture wherever the focus is: the scene, without a focus mark.
        QFETCH(QString, focus);
        Harness h;
        Form1& f = *h.form;
        f.setAttribute(Qt::WA_KeyboardFocusChange); // the focus moved by keys, so that the style marks it
        const auto copy = [&f] {
            QGuiApplication::clipboard()->clear();
            QTest::keySequence(&f, QKeySequence(Qt::CTRL | Qt::Key_C));
            return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        };
        QWidget* w = focus == "gamen"      ? f.gamen.client()
                     : focus == "Command3" ? f.Command3.widget()
                     : focus == "Command1" ? f.Command1.widget()
                     : focus == "Check2"   ? f.Check2.widget()
                                           : f.Option1(0).widget();
        // The reference: the window drawn with the focus nowhere in it.
        f.gamen->setFocus();
        f.gamen->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::focusWidget());
        QImage rest = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
        rest.setDevicePixelRatio(1);
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), w);
        QVERIFY(shown(f) != rest); // the mark is on the screen
        QCOMPARE(copy(), rest);
    }

    // ---- What a reader is told

    // Each stop of a manual run and the arrival are told once, with their units in words; the frames
    // between them and the start picture are not. The gap's value shown at a stop is told as well.
    void stopsTold() {
        if (!Heard::kCanListen)
            QSKIP("accessibility cannot be turned on offscreen without Qt's private API");
        Harness h;
        Form1& f = *h.form;
        Heard heard;
        PauseSpy spy;
        int stops = 0;
        h.onPump = [&](Form1& form) {
            if (!spy.paused())
                return;
            if (++stops == 1)
                Harness::toggle(form.Check6); // the gap's value at the 5.0 stop
            form.nextPressed = 1;
        };
        Harness::click(f.Command5);
        h.onPump = nullptr;
        QStringList want;
        for (int m = 5; m <= 50; m += 5) {
            want << stopWords(m);
            if (m == 5)
                want << QStringLiteral("２人の差の値 100メートル");
        }
        want << QStringLiteral("53.3分　Ｐさん 3200メートル　Ｑさん 3198メートル　差 2メートル　Ｑさん到着");
        QCOMPARE(heard.told, want);
        QCOMPARE(stops, 10);
        // "初期画面" tells nothing; the same run again is told again.
        heard.told.clear();
        Harness::click(f.Command3);
        QCOMPARE(heard.told, QStringList());
        Harness::click(f.Command1);
        QCOMPARE(heard.told,
                 QStringList{QStringLiteral(
                     "40.0分　Ｐさん 3200メートル　Ｑさん 0メートル　差 3200メートル　Ｐさん到着")});
    }

    // What the program writes into a field, frame by frame in a run, sends no text events, which
    // flooded a reader and drew its place along; what the user types sends them.
    void programWritesQuiet() {
        if (!Heard::kCanListen)
            QSKIP("accessibility cannot be turned on offscreen without Qt's private API");
        Harness h;
        Form1& f = *h.form;
        f.Check4.box()->click(); // the time tag follows the run
        f.Check6.box()->click();
        Heard heard;
        Harness::click(f.Command2);
        QCOMPARE(f.Text1.Text(), QStringLiteral(" 53.3"));
        QCOMPARE(heard.textFrom, QObjectList());
        QCOMPARE(heard.told.size(), 1); // the arrival
        f.Text1.edit()->setFocus();
        QTest::keyClick(f.Text1.edit(), Qt::Key_End);
        QTest::keyClicks(f.Text1.edit(), QStringLiteral("7"));
        QVERIFY(heard.textFrom.contains(f.Text1.edit()));
    }

    // Typing in the speed box sends its value as it changes, key by key.
    void speedValueEvents() {
        if (!Heard::kCanListen)
            QSKIP("accessibility cannot be turned on offscreen without Qt's private API");
        Harness h;
        Form1& f = *h.form;
        QLineEdit* edit = f.Combo1.combo()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        Heard heard;
        QTest::keyClicks(edit, QStringLiteral("150"));
        QCOMPARE(heard.values, (QList<double>{1, 15, 150}));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(heard.values.last(), 15.0);
    }

    // ---- The text fields' text

    // Every query a reader makes of a field answers, at every offset, on every kind of piece; and
    // each answer is a piece of the text where it says. Qt 6.4's own interface never returned from a
    // word or sentence query at the end.
    void textQueriesAnswer_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("boundaryNumber");
        for (const QString& field : kFieldNames)
            for (const auto b :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                  QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary})
                QTest::addRow("%s %s", qPrintable(field), boundaryName(b)) << field << int(b);
    }
    void textQueriesAnswer() {
        QFETCH(QString, field);
        QFETCH(int, boundaryNumber);
        const auto boundary = QAccessible::TextBoundaryType(boundaryNumber);
        Harness h;
        Form1& f = *h.form;
        QAccessibleTextInterface* t = textOf(f, field);
        QVERIFY(t);
        Watchdog watchdog;
        for (const QString& text : kFieldTexts) {
            setFieldText(f, field, text);
            const int n = t->characterCount();
            QCOMPARE(n, text.size());
            for (int offset = -1; offset <= n + 1; ++offset) {
                for (const char* side : {"before", "at", "after"}) {
                    const QString where = QStringLiteral("%1 %2 %3 \"%4\" at %5")
                                              .arg(side, field, boundaryName(boundary), text)
                                              .arg(offset);
                    watchdog.at(where);
                    int start = -2, end = -2;
                    const QString got =
                        side == QLatin1String("before") ? t->textBeforeOffset(offset, boundary, &start, &end)
                        : side == QLatin1String("at")   ? t->textAtOffset(offset, boundary, &start, &end)
                                                        : t->textAfterOffset(offset, boundary, &start, &end);
                    if (offset > n || (offset < 0 && side != QLatin1String("at"))) {
                        QVERIFY2(got.isEmpty() && start == -1 && end == -1, qPrintable(where));
                        continue;
                    }
                    QVERIFY2(0 <= start && start <= end && end <= n, qPrintable(where));
                    QVERIFY2(got == text.mid(start, end - start), qPrintable(where));
                    const int caret = offset < 0 ? n : offset;
                    if (side == QLatin1String("before"))
                        QVERIFY2(end <= caret, qPrintable(where));
                    else if (side == QLatin1String("after"))
                        QVERIFY2(start > caret || start == n, qPrintable(where));
                    else if (caret < n)
                        QVERIFY2(start <= caret && caret < end, qPrintable(where));
                    // At the end a word, sentence or line query reads the last piece.
                    else if (boundary != QAccessible::CharBoundary)
                        QVERIFY2(end == n && (n == 0 || start < n), qPrintable(where));
                }
            }
        }
    }

    // The pieces a reader reads: numbers whole, characters with their marks, sentences to their stop.
    void textPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boundaryNumber");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        const int before = int(platform::TextSide::Before), at = int(platform::TextSide::At),
                  after = int(platform::TextSide::After);
        const int word = QAccessible::WordBoundary, ch = QAccessible::CharBoundary,
                  sentence = QAccessible::SentenceBoundary;
        QTest::addRow("word at the end") << " 5.0" << word << at << 4 << "5.0" << 1;
        QTest::addRow("word at the space") << " 5.0" << word << at << 0 << " " << 0;
        QTest::addRow("word after the space") << " 5.0" << word << after << 0 << "5.0" << 1;
        QTest::addRow("word after the last") << " 5.0" << word << after << 2 << "" << 4;
        QTest::addRow("word before the end") << " 5.0" << word << before << 4 << "5.0" << 1;
        QTest::addRow("word before the first") << " 5.0" << word << before << 0 << "" << 0;
        QTest::addRow("thousands") << "1,000 m" << word << at << 3 << "1,000" << 0;
        QTest::addRow("unit") << "2 m" << word << at << 3 << "m" << 2;
        QTest::addRow("kana and kanji") << "Ｐさん差" << word << at << 2 << "さん" << 1;
        QTest::addRow("character at the end") << " 5.0" << ch << at << 4 << "" << 4;
        QTest::addRow("character before the end") << " 5.0" << ch << before << 4 << "0" << 3;
        QTest::addRow("character with its mark") << "e\u0301t" << ch << at << 0 << "e\u0301" << 0;
        QTest::addRow("character of two halves") << "𠮷野" << ch << after << 0 << "野" << 2;
        QTest::addRow("number, one sentence") << " 5.0" << sentence << at << 2 << " 5.0" << 0;
        QTest::addRow("sentence to its stop") << "Hi. 5.0 m! x" << sentence << at << 1 << "Hi. " << 0;
        QTest::addRow("sentence after") << "Hi. 5.0 m! x" << sentence << after << 0 << "5.0 m! " << 4;
        QTest::addRow("Japanese sentences") << "次。初期画面" << sentence << at << 3 << "初期画面" << 2;
        QTest::addRow("empty") << "" << word << at << 0 << "" << 0;
    }
    void textPieces() {
        QFETCH(QString, text);
        QFETCH(int, boundaryNumber);
        const auto boundary = QAccessible::TextBoundaryType(boundaryNumber);
        QFETCH(int, side);
        QFETCH(int, offset);
        QFETCH(QString, piece);
        QFETCH(int, start);
        int s = -2, e = -2;
        QCOMPARE(platform::textPiece(text, boundary, platform::TextSide(side), offset, &s, &e), piece);
        QCOMPARE(s, start);
        QCOMPARE(e, start + piece.size());
    }

    // A reader reads a field's text in runs of one look: each run holds the offset asked for, or the
    // reader reads " 5.0" up to its point.
    void attributeRuns() {
        Harness h;
        Form1& f = *h.form;
        for (const QString& field : kFieldNames) {
            QAccessibleTextInterface* t = textOf(f, field);
            for (const QString& text :
                 {QStringLiteral(" 5.0"), QStringLiteral("3200"), QStringLiteral("差 2 m")}) {
                setFieldText(f, field, text);
                for (int k = 0; k < text.size(); ++k) {
                    int start = -2, end = -2;
                    const QString a = t->attributes(k, &start, &end);
                    const QString where =
                        QStringLiteral("%1 \"%2\" at %3: %4..%5").arg(field, text).arg(k).arg(start).arg(end);
                    QVERIFY2(start <= k && k < end, qPrintable(where));
                    QVERIFY2(a.contains(QStringLiteral("font-family:")), qPrintable(where + " " + a));
                }
            }
        }
    }

    // Each character's place is where it is drawn, side by side in its field, and a point at a
    // character's left finds it.
    void characterPlaces() {
        Harness h;
        Form1& f = *h.form;
        const std::pair<QLineEdit*, const char*> fields[] = {
            {f.Text1.edit(), " 53.3"}, {f.Text3.edit(), "100"}, {f.Combo1.combo()->lineEdit(), "5"}};
        for (const auto& [e, text] : fields) {
            e->setText(QString::fromUtf8(text));
            e->repaint(); // where the text is drawn is worked out as it is drawn
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e);
            QAccessibleTextInterface* t = a->textInterface();
            const QRect field = a->rect();
            QCOMPARE(field, QRect(e->mapToGlobal(QPoint(0, 0)), e->size()));
            const QString name = e->accessibleName();
            int right = -1;
            const int n = t->characterCount();
            for (int k = 0; k < n; ++k) {
                const QRect r = t->characterRect(k);
                QVERIFY2(field.contains(r), qPrintable(QStringLiteral("%1 %2: %3,%4 %5x%6 in %7,%8 %9x%10")
                                                           .arg(name)
                                                           .arg(k)
                                                           .arg(r.x())
                                                           .arg(r.y())
                                                           .arg(r.width())
                                                           .arg(r.height())
                                                           .arg(field.x())
                                                           .arg(field.y())
                                                           .arg(field.width())
                                                           .arg(field.height())));
                if (right >= 0)
                    QVERIFY2(std::abs(r.left() - right) <= 1, qPrintable(name));
                right = r.right() + 1;
                QCOMPARE(t->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), k);
            }
            QCOMPARE(t->characterRect(n), QRect());
        }
    }

    // ---- What the tree says

    void treeAtStop() {
        // The window is a frame; gamen one chart object right under it, with the scene in words; the
        // course an object of its own with the same words; no "controller for" relations anywhere.
        Harness h;
        Form1& f = *h.form;
        QAccessibleInterface* window = access(&f);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("４.比例と反比例 (by Vandoru)"));
        QAccessibleInterface* graph = access(f.gamen.client());
        QCOMPARE(graph->role(), QAccessible::Chart);
        QCOMPARE(graph->parent(), window);
        QVERIFY(window->indexOfChild(graph) >= 0);
        QCOMPARE(window->child(window->indexOfChild(graph)), graph);
        QAccessibleInterface* course = additionOf<ScreenReader>(f).courseAccess();
        QCOMPARE(course->parent(), window);
        QCOMPARE(window->child(window->indexOfChild(course)), course);
        QCOMPARE(course->text(QAccessible::Name), QStringLiteral("コース"));
        int named = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* c = window->child(i);
            QVERIFY(c);
            QCOMPARE(c->parent(), window);
            QVERIFY(c->object() != &f.gamen);
            named += c->text(QAccessible::Name) == QStringLiteral("グラフ画面");
        }
        QCOMPARE(named, 1);
        QCOMPARE(graph->text(QAccessible::Description),
                 QStringLiteral("0.0分　Ｐさん 0メートル　Ｑさん 0メートル　差 0メートル"));

        QStringList descriptions, seen;
        QString midway;
        PauseSpy spy;
        h.onPump = [&](Form1& form) {
            const QString d = access(form.gamen.client())->text(QAccessible::Description);
            if (seen.isEmpty() || seen.last() != d)
                seen << d;
            if (form.Text1.Text() == " 7.3")
                midway = d;
            if (!spy.paused())
                return;
            if (form.Text1.Text() == " 5.0")
                descriptions << d
                             << additionOf<ScreenReader>(form).courseAccess()->text(QAccessible::Description);
            form.nextPressed = 1;
        };
        Harness::click(f.Command5);
        h.onPump = nullptr;
        QCOMPARE(descriptions, QStringList({kFive, kFive}));
        QCOMPARE(midway, kFive); // written at the stops, not frame by frame
        // The start and the ten stops; the end comes after the last pump.
        QCOMPARE(seen.size(), 11);
        QCOMPARE(graph->text(QAccessible::Description),
                 QStringLiteral("53.3分　Ｐさん 3200メートル　Ｑさん 3198メートル　差 2メートル"));

        QStringList controllers;
        QList<QAccessibleInterface*> todo{window};
        while (!todo.isEmpty()) {
            QAccessibleInterface* a = todo.takeFirst();
            for (const auto& [other, relation] :
                 a->relations(QAccessible::Controller | QAccessible::Controlled))
                controllers << a->text(QAccessible::Name) + " -> " + other->text(QAccessible::Name);
            for (int i = 0; i < a->childCount(); ++i)
                if (QAccessibleInterface* c = a->child(i))
                    todo << c;
        }
        QVERIFY2(controllers.isEmpty(), qPrintable(controllers.join(", ")));
    }

    // A screen reader's places are the screen's pixels as drawn, at every zoom and in full screen:
    // Qt's bridge passes on what the interfaces say.
    void placesAsDrawn_data() {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("full");
        QTest::addRow("zoom 1") << 1.0 << false;
        QTest::addRow("zoom 1.25") << 1.25 << false;
        QTest::addRow("zoom 1.5") << 1.5 << false;
        QTest::addRow("zoom 2") << 2.0 << false;
        QTest::addRow("full screen") << 1.0 << true;
    }
    void placesAsDrawn() {
        QFETCH(qreal, zoom);
        QFETCH(bool, full);
        Harness h;
        Form1& f = *h.form;
        (void)QTest::qWaitForWindowActive(&f);
        platform::WindowScale& scale = f.findChild<WindowKeys*>()->scale();
        if (zoom != 1 && !scale.fits(zoom))
            QSKIP("the zoom does not fit this screen");
        // Where the picture is shown shrunk, what is drawn is the picture at 1: not these places.
        if (full && (f.screen()->size().width() < f.width() || f.screen()->size().height() < f.height()))
            QSKIP("the screen is smaller than the picture");
        scale.setZoom(zoom);
        if (full) {
            scale.setFullScreen(true);
            QTRY_VERIFY(f.windowHandle()->windowStates() & Qt::WindowFullScreen);
            QTRY_COMPARE(f.devicePixelRatioF(), scale.scale());
            QVERIFY(f.devicePixelRatioF() > 1.2);
        }
        QCoreApplication::processEvents();
        const qreal r = f.devicePixelRatioF();
        QAccessibleInterface* window = access(&f);
        const QRect frame = window->rect();
        // Qt's own place of the window is the native one less a fraction.
        const QPoint logical = f.windowHandle()->position();
        QVERIFY2(std::abs(frame.x() - logical.x() * r) < r && std::abs(frame.y() - logical.y() * r) < r,
                 qPrintable(QString("window at %1,%2, Qt's place %3,%4 at %5")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(logical.x())
                                .arg(logical.y())
                                .arg(r)));
        const auto px = [r](int v) { return int(std::round(v * r)); };
        QStringList wrong;
        int checked = 0;
        QList<QAccessibleInterface*> todo{window};
        while (!todo.isEmpty()) {
            QAccessibleInterface* a = todo.takeFirst();
            for (int i = 0; i < a->childCount(); ++i)
                if (QAccessibleInterface* c = a->child(i))
                    todo << c;
            auto* w = qobject_cast<QWidget*>(a->object());
            if (w && !w->isVisible())
                continue;
            // The notice a reader is told the stops by is drawn nowhere.
            if (a->role() == QAccessible::Notification) {
                QVERIFY(a->rect().isEmpty());
                continue;
            }
            // The course is drawn, not a widget: its place on the window is known.
            const QRect design = w ? QRect(w->mapTo(&f, QPoint()), w->size())
                                   : QRect(f.pictureOrigin() + QPoint(120, 108), QSize(152, 565));
            const QRect drawn(
                QPoint(px(design.left()), px(design.top())),
                QPoint(px(design.left() + design.width()) - 1, px(design.top() + design.height()) - 1));
            const QRect got = a->rect().translated(-frame.topLeft());
            ++checked;
            // The window itself is as the window system has it, within a program pixel.
            const bool near = w == &f && got.topLeft() == drawn.topLeft() &&
                              std::abs(got.width() - drawn.width()) <= r &&
                              std::abs(got.height() - drawn.height()) <= r;
            if (got != drawn && !near)
                wrong << QString("%1 at %2,%3 %4x%5, drawn at %6,%7 %8x%9")
                             .arg(a->text(QAccessible::Name))
                             .arg(got.x())
                             .arg(got.y())
                             .arg(got.width())
                             .arg(got.height())
                             .arg(drawn.x())
                             .arg(drawn.y())
                             .arg(drawn.width())
                             .arg(drawn.height());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        // The window, 7 buttons, 2 frames, 6 boxes, the speed box, gamen, 12 options, the course and
        // the three text fields.
        QCOMPARE(checked, 34);
        if (r == 1.25)
            QCOMPARE(access(f.end.widget())->rect().translated(-frame.topLeft()), QRect(1160, 10, 101, 41));
    }

    void speedBox() {
        // The speed box itself has the value, the text and whether its list is open; the list is named.
        Harness h;
        Form1& f = *h.form;
        QAccessibleInterface* box = access(f.Combo1.widget());
        QCOMPARE(box->role(), QAccessible::ComboBox);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("表示速度"));
        QVERIFY(box->valueInterface());
        QVERIFY(box->textInterface());
        QCOMPARE(box->valueInterface()->currentValue().toInt(), 20);
        QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), QStringLiteral("20"));
        f.Combo1.Text = QStringLiteral("35");
        QCOMPARE(box->valueInterface()->currentValue().toInt(), 35);
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("35"));
        box->valueInterface()->setCurrentValue(50);
        QCOMPARE(f.Combo1.Text(), QStringLiteral("50"));
        QVERIFY(box->state().expandable);
        QVERIFY(!box->state().expanded);
        QVERIFY(box->state().editable);
        QVERIFY(box->state().focusable);
        box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(f.Combo1.combo()->view()->isVisible());
        QVERIFY(box->state().expanded);
        QAccessibleInterface* list = box->child(0);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("表示速度の一覧"));
        QCOMPARE(access(f.Combo1.combo()->view()->window())->text(QAccessible::Name),
                 QStringLiteral("表示速度の一覧"));
        box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(!f.Combo1.combo()->view()->isVisible());
        QVERIFY(!box->state().expanded);
    }
};

QTEST_MAIN(Access)
#include "test_access.moc"
