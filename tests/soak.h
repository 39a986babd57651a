#pragma once
// Long use in one process: many runs of every kind, with resets, switch toggles and pen strokes
// made between frames and between runs. Shared by the soak test (counts) and its benchmark (memory).
#include <QApplication>

#include "support.h"

namespace soak {

// Everything a leak of controls, elements, timers or other objects would change.
struct Counts {
    qsizetype objects, widgets, allWidgets, formElements, gamenElements;
    int line7, line8;
    bool operator==(const Counts&) const = default;
};

inline Counts count(Form1& f) {
    return {f.findChildren<QObject*>().size(),
            f.findChildren<QWidget*>().size(),
            QApplication::allWidgets().size(),
            qsizetype(f.elements().size()),
            qsizetype(f.gamen.client()->elements().size()),
            f.Line7.count(),
            f.Line8.count()};
}

struct Stats {
    int runs = 0, resets = 0, toggles = 0, strokes = 0, wipes = 0, nexts = 0;
    int wrongEnds = 0; // runs that did not leave runY one step past their last frame
};

// A left-button stroke across gamen, as the pen handlers receive it.
inline void stroke(Form1& f, int seed) {
    QWidget* c = f.gamen.client();
    const QPoint a(100 + seed % 500, 100 + seed % 400), b(a.x() + 40, a.y() + 25);
    QTest::mousePress(c, Qt::LeftButton, {}, a);
    QTest::mouseMove(c, (a + b) / 2);
    QTest::mouseMove(c, b);
    QTest::mouseRelease(c, Qt::LeftButton, {}, b);
}

inline platform::CheckBox& box(Form1& f, int i) {
    platform::CheckBox* boxes[] = {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6};
    return *boxes[i % 6];
}

// One of the switches or the pen, chosen by step. A switch is toggled twice, on and off again (or
// off and on), so that both ways run while the ticked set stays the one the run started with.
inline void act(Form1& f, int step, Stats& s) {
    switch (step % 12) {
    case 0:
    case 3:
    case 7:
        Harness::toggle(box(f, step / 12));
        Harness::toggle(box(f, step / 12));
        s.toggles += 2;
        break;
    case 1:
        stroke(f, step);
        ++s.strokes;
        break;
    case 5:
        Harness::click(f.Command3);
        ++s.resets;
        break;
    case 9:
        if (step % 5 == 0) { // the right button wipes the drawing and resets
            QTest::mouseClick(f.gamen.client(), Qt::RightButton, {}, QPoint(600, 300));
            ++s.wipes;
        }
        break;
    default:
        break;
    }
}

// Ticks box `only` alone (none when it is 6 or more), by toggling the boxes that differ.
inline void tickOnly(Form1& f, int only, Stats& s) {
    for (int i = 0; i < 6; ++i)
        if (box(f, i).Value != (i == only ? 1 : 0)) {
            Harness::toggle(box(f, i));
            ++s.toggles;
        }
}

// Plays `runs` runs: the four kinds in turn; rounds of four alternate between one overlay ticked (each
// in turn) and none; delay 0 ms, and 1 ms on the fake clock in every `slowRound`-th round. Overlays
// cost damage bookkeeping in every frame and painting in every pump, so one box at a time and few
// slow rounds keep the whole soak short. "次" is pressed whenever it is enabled and not yet pressed,
// with a switch, pen or reset action beside it; so is every 40th pump, and every run boundary.
inline Stats play(Harness& h, int runs, int slowRound) {
    Form1& f = *h.form;
    Stats s;
    int step = 0;
    platform::CommandButton* buttons[] = {&f.Command1, &f.Command2, &f.Command4, &f.Command5};
    for (int i = 0; i < runs; ++i) {
        const int round = i / 4;
        f.Combo1.Text = round % slowRound == 1 ? QStringLiteral("1") : QStringLiteral("0");
        if (i % 4 == 0)
            tickOnly(f, round % 2 ? 6 : (round / 2) % 6, s);
        int pump = 0;
        h.onPump = [&](Form1& form) {
            ++pump;
            if (form.Command6.Enabled && form.nextPressed == 0) {
                Harness::click(form.Command6);
                ++s.nexts;
                act(form, ++step, s);
            } else if (pump % 40 == 0) {
                act(form, ++step, s);
            }
        };
        Harness::click(*buttons[i % 4]);
        h.onPump = nullptr;
        ++s.runs;
        if (f.runY != (i % 2 ? 66 : 199))
            ++s.wrongEnds;
        act(f, ++step, s);
    }
    return s;
}

} // namespace soak
