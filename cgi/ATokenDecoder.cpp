// ATokenDecoder: one pass over a token, never writing more than it reads.
#include "cgi/ATokenDecoder.h"

#include <cstring>

#include "cgi/AConverto.h"

namespace {

// kCopy must stay first: its value 0 is what the zeroed table in Classes gives every byte not set
// there.
enum : unsigned char { kCopy, kEscape, kPlus, kEquals };

struct Classes {
    unsigned char of[256];
    constexpr Classes() : of() {
        of[static_cast<unsigned char>('%')] = kEscape;
        of[static_cast<unsigned char>('+')] = kPlus;
        of[static_cast<unsigned char>('=')] = kEquals;
    }
};
constexpr Classes kClasses;

}  // namespace

// Writes at most one byte for each byte read, plus the final NUL, so out needs length + 1 bytes.
ATokenDecoder::Result ATokenDecoder::Decode(const char* raw, std::size_t length, char* out) {
    const char* in = raw;
    const char* end = raw + length;
    char* o = out;
    char* split = nullptr;
    bool decodedNul = false;
    while (in < end) {
        char c = *in++;
        switch (kClasses.of[static_cast<unsigned char>(c)]) {
            case kCopy:
                *o++ = c;
                break;
            case kEscape:
                // Both digits must lie inside the token: "a%4" becomes "a~", and the lone "4" is
                // dropped.
                if (end - in < 2) {  // the token ends inside the escape
                    *o++ = '~';
                    in = end;
                    break;
                }
                c = static_cast<char>(AConverto::HexToByte(in[0], in[1]));
                in += 2;
                decodedNul |= c == '\0';
                *o++ = c;
                break;
            case kPlus:
                *o++ = ' ';
                break;
            default:  // '='
                // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c", with lengths
                // 1 and 5 - 1 - 1 = 3.
                if (split == nullptr) {
                    split = o;
                    *o++ = '\0';
                } else {
                    *o++ = '=';
                }
                break;
        }
    }
    *o = '\0';
    Result result;
    result.name = out;
    // "a=" has an empty value of length 0, while "a" has a null one.
    if (split != nullptr) {
        result.nameLength = static_cast<std::size_t>(split - out);
        result.value = split + 1;
        result.valueLength = static_cast<std::size_t>(o - split - 1);
    } else {
        result.nameLength = static_cast<std::size_t>(o - out);
        result.value = nullptr;
        result.valueLength = 0;
    }
    // A decoded NUL shortens the text it falls in, so the lengths are measured again: "a%00b=c"
    // gives name "a", and the value "c" stays where it was written.
    if (decodedNul) {
        result.nameLength = std::strlen(result.name);
        if (result.value != nullptr) result.valueLength = std::strlen(result.value);
    }
    return result;
}
