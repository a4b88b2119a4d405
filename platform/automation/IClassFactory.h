// IClassFactory: the class object a module hands out for one creatable class.
#pragma once

#include "platform/automation/AutomationTypes.h"
#include "platform/automation/IUnknown.h"

inline constexpr IID IID_IClassFactory = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000002}");

struct IClassFactory : IUnknown {
    // Creates a new object and returns its interface iid.  A non-null outer
    // object (aggregation) is refused with CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // Keeps the module loaded while locked (counted).
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
