// LockedOutputFile: a buffered output stream over a file descriptor that
// holds an exclusive flock for as long as it is open.
#include "control/LockedOutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/RetryingIo.h"

LockedOutputFile::Buffer::Buffer() { setp(space_, space_ + sizeof space_); }

LockedOutputFile::Buffer::~Buffer() { close(); }

void LockedOutputFile::Buffer::attach(int fd) {
    fd_ = fd;
    setp(space_, space_ + sizeof space_);
}

bool LockedOutputFile::Buffer::WriteAll(const char* data, std::size_t count) {
    return base::WriteAll(fd_, data, count);
}

bool LockedOutputFile::Buffer::Drain() {
    std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    bool ok = pending == 0 || WriteAll(pbase(), pending);
    setp(space_, space_ + sizeof space_);
    return ok;
}

LockedOutputFile::Buffer::int_type LockedOutputFile::Buffer::overflow(int_type c) {
    if (fd_ < 0) return traits_type::eof();
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize LockedOutputFile::Buffer::xsputn(const char* data, std::streamsize count) {
    if (fd_ < 0 || count <= 0) return 0;
    std::size_t n = static_cast<std::size_t>(count);
    std::size_t room = static_cast<std::size_t>(epptr() - pptr());
    if (n <= room) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return count;
    }
    // Larger than what is left: send what is buffered, then the block itself.
    if (!Drain()) return 0;
    if (n < sizeof space_) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return count;
    }
    return WriteAll(data, n) ? count : 0;
}

int LockedOutputFile::Buffer::sync() {
    if (fd_ < 0) return -1;
    return Drain() ? 0 : -1;
}

bool LockedOutputFile::Buffer::close() {
    if (fd_ < 0) return true;
    bool ok = Drain();
    ::close(fd_);  // releases the lock
    fd_ = -1;
    return ok;
}

LockedOutputFile::LockedOutputFile() : std::ostream(&buffer_) { setstate(std::ios::badbit); }

LockedOutputFile::~LockedOutputFile() { close(); }

bool LockedOutputFile::open(const char* path) {
    if (is_open() || path == nullptr || *path == '\0') return false;
    // Not O_TRUNC: the file may be another process's until the lock is ours.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    buffer_.attach(fd);
    clear();
    return true;
}

void LockedOutputFile::close() {
    if (!is_open()) return;
    if (!buffer_.close()) setstate(std::ios::badbit);
    setstate(std::ios::badbit);
}
