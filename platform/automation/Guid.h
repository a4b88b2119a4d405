// Guid: 128-bit identifiers of classes, interfaces and type libraries, with
// their registry text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
//
// Identifiers are constant data: Guid("{...}") parses at compile time, so a
// module's identifiers cost nothing when it loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/HexDigits.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// Parses the text form, braces required, hex digits in either case, nothing
// before or after.  Returns false (and leaves *out alone) on any other text.
constexpr bool ParseGuid(std::string_view text, GUID* out) {
    if (text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
    auto hex = base::HexDigitValue;
    uint8_t bytes[16] = {};
    int n = 0;
    for (size_t i = 1; i < 37; ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != '-') return false;
            continue;
        }
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
        ++i;
    }
    GUID g{};
    g.Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
    *out = g;
    return true;
}

// A compile-time identifier from its text form; malformed text does not compile.
consteval GUID Guid(const char* text) {
    GUID g{};
    if (!ParseGuid(std::string_view(text), &g)) throw "malformed GUID text";
    return g;
}

// The text form with upper-case hex digits.
std::string GuidToText(const GUID& g);

inline constexpr GUID GUID_NULL = {};
inline constexpr IID IID_NULL = {};
