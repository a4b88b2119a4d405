// RetryingIo: the loops around read(2) and write(2).
#include "base/RetryingIo.h"

#include <unistd.h>

#include <cerrno>

namespace base {

bool WriteAll(int fd, const void* data, std::size_t count) {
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

bool ReadToEnd(int fd, std::string* text) {
    char block[8192];
    while (true) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        text->append(block, static_cast<std::size_t>(n));
    }
}

}  // namespace base
