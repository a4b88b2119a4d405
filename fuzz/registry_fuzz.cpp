// The registry fuzzer: arbitrary bytes are read as a registry file.  A file
// that reads writes back in its one canonical form, which reads again to the
// same form; a refused file says why and leaves the registry empty.  The
// keys it read are walked, looked up and removed as a registration would.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/CRegistry.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "registry_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CRegistry reg;
    std::string why;
    if (!reg.Parse(text, &why)) {
        if (why.empty() || !reg.Empty()) Fail("refused without a reason, or not left empty");
        return 0;
    }
    const std::string canonical = reg.Format();
    CRegistry again;
    if (!again.Parse(canonical, &why)) Fail(("the canonical form does not read: " + why).c_str());
    if (again.Format() != canonical) Fail("the canonical form is not canonical");

    // Every key of the file exists, its subkeys are the keys one level
    // below it, and removing the keys last first leaves the registry empty.
    std::vector<std::string> paths;
    for (std::size_t at = 0; at < canonical.size();) {
        std::size_t end = canonical.find('\n', at);
        if (canonical[at] == '[') paths.push_back(canonical.substr(at + 1, end - at - 2));
        at = end + 1;
    }
    for (const std::string& path : paths) {
        if (!again.KeyExists(path)) Fail("a key of the file does not exist");
        for (const std::string& name : again.SubKeys(path)) {
            if (!again.KeyExists(path + "\\" + name)) Fail("a subkey does not exist");
        }
    }
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        if (again.KeyExists(*it) && (!again.DeleteTree(*it) || again.KeyExists(*it)))
            Fail("a key is not removed");
    }
    if (!again.Empty()) Fail("keys are left after removing every key");
    return 0;
}
