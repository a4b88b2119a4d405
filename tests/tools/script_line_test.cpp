// Tests of the zefa-host script syntax: lines, literals and their written form.
#include <gtest/gtest.h>

#include "tools/zefa-host/ScriptLine.h"

namespace {

// Checks how ParseScriptLine turns one line of script text into a ScriptLine, and how
// FormatScriptValue writes a value back as a literal. Tests of valid lines go through Parse, which
// reports a refusal with the parser's message and then hands back a default line so that the test
// can go on. Tests of refused lines call ParseScriptLine themselves and expect no value.
// IsDesignTimeLine is checked separately, because it must also recognise design-time lines that do
// not parse.
ScriptLine Parse(const std::string& text) {
    std::string error;
    auto line = ParseScriptLine(text, error);
    EXPECT_TRUE(line.has_value()) << text << ": " << error;
    return line.value_or(ScriptLine{});
}

TEST(ScriptLine, BlankAndCommentLinesDoNothing) {
    for (const char* text : {"", "   \t ", "' a comment", "# another", "   ' indented comment"}) {
        EXPECT_EQ(Parse(text).kind, ScriptLine::Kind::Nothing) << text;
    }
}

TEST(ScriptLine, BareMemberIsAnInvocationWithoutArguments) {
    ScriptLine line = Parse("  Init  ");
    EXPECT_EQ(line.kind, ScriptLine::Kind::Invoke);
    EXPECT_EQ(line.member, "Init");
    EXPECT_TRUE(line.args.empty());
}

TEST(ScriptLine, PositionalAndNamedArguments) {
    ScriptLine line = Parse("DoParagraph 2, \"Hi\"");
    ASSERT_EQ(line.args.size(), 2u);
    EXPECT_EQ(line.args[0].value.kind, ScriptValue::Kind::Integer);
    EXPECT_EQ(line.args[0].value.number, 2);
    EXPECT_EQ(line.args[1].value.text, "Hi");

    // Blanks around := are optional, and the name keeps its case as written.
    line = Parse("DoTag ATag:=\"h2\", htmlText := Null");
    ASSERT_EQ(line.args.size(), 2u);
    EXPECT_EQ(line.args[0].name, "ATag");
    EXPECT_EQ(line.args[0].value.text, "h2");
    EXPECT_EQ(line.args[1].name, "htmlText");
    EXPECT_EQ(line.args[1].value.kind, ScriptValue::Kind::Null);

    // A positional argument has an empty name, and positional ones may come before named ones; the
    // reverse order is among the refused lines below.
    line = Parse("SetCanvasSize 8, height:=8");
    EXPECT_EQ(line.args[0].name, "");
    EXPECT_EQ(line.args[1].name, "height");
}

TEST(ScriptLine, PropertyPut) {
    ScriptLine line = Parse("UseWebStyleProperties = True");
    EXPECT_EQ(line.kind, ScriptLine::Kind::Put);
    EXPECT_EQ(line.member, "UseWebStyleProperties");
    ASSERT_EQ(line.args.size(), 1u);
    EXPECT_TRUE(line.args[0].value.flag);

    // Null without quotes is a kind of its own, while the empty literal further down is a text of
    // length 0; the two must not be confused.
    line = Parse("OutputFile=Null");
    EXPECT_EQ(line.kind, ScriptLine::Kind::Put);
    EXPECT_EQ(line.args[0].value.kind, ScriptValue::Kind::Null);

    line = Parse("OutputFile = \"\"");
    EXPECT_EQ(line.args[0].value.kind, ScriptValue::Kind::Text);
    EXPECT_EQ(line.args[0].value.text, "");
}

TEST(ScriptLine, TextEscapesGiveAnyByte) {
    ScriptLine line = Parse(R"(HTMLOut = "a\\b\"c\nd\re\tf\x00g\xff\x7F")");
    // The length of 15 is given because the text holds a NUL byte, at which a plain literal would
    // be cut off after the f.
    EXPECT_EQ(line.args[0].value.text, std::string("a\\b\"c\nd\re\tf\0g\xff\x7f", 15));
}

TEST(ScriptLine, IntegersCoverThe32BitRange) {
    // The lowest value has no positive counterpart in 32 bits, so the sign has to be taken into
    // account before the range is judged.
    EXPECT_EQ(Parse("WebBodyLeftMargin = -2147483648").args[0].value.number, INT32_MIN);
    EXPECT_EQ(Parse("WebBodyLeftMargin = 2147483647").args[0].value.number, INT32_MAX);
    EXPECT_EQ(Parse("WebBodyLeftMargin = -0").args[0].value.number, 0);
}

TEST(ScriptLine, Directives) {
    EXPECT_EQ(Parse(".modified").kind, ScriptLine::Kind::Modified);
    // Blanks before and after the path are dropped, but the one inside it stays, so a path needs
    // no quotes.
    ScriptLine line = Parse(".save  /tmp/a form.frm  ");
    EXPECT_EQ(line.kind, ScriptLine::Kind::Save);
    EXPECT_EQ(line.path, "/tmp/a form.frm");
}

TEST(ScriptLine, MalformedLinesAreRefused) {
    // Each line breaks a rule of the syntax: a missing comma in "1 2", an unknown escape \q, \x
    // with one digit instead of two, a positional argument after a named one. 2147483648 and
    // -2147483649 are the first numbers outside the range on either side.
    for (const char* text :
         {"\"text\"", "Init(", "Member \"open", "Member \"bad\\q\"", "Member \"\\x4\"", "Member 1 2",
          "Member 2147483648", "Member -2147483649", "Member = ", "Member = 1, 2", "Member maybe",
          "Member a:=1, 2", ".unknown", ".save", ".modified now", "Member 12ab", "Member -"}) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(text, error).has_value()) << text;
        // A refusal has to say why, so the message must not be empty.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ScriptValueFormat, LiteralsRoundTrip) {
    EXPECT_EQ(FormatScriptValue(ScriptValue::Integer(-552)), "-552");
    EXPECT_EQ(FormatScriptValue(ScriptValue::Boolean(true)), "True");
    EXPECT_EQ(FormatScriptValue(ScriptValue::Boolean(false)), "False");
    EXPECT_EQ(FormatScriptValue(ScriptValue::Null()), "Null");
    EXPECT_EQ(FormatScriptValue(ScriptValue::Text("")), "\"\"");
    std::string bytes("q\"\\\n\r\t\x01\x80z", 9);
    std::string written = FormatScriptValue(ScriptValue::Text(bytes));
    // Quote, backslash, line feed, carriage return and tab have short escapes; the bytes 0x01 and
    // 0x80 are written as \x with two digits, and the printable q and z stay as they are.
    EXPECT_EQ(written, R"("q\"\\\n\r\t\x01\x80z")");
    // What is written parses back to the same bytes.
    EXPECT_EQ(Parse("HTMLOut = " + written).args[0].value.text, bytes);
}

TEST(ScriptLine, DesignTimeLinesAndTheirArguments) {
    // What a parsed design-time line must hold: numbers the line does not give are 0, and a text
    // it does not give is empty.
    struct Case {
        const char* text;
        DesignLine design;
        int32_t first, second;
        const char* textOrPath;
    };
    const Case cases[] = {
        {".properties", DesignLine::Properties, 0, 0, ""},
        {" .tab 2 ", DesignLine::Tab, 2, 0, ""},
        {".click 201", DesignLine::Click, 201, 0, ""},
        {".point 23,-4", DesignLine::Point, 23, -4, ""},
        {".type 217 , \"a\\\"b\"", DesignLine::Type, 217, 0, "a\"b"},
        {".text 213", DesignLine::Text, 213, 0, ""},
        {".pixel 126, 29", DesignLine::Pixel, 126, 29, ""},
        {".file /tmp/a b.htmf", DesignLine::File, 0, 0, "/tmp/a b.htmf"},
        {".cancel", DesignLine::Cancel, 0, 0, ""},
        {".ok", DesignLine::Ok, 0, 0, ""},
        {".apply", DesignLine::Apply, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ScriptLine line = Parse(c.text);
        EXPECT_EQ(line.kind, ScriptLine::Kind::Design) << c.text;
        EXPECT_EQ(line.design, c.design) << c.text;
        EXPECT_EQ(line.first, c.first) << c.text;
        EXPECT_EQ(line.second, c.second) << c.text;
        // Only .file fills path; the text of .type, with its escapes already resolved, is in text,
        // which must be empty for the other lines.
        EXPECT_EQ(c.design == DesignLine::File ? line.path : line.text, c.textOrPath) << c.text;
        EXPECT_TRUE(IsDesignTimeLine(c.text)) << c.text;
    }
    // These have a known directive word but wrong arguments: a missing number, a text where a
    // number belongs, one argument too many, or a missing comma.
    for (const char* bad : {".tab", ".tab \"2\"", ".click 1, 2", ".point 1", ".type 1", ".type \"a\", 1",
                            ".ok now", ".file", ".pixel 1 2"}) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(bad, error).has_value()) << bad;
        EXPECT_TRUE(IsDesignTimeLine(bad)) << bad << ": still a design-time line, refused in its dialog";
    }
    // A leading dot is not enough: .modified and .save are directives too, but not design-time
    // ones, and a directive inside a comment does not count.
    for (const char* other : {".modified", ".save /tmp/x", "Init", "' .ok", ""})
        EXPECT_FALSE(IsDesignTimeLine(other)) << other;
}

}  // namespace
