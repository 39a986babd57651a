#include "formulas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "announcer.h"
#include "fonts.h"

QString Formulas::formula(int walker) {
    return walker == 0 ? QStringLiteral("Ｐさん　ｙ＝８０×ｘ") : QStringLiteral("Ｑさん　ｙ＝６０×ｘ");
}

QString Formulas::legend() {
    return QStringLiteral("ｘ：時間（分）　ｙ：道のり（ｍ）");
}

Formulas::Formulas(const QWidget& announcing, QWidget* table) : QWidget(table), m_announcing(announcing) {
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    for (int i = 0; i < 2; ++i) {
        m_lines[i] = new QLabel(formula(i), this);
        m_lines[i]->setFont(platform::layoutFont(18));
        text->addWidget(m_lines[i]);
    }
    m_legend = new QLabel(legend(), this);
    m_legend->setFont(platform::layoutFont(14.25));
    text->addWidget(m_legend);
    // Hidden lines keep their place: the table does not change its size when they show.
    for (QLabel* l : {m_lines[0], m_lines[1], m_legend}) {
        QSizePolicy policy = l->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        l->setSizePolicy(policy);
        l->setAccessibleName(l->text());
        l->hide();
    }
    // Read aloud in words, as the other names say "メートル" where the screen has "ｍ".
    m_legend->setAccessibleName(legend().replace(QStringLiteral("（ｍ）"), QStringLiteral("（メートル）")));

    m_button = new QPushButton(QStringLiteral("式"), this);
    m_button->setFont(platform::layoutFont(14.25, true));
    m_button->setCheckable(true);
    m_button->setAccessibleName(QStringLiteral("式を表示"));
    m_button->setAccessibleDescription(
        QStringLiteral("押すと式を表示し、もう一度押すとかくします（キー F）"));
    // A reader's toggle action sends toggled, not clicked.
    connect(m_button, &QPushButton::toggled, this, &Formulas::setShown);

    m_tools = new QHBoxLayout;
    m_tools->setSpacing(6);
    addTool(m_button);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(text);
    row->addStretch(1);
    row->addLayout(m_tools);
    row->setAlignment(m_tools, Qt::AlignTop);

    // Only with the keys in the table: elsewhere F is a letter like any other.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F), table);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    key->setAutoRepeat(false);
    connect(key, &QShortcut::activated, m_button, &QPushButton::toggle);
}

void Formulas::setDue(const QStringList& due) {
    if (due == m_due)
        return;
    m_due = due;
    showLines();
}

void Formulas::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_button->setChecked(shown);
    showLines();
    if (auto* a = Announcer::of(m_announcing))
        a->say(shown ? QStringLiteral("式を表示しました") : QStringLiteral("式をかくしました"));
    emit shownChanged(shown);
}

QStringList Formulas::lines() const {
    if (!m_shown || m_due.isEmpty())
        return {};
    return m_due + QStringList{legend()};
}

// Of a fixed size: a button's size hint changes with the screen's scale, and the window's layout,
// which fixes the window to its hint, would then undo the window's own redraw at the new scale.
void Formulas::addTool(QWidget* tool) {
    tool->setFixedSize(tool->sizeHint());
    m_tools->addWidget(tool);
}

void Formulas::showLines() {
    for (int i = 0; i < 2; ++i)
        m_lines[i]->setVisible(m_shown && m_due.contains(formula(i)));
    m_legend->setVisible(m_shown && !m_due.isEmpty());
}
