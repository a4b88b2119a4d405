// Finding, loading and unloading control modules.
#include "platform/forms/CControlModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/forms/ModuleFile.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/ClassEntries.h"
#include "platform/registry/RegistryLocation.h"

namespace {

// A candidate the loader may be given; a broken one is noted and passed by,
// as if it were not there.
bool Usable(const std::string& path, std::string* note) {
    std::string why;
    if (ModuleFileWhole(path, &why)) return true;
    if (access(path.c_str(), F_OK) == 0) *note += path + " is no whole module (" + why + "); ";
    return false;
}

// Whether a file is at path, as access(F_OK) says, through lstat, which a
// program started by its absolute path has already bound (ProgramDirectory):
// one library function fewer for Kovo (about 600 instructions, bench/README.md).
// A link is followed by access as before.
bool Exists(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    return !S_ISLNK(st.st_mode) || access(path.c_str(), F_OK) == 0;
}

// The candidates for info's module in their order (the registered module,
// then beside the program, then the installed tree's module folder), each
// offered to accept until it takes one; returns the path taken, or "" with
// *how saying what was looked at.  accept(path, &note) passes a candidate by
// with a note of why when it returns false.
template <class Accept>
std::string Search(const FormClassInfo& info, const FormOptions& options, std::string* how, Accept accept) {
    std::string note;
    // The program's own folder is asked for once (it is a system call), and
    // only when an option does not stand in for it.
    const std::string self =
        options.programDirectory && options.registryPath ? std::string() : ProgramDirectory();
    const std::string given = options.programDirectory ? options.programDirectory : std::string();
    const std::string& dir = options.programDirectory ? given : self;
    const std::string registry = options.registryPath ? options.registryPath : RegistryPath(self);
    if (!registry.empty() && Exists(registry)) {
        std::string why;
        if (!RegistryFileTrusted(registry.c_str(), &why)) {
            note = "registry " + registry + " ignored: " + why + "; ";
        } else {
            CRegistry reg;
            std::string unreadable;
            if (reg.Load(registry.c_str(), &unreadable)) {
                if (auto c = FindClassById(reg, GuidToText(info.clsid).c_str())) {
                    if (!c->module.empty() && c->module[0] == '/' && accept(c->module, &note)) {
                        if (how) *how = "registered in " + registry;
                        return c->module;
                    }
                    if (note.empty()) note = "registered module " + c->module + " is missing; ";
                }
            } else {
                note = "registry " + registry + " is unreadable (" + unreadable + "); ";
            }
        }
    }
    if (!dir.empty() && info.moduleFile) {
        // One string for both candidates, the second built only when the
        // first is passed by (Locate's strings: bench/README.md, cost per request).
        std::string candidate;
        candidate.reserve(dir.size() + std::strlen(kInstalledModuleFolder) + std::strlen(info.moduleFile) +
                          2);
        candidate.append(dir).append(1, '/');
        const std::size_t folder = candidate.size();
        candidate.append(info.moduleFile);
        for (int k = 0; k < 2; ++k) {
            if (k == 1)
                candidate.resize(folder),
                    candidate.append(kInstalledModuleFolder).append(1, '/').append(info.moduleFile);
            if (accept(candidate, &note)) {
                if (how) *how = note + "beside the program";
                return candidate;
            }
        }
    }
    if (how) *how = note + "not registered and not beside the program in " + dir;
    return std::string();
}

}  // namespace

std::string CControlModule::Locate(const FormClassInfo& info, const FormOptions& options, std::string* how) {
    return Search(info, options, how, Usable);
}

CControlModule* CControlModule::LocateAndLoad(const FormClassInfo& info, const FormOptions& options,
                                              std::span<const std::unique_ptr<CControlModule>> loaded,
                                              bool* isNew, std::string* how, std::string* error) {
    // The check runs once per candidate, right before dlopen, where Locate
    // then Load ran it twice (the second check and Load's copy of the path: about 1,700 instructions, bench/README.md).
    CControlModule* found = nullptr;
    bool failed = false;
    Search(info, options, how, [&](const std::string& path, std::string* note) {
        for (const auto& m : loaded) {
            if (m->Path() == path) {
                found = m.get();
                *isNew = false;
                return true;
            }
        }
        if (!Usable(path, note)) return false;
        // Every candidate has a slash: the loader opens exactly this file.
        found = Open(path, path, error);
        failed = found == nullptr;
        *isNew = true;
        return true;
    });
    if (!found && !failed && error) error->clear();
    return found;
}

CControlModule* CControlModule::Load(const std::string& path, std::string* error) {
    // A path with a slash: the loader opens exactly this file.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    std::string why;
    if (!ModuleFileWhole(file, &why)) {
        if (error) *error = path + " is no whole module (" + why + ")";
        return nullptr;
    }
    return Open(file, path, error);
}

CControlModule* CControlModule::Open(const std::string& file, const std::string& path, std::string* error) {
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = dlerror();
        return nullptr;
    }
    auto get = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, kDllGetClassObjectName));
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, kDllCanUnloadNowName));
    if (!get || !canUnload) {
        if (error) *error = path + " is no control module (no class-object entry points)";
        dlclose(handle);
        return nullptr;
    }
    auto* m = new CControlModule;
    m->path_ = path;
    m->handle_ = handle;
    m->getClassObject_ = get;
    m->canUnloadNow_ = canUnload;
    return m;
}

CControlModule::~CControlModule() {
    if (handle_ && canUnloadNow_() == S_OK) dlclose(handle_);
}

HRESULT CControlModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return getClassObject_(clsid, iid, object);
}
