// ACGI reading a request as a CGI program really runs: the dump program is
// started as a subprocess with nothing in its environment but the CGI
// variables of the case and the body on its standard input (a pipe, as a
// web server gives it).  Also SendFile on real files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cgi/ACGI.h"
#include "recorder.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs the request dump program as a child process and compares its report with the text a case
// expects, then checks SendFile against real temporary files. Start builds the child's arguments
// and environment, feeds its input from a thread while it reads the output, and returns an
// Outcome. Expect puts the method line in front of the expected text, and ExpectOnBothInputPaths
// repeats a case with std::cin detached from C stdio. The SendFile tests mostly run the engine in
// this process, over a string stream or a Recorder.
struct Outcome {
    std::string out;
    // Raw wait status, to be read with WIFEXITED and WEXITSTATUS. On Linux -1 does not count as a
    // normal exit, so the Outcome returned when the pipes cannot be made fails the status checks.
    int status = -1;
};

const std::string kDump = std::string(ZEFA_BIN_DIR) + "/cgi_request_dump";

// Starts the dump program with exactly `env` as its environment and `input`
// on its standard input; addressLimit > 0 caps the child's address space.
Outcome Start(const std::vector<std::string>& args, const Env& env, const std::string& input,
              rlim_t addressLimit = 0) {
    signal(SIGPIPE, SIG_IGN);  // a child may leave part of its input unread
    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the program. If the child kept a write end
    // of its own input, it would never see the end of that input. The copies dup2 makes on 0 and 1
    // do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv{const_cast<char*>(kDump.c_str())};
    // The pointers are taken in a second loop, once envText has stopped growing: an append can
    // move the strings and leave earlier pointers dangling.
    for (std::string& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (addressLimit > 0) {
            rlimit limit{addressLimit, addressLimit};
            // The limit is set in the child alone and stays in force after execve. Status 126
            // tells a failed limit from 127, a failed execve.
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        execve(kDump.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its copies of the child's ends. The read loop ends only once no write
    // end of the output pipe is open, and the writer gets an error from a child that has gone only
    // if no read end of the input pipe is left.
    close(in[0]);
    close(out[1]);
    // A pipe holds a limited amount, so writing all the input before reading could leave both
    // processes waiting for each other. The thread holds input by reference, which stays valid
    // because it is joined before Start returns.
    std::thread writer([fd = in[1], &input] {
        std::size_t at = 0;
        while (at < input.size()) {
            // write may take only part of the data, so the loop moves on by what was taken. An
            // error ends it, as when the child exits without reading everything.
            ssize_t n = write(fd, input.data() + at, input.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        // Closing the pipe gives the child its end of input; a case that declares 100 bytes and
        // sends 7 would otherwise wait for more.
        close(fd);
    });
    Outcome run;
    char block[65536];
    ssize_t n;
    while ((n = read(out[0], block, sizeof block)) > 0) run.out.append(block, static_cast<std::size_t>(n));
    close(out[0]);
    writer.join();
    // The child is reaped only after its output has been read to the end; waiting first could hang
    // on a child blocked on a full pipe.
    waitpid(child, &run.status, 0);
    return run;
}

struct Case {
    const char* label;
    Env env;
    std::string body;
    std::string expected;  // after the "get G post P" line
    std::vector<std::string> args = {};
};

// Works out the report's first line by a case-sensitive substring search: POSTGET gives get 1 post
// 1, xGETx gives get 1 post 0, and a case without REQUEST_METHOD gives 0 for both.
std::string MethodLine(const Env& env) {
    std::string method = "(null)";
    for (const auto& [name, value] : env) {
        if (name == "REQUEST_METHOD") method = value;
    }
    return "get " + std::to_string(method.find("GET") != std::string::npos) + " post " +
           std::to_string(method.find("POST") != std::string::npos) + "\n";
}

// Long outputs are compared without printing them whole.
void ExpectSame(const std::string& got, const std::string& want, const std::string& label) {
    if (got.size() + want.size() < 2000) {
        EXPECT_EQ(got, want) << label;
        return;
    }
    std::size_t differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
    EXPECT_TRUE(got == want) << label << ": " << got.size() << " bytes against " << want.size()
                             << ", first difference at byte " << differ << ": \""
                             << got.substr(differ > 40 ? differ - 40 : 0, 80) << "\"";
}

void Expect(const Case& c) {
    Outcome run = Start(c.args, c.env, c.body);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << c.label << ": status " << run.status;
    ExpectSame(run.out, MethodLine(c.env) + c.expected, c.label);
}

// Standard input read through C stdio (std::cin's default) and through
// std::cin's own buffer once it is detached from stdio.
void ExpectOnBothInputPaths(const Case& c) {
    Expect(c);
    Case detached = c;
    detached.args.insert(detached.args.begin(), "--no-sync");
    Expect(detached);
}

TEST(ACGIRequest, GetReadsCookiesThenTheQueryString) {
    // The cookie's fields come before those of the query string. A missing QUERY_STRING gives a
    // field named (null), while an empty one or a single character gives none. A semicolon does
    // not separate fields, so the browser's cookie text is one field a with the value 1; b=2.
    // Names and values are split before decoding, so %3D stays in the name, and %00 ends the value
    // after the line feed.
    const Case cases[] = {
        {"query",
         {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "name=John+Smith&age=42"}},
         "",
         "read 2\nfield name=John Smith\nfield age=42\n"},
        {"cookie first",
         {{"REQUEST_METHOD", "GET"}, {"HTTP_COOKIE", "id=7"}, {"QUERY_STRING", "id=8"}},
         "",
         "read 2\nfield id=7\nfield id=8\n"},
        {"no query string", {{"REQUEST_METHOD", "GET"}}, "", "read 1\nfield (null)\n"},
        {"empty query string", {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", ""}}, "", "read 0\n"},
        {"one-character query string", {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "x"}}, "", "read 0\n"},
        {"browser cookie text",
         {{"REQUEST_METHOD", "GET"}, {"HTTP_COOKIE", "a=1; b=2"}, {"QUERY_STRING", ""}},
         "",
         "read 1\nfield a=1; b=2\n"},
        {"cookie holding (null)",
         {{"REQUEST_METHOD", "GET"}, {"HTTP_COOKIE", "x=(null)&y=1"}, {"QUERY_STRING", "q"}},
         "",
         "read 0\n"},
        {"empty cookie",
         {{"REQUEST_METHOD", "GET"}, {"HTTP_COOKIE", ""}, {"QUERY_STRING", "qq"}},
         "",
         "read 1\nfield qq\n"},
        {"body ignored",
         {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "q=1"}, {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 1\nfield q=1\nrest a=1\n",
         {"--rest"}},
        {"decoded bytes",
         {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "%3D=%0A%00x&%E9=%5C"}},
         "",
         "read 2\nfield \\x3D=\\x0A\nfield \\xE9=\\x5C\n"},
    };
    for (const Case& c : cases) Expect(c);
}

TEST(ACGIRequest, PostReadsTheBodyLineThenTheQueryString) {
    // The body is read up to the declared length, the first line feed or the end of the input,
    // whichever comes first. A line feed that ends it is taken but not stored, so a=1, LF, b=2
    // leaves b=2. Length -1 reads to the line's end and -2 reads nothing. With an input stream
    // given, the declared length of 1 does not cut the line. A NUL ends the text, so the c=2&d
    // after it is lost.
    const Case cases[] = {
        {"length fits",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "7"}, {"QUERY_STRING", "q=3"}},
         "a=1&b=2",
         "read 3\nfield a=1\nfield b=2\nfield q=3\n"},
        {"shorter length",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}, {"QUERY_STRING", ""}},
         "a=1&b=2",
         "read 1\nfield a=1\nrest &b=2\n",
         {"--rest"}},
        {"longer length",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "100"}, {"QUERY_STRING", ""}},
         "a=1&b=2",
         "read 2\nfield a=1\nfield b=2\nrest \n",
         {"--rest"}},
        {"no length",
         {{"REQUEST_METHOD", "POST"}, {"QUERY_STRING", "q=3"}},
         "a=1",
         "read 1\nfield q=3\nrest a=1\n",
         {"--rest"}},
        {"no query string",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 2\nfield a=1\nfield (null)\n"},
        {"line feed in the body",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "7"}, {"QUERY_STRING", ""}},
         "a=1\nb=2",
         "read 1\nfield a=1\nrest b=2\n",
         {"--rest"}},
        {"line feed first",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "5"}, {"QUERY_STRING", ""}},
         "\na=1&",
         "read 0\nrest a=1&\n",
         {"--rest"}},
        {"carriage return kept",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "9"}, {"QUERY_STRING", ""}},
         "a=1\r\nb=2",
         "read 1\nfield a=1\\x0D\nrest b=2\n",
         {"--rest"}},
        {"length -1",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "-1"}, {"QUERY_STRING", ""}},
         "a=1&b=2\nc=3",
         "read 2\nfield a=1\nfield b=2\nrest c=3\n",
         {"--rest"}},
        {"length -2",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "-2"}, {"QUERY_STRING", ""}},
         "a=1",
         "read 0\nrest a=1\n",
         {"--rest"}},
        {"NUL in the body",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "11"}, {"QUERY_STRING", ""}},
         std::string("a=1&b\0c=2&d", 11),
         "read 2\nfield a=1\nfield b\n"},
        {"trailing &",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "4"}, {"QUERY_STRING", ""}},
         "a=1&",
         "read 1\nfield a=1\n"},
        {"input stream given",
         {{"REQUEST_METHOD", "POST"},
          {"CONTENT_LENGTH", "1"},
          {"HTTP_COOKIE", "c=1"},
          {"QUERY_STRING", "q=3"}},
         "a=1&b=2\nd=4",
         "read 3\nfield c=1\nfield a=1\nfield b=2\nrest d=4\n",
         {"--input", "--rest"}},
    };
    for (const Case& c : cases) ExpectOnBothInputPaths(c);
}

TEST(ACGIRequest, ContentLengthReadsAsAtoiDoes) {
    struct Length {
        const char* text;
        const char* fields;
    };
    // White space and one sign may lead, and reading stops at the first character that is no
    // digit: 3.9 gives 3, so only a=1 is read, and 0x10 gives 0. Values past int are held at its
    // limits, so a huge one reads the whole 7-byte body and a hugely negative one reads nothing.
    const Length lengths[] = {
        {"7", "read 2\nfield a=1\nfield b=2\n"},
        {" \t+7", "read 2\nfield a=1\nfield b=2\n"},
        {"7abc", "read 2\nfield a=1\nfield b=2\n"},
        {"3.9", "read 1\nfield a=1\n"},
        {"0x10", "read 0\n"},
        {"abc", "read 0\n"},
        {"", "read 0\n"},
        {"0", "read 0\n"},
        {"-0", "read 0\n"},
        {"- 7", "read 0\n"},
        {"99999999999", "read 2\nfield a=1\nfield b=2\n"},  // beyond int: the largest int
        {"-99999999999", "read 0\n"},
        {"123456789012345678901234567890", "read 2\nfield a=1\nfield b=2\n"},  // past any integer type
    };
    for (const Length& length : lengths) {
        Expect({length.text,
                {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", length.text}, {"QUERY_STRING", ""}},
                "a=1&b=2",
                length.fields});
    }
}

TEST(ACGIRequest, OtherMethodsReadTheCookieOnly) {
    // A method that contains neither GET nor POST reads the cookie alone and leaves the query
    // string and the body untouched. Names match by case and anywhere in the text. POSTGET passes
    // both tests but is read as a GET, so its body stays on the input.
    const Case cases[] = {
        {"HEAD",
         {{"REQUEST_METHOD", "HEAD"},
          {"HTTP_COOKIE", "c=1"},
          {"QUERY_STRING", "q=3"},
          {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 1\nfield c=1\nrest a=1\n",
         {"--rest"}},
        {"PUT",
         {{"REQUEST_METHOD", "PUT"}, {"QUERY_STRING", "q=3"}, {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 0\n"},
        {"lower-case get", {{"REQUEST_METHOD", "get"}, {"QUERY_STRING", "q=3"}}, "", "read 0\n"},
        {"no method", {{"HTTP_COOKIE", "c=1"}, {"QUERY_STRING", "q=3"}}, "", "read 1\nfield c=1\n"},
        {"empty method", {{"REQUEST_METHOD", ""}, {"QUERY_STRING", "q=3"}}, "", "read 0\n"},
        {"xGETx is a GET", {{"REQUEST_METHOD", "xGETx"}, {"QUERY_STRING", "q=3"}}, "", "read 1\nfield q=3\n"},
        {"GET is tested first",
         {{"REQUEST_METHOD", "POSTGET"}, {"QUERY_STRING", "q=3"}, {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 1\nfield q=3\nrest a=1\n",
         {"--rest"}},
    };
    for (const Case& c : cases) Expect(c);
}

TEST(ACGIRequest, ReadingAgainAppendsByTheFirstOfNameRule) {
    // Each read line counts the fields that run added, not the length of the list. The rows follow
    // one rule: a field is dropped if the first field of its name already has the same value. On
    // the second run of a=1&a=2&b, a=1 equals the first a and is dropped, a=2 differs from it and
    // is added again, and b, having no value, is added too. The same goes for the (null) field.
    const Case cases[] = {
        {"GET twice",
         {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "a=1&a=2&b"}},
         "",
         "read 3\nread 2\nfield a=1\nfield a=2\nfield b\nfield a=2\nfield b\n",
         {"--reads", "2"}},
        {"POST twice",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "7"}, {"QUERY_STRING", "q=1"}},
         "a=1&b=2",
         "read 3\nread 0\nfield a=1\nfield b=2\nfield q=1\n",
         {"--reads", "2"}},
        {"POST twice, no query string",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}},
         "a=1",
         "read 2\nread 1\nfield a=1\nfield (null)\nfield (null)\n",
         {"--reads", "2"}},
        // The body is read once: a later run reads no body field, also when
        // the first line of the body ended before the declared length.
        {"POST twice, body of two lines",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "7"}, {"QUERY_STRING", ""}},
         "a=1\nb=2",
         "read 1\nread 0\nfield a=1\n",
         {"--reads", "2"}},
        {"POST three times, short length",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}, {"QUERY_STRING", ""}},
         "a=1&b=2",
         "read 1\nread 0\nread 0\nfield a=1\n",
         {"--reads", "3"}},
    };
    for (const Case& c : cases) ExpectOnBothInputPaths(c);
}

TEST(ACGIRequest, LargeBodiesArriveWhole) {
    std::string body;
    std::string expected;
    const int kFields = 20000;
    for (int i = 0; i < kFields; ++i) {
        std::string field = "k" + std::to_string(i) + "=v" + std::to_string(i % 97) + "+x";
        body += (i != 0 ? "&" : "") + field;
        expected += "field k" + std::to_string(i) + "=v" + std::to_string(i % 97) + " x\n";
    }
    // One variable does two jobs: --rest runs with std::cin tied to C stdio and also reports what
    // is left, while --no-sync runs detached and prints no rest line.
    for (const char* sync : {"--rest", "--no-sync"}) {
        Outcome run = Start({sync},
                            {{"REQUEST_METHOD", "POST"},
                             {"CONTENT_LENGTH", std::to_string(body.size())},
                             {"QUERY_STRING", ""}},
                            body + "\nafter");
        // The declared length ends before the line feed, which stays unread.
        std::string want = "get 0 post 1\nread " + std::to_string(kFields) + "\n" + expected +
                           (std::string(sync) == "--rest" ? "rest \\x0Aafter\n" : "");
        ExpectSame(run.out, want, sync);
    }
}

// Tokens longer than the token buffer keep their first 16383 characters;
// the rest up to the next "&" never becomes a field of its own.
TEST(ACGIRequest, OverlongTokensInTheQueryStringAndTheBody) {
    const std::size_t kMax = 16383;
    // v is two shorter because n= counts towards the 16383 characters kept.
    const std::string v(kMax - 2, 'v'), a(kMax, 'a');
    // In the body row b=c follows a million a's with no & between, so it is cut off with them and
    // d=1 is the next field. In the last row d=1& takes 4 of the 16384 characters of the line,
    // which leaves room for 16380 a's and never reaches e=2.
    const Case cases[] = {
        {"query string",
         {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "n=" + std::string(100000, 'v') + "&b=1"}},
         "",
         "read 2\nfield n=" + v + "\nfield b=1\n"},
        {"body",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "1000007"}, {"QUERY_STRING", ""}},
         std::string(1000000, 'a') + "b=c&d=1",
         "read 2\nfield " + a + "\nfield d=1\n"},
        {"body, default length",
         {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "-1"}, {"QUERY_STRING", ""}},
         "d=1&" + std::string(20000, 'a') + "b=c&e=2",
         "read 2\nfield d=1\nfield " + std::string(16380, 'a') + "\n"},  // the line ends at 16384
    };
    for (const Case& c : cases) ExpectOnBothInputPaths(c);
}

// A declared length of nearly 2 GB with a small body: the engine must not
// reserve the declared length.  Without sanitizers the child's address space
// is capped; under AddressSanitizer, whose shadow memory needs a huge address
// space, its own cap on one allocation does the same.
TEST(ACGIRequest, HugeContentLengthWithASmallBody) {
    Env env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "2000000000"}, {"QUERY_STRING", "q=3"}};
    const std::string body = "a=1&b=x+y";
    const std::string expected = "get 0 post 1\nread 3\nfield a=1\nfield b=x y\nfield q=3\n";
#if defined(__SANITIZE_ADDRESS__)
    // Set through env because the child gets no other environment. The limit of 0 below tells
    // Start to set no cap.
    env.emplace_back("ASAN_OPTIONS", "max_allocation_size_mb=256:allocator_may_return_null=0");
    const rlim_t limit = 0;
#else
    const rlim_t limit = rlim_t{256} << 20;
#endif
    for (const char* sync : {"--rest", "--no-sync"}) {
        Outcome run = Start({sync}, env, body, limit);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << sync << ": status " << run.status;
        EXPECT_EQ(run.out, expected + (std::string(sync) == "--rest" ? "rest \n" : "")) << sync;
    }
    // The cap is real: the same child cannot take 2 GB.
#if !defined(__SANITIZE_ADDRESS__)
    void* probe = nullptr;
    pid_t child = fork();
    if (child == 0) {
        rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        probe = std::malloc(2000000000);
        // Exit status 0 means the allocation was refused. If the cap did not take hold, malloc
        // could succeed, the child would exit with 1, and the runs above would prove nothing.
        _exit(probe == nullptr ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a 2 GB block fits under the cap";
#endif
}

// A request past a limit, or one there is no memory for, is refused as a
// whole: an error page instead of one built from part of the request (the
// dump's report never comes), the reason on standard error, a failing exit.
TEST(ACGIRequest, RequestsPastALimitOrWithoutMemoryAreRefusedWhole) {
    const std::string manyFields = [] {
        std::string body;
        // Gives 5000 fields named a without a value. They all count, since the rule that drops
        // repeated fields does not apply to fields with no value.
        for (int i = 0; i < 5000; ++i) body += "a&";
        return body;
    }();
    // Even cut to the 16383 characters a token may keep, v= with its value is over the limit of
    // 10000 bytes.
    const std::string bigValue = "v=" + std::string(20000, 'x') + "&w=1";
    struct Refused {
        const char* label;
        std::vector<std::string> args;
        std::string body;
        rlim_t addressLimit;
        std::string page;
    };
    const std::string tooLarge =
        "HTTP/1.0 413 Request Entity Too Large\nMIME-version: 1.0\nContent-Type: text/plain\n\n";
    std::vector<Refused> cases = {
        {"field count",
         {"--max-fields", "1000", "--rest"},
         manyFields,
         0,
         tooLarge + "the request has more than 1000 fields\n"},
        {"field bytes",
         {"--max-bytes", "10000", "--rest"},
         bigValue,
         0,
         tooLarge + "the request's fields take more than 10000 bytes\n"},
#if !defined(__SANITIZE_ADDRESS__)
        // Fields well inside the limits, on a machine with no memory for them.
        {"no memory",
         {"--rest"},
         [] {
             std::string body;
             // The body is 3888890 bytes, far below the cap of 25165824, so it is the cost of
             // holding 400000 separate fields that has to use up the memory.
             for (int i = 0; i < 400000; ++i) body += "f" + std::to_string(i) + "=1&";
             return body;
         }(),
         rlim_t{24} << 20,
         "HTTP/1.0 500 Internal Server Error\nMIME-version: 1.0\nContent-Type: text/plain\n\n"
         "no memory for the request's fields\n"},
#endif
    };
    for (const Refused& c : cases) {
        Env env{{"REQUEST_METHOD", "POST"},
                {"CONTENT_LENGTH", std::to_string(c.body.size())},
                {"QUERY_STRING", "LNAME=Groucho"}};
        Outcome run = Start(c.args, env, c.body, c.addressLimit);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == ACGI::kRefusedExitStatus)
            << c.label << ": status " << run.status;
        ExpectSame(run.out, c.page, c.label);
    }
    // Inside the limits the same bodies are read whole.
    Env env{{"REQUEST_METHOD", "POST"},
            {"CONTENT_LENGTH", std::to_string(manyFields.size())},
            {"QUERY_STRING", ""}};
    // Exactly 5000 fields under a limit of 5000: the limit itself is still allowed, and only a
    // field beyond it is refused. The final & adds no field.
    Outcome run = Start({"--max-fields", "5000"}, env, manyFields);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.out.substr(0, 25), "get 0 post 1\nread 5000\nfi");
}

TEST(ACGI, WritesToItsStreamOrStandardOutputAndNeverClosesIt) {
    ACGI standard;
    EXPECT_EQ(standard.out, nullptr);
    EXPECT_EQ(standard.sink, StandardOutputSink());
    EXPECT_EQ(standard.first, nullptr);
    std::ostringstream page;
    {
        // The block ends the engine's life before the last write to page, so the test shows that
        // its destructor leaves the stream usable.
        ACGI engine(&page);
        EXPECT_EQ(engine.out, &page);
        engine.AddField("a=x+y");
        engine.AddField("b");
        engine.Write("q:");
        // The engine is both the list and the output here. The value x+y is stored decoded, so its
        // space comes out as %20 and not as the plus it came in as; b has no value and gets no
        // equals sign.
        engine.WriteTo(&engine);  // the fields as a query string
    }
    page << "|after";
    EXPECT_EQ(page.str(), "q:a=x%20y&b|after");
}

// ---- SendFile ----

class SendFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dir_ = std::filesystem::temp_directory_path() /
               ("zefa-sendfile-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Make(const std::string& name, const std::string& bytes) {
        std::string path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before its path is handed back. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Sent(const char* type, const char* subtype, const char* path) {
        std::ostringstream out;
        ACGI engine(&out);
        engine.SendFile(type, subtype, path);
        return out.str();
    }

    std::filesystem::path dir_;
};

std::string AllBytes(std::size_t size) {
    std::string bytes;
    // 7 is odd, so each run of 256 bytes holds every value once, and i / 256 shifts the pattern
    // from one run to the next: byte 0 is 0 and byte 256 is 1793 & 0xFF, which is 1. Blocks copied
    // twice or in the wrong order therefore show.
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

const std::string kHead = "HTTP/1.0 200 OK\nMIME-version: 1.0\n";

TEST_F(SendFileTest, CopiesTheFileWithOrWithoutAHeader) {
    const std::string ten =
        "0123\n\r\0\xFF"
        "89";
    const std::string tenBytes(ten.data(), 10);
    std::string small = Make("ten", tenBytes);
    EXPECT_EQ(Sent("image", "gif", small.c_str()),
              kHead + "Content-Type: image/gif\nContent-Length: 10\n\n" + tenBytes);
    // The header needs both the type and the subtype. With either one absent the file's bytes go
    // out alone.
    EXPECT_EQ(Sent("image", nullptr, small.c_str()), tenBytes);
    EXPECT_EQ(Sent(nullptr, "gif", small.c_str()), tenBytes);
    EXPECT_EQ(Sent(nullptr, nullptr, small.c_str()), tenBytes);

    std::string empty = Make("empty", "");
    EXPECT_EQ(Sent("text", "plain", empty.c_str()),
              kHead + "Content-Type: text/plain\nContent-Length: 0\n\n");
    EXPECT_EQ(Sent(nullptr, nullptr, empty.c_str()), "");

    // Sizes around the copy block.
    for (std::size_t size : {1535u, 1536u, 1537u, 3072u, 100000u}) {
        std::string bytes = AllBytes(size);
        std::string path = Make("block" + std::to_string(size), bytes);
        EXPECT_EQ(Sent("application", "octet-stream", path.c_str()),
                  kHead + "Content-Type: application/octet-stream\nContent-Length: " + std::to_string(size) +
                      "\n\n" + bytes)
            << size;
    }
}

TEST_F(SendFileTest, WritesNothingForAFileThatCannotBeRead) {
    std::string missing = (dir_ / "missing").string();
    EXPECT_EQ(Sent("image", "gif", missing.c_str()), "");
    EXPECT_EQ(Sent(nullptr, nullptr, missing.c_str()), "");
    EXPECT_EQ(Sent("image", "gif", nullptr), "");
    EXPECT_EQ(Sent("image", "gif", ""), "");
    // A directory opens on this platform but has no bytes to send.
    EXPECT_EQ(Sent("image", "gif", dir_.string().c_str()), "");
    // A type that cannot stand in a header sends nothing: without its header
    // the file's bytes would be read as header lines.
    std::string page = Make("page", "Location: /elsewhere\n\n");
    EXPECT_EQ(Sent("text", "html\r\nX: 1", page.c_str()), "");
    EXPECT_EQ(Sent("te\nxt", "html", page.c_str()), "");
    std::string locked = Make("locked", "secret");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Root can read the file whatever its permissions, so the check would fail for it and is
    // skipped.
    if (geteuid() != 0) {
        EXPECT_EQ(Sent("text", "plain", locked.c_str()), "");
    }
}

// Only a regular file has a length to announce: a device, a FIFO (which
// must not hang the program) and a socket get nothing at all.
TEST_F(SendFileTest, SendsRegularFilesOnly) {
    std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends, and opening a FIFO that has no writer can block, so either could hang
    // a copy that did not check the file's kind.
    for (const char* path : {"/dev/zero", "/dev/null", fifo.c_str()}) {
        EXPECT_EQ(Sent("text", "plain", path), "") << path;
        EXPECT_EQ(Sent(nullptr, nullptr, path), "") << path;
    }
}

// The body is exactly the length the header announced, also when the file
// grows while it is copied.
TEST_F(SendFileTest, SendsExactlyTheAnnouncedLengthOfAGrowingFile) {
    const std::string bytes = AllBytes(4000);
    std::string path = Make("growing", bytes);
    // A stream that appends to the file each time the copy hands it bytes.
    struct Grower : std::stringbuf {
        std::string path;
        std::streamsize xsputn(const char* data, std::streamsize n) override {
            // The file grows by 3000 bytes before the data is passed on. The temporary stream is
            // closed at the end of the statement, so the added bytes are there for the next read.
            std::ofstream(path, std::ios::binary | std::ios::app) << std::string(3000, 'g');
            return std::stringbuf::xsputn(data, n);
        }
    } grower;
    grower.path = path;
    std::ostream out(&grower);
    ACGI engine(&out);
    engine.SendFile("application", "octet-stream", path.c_str());
    EXPECT_TRUE(grower.str() ==
                kHead + "Content-Type: application/octet-stream\nContent-Length: 4000\n\n" + bytes)
        << grower.str().size() << " bytes";
}

TEST_F(SendFileTest, FlushesAfterTheHeaderLinesAndTheBytes) {
    std::string path = Make("f", "xyz");
    Recorder recorder;
    std::ostream out(&recorder);
    ACGI engine(&out);
    engine.Write("<P>");
    engine.SendFile(nullptr, nullptr, path.c_str());
    engine.Write("</P>");
    EXPECT_EQ(recorder.bytes, "<P>xyz</P>");
    // Without a header there is one flush, after the 3 bytes written first and the 3 of the file.
    // The closing text written later does not flush.
    EXPECT_EQ(recorder.flushes, (std::vector<std::size_t>{6}));

    Recorder withHeader;
    std::ostream headed(&withHeader);
    ACGI other(&headed);
    other.SendFile("text", "plain", path.c_str());
    const std::string type = kHead + "Content-Type: text/plain\n";
    const std::string header = type + "Content-Length: 3\n\n";
    EXPECT_EQ(withHeader.bytes, header + "xyz");
    // With a header there are three flushes: after the Content-Type line, after the blank line
    // that ends the header, and after the file's 3 bytes.
    EXPECT_EQ(withHeader.flushes, (std::vector<std::size_t>{type.size(), header.size(), header.size() + 3}));
}

TEST_F(SendFileTest, ToStandardOutputOfARealProgram) {
    std::string bytes = AllBytes(5000);
    std::string path = Make("f", bytes);
    Outcome run = Start({"--sendfile", "image", "x-test", path}, {}, "");
    EXPECT_EQ(run.out, kHead + "Content-Type: image/x-test\nContent-Length: 5000\n\n" + bytes);
    // The dump program turns each - into an absent argument, so no header is written.
    run = Start({"--sendfile", "-", "-", path}, {}, "");
    EXPECT_EQ(run.out, bytes);
    run = Start({"--sendfile", "image", "gif", (dir_ / "missing").string()}, {}, "");
    EXPECT_EQ(run.out, "");
}

}  // namespace
