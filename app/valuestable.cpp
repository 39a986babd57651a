#include "valuestable.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "announcer.h"
#include "colors.h"
#include "fonts.h"
#include "form1.h"
#include "formulas.h"
#include "prediction.h"
#include "qttext.h"
#include "walk.h"

namespace {

constexpr int kCellWidth = 60, kCellHeight = 34, kHeaderWidth = 150;
constexpr int kMargin = 8;

// Set on the grid while its picture is taken for the clipboard.
constexpr char kCopying[] = "pwCopying";

// Cells without the current cell's focus mark: the class looks at the numbers, not at a cursor; but
// a hidden cell keeps it on the screen, for the teacher to reveal it with Space.
class PlainCells : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Prediction::kHiddenRole).toBool() ||
            (option->widget && option->widget->property(kCopying).toBool()))
            option->state &= ~QStyle::State_HasFocus;
        option->state &= ~QStyle::State_Selected;
    }
};

static_assert(Prediction::kRows == ValuesTable::kRows && Prediction::kColumns == ValuesTable::kColumns);

const char* const kRowNames[ValuesTable::kRows] = {"Ｐさん（ｍ）", "Ｑさん（ｍ）", "２人の差（ｍ）"};
const char* const kTimeName = "時間（分）";

} // namespace

ValuesTable::ValuesTable(Form1& form)
    : QObject(&form), m_form(form), m_prediction(new Prediction(form, this)) {
    connect(m_prediction, &Prediction::cellChanged, this, [this](int r, int c) { show(Row(r), c); });
    connect(&form, &Form1::frameShown, this, &ValuesTable::frameShown);
    connect(&form, &Form1::sceneReset, this, &ValuesTable::clear);
    auto* t = new QShortcut(QKeySequence(Qt::Key_T), &form);
    t->setContext(Qt::WindowShortcut);
    t->setAutoRepeat(false);
    connect(t, &QShortcut::activated, this, &ValuesTable::toggle);
}

ValuesTable::~ValuesTable() = default;

void ValuesTable::frameShown(std::int16_t runY, bool phaseTwo, bool withQ) {
    const int column = sim::TableColumn(runY);
    if (column < 0)
        return;
    // Read off the walk: P's marker stands at the goal through phase two, Q's top is QTop. The gap
    // is the walkers' own difference, also once P has arrived.
    const double p = sim::MetresWalked(phaseTwo ? sim::kArrivalY : runY);
    m_values[P][std::size_t(column)] = p;
    show(P, column);
    if (withQ) {
        const double q = sim::MetresWalked(sim::QTop(runY));
        m_values[Q][std::size_t(column)] = q;
        m_values[Gap][std::size_t(column)] = p - q;
        show(Q, column);
        show(Gap, column);
    }
    showFormulas();
}

void ValuesTable::showUpTo(std::int16_t runY, bool phaseTwo, bool withQ) {
    for (int c = 0; c < kColumns; ++c)
        if (sim::kTableTenths[std::size_t(c)] > sim::elapsed(runY))
            for (int r = 0; r < kRows; ++r)
                if (auto& v = m_values[std::size_t(r)][std::size_t(c)]) {
                    v.reset();
                    show(Row(r), c);
                }
    frameShown(runY, phaseTwo, withQ);
}

void ValuesTable::clear() {
    bool any = false;
    for (auto& row : m_values)
        for (auto& v : row)
            if (v) {
                v.reset();
                any = true;
            }
    if (!any)
        return;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            show(Row(r), c);
    showFormulas();
}

QString ValuesTable::cell(Row row, int column) const {
    const auto& v = m_values[row][std::size_t(column)];
    if (v && m_prediction->hidden(row, column))
        return Prediction::hiddenText();
    return v ? toQt(sim::TableText(*v)) : QString();
}

QStringList ValuesTable::formulas() const {
    const auto filled = [this](Row r) {
        return std::any_of(m_values[r].begin(), m_values[r].end(),
                           [](const auto& v) { return v.has_value(); });
    };
    QStringList out;
    for (Row r : {P, Q})
        if (filled(r))
            out << Formulas::formula(r);
    return out;
}

QString ValuesTable::text() const {
    QStringList lines;
    QStringList times{QString::fromUtf8(kTimeName)};
    for (int c = 0; c < kColumns; ++c)
        times << toQt(sim::TableTime(c));
    lines << times.join(QLatin1Char('\t'));
    for (int r = 0; r < kRows; ++r) {
        QStringList cells{QString::fromUtf8(kRowNames[r])};
        for (int c = 0; c < kColumns; ++c)
            cells << cell(Row(r), c);
        lines << cells.join(QLatin1Char('\t'));
    }
    if (m_formulas && !m_formulas->lines().isEmpty())
        lines << QString() << m_formulas->lines(); // a row left empty, as on a worksheet
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QWidget* ValuesTable::panel() const {
    return m_panel;
}

bool ValuesTable::isOpen() const {
    return m_panel && m_panel->isVisible();
}

void ValuesTable::toggle() {
    if (isOpen()) {
        // The focus goes back to where it came from, as it would from a window of its own.
        if (QWidget* focus = QApplication::focusWidget(); focus && m_panel->isAncestorOf(focus)) {
            QWidget* back = m_focusBefore;
            if (!back || !back->isVisible() || !back->isEnabled() || back->window() != &m_form)
                back = m_form.gamen.client();
            back->setFocus(Qt::OtherFocusReason);
        }
        m_panel->hide();
        emit closed();
        if (auto* a = Announcer::of(m_form))
            a->say(QStringLiteral("表を閉じました"));
        return;
    }
    if (!m_panel)
        build();
    m_panel->show();
    emit opened(m_panel);
    // It opens without the focus, so a reader would not notice it: it is told.
    if (auto* a = Announcer::of(m_form))
        a->say(QStringLiteral("表を開きました"));
}

void ValuesTable::focusMoved(QWidget* from, QWidget* to) {
    if (m_panel && to && m_panel->isAncestorOf(to) && from && !m_panel->isAncestorOf(from) &&
        from->window() == &m_form)
        m_focusBefore = from;
}

void ValuesTable::copy() {
    auto* data = new QMimeData;
    data->setText(text());
    m_grid->setProperty(kCopying, true); // the picture without a focus mark, as the main window's copy
    QImage picture = m_panel->grab().toImage();
    m_grid->setProperty(kCopying, false);
    picture.setDevicePixelRatio(1);
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
}

// A part of the main window in its face and colours: the header's green, P's yellow and Q's cyan.
// Inside the window it works wherever a program cannot place a window of its own (Wayland), never
// covers the picture, and takes the window's scale and keys.
void ValuesTable::build() {
    m_panel = new QWidget(&m_form);
    QWidget* w = m_panel;
    w->hide();
    w->setAccessibleName(QStringLiteral("表"));
    // A panel to a reader, placed as drawn; any interface made before is dropped.
    w->setProperty("pwAccessKind", QByteArrayLiteral("panel"));
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w)));
    w->installEventFilter(this);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, platform::vbColor(Form1::kHeader));
    w->setPalette(pal);
    w->setAutoFillBackground(true);

    m_grid = new QTableWidget(kRows, kColumns, w);
    QTableWidget* g = m_grid;
    g->setAccessibleName(QStringLiteral("表"));
    g->setFont(platform::layoutFont(14.25));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setCornerButtonEnabled(false);
    g->setGridStyle(Qt::SolidLine);
    g->setItemDelegate(new PlainCells(g));
    g->setTabKeyNavigation(false); // Tab goes on to the window's next control, not to the next cell
    g->installEventFilter(this);
    QPalette gp = g->palette();
    gp.setColor(QPalette::Base, platform::vbColor(0x00FFFFFF));
    gp.setColor(QPalette::Text, platform::vbColor(0x00000000));
    gp.setColor(QPalette::Button, platform::vbColor(Form1::kHeader));
    gp.setColor(QPalette::Window, platform::vbColor(Form1::kHeader));
    g->setPalette(gp);
    QHeaderView* top = g->horizontalHeader();
    QHeaderView* side = g->verticalHeader();
    top->setFont(platform::layoutFont(14.25, true));
    side->setFont(platform::layoutFont(14.25, true));
    top->setSectionResizeMode(QHeaderView::Fixed);
    side->setSectionResizeMode(QHeaderView::Fixed);
    top->setDefaultSectionSize(kCellWidth);
    side->setDefaultSectionSize(kCellHeight);
    top->setFixedHeight(kCellHeight);
    side->setFixedWidth(kHeaderWidth);
    top->setHighlightSections(false);
    side->setHighlightSections(false);
    for (int c = 0; c < kColumns; ++c) {
        auto* item = new QTableWidgetItem(toQt(sim::TableTime(c)));
        // A reader says the time with its unit, not a bare number.
        item->setData(Qt::AccessibleTextRole, toQt(sim::TableTime(c)) + QStringLiteral("分"));
        item->setForeground(platform::vbColor(Form1::kDarkGreen));
        g->setHorizontalHeaderItem(c, item);
    }
    const std::uint32_t rowBack[kRows] = {0x0000FFFF, 0x00FFFF00, Form1::kHeader};
    const std::uint32_t rowFore[kRows] = {0x00000000, 0x00000000, 0x000000FF};
    for (int r = 0; r < kRows; ++r) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(kRowNames[r]));
        item->setData(
            Qt::AccessibleTextRole,
            QString::fromUtf8(kRowNames[r]).replace(QStringLiteral("ｍ"), QStringLiteral("メートル")));
        item->setBackground(platform::vbColor(rowBack[r]));
        item->setForeground(platform::vbColor(rowFore[r]));
        g->setVerticalHeaderItem(r, item);
        for (int c = 0; c < kColumns; ++c) {
            auto* cellItem = new QTableWidgetItem;
            cellItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cellItem->setForeground(platform::vbColor(rowFore[r]));
            g->setItem(r, c, cellItem);
        }
    }
    const int frame = g->frameWidth();
    g->setFixedSize(kHeaderWidth + kColumns * kCellWidth + 2 * frame, (kRows + 1) * kCellHeight + 2 * frame);
    // The corner names the header row: the times are minutes.
    auto* corner = new QLabel(QString::fromUtf8(kTimeName), g);
    corner->setFont(platform::layoutFont(14.25, true));
    corner->setAlignment(Qt::AlignCenter);
    corner->setAutoFillBackground(true);
    corner->setPalette(gp);
    corner->setForegroundRole(QPalette::Text);
    QPalette cp = corner->palette();
    cp.setColor(QPalette::WindowText, platform::vbColor(Form1::kDarkGreen));
    corner->setPalette(cp);
    corner->setGeometry(frame, frame, kHeaderWidth - 1, kCellHeight - 1);

    m_formulas = new Formulas(m_form, w);
    m_formulas->addTool(m_prediction->attach(g, w));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(4);
    layout->addWidget(g);
    layout->addWidget(m_formulas);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The window's keys are the table's too; Ctrl+C there copies the table (eventFilter).
    connect(qApp, &QApplication::focusChanged, this, &ValuesTable::focusMoved);

    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            show(Row(r), c);
    showFormulas();
    w->adjustSize();
}

void ValuesTable::show(Row row, int column) {
    m_prediction->track(row, column, m_values[row][std::size_t(column)].has_value());
    if (!m_grid)
        return;
    QTableWidgetItem* item = m_grid->item(row, column);
    const QString t = cell(row, column);
    if (item->text() != t)
        item->setText(t);
    m_prediction->dress(*item, row, column);
}

void ValuesTable::showFormulas() {
    if (m_formulas)
        m_formulas->setDue(formulas());
}

bool ValuesTable::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C with the focus in the table copies the table, not the window's picture: claimed before
    // the window's shortcut, and before the grid's own copy of one cell.
    if ((watched == m_panel || watched == m_grid) &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            copy();
        return true;
    }
    return false;
}

#include "valuestable.moc"
