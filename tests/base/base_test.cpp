// The shared helpers of base/: hexadecimal digits, ASCII case, integers
// from text, and the read and write loops over a real pipe.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/AsciiCase.h"
#include "base/AtomicFile.h"
#include "base/HexDigits.h"
#include "base/IntegerText.h"
#include "base/RetryingIo.h"

// The helpers are held against the C library wherever it has a matching function (isxdigit, atoi,
// strtol), and against fixed values where the two part, as on overflow. The I/O tests use real
// descriptors: a pipe fed by a forked child, and files in a fresh folder under /tmp that the test
// removes again. No test depends on another.
TEST(HexDigits, EveryByteHasTheValueOfItsDigitOrNone) {
    for (int c = 0; c < 256; ++c) {
        const std::string digit(1, static_cast<char>(c));
        char* end = nullptr;
        long expected = std::isxdigit(c) ? std::strtol(digit.c_str(), &end, 16) : -1;
        EXPECT_EQ(base::HexDigitValue(static_cast<char>(c)), expected) << c;
    }
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(base::HexDigitValue(base::kUpperHexDigits[v]), v);
        EXPECT_EQ(base::HexDigitValue(base::kLowerHexDigits[v]), v);
    }
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(base::EqualsIgnoringAsciiCase("WebBodyLeftMargin", "webbodyleftmargin"));
    EXPECT_FALSE(base::EqualsIgnoringAsciiCase("abc", "abcd"));
    EXPECT_FALSE(base::EqualsIgnoringAsciiCase("\xc4", "\xe4"));  // Latin-1 letters stay as they are
    EXPECT_FALSE(base::EqualsIgnoringAsciiCase("[", "{"));        // 0x5B and 0x7B differ by 0x20 too
    EXPECT_EQ(base::CompareIgnoringAsciiCase("Apple", "apple"), 0);
    EXPECT_LT(base::CompareIgnoringAsciiCase("apple", "Banana"), 0);
    EXPECT_LT(base::CompareIgnoringAsciiCase("app", "APPLE"), 0);
    EXPECT_GT(base::CompareIgnoringAsciiCase("\xff", "a"), 0);  // bytes compare unsigned
}

TEST(IntegerText, DecimalReadsAsAtoiWithinItsRange) {
    // The texts stay within 32 bits because atoi has no defined result beyond them. "  -17x" reads
    // as -17: leading blanks are skipped and the first non-digit ends the number. Texts without
    // digits give 0.
    for (const char* text :
         {"0", "42", "  -17x", "+8", "\t\n 99 9", "", "-", "abc", "2147483647", "-2147483648", "007"}) {
        EXPECT_EQ(base::ParseDecimal32(text), std::atoi(text)) << '"' << text << '"';
    }
    EXPECT_EQ(base::ParseDecimal32("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(base::ParseDecimal32("-99999999999999999999"), INT32_MIN);
    EXPECT_EQ(base::ParseDecimal32("2147483648"), INT32_MAX);
}

TEST(IntegerText, HexReadsAsStrtolBase16WithinItsRange) {
    for (const char* text :
         {"0", "ff", "0xcc0000", "0XFF", " -1a", "+0x10", "0x", "0xg", "zz", "", "7fffffff"}) {
        // The list ends at 7fffffff so that the cast from long loses nothing. "0x" and "0xg" give
        // 0, since strtol takes only the "0" when no hex digit follows the prefix.
        EXPECT_EQ(base::ParseHex32(text), static_cast<int32_t>(std::strtol(text, nullptr, 16)))
            << '"' << text << '"';
    }
    EXPECT_EQ(base::ParseHex32("0x80000000"), INT32_MAX);
    // This is INT32_MIN itself, so it needs no clamping; the next text, with 18 digits, is too
    // wide even for 64 bits.
    EXPECT_EQ(base::ParseHex32("-0x80000000"), INT32_MIN);
    EXPECT_EQ(base::ParseHex32("-0xffffffffffffffffff"), INT32_MIN);
}

TEST(RetryingIo, WritesAndReadsEverythingThroughAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // More than a pipe holds at once, so the writer needs several writes
    // and the reader several reads; the writer runs in a child.
    std::string data(200000, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values, NUL and 0xFF among them, before it
    // repeats.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // _exit skips the exit handlers and stdio buffers the child inherited, so the test output
        // is not flushed twice.
        _exit(base::WriteAll(fds[1], data.data(), data.size()) ? 0 : 1);
    }
    // A pipe reports its end only when no write end is open; with this copy left open, ReadToEnd
    // would wait forever.
    close(fds[1]);
    // The text already there shows that ReadToEnd appends.
    std::string read = "kept:";
    EXPECT_TRUE(base::ReadToEnd(fds[0], &read));
    close(fds[0]);
    int status = 0;
    // Waiting must follow the reading: the child blocks on a full pipe until someone empties it.
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read, "kept:" + data);
}

TEST(RetryingIo, ReportsAFailedDescriptor) {
    EXPECT_FALSE(base::WriteAll(-1, "x", 1));
    std::string text;
    EXPECT_FALSE(base::ReadToEnd(-1, &text));
    EXPECT_TRUE(base::WriteAll(-1, "", 0));  // nothing to write: nothing can fail
}

TEST(AtomicFile, ReplacesTheContentsWithTheModeGivenOrLeavesTheFileAsItWas) {
    char folder[] = "/tmp/zefa-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/file";
    std::string error;
    ASSERT_TRUE(base::ReplaceFile(path, "new\n", 0640, nullptr, &error)) << error;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int fd = open(path.c_str(), O_RDONLY);
    std::string text;
    ASSERT_TRUE(base::ReadToEnd(fd, &text));
    close(fd);
    EXPECT_EQ(text, "new\n");

    // A folder in the way of the rename: the step is named, nothing is left behind.
    const std::string blocked = std::string(folder) + "/blocked";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((blocked + "/inside").c_str(), 0755), 0);
    EXPECT_FALSE(base::ReplaceFile(blocked, "x", 0644, nullptr, &error));
    // rfind from position 0 tests for a prefix, which leaves the system's own reason text open.
    EXPECT_EQ(error.rfind("cannot replace " + blocked + ": ", 0), 0u) << error;
    int entries = 0;
    DIR* dir = opendir(folder);
    while (dirent* e = readdir(dir))
        entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(dir);
    EXPECT_EQ(entries, 2);  // file and blocked, no temporary
    // rmdir takes only empty folders, so the inner ones go first.
    rmdir((blocked + "/inside").c_str());
    rmdir(blocked.c_str());
    unlink(path.c_str());
    rmdir(folder);
}
