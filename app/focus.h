#pragma once
// The keyboard's way through the window: the palette as one tab stop, the focus after a run, and the
// speed box's start shown again when the focus leaves it.
#include <QObject>

#include "form1.h"

class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(Form1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusOffNext(bool withQ, bool manual);

    Form1& m_form;
};
