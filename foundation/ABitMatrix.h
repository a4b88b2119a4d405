// ABitMatrix: a matrix of bit cells, the pixel store of the canvas.  Its
// width is kept a multiple of 8 so that every row is a whole number of bytes;
// it writes itself row by row as byte literals, optionally with each byte's
// bits mirrored as the X bitmap format wants them.
#pragma once

#include <cstdint>

#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"

// A bit array that can be linked into a list: one row of an ABitMatrix.
class ABitMatrixItem : public virtual ADataItem, public virtual ABitArray {
public:
    ~ABitMatrixItem() override = default;
};

class ABitMatrix : public AMatrix {
public:
    ABitMatrix() = default;
    ~ABitMatrix() override = default;

    // The width is first rounded up to a multiple of 8.  The widest row is
    // 2147483640 cells (the largest multiple of 8 a 32-bit count can hold):
    // a wider request is narrowed to it.
    int32_t Resize(int32_t width, int32_t height) override;
    int32_t BytesForCells(int32_t cells) override;
    int32_t CellsPerByte() override;
    void SetCell(int32_t x, int32_t y, int32_t value, int32_t op) override;

    // WriteRows without bit reversal.
    void WriteTo(AStreamOutput* out) override;

    // Row y; 0 or less gives the first row, past the bottom the last; null
    // when there are no rows.
    ABitMatrixItem* Row(int32_t y);
    // Combines the cells of the clipped rectangle, from column x to the end
    // of each row, with value by op.
    void FillRect(int32_t value, int32_t op, int32_t x, int32_t y, int32_t w, int32_t h);
    // Every row's bytes (WriteBytes), a "," between rows, a line end after
    // every row including the last.
    void WriteRows(AStreamOutput* out, bool reverseBits);

protected:
    void OnTruncated() override { bitRows_.Truncated(*this); }

private:
    AMatrixRows<ABitMatrixItem> bitRows_;
};
