// BitmapResource: the module's bitmaps as data: palette pictures of 16
// colors, one hexadecimal digit (the palette index) per pixel, rows top
// down.  Bitmap 1 is the toolbox picture hosts show for the control.
#pragma once

#include <cstdint>

inline constexpr int32_t IDB_ZEFA = 1;  // toolbox bitmap, 16 x 15

struct BitmapResource {
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t colors;           // palette entries (16)
    const uint32_t* palette;  // COLORREF: red in the low byte
    const char* const* rows;  // height rows of width hex digits
};

// The bitmap with that number, or null.
const BitmapResource* FindBitmapResource(int32_t id);
// The palette index of one pixel (0 outside the picture).
int32_t BitmapPixelIndex(const BitmapResource& bitmap, int32_t x, int32_t y);
// The 4-bit Windows bitmap file (BMP) of a picture, as hosts and editors read
// it: file header, info header, palette, rows bottom up padded to 4 bytes.
// Fills out with up to capacity bytes; returns the file's full size.
uint32_t WriteBitmapFile(const BitmapResource& bitmap, uint8_t* out, uint32_t capacity);
