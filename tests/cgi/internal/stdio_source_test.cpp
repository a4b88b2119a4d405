// The two readers of a C stdio input (cgi/internal/StdioSource.h): the
// glibc buffer reader where there is one and the portable reader that other
// C libraries get, run over the same real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cgi/internal/StdioSource.h"

namespace {

// A temporary file holding text, read from the start.
FILE* FileWith(const std::string& text) {
    FILE* file = std::tmpfile();
    if (file == nullptr) return nullptr;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// Everything a source offers, taking `most` bytes of each chunk at a time.
template <class Source>
std::string Drain(FILE* file, std::size_t most) {
    std::string out;
    Source source(file);
    const char* begin;
    const char* end;
    while (source.Peek(begin, end)) {
        std::size_t take = std::min<std::size_t>(most, static_cast<std::size_t>(end - begin));
        out.append(begin, take);
        source.Consume(take);
    }
    return out;
}

template <class Source>
class StdioSourceTest : public ::testing::Test {};

using Sources = ::testing::Types<detail::PortableStdioSource, detail::StdioSource>;
TYPED_TEST_SUITE(StdioSourceTest, Sources);

}  // namespace

TYPED_TEST(StdioSourceTest, OffersEveryByteOnceInOrder) {
    std::string text;
    for (int i = 0; i < 70000; ++i)
        text += static_cast<char>(i % 251);  // more than one stdio buffer, NULs too
    for (std::size_t most : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        FILE* file = FileWith(text);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Drain<TypeParam>(file, most), text) << most;
        std::fclose(file);
    }
}

TYPED_TEST(StdioSourceTest, LeavesWhatItDidNotTakeForTheCLibrary) {
    FILE* file = FileWith("name=value&rest");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::getc(file), 'n');  // the C library has read ahead and buffered the rest
    {
        TypeParam source(file);
        const char* begin;
        const char* end;
        ASSERT_TRUE(source.Peek(begin, end));
        EXPECT_EQ(*begin, 'a');
        source.Consume(1);
    }
    char rest[32] = {};
    ASSERT_NE(std::fgets(rest, sizeof rest, file), nullptr);
    EXPECT_STREQ(rest, "me=value&rest");
    std::fclose(file);
}

TYPED_TEST(StdioSourceTest, AnEmptyInputOffersNothing) {
    FILE* file = FileWith("");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Drain<TypeParam>(file, 16), "");
    std::fclose(file);
}
