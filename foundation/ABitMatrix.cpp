// ABitMatrix: bit rows, row access, filling and the row writer.
#include "foundation/ABitMatrix.h"

#include "foundation/AStreamOutput.h"

namespace {
// The largest multiple of 8 that a 32-bit signed cell count can hold.
constexpr int64_t kWidestRow = INT32_MAX / 8 * 8;
}  // namespace

int32_t ABitMatrix::Resize(int32_t newWidth, int32_t newHeight) {
    int64_t cells = newWidth;
    // Rounding runs in 64 bits: 13 becomes 20 / 8 * 8 = 16, and INT32_MAX becomes 2147483648,
    // which the cap below must bring back into range before the cast.
    if (cells % 8 != 0) cells = (cells + 7) / 8 * 8;
    if (cells > kWidestRow) cells = kWidestRow;
    ResizeRows(bitRows_, static_cast<int32_t>(cells), newHeight);
    return 1;
}

int32_t ABitMatrix::BytesForCells(int32_t cells) { return cells / 8; }

int32_t ABitMatrix::CellsPerByte() { return 8; }

void ABitMatrix::SetCell(int32_t x, int32_t y, int32_t value, int32_t op) {
    if (x < 0 || y < 0 || y >= height) return;
    // Only the left edge is tested here; an x past the right end is dropped by the row's own Set.
    if (ABitMatrixItem* row = bitRows_.At(*this, y)) row->Set(x, value, op);
}

void ABitMatrix::WriteTo(AStreamOutput* out) { WriteRows(out, false); }

ABitMatrixItem* ABitMatrix::Row(int32_t y) {
    const int32_t n = bitRows_.Size(*this);
    if (n == 0) return nullptr;
    if (y < 0) y = 0;
    if (y >= n) y = n - 1;
    return bitRows_.At(*this, y);
}

void ABitMatrix::FillRect(int32_t value, int32_t op, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Clipping can leave h at zero or below, and then no row is touched.
    ClipRect(x, y, w, h);
    for (int32_t k = 0; k < h; ++k) {
        ABitMatrixItem* row = bitRows_.At(*this, y + k);
        if (row == nullptr) break;
        row->Fill(value, op, x);
    }
}

void ABitMatrix::WriteRows(AStreamOutput* out, bool reverseBits) {
    if (out == nullptr) return;
    const int32_t n = bitRows_.Size(*this);
    for (int32_t y = 0; y < n; ++y) {
        // At cannot give null here, since y stays below the size just taken from the same index.
        bitRows_.At(*this, y)->WriteBytes(out, reverseBits);
        if (y + 1 < n) out->Write(",");
        out->EndLine();
    }
}
