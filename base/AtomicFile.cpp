// Replacing a file through a temporary file and a rename.
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/RetryingIo.h"

namespace base {

// Puts the new contents under a temporary name and renames that over the target only once they are
// written, given their permissions and flushed. After the temporary file exists, a failing step
// goes through discard, which cleans up and lets fail word the message from errno.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode, const struct stat* owner,
                 std::string* error) {
    const std::size_t slash = path.rfind('/');
    // For "/etc/x" the folder is "/etc" and the template "/etc/.x.XXXXXX"; rename needs both names
    // on one file system.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string temporary =
        folder + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    auto fail = [&](const char* what, const std::string& name) {
        if (error) *error = std::string(what) + " " + name + ": " + std::strerror(errno);
        return false;
    };
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file in", folder);
    auto discard = [&](const char* what, const std::string& name) {
        // close and unlink may change errno, which fail has yet to report.
        const int reason = errno;
        if (fd >= 0) close(fd);
        unlink(temporary.c_str());
        errno = reason;
        return fail(what, name);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return discard("cannot write", temporary);
    if (owner != nullptr && fchown(fd, owner->st_uid, owner->st_gid) != 0) {
        // Not allowed to give the file away: it keeps this process's owner.
    }
    // Follows fchown because a change of owner can clear the set-user-ID and set-group-ID bits.
    if (fchmod(fd, mode) != 0) return discard("cannot set the permissions of", temporary);
    if (fsync(fd) != 0) return discard("cannot write", temporary);
    const int closing = fd;
    // Cleared first so that discard cannot close the descriptor twice.
    fd = -1;
    if (close(closing) != 0) return discard("cannot write", temporary);
    if (rename(temporary.c_str(), path.c_str()) != 0) return discard("cannot replace", path);
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace base
