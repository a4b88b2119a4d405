// HexColor: color texts as the pages and the palette read and write them.
// A color is a number in the control's notation: low byte red, then green,
// then blue.
#pragma once

#include <cstdint>
#include <string>

// The number a hexadecimal text gives, read as the platform's 32-bit strtol
// reads base 16: leading blanks skipped, a sign and a "0x" or "0X" prefix
// allowed, reading stops at the first character that is not a hex digit; no
// digits give 0; beyond the signed 32-bit range the nearest end of it
// (0x7fffffff, or 0x80000000 for a negative number).
uint32_t HexTextToColor(const char* text);
// At most the first limit bytes of text, converted as HexTextToColor does.
uint32_t HexPrefixToColor(const char* text, std::size_t limit);
// "0x%x": "0x0", "0xcc0000".
std::string ColorToPrefixedHex(uint32_t color);
// "%x": "0", "cc0000".
std::string ColorToShortHex(uint32_t color);
