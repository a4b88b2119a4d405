// ResponseStream: gathers a member call's output and delivers it in one block.
#include "control/ResponseStream.h"

#include <cstring>

ResponseStream::Buffer::Buffer(std::ostream* target) : target_(target) { setp(space_, space_ + sizeof space_); }

void ResponseStream::Buffer::Drain() {
    std::ptrdiff_t pending = pptr() - pbase();
    if (pending > 0 && target_ != nullptr) {
        target_->write(pbase(), pending);
        handedOn_ = true;
    }
    setp(space_, space_ + sizeof space_);
}

void ResponseStream::Buffer::deliver() {
    Drain();
    if (handedOn_ && target_ != nullptr) target_->flush();
    handedOn_ = false;
}

ResponseStream::Buffer::int_type ResponseStream::Buffer::overflow(int_type c) {
    Drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize ResponseStream::Buffer::xsputn(const char* data, std::streamsize count) {
    if (count <= 0) return 0;
    std::size_t n = static_cast<std::size_t>(count);
    if (n > static_cast<std::size_t>(epptr() - pptr())) {
        Drain();
        if (n >= sizeof space_) {
            // Gathering would only copy it: pass it on whole, after what came before.
            if (target_ != nullptr) {
                target_->write(data, count);
                handedOn_ = true;
            }
            return count;
        }
    }
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return count;
}

int ResponseStream::Buffer::sync() { return 0; }

ResponseStream::ResponseStream(std::ostream* target) : std::ostream(&buffer_), buffer_(target) {}

ResponseStream::~ResponseStream() { Deliver(); }

void ResponseStream::SetTarget(std::ostream* target) {
    if (target == buffer_.target()) return;
    Deliver();
    buffer_.set_target(target);
}

void ResponseStream::Deliver() { buffer_.deliver(); }
