// The pixel grid.
#include "platform/windowing/CPixelSurface.h"

#include <algorithm>

// Keeps the grid row by row in one vector and checks coordinates before each single-pixel access.
// The clamped width_ and height_ must be declared before pixels_, whose size is computed from
// them.
CPixelSurface::CPixelSurface(int32_t width, int32_t height, COLORREF fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_), fill) {}

COLORREF CPixelSurface::Pixel(int32_t x, int32_t y) const {
    if (!Contains(x, y)) return CLR_INVALID;
    // With a width of 10, pixel (3, 2) is at index 2 * 10 + 3 = 23.
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void CPixelSurface::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (Contains(x, y)) pixels_[size_t(y) * size_t(width_) + size_t(x)] = color;
}

void CPixelSurface::Fill(COLORREF color) { std::fill(pixels_.begin(), pixels_.end(), color); }

int32_t CPixelSurface::Count(COLORREF color) const {
    return int32_t(std::count(pixels_.begin(), pixels_.end(), color));
}
