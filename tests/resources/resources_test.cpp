// The module's registration resources: toolbox bitmap, icon, version.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "resources/BitmapResource.h"
#include "resources/IconResource.h"
#include "resources/VersionResource.h"

namespace {

// Checks the built-in toolbox bitmap, icon and version data, and the bytes that WriteBitmapFile
// makes from the bitmap. Get32 and Get16 put little-endian fields together byte by byte, so the
// file test can read header fields at any offset whatever the alignment or byte order of the
// machine. That test compares the stored pixels with what BitmapPixelIndex gives for the same
// resource.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

TEST(Resources, ToolboxBitmapIsSixteenByFifteenInSixteenColors) {
    const BitmapResource* b = FindBitmapResource(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 16);
    EXPECT_EQ(b->height, 15);
    EXPECT_EQ(b->colors, 16);
    std::set<int32_t> used;
    for (int32_t y = 0; y < b->height; ++y) {
        // The length check is fatal because the inner loop indexes the row up to width - 1 and
        // must stay within the string.
        ASSERT_EQ(std::strlen(b->rows[y]), 16u) << "row " << y;
        for (int32_t x = 0; x < b->width; ++x) {
            char c = b->rows[y][x];
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << x << "," << y;
            used.insert(BitmapPixelIndex(*b, x, y));
        }
    }
    EXPECT_GT(used.size(), 2u) << "a picture, not a blank";
    EXPECT_EQ(FindBitmapResource(2), nullptr);
}

TEST(Resources, ToolboxBitmapFileIsAFourBitBitmap) {
    const BitmapResource& b = *FindBitmapResource(1);
    // With a null buffer of size 0 the call only reports the size needed: 14 + 40 + 64 + 120 = 238
    // bytes. The second call fills a buffer of exactly that size and must report the same number.
    uint32_t size = WriteBitmapFile(b, nullptr, 0);
    // Rows of 16 pixels at 4 bits are 8 bytes, already a multiple of 4.
    EXPECT_EQ(size, 14u + 40u + 64u + 8u * 15u);
    std::vector<uint8_t> file(size);
    ASSERT_EQ(WriteBitmapFile(b, file.data(), size), size);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Get32(&file[2]), size);
    // The pixels start at offset 118, after the two headers and 16 palette entries of 4 bytes
    // each.
    EXPECT_EQ(Get32(&file[10]), 14u + 40u + 64u);
    EXPECT_EQ(Get32(&file[14]), 40u);
    EXPECT_EQ(Get32(&file[18]), 16u);
    EXPECT_EQ(Get32(&file[22]), 15u);
    EXPECT_EQ(Get16(&file[28]), 4);
    EXPECT_EQ(Get32(&file[46]), 16u);
    // The top-left pixel is stored in the last row (rows go bottom up), high nibble.
    const uint8_t* lastRow = &file[14 + 40 + 64 + 8 * 14];
    // The last row starts at 118 + 8 * 14 = 230. Its first byte holds two pixels, with x = 1 in
    // the low nibble.
    EXPECT_EQ(lastRow[0] >> 4, BitmapPixelIndex(b, 0, 0));
    EXPECT_EQ(lastRow[0] & 15, BitmapPixelIndex(b, 1, 0));
    // Palette entries are blue, green, red, 0: entry 9 is pure red.
    EXPECT_EQ(file[54 + 9 * 4 + 2], 255);
    EXPECT_EQ(file[54 + 9 * 4 + 0], 0);
}

TEST(Resources, IconIsThirtyTwoSquareWithTransparency) {
    const IconResource* icon = FindIconResource(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->colors, 16);
    bool transparent = false;
    for (int32_t y = 0; y < 32; ++y) {
        ASSERT_EQ(std::strlen(icon->rows[y]), 32u);
        // A '.' stands for a transparent pixel in place of a colour digit; one in any row is
        // enough.
        transparent = transparent || std::strchr(icon->rows[y], '.') != nullptr;
    }
    EXPECT_TRUE(transparent);
}

TEST(Resources, VersionIsOnePointZeroPointZeroPointOneInUsEnglish) {
    const VersionResource& v = GetVersionResource();
    for (const uint16_t* version : {v.fileVersion, v.productVersion}) {
        EXPECT_EQ(version[0], 1);
        EXPECT_EQ(version[1], 0);
        EXPECT_EQ(version[2], 0);
        EXPECT_EQ(version[3], 1);
    }
    EXPECT_EQ(v.language, 0x0409);
    EXPECT_STREQ(FindVersionString("FileVersion"), "1.0.0.1");
    EXPECT_STREQ(FindVersionString("ProductVersion"), "1.0.0.1");
    EXPECT_EQ(FindVersionString("NoSuchEntry"), nullptr);
}
