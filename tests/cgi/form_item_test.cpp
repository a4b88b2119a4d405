// AFormItem: decoding one token into a name and an optional value.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cgi/AFormItem.h"
#include "fields.h"

namespace {

Field Parsed(const std::string& token) {
    AFormItem item;
    EXPECT_TRUE(item.Parse(token.c_str())) << token;
    Field field{item.name() != nullptr ? item.name() : "<no name>", std::nullopt};
    if (item.value() != nullptr) field.value = item.value();
    return field;
}

TEST(AFormItem, ParseDecodesOneToken) {
    struct Case {
        std::string token;
        Field expected;
    };
    const Case cases[] = {
        {"a=1", F("a", "1")},
        {"name=John+Smith", F("name", "John Smith")},
        {"b", F("b")},
        {"b=", F("b", "")},
        {"=v", F("", "v")},
        {"=", F("", "")},
        {"", F("")},
        {"a=b=c", F("a", "b=c")},
        {"a%3Db=c", F("a=b", "c")},
        {"a%3db=c%3D", F("a=b", "c=")},
        {"%41%62%2b", F("Ab+")},
        {"%zz1", F("~1")},
        {"abc%", F("abc~")},
        {"a%4", F("a~")},
        {"%4=x", F("~x")},  // the escape swallows the "=": no split
        {"%+41", F("~1")},
        {"%=", F("~")},  // the token ends inside the escape
        {"a=%", F("a", "~")},
        {"a=x%4", F("a", "x~")},
        {"%%41", F("~1")},
        {"+a+=+b+", F(" a ", " b ")},
        {"%2B=%2b", F("+", "+")},
        {"%26=%26", F("&", "&")},
        {"%00abc=d", F("", "d")},        // a decoded NUL ends the name
        {"ab%00c=d%00e", F("ab", "d")},  // and the value
        {"a=%00", F("a", "")},
        {"%C3%A9=%E2%82%AC", F("\xC3\xA9", "\xE2\x82\xAC")},
        {"~%7E=%7e", F("~~", "~")},
        {"a b=c\td", F("a b", "c\td")},
        {"0123456789abcdef0123456789=ABCDEF%41+%42=0123456789abcdef",
         F("0123456789abcdef0123456789", "ABCDEFA B=0123456789abcdef")},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.token), c.expected) << c.token;
}

TEST(AFormItem, NullTokenAndCopyConstruction) {
    AFormItem item;
    EXPECT_FALSE(item.Parse(nullptr));
    EXPECT_EQ(item.name(), nullptr);

    ASSERT_TRUE(item.Parse("a=x+y"));
    AFormItem copy(&item);
    EXPECT_STREQ(copy.name(), "a");
    EXPECT_STREQ(copy.value(), "x y");
    EXPECT_NE(copy.name(), item.name());
    AFormItem bare(nullptr);
    EXPECT_EQ(bare.name(), nullptr);
    EXPECT_EQ(bare.value(), nullptr);
    EXPECT_EQ(bare.flags, APairItem::kQuote);

    // Parsing again replaces both texts, also a value by none.
    ASSERT_TRUE(item.Parse("b"));
    EXPECT_STREQ(item.name(), "b");
    EXPECT_EQ(item.value(), nullptr);
}

// The decoding rules one byte at a time, to check the decoder on tokens of
// every length and at every position of a special byte.
Field Reference(const std::string& token) {
    std::string out[2];
    int part = 0;
    bool ended[2] = {false, false};
    for (std::size_t i = 0; i < token.size();) {
        char c = token[i++];
        if (c == '%') {
            if (token.size() - i < 2) {
                if (!ended[part]) out[part] += '~';
                break;
            }
            auto hex = [](char d) {
                if (d >= '0' && d <= '9') return d - '0';
                if (d >= 'a' && d <= 'f') return d - 'a' + 10;
                if (d >= 'A' && d <= 'F') return d - 'A' + 10;
                return -1;
            };
            int h = hex(token[i]), l = hex(token[i + 1]);
            i += 2;
            c = h < 0 || l < 0 ? '~' : static_cast<char>(h * 16 + l);
            if (c == '\0') ended[part] = true;
        } else if (c == '+') {
            c = ' ';
        } else if (c == '=' && part == 0) {
            part = 1;
            continue;
        }
        if (!ended[part]) out[part] += c;
    }
    return part == 1 ? F(out[0], out[1]) : F(out[0]);
}

TEST(AFormItem, ParseAgreesWithTheRulesOnTokensOfEveryShape) {
    std::mt19937 random(20260);
    const char alphabet[] = "ab%41%0g+==~zZ";
    for (int round = 0; round < 4000; ++round) {
        std::size_t length = random() % 80;
        std::string token;
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly plain bytes, so that specials land at every offset.
            token += random() % 4 == 0 ? alphabet[random() % (sizeof alphabet - 1)]
                                       : static_cast<char>('c' + random() % 20);
        }
        ASSERT_EQ(Parsed(token), Reference(token)) << token;
    }
}

}  // namespace
