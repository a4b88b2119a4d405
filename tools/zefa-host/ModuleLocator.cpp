// ModuleLocator: the control's class as this host knows it, handed to the
// forms run time's locator.
#include "tools/zefa-host/ModuleLocator.h"

#include "control/ZefaIds.h"
#include "platform/forms/CControlModule.h"

std::string FindZefaModule(std::string* how) {
    return CControlModule::Locate(FormClassInfo{kZefaClassName, CLSID_Zefa, kZefaModuleFile}, FormOptions{},
                                  how);
}
