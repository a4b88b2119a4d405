// Output that cannot be written is reported: an output file that cannot be
// opened leaves the page on standard output and says why on standard error;
// a write that fails (no space left, file too large) is an error of the
// program (message, non-zero exit), never a cut file passed off as whole.
// The host is a real zefa-host process, its script read from a file (the
// output held to the end, as for a CGI script) or arriving on standard input.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/ZefaTestHost.h"

namespace {

const std::string kHost = std::string(ZEFA_BIN_DIR) + "/zefa-host";

// A script that writes about 100 KB of page into `path`.
std::string LargePageScript(const std::string& path) {
    std::string script = "OutputFile = \"" + path + "\"\nInit\nmimeHTML\n";
    for (int i = 0; i < 100; ++i) script += "HTMLOut = \"" + std::string(1000, 'a' + i % 26) + "\"\n";
    return script;
}

class OutputFailure : public ::testing::Test {
protected:
    std::string dir = TestDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(OutputFailure, AFileThatCannotBeOpenedIsReportedAndTheOutputStaysOnStandardOutput) {
    const std::string script = "OutputFile = \"" + dir + "\"\nInit\nHTMLOut = \"page\"\n";
    ProcessResult r = RunProcess({kHost}, {}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "page\n");
    EXPECT_NE(r.err.find("Zefa: cannot open the output file " + dir + ": Is a directory"), std::string::npos)
        << r.err;

    ProcessResult missing = RunProcess({kHost}, {}, "OutputFile = \"" + dir + "/no/such/page\"\nInit\n");
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("No such file or directory; the output stays on standard output"),
              std::string::npos)
        << missing.err;

    // Without write permission (root may write anyway).
    if (geteuid() != 0) {
        const std::string readOnly = dir + "/read-only.html";
        WriteFile(readOnly, "kept");
        ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
        ProcessResult denied =
            RunProcess({kHost}, {}, "OutputFile = \"" + readOnly + "\"\nInit\nHTMLOut = \"x\"\n");
        EXPECT_EQ(denied.status, 0);
        EXPECT_EQ(denied.out, "x\n");
        EXPECT_NE(denied.err.find(readOnly + ": Permission denied"), std::string::npos) << denied.err;
        EXPECT_EQ(ReadFile(readOnly), "kept");
    }
}

TEST_F(OutputFailure, AFullFileSystemIsAnErrorOfTheProgram) {
    const std::string mountPoint = dir + "/small";
    ASSERT_EQ(system(("mkdir -p '" + mountPoint + "'").c_str()), 0);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const std::string page = mountPoint + "/page.html";
    // Held to the end (a script file) and delivered per line (standard input).
    WriteFile(dir + "/script", LargePageScript(page));
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "script file" : "standard input");
        ProcessResult r = fromFile ? RunProcess({kHost, dir + "/script"}, {})
                                   : RunProcess({kHost}, {}, LargePageScript(page));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("Zefa: cannot write the output file " + page + ": No space left on device"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    umount(mountPoint.c_str());
}

TEST_F(OutputFailure, AFileSizeLimitIsAnErrorOfTheProgram) {
    // The limit as a shell sets it, with SIGXFSZ ignored so the write fails
    // with EFBIG instead of killing the program.
    const std::string page = dir + "/page.html";
    WriteFile(dir + "/script", LargePageScript(page));
    ProcessResult r = RunProcess(
        {"/bin/sh", "-c", "ulimit -f 64; trap '' XFSZ; exec \"$0\" \"$1\"", kHost, dir + "/script"}, {});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Zefa: cannot write the output file " + page + ": File too large"),
              std::string::npos)
        << r.err;
    EXPECT_LE(ReadFile(page).size(), 64u * 1024u);
}

}  // namespace
