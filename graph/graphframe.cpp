#include "graphframe.h"

#include <QString>

#include "numtext.h"

namespace graph {

void BuildGraphFrame(const GraphFrameControls& c, std::int16_t& runY) {
    c.Line7(0).X1 = 69;
    c.Line7(0).Y1 = 504;
    c.Line7(0).X2 = 720;
    c.Line7(0).Y2 = 504;
    for (runY = 1; runY <= 9; ++runY) {
        // The loop sets only Y on the copies, so the axis needs its X1 and X2 before they are
        // made.
        c.Line7.CreateElement(runY);
        c.Line7(runY).Y1 = 504 - 50 * runY;
        c.Line7(runY).Y2 = 504 - 50 * runY;
        c.Line7(runY).Visible = true;
    }
    // After the loop, so that only the axis is wide and the copies keep the design width.
    c.Line7(0).BorderWidth = 4;

    c.Line8(0).X1 = 70;
    c.Line8(0).Y1 = 504;
    c.Line8(0).X2 = 70;
    c.Line8(0).Y2 = 53;
    for (runY = 1; runY <= 13; ++runY) {
        c.Line8.CreateElement(runY);
        c.Line8(runY).X1 = 70 + 50 * runY;
        c.Line8(runY).X2 = 70 + 50 * runY;
        c.Line8(runY).Visible = true;
    }
    c.Line8(0).BorderWidth = 4;

    c.Label13.Left = 155;
    c.Label13.Top = 510;
    c.Label13.Caption = QStringLiteral("10        20        30        40        50        60");
    c.Label14.Left = 687;
    c.Label14.Top = 512;
    c.Label14.Caption = QStringLiteral("(分)");
    c.Label15.Left = 35;
    c.Label15.Top = 510;
    c.Label15.Caption = QStringLiteral("Ｏ");
    for (runY = 1; runY <= 4; ++runY) {
        c.Label16(runY - 1).Left = runY == 1 ? 10 : 0;
        // Every second grid line gets a label 13 units higher: runY 2 puts 1600 at 291, beside the
        // line at 304.
        c.Label16(runY - 1).Top = 491 - 100 * runY;
        c.Label16(runY - 1).Caption = QString::fromStdString(sim::NumberToText(800 * runY));
    }
    c.Label17.Left = 30;
    c.Label17.Top = 50;
    c.Label17.Caption = QStringLiteral("(m)");
}

} // namespace graph
