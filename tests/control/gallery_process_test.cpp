// Gallery files between processes: a style saved by one zefa-host and loaded
// by another, saves killed midway and saves run side by side (the file is
// always the old one or the new one, foreign content intact), and Python's
// configparser reading our files as we mean them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ZefaTestHost.h"

namespace {

namespace fs = std::filesystem;

const std::string kHost = std::string(ZEFA_BIN_DIR) + "/zefa-host";

// Generation sets these properties and ExpectOneGeneration compares them, so both cover the same
// eight colors.
const char* const kColors[] = {"WebStandardTextColor",   "WebBoldTextColor",     "WebItalicTextColor",
                               "WebUnderlinedTextColor", "WebStandardLinkColor", "WebActiveLinkColor",
                               "WebVisitedLinkColor",    "WebBackgroundColor"};

// Runs zefa-host as separate processes on one gallery file per test. Host runs a script and
// returns its status and output, while StartHost leaves the process running so a test can kill it
// or start another beside it. The checks then read the file directly, without a control.
class GalleryProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDirectory(std::string("gallery-processes/") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        file = dir + "/style.ini";
    }
    ProcessResult Host(const std::string& script) { return RunProcess({kHost}, {}, script); }
    // Starts zefa-host on a script file, its results thrown away.
    static pid_t StartHost(const std::string& script) {
        // fork returns in both processes: the parent gets the child's id and has to wait for it,
        // while the child turns into the host. The child leaves by _exit on failure, so it neither
        // runs the test program's exit handlers nor flushes buffers copied from it; 126 and 127
        // reach waitpid as a nonzero status.
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            // Only descriptor 2 is redirected, because the host reports results on standard error;
            // standard output stays the test's own.
            if (null < 0 || dup2(null, 2) < 0) _exit(126);
            execl(kHost.c_str(), kHost.c_str(), script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // A script line that names the gallery file.
    std::string UseFile() const { return "WebStyleGalleryFileName = \"" + file + "\"\n"; }
    // Lines that set every color to color and both margins to margin.
    static std::string Generation(const std::string& color, int margin) {
        // Giving all eight colors one value and both margins another makes a mixture of two saves
        // visible.
        std::string lines;
        for (const char* name : kColors) lines += std::string(name) + " = \"" + color + "\"\n";
        lines += "WebBodyLeftMargin = " + std::to_string(margin) +
                 "\nWebBodyRightMargin = " + std::to_string(margin) + "\n";
        return lines;
    }
    // The gallery's keys as the file holds them (first of each).
    std::map<std::string, std::string> GalleryKeys() const {
        // Finds the section's header and reads lines up to the next one that starts with a
        // bracket. A file without the section gives an empty map, which the kill test uses as the
        // sign that no save has finished yet.
        std::string text = ReadFile(file);
        std::map<std::string, std::string> keys;
        std::size_t at = text.find("[Web_Style_Gallery]\n");
        if (at == std::string::npos) return keys;
        for (at = text.find('\n', at) + 1; at < text.size() && text[at] != '[';) {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            std::size_t eq = line.find('=');
            // Splits at the first equals sign, so a value may hold others: WebPageHeader=head =
            // top.html gives the key WebPageHeader and the value \"head = top.html\". emplace
            // ignores a key that is already there, which keeps the first of duplicates.
            if (eq != std::string::npos) keys.emplace(line.substr(0, eq), line.substr(eq + 1));
            // A last line without a newline must end the loop here, since npos + 1 would wrap to 0
            // and start again at the top of the file.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return keys;
    }
    // The file holds one whole generation of a save, and the foreign text before it.
    void ExpectOneGeneration(const std::string& foreign) {
        std::string text = ReadFile(file);
        // The foreign text must still be the file's first bytes, unchanged. An ASSERT in this
        // helper ends the helper only; the calling test goes on.
        ASSERT_EQ(text.compare(0, foreign.size(), foreign), 0) << "foreign content changed";
        std::map<std::string, std::string> keys = GalleryKeys();
        // The 16 keys are the control's 17 exchanged values less UseWebStyleProperties, which a
        // gallery does not hold.
        ASSERT_EQ(keys.size(), 16u) << text.substr(foreign.size());
        const std::string color = keys["WebStandardTextColor"];
        for (const char* name : kColors) EXPECT_EQ(keys[name], color) << name;
        // The pairs match the calls of Generation: 0xaaaaaa goes with margin 1 and 0xbbbbbb with
        // 2. A file with color 0xaaaaaa and a margin of 2 would be made of two saves and fails.
        const std::string margin = color == "0xaaaaaa" ? "1" : "2";
        EXPECT_EQ(keys["WebBodyLeftMargin"], margin);
        EXPECT_EQ(keys["WebBodyRightMargin"], margin);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir, file;
};

TEST_F(GalleryProcesses, AStyleSavedByOneHostIsLoadedByAnother) {
    // The script's property lines report nothing on standard error; only the member call does, as
    // the single expected line shows.
    ProcessResult saved = Host(UseFile() +
                               "WebBoldTextColor = \"0x0000ff\"\n"
                               "WebBackgroundImage = \"back.gif\"\n"
                               "WebBackgroundSoundLoop = 4\n"
                               "WebBodyLeftMargin = -20\n"
                               "UseWebStyleProperties = True\n"
                               "SaveGallery\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(WithoutLocations(saved.err), "SaveGallery = True\n");
    // A line with just a property's name reports its value. The switch is read first, to show that
    // the load left it False, and then turned on, because DoBold writes the loaded color only with
    // it on.
    ProcessResult loaded =
        Host(UseFile() +
             "LoadGallery\n"
             "WebBoldTextColor\nWebBackgroundImage\nWebBackgroundSoundLoop\nWebBodyLeftMargin\n"
             "WebBodyRightMargin\nUseWebStyleProperties\n"
             "UseWebStyleProperties = True\n"
             "DoBold \"styled\"\n");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(WithoutLocations(loaded.err),
              "LoadGallery = True\n"
              "WebBoldTextColor = \"0x0000ff\"\n"
              "WebBackgroundImage = \"back.gif\"\n"
              "WebBackgroundSoundLoop = 4\n"
              "WebBodyLeftMargin = -20\n"
              "WebBodyRightMargin = -1\n"
              "UseWebStyleProperties = False\n");  // the switch is not part of a gallery
    EXPECT_EQ(loaded.out, "<FONT COLOR = FF0000>\n<B>styled</B></FONT>");
}

TEST_F(GalleryProcesses, InTheScriptHostADialogNoLineAnswersIsCancelled) {
    // The script names no gallery file, so all three actions need a dialog. The first .modified
    // also clears the mark; the False from the second therefore shows that none of the cancelled
    // dialogs set it.
    ProcessResult r = Host(
        ".modified\nSaveGallery\nLoadGallery\nWebStylegallerySaveAs = True\n.modified\n"
        "WebStyleGalleryFileName\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(WithoutLocations(r.err),
              ".modified = True\n"  // the reset
              "SaveGallery = False\n"
              "LoadGallery = False\n"
              ".modified = False\n"
              "WebStyleGalleryFileName = \"\"\n");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(GalleryProcesses, ASaveKilledMidwayLeavesTheOldFileOrTheNewOne) {
    // Much foreign content makes each replacement long enough to be hit.
    std::string foreign = "; written by hand\n[Other]\n";
    // These lines come to more than a megabyte, which every save has to carry over.
    for (int i = 0; i < 40000; ++i) foreign += "key" + std::to_string(i) + " = some value of a line\n";
    WriteFile(file, foreign);
    std::string script = UseFile();
    // Neighbouring saves differ in every color and both margins: even turns write 0xaaaaaa with 1,
    // odd turns 0xbbbbbb with 2. A file caught between two saves would show both.
    for (int i = 0; i < 400; ++i)
        script += Generation(i % 2 ? "0xbbbbbb" : "0xaaaaaa", i % 2 ? 2 : 1) + "SaveGallery\n";
    WriteFile(dir + "/saves.zs", script);
    for (int round = 0; round < 8; ++round) {
        // Puts back a file without the gallery section, so that keys appearing in it prove this
        // round's host has completed a save.
        WriteFile(file, foreign);
        pid_t pid = StartHost(dir + "/saves.zs");
        // Killed some time after its first save, while it makes the others.
        for (int waited = 0; GalleryKeys().empty() && waited < 20000; waited += 5) usleep(5000);
        // The wait after the first save grows from 3 ms in round 0 to 52 ms in round 7, so the
        // kills land at different points of the work. The polling above gives up after about 20
        // seconds.
        usleep(static_cast<useconds_t>(3000 + round * 7000));
        kill(pid, SIGKILL);
        int status = 0;
        // Collects the killed process before the file is checked, so nothing is still writing to
        // it.
        waitpid(pid, &status, 0);
        // A host that ended by itself was not interrupted, and the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves ended before the kill: make them longer";
        ExpectOneGeneration(foreign);
    }
}

TEST_F(GalleryProcesses, SavesSideBySideLoseNothing) {
    const std::string foreign = "[Other]\nkept = yes\n";
    WriteFile(file, foreign);
    // Both scripts name the same file but write different generations. Either may be the last to
    // save, so the final check accepts both and rejects only a mixture or a change to the foreign
    // text.
    std::string scripts[2] = {UseFile(), UseFile()};
    for (int i = 0; i < 300; ++i) {
        scripts[0] += Generation("0xaaaaaa", 1) + "SaveGallery\n";
        scripts[1] += Generation("0xbbbbbb", 2) + "SaveGallery\n";
    }
    std::vector<pid_t> pids;
    for (int i = 0; i < 2; ++i) {
        WriteFile(dir + "/saver" + std::to_string(i) + ".zs", scripts[i]);
        pids.push_back(StartHost(dir + "/saver" + std::to_string(i) + ".zs"));
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Each host must also end normally with status 0, so a save that collided with the other's
        // may not bring the host down.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectOneGeneration(foreign);
    // The exact list shows that 600 saves leave no temporary or lock file beside the gallery.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"saver0.zs", "saver1.zs", "style.ini"}));
}

TEST_F(GalleryProcesses, ConfigparserReadsOurFilesAsWeMeanThem) {
    WriteFile(file, "; a house style\n[Fonts]\nTitle = Big Bold\n");
    ProcessResult saved = Host(UseFile() +
                               "WebPageHeader = \"head = top.html; part #2 at 100%\"\n"
                               "WebBackgroundSound = \"My Music/loop.wav\"\n"
                               "WebBodyLeftMargin = -3\n"
                               "SaveGallery\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    // By default configparser lowers the case of keys and treats a percent sign as the start of a
    // substitution, on which \"100%\" would fail; both are switched off. It also rejects duplicate
    // keys and sections by default, so a file with any would end the script with an error.
    const std::string python =
        "import configparser, sys\n"
        "parser = configparser.ConfigParser(interpolation=None)\n"
        "parser.optionxform = str\n"
        "parser.read(sys.argv[1])\n"
        "for section in parser.sections():\n"
        "    for key, value in parser.items(section):\n"
        "        print(f'{section}|{key}|{value}')\n";
    ProcessResult read = RunProcess({"/usr/bin/python3", "-c", python, file}, {});
    ASSERT_EQ(read.status, 0) << read.err;
    // The sections and keys print in file order: the hand-written section is still first, then the
    // 16 gallery keys in exchange order. Values never set appear too, with their defaults, and
    // empty ones leave nothing after the second bar.
    EXPECT_EQ(read.out,
              "Fonts|Title|Big Bold\n"
              "Web_Style_Gallery|OutputFile|\n"
              "Web_Style_Gallery|WebStandardTextColor|0x000000\n"
              "Web_Style_Gallery|WebBoldTextColor|0x000000\n"
              "Web_Style_Gallery|WebItalicTextColor|0x000000\n"
              "Web_Style_Gallery|WebUnderlinedTextColor|0x000000\n"
              "Web_Style_Gallery|WebStandardLinkColor|0xcc0000\n"
              "Web_Style_Gallery|WebActiveLinkColor|0xcc0000\n"
              "Web_Style_Gallery|WebVisitedLinkColor|0xcc0000\n"
              "Web_Style_Gallery|WebBackgroundColor|0xffffff\n"
              "Web_Style_Gallery|WebBackgroundImage|\n"
              "Web_Style_Gallery|WebBackgroundSound|My Music/loop.wav\n"
              "Web_Style_Gallery|WebPageHeader|head = top.html; part #2 at 100%\n"
              "Web_Style_Gallery|WebPageFooter|\n"
              "Web_Style_Gallery|WebBackgroundSoundLoop|-1\n"
              "Web_Style_Gallery|WebBodyLeftMargin|-3\n"
              "Web_Style_Gallery|WebBodyRightMargin|-1\n");
}

}  // namespace
