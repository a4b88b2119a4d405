// ACanvas: the drawing surface behind the control's drawing members: a
// monochrome pixel grid, a pen, single pixels and straight lines, and the
// grid sent as an X bitmap response.  Origin top-left, x to the right, y
// downwards.
//
// The canvas has a size of its own (ACanvas::width, ACanvas::height), which
// bounds all drawing; its pixel store is as wide as that rounded up to a
// multiple of 8, and the image is declared at the store's size
// (AXBitmap::width, AXBitmap::height), the extra columns blank.
#pragma once

#include <cstdint>

#include "foundation/ABitMatrix.h"
#include "graphics/AXBitmap.h"

class ACanvas : public AXBitmap {
public:
    ACanvas() = default;
    ~ACanvas() override = default;

    // Resizes the pixel store when both are 1 or more; in any case records
    // the size, clears every pixel and lets the next image write declare the
    // store's size afresh.  The pen stays.  Always 1.
    int32_t SetSize(int32_t newWidth, int32_t newHeight);
    // Sets (value not 0) or clears the pixel and moves the pen there; 0, and
    // nothing changed, when the point is outside the canvas.
    int32_t SetPixel(int32_t x, int32_t y, int32_t value);
    // Moves the pen when the point is inside the canvas.  Always 1.
    int32_t MoveTo(int32_t x, int32_t y);
    // Sets every point of the line from the pen to (x, y), which becomes the
    // pen; 0, and nothing drawn, when (x, y) is outside.  The minor
    // coordinate steps late (the error term starts at 4 * (minor - major)).
    // value is not used: lines are always drawn in the foreground.
    int32_t LineTo(int32_t x, int32_t y, int32_t value);
    // Takes over the engine's output stream, writes the image/x-xbitmap
    // header and the image.  Always 1.
    int32_t WriteXbmResponse(ACGI* engine);

    // Whether (x, y) lies inside the canvas's own bounds.
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }

    ABitMatrix bitmap;
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t height = 0;
    int32_t width = 0;
};
