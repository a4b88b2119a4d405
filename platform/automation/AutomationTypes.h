// AutomationTypes: the small scalar types every automation interface speaks.
//
// BOOL is a 32-bit integer in which any nonzero value means true, as handlers
// and the property exchange see it; VARIANT_BOOL is the 16-bit form a variant
// carries (VARIANT_TRUE is all bits set).  VARTYPE tags what a variant holds,
// and VT_VOID marks "no result" in member descriptions (never in a variant).
#pragma once

#include <cstdint>

using BOOL = int32_t;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Dispatch identifier of a member, or of a parameter (its 0-based position).
using DISPID = int32_t;

using VARTYPE = uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VOID = 24;

// The type name a type library and the script host print ("BSTR", "I2", "I4",
// "BOOL", "VOID"); null for a tag without one.
const char* VarTypeName(VARTYPE vt);
