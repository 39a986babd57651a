#include "form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

#include "colors.h"
#include "fonts.h"
#include "graphframe.h"
#include "parking.h"
#include "qttext.h"
#include "runtime.h"

using platform::EndProgram;
using platform::GetTickCount;
using platform::PaletteColor;
using platform::PumpEvents;
using platform::WaitForEvents;
using platform::WaitUntil;

namespace {

// Writes a geometry row in its own order; each value becomes a 32-bit float as it is stored.
void place(platform::Line& line, const sim::LineRow& row) {
    for (const sim::Write& w : row.writes) {
        const auto v = float(w.value);
        switch (w.prop) {
        case sim::Prop::X1:
            line.X1 = v;
            break;
        case sim::Prop::Y1:
            line.Y1 = v;
            break;
        case sim::Prop::X2:
            line.X2 = v;
            break;
        case sim::Prop::Y2:
            line.Y2 = v;
            break;
        default:
            break;
        }
    }
}

void place(platform::TextBox& tag, const sim::TagRow& row) {
    tag.Top = float(row.top);
    tag.Left = float(row.left);
}

// A parked line: X1, X2, Y1, Y2, in this order.
void park(platform::Line& line, const parking::Stroke& at) {
    line.X1 = at.x1;
    line.X2 = at.x2;
    line.Y1 = at.y1;
    line.Y2 = at.y2;
}

void park(platform::TextBox& tag, const parking::Spot& at) {
    tag.Top = at.top;
    tag.Left = at.left;
}

// The time P arrives, in minutes: the frame of sim::kArrivalY.
using sim::kArrivalY;
constexpr double kArrivalMinutes = 40;

// A wait of a run, from its start to its end, told to the listeners (the hold).
class WaitScope {
public:
    WaitScope(Form1& form, Form1::WaitKind kind) : m_form(form) { emit m_form.waitBegan(kind); }
    ~WaitScope() { emit m_form.waitEnded(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    Form1& m_form;
};

} // namespace

void Form1::SetUpApplication() {
    platform::registerFontSubstitutes();
    platform::repaintMovedWidgets();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(platform::layoutFont(12));
}

Form1::Form1() : Container(nullptr, kHeader) {
    setWindowTitle(QStringLiteral("４.比例と反比例 (by Vandoru)"));
    setFont(platform::layoutFont(12));
    resize(kDesignSize);
    setZOrder({&Label12, &Label11,  &Label10,  &Label9, &Line3_0,  &Line4_0, &Label8,
               &Label7,  &Label6,   &Line2,    &Label5, &Label4_0, &Label3,  &Label2,
               &Label1,  &Shape1_1, &Shape1_0, &Line1,  &Image1,   &Shape2});
    gamen->setZOrder({&Label17, &Label16_3, &Label16_2, &Label16_1, &Label16_0, &Label15, &Label14, &Label13,
                      &Line10, &Line9, &Line8_0, &Line7_0, &Shape3, &Label4_2, &Label4_1, &Line5, &Line6,
                      &Line4_1, &Line3_1});
    wireHandlers();
    setFocusOrder();
    Form_Load();
}

Form1::~Form1() {
    emit closing();
}

void Form1::wireHandlers() {
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { ResetScene(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    end.Click = [this] { end_Click(); };
    Check1.Click = [this] { Check1_Click(); };
    Check2.Click = [this] { Check2_Click(); };
    Check3.Click = [this] { Check3_Click(); };
    Check4.Click = [this] { Check4_Click(); };
    Check6.Click = [this] { Check6_Click(); };
    for (const auto& [index, option] : Option1)
        option->Click = [this](int i) { Option1_Click(i); };
    gamen->MouseDown = [this](const platform::MouseArgs& e) { gamen_MouseDown(e); };
    gamen->MouseMove = [this](const platform::MouseArgs& e) { gamen_MouseMove(e); };
    gamen->MouseUp = [this](const platform::MouseArgs& e) { gamen_MouseUp(e); };
}

void Form1::setFocusOrder() {
    gamen->setFocusPolicy(Qt::StrongFocus);
    std::vector<QWidget*> order{gamen.client(),    end.widget(),      Text1.widget(),    Combo1.widget(),
                                Command3.widget(), Check1.widget(),   Check2.widget(),   Check3.widget(),
                                Text2.widget(),    Check4.widget(),   Check5.widget(),   Text3.widget(),
                                Check6.widget(),   Command1.widget(), Command2.widget(), Command4.widget(),
                                Command5.widget(), Command6.widget()};
    for (int i = 11; i >= 0; --i)
        order.push_back(Option1(i).widget());
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    gamen->setFocus();
}

// ---- Start-up, reset and exit

void Form1::Form_Load() {
    // The unit of the window and of gamen is the pixel throughout; there is nothing to switch.
    BuildGraphFrame();
    ResetScene();
}

void Form1::BuildGraphFrame() {
    graph::BuildGraphFrame({Line7, Line8, Label13, Label14, Label15, Label16, Label17}, runY);
}

void Form1::ResetScene() {
    Text1.Text = QStringLiteral("0.0");
    nextPressed = 1;
    Option1(0).Value = true;
    penColor = 12;
    Command6.Enabled = false;
    Shape1(0).Top = 600;
    Shape1(1).Top = 600;
    Shape3.Visible = false;
    park(Text2, parking::timeTag);
    park(Text3, parking::gapTag);
    ParkGuides();
    park(Line5, parking::gapBar);
    park(Line6, parking::timeLine);
    park(Line9, parking::traceP);
    park(Line10, parking::traceQ);
    emit sceneReset();
}

void Form1::ParkGuides() {
    park(Line3(0), parking::guidePWindow);
    park(Line4(0), parking::guideQWindow);
    park(Line3(1), parking::guidePGraph);
    park(Line4(1), parking::guideQGraph);
}

void Form1::end_Click() {
    EndProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The close box may come while a run plays or waits; no loop must touch the window after it.
    event->accept();
    EndProgram();
}

// ---- Runs

void Form1::Command1_Click() {
    Run({.withQ = false, .manual = false});
}
void Form1::Command2_Click() {
    Run({.withQ = true, .manual = false});
}
void Form1::Command4_Click() {
    Run({.withQ = false, .manual = true});
}
void Form1::Command5_Click() {
    Run({.withQ = true, .manual = true});
}
void Form1::Command6_Click() {
    nextPressed = 1;
}

void Form1::Run(RunKind kind) {
    ResetScene();
    // runY is shared with any run nested in this one; the loops test it afresh after every frame.
    for (runY = 600; runY >= 200; --runY)
        playFrame(kind, Phase::One);
    if (kind.withQ)
        for (runY = 200; runY >= 67; --runY)
            playFrame(kind, Phase::Two);
    emit runEnding(kind.withQ, kind.manual);
    if (kind.manual)
        Command6.Enabled = false;
    emit runEnded();
}

// One frame of any run. P walks in phase one, Q in both phases of the runs with Q; the gap overlays
// follow only while both walk. What a walker that stands still owns is not written at all.
void Form1::playFrame(RunKind kind, Phase phase) {
    const bool movesP = phase == Phase::One;
    const bool movesQ = kind.withQ;
    const bool gap = movesP && movesQ;
    if (movesP)
        Shape1(0).Top = runY;
    const QString t = toQt(sim::TimeText(runY));
    Text1.Text = t;
    if (movesQ)
        Shape1(1).Top = float(sim::QTop(runY));
    if (movesQ && Check5.Value == 1)
        place(Line10, sim::traceQ(runY));
    if (movesP && Check5.Value == 1)
        place(Line9, sim::traceP(runY));
    if (Check1.Value == 1) {
        if (movesP) {
            place(Line3(0), sim::guidePWindow(runY, Shape1(0).Left));
            place(Line3(1), sim::guidePGraph(runY));
        }
        if (movesQ) {
            place(Line4(0), sim::guideQWindow(runY, Shape1(1).Left));
            place(Line4(1), sim::guideQGraph(runY));
        }
    }
    if (gap && Check2.Value == 1)
        place(Line5, sim::gapBar(runY));
    if (Check3.Value == 1)
        place(Line6, sim::timeLine(runY));
    if (Check4.Value == 1) {
        Text2.Text = t;
        place(Text2, sim::timeTag(runY));
    }
    if (gap && Check6.Value == 1) {
        Text3.Text = toQt(sim::GapText(toStd(t)));
        place(Text3, sim::gapTag(runY));
    }
    emit frameShown(runY, phase == Phase::Two, kind.withQ);
    FrameDelay(ReadDelay());
    if (kind.manual)
        PauseTest(t, phase == Phase::One);
}

std::int32_t Form1::ReadDelay() const {
    return sim::DelayFromText(toStd(Combo1.Text()));
}

void Form1::PauseTest(const QString& t, bool phaseOne) {
    const double v = sim::TextToNumber(toStd(t));
    if (v / 5 == std::floor(v / 5) && !(phaseOne && v == 40))
        Pause();
}

void Form1::Pause() {
    const WaitScope stop(*this, WaitKind::Stop);
    Command6.Enabled = true;
    WaitUntil([this] { return nextPressed != 0; }); // DoEvents until "次", sleeping between events
    nextPressed = 0;
}

void Form1::FrameDelay(std::int32_t delay) {
    const std::uint32_t start = GetTickCount();
    std::uint32_t now = start;
    const WaitScope wait(*this, WaitKind::Frame);
    // The difference modulo 2^32 stays right when the counter wraps during the wait.
    const auto since = [start](std::uint32_t t) { return std::int64_t(std::uint32_t(t - start)); };
    while (since(now) < delay) {
        now = GetTickCount();
        PumpEvents();
        if (since(now) < delay) {
            // Sleep until the next event or the deadline, read afresh: a run nested in the pump has
            // used up the wait, and then the next pass ends it at once.
            const std::int64_t left = delay - since(GetTickCount());
            if (left > 0)
                WaitForEvents(left);
        }
        emit waitPassed();
    }
}

// ---- Overlay switches
// Off, the overlay parks. On, nothing shows while the walker it follows is on the start line;
// otherwise the rules on the shown time apply and the overlay is placed by the row the runs use.

bool Form1::onStartLine(int walker) const {
    return Shape1(walker).Top == 600;
}

// Text1 as it stands: the frame on screen, or whatever the user typed into it.
double Form1::shownTime() const {
    return sim::TextToNumber(toStd(Text1.Text()));
}

// Reading 40: after a run of P alone runY is one step past the 40.0 frame; go back onto it.
void Form1::backToArrival(double shown) {
    if (shown == kArrivalMinutes)
        runY = kArrivalY;
}

// From 40 on, the gap and P's guide stay where P arrived, as phase two leaves them.
std::int16_t Form1::frozenAtArrival(double shown) const {
    return shown >= kArrivalMinutes ? kArrivalY : runY;
}

void Form1::Check1_Click() {
    if (Check1.Value == 0) {
        ParkGuides();
        return;
    }
    const double shown = shownTime();
    if (!onStartLine(0)) {
        backToArrival(shown);
        const std::int16_t at = frozenAtArrival(shown);
        place(Line3(0), sim::guidePWindow(at, Shape1(0).Left));
        place(Line3(1), sim::guidePGraph(at));
    }
    if (!onStartLine(1)) {
        backToArrival(shown);
        place(Line4(0), sim::guideQWindow(runY, Shape1(1).Left));
        place(Line4(1), sim::guideQGraph(runY));
    }
}

void Form1::Check2_Click() {
    if (Check2.Value == 0) {
        park(Line5, parking::gapBar);
        return;
    }
    if (onStartLine(1))
        return;
    place(Line5, sim::gapBar(frozenAtArrival(shownTime())));
}

void Form1::Check3_Click() {
    if (Check3.Value == 0) {
        park(Line6, parking::timeLine);
        return;
    }
    if (onStartLine(0))
        return;
    backToArrival(shownTime());
    place(Line6, sim::timeLine(runY));
}

void Form1::Check4_Click() {
    if (Check4.Value == 0) {
        park(Text2, parking::timeTag);
        Text2.Text = QStringLiteral("0.0");
        return;
    }
    if (onStartLine(0))
        return;
    backToArrival(shownTime());
    Text2.Text = Text1.Text();
    place(Text2, sim::timeTag(runY));
}

void Form1::Check6_Click() {
    if (Check6.Value == 0) {
        park(Text3, parking::gapTag);
        Text3.Text = QStringLiteral("000");
        return;
    }
    if (onStartLine(1))
        return;
    const double shown = shownTime();
    Text3.Text = toQt(sim::NumberToText(20 * std::min(shown, kArrivalMinutes))); // 800 from 40 on
    place(Text3, sim::gapTag(frozenAtArrival(shown)));
}

// ---- Pen

void Form1::gamen_MouseDown(const platform::MouseArgs& e) {
    if (e.button == 1)
        penDown = 1;
    if (e.button == 2) {
        gamen.ClearDrawing();
        ResetScene();
    }
    lastX = e.x;
    lastY = e.y;
}

void Form1::gamen_MouseMove(const platform::MouseArgs& e) {
    Shape3.Top = e.y - Shape3.Height / 2;
    Shape3.Left = e.x - Shape3.Width / 2;
    if (penDown == 1)
        gamen.DrawSegment(lastX, lastY, e.x, e.y, PaletteColor(penColor));
    lastX = e.x;
    lastY = e.y;
}

void Form1::gamen_MouseUp(const platform::MouseArgs&) {
    penDown = 0;
}

void Form1::Option1_Click(int Index) {
    struct Pen {
        std::int16_t color;
        int width;
        int eraser; // cursor width, 0 for none
    };
    static const Pen palette[12] = {
        {12, 3, 0}, {14, 3, 0},   {9, 3, 0},  {15, 15, 15}, {12, 6, 0}, {14, 6, 0},
        {9, 6, 0},  {15, 25, 25}, {10, 3, 0}, {13, 3, 0},   {10, 6, 0}, {13, 6, 0},
    };
    const Pen& pen = palette[Index];
    Shape3.Visible = false;
    penColor = pen.color;
    gamen.DrawWidth = pen.width;
    if (pen.eraser != 0) {
        Shape3.Width = float(pen.eraser);
        Shape3.Visible = true;
    }
}
