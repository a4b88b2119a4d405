// Test helpers: a pair list's fields as comparable values, an absent value
// told apart from an empty one.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/APairList.h"

struct Field {
    std::string name;
    std::optional<std::string> value;  // nullopt: the field has no value
    bool operator==(const Field&) const = default;
};
using Fields = std::vector<Field>;

inline Field F(std::string name) { return Field{std::move(name), std::nullopt}; }
inline Field F(std::string name, std::string value) { return Field{std::move(name), std::move(value)}; }

inline Fields FieldsOf(const APairList& list) {
    Fields all;
    for (APairItem* item = list.FirstPair(); item != nullptr; item = item->NextPair()) {
        Field field{item->name() != nullptr ? item->name() : "<no name>", std::nullopt};
        if (item->value() != nullptr) field.value = item->value();
        all.push_back(field);
    }
    return all;
}

// Long texts are shown by their length and ends.
inline void PrintTo(const Field& field, std::ostream* os) {
    auto shown = [](const std::string& text) {
        if (text.size() <= 40) return "\"" + text + "\"";
        return "\"" + text.substr(0, 12) + "...\"(" + std::to_string(text.size()) + ")...\"" +
               text.substr(text.size() - 12) + "\"";
    };
    *os << shown(field.name);
    if (field.value) *os << "=" << shown(*field.value);
}
