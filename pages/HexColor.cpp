// Color texts: hexadecimal reading with the platform's 32-bit limits, and
// the two written forms.
#include "pages/HexColor.h"

#include <cstdio>
#include <cstring>

namespace {

// The -1 for other characters is what ends the digit loop and rejects a bare "0x" prefix.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

uint32_t HexPrefixToColor(const char* text, std::size_t limit) {
    if (!text) return 0;
    // Looks at no more than limit bytes, so a longer text is cut there without searching for its
    // end.
    const char* end = text + strnlen(text, limit);
    const char* p = text;
    while (p < end && IsBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // "0x" is a prefix only when a digit follows; "0xg" reads as 0.
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    constexpr int64_t kMax = INT32_MAX, kMinMagnitude = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; p < end && HexDigit(*p) >= 0; ++p) {
        magnitude = magnitude * 16 + HexDigit(*p);
        // Clamping on every digit keeps the next multiplication by 16 within 64 bits however long
        // the text is. "ffffffff" ends up clamped and returns 0x7fffffff.
        if (magnitude > kMinMagnitude) magnitude = kMinMagnitude + 1;  // saturated: stays out of range
    }
    // Negative values wrap to unsigned: "-1" gives 0xffffffff.
    if (negative) return magnitude >= kMinMagnitude ? 0x80000000u : uint32_t(-magnitude);
    return magnitude > kMax ? uint32_t(kMax) : uint32_t(magnitude);
}

// The length is taken only for a non-null text; null gives 0.
uint32_t HexTextToColor(const char* text) { return HexPrefixToColor(text, text ? std::strlen(text) : 0); }

std::string ColorToPrefixedHex(uint32_t color) {
    // The longest result, "0x" with eight digits and the terminator, takes 11 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", color);
    return text;
}

std::string ColorToShortHex(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", color);
    return text;
}
