// APairIndex: the name index of a pair list, an open-addressing hash table
// that maps a name to the first pair item of that name.  A detail of the
// pair list (namespace detail): nothing outside foundation/ uses it.
//
// A table of more than one slab's worth of slots is kept in slab-sized
// segments from the pair arena's supply, so a large table is made of pages
// that the process already has (those of dead lists and of the smaller
// tables before it) rather than of fresh ones, and gives them back for the
// items that follow.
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

namespace detail {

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
    // A miss remembers the free slot it ended on: the append that usually
    // follows puts the new name there without probing again.
    APairItem* Find(const char* name, std::size_t length, uint64_t hash) const {
        if (segments_ == nullptr) return nullptr;
        uintptr_t tag = TagOf(hash, tagShift_);
        uint32_t step = 0;
        for (uint32_t i = Home(hash);; i = (i + ++step) & mask_) {
            uintptr_t slot = At(segments_, i);
            if (slot == 0) {
                missHash_ = hash;
                missSlot_ = i;
                return nullptr;
            }
            if ((slot & kTagMask) == tag) {
                const char* itemName = ItemOf(slot)->text_;  // indexed items have names
                // strncmp stops at the end of a shorter item name.
                if (std::strncmp(itemName, name, length) == 0 && itemName[length] == '\0')
                    return ItemOf(slot);
            }
        }
    }

    // Records item, just appended by the caller after `before` (the tail
    // before the append).  firstOfName: the caller knows that no earlier item
    // has that name.
    // first: the list's first node.
    void Appended(ADataItem* first, const ADataItem* before, APairItem* item, uint64_t hash,
                  bool firstOfName) {
        if (stopped_ || failed_ || before != tail_ || renames_ != APairItem::Renames()) return;
        first_ = first;
        item->valueAt_ |= APairItem::kIndexedBit;
        if (firstOfName) Insert(item, hash);
        tail_ = item;
    }

    // Forgets everything (after nodes were destroyed).
    void Clear();
    // The table could not be had: the caller must walk the list instead.
    bool Failed() const { return failed_; }

    static uint64_t Hash(const char* name, std::size_t length);

private:
    // On 64-bit machines a slot keeps, beside the item pointer, 20 bits of
    // the name's hash: in the pointer's unused top bits (17 on x86-64,
    // whose user addresses stay below 2^47; 16 elsewhere) and in its three
    // alignment bits (items come at least 8-aligned from their arena).  Most
    // probes settle on them without touching the item.  Up to 2^20 slots they
    // are the hash's top bits, which hold the home slot too, so the table
    // grows without hashing names again; past that they are the 20 bits below
    // the home slot's, so that names of one home rarely share them, and the
    // table grows by walking the list (in order, so through memory in order)
    // and hashing the names again.  A pointer that cannot carry the bits
    // turns the index off (the list walks instead).
    static constexpr bool kTagged = sizeof(uintptr_t) == 8;
#if defined(__x86_64__)
    static constexpr int kHighBits = 17;
#else
    static constexpr int kHighBits = 16;
#endif
    static constexpr int kLowBits = 3;
    static constexpr int kPointerBits = 64 - kHighBits;
    static constexpr int kStoredBits = kTagged ? kHighBits + kLowBits : 0;
    static constexpr uintptr_t kTagMask =
        kTagged ? ~((uintptr_t{1} << (kPointerBits & 63)) - 1) | ((uintptr_t{1} << kLowBits) - 1) : 0;

    // The hash bits a slot stores start this far up in the hash.
    static uint32_t TagShift(int bits) {
        return static_cast<uint32_t>(bits <= kStoredBits ? 64 - kStoredBits : 64 - bits - kStoredBits);
    }
    static uintptr_t TagOf(uint64_t hash, uint32_t tagShift) {
        if (!kTagged) return 0;
        uint64_t high = (hash >> (tagShift & 63)) & ((uint64_t{1} << kStoredBits) - 1);
        return static_cast<uintptr_t>(((high >> kLowBits) << (kPointerBits & 63)) |
                                      (high & ((1u << kLowBits) - 1)));
    }
    // The stored hash bits of a slot, as TagOf took them.
    static uint64_t StoredOf(uintptr_t slot) {
        return ((static_cast<uint64_t>(slot) >> (kPointerBits & 63)) << kLowBits) |
               (slot & ((1u << kLowBits) - 1));
    }
    static APairItem* ItemOf(uintptr_t slot) { return reinterpret_cast<APairItem*>(slot & ~kTagMask); }
    uint32_t Home(uint64_t hash) const { return static_cast<uint32_t>(hash >> shift_); }

    void Insert(APairItem* item, uint64_t hash) {
        auto pointer = reinterpret_cast<uintptr_t>(item);
        if ((pointer & kTagMask) == 0 && used_ < limit_) {
            uintptr_t slot = pointer | TagOf(hash, tagShift_);
            if (missSlot_ != kNoSlot && missHash_ == hash) {
                At(segments_, missSlot_) = slot;
            } else {
                Place(segments_, mask_, Home(hash), slot);
            }
            missSlot_ = kNoSlot;
            ++used_;
            return;
        }
        InsertSlow(item, hash);
    }
    // Slot i of a table given by its segments.
    static uintptr_t& At(uintptr_t* const* segments, uint32_t i) {
        return segments[i >> kSegmentBits][i & (kSegmentSlots - 1)];
    }
    static void Place(uintptr_t* const* segments, uint32_t mask, uint32_t home, uintptr_t slot) {
        uint32_t step = 0;
        uint32_t i = home;
        while (At(segments, i) != 0) i = (i + ++step) & mask;
        At(segments, i) = slot;
    }

    void InsertSlow(APairItem* item, uint64_t hash);
    void CatchUpWalk(ADataItem* first);
    void Index(APairItem* item);
    bool Grow();
    void Release();
    static void FreeTable(uintptr_t** segments, uint32_t count);

    static constexpr uint32_t kNoSlot = ~uint32_t{0};
    static constexpr uint32_t kSegmentSlots = APairArena::kSlabSize / sizeof(uintptr_t);
    static constexpr int kSegmentBits = __builtin_ctz(kSegmentSlots);
    // Tables of at least this many slots (8 KB) take a whole block.
    static constexpr uint32_t kBlockSlots = 1024;
    // Tables of at least this many slots (8 MiB) are one large block cut
    // into segments (APairArena::TakeLarge).
    static constexpr uint32_t kLargeSlots = 1u << 20;
    static_assert(kLargeSlots * sizeof(uintptr_t) % APairArena::kLargeAlign == 0, "whole large blocks");
    static_assert((kSegmentSlots & (kSegmentSlots - 1)) == 0, "segments of a power of two");

    // The table's segments: &single_ for a table of one segment or less,
    // otherwise an array of slab-sized blocks.  Null without a table.
    uintptr_t** segments_ = nullptr;
    uintptr_t* single_ = nullptr;          // a table of at most kSegmentSlots slots; 0: free
    uint32_t mask_ = 0;                    // slot count - 1
    uint32_t shift_ = 63;                  // a hash's home slot is hash >> shift_
    uint32_t tagShift_ = TagShift(1);      // where the stored hash bits start
    uint32_t used_ = 0;                    // names held
    uint32_t limit_ = 0;                   // names the table holds before it grows
    mutable uint32_t missSlot_ = kNoSlot;  // where the last missed lookup ended
    mutable uint64_t missHash_ = 0;        // and for which hash
    uint32_t renames_ = 0;                 // APairItem::Renames() when built
    ADataItem* tail_ = nullptr;            // last node examined
    ADataItem* first_ = nullptr;           // the list's first node, where a rehash walks from
    bool stopped_ = false;                 // a node of another type was met
    bool failed_ = false;                  // no storage for the table
};

}  // namespace detail
