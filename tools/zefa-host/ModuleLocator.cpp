// ModuleLocator: finds Zefa.so from the executable's own location.
#include "tools/zefa-host/ModuleLocator.h"

#include <unistd.h>

#include <climits>
#include <vector>

std::string ExecutableDirectory() {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::string();
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash == 0 ? 1 : slash);
}

namespace {
bool IsReadableFile(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
}  // namespace

std::string FindZefaModule() {
    std::string dir = ExecutableDirectory();
    if (dir.empty()) return std::string();
    for (const std::string& candidate :
         {dir + "/" + kZefaModuleFile, dir + "/../lib/zefa/" + kZefaModuleFile}) {
        if (IsReadableFile(candidate)) return candidate;
    }
    return std::string();
}
