#pragma once
// The colours as the layout writes them, and the 16-colour palette of the pen.
#include <QColor>
#include <cstdint>

namespace platform {

// &H00BBGGRR& as the layout writes colours.
QColor vbColor(std::uint32_t bgr);
// The 16-colour palette, index 0..15.
QColor PaletteColor(int index);

// The classic 3-D edges' greys, from the lit side to the shaded one, and a disabled caption's grey.
inline const QColor kEdgeHighlight{255, 255, 255};
inline const QColor kEdgeLight{227, 227, 227};
inline const QColor kEdgeShadow{160, 160, 160};
inline const QColor kEdgeDarkShadow{105, 105, 105};
inline const QColor kEdgeFrame{0, 0, 0};
inline const QColor kGrayText{128, 128, 128};
// A text box's inset border: kEdgeShadow above and on the left, made 150 % lighter below and on the right.
inline const QColor kFieldLight{240, 240, 240};

} // namespace platform
