// The file dialog's filter as FLTK's file chooser takes it, checked with
// FLTK's own pattern matcher on the names a user would see.
#include <string>
#include <vector>

#include <FL/filename.H>
#include <gtest/gtest.h>

#include "platform/fltk/FileFilter.h"

namespace {

// The pattern of one chooser entry, as the chooser reads it: between the
// first "(" and the last ")".
std::string PatternOf(const std::string& entry) {
    const size_t open = entry.find('(');
    const size_t close = entry.rfind(')');
    return entry.substr(open + 1, close - open - 1);
}

std::vector<std::string> Entries(const std::string& filter) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t tab; (tab = filter.find('\t', start)) != std::string::npos; start = tab + 1)
        entries.push_back(filter.substr(start, tab - start));
    entries.push_back(filter.substr(start));
    return entries;
}

TEST(FltkFileFilter, ConvertsEachDescriptionAndPattern) {
    struct Case {
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {
        {"WebPageHeader File Selection (*.htmf)|*.htmf||", "WebPageHeader File Selection (*.htmf)"},
        {"Settings|*.ini||", "Settings (*.ini)"},
        {"Pages|*.htm;*.html|All Files (*.*)|*.*||", "Pages ({*.htm,*.html})\tAll Files (*)"},
        // A description's own parentheses would be taken for the pattern.
        {"Header (site) files|*.htmf||", "Header [site] files (*.htmf)"},
        {"|*.txt||", "*.txt (*.txt)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FltkFileFilter(c.filter), c.expected) << c.filter;
}

TEST(FltkFileFilter, PatternsMatchWhatTheCallerMeant) {
    const std::vector<std::string> entries =
        Entries(FltkFileFilter("Pages|*.htm;*.html|All Files (*.*)|*.*||"));
    ASSERT_EQ(entries.size(), 2u);
    const std::string pages = PatternOf(entries[0]);
    EXPECT_TRUE(fl_filename_match("index.htm", pages.c_str()));
    EXPECT_TRUE(fl_filename_match("index.html", pages.c_str()));
    EXPECT_FALSE(fl_filename_match("index.txt", pages.c_str()));
    // "*.*" means every file, a name without a dot too.
    EXPECT_TRUE(fl_filename_match("README", PatternOf(entries[1]).c_str()));
}

}  // namespace
