// The design-time picture by its pixels, and the drawing members through the
// dispatch interface with their results and the XBM response they write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/windowing/CDC.h"
#include "platform/windowing/CPixelSurface.h"
#include "tests/control/ZefaTestHost.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kOutside = RGB(1, 2, 3);

// The picture's lines end on the right and bottom bounds, which lie just
// outside the drawing (a RECT's right and bottom are exclusive); the container
// clips the control to its bounds, so the far ends of the lines never show.
TEST(DesignPicture, WhiteCrossMiddleLinesAndLeftEdgeOnBlack) {
    ZefaControl control;
    IPixelView* view = nullptr;
    ASSERT_EQ(control.dispatch->QueryInterface(IID_IPixelView, reinterpret_cast<void**>(&view)), S_OK);
    CPixelSurface surface(30, 24, kOutside);
    const RECT bounds{2, 3, 23, 20};  // 21 x 17: midX = 12, midY = 11
    ASSERT_EQ(view->Draw(&surface, bounds), S_OK);
    view->Release();

    auto whiteRows = [&](int x) {
        std::vector<int> rows;
        for (int y = 3; y < 20; ++y)
            if (surface.Pixel(x, y) == kWhite) rows.push_back(y);
        return rows;
    };
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 30; ++x) {
            COLORREF c = surface.Pixel(x, y);
            bool inside = x >= 2 && x < 23 && y >= 3 && y < 20;
            if (!inside)
                EXPECT_EQ(c, kOutside) << x << "," << y;  // nothing outside the bounds
            else
                EXPECT_TRUE(c == kBlack || c == kWhite) << x << "," << y;
        }
    }
    // The straight lines, whole.
    for (int y = 3; y < 20; ++y) EXPECT_EQ(surface.Pixel(2, y), kWhite) << "left edge " << y;
    for (int x = 2; x < 23; ++x) EXPECT_EQ(surface.Pixel(x, 11), kWhite) << "middle row " << x;
    for (int y = 3; y < 20; ++y) EXPECT_EQ(surface.Pixel(12, y), kWhite) << "middle column " << y;
    // No frame but the left edge: the top row holds the left edge, the start
    // of the falling diagonal and the middle column; the last column holds the
    // middle row and the last drawn point of each diagonal.
    EXPECT_EQ(whiteRows(22), (std::vector<int>{4, 11, 19}));
    std::vector<int> top;
    for (int x = 2; x < 23; ++x)
        if (surface.Pixel(x, 3) == kWhite) top.push_back(x);
    EXPECT_EQ(top, (std::vector<int>{2, 12}));
    // Each diagonal has one pixel in every column, next to the exact line from
    // its corner to the opposite one.
    for (int x = 3; x < 23; ++x) {
        if (x == 12) continue;
        double falling = 3 + (x - 2) * 17.0 / 21, rising = 20 - (x - 2) * 17.0 / 21;
        bool onFalling = false, onRising = false;
        for (int y : whiteRows(x)) {
            onFalling = onFalling || std::abs(y - falling) <= 1;
            onRising = onRising || std::abs(y - rising) <= 1;
        }
        EXPECT_TRUE(onFalling && onRising) << "column " << x;
    }
    EXPECT_EQ(surface.Pixel(7, 17), kBlack);
    EXPECT_EQ(surface.Pixel(17, 5), kBlack);

    // The whole picture equals the five lines, in order, drawn on black with
    // the platform's own line drawing in a device context clipped to the bounds.
    CPixelSurface reference(30, 24, kOutside);
    CDC dc(&reference);
    dc.IntersectClipRect(bounds);
    dc.FillRect(bounds, GetStockBrush(BLACK_BRUSH));
    dc.SelectStockObject(WHITE_PEN);
    const int lines[5][4] = {{2, 3, 23, 20}, {2, 3, 2, 20}, {2, 11, 23, 11}, {2, 20, 23, 3}, {12, 3, 12, 20}};
    for (const auto& l : lines) {
        dc.MoveTo(l[0], l[1]);
        dc.LineTo(l[2], l[3]);
    }
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(surface.Pixel(x, y), reference.Pixel(x, y)) << x << "," << y;
}

TEST(DrawingMembers, BeforeInitXbmEveryMemberAnswersFalseAndWritesNothing) {
    ZefaControl control;
    StdoutCapture out;
    EXPECT_FALSE(control.CallBool("OutXBM"));
    EXPECT_FALSE(control.CallBool("SetCanvasSize", {I4(8), I2(8)}));
    EXPECT_FALSE(control.CallBool("SetPen", {I4(0), I4(0)}));
    EXPECT_FALSE(control.CallBool("DrawTo", {I4(1), I4(1)}));
    EXPECT_FALSE(control.CallBool("MovePen", {I4(0), I4(0)}));
    EXPECT_EQ(out.Take(), "");
}

TEST(DrawingMembers, DiagonalOnAnEightByEightCanvas) {
    ZefaControl control;
    StdoutCapture out;
    EXPECT_TRUE(control.CallBool("InitXBM"));
    EXPECT_TRUE(control.CallBool("SetCanvasSize", {I4(8), I2(8)}));
    EXPECT_TRUE(control.CallBool("SetPen", {I4(0), I4(0)}));
    EXPECT_TRUE(control.CallBool("DrawTo", {I4(7), I4(7)}));
    EXPECT_FALSE(control.CallBool("SetPen", {I4(8), I4(0)}));
    EXPECT_TRUE(control.CallBool("MovePen", {I4(8), I4(0)}));
    EXPECT_FALSE(control.CallBool("DrawTo", {I4(8), I4(0)}));
    EXPECT_EQ(out.Take(), "");  // drawing writes nothing
    StdoutCapture image;
    EXPECT_TRUE(control.CallBool("OutXBM"));
    std::string bytes = image.Take();
    std::string header = "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    std::string xbm = bytes.substr(header.size());
    const char* rows[] = {"0x01", "0x02", "0x04", "0x08", "0x10", "0x20", "0x40", "0x80"};
    std::size_t at = 0;
    for (const char* row : rows) {
        at = xbm.find(row, at);
        EXPECT_NE(at, std::string::npos) << row;
    }
    EXPECT_NE(xbm.find("8"), std::string::npos);
    // Writing leaves the picture: a second OutXBM writes the same bytes.
    StdoutCapture again;
    EXPECT_TRUE(control.CallBool("OutXBM"));
    EXPECT_EQ(again.Take(), bytes);
}

TEST(DrawingMembers, UnsizedAndBadlySizedCanvases) {
    ZefaControl control;
    EXPECT_TRUE(control.CallBool("InitXBM"));
    EXPECT_FALSE(control.CallBool("SetPen", {I4(0), I4(0)}));
    EXPECT_TRUE(control.CallBool("MovePen", {I4(0), I4(0)}));
    EXPECT_TRUE(control.CallBool("SetCanvasSize", {I4(10), I2(-1)}));
    EXPECT_FALSE(control.CallBool("SetPen", {I4(0), I4(0)}));
    // A second InitXBM discards the picture and starts unsized.
    EXPECT_TRUE(control.CallBool("SetCanvasSize", {I4(8), I2(1)}));
    EXPECT_TRUE(control.CallBool("SetPen", {I4(3), I4(0)}));
    StdoutCapture first;
    control.Do("OutXBM");
    std::string drawn = first.Take();
    EXPECT_NE(drawn.find("0x08"), std::string::npos);
    EXPECT_TRUE(control.CallBool("InitXBM"));
    EXPECT_FALSE(control.CallBool("SetPen", {I4(3), I4(0)}));
    StdoutCapture second;
    control.Do("OutXBM");
    std::string empty = second.Take();
    EXPECT_EQ(empty.find("0x08"), std::string::npos);
    EXPECT_NE(empty, drawn);
}

TEST(DrawingMembers, ImageFollowsTheOutputFile) {
    std::string dir = TestDirectory("ImageFollowsTheOutputFile");
    std::string path = dir + "/image.xbm";
    ZefaControl control;
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    StdoutCapture out;
    EXPECT_TRUE(control.CallBool("InitXBM"));
    EXPECT_TRUE(control.CallBool("SetCanvasSize", {I4(8), I2(2)}));
    EXPECT_TRUE(control.CallBool("SetPen", {I4(0), I4(1)}));
    EXPECT_TRUE(control.CallBool("OutXBM"));
    control.Set("OutputFile", Null());
    EXPECT_EQ(out.Take(), "");
    std::string file = ReadFile(path);
    EXPECT_EQ(file.substr(0, 16), "HTTP/1.0 200 OK\n");
    EXPECT_NE(file.find("image/x-xbitmap"), std::string::npos);
    EXPECT_NE(file.find("0x01"), std::string::npos);
}

TEST(DrawingMembers, DrawingMarksNothingModified) {
    ZefaControl control;
    control.TakeModified();
    StdoutCapture out;
    control.CallBool("InitXBM");
    control.CallBool("SetCanvasSize", {I4(4), I2(4)});
    control.CallBool("DrawTo", {I4(3), I4(3)});
    control.CallBool("OutXBM");
    out.Take();
    EXPECT_FALSE(control.TakeModified());
}

}  // namespace
