// APairArena: bump allocation in aligned slabs with a live count each.
//
// Slabs are mapped pages: a 64 KB slab is cut from a reserved run of 16
// slabs and, when it dies, waits in a bounded list of dead slabs for the
// next lists; a larger block gets a mapping of its own and is unmapped.
// (An aligned block from the heap would cost a header page next to every
// slab and leave the heap fragmented.)  Under AddressSanitizer slabs
// come from the checked heap, so leaks and stray accesses are still seen.
#include "foundation/internal/APairArena.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__) && !defined(ZEFA_ARENA_ASAN)
#include <sys/mman.h>
#include <unistd.h>
#define ZEFA_ARENA_MMAP 1
#endif

namespace detail {

namespace {

constexpr std::size_t kHeader = 64;  // room for the slab header, keeping blocks aligned
#if !defined(ZEFA_ARENA_MMAP)
constexpr std::align_val_t kSlabAlign{APairArena::kSlabSize};
#endif

// The lock of the arena's short critical sections (a slab taken or given
// back, the loose arena's bump): an atomic flag, so that a request binds no
// threading function of the C library for it (Kovo's GET: two lazily bound
// functions fewer, bench/kovo/measure.sh).  A waiter yields its time.
class SpinLock {
public:
    void lock() noexcept {
        while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

SpinLock& LooseMutex() {
    static SpinLock lock;
    return lock;
}

#if defined(ZEFA_ARENA_MMAP)
constexpr std::size_t kRunSlabs = 16;

std::size_t PageRound(std::size_t n) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (n + page - 1) & ~(page - 1);
}

// `size` bytes (a page multiple) aligned to `align` (a power of two at least
// the slab size).  A block that is never given back keeps the pages around
// it mapped, untouched (address space, no memory): two munmap calls fewer
// for the first run of a request (Kovo's GET, bench/kovo/measure.sh).
void* MapAlignedTo(std::size_t size, std::size_t align, bool kept = false) noexcept {
    std::size_t span = size + align;
    void* memory = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    auto at = reinterpret_cast<uintptr_t>(memory);
    uintptr_t aligned = (at + align - 1) & ~uintptr_t{align - 1};
    if (kept) return reinterpret_cast<void*>(aligned);
    if (aligned != at) munmap(memory, aligned - at);
    std::size_t after = at + span - (aligned + size);
    if (after != 0) munmap(reinterpret_cast<void*>(aligned + size), after);
    return reinterpret_cast<void*>(aligned);
}

// `size` bytes (a page multiple) aligned to the slab size: map enough to
// hold an aligned run and give the pages before and after it back.
void* MapAligned(std::size_t size) noexcept { return MapAlignedTo(size, APairArena::kSlabSize); }

// The reserved run that 64 KB slabs are cut from, shared by every arena.
SpinLock& RunMutex() {
    static SpinLock lock;
    return lock;
}
char* runNext = nullptr;
char* runEnd = nullptr;
// Runs mapped so far; the first kSmallRuns are of 4 KB pages.
std::size_t runsMapped = 0;
constexpr std::size_t kSmallRuns = 16;
// Dead 64 KB slabs, linked through their first bytes, up to 8 MB of them:
// the next lists write to pages that are already there (and likely in the
// cache) instead of faulting in fresh ones.
struct DeadSlab {
    DeadSlab* next;
};
constexpr std::size_t kDeadSlabs = 128;
DeadSlab* dead = nullptr;
std::size_t deadCount = 0;
#endif

}  // namespace

void* APairArena::NewSlab(std::size_t size, bool* zeroed) noexcept {
    if (zeroed != nullptr) *zeroed = false;
#if defined(ZEFA_ARENA_MMAP)
    if (size != kSlabSize) return MapAligned(PageRound(size));
    std::lock_guard<SpinLock> lock(RunMutex());
    if (dead != nullptr) {
        DeadSlab* slab = dead;
        dead = slab->next;
        --deadCount;
        return slab;
    }
    if (zeroed != nullptr) *zeroed = true;  // fresh pages from the system
    if (runNext == runEnd) {
        // Once a process holds many slabs it reads large requests: runs of
        // huge pages then spare the page faults and TLB misses of 4 KB ones
        // (hostile_bench BM_LargeBody/64).  Small requests never get there.
        bool large = runsMapped >= kSmallRuns;
        std::size_t bytes = large ? APairArena::kLargeAlign : kRunSlabs * kSlabSize;
        auto* run = static_cast<char*>(large ? MapAlignedTo(bytes, APairArena::kLargeAlign)
                                             : MapAlignedTo(bytes, kSlabSize, true));
        if (run == nullptr) return MapAligned(kSlabSize);  // no room for a run: one slab may still fit
#if defined(MADV_HUGEPAGE)
        if (large) madvise(run, bytes, MADV_HUGEPAGE);
#endif
        ++runsMapped;
        runNext = run;
        runEnd = run + bytes;
    }
    void* slab = runNext;
    runNext += kSlabSize;
    return slab;
#else
    return ::operator new(size, kSlabAlign, std::nothrow);
#endif
}

void APairArena::DeleteSlab(Slab* slab) noexcept {
#if defined(ZEFA_ARENA_MMAP)
    if (slab->size == kSlabSize) return GiveBlock(slab);
    munmap(slab, PageRound(slab->size));
#else
    ::operator delete(slab, kSlabAlign);
#endif
}

void* APairArena::TakeBlock(bool* zeroed) noexcept { return NewSlab(kSlabSize, zeroed); }

void APairArena::GiveBlock(void* block) noexcept {
    if (block == nullptr) return;
#if defined(ZEFA_ARENA_MMAP)
    {
        std::lock_guard<SpinLock> lock(RunMutex());
        if (deadCount < kDeadSlabs) {
            auto* entry = static_cast<DeadSlab*>(block);
            entry->next = dead;
            dead = entry;
            ++deadCount;
            return;
        }
    }
    munmap(block, kSlabSize);
#else
    ::operator delete(block, kSlabAlign);
#endif
}

void* APairArena::TakeLarge(std::size_t bytes) noexcept {
#if defined(ZEFA_ARENA_MMAP)
    void* block = MapAlignedTo(bytes, kLargeAlign);
#if defined(MADV_HUGEPAGE)
    // hostile_bench BM_LargeBody/64: with the runs below, 14.6-15.3 -> 12.7-13.5 ns a byte.
    if (block != nullptr) madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
#else
    void* block = ::operator new(bytes, kSlabAlign, std::nothrow);
    if (block != nullptr) std::memset(block, 0, bytes);
    return block;
#endif
}

void APairArena::GiveLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
#if defined(ZEFA_ARENA_MMAP)
    munmap(block, bytes);
#else
    (void)bytes;
    ::operator delete(block, kSlabAlign);
#endif
}

APairArena& APairArena::Loose() {
    static APairArena* arena = new APairArena(true);  // lives as long as the process
    return *arena;
}

APairArena::~APairArena() {
    if (current_ == nullptr) return;
    current_->current = false;
    if (current_->live == 0) DeleteSlab(current_);
    current_ = nullptr;
}

void* APairArena::Allocate(std::size_t bytes) noexcept {
    if (!shared_) return AllocateLocked(bytes);
    std::lock_guard<SpinLock> lock(LooseMutex());
    return AllocateLocked(bytes);
}

void* APairArena::AllocateRoomSlow(std::size_t size, std::size_t room, std::size_t align,
                                   char** roomAt) noexcept {
    if (!shared_) return AllocateRoomLocked(size, room, align, roomAt);
    std::lock_guard<SpinLock> lock(LooseMutex());
    return AllocateRoomLocked(size, room, align, roomAt);
}

namespace {
// A page on most machines; where pages are larger the window is still
// within the first one.  (A constant: asking the system binds sysconf.)
constexpr std::size_t kFirstWindow = 4096;
}  // namespace

// The rest of a windowed slab: its free room from the end of the first page
// to the slab's end (what the first page has left is not used).  False for
// a slab that is not windowed.
bool APairArena::OpenWindow(Slab* slab) noexcept {
    if (!slab->windowed) return false;
    slab->windowed = false;
    slab->bump = reinterpret_cast<char*>(slab) + kFirstWindow;
    slab->top = reinterpret_cast<char*>(slab) + slab->size;
    slab->last = nullptr;
    slab->lastItem = nullptr;
    return true;
}

// A slab for `bytes` more bytes (a page-rounded size of its own beyond what
// a slab holds), made current unless it is such a dedicated one.
APairArena::Slab* APairArena::FreshSlab(std::size_t bytes) noexcept {
    bool dedicated = bytes > kSlabSize - kHeader;
    std::size_t size = dedicated ? kHeader + bytes : kSlabSize;
    bool zeroed = false;
    void* memory = NewSlab(size, &zeroed);
    if (memory == nullptr) return nullptr;
    auto* slab = static_cast<Slab*>(memory);
    slab->bump = static_cast<char*>(memory) + kHeader;
    slab->top = static_cast<char*>(memory) + size;
    // A fresh slab is used in its first page until that is full, so that a
    // list of a few fields faults in one page instead of two (its header
    // and its top; Kovo's GET, bench/kovo/measure.sh).
    slab->windowed = zeroed && !dedicated && bytes <= kFirstWindow - kHeader;
    if (slab->windowed) slab->top = static_cast<char*>(memory) + kFirstWindow;
    slab->last = nullptr;
    slab->lastItem = nullptr;
    slab->topBefore = nullptr;
    slab->live = 0;
    slab->shared = shared_;
    slab->size = size;
    slab->current = !dedicated;
    ZEFA_POISON(slab->bump, size - kHeader);
    if (!dedicated) {
        if (current_ != nullptr) {
            current_->current = false;
            if (current_->live == 0) DeleteSlab(current_);
        }
        current_ = slab;
    }
    return slab;
}

void* APairArena::AllocateLocked(std::size_t bytes) noexcept {
    static_assert(sizeof(Slab) <= kHeader && kHeader % kAlign == 0, "slab header");
    if (bytes > static_cast<std::size_t>(-1) / 2) return nullptr;
    bytes = RoundUp(bytes == 0 ? 1 : bytes);
    Slab* slab = current_;
    auto roomy = [&](Slab* s) {
        return static_cast<std::size_t>(s->top - AlignUp(s->bump, kAlign)) >= bytes;
    };
    if (slab == nullptr || (!roomy(slab) && !(OpenWindow(slab) && roomy(slab)))) {
        slab = FreshSlab(bytes);
        if (slab == nullptr) return nullptr;
    }
    char* block = AlignUp(slab->bump, kAlign);  // a new slab starts 16-aligned
    slab->bump = block + bytes;
    slab->last = block;
    slab->lastItem = nullptr;
    ++slab->live;
    ZEFA_UNPOISON(block, bytes);
    return block;
}

void* APairArena::AllocateRoomLocked(std::size_t size, std::size_t room, std::size_t align,
                                     char** roomAt) noexcept {
    if (size > static_cast<std::size_t>(-1) / 4 || room > static_cast<std::size_t>(-1) / 4) return nullptr;
    std::size_t object = RoundUp(size == 0 ? 1 : size);
    Slab* slab = current_;
    auto fits = [&](Slab* s) {
        auto top = reinterpret_cast<uintptr_t>(s->top);
        auto bump = reinterpret_cast<uintptr_t>(s->bump);
        if (top - bump < object) return false;
        uintptr_t item = (top - object) & ~uintptr_t(align - 1);
        return item >= bump && item - bump >= room;
    };
    if (slab == nullptr || (!fits(slab) && !(OpenWindow(slab) && fits(slab)))) {
        // Room for the object, its alignment and the room, however placed.
        slab = FreshSlab(object + room + align);
        if (slab == nullptr) return nullptr;
        if (!slab->current) {
            // A block of its own, larger than a slab: the object goes first,
            // where its address still leads to the header.
            char* item = AlignUp(slab->bump, align);
            *roomAt = item + object;
            slab->bump = *roomAt + room;
            ++slab->live;
            ZEFA_UNPOISON(item, object + room);
            return item;
        }
    }
    char* item = Carve(slab, slab->bump, room, AlignDown(slab->top - object, align));
    *roomAt = slab->last;
    ZEFA_UNPOISON(item, static_cast<std::size_t>(slab->topBefore - item));
    ZEFA_UNPOISON(*roomAt, room);
    return item;
}

void APairArena::TrimRoomSlow(char* room, std::size_t used) noexcept {
    Slab* slab = SlabOf(room);
    std::unique_lock<SpinLock> lock;
    if (slab->shared) lock = std::unique_lock<SpinLock>(LooseMutex());
    if (slab->lastItem == nullptr || slab->last != room || room + used >= slab->bump) return;
    ZEFA_POISON(room + used, static_cast<std::size_t>(slab->bump - (room + used)));
    slab->bump = room + used;
}

void APairArena::FreeSlow(void* block) noexcept {
    if (block == nullptr) return;
    Slab* slab = SlabOf(block);
    if (!slab->shared) return FreeLocked(slab, block);
    std::lock_guard<SpinLock> lock(LooseMutex());
    FreeLocked(slab, block);
}

// `count` blocks of a slab of a list's own arena end at once.  Nothing of
// the slab can be taken back afterwards: its latest block may be among them.
void APairArena::ReleaseMany(Slab* slab, uint32_t count) noexcept {
    slab->last = nullptr;
    slab->lastItem = nullptr;
    slab->live -= count;
    if (slab->live != 0) return;
    if (slab->current) {  // empty but still in use: start it afresh
        slab->bump = reinterpret_cast<char*>(slab) + kHeader;
        slab->top = reinterpret_cast<char*>(slab) + slab->size;
        slab->windowed = false;
        return;
    }
    DeleteSlab(slab);
}

void APairArena::FreeLocked(Slab* slab, void* block) noexcept {
    char* at = static_cast<char*>(block);
    if (slab->lastItem == at) {  // the latest object with a room: both can be used again
        ZEFA_POISON(at, static_cast<std::size_t>(slab->topBefore - at));
        ZEFA_POISON(slab->last, static_cast<std::size_t>(slab->bump - slab->last));
        slab->top = slab->topBefore;
        slab->bump = slab->last;
        slab->last = nullptr;
        slab->lastItem = nullptr;
    } else if (slab->last == at && slab->lastItem == nullptr) {  // the latest block
        ZEFA_POISON(at, static_cast<std::size_t>(slab->bump - at));
        slab->bump = at;
        slab->last = nullptr;
    }
    if (--slab->live != 0) return;
    if (slab->current) {  // empty but still in use: start it afresh
        slab->bump = reinterpret_cast<char*>(slab) + kHeader;
        slab->top = reinterpret_cast<char*>(slab) + slab->size;
        slab->windowed = false;
        slab->last = nullptr;
        slab->lastItem = nullptr;
        ZEFA_POISON(slab->bump, static_cast<std::size_t>(slab->top - slab->bump));
        return;
    }
    DeleteSlab(slab);
}

}  // namespace detail
