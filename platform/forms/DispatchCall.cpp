// DispatchCall: binding the names of one call and invoking it.
#include "platform/forms/DispatchCall.h"

// Makes one call by name: Add collects the arguments, Invoke binds the member and argument names
// together, and InvokeBound lays the values out last first and calls. The values stay owned by
// args_ throughout, so the laid-out copies are not cleared, and the destructor frees each value
// once.
DispatchCall::~DispatchCall() {
    for (VARIANT& v : args_) VariantClear(&v);
}

void DispatchCall::Add(VARIANT value, std::string name) {
    args_.push_back(value);
    names_.push_back(std::move(name));
}

HRESULT DispatchCall::Invoke(IDispatch* dispatch, const char* member, uint16_t flags, VARIANT* result) {
    // The member goes first, so ids[0] is its identifier and the rest belong to the named
    // arguments.
    std::vector<const char*> names{member};
    for (const std::string& name : names_)
        if (!name.empty()) names.push_back(name.c_str());
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    HRESULT hr = dispatch->GetIDsOfNames(names.data(), static_cast<uint32_t>(names.size()), ids.data());
    if (ids[0] == DISPID_UNKNOWN) return FAILED(hr) ? hr : DISP_E_UNKNOWNNAME;
    return InvokeBound(dispatch, ids, flags, result);
}

HRESULT DispatchCall::InvokeBound(IDispatch* dispatch, const std::vector<DISPID>& ids, uint16_t flags,
                                  VARIANT* result) {
    std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
    if (flags == DISPATCH_PROPERTYPUT) namedIds.assign(1, DISPID_PROPERTYPUT);
    const auto count = static_cast<uint32_t>(args_.size());
    const auto namedCount = static_cast<uint32_t>(namedIds.size());
    std::vector<VARIANT> lastFirst(count);
    std::vector<DISPID> namedLastFirst(namedCount);
    DISPPARAMS params =
        LayOutCall(args_.data(), count, namedIds.data(), namedCount, lastFirst.data(), namedLastFirst.data());
    // Takes the result when the caller wants none, so that whatever it holds is freed.
    VARIANT local;
    VariantInit(&local);
    HRESULT hr = dispatch->Invoke(ids[0], flags, &params, result != nullptr ? result : &local, nullptr);
    VariantClear(&local);
    return hr;
}
