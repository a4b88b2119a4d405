// ACookie: read like a query string, written as a "Set-Cookie: " line with
// its values as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cgi/ACGI.h"
#include "cgi/ACookie.h"
#include "fields.h"

namespace {

// Compares both sides of a cookie: the fields it holds after reading, listed by FieldsOf, and the
// exact text it writes, which Written catches in a string. Control bytes come out as %XX even
// though they were decoded on reading, and the tests follow that through to the complete header
// written by AHTML.
std::string Written(ACookie& cookie) {
    std::ostringstream text;
    AStreamOutput out(&text);
    cookie.WriteTo(&out);
    return text.str();
}

TEST(ACookie, ReadsItsTextAsAQueryString) {
    struct Case {
        const char* text;
        Fields fields;
        const char* written;
    };
    // Only "&" cuts fields, so "a=1; b=2" is one field whose value holds the semicolon. A
    // one-character text such as "x" yields no field, which leaves the bare prefix.
    const Case cases[] = {
        {"id=7&path=%2F", {F("id", "7"), F("path", "/")}, "Set-Cookie: id=7; path=/"},
        {"id=7&path=/", {F("id", "7"), F("path", "/")}, "Set-Cookie: id=7; path=/"},
        {"id=7&path=/&secure",
         {F("id", "7"), F("path", "/"), F("secure")},
         "Set-Cookie: id=7; path=/; secure"},
        {"a=1; b=2", {F("a", "1; b=2")}, "Set-Cookie: a=1; b=2"},
        {"a=x+y", {F("a", "x y")}, "Set-Cookie: a=x y"},  // decoded on reading, not encoded on writing
        {"a=%22q%22", {F("a", "\"q\"")}, "Set-Cookie: a=\"q\""},
        {"a=", {F("a", "")}, "Set-Cookie: a="},
        {"x", {}, "Set-Cookie: "},
        {"", {}, "Set-Cookie: "},
    };
    for (const Case& c : cases) {
        ACookie cookie(c.text);
        EXPECT_EQ(FieldsOf(cookie), c.fields) << c.text;
        EXPECT_EQ(Written(cookie), c.written) << c.text;
    }
}

TEST(ACookie, ControlBytesCannotSplitTheHeaderLine) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The first value decodes to 7, CR, LF and "Set-Cookie: admin=1"; writing turns CR and LF back
    // into %0D%0A, so the rest stays on the same line. Names get the same treatment, as "a%0Ab"
    // shows.
    const Case cases[] = {
        {"id=7%0D%0ASet-Cookie:+admin=1", "Set-Cookie: id=7%0D%0ASet-Cookie: admin=1"},
        {"a%0Ab=1&path=/%0D", "Set-Cookie: a%0Ab=1; path=/%0D"},
        {"t=%09%7F%01", "Set-Cookie: t=%09%7F%01"},
        // Ordinary bytes, escapes that decode to them, and bytes above 0x7F
        // keep themselves.
        {"a=%25%3B%20x%C3%A9", "Set-Cookie: a=%; x\xC3\xA9"},
    };
    for (const Case& c : cases) {
        ACookie cookie(c.text);
        EXPECT_EQ(Written(cookie), c.written) << c.text;
        std::ostringstream text;
        AHTML html(&text);
        html.WriteHtmlHeader(&cookie);
        std::string header = text.str();
        // Five line feeds are the status line, two fixed headers, the cookie and the blank line; a
        // sixth would mean that a value had started a line.
        EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 5) << c.text;
        EXPECT_EQ(header.find('\r'), std::string::npos) << c.text;
    }
}

TEST(ACookie, EmptyCookieAndFurtherReading) {
    ACookie cookie;
    EXPECT_EQ(cookie.first, nullptr);
    EXPECT_EQ(Written(cookie), "Set-Cookie: ");
    ACookie none(nullptr);
    EXPECT_EQ(none.first, nullptr);
    none.WriteTo(nullptr);

    EXPECT_EQ(cookie.ReadString("id=7"), 1);
    EXPECT_NE(cookie.AddField("path=/"), nullptr);
    // The first id already has the value 7, so the repeat is dropped and null comes back.
    EXPECT_EQ(cookie.AddField("id=7"), nullptr);
    EXPECT_STREQ(cookie.FindValue("path"), "/");
    EXPECT_EQ(Written(cookie), "Set-Cookie: id=7; path=/");

    // Each writer sets the marks it needs: the same fields as a query string
    // are encoded again.
    std::ostringstream query;
    AStreamOutput out(&query);
    // The qualified call bypasses ACookie's own WriteTo and runs the base one on the same fields,
    // where "/" becomes %2F.
    cookie.AFormList::WriteTo(&out);
    EXPECT_EQ(query.str(), "id=7&path=%2F");
}

TEST(ACookie, TheEnginesCookieMemberStartsEmpty) {
    ACGI engine;
    EXPECT_EQ(engine.cookies.first, nullptr);
    std::ostringstream text;
    AHTML html(&text);
    engine.cookies.ReadString("id=7");
    html.WriteHtmlHeader(&engine.cookies);
    // The cookie's own text has no line end, as Written shows; the header writer adds it.
    EXPECT_EQ(text.str(),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\nSet-Cookie: id=7\n\n");
}

}  // namespace
