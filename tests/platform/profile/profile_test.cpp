// The profile functions: how values are found and read, how a write changes
// a file (and only the line it must), what happens to files that are not
// what they should be, and writes that are killed or run side by side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileText.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is closed at the end of the statement and the bytes are in the
// file before the next call. Binary mode and the explicit size keep line ends and NUL bytes as
// given.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty text, so a comparison with real content fails
// instead of crashing.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable. Tests use it to show that
    // a write leaves no extra file in the folder.
    std::sort(names.begin(), names.end());
    return names;
}

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests do not share files. What an earlier run
        // left is removed at the start and not at the end, so the files of a failed test can be
        // looked at.
        dir = std::string(ZEFA_BIN_DIR) + "/../test-files/platform/profile/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // canonical needs an existing path, so it comes after the folder is created.
        dir = fs::canonical(dir).string();
        file = dir + "/test.ini";
    }
    std::string Get(const char* section, const char* key, const char* fallback = "dflt",
                    uint32_t size = 256) {
        // One byte more than the function is told about, filled with '#'. The check on buffer[n]
        // then shows that the function itself put a NUL at the returned length, and it stays in
        // bounds even for n equal to size.
        std::vector<char> buffer(size + 1, '#');
        uint32_t n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file.c_str());
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer.data(), n);
    }
    std::string dir, file;
};

TEST_F(Profile, ReadsValuesAsThePlatformDoes) {
    // An expected dflt means the key was not found, because that is the default Get passes. An
    // empty text means the key was found with an empty value.
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[s]\nk=v\n", "s", "k", "v"},
        {"[Style]\nColor=red\n", " style\t", "COLOR ", "red"},  // case and blanks of names
        {"  [ Style ]  \n\tColor\t=\t  red  \t\n", "style", "color", "red"},
        {"[s]\nk=\"quoted  \"\n", "s", "k", "quoted  "},  // quotes at both ends go
        {"[s]\nk='single'\n", "s", "k", "single"},
        {"[s]\nk=\"half\n", "s", "k", "\"half"},
        {"[s]\nk=\"a'\n", "s", "k", "\"a'"},
        {"[s]\nk=\n", "s", "k", ""},  // empty, not missing
        {"[s]\nk=a=b\n", "s", "k", "a=b"},
        {"[s]\nj=1\n", "s", "k", "dflt"},                      // missing key
        {"[t]\nk=1\n", "s", "k", "dflt"},                      // missing section
        {"k=1\n[s]\n", "s", "k", "dflt"},                      // a key before any section
        {"[s]\n;k=1\n#k=2\nk\n", "s", "k", "dflt"},            // comments, no '='
        {"[s]\nk=first\n[S]\nk=second\n", "s", "k", "first"},  // duplicates: the first wins
        {"[s]\nk=first\nK=second\n", "s", "k", "first"},
        {"[s]\n[t]\nk=t's\n", "s", "k", "dflt"},
        {"[a]\r\nk=crlf\r\n", "a", "k", "crlf"},  // line ends
        {"[a]\nx=1\r\nk=mixed\r\n", "a", "k", "mixed"},
        {"[a]\nk=last", "a", "k", "last"},
        {"[a]\rk=cr\r", "a", "k", "dflt"},       // a lone CR ends no line
        {"[a]\nk=1\n[b\nk=2\n", "b", "k", "2"},  // unclosed header
        {"[a]\nk=1\n[b\nj=2\n", "a", "j", "dflt"},
        {"[a]x]\nk=1\n", "a", "k", "1"},  // the name ends at ']'
        {"[a\nk=1\n", "a", "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The file is replaced for each case, so a value cannot carry over from the case before.
        Write(file, c.text);
        EXPECT_EQ(Get(c.section, c.key), c.expected);
    }
}

TEST_F(Profile, DefaultsAndCutsToTheBuffer) {
    Write(file, "[s]\nk=abcdef\n");
    // The size includes the terminator: 4 bytes hold abc and a NUL, and 1 byte holds the NUL
    // alone.
    EXPECT_EQ(Get("s", "k", "", 4), "abc");
    EXPECT_EQ(Get("s", "k", "", 1), "");
    EXPECT_EQ(Get("s", "none", "def  \t", 256), "def");  // the default without trailing blanks
    EXPECT_EQ(Get("s", "none", nullptr, 256), "");
    EXPECT_EQ(Get("s", "none", "long default", 5), "long");
    char untouched = 'x';
    // With size 0 there is no room even for a NUL, so the buffer must not be touched at all.
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(Get("s", "k", "none", 256), "abcdef");
    file = dir + "/missing.ini";
    EXPECT_EQ(Get("s", "k", "none", 256), "none");
}

TEST_F(Profile, ListsSectionsAndKeys) {
    Write(file, "[one]\na=1\nB=2\na=3\n[two]\n[ONE]\nc=4\n");
    // A null key lists the keys of a section, and a null section lists the sections. Names end
    // with a NUL and the list with one more, which the returned count leaves out. The helper adds
    // it back to make the end visible, limited to the buffer.
    auto list = [&](const char* section, uint32_t size) {
        std::vector<char> buffer(size, '#');
        uint32_t n = GetPrivateProfileStringA(section, nullptr, "x", buffer.data(), size, file.c_str());
        return std::string(buffer.data(), std::min<uint32_t>(n + 1, size));
    };
    // The explicit lengths are needed because a string built from the literal alone would stop at
    // its first NUL. The later [ONE] is a duplicate of [one] and is not listed again.
    EXPECT_EQ(list(nullptr, 64), std::string("one\0two\0\0", 9));
    // The second a is left out as a duplicate, and c is missing because it belongs to the second
    // section of that name.
    EXPECT_EQ(list("one", 64), std::string("a\0B\0\0", 5));
    // When the list is cut, the count is the size less two: 5 for 7 bytes, and 4 and 3 for the
    // next two. In 7 bytes there is room for one, its NUL and the first letter of two.
    EXPECT_EQ(list(nullptr, 7), std::string("one\0t\0", 6));  // cut: still two NULs at the end
    EXPECT_EQ(list(nullptr, 6), std::string("one\0\0", 5));
    EXPECT_EQ(list(nullptr, 5), std::string("one\0", 4));  // the room ends right after a name
}

TEST_F(Profile, ReadsIntegersAsThePlatformDoes) {
    // Reading takes an optional sign and then digits up to the first other character, so 1e3 gives
    // 1 and 0x10 gives 0. Large values wrap at 32 bits: 4294967295 becomes -1.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+3x", 3},
        {"x", 0},
        {"", 0},
        {"007", 7},
        {"\"5\"", 5},
        {"- 1", 0},
        {"4294967295", -1},
        {"2147483648", INT32_MIN},
        {"1e3", 1},
        {"0x10", 0},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [value, expected] : cases) {
        Write(file, std::string("[n]\nv=") + value + "\n");
        // The default 99 must not appear for x or for an empty value: the key exists, so the
        // answer is 0. The default is for a missing key, section or file.
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("n", "V", 99, file.c_str())), expected) << value;
    }
    // The function returns an unsigned number, so a negative default comes back as its 32-bit
    // pattern and needs the cast to be -5 again.
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("n", "missing", -5, file.c_str())), -5);
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("n", "v", -5, (dir + "/none.ini").c_str())), -5);
}

TEST_F(Profile, WritesChangeOnlyTheirLine) {
    // A new key goes right after the section's last key, or under the header if there is none, so
    // blank lines and a comment before the next section keep their place. A new section is set off
    // by one empty line, unless one is already there.
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;  // null: remove the key (key null: the section)
        const char* after;
    } cases[] = {
        {"", "s", "k", "v", "[s]\nk=v\n"},
        {"[S]\n  Key = old  \n", " s ", "KEY", "new", "[S]\n  Key = new\n"},  // in place, spelling kept
        {"[s]\nk=\"q\"\n", "s", "k", "", "[s]\nk=\n"},
        {"; top\n[a]\nx=1\n\n; about b\n[b]\ny=2\n", "a", "z", "3",
         "; top\n[a]\nx=1\nz=3\n\n; about b\n[b]\ny=2\n"},
        {"[a]\n\n\n", "a", "k", "v", "[a]\nk=v\n\n\n"},
        {"[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},  // new section at the end
        {"[a]\nx=1\n\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},  // the file's line ends
        {"[a]\r\nx=1\n", "b", "y", "2", "[a]\r\nx=1\n\r\n[b]\r\ny=2\r\n"},
        {"[a]\r\nx=1\r\n", "a", "x", "9", "[a]\r\nx=9\r\n"},
        {"[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2"},  // no final line end, still none
        {"[a]\nx=1", "a", "x", "2", "[a]\nx=2"},
        {"[a]\nx=1", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"[a]\nx=1\r", "a", "y", "2", "[a]\nx=1\r\ny=2"},  // a final lone CR ends no line
        {"[a]\nk=1\nK=2\n[A]\nk=3\n", "a", "k", "9", "[a]\nk=9\nK=2\n[A]\nk=3\n"},  // the first of duplicates
        {"[a]\nx=1\n[b\nx=2\n", "a", "x", "9", "[a]\nx=9\n[b\nx=2\n"},              // unclosed header
        {"[a]\nx=1\n[b\nx=2\n", "b", "y", "3", "[a]\nx=1\n[b\nx=2\ny=3\n"},
        {"[a]\nx=1\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"},  // removals
        {"[a]\nx=1\n", "a", "zz", nullptr, "[a]\nx=1\n"},
        {"[a]\nx=1\n[b]\ny=2\n[c]\n", "b", nullptr, nullptr, "[a]\nx=1\n[c]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " | " + c.section + " " + (c.key ? c.key : "(null)"));
        Write(file, c.before);
        // Removing a key that does not exist also counts as success and leaves the file as it was.
        EXPECT_NE(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str()), 0);
        // Compared as bytes, so a changed line end or a lost blank elsewhere in the file fails the
        // case too.
        EXPECT_EQ(Read(file), c.after);
    }
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"test.ini"});  // no temporary file left
}

TEST_F(Profile, ForeignBytesSurviveAWrite) {
    // A line of one megabyte goes beyond what a fixed line buffer would hold.
    std::string longLine(1 << 20, 'L');
    // The 11 bytes include the NUL that closes the literal. The bracket is not the first character
    // of its line, so it opens no section and the k that follows still belongs to [a].
    std::string binary("\x00\xff\x01[x\r\r\n\x7f=", 11);
    std::string before = "[a]\n" + longLine + "\n" + binary + "\nk=1\n[b]\n" + longLine;
    Write(file, before);
    EXPECT_EQ(Get("a", "k"), "1");
    std::string withNul = dir + "/nul.ini";
    // The length is given because the text has a NUL in the middle: 4 bytes of header, 3 of k=v,
    // the NUL, w and the line end make 10.
    Write(withNul, std::string("[a]\nk=v\0w\n", 10));
    char value[8];
    GetPrivateProfileStringA("a", "k", "", value, sizeof value, withNul.c_str());
    EXPECT_STREQ(value, "v");  // a value read as a C text ends at its first NUL
    ASSERT_NE(WritePrivateProfileStringA("a", "k", "2", file.c_str()), 0);
    std::string expected = before;
    // One byte of the copy is changed, at the value after k=. The rest of the file, long line and
    // binary bytes included, must match what was written before.
    expected[expected.find("k=1") + 2] = '2';
    EXPECT_TRUE(Read(file) == expected);  // (not EXPECT_EQ: a megabyte in a report helps nobody)
    // A section without keys gets its first one under its header.
    ASSERT_NE(WritePrivateProfileStringA("b", "new", "v", file.c_str()), 0);
    // The four characters of the header and its line end are skipped, which puts the new key
    // directly below [b].
    expected.insert(expected.rfind("[b]\n") + 4, "new=v\n");
    EXPECT_TRUE(Read(file) == expected);
}

// The refused texts could not be read back as written. A line break would start a new line, '='
// would end the key early, ']' would end the section name, and a key starting with '[' or ';'
// would read as a header or a comment.
TEST_F(Profile, RefusedWritesLeaveEverythingAsItWas) {
    const std::string before = "[a]\nx=1\n";
    Write(file, before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {{"a", "x", "two\nlines"}, {"a", "x", "cr\r"}, {"a", "k=", "v"},    {"a", "  ", "v"},
                   {"a]", "x", "v"},         {"", "x", "v"},     {nullptr, "x", "v"}, {"a\n[b", "x", "v"},
                   {"a", "[x", "v"},         {"a", ";x", "v"},   {"a", "x\n", "v"}};
    for (const Case& c : refused) {
        EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str()), 0)
            << (c.key ? c.key : "");
        EXPECT_EQ(Read(file), before);
    }
    // The first pair is valid alone, but the second has a line break. The batch is refused as a
    // whole, so x keeps the value 1.
    const ProfileKeyValue batch[] = {{"x", "fine"}, {"y", "not\nfine"}};
    EXPECT_FALSE(WritePrivateProfileKeys("a", batch, file.c_str()));  // all or nothing
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"test.ini"});
}

TEST_F(Profile, FilesThatAreNotPlainFilesGiveDefaultsAndAreNotWritten) {
    std::string folder = dir + "/folder.ini";
    fs::create_directory(folder);
    std::string fifo = dir + "/fifo.ini";
    // Opening a FIFO for reading waits for a writer by default, and here none ever comes. The time
    // limit below catches a wait that does end; a plain blocking open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string readOnly = dir + "/readonly.ini";
    Write(readOnly, "[a]\nx=1\n");
    chmod(readOnly.c_str(), 0444);
    std::string missingFolder = dir + "/no/such/folder/g.ini";

    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : {folder, fifo, missingFolder, std::string()}) {
        // Get reads the fixture's file member, while the other two calls take the name directly.
        file = name;
        EXPECT_EQ(Get("a", "x", "dflt"), "dflt") << name;
        EXPECT_EQ(GetPrivateProfileIntA("a", "x", 7, name.c_str()), 7u) << name;
        EXPECT_EQ(WritePrivateProfileStringA("a", "x", "2", name.c_str()), 0) << name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // a FIFO never blocks
    file = readOnly;
    EXPECT_EQ(Get("a", "x"), "1");
    // Root passes the system's permission check, so the refusal has to come from looking at the
    // file's mode bits.
    EXPECT_EQ(WritePrivateProfileStringA("a", "x", "2", readOnly.c_str()), 0);  // read-only, also for root
    EXPECT_EQ(Read(readOnly), "[a]\nx=1\n");
    struct stat st;
    // lstat shows what stands at the path itself, so a FIFO that was replaced by an ordinary file
    // would be noticed.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_directory(folder));
    // A write into a missing folder fails and must not create the folders on the way.
    EXPECT_FALSE(fs::exists(dir + "/no"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"fifo.ini", "folder.ini", "readonly.ini"}));
}

TEST_F(Profile, AnUnreadableFileGivesDefaultsAndIsNotWritten) {
    Write(file, "[a]\nx=1\n");
    chmod(file.c_str(), 0200);  // write only
    // The other user may create files in this folder, so a refused write cannot be put down to the
    // folder's permissions.
    chmod(dir.c_str(), 0777);
    // As root every file is readable: the check runs as an unprivileged user.
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // do it. Code 3 tells a failed change of user from a failed check, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        char buffer[16];
        GetPrivateProfileStringA("a", "x", "dflt", buffer, sizeof buffer, file.c_str());
        bool ok =
            std::string(buffer) == "dflt" && WritePrivateProfileStringA("a", "x", "2", file.c_str()) == 0;
        // _exit ends the child without running the test program's clean-up or flushing its buffers
        // a second time. A failed EXPECT in the child would not reach the parent, so the result
        // travels as the exit code.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(file), "[a]\nx=1\n");
}

TEST_F(Profile, AWriteKeepsPermissionsLinksAndResolvesRelativeNames) {
    Write(file, "[a]\nx=1\n");
    // A mode that new files do not usually get, so keeping it shows that the write carried it
    // over.
    chmod(file.c_str(), 0640);
    ASSERT_NE(WritePrivateProfileStringA("a", "x", "2", file.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::string link = dir + "/link.ini";
    // The link holds a relative name, which is resolved from the link's own folder and not from
    // the working directory.
    fs::create_symlink("test.ini", link);
    ASSERT_NE(WritePrivateProfileStringA("a", "x", "3", link.c_str()), 0);
    // The new value must land in the target. A write that replaced the link by a file of its own
    // would leave the target at 2.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "[a]\nx=3\n");

    // A name without a folder is the working directory's.
    std::string cwd = fs::current_path().string();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // EXPECT and not ASSERT, because a return here would leave the whole test program in the wrong
    // working directory.
    EXPECT_NE(WritePrivateProfileStringA("r", "k", "v", "relative.ini"), 0);
    char buffer[8];
    GetPrivateProfileStringA("a", "x", "", buffer, sizeof buffer, "test.ini");
    // The directory is restored before the buffer is checked, since it applies to the process and
    // later tests depend on it.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_STREQ(buffer, "3");
    EXPECT_EQ(Read(dir + "/relative.ini"), "[r]\nk=v\n");
}

// Runs body in count child processes at once; true when all exit 0.
template <typename Body>
bool InChildren(int count, Body body) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        // The child must end here. If it went on, it would fork children of its own in this loop
        // and then run the remaining tests again.
        if (pid == 0) _exit(body(i) ? 0 : 1);
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        // Each child is waited for, even after one has failed, so none is still writing when the
        // caller looks at the file.
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
    Write(file, "; shared by three writers\n[shared]\n");
    constexpr int kKeys = 120;
    // Two writers share a section and the third adds a section of its own, so both inserting a key
    // and creating a section compete.
    const char* sections[] = {"own", "shared", "shared"};
    ASSERT_TRUE(InChildren(3, [&](int writer) {
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "w" + std::to_string(writer) + "_" + std::to_string(i);
            // A write reads the file, changes it and puts it back. Without exclusion between
            // processes, one writer would put back a text that lacks another's latest key.
            if (!WritePrivateProfileStringA(sections[writer], key.c_str(), std::to_string(i).c_str(),
                                            file.c_str()))
                return false;
        }
        return true;
    }));
    for (int writer = 0; writer < 3; ++writer) {
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "w" + std::to_string(writer) + "_" + std::to_string(i);
            // The 3 x 120 = 360 keys must all be there with their own number; a single lost update
            // shows up as dflt.
            ASSERT_EQ(Get(sections[writer], key.c_str()), std::to_string(i)) << key;
        }
    }
    // The first line is 26 bytes long with its line end and has to survive all 360 writes.
    EXPECT_EQ(Read(file).substr(0, 26), "; shared by three writers\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"test.ini"});
}

TEST_F(Profile, AWriterKilledMidwayLeavesTheOldFileOrTheNewOneWhole) {
    const std::string foreign = "; keep me\n[other]\nx = y\n";
    Write(file, foreign);
    std::string big(64 << 10, 'v');  // large values make each replacement take a while
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            // The loop has no end: the child stops only when it is killed, so the parent decides
            // where in a write that happens.
            for (int generation = 0;; ++generation) {
                // The 16 values of one generation are equal and start with its number, so a file
                // that mixes two generations shows unequal values.
                std::vector<std::string> values(16, std::to_string(generation) + big);
                std::vector<std::string> keys;
                std::vector<ProfileKeyValue> batch;
                // The key names are complete before the batch takes pointers to them. Growing the
                // vector in the same loop could move the strings and leave earlier pointers
                // dangling.
                for (int i = 0; i < 16; ++i) keys.push_back("key" + std::to_string(i));
                for (int i = 0; i < 16; ++i) batch.push_back({keys[i].c_str(), values[i].c_str()});
                WritePrivateProfileKeys("gallery", batch, file.c_str());
            }
        }
        // The delay grows from 2000 to 2000 + 11 * 1700 = 20700 microseconds, so the rounds hit
        // different points of the writing.
        usleep(static_cast<useconds_t>(2000 + round * 1700));
        kill(pid, SIGKILL);
        // Waiting makes sure that the child is gone before the file is read, so the text cannot
        // change between the checks.
        waitpid(pid, nullptr, 0);
        std::string text = Read(file);
        ASSERT_EQ(text.substr(0, foreign.size()), foreign);
        // The buffer of one megabyte has room for a value of 64 KiB and its number. If the first
        // child was killed before its first write finished, the values are all empty, which counts
        // as the old file being whole.
        std::string first = Get("gallery", "key0", "", 1 << 20);
        for (int i = 1; i < 16; ++i)
            ASSERT_EQ(Get("gallery", ("key" + std::to_string(i)).c_str(), "", 1 << 20), first) << round;
    }
}

}  // namespace
