// COleObjectFactory: the class factory of one creatable class: its class
// identifier, programmatic identifier and creation function.
//
// Factories are static objects of their module; each links itself into the
// module's list when constructed, in construction order.  AfxDllGetClassObject
// and AfxDllCanUnloadNow answer a module's exported entry points from it.
#pragma once

#include <cstdint>

#include "platform/automation/IClassFactory.h"
#include "platform/automation/IDispatch.h"

class COleObjectFactory : public IClassFactory {
public:
    // A new object holding one reference (its creator's), or null.
    using CreateFunction = IUnknown* (*)();

    COleObjectFactory(const CLSID& clsid, CreateFunction create, const char* progId);
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;
    virtual ~COleObjectFactory();

    // A factory is a static object: the counts are kept, nothing is deleted.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    // Writes (true) or removes (false) the class's registration; the base
    // registers nothing and succeeds.
    virtual bool UpdateRegistry(bool registering);
    // Every factory in list order; stops at the first that fails.
    static bool UpdateRegistryAll(bool registering);

    const CLSID& GetClassID() const { return clsid_; }
    const char* GetProgID() const { return progId_; }

    static COleObjectFactory* First();
    COleObjectFactory* Next() const { return next_; }
    static COleObjectFactory* Find(REFCLSID clsid);
    // Programmatic identifiers match without regard to case.
    static COleObjectFactory* FindByProgID(const char* progId);

    // The creation function of a class derived from CTableDispatch.
    template <class T>
    static IUnknown* CreateObjectOf() {
        return static_cast<IDispatch*>(new T);
    }
    // The creation function of a class whose primary interface is I (a
    // property page: IPageObject).
    template <class T, class I>
    static IUnknown* CreateObjectAs() {
        return static_cast<I*>(new T);
    }

private:
    CLSID clsid_;
    CreateFunction create_;
    const char* progId_;
    uint32_t refs_ = 0;
    COleObjectFactory* next_ = nullptr;
};

// The class factory of clsid as interface iid; CLASS_E_CLASSNOTAVAILABLE when
// the module has no such class.
HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_OK when no object of the module lives and no factory is locked, else S_FALSE.
HRESULT AfxDllCanUnloadNow();
