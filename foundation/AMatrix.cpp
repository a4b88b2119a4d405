// AMatrix: sizing, cell access, clipping and writing of a byte matrix.
#include "foundation/AMatrix.h"

#include "foundation/AStreamOutput.h"

// Sizes, writes and clips a matrix that spends one byte on each cell. Rows are reached through
// rows_, which compares its length with the list's before a lookup and rebuilds itself if they
// differ. Resize sets the width and height that the bounds tests in SetCell and ClipRect rely on.
int32_t AMatrix::Resize(int32_t newWidth, int32_t newHeight) {
    ResizeRows(rows_, newWidth, newHeight);
    return 1;
}

int32_t AMatrix::BytesForCells(int32_t cells) { return cells; }

int32_t AMatrix::CellsPerByte() { return 1; }

void AMatrix::SetCell(int32_t x, int32_t y, int32_t value, int32_t op) {
    if (x < 0 || y < 0 || y >= height) return;
    if (AMatrixItem* row = rows_.At(*this, y)) row->Set(x, value, op);
}

void AMatrix::WriteTo(AStreamOutput* out) {
    if (out == nullptr) return;
    const int32_t n = rows_.Size(*this);
    for (int32_t y = 0; y < n; ++y) {
        rows_.At(*this, y)->WriteBytes(out, false);
        if (y + 1 < n) out->Write(",");
        out->EndLine();
    }
}

void AMatrix::ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
    if (x < 0 || y < 0) x = y = 0;
    if (y > height) y = height;
    // The sum is widened so that a large w cannot overflow it; with width 100, x 90 and w 20, w
    // becomes 10. An x beyond the right edge leaves w negative.
    if (w == -1 || int64_t{x} + w > width) w = static_cast<int32_t>(int64_t{width} - x);
    if (h == -1 || int64_t{y} + h > height) h = height - y;
}
