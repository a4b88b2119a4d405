// AConverto: hexadecimal digits, URL encoding and bit reversal.
#include "foundation/AConverto.h"

#include <cstring>
#include <new>

#include "base/HexDigits.h"

// Converts between bytes and hexadecimal text, escapes text for URLs and mirrors the bits of a
// byte. The operations are static and keep no state, so this global object carries nothing from
// one call to the next. UrlEncode measures its result first, then fills it with the help of
// ByteToHex.
ACrypto theConverter;

namespace {

inline bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Entry n is n with its four bits mirrored: 1 (0001) maps to 8 (1000).
constexpr unsigned char kNibbleReversed[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

}  // namespace

unsigned char AConverto::HexToByte(char high, char low) {
    int h = base::HexDigitValue(high);
    int l = base::HexDigitValue(low);
    if (h < 0 || l < 0) return '~';
    return static_cast<unsigned char>(h * 16 + l);
}

char* AConverto::ByteToHex(unsigned char byte, char* buffer) {
    buffer[0] = base::kUpperHexDigits[byte >> 4];
    buffer[1] = base::kUpperHexDigits[byte & 0x0F];
    buffer[2] = '\0';
    return buffer;
}

char* AConverto::UrlEncode(const char* text, int32_t length) {
    if (text == nullptr) return nullptr;
    std::size_t count = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    std::size_t size = count + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // An escaped byte takes three characters instead of one: "a b" needs 3 + 1 + 2 = 6 bytes,
        // for a%20b and its NUL.
        if (!IsAsciiAlnum(static_cast<unsigned char>(text[i]))) size += 2;
    }
    char* result = new (std::nothrow) char[size];
    if (result == nullptr) return nullptr;
    char* out = result;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsAsciiAlnum(c)) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = '%';
            // ByteToHex also writes a NUL after the two digits; the next character or the final
            // terminator overwrites it.
            ByteToHex(c, out);
            out += 2;
        }
    }
    *out = '\0';
    return result;
}

unsigned char AConverto::ReverseBits(unsigned char byte) {
    // The halves swap places as each is mirrored: 0x12 gives 0x40 | 0x08 = 0x48.
    return static_cast<unsigned char>((kNibbleReversed[byte & 0x0F] << 4) | kNibbleReversed[byte >> 4]);
}
