// The tools' command lines as users meet them: --help and --version answer
// on standard output and exit 0, wrong usage exits 2 with one line saying
// why, naming the program, and nothing else happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/VersionResource.h"
#include "tests/support/ZefaTestHost.h"

namespace {

const std::string kBin = ZEFA_BIN_DIR;

ProcessResult RunTool(const std::string& tool, std::vector<std::string> args) {
    args.insert(args.begin(), kBin + "/" + tool);
    return RunProcess(args, {}, "DoBreak\n");
}

TEST(ToolCommandLine, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* tool : {"zefa-host", "zefa-regsvr"}) {
        SCOPED_TRACE(tool);
        for (const char* help : {"--help", "-h"}) {
            ProcessResult r = RunTool(tool, {help});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind(std::string("usage: ") + tool + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("Exit status"), std::string::npos) << r.out;
        }
        // The number comes from the module's version resource, as its file
        // and product versions do.
        ProcessResult r = RunTool(tool, {"--version"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(tool) + " " + FindVersionString("ProductVersion") + "\n");
        EXPECT_EQ(r.out, std::string(tool) + " 1.0.0.1\n");
    }
    // Help wins over what follows, as it names no script or module to act on.
    EXPECT_EQ(RunTool("zefa-host", {"--help", "--bogus"}).status, 0);
}

TEST(ToolCommandLine, WrongUsageExitsTwoWithOneLineSayingWhy) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {"zefa-host", {"--bogus"}, "unknown option '--bogus'"},
             {"zefa-host", {"-x", "page.zs"}, "unknown option '-x'"},
             {"zefa-host", {"--form"}, "--form needs a file name"},
             {"zefa-host", {"--results"}, "--results needs a file name"},
             {"zefa-host", {"--results=", "page.zs"}, "--results needs a file name"},
             {"zefa-host", {"--list-members=yes"}, "--list-members takes no value"},
             {"zefa-host", {"--check", "--list-members"}, "--check and --list-members exclude each other"},
             // A #! line gives all its words as one argument.
             {"zefa-host", {"--results /tmp/r", "page.zs"}, "unknown option '--results /tmp/r'"},
             {"zefa-regsvr", {}, "no module named"},
             {"zefa-regsvr", {"--bogus", "Zefa.so"}, "unknown option '--bogus'"},
             {"zefa-regsvr", {"--registry"}, "--registry needs a file name"},
             {"zefa-regsvr", {"a.so", "b.so"}, "one module at a time"},
         }) {
        SCOPED_TRACE(std::string(c.tool) + " " + (c.args.empty() ? "" : c.args[0]));
        ProcessResult r = RunTool(c.tool, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string(c.tool) + ": " + c.reason, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
