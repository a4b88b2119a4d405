// The background and includes pages: their fields filled and applied, and
// the two Browse buttons answered and cancelled.
#include <gtest/gtest.h>

#include <fstream>

#include "resources/ZefaResources.h"
#include "tests/pages/PageTestSupport.h"

namespace {

using LinksAndIncludes = PageTest;

// The stored image shows when the page opens, while the two properties not set show their
// defaults, an empty text and -1. OK then writes all three back.
TEST_F(LinksAndIncludes, TheBackgroundPageFillsAndAppliesItsThreeFields) {
    Put(control, "WebBackgroundImage", VariantFromText("sky.gif"));
    RunFrame([](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        // Here and below an empty text means the script step worked. A failed ASSERT leaves only
        // the lambda, so the checks after RunFrame still run.
        ASSERT_EQ(ScriptChooseTab(w, 2), "");
        EXPECT_STREQ(ScriptTarget(w).GetWindowTextPtr(), "Links");
        EXPECT_EQ(Text(w, IDC_BACKGROUND_IMAGE), "sky.gif");
        EXPECT_EQ(Text(w, IDC_BACKGROUND_SOUND), "");
        EXPECT_EQ(Text(w, IDC_SOUND_REPLAYS), "-1");
        EXPECT_EQ(ScriptType(w, IDC_BACKGROUND_SOUND, "bell.wav"), "");
        EXPECT_EQ(ScriptType(w, IDC_SOUND_REPLAYS, "3"), "");
        s.ModalCommand(IDOK);
    });
    // The image was not typed over, so applying the page must carry its old value through.
    EXPECT_EQ(Get(control, "WebBackgroundImage"), "sky.gif");
    EXPECT_EQ(Get(control, "WebBackgroundSound"), "bell.wav");
    EXPECT_EQ(Get(control, "WebBackgroundSoundLoop"), "3");
}

TEST_F(LinksAndIncludes, BrowsingPutsTheChosenPathIntoItsEditAndACancelKeepsIt) {
    const std::string dir = ::testing::TempDir();
    const std::string header = dir + "/pages_header.htmf";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before a dialog can name it.
    std::ofstream(header) << "<p>header</p>\n";
    Put(control, "WebPageFooter", VariantFromText("old-footer.htmf"));

    // Answers are used in the order queued: the header's click gets the path and the footer's
    // click gets the cancel.
    front().QueueFile(header);
    front().QueueFileCancel();
    RunFrame([](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        ASSERT_EQ(ScriptChooseTab(w, 3), "");
        EXPECT_STREQ(ScriptTarget(w).GetWindowTextPtr(), "Includes");
        ASSERT_EQ(ScriptClick(w, IDC_BROWSE_HEADER), "");
        ASSERT_EQ(ScriptClick(w, IDC_BROWSE_FOOTER), "");
        EXPECT_EQ(Text(w, IDC_PAGE_FOOTER), "old-footer.htmf");
        s.ModalCommand(IDOK);
    });
    ASSERT_EQ(front().FileRuns().size(), 2u);
    const FileDialogRequest& request = front().FileRuns()[0].request;
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExt, "*.htmf");
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.flags, 0x1804u);
    EXPECT_EQ(request.filter, "WebPageHeader File Selection (*.htmf)|*.htmf||");
    EXPECT_EQ(front().FileRuns()[1].request.filter, "WebPageFooter File Selection (*.htmf)|*.htmf||");
    EXPECT_EQ(Get(control, "WebPageHeader"), header);
    EXPECT_EQ(Get(control, "WebPageFooter"), "old-footer.htmf");
}

// Pages apply in order and are not rolled back: the margin of the general page is already stored
// when the Links page refuses "12x".
TEST_F(LinksAndIncludes, ATextTheReplaysCannotTakeRefusesTheApplyAndKeepsTheFrameOpen) {
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        ASSERT_EQ(ScriptChooseTab(w, 2), "");
        EXPECT_EQ(ScriptType(w, IDC_SOUND_REPLAYS, "12x"), "");
        EXPECT_EQ(ScriptType(w, IDC_BACKGROUND_IMAGE, "a.gif"), "");
        // Leaving the Links page first makes the later title check prove that the refusal switched
        // back to it.
        ASSERT_EQ(ScriptChooseTab(w, 1), "");
        EXPECT_EQ(ScriptType(w, IDC_LEFT_MARGIN, "4"), "");
        s.ModalCommand(IDOK);
        EXPECT_FALSE(s.ModalEnded());
        EXPECT_STREQ(ScriptTarget(w).GetWindowTextPtr(), "Links") << "the refusing page is shown";
        ASSERT_EQ(front().Messages().size(), 1u);
        EXPECT_EQ(front().Messages()[0],
                  "Cannot apply WebBackgroundSoundLoop: \"12x\" is not a whole number.");
        EXPECT_EQ(Get(control, "WebBodyLeftMargin"), "4") << "the general page applied before it";
        // "a.gif" is a valid text, yet it is not stored: the refused page writes none of this
        // field.
        EXPECT_EQ(Get(control, "WebBackgroundImage"), "");
        // The refused OK did not end the session, so the script has to.
        s.ModalCommand(IDCANCEL);
    });
    EXPECT_EQ(Get(control, "WebBackgroundSoundLoop"), "-1");
}

}  // namespace
