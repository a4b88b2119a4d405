// APairIndex: open-addressing table of the first pair item of each name.
#include "foundation/APairIndex.h"

#include <cstring>
#include <new>

#include "foundation/APairItem.h"

namespace {

// On 64-bit machines the unused top 16 bits of a slot hold the top bits of
// the name's hash, so most probes settle without touching the item.
constexpr bool kTagged = sizeof(uintptr_t) == 8;
constexpr int kTagShift = kTagged ? 48 : 0;
constexpr uintptr_t kPointerMask = kTagged ? (uintptr_t{1} << 48) - 1 : ~uintptr_t{0};

inline uintptr_t TagOf(uint64_t hash) {
    return kTagged ? static_cast<uintptr_t>(hash >> kTagShift) << kTagShift : 0;
}

inline uint64_t Mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9FB21C651E98DF25ull;
    return h ^ (h >> 29);
}

inline uint64_t Load(const char* p, std::size_t n) {  // n <= 8, little or big endian alike
    uint64_t word = 0;
    if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return (uint64_t{a} << 32) | b;
    }
    if (n > 0) word = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                      (uint64_t{static_cast<unsigned char>(p[n >> 1])} << 8) |
                      static_cast<unsigned char>(p[n - 1]);
    return word;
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
    return h ^ (h >> 32);
}

APairIndex::APairIndex() : renames_(APairItem::Renames()) {}

APairIndex::~APairIndex() { Release(); }

void APairIndex::Release() {
    delete[] slots_;
    slots_ = nullptr;
    mask_ = 0;
    used_ = 0;
}

void APairIndex::Clear() {
    Release();
    tail_ = nullptr;
    stopped_ = false;
    failed_ = false;
    renames_ = APairItem::Renames();
}

APairItem* APairIndex::Find(const char* name, std::size_t length, uint64_t hash) const {
    if (slots_ == nullptr) return nullptr;
    uintptr_t tag = TagOf(hash);
    for (uint32_t i = static_cast<uint32_t>(hash) & mask_;; i = (i + 1) & mask_) {
        uintptr_t slot = slots_[i];
        if (slot == 0) return nullptr;
        if ((slot & ~kPointerMask) == tag) {
            auto* item = reinterpret_cast<APairItem*>(slot & kPointerMask);
            const char* itemName = item->text_;  // indexed items always have a name
            if (std::memcmp(itemName, name, length) == 0 && itemName[length] == '\0') return item;
        }
    }
}

bool APairIndex::Grow() {
    uint32_t oldCount = slots_ != nullptr ? mask_ + 1 : 0;
    if (oldCount >= (1u << 31)) return false;
    uint32_t count = oldCount != 0 ? oldCount * 2 : 16;
    auto* fresh = new (std::nothrow) uintptr_t[count]();
    if (fresh == nullptr) return false;
    uint32_t mask = count - 1;
    for (uint32_t i = 0; i < oldCount; ++i) {
        uintptr_t slot = slots_[i];
        if (slot == 0) continue;
        auto* item = reinterpret_cast<APairItem*>(slot & kPointerMask);
        uint64_t hash = Hash(item->text_, std::strlen(item->text_));
        uint32_t j = static_cast<uint32_t>(hash) & mask;
        while (fresh[j] != 0) j = (j + 1) & mask;
        fresh[j] = slot;
    }
    delete[] slots_;
    slots_ = fresh;
    mask_ = mask;
    return true;
}

void APairIndex::Insert(APairItem* item, uint64_t hash) {
    auto pointer = reinterpret_cast<uintptr_t>(item);
    // Keep the table at most three quarters full.
    if ((pointer & ~kPointerMask) != 0 ||
        ((slots_ == nullptr || uint64_t{used_ + 1} * 4 > uint64_t{mask_ + 1} * 3) && !Grow())) {
        Release();
        failed_ = true;
        return;
    }
    uint32_t i = static_cast<uint32_t>(hash) & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = pointer | TagOf(hash);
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

void APairIndex::CatchUp(ADataItem* first) {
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

void APairIndex::Appended(const ADataItem* before, APairItem* item, uint64_t hash, bool firstOfName) {
    if (stopped_ || failed_ || before != tail_) return;  // CatchUp will see it
    if (renames_ != APairItem::Renames()) return;
    item->valueAt_ |= APairItem::kIndexedBit;
    tail_ = item;
    if (item->name() == nullptr) return;
    if (!firstOfName && Find(item->text_, std::strlen(item->text_), hash) != nullptr) return;
    Insert(item, hash);
}
