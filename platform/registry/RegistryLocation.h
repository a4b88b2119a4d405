// RegistryLocation: where the registry file of this process is, and whether
// it may be trusted.
//
// The registry belongs to an installation: it is the file etc/zefa/registry
// beside the bin/ folder that holds the running program (build/bin/Kovo uses
// build/etc/zefa/registry).  No environment variable, home directory or
// working directory enters into it, so a web server may start a program with
// none of them.  A program may name another file for itself and for the
// modules it loads by defining and exporting the C variable
// zefa_registry_file (zefa-regsvr does, for --registry FILE); the modules
// see it through a weak reference.
//
// A registry entry names a module that a host will load and run, so a host
// uses a registry file only when nobody but its owner can change it: the
// file and its folder are owned by root or by the user running the program,
// and neither is writable by group or others.
#pragma once

#include <string>

// An installed tree, seen from the folder of its programs (bin/): the
// modules a host loads when no registry names them, and the registry file.
inline constexpr const char* kInstalledModuleFolder = "../lib/zefa";
inline constexpr const char* kInstalledRegistryFile = "../etc/zefa/registry";

// The registry file for this process (absolute unless the program named a
// relative one).  Empty when the program's own path cannot be found.
std::string RegistryPath();
// The same for a program whose folder is already known (ProgramDirectory()).
std::string RegistryPath(const std::string& programDirectory);

// Whether the registry file at PATH may be trusted (see above).  A missing
// file is not trusted; *why (when given) says what is wrong.
bool RegistryFileTrusted(const char* path, std::string* why = nullptr);

// The folder of the running program's executable, without a trailing slash;
// empty when it cannot be found.  The folder of the absolute path the program
// was started by when that names the executable itself (folders on the way
// may be links), otherwise of the executable's path with links resolved.
std::string ProgramDirectory();
