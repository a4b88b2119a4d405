// The registry file's location and the trust check made before a host
// follows what the registry names.
#include "platform/registry/RegistryLocation.h"

#include <errno.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string_view>

// Defined (and exported) by a program that names its registry file; the
// weak reference is null in every other program.
extern "C" __attribute__((weak, visibility("default"))) const char* zefa_registry_file;

namespace {

// Empty when the path has no folder part.
std::string FolderOf(std::string_view p) {
    size_t slash = p.rfind('/');
    if (slash == std::string_view::npos) return std::string();
    return slash == 0 ? std::string("/") : std::string(p.substr(0, slash));
}

// The path the program was started by, when it names the program's own file:
// absolute, the program's argv[0] (for a script run through an interpreter
// the kernel starts the interpreter with its own name there, and the path is
// the script's), and the file itself rather than a link to it.  Folders on
// the way may be links; the kernel follows them, and ".." after them, to the
// same files as the resolved path.  One lstat, where /proc/self/exe makes the
// kernel build the process's /proc entries first (several times dearer, on
// every request of a CGI program).
const char* StartedAs() {
    const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!path || path[0] != '/' || !program_invocation_name ||
        std::strcmp(path, program_invocation_name) != 0)
        return nullptr;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return path;
}

}  // namespace

std::string ProgramDirectory() {
    if (const char* started = StartedAs()) return FolderOf(started);
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return FolderOf(std::string_view(buf, static_cast<size_t>(n)));
}

std::string RegistryPath(const std::string& programDirectory) {
    if (&zefa_registry_file != nullptr && zefa_registry_file && *zefa_registry_file)
        return zefa_registry_file;
    if (programDirectory.empty()) return std::string();
    // One allocation, where two concatenations made a temporary each (about 200 instructions, bench/README.md).
    std::string path;
    path.reserve(programDirectory.size() + 1 + std::strlen(kInstalledRegistryFile));
    path.append(programDirectory).append(1, '/').append(kInstalledRegistryFile);
    return path;
}

std::string RegistryPath() { return RegistryPath(ProgramDirectory()); }

namespace {

bool OwnedSafely(const struct stat& st, const char* what, std::string* why) {
    if (st.st_uid != 0 && st.st_uid != geteuid()) {
        if (why) *why = std::string(what) + " is owned by another user";
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        if (why) *why = std::string(what) + " is writable by group or others";
        return false;
    }
    return true;
}

}  // namespace

bool RegistryFileTrusted(const char* path, std::string* why) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        if (why) *why = "the registry file does not exist";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (why) *why = "the registry is not a regular file";
        return false;
    }
    if (!OwnedSafely(st, "the registry file", why)) return false;
    std::string dir = FolderOf(path);
    if (dir.empty()) dir = ".";
    if (stat(dir.c_str(), &st) != 0) {
        if (why) *why = "the registry's folder cannot be read";
        return false;
    }
    return OwnedSafely(st, "the registry's folder", why);
}
