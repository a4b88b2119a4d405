// APairIndex: open-addressing table of the first pair item of each name,
// probed by triangular steps, kept at most three quarters full, with the
// directory of the memory regions its slots point into.
#include "foundation/internal/APairIndex.h"
#include "foundation/internal/APairHash.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

namespace detail {

namespace {

HashKey DrawKey() {
    uint64_t words[3] = {};
    auto* at = reinterpret_cast<unsigned char*>(words);
    std::size_t left = sizeof words;
    while (left > 0) {
        ssize_t got = getrandom(at, left, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        at += got;
        left -= static_cast<std::size_t>(got);
    }
    if (left > 0) {
        // No random source (a kernel without getrandom): the clock, the
        // process and where the loader put this code still differ per run.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        words[0] ^=
            static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(now.tv_sec);
        words[1] ^=
            static_cast<uint64_t>(getpid()) * 0xC2B2AE3D27D4EB4Full ^ reinterpret_cast<uintptr_t>(&DrawKey);
        words[2] ^= reinterpret_cast<uintptr_t>(&now) * 0x165667B19E3779F9ull;
    }
    // Multipliers must be odd and not sparse, or a product loses bits.
    return HashKey{words[0], words[1] | 0x8000000000000001ull, words[2] | 0x8000000000000001ull};
}

// Draws the key once; afterwards drawnHashKey holds it.
inline __attribute__((always_inline)) const HashKey& Key() {
    static const bool drawn = (drawnHashKey = DrawKey(), true);
    (void)drawn;
    return drawnHashKey;
}

}  // namespace

uint64_t APairIndex::Hash(const char* name, std::size_t length) { return HashName(Key(), name, length); }

APairIndex::APairIndex() : renames_(APairItem::Renames()) {}

APairIndex::~APairIndex() {
    Release();
    if (regions_ != inlineRegions_) std::free(regions_);
    std::free(regionLookup_);
}

// Tables up to a slab's size come from the heap or the arena's supply
// (warm pages that go back to the items); larger ones are mapped on their
// own, so that a freed table goes back to the system instead of staying
// resident.
uint32_t* APairIndex::NewTable(uint32_t count) {
    std::size_t bytes = std::size_t{count} * sizeof(uint32_t);
    if (count < kBlockSlots) return static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (bytes <= APairArena::kSlabSize) {
        bool zeroed;
        auto* table = static_cast<uint32_t*>(APairArena::TakeBlock(&zeroed));
        if (table != nullptr && !zeroed) std::memset(table, 0, APairArena::kSlabSize);
        return table;
    }
    return static_cast<uint32_t*>(APairArena::TakeLarge(bytes));
}

void APairIndex::FreeTable(uint32_t* table, uint32_t count) {
    if (table == nullptr) return;
    std::size_t bytes = std::size_t{count} * sizeof(uint32_t);
    if (count < kBlockSlots) {
        std::free(table);
    } else if (bytes <= APairArena::kSlabSize) {
        APairArena::GiveBlock(table);
    } else {
        APairArena::GiveLarge(table, bytes);
    }
}

void APairIndex::Release() {
    FreeTable(table_, mask_ + 1);
    table_ = nullptr;
    mask_ = 0;
    shift_ = 63;
    tableBits_ = 1;
    used_ = 0;
    limit_ = 0;
    missSlot_ = kNoSlot;
}

void APairIndex::Clear() {
    Release();
    tail_ = nullptr;
    off_ = false;
    failed_ = false;
    renames_ = APairItem::Renames();
    // The regions are numbered afresh, so that a list used again and again
    // does not fill its directory with regions it no longer has.
    regionCount_ = 0;
    lastRegion_ = 1;
    if (regionLookup_ != nullptr)
        std::memset(regionLookup_, 0, (std::size_t{2} << regionBits_) * sizeof(uint32_t));
}

void APairIndex::Stop(bool failed) {
    Release();
    off_ = true;
    failed_ = failed;
}

uint32_t APairIndex::PlaceSlow(const APairItem* item) {
    auto at = reinterpret_cast<uintptr_t>(item);
    if ((at & 7) != 0) return 0;
    uintptr_t region = at & ~(kRegionSize - 1);
    // The directory's lookup table: twice as many entries as regions, a
    // power of two, each the region's number + 1.
    uint32_t lookupMask = (2u << regionBits_) - 1;
    uint32_t i = LookupStart(region) & lookupMask;
    uint32_t number = 0;
    if (regionLookup_ != nullptr) {
        for (; regionLookup_[i] != 0; i = (i + 1) & lookupMask) {
            if (regions_[regionLookup_[i] - 1] == region) {
                number = regionLookup_[i];
                break;
            }
        }
    } else {
        // The few regions of the object's own room, looked through.
        for (uint32_t n = 0; n < regionCount_; ++n) {
            if (regions_[n] == region) number = n + 1;
        }
    }
    if (number == 0) {
        if (regionCount_ == (1u << regionBits_)) {
            if (!WidenPlaces()) return 0;
            return PlaceSlow(item);
        }
        regions_[regionCount_] = region;
        number = ++regionCount_;
        if (regionLookup_ != nullptr) regionLookup_[i] = number;
    }
    lastRegion_ = region;
    lastRegionPlace_ = (number - 1) << kOffsetBits;
    return lastRegionPlace_ | static_cast<uint32_t>((at & (kRegionSize - 1)) >> 3);
}

// Room for twice the regions: the places take one more bit, so every slot
// gives up the lowest of its hash bits (a region number below the old count
// has that bit clear).
bool APairIndex::WidenPlaces() {
    bool inlined = regions_ == inlineRegions_;
    int bits = inlined ? kFirstRegionBits : regionBits_ + 1;
    if (bits > kMaxRegionBits) return false;
    auto* regions = static_cast<uintptr_t*>(inlined ? std::malloc(sizeof(uintptr_t) << bits)
                                                    : std::realloc(regions_, sizeof(uintptr_t) << bits));
    if (regions == nullptr) return false;
    if (inlined) std::memcpy(regions, inlineRegions_, sizeof inlineRegions_);
    regions_ = regions;
    auto* lookup = static_cast<uint32_t*>(std::calloc(std::size_t{2} << bits, sizeof(uint32_t)));
    if (lookup == nullptr) return false;
    std::free(regionLookup_);
    regionLookup_ = lookup;
    uint32_t lookupMask = (2u << bits) - 1;
    for (uint32_t n = 0; n < regionCount_; ++n) {
        uint32_t i = LookupStart(regions_[n]) & lookupMask;
        while (regionLookup_[i] != 0) i = (i + 1) & lookupMask;
        regionLookup_[i] = n + 1;
    }
    int oldPlaceBits = kOffsetBits + regionBits_;
    regionBits_ = bits;
    uint32_t newTagMask = PlaceBits() >= 32 ? 0 : ~((1u << PlaceBits()) - 1);
    if (table_ != nullptr && oldPlaceBits < PlaceBits()) {
        for (uint32_t i = 0; i <= mask_; ++i) {
            if (table_[i] != 0) table_[i] &= newTagMask | ((1u << oldPlaceBits) - 1);
        }
    }
    tagMask_ = newTagMask;
    lastRegion_ = 1;
    return true;
}

bool APairIndex::Grow(APairItem* pending, uint64_t hash) {
    uint32_t oldCount = table_ != nullptr ? mask_ + 1 : 0;
    if (oldCount >= (1u << 30)) return false;
    uint32_t count = oldCount != 0 ? oldCount * 2 : 16;
    uint32_t* table = NewTable(count);
    if (table == nullptr) return false;
    uint32_t* old = table_;
    int bits = __builtin_ctz(count);
    table_ = table;
    mask_ = count - 1;
    shift_ = static_cast<uint32_t>(64 - bits);
    tableBits_ = static_cast<uint32_t>(bits);
    limit_ = count / 4 * 3;  // at most three quarters full
    missSlot_ = kNoSlot;
    if (count <= kTableOrderSlots) {
        // The old slots in table order: fewer steps than the list's walk,
        // and the items they lead to are near the cache at this size
        // (bench/request/measure.sh, 1 MiB of fields: see bench/README.md).
        RefillFrom(old, oldCount);
        FreeTable(old, oldCount);
        if (pending != nullptr && !off_) {
            Put(table_, mask_, Home(hash), PlaceOf(pending) | TagOf(hash));
            ++used_;
        }
    } else {
        FreeTable(old, oldCount);
        Refill();  // the walk reaches the pending item, the list's tail
    }
    return true;
}

// The hash of an indexed item's name, good in its top half: the half the
// item keeps, or, for texts of their own, the name hashed again.
inline uint64_t APairIndex::KeptHash(const APairItem* item) {
    uint32_t stored;
    if (item->StoredHash(&stored)) return uint64_t{stored} << 32;
    const char* name = item->Text();
    uint32_t valueAt = item->valueAt_ & APairItem::kOffsetMask;
    return Hash(name, valueAt != APairItem::kNoValue ? valueAt - 1 : std::strlen(name));
}

void APairIndex::RefillFrom(const uint32_t* old, uint32_t oldCount) {
    // Locals, not members: a store to the table could otherwise alias them.
    uint32_t* const table = table_;
    const uint32_t mask = mask_;
    const uint32_t shift = shift_;
    const uint32_t bits = tableBits_;
    const uint32_t tagMask = tagMask_;
    const uintptr_t* const regions = regions_;
    uint32_t used = 0;
    for (uint32_t i = 0; i < oldCount; ++i) {
        uint32_t slot = old[i];
        if (slot == 0) continue;
        uint32_t place = slot & ~tagMask;
        uint32_t stored = static_cast<uint32_t>(KeptHash(ItemAt(regions, place)) >> 32);
        uint32_t home = static_cast<uint32_t>((uint64_t{stored} << 32) >> shift);
        Put(table, mask, home, place | ((stored << bits) & tagMask));
        ++used;
    }
    used_ = used;
}

// The first items of their names, again, from the list: in list order the
// items are read through memory in order, where the old table's order
// would read them at random.  A slot cannot keep the hash bits that a
// larger table's homes need; an item with inline texts keeps the top half
// of its hash, any other has its name hashed again.
void APairIndex::Refill() {
    used_ = 0;
    missSlot_ = kNoSlot;
    if (tail_ == nullptr) return;
    // A large table is far from the cache: each home slot is fetched while
    // the next items are read, and filled kAhead items later
    // (hostile_bench BM_LargeBody/64).  A smaller one is filled directly.
    if (mask_ >= (1u << 18)) {
        RefillWalk<true>();
    } else {
        RefillWalk<false>();
    }
}

template <bool kFetchAhead>
void APairIndex::RefillWalk() {
    struct Pending {
        uint32_t home;
        uint32_t slot;
    };
    constexpr uint32_t kAhead = 16;
    Pending ring[kAhead];
    uint32_t queued = 0;
    uint32_t* const table = table_;
    const uint32_t mask = mask_;
    const ADataItem* const tail = tail_;
    const uint32_t shift = shift_;
    const uint32_t bits = tableBits_;
    uintptr_t region = 1;  // none yet
    uint32_t regionPlace = 0;
    uint32_t tagMask = tagMask_;
    uint32_t used = 0;
    const std::type_info* knownType = nullptr;  // the dynamic type of the nodes seen last
    std::ptrdiff_t knownOffset = 0;             // and where their pair item lies
    for (ADataItem* node = first_; node != nullptr; node = node->next) {
        // Nodes of one type hold their pair item at one offset: no cast each.
        APairItem* item;
        if (&typeid(*node) == knownType) {
            item = reinterpret_cast<APairItem*>(reinterpret_cast<char*>(node) - knownOffset);
        } else {
            item = APairItem::From(node);
            if (item == nullptr) break;
            knownType = &typeid(*node);
            knownOffset = reinterpret_cast<char*>(node) - reinterpret_cast<char*>(item);
        }
        if ((item->valueAt_ & APairItem::kFirstBit) != 0) {
            uint64_t hash = KeptHash(item);
            // The item's place: its region is mostly the one before.
            auto at = reinterpret_cast<uintptr_t>(item);
            uint32_t place;
            if ((at & ~(kRegionSize - 1)) == region) {
                place = regionPlace | static_cast<uint32_t>((at & (kRegionSize - 1)) >> 3);
            } else {
                uint32_t oldTagMask = tagMask;
                place = PlaceSlow(item);
                if (place == 0) {
                    Stop(true);
                    return;
                }
                region = lastRegion_;
                regionPlace = lastRegionPlace_;
                tagMask = tagMask_;
                if (kFetchAhead && oldTagMask != tagMask) {
                    // The places took bits from the hash bits: of the waiting slots too.
                    for (Pending& p : ring) p.slot &= ~(oldTagMask & ~tagMask);
                }
            }
            uint32_t home = static_cast<uint32_t>(hash >> shift);
            uint32_t slot = place | ((static_cast<uint32_t>(hash >> 32) << bits) & tagMask);
            ++used;
            if constexpr (kFetchAhead) {
                __builtin_prefetch(&table[home]);
                if (queued == kAhead) {
                    const Pending& p = ring[used % kAhead];  // the oldest
                    Put(table, mask, p.home, p.slot);
                    --queued;
                }
                ring[used % kAhead] = Pending{home, slot};
                ++queued;
            } else {
                Put(table, mask, home, slot);
            }
        }
        if (node == tail) break;
    }
    for (; queued > 0; --queued) {
        const Pending& p = ring[(used - queued + 1) % kAhead];
        Put(table, mask, p.home, p.slot);
    }
    used_ = used;
}

void APairIndex::InsertSlow(APairItem* item, uint64_t hash) {
    // The item is the tail and marked first of its name: a grown table
    // takes it.
    if (PlaceOf(item) == 0 || !Grow(item, hash)) Stop(true);  // no place for the item, or no storage
}

void APairIndex::Index(APairItem* item) {
    item->valueAt_ = (item->valueAt_ & ~APairItem::kFirstBit) | APairItem::kIndexedBit;
    const char* name = item->name();
    if (name == nullptr) return;  // matches no key
    std::size_t length = std::strlen(name);
    uint64_t hash = Hash(name, length);
    if (Find(name, length, hash) != nullptr) return;
    MarkFirst(item, hash);
    Insert(item, hash);
}

void APairIndex::CatchUpWalk(ADataItem* first) {
    if (renames_ != APairItem::Renames()) Clear();
    if (off_) return;
    first_ = first;
    for (ADataItem* node = tail_ != nullptr ? tail_->next : first; node != nullptr; node = node->next) {
        APairItem* item = APairItem::From(node);
        if (item == nullptr) {
            Stop(false);  // a walk ends here; later nodes are never found
            return;
        }
        tail_ = node;
        Index(item);
        if (off_) return;
    }
}

}  // namespace detail
