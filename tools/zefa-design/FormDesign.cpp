// Writing a designer's changes back into the form file.
#include "tools/zefa-design/FormDesign.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/automation/TypeInfo.h"

namespace {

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

std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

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
    if (realpath(path.c_str(), resolved) != nullptr) target = resolved;

    mode_t mode = 0;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";

    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        if (error) *error = Reason("cannot create a temporary file in", folder);
        return false;
    }
    auto fail = [&](const char* what, const std::string& name) {
        if (error) *error = Reason(what, name);
        if (fd >= 0) close(fd);
        unlink(temporary.c_str());
        return false;
    };
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write", temporary);
        done += size_t(n);
    }
    if (fchmod(fd, mode) != 0) return fail("cannot set the permissions of", temporary);
    if (fsync(fd) != 0) return fail("cannot write", temporary);
    const int closing = fd;
    fd = -1;
    if (close(closing) != 0) return fail("cannot write", temporary);
    if (rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace", target);
    return true;
}

bool WriteForm(const FormFile& form, const std::string& path, std::string* error) {
    std::string text;
    if (!form.Write(&text, error)) return false;
    return ReplaceFile(path, text, error);
}
