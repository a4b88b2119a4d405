// Names of result codes, for hosts that report refusals by name.
#include "platform/automation/HResult.h"

#include <cstdio>

// Scans the table in order and returns the first match. The name is a string literal, so the
// caller may keep the pointer and must not free it.
const char* HResultName(HRESULT hr) {
    struct Named {
        HRESULT code;
        const char* name;
    };
    // A code added to HResult.h needs a row here too, or FormatHResult prints it as a number.
    static constexpr Named kNames[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {STG_E_WRITEFAULT, "STG_E_WRITEFAULT"},
        {STG_E_MEDIUMFULL, "STG_E_MEDIUMFULL"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
        {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
        {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
        {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
        {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
        {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
        {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
        {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
        {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
    };
    for (const Named& n : kNames)
        if (n.code == hr) return n.name;
    return nullptr;
}

std::string FormatHResult(HRESULT hr) {
    // Null means the code has no row, as with 2, which then prints as 0x00000002.
    if (const char* name = HResultName(hr)) return name;
    // The text needs 2 + 8 characters and a NUL, 11 bytes in all.
    char buffer[16];
    // %X takes an unsigned value; the cast keeps the bit pattern, so -1 prints as 0xFFFFFFFF.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}
