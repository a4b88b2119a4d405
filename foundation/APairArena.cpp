// APairArena: bump allocation in aligned slabs with a live count each.
#include "foundation/APairArena.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Hands out blocks by moving a bump pointer through aligned slabs and counts the live blocks in
// each slab's header, so a block can be freed without naming its arena. An arena fills one current
// slab; a slab that was replaced, or whose arena is gone, is deleted with its last block. Shared
// arenas take one common mutex in AllocateSlow and FreeSlow, others take none. Under
// AddressSanitizer, room not handed out is poisoned.
#define ZEFA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ZEFA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ZEFA_POISON(p, n) ((void)(p), (void)(n))
#define ZEFA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kAlign = 16;  // as APairArena::kAlign
constexpr std::size_t kHeader = 64;  // room for the slab header, keeping blocks aligned
constexpr std::align_val_t kSlabAlign{APairArena::kSlabSize};

// Works because kAlign is a power of two: 20 becomes 35 & ~15 = 32.
inline std::size_t RoundUp(std::size_t n) { return (n + (kAlign - 1)) & ~(kAlign - 1); }

std::mutex& LooseMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

APairArena& APairArena::Loose() {
    static APairArena* arena = new APairArena(true);  // lives as long as the process
    return *arena;
}

APairArena::~APairArena() {
    if (current_ == nullptr) return;
    // Blocks may outlive the arena: with the flag cleared, FreeLocked deletes the slab when its
    // last block goes.
    current_->current = false;
    if (current_->live == 0) {
        std::size_t size = current_->size;
        ::operator delete(current_, size, kSlabAlign);
    }
    current_ = nullptr;
}

void* APairArena::AllocateSlow(std::size_t bytes) noexcept {
    if (!shared_) return AllocateLocked(bytes);
    std::lock_guard<std::mutex> lock(LooseMutex());
    return AllocateLocked(bytes);
}

void* APairArena::AllocateLocked(std::size_t bytes) noexcept {
    static_assert(sizeof(Slab) <= kHeader, "slab header");
    // Sizes in the upper half of the range are refused so that rounding up and adding kHeader
    // cannot wrap to a small number.
    if (bytes > static_cast<std::size_t>(-1) / 2) return nullptr;
    bytes = RoundUp(bytes == 0 ? 1 : bytes);
    Slab* slab = current_;
    if (slab == nullptr || static_cast<std::size_t>(slab->end - slab->bump) < bytes) {
        // A dedicated slab does not become current_, so the current slab keeps its remaining room
        // for later small blocks.
        bool dedicated = bytes > kSlabSize - kHeader;  // a block of its own
        std::size_t size = dedicated ? kHeader + bytes : kSlabSize;
        void* memory = ::operator new(size, kSlabAlign, std::nothrow);
        if (memory == nullptr) return nullptr;
        slab = static_cast<Slab*>(memory);
        slab->bump = static_cast<char*>(memory) + kHeader;
        slab->end = static_cast<char*>(memory) + size;
        slab->last = nullptr;
        slab->live = 0;
        // Copied into the header so that FreeSlow can tell from the block alone whether the lock
        // is needed.
        slab->shared = shared_;
        slab->size = size;
        slab->current = !dedicated;
        ZEFA_POISON(slab->bump, size - kHeader);
        if (!dedicated) {
            if (current_ != nullptr) {
                current_->current = false;
                if (current_->live == 0) ::operator delete(current_, current_->size, kSlabAlign);
            }
            current_ = slab;
        }
    }
    char* block = slab->bump;
    slab->bump += bytes;
    slab->last = block;
    ++slab->live;
    ZEFA_UNPOISON(block, bytes);
    return block;
}

void APairArena::TrimSlow(void* block, std::size_t bytes) noexcept {
    Slab* slab = SlabOf(block);
    char* at = static_cast<char*>(block);
    // Only the newest block borders the free room, so only it can give some back. A block of 100
    // bytes takes 112; trimmed to 40 it keeps 48 and returns 64.
    if (slab->last != at || !slab->current) return;
    char* end = at + RoundUp(bytes == 0 ? 1 : bytes);
    if (end >= slab->bump) return;
    ZEFA_POISON(end, static_cast<std::size_t>(slab->bump - end));
    slab->bump = end;
}

void APairArena::FreeSlow(void* block) noexcept {
    if (block == nullptr) return;
    Slab* slab = SlabOf(block);
    if (!slab->shared) return FreeLocked(slab, block);
    std::lock_guard<std::mutex> lock(LooseMutex());
    FreeLocked(slab, block);
}

void APairArena::FreeLocked(Slab* slab, void* block) noexcept {
    char* at = static_cast<char*>(block);
    if (slab->last == at) {  // the latest block: its room can be used again
        ZEFA_POISON(at, static_cast<std::size_t>(slab->bump - at));
        slab->bump = at;
        // The block before this one is not recorded, so freeing that one next does not lower bump.
        slab->last = nullptr;
    }
    if (--slab->live != 0) return;
    if (slab->current) {  // empty but still in use: start it afresh
        slab->bump = reinterpret_cast<char*>(slab) + kHeader;
        slab->last = nullptr;
        ZEFA_POISON(slab->bump, static_cast<std::size_t>(slab->end - slab->bump));
        return;
    }
    ::operator delete(slab, slab->size, kSlabAlign);
}
