// zefa-regsvr: registers a control module in the registry, or removes it.
//
//   zefa-regsvr [--registry FILE] [-u] PATH
//   zefa-regsvr --help | --version
//
// Loads the module at PATH, runs its DllRegisterServer (or, with -u, its
// DllUnregisterServer) and reports the code it returned.  The registry is the
// installation's (etc/zefa/registry beside this program's bin/ folder) unless
// --registry names another file; the module writes to the file this program
// names, through the exported variable below.
//
// Exit status: 0 when the entry point succeeded, 1 when it returned a
// failure code, 2 for wrong usage or when the module could not be loaded (or
// is not a whole module file) or has no such entry.  A registry the module
// will refuse to change (a file that others may write, one that is not a
// registry file) fails its first step; the reason is printed first.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/UniqueHandles.h"
#include "platform/automation/HResult.h"
#include "platform/automation/ModuleEntryPoints.h"
#include "platform/forms/ModuleFile.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/RegistryLocation.h"
#include "resources/VersionResource.h"

extern "C" {
// Read by the registry code of this program and of the module it loads.
__attribute__((visibility("default"))) const char* zefa_registry_file = nullptr;
}

namespace {

constexpr char kHelp[] =
    "usage: zefa-regsvr [--registry FILE] [-u] PATH\n"
    "       zefa-regsvr --help | --version\n"
    "\n"
    "Loads the control module at PATH (such as Zefa.so) and runs its\n"
    "DllRegisterServer, which enters the module's type library, control class and\n"
    "property pages in the registry; with -u its DllUnregisterServer, which removes\n"
    "them again.  Prints the entry point's result code on standard output.\n"
    "\n"
    "  --registry FILE  write FILE instead of the installation's registry\n"
    "                   (etc/zefa/registry beside the bin/ folder of zefa-regsvr)\n"
    "  -u               unregister\n"
    "  --help           print this help;  --version  print the version\n"
    "\n"
    "Exit status: 0 the entry point succeeded; 1 it returned a failure code;\n"
    "2 wrong usage, or the module cannot be loaded or lacks the entry point.\n"
    "More: zefa-regsvr(1), docs/deploy.md.\n";

// Wrong usage: one line saying why.
int UsageError(const std::string& reason) {
    std::fprintf(stderr, "zefa-regsvr: %s (zefa-regsvr --help shows the usage)\n", reason.c_str());
    return 2;
}

// An absolute form of a path whose last part may not exist yet.
std::string Absolute(const char* path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    const char* modulePath = nullptr;
    std::string registry;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("zefa-regsvr %s\n", FindVersionString("ProductVersion"));
            return 0;
        } else if (std::strcmp(arg, "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(arg, "--registry") == 0 || std::strncmp(arg, "--registry=", 11) == 0) {
            const char* file = arg[10] == '=' ? arg + 11 : i + 1 < argc ? argv[++i] : "";
            if (file[0] == '\0') return UsageError("--registry needs a file name");
            registry = Absolute(file);
        } else if (arg[0] == '-') {
            return UsageError(std::string("unknown option '") + arg + "'");
        } else if (modulePath) {
            return UsageError(std::string("one module at a time: '") + arg + "' follows " + modulePath);
        } else {
            modulePath = arg;
        }
    }
    if (!modulePath) return UsageError("no module named: give the path of a module such as Zefa.so");
    if (!registry.empty()) zefa_registry_file = registry.c_str();

    // Load by absolute path, so that the loader searches nowhere else and
    // the module records where it really is.
    char resolved[PATH_MAX];
    if (!realpath(modulePath, resolved)) {
        std::fprintf(stderr, "zefa-regsvr: %s: no such module\n", modulePath);
        return 2;
    }
    std::string why;
    if (!ModuleFileWhole(resolved, &why)) {
        std::fprintf(stderr, "zefa-regsvr: %s: no such module: %s\n", resolved, why.c_str());
        return 2;
    }
    // The module keeps away from a registry it cannot trust or read and
    // only says so by its code (exit status 1 below); the reason is told
    // here first.
    std::string registryFile = RegistryPath();
    if (!registryFile.empty() && access(registryFile.c_str(), F_OK) == 0) {
        CRegistry current;
        if (!RegistryFileTrusted(registryFile.c_str(), &why)) {
            std::fprintf(stderr, "zefa-regsvr: the registry %s is refused: %s\n", registryFile.c_str(),
                         why.c_str());
        } else if (!current.Load(registryFile.c_str(), &why)) {
            // A reason about the file's contents starts with its name, which the line already gives.
            if (why.rfind(registryFile + ": ", 0) == 0) why.erase(0, registryFile.size() + 2);
            std::fprintf(stderr, "zefa-regsvr: the registry %s is refused: %s\n", registryFile.c_str(),
                         why.c_str());
        }
    }
    base::UniqueModule module(dlopen(resolved, RTLD_NOW | RTLD_LOCAL));
    if (!module) {
        std::fprintf(stderr, "zefa-regsvr: cannot load %s: %s\n", resolved, dlerror());
        return 2;
    }
    const char* entryName = unregister ? kDllUnregisterServerName : kDllRegisterServerName;
    auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(module.get(), entryName));
    if (!entry) {
        std::fprintf(stderr, "zefa-regsvr: %s has no entry point %s\n", resolved, entryName);
        return 2;
    }
    HRESULT hr = entry();
    // "DllRegisterServer /path/Zefa.so: S_OK (0x00000000)"
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    const char* name = HResultName(hr);
    std::printf("%s %s: %s%s%s%s\n", entryName, resolved, name ? name : "", name ? " (" : "", code,
                name ? ")" : "");
    return SUCCEEDED(hr) ? 0 : 1;
}
