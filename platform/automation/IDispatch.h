// IDispatch: late-bound calls by member name or identifier, the interface
// through which hosts and property pages drive a control.
//
// Arguments travel in DISPPARAMS the way automation hosts lay them out: the
// argument array is in reverse order (the last argument first), and the first
// namedCount entries are the named arguments, whose parameter identifiers
// (0-based positions, found with GetIDsOfNames) stand in namedIds.  A property
// put passes its value as one named argument DISPID_PROPERTYPUT.
#pragma once

#include <cstdint>

#include "platform/automation/AutomationTypes.h"
#include "platform/automation/IUnknown.h"
#include "platform/automation/Variant.h"

struct ITypeInfo;

inline constexpr IID IID_IDispatch = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000003}");

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_ABOUTBOX = -552;

// Invoke flags; a host that cannot tell a method from a property read passes
// DISPATCH_METHOD | DISPATCH_PROPERTYGET.
inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;

struct DISPPARAMS {
    VARIANT* args;     // argCount arguments, last argument first
    DISPID* namedIds;  // namedCount parameter identifiers of args[0 .. namedCount-1]
    uint32_t argCount;
    uint32_t namedCount;
};

struct IDispatch : IUnknown {
    // 1 when the object describes itself through GetTypeInfo, else 0.
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    // The description of the object's dispatch interface (index 0).
    virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info) = 0;
    // names[0] is a member name, names[1..count-1] names of its parameters,
    // all matched without regard to case.  ids receives the member's
    // identifier and each parameter's position; an unknown name gets
    // DISPID_UNKNOWN and the call returns DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(const char* const* names, uint32_t count, DISPID* ids) = 0;
    // Calls member id.  result (may be null) receives the result, which the
    // caller owns and clears.  On DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW and
    // DISP_E_PARAMNOTFOUND *argError (may be null) is the index into
    // params->args of the argument at fault.
    virtual HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                           uint32_t* argError) = 0;

protected:
    ~IDispatch() = default;
};
