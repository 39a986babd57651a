#pragma once
// Child windows of the layout on Qt widgets: graphical command buttons, check boxes, option
// buttons, text boxes, the combo box and frames. Places are floats; a read gives the value written.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <functional>

#include "property.h"

#include <QAccessible>

namespace platform {

// An accessible interface's relations less "controller for" and "controlled by": Qt reports them
// between a control and its container or its own parts, where they mean nothing to a screen reader.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
withoutControllers(QList<QPair<QAccessibleInterface*, QAccessible::Relation>> all);

// While one lives, no control draws its keyboard focus mark: a copy of the picture shows the scene
// alone.
class FocusMarksHidden {
public:
    FocusMarksHidden() { ++s_depth; }
    ~FocusMarksHidden() { --s_depth; }
    FocusMarksHidden(const FocusMarksHidden&) = delete;
    FocusMarksHidden& operator=(const FocusMarksHidden&) = delete;
    static bool active() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

// Places a widget at float coordinates and remembers them exactly.
class Placed {
public:
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float v);
    void setTop(float v);
    Property<Placed, float, &Placed::left, &Placed::setLeft> Left{this};
    Property<Placed, float, &Placed::top, &Placed::setTop> Top{this};
    QWidget* widget() const { return m_widget; }

protected:
    void place(QWidget* w, float left, float top, int width, int height);

private:
    QWidget* m_widget = nullptr;
    float m_left = 0, m_top = 0;
};

struct ButtonDesign {
    float left, top;
    int width, height;
    std::uint32_t face;
    const char* caption;
};

class CommandButton : public Placed {
public:
    CommandButton(QWidget* parent, const ButtonDesign& d);
    bool enabled() const;
    void setEnabled(bool v);
    Property<CommandButton, bool, &CommandButton::enabled, &CommandButton::setEnabled> Enabled{this};
    std::function<void()> Click;
    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button;
};

struct CheckDesign {
    float left, top;
    std::uint32_t back;
    const char* caption;
};

class CheckBox : public Placed {
public:
    CheckBox(QWidget* parent, const CheckDesign& d);
    int value() const;
    ReadOnlyProperty<CheckBox, int, &CheckBox::value> Value{this}; // set only by the user
    std::function<void()> Click;
    QCheckBox* box() const { return m_box; }

private:
    QCheckBox* m_box;
};

struct OptionDesign {
    float left, top;
    int width, height;
    const char* caption;
    bool value = false;
};

class OptionButton : public Placed {
public:
    OptionButton(QWidget* parent, int index, const OptionDesign& d);
    bool value() const;
    // Selecting raises Click before returning, also when the button was already selected.
    void setValue(bool v);
    Property<OptionButton, bool, &OptionButton::value, &OptionButton::setValue> Value{this};
    std::function<void(int index)> Click;
    QRadioButton* radio() const { return m_radio; }
    int index() const { return m_index; }

private:
    QRadioButton* m_radio;
    int m_index;
};

enum class Alignment : std::uint8_t { Left = 0, Right = 1, Center = 2 };

struct TextDesign {
    float left, top;
    int width, height;
    const char* text;
    double pt;
    bool bold = false;
    Alignment alignment = Alignment::Left;
};

class TextBox : public Placed {
public:
    TextBox(QWidget* parent, const TextDesign& d);
    QString text() const;
    void setText(QString v);
    Property<TextBox, QString, &TextBox::text, &TextBox::setText> Text{this};
    // The line edit, holding the text last written.
    QLineEdit* edit() const;

private:
    QLineEdit* m_edit;
};

// A text box's line edit may hold back the program's last text while it is not focused, drawing it
// itself; this hands the text over, for whatever reads the line edit directly. Any other line edit
// is left alone.
void settleText(QLineEdit* edit);

struct ComboDesign {
    float left, top;
    int width, height;
    const char* text;
    double pt;
};

class ComboBox : public Placed {
public:
    ComboBox(QWidget* parent, const ComboDesign& d);
    QString text() const;
    void setText(QString v);
    Property<ComboBox, QString, &ComboBox::text, &ComboBox::setText> Text{this};
    QComboBox* combo() const { return m_combo; }

private:
    QComboBox* m_combo;
};

struct FrameDesign {
    float left, top;
    int width, height;
    std::uint32_t back;
    const char* caption;
};

class Frame : public Placed {
public:
    Frame(QWidget* parent, const FrameDesign& d);
    QGroupBox* box() const { return m_box; }
    operator QWidget*() const { return m_box; }

private:
    QGroupBox* m_box;
};

} // namespace platform
