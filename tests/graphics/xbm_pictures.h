// The pictures that the XBM reader tests draw, each as the drawing calls a
// host makes and the pixels those calls must leave set.  The calls are the
// drawing members' own (SetCanvasSize, SetPen, MovePen, DrawTo), so the same
// list can be drawn on a canvas directly or written as a host script.
//
// The expected pixels are worked out from geometry and from the line rule's
// worked examples (the eleven-pixel lines), never from the canvas itself.
#pragma once

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/ACanvas.h"

namespace xbm_pictures {

using Points = std::set<std::pair<int32_t, int32_t>>;

struct Call {
    enum Kind { kSize, kPen, kMove, kDraw } kind;
    int32_t a, b;
};

struct Picture {
    std::string name;
    std::vector<Call> calls;
    int32_t declaredWidth, declaredHeight;  // the image's size as written
    Points set;                             // every foreground pixel
};

// The canvas calls behind the members.
inline void Draw(ACanvas& canvas, const Picture& picture) {
    for (const Call& call : picture.calls) {
        switch (call.kind) {
            case Call::kSize: canvas.SetSize(call.a, call.b); break;
            case Call::kPen: canvas.SetPixel(call.a, call.b, 1); break;
            case Call::kMove: canvas.MoveTo(call.a, call.b); break;
            case Call::kDraw: canvas.LineTo(call.a, call.b, 1); break;
        }
    }
}

// The picture as a host script that writes the image response.
inline std::string Script(const Picture& picture) {
    static const char* const names[] = {"SetCanvasSize", "SetPen", "MovePen", "DrawTo"};
    std::string script = "InitXBM\n";
    for (const Call& call : picture.calls) {
        script += names[call.kind];
        script += " " + std::to_string(call.a) + ", " + std::to_string(call.b) + "\n";
    }
    return script + "OutXBM\n";
}

// The X bitmap text of the picture drawn on a canvas directly.
inline std::string ImageText(const Picture& picture) {
    ACanvas canvas;
    std::ostringstream text;
    canvas.out = &text;
    Draw(canvas, picture);
    canvas.WriteXBM(&canvas.bitmap);
    return text.str();
}

// The result lines that the script host writes for Script(picture): every
// call answers True but a pixel or a line end outside the canvas as last
// sized.
inline std::string Results(const Picture& picture) {
    static const char* const names[] = {"SetCanvasSize", "SetPen", "MovePen", "DrawTo"};
    std::string results = "InitXBM = True\n";
    int32_t width = 0, height = 0;
    for (const Call& call : picture.calls) {
        bool ok = true;
        if (call.kind == Call::kSize) {
            width = call.a;
            height = call.b;
        } else if (call.kind != Call::kMove) {
            ok = call.a >= 0 && call.a < width && call.b >= 0 && call.b < height;
        }
        results += std::string(names[call.kind]) + (ok ? " = True\n" : " = False\n");
    }
    return results + "OutXBM = True\n";
}

// The image as rows of '1' (foreground) and '0', at its declared size.
inline std::vector<std::string> ExpectedRows(const Picture& picture) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < picture.declaredHeight; ++y) {
        std::string row;
        for (int32_t x = 0; x < picture.declaredWidth; ++x) row += picture.set.count({x, y}) != 0 ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// The line rule's worked example from (0, 0) to (10, 3); the steep line to
// (3, 10) is its mirror across the diagonal, and a line in any other octant
// is its mirror across the axes.
inline std::vector<std::pair<int32_t, int32_t>> ShallowSteps() {
    return {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}};
}

inline std::vector<Picture> Pictures() {
    std::vector<Picture> pictures;

    {  // A star: from the centre ten pixels in each of the eight compass directions.
        Picture p{"star", {{Call::kSize, 32, 32}}, 32, 32, {}};
        for (int32_t dx = -1; dx <= 1; ++dx) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                p.calls.push_back({Call::kMove, 15, 15});
                p.calls.push_back({Call::kDraw, 15 + 10 * dx, 15 + 10 * dy});
                for (int32_t k = 0; k <= 10; ++k) p.set.insert({15 + k * dx, 15 + k * dy});
            }
        }
        pictures.push_back(p);
    }
    {  // One shallow and one steep line into each quadrant.
        Picture p{"octants", {{Call::kSize, 41, 41}}, 48, 41, {}};
        for (int32_t sx : {1, -1}) {
            for (int32_t sy : {1, -1}) {
                for (bool steep : {false, true}) {
                    p.calls.push_back({Call::kMove, 20, 20});
                    p.calls.push_back({Call::kDraw, 20 + sx * (steep ? 3 : 10), 20 + sy * (steep ? 10 : 3)});
                    for (auto [u, v] : ShallowSteps()) {
                        if (steep) std::swap(u, v);
                        p.set.insert({20 + sx * u, 20 + sy * v});
                    }
                }
            }
        }
        pictures.push_back(p);
    }
    {  // Single pixels: the corners, both sides of a byte boundary, and
        // attempts outside, which set nothing.
        Picture p{"pixels", {{Call::kSize, 16, 5}}, 16, 5, {}};
        for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{
                 {0, 0}, {15, 0}, {0, 4}, {15, 4}, {7, 2}, {8, 2}, {16, 0}, {-1, 3}, {3, 5}}) {
            p.calls.push_back({Call::kPen, x, y});
            if (x >= 0 && x < 16 && y >= 0 && y < 5) p.set.insert({x, y});
        }
        pictures.push_back(p);
    }
    {  // A canvas 10 wide is written 16 wide; nothing reaches columns 10 to 15.
        Picture p{"narrow",
                  {{Call::kSize, 10, 3},
                   {Call::kPen, 9, 2},
                   {Call::kPen, 0, 0},
                   {Call::kMove, 0, 1},
                   {Call::kDraw, 9, 1},
                   {Call::kPen, 12, 0},
                   {Call::kDraw, 15, 2}},
                  16,
                  3,
                  {{9, 2}, {0, 0}}};
        for (int32_t x = 0; x <= 9; ++x) p.set.insert({x, 1});
        pictures.push_back(p);
    }
    {  // 72 wide: nine bytes a row, the last one on a line of its own.
        Picture p{"wide72",
                  {{Call::kSize, 72, 4},
                   {Call::kMove, 0, 0},
                   {Call::kDraw, 71, 0},
                   {Call::kPen, 64, 1},
                   {Call::kPen, 71, 3},
                   {Call::kMove, 60, 0},
                   {Call::kDraw, 63, 3}},
                  72,
                  4,
                  {{64, 1}, {71, 3}}};
        for (int32_t x = 0; x <= 71; ++x) p.set.insert({x, 0});
        for (int32_t k = 0; k <= 3; ++k) p.set.insert({60 + k, k});
        pictures.push_back(p);
    }
    {  // A frame and its diagonal on a larger image.
        Picture p{"frame",
                  {{Call::kSize, 200, 100},
                   {Call::kMove, 0, 0},
                   {Call::kDraw, 199, 0},
                   {Call::kDraw, 199, 99},
                   {Call::kDraw, 0, 99},
                   {Call::kDraw, 0, 0},
                   {Call::kDraw, 99, 99}},
                  200,
                  100,
                  {}};
        for (int32_t x = 0; x < 200; ++x) {
            p.set.insert({x, 0});
            p.set.insert({x, 99});
        }
        for (int32_t y = 0; y < 100; ++y) {
            p.set.insert({0, y});
            p.set.insert({199, y});
            p.set.insert({y, y});
        }
        pictures.push_back(p);
    }
    {  // The eight-by-eight diagonal.
        Picture p{"diagonal", {{Call::kSize, 8, 8}, {Call::kPen, 0, 0}, {Call::kDraw, 7, 7}}, 8, 8, {}};
        for (int32_t k = 0; k < 8; ++k) p.set.insert({k, k});
        pictures.push_back(p);
    }
    {  // The worked example lines, and a pen left outside by a smaller size.
        Picture p{"examples",
                  {{Call::kSize, 20, 20},
                   {Call::kPen, 15, 0},
                   {Call::kSize, 12, 12},
                   {Call::kDraw, 5, 0},
                   {Call::kMove, 0, 1},
                   {Call::kDraw, 10, 4},
                   {Call::kMove, 0, 2},
                   {Call::kDraw, 10, 3}},
                  16,
                  12,
                  {}};
        for (int32_t x = 5; x <= 11; ++x) p.set.insert({x, 0});
        for (auto [u, v] : ShallowSteps()) p.set.insert({u, 1 + v});
        for (int32_t x = 0; x <= 9; ++x) p.set.insert({x, 2});
        p.set.insert({10, 3});
        pictures.push_back(p);
    }
    // A sized canvas with nothing drawn.
    pictures.push_back({"blank", {{Call::kSize, 24, 6}}, 24, 6, {}});
    return pictures;
}

}  // namespace xbm_pictures
