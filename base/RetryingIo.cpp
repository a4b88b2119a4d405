// RetryingIo: the loop around read(2).
#include "base/RetryingIo.h"

#include <unistd.h>

#include <cerrno>

namespace base {

// Collects the input through a fixed stack block, so the string grows only by what each read
// returned.
bool ReadToEnd(int fd, std::string* text) {
    char block[8192];
    while (true) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        // The explicit length keeps zero bytes.
        text->append(block, static_cast<std::size_t>(n));
    }
}

}  // namespace base
