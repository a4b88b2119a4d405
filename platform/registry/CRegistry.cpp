// The registry's key tree and its text file.
#include "platform/registry/CRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/AsciiCase.h"
#include "base/HexDigits.h"
#include "base/RetryingIo.h"

namespace {

// Orders names without regard to ASCII case; names equal but for case are
// the same entry.
struct NameLess {
    // Both maps of a key use this order, so it decides lookup, duplicates and the order in which
    // Format writes.
    bool operator()(const std::string& a, const std::string& b) const {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            char x = base::FoldAscii(a[i]), y = base::FoldAscii(b[i]);
            // Compared as unsigned char so that bytes from 0x80 up sort after ASCII whether or not
            // char is signed; the order in the file must not depend on the platform.
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        // When one name begins the other, the shorter comes first. The empty name therefore sorts
        // before the others, which puts a key's default value at the top of its section.
        return a.size() < b.size();
    }
};

// Splits a path at backslashes; false when it is empty, a name is empty or it
// is deeper than keys may nest.
bool SplitPath(std::string_view path, std::vector<std::string_view>* parts) {
    // The parts are views into path, so they last only as long as its characters do.
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t end = path.find('\\', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A trailing backslash is caught here too: for "A\" start becomes 2, the path's size, and
        // the part is empty. When the depth is exceeded, parts is left holding exactly kMaxDepth
        // names, which Parse uses to choose its message.
        if (part.empty() || parts->size() == CRegistry::kMaxDepth) return false;
        parts->push_back(part);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

void AppendQuoted(std::string* out, std::string_view text) {
    out->push_back('"');
    // The loop variable must be unsigned: as a signed char, bytes from 0x80 up would be negative,
    // and c >> 4 would be no valid index.
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F) {
            out->append("\\x");
            // High digit first: a line feed, 0x0A, is written as \x0A. Line feeds in names and
            // texts thus never appear raw, and a value stays on one line of the file.
            out->push_back(base::kUpperHexDigits[c >> 4]);
            out->push_back(base::kUpperHexDigits[c & 15]);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
    out->push_back('"');
}

// Reads a quoted text at *pos; on success *pos is just past the closing quote.
bool ReadQuoted(std::string_view line, size_t* pos, std::string* out) {
    // Works on a copy of the position, so *pos is unchanged on failure; out may already hold part
    // of the text by then.
    size_t i = *pos;
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        // Other bytes are taken as they stand, including those AppendQuoted would have escaped.
        if (c != '\\') {
            out->push_back(c);
            ++i;
            continue;
        }
        // A backslash as the last byte has nothing to escape, and reading line[i + 1] would go
        // past the end.
        if (i + 1 >= line.size()) return false;
        char e = line[i + 1];
        if (e == '\\' || e == '"') {
            out->push_back(e);
            i += 2;
        } else if (e == 'x' && i + 3 < line.size() && base::HexDigitValue(line[i + 2]) >= 0 &&
                   base::HexDigitValue(line[i + 3]) >= 0) {
            // "\x41" gives 4 * 16 + 1 = 65, the letter A. The size test above makes sure that both
            // digits lie within the line.
            out->push_back(
                static_cast<char>(base::HexDigitValue(line[i + 2]) * 16 + base::HexDigitValue(line[i + 3])));
            i += 4;
        } else {
            // Unknown escapes are refused rather than copied, so a text is not silently changed.
            return false;
        }
    }
    return false;
}

// Format writes this line and Parse compares the whole first line with it, so changing it makes
// existing files unreadable. Parse's error message repeats the text and has to change with it.
constexpr std::string_view kMagic = "ZEFA REGISTRY 1";

}  // namespace

// One node of the tree. It owns its subkeys through unique_ptr, so a Key* stays valid while other
// keys are added or removed around it, until the key itself is deleted or the tree replaced. name
// holds the same spelling as the entry in the parent's map.
struct CRegistry::Key {
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key();

    std::string name;
    std::map<std::string, Value, NameLess> values;
    std::map<std::string, std::unique_ptr<Key>, NameLess> subkeys;
};

// Subkeys are taken down one at a time from a list rather than each by its
// parent's destructor, so no tree costs more stack than a flat one.
CRegistry::Key::~Key() {
    std::vector<std::unique_ptr<Key>> pending;
    for (auto& [name, child] : subkeys) pending.push_back(std::move(child));
    subkeys.clear();
    while (!pending.empty()) {
        std::unique_ptr<Key> key = std::move(pending.back());
        pending.pop_back();
        // The children are moved out before key goes out of scope at the end of this pass, so its
        // own destructor finds no subkeys and does not recurse.
        for (auto& [name, child] : key->subkeys) pending.push_back(std::move(child));
        key->subkeys.clear();
    }
}

// The root has no name and no path leads to it, since SplitPath refuses an empty one. It therefore
// never holds values, which Empty and Format rely on.
CRegistry::CRegistry() : root(std::make_unique<Key>()) {}
// Defined here and not in the header because destroying the unique_ptr needs the complete Key
// type.
CRegistry::~CRegistry() = default;

// Returns null both for a malformed path and for a key that does not exist; callers cannot tell
// the two apart.
CRegistry::Key* CRegistry::Find(std::string_view path) const {
    std::vector<std::string_view> parts;
    if (!SplitPath(path, &parts)) return nullptr;
    Key* key = root.get();
    for (std::string_view part : parts) {
        auto it = key->subkeys.find(std::string(part));
        if (it == key->subkeys.end()) return nullptr;
        key = it->second.get();
    }
    return key;
}

CRegistry::Key* CRegistry::Make(std::string_view path) {
    std::vector<std::string_view> parts;
    // The whole path is checked before the first key is made, so a malformed path leaves the tree
    // untouched.
    if (!SplitPath(path, &parts)) return nullptr;
    Key* key = root.get();
    for (std::string_view part : parts) {
        std::string name(part);
        auto it = key->subkeys.find(name);
        if (it == key->subkeys.end()) {
            auto child = std::make_unique<Key>();
            child->name = name;
            // Only missing keys are created; one that exists keeps its spelling even when the path
            // is written in another case.
            it = key->subkeys.emplace(name, std::move(child)).first;
        }
        key = it->second.get();
    }
    return key;
}

// Also true when the key was there already.
bool CRegistry::CreateKey(std::string_view path) { return Make(path) != nullptr; }

bool CRegistry::KeyExists(std::string_view path) const { return Find(path) != nullptr; }

bool CRegistry::DeleteTree(std::string_view path) {
    std::vector<std::string_view> parts;
    if (!SplitPath(path, &parts)) return false;
    // chain[i] is the key that holds parts[i], with the root at chain[0]. The chain is gathered
    // completely before anything is erased, so a missing key changes nothing.
    std::vector<Key*> chain{root.get()};
    for (std::string_view part : parts) {
        auto it = chain.back()->subkeys.find(std::string(part));
        if (it == chain.back()->subkeys.end()) return false;
        chain.push_back(it->second.get());
    }
    // Remove the key, then walk up removing keys it leaves empty.
    for (size_t i = parts.size(); i > 0; --i) {
        Key* parent = chain[i - 1];
        // Erasing destroys the child that chain[i] points to; the next pass uses only chain[i - 1]
        // and those above it.
        parent->subkeys.erase(std::string(parts[i - 1]));
        // Stops at the root or at the first parent still in use. Deleting A\B\C, where B holds
        // only C and A has a value, removes C, then B, and stops at A.
        if (i - 1 == 0 || !parent->values.empty() || !parent->subkeys.empty()) break;
    }
    return true;
}

std::vector<std::string> CRegistry::SubKeys(std::string_view path) const {
    std::vector<std::string> names;
    if (Key* key = Find(path))
        for (const auto& [name, child] : key->subkeys) names.push_back(child->name);
    return names;
}

bool CRegistry::SetText(std::string_view path, const char* name, const char* text) {
    // Tested before Make, so a null text does not leave an empty key behind.
    if (!text) return false;
    Key* key = Make(path);
    if (!key) return false;
    // Operator [] finds the existing value or adds one; a value already there keeps the spelling
    // of its name.
    Value& v = key->values[name ? name : ""];
    v.type = Value::Type::Text;
    v.text = text;
    // The field of the other type is reset, so nothing of an earlier number remains when a value
    // changes type; SetNumber clears the text likewise.
    v.number = 0;
    return true;
}

bool CRegistry::SetNumber(std::string_view path, const char* name, uint32_t number) {
    Key* key = Make(path);
    if (!key) return false;
    Value& v = key->values[name ? name : ""];
    v.type = Value::Type::Number;
    v.text.clear();
    v.number = number;
    return true;
}

const CRegistry::Value* CRegistry::GetValue(std::string_view path, const char* name) const {
    Key* key = Find(path);
    if (!key) return nullptr;
    auto it = key->values.find(name ? name : "");
    // Points into the map's own node, so adding other values does not move it. It ends when its
    // key is deleted or the registry is loaded or parsed anew.
    return it == key->values.end() ? nullptr : &it->second;
}

std::optional<std::string> CRegistry::GetText(std::string_view path, const char* name) const {
    const Value* v = GetValue(path, name);
    if (!v || v->type != Value::Type::Text) return std::nullopt;
    return v->text;
}

// Looking at subkeys is enough, because the root has no values.
bool CRegistry::Empty() const { return root->subkeys.empty(); }

std::string CRegistry::Format() const {
    std::string out(kMagic);
    out.push_back('\n');
    // Depth-first in canonical order: a key's section, then its subkeys'.
    struct Walker {
        std::string* out;
        // Recursion is bounded by kMaxDepth, since Make creates no key below that level.
        void Walk(const Key& key, const std::string& path) {
            out->append("\n[").append(path).append("]\n");
            for (const auto& [name, v] : key.values) {
                // '@' stands for the empty name; Parse refuses a quoted empty name, so the default
                // value has one spelling only.
                if (name.empty())
                    out->push_back('@');
                else
                    AppendQuoted(out, name);
                out->push_back('=');
                if (v.type == Value::Type::Text) {
                    AppendQuoted(out, v.text);
                } else {
                    char buf[24];
                    // The eight digits are padded with zeros, as Parse demands: 255 is written as
                    // dword:000000FF. That takes 14 characters and the terminator, well within
                    // buf.
                    std::snprintf(buf, sizeof buf, "dword:%08X", v.number);
                    out->append(buf);
                }
                out->push_back('\n');
            }
            // Each header carries the full path, so Parse can rebuild a key from its own line
            // through Make, without tracking the nesting.
            for (const auto& [name, child] : key.subkeys) Walk(*child, path + "\\" + child->name);
        }
    } walker{&out};
    for (const auto& [name, child] : root->subkeys) walker.Walk(*child, child->name);
    return out;
}

bool CRegistry::Parse(std::string_view text, std::string* error) {
    root = std::make_unique<Key>();
    size_t number = 0;
    // Throws away what has been built so far, so that a malformed file leaves no partial tree.
    // current then points to a destroyed key, so a failure has to be returned at once.
    auto fail = [this, &number, error](const char* why) {
        root = std::make_unique<Key>();
        if (error) *error = number == 0 ? std::string(why) : "line " + std::to_string(number) + ": " + why;
        return false;
    };
    size_t pos = 0;
    bool first = true;
    Key* current = nullptr;
    while (pos < text.size()) {
        ++number;
        size_t end = text.find('\n', pos);
        // The last line needs its line feed too, so a file cut off in the middle of a line is
        // refused.
        if (end == std::string_view::npos) return fail("the last line has no line feed");
        std::string_view line = text.substr(pos, end - pos);
        // Moved on before the line is looked at, so each continue below goes to the next line.
        pos = end + 1;
        if (first) {
            if (line != kMagic) return fail("not a registry file (no \"ZEFA REGISTRY 1\" line)");
            first = false;
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            // This also refuses a lone "[", so the line has at least two characters and size() - 2
            // cannot wrap.
            if (line.back() != ']') return fail("a key line without \"]\"");
            std::string_view path = line.substr(1, line.size() - 2);
            // A path that appears again, also in another case, leads back to the same key, and its
            // values are added to those read before.
            current = Make(path);
            if (!current) {
                std::vector<std::string_view> parts;
                // Make gives only null, so the path is split again to learn which message fits.
                SplitPath(path, &parts);
                if (parts.size() == kMaxDepth) return fail("a key nested deeper than 64 levels");
                return fail("a key path with an empty name");
            }
            continue;
        }
        if (!current) return fail("a value before the first key");
        std::string name;
        size_t i = 0;
        if (line.front() == '@') {
            i = 1;
        } else if (!ReadQuoted(line, &i, &name) || name.empty()) {
            return fail("a malformed value name");
        }
        // ReadQuoted has left i just past the name's closing quote, or i is 1 after '@'.
        if (i >= line.size() || line[i] != '=') return fail("a value without \"=\"");
        ++i;
        Value v;
        if (line.substr(i, 6) == "dword:") {
            std::string_view digits = line.substr(i + 6);
            // Exactly eight digits of four bits each fill 32 bits, so n cannot overflow in the
            // loop below.
            if (digits.size() != 8) return fail("a dword without 8 hexadecimal digits");
            uint32_t n = 0;
            for (char c : digits) {
                int d = base::HexDigitValue(c);
                if (d < 0) return fail("a dword without 8 hexadecimal digits");
                n = n * 16 + static_cast<uint32_t>(d);
            }
            v.type = Value::Type::Number;
            v.number = n;
        } else {
            // The text must end with the line: anything after the closing quote, even a blank or a
            // '\r', is an error.
            if (!ReadQuoted(line, &i, &v.text) || i != line.size()) return fail("a malformed text value");
        }
        // The map ignores ASCII case, so "Name" and "NAME" in one key count as the same value.
        // Without this test emplace would silently keep the first.
        if (current->values.count(name)) return fail("a value named twice in one key");
        current->values.emplace(std::move(name), std::move(v));
    }
    // Reached with first still set only when the text has no bytes at all; number 0 makes fail
    // leave out the line number.
    if (first) {
        number = 0;
        return fail("not a registry file (empty)");
    }
    return true;
}

bool CRegistry::Load(const char* path, std::string* error) {
    root = std::make_unique<Key>();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!path) return fail("no registry file named");
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the file
    // type test below then refuses.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // errno is saved first, because building the message may change it; the read failure below
        // saves it before close for the same reason.
        int reason = errno;
        return reason == ENOENT || fail(std::string("cannot open ") + path + ": " + std::strerror(reason));
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the file tested is the one that gets read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(std::string(path) + " is not a regular file");
    }
    std::string text;
    if (!base::ReadToEnd(fd, &text)) {
        int reason = errno;
        close(fd);
        return fail(std::string("cannot read ") + path + ": " + std::strerror(reason));
    }
    close(fd);
    std::string why;
    return Parse(text, &why) || fail(std::string(path) + ": " + why);
}

bool CRegistry::Save(const char* path, std::string* error) const {
    if (!path || !*path) {
        if (error) *error = "no registry file named";
        return false;
    }
    std::string text = Format();
    // Beside the target, because rename replaces a file in one step only within a single file
    // system.
    std::string temp = std::string(path) + ".new";
    // The reason of the last failed call, after the new file is removed.
    auto fail = [&](const std::string& what) {
        // Read before unlink, which may set errno itself.
        int reason = errno;
        unlink(temp.c_str());
        if (error) *error = what + ": " + std::strerror(reason);
        return false;
    };
    // O_TRUNC empties a ".new" file left by an earlier run that was cut short.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The mode given to open is reduced by the umask and ignored for a file that already exists,
    // so it is set again here.
    fchmod(fd, 0644);
    // Flushed before the rename, so that after a crash the name does not lead to a file whose
    // contents never reached the disk.
    bool written = base::WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    if (!written) {
        // fail comes before close, so that it reports the errno of the failed write or fsync and
        // not one set by close.
        bool failed = fail("cannot write " + temp);
        close(fd);
        return failed;
    }
    // close can still report a delayed write error; the old file has not been touched up to this
    // point.
    if (close(fd) != 0) return fail("cannot write " + temp);
    if (rename(temp.c_str(), path) != 0) return fail("cannot replace " + std::string(path));
    return true;
}
