// The screen check below a ratio of 1 (QT_SCALE_FACTOR=0.8 unless set, as a further registration 0.9),
// where the window is drawn at 1 and shown shrunk: what the partial repaints leave on the screen must
// be the window drawn afresh at 1 and shrunk, through every kind of run, a reset and a nested run.
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "support.h"

namespace {

// The window drawn whole at 1, then shrunk smoothly to its ratio on the window's colour.
QImage freshShrunk(Form1& f) {
    const qreal dpr = f.devicePixelRatioF();
    QImage atOne(f.size(), QImage::Format_RGB32);
    f.render(&atOne);
    QImage want(shown(f).size(), QImage::Format_RGB32);
    want.fill(f.backColor());
    QPainter p(&want);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(dpr, dpr);
    p.drawImage(0, 0, atOne);
    return want;
}

// A button whose style option the test reads.
class Button : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::initStyleOption;
    using QPushButton::QPushButton;
};

// Smoothing blends the same pixels in a slightly different order in a part and in the whole.
constexpr int kShrinkTolerance = 4;

} // namespace

class Shrunk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Form1::SetUpApplication(); }

    void runsEqualFreshShrink_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("during"); // what else happens in the run
        QTest::addColumn<bool>("everyFrame");
        const char* names[] = {"", "P automatic", "P and Q automatic", "", "P manual", "P and Q manual"};
        for (int b : {1, 2, 4, 5}) {
            QTest::addRow("%s, every frame", names[b]) << b << QString() << true;
            QTest::addRow("%s, judged at the end", names[b]) << b << QString() << false;
        }
        QTest::addRow("P and Q automatic, reset") << 2 << QStringLiteral("reset") << true;
        QTest::addRow("P and Q manual, nested P automatic") << 5 << QStringLiteral("nested") << true;
    }
    void runsEqualFreshShrink() {
        QFETCH(int, button);
        QFETCH(QString, during);
        QFETCH(bool, everyFrame);
        Harness h;
        Form1& f = *h.form;
        QVERIFY(f.devicePixelRatioF() < 1);
        QStringList faults;
        int checks = 0, worst = 0;
        const auto check = [&](const QString& when) {
            // The pump's own work, and what the shrunk view asks for after it.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            ++checks;
            const Difference d = compare(shown(f), freshShrunk(f), kShrinkTolerance);
            worst = std::max(worst, d.worst);
            if (d.pixels != 0 && faults.size() < 5)
                faults << QStringLiteral("%1: %2").arg(when, describe(d));
        };
        check(QStringLiteral("at rest"));
        PauseSpy spy;
        std::int16_t last = -1;
        int frames = 0;
        bool nested = false;
        h.onPump = [&](Form1& form) {
            if (form.runY != last) {
                last = form.runY;
                ++frames;
                if (everyFrame && frames % 4 == 0)
                    check(QStringLiteral("frame %1 (%2)").arg(form.runY).arg(form.Text1.Text()));
                if (during == "reset" && frames == 200) {
                    Harness::click(form.Command3);
                    check(QStringLiteral("\"初期画面\""));
                }
            }
            if (!spy.paused())
                return;
            if (during == "nested" && !nested && form.Text1.Text() == " 25.0") {
                nested = true;
                Harness::click(form.Command1);
                check(QStringLiteral("after the nested run"));
            }
            Harness::click(form.Command6);
        };
        Harness::click(runButton(f, button));
        h.onPump = nullptr;
        check(QStringLiteral("after the run"));
        QVERIFY(during != "nested" || nested);
        qInfo("%d checks, up to %d levels off", checks, worst);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The style's own parts (a button's face, which it keeps in a cache of pictures) drawn in the
    // shrunk window as onto a plain image at 1: whole, not at the window's fraction of their size.
    void styleDrawnWhole() {
        Harness h;
        Form1& f = *h.form;
        QVERIFY(f.devicePixelRatioF() < 1);
        Button b(QStringLiteral("予想"), &f);
        b.setGeometry(700, 600, 60, 26);
        b.show();
        QImage inWindow(b.size(), QImage::Format_ARGB32_Premultiplied);
        inWindow.fill(Qt::white);
        b.render(&inWindow, {}, {}, QWidget::DrawChildren);
        QImage atOne(b.size(), QImage::Format_ARGB32_Premultiplied);
        atOne.fill(Qt::white);
        QStyleOptionButton option;
        b.initStyleOption(&option);
        QPainter p(&atOne);
        b.style()->drawControl(QStyle::CE_PushButton, &option, &p, &b);
        p.end();
        const Difference d = compare(inWindow, atOne);
        QVERIFY2(d.pixels == 0, qPrintable(describe(d)));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "0.8");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Shrunk test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shrunk.moc"
