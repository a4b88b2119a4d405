// Loading from and saving to a stored state.
#include "platform/framework/CStoredStatePropExchange.h"

#include <string_view>

#include "platform/automation/Variant.h"

namespace {

// Converts a stored value into the exchanged variable; false when the value
// does not convert to the variable's type.
bool Assign(const StoredValue& stored, VARTYPE type, void* value) {
    // Text into text bypasses the conversion and is copied by length, so embedded NUL bytes
    // survive.
    if (type == VT_BSTR && stored.kind == StoredKind::Text) {
        *static_cast<CString*>(value) = CString(std::string_view(stored.text, stored.textLength));
        return true;
    }
    VARIANT src;
    VariantInit(&src);
    switch (stored.kind) {
        case StoredKind::Text: src = VariantFromTextLen(stored.text, stored.textLength); break;
        case StoredKind::Integer: src = VariantFromI4(stored.integer); break;
        case StoredKind::Boolean: src = VariantFromBool(stored.boolean); break;
    }
    VARIANT converted;
    VariantInit(&converted);
    // The variable is written only after the conversion succeeds, so a failure leaves it untouched
    // for the caller's default. The integer 70000, for example, does not fit VT_I2.
    bool ok = SUCCEEDED(VariantChangeType(&converted, &src, type));
    if (ok) {
        switch (type) {
            // A null BSTR is a valid empty text, hence the substitute pointer and the length of 0.
            case VT_BSTR:
                *static_cast<CString*>(value) = CString(std::string_view(
                    converted.bstrVal ? converted.bstrVal : "", SysStringByteLen(converted.bstrVal)));
                break;
            case VT_I2: *static_cast<int16_t*>(value) = converted.iVal; break;
            case VT_I4: *static_cast<int32_t*>(value) = converted.lVal; break;
            // Automation's true is -1, so it is normalised to TRUE.
            case VT_BOOL: *static_cast<BOOL*>(value) = converted.boolVal ? TRUE : FALSE; break;
            default: ok = false; break;
        }
    }
    // Both variants may own a string, so they are cleared on success and on failure alike.
    VariantClear(&converted);
    VariantClear(&src);
    return ok;
}

// The types that Assign can write. ExchangeProp tests this first, so an unsupported type fails
// before the state is searched.
bool Supported(VARTYPE type) { return type == VT_BSTR || type == VT_I2 || type == VT_I4 || type == VT_BOOL; }

}  // namespace

CLoadPropExchange::CLoadPropExchange(const StoredState& state) : state_(state) { m_loading = true; }

bool CLoadPropExchange::ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) {
    // Starting from the default means a state with no version, or one that is not a number, is
    // accepted as current.
    uint32_t found = defaultVersion;
    StoredValue stored;
    if (state_.Find(kVersionPropName, &stored)) {
        int32_t number = 0;
        if (Assign(stored, VT_I4, &number)) found = static_cast<uint32_t>(number);
    }
    loadedVersion = found;
    m_version = found;
    // The found version is handed out even when it is refused. With 1 stored, a default of 2 and
    // convert false, loadedVersion becomes 1 and the result is false.
    return found == defaultVersion || convert;
}

bool CLoadPropExchange::ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) {
    if (!value || !Supported(type)) return false;
    StoredValue stored;
    const bool found = state_.Find(name, &stored);
    if (found && Assign(stored, type, value)) return true;
    CopyDefaultPropValue(type, value, defaultValue);
    // A missing value is a success, but the text "abc" stored for a VT_I4 gives the default and
    // false.
    return !found;  // a value that did not convert is reported
}

bool CLoadPropExchange::ExchangeBlobProp(const char*, std::vector<uint8_t>& blob,
                                         const std::vector<uint8_t>* defaultBlob) {
    return LoadDefaultBlob(blob, defaultBlob);
}

bool CLoadPropExchange::ExchangeFontProp(const char*, CFontHolder&, const FontDesc*, IUnknown*) {
    return true;
}

bool CLoadPropExchange::ExchangePersistentProp(const char*, IUnknown** object, REFIID,
                                               IUnknown* defaultObject) {
    return LoadDefaultObject(object, defaultObject);
}

// The state is held by reference and written to directly, so it must outlive the exchange.
CSavePropExchange::CSavePropExchange(StoredState& state) : state_(state) { m_loading = false; }

bool CSavePropExchange::ExchangeVersion(uint32_t&, uint32_t defaultVersion, bool) {
    // The version is stored as a signed integer; the cast back in CLoadPropExchange restores
    // versions above 0x7FFFFFFF. The caller's loadedVersion is not touched.
    state_.SetInteger(kVersionPropName, static_cast<int32_t>(defaultVersion));
    m_version = defaultVersion;
    return true;
}

bool CSavePropExchange::ExchangeProp(const char* name, VARTYPE type, void* value, const void*) {
    if (!name || !value) return false;
    switch (type) {
        case VT_BSTR: {
            const CString& text = *static_cast<const CString*>(value);
            // The length is passed explicitly, so bytes after an embedded NUL are handed over too.
            state_.SetText(name, text.GetString(), static_cast<uint32_t>(text.GetLength()));
            return true;
        }
        // Both integer widths are stored as the same kind; loading narrows again through Assign.
        case VT_I2: state_.SetInteger(name, *static_cast<const int16_t*>(value)); return true;
        case VT_I4: state_.SetInteger(name, *static_cast<const int32_t*>(value)); return true;
        case VT_BOOL: state_.SetBoolean(name, *static_cast<const BOOL*>(value) != 0); return true;
        // An unknown type stores nothing and reports failure.
        default: return false;
    }
}

bool CSavePropExchange::ExchangeBlobProp(const char*, std::vector<uint8_t>&, const std::vector<uint8_t>*) {
    // Reports success although nothing is stored, so a control with such a property can still save
    // its other values. The font and object slots below do the same.
    return true;
}

bool CSavePropExchange::ExchangeFontProp(const char*, CFontHolder&, const FontDesc*, IUnknown*) {
    return true;
}

bool CSavePropExchange::ExchangePersistentProp(const char*, IUnknown**, REFIID, IUnknown*) { return true; }
