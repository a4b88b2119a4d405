// ACanvas: sizing, pixels, the pen, lines and the image response.
#include "graphics/ACanvas.h"

#include <cstdlib>

int32_t ACanvas::SetSize(int32_t newWidth, int32_t newHeight) {
    if (newWidth >= 1 && newHeight >= 1) bitmap.Resize(newWidth, newHeight);
    width = newWidth;
    height = newHeight;
    // The image is declared at the size of the store it is written from: let
    // the next write take the new size rather than one recorded before.
    AXBitmap::width = -1;
    AXBitmap::height = -1;
    bitmap.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    return 1;
}

int32_t ACanvas::SetPixel(int32_t x, int32_t y, int32_t value) {
    if (!Inside(x, y)) return 0;
    // A row that could not be created, or a column past the widest row the
    // store can hold, has no pixel to set; the pen still moves.
    if (y < bitmap.height) bitmap.Row(y)->Ref(x).Assign(value != 0);
    penX = x;
    penY = y;
    return 1;
}

int32_t ACanvas::MoveTo(int32_t x, int32_t y) {
    if (Inside(x, y)) {
        penX = x;
        penY = y;
    }
    return 1;
}

int32_t ACanvas::LineTo(int32_t x1, int32_t y1, int32_t /*value*/) {
    // 64-bit arithmetic: on a canvas billions of pixels wide the error term
    // (four times a difference of coordinates) does not fit in 32 bits.
    const int64_t x0 = penX;
    const int64_t y0 = penY;
    const int64_t dx = std::llabs(x1 - x0);
    const int64_t dy = std::llabs(y1 - y0);
    const int64_t sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int64_t sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    if (!Inside(x1, y1)) return 0;
    int64_t x = x0;
    int64_t y = y0;
    const auto plot = [this](int64_t px, int64_t py) {
        SetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), 1);
    };
    if (dx > dy) {
        int64_t e = 4 * (dy - dx);
        for (int64_t i = 0; i <= dx; ++i) {
            plot(x, y);
            if (e < 0) {
                e += 4 * dy;
            } else {
                e += 4 * (dy - dx);
                y += sy;
            }
            x += sx;
        }
    } else {
        int64_t e = 4 * (dx - dy);
        for (int64_t i = 0; i <= dy; ++i) {
            plot(x, y);
            if (e < 0) {
                e += 4 * dx;
            } else {
                e += 4 * (dx - dy);
                x += sx;
            }
            y += sy;
        }
    }
    return 1;
}

int32_t ACanvas::WriteXbmResponse(ACGI* engine) {
    if (engine != nullptr) {
        out = engine->out;
        sink = engine->sink;
    }
    WriteMimeHeader("image", "x-xbitmap", -1);
    WriteXBM(&bitmap);
    return 1;
}
