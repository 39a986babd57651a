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
    // Where `edit` puts the top left of `text`'s layout in `area` (its contents less its text
    // margins), or nothing where only the line edit knows: a text wider than the area (the line edit
    // scrolls it to its caret), right-to-left text, a placeholder, a mask, an echo mode, side widgets.
    std::optional<QPoint> place(const QLineEdit& edit, const QRect& area, const QString& text);
    // Draws `text` as `edit` draws it, in the palette's text colour, clipped to `area`; false, and
    // nothing drawn, where place() has no place for it.
    bool draw(QPainter& p, const QLineEdit& edit, const QRect& area, const QString& text);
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
