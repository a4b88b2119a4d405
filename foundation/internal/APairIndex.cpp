// APairIndex: open-addressing table of the first pair item of each name,
// probed by triangular steps, kept at most three quarters full.
#include "foundation/internal/APairIndex.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace detail {

namespace {

// The hash is keyed: names that a client computes to fall into one run of
// probes (hash flooding) need the key, which is drawn from the kernel's
// random source once per process and never leaves it.  The mix is the
// multiply-and-fold of wyhash, the construction that Go's runtime maps also
// key per process for the same reason.  SipHash-1-3 would be the stronger
// choice, but on the short names of a form it does not fit the reader's
// budget: bench/request/measure.sh (1 MiB of distinct fields) counts 36.4
// instructions a body byte with the old unkeyed hash, 37.6 with this one and
// 44.7 with SipHash-1-3.
struct HashKey {
    uint64_t seed;
    uint64_t first;
    uint64_t second;
};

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

const HashKey& Key() {
    static const HashKey key = DrawKey();
    return key;
}

inline uint64_t Fold(uint64_t a, uint64_t b) {
    __uint128_t product = static_cast<__uint128_t>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

inline uint64_t Read8(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline uint64_t Read4(const char* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

}  // namespace

uint64_t APairIndex::Hash(const char* name, std::size_t length) {
    const HashKey& key = Key();
    const char* p = name;
    uint64_t seed = key.seed;
    uint64_t a;
    uint64_t b;
    if (length <= 16) {
        if (length >= 4) {
            std::size_t middle = (length >> 3) << 2;
            a = (Read4(p) << 32) | Read4(p + middle);
            b = (Read4(p + length - 4) << 32) | Read4(p + length - 4 - middle);
        } else if (length > 0) {
            a = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                (uint64_t{static_cast<unsigned char>(p[length >> 1])} << 8) |
                static_cast<unsigned char>(p[length - 1]);
            b = 0;
        } else {
            a = b = 0;
        }
    } else {
        std::size_t left = length;
        while (left > 16) {
            seed = Fold(Read8(p) ^ key.first, Read8(p + 8) ^ seed);
            p += 16;
            left -= 16;
        }
        a = Read8(p + left - 16);
        b = Read8(p + left - 8);
    }
    __uint128_t product = static_cast<__uint128_t>(a ^ key.first) * (b ^ seed);
    return Fold(static_cast<uint64_t>(product) ^ key.seed ^ length,
                static_cast<uint64_t>(product >> 64) ^ key.second);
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
    if (count >= kLargeSlots) {
        APairArena::GiveLarge(segments[0], std::size_t{count} * sizeof(uintptr_t));
    } else {
        for (uint32_t k = 0; k < count / kSegmentSlots; ++k) APairArena::GiveBlock(segments[k]);
    }
    std::free(segments);
}

void APairIndex::Release() {
    FreeTable(segments_, mask_ + 1);
    segments_ = nullptr;
    single_ = nullptr;
    mask_ = 0;
    shift_ = 63;
    tagShift_ = TagShift(1);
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
        if (count >= kLargeSlots) {
            auto* table =
                static_cast<uintptr_t*>(APairArena::TakeLarge(std::size_t{count} * sizeof(uintptr_t)));
            if (table == nullptr) {
                std::free(segments);
                return false;
            }
            for (uint32_t k = 0; k < n; ++k) segments[k] = table + std::size_t{k} * kSegmentSlots;
        }
        for (uint32_t k = 0; k < n && count < kLargeSlots; ++k) {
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
    uint32_t tagShift = TagShift(bits);
    if (bits <= kStoredBits) {
        // The old slots, a segment at a time: their stored bits give the new
        // home.
        for (uint32_t first = 0; first < oldCount; first += kSegmentSlots) {
            const uintptr_t* old = segments_[first >> kSegmentBits];
            uint32_t end = oldCount - first < kSegmentSlots ? oldCount - first : kSegmentSlots;
            for (uint32_t j = 0; j < end; ++j) {
                uintptr_t slot = old[j];
                if (slot == 0) continue;
                Place(segments, mask, static_cast<uint32_t>(StoredOf(slot) >> (kStoredBits - bits)), slot);
            }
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
    tagShift_ = tagShift;
    limit_ = count / 4 * 3;  // at most three quarters full
    missSlot_ = kNoSlot;
    if (bits > kStoredBits) {
        // The names indexed so far, again, from the list: in list order the
        // items (and their names beside them) are read through memory in
        // order, where the old table's order would read them at random.
        // The first item of each name is the one that goes in.  (Bench:
        // hostile_bench BM_LargeBody, 64 MiB against 4 MiB per byte.)
        used_ = 0;
        // The home slot of each name is fetched while the next names are
        // hashed: a table this large is far from the cache, and a rehash
        // that waits for every slot in turn costs most of the reading of a
        // large body (hostile_bench BM_LargeBody/64).
        struct Pending {
            APairItem* item;
            std::size_t length;
            uint64_t hash;
        };
        constexpr uint32_t kAhead = 16;
        Pending ring[kAhead];
        uint32_t head = 0;
        uint32_t queued = 0;
        // In list order, so the first item of each name goes in.
        auto settleOldest = [&] {
            const Pending& p = ring[head];
            head = (head + 1) % kAhead;
            --queued;
            if (Find(p.item->text_, p.length, p.hash) != nullptr) return;
            Place(segments_, mask_, Home(p.hash),
                  reinterpret_cast<uintptr_t>(p.item) | TagOf(p.hash, tagShift_));
            ++used_;
        };
        for (ADataItem* node = tail_ != nullptr ? first_ : nullptr; node != nullptr; node = node->next) {
            APairItem* item = APairItem::From(node);
            if (item == nullptr) break;
            if (const char* name = item->name()) {
                std::size_t length = std::strlen(name);
                uint64_t hash = Hash(name, length);
                __builtin_prefetch(&At(segments_, Home(hash)));
                if (queued == kAhead) settleOldest();
                ring[(head + queued) % kAhead] = Pending{item, length, hash};
                ++queued;
            }
            if (node == tail_) break;
        }
        while (queued > 0) settleOldest();
        missSlot_ = kNoSlot;
    }
    return true;
}

void APairIndex::InsertSlow(APairItem* item, uint64_t hash) {
    auto pointer = reinterpret_cast<uintptr_t>(item);
    if ((pointer & kTagMask) != 0 || !Grow()) {  // a pointer that cannot carry a tag, or no storage
        Release();
        failed_ = true;
        return;
    }
    Place(segments_, mask_, Home(hash), pointer | TagOf(hash, tagShift_));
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
    first_ = first;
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
