// RetryingIo: whole reads and writes on a file descriptor that go on after a
// signal interrupts them (EINTR) and after short transfers.
#pragma once

#include <cstddef>
#include <string>

namespace base {

// Writes all count bytes; false on the first error other than EINTR (errno
// says which), with an unknown part written.
bool WriteAll(int fd, const void* data, std::size_t count);

// Appends everything up to the end of the input to *text; false on the first
// error other than EINTR (errno says which), with what was read kept.
bool ReadToEnd(int fd, std::string* text);

}  // namespace base
