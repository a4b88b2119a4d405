// APairItem: one name/value pair with private copies of its texts, linkable
// into a list and able to write itself as name=value.
//
// The name and the value live in one heap block ("name\0value\0"); an item
// made by the engine's readers keeps that block in the same slab as the
// object itself, so a form field costs one allocation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/ABaseElement.h"
#include "foundation/ADataItem.h"
#include "foundation/internal/APairArena.h"

namespace detail {
class APairIndex;
}  // namespace detail

class APairItem : public virtual ABaseElement, public virtual ADataItem {
public:
    // Marks in `flags` that WriteTo obeys.
    static constexpr uint32_t kQuote = 1u << 0;   // value in double quotes
    static constexpr uint32_t kEncode = 1u << 1;  // value URL-encoded

    APairItem() = default;
    APairItem(const APairItem&) = delete;
    APairItem& operator=(const APairItem&) = delete;
    // Releases the texts; APairList::DiscardNodes does the same for the
    // items of a list without calling it, so it must do nothing more.
    ~APairItem() override;

    // Stores copies of name and value (value may be null).  A null name
    // clears both texts and gives 0; a failed copy keeps the old texts and
    // gives 0; otherwise 1.
    int32_t SetNameValue(const char* name, const char* value);
    // Replaces the value with a copy; a null value leaves the item as it is.
    void SetValue(const char* value);

    // The stored texts; null when absent.
    const char* name() const { return (valueAt_ & kNoNameBit) != 0 ? nullptr : Text(); }
    const char* value() const {
        uint32_t at = valueAt_ & kOffsetMask;
        return at == kNoValue ? nullptr : Text() + at;
    }

    // name, or name=value with the value quoted or encoded as `flags` say.
    void WriteTo(AStreamOutput* out) override;

    // The checked downcast of a list node: null for a node of another type.
    static APairItem* From(ADataItem* node);
    // The pair item linked after this one; null at the end of the list or
    // when the next node is of another type.
    APairItem* NextPair() const { return From(next); }

    // Objects of this family live in the slabs of a pair arena: a list's
    // own, or the process-wide one for a plain `new`.  Every form is
    // released by a plain delete; allocation failure gives null, never an
    // exception.  InArena places an object in `arena` with `room` bytes for
    // its texts apart from it in the same slab, at *roomAt.  `align` is the
    // object's own alignment (a list knows its item type; at most 16), so
    // that items of 8-aligned types pack at an 8-byte grain.
    struct InArena {
        detail::APairArena* arena;
        std::size_t room;
        std::size_t align;
        char** roomAt;
    };
    static void* operator new(std::size_t size) noexcept;
    ZEFA_ARENA_INLINE static void* operator new(std::size_t size, InArena where) noexcept {
        if (where.room > static_cast<std::size_t>(-1) / 2 - size) return nullptr;
        return where.arena->AllocateWithRoom(size, where.room, where.align <= 8 ? 8 : 16, where.roomAt);
    }
    static void operator delete(void* block) noexcept { detail::APairArena::Free(block); }
    static void operator delete(void* block, InArena) noexcept { detail::APairArena::Free(block); }

protected:
    // Takes texts already laid out as "name\0value\0" in storage that lives
    // as long as the object (the tail of its own allocation): no copy.
    void AdoptInline(char* text, uint32_t nameLength, bool hasValue) {
        Release();
        textWord_ = static_cast<uint32_t>(static_cast<int32_t>(text - reinterpret_cast<char*>(this)));
        valueAt_ = kInlineBit | (hasValue ? nameLength + 1 : kNoValue) | (valueAt_ & kIndexBits);
    }

private:
    friend class APairList;
    friend class detail::APairIndex;
    // valueAt_: the offset of the value in the text block (kNoValue: none),
    // three bits about the block and two that a list's name index keeps.
    static constexpr uint32_t kHeapBit = 1u << 31;     // the texts are a new[] block
    static constexpr uint32_t kNoNameBit = 1u << 30;   // a value without a name
    static constexpr uint32_t kIndexedBit = 1u << 29;  // seen by a list's name index
    static constexpr uint32_t kFirstBit = 1u << 28;    // the first of its name in that index
    static constexpr uint32_t kInlineBit = 1u << 27;   // the texts are in the item's own allocation
    static constexpr uint32_t kIndexBits = kIndexedBit | kFirstBit;
    static constexpr uint32_t kOffsetMask = (1u << 27) - 1;
    static constexpr uint32_t kNoValue = kOffsetMask;
    // Counts renames of items that a name index has seen, so that an index
    // can tell that its entries may be stale.
    static uint32_t Renames() { return renames_.load(std::memory_order_relaxed); }
    inline static std::atomic<uint32_t> renames_{0};
    void Release() {
        if ((valueAt_ & kHeapBit) != 0) delete[] Text();
        textWord_ = 0;
        valueAt_ = kNoValue | (valueAt_ & kIndexBits);
    }
    // The text block: "name\0value\0", or null.
    char* Text() const {
        auto* self = const_cast<char*>(reinterpret_cast<const char*>(this));
        return (valueAt_ & kInlineBit) != 0 ? self + static_cast<int32_t>(static_cast<uint32_t>(textWord_))
                                            : reinterpret_cast<char*>(static_cast<uintptr_t>(textWord_));
    }
    // The top half of the name's hash, which a name index keeps in an item
    // with inline texts (false for any other), so that it can grow its
    // table without hashing the names again.
    bool StoredHash(uint32_t* hash) const {
        *hash = static_cast<uint32_t>(textWord_ >> 32);
        return (valueAt_ & kInlineBit) != 0;
    }
    void KeepHash(uint64_t hash) {
        if ((valueAt_ & kInlineBit) != 0)
            textWord_ = (hash & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(textWord_);
    }
    bool StoreBlock(const char* name, std::size_t nameLength, const char* value, std::size_t valueLength);

    // Where the texts are: a pointer to their block (or null), or, with
    // kInlineBit, their distance from the object in the low half and a
    // name index's hash word (StoredHash) in the high half.  (The 32-bit
    // slots of the index rely on it: bench/request/measure.sh, 1 MiB of
    // fields, 6,388-6,536 -> 5,880-5,980 KiB peak.)
    uint64_t textWord_ = 0;
    uint32_t valueAt_ = kNoValue;  // see the bits above

public:
    // Declared after valueAt_ so that the two 32-bit members share one
    // 8-byte word: a form field is 40 bytes instead of 48.
    uint32_t flags = kQuote;
};
