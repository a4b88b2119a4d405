// CompiledForm: a form file turned into constant data when the program is
// built (zefa-form-compile), so that a host loads its form without parsing
// text: the form's name and caption, and each control's class, name and
// stored values in the file's order.  CompiledState shows one control's
// values as a stored state without copying them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/framework/StoredState.h"

struct CompiledValue {
    uint32_t hash;  // HashName(name), computed when the program is compiled (1,600 instructions, bench/kovo)
    const char* name;
    StoredKind kind;
    const char* text;  // Text: its bytes and a NUL; otherwise ""
    uint32_t textLength;
    int32_t integer;
    bool boolean;
};

struct CompiledControl {
    const char* className;
    const char* name;
    std::span<const CompiledValue> values;
};

struct CompiledForm {
    const char* name;
    const char* caption;
    std::span<const CompiledControl> controls;  // nested ones too, in file order
};

// A read-only stored state over compiled values.  A control's exchange asks
// for its values in the order they were saved, so a lookup tries the value
// after the last one found before it searches.
class CompiledState final : public StoredState {
public:
    explicit CompiledState(std::span<const CompiledValue> values) : values_(values) {}

    uint32_t Count() const override { return static_cast<uint32_t>(values_.size()); }
    bool At(uint32_t index, StoredValue* out) const override;
    bool Find(const char* name, StoredValue* out) const override;
    // Read-only: changes are ignored.
    void SetText(const char*, const char*, uint32_t) override {}
    void SetInteger(const char*, int32_t) override {}
    void SetBoolean(const char*, bool) override {}
    bool Remove(const char*) override { return false; }
    void Clear() override {}

private:
    bool Found(std::size_t index, StoredValue* out) const;

    std::span<const CompiledValue> values_;
    mutable std::size_t next_ = 0;
};
