// AFormLineReader: what the form list's readers share: the tokenizer that
// cuts bytes into fields, the inputs a line is read from (memory; C stdio
// through cgi/internal/StdioSource.h)
// and the line reader over them.  Internal to AFormList*.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cgi/AFormList.h"
#include "cgi/internal/StdioSource.h"

namespace {

// The first "&" of the `length` bytes at bytes, or null.  Most tokens are
// short: the first sixteen bytes are looked at in one go before memchr.
inline const char* FindAmpersand(const char* bytes, std::size_t length) {
#if defined(__SSE2__)
    if (length >= 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('&'))));
        if (hits != 0) return bytes + __builtin_ctz(hits);
        return static_cast<const char*>(std::memchr(bytes + 16, '&', length - 16));
    }
#endif
    return static_cast<const char*>(std::memchr(bytes, '&', length));
}

}  // namespace

// Cuts the bytes it is fed into tokens and hands each to the list.
class AFormTokenizer {
public:
    // held: room for AFormList::kTokenMax bytes of a token that goes on in
    // the next chunk (AFormChunkTokenizer); null when the whole text comes in
    // one Feed, whose last token is then added from where it lies.
    AFormTokenizer(AFormList& list, char* held) : list_(list), token_(held) {}

    void Feed(const char* bytes, std::size_t length) {
        const char* const end = bytes + length;
        ahead_ = bytes;
        fetched_ = 0;
        while (length > 0 && !Stopped()) {
            const char* amp = FindAmpersand(bytes, length);
            std::size_t part = amp != nullptr ? static_cast<std::size_t>(amp - bytes) : length;
            if (total_ == 0 && (amp != nullptr || token_ == nullptr)) {
                // A token that ends in this chunk; without a room the whole
                // text came at once, so its last token lies in it too.
                if (amp != nullptr && list_.FetchesNamesAhead()) FetchAhead(amp + 1, end);
                Emit(bytes, std::min<std::size_t>(part, AFormList::kTokenMax), bytes + length);
                if (amp == nullptr) return;
            } else {
                // A token that goes on in the next chunk: keep what fits.
                std::size_t take = std::min<std::size_t>(part, AFormList::kTokenMax - kept_);
                std::memcpy(token_ + kept_, bytes, take);
                kept_ += take;
                total_ += part;
                if (amp == nullptr) return;
                Emit(token_, kept_, token_ + kept_);
            }
            bytes = amp + 1;
            length -= part + 1;
        }
    }

    // The end of the text: its last token, unless it ended with "&".
    int32_t Finish() {
        if (total_ > 0 && !Stopped()) Emit(token_, kept_, token_ + kept_);
        return added_;
    }

    // The list was refused: nothing more is read.
    bool Stopped() const { return list_.refusal_ != ARefusal::kNone; }

private:
    // With a name index past the caches every lookup would wait for memory:
    // the home slots of the next kFetchAhead names of this chunk are fetched
    // while the current field is added (bench/README.md, scale.py: 64 MiB).
    // A name with escapes is fetched as written, which only wastes the fetch.
    static constexpr int kFetchAhead = 8;
    void FetchAhead(const char* next, const char* end) {
        if (ahead_ < next) {
            ahead_ = next;
            fetched_ = 0;
        } else if (fetched_ > 0) {
            --fetched_;  // the current token was among them
        }
        while (fetched_ < kFetchAhead && ahead_ < end) {
            const char* amp = FindAmpersand(ahead_, static_cast<std::size_t>(end - ahead_));
            const char* tokenEnd = amp != nullptr ? amp : end;
            std::size_t length = static_cast<std::size_t>(tokenEnd - ahead_);
            auto* equals = static_cast<const char*>(std::memchr(ahead_, '=', length));
            list_.FetchNameAhead(ahead_,
                                 equals != nullptr ? static_cast<std::size_t>(equals - ahead_) : length);
            ahead_ = amp != nullptr ? amp + 1 : end;
            ++fetched_;
        }
    }

    void Emit(const char* raw, std::size_t length, const char* readableEnd) {
        if (list_.AddRawToken(raw, length, readableEnd) != nullptr) ++added_;
        total_ = 0;
        kept_ = 0;
    }

    AFormList& list_;
    int32_t added_ = 0;
    std::size_t total_ = 0;        // characters of the unfinished token
    std::size_t kept_ = 0;         // of them in token_
    const char* ahead_ = nullptr;  // the next token of the chunk whose slot is not fetched yet
    int fetched_ = 0;              // tokens fetched ahead of the current one
    char* token_;                  // room for the unfinished token, or null
};

// A tokenizer for text that comes in chunks, with its own room for a token
// that goes on in the next chunk (16 KB: made on the heap).  A text read
// from memory needs none: AFormList::ReadBytes's tokenizer holds no room (a
// GET of Kovo, whose query string was read twice, touched two heap pages
// for it; bench/README.md, cost per request).
struct AFormChunkTokenizer {
    explicit AFormChunkTokenizer(AFormList& list) : tokens(list, held) {}
    char held[AFormList::kTokenMax];
    AFormTokenizer tokens;
};

namespace {

// The inputs a line is read from, each offering the bytes it holds buffered.
// Peek makes at least one byte visible (false at the end of the input);
// Consume takes bytes of what Peek showed.
class MemorySource {
public:
    MemorySource(const char* data, std::size_t length) : at_(data), end_(data + length) {}
    bool Peek(const char*& begin, const char*& end) {
        begin = at_;
        end = end_;
        return at_ < end_;
    }
    void Consume(std::size_t count) { at_ += count; }

private:
    const char* at_;
    const char* end_;
};

using detail::StdioSource;
}  // namespace

namespace {

enum class LineEnd { kLineFeed, kLength, kInput };

// Reads one line of at most `length` bytes: up to a line feed (taken and
// dropped) or the end of the input, never a byte past `length`.  The line's
// tokens end at its first NUL byte.
template <class Source>
LineEnd ReadLine(Source& source, int64_t length, AFormTokenizer& tokens, bool& tookAny) {
    bool textEnded = false;
    int64_t remaining = length;
    tookAny = false;
    while (remaining > 0) {
        if (tokens.Stopped()) return LineEnd::kLength;  // the rest stays unread
        const char* begin;
        const char* end;
        if (!source.Peek(begin, end)) return LineEnd::kInput;
        std::size_t available = static_cast<std::size_t>(std::min<int64_t>(end - begin, remaining));
        auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
        std::size_t part = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - begin) : available;
        if (!textEnded) {
            auto* nul = static_cast<const char*>(std::memchr(begin, '\0', part));
            tokens.Feed(begin, nul != nullptr ? static_cast<std::size_t>(nul - begin) : part);
            textEnded = nul != nullptr;
        }
        tookAny = true;
        source.Consume(part + (lineFeed != nullptr ? 1 : 0));
        if (lineFeed != nullptr) return LineEnd::kLineFeed;
        remaining -= static_cast<int64_t>(part);
    }
    return LineEnd::kLength;
}

}  // namespace
