// The design-time picture by its pixels, and the drawing members through the
// dispatch interface with their results and the XBM response they write.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/windowing/CDC.h"
#include "platform/windowing/CPixelSurface.h"
#include "tests/support/ZefaTestHost.h"
#include "tests/support/limited_child.h"

// Under AddressSanitizer an allocation that fails returns null, as it does
// without it, rather than end the process with a report.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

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
    EXPECT_EQ(bytes,
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 8\n#define xbitmap_height 8\n"
              "static char xbitmap_bits[] = {\n"
              "0x01,\n0x02,\n0x04,\n0x08,\n0x10,\n0x20,\n0x40,\n0x80\n"
              "};\n");
    // Writing leaves the picture: a second OutXBM writes the same bytes.
    StdoutCapture again;
    EXPECT_TRUE(control.CallBool("OutXBM"));
    EXPECT_EQ(again.Take(), bytes);
}

TEST(DrawingMembers, NamedArgumentsInAnyOrder) {
    ZefaControl control;
    EXPECT_TRUE(control.CallBool("InitXBM"));
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(control.CallNamed("SetCanvasSize", {"height", "width"}, {I2(2), I4(16)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    ASSERT_EQ(control.CallNamed("SetPen", {"y", "x"}, {I4(1), I4(9)}, &result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(control.CallNamed("MovePen", {"x", "y"}, {I4(0), I4(0)}, &result), S_OK);
    ASSERT_EQ(control.CallNamed("DrawTo", {"y", "x"}, {I4(0), I4(7)}, &result), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    StdoutCapture out;
    EXPECT_TRUE(control.CallBool("OutXBM"));
    EXPECT_EQ(out.Take(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 16\n#define xbitmap_height 2\n"
              "static char xbitmap_bits[] = {\n0xff, 0x00,\n0x00, 0x02\n};\n");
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

// The largest canvas a host can ask for, 2147483647 x 32767, in a process
// whose address space holds far less than one of its rows (268 MB): the
// members still answer, a row without storage keeps nothing, and OutXBM
// writes into the output file what there is, an empty list for each row.
TEST(DrawingMembers, CanvasBeyondMemory) {
    const std::string path = TestDirectory("CanvasBeyondMemory") + "/huge.xbm";
    ZefaControl control;
    const std::string findings = limited_child::InLimitedChild(200u << 20, [&] {
        std::string findings;
        const auto answer = [&](const char* name, std::vector<VARIANT> args) {
            VARIANT v;
            VariantInit(&v);
            HRESULT hr = control.Call(name, std::move(args), &v);
            LIMITED_CHILD_CHECK(hr == S_OK && v.vt == VT_BOOL);
            return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
        };
        control.Put("OutputFile", Text(path));
        control.Call("Init");
        LIMITED_CHILD_CHECK(answer("InitXBM", {}));
        LIMITED_CHILD_CHECK(answer("SetCanvasSize", {I4(INT32_MAX), I2(32767)}));
        LIMITED_CHILD_CHECK(answer("SetPen", {I4(5), I4(7)}));
        LIMITED_CHILD_CHECK(answer("DrawTo", {I4(5), I4(32766)}));
        LIMITED_CHILD_CHECK(answer("SetPen", {I4(INT32_MAX - 1), I4(0)}));
        LIMITED_CHILD_CHECK(!answer("SetPen", {I4(INT32_MAX), I4(0)}));
        LIMITED_CHILD_CHECK(!answer("DrawTo", {I4(0), I4(32767)}));
        LIMITED_CHILD_CHECK(answer("OutXBM", {}));
        control.Put("OutputFile", Null());  // closes the file
        return findings;
    });
    EXPECT_EQ(findings, "");
    std::string rows;
    for (int y = 0; y < 32766; ++y) rows += ",\n";
    EXPECT_EQ(ReadFile(path),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n"
              "#define xbitmap_width 2147483640\n#define xbitmap_height 32767\n"
              "static char xbitmap_bits[] = {\n" +
                  rows + "\n};\n");
}

}  // namespace
