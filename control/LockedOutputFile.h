// LockedOutputFile: the control's output file, a descriptor held without
// sharing while it is open.  Opening takes an exclusive, non-blocking lock on
// the file before it is emptied, so a file that another process holds is
// neither truncated nor written by us; the lock goes with the close.
#pragma once

#include <cstddef>

class LockedOutputFile {
public:
    LockedOutputFile() = default;
    ~LockedOutputFile() { close(); }
    LockedOutputFile(const LockedOutputFile&) = delete;
    LockedOutputFile& operator=(const LockedOutputFile&) = delete;

    // Creates the file when missing; once the lock is held, empties it.  0,
    // or why it could not be taken: an errno value (EWOULDBLOCK when another
    // process holds it, EISDIR for a directory); EALREADY when already open.
    int open(const char* path);
    bool is_open() const { return fd_ >= 0; }
    // All of the bytes, or the errno of the write that failed.
    int Write(const char* data, std::size_t count);
    // Releases the lock and closes the file.
    void close();

private:
    int fd_ = -1;
};
