#include "shrunkview.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>

namespace platform {

namespace {

// Takes over the window's drawing: the parts the window system wants are drawn at 1 into an image of
// the window's own size, and that image is drawn shrunk to the window's ratio. The image keeps
// what was drawn before, so only the parts that changed are drawn again.
class ShrinkEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ShrinkEffect(QWidget* window) : QGraphicsEffect(window), m_window(window) {}

protected:
    void draw(QPainter* p) override {
        // Below 1 on the screen; at 1 (or more) when the window is rendered into an image. Qt 6.4's
        // painter scales by at least 1; whatever it leaves out is scaled here, so the picture is
        // drawn at 1 and shrunk alike on a Qt whose painter goes below 1.
        const qreal wanted = p->device()->devicePixelRatio();
        const qreal given = p->deviceTransform().m11();
        const qreal shrink = wanted / given;
        const QTransform toDevice = QTransform::fromScale(shrink, shrink) * p->deviceTransform();
        const QTransform fromDevice = toDevice.inverted();
        const QRect whole = m_window->rect();
        QRegion parts;
        const QRegion clip = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
        if (m_picture.size() != whole.size() || clip.isEmpty()) {
            m_picture = QImage(whole.size(), QImage::Format_RGB32);
            parts = whole;
        } else {
            // Each device pixel is blended from the program pixels around it: two more each side.
            for (const QRect& r : clip)
                parts += fromDevice.mapRect(QRectF(r)).toAlignedRect().adjusted(-2, -2, 2, 2) & whole;
        }
        if (parts.isEmpty())
            return;
        m_window->render(&m_picture, parts.boundingRect().topLeft(), parts,
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p->save();
        p->setTransform(QTransform::fromScale(shrink, shrink), true);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QPointF(0, 0), m_picture);
        p->restore();
    }

private:
    QWidget* m_window;
    QImage m_picture;
};

void follow(QWidget* w) {
    if (!w->isWindow())
        return;
    const bool shrunk = dynamic_cast<ShrinkEffect*>(w->graphicsEffect()) != nullptr;
    const bool below = w->devicePixelRatioF() < 1 - 1e-9;
    if (below && !shrunk && !w->graphicsEffect())
        w->setGraphicsEffect(new ShrinkEffect(w));
    else if (!below && shrunk)
        w->setGraphicsEffect(nullptr);
}

// Popups and tool windows come and go: each is looked at as it is shown or changes screen.
class Watcher : public QObject {
    Q_OBJECT
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
            if (watched->isWidgetType())
                follow(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void shrinkWindowsBelowOne() {
    static QPointer<Watcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new Watcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    followShrink();
}

void followShrink() {
    for (QWidget* w : QApplication::topLevelWidgets())
        follow(w);
}

} // namespace platform

#include "shrunkview.moc"
