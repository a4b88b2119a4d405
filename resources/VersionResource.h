// VersionResource: the module's version information as data: file and
// product version 1.0.0.1, language English (United States), and the usual
// string entries.
#pragma once

#include <cstdint>

struct VersionString {
    const char* name;
    const char* value;
};

struct VersionResource {
    uint16_t fileVersion[4];
    uint16_t productVersion[4];
    uint16_t language;  // 0x0409: English (United States)
    uint16_t codePage;  // 1252: Western European (Windows)
    const VersionString* strings;
    int32_t stringCount;
};

// The module's one version resource.
const VersionResource& GetVersionResource();
// The value of one string entry ("FileVersion"), or null.
const char* FindVersionString(const char* name);
