// APairIndex: the name index of a pair list, an open-addressing hash table
// that maps a name to the first pair item of that name.  A detail of the
// pair list (namespace detail): nothing outside foundation/ uses it.
//
// A slot is 32 bits: an item's place (which 64 KB region of memory it lies
// in, by the region's number in a small directory, and its offset in the
// region at an 8-byte grain) and, in the bits the place leaves, hash bits of
// the name, so that most probes settle without touching the item.  A table
// of 64-bit pointers would take twice the memory for the same names
// (bench/request/measure.sh, 1 MiB of fields: the index 1,024 -> 512 KiB).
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
#include "foundation/internal/APairHash.h"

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
            (off_ || (tail_ != nullptr ? tail_->next == nullptr : first == nullptr))) {
            return;
        }
        CatchUpWalk(first);
    }

    // The indexed first item named by the `length` bytes at name, or null.
    // A miss remembers the free slot it ended on: the append that usually
    // follows puts the new name there without probing again.
    APairItem* Find(const char* name, std::size_t length, uint64_t hash) const {
        if (table_ == nullptr) return nullptr;
        uint32_t free;
        APairItem* item = Probe(name, length, hash, TagOf(hash), &free);
        if (item == nullptr) {
            missHash_ = hash;
            missSlot_ = free;
        }
        return item;
    }

    // Records item, just appended by the caller after `before` (the tail
    // before the append).  firstOfName: the caller knows that no earlier item
    // has that name.
    // first: the list's first node.
    void Appended(ADataItem* first, const ADataItem* before, APairItem* item, uint64_t hash,
                  bool firstOfName) {
        if (off_ || before != tail_ || renames_ != APairItem::Renames()) return;
        first_ = first;
        tail_ = item;
        if (!firstOfName) {
            item->valueAt_ = (item->valueAt_ & ~APairItem::kFirstBit) | APairItem::kIndexedBit;
            return;
        }
        MarkFirst(item, hash);
        Insert(item, hash);
    }

    // The readers' fast path.  InStep: the index is in step with the list
    // (whose last node is `last`) and has room for one more name.
    // FreeSlotFor: the free slot where the first item of this name goes,
    // or kNoSlot when an item has the name (then the general path is
    // taken).  HashDrawn: Hash, for an index in step (the key is drawn).
    static constexpr uint32_t kNoSlot = ~uint32_t{0};
    bool InStep(const ADataItem* last) const {
        // A stopped index has no table, so no room (limit_ 0).
        return tail_ == last && last != nullptr && last->next == nullptr && used_ < limit_ &&
               renames_ == APairItem::Renames();
    }
    static uint64_t HashDrawn(const char* name, std::size_t length) {
        return HashName(drawnHashKey, name, length);
    }
    uint32_t FreeSlotFor(const char* name, std::size_t length, uint64_t hash, uint32_t* tagOut) const {
        *tagOut = TagOf(hash);
        uint32_t free;
        return Probe(name, length, hash, *tagOut, &free) != nullptr ? kNoSlot : free;
    }
    // The readers' look ahead.  FetchesAhead: the table is past the caches,
    // where a lookup waits for memory.  FetchHome: the home slot of the
    // `length` bytes at name brought in (for a name a few fields on).
    bool FetchesAhead() const { return mask_ >= kFetchAheadSlots - 1; }  // mask_ is 0 without a table
    // Always inline: a call to it has no effect the compiler can see, and
    // is dropped as dead before it would be inlined.
    __attribute__((always_inline)) void FetchHome(const char* name, std::size_t length) const {
        __builtin_prefetch(&table_[Home(HashDrawn(name, length))]);
    }
    // Records item, just appended as the first of its name, in the slot
    // FreeSlotFor gave with its tag.
    void CommitFresh(uint32_t at, APairItem* item, uint64_t hash, uint32_t tag) {
        tail_ = item;
        MarkFirst(item, hash);
        uint32_t place = PlaceOf(item);
        if (place == 0) {
            Stop(true);
            return;
        }
        table_[at] = place | (tag & tagMask_);  // PlaceOf may have moved the split
        ++used_;
    }

    // Forgets everything (after nodes were destroyed).
    void Clear();
    // The table could not be had: the caller must walk the list instead.
    bool Failed() const { return failed_; }

    static uint64_t Hash(const char* name, std::size_t length);

private:
    // A slot: the item's place in its low PlaceBits() bits (the region's
    // number above 13 bits of offset), hash bits above.  The hash bits are
    // those just below the home slot's in the hash's top half, at the same
    // positions whatever the split: slot bit k is bit k - tableBits of that
    // half, so that names of one home rarely share them, and a directory
    // that outgrows its bits only clears one bit of each slot.
    static constexpr int kOffsetBits = 13;  // 64 KB regions at an 8-byte grain
    static constexpr uintptr_t kRegionSize = uintptr_t{1} << (kOffsetBits + 3);
    static constexpr int kMaxRegionBits = 32 - kOffsetBits;
    // A directory holds two regions in the index itself (a small list
    // allocates nothing for it: Kovo's GET, bench/kovo/measure.sh), then
    // room for 128 (8 MB of items), so that only large lists widen further.
    static constexpr int kInlineRegionBits = 1;
    static constexpr int kFirstRegionBits = 7;

    // From the top half of the hash only, which is what an item keeps.
    uint32_t TagOf(uint64_t hash) const {
        return (static_cast<uint32_t>(hash >> 32) << tableBits_) & tagMask_;
    }
    uint32_t Home(uint64_t hash) const { return static_cast<uint32_t>(hash >> shift_); }
    // The indexed item named by the `length` bytes at name, or null with
    // *free the empty slot the probe ended on.
    APairItem* Probe(const char* name, std::size_t length, uint64_t hash, uint32_t tag,
                     uint32_t* free) const {
        uint32_t step = 0;
        for (uint32_t i = Home(hash);; i = (i + ++step) & mask_) {
            uint32_t slot = table_[i];
            if (slot == 0) {
                *free = i;
                return nullptr;
            }
            if ((slot & tagMask_) == tag) {
                APairItem* item = ItemOf(slot);
                const char* itemName = item->Text();  // indexed items have names
                // strncmp stops at the end of a shorter item name.
                if (std::strncmp(itemName, name, length) == 0 && itemName[length] == '\0') return item;
            }
        }
    }
    // The item at a place, through a directory of regions.
    static APairItem* ItemAt(const uintptr_t* regions, uint32_t place) {
        return reinterpret_cast<APairItem*>(regions[place >> kOffsetBits] +
                                            (uintptr_t{place & ((1u << kOffsetBits) - 1)} << 3));
    }
    APairItem* ItemOf(uint32_t slot) const { return ItemAt(regions_, slot & ~tagMask_); }
    // The place of item (never 0), or 0 when it has none: an item that is
    // not 8-aligned, or no room for its region in the directory.
    uint32_t PlaceOf(const APairItem* item) {
        auto at = reinterpret_cast<uintptr_t>(item);
        if ((at & ~(kRegionSize - 1)) != lastRegion_ || (at & 7) != 0) return PlaceSlow(item);
        return lastRegionPlace_ | static_cast<uint32_t>((at & (kRegionSize - 1)) >> 3);
    }
    int PlaceBits() const { return kOffsetBits + regionBits_; }
    // Marks item as seen and first of its name, keeping its hash half.
    static void MarkFirst(APairItem* item, uint64_t hash) {
        item->valueAt_ |= APairItem::kIndexedBit | APairItem::kFirstBit;
        item->KeepHash(hash);
    }
    // Where a region's number is looked for in the directory's lookup table.
    static uint32_t LookupStart(uintptr_t region) {
        return static_cast<uint32_t>(((region >> (kOffsetBits + 3)) * 0x9E3779B97F4A7C15ull) >> 40);
    }
    // Puts item, the tail and the first of its name, into the table.
    void Insert(APairItem* item, uint64_t hash) {
        uint32_t place = PlaceOf(item);
        if (place != 0 && used_ < limit_) {
            uint32_t slot = place | TagOf(hash);  // after PlaceOf, which may move the split
            if (missSlot_ != kNoSlot && missHash_ == hash) {
                table_[missSlot_] = slot;
            } else {
                Put(table_, mask_, Home(hash), slot);
            }
            missSlot_ = kNoSlot;
            ++used_;
            return;
        }
        InsertSlow(item, hash);
    }
    static void Put(uint32_t* table, uint32_t mask, uint32_t home, uint32_t slot) {
        uint32_t step = 0;
        uint32_t i = home;
        while (table[i] != 0) i = (i + ++step) & mask;
        table[i] = slot;
    }

    uint32_t PlaceSlow(const APairItem* item);
    bool WidenPlaces();
    void InsertSlow(APairItem* item, uint64_t hash);
    void CatchUpWalk(ADataItem* first);
    void Index(APairItem* item);
    bool Grow(APairItem* pending, uint64_t hash);
    void RefillFrom(const uint32_t* old, uint32_t oldCount);
    static uint64_t KeptHash(const APairItem* item);
    void Refill();
    template <bool kFetchAhead>
    void RefillWalk();
    void Release();
    void Stop(bool failed);
    static uint32_t* NewTable(uint32_t count);
    static void FreeTable(uint32_t* table, uint32_t count);

    // Tables up to this many slots (32 KB; their items within a level-2
    // cache) grow from their old slots, in fewer steps; larger ones from the
    // list's walk, which reads the items in order where the slots' order
    // reads them at random: engine_bench BM_ReadPostBody/1048576 3.2-3.3
    // against 3.8-4.4 ms (measure.sh: 28.1 against 27.4 instructions a byte).
    static constexpr uint32_t kTableOrderSlots = 1u << 13;
    // Tables of at least this many slots (4 MB) lie beyond the caches: the
    // readers fetch home slots ahead (FetchesAhead).
    static constexpr uint32_t kFetchAheadSlots = 1u << 20;
    // Tables of at least this many slots (4 KB) take a whole block.
    static constexpr uint32_t kBlockSlots = 1024;

    uint32_t* table_ = nullptr;  // null without a table
    uint32_t mask_ = 0;          // slot count - 1
    uint32_t shift_ = 63;        // a hash's home slot is hash >> shift_
    uint32_t tableBits_ = 1;     // log2 of the slot count
    uint32_t tagMask_ = ~((1u << (kOffsetBits + kInlineRegionBits)) - 1);  // the hash bits of a slot
    uint32_t used_ = 0;                                                    // names held
    uint32_t limit_ = 0;                   // names the table holds before it grows
    mutable uint32_t missSlot_ = kNoSlot;  // where the last missed lookup ended
    mutable uint64_t missHash_ = 0;        // and for which hash
    uint32_t renames_ = 0;                 // APairItem::Renames() when built
    ADataItem* tail_ = nullptr;            // last node examined
    ADataItem* first_ = nullptr;           // the list's first node, where a rebuild walks from

    // The directory of regions: the 64 KB-aligned addresses that items lie
    // in, numbered in the order they were met, up to 2^regionBits_ of them
    // before the slots' split moves by a bit.
    uintptr_t inlineRegions_[1u << kInlineRegionBits] = {};
    uintptr_t* regions_ = inlineRegions_;
    uint32_t regionCount_ = 0;
    int regionBits_ = kInlineRegionBits;
    uintptr_t lastRegion_ = 1;          // the region of the latest place (1: none)
    uint32_t lastRegionPlace_ = 0;      // its number, shifted into place
    uint32_t* regionLookup_ = nullptr;  // open addressing: region number + 1 by address

    bool off_ = false;     // stopped or failed: no more indexing
    bool failed_ = false;  // no storage for the table
};

}  // namespace detail
