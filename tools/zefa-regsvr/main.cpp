// zefa-regsvr: registers a control module in the registry, or removes it.
//
//   zefa-regsvr [--registry FILE] [-u] PATH
//
// Loads the module at PATH, runs its DllRegisterServer (or, with -u, its
// DllUnregisterServer) and reports the code it returned.  The registry is the
// installation's (etc/zefa/registry beside this program's bin/ folder) unless
// --registry names another file; the module writes to the file this program
// names, through the exported variable below.
//
// Exit status: 0 when the entry point succeeded, 1 when it returned a
// failure code, 2 when the module could not be loaded (or is not a whole
// module file) or has no such entry.  A registry the module will refuse to
// change (a file that others may write, one that is not a registry file)
// fails its first step; the reason is printed first.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/automation/HResult.h"
#include "platform/forms/ModuleFile.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/RegistryLocation.h"

extern "C" {
// Read by the registry code of this program and of the module it loads.
__attribute__((visibility("default"))) const char* zefa_registry_file = nullptr;
}

namespace {

using EntryPoint = HRESULT (*)();

int Usage()
{
    std::fprintf(stderr, "usage: zefa-regsvr [--registry FILE] [-u] PATH\n");
    return 2;
}

// An absolute form of a path whose last part may not exist yet.
std::string Absolute(const char* path)
{
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* modulePath = nullptr;
    std::string registry;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc) {
            registry = Absolute(argv[++i]);
        } else if (argv[i][0] == '-' || modulePath) {
            return Usage();
        } else {
            modulePath = argv[i];
        }
    }
    if (!modulePath) return Usage();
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
            std::fprintf(stderr, "zefa-regsvr: the registry %s is refused: %s\n", registryFile.c_str(), why.c_str());
        } else if (!current.Load(registryFile.c_str())) {
            std::fprintf(stderr, "zefa-regsvr: the registry %s is refused: %s\n", registryFile.c_str(),
                         current.Error().c_str());
        }
    }
    void* module = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "zefa-regsvr: cannot load %s: %s\n", resolved, dlerror());
        return 2;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<EntryPoint>(dlsym(module, entryName));
    if (!entry) {
        std::fprintf(stderr, "zefa-regsvr: %s has no entry point %s\n", resolved, entryName);
        dlclose(module);
        return 2;
    }
    HRESULT hr = entry();
    // "DllRegisterServer /path/Zefa.so: S_OK (0x00000000)"
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    const char* name = HResultName(hr);
    std::printf("%s %s: %s%s%s%s\n", entryName, resolved, name ? name : "", name ? " (" : "", code, name ? ")" : "");
    dlclose(module);
    return SUCCEEDED(hr) ? 0 : 1;
}
