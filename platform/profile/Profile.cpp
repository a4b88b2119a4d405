// The profile functions over ProfileText and ProfileFile.
#include "platform/profile/Profile.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/profile/ProfileFile.h"

namespace {

// A value or name as a C text: up to its first NUL.
std::string_view AsCText(std::string_view text) { return text.substr(0, text.find('\0')); }

// size must be at least 1, or size - 1 would wrap around to a huge count; GetPrivateProfileStringA
// checks this first. With size 4, "hello" becomes "hel" and 3 is returned.
uint32_t CopyCut(std::string_view text, char* buffer, uint32_t size) {
    text = AsCText(text);
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Names, each followed by a NUL, then one more NUL; a list that does not fit
// is cut where the room ends and still ends in two NULs.
uint32_t CopyList(const std::vector<std::string_view>& names, char* buffer, uint32_t size) {
    // One byte cannot hold the two closing NULs, so the list is reported as empty.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t at = 0;
    for (std::string_view name : names) {
        name = AsCText(name);
        // The last byte is kept for the list's own NUL. With size 10 and the names alpha and beta,
        // alpha and its NUL take 6 bytes; beta would need 11 of the 9 available, so "be" fills the
        // 2 left, NULs go to 8 and 9, and 8 is returned.
        if (at + name.size() + 1 > size - 1) {
            std::size_t room = size - 2 > at ? size - 2 - at : 0;
            std::memcpy(buffer + at, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + at, name.data(), name.size());
        at += name.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    // The count includes the NUL after each name but not the one that closes the list.
    return static_cast<uint32_t>(at);
}

// Only the end is trimmed; leading blanks stay. The view leads into the caller's text and copies
// nothing.
std::string_view WithoutTrailingBlanks(const char* text) {
    std::string_view view = text != nullptr ? text : "";
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
    return view;
}

// The result of the read is ignored on purpose: a failed read leaves bytes empty, so a missing
// file behaves as one without sections and callers fall back to their defaults.
ProfileText ReadText(const char* fileName) {
    std::string bytes;
    ReadProfileFile(fileName, &bytes);
    return ProfileText(std::move(bytes));
}

}  // namespace

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                  char* buffer, uint32_t size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    ProfileText text = ReadText(fileName);
    // The section is tested before the key, so when both are null the section names are listed.
    if (section == nullptr) return CopyList(text.SectionNames(), buffer, size);
    if (key == nullptr) return CopyList(text.KeyNames(section), buffer, size);
    // The view points into text, which must therefore outlive the copy below. Only the default is
    // trimmed here, not a value that was found.
    std::optional<std::string_view> value = text.Find(section, key);
    return CopyCut(value ? *value : WithoutTrailingBlanks(defaultValue), buffer, size);
}

uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue,
                               const char* fileName) {
    if (section == nullptr || key == nullptr) return static_cast<uint32_t>(defaultValue);
    ProfileText text = ReadText(fileName);
    std::optional<std::string_view> value = text.Find(section, key);
    // A key that is present but holds no digits gives 0, not the default. Negative numbers come
    // back wrapped: -1 is returned as 4294967295.
    return static_cast<uint32_t>(value ? ParseProfileInt(*value) : defaultValue);
}

int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* fileName) {
    if (section == nullptr || !ProfileText::IsWritableSection(section)) return 0;
    // A null key drops the section and value is not looked at. An absent section still counts as
    // success, since an edit that changes no bytes leaves the file alone.
    if (key == nullptr) {
        return UpdateProfileFile(fileName, [&](ProfileText& text) {
            text.RemoveSection(section);
            return true;
        });
    }
    // A null value passes through unchanged and is taken as a removal by WritePrivateProfileKeys,
    // which also checks the key and value.
    const ProfileKeyValue one{key, value};
    return WritePrivateProfileKeys(section, std::span(&one, 1), fileName);
}

bool WritePrivateProfileKeys(const char* section, std::span<const ProfileKeyValue> keys,
                             const char* fileName) {
    if (section == nullptr || !ProfileText::IsWritableSection(section)) return false;
    // All entries are checked before the file is opened, so a bad third key cannot leave the first
    // two written.
    for (const ProfileKeyValue& entry : keys) {
        if (entry.key == nullptr || !ProfileText::IsWritableKey(entry.key)) return false;
        if (entry.value != nullptr && !ProfileText::IsWritableValue(entry.value)) return false;
    }
    return UpdateProfileFile(fileName, [&](ProfileText& text) {
        // The entries are applied in order to the text in memory, so when a key occurs twice the
        // later entry decides. The file is replaced once, after the last of them.
        for (const ProfileKeyValue& entry : keys) {
            if (entry.value != nullptr)
                text.Set(section, entry.key, entry.value);
            else
                text.Remove(section, entry.key);
        }
        return true;
    });
}
