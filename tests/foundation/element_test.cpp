// The element model: the small interfaces are shared bases, so a class that
// reaches one along several paths holds one copy of it; a list destroys the
// whole object behind each node it owns.
#include <gtest/gtest.h>

#include <sstream>

#include "cgi/ACGI.h"
#include "cgi/AElementPairList.h"
#include "foundation/AConverto.h"
#include "foundation/AList.h"
#include "foundation/APairItem.h"
#include "foundation/APairList.h"
#include "foundation/AStreamOutput.h"

namespace {

// A conversion to Base compiles only when Derived holds exactly one Base.
template <class Derived, class Base>
constexpr bool kOneCopy = requires(Derived* d) {
    static_cast<Base*>(d);
};

// Classes that reach each interface again along a second path.
struct PairAndLink : APairItem, virtual ADataItem, virtual ABaseElement {
    void WriteTo(AStreamOutput*) override {}
};
struct ListAndRow : APairList, virtual AList, virtual ABaseElement {};
struct EngineAndList : ACGI, virtual AFormList, virtual AHTML {};
struct ConverterTwice : ACrypto, virtual AConverto, virtual ARandom {};

static_assert(kOneCopy<PairAndLink, ADataItem> && kOneCopy<PairAndLink, ABaseElement>);
static_assert(kOneCopy<ListAndRow, AList> && kOneCopy<ListAndRow, ABaseElement>);
static_assert(kOneCopy<EngineAndList, AFormList> && kOneCopy<EngineAndList, AHTML> &&
              kOneCopy<EngineAndList, AStreamOutput> && kOneCopy<EngineAndList, AList>);
static_assert(kOneCopy<ConverterTwice, AConverto> && kOneCopy<ConverterTwice, ARandom>);
static_assert(std::is_polymorphic_v<ABase> && std::has_virtual_destructor_v<ABase>);
static_assert(std::is_abstract_v<ABaseElement>);

TEST(ElementModel, SharedBasesAreOneObject) {
    EngineAndList engine;
    // Both paths to the field list and to the writer land on the same object.
    AFormList* viaEngine = static_cast<ACGI*>(&engine);
    AHTML* writerViaEngine = static_cast<ACGI*>(&engine);
    EXPECT_EQ(viaEngine, static_cast<AFormList*>(&engine));
    EXPECT_EQ(writerViaEngine, static_cast<AHTML*>(&engine));
    EXPECT_EQ(engine.ReadString("a=1&b"), 2);
    EXPECT_STREQ(static_cast<AFormList&>(engine).FindValue("a"), "1");

    std::ostringstream text;
    AStreamOutput out(&text);
    engine.WriteTo(&out);  // the engine writes its fields as a query string
    EXPECT_EQ(text.str(), "a=1&b");
}

int destroyedParts = 0;

// A node whose list link is neither its first base nor at offset 0.
struct Payload {
    char bytes[40] = {};
    virtual ~Payload() = default;
};
struct WideNode : Payload, virtual ABaseElement, virtual ADataItem {
    ~WideNode() override { ++destroyedParts; }
    void WriteTo(AStreamOutput*) override {}
};
struct DerivedPair : APairItem {
    ~DerivedPair() override { ++destroyedParts; }
};

TEST(ElementModel, ListDestroysTheWholeObjectBehindEachNode) {
    destroyedParts = 0;
    {
        AList list;
        list.Append(new WideNode);
        auto* pair = new DerivedPair;
        ASSERT_EQ(pair->SetNameValue("n", "v"), 1);
        list.Append(pair);
        list.Append(new WideNode);
        list.Truncate(2);
        EXPECT_EQ(destroyedParts, 1);
    }
    EXPECT_EQ(destroyedParts, 3);

    destroyedParts = 0;
    {
        APairList pairs;
        pairs.Append(new DerivedPair);
        pairs.Append(new WideNode);
    }
    EXPECT_EQ(destroyedParts, 2);
}

TEST(ElementModel, NewPairItemStartsEmptyQuotedAndUnlinked) {
    APairItem item;
    EXPECT_EQ(item.name(), nullptr);
    EXPECT_EQ(item.value(), nullptr);
    EXPECT_EQ(item.flags, APairItem::kQuote);
    EXPECT_EQ(item.next, nullptr);
    EXPECT_EQ(APairItem::kQuote, 1u);
    EXPECT_EQ(APairItem::kEncode, 2u);
}

}  // namespace
