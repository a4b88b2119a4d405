// Reading and writing form files.
#include "platform/forms/FormFile.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/AsciiCase.h"

#include "platform/automation/TypeInfo.h"

// Reads a form file into a tree of blocks, lets callers look up and change properties, and writes
// the tree back. A block is an ordered list of lines, each a property, a nested block or a line
// kept as read, so what the reader does not understand keeps its place and its bytes. Parse keeps
// a stack of open blocks and adds each line to the innermost one; Write walks the same tree
// recursively. The root block has no name and only holds the top level. Parse replaces the whole
// tree, so block pointers taken earlier end with it.
struct FormBlock::Line {
    enum Kind { Property, Other, Child } kind = Other;
    std::string name;  // Property
    StoredKind valueKind = StoredKind::Text;
    std::string text;
    int32_t integer = 0;
    bool boolean = false;
    std::string raw;                   // Other: the line as read
    std::unique_ptr<FormBlock> child;  // Child
};

namespace {

// Only a reservation: a block with more lines grows as usual.
constexpr size_t kTypicalLines = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Dots and digits may follow the first character, so "ZefaLib.Zefa" is one name while "2nd" and
// ".x" are none.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.'; }

// Parse and Write use the same test, so a name that Write lets through is one that Parse can read
// back.
bool IsName(std::string_view s) {
    if (s.empty() || !IsNameStart(s[0])) return false;
    for (char c : s)
        if (!IsNameChar(c)) return false;
    return true;
}

// Only spaces and tabs are removed. A carriage return is not a blank here, so Parse strips it
// before calling.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, const char* b) { return base::EqualsIgnoringAsciiCase(a, b); }

// Splits off the next run of non-blank characters.
std::string_view NextToken(std::string_view& s) {
    // What is left in s still starts with blanks, and the next call trims them. When nothing is
    // left the token is empty, which IsName refuses.
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    std::string_view token = s.substr(0, end);
    s.remove_prefix(end);
    return token;
}

// A property line as read: views into the line, copied once it is known to
// be one.
struct PropertyView {
    // The views point into the text given to Parse, so they must be copied (SetLine) before that
    // text goes away.
    std::string_view name;
    StoredKind kind = StoredKind::Text;
    std::string_view text;  // between the quotes, a quote inside still doubled
    bool doubledQuotes = false;
    int32_t integer = 0;
    bool boolean = false;
};

// "Name = value" with a value this format knows; false for anything else.
bool ParseProperty(std::string_view line, PropertyView* out) {
    size_t n = 0;
    while (n < line.size() && IsNameChar(line[n])) ++n;
    // out is filled in as the line is read, so after a false return its fields mean nothing.
    out->name = line.substr(0, n);
    // Every byte of it is a name byte already; only its first is left to check.
    if (n == 0 || !IsNameStart(line[0])) return false;
    std::string_view rest = Trim(line.substr(n));
    if (rest.empty() || rest[0] != '=') return false;
    std::string_view value = Trim(rest.substr(1));
    if (value.empty()) return false;

    if (value[0] == '"') {
        size_t i = 1;
        // Looks for the closing quote, stepping over doubled ones. For "a""b" the quote at 2 is
        // followed by another at 3, so the search goes on from 4 and stops at 5, the last
        // character; text is then a""b.
        for (;; ++i) {
            i = value.find('"', i);
            if (i == std::string_view::npos) return false;  // no closing quote
            if (i + 1 < value.size() && value[i + 1] == '"') {
                out->doubledQuotes = true;
                ++i;
                continue;
            }
            break;
        }
        // A line such as "a" b after the equals sign is no property, and Parse then keeps it
        // unchanged as another kind of line.
        if (i + 1 != value.size()) return false;  // something after the text
        out->kind = StoredKind::Text;
        out->text = value.substr(1, i - 1);
        return true;
    }
    if (EqualsNoCase(value, "True") || EqualsNoCase(value, "False")) {
        out->kind = StoredKind::Boolean;
        out->boolean = EqualsNoCase(value, "True");
        return true;
    }
    size_t i = 0;
    bool negative = value[0] == '-';
    if (negative) ++i;
    // A minus sign with no digits is not a number.
    if (i == value.size()) return false;
    int64_t number = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        number = number * 10 + (value[i] - '0');
        // Checked after each digit, so number cannot overflow its 64 bits however many digits
        // follow. One more than INT32_MAX is let through here because -2147483648 needs it.
        if (number > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) number = -number;
    // Refuses 2147483648 without a minus sign, which passed the check in the loop.
    if (number < INT32_MIN || number > INT32_MAX) return false;
    out->kind = StoredKind::Integer;
    out->integer = int32_t(number);
    return true;
}

// The property's line, its text with the doubled quotes made single.
void SetLine(FormBlock::Line& line, const PropertyView& v) {
    line.kind = FormBlock::Line::Property;
    line.name.assign(v.name);
    line.valueKind = v.kind;
    line.integer = v.integer;
    line.boolean = v.boolean;
    // The text of a number or a boolean stays empty.
    if (v.kind != StoredKind::Text) return;
    if (!v.doubledQuotes) {
        line.text.assign(v.text);
        return;
    }
    line.text.reserve(v.text.size());
    // Turns a""b into a"b. ParseProperty let quotes through only in pairs, so skipping the
    // character after a quote never loses anything else.
    for (size_t i = 0; i < v.text.size(); ++i) {
        line.text += v.text[i];
        if (v.text[i] == '"') ++i;  // the second of the pair
    }
}

void Indent(std::string* out, int depth) { out->append(size_t(depth) * 3, ' '); }

// Returns false in every case, so that a caller can store the message and fail in one statement.
bool NameError(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

FormBlock::FormBlock(std::string className, std::string name)
    : className_(std::move(className)), name_(std::move(name)) {}

// Nested blocks are taken down one at a time from a list rather than each by
// its parent's destructor, so no tree costs more stack than a flat one.
FormBlock::~FormBlock() {
    std::vector<std::unique_ptr<FormBlock>> pending;
    // Moving the child out leaves its line without one, so the destructor of the block that held
    // it has nothing left to descend into.
    auto takeChildren = [&pending](std::vector<Line>& lines) {
        for (Line& line : lines)
            if (line.child) pending.push_back(std::move(line.child));
    };
    takeChildren(lines_);
    while (!pending.empty()) {
        // The block dies at the end of each pass, after its children have moved to pending. Its
        // own destructor then finds none, and the calls do not nest with the depth of the tree.
        std::unique_ptr<FormBlock> block = std::move(pending.back());
        pending.pop_back();
        takeChildren(block->lines_);
    }
}

// The pointers are borrowed. Each child has its own allocation, so they stay valid when lines_
// grows or shifts, until this block is destroyed.
std::vector<FormBlock*> FormBlock::Children() const {
    std::vector<FormBlock*> children;
    for (const Line& line : lines_)
        if (line.kind == Line::Child) children.push_back(line.child.get());
    return children;
}

// Neither the names nor the depth are checked here; Write refuses a tree that Parse could not read
// back. The new block goes after all lines present, and the returned pointer survives later
// additions.
FormBlock* FormBlock::AddChild(std::string className, std::string name) {
    Line line;
    line.kind = Line::Child;
    line.child = std::make_unique<FormBlock>(std::move(className), std::move(name));
    lines_.push_back(std::move(line));
    return lines_.back().child.get();
}

FormBlock* FormBlock::FindFirst(const char* className) {
    // Depth-first with a list of where each open block's walk stands.
    std::vector<std::pair<FormBlock*, size_t>> walk{{this, 0}};
    while (!walk.empty()) {
        // Both names refer into walk, and the emplace_back below may move its elements, so neither
        // may be used after it.
        auto& [block, next] = walk.back();
        if (next == block->lines_.size()) {
            walk.pop_back();
            continue;
        }
        // The position moves on before the walk goes down, so it resumes after this child when the
        // child's own lines are done.
        Line& line = block->lines_[next++];
        if (line.kind != Line::Child) continue;
        // A child is tested before its contents, and its contents before its later siblings. This
        // block itself is not tested.
        if (NamesEqual(line.child->className_.c_str(), className)) return line.child.get();
        walk.emplace_back(line.child.get(), 0);
    }
    return nullptr;
}

// The first match wins. Parse does not merge repeated names, so a later line with the same name is
// not reached through here. The pointer holds only until a line is added or removed.
FormBlock::Line* FormBlock::FindLine(const char* name) {
    for (Line& line : lines_)
        if (line.kind == Line::Property && NamesEqual(line.name.c_str(), name)) return &line;
    return nullptr;
}

const FormBlock::Line* FormBlock::FindLine(const char* name) const {
    // The cast drops const only to share the loop, which changes nothing.
    return const_cast<FormBlock*>(this)->FindLine(name);
}

FormBlock::Line& FormBlock::PropertySlot(const char* name) {
    if (Line* line = FindLine(name)) {
        // The name takes the caller's spelling, which may differ in case. The old value stays
        // until the setter that called replaces it.
        line->name = name;
        return *line;
    }
    // After the last property; with none, before the first nested block.
    size_t at = lines_.size();
    bool anyProperty = false;
    // Searched from the end, so a property that stands after a nested block counts as the last
    // one. With a property, a child and another property, the new line goes in at 3.
    for (size_t i = lines_.size(); i-- > 0;) {
        if (lines_[i].kind == Line::Property) {
            at = i + 1;
            anyProperty = true;
            break;
        }
    }
    // With one kept line followed by a child, the new property goes in at 1, between them. A block
    // without children gets it at the end.
    if (!anyProperty) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].kind == Line::Child) {
                at = i;
                break;
            }
        }
    }
    Line line;
    line.kind = Line::Property;
    line.name = name;
    // Inserting shifts the later lines and may move them all, so references to lines taken before
    // this call are no longer valid.
    return *lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(line));
}

// Adds to state without clearing it first. Nested blocks and lines kept as read are left out.
void FormBlock::GetState(StoredState& state) const {
    for (const Line& line : lines_) {
        if (line.kind != Line::Property) continue;
        switch (line.valueKind) {
            case StoredKind::Text:
                state.SetText(line.name.c_str(), line.text.data(), uint32_t(line.text.size()));
                break;
            case StoredKind::Integer: state.SetInteger(line.name.c_str(), line.integer); break;
            case StoredKind::Boolean: state.SetBoolean(line.name.c_str(), line.boolean); break;
        }
    }
}

// Merges rather than replaces: properties that state does not mention keep their lines and values.
// The loop ends at the first index that At refuses.
void FormBlock::SetState(const StoredState& state) {
    StoredValue v;
    for (uint32_t i = 0; state.At(i, &v); ++i) {
        switch (v.kind) {
            case StoredKind::Text: SetText(v.name, v.text, v.textLength); break;
            case StoredKind::Integer: SetInteger(v.name, v.integer); break;
            case StoredKind::Boolean: SetBoolean(v.name, v.boolean); break;
        }
    }
}

bool FormBlock::FindProperty(const char* name, StoredValue* out) const {
    const Line* line = FindLine(name);
    if (!line) return false;
    // A null out makes this a plain test for the property.
    if (out) {
        out->name = line->name.c_str();
        out->kind = line->valueKind;
        // The pointers in out refer to this line's own strings and end when the line changes or
        // moves. Only the value that kind names counts, as SetText leaves an earlier integer or
        // boolean in place.
        out->text = line->text.c_str();
        out->textLength = uint32_t(line->text.size());
        out->integer = line->integer;
        out->boolean = line->boolean;
    }
    return true;
}

void FormBlock::SetText(const char* name, const char* text, uint32_t length) {
    if (!name) return;
    Line& line = PropertySlot(name);
    line.valueKind = StoredKind::Text;
    // A null text is stored as an empty one, whatever length says. The length is taken as given,
    // so the text need not end in a NUL.
    line.text.assign(text ? text : "", text ? length : 0);
}

void FormBlock::SetText(const char* name, const char* text) {
    SetText(name, text, text ? uint32_t(std::strlen(text)) : 0);
}

void FormBlock::SetInteger(const char* name, int32_t value) {
    if (!name) return;
    Line& line = PropertySlot(name);
    line.valueKind = StoredKind::Integer;
    // Without this, FindProperty would go on showing the old text beside the number.
    line.text.clear();
    line.integer = value;
}

void FormBlock::SetBoolean(const char* name, bool value) {
    if (!name) return;
    Line& line = PropertySlot(name);
    line.valueKind = StoredKind::Boolean;
    line.text.clear();
    line.boolean = value;
}

// Removes the first match only, and returns false when there is none. Later lines move up, but
// nested blocks stay where they are in memory.
bool FormBlock::RemoveProperty(const char* name) {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Property && NamesEqual(lines_[i].name.c_str(), name)) {
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

// The root exists from the start, so Form, Write and the searches work on a file that has read
// nothing yet.
FormFile::FormFile() : top_(std::make_unique<FormBlock>("", "")) {}

FormFile::~FormFile() = default;

bool FormFile::Parse(std::string_view text, std::string* error) {
    top_ = std::make_unique<FormBlock>("", "");
    // The root stays at the bottom of the stack, so open.back() is valid on every line.
    std::vector<std::pair<FormBlock*, size_t>> open{{top_.get(), 0}};  // block, line of its Begin
    size_t number = 0;
    // A failed parse leaves an empty tree, neither the earlier one nor the part read so far.
    auto fail = [&](size_t line, const char* what) {
        if (error) *error = "line " + std::to_string(line) + ": " + what;
        top_ = std::make_unique<FormBlock>("", "");
        return false;
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);  // kept whole where it is not interpreted
        // The last line may lack its newline. A newline at the very end starts no further line,
        // because the loop stops on empty text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view content = raw;
        // Accepts lines ending in CR LF. raw still has the carriage return, so a line kept as read
        // is written back with it.
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        ++number;
        FormBlock* block = open.back().first;
        std::string_view line = Trim(content);

        // Most lines are properties: the Begin and End checks run only for
        // a line whose first letter could start them.
        const char lead = line.empty() ? '\0' : char(line[0] | 0x20);
        // The whole line must be End. "End = 1" goes on to ParseProperty and becomes a property
        // named End.
        if (lead == 'e' && EqualsNoCase(line, "End")) {
            // Only the root is open, and no End may close it.
            if (open.size() == 1) return fail(number, "End without Begin");
            open.pop_back();
            continue;
        }
        std::string_view rest = line;
        std::string_view first = lead == 'b' ? NextToken(rest) : std::string_view();
        if (lead == 'b' && EqualsNoCase(first, "Begin")) {
            std::string_view className = NextToken(rest);
            std::string_view name = NextToken(rest);
            // A Begin line that does not fit falls through to ParseProperty, so "Begin = 5" is
            // read as a property named Begin.
            if (IsName(className) && IsName(name) && Trim(rest).empty()) {
                // The root counts in open.size(), so with kMaxDepth blocks open the size is
                // kMaxDepth + 1 and one more Begin is refused.
                if (open.size() > kMaxDepth) return fail(number, "blocks nested deeper than 256 levels");
                open.emplace_back(block->AddChild(std::string(className), std::string(name)), number);
                continue;
            }
        }
        PropertyView property;
        const bool isProperty = ParseProperty(line, &property);
        // first is empty unless the line starts with a b, so other lines that are no property are
        // not refused here.
        if (!isProperty && EqualsNoCase(first, "Begin"))
            return fail(number, "Begin needs a class and a name");
        // A block holds a control's properties: room for them at once.
        if (block->lines_.empty()) block->lines_.reserve(kTypicalLines);
        FormBlock::Line& added = block->lines_.emplace_back();
        if (isProperty) {
            SetLine(added, property);
        } else {
            added.kind = FormBlock::Line::Other;
            // Blank lines and remarks end up here too, with their own indentation.
            added.raw.assign(raw);
        }
    }
    // Names the line of the innermost Begin still open.
    if (open.size() > 1) return fail(open.back().second, "Begin without End");
    return true;
}

bool FormFile::ReadFile(const char* path, std::string* error) {
    // Binary mode passes every byte on unchanged, so Parse sees the carriage returns itself.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) {
        if (error) *error = std::string("cannot open ") + (path ? path : "(null)");
        // The tree is emptied just as after a failed Parse, so no earlier form remains.
        top_ = std::make_unique<FormBlock>("", "");
        return false;
    }
    std::ostringstream text;
    // An empty file puts nothing into text, and Parse then succeeds with no blocks, for which Form
    // returns null.
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// The lines of a block are FormBlock's own; the writer, local to this friend,
// reaches them.
bool FormFile::Write(std::string* out, std::string* error) const {
    struct Writer {
        static bool Block(const FormBlock& block, int depth, std::string* text, std::string* error) {
            // The root has depth 0 and a top-level block depth 1, so this allows the same depth as
            // Parse. It also bounds the recursion for trees built with AddChild.
            if (size_t(depth) > kMaxDepth) return NameError(error, "blocks nested deeper than 256 levels");
            for (const FormBlock::Line& line : block.lines_) {
                switch (line.kind) {
                    // Written without Indent, because raw still carries the blanks it was read
                    // with.
                    case FormBlock::Line::Other:
                        *text += line.raw;
                        *text += '\n';
                        break;
                    case FormBlock::Line::Property:
                        // The setters take any name, so one that could not be read back is caught
                        // here.
                        if (!IsName(line.name)) return NameError(error, "not a property name: " + line.name);
                        Indent(text, depth);
                        *text += line.name;
                        *text += " = ";
                        switch (line.valueKind) {
                            case StoredKind::Text:
                                // Parse works line by line and knows no escape for a break, so
                                // such a text would not come back as one property.
                                if (line.text.find_first_of("\r\n") != std::string::npos)
                                    return NameError(
                                        error, "a text with a line break cannot be written: " + line.name);
                                *text += '"';
                                // Doubles each quote, which SetLine undoes on reading: a"b is
                                // written as "a""b".
                                for (char c : line.text) {
                                    if (c == '"') *text += '"';
                                    *text += c;
                                }
                                *text += '"';
                                break;
                            case StoredKind::Integer: *text += std::to_string(line.integer); break;
                            // Parse accepts any case but does not keep it, so a value read as
                            // "true" comes back as "True".
                            case StoredKind::Boolean: *text += line.boolean ? "True" : "False"; break;
                        }
                        *text += '\n';
                        break;
                    case FormBlock::Line::Child: {
                        const FormBlock& child = *line.child;
                        if (!IsName(child.className_) || !IsName(child.name_))
                            return NameError(
                                error, "not a block class and name: " + child.className_ + " " + child.name_);
                        Indent(text, depth);
                        *text += "Begin " + child.className_ + " " + child.name_ + "\n";
                        if (!Block(child, depth + 1, text, error)) return false;
                        Indent(text, depth);
                        *text += "End\n";
                        break;
                    }
                }
            }
            return true;
        }
    };
    // Built apart from out, which stays untouched when some line cannot be written.
    std::string text;
    if (!Writer::Block(*top_, 0, &text, error)) return false;
    if (out) *out = std::move(text);
    return true;
}

bool FormFile::WriteFile(const char* path, std::string* error) const {
    std::string text;
    // The text is complete before the file is opened, so a tree that cannot be written does not
    // truncate an existing file.
    if (!Write(&text, error)) return false;
    std::ofstream file(path ? path : "", std::ios::binary | std::ios::trunc);
    if (!file) return NameError(error, std::string("cannot create ") + (path ? path : "(null)"));
    file.write(text.data(), std::streamsize(text.size()));
    // Closing writes out what is still buffered, and a failure to do so shows in the stream's
    // state, so the check must come after it.
    file.close();
    if (!file) return NameError(error, std::string("cannot write ") + (path ? path : "(null)"));
    return true;
}

// Takes the first top-level block whatever its class, and null when there is none.
FormBlock* FormFile::Form() {
    std::vector<FormBlock*> blocks = top_->Children();
    return blocks.empty() ? nullptr : blocks.front();
}

// Appends, so in a file that already has a top-level block Form goes on returning the earlier one.
FormBlock* FormFile::AddForm(std::string name) { return top_->AddChild("Form", std::move(name)); }

// Starts at the root, so a top-level block of that class is found as well as a nested one.
FormBlock* FormFile::FindFirstControl(const char* className) { return top_->FindFirst(className); }
