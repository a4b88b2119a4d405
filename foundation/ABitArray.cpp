// ABitArray: bit cells over the byte storage of AArray.
#include "foundation/ABitArray.h"

#include <algorithm>
#include <cstring>

// A cell index splits into a byte, index / 8, and a bit counted from the top, so cell 10 is bit 5
// of byte 1. Get, Set and Ref share one bounds test and treat an absent buffer or an outside index
// as nothing to read or change. Fill goes through Set up to a byte boundary, then applies the same
// operator to whole bytes.
int32_t ABitArray::Get(int32_t index) const {
    if (data == nullptr || index < 0 || index >= count) return 0;
    return (data[index / 8] >> (7 - index % 8)) & 1;
}

void ABitArray::Set(int32_t index, int32_t value, int32_t op) {
    if (data == nullptr || index < 0 || index >= count) return;
    uint8_t& byte = data[index / 8];
    const auto mask = static_cast<uint8_t>(0x80u >> (index % 8));
    const bool v = value != 0;
    switch (op) {
        case kAssign: byte = v ? (byte | mask) : (byte & ~mask); break;
        case kAnd:
            if (!v) byte &= static_cast<uint8_t>(~mask);
            break;
        case kOr:
            if (v) byte |= mask;
            break;
        case kXor:
            if (v) byte ^= mask;
            break;
        default: break;
    }
}

int32_t ABitArray::Resize(int32_t cells, int32_t force) {
    // The sum is taken in 64 bits because a count near INT32_MAX would overflow with 7 added; 9
    // cells give 16 / 8 = 2 bytes.
    return ResizeToBytes((int64_t{cells} + 7) / 8, force);
}

int32_t ABitArray::ByteCount() const { return count < 1 ? 0 : count / 8; }

int32_t ABitArray::CellsForBytes(int32_t bytes) const { return bytes * 8; }

// Each call re-aims the one member ref, so a reference kept from an earlier call then names the
// new cell.
ABitRef& ABitArray::Ref(int32_t index) {
    if (data == nullptr || index < 0 || index >= count) {
        ref.refByte = nullptr;
        ref.refShift = 0;
    } else {
        ref.refByte = data + index / 8;
        ref.refShift = 7 - index % 8;
    }
    return ref;
}

void ABitArray::Fill(int32_t value, int32_t op, int32_t from) {
    if (data == nullptr || from >= Count()) return;
    const int32_t end = Count();  // a multiple of 8
    int32_t i = std::max(from, 0);
    // Cells before the next byte boundary share their byte with cells that must stay: a from of 3
    // sets cells 3 to 7 singly, and the block work starts at byte 1.
    for (; i < end && i % 8 != 0; ++i) Set(i, value, op);
    const bool v = value != 0;
    uint8_t* first = data + i / 8;
    const size_t bytes = static_cast<size_t>(end - i) / 8;
    switch (op) {
        case kAssign: std::memset(first, v ? 0xff : 0x00, bytes); break;
        case kAnd:
            if (!v) std::memset(first, 0x00, bytes);
            break;
        case kOr:
            if (v) std::memset(first, 0xff, bytes);
            break;
        case kXor:
            if (v) {
                for (size_t k = 0; k < bytes; ++k) first[k] = static_cast<uint8_t>(~first[k]);
            }
            break;
        default: break;
    }
}
