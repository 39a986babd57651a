#include "keys.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QShortcut>

#include "form1.h"

namespace {

// Every binding of a standard key on this platform, with the extra ones given.
QList<QKeySequence> keys(QKeySequence::StandardKey standard, std::initializer_list<QKeySequence> extra = {}) {
    QList<QKeySequence> out = QKeySequence::keyBindings(standard);
    for (const QKeySequence& k : extra)
        if (!out.contains(k))
            out << k;
    return out;
}

} // namespace

WindowKeys::WindowKeys(Form1& form) : QObject(&form), m_form(form) {
    const auto bind = [this](const QList<QKeySequence>& sequences, void (WindowKeys::*command)()) {
        auto* s = new QShortcut(&m_form);
        s->setKeys(sequences);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(true);
        connect(s, &QShortcut::activated, this, command);
        return s;
    };
    bind(keys(QKeySequence::Copy), &WindowKeys::copyPicture);
    bind(keys(QKeySequence::Undo), &WindowKeys::undo);
    // Both the Windows and the Unix habit redo, whichever the platform names.
    bind(keys(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
         &WindowKeys::redo);
}

QLineEdit* WindowKeys::focusedField() const {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && edit->window() == &m_form ? edit : nullptr;
}

void WindowKeys::copyPicture() {
    if (QLineEdit* field = focusedField()) {
        field->copy();
        return;
    }
    QImage picture = m_form.grab(QRect(QPoint(0, 0), QSize(1024, 687))).toImage();
    picture.setDevicePixelRatio(1);
    QGuiApplication::clipboard()->setImage(picture);
}

void WindowKeys::undo() {
    if (QLineEdit* field = focusedField()) {
        field->undo();
        return;
    }
    m_form.gamen->UndoDrawing();
}

void WindowKeys::redo() {
    if (QLineEdit* field = focusedField()) {
        field->redo();
        return;
    }
    m_form.gamen->RedoDrawing();
}
