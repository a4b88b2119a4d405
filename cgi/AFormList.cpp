// AFormList: cutting texts, lines and streams into fields; writing them back
// as a query string; walking the values of a repeated name.
//
// The readers never hold a whole line: bytes are taken from the input in the
// chunks it already has buffered, cut at "&" and decoded as they arrive, so
// memory follows what actually arrives and not a declared length.
#include "cgi/AFormList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iostream>
#include <memory>
#include <new>
#include <streambuf>

#include "cgi/ATokenDecoder.h"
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
    explicit AFormTokenizer(AFormList& list) : list_(list) {}

    void Feed(const char* bytes, std::size_t length) {
        while (length > 0 && !Stopped()) {
            const char* amp = FindAmpersand(bytes, length);
            std::size_t part = amp != nullptr ? static_cast<std::size_t>(amp - bytes) : length;
            if (amp != nullptr && total_ == 0) {
                Emit(bytes, std::min<std::size_t>(part, AFormList::kTokenMax), bytes + length);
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
    void Emit(const char* raw, std::size_t length, const char* readableEnd) {
        if (list_.AddRawToken(raw, length, readableEnd) != nullptr) ++added_;
        total_ = 0;
        kept_ = 0;
    }

    AFormList& list_;
    int32_t added_ = 0;
    std::size_t total_ = 0;  // characters of the unfinished token
    std::size_t kept_ = 0;   // of them in token_
    char token_[AFormList::kTokenMax];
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

// The get area of a stream buffer is protected; a derived class may name it.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf* buffer) { return (buffer->*&GetArea::gptr)(); }
    static char* End(std::streambuf* buffer) { return (buffer->*&GetArea::egptr)(); }
    static void Bump(std::streambuf* buffer, int count) { (buffer->*&GetArea::gbump)(count); }
};

class StreambufSource {
public:
    explicit StreambufSource(std::streambuf* buffer) : buffer_(buffer) {}
    bool Peek(const char*& begin, const char*& end) {
        char* next = GetArea::Next(buffer_);
        char* last = GetArea::End(buffer_);
        if (next == nullptr || next >= last) {
            int c = buffer_->sgetc();
            if (c == std::char_traits<char>::eof()) return false;
            next = GetArea::Next(buffer_);
            last = GetArea::End(buffer_);
            if (next == nullptr || next >= last) {  // an unbuffered stream
                byte_ = static_cast<char>(c);
                single_ = true;
                begin = &byte_;
                end = begin + 1;
                return true;
            }
        }
        single_ = false;
        begin = next;
        end = std::min(last, next + INT_MAX);
        return true;
    }
    void Consume(std::size_t count) {
        if (single_) {
            buffer_->sbumpc();
        } else {
            GetArea::Bump(buffer_, static_cast<int>(count));
        }
    }

private:
    std::streambuf* buffer_;
    char byte_ = 0;
    bool single_ = false;
};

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

AFormItem* AFormList::AddField(const char* token) {
    if (token == nullptr) return nullptr;
    std::size_t length = std::strlen(token);
    return AddRawToken(token, length, token + length);
}

AFormItem* AFormList::AddRawToken(const char* token, std::size_t length, const char* readableEnd) {
    if (refusal_ != ARefusal::kNone) return nullptr;
    // The field is decoded straight into the room of a new item; the room
    // not needed is given back, and all of it when the field is dropped.
    char* text = nullptr;
    AFormItem* item = CreateRoomy<AFormItem>(length + ATokenDecoder::kSlack, &text);
    if (item == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return nullptr;
    }
    ATokenDecoder::Result field = ATokenDecoder::Decode(token, length, readableEnd, text);
    NameKey key = Key(text, field.nameLength);
    APairItem* firstNamed = FindFirstNamed(key);
    if (firstNamed != nullptr && field.value != nullptr) {
        const char* firstValue = firstNamed->value();
        // strncmp, not memcmp: the first value may be the shorter one, and
        // nothing may be read past its end.
        if (firstValue != nullptr && std::strncmp(firstValue, field.value, field.valueLength) == 0 &&
            firstValue[field.valueLength] == '\0') {
            delete item;  // the first field of this name has this value
            return nullptr;
        }
    }
    std::size_t used = field.nameLength + 1 + (field.value != nullptr ? field.valueLength + 1 : 0);
    int64_t bytes = static_cast<int64_t>(sizeof(AFormItem) + used);
    if (fields_ >= limits_.maxFields || fieldBytes_ + bytes > limits_.maxFieldBytes) {
        delete item;
        Refuse(fields_ >= limits_.maxFields ? ARefusal::kTooManyFields : ARefusal::kTooManyBytes);
        return nullptr;
    }
    TrimRoom(text, used);
    AdoptInline(item, text, field.nameLength, field.value != nullptr);
    AppendPair(item, key, firstNamed == nullptr);
    fieldBytes_ += bytes;
    ++fields_;
    // Without its index a list of this size would be searched field by field.
    if (IndexFailed()) Refuse(ARefusal::kNoMemory);
    return item;
}

const char* AFormList::RefusalReason() const {
    switch (refusal_) {
        case ARefusal::kNone: return "";
        case ARefusal::kTooManyFields:
            std::snprintf(reason_, sizeof reason_, "the request has more than %lld fields",
                          static_cast<long long>(limits_.maxFields));
            break;
        case ARefusal::kTooManyBytes:
            std::snprintf(reason_, sizeof reason_, "the request's fields take more than %lld bytes",
                          static_cast<long long>(limits_.maxFieldBytes));
            break;
        case ARefusal::kNoMemory: return "no memory for the request's fields";
    }
    return reason_;
}

int32_t AFormList::ReadTokens(std::istream& input, int32_t counter) {
    std::istream::sentry ready(input, true);
    if (!ready) return 0;
    std::streambuf* buffer = input.rdbuf();
    int32_t added = 0;
    int64_t left = counter;
    char token[kTokenMax];
    while (left >= 1 && refusal_ == ARefusal::kNone) {
        if (buffer->sgetc() == std::char_traits<char>::eof()) {
            input.setstate(std::ios::eofbit);
            break;
        }
        std::size_t total = 0;
        std::size_t kept = 0;
        bool cut = false;  // a NUL byte ends the token's text
        for (;;) {
            int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                input.setstate(std::ios::eofbit);
                break;
            }
            if (c == '&') break;
            ++total;
            if (c == '\0') cut = true;
            if (!cut && kept < sizeof token) token[kept++] = static_cast<char>(c);
        }
        left -= static_cast<int64_t>(total) + 1;
        if (AddRawToken(token, kept, token + kept) != nullptr) ++added;
    }
    return added;
}

int32_t AFormList::ReadString(const char* text) {
    if (text == nullptr) return 0;
    return ReadBytes(text, std::strlen(text));
}

int32_t AFormList::ReadBytes(const char* data, std::size_t length) {
    if (data == nullptr) return 0;
    auto* nul = static_cast<const char*>(std::memchr(data, '\0', length));
    if (nul != nullptr) length = static_cast<std::size_t>(nul - data);
    if (length < 2) return 0;
    std::unique_ptr<AFormTokenizer> tokens(new (std::nothrow) AFormTokenizer(*this));
    if (tokens == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return 0;
    }
    tokens->Feed(data, length);
    return tokens->Finish();
}

int32_t AFormList::ReadStream(std::istream* input, int32_t length) {
    if (length == -1) length = kDefaultLength;
    if (length <= 0) return 0;
    if (input == nullptr) input = &std::cin;
    std::istream::sentry ready(*input, true);
    if (!ready) return 0;
    std::unique_ptr<AFormTokenizer> tokens(new (std::nothrow) AFormTokenizer(*this));
    if (tokens == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return 0;
    }
    LineEnd how;
    bool tookAny;
    std::streambuf* buffer = input->rdbuf();
    // std::cin shares standard input with C stdio (the default): read the
    // FILE directly, which is what its stream buffer does byte by byte.
    if (FILE* file = detail::SharedStdioFile(buffer)) {
        detail::StdioSource source(file);
        how = ReadLine(source, length, *tokens, tookAny);
    } else {
        StreambufSource source(buffer);
        how = ReadLine(source, length, *tokens, tookAny);
    }
    // The stream's state as getline leaves it.
    if (how == LineEnd::kInput) input->setstate(tookAny ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
    if (how == LineEnd::kLength) input->setstate(std::ios::failbit);
    return tokens->Finish();
}

void AFormList::WriteTo(AStreamOutput* out) { WriteList(out, "&", INT32_MAX, false, true); }

AFormItem* AFormList::FindField(const char* name, AFormItem* start) const {
    return dynamic_cast<AFormItem*>(FindItem(name, start));
}

AFormItem* AFormList::FindNext(const char* name, const AFormItem* cursor) const {
    if (name == nullptr) return nullptr;
    if (cursor != nullptr && cursor->name() != nullptr && std::strcmp(cursor->name(), name) == 0) {
        APairItem* after = cursor->NextPair();
        if (after == nullptr) return nullptr;  // the cursor is on the last field
        return dynamic_cast<AFormItem*>(FindItem(name, after));
    }
    return FindField(name);
}

const char* AFormList::FirstValue(const char* name, AFormItem*& cursor) const {
    cursor = FindField(name);
    return cursor != nullptr ? cursor->value() : nullptr;
}

const char* AFormList::NextValue(const char* name, AFormItem*& cursor) const {
    cursor = FindNext(name, cursor);
    return cursor != nullptr ? cursor->value() : nullptr;
}

bool AFormList::NextExists(const char* name, const AFormItem* cursor) const {
    return FindNext(name, cursor) != nullptr;
}
