// AXBitmap: writes a bit matrix to the response as an X bitmap (XBM) image,
// the monochrome picture format that browsers show for image/x-xbitmap.
// It is an engine object only for its output stream; the media header that
// precedes the image is the canvas's business.
#pragma once

#include <cstdint>

#include "cgi/ACGI.h"
#include "foundation/ABitMatrix.h"

class AXBitmap : public ACGI {
public:
    AXBitmap() = default;
    ~AXBitmap() override = default;

    // The whole image text: the size constants, the opening of the byte
    // array, the rows with each byte's bits mirrored (the leftmost pixel of a
    // byte in its least significant bit), and "};".  A size below 1 is taken
    // from the matrix first and kept.  Nothing for a null matrix.
    void WriteXBM(ABitMatrix* bitmap);
    // The width and height lines, and the hot spot lines when both hot spot
    // coordinates are 0 or more.
    void WriteDefines();

    int32_t height = -1;
    int32_t width = -1;
    int32_t hotX = -1;
    int32_t hotY = -1;
};
