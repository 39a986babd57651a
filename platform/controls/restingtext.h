#pragma once
// A line edit's text drawn as the line edit itself draws it while it has no focus, no caret and no
// selection, from a layout made once per text. The runs write a new text into the boxes every
// frame; the line edit's own setText and paint lay each one out, measure it and style it again.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

class QFontMetrics;
class QLineEdit;
class QPainter;

namespace platform {

class RestingText {
public:
    // Whether the box can draw `text` as `edit` does: left to right, and no mask, placeholder, echo
    // mode or side widgets, which only the line edit knows.
    bool drawable(const QLineEdit& edit, const QString& text);
    // Whether `text` fits `area` (the contents less the text margins) unscrolled.
    bool fits(const QLineEdit& edit, const QRect& area, const QString& text);
    // The line edit's scroll after it paints `text` with the caret at its end, from `previous`: by
    // the alignment where it fits, else as far as shows the caret.
    int scrollAfter(const QLineEdit& edit, const QRect& area, const QString& text, int previous);
    // Where the line edit has the caret at `position` of `text`, in its rounded pixels.
    int caretAt(const QLineEdit& edit, const QString& text, int position);
    // Draws `text` as `edit` draws it at `scroll`, in the palette's text colour, clipped to `area`.
    void draw(QPainter& p, const QLineEdit& edit, const QRect& area, const QString& text, int scroll);
    // After a change of font or style.
    void clear() { m_recent.clear(); }

private:
    struct Laid {
        QString text;
        QFont font;
        std::unique_ptr<QTextLayout> layout;
        int widthUsed; // the natural width as the line edit rounds it, with a pixel for the caret
        int ascent;    // the line's, rounded
        int height;    // the taller of the text's ink and the font's line
        bool drawable;
    };
    const Laid& laid(const QLineEdit& edit, const QString& text);
    bool numeralsInside(const QFontMetrics& fm, const QFont& font);

    // The few texts of the last frames, the latest first: a run's texts rarely come back, but a box
    // may be painted more than once per text.
    std::vector<Laid> m_recent;
    QFont m_numeralFont;
    bool m_numeralsInside = false;
};

} // namespace platform
