#pragma once
// The keyboard's way through the window: the palette as one tab stop, and the focus after a run.
#include <QObject>

#include "form1.h"

class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(Form1& form);

private:
    void focusOffNext(bool withQ, bool manual);

    Form1& m_form;
};
