// IntegerText: integers read from text the way the C library's atoi and
// strtol read them, limited to the 32-bit signed range (where the library's
// own result would be undefined or depend on the width of long).
#pragma once

#include <cstdint>

namespace base {

// Blanks, a sign, decimal digits up to the first other byte; 0 without
// digits; saturated at INT32_MIN and INT32_MAX.  As atoi.
int32_t ParseDecimal32(const char* text);

// Blanks, a sign, an optional "0x" or "0X" (taken only when a digit follows),
// hexadecimal digits of either case up to the first other byte; 0 without
// digits; saturated.  As strtol with base 16.
int32_t ParseHex32(const char* text);

}  // namespace base
