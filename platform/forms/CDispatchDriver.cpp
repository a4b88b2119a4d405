// CDispatchDriver: late-bound calls by name.
#include "platform/forms/CDispatchDriver.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxArgs = 8;

// Owns the host strings made for one call's text arguments.
struct TextArgs {
    VARIANT v[2];
    uint32_t n = 0;
    void Add(const char* text) { v[n++] = VariantFromText(text); }
    ~TextArgs()
    {
        for (uint32_t i = 0; i < n; ++i) VariantClear(&v[i]);
    }
};

}  // namespace

CDispatchDriver::CDispatchDriver(IDispatch* dispatch) : dispatch_(dispatch) {}

HRESULT CDispatchDriver::Bind(const char* member, DISPID* id)
{
    if (!dispatch_ || !member) return E_POINTER;
    // Hosts pass their literals, so the same pointer comes back for the
    // same name: look for it first, and compare texts only when it is new.
    for (int i = 0; i < cached_; ++i) {
        if (cache_[i].name == member) {
            *id = cache_[i].id;
            return S_OK;
        }
    }
    for (int i = 0; i < cached_; ++i) {
        if (std::strcmp(cache_[i].name, member) == 0) {
            *id = cache_[i].id;
            return S_OK;
        }
    }
    HRESULT hr = dispatch_->GetIDsOfNames(&member, 1, id);
    if (FAILED(hr)) return hr;
    if (cached_ < kCacheSize) cache_[cached_++] = {member, *id};
    return S_OK;
}

HRESULT CDispatchDriver::Invoke(const char* member, uint16_t flags, const VARIANT* args, uint32_t count,
                                bool put, VARIANT* result)
{
    if (count > kMaxArgs) return DISP_E_BADPARAMCOUNT;
    DISPID id;
    HRESULT hr = Bind(member, &id);
    if (FAILED(hr)) return hr;
    // Automation lays the arguments out last first; the arguments stay the
    // caller's (the callee only reads them).
    VARIANT reversed[kMaxArgs];
    for (uint32_t i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{count ? reversed : nullptr, put ? &putId : nullptr, count, put ? 1u : 0u};
    VARIANT local;
    VariantInit(&local);
    hr = dispatch_->Invoke(id, flags, &params, result ? result : &local, nullptr);
    VariantClear(&local);
    return hr;
}

HRESULT CDispatchDriver::Call(const char* member, const VARIANT* args, uint32_t count, VARIANT* result)
{
    return Invoke(member, DISPATCH_METHOD, args, count, false, result);
}

HRESULT CDispatchDriver::Call(const char* member) { return Invoke(member, DISPATCH_METHOD, nullptr, 0, false, nullptr); }

HRESULT CDispatchDriver::Call(const char* member, const char* text)
{
    TextArgs a;
    a.Add(text);
    return Invoke(member, DISPATCH_METHOD, a.v, 1, false, nullptr);
}

HRESULT CDispatchDriver::Call(const char* member, const char* text1, const char* text2)
{
    TextArgs a;
    a.Add(text1);
    a.Add(text2);
    return Invoke(member, DISPATCH_METHOD, a.v, 2, false, nullptr);
}

HRESULT CDispatchDriver::CallForText(const char* member, const char* text, std::string* result)
{
    TextArgs a;
    a.Add(text);
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = Invoke(member, DISPATCH_METHOD, a.v, 1, false, &r);
    if (SUCCEEDED(hr)) {
        if (r.vt == VT_BSTR && r.bstrVal)
            result->assign(r.bstrVal, SysStringByteLen(r.bstrVal));
        else
            result->clear();
    }
    VariantClear(&r);
    return hr;
}

HRESULT CDispatchDriver::Get(const char* member, VARIANT* result)
{
    return Invoke(member, DISPATCH_PROPERTYGET, nullptr, 0, false, result);
}

HRESULT CDispatchDriver::Put(const char* member, const VARIANT& value)
{
    return Invoke(member, DISPATCH_PROPERTYPUT, &value, 1, true, nullptr);
}

HRESULT CDispatchDriver::PutText(const char* member, const char* text)
{
    TextArgs a;
    a.Add(text);
    return Invoke(member, DISPATCH_PROPERTYPUT, a.v, 1, true, nullptr);
}

HRESULT CDispatchDriver::PutBool(const char* member, bool value)
{
    VARIANT v = VariantFromBool(value);
    return Invoke(member, DISPATCH_PROPERTYPUT, &v, 1, true, nullptr);
}
