// APairIndex: the name index of a pair list, an open-addressing hash table
// that maps a name to the first pair item of that name.
//
// The list indexes the items it appends itself; nodes linked by other means
// (a plain AList::Append) are picked up on the next lookup, in list order, so
// the index always agrees with a walk from the first node.  Indexing stops
// for good at the first node that is not a pair item, because a walk ends
// there too.  An item renamed after it was indexed makes every index start
// over on its next lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/APairItem.h"

class APairIndex {
public:
    APairIndex();
    APairIndex(const APairIndex&) = delete;
    APairIndex& operator=(const APairIndex&) = delete;
    ~APairIndex();

    // Brings the index up to date with the chain that starts at first.
    void CatchUp(ADataItem* first) {
        if (renames_ == APairItem::Renames() &&
            (stopped_ || failed_ || (tail_ != nullptr ? tail_->next == nullptr : first == nullptr))) {
            return;
        }
        CatchUpWalk(first);
    }

    // The indexed first item named by the `length` bytes at name, or null.
    APairItem* Find(const char* name, std::size_t length, uint64_t hash) const {
        if (slots_ == nullptr) return nullptr;
        uintptr_t tag = TagOf(hash);
        uint32_t step = 0;
        for (uint32_t i = Home(hash);; i = (i + ++step) & mask_) {
            uintptr_t slot = slots_[i];
            if (slot == 0) return nullptr;
            if ((slot & kTagMask) == tag) {
                const char* itemName = ItemOf(slot)->text_;  // indexed items have names
                if (std::memcmp(itemName, name, length) == 0 && itemName[length] == '\0') return ItemOf(slot);
            }
        }
    }

    // Records item, just appended by the caller after `before` (the tail
    // before the append).  firstOfName: the caller knows that no earlier item
    // has that name.
    void Appended(const ADataItem* before, APairItem* item, uint64_t hash, bool firstOfName) {
        if (stopped_ || failed_ || before != tail_ || renames_ != APairItem::Renames()) return;
        item->valueAt_ |= APairItem::kIndexedBit;
        tail_ = item;
        if (firstOfName) Insert(item, hash);
    }

    // Forgets everything (after nodes were destroyed).
    void Clear();
    // The table could not be had: the caller must walk the list instead.
    bool Failed() const { return failed_; }

    static uint64_t Hash(const char* name, std::size_t length);

private:
    // On 64-bit machines a slot keeps, beside the item pointer, 19 high bits
    // of the name's hash: 16 in the pointer's unused top bits and 3 in its
    // alignment bits.  Most probes settle on them without touching the item,
    // and the table grows without hashing names again.
    static constexpr bool kTagged = sizeof(uintptr_t) == 8;
    static constexpr int kStoredBits = kTagged ? 19 : 0;
    static constexpr uintptr_t kTagMask = kTagged ? ~((uintptr_t{1} << 48) - 1) | 7 : 0;

    static uintptr_t TagOf(uint64_t hash) {
        if (!kTagged) return 0;
        uint64_t high = hash >> (64 - kStoredBits);
        return static_cast<uintptr_t>(((high >> 3) << 48) | (high & 7));
    }
    static APairItem* ItemOf(uintptr_t slot) { return reinterpret_cast<APairItem*>(slot & ~kTagMask); }
    uint32_t Home(uint64_t hash) const { return static_cast<uint32_t>(hash >> shift_); }

    void Insert(APairItem* item, uint64_t hash) {
        auto pointer = reinterpret_cast<uintptr_t>(item);
        if ((pointer & kTagMask) == 0 && slots_ != nullptr && uint64_t{used_ + 1} * 4 <= uint64_t{mask_ + 1} * 3) {
            Place(slots_, mask_, Home(hash), pointer | TagOf(hash));
            ++used_;
            return;
        }
        InsertSlow(item, hash);
    }
    static void Place(uintptr_t* slots, uint32_t mask, uint32_t home, uintptr_t slot) {
        uint32_t step = 0;
        uint32_t i = home;
        while (slots[i] != 0) i = (i + ++step) & mask;
        slots[i] = slot;
    }

    void InsertSlow(APairItem* item, uint64_t hash);
    void CatchUpWalk(ADataItem* first);
    void Index(APairItem* item);
    bool Grow();
    void Release();

    uintptr_t* slots_ = nullptr;  // 0: free
    uint32_t mask_ = 0;           // slot count - 1
    uint32_t shift_ = 63;         // a hash's home slot is hash >> shift_
    uint32_t used_ = 0;           // names held
    uint32_t renames_ = 0;        // APairItem::Renames() when built
    ADataItem* tail_ = nullptr;   // last node examined
    bool stopped_ = false;        // a node of another type was met
    bool failed_ = false;         // no storage for the table
};
