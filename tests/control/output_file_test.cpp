// The output file between processes: a file that another process holds open
// as its output file is neither emptied nor written by a second one, whose
// output stays where it was; once the holder lets go, the file can be taken.
// The other process is a real host (zefa-host) fed its script line by line
// through a pipe, so it holds the file for as long as the test wants.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ZefaTestHost.h"

namespace {

// A zefa-host process whose script arrives on a pipe; its results stream
// (standard error) comes back on another pipe, its standard output in a file.
class HostProcess {
public:
    explicit HostProcess(const std::string& stdoutPath) {
        int in[2], err[2];
        if (pipe(in) != 0 || pipe(err) != 0) std::abort();
        std::string host = std::string(ZEFA_BIN_DIR) + "/zefa-host";
        pid_ = fork();
        if (pid_ == 0) {
            int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in[0], 0);
            dup2(out, 1);
            dup2(err[1], 2);
            close(in[1]);
            close(err[0]);
            execl(host.c_str(), host.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(err[1]);
        script_ = in[1];
        results_ = err[0];
    }
    ~HostProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    void Send(const std::string& lines) {
        ASSERT_EQ(write(script_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    // Reads the results stream until a line equal to `line` has arrived
    // (after the "<stdin>:N: " that locates it); false after a few seconds
    // without it.
    bool AwaitResult(const std::string& line) {
        for (;;) {
            std::size_t at = pending_.find('\n');
            if (at != std::string::npos) {
                std::string got = pending_.substr(0, at);
                pending_.erase(0, at + 1);
                if (WithoutLocations(got) == line) return true;
                continue;
            }
            pollfd p{results_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return false;
            char buffer[256];
            ssize_t n = read(results_, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Ends the script and waits for the host to exit; its exit status.
    int Finish() {
        close(script_);
        script_ = -1;
        return Wait();
    }

private:
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (script_ >= 0) close(script_);
        close(results_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid_ = -1;
    int script_ = -1;
    int results_ = -1;
    std::string pending_;
};

class OutputFileBetweenProcesses : public ::testing::Test {
protected:
    std::string dir = TestDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = dir + "/page.html";
};

TEST_F(OutputFileBetweenProcesses, FileHeldByAnotherProcessIsNeitherEmptiedNorTaken) {
    HostProcess other(dir + "/other.out");
    other.Send("OutputFile = \"" + path + "\"\nInit\nHTMLOut = \"written by the holder\"\nOutputFile\n");
    ASSERT_TRUE(other.AwaitResult("OutputFile = \"" + path + "\""));
    ASSERT_EQ(ReadFile(path), "written by the holder\n");

    ZefaControl control;
    control.Set("OutputFile", Text(path));
    StdoutCapture out;
    control.Do("Init");
    control.Set("HTMLOut", Text("stays on standard output"));
    control.Do("Init");  // trying again while the file is held changes nothing either
    control.Set("HTMLOut", Text("still here"));
    EXPECT_EQ(out.Take(), "stays on standard output\nstill here\n");
    EXPECT_EQ(ReadFile(path), "written by the holder\n");

    // The holder keeps writing undisturbed, then lets go of the file.
    other.Send(
        "HTMLOut = \"more from the holder\"\nOutputFile = Null\nHTMLOut = \"holder on its "
        "stdout\"\n.modified\n");
    ASSERT_TRUE(other.AwaitResult(".modified = True"));
    EXPECT_EQ(ReadFile(path), "written by the holder\nmore from the holder\n");

    // Now free: the next Init takes the file and empties it.
    StdoutCapture none;
    control.Do("Init");
    control.Set("HTMLOut", Text("now mine"));
    EXPECT_EQ(none.Take(), "");
    EXPECT_EQ(ReadFile(path), "now mine\n");

    EXPECT_EQ(other.Finish(), 0);
    EXPECT_EQ(ReadFile(dir + "/other.out"), "holder on its stdout\n");
}

TEST_F(OutputFileBetweenProcesses, FileHeldHereIsLeftAloneByAnotherProcess) {
    ZefaControl control;
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    control.Set("HTMLOut", Text("written here"));

    ProcessResult other = RunProcess({std::string(ZEFA_BIN_DIR) + "/zefa-host"}, {},
                                     "OutputFile = \"" + path + "\"\nInit\nmimeHTML\nHTMLOut = \"other\"\n");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\nother\n");
    EXPECT_NE(other.err.find("cannot open the output file " + path + ": another process holds it"),
              std::string::npos)
        << other.err;
    EXPECT_EQ(ReadFile(path), "written here\n");

    // Still held and still receiving here.
    control.Set("HTMLOut", Text("and more"));
    EXPECT_EQ(ReadFile(path), "written here\nand more\n");
}

TEST_F(OutputFileBetweenProcesses, MissingFileIsCreatedByTheProcessThatTakesIt) {
    std::string fresh = dir + "/fresh.html";
    unlink(fresh.c_str());
    ProcessResult other = RunProcess({std::string(ZEFA_BIN_DIR) + "/zefa-host"}, {},
                                     "OutputFile = \"" + fresh + "\"\nInit\nHTMLOut = \"created\"\n");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(ReadFile(fresh), "created\n");
}

}  // namespace
