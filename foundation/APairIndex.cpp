// APairIndex: open-addressing table of the first pair item of each name,
// probed by triangular steps, kept at most three quarters full.
#include "foundation/APairIndex.h"

#include <cstdlib>

#if defined(__linux__) && !defined(ZEFA_ARENA_ASAN)
#include <sys/mman.h>
#define ZEFA_INDEX_MMAP 1
#endif

namespace {

#if defined(ZEFA_INDEX_MMAP)
// Tables of this size and more are mapped with all their pages at once:
// their slots are written all over, so every page would be faulted in one
// by one otherwise.
constexpr std::size_t kMappedTable = 64 * 1024;
#endif

// A zeroed table of `count` slots; null without storage.
uintptr_t* NewTable(uint32_t count) {
#if defined(ZEFA_INDEX_MMAP)
    std::size_t bytes = std::size_t{count} * sizeof(uintptr_t);
    if (bytes >= kMappedTable) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return memory != MAP_FAILED ? static_cast<uintptr_t*>(memory) : nullptr;
    }
#endif
    // calloc: a large table comes as fresh zero pages, with no clearing.
    return static_cast<uintptr_t*>(std::calloc(count, sizeof(uintptr_t)));
}

void DeleteTable(uintptr_t* table, uint32_t count) {
    if (table == nullptr) return;
#if defined(ZEFA_INDEX_MMAP)
    std::size_t bytes = std::size_t{count} * sizeof(uintptr_t);
    if (bytes >= kMappedTable) {
        munmap(table, bytes);
        return;
    }
#endif
    (void)count;
    std::free(table);
}

inline uint64_t Mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9FB21C651E98DF25ull;
    return h ^ (h >> 29);
}

// Up to 8 bytes as one word, whatever their count.
inline uint64_t Load(const char* p, std::size_t n) {
    if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return (uint64_t{a} << 32) | b;
    }
    if (n == 0) return 0;
    return (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
           (uint64_t{static_cast<unsigned char>(p[n >> 1])} << 8) | static_cast<unsigned char>(p[n - 1]);
}

}  // namespace

uint64_t APairIndex::Hash(const char* name, std::size_t length) {
    uint64_t h = 0x243F6A8885A308D3ull ^ (length * 0xC6A4A7935BD1E995ull);
    while (length > 8) {
        uint64_t word;
        std::memcpy(&word, name, 8);
        h = Mix(h, word);
        name += 8;
        length -= 8;
    }
    h = Mix(h, Load(name, length));
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 31);
}

APairIndex::APairIndex() : renames_(APairItem::Renames()) {}

APairIndex::~APairIndex() { Release(); }

void APairIndex::Release() {
    DeleteTable(slots_, mask_ + 1);
    slots_ = nullptr;
    mask_ = 0;
    shift_ = 63;
    used_ = 0;
    limit_ = 0;
    missSlot_ = kNoSlot;
}

void APairIndex::Clear() {
    Release();
    tail_ = nullptr;
    stopped_ = false;
    failed_ = false;
    renames_ = APairItem::Renames();
}

bool APairIndex::Grow() {
    uint32_t oldCount = slots_ != nullptr ? mask_ + 1 : 0;
    if (oldCount >= (1u << 30)) return false;
    uint32_t count = oldCount != 0 ? oldCount * 2 : 16;
    int bits = __builtin_ctz(count);
    uintptr_t* fresh = NewTable(count);
    if (fresh == nullptr) return false;
    uint32_t mask = count - 1;
    uint32_t shift = static_cast<uint32_t>(64 - bits);
    for (uint32_t i = 0; i < oldCount; ++i) {
        uintptr_t slot = slots_[i];
        if (slot == 0) continue;
        uint32_t home;
        if (bits <= kStoredBits) {
            home = static_cast<uint32_t>(StoredOf(slot) >> (kStoredBits - bits));
        } else {
            const char* name = ItemOf(slot)->text_;
            home = static_cast<uint32_t>(Hash(name, std::strlen(name)) >> shift);
        }
        Place(fresh, mask, home, slot);
    }
    DeleteTable(slots_, oldCount);
    slots_ = fresh;
    mask_ = mask;
    shift_ = shift;
    limit_ = count / 4 * 3;  // at most three quarters full
    missSlot_ = kNoSlot;
    return true;
}

void APairIndex::InsertSlow(APairItem* item, uint64_t hash) {
    auto pointer = reinterpret_cast<uintptr_t>(item);
    if ((pointer & kTagMask) != 0 || !Grow()) {  // a pointer that cannot carry a tag, or no storage
        Release();
        failed_ = true;
        return;
    }
    Place(slots_, mask_, Home(hash), pointer | TagOf(hash));
    ++used_;
}

void APairIndex::Index(APairItem* item) {
    item->valueAt_ |= APairItem::kIndexedBit;
    const char* name = item->name();
    if (name == nullptr) return;  // matches no key
    std::size_t length = std::strlen(name);
    uint64_t hash = Hash(name, length);
    if (Find(name, length, hash) == nullptr) Insert(item, hash);
}

void APairIndex::CatchUpWalk(ADataItem* first) {
    if (renames_ != APairItem::Renames()) Clear();
    if (stopped_ || failed_) return;
    for (ADataItem* node = tail_ != nullptr ? tail_->next : first; node != nullptr; node = node->next) {
        APairItem* item = APairItem::From(node);
        if (item == nullptr) {
            stopped_ = true;  // a walk ends here; later nodes are never found
            return;
        }
        Index(item);
        if (failed_) return;
        tail_ = node;
    }
}
