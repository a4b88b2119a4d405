// APairItem: owned copies of name and value, null against empty texts, and
// the name=value write under the quote and encode marks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/APairItem.h"
#include "foundation/AStreamOutput.h"

namespace {

std::string Written(APairItem& item) {
    std::ostringstream text;
    AStreamOutput out(&text);
    item.WriteTo(&out);
    return text.str();
}

TEST(APairItem, KeepsPrivateCopiesOfItsTexts) {
    char name[] = "name";
    char value[] = "value";
    APairItem item;
    ASSERT_EQ(item.SetNameValue(name, value), 1);
    EXPECT_NE(item.name(), name);
    EXPECT_NE(item.value(), value);
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_STREQ(item.name(), "name");
    EXPECT_STREQ(item.value(), "value");
}

TEST(APairItem, SetNameValueTellsNullFromEmpty) {
    APairItem item;
    ASSERT_EQ(item.SetNameValue("n", nullptr), 1);
    EXPECT_STREQ(item.name(), "n");
    EXPECT_EQ(item.value(), nullptr);

    ASSERT_EQ(item.SetNameValue("", ""), 1);
    ASSERT_NE(item.name(), nullptr);
    ASSERT_NE(item.value(), nullptr);
    EXPECT_STREQ(item.name(), "");
    EXPECT_STREQ(item.value(), "");

    // A null name clears both texts.
    ASSERT_EQ(item.SetNameValue("n", "v"), 1);
    EXPECT_EQ(item.SetNameValue(nullptr, "w"), 0);
    EXPECT_EQ(item.name(), nullptr);
    EXPECT_EQ(item.value(), nullptr);
}

TEST(APairItem, SetValueReplacesOnlyWithAText) {
    APairItem item;
    ASSERT_EQ(item.SetNameValue("n", nullptr), 1);
    item.SetValue(nullptr);
    EXPECT_EQ(item.value(), nullptr);
    item.SetValue("");
    ASSERT_NE(item.value(), nullptr);
    EXPECT_STREQ(item.value(), "");
    item.SetValue("a longer value than before");
    EXPECT_STREQ(item.value(), "a longer value than before");
    item.SetValue(nullptr);
    EXPECT_STREQ(item.value(), "a longer value than before");
    EXPECT_STREQ(item.name(), "n");

    // Its own value given back to it.
    item.SetValue(item.value());
    EXPECT_STREQ(item.value(), "a longer value than before");
    item.SetNameValue(item.value(), item.name());
    EXPECT_STREQ(item.name(), "a longer value than before");
    EXPECT_STREQ(item.value(), "n");
}

TEST(APairItem, WriteToObeysTheMarks) {
    struct Case {
        const char* name;
        const char* value;
        uint32_t flags;
        const char* expected;
    };
    const uint32_t q = APairItem::kQuote, e = APairItem::kEncode;
    const Case cases[] = {
        {"a", "x y", 0, "a=x y"},
        {"a", "x y", q, "a=\"x y\""},
        {"a", "a b", e, "a=a%20b"},
        {"a", "a b", q | e, "a=\"a%20b\""},
        {"a", "", 0, "a="},
        {"a", "", q, "a=\"\""},
        {"a", nullptr, q | e, "a"},  // a pair without a value is its bare name
        {"", "v", 0, "=v"},
        {"n m", "\"<&>\"", q, "n m=\"\"<&>\"\""},  // nothing escaped, the name never encoded
        {"a", "\xE9=&+", e, "a=%E9%3D%26%2B"},
        {"a", "x y", q | e | 0xFFF0u, "a=\"x%20y\""},  // the other bits carry nothing
    };
    for (const Case& c : cases) {
        APairItem item;
        ASSERT_EQ(item.SetNameValue(c.name, c.value), 1);
        item.flags = c.flags;
        EXPECT_EQ(Written(item), c.expected) << c.name << " flags " << c.flags;
    }
}

TEST(APairItem, WritesNothingWithoutNameOrStream) {
    APairItem empty;
    EXPECT_EQ(Written(empty), "");
    empty.SetValue("orphan");  // a value but still no name
    EXPECT_EQ(Written(empty), "");

    APairItem item;
    item.SetNameValue("a", "1");
    item.WriteTo(nullptr);  // must simply not crash
}

}  // namespace
