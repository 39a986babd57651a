#include "access.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <cmath>
#include <limits>

#include "announcer.h"
#include "form1.h"
#include "windowscale.h"

namespace {

// The speed box as one control for a screen reader: its name, its text and the delay it gives, its
// list and whether that is open. Qt's own combo box interface on Linux takes the field's text for the
// name and expects a label widget to name it, while Combo1 is named by a drawn label; and the text
// and the value lie only on the inner field, whose signal connections Qt reports as "controller for"
// relations. The field is not a child of its own: its text and editing are the box's.
class SpeedBoxAccess : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface,
                       public QAccessibleValueInterface {
public:
    explicit SpeedBoxAccess(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        switch (t) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = combo()->isEditable();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.hasPopup = true;
        return s;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return platform::withoutControllers(QAccessibleWidget::relations(match));
    }
    QRect rect() const override { return platform::screenPixels(widget()); }
    // The arrow's click: the list opens, or closes when open.
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    // The text, as the field has it.
    void selection(int i, int* start, int* end) const override { fieldText()->selection(i, start, end); }
    int selectionCount() const override { return fieldText()->selectionCount(); }
    void addSelection(int start, int end) override { fieldText()->addSelection(start, end); }
    void removeSelection(int i) override { fieldText()->removeSelection(i); }
    void setSelection(int i, int start, int end) override { fieldText()->setSelection(i, start, end); }
    int cursorPosition() const override { return fieldText()->cursorPosition(); }
    void setCursorPosition(int position) override { fieldText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return fieldText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return fieldText()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return fieldText()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return fieldText()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return fieldText()->characterCount(); }
    QRect characterRect(int offset) const override { return fieldText()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return fieldText()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { fieldText()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return fieldText()->attributes(offset, start, end);
    }
    void deleteText(int start, int end) override { fieldEdit()->deleteText(start, end); }
    void insertText(int offset, const QString& text) override { fieldEdit()->insertText(offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        fieldEdit()->replaceText(start, end, text);
    }

    // The value: the delay the next frame waits, read from the text as the runs read it. Setting it
    // writes the number as its text, as typing it would.
    QVariant currentValue() const override {
        return sim::DelayFromText(combo()->currentText().toStdString());
    }
    void setCurrentValue(const QVariant& value) override {
        combo()->setEditText(
            QString::fromStdString(sim::NumberToText(std::nearbyint(value.toDouble()))).trimmed());
    }
    QVariant maximumValue() const override { return std::numeric_limits<std::int32_t>::max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QAccessibleInterface* field() const { return QAccessible::queryAccessibleInterface(combo()->lineEdit()); }
    QAccessibleTextInterface* fieldText() const { return field()->textInterface(); }
    QAccessibleEditableTextInterface* fieldEdit() const { return field()->editableTextInterface(); }
};

// The window is a frame, as toolkits' top-level windows are; gamen is one graph object in it, not its
// edge with the canvas nested inside under the same name; and the course is an object of its own.
class WindowAccess : public QAccessibleWidget {
public:
    explicit WindowAccess(Form1* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QRect rect() const override { return platform::screenPixels(widget()); }
    int childCount() const override { return QAccessibleWidget::childCount() + 2; }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index == widgets)
            return course();
        if (index == widgets + 1)
            return notice();
        QAccessibleInterface* c = QAccessibleWidget::child(index);
        if (c && c->object() == &form()->gamen)
            return QAccessible::queryAccessibleInterface(form()->gamen.client());
        return c;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child == course())
            return QAccessibleWidget::childCount();
        if (child == notice())
            return QAccessibleWidget::childCount() + 1;
        if (child->object() == form()->gamen.client())
            return QAccessibleWidget::indexOfChild(QAccessible::queryAccessibleInterface(&form()->gamen));
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    Form1* form() const { return static_cast<Form1*>(widget()); }
    QAccessibleInterface* course() const {
        const auto* reader = form()->findChild<ScreenReader*>(QString(), Qt::FindDirectChildrenOnly);
        return reader ? reader->courseAccess() : nullptr;
    }
    QAccessibleInterface* notice() const {
        const auto* a = Announcer::of(*form());
        return a ? a->notice() : nullptr;
    }
};

// A part of the window of its own, the table's: a panel, placed as drawn.
class PanelAccess : public QAccessibleWidget {
public:
    explicit PanelAccess(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}
    QRect rect() const override { return platform::screenPixels(widget()); }
};

class GraphAccess : public QAccessibleWidget {
public:
    explicit GraphAccess(QWidget* canvas) : QAccessibleWidget(canvas, QAccessible::Chart) {}
    QRect rect() const override { return platform::screenPixels(widget()); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }
};

// The course strip with its markers and the landscape: drawn, not a widget, so an interface of its own.
class CourseAccess : public QAccessibleInterface {
public:
    explicit CourseAccess(Form1* form) : m_form(form) {}
    bool isValid() const override { return !m_form.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_form ? m_form->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_form.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QStringLiteral("コース");
        if (t == QAccessible::Description)
            return m_description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_form)
            return {};
        // From the landscape at the far end to the walkers' captions at the start line.
        return platform::screenPixels(m_form,
                                      QRect(m_form->pictureOrigin() + QPoint(120, 108), QSize(152, 565)));
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!m_form || !m_form->isVisible())
            s.invisible = true;
        return s;
    }
    void setDescription(const QString& text) {
        if (text == m_description)
            return;
        m_description = text;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }

private:
    QPointer<Form1> m_form;
    QString m_description;
};

// Which of the interfaces above an object takes, set once the window is whole and cleared before it
// goes: the factory is also asked while a window's members are being built or destroyed, when they
// must not be looked at.
constexpr char kAccessKind[] = "pwAccessKind";

QAccessibleInterface* classroomFactory(const QString&, QObject* object) {
    const QByteArray kind = object->property(kAccessKind).toByteArray();
    if (kind == "window")
        return new WindowAccess(static_cast<Form1*>(object));
    if (kind == "graph")
        return new GraphAccess(static_cast<QWidget*>(object));
    if (kind == "speed")
        return new SpeedBoxAccess(static_cast<QComboBox*>(object));
    if (kind == "panel")
        return new PanelAccess(static_cast<QWidget*>(object));
    return nullptr;
}

// Drops the interface made for an object, so that the next query asks the factories afresh.
void dropInterface(QObject* object) {
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
}

} // namespace

ScreenReader::ScreenReader(Form1& form) : QObject(&form), m_form(form) {
    Form1& f = form;
    // A screen reader names each control by the caption that names it on screen; the check boxes'
    // own captions ("Check1"...) lie outside their boxes and are never seen.
    const auto name = [](QWidget* w, const char* text) { w->setAccessibleName(QString::fromUtf8(text)); };
    name(f.Check5.box(), "グラフ");
    name(f.Check1.box(), "位置");
    name(f.Check2.box(), "２人の差");
    name(f.Check6.box(), "２人の差の値");
    name(f.Check3.box(), "時間");
    name(f.Check4.box(), "時間の値");
    name(f.Text1.edit(), "時間（分）");
    name(f.Text2.edit(), "時間の値（分）");
    name(f.Text3.edit(), "２人の差の値（メートル）");
    QAccessible::installFactory(classroomFactory); // once: a factory installed twice is kept once
    name(f.Combo1.combo(), "表示速度");
    name(f.Combo1.combo()->lineEdit(), "表示速度");
    // The list and the frame it opens in.
    name(f.Combo1.combo()->view(), "表示速度の一覧");
    name(f.Combo1.combo()->view()->window(), "表示速度の一覧");
    name(f.gamen.client(), "グラフ画面");
    // Qt may have made and cached its own interfaces while the controls were built; drop them, so that
    // the next query goes to the factory.
    f.setProperty(kAccessKind, QByteArrayLiteral("window"));
    f.gamen.client()->setProperty(kAccessKind, QByteArrayLiteral("graph"));
    f.Combo1.combo()->setProperty(kAccessKind, QByteArrayLiteral("speed"));
    for (QObject* o : std::initializer_list<QObject*>{&f, f.gamen.client(), f.Combo1.combo()})
        dropInterface(o);
    m_course = new CourseAccess(&f);
    QAccessible::registerAccessibleInterface(m_course);
    auto* announcer = new Announcer(&f);
    // The gap's value shown at a stop, by its switch, is told at once: the stop's words are already
    // said. Written frame by frame during a run, it is not.
    connect(f.Text3.edit(), &QLineEdit::textChanged, announcer, [this, announcer](const QString& text) {
        if (m_form.Check6.Value == 1 && !m_waits.empty() && m_waits.back() == Form1::WaitKind::Stop)
            announcer->say(QStringLiteral("２人の差の値 %1メートル").arg(text.trimmed()));
    });
    // "次" disabled while it has the focus, by a reset at a stop pressed through a reader's action
    // (which leaves the focus where it was), hands the focus on to the next control in the order,
    // the palette; "初期画面", which did it, takes it instead. The end of a manual run moves the focus
    // off "次" before disabling it.
    connect(qApp, &QApplication::focusChanged, announcer, [this](QWidget* old, QWidget* now) {
        Form1& f = m_form;
        if (old == f.Command6.button() && !f.Command6.button()->isEnabled() && now != f.Command3.button() &&
            f.isAncestorOf(now))
            f.Command3.button()->setFocus(Qt::OtherFocusReason);
    });
    // The speed box's value follows its text as the user types, as a reader of a value expects.
    connect(f.Combo1.combo(), &QComboBox::editTextChanged, announcer, [this] {
        const Form1& f = m_form;
        QAccessibleValueChangeEvent event(f.Combo1.combo(),
                                          sim::DelayFromText(f.Combo1.Text().toStdString()));
        QAccessible::updateAccessibility(&event);
    });
    // The frame's caption tells the automatic "Ｐさん" from the manual one.
    name(f.Command1.button(), "自動 Ｐさん");
    name(f.Command2.button(), "自動 Ｐさん・Ｑさん");
    name(f.Command4.button(), "手動 Ｐさん");
    name(f.Command5.button(), "手動 Ｐさん・Ｑさん");
    name(f.Command6.button(), "次");
    name(f.Command3.button(), "初期画面");
    name(f.end.button(), "終了");

    // Each palette entry is its row and its colour, "太字 赤".
    for (const auto& [index, option] : f.Option1) {
        const bool thick = option->Top < 16;
        const QString row = thick ? f.Label4(2).Caption() : f.Label4(1).Caption();
        option->radio()->setAccessibleName(row + QLatin1Char(' ') + option->radio()->text());
    }

    connect(&form, &Form1::sceneReset, this, &ScreenReader::describeScene);
    connect(&form, &Form1::runEnded, this, &ScreenReader::describeScene);
    connect(&form, &Form1::waitBegan, this, [this](Form1::WaitKind kind) {
        m_waits.push_back(kind);
        if (kind == Form1::WaitKind::Stop)
            describeScene();
    });
    connect(&form, &Form1::waitEnded, this, [this] { m_waits.pop_back(); });
    connect(&form, &Form1::closing, this, &ScreenReader::leave);
    describeScene(); // the start picture
}

ScreenReader::~ScreenReader() {
    leave();
}

void ScreenReader::leave() {
    if (!m_course)
        return;
    // Back to Qt's own interfaces before the window's members go, which the window's and the graph's
    // look at.
    for (QObject* o :
         std::initializer_list<QObject*>{&m_form, m_form.gamen.client(), m_form.Combo1.combo()}) {
        o->setProperty(kAccessKind, QVariant());
        dropInterface(o);
    }
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(m_course));
    m_course = nullptr;
}

// The scene in words on the graph and the course, for a screen reader to read on request; written at
// the start picture, at each stop and at the end of a run, never frame by frame. The stops and the
// arrival are told at once as well.
void ScreenReader::describeScene() {
    if (!m_course)
        return;
    const Form1& f = m_form;
    const QString text = sceneText();
    m_described = text;
    setDescription(text);
    Announcer* announcer = Announcer::of(f);
    if (!announcer)
        return;
    const bool atStart = f.Shape1(0).Top == 600 && f.Shape1(1).Top == 600;
    if (atStart) {
        announcer->forget();
        return;
    }
    // One past the last frame of phase one (P alone) or of phase two: the run has ended.
    const bool ended = f.runY == 199 || f.runY == 66;
    const bool qWalked = f.Shape1(1).Top != 600;
    QString words = text;
    if (ended)
        words += qWalked ? QStringLiteral("　Ｑさん到着") : QStringLiteral("　Ｐさん到着");
    else if (f.Shape1(0).Top == 200 && f.Text1.Text().trimmed() == QStringLiteral("40.0"))
        words += QStringLiteral("　Ｐさん到着");
    announcer->say(words);
}

QString ScreenReader::sceneText() const {
    const Form1& f = m_form;
    return QString::fromStdString(
        sim::SceneText(f.Text1.Text().toStdString(), double(f.Shape1(0).Top), double(f.Shape1(1).Top)));
}

void ScreenReader::setDescription(const QString& text) {
    m_form.gamen.client()->setAccessibleDescription(text);
    static_cast<CourseAccess*>(m_course)->setDescription(text);
}

void ScreenReader::describeStep(bool away) {
    if (m_course)
        setDescription(away ? sceneText() : m_described);
}
