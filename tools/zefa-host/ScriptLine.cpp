// ScriptLine: the parser of script lines and the writer of literals.
#include "tools/zefa-host/ScriptLine.h"

#include <cctype>
#include <climits>

#include "base/HexDigits.h"

// Turns one line of script text into a ScriptLine, and a value back into its literal form.
// ParseScriptLine trims the line, branches on how it starts and passes one Reader by reference to
// ParseDesign, ParseArgument and ParseLiteral. Each moves that cursor past what it accepts, and
// the caller decides whether the next character may follow. A failure ends the parse of the line
// with the reason in error. No state is kept from one line to the next.
ScriptValue ScriptValue::Text(std::string bytes) {
    ScriptValue v;
    v.kind = Kind::Text;
    v.text = std::move(bytes);
    return v;
}

ScriptValue ScriptValue::Integer(int32_t value) {
    ScriptValue v;
    v.kind = Kind::Integer;
    v.number = value;
    return v;
}

ScriptValue ScriptValue::Boolean(bool value) {
    ScriptValue v;
    v.kind = Kind::Boolean;
    v.flag = value;
    return v;
}

ScriptValue ScriptValue::Null() { return ScriptValue{}; }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// The cast is needed: std::isalpha is undefined for negative values other than EOF, and bytes from
// 0x80 up are negative where char is signed.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over one line's bytes.
class Reader {
public:
    // Keeps a pointer to the caller's string, which must outlive the Reader. A pointer, unlike a
    // reference, leaves the Reader assignable, as ParseArgument needs.
    explicit Reader(const std::string& s) : s_(&s) {}
    bool AtEnd() const { return pos_ >= s_->size(); }
    // The '\0' given at the end is no digit, blank or name character, so digit loops stop there. A
    // zero byte in the line looks the same; AtEnd tells them apart.
    char Peek() const { return AtEnd() ? '\0' : (*s_)[pos_]; }
    char PeekAt(std::size_t ahead) const { return pos_ + ahead < s_->size() ? (*s_)[pos_ + ahead] : '\0'; }
    void Skip(std::size_t n = 1) { pos_ += n; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank((*s_)[pos_])) ++pos_;
    }
    std::string Name() {
        std::size_t start = pos_;
        if (!AtEnd() && IsNameStart((*s_)[pos_])) {
            ++pos_;
            while (!AtEnd() && IsNameChar((*s_)[pos_])) ++pos_;
        }
        return s_->substr(start, pos_ - start);
    }
    std::string Rest() const { return AtEnd() ? std::string() : s_->substr(pos_); }

private:
    const std::string* s_;
    std::size_t pos_ = 0;
};

// Starts on the opening quote and stops just after the closing one. out is set only on success.
bool ParseText(Reader& r, ScriptValue& out, std::string& error) {
    r.Skip();  // the opening quote
    std::string bytes;
    for (;;) {
        if (r.AtEnd()) {
            error = "unterminated text literal";
            return false;
        }
        char c = r.Peek();
        r.Skip();
        if (c == '"') break;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (r.AtEnd()) {
            error = "unterminated text literal";
            return false;
        }
        char e = r.Peek();
        r.Skip();
        switch (e) {
            case '\\': bytes += '\\'; break;
            case '"': bytes += '"'; break;
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            // Exactly two digits are taken: in \x414 high is 4 and low is 1, giving the byte 4 *
            // 16 + 1 = 65, and the last 4 is ordinary text. PeekAt never reads beyond the line.
            case 'x': {
                int high = base::HexDigitValue(r.Peek());
                int low = base::HexDigitValue(r.PeekAt(1));
                if (high < 0 || low < 0) {
                    error = "\\x needs two hexadecimal digits";
                    return false;
                }
                r.Skip(2);
                bytes += static_cast<char>(high * 16 + low);
                break;
            }
            default: error = std::string("unknown escape \\") + e; return false;
        }
    }
    out = ScriptValue::Text(std::move(bytes));
    return true;
}

bool ParseInteger(Reader& r, ScriptValue& out, std::string& error) {
    bool negative = false;
    if (r.Peek() == '-') {
        negative = true;
        r.Skip();
    }
    if (!std::isdigit(static_cast<unsigned char>(r.Peek()))) {
        error = "a digit must follow '-'";
        return false;
    }
    int64_t magnitude = 0;
    while (std::isdigit(static_cast<unsigned char>(r.Peek()))) {
        magnitude = magnitude * 10 + (r.Peek() - '0');
        // Testing after each digit keeps magnitude far from 64-bit overflow, however long the
        // literal. The limit is 2147483648, one above INT32_MAX, so that -2147483648 gets through.
        if (magnitude > int64_t(INT32_MAX) + 1) {
            error = "integer literal beyond the 32-bit range";
            return false;
        }
        r.Skip();
    }
    int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 without a sign passes the loop and is refused here.
    if (value > INT32_MAX) {
        error = "integer literal beyond the 32-bit range";
        return false;
    }
    // Without this test 12ab would be accepted as 12, with ab left for the caller.
    if (IsNameChar(r.Peek())) {
        error = "integer literal followed by a letter";
        return false;
    }
    out = ScriptValue::Integer(static_cast<int32_t>(value));
    return true;
}

// The first character decides the kind. Blanks are not skipped here, so callers do it first. The
// words are case-sensitive: true is an unknown literal.
bool ParseLiteral(Reader& r, ScriptValue& out, std::string& error) {
    char c = r.Peek();
    if (c == '"') return ParseText(r, out, error);
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return ParseInteger(r, out, error);
    if (IsNameStart(c)) {
        std::string word = r.Name();
        if (word == "True")
            out = ScriptValue::Boolean(true);
        else if (word == "False")
            out = ScriptValue::Boolean(false);
        else if (word == "Null")
            out = ScriptValue::Null();
        else {
            error = "unknown literal " + word;
            return false;
        }
        return true;
    }
    error = r.AtEnd() ? "a value is missing" : std::string("unexpected character '") + c + "'";
    return false;
}

// One argument: a literal, or Name:=literal.
bool ParseArgument(Reader& r, ScriptArgument& arg, std::string& error) {
    r.SkipBlanks();
    if (IsNameStart(r.Peek())) {
        // Look ahead for Name:= without consuming a True/False/Null literal.
        Reader probe = r;
        std::string name = probe.Name();
        probe.SkipBlanks();
        if (probe.Peek() == ':' && probe.PeekAt(1) == '=') {
            probe.Skip(2);
            probe.SkipBlanks();
            // The real cursor moves only once ':=' is found. Otherwise the probe is dropped and
            // ParseLiteral reads the same word again, as for a plain True.
            r = probe;
            arg.name = name;
        }
    }
    return ParseLiteral(r, arg.value, error);
}

struct DesignWord {
    const char* word;
    DesignLine line;
    const char* arguments;  // what follows: "" none, "i" integer, "ii", "it" integer and text, "p" path
};
// .modified and .save are absent because ParseScriptLine handles them itself, so IsDesignTimeLine
// is false for them and they end an open dialog.
constexpr DesignWord kDesignWords[] = {
    {"properties", DesignLine::Properties, ""}, {"tab", DesignLine::Tab, "i"},
    {"click", DesignLine::Click, "i"},          {"point", DesignLine::Point, "ii"},
    {"type", DesignLine::Type, "it"},           {"text", DesignLine::Text, "i"},
    {"pixel", DesignLine::Pixel, "ii"},         {"file", DesignLine::File, "p"},
    {"cancel", DesignLine::Cancel, ""},         {"ok", DesignLine::Ok, ""},
    {"apply", DesignLine::Apply, ""},
};

const DesignWord* FindDesignWord(const std::string& word) {
    for (const DesignWord& w : kDesignWords)
        if (word == w.word) return &w;
    return nullptr;
}

// What follows a design-time word, as its argument letters say.
bool ParseDesign(Reader& r, const DesignWord& w, ScriptLine& result, std::string& error) {
    result.kind = ScriptLine::Kind::Design;
    result.design = w.line;
    result.member = std::string(".") + w.word;
    // Built up front for the checks below. Comparing with a std::string compares contents; two
    // char pointers would compare addresses.
    const std::string usage =
        result.member + (w.arguments[0] == '\0'             ? " takes nothing"
                         : w.arguments == std::string("i")  ? " takes one integer"
                         : w.arguments == std::string("ii") ? " takes two integers X, Y"
                         : w.arguments == std::string("it") ? " takes an edit and a text: ID, \"text\""
                                                            : " needs a path");
    // Name stops at the first character that cannot be in a name, so .tab-1 gets here with the
    // cursor on '-' and is refused.
    if (!r.AtEnd() && !IsBlank(r.Peek())) {
        error = "unknown directive";
        return false;
    }
    r.SkipBlanks();
    // A path is the raw rest of the line: inner blanks, commas and quotes stay part of it.
    if (w.arguments[0] == 'p') {
        result.path = r.Rest();
        if (result.path.empty()) {
            error = usage;
            return false;
        }
        return true;
    }
    const std::string letters = w.arguments;
    // .point 10, 20 sets first to 10 and second to 20; .type 5, "abc" sets first to 5 and text to
    // abc. With no letters the loop is skipped, and the end test below refuses .ok 1.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i > 0) {
            r.SkipBlanks();
            if (r.Peek() != ',') {
                error = usage;
                return false;
            }
            r.Skip();
            r.SkipBlanks();
        }
        ScriptValue value;
        if (!ParseLiteral(r, value, error)) {
            error = usage + ": " + error;
            return false;
        }
        const bool wantText = letters[i] == 't';
        if (wantText ? value.kind != ScriptValue::Kind::Text : value.kind != ScriptValue::Kind::Integer) {
            error = usage;
            return false;
        }
        if (wantText)
            result.text = value.text;
        else if (i == 0)
            result.first = value.number;
        else
            result.second = value.number;
    }
    r.SkipBlanks();
    if (!r.AtEnd()) {
        error = usage;
        return false;
    }
    return true;
}

std::string TrimmedOf(const std::string& raw) {
    std::size_t begin = 0, end = raw.size();
    while (begin < end && IsBlank(raw[begin])) ++begin;
    while (end > begin && IsBlank(raw[end - 1])) --end;
    return raw.substr(begin, end - begin);
}

}  // namespace

// Looks at the word alone, so .click without an ID still counts. ScriptRunner::NextDesignLine
// relies on this to report a malformed design-time line without ending the dialog.
bool IsDesignTimeLine(const std::string& raw) {
    std::string line = TrimmedOf(raw);
    if (line.empty() || line[0] != '.') return false;
    Reader r(line);
    r.Skip();
    return FindDesignWord(r.Name()) != nullptr;
}

std::optional<ScriptLine> ParseScriptLine(const std::string& raw, std::string& error) {
    std::string line = TrimmedOf(raw);

    ScriptLine result;
    // result still has kind Nothing here. A ' or # marks a comment only at the start of a line,
    // not after a member.
    if (line.empty() || line[0] == '\'' || line[0] == '#') return result;

    Reader r(line);
    if (line[0] == '.') {
        r.Skip();
        std::string word = r.Name();
        if (word == "modified") {
            r.SkipBlanks();
            if (!r.AtEnd()) {
                error = ".modified takes nothing";
                return std::nullopt;
            }
            result.kind = ScriptLine::Kind::Modified;
            return result;
        }
        if (word == "save") {
            if (!r.AtEnd() && !IsBlank(r.Peek())) {
                error = "unknown directive";
                return std::nullopt;
            }
            r.SkipBlanks();
            result.kind = ScriptLine::Kind::Save;
            result.path = r.Rest();
            if (result.path.empty()) {
                error = ".save needs a path";
                return std::nullopt;
            }
            return result;
        }
        if (const DesignWord* design = FindDesignWord(word)) {
            if (!ParseDesign(r, *design, result, error)) return std::nullopt;
            return result;
        }
        error = "unknown directive ." + word;
        return std::nullopt;
    }

    result.member = r.Name();
    if (result.member.empty()) {
        error = "a line must start with a member name";
        return std::nullopt;
    }
    // Foo=1 needs no blank before '=', but Foo(1) is refused, as arguments follow a blank.
    if (!r.AtEnd() && !IsBlank(r.Peek()) && r.Peek() != '=') {
        error = "unexpected character after the member name";
        return std::nullopt;
    }
    r.SkipBlanks();
    if (r.AtEnd()) {
        result.kind = ScriptLine::Kind::Invoke;
        return result;
    }
    if (r.Peek() == '=') {
        r.Skip();
        r.SkipBlanks();
        ScriptArgument arg;
        // ParseLiteral, not ParseArgument, since a put value cannot be named: X = Y:=1 fails on
        // the unknown literal Y.
        if (!ParseLiteral(r, arg.value, error)) return std::nullopt;
        r.SkipBlanks();
        if (!r.AtEnd()) {
            error = "a property put takes one value";
            return std::nullopt;
        }
        result.kind = ScriptLine::Kind::Put;
        result.args.push_back(std::move(arg));
        return result;
    }

    result.kind = ScriptLine::Kind::Invoke;
    bool sawNamed = false;
    // Each pass takes one argument, then wants a comma or the end. After a trailing comma the next
    // pass finds no literal and reports a missing value.
    for (;;) {
        ScriptArgument arg;
        if (!ParseArgument(r, arg, error)) return std::nullopt;
        if (!arg.name.empty())
            sawNamed = true;
        else if (sawNamed) {
            error = "a positional argument cannot follow a named one";
            return std::nullopt;
        }
        result.args.push_back(std::move(arg));
        r.SkipBlanks();
        if (r.AtEnd()) break;
        if (r.Peek() != ',') {
            error = "arguments are separated by commas";
            return std::nullopt;
        }
        r.Skip();
    }
    return result;
}

std::string FormatScriptValue(const ScriptValue& value) {
    switch (value.kind) {
        case ScriptValue::Kind::Integer: return std::to_string(value.number);
        case ScriptValue::Kind::Boolean: return value.flag ? "True" : "False";
        case ScriptValue::Kind::Null: return "Null";
        case ScriptValue::Kind::Text: break;
    }
    std::string out = "\"";
    for (char ch : value.text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Two digits are written even for small values, so a digit character that follows
                // is not taken into the escape. For 0x1B, c >> 4 is 1 and c & 15 is 11, giving
                // \x1B. c is unsigned because a negative char would give a negative index.
                if (c < 0x20 || c >= 0x7f) {
                    out += "\\x";
                    out += base::kUpperHexDigits[c >> 4];
                    out += base::kUpperHexDigits[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}
