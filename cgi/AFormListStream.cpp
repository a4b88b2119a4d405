// AFormList reading C++ input streams: apart from the rest of the list, so
// that a program that reads only C stdio and texts links no stream code.
#include <istream>
#include <memory>
#include <new>
#include <streambuf>

#include "cgi/AFormLineReader.h"

namespace {

// Reaches the protected get-area members of any stream buffer. A member pointer named through this
// derived struct still has the base class's type, so it applies to a streambuf that is not a
// GetArea; no object of this struct is needed.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf* buffer) { return (buffer->*&GetArea::gptr)(); }
    static char* End(std::streambuf* buffer) { return (buffer->*&GetArea::egptr)(); }
    // gbump takes an int, which is why StreambufSource::Peek shows at most INT_MAX bytes at a
    // time.
    static void Bump(std::streambuf* buffer, int count) { (buffer->*&GetArea::gbump)(count); }
};

// Shows the stream's own buffer in place, with the same Peek and Consume pair as StdioSource.
// Consume must follow a successful Peek, which records in single_ how the bytes are to be taken.
class StreambufSource {
public:
    explicit StreambufSource(std::streambuf* buffer) : buffer_(buffer) {}
    bool Peek(const char*& begin, const char*& end) {
        char* next = GetArea::Next(buffer_);
        char* last = GetArea::End(buffer_);
        if (next == nullptr || next >= last) {
            // sgetc refills the buffer without taking the character, so it can still be shown in
            // place.
            int c = buffer_->sgetc();
            if (c == std::char_traits<char>::eof()) return false;
            next = GetArea::Next(buffer_);
            last = GetArea::End(buffer_);
            if (next == nullptr || next >= last) {  // an unbuffered stream
                // Only a copy is shown; the character itself stays in the stream until Consume
                // takes it with sbumpc, whatever the count.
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

}  // namespace

int32_t AFormList::ReadTokens(std::istream& input, int32_t counter) {
    // The true argument keeps leading white space, which belongs to the first token.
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
            // Bytes after a NUL or past kTokenMax are not stored, but they are taken and counted,
            // so the next token starts after the "&".
            ++total;
            if (c == '\0') cut = true;
            if (!cut && kept < sizeof token) token[kept++] = static_cast<char>(c);
        }
        // The counter is tested only between tokens, so a token is read whole even when it
        // overruns. With "ab&cd", a counter of 3 stops after "ab" (2 + 1), while 4 leaves 1 and
        // reads "cd" too.
        left -= static_cast<int64_t>(total) + 1;
        if (AddRawToken(token, kept, token + kept) != nullptr) ++added;
    }
    return added;
}

int32_t AFormList::ReadStream(std::istream* input, int32_t length) {
    if (length == -1) length = kDefaultLength;
    if (length <= 0) return 0;
    if (input == nullptr) return ReadStandardInput(length);
    std::istream::sentry ready(*input, true);
    if (!ready) return 0;
    // A failed allocation becomes a refusal of the list instead of an exception.
    std::unique_ptr<AFormChunkTokenizer> chunks(new (std::nothrow) AFormChunkTokenizer(*this));
    if (chunks == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return 0;
    }
    AFormTokenizer& tokens = chunks->tokens;
    LineEnd how;
    bool tookAny;
    std::streambuf* buffer = input->rdbuf();
    // std::cin shares standard input with C stdio (the default): read the
    // FILE directly, which is what its stream buffer does byte by byte.
    if (FILE* file = detail::SharedStdioFile(buffer)) {
        // Holds the FILE's lock until the end of this block.
        StdioSource source(file);
        how = ReadLine(source, length, tokens, tookAny);
    } else {
        StreambufSource source(buffer);
        how = ReadLine(source, length, tokens, tookAny);
    }
    // The stream's state as getline leaves it.
    if (how == LineEnd::kInput)
        input->setstate(tookAny ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
    if (how == LineEnd::kLength) input->setstate(std::ios::failbit);
    return tokens.Finish();
}
