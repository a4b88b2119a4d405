// CTableDispatch: a reusable IDispatch driven by a member table (TypeInfo.h,
// DispatchTable.h) plus the handlers the table names.
//
// Binding is by name without regard to case (parameter names too, for named
// arguments) or by identifier.  Before any handler runs, Invoke checks the
// kind of call, the number of arguments and their names, and converts every
// argument to its declared type; a refused call reaches no handler and
// returns DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTFOUND,
// DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.  A null host string, or a VT_NULL
// argument, reaches a text parameter as a null const char*.  Results are
// converted to the declared type: a text result is a new BSTR the caller
// frees, a BOOL result is VARIANT_TRUE when the handler returned nonzero.
//
// A new object starts with one reference, its creator's; the last Release
// deletes it.
#pragma once

#include <cstdint>

#include "platform/automation/IDispatch.h"
#include "platform/automation/TypeInfo.h"

class CTableDispatch : public IDispatch {
public:
    CTableDispatch() = default;
    CTableDispatch(const CTableDispatch&) = delete;
    CTableDispatch& operator=(const CTableDispatch&) = delete;
    virtual ~CTableDispatch() = default;

    // IUnknown: answers IID_IUnknown, IID_IDispatch and the identifier given
    // to SetDispatchIID.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(const char* const* names, uint32_t count, DISPID* ids) override;
    HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   uint32_t* argError) override;

    // The dispatch interface calls bind against: its members and handlers.
    virtual const TypeDesc& GetDispatchDesc() const = 0;
    // The library the interface belongs to, handed out with GetTypeInfo.
    virtual const TypeLibDesc* GetTypeLibDesc() const { return nullptr; }

    // The identifier under which QueryInterface also answers with IDispatch.
    void SetDispatchIID(const IID& iid) { dispatchIid_ = iid; }
    const IID& GetDispatchIID() const { return dispatchIid_; }

protected:
    uint32_t RefCount() const { return refs_; }

private:
    uint32_t refs_ = 1;
    IID dispatchIid_ = IID_IDispatch;
};
