// ModuleLocator: where zefa-host finds the control module, the same way as
// every host of the forms run time: through the registry when the module is
// registered there (and the registry may be trusted), otherwise beside the
// executable or in ../lib/zefa/ of an installed tree.
#pragma once

#include <string>

class CControlModule;

// The control module, found and loaded in one walk (each candidate checked
// once, right before the loader gets it).  Null when none is found (*error
// empty, *how says what was looked at) or when the one found cannot be
// loaded (*error says why).  Needs no environment variable and no working
// directory.
CControlModule* LoadZefaModule(std::string* how, std::string* error);
