// MyPropExchange: the property exchange that reads a control's style from a
// gallery file or writes it there, one key of the section Web_Style_Gallery
// per exchanged value, in the module's current gallery file.
//
// Loading: a text gets at most kGalleryTextLimit bytes of its key (the
// exchange's default when the key is missing); an integer gets its key as a
// decimal number, 0 when the key is missing or empty.  Saving: each value is
// kept, and WriteToFile puts all of them into the file in one replacement,
// so a process killed during a save leaves the old file or the new one.  A
// text that holds a line break cannot be kept in the file's format: its key
// keeps what the file had.  Without a current file name every value is
// refused and nothing is touched.  The version, binary blocks, fonts and
// objects are not part of a gallery: those slots succeed and touch nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/framework/CPropExchange.h"

inline constexpr const char* kGallerySection = "Web_Style_Gallery";
inline constexpr uint32_t kGalleryTextLimit = 200;

class MyPropExchange : public CPropExchange {
public:
    explicit MyPropExchange(bool loading);

    bool ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) override;
    bool ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) override;
    bool ExchangeBlobProp(const char* name, std::vector<uint8_t>& blob,
                          const std::vector<uint8_t>* defaultBlob) override;
    bool ExchangeFontProp(const char* name, CFontHolder& font, const FontDesc* defaultFont,
                          IUnknown* ambientFont) override;
    bool ExchangePersistentProp(const char* name, IUnknown** object, REFIID iid,
                                IUnknown* defaultObject) override;

    // Saving: writes the values exchanged so far to the current gallery
    // file as one replacement.  False when the file could not be written.
    bool WriteToFile();

private:
    std::vector<std::pair<std::string, std::string>> saved_;  // key, value, in exchange order
};
