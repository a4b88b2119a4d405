// ATokenDecoder: the decoding of one raw form token into a name and an
// optional value ("+" a space, "%XX" a byte, "~" for a bad escape, the
// first literal "=" the split).  Shared by AFormItem::Parse and the readers.
#pragma once

#include <cstddef>

class ATokenDecoder {
public:
    struct Result {
        const char* name;          // NUL-terminated, in the output buffer
        std::size_t nameLength;
        const char* value;         // null: the token had no "="
        std::size_t valueLength;
    };
    // Decodes the `length` bytes at raw into out, which must hold length + 1
    // bytes.  A decoded NUL byte ends the name or the value at that point.
    static Result Decode(const char* raw, std::size_t length, char* out);
};
