// AFormList: cutting texts and streams into fields, the append-or-drop rule,
// writing back as a query string, lookups and the walk over repeated names,
// and tokens longer than the token buffer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>

#include "cgi/ACookie.h"
#include "cgi/AFormList.h"
#include "fields.h"
#include "foundation/AStreamOutput.h"

namespace {

// Feeds texts to the readers of AFormList and compares what they keep, the count they return and
// what they leave unread with tables of expected results. FromString and FromStream give the
// fields of one reading, QueryOf the text written back, and Walk plays a script of cursor calls.
// ChunkedBuffer sets how many bytes a stream shows at once, so that the same text can be cut at
// different places. A list gathers fields over successive reads and stays refused once a limit is
// hit, so the cases each build a new one.
struct Read {
    int32_t count;
    Fields fields;
};

Read FromString(const std::string& text) {
    AFormList list;
    // c_str() hands over no length, so a text with a NUL inside is read only up to it; one of the
    // cases below relies on this.
    int32_t count = list.ReadString(text.c_str());
    return {count, FieldsOf(list)};
}

std::string QueryOf(AFormList& list) {
    std::ostringstream text;
    AStreamOutput out(&text);
    list.WriteTo(&out);
    return text.str();
}

// A stream buffer that shows its bytes `chunk` at a time (0: no buffer at
// all, one byte per call), as pipes and sockets do.
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    // What is left after the reader stopped.
    std::string Left() const { return bytes_.substr(Position()); }

protected:
    // Called when no shown byte is left. With chunks it shows the next piece: 7 bytes in chunks of
    // 5 come as 5 and then 2. Without a buffer it returns the byte but does not move on, so a
    // reader may look at the same byte repeatedly before taking it.
    int_type underflow() override {
        std::size_t at = Position();
        if (at >= bytes_.size()) return traits_type::eof();
        if (chunk_ != 0) {
            // The get area points straight into bytes_, which is never changed after construction,
            // so the pointers stay valid.
            char* begin = bytes_.data() + at;
            setg(begin, begin, begin + std::min(chunk_, bytes_.size() - at));
        }
        // to_int_type keeps a byte of 0xFF apart from eof, which a plain char conversion could
        // confuse with it.
        return traits_type::to_int_type(bytes_[at]);
    }
    // The inherited uflow calls underflow and then advances the get pointer, which needs a get
    // area. With chunk 0 there is none, so the byte is taken here by moving at_.
    int_type uflow() override {
        if (chunk_ != 0) return std::streambuf::uflow();
        if (at_ >= bytes_.size()) return traits_type::eof();
        return traits_type::to_int_type(bytes_[at_++]);
    }

private:
    std::size_t Position() const {
        // Counts the bytes taken, not those shown: after 3 bytes of "a=1&b=2" in chunks of 5 this
        // is 3, and Left() gives "&b=2". Before the first underflow gptr() is null and at_ is
        // still 0, which is the right position too.
        return chunk_ != 0 && gptr() != nullptr ? static_cast<std::size_t>(gptr() - bytes_.data()) : at_;
    }
    std::string bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;  // unbuffered: the next byte
};

// As a chunk size it exceeds the length of any text, so the min in underflow shows all that
// remains at once.
constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

// The fields of one ReadStream over all of text, offered `chunk` bytes at a time.
Fields FromStream(const std::string& text, std::size_t chunk) {
    ChunkedBuffer buffer(text, chunk);
    std::istream input(&buffer);
    AFormList list;
    // With the text's own size as the length, the limit cannot cut a field; a line feed in the
    // text would still end the reading.
    list.ReadStream(&input, static_cast<int32_t>(text.size()));
    return FieldsOf(list);
}

TEST(AFormList, ReadStringCutsDecodesAndDropsRepeats) {
    struct Case {
        std::string text;
        Fields expected;
    };
    // A field is dropped only if the first field of its name has an equal value. In "a=1&a=2&a=2"
    // the third is compared with a=1, not with its twin, and stays. A trailing "&" opens no field,
    // but "&&" encloses an empty one. Texts shorter than two characters give nothing, so "x" and
    // "&" are empty while "xy" is a field.
    const Case cases[] = {
        {"name=John+Smith&age=42", {F("name", "John Smith"), F("age", "42")}},
        {"a=1&a=2&a=1", {F("a", "1"), F("a", "2")}},
        {"a=1&a=2&a=2", {F("a", "1"), F("a", "2"), F("a", "2")}},
        {"b&b", {F("b"), F("b")}},
        {"b=&b=", {F("b", "")}},
        {"b&b=&b=", {F("b"), F("b", ""), F("b", "")}},  // the first b has no value to equal
        {"a=&b", {F("a", ""), F("b")}},
        {"=v", {F("", "v")}},
        {"a=b=c", {F("a", "b=c")}},
        {"a%3Db=c", {F("a=b", "c")}},
        {"%41%62%2b", {F("Ab+")}},
        {"%zz1", {F("~1")}},
        {"abc%", {F("abc~")}},
        {"a%4", {F("a~")}},
        {"%4=x", {F("~x")}},
        {"a=1&&b=2", {F("a", "1"), F(""), F("b", "2")}},
        {"a=1&", {F("a", "1")}},
        {"&a=1", {F(""), F("a", "1")}},
        {"&&", {F(""), F("")}},
        {"a=1&&", {F("a", "1"), F("")}},
        {"x", {}},
        {"", {}},
        {"&", {}},
        {"xy", {F("xy")}},
        {"a=1; b=2", {F("a", "1; b=2")}},
        {"first+name=Al&first%20name=Bo", {F("first name", "Al"), F("first name", "Bo")}},
        {"a=1&A=1&a=1", {F("a", "1"), F("A", "1")}},
        {"a=x%26y&b=%3D", {F("a", "x&y"), F("b", "=")}},
        {std::string("a=1&b\0c=3", 9), {F("a", "1"), F("b")}},  // the text ends at its NUL
        {"a=1&a=" + std::string(100, 'x') + "&a=1", {F("a", "1"), F("a", std::string(100, 'x'))}},
        {"k=" + std::string(100, 'v') + "&k=" + std::string(99, 'v') + "&k=" + std::string(101, 'v'),
         {F("k", std::string(100, 'v')), F("k", std::string(99, 'v')), F("k", std::string(101, 'v'))}},
    };
    for (const Case& c : cases) {
        Read read = FromString(c.text);
        EXPECT_EQ(read.fields, c.expected) << c.text;
        // The count is of fields kept, not of tokens seen: "a=1&a=2&a=1" returns 2.
        EXPECT_EQ(read.count, static_cast<int32_t>(c.expected.size())) << c.text;
    }
    AFormList list;
    EXPECT_EQ(list.ReadString(nullptr), 0);
    EXPECT_EQ(list.first, nullptr);
}

TEST(AFormList, ManyFieldsFollowTheRulesThroughEveryGrowthOfTheIndex) {
    // Enough fields for the index to grow from its old slots and, past 2^13
    // slots, from the list's walk, and for its places to widen; with the
    // larger count the table passes 2^20 slots, where the reader fetches the
    // slots of the names ahead.  Repeated names (with equal and other
    // values), escapes, "+", valueless and long fields mixed in.  The
    // expected fields come from the rules themselves.
    for (const int count : {260000, 950000}) {
        SCOPED_TRACE(count);
        std::string body;
        Fields expected;
        std::unordered_map<std::string, std::optional<std::string>> firstValue;
        for (int i = 0; i < count; ++i) {
            // Each fifth field borrows the name of an earlier number. Field 15 is n7 with value
            // v7, because 15 is also divisible by 3; field 7 was written as %6E7=v7, so 15 must be
            // dropped. Field 35 is n17 with v35, which differs from v17 and is kept.
            std::string name = "n" + std::to_string(i % 5 == 0 ? i / 2 : i);
            std::string raw = name;
            if (i % 1000 == 7) {
                raw = "%6E" + name.substr(1);  // the same name, escaped
            } else if (i % 400 == 3) {
                // The name holds the decoded blank, the raw text its "+".
                name += " x";
                raw += "+x";
            }
            std::optional<std::string> value;
            if (i % 777 != 0) {
                value =
                    "v" + std::to_string(i % 3 == 0 ? i / 2 : i) + (i % 90 == 1 ? std::string(40, 'w') : "");
            }
            if (!body.empty()) body += '&';
            body += raw + (value ? "=" + *value : "");
            // The model remembers only the first value of a name and never updates it, since later
            // fields are compared with that one alone. A missing value on either side equals
            // nothing, so such repeats are kept.
            auto first = firstValue.find(name);
            if (first == firstValue.end()) {
                firstValue.emplace(name, value);
            } else if (first->second && value && *first->second == *value) {
                continue;  // the first field of this name has this value
            }
            expected.push_back(Field{name, value});
        }
        AFormList list;
        list.ReadBytes(body.data(), body.size());
        // Checked before the fields because a refused list stops short. 950000 fields stay below
        // the default limit of 1000000.
        ASSERT_EQ(list.Refusal(), ARefusal::kNone);
        EXPECT_EQ(FieldsOf(list), expected);
        // The same through a stream, whose buffer hands the reader chunks
        // that end inside fields.
        std::istringstream input(body);
        AFormList streamed;
        streamed.ReadStream(&input, static_cast<int32_t>(body.size()));
        ASSERT_EQ(streamed.Refusal(), ARefusal::kNone);
        EXPECT_EQ(FieldsOf(streamed), expected);
        // The sample includes names that no field has. With the larger count, 491880 is a multiple
        // of 5, so field 491880 is named after its half, and the field that would borrow the
        // number, 983760, lies past the end; FindField must return null for it.
        for (int i = 0; i < count; i += 4099) {
            std::string name = "n" + std::to_string(i);
            auto first = firstValue.find(name);
            AFormItem* field = list.FindField(name.c_str());
            ASSERT_EQ(field != nullptr, first != firstValue.end()) << name;
            if (field != nullptr) {
                EXPECT_EQ(field->value() != nullptr, first->second.has_value()) << name;
            }
        }
    }
}

TEST(AFormList, AddFieldAppendsUnlessTheFirstOfItsNameHasTheValue) {
    AFormList list;
    EXPECT_EQ(list.AddField(nullptr), nullptr);
    AFormItem* a = list.AddField("a=1");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->value(), "1");
    EXPECT_EQ(list.AddField("a=1"), nullptr);
    EXPECT_EQ(list.AddField("a=%31"), nullptr);  // compared after decoding
    AFormItem* a2 = list.AddField("a=2");
    ASSERT_NE(a2, nullptr);
    // The second a=2 is added because only the first a, with value 1, is compared. The bare "a"
    // after it has no value and so equals nothing.
    EXPECT_NE(list.AddField("a=2"), nullptr);
    EXPECT_NE(list.AddField("a"), nullptr);
    // A very long token is taken whole: only the readers cut tokens.
    std::string longToken = "long=" + std::string(20000, 'v');
    AFormItem* whole = list.AddField(longToken.c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole->value()), std::string(20000, 'v'));
    EXPECT_EQ(FieldsOf(list),
              (Fields{F("a", "1"), F("a", "2"), F("a", "2"), F("a"), F("long", std::string(20000, 'v'))}));
}

TEST(AFormList, ReadTokensStopsWhenTheCounterRunsOut) {
    struct Case {
        std::string input;
        int32_t counter;
        Fields expected;
        std::string left;
    };
    // The counter is looked at between tokens, never inside one, and a token costs its length plus
    // its "&". With 5, "a=1&" takes 4 and leaves 1, so b=2 is still read whole; with 4 nothing is
    // left and the reading stops after a=1. A line feed is an ordinary character here, unlike in
    // ReadStream.
    const Case cases[] = {
        {"a=1&b=2&c=3", 11, {F("a", "1"), F("b", "2"), F("c", "3")}, ""},
        {"a=1&b=2&c=3", 5, {F("a", "1"), F("b", "2")}, "c=3"},
        {"a=1&b=2&c=3", 4, {F("a", "1")}, "b=2&c=3"},
        {"a=1&b=2&c=3", 1, {F("a", "1")}, "b=2&c=3"},
        {"a=1&b=2", 0, {}, "a=1&b=2"},
        {"a=1&b=2", -3, {}, "a=1&b=2"},
        {"a=1&", 100, {F("a", "1")}, ""},
        {"a=1&&", 100, {F("a", "1"), F("")}, ""},
        {"x", 100, {F("x")}, ""},  // no two-character minimum here
        {"", 100, {}, ""},
        {std::string("a\0b&c", 5), 100, {F("a"), F("c")}, ""},  // a NUL ends only its own token
        {"a=1\nb=2", 100, {F("a", "1\nb=2")}, ""},
    };
    for (const Case& c : cases) {
        std::istringstream input(c.input);
        AFormList list;
        EXPECT_EQ(list.ReadTokens(input, c.counter), static_cast<int32_t>(c.expected.size())) << c.input;
        EXPECT_EQ(FieldsOf(list), c.expected) << c.input << " counter " << c.counter;
        input.clear();
        // The iterators take raw characters, so blanks and line feeds in the rest are compared
        // too. The extra parentheses keep this from being parsed as a function declaration.
        std::string left((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        EXPECT_EQ(left, c.left) << c.input << " counter " << c.counter;
    }
}

TEST(AFormList, ReadStreamReadsOneLineOfAtMostTheLength) {
    struct Case {
        std::string input;
        int32_t length;
        Fields expected;
        std::string left;
    };
    const std::string wide = "a=1&" + std::string(16380, 'x');  // 16384 characters
    // The length counts characters and may cut a field: 5 characters of "a=1&b=2" give a=1 and a
    // bare b. The line feed is taken but not stored; if the length runs out just before it, it
    // stays in the stream. A length of -1 reads a line of up to 16384 characters, while 0 and the
    // other negative lengths tried read nothing. After a NUL the rest of the line is still taken,
    // so only "e" remains.
    const Case cases[] = {
        {"a=1&b=2", 3, {F("a", "1")}, "&b=2"},
        {"a=1&b=2", 7, {F("a", "1"), F("b", "2")}, ""},
        {"a=1&b=2", 5, {F("a", "1"), F("b")}, "=2"},
        {"a=1&b=2", 100, {F("a", "1"), F("b", "2")}, ""},
        {"a=1&b=2\nc=3", 100, {F("a", "1"), F("b", "2")}, "c=3"},
        {"a=1\nb=2", 7, {F("a", "1")}, "b=2"},
        {"a=1\nb=2", 3, {F("a", "1")}, "\nb=2"},
        {"a=1\r\nb=2", 100, {F("a", "1\r")}, "b=2"},
        {"\na=1", 100, {}, "a=1"},
        {"x", 100, {F("x")}, ""},
        {"a=1&", 100, {F("a", "1")}, ""},
        {"a=1&b=2", 0, {}, "a=1&b=2"},
        {"a=1&b=2", -2, {}, "a=1&b=2"},
        {"a=1&b=2", -100, {}, "a=1&b=2"},
        {"", 10, {}, ""},
        {std::string("a=1&b\0c&d=4\ne", 13),
         100,
         {F("a", "1"), F("b")},
         "e"},  // a NUL ends the line's tokens
        {wide + "&b=2", -1, {F("a", "1"), F(std::string(16380, 'x'))}, "&b=2"},
        {wide + "\nb=2", -1, {F("a", "1"), F(std::string(16380, 'x'))}, "\nb=2"},
    };
    // 0 gives single bytes without a buffer, 1 and 5 end inside short fields, 4096 ends inside the
    // wide one, and 1 << 20 shows each input whole. Fields, count and rest must not depend on
    // which it is.
    for (std::size_t chunk :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{4096}, std::size_t{1 << 20}}) {
        for (const Case& c : cases) {
            ChunkedBuffer buffer(c.input, chunk);
            std::istream input(&buffer);
            AFormList list;
            EXPECT_EQ(list.ReadStream(&input, c.length), static_cast<int32_t>(c.expected.size()))
                << c.input.substr(0, 20) << " length " << c.length << " chunk " << chunk;
            EXPECT_EQ(FieldsOf(list), c.expected)
                << c.input.substr(0, 20) << " length " << c.length << " chunk " << chunk;
            // Guards the caller's next read: a byte taken beyond the limit or the line end would
            // be missing here.
            EXPECT_EQ(buffer.Left(), c.left)
                << c.input.substr(0, 20) << " length " << c.length << " chunk " << chunk;
        }
    }
}

TEST(AFormList, ReadStreamOverAStringStreamLeavesTheRestToRead) {
    std::istringstream input("a=1&b=2\nc=3&d=4\n");
    AFormList list;
    EXPECT_EQ(list.ReadStream(&input, -1), 2);
    // The return value counts the fields of this call only: it is 2 again although the list now
    // holds 4.
    EXPECT_EQ(list.ReadStream(&input, -1), 2);
    EXPECT_EQ(list.ReadStream(&input, -1), 0);
    EXPECT_EQ(FieldsOf(list), (Fields{F("a", "1"), F("b", "2"), F("c", "3"), F("d", "4")}));
}

// Every reader cuts a text the same way: a stream of the whole text read
// in chunks of any size gives what ReadString gives.
TEST(AFormList, ReadersAgreeWhateverTheChunks) {
    // These texts have no NUL or line feed and at least two characters, so the rules in which the
    // readers differ do not come into play.
    const std::string texts[] = {
        "name=John+Smith&age=42&name=Jo&&x",
        "a=1&a=2&a=1&b=&b=&c&c&=v&=v",
        "%41=%42&A=B&%zz=%4&q=%",
        "&&&a&&b=c=d&",
        "k=" + std::string(300, 'v') + "&k=" + std::string(300, 'v') + "&k=" + std::string(299, 'v'),
    };
    for (const std::string& text : texts) {
        Fields expected = FromString(text).fields;
        // The four short texts are under 40 characters, so a first chunk ends at each offset in
        // them, also between a "%" and its digits and right before an "&".
        for (std::size_t chunk = 0; chunk <= 40; ++chunk)
            ASSERT_EQ(FromStream(text, chunk), expected) << text << " chunk " << chunk;
        std::istringstream tokens(text);
        AFormList list;
        list.ReadTokens(tokens, static_cast<int32_t>(text.size()));
        EXPECT_EQ(FieldsOf(list), expected) << text;
        ACookie cookie(text.c_str());
        EXPECT_EQ(FieldsOf(cookie), expected) << text;
    }
}

// A token longer than the 16383-character buffer keeps its first 16383
// characters; the rest of it, up to the next "&", is dropped whole.
TEST(AFormList, OverlongTokensKeepTheirHeadAndDropTheirTail) {
    const std::size_t kMax = AFormList::kTokenMax;
    ASSERT_EQ(kMax, 16383u);
    struct Case {
        const char* label;
        std::string text;
        Fields expected;
    };
    // "n=" uses 2 of the 16383 characters, hence values of kMax - 2. In "escape cut in two" 16381
    // letters and "%4" fill the buffer; the unfinished escape decodes to "~" and "1zzz..." is
    // dropped. In "split just inside" the "=" is the last character kept, so the value is empty
    // rather than absent. In "repeat after the cut" the two values differ in length, but are equal
    // once cut, so the second field is dropped.
    const Case cases[] = {
        {"exactly full",
         "n=" + std::string(kMax - 2, 'v') + "&b=1",
         {F("n", std::string(kMax - 2, 'v')), F("b", "1")}},
        {"one over",
         "n=" + std::string(kMax - 1, 'v') + "&b=1",
         {F("n", std::string(kMax - 2, 'v')), F("b", "1")}},
        {"far over",
         "n=" + std::string(50000, 'v') + "&b=1",
         {F("n", std::string(kMax - 2, 'v')), F("b", "1")}},
        // The tail looks like a field of its own; it must not become one.
        {"tail with a split", std::string(kMax, 'a') + "b=c&d=1", {F(std::string(kMax, 'a')), F("d", "1")}},
        {"tail with escapes",
         std::string(kMax, 'a') + "%26x=%3D&d=1",
         {F(std::string(kMax, 'a')), F("d", "1")}},
        {"split just inside",
         std::string(kMax - 1, 'a') + "=bcd&d=1",
         {F(std::string(kMax - 1, 'a'), ""), F("d", "1")}},
        {"escape cut in two",
         std::string(kMax - 2, 'a') + "%41" + std::string(10, 'z') + "&d=1",
         {F(std::string(kMax - 2, 'a') + "~"), F("d", "1")}},
        {"last token", "d=1&n=" + std::string(40000, 'v'), {F("d", "1"), F("n", std::string(kMax - 2, 'v'))}},
        {"two in a row",
         std::string(20000, 'a') + "&" + std::string(20000, 'b') + "=1",
         {F(std::string(kMax, 'a')), F(std::string(kMax, 'b'))}},
        {"repeat after the cut",
         "n=" + std::string(kMax, 'v') + "&n=" + std::string(kMax + 7, 'v'),
         {F("n", std::string(kMax - 2, 'v'))}},
    };
    using Reader = std::function<Fields(const std::string&)>;
    // Chunks of 1000 put the limit of 16383 in the middle of the 17th chunk, so keeping and
    // dropping meet within one buffer; the whole-text and single-byte streams are the two
    // extremes.
    const std::pair<const char*, Reader> readers[] = {
        {"ReadString", [](const std::string& t) { return FromString(t).fields; }},
        {"ReadTokens",
         [](const std::string& t) {
             std::istringstream input(t);
             AFormList list;
             list.ReadTokens(input, static_cast<int32_t>(t.size()));
             return FieldsOf(list);
         }},
        {"ReadStream", [](const std::string& t) { return FromStream(t, kWhole); }},
        {"ReadStream in chunks of 1000", [](const std::string& t) { return FromStream(t, 1000); }},
        {"ReadStream byte by byte", [](const std::string& t) { return FromStream(t, 0); }},
    };
    for (const auto& [reader, read] : readers) {
        for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << reader << ": " << c.label;
    }
}

TEST(AFormList, ALimitRefusesTheListAndStopsItsReaders) {
    struct Case {
        const char* label;
        ARequestLimits limits;
        std::string text;
        ARefusal refusal;
        int32_t count;  // fields kept
    };
    const std::string big(300, 'x');
    // Fields that fit before the limit is met are kept: with a limit of 2, c=3 causes the refusal
    // and a and b remain. In the last case the 300-character value breaks the limit of 200 bytes,
    // and c=3 is not taken either, short as it is, because the reader has stopped.
    const Case cases[] = {
        {"within the limits", {3, 1000}, "a=1&b=2&c=3", ARefusal::kNone, 3},
        {"one field too many", {2, 1000}, "a=1&b=2&c=3&d=4", ARefusal::kTooManyFields, 2},
        {"repeats dropped do not count", {2, 1000}, "a=1&a=1&a=1&b=2", ARefusal::kNone, 2},
        {"bytes of a long value", {100, 200}, "a=1&b=" + big + "&c=3", ARefusal::kTooManyBytes, 1},
    };
    for (const Case& c : cases) {
        for (bool stream : {false, true}) {
            AFormList list;
            list.SetLimits(c.limits);
            // The extra line gives the stream something after the text under test; ReadStream must
            // end at the line feed, so both readers are held to the same counts.
            std::istringstream input(c.text + "\nafter");
            int32_t count = stream ? list.ReadStream(&input, -1) : list.ReadString(c.text.c_str());
            EXPECT_EQ(list.Refusal(), c.refusal) << c.label;
            EXPECT_EQ(count, c.count) << c.label;
            EXPECT_EQ(list.Length(), c.count) << c.label;
            // The reason is an empty string, not null, when nothing was refused.
            EXPECT_EQ(*list.RefusalReason() == '\0', c.refusal == ARefusal::kNone) << c.label;
            // A refused list takes nothing more, from any reader.
            if (c.refusal != ARefusal::kNone) {
                EXPECT_EQ(list.ReadString("z=1&y=2"), 0) << c.label;
                EXPECT_EQ(list.AddField("z=1"), nullptr) << c.label;
                EXPECT_EQ(list.Length(), c.count) << c.label;
            }
        }
    }
    AFormList list;
    list.SetLimits({2, 1000});
    list.ReadString("a&b&c");
    EXPECT_STREQ(list.RefusalReason(), "the request has more than 2 fields");
    EXPECT_EQ(ARequestLimits{}.maxFields, 1000000);
}

TEST(AFormList, WriteToGivesAQueryStringOfEncodedValues) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A decoded blank is written as %20, not as "+". The "=" tells an empty value from none: "a="
    // keeps it and a bare "b" gets none.
    const Case cases[] = {
        {"a=x+y&b", "a=x%20y&b"},
        {"", ""},
        {"a=", "a="},
        {"%26=1%262", "&=1%262"},  // the name is written unchanged
        {"n=%C3%A9+%2B", "n=%C3%A9%20%2B"},
        {"a=1&&b", "a=1&&b"},
    };
    for (const Case& c : cases) {
        AFormList list;
        list.ReadString(c.text.c_str());
        EXPECT_EQ(QueryOf(list), c.expected) << c.text;
    }
}

TEST(AFormList, LookupsAreExactAndCaseSensitive) {
    AFormList list;
    // Names are stored decoded, so "first name" finds the field and the encoded spelling
    // "first+name" does not.
    list.ReadString("Name=A&first+name=B&name=C");
    EXPECT_EQ(list.FindField("name"), list.FindItem("name"));
    EXPECT_STREQ(list.FindValue("name"), "C");
    EXPECT_STREQ(list.FindValue("Name"), "A");
    EXPECT_STREQ(list.FindValue("first name"), "B");
    EXPECT_EQ(list.FindField("first+name"), nullptr);
    EXPECT_EQ(list.FindField("nam"), nullptr);
    EXPECT_EQ(list.FindField(nullptr), nullptr);
    AFormItem* cursor = nullptr;
    EXPECT_EQ(list.FirstValue("NAME", cursor), nullptr);
    EXPECT_EQ(cursor, nullptr);
}

// One step of the walk over a repeated name, and what it should give.
struct Step {
    // Selects the call Walk makes: FirstValue, NextValue or NextExists.
    enum Kind { kFirst, kNext, kExists } kind;
    const char* name;
    const char* value;  // kFirst, kNext: the value (null: none); kExists: "true"/"false"
};

// Plays the steps in order on one list with one cursor, so each step starts from where the one
// before left it. A failed ASSERT leaves only this function; the caller's further walks still run.
void Walk(const char* text, std::initializer_list<Step> steps) {
    AFormList list;
    list.ReadString(text);
    AFormItem* cursor = nullptr;
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(text) + ", step " + std::to_string(i++));
        if (step.kind == Step::kExists) {
            // NextExists may only look ahead; moving the cursor would make the following NextValue
            // skip a value.
            AFormItem* before = cursor;
            EXPECT_EQ(list.NextExists(step.name, cursor), std::string(step.value) == "true");
            EXPECT_EQ(cursor, before);
            continue;
        }
        const char* got = step.kind == Step::kFirst ? list.FirstValue(step.name, cursor)
                                                    : list.NextValue(step.name, cursor);
        if (step.value == nullptr) {
            EXPECT_EQ(got, nullptr) << got;
            // In these scripts a null result also means a cleared cursor. A field without a value
            // breaks that pairing, which is why it has a test of its own below.
            EXPECT_EQ(cursor, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, step.value);
        }
    }
}

TEST(AFormList, WalkingTheValuesOfARepeatedName) {
    using S = Step;
    // Stepping past the last value returns null and clears the cursor, so the step after it begins
    // again at "1". The field y between them and the end is passed over without being taken for a
    // value of x.
    Walk("x=1&x=2&y=5", {{S::kFirst, "x", "1"},
                         {S::kExists, "x", "true"},
                         {S::kNext, "x", "2"},
                         {S::kExists, "x", "false"},
                         {S::kNext, "x", nullptr},
                         {S::kNext, "x", "1"},
                         {S::kNext, "x", "2"}});
    // Once the cursor is cleared, NextExists answers whether the name occurs at all, hence true
    // after the walk has run out.
    Walk("x=1&x=2", {{S::kFirst, "x", "1"},
                     {S::kNext, "x", "2"},
                     {S::kExists, "x", "false"},
                     {S::kNext, "x", nullptr},
                     {S::kExists, "x", "true"}});
    // Starting with the next step yields the first value.
    Walk("x=1&x=2", {{S::kNext, "x", "1"}, {S::kNext, "x", "2"}});
    // A cursor on another name starts the search again from the first field.
    Walk("x=1&y=5&x=2", {{S::kFirst, "y", "5"},
                         {S::kExists, "x", "true"},
                         {S::kNext, "x", "1"},
                         {S::kNext, "y", "5"},
                         {S::kNext, "y", nullptr}});
    // An absent name finds nothing and clears the cursor.
    Walk("x=1&x=2", {{S::kFirst, "x", "1"},
                     {S::kNext, nullptr, nullptr},
                     {S::kExists, nullptr, "false"},
                     {S::kNext, "x", "1"},
                     {S::kFirst, "z", nullptr},
                     {S::kExists, "z", "false"}});
}

TEST(AFormList, WalkOverValuelessFieldsKeepsTheCursor) {
    AFormList list;
    list.ReadString("b&b=3");
    AFormItem* cursor = nullptr;
    // Null here does not mean that the name is absent: the first b exists without a value, and
    // only the cursor tells the two apart. A loop that stops at the first null would miss the 3.
    EXPECT_EQ(list.FirstValue("b", cursor), nullptr);
    EXPECT_EQ(cursor, list.FindField("b"));
    EXPECT_TRUE(list.NextExists("b", cursor));
    EXPECT_STREQ(list.NextValue("b", cursor), "3");
    EXPECT_FALSE(list.NextExists("b", cursor));
}

}  // namespace

namespace {

// Every element of a form list is a form field, also one added as a pair.
TEST(AFormList, PairsAddedAsPairsAreFormFields) {
    AFormList list;
    // Add is declared to return a plain pair, so the cast checks the real type of the element; the
    // walk and FindField hand out AFormItem pointers to these same elements.
    APairItem* added = list.Add("a", "1");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<AFormItem*>(added), nullptr);
    list.AddField("a=2");
    AFormItem* cursor = nullptr;
    EXPECT_STREQ(list.FirstValue("a", cursor), "1");
    EXPECT_STREQ(list.NextValue("a", cursor), "2");
    // The same object comes back, not a copy made for the lookup.
    EXPECT_EQ(list.FindField("a"), added);

    ACookie cookie;
    // ACookie must create the same kind of element when a pair is added to it.
    EXPECT_NE(dynamic_cast<AFormItem*>(cookie.Add("id", "7")), nullptr);
    EXPECT_EQ(QueryOf(list), "a=1&a=2");
}

}  // namespace
