// CRegistry: the file-backed registry in which modules record their classes
// and type libraries, and in which hosts look them up.
//
// A tree of keys; each key has a name, named values and subkeys.  Key and
// value names match without regard to ASCII case and keep the case they were
// created with.  Paths separate key names with backslashes
// ("CLSID\{...}\InprocServer32").  A value is a text or a 32-bit number; the
// value with the empty name is the key's default value.
//
// The file is text, one key a section, written in one canonical order (keys
// and values sorted by name without regard to case), so that loading and
// saving a file changes no byte of it and removing what was added restores it:
//
//     ZEFA REGISTRY 1
//
//     [CLSID\{...}]
//     @="Zefa Control"
//     "MiscStatus"=dword:00020591
//
// Texts are in double quotes with \\, \" and \xHH (bytes below 0x20, 0x7F and
// above) escaped.  Every key is written, also one without values, since an
// empty key carries meaning ("Control").
//
// Keys nest at most kMaxDepth levels (registrations use five): a deeper
// path is malformed, in a file as in a call, since every key has a section
// whose line repeats its whole path, so that reading and writing a chain of
// keys costs the square of its depth.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRegistry {
public:
    struct Value {
        enum class Type { Text, Number } type = Type::Text;
        std::string text;
        uint32_t number = 0;
    };

    CRegistry();
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    static constexpr size_t kMaxDepth = 64;

    // Replaces the contents with those of the file at PATH.  A missing file
    // is an empty registry.  False (and the registry left empty) when the
    // file cannot be read or is not a registry file; *error (when given)
    // says why.
    bool Load(const char* path, std::string* error = nullptr);
    // Writes the whole registry to PATH: into a new file beside it, then
    // renamed over it, so a reader sees the old or the new file, never part
    // of one.  The file gets mode 0644.  False when it cannot be written;
    // *error (when given) says why.
    bool Save(const char* path, std::string* error = nullptr) const;

    // The canonical text form, and parsing of it (false on malformed text,
    // the registry then left empty; *error says which line).
    std::string Format() const;
    bool Parse(std::string_view text, std::string* error = nullptr);

    // Creates the key and every missing key above it.  False for a malformed
    // path (empty, or with an empty key name).
    bool CreateKey(std::string_view path);
    bool KeyExists(std::string_view path) const;
    // Removes the key with all its subkeys and values, then every key above
    // it that is left with neither values nor subkeys.  True when the key
    // existed.
    bool DeleteTree(std::string_view path);
    // The names of the key's subkeys in canonical order (empty when the key
    // does not exist).
    std::vector<std::string> SubKeys(std::string_view path) const;

    // Sets a value, creating the key as needed.  NAME null or empty sets the
    // default value.  False for a malformed path or a null text.
    bool SetText(std::string_view path, const char* name, const char* text);
    bool SetNumber(std::string_view path, const char* name, uint32_t number);
    // The value, or null when the key or the value does not exist.
    const Value* GetValue(std::string_view path, const char* name) const;
    // A text value, or nothing when it is missing or a number.
    std::optional<std::string> GetText(std::string_view path, const char* name) const;

    bool Empty() const;

private:
    struct Key;
    Key* Find(std::string_view path) const;
    Key* Make(std::string_view path);

    std::unique_ptr<Key> root;
};
