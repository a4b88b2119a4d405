// AXBitmap: the X bitmap text of a bit matrix, byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "graphics/AXBitmap.h"

namespace {

// Keeps a matrix, a writer and the stream it writes to together. The writer holds the address of
// text, so an Image must stay where it was built.
struct Image {
    ABitMatrix bits;
    AXBitmap writer;
    std::ostringstream text;

    Image(int32_t w, int32_t h) {
        writer.out = &text;
        // Image(0, 0) skips the sizing, leaving a matrix without rows. Otherwise the cells are
        // assigned 0, so the expected bytes depend on nothing but the cells a test sets.
        if (w > 0 || h > 0) {
            bits.Resize(w, h);
            bits.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
        }
    }
    std::string Write() {
        // Each call returns one image, not the text gathered so far. Replacing the string does not
        // reset the stream's formatting flags, which the std::hex check relies on.
        text.str("");
        writer.WriteXBM(&bits);
        return text.str();
    }
};

TEST(AXBitmap, StartsWithoutSizeOrHotSpotOnStandardOutput) {
    AXBitmap x;
    EXPECT_EQ(x.width, -1);
    EXPECT_EQ(x.height, -1);
    EXPECT_EQ(x.hotX, -1);
    EXPECT_EQ(x.hotY, -1);
    EXPECT_EQ(x.out, nullptr);  // standard output, through C stdio
}

TEST(AXBitmap, WritesTheSixteenByTwoExample) {
    Image image(16, 2);
    image.bits.SetCell(0, 0, 1, AArray::kAssign);
    // Column 9 is bit 1 of the second byte in row 1, giving 0x02.
    image.bits.SetCell(9, 1, 1, AArray::kAssign);
    EXPECT_EQ(image.Write(),
              "#define xbitmap_width 16\n"
              "#define xbitmap_height 2\n"
              "static char xbitmap_bits[] = {\n"
              "0x01, 0x00,\n"
              "0x00, 0x02\n"
              "};\n");
}

TEST(AXBitmap, DeclaresTheMatrixWidthRoundedToWholeBytes) {
    Image image(10, 3);
    EXPECT_EQ(image.Write(),
              "#define xbitmap_width 16\n"
              "#define xbitmap_height 3\n"
              "static char xbitmap_bits[] = {\n"
              "0x00, 0x00,\n"
              "0x00, 0x00,\n"
              "0x00, 0x00\n"
              "};\n");
    // The writer keeps the size it declared, already rounded, and uses it again on its next write.
    EXPECT_EQ(image.writer.width, 16);
    EXPECT_EQ(image.writer.height, 3);
}

TEST(AXBitmap, MatrixWithoutRowsIsAnEmptyImage) {
    Image image(0, 0);
    EXPECT_EQ(image.Write(),
              "#define xbitmap_width 0\n"
              "#define xbitmap_height 0\n"
              "static char xbitmap_bits[] = {\n"
              "};\n");
}

TEST(AXBitmap, HotSpotLinesOnlyWhenBothCoordinatesAreSet) {
    struct Case {
        int32_t hotX, hotY;
        std::string defines;
    };
    // A coordinate of 0 is a real position and -1 means unset, so the writer must not treat 0 as
    // missing. With one coordinate unset, neither line appears.
    const Case cases[] = {
        {3, 4, "#define xbitmap_hot_x 3\n#define xbitmap_hot_y 4\n"},
        {0, 0, "#define xbitmap_hot_x 0\n#define xbitmap_hot_y 0\n"},
        {3, -1, ""},
        {-1, 4, ""},
    };
    for (const Case& c : cases) {
        Image image(8, 1);
        image.writer.hotX = c.hotX;
        image.writer.hotY = c.hotY;
        EXPECT_EQ(image.Write(), "#define xbitmap_width 8\n#define xbitmap_height 1\n" + c.defines +
                                     "static char xbitmap_bits[] = {\n0x00\n};\n")
            << c.hotX << "," << c.hotY;
    }
}

TEST(AXBitmap, LeftmostPixelOfEachByteIsItsLowestBit) {
    Image image(16, 1);
    // Columns 7 and 8 lie either side of a byte boundary: 7 is the top bit of the first byte,
    // 0x80, and 8 the lowest bit of the second, 0x01.
    image.bits.SetCell(7, 0, 1, AArray::kAssign);
    image.bits.SetCell(8, 0, 1, AArray::kAssign);
    EXPECT_NE(image.Write().find("\n0x80, 0x01\n"), std::string::npos);
}

TEST(AXBitmap, SeventyTwoPixelRowsBreakAfterTheEighthLiteral) {
    Image image(72, 2);
    image.bits.SetCell(0, 0, 1, AArray::kAssign);
    // A row of 72 pixels takes 9 bytes, so the ninth goes on a line of its own, and the count of
    // eight starts again with the next row. Column 71 is bit 7 of that ninth byte, 0x80.
    image.bits.SetCell(71, 1, 1, AArray::kAssign);
    EXPECT_EQ(image.Write(),
              "#define xbitmap_width 72\n"
              "#define xbitmap_height 2\n"
              "static char xbitmap_bits[] = {\n"
              "0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
              "0x00,\n"
              "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
              "0x80\n"
              "};\n");
}

TEST(AXBitmap, WritingTwiceGivesTheSameTextInDecimal) {
    Image image(24, 12);
    image.bits.SetCell(5, 11, 1, AArray::kAssign);
    const std::string first = image.Write();
    EXPECT_NE(first.find("#define xbitmap_width 24\n#define xbitmap_height 12\n"), std::string::npos);
    // The flag stays set on the stream, so numbers inserted with its formatting would turn 24 into
    // 18 and 12 into c.
    image.text << std::hex;  // a caller's formatting does not reach the numbers
    EXPECT_EQ(image.Write(), first);
}

TEST(AXBitmap, KeepsTheSizeItFirstTookFromTheMatrix) {
    Image image(8, 2);
    image.Write();
    // The first write stored 8 by 2 in the writer. The second declares that size again, while the
    // data follow the matrix as it is now: one row of two bytes.
    image.bits.Resize(16, 1);
    image.bits.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    EXPECT_EQ(image.Write(),
              "#define xbitmap_width 8\n#define xbitmap_height 2\n"
              "static char xbitmap_bits[] = {\n0x00, 0x00\n};\n");
}

TEST(AXBitmap, NullMatrixWritesNothing) {
    AXBitmap x;
    std::ostringstream text;
    x.out = &text;
    // A null matrix gives no text at all, unlike a matrix without rows, which still gets its size
    // lines and an empty array.
    x.WriteXBM(nullptr);
    EXPECT_EQ(text.str(), "");
}

}  // namespace
