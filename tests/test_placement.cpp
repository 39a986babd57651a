// The table of values in the window, on a screen of a classroom's size (set by the environment, one
// screen a run): at the size the window opens at, at every zoom step the keys take, and in full screen,
// gamen, the course, the buttons and the table are wholly on the screen and none covers another, as a
// screen reader's places give them. Closing the table gives back the window as it was.
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "fonts.h"
#include "keys.h"
#include "support.h"
#include "valuestable.h"

namespace {

// QTest::toString's text, which the caller owns.
template <class T> QString asText(const T& value) {
    const std::unique_ptr<char[]> text(QTest::toString(value));
    return QString::fromLatin1(text.get());
}

QAccessibleInterface* access(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// The screen in the window system's pixels.
QRect screenRect(const Form1& f) {
    const QScreen* s = f.screen();
    return QRect(s->geometry().topLeft(), (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize());
}

// What the class must see, by name, with its place on the screen: the window's parts as a reader has
// them (gamen, the course, each frame with its buttons, the header's controls) and the table.
QList<std::pair<QString, QRect>> parts(Form1& f) {
    QList<std::pair<QString, QRect>> out;
    QAccessibleInterface* window = access(&f);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* c = window->child(i);
        if (!c || c->state().invisible || c->rect().isEmpty())
            continue;
        // Labels and the notice say what the controls are: text a reader reads, not a part placed.
        const QAccessible::Role role = c->role();
        if (role == QAccessible::StaticText || role == QAccessible::Notification ||
            role == QAccessible::AlertMessage)
            continue;
        out.append({c->text(QAccessible::Name) + QStringLiteral(" (role %1)").arg(int(role)), c->rect()});
    }
    return out;
}

// Every part on the screen, and the table overlapping none of the others.
QStringList faults(Form1& f, ValuesTable& table, const QString& where) {
    QStringList out;
    const QRect screen = screenRect(f);
    const QRect panel = access(table.panel())->rect();
    if (panel.isEmpty())
        out << where + QStringLiteral(": the table has no place");
    bool sawTable = false, sawGamen = false, sawCourse = false;
    for (const auto& [name, rect] : parts(f)) {
        if (!screen.contains(rect))
            out << QStringLiteral("%1: %2 at %3 off the screen %4")
                       .arg(where, name)
                       .arg(asText(rect))
                       .arg(asText(screen));
        if (rect == panel) {
            sawTable = true;
            continue;
        }
        sawGamen |= name.startsWith(QStringLiteral("グラフ")) || rect == access(f.gamen.client())->rect();
        sawCourse |= name.startsWith(QStringLiteral("コース"));
        if (rect.intersects(panel))
            out << QStringLiteral("%1: the table %2 covers %3 %4")
                       .arg(where, asText(panel), name, asText(rect));
    }
    if (!sawTable || !sawGamen || !sawCourse)
        out << where + QStringLiteral(": the table, gamen and the course are not all among the parts");
    return out;
}

} // namespace

class Placement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        platform::registerFontSubstitutes();
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").contains(QLatin1String("configfile=")))
            QSKIP("needs a screen of a configuration file");
        qInfo() << "screen" << screenRect(Harness().form.operator*());
    }

    void tableBesidePicture_data() {
        QTest::addColumn<int>("zoomIns");
        QTest::addColumn<bool>("fullScreen");
        QTest::addRow("at the opening size") << 0 << false;
        QTest::addRow("at every zoom step the keys take") << 5 << false;
        QTest::addRow("in full screen") << 0 << true;
        QTest::addRow("in full screen from the largest zoom") << 5 << true;
    }

    // The table grows (a block shown under the grid): the window grows with it, or the zoom steps
    // down, and in full screen the two are fitted anew; nothing covers another.
    void followsTheTablesSize() {
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        WindowKeys& keys = additionOf<WindowKeys>(f);
        ValuesTable& table = additionOf<ValuesTable>(f);
        table.toggle();
        QCoreApplication::processEvents();
        const QSize before = table.panel()->size();
        auto* more = new QLabel(QStringLiteral("ｘ：時間（分）"), table.panel());
        more->setFixedHeight(100);
        table.panel()->layout()->addWidget(more);
        QTRY_COMPARE(table.panel()->height(), before.height() + 100 + table.panel()->layout()->spacing());
        QCoreApplication::processEvents();
        QStringList found = faults(f, table, QStringLiteral("grown"));
        // In the screen's pixels: Qt's own rounds the grown window's size up by one at this scale.
        QVERIFY2(screenRect(f).contains(platform::screenPixels(&f)),
                 qPrintable(asText(platform::screenPixels(&f))));
        QVERIFY(f.height() >= Form1::kDesignSize.height() + table.panel()->height() ||
                f.width() >= Form1::kDesignSize.width() + table.panel()->width());
        keys.toggleFullScreen();
        QTRY_VERIFY_WITH_TIMEOUT(faults(f, table, QString()).isEmpty() &&
                                     f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen),
                                 3000);
        more->hide(); // and shrinks again, in full screen
        QTRY_COMPARE(table.panel()->size(), before);
        QCoreApplication::processEvents();
        found << faults(f, table, QStringLiteral("shrunk in full screen"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Opened and closed in full screen: the window it goes back to holds the table, at the largest
    // step up to the zoom before that does, and takes the zoom before again once the table closes.
    void openedInFullScreen() {
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        WindowKeys& keys = additionOf<WindowKeys>(f);
        ValuesTable& table = additionOf<ValuesTable>(f);
        for (int i = 0; i < 5; ++i)
            keys.zoomIn();
        const qreal zoom = keys.scale().zoom();
        const QSize size = f.size();
        const auto fullScreen = [&f] {
            return f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen);
        };
        keys.toggleFullScreen();
        QTRY_VERIFY(fullScreen());
        table.toggle();
        // Once the window system has answered full screen, if it has not yet.
        QTRY_VERIFY_WITH_TIMEOUT(faults(f, table, QString()).isEmpty(), 3000);
        QStringList found = faults(f, table, QStringLiteral("opened in full screen"));
        keys.leaveFullScreen();
        QTRY_VERIFY(!fullScreen());
        // Once the window system has given the window back, if it has not yet.
        const auto onScreen = [&f] { return f.screen()->availableGeometry().contains(f.frameGeometry()); };
        for (int i = 0; i < 60 && !onScreen(); ++i)
            QTest::qWait(50);
        QVERIFY2(onScreen(), qPrintable(asText(f.frameGeometry())));
        QVERIFY(f.width() > Form1::kDesignSize.width() ||
                f.height() > Form1::kDesignSize.height()); // it holds the table
        QVERIFY(keys.scale().zoom() <= zoom);
        found << faults(f, table, QStringLiteral("back from full screen"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

        keys.toggleFullScreen();
        QTRY_VERIFY(fullScreen());
        table.toggle();
        keys.leaveFullScreen();
        QTRY_VERIFY(!fullScreen());
        QTRY_COMPARE_WITH_TIMEOUT(f.size(), size, 3000);
        QCOMPARE(keys.scale().zoom(), zoom);
    }
    void tableBesidePicture() {
        QFETCH(int, zoomIns);
        QFETCH(bool, fullScreen);
        Harness w;
        Form1& f = *w.form;
        (void)QTest::qWaitForWindowActive(&f);
        WindowKeys& keys = additionOf<WindowKeys>(f);
        ValuesTable& table = additionOf<ValuesTable>(f);
        const QSize opened = f.size();
        const qreal openedRatio = f.devicePixelRatioF();
        table.toggle();
        QCoreApplication::processEvents();
        QStringList found = faults(f, table, QStringLiteral("opened"));
        QVERIFY2(f.screen()->availableGeometry().contains(f.frameGeometry()),
                 qPrintable(QStringLiteral("%1 in %2 at %3, zoom %4")
                                .arg(asText(f.frameGeometry()), asText(f.screen()->availableGeometry()))
                                .arg(f.devicePixelRatioF())
                                .arg(additionOf<WindowKeys>(f).scale().zoom())));
        const qreal openZoom = keys.scale().zoom();
        for (int i = 0; i < zoomIns; ++i) {
            const qreal before = keys.scale().zoom();
            keys.zoomIn();
            QCoreApplication::processEvents();
            if (keys.scale().zoom() == before)
                break;
            found << faults(f, table, QStringLiteral("zoom %1").arg(keys.scale().zoom()));
            QVERIFY(f.screen()->availableGeometry().contains(f.frameGeometry()));
        }
        const qreal zoom = keys.scale().zoom();
        if (fullScreen) {
            keys.toggleFullScreen();
            QTRY_VERIFY(f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
            QCoreApplication::processEvents();
            found << faults(f, table, QStringLiteral("full screen"));
            // The two, as large as fits: they fill the screen across or down.
            const QRect both = access(table.panel())->rect() |
                               platform::screenPixels(&f, QRect(f.pictureOrigin(), Form1::kDesignSize));
            QVERIFY2(both.width() >= screenRect(f).width() - 4 || both.height() >= screenRect(f).height() - 4,
                     qPrintable(asText(both)));
            keys.leaveFullScreen();
            QTRY_VERIFY(!f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
            QTRY_COMPARE(keys.scale().zoom(), zoom);
            found << faults(f, table, QStringLiteral("back from full screen"));
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        qInfo() << "opened with the table at zoom" << openZoom << "largest" << zoom;

        // Closed, the window is as it was before it opened.
        table.toggle();
        if (zoomIns == 0) {
            QTRY_COMPARE(f.size(), opened);
            QCOMPARE(f.devicePixelRatioF(), openedRatio);
        } else {
            QTRY_COMPARE(f.size(), Form1::kDesignSize);
        }
    }
};

QTEST_MAIN(Placement)
#include "test_placement.moc"
