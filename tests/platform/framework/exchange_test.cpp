// The property exchanges: reset defaults, loading from and saving to a
// stored state, round trips through a form file, values refused on load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/FormFile.h"
#include "platform/framework/CResetPropExchange.h"
#include "platform/framework/CStoredStatePropExchange.h"
#include "tests/platform/framework/TestControl.h"

namespace {

// Returns the names in stored order and in their stored spelling, so a test can check position and
// letter case together.
std::vector<std::string> Names(const StoredState& state) {
    std::vector<std::string> names;
    StoredValue v;
    for (uint32_t i = 0; state.At(i, &v); ++i) names.push_back(v.name);
    return names;
}

struct ControlDeleter {
    // Controls are reference counted, so the owner gives up its reference instead of deleting the
    // object.
    void operator()(CTestCtrl* c) const { c->Release(); }
};
using Control = std::unique_ptr<CTestCtrl, ControlDeleter>;

Control NewControl() { return Control(new CTestCtrl); }

}  // namespace

TEST(PropExchange, ResetReportsLoadingAndGivesDefaults) {
    CResetPropExchange px;
    EXPECT_TRUE(px.IsLoading());
    CString text = "old";
    int32_t number = 5;
    int16_t small = 3;
    BOOL flag = TRUE;
    // A reset reports itself as loading, so each call overwrites the variable with the default
    // given in the call, whatever it held before.
    EXPECT_TRUE(PX_String(&px, "T", text, "default"));
    EXPECT_TRUE(PX_Long(&px, "N", number, -1));
    EXPECT_TRUE(PX_Short(&px, "S", small, int16_t(-2)));
    EXPECT_TRUE(PX_Bool(&px, "B", flag, FALSE));
    EXPECT_EQ(text, "default");
    EXPECT_EQ(number, -1);
    EXPECT_EQ(small, -2);
    EXPECT_EQ(flag, FALSE);
    // Without a default the variable stays.
    EXPECT_TRUE(PX_Long(&px, "N", number));
    EXPECT_EQ(number, -1);
    uint32_t version = 0;
    // There is no stored version to read, so the control's current one is taken, both into the
    // variable and as the exchange's own version.
    EXPECT_TRUE(px.ExchangeVersion(version, 0x00020000, true));
    EXPECT_EQ(version, 0x00020000u);
    EXPECT_EQ(px.GetVersion(), 0x00020000u);
}

TEST(PropExchange, SavingListsEveryValueInExchangeOrder) {
    Control c = NewControl();
    // Starts from the defaults, so the values set next are the only ones that differ from them.
    c->InitNew();
    c->SetColor("0xcc0000");
    c->SetMargin(12);
    c->SetEnabled(TRUE);
    c->SetNote("say \"hi\"");
    // The put handlers have marked the control modified. Clearing the mark here means that finding
    // it set after Save can only come from the exchange.
    c->ClearDirty();
    StoredState state;
    state.SetInteger("Left", 120);  // a host value the control does not exchange
    ASSERT_EQ(c->Save(state), S_OK);
    EXPECT_TRUE(c->IsModified()) << "an exchange marks the control modified, a save too";
    // Left was in the state before Save and stays first: saving adds to a state and does not empty
    // it. The rest follows the order of DoPropExchange.
    EXPECT_EQ(Names(state), (std::vector<std::string>{"Left", "_Version", "_ExtentX", "_ExtentY", "Color",
                                                      "Margin", "Enabled", "Note"}));
    StoredValue v;
    ASSERT_TRUE(state.Find("_version", &v));
    EXPECT_EQ(v.kind, StoredKind::Integer);
    EXPECT_EQ(v.integer, 0x00010000);
    ASSERT_TRUE(state.Find("Color", &v));
    EXPECT_EQ(v.kind, StoredKind::Text);
    EXPECT_STREQ(v.text, "0xcc0000");
    ASSERT_TRUE(state.Find("Enabled", &v));
    EXPECT_EQ(v.kind, StoredKind::Boolean);
    EXPECT_TRUE(v.boolean);
    ASSERT_TRUE(state.Find("Margin", &v));
    EXPECT_EQ(v.integer, 12);
}

TEST(PropExchange, LoadingTakesStoredValuesAndDefaultsForTheRest) {
    Control c = NewControl();
    StoredState state;
    state.SetText("color", "0x3300ff");  // names match without regard to case
    state.SetBoolean("Enabled", true);
    ASSERT_EQ(c->Load(state), S_OK);
    EXPECT_STREQ(c->color, "0x3300ff");
    EXPECT_EQ(c->enabled, TRUE);
    // A new control starts with margin 0, so -1 shows that the default was really applied to the
    // missing value.
    EXPECT_EQ(c->margin, -1);
    EXPECT_EQ(c->note, "");
    // The state holds no version, so the control's own version counts as the loaded one.
    EXPECT_EQ(c->GetLoadedVersion(), kTestCtrlVersion);
    EXPECT_TRUE(c->IsModified());
}

TEST(PropExchange, LoadingConvertsStoredKindsWhereAutomationWould) {
    StoredState state;
    // Spaces around a number are ignored, so " 42 " gives 42. In the other direction the integer
    // -7 is read as the text "-7".
    state.SetText("N", " 42 ");
    state.SetInteger("T", -7);
    state.SetText("B", "True");
    state.SetText("Bad", "many");
    CLoadPropExchange px(state);
    int32_t n = 0;
    CString t;
    BOOL b = FALSE;
    EXPECT_TRUE(PX_Long(&px, "N", n, 0));
    EXPECT_TRUE(PX_String(&px, "T", t, ""));
    EXPECT_TRUE(PX_Bool(&px, "B", b, FALSE));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(t, "-7");
    EXPECT_EQ(b, TRUE);
    // A value that does not convert is reported and takes the default.
    int32_t bad = 5;
    // The result is false, but the variable is still written: 5 becomes -1. A caller that ignores
    // the result therefore works with the default and not with a leftover.
    EXPECT_FALSE(PX_Long(&px, "Bad", bad, -1));
    EXPECT_EQ(bad, -1);
    int16_t small = 0;
    // 70000 does not fit in 16 bits. It must be refused, giving the default 9, and not cut down to
    // 4464, which is 70000 less 65536.
    state.SetInteger("Big", 70000);
    CLoadPropExchange px2(state);
    EXPECT_FALSE(PX_Short(&px2, "Big", small, int16_t(9)));
    EXPECT_EQ(small, 9);
}

// The exchange itself succeeds here, because the stored value is a proper text. The default is
// therefore not used, and the put handler's refusal leaves the earlier color. Load still returns
// S_OK and goes on to the margin.
TEST(PropExchange, AValueRefusedDuringALoadLeavesTheFieldAsItWas) {
    Control c = NewControl();
    c->InitNew();
    c->SetColor("0x00ff00");
    StoredState state;
    state.SetText("Color", "0x12345678");  // 10 bytes: refused by the put handler
    state.SetInteger("Margin", 3);
    ASSERT_EQ(c->Load(state), S_OK);
    EXPECT_STREQ(c->color, "0x00ff00");
    EXPECT_EQ(c->margin, 3);

    // A fresh control keeps its starting value.
    Control fresh = NewControl();
    ASSERT_EQ(fresh->Load(state), S_OK);
    // Not "0x000000": that default applies when the value is missing or does not convert, and here
    // it was present and refused later.
    EXPECT_STREQ(fresh->color, "");
}

TEST(PropExchange, VersionStepReportsAVersionItMayNotConvert) {
    StoredState state;
    state.SetInteger(kVersionPropName, 0x00020000);
    CLoadPropExchange px(state);
    uint32_t loaded = 0;
    // The stored version 2.0 is newer than the control's 1.0. With conversion allowed the step
    // succeeds and reports the stored version; with conversion not allowed the difference makes it
    // fail.
    EXPECT_TRUE(px.ExchangeVersion(loaded, 0x00010000, true));
    EXPECT_EQ(loaded, 0x00020000u);
    EXPECT_FALSE(px.ExchangeVersion(loaded, 0x00010000, false));
    StoredState none;
    CLoadPropExchange px2(none);
    // With no version stored there is nothing to convert, so the step succeeds even without
    // permission. The variable still holds 0x00020000 from before, so the next check shows that it
    // is overwritten.
    EXPECT_TRUE(px2.ExchangeVersion(loaded, 0x00010000, false));
    EXPECT_EQ(loaded, 0x00010000u);
}

TEST(PropExchange, RoundTripsThroughAFormFile) {
    const char* text =
        "Begin Form Form1\n"
        "   Caption = \"Form1\"\n"
        "   Begin Test.TestCtrl Test1\n"
        "      Color = \"0x3300ff\"\n"
        "      Left = 120\n"
        "   End\n"
        "End\n";
    FormFile form;
    ASSERT_TRUE(form.Parse(text));
    // The class name in the file is Test.TestCtrl; the search ignores case.
    FormBlock* block = form.FindFirstControl("test.testctrl");
    ASSERT_NE(block, nullptr);

    Control first = NewControl();
    StoredState loaded;
    block->GetState(loaded);
    ASSERT_EQ(first->Load(loaded), S_OK);
    EXPECT_STREQ(first->color, "0x3300ff");
    EXPECT_EQ(first->margin, -1);

    first->SetMargin(-20);
    first->SetNote("quote \" and 'tick'");
    first->SetEnabled(TRUE);
    StoredState saved;
    ASSERT_EQ(first->Save(saved), S_OK);
    // The saved state does not contain Left, since the control does not exchange it, yet Left must
    // survive in the file. SetState therefore merges: Color keeps its line, Left is untouched, and
    // the new values are added after them.
    block->SetState(saved);
    std::string written;
    ASSERT_TRUE(form.Write(&written));
    // The version 0x00010000 is written as 65536, and the quote inside the note is doubled so that
    // the parser can find the end of the value.
    EXPECT_EQ(written,
              "Begin Form Form1\n"
              "   Caption = \"Form1\"\n"
              "   Begin Test.TestCtrl Test1\n"
              "      Color = \"0x3300ff\"\n"
              "      Left = 120\n"
              "      _Version = 65536\n"
              "      _ExtentX = 100\n"
              "      _ExtentY = 50\n"
              "      Margin = -20\n"
              "      Enabled = True\n"
              "      Note = \"quote \"\" and 'tick'\"\n"
              "   End\n"
              "End\n");

    FormFile again;
    ASSERT_TRUE(again.Parse(written));
    StoredState reread;
    // Reading back has to undo the doubling: the second control must get the note with a single
    // quote character.
    again.FindFirstControl("Test.TestCtrl")->GetState(reread);
    Control second = NewControl();
    ASSERT_EQ(second->Load(reread), S_OK);
    EXPECT_STREQ(second->color, "0x3300ff");
    EXPECT_EQ(second->margin, -20);
    EXPECT_EQ(second->enabled, TRUE);
    EXPECT_EQ(second->note, "quote \" and 'tick'");
}

TEST(StoredStateTest, SettingANamePresentReplacesItInPlace) {
    StoredState s;
    s.SetText("A", "1");
    s.SetInteger("B", 2);
    // "a" matches "A", so the entry keeps its place but takes the new spelling, kind and value.
    // The names become a, B and not A, B, a.
    s.SetBoolean("a", true);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "B"}));
    StoredValue v;
    ASSERT_TRUE(s.At(0, &v));
    EXPECT_EQ(v.kind, StoredKind::Boolean);
    s.SetText("C", nullptr);
    ASSERT_TRUE(s.Find("c", &v));
    EXPECT_STREQ(v.text, "") << "a stored text is never absent";
    // With the length given, the null byte in the middle is part of the text: x, null and y make 3
    // bytes. Without it the text would end after x.
    s.SetText("D", "x\0y", 3);
    ASSERT_TRUE(s.Find("D", &v));
    EXPECT_EQ(v.textLength, 3u);
    EXPECT_TRUE(s.Remove("b"));
    // The second removal finds nothing and returns false; the order of the remaining values does
    // not change.
    EXPECT_FALSE(s.Remove("b"));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "C", "D"}));
    s.Clear();
    EXPECT_EQ(s.Count(), 0u);
}
