// IntegerText: the two readers, without the C library's locale and errno.
#include "base/IntegerText.h"

#include "base/HexDigits.h"

namespace base {

namespace {

// Reads digits into a 64-bit value held at a 32-bit bound after each one, so even an endless run
// of digits cannot overflow. Both readers skip blanks, note the sign, then stop at the first byte
// that is no digit.
bool IsCBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int32_t ParseDecimal32(const char* text) {
    while (IsCBlank(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text++ - '0');
        // Held at 2147483648, one above INT32_MAX, so that "-2147483648" still negates to
        // INT32_MIN; without a minus the later check lowers it.
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t ParseHex32(const char* text) {
    const char* p = text;
    while (IsCBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // In "0xg" the prefix stays, so the result is the 0 before the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0) p += 2;
    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    uint64_t magnitude = 0;
    for (int digit; (digit = HexDigitValue(*p)) >= 0; ++p) {
        magnitude = magnitude * 16 + uint64_t(digit);
        if (magnitude > limit) magnitude = limit;  // saturated: the rest cannot lower it
    }
    // Negated in 64 bits, since 2147483648 does not fit int32_t.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
}

}  // namespace base
