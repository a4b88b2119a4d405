// Converting a file dialog's filter for FLTK's file chooser.
#include "platform/fltk/FileFilter.h"

#include <vector>

namespace {

// Keeps empty parts, so n separators give n + 1 parts: "a||" gives "a", "" and "". FltkFileFilter
// relies on this, since it tells descriptions from patterns by position.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string Trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

std::string ChooserPattern(const std::string& patterns) {
    std::vector<std::string> list;
    for (const std::string& p : Split(patterns, ';')) {
        std::string one = Trimmed(p);
        if (one == "*.*") one = "*";
        // Empty pieces are dropped, so a trailing semicolon as in "*.txt;" does not add an
        // alternative.
        if (!one.empty()) list.push_back(one);
    }
    if (list.empty()) return "*";
    if (list.size() == 1) return list[0];
    // Braces appear only for two or more patterns: "*.txt; *.text" becomes "{*.txt,*.text}".
    std::string joined = "{";
    for (size_t i = 0; i < list.size(); ++i) joined += (i ? "," : "") + list[i];
    return joined + "}";
}

// The chooser takes the pattern from between the entry's first "(" and its
// last ")": a description's own parentheses would be read as the pattern.
std::string ChooserDescription(std::string description, const std::string& patterns) {
    const std::string shown = "(" + patterns + ")";
    // Drops a closing pattern only when it repeats the whole pattern field. "Text Files (*.txt)"
    // with "*.txt" becomes "Text Files"; with "*.txt;*.text" it stays and becomes "Text Files
    // [*.txt]".
    if (description.size() >= shown.size() &&
        description.compare(description.size() - shown.size(), shown.size(), shown) == 0)
        description.erase(description.size() - shown.size());
    for (char& c : description) {
        if (c == '(') c = '[';
        if (c == ')') c = ']';
        // A tab separates entries in the result, so one inside a description would split it.
        if (c == '\t') c = ' ';
    }
    return Trimmed(description);
}

}  // namespace

std::string FltkFileFilter(const std::string& filter) {
    std::vector<std::string> fields = Split(filter, '|');
    std::string entries;
    // Takes fields in pairs; a last field without a partner is ignored.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty() && fields[i + 1].empty()) break;  // the closing "||"
        std::string description = ChooserDescription(fields[i], fields[i + 1]);
        std::string pattern = ChooserPattern(fields[i + 1]);
        // An entry without a description shows its pattern instead: "|*.txt" gives "*.txt
        // (*.txt)".
        if (description.empty()) description = pattern;
        if (!entries.empty()) entries += '\t';
        entries += description + " (" + pattern + ")";
    }
    return entries;
}
