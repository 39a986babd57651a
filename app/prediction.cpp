#include "prediction.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include "announcer.h"
#include "fonts.h"

QString Prediction::hiddenText() {
    return QStringLiteral("？");
}

QString Prediction::hiddenReaderText() {
    return QStringLiteral("？（かくれています）");
}

Prediction::Prediction(const QWidget& announcing, QObject* parent)
    : QObject(parent), m_announcing(announcing) {}

void Prediction::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    if (m_button)
        m_button->setChecked(on); // from the key: the button follows, and its toggled finds nothing to do
    // On, every filled cell hides; off, every cell shows again.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const bool hide = on && m_filled[r][c];
            if (m_hidden[r][c] != hide) {
                m_hidden[r][c] = hide;
                emit cellChanged(r, c);
            }
        }
    say(on ? QStringLiteral("予想モード：表の値を？でかくしました")
           : QStringLiteral("予想モードを終えました"));
}

bool Prediction::hidden(int row, int column) const {
    return m_hidden[std::size_t(row)][std::size_t(column)];
}

void Prediction::reveal(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns || !hidden(row, column))
        return;
    m_hidden[std::size_t(row)][std::size_t(column)] = false;
    emit cellChanged(row, column);
    // The value now stands for the class to see; a reader hears it with its row and time.
    if (!m_grid)
        return;
    const auto spoken = [](const QTableWidgetItem* item) {
        if (!item)
            return QString();
        const QString text = item->data(Qt::AccessibleTextRole).toString();
        return text.isEmpty() ? item->text() : text;
    };
    say(spoken(m_grid->verticalHeaderItem(row)) + QStringLiteral("　") +
        spoken(m_grid->horizontalHeaderItem(column)) + QStringLiteral("　") +
        spoken(m_grid->item(row, column)));
}

void Prediction::track(int row, int column, bool filled) {
    bool& f = m_filled[std::size_t(row)][std::size_t(column)];
    bool& h = m_hidden[std::size_t(row)][std::size_t(column)];
    if (!filled)
        f = h = false;
    else if (!f) {
        // A value written again (the second 40.0 frame) keeps what the class has seen.
        f = true;
        h = m_on;
    }
}

void Prediction::dress(QTableWidgetItem& item, int row, int column) const {
    const bool h = hidden(row, column);
    const auto set = [&item](int role, const QVariant& value) {
        if (item.data(role) != value)
            item.setData(role, value);
    };
    set(Qt::TextAlignmentRole, int(h ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter));
    set(kHiddenRole, h ? QVariant(true) : QVariant());
    set(Qt::AccessibleTextRole, h ? QVariant(hiddenReaderText()) : QVariant());
    set(Qt::AccessibleDescriptionRole,
        h ? QVariant(QStringLiteral("クリックするか、スペースキーを押すと値が出ます")) : QVariant());
}

QPushButton* Prediction::attach(QTableWidget* grid, QWidget* table) {
    m_grid = grid;
    connect(grid, &QTableWidget::cellClicked, this, &Prediction::reveal);
    grid->installEventFilter(this);

    auto* button = new QPushButton(QStringLiteral("予想"), table);
    m_button = button;
    button->setFont(platform::layoutFont(14.25, true));
    button->setCheckable(true);
    button->setChecked(m_on);
    button->setAccessibleName(QStringLiteral("予想モード"));
    button->setAccessibleDescription(QStringLiteral(
        "表の値を？でかくし、クリックで一つずつ出します。もう一度押すと全部出します（キー Y）"));
    // A reader's toggle action sends toggled, not clicked.
    connect(button, &QPushButton::toggled, this, &Prediction::setOn);

    // Only with the keys in the table: elsewhere Y is a letter like any other.
    auto* key = new QShortcut(QKeySequence(Qt::Key_Y), table);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    key->setAutoRepeat(false);
    connect(key, &QShortcut::activated, button, &QPushButton::toggle);
    return button;
}

bool Prediction::eventFilter(QObject* watched, QEvent* event) {
    // Space or Return on a hidden cell reveals it; elsewhere the grid has them as usual.
    // The type first: the grid sends events while it is destroyed, when it is no grid any more.
    if (event->type() != QEvent::KeyPress || watched != m_grid)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press =
        key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!press || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || !hidden(at.row(), at.column()))
        return false;
    if (!key->isAutoRepeat())
        reveal(at.row(), at.column());
    return true;
}

void Prediction::say(const QString& text) const {
    if (auto* a = Announcer::of(m_announcing))
        a->say(text);
}
