// Gallery files through the dispatch interface: the text of a new gallery,
// round trips, hand-written files kept byte for byte, missing and empty
// keys, the 200-byte cut before the setters' own limits, the module-wide
// file name across controls, the command properties and their marks, and
// files that cannot be read or written.  (The file dialogs are answered in
// internals/gallery_dialog_test.cpp, other processes in
// gallery_process_test.cpp.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/StoredState.h"
#include "tests/support/ZefaTestHost.h"

namespace {

namespace fs = std::filesystem;

// The order matters: a save writes the texts in this order, and kTextDefaults is matched to it by
// index. A key added or moved here needs the same change there and in kNewGallery.
const char* const kTextKeys[] = {"OutputFile",         "WebStandardTextColor",   "WebBoldTextColor",
                                 "WebItalicTextColor", "WebUnderlinedTextColor", "WebStandardLinkColor",
                                 "WebActiveLinkColor", "WebVisitedLinkColor",    "WebBackgroundColor",
                                 "WebBackgroundImage", "WebBackgroundSound",     "WebPageHeader",
                                 "WebPageFooter"};
// The exchange's defaults, in the order of kTextKeys.
const char* const kTextDefaults[] = {"",         "0x000000", "0x000000", "0x000000", "0x000000",
                                     "0xcc0000", "0xcc0000", "0xcc0000", "0xffffff", "",
                                     "",         "",         ""};
// These follow the thirteen texts in a saved file. A control starts them at -1, but a load gives 0
// for a missing key, so a missing key does not mean the starting value.
const char* const kIntegerKeys[] = {"WebBackgroundSoundLoop", "WebBodyLeftMargin", "WebBodyRightMargin"};

// Compared as a whole, so key order, the absence of blanks, plain line feeds and the final line
// end all count. It repeats kTextKeys, kTextDefaults and the integer keys and has to change with
// them.
const std::string kNewGallery =
    "[Web_Style_Gallery]\n"
    "OutputFile=\n"
    "WebStandardTextColor=0x000000\n"
    "WebBoldTextColor=0x000000\n"
    "WebItalicTextColor=0x000000\n"
    "WebUnderlinedTextColor=0x000000\n"
    "WebStandardLinkColor=0xcc0000\n"
    "WebActiveLinkColor=0xcc0000\n"
    "WebVisitedLinkColor=0xcc0000\n"
    "WebBackgroundColor=0xffffff\n"
    "WebBackgroundImage=\n"
    "WebBackgroundSound=\n"
    "WebPageHeader=\n"
    "WebPageFooter=\n"
    "WebBackgroundSoundLoop=-1\n"
    "WebBodyLeftMargin=-1\n"
    "WebBodyRightMargin=-1\n";

// Gives each test a directory named after the test and the path of a gallery file in it. The file
// itself is not created here: a test writes it by hand or lets a save make it.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDirectory(std::string("gallery/") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run must go, because some tests check that the directory is
        // empty or list its contents. remove_all also takes the folders and FIFOs that tests
        // create.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        file = dir + "/style.ini";
    }
    // Names the gallery file of the control (and of the module).
    void Use(ZefaControl& control, const std::string& name) {
        // Putting the name marks the control as modified, so tests that look at the mark call
        // TakeModified after this.
        control.Set("WebStyleGalleryFileName", Text(name));
    }
    std::string dir, file;
};

TEST_F(Gallery, ANewGalleryHoldsTheSixteenKeysInExchangeOrder) {
    ZefaControl control;
    Use(control, file);
    // Drops the mark that naming the file left, so the mark found below comes from the save.
    control.TakeModified();
    EXPECT_TRUE(control.CallBool("SaveGallery"));
    EXPECT_TRUE(control.TakeModified());
    EXPECT_EQ(ReadFile(file), kNewGallery);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "style.ini");  // nothing else left
}

TEST_F(Gallery, ARoundTripRestoresEveryValueButLeavesTheSwitch) {
    ZefaControl control;
    Use(control, file);
    // 199 bytes still pass the setter for the background image, while 200 are refused. The string
    // must outlive texts, which holds only a pointer to its characters.
    const std::string longName(199, 'n');
    // Beside plain values there are a path with a blank, colors without 0x and words that are no
    // number. "head = top.html" comes back whole, so the first equals sign of a line splits key
    // from value and later ones belong to the value.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"OutputFile", "/tmp/out put.html"}, {"WebStandardTextColor", "3300ff"},
        {"WebBoldTextColor", "0x0000ff"},    {"WebItalicTextColor", "  ff"},
        {"WebUnderlinedTextColor", "red"},   {"WebStandardLinkColor", "0x1234567"},
        {"WebActiveLinkColor", "-1"},        {"WebVisitedLinkColor", "#ff0000"},
        {"WebBackgroundColor", "0"},         {"WebBackgroundImage", longName.c_str()},
        {"WebBackgroundSound", "loop.wav"},  {"WebPageHeader", "head = top.html"},
        {"WebPageFooter", "'quoted'"}};
    for (const auto& [name, value] : texts) control.Set(name, Text(value));
    control.Set("WebBackgroundSoundLoop", I4(3));
    // The smallest 32-bit value has to survive being written as text and read back.
    control.Set("WebBodyLeftMargin", I4(INT32_MIN));
    control.Set("WebBodyRightMargin", I4(0));
    ASSERT_TRUE(control.CallBool("SaveGallery"));

    // The switch is turned on after the save and has no key in the gallery, so the load has to
    // leave it on.
    control.Set("UseWebStyleProperties", Bool(true));
    // Everything is overwritten with other values the setters accept. A load that skipped a key
    // would leave 0x777777 or 42 behind and fail below.
    for (const auto& [name, value] : texts) control.Set(name, Text("0x777777"));
    for (const char* name : kIntegerKeys) control.Set(name, I4(42));
    ASSERT_TRUE(control.CallBool("LoadGallery"));

    for (const auto& [name, value] : texts) {
        // Blanks around a value and quotes around it are the format's, not the value's.
        std::string expected = value == std::string("  ff")       ? "ff"
                               : value == std::string("'quoted'") ? "quoted"
                                                                  : value;
        EXPECT_EQ(control.GetText(name), expected) << name;
    }
    EXPECT_EQ(control.GetInt("WebBackgroundSoundLoop"), 3);
    EXPECT_EQ(control.GetInt("WebBodyLeftMargin"), INT32_MIN);
    EXPECT_EQ(control.GetInt("WebBodyRightMargin"), 0);
    EXPECT_TRUE(control.GetBool("UseWebStyleProperties"));
    // Loaded values passed their put handlers: the HTML forms are there.
    StdoutCapture out;
    // The property keeps red in its lowest byte while HTML puts red first, so the loaded 0x0000ff
    // is written as FF0000.
    control.Do("DoBold", {Text("b")});
    EXPECT_EQ(out.Take(), "<FONT COLOR = FF0000>\n<B>b</B></FONT>");
}

TEST_F(Gallery, ASaveKeepsEverythingElseInAHandWrittenFile) {
    // The section is found despite the blanks inside its brackets and its different case, and keys
    // match in any case too. The same key under [Fonts] must stay untouched, and the last line
    // must not gain a line end.
    const std::string before =
        "; house style, edited by hand\r\n"
        "[Fonts]\r\n"
        "WebBoldTextColor = not ours\r\n"
        "\r\n"
        "[ web_style_GALLERY ]\r\n"
        "  webbodyleftmargin =  5   \r\n"
        "; a comment inside\r\n"
        "WEBSTANDARDTEXTCOLOR=\"0x00ff00\"\r\n"
        "Unknown Key = stays\r\n"
        "\r\n"
        "[Web_Style_Gallery]\r\n"
        "WebBodyRightMargin=7\r\n"
        "[Last]\r\n"
        "x=1";
    WriteFile(file, before);
    ZefaControl control;
    Use(control, file);
    // 12 replaces the 5 in place: the key's spelling, its indentation and the blanks after the
    // equals sign stay, while the blanks behind the old value go. The quotes around the old text
    // color go with that value.
    control.Set("WebBodyLeftMargin", I4(12));
    ASSERT_TRUE(control.CallBool("SaveGallery"));

    // New keys follow the section's last key, with the file's line ends.
    std::string added;
    // Index 1 is WebStandardTextColor, which the section already has in capitals and which is
    // updated in place. The other twelve texts are appended.
    for (int i = 0; i < 13; ++i) {
        if (i != 1) added += std::string(kTextKeys[i]) + "=" + kTextDefaults[i] + "\r\n";
    }
    // WebBodyLeftMargin is absent because its line was updated in place. WebBodyRightMargin is
    // added even though the later section of the same name has one.
    added += "WebBackgroundSoundLoop=-1\r\nWebBodyRightMargin=-1\r\n";
    // The new keys go in right after "Unknown Key", ahead of the blank line that separates the
    // sections.
    const std::string after =
        "; house style, edited by hand\r\n"
        "[Fonts]\r\n"
        "WebBoldTextColor = not ours\r\n"
        "\r\n"
        "[ web_style_GALLERY ]\r\n"
        "  webbodyleftmargin =  12\r\n"
        "; a comment inside\r\n"
        "WEBSTANDARDTEXTCOLOR=0x000000\r\n"
        "Unknown Key = stays\r\n" +
        added +
        "\r\n"
        "[Web_Style_Gallery]\r\n"
        "WebBodyRightMargin=7\r\n"  // a duplicate section: the first one is the gallery's
        "[Last]\r\n"
        "x=1";
    EXPECT_EQ(ReadFile(file), after);
}

TEST_F(Gallery, MissingAndEmptyKeys) {
    // A value of blanks alone counts as empty. WebStandardTextColor, WebVisitedLinkColor and
    // WebBodyLeftMargin are left out to stand for missing keys.
    WriteFile(file,
              "[Web_Style_Gallery]\n"
              "WebBoldTextColor=\n"
              "WebBackgroundImage=\n"
              "WebBodyRightMargin=\n"
              "WebBackgroundSoundLoop=  \n");
    ZefaControl control;
    // These differ from the defaults and from 0, so what is found after the load was put there by
    // the load.
    control.Set("WebStandardTextColor", Text("0x123456"));
    control.Set("WebBackgroundImage", Text("old.gif"));
    for (const char* name : kIntegerKeys) control.Set(name, I4(9));
    Use(control, file);
    ASSERT_TRUE(control.CallBool("LoadGallery"));
    EXPECT_EQ(control.GetText("WebStandardTextColor"), "0x000000");  // missing: the exchange's default
    EXPECT_EQ(control.GetText("WebVisitedLinkColor"), "0xcc0000");
    EXPECT_EQ(control.GetText("WebBoldTextColor"), "");  // empty: an empty text
    EXPECT_EQ(control.GetText("WebBackgroundImage"), "");
    for (const char* name : kIntegerKeys) EXPECT_EQ(control.GetInt(name), 0) << name;  // missing or empty: 0

    // No file at all: every text its default, every integer 0, and success.
    Use(control, dir + "/none.ini");
    control.Set("WebBackgroundImage", Text("old.gif"));
    ASSERT_TRUE(control.CallBool("LoadGallery"));
    EXPECT_EQ(control.GetText("WebBackgroundImage"), "");
    EXPECT_EQ(control.GetText("WebBackgroundColor"), "0xffffff");
    EXPECT_EQ(control.GetInt("WebBodyLeftMargin"), 0);
    // Looking for a gallery must not create one.
    EXPECT_FALSE(fs::exists(dir + "/none.ini"));
}

TEST_F(Gallery, TextsAreCutAt200BytesThenMeetTheSettersLimits) {
    // The cut comes first and the setter second: 201 bytes become 200, which OutputFile takes and
    // WebPageHeader refuses. A different letter for each length keeps the values apart.
    const std::string name201(201, 'o'), name200(200, 'i'), name199(199, 's');
    WriteFile(file,
              "[Web_Style_Gallery]\n"
              "OutputFile=" +
                  name201 +
                  "\n"
                  "WebBackgroundImage=" +
                  name200 +
                  "\n"  // 200 bytes: refused, the old one stays
                  "WebBackgroundSound=" +
                  name199 +
                  "\n"
                  "WebPageHeader=" +
                  name201 +
                  "\n"
                  "WebBoldTextColor=0x12345678\n"  // 10 bytes: refused
                  "WebItalicTextColor=0x1234567\n");
    ZefaControl control;
    // A refused value leaves what the control had, not the default, so these earlier values have
    // to show up again below.
    control.Set("WebBackgroundImage", Text("old.gif"));
    control.Set("WebPageHeader", Text("head.html"));
    control.Set("WebBoldTextColor", Text("0x0000ff"));
    Use(control, file);
    ASSERT_TRUE(control.CallBool("LoadGallery"));
    EXPECT_EQ(control.GetText("OutputFile"), name201.substr(0, 200));
    EXPECT_EQ(control.GetText("WebBackgroundImage"), "old.gif");
    EXPECT_EQ(control.GetText("WebBackgroundSound"), name199);
    EXPECT_EQ(control.GetText("WebPageHeader"), "head.html");
    EXPECT_EQ(control.GetText("WebBoldTextColor"), "0x0000ff");
    // "0x1234567" has nine bytes and is taken as it stands, one byte short of the refused length.
    EXPECT_EQ(control.GetText("WebItalicTextColor"), "0x1234567");
}

TEST_F(Gallery, StyleFieldsStartAtTheExchangesDefaults) {
    ZefaControl reset;
    ZefaControl fresh(false);  // neither reset nor loaded yet
    for (const char* name : kTextKeys) EXPECT_EQ(fresh.GetText(name), reset.GetText(name)) << name;
    for (const char* name : kIntegerKeys) EXPECT_EQ(fresh.GetInt(name), reset.GetInt(name)) << name;

    // A stored value its handler refuses leaves the default, HTML form and all.
    ZefaControl loaded(false);
    StoredState state;
    // Ten bytes, too long for a color. The refusal does not make the load as a whole fail.
    state.SetText("WebBoldTextColor", "0x12345678");
    state.SetBoolean("UseWebStyleProperties", true);
    ASSERT_EQ(loaded.persist->Load(state), S_OK);
    EXPECT_EQ(loaded.GetText("WebBoldTextColor"), "0x000000");
    StdoutCapture out;
    loaded.Do("DoBold", {Text("x")});
    EXPECT_EQ(out.Take(), "<FONT COLOR = 000000>\n<B>x</B></FONT>");
}

TEST_F(Gallery, TheFileNameBelongsToTheModuleUntilAControlIsCreatedOrDestroyed) {
    ZefaControl first;
    EXPECT_EQ(first.GetText("WebStyleGalleryFileName"), "");
    Use(first, file);
    ZefaControl second;  // construction forgets the name
    EXPECT_EQ(first.GetText("WebStyleGalleryFileName"), "");
    Use(second, file);
    EXPECT_EQ(first.GetText("WebStyleGalleryFileName"), file);  // shared by every control
    // The margin belongs to one control, unlike the file name. The first control saves 77 under
    // the name the second one set, and the second can get it only through the file.
    first.Set("WebBodyLeftMargin", I4(77));
    ASSERT_TRUE(first.CallBool("SaveGallery"));
    ASSERT_TRUE(second.CallBool("LoadGallery"));
    EXPECT_EQ(second.GetInt("WebBodyLeftMargin"), 77);
    {
        ZefaControl third;
        // Creating the third control has already cleared the name, so it is set again. Only then
        // does an empty name after the block show that destruction clears it.
        Use(third, file);
    }  // destruction forgets it too
    EXPECT_EQ(first.GetText("WebStyleGalleryFileName"), "");
    first.TakeModified();
    // The name is empty already, and putting the same empty name still marks the control.
    Use(first, "");
    EXPECT_TRUE(first.TakeModified());
    // Equal positions mean that 77 stands exactly where a new gallery has this key, with the same
    // text lengths before it.
    EXPECT_EQ(ReadFile(file).find("WebBodyLeftMargin=77"), kNewGallery.find("WebBodyLeftMargin"));
}

TEST_F(Gallery, CommandPropertiesReadFalseAndMarkTheControl) {
    ZefaControl control;
    Use(control, file);
    for (const char* command :
         {"WebStyleGalleryFileSave", "WebStyleGalleryFileLoad", "WebStylegallerySaveAs"}) {
        control.TakeModified();
        control.Set(command, Bool(false));  // performs nothing
        EXPECT_TRUE(control.TakeModified()) << command;
        EXPECT_FALSE(control.GetBool(command));
    }
    // A file name was set the whole time, so a save by one of the three commands would have left a
    // file.
    EXPECT_FALSE(fs::exists(file));

    control.Set("WebBodyRightMargin", I4(5));
    control.Set("WebStyleGalleryFileSave", Bool(true));
    EXPECT_FALSE(control.GetBool("WebStyleGalleryFileSave"));
    EXPECT_NE(ReadFile(file).find("WebBodyRightMargin=5\n"), std::string::npos);
    // The 6 is never saved, so the 5 read after the load can only come from the file.
    control.Set("WebBodyRightMargin", I4(6));
    control.Set("WebStyleGalleryFileLoad", Bool(true));
    EXPECT_FALSE(control.GetBool("WebStyleGalleryFileLoad"));
    EXPECT_EQ(control.GetInt("WebBodyRightMargin"), 5);

    // Save As always asks, here with nobody to answer: the dialog is
    // cancelled, and name, file and control stay as they were, unmarked.
    control.TakeModified();
    std::string saved = ReadFile(file);
    // An unsaved change makes a wrong save visible, since the file would then hold 8. Its own mark
    // has to be dropped before the command runs.
    control.Set("WebBodyRightMargin", I4(8));
    control.TakeModified();
    control.Set("WebStylegallerySaveAs", Bool(true));
    EXPECT_FALSE(control.TakeModified());
    EXPECT_FALSE(control.GetBool("WebStylegallerySaveAs"));
    EXPECT_EQ(control.GetText("WebStyleGalleryFileName"), file);
    EXPECT_EQ(ReadFile(file), saved);
}

TEST_F(Gallery, WithoutANameTheDialogIsCancelledAndNothingIsTouched) {
    ZefaControl control;
    control.TakeModified();
    // Without a name both methods go to the dialog, and a cancel makes them return false. With a
    // name they return true even if the file cannot be read or written.
    EXPECT_FALSE(control.CallBool("SaveGallery"));
    EXPECT_FALSE(control.CallBool("LoadGallery"));
    EXPECT_FALSE(control.TakeModified());
    EXPECT_EQ(control.GetText("WebStyleGalleryFileName"), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Gallery, FilesThatCannotBeReadGiveDefaults) {
    // The index ties these paths to expectedMargin and to the special cases for 1 and 2 in the
    // loop.
    std::string bad[] = {dir + "/binary.ini", dir + "/long.ini", dir + "/unclosed.ini", dir + "/folder.ini",
                         dir + "/fifo.ini"};
    // The length is passed explicitly because the text starts with a zero byte and would otherwise
    // be taken as empty. Subtracting one drops just the terminator.
    static const char binary[] = "\x00\xff[Web_Style_Gallery\x00]\nWebBodyLeftMargin=4\n\x01\x02";
    WriteFile(bad[0], std::string(binary, sizeof binary - 1));
    // The header value is 1 << 20, or 1048576, bytes long. The margin behind it, on a last line
    // without a line end, must still be found.
    WriteFile(bad[1],
              "[Web_Style_Gallery]\nWebPageHeader=" + std::string(1 << 20, 'h') + "\nWebBodyLeftMargin=4");
    // The missing bracket does not hide the section, and the two kinds of line end may be mixed:
    // margin and footer are both read.
    WriteFile(bad[2], "[Web_Style_Gallery\nWebBodyLeftMargin=4\r\nWebPageFooter=foot.html");
    fs::create_directory(bad[3]);
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. The time limit below covers that wait.
    ASSERT_EQ(mkfifo(bad[4].c_str(), 0644), 0);
    const int32_t expectedMargin[] = {0, 4, 4, 0, 0};
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(bad[i]);
        ZefaControl control;
        // Defaults replace this name in four of the cases. In the long file the header is cut to
        // 200 bytes, the setter refuses it, and the old name stays.
        control.Set("WebPageHeader", Text("old.html"));
        Use(control, bad[i]);
        EXPECT_TRUE(control.CallBool("LoadGallery"));
        EXPECT_EQ(control.GetInt("WebBodyLeftMargin"), expectedMargin[i]);
        EXPECT_EQ(control.GetText("WebPageHeader"),
                  i == 1 ? "old.html" : "");  // a cut of 200 bytes is refused
        EXPECT_EQ(control.GetText("WebPageFooter"), i == 2 ? "foot.html" : "");
        EXPECT_EQ(control.GetText("WebBackgroundColor"), "0xffffff");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Gallery, FilesThatCannotBeWrittenStayAsTheyWere) {
    std::string readOnly = dir + "/readonly.ini", folder = dir + "/folder.ini", fifo = dir + "/fifo.ini";
    WriteFile(readOnly, "[Web_Style_Gallery]\nWebBodyLeftMargin=4\n");
    chmod(readOnly.c_str(), 0444);
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Four obstacles: a file without write permission, a directory, a FIFO, and a path whose
    // folders do not exist.
    for (const std::string& name : {readOnly, folder, fifo, dir + "/missing/folder/g.ini"}) {
        ZefaControl control;
        Use(control, name);
        control.TakeModified();
        EXPECT_TRUE(control.CallBool("SaveGallery")) << name;  // the save reports success all the same
        EXPECT_TRUE(control.TakeModified());
    }
    EXPECT_EQ(ReadFile(readOnly), "[Web_Style_Gallery]\nWebBodyLeftMargin=4\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison. The
    // exact list also shows that no helper file stayed behind and that the missing folder was not
    // created.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fifo.ini", "folder.ini", "readonly.ini"}));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Gallery, AValueWithALineBreakKeepsWhatTheFileHad) {
    WriteFile(file, "[Web_Style_Gallery]\nOutputFile=kept.html\n");
    ZefaControl control;
    Use(control, file);
    // Written as it stands, this value would bring a section and a margin of its own into the
    // file.
    control.Set("OutputFile", Text("out.html\n[Injected]\nWebBodyLeftMargin=1"));
    control.Set("WebBodyLeftMargin", I4(3));
    ASSERT_TRUE(control.CallBool("SaveGallery"));
    std::string text = ReadFile(file);
    EXPECT_EQ(text.find("[Injected]"), std::string::npos);
    EXPECT_EQ(text.substr(0, 42), "[Web_Style_Gallery]\nOutputFile=kept.html\nW");
    EXPECT_NE(text.find("WebBodyLeftMargin=3\n"), std::string::npos);
}

}  // namespace
