/*
 * Turns colour numbers with red in the lowest byte into opaque QColors, the palette's entries
 * included.
 */
#include "colors.h"

namespace platform {

QColor vbColor(std::uint32_t bgr) {
    // The top byte is ignored: 0x00800000 gives blue 128.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor PaletteColor(int index) {
    static const std::uint32_t palette[16] = {
        0x00000000, 0x00800000, 0x00008000, 0x00808000, 0x00000080, 0x00800080, 0x00008080, 0x00C0C0C0,
        0x00808080, 0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x000000FF, 0x00FF00FF, 0x0000FFFF, 0x00FFFFFF,
    };
    // The mask keeps every index inside the table: 16 gives entry 0, -1 entry 15.
    return vbColor(palette[index & 15]);
}

} // namespace platform
