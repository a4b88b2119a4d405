// BStr: host strings.  A BSTR points at NUL-terminated bytes preceded by
// their 32-bit length, so it can hold any byte and knows its length; a null
// BSTR is a string that is not there, distinct from an empty one.
//
// Texts are bytes here: the narrow text a handler sees is the same bytes.  A
// BSTR is freed with SysFreeString by whoever owns it (a text result belongs
// to the caller); allocation is plain malloc so that a module and its host may
// free each other's strings.
#pragma once

#include <cstdint>

using BSTR = char*;

// A copy of a NUL-terminated text; null gives null.  Null on exhausted memory.
BSTR SysAllocString(const char* text);
// A string of length bytes copied from text, or zero-filled when text is null.
BSTR SysAllocStringByteLen(const char* text, uint32_t length);
// Frees a string; null is allowed.
void SysFreeString(BSTR s);
// The stored length in bytes (0 for null).
uint32_t SysStringByteLen(BSTR s);
