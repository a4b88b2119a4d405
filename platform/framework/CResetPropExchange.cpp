// The reset: loading with every value at its default.
#include "platform/framework/CResetPropExchange.h"

// Reporting loading makes a control's exchange code take the same branches as for a real load.
CResetPropExchange::CResetPropExchange() { m_loading = true; }

// The convert flag is ignored because the version given is the default itself, so there is nothing
// to refuse.
bool CResetPropExchange::ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool) {
    loadedVersion = defaultVersion;
    m_version = defaultVersion;
    return true;
}

bool CResetPropExchange::ExchangeProp(const char*, VARTYPE type, void* value, const void* defaultValue) {
    // A variable exchanged without a default keeps its current value, and the call still succeeds.
    CopyDefaultPropValue(type, value, defaultValue);
    return true;
}

bool CResetPropExchange::ExchangeBlobProp(const char*, std::vector<uint8_t>& blob,
                                          const std::vector<uint8_t>* defaultBlob) {
    return LoadDefaultBlob(blob, defaultBlob);
}

bool CResetPropExchange::ExchangeFontProp(const char*, CFontHolder&, const FontDesc*, IUnknown*) {
    // The font holder is left untouched.
    return true;
}

bool CResetPropExchange::ExchangePersistentProp(const char*, IUnknown** object, REFIID,
                                                IUnknown* defaultObject) {
    return LoadDefaultObject(object, defaultObject);
}
