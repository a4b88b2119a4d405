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
    const uint32_t hash = HashName(name);
    const std::size_t n = values_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (next_ + k) % n;
        if (values_[i].hash != hash || !NamesEqual(values_[i].name, name)) continue;
        next_ = i + 1;
        if (out) ViewValue(values_[i], out);
        return true;
    }
    return false;
}
