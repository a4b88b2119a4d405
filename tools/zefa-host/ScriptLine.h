// ScriptLine: one line of a zefa-host script, parsed.  A script line is a
// member invocation (a call, a property get or a property put), a directive
// (.modified, .save PATH) or nothing (blank or comment).  Literals keep their
// bytes exactly; a Null literal is distinct from an empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptValue {
    enum class Kind { Text, Integer, Boolean, Null };
    Kind kind = Kind::Null;
    std::string text;     // Text
    int32_t number = 0;   // Integer
    bool flag = false;    // Boolean

    static ScriptValue Text(std::string bytes);
    static ScriptValue Integer(int32_t value);
    static ScriptValue Boolean(bool value);
    static ScriptValue Null();
};

struct ScriptArgument {
    std::string name;  // empty for a positional argument
    ScriptValue value;
};

struct ScriptLine {
    enum class Kind { Nothing, Invoke, Put, Modified, Save };
    Kind kind = Kind::Nothing;
    std::string member;                  // Invoke, Put: as the script spells it
    std::vector<ScriptArgument> args;    // Invoke: in script order; Put: one
    std::string path;                    // Save
};

// Parses one line; on failure returns nothing and sets error to the reason.
std::optional<ScriptLine> ParseScriptLine(const std::string& line, std::string& error);

// The literal form of a value, as a script would write it: texts quoted with
// the escapes \\ \" \n \r \t and \xHH for every other byte outside printable
// ASCII, integers in decimal, True, False, Null.
std::string FormatScriptValue(const ScriptValue& value);
