// VersionResource: the module's version information.
#include "resources/VersionResource.h"

#include <cstring>

namespace {

// Keeps the module's version data as constants, handed out whole by GetVersionResource or one
// string at a time by FindVersionString.
constexpr VersionString kStrings[] = {
    {"CompanyName", ""},
    {"FileDescription", "Zefa OLE Control Module"},
    {"FileVersion", "1.0.0.1"},
    {"InternalName", "Zefa"},
    {"LegalCopyright", ""},
    {"OriginalFilename", "Zefa.so"},
    {"ProductName", "Zefa OLE Control Module"},
    {"ProductVersion", "1.0.0.1"},
    // Marks a module that registers itself through its entry points.
    {"OLESelfRegister", ""},
};

// The count is taken from the array, so it follows added entries; the numeric versions must be
// kept in step with the strings by hand.
constexpr VersionResource kVersion = {
    {1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409,
    1252,         kStrings,     static_cast<int32_t>(sizeof kStrings / sizeof kStrings[0]),
};

}  // namespace

const VersionResource& GetVersionResource() { return kVersion; }

const char* FindVersionString(const char* name) {
    if (!name) return nullptr;
    // Names match exactly, including case.
    for (const VersionString& s : kStrings)
        if (std::strcmp(s.name, name) == 0) return s.value;
    return nullptr;
}
