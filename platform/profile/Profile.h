// The platform's initialisation-file ("profile") functions, over files of
// sections and "key=value" lines (ProfileText.h has the format's rules,
// ProfileFile.h how files are read and safely replaced).
//
// A file name without a folder, or with a relative one, is resolved against
// the working directory; there is no system folder in which such names are
// looked up.
#pragma once

#include <cstdint>
#include <span>

// Copies the value of key in section into buffer (size bytes with the
// terminator), cut to fit; a missing key, section or file gives
// defaultValue (null: empty) without its trailing blanks.  A null key lists
// the section's key names, a null section the file's section names, each
// name followed by a NUL and the list by a second one.  A value or name
// ends at its first NUL byte, as a C text does.  Returns the number of bytes
// copied without the terminator (a cut list: size - 2).
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                  char* buffer, uint32_t size, const char* fileName);

// The value of key in section read as a signed decimal number (optional
// sign, digits up to the first other byte; none give 0), returned as an
// unsigned 32-bit number; a missing key gives defaultValue.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue,
                               const char* fileName);

// Sets key in section to value (replaced in place, or added at the end of
// the section, the section at the end of the file); a null value removes
// the key, a null key the whole section.  Nonzero on success; zero when the
// file cannot be written or a name or value cannot be kept in the format (a
// line break, an empty name, ']' in a section name, '=' in a key), and the
// file is then as it was.
int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* fileName);

// Several keys of one section in one replacement of the file: either all of
// them reach it or none.  A null value removes its key.
struct ProfileKeyValue {
    const char* key;
    const char* value;
};
bool WritePrivateProfileKeys(const char* section, std::span<const ProfileKeyValue> keys,
                             const char* fileName);
