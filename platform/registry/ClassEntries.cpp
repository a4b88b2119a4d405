// Reading class and type-library entries back from the registry.
#include "platform/registry/ClassEntries.h"

#include <cstdio>

#include "platform/registry/CRegistry.h"

// Builds the key names of class and type-library entries and follows them with text lookups until
// a module path is reached. A lookup by programmatic identifier only finds the class identifier,
// then hands it to the lookup by class, so both apply the same checks. Any missing link in the
// chain gives nullopt.
std::string ClassKey(const std::string& clsidText) { return "CLSID\\" + clsidText; }

std::string TypeLibVersionKey(const std::string& libidText, uint16_t major, uint16_t minor) {
    char version[16];
    // The longest result, "ffff.ffff", fits the buffer with its terminator. Version 10.2 becomes
    // "a.2".
    std::snprintf(version, sizeof version, "%x.%x", major, minor);
    return "TypeLib\\" + libidText + "\\" + version;
}

std::optional<RegisteredClass> FindClassById(const CRegistry& reg, const char* clsidText) {
    if (!clsidText || !*clsidText) return std::nullopt;
    std::string key = ClassKey(clsidText);
    auto module = reg.GetText(key + "\\InprocServer32", nullptr);
    // An empty path counts as missing, so a returned class has a module to load; a missing
    // ThreadingModel is merely left empty.
    if (!module || module->empty()) return std::nullopt;
    RegisteredClass c;
    c.clsid = clsidText;
    c.module = *module;
    c.threadingModel = reg.GetText(key + "\\InprocServer32", "ThreadingModel").value_or("");
    return c;
}

std::optional<RegisteredClass> FindClassByProgId(const CRegistry& reg, const char* progId) {
    // A programmatic identifier is one key name: no separator in it.
    if (!progId || !*progId) return std::nullopt;
    // A backslash would make the lookup descend into some deeper key.
    for (const char* p = progId; *p; ++p)
        if (*p == '\\') return std::nullopt;
    auto clsid = reg.GetText(std::string(progId) + "\\CLSID", nullptr);
    if (!clsid) return std::nullopt;
    return FindClassById(reg, clsid->c_str());
}

std::optional<std::string> FindTypeLibModule(const CRegistry& reg, const char* libidText, uint16_t major,
                                             uint16_t minor) {
    if (!libidText || !*libidText) return std::nullopt;
    auto module = reg.GetText(TypeLibVersionKey(libidText, major, minor) + "\\0\\" + kPlatformKey, nullptr);
    if (!module || module->empty()) return std::nullopt;
    return module;
}
