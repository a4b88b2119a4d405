// ABitArray: the byte array with one bit per cell, the row type of the bit
// matrix behind the canvas.  Cell i is bit 7 - (i mod 8) of byte i / 8, so the
// first cell of each byte is its most significant bit.  The cell count is
// always a whole number of bytes.
#pragma once

#include <cstdint>

#include "foundation/AArray.h"

// A reference to one bit of a bit array: the byte that holds it and the bit's
// position in that byte.  A reference aimed at no byte reads 0 and ignores
// assignments.
class ABitRef {
public:
    // Sets the bit when v is true, clears it otherwise.
    void Assign(bool v) {
        if (refByte == nullptr) return;
        const auto mask = static_cast<uint8_t>(1u << refShift);
        if (v) {
            *refByte |= mask;
        } else {
            *refByte &= static_cast<uint8_t>(~mask);
        }
    }
    int32_t Value() const { return refByte != nullptr ? (*refByte >> refShift) & 1 : 0; }

    uint8_t* refByte = nullptr;
    int32_t refShift = 0;
};

class ABitArray : public AArray {
public:
    ~ABitArray() override = default;
    // The bit at index, 0 or 1.
    int32_t Get(int32_t index) const override;
    // Combines the bit at index with the truth of value; the other bits of
    // its byte never change.
    void Set(int32_t index, int32_t value, int32_t op) override;
    // Bytes needed are (cells + 7) / 8; the count is rounded up to whole bytes.
    int32_t Resize(int32_t cells, int32_t force) override;
    int32_t ByteCount() const override;
    int32_t CellsForBytes(int32_t bytes) const override;

    // Aims the bit reference at cell index and returns it.  An index outside
    // the cells in use aims it at nothing.
    ABitRef& Ref(int32_t index);

    // Set(i, value, op) for every cell from `from` to the end, whole bytes at
    // a time where it can (clearing a large canvas must not cost a call per
    // pixel).
    void Fill(int32_t value, int32_t op, int32_t from);

    ABitRef ref;
};
