// Palette16: the standard 16-color palette of the module's pictures, as
// COLORREF values (red in the low byte, blue in the third).
#pragma once

#include <cstdint>

inline constexpr uint32_t kPalette16[16] = {
    0x000000,  // 0 black
    0x000080,  // 1 dark red
    0x008000,  // 2 dark green
    0x008080,  // 3 dark yellow
    0x800000,  // 4 dark blue
    0x800080,  // 5 dark magenta
    0x808000,  // 6 dark cyan
    0xC0C0C0,  // 7 light gray
    0x808080,  // 8 gray
    0x0000FF,  // 9 red
    0x00FF00,  // A green
    0x00FFFF,  // B yellow
    0xFF0000,  // C blue
    0xFF00FF,  // D magenta
    0xFFFF00,  // E cyan
    0xFFFFFF,  // F white
};
