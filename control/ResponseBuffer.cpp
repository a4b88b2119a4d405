// ResponseBuffer: gathers the control's output and delivers it in blocks.
#include "control/ResponseBuffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control/LockedOutputFile.h"

namespace {

// Straight to the descriptor: what the host's stdio holds for standard
// output goes first, so its own output and ours keep their order.
int WriteStandardOutput(const char* data, std::size_t count) {
    std::fflush(stdout);
#ifdef __GLIBC__
    // The descriptor read from glibc's FILE in place (-1 where fileno would
    // fail too): one library function fewer to bind per request (about 550 instructions, bench/README.md).
    const int fd = stdout->_fileno;
#else
    const int fd = fileno(stdout);
#endif
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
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

void ResponseBuffer::Put(const char* data, std::size_t length) {
    if (length > static_cast<std::size_t>(roomEnd - room)) {
        Deliver();
        if (length >= sizeof space_) {
            // Gathering would only copy it: pass it on whole, after what came before.
            HandOn(data, length);
            return;
        }
    }
    std::memcpy(room, data, length);
    room += length;
}

void ResponseBuffer::Deliver() {
    if (room == space_) return;
    HandOn(space_, Used());
    room = space_;
}

void ResponseBuffer::SetTarget(LockedOutputFile* file) {
    if (file == target_) return;
    Deliver();
    target_ = file;
    targetFailed_ = false;
}
