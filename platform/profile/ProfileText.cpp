// Parsing and editing the lines of an initialisation file.
#include "platform/profile/ProfileText.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// '\r' is listed because a lone one stays inside a line's content; '\n' is not, since Parse has
// already cut the text at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The size check must come first: std::equal gets no end for b and would read past a shorter one.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Unquoted(std::string_view value) {
    // The size check keeps a value that is a single quote character from counting as both its
    // opening and closing quote. One pair is taken off at most, so ""a"" becomes "a", and quotes
    // that do not match stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

// '\r' is refused as well as '\n': at the end of a written value it would join the following "\n"
// and be read as part of the line ending.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != npos; }

}  // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

// Rebuilds lines_ from bytes_. The names in lines_ are views into bytes_ and the other fields are
// offsets into it, so each change of the bytes has to be followed by a new parse, which Replace
// sees to.
void ProfileText::Parse() {
    lines_.clear();
    std::string_view all(bytes_);
    for (std::size_t at = 0; at < all.size();) {
        std::size_t feed = all.find('\n', at);
        // For "a=1\r\n" at offset 0, feed is 4 and next is 5; the step below then moves end from 4
        // back to 3. A last line without '\n' gets end and next both equal to the size, which is
        // how Set recognises a missing line ending.
        Line line{at, feed == npos ? all.size() : feed, feed == npos ? all.size() : feed + 1, Kind::Other, {},
                  0};
        // The test line.end > at keeps an empty line from looking at the byte before its own
        // start.
        if (feed != npos && line.end > at && all[line.end - 1] == '\r')
            --line.end;  // "\r\n"; a lone '\r' ends nothing
        std::string_view content = all.substr(at, line.end - at);
        std::string_view trimmed = Trim(content);
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::size_t close = trimmed.find(']');
            line.kind = Kind::Section;
            // With "[ab] x" close is 3, so two characters are taken and the text after the bracket
            // is ignored.
            line.name = Trim(trimmed.substr(1, close == npos ? npos : close - 1));
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
            // The search runs over content, not trimmed, so that equals counts from the line's
            // start and at + equals + 1 is a true offset into bytes_.
            std::size_t equals = content.find('=');
            std::string_view name = equals == npos ? std::string_view() : Trim(content.substr(0, equals));
            // A line such as "=x" has no name and stays Kind::Other.
            if (!name.empty()) {
                line.kind = Kind::Key;
                line.name = name;
                // An empty value leaves valueAt equal to line.end, a range of length zero that
                // Find and Set can use without a special case.
                std::size_t value = at + equals + 1;
                while (value < line.end && (all[value] == ' ' || all[value] == '\t')) ++value;
                line.valueAt = value;
            }
        }
        lines_.push_back(line);
        at = line.next;
    }
}

std::size_t ProfileText::FindSection(std::string_view section) const {
    section = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
    }
    return npos;
}

// Also right for a section on the last line: i then starts at lines_.size() and is returned at
// once.
std::size_t ProfileText::SectionEnd(std::size_t first) const {
    std::size_t i = first + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::size_t ProfileText::FindKey(std::size_t first, std::string_view key) const {
    key = Trim(key);
    // Starting after a header is what hides keys that stand before the first one: Parse marks them
    // Kind::Key too, but no search begins there.
    for (std::size_t i = first + 1, end = SectionEnd(first); i < end; ++i) {
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return i;
    }
    return npos;
}

std::optional<std::string_view> ProfileText::Find(std::string_view section, std::string_view key) const {
    std::size_t first = FindSection(section);
    if (first == npos) return std::nullopt;
    std::size_t at = FindKey(first, key);
    if (at == npos) return std::nullopt;
    const Line& line = lines_[at];
    // Trimming comes before unquoting, so blanks outside the quotes go and blanks inside stay: a
    // value written as " x " in quotes keeps both its blanks. The result is a view into bytes_ and
    // does not outlive the next edit.
    return Unquoted(Trim(std::string_view(bytes_).substr(line.valueAt, line.end - line.valueAt)));
}

namespace {
// Keeps the first spelling met. Each name is compared with the ones already listed, so the cost
// grows with the square of their number.
void AddOnce(std::vector<std::string_view>& names, std::string_view name) {
    for (std::string_view known : names) {
        if (SameName(known, name)) return;
    }
    names.push_back(name);
}
}  // namespace

std::vector<std::string_view> ProfileText::SectionNames() const {
    std::vector<std::string_view> names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) AddOnce(names, line.name);
    }
    return names;
}

std::vector<std::string_view> ProfileText::KeyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    // Only the first section of this name is listed, the same one Find reads, so a key that stands
    // only in a later duplicate does not appear.
    std::size_t first = FindSection(section);
    if (first == npos) return names;
    for (std::size_t i = first + 1, end = SectionEnd(first); i < end; ++i) {
        if (lines_[i].kind == Kind::Key) AddOnce(names, lines_[i].name);
    }
    return names;
}

bool ProfileText::IsWritableSection(std::string_view section) {
    section = Trim(section);
    // A name like "a]b" would be read back as "a", because Parse ends the name at the first
    // bracket.
    return !section.empty() && !HasLineBreak(section) && section.find(']') == npos;
}

bool ProfileText::IsWritableKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && !HasLineBreak(key) && key.find('=') == npos && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

bool ProfileText::IsWritableValue(std::string_view value) { return !HasLineBreak(value); }

std::string_view ProfileText::LineEnding() const {
    for (const Line& line : lines_) {
        // next lies beyond end only when the line has an ending, so an unfinished last line is
        // passed over.
        if (line.next > line.end) return std::string_view(bytes_).substr(line.end, line.next - line.end);
    }
    return "\n";
}

// The one place where bytes_ changes after construction. The new parse invalidates earlier line
// indexes, references into lines_ and views into the bytes, so callers work out their offsets
// first and use nothing old afterwards.
void ProfileText::Replace(std::size_t at, std::size_t length, std::string_view with) {
    bytes_.replace(at, length, with);
    Parse();
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    // A copy, because LineEnding may return a view into the bytes about to change.
    const std::string eol(LineEnding());
    std::size_t first = FindSection(section);
    if (first == npos) {
        std::string added;
        // Puts one blank line before the new section. After "a=1" without an ending two line
        // endings are added, one to finish the line and one for the blank line; after a finished
        // blank line none is. Non-empty bytes always parse to at least one line, so back() is
        // valid.
        if (!bytes_.empty()) {
            const Line& last = lines_.back();
            if (last.next == last.end) added += eol;  // the last line gets its ending
            if (Trim(std::string_view(bytes_).substr(last.begin, last.end - last.begin)).size() != 0)
                added += eol;
        }
        added.append("[").append(section).append("]").append(eol);
        added.append(key).append("=").append(value).append(eol);
        Replace(bytes_.size(), 0, added);
        return;
    }
    std::size_t at = FindKey(first, key);
    if (at != npos) {
        const Line& line = lines_[at];
        // Replaces from the first byte of the value to the end of the content: the name, the
        // blanks around '=' and the line ending stay, while old quotes and trailing blanks go. "k
        // = 'old' \r\n" set to new gives "k = new\r\n".
        Replace(line.valueAt, line.end - line.valueAt, value);
        return;
    }
    // After the section's last key, or its header: blank lines and comments
    // that follow stay where they are, before the next section they precede.
    std::size_t after = first;
    for (std::size_t i = first + 1, end = SectionEnd(first); i < end; ++i) {
        if (lines_[i].kind == Kind::Key) after = i;
    }
    const Line& line = lines_[after];
    std::string added = std::string(key) + "=" + std::string(value);
    // After "[s]\na=1" the inserted text is "\nb=2"; after "[s]\na=1\n" it is "b=2\n".
    if (line.next == line.end)
        added.insert(0, eol);  // the file ended without a line ending, and still does
    else
        added += eol;
    Replace(line.next, 0, added);
}

void ProfileText::Remove(std::string_view section, std::string_view key) {
    std::size_t first = FindSection(section);
    if (first == npos) return;
    std::size_t at = FindKey(first, key);
    if (at == npos) return;
    // Runs to next, not end, so the line ending goes too and no blank line is left behind.
    Replace(lines_[at].begin, lines_[at].next - lines_[at].begin, "");
}

void ProfileText::RemoveSection(std::string_view section) {
    std::size_t first = FindSection(section);
    if (first == npos) return;
    std::size_t end = SectionEnd(first);
    // The cut reaches to the next header, so comments and blank lines just above that header are
    // removed as well.
    std::size_t stop = end < lines_.size() ? lines_[end].begin : bytes_.size();
    Replace(lines_[first].begin, stop - lines_[first].begin, "");
}

// Leading blanks are not skipped, so " 5" gives 0, while "12abc" gives 12.
int32_t ParseProfileInt(std::string_view value) {
    std::size_t at = 0;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
    // Unsigned, so that a long number wraps instead of overflowing: "4294967297" gives 1.
    uint32_t number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        number = number * 10 + uint32_t(value[at] - '0');
    // Negating in unsigned arithmetic has no overflow case: "-5" becomes 4294967291, which
    // converts to -5.
    return static_cast<int32_t>(negative ? 0u - number : number);
}
