// LockedOutputFile: the control's output file, an output stream held without
// sharing while it is open.  Opening takes an exclusive, non-blocking lock on
// the file before it is emptied, so a file that another process holds is
// neither truncated nor written by us; the lock goes with the close.
#pragma once

#include <ostream>
#include <streambuf>

class LockedOutputFile : public std::ostream {
public:
    LockedOutputFile();
    ~LockedOutputFile() override;
    LockedOutputFile(const LockedOutputFile&) = delete;
    LockedOutputFile& operator=(const LockedOutputFile&) = delete;

    // Creates the file when missing; once the lock is held, empties it and
    // makes the stream good.  False (and not open) when the file cannot be
    // opened or is held by another; false when already open (nothing changes).
    bool open(const char* path);
    bool is_open() const { return buffer_.fd() >= 0; }
    // Writes what is buffered, releases the lock and closes the file.
    void close();

private:
    class Buffer : public std::streambuf {
    public:
        Buffer();
        ~Buffer() override;
        int fd() const { return fd_; }
        void attach(int fd);
        // Flushes and closes; false when a write failed.
        bool close();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize count) override;
        int sync() override;

    private:
        bool WriteAll(const char* data, std::size_t count);
        bool Drain();

        int fd_ = -1;
        char space_[8192];
    };

    Buffer buffer_;
};
