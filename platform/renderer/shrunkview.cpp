#include "shrunkview.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The bounding box of the pixels that differ between `before` (a copy of `part`) and `now`, in `part`.
QRect changedIn(const QImage& before, const QImage& now, const QRect& part) {
    QRect box;
    const std::size_t rowBytes = std::size_t(part.width()) * sizeof(QRgb);
    for (int y = 0; y < part.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(part.top() + y)) + part.left();
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        int first = 0, last = part.width() - 1;
        while (a[first] == b[first])
            ++first;
        while (a[last] == b[last])
            --last;
        box |= QRect(part.left() + first, part.top() + y, last - first + 1, 1);
    }
    return box;
}

// Takes over the window's drawing: the parts the window system wants are drawn at 1 into an image of
// the window's own size, and that image is drawn shrunk to the window's ratio. The image keeps
// what was drawn before, so only the parts that changed are drawn again.
//
// Qt rounds each changed rectangle's edges to the nearest device pixel, but a shrunk device pixel is
// blended from the program pixels around it: the row or column just outside a rounded edge still
// shows some of what changed, and Qt does not repaint it. So what really changed is found by comparing
// the picture before and after, and the device pixels it reaches beyond the clip are asked for again.
// Drawn again, nothing there differs, so the request is not repeated.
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
        const QRect whole = m_window->rect();
        constexpr auto kWhole = QWidget::DrawWindowBackground | QWidget::DrawChildren;
        if (wanted >= 1 - 1e-9) {
            // Rendered into an image, as a copy is: drawn afresh, and the screen's picture left as it is.
            QImage picture(whole.size(), QImage::Format_RGB32);
            m_window->render(&picture, {}, whole, kWhole);
            show(p, shrink, picture);
            return;
        }
        const QTransform toDevice = QTransform::fromScale(shrink, shrink) * p->deviceTransform();
        const QTransform fromDevice = toDevice.inverted();
        QRegion parts;
        const QRegion clip = p->paintEngine() ? p->paintEngine()->systemClip() : QRegion();
        std::vector<std::pair<QRect, QImage>> before;
        if (m_picture.size() != whole.size() || clip.isEmpty()) {
            m_picture = QImage(whole.size(), QImage::Format_RGB32);
            parts = whole;
        } else {
            // Each device pixel is blended from the program pixels either side of its centre: one
            // more each side. (Anything changed beyond that is drawn again when it is asked for below.)
            for (const QRect& r : clip)
                parts += fromDevice.mapRect(QRectF(r)).toAlignedRect().adjusted(-1, -1, 1, 1) & whole;
            for (const QRect& r : parts)
                before.emplace_back(r, m_picture.copy(r));
        }
        if (parts.isEmpty())
            return;
        m_window->render(&m_picture, parts.boundingRect().topLeft(), parts, kWhole);
        show(p, shrink, m_picture);
        QRegion owed;
        for (const auto& [r, old] : before) {
            const QRect changed = changedIn(old, m_picture, r);
            if (!changed.isEmpty())
                owed += toDevice.mapRect(QRectF(changed.adjusted(-1, -1, 1, 1))).toAlignedRect();
        }
        owed -= clip;
        if (owed.isEmpty())
            return;
        // Asked for after this paint: an update made while the window paints is dropped with its dirt.
        const bool asked = !m_owed.isEmpty();
        m_owed |=
            fromDevice.mapRect(QRectF(owed.boundingRect())).toAlignedRect().adjusted(-1, -1, 1, 1) & whole;
        if (!asked)
            QMetaObject::invokeMethod(this, &ShrinkEffect::updateOwed, Qt::QueuedConnection);
    }

private:
    // The window's own update leaves out its opaque children: each is asked for its share.
    void updateOwed() {
        const QRect owed = std::exchange(m_owed, QRect());
        m_window->update(owed);
        const QList<QWidget*> children = m_window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (!child->isVisible())
                continue;
            const QPoint at = child->mapTo(m_window, QPoint(0, 0));
            const QRect part = QRect(at, child->size()) & owed;
            if (!part.isEmpty())
                child->update(part.translated(-at));
        }
    }
    static void show(QPainter* p, qreal shrink, const QImage& picture) {
        p->save();
        p->setTransform(QTransform::fromScale(shrink, shrink), true);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QPointF(0, 0), picture);
        p->restore();
    }

    QWidget* m_window;
    QImage m_picture; // what the screen was last drawn from
    QRect m_owed;     // program pixels to draw again, asked for
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// A shrunk window is drawn at 1 into an image, but a painter opened on one of its widgets still names
// the widget as its device, at the window's ratio below 1. Qt 6.8's styles draw their cached parts
// (header sections, buttons, combo boxes) into a pixmap at that ratio, and the pixmap lands in the
// image at that fraction of its size, or blurred: each is drawn at 1 instead, onto an image of its
// own laid on the picture (Qt 6.4's painter never goes below 1, and draws them whole). Outside a
// shrunk window the style draws as it is.
class AtOneStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p,
                       const QWidget* w) const override {
        atOne(p, o, [&](QPainter* q) { QProxyStyle::drawPrimitive(e, o, q, w); });
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        atOne(p, o, [&](QPainter* q) { QProxyStyle::drawControl(e, o, q, w); });
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        atOne(p, o, [&](QPainter* q) { QProxyStyle::drawComplexControl(c, o, q, w); });
    }

private:
    template <typename Draw> static void atOne(QPainter* p, const QStyleOption* o, Draw draw) {
        const QPaintDevice* device = p->device();
        if (!o || o->rect.isEmpty() || !device || device->devicePixelRatio() >= 1 - 1e-9 ||
            device->devType() != QInternal::Widget) {
            draw(p);
            return;
        }
        const QRect r = o->rect;
        // On what is there already where the painter draws at 1 into an image (the shrunk window's
        // picture), so that edges blend as drawn straight onto it; else on nothing.
        QImage part;
        const QPaintDevice* target = p->paintEngine() ? p->paintEngine()->paintDevice() : nullptr;
        if (const QTransform t = p->deviceTransform();
            target && target->devType() == QInternal::Image && t.type() <= QTransform::TxTranslate) {
            part = static_cast<const QImage*>(target)->copy(t.mapRect(r));
            part.setDevicePixelRatio(1);
        } else {
            part = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
            part.fill(Qt::transparent);
        }
        QPainter q(&part);
        q.setRenderHints(p->renderHints());
        q.setFont(p->font());
        q.setPen(p->pen());
        q.setBrush(p->brush());
        q.translate(-r.topLeft());
        draw(&q);
        q.end();
        p->drawImage(r.topLeft(), part);
    }
};

// Once, when a window first goes below 1: the application's style, wrapped.
void styleAtOne() {
    if (qobject_cast<AtOneStyle*>(QApplication::style()))
        return;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base)
        QApplication::setStyle(new AtOneStyle(base));
}
#else
void styleAtOne() {}
#endif

void follow(QWidget* w) {
    if (!w->isWindow())
        return;
    const bool shrunk = dynamic_cast<ShrinkEffect*>(w->graphicsEffect()) != nullptr;
    const bool below = w->devicePixelRatioF() < 1 - 1e-9;
    if (below && !shrunk)
        styleAtOne();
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
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        follow(w);
}

} // namespace platform

#include "shrunkview.moc"
