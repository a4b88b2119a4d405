// IUnknown: the root of every interface: reference counting and the question
// "do you also speak this interface?".
//
// Objects are reached only through interfaces; the last Release destroys the
// object.  Interfaces are never deleted directly.
#pragma once

#include <cstdint>

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"

inline constexpr IID IID_IUnknown = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000001}");

struct IUnknown {
    // On success *object holds the interface with one reference added; on
    // E_NOINTERFACE it holds null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};
