// ProfileText: the bytes of one initialisation file, parsed into lines, with
// the lookups and edits the profile functions need.
//
// A line is a section header ("[name]"), a key ("name=value"), or anything
// else (blank lines, comments starting with ';' or '#', lines without '=',
// keys before the first header), which is kept but never looked at.  Names
// are compared without regard to ASCII case and surrounding blanks; a
// value's surrounding blanks are not part of it, nor are quotes that enclose
// it at both ends.  A header without its closing bracket still opens a
// section, named by the rest of its line, so that the keys below it are not
// taken for keys of the section before.  Of duplicate sections or keys the
// first one is the one found and changed.
//
// Edits touch only the line they change: a key is replaced in place, a new
// key goes after the last key of its section (or its header), a new
// section at the end of the file.  Lines keep their own endings; a new line
// takes the file's first line ending ("\n" for a file that has none), and a
// file without a final line ending keeps none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileText {
public:
    explicit ProfileText(std::string bytes = std::string());

    const std::string& Bytes() const { return bytes_; }

    // The value of key in section, or nothing when either is missing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // The names of all sections, and of the keys of one section, as written
    // (trimmed), in file order; duplicates are listed once.
    std::vector<std::string_view> SectionNames() const;
    std::vector<std::string_view> KeyNames(std::string_view section) const;

    // Whether a name or value can be written so that it reads back the same
    // kind of line: no line break, a section name without ']', a key without
    // '=' that does not start like a header or a comment, neither empty.
    static bool IsWritableSection(std::string_view section);
    static bool IsWritableKey(std::string_view key);
    static bool IsWritableValue(std::string_view value);

    // Edits; the caller checks names and values first (IsWritable...).
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Remove(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

private:
    enum class Kind : uint8_t { Other, Section, Key };
    struct Line {
        std::size_t begin;  // first byte
        std::size_t end;    // after its content (before "\r\n" or "\n")
        std::size_t next;   // after its line ending
        Kind kind;
        std::string_view name;  // trimmed section or key name
        std::size_t valueAt;    // a key: after '=' and the blanks that follow
    };

    void Parse();
    // The line index of the first section of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    // The first key of that name in the section opened at line index first.
    std::size_t FindKey(std::size_t first, std::string_view key) const;
    // The line index after the section opened at first (the next header, or
    // the number of lines).
    std::size_t SectionEnd(std::size_t first) const;
    std::string_view LineEnding() const;
    void Replace(std::size_t at, std::size_t length, std::string_view with);

    std::string bytes_;
    std::vector<Line> lines_;
};

// The signed decimal number at the start of a value as the platform's
// profile functions read it: an optional sign, then digits up to the first
// byte that is not one, taken modulo 2^32; no digits give 0.
int32_t ParseProfileInt(std::string_view value);
