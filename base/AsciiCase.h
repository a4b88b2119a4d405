// AsciiCase: ASCII case folding and comparison for names that hosts, form
// files and the registry spell in any case.  Only A-Z and a-z fold; every
// other byte compares as itself, whatever the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether two texts are equal but for ASCII case.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// The order of two texts compared byte by byte (as unsigned bytes) after
// ASCII folding: negative, zero or positive, as strcmp.
constexpr int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(FoldAscii(a[i]));
        int y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace base
