#pragma once
// A container's persistent drawing surface, kept at the device pixel ratio, with the record of what
// made it: strokes and wipes are painted on the surface at once, and the surface is painted again
// from the record at a new size or scale, and when a step is taken back or brought back.
#include <QColor>
#include <QImage>

#include "drawing.h"

class QWidget;

namespace platform {

class Canvas {
public:
    // The surface covers `owner` at its device pixel ratio.
    Canvas(const QWidget* owner, QColor back);

    // Made on first use: a container nothing is drawn on (the window) shows its back colour only.
    bool made() const { return !m_surface.isNull(); }
    // At the owner's size and ratio now, painted again from the record if either changed.
    const QImage& surface() const;
    // The surface if it was ever made, at the owner's size and ratio; else null.
    const QImage* madeSurface() const;

    void clear();
    void drawSegment(const Segment& s);
    // False if there is nothing to take back, or to bring back.
    bool undo();
    bool redo();
    void endStroke() { m_drawing.endStroke(); }
    const Drawing& drawing() const { return m_drawing; }

private:
    void replay();

    const QWidget* m_owner;
    QColor m_back;
    mutable QImage m_surface;
    Drawing m_drawing;
};

} // namespace platform
