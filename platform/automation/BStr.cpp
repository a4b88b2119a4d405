// Host strings: a 32-bit length, the bytes, a NUL, in one malloc block.
#include "platform/automation/BStr.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kPrefix = sizeof(uint32_t);
}

BSTR SysAllocStringByteLen(const char* text, uint32_t length) {
    // The block holds prefix, bytes and NUL, so "abc" takes 4 + 3 + 1 = 8 bytes and the caller's
    // pointer stands 4 bytes into it.
    auto* block = static_cast<char*>(std::malloc(kPrefix + size_t(length) + 1));
    if (!block) return nullptr;
    std::memcpy(block, &length, kPrefix);
    char* bytes = block + kPrefix;
    if (text)
        std::memcpy(bytes, text, length);
    else
        std::memset(bytes, 0, length);
    bytes[length] = '\0';
    return bytes;
}

BSTR SysAllocString(const char* text) {
    if (!text) return nullptr;
    return SysAllocStringByteLen(text, static_cast<uint32_t>(std::strlen(text)));
}

void SysFreeString(BSTR s) {
    // free needs the address malloc returned, kPrefix bytes before the string.
    if (s) std::free(s - kPrefix);
}

uint32_t SysStringByteLen(BSTR s) {
    if (!s) return 0;
    uint32_t length;
    // Reads the stored prefix, so bytes after an embedded NUL count too.
    std::memcpy(&length, s - kPrefix, kPrefix);
    return length;
}
