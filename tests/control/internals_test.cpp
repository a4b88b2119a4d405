// What no host interface reaches, tested on the module's own objects: the
// About box template and string table, the answers the control gives its
// container about its class, and the output file's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/CZefaCtrl.h"
#include "control/LockedOutputFile.h"
#include "control/ZefaIds.h"
#include "resources/ZefaResources.h"
#include "tests/support/ZefaTestHost.h"

namespace {

TEST(AboutBoxTemplate, IsTemplateOneWithCaptionTextAndButton) {
    // The lookup by number must give this very object, so the addresses are compared. ASSERT ends
    // the test on a mismatch, before a null result could be read through.
    const DialogTemplate* about = DialogTemplateRegistration::Find(1);
    ASSERT_EQ(about, &aboutBoxTemplate);
    EXPECT_STREQ(about->caption, "About Zefa Control");
    EXPECT_EQ(about->cx, 260);
    EXPECT_EQ(about->cy, 55);
    EXPECT_STREQ(about->fontName, "MS Sans Serif");
    EXPECT_EQ(about->fontSize, 8);
    EXPECT_TRUE(about->style & DS_MODALFRAME);
    const DialogItem* ok = about->FindItem(IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->text, "OK");
    EXPECT_EQ(ok->windowClass, WC_BUTTON);
    // The flags make a template without an icon or the version text fail: with no icon in the
    // list, the position check in the loop would never run.
    bool icon = false, text = false;
    for (const DialogItem& item : about->items) {
        if (item.style & SS_ICON) {
            icon = true;
            EXPECT_LT(item.x, ok->x);  // the icon at the left, the button at the right
        }
        if (item.text != nullptr && std::strcmp(item.text, "Zefa Control, Version 1.0b") == 0) text = true;
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(text);
}

TEST(StringTable, HoldsTheTypeNamesAndCaptions) {
    const std::pair<int32_t, const char*> strings[] = {
        {1, "Zefa Control"}, {2, "Daz Adave Rudivuz"}, {3, "Page2"},     {4, "Page3"},
        {100, "General"},    {101, "Links"},           {102, "Includes"}};
    // EXPECT_STREQ takes a null pointer as a mismatch, so a missing string fails under its own id
    // and the loop goes on.
    for (const auto& [id, text] : strings) EXPECT_STREQ(LoadResourceString(id), text) << id;
    EXPECT_EQ(LoadResourceString(5), nullptr);
}

TEST(ControlClass, AnswersItsContainer) {
    // Made with new because the control is given up through Release at the end, not by delete or
    // by leaving scope.
    CZefaCtrl* control = new CZefaCtrl;
    CLSID clsid{};
    EXPECT_EQ(control->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Zefa);
    EXPECT_EQ(control->GetMiscStatus(), 0x20591u);
    EXPECT_STREQ(control->GetUserTypeName(), "Zefa Control");
    auto pages = control->GetPropPageIDs();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], CLSID_ZefaPropPage);
    EXPECT_EQ(pages[1], CLSID_PropPage2);
    EXPECT_EQ(pages[2], CLSID_PropPage3);
    EXPECT_EQ(CZefaCtrl::factory.GetClassID(), CLSID_Zefa);
    EXPECT_STREQ(CZefaCtrl::factory.GetProgID(), "Zefa.ZefaCtrl.1");
    control->Release();
}

// Called directly because the color properties refuse texts of ten bytes or more, such as the
// sixteen digits here. The text is read as hexadecimal, limited to 32 signed bits, and its three
// low bytes are written lowest first: 12345678 gives 78, 56, 34. 80000000 is limited to 7FFFFFFF,
// so FFFFFF, while -7FFFFFFF has the bits 80000001, so 010000.
TEST(ToHtmlColor, ReadsAsStrtolWithin32Bits) {
    const std::pair<const char*, const char*> cases[] = {
        {"0xcc0000", "0000CC"},  {"-FFFFFFFF", "000000"}, {"-80000000", "000000"},
        {"-7FFFFFFF", "010000"}, {"80000000", "FFFFFF"},  {"FFFFFFFFFFFFFFFF", "FFFFFF"},
        {"0x0x1", "000000"},     {"12345678", "785634"},  {"\v\f\r\n 1", "010000"},
        {"--1", "000000"},       {"+-1", "000000"},       {"1g2", "010000"},
    };
    for (const auto& [text, html] : cases) {
        char out[CZefaCtrl::kHtmlColorSize] = {};
        CZefaCtrl::ToHtmlColor(text, out);
        EXPECT_STREQ(out, html) << text;
    }
}

class LockedFile : public ::testing::Test {
protected:
    std::string dir = TestDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(LockedFile, CreatesOrEmptiesAndWritesEverything) {
    std::string path = dir + "/out.txt";
    WriteFile(path, "old contents that must go");
    {
        LockedOutputFile file;
        EXPECT_FALSE(file.is_open());
        ASSERT_EQ(file.open(path.c_str()), 0);
        EXPECT_EQ(file.open(path.c_str()), EALREADY);  // already open: nothing changes
        std::string big(100000, 'x');
        EXPECT_EQ(file.Write("head\n", 5), 0);
        EXPECT_EQ(file.Write(big.data(), big.size()), 0);
        // Read while the file is still open: all 100005 bytes must have reached it without waiting
        // for a close.
        EXPECT_EQ(ReadFile(path).size(), 5 + big.size());
    }
    // Why a file cannot be taken.
    LockedOutputFile missing;
    EXPECT_EQ(missing.open((dir + "/no/such/dir/out.txt").c_str()), ENOENT);
    // A failed open leaves the object closed, so Write has no file, and the next open tries afresh
    // instead of answering EALREADY.
    EXPECT_EQ(missing.Write("nowhere", 7), EBADF);
    EXPECT_EQ(missing.open(dir.c_str()), EISDIR);
}

TEST_F(LockedFile, AFileHeldByAnotherProcessIsNeitherOpenedNorEmptied) {
    std::string path = dir + "/held.txt";
    WriteFile(path, "the other's data");
    // The child reports on ready once it has tried to take the file; it then keeps it until the
    // parent writes to done. No step depends on timing.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    // A failed expectation in the child would not reach the parent's test result, so the child
    // answers with a byte and an exit status. It leaves by _exit so that it does not run the
    // remaining tests.
    if (pid == 0) {
        LockedOutputFile holder;
        char c = holder.open(path.c_str()) == 0 ? 'y' : 'n';
        if (holder.Write("the other's data", 16) != 0) c = 'w';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        if (read(done[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        LockedOutputFile second;
        EXPECT_EQ(second.open(path.c_str()), EWOULDBLOCK);
    }
    // The refused open must not have truncated the file, so the lock has to be won before anything
    // is emptied.
    EXPECT_EQ(ReadFile(path), "the other's data");
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    // Waiting here comes before the third open: the child may hold the lock until it has exited.
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Released with the other's close: now it opens, and is emptied.
    LockedOutputFile third;
    EXPECT_EQ(third.open(path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), "");
}

}  // namespace
