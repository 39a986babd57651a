#include "widgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <cmath>
#include <optional>
#include <utility>

#include "colors.h"
#include "devicepixels.h"
#include "edges.h"
#include "fonts.h"
#include "restingtext.h"
#include "textaccess.h"
#include "windowscale.h"

namespace platform {

namespace {

void setBack(QWidget* w, std::uint32_t bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, vbColor(bgr));
    pal.setColor(QPalette::Button, vbColor(bgr));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A graphical button: its face in the back colour, a raised 3-D edge that sinks while pressed,
// and the caption centred.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    FaceButton(QWidget* parent, QColor face) : QPushButton(parent), m_face(face) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, m_face);
        const bool down = isDown();
        const int w = r.width(), h = r.height();
        if (down) {
            drawEdgeRing(p, w, h, 0, kEdgeFrame, kEdgeFrame);
            drawEdgeRing(p, w, h, 1, kEdgeShadow, kEdgeShadow);
        } else {
            drawEdgeRing(p, w, h, 0, kEdgeHighlight, kEdgeFrame);
            drawEdgeRing(p, w, h, 1, m_face.lighter(110), kEdgeDarkShadow);
        }
        p.setFont(font());
        const QRect text = r.translated(down ? 1 : 0, down ? 1 : 0);
        if (isEnabled()) {
            p.setPen(Qt::black);
            p.drawText(text, Qt::AlignCenter, QPushButton::text());
        } else {
            // Disabled captions are embossed: white offset under grey.
            p.setPen(Qt::white);
            p.drawText(text.translated(1, 1), Qt::AlignCenter, QPushButton::text());
            p.setPen(kGrayText);
            p.drawText(text, Qt::AlignCenter, QPushButton::text());
        }
        if (hasFocus() && !FocusMarksHidden::active()) {
            QPen dots(Qt::black, 1, Qt::DotLine);
            p.setPen(dots);
            p.drawRect(r.adjusted(4, 4, -5, -5));
        }
    }

    // Return and Enter press the button as Space does: down on the press, the click on the release.
    void keyPressEvent(QKeyEvent* e) override {
        if (!isEnterKey(e)) {
            QPushButton::keyPressEvent(e);
            return;
        }
        QKeyEvent space = asSpace(e);
        // Space is QAbstractButton's key; QPushButton's own handler adds only Return and Enter as a
        // default button's instant click, which is what this replaces: skipped on purpose.
        QAbstractButton::keyPressEvent(&space); // clazy:exclude=skipped-base-method
        e->setAccepted(space.isAccepted());
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (!isEnterKey(e)) {
            QPushButton::keyReleaseEvent(e);
            return;
        }
        QKeyEvent space = asSpace(e);
        QAbstractButton::keyReleaseEvent(&space);
        e->setAccepted(space.isAccepted());
    }

private:
    static bool isEnterKey(const QKeyEvent* e) {
        return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
               (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }
    static QKeyEvent asSpace(const QKeyEvent* e) {
        return QKeyEvent(e->type(), Qt::Key_Space, e->modifiers(), QStringLiteral(" "), e->isAutoRepeat(),
                         ushort(e->count()));
    }

    QColor m_face;
};

// A frame: the back colour throughout, an etched edge and the caption set into its top edge.
class EtchedFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor back = palette().color(QPalette::Window);
        p.fillRect(rect(), back);
        const QFontMetrics fm(font());
        const int top = fm.height() / 2;
        const QRect edge = rect().adjusted(0, top, -1, -1);
        drawEtchedEdge(p, edge);
        const QRect caption(8, 0, fm.horizontalAdvance(title()) + 2, fm.height());
        p.fillRect(caption, back);
        p.setPen(Qt::black);
        p.drawText(caption, Qt::AlignCenter, title());
    }
};

// A text box whose border and white face cover its whole box, so that nothing beneath it is
// repainted when its text changes or it moves over the graph. Polishing clears the attribute, so it
// is set again after every polish.
//
// The runs give Text1 a new text every frame, and a per-widget style sheet's rule matching and panel
// drawing cost more than the rest of the frame. So the line edit has no frame of its own, a palette
// for its colours, and margins that leave room for the border and the face painted here first: two
// pixels, grey above and on the left, lighter below and on the right, each side a trapezoid that
// meets its neighbours on the diagonal, and one pixel of padding left and right.
//
// While it has no focus, a text the program writes is held here and drawn from its own layout; the
// line edit gets it when anything may look at it: an event that is not a paint, a move or a hover,
// a reader, a caller of TextBox::edit(). Its textChanged is sent at the write, as before.
class OpaqueEdit : public QLineEdit {
    Q_OBJECT
public:
    OpaqueEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
        setFrame(false);
        setTextMargins(kBorder + 1, kBorder, kBorder + 1, kBorder);
        QPalette pal = palette();
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(g, QPalette::Base, Qt::transparent);
            pal.setColor(g, QPalette::Text, Qt::black);
        }
        setPalette(pal);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A text set through the line edit itself replaces one held here.
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (!m_announcing)
                m_held.reset();
        });
    }

    QString shownText() const { return m_held ? *m_held : text(); }

    // The program's write: as QLineEdit::setText, which leaves the caret at the end and no selection.
    void write(const QString& v) {
        if (m_held ? v == *m_held : v == text() && !hasSelectedText() && cursorPosition() == v.size())
            return; // the same text again changes nothing on the screen
        if (!hasFocus() && m_resting.drawable(*this, v) && m_resting.fits(*this, textArea(), v)) {
            const bool changed = v != shownText();
            m_held = v;
            update();
            if (changed) {
                m_announcing = true;
                emit textChanged(v);
                m_announcing = false;
            }
            return;
        }
        // A text the box goes on drawing keeps the scroll it drew at, which setText leaves alone.
        if (hasFocus() || !m_resting.drawable(*this, v))
            settle();
        else
            handOver();
        const ProgramWrite quiet(this);
        setText(v);
    }

    // Hands a held text to the line edit, and brings the line edit's scroll to where the box drew the
    // text last, so that a click or a reader's query finds the characters where they are shown.
    void settle() {
        handOver();
        if (!m_scroll)
            return;
        const int target = *std::exchange(m_scroll, std::nullopt);
        const QString painted = std::exchange(m_painted, QString());
        const QString now = text();
        const QRect area = textArea();
        const QSignalBlocker told(this);
        const ProgramWrite quiet(this);
        const QScopedValueRollback driving(m_driving, true);
        // The line edit keeps its scroll between paints: painted as the box painted, it has the
        // box's. After a text too wide, it has one of two places for the caret at the end; a narrower
        // text before it, or a wider one, puts it in the same one.
        const auto paintAs = [&](const QString& t) {
            if (text() != t)
                setText(t);
            const qreal dpr = drawnRatio(this); // glyphs drawn at another ratio would be cached for it
            QImage scratch(QSize(1, 1) * std::ceil(dpr), QImage::Format_ARGB32_Premultiplied);
            scratch.setDevicePixelRatio(dpr);
            render(&scratch, QPoint(), QRegion(0, 0, 1, 1), {});
        };
        if (!m_resting.fits(*this, area, painted)) {
            const int caret = m_resting.caretAt(*this, painted, int(painted.size()));
            const int width = area.width() - 4;
            paintAs(target == caret - width + 1 ? QString() : painted + QLatin1Char('0'));
        }
        paintAs(painted);
        if (text() != now)
            setText(now);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            break; // none of them reads the text
        default:
            settle();
            break;
        }
        const bool done = QLineEdit::event(e);
        if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            m_resting.clear();
            m_area.reset();
            break;
        case QEvent::Polish:
        case QEvent::Resize:
        case QEvent::ContentsRectChange:
            m_area.reset();
            break;
        default:
            break;
        }
        return done;
    }

    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.save();
        p.setClipRegion(e->region());
        // Where the box starts on a whole device pixel its face is the same picture wherever it
        // is; between device pixels the edges fall on other pixels and are drawn in place.
        const qreal dpr = drawnRatio(this);
        if (onDevicePixels(mapTo(window(), QPoint(0, 0)), dpr)) {
            if (m_face.isNull() || m_face.devicePixelRatio() != dpr || m_faceSize != size()) {
                m_face = pixmapAtRatio(size() * dpr, dpr);
                m_faceSize = size(); // not the picture's, which is rounded to whole device pixels
                QPainter fp(&m_face);
                paintFace(fp);
            }
            p.drawPixmap(0, 0, m_face);
        } else {
            paintFace(p);
        }
        p.restore();
        if (!m_driving && !hasFocus()) {
            // The program's text, held or given, with the caret at its end and nothing selected.
            const QString& t = m_held ? *m_held : text();
            const QRect area = textArea();
            if ((m_held || (!hasSelectedText() && cursorPosition() == t.size())) &&
                m_resting.drawable(*this, t)) {
                const std::optional<int> was = m_scroll ? m_scroll : lineEditScroll(area);
                if (was) {
                    m_scroll = m_resting.scrollAfter(*this, area, t, *was);
                    m_painted = t;
                    p.setClipRegion(e->region());
                    m_resting.draw(p, *this, area, t, *m_scroll);
                    return;
                }
            }
        }
        // Every change that takes the text from the box settles it first, outside a paint.
        handOver();
        m_scroll.reset();
        p.end();
        // Its panel is in a clear base colour: the text goes over the border where it reaches it.
        QLineEdit::paintEvent(e);
    }

private:
    // A held text given to the line edit.
    void handOver() {
        if (!m_held)
            return;
        const QString v = *std::exchange(m_held, std::nullopt);
        const QSignalBlocker told(this); // textChanged went out with the write
        const ProgramWrite quiet(this);
        setText(v);
    }

    // The line edit's own scroll, as its caret rectangle shows it, where the box can lay its text out.
    std::optional<int> lineEditScroll(const QRect& area) {
        const QString t = text();
        if (!m_resting.drawable(*this, t))
            return std::nullopt;
        // Its caret rectangle starts 5 pixels left of the caret, from the contents less a 2 pixel margin.
        return area.x() + 2 + m_resting.caretAt(*this, t, cursorPosition()) - 5 - cursorRect().x();
    }

    // The line edit's contents less its text margins, where its text goes; asked of the style once
    // per size, font and style.
    QRect textArea() {
        if (!m_area) {
            QStyleOptionFrame panel;
            initStyleOption(&panel);
            m_area = style()
                         ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                         .marginsRemoved(textMargins());
        }
        return *m_area;
    }

    void paintFace(QPainter& p) const {
        p.fillRect(rect(), Qt::white);
        const QRectF r = rect();
        const qreal w = kBorder, l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        p.setRenderHint(QPainter::Antialiasing); // the corners' diagonals blend, as a style sheet's do
        p.setPen(Qt::NoPen);
        // In the order the sides overlap: bottom, right, left, top.
        p.setBrush(kFieldLight);
        p.drawConvexPolygon(QPolygonF{{l + w, b - w}, {l, b}, {rt, b}, {rt - w, b - w}});
        p.drawConvexPolygon(QPolygonF{{rt - w, t + w}, {rt - w, b - w}, {rt, b}, {rt, t}});
        p.setBrush(kEdgeShadow);
        p.drawConvexPolygon(QPolygonF{{l, t}, {l, b}, {l + w, b - w}, {l + w, t + w}});
        p.drawConvexPolygon(QPolygonF{{l, t}, {l + w, t + w}, {rt - w, t + w}, {rt, t}});
    }

    static constexpr int kBorder = 2;
    QPixmap m_face; // the border and the white face, at the ratio it was drawn at
    QSize m_faceSize;
    std::optional<QString> m_held; // written by the program, not yet given to the line edit
    // Where the line edit's scroll would be had it painted what the box painted since its last paint;
    // none while it is its own.
    std::optional<int> m_scroll;
    QString m_painted; // the text painted at m_scroll
    bool m_driving = false;
    bool m_announcing = false;
    RestingText m_resting;
    std::optional<QRect> m_area;
};

// Qt's combo box opens no drop-down while its list is empty, and the speed box's list is always
// empty. Its own popup is shown instead, one empty row high, so that it closes as Qt's lists do:
// Escape, F4, Alt+Down, a click outside it or on the arrow again.
class EmptyListCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override {
        if (count() > 0) {
            QComboBox::showPopup();
            return;
        }
        QWidget* popup = view()->window(); // the combo box's popup container
        if (popup == window())
            return;
        if (!m_filtering) {
            // After the popup's own filter, so that this one sees the keys first.
            view()->installEventFilter(this);
            m_filtering = true;
        }
        const auto* frame = qobject_cast<QFrame*>(popup);
        const int edge = frame ? frame->frameWidth() : 0;
        const int rowHeight = view()->fontMetrics().height() + 2;
        QRect r(mapToGlobal(QPoint(0, height())), QSize(width(), rowHeight + 2 * edge));
        if (const QScreen* s = screen(); s && r.bottom() > s->availableGeometry().bottom())
            r.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1); // no room below: open upwards
        popup->setGeometry(r);
        popup->raise();
        popup->show();
        view()->setFocus();
    }

protected:
    // Qt's popup takes F4 and Alt+Down as a choice of its current row; with no row Qt 6.8 then empties
    // the field (6.4 leaves it). An empty list has nothing to choose: here they only close it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == view() && e->type() == QEvent::ShortcutOverride && count() == 0) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_F4 ||
                (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                hidePopup();
                key->accept();
                return true;
            }
        }
        return QComboBox::eventFilter(watched, e);
    }

private:
    bool m_filtering = false;
};

// Qt's radio button answers only over its indicator and caption, which leaves a strip at the right of
// a palette entry where a click does nothing; an option button takes its whole box.
class BoxRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void initStyleOption(QStyleOptionButton* option) const override {
        QRadioButton::initStyleOption(option);
        if (FocusMarksHidden::active())
            option->state &= ~QStyle::State_HasFocus;
    }
};

class BoxCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void initStyleOption(QStyleOptionButton* option) const override {
        QCheckBox::initStyleOption(option);
        if (FocusMarksHidden::active())
            option->state &= ~QStyle::State_HasFocus;
    }
};

// What a screen reader or a switch device sees of a button, a check box or an option button, and
// what its actions do. Qt's own interface toggles a check box or an option button without a click,
// so that no Click handler runs; here each action is the click itself, and runs the handler once.
// No "controller for" relations: Qt derives them from signal connections, which say nothing of what
// a control does.
class AccessibleButton : public QAccessibleWidget {
public:
    AccessibleButton(QAbstractButton* b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction() && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!widget()->isEnabled())
            return;
        if (button()->isCheckable()) {
            button()->click();
            return;
        }
        // A command button may start a run, which returns only when the run ends: the click comes
        // from the event loop, so that the caller is answered at once. The button shows pressed
        // meanwhile, as Qt's own press action shows it.
        button()->animateClick();
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return withoutControllers(QAccessibleWidget::relations(match));
    }
    QRect rect() const override { return screenPixels(widget()); }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A frame as Qt's own interface shows it, a group named by its caption, but placed as drawn.
class AccessibleFrame : public QAccessibleWidget {
public:
    explicit AccessibleFrame(QGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QGroupBox*>(widget())->title().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }
    QRect rect() const override { return screenPixels(widget()); }
};

QAccessibleInterface* accessibleButton(const QString&, QObject* object) {
    if (auto* f = dynamic_cast<EtchedFrame*>(object))
        return new AccessibleFrame(f);
    if (auto* b = dynamic_cast<FaceButton*>(object))
        return new AccessibleButton(b, QAccessible::Button);
    if (auto* b = dynamic_cast<BoxCheckBox*>(object))
        return new AccessibleButton(b, QAccessible::CheckBox);
    if (auto* b = dynamic_cast<BoxRadioButton*>(object))
        return new AccessibleButton(b, QAccessible::RadioButton);
    return nullptr;
}

// Before the first control exists, so that no interface of Qt's own is made for one.
void installAccessibleButtons() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleButton);
        return true;
    }();
    (void)installed;
}

// An event sent while Qt's constructor ran, before the control was of its own class, may have made
// and cached an interface of Qt's; drop it, so that the next query comes to the factory.
void useOwnInterface(QWidget* b) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    if (!dynamic_cast<AccessibleButton*>(a) && !dynamic_cast<AccessibleFrame*>(a))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(a));
}

} // namespace

void Placed::place(QWidget* w, float left, float top, int width, int height) {
    m_widget = w;
    m_left = left;
    m_top = top;
    w->setGeometry(int(std::lround(left)), int(std::lround(top)), width, height);
}

void Placed::setLeft(float v) {
    m_left = v;
    m_widget->move(int(std::lround(v)), m_widget->y());
}

void Placed::setTop(float v) {
    m_top = v;
    m_widget->move(m_widget->x(), int(std::lround(v)));
}

// ---- CommandButton

CommandButton::CommandButton(QWidget* parent, const ButtonDesign& d) {
    installAccessibleButtons();
    m_button = new FaceButton(parent, vbColor(d.face));
    m_button->setText(QString::fromUtf8(d.caption));
    m_button->setFocusPolicy(Qt::StrongFocus);
    place(m_button, d.left, d.top, d.width, d.height);
    useOwnInterface(m_button);
    QObject::connect(m_button, &QPushButton::clicked, m_button, [this] {
        if (Click)
            Click();
    });
}

bool CommandButton::enabled() const {
    return m_button->isEnabled();
}
void CommandButton::setEnabled(bool v) {
    m_button->setEnabled(v);
}

// ---- CheckBox

CheckBox::CheckBox(QWidget* parent, const CheckDesign& d) {
    installAccessibleButtons();
    m_box = new BoxCheckBox(QString::fromUtf8(d.caption), parent);
    setBack(m_box, d.back);
    m_box->setFont(layoutFont(9));
    m_box->setFocusPolicy(Qt::StrongFocus);
    place(m_box, d.left, d.top, 17, 17);
    // clicked follows the user's toggle (mouse, space bar or accessible action), after the value has
    // changed.
    useOwnInterface(m_box);
    QObject::connect(m_box, &QCheckBox::clicked, m_box, [this] {
        if (Click)
            Click();
    });
}

int CheckBox::value() const {
    return m_box->isChecked() ? 1 : 0;
}

// ---- OptionButton

OptionButton::OptionButton(QWidget* parent, int index, const OptionDesign& d) : m_index(index) {
    installAccessibleButtons();
    m_radio = new BoxRadioButton(QString::fromUtf8(d.caption), parent);
    setBack(m_radio, 0x00FFFFFF);
    m_radio->setFont(layoutFont(9));
    m_radio->setChecked(d.value);
    place(m_radio, d.left, d.top, d.width, d.height);
    useOwnInterface(m_radio);
    QObject::connect(m_radio, &QRadioButton::clicked, m_radio, [this] {
        if (Click)
            Click(m_index);
    });
}

bool OptionButton::value() const {
    return m_radio->isChecked();
}

void OptionButton::setValue(bool v) {
    m_radio->setChecked(v);
    if (v && Click)
        Click(m_index);
}

// ---- TextBox

TextBox::TextBox(QWidget* parent, const TextDesign& d) {
    m_edit = new OpaqueEdit(QString::fromUtf8(d.text), parent);
    m_edit->setFont(layoutFont(d.pt, d.bold));
    m_edit->setAlignment(d.alignment == Alignment::Right    ? Qt::AlignRight | Qt::AlignVCenter
                         : d.alignment == Alignment::Center ? Qt::AlignHCenter | Qt::AlignVCenter
                                                            : Qt::AlignLeft | Qt::AlignVCenter);
    m_edit->setCursorPosition(0);
    place(m_edit, d.left, d.top, d.width, d.height);
    lineEditAccess(m_edit);
}

QString TextBox::text() const {
    return static_cast<OpaqueEdit*>(m_edit)->shownText();
}
void TextBox::setText(QString v) {
    static_cast<OpaqueEdit*>(m_edit)->write(v);
}
QLineEdit* TextBox::edit() const {
    settleText(m_edit);
    return m_edit;
}

// ---- ComboBox

ComboBox::ComboBox(QWidget* parent, const ComboDesign& d) {
    m_combo = new EmptyListCombo(parent);
    m_combo->setEditable(true);
    // Return in the field must not add the typed text as a list entry.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setFont(layoutFont(d.pt));
    m_combo->setEditText(QString::fromUtf8(d.text));
    place(m_combo, d.left, d.top, d.width, d.height);
    lineEditAccess(m_combo->lineEdit());
}

QString ComboBox::text() const {
    return m_combo->currentText();
}
void ComboBox::setText(QString v) {
    m_combo->setEditText(v);
}

// ---- Frame

Frame::Frame(QWidget* parent, const FrameDesign& d) {
    installAccessibleButtons();
    m_box = new EtchedFrame(QString::fromUtf8(d.caption), parent);
    setBack(m_box, d.back);
    place(m_box, d.left, d.top, d.width, d.height);
    useOwnInterface(m_box);
}

void settleText(QLineEdit* edit) {
    if (auto* e = qobject_cast<OpaqueEdit*>(edit))
        e->settle();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
withoutControllers(QList<QPair<QAccessibleInterface*, QAccessible::Relation>> all) {
    all.removeIf([](const auto& r) {
        return r.second.testAnyFlags(QAccessible::Controller | QAccessible::Controlled);
    });
    return all;
}

} // namespace platform

#include "widgets.moc"
