// InterfacePtr: exactly one release for every reference it holds, whichever
// way the holder is copied, moved, refilled or dropped.
#include <gtest/gtest.h>

#include <utility>

#include "platform/automation/IUnknown.h"
#include "platform/automation/InterfacePtr.h"

namespace {

struct Counted : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = this;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }
    uint32_t references = 1;  // the one a creator hands out
};

}  // namespace

TEST(InterfacePtr, ReleasesEveryReferenceItHolds) {
    Counted object;
    {
        InterfacePtr<Counted> held(&object);  // adopts the creator's reference
        InterfacePtr<Counted> copy = held;
        EXPECT_EQ(object.references, 2u);
        InterfacePtr<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object.references, 2u);
        moved = held;  // the same object again: one reference each
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(InterfacePtr, OutReleasesWhatWasHeldBeforeTheCallFillsIt) {
    Counted first, second;
    InterfacePtr<IUnknown> slot(&first);
    ASSERT_EQ(second.QueryInterface(IID_IUnknown, slot.Out()), S_OK);
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 2u);
    EXPECT_EQ(slot.get(), &second);
    slot.Reset();
    EXPECT_EQ(second.references, 1u);
    EXPECT_FALSE(slot);
}
