// APairList: lookup, insertion and writing of name/value pairs.
#include "foundation/APairList.h"

#include <climits>
#include <cstring>

#include "foundation/AStreamOutput.h"

namespace {

// Finds, adds and writes the pairs of a list. Exact lookups from the first item go through
// FindFirstNamed, which uses the name index or, for a short list or a failed index,
// WalkFirstNamed; other lookups test item by item here. Add builds its item first, then looks the
// name up, and either appends the item or deletes it.
bool Matches(const char* name, const char* key, bool prefix, bool substring) {
    if (name == nullptr) return false;
    // Substring wins when both marks are set; an empty key then matches any name that is not null.
    if (substring) return std::strstr(name, key) != nullptr;
    if (prefix) return std::strncmp(name, key, std::strlen(key)) == 0;
    return std::strcmp(name, key) == 0;
}

}  // namespace

// The caller provides the room: "id" and "7" take 5 bytes, and a null value leaves only the name
// and its NUL.
void APairList::CopyInline(char* text, const char* name, std::size_t nameLength, const char* value,
                           std::size_t valueLength) {
    if (nameLength != 0) std::memcpy(text, name, nameLength);
    text[nameLength] = '\0';
    if (value != nullptr) {
        if (valueLength != 0) std::memcpy(text + nameLength + 1, value, valueLength);
        text[nameLength + 1 + valueLength] = '\0';
    }
}

APairItem* APairList::WalkFirstNamed(const NameKey& key) const {
    for (APairItem* item = FirstPair(); item != nullptr; item = item->NextPair()) {
        const char* name = item->name();
        // The key may lack a NUL, so the name's end is checked apart: key "ab" agrees with "abc"
        // for 2 bytes, but name[2] is 'c'.
        if (name != nullptr && std::strncmp(name, key.name, key.length) == 0 && name[key.length] == '\0') {
            return item;
        }
    }
    return nullptr;
}

void APairList::OnTruncated() { index_.Clear(); }

APairItem* APairList::FindItem(const char* key, APairItem* start, bool prefix, bool substring) const {
    if (key == nullptr) return nullptr;
    APairItem* from = start != nullptr ? start : FirstPair();
    // The index knows only the first item of a name, so a later start must walk: from the second
    // "a" in a, b, a it would give an item before the start.
    if (!prefix && !substring && from != nullptr && static_cast<ADataItem*>(from) == first) {
        return FindFirstNamed(Key(key, std::strlen(key)));
    }
    for (APairItem* item = from; item != nullptr; item = item->NextPair()) {
        if (Matches(item->name(), key, prefix, substring)) return item;
    }
    return nullptr;
}

const char* APairList::FindValue(const char* key, APairItem* start, bool prefix, bool substring) const {
    APairItem* item = FindItem(key, start, prefix, substring);
    return item != nullptr ? item->value() : nullptr;
}

APairItem* APairList::Add(const char* name, const char* value, bool replace) {
    if (name == nullptr) return nullptr;
    // With 7 items the key is not hashed and the new item goes in unindexed; the ninth Add hashes,
    // and CatchUp then sees the first eight.
    NameKey key = Key(name, std::strlen(name));
    std::size_t valueLength = value != nullptr ? std::strlen(value) : 0;
    APairItem* item = NewItem(name, key.length, value, valueLength);
    if (item == nullptr) return nullptr;
    APairItem* firstNamed = FindFirstNamed(key);
    if (firstNamed != nullptr) {
        const char* firstValue = firstNamed->value();
        // Only the first item of the name is compared: after a=1 and a=2, another a=1 is refused
        // but another a=2 is appended.
        if (firstValue != nullptr && value != nullptr && std::strcmp(firstValue, value) == 0) {
            delete item;  // the pair is already there
            return nullptr;
        }
        if (replace) {
            firstNamed->SetValue(value);
            delete item;
            return firstNamed;
        }
    }
    AppendPair(item, key, firstNamed == nullptr);
    return item;
}

void APairList::WriteList(AStreamOutput* out, const char* separator, int32_t perLine, bool quote,
                          bool encode) {
    if (out == nullptr) return;
    uint32_t marks = (quote ? APairItem::kQuote : 0) | (encode ? APairItem::kEncode : 0);
    int32_t counter = 0;
    for (APairItem* item = FirstPair(); item != nullptr;) {
        // The marks stay on the item after the call; its other flag bits are kept.
        item->flags = (item->flags & ~(APairItem::kQuote | APairItem::kEncode)) | marks;
        item->WriteTo(out);
        if (++counter == perLine) {
            out->EndLine();
            counter = 0;
        }
        APairItem* next = item->NextPair();
        // A counter of 0 means a line has just ended: five items at two a line give two separators
        // and two line ends.
        if (next != nullptr && counter != 0) out->Write(separator);
        item = next;
    }
}

void APairList::WriteTo(AStreamOutput* out) { WriteList(out, " ", INT32_MAX, false, false); }
