// ModuleLocator: where zefa-host finds the control module, the same way as
// every host of the forms run time: through the registry when the module is
// registered there (and the registry may be trusted), otherwise beside the
// executable or in ../lib/zefa/ of an installed tree.
#pragma once

#include <string>

// The module's file name, as the build and an installed tree lay it out.

// The path of the control module, or "" when none is found; *how (when
// given) says where it was found or what was looked at.  Needs no
// environment variable and no working directory.
std::string FindZefaModule(std::string* how = nullptr);
