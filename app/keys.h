#pragma once
// The window's keyboard commands for the classroom: full screen and zoom, copying the picture,
// and taking back pen strokes. They work whichever control has the focus; a text field keeps its
// own copy, undo and redo.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <optional>

#include "windowscale.h"

class Form1;
class QLineEdit;
class QShortcut;
class QWidget;

class WindowKeys : public QObject {
    Q_OBJECT
public:
    // The keys change the window's scale, which `scale` owns.
    WindowKeys(Form1& form, platform::WindowScale& scale);

    // The zoom steps of the normal window.
    static constexpr qreal kZoomSteps[] = {1, 1.25, 1.5, 2, 2.5, 3};

    // A part of the window beside the picture (the table), or none. The zoom steps down to the
    // largest step at which the window holds both, below 1 where none does, and comes back when
    // the panel goes; a change of its size is followed.
    void showPanel(QWidget* panel);

    void toggleFullScreen();
    void leaveFullScreen();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    void copyPicture();
    void undo();
    void redo();

    platform::WindowScale& scale() { return m_scale; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* focusedField() const;
    qreal zoomForPanel() const;
    void fitPanel();

    Form1& m_form;
    platform::WindowScale& m_scale;
    platform::Container* m_canvas; // gamen's, watched for the pen
    void bindKeys(QWidget* window);

    QList<QPointer<QShortcut>> m_escapes; // one a window, enabled while full screen
    // gamen's size on the screen, its scale and the picture's place in the window at the pen's last event.
    struct PenPlacement {
        QSize size;
        qreal ratio = 0;
        QPoint origin;
        bool operator==(const PenPlacement&) const = default;
    };
    PenPlacement m_penAt;
    QPointer<QWidget> m_panel;
    std::optional<qreal> m_zoomBeforePanel;     // the zoom before the panel came
    qreal m_zoomWithPanel = 0;                  // the zoom the panel took
    std::optional<qreal> m_zoomAfterFullScreen; // for the window, once full screen ends
};
