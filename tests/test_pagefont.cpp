// The browser build's face holds only the characters web/subset-font.py derives from the program's
// strings and what a user types; build-web.sh stops should the face lack any of them. Here: every text
// the program draws, in the states a lesson goes through, is among those characters, so none falls
// back to a missing glyph in a page. The list comes from the script itself (a CTest fixture).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include "fonts.h"
#include "support.h"
#include "valuestable.h"

namespace {

void addModel(QSet<QString>& out, const QAbstractItemModel* m) {
    for (int r = 0; r < m->rowCount(); ++r) {
        out << m->headerData(r, Qt::Vertical).toString();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->data(m->index(r, c)).toString();
    }
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
}

// Every text a window shows now: the drawn elements' captions and the widgets' texts.
QSet<QString> shownTexts() {
    QSet<QString> out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* c = qobject_cast<platform::Container*>(w))
            for (const platform::Element* e : c->elements())
                if (auto* label = dynamic_cast<const platform::Label*>(e))
                    out << label->caption();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            out << g->title();
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->text();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            addModel(out, v->model());
    }
    return out;
}

} // namespace

class PageFont : public QObject {
    Q_OBJECT
    QString m_characters;

private slots:
    void initTestCase() {
        platform::registerFontSubstitutes();
        QFile list(qEnvironmentVariable("PW_PAGE_CHARACTERS"));
        QVERIFY2(list.open(QIODevice::ReadOnly), "PW_PAGE_CHARACTERS names no list of characters");
        m_characters = QString::fromUtf8(list.readAll());
        QVERIFY(m_characters.size() > 100);
    }

    // At the start, in a manual run's pause and at the end of each run with every overlay on, and in
    // the table of values.
    void drawnTextsHaveGlyphs_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("overlays");
        QTest::addRow("start") << 0 << false;
        QTest::addRow("RunPQAuto, overlays") << 2 << true;
        QTest::addRow("RunPAuto, overlays") << 1 << true;
        QTest::addRow("RunPQManual, overlays, at its pauses") << 5 << true;
    }
    void drawnTextsHaveGlyphs() {
        QFETCH(int, button);
        QFETCH(bool, overlays);
        Harness h;
        Form1& f = *h.form;
        additionOf<ValuesTable>(f).toggle();
        QSet<QString> texts = shownTexts();
        if (overlays)
            for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
                Harness::toggle(*c);
        // At each of a manual run's pauses: what it shows there, then "次".
        h.onPump = [&texts](Form1& g) {
            if (g.Command6.Enabled) {
                texts += shownTexts();
                Harness::click(g.Command6);
            }
        };
        if (button)
            Harness::click(runButton(f, button));
        texts += shownTexts();
        QString missing;
        for (const QString& t : std::as_const(texts))
            for (const QChar c : t)
                if (!c.isSpace() && !m_characters.contains(c) && !missing.contains(c))
                    missing += c;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no glyph in the page's face for: ") + missing));
        QVERIFY(texts.size() > 40);
    }
};

QTEST_MAIN(PageFont)
#include "test_pagefont.moc"
