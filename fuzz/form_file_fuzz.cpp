// The form file fuzzer: arbitrary bytes are read as a form file.  A file
// that reads must write (or refuse to write with a reason), and what it
// writes must read back to the same blocks and values and write again to
// the very same bytes.  Lines the reader does not interpret are kept byte
// for byte, so the second writing changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/forms/FormFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "form_file_fuzz: %s\n", what);
    std::abort();
}

// Every block's class and name and every value it holds, in file order.
void Dump(const FormBlock& block, std::string* out) {
    *out += "[" + block.ClassName() + " " + block.Name() + "]";
    StoredState state;
    block.GetState(state);
    StoredValue v;
    for (uint32_t i = 0; state.At(i, &v); ++i) {
        *out += std::string(" ") + v.name + "=";
        switch (v.kind) {
            case StoredKind::Text: *out += "t" + std::string(v.text, v.textLength); break;
            case StoredKind::Integer: *out += "i" + std::to_string(v.integer); break;
            case StoredKind::Boolean: *out += v.boolean ? "T" : "F"; break;
        }
    }
    for (const FormBlock* child : block.Children()) Dump(*child, out);
    *out += "[end]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FormFile file;
    std::string error;
    if (!file.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.empty()) Fail("refused without a reason");
        return 0;
    }
    std::string written;
    if (!file.Write(&written, &error)) {
        if (error.empty()) Fail("not written, without a reason");
        return 0;
    }
    FormFile again;
    if (!again.Parse(written, &error)) Fail(("what it wrote does not read: " + error).c_str());
    std::string before, after;
    Dump(file.Top(), &before);
    Dump(again.Top(), &after);
    if (before != after) Fail("blocks or values changed on the way through the file");
    std::string rewritten;
    if (!again.Write(&rewritten, &error) || rewritten != written) Fail("a second writing changed the file");

    // Values set through the blocks' interface are written and read back too.
    if (FormBlock* form = file.Form()) {
        form->SetText("FuzzText", written.substr(0, 40).c_str());
        form->SetInteger("FuzzNumber", static_cast<int32_t>(size) - 7);
        if (file.Write(&written, &error)) {
            FormFile third;
            if (!third.Parse(written, &error)) Fail("a file with values set does not read");
            StoredValue v;
            if (!third.Form()->FindProperty("FuzzNumber", &v) ||
                v.integer != static_cast<int32_t>(size) - 7) {
                Fail("a value set is not read back");
            }
        }
    }
    return 0;
}
