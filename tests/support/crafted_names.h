// Names crafted against the fixed, unkeyed hash that the pair index used
// before its hash took a per-process key: every name below shares the top 24
// bits of that hash, so under it they all fell into one run of probes.  The
// flooding tests and benchmarks feed them to the index of today, where they
// must cost what ordinary names of the same length cost.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace crafted {

// The old hash of an 8-byte name, for checking the names below.
inline uint64_t FixedHash8(const char* name) {
    auto mix = [](uint64_t h, uint64_t word) {
        h = (h ^ word) * 0x9FB21C651E98DF25ull;
        return h ^ (h >> 29);
    };
    uint32_t a, b;
    std::memcpy(&a, name, 4);
    std::memcpy(&b, name + 4, 4);
    uint64_t h = 0x243F6A8885A308D3ull ^ (8 * 0xC6A4A7935BD1E995ull);
    h = mix(h, (uint64_t{a} << 32) | b);
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 31);
}

inline uint64_t Inverse(uint64_t odd) {  // modulo 2^64, by Newton's steps
    uint64_t x = odd;
    for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
    return x;
}

// x ^ (x >> shift) undone.
inline uint64_t UnXorShift(uint64_t y, int shift) {
    uint64_t x = y;
    for (int i = shift; i < 64; i += shift) x = y ^ (x >> shift);
    return x;
}

// `count` distinct 8-byte names whose old hash has the same top 24 bits,
// each byte one that a body carries as itself (no "&", "=", "%", "+", NUL
// or line feed).  The last 40 bits of the hash are chosen and the hash run
// backwards to the name.
inline std::vector<std::string> CollidingNames(std::size_t count) {
    auto plain = [](unsigned char c) { return std::strchr("&=%+\n", c) == nullptr; };
    const uint64_t start = 0x243F6A8885A308D3ull ^ (8 * 0xC6A4A7935BD1E995ull);
    const uint64_t inverseOuter = Inverse(0xD6E8FEB86659FD93ull);
    const uint64_t inverseInner = Inverse(0x9FB21C651E98DF25ull);
    std::vector<std::string> names;
    for (uint64_t low = 0; names.size() < count; ++low) {
        uint64_t hash = (uint64_t{0x5A17E3} << 40) | (low * 0x9E3779B97F4A7C15ull >> 24);
        uint64_t h = UnXorShift(hash, 31) * inverseOuter;
        uint64_t word = (UnXorShift(h, 29) * inverseInner) ^ start;
        char name[8];
        auto a = static_cast<uint32_t>(word >> 32), b = static_cast<uint32_t>(word);
        std::memcpy(name, &a, 4);
        std::memcpy(name + 4, &b, 4);
        bool ok = true;
        for (char c : name) ok = ok && plain(static_cast<unsigned char>(c));
        if (ok) names.emplace_back(name, 8);
    }
    return names;
}

// Ordinary names of the same length: n0000000, n0000001, ...
inline std::vector<std::string> OrdinaryNames(std::size_t count) {
    std::vector<std::string> names;
    char name[32];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "n%07zu", i % 10000000);
        names.emplace_back(name, 8);
    }
    return names;
}

// A body "name=1&name=1&..." of the names, as a form would post them.
inline std::string Body(const std::vector<std::string>& names) {
    std::string body;
    for (const std::string& name : names) {
        if (!body.empty()) body += '&';
        body += name;
        body += "=1";
    }
    return body;
}

}  // namespace crafted
