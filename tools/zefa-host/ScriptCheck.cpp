// ScriptCheck: parse and bind, line by line.
#include "tools/zefa-host/ScriptCheck.h"

#include "tools/zefa-host/MemberBinding.h"
#include "tools/zefa-host/ScriptLine.h"

bool CheckLine(IDispatch* control, ResultsStream& results, const std::string& text, int lineNumber) {
    results.SetLine(lineNumber);
    std::string error;
    std::optional<ScriptLine> line = ParseScriptLine(text, error);
    if (!line) {
        results.SyntaxError(error);
        return false;
    }
    // Directives and the like have nothing to bind: parsing is their check.
    if (line->kind != ScriptLine::Kind::Invoke && line->kind != ScriptLine::Kind::Put) return true;
    MemberBinding binding = BindLine(control, *line);
    if (SUCCEEDED(binding.refusal)) return true;
    results.Refusal(line->member, FormatHResult(binding.refusal), binding.note);
    return false;
}
