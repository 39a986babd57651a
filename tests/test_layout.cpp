// The window as it opens: every control's place, text, colours and font, the graph frame's lines
// and labels, property read-back, stacking seen in the pixels, and how much a property set repaints.
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "atrest.h"
#include "fonts.h"
#include "support.h"

namespace {

using WidgetOf = QWidget* (*)(Form1&);
using LabelOf = platform::Label& (*)(Form1&);
using LineOf = platform::Line& (*)(Form1&);
using ShapeOf = platform::Shape& (*)(Form1&);
using Action = void (*)(Form1&);
using Setter = void (*)(Form1&, float);
using Getter = float (*)(Form1&);

// Where a control must sit: the window, one of the two frames, or the client area of gamen.
// containerOf() turns the value into the widget that a test row compares parents against.
enum Place { Window, InFrame1, InFrame2, InGamen };

// Returns the exact widget a control must have as parentWidget() or container(). For gamen that is
// the inner client, not the bordered outer widget, because coordinates in the rows count from the
// client's corner. The switch covers the whole enum; the null after it serves only a value outside
// it.
QWidget* containerOf(Form1& f, Place p) {
    switch (p) {
    case Window:
        return &f;
    case InFrame1:
        return f.Frame1.box();
    case InFrame2:
        return f.Frame2.box();
    case InGamen:
        return f.gamen.client();
    }
    return nullptr;
}

QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}
// Grabs are compared with these exactly. Only the curved marker borders go through near() instead,
// as their edge pixels may be blended.
const QColor kBlack = rgb(0, 0, 0);
const QColor kWhite = rgb(255, 255, 255);
const QColor kHeader = rgb(192, 255, 192);
// The colour shared by grid lines and axes. Some tests also use it as a probe: they scan a row for
// this colour to learn which pixel columns a line really covers.
const QColor kGrid = rgb(192, 192, 192);
const QColor kRed = rgb(255, 0, 0);

// Tries the widget kinds in turn, since Qt has no common text getter for them. For an editable
// combo box currentText() is what stands in the edit field, so Combo1 gives "20" although its list
// is empty. Other kinds of widget give a null string, which compares equal to an empty one.
QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

// True when each channel differs by at most the tolerance, ends included. With 48, rgb(128,128,0)
// accepts red and green from 80 to 176 and blue from 0 to 48.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(QColor c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Handles pending events first, so that scheduled repaints and resizes are in the picture.
// Converting to RGB32 drops alpha, which leaves opaque colours to compare. Pixel positions equal
// window coordinates only at a device pixel ratio of 1, which the callers count on.
QImage grabWindow(Form1& f) {
    QCoreApplication::processEvents();
    return f.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// gamen pixels to window pixels: the client origin is window pixel (282, 98).
QColor atGamen(const QImage& window, int x, int y) {
    // The offset is gamen's place (280, 96) plus its border of 2; theWindow() checks it. Client
    // coordinates run from 0 to 724 and 0 to 572. A little beyond them the pixel read belongs to
    // the border or the window, so callers must keep x and y inside.
    return window.pixelColor(x + 282, y + 98);
}

// Joins the six numbers with eight blanks: 6 * 2 digits + 5 * 8 blanks = 52 characters.
QString minuteNumbers() {
    QStringList n{"10", "20", "30", "40", "50", "60"};
    return n.join(QString(8, QLatin1Char(' ')));
}

} // namespace

// Test data columns travel through Qt's meta-type system, so their types are declared to it. The
// macro specialises a Qt template and therefore has to stand at global scope, outside the
// namespace above and ahead of the first addColumn or QFETCH with that type.
Q_DECLARE_METATYPE(WidgetOf)
Q_DECLARE_METATYPE(LabelOf)
Q_DECLARE_METATYPE(LineOf)
Q_DECLARE_METATYPE(ShapeOf)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(platform::LineStyle)
Q_DECLARE_METATYPE(platform::ShapeKind)

#define WIDGET(expr) WidgetOf([](Form1& f) -> QWidget* { return f.expr.widget(); })
#define LABEL_ROW(expr) QTest::addRow(#expr) << LabelOf([](Form1& f) -> platform::Label& { return f.expr; })
#define LINE_ROW(expr) QTest::addRow(#expr) << LineOf([](Form1& f) -> platform::Line& { return f.expr; })
#define SHAPE_ROW(expr) QTest::addRow(#expr) << ShapeOf([](Form1& f) -> platform::Shape& { return f.expr; })

class Layout : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> m_h;
    // Set as soon as a test takes the window through scratch(), and cleared only when pristine()
    // has built a new one.
    bool m_dirty = false;

    // The window as it opened; tests that change it take scratch() and the next one gets a new window.
    Form1& pristine() {
        // The window is built on first use and then shared by the tests that only read it. The old
        // one is destroyed before the new one is made, so two windows do not exist at once;
        // assigning make_unique directly would build the second while the first still stood.
        if (!m_h || m_dirty) {
            m_h.reset();
            m_h = std::make_unique<Harness>();
            m_dirty = false;
        }
        // The reference holds until a later call rebuilds the window, so a test should not keep it
        // beyond its own run.
        return *m_h->form;
    }
    // Marks the window before the test touches it. A failing check returns from the test at once,
    // and the next test still gets a new window. The flag must be set after pristine(), which
    // would otherwise see it and rebuild the window or clear it again.
    Form1& scratch() {
        Form1& f = pristine();
        m_dirty = true;
        return f;
    }

private slots:
    // Runs before the first test. The window is only created later, inside pristine(), so the
    // substitute fonts are registered by the time its controls ask for theirs.
    void initTestCase() { platform::registerFontSubstitutes(); }
    void cleanupTestCase() { m_h.reset(); }

    void theWindow() {
        Form1& f = pristine();
        QCOMPARE(f.windowTitle(), QStringLiteral("４.比例と反比例 (by Vandoru)"));
        QCOMPARE(f.size(), QSize(1024, 687));
        QCOMPARE(f.backColor(), kHeader);
        QCOMPARE(f.font().pixelSize(), 16);
        // QFontInfo names the face that was really picked, while font().family() would only repeat
        // the one asked for. So these two lines show that the substitution took effect, for the
        // window and for a drawn label.
        QCOMPARE(QFontInfo(f.font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(QFontInfo(f.Label13.font()).family(), QStringLiteral("IPAPGothic"));

        // The outer size less the client size is 4 in both directions (729 - 725, 577 - 573), a
        // border of 2 on each side. atGamen() depends on the client corner checked here.
        QCOMPARE(f.gamen.geometry(), QRect(280, 96, 729, 577));
        QCOMPARE(f.gamen.client()->mapTo(&f, QPoint(0, 0)), QPoint(282, 98));
        QCOMPARE(f.gamen.client()->size(), QSize(725, 573));
        QCOMPARE(f.gamen->backColor(), kWhite);
        // The drawing surface starts white.
        const QImage img = grabWindow(f);
        // (700, 300) lies between the grid lines at x 670 and 720 and at y 304 and 254, so only
        // the drawing surface shows there.
        QCOMPARE(atGamen(img, 700, 300), kWhite);
        // Left of the course strip, which starts at x 136, and below Frame2, which ends at y 561:
        // plain window background.
        QCOMPARE(img.pixelColor(20, 600), kHeader);
    }

    // The controls have absolute places, and no layout may move them. The window is first made
    // larger and then smaller than it opened; at 700 wide the end button at x 928 is outside the
    // window altogether and must still keep its geometry.
    void resizingMovesNothing() {
        Form1& f = scratch();
        const QRect gamen = f.gamen.geometry(), text1 = f.Text1.widget()->geometry(),
                    end = f.end.widget()->geometry(), combo = f.Combo1.widget()->geometry();
        f.resize(1300, 900);
        QCoreApplication::processEvents();
        QCOMPARE(f.gamen.geometry(), gamen);
        QCOMPARE(f.Text1.widget()->geometry(), text1);
        QCOMPARE(f.end.widget()->geometry(), end);
        QCOMPARE(f.Combo1.widget()->geometry(), combo);
        // Label13 is drawn and is no widget, so its place is read from its own property.
        QCOMPARE(float(f.Label13.Left), 155.0f);
        f.resize(700, 400);
        QCoreApplication::processEvents();
        QCOMPARE(f.gamen.geometry(), gamen);
        QCOMPARE(f.end.widget()->geometry(), end);
    }

    // Child windows. `back` is checked at the pixel `at` of the widget's own grab.
    void widgets_data() {
        // Each row gives a captureless function that finds the control, then the values expected
        // of it. A font size of 0 turns off both the size and the bold check, and an invalid
        // QColor turns off the pixel check.
        QTest::addColumn<WidgetOf>("widget");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontPx"); // 0: not checked
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("back");
        const QPoint face(3, 3); // inside the 3-D edge of a graphical button
        QTest::addRow("Command3") << WIDGET(Command3) << Window << QRect(16, 64, 89, 33) << "初期画面" << 16
                                  << false << face << rgb(128, 255, 128);
        QTest::addRow("end") << WIDGET(end) << Window << QRect(928, 8, 81, 33) << "終了" << 16 << false
                             << face << rgb(192, 192, 255);
        QTest::addRow("Command1") << WIDGET(Command1) << InFrame1 << QRect(16, 24, 81, 41) << "Ｐさん" << 16
                                  << false << face << rgb(255, 255, 128);
        QTest::addRow("Command2") << WIDGET(Command2) << InFrame1 << QRect(8, 80, 97, 41) << "Ｐさん・Ｑさん"
                                  << 16 << false << face << rgb(128, 255, 255);
        QTest::addRow("Command4") << WIDGET(Command4) << InFrame2 << QRect(16, 24, 81, 41) << "Ｐさん" << 16
                                  << false << face << rgb(255, 255, 128);
        QTest::addRow("Command5") << WIDGET(Command5) << InFrame2 << QRect(8, 80, 97, 41) << "Ｐさん・Ｑさん"
                                  << 16 << false << face << rgb(128, 255, 255);
        QTest::addRow("Command6") << WIDGET(Command6) << InFrame2 << QRect(56, 136, 41, 41) << "次" << 16
                                  << false << face << rgb(255, 192, 128);
        // The pixel (100, 3) is near the right end of the 113 wide frame, clear of the short title
        // at the left, so the frame's background shows there.
        QTest::addRow("Frame1") << WIDGET(Frame1) << Window << QRect(8, 216, 113, 137) << "自動" << 16
                                << false << QPoint(100, 3) << kHeader;
        QTest::addRow("Frame2") << WIDGET(Frame2) << Window << QRect(8, 368, 113, 193) << "手動" << 16
                                << false << QPoint(100, 3) << kHeader;
        // The last column and first row of a check box 17 wide, where its background shows rather
        // than the box itself.
        const QPoint boxCorner(16, 0);
        QTest::addRow("Check2") << WIDGET(Check2) << Window << QRect(616, 40, 17, 17) << "Check2" << 0
                                << false << boxCorner << kHeader;
        QTest::addRow("Check3") << WIDGET(Check3) << Window << QRect(712, 40, 17, 17) << "Check3" << 0
                                << false << boxCorner << kHeader;
        QTest::addRow("Check5") << WIDGET(Check5) << Window << QRect(392, 64, 17, 17) << "Check5" << 0
                                << false << boxCorner << kHeader;
        QTest::addRow("Check1") << WIDGET(Check1) << Window << QRect(504, 64, 17, 17) << "Check1" << 0
                                << false << boxCorner << kHeader;
        QTest::addRow("Check6") << WIDGET(Check6) << Window << QRect(616, 64, 17, 17) << "Check6" << 0
                                << false << boxCorner << kHeader;
        QTest::addRow("Check4") << WIDGET(Check4) << Window << QRect(712, 64, 17, 17) << "Check4" << 0
                                << false << boxCorner << kHeader;
        const QPoint field(5, 5); // inside the sunken border, left of right-aligned text
        QTest::addRow("Text1") << WIDGET(Text1) << Window << QRect(352, 16, 81, 33) << "0.0" << 24 << false
                               << field << kWhite;
        // The point (-1, -1) goes with the invalid colour: the colour is not checked, so the point
        // is not read.
        QTest::addRow("Combo1") << WIDGET(Combo1) << Window << QRect(832, 64, 41, 21) << "20" << 13 << false
                                << QPoint(-1, -1) << QColor();
        QTest::addRow("Text2") << WIDGET(Text2) << InGamen << QRect(568, 8, 65, 28) << "0.0" << 27 << false
                               << field << kWhite;
        QTest::addRow("Text3") << WIDGET(Text3) << InGamen << QRect(648, 15, 49, 28) << "000" << 19 << true
                               << QPoint(5, 5) << kWhite;
        // The 17 pixel height is the same for the whole palette and is added where the rows are
        // made.
        struct Opt {
            int index, left, top, width;
            const char* caption;
        };
        // Listed as they stand on the screen, the row at top 8 before the row at top 24, each from
        // left to right. The indexes do not follow that order: 7 and 3 close the two rows.
        static const Opt options[] = {
            {4, 112, 8, 41, "赤"},  {5, 152, 8, 41, "黄"},  {6, 192, 8, 41, "青"},
            {10, 232, 8, 41, "緑"}, {11, 272, 8, 41, "紫"}, {7, 312, 8, 65, "消しゴム"},
            {0, 112, 24, 41, "赤"}, {1, 152, 24, 41, "黄"}, {2, 192, 24, 41, "青"},
            {8, 232, 24, 41, "緑"}, {9, 272, 24, 41, "紫"}, {3, 312, 24, 65, "消しゴム"},
        };
        // The column type is a plain function pointer, so a lambda in the loop below could not
        // capture o.index. There is one lambda for each index instead, and since the table is read
        // by index, its entries must stay in order from 0 to 11.
        static const WidgetOf option[12] = {
            WIDGET(Option1(0)), WIDGET(Option1(1)), WIDGET(Option1(2)),  WIDGET(Option1(3)),
            WIDGET(Option1(4)), WIDGET(Option1(5)), WIDGET(Option1(6)),  WIDGET(Option1(7)),
            WIDGET(Option1(8)), WIDGET(Option1(9)), WIDGET(Option1(10)), WIDGET(Option1(11)),
        };
        // The pixel checked is at the top right, past the caption: (39, 1) in an option 41 wide
        // and (63, 1) in one 65 wide.
        for (const Opt& o : options)
            QTest::addRow("Option1(%d)", o.index)
                << option[o.index] << InGamen << QRect(o.left, o.top, o.width, 17)
                << QString::fromUtf8(o.caption) << 12 << false << QPoint(o.width - 2, 1) << kWhite;
    }
    // Compares one control with its row. The colour is read from the widget's own grab, so the
    // point counts from the widget's corner and overlapping neighbours stay out of it: the two
    // palette rows, at 8 and 24 and 17 high, share a line of pixels.
    void widgets() {
        QFETCH(WidgetOf, widget);
        QFETCH(Place, place);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, fontPx);
        QFETCH(bool, bold);
        QFETCH(QPoint, at);
        QFETCH(QColor, back);
        Form1& f = pristine();
        QWidget* w = widget(f);
        QCOMPARE(w->parentWidget(), containerOf(f, place));
        QCOMPARE(w->geometry(), geometry);
        // isVisible() is true only if the parents are shown as well, so this covers the frame or
        // gamen around the control too.
        QVERIFY(w->isVisible());
        QCOMPARE(textOf(w), text);
        if (fontPx != 0) {
            QCOMPARE(w->font().pixelSize(), fontPx);
            QCOMPARE(w->font().bold(), bold);
        }
        // Pending changes are handled before the grab. QVERIFY2 is used so that a failure reports
        // the colour found as red, green and blue.
        if (back.isValid()) {
            QCoreApplication::processEvents();
            const QColor got = w->grab().toImage().pixelColor(at);
            QVERIFY2(got == back, qPrintable(describe(got)));
        }
    }

    void textAlignment_data() {
        QTest::addColumn<WidgetOf>("widget");
        QTest::addColumn<int>("horizontal");
        QTest::addRow("Text1") << WIDGET(Text1) << int(Qt::AlignRight);
        QTest::addRow("Text2") << WIDGET(Text2) << int(Qt::AlignRight);
        QTest::addRow("Text3") << WIDGET(Text3) << int(Qt::AlignHCenter);
    }
    void textAlignment() {
        QFETCH(WidgetOf, widget);
        QFETCH(int, horizontal);
        // The cast gives null for a widget of another kind; the QVERIFY after it stops the test
        // before the pointer is used.
        auto* edit = qobject_cast<QLineEdit*>(widget(pristine()));
        QVERIFY(edit);
        // alignment() also carries the vertical flags. The mask leaves them out, so only left,
        // right or centre is compared.
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), horizontal);
        QVERIFY(!edit->isReadOnly());
        // 32767 is what QLineEdit starts with when no maximum has been set.
        QCOMPARE(edit->maxLength(), 32767); // no limit of its own
    }

    // The list is still empty when the window opens, so the "20" that the widgets test finds is
    // text in the edit field. NoInsert keeps a typed value from being added to the list when Enter
    // is pressed.
    void comboBox() {
        QComboBox* c = pristine().Combo1.combo();
        QVERIFY(c->isEditable());
        QCOMPARE(c->count(), 0);
        QCOMPARE(c->insertPolicy(), QComboBox::NoInsert);
    }

    // Drawn labels; AutoSize widths depend on the substituted face, so only places are checked.
    void labels_data() {
        QTest::addColumn<LabelOf>("label");
        QTest::addColumn<Place>("place");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontPx");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("fore");
        const QColor darkGreen = rgb(0, 64, 0);
        // LABEL_ROW names the row after the expression itself, and the values streamed after it
        // fill the columns in order. Their types have to match the columns, which is why the
        // places are written 8.f and not 8.
        LABEL_ROW(Label6) << Window << 8.f << 8.f << "比例の利用" << 35 << false << rgb(0, 128, 0) << kWhite;
        LABEL_ROW(Label4(0)) << Window << 136.f << 648.f << "Ｐさん" << 19 << true << rgb(255, 255, 0)
                             << kBlack;
        LABEL_ROW(Label5) << Window << 200.f << 648.f << "Ｑさん" << 19 << true << rgb(0, 255, 255) << kBlack;
        LABEL_ROW(Label1) << Window << 288.f << 16.f << "時間" << 29 << false << kHeader << darkGreen;
        LABEL_ROW(Label2) << Window << 440.f << 16.f << "分" << 29 << false << kHeader << darkGreen;
        LABEL_ROW(Label8) << Window << 536.f << 40.f << "２人の差" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label9) << Window << 640.f << 40.f << "時　　間" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label11) << Window << 310.f << 64.f << "グ　ラ　フ" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label7) << Window << 425.f << 64.f << "位　　 置" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label12) << Window << 586.f << 64.f << "値" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label10) << Window << 685.f << 64.f << "値" << 19 << false << kHeader << kBlack;
        LABEL_ROW(Label3) << Window << 760.f << 64.f << "表示速度" << 16 << false << kHeader << kBlack;
        LABEL_ROW(Label4(2)) << InGamen << 80.f << 10.f << "太字" << 12 << true << kWhite << kBlack;
        LABEL_ROW(Label4(1)) << InGamen << 80.f << 26.f << "細字" << 12 << false << kWhite << kBlack;
        // The graph frame's scale labels, placed by BuildGraphFrame.
        LABEL_ROW(Label13) << InGamen << 155.f << 510.f << minuteNumbers() << 28 << false << kWhite << kBlack;
        LABEL_ROW(Label14) << InGamen << 687.f << 512.f << "(分)" << 24 << false << kWhite << kBlack;
        LABEL_ROW(Label15) << InGamen << 35.f << 510.f << "Ｏ" << 28 << false << kWhite << kBlack;
        // The tops go up by 100 pixels for each label, which is two grid steps of 50. The first,
        // 391, is 13 above the grid line at 504 - 2 * 50 = 404, and the others keep that distance
        // from the lines at 304, 204 and 104.
        LABEL_ROW(Label16(0)) << InGamen << 10.f << 391.f << " 800" << 27 << false << kWhite << kBlack;
        LABEL_ROW(Label16(1)) << InGamen << 0.f << 291.f << " 1600" << 27 << false << kWhite << kBlack;
        LABEL_ROW(Label16(2)) << InGamen << 0.f << 191.f << " 2400" << 27 << false << kWhite << kBlack;
        LABEL_ROW(Label16(3)) << InGamen << 0.f << 91.f << " 3200" << 27 << false << kWhite << kBlack;
        LABEL_ROW(Label17) << InGamen << 30.f << 50.f << "(m)" << 24 << false << kWhite << kBlack;
    }
    void labels() {
        QFETCH(LabelOf, label);
        QFETCH(Place, place);
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(QString, caption);
        QFETCH(int, fontPx);
        QFETCH(bool, bold);
        QFETCH(QColor, back);
        QFETCH(QColor, fore);
        Form1& f = pristine();
        platform::Label& l = label(f);
        // Both sides are brought to QWidget*, since QCOMPARE wants the same type on each side and
        // pointers are compared for identity.
        QCOMPARE(static_cast<QWidget*>(l.container()), containerOf(f, place));
        QVERIFY(l.Visible);
        QCOMPARE(float(l.Left), left);
        QCOMPARE(float(l.Top), top);
        QCOMPARE(l.Caption(), caption);
        QCOMPARE(l.font().pixelSize(), fontPx);
        QCOMPARE(l.font().bold(), bold);
        QCOMPARE(l.backColor(), back);
        QCOMPARE(l.foreColor(), fore);
        QVERIFY(l.width() > 0 && l.height() > 0); // sized to its caption
    }

    // A header caption ends before the control it names, so none of it hides under that control.
    void captionsClearOfTheirControls_data() {
        // Pairs each caption with the control to its right. Both have the window as container, so
        // their x values can be compared directly.
        QTest::addColumn<LabelOf>("label");
        QTest::addColumn<WidgetOf>("next");
        LABEL_ROW(Label1) << WIDGET(Text1);
        LABEL_ROW(Label8) << WIDGET(Check2);
        LABEL_ROW(Label9) << WIDGET(Check3);
        LABEL_ROW(Label11) << WIDGET(Check5);
        LABEL_ROW(Label7) << WIDGET(Check1);
        LABEL_ROW(Label12) << WIDGET(Check6);
        LABEL_ROW(Label10) << WIDGET(Check4);
        LABEL_ROW(Label3) << WIDGET(Combo1);
    }
    void captionsClearOfTheirControls() {
        QFETCH(LabelOf, label);
        QFETCH(WidgetOf, next);
        Form1& f = pristine();
        // QRectF::right() is left plus width, the first position past the label, so being equal to
        // the control's x means touching without overlap. Label1 starts at 288 and Text1 at 352,
        // which leaves the caption at most 64 pixels.
        const QRectF r = label(f).boundingRect();
        QVERIFY2(r.right() <= next(f)->x(), qPrintable(QStringLiteral("ends at %1").arg(r.right())));
    }

    // The distance numbers stand left of the distance axis, which shows whole beside them.
    void distanceNumbersLeftOfAxis_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("Label16(%d)", i) << i;
    }
    // Finds the columns the distance axis really covers on a free row, then checks that the label
    // ends before the first of them and that the axis keeps its colour on the rows beside the
    // label. A label drawn over the axis would break that run of grey.
    void distanceNumbersLeftOfAxis() {
        QFETCH(int, index);
        Form1& f = pristine();
        const QRectF r = f.Label16(index).boundingRect();
        const QImage img = grabWindow(f);
        QList<int> axisColumns; // found on a row with no label beside the axis
        // The axis is at x 70 and 4 wide, so the scan from 62 to 78 has room to spare. Row 250 is
        // also clear of the horizontal grid lines at 254 and 204.
        for (int x = 62; x <= 78; ++x)
            if (atGamen(img, x, 250) == kGrid)
                axisColumns << x;
        // Has to come before axisColumns.first() below, which needs a list with something in it.
        QVERIFY(!axisColumns.isEmpty());
        bool whole = true;
        // Rounding the top down and the bottom up takes in rows that the label covers only in
        // part. The result is gathered in a flag, so that the place where the label ends is
        // reported first.
        for (int y = int(r.top()); y < int(std::ceil(r.bottom())); ++y)
            for (int x : axisColumns)
                whole = whole && atGamen(img, x, y) == kGrid;
        QVERIFY2(r.right() <= axisColumns.first(), qPrintable(QStringLiteral("ends at %1").arg(r.right())));
        QVERIFY(whole);
    }

    void minuteNumbersCaption() {
        // Eight ordinary blanks between each two numbers, 52 characters in all.
        const QString c = pristine().Label13.Caption();
        // The text is written out here instead of calling minuteNumbers(), which the labels row
        // uses, so a mistake in that helper would not go unnoticed.
        QCOMPARE(c, QStringLiteral("10        20        30        40        50        60"));
        QCOMPARE(c.size(), 52);
    }

    // Each minute number stands centred under its grid line, 100 pixels apart from 10 to 60.
    void minuteNumbersUnderGridLines() {
        // Measures the drawn digits instead of the label's box: it collects the columns that
        // contain dark pixels, joins them into runs, one for each number, and compares the middle
        // of each run with the x of its grid line.
        Form1& f = pristine();
        const QImage img = grabWindow(f);
        const QRectF r = f.Label13.boundingRect();
        QList<int> inkColumns;
        for (int x = int(r.left()); x < int(std::ceil(r.right())); ++x)
            for (int y = int(r.top()); y < int(std::ceil(r.bottom())); ++y)
                if (qGray(atGamen(img, x, y).rgb()) < 128) {
                    // A column counts as ink if one pixel in it has a grey value under 128; grid
                    // lines, at 192, do not. The break adds a column once only, and the list comes
                    // out in rising order, as the run search needs.
                    inkColumns << x;
                    break;
                }
        QList<double> centres; // one per run of columns with ink and gaps under 8 px
        int first = -1, last = -1;
        for (int x : inkColumns) {
            // A jump of more than 8 means at least 8 empty columns between two numbers, while the
            // smaller gap between the digits of one number keeps the run open. Setting first back
            // to -1 makes the next column open a new run.
            if (first >= 0 && x - last > 8) {
                centres << (first + last) / 2.0;
                first = -1;
            }
            if (first < 0)
                first = x;
            last = x;
        }
        // No later column closes the last run, so it is added here. With no ink at all first is
        // still -1 and the list stays empty.
        if (first >= 0)
            centres << (first + last) / 2.0;
        // Also keeps the loop below from reading past the end of the list.
        QCOMPARE(centres.size(), 6);
        // The grid line for number 10 * (i + 1) is at 70 + 50 * 2 * (i + 1), so 10 belongs at 170
        // and 60 at 670. Digits differ in shape, so the middle of the ink may be up to 3 pixels
        // off.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(std::abs(centres[i] - (170 + 100 * i)) <= 3,
                     qPrintable(QStringLiteral("number %1 centred at %2").arg(10 * (i + 1)).arg(centres[i])));
    }

    // Lines outside the graph frame, at their places after start-up.
    void lines_data() {
        QTest::addColumn<LineOf>("line");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QLineF>("ends");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("width");
        QTest::addColumn<platform::LineStyle>("style");
        using LS = platform::LineStyle;
        const QColor olive = rgb(128, 128, 0), blue = rgb(0, 0, 255);
        LINE_ROW(Line2) << Window << QLineF(192, 200, 192, 600) << kBlack << 1 << LS::Dash;
        // The ends are compared in order, and this line runs from right to left, so swapping its
        // two points would fail although it would look the same.
        LINE_ROW(Line1) << Window << QLineF(256, 600, 136, 600) << kRed << 5 << LS::Solid;
        // The overlays rest at their parking places.
        const auto parked = [](const atRest::Stroke& s) { return QLineF(s.x1, s.y1, s.x2, s.y2); };
        LINE_ROW(Line3(0)) << Window << parked(atRest::guidePWindow) << olive << 3 << LS::Solid;
        LINE_ROW(Line4(0)) << Window << parked(atRest::guideQWindow) << blue << 3 << LS::Solid;
        LINE_ROW(Line3(1)) << InGamen << parked(atRest::guidePGraph) << olive << 3 << LS::Solid;
        LINE_ROW(Line4(1)) << InGamen << parked(atRest::guideQGraph) << blue << 3 << LS::Solid;
        LINE_ROW(Line5) << InGamen << parked(atRest::gapBar) << kRed << 3 << LS::Solid;
        LINE_ROW(Line6) << InGamen << parked(atRest::timeLine) << rgb(0, 192, 0) << 3 << LS::Solid;
        LINE_ROW(Line9) << InGamen << parked(atRest::traceP) << kBlack << 3 << LS::Solid;
        LINE_ROW(Line10) << InGamen << parked(atRest::traceQ) << kBlack << 3 << LS::Solid;
    }
    void lines() {
        QFETCH(LineOf, line);
        QFETCH(Place, place);
        QFETCH(QLineF, ends);
        QFETCH(QColor, color);
        QFETCH(int, width);
        QFETCH(platform::LineStyle, style);
        Form1& f = pristine();
        platform::Line& l = line(f);
        // A line is no widget, so its place in the window is told by its container and not by a
        // parent.
        QCOMPARE(static_cast<QWidget*>(l.container()), containerOf(f, place));
        QVERIFY(l.Visible);
        QCOMPARE(QLineF(l.X1, l.Y1, l.X2, l.Y2), ends);
        QCOMPARE(l.borderColor(), color);
        QCOMPARE(int(l.BorderWidth), width);
        QCOMPARE(l.borderStyle(), style);
    }

    // Shapes; `inside` (window pixels) shows the fill in a grab.
    void shapes_data() {
        QTest::addColumn<ShapeOf>("shape");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<platform::ShapeKind>("kind");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QRectF>("figure");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QColor>("fill");
        using SK = platform::ShapeKind;
        // A rectangle fills its whole box, so box and figure are the same. The pixel at x 140 is
        // near the left edge, well away from the dashed line at x 192.
        SHAPE_ROW(Shape2) << Window << QRectF(136, 128, 121, 472) << SK::Rectangle << true
                          << QRectF(136, 128, 121, 472) << QPoint(140, 300) << rgb(224, 224, 224);
        // A circle's diameter is min(Width, Height), centred in its box.
        SHAPE_ROW(Shape1(0)) << Window << QRectF(144, 600, 50, 33) << SK::Circle << true
                             << QRectF(152.5, 600, 33, 33) << QPoint(169, 616) << rgb(255, 255, 0);
        // The diameter is min(50, 33) = 33, and the 17 pixels left over are shared between the
        // sides: 200 + 17 / 2 = 208.5.
        SHAPE_ROW(Shape1(1)) << Window << QRectF(200, 600, 50, 33) << SK::Circle << true
                             << QRectF(208.5, 600, 33, 33) << QPoint(225, 616) << rgb(0, 255, 255);
        // The circle is min(33, 25) = 25 wide and starts at 384 + (33 - 25) / 2 = 388. It is
        // hidden when the window opens, so there is no fill to see and the invalid colour skips
        // the pixel check.
        SHAPE_ROW(Shape3) << InGamen << QRectF(384, 12, 33, 25) << SK::Circle << false
                          << QRectF(388, 12, 25, 25) << QPoint(-1, -1) << QColor();
    }
    void shapes() {
        QFETCH(ShapeOf, shape);
        QFETCH(Place, place);
        QFETCH(QRectF, box);
        QFETCH(platform::ShapeKind, kind);
        QFETCH(bool, visible);
        QFETCH(QRectF, figure);
        QFETCH(QPoint, inside);
        QFETCH(QColor, fill);
        Form1& f = pristine();
        platform::Shape& s = shape(f);
        QCOMPARE(static_cast<QWidget*>(s.container()), containerOf(f, place));
        QCOMPARE(QRectF(s.Left, s.Top, s.Width, s.Height), box);
        QCOMPARE(s.kind(), kind);
        QCOMPARE(bool(s.Visible), visible);
        QCOMPARE(s.figureRect(), figure);
        if (fill.isValid())
            QCOMPARE(grabWindow(f).pixelColor(inside), fill);
    }

    // The strip has no border and covers x 136 to 256.
    void courseStripEdges() {
        // 136 + 121 = 257, so 256 is the last column of the strip. Reading the pixels on both
        // sides of each edge would show a border or a shift by one.
        const QImage img = grabWindow(pristine());
        QCOMPARE(img.pixelColor(135, 300), kHeader);
        QCOMPARE(img.pixelColor(136, 300), rgb(224, 224, 224));
        QCOMPARE(img.pixelColor(256, 300), rgb(224, 224, 224));
        QCOMPARE(img.pixelColor(257, 300), kHeader);
    }

    void landscapeStretched() {
        Form1& f = pristine();
        QCOMPARE(QRectF(f.Image1.left(), f.Image1.top(), f.Image1.width(), f.Image1.height()),
                 QRectF(120, 108, 152, 93));
        QCOMPARE(f.Image1.picture().size(), QSize(120, 71));
        // The picture covers rows 108 to 200, 93 in all. Taking 92 stops at row 199, before the
        // line that would spoil the comparison.
        const QImage shown = grabWindow(f).copy(120, 108, 152, 92); // the centre line starts on row 200
        // The expected image is the same picture stretched by Qt from 120 x 71 to 152 x 93. It is
        // scaled to the full height first and cut to 92 rows after that; scaling straight to 92
        // would give other pixels.
        const QImage want = f.Image1.picture()
                                .scaled(152, 93, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .copy(0, 0, 152, 92)
                                .convertToFormat(QImage::Format_RGB32);
        qint64 diff = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = want.pixelColor(x, y);
                diff += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue());
            }
        // Allows an average difference below 2 for each colour channel, 152 * 92 * 3 * 2 = 83904
        // in total, so slight rounding passes but a shifted or unstretched picture adds up to far
        // more.
        QVERIFY2(diff < 152 * 92 * 3 * 2, qPrintable(QString::number(diff)));
    }

    // ---- The graph frame

    void gridLineCount() {
        // The count and the check of each index belong together: ten lines that include 0 to 9
        // leave room for no others and no gaps.
        Form1& f = pristine();
        QCOMPARE(f.Line7.count(), 10);
        QCOMPARE(f.Line8.count(), 14);
        for (int i = 0; i <= 9; ++i)
            QVERIFY(f.Line7.exists(i));
        for (int i = 0; i <= 13; ++i)
            QVERIFY(f.Line8.exists(i));
    }

    void frameLines_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("index");
        QTest::addColumn<QLineF>("ends");
        QTest::addColumn<int>("width");
        QTest::addRow("Line7(0) time axis") << true << 0 << QLineF(69, 504, 720, 504) << 4;
        for (int i = 1; i <= 9; ++i)
            QTest::addRow("Line7(%d)", i) << true << i << QLineF(69, 504 - 50 * i, 720, 504 - 50 * i) << 2;
        // Vertical lines go right by 50 from 70, so Line8(13) is at 70 + 650 = 720, where the
        // horizontal lines end as well.
        QTest::addRow("Line8(0) distance axis") << false << 0 << QLineF(70, 504, 70, 53) << 4;
        for (int i = 1; i <= 13; ++i)
            QTest::addRow("Line8(%d)", i) << false << i << QLineF(70 + 50 * i, 504, 70 + 50 * i, 53) << 2;
    }
    void frameLines() {
        QFETCH(bool, horizontal);
        QFETCH(int, index);
        QFETCH(QLineF, ends);
        QFETCH(int, width);
        Form1& f = pristine();
        platform::Line& l = horizontal ? f.Line7(index) : f.Line8(index);
        QCOMPARE(static_cast<QWidget*>(l.container()), static_cast<QWidget*>(f.gamen.client()));
        QVERIFY(l.Visible);
        QCOMPARE(QLineF(l.X1, l.Y1, l.X2, l.Y2), ends);
        QCOMPARE(int(l.BorderWidth), width);
        QCOMPARE(l.borderColor(), kGrid);
        QCOMPARE(l.borderStyle(), platform::LineStyle::Solid);
    }

    // ---- A read gives back exactly the value written

    void readBack_data() {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<Getter>("get");
        QTest::addColumn<float>("value");
        // A property with its setter and getter as plain function pointers. The PROP macro makes
        // all three from one expression, so the name in a failure message is the property that was
        // really set and read.
        struct Prop {
            const char* name;
            Setter set;
            Getter get;
        };
        // clang-format 14 and 19 lay out a braced list in a macro each its own way.
        // clang-format off
#define PROP(expr) Prop{#expr, [](Form1& f, float v) { f.expr = v; }, [](Form1& f) { return float(f.expr); }}
        // clang-format on
        static const Prop props[] = {
            PROP(Line6.X1),     PROP(Line6.Y1),        PROP(Line6.X2),      PROP(Line6.Y2),
            PROP(Line3(0).X1),  PROP(Line4(0).Y2),     PROP(Shape1(1).Top), PROP(Shape1(0).Left),
            PROP(Shape3.Width), PROP(Label16(0).Left), PROP(Label13.Top),   PROP(Text3.Top),
            PROP(Text3.Left),   PROP(Text1.Left),      PROP(Text2.Top),
        };
#undef PROP
        // 15 properties times 8 values make 120 rows. 0.1 and 1/3 have no exact binary form and
        // 1e-7 is tiny, so storing the value rounded to a pixel or in coarser units would show.
        // Nine significant digits are enough to tell any two floats apart in the row name.
        for (const Prop& p : props)
            for (float v : {599.25f, 102.5f, 489.125f, 0.1f, 1.0f / 3.0f, 1e-7f, -3.75f, 300.75f})
                QTest::addRow("%s = %.9g", p.name, double(v)) << p.set << p.get << v;
    }
    void readBack() {
        QFETCH(Setter, set);
        QFETCH(Getter, get);
        QFETCH(float, value);
        Form1& f = pristine();
        // This test works on the shared window, so the value found is kept and put back.
        const float design = get(f);
        set(f, value);
        // Only read here and judged after the old value is back. A failing check returns at once
        // and would otherwise leave the shared window changed for the tests that follow.
        const float got = get(f);
        set(f, design); // leaves the window as it opened for the next row
        // Plain == is meant: QCOMPARE takes floats that are nearly equal as equal, and this test
        // asks for the very same value.
        QVERIFY2(got == value, qPrintable(QString::number(double(got), 'g', 9)));
    }

    // The tags sit at a whole pixel near the place written, and keep the place exactly.
    void textBoxMovesToNearestPixel_data() {
        // 23.625 and -3.75 tell rounding from cutting off the fraction: 23 would be 0.625 away and
        // -3 would be 0.75 away, both over the half pixel allowed. 102.5 may go to 102 or 103.
        QTest::addColumn<float>("value");
        QTest::addRow("489.125") << 489.125f;
        QTest::addRow("102.5") << 102.5f;
        QTest::addRow("23.625") << 23.625f;
        QTest::addRow("-3.75") << -3.75f;
    }
    void textBoxMovesToNearestPixel() {
        QFETCH(float, value);
        Form1& f = scratch();
        f.Text3.Top = value;
        f.Text3.Left = value;
        // The property must still give the fraction, although the widget itself can only stand at
        // whole pixels. A getter that asked the widget for its place would lose it.
        QCOMPARE(float(f.Text3.Top), value);
        QCOMPARE(float(f.Text3.Left), value);
        QVERIFY(std::abs(f.Text3.widget()->y() - value) <= 0.5f);
        QVERIFY(std::abs(f.Text3.widget()->x() - value) <= 0.5f);
    }

    void visibleAndCaption() {
        Form1& f = scratch();
        f.Line5.Visible = false;
        QCOMPARE(bool(f.Line5.Visible), false);
        f.Line5.Visible = true;
        QCOMPARE(bool(f.Line5.Visible), true);
        f.Shape3.Visible = true;
        QCOMPARE(bool(f.Shape3.Visible), true);
        f.Label15.Visible = false;
        QCOMPARE(bool(f.Label15.Visible), false);
        // The captions include a leading blank, wide blanks and an empty string, so trimming or
        // replacing them would show.
        for (const QString& c :
             {QStringLiteral(" 1600"), QString(), QStringLiteral("(分)"), QStringLiteral("位　　 置")}) {
            f.Label16(0).Caption = c;
            QCOMPARE(f.Label16(0).Caption(), c);
        }
        // AutoSize follows the caption.
        f.Label16(0).Caption = QStringLiteral(" 800");
        // The width is read right after each set, with no events handled in between, so the label
        // has to measure its new caption by the time width() returns.
        const float narrow = f.Label16(0).width();
        f.Label16(0).Caption = QStringLiteral(" 1600");
        QVERIFY(f.Label16(0).width() > narrow);
    }

    // ---- Stacking, seen in the pixels

    // A pen stroke lies under the grid line at x 120: the line's pixels stay grey across it.
    void strokeUnderGridLine() {
        // Finds the columns of the grid line before drawing, puts a red stroke across them, and
        // checks that the same columns are still grey while red shows on both sides.
        Form1& f = scratch();
        const QImage before = grabWindow(f);
        QList<int> gridColumns;
        // Line8(1) is at 70 + 50 = 120. Row 230 lies between the horizontal lines at 254 and 204,
        // so only the vertical line gives grey here.
        for (int x = 114; x <= 126; ++x)
            if (atGamen(before, x, 230) == kGrid)
                gridColumns << x;
        QVERIFY(!gridColumns.isEmpty());
        // Seven pixels around y 230 reach from about 227 to 233, so the rows 228 to 232 checked
        // below are well inside the stroke.
        f.gamen.DrawWidth = 7;
        f.gamen.DrawSegment(95, 230, 145, 230, kRed);
        const QImage after = grabWindow(f);
        QCOMPARE(atGamen(after, 100, 230), kRed);
        QCOMPARE(atGamen(after, 140, 230), kRed);
        for (int x : gridColumns)
            for (int y = 228; y <= 232; ++y)
                QVERIFY2(atGamen(after, x, y) == kGrid, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // The surface holds the strokes without the lines drawn over them. It proves that the
        // stroke passes under the grid line and was not left out there.
        QCOMPARE(f.gamen->surface().pixelColor(120, 230), kRed); // the stroke is there, only covered
    }

    // A scale label is opaque: its white back hides the stroke, which shows beside it.
    void strokeUnderLabel_data() {
        QTest::addColumn<LabelOf>("label");
        LABEL_ROW(Label16(0));
        LABEL_ROW(Label15);
        LABEL_ROW(Label13);
        LABEL_ROW(Label14);
    }
    void strokeUnderLabel() {
        QFETCH(LabelOf, label);
        Form1& f = scratch();
        const platform::Label& l = label(f);
        const QRectF r = l.boundingRect();
        const int y = int(r.top()) + 4; // above the characters, on the label's back
        // Rounded outwards to whole pixels, so the columns at the label's edges are counted as
        // part of it.
        const int left = int(r.left()), right = int(std::ceil(r.right()));
        f.gamen.DrawWidth = 3;
        // The stroke goes 6 pixels past the label on both sides, which leaves red to find 3 pixels
        // beside it. Label16(1) starts at x 0, so its left sample would be outside gamen and the
        // bounds check below leaves it out.
        f.gamen.DrawSegment(left - 6, y, right + 6, y, kRed);
        const QImage img = grabWindow(f);
        // Beside the label, except where the distance axis (x 68 to 71) lies over the stroke.
        for (int x : {left - 3, right + 3})
            if (x >= 0 && x < 725 && (x < 66 || x > 73))
                QVERIFY2(atGamen(img, x, y) == kRed, qPrintable(QString::number(x)));
        QCOMPARE(atGamen(img, left, y), kWhite);
        for (int x = left; x < right; ++x)
            QVERIFY2(atGamen(img, x, y) != kRed, qPrintable(QString::number(x)));
    }

    // Child windows lie above everything drawn: a stroke across Text2 is hidden inside it.
    void strokeUnderTextBox() {
        Form1& f = scratch();
        f.gamen.DrawWidth = 3;
        // Text2 covers x 568 to 632 and y 8 to 35, so the stroke enters on the left and comes out
        // on the right. x 560 is before the box, and 572 to 581 are inside its border.
        f.gamen.DrawSegment(556, 14, 640, 14, kRed);
        const QImage img = grabWindow(f);
        QCOMPARE(atGamen(img, 560, 14), kRed);
        for (int x = 572; x < 582; ++x) // left of the right-aligned "0.0"
            QCOMPARE(atGamen(img, x, 14), kWhite);
    }

    // The start line is at y 600 and 5 wide, so it covers rows 598 to 602. The strip ends at row
    // 599 and the circles begin at row 600, so the samples lie where two of them meet and show
    // which is on top.
    void markersOverStartLine() {
        const QImage img = grabWindow(pristine());
        QCOMPARE(img.pixelColor(140, 601), kRed);             // the start line, beside the markers
        QCOMPARE(img.pixelColor(140, 599), kRed);             // over the course strip
        // The circles are 33 wide, and their middles are 152.5 + 16.5 = 169 and 208.5 + 16.5 =
        // 225.
        QCOMPARE(img.pixelColor(169, 602), rgb(255, 255, 0)); // P's fill over it
        QCOMPARE(img.pixelColor(225, 602), rgb(0, 255, 255)); // Q's fill over it
        // The circles' top and bottom borders in the marker colours, also where the start line runs.
        for (int y : {600, 632}) {
            // 600 and 632 are the first and last rows of a circle 33 high. A border pixel on a
            // curve may be blended with what is around it, so a colour close to the border's is
            // enough.
            QVERIFY2(near(img.pixelColor(169, y), rgb(128, 128, 0), 48),
                     qPrintable(describe(img.pixelColor(169, y))));
            QVERIFY2(near(img.pixelColor(225, y), rgb(0, 0, 255), 48),
                     qPrintable(describe(img.pixelColor(225, y))));
        }
    }

    void opaqueLabelBacks_data() {
        QTest::addColumn<LabelOf>("label");
        QTest::addColumn<bool>("inGamen");
        QTest::addColumn<QColor>("back");
        LABEL_ROW(Label4(0)) << false << rgb(255, 255, 0);
        LABEL_ROW(Label5) << false << rgb(0, 255, 255);
        LABEL_ROW(Label6) << false << rgb(0, 128, 0);
        LABEL_ROW(Label13) << true << kWhite;
    }
    void opaqueLabelBacks() {
        QFETCH(LabelOf, label);
        QFETCH(bool, inGamen);
        QFETCH(QColor, back);
        Form1& f = pristine();
        const platform::Label& l = label(f);
        const QImage img = grabWindow(f);
        // The top left pixel of a label is background, before its first character. The place
        // counts from the label's container, which is why the row says whether it is in gamen.
        const int x = int(l.left()), y = int(l.top());
        QCOMPARE(inGamen ? atGamen(img, x, y) : img.pixelColor(x, y), back);
    }

    // In gamen the axes lie over the time line, and the graph traces over the axes.
    void overlaysAndAxes() {
        // Moves three lines so that each crosses something of another colour, then reads one pixel
        // at each crossing to see which of the two lies on top.
        Form1& f = scratch();
        // Puts the time line right along the distance axis at x 70. The axis is the wider of the
        // two, 4 against 3, so its grey must be what shows.
        f.Line6.X1 = 70;
        f.Line6.X2 = 70;
        f.Line6.Y1 = 55;
        f.Line6.Y2 = 503;
        // The first trace runs along the whole time axis at y 504; black at x 300 means that it
        // lies over the grey.
        f.Line9.X1 = 69;
        f.Line9.Y1 = 504;
        f.Line9.X2 = 720;
        f.Line9.Y2 = 504;
        // The second trace crosses the first scale label 4 pixels below its top. The label starts
        // at x 10, so the trace shows at x 4 and is hidden at x 11.
        f.Line10.X1 = 0;
        f.Line10.Y1 = f.Label16(0).top() + 4;
        f.Line10.X2 = 60;
        f.Line10.Y2 = f.Label16(0).top() + 4;
        const QImage img = grabWindow(f);
        QCOMPARE(atGamen(img, 70, 250), kGrid);
        QCOMPARE(atGamen(img, 300, 504), kBlack);
        // ... and the scale labels over the traces.
        QCOMPARE(atGamen(img, 11, int(f.Label16(0).top()) + 4), kWhite);
        QCOMPARE(atGamen(img, 4, int(f.Label16(0).top()) + 4), kBlack);
    }

    // A line whose ends coincide is a round dot as wide as the line: exactly the round ends that
    // lines from either side have at that point.
    void zeroLengthLineIsADot_data() {
        QTest::addColumn<int>("width");
        QTest::addRow("gap bar, 3 wide") << 3;
        QTest::addRow("4 wide, as the axes") << 4;
    }
    // Compares the dot with two ordinary lines that meet at its point, one coming from the left
    // and one from the right. What both of them cover is just the round end at that point, so the
    // dot must be red exactly where both lines are.
    void zeroLengthLineIsADot() {
        QFETCH(int, width);
        Form1& f = scratch();
        platform::Line& bar = f.Line5;
        bar.BorderWidth = width;
        // The nearest grid lines are at x 370 and 420 and at y 254 and 304, all outside the small
        // square that is compared.
        const QPoint at(395, 280); // clear of the grid
        // Puts the bar on one horizontal row between two x values and grabs the window, so the
        // three images differ only in the bar.
        const auto placed = [&](int x1, int x2) {
            bar.X1 = float(x1);
            bar.Y1 = float(at.y());
            bar.X2 = float(x2);
            bar.Y2 = float(at.y());
            return grabWindow(f);
        };
        const QImage fromLeft = placed(at.x() - 30, at.x()), fromRight = placed(at.x(), at.x() + 30);
        const QImage dot = placed(at.x(), at.x());
        int count = 0, wrong = 0;
        // A square with one width on each side of the point, 7 x 7 pixels for a width of 3. It
        // takes in the whole dot and little of the two lines.
        for (int y = at.y() - width; y <= at.y() + width; ++y)
            for (int x = at.x() - width; x <= at.x() + width; ++x) {
                const bool red = atGamen(dot, x, y) == kRed;
                count += red;
                wrong += red != (atGamen(fromLeft, x, y) == kRed && atGamen(fromRight, x, y) == kRed);
            }
        // With nothing drawn in any of the images the comparison would agree too, so some red is
        // asked for first.
        QVERIFY2(count > 0, "no dot");
        QVERIFY2(
            wrong == 0,
            qPrintable(QStringLiteral("%1 of %2 pixels differ from the round ends").arg(wrong).arg(count)));
    }

    // ---- A property set repaints only what the element covered before and after

    void repaintIsLocal_data() {
        // setUp brings the element to its starting place and is not measured. change is the one
        // step that is measured, and most is the largest area in pixels that may be painted for
        // it.
        QTest::addColumn<bool>("inGamen");
        QTest::addColumn<Action>("setUp");
        QTest::addColumn<Action>("change");
        QTest::addColumn<qint64>("most");
        QTest::addRow("parked time line moved by 1")
            << true << Action([](Form1&) {}) << Action([](Form1& f) { f.Line6.X1 = 521; }) << qint64(600);
        // The line is 448 long, and the old and new places are one pixel apart. The limit of 12 *
        // 460 = 5520 allows a narrow strip around both.
        QTest::addRow("time line moved by 1") << true << Action([](Form1& f) {
            f.Line6.X1 = 170;
            f.Line6.X2 = 170;
            f.Line6.Y1 = 55;
            f.Line6.Y2 = 503;
        }) << Action([](Form1& f) {
            f.Line6.X1 = 171;
            f.Line6.X2 = 171;
        }) << qint64(12 * 460);
        // A slanted trace repaints a band along itself, not its 400 x 400 box.
        QTest::addRow("trace end moved by 1") << true << Action([](Form1& f) {
            // From (70, 505) to (469, 105) the trace spans a box of about 160000 pixels; the limit
            // is an eighth of that, 20000, so repainting the box would fail.
            f.Line9.X1 = 70;
            f.Line9.Y1 = 505;
            f.Line9.X2 = 469;
            f.Line9.Y2 = 105;
        }) << Action([](Form1& f) {
            f.Line9.X2 = 470;
            f.Line9.Y2 = 104;
        }) << qint64(400 * 400 / 8);
        // The marker's box is 50 x 33. The old and new places together cover 50 x 34 = 1700
        // pixels, just under the limit.
        QTest::addRow("marker moved by 1") << false << Action([](Form1&) {})
                                           << Action([](Form1& f) { f.Shape1(0).Top = 599; }) << qint64(2000);
        QTest::addRow("scale label caption changed")
            << true << Action([](Form1&) {})
            << Action([](Form1& f) { f.Label16(0).Caption = QStringLiteral(" 80"); }) << qint64(100 * 40);
    }
    void repaintIsLocal() {
        QFETCH(bool, inGamen);
        QFETCH(Action, setUp);
        QFETCH(Action, change);
        QFETCH(qint64, most);
        Form1& f = scratch();
        // The painted area is counted for each container by itself, so the row names the one the
        // element is drawn in.
        platform::Container* c = inGamen ? f.gamen.client() : &f;
        setUp(f);
        // The second call handles what was posted while the first one ran, so that repaints caused
        // by setUp are finished before the count starts.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        platform::Probe::resetPaintedArea(*c);
        QCoreApplication::processEvents();
        QCOMPARE(platform::Probe::paintedArea(*c), qint64(0)); // nothing repaints at rest
        change(f);
        // Setting a property may only ask for a repaint. Several sets in a row, as in the rows
        // above, are then painted together at the next pump.
        QCOMPARE(platform::Probe::paintedArea(*c), qint64(0)); // not before the next pump
        QCoreApplication::processEvents();
        QVERIFY(platform::Probe::paintedArea(*c) > 0);
        QVERIFY2(platform::Probe::paintedArea(*c) <= most,
                 qPrintable(QString::number(platform::Probe::paintedArea(*c))));
        // A limit that does not depend on the row: less than a tenth of the container, 41542
        // pixels for gamen's client. It still holds if a new row is given too large a limit.
        QVERIFY(platform::Probe::paintedArea(*c) < c->width() * c->height() / 10);
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. A class with Q_OBJECT
// in a .cpp file needs its generated moc file included after it, hence the last line.
QTEST_MAIN(Layout)
#include "test_layout.moc"
