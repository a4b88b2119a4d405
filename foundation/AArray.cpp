// AArray: storage, combination, resizing and the byte-literal writer.
#include "foundation/AArray.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/HexDigits.h"
#include "foundation/AConverto.h"
#include "foundation/AStreamOutput.h"

AArray::~AArray() { delete[] data; }

void AArray::WriteTo(AStreamOutput* out) { WriteBytes(out, false); }

int32_t AArray::Get(int32_t index) const {
    if (data == nullptr || index < 0 || index >= count) return 0;
    return data[index];
}

// Only the low 8 bits of value take part, so 0x1FF combines as 0xFF.
void AArray::Set(int32_t index, int32_t value, int32_t op) {
    if (data == nullptr || index < 0 || index >= count) return;
    const auto v = static_cast<uint8_t>(value);
    uint8_t& cell = data[index];
    switch (op) {
        case kAssign: cell = v; break;
        case kAnd: cell &= v; break;
        case kOr: cell |= v; break;
        case kXor: cell ^= v; break;
        default: break;
    }
}

int32_t AArray::GetByte(int32_t index) const {
    if (data == nullptr || index < 0 || index >= ByteCount()) return 0;
    return data[index];
}

// The limit is divided by the cells one byte holds, so the later CellsForBytes call cannot
// overflow. An override of CellsForBytes must therefore give at least 1 for one byte.
bool AArray::Expressible(int64_t bytes) const { return bytes <= INT32_MAX / CellsForBytes(1); }

void AArray::SetData(const uint8_t* source, int32_t bytes) {
    if (bytes <= 0 || !Expressible(bytes)) return;
    auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (block == nullptr) return;
    if (source != nullptr) std::memcpy(block, source, static_cast<size_t>(bytes));
    // The old block goes only after the copy, so source may point into it, and a failed allocation
    // leaves the array as it was.
    delete[] data;
    data = block;
    capacity = bytes;
    count = CellsForBytes(bytes);
}

// A result of 0 covers both a new block and a refused or failed request, which leaves the old
// storage and count in place. Bytes past the old capacity start undefined.
int32_t AArray::ResizeToBytes(int64_t bytes, int32_t force) {
    if (bytes <= capacity && force == 0 && data != nullptr) {
        // A size of 0 or less empties the array but keeps its block.
        count = CellsForBytes(static_cast<int32_t>(std::max<int64_t>(bytes, 0)));
        return 1;
    }
    if (bytes <= 0 || !Expressible(bytes)) return 0;
    const auto size = static_cast<size_t>(bytes);
    auto* block = new (std::nothrow) uint8_t[size];
    if (block == nullptr) return 0;
    // Copies by capacity, not count: after shrinking from 10 bytes to 4, growing to 20 brings back
    // all 10.
    if (data != nullptr) std::memcpy(block, data, std::min(size, static_cast<size_t>(capacity)));
    delete[] data;
    data = block;
    capacity = static_cast<int32_t>(bytes);
    count = CellsForBytes(capacity);
    return 0;
}

int32_t AArray::Resize(int32_t cells, int32_t force) { return ResizeToBytes(cells, force); }

int32_t AArray::Count() const { return count; }

int32_t AArray::ByteCount() const { return count; }

// Cells go in ascending order through Get and Set, so source cells out of range count as 0, and an
// overlapping copy within one array can read cells it has just written.
void AArray::CopyRange(int32_t destStart, const AArray* source, int32_t sourceStart, int32_t n, int32_t op) {
    if (source == nullptr) return;
    int64_t cells = n;
    if (n == -1) {
        // With 10 cells here from start 4 and 5 in the source from start 0, this gives min(6, 5) =
        // 5.
        cells = std::min<int64_t>(int64_t{count} - destStart, int64_t{source->count} - sourceStart);
    }
    for (int64_t k = 0; k < cells; ++k) {
        const int64_t to = destStart + k;
        const int64_t from = sourceStart + k;
        // Stops before the casts below could wrap an index; both only grow, so no later k would
        // fit.
        if (to > INT32_MAX || from > INT32_MAX) break;
        Set(static_cast<int32_t>(to), source->Get(static_cast<int32_t>(from)), op);
    }
}

int32_t AArray::CellsForBytes(int32_t bytes) const { return bytes; }

void AArray::Fill(int32_t value, int32_t op, int32_t from) {
    if (data == nullptr || from >= Count()) return;
    const int32_t end = Count();
    for (int32_t i = std::max(from, 0); i < end; ++i) Set(i, value, op);
}

void AArray::WriteBytes(AStreamOutput* out, bool reverseBits) const {
    if (out == nullptr || data == nullptr) return;
    // An emptied array that still has its block writes one literal, its first stored byte.
    const int32_t n = std::max(ByteCount(), 1);
    // One line of eight literals at a time: "0xNN, " six times over, then
    // the closing "0xNN,".
    char line[8 * 6];
    // A full line takes 7 * 6 + 5 = 47 of the 48 bytes.
    size_t used = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t byte = data[i];
        if (reverseBits) byte = AConverto::ReverseBits(byte);
        line[used++] = '0';
        line[used++] = 'x';
        line[used++] = base::kLowerHexDigits[byte >> 4];
        line[used++] = base::kLowerHexDigits[byte & 0x0f];
        // Leaves before any separator, so nine bytes give one ended line of eight and then a bare
        // "0xNN" without a line end.
        if (i + 1 == n) break;
        if ((i + 1) % 8 == 0) {
            line[used++] = ',';
            out->WriteBytes(line, used);
            out->EndLine();
            used = 0;
        } else {
            line[used++] = ',';
            line[used++] = ' ';
        }
    }
    if (used > 0) out->WriteBytes(line, used);
}
