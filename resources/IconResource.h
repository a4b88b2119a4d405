// IconResource: the module's icon as data, shown in the About box: a 32 x 32
// picture of 16 colors with a transparency mask.  Rows top down; each pixel
// is its palette index as a hexadecimal digit, or '.' where the icon is
// transparent.
#pragma once

#include <cstdint>

struct IconResource {
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t colors;
    const uint32_t* palette;  // COLORREF: red in the low byte
    const char* const* rows;
};

// The icon with that number (IDI_ABOUTDLL is 1), or null.
const IconResource* FindIconResource(int32_t id);
