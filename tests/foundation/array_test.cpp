// AArray and ABitArray: sizing rules, cell combination, filling, range
// copies, the bit reference and the byte-literal writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/AStreamOutput.h"

namespace {

// Checks the byte array and the bit array derived from it by loading known bytes, running an
// operation and comparing the result with expected values or with a slower way of reaching them.
// Load sets the starting state through SetData; Bytes and Written show the outcome as stored bytes
// and as text. Bit cells count from the high bit of the first byte, so cell 3 is 0x10 of byte 0
// and cell 15 is 0x01 of byte 1. Several tests work through an AArray reference to a bit array, so
// that a function not overridden virtually would show.
std::vector<int> Bytes(const AArray& a) {
    std::vector<int> bytes;
    for (int32_t i = 0; i < a.ByteCount(); ++i) bytes.push_back(a.GetByte(i));
    return bytes;
}

std::string Written(const AArray& a, bool reverse) {
    std::ostringstream text;
    AStreamOutput out(&text);
    a.WriteBytes(&out, reverse);
    return text.str();
}

// Taking a vector lets the tests pass a plain brace list. It is gone on return, so later reads
// rely on SetData having copied the bytes.
void Load(AArray& a, std::vector<uint8_t> bytes) {
    a.SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

TEST(AArray, NewArrayHasNoStorageAndIgnoresEveryOperation) {
    AArray bytes;
    ABitArray bits;
    // The cast gives both list elements the same pointer type, without which the list type could
    // not be deduced.
    for (AArray* a : {&bytes, static_cast<AArray*>(&bits)}) {
        EXPECT_EQ(a->data, nullptr);
        EXPECT_EQ(a->capacity, 0);
        EXPECT_EQ(a->Count(), 0);
        EXPECT_EQ(a->ByteCount(), 0);
        EXPECT_EQ(a->Get(0), 0);
        EXPECT_EQ(a->GetByte(0), 0);
        a->Set(0, 1, AArray::kAssign);
        a->Fill(1, AArray::kAssign, 0);
        a->CopyRange(0, &bytes, 0, -1, AArray::kAssign);
        EXPECT_EQ(a->data, nullptr);
        EXPECT_EQ(Written(*a, false), "");
    }
    EXPECT_EQ(bits.Ref(3).refByte, nullptr);
    bits.Ref(3).Assign(true);  // aimed at nothing: ignored
}

TEST(AArray, ByteArrayShrinksInPlaceAndGrowsToTheExactSize) {
    AArray a;
    // Resize returns 1 when the existing block was reused and 0 otherwise. A 0 covers both a new
    // allocation and a refused request, so the tests check the capacity or the pointer as well.
    EXPECT_EQ(a.Resize(10, 0), 0);  // first storage: allocated
    EXPECT_EQ(a.capacity, 10);
    for (int i = 0; i < 10; ++i) a.Set(i, i + 1, AArray::kAssign);
    uint8_t* block = a.data;

    EXPECT_EQ(a.Resize(4, 0), 1);
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.capacity, 10);
    EXPECT_EQ(a.Count(), 4);
    // Cells past the count are out of range while the block still holds them.
    EXPECT_EQ(a.Get(5), 0);
    a.Set(5, 0x77, AArray::kAssign);
    // Read through the raw block because Get refuses this index. Cell 5 was given 5 + 1 = 6, and
    // the ignored Set must not have replaced it.
    EXPECT_EQ(block[5], 6);

    EXPECT_EQ(a.Resize(10, 0), 1);
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.Count(), 10);

    // One cell more than the capacity forces a new block. It gets exactly 11 bytes with no spare
    // room, and the ten old cells are carried over.
    EXPECT_EQ(a.Resize(11, 0), 0);
    EXPECT_EQ(a.capacity, 11);
    EXPECT_EQ(a.Count(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Get(i), i + 1) << i;

    // force reallocates even when the block is large enough.
    EXPECT_EQ(a.Resize(3, 1), 0);
    EXPECT_EQ(a.capacity, 3);
    // The forced block keeps the cells that still fit: 1, 2 and 3.
    EXPECT_EQ(a.Get(2), 3);
}

TEST(AArray, ResizeToNothing) {
    AArray a;
    EXPECT_EQ(a.Resize(0, 0), 0);  // would have to allocate: ignored
    EXPECT_EQ(a.Resize(-4, 1), 0);
    EXPECT_EQ(a.data, nullptr);
    a.Resize(5, 0);
    // A size of 0 is accepted only while there is a block to reuse. Forcing it would need an empty
    // block, so that request below changes nothing.
    EXPECT_EQ(a.Resize(0, 0), 1);  // in place: count 0, block kept
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.capacity, 5);
    EXPECT_EQ(a.Resize(0, 1), 0);  // forced to nothing: unchanged
    EXPECT_EQ(a.capacity, 5);
}

TEST(ABitArray, ResizeRoundsUpToWholeBytes) {
    ABitArray bits;
    AArray& a = bits;  // the bit behaviour through the byte array's slots
    // Ten bits need two bytes, and the count becomes all 16 cells of them, not the 10 asked for.
    a.Resize(10, 0);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(a.Count(), 16);
    EXPECT_EQ(a.ByteCount(), 2);
    EXPECT_EQ(a.CellsForBytes(3), 24);
    EXPECT_EQ(a.Resize(1, 0), 1);
    EXPECT_EQ(a.Count(), 8);
    EXPECT_EQ(a.ByteCount(), 1);
    // Seventeen bits need three bytes, one more than the block has, so it is replaced.
    EXPECT_EQ(a.Resize(17, 0), 0);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(a.Count(), 24);
}

TEST(ABitArray, OverridesAreReachedThroughTheByteArraysSlots) {
    // The matrix and the writer hold rows as byte arrays: every operation
    // whose meaning depends on the cell size must be the bit array's.
    ABitArray bits;
    AArray& a = bits;
    const uint8_t bytes[] = {0x80, 0x01};
    a.SetData(bytes, 2);
    EXPECT_EQ(a.Count(), 16);
    EXPECT_EQ(a.ByteCount(), 2);
    EXPECT_EQ(a.CellsForBytes(2), 16);
    EXPECT_EQ(a.Get(0), 1);
    EXPECT_EQ(a.Get(15), 1);
    EXPECT_EQ(a.GetByte(1), 0x01);
    // Any non-zero value counts as 1 for a bit, so 9 sets cell 1, which is 0x40: 0x80 | 0x40 =
    // 0xC0.
    a.Set(1, 9, AArray::kOr);
    EXPECT_EQ(a.GetByte(0), 0xC0);
    a.Fill(1, AArray::kAssign, 12);  // the byte array's fill, through the bit Set
    EXPECT_EQ(a.GetByte(1), 0x0F);
    AArray source;
    const uint8_t ones[] = {1, 1, 1};
    source.SetData(ones, 3);
    // The three ones land in cells 4 to 6, which are 0x08, 0x04 and 0x02: 0xC0 | 0x0E = 0xCE. Cell
    // 7 stays clear because the source has run out.
    a.CopyRange(4, &source, 0, -1, AArray::kAssign);
    EXPECT_EQ(a.GetByte(0), 0xCE);
    EXPECT_EQ(a.Resize(9, 0), 1);
    EXPECT_EQ(a.Count(), 16);
    std::ostringstream text;
    AStreamOutput out(&text);
    static_cast<ABaseElement&>(bits).WriteTo(&out);
    EXPECT_EQ(text.str(), "0xce, 0x0f");
}

TEST(ABitArray, RefusesARowWhoseCellCountCannotBeHeld) {
    // 2^31 - 1 cells need 2^28 bytes, whose 2^31 cells a 32-bit count cannot
    // hold: refused like storage that cannot be had, without allocating.
    ABitArray bits;
    EXPECT_EQ(bits.Resize(INT32_MAX, 0), 0);
    EXPECT_EQ(bits.data, nullptr);
    // INT32_MAX / 8 + 1 is 2^28 bytes, the smallest byte count whose cells exceed the 32-bit
    // range. SetData must refuse it just as Resize does.
    bits.SetData(nullptr, INT32_MAX / 8 + 1);
    EXPECT_EQ(bits.data, nullptr);
    bits.Resize(8, 0);
    // INT32_MAX - 6 is 2^31 - 7, the smallest cell count that rounds up to 2^28 bytes; one cell
    // fewer would need only 2^28 - 1. A refusal must leave the earlier one-byte block in place,
    // even when forced.
    EXPECT_EQ(bits.Resize(INT32_MAX - 6, 1), 0);
    EXPECT_EQ(bits.capacity, 1);
}

TEST(AArray, SetDataReplacesTheBlock) {
    AArray a;
    Load(a, {1, 2, 3});
    EXPECT_EQ(Bytes(a), (std::vector<int>{1, 2, 3}));
    // A size of zero or less is ignored, and the three cells loaded before remain.
    a.SetData(nullptr, 0);
    a.SetData(nullptr, -3);
    EXPECT_EQ(a.Count(), 3);
    a.SetData(nullptr, 5);  // contents undefined, size exact
    EXPECT_EQ(a.capacity, 5);
    EXPECT_EQ(a.Count(), 5);

    ABitArray bits;
    Load(bits, {0xA0, 0x01});
    EXPECT_EQ(bits.Count(), 16);
    EXPECT_EQ(bits.Get(0), 1);
    EXPECT_EQ(bits.Get(1), 0);
    EXPECT_EQ(bits.Get(2), 1);
    EXPECT_EQ(bits.Get(15), 1);
    EXPECT_EQ(bits.Get(14), 0);
}

TEST(ABitArray, SetCombinesOnlyTheAddressedBit) {
    struct Case {
        uint8_t before;
        int32_t value, op;
        uint8_t after;
    };
    // Cell 3 is 0x80 >> 3 = 0x10, so only that bit may differ between before and after. Operations
    // 7 and -1 are unknown and change nothing; 42 acts as 1.
    const Case cases[] = {
        {0x00, 1, AArray::kAssign, 0x10},
        {0xFF, 0, AArray::kAssign, 0xEF},
        {0xFF, 1, AArray::kAnd, 0xFF},
        {0xFF, 0, AArray::kAnd, 0xEF},
        {0x00, 1, AArray::kOr, 0x10},
        {0x00, 0, AArray::kOr, 0x00},
        {0x00, 1, AArray::kXor, 0x10},
        {0x10, 1, AArray::kXor, 0x00},
        {0xFF, 0, AArray::kXor, 0xFF},
        {0x00, 1, 7, 0x00},
        {0xFF, 0, -1, 0xFF},
        {0x00, 42, AArray::kAssign, 0x10},
    };
    for (const Case& c : cases) {
        ABitArray bits;
        // The second byte is a guard: a change to it would mean that Set reached beyond its own
        // byte.
        Load(bits, {c.before, 0x5A});
        bits.Set(3, c.value, c.op);
        EXPECT_EQ(bits.GetByte(0), c.after) << int(c.before) << " " << c.value << " op " << c.op;
        EXPECT_EQ(bits.GetByte(1), 0x5A);
    }
    ABitArray twice;
    Load(twice, {0x6C});
    twice.Set(3, 1, AArray::kXor);
    twice.Set(3, 1, AArray::kXor);
    EXPECT_EQ(twice.GetByte(0), 0x6C);
}

TEST(AArray, SetCombinesTheLowEightBits) {
    struct Case {
        uint8_t before;
        int32_t value, op;
        uint8_t after;
    };
    // 0x1A5 loses everything above its low eight bits and is stored as 0xA5. Operation 4 is
    // unknown and leaves the cell alone.
    const Case cases[] = {
        {0x3C, 0x0F, AArray::kAnd, 0x0C},
        {0x3C, 0x0F, AArray::kOr, 0x3F},
        {0x3C, 0x0F, AArray::kXor, 0x33},
        {0x3C, 0x1A5, AArray::kAssign, 0xA5},
        {0x3C, 0x0F, 4, 0x3C},
    };
    for (const Case& c : cases) {
        AArray a;
        Load(a, {c.before});
        a.Set(0, c.value, c.op);
        EXPECT_EQ(a.Get(0), c.after) << c.op;
    }
}

TEST(AArray, OutOfRangeIndexesAreIgnored) {
    ABitArray bits;
    Load(bits, {0x00, 0x00});
    // 16 is the first index past the end, and -9 would fall in the byte before the block if only
    // divided by eight. The extremes catch arithmetic that overflows before the range check.
    for (int32_t i : {-1, -9, 16, 17, INT32_MAX, INT32_MIN}) {
        bits.Set(i, 1, AArray::kAssign);
        EXPECT_EQ(bits.Get(i), 0);
        EXPECT_EQ(bits.GetByte(i), 0);
        EXPECT_EQ(bits.Ref(i).refByte, nullptr);
    }
    EXPECT_EQ(Bytes(bits), (std::vector<int>{0, 0}));
}

TEST(ABitArray, RefAimsAtOneBit) {
    ABitArray bits;
    Load(bits, {0x00, 0xFF});
    // Ref hands out the array's single reference object, so r follows each later call of Ref and
    // must be used before the next one.
    ABitRef& r = bits.Ref(3);
    EXPECT_EQ(r.refByte, bits.data);
    // The shift counts from the low end: 7 - 3 = 4 for cell 3, and 0 for cell 15.
    EXPECT_EQ(r.refShift, 4);
    r.Assign(true);
    EXPECT_EQ(bits.GetByte(0), 0x10);
    EXPECT_EQ(bits.Ref(3).Value(), 1);
    EXPECT_EQ(bits.Ref(15).refShift, 0);
    bits.Ref(15).Assign(false);
    EXPECT_EQ(bits.GetByte(1), 0xFE);
    EXPECT_EQ(&bits.Ref(8), &bits.ref);  // one reference, re-aimed
    EXPECT_EQ(bits.ref.refByte, bits.data + 1);
}

TEST(ABitArray, FillCombinesFromAColumnToTheEnd) {
    ABitArray bits;
    Load(bits, {0xFF, 0xFF});
    bits.Fill(0, AArray::kAssign, 0);
    EXPECT_EQ(Bytes(bits), (std::vector<int>{0x00, 0x00}));
    bits.Fill(1, AArray::kAssign, 12);
    EXPECT_EQ(Bytes(bits), (std::vector<int>{0x00, 0x0F}));
    bits.Fill(1, AArray::kAssign, 16);  // from at the count: nothing
    bits.Fill(1, AArray::kAssign, 99);
    EXPECT_EQ(Bytes(bits), (std::vector<int>{0x00, 0x0F}));
}

TEST(ABitArray, FillAgreesWithSettingEveryCell) {
    // The bit array fills whole bytes at once; each result must be the one
    // that Set on every cell from `from` gives.
    const std::vector<uint8_t> start = {0x96, 0x3C, 0xF0, 0x0F, 0x81};
    // -1 and 4 are not operations, so both arrays must come out unchanged for them.
    for (int32_t op = -1; op <= 4; ++op) {
        for (int32_t value : {0, 1, 5}) {
            // The columns sit on and around byte edges, where a partly filled first byte meets
            // whole ones. 39 is the last of the 40 cells, 40 fills nothing, and -3 must act like
            // 0.
            for (int32_t from : {-3, 0, 1, 7, 8, 9, 15, 16, 23, 39, 40}) {
                ABitArray fast;
                ABitArray slow;
                Load(fast, start);
                Load(slow, start);
                fast.Fill(value, op, from);
                for (int32_t i = from < 0 ? 0 : from; i < slow.Count(); ++i) slow.Set(i, value, op);
                EXPECT_EQ(Bytes(fast), Bytes(slow)) << "op " << op << " value " << value << " from " << from;
            }
        }
    }
    AArray bytes;  // the byte array's own fill
    Load(bytes, {1, 2, 3, 4});
    // Only the last two bytes change: 3 ^ 0x0F = 0x0C and 4 ^ 0x0F = 0x0B.
    bytes.Fill(0x0F, AArray::kXor, 2);
    EXPECT_EQ(Bytes(bytes), (std::vector<int>{1, 2, 0x0C, 0x0B}));
}

TEST(AArray, CopyRangeCopiesAsManyCellsAsFit) {
    struct Case {
        int32_t destStart, sourceStart, n;
        int copied;
    };
    // A length of -1 means as many cells as fit; other lengths below 1 copy nothing. From cell 2
    // the 8-cell target has room for 6, and from cell 12 the 16-cell source has 4 left. A start at
    // 9 lies past the target.
    const Case cases[] = {
        {2, 0, -1, 6}, {0, 12, -1, 4}, {0, 0, 3, 3}, {0, 0, 0, 0}, {0, 0, -2, 0}, {9, 0, -1, 0},
    };
    for (const Case& c : cases) {
        ABitArray source;
        Load(source, {0xFF, 0xFF});
        ABitArray dest;
        Load(dest, {0x00});
        dest.CopyRange(c.destStart, &source, c.sourceStart, c.n, AArray::kAssign);
        // The source is all ones and the target all zeros, so the number of set cells is the
        // number copied.
        int set = 0;
        for (int32_t i = 0; i < dest.Count(); ++i) set += dest.Get(i);
        EXPECT_EQ(set, c.copied) << c.destStart << " " << c.sourceStart << " " << c.n;
        if (c.copied > 0) {
            EXPECT_EQ(dest.Get(c.destStart), 1);
        }
    }
}

TEST(AArray, CopyRangeBetweenByteAndBitArraysPassesValuesThroughGetAndSet) {
    AArray bytes;
    Load(bytes, {0, 7, 0, 1, 0, 0, 0, 2});
    ABitArray bits;
    Load(bits, {0x00});
    // Bytes 1, 3 and 7 are non-zero and set 0x40, 0x10 and 0x01, together 0x51.
    bits.CopyRange(0, &bytes, 0, -1, AArray::kAssign);
    EXPECT_EQ(bits.GetByte(0), 0x51);  // non-zero bytes became set bits

    AArray back;
    Load(back, {0x10, 0x10, 0x10});
    // The first three bits of 0x51 are 0, 1 and 0. As cell values they are combined with whole
    // bytes, so only the middle one changes, to 0x10 | 1 = 0x11.
    back.CopyRange(0, &bits, 0, 3, AArray::kOr);
    EXPECT_EQ(Bytes(back), (std::vector<int>{0x10, 0x11, 0x10}));
    back.CopyRange(0, nullptr, 0, -1, AArray::kAssign);
    EXPECT_EQ(Bytes(back), (std::vector<int>{0x10, 0x11, 0x10}));
}

TEST(AArray, WriteBytesBreaksTheLineAfterEveryEighthLiteral) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    // The line break replaces the space after the eighth comma and is written only if another
    // literal follows. Hence 8 and 16 bytes end without a comma or line feed, while 9 and 17 start
    // a new line.
    const Case cases[] = {
        {{0x01, 0xA0, 0xFF}, "0x01, 0xa0, 0xff"},
        {{0}, "0x00"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,\n0x09"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10}, "0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,\n0x09, 0x10"},
        {std::vector<uint8_t>(16, 0xAB),
         "0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab,\n"
         "0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab"},
        {std::vector<uint8_t>(17, 0x0C),
         "0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c,\n"
         "0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c, 0x0c,\n0x0c"},
    };
    for (const Case& c : cases) {
        AArray a;
        Load(a, c.bytes);
        EXPECT_EQ(Written(a, false), c.text);
        std::ostringstream text;  // the element write is the same
        AStreamOutput out(&text);
        a.WriteTo(&out);
        EXPECT_EQ(text.str(), c.text);
    }
}

TEST(AArray, WriteBytesReversesBitsOnRequest) {
    ABitArray bits;
    Load(bits, {0x01, 0x0F, 0xA5, 0x12});
    EXPECT_EQ(Written(bits, true), "0x80, 0xf0, 0xa5, 0x48");
    // Reversal affects only the written text; the second write shows that the stored bytes kept
    // their order.
    EXPECT_EQ(Written(bits, false), "0x01, 0x0f, 0xa5, 0x12");
}

TEST(AArray, WriteBytesWritesTheFirstByteOfAnArrayWithNoCellsInUse) {
    AArray a;
    Load(a, {0x42, 0x43});
    a.Resize(0, 0);
    // The count is 0 but the block is still there, and the writer puts out its first byte. An
    // array that never had a block writes nothing.
    EXPECT_EQ(Written(a, false), "0x42");
    AStreamOutput* none = nullptr;
    a.WriteBytes(none, false);
}

TEST(AArray, WriteBytesLeavesNumberFormattingAlone) {
    std::ostringstream text;
    AStreamOutput out(&text);
    AArray a;
    Load(a, {0xFF, 0x1A});
    a.WriteBytes(&out, false);
    // Number bases stick to a stream. Had the writer left it in hexadecimal, 26 would come out as
    // 1a.
    text << " " << 26;
    EXPECT_EQ(text.str(), "0xff, 0x1a 26");
}

TEST(AArray, EachLineIsEndedThroughTheStreamHolder) {
    // A line end is a line feed and a flush: count the flushes.
    struct Counting : std::stringbuf {
        int syncs = 0;
        int sync() override {
            ++syncs;
            return 0;
        }
    } buffer;
    std::ostream stream(&buffer);
    AStreamOutput out(&stream);
    AArray a;
    Load(a, std::vector<uint8_t>(20, 0));
    a.WriteBytes(&out, false);
    // Twenty literals make lines of 8, 8 and 4, and only the first two are ended.
    EXPECT_EQ(buffer.syncs, 2);
    const std::string text = buffer.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
