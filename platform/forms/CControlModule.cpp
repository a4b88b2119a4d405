// Finding, loading and unloading control modules.
#include "platform/forms/CControlModule.h"

#include <dlfcn.h>
#include <unistd.h>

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

}  // namespace

std::string CControlModule::Locate(const FormClassInfo& info, const FormOptions& options, std::string* how) {
    std::string note;
    // The program's own folder is asked for once (it is a system call), and
    // only when an option does not stand in for it.
    std::string self = options.programDirectory && options.registryPath ? std::string() : ProgramDirectory();
    std::string dir = options.programDirectory ? options.programDirectory : self;
    std::string registry = options.registryPath ? options.registryPath : RegistryPath(self);
    if (!registry.empty() && access(registry.c_str(), F_OK) == 0) {
        std::string why;
        if (!RegistryFileTrusted(registry.c_str(), &why)) {
            note = "registry " + registry + " ignored: " + why + "; ";
        } else {
            CRegistry reg;
            std::string unreadable;
            if (reg.Load(registry.c_str(), &unreadable)) {
                if (auto c = FindClassById(reg, GuidToText(info.clsid).c_str())) {
                    if (!c->module.empty() && c->module[0] == '/' && Usable(c->module, &note)) {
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
        for (const std::string& candidate :
             {dir + "/" + info.moduleFile, dir + "/" + kInstalledModuleFolder + "/" + info.moduleFile}) {
            if (Usable(candidate, &note)) {
                if (how) *how = note + "beside the program";
                return candidate;
            }
        }
    }
    if (how) *how = note + "not registered and not beside the program in " + dir;
    return std::string();
}

CControlModule* CControlModule::Load(const std::string& path, std::string* error) {
    // A path with a slash: the loader opens exactly this file.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    std::string why;
    if (!ModuleFileWhole(file, &why)) {
        if (error) *error = path + " is no whole module (" + why + ")";
        return nullptr;
    }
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
