// The HTML members through the dispatch interface, byte for byte: every tag
// member, the document structure, paragraphs, generic tags, comments, and the
// styling of the body and of bold, italic and underlined text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ZefaTestHost.h"

namespace {

// What one call writes.
std::string Written(ZefaControl& control, const char* member, std::vector<VARIANT> args = {}) {
    // The capture lasts for this one call, so the result holds the bytes of a single member and
    // nothing from the calls around it.
    StdoutCapture out;
    control.Do(member, std::move(args));
    return out.Take();
}

// Checks that the wrapping member writes exactly what the start and end members write, with the
// text in between.
TEST(HtmlMembers, TagsWithStartEndAndDoMembers) {
    struct Tag {
        const char* name;
        const char* start;
        const char* end;
        const char* wrap;
    } tags[] = {
        {"AU", "StartAuthor", "EndAuthor", "DoAuthor"},
        {"CENTER", "StartCentered", "EndCentered", "DoCentered"},
        {"CITE", "StartCitation", "EndCitation", "DoCitation"},
        {"DFN", "StartDef", "EndDef", "DoDef"},
        {"DEL", "StartDeleted", "EndDeleted", "DoDeleted"},
        {"TT", "StartFixedFont", "EndFixedFont", "DoFixedFont"},
        {"INS", "StartInserted", "EndInserted", "DoInserted"},
        {"PERSON", "StartPerson", "EndPerson", "DoPerson"},
        {"S", "StartStrikeThrough", "EndStrikeThrough", "DoStrikeThrough"},
        {"SUB", "StartSub", "EndSub", "DoSub"},
        {"SUP", "StartSup", "EndSup", "DoSup"},
    };
    // Each round takes a new control, so the second differs from the first only in the switch.
    for (bool styled : {false, true}) {  // the switch changes none of these
        ZefaControl control;
        control.Set("UseWebStyleProperties", Bool(styled));
        for (const Tag& t : tags) {
            SCOPED_TRACE(t.name);
            std::string open = std::string("<") + t.name + ">", close = std::string("</") + t.name + ">";
            EXPECT_EQ(Written(control, t.start), open);
            EXPECT_EQ(Written(control, t.end), close);
            // The text goes out unescaped: its angle brackets and ampersand reach the page as
            // given, so callers can pass markup.
            EXPECT_EQ(Written(control, t.wrap, {Text("a <b> & c")}), open + "a <b> & c" + close);
            // A null text is written as the word (null), while an empty text leaves just the two
            // tags.
            EXPECT_EQ(Written(control, t.wrap, {Null()}), open + "(null)" + close);
            EXPECT_EQ(Written(control, t.wrap, {Text("")}), open + close);
        }
    }
}

TEST(HtmlMembers, SingleTagsCommentsAndStructure) {
    ZefaControl control;
    // These members take no arguments. Some tags end with a line feed and others do not, and the
    // comparison holds them to that.
    const std::pair<const char*, const char*> plain[] = {
        {"StartUL", "<UL>"},
        {"EndUL", "</UL>"},
        {"HRule", "<HR>"},
        {"DoBreak", "<BR>"},
        {"StartComment", "<!-- "},
        {"EndComment", " --!>"},
        {"StartHTML", "<HTML>\n"},
        {"EndHtml", "</HTML>\n"},
        {"StartHead", "<HEAD>\n"},
        {"EndHead", "</HEAD>\n"},
        {"StartTitle", "<TITLE>\n"},
        {"EndTitle", "</TITLE>\n"},
        {"StartScript", "<SCRIPT LANGUAGE=\"JavaScript\"><!-- Hide from older browsers\n"},
        {"EndScript", "//--></SCRIPT>\n"},
        {"EndParagraph", "</P>"},
    };
    for (const auto& [member, bytes] : plain) EXPECT_EQ(Written(control, member), bytes) << member;
    EXPECT_EQ(Written(control, "DoListItem", {Text("one")}), "<LI>one</LI>");
    EXPECT_EQ(Written(control, "DoComment", {Text("note")}), "<!-- note --!>");
    EXPECT_EQ(Written(control, "DoComment", {Null()}), "<!-- (null) --!>");
    // DoTitle puts no line feed after the opening tag, whereas StartTitle does.
    EXPECT_EQ(Written(control, "DoTitle", {Text("A page")}), "<TITLE>A page</TITLE>\n");
    EXPECT_EQ(Written(control, "DoTitle", {Null()}), "<TITLE>(null)</TITLE>\n");

    // Written would drop the return values, so one capture spans these calls and is compared at
    // the end. It has to be in place before the first call.
    StdoutCapture out;
    EXPECT_TRUE(control.CallBool("StartOL"));
    EXPECT_TRUE(control.CallBool("EndOL"));
    VARIANT result;
    // The variant starts as VT_EMPTY and must still be that after the call.
    VariantInit(&result);
    EXPECT_EQ(control.Call("StartUL", {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);  // StartUL and EndUL return nothing
    EXPECT_EQ(out.Take(), "<OL></OL><UL>");
}

TEST(HtmlMembers, ParagraphsChooseTheirAlignment) {
    ZefaControl control;
    // 0 is right, 1 is left and 2 is center. Any other number, negative ones included, falls back
    // to left, as 7, -1 and -32768 show.
    const std::pair<int16_t, const char*> aligns[] = {
        {0, "<P  ALIGN = RIGHT >"}, {1, "<P  ALIGN = LEFT >"},  {2, "<P  ALIGN = CENTER >"},
        {7, "<P  ALIGN = LEFT >"},  {-1, "<P  ALIGN = LEFT >"}, {-32768, "<P  ALIGN = LEFT >"},
    };
    for (const auto& [align, bytes] : aligns)
        EXPECT_EQ(Written(control, "StartParagraph", {I2(align)}), bytes);
    // An I4 argument within 16 bits is taken too; 65538 is not 2 but refused.
    EXPECT_EQ(Written(control, "StartParagraph", {I4(2)}), "<P  ALIGN = CENTER >");
    // 65538 is 65536 + 2, so cutting it to 16 bits would give 2 and center the paragraph. The call
    // fails with an overflow instead.
    EXPECT_EQ(control.Call("StartParagraph", {I4(65538)}), DISP_E_OVERFLOW);
    // DoParagraph adds a line feed between the text and the closing tag, which EndParagraph alone
    // does not write.
    EXPECT_EQ(Written(control, "DoParagraph", {I2(2), Text("Hi")}), "<P  ALIGN = CENTER >Hi\n</P>");
    EXPECT_EQ(Written(control, "DoParagraph", {I2(0), Null()}), "<P  ALIGN = RIGHT >(null)\n</P>");
}

TEST(HtmlMembers, GenericTagsWriteTheNameAsGiven) {
    ZefaControl control;
    EXPECT_EQ(Written(control, "DoTag", {Text("h2"), Text("Validation Results:")}),
              "<h2>Validation Results:</h2>");
    EXPECT_EQ(Written(control, "DoTag", {Text("b"), Text("")}), "<b></b>");
    // A null text suppresses the whole tag here, unlike the fixed tags, which write (null). A null
    // name on the next line drops the tags but keeps the text.
    EXPECT_EQ(Written(control, "DoTag", {Text("b"), Null()}), "");
    EXPECT_EQ(Written(control, "DoTag", {Null(), Text("x")}), "x");
    // The string goes between the brackets as a whole, so attributes can be part of it. EndTag
    // therefore needs the bare name.
    EXPECT_EQ(Written(control, "StartTag", {Text("Table border=1")}), "<Table border=1>");
    EXPECT_EQ(Written(control, "EndTag", {Text("Table")}), "</Table>");
    EXPECT_EQ(Written(control, "StartTag", {Null()}), "");
    EXPECT_EQ(Written(control, "EndTag", {Null()}), "");
}

TEST(HtmlStyling, BoldItalicUnderlinedWithoutTheSwitch) {
    ZefaControl control;
    // A color is set but the switch is off, so no font tag may appear.
    control.Set("WebBoldTextColor", Text("0x0000ff"));
    EXPECT_EQ(Written(control, "DoBold", {Text("x")}), "<B>x</B>");
    EXPECT_EQ(Written(control, "DoItalic", {Text("x")}), "<I>x</I>");
    EXPECT_EQ(Written(control, "DoUnderlined", {Text("x")}), "<U>x</U>");
    EXPECT_EQ(Written(control, "DoBI", {Text("x")}), "<B><I>x</I></B>");
    EXPECT_EQ(Written(control, "DoBU", {Text("x")}), "<B><U>x</U></B>");
    EXPECT_EQ(Written(control, "DoIU", {Text("x")}), "<I><U>x</U></I>");
    EXPECT_EQ(Written(control, "DoBIU", {Text("x")}), "<B><I><U>x</U></I></B>");
    // C++ leaves open which operand runs first. Each call has its own capture, so the joined text
    // is the same either way.
    EXPECT_EQ(Written(control, "StartBold") + Written(control, "EndBold"), "<B></B>");
}

TEST(HtmlStyling, EachLevelBringsItsFontTagWithTheSwitch) {
    ZefaControl control;
    control.Set("UseWebStyleProperties", Bool(true));
    // Three different colors show which level a font tag belongs to. Their bytes are written in
    // reverse: 0x0000ff becomes FF0000 and 0xcc0000 becomes 0000CC.
    control.Set("WebBoldTextColor", Text("0x0000ff"));
    control.Set("WebItalicTextColor", Text("0x000000"));
    control.Set("WebUnderlinedTextColor", Text("0xcc0000"));
    EXPECT_EQ(Written(control, "DoBold", {Text("x")}), "<FONT COLOR = FF0000>\n<B>x</B></FONT>");
    // Each font tag stands outside its own style tag and inside the previous level, and the
    // closing tags run back in the opposite order.
    EXPECT_EQ(Written(control, "DoBIU", {Text("x")}),
              "<FONT COLOR = FF0000>\n<B><FONT COLOR = 000000>\n<I><FONT COLOR = 0000CC>\n"
              "<U>x</U></FONT></I></FONT></B></FONT>");
    EXPECT_EQ(Written(control, "DoBU", {Null()}),
              "<FONT COLOR = FF0000>\n<B><FONT COLOR = 0000CC>\n<U>(null)</U></FONT></B></FONT>");
    EXPECT_EQ(Written(control, "DoIU", {Text("y")}),
              "<FONT COLOR = 000000>\n<I><FONT COLOR = 0000CC>\n<U>y</U></FONT></I></FONT>");
    EXPECT_EQ(Written(control, "DoBI", {Text("z")}),
              "<FONT COLOR = FF0000>\n<B><FONT COLOR = 000000>\n<I>z</I></FONT></B></FONT>");
    // The switch is read when each member runs: a font tag may stay open.
    std::string opened = Written(control, "StartItalic");
    // The start is stored first because the switch has to change between the two calls. With it
    // off, EndItalic writes no closing font tag.
    control.Set("UseWebStyleProperties", Bool(false));
    EXPECT_EQ(opened + Written(control, "EndItalic"), "<FONT COLOR = 000000>\n<I></I>");
}

// Each test gets a new control at its defaults and a directory named after the test for header and
// footer files.
class HtmlBody : public ::testing::Test {
protected:
    std::string dir = TestDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ZefaControl control;
};

TEST_F(HtmlBody, WorkedExampleWithTheDefaults) {
    control.Set("UseWebStyleProperties", Bool(true));
    // The default 0xcc0000 appears as 0000CC for all three link colors. With no sound named, the
    // two blanks around the empty name remain before the closing bracket.
    EXPECT_EQ(Written(control, "StartBody"),
              "<BODY  TEXT=\"000000\" BGCOLOR=\"FFFFFF\" LINK=\"0000CC\" ALINK=\"0000CC\" VLINK=\"0000CC\">\n"
              "<BGSOUND LOOP = -1 SRC =  >\n");
    EXPECT_EQ(Written(control, "EndBody"), "</BODY>\n");
    control.Set("UseWebStyleProperties", Bool(false));
    // Without the switch the attributes and the sound line both go, but the two blanks after BODY
    // are part of the output.
    EXPECT_EQ(Written(control, "StartBody"), "<BODY  >\n");
    EXPECT_EQ(Written(control, "EndBody"), "</BODY>\n");
}

TEST_F(HtmlBody, ImageReplacesBackgroundColorAndSoundLineAlwaysFollows) {
    control.Set("UseWebStyleProperties", Bool(true));
    control.Set("WebBackgroundImage", Text("back.gif"));
    control.Set("WebBackgroundSoundLoop", I4(3));
    // The 0x prefix is optional: "ff" gives the same FF0000 as "0x0000ff".
    control.Set("WebStandardTextColor", Text("ff"));
    EXPECT_EQ(
        Written(control, "StartBody"),
        "<BODY  TEXT=\"FF0000\" BACKGROUND=\"back.gif\" LINK=\"0000CC\" ALINK=\"0000CC\" VLINK=\"0000CC\">\n"
        "<BGSOUND LOOP = 3 SRC =  >\n");
    control.Set("WebBackgroundSound", Text("tune.mid"));
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    control.Set("WebBackgroundSoundLoop", I4(-2147483647 - 1));
    std::string body = Written(control, "StartBody");
    // The body tag ends at the first line feed, so what follows it is the sound line alone.
    EXPECT_EQ(body.substr(body.find('\n') + 1), "<BGSOUND LOOP = -2147483648 SRC = tune.mid >\n");
}

TEST_F(HtmlBody, HeaderAndFooterFilesAreCopiedUnchangedWhileStyled) {
    std::string header = dir + "/header.html", footer = dir + "/footer.html";
    const char headerText[] = "<H1>Top</H1>\r\nline two\n\0binary\xff";
    // The text holds a zero byte, so its length is taken from the array, less the terminator. A
    // string built from the pointer would stop at the zero.
    std::string headerBytes(headerText, sizeof headerText - 1);
    WriteFile(header, headerBytes);
    WriteFile(footer, "<P>bottom</P>\n");
    control.Set("WebPageHeader", Text(header));
    control.Set("WebPageFooter", Text(footer));

    std::string off = Written(control, "StartBody") + Written(control, "EndBody");
    EXPECT_EQ(off, "<BODY  >\n</BODY>\n");  // with the switch off neither file is read

    control.Set("UseWebStyleProperties", Bool(true));
    std::string body = Written(control, "StartBody");
    std::string sound = "<BGSOUND LOOP = -1 SRC =  >\n";
    ASSERT_NE(body.find(sound), std::string::npos);
    // The header comes straight after the sound line and up to the end of the output, with its
    // CRLF, zero byte and 0xff unchanged.
    EXPECT_EQ(body.substr(body.find(sound) + sound.size()), headerBytes);
    // The footer is copied before the closing body tag, so it is still inside the body.
    EXPECT_EQ(Written(control, "EndBody"), "<P>bottom</P>\n</BODY>\n");

    // Missing or unnamed files add nothing and the members go on.
    control.Set("WebPageHeader", Text(dir + "/missing.html"));
    control.Set("WebPageFooter", Text(""));
    body = Written(control, "StartBody");
    // The output has to end with the sound line, which shows that nothing was written in place of
    // the missing header.
    EXPECT_EQ(body.substr(body.size() - sound.size()), sound);
    EXPECT_EQ(Written(control, "EndBody"), "</BODY>\n");
}

}  // namespace
