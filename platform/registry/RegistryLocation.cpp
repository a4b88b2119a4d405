// The registry file's location and the trust check made before a host
// follows what the registry names.
#include "platform/registry/RegistryLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// Defined (and exported) by a program that names its registry file; the
// weak reference is null in every other program.
extern "C" __attribute__((weak, visibility("default"))) const char* zefa_registry_file;

std::string ProgramDirectory()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string RegistryPath(const std::string& programDirectory)
{
    if (&zefa_registry_file != nullptr && zefa_registry_file && *zefa_registry_file)
        return zefa_registry_file;
    if (programDirectory.empty()) return std::string();
    return programDirectory + "/../etc/zefa/registry";
}

std::string RegistryPath() { return RegistryPath(ProgramDirectory()); }

namespace {

bool OwnedSafely(const struct stat& st, const char* what, std::string* why)
{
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

bool RegistryFileTrusted(const char* path, std::string* why)
{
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
    std::string p(path);
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    if (stat(dir.c_str(), &st) != 0) {
        if (why) *why = "the registry's folder cannot be read";
        return false;
    }
    return OwnedSafely(st, "the registry's folder", why);
}
