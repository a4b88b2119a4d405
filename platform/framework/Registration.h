// Registration: the framework's helpers with which a module records its type
// library and its classes in the registry (platform/registry), and removes
// them again.
//
// Each helper reads the registry file of the process (RegistryPath), makes
// its change and writes the file back whole.  A helper fails (false) and
// leaves the file untouched when the registry cannot be read, is not a
// registry file, may be changed by someone other than its owner (see
// RegistryFileTrusted), or cannot be written; and when what it would record
// is unknown (the module's file, a type-name string, a type library the
// module does not hold).  Removing entries that are not there succeeds.
//
// The entries written are those of platform/registry/ClassEntries.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"
#include "platform/automation/TypeInfo.h"

class COleObjectFactory;

// What registration needs of a loaded module: its resources, and (through
// the address of this object, which lives in the module) its file.
struct ModuleInstance {
    const TypeLibDesc* typeLib;             // the type library, resource "TYPELIB" 1
    const char* (*loadString)(int32_t id);  // the string table; null for a missing string
};
using HINSTANCE = const ModuleInstance*;

// Registration flags of a control class.
inline constexpr int32_t afxRegInsertable = 0x0001;          // listed as an insertable object
inline constexpr int32_t afxRegApartmentThreading = 0x0002;  // ThreadingModel "Apartment"

// The absolute path of the module that holds instance ("" when unknown).
std::string AfxGetModuleFileName(HINSTANCE instance);

// Records the module's type library libid under its version: help string,
// flags, module file and help folder.  fileName null: the module's own file;
// helpDir null: the folder of that file.
bool AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID libid, const char* fileName = nullptr,
                           const char* helpDir = nullptr);
// Removes the type library's entries: of version major.minor, or of every
// version when both are 0; lcid 0 removes every locale of the version.
bool AfxOleUnregisterTypeLib(REFGUID libid, uint16_t major = 0, uint16_t minor = 0, uint32_t lcid = 0);

// Records a control class: its programmatic identifier, type name (string
// idTypeName of the module), module file, threading model, toolbox bitmap
// (bitmap idBitmap of the module), misc status and type library.
bool AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, const char* progId, int32_t idTypeName,
                                int32_t idBitmap, int32_t regFlags, uint32_t miscStatus, REFGUID libid,
                                uint16_t major, uint16_t minor);
// Records a property page class: its type name and module file.
bool AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, int32_t idTypeName,
                                     int32_t regFlags = afxRegApartmentThreading);
// Removes every entry of the class and, when progId is given, of its
// programmatic identifier.
bool AfxOleUnregisterClass(REFCLSID clsid, const char* progId);

// What a module's DllRegisterServer and DllUnregisterServer do, in order:
//   1. register the type library libid from the module's own file
//      (AfxOleRegisterTypeLib) / unregister every version of it
//      (AfxOleUnregisterTypeLib with version 0.0, locale 0); on failure
//      SELFREG_E_TYPELIB;
//   2. register / unregister every class factory of the module in list
//      order; at the first that fails SELFREG_E_CLASS;
//   3. S_OK.
// Registration stops at the first failing step; steps already done stay
// done.  Each factory is handled by registrar when one is given, otherwise
// by its own UpdateRegistry.
using ClassRegistrar = bool (*)(COleObjectFactory& factory, bool registering);
HRESULT AfxDllRegisterServer(HINSTANCE instance, REFGUID libid, ClassRegistrar registrar = nullptr);
HRESULT AfxDllUnregisterServer(REFGUID libid, ClassRegistrar registrar = nullptr);
