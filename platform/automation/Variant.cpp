// Variants and their conversions.
#include "platform/automation/Variant.h"

#include <cstdio>
#include <cstring>

#include "base/AsciiCase.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text between leading and trailing blanks.
void Trim(const char*& begin, const char*& end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
}

// A decimal integer with an optional sign, blanks around it allowed.  A
// number too large for 64 bits is reported as overflow, not as a mismatch.
HRESULT ParseDecimal(const char* text, uint32_t length, int64_t* out) {
    // A null text becomes an empty range and ends as a type mismatch below. The end comes from the
    // length, not from a terminator.
    const char* p = text ? text : "";
    const char* end = p + (text ? length : 0);
    Trim(p, end);
    bool negative = false;
    // One sign at most is taken: in "+-5" the minus reaches the digit check and is a mismatch.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // Nothing is left after blanks and sign, as with "", "  " or "-": that is no number, not zero.
    if (p == end) return DISP_E_TYPEMISMATCH;
    uint64_t value = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return DISP_E_TYPEMISMATCH;
        // Up to this limit, 1844674407370955160, value * 10 + 9 still fits in 64 bits. After an
        // overflow the loop goes on checking characters, so a long run of digits ending in "x" is
        // still a mismatch rather than an overflow.
        if (value > (UINT64_MAX - 9) / 10)
            overflow = true;
        else
            value = value * 10 + uint64_t(*p - '0');
    }
    // The limit applies to the magnitude before the sign, so the negation below cannot overflow.
    // The accepted range is therefore symmetric: "-9223372036854775808" is reported as overflow.
    if (overflow || value > uint64_t(INT64_MAX)) return DISP_E_OVERFLOW;
    *out = negative ? -int64_t(value) : int64_t(value);
    return S_OK;
}

// Only the text is folded, so word must be given in lower case; the lengths must agree, so "truex"
// does not match "true".
bool EqualsNoCase(const char* begin, const char* end, const char* word) {
    size_t n = std::strlen(word);
    if (size_t(end - begin) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (base::FoldAscii(begin[i]) != word[i]) return false;
    }
    return true;
}

// Tries the two words first and then a number, so "0" gives false and "-3" true. Text that is
// neither keeps ParseDecimal's mismatch and leaves *out alone.
HRESULT TextToBool(BSTR text, bool* out) {
    const char* begin = text ? text : "";
    const char* end = begin + SysStringByteLen(text);
    Trim(begin, end);
    if (EqualsNoCase(begin, end, "true")) return *out = true, S_OK;
    if (EqualsNoCase(begin, end, "false")) return *out = false, S_OK;
    int64_t n = 0;
    HRESULT hr = ParseDecimal(text, SysStringByteLen(text), &n);
    if (hr == DISP_E_OVERFLOW) return *out = true, S_OK;  // a huge number is still not zero
    if (FAILED(hr)) return hr;
    *out = n != 0;
    return S_OK;
}

// The source as a 64-bit integer, for the numeric targets.
HRESULT ToInteger(const VARIANT& src, int64_t* out) {
    switch (src.vt) {
        case VT_EMPTY: *out = 0; return S_OK;
        case VT_I2: *out = src.iVal; return S_OK;
        case VT_I4: *out = src.lVal; return S_OK;
        // True counts as -1 whatever nonzero value boolVal holds, so a BOOL converted to VT_I2 or
        // VT_I4 gives -1 or 0.
        case VT_BOOL: *out = src.boolVal ? -1 : 0; return S_OK;
        case VT_BSTR: return ParseDecimal(src.bstrVal, SysStringByteLen(src.bstrVal), out);
        // VT_NULL is a known type without a numeric value, hence a mismatch and not a bad type.
        case VT_NULL: return DISP_E_TYPEMISMATCH;
        default: return DISP_E_BADVARTYPE;
    }
}

BSTR DecimalText(int64_t n) {
    // The longest 64-bit number takes 20 characters with its sign, so the buffer has room for it
    // and the terminator.
    char buffer[24];
    int length = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
    return SysAllocStringByteLen(buffer, uint32_t(length));
}

// Converts into out, which the caller has initialised and owns on success.
HRESULT Convert(const VARIANT& src, VARTYPE vt, VARIANT* out) {
    // The source type is checked before the target: a conversion to VT_EMPTY never looks at the
    // source again and would otherwise accept an unsupported one.
    if (src.vt != VT_EMPTY && src.vt != VT_NULL && src.vt != VT_I2 && src.vt != VT_I4 && src.vt != VT_BOOL &&
        src.vt != VT_BSTR)
        return DISP_E_BADVARTYPE;
    switch (vt) {
        // The caller's VariantInit has already made out VT_EMPTY.
        case VT_EMPTY: return S_OK;
        case VT_NULL:
            if (src.vt != VT_NULL) return DISP_E_TYPEMISMATCH;
            out->vt = VT_NULL;
            return S_OK;
        case VT_I2:
        case VT_I4: {
            int64_t n = 0;
            HRESULT hr = ToInteger(src, &n);
            if (FAILED(hr)) return hr;
            if (vt == VT_I2) {
                // The range is checked on the 64-bit value before narrowing: 40000 is an overflow
                // for VT_I2, whose largest value is 32767, but converts to VT_I4.
                if (n < INT16_MIN || n > INT16_MAX) return DISP_E_OVERFLOW;
                out->vt = VT_I2;
                out->iVal = int16_t(n);
            } else {
                if (n < INT32_MIN || n > INT32_MAX) return DISP_E_OVERFLOW;
                out->vt = VT_I4;
                out->lVal = int32_t(n);
            }
            return S_OK;
        }
        case VT_BOOL: {
            bool b = false;
            // Text needs its own path because ToInteger would refuse "true". The other types go
            // through ToInteger, so VT_EMPTY gives false, 5 gives true and VT_NULL fails.
            if (src.vt == VT_BSTR) {
                HRESULT hr = TextToBool(src.bstrVal, &b);
                if (FAILED(hr)) return hr;
            } else {
                int64_t n = 0;
                HRESULT hr = ToInteger(src, &n);
                if (FAILED(hr)) return hr;
                b = n != 0;
            }
            out->vt = VT_BOOL;
            out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        case VT_BSTR: {
            BSTR text = nullptr;
            switch (src.vt) {
                // Allocates an empty text rather than leaving null, because a null text after the
                // switch is reported as out of memory.
                case VT_EMPTY: text = SysAllocStringByteLen("", 0); break;
                case VT_I2: text = DecimalText(src.iVal); break;
                case VT_I4: text = DecimalText(src.lVal); break;
                case VT_BOOL: text = SysAllocString(src.boolVal ? "True" : "False"); break;
                // The length is passed along, so the copy does not depend on where a zero byte
                // stands in the text.
                case VT_BSTR: text = SysAllocStringByteLen(src.bstrVal, SysStringByteLen(src.bstrVal)); break;
                default: return DISP_E_TYPEMISMATCH;  // VT_NULL
            }
            if (!text) return E_OUTOFMEMORY;
            out->vt = VT_BSTR;
            out->bstrVal = text;
            return S_OK;
        }
        default: return DISP_E_BADVARTYPE;
    }
}

}  // namespace

// For fresh storage, or a variant whose content has been handed on: a BSTR still owned here would
// be lost without being freed. VariantClear is the call for that case.
void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->reserved = 0;
    v->bstrVal = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_POINTER;
    if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
    // Resetting the type and pointer means a second VariantClear finds nothing to free.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
    if (!dst || !src) return E_POINTER;
    if (dst == src) return S_OK;
    // The duplicate is made before dst is cleared, so a failed allocation leaves dst as it was.
    VARIANT copy = *src;
    // A VT_BSTR holding null is copied as it stands; only a real text is duplicated, so null after
    // the allocation means failure.
    if (src->vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringByteLen(src->bstrVal, SysStringByteLen(src->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    }
    VariantClear(dst);
    *dst = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, VARTYPE vt) {
    if (!dst || !src) return E_POINTER;
    // The result is built in a temporary. When dst is src, its text must stay readable until
    // Convert is done; only then does VariantClear free it, and the temporary's BSTR passes to dst
    // without another copy.
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = Convert(*src, vt, &converted);
    if (FAILED(hr)) return hr;
    VariantClear(dst);
    *dst = converted;
    return S_OK;
}

VARIANT VariantFromI2(int16_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT VariantFromI4(int32_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT VariantFromBool(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT VariantFromText(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // A failed allocation is not reported separately: the result is then a VT_BSTR holding null,
    // the same as for a null text.
    v.bstrVal = SysAllocString(text);
    return v;
}

VARIANT VariantFromTextLen(const char* text, uint32_t length) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringByteLen(text, length);
    return v;
}

VARIANT VariantNull() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_NULL;
    return v;
}
