// The layout's face: "ＭＳ Ｐゴシック" where the system has it, else IPAPGothic (on Windows the copy
// carried in the program).
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include "fonts.h"

class Fonts : public QObject {
    Q_OBJECT
private slots:
    void hasLayoutFace_data() {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<bool>("has");
        QTest::addRow("Japanese Windows") << QStringList{"Arial", "ＭＳ Ｐゴシック", "Yu Gothic"} << true;
        QTest::addRow("by its English name") << QStringList{"MS Gothic", "MS PGothic"} << true;
        QTest::addRow("other case") << QStringList{"ms pgothic"} << true;
        QTest::addRow("the monospaced one only") << QStringList{"ＭＳ ゴシック", "MS Gothic"} << false;
        QTest::addRow("none") << QStringList{"Arial", "Segoe UI", "IPAPGothic"} << false;
        QTest::addRow("empty") << QStringList{} << false;
    }
    void hasLayoutFace() {
        QFETCH(QStringList, families);
        QFETCH(bool, has);
        QCOMPARE(platform::hasLayoutFace(families), has);
    }

    // Offscreen the system has IPAPGothic and not the layout's face: the text is drawn in the
    // stand-in, from the system on Linux and from the program itself on Windows.
    void standIn() {
        QVERIFY(!platform::hasLayoutFace(QFontDatabase::families()));
        const QString carried = platform::embeddedStandInFile();
#if defined(_WIN32)
        QVERIFY(QFile::exists(carried));
#else
        QVERIFY(carried.isEmpty());
#endif
        platform::registerFontSubstitutes();
        const QFontInfo info(platform::layoutFont(12));
        QCOMPARE(info.family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(info.pixelSize(), 16);
    }
};

QTEST_MAIN(Fonts)
#include "test_fonts.moc"
