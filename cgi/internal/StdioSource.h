// StdioSource: a C stdio input offered to the request reader in the chunks
// it already holds buffered, so that a POST body is cut into fields without
// a copy.  The one place that reads the C library's stream buffer: glibc's
// buffer pointers where the library is glibc, and everywhere else (and on
// glibc too, for the tests) a portable reader of one byte at a time.  A
// detail of the engine (namespace detail); nothing outside cgi/ uses it.
//
// Both offer Peek (makes at least one byte visible; false at the end of the
// input) and Consume (takes bytes of what Peek showed), and hold the FILE's
// lock while they live.
#pragma once

#include <cstddef>
#include <cstdio>
#include <streambuf>
#if __has_include(<ext/stdio_sync_filebuf.h>)
#include <ext/stdio_sync_filebuf.h>
#define ZEFA_HAVE_STDIO_SYNC_FILEBUF 1
#endif

namespace detail {

// One byte at a time through getc: works with any C library.
class PortableStdioSource {
public:
    explicit PortableStdioSource(FILE* file) : file_(file) { flockfile(file_); }
    ~PortableStdioSource() { funlockfile(file_); }
    PortableStdioSource(const PortableStdioSource&) = delete;
    PortableStdioSource& operator=(const PortableStdioSource&) = delete;

    bool Peek(const char*& begin, const char*& end) { return OneByte(getc_unlocked(file_), begin, end); }
    void Consume(std::size_t) { taken_ = false; }  // the one byte was taken by Peek already

protected:
    bool OneByte(int c, const char*& begin, const char*& end) {
        if (c == EOF) return false;
        byte_ = static_cast<char>(c);
        taken_ = true;
        begin = &byte_;
        end = begin + 1;
        return true;
    }

    FILE* file_;
    char byte_ = 0;
    bool taken_ = false;
};

#ifdef __GLIBC__
// The bytes glibc holds buffered, between _IO_read_ptr and _IO_read_end;
// getc refills, ungetc puts the byte back in place.  Reading the buffer in
// place: 36.5 instructions a body byte against 215 with the portable reader
// (bench/request/measure.sh, engine_request).
class GlibcStdioSource : public PortableStdioSource {
public:
    explicit GlibcStdioSource(FILE* file) : PortableStdioSource(file) {}

    bool Peek(const char*& begin, const char*& end) {
        if (file_->_IO_read_ptr >= file_->_IO_read_end) {
            int c = getc_unlocked(file_);
            if (c == EOF) return false;
            ungetc(c, file_);
            if (file_->_IO_read_ptr >= file_->_IO_read_end) return OneByte(getc_unlocked(file_), begin, end);
        }
        begin = file_->_IO_read_ptr;
        end = file_->_IO_read_end;
        return true;
    }
    void Consume(std::size_t count) {
        if (taken_) {
            taken_ = false;  // the one byte was taken by Peek already
            return;
        }
        file_->_IO_read_ptr += count;
    }
};
using StdioSource = GlibcStdioSource;
#else
using StdioSource = PortableStdioSource;
#endif

// The FILE under a stream buffer that shares it with C stdio (std::cin's,
// by default); null for any other buffer.
inline FILE* SharedStdioFile(std::streambuf* buffer) {
#ifdef ZEFA_HAVE_STDIO_SYNC_FILEBUF
    if (auto* shared = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(buffer)) return shared->file();
#else
    (void)buffer;
#endif
    return nullptr;
}

}  // namespace detail
