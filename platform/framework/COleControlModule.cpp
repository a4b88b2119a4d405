// The module object and its one-time initialisation.
#include "platform/framework/COleControlModule.h"

namespace {

constinit COleControlModule* gModule = nullptr;
constinit bool gInitialized = false;

// Built on the first initialisation, after every static object of the
// module, so it is destroyed before them: ExitInstance runs while the module
// object still exists.
struct ExitGuard {
    ~ExitGuard() {
        if (gModule && gInitialized) gModule->ExitInstance();
        gInitialized = false;
    }
};

}  // namespace

COleControlModule::COleControlModule() { gModule = this; }

COleControlModule::~COleControlModule() {
    if (gModule == this) gModule = nullptr;
}

bool COleControlModule::InitInstance() { return true; }

int COleControlModule::ExitInstance() { return 0; }

COleControlModule* COleControlModule::Current() { return gModule; }

bool COleControlModule::EnsureInitialized() {
    static bool result = [] {
        if (!gModule) return true;
        static ExitGuard guard;
        gInitialized = gModule->InitInstance();
        return gInitialized;
    }();
    return result;
}
