// The window's keys: Ctrl+Z takes back strokes and wipes and Ctrl+Shift+Z / Ctrl+Y bring them
// back, Ctrl+C copies the picture, from whichever control has the focus; text fields keep their
// own. And the record behind undo: its depth, its bound and its replay.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

#include "fonts.h"
#include "keys.h"
#include "pointer.h"
#include "support.h"
#include "valuestable.h"

namespace {

QImage surface(Form1& f) {
    return f.gamen.client()->surface();
}

void choose(platform::OptionButton& option) {
    QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
}

void key(Form1& f, QKeySequence k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keySequence(target, k);
}
void undo(Form1& f) {
    key(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
}

QWidget* focusable(Form1& f, const QString& name) {
    if (name == "gamen")
        return f.gamen.client();
    if (name == "Command6")
        return f.Command6.widget();
    if (name == "Check2")
        return f.Check2.widget();
    if (name == "Option1(7)")
        return f.Option1(7).widget();
    if (name == "end")
        return f.end.widget();
    qFatal("no control %s", qPrintable(name));
}

struct Window : Harness {
    Pointer pen{*form};
    Window() { (void)QTest::qWaitForWindowActive(form.get()); }
    void stroke(float y, float x0 = 150, float x1 = 450) {
        pen.drag({{x0, y}, {(x0 + x1) / 2, y + 5}, {x1, y}});
    }
};

} // namespace

class Keys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }

    // With the focus in the table the window's keys do what they do elsewhere in the window: full
    // screen and Esc, the zoom, undo and redo, the hold; T closes the table and the focus goes back.
    void keysFromTheTable() {
        Window w;
        Form1& f = *w.form;
        platform::WindowScale& scale = additionOf<WindowKeys>(f).scale();
        ValuesTable& table = additionOf<ValuesTable>(f);
        w.stroke(200);
        const QImage drawn = surface(f);
        f.Check2.widget()->setFocus();
        table.toggle();
        QCOMPARE(QApplication::focusWidget(), f.Check2.widget()); // it opens without taking the focus
        table.grid()->setFocus(Qt::TabFocusReason);
        const auto inTable = [&](QKeySequence k) {
            QVERIFY(table.panel()->isAncestorOf(QApplication::focusWidget()));
            QTest::keySequence(QApplication::focusWidget(), k);
        };
        const auto fullScreen = [&f] {
            return f.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen);
        };

        inTable(QKeySequence(Qt::Key_F11));
        QVERIFY(scale.fullScreen());
        QTRY_VERIFY(fullScreen());
        inTable(QKeySequence(Qt::Key_Escape));
        QVERIFY(!scale.fullScreen());
        QTRY_VERIFY(!fullScreen());

        inTable(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(scale.zoom(), 1.25);
        inTable(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        inTable(QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(scale.zoom(), 1.25);
        inTable(QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(scale.zoom(), 1.0);

        inTable(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(f.gamen->drawing().blank());
        inTable(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(surface(f), drawn);

        // The hold, in an automatic run, from the table and back: the click on the run button took
        // the focus, which goes back into the table as the keyboard would take it.
        bool wasHeld = false, goneOn = false;
        w.onPump = [&](Form1& g) {
            if (!wasHeld && g.Text1.Text() == QLatin1String(" 12.3")) {
                table.grid()->setFocus(Qt::TabFocusReason);
                if (held(g)) {
                    wasHeld = true;
                    inTable(QKeySequence(Qt::Key_B));
                } else {
                    inTable(QKeySequence(Qt::Key_Period));
                }
            } else if (wasHeld && !held(g)) {
                goneOn = true;
            }
        };
        Harness::click(f.Command1);
        w.onPump = nullptr;
        QVERIFY(wasHeld && goneOn);
        QCOMPARE(f.runY, std::int16_t(199));

        inTable(QKeySequence(Qt::Key_T));
        QVERIFY(!table.isOpen());
        QCOMPARE(QApplication::focusWidget(), f.Command1.widget()); // where it came from
    }

    // Tab reaches the table; T there closes it, and the focus goes back to the control Tab left,
    // whose keys then work as before.
    void closingTheTableGivesBackTheFocus_data() {
        QTest::addColumn<QString>("from");
        QTest::addRow("gamen") << "gamen";
        QTest::addRow("a check box") << "Check2";
        QTest::addRow("end") << "end";
    }
    void closingTheTableGivesBackTheFocus() {
        QFETCH(QString, from);
        Window w;
        Form1& f = *w.form;
        ValuesTable& table = additionOf<ValuesTable>(f);
        table.toggle();
        focusable(f, from)->setFocus();
        QWidget* before = nullptr;
        for (int i = 0; i < 60 && !table.panel()->isAncestorOf(QApplication::focusWidget()); ++i) {
            before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        QVERIFY(table.panel()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(before && !table.panel()->isAncestorOf(before));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        QVERIFY(!table.isOpen());
        QCOMPARE(QApplication::focusWidget(), before);
        QTest::keySequence(before, QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(additionOf<WindowKeys>(f).scale().zoom(), 1.25);
    }

    // Ctrl+Z after two strokes leaves the first, whichever control has the focus.
    void undoTakesBackTheLastStroke_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeySequence>("undoKey");
        QTest::addColumn<QKeySequence>("redoKey");
        const QKeySequence z(Qt::CTRL | Qt::Key_Z), shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            y(Qt::CTRL | Qt::Key_Y);
        QTest::addRow("gamen, Ctrl+Shift+Z") << "gamen" << z << shiftZ;
        QTest::addRow("end, Ctrl+Y") << "end" << z << y;
        QTest::addRow("a check box") << "Check2" << z << y;
        QTest::addRow("a palette entry") << "Option1(7)" << z << shiftZ;
        QTest::addRow("standard keys")
            << "gamen" << QKeySequence(QKeySequence::Undo) << QKeySequence(QKeySequence::Redo);
    }
    void undoTakesBackTheLastStroke() {
        QFETCH(QString, focus);
        QFETCH(QKeySequence, undoKey);
        QFETCH(QKeySequence, redoKey);
        Window w;
        Form1& f = *w.form;
        w.stroke(200);
        const QImage first = surface(f);
        choose(f.Option1(6)); // a thick blue one across it
        w.pen.drag({{300, 120}, {300, 300}});
        const QImage both = surface(f);
        QVERIFY(both != first);
        focusable(f, focus)->setFocus();
        key(f, undoKey);
        QCOMPARE(surface(f), first);
        key(f, redoKey);
        QCOMPARE(surface(f), both);
        QCOMPARE(f.Option1(6).Value(), true); // the keys leave the pen as it was
    }

    // Ctrl+Z after a right-click wipe brings the drawing back; the reset that came with it stays.
    void undoAfterWipe() {
        Window w;
        Form1& f = *w.form;
        w.stroke(200);
        choose(f.Option1(5));
        w.stroke(260);
        const QImage drawn = surface(f);
        w.pen.press({400, 400}, Qt::RightButton);
        w.pen.release({400, 400}, Qt::RightButton);
        QVERIFY(f.Option1(0).Value);
        undo(f);
        QCOMPARE(surface(f), drawn);
        QVERIFY(f.Option1(0).Value); // the palette stays as the reset left it
        QCOMPARE(f.penColor, std::int16_t(12));
        undo(f);
        w.stroke(200); // the first stroke again, over the same white
        QCOMPARE(surface(f).pixel(300, 205), QColor(Qt::red).rgb());
    }

    // A right press while the left button is held ends the stroke so far; the rest after the wipe is
    // a stroke of its own. Each Ctrl+Z takes back one of the three.
    void wipeInTheMiddleOfAStroke() {
        Window w;
        Form1& f = *w.form;
        w.stroke(150);
        const QImage before = surface(f);
        w.pen.press({150, 300});
        w.pen.move({260, 300});
        const QImage firstHalf = surface(f);
        w.pen.press({260, 300}, Qt::RightButton);
        const QImage wiped = surface(f);
        w.pen.move({400, 310});
        w.pen.release({400, 310}, Qt::RightButton);
        w.pen.release({400, 310});
        undo(f);
        QCOMPARE(surface(f), wiped);
        undo(f);
        QCOMPARE(surface(f), firstHalf);
        undo(f);
        QCOMPARE(surface(f), before);
    }

    // Undo while the pen is down takes back the stroke so far; the pen draws on as a new stroke.
    void undoWhilePenDown() {
        Window w;
        Form1& f = *w.form;
        w.stroke(150);
        const QImage before = surface(f);
        w.pen.press({150, 300});
        w.pen.move({250, 300});
        undo(f);
        QCOMPARE(surface(f), before);
        QCOMPARE(f.penDown, std::int16_t(1));
        w.pen.move({350, 300});
        w.pen.release({350, 300});
        QCOMPARE(surface(f).pixel(300, 300), QColor(Qt::red).rgb());
        QCOMPARE(surface(f).pixel(200, 300), QColor(Qt::white).rgb());
        undo(f);
        QCOMPARE(surface(f), before);
    }

    // A new stroke after Ctrl+Z: nothing is left to redo. Eraser strokes are steps like any other.
    void newStrokeDropsRedo() {
        Window w;
        Form1& f = *w.form;
        w.stroke(200);
        const QImage one = surface(f);
        choose(f.Option1(7));
        w.pen.drag({{300, 150}, {300, 250}});
        undo(f);
        QCOMPARE(surface(f), one);
        choose(f.Option1(2));
        w.stroke(300);
        const QImage two = surface(f);
        key(f, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(surface(f), two);
        QCOMPARE(f.gamen->drawing().redoDepth(), std::size_t(0));
    }

    // Right clicks on a blank canvas are no steps: after a stroke and three of them, one Ctrl+Z
    // brings the stroke back; on a drawing, each wipe is one step.
    void wipeOfNothingIsNoStep() {
        Window w;
        Form1& f = *w.form;
        const auto rightClick = [&] {
            w.pen.press({400, 400}, Qt::RightButton);
            w.pen.release({400, 400}, Qt::RightButton);
        };
        rightClick();
        QCOMPARE(f.gamen->drawing().undoDepth(), std::size_t(0));
        w.stroke(200);
        const QImage drawn = surface(f);
        for (int i = 0; i < 3; ++i)
            rightClick();
        QCOMPARE(f.gamen->drawing().undoDepth(), std::size_t(2));
        undo(f);
        QCOMPARE(surface(f), drawn);
        undo(f);
        QVERIFY(f.gamen->drawing().blank());
        QCOMPARE(f.gamen->drawing().undoDepth(), std::size_t(0));
    }

    // A wipe that is the oldest step Ctrl+Z can reach when the strokes before it are flattened
    // still hides them once it is out of reach and flattened in turn: after Ctrl+Z and at a new
    // scale, no red comes back.
    void wipeAtTheFlattenBoundary() {
        using platform::Drawing;
        Window w;
        Form1& f = *w.form;
        platform::Container& c = *f.gamen.client();
        const auto endStroke = [&] {
            // A release ends the stroke; with no button it reaches no handler.
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(700, 550), c.mapToGlobal(QPointF(700, 550)),
                           Qt::NoButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(&c, &up);
        };
        for (int i = 0; i < 5; ++i) {
            c.DrawSegment(100, 100 + 20 * i, 300, 100 + 20 * i, Qt::red);
            endStroke();
        }
        c.ClearDrawing();
        // Long strokes in a corner, so long that the record first goes past its bound in the 99th:
        // the wipe is then the oldest of the steps Ctrl+Z can reach.
        constexpr int kLong = 2030;
        static_assert(98 * kLong + 5 < int(Drawing::kMaxSegments) &&
                      99 * kLong + 5 > int(Drawing::kMaxSegments));
        for (int k = 0; k < 120; ++k) {
            for (int i = 0; i < kLong; ++i)
                c.DrawSegment(700, 550, 701, 550, Qt::green);
            endStroke();
        }
        QVERIFY(platform::Probe::pictureBytes(c.drawing()) > 0);
        const auto redPixels = [&] {
            const QImage img = surface(f);
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 100;
            return n;
        };
        QCOMPARE(redPixels(), 0);
        undo(f);
        QCOMPARE(redPixels(), 0);
        key(f, QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(surface(f).devicePixelRatio(), 1.25);
        QCOMPARE(redPixels(), 0);
    }

    // At least 50 steps back; past the limit the oldest stay drawn and Ctrl+Z does nothing more.
    void depth() {
        Window w;
        Form1& f = *w.form;
        constexpr int kStrokes = int(platform::Drawing::kUndoSteps) + 20;
        QImage after20;
        for (int i = 0; i < kStrokes; ++i) {
            w.stroke(60 + 4 * i, 150, 250);
            if (i == 19)
                after20 = surface(f);
        }
        for (int i = 0; i < kStrokes; ++i)
            undo(f);
        QCOMPARE(surface(f), after20);
        QVERIFY(platform::Drawing::kUndoSteps >= 50);
    }

    // Text fields keep their own Ctrl+C and Ctrl+Z, and the drawing is left alone.
    void textFieldsKeepTheirKeys_data() {
        QTest::addColumn<QString>("field");
        QTest::addRow("Text1") << "Text1";
        QTest::addRow("Text3") << "Text3";
        QTest::addRow("Combo1") << "Combo1";
    }
    void textFieldsKeepTheirKeys() {
        QFETCH(QString, field);
        Window w;
        Form1& f = *w.form;
        w.stroke(200);
        const QImage drawn = surface(f);
        QLineEdit* edit = field == "Text1"   ? f.Text1.edit()
                          : field == "Text3" ? f.Text3.edit()
                                             : f.Combo1.combo()->lineEdit();
        const QString was = edit->text();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("42"));
        QGuiApplication::clipboard()->clear();
        edit->selectAll();
        key(f, QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        for (int i = 0; i < 3; ++i)
            key(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(edit->text(), was);
        QCOMPARE(surface(f), drawn);
        key(f, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QVERIFY(edit->text() != was);
        QCOMPARE(surface(f), drawn);
    }

    // Ctrl+C elsewhere puts the picture on the clipboard, the window's size, as it is shown.
    void copyPicture() {
        Window w;
        Form1& f = *w.form;
        w.stroke(200);
        f.Command3.widget()->setFocus();
        QGuiApplication::clipboard()->clear();
        key(f, QKeySequence(Qt::CTRL | Qt::Key_C));
        const QImage got = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(got.size(), QSize(1024, 687));
        // As shown, less the focus mark on "初期画面".
        QImage shown;
        {
            const platform::FocusMarksHidden noFocusMark;
            shown = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        shown.setDevicePixelRatio(1);
        QCOMPARE(got, shown);
        QCOMPARE(got.pixel(282 + 300, 98 + 205), QColor(Qt::red).rgb());
    }

    // Past its bound the record flattens its oldest strokes: the picture is the same, the segments
    // held stay under the bound.
    void recordStaysBounded() {
        using platform::Drawing;
        using platform::Segment;
        const auto paint = [](QPainter& p, const Segment* s, std::size_t n) {
            for (; n > 0; --n, ++s) {
                p.setPen(QPen(QColor(s->color), s->width, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(s->x1, s->y1), QPointF(s->x2, s->y2));
            }
        };
        Drawing d(Qt::white, paint);
        QImage live(64, 48, QImage::Format_RGB32), replayed(live.size(), QImage::Format_RGB32);
        live.fill(Qt::white);
        const QRgb colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        constexpr std::size_t kSegments = Drawing::kMaxSegments + Drawing::kMaxSegments / 2;
        {
            QPainter p(&live);
            for (std::size_t i = 0; i < kSegments; ++i) {
                const float x = float(i % 61), y = float((i / 61) % 47);
                const Segment s{x, y, x + 3, y + 1, colours[(i / 500) % 4], std::uint16_t(1 + i % 3)};
                d.addSegment(s, live);
                paint(p, &s, 1);
                if (i % 100 == 99)
                    d.endStroke();
            }
        }
        QVERIFY(platform::Probe::segmentCount(d) <= Drawing::kMaxSegments);
        QCOMPARE(d.undoDepth(), Drawing::kUndoSteps);
        d.replay(replayed);
        QCOMPARE(replayed, live);
    }

    // A wipe out of reach of undo drops what lies under it; what Ctrl+Z reaches still comes back.
    void wipeOutOfReach() {
        using platform::Drawing;
        using platform::Segment;
        const auto paint = [](QPainter& p, const Segment* s, std::size_t n) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (; n > 0; --n, ++s) {
                p.setPen(QPen(QColor(s->color), s->width));
                p.drawLine(QPointF(s->x1, s->y1), QPointF(s->x2, s->y2));
            }
        };
        Drawing d(Qt::white, paint);
        QImage img(40, 40, QImage::Format_RGB32);
        const auto segment = [](int i) { // a column in a colour of its own
            return Segment{
                float(i % 40), 0, float(i % 40), 39, 0xFF000000u | QRgb(unsigned(i) * 2654435761u), 1};
        };
        const auto stroke = [&](int i) {
            d.addSegment(segment(i), img);
            d.endStroke();
        };
        for (int i = 0; i < 30; ++i)
            stroke(i);
        d.addWipe();
        for (int i = 0; i < 150; ++i)
            stroke(1000 + i);
        QImage mid(img.size(), QImage::Format_RGB32);
        for (std::size_t i = 0; i < Drawing::kUndoSteps; ++i)
            QVERIFY(d.undo());
        QVERIFY(!d.undo());
        QCOMPARE(platform::Probe::segmentCount(d), std::size_t(50));
        d.replay(mid);
        Drawing fresh(Qt::white, paint);
        for (int i = 0; i < 50; ++i) {
            fresh.addSegment(segment(1000 + i), img);
            fresh.endStroke();
        }
        fresh.replay(img);
        QCOMPARE(mid, img);
        for (std::size_t i = 0; i < Drawing::kUndoSteps; ++i)
            QVERIFY(d.redo());
        QCOMPARE(platform::Probe::segmentCount(d), std::size_t(150));
    }
};

QTEST_MAIN(Keys)
#include "test_keys.moc"
