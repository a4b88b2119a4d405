// CPixelSurface: a width x height grid of 32-bit colors that a device
// context draws on; tests and front ends read the pixels back.
//
// A COLORREF holds red in its low byte, green in the next and blue above
// that, the control's own color notation.
#pragma once

#include <cstdint>
#include <vector>

using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

// Returned by GetPixel outside the surface.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

class CPixelSurface {
public:
    // A surface of the given size (negative sizes count as 0), every pixel fill.
    CPixelSurface(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255));

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // CLR_INVALID outside the surface.
    COLORREF Pixel(int32_t x, int32_t y) const;
    // Ignored outside the surface.
    void SetPixel(int32_t x, int32_t y, COLORREF color);
    void Fill(COLORREF color);
    // Number of pixels of exactly this color.
    int32_t Count(COLORREF color) const;

private:
    int32_t width_;
    int32_t height_;
    std::vector<COLORREF> pixels_;
};
