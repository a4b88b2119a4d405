// ModuleFile: the check a host makes before it hands a module file to the
// loader.  The loader maps a shared object and trusts its headers: a file cut
// short (a half-copied deployment) faults inside the loader when it touches
// a page past the end, and a FIFO blocks the open forever.  Only a regular
// file whose ELF headers, program headers and segments all lie within it
// is passed on.
#pragma once

#include <string>

// True when the file at path is a regular file holding a whole ELF shared
// object of this machine's class; otherwise false and *why (when given)
// says what is wrong.  Never blocks on a FIFO or a device.
bool ModuleFileWhole(const std::string& path, std::string* why = nullptr);
