// The script line fuzzer: arbitrary bytes are one line of a zefa-host
// script.  A line that parses must hold what a line can hold (a member name
// for a call or a put, one value for a put), and every value it holds,
// written back as a literal, must parse to the same value: the literals the
// host writes to its results are the ones it reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/zefa-host/ScriptLine.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "script_line_fuzz: %s in [%s]\n", what, line.c_str());
    std::abort();
}

bool Same(const ScriptValue& a, const ScriptValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ScriptValue::Kind::Text: return a.text == b.text;
        case ScriptValue::Kind::Integer: return a.number == b.number;
        case ScriptValue::Kind::Boolean: return a.flag == b.flag;
        case ScriptValue::Kind::Null: return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<ScriptLine> parsed = ParseScriptLine(line, error);
    if (!parsed) {
        if (error.empty()) Fail("refused without a reason", line);
        return 0;
    }
    switch (parsed->kind) {
        case ScriptLine::Kind::Invoke:
            if (parsed->member.empty()) Fail("a call without a member", line);
            break;
        case ScriptLine::Kind::Put:
            if (parsed->member.empty() || parsed->args.size() != 1)
                Fail("a put without a member or one value", line);
            break;
        default: break;
    }
    for (const ScriptArgument& arg : parsed->args) {
        std::string literal = FormatScriptValue(arg.value);
        std::string again = "M " + literal;
        std::optional<ScriptLine> reread = ParseScriptLine(again, error);
        if (!reread || reread->kind != ScriptLine::Kind::Invoke || reread->args.size() != 1 ||
            !Same(reread->args[0].value, arg.value)) {
            Fail("a literal that does not read back", again);
        }
        for (char c : literal) {
            if (c == '\n' || c == '\r') Fail("a literal with a line break", literal);
        }
    }
    return 0;
}
