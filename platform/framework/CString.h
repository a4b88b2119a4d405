// CString: a byte string for handlers and the property exchange.
//
// A CString always holds a text (constructing one from null gives the empty
// text); where absence matters, handlers take const char* instead.
// AllocSysString hands the bytes to a host as a new BSTR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/BStr.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : s_(text ? text : "") {}
    CString(const char* text, int32_t length)
        : s_(text ? std::string(text, length > 0 ? size_t(length) : 0) : std::string()) {}
    CString(std::string_view text) : s_(text) {}
    CString(std::string text) : s_(std::move(text)) {}

    CString& operator=(const char* text) {
        s_.assign(text ? text : "");
        return *this;
    }

    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }

    int32_t GetLength() const { return static_cast<int32_t>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }

    // Room for at least minLength bytes plus the terminator; ReleaseBuffer
    // then fixes the length (-1: up to the first NUL).
    char* GetBuffer(int32_t minLength);
    char* GetBufferSetLength(int32_t length);
    void ReleaseBuffer(int32_t newLength = -1);

    // A new host string with these bytes (the caller owns it); null only when
    // memory is exhausted.
    BSTR AllocSysString() const;

    CString& operator+=(const CString& other) {
        s_ += other.s_;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) s_ += text;
        return *this;
    }
    CString& operator+=(char c) {
        s_ += c;
        return *this;
    }

    int Compare(const char* other) const;
    // ASCII letters compared without regard to case.
    int CompareNoCase(const char* other) const;

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }

private:
    std::string s_;
};
