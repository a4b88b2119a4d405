// The property exchange through the framework's persistence interface: what
// a save stores and in which order, load round trips through a form file,
// values refused during a load, defaults for missing values, the modified mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/FormFile.h"
#include "platform/framework/StoredState.h"
#include "tests/support/ZefaTestHost.h"

namespace {

// Lists the value names by index from 0 to Count() - 1, so a test can compare the order of the
// stored values as well as their presence.
std::vector<std::string> Names(const StoredState& state) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < state.Count(); ++i) {
        StoredValue v;
        state.At(i, &v);
        names.push_back(v.name);
    }
    return names;
}

TEST(Exchange, SaveStoresEveryValueInExchangeOrder) {
    ZefaControl control;
    // Reads and clears the mark the new control starts with, so that the mark checked after Save
    // can only come from Save itself.
    control.TakeModified();
    StoredState state;
    ASSERT_EQ(control.persist->Save(state), S_OK);
    EXPECT_TRUE(control.TakeModified());  // saving marks the control modified too

    // The slice below takes the last 17 names, however many the framework puts ahead of them. The
    // 17 has to equal the length of the expected list, so a property added to the exchange changes
    // both.
    std::vector<std::string> names = Names(state);
    // The framework's own values come first; then the control's, in order.
    std::vector<std::string> own(names.begin() + static_cast<long>(names.size() - 17), names.end());
    EXPECT_EQ(own, (std::vector<std::string>{
                       "OutputFile", "WebStandardTextColor", "WebBoldTextColor", "WebItalicTextColor",
                       "WebUnderlinedTextColor", "WebStandardLinkColor", "WebActiveLinkColor",
                       "WebVisitedLinkColor", "WebBackgroundColor", "WebBackgroundImage",
                       "WebBackgroundSound", "WebPageHeader", "WebPageFooter", "WebBackgroundSoundLoop",
                       "WebBodyLeftMargin", "WebBodyRightMargin", "UseWebStyleProperties"}));
    StoredValue v;
    ASSERT_TRUE(state.Find("_Version", &v));
    EXPECT_EQ(v.integer, 0x00010000);
    // A color is stored as its property text, 0x prefix included, and not as a number; margins are
    // stored as integers and the switch as a boolean. This control was never changed, so the
    // values found here are the defaults.
    ASSERT_TRUE(state.Find("WebStandardLinkColor", &v));
    EXPECT_EQ(v.kind, StoredKind::Text);
    EXPECT_STREQ(v.text, "0xcc0000");
    ASSERT_TRUE(state.Find("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.kind, StoredKind::Integer);
    EXPECT_EQ(v.integer, -1);
    ASSERT_TRUE(state.Find("UseWebStyleProperties", &v));
    EXPECT_EQ(v.kind, StoredKind::Boolean);
    EXPECT_FALSE(v.boolean);
}

TEST(Exchange, RoundTripThroughAFormFile) {
    std::string dir = TestDirectory("RoundTripThroughAFormFile");
    std::string path = dir + "/Form1.frm";
    {
        // The control and the form file it writes live only in this block. By the time the file is
        // read back they are gone, and its text is the one thing that can carry the values across.
        ZefaControl control;
        control.Set("WebStandardTextColor", Text("3300ff"));
        // Quotes inside the text must be escaped on writing and restored on reading, because the
        // form file puts text values between quotes itself.
        control.Set("WebBackgroundImage", Text("back \"quoted\".gif"));
        control.Set("WebBodyLeftMargin", I4(-7));
        control.Set("WebBackgroundSoundLoop", I4(3));
        control.Set("UseWebStyleProperties", Bool(true));
        control.Set("OutputFile", Text(dir + "/out.html"));
        StoredState state;
        ASSERT_EQ(control.persist->Save(state), S_OK);
        FormFile file;
        file.AddForm("Form1")->AddChild("ZefaLib.Zefa", "Zefa1")->SetState(state);
        ASSERT_TRUE(file.WriteFile(path.c_str()));
    }
    FormFile file;
    ASSERT_TRUE(file.ReadFile(path.c_str()));
    StoredState state;
    file.FindFirstControl("ZefaLib.Zefa")->GetState(state);
    ZefaControl loaded(false);
    ASSERT_EQ(loaded.persist->Load(state), S_OK);
    EXPECT_TRUE(loaded.TakeModified());
    EXPECT_EQ(loaded.GetText("WebStandardTextColor"), "3300ff");
    EXPECT_EQ(loaded.GetText("WebBackgroundImage"), "back \"quoted\".gif");
    EXPECT_EQ(loaded.GetInt("WebBodyLeftMargin"), -7);
    EXPECT_EQ(loaded.GetInt("WebBackgroundSoundLoop"), 3);
    EXPECT_TRUE(loaded.GetBool("UseWebStyleProperties"));  // a load from stored state sets the switch
    EXPECT_EQ(loaded.GetText("OutputFile"), dir + "/out.html");
    // Never set on the first control: Save stores unchanged values too, so this default has
    // travelled through the file like the rest.
    EXPECT_EQ(loaded.GetText("WebBoldTextColor"), "0x000000");
    // The loaded color passed its put handler: its HTML form is there.
    StdoutCapture out;
    loaded.Do("StartBody");
    // The HTML form swaps the outer two bytes of the property's hex text: 33 00 ff becomes FF 00
    // 33. The 20 characters compared end just after the closing quote of TEXT.
    EXPECT_EQ(out.Take().substr(0, 20), "<BODY  TEXT=\"FF0033\"");
}

TEST(Exchange, MissingValuesTakeTheirDefaults) {
    FormFile file;
    // The form names a single property and has no _Version either. Load still answers S_OK, takes
    // 12 from the file and fills the other properties with their defaults.
    ASSERT_TRUE(
        file.Parse("Begin Form Form1\n"
                   "   Begin ZefaLib.Zefa Zefa1\n"
                   "      WebBodyRightMargin = 12\n"
                   "   End\n"
                   "End\n"));
    StoredState state;
    file.FindFirstControl("ZefaLib.Zefa")->GetState(state);
    ZefaControl control(false);
    ASSERT_EQ(control.persist->Load(state), S_OK);
    EXPECT_EQ(control.GetInt("WebBodyRightMargin"), 12);
    EXPECT_EQ(control.GetInt("WebBodyLeftMargin"), -1);
    EXPECT_EQ(control.GetText("WebVisitedLinkColor"), "0xcc0000");
    EXPECT_EQ(control.GetText("WebBackgroundColor"), "0xffffff");
    EXPECT_FALSE(control.GetBool("UseWebStyleProperties"));
}

TEST(Exchange, ValuesRefusedDuringALoadLeaveTheFieldAsItWas) {
    ZefaControl control;
    // Both fields get values that differ from their defaults first; otherwise a field left alone
    // could not be told from one set back to its default, which is what a missing value does.
    control.Set("WebBoldTextColor", Text("0x0000ff"));
    control.Set("WebPageHeader", Text("head.html"));
    StoredState state;
    // A color such as 0x0000ff takes 8 bytes, so this text is two too long, and the 200 characters
    // below are too many for a header name. Neither refusal fails the load or stops it: the italic
    // color is still taken.
    state.SetText("WebBoldTextColor", "0x12345678");  // 10 bytes
    state.SetText("WebPageHeader", std::string(200, 'h').c_str());
    state.SetText("WebItalicTextColor", "0x00ff00");
    ASSERT_EQ(control.persist->Load(state), S_OK);
    EXPECT_EQ(control.GetText("WebBoldTextColor"), "0x0000ff");
    EXPECT_EQ(control.GetText("WebPageHeader"), "head.html");
    EXPECT_EQ(control.GetText("WebItalicTextColor"), "0x00ff00");
    // Set after the load, since the state holds no value for the switch and a missing value loads
    // as the default, False. Without the switch DoBold would write no FONT tag.
    control.Set("UseWebStyleProperties", Bool(true));
    StdoutCapture out;
    control.Do("DoBold", {Text("x")});
    // The kept 0x0000ff gives FF0000, so the property text and the HTML form made from it still
    // agree after the refusal.
    EXPECT_EQ(out.Take(), "<FONT COLOR = FF0000>\n<B>x</B></FONT>");  // the HTML form stayed too
}

TEST(Exchange, ResetAfterChangesRestoresEveryDefault) {
    ZefaControl control;
    control.Set("WebBackgroundColor", Text("0x123456"));
    control.Set("WebBackgroundSound", Text("a.wav"));
    control.Set("UseWebStyleProperties", Bool(true));
    control.Set("WebBodyRightMargin", I4(9));
    // Clears the mark left by the four puts, so the True below is the work of InitNew. Each
    // property checked afterwards held a value other than its default.
    control.TakeModified();
    ASSERT_EQ(control.persist->InitNew(), S_OK);
    EXPECT_TRUE(control.TakeModified());
    EXPECT_EQ(control.GetText("WebBackgroundColor"), "0xffffff");
    EXPECT_EQ(control.GetText("WebBackgroundSound"), "");
    EXPECT_FALSE(control.GetBool("UseWebStyleProperties"));
    EXPECT_EQ(control.GetInt("WebBodyRightMargin"), -1);
}

}  // namespace
