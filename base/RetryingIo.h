// RetryingIo: whole reads and writes on a file descriptor that go on after a
// signal interrupts them (EINTR) and after short transfers.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace base {

// Writes all count bytes; false on the first error other than EINTR (errno
// says which), with an unknown part written.  Inline: it is the response's
// last step, and a call into this library costs Kovo 600 of its 423,300
// instructions a request (bench/kovo/measure.sh).
inline bool WriteAll(int fd, const void* data, std::size_t count) {
    const char* at = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = ::write(fd, at, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Appends everything up to the end of the input to *text; false on the first
// error other than EINTR (errno says which), with what was read kept.
bool ReadToEnd(int fd, std::string* text);

}  // namespace base
