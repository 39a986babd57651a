#pragma once
// The text fields as a screen reader reads them: its own text interface for every line edit, whose
// pieces (characters, words, sentences, lines) are found here. Qt 6.4's own interface finds them with
// QTextBoundaryFinder, which never returns from a word or sentence query at the end of the text: a
// reader asks that whenever the caret is at the end, and the program froze.
#include <QAccessible>
#include <QString>
#include <cstdint>

class QLineEdit;

namespace platform {

enum class TextSide : std::uint8_t { Before, At, After };

// The piece of `text` of the kind `type` before, at or after `offset`, with its place [start, end).
// Every offset from 0 to the length answers; past them the answer is empty at -1, -1. A reader's
// word query at the end gets the last word; a character query there, nothing.
QString textPiece(const QString& text, QAccessible::TextBoundaryType type, TextSide side, int offset,
                  int* start, int* end);

// While one lives, the program writes `edit`'s text, and the field tells no reader of it: no text or
// caret events. A field the program writes frame by frame would flood a reader (Orca drops what
// comes after a hundred waiting events, the stops' words with them) and draw its place along. A
// reader still reads the text on request; what the program means to tell, it tells by itself.
class ProgramWrite {
public:
    explicit ProgramWrite(QLineEdit* edit);
    ~ProgramWrite();
    ProgramWrite(const ProgramWrite&) = delete;
    ProgramWrite& operator=(const ProgramWrite&) = delete;

private:
    QLineEdit* m_was;
};

// The accessible interface of a line edit, ours whatever Qt has cached for it. The factory for all
// line edits is installed by the first call.
QAccessibleInterface* lineEditAccess(QLineEdit* edit);

} // namespace platform
