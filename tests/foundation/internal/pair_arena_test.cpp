// Placement of pair items in their arena: form fields pack at an 8-byte
// grain, while an item type that needs 16-byte alignment still gets it, from
// a list's own arena and from a plain new, and every item stays reachable
// through the name index whatever its alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cgi/AFormList.h"
#include "foundation/APairList.h"

namespace {

// A pair item with a member that needs 16-byte alignment.
class WideItem : public APairItem {
public:
    alignas(16) unsigned char block[16] = {};
};

class WideList : public APairList {
protected:
    APairItem* NewItem(const char* name, std::size_t nameLength, const char* value,
                       std::size_t valueLength) override {
        return CreateItem<WideItem>(name, nameLength, value, valueLength);
    }
};

uintptr_t AddressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(APairArena, ItemsNeedingSixteenByteAlignmentGetIt) {
    WideList list;
    // Names of every length 1..40 so that blocks end at every grain offset.
    for (int i = 0; i < 2000; ++i) {
        std::string name = std::string(1 + i % 40, 'n') + std::to_string(i);
        ASSERT_NE(list.Add(name.c_str(), "v"), nullptr);
    }
    int seen = 0;
    for (APairItem* item = list.FirstPair(); item != nullptr; item = item->NextPair(), ++seen) {
        ASSERT_NE(dynamic_cast<WideItem*>(item), nullptr);
        EXPECT_EQ(AddressOf(item) % 16, 0u) << item->name();
    }
    EXPECT_EQ(seen, 2000);
    for (int i = 0; i < 2000; i += 37) {
        std::string name = std::string(1 + i % 40, 'n') + std::to_string(i);
        APairItem* found = list.FindItem(name.c_str());
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->name(), name.c_str());
    }

    auto* loose = new WideItem;
    EXPECT_EQ(AddressOf(loose) % 16, 0u);
    delete loose;
}

TEST(APairArena, FormFieldsPackAtEightBytesAndStayIndexed) {
    AFormList list;
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += "k" + std::string(i % 13, 'x') + std::to_string(i) + "=" + std::to_string(i) + "&";
    ASSERT_EQ(list.ReadString(body.c_str()), 3000);
    bool someOnlyEightAligned = false;
    for (APairItem* item = list.FirstPair(); item != nullptr; item = item->NextPair()) {
        ASSERT_EQ(AddressOf(item) % alignof(AFormItem), 0u);
        if (AddressOf(item) % 16 != 0) someOnlyEightAligned = true;
    }
    EXPECT_TRUE(someOnlyEightAligned);
    for (int i = 0; i < 3000; ++i) {
        std::string name = "k" + std::string(i % 13, 'x') + std::to_string(i);
        AFormItem* field = list.FindField(name.c_str());
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->value(), std::to_string(i));
    }
    // A field dropped as a repeat gives its room back without disturbing
    // the next one.
    ASSERT_EQ(list.ReadString("k0=0&k0=1&kfresh=2"), 2);
    EXPECT_STREQ(list.FindValue("kfresh"), "2");
}

TEST(APairArena, TextsLargerThanASlabAndTokensAtSlabEndsStayIntact) {
    APairList list;
    std::vector<std::string> values;
    for (int i = 0; i < 40; ++i) {
        // Mostly short values, now and then one of 70 KB or 16 KB, so that
        // objects and texts meet at the end of slabs and some need a block
        // of their own.
        std::size_t length = i % 9 == 4 ? 70000 : i % 5 == 2 ? 16383 : static_cast<std::size_t>(i);
        values.push_back(std::string(length, static_cast<char>('a' + i % 26)));
        ASSERT_NE(list.Add(("n" + std::to_string(i)).c_str(), values.back().c_str()), nullptr);
    }
    for (int i = 0; i < 40; ++i) {
        const char* value = list.FindValue(("n" + std::to_string(i)).c_str());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value, values[static_cast<std::size_t>(i)]) << i;
    }
    list.Truncate(10);
    ASSERT_NE(list.Add("after", "truncate"), nullptr);
    EXPECT_STREQ(list.FindValue("after"), "truncate");
    EXPECT_EQ(list.FindValue("n9"), values[9]);
}

}  // namespace
