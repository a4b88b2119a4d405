// The registration helpers: each one a read-change-write of the registry file.
#include "platform/framework/Registration.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/framework/COleObjectFactory.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/ClassEntries.h"
#include "platform/registry/RegistryLocation.h"

namespace {

// Creates the folders above path that are missing (mode 0755).
bool MakeParents(const std::string& path) {
    // The search starts at index 1 to pass over the leading slash, so the root is never asked for.
    // For /a/b/c the loop makes /a, then /a/b; the last part has no slash after it and is left to
    // Save.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        // EEXIST is the usual answer for the upper folders and counts as success; any other error
        // ends the walk, leaving folders made so far in place.
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Runs change on the registry of this process and writes it back.
template <class Change>
bool EditRegistry(Change change) {
    // change receives the loaded registry and returns whether it succeeded. It works on memory
    // alone, so the file keeps its old contents until Save at the end.
    std::string path = RegistryPath();
    if (path.empty()) return false;
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    // Never rewrite (and so bless) a file that others could have changed.
    if (exists && !RegistryFileTrusted(path.c_str())) return false;
    CRegistry reg;
    if (!reg.Load(path.c_str())) return false;
    // A change that fails halfway has altered only reg, which is dropped here; this is what lets
    // callers chain SetText calls with && and undo nothing.
    if (!change(reg)) return false;
    // Folders are made only once there is something to save, so a failed change leaves no empty
    // folders behind.
    if (!exists && !MakeParents(path)) return false;
    return reg.Save(path.c_str());
}

std::string Dword(uint32_t n) {
    // The largest value, 4294967295, takes ten digits and the NUL, so 16 bytes hold every
    // uint32_t.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", n);
    return buf;
}

// The folder part without its trailing slash: /a/b.so gives /a, /b.so gives / (an empty result
// would lose the root), and b.so gives the working directory as a dot.
std::string Folder(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

std::string AfxGetModuleFileName(HINSTANCE instance) {
    // The instance object lives in the module's data, so the loader can tell
    // which file it came from.
    Dl_info info;
    // dladdr returns 0 on failure, unlike most calls of the C library, and may succeed without a
    // usable name, hence the separate tests.
    if (instance && dladdr(instance, &info) != 0 && info.dli_fname && *info.dli_fname) {
        char resolved[PATH_MAX];
        // The loader may report the path as it was given at load time, relative or through a link;
        // realpath makes it absolute, so the recorded entry does not depend on the working
        // directory of whoever reads it.
        if (realpath(info.dli_fname, resolved)) return resolved;
    }
    return std::string();
}

bool AfxOleRegisterTypeLib(HINSTANCE instance, REFGUID libid, const char* fileName, const char* helpDir) {
    // The caller's libid must be the one the module holds; otherwise the entries would lead to a
    // file that lacks that library.
    if (!instance || !instance->typeLib || !(instance->typeLib->guid == libid)) return false;
    const TypeLibDesc& lib = *instance->typeLib;
    // An explicit fileName is recorded as given, without being resolved or looked up; only an
    // empty one is refused below.
    std::string file = fileName ? fileName : AfxGetModuleFileName(instance);
    if (file.empty()) return false;
    std::string help = helpDir ? helpDir : Folder(file);
    std::string key = TypeLibVersionKey(GuidToText(libid), lib.majorVersion, lib.minorVersion);
    return EditRegistry([&](CRegistry& reg) {
        // The library's name stands in when it has no help string. The module's path goes under
        // locale 0, the language-neutral one, then the platform key.
        return reg.SetText(key, nullptr, lib.help ? lib.help : lib.name) &&
               reg.SetText(key + "\\FLAGS", nullptr, "0") &&
               reg.SetText(key + "\\0\\" + kPlatformKey, nullptr, file.c_str()) &&
               reg.SetText(key + "\\HELPDIR", nullptr, help.c_str());
    });
}

bool AfxOleUnregisterTypeLib(REFGUID libid, uint16_t major, uint16_t minor, uint32_t lcid) {
    std::string lib = "TypeLib\\" + GuidToText(libid);
    return EditRegistry([&](CRegistry& reg) {
        // Three widths of removal: version 0.0 takes the whole library whatever lcid says, a
        // version with lcid 0 takes that version with its flags and help folder, and a version
        // with another lcid takes just that locale's subtree.
        if (major == 0 && minor == 0)
            reg.DeleteTree(lib);
        else if (lcid == 0)
            reg.DeleteTree(TypeLibVersionKey(GuidToText(libid), major, minor));
        else
            reg.DeleteTree(TypeLibVersionKey(GuidToText(libid), major, minor) + "\\" + Dword(lcid));
        // The results of DeleteTree are not looked at, so removing what is absent still succeeds;
        // failure can come only from reading or writing the registry file.
        return true;
    });
}

bool AfxOleRegisterControlClass(HINSTANCE instance, REFCLSID clsid, const char* progId, int32_t idTypeName,
                                int32_t idBitmap, int32_t regFlags, uint32_t miscStatus, REFGUID libid,
                                uint16_t major, uint16_t minor) {
    if (!instance || !instance->loadString || !progId || !*progId) return false;
    // A backslash separates keys in a registry path, so an identifier holding one would be
    // recorded as nested keys instead of one name.
    if (std::string(progId).find('\\') != std::string::npos) return false;
    const char* typeName = instance->loadString(idTypeName);
    std::string file = AfxGetModuleFileName(instance);
    // Everything the entries need is gathered before EditRegistry, so a missing string or unknown
    // file is reported without the registry being read.
    if (!typeName || file.empty()) return false;
    std::string key = ClassKey(GuidToText(clsid));
    char version[16];
    // Both parts are written in hexadecimal: version 1.10 becomes 1.a. The longest text,
    // ffff.ffff, needs ten bytes with its NUL.
    std::snprintf(version, sizeof version, "%x.%x", major, minor);
    // The bitmap is named by file and resource number: number 5 in /a/b.so gives "/a/b.so, 5".
    std::string bitmap = file + ", " + Dword(static_cast<uint32_t>(idBitmap));
    std::string pid = progId;
    return EditRegistry([&](CRegistry& reg) {
        // The links run both ways: the class key names the identifier under ProgID, and the
        // identifier's own key names the class under CLSID, which AfxOleUnregisterClass later
        // reads to see who owns it.
        bool ok = reg.SetText(key, nullptr, typeName) &&
                  reg.SetText(key + "\\InprocServer32", nullptr, file.c_str()) &&
                  reg.SetText(key + "\\ProgID", nullptr, progId) && reg.CreateKey(key + "\\Control") &&
                  reg.SetText(key + "\\ToolboxBitmap32", nullptr, bitmap.c_str()) &&
                  reg.SetText(key + "\\MiscStatus", nullptr, "0") &&
                  reg.SetText(key + "\\MiscStatus\\1", nullptr, Dword(miscStatus).c_str()) &&
                  reg.SetText(key + "\\TypeLib", nullptr, GuidToText(libid).c_str()) &&
                  reg.SetText(key + "\\Version", nullptr, version) && reg.SetText(pid, nullptr, typeName) &&
                  reg.SetText(pid + "\\CLSID", nullptr, GuidToText(clsid).c_str());
        // regFlags is a set of bits, each tested alone, so 3 asks for both extras. ok is tested
        // first so that an earlier failure is not overwritten by a later success.
        if (ok && (regFlags & afxRegApartmentThreading))
            ok = reg.SetText(key + "\\InprocServer32", "ThreadingModel", "Apartment");
        // The mark is an empty key whose presence is what counts; it is set under both the class
        // and the identifier.
        if (ok && (regFlags & afxRegInsertable))
            ok = reg.CreateKey(key + "\\Insertable") && reg.CreateKey(pid + "\\Insertable");
        return ok;
    });
}

// Pages get no programmatic identifier, so AfxOleUnregisterClass with a null progId removes all
// that is written here.
bool AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, int32_t idTypeName,
                                     int32_t regFlags) {
    if (!instance || !instance->loadString) return false;
    const char* typeName = instance->loadString(idTypeName);
    std::string file = AfxGetModuleFileName(instance);
    if (!typeName || file.empty()) return false;
    std::string key = ClassKey(GuidToText(clsid));
    return EditRegistry([&](CRegistry& reg) {
        bool ok = reg.SetText(key, nullptr, typeName) &&
                  reg.SetText(key + "\\InprocServer32", nullptr, file.c_str());
        if (ok && (regFlags & afxRegApartmentThreading))
            ok = reg.SetText(key + "\\InprocServer32", "ThreadingModel", "Apartment");
        return ok;
    });
}

bool AfxOleUnregisterClass(REFCLSID clsid, const char* progId) {
    std::string key = ClassKey(GuidToText(clsid));
    // Null means there is no identifier to remove; an empty one, or one with a backslash, could
    // not have been registered and is refused before the class entries are touched.
    if (progId && (!*progId || std::string(progId).find('\\') != std::string::npos)) return false;
    return EditRegistry([&](CRegistry& reg) {
        reg.DeleteTree(key);
        if (progId) {
            // The identifier goes only while it still names this class: by
            // now another module may have taken it over.
            auto named = reg.GetText(std::string(progId) + "\\CLSID", nullptr);
            GUID g;
            // An identifier without a CLSID entry names no other class and goes too; one whose
            // CLSID text does not parse stays. Comparing parsed GUIDs rather than texts keeps
            // differences in spelling from mattering.
            if (!named || (ParseGuid(*named, &g) && g == clsid)) reg.DeleteTree(progId);
        }
        return true;
    });
}

namespace {

// Shared by both directions, registering telling which. With a registrar, the walk follows the
// factory list and stops at the first failure, leaving later factories unvisited.
bool UpdateEveryClass(bool registering, ClassRegistrar registrar) {
    if (!registrar) return COleObjectFactory::UpdateRegistryAll(registering);
    for (COleObjectFactory* f = COleObjectFactory::First(); f; f = f->Next()) {
        if (!registrar(*f, registering)) return false;
    }
    return true;
}

}  // namespace

HRESULT AfxDllRegisterServer(HINSTANCE instance, REFGUID libid, ClassRegistrar registrar) {
    // This also rejects a null instance or a foreign libid, so no class is recorded for a module
    // whose library could not be.
    if (!AfxOleRegisterTypeLib(instance, libid)) return SELFREG_E_TYPELIB;
    if (!UpdateEveryClass(true, registrar)) return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT AfxDllUnregisterServer(REFGUID libid, ClassRegistrar registrar) {
    // The library goes first, and its removal succeeds even when it is already gone, so a call
    // that failed at the classes can be repeated.
    if (!AfxOleUnregisterTypeLib(libid, 0, 0, 0)) return SELFREG_E_TYPELIB;
    if (!UpdateEveryClass(false, registrar)) return SELFREG_E_CLASS;
    return S_OK;
}
