// Reading an initialisation file, and changing one safely.
//
// Reading opens the file without blocking and reads it only when it is a
// regular file, so a folder, a FIFO or a device gives nothing rather than a
// hang.
//
// A change is a read-modify-write under an exclusive lock, ending in an
// atomic replacement: the new bytes go to a temporary file in the same
// folder, which takes the old file's permissions (and owner, where that is
// allowed), is flushed to the disk, and is renamed over the old one.  A
// process killed at any moment leaves the old file or the new one, whole
// (at worst a stray ".NAME.XXXXXX" temporary file beside it); a failure at
// any step leaves the file exactly as it was.
//
// The lock is flock() on the file itself.  Since a replacement puts a new
// file under the name, a lock taken on the old one no longer guards the
// name: after taking the lock a writer checks that its descriptor still is
// the file the name leads to, and starts again when another writer has
// replaced it meanwhile.  Readers take no lock: they see the old file or
// the new one.  A file that does not exist yet is created empty (exclusively,
// so that one of two creators wins and the other locks the winner's file)
// and removed again when nothing gets written to it.  A writer waits for the
// lock at most kLockWaitMs and then gives up, so a stuck process holding the
// lock cannot hang every later writer.
//
// A name that is a symbolic link is replaced through the file it leads to,
// so the link stays.  A file whose permission bits allow nobody to write is
// read-only, also for root.  Relative names are resolved against the
// working directory.
#pragma once

#include <functional>
#include <string>

#include "platform/profile/ProfileText.h"

inline constexpr int kLockWaitMs = 10000;

// The file's bytes; false (and bytes empty) when it is not a readable regular file.
bool ReadProfileFile(const char* fileName, std::string* bytes);

// Runs edit on the file's text under the lock and writes the result when it
// differs.  edit returns false to refuse (nothing is written).  True when the
// file holds the edited text afterwards.
bool UpdateProfileFile(const char* fileName, const std::function<bool(ProfileText&)>& edit);
