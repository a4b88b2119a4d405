// CompiledState: stored values read from constant data.
#include "platform/forms/CompiledForm.h"

#include "platform/automation/TypeInfo.h"

namespace {
void ViewValue(const CompiledValue& v, StoredValue* out) {
    out->name = v.name;
    out->kind = v.kind;
    out->text = v.text;
    out->textLength = v.textLength;
    out->integer = v.integer;
    out->boolean = v.boolean;
}
}  // namespace

bool CompiledState::At(uint32_t index, StoredValue* out) const {
    if (index >= values_.size() || !out) return false;
    ViewValue(values_[index], out);
    return true;
}

bool CompiledState::Find(const char* name, StoredValue* out) const {
    if (!name) return false;
    const std::size_t n = values_.size();
    if (n == 0) return false;
    std::size_t i = next_ < n ? next_ : 0;
    // The value after the last one found is tried by its name alone, before
    // the name is hashed: Kovo's 19 lookups from 6,200 to 3,400 instructions (bench/README.md).
    if (NamesEqual(values_[i].name, name)) return Found(i, out);
    const uint32_t hash = HashName(name);
    for (std::size_t k = 1; k < n; ++k) {
        if (++i == n) i = 0;
        if (values_[i].hash == hash && NamesEqual(values_[i].name, name)) return Found(i, out);
    }
    return false;
}

bool CompiledState::Found(std::size_t index, StoredValue* out) const {
    next_ = index + 1;
    if (out) ViewValue(values_[index], out);
    return true;
}
