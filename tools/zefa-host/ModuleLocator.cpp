// ModuleLocator: the control's class as this host knows it, handed to the
// forms run time's locator.
#include "tools/zefa-host/ModuleLocator.h"

#include "control/ZefaIds.h"
#include "platform/forms/CControlModule.h"

CControlModule* LoadZefaModule(std::string* how, std::string* error) {
    bool isNew = false;
    return CControlModule::LocateAndLoad(FormClassInfo{kZefaClassName, CLSID_Zefa, kZefaModuleFile},
                                         FormOptions{}, {}, &isNew, how, error);
}
