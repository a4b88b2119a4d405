// ACanvas: sizing, pixels, the pen, lines and the image response.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/ACanvas.h"

namespace {

using Points = std::set<std::pair<int32_t, int32_t>>;

// Every set cell of the pixel store, the columns past the canvas included.
Points SetPixels(ACanvas& c) {
    // On a canvas 10 wide the scan covers x 0 to 15, so a stray bit in the padding makes a
    // comparison fail instead of going unnoticed. A store without rows gives an empty set.
    Points points;
    for (int32_t y = 0; y < c.bitmap.height; ++y) {
        for (int32_t x = 0; x < c.bitmap.width; ++x) {
            if (c.bitmap.Row(y)->Get(x) != 0) points.insert({x, y});
        }
    }
    return points;
}

std::pair<int32_t, int32_t> Pen(const ACanvas& c) { return {c.penX, c.penY}; }

TEST(ACanvas, NewCanvasHasNothingInside) {
    ACanvas c;
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 0);
    // The canvas has its own width and height, which hide the base class's fields of the same
    // name, so the base ones need the qualified name. They start differently: 0 for the canvas, -1
    // for the writer, which takes a size when it writes.
    EXPECT_EQ(c.AXBitmap::width, -1);
    EXPECT_EQ(c.AXBitmap::height, -1);
    EXPECT_EQ(Pen(c), std::pair(0, 0));
    EXPECT_EQ(c.out, nullptr);  // standard output, through C stdio
    // With a size of 0 by 0 even the origin is outside, so drawing answers 0. MoveTo answers 1
    // whether or not it moves the pen, so its result says nothing about bounds.
    EXPECT_EQ(c.SetPixel(0, 0, 1), 0);
    EXPECT_EQ(c.LineTo(0, 0, 1), 0);
    EXPECT_EQ(c.MoveTo(0, 0), 1);
    EXPECT_EQ(c.bitmap.height, 0);
}

TEST(ACanvas, BoundsAreTheCanvasSizeNotThePixelStore) {
    ACanvas c;
    EXPECT_EQ(c.SetSize(10, 3), 1);
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(c.height, 3);
    // Store rows are whole bytes, so 10 columns take 16 bits. The height is not rounded.
    EXPECT_EQ(c.bitmap.width, 16);
    EXPECT_EQ(c.bitmap.height, 3);
    EXPECT_EQ(c.SetPixel(9, 2, 1), 1);
    EXPECT_EQ(Pen(c), std::pair(9, 2));
    // Column 12 exists in the store but not on the canvas, so this fails if the bounds check uses
    // the store's width. Columns 10 and -1 and row 3 are the nearest points outside.
    EXPECT_EQ(c.SetPixel(12, 0, 1), 0);
    EXPECT_EQ(c.SetPixel(10, 0, 1), 0);
    EXPECT_EQ(c.SetPixel(-1, 0, 1), 0);
    EXPECT_EQ(c.SetPixel(0, 3, 1), 0);
    // A refused SetPixel must leave the pen at the last accepted point, because the next LineTo
    // starts there.
    EXPECT_EQ(Pen(c), std::pair(9, 2));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(SetPixels(c), (Points{{9, 2}}));
    EXPECT_EQ(c.SetPixel(9, 2, 0), 1);  // value 0 clears
    EXPECT_EQ(SetPixels(c), Points{});
}

TEST(ACanvas, SizingBelowOneKeepsTheStoreClearsItAndLeavesNothingInside) {
    ACanvas c;
    c.SetSize(10, 3);
    c.LineTo(9, 2, 1);
    c.SetPixel(4, 0, 1);
    // A width below 1 is recorded but does not resize the store, which stays 16 by 3 with its bits
    // cleared. The canvas height of 5 then exceeds the store's 3 rows, and the width of 0 is what
    // puts each point outside.
    EXPECT_EQ(c.SetSize(0, 5), 1);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 5);
    EXPECT_EQ(c.bitmap.width, 16);
    EXPECT_EQ(c.bitmap.height, 3);
    EXPECT_EQ(SetPixels(c), Points{});
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {9, 2}}) {
        EXPECT_EQ(c.SetPixel(x, y, 1), 0);
        EXPECT_EQ(c.LineTo(x, y, 1), 0);
        EXPECT_EQ(c.MoveTo(x, y), 1);
    }
    // The pen still stands where SetPixel(4, 0) left it before the sizing. Neither the sizing nor
    // the refused calls moved it.
    EXPECT_EQ(Pen(c), std::pair(4, 0));
    // One side below 1 is enough: the width of 10 is valid here, yet the height of -1 leaves no
    // row to draw in.
    EXPECT_EQ(c.SetSize(10, -1), 1);
    EXPECT_EQ(c.SetPixel(0, 0, 1), 0);
}

TEST(ACanvas, ResizingClearsThePixelsAndKeepsThePen) {
    ACanvas c;
    c.SetSize(20, 20);
    c.SetPixel(2, 2, 1);
    c.MoveTo(17, 12);
    EXPECT_EQ(c.SetSize(5, 5), 1);
    EXPECT_EQ(SetPixels(c), Points{});
    // The pen is not clamped to the new size, so it can lie outside the canvas, here at (17, 12)
    // on 5 by 5. LineTo has to cope with such a start.
    EXPECT_EQ(Pen(c), std::pair(17, 12));
    EXPECT_EQ(c.bitmap.width, 8);
    EXPECT_EQ(c.bitmap.height, 5);
}

TEST(ACanvas, MoveToIgnoresPointsOutside) {
    ACanvas c;
    c.SetSize(10, 10);
    EXPECT_EQ(c.MoveTo(3, 4), 1);
    EXPECT_EQ(Pen(c), std::pair(3, 4));
    EXPECT_EQ(c.MoveTo(50, 50), 1);
    EXPECT_EQ(c.MoveTo(-1, 2), 1);
    EXPECT_EQ(Pen(c), std::pair(3, 4));
    EXPECT_EQ(SetPixels(c), Points{});
}

TEST(ACanvas, LinesStepTheMinorCoordinateLate) {
    struct Case {
        int32_t x1, y1;
        Points points;
    };
    // The minor coordinate is the exact line's value rounded down, not to nearest. For (10, 3), y
    // is 3x/10: 0.9 at x = 3 stays 0, 1.2 at x = 4 gives 1, and 3 is reached at x = 10 itself.
    // Rounding to nearest would already step at x = 2.
    const Case cases[] = {
        {10, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}}},
        {3, 10, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 7}, {2, 8}, {2, 9}, {3, 10}}},
        {10, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 1}}},
        {5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {0, 0, {{0, 0}}},
        {4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const Case& c : cases) {
        // A new canvas for each case puts the pen back at (0, 0), where the expected lines start,
        // and drops the previous line's pixels.
        ACanvas canvas;
        canvas.SetSize(20, 20);
        EXPECT_EQ(canvas.LineTo(c.x1, c.y1, 0), 1);  // value is not used
        EXPECT_EQ(SetPixels(canvas), c.points) << c.x1 << "," << c.y1;
        EXPECT_EQ(Pen(canvas), std::pair(c.x1, c.y1));
    }
}

TEST(ACanvas, LinesRunTheSameWayInEveryOctant) {
    // The line from a start point is the mirror image of the one from the
    // origin: the same late steps, counted from the start.
    const std::vector<std::pair<int32_t, int32_t>> shallow = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1},
                                                              {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}};
    // Two signs and the choice of long axis give the eight octants. With sx = -1, sy = 1 and
    // steep, the shallow point (4, 1) becomes (1, 4) and lands on (14, 19), and the line ends at
    // (12, 25).
    for (int32_t sx : {1, -1}) {
        for (int32_t sy : {1, -1}) {
            for (bool steep : {false, true}) {
                ACanvas c;
                // From (15, 15) the lines reach 10 pixels at most, so coordinates stay within 5 to
                // 25 and no point is lost to the bounds.
                c.SetSize(30, 30);
                c.MoveTo(15, 15);
                Points expected;
                for (auto [u, v] : shallow) {
                    // The bindings are copies of the list's element, so swapping them leaves the
                    // shared table intact for the next octant.
                    if (steep) std::swap(u, v);
                    expected.insert({15 + sx * u, 15 + sy * v});
                }
                const int32_t x1 = 15 + sx * (steep ? 3 : 10);
                const int32_t y1 = 15 + sy * (steep ? 10 : 3);
                EXPECT_EQ(c.LineTo(x1, y1, 1), 1);
                EXPECT_EQ(SetPixels(c), expected) << sx << " " << sy << " " << steep;
                EXPECT_EQ(Pen(c), std::pair(x1, y1));
            }
        }
    }
}

TEST(ACanvas, LineFromAPenOutsideSkipsThePointsOutside) {
    ACanvas c;
    c.SetSize(20, 20);
    // The pen has to be placed while the canvas is still 20 wide, since MoveTo ignores a point
    // outside the smaller one. The sizing that follows also clears this pixel.
    c.SetPixel(15, 0, 1);
    c.SetSize(10, 10);
    EXPECT_EQ(Pen(c), std::pair(15, 0));
    EXPECT_EQ(c.LineTo(5, 0, 1), 1);
    // The line runs from x = 15 down to 5. Columns 10 to 15 exist in the 16-wide store, so their
    // absence shows that each point is checked against the canvas size.
    EXPECT_EQ(SetPixels(c), (Points{{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}));
    EXPECT_EQ(Pen(c), std::pair(5, 0));
}

TEST(ACanvas, LineToAnEndOutsideDrawsNothing) {
    ACanvas c;
    c.SetSize(10, 10);
    c.MoveTo(2, 2);
    // The end point is checked before anything is drawn: the part of the line inside the canvas is
    // not drawn either, and the pen stays put.
    EXPECT_EQ(c.LineTo(10, 10, 1), 0);
    EXPECT_EQ(c.LineTo(-1, 2, 1), 0);
    EXPECT_EQ(SetPixels(c), Points{});
    EXPECT_EQ(Pen(c), std::pair(2, 2));
}

TEST(ACanvas, ResponseIsTheHeaderAndTheImageOnTheEnginesStream) {
    ACGI engine;
    std::ostringstream response;
    engine.out = &response;
    ACanvas c;
    c.SetSize(8, 8);
    c.SetPixel(0, 0, 1);
    // The diagonal sets pixel y in row y, so the one byte of each row doubles from 0x01 to 0x80.
    c.LineTo(7, 7, 1);
    EXPECT_EQ(c.WriteXbmResponse(&engine), 1);
    EXPECT_EQ(c.out, &response);
    const std::string expected =
        "HTTP/1.0 200 OK\n"
        "MIME-version: 1.0\n"
        "Content-Type: image/x-xbitmap\n"
        "\n"
        "#define xbitmap_width 8\n"
        "#define xbitmap_height 8\n"
        "static char xbitmap_bits[] = {\n"
        "0x01,\n0x02,\n0x04,\n0x08,\n0x10,\n0x20,\n0x40,\n0x80\n"
        "};\n";
    EXPECT_EQ(response.str(), expected);
    // Writing leaves the picture as it was: it can be written again.
    EXPECT_EQ(c.WriteXbmResponse(&engine), 1);
    EXPECT_EQ(response.str(), expected + expected);
}

TEST(ACanvas, TheDeclaredWidthIsTheStoresWhileTheCanvasKeepsItsOwn) {
    ACGI engine;
    std::ostringstream response;
    engine.out = &response;
    ACanvas c;
    c.SetSize(10, 2);
    // Pixel 9 is bit 1 of the row's second byte, hence 0x02 in the last literal.
    c.SetPixel(9, 1, 1);
    c.WriteXbmResponse(&engine);
    EXPECT_EQ(response.str(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 16\n#define xbitmap_height 2\n"
              "static char xbitmap_bits[] = {\n0x00, 0x00,\n0x00, 0x02\n};\n");
    // Writing stores the rounded width in the base class's field. The canvas's own width stays 10,
    // so column 12 is still refused afterwards.
    EXPECT_EQ(c.AXBitmap::width, 16);
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(c.SetPixel(12, 0, 1), 0);
}

TEST(ACanvas, AnImageWrittenAfterResizingDeclaresTheNewSize) {
    // The declared size always matches the rows written, so every image a
    // canvas writes can be decoded.
    ACGI engine;
    std::ostringstream response;
    engine.out = &response;
    ACanvas c;
    c.SetSize(8, 2);
    c.WriteXbmResponse(&engine);
    // The first write left 8 by 2 in the base class's fields, and the next one must replace it. A
    // plain AXBitmap would go on declaring its first size. Here 20 columns round up to 24, and
    // pixel 19 is bit 3 of the third byte, 0x08.
    c.SetSize(20, 1);
    c.SetPixel(19, 0, 1);
    // Emptying the stream leaves the second response alone to compare.
    response.str("");
    c.WriteXbmResponse(&engine);
    EXPECT_EQ(response.str(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 24\n#define xbitmap_height 1\n"
              "static char xbitmap_bits[] = {\n0x00, 0x00, 0x08\n};\n");
}

TEST(ACanvas, ResponseOfANeverSizedCanvasIsAnEmptyImage) {
    ACGI engine;
    std::ostringstream response;
    engine.out = &response;
    ACanvas c;
    c.WriteXbmResponse(&engine);
    EXPECT_EQ(response.str(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 0\n#define xbitmap_height 0\n"
              "static char xbitmap_bits[] = {\n};\n");
}

TEST(ACanvas, ResponseWithoutAnEngineStaysOnTheCanvasStream) {
    ACanvas c;
    std::ostringstream own;
    // A null engine leaves the canvas's own stream in place, so it must be set before writing;
    // header and image both go there.
    c.out = &own;
    c.SetSize(8, 1);
    c.SetPixel(3, 0, 1);
    c.WriteXbmResponse(nullptr);
    EXPECT_EQ(own.str(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 8\n#define xbitmap_height 1\n"
              "static char xbitmap_bits[] = {\n0x08\n};\n");
}

TEST(ACanvas, FollowsTheEngineWhenItsOutputMoves) {
    ACGI engine;
    std::ostringstream first, second;
    ACanvas c;
    c.SetSize(8, 1);
    engine.out = &first;
    c.WriteXbmResponse(&engine);
    // The stream is taken from the engine at each write, not remembered from the first. The pixel
    // set between the writes tells the two responses apart.
    engine.out = &second;
    c.SetPixel(0, 0, 1);
    c.WriteXbmResponse(&engine);
    EXPECT_EQ(first.str().find("0x01"), std::string::npos);
    EXPECT_NE(second.str().find("\n0x01\n};\n"), std::string::npos);
}

}  // namespace
