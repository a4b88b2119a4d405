// AtomicFile: a file's contents replaced as one step, so that a reader, or a
// process killed in the middle, sees the old file or the new one whole.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace base {

// Writes bytes to a temporary file beside path (".NAME.XXXXXX" in the same
// folder), gives it mode (and owner's owner and group, where this process
// may), flushes it to disk, renames it over path and flushes the folder so
// that the rename lasts.  False when a step fails: the temporary file is
// removed, path is left as it was, and *error (when given) names the step
// and the reason.  path itself is replaced: a caller that keeps symbolic
// links resolves them first.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                 const struct stat* owner = nullptr, std::string* error = nullptr);

}  // namespace base
