// ATokenDecoder: the decoding of one raw form token into a name and an
// optional value ("+" a space, "%XX" a byte, "~" for a bad escape, the
// first literal "=" the split).  Shared by AFormItem::Parse and the readers;
// inline, because it runs once per field of a request.
//
// One pass over the token, never writing more than it reads.  Runs of
// ordinary bytes are copied sixteen at a time where the machine has SSE2;
// the bytes that need decoding are handled one by one.
#pragma once

#include <cstddef>
#include <cstring>

#include "cgi/AConverto.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class ATokenDecoder {
public:
    struct Result {
        std::size_t nameLength;
        const char* value;         // null: the token had no "="
        std::size_t valueLength;
    };
    // Bytes of output room Decode needs beyond the token's length.
    static constexpr std::size_t kSlack = 16;

    // Decodes the `length` bytes at raw into out as "name\0" or
    // "name\0value\0"; out must hold length + kSlack bytes.  A decoded NUL
    // byte ends the name or the value at that point.  Bytes between raw +
    // length and readableEnd (>= raw + length) may be read, never used.
    static Result Decode(const char* raw, std::size_t length, const char* readableEnd, char* out);
};

namespace zefa_decode {

struct Specials {
    bool is[256];
    constexpr Specials() : is() {
        is[static_cast<unsigned char>('%')] = true;
        is[static_cast<unsigned char>('+')] = true;
        is[static_cast<unsigned char>('=')] = true;
    }
};
inline constexpr Specials kSpecials;

}  // namespace zefa_decode

inline ATokenDecoder::Result ATokenDecoder::Decode(const char* raw, std::size_t length, const char* readableEnd,
                                                   char* out) {
    const char* in = raw;
    const char* end = raw + length;
    char* o = out;
    char* split = nullptr;
    bool decodedNul = false;
#if defined(__SSE2__)
    const __m128i percent = _mm_set1_epi8('%');
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i equals = _mm_set1_epi8('=');
#endif
    while (in < end) {
        // Copy ordinary bytes up to the next one that needs decoding.
#if defined(__SSE2__)
        if (readableEnd - in >= 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, percent), _mm_cmpeq_epi8(bytes, plus)),
                                        _mm_cmpeq_epi8(bytes, equals));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            std::size_t left = static_cast<std::size_t>(end - in);
            if (left < 16) mask |= 1u << left;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
            if (mask == 0) {
                in += 16;
                o += 16;
                continue;
            }
            unsigned run = static_cast<unsigned>(__builtin_ctz(mask));
            in += run;
            o += run;
            if (in >= end) break;
        } else
#endif
        {
            while (in < end && !zefa_decode::kSpecials.is[static_cast<unsigned char>(*in)]) *o++ = *in++;
            if (in >= end) break;
        }
        char c = *in++;
        if (c == '%') {
            if (end - in < 2) {  // the token ends inside the escape
                *o++ = '~';
                break;
            }
            c = static_cast<char>(AConverto::HexToByte(in[0], in[1]));
            in += 2;
            decodedNul |= c == '\0';
            *o++ = c;
        } else if (c == '+') {
            *o++ = ' ';
        } else if (split == nullptr) {  // the first '='
            split = o;
            *o++ = '\0';
        } else {
            *o++ = '=';
        }
    }
    *o = '\0';
    Result result;
    if (split != nullptr) {
        result.nameLength = static_cast<std::size_t>(split - out);
        result.value = split + 1;
        result.valueLength = static_cast<std::size_t>(o - split - 1);
    } else {
        result.nameLength = static_cast<std::size_t>(o - out);
        result.value = nullptr;
        result.valueLength = 0;
    }
    if (decodedNul) {
        // The texts end at their first NUL; the value moves up to follow the
        // shortened name, keeping the "name\0value\0" layout.
        result.nameLength = std::strlen(out);
        if (result.value != nullptr) {
            result.valueLength = std::strlen(result.value);
            char* value = out + result.nameLength + 1;
            std::memmove(value, result.value, result.valueLength + 1);
            result.value = value;
        }
    }
    return result;
}
