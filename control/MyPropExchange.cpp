// The gallery file's exchange.
#include "control/MyPropExchange.h"

#include <string>

#include "control/CZefaApp.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileText.h"

MyPropExchange::MyPropExchange(bool loading) {
    m_loading = loading;
    m_asynchronous = false;
    m_version = 0;
}

// Leaves the version argument untouched and reports success; the gallery exchange keeps no
// version.
bool MyPropExchange::ExchangeVersion(uint32_t&, uint32_t, bool) { return true; }

// Loading reads the file at once, key by key, while saving only collects texts in saved_ until
// WriteToFile. The value must point to what the type implies: a CString for VT_BSTR, otherwise an
// int32_t, int16_t or BOOL.
bool MyPropExchange::ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) {
    if (galleryFileName == nullptr || name == nullptr || value == nullptr) return false;
    const char* file = galleryFileName->GetString();
    if (m_loading) {
        if (type == VT_BSTR) {
            CString& text = *static_cast<CString*>(value);
            const char* fallback = static_cast<const char*>(defaultValue);
            // The buffer has room for the limit plus the closing NUL, hence the + 1 in the read.
            // ReleaseBuffer then shortens the string to the text found; a longer entry is cut at
            // the limit.
            char* buffer = text.GetBufferSetLength(kGalleryTextLimit);
            GetPrivateProfileStringA(kGallerySection, name, fallback != nullptr ? fallback : "", buffer,
                                     kGalleryTextLimit + 1, file);
            text.ReleaseBuffer();
            return true;
        }
        // Only texts use defaultValue; an absent number reads as 0, or FALSE for VT_BOOL. The cast
        // brings negatives back: a stored -1 arrives as 4294967295 and becomes -1 again.
        const int32_t number = static_cast<int32_t>(GetPrivateProfileIntA(kGallerySection, name, 0, file));
        switch (type) {
            case VT_I4: *static_cast<int32_t*>(value) = number; break;
            case VT_I2: *static_cast<int16_t*>(value) = static_cast<int16_t>(number); break;
            case VT_BOOL: *static_cast<BOOL*>(value) = number != 0 ? TRUE : FALSE; break;
            default: break;
        }
        return true;
    }
    std::string text;
    switch (type) {
        case VT_BSTR: text = static_cast<const CString*>(value)->str(); break;
        case VT_I4: text = std::to_string(*static_cast<const int32_t*>(value)); break;
        case VT_I2: text = std::to_string(*static_cast<const int16_t*>(value)); break;
        case VT_BOOL: text = std::to_string(*static_cast<const BOOL*>(value)); break;
        default: return true;
    }
    // A text holds bytes up to its first NUL as far as the file is concerned.
    text.resize(std::char_traits<char>::length(text.c_str()));
    // Checked after the cut, so the test sees just what would be written. A text that fails it is
    // left out of the save, yet the call still returns true.
    if (ProfileText::IsWritableValue(text)) saved_.emplace_back(name, std::move(text));
    return true;
}

bool MyPropExchange::ExchangeBlobProp(const char*, std::vector<uint8_t>&, const std::vector<uint8_t>*) {
    return true;
}

bool MyPropExchange::ExchangeFontProp(const char*, CFontHolder&, const FontDesc*, IUnknown*) { return true; }

bool MyPropExchange::ExchangePersistentProp(const char*, IUnknown**, REFIID, IUnknown*) { return true; }

bool MyPropExchange::WriteToFile() {
    // With nothing collected the file is not touched.
    if (m_loading || galleryFileName == nullptr || saved_.empty()) return false;
    std::vector<ProfileKeyValue> keys;
    keys.reserve(saved_.size());
    // The keys hold pointers into the strings of saved_, so the loop must bind by reference and
    // saved_ must not change before the write returns.
    for (const auto& [key, value] : saved_) keys.push_back(ProfileKeyValue{key.c_str(), value.c_str()});
    return WritePrivateProfileKeys(kGallerySection, keys, galleryFileName->GetString());
}
