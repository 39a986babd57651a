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
#include <QWindow>
#include <cmath>

#include "keys.h"
#include "parking.h"
#include "support.h"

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

const QString kFive = QStringLiteral("5.0分　Ｐさん 400 m　Ｑさん 300 m　差 100 m");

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
                 QStringLiteral("0.0分　Ｐさん 0 m　Ｑさん 0 m　差 0 m"));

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
                 QStringLiteral("53.3分　Ｐさん 3200 m　Ｑさん 3198 m　差 2 m"));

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
    // Qt's bridge passes on what the interfaces say. The text fields keep Qt's own interface, in
    // Qt's pixels, and are left out.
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
            if (a->role() == QAccessible::EditableText || (w && !w->isVisible()))
                continue;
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
        QCOMPARE(
            checked,
            31); // the window, 7 buttons, 2 frames, 6 boxes, the speed box, gamen, 12 options, the course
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
