#include "widgets.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <cmath>

#include "colors.h"
#include "fonts.h"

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
        if (hasFocus()) {
            QPen dots(Qt::black, 1, Qt::DotLine);
            p.setPen(dots);
            p.drawRect(r.adjusted(4, 4, -5, -5));
        }
    }

private:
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
class OpaqueEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        const bool done = QLineEdit::event(e);
        if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }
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
};

// Qt's radio button answers only over its indicator and caption, which leaves a strip at the right of
// a palette entry where a click does nothing; an option button takes its whole box.
class BoxRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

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
    m_button = new FaceButton(parent, vbColor(d.face));
    m_button->setText(QString::fromUtf8(d.caption));
    m_button->setFocusPolicy(Qt::StrongFocus);
    place(m_button, d.left, d.top, d.width, d.height);
    QObject::connect(m_button, &QPushButton::clicked, [this] {
        if (Click)
            Click();
    });
}

bool CommandButton::enabled() const { return m_button->isEnabled(); }
void CommandButton::setEnabled(bool v) { m_button->setEnabled(v); }

// ---- CheckBox

CheckBox::CheckBox(QWidget* parent, const CheckDesign& d) {
    m_box = new QCheckBox(QString::fromUtf8(d.caption), parent);
    setBack(m_box, d.back);
    m_box->setFont(layoutFont(9));
    m_box->setFocusPolicy(Qt::StrongFocus);
    place(m_box, d.left, d.top, 17, 17);
    // clicked follows the user's toggle (mouse or space bar), after the value has changed.
    QObject::connect(m_box, &QCheckBox::clicked, [this] {
        if (Click)
            Click();
    });
}

int CheckBox::value() const { return m_box->isChecked() ? 1 : 0; }

// ---- OptionButton

OptionButton::OptionButton(QWidget* parent, int index, const OptionDesign& d) : m_index(index) {
    m_radio = new BoxRadioButton(QString::fromUtf8(d.caption), parent);
    setBack(m_radio, 0x00FFFFFF);
    m_radio->setFont(layoutFont(9));
    m_radio->setChecked(d.value);
    place(m_radio, d.left, d.top, d.width, d.height);
    QObject::connect(m_radio, &QRadioButton::clicked, [this] {
        if (Click)
            Click(m_index);
    });
}

bool OptionButton::value() const { return m_radio->isChecked(); }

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
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: 2px inset #a0a0a0; background: white; color: black;"
                                         " padding: 0px 1px; }"));
    m_edit->setCursorPosition(0);
    place(m_edit, d.left, d.top, d.width, d.height);
}

QString TextBox::text() const { return m_edit->text(); }
void TextBox::setText(QString v) { m_edit->setText(v); }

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

QString ComboBox::text() const { return m_combo->currentText(); }
void ComboBox::setText(QString v) { m_combo->setEditText(v); }

// ---- Frame

Frame::Frame(QWidget* parent, const FrameDesign& d) {
    m_box = new EtchedFrame(QString::fromUtf8(d.caption), parent);
    setBack(m_box, d.back);
    place(m_box, d.left, d.top, d.width, d.height);
}

} // namespace platform
