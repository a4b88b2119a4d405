// AConverto: hexadecimal digits both ways, URL encoding, bit reversal; and
// the converter family's shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/AConverto.h"

namespace {

std::string Encoded(const char* text, int32_t length = -1) {
    std::unique_ptr<char[]> result(AConverto::UrlEncode(text, length));
    return result != nullptr ? std::string(result.get()) : std::string("<none>");
}

TEST(AConverto, HexToByte) {
    struct Case {
        char high, low;
        unsigned char expected;
    };
    // '~' marks a pair that is not two hexadecimal digits. It is also 0x7E, the proper value of
    // '7' and 'E', so the result alone cannot tell the two apart. The last rows use characters
    // that are negative where char is signed.
    const Case cases[] = {
        {'4', '1', 0x41}, {'f', 'F', 0xFF}, {'0', '0', 0x00}, {'a', '9', 0xA9},   {'9', 'a', 0x9A},
        {'g', '1', '~'},  {'1', '\0', '~'}, {'\0', '1', '~'}, {'G', '0', '~'},    {' ', '1', '~'},
        {'1', '+', '~'},  {'=', '4', '~'},  {'x', 'x', '~'},  {'\xC1', '1', '~'}, {'1', '\xE6', '~'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AConverto::HexToByte(c.high, c.low), c.expected) << c.high << c.low;
    }
    // Every pair of digits, either case, gives its value.
    const char* digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
    for (const char* set : digits) {
        for (int h = 0; h < 16; ++h) {
            for (int l = 0; l < 16; ++l) ASSERT_EQ(AConverto::HexToByte(set[h], set[l]), h * 16 + l);
        }
    }
}

TEST(AConverto, ByteToHexGivesTwoUpperCaseDigitsAndANul) {
    for (int byte = 0; byte < 256; ++byte) {
        // The question marks are sentinels: the fourth must survive, since the two digits and the
        // NUL take only three bytes.
        char buffer[4] = {'?', '?', '?', '?'};
        char expected[4];
        std::snprintf(expected, sizeof expected, "%02X", byte);
        EXPECT_EQ(AConverto::ByteToHex(static_cast<unsigned char>(byte), buffer), buffer);
        EXPECT_STREQ(buffer, expected);
        EXPECT_EQ(buffer[3], '?');  // exactly three bytes written
    }
    char buffer[3];
    EXPECT_STREQ(AConverto::ByteToHex(0x0A, buffer), "0A");
    EXPECT_STREQ(AConverto::ByteToHex(0xFF, buffer), "FF");
}

TEST(AConverto, UrlEncodeKeepsOnlyAsciiLettersAndDigits) {
    struct Case {
        const char* text;
        int32_t length;
        const char* expected;
    };
    // A negative length, -7 as well as -1, means up to the NUL, while 0 or more is an exact count.
    // Bytes of a multi-byte character are escaped one by one.
    const Case cases[] = {
        {"a b&c=d", -1, "a%20b%26c%3Dd"},
        {"x-y_z.~", -1, "x%2Dy%5Fz%2E%7E"},
        {"", -1, ""},
        {"AZaz09", -1, "AZaz09"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a b", -7, "a%20b"},
        {"+%", -1, "%2B%25"},
        {"\x7F\x80\xFF\x01", -1, "%7F%80%FF%01"},
        {"\xC3\xA9t\xC3\xA9", -1, "%C3%A9t%C3%A9"},
        {"a\tb\nc\r", -1, "a%09b%0Ac%0D"},
    };
    for (const Case& c : cases) EXPECT_EQ(Encoded(c.text, c.length), c.expected) << c.text;
    // A null text gives null whatever the length, unlike an empty text, which gives an empty
    // string.
    EXPECT_EQ(AConverto::UrlEncode(nullptr), nullptr);
    EXPECT_EQ(AConverto::UrlEncode(nullptr, 5), nullptr);

    // A length that reaches past a NUL encodes the NUL too.
    const char withNul[] = {'a', '\0', 'b', '\0'};
    EXPECT_EQ(Encoded(withNul, 3), "a%00b");

    // Every byte but the letters and digits, locale or not, is escaped.
    for (int byte = 1; byte < 256; ++byte) {
        char text[2] = {static_cast<char>(byte), '\0'};
        bool keep =
            (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        char escaped[4];
        // The doubled percent sign prints one, so byte 0x20 gives "%20".
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        EXPECT_EQ(Encoded(text), keep ? std::string(text) : std::string(escaped)) << byte;
    }
}

TEST(AConverto, ReverseBits) {
    EXPECT_EQ(AConverto::ReverseBits(0x00), 0x00);
    EXPECT_EQ(AConverto::ReverseBits(0xA5), 0xA5);
    // 0x12 is 00010010, which read backwards is 01001000, or 0x48. 0xA5 reads the same both ways.
    EXPECT_EQ(AConverto::ReverseBits(0x12), 0x48);
    EXPECT_EQ(AConverto::ReverseBits(0x01), 0x80);
    EXPECT_EQ(AConverto::ReverseBits(0x0F), 0xF0);
    for (int byte = 0; byte < 256; ++byte) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Bit n moves to bit 7 - n, so bit 1 becomes 0x80 >> 1 = 0x40.
            if ((byte & (1 << bit)) != 0) reversed |= 0x80 >> bit;
        }
        ASSERT_EQ(AConverto::ReverseBits(static_cast<unsigned char>(byte)), reversed) << byte;
    }
}

TEST(AConverto, TheModuleConverterIsACryptoOverOneConverter) {
    AConverto& converter = theConverter;  // one AConverto part, reached without ambiguity
    EXPECT_EQ(converter.HexToByte('2', '0'), ' ');
    // Destroyed through either base.
    ABase* viaConverter = static_cast<AConverto*>(new ACrypto);
    delete viaConverter;
    ARandom* viaRandom = new ACrypto;
    delete viaRandom;
}

}  // namespace
