// The ordered list of a control's stored values.
#include "platform/framework/StoredState.h"

#include <cstring>

#include "platform/automation/TypeInfo.h"

namespace {
// Room reserved at the first insertion, not a limit: the vector grows past it as usual.
constexpr std::size_t kTypicalCount = 32;
}

uint32_t StoredState::Count() const { return static_cast<uint32_t>(entries_.size()); }

// The pointers lead into the entry's own strings, so a change to that entry, or a move of the
// vector's storage, ends them. All fields are filled whatever the kind; Slot keeps the unused ones
// empty, 0 or false.
void StoredState::View(const Entry& e, StoredValue* out) {
    out->name = e.name.c_str();
    out->kind = e.kind;
    out->text = e.text.c_str();
    out->textLength = static_cast<uint32_t>(e.text.size());
    out->integer = e.integer;
    out->boolean = e.boolean;
}

bool StoredState::At(uint32_t index, StoredValue* out) const {
    if (index >= entries_.size() || !out) return false;
    View(entries_[index], out);
    return true;
}

const StoredState::Entry* StoredState::FindEntry(const char* name) const {
    return name ? FindEntry(name, HashName(name)) : nullptr;
}

const StoredState::Entry* StoredState::FindEntry(const char* name, uint32_t hash) const {
    // An exchange asks in the order it saved: try from after the last find.
    const std::size_t n = entries_.size();
    // The scan starts at next_ and wraps around, visiting each entry at most once. With three
    // entries and the last find at index 2, next_ is 3 and 3 % 3 starts again at 0. An empty list
    // never enters the loop, so there is no division by zero.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (next_ + k) % n;
        const Entry& e = entries_[i];
        // Equal hashes do not prove equal names, so the names are compared as well. This relies on
        // HashName giving the same hash for names that differ only in case.
        if (e.hash == hash && NamesEqual(e.name.c_str(), name)) {
            next_ = i + 1;
            return &e;
        }
    }
    return nullptr;
}

bool StoredState::Find(const char* name, StoredValue* out) const {
    const Entry* e = FindEntry(name);
    if (!e) return false;
    if (out) View(*e, out);
    return true;
}

// Finds or appends the entry and empties its values; the caller must then set kind. The pointer
// holds only until the list next changes.
StoredState::Entry* StoredState::Slot(const char* name) {
    const uint32_t hash = HashName(name);
    Entry* e = const_cast<Entry*>(FindEntry(name, hash));
    if (!e) {
        // A control's state is a few dozen values: grow once, not value by value.
        if (entries_.empty()) entries_.reserve(kTypicalCount);
        entries_.push_back(Entry{});
        e = &entries_.back();
        e->hash = hash;
    }
    // A replaced entry also takes the new spelling of its name, while its position and hash stay.
    e->name = name;
    e->text.clear();
    e->integer = 0;
    e->boolean = false;
    return e;
}

void StoredState::SetText(const char* name, const char* text, uint32_t length) {
    if (!name) return;
    Entry* e = Slot(name);
    e->kind = StoredKind::Text;
    // With a null text the length is ignored and the empty text left by Slot stands.
    if (text) e->text.assign(text, length);
}

void StoredState::SetText(const char* name, const char* text) {
    SetText(name, text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

void StoredState::SetInteger(const char* name, int32_t value) {
    if (!name) return;
    Entry* e = Slot(name);
    e->kind = StoredKind::Integer;
    e->integer = value;
}

void StoredState::SetBoolean(const char* name, bool value) {
    if (!name) return;
    Entry* e = Slot(name);
    e->kind = StoredKind::Boolean;
    e->boolean = value;
}

bool StoredState::Remove(const char* name) {
    const Entry* e = FindEntry(name);
    if (!e) return false;
    // The entry's distance from the start of the storage gives its index; later entries move down
    // one, keeping their order.
    entries_.erase(entries_.begin() + (e - entries_.data()));
    return true;
}

// next_ may now exceed the size, here as after Remove; FindEntry reduces it modulo the size before
// use.
void StoredState::Clear() { entries_.clear(); }
