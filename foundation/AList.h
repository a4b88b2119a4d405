// AList: an owning singly linked list of ADataItem nodes.
//
// Besides `first` the list keeps its tail and its length, so that Append and
// Last cost constant time however long the list grows; the walk semantics
// (At, Truncate) are those of a plain first-pointer list.
#pragma once

#include <cstdint>

#include "foundation/ADataItem.h"

class AList : public ABase {
public:
    AList() = default;
    AList(const AList&) = delete;
    AList& operator=(const AList&) = delete;
    ~AList() override;

    // The node reached by following `next` index times from `first`; an index
    // of 0 or less gives `first`, one at or past the end gives null.
    ADataItem* At(int32_t index) const;
    // The last node, or null for an empty list.
    ADataItem* Last() const { return last_; }
    // Links the node after the last one.  The list owns it from now on.
    // Inline for the single node every reader appends per field
    // (bench/request/measure.sh, with the teardown's APairArena::Releaser:
    // 37.39 -> 35.95 instructions a body byte).
    void Append(ADataItem* node) {
        if (node == nullptr) return;
        if (node->next != nullptr) return AppendChain(node);
        (last_ == nullptr ? first : last_->next) = node;
        ++length_;
        last_ = node;
    }
    // Keeps the first count nodes and destroys the rest (all of them for a
    // count of 0 or less).
    void Truncate(int32_t count);
    // Number of nodes linked.
    int32_t Length() const { return length_; }

    ADataItem* first = nullptr;

protected:
    // Called after Truncate destroyed nodes, so that a derived list can drop
    // what it keeps about them.
    virtual void OnTruncated() {}

private:
    void AppendChain(ADataItem* node);
    ADataItem* last_ = nullptr;
    int32_t length_ = 0;
};
