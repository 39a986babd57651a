#include "textaccess.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QList>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "widgets.h"
#include "windowscale.h"

namespace platform {

namespace {

// ---- Pieces. Each kind cuts the text at a sorted list of places from 0 to the length; every step
// below moves forward, so no query can loop.

char32_t codeAt(const QString& t, int i) {
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(t[i], t[i + 1]);
    return t[i].unicode();
}

int codeSize(const QString& t, int i) {
    return t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate() ? 2 : 1;
}

bool isMark(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing ||
           c == 0x200D; // a joiner holds its neighbours together
}

// A character with the marks that follow it.
QList<int> characterCuts(const QString& t) {
    QList<int> cuts{0};
    for (int i = 0; i < t.size();) {
        i += codeSize(t, i);
        while (i < t.size() && isMark(codeAt(t, i)))
            i += codeSize(t, i);
        cuts.append(i);
    }
    return cuts;
}

// Words are runs of letters and digits of one script; kana and kanji runs are words of their own,
// as a reader without a dictionary can best cut Japanese. Between words, spaces and punctuation
// make one piece. A point or comma between digits is the number's ("5.0", "1,000"), an apostrophe
// or point between letters the word's.
enum class WordKind : std::uint8_t { Gap, Han, Hiragana, Katakana, Alphanumeric };

WordKind wordKind(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Han:
        return WordKind::Han;
    case QChar::Script_Hiragana:
        return WordKind::Hiragana;
    case QChar::Script_Katakana:
        return WordKind::Katakana;
    default:
        break;
    }
    return QChar::isLetterOrNumber(c) ? WordKind::Alphanumeric : WordKind::Gap;
}

bool joinsDigits(char32_t c) {
    return c == '.' || c == ',' || c == 0xFF0E || c == 0xFF0C;
}
bool joinsLetters(char32_t c) {
    return c == '\'' || c == 0x2019 || c == '.';
}

QList<int> wordCuts(const QString& t) {
    const QList<int> chars = characterCuts(t);
    QList<WordKind> kinds;
    for (qsizetype k = 0; k + 1 < chars.size(); ++k) {
        const char32_t c = codeAt(t, chars[k]);
        WordKind kind = wordKind(c);
        // The long vowel mark and the iteration marks belong to the kana or kanji before them.
        if (!kinds.isEmpty() && kinds.last() != WordKind::Gap &&
            (c == 0x30FC || c == 0x3005 || c == 0x309D || c == 0x309E || c == 0x30FD || c == 0x30FE))
            kind = kinds.last();
        kinds.append(kind);
    }
    for (qsizetype k = 1; k + 1 < kinds.size(); ++k) {
        if (kinds[k] != WordKind::Gap || kinds[k - 1] != WordKind::Alphanumeric ||
            kinds[k + 1] != WordKind::Alphanumeric)
            continue;
        const char32_t c = codeAt(t, chars[k]);
        const bool digits =
            QChar::isDigit(codeAt(t, chars[k - 1])) && QChar::isDigit(codeAt(t, chars[k + 1]));
        const bool letters =
            QChar::isLetter(codeAt(t, chars[k - 1])) && QChar::isLetter(codeAt(t, chars[k + 1]));
        if ((digits && joinsDigits(c)) || (letters && joinsLetters(c)))
            kinds[k] = WordKind::Alphanumeric;
    }
    QList<int> cuts{0};
    for (qsizetype k = 1; k < kinds.size(); ++k) {
        if (kinds[k] != kinds[k - 1])
            cuts.append(chars[k]);
    }
    if (!t.isEmpty())
        cuts.append(int(t.size()));
    return cuts;
}

bool endsSentence(char32_t c) {
    return c == '.' || c == '!' || c == '?' || c == 0x3002 || c == 0xFF01 || c == 0xFF1F || c == 0xFF0E ||
           c == 0x2026;
}
bool closes(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return k == QChar::Punctuation_Close || k == QChar::Punctuation_FinalQuote || c == '"' || c == '\'';
}

// A sentence runs to its full stop, the closing brackets and quotes after it and the spaces after
// those. A point inside a word ("5.0", "e.g") ends none.
QList<int> sentenceCuts(const QString& t) {
    QList<int> cuts{0};
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        const char32_t c = codeAt(t, i);
        int j = i + codeSize(t, i);
        if (!endsSentence(c)) {
            i = j;
            continue;
        }
        while (j < n && endsSentence(codeAt(t, j)))
            j += codeSize(t, j);
        while (j < n && closes(codeAt(t, j)))
            j += codeSize(t, j);
        const bool ascii = c == '.' || c == '!' || c == '?';
        if (ascii && j < n && !QChar::isSpace(codeAt(t, j))) {
            i = j; // within a word or a number
            continue;
        }
        while (j < n && QChar::isSpace(codeAt(t, j)))
            j += codeSize(t, j);
        if (j < n)
            cuts.append(j);
        i = j;
    }
    if (n > 0)
        cuts.append(n);
    return cuts;
}

// A line edit has one line, unless a text set from code holds line breaks.
QList<int> lineCuts(const QString& t) {
    QList<int> cuts{0};
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('\n') && i + 1 < t.size())
            cuts.append(i + 1);
    }
    if (!t.isEmpty())
        cuts.append(int(t.size()));
    return cuts;
}

QList<int> cutsOf(const QString& t, QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::CharBoundary:
        return characterCuts(t);
    case QAccessible::WordBoundary:
        return wordCuts(t);
    case QAccessible::SentenceBoundary:
        return sentenceCuts(t);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineCuts(t);
    case QAccessible::NoBoundary:
        break;
    }
    return t.isEmpty() ? QList<int>{0} : QList<int>{0, int(t.size())};
}

} // namespace

QString textPiece(const QString& text, QAccessible::TextBoundaryType type, TextSide side, int offset,
                  int* start, int* end) {
    const int n = int(text.size());
    *start = *end = -1;
    if (offset < 0 || offset > n)
        return {};
    const auto piece = [&](int a, int b) {
        *start = a;
        *end = b;
        return text.mid(a, b - a);
    };
    const QList<int> cuts = cutsOf(text, type);
    // The last cut at or before the offset.
    const auto at = std::upper_bound(cuts.begin(), cuts.end(), offset) - 1;
    const qsizetype k = at - cuts.begin();
    switch (side) {
    case TextSide::At:
        if (n == 0 || (offset == n && type == QAccessible::CharBoundary))
            return piece(offset, offset);
        if (offset == n)
            return piece(cuts[cuts.size() - 2], n);
        return piece(cuts[k], cuts[k + 1]);
    case TextSide::Before:
        if (k == 0)
            return piece(0, 0);
        return piece(cuts[k - 1], cuts[k]);
    case TextSide::After:
        if (k + 2 >= cuts.size())
            return piece(n, n);
        return piece(cuts[k + 1], cuts[k + 2]);
    }
    return {};
}

namespace {

// ---- The interface: what Qt's own line edit interface gives, with the pieces above, the text's
// font and colours as one run of attributes, and places on the screen as drawn.

class LineEditAccess : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccess(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        QString s;
        if (t == QAccessible::Value)
            s = shown();
        if (s.isEmpty())
            s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description)
            s = edit()->placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (acceptable(text))
            edit()->setText(text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = edit()->isReadOnly();
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return withoutControllers(QAccessibleWidget::relations(match));
    }
    QRect rect() const override { return screenPixels(widget()); }

    // Text.
    void selection(int i, int* start, int* end) const override {
        *start = *end = 0;
        if (i != 0 || !edit()->hasSelectedText())
            return;
        *start = edit()->selectionStart();
        *end = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int i) override {
        if (i == 0)
            edit()->deselect();
    }
    void setSelection(int i, int start, int end) override {
        if (i == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        const QString s = shown();
        if (start < 0 || start > end)
            return {};
        return s.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return textPiece(shown(), type, TextSide::Before, caretFor(offset), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return textPiece(shown(), type, TextSide::After, caretFor(offset), start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (offset == -1)
            offset = characterCount(); // Qt's word for the end
        return textPiece(shown(), type, TextSide::At, caretFor(offset), start, end);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    // From where the cursor is drawn and the text's own layout: the scroll and the alignment are the
    // line edit's own.
    QRect characterRect(int offset) const override {
        const QString s = shown();
        if (offset < 0 || offset >= s.size())
            return {};
        QTextLayout layout(s, edit()->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return {};
        // The cursor's rectangle, as an input method gets it.
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Qt draws the cursor line 5 pixels into its rectangle.
        const qreal x0 = cursor.left() + 5 - line.cursorToX(edit()->cursorPosition());
        const qreal left = x0 + line.cursorToX(offset), right = x0 + line.cursorToX(offset + 1);
        const int top = (edit()->height() - QFontMetrics(edit()->font()).height()) / 2;
        const QRect local(QPoint(int(std::floor(std::min(left, right))), top),
                          QSize(std::max(1, int(std::ceil(std::abs(right - left)))),
                                QFontMetrics(edit()->font()).height()));
        return screenPixels(edit(), local);
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QRect onScreen = screenPixels(edit());
        if (onScreen.isEmpty() || !onScreen.contains(point))
            return -1;
        const qreal f = qreal(onScreen.width()) / edit()->width();
        const QPoint local((point - onScreen.topLeft()) / f);
        return edit()->cursorPositionAt(local);
    }
    void scrollToSubstring(int start, int end) override {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }
    // The field has one font and one colour: one run over the whole text.
    QString attributes(int offset, int* start, int* end) const override {
        const int n = characterCount();
        if (offset < 0 || offset > n) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = n;
        const QFont f = edit()->font();
        const QPalette p = edit()->palette();
        const auto rgb = [](QColor c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        QColor back = p.color(QPalette::Base);
        if (back.alpha() == 0)
            back = Qt::white; // a clear base shows the face drawn under it
        const Qt::Alignment a = edit()->alignment();
        const QString align = a & Qt::AlignRight     ? QStringLiteral("right")
                              : a & Qt::AlignHCenter ? QStringLiteral("center")
                                                     : QStringLiteral("left");
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;"
                              "color:%5;background-color:%6;text-align:%7;")
            .arg(f.family(),
                 QString::number(f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0),
                 QString::number(int(f.weight())),
                 f.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
                 rgb(p.color(QPalette::Text)), rgb(back), align);
    }

    // Editing, as typing does it: through the field's own undo and its validator.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        const QString now = edit()->text();
        if (edit()->isReadOnly() || start < 0 || start > end || end > now.size())
            return;
        if (!acceptable(QString(now).replace(start, end - start, text)))
            return;
        edit()->setSelection(start, end - start);
        if (start == end)
            edit()->setCursorPosition(start);
        edit()->insert(text);
    }

private:
    // With the text the program wrote last: a text box may still hold it back.
    QLineEdit* edit() const {
        auto* e = static_cast<QLineEdit*>(widget());
        settleText(e);
        return e;
    }
    // What a reader may read: the text, or stars for a password.
    QString shown() const {
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return edit()->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            return QString(edit()->text().size(), QLatin1Char('*'));
        }
    }
    // Qt's word for the caret.
    int caretFor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    bool acceptable(QString text) const {
        const QValidator* v = edit()->validator();
        int pos = 0;
        return !v || v->validate(text, pos) == QValidator::Acceptable;
    }
};

QAccessibleInterface* lineEditFactory(const QString&, QObject* object) {
    if (auto* e = qobject_cast<QLineEdit*>(object))
        return new LineEditAccess(e);
    return nullptr;
}

QLineEdit* s_programWrites = nullptr;
QAccessible::UpdateHandler s_nextHandler = nullptr;

// During a program write every accessibility event passes here (Qt's update handler, public but
// undocumented): the field's text events stop; the rest go on, to the handler installed before, or
// to Qt's bridge, which Qt calls itself when no handler is installed.
void passUpdate(QAccessibleEvent* e) {
    if (s_programWrites && e->object() == s_programWrites) {
        switch (e->type()) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::ValueChanged:
            return;
        default:
            break;
        }
    }
    if (s_nextHandler) {
        s_nextHandler(e);
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(self);
}

} // namespace

ProgramWrite::ProgramWrite(QLineEdit* edit) : m_was(s_programWrites) {
    if (!m_was)
        s_nextHandler = QAccessible::installUpdateHandler(passUpdate);
    s_programWrites = edit;
}
ProgramWrite::~ProgramWrite() {
    s_programWrites = m_was;
    if (!m_was)
        QAccessible::installUpdateHandler(s_nextHandler);
}

QAccessibleInterface* lineEditAccess(QLineEdit* edit) {
    static const bool installed = [] {
        QAccessible::installFactory(lineEditFactory);
        return true;
    }();
    (void)installed;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
    if (!dynamic_cast<LineEditAccess*>(a)) {
        // Made while Qt's constructor ran, before the factory was asked: dropped, asked again.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(a));
        a = QAccessible::queryAccessibleInterface(edit);
    }
    return a;
}

} // namespace platform
