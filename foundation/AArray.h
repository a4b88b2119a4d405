// AArray: a dynamic array of byte cells kept in one heap block.  It grows
// only to the exact size asked for and keeps its block when it shrinks, since
// its main user (a bitmap row) is sized once per picture.  It writes itself as
// a list of hexadecimal byte literals, the body of an X bitmap.
//
// An index outside the cells in use is ignored: reads give 0, writes change
// nothing.  That also covers an array whose storage could not be had.
#pragma once

#include <cstdint>

#include "foundation/ABaseElement.h"

class AArray : public ABaseElement {
public:
    AArray() = default;
    AArray(const AArray&) = delete;
    AArray& operator=(const AArray&) = delete;

    // The combining operations of Set and CopyRange.
    enum Op : int32_t { kAssign = 0, kAnd = 1, kOr = 2, kXor = 3 };

    ~AArray() override;
    // The storage as byte literals, without bit reversal.
    void WriteTo(AStreamOutput* out) override;
    // The cell at index; 0 when the index is outside the cells in use.
    virtual int32_t Get(int32_t index) const;
    // Combines the cell at index with value by op (kAssign..kXor; any other
    // op changes nothing).
    virtual void Set(int32_t index, int32_t value, int32_t op);
    // The byte at a byte index; 0 outside the bytes in use.
    virtual int32_t GetByte(int32_t index) const;
    // Replaces the storage by a new block of exactly `bytes` bytes, copied
    // from source when it is given (left undefined otherwise).  A size of 0
    // or less, or a block that cannot be had, changes nothing.
    virtual void SetData(const uint8_t* source, int32_t bytes);
    // Sizes the array to `cells` cells.  Returns 1 when the old block was
    // kept (it was large enough and force was 0), otherwise 0.
    virtual int32_t Resize(int32_t cells, int32_t force);
    virtual int32_t Count() const;
    virtual int32_t ByteCount() const;
    // Set(destStart + k, source->Get(sourceStart + k), op) for k in 0..n-1;
    // an n of -1 copies as many cells as both arrays hold from their starts.
    virtual void CopyRange(int32_t destStart, const AArray* source, int32_t sourceStart, int32_t n,
                           int32_t op);
    virtual int32_t CellsForBytes(int32_t bytes) const;

    // Set(i, value, op) for every cell from `from` to the end.
    void Fill(int32_t value, int32_t op, int32_t from);
    // The storage as "0x" literals with two lower-case hex digits, ", "
    // between them and "," plus a line end after every eighth; nothing
    // after the last.  reverseBits mirrors each byte first (X bitmap order).
    void WriteBytes(AStreamOutput* out, bool reverseBits) const;

    uint8_t* data = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

protected:
    // The shared body of Resize once the subclass has said how many bytes
    // its cells need (computed in 64 bits so that no size overflows).
    int32_t ResizeToBytes(int64_t bytes, int32_t force);
    // Whether a block of `bytes` bytes has a cell count that fits in 32 bits.
    bool Expressible(int64_t bytes) const;
};
