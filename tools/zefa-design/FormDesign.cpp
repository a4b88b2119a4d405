// Writing a designer's changes back into the form file.
#include "tools/zefa-design/FormDesign.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/AtomicFile.h"
#include "platform/automation/TypeInfo.h"

namespace {

// Carries changed property values into a form and puts the form's text back on disk.
// SetChangedValues compares two stored states through SameValue and updates a block, which
// FindBlockByName can locate; WriteForm then formats the whole form and passes the text to
// ReplaceFile.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case StoredKind::Text:
            return a.textLength == b.textLength && std::memcmp(a.text, b.text, a.textLength) == 0;
        case StoredKind::Integer: return a.integer == b.integer;
        case StoredKind::Boolean: return a.boolean == b.boolean;
    }
    return false;
}

}  // namespace

// Searches depth first in file order and returns the first match, or null. The top block itself is
// not compared.
FormBlock* FindBlockByName(FormBlock& top, const char* name) {
    for (FormBlock* child : top.Children()) {
        if (NamesEqual(child->Name().c_str(), name)) return child;
        if (FormBlock* found = FindBlockByName(*child, name)) return found;
    }
    return nullptr;
}

int SetChangedValues(FormBlock& block, const StoredState& before, const StoredState& after) {
    int changed = 0;
    for (uint32_t i = 0; i < after.Count(); ++i) {
        StoredValue value{};
        StoredValue old{};
        if (!after.At(i, &value)) continue;
        // A value missing from the earlier state counts as changed. One missing from the later
        // state is never visited, so the block keeps it.
        if (before.Find(value.name, &old) && SameValue(old, value)) continue;
        switch (value.kind) {
            case StoredKind::Text: block.SetText(value.name, value.text, value.textLength); break;
            case StoredKind::Integer: block.SetInteger(value.name, value.integer); break;
            case StoredKind::Boolean: block.SetBoolean(value.name, value.boolean); break;
        }
        ++changed;
    }
    return changed;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error) {
    std::string target = path;
    char resolved[PATH_MAX];
    // Follows symbolic links, so that the file they lead to is replaced and not the link. For a
    // path that does not exist yet, realpath fails and the path is used as given.
    if (realpath(path.c_str(), resolved) != nullptr) target = resolved;

    mode_t mode = 0;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A new file gets
        // 0644 under a mask of 022.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return base::ReplaceFile(target, text, mode, nullptr, error);
}

bool WriteForm(const FormFile& form, const std::string& path, std::string* error) {
    std::string text;
    // Formatting comes first, so a form that cannot be written leaves the file untouched.
    if (!form.Write(&text, error)) return false;
    return ReplaceFile(path, text, error);
}
