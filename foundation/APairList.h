// APairList: an owning list of APairItems in the order they were added, with
// exact (or prefix, substring) lookup by name and a configurable writer.
//
// The list keeps an index of the first item of every name, so that adding a
// pair and finding the first item of a name cost constant time; lookups from
// a given start item, and every other walk, follow the links as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "foundation/ABaseElement.h"
#include "foundation/AList.h"
#include "foundation/APairItem.h"
#include "foundation/internal/APairArena.h"
#include "foundation/internal/APairIndex.h"

class APairList : public virtual AList, public virtual ABaseElement {
public:
    APairList() = default;
    ~APairList() override { DiscardNodes<APairItem>(); }

    // The first pair item at or after start (from the first item when start
    // is null) whose name matches key: contains it (substring), begins with
    // it (prefix), or equals it; byte-wise and case-sensitive.  Null for a
    // null key or when nothing matches.  A walk ends at a node of another type.
    APairItem* FindItem(const char* key, APairItem* start = nullptr, bool prefix = false,
                        bool substring = false) const;
    // The value of the item FindItem finds; null when none (or no value).
    const char* FindValue(const char* key, APairItem* start = nullptr, bool prefix = false,
                          bool substring = false) const;
    // Adds copies of name and value.  Null when the name is null, a copy
    // failed, or the first item of that name already has this very value.
    // With replace, the first item of the name takes the value instead.
    APairItem* Add(const char* name, const char* value, bool replace = false);

    // Every pair item in order, perLine of them a line, separator between
    // items of one line, each written with the quote and encode marks given.
    void WriteList(AStreamOutput* out, const char* separator, int32_t perLine, bool quote, bool encode);
    // Items separated by one space, unquoted, unencoded.
    void WriteTo(AStreamOutput* out) override;

    // The first node as a pair item (null when empty or of another type).
    APairItem* FirstPair() const { return APairItem::From(first); }

protected:
    void OnTruncated() override;
    // The item that Add stores a new pair in, holding copies of the texts
    // (value may be null); null when storage cannot be had.  A list whose
    // items are of a derived kind makes its own kind here.
    virtual APairItem* NewItem(const char* name, std::size_t nameLength, const char* value,
                               std::size_t valueLength) {
        return CreateItem<APairItem>(name, nameLength, value, valueLength);
    }

    // A name given as bytes (not necessarily NUL-terminated) and, when the
    // list is long enough to look it up through its index, its hash.
    struct NameKey {
        const char* name;
        std::size_t length;
        uint64_t hash;
        bool indexed;
    };
    NameKey Key(const char* name, std::size_t length) const {
        if (Length() < kIndexFrom) return NameKey{name, length, 0, false};
        return NameKey{name, length, detail::APairIndex::Hash(name, length), true};
    }
    // The first pair item whose name is exactly key's; null when none.
    APairItem* FindFirstNamed(const NameKey& key) const {
        if (key.indexed) {
            index_.CatchUp(first);
            if (!index_.Failed()) return index_.Find(key.name, key.length, key.hash);
        }
        return WalkFirstNamed(key);
    }
    // The name index could not be had: lookups walk the list.
    bool IndexFailed() const { return index_.Failed(); }
    // Appends an item named key and indexes it; firstOfName says that
    // FindFirstNamed(key) just gave null.
    void AppendPair(APairItem* item, const NameKey& key, bool firstOfName) {
        ADataItem* before = Last();
        Append(item);
        if (key.indexed) index_.Appended(first, before, item, key.hash, firstOfName);
    }
    // The readers' look ahead: with an index past the caches, the slot of
    // a name a few fields on is fetched while this field is added.
    bool FetchesNamesAhead() const { return index_.FetchesAhead(); }
    __attribute__((always_inline)) void FetchNameAhead(const char* name, std::size_t length) const {
        index_.FetchHome(name, length);  // always inline: see FetchHome
    }
    // The readers' fast path for a field of a new name.  FreshRoom: where
    // the "name\0value\0" texts of an item of type T go, with `room` bytes
    // for them, or null; AbandonRoom when they are not taken after all.
    // AppendFresh: makes the item over the `used` bytes laid out there (the
    // name nameLength bytes) and appends and indexes it when no item has
    // that name and the index is in step; null, with nothing changed,
    // otherwise (then the general path is taken: FindFirstNamed,
    // CreateRoomy, AppendPair).  (bench/request/measure.sh, 1 MiB of
    // fields: 38.3 -> 27.4 instructions a byte with the steps of
    // bench/README.md.)
    template <class T>
    char* FreshRoom(std::size_t room) const {
        static_assert(sizeof(T) % 8 == 0 && alignof(T) <= 8, "items cut at the 8-byte grain");
        return arena_.FreshRoom(sizeof(T), room);  // a list's own arena: never shared
    }
    static void AbandonRoom(char* text, std::size_t room) { detail::APairArena::AbandonRoom(text, room); }
    template <class T>
    ZEFA_ARENA_INLINE T* AppendFresh(char* text, std::size_t nameLength, bool hasValue, std::size_t used) {
        ADataItem* last = Last();
        if (!index_.InStep(last)) return nullptr;
        // The hash inline: the reader's own call cost 12 instructions a field
        // in its frame (bench/request/measure.sh, see bench/README.md).
        uint64_t hash = detail::APairIndex::HashDrawn(text, nameLength);
        uint32_t tag;
        uint32_t slot = index_.FreeSlotFor(text, nameLength, hash, &tag);
        if (slot == detail::APairIndex::kNoSlot) return nullptr;
        T* item = ::new (arena_.CommitFresh(text, used, sizeof(T))) T();
        static_cast<APairItem*>(item)->AdoptInline(text, static_cast<uint32_t>(nameLength), hasValue);
        Append(item);
        index_.CommitFresh(slot, item, hash, tag);
        return item;
    }
    // A new item of the given dynamic type (T derives from APairItem) from
    // this list's arena, whose name and value are copied into the item's own
    // allocation; value may be null.  Null when storage cannot be had.
    template <class T>
    T* CreateItem(const char* name, std::size_t nameLength, const char* value, std::size_t valueLength);
    // A new empty item of type T with `room` bytes for its texts in the same
    // slab, at *text.
    template <class T>
    T* CreateRoomy(std::size_t room, char** text) {
        static_assert(alignof(T) <= 16, "pair items are at most 16-aligned");
        if (room >= APairItem::kOffsetMask) return nullptr;
        return new (APairItem::InArena{&arena_, room, alignof(T), text}) T();
    }
    // Gives the room of the latest CreateRoomy item beyond `used` bytes back.
    static void TrimRoom(char* text, std::size_t used) { detail::APairArena::TrimRoom(text, used); }
    // Stores the "name\0value\0" texts laid out in the item's room.
    static void AdoptInline(APairItem* item, char* text, std::size_t nameLength, bool hasValue) {
        item->AdoptInline(text, static_cast<uint32_t>(nameLength), hasValue);
    }

    // Destroys every node, for a list's destructor (AList's then finds none).
    // A node whose dynamic type is exactly T (a pair item type whose
    // destructor adds nothing to APairItem's) has only its texts released
    // and its storage given back: the chain of virtual destructors costs
    // more than the rest of the teardown (bench/request/measure.sh, 1 MiB
    // of fields: 39.56 -> 37.39 instructions a body byte).
    template <class T>
    void DiscardNodes();

private:
    // Shorter lists are searched item by item: no hash, no table, and no
    // key drawn from the kernel for a request of a few fields (Kovo's GET:
    // getrandom and calloc neither called nor bound, bench/kovo/measure.sh);
    // the index catches up with the first items once the list is this long.
    static constexpr int32_t kIndexFrom = 8;
    APairItem* WalkFirstNamed(const NameKey& key) const;
    static void CopyInline(char* text, const char* name, std::size_t nameLength, const char* value,
                           std::size_t valueLength);
    mutable detail::APairIndex index_;
    detail::APairArena arena_;
};

template <class T>
void APairList::DiscardNodes() {
    detail::APairArena::Releaser released;
    for (ADataItem* node = first; node != nullptr;) {
        ADataItem* next = node->next;
        if (typeid(*node) == typeid(T)) {
            // The complete object is a T; its ending needs no destructor call.
            auto* item = static_cast<T*>(dynamic_cast<void*>(node));
            APairItem* pair = item;
            if ((pair->valueAt_ & APairItem::kHeapBit) != 0) delete[] pair->Text();
            released.Free(item);
        } else {
            released.Flush();
            delete node;
        }
        node = next;
    }
    first = nullptr;
}

template <class T>
T* APairList::CreateItem(const char* name, std::size_t nameLength, const char* value,
                         std::size_t valueLength) {
    if (nameLength >= APairItem::kOffsetMask - 1 || valueLength >= APairItem::kOffsetMask) return nullptr;
    std::size_t room = nameLength + 1 + (value != nullptr ? valueLength + 1 : 0);
    char* text = nullptr;
    T* item = CreateRoomy<T>(room, &text);
    if (item == nullptr) return nullptr;
    CopyInline(text, name, nameLength, value, valueLength);
    item->AdoptInline(text, static_cast<uint32_t>(nameLength), value != nullptr);
    return item;
}
