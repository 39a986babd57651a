// A text box at rest draws the program's text itself, from a layout of its own, and hands it to its
// line edit only when something may look at it. Against a line edit that is given every text at
// once: the same pixels, the same text for every reader, the same caret under a click. Run at scale 1
// and, as further registrations, at QT_SCALE_FACTOR=1.25, 1.5, 2 and 2.5.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "container.h"
#include "support.h"
#include "widgets.h"

Q_DECLARE_METATYPE(platform::Alignment)

namespace {

// The texts of a run and what a user may type: digits, blanks, full-width, too wide for the box,
// marks, a character outside the basic plane, control characters, right-to-left, nothing; texts too
// wide in turn wider and narrower, which the line edit scrolls by its caret and its scroll before.
const QStringList kTexts{" 5.0",
                         "53.3",
                         "000",
                         "2400",
                         "１２",
                         "99999999999999",
                         "W",
                         " ",
                         "Åg|",
                         "（分）",
                         "e\u0301",
                         "\U0001D400",
                         "a\tb",
                         "a\nb",
                         "שלום",
                         "",
                         " 12.5",
                         "0.0",
                         "800",
                         "123456789012345",
                         "12345678901234",
                         "1234567890123456",
                         " 214",
                         " 53.3"};

// The line edit as the text box looks: the same border and face from a style sheet.
void lookAlike(QLineEdit& plain, const QLineEdit& edit) {
    plain.setFont(edit.font());
    plain.setAlignment(edit.alignment());
    plain.setStyleSheet(
        QStringLiteral("QLineEdit { border: 2px inset #a0a0a0; background: white; color: black;"
                       " padding: 0px 1px; }"));
    plain.setFocusPolicy(Qt::NoFocus);
    plain.resize(edit.size());
}

// The box's line edit itself: TextBox::edit() would hand it the held text first.
QLineEdit* lineEditOf(platform::TextBox& box) {
    return static_cast<QLineEdit*>(box.widget());
}

} // namespace

class TextBoxTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsItsLineEdit_data() {
        QTest::addColumn<platform::Alignment>("alignment");
        QTest::addColumn<double>("pt");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("offset"); // from whole pixels: between device pixels on some scales
        QTest::addRow("right, 18 pt, the time")
            << platform::Alignment::Right << 18.0 << false << QSize(81, 33) << QPoint(0, 0);
        QTest::addRow("right, 20.25 pt, the time tag, a pixel in")
            << platform::Alignment::Right << 20.25 << false << QSize(65, 28) << QPoint(1, 1);
        QTest::addRow("centred, 14.25 pt bold, the gap tag")
            << platform::Alignment::Center << 14.25 << true << QSize(49, 28) << QPoint(0, 0);
        QTest::addRow("centred, 14.25 pt bold, three across, two down")
            << platform::Alignment::Center << 14.25 << true << QSize(49, 28) << QPoint(3, 2);
        QTest::addRow("left, 9 pt, low")
            << platform::Alignment::Left << 9.0 << false << QSize(60, 17) << QPoint(2, 3);
        QTest::addRow("left, 21 pt bold, wide")
            << platform::Alignment::Left << 21.0 << true << QSize(150, 40) << QPoint(0, 0);
        QTest::addRow("right, 12 pt, taller than its text")
            << platform::Alignment::Right << 12.0 << false << QSize(70, 45) << QPoint(1, 0);
    }
    void drawsAsItsLineEdit() {
        // Every text written in turn into a box at rest and into a plain line edit beside it; the two
        // must be the same pixels, on a fresh repaint of their window.
        QFETCH(platform::Alignment, alignment);
        QFETCH(double, pt);
        QFETCH(bool, bold);
        QFETCH(QSize, size);
        QFETCH(QPoint, offset);
        platform::Container host{nullptr, 0x00FFFFFF};
        host.resize(400, 200);
        platform::TextBox box{&host, {0, 0, size.width(), size.height(), "", pt, bold, alignment}};
        QLineEdit plain(&host);
        lookAlike(plain, *lineEditOf(box));
        lineEditOf(box)->setFocusPolicy(Qt::NoFocus);
        lineEditOf(box)->move(QPoint(40, 20) + offset);
        plain.move(QPoint(40, 100) + offset);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const qreal dpr = host.devicePixelRatioF();
        const auto deviceRect = [dpr](const QWidget* w) { return devicePixelsAround(w, dpr); };
        QStringList faults;
        int held = 0;
        for (const QString& t : kTexts) {
            box.Text = t;
            plain.setText(t);
            held += lineEditOf(box)->text() != t ? 1 : 0;
            const QImage all = freshRepaint(host);
            const Difference d = compare(all.copy(deviceRect(lineEditOf(box))), all.copy(deviceRect(&plain)));
            if (d.pixels != 0)
                faults << QStringLiteral("\"%1\": %2").arg(t, describe(d));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
        QVERIFY(held > 0); // the box drew some of them itself
    }

    void readsAsWritten() {
        // Held or not, every reader gets the text last written, and textChanged tells each new one once.
        platform::Container host{nullptr, 0x00FFFFFF};
        host.resize(200, 100);
        platform::TextBox box{&host, {10, 10, 81, 33, "0.0", 18, false, platform::Alignment::Right}};
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy changed(lineEditOf(box), &QLineEdit::textChanged);
        for (const QString& t : {QStringLiteral(" 5.0"), QStringLiteral(" 5.0"), QStringLiteral(" 5.1"),
                                 QStringLiteral("0.0"), QStringLiteral("99999999999999")})
            box.Text = t;
        QCOMPARE(changed.size(), 4);
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral(" 5.1"));
        QCOMPARE(box.Text(), QStringLiteral("99999999999999"));
        box.Text = QStringLiteral(" 7.5");
        QCOMPARE(box.Text(), QStringLiteral(" 7.5"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(lineEditOf(box));
        QVERIFY(a && a->textInterface());
        QCOMPARE(a->textInterface()->text(0, a->textInterface()->characterCount()), QStringLiteral(" 7.5"));
        QCOMPARE(a->textInterface()->cursorPosition(), 4);
        box.Text = QStringLiteral(" 8.0");
        QCOMPARE(box.edit()->text(), QStringLiteral(" 8.0"));
        QCOMPARE(box.edit()->cursorPosition(), 4);
        QCOMPARE(changed.size(), 6); // handing the text over tells nothing again
        // Set on the line edit itself, the text replaces a held one.
        box.Text = QStringLiteral(" 9.0");
        lineEditOf(box)->setText(QStringLiteral("12"));
        QCOMPARE(box.Text(), QStringLiteral("12"));
        QCOMPARE(box.edit()->text(), QStringLiteral("12"));
    }

    void clickPlacesTheCaretAsDrawn_data() {
        QTest::addColumn<platform::Alignment>("alignment");
        QTest::addRow("right") << platform::Alignment::Right;
        QTest::addRow("centred") << platform::Alignment::Center;
        QTest::addRow("left") << platform::Alignment::Left;
    }
    void clickPlacesTheCaretAsDrawn() {
        // After texts drawn by the box alone, a click into it puts the caret where the same click puts
        // it in a line edit that painted every one of them; typing then goes in there. Right-aligned,
        // the last text is too wide and a digit narrower than the one before.
        QFETCH(platform::Alignment, alignment);
        platform::Container host{nullptr, 0x00FFFFFF};
        host.resize(300, 100);
        platform::TextBox box{&host, {10, 10, 120, 33, "0.0", 18, false, alignment}};
        QLineEdit plain(&host);
        lookAlike(plain, *lineEditOf(box));
        plain.setFocusPolicy(Qt::StrongFocus);
        plain.move(150, 10);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        plain.setFocus(); // the box takes the writes while it has no focus
        const QStringList texts{"99999999999", " 5.0", "2400", "999999999999999",
                                QTest::currentDataTag()[0] == 'r' ? "99999999999999" : "2400"};
        for (const QString& t : texts) {
            box.Text = t;
            plain.setText(t);
            host.repaint();
            plain.repaint();
            lineEditOf(box)->repaint();
        }
        if (texts.back() == QStringLiteral("2400"))
            QVERIFY(lineEditOf(box)->text() != QStringLiteral("2400")); // held until the click
        for (const int x : {20, 60, 100, 112}) {
            lineEditOf(box)->clearFocus();
            plain.clearFocus();
            QTest::mouseClick(lineEditOf(box), Qt::LeftButton, {}, QPoint(x, 16));
            QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(x, 16));
            QCOMPARE(lineEditOf(box)->cursorPosition(), plain.cursorPosition());
        }
        QTest::keyClicks(lineEditOf(box), QStringLiteral("7"));
        QTest::keyClicks(&plain, QStringLiteral("7"));
        QCOMPARE(box.Text(), plain.text());
    }

    void focusedWritesGoStraightIn() {
        // With the focus the line edit shows the text, the caret and the selection itself.
        platform::Container host{nullptr, 0x00FFFFFF};
        host.resize(200, 100);
        platform::TextBox box{&host, {10, 10, 81, 33, "0.0", 18, false, platform::Alignment::Right}};
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        box.Text = QStringLiteral(" 1.0");
        lineEditOf(box)->setFocus();
        QCOMPARE(lineEditOf(box)->text(), QStringLiteral(" 1.0")); // handed over as the focus came
        box.Text = QStringLiteral(" 2.0");
        QCOMPARE(lineEditOf(box)->text(), QStringLiteral(" 2.0"));
        QCOMPARE(lineEditOf(box)->cursorPosition(), 4);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TextBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_textbox.moc"
