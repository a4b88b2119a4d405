// AStreamOutput: the holder of the one output stream that everything the
// system sends leaves through.  It never owns the stream; whoever owns another
// stream may point `out` at it and back at standard output later.
//
// Standard output is written through C stdio (its buffer and descriptor),
// never through a C++ stream: a program that hands in no stream links no
// stream or locale code for its output.  A stream handed in is written
// through functions instantiated where it is handed in.  A writer that
// gathers its bytes elsewhere (the control's response) sets `sink`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>

#include "foundation/ABase.h"

// Switches a file stream's buffer to binary mode.  Streams on this platform
// do not translate line ends, so it leaves the stream as it is.
std::ostream& BinaryMode(std::ostream& stream);

// Where the bytes go while no stream is handed in.  A sink may offer a
// window of free buffer space (room, roomEnd) that writers fill directly;
// Put takes what does not fit.
class AOutputSink {
public:
    virtual void Put(const char* data, std::size_t length) = 0;
    // A flush point of the writer.
    virtual void Flush() = 0;

    // No room at all by default (never null: an empty write may copy nothing there).
    char* room = &noRoom_;
    char* roomEnd = &noRoom_;

protected:
    ~AOutputSink() = default;

private:
    inline static char noRoom_ = 0;
};

// The sink of standard output: stdout's own buffer, so that the program's
// printf and the engine's output keep their order.
AOutputSink* StandardOutputSink();

// A C++ output stream handed in, or none (null): converts to and from
// std::ostream*, and writes through functions made where a stream is given.
class AOutputStream {
public:
    AOutputStream() = default;
    AOutputStream(std::nullptr_t) {}
    template <class Stream>
    AOutputStream(Stream* stream)
        : stream_(stream),
          write_(stream ? &WriteStream<Stream> : nullptr),
          flush_(stream ? &FlushStream<Stream> : nullptr) {}
    operator std::ostream*() const { return stream_; }
    std::ostream* operator->() const { return stream_; }
    std::ostream& operator*() const { return *stream_; }

    void Write(const char* data, std::size_t length) const { write_(stream_, data, length); }
    void Flush() const { flush_(stream_); }

private:
    template <class Stream>
    static void WriteStream(std::ostream* stream, const char* data, std::size_t length) {
        static_cast<Stream*>(stream)->write(data, static_cast<std::streamsize>(length));
    }
    template <class Stream>
    static void FlushStream(std::ostream* stream) {
        static_cast<Stream*>(stream)->flush();
    }

    std::ostream* stream_ = nullptr;
    void (*write_)(std::ostream*, const char*, std::size_t) = nullptr;
    void (*flush_)(std::ostream*) = nullptr;
};

class AStreamOutput : public ABase {
public:
    // Standard output.
    AStreamOutput() = default;
    // The stream given, or standard output when it is null.
    explicit AStreamOutput(AOutputStream stream) : out(stream) {}
    ~AStreamOutput() override = default;

    // The text, or "(null)" for an absent text.
    void Write(const char* text);
    // Exactly `length` bytes, which may include NUL bytes.  Straight into
    // the sink's free space when they fit: a page is hundreds of small
    // pieces (Kovo: 366; about 20,000 instructions a page, bench/kovo).
    void WriteBytes(const char* data, std::size_t length) {
        if (out == nullptr && static_cast<std::size_t>(sink->roomEnd - sink->room) >= length) {
            std::memcpy(sink->room, data, length);
            sink->room += length;
            return;
        }
        WriteElsewhere(data, length);
    }
    // A literal, its length known where it is written.
    template <std::size_t N>
    void WriteText(const char (&text)[N]) {
        WriteBytes(text, N - 1);
    }
    // A signed number in decimal, whatever formatting the stream was left in.
    void WriteInt(int64_t value);
    // A line feed, then a flush.
    void EndLine();
    // The text between double quotes; "(null)" without quotes when absent.
    void WriteQuoted(const char* text);
    void Flush();
    // Applies the manipulator to the stream handed in; BinaryMode means
    // nothing to standard output.
    void Apply(std::ostream& (*manipulator)(std::ostream&));

    AOutputStream out;                         // the stream handed in, or null: sink
    AOutputSink* sink = StandardOutputSink();  // never null

private:
    void WriteElsewhere(const char* data, std::size_t length);
};
