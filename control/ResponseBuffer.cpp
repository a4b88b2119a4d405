// ResponseBuffer: gathers the control's output and delivers it in blocks.
#include "control/ResponseBuffer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/RetryingIo.h"
#include "control/LockedOutputFile.h"

namespace {

// Straight to the descriptor: what the host's stdio holds for standard
// output goes first, so its own output and ours keep their order.
int WriteStandardOutput(const char* data, std::size_t count) {
#ifdef __GLIBC__
    // Flushed only when glibc's FILE holds bytes (or is wide-oriented, whose
    // pending text lies elsewhere): the control sets standard output
    // unbuffered, so fflush is one library function fewer to bind per request (about 600 instructions, bench/README.md).
    if (stdout->_mode > 0 || stdout->_IO_write_ptr != stdout->_IO_write_base) std::fflush(stdout);
    // The descriptor read from glibc's FILE in place (-1 where fileno would
    // fail too): one library function fewer to bind per request (about 550 instructions, bench/README.md).
    const int fd = stdout->_fileno;
#else
    std::fflush(stdout);
    const int fd = fileno(stdout);
#endif
    return base::WriteAll(fd, data, count) ? 0 : errno;
}

}  // namespace

void ResponseBuffer::HandOn(const char* data, std::size_t length) {
    if (targetFailed_) return;
    int error = target_ != nullptr ? target_->Write(data, length) : WriteStandardOutput(data, length);
    if (error == 0) return;
    targetFailed_ = true;
    if (error_ == 0) {
        error_ = error;
        errorInFile_ = target_ != nullptr;
    }
}

ResponseBuffer::~ResponseBuffer() {
    Deliver();
    std::free(space_);
}

// Room for `needed` gathered bytes in all (at most kBound), or false when
// memory is short.
bool ResponseBuffer::Grow(std::size_t needed) {
    std::size_t capacity = capacity_ != 0 ? capacity_ : kFirstCapacity;
    while (capacity < needed) capacity *= 2;
    if (capacity > kBound) capacity = kBound;
    const std::size_t used = Used();
    // malloc and a copy, not realloc: one library function fewer to bind per request.
    char* grown = static_cast<char*>(std::malloc(capacity));
    if (grown == nullptr) return false;
    if (used != 0) std::memcpy(grown, space_, used);
    std::free(space_);
    space_ = grown;
    capacity_ = capacity;
    room = space_ + used;
    roomEnd = space_ + capacity;
    return true;
}

void ResponseBuffer::Put(const char* data, std::size_t length) {
    if (length > static_cast<std::size_t>(roomEnd - room)) {
        if (Used() + length > kBound) Deliver();
        if (length >= kBound || (Used() + length > capacity_ && !Grow(Used() + length))) {
            // Gathering would only copy it (or there is no memory to gather
            // it in): pass it on whole, after what came before.
            Deliver();
            HandOn(data, length);
            return;
        }
    }
    std::memcpy(room, data, length);
    room += length;
}

void ResponseBuffer::Deliver() {
    if (Used() == 0) return;
    HandOn(space_, Used());
    room = space_;
}

void ResponseBuffer::SetTarget(LockedOutputFile* file) {
    if (file == target_) return;
    Deliver();
    target_ = file;
    targetFailed_ = false;
}
