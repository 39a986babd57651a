/*
 * Lays out a line edit's text once and answers from that layout how wide it is, where its caret
 * falls, how far it scrolls and how it is painted. The queries go through one lookup, which keeps
 * the latest layouts by text and font. Ask drawable first: a text it refuses has no layout, and
 * caretAt and draw use the layout unchecked. A caller then passes the result of scrollAfter to
 * draw, and back in as the previous scroll for the next text.
 */
#include "restingtext.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>

namespace platform {

namespace {

// QLineEdit's own margins between its contents and its line of text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
constexpr std::size_t kRecent = 4;

// Right-to-left text, or text that embeds or isolates a direction, is left to the line edit.
bool leftToRight(const QString& text) {
    // A surrogate pair is joined before the lookup, as its halves do not carry the character's
    // direction. Empty text passes.
    for (int i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Digits, blanks and the signs of a number: what the runs write.
bool numeral(const QString& text) {
    // These characters must stay the same set that numeralsInside measures, or a height could be
    // taken from the font without cover for the text's ink.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u',' || c == u'-' || c == u'+';
    });
}

} // namespace

// Measuring a text's ink shapes it once more. Where every numeral character's ink, rounded as the
// font metrics round it, lies inside the font's line with a pixel to spare at each end, no text of
// them reaches beyond the line.
bool RestingText::numeralsInside(const QFontMetrics& fm, const QFont& font) {
    // Measured once per font. With ink from -11 to 3 the sum is 14 + 2 = 16, so a font line of 16
    // or more passes. A false answer only costs laid a measurement of the text itself.
    if (m_numeralFont != font) {
        int top = 0, bottom = 0;
        for (const QChar c : QStringView(u"0123456789 .,-+")) {
            const QRect r = fm.boundingRect(c);
            if (r.height() > 0) {
                top = std::min(top, r.top());
                bottom = std::max(bottom, r.top() + r.height());
            }
        }
        m_numeralFont = font;
        m_numeralsInside = bottom - top + 2 <= fm.height();
    }
    return m_numeralsInside;
}

const RestingText::Laid& RestingText::laid(const QLineEdit& edit, const QString& text) {
    const QFont font = edit.font();
    const auto it = std::find_if(m_recent.begin(), m_recent.end(),
                                 [&](const Laid& l) { return l.text == text && l.font == font; });
    if (it != m_recent.end()) {
        // A hit moves to the front and the others keep their order: A B C D with C found becomes C
        // A B D. The returned reference holds only until the next call, which may reorder or
        // replace entries.
        std::rotate(m_recent.begin(), it, it + 1);
        return m_recent.front();
    }
    // The oldest entry's layout is laid out again: a new one would find its fonts afresh.
    std::unique_ptr<QTextLayout> layout;
    if (m_recent.size() == kRecent) {
        layout = std::move(m_recent.back().layout);
        m_recent.pop_back();
    }
    Laid l{text, font, nullptr, 0, 0, 0, false};
    // A refused text is stored too, with a null layout and zero sizes, so asking again does not
    // scan it again.
    l.drawable =
        edit.layoutDirection() == Qt::LeftToRight && leftToRight(text) && text.size() <= edit.maxLength();
    if (l.drawable) {
        // The line edit's display text: control characters shown as blanks.
        QString shown = text;
        // Each character is replaced one for one, so a caret position in the text is the same
        // position in the layout. Line breaks become blanks too, so one line holds everything.
        for (QChar& c : shown) {
            if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
                c = QChar(0x20);
        }
        if (layout && layout->font() == font) {
            layout->setText(shown);
            l.layout = std::move(layout);
        } else {
            l.layout = std::make_unique<QTextLayout>(shown, font);
            l.layout->setCacheEnabled(true);
        }
        // Trailing blanks must count in the width, or the caret after them would lie beyond the
        // measured text.
        QTextOption option = l.layout->textOption();
        option.setTextDirection(edit.layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        l.layout->setTextOption(option);
        l.layout->beginLayout();
        const QTextLine line = l.layout->createLine();
        l.layout->endLayout();
        l.widthUsed = qRound(line.naturalTextWidth()) + 1;
        l.ascent = qRound(line.ascent());
        const QFontMetrics fm = edit.fontMetrics();
        l.height = numeral(text) && numeralsInside(fm, font)
                       ? fm.height()
                       : std::max(fm.boundingRect(text).height(), fm.height());
    }
    m_recent.insert(m_recent.begin(), std::move(l));
    return m_recent.front();
}

bool RestingText::drawable(const QLineEdit& edit, const QString& text) {
    return edit.echoMode() == QLineEdit::Normal && edit.inputMask().isEmpty() &&
           edit.placeholderText().isEmpty() && edit.actions().isEmpty() && laid(edit, text).drawable;
}

bool RestingText::fits(const QLineEdit& edit, const QRect& area, const QString& text) {
    return laid(edit, text).widthUsed <= area.width() - 2 * kHorizontalMargin;
}

int RestingText::caretAt(const QLineEdit& edit, const QString& text, int position) {
    return qRound(laid(edit, text).layout->lineAt(0).cursorToX(position));
}

int RestingText::scrollAfter(const QLineEdit& edit, const QRect& area, const QString& text, int previous) {
    const Laid& l = laid(edit, text);
    const int width = area.width() - 2 * kHorizontalMargin;
    if (l.widthUsed <= width) {
        // Text that fits gets a zero or negative scroll, which draw turns into a shift to the
        // right. For 30 used of 100 pixels, right alignment gives -69 and centring -35.
        switch (edit.alignment() & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
        case Qt::AlignRight:
            return l.widthUsed - width + 1;
        case Qt::AlignHCenter:
            return (l.widthUsed - width) / 2;
        default:
            return 0;
        }
    }
    const int caret = qRound(l.layout->lineAt(0).cursorToX(text.size()));
    // The caret lands on the last visible pixel: at 150, with a width of 100 and no scroll before,
    // the result is 51.
    if (caret - previous >= width)
        return caret - width + 1;
    if (caret - previous < 0 && previous < l.widthUsed)
        return caret;
    // After a shorter text the old scroll would leave a gap at the right. With 120 used, a width
    // of 100 and a scroll of 50, only 70 pixels would be filled, so it drops to 21.
    if (l.widthUsed - previous < width)
        return l.widthUsed - width + 1;
    return std::max(0, previous);
}

void RestingText::draw(QPainter& p, const QLineEdit& edit, const QRect& area, const QString& text,
                       int scroll) {
    const Laid& l = laid(edit, text);
    int top = 0;
    switch (edit.alignment() & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
        top = area.y() + area.height() - l.height - kVerticalMargin;
        break;
    case Qt::AlignTop:
        top = area.y() + kVerticalMargin;
        break;
    default:
        // An odd spare pixel goes above the text: a height of 16 in an area of 21 starts 3 pixels
        // down.
        top = area.y() + (area.height() - l.height + 1) / 2;
        break;
    }
    // A fallback font can make the line's ascent larger than the edit's font has. Lifting the
    // layout by the difference keeps the baseline in place: 14 against 12 moves it up 2.
    const QPoint at(area.x() + kHorizontalMargin - scroll, top - (l.ascent - edit.fontMetrics().ascent()));
    // Narrows the clip the caller has set instead of replacing it. Clip and pen stay changed on
    // return, so a caller that needs the old ones must save the painter.
    p.setClipRect(area, Qt::IntersectClip);
    p.setPen(edit.palette().text().color());
    l.layout->draw(&p, QPointF(at), {}, QRectF(area));
}

} // namespace platform
