// APairHash: the keyed hash of the pair list's name index, inline for the
// readers' fast path.  A detail of the pair list (namespace detail).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace detail {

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

// The key, once APairIndex::Hash has drawn it (zero before).  An index with
// a table has hashed a name, so its fast path reads the key from here
// without the check that the key was drawn.
inline HashKey drawnHashKey{};

namespace hash_internal {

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

}  // namespace hash_internal

// The hash of the `length` bytes at name under key.
inline __attribute__((always_inline)) uint64_t HashName(const HashKey& key, const char* name,
                                                        std::size_t length) {
    using hash_internal::Fold;
    using hash_internal::Read4;
    using hash_internal::Read8;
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

}  // namespace detail
