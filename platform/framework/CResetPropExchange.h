// CResetPropExchange: the exchange behind a reset: it reports loading and
// gives every value its default, and the version its default version.
#pragma once

#include "platform/framework/CPropExchange.h"

class CResetPropExchange : public CPropExchange {
public:
    CResetPropExchange();

    bool ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) override;
    bool ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) override;
    bool ExchangeBlobProp(const char* name, std::vector<uint8_t>& blob,
                          const std::vector<uint8_t>* defaultBlob) override;
    bool ExchangeFontProp(const char* name, CFontHolder& font, const FontDesc* defaultFont,
                          IUnknown* ambientFont) override;
    bool ExchangePersistentProp(const char* name, IUnknown** object, REFIID iid,
                                IUnknown* defaultObject) override;
};
