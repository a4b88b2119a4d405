// APairList and AElementPairList: insertion order, the first-of-name rule of
// Add, lookups from a start item, the list writer, and walks that end at the
// first node that is not a pair item.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cgi/AElementPairList.h"
#include "foundation/APairList.h"
#include "foundation/AStreamOutput.h"
#include "foundation/internal/APairIndex.h"
#include "tests/support/crafted_names.h"

namespace {

// The list as "name=value" entries ("name" alone without a value).
std::vector<std::string> Pairs(const APairList& list) {
    std::vector<std::string> all;
    for (APairItem* item = list.FirstPair(); item != nullptr; item = item->NextPair()) {
        all.push_back(std::string(item->name()) +
                      (item->value() != nullptr ? "=" + std::string(item->value()) : ""));
    }
    return all;
}

using Texts = std::vector<std::string>;

std::string WriteListOf(APairList& list, const char* separator, int32_t perLine, bool quote, bool encode) {
    std::ostringstream text;
    AStreamOutput out(&text);
    list.WriteList(&out, separator, perLine, quote, encode);
    return text.str();
}

std::string WriteToOf(ABaseElement& element) {
    std::ostringstream text;
    AStreamOutput out(&text);
    element.WriteTo(&out);
    return text.str();
}

// A list node that is not a pair item.
struct Foreign : ADataItem {};

TEST(APairList, AddComparesOnlyTheFirstItemOfAName) {
    APairList list;
    EXPECT_NE(list.Add("a", "1"), nullptr);
    EXPECT_EQ(list.Add("a", "1"), nullptr);  // already present
    EXPECT_EQ(Pairs(list), (Texts{"a=1"}));

    APairItem* second = list.Add("a", "2");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(list.FindValue("a"), "1");
    EXPECT_EQ(list.FindItem("a", list.FirstPair()->NextPair()), second);

    // Only the first a is compared, so a repeat of the second value is kept.
    EXPECT_NE(list.Add("a", "2"), nullptr);
    EXPECT_EQ(Pairs(list), (Texts{"a=1", "a=2", "a=2"}));

    // Names differ by case and by length.
    EXPECT_NE(list.Add("A", "1"), nullptr);
    EXPECT_NE(list.Add("aa", "1"), nullptr);
    EXPECT_NE(list.Add("", "1"), nullptr);
    EXPECT_EQ(list.Add("", "1"), nullptr);
    EXPECT_EQ(Pairs(list), (Texts{"a=1", "a=2", "a=2", "A=1", "aa=1", "=1"}));

    // Values are compared whole.
    APairList values;
    values.Add("p", "12");
    EXPECT_NE(values.Add("p", "1"), nullptr);
    EXPECT_NE(values.Add("p", "123"), nullptr);
    EXPECT_NE(values.Add("p", "13"), nullptr);
    EXPECT_EQ(values.Add("p", "12"), nullptr);
}

TEST(APairList, AddKeepsValuelessItemsAndRefusesNullNames) {
    APairList list;
    EXPECT_EQ(list.Add(nullptr, "v"), nullptr);
    EXPECT_EQ(list.first, nullptr);

    APairItem* bare = list.Add("a", nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(list.FindValue("a"), nullptr);
    EXPECT_EQ(list.FindItem("a"), bare);
    EXPECT_EQ(WriteToOf(*bare), "a");
    // A missing value never counts as a repeat, either way round.
    EXPECT_NE(list.Add("a", nullptr), nullptr);
    EXPECT_NE(list.Add("a", "1"), nullptr);
    EXPECT_NE(list.Add("a", "1"), nullptr);  // the first a has no value to equal
    // Empty is a value: it repeats itself.
    EXPECT_NE(list.Add("e", ""), nullptr);
    EXPECT_EQ(list.Add("e", ""), nullptr);
    EXPECT_EQ(Pairs(list), (Texts{"a", "a", "a=1", "a=1", "e="}));
}

TEST(APairList, AddWithReplaceChangesTheFirstItemOfTheName) {
    APairList list;
    APairItem* a = list.Add("a", "1", true);
    ASSERT_NE(a, nullptr);
    list.Add("b", "1");
    EXPECT_EQ(list.Add("a", "2", true), a);
    EXPECT_STREQ(a->value(), "2");
    EXPECT_EQ(list.Add("a", nullptr, true), a);  // a null value keeps the old one
    EXPECT_STREQ(a->value(), "2");
    EXPECT_EQ(list.Add("a", "2", true), nullptr);  // the same value: already present
    APairItem* c = list.Add("c", "3", true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Pairs(list), (Texts{"a=2", "b=1", "c=3"}));

    // Replace gives a valueless first item its first value.
    APairList bare;
    APairItem* x = bare.Add("x", nullptr);
    EXPECT_EQ(bare.Add("x", "1", true), x);
    EXPECT_EQ(Pairs(bare), (Texts{"x=1"}));
}

TEST(APairList, FindItemMatchesExactlyOrByPrefixOrSubstring) {
    APairList list;
    APairItem* name = list.Add("name", "1");
    APairItem* nameless = list.Add("nameless", "2");
    APairItem* other = list.Add("other", "3");
    struct Case {
        const char* key;
        bool prefix, substring;
        APairItem* found;
    };
    const Case cases[] = {
        {"name", false, false, name},        {"Name", false, false, nullptr}, {"na", false, false, nullptr},
        {"na", true, false, name},           {"am", true, false, nullptr},    {"am", false, true, name},
        {"less", false, true, nameless},     {"less", true, false, nullptr},  {"her", true, true, other},
        {"nameless", true, false, nameless}, {"", true, false, name},         {"x", true, true, nullptr},
        {"namex", true, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.FindItem(c.key, nullptr, c.prefix, c.substring), c.found)
            << c.key << " prefix " << c.prefix << " substring " << c.substring;
    }
    EXPECT_EQ(list.FindItem(nullptr), nullptr);
    EXPECT_EQ(list.FindValue(nullptr), nullptr);
    EXPECT_EQ(APairList().FindItem("name"), nullptr);
}

TEST(APairList, FindFromAStartItemIncludesIt) {
    APairList list;
    APairItem* x1 = list.Add("x", "1");
    APairItem* y = list.Add("y", "5");
    APairItem* x2 = list.Add("x", "2");
    EXPECT_EQ(list.FindItem("x", x1), x1);
    EXPECT_EQ(list.FindItem("x", y), x2);
    EXPECT_EQ(list.FindItem("x", x2), x2);
    EXPECT_EQ(list.FindItem("y", x2), nullptr);
    EXPECT_STREQ(list.FindValue("x", y), "2");
    EXPECT_STREQ(list.FindValue("na", x2, true), nullptr);
    EXPECT_STREQ(list.FindValue("", y, false, true), "5");
}

TEST(APairList, LookupsFollowRenamedItemsAndTruncation) {
    APairList list;
    list.Add("a", "1");
    APairItem* b = list.Add("b", "2");
    list.Add("a", "3");
    // Renaming the first b and the first a changes which item is first.
    ASSERT_EQ(b->SetNameValue("c", "2"), 1);
    EXPECT_EQ(list.FindItem("b"), nullptr);
    EXPECT_EQ(list.FindItem("c"), b);
    list.FirstPair()->SetNameValue("z", "1");
    EXPECT_STREQ(list.FindValue("a"), "3");
    EXPECT_EQ(list.Add("a", "3"), nullptr);  // now compared with the old second a
    EXPECT_NE(list.Add("b", "2"), nullptr);

    list.Truncate(1);
    EXPECT_EQ(Pairs(list), (Texts{"z=1"}));
    EXPECT_EQ(list.FindItem("c"), nullptr);
    EXPECT_NE(list.Add("c", "2"), nullptr);
    EXPECT_NE(list.Add("a", "3"), nullptr);
    EXPECT_EQ(list.Add("z", "1"), nullptr);
    EXPECT_EQ(Pairs(list), (Texts{"z=1", "c=2", "a=3"}));
    EXPECT_EQ(list.Last(), list.FindItem("a"));

    list.Truncate(0);
    EXPECT_EQ(list.FindItem("z"), nullptr);
    EXPECT_NE(list.Add("z", "1"), nullptr);
}

TEST(APairList, ItemsLinkedFromOutsideAreFound) {
    APairList list;
    auto* item = new APairItem;
    item->SetNameValue("a", "1");
    list.Append(item);  // linked as a plain node
    EXPECT_EQ(list.FindItem("a"), item);
    EXPECT_EQ(list.Add("a", "1"), nullptr);
    APairItem* b = list.Add("b", nullptr);
    auto* another = new APairItem;
    another->SetNameValue("b", "late");
    list.Append(another);
    EXPECT_EQ(list.FindItem("b"), b);
    EXPECT_EQ(list.Add("b", "x", true), b);
    EXPECT_EQ(Pairs(list), (Texts{"a=1", "b=x", "b=late"}));
}

// A pair item of a derived kind whose destructor must still run when its
// list goes.
class CountedItem : public APairItem {
public:
    explicit CountedItem(int* destroyed) : destroyed_(destroyed) {}
    ~CountedItem() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(APairList, DestroyingAListEndsEveryKindOfNode) {
    // Items of the list's own kind (inline texts, texts moved to the heap by a
    // rename, items made outside the list), derived items and foreign nodes,
    // interleaved: derived destructors run, and nothing leaks (the sanitizer
    // build checks the texts and the slabs).
    int destroyed = 0;
    {
        APairList list;
        for (int i = 0; i < 1200; ++i) {
            std::string name = "n" + std::to_string(i);
            APairItem* item = list.Add(name.c_str(), "v");
            if (i % 7 == 0) item->SetNameValue(("renamed" + name).c_str(), "a longer value on the heap");
            if (i % 500 == 0) list.Append(new CountedItem(&destroyed));
            if (i % 900 == 0) list.Append(new Foreign);
            if (i % 400 == 0) {
                auto* loose = new APairItem;
                loose->SetNameValue("loose", "1");
                list.Append(loose);
            }
        }
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(APairList, WalksEndAtTheFirstNodeOfAnotherType) {
    APairList list;
    list.Add("a", "1");
    list.Append(new Foreign);
    auto* hidden = new APairItem;
    hidden->SetNameValue("b", "2");
    list.Append(hidden);

    EXPECT_EQ(list.FindItem("b"), nullptr);
    EXPECT_EQ(list.FindItem("b", nullptr, true, true), nullptr);
    EXPECT_EQ(list.FindValue("b"), nullptr);
    EXPECT_EQ(list.FirstPair()->NextPair(), nullptr);
    EXPECT_EQ(WriteListOf(list, ",", INT32_MAX, false, false),
              "a=1");               // no separator before the foreign node
    EXPECT_EQ(list.At(2), hidden);  // the plain list still holds it
    EXPECT_EQ(list.Last(), hidden);
    // Add sees what the walk sees: no b, so a new one is appended after the end.
    EXPECT_NE(list.Add("b", "2"), nullptr);
    EXPECT_EQ(list.At(3)->next, nullptr);

    APairList foreignFirst;
    foreignFirst.Append(new Foreign);
    foreignFirst.Add("a", "1");
    EXPECT_EQ(foreignFirst.FirstPair(), nullptr);
    EXPECT_EQ(foreignFirst.FindItem("a"), nullptr);
    EXPECT_EQ(WriteToOf(foreignFirst), "");
}

TEST(APairList, WriteListPutsSeparatorsAndLineEndsBetweenItems) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* separator;
        int32_t perLine;
        bool quote, encode;
        const char* expected;
    };
    using P = std::vector<std::pair<const char*, const char*>>;
    const P three{{"a", "1"}, {"b", "x y"}, {"c", nullptr}};
    const Case cases[] = {
        {P{}, ",", INT32_MAX, true, true, ""},
        {P{{"a", "1"}}, ",", INT32_MAX, false, false, "a=1"},
        {three, ", ", INT32_MAX, false, false, "a=1, b=x y, c"},
        {three, ",", 2, false, false, "a=1,b=x y\nc"},
        {three, ",", 1, false, false, "a=1\nb=x y\nc\n"},
        {three, ",", 3, false, false, "a=1,b=x y,c\n"},
        {three, ",", 0, false, false, "a=1,b=x y,c"},
        {three, ",", -1, false, false, "a=1,b=x y,c"},
        {three, "&", INT32_MAX, false, true, "a=1&b=x%20y&c"},
        {three, " ", INT32_MAX, true, false, "a=\"1\" b=\"x y\" c"},
        {three, "", INT32_MAX, true, true, "a=\"1\"b=\"x%20y\"c"},
    };
    for (const Case& c : cases) {
        APairList list;
        for (auto [name, value] : c.pairs) list.Add(name, value);
        EXPECT_EQ(WriteListOf(list, c.separator, c.perLine, c.quote, c.encode), c.expected)
            << "perLine " << c.perLine << " separator '" << c.separator << "'";
    }
}

TEST(APairList, WriteListSetsTheMarksOfEveryItem) {
    APairList list;
    APairItem* a = list.Add("a", "x y");
    APairItem* b = list.Add("b", "1");
    WriteListOf(list, " ", INT32_MAX, false, true);
    EXPECT_EQ(a->flags, APairItem::kEncode);
    EXPECT_EQ(b->flags, APairItem::kEncode);
    WriteListOf(list, " ", INT32_MAX, true, false);
    EXPECT_EQ(a->flags, APairItem::kQuote);
    list.WriteList(nullptr, " ", 1, false, false);  // no stream: nothing, no crash
}

TEST(APairList, WriteToOfEachListKind) {
    APairList plain;
    AElementPairList element;
    for (APairList* list : {&plain, static_cast<APairList*>(&element)}) {
        list->Add("A", "1");
        list->Add("B", "2 3");
        list->Add("C", nullptr);
    }
    EXPECT_EQ(WriteToOf(plain), "A=1 B=2 3 C");
    EXPECT_EQ(WriteToOf(element), "A=\"1\" B=\"2 3\" C");

    AElementPairList two;
    two.Add("A", "1");
    two.Add("B", "2");
    EXPECT_EQ(WriteToOf(two), "A=\"1\" B=\"2\"");
    AElementPairList none;
    EXPECT_EQ(WriteToOf(none), "");
    none.WriteTo(nullptr);
}

TEST(APairList, ManyNamesKeepOrderAndFirstOfNameRule) {
    // Enough names to make any index grow several times.
    APairList list;
    for (int i = 0; i < 5000; ++i) ASSERT_NE(list.Add(std::to_string(i).c_str(), "v"), nullptr);
    for (int i = 0; i < 5000; i += 7) EXPECT_EQ(list.Add(std::to_string(i).c_str(), "v"), nullptr) << i;
    for (int i = 0; i < 5000; i += 7) EXPECT_NE(list.Add(std::to_string(i).c_str(), "w"), nullptr) << i;
    EXPECT_EQ(list.FindItem("4999"), list.At(4999));
    EXPECT_STREQ(list.FindValue("14"), "v");
    EXPECT_STREQ(list.FindValue("14", APairItem::From(list.At(1))), "v");
    EXPECT_STREQ(list.FindValue("14", APairItem::From(list.At(15))), "w");
    int count = 0;
    for (ADataItem* node = list.first; node != nullptr; node = node->next) ++count;
    EXPECT_EQ(count, 5000 + 715);
}

TEST(APairIndex, ItemsWithTextsOfTheirOwnAreFoundAfterTheTableGrows) {
    // A replaced value gives an item a text block of its own, which keeps no
    // hash for the index: the growths that follow (from the old slots, and
    // past 2^18 slots from the list) must hash its name again.
    for (int names : {3000, 250000}) {
        APairList list;
        for (int i = 0; i < names; ++i) {
            std::string name = "k" + std::to_string(i);
            ASSERT_NE(list.Add(name.c_str(), "a"), nullptr);
            if (i % 3 == 0) {
                ASSERT_NE(list.Add(name.c_str(), "b", true), nullptr);
            }
        }
        for (int i = 0; i < names; i += 7) {
            std::string name = "k" + std::to_string(i);
            EXPECT_STREQ(list.FindValue(name.c_str()), i % 3 == 0 ? "b" : "a") << names << " " << name;
        }
        EXPECT_EQ(list.Length(), names) << names;
    }
}

TEST(APairIndex, NamesCraftedAgainstAFixedHashSpreadOverTheTable) {
    // Under the fixed hash every one of these names had the same top 24 bits
    // (one run of probes for all of them); under the keyed hash their top
    // bits are spread as random ones are: 4096 names in 4096 buckets fill
    // about 2,589 of them.
    std::vector<std::string> names = crafted::CollidingNames(4096);
    std::set<uint64_t> fixedTops;
    std::set<uint64_t> tops;
    for (const std::string& name : names) {
        fixedTops.insert(crafted::FixedHash8(name.data()) >> 40);
        uint64_t hash = detail::APairIndex::Hash(name.data(), name.size());
        EXPECT_EQ(hash, detail::APairIndex::Hash(name.data(), name.size()));
        tops.insert(hash >> 52);
    }
    EXPECT_EQ(fixedTops.size(), 1u);
    EXPECT_GT(tops.size(), 2400u);

    // And the list finds each of them, first of its name.
    APairList list;
    for (const std::string& name : names) ASSERT_NE(list.Add(name.c_str(), "1"), nullptr);
    for (std::size_t i = 0; i < names.size(); i += 97)
        EXPECT_EQ(list.FindItem(names[i].c_str()), list.At(static_cast<int32_t>(i)));
    EXPECT_EQ(list.Add(names[5].c_str(), "1"), nullptr);
}

TEST(APairIndex, ATablePastAMillionSlotsIsRebuiltFromTheListInOrder) {
    // Past 2^20 slots the index is rebuilt from the list, not from its own
    // slots: the first item of every name must stay the one found, also for
    // names repeated across the rebuilds.
    APairList list;
    const int names = 900000;
    for (int i = 0; i < names; ++i) {
        std::string name = "n" + std::to_string(i);
        ASSERT_NE(list.Add(name.c_str(), "first"), nullptr);
        if (i % 1000 == 0) {
            ASSERT_NE(list.Add(("n" + std::to_string(i / 2)).c_str(), "again"), nullptr);
        }
    }
    for (int i = 0; i < names; i += 997) {
        const char* value = list.FindValue(("n" + std::to_string(i)).c_str());
        ASSERT_NE(value, nullptr) << i;
        EXPECT_STREQ(value, "first") << i;
    }
    EXPECT_EQ(list.FindValue("n900000"), nullptr);
    EXPECT_EQ(list.Add("n123", "first"), nullptr);  // the first of its name has that value
}

}  // namespace
