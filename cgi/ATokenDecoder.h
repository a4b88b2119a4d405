// ATokenDecoder: the decoding of one raw form token into a name and an
// optional value ("+" a space, "%XX" a byte, "~" for a bad escape, the
// first literal "=" the split).  Shared by AFormItem::Parse and the readers;
// inline, because it runs once per field of a request.
//
// One pass over the token, never writing more than it reads.  Where the
// machine has SSE2 the token goes sixteen bytes at a time: "+" and "=" keep
// the length of the text, so a block without "%" is copied with its "+"
// turned into spaces and its first "=" (when the name is still open) into
// the NUL that ends the name, all at once; only an escape is taken byte by
// byte, and the next block starts after it.
#pragma once

#include <cstddef>
#include <cstring>

#include "foundation/AConverto.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
#define ZEFA_DECODE_INLINE inline __attribute__((always_inline))
#else
#define ZEFA_DECODE_INLINE inline
#endif

class ATokenDecoder {
public:
    struct Result {
        std::size_t nameLength;
        const char* value;  // null: the token had no "="
        std::size_t valueLength;
    };
    // Bytes of output room Decode needs beyond the token's length.
    static constexpr std::size_t kSlack = 16;

    // Decodes the `length` bytes at raw into out as "name\0" or
    // "name\0value\0"; out must hold length + kSlack bytes.  A decoded NUL
    // byte ends the name or the value at that point.  Bytes between raw +
    // length and readableEnd (>= raw + length) may be read, never used.
    static ZEFA_DECODE_INLINE Result Decode(const char* raw, std::size_t length, const char* readableEnd,
                                            char* out);

    // Decode for a token without escapes, sixteen bytes at a time: the
    // readers' fast path.  False when the token holds a "%" or its bytes
    // cannot be read a block at a time (out may then hold anything: the
    // general Decode starts again).  The texts take exactly length + 1
    // bytes of out.
    static ZEFA_DECODE_INLINE bool DecodePlain(const char* raw, std::size_t length, const char* readableEnd,
                                               char* out, std::size_t* nameLength, bool* hasValue);

private:
#if defined(__SSE2__)
    // The steps both decoders take on a block of sixteen bytes: which of
    // the `left` bytes still belong to the token, which of them are `c`,
    // and the block stored with its "+" turned into spaces.
    static ZEFA_DECODE_INLINE unsigned Live(std::size_t left) {
        return left < 16 ? (1u << left) - 1 : 0xFFFFu;
    }
    static ZEFA_DECODE_INLINE unsigned Matches(__m128i bytes, char c, unsigned live) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))) & live;
    }
    static ZEFA_DECODE_INLINE void StoreWithSpaces(char* out, __m128i bytes) {
        __m128i isPlus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_or_si128(_mm_andnot_si128(isPlus, bytes), _mm_and_si128(isPlus, _mm_set1_epi8(' '))));
    }
#endif
};

ZEFA_DECODE_INLINE bool ATokenDecoder::DecodePlain(const char* raw, std::size_t length,
                                                   const char* readableEnd, char* out,
                                                   std::size_t* nameLength, bool* hasValue) {
#if defined(__SSE2__)
    if (static_cast<std::size_t>(readableEnd - raw) < ((length + 15) & ~std::size_t{15})) return false;
    std::size_t split = length;
    for (std::size_t at = 0; at < length; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + at));
        unsigned live = Live(length - at);  // bytes of this token
        if (Matches(bytes, '%', live) != 0) return false;
        StoreWithSpaces(out + at, bytes);
        if (split == length) {
            unsigned splits = Matches(bytes, '=', live);
            if (splits != 0) split = at + static_cast<std::size_t>(__builtin_ctz(splits));
        }
    }
    out[length] = '\0';
    out[split] = '\0';
    *nameLength = split;
    *hasValue = split != length;
    return true;
#else
    (void)raw;
    (void)length;
    (void)readableEnd;
    (void)out;
    (void)nameLength;
    (void)hasValue;
    return false;
#endif
}

ZEFA_DECODE_INLINE ATokenDecoder::Result ATokenDecoder::Decode(const char* raw, std::size_t length,
                                                               const char* readableEnd, char* out) {
    const char* in = raw;
    const char* end = raw + length;
    char* o = out;
    char* split = nullptr;
    bool decodedNul = false;
    while (in < end) {
#if defined(__SSE2__)
        if (readableEnd - in >= 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            std::size_t left = static_cast<std::size_t>(end - in);
            unsigned escapes = Matches(bytes, '%', Live(left));
            // Bytes past the token or past an escape are stored but not
            // counted: the next block or the terminator overwrites them.
            StoreWithSpaces(o, bytes);
            unsigned run = escapes != 0 ? static_cast<unsigned>(__builtin_ctz(escapes))
                                        : static_cast<unsigned>(left < 16 ? left : 16);
            if (split == nullptr) {
                unsigned splits = Matches(bytes, '=', (1u << run) - 1);
                if (splits != 0) {
                    split = o + __builtin_ctz(splits);
                    *split = '\0';
                }
            }
            in += run;
            o += run;
            if (escapes == 0) continue;
            ++in;  // the "%"
        } else
#endif
        {
            char c = *in++;
            if (c == '+') {
                *o++ = ' ';
                continue;
            }
            if (c == '=') {
                if (split == nullptr) {
                    split = o;
                    *o++ = '\0';
                } else {
                    *o++ = '=';
                }
                continue;
            }
            if (c != '%') {
                *o++ = c;
                continue;
            }
        }
        // An escape; in is just past its "%".
        if (end - in < 2) {  // the token ends inside the escape
            *o++ = '~';
            break;
        }
        char c = static_cast<char>(AConverto::HexToByte(in[0], in[1]));
        in += 2;
        decodedNul |= c == '\0';
        *o++ = c;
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
