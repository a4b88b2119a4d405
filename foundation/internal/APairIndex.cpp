// APairIndex: open-addressing table of the first pair item of each name,
// probed by triangular steps, kept at most three quarters full.
#include "foundation/internal/APairIndex.h"

#include <cstdlib>

namespace detail {

namespace {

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

void APairIndex::FreeTable(uintptr_t** segments, uint32_t count) {
    if (segments == nullptr) return;
    if (count < kBlockSlots) {
        std::free(segments[0]);
        return;
    }
    if (count <= kSegmentSlots) {
        APairArena::GiveBlock(segments[0]);
        return;
    }
    for (uint32_t k = 0; k < count / kSegmentSlots; ++k) APairArena::GiveBlock(segments[k]);
    std::free(segments);
}

void APairIndex::Release() {
    FreeTable(segments_, mask_ + 1);
    segments_ = nullptr;
    single_ = nullptr;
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
    uint32_t oldCount = segments_ != nullptr ? mask_ + 1 : 0;
    if (oldCount >= (1u << 30)) return false;
    uint32_t count = oldCount != 0 ? oldCount * 2 : 16;
    int bits = __builtin_ctz(count);
    // The new table: a heap block while it is small, one block of the
    // arena's supply while it fits one (a freed heap block would stay
    // resident with nothing to reuse it, where a freed slab takes items),
    // else segments.
    uintptr_t* single = nullptr;
    uintptr_t** segments = &single;
    if (count < kBlockSlots) {
        single = static_cast<uintptr_t*>(std::calloc(count, sizeof(uintptr_t)));
        if (single == nullptr) return false;
    } else if (count <= kSegmentSlots) {
        bool zeroed;
        single = static_cast<uintptr_t*>(APairArena::TakeBlock(&zeroed));
        if (single == nullptr) return false;
        if (!zeroed) std::memset(single, 0, count * sizeof(uintptr_t));
    } else {
        uint32_t n = count / kSegmentSlots;
        segments = static_cast<uintptr_t**>(std::malloc(n * sizeof(uintptr_t*)));
        if (segments == nullptr) return false;
        for (uint32_t k = 0; k < n; ++k) {
            bool zeroed;
            segments[k] = static_cast<uintptr_t*>(APairArena::TakeBlock(&zeroed));
            if (segments[k] == nullptr) {
                while (k > 0) APairArena::GiveBlock(segments[--k]);
                std::free(segments);
                return false;
            }
            if (!zeroed) std::memset(segments[k], 0, APairArena::kSlabSize);
        }
    }
    uint32_t mask = count - 1;
    uint32_t shift = static_cast<uint32_t>(64 - bits);
    // The old slots, a segment at a time.
    for (uint32_t first = 0; first < oldCount; first += kSegmentSlots) {
        const uintptr_t* old = segments_[first >> kSegmentBits];
        uint32_t end = oldCount - first < kSegmentSlots ? oldCount - first : kSegmentSlots;
        for (uint32_t j = 0; j < end; ++j) {
            uintptr_t slot = old[j];
            if (slot == 0) continue;
            uint32_t home;
            if (bits <= kStoredBits) {
                home = static_cast<uint32_t>(StoredOf(slot) >> (kStoredBits - bits));
            } else {
                const char* name = ItemOf(slot)->text_;
                home = static_cast<uint32_t>(Hash(name, std::strlen(name)) >> shift);
            }
            Place(segments, mask, home, slot);
        }
    }
    FreeTable(segments_, oldCount);
    if (count <= kSegmentSlots) {
        single_ = single;
        segments_ = &single_;
    } else {
        single_ = nullptr;
        segments_ = segments;
    }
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
    Place(segments_, mask_, Home(hash), pointer | TagOf(hash));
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

}  // namespace detail
