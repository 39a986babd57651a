/*
 * Turns the run counter, which falls from 600 as time passes, into texts, line ends and tag
 * places. One step of runY is a tenth of a minute and one pixel of P's way, while Q covers three
 * quarters of that. The functions keep no state; GapText and SceneText start from the shown time
 * text instead of the counter.
 */
#include "walk.h"

#include "tablecolumns.h"

namespace sim {

double QTop(std::int16_t runY) {
    // Dividing by 4.0 keeps the quarter pixels: runY 599 gives 599.25.
    return 600 - (3 * (600 - runY)) / 4.0;
}

std::string TimeText(std::int16_t runY) {
    const int n = elapsed(runY);
    std::string s = NumberToText(n / 10.0);
    // Below one minute " .5" becomes "0.5", losing its blank; whole minutes keep theirs, so " 5"
    // becomes " 5.0".
    if (s.find('.') == 1)
        s = std::string{'0', s[s.size() - 2], s.back()}; // "0" and the last two characters
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

std::string GapText(std::string_view timeText) {
    // P gains 20 metres a minute on Q, so " 5.0" gives " 100".
    return NumberToText(20 * TextToNumber(timeText));
}

LineRow traceP(std::int16_t runY) {
    return {
        {{{Prop::X1, 70}, {Prop::Y1, 505}, {Prop::X2, double(graphX(runY))}, {Prop::Y2, double(runY - 96)}}}};
}

LineRow traceQ(std::int16_t runY) {
    return {
        {{{Prop::X1, 70}, {Prop::Y1, 505}, {Prop::X2, double(graphX(runY))}, {Prop::Y2, QTop(runY) - 96}}}};
}

LineRow guidePWindow(std::int16_t runY, float markerLeft) {
    const double y = runY + 1;
    return {{{{Prop::X1, double(markerLeft - 10.0f)}, {Prop::X2, 280}, {Prop::Y1, y}, {Prop::Y2, y}}}};
}

LineRow guidePGraph(std::int16_t runY) {
    const double y = runY - 97;
    return {{{{Prop::X1, 0}, {Prop::X2, double(graphX(runY))}, {Prop::Y1, y}, {Prop::Y2, y}}}};
}

LineRow guideQWindow(std::int16_t runY, float markerLeft) {
    // The added pixel is scaled too, so this lies 0.75 below QTop: 450.75 against 450 at runY 400.
    const double y = 600 - 3 * (600 - (runY + 1)) / 4.0;
    return {{{{Prop::X1, double(markerLeft - 10.0f)}, {Prop::X2, 280}, {Prop::Y1, y}, {Prop::Y2, y}}}};
}

LineRow guideQGraph(std::int16_t runY) {
    const double y = QTop(runY) - 97;
    return {{{{Prop::X1, 0}, {Prop::X2, double(graphX(runY))}, {Prop::Y1, y}, {Prop::Y2, y}}}};
}

LineRow gapBar(std::int16_t runY) {
    const double x = graphX(runY);
    return {{{{Prop::X1, x}, {Prop::Y1, double(runY - 97)}, {Prop::X2, x}, {Prop::Y2, QTop(runY) - 97}}}};
}

LineRow timeLine(std::int16_t runY) {
    const double x = graphX(runY);
    return {{{{Prop::X1, x}, {Prop::X2, x}, {Prop::Y1, 55}, {Prop::Y2, 503}}}};
}

TagRow timeTag(std::int16_t runY) {
    return {510, double(elapsed(runY) + 40)};
}

TagRow gapTag(std::int16_t runY) {
    // Halfway between the ends of the two traces, then 14 up: at runY 400, 304 and 354 give 329,
    // so 315.
    return {((runY - 96) + QTop(runY) - 96) / 2 - 14, double(elapsed(runY) + 75)};
}

std::string SceneText(std::string_view timeText, double pTop, double qTop) {
    const auto blank = [](char c) { return c == ' '; };
    while (!timeText.empty() && blank(timeText.front()))
        timeText.remove_prefix(1);
    while (!timeText.empty() && blank(timeText.back()))
        timeText.remove_suffix(1);
    const double p = MetresWalked(pTop);
    const double q = MetresWalked(qTop);
    const auto metres = [](double m) {
        std::string t = NumberToText(m);
        return t.front() == ' ' ? t.substr(1) : t; // no blank where a sign would be
    };
    std::string s(timeText);
    s += "分　Ｐさん ";
    s += metres(p);
    s += "メートル　Ｑさん ";
    s += metres(q);
    s += "メートル　差 ";
    s += metres(p > q ? p - q : q - p);
    s += "メートル";
    return s;
}

} // namespace sim
