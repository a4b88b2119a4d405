// Registration: the module's DllRegisterServer and DllUnregisterServer.
//
// They record in the registry the type library ZefaLib (with its help
// string) and every class the module's factories create: the control with
// its programmatic identifier, type name, toolbox bitmap, apartment
// threading, misc status and type library; each property page with its type
// name.  Unregistering removes all of it again.
#include "control/CZefaCtrl.h"

#include <iterator>

#include "control/ZefaEntryPoints.h"
#include "control/ZefaIds.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/Registration.h"
#include "resources/BitmapResource.h"
#include "resources/ZefaResources.h"

namespace {

// The module as registration sees it: its type library and string table;
// the object's own address tells which file the module was loaded from.
constinit const ModuleInstance zefaInstance = {&CZefaCtrl::typeLib, &LoadResourceString};

// The type name of each page of kZefaPropPages, in its order.
constexpr int32_t kPageTypeNames[] = {IDS_ZEFA_PPG, IDS_PROPPAGE2, IDS_PROPPAGE3};
static_assert(std::size(kPageTypeNames) == std::size(kZefaPropPages));

// One factory's registry update, by the class it creates.
bool UpdateClass(COleObjectFactory& factory, bool registering) {
    const CLSID& clsid = factory.GetClassID();
    if (clsid == CLSID_Zefa) {
        if (!registering) return AfxOleUnregisterClass(CLSID_Zefa, kZefaCtrlProgId);
        return AfxOleRegisterControlClass(&zefaInstance, CLSID_Zefa, kZefaCtrlProgId, IDS_ZEFA, IDB_ZEFA,
                                          afxRegApartmentThreading, kZefaMiscStatus, LIBID_ZefaLib,
                                          kZefaLibMajor, kZefaLibMinor);
    }
    for (std::size_t i = 0; i < std::size(kZefaPropPages); ++i) {
        if (clsid == kZefaPropPages[i]) {
            if (!registering) return AfxOleUnregisterClass(clsid, nullptr);
            return AfxOleRegisterPropertyPageClass(&zefaInstance, clsid, kPageTypeNames[i]);
        }
    }
    return factory.UpdateRegistry(registering);
}

}  // namespace

HRESULT DllRegisterServer() { return AfxDllRegisterServer(&zefaInstance, LIBID_ZefaLib, &UpdateClass); }

HRESULT DllUnregisterServer() { return AfxDllUnregisterServer(LIBID_ZefaLib, &UpdateClass); }
