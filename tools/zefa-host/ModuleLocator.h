// ModuleLocator: where zefa-host finds the control module.  Every way of
// finding it lives here, so that further ways (a registry entry) join in one
// place.
#pragma once

#include <string>

// The module's file name, as the build and an installed tree lay it out.
inline constexpr const char* kZefaModuleFile = "Zefa.so";

// The directory of the running executable ("" when it cannot be told).
std::string ExecutableDirectory();

// The path of the control module: beside the executable, else in
// ../lib/zefa/ of an installed tree.  Empty when neither exists.  Needs no
// environment variable and no working directory.
std::string FindZefaModule();
