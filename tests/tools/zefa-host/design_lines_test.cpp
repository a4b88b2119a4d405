// zefa-host's design-time lines, run as a user runs the host: the property
// frame opened with .properties on a control whose properties the script
// set, its pages driven and read pixel by pixel, applied back to the
// control; the palette and file dialogs nested in it; dialogs cancelled by
// the first other line; lines that do not fit refused with their reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ZefaTestHost.h"

namespace {

// Runs whole scripts through a new zefa-host process and compares the exit status and the complete
// results text, so the order of the results is checked as well as their values. State carries over
// from line to line within a script: .properties opens the frame, later lines act on whichever
// dialog is innermost, and .ok, .apply or .cancel decides whether the control receives the edits.
// Lines such as .click, .tab or .ok print nothing when they succeed, so their effect shows only in
// a later .text, .pixel or property line.
const std::string kHost = std::string(ZEFA_BIN_DIR) + "/zefa-host";

class DesignLines : public ::testing::Test {
protected:
    // Runs the script; the results stream is r.err.
    ProcessResult Run(const std::string& script) {
        // Without a results option the host writes results to standard error, each with its script
        // name and line number; with those stripped, the expected texts don't change when a script
        // line is inserted.
        ProcessResult r = RunProcess({kHost}, {}, script);
        r.err = WithoutLocations(r.err);
        return r;
    }
    // Named after the running test, so tests don't share files.
    std::string dir = TestDirectory(std::string("design-lines/") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(DesignLines, APageFilledFromTheScriptsPropertiesIsEditedAndAppliedBack) {
    // The first .modified also clears the flag, so the True at the end can only come from what the
    // frame applied. The first .ok closes just the palette and hands its color to edit 214; the
    // frame stays open for the next lines, and also after .apply, until the second .ok.
    ProcessResult r =
        Run("WebStandardTextColor = \"0xcc0000\"\n"
            "WebBodyLeftMargin = 5\n"
            ".modified\n"
            ".properties\n"
            ".text 214\n"
            ".text 222\n"
            ".pixel 126, 29\n"
            ".pixel 125, 29\n"
            ".pixel 300, 48\n"
            "' the palette from the standard text color's button: the link default outlined at index 144\n"
            ".click 201\n"
            ".pixel 184, 0\n"
            ".pixel 185, 0\n"
            ".text 213\n"
            "' the cell of 0x3300ff: index 41, column 2, row 5\n"
            ".point 51, 55\n"
            ".text 213\n"
            ".ok\n"
            ".text 214\n"
            ".pixel 126, 29\n"
            ".type 222, \"12\"\n"
            ".apply\n"
            ".tab 2\n"
            ".text 217\n"
            ".type 217, \"3\"\n"
            ".ok\n"
            "WebStandardTextColor\n"
            "WebBodyLeftMargin\n"
            "WebBackgroundSoundLoop\n"
            ".modified\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Color texts hold blue, green, red, while .pixel prints red, green, blue: 0xcc0000 is read
    // back as 0000CC, and 3300ff as FF0033. The palette shows its choice in edit 213 with the 0x
    // prefix, but edit 214 and the property receive it without one.
    EXPECT_EQ(r.err,
              ".modified = True\n"
              ".text 214 = \"0xcc0000\"\n"
              ".text 222 = \"5\"\n"
              ".pixel 126, 29 = 0000CC\n"
              ".pixel 125, 29 = C0C0C0\n"
              ".pixel 300, 48 = 0000CC\n"
              ".pixel 184, 0 = 0000CC\n"
              ".pixel 185, 0 = 000000\n"
              ".text 213 = \"0xcc0000\"\n"
              ".text 213 = \"0x3300ff\"\n"
              ".text 214 = \"3300ff\"\n"
              ".pixel 126, 29 = FF0033\n"
              ".text 217 = \"-1\"\n"
              "WebStandardTextColor = \"3300ff\"\n"
              "WebBodyLeftMargin = 12\n"
              "WebBackgroundSoundLoop = 3\n"
              ".modified = True\n");
}

TEST_F(DesignLines, BrowseIsAnsweredWithFileAndCancelledWithCancel) {
    const std::string header = dir + "/top.htmf";
    WriteFile(header, "<p>top</p>\n");
    // A refused answer leaves the file dialog open, so the second .file still answers the click on
    // 225. The later .cancel closes only the dialog opened by 226: the .ok after it still finds
    // the frame and applies the header.
    ProcessResult r =
        Run(".properties\n"
            ".tab 3\n"
            ".click 225\n"
            ".click 226\n"
            ".file " +
            dir +
            "/missing.htmf\n"
            ".file " +
            header +
            "\n"
            ".text 223\n"
            ".click 226\n"
            ".cancel\n"
            ".text 224\n"
            ".ok\n"
            "WebPageHeader\n"
            "WebPageFooter\n");
    EXPECT_EQ(r.status, 1) << "two lines did not fit";
    EXPECT_EQ(r.err,
              ".click ! a file dialog is open: answer it with .file PATH or .cancel\n"
              ".file ! the file does not exist: " +
                  dir +
                  "/missing.htmf\n"
                  ".text 223 = \"" +
                  header +
                  "\"\n"
                  ".text 224 = \"\"\n"
                  "WebPageHeader = \"" +
                  header +
                  "\"\n"
                  "WebPageFooter = \"\"\n");
}

TEST_F(DesignLines, LinesThatDoNotFitAreRefusedWithTheirReasons) {
    // The refused .type lines must change nothing, or the first .apply would find a modified page.
    // Edit 217 accepts 12x as typed and the number is checked only on applying; that failure keeps
    // the frame open, so .apply meets the same refusal and .cancel still has a frame to close.
    ProcessResult r =
        Run(".click 1\n"
            ".pixel 0, 0\n"
            ".properties\n"
            ".properties\n"
            ".click 999\n"
            ".type 222, \"-3\"\n"
            ".type 214, \"ff\"\n"
            ".text 201\n"
            ".pixel 375, 0\n"
            ".point -1, 0\n"
            ".tab 4\n"
            ".file /tmp/x\n"
            ".apply\n"
            ".type 217 \"x\"\n"
            ".tab 2\n"
            ".type 217, \"12x\"\n"
            ".ok\n"
            ".apply\n"
            ".cancel\n"
            "WebBackgroundSoundLoop\n");
    EXPECT_EQ(r.status, 1);
    // Four of the twenty lines succeed silently: the first .properties, .tab 2, the .type of 12x
    // and .cancel. Coordinates start at 0, so in a client area 375 wide the last valid x is 374
    // and 375 is already outside.
    EXPECT_EQ(r.err,
              ".click ! no window is open\n"
              ".pixel ! no window is open\n"
              ".properties ! the window \"Zefa Control Properties\" is open\n"
              ".click ! no button 999 in the page \"General\"\n"
              ".type ! edit 222 takes digits only\n"
              ".type ! edit 214 is hidden\n"
              ".text ! item 201 is not an edit\n"
              ".pixel ! the point 375, 0 is outside the client area of the page \"General\" (375 x 179)\n"
              ".point ! the point -1, 0 is outside the client area (375 x 179)\n"
              ".tab ! there is no tab 4 (tabs 1 to 3)\n"
              ".file ! no file dialog is open\n"
              ".apply ! Apply is disabled: no page is modified\n"
              "syntax error: .type takes an edit and a text: ID, \"text\"\n"
              ".ok ! Cannot apply WebBackgroundSoundLoop: \"12x\" is not a whole number.\n"
              ".apply ! Cannot apply WebBackgroundSoundLoop: \"12x\" is not a whole number.\n"
              "WebBackgroundSoundLoop = -1\n");
}

TEST_F(DesignLines, TheFirstOtherLineOrTheEndCancelsTheOpenDialogsInnermostFirst) {
    // The palette is cancelled (its swatch keeps the color but the hidden
    // edit goes short), then the frame, which applies nothing; the line then
    // runs.
    ProcessResult r =
        Run(".modified\n"
            ".properties\n"
            "' comments and blank lines leave dialogs open\n"
            "\n"
            ".click 209\n"
            ".point 0, 0\n"
            "WebBackgroundColor\n"
            ".modified\n"
            "AboutBox\n"
            ".pixel 0, 0\n"
            "WebBodyLeftMargin\n"
            ".properties\n"
            ".tab 2\n");
    // The script ends with the frame open on its second tab; status 0 shows that closing it at the
    // end counts as no error.
    EXPECT_EQ(r.status, 0) << r.err;
    // The unchanged color and the False after it show that the cancelled frame applied nothing.
    // The frame is gone by the time .pixel runs, so that line reads the window AboutBox opened;
    // without one it would be refused.
    EXPECT_EQ(r.err,
              ".modified = True\n"
              "WebBackgroundColor = \"0xffffff\"\n"
              ".modified = False\n"
              ".pixel 0, 0 = C0C0C0\n"
              "WebBodyLeftMargin = -1\n");
}

}  // namespace
