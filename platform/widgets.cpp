#include "widgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <cmath>

#include "colors.h"
#include "fonts.h"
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
public:
    FaceButton(QWidget* parent, QColor face) : QPushButton(parent), m_face(face) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, m_face);
        const bool down = isDown();
        const QColor light(255, 255, 255), shade(160, 160, 160), dark(105, 105, 105), black(0, 0, 0);
        const int w = r.width(), h = r.height();
        auto edge = [&](int i, QColor tl, QColor br) {
            p.setPen(tl);
            p.drawLine(i, i, w - 1 - i, i);
            p.drawLine(i, i, i, h - 1 - i);
            p.setPen(br);
            p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
            p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
        };
        if (down) {
            edge(0, black, black);
            edge(1, shade, shade);
        } else {
            edge(0, light, black);
            edge(1, m_face.lighter(110), dark);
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
            p.setPen(QColor(128, 128, 128));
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
        QAbstractButton::keyPressEvent(&space);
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
        p.setPen(QColor(160, 160, 160));
        p.drawRect(edge.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        p.drawRect(edge.adjusted(1, 1, 0, 0));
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
// The runs give Text1 a new text every frame. At rest (no focus, no selection, left to right) the
// box is drawn here as the line edit would draw it, from its frame painted once by the style sheet
// and the text placed by the line edit's own rules; the style sheet's rule matching and its panel
// drawing cost more than the rest of the frame. Everything else goes to the line edit.
// The line edit's rules (margins, centring, scrolling) are copied from Qt's own code, not public API:
// test_screen compares this drawing with a QLineEdit's on every Qt release the build supports.
class OpaqueEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        const bool done = QLineEdit::event(e);
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
            setAttribute(Qt::WA_OpaquePaintEvent);
            m_panel = QPixmap();
            break;
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
            m_panel = QPixmap();
            break;
        default:
            break;
        }
        return done;
    }

    void paintEvent(QPaintEvent* e) override {
        if (hasFocus() || hasSelectedText() || !isEnabled() || echoMode() != Normal || text().isEmpty() ||
            layoutDirection() != Qt::LeftToRight || text().isRightToLeft()) {
            QLineEdit::paintEvent(e);
            return;
        }
        const QString t = text();
        const QFontMetrics fm = fontMetrics();
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const qreal dpr = devicePixelRatioF();
        if (m_panel.isNull() || m_panel.devicePixelRatio() != dpr || m_panelSize != size() ||
            m_panelState != panel.state) {
            m_panel = QPixmap(size() * dpr);
            m_panel.setDevicePixelRatio(dpr);
            m_panel.fill(Qt::white);
            QPainter pp(&m_panel);
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &pp, this);
            m_panelSize = size();
            m_panelState = panel.state;
            m_contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
        }
        // The line edit's layout of one line: its margins, its vertical centring and its alignment.
        constexpr int horizontalMargin = 2, verticalMargin = 1;
        const QMargins margins = textMargins();
        const QRect r =
            m_contents.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
        const int fmHeight = lineHeight(t, fm);
        const Qt::Alignment va = QStyle::visualAlignment(layoutDirection(), alignment());
        int vscroll;
        switch (va & Qt::AlignVertical_Mask) {
        case Qt::AlignBottom:
            vscroll = r.y() + r.height() - fmHeight - verticalMargin;
            break;
        case Qt::AlignTop:
            vscroll = r.y() + verticalMargin;
            break;
        default:
            vscroll = r.y() + (r.height() - fmHeight + 1) / 2;
            break;
        }
        const QRect lineRect(r.x() + horizontalMargin, vscroll, r.width() - 2 * horizontalMargin, fmHeight);
        if (m_layout.text() != t || m_layout.font() != font()) {
            // Laid out as the line edit lays out its line, once per text.
            m_layout.setFont(font());
            m_layout.setText(t);
            QTextOption option = m_layout.textOption();
            option.setTextDirection(Qt::LeftToRight);
            option.setFlags(QTextOption::IncludeTrailingSpaces);
            m_layout.setTextOption(option);
            m_layout.setCacheEnabled(true);
            m_layout.beginLayout();
            m_layout.createLine();
            m_layout.endLayout();
        }
        const QTextLine line = m_layout.lineAt(0);
        const int widthUsed = qRound(line.naturalTextWidth()) + 1;
        const int cix = qRound(line.cursorToX(cursorPosition()));
        // The line edit's horizontal scrolling, which remembers where it was.
        if (widthUsed <= lineRect.width()) {
            switch (va & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
            case Qt::AlignRight:
                m_hscroll = widthUsed - lineRect.width() + 1;
                break;
            case Qt::AlignHCenter:
                m_hscroll = (widthUsed - lineRect.width()) / 2;
                break;
            default:
                m_hscroll = 0;
                break;
            }
        } else if (cix - m_hscroll >= lineRect.width()) {
            m_hscroll = cix - lineRect.width() + 1;
        } else if (cix - m_hscroll < 0 && m_hscroll < widthUsed) {
            m_hscroll = cix;
        } else if (widthUsed - m_hscroll < lineRect.width()) {
            m_hscroll = widthUsed - lineRect.width() + 1;
        } else {
            m_hscroll = std::max(0, m_hscroll);
        }
        const int hscroll = m_hscroll;
        QPainter p(this);
        // On a scale that is not whole the box may start between device pixels, where the frame
        // must be drawn in place to fall on the same pixels.
        const QPoint at = mapTo(window(), QPoint(0, 0));
        if (std::floor(at.x() * dpr) == at.x() * dpr && std::floor(at.y() * dpr) == at.y() * dpr)
            p.drawPixmap(0, 0, m_panel);
        else
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        p.setClipRect(r);
        p.setPen(Qt::black); // the style sheet's text colour
        const QPoint topLeft = lineRect.topLeft() - QPoint(hscroll, qRound(line.ascent()) - fm.ascent());
        m_layout.draw(&p, topLeft, {}, r);
    }

private:
    // The line edit's line height: the font's, or the text's ink if that is taller. Shaping the text
    // for its ink costs as much as laying it out; the characters' own boxes show when it cannot be
    // taller (with a pixel to spare for their rounding).
    int lineHeight(const QString& t, const QFontMetrics& fm) {
        if (m_inkFont != font()) {
            m_ink.clear();
            m_inkFont = font();
        }
        int top = 0, bottom = 0;
        for (const QChar c : t) {
            auto it = m_ink.constFind(c.unicode());
            if (it == m_ink.constEnd())
                it = m_ink.insert(c.unicode(), fm.boundingRect(c));
            top = std::min(top, it->top());
            bottom = std::max(bottom, it->bottom() + 1);
            if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing)
                return std::max(fm.boundingRect(t).height(), fm.height());
        }
        if (bottom - top + 2 <= fm.height())
            return fm.height();
        return std::max(fm.boundingRect(t).height(), fm.height());
    }

    QHash<char16_t, QRect> m_ink;
    QFont m_inkFont;
    QPixmap m_panel; // the frame and the white face, as the style sheet paints them
    QSize m_panelSize;
    QStyle::State m_panelState;
    QRect m_contents;
    QTextLayout m_layout;
    int m_hscroll = 0;
};

// Qt's combo box opens no drop-down while its list is empty, and the speed box's list is always
// empty. Its own popup is shown instead, one empty row high, so that it closes as Qt's lists do:
// Escape, F4, Alt+Down, a click outside it or on the arrow again.
class EmptyListCombo : public QComboBox {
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
    QObject::connect(m_button, &QPushButton::clicked, [this] {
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
    QObject::connect(m_box, &QCheckBox::clicked, [this] {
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
    QObject::connect(m_radio, &QRadioButton::clicked, [this] {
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
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 2px inset #a0a0a0; background: white; color: black;"
                       " padding: 0px 1px; }"));
    m_edit->setCursorPosition(0);
    place(m_edit, d.left, d.top, d.width, d.height);
}

QString TextBox::text() const {
    return m_edit->text();
}
void TextBox::setText(QString v) {
    // The same text again changes nothing on the screen; the line edit would lay it out and repaint
    // it. Where setting it would move the cursor or drop a selection, it is set.
    if (v == m_edit->text() && !m_edit->hasSelectedText() && m_edit->cursorPosition() == v.size())
        return;
    m_edit->setText(v);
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

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
withoutControllers(QList<QPair<QAccessibleInterface*, QAccessible::Relation>> all) {
    all.removeIf([](const auto& r) {
        return r.second.testAnyFlags(QAccessible::Controller | QAccessible::Controlled);
    });
    return all;
}

} // namespace platform
