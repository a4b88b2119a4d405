// CControlModule: a control module loaded into a host, and how the host
// finds it.
//
// A module registered for a class is found through the registry (the class's
// InprocServer32 entry), provided the registry file may be trusted
// (RegistryFileTrusted) and names an absolute path; an unregistered one
// beside the running program, or in ../lib/zefa/ of an installed tree.
// Nothing else (no environment variable, no working directory) enters.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"
#include "platform/automation/ModuleEntryPoints.h"
#include "platform/forms/FormClassInfo.h"

class CControlModule {
public:
    // The path of the module holding info's class, or "" when none is found;
    // *how (when given) says where it was found or what was looked at.
    static std::string Locate(const FormClassInfo& info, const FormOptions& options,
                              std::string* how = nullptr);

    // Loads the module at path; null (and *error) when it cannot be loaded or
    // lacks the class-object entry points.
    static CControlModule* Load(const std::string& path, std::string* error);

    // Locate and Load in one walk over the same candidates: the first that is
    // one of `loaded` is shared (*isNew false), otherwise the first whole
    // module is loaded (*isNew true), checked once, right before the loader
    // gets it; a broken one is passed by.  Null when none is found (*how says
    // what was looked at, *error stays empty) or the found one cannot be
    // loaded (*error).
    static CControlModule* LocateAndLoad(const FormClassInfo& info, const FormOptions& options,
                                         std::span<const std::unique_ptr<CControlModule>> loaded, bool* isNew,
                                         std::string* how, std::string* error);

    CControlModule(const CControlModule&) = delete;
    CControlModule& operator=(const CControlModule&) = delete;
    // Unloads the module when it says it can be unloaded; otherwise it stays
    // loaded for the rest of the process.
    ~CControlModule();

    // The module stays loaded for the rest of the process, whatever it says
    // when this object goes: for a program about to exit, which the loader
    // takes down anyway.
    void LeaveLoaded() { handle_ = nullptr; }

    const std::string& Path() const { return path_; }
    // The module's DllGetClassObject.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);

private:
    CControlModule() = default;
    // dlopen and the entry points of a file already checked.
    static CControlModule* Open(const std::string& file, const std::string& path, std::string* error);

    std::string path_;
    void* handle_ = nullptr;
    DllGetClassObjectFunction getClassObject_ = nullptr;
    DllCanUnloadNowFunction canUnloadNow_ = nullptr;
};
