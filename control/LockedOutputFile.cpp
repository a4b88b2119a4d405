// LockedOutputFile: a file descriptor that holds an exclusive flock for as
// long as it is open.
#include "control/LockedOutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/RetryingIo.h"

int LockedOutputFile::open(const char* path) {
    if (is_open()) return EALREADY;
    if (path == nullptr || *path == '\0') return ENOENT;
    // Not O_TRUNC: the file may be another process's until the lock is ours.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int LockedOutputFile::Write(const char* data, std::size_t count) {
    if (fd_ < 0) return EBADF;
    return base::WriteAll(fd_, data, count) ? 0 : errno;
}

void LockedOutputFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);  // releases the lock
    fd_ = -1;
}
