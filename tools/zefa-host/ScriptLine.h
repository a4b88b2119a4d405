// ScriptLine: one line of a zefa-host script, parsed.  A script line is a
// member invocation (a call, a property get or a property put), a directive
// (.modified, .save PATH), a design-time line that drives a dialog (.click,
// .type, .pixel, ...) or nothing (blank or comment).  Literals keep their
// bytes exactly; a Null literal is distinct from an empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptValue {
    enum class Kind { Text, Integer, Boolean, Null };
    Kind kind = Kind::Null;
    std::string text;    // Text
    int32_t number = 0;  // Integer
    bool flag = false;   // Boolean

    static ScriptValue Text(std::string bytes);
    static ScriptValue Integer(int32_t value);
    static ScriptValue Boolean(bool value);
    static ScriptValue Null();
};

struct ScriptArgument {
    std::string name;  // empty for a positional argument
    ScriptValue value;
};

// The design-time lines.
enum class DesignLine { Properties, Tab, Click, Point, Type, Text, Pixel, File, Cancel, Ok, Apply };

struct ScriptLine {
    enum class Kind { Nothing, Invoke, Put, Modified, Save, Design };
    Kind kind = Kind::Nothing;
    std::string member;                // Invoke, Put: as the script spells it; Design: ".click" ...
    std::vector<ScriptArgument> args;  // Invoke: in script order; Put: one
    std::string path;                  // Save, Design File
    DesignLine design = DesignLine::Properties;
    int32_t first = 0;   // Design: Tab N, Click/Type/Text ID, Point/Pixel X
    int32_t second = 0;  // Design: Point/Pixel Y
    std::string text;    // Design Type: the text
};

// Whether the line is a design-time line (whatever its arguments), so that
// an open dialog keeps it.
bool IsDesignTimeLine(const std::string& line);

// Parses one line; on failure returns nothing and sets error to the reason.
std::optional<ScriptLine> ParseScriptLine(const std::string& line, std::string& error);

// The literal form of a value, as a script would write it: texts quoted with
// the escapes \\ \" \n \r \t and \xHH for every other byte outside printable
// ASCII, integers in decimal, True, False, Null.
std::string FormatScriptValue(const ScriptValue& value);
