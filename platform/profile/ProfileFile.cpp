// Reading initialisation files and replacing them atomically under a lock.
#include "platform/profile/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/RetryingIo.h"

namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name a change works on: a symbolic link gives way to the file it
// leads to, so that the replacement does not replace the link.
bool ResolveTarget(const char* fileName, std::string* path) {
    struct stat st;
    if (lstat(fileName, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(fileName, resolved) == nullptr) return false;
        *path = resolved;
    } else {
        *path = fileName;
    }
    return true;
}

bool LockWithin(int fd, int milliseconds) {
    const timespec pause{0, 5 * 1000 * 1000};
    for (int waited = 0;; waited += 5) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= milliseconds) return false;
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

bool ReadProfileFile(const char* fileName, std::string* bytes) {
    bytes->clear();
    if (fileName == nullptr || *fileName == '\0') return false;
    int fd = open(fileName, O_RDONLY | kOpenFlags);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && base::ReadToEnd(fd, bytes);
    close(fd);
    if (!ok) bytes->clear();
    return ok;
}

bool UpdateProfileFile(const char* fileName, const std::function<bool(ProfileText&)>& edit) {
    std::string path;
    if (fileName == nullptr || *fileName == '\0' || !ResolveTarget(fileName, &path)) return false;
    // Each round ends in a result, or starts again when the name changed
    // hands between opening and locking; the bound only guards against a
    // name that is replaced faster than it can be locked, forever.
    for (int round = 0; round < 1000; ++round) {
        bool created = false;
        int fd = open(path.c_str(), O_RDWR | kOpenFlags);
        if (fd < 0 && errno == ENOENT) {
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            created = fd >= 0;
        }
        if (fd < 0) return false;
        struct stat locked, named;
        if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) || !LockWithin(fd, kLockWaitMs)) {
            close(fd);
            return false;
        }
        if (stat(path.c_str(), &named) != 0 || !SameFile(named, locked)) {
            close(fd);  // replaced (or removed) by another writer: lock the new one
            continue;
        }
        std::string before;
        bool ok = fstat(fd, &locked) == 0 && (locked.st_mode & 0222) != 0 && base::ReadToEnd(fd, &before);
        ProfileText text(before);
        ok = ok && edit(text);
        bool replaced = false;
        if (ok && text.Bytes() != before)
            ok = replaced = base::ReplaceFile(path, text.Bytes(), locked.st_mode & 07777, &locked);
        // A file this round created is still empty and locked by us when
        // nothing replaced it: it goes again.
        if (created && !replaced) unlink(path.c_str());
        close(fd);
        return ok;
    }
    return false;
}
