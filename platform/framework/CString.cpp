// The byte string of handlers and exchanges.
#include "platform/framework/CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/AsciiCase.h"

char* CString::GetBuffer(int32_t minLength) {
    // Only ever grows the string, so existing text is kept. Until ReleaseBuffer is called,
    // GetLength includes the added NUL bytes.
    if (minLength > GetLength()) s_.resize(size_t(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int32_t length) {
    s_.resize(length > 0 ? size_t(length) : 0);
    return s_.data();
}

void CString::ReleaseBuffer(int32_t newLength) {
    // A negative length cuts at the first NUL; one beyond the current size is ignored.
    if (newLength < 0)
        s_.resize(std::strlen(s_.c_str()));
    else if (size_t(newLength) <= s_.size())
        s_.resize(size_t(newLength));
}

BSTR CString::AllocSysString() const {
    // Passing the byte count keeps embedded NULs.
    return SysAllocStringByteLen(s_.data(), static_cast<uint32_t>(s_.size()));
}

int CString::Compare(const char* other) const { return std::strcmp(s_.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
    const char* a = s_.c_str();
    const char* b = other ? other : "";
    for (;; ++a, ++b) {
        // Comparing as unsigned makes bytes from 0x80 up sort after ASCII.
        int x = static_cast<unsigned char>(base::FoldAscii(*a)),
            y = static_cast<unsigned char>(base::FoldAscii(*b));
        if (x != y || x == 0) return x - y;
    }
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        s_.clear();
    } else {
        s_.resize(size_t(length));
        // The extra byte is the terminator, which lands on the string's own.
        std::vsnprintf(s_.data(), size_t(length) + 1, format, args);
    }
    va_end(args);
}
