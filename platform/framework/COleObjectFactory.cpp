// Class factories, their module-wide list, and the module entry points'
// answers.
#include "platform/framework/COleObjectFactory.h"

#include "platform/automation/TypeInfo.h"
#include "platform/framework/CModuleState.h"
#include "platform/framework/COleControlModule.h"

namespace {
// Keeps the module's factories in a singly linked list that their constructors and destructors
// maintain, and answers class requests from it. AfxDllGetClassObject first makes sure the module
// is initialised, then finds the factory by class identifier and returns the requested interface
// on it; the caller creates objects through CreateInstance. Factory locks go to CModuleState,
// whose counts also decide AfxDllCanUnloadNow.
constinit COleObjectFactory* gFirst = nullptr;
constinit COleObjectFactory* gLast = nullptr;
}  // namespace

COleObjectFactory::COleObjectFactory(const CLSID& clsid, CreateFunction create, const char* progId)
    : clsid_(clsid), create_(create), progId_(progId) {
    // Appended, so that registration runs in the order the module built them.
    if (gLast)
        gLast->next_ = this;
    else
        gFirst = this;
    gLast = this;
}

COleObjectFactory::~COleObjectFactory() {
    COleObjectFactory* previous = nullptr;
    // The list has no back links, so the walk carries the predecessor along. With A, B, C and C
    // going away, previous is B: B's link becomes null and gLast moves back to B. Removing a sole
    // factory leaves both ends null.
    for (COleObjectFactory* f = gFirst; f; previous = f, f = f->next_) {
        if (f != this) continue;
        if (previous)
            previous->next_ = next_;
        else
            gFirst = next_;
        if (gLast == this) gLast = previous;
        break;
    }
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t COleObjectFactory::AddRef() { return ++refs_; }

// Stops at zero, since an unmatched Release would otherwise wrap the unsigned count.
uint32_t COleObjectFactory::Release() { return refs_ ? --refs_ : 0; }

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!create_) return E_FAIL;
    IUnknown* created = nullptr;
    try {
        created = create_();
    } catch (...) {
        // Whatever the creation function throws is reported as lack of memory, the same answer as
        // a null result.
        return E_OUTOFMEMORY;
    }
    if (!created) return E_OUTOFMEMORY;
    HRESULT hr = created->QueryInterface(iid, object);
    // Gives up the creator's reference. After a successful query the caller's reference keeps the
    // object alive; after a failed one this was the last, and the object goes away.
    created->Release();
    return hr;
}

HRESULT COleObjectFactory::LockServer(BOOL lock) {
    if (lock)
        CModuleState::Lock();
    else
        CModuleState::Unlock();
    return S_OK;
}

bool COleObjectFactory::UpdateRegistry(bool) { return true; }

bool COleObjectFactory::UpdateRegistryAll(bool registering) {
    for (COleObjectFactory* f = gFirst; f; f = f->next_)
        if (!f->UpdateRegistry(registering)) return false;
    return true;
}

COleObjectFactory* COleObjectFactory::First() { return gFirst; }

COleObjectFactory* COleObjectFactory::Find(REFCLSID clsid) {
    for (COleObjectFactory* f = gFirst; f; f = f->next_)
        if (f->clsid_ == clsid) return f;
    return nullptr;
}

COleObjectFactory* COleObjectFactory::FindByProgID(const char* progId) {
    if (!progId) return nullptr;
    for (COleObjectFactory* f = gFirst; f; f = f->next_)
        if (f->progId_ && NamesEqual(f->progId_, progId)) return f;
    return nullptr;
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Must come before the lookup: a module whose InitInstance failed hands out no factory.
    if (!COleControlModule::EnsureInitialized()) return E_FAIL;
    COleObjectFactory* factory = COleObjectFactory::Find(clsid);
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    return factory->QueryInterface(iid, object);
}

HRESULT AfxDllCanUnloadNow() { return CModuleState::CanUnload() ? S_OK : S_FALSE; }
