#pragma once
// Enlarges a top-level window at run time, drawn at the screen's resolution: a zoom of the normal
// window, and full screen with the picture as large as fits, centred. Every widget keeps its place
// and size in the program's own pixels; only the device pixel ratio changes.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QSize>

namespace platform {

class Container;

class WindowScale : public QObject {
public:
    // `window` is a top-level container whose picture is `design` pixels from its top-left corner.
    WindowScale(Container* window, QSize design);
    ~WindowScale() override; // the screen's scale goes back to what it was at start-up

    qreal zoom() const { return m_zoom; }
    // The normal window at `zoom` times its size at start-up; kept for when full screen ends.
    void setZoom(qreal zoom);
    bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);
    // Device pixels per program pixel now.
    qreal scale() const;
    // Where the picture lies in the window, in program pixels: off the corner only in full screen.
    QPoint pictureOrigin() const { return m_origin; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFactor(qreal screenFactor);
    void placePicture();

    Container* m_window;
    QSize m_design;
    qreal m_startFactor = 1; // what the environment asked for at start-up (QT_SCALE_FACTOR...)
    qreal m_zoom = 1;
    bool m_fullScreen = false;
    QPointer<QScreen> m_changed; // the screen whose scale was changed
    QPoint m_origin;
};

} // namespace platform
