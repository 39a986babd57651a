// The drawing record past its bound: replays between flattenings, as a lesson that goes on for hours
// replays at each change of scale and each Ctrl+Z, give the picture drawn live.
#include <QPainter>
#include <QTest>

#include "drawing.h"

namespace {

using platform::Drawing;
using platform::Segment;

void paint(QPainter& p, const Segment* s, std::size_t n) {
    for (; n > 0; --n, ++s) {
        p.setPen(QPen(QColor(s->color), s->width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(s->x1, s->y1), QPointF(s->x2, s->y2));
    }
}

// Strokes of 100 segments in a colour of their own, each segment a pixel of its own, so that every
// stroke ever drawn shows: one lost in a replay is seen.
constexpr int kWide = 1000;
struct Strokes {
    Drawing record{Qt::white, paint};
    QImage live{kWide, 1000, QImage::Format_RGB32};
    std::size_t drawn = 0;
    Strokes() { live.fill(Qt::white); }
    void draw(std::size_t segments) {
        QPainter p(&live);
        for (const std::size_t end = drawn + segments; drawn < end; ++drawn) {
            const std::size_t i = drawn;
            const float x = float(i % kWide), y = float(i / kWide) + 0.5f;
            const Segment s{x, y, x + 1, y, 0xFF000000u | QRgb((i / 100) * 2654435761u), 1};
            record.addSegment(s, live);
            paint(p, &s, 1);
            if (i % 100 == 99)
                record.endStroke();
        }
    }
};

} // namespace

class Record : public QObject {
    Q_OBJECT
private slots:
    // Flattened once and replayed, then drawn on in steps of a quarter of the bound, each past a
    // further flattening, and replayed after each: the picture kept for the steps out of reach of
    // undo must follow every flattening.
    void replaysBetweenFlattenings() {
        Strokes s;
        s.draw(Drawing::kMaxSegments + Drawing::kMaxSegments / 2);
        QImage replayed(s.live.size(), QImage::Format_RGB32);
        s.record.replay(replayed);
        QCOMPARE(replayed, s.live);
        for (int round = 1; round <= 4; ++round) {
            s.draw(Drawing::kMaxSegments / 4 + 100 * std::size_t(round));
            s.record.replay(replayed);
            QVERIFY2(replayed == s.live, qPrintable(QStringLiteral("after round %1").arg(round)));
        }
        // And Ctrl+Z, then a replay of what is left.
        QVERIFY(s.record.undo());
        s.record.replay(replayed);
        QVERIFY(replayed != s.live);
    }
};

QTEST_GUILESS_MAIN(Record)
#include "test_record.moc"
