// ResponseStream: the stream the control's engine writes into.  The engine
// writes every piece of a tag on its own; gathering them here and handing
// them on as one block when the member call returns turns a page of small
// writes into one system call per member, while everything a call wrote has
// still left the process (standard output or the output file) by the time
// the host sees the call return.  Hosts that write to the same descriptor
// between member calls therefore interleave exactly as before.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>

class ResponseStream : public std::ostream {
public:
    // Delivers to standard output.
    ResponseStream();
    ~ResponseStream() override;
    ResponseStream(const ResponseStream&) = delete;
    ResponseStream& operator=(const ResponseStream&) = delete;

    // Where gathered bytes go from now on: a stream it never owns, or null
    // for standard output.  What is still gathered goes to the old target.
    void SetTarget(std::ostream* target);
    std::ostream* Target() const { return buffer_.target(); }

    // Hands everything gathered to the target and flushes it, so the bytes
    // reach its descriptor now.  Cheap when nothing was written.
    void Deliver();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer();
        std::ostream* target() const { return target_; }
        void set_target(std::ostream* target) { target_ = target; }
        void deliver();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize count) override;
        // A flush point inside a call: the call's end delivers anyway.
        int sync() override;

    private:
        // Passes bytes on to the target without flushing a target stream.
        void HandOn(const char* data, std::size_t count);
        void Drain();

        std::ostream* target_ = nullptr;  // null: standard output
        bool handedOn_ = false;           // a target stream got bytes since the last delivery
        // Large enough for what one tag member writes; a larger write
        // (a copied file) goes on in blocks of this size.
        char space_[8192];
    };

    Buffer buffer_;
};
