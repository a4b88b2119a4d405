// ClassEntries: the layout of class and type-library entries in the
// registry, shared by the registration helpers that write them and the hosts
// that read them.
//
//   PROGID                          @ = type name
//   PROGID\CLSID                    @ = {class identifier}
//   CLSID\{clsid}                   @ = type name
//   CLSID\{clsid}\InprocServer32    @ = module path, ThreadingModel = "Apartment"
//   CLSID\{clsid}\ProgID            @ = PROGID                    (controls)
//   CLSID\{clsid}\Control                                         (controls)
//   CLSID\{clsid}\ToolboxBitmap32   @ = "module path, bitmap number"
//   CLSID\{clsid}\MiscStatus        @ = "0"
//   CLSID\{clsid}\MiscStatus\1      @ = misc status in decimal
//   CLSID\{clsid}\TypeLib           @ = {library identifier}
//   CLSID\{clsid}\Version           @ = "MAJOR.MINOR"
//   TypeLib\{libid}\MAJOR.MINOR     @ = help string
//   TypeLib\{libid}\M.m\FLAGS       @ = "0"
//   TypeLib\{libid}\M.m\0\linux     @ = module path            (0: the locale)
//   TypeLib\{libid}\M.m\HELPDIR     @ = folder of the module
//
// Paths of modules are absolute.  Version numbers are written in hexadecimal
// without leading zeros, as type-library versions customarily are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CRegistry;

inline constexpr const char* kPlatformKey = "linux";

std::string ClassKey(const std::string& clsidText);
std::string TypeLibVersionKey(const std::string& libidText, uint16_t major, uint16_t minor);

struct RegisteredClass {
    std::string clsid;           // text form with braces
    std::string module;          // absolute path of the module
    std::string threadingModel;  // "Apartment", or empty
};

// The class registered under a programmatic identifier, when the registry
// names both the class and its module.
std::optional<RegisteredClass> FindClassByProgId(const CRegistry& reg, const char* progId);
// The class registered under a class identifier (text form, braces, any case).
std::optional<RegisteredClass> FindClassById(const CRegistry& reg, const char* clsidText);
// The module holding a registered type library version.
std::optional<std::string> FindTypeLibModule(const CRegistry& reg, const char* libidText, uint16_t major,
                                             uint16_t minor);
