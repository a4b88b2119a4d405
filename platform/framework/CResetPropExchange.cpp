// The reset: loading with every value at its default.
#include "platform/framework/CResetPropExchange.h"

void CopyDefaultPropValue(VARTYPE type, void* value, const void* defaultValue)
{
    if (!value || !defaultValue) return;
    switch (type) {
    case VT_BSTR: *static_cast<CString*>(value) = static_cast<const char*>(defaultValue); break;
    case VT_I2: *static_cast<int16_t*>(value) = *static_cast<const int16_t*>(defaultValue); break;
    case VT_I4: *static_cast<int32_t*>(value) = *static_cast<const int32_t*>(defaultValue); break;
    case VT_BOOL: *static_cast<BOOL*>(value) = *static_cast<const BOOL*>(defaultValue); break;
    default: break;
    }
}

CResetPropExchange::CResetPropExchange()
{
    m_loading = true;
}

bool CResetPropExchange::ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool)
{
    loadedVersion = defaultVersion;
    m_version = defaultVersion;
    return true;
}

bool CResetPropExchange::ExchangeProp(const char*, VARTYPE type, void* value, const void* defaultValue)
{
    CopyDefaultPropValue(type, value, defaultValue);
    return true;
}

bool CResetPropExchange::ExchangeBlobProp(const char*, std::vector<uint8_t>& blob,
                                          const std::vector<uint8_t>* defaultBlob)
{
    if (defaultBlob)
        blob = *defaultBlob;
    else
        blob.clear();
    return true;
}

bool CResetPropExchange::ExchangeFontProp(const char*, CFontHolder&, const FontDesc*, IUnknown*)
{
    return true;
}

bool CResetPropExchange::ExchangePersistentProp(const char*, IUnknown** object, REFIID, IUnknown* defaultObject)
{
    if (!object) return false;
    if (*object) (*object)->Release();
    *object = defaultObject;
    if (defaultObject) defaultObject->AddRef();
    return true;
}
