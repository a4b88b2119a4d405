// AMatrix and ABitMatrix: sizing, row access (also after the list was changed
// from outside), clipping, filling and the row writer.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ABitMatrix.h"
#include "foundation/AMatrix.h"
#include "foundation/AStreamOutput.h"

namespace {

std::string Written(ABitMatrix& m, bool reverse) {
    std::ostringstream text;
    AStreamOutput out(&text);
    m.WriteRows(&out, reverse);
    return text.str();
}

// Reads a row through GetByte up to ByteCount, so a comparison with the result checks the row's
// length as well as its bits.
std::vector<int> RowBytes(ABitMatrixItem* row) {
    std::vector<int> bytes;
    for (int32_t i = 0; i < row->ByteCount(); ++i) bytes.push_back(row->GetByte(i));
    return bytes;
}

TEST(ABitMatrix, ResizeRoundsTheWidthToWholeBytes) {
    ABitMatrix m;
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.Row(0), nullptr);
    // Ten cells need two bytes, and the width becomes the 16 cells those bytes hold.
    EXPECT_EQ(m.Resize(10, 3), 1);
    EXPECT_EQ(m.width, 16);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.Length(), 3);
    for (int32_t y = 0; y < 3; ++y) {
        ABitMatrixItem* row = m.Row(y);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row, dynamic_cast<ABitMatrixItem*>(m.At(y)));
        EXPECT_EQ(row->Count(), 16);
        EXPECT_EQ(row->ByteCount(), 2);
    }
    EXPECT_EQ(m.Resize(16, 1), 1);
    EXPECT_EQ(m.width, 16);
    EXPECT_EQ(m.BytesForCells(16), 2);
    EXPECT_EQ(m.CellsPerByte(), 8);
}

TEST(ABitMatrix, ShrinkingTheHeightKeepsTheTopRowsAndTheirPixels) {
    ABitMatrix m;
    m.Resize(16, 5);
    // A width and height of -1 reach to the matrix edges. Clearing first keeps the byte checks
    // below independent of what a new row holds.
    m.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    m.SetCell(3, 0, 1, AArray::kAssign);
    m.SetCell(9, 1, 1, AArray::kAssign);
    ABitMatrixItem* top = m.Row(0);
    m.Resize(16, 2);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.Length(), 2);
    EXPECT_EQ(m.Row(0), top);
    EXPECT_EQ(m.Row(1)->next, nullptr);
    // Cells run from the high bit down: cell 3 is 0x80 >> 3 = 0x10 in byte 0, and cell 9 is bit 1
    // of byte 1, 0x80 >> 1 = 0x40.
    EXPECT_EQ(RowBytes(m.Row(0)), (std::vector<int>{0x10, 0x00}));
    EXPECT_EQ(RowBytes(m.Row(1)), (std::vector<int>{0x00, 0x40}));
    m.Resize(16, 0);
    EXPECT_EQ(m.Length(), 0);
    EXPECT_EQ(m.first, nullptr);
    EXPECT_EQ(m.Row(0), nullptr);
    m.Resize(16, -4);
    EXPECT_EQ(m.height, 0);
}

TEST(ABitMatrix, WideningReallocatesEachRowKeepingItsLeadingBytes) {
    ABitMatrix m;
    m.Resize(8, 2);
    m.Row(0)->data[0] = 0xA1;
    m.Row(1)->data[0] = 0x5E;
    m.Resize(24, 2);
    for (int32_t y = 0; y < 2; ++y) {
        // Capacity counts bytes, not cells: 24 cells take 3.
        EXPECT_EQ(m.Row(y)->capacity, 3);
        EXPECT_EQ(m.Row(y)->Count(), 24);
    }
    EXPECT_EQ(m.Row(0)->GetByte(0), 0xA1);
    EXPECT_EQ(m.Row(1)->GetByte(0), 0x5E);
    // Narrowing again keeps each row's block.
    uint8_t* block = m.Row(1)->data;
    // Nine cells round up to 16, which is 2 bytes and fits the 3 already held, so the data pointer
    // must not move.
    m.Resize(9, 2);
    EXPECT_EQ(m.width, 16);
    EXPECT_EQ(m.Row(1)->data, block);
    EXPECT_EQ(m.Row(1)->Count(), 16);
}

TEST(ABitMatrix, WidthsNearTheTopOfTheRangeDoNotOverflow) {
    // Rounding 2^31 - 1 up to a multiple of 8 does not fit in 32 bits: the
    // widest row a 32-bit cell count can describe is taken instead.
    ABitMatrix m;
    // INT32_MAX - 6 is 2147483641 and would round up to 2147483648, one past the range, so
    // 2147483640 is taken. Height 0 lets these widths be tried without allocating any row.
    for (int32_t w : {INT32_MAX, INT32_MAX - 6, INT32_MAX / 8 * 8}) {
        m.Resize(w, 0);
        EXPECT_EQ(m.width, INT32_MAX / 8 * 8) << w;
    }
    // 2147483639 is an ordinary case again: it rounds up to 2147483640, which still fits.
    m.Resize(INT32_MAX / 8 * 8 - 1, 0);
    EXPECT_EQ(m.width, INT32_MAX / 8 * 8);
}

TEST(ABitMatrix, RowClampsItsIndex) {
    ABitMatrix m;
    m.Resize(8, 3);
    EXPECT_EQ(m.Row(7), m.Row(2));
    EXPECT_EQ(m.Row(-1), m.Row(0));
    EXPECT_NE(m.Row(1), m.Row(0));
    EXPECT_EQ(m.Row(1), m.At(1));
}

TEST(ABitMatrix, RowIndexFollowsChangesMadeThroughTheList) {
    ABitMatrix m;
    m.Resize(8, 4);
    ADataItem* second = m.At(1);
    // Any row lookup kept from before this call would point at destroyed rows, so Row must notice
    // the change and clamp 5 to the last row left.
    m.Truncate(2);  // through the list, not through Resize
    EXPECT_EQ(m.Row(5), second);
    // A node of another type ends the rows.
    m.Append(new ADataItem);
    EXPECT_EQ(m.Row(5), second);
    // Drops the foreign node, so that Resize grows the list from two real rows back to four.
    m.Truncate(2);
    m.Resize(8, 4);
    EXPECT_EQ(m.Length(), 4);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(static_cast<ADataItem*>(m.Row(y)), m.At(y)) << y;
}

TEST(AMatrix, ClipRect) {
    struct Case {
        int32_t x, y, w, h, cx, cy, cw, ch;
    };
    // On the 16 by 4 matrix a size of -1 means the rest: at 10,1 a 20 by 10 request becomes 6 by
    // 3. A y past the bottom is pulled back to 4, but x is kept, so x 20 gives width 16 - 20 = -4
    // and callers must expect a width below zero. The INT32_MAX cases would overflow if position
    // and size were simply added.
    const Case cases[] = {
        {-1, 5, 3, 3, 0, 0, 3, 3},                                    // a negative corner moves both to 0
        {2, -1, 3, 3, 0, 0, 3, 3},        {0, 9, 3, -1, 0, 4, 3, 0},  // y past the bottom
        {0, 0, -1, -1, 0, 0, 16, 4},      {10, 1, 20, 10, 10, 1, 6, 3},
        {20, 0, 5, 1, 20, 0, -4, 1},  // starting right of the matrix
        {1, 1, 2, 2, 1, 1, 2, 2},         {INT32_MAX, 0, INT32_MAX, 1, INT32_MAX, 0, 16 - INT32_MAX, 1},
        {0, 2, 1, INT32_MAX, 0, 2, 1, 2},
    };
    ABitMatrix m;
    m.Resize(16, 4);
    for (const Case& c : cases) {
        // ClipRect changes its arguments in place, so it gets copies and the case stays intact for
        // the failure message.
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        m.ClipRect(x, y, w, h);
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

TEST(ABitMatrix, FillRect) {
    ABitMatrix m;
    m.Resize(16, 3);
    // Setting every cell first proves that the zeros checked next come from the second fill.
    m.FillRect(1, AArray::kAssign, 0, 0, -1, -1);
    m.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(RowBytes(m.Row(y)), (std::vector<int>{0, 0}));
    // Cells 12 to 15 are the low half of byte 1, hence 0x0F.
    m.FillRect(1, AArray::kAssign, 12, 1, -1, 1);
    EXPECT_EQ(RowBytes(m.Row(0)), (std::vector<int>{0, 0}));
    EXPECT_EQ(RowBytes(m.Row(1)), (std::vector<int>{0x00, 0x0F}));
    EXPECT_EQ(RowBytes(m.Row(2)), (std::vector<int>{0, 0}));
    m.FillRect(1, AArray::kXor, 4, 1, 2, 5);  // to the end of each row, rows 1 and 2
    EXPECT_EQ(RowBytes(m.Row(0)), (std::vector<int>{0x00, 0x00}));
    // Flipping cells 4 to 15 turns 0x00, 0x0F into 0x0F, 0xF0: the four cells set by the earlier
    // fill go back to 0.
    EXPECT_EQ(RowBytes(m.Row(1)), (std::vector<int>{0x0F, 0xF0}));
    EXPECT_EQ(RowBytes(m.Row(2)), (std::vector<int>{0x0F, 0xFF}));
    m.FillRect(1, AArray::kAssign, 0, 9, -1, -1);  // below the matrix: nothing
    EXPECT_EQ(RowBytes(m.Row(2)), (std::vector<int>{0x0F, 0xFF}));
}

TEST(ABitMatrix, SetCellIgnoresPointsOutsideTheRows) {
    ABitMatrix m;
    m.Resize(16, 2);
    m.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    // Row clamps its index, so SetCell has to test y itself: otherwise 3,-1 would mark row 0 and
    // 3,2 would mark row 1. Column 16 is the first one past the end of a row.
    for (auto [x, y] : {std::pair{3, -1}, {3, 2}, {-1, 0}, {16, 0}, {INT32_MAX, 1}, {3, INT32_MAX}}) {
        m.SetCell(x, y, 1, AArray::kAssign);
    }
    EXPECT_EQ(Written(m, false), "0x00, 0x00,\n0x00, 0x00\n");
    m.SetCell(15, 1, 1, AArray::kOr);
    m.SetCell(0, 0, 1, AArray::kXor);
    EXPECT_EQ(Written(m, false), "0x80, 0x00,\n0x00, 0x01\n");
}

TEST(ABitMatrix, WriteRows) {
    ABitMatrix m;
    EXPECT_EQ(Written(m, false), "");
    m.Resize(16, 2);
    m.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    EXPECT_EQ(Written(m, false), "0x00, 0x00,\n0x00, 0x00\n");
    m.SetCell(0, 0, 1, AArray::kAssign);
    m.SetCell(9, 1, 1, AArray::kAssign);
    // Reversal mirrors the bits inside each byte and leaves the byte order alone: 0x80 becomes
    // 0x01, and 0x40 in byte 1 becomes 0x02 in that same byte.
    EXPECT_EQ(Written(m, true), "0x01, 0x00,\n0x00, 0x02\n");
    std::ostringstream text;
    AStreamOutput out(&text);
    static_cast<ABaseElement&>(m).WriteTo(&out);  // the element write: no reversal
    EXPECT_EQ(text.str(), "0x80, 0x00,\n0x00, 0x40\n");

    m.Resize(8, 1);
    EXPECT_EQ(Written(m, false), "0x80\n");  // one row: no comma

    m.Resize(72, 2);  // rows of 9 bytes span two lines
    m.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    m.SetCell(71, 0, 1, AArray::kAssign);
    const std::string zeros8 = "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n";
    // A line holds at most 8 bytes and each row starts a new one. A comma follows every byte
    // except the last of the matrix. Cell 71 is the low bit of the ninth byte, 0x01.
    EXPECT_EQ(Written(m, false), zeros8 + "0x01,\n" + zeros8 + "0x00\n");
}

TEST(AMatrix, ByteMatrix) {
    AMatrix m;
    // With one byte per cell there is nothing to round, so the width stays 3.
    EXPECT_EQ(m.Resize(3, 2), 1);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.BytesForCells(3), 3);
    EXPECT_EQ(m.CellsPerByte(), 1);
    for (int32_t y = 0; y < 2; ++y) {
        auto* row = dynamic_cast<AMatrixItem*>(m.At(y));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Count(), 3);
        // Gives the kOr and kXor writes below a known starting value of 0.
        row->Fill(0, AArray::kAssign, 0);
    }
    // Only the low 8 bits of the value are stored: 0x1F0 leaves 0xF0.
    m.SetCell(0, 0, 0x1F0, AArray::kAssign);
    m.SetCell(2, 1, 0x0F, AArray::kOr);
    // The cell holds 0x0F from the line before, and 0x0F ^ 0x03 = 0x0C.
    m.SetCell(2, 1, 0x03, AArray::kXor);
    m.SetCell(1, 2, 9, AArray::kAssign);
    m.SetCell(-1, 0, 9, AArray::kAssign);
    std::ostringstream text;
    AStreamOutput out(&text);
    m.WriteTo(&out);
    EXPECT_EQ(text.str(), "0xf0, 0x00, 0x00,\n0x00, 0x00, 0x0c\n");
    m.Resize(3, 1);
    EXPECT_EQ(m.Length(), 1);
    m.SetCell(0, 1, 9, AArray::kAssign);  // past the new bottom: ignored
}

TEST(ABitMatrix, OverridesAreReachedThroughTheByteMatrixsSlots) {
    ABitMatrix bits;
    AMatrix& m = bits;
    // The call goes through an AMatrix reference, yet the width must round to 16. A Resize that
    // was not virtual would leave it at 10.
    EXPECT_EQ(m.Resize(10, 2), 1);
    EXPECT_EQ(m.width, 16);
    EXPECT_EQ(m.BytesForCells(16), 2);
    EXPECT_EQ(m.CellsPerByte(), 8);
    bits.FillRect(0, AArray::kAssign, 0, 0, -1, -1);
    m.SetCell(9, 1, 1, AArray::kAssign);
    std::ostringstream text;
    AStreamOutput out(&text);
    static_cast<ABaseElement&>(bits).WriteTo(&out);
    EXPECT_EQ(text.str(), "0x00, 0x00,\n0x00, 0x40\n");
}

TEST(AMatrix, RowsAreSingleObjectsOfTheirVirtualBases) {
    ABitMatrix m;
    m.Resize(8, 1);
    ABitMatrixItem* row = m.Row(0);
    // This conversion compiles only while a row holds a single ADataItem; a second copy would make
    // it ambiguous.
    ADataItem* link = row;
    AArray* array = row;
    EXPECT_EQ(dynamic_cast<ABitMatrixItem*>(link), row);
    EXPECT_EQ(dynamic_cast<ABitMatrixItem*>(array), row);
    EXPECT_EQ(dynamic_cast<AMatrixItem*>(link), nullptr);  // a bit row is not a byte row
    AList* list = &m;
    ABaseElement* element = &m;
    // Both base pointers must lead back to the same whole matrix, whichever base the cast starts
    // from.
    EXPECT_EQ(dynamic_cast<ABitMatrix*>(list), &m);
    EXPECT_EQ(dynamic_cast<ABitMatrix*>(element), &m);
}

}  // namespace
