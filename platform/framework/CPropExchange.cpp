// The PX_ functions: one value through the exchange's value slot.
#include "platform/framework/CPropExchange.h"

// Moves single values between a control and an exchange. Each PX_ function pairs a variable with
// its type tag and calls the exchange's ExchangeProp, returning false for a null exchange. Values
// travel as untyped pointers, so the tag alone decides how memory is read and written and must
// match the variable.
void CopyDefaultPropValue(VARTYPE type, void* value, const void* defaultValue) {
    if (!value || !defaultValue) return;
    switch (type) {
        // The one unsymmetrical case: the target is a CString but the default is a plain C string.
        case VT_BSTR: *static_cast<CString*>(value) = static_cast<const char*>(defaultValue); break;
        case VT_I2: *static_cast<int16_t*>(value) = *static_cast<const int16_t*>(defaultValue); break;
        case VT_I4: *static_cast<int32_t*>(value) = *static_cast<const int32_t*>(defaultValue); break;
        // Copies a BOOL, not the 16-bit VARIANT_BOOL that a VT_BOOL variant holds.
        case VT_BOOL: *static_cast<BOOL*>(value) = *static_cast<const BOOL*>(defaultValue); break;
        default: break;
    }
}

bool CPropExchange::LoadDefaultBlob(std::vector<uint8_t>& blob, const std::vector<uint8_t>* defaultBlob) {
    // Without a default the blob is emptied, so no earlier bytes remain.
    if (defaultBlob)
        blob = *defaultBlob;
    else
        blob.clear();
    return true;
}

bool CPropExchange::LoadDefaultObject(IUnknown** object, IUnknown* defaultObject) {
    if (!object) return false;
    if (*object) (*object)->Release();
    *object = defaultObject;
    if (defaultObject) defaultObject->AddRef();
    return true;
}

bool PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue) {
    return px && px->ExchangeProp(name, VT_BSTR, &value, defaultValue);
}

bool PX_Long(CPropExchange* px, const char* name, int32_t& value) {
    // A null default says that there is none, which differs from a default of 0;
    // CopyDefaultPropValue then leaves the variable alone.
    return px && px->ExchangeProp(name, VT_I4, &value, nullptr);
}

bool PX_Long(CPropExchange* px, const char* name, int32_t& value, int32_t defaultValue) {
    return px && px->ExchangeProp(name, VT_I4, &value, &defaultValue);
}

bool PX_Short(CPropExchange* px, const char* name, int16_t& value) {
    return px && px->ExchangeProp(name, VT_I2, &value, nullptr);
}

bool PX_Short(CPropExchange* px, const char* name, int16_t& value, int16_t defaultValue) {
    return px && px->ExchangeProp(name, VT_I2, &value, &defaultValue);
}

bool PX_Bool(CPropExchange* px, const char* name, BOOL& value) {
    return px && px->ExchangeProp(name, VT_BOOL, &value, nullptr);
}

bool PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue) {
    return px && px->ExchangeProp(name, VT_BOOL, &value, &defaultValue);
}
