// The "did you mean" suggestion: edit distance over names and the choice of
// the closest one.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tools/zefa-host/NameSuggestion.h"

namespace {

TEST(NameDistance, CountsEditsWithoutRegardToCase) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t distance;
    };
    for (const Case& c : std::vector<Case>{
             {"DoTitle", "DoTitle", 0},
             {"dotitle", "DoTitle", 0},   // case is no edit: binding ignores it too
             {"DoTittle", "DoTitle", 1},  // an inserted letter
             {"DoTile", "DoTitle", 1},    // a dropped one
             {"DoTitla", "DoTitle", 1},   // a wrong one
             {"DoTilte", "DoTitle", 1},   // two neighbours swapped
             {"oDTitel", "DoTitle", 2},   // two swaps
             {"", "Init", 4},
             {"Init", "", 4},
             {"HRule", "DoTitle", 5},
         }) {
        EXPECT_EQ(NameDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(NameDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(ClosestName, SuggestsOnlyALikelyMisspelling) {
    const std::vector<std::string_view> names{"DoTitle", "DoTag", "Init", "InitXBM", "StartBody", "EndBody"};
    EXPECT_EQ(ClosestName("DoTittle", names), "DoTitle");
    EXPECT_EQ(ClosestName("initxmb", names), "InitXBM");
    EXPECT_EQ(ClosestName("Initt", names), "Init");
    EXPECT_EQ(ClosestName("StratBody", names), "StartBody");
    // A third of the name's length, at least one edit: far names get no note.
    EXPECT_EQ(ClosestName("Nit", names), "Init");
    EXPECT_EQ(ClosestName("Ni", names), "");
    EXPECT_EQ(ClosestName("NoSuchMember", names), "");
    EXPECT_EQ(ClosestName("DoTittl", names), "DoTitle");  // 7 letters: two edits allowed
    EXPECT_EQ(ClosestName("x", {}), "");
}

TEST(ClosestName, TheFirstOfEquallyCloseNamesWins) {
    EXPECT_EQ(ClosestName("DoTa", std::vector<std::string_view>{"DoTag", "DoTab"}), "DoTag");
    EXPECT_EQ(ClosestName("DoTa", std::vector<std::string_view>{"DoTab", "DoTag"}), "DoTab");
}

}  // namespace
