// ZefaExports: the module's class-object entry points, answered by the
// framework from the module's class factories.
#include "control/ZefaEntryPoints.h"

#include "platform/framework/COleObjectFactory.h"

HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return AfxDllGetClassObject(clsid, iid, object);
}
