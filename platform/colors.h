#pragma once
// The colours as the layout writes them, and the 16-colour palette of the pen.
#include <QColor>
#include <cstdint>

namespace platform {

// &H00BBGGRR& as the layout writes colours.
QColor vbColor(std::uint32_t bgr);
// The 16-colour palette, index 0..15.
QColor PaletteColor(int index);

} // namespace platform
