#pragma once
// Enlarges a top-level window at run time, drawn at the screen's resolution: a zoom of the normal
// window, and full screen with the picture as large as fits, centred. Every widget keeps its place
// and size in the program's own pixels; only the device pixel ratio changes.
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

class Container;

// `local`, a rect in `w`'s own pixels, in the window system's pixels on the screen, as drawn; empty
// while `w` is hidden. Qt's accessibility bridge under X11 hands rects on as they are, in Qt's
// device-independent pixels, which a scale set at start-up or at run time leaves behind the picture.
QRect screenPixels(const QWidget* w, const QRect& local);
// The whole of `w` so.
QRect screenPixels(const QWidget* w);

// A window keeps its size in program pixels when its ratio changes, so its native size changes; the
// backing store is made anew, at the new ratio, only when the size does: step aside by a pixel and
// back. A window of a fixed size keeps it fixed.
void renewBackingStore(QWidget* window);

class WindowScale : public QObject {
    Q_OBJECT
public:
    // `window` is a top-level container whose picture is `design` pixels from its top-left corner.
    WindowScale(Container* window, QSize design);
    ~WindowScale() override; // the screen's scale goes back to what it was at start-up

    // The zoom is relative to the scale the window opened at, however the screen set it.
    qreal zoom() const { return m_zoomNext.value_or(m_zoom); } // a step asked for counts
    // The normal window at `zoom` times its size at start-up; kept for when full screen ends.
    void setZoom(qreal zoom);
    // Whether the normal window at `zoom`, with its frame, fits the screen's available area.
    bool fits(qreal zoom) const;
    // Whether the program knows where its window is and may move it: not under Wayland, where the
    // compositor alone places windows and tells no program where.
    static bool placeKnown();
    // Full screen as asked for last; the window follows once the window system has answered.
    bool fullScreen() const { return m_wanted; }
    // On a screen smaller than the picture, the picture is drawn at 1 and shown shrunk to fit.
    void setFullScreen(bool on);
    // Device pixels per program pixel now.
    qreal scale() const;
    // Where the picture lies in the window, in program pixels: off the corner only in full screen.
    QPoint pictureOrigin() const { return m_origin; }
    // Told whenever full screen begins or ends, by a key or by the window system.
    std::function<void(bool)> onFullScreenChanged;
    // Told once the window is back from full screen, its frame known again.
    std::function<void()> onBackFromFullScreen;

    // A part of the window beside the picture, a child of it of a fixed size (null: none). It lies
    // below the picture or right of it, whichever lets the two be larger on the screen, and the
    // window holds both: in full screen both are fitted and centred, drawn at the screen's scale; in
    // the normal window the next setZoom() takes its size, kept on the screen. Taken away, the
    // window goes back to where it was before.
    void setPanel(QWidget* panel);
    QWidget* panel() const { return m_panel; }
    // The largest zoom, possibly below 1, at which the normal window with its panel fits the
    // screen's available area; 1 where the area is not known.
    qreal largestFit() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a change stands. A zoom changes the scale (Changing); full screen, or back, changes it
    // and asks the window system (Requesting), then awaits its answer (Awaiting). An answer that
    // comes while the scale is still changing leaves Changing.
    enum class Step { Settled, Changing, Requesting, Awaiting };
    bool changing() const { return m_step == Step::Changing || m_step == Step::Requesting; }
    bool awaiting() const { return m_step == Step::Requesting || m_step == Step::Awaiting; }
    void beginZoom();    // Settled -> Changing
    void beginRequest(); // Settled or Changing -> Requesting
    void changeDone();   // Changing -> Settled, Requesting -> Awaiting; else none
    void answerCame();   // Requesting -> Changing, Awaiting -> Settled; else none

    void applyFactor(qreal factor);
    void renewBackingStore();
    qreal fullScreenFactor() const;
    qreal fitFactor(QSizeF device, qreal ratio) const;
    void refitFullScreen();
    void request();
    void reported(bool fullScreen);
    void unanswered();
    void restoreSize();
    void adopt(bool fullScreen);
    void watchWindow();
    void keepOnScreen();
    void placePicture();
    void afterChange();
    void fitAtStart();
    QMargins frameMargins() const;
    bool panelBelow(bool fullScreen) const;
    QSize whole(bool fullScreen) const; // the picture and the panel
    QSize whole() const { return whole(m_fullScreen); }
    void placePanel();
    void fitPanelInFullScreen();
    bool sharesWindow() const;
    void shareWindow(qreal zoom);

    Container* m_window;
    QSize m_design;
    qreal m_startFactor = 1;  // the scale the window opened at: Qt's own (QT_SCALE_FACTOR, the
                              // screen's DPI...), or less where that did not fit the screen
    bool m_shown = false;     // the window has been shown once
    qreal m_globalFactor = 1; // the part of it that QT_SCALE_FACTOR set
    qreal m_startScreenFactor = 1;
    qreal m_zoom = 1;
    bool m_fullScreen = false;  // as shown: the scale and the picture's place follow it
    bool m_wanted = false;      // as asked for last
    bool m_maximized = false;   // the normal window was maximised when full screen began
    bool m_restoreSize = false; // back from full screen: the next size once settled is checked
    Step m_step = Step::Settled;
    // What is asked for while a change is under way, taken once it is done: a zoom while the scale
    // changes (Next) or while the window system has not answered (Later), and full screen.
    std::optional<qreal> m_zoomNext;
    std::optional<qreal> m_zoomLater;
    bool m_requestNext = false;
    QTimer m_noAnswer;
    QTimer m_frameWait; // looks for the frame a while after the window is first shown
    int m_frameLooks = 0;
    QPointer<QWindow> m_watched;
    QPointer<QScreen> m_changed;  // the screen whose scale was changed
    std::optional<QPoint> m_home; // where the window was at zoom 1, in the window system's pixels
    QPoint m_origin;
    QPointer<QWidget> m_panel;
    std::optional<QPoint> m_beforePanel; // where the window was before the panel came
    bool m_panelPending = false;         // changed in full screen before the window system answered
    bool m_backPending = false;          // onBackFromFullScreen is due
    bool m_shared = false;               // the picture and the panel share the window's size
};

} // namespace platform
