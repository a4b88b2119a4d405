// The request fuzzer: arbitrary bytes become a CGI request (method, query
// string, cookie text, POST body on standard input), the engine reads it, and
// every field is written back through the stream holder and the HTML writer.
// A small model of the reading rules, kept as plain as possible, checks the
// engine's list: the fields and their order, the first-field lookups, the
// walk over repeated names and the query string written back.  Any
// difference aborts, so the fuzzer reports it as a crash.
//
// Input layout: five header bytes, then the query string up to the first NUL
// byte, the cookie text up to the next one, and the body (any bytes).
//   [0] method   [1] which variables are set, the reading path, a second read
//   [2] body repetitions, a field limit   [3] chunk size of the stream path
//   [4] a length delta (and the field limit)
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/HexDigits.h"

#include "cgi/ACGI.h"

namespace {

struct Field {
    std::string name;
    std::optional<std::string> value;
};

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "request_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string UntilNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// The reading rules, written for clarity only.
class Model {
public:
    std::vector<Field> fields;
    std::size_t limit = SIZE_MAX;  // fields the list takes at most
    bool refused = false;          // a field past the limit came: nothing more is taken

    void AddToken(const std::string& raw) {
        if (refused) return;
        std::string token = raw.substr(0, AFormList::kTokenMax);
        std::string out;
        std::optional<std::size_t> split;
        for (std::size_t i = 0; i < token.size();) {
            auto c = static_cast<unsigned char>(token[i++]);
            if (c == '%') {
                if (token.size() - i < 2) {
                    out += '~';
                    break;
                }
                int high = base::HexDigitValue(token[i]);
                int low = base::HexDigitValue(token[i + 1]);
                out += high < 0 || low < 0 ? '~' : static_cast<char>(high * 16 + low);
                i += 2;
            } else if (c == '+') {
                out += ' ';
            } else if (c == '=' && !split) {
                split = out.size();
            } else {
                out += static_cast<char>(c);
            }
        }
        Field field;
        field.name = UntilNul(out.substr(0, split.value_or(out.size())));
        if (split) field.value = UntilNul(out.substr(*split));
        auto first = firstOfName_.find(field.name);
        if (first != firstOfName_.end()) {
            const Field& old = fields[first->second];
            if (old.value && field.value && *old.value == *field.value) return;
        }
        if (fields.size() == limit) {
            refused = true;
            return;
        }
        if (first == firstOfName_.end()) firstOfName_.emplace(field.name, fields.size());
        fields.push_back(field);
    }

    // Tokens cut at "&"; a text that ends with "&" has no empty last token.
    void ReadTokens(const std::string& text) {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t amp = text.find('&', at);
            if (amp == std::string::npos) amp = text.size();
            AddToken(text.substr(at, amp - at));
            at = amp + 1;
        }
    }

    void ReadString(const char* text) {
        if (text == nullptr || std::strlen(text) < 2) return;
        ReadTokens(text);
    }

    // A stream the model reads lines from: its bytes, the read position, and
    // whether a line cut at its length left it failed (as getline does, no
    // later line is read then).
    struct Input {
        const std::string& bytes;
        std::size_t at = 0;
        bool failed = false;
    };

    // One line of at most length bytes, up to a line feed (taken and
    // dropped); its tokens end at its first NUL byte.
    void ReadStream(Input& input, int64_t length) {
        if (length == -1) length = AFormList::kDefaultLength;
        if (length <= 0 || input.failed) return;
        std::size_t room =
            std::min<std::size_t>(input.bytes.size() - input.at, static_cast<std::size_t>(length));
        std::size_t lineFeed = input.bytes.find('\n', input.at);
        bool ended = lineFeed != std::string::npos && lineFeed - input.at < room;
        std::string line = input.bytes.substr(input.at, ended ? lineFeed - input.at : room);
        input.at += line.size() + (ended ? 1 : 0);
        if (!ended && static_cast<int64_t>(line.size()) == length) input.failed = true;
        ReadTokens(UntilNul(line));
    }

private:
    std::unordered_map<std::string, std::size_t> firstOfName_;
};

// Standard input over a memory file, so the engine reads the body exactly as
// a CGI program does.
void PutOnStandardInput(const std::string& body) {
    static int memory = -1;
    if (memory < 0) {
        memory = memfd_create("request_fuzz_stdin", 0);
        if (memory < 0 || dup2(memory, STDIN_FILENO) < 0) Fail("no memory file for standard input");
    }
    if (ftruncate(STDIN_FILENO, 0) != 0) Fail("ftruncate");
    if (!body.empty() &&
        pwrite(STDIN_FILENO, body.data(), body.size(), 0) != static_cast<ssize_t>(body.size())) {
        Fail("pwrite");
    }
    // The bytes stdio still holds of the previous body go, and reading starts
    // again at the beginning of the file.
    __fpurge(stdin);
    if (lseek(STDIN_FILENO, 0, SEEK_SET) != 0) Fail("lseek");
    std::clearerr(stdin);
    std::cin.clear();
}

// An input stream that shows its bytes `chunk` at a time (0: one byte at a
// time without any buffer), as pipes and sockets do.
class ChunkedInput : public std::streambuf {
public:
    ChunkedInput(const std::string& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

protected:
    int_type underflow() override {
        if (chunk_ == 0)
            return at_ < bytes_.size() ? traits_type::to_int_type(bytes_[at_]) : traits_type::eof();
        if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (gptr() != nullptr) at_ = static_cast<std::size_t>(gptr() - bytes_.data());
        if (at_ >= bytes_.size()) return traits_type::eof();
        char* begin = const_cast<char*>(bytes_.data()) + at_;
        setg(begin, begin, begin + std::min(chunk_, bytes_.size() - at_));
        return traits_type::to_int_type(*gptr());
    }
    int_type uflow() override {
        if (chunk_ != 0) return std::streambuf::uflow();
        return at_ < bytes_.size() ? traits_type::to_int_type(bytes_[at_++]) : traits_type::eof();
    }

private:
    const std::string& bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string Encoded(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += base::kUpperHexDigits[c >> 4];
            out += base::kUpperHexDigits[c & 15];
        }
    }
    return out;
}

void SetOrUnset(const char* name, const std::optional<std::string>& text) {
    if (text) {
        setenv(name, text->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// What both lists hold, for the report of a difference.
std::string Show(ACGI& engine, const Model& model) {
    std::string text = "\nengine:";
    int shown = 0;
    for (APairItem* item = engine.FirstPair(); item != nullptr && ++shown <= 20; item = item->NextPair()) {
        text += std::string(" [") + (item->name() ? item->name() : "<null>") + "]" +
                (item->value() ? std::string("=[") + item->value() + "]" : "");
    }
    text += "\nmodel: ";
    shown = 0;
    for (const Field& field : model.fields) {
        if (++shown > 20) break;
        text += " [" + field.name + "]" + (field.value ? "=[" + *field.value + "]" : "");
    }
    return text;
}

void Compare(ACGI& engine, const Model& model) {
    std::size_t index = 0;
    for (APairItem* item = engine.FirstPair(); item != nullptr; item = item->NextPair(), ++index) {
        if (index >= model.fields.size()) Fail("extra field", Show(engine, model));
        const Field& want = model.fields[index];
        if (item->name() == nullptr || want.name != item->name())
            Fail("name differs at", std::to_string(index) + Show(engine, model));
        if (want.value.has_value() != (item->value() != nullptr))
            Fail("value presence differs at", want.name);
        if (want.value && *want.value != item->value()) Fail("value differs for", want.name);
        if (dynamic_cast<AFormItem*>(item) == nullptr) Fail("not a form field", want.name);
    }
    if (index != model.fields.size()) Fail("missing fields", Show(engine, model));

    // The first field of every name, and the walk over its values.
    std::map<std::string, std::vector<const Field*>> byName;
    for (const Field& field : model.fields) byName[field.name].push_back(&field);
    // Each step of the walk follows the links from the cursor, so walking a
    // name costs up to the whole list: a few names are walked, fewer the
    // longer the list (a budget of list steps keeps a run in milliseconds).
    int64_t walkBudget = 8000;
    for (const auto& [name, all] : byName) {
        const char* first = engine.FindValue(name.c_str());
        if (all[0]->value.has_value() != (first != nullptr) ||
            (first != nullptr && *all[0]->value != first)) {
            Fail("first value differs for", name);
        }
        if (walkBudget < 0) continue;
        walkBudget -= 2 * static_cast<int64_t>(model.fields.size()) + 64;
        AFormItem* cursor = nullptr;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i == 0 ? false : !engine.NextExists(name.c_str(), cursor))
                Fail("next value missing for", name);
            const char* value =
                i == 0 ? engine.FirstValue(name.c_str(), cursor) : engine.NextValue(name.c_str(), cursor);
            if (cursor == nullptr || std::string(cursor->name()) != name) Fail("walk lost", name);
            if (all[i]->value.has_value() != (value != nullptr) ||
                (value != nullptr && *all[i]->value != value)) {
                Fail("walked value differs for", name);
            }
        }
        if (engine.NextExists(name.c_str(), cursor)) Fail("next value after the last for", name);
        engine.NextValue(name.c_str(), cursor);
        if (cursor != nullptr) Fail("cursor kept after the last value of", name);
    }

    // Written back as a query string.
    std::string query;
    for (std::size_t i = 0; i < model.fields.size(); ++i) {
        const Field& field = model.fields[i];
        if (i != 0) query += '&';
        query += field.name;
        if (field.value) {
            query += '=';
            query += Encoded(*field.value);
        }
    }
    std::ostringstream written;
    AStreamOutput out(&written);
    engine.WriteTo(&out);
    if (written.str() != query) Fail("query string differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    uint8_t header[5] = {};
    std::size_t headerSize = std::min<std::size_t>(size, sizeof header);
    std::memcpy(header, data, headerSize);
    std::string rest(reinterpret_cast<const char*>(data) + headerSize, size - headerSize);

    std::size_t nul = rest.find('\0');
    std::string query = rest.substr(0, nul);
    rest = nul == std::string::npos ? "" : rest.substr(nul + 1);
    nul = rest.find('\0');
    std::string cookie = rest.substr(0, nul);
    std::string piece = nul == std::string::npos ? "" : rest.substr(nul + 1);
    std::string body;
    int repeat = (header[2] & 0x80) != 0 ? 1 + (header[2] & 0x3F) * 8 : 1;
    // Repetitions make long tokens and tokens across buffer ends from short
    // inputs; the body stays small enough for many runs a second.
    for (int i = 0; i < repeat && body.size() + piece.size() <= (std::size_t{20} << 10); ++i) body += piece;

    static const char* const kMethods[] = {"GET", "POST", nullptr, "HEAD", "xPOSTx", "GETPOST", "get"};
    const char* method = kMethods[header[0] % (sizeof kMethods / sizeof kMethods[0])];
    const bool hasQuery = (header[1] & 1) != 0;
    const bool hasCookie = (header[1] & 2) != 0;
    const bool streamPath = (header[1] & 4) != 0;
    const bool readTwice = (header[1] & 8) != 0;
    const int64_t size64 = static_cast<int64_t>(body.size());
    const int64_t delta = header[4];
    std::optional<std::string> contentLength;
    int64_t length = 0;  // as the engine reads CONTENT_LENGTH
    switch (header[1] >> 4) {
        case 1: length = -1; break;
        case 2: length = 0; break;  // not set
        case 3: length = size64 + delta; break;
        case 4: length = std::max<int64_t>(size64 - delta, 0); break;
        case 5: length = -2 - delta; break;
        case 6:
            length = delta;
            contentLength = " +" + std::to_string(delta) + "abc";
            break;
        case 7:
            length = 0;
            contentLength = "many";
            break;
        default: length = size64; break;
    }
    if ((header[1] >> 4) != 2 && !contentLength) contentLength = std::to_string(length);

    SetOrUnset("REQUEST_METHOD", method ? std::optional<std::string>(method) : std::nullopt);
    SetOrUnset("QUERY_STRING", hasQuery ? std::optional<std::string>(query) : std::nullopt);
    SetOrUnset("HTTP_COOKIE", hasCookie ? std::optional<std::string>(cookie) : std::nullopt);
    SetOrUnset("CONTENT_LENGTH", contentLength);
    PutOnStandardInput(body);

    Discard sink;
    std::ostream null(&sink);
    ACGI engine(&null);
    engine.SetExitOnRefusal(false);
    Model model;
    if ((header[2] & 0x40) != 0) {
        ARequestLimits limits;
        limits.maxFields = header[4] % 16;
        engine.SetLimits(limits);
        model.limit = static_cast<std::size_t>(limits.maxFields);
    }
    Model::Input standardInput{body};
    Model::Input streamInput{body};
    std::size_t chunk = header[3] == 0 ? 0 : header[3] * 29u;
    ChunkedInput chunked(body, chunk);
    std::istream input(&chunked);
    bool bodyTaken = false;
    for (int run = 0; run < (readTwice ? 2 : 1); ++run) {
        int32_t before = engine.Length();
        int32_t added = streamPath ? engine.ReadRequest(&input) : engine.ReadRequest();
        if (engine.Length() - before != added) Fail("count differs from the fields appended");

        const std::string methodText = method ? method : "(null)";
        if (hasCookie && cookie.find("(null)") == std::string::npos) model.ReadString(cookie.c_str());
        if (streamPath) {
            model.ReadStream(streamInput, -1);
        } else if (methodText.find("GET") != std::string::npos) {
            model.ReadString(hasQuery ? query.c_str() : "(null)");
        } else if (methodText.find("POST") != std::string::npos) {
            // The body belongs to the first POST read of an engine.
            if (!bodyTaken) model.ReadStream(standardInput, length);
            bodyTaken = true;
            model.ReadString(hasQuery ? query.c_str() : "(null)");
        }
    }
    if ((engine.Refusal() == ARefusal::kTooManyFields) != model.refused ||
        (!model.refused && engine.Refusal() != ARefusal::kNone)) {
        Fail("refusal differs");
    }
    Compare(engine, model);

    // Everything written through the HTML writer, as a host's page would.
    engine.WriteHtmlHeader();
    engine.Title(engine.FindValue("title"));
    for (APairItem* item = engine.FirstPair(); item != nullptr; item = item->NextPair()) {
        engine.StartTag("TR", item->name());
        engine.DoTag("TD", nullptr, item->value());
        engine.WriteQuoted(item->value());
        engine.EndTag("TR");
        engine.EndLine();
    }
    engine.WriteTo(&engine);
    return 0;
}
