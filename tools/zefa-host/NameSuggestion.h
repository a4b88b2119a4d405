// NameSuggestion: the known name closest to one that did not bind, for the
// "did you mean" note of a refusal.  Names compare without regard to ASCII
// case, as binding does.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Edits between two names: an insertion, a deletion, a substitution or a
// swap of two neighbouring characters costs one each (the optimal string
// alignment distance).
std::size_t NameDistance(std::string_view a, std::string_view b);

// The candidate nearest to name, or empty when none is near enough to be a
// likely misspelling: a third of the name's length in edits, at least one.
// Of equally near candidates the first wins.
std::string ClosestName(std::string_view name, std::span<const std::string_view> candidates);
