// APairArena: the allocator of pair items and their texts.  A detail of the
// pair list and its items (namespace detail): nothing outside foundation/
// uses it.
//
// Items are carved from 64 KB slabs aligned to their size, so the slab of
// any item is found from its address.  An item with inline texts is cut from
// the slab's top down and its texts from the bottom up, so texts of any
// length pack without padding before the next item.  Slabs are whole pages from the system
// (no heap header next to them, so a slab costs its own pages only); each slab counts its live items and is
// released when the last one is destroyed, whoever destroys it (the list's
// destructor, Truncate, or a plain delete).  A pair list holds one arena, so
// the items of one list share slabs and die together; objects made by a
// plain `new` come from one process-wide arena that a mutex guards.
#pragma once

#include <cstddef>
#include <cstdint>

// Under AddressSanitizer every block takes the slow paths, which poison what
// is not handed out, and slabs come from the checked heap.
#if defined(__SANITIZE_ADDRESS__)
#define ZEFA_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEFA_ARENA_ASAN 1
#endif
#endif

#if defined(ZEFA_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#define ZEFA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ZEFA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ZEFA_POISON(p, n) ((void)(p), (void)(n))
#define ZEFA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#if defined(__GNUC__)
#define ZEFA_ARENA_INLINE inline __attribute__((always_inline))
#else
#define ZEFA_ARENA_INLINE inline
#endif

namespace detail {

class APairArena {
    struct Slab;

public:
    APairArena() = default;
    explicit APairArena(bool shared) : shared_(shared) {}
    APairArena(const APairArena&) = delete;
    APairArena& operator=(const APairArena&) = delete;
    // Gives up the current slab; the items in it live on until destroyed.
    ~APairArena();

    // At least `bytes` bytes aligned to 16 (which suits any pair item), cut
    // at an 8-byte grain; null without storage.  Plain `new` of a pair item
    // takes this path, always on the process-wide arena, so it has no
    // inline fast path: lists place their items with AllocateWithRoom.
    void* Allocate(std::size_t bytes) noexcept;
    // An object of `size` bytes aligned to `align` and, in the same slab,
    // `room` bytes at *roomAt for its texts, which live and die with it.
    // Objects are cut from the slab's top down and rooms from its bottom up,
    // so a room needs no padding for the object after it.  Null without
    // storage.
    ZEFA_ARENA_INLINE void* AllocateWithRoom(std::size_t size, std::size_t room, std::size_t align,
                                             char** roomAt) noexcept {
#if !defined(ZEFA_ARENA_ASAN)
        Slab* slab = current_;
        if (!shared_ && slab != nullptr && size <= kSlabSize && room <= kSlabSize) {
            char* bump = slab->bump;
            char* top = slab->top;
            auto at = (reinterpret_cast<uintptr_t>(top) - size) &
                      ~uintptr_t(align - 1);  // the slab starts above size
            if (at >= reinterpret_cast<uintptr_t>(bump) && at - reinterpret_cast<uintptr_t>(bump) >= room) {
                *roomAt = bump;
                return Carve(slab, bump, room, reinterpret_cast<char*>(at));
            }
        }
#endif
        return AllocateRoomSlow(size, room, align, roomAt);
    }
    // The reader's fast path, on an arena that is not shared: where the
    // texts of an object of `size` bytes (8-aligned) would go in the
    // current slab, with `room` bytes for them below the object; null when
    // the slab cannot hold both (then the general path is taken).  Nothing
    // is taken until CommitFresh.
    // (Under AddressSanitizer the room is open to writes until
    // AbandonRoom or CommitFresh.)
    ZEFA_ARENA_INLINE char* FreshRoom(std::size_t size, std::size_t room) const noexcept {
        Slab* slab = current_;
        if (slab == nullptr || static_cast<std::size_t>(slab->top - slab->bump) < size + room) return nullptr;
        ZEFA_UNPOISON(slab->bump, room);
        return slab->bump;
    }
    // The room of a FreshRoom that is not taken after all.
    static void AbandonRoom(char* room, std::size_t bytes) noexcept { ZEFA_POISON(room, bytes); }
    // Takes `used` bytes at `room` (from FreshRoom) and the object of `size`
    // bytes above them, as AllocateWithRoom and TrimRoom would.
    ZEFA_ARENA_INLINE void* CommitFresh(char* room, std::size_t used, std::size_t size) noexcept {
        Slab* slab = current_;
        char* item = slab->top - size;
        ZEFA_POISON(room + used, static_cast<std::size_t>(item - (room + used)));
        ZEFA_UNPOISON(item, size);
        return Carve(slab, room, used, item);
    }
    // Gives back the end of the latest room beyond `used` bytes (no-op for
    // any other block).
    static void TrimRoom(char* room, std::size_t used) noexcept {
#if !defined(ZEFA_ARENA_ASAN)
        Slab* slab = SlabOf(room);
        if (!slab->shared) {
            if (slab->lastItem != nullptr && slab->last == room && room + used < slab->bump)
                slab->bump = room + used;
            return;
        }
#endif
        TrimRoomSlow(room, used);
    }
    // Ends the life of a block; the slab goes when its last block does.
    static void Free(void* block) noexcept {
#if !defined(ZEFA_ARENA_ASAN)
        if (block != nullptr) {
            Slab* slab = SlabOf(block);
            if (!slab->shared && slab->last != block && slab->lastItem != block && slab->live > 1) {
                --slab->live;
                return;
            }
        }
#endif
        FreeSlow(block);
    }

    // Ends the lives of many blocks, most of them neighbours: each slab's
    // count is settled once for the run of its blocks, when the next block
    // lies in another slab and at Flush.  Flush before any other Free of
    // these slabs.  (A list's teardown; bench/request/measure.sh, with the
    // inline AList::Append: 37.39 -> 35.95 instructions a body byte.)
    class Releaser {
    public:
        Releaser() = default;
        Releaser(const Releaser&) = delete;
        Releaser& operator=(const Releaser&) = delete;
        ~Releaser() { Flush(); }
        ZEFA_ARENA_INLINE void Free(void* block) noexcept {
#if !defined(ZEFA_ARENA_ASAN)
            Slab* slab = SlabOf(block);
            if (slab == slab_) {
                ++count_;
                return;
            }
            Flush();
            if (!slab->shared) {
                slab_ = slab;
                count_ = 1;
                return;
            }
#endif
            APairArena::Free(block);
        }
        void Flush() noexcept {
            if (slab_ != nullptr) ReleaseMany(slab_, count_);
            slab_ = nullptr;
            count_ = 0;
        }

    private:
        Slab* slab_ = nullptr;
        uint32_t count_ = 0;
    };

    // The arena of objects created outside any list.
    static APairArena& Loose();

    // A whole slab-sized block (kSlabSize bytes, aligned to its size) from
    // the same supply, for other structures of a list (its name index), and
    // its return.  A new block holds zeros when *zeroed comes back true and
    // anything otherwise.  Null without storage.
    static void* TakeBlock(bool* zeroed) noexcept;
    static void GiveBlock(void* block) noexcept;
    // A zeroed block of `bytes` (a multiple of the page size) aligned to
    // kLargeAlign, for a name index's largest tables: mapped on its own and
    // backed by huge pages where the system grants them, so that lookups
    // spread over many megabytes do not miss the TLB on every field.  Null
    // without storage.
    static void* TakeLarge(std::size_t bytes) noexcept;
    static void GiveLarge(void* block, std::size_t bytes) noexcept;
    static constexpr std::size_t kLargeAlign = 2 * 1024 * 1024;

    static constexpr std::size_t kSlabSize = 64 * 1024;

private:
    static constexpr std::size_t kAlign = 16;
    static constexpr std::size_t kGrain = 8;
    static std::size_t RoundUp(std::size_t n) { return (n + (kGrain - 1)) & ~(kGrain - 1); }
    static char* AlignUp(char* at, std::size_t align) {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) + (align - 1)) &
                                       ~uintptr_t(align - 1));
    }
    static char* AlignDown(char* at, std::size_t align) {
        return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) & ~uintptr_t(align - 1));
    }
    // The free room of a slab is [bump, top): blocks and rooms grow up from
    // the header, objects with a room grow down from the end.
    struct Slab {
        char* bump;        // next free byte
        char* top;         // end of the free room
        char* last;        // latest block or room, which may still be trimmed or taken back
        char* lastItem;    // latest object with a room (then `last` is its room), or null
        char* topBefore;   // top before lastItem was cut
        uint32_t live;     // blocks not yet freed
        bool current;      // an arena still allocates from it
        bool shared;       // belongs to the process-wide arena
        bool windowed;     // fresh, and used in its first page only so far (OpenWindow)
        std::size_t size;  // bytes of the slab's own allocation
    };
    // Takes `used` bytes of room at `room` (the slab's bump) and the object
    // at `item` (below its top), remembering both so that the latest object
    // and its room can be trimmed or taken back.
    ZEFA_ARENA_INLINE static char* Carve(Slab* slab, char* room, std::size_t used, char* item) noexcept {
        slab->last = room;
        slab->bump = room + used;
        slab->topBefore = slab->top;
        slab->top = item;
        slab->lastItem = item;
        ++slab->live;
        return item;
    }
    void* AllocateRoomSlow(std::size_t size, std::size_t room, std::size_t align, char** roomAt) noexcept;
    static void TrimRoomSlow(char* room, std::size_t used) noexcept;
    static void FreeSlow(void* block) noexcept;
    static void ReleaseMany(Slab* slab, uint32_t count) noexcept;
    static Slab* SlabOf(void* block) {
        return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{kSlabSize - 1});
    }
    void* AllocateLocked(std::size_t bytes) noexcept;
    void* AllocateRoomLocked(std::size_t size, std::size_t room, std::size_t align, char** roomAt) noexcept;
    Slab* FreshSlab(std::size_t bytes) noexcept;
    static bool OpenWindow(Slab* slab) noexcept;
    static void FreeLocked(Slab* slab, void* block) noexcept;
    static void* NewSlab(std::size_t size, bool* zeroed = nullptr) noexcept;
    static void DeleteSlab(Slab* slab) noexcept;

    Slab* current_ = nullptr;
    bool shared_ = false;
};

}  // namespace detail
