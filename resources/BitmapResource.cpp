// BitmapResource: the toolbox bitmap (a framed page with a red Z on the
// standard 16-color palette) and the bitmap file writer.
#include "resources/BitmapResource.h"

#include "base/HexDigits.h"

#include "resources/Palette16.h"

namespace {

// Holds the toolbox picture as text rows and turns such a picture into a 4-bit BMP file.
// WriteBitmapFile takes a descriptor, as FindBitmapResource returns it, and reads the rows pixel
// by pixel through BitmapPixelIndex. The descriptor's 16 x 15 must match these strings, since its
// rows pointer carries no length.
constexpr const char* kToolboxRows[] = {
    "7777777777777777", "7000000000000007", "70444444444F4F07", "7000000000000007", "70FFFFFFFFFFFF07",
    "70F9999999999F07", "70FFFFFFF99FFF07", "70FFFFFF99FFFF07", "70FFFFF99FFFFF07", "70FFFF99FFFFFF07",
    "70FFF99FFFFFFF07", "70F9999999999F07", "70FFFFFFFFFFFF07", "7000000000000007", "7777777777777777",
};

constexpr BitmapResource kBitmaps[] = {
    {IDB_ZEFA, 16, 15, 16, kPalette16, kToolboxRows},
};

int32_t HexValue(char c) {
    int value = base::HexDigitValue(c);
    return value < 0 ? 0 : value;
}

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    // Low half first, and low byte first within it, so 238 (0xEE) is stored as EE 00 00 00.
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

}  // namespace

const BitmapResource* FindBitmapResource(int32_t id) {
    for (const BitmapResource& b : kBitmaps)
        if (b.id == id) return &b;
    return nullptr;
}

int32_t BitmapPixelIndex(const BitmapResource& bitmap, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0;
    return HexValue(bitmap.rows[y][x]);
}

uint32_t WriteBitmapFile(const BitmapResource& bitmap, uint8_t* out, uint32_t capacity) {
    // Four bits per pixel, rounded up to whole 32-bit units: 16 pixels are 64 bits, (64 + 31) / 32
    // = 2 units, 8 bytes.
    const uint32_t rowBytes = ((static_cast<uint32_t>(bitmap.width) * 4 + 31) / 32) * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(bitmap.colors) * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    // For the toolbox bitmap the offset is 14 + 40 + 64 = 118, and the size 118 + 8 * 15 = 238.
    const uint32_t size = offset + rowBytes * static_cast<uint32_t>(bitmap.height);
    // Writing is all or nothing, so a call with a null out serves to learn the size.
    if (!out || capacity < size) return size;
    // The pixel loop ORs its nibbles in, and header fields not set below keep this zero.
    for (uint32_t i = 0; i < size; ++i) out[i] = 0;
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, size);
    Put32(out + 10, offset);
    uint8_t* info = out + 14;
    Put32(info, 40);
    Put32(info + 4, static_cast<uint32_t>(bitmap.width));
    Put32(info + 8, static_cast<uint32_t>(bitmap.height));  // positive: rows bottom up
    Put16(info + 12, 1);                                    // planes
    Put16(info + 14, 4);                                    // bits per pixel
    Put32(info + 20, rowBytes * static_cast<uint32_t>(bitmap.height));
    Put32(info + 32, static_cast<uint32_t>(bitmap.colors));
    uint8_t* pal = info + 40;
    for (int32_t i = 0; i < bitmap.colors; ++i) {
        uint32_t c = bitmap.palette[i];
        pal[i * 4 + 0] = static_cast<uint8_t>(c >> 16);  // blue
        pal[i * 4 + 1] = static_cast<uint8_t>(c >> 8);   // green
        pal[i * 4 + 2] = static_cast<uint8_t>(c);        // red
    }
    for (int32_t y = 0; y < bitmap.height; ++y) {
        // Picture row 0 lands last, at 118 + 8 * 14 = 230.
        uint8_t* row = out + offset + rowBytes * static_cast<uint32_t>(bitmap.height - 1 - y);
        for (int32_t x = 0; x < bitmap.width; ++x) {
            uint8_t v = static_cast<uint8_t>(BitmapPixelIndex(bitmap, x, y));
            // Even x takes the high nibble: a row starting "70F9" gives 0x70, 0xF9.
            row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(v << 4) : v;
        }
    }
    return size;
}
