// AMatrix: a matrix of byte cells, kept as a list of rows (row y is the node
// at index y), each row a byte array that is also a list node.  Beside the
// list the matrix keeps an index of its rows, so that reaching row y costs
// constant time however tall the matrix is; the list stays the owner and the
// order of the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/ABaseElement.h"
#include "foundation/ADataItem.h"
#include "foundation/AList.h"

// A byte array that can be linked into a list: one row of an AMatrix.
class AMatrixItem : public virtual ADataItem, public virtual AArray {
public:
    ~AMatrixItem() override = default;
};

// The index of a matrix's rows: pointers to the leading run of nodes of the
// row type, rebuilt from the list whenever the list's length says that it was
// changed from outside the matrix.
template <class RowType>
class AMatrixRows {
public:
    // Row y of list, or null when there is none.
    RowType* At(const AList& list, int32_t y) {
        Sync(list);
        if (y < 0 || static_cast<std::size_t>(y) >= rows_.size()) return nullptr;
        return rows_[static_cast<std::size_t>(y)];
    }
    int32_t Size(const AList& list) {
        Sync(list);
        return static_cast<int32_t>(rows_.size());
    }
    // Appends a new row to list and to the index; false when no storage for
    // the row or its index entry could be had.
    bool Append(AList& list) {
        Sync(list);
        try {
            rows_.reserve(rows_.size() + 1);
        } catch (...) {
            return false;
        }
        auto* row = new (std::nothrow) RowType;
        if (row == nullptr) return false;
        list.Append(row);
        rows_.push_back(row);
        length_ = list.Length();
        return true;
    }
    // Called after the list was truncated.
    void Truncated(const AList& list) {
        if (static_cast<std::size_t>(list.Length()) < rows_.size())
            rows_.resize(static_cast<std::size_t>(list.Length()));
        length_ = list.Length();
    }
    void Reserve(std::size_t rows) {
        try {
            rows_.reserve(rows);
        } catch (...) {}
    }

private:
    void Sync(const AList& list) {
        if (list.Length() == length_) return;
        rows_.clear();
        for (ADataItem* node = list.first; node != nullptr; node = node->next) {
            auto* row = dynamic_cast<RowType*>(node);
            if (row == nullptr) break;
            rows_.push_back(row);
        }
        length_ = list.Length();
    }

    std::vector<RowType*> rows_;
    int32_t length_ = 0;
};

class AMatrix : public virtual AList, public virtual ABaseElement {
public:
    AMatrix() = default;
    ~AMatrix() override = default;

    // Sizes the matrix to width cells by height rows: rows past the new
    // height are destroyed, missing rows appended, every row resized (its
    // leading cells kept, nothing cleared).  Always 1.
    virtual int32_t Resize(int32_t width, int32_t height);
    virtual int32_t BytesForCells(int32_t cells);
    virtual int32_t CellsPerByte();
    // Combines cell x of row y with value by op; negative coordinates and
    // rows past the bottom are ignored.
    virtual void SetCell(int32_t x, int32_t y, int32_t value, int32_t op);

    // The rows as byte literals, a "," between rows and a line end after
    // every row.
    void WriteTo(AStreamOutput* out) override;

    // Clips a rectangle to the matrix (w or h of -1: to the edge).
    void ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;

    int32_t width = 0;
    int32_t height = 0;

protected:
    void OnTruncated() override { rows_.Truncated(*this); }
    // The shared body of Resize for a matrix whose rows are of RowType.
    template <class RowType>
    void ResizeRows(AMatrixRows<RowType>& rows, int32_t cells, int32_t newHeight);

private:
    AMatrixRows<AMatrixItem> rows_;
};

template <class RowType>
void AMatrix::ResizeRows(AMatrixRows<RowType>& rows, int32_t cells, int32_t newHeight) {
    const int32_t wanted = newHeight < 0 ? 0 : newHeight;
    if (rows.Size(*this) > wanted) Truncate(wanted);
    rows.Reserve(static_cast<std::size_t>(wanted));
    while (rows.Size(*this) < wanted) {
        if (!rows.Append(*this)) break;
    }
    const int32_t have = rows.Size(*this);
    for (int32_t y = 0; y < have; ++y) rows.At(*this, y)->Resize(cells, 0);
    width = cells;
    // The height is the number of rows there are, also when not every row
    // asked for could be created.
    height = have;
}
