// The style properties through the dispatch interface: defaults after a
// reset, colors and their HTML forms, the refusal rules, absent texts and the
// modified mark.  The HTML form of a color is seen where the markup uses it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ZefaTestHost.h"

namespace {

// The HTML forms of the eight colors as StartBody and the styled text show them.
struct HtmlForms {
    std::string body;  // the body line, with TEXT, BGCOLOR, LINK, ALINK, VLINK
    std::string bold, italic, underlined;
};

// Reads the HTML forms back from the markup, since the properties return only the text as set. The
// switch is turned on for the markup to use the colors and is left off afterwards, whatever it was
// before. Setting it also marks the control modified, so a test that checks the mark must do so
// before calling this.
HtmlForms Shown(ZefaControl& control) {
    control.Set("UseWebStyleProperties", Bool(true));
    StdoutCapture out;
    control.Do("StartBody");
    std::string body = out.Take();
    HtmlForms forms;
    forms.body = body.substr(0, body.find('\n'));
    auto font = [&](const char* member) {
        StdoutCapture o;
        control.Do(member);
        std::string t = o.Take();  // "<FONT COLOR = XXXXXX>\n<B>"
        // The text before the color, "<FONT COLOR = ", is 14 characters long. With six digits the
        // '>' stands at 20, and 20 - 14 leaves just the digits.
        return t.substr(14, t.find('>') - 14);
    };
    forms.bold = font("StartBold");
    forms.italic = font("StartItalic");
    forms.underlined = font("StartUnderlined");
    control.Set("UseWebStyleProperties", Bool(false));
    return forms;
}

// The expected body line, in the order of the markup: text, background, link, active link, visited
// link. The two spaces after BODY are part of the output.
std::string Body(const char* text, const char* bg, const char* link, const char* alink, const char* vlink) {
    return std::string("<BODY  TEXT=\"") + text + "\" BGCOLOR=\"" + bg + "\" LINK=\"" + link + "\" ALINK=\"" +
           alink + "\" VLINK=\"" + vlink + "\">";
}

TEST(StyleProperties, ResetGivesTheDefaults) {
    ZefaControl control;
    EXPECT_TRUE(control.TakeModified());  // a reset marks the control modified
    for (const char* name :
         {"WebStandardTextColor", "WebItalicTextColor", "WebBoldTextColor", "WebUnderlinedTextColor"})
        EXPECT_EQ(control.GetText(name), "0x000000") << name;
    for (const char* name : {"WebStandardLinkColor", "WebActiveLinkColor", "WebVisitedLinkColor"})
        EXPECT_EQ(control.GetText(name), "0xcc0000") << name;
    EXPECT_EQ(control.GetText("WebBackgroundColor"), "0xffffff");
    for (const char* name : {"WebBackgroundSoundLoop", "WebBodyLeftMargin", "WebBodyRightMargin"})
        EXPECT_EQ(control.GetInt(name), -1) << name;
    EXPECT_FALSE(control.GetBool("UseWebStyleProperties"));
    for (const char* name :
         {"WebBackgroundImage", "WebBackgroundSound", "WebPageHeader", "WebPageFooter", "OutputFile"})
        EXPECT_EQ(control.GetText(name), "") << name;

    // Reading the defaults as text is not enough: the HTML forms must be set by the reset too, so
    // 0xcc0000 already shows as 0000CC.
    HtmlForms forms = Shown(control);
    EXPECT_EQ(forms.body, Body("000000", "FFFFFF", "0000CC", "0000CC", "0000CC"));
    EXPECT_EQ(forms.bold, "000000");
    EXPECT_EQ(forms.italic, "000000");
    EXPECT_EQ(forms.underlined, "000000");
}

// Each text is read as a hexadecimal number up to the first character that does not fit, and shown
// with its low byte first. So 0x1234567 gives 67, 45, 23 and its top byte is dropped; "ff zz"
// stops at the space and gives FF0000; "red" and "#ff0000" have no leading digit and give zero.
// -0x10 has the bits FFFFFFF0, hence F0FFFF.
TEST(StyleProperties, ColorTextsAndTheirHtmlForms) {
    struct Case {
        const char* text;
        const char* html;
    } cases[] = {
        {"0xcc0000", "0000CC"},
        {"0x000000", "000000"},
        {"0xffffff", "FFFFFF"},
        {"ff", "FF0000"},
        {"0x0000ff", "FF0000"},
        {"ff6699", "9966FF"},
        {"#ff0000", "000000"},
        {"red", "000000"},
        {"-1", "FFFFFF"},
        {"0x1234567", "674523"},
        {"  ff", "FF0000"},
        {"ff0000", "0000FF"},
        // Limited to the 32-bit signed range whatever the platform's long is.
        {"-FFFFFFFF", "000000"},
        {"7FFFFFFFF", "FFFFFF"},
        {"+0x10", "100000"},
        {"0x", "000000"},
        {"", "000000"},
        {"\t0XaBc", "BC0A00"},
        {"-0x10", "F0FFFF"},
        {"0xg1", "000000"},
        {"80000000", "FFFFFF"},
        {"-80000001", "000000"},
        {"\n\v\f\rff", "FF0000"},
        {"ff zz", "FF0000"},
    };
    ZefaControl control;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        control.Set("WebBoldTextColor", Text(c.text));
        // Two properties get the same text because their forms show in different places: bold in
        // the FONT tag, standard text in the body line.
        control.Set("WebStandardTextColor", Text(c.text));
        EXPECT_EQ(control.GetText("WebBoldTextColor"), c.text);  // the text as set, not its HTML form
        HtmlForms forms = Shown(control);
        EXPECT_EQ(forms.bold, c.html);
        // The first 20 characters are the 13 up to the opening quote, six digits and the closing
        // quote.
        EXPECT_EQ(forms.body.substr(0, 20), std::string("<BODY  TEXT=\"") + c.html + "\"");
    }
}

TEST(StyleProperties, EachColorHasItsOwnFields) {
    ZefaControl control;
    const char* names[] = {"WebStandardTextColor", "WebBackgroundColor",    "WebStandardLinkColor",
                           "WebActiveLinkColor",   "WebVisitedLinkColor",   "WebBoldTextColor",
                           "WebItalicTextColor",   "WebUnderlinedTextColor"};
    const char* values[] = {"0x000001", "0x000002", "0x000003", "0x000004",
                            "0x000005", "0x000006", "0x000007", "0x000008"};
    // All eight are written before the first is read, each with a different value, so two
    // properties sharing a field would show the later value in both.
    for (int i = 0; i < 8; ++i) control.Set(names[i], Text(values[i]));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(control.GetText(names[i]), values[i]);
    HtmlForms forms = Shown(control);
    EXPECT_EQ(forms.body, Body("010000", "020000", "030000", "040000", "050000"));
    EXPECT_EQ(forms.bold, "060000");
    EXPECT_EQ(forms.italic, "070000");
    EXPECT_EQ(forms.underlined, "080000");
}

TEST(StyleProperties, ColorOfTenBytesOrAbsentIsRefusedButMarksModified) {
    ZefaControl control;
    control.Set("WebBoldTextColor", Text("0x1234567"));  // 9 bytes: accepted
    EXPECT_EQ(control.GetText("WebBoldTextColor"), "0x1234567");
    control.TakeModified();
    // One byte too many and an absent value take the same path: the old text and form stay, yet
    // the mark is set.
    for (VARIANT refused : {Text("0x12345678"), Null()}) {
        control.Set("WebBoldTextColor", refused);
        // Checked before Shown, which sets the mark itself; the TakeModified at the end of the
        // round clears that again for the next value.
        EXPECT_TRUE(control.TakeModified());
        EXPECT_EQ(control.GetText("WebBoldTextColor"), "0x1234567");
        // Had the refused text been converted, this would be 785634.
        EXPECT_EQ(Shown(control).bold, "674523");  // the HTML form stays too
        control.TakeModified();
    }
}

TEST(StyleProperties, FileNamesOf200BytesOrAbsentAreRefused) {
    // 199 bytes is the longest name accepted. The letters differ so that a long name cut to fit
    // could not pass for the one kept.
    const std::string fits(199, 'a'), tooLong(200, 'b');
    for (const char* name : {"WebBackgroundImage", "WebBackgroundSound", "WebPageHeader", "WebPageFooter"}) {
        SCOPED_TRACE(name);
        // A new control for each name, so no value or mark carries over from the property before.
        ZefaControl control;
        control.Set(name, Text("first.gif"));
        control.Set(name, Text(fits));
        EXPECT_EQ(control.GetText(name), fits);
        control.TakeModified();
        control.Set(name, Text(tooLong));
        EXPECT_EQ(control.GetText(name), fits);
        EXPECT_TRUE(control.TakeModified());
        control.Set(name, Null());
        EXPECT_EQ(control.GetText(name), fits);
        EXPECT_TRUE(control.TakeModified());
        // An empty text is a value and clears the name, unlike the absent one just refused.
        control.Set(name, Text(""));
        EXPECT_EQ(control.GetText(name), "");
    }
}

TEST(StyleProperties, NumbersAndTheSwitchAreNeverRefused) {
    ZefaControl control;
    for (const char* name : {"WebBackgroundSoundLoop", "WebBodyLeftMargin", "WebBodyRightMargin"}) {
        for (int32_t value : {INT32_MIN, -7, 0, 3, INT32_MAX}) {
            // TakeModified returns the mark and clears it, so the check below sees only what this
            // one write did.
            control.TakeModified();
            control.Set(name, I4(value));
            EXPECT_EQ(control.GetInt(name), value) << name;
            EXPECT_TRUE(control.TakeModified()) << name;
        }
    }
    control.Set("UseWebStyleProperties", Bool(true));
    EXPECT_TRUE(control.GetBool("UseWebStyleProperties"));
    EXPECT_TRUE(control.TakeModified());
    control.Set("UseWebStyleProperties", I4(5));  // any nonzero number is true
    EXPECT_TRUE(control.GetBool("UseWebStyleProperties"));
    control.Set("UseWebStyleProperties", Bool(false));
    EXPECT_FALSE(control.GetBool("UseWebStyleProperties"));
}

TEST(StyleProperties, ReadingMarksNothing) {
    ZefaControl control;
    // Clears the mark left by the reset; without this the check after the reads would fail at
    // once.
    control.TakeModified();
    control.GetText("WebBoldTextColor");
    control.GetInt("WebBodyLeftMargin");
    control.GetText("ServerPort");
    control.Set("ServerPort", Text("81"));  // the CGI-variable properties ignore writes altogether
    EXPECT_FALSE(control.TakeModified());
    StdoutCapture out;
    control.Set("HTMLOut", Text(""));
    // An empty text still puts out its line end, and writing HTMLOut counts as a modification
    // though it stores no style.
    EXPECT_EQ(out.Take(), "\n");
    EXPECT_TRUE(control.TakeModified());
}

}  // namespace
