// FormClassInfo: what a host program knows of a control class that its forms
// use, as it was built against the class's type library: the name form files
// give the class ("ZefaLib.Zefa": library, dot, coclass), the coclass's
// identifier, and the file name of the module that holds it.
#pragma once

#include "platform/automation/Guid.h"

struct FormClassInfo {
    const char* className;
    CLSID clsid;
    const char* moduleFile;
};

// Where the forms run time looks for modules and for the registry.  Null
// members take the process's own: the registry of RegistryPath() and the
// folder of the running program.
struct FormOptions {
    const char* registryPath = nullptr;
    const char* programDirectory = nullptr;
};
