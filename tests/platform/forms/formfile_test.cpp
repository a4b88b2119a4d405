// Form files: reading nested blocks and their values, keeping what the format
// does not know, writing back so that it reads the same, and the errors of a
// malformed file.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/FormFile.h"

namespace {

const char kForm[] =
    "' a comment before the form\n"
    "Begin Form Main\n"
    "   Caption = \"Say \"\"hi\"\"\"\n"
    "   Left = -2147483648\n"
    "   Begin Frame.Box Box1\n"
    "      Visible = true\n"
    "      Begin ZefaLib.Zefa Inner\n"
    "         WebBodyLeftMargin = 3\n"
    "      End\n"
    "   End\n"
    "   Begin zefalib.zefa Zefa1\n"
    "      WebStandardTextColor = \"  3300ff  \"\n"
    "      UseWebStyleProperties = FALSE\n"
    "      Picture = Form1.frx:0000\n"
    "      Huge = 2147483648\n"
    "   End\n"
    "End\n";

TEST(FormFile, ReadsBlocksValuesAndKeepsUnknownLines) {
    FormFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(kForm, &error)) << error;
    FormBlock* form = file.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClassName(), "Form");
    EXPECT_EQ(form->Name(), "Main");
    StoredValue v;
    ASSERT_TRUE(form->FindProperty("caption", &v));  // names match without regard to case
    EXPECT_EQ(v.kind, StoredKind::Text);
    EXPECT_STREQ(v.text, "Say \"hi\"");
    ASSERT_TRUE(form->FindProperty("Left", &v));
    EXPECT_EQ(v.integer, INT32_MIN);

    // Depth-first in file order, the class without regard to case.
    FormBlock* first = file.FindFirstControl("ZefaLib.Zefa");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Inner");
    ASSERT_EQ(form->Children().size(), 2u);
    FormBlock* zefa = form->Children()[1];
    ASSERT_TRUE(zefa->FindProperty("WebStandardTextColor", &v));
    EXPECT_STREQ(v.text, "  3300ff  ");  // blanks inside the quotes are the text's
    ASSERT_TRUE(zefa->FindProperty("UseWebStyleProperties", &v));
    EXPECT_EQ(v.kind, StoredKind::Boolean);
    EXPECT_FALSE(v.boolean);
    // Values of kinds the format does not know stay as lines, not values.
    EXPECT_FALSE(zefa->FindProperty("Picture", &v));
    EXPECT_FALSE(zefa->FindProperty("Huge", &v));

    StoredState state;
    zefa->GetState(state);
    EXPECT_EQ(state.Count(), 2u);
}

TEST(FormFile, WritesWhatItReadAndSetStateReplacesInPlace) {
    FormFile file;
    ASSERT_TRUE(file.Parse(kForm));
    std::string text;
    ASSERT_TRUE(file.Write(&text));
    // The same bytes, but for the spelling of the booleans.
    std::string expected = kForm;
    expected.replace(expected.find("true"), 4, "True");
    expected.replace(expected.find("FALSE"), 5, "False");
    EXPECT_EQ(text, expected);

    FormBlock* zefa = file.Form()->Children()[1];
    StoredState state;
    state.SetText("webstandardtextcolor", "ff");
    state.SetInteger("WebBodyLeftMargin", -1);
    state.SetText("OutputFile", std::string("a\"b\0c", 5).c_str(), 5);
    zefa->SetState(state);
    ASSERT_TRUE(file.Write(&text));
    EXPECT_NE(text.find("   Begin zefalib.zefa Zefa1\n"
                        "      webstandardtextcolor = \"ff\"\n"
                        "      UseWebStyleProperties = False\n"
                        "      WebBodyLeftMargin = -1\n"
                        "      OutputFile = \"a\"\"b" +
                        std::string(1, '\0') +
                        "c\"\n"
                        "      Picture = Form1.frx:0000\n"),
              std::string::npos)
        << text;

    // What was written reads back to the same values, NUL byte included.
    FormFile again;
    ASSERT_TRUE(again.Parse(text));
    StoredValue v;
    ASSERT_TRUE(again.Form()->Children()[1]->FindProperty("OutputFile", &v));
    EXPECT_EQ(std::string(v.text, v.textLength), std::string("a\"b\0c", 5));
}

TEST(FormFile, NewFileAndLineEnds) {
    FormFile file;
    FormBlock* form = file.AddForm("Form1");
    form->SetText("Caption", "Form1");
    FormBlock* zefa = form->AddChild("ZefaLib.Zefa", "Zefa1");
    zefa->SetBoolean("UseWebStyleProperties", true);
    form->SetInteger("Top", 7);  // a new property goes before the nested blocks
    std::string text;
    ASSERT_TRUE(file.Write(&text));
    EXPECT_EQ(text,
              "Begin Form Form1\n   Caption = \"Form1\"\n   Top = 7\n"
              "   Begin ZefaLib.Zefa Zefa1\n      UseWebStyleProperties = True\n   End\nEnd\n");

    // Lines ended by CR LF read like lines ended by LF.
    FormFile crlf;
    ASSERT_TRUE(crlf.Parse("Begin Form F\r\n   Caption = \"x\"\r\nEnd\r\n"));
    StoredValue v;
    ASSERT_TRUE(crlf.Form()->FindProperty("Caption", &v));
    EXPECT_STREQ(v.text, "x");
}

TEST(FormFile, LinesItDoesNotInterpretKeepEveryByte) {
    // Carriage returns, blanks and other bytes of lines that are no value and
    // no block stay as they were, however often the file is read and written.
    const std::string text =
        "\r\r\n' comment\r\n  odd \t\x01\xFF line\r\r\nBegin Form F\n   \r\n   Picture = F.frx:0\r\r\nEnd\n";
    std::string round = text;
    for (int i = 0; i < 3; ++i) {
        FormFile file;
        ASSERT_TRUE(file.Parse(round));
        ASSERT_TRUE(file.Write(&round));
        EXPECT_EQ(round, text) << i;
    }
}

TEST(FormFile, NestingIsBoundedWithoutRecursion) {
    auto nested = [](size_t depth) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += "Begin A.B C\n";
        text += "Begin ZefaLib.Zefa Z\nEnd\n";
        for (size_t i = 0; i < depth; ++i) text += "End\n";
        return text;
    };
    FormFile limit;
    std::string error;
    ASSERT_TRUE(limit.Parse(nested(FormFile::kMaxDepth - 1), &error)) << error;
    ASSERT_NE(limit.FindFirstControl("ZefaLib.Zefa"), nullptr);
    std::string written;
    EXPECT_TRUE(limit.Write(&written));

    // A file 200,000 blocks deep is refused at the first block too deep.
    FormFile deep;
    EXPECT_FALSE(deep.Parse(nested(200000), &error));
    EXPECT_EQ(error, "line 257: blocks nested deeper than 256 levels");
    EXPECT_EQ(deep.Form(), nullptr);

    // Built in memory that deep, blocks are searched and freed without a
    // frame per level, and refused by the writer.
    {
        FormFile built;
        FormBlock* block = built.AddForm("F");
        for (int i = 0; i < 200000; ++i) block = block->AddChild("A.B", "C");
        block->AddChild("ZefaLib.Zefa", "Z");
        EXPECT_NE(built.FindFirstControl("ZefaLib.Zefa"), nullptr);
        EXPECT_FALSE(built.Write(&written, &error));
        EXPECT_EQ(error, "blocks nested deeper than 256 levels");
    }
}

TEST(FormFile, QuotedTextsAndLinesThatAreNoValues) {
    // The value as written after "P = ", and the text it reads as (null: the
    // line is kept as a line, not a value).
    const std::pair<const char*, const char*> cases[] = {
        {"\"\"", ""},
        {"\"\"\"\"", "\""},
        {"\"a\"\"\"\"b\"", "a\"\"b"},
        {"\"\"\"x\"\"\"", "\"x\""},
        {"\"tab\there \"  ", "tab\there "},
        {"\"x\"y\"", nullptr},
        {"\"open", nullptr},
        {"\"a\"\"", nullptr},
        {"\"", nullptr},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        FormFile file;
        ASSERT_TRUE(file.Parse(std::string("Begin Form F\n   P = ") + value + "\nEnd\n"));
        StoredValue v;
        if (text == nullptr) {
            EXPECT_FALSE(file.Form()->FindProperty("P", &v));
            std::string out;
            ASSERT_TRUE(file.Write(&out));
            EXPECT_NE(out.find(std::string("P = ") + value), std::string::npos) << out;
        } else {
            ASSERT_TRUE(file.Form()->FindProperty("P", &v));
            EXPECT_EQ(std::string(v.text, v.textLength), text);
        }
    }
}

TEST(FormFile, MalformedFilesAreRefusedWithTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"Begin Form F\nEnd\nEnd\n", "line 3"},
        {"Begin Form F\n   Begin A.B C\nEnd\n", "line 1"},
        {"Begin Form\nEnd\n", "line 1"},
        {"Begin Form F extra\nEnd\n", "line 1"},
    };
    for (const auto& [text, where] : cases) {
        FormFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(text, &error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << ": " << error;
        EXPECT_EQ(file.Form(), nullptr) << text;  // nothing half-read stays
    }
    FormFile missing;
    std::string error;
    EXPECT_FALSE(missing.ReadFile("/nonexistent/dir/form.frm", &error));
    EXPECT_FALSE(error.empty());
}

TEST(FormFile, ValuesThatWouldNotReadBackAreNotWritten) {
    for (const char* text : {"two\nlines", "ends in\r"}) {
        FormFile file;
        file.AddForm("Form1")->SetText("OutputFile", text);
        std::string out = "untouched", error;
        EXPECT_FALSE(file.Write(&out, &error)) << text;
        EXPECT_EQ(out, "untouched");
        EXPECT_FALSE(error.empty());
    }
    FormFile badName;
    badName.AddForm("Form1")->SetInteger("not a name", 1);
    EXPECT_FALSE(badName.Write(nullptr));
    FormFile badBlock;
    badBlock.AddForm("Form1")->AddChild("ZefaLib.Zefa", "two words");
    EXPECT_FALSE(badBlock.Write(nullptr));
}

}  // namespace
