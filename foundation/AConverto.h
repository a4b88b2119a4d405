// AConverto, ARandom, ACrypto: the engine's converter (hexadecimal digits,
// URL encoding, bit reversal) and the two members of its class family that
// hold no operations in this system.
#pragma once

#include <cstdint>

#include "foundation/ABase.h"

class AConverto : public ABase {
public:
    ~AConverto() override = default;

    // Two hexadecimal digits (either case) to their byte; '~' when either
    // character is not a hexadecimal digit.
    static unsigned char HexToByte(char high, char low);
    // Two upper-case digits and a NUL into buffer (at least 3 bytes).
    static char* ByteToHex(unsigned char byte, char* buffer);
    // A new text (release with delete[]) in which every byte but an ASCII
    // letter or digit is written %XX; `length` bytes of text (-1: all of it).
    // Null for an absent text or when no storage can be had.
    static char* UrlEncode(const char* text, int32_t length = -1);
    // The byte with its bit order reversed.
    static unsigned char ReverseBits(unsigned char byte);
};

class ARandom : public ABase {
public:
    ~ARandom() override = default;
};

class ACrypto : public virtual AConverto, public virtual ARandom {
public:
    ~ACrypto() override = default;
};

// The module-wide converter objects, constructed at load of the module.
extern ACrypto theConverter;
