// Variant: the tagged value that carries automation arguments and results,
// and the conversions between its types.
//
// Conversions follow the usual automation rules: decimal text to numbers
// (blanks around allowed), a number out of the target's range gives
// DISP_E_OVERFLOW, text that is no number DISP_E_TYPEMISMATCH; "True"/"False"
// (any case) and numbers convert to BOOL; numbers become decimal text, BOOL
// the text "True" or "False".  VT_EMPTY converts to 0, false and the empty
// text; VT_NULL converts to nothing but itself and VT_EMPTY.
#pragma once

#include <cstdint>

#include "platform/automation/AutomationTypes.h"
#include "platform/automation/BStr.h"
#include "platform/automation/HResult.h"

struct VARIANT {
    VARTYPE vt;
    uint16_t reserved;
    union {
        int16_t iVal;
        int32_t lVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
};

// Makes v VT_EMPTY without looking at what it held.
void VariantInit(VARIANT* v);
// Frees what v owns (a BSTR) and makes it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Clears dst, then makes it a deep copy of src (a BSTR is duplicated).
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);
// Converts src to type vt into dst (dst may be src).  On failure dst is left
// unchanged and the error is returned.
HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, VARTYPE vt);

// Convenience constructors for hosts and tests.  The text ones allocate a BSTR
// (a null text gives a VT_BSTR holding null) that VariantClear frees.
VARIANT VariantFromI2(int16_t value);
VARIANT VariantFromI4(int32_t value);
VARIANT VariantFromBool(bool value);
VARIANT VariantFromText(const char* text);
VARIANT VariantFromTextLen(const char* text, uint32_t length);
VARIANT VariantNull();
