// APairIndex: open-addressing table of the first pair item of each name,
// probed by triangular steps, kept at most three quarters full.
#include "foundation/APairIndex.h"

#include <cstdlib>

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

void APairIndex::Release() {
    std::free(slots_);
    slots_ = nullptr;
    mask_ = 0;
    shift_ = 63;
    used_ = 0;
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
    // calloc: a large table comes as fresh zero pages, with no clearing.
    auto* fresh = static_cast<uintptr_t*>(std::calloc(count, sizeof(uintptr_t)));
    if (fresh == nullptr) return false;
    uint32_t mask = count - 1;
    uint32_t shift = static_cast<uint32_t>(64 - bits);
    for (uint32_t i = 0; i < oldCount; ++i) {
        uintptr_t slot = slots_[i];
        if (slot == 0) continue;
        uint32_t home;
        if (bits <= kStoredBits) {
            uint64_t high = ((static_cast<uint64_t>(slot) >> 48) << 3) | (slot & 7);
            home = static_cast<uint32_t>(high >> (kStoredBits - bits));
        } else {
            const char* name = ItemOf(slot)->text_;
            home = static_cast<uint32_t>(Hash(name, std::strlen(name)) >> shift);
        }
        Place(fresh, mask, home, slot);
    }
    std::free(slots_);
    slots_ = fresh;
    mask_ = mask;
    shift_ = shift;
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
