// AList: index walk, append, truncation and ownership.
#include <gtest/gtest.h>

#include "foundation/AList.h"

namespace {

// Shared by the tests here and raised by each Node destructor, so a test that checks it sets it to
// 0 first.
int destroyed = 0;

struct Node : ADataItem {
    ~Node() override { ++destroyed; }
};

TEST(AList, AtWalksFromFirstAndClampsLowIndexes) {
    AList list;
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    Node* nodes[3];
    for (auto*& n : nodes) list.Append(n = new Node);
    EXPECT_EQ(list.At(0), nodes[0]);
    // A negative index is taken as 0, while index 3 in a list of three gives null: only the low
    // end is clamped.
    EXPECT_EQ(list.At(-5), nodes[0]);
    EXPECT_EQ(list.At(2), nodes[2]);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.Last(), nodes[2]);
}

TEST(AList, TruncateKeepsTheHeadAndDestroysTheRest) {
    struct Case {
        int keep;
        int left;
    };
    // Each case starts with five nodes. Keeping 2 destroys 3, keeping 7 destroys none, and -1
    // empties the list just as 0 does.
    for (Case c : {Case{2, 2}, Case{7, 5}, Case{5, 5}, Case{0, 0}, Case{-1, 0}}) {
        destroyed = 0;
        AList list;
        for (int i = 0; i < 5; ++i) list.Append(new Node);
        list.Truncate(c.keep);
        EXPECT_EQ(destroyed, 5 - c.left) << c.keep;
        EXPECT_EQ(list.Length(), c.left);
        if (c.left == 0) {
            EXPECT_EQ(list.first, nullptr);
            EXPECT_EQ(list.Last(), nullptr);
        } else {
            EXPECT_EQ(list.Last(), list.At(c.left - 1));
            EXPECT_EQ(list.Last()->next, nullptr);
        }
        // The tail is still right for a later append.
        auto* extra = new Node;
        // If Truncate left the tail on a destroyed node, this append would link behind freed
        // memory.
        list.Append(extra);
        EXPECT_EQ(list.At(c.left), extra);
    }
}

TEST(AList, DestructorDestroysEveryNode) {
    destroyed = 0;
    {
        // The inner scope ends the list before the count is read.
        AList list;
        for (int i = 0; i < 4; ++i) list.Append(new Node);
    }
    EXPECT_EQ(destroyed, 4);
}

}  // namespace
