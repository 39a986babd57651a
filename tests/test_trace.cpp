// The window's property writes, in order and with their values, over the runs, the switches, the pen,
// the hold and the table: each scene's trace is compared with the one recorded in trace.golden (its
// length and SHA-256). A change of code that leaves the behaviour alone leaves every trace alone.
//   PW_TRACE_DUMP=DIR   writes each scene's whole trace to DIR/NAME.txt, to diff two versions
//   PW_TRACE_RECORD=1   writes trace.golden anew in the source tree (after a change that is meant)
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

#include "fonts.h"
#include "support.h"
#include "valuestable.h"

namespace {

// The controls by address, named as in the layout.
QHash<const void*, QString> names;
QStringList trace;
// The writes' owners, resolved into names once the window is made (its own making writes too).
QMap<int, const void*> owners;

void record(const void* owner, const char* signature, const platform::WriteValue& value) {
    // The setter is the last template argument: "... Set)(T) = &platform::Shape::setTop]" (GCC),
    // "..., Set = &platform::Shape::setTop]" (Clang).
    const QString s = QString::fromLatin1(signature);
    const qsizetype at = s.lastIndexOf(QLatin1String("= &"));
    QString setter = at < 0 ? s : s.mid(at + 3);
    static const QRegularExpression end(QStringLiteral("[];, ]"));
    setter = setter.left(setter.indexOf(end));
    setter = setter.mid(setter.lastIndexOf(QLatin1String("::")) + 2);
    if (setter.startsWith(QLatin1String("set")))
        setter = setter.mid(3);
    owners.insert(int(trace.size()), owner);
    trace << QStringLiteral(".%1=%2").arg(setter, value.text());
}

template <class T> void name(const T& control, const char* n) {
    names.insert(&control, QString::fromLatin1(n));
    if constexpr (std::is_base_of_v<platform::Placed, T>)
        names.insert(static_cast<const platform::Placed*>(&control), QString::fromLatin1(n));
}

void nameControls(const Form1& f) {
    names.clear();
#define PW_NAME(c) name(f.c, #c)
    PW_NAME(Label6), PW_NAME(Command3), PW_NAME(Frame1), PW_NAME(Frame2), PW_NAME(Image1);
    PW_NAME(Shape2), PW_NAME(Line2), PW_NAME(Line1), PW_NAME(Shape1_0), PW_NAME(Shape1_1);
    PW_NAME(Label4_0), PW_NAME(Label5), PW_NAME(Label1), PW_NAME(Text1), PW_NAME(Label2);
    PW_NAME(Label8), PW_NAME(Check2), PW_NAME(Label9), PW_NAME(Check3), PW_NAME(Label11);
    PW_NAME(Check5), PW_NAME(Label7), PW_NAME(Check1), PW_NAME(Label12), PW_NAME(Check6);
    PW_NAME(Label10), PW_NAME(Check4), PW_NAME(Label3), PW_NAME(Combo1), PW_NAME(Line3_0);
    PW_NAME(Line4_0), PW_NAME(end), PW_NAME(Command1), PW_NAME(Command2), PW_NAME(Command4);
    PW_NAME(Command5), PW_NAME(Command6), PW_NAME(Label4_2), PW_NAME(Label4_1), PW_NAME(Option1_0);
    PW_NAME(Option1_1), PW_NAME(Option1_2), PW_NAME(Option1_3), PW_NAME(Option1_4), PW_NAME(Option1_5);
    PW_NAME(Option1_6), PW_NAME(Option1_7), PW_NAME(Option1_8), PW_NAME(Option1_9), PW_NAME(Option1_10);
    PW_NAME(Option1_11), PW_NAME(Shape3), PW_NAME(Line3_1), PW_NAME(Line4_1), PW_NAME(Line5);
    PW_NAME(Line6), PW_NAME(Line9), PW_NAME(Line10), PW_NAME(Text2), PW_NAME(Text3);
    PW_NAME(Line7_0), PW_NAME(Line8_0), PW_NAME(Label13), PW_NAME(Label14), PW_NAME(Label15);
    PW_NAME(Label16_0), PW_NAME(Label16_1), PW_NAME(Label16_2), PW_NAME(Label16_3), PW_NAME(Label17);
#undef PW_NAME
    // The graph frame's lines, loaded at start-up.
    const auto nameArray = [](const auto& array, const char* n) {
        for (const auto& [index, control] : array)
            if (!names.contains(control))
                names.insert(control, QStringLiteral("%1(%2)").arg(QLatin1String(n)).arg(index));
    };
    nameArray(f.Line7, "Line7");
    nameArray(f.Line8, "Line8");
    nameArray(f.Label16, "Label16");
    names.insert(dynamic_cast<const void*>(f.gamen.client()), QStringLiteral("gamen"));
}

void press(Form1& f, Qt::Key k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(target, k);
}

// A window whose trace runs from before it is made; "次" is pressed at each stop once the frame has
// stood for a few pumps, unless the scene says otherwise.
struct Traced : Harness {
    std::function<void(Form1&, const QString& time, int pump)> each;
    bool pressNext = true;
    QString lastText;
    int same = 0;
    int pump = 0;
    Traced() {
        onPump = [this](Form1& f) {
            const QString t = f.Text1.Text;
            same = t == lastText ? same + 1 : 0;
            lastText = t;
            ++pump;
            if (each)
                each(f, t, pump);
            if (pressNext && same == 5 && f.Command6.Enabled)
                click(f.Command6);
        };
        nameControls(*form);
    }
    ValuesTable& table() { return additionOf<ValuesTable>(*form); }
};

// Each scene acts on a window; the trace holds the writes of its making and of the scene.
using Scene = std::function<void(Traced&)>;

void toggleAll(Form1& f) {
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        Harness::toggle(*c);
}

QMap<QString, Scene> scenes() {
    QMap<QString, Scene> s;
    for (int button : {1, 2, 4, 5}) {
        s.insert(QStringLiteral("run%1").arg(button),
                 [button](Traced& w) { Harness::click(runButton(*w.form, button)); });
        s.insert(QStringLiteral("run%1_switches").arg(button), [button](Traced& w) {
            toggleAll(*w.form);
            Harness::click(runButton(*w.form, button));
            toggleAll(*w.form); // off, each parks
            toggleAll(*w.form); // on again, after the run
        });
    }
    // The switches at frames of a run with Q: on in phase one, off and on in phase two, at a stop.
    s.insert(QStringLiteral("switches_during"), [](Traced& w) {
        w.each = [](Form1& f, const QString& t, int) {
            if (t == QStringLiteral(" 12.3"))
                toggleAll(f);
            if (t == QStringLiteral(" 41.7"))
                toggleAll(f);
            if (t == QStringLiteral(" 45.0") && f.Command6.Enabled && !f.Check1.Value)
                toggleAll(f);
        };
        Harness::click(w.form->Command5);
    });
    // After a run of P alone, at 40: the switches go back onto the arrival.
    s.insert(QStringLiteral("switches_after"), [](Traced& w) {
        Harness::click(w.form->Command1);
        toggleAll(*w.form);
        toggleAll(*w.form);
        w.form->Text1.edit()->setText(QStringLiteral("25")); // typed in: the rules read it
        toggleAll(*w.form);
    });
    s.insert(QStringLiteral("pen"), [](Traced& w) {
        Form1& f = *w.form;
        QWidget* g = f.gamen.client();
        for (int i = 0; i < 12; ++i) {
            platform::OptionButton& option = f.Option1(i);
            QTest::mouseClick(option.radio(), Qt::LeftButton, {}, QPoint(6, option.radio()->height() / 2));
            QTest::mousePress(g, Qt::LeftButton, {}, QPoint(100 + 10 * i, 200));
            for (int k = 1; k <= 4; ++k)
                QTest::mouseMove(g, QPoint(100 + 10 * i + 7 * k, 200 + 5 * k));
            QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(128 + 10 * i, 220));
        }
        QTest::mouseClick(g, Qt::RightButton, {}, QPoint(300, 300)); // the drawing and the scene go
    });
    // Held in phase one, the switches worked while held, let go by the key; held in phase two of a
    // manual run and let go by "次".
    s.insert(QStringLiteral("hold"), [](Traced& w) {
        w.form->gamen.client()->setFocus();
        w.pressNext = false; // an automatic run: "次" would end the hold
        int heldAt = 0;
        w.each = [&heldAt](Form1& f, const QString& t, int pump) {
            if (heldAt == 0 && t == QStringLiteral(" 12.3")) {
                heldAt = pump;
                press(f, Qt::Key_Period);
            } else if (heldAt > 0 && pump == heldAt + 10) {
                toggleAll(f);
            } else if (heldAt > 0 && pump == heldAt + 20) {
                press(f, Qt::Key_Period);
                heldAt = -1;
            }
        };
        Harness::click(w.form->Command2);
        w.pressNext = true;
        bool asked = false;
        w.each = [&asked](Form1& f, const QString& t, int) {
            if (!asked && t == QStringLiteral(" 47.3")) {
                asked = true;
                press(f, Qt::Key_B); // "次" ends it, pressed as at a stop
            }
        };
        Harness::click(w.form->Command5);
    });
    // The table open over a run with Q, closed and opened again, then a reset.
    s.insert(QStringLiteral("table"), [](Traced& w) {
        press(*w.form, Qt::Key_T);
        w.each = [](Form1& f, const QString& t, int) {
            if (t == QStringLiteral(" 30.0") || t == QStringLiteral(" 50.0"))
                press(f, Qt::Key_T);
        };
        Harness::click(w.form->Command2);
        trace << w.table().text().split(QLatin1Char('\n'));
        Harness::click(w.form->Command3);
        trace << w.table().text().split(QLatin1Char('\n'));
    });
    // A run started at a stop of another plays inside it; the outer one then goes on.
    s.insert(QStringLiteral("nested"), [](Traced& w) {
        bool nested = false;
        w.each = [&nested](Form1& f, const QString& t, int) {
            if (!nested && t == QStringLiteral(" 10.0") && f.Command6.Enabled) {
                nested = true;
                Harness::click(f.Command2);
            }
        };
        Harness::click(w.form->Command4);
    });
    return s;
}

QString goldenPath() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/trace.golden");
}

QMap<QString, QString> readGolden() {
    QMap<QString, QString> out;
    QFile file(goldenPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && !line.startsWith(QLatin1Char('#')))
            out.insert(parts[0], parts[1] + QLatin1Char(' ') + parts[2]);
    }
    return out;
}

} // namespace

class Trace : public QObject {
    Q_OBJECT
    QMap<QString, QString> m_recorded;

private slots:
    void initTestCase() { platform::registerFontSubstitutes(); }
    void cleanupTestCase() {
        if (qEnvironmentVariableIsEmpty("PW_TRACE_RECORD"))
            return;
        QFile file(goldenPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("# scene, property writes, SHA-256 of the trace (tests/test_trace.cpp)\n");
        for (auto it = m_recorded.cbegin(); it != m_recorded.cend(); ++it)
            file.write((it.key() + QLatin1Char(' ') + it.value() + QLatin1Char('\n')).toUtf8());
    }

    void sameWrites_data() {
        QTest::addColumn<QString>("scene");
        for (const QString& n : scenes().keys())
            QTest::newRow(qPrintable(n)) << n;
    }
    void sameWrites() {
        QFETCH(QString, scene);
        trace.clear();
        owners.clear();
        platform::setWriteRecorder(record);
        {
            Traced w;
            scenes().value(scene)(w);
            platform::setWriteRecorder(nullptr);
        }
        for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
            trace[it.key()].prepend(names.value(it.value(), QStringLiteral("?")));
        }
        QCOMPARE(trace.filter(QRegularExpression(QStringLiteral("^\\?\\."))), QStringList()); // all named
        const QByteArray text = trace.join(QLatin1Char('\n')).toUtf8();
        const QString got =
            QStringLiteral("%1 %2")
                .arg(trace.size())
                .arg(QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()));
        m_recorded.insert(scene, got);
        if (const QString dir = qEnvironmentVariable("PW_TRACE_DUMP"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            QFile dump(dir + QLatin1Char('/') + scene + QStringLiteral(".txt"));
            QVERIFY(dump.open(QIODevice::WriteOnly));
            dump.write(text + '\n');
        }
        if (!qEnvironmentVariableIsEmpty("PW_TRACE_RECORD"))
            return;
        QCOMPARE(got, readGolden().value(scene));
    }
};

QTEST_MAIN(Trace)
#include "test_trace.moc"
