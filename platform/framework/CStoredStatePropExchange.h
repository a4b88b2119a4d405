// CStoredStatePropExchange: the exchanges that load a control from its
// host's stored state and save it there.
//
// The version travels as the integer "_Version".  Loading converts a stored
// value of another kind where automation would (the text "12" loads into an
// integer, an integer into a text as decimal); a value that does not convert
// is treated as missing and takes the default (the exchange call then returns
// false).  Binary blocks, fonts and persistent objects are not kept in a
// stored state: loading gives their default, saving stores nothing.
#pragma once

#include "platform/framework/CPropExchange.h"
#include "platform/framework/StoredState.h"

inline constexpr const char* kVersionPropName = "_Version";

class CLoadPropExchange : public CPropExchange {
public:
    explicit CLoadPropExchange(const StoredState& state);

    bool ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) override;
    bool ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) override;
    bool ExchangeBlobProp(const char* name, std::vector<uint8_t>& blob,
                          const std::vector<uint8_t>* defaultBlob) override;
    bool ExchangeFontProp(const char* name, CFontHolder& font, const FontDesc* defaultFont,
                          IUnknown* ambientFont) override;
    bool ExchangePersistentProp(const char* name, IUnknown** object, REFIID iid,
                                IUnknown* defaultObject) override;

private:
    const StoredState& state_;
};

class CSavePropExchange : public CPropExchange {
public:
    // Values are set into state by name; what else it holds stays.
    explicit CSavePropExchange(StoredState& state);

    bool ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) override;
    bool ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) override;
    bool ExchangeBlobProp(const char* name, std::vector<uint8_t>& blob,
                          const std::vector<uint8_t>* defaultBlob) override;
    bool ExchangeFontProp(const char* name, CFontHolder& font, const FontDesc* defaultFont,
                          IUnknown* ambientFont) override;
    bool ExchangePersistentProp(const char* name, IUnknown** object, REFIID iid,
                                IUnknown* defaultObject) override;

private:
    StoredState& state_;
};
