// AStreamOutput and AHTML: the exact bytes of every writer, and where each
// one flushes the stream.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cgi/ACookie.h"
#include "cgi/AElementPairList.h"
#include "cgi/AHTML.h"
#include "recorder.h"

namespace {

// Compares what a writer sends to a stream with a marked string, both in its bytes and in the
// places where the stream is flushed. Write runs the writer on an AHTML over a Recorder, Expected
// parses the marked string, and ExpectWritten compares the two Written values they return. A flush
// is kept as the number of bytes that came before it, so a flush that moves by one byte fails a
// row whose text is still right. The tests pass tables of Case rows through these helpers.
struct Written {
    std::string bytes;
    std::vector<std::size_t> flushes;
};

Written Write(const std::function<void(AHTML&)>& writer) {
    Recorder recorder;
    std::ostream stream(&recorder);
    AHTML html(&stream);
    writer(html);
    // The result is copied before html and stream are destroyed, so it holds the flushes of the
    // writer's own calls and none from a destructor.
    return {recorder.bytes, recorder.flushes};
}

// The expected bytes with a "|" wherever the stream must be flushed.
Written Expected(const std::string& marked) {
    Written w;
    for (char c : marked) {
        if (c == '|') {
            // "x\n|" gives the bytes x and line feed and the flush list {2}. Two bars together
            // would record the same offset twice, and a bar cannot stand for itself in an expected
            // text.
            w.flushes.push_back(w.bytes.size());
        } else {
            w.bytes += c;
        }
    }
    return w;
}

void ExpectWritten(const char* label, const std::function<void(AHTML&)>& writer, const std::string& marked) {
    Written got = Write(writer);
    Written want = Expected(marked);
    // Both checks are non-fatal, so a wrong byte and a wrong flush are reported together and the
    // rows after this one still run.
    EXPECT_EQ(got.bytes, want.bytes) << label;
    EXPECT_EQ(got.flushes, want.flushes) << label;
}

struct Case {
    const char* label;
    std::function<void(AHTML&)> writer;
    std::string expected;  // "|" marks a flush
};

TEST(AStreamOutput, WritesTextsAndAbsentTexts) {
    // An absent text comes out as (null) even from WriteQuoted, with no quotes round it, while an
    // empty one gives a pair of quotes. Quotes inside the text are not escaped. Only EndLine
    // flushes here.
    const Case cases[] = {
        {"Write text", [](AHTML& h) { h.Write("a<b>\"c\""); }, "a<b>\"c\""},
        {"Write empty", [](AHTML& h) { h.Write(""); }, ""},
        {"Write absent", [](AHTML& h) { h.Write(nullptr); }, "(null)"},
        {"EndLine",
         [](AHTML& h) {
             h.Write("x");
             h.EndLine();
         },
         "x\n|"},
        {"WriteQuoted text", [](AHTML& h) { h.WriteQuoted("a\"b"); }, "\"a\"b\""},
        {"WriteQuoted empty", [](AHTML& h) { h.WriteQuoted(""); }, "\"\""},
        {"WriteQuoted absent", [](AHTML& h) { h.WriteQuoted(nullptr); }, "(null)"},
        {"Apply BinaryMode",
         [](AHTML& h) {
             h.Write("a\n");
             // Switching to BinaryMode must add no bytes and no flush, and the CR LF after it must
             // pass unchanged.
             h.Apply(BinaryMode);
             h.Write("\r\n");
         },
         "a\n\r\n"},
    };
    for (const Case& c : cases) ExpectWritten(c.label, c.writer, c.expected);
}

TEST(AStreamOutput, DefaultsToStandardOutputAndFollowsItsStream) {
    // Standard output is C stdio's, reached through no C++ stream.
    AStreamOutput standard;
    EXPECT_EQ(standard.out, nullptr);
    EXPECT_EQ(standard.sink, StandardOutputSink());
    AStreamOutput none(nullptr);
    EXPECT_EQ(none.out, nullptr);
    EXPECT_EQ(none.sink, StandardOutputSink());

    // Pointing out elsewhere mid-page sends only the later output there.
    std::ostringstream first, second;
    AStreamOutput out(&first);
    out.Write("one");
    // out is reassigned directly, with no call to tell the object. This works only if each write
    // looks at out afresh instead of keeping the stream given to the constructor.
    out.out = &second;
    out.Write("two");
    out.EndLine();
    out.out = &first;
    out.Write("three");
    EXPECT_EQ(first.str(), "onethree");
    EXPECT_EQ(second.str(), "two\n");
}

TEST(AHTML, HeadersByteForByte) {
    ACookie cookie("id=7");
    ACookie empty;
    // The text is split at each & and %2F is decoded, so the header carries path=/ and joins the
    // parts with a semicolon and a space.
    ACookie attributes("id=7&path=%2F&secure");
    const std::string head = "HTTP/1.0 200 OK\nMIME-version: 1.0\n";
    // A MIME header flushes after its Content-Type line. A length of 0 or more adds Content-Length
    // and a second flush after the blank line; a negative one leaves both out but still ends the
    // header. 5000000000 does not fit in 32 bits, so that row fails if the length is narrowed.
    const Case cases[] = {
        {"html", [](AHTML& h) { h.WriteHtmlHeader(); }, head + "Content-Type: text/html\n\n"},
        {"html, cookie", [&](AHTML& h) { h.WriteHtmlHeader(&cookie); },
         head + "Content-Type: text/html\nSet-Cookie: id=7\n\n"},
        {"html, empty cookie", [&](AHTML& h) { h.WriteHtmlHeader(&empty); },
         head + "Content-Type: text/html\nSet-Cookie: \n\n"},
        {"html, cookie attributes", [&](AHTML& h) { h.WriteHtmlHeader(&attributes); },
         head + "Content-Type: text/html\nSet-Cookie: id=7; path=/; secure\n\n"},
        {"mime -1", [](AHTML& h) { h.WriteMimeHeader("image", "x-xbitmap", -1); },
         head + "Content-Type: image/x-xbitmap\n|\n"},
        {"mime -7", [](AHTML& h) { h.WriteMimeHeader("a", "b", -7); }, head + "Content-Type: a/b\n|\n"},
        {"mime 1234", [](AHTML& h) { h.WriteMimeHeader("image", "gif", 1234); },
         head + "Content-Type: image/gif\n|Content-Length: 1234\n\n|"},
        {"mime 0", [](AHTML& h) { h.WriteMimeHeader("text", "plain", 0); },
         head + "Content-Type: text/plain\n|Content-Length: 0\n\n|"},
        {"mime large", [](AHTML& h) { h.WriteMimeHeader("a", "b", 5000000000LL); },
         head + "Content-Type: a/b\n|Content-Length: 5000000000\n\n|"},
        {"mime empty texts", [](AHTML& h) { h.WriteMimeHeader("", "", 1); },
         head + "Content-Type: /\n|Content-Length: 1\n\n|"},
        {"mime no subtype", [](AHTML& h) { h.WriteMimeHeader("image", nullptr, 10); }, ""},
        {"mime no type", [](AHTML& h) { h.WriteMimeHeader(nullptr, "gif", -1); }, ""},
        // A line end or other control byte in the type would add header lines.
        {"mime CR LF in the subtype",
         [](AHTML& h) { h.WriteMimeHeader("text", "html\r\nSet-Cookie: a=1", 5); }, ""},
        {"mime LF in the type", [](AHTML& h) { h.WriteMimeHeader("te\nxt", "html", -1); }, ""},
        {"mime tab, DEL", [](AHTML& h) { h.WriteMimeHeader("a\tb", "c\x7F", -1); }, ""},
        {"mime other bytes kept", [](AHTML& h) { h.WriteMimeHeader("x-\xC3\xA9", "a; charset=\"u\"", -1); },
         head + "Content-Type: x-\xC3\xA9/a; charset=\"u\"\n|\n"},
    };
    for (const Case& c : cases) ExpectWritten(c.label, c.writer, c.expected);
}

TEST(AHTML, TagsTitleBodyAndScriptByteForByte) {
    AElementPairList none;
    AElementPairList colors;
    colors.Add("TEXT", "3300FF");
    colors.Add("BGCOLOR", "FFFFFF");
    AElementPairList mixed;
    // An absent value gives the bare name NOWRAP, while an empty one gives A="".
    mixed.Add("NOWRAP", nullptr);
    mixed.Add("A", "");
    // DoTag without a text writes nothing, but with an empty text it writes both tags; without a
    // name it writes the text alone. Body drops a pair that has no name, even if it has a value.
    const Case cases[] = {
        {"Title", [](AHTML& h) { h.Title("Kovo <1>"); }, "<TITLE>Kovo <1></TITLE>\n|"},
        {"Title empty", [](AHTML& h) { h.Title(""); }, "<TITLE></TITLE>\n|"},
        {"Title absent", [](AHTML& h) { h.Title(nullptr); }, "<TITLE>(null)</TITLE>\n|"},
        {"Body empty", [&](AHTML& h) { h.Body(&none); }, "<BODY  >\n|"},
        {"Body", [&](AHTML& h) { h.Body(&colors); }, "<BODY  TEXT=\"3300FF\" BGCOLOR=\"FFFFFF\">\n|"},
        // Attributes known in advance come out as the list writes them.
        {"Body pairs", [](AHTML& h) { h.Body({{"TEXT", "3300FF"}, {"BGCOLOR", "FFFFFF"}}); },
         "<BODY  TEXT=\"3300FF\" BGCOLOR=\"FFFFFF\">\n|"},
        {"Body no pairs", [](AHTML& h) { h.Body({}); }, "<BODY  >\n|"},
        {"Body absent value, empty value", [&](AHTML& h) { h.Body(&mixed); }, "<BODY  NOWRAP A=\"\">\n|"},
        {"Body pairs absent value, empty value, no name",
         [](AHTML& h) { h.Body({{nullptr, "X"}, {"NOWRAP", nullptr}, {"A", ""}, {nullptr, nullptr}}); },
         "<BODY  NOWRAP A=\"\">\n|"},
        {"StartTag", [](AHTML& h) { h.StartTag("P", "ALIGN = CENTER"); }, "<P ALIGN = CENTER>"},
        {"StartTag plain", [](AHTML& h) { h.StartTag("HR"); }, "<HR>"},
        {"StartTag empty attrs", [](AHTML& h) { h.StartTag("P", ""); }, "<P >"},
        {"StartTag no name", [](AHTML& h) { h.StartTag(nullptr, "X"); }, ""},
        {"EndTag", [](AHTML& h) { h.EndTag("H1"); }, "</H1>"},
        {"EndTag no name", [](AHTML& h) { h.EndTag(nullptr); }, ""},
        {"DoTag", [](AHTML& h) { h.DoTag("H2", nullptr, "Results"); }, "<H2>Results</H2>"},
        {"DoTag attrs", [](AHTML& h) { h.DoTag("A", "HREF=\"x\"", "go"); }, "<A HREF=\"x\">go</A>"},
        {"DoTag empty text", [](AHTML& h) { h.DoTag("B", nullptr, ""); }, "<B></B>"},
        {"DoTag absent text", [](AHTML& h) { h.DoTag("B", nullptr, nullptr); }, ""},
        {"DoTag absent name", [](AHTML& h) { h.DoTag(nullptr, "X", "text"); }, "text"},
        {"StartScript", [](AHTML& h) { h.StartScript(); },
         "<SCRIPT LANGUAGE=\"JavaScript\"><!-- Hide from older browsers\n|"},
        {"StartScript lang", [](AHTML& h) { h.StartScript("VBScript"); },
         "<SCRIPT LANGUAGE=\"VBScript\"><!-- Hide from older browsers\n|"},
        {"StartScript empty lang", [](AHTML& h) { h.StartScript(""); },
         "<SCRIPT LANGUAGE=\"\"><!-- Hide from older browsers\n|"},
        {"EndScript", [](AHTML& h) { h.EndScript(); }, "//--></SCRIPT>\n|"},
    };
    for (const Case& c : cases) ExpectWritten(c.label, c.writer, c.expected);
}

TEST(AHTML, NumbersIgnoreTheStreamsFormatting) {
    Recorder recorder;
    std::ostream stream(&recorder);
    // Hex would turn 255 into ff, and the width would pad the next formatted output, so the length
    // has to become digits without the stream's own number formatting.
    stream << std::hex << std::showpos;
    stream.width(20);
    AHTML html(&stream);
    html.WriteMimeHeader("a", "b", 255);
    EXPECT_NE(recorder.bytes.find("Content-Length: 255\n\n"), std::string::npos) << recorder.bytes;
}

}  // namespace
