// AList: owning singly linked list with a cached tail and length.
#include "foundation/AList.h"

AList::~AList() {
    // Not Truncate(0): OnTruncated must not reach a derived part that is gone.
    for (ADataItem* node = first; node != nullptr;) {
        ADataItem* next = node->next;
        delete node;
        node = next;
    }
}

ADataItem* AList::At(int32_t index) const {
    ADataItem* node = first;
    for (int32_t i = 0; i < index && node != nullptr; ++i) node = node->next;
    return node;
}

// A node with others already linked after it: the cached tail must be the
// chain's real end.
void AList::AppendChain(ADataItem* node) {
    if (last_ == nullptr) {
        first = node;
    } else {
        last_->next = node;
    }
    ++length_;
    while (node->next != nullptr) {
        node = node->next;
        ++length_;
    }
    last_ = node;
}

void AList::Truncate(int32_t count) {
    if (count >= length_) return;
    ADataItem* rest;
    if (count <= 0) {
        rest = first;
        first = nullptr;
        last_ = nullptr;
        length_ = 0;
    } else {
        ADataItem* keep = At(count - 1);
        rest = keep->next;
        keep->next = nullptr;
        last_ = keep;
        length_ = count;
    }
    while (rest != nullptr) {
        ADataItem* next = rest->next;
        delete rest;
        rest = next;
    }
    OnTruncated();
}
