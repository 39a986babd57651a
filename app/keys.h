#pragma once
// The window's keyboard commands for the classroom: full screen and zoom, copying the picture,
// and taking back pen strokes. They work whichever control has the focus; a text field keeps its
// own copy, undo and redo.
#include <QObject>

class Form1;
class QLineEdit;

class WindowKeys : public QObject {
    Q_OBJECT
public:
    explicit WindowKeys(Form1& form);

    void copyPicture();
    void undo();
    void redo();

private:
    QLineEdit* focusedField() const;

    Form1& m_form;
};
