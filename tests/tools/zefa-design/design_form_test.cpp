// zefa-design's form writing: only changed values reach the control's
// block, and the file is replaced whole or not at all.
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/zefa-design/FormDesign.h"

namespace {

// Checks how edits to a control's stored values reach a form, first in memory and then on disk.
// The first test parses a form, lets SetChangedValues compare two states and put the differences
// into one block, and compares the text written back with the original. The other two call
// ReplaceFile on real paths, once through a symbolic link and once where it has to fail. Each test
// gets its own new folder from SetUp, which TearDown removes with its contents, so a file left
// behind can only come from that test.
class DesignFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zefa-design-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string Path(const char* name) const { return dir_ + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the caller's next line.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string dir_;
};

// The block is named zefa1 but looked up as Zefa1, so the match must ignore case, and the label
// Zefa1Caption placed before it must not match on its beginning.
constexpr const char* kForm =
    "' kept as it is\n"
    "Begin Form Site\n"
    "   Caption = \"Site\"\n"
    "   Begin VB.Label Zefa1Caption\n"
    "      Caption = \"Zefa1\"\n"
    "   End\n"
    "   Begin ZefaLib.Zefa zefa1\n"
    "      WebStandardTextColor = \"0x000000\"\n"
    "      Unknown = &H1\n"
    "      WebBodyLeftMargin = 5\n"
    "   End\n"
    "End\n";

TEST_F(DesignFormTest, OnlyChangedValuesAreSetAndEveryOtherLineStays) {
    FormFile form;
    ASSERT_TRUE(form.Parse(kForm));
    FormBlock* block = FindBlockByName(form.Top(), "Zefa1");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ClassName(), "ZefaLib.Zefa");
    EXPECT_EQ(FindBlockByName(form.Top(), "nobody"), nullptr);

    // UseWebStyleProperties is equal in both states and absent from the form, so a line for it in
    // the output would mean that unchanged values are written too.
    StoredState before;
    before.SetText("WebStandardTextColor", "0x000000");
    before.SetInteger("WebBodyLeftMargin", 5);
    before.SetBoolean("UseWebStyleProperties", false);
    StoredState after = before;
    after.SetText("WebStandardTextColor", "3399ff");
    after.SetText("WebPageHeader", "");  // new to the state, so written

    EXPECT_EQ(SetChangedValues(*block, before, after), 2);
    std::string text;
    ASSERT_TRUE(form.Write(&text));
    // The 10 characters replaced are the eight of 0x000000 and its two quotes. The searched End
    // pair occurs only where the control's block closes, because the label's End is followed by
    // another Begin; the new line therefore belongs last in the control.
    std::string expected = kForm;
    expected.replace(expected.find("\"0x000000\""), 10, "\"3399ff\"");
    expected.insert(expected.find("   End\nEnd\n"), "      WebPageHeader = \"\"\n");
    EXPECT_EQ(text, expected);
}

TEST_F(DesignFormTest, ReplacingKeepsThePermissionsAndFollowsALink) {
    const std::string target = Path("site.frm");
    Write(target, "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::string link = Path("link.frm");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    std::string error;
    ASSERT_TRUE(ReplaceFile(link, "new\n", &error)) << error;
    EXPECT_EQ(Read(target), "new\n");
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it; a rename onto the link's own
    // path would have left a regular file here.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DesignFormTest, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    // A folder where the form should be: the rename fails, as it would on
    // a full disk or a file another user owns, after the temporary file
    // was written.
    const std::string target = Path("site.frm");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    std::string error;
    EXPECT_FALSE(ReplaceFile(target, "new\n", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // ls -A also lists names that start with a dot, so a hidden temporary would raise the count
    // above the one entry expected, the folder site.frm.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "' | wc -l) -eq 1").c_str()), 0)
        << "a temporary file is left";
}

}  // namespace
